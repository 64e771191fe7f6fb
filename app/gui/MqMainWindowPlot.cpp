// The Plot menu: new history, cross, length, cut-plane-area and KxF plots, and the plots
// of the current scalar result at the items selected in the active view case. The menu is
// made anew every time it opens; the 3D view's context menu shows the same dynamic part.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqApplication.h"
#include "MqCMCurve.h"
#include "MqCMPlot.h"
#include "MqCMSelection.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqOCCurve.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqPropVal.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// What the dynamic entries depend on, taken once per filling.
struct PlotMenuState {
  // Null without an active case; the counts, the selection and the result name then keep their
  // defaults and no dynamic entry is made.
  MqViewCase* viewCase = nullptr;
  KxSelectionManager* selection = nullptr;
  int statesOfLoadCase = 0;  // states of the current load case
  int statesOfAll = 0;       // states of all load cases
  int items = 0;             // selected items
  // The selection type of the manager, compared with the KX_SELECT values; it stays 0 without a
  // selection manager.
  int itemKind = 0;
  QString resultName;  // the current scalar result; empty without one
  // Decides whether the "Active Plot" entries appear. It depends on the project, not on the view
  // case, and can be set when viewCase is null.
  MqPOPlot* activePlot = nullptr;
};

// Null without a project, so callers have to test it.
MqPlotManager* PlotMenuManager()
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

// The result points into the metadata of the case's database, so use it at once and do not keep
// it. Null means that there is no case, frame generator or metadata, that no fringe result is set,
// or that its ID is not among the scalars.
const KxDataResultInfo* PlotMenuCurrentScalar(const MqViewCase* viewCase)
{
  const KxFrameGenerator* frames = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // A negative first part of the ID stands for no result and must not reach the lookup.
  if (!frames || !meta || frames->GetFringeResultID().first < 0) return nullptr;
  return meta->m_apScalarInfo.GetByID(frames->GetFringeResultID().first);
}

// With three load cases of ten states each, the count is 10 for the current load case and 30 for
// all of them. A null case gives 0, so the refresh slots can pass the active case untested.
int PlotMenuStateCount(const MqViewCase* viewCase, bool currentLoadCase)
{
  if (!viewCase) return 0;
  KxIntArray ids;
  viewCase->GetStateIDs(&ids, currentLoadCase);
  return ids.GetCount();
}

PlotMenuState PlotMenuTakeState()
{
  PlotMenuState state;
  state.viewCase = MqGetActiveViewCase();
  // The active plot is read before the return below, because it does not need a view case.
  if (MqPlotManager* plots = PlotMenuManager()) state.activePlot = plots->GetActivePlotObject();
  if (!state.viewCase) return state;
  state.statesOfLoadCase = PlotMenuStateCount(state.viewCase, true);
  state.statesOfAll = PlotMenuStateCount(state.viewCase, false);
  state.selection = state.viewCase->GetSelectionManager();
  if (state.selection) {
    state.items = state.selection->GetNumItems();
    state.itemKind = state.selection->GetSelectionType();
  }
  if (const KxDataResultInfo* result = PlotMenuCurrentScalar(state.viewCase))
    state.resultName = KxQToQString(result->GetName());
  return state;
}

// One history curve ("history" or "historyall") of the current scalar result at the
// selected item, through the commands a user would type, so that a log holds them: a new
// plot unless one is the target, the curve, its item and its result.
bool PlotMenuAddHistoryCurve(MqViewCase* viewCase, int index, const KxString& kind, bool newPlot)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  MqPlotManager* plots = PlotMenuManager();
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  const KxSelectItem* item = selection ? selection->GetItem(index) : nullptr;
  const KxDataResultInfo* result = PlotMenuCurrentScalar(viewCase);
  // Everything the commands need is tested before the first of them runs, so a missing part leaves
  // no empty plot behind.
  if (!handler || !plots || !item || !result) return false;
  const int itemKind = selection->GetSelectionType();
  KxPartItem partItem;
  MqPropValItemSpec itemValue(350, nullptr, true);
  // The pick is turned into the value of property 350 while nothing has been created yet; an item
  // that cannot be expressed this way ends the call without a trace in the project.
  if (!item->GetPartItem(partItem, itemKind) ||
      !itemValue.SetFromPick(viewCase, itemKind, partItem))
    return false;
  // A plot is also made when the active one was asked for but there is none: with newPlot false
  // and an active ID of -1, New still runs. Results below 256 count as failure.
  if ((newPlot || plots->GetActivePlotID() < 0) &&
      handler->GetPlotModule().New(KxString(u"")) < 256)
    return false;
  // The curve has to come after the plot, and the two command lines below have to come after the
  // curve: they name no curve and rely on the one just made.
  if (handler->GetCurveModule().New(KxString(u""), kind) < 256) return false;
  MqPropValResultID resultValue(355, nullptr, false);
  // The frame generator needs no test here, since PlotMenuCurrentScalar gives a result only when
  // there is one. The database ID goes in as well, so that the value tells which database the
  // result belongs to.
  resultValue.SetResultID(viewCase->GetFrameGenerator()->GetFringeResultID(),
                          viewCase->GetDatabaseID());
  handler->ExecuteCommand(KxString(u"curve itemspec ") + itemValue.ToText());
  // The line's parameter loses one pair of enclosing quotes; the result's text is quoted
  // itself (name, then section), so it gets a pair of its own.
  handler->ExecuteCommand(KxString(u"curve yvalues \"") + resultValue.ToText() + u"\"");
  // True means that the curve was made and both lines were sent; their own results are not looked
  // at.
  return true;
}

}  // namespace

