/*
 * Shows the project's views, cases and plots as rows below one row per class, and turns double
 * clicks, drops and menu choices on them into commands. The class of a row is the id of its
 * top-level ancestor, and the row's own id finds the object in its manager, so no row holds an
 * object pointer. Most commands take names and work on the current selection or active object,
 * which is why selecting or activating comes before assigning. CreateContextMenu and ActOnMenuItem
 * form a pair: the first encodes list indices into entry ids, the second decodes them.
 */
#include "MqListViewGlobalObjects.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>

#include <memory>

#include "KxArray.h"
#include "KxDatabase.h"
#include "KxQString.h"
#include "MqCMPlot.h"
#include "MqCMView.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqDragObjects.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPlot.h"
#include "MqPlotExportDialog.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqPropertiesObject.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {

// These values serve both as class types for MqGetGlobalObjectClass and as the ids of the
// top-level rows, so a row's class can be compared with them directly.
const int kMqViewClass = 256;
const int kMqCaseClass = 512;
const int kMqPlotClass = 1024;
// Commands report their own failures; below this code a command did not succeed.
const int kMqDone = 256;

QString mqlvgo_Tr(const char* text)
{
  return QCoreApplication::translate("MqListViewGlobalObjects", text);
}

// GetTopLevelItem returns null for a row that is top level itself, so such a row is used as it is.
// The result is -1 when the row carries no row data.
int mqlvgo_ClassOfRow(QTreeWidgetItem* row)
{
  QTreeWidgetItem* top = row && row->parent() ? MqListView::GetTopLevelItem(row) : row;
  const MqListViewItemBase* base = MqListView::ItemBase(top);
  return base ? base->m_iID : -1;
}

int mqlvgo_RowID(QTreeWidgetItem* row)
{
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  return base ? base->m_iID : -1;
}

MqView* mqlvgo_View(int id)
{
  MqViewManager* views = MqGetViewManager();
  return views ? views->GetViewByID(id) : nullptr;
}

MqViewCase* mqlvgo_Case(int id)
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  return cases ? cases->GetCaseByID(id) : nullptr;
}

MqObjectClass* mqlvgo_Class(int type)
{
  return MqGetGlobalObjectClass(type);
}

// The object alone becomes the selection of its class, through the logged command.
int mqlvgo_SelectAlone(int classType, int id)
{
  MqObjectClass* objectClass = mqlvgo_Class(classType);
  // The 17 for a missing class lies below kMqDone, so callers comparing with kMqDone treat it like
  // a failed command and skip the steps that rely on the selection.
  return objectClass ? objectClass->SelectCommand(id, false) : 17;
}

bool mqlvgo_IsCurrentView(const MqView* view)
{
  MqViewManager* views = MqGetViewManager();
  return views && views->GetActiveView() == view;
}

}  // namespace

MqListViewGlobalObjects::MqListViewGlobalObjects(QWidget* parent, const char* name)
    : MqListViewObjectsBase(parent, name)
{
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // Drops land on an existing row and never between rows, so an insertion mark would mislead.
  setDropIndicatorShown(false);
  connect(this, &QTreeWidget::itemDoubleClicked, this, &MqListViewGlobalObjects::slotDoubleClicked);
}

MqListViewGlobalObjects::~MqListViewGlobalObjects() = default;

void MqListViewGlobalObjects::Rebuild()
{
  MqProject* project = MqGetProject();
  // Fetched again on each rebuild, and before the base class rebuilds, so that the rows are not
  // built from the manager of a project that has been replaced. Without a project it is null.
  m_pOCManager = project ? project->GetGlobalOCManager() : nullptr;
  MqListViewObjectsBase::Rebuild();
}

// Must agree with DragOf, which creates drag data for these two classes and returns null for
// plots.
bool MqListViewGlobalObjects::IsDragClass(int classType) const
{
  return classType == kMqViewClass || classType == kMqCaseClass;
}

