#include "MqCMProject.h"

#include <cstdio>
#include <string>

#include "KxCommandHandlerBase.h"
#include "KxError.h"
#include "KxFile.h"
#include "KxQString.h"
#include "KxViewManager.h"
#include "MqApplicationCore.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqUILinkWindow.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqViewManager.h"
#include "platform/FileSystem.h"

namespace {
void RefreshMainWindow(bool layout)
{
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (!window || !window->HasMainWindow()) return;
  window->UpdateCaption();
  if (layout) window->SetViewLayout(0);
}

// The open project, kept in a workspace file of its own while another one opens: a
// workspace whose database is there but cannot be read is found only while it opens,
// after the open project has gone, and the kept one then comes back. Its name, folder and
// file stay as they were. When it cannot be kept or does not come back, Why() says why.
class KeptProject {
 public:
  explicit KeptProject(MqProject* project)
  {
    if (!project) return;
    m_sName = project->GetFileName();
    KxFile::GetCurrentDirectory(m_sFolder);
    std::string why;
    const std::string path = platform::MakePrivateTempFile("kept", ".jxp", &why);
    if (path.empty()) {
      m_sWhy = KxQToKxString(QString::fromStdString(why));
      return;
    }
    const KxString kept = KxQToKxString(QString::fromStdString(path));
    project->SetFileName(kept);
    if (project->Save()) {
      m_sPath = kept;
    } else {
      KxError error;
      project->GetError(error, true);
      m_sWhy = KxString::Formatted(u"it could not be saved to %s: %s", ~kept, ~error.GetMessage());
    }
    project->SetFileName(m_sName);
    project->ClearError();
    if (m_sPath.IsEmpty()) std::remove(path.c_str());
  }
  ~KeptProject()
  {
    if (!m_sPath.IsEmpty()) std::remove(KxQToQString(m_sPath).toStdString().c_str());
  }
  KeptProject(const KeptProject&) = delete;
  KeptProject& operator=(const KeptProject&) = delete;

  // Opens the kept project again in place of what the failed open left; false when none
  // was kept or it does not open (the program then shows a new project's empty window).
  bool Restore(MqApplicationCore* application)
  {
    if (m_sPath.IsEmpty() || !application) return false;
    application->CloseProject();
    if (!application->CreateNewProject(false)) {
      m_sWhy = KxString(u"no project could be made for it");
      return false;
    }
    MqProject* project = application->GetProject();
    const bool opened = project->Open(m_sPath);
    if (!opened) {
      KxError error;
      project->GetError(error, true);
      m_sWhy = KxString::Formatted(u"its copy %s does not open: %s", ~m_sPath, ~error.GetMessage());
    }
    project->SetFileName(m_sName);
    project->ClearError();
    KxFile::ChangeDirectory(m_sFolder, nullptr);
    return opened;
  }
  // Why the project is not kept, or did not come back; empty when it was, or when there
  // was none.
  const KxString& Why() const { return m_sWhy; }
  // There was a project and no copy of it could be made.
  bool Lost() const { return m_sPath.IsEmpty() && !m_sWhy.IsEmpty(); }

 private:
  KxString m_sName;
  KxString m_sFolder;
  KxString m_sPath;
  KxString m_sWhy;
};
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
  KeptProject kept(application ? application->GetProject() : nullptr);
  // Without its copy the open project would be gone for good if the new one failed to
  // load: the open is refused before the close, saying why, unless the project holds no
  // database (a new project's window is all a failure would leave of it).
  const MqDataManager* data = GetDataManager();
  if (kept.Lost() && data && data->GetNumDatabases() > 0) {
    const int code = ReportError(
        u"Error opening project file %s: the project open now cannot be "
        u"kept while another opens: %s",
        ~fileName, ~kept.Why());
    ReportInfo(u"The project open before stays open");
    return code;
  }
  if (application) application->CloseProject();
  if (GetUILink()) GetUILink()->ProjectClosed();
  if (!application || !application->CreateNewProject(false))
    return ReportError(u"Error creating project object");
  MqProject* project = application->GetProject();
  if (!project->Open(fileName)) {
    const int code = ReportError(project, u"Error opening project file %s", ~fileName);
    if (kept.Restore(application)) {
      RefreshMainWindow(true);
      if (GetViewManager()) GetViewManager()->RedrawAll(false);
      if (MqUILink* link = GetUILink()) link->ProjectCreatedOpened();
      ReportInfo(u"The project open before stays open");
    } else if (!kept.Why().IsEmpty()) {
      // The project that was open is gone: the user is told why it did not come back.
      ReportError(u"The project open before cannot be opened again: %s", ~kept.Why());
    }
    return code;
  }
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
  return ReportInfo(u"Project saved to file: %s", ~WrittenPath(fileName));
}
