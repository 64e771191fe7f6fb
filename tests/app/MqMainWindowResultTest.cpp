// The Result, Set and Objects menus and toolbars of the main window: the commands their
// actions run (read back from the command log), and the enabled and checked states their
// refresh gives for the model of the active case.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <string>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxQAction.h"
#include "KxQToolBar.h"
#include "MainWindowMenuFixture.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

// Triggers the window's actions by their member names and compares the command log, the model and
// the menu states. ResultStates packs a whole menu into one string, so that one comparison covers
// the enabled and checked flags of its actions. A trigger flips the check of its own action at
// once, but changes made to the model by other means show only after Refresh, which therefore
// comes before the states are read. StartLog and StopLog enclose the triggers whose commands are
// compared.
class ResultMenuTest : public apptest::MainWindowMenuTest {};

// The enabled and checked states of every action of the menu, as "e1c0|e0c0|...".
std::string ResultStates(const QMenu* menu)
{
  std::string out;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (!out.empty()) out += '|';
    // Each action takes four characters and a '|' between neighbours, so action n has its enabled
    // digit at 5n+1 and its checked digit at 5n+3. The loops that walk these strings with a step
    // of 5 rely on this layout.
    out += std::string("e") + (action->isEnabled() ? "1" : "0") + "c" +
           (action->isChecked() ? "1" : "0");
  }
  return out;
}

TEST_F(ResultMenuTest, TheMenusAndToolbarsStandInTheirPlaces)
{
  // Set, Result and Objects stand in this order before Help.
  std::string titles;
  // Every title is followed by '|', so the search below finds the three menus only when they are
  // direct neighbours.
  for (QAction* entry : m_window->menuBar()->actions()) titles += entry->text().toStdString() + "|";
  const size_t set = titles.find("&Set|&Result|&Objects|");
  ASSERT_NE(std::string::npos, set) << titles;
  EXPECT_LT(set, titles.find("&Help|")) << titles;

  EXPECT_EQ(
      "Show &Filled Contours|Show &Vectors|Show &Displacements|-|"
      "Scalar Node &Average Results|Vector Node Av&erage Results|-|"
      "Show Scalar &Min/Max Values|Show Scalar Min/Max Values From &Visible Items|-|"
      "Show Scalar Results In Label|Show Out Of Range Results As Undefined|"
      "&Color Contour Lines By Scalar|&Annotate Contour Lines",
      Entries(BarMenu(QStringLiteral("&Result"))));
  EXPECT_EQ("Show &Whole Model|Show &Visible Sets|Show &Complement|-|Show &Set Colors",
            Entries(BarMenu(QStringLiteral("&Set"))));
  EXPECT_EQ(
      "New Cutplane|New Iso-Surface|New Iso-Volume|New Particle Trace|"
      "New Particle Trace Box|-|New Annotation: Note|"
      "New Annotation: Distance measurement|New Annotation: Angle measurement",
      Entries(BarMenu(QStringLiteral("&Objects"))));

  // Toolbar entries are compared by tool tip, which has no '&' mnemonic, unlike the menu texts
  // above.
  struct Bar {
    const char* name;
    const char* entries;
  } bars[] = {
      {"Result Toolbar", "Filled Contours|Vectors|Displacements"},
      {"Set Toolbar", "Show Whole Model|Show Visible Sets|Show Complement|-|Show Set Colors"},
      {"Objects Toolbar",
       "New Cutplane|New Iso-Surface|New Iso-Volume|New Particle Trace|New Particle Trace Box|"
       "New Annotation: Note|New Annotation: Distance measurement|"
       "New Annotation: Angle measurement"},
  };
  for (const Bar& expected : bars) {
    SCOPED_TRACE(expected.name);
    auto* toolbar = m_window->findChild<KxQToolBar*>(QString::fromLatin1(expected.name));
    ASSERT_NE(nullptr, toolbar);
    EXPECT_EQ(expected.name, toolbar->windowTitle().toStdString());
    std::string entries;
    for (QAction* action : toolbar->actions()) {
      if (!entries.empty()) entries += '|';
      entries += action->isSeparator() ? std::string("-") : action->toolTip().toStdString();
      if (!action->isSeparator()) EXPECT_FALSE(action->icon().isNull());
    }
    EXPECT_EQ(expected.entries, entries);
  }
  // The two empty actions exist and are placed nowhere; no action has a shortcut.
  for (const char* name : {"m_pResultShowPeaksAction", "m_pResultShowValuesAction"}) {
    KxQAction* action = Action(name);
    ASSERT_NE(nullptr, action) << name;
    // Qt lists here the widgets an action was added to; an empty list means that no menu or
    // toolbar holds it.
    EXPECT_TRUE(action->associatedWidgets().isEmpty()) << name;
  }
  for (const char* title : {"&Result", "&Set", "&Objects"})
    for (QAction* action : BarMenu(QString::fromLatin1(title))->actions())
      EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
}

