/*
 * Keeps the four workspace tabs in step with the project, its plots and the active case. Requests
 * set a flag and schedule a paint; the paint runs the refresh, which enables the tabs, updates the
 * one in front and drops the pages of deleted cases. Case pages are made on first showing and kept
 * in two stacks under the case's ID. The updating flag is shared: while a refresh runs, a nested
 * refresh, the case combos and the frame follower return at once.
 */
#include "MqProjectWorkspace.h"

#include <QStyle>
#include <QTabBar>

#include <QComboBox>
#include <QTabWidget>

#include "KxArray.h"
#include "KxQString.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqListViewDatabases.h"
#include "MqListViewGlobalObjects.h"
#include "MqListViewViewcaseObjects.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqWSPagePlots.h"
#include "MqWSPageResults.h"
#include "MqWidgetStack.h"

MqProjectWorkspace::MqProjectWorkspace(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : MqProjWorkspace_base(parent, name, flags)
{
  connect(m_pTabWidget, &QTabWidget::currentChanged, this,
          [this](int) { slotCurrentPageChanged(); });
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so setting the
  // combos in a refresh does not activate a case.
  connect(m_pComboViewCasesResults, QOverload<int>::of(&QComboBox::activated), this,
          &MqProjectWorkspace::slotViewCaseComboChanged);
  connect(m_pComboViewCasesObjects, QOverload<int>::of(&QComboBox::activated), this,
          &MqProjectWorkspace::slotViewCaseComboChanged);
  // The tabs keep their whole texts: the workspace is never narrower than its tab row.
  QTabBar* tabs = m_pTabWidget->tabBar();
  tabs->setElideMode(Qt::ElideNone);
  tabs->setUsesScrollButtons(false);
  // The frame is counted on both sides, since the tab row lies inside the tab widget's border.
  m_pTabWidget->setMinimumWidth(tabs->sizeHint().width() + 2 * m_pTabWidget->style()->pixelMetric(
                                                                   QStyle::PM_DefaultFrameWidth));
  RequestRefresh();
}

MqProjectWorkspace::~MqProjectWorkspace() = default;

void MqProjectWorkspace::RequestRefresh()
{
  m_bRefreshPending = true;
  update();
}

void MqProjectWorkspace::paintEvent(QPaintEvent* event)
{
  if (m_bRefreshPending) {
    // Cleared before the refresh: a request made while it runs sets the flag again and gets a
    // paint of its own.
    m_bRefreshPending = false;
    Refresh();
  }
  MqProjWorkspace_base::paintEvent(event);
}

void MqProjectWorkspace::ShowPage(int kind)
{
  const int tab = kind == kPlotsPage ? 1 : kind == kResultsPage ? 2 : kind == kObjectsPage ? 3 : 0;
  m_pTabWidget->setCurrentIndex(tab);
}

int MqProjectWorkspace::GetCurrentPage() const
{
  const int tab = m_pTabWidget->currentIndex();
  // Kinds are one above tab positions: tab 2 gives 3, the results page, and -1 (no tab) gives 0.
  return tab < 0 ? 0 : tab + 1;
}

QString MqProjectWorkspace::GetCurrentPageName() const
{
  return m_pTabWidget->currentWidget() ? m_pTabWidget->currentWidget()->objectName() : QString();
}

MqWSPageResults* MqProjectWorkspace::GetResultsPage(int viewCaseID) const
{
  return qobject_cast<MqWSPageResults*>(m_pWidgetStackResults->GetWidget(viewCaseID));
}

QWidget* MqProjectWorkspace::GetObjectsPage(int viewCaseID) const
{
  return m_pWidgetStackObjects->GetWidget(viewCaseID);
}

void MqProjectWorkspace::DatabaseMetaDataChanged(int databaseID)
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  KxIntArray ids;
  if (!cases || !cases->GetCaseIDs(&ids)) return;
  for (int i = 0; i < ids.GetCount(); i++) {
    const MqViewCase* viewCase = cases->GetCaseByID(ids[i]);
    if (!viewCase || viewCase->GetDatabaseID() != databaseID) continue;
    // A case that was not shown yet has no page and is passed over; its page is made from current
    // data when it is first shown.
    if (MqWSPageResults* page = GetResultsPage(ids[i]))
      page->SetDatabaseID(MqWSPageResults::kRebuild);
    if (auto* objects = qobject_cast<MqListViewViewcaseObjects*>(GetObjectsPage(ids[i])))
      objects->ResetDatabase();
  }
}

