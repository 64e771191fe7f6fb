// The project workspace dock: its tabs and their enabling, the results pages per case
// (occurrences, load cases, shared lists, sections, rebuilds), the refresh coalescing and
// the plots page with its menus.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxAnimationControl.h"
#include "KxFrameGenerator.h"
#include "MainWindowMenuFixture.h"
#include "ModalAnswerSupport.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqListView.h"
#include "MqListViewResults.h"
#include "MqListViewViewcaseObjects.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "KxQAPIViewWidget.h"
#include "MqViewports.h"
#include "MqSelectionPane.h"
#include "MqTextBrowser.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "MqWSPagePlots.h"
#include "MqWSPageResults.h"
#include "MqWidgetStack.h"
#include "ResultDatabaseFixture.h"

namespace apptest {
namespace {

// A state record of a hand-made catalogue; `scalars` null leaves the state unrestricted.
KxDataStateInfo* AddState(KxDatabaseMetaData* meta, int id, const char16_t* name, int parent,
                          bool group, const std::vector<int>* scalars = nullptr)
{
  auto* state = new KxDataStateInfo;
  state->m_iID = id;
  state->m_sName = name;
  state->m_iParentID = parent;
  state->m_bGroup = group;
  if (scalars) {
    KxIntArray ids;
    for (int s : *scalars) ids.Add(s);
    state->SetScalarResultIDs(&ids);
  }
  meta->m_apStateInfo.Add(state);
  return state;
}

// Two load cases "LC1" (occurrences A1, A2) and "LC2" (B1, B2, B3); the children come
// before their groups so that they wait a pass.
void AddLoadCases(KxDatabaseMetaData* meta)
{
  AddState(meta, 11, u"A1", 100, false);
  AddState(meta, 12, u"A2", 100, false);
  AddState(meta, 21, u"B1", 200, false);
  AddState(meta, 22, u"B2", 200, false);
  AddState(meta, 23, u"B3", 200, false);
  AddState(meta, 100, u"LC1", -1, true);
  AddState(meta, 200, u"LC2", -1, true);
}

class WorkspaceDockTest : public MainWindowMenuTest {
 protected:
  MqProjectWorkspace* Workspace() const { return m_window->GetProjectWorkspace(); }
  QTabWidget* Tabs() const { return Workspace()->m_pTabWidget; }
  // The active case's results page after the results tab was refreshed.
  MqWSPageResults* ShowResultsPage()
  {
    Workspace()->ShowPage(MqProjectWorkspace::kResultsPage);
    Workspace()->Refresh();
    MqWSPageResults* page = Workspace()->GetResultsPage(MqGetActiveViewCase()->GetID());
    if (page) page->Refresh();
    return page;
  }
  // The hand-made catalogue as the active case's database, showing the state.
  void ShowHandMade(ResultDatabase& database, int stateID)
  {
    ASSERT_EQ(256, Run("project new"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case->SetDatabase(database.kID));
    m_case->GetFrameGenerator()->SetStateID(stateID);
  }
  static bool Shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }
};

TEST_F(WorkspaceDockTest, FormsLayTheTabsOutAtTheBottomInOrder)
{
  EXPECT_EQ(QTabWidget::South, Tabs()->tabPosition());
  const char* names[] = {"WorkspaceTab", "PlotsTab", "ResultsTab", "ObjectsTab"};
  const char* labels[] = {"&Workspace", "Plots", "&Results", "&Objects"};
  ASSERT_EQ(4, Tabs()->count());
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(names[i], Tabs()->widget(i)->objectName().toStdString());
    EXPECT_EQ(labels[i], Tabs()->tabText(i).toStdString());
  }
  EXPECT_EQ("Project Workspace", Workspace()->windowTitle().toStdString());
  EXPECT_EQ("workspace_window.html", std::string(MqProjectWorkspace::GetHelpPage()));

  // A results page whose class leaves a slot alone warns that it is not implemented.
  MqWSPageResults_base form;
  EXPECT_EQ("MqWSPageResults_base", form.objectName().toStdString());
  static std::string warned;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warned = text.toStdString();
      });
  form.m_pSpinBox->setRange(1, 3);
  QObject::connect(form.m_pSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), &form,
                   &MqWSPageResults_base::slotChangedSpinBox);
  form.m_pSpinBox->setValue(2);
  qInstallMessageHandler(previous);
  EXPECT_EQ("MqWSPageResults_base::slotChangedSpinBox(int): Not implemented yet", warned);
}

