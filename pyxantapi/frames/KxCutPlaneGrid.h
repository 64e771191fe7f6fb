#pragma once
// KxCutPlaneGrid: a regular grid of sample points laid in a cut plane. The array's
// elements are the world positions of the points; point (i, j) has the index j * ni + i
// in every array. Each point has a flag byte (1 when it lies on the slice and carries
// values) and, when the grid has them, a scalar and a vector. Owned by its displayed cut
// plane.
#include "KxArray.h"  // base class and the per-point arrays

class KxCutPlaneGrid : public KxVectorArray {
 public:
  // The most points a grid may have.
  static const int kMaxPoints = 1 << 24;

  // ni x nj points, every position and vector undefined (all components the largest
  // float), every scalar the largest float, every flag 0. A size that is not positive or
  // beyond kMaxPoints, or memory that cannot be had, leaves the grid without points (an
  // optional array that cannot be had is left out).
  KxCutPlaneGrid(int ni, int nj, bool withScalars, bool withVectors);
  ~KxCutPlaneGrid() override;
  KxCutPlaneGrid(const KxCutPlaneGrid&) = delete;
  KxCutPlaneGrid& operator=(const KxCutPlaneGrid&) = delete;

  int GetNI() const { return m_iNI; }
  int GetNJ() const { return m_iNJ; }
  int GetNumPoints() const { return GetCount(); }
  // Null when the grid has none.
  KxFloatArray* GetScalars() const { return m_pScalars; }
  KxVectorArray* GetVectors() const { return m_pVectors; }
  KxUbyteArray& GetFlags() { return m_aFlags; }
  const KxUbyteArray& GetFlags() const { return m_aFlags; }

 private:
  KxFloatArray* m_pScalars = nullptr;
  KxVectorArray* m_pVectors = nullptr;
  KxUbyteArray m_aFlags;
  int m_iNI = 0;
  int m_iNJ = 0;
};
