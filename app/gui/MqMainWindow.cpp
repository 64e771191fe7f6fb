#include "MqMainWindow.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QResizeEvent>
#include <QToolBar>
#include <filesystem>
#include <system_error>

#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxQUtils.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxIntPairArray.h"
#include "KxQStatusBar.h"
#include "KxQString.h"
#include "KxView.h"
#include "MqApplication.h"
#include "MqCentralWidget.h"
#include "MqCommandWindow.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqCMDatabase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqIcons.h"
#include "MqImageRegistry.h"
#include "MqOptions.h"
#include "MqProject.h"
#include "MqSelectionPane.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqViewports.h"

MqMainWindow::MqMainWindow(QWidget* parent) : KxQMainWindow(parent, "MainWindow")
{
  m_pCentralWidget = new MqCentralWidget(this, "m_pCentralWidget");
  setCentralWidget(m_pCentralWidget);
  m_pViewports = m_pCentralWidget->GetViewports();
  // The menu bar reads File, View, Case, Set, Result, Objects, Animation, Plot, Tools,
  // Window, Help; the reader menus go before Help.
  CreateFileMenu();
  CreateViewMenu();
  CreateCaseMenu();
  CreateSetMenu();
  CreateResultMenu();
  CreateObjectsMenu();
  CreateAnimationMenu();
  CreatePlotMenu();
  CreateToolsMenu();
  CreateWindowMenu();
  AddMenuBeforeHelp(m_pWindowMenu);
  CreateHelpMenu();
  CreateCloudUploadAction();
  CreateReaderMenus();
  CreateReporterActions();
  m_pStatusBar = new KxQStatusBar(this);
  setStatusBar(m_pStatusBar);
  m_pStatusBar->SetState(0);
  RegisterElementTypeImages();
  CreateDockWindows();
  setAcceptDrops(true);
  resize(1024, 768);
  EnsureDefaultSettings();
  RestoreSettings();
  // "-software" holds for this run only; the stored preference stays.
  MqApplication* application = MqGetApplication();
  if (application && application->GetOptions().m_bSoftwareRendering && m_pViewports)
    m_pViewports->SetSoftwareRendering(true);
}

namespace {
void MqShowCommandHint(const char16_t* text)
{
  if (MqGetUILink()) MqGetUILink()->ShowStatusMessage(KxString(text));
}
}  // namespace

