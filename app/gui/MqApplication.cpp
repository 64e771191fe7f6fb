/*
 * Builds the application's core in Init, opens and adds analysis files by running the command
 * handler's modules, and keeps the helpers that outlive a single project. The constructor makes
 * only those helpers; the managers exist after Init, and the getters that walk from the API
 * instance to the display and view managers give null where a link is absent. The open paths read
 * a module's result of 256 or more as success. Taking down follows a fixed order: viewports,
 * plots, project, command handler, API instance. Animation ticks and the report builder's messages
 * come back through slots.
 */
#include "MqApplication.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>
#include <climits>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "KxArray.h"
#include "KxBuildFileFilter.h"
#include "KxFile.h"
#include "KxCommandModuleBase.h"
#include "KxProgress.h"
#include "KxQBusyGuard.h"
#include "KxQRecentFileList.h"
#include "KxQUtils.h"
#include "KxTimer.h"
#include "KxDataIFSInterface.h"
#include "KxDataKxFInterface.h"
#include "KxDatabase.h"
#include "KxOCachingDatabase.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxView.h"
#include "MqCMView.h"
#include "MqCMViewcase.h"
#include "MqCustomLegend.h"
#include "MqGlobalOCManager.h"
#include "MqObjectClass.h"
#include "MqViewCase.h"
#include "KxDisplayManager.h"
#include "KxPyxantAPIInstance.h"
#include "KxQ3DConnexion3DMouseHandler.h"
#include "KxQString.h"
#include "MqCMResult.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqHTMLDocumentation.h"
#include "MqMainWindow.h"
#include "MqProjectWorkspace.h"
#include "MqMainWindowUILink.h"
#include "MqOptions.h"
#include "MqPWBase.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqReaderRegistration.h"
#include "MqRefusal.h"
#include "MqDevedApplicationHost.h"
#include "MqVdmApplicationHost.h"
#include "MqDevedReader.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqViewports.h"
#include "KxQReporterClientInterface.h"
#include "MqMessageProxy.h"

namespace {
// Set by tests only: fake helper programs live in a folder of their own.
KxString& MqAppProgramFolderOverride()
{
  // A blank folder means no override; GetProgramFolder tests this before anything else.
  static KxString folder;
  return folder;
}
}  // namespace

MqUpdateAnimationTimerControl::MqUpdateAnimationTimerControl(MqApplication* application,
                                                             KxPyxantAPIInstance* instance)
    : KxTimerControl(instance), m_pApplication(application)
{}

// Only stores the delay; it counts from the next Start, and a shot already under way keeps its old
// one.
bool MqUpdateAnimationTimerControl::SetDelay(uint32_t ms)
{
  m_delayMs = ms;
  return true;
}

bool MqUpdateAnimationTimerControl::Start()
{
  MqApplication* application = m_pApplication;
  // One Start gives one tick, so a running animation needs a new Start for each frame. The delay
  // is unsigned but the timer takes an int: 3000000000 would turn negative and is cut to INT_MAX.
  // With the application as context object, Qt drops a pending shot if the application goes first.
  QTimer::singleShot(int(m_delayMs > INT_MAX ? INT_MAX : m_delayMs), application,
                     &MqApplication::slotUpdateAnimation);
  return true;
}

// Accepts any resolution and ignores it; the Qt timer is used as it is.
bool MqUpdateAnimationTimerControl::SetResolution(uint32_t)
{
  return true;
}

MqApplication::MqApplication(int& argc, char** argv) : KxQApplication(argc, argv)
{
  // The helpers are made without exceptions, so each of these pointers can be null and is tested
  // before use elsewhere.
  m_pUILink = new (std::nothrow) MqUILink();
  // The link shows its messages and notifications in the main window while there is one.
  m_pUILinkWindow = new (std::nothrow) MqMainWindowUILink();
  if (m_pUILink) m_pUILink->SetWindow(m_pUILinkWindow);
  m_pRecentFiles = new (std::nothrow) KxQRecentFileList(4, 40);
  m_pRecentProjects = new (std::nothrow) KxQRecentFileList(4, 40);
  m_pSettings = new (std::nothrow)
      MqSettings(KxString::Formatted(u"/%s/%s/%s/", u"Tarvolk", ~GetProductName(), u"10"));
  m_pCustomLegends = new (std::nothrow) MqCustomLegendsManager();
  // The arguments as the shell gave them: names with blanks stay whole.
  KxStringArray arguments;
  for (int i = 0; i < argc; i++) arguments.Add(KxQToKxString(QString::fromLocal8Bit(argv[i])));
  MqParseCommandLine(m_options, arguments);
  // A command-file run stores its defaults and its window once, when it ends.
  if (m_pSettings && !m_options.m_sCommandFile.IsBlank()) m_pSettings->HoldWritesUntilEnd(true);
  m_p3DMouseHandler = new (std::nothrow) KxQ3DConnexion3DMouseHandler(this, GetProductName());
  SetIdleProcessing(true);
  m_pReporterProxy = new (std::nothrow) MqMessageProxy();
  m_pReporterClient = new (std::nothrow) KxQReporterClientInterface(m_pReporterProxy);
  // 255 means that no response has come; the response slot replaces it with 1 or 0, and
  // WaitForReporterResponse loops while it stands.
  m_iReporterResponse = 255;
  if (KxQReporterClientInterface* client = m_pReporterClient) {
    connect(client, &KxQReporterClientInterface::signalReporterCommandReceived, this,
            &MqApplication::slotReporterCommandReceived);
    connect(client, &KxQReporterClientInterface::signalReporterResponseReceived, this,
            &MqApplication::slotReporterResponseReceived);
    connect(client, &KxQReporterClientInterface::signalReporterSituationReceived, this,
            &MqApplication::slotReporterSituationReceived);
    connect(client, &KxQReporterClientInterface::signalReporterSituationReceivedForUpdate, this,
            &MqApplication::slotReporterSituationReceivedForUpdate);
    connect(client, &KxQReporterClientInterface::signalReporterLaunched, this,
            &MqApplication::slotReporterLaunched);
    connect(client, &KxQReporterClientInterface::signalReporterExited, this,
            &MqApplication::slotReporterExited);
  }
}

