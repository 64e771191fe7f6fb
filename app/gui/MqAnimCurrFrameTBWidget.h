#pragma once
// The animation toolbar's frame chooser: a slider with a number field and "of N". The
// user sees frames counted from 1; the signal and the setters count from 0.
#include <QWidget>  // base class

class KxQSliderIntEdit;
class QLabel;

class MqAnimCurrFrameTBWidget : public QWidget {
  Q_OBJECT
 public:
  MqAnimCurrFrameTBWidget(QWidget* parent, const char* name);
  ~MqAnimCurrFrameTBWidget() override;

  // The range 1 to n (at least 1 to 1) and the label "of n"; the page step is 1 up to 20
  // frames, else n / 20 rounded up to a nice number.
  void SetNumFrames(int n);
  // Shows frame `index` + 1 without a signal; the number field keeps what the user is
  // typing while it has the focus.
  void SetCurrentFrame(int index);
  KxQSliderIntEdit* GetSliderIntEdit() const { return m_pSliderIntEdit; }
  QLabel* GetLabel() const { return m_pLabel; }

 signals:
  void signalCurrFrameChangedByUser(int index);

 public slots:
  void slotSliderIntEditValueChanged(int value);

 private:
  KxQSliderIntEdit* m_pSliderIntEdit;
  QLabel* m_pLabel;
};
