#pragma once
// The widget a library view lives in. This form draws no GL of its own: it gives its view
// the widget's size as the view's window size and tells whether it is shown; pictures of
// the view come from the library's off-screen path. Without a view it shows grey.
#include <QWidget>

class KxView;

class KxQAPIViewWidget : public QWidget {
  Q_OBJECT
 public:
  explicit KxQAPIViewWidget(QWidget* parent);
  ~KxQAPIViewWidget() override;

  // Not owned; the view takes the widget's size at once.
  virtual bool SetView(KxView* view);
  KxView* GetView() const { return m_pView; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  KxView* m_pView = nullptr;
};
