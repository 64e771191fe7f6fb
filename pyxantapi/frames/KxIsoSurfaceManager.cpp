#include "KxIsoSurfaceManager.h"

#include "KxFrameSetTestHooks.h"

KxIsoSurface::~KxIsoSurface() = default;

void KxIsoSurface::AddOwnScalarResultIDs(KxIntPairArray& ids) const
{
  if (isoResultID.first >= 0) ids.AddUnique(isoResultID);
}

KxIsoSurfaceManager::KxIsoSurfaceManager()
{
  SetClassName("KxIsoSurfaceManager");
}

KxIsoSurfaceManager::~KxIsoSurfaceManager() = default;

KxSceneItemDefinition* KxIsoSurfaceManager::CreateDefinition() const
{
  return KxFramesNew<KxIsoSurface>("KxIsoSurfaceManager::Add()");
}
