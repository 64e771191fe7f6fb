/*
 * Keeps one row for each open database and turns tool tip requests, drags and menu choices on a
 * row into work on the database behind it. A row holds just the database id, so tips, drags and
 * menus look the database up again through the data manager and must cope with finding none.
 * SyncWithDatabases has to be called when the set of databases changes, because nothing here
 * watches the manager. A menu choice goes from slotCustomContextMenu through CreateContextMenu to
 * ActOnMenuItem, which issues commands that take the database by name.
 */
#include "MqListViewDatabases.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMetaObject>
#include <QToolTip>

#include <memory>

#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxQString.h"
#include "MqCMDatabase.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqDragObjects.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

// The lookup is made afresh on each call, so callers must test for null. A row outside the two row
// classes, or the lack of a data manager, gives null as well.
KxDatabase* mqlvd_Database(const QTreeWidgetItem* row)
{
  const MqListViewItemBase* base = MqListView::ItemBase(const_cast<QTreeWidgetItem*>(row));
  MqDataManager* manager = base ? MqGetDataManager() : nullptr;
  return manager ? manager->GetDatabase(base->m_iID) : nullptr;
}

// The texts of this list are not translated.
QString mqlvd_Text(const char* text)
{
  return QString::fromLatin1(text);
}

}  // namespace

QString MqListViewDBToolTip::TipText(const QPoint& position, QRect* rect) const
{
  QTreeWidgetItem* row = m_pList->itemAt(position);
  const KxDatabase* database = row ? mqlvd_Database(row) : nullptr;
  if (!database) return QString();
  if (rect) *rect = m_pList->visualItemRect(row);
  QString text = KxQToQString(database->GetName());
  if (const KxDatabaseMetaData* meta = database->GetMetaData()) {
    if (!meta->GetAnalysisTitle().IsBlank())
      text += QLatin1Char('\n') + KxQToQString(meta->GetAnalysisTitle());
    if (!meta->GetAnalysisDescription().IsBlank())
      text += QLatin1Char('\n') + KxQToQString(meta->GetAnalysisDescription());
  }
  if (database->GetFileNames().GetCount() > 0)
    text += QLatin1Char('\n') + KxQToQString(database->GetFileNames()[0]);
  return text;
}

// The row rectangle is in viewport coordinates, matching the viewport passed to showText: Qt takes
// the tip down once the cursor leaves that rectangle, so moving to another row asks for a new
// text.
void MqListViewDBToolTip::maybeTip(const QPoint& position)
{
  QRect rect;
  const QString text = TipText(position, &rect);
  QWidget* viewport = m_pList->viewport();
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(viewport->mapToGlobal(position), text, viewport, rect);
}

MqListViewDatabases::MqListViewDatabases(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : MqListView(parent, name, flags)
{
  InitColumns();
}

MqListViewDatabases::MqListViewDatabases(QWidget* parent, const char* name)
    : MqListView(parent, name)
{
  InitColumns();
}

MqListViewDatabases::~MqListViewDatabases()
{
  // The tip helper is no QObject and has no parent that would delete it.
  delete m_pToolTip;
}

void MqListViewDatabases::InitColumns()
{
  m_pToolTip = nullptr;
  setColumnCount(2);
  setHeaderLabels({mqlvd_Text("Name"), mqlvd_Text("Path")});
  setHeaderHidden(true);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(true);
  // No row fills the path column (the tooltip names the path): the name takes the row's
  // whole width rather than a default column's.
  setColumnHidden(1, true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          &MqListViewDatabases::slotCustomContextMenu);
  m_pToolTip = new MqListViewDBToolTip(this);
}

void MqListViewDatabases::SyncWithDatabases()
{
  // Mark and sweep: every row starts out marked, rows whose database is still there lose the mark,
  // and the rest are deleted. Without a data manager the loop does not run and the list ends up
  // empty.
  MarkItems(true, 0, -1);
  MqDataManager* manager = MqGetDataManager();
  for (int i = 0; manager && i < manager->GetNumDatabases(); i++) {
    const KxDatabase* database = manager->GetDatabaseAt(i);
    if (!database) continue;
    QTreeWidgetItem* row = FindItem(database->GetID());
    if (!row) {
      row = new MqListViewItem(database->GetID(), this, KxQToQString(database->GetName()));
      row->setFlags(row->flags() | Qt::ItemIsDragEnabled);
    }
    if (MqListViewItemBase* base = ItemBase(row)) base->m_bMarked = 0;
  }
  DeleteMarkedItems();

  int total = 0;
  int rowHeight = 16;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    rowHeight = QTreeView::rowHeight(indexFromItem(*it));
    total += rowHeight;
  }
  // With rows 20 pixels high, one row gives 20, raised to 60; four rows give 80, kept; six give
  // 120, cut to 90. An empty list uses the preset 16 and gets 48. The frame is added afterwards,
  // top and bottom.
  if (total < 3 * rowHeight)
    total = 3 * rowHeight;
  else if (total > 90)
    total = 90;
  setMaximumSize(32767, total + 2 * frameWidth());
  update();
}

QMimeData* MqListViewDatabases::dragObject() const
{
  const KxDatabase* database = mqlvd_Database(currentItem());
  if (!database) return nullptr;
  auto* drag = new MqDragDatabase(const_cast<MqListViewDatabases*>(this), "pDragDatabase");
  drag->SetData(database->GetID(), database->GetName());
  return drag;
}

