// The values of one result of one state, stored per FEM part, and the whole-model objects
// that collect one per-part record per geometry part.
//
// Per-part records: a scalar result (one float per item), a vector result (one vector per
// item), displaced node positions and element visibility flags. The mapping code of a
// scalar or vector result says what its items are and how they are ordered:
//   1 nodes, 2 elements, 3 element nodes (connectivity order), 4 element faces (element
//   after element, face after face), 5 element face nodes (element after element, face
//   after face, each face's nodes in the order of the element type's surface list),
//   6 polygons of the part's face set, 7 polygon nodes (face-set connectivity order),
//   99 not set.
// A float above 2.99e38 is undefined; the records write FLT_MAX where they create one, and
// an undefined vector has three FLT_MAX components. Ranges skip undefined values; among
// equal extremes the first item's index is kept.
//
// Whole-model records keep their per-part records in a counting list whose index is the
// geometry's part index (null for a part without a record). They never refer back to a
// model or geometry: every operation that needs topology is given the geometry.
//
// No error records: allocation failures go to KxReportAllocError, inconsistent input (a
// value array shorter than its items need, too few vectors) to KxReportDebugError, and
// both come back as false. Lookups never fail: a missing array or an index past the end
// gives FLT_MAX or the undefined vector. The records are plain containers: no locks.
#ifndef KXDATARESULTS_H
#define KXDATARESULTS_H

#include "KxArray.h"           // KxVector results, the transformations' matrix array
#include "KxIntPair.h"         // result keys are held by value
#include "KxOTemplateArray.h"  // per-part lists are counting pointer arrays
#include "KxObject.h"          // base class
#include "KxRange.h"           // ranges are held by value

class KxBoundingBox;
class KxDataFEMElements;
class KxDataFEMGeometry;
class KxDataFEMPart;
class KxNodes;

// The undefined vector: three FLT_MAX components.
KxVector KxUndefinedVector();

// ============================================================================ per part

class KxDataPartScalarResult : public KxRefCountClass {
 public:
  KxDataPartScalarResult();

  int GetResultMapping() const { return m_iMapping; }
  void SetResultMapping(int mapping) { m_iMapping = mapping; }

  // Never null.
  KxFloatArray* GetValues() { return m_pValues; }
  const KxFloatArray* GetValues() const { return m_pValues; }
  // Non-null: takes ownership (the old array is deleted unless it is the same); null
  // empties the values.
  void SetValues(KxFloatArray* values);
  bool CopyValues(const KxFloatArray& values);
  int GetNumResults() const { return m_pValues->GetCount(); }
  // n values (kept where they exist), all FLT_MAX with fillUndefined.
  virtual bool SetNumResults(int n, bool fillUndefined);
  // FLT_MAX outside the values.
  float GetValue(int i) const;
  // Ignored outside the values; otherwise widens the value range (index -1).
  void SetValue(int i, float v);
  // Every value and node average; the value range's bounds become v.
  void SetAllValues(float v);
  bool AddValue(float v);
  bool AddValues(const float* v, int n);

  const KxFloatRangeID& GetValueRange() const { return m_valueRange; }
  const KxFloatRangeID& GetNodeAverageRange() const { return m_nodeAverageRange; }
  // Both copied and fixed: the range updates leave them alone until RecomputeRanges.
  void SetRanges(const KxFloatRangeID& values, const KxFloatRangeID& nodeAverages);
  bool AreRangesFixed() const { return m_bRangesFixed; }
  void UpdateRanges();
  void RecomputeRanges();

  // One value per node computed from non-node values; null when not computed.
  KxFloatArray* GetNodeAverageValues() { return m_pNodeAverages; }
  const KxFloatArray* GetNodeAverageValues() const { return m_pNodeAverages; }
  int GetNumNodeAverageResults() const;
  // Takes ownership.
  void SetNodeAverageValues(KxFloatArray* values);
  float GetNodeAverageValue(int i) const;
  // The array must exist and hold i.
  void SetNodeAverageValue(int i, float v) { (*m_pNodeAverages)[i] = v; }
  bool SetNumNodeAverageResults(int n, bool fillUndefined);
  bool CopyNodeAverageResults(const KxFloatArray& values);
  bool AddNodeAverageValue(float v);
  bool AddNodeAverageValues(const float* v, int n);
  // Also resets the node-average range.
  void DeleteNodeAverageResults();

  // The values for the own mapping, the node averages (maybe null) for mapping 1, else
  // null.
  KxFloatArray* GetValuesForMapping(int mapping);
  const KxFloatArray* GetValuesForMapping(int mapping) const;
  // The value range for the own mapping, the node-average range for 1, else reset.
  KxFloatRangeID& GetRangeForMapping(KxFloatRangeID& out, int mapping) const;

