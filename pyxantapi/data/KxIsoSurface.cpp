/*
 * Stores the iso value and iso scalar result through the change tracking of ChangeField, and lists
 * that result unless its first ID is negative.
 */
#include "KxIsoSurface.h"

KxIsoSurface::KxIsoSurface() = default;

KxIsoSurface::~KxIsoSurface() = default;

bool KxIsoSurface::SetIsoValue(float value)
{
  return ChangeField(m_fIsoValue, value);
}

bool KxIsoSurface::SetIsoScalarResultID(const KxResultID& id)
{
  return ChangeField(m_isoScalarResultID, id);
}

void KxIsoSurface::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  if (m_isoScalarResultID.first >= 0) ids.AddUnique(m_isoScalarResultID);
}
