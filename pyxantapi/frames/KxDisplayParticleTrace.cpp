/*
 * Holds the points of one particle trace as parallel arrays: positions by value, and times,
 * scalars, vectors and orientations as optional heap arrays where null means absent. A computed
 * trace is filled by Configure, then AddPoint, then the per-point setters; a ready-made one
 * arrives through Set or the array setters. Queries read these arrays together with the settings
 * copy, which names the mapped results. Fringe indices are derived from the scalars and the
 * tessellated geometry is held separately, so each has its own update step.
 */
#include "KxDisplayParticleTrace.h"

#include <cfloat>

#include "KxColorLegend.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxFrameSetTestHooks.h"
#include "KxMath.h"
#include "KxParticleTraceAttributes.h"

namespace kxdptrace {

KxVector Undefined()
{
  KxVector v;
  v.SetUndefined();
  return v;
}

// A copy of the array, or null for null; *failed when the copy cannot be made.
template <class A>
A* CopyOf(const A* source, bool* failed)
{
  // The flag is only ever raised, so one flag can collect the outcome of several calls. An empty
  // source gives an empty array, not null, which keeps "present but empty" distinct from "absent".
  if (!source) return nullptr;
  A* copy = KxFramesNew<A>("KxDisplayParticleTrace::Set()");
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  if (source->GetCount() > 0 && !copy->Set(source->GetData(), source->GetCount(), 0)) {
    delete copy;
    *failed = true;
    return nullptr;
  }
  return copy;
}

// Room for capacity elements, keeping the contents.
bool Reserve(KxArray* array, int capacity)
{
  // An absent optional array counts as success, so Configure can pass every pointer without
  // testing it.
  return !array || array->GetCapacity() >= capacity ||
         array->Resize(capacity, array->GetGrowBySetting(), false);
}

void Shrink(KxArray* array)
{
  if (array && array->GetCapacity() > array->GetCount()) array->Resize(-1);
}

template <class A>
void Drop(A*& array)
{
  delete array;
  // The null matters: Reset can run more than once, for instance after a failed Configure and
  // again in the destructor.
  array = nullptr;
}

// Creates the array when absent; false (reported with the site) when it cannot be made.
template <class A>
bool Ensure(A*& array, const char* site)
{
  if (array) return true;
  array = KxFramesNew<A>(site);
  if (array) return true;
  KxReportAllocError(site, __FILE__, __LINE__);
  return false;
}

// Copies source into the array (created when absent); the array is unchanged on failure.
template <class A>
bool CopyInto(A*& array, const A& source, const char* site)
{
  const bool existed = array != nullptr;
  if (!Ensure(array, site)) return false;
  if (source.GetCount() == 0) {
    array->Remove(0);
    return true;
  }
  if (array->Set(source.GetData(), source.GetCount(), 0)) {
    // Set overwrites from index 0, so a longer former content would leave a tail: after copying 3
    // entries over 5, this cuts the last 2.
    array->Remove(source.GetCount());
    return true;
  }
  // An array made by this call is removed again, so a trace that had none does not end up with an
  // empty one.
  if (!existed) Drop(array);
  KxReportAllocError(site, __FILE__, __LINE__);
  return false;
}

}  // namespace kxdptrace

KxDisplayParticleTrace::KxDisplayParticleTrace() = default;

KxDisplayParticleTrace::~KxDisplayParticleTrace()
{
  // During destruction the virtual call resolves to this class's Reset, so an override in a
  // derived class does not run here.
  Reset();
}

// New arrays start empty and are not filled up to the existing points, so this belongs before the
// first AddPoint; otherwise the arrays would not run in parallel.
bool KxDisplayParticleTrace::Configure(bool times, bool scalars, bool vectors, bool orientations,
                                       int capacity)
{
  const char* site = "KxDisplayParticleTrace::Configure()";
  bool ok = (!times || kxdptrace::Ensure(m_pTimes, site)) &&
            (!scalars || kxdptrace::Ensure(m_pScalars, site)) &&
            (!vectors || kxdptrace::Ensure(m_pVectors, site)) &&
            (!orientations || kxdptrace::Ensure(m_pOrientations, site));
  if (ok && capacity > 0) {
    ok = kxdptrace::Reserve(&m_aPositions, capacity) && kxdptrace::Reserve(m_pTimes, capacity) &&
         kxdptrace::Reserve(m_pScalars, capacity) && kxdptrace::Reserve(m_pVectors, capacity) &&
         kxdptrace::Reserve(m_pOrientations, capacity);
    // Only a failed reservation is reported here, since Ensure has already reported its own
    // failures.
    if (!ok) KxReportAllocError(site, __FILE__, __LINE__);
  }
  // This also discards points and arrays the trace held before the call, not just those created by
  // it.
  if (!ok) Reset();
  return ok;
}