MqApplication::~MqApplication()
{
  // The core goes first because the info handler was built on m_pUILink and closing the project
  // still uses the main window; the helpers must exist until that is done.
  ReleaseCore();
  delete m_pUILink;
  delete m_pUILinkWindow;
  delete m_pRecentFiles;
  delete m_pRecentProjects;
  delete m_pSettings;
  delete m_pCustomLegends;
  delete m_p3DMouseHandler;
  // The client was constructed with the proxy's pointer, so it is deleted before the proxy.
  delete m_pReporterClient;
  delete m_pReporterProxy;
  delete m_pResultTranslator;
}

KxQReporterClientInterface* MqApplication::GetReporterClient()
{
  if (!m_pReporterClient) return nullptr;
  // Folder and configured path are passed on at each call, so a path changed in the settings
  // reaches the client the next time it is fetched. Without a stored value the configured path is
  // left alone.
  m_pReporterClient->SetProgramFolder(GetProgramFolder(false));
  KxString configured;
  if (m_pSettings && m_pSettings->ReadString(KxString(u"ReportBuilder/ProgramPath"), configured))
    m_pReporterClient->SetConfiguredProgramPath(configured);
  return m_pReporterClient;
}

void MqApplication::SetResultTranslator(QTranslator* translator)
{
  // Takes ownership of the translator. Setting the same one again must do nothing, or the delete
  // below would leave the member pointing at a destroyed object. Null just removes the current
  // one.
  if (translator == m_pResultTranslator) return;
  delete m_pResultTranslator;
  m_pResultTranslator = translator;
}

bool MqApplication::LoadResultTranslator(const KxString& folder)
{
  // The file name is built from the language code: "de" looks for ResultTranslation_de, to which
  // Qt adds its .qm suffix. A failed load ends with a null translator, so the one held before is
  // dropped as well and names of another language do not linger.
  auto* translator = new (std::nothrow) QTranslator;
  if (translator &&
      !translator->load(QStringLiteral("ResultTranslation_") + KxQToQString(m_sLanguageCode),
                        KxQToQString(folder))) {
    delete translator;
    translator = nullptr;
  }
  SetResultTranslator(translator);
  return translator != nullptr;
}

KxString MqApplication::GetProductName()
{
  return MqGetProductName();
}

// Stops at the first step that fails and returns false; the destructor's ReleaseCore takes down
// what was built until then. The order matters, since later steps fetch what earlier ones put into
// the API instance.
bool MqApplication::Init()
{
  // The data interfaces this build reads, KxF files, before any data manager is made:
  // each data manager takes the registered interfaces when it is constructed.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  // The property widgets' pick requests carry an item type through signals.
  MqPWBase::RegisterMetaTypes();
  if (!InitAPIInstance()) return false;
  KxPyxantAPIInstance* instance = GetAPIInstance();
  InitProgramFolder();
  instance->SetAppName(GetProductName());
  auto* data = new (std::nothrow) MqDataManager(instance);
  if (!data) return false;
  instance->SetDataManager(data);
  auto* info = new (std::nothrow) MqInfoHandler(m_pUILink);
  if (!info) return false;
  instance->SetInfoHandler(info);
  m_pCommandHandler = new (std::nothrow) MqCommandHandler(instance);
  if (!m_pCommandHandler || !m_pCommandHandler->Init()) return false;
  KxDisplayManager* display = instance->GetDisplayManager();
  if (!display) return false;
  // GetViewManager and GetFrameSetManager cast back to these derived classes. With a manager of
  // another class installed here they would return null, and every caller would act as if there
  // were no views or cases.
  auto* views = new (std::nothrow) MqViewManager(display);
  if (!views) return false;
  display->SetViewManager(views);
  auto* cases = new (std::nothrow) MqViewCaseManager(display);
  if (!cases) return false;
  display->SetFrameSetManager(cases);
  // Needs the data manager set above, whose interface directory it fills.
  if (!RegisterInterfaces()) return false;
  // The Deved reader's menu, sub-commands and exports reach the application through it.
  MqDevedReader::SetHost(MqDevedApplicationHost::Get());
  // The kit readers' settings, questions and error boxes go through it.
  MqVdmReaderHost::Set(MqVdmApplicationHost::Get());
  // Built from the interface directory, so it has to follow RegisterInterfaces.
  BuildFileFilter();
  // The user's stored legends; a file that cannot be read leaves none, and the error stays
  // with the manager.
  if (m_pCustomLegends) m_pCustomLegends->ReadFromFile();
  // From here on the library's debug and allocation reports stay quiet.
  KxSetDebugMode(false);
  // A missing translation of result names is no error.
  LoadResultTranslator(m_sProgramFolder);
  return true;
}

