/*
 * Puts range correction on top of Qt's number validators. A line edit calls fixup when editing
 * ends on text that validate does not find acceptable, and fixup rewrites that text in place. The
 * no-zero validator overrides validate instead, filtering out zero before Qt's range check runs.
 */
#include "KxQValidators.h"

#include <cfloat>
#include <cmath>

namespace {
void NameValidator(QObject* validator, const char* name)
{
  if (name) validator->setObjectName(QString::fromLatin1(name));
}

// A double bound as a float; bounds beyond a float's range become infinite.
float BoundAsFloat(double value)
{
  if (std::isnan(value)) return NAN;
  // Tested before the cast, since converting a finite double outside float's range is undefined in
  // C++.
  if (value > double(FLT_MAX)) return INFINITY;
  if (value < -double(FLT_MAX)) return -INFINITY;
  return float(value);
}
}  // namespace

KxQIntValidator::KxQIntValidator(QObject* parent, const char* name) : QIntValidator(parent)
{
  NameValidator(this, name);
}

KxQIntValidator::KxQIntValidator(int bottom, int top, QObject* parent, const char* name)
    : QIntValidator(bottom, top, parent)
{
  NameValidator(this, name);
}

void KxQIntValidator::fixup(QString& text) const
{
  const int b = bottom();
  const int t = top();
  if (b >= t) return;
  if (text.toInt(nullptr, 10) > t) text = QString::number(t);
  // Parses the text again, after any change above. With a range of 1 to 10, "50" becomes "10" and
  // "abc", read as 0, becomes "1".
  if (text.toInt(nullptr, 10) < b) text = QString::number(b);
}

KxQDoubleValidator::KxQDoubleValidator(QObject* parent, const char* name) : QDoubleValidator(parent)
{
  NameValidator(this, name);
}

KxQDoubleValidator::KxQDoubleValidator(float bottom, float top, int decimals, QObject* parent,
                                       const char* name)
    : QDoubleValidator(double(bottom), double(top), decimals, parent)
{
  NameValidator(this, name);
  setDecimals(42);
}

void KxQDoubleValidator::SetRange(float bottom, float top)
{
  setTop(double(top));
  setBottom(double(bottom));
}

void KxQDoubleValidator::fixup(QString& text) const
{
  const float b = BoundAsFloat(bottom());
  const float t = BoundAsFloat(top());
  // Written as a negation so that a NaN bound, which fails every comparison, also leaves the text
  // alone.
  if (!(t > b)) return;
  if (text.toFloat() >= t) text = QString::number(double(t), 'g', 6);
  if (text.toFloat() <= b) text = QString::number(double(b), 'g', 6);
}

KxQNoZeroIntValidator::KxQNoZeroIntValidator(QObject* parent, const char* name)
    : QIntValidator(parent)
{
  NameValidator(this, name);
}

QValidator::State KxQNoZeroIntValidator::validate(QString& text, int& position) const
{
  const QString trimmed = text.trimmed();
  if (!trimmed.isEmpty() && trimmed.toInt(nullptr, 10) != 0)
    return QIntValidator::validate(text, position);
  // Not Invalid, so typing can go on: "-" reads as 0 but may become "-5".
  return Intermediate;
}
