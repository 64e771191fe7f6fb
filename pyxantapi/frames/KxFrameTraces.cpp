// Particle traces of one frame: the displayed traces kept in line with the definitions,
// ready-made traces read from the data interface, and traces computed by moving a
// particle through the frame's parts, from part to part, with an optional jump across
// gaps between parts.
#include <cfloat>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayParticleTrace.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxPart.h"
#include "KxPartResults.h"
#include "KxParticleState.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"
#include "KxRange.h"

namespace {

// A default-constructed result ID means that no result is mapped; the tracing then leaves out the
// arrays and colours that depend on one.
bool kxftr_Defined(const KxResultID& id)
{
  return id != KxResultID();
}

// A null list counts as empty, so a search without exclusions can simply pass none.
bool kxftr_Listed(const KxIntArray* list, int value)
{
  if (!list) return false;
  for (int i = 0; i < list->GetCount(); i++)
    if ((*list)[i] == value) return true;
  return false;
}

// What one tracing pass collects before it is copied into the displayed trace: the
// backward pass must be stored in reverse, and a failed pass must not leave half a
// cycle in the trace.
struct KxftrWork {
  KxVectorArray positions;
  // The reference direction of the trace's tube at each point, when the method has one.
  KxVectorArray orientations;
  KxVectorArray vectors;
  KxFloatArray times;
  KxFloatArray scalars;

  // The chain stops at the first array that cannot be allocated, and the caller then gives up the
  // pass before any point is traced.
  bool Reserve(int n)
  {
    return positions.Alloc(n) && orientations.Alloc(n) && vectors.Alloc(n) && times.Alloc(n) &&
           scalars.Alloc(n);
  }
};

}  // namespace

// The largest extent of the frame set's bounding box, by which the trace geometry is sized; 0
// without a frame set or a box.
float KxFrame::GetParticleTraceModelSize() const
{
  KxBoundingBox box;
  if (!m_pFrameSet || !m_pFrameSet->GetBoundingBox(&box, 0, false, true, false)) return 0.0f;
  return box.GetMaxExtent();
}

// Brings the displayed traces in line with the definitions by ID, so that other methods can pair
// the two lists by index. A null manager empties the list and counts as success; a frame without a
// trace array returns false.
bool KxFrame::SyncParticleTraces(const KxParticleTraceManager* traces)
{
  if (!m_pDisplayParticleTraces) return false;
  if (!traces) {
    m_pDisplayParticleTraces->SetSize(0);
    return true;
  }
  return KxSyncDisplayItems(
      *m_pDisplayParticleTraces, traces->GetNumParticleTraces(),
      [traces](int i) { return traces->GetID(i); },
      [] { return KxFramesNew<KxDisplayParticleTrace>("KxFrame::SyncParticleTraces()"); });
}

// Pairs definitions and displayed traces by index, so the lists must have been synchronised
// before. After each successful read, the fringe colours and the geometry are computed here.
bool KxFrame::UpdatePreComputedParticleTraces(const KxParticleTraceManager& traces, bool force,
                                              KxProgress* progress)
{
  const int n = traces.GetNumParticleTraces();
  if (n == 0) return true;
  KxDatabase* database = m_pFrameSet ? m_pFrameSet->GetDatabase() : nullptr;
  KxDataInterface* source = database ? database->GetInterface() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // Other items also take features marked 2; traces only those marked 1.
  if (!source || !meta || meta->m_bPreComputedFeatures != 1) return false;
  const float modelSize = GetParticleTraceModelSize();
  int upToDate = 0, read = 0;
  for (int i = 0; i < n && i < GetNumDisplayParticleTraces(); i++) {
    const KxParticleTraceSettings* definition = traces.GetParticleTrace(i);
    KxDisplayParticleTrace* trace = GetDisplayParticleTrace(i);
    KxParticleTraceAttributes* attributes = traces.GetAttributes(i);
    if (!definition || !trace || !attributes) continue;
    // A trace is left alone when its geometry still suits the attributes and model size and it was
    // made from the same change count of the definition. Either difference alone, or force, causes
    // a new read.
    if (!force && !trace->NeedsTessellation(*attributes, modelSize) &&
        trace->GetSettings().GetChangeCounter() == definition->GetChangeCounter()) {
      upToDate++;
      continue;
    }
    if (!source->GetParticleTrace(this, definition, GetStateID(), trace, progress)) continue;
    KxColorLegend* legend = nullptr;
    if (kxftr_Defined(definition->GetMapScalarResult()))
      legend = m_pFrameSet->GetColorLegend(0, definition->GetMapScalarResult());
    if (legend) trace->ComputeFringeIndices(*legend);
    trace->ComputeTessellatedGeometry(*attributes, modelSize, legend, nullptr);
    // Stored after the read has succeeded, because the test above compares this change counter to
    // decide whether the trace is current.
    trace->SetSettings(*definition, true);
    read++;
  }
  if (upToDate == n) return true;
  if (read == n) {
    m_pFrameSet->InfoMessage("All pre-computed particle trace(s) read from interface.");
    return true;
  }
  m_pFrameSet->InfoMessage("Some pre-computed particle trace(s) read from interface.");
  return false;
}

