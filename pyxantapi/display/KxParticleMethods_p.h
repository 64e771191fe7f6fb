// The steps the integration methods share, for their own source files only.
#ifndef KXPARTICLEMETHODS_P_H
#define KXPARTICLEMETHODS_P_H

#include <new>  // std::nothrow

#include "KxIntPair.h"              // result keys
#include "KxObject.h"               // KxAllocationFailsNow
#include "KxParticleTraceMethod.h"  // the context and the methods

class KxDataState;
class KxPropertyValue;

namespace kxparticle {

KxVector UndefinedVector();
// Inverse-distance values at `at` from the listed nodes; false (outputs untouched) when a
// node lies past the coordinates or the given value arrays.
bool Interpolate(const KxParticleTraceContext& context, const int* nodes, int count, int norm,
                 const KxVector& at, const KxFloatArray* scalars, const KxVectorArray* vectors,
                 float* scalarOut, KxVector* vectorOut);
// The element a step starts in and the face it entered through (-1 inside); false when
// a particle on a face has no element to continue in.
bool StartStep(const KxParticleTraceContext& context, const KxParticleState& current,
               const KxVector& direction, int* element, int* entryFace);
// The face where the ray from origin along direction leaves the element (skipping one
// face) and the point; -1 when there is none.
int ExitFace(const KxParticleTraceContext& context, int element, const KxVector& origin,
             const KxVector& direction, int skip, KxVector* exitPoint);
// Into the element across the state's face; status 1 at the boundary.
void CrossFace(const KxDataFEMElements& elements, KxParticleState* state);
// The mapped scalar and vector at the state's position, stored where its keys and the
// values exist; false when the interpolation nodes cannot be formed.
bool MapValues(const KxBasicParticle& method, const KxParticleTraceContext& context,
               KxParticleState* state);
KxDataState* PartDataState(const KxPart& part);
// Per-node values of the part's result; null when missing.
const KxFloatArray* ScalarValues(KxDataState* state, const KxPart& part, const KxResultID& key);
// Calls apply for every value of the group.
void WalkProperties(const KxPropertyGroup* group, void (*apply)(void*, const KxPropertyValue&),
                    void* target);

// A fresh method of the class with the settings of source; null when memory ran out.
template <class T>
KxParticleTraceMethod* CloneOf(const T& source)
{
  T* copy = KxAllocationFailsNow() ? nullptr : new (std::nothrow) T;
  if (copy) copy->CopySettings(&source);
  return copy;
}

}  // namespace kxparticle

#endif
