#pragma once
// The main window: the viewports of the views in the middle, the status bar that is the
// progress receiver of long operations, the caption, the menus of the direct readers, and
// the start-up tasks of the command line on the first idle pass.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <vector>

#include "KxQMainWindow.h"  // base class

class KxQAction;
class KxQActionGroup;
class KxQBusyGuard;
class KxQStatusBar;
class KxQPopupMenu;
class KxQToolBar;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class MqCentralWidget;
class MqCommandWindow;
class MqProjectWorkspace;
class MqPropertiesWidget;
class MqFEMReader;
struct MqReaderCallContext;
class KxString;
class QAction;
class KxQAction;
class QDockWidget;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QPoint;
class QProcess;
class QUrl;
class MqSelectionPane;
class MqView;
class MqViewports;

// The element types' display names, in the order their pictures are registered.
inline const char* const kElementTypeNames[16] = {
    "Point",   "Beam",       "Beam_3",      "Triangle",       "Triangle_6",  "Quad",
    "Quad_8",  "Quad_9",     "Tetrahedron", "Tetrahedron_10", "Pentahedron", "Pentahedron_15",
    "Pyramid", "Pyramid_13", "Hexahedron",  "Hexahedron_20"};

class MqMainWindow : public KxQMainWindow {
  Q_OBJECT
 public:
  explicit MqMainWindow(QWidget* parent);
  ~MqMainWindow() override;

  // "Pyxant Quarn 10.2", preceded by the project's file name and " - " when it has one.
  void UpdateCaption();
  // 0 re-applies the current layout; the viewports then take their views from the view
  // manager.
  void SetViewLayout(int layout);
  // With `grid` four entries (upper left, upper right, lower left, lower right; null where
  // the layout has no viewport), else the shown views in viewport order.
  void GetViewsByPosition(std::vector<MqView*>& views, bool grid) const;
  void RefreshViewports();
  void ShowStatusMessage(const QString& text);
  // The text and the progress in percent; false when the user asked to abort.
  bool ShowStatusProgress(int percent, const QString& text);
  MqCentralWidget* GetCentralWidget() const { return m_pCentralWidget; }
  MqViewports* GetViewports() const { return m_pViewports; }
  KxQStatusBar* GetStatusBar() const { return m_pStatusBar; }
  MqProjectWorkspace* GetProjectWorkspace() const { return m_pWorkspace; }
  MqPropertiesWidget* GetPropertiesWidget() const { return m_pProperties; }
  MqCommandWindow* GetCommandWindow() const { return m_pCommandWindow; }
  MqSelectionPane* GetSelectionPane() const { return m_pSelectionPane; }
  QDockWidget* GetWorkspaceDock() const { return m_pDockWorkspace; }
  QDockWidget* GetPropertiesDock() const { return m_pDockProperties; }
  QDockWidget* GetCommandWindowDock() const { return m_pDockCommandWindow; }
  // Every idle pass refreshes the toolbars; the first also runs the start-up tasks of the
  // options ("-dir", the file, "-c").
  void OnIdle();
  bool IsFirstIdlePending() const { return m_bFirstIdle; }

  // Full screen hides the menu bar, the status bar and every visible dock (the toolbars
  // too with `hideToolbars`); leaving shows again only what it hid, and the window
  // returns maximized when it was.
  void SetFullScreen(bool on, bool hideToolbars);
  bool IsFullScreen() const { return m_bFullScreen; }
  // A new floating dock for a 2D plot, kept above other windows and owned by the window;
  // its object name is the caption followed by "Dock".
  QDockWidget* CreatePlotDockWindow(const KxString& caption);

