#include "KxIsoVolumeManager.h"

#include "KxFrameSetTestHooks.h"

KxIsoVolume::~KxIsoVolume() = default;

void KxIsoVolume::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  if (isoResultID.first >= 0) ids.AddUnique(isoResultID);
}

KxIsoVolumeManager::KxIsoVolumeManager()
{
  SetClassName("KxIsoVolumeManager");
}

KxIsoVolumeManager::~KxIsoVolumeManager() = default;

KxSceneItemDefinition* KxIsoVolumeManager::CreateDefinition() const
{
  return KxFramesNew<KxIsoVolume>("KxIsoVolumeManager::Add()");
}
