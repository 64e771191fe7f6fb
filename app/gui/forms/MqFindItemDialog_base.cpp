/*
 * Builds the find form through the shared naming, set-up, text and finishing steps.
 */
#include "MqFindItemDialog_base.h"

#include "MqFormSupport.h"

MqFindItemDialog_base::MqFindItemDialog_base(QWidget* parent, const char* name, bool modal,
                                             Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  // Comes after the texts, since they affect the minimum size hint.
  MqFormFinish(this);
}

void MqFindItemDialog_base::languageChange()
{
  retranslateUi(this);
}
