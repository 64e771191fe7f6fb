// What follows the frame a view shows: the legend-change stamp, the ranges of the items
// of that frame, the fringe visibility, the boxes and, after a part's visibility
// changed, the fringe legend's range over the shown items. Also the frame set's lookups
// of result settings, the operations that set a result's legend range, and the parts
// that one item designates in every frame.
#include "KxAnimationFrame.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxPart.h"
#include "KxPrimitiveManager.h"
#include "KxRange.h"
#include "KxScalarSettings.h"
#include "KxUniqueID.h"
#include "KxVectorSettings.h"

namespace {

// True when a drawable legend was marked changed; legends whose levels are complete
// lose the mark.
bool kxfsr_LegendsChanged(KxColorLegendHandler* handler)
{
  if (!handler) return false;
  bool changed = false;
  for (int i = 0; i < handler->GetNumLegends(); i++) {
    KxColorLegend* legend = handler->GetLegend(i);
    // A legend without level colours cannot be drawn, so its mark is neither reported nor cleared.
    if (!legend || legend->GetNumLevelColors() <= 0 || !legend->GetModified()) continue;
    changed = true;
    // A legend that still needs an update keeps its mark, so the next call reports a change again,
    // until its levels are complete.
    if (!legend->GetNeedsUpdate()) legend->SetModified(false);
  }
  return changed;
}

bool kxfsr_IsUndefined(const KxResultID& id)
{
  // Both numbers must be -1: (-1, 3) counts as defined.
  return id.first == -1 && id.second == -1;
}

}  // namespace

bool KxFrameSet::SetCurrentFrame(const KxAnimationFrame* animationFrame)
{
  if (kxfsr_LegendsChanged(m_pColorLegendHandler)) m_uiChangeStamp = KxGenerateUniqueID();
  UpdateResultRanges(animationFrame);
  UpdateCurrentFringeVisibility(animationFrame);
  if (m_pPrimitiveManager) m_pPrimitiveManager->Update(this);
  // Without an animation frame the index is -1 and no single frame's box is updated, but all other
  // steps still run.
  const int index = animationFrame ? animationFrame->GetFrameIndex() : -1;
  if (index >= 0 && index < m_apFrames.GetSize())
    if (KxFrame* frame = m_apFrames.GetAt(index)) frame->UpdateBoundingBox(false);
  UpdateBoundingBoxes(false);
  if (m_bPartVisibilityChanged) {
    KxResultID fringe;
    KxColorLegend* legend = GetColorLegend(0, fringe);
    // The lookup writes the generator's fringe result into an undefined ID, so the range query and
    // the contour update below work on the actual result.
    const KxScalarSettings* settings = GetScalarSettings(fringe);
    KxFloatRangeID range;
    // The legend is refitted only if its range follows the visible items and is automatic; a range
    // fixed by the user is kept.
    if (legend && settings && settings->GetComputeMinMaxVisItems() &&
        settings->GetAutoFullRange() && GetScalarResultRange(fringe, &range)) {
      legend->SetRange(KxFloatRange(range.min, range.max), true);
      UpdateFringesAndContourLines(fringe, false);
    }
  }
  // Cleared even when no refit was possible, so one visibility change leads to at most one
  // attempt.
  m_bPartVisibilityChanged = false;
  return true;
}

bool KxFrameSet::UpdateResultRanges(const KxAnimationFrame* animationFrame)
{
  // All five run whatever the others report.
  bool changed = UpdateCutPlanes(animationFrame, false, nullptr);
  changed = UpdateCutSurfaces(animationFrame, false, nullptr) || changed;
  changed = UpdateIsoSurfaces(animationFrame, false, nullptr) || changed;
  changed = UpdateIsoVolumes(animationFrame, false, nullptr) || changed;
  changed = ComputeParticleTraces(animationFrame, false, nullptr) || changed;
  // With no item recomputed, the stamp and the legend ranges stay as they are.
  if (!changed) return false;
  m_uiChangeStamp = KxGenerateUniqueID();
  // Ready-made items may hold values outside the ranges known so far.
  const KxDatabase* database = GetDatabase();
  const KxDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
  // Widening is needed only for precomputed items. The result is still true, because the items did
  // change.
  if (!m_pFrameGenerator || !metaData || !database->GetInterface() ||
      !metaData->m_bPreComputedFeatures)
    return true;
  KxIntPairArray ids;
  m_pFrameGenerator->GetUsedScalarResultIDs(ids, false, false, true);
  for (int i = 0; i < ids.GetCount(); i++) {
    KxResultID id = ids.Get(i);
    const KxScalarSettings* settings = GetScalarSettings(id);
    // Results without an automatic full range keep the range that was set for them.
    if (!settings || !settings->GetAutoFullRange()) continue;
    DetailMessage("Full range set for scalar result due to precomputed items");
    SetFullScalarRange(id);
  }
  return true;
}

