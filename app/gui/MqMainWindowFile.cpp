// The File menu and toolbar: their actions and enable rules, the recent-file submenus,
// and the entries that open, add, reload and save workspaces, analysis files and command
// files.
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxQAction.h"
#include "KxQIconStrip.h"
#include "KxQInterfaceFileDialog.h"
#include "KxQPopupMenu.h"
#include "KxQRecentFileList.h"
#include "KxQString.h"
#include "KxQToolBar.h"
#include "KxQViewports.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqCMDatabase.h"
#include "MqCMGlobal.h"
#include "MqCMPlot.h"
#include "MqCMProject.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqMainWindow.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewports.h"

namespace {

// The extensions in these two filters are repeated as literals where a typed name gets its suffix,
// in slotFileSaveProjectAs and slotFileStartCommandLogging. Change them together.
const char kMqWorkspaceFilter[] = "Quarn Workspace File (*.jxp)";
const char kMqCommandFileFilter[] = "Quarn command file (*.jxc)";

// Without an application the filter is empty, and Qt's file dialog then does not restrict the
// files it lists.
QString FileMenuInterfaceFilter()
{
  MqApplication* application = MqGetApplication();
  return application ? KxQToQString(application->GetFileFilter()) : QString();
}

// The database behind the active case; null without a case. The reload and export rules below use
// it as their test.
KxDatabase* FileMenuActiveDatabase()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  return viewCase ? viewCase->GetDatabase() : nullptr;
}

// The folder of a path becomes the last open folder.
void FileMenuRememberFolder(const QString& path)
{
  if (MqApplication* application = MqGetApplication())
    application->SetLastOpenDirFromPath(KxQToKxString(path));
}

}  // namespace

