/*
 * Builds the range selection form, leaving its connections to the derived dialog.
 */
#include "MqSelectRangeDialog_base.h"

#include "MqFormSupport.h"

MqSelectRangeDialog_base::MqSelectRangeDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  // Enlarges the form where its minimum size hint exceeds the design size.
  MqFormFinish(this);
}

void MqSelectRangeDialog_base::languageChange()
{
  retranslateUi(this);
}
