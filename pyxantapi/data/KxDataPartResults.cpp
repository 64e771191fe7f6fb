// The per-part result records: storage, ranges, lookups, copies and the upkeep when the
// part's items change. Node averages, interpolation and rescaling are in
// KxDataNodeAverage.cpp.
#include "KxDataResults.h"

#include <cmath>
#include <new>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults_p.h"
#include "KxNodes.h"

using kxres::IsDefined;
using kxres::kResultsFile;

// The marker for "no vector here": lookups return it for an index outside the array, and grown or
// inserted slots are filled with it.
KxVector KxUndefinedVector()
{
  return KxVector(KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED);
}

namespace {

// A new array, or null after an allocation report under the function's name.
template <class A>
A* kxpres_NewArray(const char* function)
{
  // When KxAllocationFailsNow() says so, new is not tried and the failure path runs as if memory
  // had run out. The failure is reported here, so callers just return false and do not report it a
  // second time.
  A* a = KxAllocationFailsNow() ? nullptr : new (std::nothrow) A;
  if (!a) KxReportAllocError(function, kResultsFile, __LINE__);
  return a;
}

// n elements (the first ones kept), automatic growth step.
template <class A>
bool kxpres_Size(A& a, int n)
{
  // A negative count is treated like 0: the storage is freed and the call succeeds, so false from
  // here means that Resize() failed.
  if (n <= 0) {
    a.Free();
    return true;
  }
  return a.Resize(n, -1, true);
}

// The item index goes along with each value, so the range can tell which item holds a bound. A
// null array leaves the range reset.
void kxpres_FloatRange(const KxFloatArray* values, KxFloatRangeID& range)
{
  range.Reset();
  if (!values) return;
  const float* v = values->GetData();
  for (int i = 0; i < values->GetCount(); i++) range.Update(v[i], i);
}

// Squared lengths of the defined vectors, then the square roots of the bounds.
void kxpres_LengthRange(const KxVectorArray* vectors, KxFloatRangeID& range)
{
  range.Reset();
  if (!vectors) return;
  for (int i = 0; i < vectors->GetCount(); i++) {
    const KxVector& v = (*vectors)[i];
    // Undefined vectors are left out before squaring, because only the length reaches the range
    // and would hide the marker.
    if (IsDefined(v)) range.Update(v.SquaredLength(), i);
  }
  // Comparing squares picks the same extremes as comparing lengths and needs two roots in place of
  // one per vector: (3,4,0) and (0,0,2) give 4..25, then 2..5. The validity test keeps an empty
  // range from going through the root.
  if (range.IsValid() && range.min >= 0.0f) range.Set(std::sqrt(range.min), std::sqrt(range.max));
}

// Inserts count copies of value at index (index at most the count).
template <class A, class T>
bool kxpres_InsertRun(A& a, int index, int count, const T& value)
{
  if (count <= 0) return true;
  // An index equal to the count is allowed and appends the run.
  if (index < 0 || index > a.GetCount()) return false;
  // The run is built apart and goes in with one Insert(), so the tail of the array is shifted once
  // rather than count times. If the run can't be allocated, the target array is still untouched.
  A run;
  if (!run.Alloc(count, -1, true)) return false;
  for (int i = 0; i < count; i++) run[i] = value;
  return a.Insert(index, run);
}

}  // namespace

// ============================================================================ scalars

KxDataPartScalarResult::KxDataPartScalarResult() : m_pValues(new KxFloatArray)
{
  // m_pValues exists from construction on, and the methods below dereference it without a null
  // test. m_pNodeAverages may be null, which means that there are no node averages, and is tested
  // before use.
  SetClassName("KxDataPartScalarResult");
}

KxDataPartScalarResult::~KxDataPartScalarResult()
{
  delete m_pValues;
  delete m_pNodeAverages;
}

// The value range is not touched here, so UpdateRanges() has to follow when it should match the
// new values.
void KxDataPartScalarResult::SetValues(KxFloatArray* values)
{
  kxres::ReplaceOrEmpty(m_pValues, values);
}

bool KxDataPartScalarResult::CopyValues(const KxFloatArray& values)
{
  *m_pValues = values;
  // The assignment gives no status, so a count that differs from the source is how a failed
  // allocation shows.
  if (m_pValues->GetCount() == values.GetCount()) return true;
  return KxReportAllocError("KxDataPartScalarResult::CopyValues()", kResultsFile, __LINE__);
}