// Creates the numbered actions, then builds the menu, its submenus and the toolbar from lists of
// those numbers. An action's number is its row in the table, and the enable rules use the same
// numbers. Moving a row therefore means changing the lists and the rules as well.
void MqMainWindow::CreateFileMenu()
{
  // Actions 23 and 26 to 29 are those of the cloud upload and of the report builder.
  CreateCloudUploadAction();
  // Both builders must run before the loop below, which picks up the actions they made and stores
  // them under their numbers.
  CreateReporterActions();

  // One numbered action. A null menuText marks an action made by another builder, for which only
  // the picture is used. A row with a text must also have a slot, since the loop connects it
  // without a test.
  struct Row {
    const char* menuText;
    const char* text;
    int key;
    const KxQIconSetRef* icon;
    void (MqMainWindow::*slot)();
    void (MqMainWindow::*refresh)();
  };
  using W = MqMainWindow;
  // Rows that share a picture share its handle.
  const Row rows[32] = {
      {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
      {"New Workspace", "New Workspace", 0, nullptr, &W::slotFileNewProject, nullptr},
      {"Open Workspace...", "Open Workspace", 0, &kMqIconSet1_0, &W::slotFileOpenProject, nullptr},
      {"Save Workspace", "Save Workspace", 0, &kMqIconSet1_1, &W::slotFileSaveProject,
       &W::slotFileSaveProject_R},
      {"Save Workspace As...", "Save Workspace As", 0, &kMqIconSet1_1, &W::slotFileSaveProjectAs,
       &W::slotFileSaveProjectAs_R},
      {"Close Workspace", "Close Workspace", 0, nullptr, &W::slotFileCloseProject,
       &W::slotFileCloseProject_R},
      {"Open Analysis File...", "Open Analysis File", 0, &kMqIconSet1_2,
       &W::slotFileOpenAnalysisFile, nullptr},
      {"Open Analysis File As...", "Open Analysis File As", 0, &kMqIconSet1_2,
       &W::slotFileOpenAnalysisFileAs, nullptr},
      {"Add Secondary Files To Current Analysis...", "Open Secondary Files", 0, &kMqIconSet1_3,
       &W::slotFileOpenSecondaryFiles, &W::slotFileOpenSecondaryFiles_R},
      {"Add Analysis File To Workspace...", "Add File", 0, &kMqIconSet1_4, &W::slotFileAddFile,
       &W::slotFileAddFile_R},
      {"Reload Analysis Files", "Reload File", 0, &kMqIconSet1_5, &W::slotFileReloadAnalysisFile,
       &W::slotFileReloadAnalysisFile_R},
      {"Open Remote Analysis...", "Open Remote Analysis", 0, &kMqIconSet1_2,
       &W::slotFileOpenRemoteAnalysis, nullptr},
      {"Open Command File...", "Open Command File", 0, &kMqIconSet1_6, &W::slotFileOpenCommandFile,
       nullptr},
      {"Start Command Logging...", "Start Command Logging", 0, nullptr,
       &W::slotFileStartCommandLogging, &W::slotFileStartCommandLogging_R},
      {"Stop Command Logging", "Stop Command Logging", 0, nullptr, &W::slotFileStopCommandLogging,
       &W::slotFileStopCommandLogging_R},
      {"Preferences...", "Preferences", 0, nullptr, &W::slotFilePreferences, nullptr},
      {"Export KxFx...", "Export KxFx", 0, &kMqIconSet1_10, &W::slotFileKxFxExport,
       &W::slotFileKxFxExport_R},
      {"Export KxF (1.x)...", "Export KxF", 0, &kMqIconSet1_11, &W::slotFileExport,
       &W::slotFileExport_R},
      {"Export HTML...", "Export HTML", 0, &kMqIconSet1_12, &W::slotFileHTMLExport,
       &W::slotFileHTMLExport_R},
      {"Export STL...", "Export STL", 0, &kMqIconSet1_13, &W::slotFileSTLExport,
       &W::slotFileSTLExport_R},
      {"Export UNV (IDEAS)...", "Export UNV", 0, &kMqIconSet1_15, &W::slotFileUNVExport,
       &W::slotFileUNVExport_R},
      {"Export VRML...", "Export VRML", 0, &kMqIconSet1_16, &W::slotFileVRMLExport,
       &W::slotFileVRMLExport_R},
      {"Export Image...", "Export Image", 0, &kMqIconSet1_17, &W::slotFileSaveScene,
       &W::slotFileSaveScene_R},
      {nullptr, nullptr, 0, &kMqIconSet1_18, nullptr, nullptr},
      {"Export Animation...", "Export Animation", 0, &kMqIconSet1_19, &W::slotFileAnimExport,
       &W::slotFileAnimExport_R},
      {"&Copy To Clipboard", "Copy To Clipboard", 0, &kMqIconSet1_25, &W::slotCopyViewToClipboard,
       &W::slotCopyViewToClipboard_R},
      {nullptr, nullptr, 0, &kMqIconSet1_26, nullptr, nullptr},
      {nullptr, nullptr, 0, &kMqIconSet1_27, nullptr, nullptr},
      {nullptr, nullptr, 0, &kMqIconSet1_28, nullptr, nullptr},
      {nullptr, nullptr, 0, &kMqIconSet1_29, nullptr, nullptr},
      {"Print Active View...", "Print Active View", 0, &kMqIconSet1_30, &W::slotFilePrint,
       &W::slotFilePrint_R},
      {"Exit", "Exit", int(Qt::ALT) | int(Qt::Key_F4), nullptr, &W::slotFileExit, nullptr},
  };
  // Row 0 is an empty placeholder, because 0 means a separator in the menu lists. The actions are
  // thus numbered 1 to 31 and the table has 32 rows.
  for (int number = 1; number <= 31; number++) {
    const Row& row = rows[number];
    if (!row.menuText) {
      // Made by their own builders: the File menu gives them their pictures.
      KxQAction* action = number == 23 ? m_pCloudUploadAction : GetReporterAction(number);
      if (action && row.icon) action->setIcon(KxQGetIconSet(*row.icon));
      // A builder may have made no action. The null is stored as it is, and the code that fills
      // the menus and the toolbar leaves that number out.
      m_pFileActions[number] = action;
      continue;
    }
    const QKeySequence key = row.key ? QKeySequence(row.key) : QKeySequence();
    KxQAction* action = row.icon ? new KxQAction(tr(row.text), KxQGetIconSet(*row.icon),
                                                 tr(row.menuText), key, this)
                                 : new KxQAction(tr(row.text), tr(row.menuText), key, this);
    connect(action, &QAction::triggered, this, row.slot);
    // Rows without a refresh slot, such as opening a file or leaving the program, get no enable
    // rule here.
    if (row.refresh) connect(action, &KxQAction::signalRefreshState, this, row.refresh);
    m_pFileActions[number] = action;
  }

  // The two recent-file menus start empty and are filled each time they are about to open, so they
  // show the lists as they are at that moment.
  m_pRecentFilesMenu = new KxQPopupMenu(this);
  connect(m_pRecentFilesMenu, &QMenu::aboutToShow, this,
          &MqMainWindow::slotFileRefreshRecentFileSubMenu);
  m_pRecentWorkspacesMenu = new KxQPopupMenu(this);
  connect(m_pRecentWorkspacesMenu, &QMenu::aboutToShow, this,
          &MqMainWindow::slotFileRefreshRecentProjectFileSubMenu);

  m_pFileMenu = new KxQPopupMenu(this);
  m_pFileAddMenu = new KxQPopupMenu(this);
  // 0 stands for a separator.
  auto add = [this](KxQPopupMenu* popup, std::initializer_list<int> numbers) {
    // Numbers are added in the order given, so each list is also the layout of its menu. A number
    // whose action is null is skipped without leaving a gap.
    for (int number : numbers) {
      if (number == 0)
        popup->addSeparator();
      else if (m_pFileActions[number])
        m_pFileActions[number]->addTo(popup);
    }
  };
  add(m_pFileMenu, {6, 7, 11, 10});
  m_pFileAddMenu->setTitle(tr("Add"));
  // A submenu lands after what the menu already holds. The calls alternate between actions and
  // submenus for this reason: "Add" comes right after action 10, and the recent-file menus come
  // just before Exit.
  m_pFileMenu->addMenu(m_pFileAddMenu);
  add(m_pFileAddMenu, {9, 8});
  // Actions 1 and 18 are in none of the menu or toolbar lists, but GetFileAction still returns
  // them.
  add(m_pFileMenu, {0,  2,  3,  4,  5,  0,  12, 13, 14, 0,  15, 0, 23, 0,  16,
                    17, 22, 24, 19, 21, 20, 0,  28, 29, 26, 27, 0, 25, 30, 0});
  m_pRecentWorkspacesMenu->setTitle(tr("Recent &Workspace Files"));
  m_pFileMenu->addMenu(m_pRecentWorkspacesMenu);
  m_pRecentFilesMenu->setTitle(tr("&Recent Analysis Files"));
  m_pFileMenu->addMenu(m_pRecentFilesMenu);
  add(m_pFileMenu, {0, 31});
  m_pFileMenu->setTitle(tr("&File"));
  menuBar()->addMenu(m_pFileMenu);

  m_pFileToolBar = new KxQToolBar(this);
  m_pFileToolBar->setWindowTitle(tr("File Toolbar"));
  // The toolbar reuses the menu's action objects, so enabling or disabling a number changes both
  // places at once.
  for (int number : {6, 9, 10, 12, 0, 2, 3, 0, 16, 22, 23, 26, 27, 0, 30}) {
    if (number == 0)
      m_pFileToolBar->addSeparator();
    else if (m_pFileActions[number])
      m_pFileActions[number]->addTo(m_pFileToolBar);
  }
}

KxQAction* MqMainWindow::GetFileAction(int number) const
{
  // The valid range is 1 to 31; 0 and 32 give null instead of reading a wrong entry. A valid
  // number can also give null when its builder made no action, so callers must test the result.
  return number >= 1 && number <= 31 ? m_pFileActions[number] : nullptr;
}

QMenu* MqMainWindow::GetFileMenu() const
{
  return m_pFileMenu;
}

QMenu* MqMainWindow::GetRecentFilesMenu() const
{
  return m_pRecentFilesMenu;
}

QMenu* MqMainWindow::GetRecentWorkspacesMenu() const
{
  return m_pRecentWorkspacesMenu;
}

// The common end of the enable rules. A number without an action is ignored, and an action already
// in the wanted state is not touched.
void MqMainWindow::SetFileActionEnabled(int number, bool enabled)
{
  KxQAction* action = GetFileAction(number);
  if (action && action->isEnabled() != enabled) action->setEnabled(enabled);
}

// The starting folder for the file dialogs. It is empty without an application, in which case Qt
// chooses the folder.
QString MqMainWindow::FileDialogFolder() const
{
  MqApplication* application = MqGetApplication();
  return application ? application->GetLastOpenDir() : QString();
}

// ---------------------------------------------------------------------------------------
// Enable rules

void MqMainWindow::slotFileSaveProject_R()
{
  // The four workspace rules ask only whether a project is open. Disabling is a hint to the user:
  // the save slots test the project again themselves.
  SetFileActionEnabled(3, MqGetProject() != nullptr);
}

void MqMainWindow::slotFileSaveProjectAs_R()
{
  SetFileActionEnabled(4, MqGetProject() != nullptr);
}

void MqMainWindow::slotFileCloseProject_R()
{
  SetFileActionEnabled(5, MqGetProject() != nullptr);
}

void MqMainWindow::slotFileAddFile_R()
{
  SetFileActionEnabled(9, MqGetProject() != nullptr);
}

void MqMainWindow::slotFileOpenSecondaryFiles_R()
{
  KxDatabase* database = FileMenuActiveDatabase();
  // Secondary files are read into a database that already has its interface, so an active database
  // alone is not enough.
  SetFileActionEnabled(8, database && database->GetInterface());
}

void MqMainWindow::slotFileReloadAnalysisFile_R()
{
  SetFileActionEnabled(10, FileMenuActiveDatabase() != nullptr);
}

void MqMainWindow::slotFileStartCommandLogging_R()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  // The opposite of the rule for action 14: with a handler exactly one of the two is enabled, and
  // without one both are disabled.
  SetFileActionEnabled(13, handler && !handler->IsLogging());
}

