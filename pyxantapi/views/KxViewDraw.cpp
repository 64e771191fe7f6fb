// Drawing of a view: the outer Draw with its timing, re-entrancy guard, flip-book cache,
// stereo and buffer swap, and the scene itself.
#include <GL/gl.h>

#include <cfloat>

#include "platform/Clock.h"
#include "KxAnimationControl.h"
#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxDropShadow.h"
#include "KxFlipbookAnimation.h"
#include "KxInfoHandler.h"
#include "KxLighting.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxPlot.h"
#include "KxPyxantAPIInstance.h"
#include "KxRenderContext.h"
#include "KxSideBySideStereo.h"
#include "KxStereo.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "KxViewRelativeSize.h"
#include "KxViewShadow.h"
#include "KxViewTextManager.h"

namespace {

// Counts one drawing in progress for as long as it lives, so that every exit of Draw
// lowers the count again.
class KxViewDrawNesting {
 public:
  explicit KxViewDrawNesting(int& nesting) : m_nesting(nesting) { m_nesting++; }
  ~KxViewDrawNesting() { m_nesting--; }
  // A copy would lower the count in its destructor without having raised it.
  KxViewDrawNesting(const KxViewDrawNesting&) = delete;
  KxViewDrawNesting& operator=(const KxViewDrawNesting&) = delete;

 private:
  int& m_nesting;
};

// The frame set's view of a frame reference.
KxAnimationFrame kxviewdraw_Frame(const KxFrameRef& ref)
{
  return KxAnimationFrame(ref.frameSetIndex, ref.frameIndex);
}

// Does the plot cover the whole view? Relative placement compares tolerantly with the
// unit square, pixel placement exactly with the viewport.
bool kxviewdraw_PlotCoversView(const KxPlot* plot, int width, int height)
{
  // Relative coordinates run from -1 to 1 across the view, whereas pixel placements are integers
  // and need no tolerance.
  if (plot->IsRelativePlacement()) {
    const KxRect& r = plot->GetRelativePlacement();
    return KxFloatEqual(r.x0, -1.0f) && KxFloatEqual(r.y0, -1.0f) && KxFloatEqual(r.x1, 1.0f) &&
           KxFloatEqual(r.y1, 1.0f);
  }
  int rect[4];
  plot->GetPixelPlacement(rect);
  return rect[0] == 0 && rect[1] == 0 && rect[2] == width && rect[3] == height;
}

// The camera as the eye projection of stereo drawing needs it.
KxStereoCamera kxviewdraw_StereoCamera(const KxView& view)
{
  // Without a navigation handler the zoom, eye and reference points keep the defaults of the
  // structure.
  KxStereoCamera camera;
  view.GetClippingPlanes(&camera.nearDistance, &camera.farDistance);
  camera.frustum = view.GetFrustum();
  if (const KxNavigationHandler* navigation = view.GetNavigationHandler()) {
    camera.zoom = navigation->GetZoomFactor();
    camera.rotationPoint = navigation->GetRotationPoint();
    const KxLookAtSpec lookAt = navigation->GetLookAt();
    camera.eye = lookAt.eye;
    camera.viewReference = lookAt.vrp;
  }
  return camera;
}

}  // namespace

