#include "KxQViewports.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <vector>

#include "KxArray.h"
#include "KxQAPIViewWidget.h"
#include "KxView.h"
#include "KxViewManager.h"

namespace {
const int kLayoutPositions[10][4] = {
    {-1, -1, -1, -1}, {0, -1, -1, -1}, {0, 2, -1, -1}, {0, 1, -1, -1}, {0, 2, 3, -1},
    {0, 1, 2, -1},    {0, 1, 3, -1},   {0, 1, 2, -1},  {0, 1, 2, 3},   {0, 1, 2, 3},
};
}  // namespace

KxQViewports::KxQViewports(QWidget* parent) : QWidget(parent)
{
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
}

KxQViewports::~KxQViewports() = default;

int KxQViewports::GetPositions(int layout, int positions[4])
{
  if (layout < 1 || layout > 9) return 0;
  int n = 0;
  for (int i = 0; i < 4; i++) {
    positions[i] = kLayoutPositions[layout][i];
    if (positions[i] >= 0) n++;
  }
  return n;
}

KxQAPIViewWidget* KxQViewports::CreateViewWidget(QWidget* parent, int index)
{
  auto* widget = new KxQAPIViewWidget(parent);
  widget->setObjectName(QString::asprintf("pAPIViewWidgets%d", index));
  return widget;
}

void KxQViewports::DestroyLayout()
{
  for (auto*& w : m_apWidgets) {
    if (w) w->SetView(nullptr);
    w = nullptr;
  }
  delete m_pRoot;
  m_pRoot = nullptr;
}

void KxQViewports::BuildLayout(int layout)
{
  QWidget* cell[4] = {nullptr, nullptr, nullptr, nullptr};
  int positions[4];
  GetPositions(layout, positions);
  auto split = [](Qt::Orientation o, QWidget* a, QWidget* b) {
    auto* s = new QSplitter(o);
    s->setChildrenCollapsible(false);
    s->addWidget(a);
    s->addWidget(b);
    return s;
  };
  for (int i = 0; i < 4; i++)
    if (positions[i] >= 0)
      cell[positions[i]] = m_apWidgets[positions[i]] = CreateViewWidget(nullptr, positions[i]);
  const Qt::Orientation beside = Qt::Horizontal, above = Qt::Vertical;
  switch (layout) {
    case 1:
      m_pRoot = cell[0];
      break;
    case 2:
      m_pRoot = split(above, cell[0], cell[2]);
      break;
    case 3:
      m_pRoot = split(beside, cell[0], cell[1]);
      break;
    case 4:
      m_pRoot = split(above, cell[0], split(beside, cell[2], cell[3]));
      break;
    case 5:
      m_pRoot = split(above, split(beside, cell[0], cell[1]), cell[2]);
      break;
    case 6:
      m_pRoot = split(beside, cell[0], split(above, cell[1], cell[3]));
      break;
    case 7:
      m_pRoot = split(beside, split(above, cell[0], cell[2]), cell[1]);
      break;
    case 8:
      m_pRoot = split(above, split(beside, cell[0], cell[1]), split(beside, cell[2], cell[3]));
      break;
    default:
      m_pRoot = split(beside, split(above, cell[0], cell[2]), split(above, cell[1], cell[3]));
      break;
  }
  m_pRoot->setParent(this);
  static_cast<QVBoxLayout*>(QWidget::layout())->addWidget(m_pRoot);
  m_pRoot->show();
}

bool KxQViewports::SetConfiguration(int id, KxViewManager* manager, bool)
{
  if (id == 0) id = m_iConfiguration;
  if (id < 1 || id > 9) return false;
  DestroyLayout();
  BuildLayout(id);
  m_iConfiguration = id;
  AssignViews(manager, nullptr, nullptr);
  return true;
}

void KxQViewports::AssignViews(KxViewManager* manager, const KxIntArray* ids,
                               const KxIntArray* preferred)
{
  std::vector<KxView*> order;
  auto listed = [&](int id) {
    if (!ids) return true;
    for (int i = 0; i < ids->GetCount(); i++)
      if ((*ids)[i] == id) return true;
    return false;
  };
  auto add = [&](KxView* v) {
    if (!v || !listed(v->GetID())) return;
    for (KxView* o : order)
      if (o == v) return;
    order.push_back(v);
  };
  if (manager && preferred)
    for (int i = 0; i < manager->GetNumViews(); i++)
      for (int k = 0; k < preferred->GetCount(); k++)
        if (manager->GetView(i) && manager->GetView(i)->GetID() == (*preferred)[k])
          add(manager->GetView(i));
  if (manager)
    for (int i = 0; i < manager->GetNumViews(); i++) add(manager->GetView(i));
  size_t next = 0;
  for (int i = 0; i < GetNumViewports(); i++) {
    KxQAPIViewWidget* w = GetViewWidget(i);
    w->SetView(next < order.size() ? order[next++] : nullptr);
  }
}

int KxQViewports::GetNumViewports() const
{
  int n = 0;
  for (KxQAPIViewWidget* w : m_apWidgets)
    if (w) n++;
  return n;
}

KxQAPIViewWidget* KxQViewports::GetViewWidget(int index) const
{
  int n = 0;
  for (KxQAPIViewWidget* w : m_apWidgets)
    if (w && n++ == index) return w;
  return nullptr;
}

KxView* KxQViewports::GetView(int index) const
{
  KxQAPIViewWidget* w = GetViewWidget(index);
  return w ? w->GetView() : nullptr;
}

int KxQViewports::FindViewport(int viewId) const
{
  for (int i = 0; i < GetNumViewports(); i++)
    if (GetView(i) && GetView(i)->GetID() == viewId) return i;
  return -1;
}

void KxQViewports::UpdateAll()
{
  for (KxQAPIViewWidget* w : m_apWidgets)
    if (w) w->update();
}