// Makes the six fixed actions once; they last as long as the window, while the menu around them
// stays empty until it is first opened.
void MqMainWindow::CreatePlotMenu()
{
  struct Entry {
    const char* text;
    const char* name;
    void (MqMainWindow::*slot)();
    void (MqMainWindow::*refresh)();
  };
  // The refresh slots and GetPlotAction address the actions by plain numbers from 0 to 5, so the
  // order of the rows must not change without them.
  const Entry entries[6] = {
      {QT_TR_NOOP("New History Plot..."), "m_pPlotNewHistoryAction",
       &MqMainWindow::slotPlotNewHistory, &MqMainWindow::slotPlotNewHistory_R},
      {QT_TR_NOOP("New History Plot (All Load Cases)..."), "m_pPlotNewHistoryAllAction",
       &MqMainWindow::slotPlotNewHistoryAllLoadCases,
       &MqMainWindow::slotPlotNewHistoryAllLoadCases_R},
      {QT_TR_NOOP("New Cross Plot..."), "m_pPlotNewCrossAction", &MqMainWindow::slotPlotNewCross,
       &MqMainWindow::slotPlotNewCross_R},
      {QT_TR_NOOP("New Length Plot..."), "m_pPlotNewLengthAction", &MqMainWindow::slotPlotNewLength,
       &MqMainWindow::slotPlotNewLength_R},
      {QT_TR_NOOP("New Plot from 2D Series in KxF file..."), "m_pPlotNewKxFAction",
       &MqMainWindow::slotPlotNewKxF, &MqMainWindow::slotPlotNewKxF_R},
      {QT_TR_NOOP("New Cutplane Area Plot..."), "m_pPlotNewCutplaneAreaAction",
       &MqMainWindow::slotPlotNewCutplaneArea, &MqMainWindow::slotPlotNewCutplaneArea_R},
  };
  for (int i = 0; i < 6; i++) {
    auto* action =
        new KxQAction(QString(), tr(entries[i].text), QKeySequence(), this, entries[i].name);
    connect(action, &QAction::triggered, this, entries[i].slot);
    connect(action, &KxQAction::signalRefreshState, this, entries[i].refresh);
    m_pPlotActions[i] = action;
  }
  m_pPlotMenu = new QMenu(tr("&Plot"), this);
  m_pPlotMenu->setObjectName(QStringLiteral("Plot"));
  // Filling on aboutToShow lets the entries follow the selection, the current result and the
  // active plot without any notification from those.
  connect(m_pPlotMenu, &QMenu::aboutToShow, this, &MqMainWindow::slotPlotMenu_R);
  menuBar()->addMenu(m_pPlotMenu);
}

// The index follows the rows of CreatePlotMenu: 0 is the history plot, 5 the cut-plane area plot.
// Anything outside 0 to 5 gives null.
KxQAction* MqMainWindow::GetPlotAction(int index) const
{
  return index >= 0 && index < 6 ? m_pPlotActions[index] : nullptr;
}

void MqMainWindow::slotPlotMenu_R()
{
  if (!m_pPlotMenu) return;
  // clear() deletes the actions that the menu itself owns, namely those made for the last filling.
  // The six fixed ones belong to the window and are only taken out.
  m_pPlotMenu->clear();
  FillPlotMenu(m_pPlotMenu, true);
  // The refresh runs after the filling and before the menu is seen, so the fixed entries show
  // their present enabled state.
  for (KxQAction* action : m_pPlotActions)
    if (action) action->RefreshState();
}

