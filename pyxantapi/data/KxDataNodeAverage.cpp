// Node averages of per-part results over the part's topology, linear interpolation
// between two states' results, and the recomputation of displaced positions for a new
// scale factor.
#include "KxDataResults.h"

#include <new>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults_p.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

using kxres::IsDefined;
using kxres::kResultsFile;

namespace {

// Runs the walk that fits the mapping over the part, from one value per item: over the
// element block for 2 to 5 (undefined values are left out), over the face set for 6 and
// 7 (every value counts, defined or not). False when the part has no topology for the
// mapping (the caller then keeps no node averages).
template <class T, class Add>
bool kxnavg_Walk(const KxDataFEMPart& part, int mapping, const T* values, int numValues,
                 int numNodes, Add add)
{
  if (mapping == 6 || mapping == 7) {
    const KxPartIFS* faces = part.GetPartIFS();
    if (!faces || !faces->GetIFS()) return false;
    kxres::WalkPolygonItems(
        *faces->GetIFS(), mapping, numValues, numNodes,
        [values](int item) { return values + item; }, add);
    return true;
  }
  if (!part.GetElements()) return false;
  if (mapping >= 2 && mapping <= 5)
    kxres::WalkElementItems(
        *part.GetElements(), mapping, numValues, numNodes,
        [values](int item) { return IsDefined(values[item]) ? values + item : nullptr; }, add);
  return true;
}

float kxnavg_Mean(float sum, int count)
{
  return sum / float(count);
}
KxVector kxnavg_Mean(const KxVector& sum, int count)
{
  return sum * (1.0f / float(count));
}
float kxnavg_Undefined(float)
{
  return KX_FLOAT_UNDEFINED;
}
KxVector kxnavg_Undefined(const KxVector&)
{
  return KxUndefinedVector();
}

// Node averages of one value per item over the part: a new array in *out (null when the
// part has no topology for the mapping), undefined where no defined value arrived. The
// sums are accumulated in that array itself, so the counts are all the call allocates
// besides its result. False after an allocation report.
template <class A>
bool kxnavg_Average(const KxDataFEMPart& part, int mapping, const A& items, A** out,
                    const char* function)
{
  typedef typename A::ElementType T;
  *out = nullptr;
  const int n = part.GetNumNodes();
  A* sums = new (std::nothrow) A;
  int* counts = sums && sums->Alloc(n, -1, true) ? new (std::nothrow) int[size_t(n)]() : nullptr;
  if (!counts) {
    delete sums;
    return KxReportAllocError(function, kResultsFile, __LINE__);
  }
  T* sum = sums->GetData();
  for (int i = 0; i < n; i++) sum[i] = T();
  const bool walked = kxnavg_Walk(part, mapping, items.GetData(), items.GetCount(), n,
                                  [sum, counts](const T& value, int node) {
                                    sum[node] += value;
                                    counts[node]++;
                                  });
  if (walked) {
    const T undefined = kxnavg_Undefined(T());
    for (int i = 0; i < n; i++) sum[i] = counts[i] > 0 ? kxnavg_Mean(sum[i], counts[i]) : undefined;
    *out = sums;
  } else {
    delete sums;
  }
  delete[] counts;
  return true;
}

}  // namespace

bool KxDataPartScalarResult::ComputeNodeAverage(const KxDataFEMPart& part)
{
  DeleteNodeAverageResults();
  if (part.GetNumNodes() <= 0 || m_iMapping == 1) return true;
  return kxnavg_Average(part, m_iMapping, *m_pValues, &m_pNodeAverages,
                        "KxDataPartScalarResult::ComputeNodeAverage()");
}

bool KxDataPartVectorResult::ComputeNodeAverage(const KxDataFEMPart& part)
{
  if (!m_pVectors) return true;
  DeleteNodeAverageVectors();
  if (part.GetNumNodes() <= 0 || m_iMapping == 1) return true;
  return kxnavg_Average(part, m_iMapping, *m_pVectors, &m_pNodeAverages,
                        "KxDataPartVectorResult::ComputeNodeAverage()");
}