void MqMainWindow::slotFileStopCommandLogging_R()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  SetFileActionEnabled(14, handler && handler->IsLogging());
}

void MqMainWindow::slotFileKxFxExport_R()
{
  MqView* view = MqGetActiveView();
  SetFileActionEnabled(16, view && view->HasContent());
}

void MqMainWindow::slotFileExport_R()
{
  // The exports of model data depend on the active database, while the image and print actions
  // depend on a view.
  SetFileActionEnabled(17, FileMenuActiveDatabase() != nullptr);
}

void MqMainWindow::slotFileHTMLExport_R()
{
  SetFileActionEnabled(18, FileMenuActiveDatabase() != nullptr);
}

void MqMainWindow::slotFileSTLExport_R()
{
  SetFileActionEnabled(19, FileMenuActiveDatabase() != nullptr);
}

void MqMainWindow::slotFileVRMLExport_R()
{
  SetFileActionEnabled(21, FileMenuActiveDatabase() != nullptr);
}

void MqMainWindow::slotFileSaveScene_R()
{
  SetFileActionEnabled(22, MqGetActiveView() != nullptr);
}

void MqMainWindow::slotFileAnimExport_R()
{
  MqView* view = MqGetActiveView();
  // An animation export needs at least two frames; with one, 1 > 1 is false and the action stays
  // disabled.
  SetFileActionEnabled(24, view && view->GetAnimationControl()->GetNumAnimationFrames() > 1);
}

