/*
 * Builds and tears down a 3D view and keeps its lists, current frame, viewport and render context
 * consistent with each other. Edits to the frame-set list lead to ValidateCurrentFrame, which
 * clamps the current indices and then lets the animation control check its own frames. SetViewport
 * passes a new rectangle to the embedded plots, marks the draw context's cached state invalid and
 * reshapes the frustum. Lists hold references to their elements, while the draw context, lighting,
 * navigation objects and text manager belong to the view alone. Allocations in the constructor can
 * fail, so the draw context and lighting are tested before use.
 */
#include "KxView.h"

#include <climits>
#include <cmath>
#include <new>

#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxLighting.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxRenderContextWin.h"
#include "KxUniqueID.h"
#include "KxViewManager.h"
#include "KxViewTextManager.h"

namespace {

// The frustum's half extent at the near plane for a vertical field of view of 40 degrees
// at the default near distance.
const float kxview_frustumTop = float(std::tan(0.3490658) * 0.01);

// Appends with one reference held, taking it only once the list has room, so that a
// failed growth leaves both the list and the element's count as they were.
template <class Array, class T>
int kxview_AddHeld(Array& list, T* element)
{
  int index = list.GetSize();
  // Callers see a failed growth as -1, and AddFrameSet then leaves the current frame untouched.
  if (!list.SetSize(index + 1)) return -1;
  list.SetAt(index, element);
  return index;
}

// The return type is taken from the list's own GetAt, so one helper serves both frame-set and plot
// lists and gives null for an index outside them.
template <class Array>
auto kxview_At(const Array& list, int index) -> decltype(list.GetAt(0))
{
  if (index < 0 || index >= list.GetSize()) return nullptr;
  return list.GetAt(index);
}

}  // namespace

KxView::KxView(int id) : m_id(id)
{
  SetClassName("KxView");
  m_settings.SetView(this);
  m_drawContext = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDrawContext();
  // The lighting object comes before the light configuration because the configuration is handed
  // its pointer a few lines below.
  m_lighting = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxOpenGLLighting();
  m_lightConfig =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxLightConfigBasicHeadlight();
  if (m_lightConfig) {
    // The view holds the configuration through a plain pointer, so its reference is counted by
    // hand: taken here and in SetLightConfig, given back there and in the destructor.
    KxRefCountClass::AddRef(m_lightConfig);
    m_lightConfig->SetLighting(m_lighting);
  }
  m_animationControl.SetView(this);
  m_changeStamp = KxGenerateUniqueID();
  // The starting frustum is square, with a half extent of 0.01 * tan(20 degrees), about 0.00364.
  // SetViewport later widens or narrows it to the window's shape.
  m_frustum = KxRect(-kxview_frustumTop, -kxview_frustumTop, kxview_frustumTop, kxview_frustumTop);
  m_navigationHandler =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNavigationHandler(this);
  m_navigationCube = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNavigationCube(this);
  m_textManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxViewTextManager();
}

KxView::~KxView()
{
  // The holder hears of the end while the view's members all still exist, so it can still call the
  // view as it lets go.
  if (m_holder) m_holder->ViewDestroyed(this);
  m_holder = nullptr;
  m_plots.RemoveAll();
  // The configuration was given the lighting object's pointer, so the view's reference to it goes
  // before the lighting is deleted.
  KxRefCountClass::Release(m_lightConfig);
  m_lightConfig = nullptr;
  delete m_lighting;
  m_lighting = nullptr;
  delete m_navigationHandler;
  m_navigationHandler = nullptr;
  delete m_navigationCube;
  m_navigationCube = nullptr;
  delete m_textManager;
  m_textManager = nullptr;
  // The draw context deletes the render context it holds.
  delete m_drawContext;
  m_drawContext = nullptr;
  // The animation lets go of its frames and of the view before the frame-set lists are emptied.
  m_animationControl.RemoveAllAnimationFrames();
  m_animationControl.SetView(nullptr);
  m_superimposedFrameSets.RemoveAll();
  m_frameSets.RemoveAll();
}

// ---------------------------------------------------------------------------------------
// Virtual operations whose work comes with the drawing, camera and property groups

KxString KxView::GetName() const
{
  return m_name;
}

