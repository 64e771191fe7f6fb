/*
 * Adds the iso result to the ID list unless its first number is negative.
 */
#include "KxIsoVolume.h"

KxIsoVolume::~KxIsoVolume() = default;

void KxIsoVolume::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  if (isoResultID.first >= 0) ids.AddUnique(isoResultID);
}
