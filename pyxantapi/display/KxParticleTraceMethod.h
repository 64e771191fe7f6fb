// What a particle trace integrates with: the per-part context a run works in and the
// integration methods that move a particle (KxParticleState) through the element mesh of
// one display part along a vector result. The display part drives a method step by step
// (KxPart::TraceParticle); locating the seed and changing parts is the frame's job.
// Methods are shared by reference counting: a trace definition holds one reference. The
// count is plain, so parallel trace bodies take and release none; every definition owns
// its own method object.
#ifndef KXPARTICLETRACEMETHOD_H
#define KXPARTICLETRACEMETHOD_H

#include "KxIntPair.h"        // result keys held by value
#include "KxObject.h"         // base class
#include "KxParticleState.h"  // the particle record the methods advance
#include "KxVector.h"         // held by value

class KxDataFEMElements;
class KxDisplayNodes;
class KxFloatArray;
class KxIntPairArray;
class KxNodes;
class KxPart;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxVectorArray;

// The method IDs (the trace definition's method property).
enum KxParticleMethodID {
  KX_PARTICLE_METHOD_BASIC = 0,
  KX_PARTICLE_METHOD_ELEMENT_STEP = 1,
  KX_PARTICLE_METHOD_MASS = 2
};

// What one run through one part reads; nothing owned. Filled by InitContext.
class KxParticleTraceContext {
 public:
  // Every pointer back to null.
  void Clear() { *this = KxParticleTraceContext(); }
  // Part, elements, display nodes, coordinates and velocity values all set.
  bool IsComplete() const
  {
    return part && elements && displayNodes && nodes && coordinates && velocities;
  }

  KxPart* part = nullptr;
  KxDataFEMElements* elements = nullptr;
  // The part's current display nodes (deformed when it shows displacements).
  const KxDisplayNodes* displayNodes = nullptr;
  const KxNodes* nodes = nullptr;
  const KxVectorArray* coordinates = nullptr;
  // Per node: the followed vector field, the mapped scalar and vector (may be null).
  const KxVectorArray* velocities = nullptr;
  const KxFloatArray* scalars = nullptr;
  const KxVectorArray* vectors = nullptr;
  // Per node, for particles with mass: the fluid's density and molecular viscosity.
  const KxFloatArray* densities = nullptr;
  const KxFloatArray* viscosities = nullptr;
};

// The base: only the method ID; Advance, the interpolations and Clone are the methods'.
class KxParticleTraceMethod : public KxRefCountClass {
 public:
  int GetMethodID() const { return m_iMethodID; }

  // The scalar / vector result keys the method needs loaded besides the trace's own;
  // the array is emptied first. The count.
  virtual int GetUsedScalarResultIDs(KxIntPairArray* ids) const;
  virtual int GetUsedVectorResultIDs(KxIntPairArray* ids) const;
  // Clears the context and fills it for the part and the state's result keys; false when
  // the part has no display nodes, FEM elements, coordinates, frame, or no values of the
  // followed vector result. Missing mapped results leave their fields null.
  virtual bool InitContext(KxPart* part, const KxParticleState* state,
                           KxParticleTraceContext* context) const;
  // Writes the next trace point into next. False only for a hard failure (context
  // incomplete, element node list unavailable or outside 1-20 nodes); every normal end
  // is a status of next.
  virtual bool Advance(KxParticleTraceContext* context, bool backward,
                       const KxParticleState* current, KxParticleState* next) const = 0;
  // The mapped values at the state's position; undefined when they cannot be formed.
  virtual float InterpolateScalar(const KxParticleTraceContext* context,
                                  const KxParticleState* state) const = 0;
  virtual KxVector InterpolateVector(const KxParticleTraceContext* context,
                                     const KxParticleState* state) const = 0;
  virtual KxVector GetOrientation(const KxParticleTraceContext* context,
                                  const KxParticleState* state) const = 0;
  // A new method of the same class with these settings; null when memory ran out.
  virtual KxParticleTraceMethod* Clone() const = 0;
  // Takes the other's settings (not its ID); the other must be of this class or derived.
  virtual void CopySettings(const KxParticleTraceMethod* other);
  // Same ID and equal settings (exact).
  virtual bool IsEqual(const KxParticleTraceMethod* other) const;
  // Takes the known ids of the group; true.
  virtual bool SetProperties(const KxPropertyGroup* group);
  // Class 124 with the path (frame set, trace, method ID), then the method's properties,
  // each replacing a value with the same id. True.
  virtual bool GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const;
  // Called before a transient trace is computed for the first frame.
  virtual void StartTransient();

 protected:
  explicit KxParticleTraceMethod(int methodID);
  ~KxParticleTraceMethod() override;

 private:
  int m_iMethodID;
};

// One trace point per element crossed: from where the particle is to where the ray
// along the velocity leaves the element.
class KxBasicParticle : public KxParticleTraceMethod {
 public:
  KxBasicParticle();

  // 1: inverse squared distance weights; any other value: inverse fourth power.
  int GetInterpolationNorm() const { return m_iInterpolationNorm; }
  void SetInterpolationNorm(int norm) { m_iInterpolationNorm = norm; }
  // On a face, interpolate from the face's nodes only.
  bool GetSurfaceVerticesOnly() const { return m_bSurfaceVerticesOnly; }
  void SetSurfaceVerticesOnly(bool on) { m_bSurfaceVerticesOnly = on; }

