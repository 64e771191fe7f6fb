#pragma once
// The main window's central area: the viewports, and below them a dock area for the
// command window and the selection pane. Docks live only inside a main window, so the
// area is an inner main window used as a plain child widget: its central widget is the
// viewports, its bottom dock area the one below them.
#include <QMainWindow>

class MqViewports;

class MqCentralWidget : public QMainWindow {
  Q_OBJECT
 public:
  MqCentralWidget(QWidget* parent, const char* name);
  ~MqCentralWidget() override;

  MqViewports* GetViewports() const { return m_pViewports; }
  // Appends the dock at the end of the area below the viewports.
  void AddBottomDock(QDockWidget* dock);

 protected:
  // The viewports get their size at once, not at the next pass of the event loop: command
  // files run right after the window shows.
  void showEvent(QShowEvent* event) override;

 private:
  MqViewports* m_pViewports;
};
