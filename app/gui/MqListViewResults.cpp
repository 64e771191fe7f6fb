/*
 * Shows the scalar, vector and displacement results of one case's database as a tree from which
 * they can be displayed. BuildTree makes a branch per result type and AddResults fills it;
 * UpdateResultIcons, run by the first paint after RequestIconUpdate, marks what the case displays
 * or uses. Rows keep an id and a result type, and the handlers look up case, metadata and
 * description afresh through mqlvr_Target, stopping when one is gone. Display commands act on the
 * active case, so double click, Return and the menu go through MqActivatePageCase first. Menu ids
 * combine a kind with an object index, which ActOnMenuItem separates again.
 */
#include "MqListViewResults.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLine>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxQString.h"
#include "MqBrowserIcons.h"
#include "MqCMCutplane.h"
#include "MqCMIsosurface.h"
#include "MqCMIsovolume.h"
#include "MqCMResult.h"
#include "MqCommandHandler.h"
#include "MqDatabase.h"  // MqResultList
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqProjectWorkspace.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewCaseOCManager.h"

namespace {

// A free function has no class from which tr() could take its context, so the context is passed
// in. It has to match the one the text was marked under, or the untranslated source text comes
// back.
QString mqlvr_Tr(const char* context, const char* text)
{
  return QCoreApplication::translate(context, text);
}

// The type test comes first so that rows of other kinds cost no dynamic_cast; the cast then tells
// result rows from other rows that share kType. A null row gives null.
MqResultItem* mqlvr_ResultRow(QTreeWidgetItem* row)
{
  return row && row->type() == MqListViewItem::kType ? dynamic_cast<MqResultItem*>(row) : nullptr;
}

// The case the list describes with its database's metadata; null when any of them is gone.
MqViewCase* mqlvr_Case(int viewCaseID, const KxDatabaseMetaData** meta)
{
  *meta = nullptr;
  const MqViewCaseManager* manager = viewCaseID >= 0 ? MqGetFrameSetManager() : nullptr;
  MqViewCase* viewCase = manager ? manager->GetCaseByID(viewCaseID) : nullptr;
  const KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  *meta = database ? database->GetMetaData() : nullptr;
  // A case without metadata counts as no case, so `*meta` is non-null exactly when the returned
  // case is, and callers need to test only one of them.
  return *meta ? viewCase : nullptr;
}

// A result row of a case with a description; what the handlers act on.
struct MqResultTarget {
  // Borrowed pointers, looked up for a single action. They must not be stored, because the case or
  // its metadata may be gone by the next one.
  MqViewCase* viewCase = nullptr;
  const KxDatabaseMetaData* meta = nullptr;
  const KxDataResultInfo* info = nullptr;
};

// True only for a row that stands for a described result. On false the target may be filled in
// part, for example with a case and metadata but no info, so none of it may be used.
bool mqlvr_Target(int viewCaseID, QTreeWidgetItem* row, MqResultTarget* target)
{
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  // Groups have children and the branches of BuildTree carry the id -1; neither is a result that
  // could be shown.
  if (!base || row->childCount() > 0 || base->m_iID == -1) return false;
  target->viewCase = mqlvr_Case(viewCaseID, &target->meta);
  if (!target->viewCase) return false;
  target->info = MqListViewResultsBase::FindResultInfo(target->meta, row);
  return target->info != nullptr;
}

// The result key a property takes for the result: its first result section.
KxIntCoord2D mqlvr_ResultKey(const KxDataResultInfo& info)
{
  const KxIntArray& sections = info.m_aiResultSectionIDs;
  // A result 7 with the sections {3, 4} gives (7, 3); without sections it gives (7, -1).
  return KxIntCoord2D(info.m_iID, sections.GetCount() > 0 ? sections[0] : -1);
}

}  // namespace

// Returns whether the list's case is the active one afterwards. Callers have to stop on false: the
// display commands that follow name a result but no case, and would change whichever case is
// active.
bool MqActivatePageCase(int viewCaseID)
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  MqViewCase* viewCase = cases ? cases->GetCaseByID(viewCaseID) : nullptr;
  if (!viewCase) return false;
  const MqViewCase* active = MqGetActiveViewCase();
  // An active case needs no command, so working on in the same list does not activate it again
  // each time.
  if (active == viewCase) return true;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return false;
  // Through the command, so that a log replays on the same case; a name that several
  // cases share may activate another one, and then nothing is done.
  handler->GetViewcaseModule().Activate(viewCase->GetName(), false);
  return MqGetActiveViewCase() == viewCase;
}

namespace {

void mqlvr_RefreshWorkspace()
{
  MqMainWindow* window = MqGetMainWindow();
  if (MqProjectWorkspace* workspace = window ? window->GetProjectWorkspace() : nullptr)
    workspace->RequestRefresh();
}

}  // namespace

