#pragma once
// The computed items of a frame that are shown as display parts (cut planes, cut
// surfaces, iso-surfaces; a cut plane also with its regular grid) and the points of a
// computed particle trace.
#include "KxDisplayItem.h"  // base class

class KxCutPlaneGrid;
class KxFloatArray;
class KxPart;
class KxPartPtrArray;
class KxVectorArray;

// An item shown as display parts; it owns them.
class KxDisplayPartsItem : public KxDisplayItem {
 public:
  KxDisplayPartsItem() = default;
  ~KxDisplayPartsItem() override;
  int GetNumParts() const;
  // Null outside the parts.
  KxPart* GetPart(int index) const;
  // Takes ownership; the new index, or -1 (the part stays the caller's) when the list
  // cannot grow.
  int AddPart(KxPart* part);
  virtual void DeleteParts();

 private:
  KxPartPtrArray* m_pParts = nullptr;
};

class KxDisplayCutPlane : public KxDisplayPartsItem {
 public:
  ~KxDisplayCutPlane() override;
  // Takes ownership, deleting the grid held before unless it is the same one.
  void SetGrid(KxCutPlaneGrid* grid);
  KxCutPlaneGrid* GetGrid() const { return m_pGrid; }
  // The parts and the grid.
  void DeleteParts() override;

 private:
  KxCutPlaneGrid* m_pGrid = nullptr;
};

class KxDisplayCutSurface : public KxDisplayPartsItem {};
class KxDisplayIsoSurface : public KxDisplayPartsItem {};

class KxDisplayParticleTrace : public KxDisplayItem {
 public:
  ~KxDisplayParticleTrace() override;
  // Copies the positions and copies (or, for null, removes) the times, scalars and
  // vectors. False, nothing changed, when an optional array's count differs from the
  // number of positions or memory runs out.
  bool Set(const KxVectorArray* positions, const KxFloatArray* times, const KxFloatArray* scalars,
           const KxVectorArray* vectors);
  int GetNumPoints() const;
  // Null when the trace has none.
  const KxVectorArray* GetPositions() const { return m_pPositions; }
  const KxFloatArray* GetTimes() const { return m_pTimes; }
  const KxFloatArray* GetScalars() const { return m_pScalars; }
  const KxVectorArray* GetVectors() const { return m_pVectors; }

 private:
  KxVectorArray* m_pPositions = nullptr;
  KxFloatArray* m_pTimes = nullptr;
  KxFloatArray* m_pScalars = nullptr;
  KxVectorArray* m_pVectors = nullptr;
};
