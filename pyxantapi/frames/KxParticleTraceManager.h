#pragma once
// Particle traces of a frame set: the path of a particle released into a vector result,
// optionally coloured by a scalar result. The trace vector result is the field it follows.
#include "KxSceneItemManager.h"  // base class
#include "KxVector.h"            // positions are held by value

class KxParticleTraceSettings : public KxSceneItemDefinition {
 public:
  ~KxParticleTraceSettings() override;
  KxResultID traceVectorResultID;
  // Where the particle is released, and the velocity it starts with (used by methods
  // whose particles carry inertia).
  KxVector startPosition;
  KxVector startVelocity;
  void AddOwnVectorResultIDs(KxIntPairArray& ids) const override;
};

class KxParticleTraceManager : public KxSceneItemManagerBase {
 public:
  KxParticleTraceManager();
  ~KxParticleTraceManager() override;

  int GetNumParticleTraces() const { return GetNumItems(); }
  // No index check.
  KxParticleTraceSettings* GetParticleTrace(int index) const
  {
    return static_cast<KxParticleTraceSettings*>(GetDefinition(index));
  }
  int GetParticleTraceID(int index) const { return GetItemID(index); }
  int FindParticleTraceIndex(int id) const { return FindIndex(id); }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
};
