// Stepping a particle through one display part: the integration method moves it in the
// part's own coordinates, the part hands the caller world positions and the values met.
#include "KxDisplayNodes.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxParticleTraceMethod.h"
#include "KxVectorSettings.h"

KxParticleTraceMethod::~KxParticleTraceMethod() = default;

float KxParticleTraceMethod::GetScalarValue(const KxParticleTraceState&) const
{
  return KX_FLOAT_UNDEFINED;
}

KxVector KxParticleTraceMethod::GetVector(const KxParticleTraceState&) const
{
  return KxVector(KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED);
}

KxVector KxParticleTraceMethod::GetSecondVector(const KxParticleTraceState& state) const
{
  return GetVector(state);
}

namespace {

// Everything one run produces, kept apart until the run succeeded: the caller's arrays
// run in parallel, so a failed step must leave every one of them as it was.
struct KxptStage {
  KxVectorArray positions;
  KxFloatArray times;
  KxFloatArray scalars;
  KxVectorArray vectors;
  KxVectorArray secondVectors;
};

bool kxpt_Record(KxptStage& stage, const KxParticleTraceMethod& method,
                 const KxParticleTraceState& state, const KxParticle& particle, bool times,
                 bool scalars, bool vectors, bool secondVectors)
{
  bool ok = stage.positions.Add(particle.position);
  if (times) ok = stage.times.Add(particle.time) && ok;
  if (scalars) ok = stage.scalars.Add(method.GetScalarValue(state)) && ok;
  if (vectors) ok = stage.vectors.Add(method.GetVector(state)) && ok;
  if (secondVectors) ok = stage.secondVectors.Add(method.GetSecondVector(state)) && ok;
  return ok;
}

}  // namespace

int KxPart::TraceParticle(KxParticleTraceMethod& method, int maxPoints, float endTime,
                          bool stepFlag, const KxParticle& start, KxParticle* end,
                          KxVectorArray& positions, KxFloatArray* times, KxFloatArray* scalars,
                          KxVectorArray* vectors, KxVectorArray* secondVectors, int* stopElement)
{
  KxParticleTraceState state;
  state.part = this;
  if (!method.Start(*this, start, state)) return -1;

  KxParticle current = start;
  KxMatrix4 total, inverse;
  const bool transformed = GetTotalTransformation(total) && total.Invert(inverse);
  // The method works where the part's nodes are.
  KxVectorArray localVectors;
  if (transformed) {
    current.position.Transform(inverse);
    const KxPartOwnerLink* link = KxGetPartOwnerLink();
    const KxVectorSettings* settings =
        link ? link->GetVectorSettings(GetFrameSet(), start.velocityResultID) : nullptr;
    if (settings && !settings->GetLocalCoords() && state.nodeVectors) {
      const int n = m_pDisplayNodes ? m_pDisplayNodes->GetNumNodes() : 0;
      const int count = state.nodeVectors->GetCount() < n ? state.nodeVectors->GetCount() : n;
      if (count > 0) {
        if (!localVectors.Set(state.nodeVectors->GetData(), count, 0)) return -1;
        for (int i = 0; i < count; i++) localVectors[i].TransformVector(inverse);
        state.nodeVectors = &localVectors;
      }
    }
  }

  const bool endDefined = !(endTime > KX_FLOAT_UNDEFINED_LIMIT);
  KxptStage stage;
  const int capacity = maxPoints > 0 ? maxPoints : 1;
  if (!stage.positions.Alloc(capacity, -1, false)) return -1;
  if (!kxpt_Record(stage, method, state, current, times, scalars, vectors, secondVectors))
    return -1;
  int points = 1;
  bool stoppedByMethod = false;
  while (points < maxPoints) {
    const KxParticle previous = current;
    if (!method.Step(state, stepFlag, previous, current)) return -1;
    if (endDefined && current.time > endTime) break;
    if (current.position == previous.position) {
      current.stopCode = KX_PARTICLE_NOT_MOVED;
      break;
    }
    if (!kxpt_Record(stage, method, state, current, times, scalars, vectors, secondVectors))
      return -1;
    points++;
    if (current.stopCode != KX_PARTICLE_MOVING) {
      stoppedByMethod = true;
      break;
    }
  }

  if (transformed) {
    for (int i = 0; i < stage.positions.GetCount(); i++) stage.positions[i].Transform(total);
    current.position.Transform(total);
  }
  // All outputs grow together or not at all: room for every one first, then the copies,
  // which cannot fail any more.
  const auto room = [](KxArray* array, int extra) {
    return !array || array->GetCount() + extra <= array->GetCapacity() ||
           array->Resize(array->GetCount() + extra, array->GetGrowBySetting(), false);
  };
  if (!room(&positions, stage.positions.GetCount()) || !room(times, stage.times.GetCount()) ||
      !room(scalars, stage.scalars.GetCount()) || !room(vectors, stage.vectors.GetCount()) ||
      !room(secondVectors, stage.secondVectors.GetCount()))
    return -1;
  positions.AddGrow(stage.positions);
  if (times) times->AddGrow(stage.times);
  if (scalars) scalars->AddGrow(stage.scalars);
  if (vectors) vectors->AddGrow(stage.vectors);
  if (secondVectors) secondVectors->AddGrow(stage.secondVectors);
  if (stopElement && stoppedByMethod) *stopElement = current.element;
  if (end) *end = current;
  return points;
}