// Fills the data manager's directory afresh, so a second call replaces the readers instead of
// listing them twice. An interface that the directory did not accept still belongs to this method
// and is deleted here.
bool MqApplication::RegisterInterfaces()
{
  KxPyxantAPIInstance* instance = GetAPIInstance();
  KxDataManager* data = instance ? instance->GetDataManager() : nullptr;
  KxDataInterfaceDirectory* directory = data ? data->GetInterfaceDirectory() : nullptr;
  const char* function = "MqApplication::RegisterInterfaces";
  if (!directory) return KxReportAllocError(function, "MqApplication", __LINE__);
  // The directory keeps what it had when the first interface cannot be made.
  KxDataInterface* kxf = new (std::nothrow) KxDataKxFInterface(instance);
  if (!kxf) return KxReportAllocError(function, "MqApplication", __LINE__);
  // Cleared only now that one interface is in hand; clearing before the allocation would leave an
  // empty directory when memory runs out.
  directory->RemoveAll();
  if (!directory->AddInterface(kxf)) {
    delete kxf;
    return KxReportAllocError(function, "MqApplication", __LINE__);
  }
  KxDataInterface* kxfx = new (std::nothrow) KxDataKxFxInterface(instance);
  if (!kxfx || !directory->AddInterface(kxfx)) {
    // Deleting null does nothing, so one branch serves both the failed allocation and the refused
    // add.
    delete kxfx;
    return KxReportAllocError(function, "MqApplication", __LINE__);
  }
  if (!MqRegisterDirectReaders(directory, instance))
    return KxReportAllocError(function, "MqApplication", __LINE__);
  MqRegisterSurfaceReaders(directory, instance);
  return true;
}

// The project goes while the managers and the command handler still exist, then the handler, which
// was constructed with the API instance, and last the instance itself. The handler's pointer is
// cleared because the open methods test it.
void MqApplication::ReleaseCore()
{
  CloseProject();
  delete m_pCommandHandler;
  m_pCommandHandler = nullptr;
  DeleteAPIInstance();
}

// Expects that no project is open: m_pProject is overwritten here, so an earlier one must have
// gone through CloseProject. On failure no project is left.
bool MqApplication::CreateNewProject(bool withDefaultCasesAndViews)
{
  m_pProject = new (std::nothrow) MqProject(this);
  if (!m_pProject) return false;
  if (!m_pProject->CreateNew(withDefaultCasesAndViews)) {
    delete m_pProject;
    m_pProject = nullptr;
    return false;
  }
  // A project can come with views of which none is current; the first one is then chosen, so that
  // work on the current view has a target.
  MqViewManager* views = GetViewManager();
  if (views && views->GetNumViews() > 0 && !views->GetCurrentView())
    views->SetCurrentView(0, false);
  return true;
}

void MqApplication::CloseProject()
{
  if (!m_pProject) return;
  // The viewports let go of the views before the project deletes them.
  MqMainWindow* window = qobject_cast<MqMainWindow*>(GetMainWidget());
  if (window && window->GetViewports())
    window->GetViewports()->AssignViews(nullptr, nullptr, nullptr);
  // The plots are deleted while the project, through which their manager is reached, is still
  // there.
  if (m_pProject->GetPlotManager()) m_pProject->GetPlotManager()->DeleteAllPlots();
  delete m_pProject;
  m_pProject = nullptr;
}

// Type 0 asks for detection and 2 is the KxFx archive; any other type goes straight to its reader
// with an empty password. For 0 and 2 the file's content decides: a plain file passed with type 2
// is opened with type 0, so detection picks its reader. Cancelling the password dialog returns
// false before anything is replaced.
bool MqApplication::OpenFile(const KxString& fileName, int type)
{
  if (type != 0 && type != 2) return OpenAnalysisFile(fileName, KxString(u""), type);
  KxString password(u"");
  // Probing a file that is no archive reports once; the archive tests follow only for one.
  if (!KxFxAccess::IsKxFxFile(fileName)) return OpenAnalysisFile(fileName, password, 0);
  if (KxDataKxFxInterface::IsPasswordProtected(fileName)) {
    const KxString label = KxString::Formatted(
        u"The file '%s' is encrypted. \nPlease enter password to open file.", ~fileName);
    if (!KxQGetPassword(KxString(u"KxFx password"), label, &password, GetMainWidget()))
      return false;
  }
  if (KxDataKxFxInterface::IsMultiCaseFile(fileName, password))
    return OpenMultiCaseArchive(fileName, password);
  return OpenAnalysisFile(fileName, password, 0);
}

namespace {
// Whether the open database lists a state that is not a group (the state a case shows).
bool HasShowableState(const KxDatabase& database)
{
  const KxDatabaseMetaData* meta = database.GetMetaData();
  // Absent metadata ends the loop before its first pass and gives false.
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++)
    if (const KxDataStateInfo* info = meta->m_apStateInfo.GetAt(i); info && !info->m_bGroup)
      return true;
  return false;
}
}  // namespace

