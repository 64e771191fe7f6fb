/*
 * Builds the animation set-up form, wires OK and Cancel, and leaves applying to a derived class.
 */
#include "MqAnimSetup_base.h"

#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include "MqFormSupport.h"

MqAnimSetup_base::MqAnimSetup_base(QWidget* parent, const char* name, bool modal,
                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  // Precedes setupUi() because the generated code supplies a default object name only when none is
  // set.
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
  connect(m_pCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pOkButton, &QPushButton::clicked, this, &QDialog::accept);
}

void MqAnimSetup_base::languageChange()
{
  retranslateUi(this);
  // Clears the tree first, so a later language change also discards rows a derived class has
  // added; its override must refill them.
  MqFormResetList(m_pListViewStates, {tr("1")}, QString(), 3);
  MqFormResetList(m_pListViewCompatibleViews, {tr("1")}, QString(), 3);
}

void MqAnimSetup_base::slotApply()
{
  MqFormNotImplemented("MqAnimSetup_base::slotApply()");
}