  // Lookups; the flag (optional) tells whether the value was derived from other items.
  // A node value of a non-node result is its node average.
  float GetNodeValue(int node, bool* averaged = nullptr) const;
  // The element's value, or the plain mean of the items belonging to it (undefined values
  // not skipped); FLT_MAX for polygon mappings or when its items lie past the values.
  float GetElementValue(int element, const KxDataFEMElements& elements,
                        bool* derived = nullptr) const;
  float GetElementNodeValue(int element, unsigned char localNode, const KxDataFEMElements& elements,
                            bool* averaged = nullptr) const;

  // Values, node averages and both ranges; the mapping and the fixed flag stay.
  bool Copy(const KxDataPartScalarResult& other);

  // Keep the values in line with the part. DeleteItems is called while the element block
  // still holds the elements to be deleted (indices ascending); InsertItems after the
  // part gained items first .. first + count - 1 (inserted values are FLT_MAX). Both drop
  // the node averages. False when the values do not cover the items to be removed.
  bool DeleteItems(bool nodes, const KxIntArray& indices, const KxDataFEMPart& part);
  bool InsertItems(bool nodes, int first, int count, const KxDataFEMPart& part);

  // Node averages over the part's elements or face set (nothing for a per-node result).
  // Items past the values, and connectivity entries outside the node set, contribute
  // nothing; nodes that get no defined contribution are FLT_MAX. The node-average range
  // is left reset for the next UpdateRanges.
  bool ComputeNodeAverage(const KxDataFEMPart& part);
  // This = a + (b - a) f item by item (FLT_MAX where either is undefined), node averages
  // likewise; takes a's mapping and updates the ranges. False, with this left as it was
  // at the point of failure, when b has fewer values than a, or a has node averages and b
  // has fewer (or none).
  bool CreateInterpolatedResult(const KxDataPartScalarResult& a, const KxDataPartScalarResult& b,
                                float f);

 protected:
  ~KxDataPartScalarResult() override;

 private:
  KxFloatArray* m_pValues;
  KxFloatRangeID m_valueRange;
  int m_iMapping = 99;
  bool m_bRangesFixed = false;
  KxFloatArray* m_pNodeAverages = nullptr;
  KxFloatRangeID m_nodeAverageRange;
};

class KxDataPartVectorResult : public KxRefCountClass {
 public:
  KxDataPartVectorResult();

  int GetResultMapping() const { return m_iMapping; }
  void SetResultMapping(int mapping) { m_iMapping = mapping; }

  // Null while the result has no vectors.
  KxVectorArray* GetVectors() { return m_pVectors; }
  const KxVectorArray* GetVectors() const { return m_pVectors; }
  // Takes ownership; the old array is deleted unless it is the same.
  void SetVectors(KxVectorArray* vectors);
  int GetNumVectors() const;
  // n > 0: n vectors (kept where they exist), undefined with fillUndefined; n <= 0: the
  // array is deleted.
  virtual bool SetNumVectors(int n, bool fillUndefined);
  // Keeps the first vectors; new ones undefined with fillUndefined. False for n < 0.
  virtual bool Realloc(int n, bool fillUndefined);
  // The undefined vector outside the vectors.
  KxVector GetVector(int i) const;
  // No checks.
  void SetVector(int i, const KxVector& v) { (*m_pVectors)[i] = v; }
  bool AddVector(const KxVector& v);
  bool CopyVectors(const KxVectorArray& vectors);
  // count vectors of the source from its item first into this result from position at
  // (growing as needed). False when the source does not hold them.
  bool CopyResultData(const KxDataPartVectorResult& source, int first, int at, int count);
  // Stores the vector at the index of the part's node with that user ID, growing the
  // vectors as needed; false (nothing written) when no node has the ID.
  bool SetVectorByID(int nodeID, const KxVector& v, const KxDataFEMPart& part);
  // The vector at the index of the element with that user ID (elements, not nodes: the
  // two ID lookups differ on purpose); undefined when there is none.
  KxVector GetVectorByID(int elementID, const KxDataFEMPart& part) const;

  KxVectorArray* GetNodeAverageVectors() { return m_pNodeAverages; }
  const KxVectorArray* GetNodeAverageVectors() const { return m_pNodeAverages; }
  int GetNumNodeAverageVectors() const;
  // Takes ownership.
  void SetNodeAverageVectors(KxVectorArray* vectors);
  // Also resets the node-average range.
  void DeleteNodeAverageVectors();
  KxVectorArray* GetVectorsForMapping(int mapping);
  const KxVectorArray* GetVectorsForMapping(int mapping) const;

