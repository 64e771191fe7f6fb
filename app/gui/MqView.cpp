/*
 * Extends the library view with one main view case, navigation and spin flags, animation timing, a
 * cut plane that follows the camera, and a grid of particle seeds. Camera changes arrive through
 * Touch, which runs the library's own handling and then moves the plane. The seed grid is computed
 * lazily: storing a new box only marks the points dirty, and the next request for them does the
 * work. Animation timing is written straight into the frames of the library's animation control,
 * whose total is updated afterwards.
 */
#include "MqView.h"

#include <QWidget>

#include <cfloat>

#include "KxAnimationControl.h"
#include "KxAnimationFrame.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxLighting.h"
#include "KxLocators.h"
#include "KxNavigationHandler.h"
#include "KxRenderContext.h"
#include "KxSideBySideStereo.h"
#include "KxStereo.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPOCutplane.h"
#include "MqPropVal.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

MqView::MqView(int id) : KxView(id)
{
  SetClassName("MqView");
  // A view starts in zoom navigation, and its navigation handler says so: a workspace
  // stores the flag and the handler's switches, and reopens them in that order.
  SetZoomNavigation(true);
  m_pBoxLocator = new KxBoxLocator;
  KxRefCountClass::AddRef(m_pBoxLocator);
}

MqView::~MqView()
{
  KxRefCountClass::Release(m_pBoxLocator);
}

bool MqView::ShowViewCase(MqViewCase* viewCase)
{
  RemoveFrameSets(0);
  // A null case counts as success, because removing the old frame sets was all that was asked.
  return !viewCase || AddFrameSet(viewCase) >= 0;
}

bool MqView::ShowsViewCase(const MqViewCase* viewCase) const
{
  for (int i = 0; i < GetNumFrameSets(); i++)
    if (GetFrameSet(i) == viewCase) return true;
  return false;
}

MqViewCase* MqView::GetMainViewCase() const
{
  // Only the first frame set is looked at: if it is not an MqViewCase the result is null, even
  // when a later one is.
  return GetNumFrameSets() > 0 ? dynamic_cast<MqViewCase*>(GetFrameSet(0)) : nullptr;
}

bool MqView::IsShown() const
{
  // Qt reports a widget as visible only when its ancestors are too, so a view inside a hidden
  // parent counts as not shown.
  return m_pWidget && m_pWidget->isVisible();
}

bool MqView::HasContent() const
{
  if (GetNumPlots() > 0) return true;
  MqViewCase* main = GetMainViewCase();
  return main && main->GetNumFrames() > 0;
}

void MqView::SetZoomNavigation(bool zoom)
{
  // The flag is stored before the handler is looked up, so it is kept even when there is no
  // handler to switch.
  m_bZoomNavigation = zoom;
  if (KxNavigationHandler* navigation = GetNavigationHandler()) {
    navigation->SetAllowZoom(zoom);
    navigation->SetAllowWalk(!zoom);
  }
}

bool MqView::SetAutoRotationPoint(bool on)
{
  if (m_bAutoRotationPoint == on) return false;
  m_bAutoRotationPoint = on;
  return true;
}

bool MqView::SetContinuousPicking(bool on)
{
  if (m_bContinuousPicking == on) return false;
  m_bContinuousPicking = on;
  return true;
}

bool MqView::SetSpin(bool on)
{
  // There is no early return for an unchanged flag: switching on again still asks the handler for
  // a spin step, and switching off again still stops it. The result tells only whether the flag
  // changed.
  const bool changed = m_bSpin != on;
  m_bSpin = on;
  KxNavigationHandler* navigation = GetNavigationHandler();
  if (navigation && !on) navigation->StopSpin();
  if (navigation && on) navigation->SpinStep(false);
  return changed;
}

// ---------------------------------------------------------------------------------------
// Settings of the view's property sheet

void MqView::SetUseCustomDescription(bool use)
{
  m_bUseCustomDescription = use;
  KxViewSettings& settings = GetViewSettings();
  // The show-description switch is read at this moment only, so a later change of it reaches the
  // title when this method runs again.
  settings.SetShowTitle(!use && settings.GetShowDescription());
}

void MqView::SetFastSingleFrame(bool own, bool value)
{
  m_bFastSingleFrameOwn = own;
  GetViewSettings().GetRenderSettings().SetFastSingleFrame(value);
}

bool MqView::GetFastSingleFrame() const
{
  return GetViewSettings().GetRenderSettings().GetFastSingleFrame();
}

void MqView::SetTwoSidedLighting(bool on)
{
  KxOpenGLLighting* lighting = GetLighting();
  if (!lighting) return;
  lighting->SetTwoSided(on);
  lighting->SetModified(true);
}

