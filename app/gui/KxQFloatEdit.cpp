/*
 * Implements the decimal number field on top of QLineEdit. Text is produced with six significant
 * digits, checked by a validator that the field owns, and parsed again on reading. The validator
 * and the integer field share one number locale, and each text change not made under blocked
 * signals is passed on as the field's own signal.
 */
#include "KxQFloatEdit.h"

#include <QLocale>
#include <QSignalBlocker>

#include "KxQUtils.h"
#include "KxQValidators.h"

namespace {
const float kFloatEditLimit = 1e30f;

QString FloatEditText(float value)
{
  return QString::number(double(value), 'g', 6);
}
}  // namespace

QLocale NumberFieldLocale()
{
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

KxQFloatEdit::KxQFloatEdit(QWidget* parent, bool useRange, float minimum, float maximum,
                           float value, int decimals, const char* name)
    : QLineEdit(FloatEditText(value), parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  if (!useRange) {
    minimum = -kFloatEditLimit;
    maximum = kFloatEditLimit;
  }
  auto* validator = new KxQDoubleValidator(minimum, maximum, decimals, this);
  validator->setLocale(NumberFieldLocale());
  setValidator(validator);
  setMaximumHeight(20);
  // Connected last; the initial text was already set by the base constructor and raises no value
  // signal.
  connect(this, &QLineEdit::textChanged, this, &KxQFloatEdit::slotTextChanged);
}

KxQFloatEdit::~KxQFloatEdit() = default;

void KxQFloatEdit::SetValue(float value)
{
  const QSignalBlocker blocker(this);
  setText(FloatEditText(value));
}

double KxQFloatEdit::GetValue() const
{
  return KxQGetDouble(const_cast<KxQFloatEdit*>(this), 0.0);
}

void KxQFloatEdit::ClearText()
{
  blockSignals(true);
  clear();
  blockSignals(false);
}

void KxQFloatEdit::SetRange(float minimum, float maximum)
{
  auto* validator = dynamic_cast<const KxQDoubleValidator*>(this->validator());
  if (!validator) return;
  // Written as a negated less-than so that equal bounds, swapped bounds and NaN all fall back to
  // the wide range.
  if (!(minimum < maximum)) {
    minimum = -kFloatEditLimit;
    maximum = kFloatEditLimit;
  }
  const_cast<KxQDoubleValidator*>(validator)->SetRange(minimum, maximum);
}

void KxQFloatEdit::slotTextChanged(const QString&)
{
  emit signalFloatValueChanged();
}
