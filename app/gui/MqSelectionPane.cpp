#include "MqSelectionPane.h"

#include "MqGlobals.h"
#include "MqMainWindow.h"

MqSelectionPane::MqSelectionPane(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("SelectionPane"));
}

MqSelectionPane::~MqSelectionPane() = default;

void MqSelectionPane::MarkForRefresh(int currentRow)
{
  m_bRefreshPending = true;
  m_iCurrentRow = currentRow < 0 ? -1 : currentRow;
  update();
}

void MqSelectionPane::paintEvent(QPaintEvent* event)
{
  m_bRefreshPending = false;
  QWidget::paintEvent(event);
}

int MqGetMeasureMode()
{
  MqMainWindow* window = MqGetMainWindow();
  MqSelectionPane* pane = window ? window->GetSelectionPane() : nullptr;
  return pane ? pane->GetMeasureMode() : MqSelectionPane::kMeasureNone;
}
