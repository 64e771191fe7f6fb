// The Animation menu and toolbar: which entries are offered, what playback logs, the
// current-frame widget following the active view, and clearing an animation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <string>
#include <utility>
#include <vector>

#include "CaseAnimMenuFixture.h"
#include "KxAnimationControl.h"
#include "KxFrameGenerator.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQSliderIntEdit.h"
#include "KxQToolBar.h"
#include "MqAnimCurrFrameTBWidget.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

// Drives the animation entries of a main window through their actions and compares the results in
// three places: the entries' enabled and checked state, the active view's animation control, and
// the command log. Enabled and checked state is read after a Refresh(), because that is what
// carries the view's state over to the entries. The playback tests run `animation setup 1, 3` and
// then `animation stop` on a model of three states, which gives three frames at rest. Text between
// StartLog() and StopLog() shows which commands an action ran, and an empty string shows that it
// ran none.
const char* const kPlayback[] = {"Step &Backward", "Play Back&ward", "S&top",
                                 "&Play",          "Step &Forward",  "&Cycle Animation"};

// Counts the events on the watched objects and their children that would schedule another
// idle pass.
class MqAnimIdleTriggerCounter : public QObject {
 public:
  // The watched pointers are borrowed. They are compared with the receivers' parent chains but
  // neither dereferenced nor deleted here, while the application pointer is called for every event
  // that lands under a watched object.
  MqAnimIdleTriggerCounter(MqApplication* application, std::vector<QObject*> watched)
      : m_pApplication(application), m_watched(std::move(watched))
  {}
  // Installed on the application object, so it sees events for every object and has to pick out
  // its own. It climbs from the receiver through its parents, which is how an event on the slider
  // inside the frame widget counts for that widget. It returns false on both paths, so the event
  // still reaches its receiver and the counting does not change what is measured.
  bool eventFilter(QObject* object, QEvent* event) override
  {
    for (QObject* watched : m_watched)
      for (QObject* o = object; o; o = o->parent())
        if (o == watched && m_pApplication->IsIdleTriggerEvent(event)) {
          // Returning at the first match counts an event once, even if its receiver sits below two
          // watched objects.
          m_triggers++;
          return false;
        }
    return false;
  }
  int m_triggers = 0;

 private:
  MqApplication* m_pApplication;
  std::vector<QObject*> m_watched;
};

class MqMainWindowAnimTest : public apptest::CaseAnimMenuTest {
 protected:
  // Texts are given with their mnemonic ampersand, as in "S&top", and callers dereference the
  // result at once.
  QAction* Entry(const char* text) { return FindAction(m_window->GetAnimationMenu(), text); }
  // The menu's entries and the toolbar's widgets, as before the menu shows and on an
  // idle pass.
  void Refresh()
  {
    // None of these calls may run a command. The playback test calls Refresh() several times while
    // its log is open and still expects nothing but the lines of its own triggers.
    m_window->GetAnimationMenu()->RefreshState();
    m_window->slotRefreshAnimStateButtons();
    m_window->RefreshToolBars();
  }
  // Asks for the active view anew on each call, so it keeps up when another view becomes active.
  // It dereferences that view unchecked, so a model has to be open first.
  static KxAnimationControl* Control() { return MqGetActiveView()->GetAnimationControl(); }
  // QIcon has no equality operator, so icons are drawn to 16 by 16 images, whose comparison is by
  // content.
  static QImage Picture(const QAction* action) { return action->icon().pixmap(16, 16).toImage(); }
};

