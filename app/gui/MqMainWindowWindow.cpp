// The Window menu: the dock windows, the toolbars and the status bar shown or hidden, and
// one entry per open plot window.
#include <QDockWidget>
#include <QKeySequence>
#include <QLatin1String>
#include <QStatusBar>
#include <QToolBar>

#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqMainWindowViewState.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqSelectionPane.h"

namespace {

// The toolbars of the "Toolbars" submenu, by their titles. Each menu builds its own
// toolbar; the submenu finds them when asked.
const char* const kMqWindowToolbarTitles[8] = {
    "File Toolbar", "View Toolbar",   "Viewport Toolbar", "Case Toolbar",
    "Set Toolbar",  "Result Toolbar", "Objects Toolbar",  "Animation Toolbar"};

// Null without a project, so both the menu rebuild and the click handler can run with no project
// open.
MqPlotManager* MqWindowPlotManager()
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

}  // namespace

// Makes the actions first, then adds them to the popup in display order. The indexes of
// m_pWindowDockActions fix the order of the dock entries and are repeated in the refresh slots.
// Plot entries are not made here; they are appended each time the menu opens.
void MqMainWindow::CreateWindowMenu()
{
  const auto toggle = [this](const char* text, const char* name, void (MqMainWindow::*slot)(bool),
                             void (MqMainWindow::*refresh)()) {
    return MqMakeWindowToggle(this, QString(), nullptr, tr(text), QKeySequence(), name, slot,
                              refresh);
  };
  m_pWindowDockActions[0] = toggle("Project Workspace", "m_pWindowProjectWorkspaceAction",
                                   &MqMainWindow::slotWindowProjectWorkspace,
                                   &MqMainWindow::slotWindowProjectWorkspace_R);
  m_pWindowDockActions[1] = toggle("Object Properties", "m_pWindowObjectPropertiesAction",
                                   &MqMainWindow::slotWindowObjectProperties,
                                   &MqMainWindow::slotWindowObjectProperties_R);
  m_pWindowDockActions[2] =
      toggle("Commands", "m_pWindowCommandWindowAction", &MqMainWindow::slotWindowCommandWindow,
             &MqMainWindow::slotWindowCommandWindow_R);
  m_pWindowDockActions[3] =
      toggle("Selection Pane", "m_pWindowSelectionPaneAction",
             &MqMainWindow::slotWindowSelectionPane, &MqMainWindow::slotWindowSelectionPane_R);
  // A plain command with no check state, hence triggered instead of toggled and no refresh slot.
  m_pWindowShowAllToolbarsAction = new KxQAction(QString(), tr("Show All Toolbars"), QKeySequence(),
                                                 this, "m_pWindowShowAllToolbarsAction");
  connect(m_pWindowShowAllToolbarsAction, &QAction::triggered, this,
          &MqMainWindow::slotWindowShowAllToolbars);
  m_pWindowStatusbarAction =
      toggle("Statusbar", "m_pWindowStatusbarAction", &MqMainWindow::slotWindowStatusbar,
             &MqMainWindow::slotWindowStatusbar_R);

  m_pWindowToolbarsActGrp = new KxQActionGroup(this, "m_pWindowToolbarsActGrp", false);
  // The order must match kMqWindowToolbarTitles, since entry i takes its text from the table and
  // its slot from here. For i = 3 the text is "Case Toolbar" and the slot is
  // slotWindowToolbarDisplay, which passes 3 to ShowToolBar.
  void (MqMainWindow::*const handlers[8])(bool) = {
      &MqMainWindow::slotWindowToolbarFile,     &MqMainWindow::slotWindowToolbarView,
      &MqMainWindow::slotWindowToolbarViewport, &MqMainWindow::slotWindowToolbarDisplay,
      &MqMainWindow::slotWindowToolbarSet,      &MqMainWindow::slotWindowToolbarResult,
      &MqMainWindow::slotWindowToolbarObjects,  &MqMainWindow::slotWindowToolbarAnim};
  for (int i = 0; i < 8; i++) {
    // The actions belong to the group, not to the window. The name is built per index, such as
    // m_pWindowToolbar3, in a temporary that lasts only until the constructor call ends.
    auto* action = new KxQAction(
        QString(), tr(kMqWindowToolbarTitles[i]), QKeySequence(), m_pWindowToolbarsActGrp,
        QStringLiteral("m_pWindowToolbar%1").arg(i).toLatin1().constData(), true);
    connect(action, &QAction::toggled, this, handlers[i]);
    m_pWindowToolbarActions[i] = action;
  }
  // One refresh connection on the group covers all eight toolbar actions, so they have no refresh
  // slots of their own.
  connect(m_pWindowToolbarsActGrp, &KxQActionGroup::signalRefreshState, this,
          &MqMainWindow::slotWindowToolbarsActGrp_R);

  auto* popup = new KxQPopupMenu(this, "Window");
  popup->setTitle(tr("&Window"));
  for (KxQAction* action : m_pWindowDockActions) action->addTo(popup);
  popup->addSeparator();
  auto* toolbars = new KxQPopupMenu(popup, "m_pWindowToolbarsMenu");
  toolbars->setTitle(tr("Toolbars"));
  m_pWindowToolbarsActGrp->addTo(toolbars);
  popup->addMenu(toolbars);
  m_pWindowToolbarsMenu = toolbars;
  m_pWindowShowAllToolbarsAction->addTo(popup);
  m_pWindowStatusbarAction->addTo(popup);
  // The plot entries are rebuilt just before the menu appears, so titles and check marks are
  // current at each opening.
  connect(popup, &QMenu::aboutToShow, this, &MqMainWindow::slotRefreshWindowMenu);
  // The slot looks the id up among the stored plot entries and ignores one it does not find.
  connect(popup, &KxQPopupMenu::activated, this, &MqMainWindow::slotPlotWindowActivated);
  // slotRefreshWindowMenu casts this member back to KxQPopupMenu without a check, so nothing but
  // such a popup may be stored in it.
  m_pWindowMenu = popup;
}