// A top-level row: one of the branches, or a result when AddResults is given no parent. The result
// type is kept beside the id because each type has its own list of descriptions, and the id alone
// does not tell which one to search.
MqResultItem::MqResultItem(int id, int resultType, MqListView* parent, const QString& text,
                           int sortKey)
    : MqListViewItem(id, parent, text, sortKey), m_iResultType(resultType)
{}

MqResultItem::MqResultItem(int id, int resultType, QTreeWidgetItem* parent, const QString& text,
                           int sortKey)
    : MqListViewItem(id, parent, text, sortKey), m_iResultType(resultType)
{}

MqResultItem::~MqResultItem() = default;

// Computes the cross of a used result inside a branch column of the given width and returns how
// many entries of `lines` are set, 2 or 4, so the array needs room for four. The x values count
// from the column's left edge, while y is already absolute. With width 20, y 0 and height 16 the
// cross spans x 14 to 18 and y 2 to 6, in the upper half of the row.
int MqResultItem::UsedCrossLines(int width, int y, int childHeight, QLine* lines)
{
  const int g = childHeight / 2;
  int xr = width - 2;
  int xl = width / 2 + 2;
  if (xr - xl > 4) xl = width - 6;
  const int yb = y + g - 2;
  int s = 4;
  int yt = yb - 4;
  // In a low row the arm shrinks so that the cross does not start above the row: height 10 gives g
  // = 5, an arm of 3 and y from 0 to 3.
  if (g < 7) {
    s = g - 2;
    yt = y;
  }
  if (s < xr - xl) xr = xl + s;
  // In a narrow column the width decides: width 10 leaves x 7 to 8, so the arm becomes 1 and the
  // top moves down with it to keep the cross square.
  if (s > xr - xl) {
    s = xr - xl;
    yt = yb - s;
  }
  lines[0] = QLine(xl, yt, xr, yb);
  lines[1] = QLine(xr, yt, xl, yb);
  // Only an arm of 4 is drawn bold, by repeating both lines one pixel to the left; smaller crosses
  // would fill up.
  if (s <= 3) return 2;
  lines[2] = lines[0].translated(-1, 0);
  lines[3] = lines[1].translated(-1, 0);
  return 4;
}

// Nothing can be selected in this list by default. A derived list that wants a selection sets its
// mode after this constructor has run, as MqListViewResultsSelection does.
MqListViewResultsBase::MqListViewResultsBase(int viewCaseID, QWidget* parent, const char* name,
                                             Qt::WindowFlags flags)
    : MqListView(parent, name, flags), m_iViewcaseID(viewCaseID)
{
  setColumnCount(1);
  setHeaderLabels({mqlvr_Tr("MqListViewResultsBase", "Name")});
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // A newly made policy starts without height-for-width, so the setting is carried over from the
  // policy it replaces.
  policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
  setSizePolicy(policy);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  MqSetBrowserIconSize(this);
}

MqListViewResultsBase::~MqListViewResultsBase() = default;

// Adds to whatever the tree holds and clears nothing: a second call on a filled tree would add the
// branches again. The result type 0, 1 or 2 serves as index into the names and filters, as the
// rows' type and as the branches' sort key.
void MqListViewResultsBase::BuildTree(const KxDatabaseMetaData* meta, const KxDataStateInfo* state)
{
  static const char* const kBranches[3] = {
      QT_TRANSLATE_NOOP("MqListViewResultsBase", "Scalars"),
      QT_TRANSLATE_NOOP("MqListViewResultsBase", "Vectors"),
      QT_TRANSLATE_NOOP("MqListViewResultsBase", "Displacements")};
  // A null filter means no restriction, which is also the case without a state. A filter that is
  // there but empty lets nothing through, so its branch disappears.
  const KxIntArray* filters[3] = {state ? state->GetScalarResultIDs() : nullptr,
                                  state ? state->GetVectorResultIDs() : nullptr,
                                  state ? state->GetDisplacementResultIDs() : nullptr};
  MqListViewSortingPause pause(this);
  for (int type = 0; type < 3; type++) {
    auto* branch =
        new MqResultItem(-1, type, this, mqlvr_Tr("MqListViewResultsBase", kBranches[type]), type);
    AddResults(type, meta, filters[type], branch);
    // Deleting a row also takes it out of the tree, so a type without results leaves no empty
    // branch behind.
    if (branch->childCount() == 0) delete branch;
  }
}