TEST_F(MqMainWindowAnimTest, MenuAndToolbar)
{
  // Joining all entries into one string checks texts, order and separators in a single comparison.
  // A new, moved or renamed entry therefore has to be entered in the expected string as well.
  QStringList texts;
  for (QAction* action : m_window->GetAnimationMenu()->actions())
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(
      "Animation &Setup...|&Mode Shape Animation Setup...|&Particle Trace Animation Setup...|"
      "&Cutplane Animation Setup...|&Clear Animation|&Animation Settings...|-|"
      "Step &Backward|Play Back&ward|S&top|&Play|Step &Forward|-|&Cycle Animation|"
      "F&lipbook Animation",
      texts.join(QLatin1Char('|')).toStdString());
  EXPECT_EQ("&Animation", m_window->GetAnimationMenu()->title().toStdString());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Alt+B")), Entry("Step &Backward")->shortcut());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Alt+S")), Entry("S&top")->shortcut());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Alt+Space")), Entry("&Play")->shortcut());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Alt+F")), Entry("Step &Forward")->shortcut());
  for (const char* toggle : {"Play Back&ward", "&Play", "&Cycle Animation", "F&lipbook Animation"})
    EXPECT_TRUE(Entry(toggle)->isCheckable()) << toggle;
  EXPECT_FALSE(Entry("S&top")->isCheckable());
  EXPECT_EQ("Animation Setup", Entry("Animation &Setup...")->toolTip().toStdString());
  // Two pairs of set-up entries share a picture; the two entries without one show none.
  EXPECT_EQ(Picture(Entry("Animation &Setup...")), Picture(Entry("&Cutplane Animation Setup...")));
  EXPECT_EQ(Picture(Entry("&Mode Shape Animation Setup...")),
            Picture(Entry("&Particle Trace Animation Setup...")));
  EXPECT_NE(Picture(Entry("Animation &Setup...")),
            Picture(Entry("&Mode Shape Animation Setup...")));
  EXPECT_TRUE(Entry("&Clear Animation")->icon().isNull());
  EXPECT_TRUE(Entry("&Animation Settings...")->icon().isNull());

  KxQToolBar* bar = m_window->GetAnimationToolBar();
  EXPECT_EQ("Animation Toolbar", bar->windowTitle().toStdString());
  QStringList tools;
  for (QAction* action : bar->actions()) {
    // The order of the tests matters. A separator has no text either, so it is taken out first.
    // Ordinary actions also have a widget in the bar, their tool button, so only an empty text
    // tells an embedded widget apart, and that one is listed by its object name.
    if (action->isSeparator())
      tools << QStringLiteral("-");
    else if (QWidget* widget = bar->widgetForAction(action); widget && !action->text().size())
      tools << widget->objectName();
    else
      tools << action->text();
  }
  EXPECT_EQ(
      "Animation &Setup...|-|Step &Backward|Play Back&ward|S&top|&Play|Step &Forward|"
      "m_pAnimCurrFrameTBWidget|-|&Cycle Animation|F&lipbook Animation",
      tools.join(QLatin1Char('|')).toStdString());
  EXPECT_EQ(bar, m_window->GetAnimCurrFrameTBWidget()->parentWidget());
}

TEST_F(MqMainWindowAnimTest, WhatIsOfferedWithoutAndWithAModel)
{
  // Four stages follow, each adding one thing: no project, an empty project, a model with one
  // state, and a model with three states. At this first stage even the settings entry is off, and
  // it is on again once a model is open.
  Refresh();
  for (QAction* action : m_window->GetAnimationMenu()->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
  }
  EXPECT_FALSE(m_window->GetAnimCurrFrameTBWidget()->isEnabled());

  // A project without a model: nothing to set up or play.
  ASSERT_EQ(256, Run("project new"));
  Refresh();
  for (const char* text :
       {"Animation &Setup...", "&Mode Shape Animation Setup...",
        "&Particle Trace Animation Setup...", "&Cutplane Animation Setup...", "&Clear Animation"})
    EXPECT_FALSE(Entry(text)->isEnabled()) << text;
  for (const char* text : kPlayback) EXPECT_FALSE(Entry(text)->isEnabled()) << text;
  EXPECT_FALSE(m_window->GetAnimCurrFrameTBWidget()->isEnabled());

  // One state: nothing to set up, nothing to play.
  OpenModel(1);
  Refresh();
  EXPECT_FALSE(Entry("Animation &Setup...")->isEnabled());
  EXPECT_TRUE(Entry("&Animation Settings...")->isEnabled());
  EXPECT_TRUE(Entry("&Mode Shape Animation Setup...")->isEnabled());  // one frame, displaced
  EXPECT_FALSE(Entry("&Particle Trace Animation Setup...")->isEnabled());
  EXPECT_FALSE(Entry("&Cutplane Animation Setup...")->isEnabled());
  for (const char* text : kPlayback) EXPECT_FALSE(Entry(text)->isEnabled()) << text;

  OpenModel(3);
  Refresh();
  EXPECT_TRUE(Entry("Animation &Setup...")->isEnabled());
  // The cutplane entry is looked at after a cutplane exists. With the one-state model above, which
  // had none, it was off.
  ASSERT_EQ(256, Run("cutplane new"));
  Refresh();
  EXPECT_TRUE(Entry("&Cutplane Animation Setup...")->isEnabled());
}