bool KxDataPartScalarResult::CreateInterpolatedResult(const KxDataPartScalarResult& a,
                                                      const KxDataPartScalarResult& b, float f)
{
  const char* function = "KxDataPartScalarResult::CreateInterpolatedResult()";
  // Inconsistent pairs are refused before anything changes: a shorter b would be read
  // past its end.
  const int averages = a.GetNumNodeAverageResults();
  if (b.GetNumResults() < a.GetNumResults() || b.GetNumNodeAverageResults() < averages)
    return KxReportDebugError(function, kResultsFile, __LINE__,
                              "the second result holds fewer values than the first");
  if (!a.m_pNodeAverages) {
    DeleteNodeAverageResults();
  } else if (!m_pNodeAverages) {
    m_pNodeAverages = new (std::nothrow) KxFloatArray;
    if (!m_pNodeAverages) return KxReportAllocError(function, kResultsFile, __LINE__);
  }
  if (!m_pValues->Interpolate(*a.m_pValues, *b.m_pValues, f))
    return KxReportAllocError(function, kResultsFile, __LINE__);
  if (m_pNodeAverages && !m_pNodeAverages->Interpolate(*a.m_pNodeAverages, *b.m_pNodeAverages, f))
    return KxReportAllocError(function, kResultsFile, __LINE__);
  m_iMapping = a.m_iMapping;
  UpdateRanges();
  return true;
}

bool KxDataPartVectorResult::CreateInterpolatedResult(const KxDataPartVectorResult& a,
                                                      const KxDataPartVectorResult& b, float f)
{
  const char* function = "KxDataPartVectorResult::CreateInterpolatedResult()";
  if (b.GetNumVectors() < a.GetNumVectors())
    return KxReportDebugError(function, kResultsFile, __LINE__,
                              "the second result holds fewer vectors than the first");
  m_valueRange.Reset();
  if (!a.m_pVectors) {
    SetVectors(nullptr);
    return true;
  }
  KxVectorArray* vectors = new (std::nothrow) KxVectorArray;
  if (!vectors) return KxReportAllocError(function, kResultsFile, __LINE__);
  if (!vectors->Interpolate(*a.m_pVectors, *b.m_pVectors, f)) {
    delete vectors;
    return KxReportAllocError(function, kResultsFile, __LINE__);
  }
  SetVectors(vectors);
  UpdateRanges();
  return true;
}

bool KxDataPartDisplacements::ApplyScaleFactor(float s, const KxNodes* undeformed,
                                               const KxDataPartVectorResult* vectors)
{
  const char* function = "KxDataPartDisplacements::ApplyScaleFactor()";
  if (!m_pNodes || !undeformed) return true;
  const int n = m_pNodes->GetNumNodes();
  if (undeformed->GetNumNodes() < n)
    return KxReportDebugError(function, kResultsFile, __LINE__,
                              "%d displaced nodes but %d undeformed ones", n,
                              undeformed->GetNumNodes());
  KxVector* displaced = n > 0 ? m_pNodes->GetCoordinates()->GetData() : nullptr;
  const KxVector* base = n > 0 ? undeformed->GetCoordinates()->GetData() : nullptr;
  if (vectors) {
    if (vectors->GetNumVectors() < n)
      return KxReportDebugError(function, kResultsFile, __LINE__,
                                "%d displaced nodes but %d displacement vectors", n,
                                vectors->GetNumVectors());
    const KxVector* d = n > 0 ? vectors->GetVectors()->GetData() : nullptr;
    for (int i = 0; i < n; i++) displaced[i] = base[i] + d[i] * s;
  } else {
    if (KxFloatEqual(s, m_fScaleFactor)) return true;
    if (!m_pUnscaled) {
      // The positions hold undeformed + s0 x d; d is kept, so that a factor of 0 does not
      // destroy it. At s0 = 0 there is nothing left to recover.
      if (KxIsZero(m_fScaleFactor)) return true;
      KxVectorArray* kept = new (std::nothrow) KxVectorArray;
      if (!kept || (n > 0 && !kept->Alloc(n, -1, true))) {
        delete kept;
        return KxReportAllocError(function, kResultsFile, __LINE__);
      }
      const float inverse = 1.0f / m_fScaleFactor;
      for (int i = 0; i < n; i++) (*kept)[i] = (displaced[i] - base[i]) * inverse;
      m_pUnscaled = kept;
    }
    if (m_pUnscaled->GetCount() < n)
      return KxReportDebugError(function, kResultsFile, __LINE__,
                                "%d displaced nodes but %d kept displacements", n,
                                m_pUnscaled->GetCount());
    const KxVector* d = n > 0 ? m_pUnscaled->GetData() : nullptr;
    for (int i = 0; i < n; i++) displaced[i] = base[i] + d[i] * s;
  }
  m_fScaleFactor = s;
  m_pNodes->ComputeBoundingBox();
  return true;
}