// The rows passed in are ignored: what is dragged is the current row, as in dragObject. A null
// result means no drag data.
QMimeData* MqListViewDatabases::mimeData(const QList<QTreeWidgetItem*> items) const
{
  (void)items;
  return dragObject();
}

QStringList MqListViewDatabases::mimeTypes() const
{
  return {QString::fromLatin1(MqDragDatabase::kFormat)};
}

bool MqListViewDatabases::viewportEvent(QEvent* event)
{
  // Returning true ends the handling here, so the base class does not show an item tip of its own
  // over this one. The event arrives at the viewport, so its position already suits itemAt.
  if (event->type() == QEvent::ToolTip && m_pToolTip) {
    m_pToolTip->maybeTip(static_cast<QHelpEvent*>(event)->pos());
    return true;
  }
  return MqListView::viewportEvent(event);
}

QMenu* MqListViewDatabases::CreateContextMenu(QTreeWidgetItem* row)
{
  auto* menu = new QMenu(this);
  const KxDatabase* database = row ? mqlvd_Database(row) : nullptr;
  if (database) {
    AddMenuItem(menu, mqlvd_Text("Use In &Active Case"), kUseInActiveCase);
    AddMenuItem(menu, mqlvd_Text("Use In A&ll Cases"), kUseInAllCases);
    QMenu* cases = menu->addMenu(mqlvd_Text("Use In &Cases"));
    const MqViewCaseManager* manager = MqGetFrameSetManager();
    const int count = manager ? manager->GetNumFrameSets() : 0;
    for (int i = 0; i < count; i++) {
      const MqViewCase* viewCase = manager->GetCaseAt(i);
      if (!viewCase) continue;
      // The id encodes the index in the manager, not the case's id: index 2 becomes 102. Skipped
      // null cases leave gaps, so the numbers still match when ActOnMenuItem subtracts kCaseBase.
      QAction* entry = AddMenuItem(cases, KxQToQString(viewCase->GetName()), kCaseBase + i);
      entry->setCheckable(true);
      entry->setChecked(viewCase->GetDatabaseID() == database->GetID());
    }
    cases->setEnabled(!cases->isEmpty());
  }
  menu->addSeparator();
  QAction* add = menu->addAction(mqlvd_Text("Add Analysis File..."));
  // The connection below does this entry's work. Its id of -1 makes ActOnMenuItem return at once
  // when the same choice is passed on to it.
  add->setData(-1);
  // The main window's file dialog adds the file; the slot is found by name so that the
  // list needs nothing more of the window.
  connect(add, &QAction::triggered, this, [] {
    if (MqMainWindow* window = MqGetMainWindow())
      QMetaObject::invokeMethod(window, "slotFileAddFile");
  });
  if (row) AddMenuItem(menu, mqlvd_Text("Remove Analysis File"), kRemove);
  return menu;
}

void MqListViewDatabases::ActOnMenuItem(QTreeWidgetItem* row, int id)
{
  // The row may have lost its database while the menu was open.
  const KxDatabase* database = row ? mqlvd_Database(row) : nullptr;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!database || !handler || id < 0) return;
  // Names are matched exactly: a menu names one database, never a pattern.
  const KxString name = database->GetName();
  MqCMViewcase& cases = handler->GetViewcaseModule();
  if (id == kUseInActiveCase) {
    // SetDatabase with a false last argument works on the selected cases, so the active case has
    // to be selected first. The all-cases entry passes true instead and leaves the selection
    // alone.
    cases.ActiveSelect();
    cases.SetDatabase(name, false, false);
  } else if (id == kUseInAllCases) {
    cases.SetDatabase(name, false, true);
  } else if (id == kRemove) {
    handler->GetDatabaseModule().Delete(name, false);
  } else if (id >= kCaseBase) {
    const MqViewCaseManager* manager = MqGetFrameSetManager();
    // Turns the entry id back into an index, 102 into 2, and asks the manager again, as the menu
    // kept no pointer to the case.
    const MqViewCase* viewCase = manager ? manager->GetCaseAt(id - kCaseBase) : nullptr;
    MqObjectClass* caseClass = MqGetGlobalObjectClass(512);
    if (!viewCase || !caseClass) return;
    caseClass->SelectCommand(viewCase->GetID(), false);
    cases.SetDatabase(name, false, false);
  }
}

void MqListViewDatabases::slotContextMenuRequested(QTreeWidgetItem* row,
                                                   const QPoint& globalPosition, int column)
{
  (void)column;
  std::unique_ptr<QMenu> menu(CreateContextMenu(row));
  // exec blocks until the menu closes. A dismissed menu gives the id -1, which ActOnMenuItem
  // ignores.
  const int id = ActionID(menu->exec(globalPosition));
  ActOnMenuItem(row, id);
}

// For a scroll area Qt reports this position in viewport coordinates, so it is mapped to the
// screen from the viewport, not from the list itself.
void MqListViewDatabases::slotCustomContextMenu(const QPoint& position)
{
  QTreeWidgetItem* row = itemAt(position);
  slotContextMenuRequested(row, viewport()->mapToGlobal(position),
                           row ? columnAt(position.x()) : -1);
}