// Lists the selected items, each with its index in the selection as ID. Three items give the IDs
// 0, 1 and 2, then a separator and "All"; two items end in "Both", and a single one gets no
// closing entry. Null when nothing is selected.
QMenu* MqMainWindow::CreateItemSubmenu()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  const int count = selection ? selection->GetNumItems() : 0;
  if (count == 0) return nullptr;
  auto* submenu = new QMenu(this);
  KxQMenuItems items(submenu);
  for (int i = 0; i < count; i++) {
    const KxSelectItem* item = selection->GetItem(i);
    items.insertItem(
        item ? KxQToQString(item->GetItemText(selection->GetSelectionType())) : QString(), i);
  }
  if (count >= 2) {
    items.insertSeparator();
    // This entry is inserted without an index. PlotItemResult reads a negative ID as the whole
    // selection.
    items.insertItem(count == 2 ? tr("Both") : tr("All"));
  }
  // The submenu's parent is the window, so clearing the menu that shows it does not delete it. The
  // list lets the next filling do that.
  m_plotSubmenus.push_back(submenu);
  return submenu;
}

// Adds nothing and returns false when no item is selected. The slot receives the ID of the chosen
// entry, that is, the item's index in the selection.
bool MqMainWindow::AddItemSubmenu(QMenu* menu, const QString& title,
                                  void (MqMainWindow::*slot)(int))
{
  QMenu* submenu = CreateItemSubmenu();
  if (!submenu) return false;
  submenu->setTitle(title);
  KxQMenuItems::ConnectActivated(submenu, this, slot);
  menu->addMenu(submenu);
  return true;
}

// Serves the Plot menu with withActions true and can fill another menu with the dynamic entries
// alone. Only one filling is alive at a time, because each call discards the submenus of the one
// before, whichever menu they were in.
bool MqMainWindow::FillPlotMenu(QMenu* menu, bool withActions)
{
  if (!menu) return false;
  // The submenus of the last filling are no longer shown anywhere.
  for (const QPointer<QMenu>& old : m_plotSubmenus)
    if (old) old->deleteLater();
  // deleteLater() only schedules the deletion, so the list is emptied at once and from here on
  // holds the submenus of this filling alone.
  m_plotSubmenus.clear();
  // The menu may already hold entries of its caller, so the result compares counts: 4 before and 6
  // after gives true.
  const int before = menu->actions().size();
  if (withActions)
    for (KxQAction* action : m_pPlotActions)
      if (action) menu->addAction(action);
  const PlotMenuState state = PlotMenuTakeState();
  // The dynamic entries need a case, a selection and a scalar result together. Without them the
  // result can still be true through the fixed actions.
  if (!state.viewCase || state.items == 0 || state.resultName.isEmpty())
    return menu->actions().size() > before;

  const QString activeName =
      state.activePlot ? KxQToQString(state.activePlot->GetName()) : QString();
  // Polygons and free 3D coordinates get no history entries, but they still reach the length-plot
  // entries below.
  if (state.itemKind != KX_SELECT_POLYGON && state.itemKind != KX_SELECT_3D_COORDINATE) {
    // A history curve needs at least two states.
    if (state.statesOfLoadCase > 1) {
      if (withActions) menu->addSeparator();
      AddItemSubmenu(menu, tr("Plot \"%1\" In New Plot").arg(state.resultName),
                     &MqMainWindow::slotPlotResultInNew);
      // Both names go in through a single arg() call. With two chained calls, a result name that
      // contains "%2" would have the plot name put into it.
      if (state.activePlot)
        AddItemSubmenu(menu,
                       tr("Plot \"%1\" In Active Plot (%2)").arg(state.resultName, activeName),
                       &MqMainWindow::slotPlotResultInCurrent);
    }
    // Equal counts mean that the other load cases add no states, and the entries would repeat
    // those above. With 1 state in the current load case and 3 in all, only these entries appear;
    // with 10 and 10, only those above.
    if (state.statesOfAll != state.statesOfLoadCase) {
      AddItemSubmenu(menu, tr("Plot \"%1\" In New Plot (All Load Cases)").arg(state.resultName),
                     &MqMainWindow::slotPlotResultInNewAllLoadCases);
      if (state.activePlot)
        AddItemSubmenu(menu,
                       tr("Plot \"%1\" In Active Plot (%2) (All Load Cases)")
                           .arg(state.resultName, activeName),
                       &MqMainWindow::slotPlotResultInCurrentAllLoadCases);
    }
  }
  // A length curve runs over several items, so one is not enough; PlotSelectionLengthCurve tests
  // the same limit again.
  if (state.items > 1) {
    if (withActions && state.statesOfLoadCase <= 1) menu->addSeparator();
    QAction* inNew = menu->addAction(tr("Plot Selected Items in New Length Plot"));
    connect(inNew, &QAction::triggered, this, &MqMainWindow::slotPlotSelectedInNewLengthPlot);
    if (state.activePlot) {
      QAction* inActive =
          menu->addAction(tr("Plot Selected Items in Active Length Plot (%1)").arg(activeName));
      connect(inActive, &QAction::triggered, this,
              &MqMainWindow::slotPlotSelectedInCurrentLengthPlot);
    }
  }
  return menu->actions().size() > before;
}