// Replaces the row texts of views and cases by the display name and the title. These can differ
// from GetName, so code that issues a command for a view or case must take the name from the
// object and not from the row. Plot rows are left as they are, and a row whose object is not found
// keeps its text.
void MqListViewGlobalObjects::UpdateClassItem(MqObjectClass* objectClass, QTreeWidgetItem* classRow)
{
  if (!objectClass || !classRow) return;
  const int type = objectClass->GetClassTypeID();
  if (type != kMqViewClass && type != kMqCaseClass) return;
  for (int k = 0; k < classRow->childCount(); k++) {
    QTreeWidgetItem* row = classRow->child(k);
    const int id = mqlvgo_RowID(row);
    QString label;
    if (type == kMqViewClass) {
      const MqView* view = mqlvgo_View(id);
      if (!view) continue;
      label = KxQToQString(view->GetDisplayName(false));
    } else {
      const MqViewCase* viewCase = mqlvgo_Case(id);
      if (!viewCase) continue;
      label = KxQToQString(viewCase->GetTitle());
    }
    // Setting a text makes the widget announce a changed item and repaint it, so equal labels are
    // left alone.
    if (row->text(0) != label) row->setText(0, label);
  }
}

void MqListViewGlobalObjects::SyncSelection()
{
  // The base class synchronises the selection first; the bold rows set below are a separate sign
  // that marks the active view, case and plot, whatever is selected.
  MqListViewObjectsBase::SyncSelection();
  const auto classRow = [this](int type) -> QTreeWidgetItem* {
    for (int i = 0; i < topLevelItemCount(); i++)
      if (mqlvgo_RowID(topLevelItem(i)) == type) return topLevelItem(i);
    return nullptr;
  };
  const MqView* view = MqGetActiveView();
  const MqViewCase* viewCase = MqGetActiveViewCase();
  MqProject* project = MqGetProject();
  const MqPlotManager* plots = project ? project->GetPlotManager() : nullptr;
  // Without an active object the id is -1, which matches no object row, so the bold style is taken
  // off all rows of the class. The same goes for cases and plots below.
  if (QTreeWidgetItem* row = classRow(kMqViewClass)) SetBoldItem(row, view ? view->GetID() : -1);
  if (QTreeWidgetItem* row = classRow(kMqCaseClass))
    SetBoldItem(row, viewCase ? viewCase->GetID() : -1);
  if (QTreeWidgetItem* row = classRow(kMqPlotClass))
    SetBoldItem(row, plots ? plots->GetActivePlotID() : -1);
}

// Activates the object behind the row. A row that yields no object does nothing. For a plot the
// workspace also switches to page 2, as it does for the menu's activate entry.
void MqListViewGlobalObjects::slotDoubleClicked(QTreeWidgetItem* row)
{
  int type = 0;
  const MqPropertiesObject* object = GetPropertiesObject(row, &type);
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!object || !handler) return;
  const KxString name = object->GetName();
  if (type == kMqViewClass) {
    handler->GetViewModule().Activate(name, false);
  } else if (type == kMqCaseClass) {
    handler->GetViewcaseModule().Activate(name, false);
  } else if (type == kMqPlotClass) {
    handler->GetPlotModule().Activate(name, false);
    if (MqUILink* link = MqGetUILink()) link->ShowProjectWorkspacePage(2);
  }
}

void MqListViewGlobalObjects::slotReturnPressed(QTreeWidgetItem* row)
{
  slotDoubleClicked(row);
}

// ---- drags and drops

QMimeData* MqListViewGlobalObjects::DragOf(QTreeWidgetItem* row) const
{
  // Class rows stand for no object and cannot be dragged.
  if (!row || !row->parent()) return nullptr;
  const int type = mqlvgo_ClassOfRow(row);
  MqObjectClass* objectClass = GetObjectClassOfRow(row);
  const MqPropertiesObject* object =
      objectClass ? objectClass->GetPropertiesObjectByID(mqlvgo_RowID(row)) : nullptr;
  if (!object) return nullptr;
  auto* self = const_cast<MqListViewGlobalObjects*>(this);
  MqDragObject* drag = nullptr;
  if (type == kMqViewClass)
    drag = new MqDragView(self, "pDragView");
  else if (type == kMqCaseClass)
    drag = new MqDragCase(self, "pDragCase");
  // Id and name are filled in through the common base class, so a receiver can decode either kind
  // in the same way. For a plot no drag object was made and null is returned.
  if (drag) drag->SetData(object->GetID(), object->GetName());
  return drag;
}

QMimeData* MqListViewGlobalObjects::dragObject()
{
  return DragOf(currentItem());
}

// A drag started by the widget takes the first of the given rows, while dragObject takes the
// current one.
QMimeData* MqListViewGlobalObjects::mimeData(const QList<QTreeWidgetItem*> items) const
{
  return DragOf(items.isEmpty() ? nullptr : items.first());
}

