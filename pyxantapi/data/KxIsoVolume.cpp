#include "KxIsoVolume.h"

KxIsoVolume::~KxIsoVolume() = default;

void KxIsoVolume::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  if (isoResultID.first >= 0) ids.AddUnique(isoResultID);
}

void KxIsoVolume::GetSetFilter(unsigned char* mask, unsigned char* value) const
{
  if (mask) *mask = GetSetFilterMask();
  if (value) *value = GetSetFilterValue();
}