TEST_F(ResultMenuTest, EachActionRunsItsCommandAndTheRefreshFollows)
{
  OpenModel();
  QMenu* menu = BarMenu(QStringLiteral("&Result"));
  // Brings the check marks in line with the model before anything is logged or compared.
  Refresh(QStringLiteral("&Result"));
  // A refresh runs no command.
  StartLog();
  Refresh(QStringLiteral("&Result"));
  m_window->RefreshToolBars();
  // Setting check marks during a refresh must not run the actions' commands, or merely opening a
  // menu would change the model.
  EXPECT_EQ("", StopLog());

  const std::string before = ResultStates(menu);
  StartLog();
  std::string expected;
  // The rows cover all eleven actions of the menu. The tail is what follows the on or off: the
  // three part commands address every part, as in "part vectors on | all".
  struct Row {
    const char* name;
    const char* command;
    const char* tail;
  } rows[] = {
      {"m_pResultFringesAction", "part filledcontours", " | all"},
      {"m_pResultVectorsAction", "part vectors", " | all"},
      {"m_pResultDisplacementsAction", "part displacements", " | all"},
      {"m_pResultScalarNodeAverageAction", "scalar nodeaverage", ""},
      {"m_pResultVectorNodeAverageAction", "vector nodeaverage", ""},
      {"m_pResultShowMinMaxAction", "scalar showminmax", ""},
      {"m_pResultShowMinMaxFromVisibleItemsAction", "scalar showminmaxfromvisitems", ""},
      {"m_pResultShowLabelResultsAction", "case showlabelresults", ""},
      {"m_pResultOutOfRangeUndefinedAction", "case outofrangeundefined", ""},
      {"m_pResultColorContoursByScalarAction", "scalar colorcontoursbyscalar", ""},
      {"m_pResultContoursAnnotateAction", "scalar annotatecontourlines", ""},
  };
  for (const Row& row : rows) {
    KxQAction* action = Action(row.name);
    ASSERT_NE(nullptr, action) << row.name;
    // Read before the trigger, which flips the check: an unchecked action must log "on", a checked
    // one "off".
    const bool on = !action->isChecked();
    action->trigger();
    expected += std::string(row.command) + (on ? " on" : " off") + row.tail + "\n";
  }
  EXPECT_EQ(expected, StopLog());
  // The model now holds every switch turned over: the refresh shows each check turned.
  Refresh(QStringLiteral("&Result"));
  const std::string after = ResultStates(menu);
  // Equal lengths keep the index into the second string valid in the loop below.
  ASSERT_EQ(before.size(), after.size());
  // Visits only the checked digits, at 3, 8, 13 and so on; every one must differ, as each action
  // was triggered once.
  for (size_t i = 3; i < before.size(); i += 5)
    EXPECT_NE(before[i], after[i]) << before << " " << after;

  // Without a case every action is disabled and keeps its check.
  App()->CloseProject();
  Refresh(QStringLiteral("&Result"));
  // The expected text is the last state with only the enabled digits cleared: "e1c1" becomes
  // "e0c1".
  std::string disabled = after;
  for (size_t i = 1; i < disabled.size(); i += 5) disabled[i] = '0';
  EXPECT_EQ(disabled, ResultStates(menu));
}

