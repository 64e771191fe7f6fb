#pragma once
// The object classes of one view case: the result fields, parts, sets and the scene
// objects of the case.
#include "MqObjectClassManager.h"

class MqViewCaseOCManager : public MqObjectClassManager {
 public:
  explicit MqViewCaseOCManager(MqViewCase* viewCase);
  ~MqViewCaseOCManager() override;

  bool CreateClasses() override;
  // Selected cut planes, iso-surfaces and iso-volumes are outlined in the case's outline
  // colour, the others not; the views showing the case are redrawn.
  void OnSelectionChanged(int changedTypes) override;
  // From the library (`fromLibrary`): the result classes (scalars, vectors, displacement)
  // and the object classes (parts and sets so far) get one object per library object of
  // the case, in its order; result objects carry the result names, the others keep names
  // once given. The way back to the library waits for the properties objects' values and
  // answers true. False when a class cannot follow.
  bool SyncWithObjects(bool fromLibrary, bool resultClasses, bool objectClasses);
  MqViewCase* GetViewCase() const override { return m_pViewCase; }

 private:
  bool SyncResults(int type);
  bool SyncParts();
  bool SyncSets();

  MqViewCase* m_pViewCase;
};