  // ---- settings. Writes the default of every missing key (at the first start also the
  // geometry of a maximized 1024 x 768 window); true when it wrote anything.
  bool EnsureDefaultSettings();
  // Geometry, dock layout, recent lists, last folders and the preferences that act on
  // existing objects; true when both the geometry and the layout were restored.
  bool RestoreSettings();
  // The stored size; the stored position only when enough of it lies on the desktop.
  bool RestoreGeometry();
  bool RestoreWidgetConfig();
  // Geometry and layout unless in full screen, then the recent lists and last folders.
  void SaveSettings();
  // The dock layout as stored: "Format1", the window's layout, the items below the
  // viewports, "END", lines joined by semicolons. Setting it refuses a text whose first
  // word is not "Format1".
  QString GetWidgetConfigText();
  bool SetWidgetConfigText(const QString& text);
  static QString GetDefaultWidgetConfig();
  // After the preferences dialog: the fast single-frame and software-renderer settings
  // are applied only when they differ from the values before; the 3D-mouse sensitivities
  // always.
  void ApplyPreferenceChanges(unsigned char fastBefore, bool softwareBefore);

  // The reader menus in the order they were built (the last one stands first in the menu
  // bar).
  // The actions of the report builder's entries, by their number in the File menu's
  // table: 26 capture, 27 quick capture, 28 new repository, 29 open repository; null for
  // other numbers.
  KxQAction* GetReporterAction(int number) const;
  // Whether the active case came from a repository situation, then asks whether to update
  // it ("rep update3d") instead of adding a new one; true when the capture should go on.
  bool AskSituationQuestion();

  int GetNumReaderPopups() const { return int(m_readerMenus.size()); }
  QMenu* GetReaderPopup(int index) const { return m_readerMenus[size_t(index)].popup; }

  // ---- help. Opens "doc/<page>" of the program folder in the user's viewer, the context
  // page when `page` is blank; an incomplete documentation is reported as an error and
  // nothing opens.
  void ShowHelp(const KxString& page);
  // Empty when the documentation folder and its files are all there, else the message.
  KxString CheckDocumentation();
  // The page of the first panel under the mouse pointer, "index.html" when none has one.
  KxString GetContextHelpPage();
  // The same for a point in global coordinates.
  KxString GetHelpPageAt(const QPoint& globalPosition);
  QMenu* GetHelpMenu() const { return m_pHelpMenu; }

  // ---- cloud upload. "Send To Tarvolk Cloud..." (in no menu yet).
  KxQAction* GetCloudUploadAction() const { return m_pCloudUploadAction; }
  // The service's address: "TarvolkCloud/URL", else the built-in one (none in this build);
  // without a trailing slash.
  static QString GetCloudServerAddress();
  bool IsCloudUploadBusy() const { return m_pCloudBusy != nullptr; }

 public slots:
  // The preferences dialog; what changed is applied when it is accepted.
  void slotFilePreferences();
  // An item of a reader menu, by its popup item ID: the reader of the active view case's
  // database runs it; on success the database may be reloaded and its views redrawn, on
  // failure the reader's message (or "Error executing reader method.") is reported.
  void slotReaderMenuActivated(int id);
  // Before a reader menu shows: each item's state from the reader of the active view
  // case's database; all disabled when that database is of another format.
  void slotReaderMenuActivated_R();
  void slotHelp();
  void slotAbout();
  void slotShowUsersManual();
  void slotRefreshHelpMenu();
  // The update check, modal; no menu entry leads here.
  void slotCheckForUpdates();
  // The upload of the active view through the helper program, and directly over HTTP.
  void slotFileTrelvashHttps();
  void slotFileTrelvashHttp();
  void slotFileTrelvash_R();
  void slotCC_readyReadStdout();
  void slotCC_readyRead();
  void slotCC_dataSendProgress(qint64 sent, qint64 total);
  void slotCC_requestFinished(QNetworkReply* reply);
  void slotCC_done(bool error, const QString& errorText);
  // Opens http and https links of the upload pages in the web browser; others are ignored.
  void slotCC_linkClicked(const QUrl& link);

