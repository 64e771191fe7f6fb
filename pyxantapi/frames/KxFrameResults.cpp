// What the frame set asks of a frame when results change: new fringe colours and contour
// lines, new displaced positions, dropped data references, element selection in a
// region, and the ranges the display items add to the frame's own.
#include "KxArray.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxNodes.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxRange.h"

namespace {

// Runs f on each display item of a list. A null list means the frame has no items of that kind,
// and empty slots are passed over, so the callers below need no checks of their own and f gets a
// reference.
template <class A, class F>
void kxframeres_ForEach(A* items, F f)
{
  if (!items) return;
  for (int i = 0; i < items->GetSize(); i++)
    if (auto* item = items->GetAt(i)) f(*item);
}

}  // namespace

// Widens the caller's range and does not reset it first. The return value therefore tells whether
// the range is valid as a whole: a range that came in valid gives true even when no item knows the
// result.
bool KxFrame::MergeItemScalarRanges(const KxResultID& result, KxFloatRangeID* range) const
{
  if (!range) return false;
  auto merge = [&](const auto& item) {
    KxFloatRangeID one;
    if (item.GetScalarRange(result, &one)) range->Merge(one);
  };
  kxframeres_ForEach(m_pDisplayCutPlanes, merge);
  kxframeres_ForEach(m_pDisplayIsoSurfaces, merge);
  kxframeres_ForEach(m_pDisplayParticleTraces, merge);
  return range->IsValid();
}

// Works like the scalar version and keeps what the range already holds; GetVectorResultRange
// relies on having reset it beforehand.
bool KxFrame::MergeItemVectorRanges(const KxResultID& result, KxFloatRangeID* range) const
{
  if (!range) return false;
  auto merge = [&](const auto& item) {
    KxFloatRangeID one;
    if (item.GetVectorRange(result, &one)) range->Merge(one);
  };
  kxframeres_ForEach(m_pDisplayCutPlanes, merge);
  kxframeres_ForEach(m_pDisplayIsoSurfaces, merge);
  // Traces answer through GetVectorLengthRange, so they need a lambda of their own.
  kxframeres_ForEach(m_pDisplayParticleTraces, [&](const KxDisplayParticleTrace& trace) {
    KxFloatRangeID one;
    if (trace.GetVectorLengthRange(result, &one)) range->Merge(one);
  });
  return range->IsValid();
}

// Three sources are tried in order: the ranges of the parts, then the data state, then the display
// items. A later source is asked only while the range is still invalid, so the item ranges never
// widen one found in the parts.
bool KxFrame::GetVectorResultRange(KxFloatRangeID* range, const KxResultID& result)
{
  if (!range) return false;
  range->Reset();
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    KxFloatRangeID one;
    if (part && part->GetVectorResultRange(one, result)) range->Merge(one);
  }
  if (!range->IsValid() && m_pDataState) m_pDataState->GetVectorRange(-1, result, *range);
  if (!range->IsValid()) MergeItemVectorRanges(result, range);
  return range->IsValid();
}

bool KxFrame::GetDisplacementRange(KxFloatRangeID* range)
{
  if (!range) return false;
  range->Reset();
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    KxFloatRangeID one;
    if (part && part->GetDisplacementRange(one)) range->Merge(one);
  }
  // Parts built without displacement holders still have the state's displacements.
  const KxFrameGenerator* generator = m_pFrameSet ? m_pFrameSet->GetFrameGenerator() : nullptr;
  // The state is asked only when no part gave a range, and only for a displacement result ID of 0
  // or more.
  if (!range->IsValid() && m_pDataState && generator && generator->GetDisplacementResultID() >= 0)
    m_pDataState->GetDisplacementRange(-1, generator->GetDisplacementResultID(), *range);
  return range->IsValid();
}

