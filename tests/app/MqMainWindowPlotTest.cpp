// The Plot menu: its fixed actions and their states, the entries made from the selection
// of the active case before every showing, the plots they create and the command lines a
// log keeps of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxSelectionManager.h"
#include "MqOCCurve.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"
#include "ModalAnswerSupport.h"
#include "PlotCurveFixture.h"

namespace {

// One state only: no history over the load case.
const char* const kPlotMenuOneStateKxF = R"KXF(*KxF-1.00

*NODES 1
%WITH_ID
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0

*ELEMENTS 2
%NODES #1
%NAME "plate"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 1
%QUADS
1 1 2 3 4

*PYXANTGEOMETRY 1
%NAME "plate"
%STEP 1
%ELEMENTS
2

*RESULTS 10
%WITH_ID
%DIMENSION 1
%PER_NODE #1
1 1
2 2
3 3
4 4

*PYXANTSCALAR 30
%NAME "Temperature"
%STEP 1
10

)KXF";

class PlotMenuTest : public apptest::PlotTest {
 protected:
  void SetUp() override
  {
    PlotTest::SetUp();
    m_bDialogs = MqGetUILink()->GetShowDialogs();
    MqGetUILink()->SetShowDialogs(false);
  }
  void TearDown() override
  {
    MqGetUILink()->SetShowDialogs(m_bDialogs);
    PlotTest::TearDown();
  }
  // The model as the active case's database, Temperature as its fringes.
  void ShowModel(const std::string& name, const std::string& text)
  {
    const std::string file = m_folder.File(name);
    ASSERT_TRUE(apptest::WriteText(file, text));
    std::string err;
    ASSERT_EQ(256, Run("database add " + file, nullptr, &err)) << err;
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database " + name, nullptr, &err)) << err;
    ASSERT_EQ(256, Run("result fringes Temperature", nullptr, &err)) << err;
  }
  static void SelectNodes(const std::vector<int>& ids, const char* mode = "node")
  {
    ASSERT_EQ(256, Run(std::string("selection mode ") + mode));
    ASSERT_EQ(256, Run("selection multiselect on"));
    for (int id : ids) ASSERT_EQ(256, Run("selection node " + std::to_string(id)));
  }
  // The menu as text: entries joined by ";", separators "|", a submenu as its title and
  // its entries in brackets; disabled entries end in "(off)".
  static std::string MenuText(const QMenu* menu)
  {
    std::string text;
    for (const QAction* action : menu->actions()) {
      if (!text.empty()) text += ";";
      if (action->isSeparator()) {
        text += "|";
        continue;
      }
      text += action->text().toStdString();
      if (action->menu()) text += "[" + MenuText(action->menu()) + "]";
      if (!action->isEnabled()) text += "(off)";
    }
    return text;
  }
  std::string ShownPlotMenu()
  {
    emit m_window->GetPlotMenu()->aboutToShow();
    return MenuText(m_window->GetPlotMenu());
  }
  QMenu* Submenu(const std::string& title)
  {
    for (QAction* action : m_window->GetPlotMenu()->actions())
      if (action->menu() && action->text().toStdString() == title) return action->menu();
    return nullptr;
  }

  apptest::ScratchFolder m_folder;
  bool m_bDialogs = true;
};

const std::string kPlotMenuFixed =
    "New History Plot...;New History Plot (All Load Cases)...;New Cross Plot...;"
    "New Length Plot...;New Plot from 2D Series in KxF file...;New Cutplane Area Plot...";

TEST_F(PlotMenuTest, FixedActionsFollowTheCase)
{
  // No project: nothing; a new project's case without states: no history or cross plot.
  ASSERT_EQ(256, Run("project close"));
  EXPECT_EQ(ShownPlotMenu(),
            "New History Plot...(off);New History Plot (All Load Cases)...(off);"
            "New Cross Plot...(off);New Length Plot...(off);"
            "New Plot from 2D Series in KxF file...(off);New Cutplane Area Plot...(off)");
  ASSERT_EQ(256, Run("project new"));
  EXPECT_EQ(ShownPlotMenu(),
            "New History Plot...(off);New History Plot (All Load Cases)...(off);"
            "New Cross Plot...(off);New Length Plot...;"
            "New Plot from 2D Series in KxF file...;New Cutplane Area Plot...");
  ASSERT_NO_FATAL_FAILURE(ShowModel("one.kxf", kPlotMenuOneStateKxF));
  EXPECT_EQ(ShownPlotMenu(),
            "New History Plot...(off);New History Plot (All Load Cases)...(off);"
            "New Cross Plot...(off);New Length Plot...;"
            "New Plot from 2D Series in KxF file...;New Cutplane Area Plot...");
  // One state: no result submenus, but the length plot entries for two nodes.
  ASSERT_NO_FATAL_FAILURE(SelectNodes({1, 3}));
  EXPECT_EQ(ShownPlotMenu(),
            "New History Plot...(off);New History Plot (All Load Cases)...(off);"
            "New Cross Plot...(off);New Length Plot...;"
            "New Plot from 2D Series in KxF file...;New Cutplane Area Plot...;|;"
            "Plot Selected Items in New Length Plot");
}

