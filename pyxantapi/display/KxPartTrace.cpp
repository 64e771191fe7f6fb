// Stepping a particle through one display part: the integration method moves it in the
// part's own coordinates, the part hands the caller world positions and the values met.
#include "KxDisplayNodes.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxParticleTraceMethod.h"
#include "KxVectorSettings.h"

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

// The values of a point: the method interpolates them at the start point, later points
// carry them from the step that made them.
bool kxpt_Record(KxptStage& stage, const KxParticleState& particle, float scalar,
                 const KxVector& vector, const KxVector& secondVector, bool times, bool scalars,
                 bool vectors, bool secondVectors)
{
  bool ok = stage.positions.Add(particle.m_vPosition);
  if (times) ok = stage.times.Add(particle.m_fTime) && ok;
  if (scalars) ok = stage.scalars.Add(scalar) && ok;
  if (vectors) ok = stage.vectors.Add(vector) && ok;
  if (secondVectors) ok = stage.secondVectors.Add(secondVector) && ok;
  return ok;
}

}  // namespace

int KxPart::TraceParticle(KxParticleTraceMethod& method, int maxPoints, float endTime,
                          bool stepFlag, const KxParticleState& start, KxParticleState* end,
                          KxVectorArray& positions, KxFloatArray* times, KxFloatArray* scalars,
                          KxVectorArray* vectors, KxVectorArray* secondVectors, int* stopElement)
{
  KxParticleTraceContext context;
  if (!method.InitContext(this, &start, &context)) return -1;

  KxParticleState current = start;
  KxMatrix4 total, inverse;
  const bool transformed = GetTotalTransformation(total) && total.Invert(inverse);
  // The method works where the part's nodes are.
  KxVectorArray localVectors;
  if (transformed) {
    current.m_vPosition.Transform(inverse);
    const KxPartOwnerLink* link = KxGetPartOwnerLink();
    const KxVectorSettings* settings =
        link ? link->GetVectorSettings(GetFrameSet(), start.m_velocityResultID) : nullptr;
    if (settings && !settings->GetLocalCoords() && context.velocities) {
      const int n = m_pDisplayNodes ? m_pDisplayNodes->GetNumNodes() : 0;
      const int count = context.velocities->GetCount() < n ? context.velocities->GetCount() : n;
      if (count > 0) {
        if (!localVectors.Set(context.velocities->GetData(), count, 0)) return -1;
        for (int i = 0; i < count; i++) localVectors[i].TransformVector(inverse);
        context.velocities = &localVectors;
      }
    }
  }

  const bool endDefined = !(endTime > KX_FLOAT_UNDEFINED_LIMIT);
  KxptStage stage;
  const int capacity = maxPoints > 0 ? maxPoints : 1;
  if (!stage.positions.Alloc(capacity, -1, false)) return -1;
  if (!kxpt_Record(stage, current, method.InterpolateScalar(&context, &current),
                   method.InterpolateVector(&context, &current),
                   method.GetOrientation(&context, &current), times, scalars, vectors,
                   secondVectors))
    return -1;
  int points = 1;
  bool stoppedByMethod = false;
  while (points < maxPoints) {
    const KxParticleState previous = current;
    if (!method.Advance(&context, stepFlag, &previous, &current)) return -1;
    if (endDefined && current.m_fTime > endTime) break;
    if (current.m_vPosition == previous.m_vPosition) {
      current.m_iStatus = KX_PARTICLE_STATUS_STOPPED;
      break;
    }
    if (!kxpt_Record(stage, current, current.m_fScalarValue, current.m_vVectorValue,
                     current.m_vOrientation, times, scalars, vectors, secondVectors))
      return -1;
    points++;
    if (current.m_iStatus != KX_PARTICLE_STATUS_MOVING) {
      stoppedByMethod = true;
      break;
    }
  }

  if (transformed) {
    for (int i = 0; i < stage.positions.GetCount(); i++) stage.positions[i].Transform(total);
    current.m_vPosition.Transform(total);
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
  if (stopElement && stoppedByMethod) *stopElement = current.m_iElementIndex;
  if (end) *end = current;
  return points;
}