// Chooses the descriptions to show, adds the groups above them, creates the rows parents first and
// then sets which rows can be selected. With a null `parent`, results that name no parent become
// top-level rows.
void MqListViewResultsBase::AddResults(int resultType, const KxDatabaseMetaData* meta,
                                       const KxIntArray* filter, QTreeWidgetItem* parent)
{
  const KxDataResultInfoINPArray* list = MqResultList(meta, resultType);
  // The range check protects the index into m_rowMaps further down.
  if (!list || resultType < 0 || resultType > 2) return;
  const int count = list->GetSize();
  QSet<int> wanted;
  if (filter)
    for (int i = 0; i < filter->GetCount(); i++) wanted.insert((*filter)[i]);
  // Index by id (the first description of an id wins) and the ids named as parents, in
  // flat sorted arrays: a node per description would cost the build more than its rows.
  std::vector<std::pair<int, int>> indexOfID;
  std::vector<int> parentIDs;
  indexOfID.reserve(size_t(count));
  for (int i = 0; i < count; i++) {
    const KxDataResultInfo* info = list->GetAt(i);
    if (!info) continue;
    indexOfID.emplace_back(info->m_iID, i);
    if (info->m_iParentID != -1) parentIDs.push_back(info->m_iParentID);
  }
  std::sort(indexOfID.begin(), indexOfID.end());
  std::sort(parentIDs.begin(), parentIDs.end());
  parentIDs.erase(std::unique(parentIDs.begin(), parentIDs.end()), parentIDs.end());
  // Pairs are sorted by id and then by index, and -1 lies below every index, so the search lands
  // on the first description of an id. If descriptions 3 and 7 both have id 12, indexOf(12) gives
  // 3; an unknown id gives -1.
  const auto indexOf = [&indexOfID](int id) {
    const auto at = std::lower_bound(indexOfID.begin(), indexOfID.end(), std::make_pair(id, -1));
    return at != indexOfID.end() && at->first == id ? at->second : -1;
  };

  std::vector<char> chosen(size_t(count), 0);
  std::vector<int> picked;
  for (int i = 0; i < count; i++) {
    const KxDataResultInfo* info = list->GetAt(i);
    // Without a filter groups are not chosen for their own sake: they come in through the walk
    // below, so a group with nothing under it gets no row. A filter can name a group directly.
    if (info && (filter ? wanted.contains(info->m_iID) : !info->m_bGroup)) {
      chosen[size_t(i)] = 1;
      picked.push_back(i);
    }
  }
  // The groups above the chosen ones; a walk ends at a description already chosen, whose
  // own walk covers the rest (so a cycle of parents ends too).
  for (int i : picked) {
    int parentID = list->GetAt(i)->m_iParentID;
    while (parentID != -1) {
      const int p = indexOf(parentID);
      // The walk also stops at a parent id without a description and at a parent that is not a
      // group.
      if (p < 0 || chosen[size_t(p)] || !list->GetAt(p)->m_bGroup) break;
      chosen[size_t(p)] = 1;
      parentID = list->GetAt(p)->m_iParentID;
    }
  }
  // Collected from `chosen` and not from `picked`, so that the added groups are included and
  // everything is back in list order.
  std::vector<int> pending;
  for (int i = 0; i < count; i++)
    if (chosen[size_t(i)]) pending.push_back(i);
  if (pending.empty()) return;

  MqListViewSortingPause pause(this);
  QHash<int, QTreeWidgetItem*>& rows = m_rowMaps[resultType];
  const size_t total = pending.size();
  size_t placed = 0;
  size_t placedInPass = 0;
  // A row can be created only after its parent's, and the list may name a child first. With result
  // 5 (parent 9) listed before group 9, the first pass puts 5 off and places 9, and the second
  // places 5.
  do {
    placedInPass = 0;
    std::vector<int> later;
    for (int i : pending) {
      const KxDataResultInfo* info = list->GetAt(i);
      QTreeWidgetItem* above = parent;
      if (info->m_iParentID != -1) {
        above = rows.value(info->m_iParentID, nullptr);
        if (!above) {
          later.push_back(i);
          continue;
        }
      }
      const QString name = KxQToQString(info->m_sName);
      // The list index becomes the sort key, so the position in the list is kept even for rows
      // that a later pass creates.
      MqResultItem* row = above ? new MqResultItem(info->m_iID, resultType, above, name, i)
                                : new MqResultItem(info->m_iID, resultType, this, name, i);
      // Only rows that others name as their parent are looked up again.
      if (std::binary_search(parentIDs.begin(), parentIDs.end(), info->m_iID))
        rows.insert(info->m_iID, row);
      placedInPass++;
    }
    placed += placedInPass;
    // A pass that places nothing ends the loop. What is still waiting then names a parent that has
    // no row, because it is unknown, was not chosen or belongs to a cycle, and gets no row itself.
    pending.swap(later);
  } while (placedInPass > 0 && placed < total);

  // Only rows without children can be chosen.
  QTreeWidgetItemIterator it =
      parent ? QTreeWidgetItemIterator(parent) : QTreeWidgetItemIterator(this);
  // The iterator starts at `parent` itself, so a branch that received children stops being
  // selectable too. It runs on past the branch to the end of the tree; the flags depend on the row
  // alone, so other branches get the same answer as before.
  for (; *it; ++it) {
    QTreeWidgetItem* row = *it;
    const Qt::ItemFlags flags = row->childCount() == 0 ? (row->flags() | Qt::ItemIsSelectable)
                                                       : (row->flags() & ~Qt::ItemIsSelectable);
    // Unchanged rows are skipped to spare the view a change notice for each of them.
    if (flags != row->flags()) row->setFlags(flags);
  }
}