TEST_F(ResultMenuTest, PartsThatDisagreeLeaveTheirActionUnchecked)
{
  OpenModel();
  KxQAction* vectors = Action("m_pResultVectorsAction");
  KxQAction* average = Action("m_pResultVectorNodeAverageAction");
  // The last two arguments are a range of parts: 0, -1 covers them all, while 1, 1 further down
  // means the second part alone.
  ASSERT_TRUE(m_case->SetPartAttributesBool(KX_PB_PA_DRAW_VECTORS, true, 0, -1));
  ASSERT_TRUE(m_case->SetPartAttributesBool(KX_PB_PA_VECTORS_NODE_AVERAGE, true, 0, -1));
  Refresh(QStringLiteral("&Result"));
  EXPECT_TRUE(vectors->isChecked());
  EXPECT_TRUE(average->isChecked());

  // One part without vectors, another without averaging.
  m_case->SetPartAttributesBool(KX_PB_PA_DRAW_VECTORS, false, 1, 1);
  m_case->SetPartAttributesBool(KX_PB_PA_VECTORS_NODE_AVERAGE, false, 2, 2);
  Refresh(QStringLiteral("&Result"));
  // One differing part is enough to clear the check. Part 0 still draws vectors, so looking at the
  // first part alone would give the wrong answer.
  EXPECT_FALSE(vectors->isChecked());
  EXPECT_FALSE(average->isChecked());

  // Triggering the unchecked action turns vectors on for every part.
  StartLog();
  // The action is unchecked, so the trigger checks it and sends "on", which also reaches the part
  // that was switched off.
  vectors->trigger();
  EXPECT_EQ("part vectors on | all\n", StopLog());
  // Starts as false, so that a true value can only come from the call.
  bool all = false;
  EXPECT_TRUE(m_case->GetPartAttributesBool(KX_PB_PA_DRAW_VECTORS, &all, 0, -1));
  EXPECT_TRUE(all);
  Refresh(QStringLiteral("&Result"));
  EXPECT_TRUE(vectors->isChecked());
}

TEST_F(ResultMenuTest, SetModesFollowTheCaseAndNeedSets)
{
  OpenModel();
  QMenu* menu = BarMenu(QStringLiteral("&Set"));
  Refresh(QStringLiteral("&Set"));
  // Whole Model is the mode of a newly opened model, and set colors are off.
  EXPECT_EQ("e1c1|e1c0|e1c0|e1c0", ResultStates(menu));

  StartLog();
  Action("m_pSetShowVisibleSetsAction")->trigger();
  Action("m_pSetShowSetColorsAction")->trigger();
  Refresh(QStringLiteral("&Set"));
  EXPECT_EQ("e1c0|e1c1|e1c0|e1c1", ResultStates(menu));
  // Clicking the checked mode unchecks it and changes nothing; the refresh checks it again.
  Action("m_pSetShowVisibleSetsAction")->trigger();
  EXPECT_FALSE(Action("m_pSetShowVisibleSetsAction")->isChecked());
  // The mode is still the one set by the first click.
  EXPECT_EQ(1, m_case->GetFrameGenerator()->GetSetMode());
  Refresh(QStringLiteral("&Set"));
  EXPECT_EQ("e1c0|e1c1|e1c0|e1c1", ResultStates(menu));
  Action("m_pSetShowComplementAction")->trigger();
  Action("m_pSetShowWholeModelAction")->trigger();
  // "set mode visible" stands here once although its action was triggered twice: the second click
  // only removed the check and ran no command. The refreshes in between logged nothing either.
  EXPECT_EQ("set mode visible\nset showsetcolors on\nset mode complement\nset mode wholemodel\n",
            StopLog());

  // A typed mode shows at the next refresh.
  ASSERT_EQ(256, Run("set mode complement"));
  Refresh(QStringLiteral("&Set"));
  // Set Colors stays checked from its earlier trigger, because changing the mode leaves it alone.
  EXPECT_EQ("e1c0|e1c0|e1c1|e1c1", ResultStates(menu));

  // A database without sets disables the menu, although a case is active.
  App()->CloseProject();
  OpenModel(3, false);
  Refresh(QStringLiteral("&Set"));
  // Whole Model loses its check too, whereas the Result menu keeps its checks when it is disabled.
  EXPECT_EQ("e0c0|e0c0|e0c0|e0c0", ResultStates(menu));
  App()->CloseProject();
  Refresh(QStringLiteral("&Set"));
  EXPECT_EQ("e0c0|e0c0|e0c0|e0c0", ResultStates(menu));
}

