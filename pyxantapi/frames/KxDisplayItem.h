#pragma once
// The computed form of one scene item in one frame: a cut plane, cut surface,
// iso-surface, iso-volume or particle trace as shown in that frame. Each remembers the ID
// and change counter of the definition it was computed from, so that the frame can tell
// which items are out of date when the managers' definitions change.
#include "KxOTemplateArray.h"  // the owning item lists

class KxDrawContext;
class KxPickResult;
class KxRaySpecification;
class KxSceneItemDefinition;
class KxViewSettings;

class KxDisplayItem {
 public:
  KxDisplayItem() = default;
  virtual ~KxDisplayItem();
  KxDisplayItem(const KxDisplayItem&) = delete;
  KxDisplayItem& operator=(const KxDisplayItem&) = delete;

  // ID of the definition the item was computed from, -1 before the first.
  int GetDefinitionID() const { return m_iDefinitionID; }
  int GetDefinitionChangeCounter() const { return m_iDefinitionChangeCounter; }
  // Remembers the definition's ID and change counter.
  void TakeDefinition(const KxSceneItemDefinition& definition);
  // Appends the item's hits along the ray; true when it hit. An item without geometry
  // hits nothing.
  virtual bool Pick(const KxRaySpecification& ray, KxPickResult* result);
  // Draws the item with the view's settings (a cut plane also gets its definition). An
  // item without geometry draws nothing.
  virtual void Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
                    const KxSceneItemDefinition* definition);

 private:
  int m_iDefinitionID = -1;
  int m_iDefinitionChangeCounter = -1;
};

class KxPartPtrArray;

// The hits of an item's parts, each tagged with its part; of the parts' hits on one
// item the nearest are kept. True when a part was hit.
bool KxPickItemParts(const KxPartPtrArray& parts, const KxRaySpecification& ray,
                     KxPickResult* result);

class KxDisplayCutPlane;  // KxDisplaySceneItems.h, included below
class KxDisplayCutSurface;
class KxDisplayIsoSurface;
class KxDisplayIsoVolume;  // KxDisplayIsoVolume.h, included below
class KxDisplayParticleTrace;

// Item lists owned by a frame: removing an entry deletes it.
template <class T>
class KxDisplayItemArray : public KxTemplateIPArray_NRP<T*> {};
typedef KxDisplayItemArray<KxDisplayCutPlane> KxDisplayCutPlaneArray;
class KxDisplayCutSurfaceArray : public KxDisplayItemArray<KxDisplayCutSurface> {
 public:
  // The first displayed cut surface at or after `start` with the definition ID; -1 when
  // none.
  int FindIndex(int id, int start) const;
};
typedef KxDisplayItemArray<KxDisplayIsoSurface> KxDisplayIsoSurfaceArray;
typedef KxDisplayItemArray<KxDisplayIsoVolume> KxDisplayIsoVolumeArray;
typedef KxDisplayItemArray<KxDisplayParticleTrace> KxDisplayParticleTraceArray;

// Brings a frame's item list in line with `count` definitions, matched by definition ID,
// so that entry i ends up with the item of definition i. An item already there stays;
// otherwise an empty slot is inserted at i (the item there is kept for a later
// definition) and the first later item with that ID moves in, or, when there is none, a
// new item from `create` takes the place (null when it cannot be made: the slot stays
// empty). Items beyond `count` are deleted. Items that only moved keep what they
// computed, so reordering or deleting definitions recomputes nothing. `definitionID(i)`
// gives the ID of definition i, `create()` a new item. False when the list cannot grow;
// every item is then still held once. Written once for every item kind, cut planes to
// particle traces.
template <class T, class IDOf, class Create>
bool KxSyncDisplayItems(KxDisplayItemArray<T>& items, int count, IDOf definitionID, Create create)
{
  if (count < 0) count = 0;
  if (items.GetSize() < count && !items.SetSize(count)) return false;
  for (int i = 0; i < count; i++) {
    const int id = definitionID(i);
    T* at = items.GetAt(i);
    if (at && at->GetDefinitionID() == id) continue;
    if (at) {
      const int size = items.GetSize();
      if (!items.SetSize(size + 1)) return false;
      for (int k = size; k > i; k--) items.SetAt(k, items.GetAt(k - 1), false);
      items.SetAt(i, nullptr, false);
    }
    int found = -1;
    for (int k = i + 1; k < items.GetSize() && found < 0; k++)
      if (items.GetAt(k) && items.GetAt(k)->GetDefinitionID() == id) found = k;
    if (found >= 0) {
      items.SetAt(i, items.GetAt(found), false);
      items.SetAt(found, nullptr, false);
    } else {
      items.SetAt(i, create(), false);
    }
  }
  // Shrinking deletes the surplus items.
  return items.SetSize(count);
}

#include "KxDisplayIsoVolume.h"      // the iso-volume item is complete for every user
#include "KxDisplayParticleTrace.h"  // so is the trace
#include "KxDisplaySceneItems.h"     // and the part-holding items
