/*
 * Implements the integer field as a QLineEdit with an integer validator that the field owns. Text
 * changes become the field's own signal unless the code that sets the text blocks signals first.
 */
#include "KxQIntEdit.h"

#include <QLocale>
#include <QSignalBlocker>

#include "KxQFloatEdit.h"  // NumberFieldLocale
#include "KxQUtils.h"
#include "KxQValidators.h"

KxQIntEdit::KxQIntEdit(QWidget* parent, bool useRange, int minimum, int maximum, int value,
                       const char* name)
    : QLineEdit(QString::number(value), parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  if (!useRange) {
    // Two above the smallest integer, as the fields always had it.
    minimum = -2147483646;
    maximum = 2147483647;
  }
  auto* validator = new KxQIntValidator(minimum, maximum, this);
  validator->setLocale(NumberFieldLocale());
  setValidator(validator);
  setMaximumHeight(20);
  connect(this, &QLineEdit::textChanged, this, &KxQIntEdit::slotTextChanged);
}

KxQIntEdit::~KxQIntEdit() = default;

void KxQIntEdit::SetValue(int value)
{
  // The blocker restores the earlier signal state when it goes out of scope, so a caller that had
  // already blocked this field's signals finds them still blocked.
  const QSignalBlocker blocker(this);
  setText(QString::number(value));
}

int KxQIntEdit::GetValue() const
{
  return KxQGetInt(const_cast<KxQIntEdit*>(this), 0);
}

void KxQIntEdit::ClearText()
{
  blockSignals(true);
  clear();
  blockSignals(false);
}

void KxQIntEdit::slotTextChanged(const QString&)
{
  emit signalIntValueChanged();
}
