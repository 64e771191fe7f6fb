#pragma once
// The one-line number fields of the property widgets: a line edit whose validator limits
// what can be typed and pulls a confirmed value back into its range, at most 20 pixels
// high. Values set by code are shown without a change signal; every other text change
// emits the field's value-changed signal. Numbers are written and read in the C locale.
#include <QLineEdit>

class QLocale;

// The locale of the fields' validators: the C locale without group separators, so that
// the user's locale never changes what a typed number means.
QLocale NumberFieldLocale();

class KxQFloatEdit : public QLineEdit {
  Q_OBJECT
 public:
  // Without `useRange` the range is -1e30 .. 1e30.
  KxQFloatEdit(QWidget* parent, bool useRange, float minimum, float maximum, float value,
               int decimals, const char* name = nullptr);
  ~KxQFloatEdit() override;

  // Six significant digits ('g'), without a change signal.
  void SetValue(float value);
  // 0 when the text is not a number.
  double GetValue() const;
  // Empties the text without a change signal; the edit's signals are unblocked afterwards.
  void ClearText();
  // [minimum, maximum] when minimum < maximum, else -1e30 .. 1e30.
  void SetRange(float minimum, float maximum);

 signals:
  void signalFloatValueChanged();

 private slots:
  void slotTextChanged(const QString& text);
};