// Reads the file into a throwaway database to learn whether it opens, without touching the
// project. The database is closed and deleted on both outcomes, and a failure is reported through
// the command handler before that.
bool MqApplication::TryAnalysisFile(const KxString& fileName, const KxString& password, int type)
{
  MqDataManager* data = GetDataManager();
  KxDatabase* database = data ? data->CreateDatabase() : nullptr;
  if (!database) return false;
  KxString name = fileName;
  // Names with backslashes are brought to one form first: "a\b.kxf" is tried as "a/b.kxf".
  name.Replace(u'\\', u'/');
  // A type given by the caller is taken as it is; only 0 starts detection. If that also gives 0,
  // no reader is made and the error below says that the file is unknown.
  const int detected = type != 0 ? type : data->DetectInterfaceType(name);
  KxDataInterface* reader = detected != 0 ? data->CreateInterface(detected) : nullptr;
  bool opened = false;
  KxStringArray asked;
  asked.Add(name);
  const KxString special = KxDataManager::GetSpecialFileError(asked);
  // The order of these tests picks the message: a special file error wins over an unknown type,
  // and an unknown type over a reader that could not be made.
  if (!special.IsEmpty()) {
    database->SetError(KX_LOC("MqApplication::TryAnalysisFile()"), KX_ERR_FILE_OPEN, special);
  } else if (!detected) {
    database->SetError(KX_LOC("MqApplication::TryAnalysisFile()"), KX_ERR_INTERFACE_DETECT,
                       KxDataManager::DescribeUnknownFiles(asked));
  } else if (!reader) {
    database->SetError(KX_LOC("MqApplication::TryAnalysisFile()"), KX_ERR_INTERFACE_CREATE, "");
  } else {
    // The trial stays out of the data manager's list and writes no cache.
    if (auto* caching = dynamic_cast<KxCachingDatabase*>(database)) caching->SetUseCache(false);
    database->SetInterface(reader);
    KxStringArray names;
    names.Add(name);
    database->SetFileNames(names);
    // The cast rests on interface type 2 being the KxFx reader, which OpenFile relies on too. The
    // password has to be in place before Open reads the file.
    if (detected == 2) static_cast<KxDataKxFxInterface*>(reader)->SetPassword(password);
    KxQBusyGuard busy;
    opened = database->Open(busy.GetProgress());
    // A file whose first state cannot be loaded opens but would still fail in the new
    // project's case: the trial loads that state's geometry too.
    if (opened && HasShowableState(*database) && !database->AddFirstState()) opened = false;
  }
  if (!opened && m_pCommandHandler) {
    // Reported as the "database add" that the open road would have run, under its name.
    KxError error;
    // Fetched here because the database that holds the error is deleted a few lines below.
    database->GetError(error, true);
    KxCommandHandlerCount count(m_pCommandHandler);
    m_pCommandHandler->SetCurrentCommandID(100006);
    m_pCommandHandler->OutputError(MqOpenRefusal(name, error), KxString(), nullptr);
  }
  database->Close();
  delete database;
  return opened;
}

// Opens one file as a new project in up to three stages: trial, add, display. False from the trial
// leaves the old project in place; a failed add or display closes the new project again.
bool MqApplication::OpenAnalysisFile(const KxString& fileName, const KxString& password, int type)
{
  // Tells the caller after a false result whether the old project is still open. It is reset for
  // each open and set only when the trial fails.
  m_bOpenKeptProject = false;
  if (!m_pCommandHandler) return false;
  KxTimer timer(true, true);
  // One busy period with one progress for the whole open: the trial read, the read into
  // the new project and the display model each fill their share of the bar instead of
  // running it from the start again.
  KxQBusyGuard busy;
  KxProgress* progress = busy.GetProgress();
  KxProgressRange whole;
  // A file that does not open replaces nothing.
  const bool trial = m_pProject != nullptr;
  if (trial) {
    KxProgressBeginSubRange(progress, whole, 0, 40);
    const bool opened = TryAnalysisFile(fileName, password, type);
    KxProgressEndSubRange(progress, whole);
    if (!opened) {
      m_bOpenKeptProject = true;
      return false;
    }
  }
  // The old project is protected only up to this point, which is why the trial has to come before
  // it.
  if (m_pCommandHandler->GetProjectModule().New(true) < 256) return false;
  // The bar's shares are 0 to 40 for the trial, 40 to 80 for the add and 80 to 100 for the
  // display. Without a trial the add takes 0 to 80, so the bar still starts at its beginning.
  KxProgressBeginSubRange(progress, whole, trial ? 40 : 0, 80);
  const int added = m_pCommandHandler->GetDatabaseModule().Add(fileName, password, type, -1);
  KxProgressEndSubRange(progress, whole);
  if (added < 256) {
    m_pCommandHandler->GetProjectModule().Close();
    return false;
  }
  // The file counts as recent once it has been read, even if showing it fails afterwards.
  if (m_pRecentFiles) m_pRecentFiles->AddFile(fileName);
  MqDataManager* data = GetDataManager();
  // The project is new, so the database at index 0 is the one just added. Its own name is asked
  // for because the command below works with database names, not file names.
  const KxString name =
      data && data->GetNumDatabases() > 0 ? data->GetDatabaseAt(0)->GetName() : KxString(u"");
  // SetDatabase names no case and works on the selected ones, so the active case has to be
  // selected first.
  m_pCommandHandler->GetViewcaseModule().ActiveSelect();
  KxProgressBeginSubRange(progress, whole, 80, 100);
  const int shown = m_pCommandHandler->GetViewcaseModule().SetDatabase(name, false, false);
  KxProgressEndSubRange(progress, whole);
  if (shown < 256) {
    m_pCommandHandler->GetProjectModule().Close();
    return false;
  }
  // The time covers the whole open, the trial read included.
  if (m_pUILink)
    m_pUILink->Message(
        KxString::Formatted(u"Time used loading model: %f sec", double(timer.GetElapsedSeconds())));
  return true;
}

