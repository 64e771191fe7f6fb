#include "KxIsoSurface.h"

KxIsoSurface::~KxIsoSurface() = default;

void KxIsoSurface::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  if (isoResultID.first >= 0) ids.AddUnique(isoResultID);
}