// The id -1 means no result and leaves the selection alone; it is also the id of the branch rows,
// which must not be found here. For any other id the old selection is cleared even if no row has
// it.
void MqListViewResultsBase::SelectResult(int resultID)
{
  if (resultID == -1) return;
  QTreeWidgetItem* row = FindItem(resultID);
  clearSelection();
  if (row) row->setSelected(true);
}

// Cheap to call repeatedly: requests made before the next paint are answered by one update.
void MqListViewResultsBase::RequestIconUpdate()
{
  m_bIconUpdatePending = 1;
  viewport()->update();
}

// Searches only the list of the row's own type, so a scalar and a vector with the same id are not
// mixed up. Null for rows that are not result rows.
const KxDataResultInfo* MqListViewResultsBase::FindResultInfo(const KxDatabaseMetaData* meta,
                                                              QTreeWidgetItem* row)
{
  const MqResultItem* item = mqlvr_ResultRow(row);
  const KxDataResultInfoINPArray* list = item ? MqResultList(meta, item->m_iResultType) : nullptr;
  return list ? list->GetByID(item->m_iID) : nullptr;
}

// Finds only rows that some description names as its parent, since AddResults maps no others. Null
// for a plain result does not mean that it has no row.
QTreeWidgetItem* MqListViewResultsBase::GetMappedRow(int resultType, int id) const
{
  return resultType >= 0 && resultType < 3 ? m_rowMaps[resultType].value(id, nullptr) : nullptr;
}

// Brings icons and crosses in line with the case. The icon tells how the result is displayed
// directly; the cross tells that the frame generator reports it as used. Without a case or
// metadata the rows stay as they are.
void MqListViewResultsBase::UpdateResultIcons()
{
  const KxDatabaseMetaData* meta = nullptr;
  MqViewCase* viewCase = mqlvr_Case(m_iViewcaseID, &meta);
  if (!viewCase) return;
  QSet<int> usedScalars, usedVectors;
  if (const KxFrameGenerator* generator = viewCase->GetFrameGenerator()) {
    KxIntPairArray used;
    generator->GetUsedScalarResultIDs(used, false, false, true);
    for (int i = 0; i < used.GetCount(); i++) usedScalars.insert(used.first[i]);
    generator->GetUsedVectorResultIDs(used, false, true);
    for (int i = 0; i < used.GetCount(); i++) usedVectors.insert(used.first[i]);
  }
  QSet<int> shownVectors;
  const KxIntArray& vectors = viewCase->GetSelectedVectorIDs();
  for (int i = 0; i < vectors.GetCount(); i++) shownVectors.insert(vectors[i]);
  // One look-up table per type: a row-by-row search of the lists would grow with the
  // square of the results.
  QHash<int, const KxDataResultInfo*> infos[3];
  for (int type = 0; type < 3; type++) {
    const KxDataResultInfoINPArray* list = MqResultList(meta, type);
    // Runs backwards because a later insert replaces an earlier one: of several descriptions with
    // one id the first in the list remains, the same choice as in AddResults.
    for (int i = list ? list->GetSize() - 1 : -1; i >= 0; i--)
      if (const KxDataResultInfo* info = list->GetAt(i)) infos[type].insert(info->m_iID, info);
  }

  bool repaint = false;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    MqResultItem* row = mqlvr_ResultRow(*it);
    if (!row || row->childCount() > 0 || row->m_iID == -1 || row->m_iResultType < 0 ||
        row->m_iResultType > 2)
      continue;
    const KxDataResultInfo* info = infos[row->m_iResultType].value(row->m_iID, nullptr);
    if (!info) continue;
    const int id = row->m_iID;
    // Stays -1 for a result that is not displayed directly, so an icon from an earlier state is
    // replaced as well. Displacements never get the cross, as `used` is not set for them.
    int icon = -1;
    bool used = false;
    if (info->m_resultType == 0) {
      const bool fringe = viewCase->GetFringeScalarID() == id;
      const bool contour = viewCase->GetContourScalarID() == id;
      icon = fringe && contour ? kMqIconFringeAndContourLines
             : fringe          ? kMqIconFringe
             : contour         ? kMqIconContourLines
                               : -1;
      used = usedScalars.contains(id);
    } else if (info->m_resultType == 1) {
      icon = shownVectors.contains(id) ? kMqIconVectors : -1;
      used = usedVectors.contains(id);
    } else if (info->m_resultType == 2) {
      icon = viewCase->GetDisplacementID() == id ? kMqIconDisplacement : -1;
    }
    const QIcon wantedIcon = MqGetBrowserIcon(icon);
    // Setting an icon makes the view schedule a paint, and this runs from within one, so only
    // icons that differ are set.
    if (row->icon(0).cacheKey() != wantedIcon.cacheKey()) row->setIcon(0, wantedIcon);
    if (row->m_bUsed != (used ? 1 : 0)) {
      // The view knows nothing of this member, unlike the icon, so a change has to ask for a
      // repaint itself.
      row->m_bUsed = used ? 1 : 0;
      repaint = true;
    }
  }
  AutoExpand();
  if (repaint) viewport()->update();
}

