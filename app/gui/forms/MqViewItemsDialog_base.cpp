/*
 * Builds the view items form and leaves its connections to others.
 */
#include "MqViewItemsDialog_base.h"

#include "MqFormSupport.h"

MqViewItemsDialog_base::MqViewItemsDialog_base(QWidget* parent, const char* name, bool modal,
                                               Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  // Button groups directly under the form get ids from 0 here, replacing the generated negative
  // ones.
  MqFormFinish(this);
}

MqViewItemsDialog_base::~MqViewItemsDialog_base() = default;

void MqViewItemsDialog_base::languageChange()
{
  retranslateUi(this);
}