// Prepares frame sets, planes and projection, then shows a cached image or runs DrawScene once, or
// once per eye in stereo. False means that nothing complete was drawn, be it from a nested call, a
// missing context, an interruption or a failed buffer.
bool KxView::Draw(bool noSwap, bool interruptible)
{
  // A call that arrives while this view is still drawing is turned away before it can reset
  // m_drawn or the timing of the outer one.
  if (m_drawNesting > 0) return false;
  KxViewDrawNesting nesting(m_drawNesting);
  m_drawn = false;
  const uint32_t start = platform::TimeMs();
  int frameTime = 0;

  // An empty viewport or disabled drawing counts as a finished drawing of no duration, so callers
  // do not see it as a failure.
  if (m_viewport[2] == 0 || m_viewport[3] == 0 || m_drawingDisabled) {
    m_lastDrawStart = int(start);
    m_lastDrawDuration = 0;
    m_lastFrameDrawTime = 0;
    m_drawn = true;
    m_drawCount++;
    return true;
  }

  KxFrameSet* frameSet = GetCurrentFrameSet();
  KxInfoBox& infoBox = m_settings.GetInfoBox();
  if (infoBox.GetShow()) infoBox.Update(this, frameSet, m_current.frameIndex);
  if (frameSet) {
    if (frameSet->IsDrawingBlocked()) {
      KxPyxantAPIInstance* instance = KxAPIGetInstance();
      KxInfoDetail(instance ? instance->GetInfoHandler() : nullptr,
                   KxString("Drawing of frame set was blocked"));
      // Success is reported, yet m_drawn stays false and the draw count does not move, which tells
      // this case from a real drawing.
      return true;
    }
    if (m_syncFrameSets) {
      const KxAnimationFrame frame = kxviewdraw_Frame(m_current);
      frameSet->SetCurrentFrame(&frame);
      // Synchronising clamps the frame index in place, so it works on a copy. Otherwise a short
      // superimposed frame set would set back the view's own current frame.
      KxFrameRef copy = m_current;
      SyncSuperimposedFrameSets(copy);
    }
    // Has to come before SetupProjection, which then picks up the new planes in this same drawing.
    if (m_autoClip) UpdateAutoClipPlanes(frameSet);
  }

  KxDrawContext* dc = m_drawContext;
  KxRenderContext* rc = dc ? dc->GetRenderContext() : nullptr;
  // The GL work starts below this point and needs the context to be current.
  if (!rc || !dc->MakeCurrent()) return false;
  const bool doubleBuffered = rc->IsDoubleBuffered();

  if (m_viewManager) dc->SetNumberFormat(m_viewManager->GetValueFormat());
  dc->ResetState();

  KxBoundingBox box;
  if (ComputeBoundingBox(&box, true, true, false))
    dc->SetModelSize(box.IsValid() ? box.GetDiagonal() : FLT_MAX);

  // Must be read before SetupProjection and SetInvalid, because these clear the marks. The
  // flip-book needs to know that something had changed.
  const bool force = dc->IsInvalid() || dc->IsViewportInvalid() || dc->IsProjectionInvalid() ||
                     (m_lighting && m_lighting->IsModified());
  SetupProjection(dc, false);
  dc->SetInvalid(false);

  if (frameSet) {
    frameSet->PrepareDrawContextObject(dc);
    frameSet->UpdateDisplayLists(dc, false);
  }

  // Flip-book: during a running animation a frame whose texture is still up to date is
  // shown from the texture; otherwise the frame is drawn into its texture.
  KxFlipbookAnimation* flipbook = dc->GetFlipbookAnimation();
  bool cachedImageDrawn = false;
  const bool navigating = m_navigationHandler && m_navigationHandler->IsNavigating();
  // Navigation bypasses the textures, as does the first drawing of the view.
  if (!navigating && flipbook && flipbook->IsEnabled() && m_animationControl.IsRunning() &&
      m_animationControl.GetTotalNumFrames() > 1 && m_drawCount > 0) {
    if (!m_animationControl.UpdateFlipbookAnimation(force, false)) return false;
    const int n = m_animationControl.GetCurrentFrameNumber();
    unsigned int stamp = m_changeStamp;
    // The newer of the two stamps is used, so a change to either the view or its frame set makes a
    // texture outdated. Stamps of 40 and 42 give 42.
    if (frameSet && frameSet->GetChangeStamp() > stamp) stamp = frameSet->GetChangeStamp();
    if (flipbook->IsFrameValid(n, int(stamp)) && !flipbook->IsFrameDirty(n)) {
      if (!flipbook->DrawFrame(rc, n, false)) return false;
      cachedImageDrawn = true;
    } else {
      if (!flipbook->BeginFrame(rc, n, int(stamp))) return false;
      dc->InvalidateBoundTexture();
    }
  }

  if (!cachedImageDrawn) {
    const KxDropShadow* shadow = m_settings.GetDropShadow();
    // Done once per drawing and ahead of the eye loop, so both eyes use the same shadow.
    if (shadow && shadow->GetShow()) KxRenderViewShadow(*this, dc);
    KxSideBySideStereo* sideBySide = dc->GetSideBySideStereo();
    const bool sbsActive = sideBySide && sideBySide->IsActive();
    KxStereo* stereoSettings = m_settings.GetStereo();
    // Stereo from the render context gives way to an enabled flip-book; side-by-side stereo does
    // not.
    const bool stereo = (rc->IsStereo() && !(flipbook && flipbook->IsEnabled())) || sbsActive;
    if (stereo) {
      if (sbsActive) {
        const int eyeWidth = m_viewport[2] / 2;
        const int eyeHeight = m_viewport[3];
        int width = 0, height = 0;
        sideBySide->GetSize(&width, &height);
        // Each eye gets half the width at full height, so 1000 by 600 makes 500 by 600. The
        // buffers are created again only when that size has changed.
        if ((width != eyeWidth || height != eyeHeight) &&
            !sideBySide->Create(rc, eyeWidth, eyeHeight))
          return false;
      }
      // Active side-by-side stereo counts as enabled even when the stereo settings are absent or
      // switched off.
      const bool apply = (stereoSettings && stereoSettings->IsEnabled()) || sbsActive;
      const KxStereoCamera camera = kxviewdraw_StereoCamera(*this);
      KxStereo mono;  // without settings of its own the eyes still get their brackets
      const KxStereo& eyes = stereoSettings ? *stereoSettings : mono;
      for (int eye = 0; eye < 2; eye++) {
        if (sbsActive) sideBySide->BeginEye(rc, eye == 0);
        eyes.BeginEye(eye, camera, dc, apply);
        int eyeTime = 0;
        // The result is tested only after both brackets are closed, in reverse order of opening,
        // so an interrupted eye leaves no eye state behind.
        const bool ok = DrawScene(dc, interruptible, &eyeTime);
        eyes.EndEye(dc);
        if (sbsActive) sideBySide->EndEye(rc);
        // The eye projections went past the draw context's projection cache.
        dc->SetProjectionInvalid(true);
        if (!ok) return false;
        // Superimposed frame sets have prepared the context for themselves while drawing, so the
        // view's own frame set must prepare it again before the next eye.
        if (frameSet && GetNumSuperimposedFrameSets() > 0) frameSet->PrepareDrawContextObject(dc);
        frameTime += eyeTime;
      }
      glFlush();
      // The eyes may have selected other buffers. Whatever follows, such as composing and debug
      // text, goes to the normal one again.
      glDrawBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
      if (sbsActive && !sideBySide->Compose(rc)) return false;
    } else if (!DrawScene(dc, interruptible, &frameTime)) {
      // An interrupted scene must still close the texture frame begun above, or later drawing
      // would go on into it. The flag sets this apart from the normal end further down.
      if (flipbook && flipbook->IsRendering()) flipbook->EndFrame(rc, true);
      return false;
    }
  }

  m_drawn = true;
  m_drawCount++;
  // Debug text is kept out of the flip-book textures, where it would be shown again with old
  // values.
  if (m_showDebugInfo && !(flipbook && flipbook->IsRendering())) DrawDebugInfo(dc, int(start));
  // Without a back buffer no swap completes the picture, so GL is made to finish here. The
  // duration measured below then includes that wait.
  if (!doubleBuffered || m_settings.GetRenderSettings().GetFinishAfterDraw()) glFinish();
  if (!noSwap) rc->SwapBuffers(false);
  // The picture went into the texture, so it is closed first and then shown from there, as a
  // cached frame would be.
  if (flipbook && flipbook->IsRendering() && m_animationControl.GetTotalNumFrames() > 1) {
    flipbook->EndFrame(rc, false);
    if (!flipbook->DrawFrame(rc, m_animationControl.GetCurrentFrameNumber(),
                             m_animationControl.IsRunning()))
      return false;
  }
  m_lastDrawStart = int(start);
  m_lastDrawDuration = int(platform::ElapsedMs(start, platform::TimeMs()));
  m_lastFrameDrawTime = frameTime;
  return true;
}

