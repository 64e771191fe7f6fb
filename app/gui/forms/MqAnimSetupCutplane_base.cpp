/*
 * Builds the cut-plane form and connects its Cancel button, which is possible only after setupUi
 * has created the button. OK is left unconnected here.
 */
#include "MqAnimSetupCutplane_base.h"

#include <QPushButton>

#include "MqFormSupport.h"

MqAnimSetupCutplane_base::MqAnimSetupCutplane_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
  connect(m_pCancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MqAnimSetupCutplane_base::languageChange()
{
  retranslateUi(this);
}
