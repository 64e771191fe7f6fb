#include "KxCutPlaneManager.h"

#include "KxFrameSetTestHooks.h"

KxCutPlane::~KxCutPlane() = default;

KxCutPlaneManager::KxCutPlaneManager()
{
  SetClassName("KxCutPlaneManager");
}

KxCutPlaneManager::~KxCutPlaneManager() = default;

KxSceneItemDefinition* KxCutPlaneManager::CreateDefinition() const
{
  return KxFramesNew<KxCutPlane>("KxCutPlaneManager::Add()");
}
