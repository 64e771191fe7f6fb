#pragma once
// The Qt application object of the program and the root of the application's ownership:
// options, settings, the user-interface link, the 3D-mouse handler, the project and the
// command handler; through its base the library instance with its managers.
#include <QString>  // the folders of the file dialogs

#include "KxQApplication.h"  // base class
#include "KxArray.h"         // KxIntArray returned by value
#include "KxIntPair.h"       // KxResultID
#include "KxString.h"
#include "KxTimerControl.h"     // base class of the animation timer control
#include "MqApplicationCore.h"  // base class: what the core asks of the application
#include "MqOptions.h"          // the options record is held by value

// The classes of the core's side (the managers, the project, the link) come declared with
// MqApplicationCore.h.
class KxUbyteArray;
class KxDataResultInfoINPArray;
class KxDataResultSectionInfoINPArray;
class KxDataStateInfoINPArray;
class KxDatabaseMetaData;
class KxFrameSet;
class MqMainWindowUILink;
class MqMessageProxy;
class KxQRecentFileList;
class MqCustomLegendsManager;

class MqApplication;

// The library's animation timer as a Qt single shot: each expiry runs one animation step
// in the event loop. Periodic timers and stopping are not used by the animation.
class MqUpdateAnimationTimerControl : public KxTimerControl {
 public:
  MqUpdateAnimationTimerControl(MqApplication* application, KxPyxantAPIInstance* instance);
  // No lower bound: the animation asks for what it needs.
  bool SetDelay(uint32_t ms) override;
  bool Start() override;
  bool StartPeriodic() override { return true; }
  // A pending single shot still fires.
  bool Stop() override { return true; }
  bool SetResolution(uint32_t ms) override;
  uint32_t GetStoredDelay() const { return m_delayMs; }

 private:
  MqApplication* m_pApplication;
  uint32_t m_delayMs = 20;
};

class MqApplication : public KxQApplication, public MqApplicationCore {
  Q_OBJECT
 public:
  MqApplication(int& argc, char** argv);
  ~MqApplication() override;

  static KxString GetProductName();
  // Creates the library instance and installs the application's managers, the command
  // handler and the data interfaces; false when a step fails (what was made stays).
  bool Init();
  // Empties the data manager's interface directory and registers the KxF and KxFx
  // interfaces, then every solver reader, in the order files are offered to them. A step
  // that fails is reported as an allocation failure and ends it with false; what was
  // registered before stays.
  bool RegisterInterfaces();
  // Closes the project, deletes the command handler, then the library instance.
  void ReleaseCore();

  bool CreateNewProject(bool withDefaultCasesAndViews) override;
  void CloseProject() override;
  MqProject* GetProject() const override { return m_pProject; }
  // The open-file road. Type 0 detects the format (2 is a KxFx archive: a locked one asks
  // for its password, and a cancelled prompt changes nothing); any other type opens the
  // file with that interface. The current project is replaced.
  bool OpenFile(const KxString& fileName, int type = 0);
  // A new project with the default cases and views and the file as its only database,
  // shown in the active case; the file joins the recent list. With a project open the file
  // is tried first: one that does not open is reported and the project stays as it was
  // (GetOpenKeptProject() then tells so); a later failure leaves no project.
  bool OpenAnalysisFile(const KxString& fileName, const KxString& password, int type);
  // Opens the file's database apart from the project and closes it again; false, with the
  // reader's error reported, when it does not open.
  bool TryAnalysisFile(const KxString& fileName, const KxString& password, int type);
  // Whether the last failed open left the project that was open before untouched.
  bool GetOpenKeptProject() const { return m_bOpenKeptProject; }
  // A new empty project rebuilt from a KxFx archive of several cases: every database of
  // the archive, then per case a case and a view "View <n>" showing it with its database;
  // "View 1" ends active. The first failing step ends it, keeping what was built.
  bool OpenMultiCaseArchive(const KxString& fileName, const KxString& password);
  // Adds the file to the current project; when it has states, the first case without a
  // database shows it, through the first view of that case. False without a project or
  // when a step fails.
  bool AddFile(const KxString& fileName, const KxString& password, int type) override;
  // Opens the files into the named database as its secondary files, then switches the
  // fringes and vectors off; false at the first step that fails.
  bool OpenSecondaryFiles(const KxString& databaseName, const KxStringArray& files);

