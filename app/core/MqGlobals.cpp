/*
 * Reaches the application's central objects from the one application instance, asking again on
 * each call and storing nothing here. A missing link in a chain ends it with null, so callers test
 * the final result alone. A pointer obtained earlier does not follow a change of project, view or
 * case.
 */
#include "MqGlobals.h"

#include "MqApplicationCore.h"
#include "MqGlobalOCManager.h"
#include "MqObjectClass.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

MqApplicationCore* MqGetApplicationCore()
{
  return MqApplicationCore::GetInstance();
}

MqProject* MqGetProject()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetProject() : nullptr;
}

MqSettings* MqGetSettings()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetSettings() : nullptr;
}

MqDataManager* MqGetDataManager()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetDataManager() : nullptr;
}

MqViewManager* MqGetViewManager()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetViewManager() : nullptr;
}

// What the application calls its frame set manager is the manager of the view cases.
MqViewCaseManager* MqGetFrameSetManager()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetFrameSetManager() : nullptr;
}

MqCommandHandler* MqGetCommandHandler()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetCommandHandler() : nullptr;
}

MqUILink* MqGetUILink()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetUILink() : nullptr;
}

// Null has two sources here: no UI link, or a link in which no window is installed.
MqUILinkWindow* MqGetUILinkWindow()
{
  MqUILink* link = MqGetUILink();
  return link ? link->GetWindow() : nullptr;
}

MqView* MqGetActiveView()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetActiveView() : nullptr;
}

MqViewCase* MqGetActiveViewCase()
{
  MqApplicationCore* application = MqGetApplicationCore();
  return application ? application->GetActiveViewCase() : nullptr;
}

MqObjectClass* MqGetGlobalObjectClass(int type)
{
  // The types are the numbers MqGlobalOCManager creates its classes under, such as 256 for views.
  MqProject* project = MqGetProject();
  return project && project->GetGlobalOCManager() ? project->GetGlobalOCManager()->GetClass(type)
                                                  : nullptr;
}

MqObjectClass* MqGetViewCaseObjectClass(int type)
{
  // The answer depends on the case active at this moment, so the same type can give another class
  // after a switch.
  MqViewCase* viewCase = MqGetActiveViewCase();
  return viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(type) : nullptr;
}
