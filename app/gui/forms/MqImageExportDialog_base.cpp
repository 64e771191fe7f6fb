/*
 * Builds the image export form and prepares it for later language changes.
 */
#include "MqImageExportDialog_base.h"

#include "MqFormSupport.h"

MqImageExportDialog_base::MqImageExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  // Must run once per form, as each call installs another language filter.
  MqFormFinish(this);
}

void MqImageExportDialog_base::languageChange()
{
  retranslateUi(this);
}