// Refreshes whatever shows the given result: part fringes, part contour lines, display items and
// particle traces. The force flag matters for the parts only; items whose definition names the
// result are updated on every call.
void KxFrame::UpdateResultColors(const KxResultID& result, bool force)
{
  const KxFrameGenerator* generator = m_pFrameSet ? m_pFrameSet->GetFrameGenerator() : nullptr;
  if (generator && result == generator->GetFringeResultID())
    for (int i = 0; i < GetNumParts(); i++) {
      KxPart* part = GetPart(i);
      KxPartScalarResult* scalars = part ? part->GetScalarResult() : nullptr;
      if (!scalars || !part->GetPartIFS()) continue;
      const int serial = part->GetPartIFS()->GetSerialNumber();
      // Colours are kept only if they belong to this result and to the part's present IFS. A
      // changed serial number means the IFS is no longer the one they were made for.
      if (force || !(scalars->GetResultID() == result) || scalars->GetIFSSerialNumber() != serial)
        part->UpdateScalarColors(false);
      scalars->SetIFSSerialNumber(serial);
    }
  if (generator && result == generator->GetContourResultID())
    for (int i = 0; i < GetNumParts(); i++) {
      KxPart* part = GetPart(i);
      KxPartContourLines* lines = part ? part->GetContourLines() : nullptr;
      if (!lines || !part->GetPartIFS()) continue;
      const int serial = part->GetPartIFS()->GetSerialNumber();
      if (force || lines->GetIFSSerialNumber() != serial) part->UpdateContourLines();
      // The part may have replaced its contour lines.
      if (part->GetContourLines()) part->GetContourLines()->SetIFSSerialNumber(serial);
    }
  // One item may show the result both as colours and as contour lines, so the two tests are
  // independent.
  auto recolour = [&](KxDisplayPartsItem& item) {
    const KxSceneItemDefinition& definition = item.GetDefinitionBase();
    if (definition.GetMapScalarResultID() == result) item.UpdateScalarColors();
    if (definition.GetContourResultID() == result) item.UpdateContourLines();
  };
  kxframeres_ForEach(m_pDisplayCutPlanes, recolour);
  kxframeres_ForEach(m_pDisplayCutSurfaces, recolour);
  kxframeres_ForEach(m_pDisplayIsoSurfaces, recolour);
  kxframeres_ForEach(m_pDisplayIsoVolumes, [&](KxDisplayIsoVolume& item) {
    if (item.GetIsoVolume().GetMapScalarResultID() == result) item.UpdateScalarColors();
  });
  // Trace fringe indices are computed from the legend; without a legend for this result the traces
  // keep the indices they have.
  const KxColorLegend* legend = m_pFrameSet ? m_pFrameSet->GetColorLegend(0, result) : nullptr;
  if (legend)
    kxframeres_ForEach(m_pDisplayParticleTraces, [&](KxDisplayParticleTrace& trace) {
      if (trace.GetSettings().GetMapScalarResultID() == result) trace.ComputeFringeIndices(*legend);
    });
}

void KxFrame::RescaleDisplacements(float factor)
{
  for (int i = 0; i < GetNumParts(); i++) {
    KxPart* part = GetPart(i);
    KxPartDisplacements* displacements = part ? part->GetDisplacements() : nullptr;
    KxDataPartDisplacements* data = displacements ? displacements->GetDataDisplacements() : nullptr;
    KxDisplayNodes* deformed = displacements ? displacements->GetDisplayNodes() : nullptr;
    const KxDisplayNodes* undeformed = part->GetDisplayNodes();
    KxVectorArray* to = deformed ? deformed->GetCoordinates() : nullptr;
    const KxVectorArray* from = undeformed ? undeformed->GetCoordinates() : nullptr;
    if (!data || !to || !from) continue;
    // The displaced positions may be the data state's own, shared with other frames, and
    // they carry the factor they were computed with: scaling by the ratio and recording
    // the new factor keeps every sharer right and a second pass a no-op. A factor of 0
    // has lost the displacements.
    const float old = data->GetScaleFactor();
    // Dividing by an old factor of 0 is avoided here, and the negated test also skips NaN, for
    // which both comparisons are false.
    if (old == factor || old == 0.0f || !(old < 2.99e38f && old > -2.99e38f)) continue;
    const float ratio = factor / old;
    // The shorter of the two arrays sets the limit, so neither is read or written past its end.
    const int n = to->GetCount() < from->GetCount() ? to->GetCount() : from->GetCount();
    // With an old factor of 2 and a new one of 6 the ratio is 3: a coordinate 10 displaced to 14
    // becomes 10 + 4 * 3 = 22.
    for (int k = 0; k < n; k++) (*to)[k] = (*from)[k] + ((*to)[k] - (*from)[k]) * ratio;
    data->SetScaleFactor(factor);
    const KxDataFEMPart* femPart = part->GetFEMPart();
    data->UpdateRange(femPart ? femPart->GetNodes() : nullptr);
  }
}

// Positions are rescaled first, because the normals and boxes that follow are taken from them.
// Only interpolated and mode shape frames are rescaled, and only when update is set; the other
// steps run for every frame.
void KxFrame::UpdateDisplacements(bool update)
{
  const KxFrameGenerator* generator = m_pFrameSet ? m_pFrameSet->GetFrameGenerator() : nullptr;
  const KxDatabase* database = m_pFrameSet ? m_pFrameSet->GetDatabase() : nullptr;
  if ((m_iFrameType == KX_FRAME_INTERPOLATED || m_iFrameType == KX_FRAME_MODE_SHAPE) && update &&
      database && generator) {
    const float factor = database->GetDisplacementScaleFactor(generator->GetDisplacementResultID());
    if (factor < 2.99e38f && factor > -2.99e38f) RescaleDisplacements(factor);
  }
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->UpdateNormalsAndBoxes(update);
  InvalidateBoundingBox();
}

bool KxFrame::ReleaseDataReferences()
{
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->DetachDataResults();
  return true;
}

// Stops at the first part that fails and returns false, without undoing what earlier parts put
// into the set. A frame without parts gives true.
bool KxFrame::SelectItems(const KxPartitioner* region, KxDataSet* set)
{
  if (!region || !set) return false;
  for (int i = 0; i < GetNumParts(); i++) {
    KxPart* part = GetPart(i);
    if (part && !part->SelectElementsInPartitioner(*region, *set, false)) return false;
  }
  return true;
}