// Locates the start position once, then runs up to two passes from there with TraceParticle, which
// appends to the emptied trace. Colours and geometry follow when all points are in. A false return
// can leave the trace empty or with the backward half alone.
bool KxFrame::ComputeParticleTrace(const KxParticleTraceSettings& trace,
                                   KxParticleTraceAttributes* attributes,
                                   KxDisplayParticleTrace* out, float modelSize)
{
  if (!out) return false;
  // Shares the definition's method: the caller's copy owns its own method object.
  out->SetSettings(trace, false);
  // A recomputed trace starts empty; the passes below append.
  out->Reset();
  const bool scalars = kxftr_Defined(trace.GetMapScalarResult());
  const bool vectors = kxftr_Defined(trace.GetMapVectorResult());
  // The optional arrays must exist before points are added: TraceParticle stores scalars, vectors,
  // times and orientations just where the trace has an array for them.
  if (!out->Configure(true, scalars, vectors, true, trace.GetMaxNumPoints())) return false;
  const KxParticleTraceManager* manager =
      m_pFrameSet ? m_pFrameSet->GetParticleTraceManager() : nullptr;
  const bool useTree = manager && manager->GetUseSearchTree();
  int part = -1, element = -1, face = -1;
  if (!FindPartAtPoint(trace.GetStartPosition(), &part, &element, &face, nullptr,
                       trace.GetPointOnSurfaceThreshold(), useTree))
    return false;
  // The backward pass comes first because its points are stored in reverse, ending near the start
  // position; the forward points then continue from there, and the trace reads in one direction.
  if (trace.GetBackward() && !TraceParticle(trace, out, part, element, face, true)) return false;
  if (trace.GetForward() && !TraceParticle(trace, out, part, element, face, false)) return false;
  out->Compact();
  KxColorLegend* legend =
      scalars && m_pFrameSet ? m_pFrameSet->GetColorLegend(0, trace.GetMapScalarResult()) : nullptr;
  if (legend) out->ComputeFringeIndices(*legend);
  if (attributes) {
    // A negative size asks for it to be worked out here. A caller with many traces can pass the
    // size and spare the bounding box being built for each.
    if (modelSize < 0.0f) modelSize = GetParticleTraceModelSize();
    out->ComputeTessellatedGeometry(*attributes, modelSize, legend, nullptr);
  }
  return true;
}