QStringList MqListViewGlobalObjects::mimeTypes() const
{
  // The database format is listed although DragOf never produces it: such drags come from
  // elsewhere and are accepted here.
  return {QString::fromLatin1(MqDragView::kFormat), QString::fromLatin1(MqDragCase::kFormat),
          QString::fromLatin1(MqDragDatabase::kFormat)};
}

QTreeWidgetItem* MqListViewGlobalObjects::GetDropTarget(const QDropEvent& event,
                                                        int* classType) const
{
  // Another client can offer the same formats: only drags begun in this program count.
  if (!MqDragObject::IsFromThisProgram(event)) return nullptr;
  QTreeWidgetItem* row = itemAt(event.pos());
  // A target must be exactly one level below a class row; class rows and deeper rows take nothing.
  if (!row || !row->parent() || row->parent()->parent()) return nullptr;
  const int type = mqlvgo_ClassOfRow(row);
  const QMimeData* data = event.mimeData();
  const bool database = MqDragDatabase::CanDecode(data);
  // A view row takes a database or a case, a case row just a database. A dragged view finds no
  // target at all, even though dragEnterEvent lets it in.
  const bool takes = (type == kMqViewClass && (database || MqDragCase::CanDecode(data))) ||
                     (type == kMqCaseClass && database);
  if (!takes) return nullptr;
  if (classType) *classType = type;
  return row;
}

