/*
 * Keeps the computed parts of one iso-volume in an owning list beside a copy of its definition,
 * and hands index changes, recolouring, drawing and picking on to the parts, skipping empty slots.
 * The copy decides which result keys the range queries answer for. SetIsoVolume stores the
 * definition's ID in the copy and, through TakeDefinition, in the base class: the sync matches
 * items by the base's ID while FindIndexByID reads the copy's, so the two must change together.
 */
#include "KxDisplayIsoVolume.h"

#include "KxFrameSetTestHooks.h"
#include "KxPartSTL.h"
#include <vector>
#include "KxRange.h"
#include "KxSelection.h"

KxDisplayIsoVolume::KxDisplayIsoVolume()
{
  SetClassName("KxDisplayIsoVolume");
}

KxDisplayIsoVolume::~KxDisplayIsoVolume()
{
  RemoveAllParts();
}

void KxDisplayIsoVolume::SetIsoVolume(const KxIsoVolume& definition)
{
  m_isoVolume = definition;
  TakeDefinition(definition);
}

int KxDisplayIsoVolume::AddPart(KxPart* part)
{
  const int n = m_apParts.GetSize();
  if (!m_apParts.SetSize(n + 1)) return -1;
  m_apParts.SetAt(n, part);
  return n;
}

void KxDisplayIsoVolume::RemoveAllParts()
{
  m_apParts.RemoveAll();
}

// Reaches only the parts held now, so a part added later needs another call. Picking reports this
// index as the first half of each part pair.
void KxDisplayIsoVolume::SetPartIndex(int index)
{
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* part = m_apParts.GetAt(i)) part->SetIndex(index);
}

void KxDisplayIsoVolume::UpdateScalarColors()
{
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* part = m_apParts.GetAt(i)) part->UpdateScalarColors(true);
}

void KxDisplayIsoVolume::Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
                              const KxSceneItemDefinition*)
{
  if (!dc) return;
  for (int i = 0; i < m_apParts.GetSize(); i++)
    if (KxPart* part = m_apParts.GetAt(i)) part->Draw(*dc, settings, navigating);
}

bool KxDisplayIsoVolume::Pick(const KxRaySpecification& ray, KxPickResult* result)
{
  return KxPickItemParts(m_apParts, ray, result);
}

bool KxDisplayIsoVolume::GetScalarRange(const KxResultID& result, KxFloatRangeID* range) const
{
  // A refused key leaves the range untouched; once accepted, the range is reset, so false can also
  // mean that no part contributed.
  if (!range || !(result == m_isoVolume.GetMapScalarResultID())) return false;
  range->Reset();
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxPart* part = m_apParts.GetAt(i);
    KxFloatRangeID one;
    if (part && part->GetScalarValueRange(result, one, false, false)) range->Merge(one);
  }
  return range->IsValid();
}

bool KxDisplayIsoVolume::GetVectorRange(const KxResultID& result, KxFloatRangeID* range) const
{
  if (!range || !(result == m_isoVolume.GetMapVectorResultID())) return false;
  range->Reset();
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    const KxPart* part = m_apParts.GetAt(i);
    KxFloatRangeID one;
    if (part && part->GetVectorResultRange(one, result)) range->Merge(one);
  }
  return range->IsValid();
}

bool KxDisplayIsoVolume::SyncWithIsoVolumes(KxDisplayItemArray<KxDisplayIsoVolume>& displayed,
                                            const KxIsoVolumeManager& definitions)
{
  // With items 5, 7 and definitions 7, 5, a slot opens at 0, item 7 moves in, item 5 already sits
  // at 1, and the emptied last slot is cut. A new item has definition ID -1 until SetIsoVolume
  // runs.
  return KxSyncDisplayItems(
      displayed, definitions.GetNumIsoVolumes(), [&](int i) { return definitions.GetID(i); },
      [] { return KxFramesNew<KxDisplayIsoVolume>("KxDisplayIsoVolume::SyncWithIsoVolumes()"); });
}

int KxDisplayIsoVolume::FindIndexByID(const KxDisplayItemArray<KxDisplayIsoVolume>& displayed,
                                      int id, int start)
{
  if (start < 0) start = 0;
  for (int i = start; i < displayed.GetSize(); i++)
    if (displayed.GetAt(i) && displayed.GetAt(i)->GetID() == id) return i;
  return -1;
}

bool KxDisplayIsoVolume::ExportSTL(const KxString& fileName, KxSTLFacetRule rule) const
{
  std::vector<const KxPart*> parts;
  for (int i = 0; i < GetNumParts(); i++) parts.push_back(GetPart(i));
  return KxWritePartsSTL(fileName, parts, rule);
}
