#include "KxPart.h"

// A link that cannot look up scalar settings: no filter applies.
KxScalarSettings* KxPartOwnerLink::GetScalarSettings(KxFrameSet*, const KxResultID&) const
{
  return nullptr;
}