// ---- docks and status bar. A widget counts as shown when it would be visible with the
// window: a dock closed by its own button is hidden.

namespace {
// A null widget is accepted, which covers a toolbar that FindToolBar could not find.
void MqWindowShow(QWidget* widget, bool on)
{
  if (widget) widget->setVisible(on);
}

// The action stays enabled even without a widget; it is then just unchecked. Testing against the
// window keeps the check marks right while the window itself is hidden, when isVisible would be
// false for all its children.
void MqWindowRefresh(KxQAction* action, QWidget* widget, QWidget* window)
{
  MqSetActionState(action, true, widget && widget->isVisibleTo(window));
}
}  // namespace

void MqMainWindow::slotWindowProjectWorkspace(bool on)
{
  MqWindowShow(m_pDockWorkspace, on);
}
void MqMainWindow::slotWindowProjectWorkspace_R()
{
  MqWindowRefresh(m_pWindowDockActions[0], m_pDockWorkspace, this);
}
void MqMainWindow::slotWindowObjectProperties(bool on)
{
  MqWindowShow(m_pDockProperties, on);
}
void MqMainWindow::slotWindowObjectProperties_R()
{
  MqWindowRefresh(m_pWindowDockActions[1], m_pDockProperties, this);
}
void MqMainWindow::slotWindowCommandWindow(bool on)
{
  MqWindowShow(m_pDockCommandWindow, on);
}
void MqMainWindow::slotWindowCommandWindow_R()
{
  MqWindowRefresh(m_pWindowDockActions[2], m_pDockCommandWindow, this);
}
void MqMainWindow::slotWindowSelectionPane(bool on)
{
  MqWindowShow(m_pSelectionPane, on);
}
void MqMainWindow::slotWindowSelectionPane_R()
{
  MqWindowRefresh(m_pWindowDockActions[3], m_pSelectionPane, this);
}
// QMainWindow::statusBar() creates a status bar if there is none, so the widget is not null here
// or in the refresh slot.
void MqMainWindow::slotWindowStatusbar(bool on)
{
  MqWindowShow(statusBar(), on);
}
void MqMainWindow::slotWindowStatusbar_R()
{
  MqWindowRefresh(m_pWindowStatusbarAction, statusBar(), this);
}

// Leaves the check marks of the toolbar entries alone; the group's refresh reads them from the
// toolbars.
void MqMainWindow::slotWindowShowAllToolbars()
{
  ShowAllToolBars(true);
}

// ---- toolbars

QToolBar* MqMainWindow::FindToolBar(const char* title) const
{
  // A toolbar matches by translated title, untranslated title or object name, so it is found
  // whether or not its title went through tr.
  const QString translated = tr(title);
  const QLatin1String plain(title);
  // The search covers nested children too, and the first match wins, so two toolbars sharing a
  // title would leave the second out of reach of its entry.
  for (QToolBar* bar : findChildren<QToolBar*>())
    if (bar->windowTitle() == translated || bar->windowTitle() == plain ||
        bar->objectName() == plain)
      return bar;
  return nullptr;
}

