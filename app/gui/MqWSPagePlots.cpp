/*
 * Keeps two lists, the plots and the curves of the active plot, in step with the project's objects
 * and turns selections and menu choices into commands. The Update methods carry names, order and
 * selection from objects to rows with the list's signals blocked; the selection slots carry the
 * selection back. Rows hold the object's ID, and the object is looked up by it each time, so a row
 * may outlive its object. Menu choices come back as entry IDs, which the ActOn methods carry out
 * for the row.
 */
#include "MqWSPagePlots.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>

#include "KxArray.h"
#include "KxQString.h"
#include "MqCMCurve.h"
#include "MqCMPlot.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqDerivedCurveDialog.h"
#include "MqGlobals.h"
#include "MqListView.h"
#include "MqOCCurve.h"
#include "MqObjectClass.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqPlotExportDialog.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqPropertiesObject.h"

namespace {

void WSPlotsSetUpList(MqListView* list)
{
  list->setColumnCount(1);
  list->setHeaderLabels({QObject::tr("Name")});
  list->header()->hide();
  list->header()->setStretchLastSection(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setRootIsDecorated(false);
  // Qt emits customContextMenuRequested, which the constructor connects, only under this policy.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Rows follow the objects of the class in its display order: found by id (made when
// missing), given their place, and the rows of objects that are gone deleted.
void WSPlotsSyncList(MqListView* list, const MqObjectClass* objects)
{
  // Clearing or deleting rows can change the selection; with signals on, the selection slots would
  // write the half-updated rows back to the objects and could activate a plot.
  const QSignalBlocker quiet(list);
  if (!objects || objects->GetNumPropertiesObjects() == 0) {
    list->clear();
    return;
  }
  // Every row is marked first, the loop unmarks each row that still has an object, and the marked
  // rest is deleted. With rows 3, 5, 7 and objects 5, 7, 9, row 3 goes and row 9 is made.
  list->MarkItems(true, 0, 0);
  KxIntArray order;
  objects->GetDisplayOrder(&order);
  // order[k] is the object's index in the class, while k is its place in the display and becomes
  // the sort key.
  for (int k = 0; k < order.GetCount(); k++) {
    const MqPropertiesObject* object = objects->GetPropertiesObject(order[k]);
    if (!object) continue;
    const QString name = KxQToQString(object->GetName());
    QTreeWidgetItem* row = list->FindItem(object->GetID());
    if (!row) row = new MqListViewItem(object->GetID(), list, name, k);
    MqListViewItemBase* base = MqListView::ItemBase(row);
    if (row->text(0) != name) row->setText(0, name);
    base->SetSortKey(k);
    base->m_bMarked = 0;
  }
  list->DeleteMarkedItems();
}

void WSPlotsSyncSelection(MqListView* list, const MqObjectClass* objects)
{
  // Blocked so that selecting rows one by one does not send a partial selection back to the
  // objects being read.
  const QSignalBlocker quiet(list);
  if (!objects || objects->GetNumPropertiesObjects() == 0) {
    list->clearSelection();
    return;
  }
  for (int i = 0; i < list->topLevelItemCount(); i++) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const MqListViewItemBase* base = MqListView::ItemBase(row);
    const MqPropertiesObject* object =
        base ? objects->GetPropertiesObjectByID(base->m_iID) : nullptr;
    const bool selected = object && object->IsSelected();
    if (row->isSelected() != selected) row->setSelected(selected);
  }
}

// The ids of the selected rows become the class's selection.
void WSPlotsSelectObjects(MqListView* list, MqObjectClass* objects)
{
  if (!objects) return;
  KxIntArray ids;
  list->GetSelectedIDs(nullptr, &ids);
  objects->SetSelectedIDs(ids);
}

MqPlotManager* WSPlotsManager()
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

const char16_t* WSPlotsCurveKind(int id)
{
  // Null means that the entry has no curve kind, which ActOnPlotMenuItem uses to tell the curve
  // entries from the rest. Derived curves fall there too, since their dialog makes them.
  switch (id) {
    case MqWSPagePlots::kNewHistory:
      return u"history";
    case MqWSPagePlots::kNewHistoryAll:
      return u"historyall";
    case MqWSPagePlots::kNewCross:
      return u"cross";
    case MqWSPagePlots::kNewLength:
      return u"length";
    case MqWSPagePlots::kNewKxF:
      return u"kxf";
    case MqWSPagePlots::kNewCutplaneArea:
      return u"cutplanearea";
    default:
      return nullptr;
  }
}

// The entries that make a curve of each kind; those needing states or stored plot series
// only when an open database has them.
void WSPlotsAddCurveEntries(QMenu* menu, bool kxfWithX)
{
  const MqDataManager* data = MqGetDataManager();
  const bool states = data && data->HasMultiStateDatabase();
  const bool series = data && data->HasInterfacePlots();
  if (states) {
    MqListView::AddMenuItem(menu, QObject::tr("New History Curve"), MqWSPagePlots::kNewHistory);
    MqListView::AddMenuItem(menu, QObject::tr("New History Curve (All Load Cases)"),
                            MqWSPagePlots::kNewHistoryAll);
    MqListView::AddMenuItem(menu, QObject::tr("New Cross Plot Curve"), MqWSPagePlots::kNewCross);
  }
  MqListView::AddMenuItem(menu, QObject::tr("New Length Plot Curve"), MqWSPagePlots::kNewLength);
  // Both labels carry the same ID: the flag changes only the wording.
  if (series)
    MqListView::AddMenuItem(
        menu, kxfWithX ? QObject::tr("New KxF(x) Plot Curve") : QObject::tr("New KxF Plot Curve"),
        MqWSPagePlots::kNewKxF);
  MqListView::AddMenuItem(menu, QObject::tr("New Cutplane Area Curve"),
                          MqWSPagePlots::kNewCutplaneArea);
}

// Shows the menu, waits for the choice and deletes the menu. The ID is read first because the
// chosen action may go with the menu. The callers do nothing on a negative ID, which is also what
// a null menu gives.
int WSPlotsExecMenu(QMenu* menu, const QPoint& position)
{
  if (!menu) return -1;
  QAction* chosen = menu->exec(position);
  const int id = MqListView::ActionID(chosen);
  delete menu;
  return id;
}

}  // namespace

MqObjectClass* MqWSPlotClass()
{
  return MqGetGlobalObjectClass(1024);
}

// Looked up anew at each call, so the result follows the active plot; a pointer kept across an
// activation would still belong to the former plot.
MqObjectClass* MqWSActiveCurveClass()
{
  MqPlotManager* manager = WSPlotsManager();
  MqPOPlot* plot = manager ? manager->GetActivePlotObject() : nullptr;
  return plot ? plot->GetCurveClass() : nullptr;
}

MqWSPagePlots::MqWSPagePlots(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : MqWSPagePlots_base(parent, name, flags)
{
  WSPlotsSetUpList(m_pListViewPlots);
  WSPlotsSetUpList(m_pListViewCurves);
  connect(m_pListViewPlots, &QTreeWidget::itemSelectionChanged, this,
          &MqWSPagePlots::slotPlotSelectionChanged);
  connect(m_pListViewPlots, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* row) { slotPlotDoubleClicked(row); });
  // For a scroll area Qt gives this position in viewport coordinates, so itemAt takes it as it is
  // and the viewport maps it to the screen. Over empty space itemAt gives null, and the slot
  // offers the menu for no row.
  connect(m_pListViewPlots, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    slotPlotContextMenuRequested(m_pListViewPlots->itemAt(at),
                                 m_pListViewPlots->viewport()->mapToGlobal(at), 0);
  });
  connect(m_pListViewCurves, &QTreeWidget::itemSelectionChanged, this,
          &MqWSPagePlots::slotCurveSelectionChanged);
  connect(m_pListViewCurves, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    slotCurveContextMenuRequested(m_pListViewCurves->itemAt(at),
                                  m_pListViewCurves->viewport()->mapToGlobal(at), 0);
  });
}

