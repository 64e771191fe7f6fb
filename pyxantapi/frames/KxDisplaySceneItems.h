#pragma once
// The computed items of a frame that are shown as display parts (cut planes, cut
// surfaces, iso-surfaces; a cut plane also with its regular grid).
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
