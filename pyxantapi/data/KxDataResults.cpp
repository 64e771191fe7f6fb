// Whole-model results: the per-part lists, their ranges and node averages, and the split
// of model-wide arrays into per-part records.
#include "KxDataResults.h"

#include <new>
#include <vector>

#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataResults_p.h"
#include "KxNodes.h"

using kxres::kResultsFile;

namespace {

// A new counted record held by the scope, or an empty holder after an allocation report.
template <class T>
KxRefPtr<T> kxwres_New(const char* function)
{
  // KxAllocationFailsNow() can force the failure path without allocating. The nothrow form makes a
  // real shortage arrive as null too, so both cases reach the same report and the caller tests
  // only the holder.
  T* record = KxAllocationFailsNow() ? nullptr : new (std::nothrow) T;
  if (!record) KxReportAllocError(function, kResultsFile, __LINE__);
  return KxRefPtr<T>(record);
}

// The source index of item j of an array with that many entries, or -1 without one; false
// when it points past the model-wide array.
bool kxwres_Source(const KxIntArray* sources, int j, int modelCount, int* s, const char* function)
{
  *s = sources && j < sources->GetCount() ? (*sources)[j] : -1;
  // A missing source index also passes, because -1 is below every count. True therefore does not
  // mean that *s can be used as an index: callers test s >= 0 first.
  if (*s < modelCount) return true;
  return KxReportDebugError(function, kResultsFile, __LINE__,
                            "source index %d beyond the %d model-wide values", *s, modelCount);
}

// Shared by the scalar and the vector result. It stops at the first record that fails, and the
// records before it keep their new averages. Ranges are not touched here, so UpdateRanges() has to
// follow before the node-average ranges can be read.
template <class List>
bool kxwres_ComputeNodeAverages(const List& parts, const KxDataFEMGeometry& geometry)
{
  // The shorter of the two lists sets the limit, since neither lookup should be given an index
  // past its own end.
  for (int i = 0; i < parts.GetSize() && i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    // A null record or a null part is skipped and does not count as a failure.
    if (parts.Get(i) && part && !parts.Get(i)->ComputeNodeAverage(*part)) return false;
  }
  return true;
}

}  // namespace

// ============================================================================ scalars

KxDataScalarResult::KxDataScalarResult()
{
  SetClassName("KxDataScalarResult");
}

KxDataScalarResult::~KxDataScalarResult() = default;

KxFloatArray* KxDataScalarResult::GetPartValues(int i) const
{
  // Get() does not check i, so the caller must keep it below GetNumPartResults(). Only a null
  // entry is caught here.
  KxDataPartScalarResult* r = m_apParts.Get(i);
  return r ? r->GetValues() : nullptr;
}

KxFloatArray* KxDataScalarResult::GetPartNodeAverageValues(int i) const
{
  KxDataPartScalarResult* r = m_apParts.Get(i);
  // Null has two meanings here: no record for the part, or a record whose averages have not been
  // computed.
  return r ? r->GetNodeAverageValues() : nullptr;
}

int KxDataScalarResult::GetResultMapping() const
{
  // One record speaks for the whole model, which holds as long as all records share a mapping.
  // CreateParts() ensures that by giving each record the same m.
  return m_apParts.GetFirstMapping();
}

KxFloatRangeID& KxDataScalarResult::GetRange(KxFloatRangeID& out, int mapping) const
{
  return kxres::RangeForMapping(out, mapping, GetResultMapping(), m_valueRange, m_nodeAverageRange);
}

void KxDataScalarResult::UpdateRanges()
{
  // Merging only widens a range. If the largest value drops from 10 to 4, merging without the
  // reset would still report 10.
  m_valueRange.Reset();
  m_nodeAverageRange.Reset();
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxDataPartScalarResult* r = m_apParts.Get(i);
    if (!r) continue;
    // A part with fixed ranges keeps them through this call, and those fixed bounds are what gets
    // merged below.
    r->UpdateRanges();
    m_valueRange.Merge(r->GetValueRange());
    m_nodeAverageRange.Merge(r->GetNodeAverageRange());
  }
}