// This and IsSoftwareStereo exclude each other, since one needs a stereo render context and the
// other a plain one.
bool MqView::IsHardwareStereo() const
{
  KxDrawContext* draw = GetDrawContext();
  KxRenderContext* render = draw ? draw->GetRenderContext() : nullptr;
  KxStereo* stereo = GetViewSettings().GetStereo();
  return render && render->IsStereo() && stereo && stereo->IsEnabled();
}

bool MqView::IsSoftwareStereo() const
{
  KxDrawContext* draw = GetDrawContext();
  KxRenderContext* render = draw ? draw->GetRenderContext() : nullptr;
  KxSideBySideStereo* stereo = draw ? draw->GetSideBySideStereo() : nullptr;
  return render && !render->IsStereo() && stereo && stereo->IsActive();
}

void MqView::SetAnimationFrameDurations(float seconds)
{
  KxAnimationControl* animation = GetAnimationControl();
  // Zero is a real duration here; only negative values clear the frame times.
  if (seconds < 0.0f) {
    animation->ClearFrameTimes();
    return;
  }
  // Frame times are in milliseconds, so 2.5 seconds is stored as 2500.
  for (int i = 0; i < animation->GetNumAnimationFrames(); i++)
    animation->GetAnimationFrame(i)->SetTime(seconds * 1000.0f);
  animation->UpdateTotalTime();
}

bool MqView::GetFrameReferenceValue(int animationFrame, float* value) const
{
  // Each lookup below passes a null on to the next, so one test at the end covers every missing
  // link. On failure *value stays untouched, which ApplyScaledRealTime relies on.
  KxAnimationControl* animation = const_cast<MqView*>(this)->GetAnimationControl();
  const KxAnimationFrame* shown = animation->GetAnimationFrame(animationFrame);
  KxFrameSet* frameSet = shown ? GetFrameSet(shown->GetFrameSetIndex()) : nullptr;
  KxFrame* frame = frameSet ? frameSet->GetFrame(shown->GetFrameIndex()) : nullptr;
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  KxDataState* state = database && frame ? database->GetState(frame->GetStateID()) : nullptr;
  KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
  if (!info || !value) return false;
  *value = info->m_fReferenceValue;
  return true;
}

bool MqView::ApplyScaledRealTime()
{
  if (!GetCurrentFrameSet()) return false;
  KxAnimationControl* animation = GetAnimationControl();
  const int n = animation->GetNumAnimationFrames();
  float smallest = FLT_MAX;
  // The first pass parks the raw time steps in the frames and finds the smallest positive one; the
  // second pass rescales them in place, so the order matters. With state times 0, 2 and 3 and a
  // frame delay of 100, the steps 2 and 1 become 200 and 100.
  for (int i = 0; i + 1 < n; i++) {
    // A frame without a reference value counts as time 0.
    float t0 = 0.0f, t1 = 0.0f;
    GetFrameReferenceValue(i, &t0);
    GetFrameReferenceValue(i + 1, &t1);
    const float step = t1 - t0;
    animation->GetAnimationFrame(i)->SetTime(step);
    if (step > 0.0f && step < smallest) smallest = step;
  }
  const float frameTime = float(animation->GetFrameChangeDelay());
  for (int i = 0; i + 1 < n; i++) {
    KxAnimationFrame* frame = animation->GetAnimationFrame(i);
    frame->SetTime(frame->GetTime() / smallest * frameTime);
  }
  // The last frame has no following state to measure against, so it takes the duration of the one
  // before it.
  if (n >= 2)
    animation->GetAnimationFrame(n - 1)->SetTime(animation->GetAnimationFrame(n - 2)->GetTime());
  animation->UpdateTotalTime();
  return true;
}

void MqView::Touch()
{
  KxView::Touch();
  UpdateCameraCutPlane();
}

MqPOCutplane* MqView::FindCameraCutPlane() const
{
  MqViewCase* viewCase = GetMainViewCase();
  MqObjectClassManager* classes = viewCase ? viewCase->GetOCManager() : nullptr;
  MqObjectClass* planes = classes ? classes->GetClass(32) : nullptr;
  for (int i = 0; planes && i < planes->GetNumPropertiesObjects(); i++) {
    // Objects of another type or without value 236 are skipped, and the first match wins.
    auto* plane = dynamic_cast<MqPOCutplane*>(planes->GetPropertiesObject(i));
    const MqPropVal* follow = plane ? plane->GetPropVal(236) : nullptr;
    if (follow && follow->GetInt() == GetID()) return plane;
  }
  return nullptr;
}