TEST_F(PlotMenuTest, EntriesFollowTheSelection)
{
  ASSERT_NO_FATAL_FAILURE(ShowModel("lc.kxf", apptest::CurveModelKxF(true, true)));
  // Load case "LC1" holds two of the three states.
  EXPECT_EQ(ShownPlotMenu(), kPlotMenuFixed);
  ASSERT_NO_FATAL_FAILURE(SelectNodes({3}));
  EXPECT_EQ(ShownPlotMenu(), kPlotMenuFixed +
                                 ";|;Plot \"Temperature\" In New Plot[3];"
                                 "Plot \"Temperature\" In New Plot (All Load Cases)[3]");
  ASSERT_NO_FATAL_FAILURE(SelectNodes({5}));
  EXPECT_EQ(ShownPlotMenu(), kPlotMenuFixed +
                                 ";|;Plot \"Temperature\" In New Plot[3;5;|;Both];"
                                 "Plot \"Temperature\" In New Plot (All Load Cases)[3;5;|;Both];"
                                 "Plot Selected Items in New Length Plot");
  // With an active plot the entries for it too, under its name.
  ASSERT_EQ(256, Run("plot new Target"));
  ASSERT_NO_FATAL_FAILURE(SelectNodes({6}));
  EXPECT_EQ(ShownPlotMenu(),
            kPlotMenuFixed +
                ";|;Plot \"Temperature\" In New Plot[3;5;6;|;All];"
                "Plot \"Temperature\" In Active Plot (Target)[3;5;6;|;All];"
                "Plot \"Temperature\" In New Plot (All Load Cases)[3;5;6;|;All];"
                "Plot \"Temperature\" In Active Plot (Target) (All Load Cases)[3;5;6;|;All];"
                "Plot Selected Items in New Length Plot;"
                "Plot Selected Items in Active Length Plot (Target)");
  // The context menu's part alone.
  QMenu context;
  EXPECT_TRUE(m_window->FillPlotMenu(&context, false));
  EXPECT_EQ(MenuText(&context).substr(0, 44), "Plot \"Temperature\" In New Plot[3;5;6;|;All];");
  EXPECT_FALSE(m_window->FillPlotMenu(nullptr, true));
  // 3D coordinates: only the length plot entries (with several states no separator).
  ASSERT_EQ(256, Run("selection mode 3dcoordinate"));
  ASSERT_EQ(256, Run("selection pick 0.5 0.5 1, 0 0 -1"));
  ASSERT_EQ(256, Run("selection pick 1.5 0.5 1, 0 0 -1"));
  EXPECT_EQ(ShownPlotMenu(), kPlotMenuFixed +
                                 ";Plot Selected Items in New Length Plot;"
                                 "Plot Selected Items in Active Length Plot (Target)");
}

TEST_F(PlotMenuTest, ItemEntriesPlotTheResultAndAreLogged)
{
  ASSERT_NO_FATAL_FAILURE(ShowModel("lc.kxf", apptest::CurveModelKxF(true, true)));
  ASSERT_NO_FATAL_FAILURE(SelectNodes({3, 5}));
  const std::string log = m_folder.File("plots.jxc");
  ASSERT_EQ(256, Run("log " + log));
  ShownPlotMenu();
  QMenu* inNew = Submenu("Plot \"Temperature\" In New Plot");
  ASSERT_NE(inNew, nullptr);
  ASSERT_EQ(inNew->actions().size(), 4);
  EXPECT_LT(KxQMenuItems::IdOf(inNew->actions()[3]), -1);  // "Both" has an automatic id
  inNew->actions()[3]->trigger();
  // "Both": one plot with a curve per node, over the two states of the load case.
  ASSERT_EQ(Manager()->GetNumPlots(), 1);
  MqPOPlot* plot = Manager()->GetActivePlotObject();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->GetNumCurves(), 2);
  EXPECT_EQ(apptest::CurveValues(plot->GetCurve(0)->GetY()), (std::vector<float>{3, 13}));
  EXPECT_EQ(apptest::CurveValues(plot->GetCurve(1)->GetY()), (std::vector<float>{5, 15}));

  // The second node into the active plot, over all load cases.
  ShownPlotMenu();
  QMenu* inActive = Submenu("Plot \"Temperature\" In Active Plot (Plot) (All Load Cases)");
  ASSERT_NE(inActive, nullptr);
  inActive->actions()[1]->trigger();
  EXPECT_EQ(Manager()->GetNumPlots(), 1);
  ASSERT_EQ(plot->GetNumCurves(), 3);
  EXPECT_EQ(apptest::CurveValues(plot->GetCurve(2)->GetY()), (std::vector<float>{5, 15, 25}));

  // The length curve through both nodes, into a new plot.
  ShownPlotMenu();
  for (QAction* action : m_window->GetPlotMenu()->actions())
    if (action->text() == QLatin1String("Plot Selected Items in New Length Plot"))
      action->trigger();
  ASSERT_EQ(Manager()->GetNumPlots(), 2);
  ASSERT_EQ(Manager()->GetActivePlotObject()->GetNumCurves(), 1);
  EXPECT_EQ(Manager()->GetActivePlotObject()->GetCurve(0)->GetKind(), 8);

  // Refreshing the menu runs nothing; the entries ran the commands a user would type.
  ShownPlotMenu();
  Handler()->CloseLogFile();
  const std::string logged = apptest::ReadLog(log);
  for (const char* line :
       {"plot new \"Plot\"\n", ", history\n", "curve itemspec node 1:3\n",
        "curve itemspec node 1:5\n", "curve yvalues \"Temperature\" \"Section 1\"\n",
        ", historyall\n", ", length\n", "curve getfromselection"})
    EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
  // The menu's last refresh added no line.
  EXPECT_EQ(logged.find('\n', logged.find("curve getfromselection")) + 1, logged.size()) << logged;
  EXPECT_EQ(logged.find("plot new", logged.find("plot new") + 1),
            logged.find("plot new \"Plot (2)\""))
      << logged;
}

