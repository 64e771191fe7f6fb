#include "KxParticleTraceManager.h"

#include "KxFrameSetTestHooks.h"

KxParticleTraceSettings::~KxParticleTraceSettings() = default;

void KxParticleTraceSettings::AddOwnVectorResultIDs(KxIntPairArray& ids) const
{
  if (traceVectorResultID.first >= 0) ids.AddUnique(traceVectorResultID);
}

KxParticleTraceManager::KxParticleTraceManager()
{
  SetClassName("KxParticleTraceManager");
}

KxParticleTraceManager::~KxParticleTraceManager() = default;

KxSceneItemDefinition* KxParticleTraceManager::CreateDefinition() const
{
  return KxFramesNew<KxParticleTraceSettings>("KxParticleTraceManager::Add()");
}
