/*
 * Implements the setters that keep a definition's change counter in step with its contents, and
 * the lookup of a definition by ID. Setters pass through ChangeField, except the filter's, which
 * covers two fields at once.
 */
#include "KxSceneItemDefinition.h"

KxSceneItemDefinition::~KxSceneItemDefinition() = default;

bool KxSceneItemDefinition::SetID(int id)
{
  return ChangeField(m_iID, id);
}

bool KxSceneItemDefinition::SetName(const KxString& name)
{
  return ChangeField(m_name, name);
}

// Both bytes are compared and stored together, so changing mask and value in one call raises the
// counter by one, not two.
bool KxSceneItemDefinition::SetSetFilter(unsigned char mask, unsigned char value)
{
  if (mask == m_ucSetFilterMask && value == m_ucSetFilterValue) return false;
  m_ucSetFilterMask = mask;
  m_ucSetFilterValue = value;
  Touch();
  return true;
}

// Either pointer may be null when that half is not wanted.
void KxSceneItemDefinition::GetSetFilter(unsigned char* mask, unsigned char* value) const
{
  if (mask) *mask = m_ucSetFilterMask;
  if (value) *value = m_ucSetFilterValue;
}

bool KxSceneItemDefinition::SetMapScalarResultID(const KxResultID& id)
{
  return ChangeField(m_mapScalarResultID, id);
}

bool KxSceneItemDefinition::SetContourResultID(const KxResultID& id)
{
  return ChangeField(m_contourResultID, id);
}

bool KxSceneItemDefinition::SetMapVectorResultID(const KxResultID& id)
{
  return ChangeField(m_mapVectorResultID, id);
}

bool KxSceneItemDefinition::SetVisiblePartsOnly(bool on)
{
  return ChangeField(m_bVisiblePartsOnly, on);
}

// Adds nothing by default; a kind that needs further results overrides it.
void KxSceneItemDefinition::AddOwnScalarResultIDs(KxIntPairArray&) const {}

void KxSceneItemDefinition::AddOwnVectorResultIDs(KxIntPairArray&) const {}

int KxSceneItemDefinitionArray::FindIndex(int id) const
{
  for (int i = 0; i < GetSize(); i++) {
    const KxSceneItemDefinition* item = KxSceneItemDefinitionArray::GetAt(i);
    // Null entries are skipped, and the lowest matching index wins when IDs repeat.
    if (item && item->GetID() == id) return i;
  }
  return -1;
}
