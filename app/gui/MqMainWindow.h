#pragma once
// The main window: the viewports of the views in the middle, the status bar that is the
// progress receiver of long operations, the caption, and the start-up tasks of the command
// line on the first idle pass.
#include <vector>

#include "KxQMainWindow.h"  // base class

class KxQStatusBar;
class MqSelectionPane;
class MqView;
class MqViewports;

class MqMainWindow : public KxQMainWindow {
  Q_OBJECT
 public:
  explicit MqMainWindow(QWidget* parent);
  ~MqMainWindow() override;

  // "Pyxant Quarn 10.2", preceded by the project's file name and " - " when it has one.
  void UpdateCaption();
  // 0 re-applies the current layout; the viewports then take their views from the view
  // manager.
  void SetViewLayout(int layout);
  // With `grid` four entries (upper left, upper right, lower left, lower right; null where
  // the layout has no viewport), else the shown views in viewport order.
  void GetViewsByPosition(std::vector<MqView*>& views, bool grid) const;
  void RefreshViewports();
  void ShowStatusMessage(const QString& text);
  MqViewports* GetViewports() const { return m_pViewports; }
  KxQStatusBar* GetStatusBar() const { return m_pStatusBar; }
  MqSelectionPane* GetSelectionPane() const { return m_pSelectionPane; }
  // Every idle pass refreshes the toolbars; the first also runs the start-up tasks of the
  // options ("-dir", the file, "-c").
  void OnIdle();
  bool IsFirstIdlePending() const { return m_bFirstIdle; }

 protected:
  // Closing the window is the command "exit".
  void closeEvent(QCloseEvent* event) override;

 private:
  void RunStartupTasks();

  MqViewports* m_pViewports;
  KxQStatusBar* m_pStatusBar;
  MqSelectionPane* m_pSelectionPane;
  bool m_bFirstIdle = true;
};