// Finds where a particle goes on after leaving its part, in four tries: another part at the
// position, another part further along the last step, then the current part in the same two ways.
// Another part thus wins over re-entering the current one. The state changes on success alone, and
// its position moves just when a probe along the step made the hit.
bool KxFrame::FindNextParticlePart(const KxParticleTraceSettings& trace, KxParticleState& state,
                                   const KxVector& lastStep, int endElement, bool useTree)
{
  const int current = state.m_iPartIndex;
  const bool extrapolate = trace.GetExtrapolate();
  const float tolerance = extrapolate ? 0.0f : trace.GetPointOnSurfaceThreshold();
  // Holds every part but the current one, which limits a search to the current part; the list of
  // one below does the opposite.
  KxIntArray excludeOthers;
  for (int i = 0; i < GetNumParts(); i++)
    if (i != current && !excludeOthers.Add(i)) return false;
  KxIntArray excludeCurrent(current);
  const int steps = trace.GetExtrapolationIterations();
  // The ratio is the total reach in last steps, split evenly over the iterations: ratio 2 with 4
  // iterations probes at 0.5, 1, 1.5 and 2 last steps. The test keeps zero iterations from
  // dividing by zero.
  const KxVector step =
      steps > 0 ? lastStep * (trace.GetExtrapolationRatio() / float(steps)) : KxVector(0, 0, 0);
  int part = -1, element = -1, face = -1;
  // Another part at the position itself, then (extrapolating) further along the last step.
  if (FindPartAtPoint(state.m_vPosition, &part, &element, &face, &excludeCurrent, tolerance,
                      useTree)) {
    state.SetLocation(part, element, face);
    return true;
  }
  KxVector probe = state.m_vPosition;
  for (int k = 0; extrapolate && k < steps; k++) {
    probe = probe + step;
    if (FindPartAtPoint(probe, &part, &element, &face, &excludeCurrent, 0.0f, useTree)) {
      state.m_vPosition = probe;
      state.SetLocation(part, element, face);
      return true;
    }
  }
  // The same part again, in an element other than the one the integration ended in: the
  // particle crossed a face the part's own stepping could not follow.
  if (FindPartAtPoint(state.m_vPosition, &part, &element, &face, &excludeOthers, tolerance,
                      useTree) &&
      element != endElement) {
    state.SetLocation(part, element, face);
    return true;
  }
  // The search for other parts has moved the probe to the end of its reach, so it starts again
  // from the particle's position.
  probe = state.m_vPosition;
  for (int k = 0; extrapolate && k < steps; k++) {
    probe = probe + step;
    if (FindPartAtPoint(probe, &part, &element, &face, &excludeOthers, 0.0f, useTree) &&
        element != endElement) {
      state.m_vPosition = probe;
      state.SetLocation(part, element, face);
      return true;
    }
  }
  return false;
}

// Runs one pass, forward or backward, as a chain of cycles: a part moves the particle until it
// stops or leaves, then FindNextParticlePart picks the part for the next cycle. Points gather in
// the work arrays and reach the trace after the last cycle.
bool KxFrame::TraceParticle(const KxParticleTraceSettings& trace, KxDisplayParticleTrace* out,
                            int partIndex, int element, int face, bool backward)
{
  KxPart* start = partIndex >= 0 && partIndex < GetNumParts() ? GetPart(partIndex) : nullptr;
  KxParticleTraceMethod* method = trace.GetMethod();
  if (!start || !out || !method) return false;
  const bool mapScalars = kxftr_Defined(trace.GetMapScalarResult());
  const bool mapVectors = kxftr_Defined(trace.GetMapVectorResult());
  const KxParticleTraceManager* manager =
      m_pFrameSet ? m_pFrameSet->GetParticleTraceManager() : nullptr;
  const bool useTree = manager && manager->GetUseSearchTree();

  KxParticleState state;
  state.InitFromSettings(trace);
  state.SetLocation(partIndex, element, face);
  const float stateValue = GetStateValue();
  // A state value of 2.99e38 or more, or a NaN, fails the comparison and the particle starts at
  // time 0.
  state.SetTimeAndStatus(stateValue < 2.99e38f ? stateValue : 0.0f, KX_PARTICLE_STATUS_MOVING);
  state.m_vVelocity = trace.GetStartVelocity();

  const int maxPoints = trace.GetMaxNumPoints();
  const float maxTime = trace.GetEndTime();
  KxftrWork work;
  if (maxPoints > 0 && !work.Reserve(maxPoints))
    return KxReportAllocError("KxFrame::TraceParticle()", "KxFrameTraces", __LINE__);
  // Both passes share one point limit. With a limit of 100 and 60 points already in the trace,
  // this pass may add at most 40.
  int count = out->GetNumPoints();
  float vectorScale = 1.0f;
  // The first cycle has no time to compare yet, so an empty time array must let the loop run.
  while ((work.times.GetCount() == 0 || !(work.times[work.times.GetCount() - 1] > maxTime)) &&
         count < maxPoints) {
    // A copy, because the part reads the starting state while it writes the new one, and the
    // direction below may need the old position.
    const KxParticleState previous = state;
    KxPart* part = GetPart(state.m_iPartIndex);
    int endElement = -1;
    const int added =
        part->TraceParticle(*method, maxPoints - count, maxTime, backward, previous, &state,
                            work.positions, &work.times, mapScalars ? &work.scalars : nullptr,
                            mapVectors ? &work.vectors : nullptr, &work.orientations, &endElement);
    // A negative count is a failure; returning here leaves the trace without any point of this
    // pass.
    if (added < 0) return false;
    if (mapVectors) {
      const KxPartVectorResult* result = part->GetVectorResultByID(trace.GetMapVectorResult());
      // The trace carries a single scale, so the last part crossed that has the vector result
      // decides it.
      if (result) vectorScale = result->GetScaleFactor();
    }
    count += added;
    // Leaving the part is the one status that calls for another cycle; with any other the particle
    // has finished.
    if (state.m_iStatus != KX_PARTICLE_STATUS_LEFT_PART) break;
    // The direction the particle left in: its last step, else the whole cycle.
    const int p = work.positions.GetCount();
    const KxVector lastStep = p >= 2 ? work.positions[p - 1] - work.positions[p - 2]
                                     : state.m_vPosition - previous.m_vPosition;
    if (!FindNextParticlePart(trace, state, lastStep, endElement, useTree)) {
      state.m_iStatus = KX_PARTICLE_STATUS_LEFT_MODEL;
      break;
    }
    state.m_iStatus = KX_PARTICLE_STATUS_MOVING;
  }

  const int n = work.positions.GetCount();
  // With 4 points a backward pass reads indices 3, 2, 1, 0. The same index picks time,
  // orientation, scalar and vector, which keeps them with their point; the count checks cover
  // arrays shorter than the positions.
  for (int k = 0; k < n; k++) {
    // Backward points go in reverse, so that the trace runs from its earliest point.
    const int s = backward ? n - 1 - k : k;
    const int at = out->AddPoint(work.positions[s]);
    if (at < 0) return false;
    if (s < work.times.GetCount() && out->GetTimeArray()) out->SetTime(at, work.times[s]);
    if (s < work.orientations.GetCount() && out->GetOrientationArray())
      out->SetOrientation(at, work.orientations[s]);
    if (mapScalars && s < work.scalars.GetCount() && out->GetMapScalarArray())
      out->SetMapScalar(at, work.scalars[s]);
    if (mapVectors && s < work.vectors.GetCount() && out->GetMapVectorArray())
      out->SetMapVector(at, work.vectors[s]);
  }
  out->SetVectorScale(mapVectors ? vectorScale : 1.0f);
  return true;
}