  MqDataManager* GetDataManager() const override;
  KxDisplayManager* GetDisplayManager() const override;
  MqViewManager* GetViewManager() const override;
  MqViewCaseManager* GetFrameSetManager() const override;
  MqView* GetActiveView() const override;
  MqViewCase* GetActiveViewCase() const override;
  MqCommandHandler* GetCommandHandler() const override { return m_pCommandHandler; }
  MqUILink* GetUILink() const override { return m_pUILink; }
  MqSettings* GetSettings() const override { return m_pSettings; }
  // The user's stored custom legends, read by Init; null when it could not be made.
  MqCustomLegendsManager* GetCustomLegendsManager() const { return m_pCustomLegends; }
  KxQ3DConnexion3DMouseHandler* Get3DMouseHandler() const override { return m_p3DMouseHandler; }
  // The report-builder client, told the program folder and the configured builder
  // ("ReportBuilder/ProgramPath") each time it is asked for; null when it could not be made.
  KxQReporterClientInterface* GetReporterClient() override;
  const MqCommandLineOptions& GetOptions() const override { return m_options; }

  // The program's folder with a trailing separator; with `recompute` asked again.
  KxString GetProgramFolder(bool recompute) override;
  void InitProgramFolder() { m_sProgramFolder = GetProgramFolder(false); }
  void SetLanguageCode(const KxString& code) { m_sLanguageCode = code; }
  const KxString& GetLanguageCode() const override { return m_sLanguageCode; }
  // The translations of result names ("ResultTranslation_" and the language code, from the
  // program folder); null when there is none. Set takes ownership of the translator.
  QTranslator* GetResultTranslator() const override { return m_pResultTranslator; }
  void SetResultTranslator(QTranslator* translator);
  // Loads "ResultTranslation_<code>" from the folder; false (and no translator) when
  // there is no such file.
  bool LoadResultTranslator(const KxString& folder);

  bool OnIdle(int pass) override;
  // False for the events that come and go without changing anything the toolbars show:
  // timer, mouse move, enter, leave and paint.
  bool IsIdleTriggerEvent(QEvent* event) override;
  // 3D-mouse motion and buttons (2000, 2001) move the active view's camera; the other
  // views follow when navigation is synchronised.
  void customEvent(QEvent* event) override;
  // Hands the view manager a timer control that steps the animation in the event loop.
  void InstallAnimationTimer();

  // Interface types of the solver readers: 1000 to 1999.
  static bool IsReaderInterfaceType(unsigned int type) { return type >= 1000 && type <= 1999; }
  // The open-file filter of the registered interfaces, and its rebuild.
  const KxString& GetFileFilter() const { return m_sFileFilter; }
  bool BuildFileFilter();

  KxQRecentFileList* GetRecentFileList() const { return m_pRecentFiles; }
  KxQRecentFileList* GetRecentProjectList() const { return m_pRecentProjects; }
  void SetLastOpenDir(const QString& folder) { m_sLastOpenDir = folder; }
  void SetLastExportDir(const QString& folder) { m_sLastExportDir = folder; }
  void SetLastOpenDirFromPath(const KxString& path);
  void SetLastExportDirFromPath(const KxString& path);
  QString GetLastOpenDir() const { return m_sLastOpenDir; }
  QString GetLastExportDir() const { return m_sLastExportDir; }
  // The full path of the last KxFx export since the start; not kept in the settings.
  void SetLastKxFxExportPath(const QString& path) { m_sLastKxFxExportPath = path; }
  QString GetLastKxFxExportPath() const { return m_sLastKxFxExportPath; }
  // The program folder followed by the name.
  KxString GetProgramFilePath(const char* name);
  // Tests place fake helper programs in a folder of their own; the program never calls
  // this. An empty folder restores the real one.
  static void SetProgramFolderForTests(const KxString& folder);