  // The report builder's repository and capture (actions 26 to 29 of the File menu).
  void slotFileCaptureToReporter();
  void slotFileCaptureToReporter_R();
  void slotFileQuickCaptureToReporter();
  void slotFileOpenRepository();
  void slotFileOpenRepository_R();
  void slotFileNewRepositoryFromTemplate();
  void slotFileNewRepositoryFromTemplate_R();
  void slotFileQuickCaptureToReporter_R();

  // File menu
 public:
  // The File menu's action of a row of its table (1 to 31), null for other numbers.
  KxQAction* GetFileAction(int number) const;
  QMenu* GetFileMenu() const;
  QMenu* GetRecentFilesMenu() const;
  QMenu* GetRecentWorkspacesMenu() const;
  KxQToolBar* GetFileToolBar() const { return m_pFileToolBar; }
  // The drag-enter and drag-move answer: whether the data may be dropped at the position
  // (in window coordinates).
  bool CanDropAt(const QMimeData* data, const QPoint& position, bool fromThisProgram) const;
  // Performs a drop; true when it was handled.
  bool DropAt(const QMimeData* data, const QPoint& position, Qt::DropAction action,
              bool fromThisProgram);
 public slots:
  void slotFileNewProject();
  void slotFileOpenProject();
  void slotFileSaveProject();
  void slotFileSaveProject_R();
  void slotFileSaveProjectAs();
  void slotFileSaveProjectAs_R();
  void slotFileCloseProject();
  void slotFileCloseProject_R();
  void slotFileOpenAnalysisFile();
  void slotFileOpenAnalysisFileAs();
  void slotFileOpenSecondaryFiles();
  void slotFileOpenSecondaryFiles_R();
  void slotFileAddFile();
  void slotFileAddFile_R();
  void slotFileReloadAnalysisFile();
  void slotFileReloadAnalysisFile_R();
  void slotFileOpenRemoteAnalysis();
  void slotFileOpenCommandFile();
  void slotFileStartCommandLogging();
  void slotFileStartCommandLogging_R();
  void slotFileStopCommandLogging();
  void slotFileStopCommandLogging_R();
  void slotFileKxFxExport();
  void slotFileKxFxExport_R();
  void slotFileExport();
  void slotFileExport_R();
  void slotFileHTMLExport();
  void slotFileHTMLExport_R();
  void slotFileSTLExport();
  void slotFileSTLExport_R();
  void slotFileUNVExport();
  void slotFileUNVExport_R();
  void slotFileVRMLExport();
  void slotFileVRMLExport_R();
  void slotFileSaveScene();
  void slotFileSaveScene_R();
  void slotFileAnimExport();
  void slotFileAnimExport_R();
  void slotCopyViewToClipboard();
  void slotCopyViewToClipboard_R();
  void slotFilePrint();
  void slotFilePrint_R();
  // Neither has an action.
  void slotFilePrintPreview();
  void slotFilePageSetup();
  void slotFileRecentFileActivated(int id);
  void slotFileRefreshRecentFileSubMenu();
  void slotFileRecentProjectFileActivated(int id);
  void slotFileRefreshRecentProjectFileSubMenu();
  void slotFileExit();

 protected:
  // Closing the window is the command "exit"; the window itself stays until it is deleted.
  void closeEvent(QCloseEvent* event) override;

 private:
  void RunStartupTasks();
  // One picture per element type under its display name, for rich text; the destructor
  // removes them.
  void RegisterElementTypeImages();
  void ApplySensitivities();
  // The workspace and the properties on the left, the command window and the selection
  // pane below the viewports, in this order; then the dock areas.
  void CreateDockWindows();
  // One menu per registered reader (interface types 1000 to 1999) that offers one,
  // inserted before the Help menu; item IDs count from 1000000 over all of them.
  void BuildReaderMenus();
  // "&Help" and "&About" in their group, and the installation guide when it is there.
  void CreateHelpMenu();
  // The steps both upload roads share: the server, the upload id (asked for when none is
  // stored), the export of the active view into a private temporary file, the busy state.
  // False when the upload does not go on.
  void CreateCloudUploadAction();
  bool StartCloudUpload(QString& server, QString& uploadId, QString& caseName);
  // The complete lines the helper wrote since the last call: progress, information, and a
  // final line that ends the upload with its result page.
  void ReadCloudHelperOutput(QProcess* process);
  // Ends the busy state and deletes the exported model.
  void EndCloudUpload();
  void ShowCloudUploadResult(const QString& page, int width);

