#pragma once
// The 3D primitives of a frame set (shapes placed in the scene). The frame set creates
// it, tells it when its current frame changes and lets it draw before the frame's parts.
// It keeps no frame set of its own and marks none modified.
#include "KxObject.h"     // base class
#include "KxPrimitive.h"  // KxPrimitiveINPArray

class KxDrawContext;
class KxFrameSet;
class KxIntArray;
class KxPropertyGroup;
class KxRaySpecification;
class KxView;

class KxPrimitiveManager : public KxObject {
 public:
  KxPrimitiveManager();
  ~KxPrimitiveManager() override;
  KxPrimitiveManager(const KxPrimitiveManager&) = delete;
  KxPrimitiveManager& operator=(const KxPrimitiveManager&) = delete;

  // Removes every primitive.
  void Reset() { RemoveAll(-1, -1); }
  int GetNumPrimitives() const { return m_primitives.GetSize(); }

  // Ownership passes in every case: a primitive that cannot be appended is deleted. A
  // negative ID is replaced by the next free one. The index, or -1.
  int Add(KxPrimitive* primitive);
  // The smallest non-negative ID no primitive has (at most the count).
  int GetNextFreeID() const { return m_primitives.GetFreeID(); }
  // Kind 0 or less and category below 0 match every primitive.
  int GetCount(int kind = -1, int category = -1) const;
  int GetVisibleCount(int kind = -1, int category = -1) const;
  // Null for an index outside the list.
  KxPrimitive* GetPrimitive(int index) const;
  int FindIndexByID(int id) const { return m_primitives.FindIndexByID(id); }
  KxString MakeUniqueName(const KxString& base, bool numberFirst, bool parentheses) const
  {
    return m_primitives.MakeUniqueName(base, numberFirst, parentheses);
  }
  // Everything, or those of the kind (above 0) and the category (0 or more).
  void RemoveAll(int kind = -1, int category = -1);
  const KxPrimitiveINPArray& GetPrimitives() const { return m_primitives; }

  void Select(int index, bool select, bool deselectOthers);
  // False when no primitive has the ID (an exclusive call has cleared the flags then).
  bool SelectByID(int id, bool select, bool exclusive);
  void DeselectAll();
  // The first selected index or -1; every selected index is appended to the array.
  int GetSelectedIndices(KxIntArray* indices = nullptr) const;
  int GetSelectedIDs(KxIntArray* ids = nullptr) const;
  KxPrimitive* GetFirstSelected() const;

  // Every primitive, visible or not.
  void Update(KxFrameSet* frameSet);
  void Draw(KxDrawContext* dc, KxView* view, KxFrameSet* frameSet);
  // The nearest visible primitive of the kind (above 0) and category (not -1) hit closer
  // than `largestDistance`; its item information is copied into the group. Ties keep the
  // earlier primitive. The index, or -1.
  int Pick(const KxRaySpecification& ray, float largestDistance, int kind, int category,
           KxPropertyGroup* info, KxVector* point, float* distance);

 private:
  bool Matches(const KxPrimitive* primitive, int kind, int category) const;

  KxPrimitiveINPArray m_primitives;
};