  // The report builder: the acknowledgement it last sent (0, 1, or 255 while none came),
  // and the main-window geometry saved while it runs beside the window.
  // With `reset` the response is forgotten first; a caller that sends before waiting
  // forgets it before sending (ResetReporterResponse), so that an acknowledgement that
  // comes in between is not lost.
  int WaitForReporterResponse(bool reset = true);
  void ResetReporterResponse() { m_iReporterResponse = 255; }
  int GetReporterResponse() const { return m_iReporterResponse; }
  // Connects to a visualization server and shows its data in a new project, in a
  // database "Remote Analysis" (made unique). An unreachable server leaves the project as
  // it was; a failed metadata request leaves the new, empty project. The port is used as
  // a 16-bit number.
  bool OpenRemoteAnalysis(const KxString& host, unsigned port) override;
  // A situation the builder sent for updating, rebuilt against the current analysis file
  // in a temporary case and view, captured again ("rep update3d") and removed; the view
  // active before is active again. False when the archive names no file or a step fails.
  bool UpdateSituation(const KxString& name, const KxUbyteArray& archive);
  // A captured result choice translated by its name: (-1, -1) when either side lacks it.
  // With sections the captured section stays when the current database has it, else the
  // first current section; without, -1.
  static KxResultID MapResultID(const KxDataResultInfoINPArray& captured, const KxResultID& id,
                                const KxDataResultInfoINPArray& current, bool withSections,
                                const KxDataResultSectionInfoINPArray* currentSections);
  // Captured state IDs translated by their reference values: the first and last stay the
  // first and last, others go to the equal (tolerantly) or nearest state, the earlier on
  // a tie; unknown ones take the state at their position.
  static KxIntArray MapStateIDs(const KxDataStateInfoINPArray& captured, const KxIntArray& ids,
                                const KxDataStateInfoINPArray& current);
  // The frame set's choices made against the captured metadata, translated onto the
  // current one: the generator's fringe, contour, displacement and visibility results,
  // its vector and element result lists and states, and the results of every cut plane,
  // iso-surface and particle trace. Scalar results keep their sections where they can.
  static void MapSituationChoices(KxFrameSet* frameSet, const KxDatabaseMetaData& captured,
                                  const KxDatabaseMetaData& current);
  void GetSavedWindowSize(int& width, int& height) const;
  void GetSavedWindowPosition(int& x, int& y) const;
  bool WasMaximized() const { return m_bSavedMaximized; }
  // Whether the window's place was kept when the report builder came up (there may have
  // been no window then): only a kept place is worth going back to.
  bool HasSavedWindowPlace() const { return m_bWindowPlaceSaved; }

  // Help documents installed beside the program, and the per-user data folder (the
  // display names of particle-trace seed types come with the core's side, GetSeedTypeName).
  bool IsInstallationGuideAvailable();
  bool OpenInstallationGuide();
  bool OpenDocument(const char* name);
  // $XDG_DATA_HOME (else ~/.local/share) with "Tarvolk/Pyxant Quarn", created level by
  // level; for all users the first folder of $XDG_DATA_DIRS. Empty on failure.
  KxString GetUserDataFolder(bool allUsers) override;
  // The command and property tables and the documented dialogs as HTML pages.
  bool WriteHTMLDocumentation(const KxString& folder, KxString* error) override;
  bool ExecuteTransvalorCommand(MqDevedReader& reader, const KxString& text,
                                MqReaderCallContext* context,
                                MqReaderCommandResult* result) override;

 public slots:
  void slotUpdateAnimation();
  void slotReporterCommandReceived(const KxString& text);
  void slotReporterResponseReceived(bool ok);
  void slotReporterSituationReceived(const KxString& name, const KxUbyteArray& archive);
  void slotReporterSituationReceivedForUpdate(const KxString& name, const KxUbyteArray& archive);
  void slotReporterLaunched();
  void slotReporterExited();

 private:
  MqProject* m_pProject = nullptr;
  bool m_bOpenKeptProject = false;
  MqCommandHandler* m_pCommandHandler = nullptr;
  MqUILink* m_pUILink = nullptr;
  MqMainWindowUILink* m_pUILinkWindow = nullptr;
  MqCommandLineOptions m_options;
  MqSettings* m_pSettings = nullptr;
  MqCustomLegendsManager* m_pCustomLegends = nullptr;
  KxString m_sProgramFolder;
  KxString m_sLanguageCode;
  KxQ3DConnexion3DMouseHandler* m_p3DMouseHandler = nullptr;
  QTranslator* m_pResultTranslator = nullptr;
  KxQRecentFileList* m_pRecentFiles = nullptr;
  KxQRecentFileList* m_pRecentProjects = nullptr;
  QString m_sLastOpenDir;
  QString m_sLastExportDir;
  QString m_sLastKxFxExportPath;
  KxString m_sFileFilter;
  MqMessageProxy* m_pReporterProxy = nullptr;
  KxQReporterClientInterface* m_pReporterClient = nullptr;
  int m_iReporterResponse = 255;
  int m_savedWidth = -1, m_savedHeight = -1;
  int m_savedX = 0, m_savedY = 0;
  bool m_bSavedMaximized = false;
  bool m_bWindowPlaceSaved = false;
};

// The application object; null before its construction and after its destruction.
MqApplication* MqGetApplication();