int KxDisplayParticleTrace::AddPoint(const KxVector& position)
{
  const int n = m_aPositions.GetCount();
  // All arrays run in parallel: either each gains its entry or none does.
  bool ok = m_aPositions.Add(position);
  // The placeholders stay until the per-point setters replace them. The time range is not touched
  // here; SetTime takes care of it.
  if (ok && m_pTimes) ok = m_pTimes->Add(FLT_MAX);
  if (ok && m_pScalars) ok = m_pScalars->Add(FLT_MAX);
  if (ok && m_pVectors) ok = m_pVectors->Add(kxdptrace::Undefined());
  if (ok && m_pOrientations) ok = m_pOrientations->Add(kxdptrace::Undefined());
  if (ok) return n;
  // Every array is cut back to n, whether or not it had grown. With n = 4, if positions and times
  // reached 5 and the scalars failed, all return to 4.
  m_aPositions.Remove(n);
  if (m_pTimes) m_pTimes->Remove(n);
  if (m_pScalars) m_pScalars->Remove(n);
  if (m_pVectors) m_pVectors->Remove(n);
  if (m_pOrientations) m_pOrientations->Remove(n);
  return -1;
}

void KxDisplayParticleTrace::SetTime(int i, float t)
{
  (*m_pTimes)[i] = t;
  // Update can only widen the range. If point 3 holds the maximum 5 and is set to 2, the maximum
  // may now belong to another point, which takes a full scan to find. Times set on newly appended
  // points avoid that scan.
  if (m_timeRange.IsValid() && (i == m_timeRange.minID || i == m_timeRange.maxID))
    UpdateTimeRange();
  else
    m_timeRange.Update(t, i);
}

float KxDisplayParticleTrace::GetTime(int i) const
{
  // The check uses the array's own count, not the number of positions, because the separate array
  // setters do not compare the two.
  return m_pTimes && i >= 0 && i < m_pTimes->GetCount() ? (*m_pTimes)[i] : FLT_MAX;
}

float KxDisplayParticleTrace::GetMapScalar(int i) const
{
  return m_pScalars && i >= 0 && i < m_pScalars->GetCount() ? (*m_pScalars)[i] : FLT_MAX;
}

KxVector KxDisplayParticleTrace::GetMapVector(int i) const
{
  return m_pVectors && i >= 0 && i < m_pVectors->GetCount() ? (*m_pVectors)[i]
                                                            : kxdptrace::Undefined();
}

KxVector KxDisplayParticleTrace::GetOrientation(int i) const
{
  return m_pOrientations && i >= 0 && i < m_pOrientations->GetCount() ? (*m_pOrientations)[i]
                                                                      : kxdptrace::Undefined();
}

float KxDisplayParticleTrace::GetLastTime() const
{
  // This is the last entry, not the largest, so it is FLT_MAX while a newly added point has no
  // time yet.
  return m_pTimes && m_pTimes->GetCount() > 0 ? (*m_pTimes)[m_pTimes->GetCount() - 1] : 0.0f;
}

bool KxDisplayParticleTrace::SetSettings(const KxParticleTraceSettings& settings, bool cloneMethod)
{
  const bool ok = m_settings.Copy(settings, cloneMethod);
  TakeDefinition(m_settings);
  return ok;
}

bool KxDisplayParticleTrace::SetPositions(const KxVectorArray& positions)
{
  if (positions.GetCount() == 0) {
    m_aPositions.Remove(0);
    return true;
  }
  if (m_aPositions.Set(positions.GetData(), positions.GetCount(), 0)) {
    m_aPositions.Remove(positions.GetCount());
    return true;
  }
  KxReportAllocError("KxDisplayParticleTrace::SetPositions()", __FILE__, __LINE__);
  return false;
}

