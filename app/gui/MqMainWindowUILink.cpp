/*
 * Passes requests of the program on to the main window, its panes and its viewports, and opens
 * message boxes and file dialogs on their behalf. The link keeps no pointer to the window: methods
 * that need it fetch it anew through MqGetMainWindow, and a missing window or pane turns the call
 * into nothing or into a neutral answer such as 0, false or null. That lets the same calls run in
 * a session without a window. Plot windows have a life cycle of their own: CreatePlotWindow puts a
 * plot into a dock, ShowPlotWindow places it, and DeletePlotWindow removes both through the dock.
 */
#include "MqMainWindowUILink.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QMessageBox>

#include <new>

#include "KxGImageExportDialog.h"
#include "KxObject.h"
#include "KxQBusyGuard.h"
#include "KxQAPIViewWidget.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "MqCommandWindow.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqPlot.h"
#include "MqPOPlot.h"
#include "MqPlotExportDialog.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionPane.h"
#include "MqView.h"
#include "MqViewManager.h"
#include "MqViewports.h"

MqMainWindowUILink::MqMainWindowUILink() = default;

MqMainWindowUILink::~MqMainWindowUILink() = default;

void MqMainWindowUILink::PrintLine(int kind, const KxString& text)
{
  MqMainWindow* window = MqGetMainWindow();
  MqCommandWindow* commands = window ? window->GetCommandWindow() : nullptr;
  if (!commands) return;
  // Kinds 0, 1 and 10 have printers of their own; every other number, 2 or -1 for example, is
  // printed as an error. Without a command window the line is dropped.
  if (kind == 0)
    commands->PrintInfo(~text);
  else if (kind == 1)
    commands->PrintDetail(~text);
  else if (kind == 10)
    commands->PrintWarning(~text);
  else
    commands->PrintError(~text);
}

// The cast fails when there is no application object or only a QCoreApplication, which cannot show
// widgets. The display is asked about only after that.
bool MqMainWindowUILink::CanShowDialog() const
{
  // A box on the offscreen platform would wait for a click that never comes.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && KxQHasDisplay();
}

void MqMainWindowUILink::ShowMessageBox(bool error, const KxString& caption, const KxString& text)
{
  // A refusal ends its operation: the bar stopped where the reading stopped is not shown
  // behind the box while the user reads it.
  KxQBusyPause pause;
  // Qt keeps override cursors on a stack. The arrow covers a wait cursor that may be active, and
  // the restore below uncovers it again, so no return may be put between the two.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  if (error)
    QMessageBox::critical(MqGetMainWindow(), KxQToQString(caption), KxQToQString(text));
  else
    QMessageBox::warning(MqGetMainWindow(), KxQToQString(caption), KxQToQString(text));
  QApplication::restoreOverrideCursor();
}

bool MqMainWindowUILink::AskYesNo(bool question, const KxString& caption, const KxString& text)
{
  // Has to live until the function returns, so that the pause covers the whole time the box is
  // open.
  KxQBusyPause pause;
  QMessageBox box(question ? QMessageBox::Question : QMessageBox::Warning, KxQToQString(caption),
                  KxQToQString(text), QMessageBox::Yes | QMessageBox::No, MqGetMainWindow());
  // No is the default, so pressing Enter without reading does not agree to anything.
  box.setDefaultButton(QMessageBox::No);
  // Only the Yes button gives true; closing the box in another way counts as No.
  return box.exec() == QMessageBox::Yes;
}