KxScalarSettings* KxFrameSet::GetScalarSettings(KxResultID& id) const
{
  // The replacement is visible to the caller, which can go on with the actual result ID.
  if (kxfsr_IsUndefined(id) && m_pFrameGenerator) id = m_pFrameGenerator->GetFringeResultID();
  const int index = FindScalarSettingsIndex(id);
  return index >= 0 ? m_apScalarSettings.GetAt(index) : nullptr;
}

KxVectorSettings* KxFrameSet::GetVectorSettings(const KxResultID& id) const
{
  const int index = FindVectorSettingsIndex(id);
  return index >= 0 ? m_apVectorSettings.GetAt(index) : nullptr;
}

bool KxFrameSet::SetScalarRange(float minimum, float maximum, const KxResultID& id)
{
  if (m_apScalarSettings.GetSize() == 0) return false;
  // An undefined ID means every scalar result here, whereas GetScalarSettings takes it as the
  // fringe result.
  const bool all = kxfsr_IsUndefined(id);
  for (int i = 0; i < m_apScalarSettings.GetSize(); i++) {
    const KxScalarSettings* settings = m_apScalarSettings.GetAt(i);
    if (!settings || (!all && !(settings->GetResultID() == id))) continue;
    const KxResultID result = settings->GetResultID();
    KxColorLegend* legend = GetColorLegend(0, result);
    if (!legend) continue;
    KxFloatRange range(minimum, maximum);
    // A reversed pair asks for the full range: 1 and 0 give each matching result its own computed
    // limits, while 0 and 1 are used as given.
    if (minimum > maximum) {
      KxFloatRangeID full;
      // Legends handled earlier in the loop keep their new range when this one has none.
      if (!GetScalarResultRange(result, &full)) return false;
      range.Set(full.min, full.max);
    }
    legend->SetRange(range, true);
    UpdateFringesAndContourLines(result, false);
  }
  return true;
}

void KxFrameSet::SetFullScalarRange(const KxResultID& id)
{
  KxFloatRangeID full;
  // If no range can be determined, the legend is left unchanged.
  if (GetScalarResultRange(id, &full)) SetScalarRange(full.min, full.max, id);
}

bool KxFrameSet::SetVectorScaleFactor(float factor, const KxResultID& id)
{
  KxVectorSettings* settings = GetVectorSettings(id);
  if (!settings) return false;
  settings->SetVectorScaleFactor(factor);
  return true;
}

int KxFrameSet::GetPartsOfItem(int partIndex, const KxIntQuad& partKey, KxPartArray* parts) const
{
  if (!parts) return 0;
  // Emptied before the index check, so a caller passing an index that is too large gets an empty
  // list and not old contents.
  parts->RemoveAll();
  if (partIndex >= m_apPartAttributes.GetSize()) return 0;
  auto take = [&](KxPart* part) {
    // A key with -1 in a accepts parts of any geometry; otherwise the geometry ID must match, even
    // for a part chosen by index.
    if (part && (partKey.a == -1 || partKey.a == part->GetFEMGeometryID())) parts->Add(part);
  };
  for (int f = 0; f < m_apFrames.GetSize(); f++) {
    const KxFrame* frame = m_apFrames.GetAt(f);
    if (!frame) continue;
    // An index of 0 or more takes precedence over the key and selects at most one part per frame,
    // so index 2 over 3 frames gives up to 3 parts. With a negative index the key decides: a
    // negative b takes all parts, any other b looks for one.
    if (partIndex >= 0) {
      take(partIndex < frame->GetNumParts() ? frame->GetPart(partIndex) : nullptr);
    } else if (partKey.b < 0) {
      for (int p = 0; p < frame->GetNumParts(); p++) take(frame->GetPart(p));
    } else {
      take(frame->FindPart(KxPartItemID(partKey, -1, 255)));
    }
  }
  // Counts parts over all frames, so one item present in several frames is counted once for each.
  return parts->GetSize();
}
