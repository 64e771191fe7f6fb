#include "MqPropertiesWidget.h"

#include <QSizePolicy>

#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqProject.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

MqPropertiesWidget::MqPropertiesWidget(QWidget* parent, const char* name) : QWidget(parent)
{
  setObjectName(QString::fromLatin1(name));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

MqPropertiesWidget::~MqPropertiesWidget() = default;

void MqPropertiesWidget::SyncWithCurrentClass()
{
  m_iSyncCount++;
  MqViewCase* viewCase = MqGetActiveViewCase();
  MqProject* project = MqGetProject();
  MqObjectClass* found = nullptr;
  if (viewCase && viewCase->GetOCManager())
    found = viewCase->GetOCManager()->FindClassWithSelection();
  if (!found && project && project->GetGlobalOCManager())
    found = project->GetGlobalOCManager()->FindClassWithSelection();
  m_pClass = found;
  update();
}

void MqPropertiesWidget::RefreshPropWidgetByID(int, bool) {}

void MqPropertiesWidget::SetPickButtonOn(int, bool) {}

void MqPropertiesWidget::ShowPage(int index)
{
  m_iPage = index;
}
