// Changes that reach every frame of a frame set at once: a new displacement scale or
// crease angle, renewed fringes and contour lines, the scalar filter, search trees, and
// the per-context object the views draw with. Each keeps the draw generation and the
// change stamp moving so that cached drawing is renewed.
#include <cfloat>
#include <unordered_set>

#include "KxAnimationFrame.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataFEMPart.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxScalarSettings.h"
#include "KxTimer.h"
#include "KxVBO.h"

namespace {

const char kxfsu_Own[] = "KxFrameSet::UpdateFringeVisibility()";

template <class F>
void kxfsu_ForEachPart(const KxFrameSet& frameSet, F f)
{
  for (int i = 0; i < frameSet.GetNumFrames(); i++) {
    KxFrame* frame = frameSet.GetFrame(i);
    if (!frame) continue;
    for (int p = 0; p < frame->GetNumParts(); p++)
      if (KxPart* part = frame->GetPart(p)) f(*frame, *part);
  }
}

bool kxfsu_FringeFilterOn(const KxFrameSet& frameSet)
{
  const KxFrameGenerator* generator = frameSet.GetFrameGenerator();
  if (!generator) return false;
  const int index = frameSet.FindScalarSettingsIndex(generator->GetFringeResultID());
  const KxScalarSettings* settings = index >= 0 ? frameSet.GetScalarSettingsAt(index) : nullptr;
  return settings && settings->GetShowFilterRange();
}

// The scalar filter writes edge types per frame, which a face set shared by the parts of
// several frames cannot hold. A filter switched on after the generation therefore gives
// every part after the first holder its own part face set over the same surface, as the
// generation does for a filter that is already on. The flag bytes of the part stay.
// Runs on the calling thread, before any parallel loop, because it moves references.
bool kxfsu_OwnFilteredSurfaces(KxFrameSet& frameSet)
{
  if (!kxfsu_FringeFilterOn(frameSet)) return true;
  std::unordered_set<const KxPartIFS*> seen;
  bool ok = true;
  kxfsu_ForEachPart(frameSet, [&](KxFrame&, KxPart& part) {
    KxPartIFS* shared = part.GetPartIFS();
    if (!ok || !shared) return;
    if (seen.insert(shared).second) return;
    KxRefPtr<KxPartIFS> own(KxFramesNew<KxPartIFS>(kxfsu_Own));
    KxUbyteArray flags;
    const KxUbyteArray& current = part.GetPolygonFlags();
    if (!own.get() || !own.get()->Copy(*shared, true) ||
        (current.GetCount() > 0 && !flags.Set(current.GetData(), current.GetCount(), 0))) {
      ok = false;
      return;
    }
    const unsigned char flagsUnion = part.GetPolygonFlagsUnion();
    part.SetPartIFS(own.get());
    if (part.GetPolygonFlags().GetCount() == flags.GetCount()) {
      for (int i = 0; i < flags.GetCount(); i++) part.GetPolygonFlags()[i] = flags[i];
      part.SetPolygonFlagsUnionBits(flagsUnion, true);
    }
    own.get()->SetUpToDate(false);
    own.get()->SetEdgeTypesDirty(true);
    seen.insert(own.get());
  });
  if (!ok) frameSet.SetAllocError(KX_LOC(kxfsu_Own));
  return ok;
}

}  // namespace

unsigned int KxFrameSet::OnDisplayChanged(bool displacementScaleOnly)
{
  // A new displacement scale moves the displaced nodes of every frame that shows a state.
  const KxDatabase* database = GetDatabase();
  const float scale =
      displacementScaleOnly && database && m_pFrameGenerator
          ? database->GetDisplacementScaleFactor(m_pFrameGenerator->GetDisplacementResultID())
          : FLT_MAX;
  const bool rescale = scale < 2.99e38f && scale > -2.99e38f;
  for (int i = 0; i < m_apFrames.GetSize(); i++) {
    KxFrame* frame = m_apFrames.GetAt(i);
    if (!frame) continue;
    if (rescale && frame->GetDataState()) frame->RescaleDisplacements(scale);
    for (int p = 0; p < frame->GetNumParts(); p++) {
      KxPart* part = frame->GetPart(p);
      if (!part) continue;
      part->UpdateNormalsAndBoxes(false);
      if (part->GetDisplacements()) part->UpdateNormalsAndBoxes(true);
    }
    frame->SetBoundingBoxOutOfDate();
  }
  KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pCutSurfaceManager, m_pIsoSurfaceManager,
                                     m_pIsoVolumeManager, m_pParticleTraceManager};
  for (KxSceneItemManagerBase* manager : items)
    if (manager) manager->TouchAll();
  m_displayedBBox.flag = 1;
  if (!displacementScaleOnly) m_undeformedBBox.flag = 1;
  UpdateBoundingBoxes(false);
  m_iDrawGeneration++;
  Touch();
  return m_uiChangeStamp;
}

