#include "KxCutSurfaceManager.h"

#include "KxFrameSetTestHooks.h"

KxCutSurfaceManager::KxCutSurfaceManager()
{
  SetClassName("KxCutSurfaceManager");
}

KxCutSurfaceManager::~KxCutSurfaceManager() = default;

KxSceneItemDefinition* KxCutSurfaceManager::CreateDefinition() const
{
  return KxFramesNew<KxCutSurface>("KxCutSurfaceManager::Add()");
}
