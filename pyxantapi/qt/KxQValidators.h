#pragma once
// Line-edit validators for numbers. The integer and floating-point ones fix an
// out-of-range text to the nearest bound when the user confirms it; the no-zero one
// does not accept zero.
#include <QValidator>

class KxQIntValidator : public QIntValidator {
 public:
  explicit KxQIntValidator(QObject* parent = nullptr, const char* name = nullptr);
  KxQIntValidator(int bottom, int top, QObject* parent = nullptr, const char* name = nullptr);
  // A text above the top becomes the top, then one below the bottom the bottom (a text
  // that is not a number counts as 0). Nothing for an empty or inverted range.
  void fixup(QString& text) const override;
};

class KxQDoubleValidator : public QDoubleValidator {
 public:
  explicit KxQDoubleValidator(QObject* parent = nullptr, const char* name = nullptr);
  // The number of decimals is 42 whatever `decimals` says.
  KxQDoubleValidator(float bottom, float top, int decimals, QObject* parent = nullptr,
                     const char* name = nullptr);
  // Top first, then bottom; the decimals stay.
  void SetRange(float bottom, float top);
  // As the integer validator's, with the bounds as floats written with six significant
  // digits, and the bounds themselves rewritten.
  void fixup(QString& text) const override;
};

class KxQNoZeroIntValidator : public QIntValidator {
 public:
  explicit KxQNoZeroIntValidator(QObject* parent = nullptr, const char* name = nullptr);
  // Blank text and text whose integer value is 0 (zero, or not a number) are intermediate;
  // anything else is judged as by QIntValidator.
  State validate(QString& text, int& position) const override;
};
