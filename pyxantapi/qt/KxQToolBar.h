#pragma once
// The library's toolbar: it keeps the actions and action groups added to it with addTo()
// and, when its RefreshState() is called (the main window does so on every idle pass),
// emits its own signalRefreshState() for the widgets on it that are not actions, then
// refreshes them (KxQRefreshList).
#include <QToolBar>

#include "KxQAction.h"  // the registration list is held by value

class QMainWindow;

class KxQToolBar : public QToolBar {
  Q_OBJECT
 public:
  // Added to the main window's top area (after a line break with `newLine`).
  KxQToolBar(const QString& label, QMainWindow* mainWindow, QWidget* parent, bool newLine = false,
             const char* name = nullptr, Qt::WindowFlags flags = {});
  // Added to the main window's top area when there is one; the caller sets the label.
  explicit KxQToolBar(QMainWindow* mainWindow = nullptr, const char* name = nullptr);
  KxQToolBar(const QString& label, QMainWindow* mainWindow, Qt::ToolBarArea area,
             bool newLine = false, const char* name = nullptr);
  ~KxQToolBar() override;

  virtual bool AddAction(KxQAction* action);
  virtual bool AddActionGroup(KxQActionGroup* group);
  // Emits signalRefreshState(), then refreshes the actions and groups.
  virtual void RefreshState();
  const KxQRefreshList& GetRefreshList() const { return m_refresh; }

 signals:
  void signalRefreshState();

 private:
  void Place(QMainWindow* mainWindow, Qt::ToolBarArea area, bool newLine);

  KxQRefreshList m_refresh;
};