// Lets the user pick one existing file. An empty string means that none was chosen, so callers
// have to test for it.
KxString MqMainWindowUILink::GetOpenFileName(const KxString& filter, const char* objectName,
                                             const KxString& caption, const KxString& folder)
{
  QFileDialog dialog(MqGetMainWindow(), KxQToQString(caption));
  dialog.setObjectName(QString::fromLatin1(objectName));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(KxQToQString(filter));
  // A blank folder leaves the dialog in the directory it picks for itself.
  if (!folder.IsBlank()) dialog.setDirectory(KxQToQString(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return KxString(u"");
  return KxQToKxString(dialog.selectedFiles().first());
}

void MqMainWindowUILink::ShowStatusMessage(const KxString& text)
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowStatusMessage(KxQToQString(text));
}

// Without a main window the answer is true; otherwise it is whatever the window returns.
bool MqMainWindowUILink::ShowStatusProgress(int percent, const KxString& text)
{
  MqMainWindow* window = MqGetMainWindow();
  return !window || window->ShowStatusProgress(percent, KxQToQString(text));
}

bool MqMainWindowUILink::HasMainWindow() const
{
  return MqGetMainWindow() != nullptr;
}

// Null without a main window, which ShowPlotWindow uses to decide whether it can place the dock.
QWidget* MqMainWindowUILink::GetMainWidget() const
{
  return MqGetMainWindow();
}

void MqMainWindowUILink::RefreshSelectionPane(int row)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetSelectionPane()) window->GetSelectionPane()->RequestRefresh(row);
}

void MqMainWindowUILink::RefreshWorkspace()
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace()) window->GetProjectWorkspace()->RequestRefresh();
}

void MqMainWindowUILink::RefreshProperties()
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetPropertiesWidget()) window->GetPropertiesWidget()->UpdatePanel();
}

void MqMainWindowUILink::WorkspaceProjectClosed()
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace()) window->GetProjectWorkspace()->ProjectClosed();
}

void MqMainWindowUILink::WorkspaceDatabaseMetaDataChanged(int databaseID)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace())
    window->GetProjectWorkspace()->DatabaseMetaDataChanged(databaseID);
}

void MqMainWindowUILink::ShowWorkspacePage(int kind)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetProjectWorkspace()) window->GetProjectWorkspace()->ShowPage(kind);
}

// Compares class pointers, not names. Without a pane the answer is false, even for a null class;
// with a pane, null matches a pane that reports no class.
bool MqMainWindowUILink::IsPropertyPaneClass(const MqObjectClass* objectClass) const
{
  MqMainWindow* window = MqGetMainWindow();
  MqPropertiesWidget* pane = window ? window->GetPropertiesWidget() : nullptr;
  return pane && pane->GetObjectClass() == objectClass;
}

void MqMainWindowUILink::RefreshPropWidgetByID(int propertyID, bool reload)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetPropertiesWidget())
    window->GetPropertiesWidget()->RefreshWidgetByPropID(propertyID, reload);
}

void MqMainWindowUILink::SetPropWidgetPickButton(int propertyID, bool on)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetPropertiesWidget())
    window->GetPropertiesWidget()->SetPickButtonDown(propertyID, on);
}

int MqMainWindowUILink::GetMeasureMode() const
{
  return MqGetMeasureMode();
}

bool MqMainWindowUILink::GetSelectionPaneShowDetails() const
{
  return MqGetSelectionPaneShowDetails();
}

// The common source for the viewport methods that need only the KxQViewports interface. Those that
// call members of MqViewports, such as MapViewIntoViewport, go through the window instead.
KxQViewports* MqMainWindowUILink::GetViewports() const
{
  MqMainWindow* window = MqGetMainWindow();
  return window ? window->GetViewports() : nullptr;
}

bool MqMainWindowUILink::HasViewports() const
{
  return GetViewports() != nullptr;
}

int MqMainWindowUILink::GetViewportConfiguration() const
{
  KxQViewports* viewports = GetViewports();
  // 0 is also the answer without viewports; HasViewports tells the two cases apart.
  return viewports ? viewports->GetConfiguration() : 0;
}

int MqMainWindowUILink::GetNumViewports() const
{
  KxQViewports* viewports = GetViewports();
  return viewports ? viewports->GetNumViewports() : 0;
}

KxView* MqMainWindowUILink::GetViewportView(int index) const
{
  KxQViewports* viewports = GetViewports();
  return viewports ? viewports->GetView(index) : nullptr;
}

