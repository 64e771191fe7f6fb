#pragma once
// The project workspace panel beside the views: tabs for the project's objects, plots,
// results and objects of the active case. Notifications mark it for refresh; it rebuilds
// its lists when it next paints.
#include <QWidget>

class QTabWidget;

class MqProjectWorkspace : public QWidget {
  Q_OBJECT
 public:
  MqProjectWorkspace(QWidget* parent, const char* name);
  ~MqProjectWorkspace() override;

  // The lists are rebuilt at the next paint, which is scheduled.
  void MarkForRefresh();
  bool IsRefreshPending() const { return m_bRefreshPending; }
  // Forgets every case's result and object lists (the project closed).
  void ClearCaseLists();
  // The result and object lists of the cases that show the database are rebuilt.
  void UpdateCaseLists(int databaseID);
  // Kind 2 the "PlotsTab", 3 the "ResultsTab", 4 the "ObjectsTab", any other the
  // "WorkspaceTab".
  void ShowPage(int kind);
  QString GetCurrentPageName() const;
  static const char* GetHelpPage() { return "project_workspace.html"; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTabWidget* m_pTabs;
  bool m_bRefreshPending = false;
};
