/*
 * Keeps one geometry together with six lists of results for it, and answers lookups, value ranges,
 * bounding boxes and item searches from them. Scalar, vector and element results are found by a
 * pair of integers, displacements, visibility and transformations by a single ID; each lookup
 * walks its list. Per-part records are matched to the geometry by part index, so the geometry has
 * to be set before results are converted, boxed or searched. Displacements and vector results can
 * be turned into each other, and the clean-up drops results that no given key or outside reference
 * still needs.
 */
#include "KxDataFEMModel.h"

#include <algorithm>
#include <new>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxRange.h"

namespace {

const char kFEMModelFile[] = "KxODataFEMModel";

// Lookups of the six lists: by key for the keyed results, by ID for the others.
template <class T>
int kxfem_FindByKey(const KxDataFEMModelResultList<T>& list, const KxIntCoord2D& key)
{
  // Compares both numbers of the pair. A negative answer means not found, which kxfem_At turns
  // into a null pointer.
  return list.FindIndex([&key](const T& r) { return r.GetResultID() == key; });
}
template <class T>
int kxfem_FindByID(const KxDataFEMModelResultList<T>& list, int id)
{
  return list.FindIndex([id](const T& r) { return r.GetID() == id; });
}
template <class T>
T* kxfem_At(const KxDataFEMModelResultList<T>& list, int index)
{
  return index >= 0 ? list.GetAt(index) : nullptr;
}
template <class T>
bool kxfem_RemoveKeys(KxDataFEMModelResultList<T>& list, const KxIntPairArray& keys)
{
  // Each key is looked up afresh, because a removal can shift the entries behind it. One key takes
  // out at most one entry, and a key without a match does not change the answer, which is always
  // true.
  for (int k = 0; k < keys.GetCount(); k++) list.RemoveEntry(kxfem_FindByKey(list, keys.Get(k)));
  return true;
}
// A null list removes every entry.
template <class T>
bool kxfem_RemoveIDs(KxDataFEMModelResultList<T>& list, const KxIntArray* ids)
{
  // Null and empty differ: an empty list of IDs removes nothing.
  if (!ids) {
    list.RemoveAll();
    return true;
  }
  for (int k = 0; k < ids->GetCount(); k++) list.RemoveEntry(kxfem_FindByID(list, (*ids)[k]));
  return true;
}

// The highest reference count among the per-part records; 0 without records.
template <class Result, class Get>
int kxfem_HighestPartRefCount(const Result& result, int numParts, Get get)
{
  // Looks at the records and not at the result that holds them, because a view may hold a single
  // part. Counts of 1, 1 and 2 give 2; null records are passed over.
  int highest = 0;
  for (int p = 0; p < numParts; p++)
    if (KxRefCountClass* part = get(result, p))
      highest = std::max(highest, KxRefCountClass::GetRefCount(part));
  return highest;
}

}  // namespace

KxDataFEMModel::KxDataFEMModel()
{
  SetClassName("KxDataFEMModel");
}

KxDataFEMModel::~KxDataFEMModel()
{
  // The lists are emptied before the reference to the geometry is given up.
  m_apDisplacements.RemoveAll();
  m_apScalarResults.RemoveAll();
  m_apVectorResults.RemoveAll();
  m_apVisibilityResults.RemoveAll();
  m_apElementResults.RemoveAll();
  m_apTransformations.RemoveAll();
  KxRefCountClass::Release(m_pGeometry);
}

void KxDataFEMModel::SetGeometry(KxDataFEMGeometry* geometry)
{
  // Setting the same geometry again must change nothing. Otherwise the new one is referenced
  // before the old one is released, so a geometry that only the old one kept alive survives the
  // exchange.
  if (geometry == m_pGeometry) return;
  KxRefCountClass::AddRef(geometry);
  KxRefCountClass::Release(m_pGeometry);
  m_pGeometry = geometry;
}

