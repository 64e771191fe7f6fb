/*
 * Records which definition state an item was computed from, and gives part-holding items a shared
 * pick loop that merges the hits of their parts.
 */
#include "KxDisplayItem.h"

#include "KxPart.h"
#include "KxSceneItemManager.h"
#include "KxSelection.h"

KxDisplayItem::~KxDisplayItem() = default;

void KxDisplayItem::TakeDefinition(const KxSceneItemDefinition& definition)
{
  m_iDefinitionID = definition.GetID();
  m_iDefinitionChangeCounter = definition.GetChangeCounter();
}

bool KxDisplayItem::Pick(const KxRaySpecification&, KxPickResult*)
{
  return false;
}

bool KxPickItemParts(const KxPartPtrArray& parts, const KxRaySpecification& ray,
                     KxPickResult* result)
{
  if (!result) return false;
  bool hit = false;
  for (int i = 0; i < parts.GetSize(); i++) {
    KxPart* part = parts.GetAt(i);
    if (!part) continue;
    // One result per part, because SetPartForAll tags every item in it and would otherwise relabel
    // hits merged from earlier parts.
    KxPickResult fresh;
    if (!part->Pick(ray, &fresh) || fresh.GetNumItems() == 0) continue;
    fresh.SetPartForAll(KxIntPair(part->GetIndex(), part->GetFEMPartID()));
    result->MergeIfCloser(fresh);
    hit = true;
  }
  return hit;
}