// At the default font every tab shows its whole text, also in a dock as narrow as it goes.
TEST_F(WorkspaceDockTest, TabTextsFitAtTheDefaultFont)
{
  MqProjectWorkspace* workspace = Workspace();
  workspace->resize(workspace->minimumSizeHint().width(), 400);
  workspace->show();
  QTabBar* bar = Tabs()->tabBar();
  const QFontMetrics metrics(bar->font());
  ASSERT_EQ(4, bar->count());
  int total = 0;
  for (int i = 0; i < bar->count(); i++) {
    QString text = bar->tabText(i);
    text.remove(QLatin1Char('&'));
    EXPECT_GE(bar->tabRect(i).width(), metrics.horizontalAdvance(text)) << text.toStdString();
    total += bar->tabRect(i).width();
  }
  EXPECT_LE(total, Tabs()->width());
  workspace->hide();
}

TEST_F(WorkspaceDockTest, TabsAreEnabledByTheProjectAndTheActiveCase)
{
  struct Expect {
    bool tabs[4];
  };
  auto check = [this](const Expect& expect, const char* when) {
    Workspace()->Refresh();
    for (int i = 0; i < 4; i++) EXPECT_EQ(expect.tabs[i], Tabs()->isTabEnabled(i)) << when << i;
  };
  Tabs()->setCurrentIndex(1);
  check({{false, false, false, false}}, "no project");
  EXPECT_EQ(0, Tabs()->currentIndex());
  EXPECT_EQ(MqProjectWorkspace::kWorkspacePage, Workspace()->GetCurrentPage());
  ASSERT_EQ(256, Run("project new"));
  check({{true, true, true, true}}, "project with its active case");
  OpenModel();
  check({{true, true, true, true}}, "model");
  App()->CloseProject();
  check({{false, false, false, false}}, "closed");
}

TEST_F(WorkspaceDockTest, TopLevelStatesShowSliderAndCountFromTwoOccurrencesOn)
{
  for (int states : {1, 3}) {
    OpenModel(states);
    MqWSPageResults* page = ShowResultsPage();
    ASSERT_TRUE(page) << states;
    EXPECT_EQ("StackedView", page->objectName().toStdString());
    EXPECT_FALSE(page->HasLoadCases());
    EXPECT_FALSE(Shown(page->m_pL1Combo));
    EXPECT_FALSE(Shown(page->m_pL1Text));
    EXPECT_EQ(states, page->m_pL2Combo->count());
    EXPECT_EQ(states > 1, Shown(page->m_pSlider)) << states;
    EXPECT_EQ(states > 1, Shown(page->m_pSpinBox)) << states;
    EXPECT_EQ(states > 1, Shown(page->m_pL2CountText)) << states;
    if (states == 3) {
      EXPECT_EQ("of 3", page->m_pL2CountText->text().toStdString());
      EXPECT_EQ(2, page->m_pSlider->maximum());
      EXPECT_EQ(3, page->m_pSpinBox->maximum());
    }
    // States without lists of their own all show the list of every result.
    EXPECT_EQ(1, page->GetListCount());
    EXPECT_EQ(page->GetOccurrenceList(0), page->GetOccurrenceList(states - 1));
    EXPECT_EQ("pListViewAllResults", page->GetOccurrenceList(0)->objectName().toStdString());
    App()->CloseProject();
  }
}

// At the dock's default width the count beside the occurrence box is whole and inside it.
TEST_F(WorkspaceDockTest, OccurrenceCountFitsTheDefaultDock)
{
  m_window->show();
  OpenModel(250);
  MqWSPageResults* page = ShowResultsPage();
  ASSERT_TRUE(page);
  QApplication::processEvents();
  const QLabel* count = page->m_pL2CountText;
  ASSERT_EQ("of 250", count->text().toStdString());
  QWidget* dock = Workspace()->parentWidget();
  const QPoint right = count->mapTo(dock, QPoint(count->width(), 0));
  EXPECT_LE(right.x(), dock->width());
  EXPECT_GE(count->width(), count->sizeHint().width());
  EXPECT_GE(Workspace()->width(), Tabs()->minimumWidth());
}

