#pragma once
// The integer field of the property widgets; as KxQFloatEdit, with decimal integers.
#include <QLineEdit>

class KxQIntEdit : public QLineEdit {
  Q_OBJECT
 public:
  // Without `useRange` the range is -2147483646 .. 2147483647.
  KxQIntEdit(QWidget* parent, bool useRange, int minimum, int maximum, int value,
             const char* name = nullptr);
  ~KxQIntEdit() override;

  // In decimal, without a change signal.
  void SetValue(int value);
  // 0 when the text is not a decimal integer.
  int GetValue() const;
  // Empties the text without a change signal; the edit's signals are unblocked afterwards.
  void ClearText();

 signals:
  void signalIntValueChanged();

 private slots:
  void slotTextChanged(const QString& text);
};