  // Ranges of the vector lengths.
  const KxFloatRangeID& GetValueRange() const { return m_valueRange; }
  const KxFloatRangeID& GetNodeAverageRange() const { return m_nodeAverageRange; }
  // Copies without fixing.
  void SetValueRange(const KxFloatRangeID& range) { m_valueRange = range; }
  void SetRanges(const KxFloatRangeID& values, const KxFloatRangeID& nodeAverages);
  bool AreRangesFixed() const { return m_bRangesFixed; }
  void UpdateRanges();
  void RecomputeRanges();

  // Vectors (when the other has them), mapping, ranges and node-average vectors; the
  // fixed flag stays.
  bool Copy(const KxDataPartVectorResult& other);
  // Node edits only (vectors are per node); element edits leave the vectors alone.
  bool DeleteItems(bool nodes, const KxIntArray& indices, const KxDataFEMPart& part);
  bool InsertItems(bool nodes, int first, int count, const KxDataFEMPart& part);

  // As for scalars; a result without vectors is left alone.
  bool ComputeNodeAverage(const KxDataFEMPart& part);
  // Vectors only (mapping and node averages stay). False when b has fewer vectors than a.
  bool CreateInterpolatedResult(const KxDataPartVectorResult& a, const KxDataPartVectorResult& b,
                                float f);

 protected:
  ~KxDataPartVectorResult() override;

 private:
  KxVectorArray* m_pVectors = nullptr;
  KxFloatRangeID m_valueRange;
  int m_iMapping = 1;
  bool m_bRangesFixed = false;
  KxVectorArray* m_pNodeAverages = nullptr;
  KxFloatRangeID m_nodeAverageRange;
};

// Displaced node positions of one part: undeformed + scale factor x displacement, in node
// order (absolute coordinates). Once a factor is applied without a vector result, the
// displacement itself (for factor 1) is kept as well, so that a factor of 0 does not lose
// it: the positions can always be recomputed for any later factor.
class KxDataPartDisplacements : public KxRefCountClass {
 public:
  KxDataPartDisplacements();

  // Null-safe.
  static KxNodes* GetDisplacementsOf(const KxDataPartDisplacements* record)
  {
    return record ? record->m_pNodes : nullptr;
  }
  KxNodes* GetDisplacements() const { return m_pNodes; }
  // Counted replace (nothing for the same set); forgets the kept displacement.
  void SetDisplacements(KxNodes* nodes);
  float GetScaleFactor() const { return m_fScaleFactor; }
  // States the factor the positions were computed with; forgets the kept displacement.
  void SetScaleFactor(float s);
  const KxFloatRangeID& GetRange() const { return m_range; }
  // The kept displacement for factor 1; null until a factor was applied without vectors,
  // unless the source gave it (then it holds the source's values, not a difference of
  // positions that loses the digits a small displacement of a far node has).
  const KxVectorArray* GetUnscaledDisplacements() const { return m_pUnscaled; }
  // Takes ownership of the displacement for factor 1 as the source gave it, one vector per
  // displaced node (null forgets it). Set after the positions, which forget it.
  void SetUnscaledDisplacements(KxVectorArray* kept);

  // Factor, range, a deep copy of the positions and the kept displacement. False when a
  // copy cannot be allocated (the record is then left without displaced nodes).
  bool Copy(const KxDataPartDisplacements& other);
  // Range of |displaced - undeformed| with node indices; nothing without either node set.
  void UpdateRange(const KxNodes* undeformed);
  // Recomputes the positions for factor s: from the vectors when given (one per displaced
  // node at least), else from the kept displacement (derived from the current positions
  // and factor the first time). The stored factor becomes s. False, with nothing changed,
  // when the vectors are too few, when there is no kept displacement and the current
  // factor is 0 (nothing to recover), or on an allocation failure. True without a change
  // for the same factor or without either node set.
  bool ApplyScaleFactor(float s, const KxNodes* undeformed, const KxDataPartVectorResult* vectors);

 protected:
  ~KxDataPartDisplacements() override;

 private:
  float m_fScaleFactor = 1.0f;
  KxNodes* m_pNodes = nullptr;
  KxFloatRangeID m_range;
  KxVectorArray* m_pUnscaled = nullptr;  // owned
};

// One byte per element of the part; bit 0 set: visible.
class KxDataPartVisibilityResult : public KxRefCountClass {
 public:
  KxDataPartVisibilityResult();