// Rebuilds a project from an archive: first every database, then for each stored case a view case,
// a view that shows it and the database it refers to. Databases come first because the cases look
// them up by ID.
bool MqApplication::OpenMultiCaseArchive(const KxString& fileName, const KxString& password)
{
  if (!m_pCommandHandler) return false;
  MqCommandHandler& commands = *m_pCommandHandler;
  // No default case or view is wanted: the loop below makes its own, and their names "View 1",
  // "View 2" should not meet existing ones.
  if (commands.GetProjectModule().New(false) < 256) return false;
  KxFxAccess archive;
  if (!archive.Open(fileName, 1)) return false;
  // An archive without a password skips this call; otherwise the password must be set before
  // entries are read.
  if (!password.IsEmpty() && !archive.SetPassword(password)) return false;
  const int numDatabases = archive.GetNumDatabases();
  for (int i = 0; i < numDatabases; i++) {
    KxFxDatabaseEntry entry;
    if (!archive.GetDatabase(i, &entry)) return false;
    // The member name joins file and entry ID: entry 3 of model.kxfx becomes "model.kxfx | 3". The
    // same ID is passed to Add, so that a case's DatabaseID finds the database further down.
    const KxString member = KxString::Formatted(u"%s | %d", ~fileName, entry.ID);
    if (commands.GetDatabaseModule().Add(member, password, 2, entry.ID) < 256) return false;
  }
  MqDataManager* data = GetDataManager();
  MqProject* project = GetProject();
  MqObjectClass* caseClass = project && project->GetGlobalOCManager()
                                 ? project->GetGlobalOCManager()->GetClass(512)
                                 : nullptr;
  const int numCases = archive.GetNumCases();
  for (int i = 0; i < numCases; i++) {
    KxFxCaseEntry entry;
    if (!archive.GetCase(i, &entry)) return false;
    const KxString viewName = KxString::Formatted(u"View %d", i + 1);
    if (commands.GetViewcaseModule().NewCase(entry.Name, entry.ID) < 256 ||
        commands.GetViewModule().NewView(viewName) < 256 ||
        commands.GetViewModule().AssignCase(entry.Name, true, false) < 256)
      return false;
    KxDatabase* database = data ? data->GetDatabase(entry.DatabaseID) : nullptr;
    // A case whose database is not found keeps its view without a model, and the remaining cases
    // are still built.
    if (!database) continue;
    // Case selection and view activation prepare SetDatabase, which takes only the database's
    // name. Without them it would work on whatever an earlier pass had left selected.
    if (caseClass) caseClass->SelectByName(entry.Name, false, false);
    commands.GetViewModule().Activate(viewName, true);
    if (commands.GetViewcaseModule().SetDatabase(database->GetName(), false, false) < 256)
      return false;
  }
  archive.Close();
  // The loop leaves the last view with a database active, so the first one is brought back and its
  // case selected. The archive joins the recent files only after this has worked.
  if (commands.GetViewModule().Activate(KxString(u"View 1"), true) < 256) return false;
  commands.GetViewModule().ActiveSelect();
  if (m_pRecentFiles) m_pRecentFiles->AddFile(fileName);
  return true;
}

// Adds a file to the open project and shows it in the first case that has no database yet. True
// also covers a file that was added but not shown, either because it has no states or because
// every case is taken.
bool MqApplication::AddFile(const KxString& fileName, const KxString& password, int type)
{
  if (!m_pCommandHandler || !m_pProject) return false;
  MqCommandHandler& commands = *m_pCommandHandler;
  if (commands.GetDatabaseModule().Add(fileName, password, type, -1) < 256) return false;
  if (m_pRecentFiles) m_pRecentFiles->AddFile(fileName);
  MqDataManager* data = GetDataManager();
  const int count = data ? data->GetNumDatabases() : 0;
  // The database just added is taken to be the last in the list.
  KxDatabase* database = count > 0 ? data->GetDatabaseAt(count - 1) : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!meta || meta->GetNumStates() < 1) return true;
  MqViewCaseManager* cases = GetFrameSetManager();
  MqObjectClass* caseClass =
      m_pProject->GetGlobalOCManager() ? m_pProject->GetGlobalOCManager()->GetClass(512) : nullptr;
  for (int i = 0; cases && i < cases->GetNumFrameSets(); i++) {
    MqViewCase* viewCase = cases->GetCaseAt(i);
    // A case whose frame generator already has a database is passed over, so an added file never
    // replaces a model on display.
    if (!viewCase ||
        (viewCase->GetFrameGenerator() && viewCase->GetFrameGenerator()->GetDatabase()))
      continue;
    // The case has to be selected before SetDatabase, which works on the selection.
    if (!caseClass || caseClass->SelectCommand(viewCase->GetID(), false) < 256 ||
        commands.GetViewcaseModule().SetDatabase(database->GetName(), false, false) < 256)
      return false;
    KxIntArray views;
    MqViewManager* viewManager = GetViewManager();
    if (viewManager && viewManager->GetViewsShowingCase(viewCase->GetID(), false, &views)) {
      // The list is read only after the call above returned true, as index 0 needs at least one
      // entry.
      KxView* first = viewManager->GetViewByID(views[0]);
      if (first && commands.GetViewModule().Activate(first->GetName(), false) < 256) return false;
    }
    // One case is enough: with cases 2 and 3 of three empty, case 2 gets the file and case 3 stays
    // empty.
    break;
  }
  return true;
}

