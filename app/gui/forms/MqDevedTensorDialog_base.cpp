/*
 * Builds the tensor form without the shared form helpers, so no language filter is installed here.
 */
#include "MqDevedTensorDialog_base.h"

MqDevedTensorDialog_base::MqDevedTensorDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  setupUi(this);
  // Runs after setupUi() and so replaces the generated name; only a null name selects the class
  // name.
  setObjectName(QString::fromLatin1(name ? name : "MqDevedTensorDialog_base"));
  setModal(modal);
  resize(size().expandedTo(minimumSizeHint()));
}

MqDevedTensorDialog_base::~MqDevedTensorDialog_base() {}

void MqDevedTensorDialog_base::languageChange()
{
  retranslateUi(this);
}
