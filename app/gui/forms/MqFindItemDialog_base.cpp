#include "MqFindItemDialog_base.h"

#include <QEvent>

#include "MqFormSupport.h"

MqFindItemDialog_base::MqFindItemDialog_base(QWidget* parent, const char* name, bool modal,
                                             Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
}

void MqFindItemDialog_base::languageChange()
{
  retranslateUi(this);
}

void MqFindItemDialog_base::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) languageChange();
  QDialog::changeEvent(event);
}
