/*
 * Builds the particle-trace form, connects both closing buttons once setupUi has created them, and
 * resets the view list with the texts.
 */
#include "MqAnimSetupParticleTrace_base.h"

#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include "MqFormSupport.h"

MqAnimSetupParticleTrace_base::MqAnimSetupParticleTrace_base(QWidget* parent, const char* name,
                                                             bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
  connect(m_pCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pOkButton, &QPushButton::clicked, this, &QDialog::accept);
}

void MqAnimSetupParticleTrace_base::languageChange()
{
  retranslateUi(this);
  // A language change also puts this list back to its placeholder, so views filled in before have
  // to be filled in again.
  MqFormResetList(m_pListViewCompatibleViews, {tr("1")}, QString(), 3);
}

void MqAnimSetupParticleTrace_base::slotApply()
{
  MqFormNotImplemented("MqAnimSetupParticleTrace_base::slotApply()");
}