bool KxDataScalarResult::ComputeNodeAverages(const KxDataFEMGeometry& geometry)
{
  return kxwres_ComputeNodeAverages(m_apParts, geometry);
}

namespace {

// Items of a part for a mapping; -1 when the part takes no record of that mapping.
int kxwres_ScalarItems(const KxDataFEMPart* part, int m)
{
  // The polygon mappings 6 and 7 and the unset code 99 are turned away here, so the default case
  // of the switch below can only mean 5.
  if (!part || !part->GetNodes() || m < 1 || m > 5) return -1;
  const KxDataFEMElements* elements = part->GetElements();
  // Without an element block only a polygon part is left, and it can carry nothing but node
  // values.
  if (!elements) return m == 1 && part->GetPartIFS() ? part->GetNumNodes() : -1;
  if ((m == 4 || m == 5) && !elements->HasNeighbourInformation()) return -1;
  switch (m) {
    case 1:
      return part->GetNumNodes();
    case 2:
      return elements->GetNumElements();
    case 3:
      // With -1 the count covers the whole part and becomes the record's size. CreateParts() later
      // calls the same function with an element index to get the length of that element's run.
      return elements->GetNumElementNodes(-1);
    case 4:
      return elements->GetNumElementSurfaces(-1);
    default:
      return elements->GetNumElementSurfaceNodes(-1);
  }
}

}  // namespace