// A negative ID plots every selected item, any other one the item at that index. False means only
// that there is no plot manager; true does not promise a curve.
bool MqMainWindow::PlotItemResult(int id, bool newPlot, bool allLoadCases)
{
  if (!PlotMenuManager()) return false;
  const KxString kind(allLoadCases ? u"historyall" : u"history");
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  const int count = selection ? selection->GetNumItems() : 0;
  // The selection is read anew here and may be shorter than when the submenu was made, so an index
  // past its end is ignored.
  if (count > 0 && id < count) {
    if (id < 0) {
      // Every further item goes to the plot the first one went to, which is then active.
      for (int i = 0; i < count; i++) PlotMenuAddHistoryCurve(viewCase, i, kind, i == 0 && newPlot);
    } else {
      PlotMenuAddHistoryCurve(viewCase, id, kind, newPlot);
    }
  }
  // The page is shown whether or not a curve was added.
  if (MqUILink* link = MqGetUILink()) link->ShowProjectWorkspacePage(2);
  return true;
}

// Makes one curve over the whole selection, unlike PlotItemResult with its curve for each item.
// False means that the plot manager or the command handler is missing; the other early ends return
// true.
bool MqMainWindow::PlotSelectionLengthCurve(bool newPlot)
{
  MqPlotManager* plots = PlotMenuManager();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!plots || !handler) return false;
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  if (!selection || selection->GetNumItems() < 2) return true;
  // The same rule as for history curves: a missing active plot is replaced by a new one, and
  // without a plot no curve is tried.
  if ((newPlot || plots->GetActivePlotID() < 0) &&
      handler->GetPlotModule().New(KxString(u"")) < 256)
    return true;
  // The command fills the curve just made, so it is sent only when that creation succeeded;
  // otherwise it could reach an earlier curve.
  if (handler->GetCurveModule().New(KxString(u""), KxString(u"length")) >= 256)
    handler->ExecuteCommand(KxString(u"curve getfromselection"));
  return true;
}