// The time range is left as it was; UpdateTimeRange brings it in line with the new times.
bool KxDisplayParticleTrace::SetTimeArray(const KxFloatArray& times)
{
  return kxdptrace::CopyInto(m_pTimes, times, "KxDisplayParticleTrace::SetTimeArray()");
}

bool KxDisplayParticleTrace::SetMapScalarArray(const KxFloatArray& scalars)
{
  return kxdptrace::CopyInto(m_pScalars, scalars, "KxDisplayParticleTrace::SetMapScalarArray()");
}

bool KxDisplayParticleTrace::SetMapVectorArray(const KxVectorArray& vectors)
{
  return kxdptrace::CopyInto(m_pVectors, vectors, "KxDisplayParticleTrace::SetMapVectorArray()");
}

bool KxDisplayParticleTrace::Set(const KxVectorArray* positions, const KxFloatArray* times,
                                 const KxFloatArray* scalars, const KxVectorArray* vectors)
{
  // Null positions count as zero points, so arrays passed along with them must be null or empty.
  const int n = positions ? positions->GetCount() : 0;
  // Every per-point array must have one entry per point: drawing and picking index them
  // by point, so a short one is refused before anything is replaced.
  if ((times && times->GetCount() != n) || (scalars && scalars->GetCount() != n) ||
      (vectors && vectors->GetCount() != n))
    return false;
  // All copies are made before any member changes, which is what leaves the trace intact when one
  // of them fails.
  bool failed = false;
  KxVectorArray fresh;
  if (n > 0 && !fresh.Set(positions->GetData(), n, 0)) failed = true;
  KxFloatArray* t = kxdptrace::CopyOf(times, &failed);
  KxFloatArray* s = kxdptrace::CopyOf(scalars, &failed);
  KxVectorArray* v = kxdptrace::CopyOf(vectors, &failed);
  if (failed) {
    // Deleting null does nothing, so it does not matter which of the copies were made.
    delete t, delete s, delete v;
    KxReportAllocError("KxDisplayParticleTrace::Set()", __FILE__, __LINE__);
    return false;
  }
  // Cannot fail: the buffers change hands.
  m_aPositions.Free();
  // Detach takes the buffer away from the local array, whose destructor would otherwise free the
  // memory now held by m_aPositions.
  if (n > 0) m_aPositions.Attach(fresh.Detach(), n);
  delete m_pTimes, delete m_pScalars, delete m_pVectors;
  m_pTimes = t, m_pScalars = s, m_pVectors = v;
  if (scalars) kxdptrace::Drop(m_pFringeIndices);
  // Orientations belong to computed points; they do not describe the new ones.
  kxdptrace::Drop(m_pOrientations);
  UpdateTimeRange();
  return true;
}

bool KxDisplayParticleTrace::UpdateTimeRange()
{
  m_timeRange.Reset();
  if (!m_pTimes) return false;
  for (int i = 0; i < m_pTimes->GetCount(); i++) m_timeRange.Update((*m_pTimes)[i], i);
  return m_timeRange.IsValid();
}

int KxDisplayParticleTrace::FindPointAtTime(float t) const
{
  if (!m_pTimes || m_pTimes->GetCount() == 0) return -1;
  const KxFloatArray& times = *m_pTimes;
  const int n = times.GetCount();
  // The tolerant match runs before the range test, so a time just past either end by rounding
  // still finds its point. Of several equal times the first wins.
  for (int i = 0; i < n; i++)
    if (KxFloatEqual(times[i], t)) return i;
  if (t < times[0] || t > times[n - 1]) return -1;
  int last = -1;
  // Relies on times ascending from the first point. For times 0, 1, 2 and t = 1.5, the loop stops
  // at 2 and gives index 1.
  for (int i = 0; i < n && times[i] < t; i++) last = i;
  return last;
}

bool KxDisplayParticleTrace::GetScalarRange(const KxResultID& id, KxFloatRangeID* range) const
{
  if (!range || !m_pScalars || id != m_settings.GetMapScalarResult()) return false;
  // True says that the key matched and scalars exist as an array; if that array is empty, the
  // range stays reset.
  range->Reset();
  for (int i = 0; i < m_pScalars->GetCount(); i++) range->Update((*m_pScalars)[i], i);
  return true;
}

