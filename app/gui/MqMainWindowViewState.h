#pragma once
// The state a refresh slot gives its menu or toolbar action.
#include "KxQAction.h"

// Unchanged states are not set again: a change would schedule another idle pass. The on
// state is set quietly (no toggled, no command); it is ignored for a plain action.
inline void MqSetActionState(KxQAction* action, bool enabled, bool on)
{
  if (!action) return;
  if (action->isEnabled() != enabled) action->setEnabled(enabled);
  if (action->isCheckable() && action->isChecked() != on) action->SetOnQuietly(on);
}