TEST_F(PlotMenuTest, FixedActionsCreatePlotsAndWaitForPicks)
{
  ASSERT_NO_FATAL_FAILURE(ShowModel("lc.kxf", apptest::CurveModelKxF(true, true)));
  MqViewManager* views = MqGetViewManager();
  ShownPlotMenu();
  m_window->GetPlotAction(0)->trigger();  // history
  ASSERT_EQ(Manager()->GetNumPlots(), 1);
  EXPECT_EQ(Manager()->GetActivePlotObject()->GetCurve(0)->GetKind(), 2);
  EXPECT_EQ(views->GetInteractionMode(), 6);
  EXPECT_EQ(views->GetPickPropertyID(), 350);
  EXPECT_EQ(views->GetPickItemType(), 1);
  EXPECT_EQ(views->GetPickTarget(),
            static_cast<MqObjectClass*>(Manager()->GetActivePlotObject()->GetCurveClass()));
  views->CancelInteraction();

  views->SetObjectSelection(true);
  m_window->GetPlotAction(3)->trigger();  // length
  EXPECT_EQ(Manager()->GetNumPlots(), 2);
  EXPECT_EQ(Manager()->GetActivePlotObject()->GetCurve(0)->GetKind(), 8);
  EXPECT_FALSE(views->GetObjectSelection());
  EXPECT_TRUE(MqGetActiveViewCase()->GetSelectionManager()->GetMultipleSelection());

  m_window->GetPlotAction(5)->trigger();  // cut-plane area: no pick
  EXPECT_EQ(Manager()->GetNumPlots(), 3);
  EXPECT_EQ(Manager()->GetActivePlotObject()->GetCurve(0)->GetKind(), 32);
  EXPECT_EQ(views->GetInteractionMode(), 0);
  // Unknown kinds do nothing.
  m_window->CreatePlot(KxString(u"nosuch"));
  EXPECT_EQ(Manager()->GetNumPlots(), 3);
}

TEST_F(PlotMenuTest, KxFPlotFromTheChosenFile)
{
  ASSERT_NO_FATAL_FAILURE(ShowModel("parts.kxf", apptest::TwoPartKxF()));
  const QString before = QStringLiteral("/nowhere/before");
  App()->SetLastOpenDir(before);
  // Cancelled: nothing changes.
  std::string folder;
  EXPECT_TRUE(apptest::AnswerModal(
      [&folder](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (dialog) folder = dialog->directory().absolutePath().toStdString();
        static_cast<QDialog*>(window)->reject();
      },
      [this]() { m_window->GetPlotAction(4)->trigger(); }));
  // The dialog starts in the database's folder.
  EXPECT_EQ(folder, m_folder.Path());
  EXPECT_EQ(Manager()->GetNumPlots(), 0);
  EXPECT_EQ(App()->GetLastOpenDir(), before);

  // A chosen file: its folder is remembered and its 2D series is plotted.
  const std::string log = m_folder.File("kxf.jxc");
  ASSERT_EQ(256, Run("log " + log));
  EXPECT_TRUE(apptest::AnswerModal(
      [this](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(m_folder.Path()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("parts.kxf"));
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [this]() { m_window->GetPlotAction(4)->trigger(); }));
  EXPECT_EQ(Manager()->GetNumPlots(), 1);
  EXPECT_EQ(App()->GetLastOpenDir().toStdString(), m_folder.Path());
  Handler()->CloseLogFile();
  EXPECT_NE(apptest::ReadLog(log).find("plot newkxf \"" + m_folder.File("parts.kxf") + "\""),
            std::string::npos)
      << apptest::ReadLog(log);
}

}  // namespace