void MqMainWindow::CreateDockWindows()
{
  const QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable |
                                                   QDockWidget::DockWidgetMovable |
                                                   QDockWidget::DockWidgetFloatable;
  const Qt::DockWidgetAreas sides = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;

  m_pDockWorkspace = new QDockWidget(this);
  m_pDockWorkspace->setObjectName(QStringLiteral("m_pDockWnd_Workspace"));
  m_pWorkspace = new MqProjectWorkspace(m_pDockWorkspace, "Project Workspace");
  // Never narrower than its tab row: a narrower dock would cut the pages' right edges
  // (the occurrence count among them) rather than fit them.
  m_pWorkspace->setMinimumWidth(std::max(200, m_pWorkspace->minimumSizeHint().width()));
  m_pDockWorkspace->setWidget(m_pWorkspace);
  m_pDockWorkspace->setWindowTitle(m_pWorkspace->windowTitle());
  m_pDockWorkspace->setFeatures(features);
  m_pDockWorkspace->setAllowedAreas(sides);
  addDockWidget(Qt::LeftDockWidgetArea, m_pDockWorkspace);

  m_pDockProperties = new QDockWidget(tr("Object Properties"), this);
  m_pDockProperties->setObjectName(QStringLiteral("m_pDockWnd_Properties"));
  m_pProperties = new MqPropertiesWidget(m_pDockProperties, "Objectproperties");
  m_pDockProperties->setWidget(m_pProperties);
  m_pDockProperties->setFeatures(features);
  m_pDockProperties->setAllowedAreas(sides);
  addDockWidget(Qt::LeftDockWidgetArea, m_pDockProperties, Qt::Vertical);

  // Qt moves no dock between main windows: the two below the viewports stay in the
  // central area's bottom dock area.
  m_pDockCommandWindow = new QDockWidget(tr("Commands"), m_pCentralWidget);
  m_pDockCommandWindow->setObjectName(QStringLiteral("m_pDockWnd_CommandWindow"));
  MqApplication* application = MqGetApplication();
  m_pCommandWindow = new MqCommandWindow(application ? application->GetCommandHandler() : nullptr,
                                         m_pDockCommandWindow, "m_pCommandWindow");
  m_pCommandWindow->SetMessageCallback(MqShowCommandHint);
  m_pDockCommandWindow->setWidget(m_pCommandWindow);
  m_pDockCommandWindow->setFeatures(features);
  m_pDockCommandWindow->setAllowedAreas(Qt::BottomDockWidgetArea);
  m_pCentralWidget->AddBottomDock(m_pDockCommandWindow);

  m_pSelectionPane = new MqSelectionPane(m_pCentralWidget, "m_pSelectionPane");
  m_pSelectionPane->setFeatures(features);
  m_pSelectionPane->setAllowedAreas(Qt::BottomDockWidgetArea);
  m_pCentralWidget->AddBottomDock(m_pSelectionPane);

  // The extents: the left docks 300 wide, the command window 100 and the selection pane
  // 130 high.
  resizeDocks({m_pDockWorkspace, m_pDockProperties}, {300, 300}, Qt::Horizontal);
  m_pCentralWidget->resizeDocks({m_pDockCommandWindow, m_pSelectionPane}, {100, 130}, Qt::Vertical);
}

bool MqMainWindow::ShowStatusProgress(int percent, const QString& text)
{
  if (!m_pStatusBar) return true;
  m_pStatusBar->SetMessage(KxQToKxString(text));
  m_pStatusBar->SetProgress(percent);
  return !m_pStatusBar->IsAborted();
}

MqMainWindow::~MqMainWindow()
{
  SaveSettings();
  // Helper processes end with the window's children; what they signal then must not
  // reach a window that is half gone.
  for (QProcess* process : findChildren<QProcess*>()) process->disconnect(this);
  EndCloudUpload();
  m_readerMenus.clear();
  for (const char* name : kElementTypeNames) MqRegisterImage(QString::fromLatin1(name), QImage());
}

void MqMainWindow::RegisterElementTypeImages()
{
  for (int i = 0; i < 16; i++)
    MqRegisterImage(QString::fromLatin1(kElementTypeNames[i]),
                    KxQGetIconPixmap(*kMqElementTypePixmaps[i]).toImage());
}

void MqMainWindow::SetFullScreen(bool on, bool hideToolbars)
{
  if (on && !m_bFullScreen) {
    m_bWasMaximized = isMaximized();
    m_hiddenInFullScreen.clear();
    auto hide = [this](QWidget* widget) {
      if (!widget || !widget->isVisible()) return;
      m_hiddenInFullScreen.push_back(widget);
      widget->hide();
    };
    hide(menuBar());
    hide(statusBar());
    for (QDockWidget* dock : findChildren<QDockWidget*>()) hide(dock);
    if (hideToolbars)
      for (QToolBar* bar : findChildren<QToolBar*>()) hide(bar);
    showFullScreen();
  } else if (!on && m_bFullScreen) {
    for (const QPointer<QWidget>& widget : m_hiddenInFullScreen)
      if (widget) widget->show();
    m_hiddenInFullScreen.clear();
    showNormal();
    if (m_bWasMaximized) showMaximized();
  }
  m_bFullScreen = on;
}

MqMainWindow* MqGetMainWindow()
{
  MqApplication* application = MqGetApplication();
  return application ? qobject_cast<MqMainWindow*>(application->GetMainWidget()) : nullptr;
}

