#include "MqSelectionPane.h"

#include "MqGlobals.h"
#include "MqMainWindow.h"

MqSelectionPane::MqSelectionPane(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("SelectionPane"));
}

MqSelectionPane::~MqSelectionPane() = default;

int MqGetMeasureMode()
{
  MqMainWindow* window = MqGetMainWindow();
  MqSelectionPane* pane = window ? window->GetSelectionPane() : nullptr;
  return pane ? pane->GetMeasureMode() : MqSelectionPane::kMeasureNone;
}