void KxView::SetDescription(const KxString& description)
{
  m_description = description;
}

KxString KxView::GetDescription() const
{
  return m_description;
}

void KxView::Touch()
{
  m_changeStamp = KxGenerateUniqueID();
}

// ---------------------------------------------------------------------------------------
// Owned objects and settings

void KxView::SetLightConfig(KxLightConfigBase* config)
{
  // Without this test, setting the same configuration again could release its last reference and
  // then install a destroyed object.
  if (config == m_lightConfig) return;
  KxRefCountClass::Release(m_lightConfig);
  m_lightConfig = config;
  KxRefCountClass::AddRef(m_lightConfig);
  if (m_lightConfig) m_lightConfig->SetLighting(m_lighting);
}

bool KxView::IsTwoSidedLighting() const
{
  return m_lighting && m_lighting->IsTwoSided();
}

void KxView::SetBorderColor(const unsigned char* rgb)
{
  for (int i = 0; i < 3; i++) m_borderColor[i] = rgb[i];
}

void KxView::GetClippingPlanes(float* nearDistance, float* farDistance) const
{
  if (nearDistance) *nearDistance = m_near;
  if (farDistance) *farDistance = m_far;
}

// ---------------------------------------------------------------------------------------
// Render context

KxRenderContext* KxView::SetRenderContext(KxRenderContextWin* context)
{
  // With no draw context to hold it, the new context goes straight back, so the caller keeps
  // ownership and nothing leaks.
  if (!m_drawContext) return context;
  KxRenderContext* old = m_drawContext->SetRenderContext(context);
  if (context) {
    KxRenderSettings& renderSettings = m_settings.GetRenderSettings();
    // Driver workarounds are applied only once the new context is current; if it cannot be made
    // current, the settings stay as they are.
    if (renderSettings.GetAutoDetectRenderer() && context->MakeCurrent())
      renderSettings.ApplyDriverWorkarounds(context);
    KxFlipbookAnimation* flipbook = m_drawContext->GetFlipbookAnimation();
    // This also switches the flipbook off for the new context when either the view's own switch or
    // the context's ability is missing.
    if (flipbook)
      flipbook->SetEnabled(context, m_useFlipbook && KxFlipbookAnimation::CanUse(context));
  }
  return old;
}

bool KxView::HasRenderContext() const
{
  return m_drawContext && m_drawContext->GetRenderContext();
}