TEST_F(WorkspaceDockTest, StatesWithEqualResultListsShareOneList)
{
  ResultDatabase database;
  const std::vector<int> stress{1}, both{1, 2};
  AddState(database.Meta(), 1, u"T1", -1, false, &stress);
  AddState(database.Meta(), 2, u"T2", -1, false, &both);
  AddState(database.Meta(), 3, u"T3", -1, false, &stress);
  AddState(database.Meta(), 4, u"T4", -1, false);
  MqWSPageResults page(-1, nullptr);
  page.SetDatabase(database.Meta());
  // The list of all results, then one per distinct list.
  EXPECT_EQ(3, page.GetListCount());
  EXPECT_EQ(page.GetOccurrenceList(0), page.GetOccurrenceList(2));
  EXPECT_NE(page.GetOccurrenceList(0), page.GetOccurrenceList(1));
  EXPECT_EQ("pListView", page.GetOccurrenceList(0)->objectName().toStdString());
  EXPECT_EQ("pListViewAllResults", page.GetOccurrenceList(3)->objectName().toStdString());
  // The same database again changes nothing; the rebuild mark makes new lists.
  QPointer<QWidget> shared = page.GetOccurrenceList(0);
  page.SetDatabase(database.Meta());
  EXPECT_EQ(shared.data(), page.GetOccurrenceList(0));
  page.SetDatabaseID(MqWSPageResults::kRebuild);
  page.SetDatabase(database.Meta());
  EXPECT_TRUE(shared.isNull());
  EXPECT_EQ(3, page.GetListCount());
  // Without a catalogue the choices hide and the lists of before go at the next one.
  page.SetDatabase(nullptr);
  EXPECT_EQ(-1, page.GetDatabaseID());
  EXPECT_FALSE(page.m_pL2Combo->isVisibleTo(&page));
  page.SetDatabase(database.Meta());
  EXPECT_EQ(4, page.m_pL2Combo->count());
}

TEST_F(WorkspaceDockTest, LoadCasesRememberTheirOccurrence)
{
  ResultDatabase database;
  AddLoadCases(database.Meta());
  database.Meta()->SetLoadCaseHeading(KxString(u"Subcase"));
  ShowHandMade(database, 12);
  MqWSPageResults* page = ShowResultsPage();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->HasLoadCases());
  EXPECT_EQ("Subcase:", page->m_pL1Text->text().toStdString());
  EXPECT_EQ("Occurrence:", page->m_pL2Text->text().toStdString());
  EXPECT_EQ(page->m_pL1Text->minimumWidth(), page->m_pL2Text->minimumWidth());
  ASSERT_EQ(2, page->m_pL1Combo->count());
  EXPECT_EQ("LC1", page->m_pL1Combo->currentText().toStdString());
  EXPECT_EQ("A2", page->m_pL2Combo->currentText().toStdString());
  EXPECT_EQ(1, page->m_pSlider->value());

  m_case->GetFrameGenerator()->SetStateID(21);
  page->Refresh();
  EXPECT_EQ("LC2", page->m_pL1Combo->currentText().toStdString());
  EXPECT_EQ(3, page->m_pL2Combo->count());
  EXPECT_EQ("of 3", page->m_pL2CountText->text().toStdString());

  // Choosing LC1 again goes to the occurrence it showed last.
  StartLog();
  page->slotChangedLoadCase(0);
  page->slotChangedSpinBox(3);
  EXPECT_EQ("result state \"A2\"\nresult state \"B3\"\n", StopLog());
}

TEST_F(WorkspaceDockTest, OccurrenceSectionAndApplyChoicesRunResultCommands)
{
  ResultDatabase database;
  AddState(database.Meta(), 1, u"T1", -1, false);
  AddState(database.Meta(), 2, u"T2", -1, false);
  ShowHandMade(database, 1);
  MqWSPageResults* page = ShowResultsPage();
  ASSERT_TRUE(page);
  EXPECT_TRUE(Shown(page->m_pResultSectionCombo));
  EXPECT_TRUE(page->m_pResultSectionCombo->isEnabled());
  EXPECT_EQ(3, page->m_pResultSectionCombo->count());
  StartLog();
  page->slotChangedOccurrence(1);
  page->slotChangedSlider(0);
  page->slotChangedResultSection(1);
  page->slotChangedAutoApply(false);
  page->slotApplyChanges();
  const std::string log = StopLog();
  EXPECT_NE(std::string::npos, log.find("result state \"T2\"\nresult state \"T1\"\n")) << log;
  EXPECT_NE(std::string::npos, log.find("result section \"Bottom\"")) << log;
  EXPECT_NE(std::string::npos, log.find("result autoapply off")) << log;
  EXPECT_NE(std::string::npos, log.find("result apply")) << log;
  // The page's own refresh follows the case without issuing any command.
  StartLog();
  page->Refresh();
  EXPECT_FALSE(page->m_pAutoApplyCheckBox->isChecked());
  EXPECT_TRUE(page->m_pApplyButton->isEnabled());
  EXPECT_EQ(QFrame::Raised, page->m_pApplyFrame->frameShadow());
  EXPECT_EQ(1, page->m_pResultSectionCombo->currentIndex());
  EXPECT_EQ("", StopLog());
}

