#include "KxSceneItemDefinition.h"

KxSceneItemDefinition::~KxSceneItemDefinition() = default;

void KxSceneItemDefinition::SetID(int id)
{
  if (id == m_iID) return;
  m_iID = id;
  Touch();
}

bool KxSceneItemDefinition::SetSetFilter(unsigned char mask, unsigned char value)
{
  if (mask == m_ucSetFilterMask && value == m_ucSetFilterValue) return false;
  m_ucSetFilterMask = mask;
  m_ucSetFilterValue = value;
  Touch();
  return true;
}

namespace {

bool kxsim_SetResult(KxResultID& field, const KxResultID& id, KxSceneItemDefinition& item)
{
  if (field == id) return false;
  field = id;
  item.Touch();
  return true;
}

}  // namespace

bool KxSceneItemDefinition::SetMapScalarResultID(const KxResultID& id)
{
  return kxsim_SetResult(m_mapScalarResultID, id, *this);
}

bool KxSceneItemDefinition::SetContourResultID(const KxResultID& id)
{
  return kxsim_SetResult(m_contourResultID, id, *this);
}

bool KxSceneItemDefinition::SetMapVectorResultID(const KxResultID& id)
{
  return kxsim_SetResult(m_mapVectorResultID, id, *this);
}

bool KxSceneItemDefinition::SetVisiblePartsOnly(bool on)
{
  if (on == m_bVisiblePartsOnly) return false;
  m_bVisiblePartsOnly = on;
  Touch();
  return true;
}

void KxSceneItemDefinition::AddOwnScalarResultIDs(KxIntPairArray&) const {}

void KxSceneItemDefinition::AddOwnVectorResultIDs(KxIntPairArray&) const {}
