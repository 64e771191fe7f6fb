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

class KxDisplayCutPlane;  // KxDisplaySceneItems.h, included below
class KxDisplayCutSurface;
class KxDisplayIsoSurface;
class KxDisplayIsoVolume;  // KxDisplayIsoVolume.h, included below
class KxDisplayParticleTrace;

// Item lists owned by a frame: removing an entry deletes it.
template <class T>
class KxDisplayItemArray : public KxTemplateIPArray_NRP<T*> {};
typedef KxDisplayItemArray<KxDisplayCutPlane> KxDisplayCutPlaneArray;
typedef KxDisplayItemArray<KxDisplayCutSurface> KxDisplayCutSurfaceArray;
typedef KxDisplayItemArray<KxDisplayIsoSurface> KxDisplayIsoSurfaceArray;
typedef KxDisplayItemArray<KxDisplayIsoVolume> KxDisplayIsoVolumeArray;
typedef KxDisplayItemArray<KxDisplayParticleTrace> KxDisplayParticleTraceArray;

#include "KxDisplayIsoVolume.h"      // the iso-volume item is complete for every user
#include "KxDisplayParticleTrace.h"  // so is the trace
#include "KxDisplaySceneItems.h"     // and the part-holding items