void MqMainWindowUILink::SetViewportConfiguration(int layout, KxViewManager* views)
{
  if (KxQViewports* viewports = GetViewports()) viewports->SetConfiguration(layout, views, false);
}

void MqMainWindowUILink::AssignViewportViews(KxViewManager* views, const KxIntArray* ids)
{
  if (KxQViewports* viewports = GetViewports()) viewports->AssignViews(views, ids, nullptr);
}

void MqMainWindowUILink::RefreshViewports()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->RefreshViewports();
}

bool MqMainWindowUILink::MapViewIntoViewport(MqView* view)
{
  MqMainWindow* window = MqGetMainWindow();
  MqViewports* viewports = window ? window->GetViewports() : nullptr;
  // False can mean that there are no viewports as well as that the mapping itself was refused.
  return viewports && viewports->MapViewIntoViewport(view, MqGetViewManager());
}

void MqMainWindowUILink::SetStereo(bool on)
{
  MqMainWindow* window = MqGetMainWindow();
  if (window && window->GetViewports()) window->GetViewports()->SetStereo(on);
}

bool MqMainWindowUILink::IsStereoCapable() const
{
  MqMainWindow* window = MqGetMainWindow();
  return window && window->GetViewports() && window->GetViewports()->IsStereoCapable();
}

// Without a main window the caller's vector is left as it was passed in; it is not emptied.
void MqMainWindowUILink::GetViewsByPosition(std::vector<MqView*>& views, bool grid) const
{
  if (MqMainWindow* window = MqGetMainWindow()) window->GetViewsByPosition(views, grid);
}

void MqMainWindowUILink::SetViewLayout(int layout)
{
  if (MqMainWindow* window = MqGetMainWindow()) window->SetViewLayout(layout);
}

void MqMainWindowUILink::UpdateCaption()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->UpdateCaption();
}

// Takes a QObject, so callers need no widget headers. Null or an object that is no widget gives
// false, as does a widget whose parent is hidden.
bool MqMainWindowUILink::IsWidgetVisible(QObject* widget) const
{
  auto* shown = qobject_cast<QWidget*>(widget);
  return shown && shown->isVisible();
}

void MqMainWindowUILink::UpdateWidget(QObject* widget)
{
  // update() only schedules a repaint through the event loop; several calls in a row may end in a
  // single paint.
  if (auto* shown = qobject_cast<QWidget*>(widget)) shown->update();
}

void MqMainWindowUILink::ReleaseViewWidget(QObject* widget, MqView* view)
{
  if (auto* shown = dynamic_cast<KxQAPIViewWidget*>(widget)) {
    // The view is detached only if the widget still shows it. A widget that has meanwhile been
    // given another view keeps that one.
    if (shown->GetView() == view) shown->SetView(nullptr);
  }
}

// Returns null without a main window or when the window made no dock; CreatePlotWindow reports
// either as a failed allocation.
QDockWidget* MqMainWindowUILink::CreatePlotDock()
{
  MqMainWindow* window = MqGetMainWindow();
  if (!window) return nullptr;
  QDockWidget* dock = window->CreatePlotDockWindow(KxString(u"Plot"));
  if (dock) {
    // The dock becomes part of the window's layout first and is floated afterwards, so the user
    // can dock it again later.
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(true);
  }
  return dock;
}

// Takes the dock out of the window's layout but does not delete it; that is left to the caller, as
// in DeletePlotWindow.
void MqMainWindowUILink::RemovePlotDock(QDockWidget* dock)
{
  if (MqMainWindow* window = MqGetMainWindow()) window->removeDockWidget(dock);
}

QDockWidget* MqMainWindowUILink::CreateFloatingPlotDock()
{
  // The main window makes the plot docks; it needs to hold the dock to float it.
  if (HasMainWindow()) return CreatePlotDock();
  // Without a main window (command files run headless) the dock floats on its own.
  QDockWidget* dock = new (std::nothrow) QDockWidget(QObject::tr("Plot"));
  // Allocated with nothrow, so a failure arrives here as null and is reported by CreatePlotWindow.
  if (!dock) return nullptr;
  dock->setObjectName(QStringLiteral("PlotDock"));
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  dock->setFloating(true);
  return dock;
}

