#pragma once
// Without a display nobody sees a widget: the application installs this filter, which drops
// every paint event of the widgets, so that a command-file run draws no window, and no view
// widget sets up a GL context for it. The windows are laid out and shown as always (their
// sizes, stored at exit, stay those of a shown window). A picture of widgets asked for
// on purpose (a plot saved as an image) is taken inside a MqWidgetPictureScope, which lets
// the paints through while it lasts.
#include <QObject>  // base class

class MqHeadlessPaintFilter : public QObject {
 public:
  explicit MqHeadlessPaintFilter(QObject* parent = nullptr);
  ~MqHeadlessPaintFilter() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Widgets painted while one lives are painted for a picture of them; nests.
class MqWidgetPictureScope {
 public:
  MqWidgetPictureScope();
  ~MqWidgetPictureScope();
  MqWidgetPictureScope(const MqWidgetPictureScope&) = delete;
  MqWidgetPictureScope& operator=(const MqWidgetPictureScope&) = delete;

  static bool IsActive();
};