TEST_F(WorkspaceDockTest, MetadataChangeAndCaseDeletionReachThePages)
{
  ResultDatabase database;
  AddState(database.Meta(), 1, u"T1", -1, false);
  ShowHandMade(database, 1);
  MqWSPageResults* page = ShowResultsPage();
  ASSERT_TRUE(page);
  QPointer<QWidget> list = page->GetOccurrenceList(0);
  AddState(database.Meta(), 2, u"T2", -1, false);
  App()->GetUILink()->DatabaseMetaDataChanged(database.kID);
  EXPECT_EQ(MqWSPageResults::kRebuild, page->GetDatabaseID());
  page->Refresh();
  EXPECT_TRUE(list.isNull());
  EXPECT_EQ(2, page->m_pL2Combo->count());

  // The objects page of the case starts anew from the changed catalogue.
  Workspace()->ShowPage(MqProjectWorkspace::kObjectsPage);
  Workspace()->Refresh();
  auto* objects =
      qobject_cast<MqListViewViewcaseObjects*>(Workspace()->GetObjectsPage(m_case->GetID()));
  ASSERT_TRUE(objects);
  EXPECT_EQ("StackedView", objects->objectName().toStdString());
  EXPECT_EQ(objects, Workspace()->m_pWidgetStackObjects->currentWidget());
  objects->Rebuild();
  App()->GetUILink()->DatabaseMetaDataChanged(database.kID);
  EXPECT_EQ(-1, objects->GetDatabaseID());

  // A case that goes takes its pages with it, also the one shown.
  QPointer<MqWSPageResults> shown = page;
  QPointer<QWidget> shownObjects = objects;
  const KxString name = m_case->GetName();
  ASSERT_EQ(256, Run("case delete \"" + Utf8(name) + "\""));
  Workspace()->Refresh();
  EXPECT_TRUE(shown.isNull());
  EXPECT_TRUE(shownObjects.isNull());
  App()->CloseProject();
}

// A database that fails to reload (its file deleted) goes, and the Results page of the case
// that showed it lists none of its results any more.
TEST_F(WorkspaceDockTest, ADatabaseThatFailsToReloadLeavesNoResultListed)
{
  m_window->show();
  OpenModel();
  MqWSPageResults* page = ShowResultsPage();
  ASSERT_TRUE(page);
  ASSERT_GT(page->GetListCount(), 0);
  ASSERT_TRUE(std::filesystem::remove(m_folder.File("menus.kxf")));
  EXPECT_NE(256, Run("database reload menus.kxf"));
  EXPECT_EQ(0, App()->GetDataManager()->GetNumDatabases());
  page = ShowResultsPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(0, page->GetListCount());
  EXPECT_EQ(nullptr, page->GetOccurrenceList(0));
}

TEST_F(WorkspaceDockTest, NotificationsBeforeAPaintCauseOneRefresh)
{
  OpenModel();
  m_window->show();
  QCoreApplication::processEvents();
  Workspace()->repaint();
  const int before = Workspace()->GetRefreshCount();
  for (int i = 0; i < 10; i++) App()->GetUILink()->UpdateProjectWorkspace();
  EXPECT_EQ(before, Workspace()->GetRefreshCount());
  Workspace()->repaint();
  EXPECT_EQ(before + 1, Workspace()->GetRefreshCount());
  Workspace()->repaint();
  EXPECT_EQ(before + 1, Workspace()->GetRefreshCount());
  m_window->hide();
}

