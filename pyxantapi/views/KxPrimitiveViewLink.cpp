// Tells the 3D primitives and the annotations the camera eye and the draw context of the
// view they are drawn or picked in, and the view manager's number format; registered
// together with the frame view link.
#include "KxNavigationHandler.h"
#include "KxPrimitive.h"
#include "KxView.h"
#include "KxViewManager.h"

namespace {

class KxpvlLink : public KxPrimitiveViewLink {
 public:
  bool GetCameraEye(KxView* view, KxVector* eye) const override
  {
    if (!view || !view->GetNavigationHandler()) return false;
    *eye = view->GetNavigationHandler()->GetLookAt().eye;
    return true;
  }
  KxDrawContext* GetDrawContext(KxView* view) const override
  {
    return view ? view->GetDrawContext() : nullptr;
  }
  const KxString* GetValueFormat(KxViewManager* manager) const override
  {
    return manager ? &manager->GetValueFormat() : nullptr;
  }
};

KxpvlLink g_kxpvl_link;

}  // namespace

void KxRegisterPrimitiveViewLink()
{
  KxSetPrimitiveViewLink(&g_kxpvl_link);
}