bool KxDataPartScalarResult::SetNumResults(int n, bool fillUndefined)
{
  if (!kxpres_Size(*m_pValues, n))
    return KxReportAllocError("KxDataPartScalarResult::SetNumResults()", kResultsFile, __LINE__);
  // The fill covers the whole array, including values that the resize kept. Without the flag, the
  // old ones stay.
  if (fillUndefined)
    for (int i = 0; i < m_pValues->GetCount(); i++) (*m_pValues)[i] = KX_FLOAT_UNDEFINED;
  return true;
}

float KxDataPartScalarResult::GetValue(int i) const
{
  return i >= 0 && i < m_pValues->GetCount() ? (*m_pValues)[i] : KX_FLOAT_UNDEFINED;
}

void KxDataPartScalarResult::SetValue(int i, float v)
{
  if (i < 0 || i >= m_pValues->GetCount()) return;
  (*m_pValues)[i] = v;
  // The range only gets the new value to take in. If the overwritten value was the minimum or
  // maximum, that bound stays until the range is computed again from the array.
  m_valueRange.Update(v, -1);
}

void KxDataPartScalarResult::SetAllValues(float v)
{
  for (int i = 0; i < m_pValues->GetCount(); i++) (*m_pValues)[i] = v;
  if (m_pNodeAverages)
    for (int i = 0; i < m_pNodeAverages->GetCount(); i++) (*m_pNodeAverages)[i] = v;
  m_valueRange.min = m_valueRange.max = v;
}

bool KxDataPartScalarResult::AddValue(float v)
{
  return m_pValues->Add(v) ||
         KxReportAllocError("KxDataPartScalarResult::AddValue()", kResultsFile, __LINE__);
}

bool KxDataPartScalarResult::AddValues(const float* v, int n)
{
  return n <= 0 || m_pValues->AddGrow(v, n) ||
         KxReportAllocError("KxDataPartScalarResult::AddValues()", kResultsFile, __LINE__);
}

// Ranges set here are pinned: UpdateRanges() does nothing afterwards, even when values change,
// until RecomputeRanges() clears the flag.
void KxDataPartScalarResult::SetRanges(const KxFloatRangeID& values,
                                       const KxFloatRangeID& nodeAverages)
{
  m_valueRange = values;
  m_nodeAverageRange = nodeAverages;
  m_bRangesFixed = true;
}

void KxDataPartScalarResult::UpdateRanges()
{
  if (m_bRangesFixed) return;
  kxpres_FloatRange(m_pValues, m_valueRange);
  kxpres_FloatRange(m_pNodeAverages, m_nodeAverageRange);
}

// The way back from SetRanges(): the flag has to be cleared first, or UpdateRanges() would return
// at once.
void KxDataPartScalarResult::RecomputeRanges()
{
  m_bRangesFixed = false;
  UpdateRanges();
}

int KxDataPartScalarResult::GetNumNodeAverageResults() const
{
  return m_pNodeAverages ? m_pNodeAverages->GetCount() : 0;
}

// The record takes over the array and deletes it later, so the caller must not free it. The node
// average range keeps its old bounds until the next update.
void KxDataPartScalarResult::SetNodeAverageValues(KxFloatArray* values)
{
  kxres::ReplaceOwned(m_pNodeAverages, values);
}

float KxDataPartScalarResult::GetNodeAverageValue(int i) const
{
  if (!m_pNodeAverages || i < 0 || i >= m_pNodeAverages->GetCount()) return KX_FLOAT_UNDEFINED;
  return (*m_pNodeAverages)[i];
}

bool KxDataPartScalarResult::SetNumNodeAverageResults(int n, bool fillUndefined)
{
  const char* function = "KxDataPartScalarResult::SetNumNodeAverageResults()";
  // The array is created on first use. kxpres_NewArray() has already reported a failure, hence the
  // plain false.
  if (!m_pNodeAverages && !(m_pNodeAverages = kxpres_NewArray<KxFloatArray>(function)))
    return false;
  if (!kxpres_Size(*m_pNodeAverages, n))
    return KxReportAllocError(function, kResultsFile, __LINE__);
  if (fillUndefined)
    for (int i = 0; i < m_pNodeAverages->GetCount(); i++)
      (*m_pNodeAverages)[i] = KX_FLOAT_UNDEFINED;
  return true;
}

