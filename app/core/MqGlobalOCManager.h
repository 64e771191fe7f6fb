#pragma once
// The project's object classes: View (256), Viewcase (512) and Plot (1024), one properties
// object per view, view case and plot.
#include "MqObjectClassManager.h"

class KxViewManager;
class MqViewCaseManager;

class MqGlobalOCManager : public MqObjectClassManager {
 public:
  MqGlobalOCManager();
  ~MqGlobalOCManager() override;

  // Not owned.
  void SetManagers(KxViewManager* views, MqViewCaseManager* cases);
  bool CreateClasses() override;
  // The View and Viewcase classes get exactly one object per view and case, in their
  // managers' order, with the same ID; with `names` each takes its object's name.
  bool SyncWithObjects(bool names);

 private:
  KxViewManager* m_pViewManager = nullptr;
  MqViewCaseManager* m_pViewCaseManager = nullptr;
};