bool KxDisplayParticleTrace::GetVectorLengthRange(const KxResultID& id, KxFloatRangeID* range) const
{
  if (!range || !m_pVectors || id != m_settings.GetMapVectorResult()) return false;
  range->Reset();
  for (int i = 0; i < m_pVectors->GetCount(); i++) {
    const KxVector& v = (*m_pVectors)[i];
    // Points without a vector are skipped, so the index kept with an extreme still refers to the
    // full array.
    if (!v.IsUndefined()) range->Update(v.Length(), i);
  }
  return true;
}

// The codes are a snapshot of this legend and these scalars, so a change to either calls for
// another run.
bool KxDisplayParticleTrace::ComputeFringeIndices(const KxColorLegend& legend)
{
  if (!m_pScalars) {
    kxdptrace::Drop(m_pFringeIndices);
    return true;
  }
  const int n = m_pScalars->GetCount();
  if (!m_pFringeIndices)
    m_pFringeIndices = KxFramesNew<KxUshortArray>("KxDisplayParticleTrace::ComputeFringeIndices()");
  if (!m_pFringeIndices || (n > 0 && !m_pFringeIndices->Alloc(n, -1, true))) return false;
  // Alloc is skipped for zero scalars, so codes from an earlier run have to be removed here.
  if (n == 0) m_pFringeIndices->Remove(0);
  for (int i = 0; i < n; i++) (*m_pFringeIndices)[i] = legend.GetColorCode((*m_pScalars)[i]);
  return true;
}

// Only style, the 3D switch and the radius are compared; changed points, scalars or legend colours
// do not show up here.
bool KxDisplayParticleTrace::NeedsTessellation(const KxParticleTraceAttributes& attributes,
                                               float modelExtent) const
{
  const int style = attributes.drawStyle;
  if (!m_pGeometry)
    return style != KX_TRACE_STYLE_POINTS && style != KX_TRACE_STYLE_COMETS &&
           attributes.draw3DPrimitives;
  // With geometry held, true can mean rebuild or drop: switching to points asks for a drop, a
  // feature radius going from 0.5 to 0.7 for a rebuild.
  return style == KX_TRACE_STYLE_POINTS || !attributes.draw3DPrimitives ||
         style != m_pGeometry->GetDrawStyle() ||
         !KxFloatEqual(attributes.GetFeatureRadius(modelExtent), m_pGeometry->GetRadius());
}

void KxDisplayParticleTrace::SetGeometry(KxDisplayParticleTraceGeometry* geometry)
{
  // Without this test, passing the held geometry again would delete it and keep a dangling
  // pointer.
  if (geometry == m_pGeometry) return;
  delete m_pGeometry;
  m_pGeometry = geometry;
}

void KxDisplayParticleTrace::Compact()
{
  kxdptrace::Shrink(&m_aPositions);
  kxdptrace::Shrink(m_pTimes);
  kxdptrace::Shrink(m_pScalars);
  kxdptrace::Shrink(m_pVectors);
  kxdptrace::Shrink(m_pOrientations);
  kxdptrace::Shrink(m_pFringeIndices);
}

// The geometry stays, although the points it was built from are gone; Reset removes it too.
void KxDisplayParticleTrace::Clear()
{
  m_aPositions.Remove(0);
  if (m_pTimes) m_pTimes->Remove(0);
  if (m_pScalars) m_pScalars->Remove(0);
  if (m_pVectors) m_pVectors->Remove(0);
  if (m_pOrientations) m_pOrientations->Remove(0);
  if (m_pFringeIndices) m_pFringeIndices->Remove(0);
  m_timeRange.Reset();
}

void KxDisplayParticleTrace::Reset()
{
  // The settings copy, the vector scale and the remembered definition ID and counter survive, so a
  // reset trace can still be matched to its definition.
  Clear();
  kxdptrace::Drop(m_pTimes);
  kxdptrace::Drop(m_pScalars);
  kxdptrace::Drop(m_pVectors);
  kxdptrace::Drop(m_pOrientations);
  kxdptrace::Drop(m_pFringeIndices);
  SetGeometry(nullptr);
}