MqWSPagePlots::~MqWSPagePlots() = default;

void MqWSPagePlots::UpdatePlotList()
{
  WSPlotsSyncList(m_pListViewPlots, MqWSPlotClass());
}

// Belongs after UpdatePlotList, since only rows already in the list are touched. The bold row is
// set apart from the selection: the active plot need not be a selected one.
void MqWSPagePlots::UpdatePlotSelection()
{
  WSPlotsSyncSelection(m_pListViewPlots, MqWSPlotClass());
  MqPlotManager* manager = WSPlotsManager();
  m_pListViewPlots->SetBoldItem(nullptr, manager ? manager->GetActivePlotID() : -1);
}

// Reads whichever plot is active now, so it has to run again after another plot becomes active.
void MqWSPagePlots::UpdateCurveList()
{
  WSPlotsSyncList(m_pListViewCurves, MqWSActiveCurveClass());
}

void MqWSPagePlots::UpdateCurveSelection()
{
  WSPlotsSyncSelection(m_pListViewCurves, MqWSActiveCurveClass());
}

// Goes by ID, so a row whose plot is gone yields null rather than a stale pointer.
MqPOPlot* MqWSPagePlots::PlotOfRow(QTreeWidgetItem* row) const
{
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  MqObjectClass* plots = MqWSPlotClass();
  if (!base || !plots) return nullptr;
  return dynamic_cast<MqPOPlot*>(plots->GetPropertiesObjectByID(base->m_iID));
}

