/*
 * Builds the update form with its own sizing instead of the shared finishing step.
 */
#include "MqUpdateDialog_base.h"

MqUpdateDialog_base::MqUpdateDialog_base(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  setObjectName(QString::fromLatin1(name ? name : "MqUpdateDialog_base"));
  setModal(modal);
  setupUi(this);
  languageChange();
  // 416x168 is the smallest starting size; a hint of 430x150 would give 430x168.
  resize(QSize(416, 168).expandedTo(minimumSizeHint()));
}

MqUpdateDialog_base::~MqUpdateDialog_base() = default;

void MqUpdateDialog_base::languageChange()
{
  retranslateUi(this);
}