void MqListViewResultsBase::paintEvent(QPaintEvent* event)
{
  if (m_bIconUpdatePending) {
    // Cleared before the update, so a request made while it runs is kept for the next paint.
    m_bIconUpdatePending = 0;
    UpdateResultIcons();
  }
  MqListView::paintEvent(event);
}

// Draws the cross over the branch lines of the base class, which therefore come first.
void MqListViewResultsBase::drawBranches(QPainter* painter, const QRect& rect,
                                         const QModelIndex& index) const
{
  MqListView::drawBranches(painter, rect, index);
  const MqResultItem* row = mqlvr_ResultRow(itemFromIndex(index));
  if (!row || !row->m_bUsed) return;
  // The cross sits in the row's own branch column, the last indentation step.
  const int width = indentation();
  // QRect::right() is the last column inside the rectangle, hence the + 1: right 39 and an
  // indentation of 20 give 20, the start of the columns 20 to 39.
  const int left = rect.right() + 1 - width;
  QLine lines[4];
  const int count = MqResultItem::UsedCrossLines(width, rect.top(), rect.height(), lines);
  // The view goes on painting with the same painter, so the pen must be put back.
  painter->save();
  painter->setPen(palette().color(QPalette::Text));
  for (int i = 0; i < count; i++) painter->drawLine(lines[i].translated(left, 0));
  painter->restore();
}

MqListViewResults::MqListViewResults(int viewCaseID, QWidget* parent, const char* name,
                                     Qt::WindowFlags flags)
    : MqListViewResultsBase(viewCaseID, parent, name, flags)
{
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          &MqListViewResults::slotCustomContextMenu);
  connect(this, &QTreeWidget::itemClicked, this, &MqListViewResults::slotClicked);
  connect(this, &QTreeWidget::itemDoubleClicked, this, &MqListViewResults::slotDoubleClicked);
}

void MqListViewResults::keyPressEvent(QKeyEvent* event)
{
  // Return is taken from the key itself: the list's activation signal also comes with a
  // double click (or a single one in some styles), which shows the result already.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    slotReturnPressed(currentItem());
    event->accept();
    return;
  }
  MqListViewResultsBase::keyPressEvent(event);
}

MqListViewResults::~MqListViewResults() = default;

// A click displays nothing new. It selects the matching object in the list's own case, which need
// not be active, and does nothing if that class holds no object with the result's id.
void MqListViewResults::slotClicked(QTreeWidgetItem* row)
{
  MqResultTarget target;
  if (!mqlvr_Target(m_iViewcaseID, row, &target)) return;
  const int type = target.info->m_resultType;
  // The current-result objects: scalar fields (1), vector fields (2), displacement (4).
  const int classType = type == 2 ? 4 : type == 1 ? 2 : 1;
  const MqViewCaseOCManager* classes = target.viewCase->GetOCManager();
  MqObjectClass* objectClass = classes ? classes->GetClass(classType) : nullptr;
  if (objectClass && objectClass->GetPropertiesObjectByID(target.info->m_iID))
    objectClass->SelectCommand(target.info->m_iID, false);
}

// Shows the result in place of what was shown. The types use different commands, and a type other
// than 0, 1 and 2 does nothing.
void MqListViewResults::slotDoubleClicked(QTreeWidgetItem* row)
{
  MqResultTarget target;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler || !mqlvr_Target(m_iViewcaseID, row, &target)) return;
  if (!MqActivatePageCase(m_iViewcaseID)) return;
  MqCMResult& results = handler->GetResultModule();
  const KxString& name = target.info->m_sName;
  switch (target.info->m_resultType) {
    case 0:
      results.SetFringes(name, false);
      break;
    case 1:
      results.SetVector(name, false);
      break;
    case 2:
      results.SetDisplacement(name, false);
      break;
    default:
      break;
  }
}

void MqListViewResults::slotReturnPressed(QTreeWidgetItem* row)
{
  slotDoubleClicked(row);
}

namespace {

// The objects of one kind of display item in a case: their class, names and how many
// items the library holds.
struct MqSceneObjects {
  // The names come from the object class and the count from the library's manager. One index
  // serves for both and later for GetPropertiesObject, so the two have to list their objects in
  // the same order.
  MqObjectClass* objectClass = nullptr;
  KxStringArray names;
  int count = 0;