TEST_F(WorkspaceDockTest, CaseCombosListTheShownCasesAndActivateByName)
{
  OpenModel();
  Workspace()->ShowPage(MqProjectWorkspace::kResultsPage);
  Workspace()->Refresh();
  ASSERT_GE(Workspace()->GetComboCaseIDs().size(), 1u);
  EXPECT_EQ(Workspace()->m_pComboViewCasesResults->count(),
            Workspace()->m_pComboViewCasesObjects->count());
  EXPECT_EQ(m_case->GetID(),
            Workspace()
                ->GetComboCaseIDs()[size_t(Workspace()->m_pComboViewCasesResults->currentIndex())]);
  ASSERT_GE(Workspace()->GetComboCaseIDs().size(), 2u);
  const int other = Workspace()->m_pComboViewCasesResults->currentIndex() == 0 ? 1 : 0;
  const std::string otherName =
      Workspace()->m_pComboViewCasesResults->itemText(other).toStdString();
  StartLog();
  Workspace()->slotViewCaseComboChanged(Workspace()->m_pComboViewCasesResults->currentIndex());
  Workspace()->slotViewCaseComboChanged(other);
  Workspace()->slotViewCaseComboChanged(99);
  EXPECT_EQ("case activate \"" + otherName + "\"\n", StopLog());
}

TEST_F(WorkspaceDockTest, TheFirstTabChangeAfterStartUpIsIgnored)
{
  ASSERT_EQ(256, Run("project new"));
  auto* workspace = new MqProjectWorkspace(nullptr, "Project Workspace");
  workspace->show();
  QCoreApplication::processEvents();
  workspace->repaint();
  EXPECT_FALSE(workspace->IsRefreshPending());
  workspace->ShowPage(MqProjectWorkspace::kPlotsPage);
  EXPECT_FALSE(workspace->IsRefreshPending());
  workspace->ShowPage(MqProjectWorkspace::kWorkspacePage);
  EXPECT_TRUE(workspace->IsRefreshPending());
  delete workspace;
}

