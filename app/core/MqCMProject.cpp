#include "MqCMProject.h"

#include "KxCommandHandlerBase.h"
#include "KxViewManager.h"
#include "MqApplicationCore.h"
#include "MqGlobals.h"
#include "MqUILinkWindow.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqViewManager.h"

namespace {
void RefreshMainWindow(bool layout)
{
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (!window || !window->HasMainWindow()) return;
  window->UpdateCaption();
  if (layout) window->SetViewLayout(0);
}
}  // namespace

MqCMProject::MqCMProject()
{
  SetClassName("MqCMProject");
}

MqCMProject::~MqCMProject() = default;

int MqCMProject::New(bool withDefaults)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100001);
  MqApplicationCore* application = GetApplication();
  if (!application) return ReportError(u"Error creating new project");
  application->CloseProject();
  if (!application->CreateNewProject(withDefaults))
    return ReportError(u"Error creating new project");
  LogCommand();
  ReportInfo(u"New project created");
  RefreshMainWindow(true);
  MqUILink* link = GetUILink();
  if (link) link->ShowProjectWorkspacePage(3);
  if (GetViewManager()) GetViewManager()->RedrawAll(false);
  if (link) link->ProjectCreatedOpened();
  return 256;
}

int MqCMProject::Close()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100002);
  if (GetApplication()) GetApplication()->CloseProject();
  LogCommand();
  ReportInfo(u"Project closed");
  RefreshMainWindow(false);
  if (GetUILink()) GetUILink()->ProjectClosed();
  return 256;
}

int MqCMProject::Open(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100003);
  MqApplicationCore* application = GetApplication();
  // A workspace that cannot be read, or whose database files are gone, leaves the open
  // project as it is: the check comes before the close.
  if (MqProject* current = application ? application->GetProject() : nullptr)
    if (!current->CheckWorkspace(fileName)) {
      const int code = ReportError(current, u"Error opening project file %s", ~fileName);
      current->ClearError();
      return code;
    }
  if (application) application->CloseProject();
  if (GetUILink()) GetUILink()->ProjectClosed();
  if (!application || !application->CreateNewProject(false))
    return ReportError(u"Error creating project object");
  MqProject* project = application->GetProject();
  if (!project->Open(fileName))
    return ReportError(project, u"Error opening project file %s", ~fileName);
  RefreshMainWindow(true);
  MqUILink* link = GetUILink();
  if (link) link->ShowProjectWorkspacePage(3);
  if (GetViewManager()) GetViewManager()->RedrawAll(false);
  if (link) link->ProjectCreatedOpened();
  LogCommandFormat(u"%s", ~fileName);
  return ReportInfo(u"Project opened successfully from file: %s", ~fileName);
}

int MqCMProject::Save()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100004);
  MqProject* project = MqGetProject();
  if (!project) return ReportError(u"No project loaded");
  if (project->GetFileName().IsBlank())
    return ReportError(
        u"Error saving project: it has no file yet; \"project saveas <file>\" gives it one");
  if (!project->Save()) return ReportError(project, u"Error saving project");
  LogCommand();
  return ReportInfo(u"Project saved");
}

int MqCMProject::SaveAs(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100005);
  MqProject* project = MqGetProject();
  if (!project) return ReportError(u"No project loaded");
  project->SetFileName(fileName);
  if (!project->Save()) return ReportError(project, u"Error saving project to file: %s", ~fileName);
  RefreshMainWindow(false);
  LogCommandFormat(u"%s", ~fileName);
  return ReportInfo(u"Project saved to file: %s", ~fileName);
}