TEST_F(MqMainWindowAnimTest, PlayAndStopAreLoggedStepsCyclesAndFramesAreNot)
{
  OpenModel(3);
  // Setup and stop run before StartLog(), so their lines stay out of the text compared below.
  ASSERT_EQ(256, Run("animation setup 1, 3"));
  ASSERT_EQ(256, Run("animation stop"));
  Refresh();
  for (const char* text : kPlayback) EXPECT_TRUE(Entry(text)->isEnabled()) << text;
  StartLog();
  Refresh();  // a refresh pass runs no command
  // Triggering a checkable action makes Qt flip its check mark before the handler runs. The mark
  // is thus no proof of playback until a refresh has set it from the animation control.
  Entry("&Play")->trigger();
  EXPECT_TRUE(Control()->IsRunning());
  Refresh();
  EXPECT_TRUE(Entry("&Play")->isChecked());
  EXPECT_FALSE(Entry("Play Back&ward")->isChecked());
  // Ctrl+Alt+Space while it runs: Qt takes the check mark away, the command runs again
  // and the next refresh shows the entry on.
  Entry("&Play")->trigger();
  EXPECT_FALSE(Entry("&Play")->isChecked());
  Refresh();
  EXPECT_TRUE(Entry("&Play")->isChecked());
  Entry("S&top")->trigger();
  EXPECT_FALSE(Control()->IsRunning());
  Entry("Play Back&ward")->trigger();
  Refresh();
  EXPECT_TRUE(Entry("Play Back&ward")->isChecked());
  EXPECT_FALSE(Entry("&Play")->isChecked());
  Entry("S&top")->trigger();
  // Five triggers give five lines: Play twice, Stop, Play Backward, Stop. The argument of
  // `animation start` is the direction, 1 for forward and 0 for backward.
  const std::string commands = StopLog();
  // Commands without arguments are logged with a blank after them.
  EXPECT_EQ(
      "animation start 1\nanimation start 1\nanimation stop \nanimation start 0\n"
      "animation stop \n",
      commands);

  StartLog();
  // Frame indices count from 0 here. From 0, one step forward gives 1, then two steps back give 0
  // and, wrapping past the start, 2, the last of three frames.
  Control()->SetCurrentAnimationFrame(0);
  Entry("Step &Forward")->trigger();
  EXPECT_EQ(1, Control()->GetCurrentAnimationFrameIndex());
  Entry("Step &Backward")->trigger();
  Entry("Step &Backward")->trigger();
  EXPECT_EQ(2, Control()->GetCurrentAnimationFrameIndex());
  Entry("&Cycle Animation")->trigger();
  EXPECT_TRUE(Control()->GetCycle());
  Refresh();
  EXPECT_TRUE(Entry("&Cycle Animation")->isChecked());
  // The slot takes the index counted from 0, unlike the frame widget, which shows and receives
  // numbers from 1.
  m_window->slotAnimSetCurrAnimFrame(1);
  EXPECT_EQ(1, Control()->GetCurrentAnimationFrameIndex());
  EXPECT_EQ("", StopLog());
}

TEST_F(MqMainWindowAnimTest, CurrentFrameWidgetFollowsTheViewAndChoosesFrames)
{
  OpenModel(3);
  ASSERT_EQ(256, Run("animation setup 1, 3"));
  ASSERT_EQ(256, Run("animation stop"));
  MqAnimCurrFrameTBWidget* widget = m_window->GetAnimCurrFrameTBWidget();
  Control()->SetCurrentAnimationFrame(2);
  // The application's animation timer refreshes the widget after each step.
  ASSERT_TRUE(QMetaObject::invokeMethod(App(), "slotUpdateAnimation"));
  EXPECT_TRUE(widget->isEnabled());
  // The control holds index 2 of three frames, and the widget shows it counted from 1: range 1 to
  // 3, value 3.
  EXPECT_EQ(std::make_pair(1, 3), widget->GetSliderIntEdit()->GetRange());
  EXPECT_EQ(3, widget->GetSliderIntEdit()->GetValue());
  EXPECT_EQ("of 3", widget->GetLabel()->text().toStdString());
  // The user picks frame 2 (shown as 2, sent as 1); a number beyond the last frame sends
  // every view to its first.
  Control()->SetRunning(true);
  widget->slotSliderIntEditValueChanged(2);
  EXPECT_FALSE(Control()->IsRunning());
  EXPECT_EQ(1, Control()->GetCurrentAnimationFrameIndex());
  widget->slotSliderIntEditValueChanged(99);
  EXPECT_EQ(0, Control()->GetCurrentAnimationFrameIndex());

  // Without a playable animation the widget is disabled at "of 1".
  m_window->slotAnimClearAnimation();
  m_window->RefreshToolBars();
  EXPECT_FALSE(widget->isEnabled());
  EXPECT_EQ("of 1", widget->GetLabel()->text().toStdString());
}

