/*
 * Turns a configuration ID into a tree of splitters, containers and view widgets, then puts views
 * into it. SetConfiguration decodes the ID and calls Rebuild, which notes the wanted view order,
 * lets BuildLayout replace the widgets, and finishes with AssignViews and a refresh of the
 * containers. The query methods derive the arrangement from which splitter pointers are set, so
 * those pointers and the two widget arrays have to change together. Views are carried across a
 * rebuild by ID, because the widgets showing them are deleted on the way.
 */
#include "KxQViewports.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <algorithm>
#include <vector>

#include "KxArray.h"
#include "KxQAPIViewWidget.h"
#include "KxQUtils.h"
#include "KxQVPWidgetContainer.h"
#include "KxView.h"
#include "KxViewManager.h"

namespace {

// The configurations by ID: main orientation (0 horizontal, 1 vertical), first and second
// sub-split. ID 1 is the single, unsplit viewport.
struct KxQViewportConfig {
  int orientation;
  bool firstSub;
  bool secondSub;
};
// Indexed directly by ID, so entry 0 is a filler that the range check in DecodeConfiguration keeps
// out of reach. The table must stay the inverse of ComputeConfiguration: entry 6 is {0, false,
// true}, and a horizontal split with only the second sub-split computes to 6.
const KxQViewportConfig kViewportConfigs[10] = {
    {0, false, false}, {0, false, false}, {1, false, false}, {0, false, false}, {1, false, true},
    {1, true, false},  {0, false, true},  {0, true, false},  {1, true, true},   {0, true, true},
};

Qt::Orientation kxvp_QtOrientation(int orientation)
{
  return orientation == 1 ? Qt::Vertical : Qt::Horizontal;
}

// Keeps the first position of an ID and drops repeats: 7, 5, 7 becomes 7, 5.
void kxvp_AddOnce(std::vector<int>& list, int id)
{
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

}  // namespace

// No viewport exists after construction, and the configuration stays 0 until BuildLayout runs.
// Building here would not reach overrides of the virtual Create methods.
KxQViewports::KxQViewports(QWidget* parent, const char* name) : QFrame(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // The view widgets cover the frame: nothing needs erasing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

KxQViewports::~KxQViewports() = default;

int KxQViewports::ComputeConfiguration(bool split, int orientation, bool firstSub, bool secondSub)
{
  // Without a split the other arguments are ignored, so stray sub-split flags still give 1.
  if (!split) return 1;
  if (orientation == 1) return firstSub ? (secondSub ? 8 : 5) : (secondSub ? 4 : 2);
  return firstSub ? (secondSub ? 9 : 7) : (secondSub ? 6 : 3);
}

bool KxQViewports::DecodeConfiguration(int id, bool* split, int* orientation, bool* firstSub,
                                       bool* secondSub)
{
  if (id < 1 || id > 9) return false;
  const KxQViewportConfig& config = kViewportConfigs[id];
  *split = id != 1;
  *orientation = config.orientation;
  *firstSub = config.firstSub;
  *secondSub = config.secondSub;
  return true;
}

bool KxQViewports::SetConfiguration(int id, KxViewManager* manager, bool currentFirst)
{
  // Before the first build the stored configuration is 0 too, so asking for the current one then
  // fails in the decoder.
  if (id == 0) id = m_iConfiguration;
  bool split = false, firstSub = false, secondSub = false;
  int orientation = 0;
  if (!DecodeConfiguration(id, &split, &orientation, &firstSub, &secondSub)) return false;
  Rebuild(split, orientation, firstSub, secondSub, manager, currentFirst);
  return true;
}

void KxQViewports::Rebuild(bool split, int orientation, bool firstSub, bool secondSub,
                           KxViewManager* manager, bool currentFirst)
{
  // The IDs must be collected before BuildLayout, which deletes the view widgets that GetView
  // asks. With viewports showing 7 and 5 and a manager listing 5, 6, 7, currentFirst gives 7, 5,
  // 6; without it the order is 5, 6, 7.
  KxIntArray order;
  if (manager) {
    std::vector<int> ids;
    if (currentFirst)
      for (int i = 0; i < 4; i++)
        if (GetView(i)) kxvp_AddOnce(ids, GetView(i)->GetID());
    for (int i = 0; i < manager->GetNumViews(); i++)
      if (manager->GetView(i)) kxvp_AddOnce(ids, manager->GetView(i)->GetID());
    for (int id : ids) order.Add(id);
  }
  BuildLayout(split, orientation, firstSub, secondSub);
  if (manager) {
    AssignViews(manager, &order, nullptr);
    RefreshActiveViewState();
  }
  show();
}

QSplitter* KxQViewports::NewSplitter(QWidget* parent, int orientation)
{
  auto* splitter = new QSplitter(parent);
  splitter->setOrientation(kxvp_QtOrientation(orientation));
  splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return splitter;
}

// Ownership follows the Qt parents: the splitter owns the container and the container the view
// widget, or the splitter owns the view widget directly. The order of calls sets the place within
// the splitter, while `index` only sets the array slot. The container flag is read here, so
// changing it has no effect on viewports already built.
void KxQViewports::AddViewport(QSplitter* splitter, int index)
{
  QWidget* parent = splitter;
  if (m_bUseContainers) {
    KxQVPWidgetContainer* container = CreateWidgetContainer(splitter, index);
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->addWidget(container);
    m_apContainers[index] = container;
    parent = container;
  }
  KxQAPIViewWidget* widget = CreateViewWidget(parent, index);
  widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (m_bUseContainers)
    m_apContainers[index]->SetViewWidget(widget);
  else
    splitter->addWidget(widget);
  m_apViewWidgets[index] = widget;
}

int KxQViewports::BuildLayout(bool split, int orientation, bool firstSub, bool secondSub)
{
  hide();
  DestroyLayout();
  int count = 0;
  if (!split) {
    // The single view widget sits in the frame itself, without a container.
    m_apViewWidgets[0] = CreateViewWidget(this, 0);
    m_apViewWidgets[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    count = 1;
  } else {
    // Sub-splitters run across the main one, which is what makes a full grid of four possible.
    const int perpendicular = orientation == 0 ? 1 : 0;
    m_pSplitterMain = NewSplitter(this, orientation);
    m_pSplitterMain->setObjectName(QStringLiteral("m_pSplitterMain"));
    if (firstSub) {
      m_pSplitterSub1 = NewSplitter(m_pSplitterMain, perpendicular);
      m_pSplitterSub1->setObjectName(QStringLiteral("m_pSplitterSub1"));
      m_pSplitterMain->addWidget(m_pSplitterSub1);
      AddViewport(m_pSplitterSub1, 0);
      // Row-by-row numbering decides the partner of viewport 0: side by side, the left column
      // holds 0 above 2; stacked, the top row holds 0 beside 1.
      AddViewport(m_pSplitterSub1, orientation == 0 ? 2 : 1);
      count = 2;
    } else {
      AddViewport(m_pSplitterMain, 0);
      count = 1;
    }
    // Indices for the second half. Stacked, they continue after the first half: 1 and 2, or 2 and
    // 3 after a first sub-split. Side by side, the right column starts with 1 in the top row, and
    // its lower viewport is 3 if the left column already took 2, otherwise 2.
    int a = count, b = count + 1;
    if (orientation != 1) {
      a = 1;
      b = firstSub ? 3 : 2;
    }
    if (secondSub) {
      m_pSplitterSub2 = NewSplitter(m_pSplitterMain, perpendicular);
      m_pSplitterSub2->setObjectName(QStringLiteral("m_pSplitterSub2"));
      m_pSplitterMain->addWidget(m_pSplitterSub2);
      AddViewport(m_pSplitterSub2, a);
      AddViewport(m_pSplitterSub2, b);
      count += 2;
    } else {
      AddViewport(m_pSplitterMain, a);
      count += 1;
    }
  }
  // A QWidget takes no second layout while it has one, so this relies on DestroyLayout having
  // deleted the previous one.
  m_pLayout = new QHBoxLayout(this);
  m_pLayout->setContentsMargins(0, 0, 0, 0);
  if (m_pSplitterMain)
    m_pLayout->addWidget(m_pSplitterMain);
  else
    m_pLayout->addWidget(m_apViewWidgets[0]);
  for (QSplitter* splitter : {m_pSplitterSub1, m_pSplitterSub2, m_pSplitterMain})
    if (splitter) KxQSetSplitterRatio(splitter, 1, 1);
  if (m_bUseContainers)
    for (KxQAPIViewWidget* widget : m_apViewWidgets)
      if (widget)
        connect(widget, &KxQAPIViewWidget::signalActiveViewChanged, this,
                &KxQViewports::slotRefreshActiveViewStateFromAPI);
  // Set last, since DestroyLayout has reset it to 0 above.
  m_iConfiguration = ComputeConfiguration(split, orientation, firstSub, secondSub);
  return count;
}

// Deleting the main splitter also deletes the sub-splitters, containers and view widgets below it,
// so their pointers are only cleared afterwards. Before the first build all pointers are null,
// which delete accepts.
void KxQViewports::DestroyLayout()
{
  // Deleting a view widget detaches its view; the views stay with the view manager.
  if (m_pSplitterMain) {
    delete m_pSplitterMain;
  } else if (m_apContainers[0]) {
    delete m_apContainers[0];
  } else {
    delete m_apViewWidgets[0];
  }
  delete m_pLayout;
  m_pLayout = nullptr;
  m_pSplitterMain = m_pSplitterSub1 = m_pSplitterSub2 = nullptr;
  std::fill(std::begin(m_apViewWidgets), std::end(m_apViewWidgets), nullptr);
  std::fill(std::begin(m_apContainers), std::end(m_apContainers), nullptr);
  m_iConfiguration = 0;
}

// Settles an ID order first, then fills viewports from 0 up. `preferred` selects which IDs move to
// the front, not their order among themselves: with IDs 5, 6, 7, 8, two viewports and preferred 8,
// 6, the order becomes 6, 8, 5, 7 and the viewports show 6 and 8.
void KxQViewports::AssignViews(KxViewManager* manager, const KxIntArray* ids,
                               const KxIntArray* preferred)
{
  const int n = GetNumViewports();
  std::vector<int> list;
  if (ids) {
    for (int i = 0; i < ids->GetCount(); i++) list.push_back((*ids)[i]);
  } else if (manager) {
    for (int i = 0; i < manager->GetNumViews(); i++)
      if (manager->GetView(i)) list.push_back(manager->GetView(i)->GetID());
  }
  std::vector<int> order = list;
  if (preferred) {
    // With -1 gone from the list, a -1 entry in `preferred` matches nothing.
    list.erase(std::remove(list.begin(), list.end(), -1), list.end());
    std::vector<int> chosen;
    for (int i = 0; i < preferred->GetCount() && int(chosen.size()) < n; i++) {
      const int id = (*preferred)[i];
      if (std::find(list.begin(), list.end(), id) != list.end()) kxvp_AddOnce(chosen, id);
    }
    order.clear();
    for (int id : list)
      if (std::find(chosen.begin(), chosen.end(), id) != chosen.end()) kxvp_AddOnce(order, id);
    for (int id : list) kxvp_AddOnce(order, id);
  }
  // Clearing comes first so that viewports left without an ID end up empty instead of keeping
  // their former view. An ID the manager cannot resolve still uses up its viewport.
  for (int i = 0; i < n; i++)
    if (m_apViewWidgets[i]) m_apViewWidgets[i]->SetView(nullptr);
  for (int i = 0; i < n && i < int(order.size()); i++) {
    KxView* view = manager ? manager->GetViewByID(order[size_t(i)]) : nullptr;
    if (view && m_apViewWidgets[i]) m_apViewWidgets[i]->SetView(view);
  }
}

void KxQViewports::RefreshActiveViewState()
{
  for (KxQVPWidgetContainer* container : m_apContainers)
    if (container) container->UpdateActiveState(false);
}

// All containers are refreshed, not just the sender's, because the one that lost the active view
// has to change as well as the one that gained it.
void KxQViewports::slotRefreshActiveViewStateFromAPI()
{
  RefreshActiveViewState();
}

KxQAPIViewWidget* KxQViewports::CreateViewWidget(QWidget* parent, int index)
{
  const QByteArray name = QStringLiteral("pAPIViewWidgets%1").arg(index).toLatin1();
  return new KxQAPIViewWidget(true, parent, name.constData());
}

KxQVPWidgetContainer* KxQViewports::CreateWidgetContainer(QWidget* parent, int index)
{
  const QByteArray name = QStringLiteral("pVPWidgetContainer%1").arg(index).toLatin1();
  return new KxQVPWidgetContainer(parent, name.constData());
}

int KxQViewports::GetNumViewports() const
{
  // Each missing sub-splitter turns a pair of viewports into one: configuration 7 has only the
  // first, giving 4 - 0 - 1 = 3. The result is also the bound for valid indices, which run without
  // gaps from 0.
  if (m_pSplitterMain) return 4 - (m_pSplitterSub1 ? 0 : 1) - (m_pSplitterSub2 ? 0 : 1);
  return m_apViewWidgets[0] || m_apContainers[0] ? 1 : 0;
}

KxQAPIViewWidget* KxQViewports::GetViewWidget(int index) const
{
  return index >= 0 && index < 4 ? m_apViewWidgets[index] : nullptr;
}

KxQVPWidgetContainer* KxQViewports::GetContainer(int index) const
{
  return index >= 0 && index < 4 ? m_apContainers[index] : nullptr;
}

KxView* KxQViewports::GetView(int index) const
{
  KxQAPIViewWidget* widget = GetViewWidget(index);
  return widget ? widget->GetView() : nullptr;
}

int KxQViewports::FindViewport(int viewId) const
{
  for (int i = 0; i < 4; i++)
    if (GetView(i) && GetView(i)->GetID() == viewId) return i;
  return -1;
}

KxQAPIViewWidget* KxQViewports::FindFreeViewWidget() const
{
  for (KxQAPIViewWidget* widget : m_apViewWidgets)
    if (widget && !widget->GetView()) return widget;
  return nullptr;
}

// A viewport that spans two cells answers only for its first one: in configuration 6, row 1,
// column 0 gives -1 although viewport 0 fills the whole left side. The bottom right cell is 3
// after a first sub-split and 2 without one, as in configurations 4 and 6.
int KxQViewports::GetViewportIndex(int row, int column) const
{
  const bool first = m_pSplitterSub1 != nullptr, second = m_pSplitterSub2 != nullptr;
  const int lastCorner = first ? 3 : 2;
  if (!m_pSplitterMain) return row == 0 && column == 0 ? 0 : -1;
  if (m_pSplitterMain->orientation() == Qt::Vertical) {
    if (row == 0) return column == 0 ? 0 : column == 1 && first ? 1 : -1;
    if (column == 0) return first ? 2 : 1;
    return column == 1 && second ? lastCorner : -1;
  }
  if (column == 0) return row == 0 ? 0 : row == 1 && first ? 2 : -1;
  if (row == 0) return 1;
  return row == 1 && second ? lastCorner : -1;
}

KxQAPIViewWidget* KxQViewports::GetViewWidgetAt(int row, int column) const
{
  // An index of -1 for an empty cell comes back from GetViewWidget as null.
  return GetViewWidget(GetViewportIndex(row, column));
}

void KxQViewports::UpdateAll()
{
  for (int i = 0; i < 4; i++) {
    if (m_apViewWidgets[i]) m_apViewWidgets[i]->update();
    if (m_apContainers[i]) m_apContainers[i]->update();
  }
}