bool KxDataPartScalarResult::CopyNodeAverageResults(const KxFloatArray& values)
{
  const char* function = "KxDataPartScalarResult::CopyNodeAverageResults()";
  if (!m_pNodeAverages && !(m_pNodeAverages = kxpres_NewArray<KxFloatArray>(function)))
    return false;
  *m_pNodeAverages = values;
  return m_pNodeAverages->GetCount() == values.GetCount() ||
         KxReportAllocError(function, kResultsFile, __LINE__);
}

bool KxDataPartScalarResult::AddNodeAverageValue(float v)
{
  const char* function = "KxDataPartScalarResult::AddNodeAverageValue()";
  if (!m_pNodeAverages && !(m_pNodeAverages = kxpres_NewArray<KxFloatArray>(function)))
    return false;
  return m_pNodeAverages->Add(v) || KxReportAllocError(function, kResultsFile, __LINE__);
}

bool KxDataPartScalarResult::AddNodeAverageValues(const float* v, int n)
{
  const char* function = "KxDataPartScalarResult::AddNodeAverageValues()";
  // This runs before the test of n, so a call with n = 0 still leaves an empty array behind.
  // GetNumNodeAverageResults() gives 0 for both states, but GetValuesForMapping(1) then returns an
  // array instead of null.
  if (!m_pNodeAverages && !(m_pNodeAverages = kxpres_NewArray<KxFloatArray>(function)))
    return false;
  return n <= 0 || m_pNodeAverages->AddGrow(v, n) ||
         KxReportAllocError(function, kResultsFile, __LINE__);
}

// Resetting the range together with the array keeps bounds of deleted averages from being shown.
// ComputeNodeAverage(), Copy() and the item upkeep call this first, since averages go stale when
// values or topology change.
void KxDataPartScalarResult::DeleteNodeAverageResults()
{
  delete m_pNodeAverages;
  m_pNodeAverages = nullptr;
  m_nodeAverageRange.Reset();
}

// The record's own mapping is tested first, so a result stored per node (mapping 1) hands out its
// values and not the averages. Other results offer the averages for mapping 1, and null for a
// mapping they do not hold.
KxFloatArray* KxDataPartScalarResult::GetValuesForMapping(int mapping)
{
  if (mapping == m_iMapping) return m_pValues;
  return mapping == 1 ? m_pNodeAverages : nullptr;
}

const KxFloatArray* KxDataPartScalarResult::GetValuesForMapping(int mapping) const
{
  if (mapping == m_iMapping) return m_pValues;
  return mapping == 1 ? m_pNodeAverages : nullptr;
}

KxFloatRangeID& KxDataPartScalarResult::GetRangeForMapping(KxFloatRangeID& out, int mapping) const
{
  return kxres::RangeForMapping(out, mapping, m_iMapping, m_valueRange, m_nodeAverageRange);
}

// For mapping 1 the stored value is the node's own. For other mappings the answer comes from the
// averages, so it is undefined until they have been computed or set.
float KxDataPartScalarResult::GetNodeValue(int node, bool* averaged) const
{
  if (averaged) *averaged = m_iMapping != 1;
  return m_iMapping == 1 ? GetValue(node) : GetNodeAverageValue(node);
}

// Reduces whatever is stored for the element to one number, the plain mean of its items. derived
// is set even when the value turns out undefined, and is false only for mapping 2, where the value
// is stored per element.
float KxDataPartScalarResult::GetElementValue(int element, const KxDataFEMElements& elements,
                                              bool* derived) const
{
  if (derived) *derived = m_iMapping != 2;
  const int count = m_pValues->GetCount();
  if (count == 0 || element < 0 || element >= elements.GetNumElements()) return KX_FLOAT_UNDEFINED;
  const float* v = m_pValues->GetData();
  // Node values are not contiguous per element, so they are gathered through the connectivity. One
  // node index outside the values makes the whole result undefined, not a mean of the rest.
  if (m_iMapping == 1) {
    // The element's nodes through its connectivity.
    const int* nodes = elements.GetElementNodes(element);
    const int n = elements.GetNumElementNodes(element);
    float sum = 0.0f;
    for (int j = 0; j < n; j++) {
      if (nodes[j] < 0 || nodes[j] >= count) return KX_FLOAT_UNDEFINED;
      sum += v[nodes[j]];
    }
    return n > 0 ? sum / float(n) : sum;
  }
  int start = 0, n = 0;
  if (!kxres::ElementItems(elements, m_iMapping, element, &start, &n)) return KX_FLOAT_UNDEFINED;
  // Guards against fewer values than the element block calls for: a run of 4 from position 6 needs
  // 10 values, so with 8 stored the result is undefined.
  if (start < 0 || start + n > count) return KX_FLOAT_UNDEFINED;
  float sum = 0.0f;
  // With start 8 and n 4, v[8] to v[11] are averaged: 1, 2, 3 and 6 give 12 / 4 = 3. An element
  // without items yields 0, as the division is skipped.
  for (int j = 0; j < n; j++) sum += v[start + j];
  return n > 0 ? sum / float(n) : sum;
}