  static KxUbyteArray* GetVisibilityOf(const KxDataPartVisibilityResult* record)
  {
    return record ? record->m_pFlags : nullptr;
  }
  KxUbyteArray* GetVisibility() const { return m_pFlags; }
  // Non-null: takes ownership; null empties the flags.
  void SetVisibility(KxUbyteArray* flags);

 protected:
  ~KxDataPartVisibilityResult() override;

 private:
  KxUbyteArray* m_pFlags;
};

// ============================================================================ whole model

// The per-part list of a whole-model result: one counted entry per geometry part.
template <class T>
class KxDataPartResultList {
 public:
  int GetSize() const { return m_a.GetSize(); }
  // No range check.
  T* Get(int i) const { return m_a.GetAt(i); }
  // Counted replace; nothing for the same pointer.
  void Set(int i, T* record) { m_a.SetAt(i, record, true); }
  // Takes a reference (null allowed); the new index, or -1 (reference given back).
  int Add(T* record)
  {
    const int index = m_a.Add(record);
    if (index < 0) KxRefCountClass::Release(record);
    return index;
  }
  // Releases the entries from n on; new entries are null.
  bool SetSize(int n) { return m_a.SetSize(n, -1); }
  void RemoveAll() { m_a.RemoveAll(); }
  // The mapping of the first non-null entry; 99 when there is none.
  int GetFirstMapping() const
  {
    for (int i = 0; i < m_a.GetSize(); i++)
      if (m_a.GetAt(i)) return m_a.GetAt(i)->GetResultMapping();
    return 99;
  }

 private:
  KxAEX<T*, KxARC<T*>, KxADP*, KxANP<T*, KxADP*>> m_a;
};

class KxDataScalarResult : public KxRefCountClass {
 public:
  KxDataScalarResult();

  const KxIntCoord2D& GetResultID() const { return m_resultID; }
  void SetResultID(const KxIntCoord2D& key) { m_resultID = key; }

  int GetNumPartResults() const { return m_apParts.GetSize(); }
  KxDataPartScalarResult* GetPartResult(int i) const { return m_apParts.Get(i); }
  void SetPartResult(int i, KxDataPartScalarResult* r) { m_apParts.Set(i, r); }
  int AddPartResult(KxDataPartScalarResult* r) { return m_apParts.Add(r); }
  bool SetNumPartResults(int n) { return m_apParts.SetSize(n); }
  // Null for a null entry.
  KxFloatArray* GetPartValues(int i) const;
  KxFloatArray* GetPartNodeAverageValues(int i) const;

  // The mapping of the first non-null part record; 99 without one.
  int GetResultMapping() const;
  const KxFloatRangeID& GetValueRange() const { return m_valueRange; }
  const KxFloatRangeID& GetNodeAverageRange() const { return m_nodeAverageRange; }
  // The value range for the own mapping, the node-average range for 1, else reset.
  KxFloatRangeID& GetRange(KxFloatRangeID& out, int mapping) const;
  // Recomputes the parts' ranges (fixed ones stay) and merges them.
  void UpdateRanges();
  // Every record with a geometry part; the first failure ends with false.
  bool ComputeNodeAverages(const KxDataFEMGeometry& geometry);
  // Replaces the list by one entry per geometry part, split from a model-wide array of
  // mapping 1 to 5: per node and per element by the items' source indices; per element
  // node, face and face node as one run per model element in model order (the elements of
  // a part that takes no record still own their runs). A part takes no record without
  // nodes or elements (a polygon part only per node), for faces without neighbour
  // information, or without items. Items without a source index stay undefined. False
  // when the values are too few for the items that read them (the records made so far
  // stay) or on an allocation failure; an empty array or geometry gives true.
  bool CreateParts(int mapping, const KxFloatArray& values, const KxDataFEMGeometry& geometry);

 protected:
  ~KxDataScalarResult() override;

 private:
  KxIntCoord2D m_resultID;
  KxFloatRangeID m_valueRange;
  KxFloatRangeID m_nodeAverageRange;
  KxDataPartResultList<KxDataPartScalarResult> m_apParts;
};

class KxDataVectorResult : public KxRefCountClass {
 public:
  KxDataVectorResult();

  const KxIntCoord2D& GetResultID() const { return m_resultID; }
  void SetResultID(const KxIntCoord2D& key) { m_resultID = key; }