// Paints from back to front: background, filling logo, model, texts and info, plots, border. The
// only way to get false is an interrupted frame; a missing context or an empty view counts as
// done.
bool KxView::DrawScene(KxDrawContext* dc, bool interruptible, int* frameDrawTime)
{
  // Set first so that the early exits and a covered scene report 0.
  if (frameDrawTime) *frameDrawTime = 0;
  if (!dc) return true;
  KxViewSettings& settings = m_settings;
  const KxBackground& background = settings.GetBackground();
  KxFrameSet* frameSet = GetCurrentFrameSet();
  if (m_plots.GetSize() == 0 &&
      (!frameSet || (frameSet->GetNumFrames() == 0 && !m_drawWithoutFrames))) {
    dc->Clear(background.GetEmptyViewColor());
    return true;
  }

  if (background.GetType() == KxBackground::kSingle) {
    dc->Clear(background.GetCenterColor());
  } else {
    dc->Clear(nullptr);
    background.Draw(dc);
  }
  const KxViewLogo& logo = settings.GetViewLogo();
  // A filling logo belongs behind the model. Logos in other positions are drawn after it, so that
  // they stay on top.
  if (logo.GetPosition() == KxViewLogo::kFill) logo.Draw(dc);

  // Only the first visible opaque plot decides whether the scene is hidden.
  bool covered = false;
  for (int i = 0; i < m_plots.GetSize(); i++) {
    const KxPlot* plot = m_plots[i];
    if (!KxPlot::IsVisible(plot) || plot->GetBackgroundAlpha() != 255) continue;
    // A small opaque plot listed ahead of one that fills the view leaves this false, and the scene
    // is drawn in full.
    covered = kxviewdraw_PlotCoversView(plot, m_viewport[2], m_viewport[3]);
    break;
  }

  const unsigned char* textColor = settings.GetDrawSettings().GetTextColor();
  if (frameSet && covered) {
    KxAnimationFrame frame = kxviewdraw_Frame(m_current);
    // The model is skipped because the plot would hide it, but the frame set is still told which
    // frame was due.
    frameSet->OnFrameNotDrawn(&frame);
  } else if (frameSet) {
    if (m_lighting) {
      m_lighting->ApplyModel(dc);
      // GL fixes a light's position with the model-view matrix current at the call. This pass runs
      // before the camera is loaded and the second one after it, so the two can place lights
      // relative to the viewer and to the model.
      m_lighting->ApplyLights(dc, false);
    }
    glPushMatrix();
    SetupModelView(dc);
    const bool scaled = IsModelScaled();
    // Scaling changes the length of normals and would falsify the lighting, so GL is set to
    // normalise them. The earlier state is kept to be put back later.
    const bool normalizeWasOn = dc->GetSwitchState(KX_DS_NORMALIZE) == 1;
    if (scaled) {
      dc->SetNormalize(true);
      glPushMatrix();
      KxMatrix4 scale;
      GetModelScaleMatrix(&scale);
      glMultMatrixf(scale.m);
      dc->SetSceneTransform(&scale);
    }
    // Shared by the interrupted and the normal exit. The matrices are captured after the pop, so
    // the context no longer holds the scaled ones.
    const auto undoModelScale = [&]() {
      if (!scaled) return;
      glPopMatrix();
      dc->SetNormalize(normalizeWasOn);
      dc->CaptureMatrices();
      dc->SetSceneTransform(nullptr);
    };
    if (m_lighting) m_lighting->ApplyLights(dc, true);
    KxDrawViewShadow(*this, dc);
    settings.GetFog().Apply(dc, m_far, &background);

    // The time covers the view's own frame and the superimposed ones, but not background, texts or
    // plots.
    const uint32_t t0 = platform::TimeMs();
    const KxAnimationFrame frame = kxviewdraw_Frame(m_current);
    const bool ok =
        frameSet->DrawFrame(dc, this, &frame, GetNumSuperimposedFrameSets() > 0, interruptible);
    KxUpdateViewShadowModelClip(*this, dc);
    // Drawing clamps the index as synchronising does, so it also gets a copy.
    KxFrameRef copy = m_current;
    DrawSuperimposedFrameSets(dc, &copy, interruptible);
    // Switched off here so that the marker, axes and texts that follow are not fogged.
    dc->SetFog(false);
    // Both pushed matrices are popped before leaving, to keep the GL stack balanced. A drawing
    // that may not be interrupted ignores the result and goes on.
    if (interruptible && !ok) {
      undoModelScale();
      glPopMatrix();
      return false;
    }
    if (frameDrawTime) *frameDrawTime = int(platform::ElapsedMs(t0, platform::TimeMs()));

    if (settings.GetShowRotationPoint() && m_navigationHandler) {
      dc->SetLighting(true);
      dc->SetColorMaterial(true);
      glColor3ub(255, 255, 255);
      KxDrawMarkerSphere(dc, m_navigationHandler->GetRotationPoint(), 0.01f, 12, true);
    }
    // This axis is drawn under the camera matrix and moves with the model; the fixed one below
    // comes after the matrix is popped.
    settings.GetAxisCross().DrawOriginAxis(dc, textColor);
    // The cube in its own corner viewport, turned with the camera; it gives back viewport
    // and matrices as they were.
    if (m_navigationCube && m_navigationCube->IsVisible()) m_navigationCube->Draw(dc);
    undoModelScale();
    glPopMatrix();
    settings.GetAxisCross().DrawFixedAxis(dc, textColor);
  }

  // Texts, logo and info would lie under the covering plot, so they are left out with the scene.
  if (!covered) {
    if (m_textManager) m_textManager->Draw(dc);
    if (logo.GetPosition() != KxViewLogo::kFill) logo.Draw(dc);
    DrawViewInfo(dc);
  }

  bool plotDrawn = false;
  for (int i = 0; i < m_plots.GetSize(); i++) {
    KxPlot* plot = m_plots[i];
    if (!KxPlot::IsVisible(plot)) continue;
    plot->Draw(dc, this);
    plotDrawn = true;
  }
  // Plots may change viewport and projection without the context's marks showing it, so both are
  // reloaded by force. The border needs them, and so does the next drawing.
  if (plotDrawn) SetupProjection(dc, true);
  if (m_showBorder) DrawBorder(dc);
  return true;
}