bool MqApplication::OpenSecondaryFiles(const KxString& databaseName, const KxStringArray& files)
{
  if (!m_pCommandHandler) return false;
  // The chain stops at the first failure, so fringes and vectors are switched off only after the
  // secondary files were opened; a failed open leaves the display's results as they were.
  return m_pCommandHandler->GetDatabaseModule().OpenSecondary(databaseName, files) >= 256 &&
         m_pCommandHandler->GetResultModule().SetFringes(KxString(u"none"), false) >= 256 &&
         m_pCommandHandler->GetResultModule().SetVector(KxString(u"none"), false) >= 256;
}

// Event type 1001 ends full screen; 2000 and 2001 go to the 3D mouse handler and need a connected
// device and an active view. A null event reads as type 0 and is ignored.
void MqApplication::customEvent(QEvent* event)
{
  const int type = event ? int(event->type()) : 0;
  if (type == 1001) {
    MqMainWindow* window = qobject_cast<MqMainWindow*>(GetMainWidget());
    if (window && window->IsFullScreen()) window->SetFullScreen(false, false);
    return;
  }
  if (type != 2000 && type != 2001) return;
  MqView* view = GetActiveView();
  if (!m_p3DMouseHandler || !m_p3DMouseHandler->IsConnected() || !view) return;
  if (!m_p3DMouseHandler->HandleEvent(event, view)) return;
  MqViewManager* views = GetViewManager();
  // The other views take over the camera only while synchronised navigation is on, and only after
  // the handler has changed this view.
  if (views && views->GetSyncNavigation()) views->SyncCameras(view);
  view->Redraw(false);
}

MqDataManager* MqApplication::GetDataManager() const
{
  // Null before Init, and also when the instance holds a data manager of another class.
  return GetAPIInstance() ? dynamic_cast<MqDataManager*>(GetAPIInstance()->GetDataManager())
                          : nullptr;
}

KxDisplayManager* MqApplication::GetDisplayManager() const
{
  return GetAPIInstance() ? GetAPIInstance()->GetDisplayManager() : nullptr;
}

MqViewManager* MqApplication::GetViewManager() const
{
  KxDisplayManager* display = GetDisplayManager();
  return display ? dynamic_cast<MqViewManager*>(display->GetViewManager()) : nullptr;
}

MqViewCaseManager* MqApplication::GetFrameSetManager() const
{
  KxDisplayManager* display = GetDisplayManager();
  return display ? dynamic_cast<MqViewCaseManager*>(display->GetFrameSetManager()) : nullptr;
}

MqView* MqApplication::GetActiveView() const
{
  MqViewManager* views = GetViewManager();
  return views ? views->GetActiveView() : nullptr;
}

MqViewCase* MqApplication::GetActiveViewCase() const
{
  MqViewManager* views = GetViewManager();
  return views ? views->GetActiveCase() : nullptr;
}

// Looks at the test override first, then at the stored folder unless a new look is asked for, then
// at the running executable. The result ends in a slash: "/opt/q/bin/app" gives "/opt/q/bin/". A
// recomputed folder is returned but not stored, and an empty string means that it could not be
// found.
KxString MqApplication::GetProgramFolder(bool recompute)
{
  if (!MqAppProgramFolderOverride().IsBlank()) return MqAppProgramFolderOverride();
  if (!recompute && !m_sProgramFolder.IsBlank()) return m_sProgramFolder;
  char path[4096];
  // readlink writes no terminating zero, so one byte of the buffer is kept free for the one added
  // below. It returns -1 on failure, which the next test catches together with an empty result.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return KxString(u"");
  path[n] = 0;
  const QString file = QString::fromLocal8Bit(path, int(n));
  const int slash = file.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? KxString(u"") : KxQToKxString(file.left(slash + 1));
}

void MqApplication::SetProgramFolderForTests(const KxString& folder)
{
  MqAppProgramFolderOverride() = folder;
}

KxString MqApplication::GetProgramFilePath(const char* name)
{
  // Joins without a separator, relying on the folder's closing slash. With an empty folder the
  // bare name is left, which is then relative to the working directory.
  return GetProgramFolder(false) + KxString(name);
}

void MqApplication::SetLastOpenDirFromPath(const KxString& path)
{
  m_sLastOpenDir = KxQToQString(KxFile::GetPath(path, false));
}

void MqApplication::SetLastExportDirFromPath(const KxString& path)
{
  m_sLastExportDir = KxQToQString(KxFile::GetPath(path, false));
}