void MqListViewGlobalObjects::dragEnterEvent(QDragEnterEvent* event)
{
  const QMimeData* data = event->mimeData();
  // Entering is judged by format alone, because an ignored enter event would keep Qt from sending
  // the move events. Whether the row under the cursor takes the drag is decided in dragMoveEvent.
  if (MqDragObject::IsFromThisProgram(*event) &&
      (MqDragDatabase::CanDecode(data) || MqDragCase::CanDecode(data) ||
       MqDragView::CanDecode(data)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void MqListViewGlobalObjects::dragMoveEvent(QDragMoveEvent* event)
{
  if (GetDropTarget(*event, nullptr))
    event->acceptProposedAction();
  else
    event->ignore();
}

// The base class is not called, so the widget does not insert or move rows by itself; a drop only
// issues commands. The target is worked out again here, since the row under the cursor decides
// what the drop means.
void MqListViewGlobalObjects::dropEvent(QDropEvent* event)
{
  int type = 0;
  QTreeWidgetItem* row = GetDropTarget(*event, &type);
  MqCommandHandler* handler = MqGetCommandHandler();
  MqObjectClass* objectClass = row ? GetObjectClassOfRow(row) : nullptr;
  const MqPropertiesObject* target =
      objectClass ? objectClass->GetPropertiesObjectByID(mqlvgo_RowID(row)) : nullptr;
  if (!target || !handler) {
    event->ignore();
    return;
  }
  // Taken before any command runs, so that the later steps need not go back to the target object
  // for it.
  const KxString targetName = target->GetName();
  const QMimeData* data = event->mimeData();
  int id = -1;
  KxString name;
  MqCMView& views = handler->GetViewModule();
  MqCMViewcase& cases = handler->GetViewcaseModule();
  if (MqDragDatabase::Decode(data, &id, &name)) {
    if (type == kMqCaseClass) {
      // SetDatabase below works on the selected cases. If selecting the target failed, going on
      // would change whichever cases were selected before.
      if (mqlvgo_SelectAlone(kMqCaseClass, target->GetID()) >= kMqDone) {
        MqViewManager* viewManager = MqGetViewManager();
        const MqView* active = MqGetActiveView();
        const MqViewCase* viewCase = mqlvgo_Case(target->GetID());
        KxIntArray showing;
        // The case is activated only when the active view does not show it but some other view
        // does. If no view shows it, activation is skipped and the database is still assigned to
        // the selected case.
        if (viewManager && viewCase && !(active && active->GetViewCaseID() == viewCase->GetID()) &&
            viewManager->GetViewsShowingCase(viewCase->GetID(), false, &showing) &&
            showing.GetCount() > 0)
          cases.Activate(targetName, false);
        cases.SetDatabase(name, false, false);
      }
    } else {
      const MqView* view = mqlvgo_View(target->GetID());
      const bool current = mqlvgo_IsCurrentView(view);
      // For a view, the database goes to the case of that view: the view becomes active, its
      // active case is selected, then the database is set. Each step needs the one before it, so a
      // failure stops the chain. A view that is already current is not activated again.
      if ((current || views.Activate(targetName, false) >= kMqDone) &&
          cases.ActiveSelect() >= kMqDone)
        cases.SetDatabase(name, false, false);
    }
    // The drop counts as taken even if a command failed, because it was meant for this row and
    // commands report their own failures.
    event->acceptProposedAction();
    return;
  }
  if (type == kMqViewClass && MqDragCase::Decode(data, &id, &name)) {
    // AssignCase works on the selected views, so the target view must be the sole selection before
    // the case is assigned.
    if (mqlvgo_SelectAlone(kMqViewClass, target->GetID()) >= kMqDone) {
      const MqView* view = mqlvgo_View(target->GetID());
      if (!mqlvgo_IsCurrentView(view)) views.Activate(targetName, false);
      views.AssignCase(name, false, false);
    }
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

// ---- menus

QMenu* MqListViewGlobalObjects::CreateContextMenu(QTreeWidgetItem* row)
{
  // Empty space and rows below the object level have no menu, and callers must expect null.
  if (!row || (row->parent() && row->parent()->parent())) return nullptr;
  const int type = mqlvgo_ClassOfRow(row);
  const bool classRow = !row->parent();
  const int id = mqlvgo_RowID(row);
  // The smart pointer frees the menu on the early null returns; release() hands it to the caller
  // on the others.
  auto menu = std::make_unique<QMenu>(this);
  MqViewManager* viewManager = MqGetViewManager();
  MqViewCaseManager* caseManager = MqGetFrameSetManager();
  const int numViews = viewManager ? viewManager->GetNumViews() : 0;
  const int numCases = caseManager ? caseManager->GetNumFrameSets() : 0;
  if (type == kMqViewClass) {
    if (classRow) {
      AddMenuItem(menu.get(), mqlvgo_Tr("&New View"), kNew);
      return menu.release();
    }
    MqView* view = mqlvgo_View(id);
    if (!view) return nullptr;
    AddMenuItem(menu.get(),
                view->IsWidgetVisible() ? mqlvgo_Tr("&Activate View")
                                        : mqlvgo_Tr("Show And &Activate View"),
                kActivate);
    menu->addSeparator();
    QMenu* assign = menu->addMenu(mqlvgo_Tr("Assign &Case"));
    QMenu* superimpose = menu->addMenu(mqlvgo_Tr("Additional Cases To &Superimpose"));
    assign->setEnabled(numCases > 0);
    superimpose->setEnabled(numCases > 0);
    for (int i = 0; i < numCases; i++) {
      const MqViewCase* viewCase = caseManager->GetCaseAt(i);
      if (!viewCase) continue;
      // The id holds the index in the case manager, so the case with index 3 gets kIndexedBase +
      // 3. Null cases are skipped without renumbering the rest.
      QAction* entry = AddMenuItem(assign, KxQToQString(viewCase->GetTitle()), kIndexedBase + i);
      entry->setCheckable(true);
      entry->setChecked(view->GetViewCaseID() == viewCase->GetID());
      // The case assigned to the view is not offered for superimposing on itself.
      if (view->GetViewCaseID() == viewCase->GetID()) continue;
      QAction* extra =
          AddMenuItem(superimpose, KxQToQString(viewCase->GetTitle()), kSuperimposeBase + i);
      extra->setCheckable(true);
      extra->setChecked(view->GetSuperimposedFrameSetIndex(viewCase->GetID()) >= 0);
    }
    menu->addSeparator();
    AddMenuItem(menu.get(), mqlvgo_Tr("&Delete View"), kDeleteView);
    return menu.release();
  }
  if (type == kMqCaseClass) {
    if (classRow) {
      AddMenuItem(menu.get(), mqlvgo_Tr("&New Case"), kNew);
      return menu.release();
    }
    const MqViewCase* viewCase = mqlvgo_Case(id);
    if (!viewCase) return nullptr;
    KxIntArray showing, shown;
    if (viewManager) {
      // The two calls differ in their flag and serve different ends: `shown` chooses the wording
      // of the activate entry, `showing` decides whether it is enabled. Without a view manager
      // both stay empty and the entry is disabled.
      viewManager->GetViewsShowingCase(viewCase->GetID(), false, &showing);
      viewManager->GetViewsShowingCase(viewCase->GetID(), true, &shown);
    }
    QAction* activate = AddMenuItem(
        menu.get(),
        shown.GetCount() > 0 ? mqlvgo_Tr("&Activate Case") : mqlvgo_Tr("Show And &Activate Case"),
        kActivate);
    activate->setEnabled(showing.GetCount() > 0);
    menu->addSeparator();
    AddMenuItem(menu.get(), mqlvgo_Tr("Assign To A&ctive View"), kAssignToActiveView)
        ->setEnabled(numViews > 0 && MqGetActiveView());
    AddMenuItem(menu.get(), mqlvgo_Tr("Assign To A&ll Views"), kAssignToAllViews)
        ->setEnabled(numViews > 0);
    QMenu* toView = menu->addMenu(mqlvgo_Tr("Assign To &View"));
    toView->setEnabled(numViews > 0);
    for (int i = 0; i < numViews; i++) {
      // The loop runs only when numViews is above zero, which implies that the view manager
      // exists. The databases loop below relies on its count in the same way.
      const MqView* view = viewManager->GetView(i);
      if (!view) continue;
      QAction* entry = AddMenuItem(toView, KxQToQString(view->GetName()), kIndexedBase + i);
      entry->setCheckable(true);
      entry->setChecked(view->GetViewCaseID() == viewCase->GetID());
    }
    menu->addSeparator();
    MqDataManager* data = MqGetDataManager();
    const int numDatabases = data ? data->GetNumDatabases() : 0;
    QMenu* databases = menu->addMenu(mqlvgo_Tr("Choose &Database"));
    databases->setEnabled(numDatabases > 0);
    for (int i = 0; i < numDatabases; i++) {
      const KxDatabase* database = data->GetDatabaseAt(i);
      if (!database) continue;
      QAction* entry = AddMenuItem(databases, KxQToQString(database->GetName()), kDatabaseBase + i);
      entry->setCheckable(true);
      entry->setChecked(viewCase->GetDatabaseID() == database->GetID());
    }
    menu->addSeparator();
    AddMenuItem(menu.get(), mqlvgo_Tr("&Delete Case"), kDeleteCase);
    return menu.release();
  }
  if (type == kMqPlotClass) {
    if (classRow) {
      AddMenuItem(menu.get(), mqlvgo_Tr("New Plot"), kNew);
      return menu.release();
    }
    AddMenuItem(menu.get(), mqlvgo_Tr("Activate Plot"), kActivate);
    menu->addSeparator();
    AddMenuItem(menu.get(), mqlvgo_Tr("Delete Plot"), kDeletePlot);
    AddMenuItem(menu.get(), mqlvgo_Tr("Export Plot Data..."), kExportPlotData);
    return menu.release();
  }
  return nullptr;
}

// Decodes the ids given out by CreateContextMenu for the same row; `checked` is the entry's state
// before it was chosen. Objects are looked up again by id or index, because the menu stores no
// pointers.
void MqListViewGlobalObjects::ActOnMenuItem(QTreeWidgetItem* row, int id, bool checked)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!row || id < 0 || !handler) return;
  const int type = mqlvgo_ClassOfRow(row);
  const bool classRow = !row->parent();
  MqCMView& views = handler->GetViewModule();
  MqCMViewcase& cases = handler->GetViewcaseModule();
  MqCMPlot& plots = handler->GetPlotModule();
  MqViewManager* viewManager = MqGetViewManager();
  MqViewCaseManager* caseManager = MqGetFrameSetManager();
  if (classRow) {
    if (id != kNew) return;
    if (type == kMqViewClass) views.NewView(KxString(u""));
    if (type == kMqCaseClass) cases.NewCase(KxString(u""), -1);
    if (type == kMqPlotClass) plots.New(KxString(u""));
    return;
  }
  const int rowID = mqlvgo_RowID(row);
  if (type == kMqViewClass) {
    const MqView* view = mqlvgo_View(rowID);
    if (!view) return;
    const KxString name = view->GetName();
    if (id == kActivate) {
      views.Activate(name, false);
    } else if (id == kDeleteView) {
      // The tests that follow are open-ended, so the higher base has to come first: with
      // kIndexedBase tested first, a superimpose id would be taken for an assignment.
      views.DeleteView(name, false);
    } else if (id >= kSuperimposeBase) {
      const MqViewCase* viewCase =
          caseManager ? caseManager->GetCaseAt(id - kSuperimposeBase) : nullptr;
      if (!viewCase) return;
      // The entry works as a switch: one that was checked stands for a case already superimposed,
      // so choosing it removes the case, and an unchecked one adds it.
      if (checked)
        views.RemoveAdditionalCase(viewCase->GetName(), false);
      else
        views.AddAdditionalCase(viewCase->GetName(), false);
    } else if (id >= kIndexedBase) {
      const MqViewCase* viewCase =
          caseManager ? caseManager->GetCaseAt(id - kIndexedBase) : nullptr;
      if (viewCase) views.AssignCase(viewCase->GetName(), false, false);
    }
    return;
  }
  if (type == kMqCaseClass) {
    const MqViewCase* viewCase = mqlvgo_Case(rowID);
    if (!viewCase) return;
    const KxString name = viewCase->GetName();
    // Name and id are kept because the commands below change views and selections, and the case is
    // selected by id once more at the end.
    const int caseID = viewCase->GetID();
    if (id == kActivate) {
      cases.Activate(name, false);
    } else if (id == kAssignToActiveView) {
      if (!MqGetActiveView()) return;
      // The active view is selected so that AssignCase reaches it. Afterwards the case of the
      // clicked row is made the selection of its class.
      views.ActiveSelect();
      views.AssignCase(name, false, false);
      mqlvgo_SelectAlone(kMqCaseClass, caseID);
    } else if (id == kAssignToAllViews) {
      views.AssignCase(name, false, true);
    } else if (id == kDeleteCase) {
      cases.DeleteCase(name, false);
    } else if (id >= kDatabaseBase) {
      MqDataManager* data = MqGetDataManager();
      // The index was fixed when the menu was built, so it is checked against the present number
      // of databases before use.
      const KxDatabase* database = data && id - kDatabaseBase < data->GetNumDatabases()
                                       ? data->GetDatabaseAt(id - kDatabaseBase)
                                       : nullptr;
      if (database) cases.SetDatabase(database->GetName(), false, false);
    } else if (id >= kIndexedBase) {
      const MqView* view = viewManager ? viewManager->GetView(id - kIndexedBase) : nullptr;
      if (!view) return;
      // Same order as for the active view: select the one view, assign the case to it, then select
      // the case.
      mqlvgo_SelectAlone(kMqViewClass, view->GetID());
      views.AssignCase(name, false, false);
      mqlvgo_SelectAlone(kMqCaseClass, caseID);
    }
    return;
  }
  if (type == kMqPlotClass) {
    // UpdateClassItem does not relabel plot rows, so the row text serves as the plot's name here;
    // for views and cases it could be a display name or title.
    const KxString name = KxQToKxString(row->text(0));
    if (id == kActivate) {
      plots.Activate(name, false);
      if (MqUILink* link = MqGetUILink()) link->ShowProjectWorkspacePage(2);
    } else if (id == kDeletePlot) {
      plots.Delete(name, false);
    } else if (id == kExportPlotData) {
      MqProject* project = MqGetProject();
      MqPlotManager* manager = project ? project->GetPlotManager() : nullptr;
      // The dialog needs the plot itself and not its name, so it is found by id; if it is gone,
      // nothing opens.
      MqPlot* plot = manager ? manager->GetPlotByID(rowID) : nullptr;
      if (!plot) return;
      MqPlotExportDialog dialog(plot, nullptr, "plotexportdialog", true);
      dialog.exec();
    }
  }
}

void MqListViewGlobalObjects::slotContextMenuRequested(QTreeWidgetItem* row,
                                                       const QPoint& globalPosition, int column)
{
  (void)column;
  std::unique_ptr<QMenu> menu(CreateContextMenu(row));
  if (!menu) return;
  QAction* chosen = menu->exec(globalPosition);
  // The entry's state before the choice: a checkable entry toggles when chosen.
  const bool wasChecked = chosen && chosen->isCheckable() ? !chosen->isChecked() : false;
  // Qt toggles a checkable entry before exec returns, hence the inversion: an entry now unchecked
  // was checked before, and ActOnMenuItem gets true. A dismissed menu passes the id -1 and has no
  // effect. The menu owns the chosen action, so it must live until the id has been read.
  ActOnMenuItem(row, ActionID(chosen), wasChecked);
}