  KxString NameAt(int index) const
  {
    // The class may know fewer names than there are items; such an item keeps its menu entry, with
    // an empty text.
    return index < names.GetCount() ? names[index] : KxString(u"");
  }
};

MqSceneObjects mqlvr_SceneObjects(MqViewCase* viewCase, int classType, int count)
{
  MqSceneObjects objects;
  const MqViewCaseOCManager* classes = viewCase->GetOCManager();
  objects.objectClass = classes ? classes->GetClass(classType) : nullptr;
  if (objects.objectClass) objects.objectClass->GetNames(&objects.names);
  objects.count = count;
  return objects;
}

// A submenu of one entry per object, checked where `isChecked` holds; then, with `newID`
// of 0 or more, a separator when there are entries and "New".
QMenu* mqlvr_ObjectMenu(QMenu* menu, const QString& title, const MqSceneObjects& objects, int base,
                        int newID, const std::function<bool(int)>& isChecked)
{
  QMenu* sub = menu->addMenu(title);
  for (int i = 0; i < objects.count; i++) {
    // The index is added to the kind, so `base` must have its low 26 bits clear for ActOnMenuItem
    // to separate the two.
    QAction* entry = MqListView::AddMenuItem(sub, KxQToQString(objects.NameAt(i)), base + i);
    entry->setCheckable(true);
    // Called here and not kept for later, so callers may pass lambdas that refer to their local
    // variables.
    entry->setChecked(isChecked(i));
  }
  if (newID >= 0) {
    if (objects.count > 0) sub->addSeparator();
    MqListView::AddMenuItem(sub, mqlvr_Tr("MqListViewResults", "New"), newID);
  }
  return sub;
}

QAction* mqlvr_CheckEntry(QMenu* menu, const QString& text, int id, int icon, bool checked)
{
  QAction* entry = MqListView::AddMenuItem(menu, text, id);
  entry->setIcon(MqGetBrowserIcon(icon));
  entry->setCheckable(true);
  entry->setChecked(checked);
  // A style draws a checked entry with an icon as a sunken frame round the icon, which
  // does not read as checked: the menu shows the check mark instead of the icon.
  entry->setIconVisibleInMenu(false);
  return entry;
}

}  // namespace

// Builds the menu from the present state of the case; the caller deletes it. Null for rows that
// are not results and for unknown result types. The check marks matter beyond their look:
// ActOnMenuItem takes a checked entry as a wish to switch it off.
QMenu* MqListViewResults::CreateContextMenu(QTreeWidgetItem* row)
{
  MqResultTarget target;
  if (!mqlvr_Target(m_iViewcaseID, row, &target)) return nullptr;
  MqViewCase* viewCase = target.viewCase;
  const int x = target.info->m_iID;
  const int type = target.info->m_resultType;
  const char* const context = "MqListViewResults";
  auto* menu = new QMenu(this);
  if (type == 2) {
    mqlvr_CheckEntry(menu, mqlvr_Tr(context, "Show as Displacements"), kShowDisplacement,
                     kMqIconDisplacement, viewCase->GetDisplacementID() == x);
    return menu;
  }
  if (type != 0 && type != 1) {
    // The list is the menu's parent and would otherwise keep the unused menu for as long as it
    // lives.
    delete menu;
    return nullptr;
  }
  const bool scalar = type == 0;
  const KxCutPlaneManager* planes = viewCase->GetCutPlaneManager();
  const KxIsoSurfaceManager* surfaces = viewCase->GetIsoSurfaceManager();
  const KxIsoVolumeManager* volumes = viewCase->GetIsoVolumeManager();
  const MqSceneObjects planeObjects =
      mqlvr_SceneObjects(viewCase, 32, planes ? planes->GetNumCutPlanes() : 0);
  const MqSceneObjects surfaceObjects =
      mqlvr_SceneObjects(viewCase, 64, surfaces ? surfaces->GetNumIsoSurfaces() : 0);
  const MqSceneObjects volumeObjects =
      mqlvr_SceneObjects(viewCase, 8192, volumes ? volumes->GetNumIsoVolumes() : 0);
  // The lambdas use the managers without a test. That holds because a missing manager gives a
  // count of 0, and then mqlvr_ObjectMenu never calls them.
  const auto planeChecked = [&](int i) {
    return (scalar ? planes->GetMapScalarResultID(i) : planes->GetMapVectorResultID(i)).first == x;
  };
  const auto surfaceShown = [&](int i) {
    return (scalar ? surfaces->GetMapScalarResultID(i) : surfaces->GetMapVectorResultID(i)).first ==
           x;
  };
  // Computing and showing are separate: a surface can be computed from one scalar and coloured by
  // another, so it may be checked in one submenu and not in the other.
  const auto surfaceComputed = [&](int i) { return surfaces->GetIsoScalarResultID(i).first == x; };
  const auto volumeShown = [&](int i) {
    return (scalar ? volumes->GetMapScalarResultID(i) : volumes->GetMapVectorResultID(i)).first ==
           x;
  };
  const auto volumeComputed = [&](int i) { return volumes->GetIsoScalarResultID(i).first == x; };

  if (scalar) {
    mqlvr_CheckEntry(menu, mqlvr_Tr(context, "Show as Filled Contours"), kShowFringes,
                     kMqIconFringe, viewCase->GetFringeScalarID() == x);
    mqlvr_CheckEntry(menu, mqlvr_Tr(context, "Show as Contour Lines"), kShowContourLines,
                     kMqIconContourLines, viewCase->GetContourScalarID() == x);
    mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Show on Cutting plane"), planeObjects, kCutPlane,
                     kNewCutPlane, planeChecked);
    mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Compute Iso Surfaces"), surfaceObjects,
                     kIsoSurfaceCompute, kNewIsoSurface, surfaceComputed);
    QMenu* shown = mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Show on Iso Surface"), surfaceObjects,
                                    kIsoSurfaceShow, -1, surfaceShown);
    // This submenu has no "New" entry, so without any surface it is empty and gets disabled.
    shown->setEnabled(!shown->isEmpty());
    mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Compute Iso Volume"), volumeObjects,
                     kIsoVolumeCompute, kNewIsoVolume, volumeComputed);
    QMenu* onVolume = mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Show on Iso Volume"), volumeObjects,
                                       kIsoVolumeShow, -1, volumeShown);
    onVolume->setEnabled(!onVolume->isEmpty());
    return menu;
  }
  const KxIntArray& vectors = viewCase->GetSelectedVectorIDs();
  const int k = vectors.GetCount();
  const bool isShown = vectors.Find(x) >= 0;
  // For result 4: with no vectors shown there is one unchecked entry, with {4} one checked entry.
  // With {9} an unchecked "add" entry joins it, and with {4, 9} the "add" entry is checked while
  // the first is not, because choosing the first would leave 4 alone.
  const bool only = k == 1 && isShown;
  mqlvr_CheckEntry(menu, mqlvr_Tr(context, "Show as Vectors"), kShowVectors, kMqIconVectors, only);
  if (k >= 1 && !only)
    mqlvr_CheckEntry(menu, mqlvr_Tr(context, "Show as Vectors (add)"), kShowVectorsAdd,
                     kMqIconVectors, isShown);
  mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Show on Cutting plane"), planeObjects, kCutPlane,
                   kNewCutPlane, planeChecked);
  QMenu* shown = mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Show on Iso Surface"), surfaceObjects,
                                  kIsoSurfaceShow, -1, surfaceShown);
  shown->setEnabled(!shown->isEmpty());
  mqlvr_ObjectMenu(menu, mqlvr_Tr(context, "Show on Iso Volume"), volumeObjects, kIsoVolumeShow, -1,
                   volumeShown);
  return menu;
}

