#pragma once
// A horizontal slider and an integer line edit kept in step. The slider holds the value;
// the edit follows it, and a number typed into the edit moves the slider on Return (or at
// once, when the widget follows typing).
#include <QWidget>
#include <utility>

class QIntValidator;
class QLineEdit;
class QSlider;

class KxQSliderIntEdit : public QWidget {
  Q_OBJECT
 public:
  // A negative `editWidth` leaves the edit's width to the layout.
  KxQSliderIntEdit(QWidget* parent, bool followTyping, int editWidth, const char* name = nullptr);
  ~KxQSliderIntEdit() override;

  int GetValue() const;
  // Sets both children without a signal; a child with keyboard focus is left alone when its
  // skip flag is set. The slider clamps the value into its range, the edit shows it as given.
  void SetValue(int value, bool skipSliderWithFocus, bool skipEditWithFocus);
  void SetRange(int minimum, int maximum);
  std::pair<int, int> GetRange() const;
  QSlider* GetSlider() const { return m_pSlider; }
  QLineEdit* GetEdit() const { return m_pEdit; }

 protected slots:
  void slotSliderValueChanged(int value);
  void slotEditTextChanged(const QString& text);
  void slotEditReturnPressed();

 signals:
  void signalValueChanged(int value);

 private:
  QSlider* m_pSlider;
  QLineEdit* m_pEdit;
  QIntValidator* m_pValidator;
};