bool MqView::UpdateCameraCutPlane()
{
  // Applying the plane's values may touch the view again.
  if (m_bUpdatingCameraCutPlane) return false;
  MqPOCutplane* plane = FindCameraCutPlane();
  const KxNavigationHandler* navigation = GetNavigationHandler();
  const MqPropVal* distance = plane ? plane->GetPropVal(237) : nullptr;
  if (!distance || !navigation) return false;
  const KxLookAtSpec camera = navigation->GetLookAt();
  KxVector direction = camera.vrp - camera.eye;
  const float length = direction.Length();
  // Written as a negation so that a NaN length is refused along with zero, before the division.
  if (!(length > 0.0f)) return false;
  direction = direction * (1.0f / length);
  // The guard is raised only after the last early return, so none of them can leave it set and
  // block later updates.
  m_bUpdatingCameraCutPlane = true;
  const float along = distance->GetFloat();
  // The direction goes first, and if it is refused the position is not applied. With the eye at
  // (0, 0, 10) looking at the origin and a distance of 4, the direction is (0, 0, -1) and the
  // plane passes through (0, 0, 6).
  const bool placed =
      plane->ApplyVector(201, direction) && plane->ApplyVector(200, camera.eye + direction * along);
  m_bUpdatingCameraCutPlane = false;
  return placed;
}

bool MqView::SetSeedBoxParams(const MqParticleTraceBoxParams& params, bool force)
{
  if (!force && params == m_seedBox) return false;
  m_seedBox = params;
  m_bSeedPointsDirty = true;
  return true;
}

const KxVectorArray& MqView::GetSeedPoints()
{
  // A failed computation leaves the dirty flag set, so the next call tries again.
  if (m_bSeedPointsDirty) ComputeSeedPoints();
  return m_aSeedPoints;
}

bool MqView::ComputeSeedPoints()
{
  const MqParticleTraceBoxParams& box = m_seedBox;
  const int counts[3] = {box.m_iNumParticlesX, box.m_iNumParticlesY, box.m_iNumParticlesZ};
  const long long total = box.GetNumSeeds();
  // The limit is the largest int, because the array is sized and indexed by int. Counts of 2000 on
  // each axis give 8,000,000,000 seeds and are refused.
  if (total <= 0 || total > 2147483647LL) {
    m_aSeedPoints.Free();
    return false;
  }
  // The box's edges along its own axes (taken as unit directions) from the corner C0.
  const KxVector axes[3] = {box.m_vOrientationX, box.m_vOrientationY, box.m_vOrientationZ};
  const float sizes[3] = {box.m_fSizeX, box.m_fSizeY, box.m_fSizeZ};
  KxVector edges[3];
  KxVector corner = box.m_vCenter;
  for (int a = 0; a < 3; a++) {
    KxVector direction = axes[a];
    const float length = direction.Length();
    // An axis of zero length stays zero, so its edge collapses and adds no offset to the seeds.
    if (length > 0.0f) direction = direction * (1.0f / length);
    edges[a] = direction * sizes[a];
    corner = corner - edges[a] * 0.5f;
  }
  // Offsets along one axis: a single seed sits in the middle; on the edges the grid spans
  // the box, otherwise the seeds sit in the cell centres.
  const auto offset = [&box](const KxVector& edge, int count, int i) {
    // A count of 1 must be handled first, as the edge spacing below would divide by zero. For an
    // edge of length 10 and 5 seeds, the offsets are 0, 2.5, 5, 7.5 and 10 on the edges, or 1, 3,
    // 5, 7 and 9 in the cell centres.
    if (count == 1) return edge * 0.5f;
    if (box.m_bParticlesOnEdge) return edge * (float(i) / float(count - 1));
    const KxVector step = edge * (1.0f / float(count));
    return step * float(i) + step * 0.5f;
  };
  // An array that already has the right size is reused, since the loops below overwrite every
  // element.
  if (m_aSeedPoints.GetCount() != int(total) && !m_aSeedPoints.Resize(int(total), -1, true)) {
    m_aSeedPoints.Free();
    return false;
  }
  int n = 0;
  // The Z index runs fastest, which gives the documented numbering: with counts 2, 3 and 4,
  // indices (1, 2, 3) land on point (1 * 3 + 2) * 4 + 3 = 23, the last of 24.
  for (int i = 0; i < counts[0]; i++)
    for (int j = 0; j < counts[1]; j++)
      for (int k = 0; k < counts[2]; k++)
        m_aSeedPoints[n++] = corner + offset(edges[0], counts[0], i) +
                             offset(edges[1], counts[1], j) + offset(edges[2], counts[2], k);
  m_bSeedPointsDirty = false;
  return true;
}
