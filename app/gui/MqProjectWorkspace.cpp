#include "MqProjectWorkspace.h"

#include <QTabWidget>
#include <QVBoxLayout>

MqProjectWorkspace::MqProjectWorkspace(QWidget* parent, const char* name) : QWidget(parent)
{
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(tr("Project Workspace"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pTabs = new QTabWidget(this);
  layout->addWidget(m_pTabs);
  // The tab order is fixed; the pages fill as the panel's lists are built.
  const char* pages[][2] = {{"WorkspaceTab", "Workspace"},
                            {"PlotsTab", "Plots"},
                            {"ResultsTab", "Results"},
                            {"ObjectsTab", "Objects"}};
  for (const auto& page : pages) {
    auto* widget = new QWidget(m_pTabs);
    widget->setObjectName(QString::fromLatin1(page[0]));
    m_pTabs->addTab(widget, tr(page[1]));
  }
}

MqProjectWorkspace::~MqProjectWorkspace() = default;

void MqProjectWorkspace::MarkForRefresh()
{
  m_bRefreshPending = true;
  update();
}

void MqProjectWorkspace::ClearCaseLists()
{
  MarkForRefresh();
}

void MqProjectWorkspace::UpdateCaseLists(int)
{
  MarkForRefresh();
}

void MqProjectWorkspace::ShowPage(int kind)
{
  const int index = kind == 2 ? 1 : kind == 3 ? 2 : kind == 4 ? 3 : 0;
  m_pTabs->setCurrentIndex(index);
}

QString MqProjectWorkspace::GetCurrentPageName() const
{
  return m_pTabs->currentWidget() ? m_pTabs->currentWidget()->objectName() : QString();
}

void MqProjectWorkspace::paintEvent(QPaintEvent* event)
{
  m_bRefreshPending = false;
  QWidget::paintEvent(event);
}