TEST_F(WorkspaceDockTest, PlotsPageFollowsThePlotsAndOffersTheirCommands)
{
  OpenModel(3);
  MqWSPagePlots* plots = Workspace()->m_pPageWidgetPlots;
  Workspace()->ShowPage(MqProjectWorkspace::kPlotsPage);
  Workspace()->Refresh();
  EXPECT_EQ(0, plots->GetPlotList()->topLevelItemCount());
  EXPECT_EQ(0, plots->GetCurveList()->topLevelItemCount());
  // Without an active plot the curve list offers nothing.
  EXPECT_EQ(nullptr, plots->CreateCurveMenu(nullptr));
  QMenu* empty = plots->CreatePlotMenu(nullptr);
  EXPECT_EQ("New Plot", Entries(empty));
  delete empty;

  StartLog();
  plots->ActOnPlotMenuItem(nullptr, MqWSPagePlots::kNewPlot);
  plots->ActOnPlotMenuItem(nullptr, MqWSPagePlots::kNewPlot);
  Workspace()->Refresh();
  ASSERT_EQ(2, plots->GetPlotList()->topLevelItemCount());
  // The second plot is active (bold) and selected.
  QTreeWidgetItem* first = plots->GetPlotList()->topLevelItem(0);
  QTreeWidgetItem* second = plots->GetPlotList()->topLevelItem(1);
  EXPECT_FALSE(first->font(0).bold());
  EXPECT_TRUE(second->font(0).bold());
  EXPECT_TRUE(second->isSelected());

  QMenu* menu = plots->CreatePlotMenu(first);
  EXPECT_EQ(
      "New History Curve|New History Curve (All Load Cases)|New Cross Plot Curve|"
      "New Length Plot Curve|New Cutplane Area Curve|New Derived Curve|Delete Plot|"
      "Export Plot Data",
      Entries(menu));
  delete menu;
  // A curve entry on the plot that is not active activates it first.
  plots->ActOnPlotMenuItem(first, MqWSPagePlots::kNewLength);
  Workspace()->Refresh();
  EXPECT_TRUE(plots->GetPlotList()->topLevelItem(0)->font(0).bold());
  ASSERT_EQ(1, plots->GetCurveList()->topLevelItemCount());
  QMenu* curveMenu = plots->CreateCurveMenu(plots->GetCurveList()->topLevelItem(0));
  EXPECT_EQ("Delete Curve", Entries(curveMenu));
  delete curveMenu;
  curveMenu = plots->CreateCurveMenu(nullptr);
  EXPECT_EQ(
      "New History Curve|New History Curve (All Load Cases)|New Cross Plot Curve|"
      "New Length Plot Curve|New Cutplane Area Curve",
      Entries(curveMenu));
  delete curveMenu;
  plots->ActOnCurveMenuItem(nullptr, MqWSPagePlots::kNewHistory);
  Workspace()->Refresh();
  EXPECT_EQ(2, plots->GetCurveList()->topLevelItemCount());
  plots->ActOnCurveMenuItem(plots->GetCurveList()->topLevelItem(0), MqWSPagePlots::kDeleteCurve);
  plots->ActOnPlotMenuItem(plots->GetPlotList()->topLevelItem(1), MqWSPagePlots::kDeletePlot);
  Workspace()->Refresh();
  EXPECT_EQ(1, plots->GetPlotList()->topLevelItemCount());
  EXPECT_EQ(
      "plot new \"Plot\"\nplot new \"Plot (2)\"\nplot activate \"Plot\"\n"
      "curve new \"Length Plot Curve 1\", length\ncurve new \"History Curve 2\", history\n"
      "curve delete \"Length Plot Curve 1\"\nplot delete \"Plot (2)\"\n",
      StopLog());

  // Choosing a row selects its plot alone and makes it the active one.
  ASSERT_EQ(256, Run("plot new"));
  Workspace()->Refresh();
  ASSERT_EQ(2, plots->GetPlotList()->topLevelItemCount());
  StartLog();
  plots->GetPlotList()->setCurrentItem(plots->GetPlotList()->topLevelItem(0));
  const std::string chosen = StopLog();
  EXPECT_NE(std::string::npos, chosen.find("plot activate \"Plot\"")) << chosen;
  MqObjectClass* plotClass = MqWSPlotClass();
  ASSERT_TRUE(plotClass);
  EXPECT_TRUE(plotClass->IsObjectSelected(0));
  EXPECT_FALSE(plotClass->IsObjectSelected(1));

  // "New Derived Curve" opens the dialog for that plot, which becomes the active one.
  ASSERT_EQ(256, Run("plot new"));
  Workspace()->Refresh();
  QTreeWidgetItem* older = plots->GetPlotList()->topLevelItem(0);
  std::string opened;
  EXPECT_TRUE(AnswerModal(
      [&opened](QWidget* window) {
        opened = window->objectName().toStdString();
        qobject_cast<QDialog*>(window)->reject();
      },
      [&] { plots->ActOnPlotMenuItem(older, MqWSPagePlots::kNewDerived); }));
  EXPECT_EQ("derivedcurvedialog", opened);
  Workspace()->Refresh();
  EXPECT_TRUE(plots->GetPlotList()->topLevelItem(0)->font(0).bold());

  // One state: no entries that need states.
  App()->CloseProject();
  OpenModel(1);
  ASSERT_EQ(256, Run("plot new"));
  Workspace()->Refresh();
  menu = plots->CreatePlotMenu(plots->GetPlotList()->topLevelItem(0));
  EXPECT_EQ(
      "New Length Plot Curve|New Cutplane Area Curve|New Derived Curve|Delete Plot|"
      "Export Plot Data",
      Entries(menu));
  delete menu;
}

// On an X display the program's docks fill by their own painting once a model is opened
// by commands: the analysis files, the results page of the active case and the picked
// items. Runs under xvfb-run (label xvfb); skips elsewhere.
TEST_F(WorkspaceDockTest, DocksFillAfterAModelOpensOnADisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  OpenModel(3);
  auto settle = [] {
    for (int i = 0; i < 5; i++) {
      QCoreApplication::processEvents();
      QTest::qWait(20);
    }
  };
  settle();
  // A new project shows the results of its active case.
  EXPECT_FALSE(Workspace()->IsRefreshPending());
  EXPECT_EQ(MqProjectWorkspace::kResultsPage, Workspace()->GetCurrentPage());
  MqWSPageResults* page = Workspace()->GetResultsPage(m_case->GetID());
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->IsRefreshPending());
  EXPECT_EQ(3, page->m_pL2Combo->count());
  EXPECT_TRUE(page->m_pSlider->isVisible());
  App()->GetUILink()->ShowProjectWorkspacePage(MqProjectWorkspace::kWorkspacePage);
  settle();
  EXPECT_EQ(1, Workspace()->m_pListViewDatabases->topLevelItemCount());
  ASSERT_EQ(256, Run("selection node 7,1"));
  settle();
  MqSelectionPane* pane = m_window->GetSelectionPane();
  EXPECT_FALSE(pane->IsRefreshPending());
  EXPECT_EQ(1, pane->GetPanel()->m_pItemList->topLevelItemCount());
  EXPECT_FALSE(pane->GetTextBrowser()->toPlainText().isEmpty());
}

