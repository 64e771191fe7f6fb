/*
 * Looks up the application's managers at each call and holds no pointer to them, so nothing here
 * has to be refreshed when the project or view changes. Lookups that pass through the project or a
 * view case give null when a step is missing, and callers must test for it. The object type
 * selects the module's class, globally or in the active view case.
 */
#include "MqCommandModule.h"

#include <QDir>

#include "KxQString.h"

#include "KxViewManager.h"
#include "MqApplicationCore.h"
#include "MqCommandHandler.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

MqCommandModule::MqCommandModule(int objectType) : m_iObjectType(objectType) {}

MqCommandModule::~MqCommandModule() = default;

MqCommandHandler* MqCommandModule::GetHandler() const
{
  return static_cast<MqCommandHandler*>(GetCommandHandler());
}

KxString MqCommandModule::WrittenPath(const KxString& fileName)
{
  const QString name = KxQToQString(fileName);
  // Empty and absolute names come back unchanged. With /data/run as the current folder,
  // "../out.txt" gives "/data/out.txt", so call this before the current folder changes again.
  if (name.isEmpty() || QDir::isAbsolutePath(name)) return fileName;
  return KxQToKxString(QDir::cleanPath(QDir::current().absoluteFilePath(name)));
}

bool MqCommandModule::IsProjectLoaded()
{
  return GetHandler() && GetHandler()->IsProjectLoaded();
}

MqApplicationCore* MqCommandModule::GetApplication() const
{
  return MqGetApplicationCore();
}

MqUILink* MqCommandModule::GetUILink() const
{
  return MqGetUILink();
}

MqDataManager* MqCommandModule::GetDataManager() const
{
  return MqGetDataManager();
}

MqPlotManager* MqCommandModule::GetPlotManager() const
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

MqViewManager* MqCommandModule::GetViewManager() const
{
  return MqGetViewManager();
}

MqViewCaseManager* MqCommandModule::GetFrameSetManager() const
{
  return MqGetFrameSetManager();
}

MqGlobalOCManager* MqCommandModule::GetGlobalOCManager() const
{
  MqProject* project = MqGetProject();
  return project ? project->GetGlobalOCManager() : nullptr;
}

MqObjectClass* MqCommandModule::GetGlobalObjectClass() const
{
  return MqGetGlobalObjectClass(m_iObjectType);
}

MqView* MqCommandModule::GetActiveView(bool report)
{
  MqView* view = MqGetActiveView();
  if (!view && report) ReportError(u"No view is currently active");
  return view;
}

MqViewCase* MqCommandModule::GetActiveViewCase(bool report)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  if (viewCase || !report) return viewCase;
  MqViewCaseManager* cases = GetFrameSetManager();
  // The cases are counted first, because without any the state of the view explains nothing. A
  // missing manager counts as no cases.
  if (!cases || cases->GetNumFrameSets() == 0)
    ReportError(u"No active case, no cases exist");
  else if (MqGetActiveView())
    ReportError(u"No active case, active view has no case");
  else
    ReportError(u"No active case, no view is active");
  return nullptr;
}

MqObjectClass* MqCommandModule::GetViewCaseObjectClass(bool report)
{
  MqViewCase* viewCase = GetActiveViewCase(report);
  // A view case without a class manager gives null with no error, even when `report` is set.
  return viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(m_iObjectType)
                                              : nullptr;
}

void MqCommandModule::RedrawActiveView()
{
  MqViewManager* views = GetViewManager();
  if (views && views->GetCurrentView()) views->RedrawViews(nullptr, false, false);
}

int MqCommandModule::SelectActiveObject(int id, const char16_t* noneText)
{
  if (id < 0) {
    ReportError(u"%s", noneText);
    return 17;
  }
  MqObjectClass* objects = GetGlobalObjectClass();
  // A missing class and an unknown ID both end as -1, and thus as 17.
  const int index = objects ? objects->FindPropertiesObjectIndex(id) : -1;
  if (index < 0) return 17;
  const int bits = objects->SelectObject(index, true, false, true);
  // The interface is told and the line logged even when nothing changed; only the result code
  // tells the two apart.
  if (GetUILink()) GetUILink()->ObjectSelectionChanged(bits);
  LogCommand();
  return bits ? 256 : 257;
}
