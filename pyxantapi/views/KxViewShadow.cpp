/*
 * Links a view to its drop shadow: the free functions take the KxDropShadow from the view's
 * settings and, where it needs answers from the view, pass it a short-lived host that supplies the
 * scene, the camera matrix, the silhouettes and the clip planes. The shadow plane fills two slots,
 * one cutting the displayed model and one cutting the model in the shadow pass. The slots' plane
 * IDs lie in the draw context's KxDropShadowContext, with -1 for none, while the planes themselves
 * belong to the current frame set's manager, so both sides have to be updated together.
 */
#include "KxViewShadow.h"

#include <GL/gl.h>

#include "KxClipPlaneManager.h"
#include "KxDrawContext.h"
#include "KxDropShadow.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxMirrorHandler.h"
#include "KxNavigationHandler.h"
#include "KxPart.h"
#include "KxView.h"
#include "KxViewSettings.h"

namespace {

// Null when the view has no current frame set, so callers check the result before touching a
// plane.
KxClipPlaneManager* kxvshadow_ClipPlanes(KxView& view)
{
  KxFrameSet* frameSet = view.GetCurrentFrameSet();
  return frameSet ? frameSet->GetClipPlaneManager() : nullptr;
}

void kxvshadow_DrawParts(KxFrame& frame, KxDrawContext& dc)
{
  for (int i = 0; i < frame.GetNumParts(); i++)
    if (KxPart* part = frame.GetPart(i)) part->DrawPlainGeometry(dc);
}

// One frame's silhouette: the parts and every mirror copy the frame draws, each under its
// matrix and with its front face.
void kxvshadow_DrawFrameSilhouette(KxFrameSet& frameSet, KxFrame& frame, KxDrawContext& dc)
{
  KxMirrorHandler* mirror = frameSet.GetMirrorHandler();
  std::vector<KxMirrorCopy> copies;
  if (mirror) mirror->GetDrawnCopies(copies);
  // Without a mirror handler or any drawn copy, one default copy keeps the loop running once, so
  // the frame's parts are still drawn.
  if (copies.empty()) copies.resize(1);
  for (const KxMirrorCopy& copy : copies) {
    const bool moved = copy.IsMoved();
    if (moved) {
      glPushMatrix();
      glMultMatrixf(copy.matrix.m);
    }
    // Set for every copy, since the value of the copy before would otherwise carry over.
    dc.SetClockwiseFrontFace(copy.reversed);
    kxvshadow_DrawParts(frame, dc);
    if (moved) glPopMatrix();
  }
  // Later drawing expects the counter-clockwise front face again, whatever the last copy used.
  dc.SetClockwiseFrontFace(false);
}

// Holds only references, so it must not outlive the view or the draw context; the functions below
// build it on the stack for one call.
class KxViewShadowHost : public KxDropShadowHost {
 public:
  KxViewShadowHost(KxView& view, KxDrawContext& dc) : m_view(view), m_dc(dc) {}

  KxDrawContext* GetShadowDrawContext() override { return &m_dc; }

  bool GetShadowScene(KxDropShadowScene* scene) override
  {
    const KxNavigationHandler* navigation = m_view.GetNavigationHandler();
    // The camera and window fields are filled only when there is both a navigation handler and a
    // bounding box.
    if (!navigation || !m_view.ComputeBoundingBox(&scene->box, true, false, true)) return false;
    const KxLookAtSpec lookAt = navigation->GetLookAt();
    scene->eye = lookAt.eye;
    scene->viewReference = lookAt.vrp;
    scene->up = lookAt.up;
    scene->rotationPoint = navigation->GetRotationPoint();
    scene->viewMatrix = navigation->GetViewMatrix();
    scene->perspective = m_view.IsPerspective();
    int viewport[4];
    m_view.GetViewport(viewport);
    scene->windowWidth = viewport[2];
    scene->windowHeight = viewport[3];
    return true;
  }

  bool GetShadowLookAt(const KxDropShadowCamera& camera, KxMatrix4* matrix) override
  {
    return KxLookAt(camera.eye, camera.target, camera.up, *matrix);
  }

  bool DrawShadowModel(KxDrawContext& dc) override
  {
    KxFrameSet* frameSet = m_view.GetCurrentFrameSet();
    // The index may lie outside the frame set; then nothing is drawn and the result is false, even
    // if superimposed sets exist.
    const int index = m_view.GetCurrentFrameIndex().frameIndex;
    KxFrame* frame = frameSet && index >= 0 && index < frameSet->GetNumFrames()
                         ? frameSet->GetFrame(index)
                         : nullptr;
    if (!frame) return false;
    kxvshadow_DrawFrameSilhouette(*frameSet, *frame, dc);
    for (int i = 0; i < m_view.GetNumSuperimposedFrameSets(); i++) {
      KxFrameSet* other = m_view.GetSuperimposedFrameSet(i);
      if (!other || other->IsDrawingBlocked()) continue;
      const int last = other->GetNumFrames() - 1;
      // A shorter set stays on its last frame: index 7 in a set of 5 frames shows frame 4. An
      // empty set gives -1 and is skipped.
      const int shown = index > last ? last : index;
      if (shown >= 0 && other->GetFrame(shown))
        kxvshadow_DrawFrameSilhouette(*other, *other->GetFrame(shown), dc);
    }
    return true;
  }