// `checked` is the entry's state before it was chosen: a checked entry takes the result away and
// an unchecked one sets it. Negative ids do nothing, and neither does anything happen if the
// list's case cannot be made active.
void MqListViewResults::ActOnMenuItem(QTreeWidgetItem* row, int id, bool checked)
{
  MqResultTarget target;
  MqCommandHandler* handler = MqGetCommandHandler();
  if (id < 0 || !handler || !mqlvr_Target(m_iViewcaseID, row, &target)) return;
  // The entries show the state of the list's case, so they act on that case.
  if (!MqActivatePageCase(m_iViewcaseID)) return;
  MqViewCase* viewCase = target.viewCase;
  const KxDataResultInfo& info = *target.info;
  const int type = info.m_resultType;
  const bool scalar = type == 0;
  const int databaseID = viewCase->GetDatabaseID();
  // Names go to the commands as values, matched exactly; properties take the result
  // itself, so no name is ever parsed again.
  const KxString& name = info.m_sName;
  const KxString none(u"none");
  const KxIntCoord2D result = mqlvr_ResultKey(info);
  // The default key stands for no result and clears the property. The "New" entries use `result`
  // directly, since a new object has nothing to switch off.
  const KxIntCoord2D value = checked ? KxIntCoord2D() : result;
  MqCMResult& results = handler->GetResultModule();

  // Ids below 2^26 are the entries without an object index. The type is tested along with the id,
  // so an id that does not fit the row's type is ignored.
  if (id < (1 << 26)) {
    if (type == 2 && id == kShowDisplacement) {
      results.SetDisplacement(checked ? none : name, false);
    } else if (scalar && id == kShowFringes) {
      results.SetFringes(checked ? none : name, false);
    } else if (scalar && id == kShowContourLines) {
      results.SetContourLines(checked ? none : name, false);
    } else if (type == 1 && id == kShowVectors) {
      if (checked)
        results.DeleteVector(name, false);
      else
        results.SetVector(name, false);
    } else if (type == 1 && id == kShowVectorsAdd) {
      if (checked)
        results.DeleteVector(name, false);
      else
        results.AddVector(name, false);
    }
    return;
  }
  // The bits from 26 up are the kind and those below the index: 134217733 is 2^27 + 5, so kind
  // 134217728 and index 5. The "New" ids are compared as kinds too, so their low bits must be
  // zero.
  const int kind = id & ~((1 << 26) - 1);
  const int index = id & ((1 << 26) - 1);
  const MqViewCaseOCManager* classes = viewCase->GetOCManager();
  const auto classOf = [classes](int classType) {
    return classes ? classes->GetClass(classType) : nullptr;
  };
  // The object at the index becomes the only selected one of its class.
  const auto selectAt = [](MqObjectClass* objectClass, int at) {
    const MqPropertiesObject* object = objectClass ? objectClass->GetPropertiesObject(at) : nullptr;
    // Without an object at the index the selection stays as it was and the callers skip the
    // property, which would otherwise reach an object the user did not pick.
    if (!object) return false;
    objectClass->SelectCommand(object->GetID(), false);
    return true;
  };
  // Names no object, only the class, which is why an existing object is selected through selectAt
  // first. The database id goes along because result ids belong to a database.
  const auto apply = [databaseID](MqObjectClass* objectClass, int propertyID,
                                  const KxIntCoord2D& key) {
    if (objectClass) objectClass->ApplyResultIDCommand(propertyID, key, databaseID, 0);
  };
  MqObjectClass* planes = classOf(32);
  MqObjectClass* surfaces = classOf(64);
  MqObjectClass* volumes = classOf(8192);
  switch (kind) {
    case kCutPlane:
      if (selectAt(planes, index)) apply(planes, scalar ? 214 : 216, value);
      break;
    case kNewCutPlane:
      handler->GetCutplaneModule().New(KxString(u""), 100119);
      // There is no selectAt here: the property goes to the class as New leaves it, so this call
      // has to follow New directly.
      apply(planes, scalar ? 214 : 216, result);
      break;
    case kIsoSurfaceShow:
      if (selectAt(surfaces, index)) apply(surfaces, scalar ? 154 : 156, value);
      break;
    case kIsoSurfaceCompute:
      // Only a scalar can define an iso surface. The menu offers the entry for scalars only, and
      // the test keeps the same rule for other callers.
      if (scalar && selectAt(surfaces, index)) apply(surfaces, 152, value);
      break;
    case kNewIsoSurface:
      if (!scalar) break;
      handler->GetIsosurfaceModule().New(KxString(u""), 100128);
      apply(surfaces, 152, result);
      // Sets the property of the "compute" entry and then that of the "show" entry, so the new
      // surface is both computed from and coloured by the result.
      apply(surfaces, 154, result);
      break;
    case kIsoVolumeShow:
      if (selectAt(volumes, index)) apply(volumes, scalar ? 179 : 180, value);
      break;
    case kIsoVolumeCompute:
      if (scalar && selectAt(volumes, index)) apply(volumes, 178, value);
      break;
    case kNewIsoVolume:
      if (!scalar) break;
      handler->GetIsovolumeModule().New(KxString(u""), 100134);
      // As for the iso surface: the first property is the one of the "compute" entry, the second
      // that of the "show" entry.
      apply(volumes, 178, result);
      apply(volumes, 179, result);
      break;
    default:
      break;
  }
}