void MqProjectWorkspace::ProjectClosed()
{
  for (int id : m_pWidgetStackResults->GetIDs()) m_pWidgetStackResults->RemoveWidget(id);
  for (int id : m_pWidgetStackObjects->GetIDs()) m_pWidgetStackObjects->RemoveWidget(id);
  RequestRefresh();
}

void MqProjectWorkspace::FollowShownFrame()
{
  // Position 2 is the results tab. With another tab in front or the panel hidden, the call ends
  // before a page is touched.
  if (m_bUpdating || !isVisible() || m_pTabWidget->currentIndex() != 2) return;
  if (auto* page = qobject_cast<MqWSPageResults*>(m_pWidgetStackResults->currentWidget()))
    page->FollowShownState();
}

void MqProjectWorkspace::UpdatePageEnabling()
{
  const bool project = MqGetProject() != nullptr;
  const bool viewCase = MqGetActiveViewCase() != nullptr;
  m_pTabWidget->setTabEnabled(0, project);
  m_pTabWidget->setTabEnabled(1, project);
  m_pTabWidget->setTabEnabled(2, viewCase);
  m_pTabWidget->setTabEnabled(3, viewCase);
  // After the enabling: disabling the tab shown moves the tab bar on by itself.
  if (!project) m_pTabWidget->setCurrentIndex(0);
}

void MqProjectWorkspace::UpdateCaseCombos()
{
  MqViewManager* views = MqGetViewManager();
  MqViewCaseManager* cases = MqGetFrameSetManager();
  KxIntArray ids;
  if (views) views->GetCaseIDsInViews(&ids, false);
  auto caseName = [cases](int id) {
    const MqViewCase* viewCase = cases ? cases->GetCaseByID(id) : nullptr;
    return viewCase ? KxQToQString(viewCase->GetName()) : QString();
  };
  const int count = ids.GetCount();
  // The two combos and the ID list run in parallel, so one differing count rebuilds them together.
  // With equal counts the rows are overwritten in place: going from cases 3, 7 to 3, 9 keeps two
  // rows and replaces the second row's text and ID.
  if (count != m_pComboViewCasesResults->count() || count != m_pComboViewCasesObjects->count() ||
      count != int(m_comboCaseIDs.size())) {
    m_pComboViewCasesResults->clear();
    m_pComboViewCasesObjects->clear();
    m_comboCaseIDs.clear();
    for (int i = 0; i < count; i++) {
      m_pComboViewCasesResults->addItem(caseName(ids[i]));
      m_pComboViewCasesObjects->addItem(caseName(ids[i]));
      m_comboCaseIDs.push_back(ids[i]);
    }
  } else {
    for (int i = 0; i < count; i++) {
      m_pComboViewCasesResults->setItemText(i, caseName(ids[i]));
      m_pComboViewCasesObjects->setItemText(i, caseName(ids[i]));
      m_comboCaseIDs[size_t(i)] = ids[i];
    }
  }
  const MqViewCase* active = MqGetActiveViewCase();
  // Stays -1 when there is no active case or it is in none of the views; the combos then show no
  // choice.
  int position = -1;
  for (int i = 0; active && i < count; i++)
    if (m_comboCaseIDs[size_t(i)] == active->GetID()) position = i;
  m_pComboViewCasesResults->setCurrentIndex(position);
  m_pComboViewCasesObjects->setCurrentIndex(position);
}

