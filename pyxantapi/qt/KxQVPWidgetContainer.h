#pragma once
// The thin frame around one view widget in the viewports: light green when its view is
// the current one, dark grey otherwise. The view widget is its child; it is learned when
// the child is polished (a just-added child is not yet a view widget) or set by the
// viewports, and forgotten when any widget child goes.
#include <QColor>
#include <QFrame>

class KxQAPIViewWidget;
class KxView;

class KxQVPWidgetContainer : public QFrame {
  Q_OBJECT
 public:
  KxQVPWidgetContainer(QWidget* parent, const char* name = nullptr);
  ~KxQVPWidgetContainer() override;

  KxQAPIViewWidget* GetViewWidget() const { return m_pViewWidget; }
  // Adds the widget to the row (it becomes a child) and takes it as the view widget.
  void SetViewWidget(KxQAPIViewWidget* widget);
  // The view shown by the view widget, or null.
  KxView* GetView() const;

  void SetBorderWidth(int width);
  int GetBorderWidth() const { return m_iBorderWidth; }
  void SetHighlightEnabled(bool enabled);
  bool IsHighlightEnabled() const { return m_bHighlightEnabled; }
  // Recolours the frame for the state; unless forced, nothing when the state is unchanged.
  void SetActive(bool active, bool force);
  bool IsActive() const { return m_bActive; }
  // Active when the view widget shows the current view.
  void UpdateActiveState(bool force);

 protected:
  void childEvent(QChildEvent* event) override;

 private:
  KxQAPIViewWidget* m_pViewWidget = nullptr;
  bool m_bActive = false;
  bool m_bHighlightEnabled = true;
  int m_iBorderWidth = 2;
  QColor m_activeColor = QColor(105, 255, 105);
  QColor m_inactiveColor = QColor(100, 100, 100);
};
