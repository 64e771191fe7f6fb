/*
 * Fills the dialog from the layout generated by Qt's form compiler and keeps its texts in step
 * with the language, as changeEvent calls languageChange on each LanguageChange event.
 */
#include "MqDerivedCurveDialog_base.h"

#include <QEvent>

MqDerivedCurveDialog_base::MqDerivedCurveDialog_base(QWidget* parent, const char* name, bool modal,
                                                     Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  setObjectName(QString::fromLatin1(name ? name : "MqDerivedCurveDialog_base"));
  setModal(modal);
  // The child widgets come from here, so sizeHint below has contents to measure.
  setupUi(this);
  // At least the form's minimum size, larger when the contents need it.
  resize(sizeHint().expandedTo(minimumSize()));
}

MqDerivedCurveDialog_base::~MqDerivedCurveDialog_base() = default;

void MqDerivedCurveDialog_base::languageChange()
{
  retranslateUi(this);
}

void MqDerivedCurveDialog_base::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) languageChange();
  QDialog::changeEvent(event);
}