  struct ReaderMenu {
    int interfaceType = 0;
    QMenu* popup = nullptr;
    std::vector<int> readerIDs;     // per entry, separators included
    std::vector<int> popupIDs;      // per entry
    std::vector<QAction*> actions;  // per entry; null for separators
  };
  // The direct reader of the active view case's database when that database has the
  // interface type, with the context of a call; null otherwise.
  MqFEMReader* ActiveReader(int interfaceType, MqReaderCallContext& context) const;

  void CreateReporterActions();

  std::vector<ReaderMenu> m_readerMenus;
  KxQAction* m_pReporterActions[4] = {nullptr, nullptr, nullptr, nullptr};
  int m_iNextReaderItemID = 1000000;
  QMenu* m_pHelpMenu = nullptr;
  KxQActionGroup* m_pHelpActionGroup = nullptr;
  KxQAction* m_pHelpAction = nullptr;
  KxQAction* m_pAboutAction = nullptr;
  KxQAction* m_pUsersManualAction = nullptr;
  KxQAction* m_pCloudUploadAction = nullptr;
  QNetworkAccessManager* m_pCloudNetwork = nullptr;
  QProcess* m_pCloudProcess = nullptr;
  KxQBusyGuard* m_pCloudBusy = nullptr;
  QString m_sCloudModelPath;
  QString m_sCloudServer;
  QByteArray m_cloudReply;
  QString m_sCloudOutput;  // helper output after its last complete line
  int m_iCloudStatus = 0;

  MqCentralWidget* m_pCentralWidget = nullptr;
  MqViewports* m_pViewports = nullptr;
  KxQStatusBar* m_pStatusBar = nullptr;
  QDockWidget* m_pDockWorkspace = nullptr;
  QDockWidget* m_pDockProperties = nullptr;
  QDockWidget* m_pDockCommandWindow = nullptr;
  MqProjectWorkspace* m_pWorkspace = nullptr;
  MqPropertiesWidget* m_pProperties = nullptr;
  MqCommandWindow* m_pCommandWindow = nullptr;
  MqSelectionPane* m_pSelectionPane = nullptr;
  bool m_bFirstIdle = true;
  bool m_bFullScreen = false;
  bool m_bWasMaximized = false;
  // Guarded: a plot dock may be deleted while the window is in full screen.
  std::vector<QPointer<QWidget>> m_hiddenInFullScreen;

  // File menu
 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateFileMenu();
  // Sets the action's enable state only when it changes (a change schedules an idle pass).
  void SetFileActionEnabled(int number, bool enabled);
  // The stand-in for the last open folder when a dialog needs one and there is none.
  QString FileDialogFolder() const;
  // Opens the file as "Open Analysis File..." does: a failure leaves no project.
  bool OpenAnalysisFileFromMenu(const KxString& fileName);
  bool DropFiles(const QStringList& files, Qt::DropAction action);

  KxQAction* m_pFileActions[32] = {};  // by table row; 0 unused
  KxQPopupMenu* m_pFileMenu = nullptr;
  KxQPopupMenu* m_pFileAddMenu = nullptr;
  KxQPopupMenu* m_pRecentFilesMenu = nullptr;
  KxQPopupMenu* m_pRecentWorkspacesMenu = nullptr;
  KxQToolBar* m_pFileToolBar = nullptr;
};
