#include "KxCutSurfaceManager.h"

#include "KxFrameSetTestHooks.h"

KxCutSurface::~KxCutSurface() = default;

KxCutSurfaceManager::KxCutSurfaceManager()
{
  SetClassName("KxCutSurfaceManager");
}

KxCutSurfaceManager::~KxCutSurfaceManager() = default;

KxSceneItemDefinition* KxCutSurfaceManager::CreateDefinition() const
{
  return KxFramesNew<KxCutSurface>("KxCutSurfaceManager::Add()");
}