  int GetNumPartResults() const { return m_apParts.GetSize(); }
  KxDataPartVectorResult* GetPartResult(int i) const { return m_apParts.Get(i); }
  void SetPartResult(int i, KxDataPartVectorResult* r) { m_apParts.Set(i, r); }
  int AddPartResult(KxDataPartVectorResult* r) { return m_apParts.Add(r); }
  bool SetNumPartResults(int n) { return m_apParts.SetSize(n); }
  KxVectorArray* GetPartVectors(int i) const;
  KxVectorArray* GetPartNodeAverageVectors(int i) const;

  int GetResultMapping() const;
  // Union of the parts' length ranges.
  const KxFloatRangeID& GetValueRange() const { return m_valueRange; }
  // Never filled here; stays reset.
  const KxFloatRangeID& GetNodeAverageRange() const { return m_nodeAverageRange; }
  // Resets the whole-model range, updates the parts' ranges and merges them.
  void UpdateRanges();
  bool ComputeNodeAverages(const KxDataFEMGeometry& geometry);
  // Per-node records from one vector per model node (by the nodes' source indices).
  bool CreateParts(const KxVectorArray& vectors, const KxDataFEMGeometry& geometry);

 protected:
  ~KxDataVectorResult() override;

 private:
  KxIntCoord2D m_resultID;
  KxFloatRangeID m_valueRange;
  KxFloatRangeID m_nodeAverageRange;
  KxDataPartResultList<KxDataPartVectorResult> m_apParts;
};

class KxDataDisplacements : public KxRefCountClass {
 public:
  KxDataDisplacements();

  // -1 for null.
  static int GetIDOf(const KxDataDisplacements* d) { return d ? d->m_iID : -1; }
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }

  int GetNumPartDisplacements() const { return m_apParts.GetSize(); }
  KxDataPartDisplacements* GetPartDisplacements(int i) const { return m_apParts.Get(i); }
  void SetPartDisplacements(int i, KxDataPartDisplacements* d) { m_apParts.Set(i, d); }
  int AddPartDisplacements(KxDataPartDisplacements* d) { return m_apParts.Add(d); }
  bool SetNumParts(int n) { return m_apParts.SetSize(n); }

  const KxFloatRangeID& GetRange() const { return m_range; }
  // Resets the range and merges the parts' ranges (recomputed first with recompute).
  void UpdateRanges(const KxDataFEMGeometry& geometry, bool recompute);
  // The union of the displaced node sets' boxes; false, box untouched, when none has
  // nodes.
  bool GetBoundingBox(KxBoundingBox& box) const;
  // Every part record with a geometry part, with the vector result's record at the same
  // index when given (a part without one scales its kept displacement). False when a part
  // failed, such as one with fewer vectors than nodes (the others are still done).
  bool ApplyScaleFactor(float s, const KxDataFEMGeometry& geometry,
                        const KxDataVectorResult* vectors);
  // Per-part positions from one displaced position per model node (by source index).
  bool CreateParts(const KxVectorArray& positions, const KxDataFEMGeometry& geometry);

 protected:
  ~KxDataDisplacements() override;

 private:
  int m_iID = -1;
  KxDataPartResultList<KxDataPartDisplacements> m_apParts;
  KxFloatRangeID m_range;
};

class KxDataVisibilityResult : public KxRefCountClass {
 public:
  KxDataVisibilityResult();

  static int GetIDOf(const KxDataVisibilityResult* v) { return v ? v->m_iID : -1; }
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }

  int GetNumPartResults() const { return m_apParts.GetSize(); }
  KxDataPartVisibilityResult* GetPartResult(int i) const { return m_apParts.Get(i); }
  void SetPartResult(int i, KxDataPartVisibilityResult* r) { m_apParts.Set(i, r); }
  int AddPartResult(KxDataPartVisibilityResult* r) { return m_apParts.Add(r); }
  bool SetNumParts(int n) { return m_apParts.SetSize(n); }

 protected:
  ~KxDataVisibilityResult() override;

 private:
  int m_iID = -1;
  KxDataPartResultList<KxDataPartVisibilityResult> m_apParts;
};

// One placement matrix per part, by part index.
class KxDataTransformations : public KxRefCountClass {
 public:
  KxDataTransformations();

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  // n matrices, contents not set.
  bool SetNumTransformations(int n);
  int GetNumTransformations() const { return m_matrices.GetCount(); }
  // No range check.
  KxMatrix4& GetTransformation(int i) { return m_matrices[i]; }
  const KxMatrix4& GetTransformation(int i) const { return m_matrices[i]; }
  void SetTransformation(int i, const KxMatrix4& m) { m_matrices[i] = m; }

 protected:
  ~KxDataTransformations() override;

 private:
  int m_iID = -1;
  KxMatrix4Array m_matrices;
};

#endif
