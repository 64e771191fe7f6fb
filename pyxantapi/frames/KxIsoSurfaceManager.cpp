#include "KxIsoSurfaceManager.h"

#include "KxFrameSetTestHooks.h"

KxIsoSurfaceManager::KxIsoSurfaceManager()
{
  SetClassName("KxIsoSurfaceManager");
}

KxIsoSurfaceManager::~KxIsoSurfaceManager() = default;

KxSceneItemDefinition* KxIsoSurfaceManager::CreateDefinition() const
{
  return KxFramesNew<KxIsoSurface>("KxIsoSurfaceManager::Add()");
}