// The Analysis files list shows a long file name whole where the dock has the room.
TEST_F(WorkspaceDockTest, TheAnalysisFilesListShowsANameWhole)
{
  m_window->show();
  m_window->resize(1024, 768);
  const std::string file = m_folder.File("name_beside_the_model.kxf");
  ASSERT_TRUE(WriteText(file, MenuModelKxF(1, false)));
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + file));
  App()->GetUILink()->ShowProjectWorkspacePage(MqProjectWorkspace::kWorkspacePage);
  for (int i = 0; i < 4; i++) QCoreApplication::processEvents();
  QTreeWidget* list = Workspace()->m_pListViewDatabases;
  ASSERT_EQ(1, list->topLevelItemCount());
  const QModelIndex name = list->model()->index(0, 0);
  ASSERT_EQ("name_beside_the_model.kxf", name.data().toString().toStdString());
  const int needed = list->sizeHintForIndex(name).width();
  ASSERT_LT(needed, list->viewport()->width());
  EXPECT_GE(list->visualRect(name).width(), needed);
}

// A case's Settings and Mirror pages widen the Object Properties dock at most to their
// share of the window and scroll the rest; the dock's own width comes back when a narrower
// page shows and after a new project shows "- none -". Runs on a display (label xvfb).
TEST_F(WorkspaceDockTest, ThePropertiesDockGivesItsWidthBackOnASmallDisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  auto settle = [] {
    for (int i = 0; i < 8; i++) {
      QCoreApplication::processEvents();
      QTest::qWait(20);
    }
  };
  const QSize sizes[] = {{1024, 768}, {1280, 800}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(size.width());
    m_window->showNormal();
    m_window->resize(size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    OpenModel(3);
    settle();
    QDockWidget* dock = m_window->GetPropertiesDock();
    MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
    const int own = dock->width();
    const int cap = int(m_window->width() * kMqPropertiesPageShare);
    EXPECT_LE(own, cap + 20);
    // The case in the panel, its pages in turn.
    Workspace()->ShowPage(MqProjectWorkspace::kWorkspacePage);
    ASSERT_EQ(256, Run("case activeselect"));
    panel->UpdatePanel();
    settle();
    QTabWidget* tabs = panel->GetTabWidget();
    ASSERT_GE(tabs->count(), 2);
    for (int k = 0; k < tabs->count(); k++) {
      SCOPED_TRACE(tabs->tabText(k).toStdString());
      tabs->setCurrentIndex(k);
      settle();
      // Never wider than the share (the dock's frame aside), and never forced wider: the
      // dock's least width leaves the views their room.
      EXPECT_LE(dock->width(), std::max(own, cap + 20));
      EXPECT_LE(dock->minimumSizeHint().width(), cap + 20);
      // A page wider than the room scrolls: its rows keep their least width.
      auto* area = tabs->currentWidget()->findChild<QScrollArea*>();
      ASSERT_TRUE(area && area->widget());
      EXPECT_GE(area->widget()->width(), area->widget()->minimumSizeHint().width());
      if (getenv("PX_GRAB"))
        m_window->grab().save(QStringLiteral("/tmp/dock_%1_%2.png").arg(size.width()).arg(k));
      for (int v = 0; v < MqGetViewManager()->GetNumViews(); v++)
        if (QWidget* shown = m_window->GetViewports()->GetViewWidget(v))
          EXPECT_GE(shown->width(), (m_window->width() - cap) / 2 - 60) << v;
    }
    // The first page again, then a new project: the dock's own width is back.
    tabs->setCurrentIndex(0);
    settle();
    ASSERT_EQ(256, Run("project new"));
    panel->UpdatePanel();
    settle();
    EXPECT_EQ("- none -", panel->GetCombo()->currentText().toStdString());
    EXPECT_EQ(own, dock->width());
    if (getenv("PX_GRAB"))
      m_window->grab().save(QStringLiteral("/tmp/dock_%1.png").arg(size.width()));
  }
}

// The four views of a first open show four cases; whichever view is active, the results
// page's displacement entry shows the state of the page's case and acts on that case.
TEST_F(WorkspaceDockTest, DisplacementEntryActsOnThePageCaseInEveryView)
{
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  ASSERT_TRUE(WriteText(m_folder.File("menus.kxf"), MenuModelKxF(3, true)));
  ASSERT_TRUE(App()->OpenFile(Kx(m_folder.File("menus.kxf")), 0));
  auto settle = [] {
    for (int i = 0; i < 5; i++) {
      QCoreApplication::processEvents();
      QTest::qWait(20);
    }
  };
  settle();
  MqViewManager* views = MqGetViewManager();
  ASSERT_EQ(4, views->GetNumViews());
  MqViewCase* model = MqGetActiveViewCase();
  ASSERT_TRUE(model && model->GetDatabase());
  const int shown = model->GetFrameGenerator()->GetDisplacementResultID();
  ASSERT_GE(shown, 0);
  MqWSPageResults* page = Workspace()->GetResultsPage(model->GetID());
  ASSERT_TRUE(page);
  for (int v = 0; v < views->GetNumViews(); v++) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(views->SetCurrentView(v, false));
    settle();
    auto* list = qobject_cast<MqListViewResults*>(page->GetOccurrenceList(0));
    ASSERT_TRUE(list);
    MqResultItem* row = nullptr;
    for (QTreeWidgetItemIterator it(list); *it && !row; ++it) {
      auto* item = dynamic_cast<MqResultItem*>(*it);
      if (item && item->m_iResultType == 2 && item->m_iID == shown && item->childCount() == 0)
        row = item;
    }
    ASSERT_TRUE(row);
    std::unique_ptr<QMenu> menu(list->CreateContextMenu(row));
    ASSERT_TRUE(menu && menu->actions().size() == 1);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    list->ActOnMenuItem(row, MqListViewResults::kShowDisplacement, true);
    EXPECT_LT(model->GetFrameGenerator()->GetDisplacementResultID(), 0);
    menu.reset(list->CreateContextMenu(row));
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    list->ActOnMenuItem(row, MqListViewResults::kShowDisplacement, false);
    EXPECT_EQ(shown, model->GetFrameGenerator()->GetDisplacementResultID());
    EXPECT_EQ(model, MqGetActiveViewCase());
  }
}

