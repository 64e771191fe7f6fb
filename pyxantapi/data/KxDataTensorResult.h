// Symmetric 3x3 tensor results (stresses, strains): six components per item in the order
// xx, yy, zz, xy, yz, zx, the items following the result mapping codes of the other
// results. Per part the record also holds what the display derives from the tensors:
// three principal values per item, the three principal directions and the rotation that
// turns the global axes into them, and the ranges of the components and principal values.
// The derived data is computed on demand and not kept in line with the values: after
// changing them, compute the principal values, then the matrices, then the ranges.
//
// A component above 2.99e38 is undefined; a float count that is not a multiple of six
// leaves its tail unused.
#ifndef KXDATATENSORRESULT_H
#define KXDATATENSORRESULT_H

#include "KxArray.h"        // the derived arrays are embedded
#include "KxDataResults.h"  // the per-part list and the result key
#include "KxRange.h"        // the ranges are held by value

class KxDataPartTensorResult : public KxRefCountClass {
 public:
  KxDataPartTensorResult();

  int GetResultMapping() const { return m_iMapping; }
  void SetResultMapping(int mapping) { m_iMapping = mapping; }
  // Never null.
  KxFloatArray* GetValues() { return m_pValues; }
  const KxFloatArray* GetValues() const { return m_pValues; }
  // Non-null: takes ownership; null empties the values.
  void SetValues(KxFloatArray* values);
  int GetNumTensors() const;

  KxVectorArray& GetPrincipalValues() { return m_principalValues; }
  const KxVectorArray& GetPrincipalValues() const { return m_principalValues; }
  KxVectorArray& GetPrincipalDirection1() { return m_directions[0]; }
  KxVectorArray& GetPrincipalDirection2() { return m_directions[1]; }
  KxVectorArray& GetPrincipalDirection3() { return m_directions[2]; }
  const KxVectorArray& GetPrincipalDirection1() const { return m_directions[0]; }
  const KxVectorArray& GetPrincipalDirection2() const { return m_directions[1]; }
  const KxVectorArray& GetPrincipalDirection3() const { return m_directions[2]; }
  KxMatrix4Array& GetMatrices() { return m_matrices; }
  const KxMatrix4Array& GetMatrices() const { return m_matrices; }

  // component 0..5, k 0..2; not tested.
  KxFloatRangeID& GetComponentRange(KxFloatRangeID& out, int component) const;
  KxFloatRangeID& GetPrincipalValueRange(KxFloatRangeID& out, int k) const;
  void UpdateComponentRanges();
  void UpdatePrincipalValueRanges();
  // Principal values and directions of every tensor; undefined ones for a tensor with an
  // undefined component, zeros for an all-zero tensor. False when sizing fails.
  bool ComputePrincipalValues();
  // The rotation of the global axes onto the principal directions of every item. False
  // without directions or when sizing fails.
  bool ComputeMatrices();

 protected:
  ~KxDataPartTensorResult() override;

 private:
  KxFloatArray* m_pValues;
  KxFloatRangeID m_componentRanges[6];
  int m_iMapping = 99;
  KxVectorArray m_principalValues;
  KxVectorArray m_directions[3];
  KxMatrix4Array m_matrices;
  KxFloatRangeID m_principalRanges[3];
};

class KxDataTensorResult : public KxRefCountClass {
 public:
  KxDataTensorResult();

  const KxIntCoord2D& GetResultID() const { return m_resultID; }
  void SetResultID(const KxIntCoord2D& key) { m_resultID = key; }

  int GetNumPartResults() const { return m_apParts.GetSize(); }
  KxDataPartTensorResult* GetPartResult(int i) const { return m_apParts.Get(i); }
  void SetPartResult(int i, KxDataPartTensorResult* r) { m_apParts.Set(i, r); }
  int AddPartResult(KxDataPartTensorResult* r) { return m_apParts.Add(r); }
  bool SetNumPartResults(int n) { return m_apParts.SetSize(n); }

  int GetResultMapping() const;
  const KxFloatRangeID& GetComponentRange(int component) const
  {
    return m_componentRanges[component];
  }
  const KxFloatRangeID& GetPrincipalValueRange(int k) const { return m_principalRanges[k]; }

  // The part operations over every part record in order (null entries skipped); the
  // first failure gives false, so a record without tensors makes ComputeMatrices fail.
  bool ComputePrincipalValues();
  bool ComputeMatrices();
  // Reset, then the unions of the parts' recomputed ranges.
  void UpdateComponentRanges();
  void UpdatePrincipalValueRanges();

 protected:
  ~KxDataTensorResult() override;

 private:
  KxIntCoord2D m_resultID;
  KxFloatRangeID m_componentRanges[6];
  KxFloatRangeID m_principalRanges[3];
  KxDataPartResultList<KxDataPartTensorResult> m_apParts;
};

#endif