// Only mapping 3 stores a value per element corner. Every other mapping turns the local node into
// a part node and takes what GetNodeValue() has for it, so neighbouring elements then get the same
// value at a shared node.
float KxDataPartScalarResult::GetElementNodeValue(int element, unsigned char localNode,
                                                  const KxDataFEMElements& elements,
                                                  bool* averaged) const
{
  if (element < 0 || element >= elements.GetNumElements()) {
    if (averaged) *averaged = m_iMapping != 3 && m_iMapping != 1;
    return KX_FLOAT_UNDEFINED;
  }
  if (m_iMapping == 3) {
    if (averaged) *averaged = false;
    // An element's corners lie in one run from its start: with start 20, local node 2 reads value
    // 22.
    return GetValue(elements.GetElementStart(element) + localNode);
  }
  if (localNode >= elements.GetNumElementNodes(element)) {
    if (averaged) *averaged = m_iMapping != 1;
    return KX_FLOAT_UNDEFINED;
  }
  return GetNodeValue(elements.GetElementNodes(element)[localNode], averaged);
}

bool KxDataPartScalarResult::Copy(const KxDataPartScalarResult& other)
{
  // Copying onto itself must stop here, because the next step deletes the node averages that would
  // be the source.
  if (&other == this) return true;
  DeleteNodeAverageResults();
  if (!CopyValues(*other.m_pValues)) return false;
  if (other.m_pNodeAverages) {
    m_pNodeAverages = kxpres_NewArray<KxFloatArray>("KxDataPartScalarResult::Copy()");
    if (!m_pNodeAverages) return false;
    *m_pNodeAverages = *other.m_pNodeAverages;
    if (m_pNodeAverages->GetCount() != other.m_pNodeAverages->GetCount())
      return KxReportAllocError("KxDataPartScalarResult::Copy()", kResultsFile, __LINE__);
  }
  // The bounds are taken over rather than computed again, so ranges that were set by hand on the
  // source reach the copy with their numbers.
  m_valueRange = other.m_valueRange;
  m_nodeAverageRange = other.m_nodeAverageRange;
  return true;
}

// Must run while the part still has its old elements, since the position and length of each run
// are read from them. The indices have to be ascending and without duplicates for the removal from
// the back to hit the right items.
bool KxDataPartScalarResult::DeleteItems(bool nodes, const KxIntArray& indices,
                                         const KxDataFEMPart& part)
{
  // Done even when the values themselves are not concerned: averages are indexed by node and
  // depend on the topology, so any change of nodes or elements outdates them.
  DeleteNodeAverageResults();
  const KxDataFEMElements* elements = part.GetElements();
  const bool elementMapping = m_iMapping >= 2 && m_iMapping <= 5;
  // Node changes concern mapping 1 only, element changes the mappings 2 to 5. Other combinations
  // leave the values as they are and count as success.
  if (nodes ? m_iMapping != 1 : (!elementMapping || !elements)) return true;
  // First make sure every run lies inside the values: nothing is removed otherwise.
  const int count = m_pValues->GetCount();
  for (int k = 0; k < indices.GetCount(); k++) {
    int start = indices[k], n = 1;
    // For nodes the run is the single value at the index. For elements, ElementItems() replaces
    // start and n by the element's run.
    if (!nodes && (indices[k] < 0 || indices[k] >= elements->GetNumElements() ||
                   !kxres::ElementItems(*elements, m_iMapping, indices[k], &start, &n)))
      return KxReportDebugError("KxDataPartScalarResult::DeleteItems()", kResultsFile, __LINE__,
                                "element %d outside the block", indices[k]);
    if (start < 0 || start + n > count)
      return KxReportDebugError("KxDataPartScalarResult::DeleteItems()", kResultsFile, __LINE__,
                                "items %d..%d outside the %d values", start, start + n - 1, count);
  }
  // From the last index down, so each removal leaves the earlier positions intact.
  for (int k = indices.GetCount() - 1; k >= 0; k--) {
    int start = indices[k], n = 1;
    // With runs 0..3 and 8..11 to remove, 8..11 goes first. The other way round, the second run
    // would already have moved to 4..7 and wrong values would go.
    if (!nodes) kxres::ElementItems(*elements, m_iMapping, indices[k], &start, &n);
    if (n > 0) m_pValues->Remove(start, n);
  }
  return true;
}