// Common end of the six fixed entries. The words for history, cross, length and cut-plane area
// make a plot with an empty curve and leave the items to the user; "kxf" asks for a file and
// builds the plot from it. Any other word does nothing.
void MqMainWindow::CreatePlot(const KxString& kind)
{
  MqApplication* application = MqGetApplication();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!MqGetProject() || !handler || !application) return;
  const QString word = KxQToQString(kind);
  const bool picksItem = word == QLatin1String("history") || word == QLatin1String("historyall") ||
                         word == QLatin1String("cross");
  if (picksItem || word == QLatin1String("length") || word == QLatin1String("cutplanearea")) {
    handler->GetPlotModule().New(KxString(u""));
    handler->GetCurveModule().New(KxString(u""), kind);
    MqUILink* link = MqGetUILink();
    if (link) link->ShowProjectWorkspacePage(2);
    MqViewManager* views = MqGetViewManager();
    MqPlotManager* plots = PlotMenuManager();
    // Read after the two New calls, so that the pick below is aimed at the curves of the plot just
    // made and not at those of the one active before.
    MqPOPlot* plot = plots ? plots->GetActivePlotObject() : nullptr;
    // Property 350 is the curve's item, the same one that PlotMenuAddHistoryCurve fills from the
    // selection.
    if (picksItem && views)
      views->StartPropertyPick(350, KxQToKxString(tr("Item")), KX_SELECT_NODE, 6,
                               plot ? plot->GetCurveClass() : nullptr);
    // A length curve takes its items from the selection and not from a single pick, so several
    // items have to be selectable at once.
    if (word == QLatin1String("length")) {
      if (views) views->SetObjectSelection(false);
      handler->GetSelectionModule().SetMultiSelect(1);
    }
    if (link) link->SetPropWidgetPickButton(350, true);
    return;
  }
  if (word != QLatin1String("kxf")) return;
  QString folder = application->GetLastOpenDir();
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  // The dialog starts beside the case's first database file, in its Results folder if there is
  // one. A database /data/run/a.db leads to /data/run/Results, or else to /data/run. The last used
  // folder serves only when no database file is known.
  if (database && database->GetFileNames().GetCount() > 0) {
    const QDir databaseFolder = QFileInfo(KxQToQString(database->GetFileNames()[0])).dir();
    folder = databaseFolder.exists(QStringLiteral("Results"))
                 ? databaseFolder.filePath(QStringLiteral("Results"))
                 : databaseFolder.path();
  }
  QFileDialog dialog(this, tr("Select KxF(x) file to create 2D plot from"), folder,
                     tr("KxF Files (*.kxf *.kxfx)"));
  dialog.setObjectName(QStringLiteral("KxFPlotFileDialog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // Stored only after a file was accepted, so cancelling leaves the remembered folder as it was.
  application->SetLastOpenDir(QFileInfo(path).absolutePath());
  handler->GetPlotModule().NewFromFile(KxQToKxString(path));
}

void MqMainWindow::slotPlotNewHistory()
{
  CreatePlot(KxString(u"history"));
}

void MqMainWindow::slotPlotNewHistory_R()
{
  // Index 0 is this action's row in CreatePlotMenu, which has to have filled the array before any
  // refresh. One state gives no curve over time, hence more than 1.
  m_pPlotActions[0]->setEnabled(PlotMenuStateCount(MqGetActiveViewCase(), true) > 1);
}

void MqMainWindow::slotPlotNewHistoryAllLoadCases()
{
  CreatePlot(KxString(u"historyall"));
}

void MqMainWindow::slotPlotNewHistoryAllLoadCases_R()
{
  // Counts the states of all load cases: with three load cases of one state each, this entry is
  // enabled while the plain history plot is not.
  m_pPlotActions[1]->setEnabled(PlotMenuStateCount(MqGetActiveViewCase(), false) > 1);
}

void MqMainWindow::slotPlotNewCross()
{
  CreatePlot(KxString(u"cross"));
}

void MqMainWindow::slotPlotNewCross_R()
{
  // The cross plot has the same condition as the history plot, at least two states in the current
  // load case.
  m_pPlotActions[2]->setEnabled(PlotMenuStateCount(MqGetActiveViewCase(), true) > 1);
}

void MqMainWindow::slotPlotNewLength()
{
  CreatePlot(KxString(u"length"));
}

void MqMainWindow::slotPlotNewLength_R()
{
  // A case is enough here; the number of states does not matter.
  m_pPlotActions[3]->setEnabled(MqGetActiveViewCase() != nullptr);
}

void MqMainWindow::slotPlotNewKxF()
{
  CreatePlot(KxString(u"kxf"));
}

void MqMainWindow::slotPlotNewKxF_R()
{
  // The data come from a file, so a project to hold the plot is enough and no view case is needed.
  m_pPlotActions[4]->setEnabled(MqGetProject() != nullptr);
}

void MqMainWindow::slotPlotNewCutplaneArea()
{
  CreatePlot(KxString(u"cutplanearea"));
}

void MqMainWindow::slotPlotNewCutplaneArea_R()
{
  m_pPlotActions[5]->setEnabled(MqGetActiveViewCase() != nullptr);
}

// The four submenu slots differ only in the two flags: the first asks for a new plot, the second
// for all load cases. They are separate because the submenu signal carries nothing but the item's
// ID.
void MqMainWindow::slotPlotResultInNew(int id)
{
  PlotItemResult(id, true, false);
}

void MqMainWindow::slotPlotResultInNewAllLoadCases(int id)
{
  PlotItemResult(id, true, true);
}

void MqMainWindow::slotPlotResultInCurrent(int id)
{
  PlotItemResult(id, false, false);
}

void MqMainWindow::slotPlotResultInCurrentAllLoadCases(int id)
{
  PlotItemResult(id, false, true);
}

void MqMainWindow::slotPlotSelectedInNewLengthPlot()
{
  PlotSelectionLengthCurve(true);
}

void MqMainWindow::slotPlotSelectedInCurrentLengthPlot()
{
  // False prefers the active plot; if it has gone since the menu was filled, a new one is made
  // instead.
  PlotSelectionLengthCurve(false);
}