bool MqApplication::BuildFileFilter()
{
  KxPyxantAPIInstance* instance = GetAPIInstance();
  KxDataManager* data = instance ? instance->GetDataManager() : nullptr;
  m_sFileFilter = KxBuildFileFilter(
      data ? data->GetInterfaceDirectory() : nullptr,
      KxQToKxString(QCoreApplication::translate("MqApplication", "All Supported Files")),
      KxQToKxString(QCoreApplication::translate("MqApplication", "All Files")));
  return true;
}

void MqApplication::InstallAnimationTimer()
{
  // Needs the view manager from Init; called earlier, it does nothing.
  MqViewManager* views = GetViewManager();
  if (!views) return;
  auto* control = new (std::nothrow) MqUpdateAnimationTimerControl(this, GetAPIInstance());
  if (control) views->SetTimerControl(control);
}

void MqApplication::slotUpdateAnimation()
{
  // The timer message is handled first, so the widgets refreshed below show the frame as it stands
  // afterwards.
  OnTimerMessage();
  // The frame chooser and the occurrence shown follow a running animation.
  if (MqMainWindow* window = MqGetMainWindow()) {
    window->slotRefreshAnimCurrFrameTBWidget();
    if (MqProjectWorkspace* workspace = window->GetProjectWorkspace())
      workspace->FollowShownFrame();
  }
}

// Timer ticks, mouse movement and repaints come in streams and start no idle work of their own.
// Any other event does, a null one included, since it is read as None.
bool MqApplication::IsIdleTriggerEvent(QEvent* event)
{
  switch (event ? event->type() : QEvent::None) {
    case QEvent::Timer:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Paint:
      return false;
    default:
      return true;
  }
}

void MqApplication::slotReporterCommandReceived(const KxString& text)
{
  if (m_pCommandHandler) m_pCommandHandler->LogReporterCommand(text);
}

void MqApplication::slotReporterResponseReceived(bool ok)
{
  m_iReporterResponse = ok ? 1 : 0;
}

// Blocks until the builder answers and returns 1 for success, 0 for failure, or 255 if the wait
// was aborted or nothing came. With reset true an answer that is already in is thrown away; with
// false it is returned at once.
int MqApplication::WaitForReporterResponse(bool reset)
{
  if (reset) m_iReporterResponse = 255;
  KxQBusyGuard busy(true, false, true, true);
  KxProgress* progress = busy.GetProgress();
  while (m_iReporterResponse == 255) {
    // Without a status bar nothing could cancel the wait: what has arrived is all there is.
    if (!progress) {
      processEvents();
      break;
    }
    // The response arrives through a slot, so events must be processed here or the loop would
    // never see it. The abort test follows each round.
    processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (progress->IsAborted()) break;
  }
  return m_iReporterResponse;
}

// The values are those slotReporterLaunched took before it moved the window.
void MqApplication::GetSavedWindowSize(int& width, int& height) const
{
  width = m_savedWidth;
  height = m_savedHeight;
}

void MqApplication::GetSavedWindowPosition(int& x, int& y) const
{
  x = m_savedX;
  y = m_savedY;
}

void MqApplication::slotReporterLaunched()
{
  QWidget* window = GetMainWidget();
  if (!window) return;
  // Size, position and maximized state are read before showNormal, which changes all of them for a
  // maximized window.
  m_savedWidth = window->width();
  m_savedHeight = window->height();
  m_savedX = window->x();
  m_savedY = window->y();
  m_bSavedMaximized = window->isMaximized();
  m_bWindowPlaceSaved = true;
  // A maximized window has to become normal first, or the resize below would not give the wanted
  // layout.
  window->showNormal();
  // The outer frame takes 70% of the screen's free width and its whole free height.
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  const int frameWidth = window->frameGeometry().width() - window->width();
  const int frameHeight = window->frameGeometry().height() - window->height();
  // resize takes the size without the frame, so the frame's share is subtracted. With 1920 pixels
  // free and a frame 10 wide, 1920 * 7 / 10 gives 1344 and the window gets 1334. Multiplying
  // before dividing keeps the integer result from dropping to zero.
  window->resize(free.width() * 7 / 10 - frameWidth, free.height() - frameHeight);
  window->move(0, 0);
}

void MqApplication::slotReporterExited()
{
  // A builder that came up before there was a window (or whose exit arrives twice) left
  // no place to go back to: the window stays as it is.
  QWidget* window = GetMainWidget();
  if (!window || !m_bWindowPlaceSaved) return;
  m_bWindowPlaceSaved = false;
  // For a maximized window the saved numbers are the maximized size, so it is maximized again
  // instead of being resized to them.
  if (m_bSavedMaximized) {
    window->showMaximized();
    return;
  }
  window->resize(m_savedWidth, m_savedHeight);
  window->move(m_savedX, m_savedY);
}

namespace {
// Boxes need someone to click them: none on the offscreen platform or with dialogs off.
bool MqAppCanShowBox()
{
  return MqGetUILink() && MqGetUILink()->GetShowDialogs() && KxQHasDisplay();
}

void MqAppCriticalBox(QWidget* parent, const QString& text)
{
  // Without a box the text is dropped; the calling method's false result is then the only sign of
  // failure.
  if (MqAppCanShowBox()) QMessageBox::critical(parent, KxQToQString(MqGetProductName()), text);
}

const char kMqInstallationGuide[] = "Pyxant Quarn Installation Guide 10.2.pdf";
}  // namespace