// The counterpart of DeleteItems(), with the opposite order of calls for elements: the new ones
// must already be in the part's block, because the size of the gap is read from them. The new
// slots are undefined until values are set.
bool KxDataPartScalarResult::InsertItems(bool nodes, int first, int count,
                                         const KxDataFEMPart& part)
{
  DeleteNodeAverageResults();
  const KxDataFEMElements* elements = part.GetElements();
  int at = first, n = count;
  if (nodes) {
    if (m_iMapping != 1) return true;
  } else {
    if (m_iMapping < 2 || m_iMapping > 5 || !elements) return true;
    if (first < 0 || count < 0 || first + count > elements->GetNumElements())
      return KxReportDebugError("KxDataPartScalarResult::InsertItems()", kResultsFile, __LINE__,
                                "elements %d..%d are not in the block", first, first + count - 1);
    n = 0;
    // The first element's start gives the insert position and the item counts add up to the gap.
    // Two new elements with 4 and 3 items starting at 12 open 7 undefined slots from 12 on.
    for (int e = first; e < first + count; e++) {
      int s = 0, c = 0;
      kxres::ElementItems(*elements, m_iMapping, e, &s, &c);
      if (e == first) at = s;
      n += c;
    }
    // With no elements the loop never set the position, and at still holds an element index, which
    // must not be checked as an item position.
    if (count == 0) return true;
  }
  // A position equal to the count passes, as items added at the end of the part are appended.
  if (at < 0 || at > m_pValues->GetCount())
    return KxReportDebugError("KxDataPartScalarResult::InsertItems()", kResultsFile, __LINE__,
                              "insert position %d beyond the %d values", at, m_pValues->GetCount());
  return kxpres_InsertRun(*m_pValues, at, n, KX_FLOAT_UNDEFINED) ||
         KxReportAllocError("KxDataPartScalarResult::InsertItems()", kResultsFile, __LINE__);
}

// ============================================================================ vectors

KxDataPartVectorResult::KxDataPartVectorResult()
{
  // Unlike the scalar record, this one starts without a value array. A null m_pVectors means no
  // vectors, so the methods test it or create it on demand.
  SetClassName("KxDataPartVectorResult");
}

KxDataPartVectorResult::~KxDataPartVectorResult()
{
  delete m_pVectors;
  delete m_pNodeAverages;
}

// Takes over the array, which the destructor deletes. Null drops the present vectors. The ranges
// are not updated here.
void KxDataPartVectorResult::SetVectors(KxVectorArray* vectors)
{
  kxres::ReplaceOwned(m_pVectors, vectors);
}

int KxDataPartVectorResult::GetNumVectors() const
{
  return m_pVectors ? m_pVectors->GetCount() : 0;
}

bool KxDataPartVectorResult::SetNumVectors(int n, bool fillUndefined)
{
  const char* function = "KxDataPartVectorResult::SetNumVectors()";
  // Zero vectors are represented by no array at all, not by an empty one.
  if (n <= 0) {
    SetVectors(nullptr);
    return true;
  }
  if (!m_pVectors && !(m_pVectors = kxpres_NewArray<KxVectorArray>(function))) return false;
  if (!kxpres_Size(*m_pVectors, n)) return KxReportAllocError(function, kResultsFile, __LINE__);
  if (fillUndefined)
    for (int i = 0; i < n; i++) (*m_pVectors)[i] = KxUndefinedVector();
  return true;
}

// Differs from SetNumVectors() in the fill: existing vectors are kept and only added slots become
// undefined. Going from 10 to 14 fills 10 to 13, and shrinking fills nothing. A negative count is
// refused without a report.
bool KxDataPartVectorResult::Realloc(int n, bool fillUndefined)
{
  const int c = GetNumVectors();
  if (n < 0) return false;
  if (n == 0 || c == 0) return SetNumVectors(n, fillUndefined);
  if (!kxpres_Size(*m_pVectors, n))
    return KxReportAllocError("KxDataPartVectorResult::Realloc()", kResultsFile, __LINE__);
  if (fillUndefined)
    for (int i = c; i < n; i++) (*m_pVectors)[i] = KxUndefinedVector();
  return true;
}

