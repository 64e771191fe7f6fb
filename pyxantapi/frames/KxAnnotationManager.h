#pragma once
// The annotations of a frame set (notes, distances, angles, lines and primitives attached
// to model items). The frame set creates it, tells it its frame set, empties it with the
// case, lets it draw after the frame and exchanges its settings through property groups
// of class 123, one group per annotation with the path (frame set ID, annotation ID,
// kind). Changes to the list mark the frame set modified.
#include "KxAnnotation.h"      // the owned elements
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // KxTemplateINPArray_NRP

class KxDrawContext;
class KxFrame;
class KxFrameSet;
class KxIntArray;
class KxPropertyGroupAPI;
class KxRaySpecification;
class KxView;

// Owning: removal and destruction delete the annotation. List order is insertion order.
class KxAnnotationINPArray : public KxTemplateINPArray_NRP<KxAnnotation*> {
 public:
  // The smallest non-negative ID no annotation has; gaps are filled first.
  int GetNextFreeID() const { return GetFreeID(); }
  // Null when no annotation (of the listed indices, when given) has the ID.
  KxAnnotation* FindByID(int id, const KxIntArray* indices = nullptr) const
  {
    return GetByID(id, indices);
  }
  // "base", else "base 2", "base 3" ... ("base (2)" with parentheses; numbering starts
  // at 1 with numberFirst). Names compare exactly.
  KxString MakeUniqueName(const KxString& base, bool numberFirst, bool parentheses) const;
  // For each ID in order, deletes the first annotation with it.
  void RemoveByIDs(const KxIntArray& ids);
};

class KxAnnotationManager : public KxObject {
 public:
  KxAnnotationManager();
  // Deletes every annotation.
  ~KxAnnotationManager() override;
  KxAnnotationManager(const KxAnnotationManager&) = delete;
  KxAnnotationManager& operator=(const KxAnnotationManager&) = delete;

  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }
  // Marks the frame set modified, when there is one.
  void Touch();
  // The frame set's reset: (-1, -1) removes every annotation.
  virtual void Reset(int kind = -1, int category = -1) { RemoveAll(kind, category); }

  // Ownership passes. A negative ID is replaced by the next free one; a preset ID is
  // kept as it is. The index, or -1 when the list cannot grow (the annotation is then
  // not in the list; it still names this manager and the caller keeps it).
  int Add(KxAnnotation* annotation);
  int GetNextFreeID() const { return m_annotations.GetNextFreeID(); }
  // A kind of 0 or less and a category below 0 count everything; otherwise only the
  // annotations of that kind and/or category.
  int GetCount(int kind = -1, int category = -1) const;
  int GetNumAnnotations() const { return m_annotations.GetSize(); }
  // Null for an index outside the list.
  KxAnnotation* GetAnnotation(int index) const;
  KxAnnotation* FindByID(int id, const KxIntArray* indices = nullptr) const
  {
    return m_annotations.FindByID(id, indices);
  }
  int FindIndexByName(const KxString& name, int start = 0,
                      const KxIntArray* indices = nullptr) const
  {
    return m_annotations.FindIndexByName(name, start, indices);
  }
  KxString MakeUniqueName(const KxString& base, bool numberFirst, bool parentheses) const
  {
    return m_annotations.MakeUniqueName(base, numberFirst, parentheses);
  }
  const KxAnnotationINPArray& GetAnnotations() const { return m_annotations; }

  // False when no annotation has the ID.
  bool RemoveByID(int id);
  void RemoveByIDs(const KxIntArray& ids);
  // Everything, or those of the kind (above 0) and the category (0 or more).
  void RemoveAll(int kind = -1, int category = -1);
  // Nothing for an index outside the list.
  void RemoveAt(int index);
  // The annotations from the index on; false when the list cannot be resized.
  bool RemoveFrom(int index);
  // Takes ownership; the annotation replaced is deleted unless it is the same. False
  // (nothing changed, the caller keeps the annotation) for an index outside the list.
  bool SetAt(int index, KxAnnotation* annotation);

  // Draws the visible annotations inside the view's frustum, in list order.
  virtual void Draw(KxDrawContext* dc, KxView* view, KxFrame* frame);
  // The index of the nearest visible annotation of the kind (above 0) and category (not
  // -1) hit closer than largestDistance, or -1. Ties keep the earlier annotation.
  int Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
           float largestDistance, int kind, int category, int* item, KxVector* point,
           float* distance);

  // One child group per annotation, in list order. Primitive annotations have no group
  // form and are left out. False when a group cannot be made or added (the groups added
  // before stay).
  bool GetPropertyGroups(KxPropertyGroupAPI* parent, int frameSetID) const;
  // Creates or updates the annotation the group names (path entry 1 its ID, entry 2 its
  // kind); values of another kind are ignored. False, changing nothing, for a path
  // shorter than three entries, a kind other than note, distance, line or angle, or when
  // a new annotation cannot be made.
  bool ApplyPropertyGroup(const KxPropertyGroupAPI& group);

 private:
  bool Matches(const KxAnnotation* annotation, int kind, int category) const;

  KxAnnotationINPArray m_annotations;
  KxFrameSet* m_pFrameSet = nullptr;
};
