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
class KxQPopupMenu;
class KxQStatusBar;
class KxQPopupMenu;
class KxQToolBar;
class MqHelpWindow;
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
  // The stored size, no larger than the screen it opens on; the stored position only when
  // enough of it lies on the desktop.
  bool RestoreGeometry();
  // Maximizes the window. Qt's windowless platforms have a small made-up screen: there the
  // window takes the size of a maximized window on a 1920 x 1080 screen instead, so that
  // views and pictures saved without a size are usable; it is stored as maximized.
  void ShowMaximizedWindow();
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
  // page when `page` is blank; without a viewer that takes it, the page shows in the help
  // window. An incomplete documentation or a missing page is reported as an error (with
  // the path tried) and nothing opens.
  void ShowHelp(const KxString& page);
  // The help window, null until a page was shown in it.
  MqHelpWindow* GetHelpWindow() const;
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

  // Result, Set and Objects menus
 public:
  // The entries that change which parts of the active case are visible, appended to
  // `menu` and calling the part slots of `receiver`; false without a menu or without parts.
  // (The elaborated names declare the library's menu and toolbar classes at namespace
  // scope.)
  bool AddPartVisibilityItems(QObject* receiver, class KxQPopupMenu* menu);
 public slots:
  void slotResultFringes(bool on);
  void slotResultFringes_R();
  void slotResultVectors(bool on);
  void slotResultVectors_R();
  void slotResultDisplacements(bool on);
  void slotResultDisplacements_R();
  void slotResultScalarNodeAverage(bool on);
  void slotResultScalarNodeAverage_R();
  void slotResultVectorNodeAverage(bool on);
  void slotResultVectorNodeAverage_R();
  // Placed in no menu; they do nothing.
  void slotResultShowPeaks();
  void slotResultShowValues();
  void slotResultShowMinMax(bool on);
  void slotResultShowMinMax_R();
  void slotResultShowMinMaxFromVisibleItems(bool on);
  void slotResultShowMinMaxFromVisibleItems_R();
  void slotResultShowLabelResults(bool on);
  void slotResultShowLabelResults_R();
  void slotResultOutOfRangeUndefined(bool on);
  void slotResultOutOfRangeUndefined_R();
  void slotResultColorContoursByScalar(bool on);
  void slotResultColorContoursByScalar_R();
  void slotResultContoursAnnotate(bool on);
  void slotResultContoursAnnotate_R();
  // The three display modes act only when turned on; their checks follow the case's set
  // mode, so they behave as alternatives without a group.
  void slotSetShowWholeModel(bool on);
  void slotSetShowWholeModel_R();
  void slotSetShowVisibleSets(bool on);
  void slotSetShowVisibleSets_R();
  void slotSetShowComplement(bool on);
  void slotSetShowComplement_R();
  void slotSetShowSetColors(bool on);
  void slotSetShowSetColors_R();
  // New scene objects of the active case; those placed by a pick then wait for it.
  void slotObjectsNewCutplane();
  void slotObjectsNewCutplane_R();
  void slotObjectsNewIsoSurface();
  void slotObjectsNewIsoSurface_R();
  void slotObjectsNewIsoVolume();
  void slotObjectsNewIsoVolume_R();
  void slotObjectsNewParticleTrace();
  void slotObjectsNewParticleTrace_R();
  void slotObjectsNewParticleTraceBox();
  void slotObjectsNewParticleTraceBox_R();
  void slotObjectsNewAnnotationNote();
  void slotObjectsNewAnnotationNote_R();
  void slotObjectsNewAnnotationDistance();
  void slotObjectsNewAnnotationDistance_R();
  void slotObjectsNewAnnotationAngle();
  void slotObjectsNewAnnotationAngle_R();
  // The part-visibility entries: "part showall", "part showselectedonly", the same followed
  // by "part swapvisibility all", "part swapvisibility selected", and "plot newkxf" with the
  // selected part's curve file.
  void slotShowAllParts();
  void slotShowSelectedPartsOnly();
  void slotShowAllExceptSelectedParts();
  void slotSwapVisibilityOfSelectedParts();
  void slotTransvalorCreate2DPlotForSelectedPart();
  // Plot, Tools and reader menus
 public:
  // The Plot menu's dynamic entries (with `withActions` the six fixed actions first) for
  // the selection of the active view case; false when nothing was added or for no menu.
  bool FillPlotMenu(QMenu* menu, bool withActions);
  // The current scalar result at the selected item with the entry id (a negative id: every
  // selected item, all into the plot made for the first), into a new plot or the active
  // one, over the current or all load cases. False without a project or plot manager.
  bool PlotItemResult(int id, bool newPlot, bool allLoadCases);
  // A "Scalar vs length" curve through the selected items, into a new or the active plot.
  bool PlotSelectionLengthCurve(bool newPlot);
  // "history", "historyall", "cross", "length", "cutplanearea" or "kxf"; others do nothing.
  void CreatePlot(const KxString& kind);
  QMenu* GetPlotMenu() const { return m_pPlotMenu; }
  // The six fixed actions in menu order; null outside 0 to 5 or before the menu is built.
  KxQAction* GetPlotAction(int index) const;
  KxQPopupMenu* GetToolsMenu() const { return m_pToolsMenu; }
  KxQAction* GetToolsEditAction() const { return m_pToolsEditAction; }

 public slots:
  void slotPlotNewHistory();
  void slotPlotNewHistory_R();
  void slotPlotNewHistoryAllLoadCases();
  void slotPlotNewHistoryAllLoadCases_R();
  void slotPlotNewCross();
  void slotPlotNewCross_R();
  void slotPlotNewLength();
  void slotPlotNewLength_R();
  void slotPlotNewKxF();
  void slotPlotNewKxF_R();
  void slotPlotNewCutplaneArea();
  void slotPlotNewCutplaneArea_R();
  // Rebuilds the Plot menu before it shows.
  void slotPlotMenu_R();
  void slotPlotResultInNew(int id);
  void slotPlotResultInNewAllLoadCases(int id);
  void slotPlotResultInCurrent(int id);
  void slotPlotResultInCurrentAllLoadCases(int id);
  void slotPlotSelectedInNewLengthPlot();
  void slotPlotSelectedInCurrentLengthPlot();
  // Rebuilds the Tools menu from the custom-tools files before it shows.
  void slotToolsBuildCmds();
  // Runs every line of the tool with the title at this position, with dialogs off; a
  // failing line does not stop the rest.
  void slotToolsRunCmd(int index);
  void slotToolsEditCmd();
  void slotToolsEditCmd_R();
  void slotToolsNewDistance();
  void slotToolsNewDistance_R();
  void slotToolsFindNodeOrElement();
  void slotToolsFindNodeOrElement_R();
  // View and Window menus
  // The overlays of the active view: "view activeselect", then the View property.
  void slotViewDescription(bool on);
  void slotViewDescription_R();
  void slotViewFrameNumber(bool on);
  void slotViewFrameNumber_R();
  void slotViewStateInfo(bool on);
  void slotViewStateInfo_R();
  void slotViewInfoBox(bool on);
  void slotViewInfoBox_R();
  void slotViewLegend(bool on);
  void slotViewLegend_R();
  void slotViewAxis(bool on);
  void slotViewAxis_R();
  void slotViewNavCube(bool on);
  void slotViewNavCube_R();
  void slotViewDropShadow(bool on);
  void slotViewDropShadow_R();
  // Navigation, rotation point, fitting, full screen and stereo.
  void slotViewPerspective(bool on);
  void slotViewPerspective_R();
  void slotViewSyncNavigation(bool on);
  void slotViewSyncNavigation_R();
  void slotViewWalkNavigation(bool on);
  void slotViewWalkNavigation_R();
  void slotViewSpin(bool on);
  void slotViewSpin_R();
  void slotViewClipPlane(bool on);
  void slotViewClipPlane_R();
  void slotViewMoveAsOutline(bool on);
  void slotViewMoveAsOutline_R();
  void slotViewMoveAsBoundBox(bool on);
  void slotViewMoveAsBoundBox_R();
  void slotViewAutomaticRotPoint(bool on);
  void slotViewAutomaticRotPoint_R();
  void slotViewSetRotPoint(bool on);
  void slotViewSetRotPoint_R();
  void slotViewShowRotPoint(bool on);
  void slotViewShowRotPoint_R();
  void slotViewResetView();
  void slotViewResetView_R();
  void slotViewFrameModel();
  void slotViewFrameModel_R();
  void slotViewRubberbandZoom(bool on);
  void slotViewRubberbandZoom_R();
  void slotViewFullScreen(bool on);
  void slotViewFullScreen_R();
  // Refreshes its own mark at once: it goes off again when stereo cannot be entered.
  void slotViewStereo(bool on);
  void slotViewStereo_R();
  void slotViewSBSStereo(bool on);
  void slotViewSBSStereo_R();
  // The "View From" entries: the sending action picks the direction.
  void slotViewFromActGrp();
  void slotViewFromActGrp_R();
  // One of the six layouts; another action is ignored.
  void slotViewViewportsActGrp(QAction* action);
  void slotViewViewportsActGrp_R();
  // Kept for the action table; they do nothing.
  void slotViewLoadDefault();
  void slotViewSaveDefault();
  void slotViewZoomIn();
  void slotViewZoomOut();
  void slotViewPreviousView();
  // Object selection and the five pick modes act as one set of radio entries: the new
  // state of the toggle is not looked at.
  void slotObjectSelectMode(bool on);
  void slotObjectSelectMode_R();
  void slotPickModeNodes(bool on);
  void slotPickModeNodes_R();
  void slotPickModeElements(bool on);
  void slotPickModeElements_R();
  void slotPickModeElementNodes(bool on);
  void slotPickModeElementNodes_R();
  void slotPickModePolygons(bool on);
  void slotPickModePolygons_R();
  void slotPickMode3DCoordinates(bool on);
  void slotPickMode3DCoordinates_R();
  void slotAllowContinousPicking(bool on);
  void slotAllowContinousPicking_R();
  void slotTogglePickSelection(bool on);
  void slotTogglePickSelection_R();
  void slotToggleRubberbandPartSelection(bool on);
  void slotToggleRubberbandPartSelection_R();
  // The toolbar's "Pick": "view objsel" with the opposite state.
  void slotViewPick(bool on);
  void slotViewPick_R();
  // The Window menu: docks, toolbars, status bar and the plot windows.
  void slotWindowProjectWorkspace(bool on);
  void slotWindowProjectWorkspace_R();
  void slotWindowObjectProperties(bool on);
  void slotWindowObjectProperties_R();
  void slotWindowCommandWindow(bool on);
  void slotWindowCommandWindow_R();
  void slotWindowSelectionPane(bool on);
  void slotWindowSelectionPane_R();
  void slotWindowShowAllToolbars();
  void slotWindowStatusbar(bool on);
  void slotWindowStatusbar_R();
  void slotWindowToolbarFile(bool on);
  void slotWindowToolbarView(bool on);
  void slotWindowToolbarViewport(bool on);
  void slotWindowToolbarDisplay(bool on);
  void slotWindowToolbarSet(bool on);
  void slotWindowToolbarResult(bool on);
  void slotWindowToolbarObjects(bool on);
  void slotWindowToolbarAnim(bool on);
  void slotWindowToolbarsActGrp_R();
  // Rebuilds the plot entries at the end of the menu each time it opens.
  void slotRefreshWindowMenu();
  // The plot entry with the menu item ID: its window is hidden when shown, else shown.
  void slotPlotWindowActivated(int id);
  // Case and Animation menus
  // (the classes named here are declared by their first use, so that the block stands
  // alone)
 public:
  // The freeze-node entries of a view's context menu, calling the receiver's
  // slotDisplayFreezeNodeOn() and slotDisplayFreezeNodeOff(); false without a menu or an
  // active case (true also when nothing was added).
  bool AddFreezeNodeItems(QObject* receiver, class KxQPopupMenu* menu);
  KxQPopupMenu* GetCaseMenu() const { return m_pCasePopup; }
  class KxQToolBar* GetCaseToolBar() const { return m_pCaseToolBar; }
  KxQPopupMenu* GetAnimationMenu() const { return m_pAnimPopup; }
  KxQToolBar* GetAnimationToolBar() const { return m_pAnimToolBar; }
  class MqAnimCurrFrameTBWidget* GetAnimCurrFrameTBWidget() const
  {
    return m_pAnimCurrFrameTBWidget;
  }

 public slots:
  // Case: the draw style of the sending action, mesh and outline mesh on every part of the
  // active case; freezing the one selected node (an earlier frozen node is released
  // first) or releasing it.
  void slotDisplayShowAs();
  void slotDisplayMesh(bool on);
  void slotDisplayOutlineMesh(bool on);
  void slotDisplayFreezeNode(bool on);
  void slotDisplayFreezeNodeOn();
  void slotDisplayFreezeNodeOff();
  void slotDisplayShowAsActGrp_R();
  void slotDisplayMesh_R();
  void slotDisplayOutlineMesh_R();
  void slotDisplayFreezeNode_R();
  // Animation: the set-up dialogs, clearing back to the visible state, the settings
  // object, playback, and the frame chooser (0-based; a frame outside a view's range shows
  // its first frame).
  void slotAnimAnimationSetup();
  void slotAnimModeShapeSetup();
  void slotAnimParticleTraceSetup();
  void slotAnimCutplaneSetup();
  void slotAnimClearAnimation();
  void slotAnimSettings();
  void slotAnimStepBwd();
  void slotAnimPlayBwd();
  void slotAnimStop();
  void slotAnimPlay();
  void slotAnimStepFwd();
  void slotAnimCycle(bool on);
  void slotAnimFlipbookAnimation();
  void slotAnimSetCurrAnimFrame(int frame);
  void slotAnimAnimationSetup_R();
  void slotAnimModeShapeSetup_R();
  void slotAnimParticleTraceSetup_R();
  void slotAnimCutplaneSetup_R();
  void slotAnimClearAnimation_R();
  void slotAnimSettings_R();
  void slotAnimFlipbookAnimation_R();
  void slotRefreshAnimStateButtons();
  // Also called by the application's animation timer after every step.
  void slotRefreshAnimCurrFrameTBWidget();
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
  // The properties page's share of the width follows the window's width.
  void resizeEvent(QResizeEvent* event) override;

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
  void CreateReaderMenus();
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
  MqHelpWindow* m_pHelpWindow = nullptr;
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
  bool m_bMaximizedWithoutDisplay = false;
  bool m_bWasMaximized = false;
  // Guarded: a plot dock may be deleted while the window is in full screen.
  std::vector<QPointer<QWidget>> m_hiddenInFullScreen;

  // Result, Set and Objects menus
  void CreateSetMenu();
  void CreateResultMenu();
  void CreateObjectsMenu();
  // One row of the Result and Set tables: a toggle action with its slot pair connected.
  struct ResultFamilyToggle {
    const char* menuText;
    const char* text;
    const struct KxQIconSetRef* icon;  // null for none
    const char* name;
    void (MqMainWindow::*slot)(bool);
    void (MqMainWindow::*refresh)();
  };
  KxQAction* CreateResultFamilyToggle(const ResultFamilyToggle& row);
  // Enabled when the active case has parts; then checked as given.
  void RefreshResultAction(int index, bool checked);
  void RefreshSetAction(int index, bool checked);
  void RefreshObjectsAction(int index);
  // The object, once made (256), waits on workspace page 4 for a pick of its property;
  // property 0 asks for no pick.
  void RequestObjectPick(int made, int objectType, int propertyID, const char* prompt, int itemType,
                         int mode);
  class KxQPopupMenu* m_pResultMenu = nullptr;
  class KxQPopupMenu* m_pSetMenu = nullptr;
  class KxQPopupMenu* m_pObjectsMenu = nullptr;
  class KxQToolBar* m_pResultToolBar = nullptr;
  class KxQToolBar* m_pSetToolBar = nullptr;
  class KxQToolBar* m_pObjectsToolBar = nullptr;
  KxQAction* m_pResultActions[13] = {};
  KxQAction* m_pSetActions[4] = {};
  KxQAction* m_pObjectsActions[8] = {};
  // Plot, Tools and reader menus
  // A reader call's outcome: its message when it failed, else the reload and redraw it
  // asks for on the database (may be null).
  void ApplyReaderResult(bool ok, const struct MqReaderCommandResult& result,
                         class KxDatabase* database);
  void CreatePlotMenu();
  void CreateToolsMenu();
  // A submenu of the selected items (ids = their indices) and, for two or more, "Both" or
  // "All" under an automatic negative id; null for an empty selection.
  QMenu* CreateItemSubmenu();
  // The item submenu under the title, its entries going to the slot; false without one.
  bool AddItemSubmenu(QMenu* menu, const QString& title, void (MqMainWindow::*slot)(int));
  QMenu* m_pPlotMenu = nullptr;
  KxQAction* m_pPlotActions[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  std::vector<QPointer<QMenu>> m_plotSubmenus;  // of the last filling
  KxQPopupMenu* m_pToolsMenu = nullptr;
  KxQAction* m_pToolsEditAction = nullptr;
  // View and Window menus
  void CreateViewMenu();
  void CreatePickActions();
  // Creates the Window popup; the constructor inserts it into the menu bar.
  void CreateWindowMenu();
  // Menus stand before Help while it is in the menu bar, so that builders may run after it.
  void AddMenuBeforeHelp(QMenu* popup);
  // The toolbar with the title, found when asked: other menus make their own.
  class QToolBar* FindToolBar(const char* title) const;
  void ShowToolBar(int index, bool on);
  void PickWithMode(int mode);
  void RefreshPickMode(KxQAction* action, int mode);
  KxQAction* m_pViewDisplayActions[8] = {};
  KxQAction* m_pViewPerspectiveAction = nullptr;
  KxQAction* m_pViewSyncNavigationAction = nullptr;
  KxQAction* m_pViewWalkNavigationAction = nullptr;
  KxQAction* m_pViewSpinAction = nullptr;
  KxQAction* m_pViewClipPlaneAction = nullptr;
  KxQAction* m_pViewMoveAsOutlineAction = nullptr;
  KxQAction* m_pViewMoveAsBoundBoxAction = nullptr;
  KxQAction* m_pViewAutomaticRotPointAction = nullptr;
  KxQAction* m_pViewSetRotPointAction = nullptr;
  KxQAction* m_pViewShowRotPointAction = nullptr;
  KxQAction* m_pViewResetViewAction = nullptr;
  KxQAction* m_pViewFrameModelAction = nullptr;
  KxQAction* m_pViewRubberbandZoomAction = nullptr;
  KxQAction* m_pViewFullScreenAction = nullptr;
  KxQAction* m_pViewStereoAction = nullptr;
  KxQAction* m_pViewSBSStereoAction = nullptr;
  KxQActionGroup* m_pViewFromActGrp = nullptr;
  KxQAction* m_pViewFromActions[8] = {};  // auto, +x, -x, +y, -y, +z, -z, cutting plane
  KxQActionGroup* m_pViewViewportsActGrp = nullptr;
  KxQAction* m_pViewViewportActions[6] = {};
  KxQAction* m_pObjectSelectAction = nullptr;
  KxQAction* m_pPickModeActions[5] = {};  // nodes, elements, element nodes, polygons, 3D
  KxQAction* m_pAllowContinousPickingAction = nullptr;
  KxQAction* m_pTogglePickSelectionAction = nullptr;
  KxQAction* m_pRubberbandPartSelectionAction = nullptr;
  KxQAction* m_pViewPickAction = nullptr;
  QMenu* m_pViewMenu = nullptr;
  QMenu* m_pViewFromMenu = nullptr;
  QMenu* m_pViewportsMenu = nullptr;
  QToolBar* m_pViewToolBar = nullptr;
  QToolBar* m_pViewportToolBar = nullptr;
  QMenu* m_pWindowMenu = nullptr;
  QMenu* m_pWindowToolbarsMenu = nullptr;
  KxQAction* m_pWindowDockActions[4] = {};  // workspace, properties, commands, selection
  KxQAction* m_pWindowShowAllToolbarsAction = nullptr;
  KxQAction* m_pWindowStatusbarAction = nullptr;
  KxQActionGroup* m_pWindowToolbarsActGrp = nullptr;
  KxQAction* m_pWindowToolbarActions[8] = {};
  // The plot entries of the last refresh: menu item IDs, and the plot IDs at the same
  // places (-1 for the separator).
  std::vector<int> m_plotMenuIDs;
  std::vector<int> m_plotIDs;
  // Case and Animation menus
  void CreateCaseMenu();
  void CreateAnimationMenu();
  void RefreshCaseMeshAction(KxQAction* action, int propertyID);
  // Runs a set-up dialog modally; true when it was accepted.
  template <class Dialog>
  bool RunAnimSetupDialog(const char* name);
  KxQPopupMenu* m_pCasePopup = nullptr;
  KxQToolBar* m_pCaseToolBar = nullptr;
  KxQActionGroup* m_pDisplayShowAsActGrp = nullptr;
  KxQAction* m_pDisplayShowAsActions[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  KxQAction* m_pDisplayMeshAction = nullptr;
  KxQAction* m_pDisplayOutlineMeshAction = nullptr;
  KxQAction* m_pDisplayFreezeNodeAction = nullptr;
  KxQPopupMenu* m_pAnimPopup = nullptr;
  KxQToolBar* m_pAnimToolBar = nullptr;
  MqAnimCurrFrameTBWidget* m_pAnimCurrFrameTBWidget = nullptr;
  KxQAction* m_pAnimSetupAction = nullptr;
  KxQAction* m_pAnimModeShapeSetupAction = nullptr;
  KxQAction* m_pAnimParticleTraceSetupAction = nullptr;
  KxQAction* m_pAnimCutplaneSetupAction = nullptr;
  KxQAction* m_pAnimClearAction = nullptr;
  KxQAction* m_pAnimSettingsAction = nullptr;
  KxQAction* m_pAnimStepBwdAction = nullptr;
  KxQAction* m_pAnimPlayBwdAction = nullptr;
  KxQAction* m_pAnimStopAction = nullptr;
  KxQAction* m_pAnimPlayAction = nullptr;
  KxQAction* m_pAnimStepFwdAction = nullptr;
  KxQAction* m_pAnimCycleAction = nullptr;
  KxQAction* m_pAnimFlipbookAction = nullptr;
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

// The main window; null until the entry function made it the application's main widget.
MqMainWindow* MqGetMainWindow();