  bool Advance(KxParticleTraceContext* context, bool backward, const KxParticleState* current,
               KxParticleState* next) const override;
  float InterpolateScalar(const KxParticleTraceContext* context,
                          const KxParticleState* state) const override;
  KxVector InterpolateVector(const KxParticleTraceContext* context,
                             const KxParticleState* state) const override;
  // Always undefined: no method supplies an orientation.
  KxVector GetOrientation(const KxParticleTraceContext* context,
                          const KxParticleState* state) const override;
  KxParticleTraceMethod* Clone() const override;
  void CopySettings(const KxParticleTraceMethod* other) override;
  bool IsEqual(const KxParticleTraceMethod* other) const override;
  bool SetProperties(const KxPropertyGroup* group) override;
  bool GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const override;
  // Moves next from current's position along the unit direction: to the element's exit
  // point. Next's status stays 4 when there is no way on.
  virtual void Step(KxParticleTraceContext* context, const KxVector* direction,
                    const KxParticleState* current, KxParticleState* next) const;

  // Positions (into the element's node list) of the nodes that values at the state are
  // interpolated from; the count, or -1 when the element's node list is unavailable.
  // out holds 20 entries.
  int GetInterpolationNodes(const KxParticleTraceContext& context, const KxParticleState& state,
                            int* out) const;

 protected:
  explicit KxBasicParticle(int methodID);
  ~KxBasicParticle() override;

 private:
  int m_iInterpolationNorm = 1;
  bool m_bSurfaceVerticesOnly = true;
};

// Several points per element: steps of the element's size divided by the steps per
// element, or to the exit point when a step would leave the element.
class KxElementStepParticle : public KxBasicParticle {
 public:
  KxElementStepParticle();

  int GetStepsPerElement() const { return m_iStepsPerElement; }
  void SetStepsPerElement(int steps) { m_iStepsPerElement = steps; }

  KxParticleTraceMethod* Clone() const override;
  void CopySettings(const KxParticleTraceMethod* other) override;
  bool IsEqual(const KxParticleTraceMethod* other) const override;
  bool SetProperties(const KxPropertyGroup* group) override;
  bool GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const override;
  void Step(KxParticleTraceContext* context, const KxVector* direction,
            const KxParticleState* current, KxParticleState* next) const override;

 protected:
  ~KxElementStepParticle() override;

 private:
  int m_iStepsPerElement = 20;
};

// A small rigid sphere carried by a fluid: its own velocity changes under drag, gravity
// and buoyancy; explicit time steps, shortened at element boundaries. The fluid velocity
// is the trace's vector result, density and viscosity are scalar results.
class KxMassParticle : public KxBasicParticle {
 public:
  KxMassParticle();

  // Stores both and recomputes area, volume and mass; the mass.
  float SetDensityAndRadius(float density, float radius);
  float GetTimeStep() const { return m_fTimeStep; }
  void SetTimeStep(float dt) { m_fTimeStep = dt; }
  float GetDensity() const { return m_fDensity; }
  float GetRadius() const { return m_fRadius; }
  float GetVolume() const { return m_fVolume; }
  float GetArea() const { return m_fArea; }
  float GetMass() const { return m_fMass; }
  const KxIntCoord2D& GetFluidDensityResultID() const { return m_fluidDensityResultID; }
  void SetFluidDensityResultID(const KxIntCoord2D& id) { m_fluidDensityResultID = id; }
  const KxIntCoord2D& GetFluidViscosityResultID() const { return m_fluidViscosityResultID; }
  void SetFluidViscosityResultID(const KxIntCoord2D& id) { m_fluidViscosityResultID = id; }
  const KxVector& GetGravity() const { return m_vGravity; }
  void SetGravity(const KxVector& g) { m_vGravity = g; }

  int GetUsedScalarResultIDs(KxIntPairArray* ids) const override;
  bool InitContext(KxPart* part, const KxParticleState* state,
                   KxParticleTraceContext* context) const override;
  bool Advance(KxParticleTraceContext* context, bool backward, const KxParticleState* current,
               KxParticleState* next) const override;
  KxParticleTraceMethod* Clone() const override;
  void CopySettings(const KxParticleTraceMethod* other) override;
  bool IsEqual(const KxParticleTraceMethod* other) const override;
  bool SetProperties(const KxPropertyGroup* group) override;
  bool GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const override;

  // Time step, radius, volume, area and mass defined and positive, both fluid keys set,
  // gravity defined.
  virtual bool IsValid() const;
  // The drag on the particle (velocity from the state) in the fluid; zero when the
  // particle moves with the fluid.
  virtual KxVector ComputeDragForce(const KxParticleState* state, const KxVector& fluidVelocity,
                                    float fluidDensity, float fluidViscosity) const;
  virtual float GetDragCoefficient(float reynolds) const;
  // Gravity with buoyancy.
  virtual KxVector ComputeGravityForce(float fluidDensity) const;

 protected:
  ~KxMassParticle() override;

 private:
  float m_fTimeStep = 0.01f;
  float m_fDensity = 1.0f;
  float m_fRadius = 0.1f;
  float m_fVolume = 0.0f;
  float m_fArea = 0.0f;
  float m_fMass = 0.0f;
  KxIntCoord2D m_fluidDensityResultID;
  KxIntCoord2D m_fluidViscosityResultID;
  KxVector m_vGravity;
};

#endif