// The index is a position in kMqWindowToolbarTitles, from 0 to 7. Any other value is ignored, as
// is a toolbar that does not exist at the moment.
void MqMainWindow::ShowToolBar(int index, bool on)
{
  if (index < 0 || index >= 8) return;
  MqWindowShow(FindToolBar(kMqWindowToolbarTitles[index]), on);
}

// The number in each of these eight slots is the title's position in the table, so reordering the
// table means changing the slots and the handler list as well.
void MqMainWindow::slotWindowToolbarFile(bool on)
{
  ShowToolBar(0, on);
}
void MqMainWindow::slotWindowToolbarView(bool on)
{
  ShowToolBar(1, on);
}
void MqMainWindow::slotWindowToolbarViewport(bool on)
{
  ShowToolBar(2, on);
}
void MqMainWindow::slotWindowToolbarDisplay(bool on)
{
  ShowToolBar(3, on);
}
void MqMainWindow::slotWindowToolbarSet(bool on)
{
  ShowToolBar(4, on);
}
void MqMainWindow::slotWindowToolbarResult(bool on)
{
  ShowToolBar(5, on);
}
void MqMainWindow::slotWindowToolbarObjects(bool on)
{
  ShowToolBar(6, on);
}
void MqMainWindow::slotWindowToolbarAnim(bool on)
{
  ShowToolBar(7, on);
}

// Looks each toolbar up by title again instead of keeping pointers, so one that was rebuilt or is
// absent is handled on the next refresh.
void MqMainWindow::slotWindowToolbarsActGrp_R()
{
  for (int i = 0; i < 8; i++)
    MqWindowRefresh(m_pWindowToolbarActions[i], FindToolBar(kMqWindowToolbarTitles[i]), this);
}

// ---- plot windows

void MqMainWindow::slotRefreshWindowMenu()
{
  auto* popup = static_cast<KxQPopupMenu*>(m_pWindowMenu);
  if (!popup) return;
  // The entries of the last opening go even without a project: their plots went with it.
  for (int id : m_plotMenuIDs) popup->removeItem(id);
  // The two lists run in parallel: position n holds a menu id in one and the matching plot id in
  // the other. They must be cleared and extended together.
  m_plotMenuIDs.clear();
  m_plotIDs.clear();
  MqPlotManager* plots = MqWindowPlotManager();
  if (!plots || plots->GetNumPlots() == 0) return;
  // The separator's id is stored as well, so that the next opening removes it with the entries.
  // Its partner -1 marks it as no plot.
  m_plotMenuIDs.push_back(popup->insertSeparator());
  m_plotIDs.push_back(-1);
  // With two plots whose ids are 7 and 9, m_plotIDs ends as -1, 7, 9, and m_plotMenuIDs holds the
  // separator's id followed by those of the two entries.
  for (int i = 0; i < plots->GetNumPlots(); i++) {
    MqPlot* plot = plots->GetPlotAt(i);
    // A null plot is skipped before either list grows, which keeps the positions aligned.
    if (!plot) continue;
    const int id = popup->insertItem(KxQToQString(plot->GetTitle()));
    QDockWidget* dock = plot->GetDockWindow();
    if (QAction* item = popup->findItem(id)) {
      item->setCheckable(true);
      item->setChecked(dock && dock->isVisible());
    }
    m_plotMenuIDs.push_back(id);
    // The plot's id is kept rather than its pointer, so a plot deleted after the menu was filled
    // is looked up again instead of being reached through a stale pointer.
    m_plotIDs.push_back(plot->GetID());
  }
}

// Finds the position of the menu id, takes the plot id at the same position and flips that plot's
// dock between shown and hidden.
void MqMainWindow::slotPlotWindowActivated(int id)
{
  size_t at = 0;
  while (at < m_plotMenuIDs.size() && m_plotMenuIDs[at] != id) at++;
  // The size test must come first, because it guards the index into m_plotIDs. A negative plot id
  // is the separator.
  if (at == m_plotMenuIDs.size() || m_plotIDs[at] < 0) return;
  MqPlotManager* plots = MqWindowPlotManager();
  MqPlot* plot = plots ? plots->GetPlotByID(m_plotIDs[at]) : nullptr;
  QDockWidget* dock = plot ? plot->GetDockWindow() : nullptr;
  if (!dock) return;
  // Works from the dock's real visibility, not from the entry's check mark, which is set afresh at
  // the next opening.
  dock->setVisible(!dock->isVisible());
}
