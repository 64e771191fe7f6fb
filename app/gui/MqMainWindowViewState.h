#pragma once
// What the View, picking and Window menus share: the state a refresh slot gives its
// action, the active view that shows a model, the interactive modes of the view manager,
// and the making of a toggle action with its slot pair.
#include "KxQAction.h"

class MqMainWindow;
class MqView;
class QIcon;
class QKeySequence;
class QString;

// Unchanged states are not set again: a change would schedule another idle pass. The on
// state is set quietly (no toggled, no command); it is ignored for a plain action.
inline void MqSetActionState(KxQAction* action, bool enabled, bool on)
{
  if (!action) return;
  if (action->isEnabled() != enabled) action->setEnabled(enabled);
  if (action->isCheckable() && action->isChecked() != on) action->SetOnQuietly(on);
}

// The active view when it shows a case with frames, else null.
MqView* MqViewMenuModelView();
// Enters the view manager's interactive mode, or leaves it; nothing without a manager.
void MqViewMenuSetInteraction(int mode, bool on);
// A toggle action of the window: its toggled signal to `slot`, its refresh to `refresh`
// (none when null). No icon when `icon` is null.
KxQAction* MqMakeWindowToggle(MqMainWindow* window, const QString& tip, const QIcon* icon,
                              const QString& menuText, const QKeySequence& key, const char* name,
                              void (MqMainWindow::*slot)(bool), void (MqMainWindow::*refresh)());
