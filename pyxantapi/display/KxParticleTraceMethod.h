// What a particle trace integrates with: the particle record carried from step to step
// and the integration method that moves it through the vector field of one display part.
// The display part drives a method step by step (KxPart::TraceParticle); the methods
// themselves belong to the scene features above.
#ifndef KXPARTICLETRACEMETHOD_H
#define KXPARTICLETRACEMETHOD_H

#include "KxIntPair.h"  // the velocity result
#include "KxMath.h"     // the undefined marker
#include "KxVector.h"   // held by value

class KxPart;
class KxVectorArray;

// Stop codes: 0 while the particle moves on, 3 when a step did not move it; methods set
// others (such as leaving the part).
const int KX_PARTICLE_MOVING = 0;
const int KX_PARTICLE_NOT_MOVED = 3;

// Copied whole between steps.
class KxParticle {
 public:
  KxVector position;
  float time = 0.0f;
  int stopCode = KX_PARTICLE_MOVING;
  int element = -1;
  float scalar = KX_FLOAT_UNDEFINED;
  KxVector vector;
  KxVector secondVector;
  KxResultID velocityResultID;  // the vector result that drives the particle
};

// One run of a method through one part; the part gives it a fresh one per run.
class KxParticleTraceState {
 public:
  KxPart* part = nullptr;
  // The node vectors of the velocity result, in the part's own coordinates; not owned.
  const KxVectorArray* nodeVectors = nullptr;
  // For the method's own bookkeeping.
  int element = -1;
  float weights[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class KxParticleTraceMethod {
 public:
  virtual ~KxParticleTraceMethod();
  // Prepares the state for a run from the start particle; false when it cannot start.
  virtual bool Start(KxPart& part, const KxParticle& start, KxParticleTraceState& state) = 0;
  // Moves from previous to next (next starts as a copy of previous); false on failure.
  virtual bool Step(KxParticleTraceState& state, bool flag, const KxParticle& previous,
                    KxParticle& next) = 0;
  // The values at the state's current point; undefined when the method has none.
  virtual float GetScalarValue(const KxParticleTraceState& state) const;
  virtual KxVector GetVector(const KxParticleTraceState& state) const;
  virtual KxVector GetSecondVector(const KxParticleTraceState& state) const;
};

#endif
