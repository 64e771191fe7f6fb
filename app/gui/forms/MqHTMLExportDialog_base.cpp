/*
 * Builds the HTML export form and wires its closing button to rejection.
 */
#include "MqHTMLExportDialog_base.h"

#include <QPushButton>

#include "MqFormSupport.h"

MqHTMLExportDialog_base::MqHTMLExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
  // Needs setupUi() first, which creates the button; clicking ends the dialog with the rejected
  // result.
  connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void MqHTMLExportDialog_base::languageChange()
{
  retranslateUi(this);
}