// The index is lowered in the caller's reference. From frame 9, a set of 5 frames shows index 4,
// and a set of 10 listed after it shows 4 as well.
bool KxView::SyncSuperimposedFrameSets(KxFrameRef& current)
{
  for (int i = 0; i < m_superimposedFrameSets.GetSize(); i++) {
    KxFrameSet* frameSet = m_superimposedFrameSets[i];
    if (!frameSet) continue;
    // A shorter frame set shows its last frame; later ones see the clamped index.
    if (current.frameIndex >= frameSet->GetNumFrames())
      current.frameIndex = frameSet->GetNumFrames() - 1;
    const KxAnimationFrame frame = kxviewdraw_Frame(current);
    frameSet->SetCurrentFrame(&frame);
  }
  return true;
}

bool KxView::DrawSuperimposedFrameSets(KxDrawContext* dc, KxFrameRef* current, bool interruptible)
{
  if (!dc || !current) return true;
  for (int i = 0; i < m_superimposedFrameSets.GetSize(); i++) {
    KxFrameSet* frameSet = m_superimposedFrameSets[i];
    if (!frameSet || frameSet->IsDrawingBlocked()) continue;
    // Each frame set prepares the context for itself, replacing what the previous one set up; Draw
    // accounts for this between the eyes.
    frameSet->PrepareDrawContextObject(dc);
    frameSet->UpdateDisplayLists(dc, false);
    if (current->frameIndex >= frameSet->GetNumFrames())
      current->frameIndex = frameSet->GetNumFrames() - 1;
    const KxAnimationFrame frame = kxviewdraw_Frame(*current);
    frameSet->DrawFrame(dc, this, &frame, true, interruptible);
  }
  // Reached with an empty list too, so the legends also appear in a view without superimposed
  // frame sets.
  DrawLegends(dc);
  return true;
}
