#pragma once
// The project workspace panel beside the views: tabs for the project's analysis files and
// global objects, its plots, and the results and objects of the active case, with a page
// per case in each of the last two. Notifications only mark the panel; it brings its tabs
// up to date when it next paints, so a burst of them costs one refresh and a hidden panel
// does no work. While it refreshes its own widget changes issue no commands.
#include <vector>

#include "MqProjWorkspace_base.h"  // base class

class MqWSPageResults;

class MqProjectWorkspace : public MqProjWorkspace_base {
  Q_OBJECT
 public:
  // Page kinds: the tabs 0 to 3.
  enum PageKind : int { kWorkspacePage = 1, kPlotsPage = 2, kResultsPage = 3, kObjectsPage = 4 };

  MqProjectWorkspace(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqProjectWorkspace() override;

  // The tabs are brought up to date at the next paint, which is scheduled.
  void RequestRefresh();
  bool IsRefreshPending() const { return m_bRefreshPending; }
  // Refuses to start again from inside itself.
  void Refresh();
  // Kind 2, 3, 4 the plots, results, objects tab; any other the first.
  void ShowPage(int kind);
  // The kind of the tab shown; 0 when none.
  int GetCurrentPage() const;
  QString GetCurrentPageName() const;
  static const char* GetHelpPage() { return "workspace_window.html"; }
  // The pages of the cases showing the database rebuild at their next refresh.
  void DatabaseMetaDataChanged(int databaseID);
  // Every case page goes.
  void ProjectClosed();
  // The results page shown follows the frame on screen; cheap enough for every frame of a
  // running animation.
  void FollowShownFrame();

  // The case pages held now (null when the case has none).
  MqWSPageResults* GetResultsPage(int viewCaseID) const;
  QWidget* GetObjectsPage(int viewCaseID) const;
  const std::vector<int>& GetComboCaseIDs() const { return m_comboCaseIDs; }
  int GetRefreshCount() const { return m_iRefreshCount; }

 public slots:
  void slotCurrentPageChanged();
  void slotViewCaseComboChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdatePageEnabling();
  void UpdateCaseCombos();
  // The active case's page of the results (tab 2) or objects (tab 3) stack, made when
  // missing, refreshed and raised.
  void ShowCasePage(int tab, int viewCaseID);
  // Pages of cases that are gone are deleted.
  void RemoveDeletedCasePages();

  std::vector<int> m_comboCaseIDs;
  bool m_bUpdating = false;
  bool m_bRefreshPending = false;
  bool m_bPageChangeSeen = false;
  int m_iRefreshCount = 0;
};
