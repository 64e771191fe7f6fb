#pragma once
// The base of the command modules: the services every command method uses to reach the
// application's objects. A module has an object type (a bit of the object classes, 0 for
// none).
#include "KxCommandModuleBase.h"  // base class

class KxViewManager;
class MqApplicationCore;
class MqCommandHandler;
class MqDataManager;
class MqGlobalOCManager;
class MqObjectClass;
class MqPlotManager;
class MqUILink;
class MqView;
class MqViewCase;
class MqViewCaseManager;
class MqViewManager;

class MqCommandModule : public KxCommandModuleBase {
 public:
  explicit MqCommandModule(int objectType = 0);
  ~MqCommandModule() override;

  int GetObjectType() const { return m_iObjectType; }
  MqCommandHandler* GetHandler() const;

  // The path a file named `fileName` was written to, for the messages that report it: a
  // relative name is taken from the current folder, which follows "database add".
  static KxString WrittenPath(const KxString& fileName);

  // False (after "Cannot execute command, no project loaded") without a project.
  bool IsProjectLoaded();
  MqApplicationCore* GetApplication() const;
  MqUILink* GetUILink() const;
  MqDataManager* GetDataManager() const;
  MqPlotManager* GetPlotManager() const;
  MqViewManager* GetViewManager() const;
  MqViewCaseManager* GetFrameSetManager() const;
  MqGlobalOCManager* GetGlobalOCManager() const;
  MqObjectClass* GetGlobalObjectClass() const;
  // With `report`, "No view is currently active" when there is none.
  MqView* GetActiveView(bool report);
  // With `report`, one of the three "No active case, ..." errors when there is none.
  MqViewCase* GetActiveViewCase(bool report);
  MqObjectClass* GetViewCaseObjectClass(bool report);
  void RedrawActiveView();
  // The "activeselect" commands: the object of the ID (negative: none, reported with the
  // text) selected alone in the module's class. 17 without it, else 256 when the
  // selection changed and 257 when not.
  int SelectActiveObject(int id, const char16_t* noneText);

 private:
  int m_iObjectType;
};
