#pragma once
// The list of every frame set of the library instance, and what concerns several frame
// sets at once: marking the frame sets of a database for regeneration, generating several
// frame sets in parallel, finding a part another frame set built already, the pick
// callback of the views. The display manager creates one and owns it; the application
// derives its own manager from it.
//
// The display manager, the data manager's owner and the view manager live in a higher
// layer. They reach this layer through a KxFrameSetDisplayLink that the owner registers;
// without one the frame sets have no data manager, no info handler and no views to tell.
// The manager also answers the data manager which results its frame sets show (it is a
// KxDataUsedResultSource; the owner registers it with the data manager).
#include "KxDataManager.h"  // base class KxDataUsedResultSource
#include "KxError.h"        // base class
#include "KxFrameSet.h"     // the frame-set list
#include "KxObject.h"       // base class

class KxDisplayManager;
class KxFrameGenerator;
class KxIntArray;
class KxPickResult;

// What the owner of the frame-set manager provides from the layers above.
class KxFrameSetDisplayLink {
 public:
  virtual ~KxFrameSetDisplayLink();
  virtual KxDataManager* GetDataManager() = 0;
  virtual KxInfoHandler* GetInfoHandler() = 0;
  // The view manager, passed on unread by this layer.
  virtual KxViewManager* GetViewManager() = 0;
  // Every view validates its current frame for the frame set.
  virtual void ValidateCurrentFrames(int frameSetID) = 0;
  // The view's two-sided lighting setting, restored after the draw hooks.
  virtual bool GetTwoSidedLighting(KxView* view) = 0;
};

// What a view hands the pick callback.
struct KxPickCallbackInfo {
  bool picked = false;
  KxPickResult* pickResult = nullptr;
  KxView* view = nullptr;
  KxFrameSet* frameSet = nullptr;
  int frameIndex = -1;
};
typedef void (*KxPickCallback)(KxPickCallbackInfo* info, int intData, void* userData);

class KxFrameSetManager : public KxObject, public KxErrorBase, public KxDataUsedResultSource {
 public:
  explicit KxFrameSetManager(KxDisplayManager* displayManager);
  // Releases every frame set.
  ~KxFrameSetManager() override;
  KxFrameSetManager(const KxFrameSetManager&) = delete;
  KxFrameSetManager& operator=(const KxFrameSetManager&) = delete;

  void Dump() override;

  KxDisplayManager* GetDisplayManager() const { return m_displayManager; }
  // Not owned; null detaches.
  void SetDisplayLink(KxFrameSetDisplayLink* link) { m_pDisplayLink = link; }
  KxFrameSetDisplayLink* GetDisplayLink() const { return m_pDisplayLink; }

  // Adding takes a reference and tells the frame set its manager; removing releases.
  KxFrameSetIPArray m_apFrameSets;

  int GetNumFrameSets() const { return m_apFrameSets.GetSize(); }
  // Null for an index outside the list.
  KxFrameSet* GetFrameSet(int index) const;
  KxFrameSet* GetFrameSetByID(int id) const { return m_apFrameSets.GetByID(id); }
  // Releases and drops every frame set.
  void RemoveAllFrameSets() { m_apFrameSets.RemoveAll(); }

  void SetPickCallback(KxPickCallback callback, int intData, void* userData);
  void CallPickCallback(KxPickCallbackInfo* info);

  // Every frame set whose generator shows the database is marked changed; a negative ID
  // does nothing.
  void InvalidateDatabaseFrameSets(int databaseID);
  // Every frame set whose generator shows the displacement result gets
  // OnDisplayChanged(true); a negative ID does nothing.
  void InvalidateFrameSetsWithDisplacement(int displacementResultID);
  // Generates the frame sets of the IDs in parallel (each silently), then lets the views
  // validate them. False without generating when two frame sets found share a database
  // or one has none; false also when a generation failed (every one still ran).
  bool GenerateFrameSets(const KxIntArray& ids);
  // The first part of another frame set with a compatible generator, in a frame of the
  // state, whose FEM part has the ID; null when none.
  KxPart* FindPartInOtherFrameSets(const KxFrameGenerator* generator, int stateID, int femPartID);

  // KxDataUsedResultSource: the results of every frame set that shows the database.
  void GetUsedResultKeys(const KxDatabase* database, KxIntPairArray& scalarKeys,
                         KxIntPairArray& vectorKeys) override;

 private:
  KxDisplayManager* m_displayManager;
  KxFrameSetDisplayLink* m_pDisplayLink = nullptr;
  KxPickCallback m_pfnPickCallback = nullptr;
  int m_iPickCallbackData = 0;
  void* m_pPickUserData = nullptr;
};