void MqMainWindow::slotCopyViewToClipboard_R()
{
  MqView* view = MqGetActiveView();
  SetFileActionEnabled(25, view && view->HasContent());
}

void MqMainWindow::slotFilePrint_R()
{
  SetFileActionEnabled(30, MqGetActiveView() != nullptr);
}

// ---------------------------------------------------------------------------------------
// Recent files

void MqMainWindow::slotFileRefreshRecentFileSubMenu()
{
  MqApplication* application = MqGetApplication();
  // The list receives the slot as a SLOT() string, which Qt matches at run time. The name and the
  // int parameter of slotFileRecentFileActivated must stay as written here, or the entries stop
  // working without a compile error.
  if (application && application->GetRecentFileList())
    application->GetRecentFileList()->InsertIntoMenu(m_pRecentFilesMenu, this,
                                                     SLOT(slotFileRecentFileActivated(int)));
}

void MqMainWindow::slotFileRefreshRecentProjectFileSubMenu()
{
  MqApplication* application = MqGetApplication();
  if (application && application->GetRecentProjectList())
    application->GetRecentProjectList()->InsertIntoMenu(
        m_pRecentWorkspacesMenu, this, SLOT(slotFileRecentProjectFileActivated(int)));
}

// Opens the file behind a recent-file entry. The menu ID is first turned into an index in the
// list; an unknown ID or a missing list gives -1 and nothing is opened.
void MqMainWindow::slotFileRecentFileActivated(int id)
{
  MqApplication* application = MqGetApplication();
  KxQRecentFileList* list = application ? application->GetRecentFileList() : nullptr;
  const int index = list ? list->FindMenuItem(id) : -1;
  if (index < 0) return;
  // The path is kept in its own string because the list is changed below, after which the index
  // may refer to another file.
  const KxString path = list->GetFileName(index);
  application->SetLastOpenDirFromPath(path);
  // A file that opened is added again as the one just used; a file that failed is dropped from the
  // list, so a deleted or moved file does not stay on offer.
  if (application->OpenFile(path, 0))
    list->AddFile(path);
  else
    list->RemoveFile(path);
}

