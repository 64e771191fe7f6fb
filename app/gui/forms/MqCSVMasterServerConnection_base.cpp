/*
 * Builds the server connection form and wires Cancel, leaving the other actions to the derived
 * dialog.
 */
#include "MqCSVMasterServerConnection_base.h"

#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include "MqFormSupport.h"

MqCSVMasterServerConnection_base::MqCSVMasterServerConnection_base(QWidget* parent,
                                                                   const char* name, bool modal,
                                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
  connect(m_pButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void MqCSVMasterServerConnection_base::languageChange()
{
  retranslateUi(this);
  // Replaces only the column titles; rows already in the browser stay.
  m_pBrowserListView->setHeaderLabels({tr("Name"), tr("Size"), tr("Last Modification")});
  // Without clearing, a second call would leave four entries instead of two. Refilling selects
  // index 0 again, so a choice of index 1 is lost on a language change.
  m_pCSVModeComboBox->clear();
  m_pCSVModeComboBox->addItem(tr("Display Model Mode"));
  m_pCSVModeComboBox->addItem(tr("Database Mode"));
}