void KxFrameSet::SetPartsUpToDate(bool upToDate)
{
  for (int i = 0; i < m_apFrames.GetSize(); i++)
    if (KxFrame* frame = m_apFrames.GetAt(i)) frame->SetPartsUpToDate(upToDate);
}

void KxFrameSet::SetPartSurfacesChanged(bool changed)
{
  kxfsu_ForEachPart(*this, [&](KxFrame&, KxPart& part) {
    if (part.GetPartIFS()) part.GetPartIFS()->SetEdgeTypesDirty(changed);
  });
}

void KxFrameSet::UpdateFringesAndContourLines(const KxResultID& result, bool force)
{
  SetPartsUpToDate(false);
  KxTimer timer(true, true);
  const bool all = result.first == -1 && result.second == -1;
  for (int s = 0; s < m_apScalarSettings.GetSize(); s++) {
    const KxScalarSettings* settings = m_apScalarSettings.GetAt(s);
    if (!settings || (!all && !(settings->GetResultID() == result))) continue;
    const KxResultID id = settings->GetResultID();
    KxColorLegend* legend = m_pColorLegendHandler ? m_pColorLegendHandler->Find(0, id) : nullptr;
    // Once a legend's colours changed, every later result is renewed in full too.
    if (legend && legend->GetModified()) force = true;
    // The fringe colours come from the legend's colour table and texture: a legend whose
    // levels changed since it was last built is built first, or the parts keep the old
    // levels' colours until the display model is made anew.
    if (legend && legend->GetNeedsUpdate()) legend->Update();
    for (int f = 0; f < m_apFrames.GetSize(); f++)
      if (KxFrame* frame = m_apFrames.GetAt(f)) frame->UpdateResultColors(id, force);
    if (legend) legend->SetModified(false);
  }
  DetailMessage("Fringes and contour lines updated, time used: %3.3f", timer.GetElapsedSeconds());
  SetPartsUpToDate(true);
  m_iDrawGeneration++;
}

void KxFrameSet::UpdateContourLines()
{
  kxfsu_ForEachPart(*this, [](KxFrame&, KxPart& part) { part.UpdateContourLines(); });
}

void KxFrameSet::UpdateFringeVisibility(bool force)
{
  kxfsu_OwnFilteredSurfaces(*this);
  for (int i = 0; i < m_apFrames.GetSize(); i++)
    if (KxFrame* frame = m_apFrames.GetAt(i)) frame->UpdateFringeVisibility(force);
  m_iDrawGeneration++;
}

void KxFrameSet::UpdateCurrentFringeVisibility(const KxAnimationFrame* animationFrame)
{
  if (!kxfsu_FringeFilterOn(*this) || m_apFrames.GetSize() == 0) return;
  int first = 0, last = m_apFrames.GetSize() - 1;
  if (animationFrame) {
    first = last = animationFrame->GetFrameIndex();
    if (first < 0 || first >= m_apFrames.GetSize()) return;
  }
  kxfsu_OwnFilteredSurfaces(*this);
  for (int i = first; i <= last; i++)
    if (KxFrame* frame = m_apFrames.GetAt(i)) frame->UpdateFringeVisibility(false);
}