KxVector KxDataPartVectorResult::GetVector(int i) const
{
  if (!m_pVectors || i < 0 || i >= m_pVectors->GetCount()) return KxUndefinedVector();
  return (*m_pVectors)[i];
}

bool KxDataPartVectorResult::AddVector(const KxVector& v)
{
  const char* function = "KxDataPartVectorResult::AddVector()";
  if (!m_pVectors && !(m_pVectors = kxpres_NewArray<KxVectorArray>(function))) return false;
  return m_pVectors->Add(v) || KxReportAllocError(function, kResultsFile, __LINE__);
}

bool KxDataPartVectorResult::CopyVectors(const KxVectorArray& vectors)
{
  const char* function = "KxDataPartVectorResult::CopyVectors()";
  if (!m_pVectors && !(m_pVectors = kxpres_NewArray<KxVectorArray>(function))) return false;
  *m_pVectors = vectors;
  return m_pVectors->GetCount() == vectors.GetCount() ||
         KxReportAllocError(function, kResultsFile, __LINE__);
}

// Copies count vectors from position first of the source to position at here: first 2, count 3, at
// 5 puts source vectors 2..4 into 5..7. The source may be this record.
bool KxDataPartVectorResult::CopyResultData(const KxDataPartVectorResult& source, int first, int at,
                                            int count)
{
  const char* function = "KxDataPartVectorResult::CopyResultData()";
  if (count <= 0) return true;
  // As count is positive here, passing this test also proves that the source has a vector array,
  // so it can be dereferenced below.
  if (first < 0 || at < 0 || first + count > source.GetNumVectors())
    return KxReportDebugError(function, kResultsFile, __LINE__,
                              "vectors %d..%d are not in the source", first, first + count - 1);
  if (&source == this) {
    // Growing the array would move the vectors being copied: copy them out first.
    KxVectorArray run;
    if (!run.Set(m_pVectors->GetData() + first, count, 0) ||
        !m_pVectors->Set(run.GetData(), count, at))
      return KxReportAllocError(function, kResultsFile, __LINE__);
    return true;
  }
  if (!m_pVectors && !(m_pVectors = kxpres_NewArray<KxVectorArray>(function))) return false;
  return m_pVectors->Set(source.m_pVectors->GetData() + first, count, at) ||
         KxReportAllocError(function, kResultsFile, __LINE__);
}

bool KxDataPartVectorResult::SetVectorByID(int nodeID, const KxVector& v, const KxDataFEMPart& part)
{
  const char* function = "KxDataPartVectorResult::SetVectorByID()";
  const int node = part.GetNodes() ? part.GetNodes()->FindNodeByID(nodeID) : -1;
  // An unknown ID, or a part without nodes, gives false without a report, while a failed
  // allocation is reported.
  if (node < 0) return false;
  if (!m_pVectors && !(m_pVectors = kxpres_NewArray<KxVectorArray>(function))) return false;
  return m_pVectors->Set(&v, 1, node) || KxReportAllocError(function, kResultsFile, __LINE__);
}

// The ID is looked up among the elements here, whereas SetVectorByID() looks among the nodes. An
// unknown ID becomes index -1, which GetVector() answers with the undefined vector.
KxVector KxDataPartVectorResult::GetVectorByID(int elementID, const KxDataFEMPart& part) const
{
  const int element = part.GetElements() ? part.GetElements()->FindElementByUserID(elementID) : -1;
  return GetVector(element);
}

int KxDataPartVectorResult::GetNumNodeAverageVectors() const
{
  return m_pNodeAverages ? m_pNodeAverages->GetCount() : 0;
}

void KxDataPartVectorResult::SetNodeAverageVectors(KxVectorArray* vectors)
{
  kxres::ReplaceOwned(m_pNodeAverages, vectors);
}

void KxDataPartVectorResult::DeleteNodeAverageVectors()
{
  delete m_pNodeAverages;
  m_pNodeAverages = nullptr;
  m_nodeAverageRange.Reset();
}

