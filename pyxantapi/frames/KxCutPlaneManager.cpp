#include "KxCutPlaneManager.h"

#include "KxFrameSetTestHooks.h"

KxCutPlaneManager::KxCutPlaneManager()
{
  SetClassName("KxCutPlaneManager");
}

KxCutPlaneManager::~KxCutPlaneManager() = default;

KxSceneItemDefinition* KxCutPlaneManager::CreateDefinition() const
{
  return KxFramesNew<KxCutPlane>("KxCutPlaneManager::Add()");
}