// Asks each part that is not excluded for the element at the point and keeps the closest hit.
bool KxFrame::FindPartAtPoint(const KxVector& point, int* partIndex, int* element, int* face,
                              const KxIntArray* excluded, float tolerance, bool useTree) const
{
  (void)tolerance;  // the parts' point location has no tolerance of its own yet
  int best = -1, bestElement = -1, bestFace = -1;
  float bestDistance = 0.0f;
  for (int i = 0; i < GetNumParts(); i++) {
    const KxPart* part = GetPart(i);
    if (!part || kxftr_Listed(excluded, i)) continue;
    KxBoundingBox box;
    // The box test is a cheap filter: a part whose box misses the point is spared the element
    // search.
    if (!part->GetBoundingBox(box, 0, false, true) || !box.Contains(point)) continue;
    int e = -1, f = -1;
    float distance = 0.0f;
    if (!part->FindElementAtPoint(point, &e, &f, 0, &distance, useTree)) continue;
    // The nearest wins; on equal distances the lower part index.
    if (best < 0 || distance < bestDistance) {
      best = i, bestElement = e, bestFace = f, bestDistance = distance;
    }
  }
  // Without a hit the part index is set to -1, while element and face keep what the caller had in
  // them.
  if (partIndex) *partIndex = best;
  if (best < 0) return false;
  if (element) *element = bestElement;
  if (face) *face = bestFace;
  return true;
}

// Merges the time ranges of the displayed traces into a freshly reset range; false when no trace
// brought a valid one, as with an empty list.
bool KxFrame::GetParticleTraceTimeRange(KxFloatRange* range) const
{
  if (!range) return false;
  range->Reset();
  for (int i = 0; i < GetNumDisplayParticleTraces(); i++) {
    const KxDisplayParticleTrace* trace = GetDisplayParticleTrace(i);
    if (trace) range->Merge(trace->GetTimeRange());
  }
  return range->IsValid();
}