void MqListViewResults::slotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition,
                                                 int column)
{
  (void)column;
  // Deleted at the end of this call; the list as its parent would otherwise collect a menu per
  // right click.
  std::unique_ptr<QMenu> menu(CreateContextMenu(row));
  if (menu) {
    QAction* chosen = menu->exec(globalPosition);
    // The entry's state before the choice: a checkable entry toggles when chosen.
    const bool wasChecked = chosen && chosen->isCheckable() ? !chosen->isChecked() : false;
    // An entry that was checked reads as unchecked by now, so wasChecked is true and the result is
    // taken away. For entries that cannot be checked, such as "New", it is false.
    ActOnMenuItem(row, ActionID(chosen), wasChecked);
  }
  // Asked for after a right click on any row, even if the menu was dismissed or the row has none.
  if (row) mqlvr_RefreshWorkspace();
}

// The signal gives the position in viewport coordinates, which itemAt and columnAt expect, while
// the menu needs a global one. Empty space is passed on as a null row with column -1.
void MqListViewResults::slotCustomContextMenu(const QPoint& position)
{
  QTreeWidgetItem* row = itemAt(position);
  slotContextMenuRequested(row, viewport()->mapToGlobal(position),
                           row ? columnAt(position.x()) : -1);
}

// Lets the user pick one result. The mode is set after the base constructor, which turns selection
// off, and AddResults makes only rows without children selectable, so groups and branches cannot
// be picked.
MqListViewResultsSelection::MqListViewResultsSelection(int viewCaseID, QWidget* parent,
                                                       const char* name)
    : MqListViewResultsBase(viewCaseID, parent, name)
{
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// The same list for callers that also need window flags.
MqListViewResultsSelection::MqListViewResultsSelection(int viewCaseID, QWidget* parent,
                                                       const char* name, Qt::WindowFlags flags)
    : MqListViewResultsBase(viewCaseID, parent, name, flags)
{
  setSelectionMode(QAbstractItemView::SingleSelection);
}

MqListViewResultsSelection::~MqListViewResultsSelection() = default;
