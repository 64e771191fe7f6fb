/*
 * Builds the plots page through the shared form steps.
 */
#include "MqWSPagePlots_base.h"

#include "MqFormSupport.h"

MqWSPagePlots_base::MqWSPagePlots_base(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
  MqFormBegin(this, name);
  setupUi(this);
  // An override in a derived page does not run yet, because that part is not constructed.
  languageChange();
  MqFormFinish(this);
}

MqWSPagePlots_base::~MqWSPagePlots_base() = default;

void MqWSPagePlots_base::languageChange()
{
  retranslateUi(this);
}
