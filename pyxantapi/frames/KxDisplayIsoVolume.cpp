#include "KxDisplayIsoVolume.h"

#include "KxFrameSetTestHooks.h"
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
  if (!result) return false;
  bool hit = false;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxPart* part = m_apParts.GetAt(i);
    if (!part) continue;
    KxPickResult fresh;
    if (!part->Pick(ray, &fresh) || fresh.GetNumItems() == 0) continue;
    fresh.SetPartForAll(KxIntPair(part->GetIndex(), part->GetFEMPartID()));
    result->MergeIfCloser(fresh);
    hit = true;
  }
  return hit;
}

bool KxDisplayIsoVolume::GetScalarRange(const KxResultID& result, KxFloatRangeID* range) const
{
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
  const int n = definitions.GetNumIsoVolumes();
  if (displayed.GetSize() < n && !displayed.SetSize(n)) return false;
  for (int i = 0; i < n; i++) {
    const int id = definitions.GetID(i);
    KxDisplayIsoVolume* at = displayed.GetAt(i);
    if (at && at->GetID() == id) continue;
    if (at) {
      // Another iso-volume sits here: make room, keeping it for a later definition.
      const int count = displayed.GetSize();
      if (!displayed.SetSize(count + 1)) return false;
      for (int k = count; k > i; k--) displayed.SetAt(k, displayed.GetAt(k - 1), false);
      displayed.SetAt(i, nullptr, false);
    }
    const int found = FindIndexByID(displayed, id, i + 1);
    if (found >= 0) {
      displayed.SetAt(i, displayed.GetAt(found), false);
      displayed.SetAt(found, nullptr, false);
    } else {
      displayed.SetAt(
          i, KxFramesNew<KxDisplayIsoVolume>("KxDisplayIsoVolume::SyncWithIsoVolumes()"), false);
    }
  }
  // Surplus entries are deleted with the shrink.
  displayed.SetSize(n);
  return true;
}

int KxDisplayIsoVolume::FindIndexByID(const KxDisplayItemArray<KxDisplayIsoVolume>& displayed,
                                      int id, int start)
{
  if (start < 0) start = 0;
  for (int i = start; i < displayed.GetSize(); i++)
    if (displayed.GetAt(i) && displayed.GetAt(i)->GetID() == id) return i;
  return -1;
}