// As for scalars, the record's own mapping wins over the averages. The result can be null even for
// that mapping when no vectors are stored.
KxVectorArray* KxDataPartVectorResult::GetVectorsForMapping(int mapping)
{
  if (mapping == m_iMapping) return m_pVectors;
  return mapping == 1 ? m_pNodeAverages : nullptr;
}

const KxVectorArray* KxDataPartVectorResult::GetVectorsForMapping(int mapping) const
{
  if (mapping == m_iMapping) return m_pVectors;
  return mapping == 1 ? m_pNodeAverages : nullptr;
}

void KxDataPartVectorResult::SetRanges(const KxFloatRangeID& values,
                                       const KxFloatRangeID& nodeAverages)
{
  m_valueRange = values;
  m_nodeAverageRange = nodeAverages;
  m_bRangesFixed = true;
}

// The bounds are vector lengths, not components, and undefined vectors do not count. Ranges pinned
// by SetRanges() are left alone.
void KxDataPartVectorResult::UpdateRanges()
{
  if (m_bRangesFixed) return;
  kxpres_LengthRange(m_pVectors, m_valueRange);
  kxpres_LengthRange(m_pNodeAverages, m_nodeAverageRange);
}

void KxDataPartVectorResult::RecomputeRanges()
{
  m_bRangesFixed = false;
  UpdateRanges();
}

bool KxDataPartVectorResult::Copy(const KxDataPartVectorResult& other)
{
  const char* function = "KxDataPartVectorResult::Copy()";
  if (&other == this) return true;
  if (other.m_pVectors) {
    // The new array is filled and checked before it replaces the present one, so a failure at this
    // point leaves the record unchanged.
    KxVectorArray* copy = kxpres_NewArray<KxVectorArray>(function);
    if (!copy) return false;
    *copy = *other.m_pVectors;
    if (copy->GetCount() != other.m_pVectors->GetCount()) {
      delete copy;
      return KxReportAllocError(function, kResultsFile, __LINE__);
    }
    SetVectors(copy);
  }
  m_valueRange = other.m_valueRange;
  m_iMapping = other.m_iMapping;
  m_nodeAverageRange = other.m_nodeAverageRange;
  if (other.m_pNodeAverages) {
    // By now the vectors, mapping and ranges have been taken over. A failure here returns false
    // with those already copied and the averages not.
    KxVectorArray* copy = kxpres_NewArray<KxVectorArray>(function);
    if (!copy) return false;
    *copy = *other.m_pNodeAverages;
    if (copy->GetCount() != other.m_pNodeAverages->GetCount()) {
      delete copy;
      return KxReportAllocError(function, kResultsFile, __LINE__);
    }
    SetNodeAverageVectors(copy);
  }
  return true;
}

bool KxDataPartVectorResult::DeleteItems(bool nodes, const KxIntArray& indices,
                                         const KxDataFEMPart&)
{
  if (!nodes || !m_pVectors) return true;
  const int count = m_pVectors->GetCount();
  // All indices are tested before the first removal, so a bad one leaves the vectors complete.
  for (int k = 0; k < indices.GetCount(); k++)
    if (indices[k] < 0 || indices[k] >= count)
      return KxReportDebugError("KxDataPartVectorResult::DeleteItems()", kResultsFile, __LINE__,
                                "node %d outside the %d vectors", indices[k], count);
  // Runs from the back, which relies on ascending indices: each removal then shifts only vectors
  // that have already been dealt with.
  for (int k = indices.GetCount() - 1; k >= 0; k--) m_pVectors->Remove(indices[k], 1);
  return true;
}

bool KxDataPartVectorResult::InsertItems(bool nodes, int first, int count, const KxDataFEMPart&)
{
  if (!nodes || !m_pVectors) return true;
  if (first < 0 || first > m_pVectors->GetCount())
    return KxReportDebugError("KxDataPartVectorResult::InsertItems()", kResultsFile, __LINE__,
                              "insert position %d beyond the %d vectors", first,
                              m_pVectors->GetCount());
  // The range was tested above, so a failure at this point can only come from memory, which is
  // what gets reported.
  return kxpres_InsertRun(*m_pVectors, first, count, KxUndefinedVector()) ||
         KxReportAllocError("KxDataPartVectorResult::InsertItems()", kResultsFile, __LINE__);
}

// ============================================================================ displacements

KxDataPartDisplacements::KxDataPartDisplacements()
{
  SetClassName("KxDataPartDisplacements");
}