// Works in two passes. The first makes one list entry per part and, for mappings 1 and 2, fetches
// the values through source indices. The second, for mappings 3 to 5, walks the elements in model
// order and copies each one's run of values into its part's record.
bool KxDataScalarResult::CreateParts(int m, const KxFloatArray& values,
                                     const KxDataFEMGeometry& geometry)
{
  const char* function = "KxDataScalarResult::CreateParts()";
  // The loop below appends, so the list has to start empty for the entry of part i to land at
  // index i.
  m_apParts.RemoveAll();
  const int total = values.GetCount();
  if (total == 0 || geometry.GetNumParts() == 0) return true;
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    const int n = kxwres_ScalarItems(part, m);
    if (n <= 0) {
      // The null entry holds the place of a part without items, so the indices of later parts
      // still match the geometry.
      if (m_apParts.Add(nullptr) < 0) return false;
      continue;
    }
    KxRefPtr<KxDataPartScalarResult> record = kxwres_New<KxDataPartScalarResult>(function);
    // Every item starts as FLT_MAX, so whatever is not written later reads as undefined.
    if (!record || !record->SetNumResults(n, true)) return false;
    record->SetResultMapping(m);
    if (m == 1 || m == 2) {
      // A positive n guarantees the nodes, and for mapping 2 the elements as well, so neither
      // pointer is tested again.
      const KxIntArray* sources = m == 1 ? part->GetNodes()->GetSourceIndexArray()
                                         : part->GetElements()->GetSourceIndices();
      float* v = record->GetValues()->GetData();
      for (int j = 0; j < n; j++) {
        int s = -1;
        if (!kxwres_Source(sources, j, total, &s, function)) return false;
        // With source indices 4, -1, 0 the part gets values[4], FLT_MAX, values[0].
        if (s >= 0) v[j] = values[s];
      }
    }
    // The list takes its own reference, so the record survives when the holder goes out of scope
    // at the end of the iteration.
    if (m_apParts.Add(record.get()) < 0) return false;
  }
  if (m >= 3 && m <= 5) {
    KxIntArray partOf, local;
    // For model element g, partOf[g] is its part and local[g] its index within that part.
    if (!geometry.GetGlobalToLocalElementMapping(partOf, local)) return false;
    // Per-face-node positions of each element, summed once per part rather than per
    // element.
    std::vector<KxIntArray> faceNodeStarts(m == 5 ? size_t(geometry.GetNumParts()) : 0);
    for (size_t i = 0; i < faceNodeStarts.size(); i++) {
      const KxDataFEMPart* part = geometry.GetPart(int(i));
      // For mapping 5 a record exists only if the part has elements, so this test also covers the
      // dereference below.
      if (!m_apParts.Get(int(i))) continue;
      const KxDataFEMElements& elements = *part->GetElements();
      if (!faceNodeStarts[i].Alloc(elements.GetNumElements(), -1, true))
        return KxReportAllocError(function, kResultsFile, __LINE__);
      int sum = 0;
      for (int e = 0; e < elements.GetNumElements(); e++) {
        // The start is stored before the element's own count is added. Elements with 24, 24 and 18
        // face nodes start at 0, 24 and 48.
        faceNodeStarts[i][e] = sum;
        sum += elements.GetNumElementSurfaceNodes(e);
      }
    }
    // Read position in the model-wide array, whereas "at" below is the write position within one
    // part's record. The two differ as soon as the model has more than one part with elements.
    int o = 0;
    for (int g = 0; g < partOf.GetCount(); g++) {
      const int p = partOf[g];
      const KxDataFEMPart* part = p >= 0 ? geometry.GetPart(p) : nullptr;
      if (!part || !part->GetElements()) continue;
      const KxDataFEMElements& elements = *part->GetElements();
      const int e = local[g];
      int d = 0, at = 0;
      switch (m) {
        case 3:
          d = elements.GetNumElementNodes(e);
          at = elements.GetElementStart(e);
          break;
        case 4:
          d = elements.GetNumElementSurfaces(e);
          at = elements.GetElementSurfaceStartIndex(e);
          break;
        default:
          d = elements.GetNumElementSurfaceNodes(e);
          // The starts are empty for a part without a record. The 0 used then is never read,
          // because the copy below needs a record.
          at = faceNodeStarts[size_t(p)].GetCount() > e ? faceNodeStarts[size_t(p)][e] : 0;
          break;
      }
      // Every element of a part with elements owns its run of the model-wide array, also
      // when its part takes no record: skipping the run would shift all later values.
      if (o + d > total)
        return KxReportDebugError(function, kResultsFile, __LINE__,
                                  "%d model-wide values; element %d needs %d more from %d", total,
                                  g, d, o);
      KxDataPartScalarResult* record = m_apParts.Get(p);
      if (record && d > 0) {
        // Guards the write side: the element's run must lie entirely within the record, which was
        // sized from the part's total.
        if (at < 0 || at + d > record->GetNumResults())
          return KxReportDebugError(function, kResultsFile, __LINE__,
                                    "element %d of part %d has no items at %d", e, p, at);
        float* v = record->GetValues()->GetData();
        for (int k = 0; k < d; k++) v[at + k] = values[o + k];
      }
      // If elements with 8, 4 and 8 items follow each other and the second belongs to a part
      // without a record, the third still reads from 12. Values left over after the last element
      // are not an error.
      o += d;
    }
  }
  // The values were written straight into the arrays, bypassing SetValue() and its widening of the
  // range, so the ranges have to be computed now.
  UpdateRanges();
  return true;
}

// ============================================================================ vectors

KxDataVectorResult::KxDataVectorResult()
{
  SetClassName("KxDataVectorResult");
}

KxDataVectorResult::~KxDataVectorResult() = default;

KxVectorArray* KxDataVectorResult::GetPartVectors(int i) const
{
  KxDataPartVectorResult* r = m_apParts.Get(i);
  return r ? r->GetVectors() : nullptr;
}

KxVectorArray* KxDataVectorResult::GetPartNodeAverageVectors(int i) const
{
  KxDataPartVectorResult* r = m_apParts.Get(i);
  return r ? r->GetNodeAverageVectors() : nullptr;
}

int KxDataVectorResult::GetResultMapping() const
{
  return m_apParts.GetFirstMapping();
}