bool MqApplication::IsInstallationGuideAvailable()
{
  // Checks without showing anything, unlike OpenInstallationGuide, which reports an absent file in
  // a box.
  return QFileInfo::exists(KxQToQString(GetProgramFilePath(kMqInstallationGuide)));
}

bool MqApplication::OpenInstallationGuide()
{
  return OpenDocument(kMqInstallationGuide);
}

// True means that the desktop accepted the file for opening. An absent file, a PDF without a
// viewer and any other type that cannot be opened each get their own message, and all three return
// false.
bool MqApplication::OpenDocument(const char* name)
{
  const QString path = KxQToQString(GetProgramFilePath(name));
  const QString shown = QString::fromLocal8Bit(name);
  if (!QFileInfo::exists(path)) {
    MqAppCriticalBox(
        nullptr, QCoreApplication::translate("MqApplication",
                                             "Can't find the file '%1' in the program directory.")
                     .arg(shown));
    return false;
  }
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
  QWidget* window = GetMainWidget();
  const QString fileName = QFileInfo(path).fileName();
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  // Taken from the last dot and put in capitals, so ".pdf" and ".Pdf" both match; a name without a
  // dot has an empty extension and gets the general message.
  const QString extension = dot < 0 ? QString() : fileName.mid(dot).toUpper();
  if (extension == QLatin1String(".PDF")) {
    if (!MqAppCanShowBox()) return false;
    QMessageBox box(QMessageBox::Critical, KxQToQString(MqGetProductName()),
                    QCoreApplication::translate("MqApplication",
                                                "Unable to display PDF file. Please make sure "
                                                "that Acrobat Reader is installed."),
                    QMessageBox::NoButton, window);
    QPushButton* get =
        box.addButton(QCoreApplication::translate("MqApplication", "Get Acrobat Reader"),
                      QMessageBox::AcceptRole);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    // Pressing Enter closes the box; the browser opens only when the other button is chosen.
    box.setDefaultButton(ok);
    box.exec();
    if (box.clickedButton() == get) {
      // The download page is a setting; this one lists free readers.
      KxString address(u"https://pdfreaders.org/");
      if (m_pSettings) m_pSettings->ReadString(KxString(u"PdfReaderAddress"), address);
      if (!QDesktopServices::openUrl(QUrl(KxQToQString(address))))
        MqAppCriticalBox(nullptr, QCoreApplication::translate(
                                      "MqApplication", "Unable to launch default HTML browser."));
    }
    // Still false after the download page was opened, because the document itself was not shown.
    return false;
  }
  MqAppCriticalBox(
      window,
      QCoreApplication::translate("MqApplication", "Unable to display the file '%1'.").arg(shown) +
          QCoreApplication::translate(
              "MqApplication", "\nThe file type may not be associated with a viewer application."));
  return false;
}

// Finds the data folder by the XDG rules and creates it if needed. The result has no closing
// slash, unlike GetProgramFolder's, and is empty when no base is known or a folder cannot be made.
KxString MqApplication::GetUserDataFolder(bool allUsers)
{
  QString base;
  if (allUsers) {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const QString list = dirs && *dirs ? QString::fromLocal8Bit(dirs)
                                       : QStringLiteral("/usr/local/share:/usr/share");
    // Only the first folder of the list is used: "/opt/share:/usr/share" gives "/opt/share". With
    // the variable unset or empty that is /usr/local/share.
    base = list.section(QLatin1Char(':'), 0, 0);
  } else {
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home) {
      base = QString::fromLocal8Bit(home);
    } else {
      const char* user = std::getenv("HOME");
      if (!user || !*user) return KxString(u"");
      base = QString::fromLocal8Bit(user) + QStringLiteral("/.local/share");
    }
  }
  // A list that starts with a colon has an empty first entry; it is refused here, since the names
  // added below would otherwise lead to a folder at the file system's root.
  if (base.isEmpty() || !QDir().mkpath(base)) return KxString(u"");
  QString folder = base;
  // Each name becomes a folder inside the one before it, so the product folder lies two levels
  // below the base.
  for (const char* level : {"Tarvolk", "Pyxant Quarn"}) {
    folder += QLatin1Char('/') + QLatin1String(level);
    // An existing folder is fine; anything else that cannot be made is a failure.
    if (!QDir().mkpath(folder)) return KxString(u"");
  }
  return KxQToKxString(folder);
}

MqApplication* MqGetApplication()
{
  // Null while there is no application object, or when it is of another class, so callers have to
  // test the result.
  return qobject_cast<MqApplication*>(QCoreApplication::instance());
}

bool MqApplication::WriteHTMLDocumentation(const KxString& folder, KxString* error)
{
  return MqWriteHTMLDocumentation(folder, error);
}

bool MqApplication::ExecuteTransvalorCommand(MqDevedReader& reader, const KxString& text,
                                             MqReaderCallContext* context,
                                             MqReaderCommandResult* result)
{
  return reader.ExecuteTransvalorCommand(text, context, result);
}

bool MqApplication::OnIdle(int)
{
  MqMainWindow* window = qobject_cast<MqMainWindow*>(GetMainWidget());
  if (window) window->OnIdle();
  // The result is false whether or not there was a window to pass the idle call to.
  return false;
}