  void UpdateShadowClipPlane(int slot, KxDrawContext& dc, bool enable) override
  {
    KxDropShadow* shadow = m_view.GetViewSettings().GetDropShadow();
    KxDropShadowContext* context = KxDropShadow::FindContext(dc);
    KxClipPlaneManager* planes = kxvshadow_ClipPlanes(m_view);
    if (!shadow || !context || !planes) return;
    const int id = context->GetClipPlaneID(slot);
    if (!enable) {
      // Disabling acts on the shadow model's slot alone; the displayed model's plane stays until
      // KxRemoveViewShadowClipPlanes.
      if (slot == KX_SHADOW_CLIP_SHADOW_MODEL) RemoveShadowModelPlane(*context, *planes, dc);
      return;
    }
    float equation[4];
    if (!shadow->GetShadowPlane(equation)) return;
    // An ID this manager does not know counts as no plane, and a new one is added below.
    KxClipPlane* plane = id >= 0 ? planes->FindClipPlane(id) : nullptr;
    if (!plane) {
      // Only while GL still has a plane to give; otherwise the shadow cuts nothing.
      if (planes->GetNumAvailableClipPlanes() < 1) return;
      const int index = planes->Add(-1);
      if (index < 0) return;
      plane = planes->GetClipPlane(index);
      // The slot keeps the ID, not the index, because later lookups go through FindClipPlane.
      context->SetClipPlaneID(slot, plane->GetID());
    }
    plane->SetEquation(equation[0], equation[1], equation[2], equation[3]);
    plane->SetEnabled(true);
    if (slot == KX_SHADOW_CLIP_SHADOW_MODEL) {
      // Cuts only the pass now running: switched on in GL, left out of the frame's own
      // clip planes.
      planes->ApplyClipPlane(dc, plane->GetID(), true);
      plane->SetEnabled(false);
    }
  }

  // Static, so that KxRemoveViewShadowClipPlanes can call it without a host. The plane is switched
  // off in GL while the manager still holds it, then removed; the slot is cleared even if no plane
  // was found.
  static void RemoveShadowModelPlane(KxDropShadowContext& context, KxClipPlaneManager& planes,
                                     KxDrawContext& dc)
  {
    const int id = context.GetClipPlaneID(KX_SHADOW_CLIP_SHADOW_MODEL);
    KxClipPlane* plane = id >= 0 ? planes.FindClipPlane(id) : nullptr;
    if (plane) {
      plane->SetEnabled(true);
      planes.ApplyClipPlane(dc, id, false);
      plane->SetEnabled(false);
      planes.Remove(id);
    }
    context.SetClipPlaneID(KX_SHADOW_CLIP_SHADOW_MODEL, -1);
  }

 private:
  KxView& m_view;
  KxDrawContext& m_dc;
};

}  // namespace

bool KxRenderViewShadow(KxView& view, KxDrawContext* dc)
{
  KxDropShadow* shadow = view.GetViewSettings().GetDropShadow();
  if (!shadow || !dc) return false;
  KxViewShadowHost host(view, *dc);
  return shadow->RenderShadow(host);
}

void KxDrawViewShadow(KxView& view, KxDrawContext* dc)
{
  KxDropShadow* shadow = view.GetViewSettings().GetDropShadow();
  if (shadow && dc && shadow->GetShow()) shadow->DrawShadow(*dc);
}

void KxUpdateViewShadowModelClip(KxView& view, KxDrawContext* dc)
{
  KxDropShadow* shadow = view.GetViewSettings().GetDropShadow();
  // Needs the shadow both shown and set to clip the model; otherwise an existing plane is left as
  // it is.
  if (!shadow || !dc || !shadow->GetShow() || !shadow->GetClipModel()) return;
  KxViewShadowHost host(view, *dc);
  host.UpdateShadowClipPlane(KX_SHADOW_CLIP_MODEL, *dc, true);
}

void KxRemoveViewShadowClipPlanes(KxViewSettings* settings)
{
  KxView* view = settings ? settings->GetView() : nullptr;
  KxDrawContext* dc = view ? view->GetDrawContext() : nullptr;
  KxDropShadowContext* context = dc ? KxDropShadow::FindContext(*dc) : nullptr;
  if (!context) return;
  KxClipPlaneManager* planes = kxvshadow_ClipPlanes(*view);
  if (planes) {
    const int model = context->GetClipPlaneID(KX_SHADOW_CLIP_MODEL);
    if (model >= 0) planes->Remove(model);
    // Switching a plane off is a GL call and needs the current context; the model's plane above
    // only leaves the manager.
    if (dc->MakeCurrent()) KxViewShadowHost::RemoveShadowModelPlane(*context, *planes, *dc);
  }
  // Cleared without a manager too, so the next update starts with empty slots.
  context->SetClipPlaneID(KX_SHADOW_CLIP_MODEL, -1);
  context->SetClipPlaneID(KX_SHADOW_CLIP_SHADOW_MODEL, -1);
}