void MqWSPagePlots::slotPlotSelectionChanged()
{
  WSPlotsSelectObjects(m_pListViewPlots, MqWSPlotClass());
  QTreeWidgetItem* current = m_pListViewPlots->currentItem();
  // The current row can be unselected, for instance after a Ctrl+click on a selected row; then no
  // plot is activated. Of several selected rows the current one is activated.
  MqPOPlot* plot = current && current->isSelected() ? PlotOfRow(current) : nullptr;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (plot && handler) handler->GetPlotModule().Activate(plot->GetName(), false);
}

void MqWSPagePlots::slotPlotDoubleClicked(QTreeWidgetItem* row)
{
  MqPOPlot* plot = PlotOfRow(row);
  MqCommandHandler* handler = MqGetCommandHandler();
  if (plot && handler) handler->GetPlotModule().Activate(plot->GetName(), false);
}

void MqWSPagePlots::slotCurveSelectionChanged()
{
  WSPlotsSelectObjects(m_pListViewCurves, MqWSActiveCurveClass());
}

QMenu* MqWSPagePlots::CreatePlotMenu(QTreeWidgetItem* row)
{
  auto* menu = new QMenu(this);
  // A row whose plot no longer exists is treated like empty space and offers only a new plot.
  if (!PlotOfRow(row)) {
    MqListView::AddMenuItem(menu, tr("New Plot"), kNewPlot);
    return menu;
  }
  WSPlotsAddCurveEntries(menu, true);
  MqListView::AddMenuItem(menu, tr("New Derived Curve"), kNewDerived);
  MqListView::AddMenuItem(menu, tr("Delete Plot"), kDeletePlot);
  MqListView::AddMenuItem(menu, tr("Export Plot Data"), kExportPlot);
  return menu;
}

QMenu* MqWSPagePlots::CreateCurveMenu(QTreeWidgetItem* row)
{
  MqPlotManager* manager = WSPlotsManager();
  // Without an active plot a new curve would have nowhere to go, so there is no menu. Testing
  // before the menu is made leaves nothing to free.
  if (!manager || !manager->GetActivePlotObject()) return nullptr;
  auto* menu = new QMenu(this);
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  MqObjectClass* curves = MqWSActiveCurveClass();
  if (base && curves && curves->GetPropertiesObjectByID(base->m_iID))
    MqListView::AddMenuItem(menu, tr("Delete Curve"), kDeleteCurve);
  else
    WSPlotsAddCurveEntries(menu, false);
  return menu;
}

