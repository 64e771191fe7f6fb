#pragma once
// The project's object classes: views (256), cases (512) and plots (1024), one properties
// object per view, case and plot. Curves (2048) belong to their plots, not to a manager;
// their commands come in through a class made for the purpose.
#include "MqObjectClassManager.h"

class KxViewManager;
class MqViewCaseManager;

class MqGlobalOCManager : public MqObjectClassManager {
 public:
  MqGlobalOCManager();
  ~MqGlobalOCManager() override;

  // The base's items, then those of a curve class, each curve command once.
  int AddCommands(KxCommandItemArray& list, bool keep) override;
  // Not owned.
  void SetManagers(KxViewManager* views, MqViewCaseManager* cases);
  bool CreateClasses() override;
  // With `fromLibrary` the view and case classes get one object per view and case, in
  // their managers' order and with their IDs, each named as its view or case. False when
  // a class cannot follow.
  bool SyncWithObjects(bool fromLibrary);

 private:
  KxViewManager* m_pViewManager = nullptr;
  MqViewCaseManager* m_pViewCaseManager = nullptr;
};
