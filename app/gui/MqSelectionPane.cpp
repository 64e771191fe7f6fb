#include "MqSelectionPane.h"

#include <QSizePolicy>

#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqViewManager.h"

MqSelectionPane::MqSelectionPane(QWidget* parent, const char* name) : QDockWidget(parent)
{
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(tr("Selection"));
  auto* contents = new QWidget(this);
  contents->setObjectName(QStringLiteral("SelectionPane"));
  setWidget(contents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

MqSelectionPane::~MqSelectionPane() = default;

void MqSelectionPane::Refresh(int currentRow)
{
  m_bRefreshPending = true;
  if (MqViewManager* views = MqGetViewManager()) views->RedrawAll(false);
  m_iCurrentRow = currentRow < 0 ? -1 : currentRow;
  update();
}

void MqSelectionPane::paintEvent(QPaintEvent* event)
{
  m_bRefreshPending = false;
  QDockWidget::paintEvent(event);
}

int MqGetMeasureMode()
{
  MqMainWindow* window = MqGetMainWindow();
  MqSelectionPane* pane = window ? window->GetSelectionPane() : nullptr;
  return pane ? pane->GetMeasureMode() : MqSelectionPane::kMeasureNone;
}

int MqSelectionPaneItemTypeIndex(int itemType)
{
  static const int kTypes[] = {1, 4, 5, 2, 11};
  for (int i = 0; i < int(sizeof kTypes / sizeof kTypes[0]); i++)
    if (kTypes[i] == itemType) return i;
  return -1;
}