KxRenderContext* KxView::ReleaseRenderContext()
{
  return m_drawContext ? m_drawContext->ReleaseRenderContext() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Frame sets

int KxView::AddFrameSet(KxFrameSet* frameSet)
{
  int index = kxview_AddHeld(m_frameSets, frameSet);
  // The first frame set added to an empty view moves the current frame set from -1 to 0, and the
  // current frame to 0 if the set has frames.
  if (index >= 0) ValidateCurrentFrame();
  return index;
}

void KxView::RemoveFrameSets(int from)
{
  // Keeps the sets before the given index: with five sets and from = 2, sets 0 and 1 remain. A
  // negative index empties the list, and one past the end changes nothing.
  if (from < 0) from = 0;
  if (from >= m_frameSets.GetSize()) return;
  m_frameSets.SetSize(from);
  ValidateCurrentFrame();
}

bool KxView::SetFrameSet(int index, KxFrameSet* frameSet)
{
  if (index < 0 || index >= m_frameSets.GetSize()) return false;
  m_frameSets.SetAt(index, frameSet);
  // The replacement may have fewer frames than the old set, so the current frame index has to be
  // clamped again.
  ValidateCurrentFrame();
  return true;
}

bool KxView::RemoveFrameSetAt(int index)
{
  if (index < 0 || index >= m_frameSets.GetSize()) return false;
  m_frameSets.RemoveAt(index);
  if (m_current.frameSetIndex >= index) ValidateCurrentFrame();
  return true;
}

bool KxView::RemoveFrameSet(KxFrameSet* frameSet)
{
  // The match is by ID and not by pointer, so a different object with the same ID is removed as
  // well.
  return frameSet && RemoveFrameSetByID(frameSet->GetID());
}

bool KxView::RemoveFrameSetByID(int id)
{
  // The lookup result is passed on untested, because RemoveFrameSetAt refuses an index outside the
  // list.
  return RemoveFrameSetAt(m_frameSets.FindIndexByID(id));
}

KxFrameSet* KxView::GetFrameSet(int index) const
{
  return kxview_At(m_frameSets, index);
}

int KxView::GetNumFrames(int frameSetIndex) const
{
  KxFrameSet* frameSet = GetFrameSet(frameSetIndex);
  return frameSet ? frameSet->GetNumFrames() : 0;
}

KxFrame* KxView::GetFrame(int frameSetIndex, int frameIndex) const
{
  KxFrameSet* frameSet = GetFrameSet(frameSetIndex);
  // The frame index is checked here against the set's own count, so an outdated current frame
  // gives null instead of reaching GetFrame.
  if (!frameSet || frameIndex < 0 || frameIndex >= frameSet->GetNumFrames()) return nullptr;
  return frameSet->GetFrame(frameIndex);
}

bool KxView::AddSuperimposedFrameSet(KxFrameSet* frameSet)
{
  return kxview_AddHeld(m_superimposedFrameSets, frameSet) >= 0;
}

bool KxView::RemoveSuperimposedFrameSetByID(int id)
{
  return m_superimposedFrameSets.RemoveByID(id);
}

KxFrameSet* KxView::GetSuperimposedFrameSet(int index) const
{
  return kxview_At(m_superimposedFrameSets, index);
}

// ---------------------------------------------------------------------------------------
// Current frame

bool KxView::SetCurrentFrameIndex(int frameSetIndex, int frameIndex)
{
  if (frameSetIndex != INT_MAX) m_current.frameSetIndex = frameSetIndex;
  m_current.frameIndex = frameIndex;
  return true;
}

bool KxView::SetCurrentFrame(const KxFrameRef& frame)
{
  m_current = frame;
  return true;
}

KxFrameSet* KxView::GetCurrentFrameSet() const
{
  return GetFrameSet(m_current.frameSetIndex);
}

KxFrame* KxView::GetCurrentFrame() const
{
  return GetFrame(m_current.frameSetIndex, m_current.frameIndex);
}

// Accepts -1 as "none", but a frame needs a frame set. With one set of 10 frames, (-1, -1), (0,
// -1) and (0, 9) are valid, while (-1, 0), (0, 10) and (1, 0) are not.
bool KxView::IsValidFrameIndex(int frameSetIndex, int frameIndex) const
{
  if (frameSetIndex < -1 || frameIndex < -1) return false;
  if (frameSetIndex == -1) return frameIndex == -1;
  if (frameSetIndex >= m_frameSets.GetSize()) return false;
  KxFrameSet* frameSet = m_frameSets.GetAt(frameSetIndex);
  if (!frameSet) return false;
  return frameIndex == -1 || frameIndex < frameSet->GetNumFrames();
}

// With three frame sets, the last holding 5 frames, a current frame of (4, 12) becomes (2, 4). The
// result comes from the animation control and does not tell whether an index was changed here.
bool KxView::ValidateCurrentFrame()
{
  int count = m_frameSets.GetSize();
  if (count == 0) {
    // An empty list resets the whole reference, including the particle trace time, which the
    // clamping below leaves alone.
    m_current = KxFrameRef();
  } else {
    if (m_current.frameSetIndex < 0) m_current.frameSetIndex = 0;
    if (m_current.frameSetIndex > count - 1) m_current.frameSetIndex = count - 1;
    // The frames are counted after the set index is clamped, since they must belong to the set
    // that is current from now on. A set without frames gives a frame index of -1.
    int frames = GetNumFrames(m_current.frameSetIndex);
    if (frames > 0) {
      if (m_current.frameIndex < 0) m_current.frameIndex = 0;
      if (m_current.frameIndex > frames - 1) m_current.frameIndex = frames - 1;
    } else
      m_current.frameIndex = -1;
  }
  return m_animationControl.ValidateAnimationFrames();
}

bool KxView::IsCurrentFrameSetBlocked() const
{
  KxFrameSet* frameSet = GetCurrentFrameSet();
  return frameSet && frameSet->IsDrawingBlocked();
}

bool KxView::CreateDefaultAnimation()
{
  return m_animationControl.CreateDefaultAnimationFrames();
}

// ---------------------------------------------------------------------------------------
// Embedded plots

int KxView::AddPlot(KxPlot* plot)
{
  // SetViewport tells plots only about changes, so a plot that joins later must be given the
  // present rectangle here.
  if (plot) plot->SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  return kxview_AddHeld(m_plots, plot);
}

bool KxView::SetPlot(int index, KxPlot* plot)
{
  if (index < 0 || index >= m_plots.GetSize()) return false;
  m_plots.SetAt(index, plot);
  if (plot) plot->SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  return true;
}

bool KxView::RemovePlotAt(int index)
{
  if (index < 0 || index >= m_plots.GetSize()) return false;
  m_plots.RemoveAt(index);
  return true;
}

bool KxView::RemovePlot(KxPlot* plot)
{
  return plot && RemovePlotByID(plot->GetID());
}

bool KxView::RemovePlotByID(int id)
{
  return m_plots.RemoveByID(id);
}

void KxView::RemovePlots(int from)
{
  if (from < 0) from = 0;
  if (from < m_plots.GetSize()) m_plots.SetSize(from);
}

KxPlot* KxView::GetPlot(int index) const
{
  return kxview_At(m_plots, index);
}

// ---------------------------------------------------------------------------------------
// Viewport

void KxView::SetViewport(int x, int y, int width, int height)
{
  // An unchanged rectangle returns early, which spares the projection and the flipbook needless
  // updates when a window reports the same size again.
  if (x == m_viewport[0] && y == m_viewport[1] && width == m_viewport[2] && height == m_viewport[3])
    return;
  // The sizes are compared before the new values are stored. A pure move still invalidates the
  // viewport and reaches the plots, but leaves the frustum alone.
  bool sizeChanged = width != m_viewport[2] || height != m_viewport[3];
  m_viewport[0] = x;
  m_viewport[1] = y;
  m_viewport[2] = width;
  m_viewport[3] = height;
  if (m_drawContext) m_drawContext->SetViewportInvalid(true);
  for (int i = 0; i < m_plots.GetSize(); i++)
    if (m_plots[i]) m_plots[i]->SetViewport(x, y, width, height);
  if (!sizeChanged) return;
  // A window collapsed to zero width or height keeps its last frustum; a zero height would divide
  // by zero below, and a zero width would leave a frustum without width.
  if (width != 0 && height != 0) {
    // The top edge is kept and the sides follow the aspect ratio, so the vertical field of view
    // survives resizing. A top of 0.00364 in an 800 x 400 window gives a right edge of 0.00728.
    float top = m_frustum.y1;
    float right = top * float(width) / float(height);
    m_frustum = KxRect(-right, -top, right, top);
    if (m_drawContext) m_drawContext->SetProjectionInvalid(true);
  }
  m_animationControl.UpdateFlipbookAnimation(true, false);
}

void KxView::GetViewport(int* viewport) const
{
  for (int i = 0; i < 4; i++) viewport[i] = m_viewport[i];
}

void KxView::GetWindowSize(int* width, int* height) const
{
  if (width) *width = m_viewport[2];
  if (height) *height = m_viewport[3];
}

float KxView::GetAspectRatio() const
{
  return m_viewport[3] == 0 ? 1.0f : float(m_viewport[2]) / float(m_viewport[3]);
}

// ---------------------------------------------------------------------------------------
// Change stamp and redraw

void KxView::UpdateChangeStamp()
{
  // Renews the stamp directly, so a derived view's override of Touch does not run.
  m_changeStamp = KxGenerateUniqueID();
}

void KxView::Redraw(bool immediate)
{
  if (!m_redrawEnabled || !HasRenderContext()) return;
  if (m_redrawCallback) m_redrawCallback->Redraw(immediate);
}

void KxView::SwapBuffers(bool finish)
{
  if (m_drawingDisabled || !m_drawContext) return;
  KxRenderContext* context = m_drawContext->GetRenderContext();
  // Buffers are swapped only if the context could be made current; otherwise the call ends without
  // effect.
  if (context && context->MakeCurrent()) context->SwapBuffers(finish);
}