void KxDataVectorResult::UpdateRanges()
{
  // Reset first, as for scalars: a range that only widens keeps stale maxima in legends
  // after the vectors shrink.
  m_valueRange.Reset();
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxDataPartVectorResult* r = m_apParts.Get(i);
    if (!r) continue;
    r->UpdateRanges();
    m_valueRange.Merge(r->GetValueRange());
  }
}

bool KxDataVectorResult::ComputeNodeAverages(const KxDataFEMGeometry& geometry)
{
  // The model-wide node-average range stays reset for vectors, even after this call and
  // UpdateRanges().
  return kxwres_ComputeNodeAverages(m_apParts, geometry);
}

bool KxDataVectorResult::CreateParts(const KxVectorArray& vectors,
                                     const KxDataFEMGeometry& geometry)
{
  const char* function = "KxDataVectorResult::CreateParts()";
  const int total = vectors.GetCount();
  if (total == 0 || geometry.GetNumParts() == 0) return true;
  m_apParts.RemoveAll();
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    const int n = part ? part->GetNumNodes() : 0;
    if (n <= 0) {
      if (m_apParts.Add(nullptr) < 0) return false;
      continue;
    }
    KxRefPtr<KxDataPartVectorResult> record = kxwres_New<KxDataPartVectorResult>(function);
    if (!record || !record->SetNumVectors(n, true)) return false;
    record->SetResultMapping(1);
    const KxIntArray* sources = part->GetNodes()->GetSourceIndexArray();
    // Fetched only after SetNumVectors(), because a vector record has no array until it is given a
    // size.
    KxVector* v = record->GetVectors()->GetData();
    for (int j = 0; j < n; j++) {
      int s = -1;
      if (!kxwres_Source(sources, j, total, &s, function)) return false;
      if (s >= 0) v[j] = vectors[s];
    }
    if (m_apParts.Add(record.get()) < 0) return false;
  }
  UpdateRanges();
  return true;
}

// ============================================================================ displacements

KxDataDisplacements::KxDataDisplacements()
{
  SetClassName("KxDataDisplacements");
}

KxDataDisplacements::~KxDataDisplacements() = default;

void KxDataDisplacements::UpdateRanges(const KxDataFEMGeometry& geometry, bool recompute)
{
  m_range.Reset();
  for (int i = 0; i < m_apParts.GetSize() && i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    KxDataPartDisplacements* record = m_apParts.Get(i);
    // A part without nodes is left out of the merged range even when its record already holds a
    // range.
    if (!part || !record || !part->GetNodes()) continue;
    // Without recompute the ranges stored in the records are merged as they are, which is enough
    // when no positions have changed.
    if (recompute) record->UpdateRange(part->GetNodes());
    m_range.Merge(record->GetRange());
  }
}

bool KxDataDisplacements::GetBoundingBox(KxBoundingBox& box) const
{
  bool any = false;
  for (int i = 0; i < m_apParts.GetSize(); i++) {
    KxNodes* nodes = KxDataPartDisplacements::GetDisplacementsOf(m_apParts.Get(i));
    KxBoundingBox partBox;
    if (!nodes || nodes->GetNumNodes() == 0 || !nodes->GetBoundingBox(&partBox)) continue;
    // The reset waits for the first usable part box, which is what leaves the caller's box
    // untouched when no part has nodes.
    if (!any) box.Reset();
    box.Add(partBox);
    any = true;
  }
  return any;
}

bool KxDataDisplacements::ApplyScaleFactor(float s, const KxDataFEMGeometry& geometry,
                                           const KxDataVectorResult* vectors)
{
  bool done = true;
  for (int i = 0; i < m_apParts.GetSize() && i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    KxDataPartDisplacements* record = m_apParts.Get(i);
    if (!part || !record) continue;
    // A vector result with fewer entries than there are parts gives null for the rest, and those
    // parts then scale their kept displacement.
    const KxDataPartVectorResult* v =
        vectors && i < vectors->GetNumPartResults() ? vectors->GetPartResult(i) : nullptr;
    // A failure is remembered but does not end the loop, so after false some parts may have the
    // new factor and others the old one. The model-wide range is not refreshed here;
    // UpdateRanges() does that.
    if (!record->ApplyScaleFactor(s, part->GetNodes(), v)) done = false;
  }
  return done;
}