TEST_F(ResultMenuTest, ObjectsAreMadeAndWaitForTheirPick)
{
  QMenu* menu = BarMenu(QStringLiteral("&Objects"));
  Refresh(QStringLiteral("&Objects"));
  EXPECT_EQ("e0c0|e0c0|e0c0|e0c0|e0c0|e0c0|e0c0|e0c0", ResultStates(menu));
  OpenModel();
  Refresh(QStringLiteral("&Objects"));
  EXPECT_EQ("e1c0|e1c0|e1c0|e1c0|e1c0|e1c0|e1c0|e1c0", ResultStates(menu));
  MqViewManager* views = MqGetViewManager();
  ASSERT_NE(nullptr, views);

  // A property of 0 marks objects that are made without a pick, so their other pick fields are not
  // compared. The cut plane stands twice to give two names to compare at the end.
  struct Row {
    const char* name;
    const char* logged;
    int classType;
    int property;  // 0: no pick
    int itemType;
    int mode;
    const char* prompt;
  } rows[] = {
      {"m_pObjectsNewCutplaneAction", "cutplane new", 32, 0, 0, 0, ""},
      {"m_pObjectsNewCutplaneAction", "cutplane new", 32, 0, 0, 0, ""},
      {"m_pObjectsNewIsoSurfaceAction", "isosurface new", 64, 0, 0, 0, ""},
      {"m_pObjectsNewIsoVolumeAction", "isovolume new", 8192, 0, 0, 0, ""},
      {"m_pObjectsNewParticleTraceAction", "particletrace new", 4096, 1700, 11, 6, "Seed point"},
      {"m_pObjectsNewParticleTraceBoxAction", "particletrace new", 4096, 0, 0, 0, ""},
      {"m_pObjectsNewAnnotationNoteAction", "annotation new", 128, 305, 1, 6, "Position"},
      {"m_pObjectsNewAnnotationDistanceAction", "annotation new", 128, 307, 1, 7, "Pos. 1"},
      {"m_pObjectsNewAnnotationAngleAction", "annotation new", 128, 318, 1, 9, "Pos. 1"},
  };
  std::string logged;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row before may still wait for its pick. Without this, the particle trace box, which
    // expects mode 0, would find the mode 6 left by the particle trace.
    views->CancelInteraction();
    MqObjectClass* objects = MqGetViewCaseObjectClass(row.classType);
    ASSERT_NE(nullptr, objects);
    // Counted anew in each row because several rows add to the same class: the second cut plane
    // takes the count from 1 to 2.
    const int count = objects->GetNumPropertiesObjects();
    StartLog();
    Action(row.name)->trigger();
    logged = StopLog();
    // Only the beginning is compared, so the log may go on after the command that makes the
    // object.
    EXPECT_EQ(0u, logged.rfind(row.logged, 0)) << logged;
    // The object exists before any pick.
    EXPECT_EQ(count + 1, objects->GetNumPropertiesObjects());
    if (row.property == 0) {
      EXPECT_EQ(0, views->GetInteractionMode());
      continue;
    }
    EXPECT_EQ(row.mode, views->GetInteractionMode());
    EXPECT_EQ(row.property, views->GetPickPropertyID());
    EXPECT_EQ(row.itemType, views->GetPickItemType());
    // The pick is aimed at the object class that holds the new object, not at the object itself.
    EXPECT_EQ(objects, views->GetPickTarget());
    const std::string prompt = m_window->statusBar()->currentMessage().toStdString();
    // Item type 11 reads as a 3D coordinate and 1 as a node, so the particle trace row gives "Pick
    // 3D coordinate to specify Seed point".
    EXPECT_EQ(std::string("Pick ") + (row.itemType == 11 ? "3D coordinate" : "Node") +
                  " to specify " + row.prompt,
              prompt);
  }
  // Two new cut planes got names of their own.
  MqObjectClass* planes = MqGetViewCaseObjectClass(32);
  // Must hold before the objects at index 0 and 1 are read; it also shows that the model came
  // without cut planes.
  ASSERT_EQ(2, planes->GetNumPropertiesObjects());
  EXPECT_NE(Utf8(planes->GetPropertiesObject(0)->GetName()),
            Utf8(planes->GetPropertiesObject(1)->GetName()));
  // The angle annotation of the last row still waits for its pick, which must not outlast the
  // test.
  views->CancelInteraction();
}

}  // namespace
