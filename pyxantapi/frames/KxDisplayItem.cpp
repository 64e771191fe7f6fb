#include "KxDisplayItem.h"

#include "KxSceneItemManager.h"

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