// The input holds absolute displaced positions, not differences. The displacement lengths come out
// of the range update at the end, which compares them with the undeformed nodes.
bool KxDataDisplacements::CreateParts(const KxVectorArray& positions,
                                      const KxDataFEMGeometry& geometry)
{
  const char* function = "KxDataDisplacements::CreateParts()";
  m_apParts.RemoveAll();
  const int total = positions.GetCount();
  if (total == 0 || geometry.GetNumParts() == 0) return true;
  for (int i = 0; i < geometry.GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry.GetPart(i);
    const int n = part ? part->GetNumNodes() : 0;
    if (n <= 0) {
      if (m_apParts.Add(nullptr) < 0) return false;
      continue;
    }
    KxRefPtr<KxDataPartDisplacements> record = kxwres_New<KxDataPartDisplacements>(function);
    KxRefPtr<KxNodes> nodes = kxwres_New<KxNodes>(function);
    // One test covers both allocations, since the holders give back whichever object was made.
    if (!record || !nodes) return false;
    if (!nodes->SetNumNodes(n)) return KxReportAllocError(function, kResultsFile, __LINE__);
    const KxIntArray* sources = part->GetNodes()->GetSourceIndexArray();
    const KxVectorArray& undeformed = *part->GetNodes()->GetCoordinates();
    KxVector* p = nodes->GetCoordinates()->GetData();
    for (int j = 0; j < n; j++) {
      int s = -1;
      if (!kxwres_Source(sources, j, total, &s, function)) return false;
      // A node without a model-wide position stays where it is.
      p[j] = s >= 0 ? positions[s] : undeformed[j];
    }
    // The coordinates were written directly, so the box is computed once they are complete.
    // GetBoundingBox() later reads it from this node set.
    nodes->ComputeBoundingBox();
    record->SetDisplacements(nodes.get());
    if (m_apParts.Add(record.get()) < 0) return false;
  }
  // Recomputing is needed here because the new records have not had a range computed yet.
  UpdateRanges(geometry, true);
  return true;
}

// ============================================================================ visibility

KxDataPartVisibilityResult::KxDataPartVisibilityResult() : m_pFlags(new KxUbyteArray)
{
  SetClassName("KxDataPartVisibilityResult");
}

KxDataPartVisibilityResult::~KxDataPartVisibilityResult()
{
  delete m_pFlags;
}

void KxDataPartVisibilityResult::SetVisibility(KxUbyteArray* flags)
{
  // Null empties the flags without removing the array, so m_pFlags stays valid for the destructor
  // and for readers.
  kxres::ReplaceOrEmpty(m_pFlags, flags);
}

KxDataVisibilityResult::KxDataVisibilityResult()
{
  SetClassName("KxDataVisibilityResult");
}

KxDataVisibilityResult::~KxDataVisibilityResult() = default;

// ============================================================================ transformations

KxDataTransformations::KxDataTransformations()
{
  SetClassName("KxDataTransformations");
}

KxDataTransformations::~KxDataTransformations() = default;

bool KxDataTransformations::SetNumTransformations(int n)
{
  // Zero and negative counts both free the matrices and count as success.
  if (n <= 0) {
    m_matrices.Free();
    return true;
  }
  // The report function returns false, so a failed allocation is reported and becomes the return
  // value in one expression.
  return m_matrices.Alloc(n, -1, true) ||
         KxReportAllocError("KxDataTransformations::SetNumTransformations()", kResultsFile,
                            __LINE__);
}
