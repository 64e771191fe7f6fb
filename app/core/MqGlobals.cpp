#include "MqGlobals.h"

#include <QCoreApplication>

#include "MqApplication.h"
#include "MqGlobalOCManager.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqProject.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

MqApplication* MqGetApplication()
{
  return qobject_cast<MqApplication*>(QCoreApplication::instance());
}

MqMainWindow* MqGetMainWindow()
{
  MqApplication* application = MqGetApplication();
  return application ? qobject_cast<MqMainWindow*>(application->GetMainWidget()) : nullptr;
}

MqProject* MqGetProject()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetProject() : nullptr;
}

MqSettings* MqGetSettings()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetSettings() : nullptr;
}

MqDataManager* MqGetDataManager()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetDataManager() : nullptr;
}

MqViewManager* MqGetViewManager()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetViewManager() : nullptr;
}

MqViewCaseManager* MqGetFrameSetManager()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetFrameSetManager() : nullptr;
}

MqCommandHandler* MqGetCommandHandler()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetCommandHandler() : nullptr;
}

MqUILink* MqGetUILink()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetUILink() : nullptr;
}

MqView* MqGetActiveView()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetActiveView() : nullptr;
}

MqViewCase* MqGetActiveViewCase()
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetActiveViewCase() : nullptr;
}

MqObjectClass* MqGetGlobalObjectClass(int type)
{
  MqProject* project = MqGetProject();
  return project && project->GetGlobalOCManager() ? project->GetGlobalOCManager()->GetClass(type)
                                                  : nullptr;
}

MqObjectClass* MqGetViewCaseObjectClass(int type)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  return viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(type) : nullptr;
}