namespace {

// The frames an item update reaches: the animation frame's, or every frame; false when
// there are none or the index is negative.
template <class F>
bool kxfsu_UpdateItems(KxFrameSet& frameSet, const KxAnimationFrame* animationFrame, F update)
{
  const int n = frameSet.GetNumFrames();
  if (n == 0) return false;
  int first = 0, last = n - 1;
  if (animationFrame) {
    first = last = animationFrame->GetFrameIndex();
    if (first < 0) return false;
  }
  bool recomputed = false;
  for (int i = first; i <= last && i < n; i++)
    if (KxFrame* frame = frameSet.GetFrame(i)) recomputed = update(*frame) || recomputed;
  return recomputed;
}

}  // namespace

bool KxFrameSet::UpdateCutPlanes(const KxAnimationFrame* animationFrame, bool force,
                                 KxProgress* progress)
{
  if (!m_pCutPlaneManager) return false;
  return kxfsu_UpdateItems(*this, animationFrame, [&](KxFrame& frame) {
    return frame.UpdateCutPlanes(*m_pCutPlaneManager, force, progress);
  });
}

bool KxFrameSet::UpdateCutSurfaces(const KxAnimationFrame* animationFrame, bool force,
                                   KxProgress* progress)
{
  if (!m_pCutSurfaceManager) return false;
  return kxfsu_UpdateItems(*this, animationFrame, [&](KxFrame& frame) {
    return frame.UpdateCutSurfaces(*m_pCutSurfaceManager, force, progress);
  });
}

bool KxFrameSet::UpdateIsoSurfaces(const KxAnimationFrame* animationFrame, bool force,
                                   KxProgress* progress)
{
  if (!m_pIsoSurfaceManager) return false;
  return kxfsu_UpdateItems(*this, animationFrame, [&](KxFrame& frame) {
    return frame.UpdateIsoSurfaces(*m_pIsoSurfaceManager, force, progress);
  });
}

bool KxFrameSet::UpdateIsoVolumes(const KxAnimationFrame* animationFrame, bool force,
                                  KxProgress* progress)
{
  if (!m_pIsoVolumeManager) return false;
  return kxfsu_UpdateItems(*this, animationFrame, [&](KxFrame& frame) {
    return frame.UpdateIsoVolumes(*m_pIsoVolumeManager, force, progress);
  });
}

bool KxFrameSet::CreateSearchTrees()
{
  if (m_apFrames.GetSize() == 0) return false;
  bool ok = true;
  kxfsu_ForEachPart(*this, [&](KxFrame&, KxPart& part) {
    if (ok && part.GetFEMPart()) ok = part.GetFEMPart()->CreateSearchTree(false);
  });
  return ok;
}

void KxFrameSet::DeleteSearchTrees()
{
  kxfsu_ForEachPart(*this, [](KxFrame&, KxPart& part) {
    if (part.GetFEMPart()) part.GetFEMPart()->DeleteSearchTree();
  });
}

void KxFrameSet::GetItemResultIDs(KxIntPairArray* ids, bool withCurrent)
{
  if (!ids) return;
  ids->Free();
  if (withCurrent && m_pFrameGenerator) {
    ids->AddUnique(m_pFrameGenerator->GetFringeResultID());
    ids->AddUnique(m_pFrameGenerator->GetContourResultID());
  }
  KxSceneItemManagerBase* items[] = {m_pIsoSurfaceManager, m_pIsoVolumeManager, m_pCutPlaneManager,
                                     m_pCutSurfaceManager, m_pParticleTraceManager};
  KxIntPairArray more;
  for (KxSceneItemManagerBase* manager : items)
    if (manager && manager->GetScalarResultIDs(more) > 0) ids->AddUnique(more);
  ids->RemoveNegative();
}

bool KxFrameSet::PrepareDrawContextObject(KxDrawContext* context)
{
  if (!context) return false;
  KxFrameSetCtxObj* object = context->FindFrameSetCtxObj(m_iID);
  if (!object) {
    object = KxFramesNew<KxFrameSetCtxObj>("KxFrameSet::PrepareDrawContextObject()", m_iID);
    if (!object) return SetAllocError(KX_LOC("KxFrameSet::PrepareDrawContextObject()"));
    if (!context->AddFrameSetCtxObj(object)) {
      delete object;
      return false;
    }
  }
  const KxFrame* first = m_apFrames.GetSize() > 0 ? m_apFrames.GetAt(0) : nullptr;
  const int n = first ? first->GetNumParts() : 0;
  return object->SetNumParts(context->GetRenderContext(), n);
}