QDockWidget* MqMainWindow::CreatePlotDockWindow(const KxString& caption)
{
  const QString title = KxQToQString(caption);
  auto* dock = new QDockWidget(title, this);
  dock->setObjectName(title + tr("Dock"));
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea |
                        Qt::BottomDockWidgetArea);
  dock->resize(300, 500);
  dock->setFloating(true);
  // Floating is a window of its own: the flag applies to that window.
  dock->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return dock;
}

void MqMainWindow::UpdateCaption()
{
  const KxString title = MqGetProductNameWithVersion();
  MqProject* project = MqGetProject();
  if (project && !project->GetFileName().IsBlank())
    setWindowTitle(KxQToQString(KxString::Formatted(u"%s - %s", ~project->GetFileName(), ~title)));
  else
    setWindowTitle(KxQToQString(title));
}

void MqMainWindow::SetViewLayout(int layout)
{
  if (!m_pViewports) return;
  MqViewManager* views = MqGetViewManager();
  if (layout == 0 && m_pViewports->GetConfiguration() == 0) layout = 8;
  m_pViewports->SetConfiguration(layout, views, false);
  m_pViewports->UpdateAll();
}

void MqMainWindow::GetViewsByPosition(std::vector<MqView*>& views, bool grid) const
{
  if (grid) {
    views.resize(4, nullptr);
    for (int row = 0; row < 2; row++)
      for (int column = 0; column < 2; column++) {
        const int index = m_pViewports->GetViewportIndex(row, column);
        if (index >= 0)
          views[size_t(row * 2 + column)] = dynamic_cast<MqView*>(m_pViewports->GetView(index));
      }
    return;
  }
  for (int i = 0; i < m_pViewports->GetNumViewports(); i++)
    views.push_back(dynamic_cast<MqView*>(m_pViewports->GetView(i)));
}

void MqMainWindow::RefreshViewports()
{
  if (!m_pViewports) return;
  // The frame that marks the current view follows a view made current by a command (the
  // case box of the Results page), not only by a click.
  m_pViewports->RefreshActiveViewState();
  m_pViewports->UpdateAll();
}

void MqMainWindow::ShowStatusMessage(const QString& text)
{
  if (m_pStatusBar) m_pStatusBar->showMessage(text);
}

void MqMainWindow::OnIdle()
{
  RefreshToolBars();
  if (!m_bFirstIdle) return;
  m_bFirstIdle = false;
  RunStartupTasks();
}

void MqMainWindow::RunStartupTasks()
{
  MqApplication* application = MqGetApplication();
  if (!application) return;
  const MqCommandLineOptions& options = application->GetOptions();
  std::error_code error;
  if (!options.m_sDirectory.IsBlank()) {
    application->SetLastOpenDir(KxQToQString(options.m_sDirectory));
    std::filesystem::current_path(KxQToQString(options.m_sDirectory).toStdString(), error);
  }
  if (!options.m_sFile.IsBlank()) application->OpenFile(options.m_sFile);
  if (options.m_sCommandFile.IsBlank()) return;
  MqCommandHandler* handler = application->GetCommandHandler();
  if (!handler) return;
  int fileResult = 256;
  handler->GetGlobalModule().SourceInItsFolder(options.m_sCommandFile, &fileResult);
  // Without a display the program ends after the file: 0 when it ran through (or ran
  // "exit"), 1 when a line stopped it. On a display the window stays for the user.
  if (!KxQHasDisplay() && !handler->IsExitRequested())
    handler->RequestExit(fileResult >= 256 ? 0 : 1);
  // The user's changes from here on go to the file as they come, as in any session.
  MqSettings* settings = MqGetSettings();
  if (settings && KxQHasDisplay()) settings->HoldWritesUntilEnd(false);
}

void MqMainWindow::closeEvent(QCloseEvent* event)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (handler && !handler->IsExitRequested()) handler->GetGlobalModule().Exit();
  event->ignore();
}

void MqMainWindow::resizeEvent(QResizeEvent* event)
{
  KxQMainWindow::resizeEvent(event);
  if (m_pProperties) m_pProperties->FollowPageWidths();
}