// While an animation over the states runs, the occurrence box shows the state of the frame
// on screen at every step of the animation timer.
TEST_F(WorkspaceDockTest, OccurrenceFollowsARunningAnimation)
{
  m_window->show();
  OpenModel(3);
  ASSERT_EQ(256, Run("animation setup 1, 3"));
  MqView* view = App()->GetActiveView();
  ASSERT_TRUE(view);
  KxAnimationControl* control = view->GetAnimationControl();
  ASSERT_EQ(3, control->GetNumAnimationFrames());
  control->SetRunning(true);
  MqWSPageResults* page = ShowResultsPage();
  ASSERT_TRUE(page);
  QApplication::processEvents();
  ASSERT_TRUE(Workspace()->isVisible());
  ASSERT_FALSE(page->IsRefreshPending());
  for (int frame : {1, 2, 0, 2}) {
    SCOPED_TRACE(frame);
    control->SetCurrentAnimationFrame(frame);
    ASSERT_TRUE(QMetaObject::invokeMethod(App(), "slotUpdateAnimation"));
    EXPECT_EQ(frame, page->m_pL2Combo->currentIndex());
    EXPECT_EQ("S" + std::to_string(frame + 1), page->m_pL2Combo->currentText().toStdString());
    EXPECT_EQ(frame, page->m_pSlider->value());
    EXPECT_EQ(frame + 1, page->m_pSpinBox->value());
  }
  // A refresh of the page keeps the frame on screen; following it issues no command.
  StartLog();
  page->Refresh();
  EXPECT_EQ(2, page->m_pL2Combo->currentIndex());
  EXPECT_EQ("", StopLog());
  control->SetRunning(false);
}

}  // namespace
}  // namespace apptest