// The workspace counterpart of slotFileRecentFileActivated. It opens through the project command
// instead of the application, so the handler is needed as well as the list.
void MqMainWindow::slotFileRecentProjectFileActivated(int id)
{
  MqApplication* application = MqGetApplication();
  KxQRecentFileList* list = application ? application->GetRecentProjectList() : nullptr;
  MqCommandHandler* handler = MqGetCommandHandler();
  const int index = list ? list->FindMenuItem(id) : -1;
  if (index < 0 || !handler) return;
  const KxString path = list->GetFileName(index);
  // The command's result is compared with 256, the value taken as success here. Any other result
  // removes the entry from the list.
  if (handler->GetProjectModule().Open(path) == 256)
    list->AddFile(path);
  else
    list->RemoveFile(path);
}

// ---------------------------------------------------------------------------------------
// Workspaces

void MqMainWindow::slotFileNewProject()
{
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetProjectModule().New(true);
}

void MqMainWindow::slotFileOpenProject()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  // Tested before the dialog opens, so the user is not asked for a file that nothing could then
  // open.
  if (!handler) return;
  const QString path = QFileDialog::getOpenFileName(this, tr("Open Workspace"), FileDialogFolder(),
                                                    QString::fromLatin1(kMqWorkspaceFilter));
  // An empty path means that the dialog was cancelled. The remembered folder then stays as it was,
  // and no command is sent.
  if (path.isEmpty()) return;
  FileMenuRememberFolder(path);
  handler->GetProjectModule().Open(KxQToKxString(path));
}

void MqMainWindow::slotFileSaveProject()
{
  MqProject* project = MqGetProject();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!project || !handler) return;
  // A project that has never been saved has a blank file name, so Save turns into Save As and asks
  // for one.
  if (project->GetFileName().IsBlank())
    slotFileSaveProjectAs();
  else
    handler->GetProjectModule().Save();
}

