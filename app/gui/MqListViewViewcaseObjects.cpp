/*
 * Shows the objects of one view case as a tree and turns double clicks, Return and in-place edits
 * on its rows into commands. The view case is looked up by its ID at each use instead of being
 * held, so a case that is gone shows up as null. A rebuild first takes the database and object
 * manager from the case, then lets the base class do the work. A rename runs from StartRename
 * through the itemChanged signal to slotItemRenamed, with m_renaming telling the user's edit from
 * other item changes.
 */
#include "MqListViewViewcaseObjects.h"

#include <QKeyEvent>

#include "KxArray.h"
#include "KxQString.h"
#include "MqBrowserIcons.h"
#include "MqCMPart.h"
#include "MqCMSet.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewCaseOCManager.h"

namespace {

// The "visible" properties of parts and sets.
const int kMqPartVisibleProperty = 50;
const int kMqSetVisibleProperty = 100;

MqViewCase* mqlvvo_Case(int viewCaseID)
{
  const MqViewCaseManager* cases = MqGetFrameSetManager();
  return cases ? cases->GetCaseByID(viewCaseID) : nullptr;
}

void mqlvvo_SetIcon(QTreeWidgetItem* row, int icon)
{
  const QIcon wanted = MqGetBrowserIcon(icon);
  // Setting an icon makes the tree emit itemChanged and repaint, so a row that already has this
  // icon is left alone.
  if (row->icon(0).cacheKey() != wanted.cacheKey()) row->setIcon(0, wanted);
}

}  // namespace

MqListViewViewcaseObjects::MqListViewViewcaseObjects(int viewCaseID, QWidget* parent,
                                                     const char* name)
    : MqListViewObjectsBase(parent, name), m_iViewcaseID(viewCaseID)
{
  MqSetBrowserIconSize(this);
  connect(this, &QTreeWidget::itemDoubleClicked, this,
          &MqListViewViewcaseObjects::slotDoubleClicked);
  connect(this, &QTreeWidget::itemChanged, this, &MqListViewViewcaseObjects::slotItemChanged);
}

MqListViewViewcaseObjects::~MqListViewViewcaseObjects() = default;

void MqListViewViewcaseObjects::Rebuild()
{
  MqViewCase* viewCase = mqlvvo_Case(m_iViewcaseID);
  if (!viewCase) return;
  // Rows of another database must not survive, since their ids would be matched against the wrong
  // objects. The comparison needs the old ID, so it comes before the assignment.
  if (viewCase->GetDatabaseID() != m_iDatabaseID) clear();
  m_iDatabaseID = viewCase->GetDatabaseID();
  m_pOCManager = viewCase->GetOCManager();
  MqListViewObjectsBase::Rebuild();
}

// Sets the row's look by class type: an icon for results (1, 2, 4), the font style for parts (8)
// and sets (16).
void MqListViewViewcaseObjects::UpdateObjectItem(MqObjectClass* objectClass,
                                                 MqPropertiesObject* object, QTreeWidgetItem* row)
{
  MqListViewItemBase* base = ItemBase(row);
  if (!objectClass || !object || !base) return;
  const int type = objectClass->GetClassTypeID();
  if (type == 1) {
    const MqViewCase* viewCase = mqlvvo_Case(m_iViewcaseID);
    // With fringe scalar 7 and contour scalar 9, row 7 gets the fringe icon and row 9 the contour
    // one; if both are 7, row 7 gets the combined icon.
    const bool fringe = viewCase && viewCase->GetFringeScalarID() == base->m_iID;
    const bool contour = viewCase && viewCase->GetContourScalarID() == base->m_iID;
    mqlvvo_SetIcon(row, fringe && contour ? kMqIconFringeAndContourLines
                        : fringe          ? kMqIconFringe
                        : contour         ? kMqIconContourLines
                                          : -1);
  } else if (type == 2) {
    mqlvvo_SetIcon(row, kMqIconVectors);
  } else if (type == 4) {
    mqlvvo_SetIcon(row, kMqIconDisplacement);
  } else if (type == 8 || type == 16) {
    const MqPropVal* visible =
        object->GetPropVal(type == 8 ? kMqPartVisibleProperty : kMqSetVisibleProperty);
    if (!visible) return;
    // Italic marks an invisible object; the other style bits are kept.
    const int style = visible->GetBool() ? (base->GetStyle() & ~MqListViewItemBase::kItalic)
                                         : (base->GetStyle() | MqListViewItemBase::kItalic);
    if (style != base->GetStyle()) base->SetStyle(style);
  }
}

void MqListViewViewcaseObjects::slotDoubleClicked(QTreeWidgetItem* row)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  // Top-level rows have no parent and are ignored.
  const MqObjectClass* objectClass = row && row->parent() ? GetObjectClassOfRow(row) : nullptr;
  if (!handler || !objectClass) return;
  // The command swaps the whole selection, not just the row passed in.
  if (objectClass->GetClassTypeID() == 16)
    handler->GetSetModule().SwapVisibilitySelected();
  else if (objectClass->GetClassTypeID() == 8)
    handler->GetPartModule().SwapVisibilitySelected();
}

void MqListViewViewcaseObjects::slotReturnPressed(QTreeWidgetItem* row)
{
  slotDoubleClicked(row);
}

void MqListViewViewcaseObjects::keyPressEvent(QKeyEvent* event)
{
  // Return is taken from the key itself: the list's activation signal also comes with a
  // double click, which has swapped the visibility already.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() &&
      state() != EditingState) {
    slotReturnPressed(currentItem());
    event->accept();
    return;
  }
  MqListViewObjectsBase::keyPressEvent(event);
}

bool MqListViewViewcaseObjects::StartRename(QTreeWidgetItem* row, int column)
{
  if (!row || IsRenaming() || !(row->flags() & Qt::ItemIsEditable)) return false;
  // Remembered before the editor opens, so that the change it commits is recognised. A persistent
  // index follows its cell when rows move and turns invalid when the row is removed.
  m_renaming = QPersistentModelIndex(indexFromItem(row, column));
  editItem(row, column);
  return true;
}

void MqListViewViewcaseObjects::slotItemChanged(QTreeWidgetItem* row, int column)
{
  // itemChanged also comes for icon and style updates; only the cell being renamed passes.
  if (!m_renaming.isValid() || !row || indexFromItem(row, column) != QModelIndex(m_renaming))
    return;
  // Cleared first, so that further changes to this cell during the rename command do not start a
  // second one.
  m_renaming = QPersistentModelIndex();
  slotItemRenamed(row, column, row->text(column));
}

void MqListViewViewcaseObjects::closeEditor(QWidget* editor,
                                            QAbstractItemDelegate::EndEditHint hint)
{
  // A committed text has already arrived through itemChanged by now. After Escape nothing was
  // committed, and the reset below ends the rename.
  MqListViewObjectsBase::closeEditor(editor, hint);
  m_renaming = QPersistentModelIndex();
}

void MqListViewViewcaseObjects::slotItemRenamed(QTreeWidgetItem* row, int column,
                                                const QString& text)
{
  (void)column;
  const MqListViewItemBase* base = ItemBase(row);
  MqObjectClass* objectClass = base && row->parent() ? GetObjectClassOfRow(row) : nullptr;
  if (!objectClass) return;
  KxIntArray ids;
  ids.Add(base->m_iID);
  // RenameSelected works on the class's selection, which is therefore narrowed to this one object.
  objectClass->SetSelectedIDs(ids);
  objectClass->RenameSelected(KxQToKxString(text));
  // The class may have chosen another name: the next paint shows it.
  RequestRebuild();
}