KxDataPartDisplacements::~KxDataPartDisplacements()
{
  // The positions are reference counted and may have other holders, while the kept displacements
  // belong to this record alone.
  KxRefCountClass::Release(m_pNodes);
  delete m_pUnscaled;
}

void KxDataPartDisplacements::SetDisplacements(KxNodes* nodes)
{
  if (nodes == m_pNodes) return;
  // The new reference is taken before the old one is released, so the new nodes stay alive even if
  // the old ones held the last reference to them.
  KxRefCountClass::AddRef(nodes);
  KxRefCountClass::Release(m_pNodes);
  m_pNodes = nodes;
  // The kept displacements belong to the old positions. Applied to new ones, ApplyScaleFactor()
  // would put the nodes in the wrong place.
  delete m_pUnscaled;
  m_pUnscaled = nullptr;
}

void KxDataPartDisplacements::SetUnscaledDisplacements(KxVectorArray* kept)
{
  // Passing the array that is already held must change nothing, as the delete below would destroy
  // it and leave a dangling pointer.
  if (kept == m_pUnscaled) return;
  delete m_pUnscaled;
  m_pUnscaled = kept;
}

// Only records the factor that the present positions already contain and moves nothing;
// ApplyScaleFactor() does the moving. The kept displacements are dropped so that they are derived
// again with this factor: position 3, undeformed 1 and factor 2 give a displacement of 1.
void KxDataPartDisplacements::SetScaleFactor(float s)
{
  m_fScaleFactor = s;
  delete m_pUnscaled;
  m_pUnscaled = nullptr;
}

bool KxDataPartDisplacements::Copy(const KxDataPartDisplacements& other)
{
  const char* function = "KxDataPartDisplacements::Copy()";
  // Without this test the record would release its own nodes below and then have nothing left to
  // copy.
  if (&other == this) return true;
  m_fScaleFactor = other.m_fScaleFactor;
  m_range = other.m_range;
  KxRefCountClass::Release(m_pNodes);
  m_pNodes = nullptr;
  delete m_pUnscaled;
  m_pUnscaled = nullptr;
  if (other.m_pNodes) {
    // The copy gets nodes of its own instead of a shared reference, because ApplyScaleFactor()
    // writes into the coordinates and would otherwise move the source as well.
    KxNodes* nodes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes(false, false);
    if (!nodes) return KxReportAllocError(function, kResultsFile, __LINE__);
    // This reference becomes the one held through m_pNodes. Taken before the copy, it also lets
    // Release() dispose of the nodes if the copy fails.
    KxRefCountClass::AddRef(nodes);
    if (!nodes->Copy(*other.m_pNodes)) {
      KxRefCountClass::Release(nodes);
      return KxReportAllocError(function, kResultsFile, __LINE__);
    }
    m_pNodes = nodes;
  }
  if (other.m_pUnscaled) {
    // Without the kept displacement a copy at factor 0 would have lost it.
    m_pUnscaled = kxpres_NewArray<KxVectorArray>(function);
    if (!m_pUnscaled) return false;
    *m_pUnscaled = *other.m_pUnscaled;
    if (m_pUnscaled->GetCount() != other.m_pUnscaled->GetCount()) {
      // A short array must not stay: ApplyScaleFactor() refuses one with too few entries, whereas
      // with null it derives the displacements from the positions.
      delete m_pUnscaled;
      m_pUnscaled = nullptr;
      return KxReportAllocError(function, kResultsFile, __LINE__);
    }
  }
  return true;
}

// Measures how far each node lies from its undeformed position, at the scale factor now in the
// positions. If either node set is null, the previous range is kept.
void KxDataPartDisplacements::UpdateRange(const KxNodes* undeformed)
{
  if (!m_pNodes || !undeformed) return;
  m_range.Reset();
  const int n = m_pNodes->GetNumNodes();
  // Extra undeformed nodes are ignored. With too few of them the loop is skipped, and the range
  // ends up zero instead of reading past their end.
  if (n > 0 && undeformed->GetNumNodes() >= n) {
    const KxVectorArray& displaced = *m_pNodes->GetCoordinates();
    const KxVectorArray& base = *undeformed->GetCoordinates();
    for (int i = 0; i < n; i++) m_range.Update(displaced[i].SquaredDistance(base[i]), i);
  }
  if (m_range.IsValid() && m_range.min >= 0.0f)
    m_range.Set(std::sqrt(m_range.min), std::sqrt(m_range.max));
  else
    m_range.SetZero();
}
