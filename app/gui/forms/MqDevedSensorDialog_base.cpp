/*
 * Builds the sensor form directly from the generated set-up, which also puts in the initial texts.
 */
#include "MqDevedSensorDialog_base.h"

MqDevedSensorDialog_base::MqDevedSensorDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  setupUi(this);
  setObjectName(QString::fromLatin1(name ? name : "MqDevedSensorDialog_base"));
  setModal(modal);
  // Takes the larger value per dimension: 300x200 with a hint of 320x180 gives 320x200.
  resize(size().expandedTo(minimumSizeHint()));
}

MqDevedSensorDialog_base::~MqDevedSensorDialog_base() {}

void MqDevedSensorDialog_base::languageChange()
{
  retranslateUi(this);
}
