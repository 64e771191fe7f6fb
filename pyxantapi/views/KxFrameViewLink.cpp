// Tells the frames what they read of the view they are drawn in; registered together
// with the part draw link as the view settings are built.
#include "KxAnimationControl.h"
#include "KxFrameDrawPass.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxRenderSettings.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "KxViewSettings.h"

namespace {

// Holds no state: the view or manager comes in with the call, so one shared instance is enough.
class KxfvlLink : public KxFrameViewLink {
 public:
  // Needs a valid view and a valid out, as neither is tested here, unlike in GetLegendViewMargins.
  void GetViewValues(KxView* view, KxFrameViewValues* out) const override
  {
    const KxViewSettings& settings = view->GetViewSettings();
    const KxRenderSettings& render = settings.GetRenderSettings();
    // Hands over an address into the view's settings, not a copy, so it must not be kept longer
    // than the view.
    out->settings = &settings;
    out->viewManager = view->GetViewManager();
    out->navigating = view->GetNavigationHandler() && view->GetNavigationHandler()->IsNavigating();
    KxAnimationControl* animation = view->GetAnimationControl();
    out->animationRunning = animation->IsRunning();
    out->animationTotalFrames = animation->GetTotalNumFrames();
    out->animationCurrentFrame = animation->GetCurrentFrameNumber();
    out->useCachedBuffers = render.GetUseVBO() || render.GetFastSingleFrame();
    out->dithering = render.GetDithering();
    out->useZBuffer = render.GetUseZBuffer();
    out->showLegend = settings.GetShowLegend();
    for (int i = 0; i < 3; i++) out->textColor[i] = settings.GetDrawSettings().GetTextColor()[i];
  }
  bool QueryAbort(KxViewManager* manager, KxFrameAbortState* state) const override
  {
    // Without a manager there is no input to check and the answer is "do not abort".
    return manager && manager->CheckUserInput(state);
  }
  void GetLegendViewMargins(KxView* view, KxLegendViewMargins* out) const override
  {
    if (!view || !out) return;
    const KxViewSettings& settings = view->GetViewSettings();
    const KxAxisCross& axes = settings.GetAxisCross();
    out->fixedAxisCross = axes.GetShowFixed();
    out->fixedAxisHeight = axes.GetFixedSize()[1];
    const KxNavigationCube* cube = view->GetNavigationCube();
    out->cubeVisible = cube && cube->IsVisible();
    // The cube's corner, offset and height are written only for a visible cube; otherwise they
    // keep the caller's values, so cubeVisible has to be read first.
    if (out->cubeVisible) {
      int x = 0, y = 0, w = 0, h = 0;
      cube->GetAnchorOffset(&x, &y);
      cube->GetViewportSize(&w, &h);
      out->cubeCorner = cube->GetAnchor();
      out->cubeOffsetY = y;
      out->cubeHeight = h;
    }
    // A title that is switched on but has an empty name takes no room.
    out->titleShown = settings.GetShowTitle() && !view->GetName().IsEmpty();
  }
};

KxfvlLink g_kxfvl_link;

}  // namespace

void KxRegisterFrameViewLink()
{
  // Passes the address of a namespace-scope object, so no ownership moves and repeated calls
  // register the same link.
  KxSetFrameViewLink(&g_kxfvl_link);
}
