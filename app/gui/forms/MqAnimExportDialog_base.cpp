/*
 * Builds the form in a fixed order: the widgets must exist before languageChange can set their
 * texts, and MqFormFinish comes last.
 */
#include "MqAnimExportDialog_base.h"

#include "MqFormSupport.h"

MqAnimExportDialog_base::MqAnimExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
}

void MqAnimExportDialog_base::languageChange()
{
  retranslateUi(this);
}