// With one frame there is nowhere to step to. The step still stops playback, and the index stays 0
// instead of moving to 1.
TEST_F(MqMainWindowAnimTest, SteppingAOneFrameViewOnlyStopsIt)
{
  OpenModel(1);
  ASSERT_TRUE(Control()->CreateDefaultAnimationFrames());
  ASSERT_EQ(1, Control()->GetNumAnimationFrames());
  Control()->SetRunning(true);
  m_window->slotAnimStepFwd();
  EXPECT_FALSE(Control()->IsRunning());
  EXPECT_EQ(0, Control()->GetCurrentAnimationFrameIndex());
}

TEST_F(MqMainWindowAnimTest, ClearingKeepsTheStateThatWasShown)
{
  OpenModel(3);
  ASSERT_EQ(256, Run("animation setup 1, 3"));
  // The pointer is kept across the clearing, because the test expects the same view case to stay
  // and only its frames to change.
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_EQ(3, viewCase->GetNumFrames());
  m_window->slotAnimStepFwd();  // stops, then the second state
  ASSERT_EQ(1, Control()->GetCurrentAnimationFrameIndex());
  Refresh();
  ASSERT_TRUE(Entry("&Clear Animation")->isEnabled());
  StartLog();
  Entry("&Clear Animation")->trigger();
  EXPECT_EQ(0, Control()->GetNumAnimationFrames());
  EXPECT_FALSE(Control()->IsRunning());
  // Clearing leaves no animation frames, but the view case keeps one frame of its own. The view
  // stood at index 1, the second of states 1 to 3, so the frame that remains carries state ID 2
  // and not the first state.
  ASSERT_EQ(1, viewCase->GetNumFrames());
  EXPECT_EQ(2, viewCase->GetFrame(0)->GetStateID());
  EXPECT_EQ(0, viewCase->GetFrameGenerator()->GetNumModeShapeFrames());
  Refresh();
  EXPECT_FALSE(Entry("&Clear Animation")->isEnabled());
  EXPECT_EQ("", StopLog());
}

TEST_F(MqMainWindowAnimTest, ARefreshThatChangesNothingCausesNoFurtherIdlePass)
{
  OpenModel(3);
  ASSERT_EQ(256, Run("animation setup 1, 3"));
  ASSERT_EQ(256, Run("animation stop"));
  // A first pass brings every entry up to date and lets the window settle.
  for (int pass = 0; pass < 2; pass++) {
    // Two passes, since the events delivered by the first can themselves change something that the
    // second pass then settles.
    m_window->RefreshToolBars();
    m_window->GetAnimationMenu()->RefreshState();
    m_window->GetCaseMenu()->RefreshState();
    QApplication::processEvents();
  }
  // The toolbars themselves are left out: Qt animates their layout after the window shows.
  std::vector<QObject*> watched = {m_window->GetAnimCurrFrameTBWidget()};
  for (QAction* action : m_window->GetAnimationMenu()->actions()) watched.push_back(action);
  for (QAction* action : m_window->GetCaseMenu()->actions()) watched.push_back(action);
  // The counter takes its own copy of the list, so it is built after the last action has been
  // added.
  MqAnimIdleTriggerCounter counter(App(), watched);
  qApp->installEventFilter(&counter);
  m_window->RefreshToolBars();
  m_window->GetAnimationMenu()->RefreshState();
  m_window->GetCaseMenu()->RefreshState();
  // Events posted by the refreshes are delivered here, while the counter is still installed.
  // Taking the filter off earlier would miss them.
  QApplication::processEvents();
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(0, counter.m_triggers);
}

TEST_F(MqMainWindowAnimTest, SettingsSelectTheActiveView)
{
  OpenModel(3);
  StartLog();
  Entry("&Animation Settings...")->trigger();
  // The command takes no argument, so its logged line ends in a blank before the line break.
  EXPECT_EQ("view activeselect \n", StopLog());
}

}  // namespace
