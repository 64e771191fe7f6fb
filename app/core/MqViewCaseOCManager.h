#pragma once
// The object classes of one view case: the result fields, parts, sets and the scene
// objects of the case.
#include "MqObjectClassManager.h"

class KxIntArray;

class MqViewCaseOCManager : public MqObjectClassManager {
 public:
  explicit MqViewCaseOCManager(MqViewCase* viewCase);
  ~MqViewCaseOCManager() override;

  bool CreateClasses() override;
  // Selected cut planes, iso-surfaces and iso-volumes are outlined in the case's outline
  // colour, the others not; the views showing the case are redrawn.
  void OnSelectionChanged(int changedTypes) override;
  // From the library (`fromLibrary`): every class gets one object per library object of
  // the case, in library order (results in use; parts; the sets of the database; cut
  // planes, iso-surfaces, iso-volumes, particle traces, annotations). Result objects are
  // named after their results every time; the others get a default name only while their
  // name is blank. To the library (after a workspace was loaded): the result and part
  // objects push all their values when their number equals the library's, the others
  // leave the library's objects as they are. The result classes run first, then the
  // object classes; false at the first class that cannot follow.
  bool SyncWithObjects(bool fromLibrary, bool resultClasses, bool objectClasses);
  MqViewCase* GetViewCase() const override { return m_pViewCase; }

 private:
  // Type 1 scalars, 2 vectors, 4 displacement.
  bool SyncResults(int type, bool fromLibrary);
  bool SyncParts(bool fromLibrary);
  bool SyncSets(bool fromLibrary);
  // Cut planes (32), iso-surfaces (64), iso-volumes (8192), particle traces (4096) and
  // annotations (128).
  bool SyncSceneObjects(int type, bool fromLibrary);
  // To the library: the class's cut planes, iso-surfaces or iso-volumes are made anew from
  // the objects (those the library held go first) and take all their values.
  bool RecreateSceneItems(MqObjectClass* objectClass);
  // The case's traces made anew: each object drives none at first, then builds its own
  // from its values.
  bool RecreateParticleTraces(MqObjectClass* objectClass);
  // The case's annotations made anew, one per object of a kind that has one.
  bool RecreateAnnotations(MqObjectClass* objectClass);
  // The objects follow the IDs; an ID that is negative or comes twice places no object
  // and is reported, so that no object stands for two library objects.
  bool FollowIDs(MqObjectClass* objectClass, const KxIntArray& ids);
  // Every object of the class whose name is blank takes the unique form of the name
  // that `nameOf` gives for its ID.
  template <class NameOf>
  static void NameBlankObjects(MqObjectClass* objectClass, NameOf nameOf);
  // Result and part objects push their values when the counts match.
  static bool ApplyAllWhenCountsMatch(MqObjectClass* objectClass, int libraryCount);

  MqViewCase* m_pViewCase;
};