int KxDataFEMModel::GetPartIndex(int partID) const
{
  return m_pGeometry ? m_pGeometry->GetPartIndex(partID) : -1;
}

// ---------------------------------------------------------------- scalarResults

void KxDataFEMModel::SetScalarResultAt(int index, KxDataScalarResult* entry)
{
  m_apScalarResults.SetAt(index, entry, true);
}

bool KxDataFEMModel::SetNumScalarResults(int n)
{
  return m_apScalarResults.SetSize(n, -1);
}

int KxDataFEMModel::FindScalarResultIndex(const KxIntCoord2D& key) const
{
  return kxfem_FindByKey(m_apScalarResults, key);
}

// The pointer is borrowed from the list; a caller that needs it beyond a later removal has to hold
// its own reference.
KxDataScalarResult* KxDataFEMModel::GetScalarResult(const KxIntCoord2D& key) const
{
  return kxfem_At(m_apScalarResults, FindScalarResultIndex(key));
}

bool KxDataFEMModel::RemoveScalarResultAt(int index)
{
  return m_apScalarResults.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveScalarResult(const KxIntCoord2D& key)
{
  return m_apScalarResults.RemoveEntry(FindScalarResultIndex(key));
}

bool KxDataFEMModel::RemoveScalarResults(const KxIntPairArray& keys)
{
  return kxfem_RemoveKeys(m_apScalarResults, keys);
}

int KxDataFEMModel::AddScalarResult(KxDataScalarResult* entry)
{
  return m_apScalarResults.AddEntry(entry);
}

// ---------------------------------------------------------------- vectorResults

void KxDataFEMModel::SetVectorResultAt(int index, KxDataVectorResult* entry)
{
  m_apVectorResults.SetAt(index, entry, true);
}

bool KxDataFEMModel::SetNumVectorResults(int n)
{
  return m_apVectorResults.SetSize(n, -1);
}

int KxDataFEMModel::FindVectorResultIndex(const KxIntCoord2D& key) const
{
  return kxfem_FindByKey(m_apVectorResults, key);
}

KxDataVectorResult* KxDataFEMModel::GetVectorResult(const KxIntCoord2D& key) const
{
  return kxfem_At(m_apVectorResults, FindVectorResultIndex(key));
}

bool KxDataFEMModel::RemoveVectorResultAt(int index)
{
  return m_apVectorResults.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveVectorResult(const KxIntCoord2D& key)
{
  return m_apVectorResults.RemoveEntry(FindVectorResultIndex(key));
}

bool KxDataFEMModel::RemoveVectorResults(const KxIntPairArray& keys)
{
  return kxfem_RemoveKeys(m_apVectorResults, keys);
}

int KxDataFEMModel::AddVectorResult(KxDataVectorResult* entry)
{
  return m_apVectorResults.AddEntry(entry);
}

// ---------------------------------------------------------------- elementResults

void KxDataFEMModel::SetElementResultAt(int index, KxDataElementResult* entry)
{
  m_apElementResults.SetAt(index, entry, true);
}

bool KxDataFEMModel::SetNumElementResults(int n)
{
  return m_apElementResults.SetSize(n, -1);
}

int KxDataFEMModel::FindElementResultIndex(const KxIntCoord2D& key) const
{
  // Element results give their key through GetKey() and not GetResultID(), so the shared key
  // helpers do not fit and the search is written out here.
  return m_apElementResults.FindIndex(
      [&key](const KxDataElementResult& r) { return r.GetKey() == key; });
}

KxDataElementResult* KxDataFEMModel::GetElementResult(const KxIntCoord2D& key) const
{
  return kxfem_At(m_apElementResults, FindElementResultIndex(key));
}

bool KxDataFEMModel::RemoveElementResultAt(int index)
{
  return m_apElementResults.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveElementResult(const KxIntCoord2D& key)
{
  return m_apElementResults.RemoveEntry(FindElementResultIndex(key));
}

bool KxDataFEMModel::RemoveElementResults(const KxIntPairArray& keys)
{
  // Goes through the single removal for the same reason, with one fresh lookup per key.
  for (int k = 0; k < keys.GetCount(); k++) RemoveElementResult(keys.Get(k));
  return true;
}

int KxDataFEMModel::AddElementResult(KxDataElementResult* entry)
{
  return m_apElementResults.AddEntry(entry);
}

// ---------------------------------------------------------------- displacements

void KxDataFEMModel::SetDisplacementsAt(int index, KxDataDisplacements* entry)
{
  m_apDisplacements.SetAt(index, entry, true);
}

bool KxDataFEMModel::SetNumDisplacements(int n)
{
  return m_apDisplacements.SetSize(n, -1);
}

int KxDataFEMModel::FindDisplacementsIndex(int id) const
{
  return kxfem_FindByID(m_apDisplacements, id);
}

KxDataDisplacements* KxDataFEMModel::GetDisplacements(int id) const
{
  return kxfem_At(m_apDisplacements, FindDisplacementsIndex(id));
}

bool KxDataFEMModel::RemoveDisplacementsAt(int index)
{
  return m_apDisplacements.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveDisplacements(int id)
{
  return m_apDisplacements.RemoveEntry(FindDisplacementsIndex(id));
}

// Null clears the whole list, so a caller with nothing to remove must pass an empty array.
bool KxDataFEMModel::RemoveDisplacementsList(const KxIntArray* ids)
{
  return kxfem_RemoveIDs(m_apDisplacements, ids);
}

int KxDataFEMModel::AddDisplacements(KxDataDisplacements* entry)
{
  return m_apDisplacements.AddEntry(entry);
}

// ---------------------------------------------------------------- visibilityResults

void KxDataFEMModel::SetVisibilityResultAt(int index, KxDataVisibilityResult* entry)
{
  m_apVisibilityResults.SetAt(index, entry, true);
}

bool KxDataFEMModel::SetNumVisibilityResults(int n)
{
  return m_apVisibilityResults.SetSize(n, -1);
}

int KxDataFEMModel::FindVisibilityResultIndex(int id) const
{
  return kxfem_FindByID(m_apVisibilityResults, id);
}

KxDataVisibilityResult* KxDataFEMModel::GetVisibilityResult(int id) const
{
  return kxfem_At(m_apVisibilityResults, FindVisibilityResultIndex(id));
}

bool KxDataFEMModel::RemoveVisibilityResultAt(int index)
{
  return m_apVisibilityResults.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveVisibilityResult(int id)
{
  return m_apVisibilityResults.RemoveEntry(FindVisibilityResultIndex(id));
}

bool KxDataFEMModel::RemoveVisibilityResults(const KxIntArray* ids)
{
  return kxfem_RemoveIDs(m_apVisibilityResults, ids);
}

int KxDataFEMModel::AddVisibilityResult(KxDataVisibilityResult* entry)
{
  return m_apVisibilityResults.AddEntry(entry);
}

// ---------------------------------------------------------------- transformations

void KxDataFEMModel::SetTransformationsAt(int index, KxDataTransformations* entry)
{
  m_apTransformations.SetAt(index, entry, true);
}

bool KxDataFEMModel::SetNumTransformations(int n)
{
  return m_apTransformations.SetSize(n, -1);
}

int KxDataFEMModel::FindTransformationsIndex(int id) const
{
  return kxfem_FindByID(m_apTransformations, id);
}

KxDataTransformations* KxDataFEMModel::GetTransformations(int id) const
{
  return kxfem_At(m_apTransformations, FindTransformationsIndex(id));
}

bool KxDataFEMModel::RemoveTransformationsAt(int index)
{
  return m_apTransformations.RemoveEntry(index);
}

bool KxDataFEMModel::RemoveTransformations(int id)
{
  return m_apTransformations.RemoveEntry(FindTransformationsIndex(id));
}

bool KxDataFEMModel::RemoveTransformationsList(const KxIntArray* ids)
{
  return kxfem_RemoveIDs(m_apTransformations, ids);
}

int KxDataFEMModel::AddTransformations(KxDataTransformations* entry)
{
  return m_apTransformations.AddEntry(entry);
}

// ---------------------------------------------------------------- ranges

bool KxDataFEMModel::GetScalarRange(const KxIntCoord2D& key, KxFloatRangeID& out, int mode) const
{
  // The old content of out is dropped first, so false means that no matching result had a valid
  // range. A first number of -1 matches every result whatever the second number is; otherwise both
  // must agree. range is working space that GetRange may fill, and mode is handed through to it.
  out.Reset();
  KxFloatRangeID range;
  for (int i = 0; i < m_apScalarResults.GetSize(); i++) {
    const KxDataScalarResult* r = m_apScalarResults.GetAt(i);
    if (r && (key.first == -1 || r->GetResultID() == key)) out.Merge(r->GetRange(range, mode));
  }
  return out.IsValid();
}

bool KxDataFEMModel::GetVectorRange(const KxIntCoord2D& key, KxFloatRangeID& out) const
{
  // The same matching as for scalars, with -1 as the first number taking in all vector results.
  out.Reset();
  for (int i = 0; i < m_apVectorResults.GetSize(); i++) {
    const KxDataVectorResult* r = m_apVectorResults.GetAt(i);
    if (r && (key.first == -1 || r->GetResultID() == key)) out.Merge(r->GetValueRange());
  }
  return out.IsValid();
}

bool KxDataFEMModel::GetDisplacementRange(int displacementID, KxFloatRangeID& out) const
{
  out.Reset();
  for (int i = 0; i < m_apDisplacements.GetSize(); i++) {
    const KxDataDisplacements* d = m_apDisplacements.GetAt(i);
    if (d && (displacementID == -1 || d->GetID() == displacementID)) out.Merge(d->GetRange());
  }
  return out.IsValid();
}

// ---------------------------------------------------------------- boxes

bool KxDataFEMModel::GetPartBoundingBox(KxBoundingBox& out, int partIndex, int displacementID,
                                        int transformationID) const
{
  // The index is checked once here against the geometry; the displacements and transformations may
  // hold fewer parts and are checked on their own below.
  if (!m_pGeometry || partIndex < 0 || partIndex >= m_pGeometry->GetNumParts()) return false;
  KxNodes* nodes = nullptr;
  // Displaced nodes replace the undeformed ones as soon as the displacement ID is found. If that
  // entry has no record for this part, the answer is false, not the undeformed box; the part's own
  // nodes serve only when the ID is unknown.
  if (const KxDataDisplacements* d = GetDisplacements(displacementID)) {
    if (partIndex < d->GetNumPartDisplacements())
      nodes = KxDataPartDisplacements::GetDisplacementsOf(d->GetPartDisplacements(partIndex));
  } else if (const KxDataFEMPart* part = m_pGeometry->GetPart(partIndex)) {
    nodes = part->GetNodes();
  }
  if (!nodes || !nodes->GetBoundingBox(&out)) return false;
  // The transformation comes last, as it acts on the box of the nodes already chosen. An unknown
  // ID or a part past its end leaves the box as it is.
  const KxDataTransformations* t = GetTransformations(transformationID);
  if (t && partIndex < t->GetNumTransformations()) out.Transform(t->GetTransformation(partIndex));
  return true;
}

bool KxDataFEMModel::GetBoundingBox(KxBoundingBox& out, int displacementID,
                                    int transformationID) const
{
  if (!m_pGeometry) return false;
  // Parts without a box are left out of the union. True says only that there is a geometry: if no
  // part has a box, out stays in its reset state, so callers should test the box too.
  out.Reset();
  for (int i = 0; i < m_pGeometry->GetNumParts(); i++) {
    KxBoundingBox box;
    if (GetPartBoundingBox(box, i, displacementID, transformationID)) out.Add(box);
  }
  return true;
}

// ---------------------------------------------------------------- displacements

bool KxDataFEMModel::SetDisplacementScaleFactor(float factor, int displacementID,
                                                const KxIntCoord2D& key)
{
  KxDataDisplacements* d = GetDisplacements(displacementID);
  // Nothing to scale counts as success, so a caller may set a factor before displacements exist.
  if (!d || !m_pGeometry) return true;
  // A negative first number means that no vector result takes part, and ApplyScaleFactor then gets
  // null.
  const KxDataVectorResult* vectors = key.first >= 0 ? GetVectorResult(key) : nullptr;
  return d->ApplyScaleFactor(factor, *m_pGeometry, vectors);
}

// Turns displacements into a vector result under the key (displacementID, -1), so displacement 7
// becomes (7, -1). With replace an existing result is refilled in place, and whoever holds it sees
// the new vectors. The displacements are removed only after everything has succeeded, and only
// when keep is false.
bool KxDataFEMModel::CreateVectorResult(int displacementID, bool keep, bool replace)
{
  const char* function = "KxDataFEMModel::CreateVectorResult()";
  KxDataDisplacements* d = GetDisplacements(displacementID);
  if (!d || !m_pGeometry) return false;
  const KxIntCoord2D key(displacementID, -1);
  KxRefPtr<KxDataVectorResult> result(GetVectorResult(key));
  // An existing result ends the call here, before keep is looked at, so the displacements stay
  // even when keep is false.
  if (result && !replace) return true;
  const bool existed = bool(result);
  if (!result) {
    result = KxRefPtr<KxDataVectorResult>(
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataVectorResult);
    if (!result) return KxReportAllocError(function, kFEMModelFile, __LINE__);
  }
  result->SetResultID(key);
  const int numParts = m_pGeometry->GetNumParts();
  if (!result->SetNumPartResults(numParts))
    return KxReportAllocError(function, kFEMModelFile, __LINE__);
  for (int i = 0; i < numParts; i++) {
    const KxDataFEMPart* part = m_pGeometry->GetPart(i);
    const KxDataPartDisplacements* record =
        i < d->GetNumPartDisplacements() ? d->GetPartDisplacements(i) : nullptr;
    const KxNodes* displaced = KxDataPartDisplacements::GetDisplacementsOf(record);
    const int n = part ? part->GetNumNodes() : 0;
    // The positions hold undeformed + factor x displacement: the vectors are the
    // displacement itself, whatever factor the view shows it with. The kept unscaled
    // displacement serves when there is one; at factor 0 without it nothing is left.
    const KxVectorArray* unscaled = record ? record->GetUnscaledDisplacements() : nullptr;
    // A kept list shorter than the part's nodes would be read past its end, so it is dropped in
    // favour of the subtraction.
    if (unscaled && unscaled->GetCount() < n) unscaled = nullptr;
    const float factor = record ? record->GetScaleFactor() : 1.0f;
    if (!displaced || n <= 0 || displaced->GetNumNodes() < n || (!unscaled && factor == 0.0f)) {
      // Setting null matters when a result is refilled: the part would otherwise go on showing its
      // former vectors.
      result->SetPartResult(i, nullptr);
      continue;
    }
    KxRefPtr<KxDataPartVectorResult> vectors(
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartVectorResult);
    if (!vectors || !vectors->SetNumVectors(n, false))
      return KxReportAllocError(function, kFEMModelFile, __LINE__);
    const KxVectorArray& moved = *displaced->GetCoordinates();
    const KxVectorArray& base = *part->GetNodes()->GetCoordinates();
    if (unscaled) {
      for (int k = 0; k < n; k++) vectors->SetVector(k, (*unscaled)[k]);
    } else {
      // Undoes the scaling: a node at 10 with displacement 0.5 shown at factor 4 stands at 12, and
      // (12 - 10) * 0.25 gives 0.5 again. Factor 0 was turned away above, so the division is
      // defined.
      const float inverse = 1.0f / factor;
      for (int k = 0; k < n; k++) vectors->SetVector(k, (moved[k] - base[k]) * inverse);
    }
    result->SetPartResult(i, vectors.get());
  }
  result->UpdateRanges();
  // Only a new result is added; one that came from the list would otherwise be entered twice.
  if (!existed && AddVectorResult(result.get()) < 0)
    return KxReportAllocError(function, kFEMModelFile, __LINE__);
  // Must stay last: d and its records are read up to the loop's end, and a failure on the way
  // leaves the source in place.
  if (!keep) RemoveDisplacements(displacementID);
  return true;
}

// The reverse of CreateVectorResult. Only the first number of the key becomes the displacement ID,
// so (5, 0) and (5, 1) both lead to displacement 5; the second call leaves the first outcome alone
// unless replace is set.
bool KxDataFEMModel::CreateDisplacements(const KxIntCoord2D& key, bool keep, bool replace)
{
  const char* function = "KxDataFEMModel::CreateDisplacements()";
  KxDataVectorResult* vectors = GetVectorResult(key);
  if (!vectors || !m_pGeometry) return false;
  KxRefPtr<KxDataDisplacements> result(GetDisplacements(key.first));
  if (result && !replace) return true;
  const bool existed = bool(result);
  if (!result) {
    result = KxRefPtr<KxDataDisplacements>(
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataDisplacements);
    if (!result) return KxReportAllocError(function, kFEMModelFile, __LINE__);
  }
  result->SetID(key.first);
  const int numParts = m_pGeometry->GetNumParts();
  if (!result->SetNumParts(numParts)) return KxReportAllocError(function, kFEMModelFile, __LINE__);
  for (int i = 0; i < numParts; i++) {
    const KxDataFEMPart* part = m_pGeometry->GetPart(i);
    const KxDataPartVectorResult* v =
        i < vectors->GetNumPartResults() ? vectors->GetPartResult(i) : nullptr;
    const int n = part ? part->GetNumNodes() : 0;
    // One vector for every node: fewer would be read past their end.
    if (!v || n <= 0 || v->GetNumVectors() < n) {
      result->SetPartDisplacements(i, nullptr);
      continue;
    }
    KxRefPtr<KxDataPartDisplacements> record(
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataPartDisplacements);
    KxRefPtr<KxNodes> nodes(KxAllocationFailsNow() ? nullptr
                                                   : new (std::nothrow) KxNodes(false, false));
    if (!record || !nodes || !nodes->SetNumNodes(n))
      return KxReportAllocError(function, kFEMModelFile, __LINE__);
    const KxVectorArray& base = *part->GetNodes()->GetCoordinates();
    KxVectorArray& moved = *nodes->GetCoordinates();
    // A base position of 10 and a vector of 0.5 give 10.5, so the positions hold the full
    // displacement without further scaling.
    for (int k = 0; k < n; k++) moved[k] = base[k] + v->GetVectors()->Get(k);
    // The coordinates were written directly into the array, so the box has to be computed
    // afterwards; GetPartBoundingBox reads it from these nodes.
    nodes->ComputeBoundingBox();
    record->SetDisplacements(nodes.get());
    result->SetPartDisplacements(i, record.get());
  }
  result->UpdateRanges(*m_pGeometry, true);
  if (!existed && AddDisplacements(result.get()) < 0)
    return KxReportAllocError(function, kFEMModelFile, __LINE__);
  // Left to the end because vectors points into the list and is read throughout the loop.
  if (!keep) RemoveVectorResult(key);
  return true;
}

// ---------------------------------------------------------------- clean-up

int KxDataFEMModel::DeleteUnusedResults(const KxIntPairArray& scalarKeys,
                                        const KxIntPairArray& vectorKeys)
{
  // Two tests decide what is in use: scalar and vector results survive if their key is in the
  // given list, element results and displacements if one of their records is referenced elsewhere.
  // An empty key list therefore removes all results of its kind. Visibility results and
  // transformations are not touched, and the return value counts the entries removed.
  auto inUse = [](const KxIntPairArray& keys, const KxIntCoord2D& key) {
    for (int k = 0; k < keys.GetCount(); k++)
      if (keys.Get(k) == key) return true;
    return false;
  };
  int removed = 0;
  // Runs from the end so that removing entry i does not shift the entries still to be visited.
  for (int i = m_apScalarResults.GetSize() - 1; i >= 0; i--) {
    const KxDataScalarResult* r = m_apScalarResults.GetAt(i);
    if (r && !inUse(scalarKeys, r->GetResultID()) && m_apScalarResults.RemoveEntry(i)) removed++;
  }
  for (int i = m_apVectorResults.GetSize() - 1; i >= 0; i--) {
    const KxDataVectorResult* r = m_apVectorResults.GetAt(i);
    if (r && !inUse(vectorKeys, r->GetResultID()) && m_apVectorResults.RemoveEntry(i)) removed++;
  }
  // A per-part record with more than the result's own reference is shown somewhere.
  for (int i = m_apElementResults.GetSize() - 1; i >= 0; i--) {
    // The highest count must be exactly 1. A record at 2 or more keeps the whole result, and a
    // result without any records gives 0 and is kept as well.
    const KxDataElementResult* r = m_apElementResults.GetAt(i);
    if (r &&
        kxfem_HighestPartRefCount(
            *r, r->GetNumPartResults(),
            [](const KxDataElementResult& e, int p) { return e.GetPartResult(p); }) == 1 &&
        m_apElementResults.RemoveEntry(i))
      removed++;
  }
  for (int i = m_apDisplacements.GetSize() - 1; i >= 0; i--) {
    const KxDataDisplacements* d = m_apDisplacements.GetAt(i);
    if (d &&
        kxfem_HighestPartRefCount(
            *d, d->GetNumPartDisplacements(),
            [](const KxDataDisplacements& e, int p) { return e.GetPartDisplacements(p); }) == 1 &&
        m_apDisplacements.RemoveEntry(i))
      removed++;
  }
  return removed;
}

// ---------------------------------------------------------------- set filling

bool KxDataFEMModel::AddElementsByPropertyToSet(KxDataSet& set, int property, int partID,
                                                const KxIntArray& values) const
{
  // Accepts only sets of item type 4, the type that takes element items here, and property numbers
  // 0 to 2. A partID of -1 means all parts.
  if (set.GetItemType() != 4 || !m_pGeometry || property < 0 || property > 2) return false;
  // The values sorted once, so that each element costs a bisection.
  KxIntArray sorted;
  // The caller's list is const, so a copy is sorted. An empty list leaves sorted empty: no element
  // matches, nothing is added and the call still returns true.
  if (values.GetCount() > 0 && !sorted.Set(values, -1, 0, 0))
    return KxReportAllocError("KxDataFEMModel::AddElementsByPropertyToSet()", kFEMModelFile,
                              __LINE__);
  sorted.Sort(true);
  const int geometryID = m_pGeometry->GetID();
  for (int i = 0; i < m_pGeometry->GetNumParts(); i++) {
    const KxDataFEMPart* part = m_pGeometry->GetPart(i);
    if (!part || (partID != -1 && part->GetID() != partID) || !part->GetElements()) continue;
    const int* propertyValues = part->GetElements()->GetUserPropertyValues(property);
    // A part that has no values for this property is passed over and is not an error.
    if (!propertyValues) continue;
    for (int e = 0; e < part->GetNumElements(); e++)
      if (sorted.FindSorted(propertyValues[e]) >= 0)
        set.Add(KxPartItem(-1, -1, geometryID, part->GetID(), e, 255));
  }
  return true;
}

namespace {
// Appends to items and does not clear it, so calls for several parts build one list. The part must
// have elements, since they are dereferenced at once; both callers test this. Elements are visited
// by rising index, which gives the order that AddItemsInRangeToSet relies on when it hands the
// list over as sorted.
void KxFemCollectElementsInRange(const KxDataFEMPart& part, const KxDataPartScalarResult& values,
                                 int geometryID, const KxFloatRange& range,
                                 std::vector<KxPartItem>& items)
{
  const KxDataFEMElements& elements = *part.GetElements();
  // Room for every element: only the pages the hits fill are touched, and the list never
  // moves while it grows.
  items.reserve(items.size() + size_t(part.GetNumElements()));
  for (int e = 0; e < part.GetNumElements(); e++)
    if (range.Contains(values.GetElementValue(e, elements)))
      items.emplace_back(-1, -1, geometryID, part.GetID(), e, 255);
}
}  // namespace

// Collects across the parts into the caller's vector and keeps what was already in it. False means
// that the result or the geometry is missing; a range that nothing falls into still gives true
// with no new items.
bool KxDataFEMModel::GetElementsInScalarRange(const KxIntCoord2D& key, int partID,
                                              const KxFloatRange& range,
                                              std::vector<KxPartItem>& items) const
{
  const KxDataScalarResult* result = GetScalarResult(key);
  if (!result || !m_pGeometry) return false;
  // A result may have fewer part records than the geometry has parts, or more, so only the indices
  // both have are visited.
  const int numParts = std::min(m_pGeometry->GetNumParts(), result->GetNumPartResults());
  for (int i = 0; i < numParts; i++) {
    const KxDataFEMPart* part = m_pGeometry->GetPart(i);
    const KxDataPartScalarResult* r = result->GetPartResult(i);
    if (part && r && part->GetElements() && (partID == -1 || part->GetID() == partID))
      KxFemCollectElementsInRange(*part, *r, m_pGeometry->GetID(), range, items);
  }
  return true;
}

// The item type of the set decides what is searched: type 4 takes elements by their element value,
// type 1 takes nodes by the value at the same index. Any other type adds nothing, yet the call
// returns true as long as the result and geometry exist.
bool KxDataFEMModel::AddItemsInRangeToSet(KxDataSet& set, const KxIntCoord2D& key, int partID,
                                          const KxFloatRange& range) const
{
  const KxDataScalarResult* result = GetScalarResult(key);
  if (!result || !m_pGeometry) return false;
  const int type = set.GetItemType();
  const int geometryID = m_pGeometry->GetID();
  const int numParts = std::min(m_pGeometry->GetNumParts(), result->GetNumPartResults());
  for (int i = 0; i < numParts; i++) {
    const KxDataFEMPart* part = m_pGeometry->GetPart(i);
    const KxDataPartScalarResult* r = result->GetPartResult(i);
    if (!part || !r || (partID != -1 && part->GetID() != partID)) continue;
    if (type == 4 && part->GetElements()) {
      // A fresh list for each part keeps the hits in element order within one part and lets them
      // be added in one step.
      std::vector<KxPartItem> items;
      KxFemCollectElementsInRange(*part, *r, geometryID, range, items);
      set.AddSortedItems(items.data(), int(items.size()));
    } else if (type == 1 && part->GetNodes()) {
      // Values and nodes are paired by index, so the shorter of the two ends the loop: 100 nodes
      // with 80 values are searched up to index 79.
      const int n = std::min(part->GetNumNodes(), r->GetNumResults());
      for (int k = 0; k < n; k++)
        if (range.Contains(r->GetValue(k)))
          set.Add(KxPartItem(-1, -1, geometryID, part->GetID(), k, 255));
    }
  }
  return true;
}