// Creates the dock first, because it is the parent of the plot and therefore owns it. The caller
// gets the plot, but must end it through DeletePlotWindow so that the dock goes with it. A null
// object returns null without a report; a failed allocation is reported.
MqPlotWindow* MqMainWindowUILink::CreatePlotWindow(MqPOPlot* object)
{
  if (!object) return nullptr;
  QDockWidget* dock = CreateFloatingPlotDock();
  if (!dock) {
    KxReportAllocError("MqPlotManager::CreatePlot", "MqPlotManager", __LINE__);
    return nullptr;
  }
  dock->resize(320, 240);
  MqPlot* plot = new (std::nothrow) MqPlot(dock, object->GetID(), object->GetName(), "plot");
  if (!plot) {
    // The dock was made for this plot alone and would otherwise stay behind empty.
    delete dock;
    KxReportAllocError("MqPlotManager::CreatePlot", "MqPlotManager", __LINE__);
    return nullptr;
  }
  // The plot's own minimum (axes, legend) would hold the dock above the size it opens
  // with and the sizes the plot object asks for.
  plot->setMinimumSize(100, 80);
  dock->setWidget(plot);
  // Asked for again now that the dock holds the plot, whose minimum of 100 by 80 lies below this
  // size.
  dock->resize(320, 240);
  plot->SetPlotObject(object);
  // ShowPlotWindow and DeletePlotWindow find the dock through this link. Without it the first
  // would do nothing and the second would delete the plot but leave the dock.
  plot->SetDockWindow(dock);
  return plot;
}

void MqMainWindowUILink::ShowPlotWindow(MqPlotWindow* window)
{
  // A null window, a window without a plot and a plot without a dock all end in the return below.
  MqPlot* plot = window ? window->GetPlot() : nullptr;
  QDockWidget* dock = plot ? plot->GetDockWindow() : nullptr;
  if (!dock) return;
  // Hidden and shown again so that the dock lays the new plot out.
  plot->hide();
  dock->hide();
  plot->show();
  dock->show();
  // Without a main window the dock stays where the platform put it.
  if (QWidget* main = GetMainWidget()) {
    // Places the dock at the upper right, 3 pixels from the window's right edge and 50 below its
    // top. With a window 1200 wide and a dock of 320, x is 1200 - 320 - 3 = 877, which is then
    // converted to screen coordinates.
    const QPoint at(main->width() - dock->width() - 3, 50);
    dock->move(main->mapToGlobal(at));
  }
}

// Ends a plot made by CreatePlotWindow. The caller's pointer is invalid afterwards in either
// branch and must not be used again.
void MqMainWindowUILink::DeletePlotWindow(MqPlotWindow* window)
{
  MqPlot* plot = window ? window->GetPlot() : nullptr;
  QDockWidget* dock = plot ? plot->GetDockWindow() : nullptr;
  if (dock) {
    // The dock leaves the main window's layout before it is destroyed; without a main window this
    // step does nothing.
    RemovePlotDock(dock);
    delete dock;  // deletes the plot with it
  } else {
    // Reached when no dock is known, so the window has to be deleted directly. A null window also
    // comes here, and deleting null has no effect.
    delete window;
  }
}

void MqMainWindowUILink::SetImageExportFileName(const KxString& name)
{
  KxGImageExportDialog::SetLastFileName(name);
}

void MqMainWindowUILink::ShowPlotExportDialog(MqPlot* plot)
{
  // The plot is passed twice, as the object to export and as the dialog's parent. exec() returns
  // only when the dialog is closed, so the plot has to live until then.
  MqPlotExportDialog dialog(plot, plot, "plotexportdialog", true);
  dialog.exec();
}