// Proposes a name, asks for the path, completes the extension, confirms a replacement and only
// then sends the command. Leaving at any question changes neither the project nor the remembered
// folder.
void MqMainWindow::slotFileSaveProjectAs()
{
  MqProject* project = MqGetProject();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!project || !handler) return;
  QString start;
  if (project->GetFileName().IsBlank()) {
    KxString name;
    MqDataManager* manager = MqGetDataManager();
    // The proposal is built from the name of the first database, with a fixed name in place of a
    // blank one. Without a database the name stays empty.
    if (manager && manager->GetNumDatabases() > 0 && manager->GetDatabaseAt(0)) {
      name = manager->GetDatabaseAt(0)->GetName();
      if (name.IsBlank()) name = KxString(u"PyxantQuarn");
    }
    // An empty name becomes ".jxp" (SetExtension leaves a blank path alone).
    if (name.IsEmpty())
      name = KxString(u".jxp");
    else
      KxFile::SetExtension(name, KxString(u"jxp"), true);
    start = QFileInfo(FileDialogFolder(), KxQToQString(name)).filePath();
    // With no remembered folder the bare name is proposed, instead of one joined to an empty
    // folder.
    if (FileDialogFolder().isEmpty()) start = KxQToQString(name);
  } else {
    start = KxQToQString(project->GetFileName());
  }
  // The dialog's own overwrite question is turned off because it would test the name as typed,
  // before the extension is added. The question is asked below for the final path instead.
  QString path = QFileDialog::getSaveFileName(this, tr("Save Workspace"), start,
                                              QString::fromLatin1(kMqWorkspaceFilter), nullptr,
                                              QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return;
  // The extension is added before the existence test, so that typing "run1" asks before
  // replacing "run1.jxp".
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".jxp");
  // A name that already has a suffix is left as typed: "run1" is tested as "run1.jxp", but
  // "run1.old" as "run1.old".
  if (QFileInfo::exists(path)) {
    const QString text = QStringLiteral("A file named '%1' already exist.\n").arg(path) +
                         tr("If you continue it will be overwritten. Are you sure you want to "
                            "do this?");
    // No is the default button, so pressing Enter by reflex does not replace the file. Any answer
    // other than Yes ends the save.
    if (QMessageBox::warning(this, tr("Save Workspace"), text, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  FileMenuRememberFolder(path);
  handler->GetProjectModule().SaveAs(KxQToKxString(path));
}

void MqMainWindow::slotFileCloseProject()
{
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetProjectModule().Close();
}

// ---------------------------------------------------------------------------------------
// Analysis files

bool MqMainWindow::OpenAnalysisFileFromMenu(const KxString& fileName)
{
  // Opens a file and tidies up after a failure. There are three outcomes: opened, which gives
  // true; refused with the earlier project kept, which gives false and touches nothing; and failed
  // part way, which gives false after the project is closed.
  MqApplication* application = MqGetApplication();
  if (!application) return false;
  if (application->OpenFile(fileName, 0)) return true;
  // A file refused before it replaced anything leaves the project and its views alone.
  if (application->GetOpenKeptProject()) return false;
  // No half-opened project stays behind.
  application->CloseProject();
  // The viewports are updated and the interface is told only after the project has been closed, so
  // both see the closed state and not the half-opened one.
  if (m_pViewports) m_pViewports->UpdateAll();
  if (MqUILink* link = MqGetUILink()) link->ProjectClosed();
  return false;
}

void MqMainWindow::slotFileOpenAnalysisFile()
{
  const QString path = QFileDialog::getOpenFileName(this, tr("Open Analysis File"),
                                                    FileDialogFolder(), FileMenuInterfaceFilter());
  if (path.isEmpty()) return;
  FileMenuRememberFolder(path);
  // The result is not needed here: the helper has already dealt with a failed open.
  OpenAnalysisFileFromMenu(KxQToKxString(path));
}

// Opens a file as a type chosen by the user. The dialog fills in both the path and the type, and
// that type goes to OpenFile where the plain open passes 0.
void MqMainWindow::slotFileOpenAnalysisFileAs()
{
  MqApplication* application = MqGetApplication();
  if (!application) return;
  KxString fileName;
  int type = 0;
  // False means that no file was chosen, and nothing is opened. The cast gives the two possible
  // parents, the File menu and the window, one common pointer type.
  if (!KxQInterfaceFileDialog::GetOpenFileName(
          &fileName, &type, KxQInterfaceFileDialog::GetInterfaceFileFilter(),
          KxQToKxString(FileDialogFolder()), KxQToKxString(tr("Open Analysis File")),
          m_pFileMenu ? static_cast<QWidget*>(m_pFileMenu) : this))
    return;
  application->SetLastOpenDirFromPath(fileName);
  application->OpenFile(fileName, type);
}

void MqMainWindow::slotFileAddFile()
{
  MqApplication* application = MqGetApplication();
  if (!application) return;
  const QString path = QFileDialog::getOpenFileName(this, tr("Add File"), FileDialogFolder(),
                                                    FileMenuInterfaceFilter());
  if (path.isEmpty()) return;
  FileMenuRememberFolder(path);
  // Adds to the open workspace, where OpenFile would start from the chosen file. Action 9 is
  // enabled only while a project is open.
  application->AddFile(KxQToKxString(path), KxString(u""), 0);
}

void MqMainWindow::slotFileOpenSecondaryFiles()
{
  MqApplication* application = MqGetApplication();
  if (!application) return;
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, tr("Open Secondary File(s)"), FileDialogFolder(), FileMenuInterfaceFilter());
  if (paths.isEmpty()) return;
  // One dialog returns files from one folder, so the first path is enough to remember it. The list
  // is known not to be empty at this point.
  FileMenuRememberFolder(paths.first());
  // Looked up after the dialog has closed. Events are still handled while it is open, so a pointer
  // taken earlier could be out of date by now.
  KxDatabase* database = FileMenuActiveDatabase();
  KxStringArray files;
  for (const QString& path : paths) files.Add(KxQToKxString(path));
  application->OpenSecondaryFiles(database ? database->GetName() : KxString(u""), files);
}

void MqMainWindow::slotFileReloadAnalysisFile()
{
  KxDatabase* database = FileMenuActiveDatabase();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!database || !handler) return;
  // The database is reloaded before the plots, so that the plot reload runs after the new data has
  // been requested. Both go through command modules, and the database is identified by its name.
  handler->GetDatabaseModule().Reload(database->GetName(), false);
  handler->GetPlotModule().Reload();
}