void MqWSPagePlots::RunCurveCommand(MqPOPlot* plot, int id)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  MqPlotManager* manager = WSPlotsManager();
  const char16_t* kind = WSPlotsCurveKind(id);
  if (!handler || !manager || !plot || !kind) return;
  // The curve command is not told which plot to use, so the plot must be active first. With plot 3
  // active and the entry chosen for plot 5, plot 5 is activated and then gets the curve.
  if (manager->GetActivePlotID() != plot->GetID())
    handler->GetPlotModule().Activate(plot->GetName(), false);
  handler->GetCurveModule().New(KxString(u""), KxString(kind));
}

void MqWSPagePlots::ActOnPlotMenuItem(QTreeWidgetItem* row, int id)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return;
  // Handled before the row is looked up, because this entry is offered just where there is no
  // plot.
  if (id == kNewPlot) {
    handler->GetPlotModule().New(KxString(u""));
    return;
  }
  MqPOPlot* plot = PlotOfRow(row);
  if (!plot) return;
  if (WSPlotsCurveKind(id)) {
    RunCurveCommand(plot, id);
  } else if (id == kDeletePlot) {
    handler->GetPlotModule().Delete(plot->GetName(), false);
  } else if (id == kNewDerived) {
    // The dialog makes its curve in the active plot: the plot it was opened for.
    MqPlotManager* manager = WSPlotsManager();
    if (manager && manager->GetActivePlotID() != plot->GetID())
      handler->GetPlotModule().Activate(plot->GetName(), false);
    MqDerivedCurveDialog dialog(plot->GetPlotWindow(), this, "derivedcurvedialog", true);
    dialog.exec();
  } else if (id == kExportPlot) {
    // A plot can be without a window; the entry then does nothing.
    if (MqPlot* window = plot->GetPlotWindow()) window->ShowExportDialog();
  }
}

void MqWSPagePlots::ActOnCurveMenuItem(QTreeWidgetItem* row, int id)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  MqPlotManager* manager = WSPlotsManager();
  MqPOPlot* plot = manager ? manager->GetActivePlotObject() : nullptr;
  if (!handler || !plot) return;
  if (id == kDeleteCurve) {
    const MqListViewItemBase* base = MqListView::ItemBase(row);
    MqObjectClass* curves = plot->GetCurveClass();
    const MqPropertiesObject* curve =
        base && curves ? curves->GetPropertiesObjectByID(base->m_iID) : nullptr;
    if (curve) handler->GetCurveModule().Delete(curve->GetName());
    return;
  }
  // The remaining IDs land here, and RunCurveCommand ignores those without a curve kind. The plot
  // is the active one already, so no activation takes place.
  RunCurveCommand(plot, id);
}

// The menu runs an event loop in which the lists may be rebuilt: the row is found again by
// its object's id afterwards.
void MqWSPagePlots::slotPlotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition,
                                                 int)
{
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  // -1 marks a click on empty space, for which a null row is passed on after the menu closes.
  const int objectID = base ? base->m_iID : -1;
  const int id = WSPlotsExecMenu(CreatePlotMenu(row), globalPosition);
  if (id >= 0) ActOnPlotMenuItem(objectID < 0 ? nullptr : m_pListViewPlots->FindItem(objectID), id);
}

void MqWSPagePlots::slotCurveContextMenuRequested(QTreeWidgetItem* row,
                                                  const QPoint& globalPosition, int)
{
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  const int objectID = base ? base->m_iID : -1;
  const int id = WSPlotsExecMenu(CreateCurveMenu(row), globalPosition);
  // When no plot is active there is no menu, the ID comes back as -1 and nothing is run.
  if (id >= 0)
    ActOnCurveMenuItem(objectID < 0 ? nullptr : m_pListViewCurves->FindItem(objectID), id);
}