void MqProjectWorkspace::ShowCasePage(int tab, int viewCaseID)
{
  MqWidgetStack* stack = tab == 2 ? m_pWidgetStackResults : m_pWidgetStackObjects;
  QWidget* page = stack->GetWidget(viewCaseID);
  // Both branches find the page by case ID, make it with the stack as parent when missing, and
  // mark it for its own later update.
  if (tab == 2) {
    auto* results = qobject_cast<MqWSPageResults*>(page);
    if (!results) {
      results = new MqWSPageResults(viewCaseID, stack, "StackedView");
      stack->AddWidget(results, viewCaseID);
    }
    results->RequestRefresh();
    page = results;
  } else {
    auto* objects = qobject_cast<MqListViewViewcaseObjects*>(page);
    if (!objects) {
      objects = new MqListViewViewcaseObjects(viewCaseID, stack, "StackedView");
      stack->AddWidget(objects, viewCaseID);
    }
    objects->RequestRebuild();
    page = objects;
  }
  // Raised only when another page is in front.
  if (page && stack->currentWidget() != page) stack->RaiseWidget(page);
}

void MqProjectWorkspace::RemoveDeletedCasePages()
{
  MqViewCaseManager* cases = MqGetFrameSetManager();
  for (MqWidgetStack* stack : {m_pWidgetStackResults, m_pWidgetStackObjects}) {
    // Without a case manager no case can exist, so the pages in both stacks go.
    for (int id : stack->GetIDs())
      if (!cases || !cases->GetCaseByID(id)) stack->RemoveWidget(id);
  }
}

void MqProjectWorkspace::Refresh()
{
  if (m_bUpdating) return;
  // Set before the tabs are touched, since enabling and selecting them can come back through the
  // slots.
  m_bUpdating = true;
  m_iRefreshCount++;
  UpdatePageEnabling();
  const int tab = m_pTabWidget->currentIndex();
  if (tab == 0) {
    m_pListViewDatabases->SyncWithDatabases();
    m_pListViewGlobalObjects->RequestRebuild();
  } else if (tab == 1) {
    m_pPageWidgetPlots->UpdatePlotList();
    m_pPageWidgetPlots->UpdatePlotSelection();
    m_pPageWidgetPlots->UpdateCurveList();
    m_pPageWidgetPlots->UpdateCurveSelection();
  } else if (tab == 2 || tab == 3) {
    UpdateCaseCombos();
    if (const MqViewCase* active = MqGetActiveViewCase()) ShowCasePage(tab, active->GetID());
  }
  // Runs whichever tab is in front, so the stacks behind the other tabs lose their dead pages too.
  RemoveDeletedCasePages();
  m_bUpdating = false;
}

void MqProjectWorkspace::slotCurrentPageChanged()
{
  // The first change comes from building the window, before anything is shown.
  if (!m_bPageChangeSeen) {
    m_bPageChangeSeen = true;
    return;
  }
  RequestRefresh();
  if (MqUILink* link = MqGetUILink()) link->ShowUpdatePropWidgetPane();
}

void MqProjectWorkspace::slotViewCaseComboChanged(int index)
{
  // The index is a row of the combos; the case ID behind it comes from the parallel list.
  if (m_bUpdating || index < 0 || index >= int(m_comboCaseIDs.size())) return;
  const MqViewCase* active = MqGetActiveViewCase();
  MqViewCaseManager* cases = MqGetFrameSetManager();
  const MqViewCase* chosen = cases ? cases->GetCaseByID(m_comboCaseIDs[size_t(index)]) : nullptr;
  MqCommandHandler* handler = MqGetCommandHandler();
  // Choosing the case that is already active issues no command.
  if (!chosen || !handler || (active && active->GetID() == chosen->GetID())) return;
  handler->GetViewcaseModule().Activate(chosen->GetName(), false);
}