void MqMainWindow::slotFileOpenRemoteAnalysis()
{
  // The visualization-server connection dialog is not part of this build yet: say so
  // rather than do nothing.
  if (MqUILink* link = MqGetUILink())
    link->Error(KxQToKxString(
        tr("The connection to the visualization server is not available in this build.")));
}

// ---------------------------------------------------------------------------------------
// Command files

void MqMainWindow::slotFileOpenCommandFile()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return;
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Open Command File"), FileDialogFolder(), QString::fromLatin1(kMqCommandFileFilter));
  if (path.isEmpty()) return;
  FileMenuRememberFolder(path);
  // The command file is run through the global module with its full path. The commands in it may
  // open or close projects, so nothing here is used after the call.
  handler->GetGlobalModule().SourceInItsFolder(KxQToKxString(path));
}

void MqMainWindow::slotFileStartCommandLogging()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return;
  QString path = QFileDialog::getSaveFileName(
      this, tr("Start Logging to Command File"), FileDialogFolder(),
      QString::fromLatin1(kMqCommandFileFilter), nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return;
  FileMenuRememberFolder(path);
  // A name typed without a suffix gets one: "session" becomes "session.jxc", while "session.txt"
  // is kept. The suffix is added before logging starts, so the log is written under the completed
  // name.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".jxc");
  handler->GetGlobalModule().StartLogging(KxQToKxString(path));
}

void MqMainWindow::slotFileStopCommandLogging()
{
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetGlobalModule().StopLogging();
}

void MqMainWindow::slotFilePrintPreview() {}

void MqMainWindow::slotFilePageSetup() {}

// Leaving goes through the global command module instead of closing the window directly. Without a
// handler the entry does nothing.
void MqMainWindow::slotFileExit()
{
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->GetGlobalModule().Exit();
}
