/*
 * Builds the workspace panel through the shared form steps.
 */
#include "MqProjWorkspace_base.h"

#include "MqFormSupport.h"

MqProjWorkspace_base::MqProjWorkspace_base(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
  // The overload for plain widgets sets no modality, as the panel is no dialog.
  MqFormBegin(this, name);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
}

MqProjWorkspace_base::~MqProjWorkspace_base() = default;

void MqProjWorkspace_base::languageChange()
{
  retranslateUi(this);
}
