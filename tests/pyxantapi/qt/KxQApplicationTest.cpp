// The application base: idle periods and passes, the tracked modifier and button states,
// and the library timer's tick arriving on the GUI thread.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <thread>
#include <vector>

#include "KxDisplayManager.h"
#include "KxPyxantAPIInstance.h"
#include "KxQAction.h"
#include "KxQMainWindow.h"
#include "KxQToolBar.h"
#include "KxTimerControl.h"
#include "KxViewManager.h"
#include "QtLayerTestSupport.h"

namespace {
class ApplicationTest : public qttest::QtTest {
 protected:
  static qttest::TestApplication* App() { return qttest::App(); }
};
}  // namespace

TEST_F(ApplicationTest, ABurstOfEventsSchedulesOneIdlePeriod)
{
  int passes = 0;
  App()->onIdle = [&](int pass) {
    EXPECT_EQ(0, pass);
    passes++;
    return false;
  };
  QObject target;
  // Idle processing off: events schedule nothing.
  for (int i = 0; i < 5; i++) {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
  }
  EXPECT_FALSE(App()->IsIdlePending());
  App()->SetIdleProcessing(true);
  for (int i = 0; i < 5; i++) {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    EXPECT_TRUE(App()->IsIdlePending());
  }
  qttest::ProcessFor(50);
  EXPECT_EQ(1, passes);
  EXPECT_FALSE(App()->IsIdlePending());
}

TEST_F(ApplicationTest, PassesRunUntilEventsArePending)
{
  qttest::ProcessFor(50);
  // Every pass asks for more; the event posted in pass 5 ends the period, and its arrival
  // starts the next one at pass 0, which stops.
  std::vector<int> passes;
  QObject target;
  bool posted = false;
  App()->onIdle = [&](int pass) {
    passes.push_back(pass);
    if (posted && pass == 0) return false;
    if (pass == 5) {
      posted = true;
      QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    }
    return pass < 50;
  };
  App()->SetIdleProcessing(true);
  App()->ScheduleIdle();
  qttest::ProcessFor(50);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 0}), passes);
}

// A toolbar refresh that sets the state only on a change causes no events, so an idle pass
// does not schedule the next one; a refresh that changes the state every time does.
TEST_F(ApplicationTest, AQuietRefreshEndsTheIdlePeriods)
{
  for (bool churn : {false, true}) {
    SCOPED_TRACE(churn);
    KxQMainWindow window;
    auto* toolbar = new KxQToolBar(&window, "tools");
    auto* action =
        new KxQAction(QStringLiteral("Go"), QStringLiteral("Go"), QKeySequence(), &window, "go");
    action->addTo(toolbar);
    QObject::connect(action, &KxQAction::signalRefreshState, [action, churn] {
      const bool enabled = churn ? !action->isEnabled() : false;
      if (action->isEnabled() != enabled) action->setEnabled(enabled);
    });
    window.show();
    // The first refresh sets the state; the window settles after it.
    window.RefreshToolBars();
    qttest::ProcessFor(100);
    int passes = 0;
    App()->onIdle = [&](int) {
      passes++;
      window.RefreshToolBars();
      return false;
    };
    App()->SetIdleProcessing(true);
    App()->ScheduleIdle();
    qttest::ProcessFor(150);
    App()->SetIdleProcessing(false);
    App()->onIdle = nullptr;
    qttest::ProcessFor(20);
    if (churn)
      EXPECT_GT(passes, 2);
    else
      EXPECT_EQ(1, passes);
  }
}

TEST_F(ApplicationTest, TracksModifiersAndButtons)
{
  QWidget widget;
  int modifierSignals = 0, buttonSignals = 0;
  QObject::connect(App(), &KxQApplication::signalKeyboardModifiersChanged,
                   [&] { modifierSignals++; });
  QObject::connect(App(), &KxQApplication::signalMouseButtonStateChanged, [&] { buttonSignals++; });
  const auto mouse = [](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) {
    return new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), button, buttons, modifiers);
  };
  const auto key = [](QEvent::Type type, int k, Qt::KeyboardModifiers modifiers) {
    return new QKeyEvent(type, k, modifiers);
  };
  // The states are process-wide: an earlier run may have left buttons or modifiers set.
  for (QEvent* clear : {static_cast<QEvent*>(mouse(QEvent::MouseButtonRelease, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier)),
                        static_cast<QEvent*>(mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton,
                                                   Qt::NoModifier))}) {
    KxQApplication::SetKeyboardModifierMask(0xF00);
    QCoreApplication::sendEvent(&widget, clear);
    delete clear;
  }
  // Applied in order; the state carries from row to row. X11 reports a modifier key's
  // own event with the state before it.
  const struct {
    const char* what;
    int modifierMask, buttonMask;
    QEvent* event;
    int modifiers, buttons, previous, modifierSignals, buttonSignals;
  } steps[] = {
      {"left press", 0x300, 7,
       mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier), 0, 1, 0, 0,
       1},
      {"Shift press", 0x300, 7, key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier), 0x100, 1, 0,
       1, 0},
      {"Alt press, masked", 0x300, 7, key(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier), 0x100,
       1, 0, 0, 0},
      {"move with Control", 0x300, 7,
       mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier), 0x200, 1, 0, 1,
       0},
      {"left release", 0x300, 7,
       mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier), 0x200,
       0, 1, 0, 1},
      {"Control release", 0x300, 7, key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier),
       0, 0, 1, 1, 0},
      {"right and middle", 0x300, 7,
       mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::RightButton | Qt::MiddleButton,
             Qt::NoModifier),
       0, 6, 0, 0, 1},
      {"left only tracked", 0x300, 1,
       mouse(QEvent::MouseButtonPress, Qt::LeftButton,
             Qt::LeftButton | Qt::RightButton | Qt::MiddleButton, Qt::NoModifier),
       0, 1, 6, 0, 1},
      {"Alt tracked", 0x700, 1, key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier), 0x400, 1, 6, 1,
       0},
      {"paint changes nothing", 0x700, 1, new QEvent(QEvent::Paint), 0x400, 1, 6, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    KxQApplication::SetKeyboardModifierMask(step.modifierMask);
    KxQApplication::SetMouseButtonMask(step.buttonMask);
    modifierSignals = buttonSignals = 0;
    QCoreApplication::sendEvent(&widget, step.event);
    delete step.event;
    EXPECT_EQ(step.modifiers, KxQApplication::GetKeyboardModifiers());
    EXPECT_EQ(step.buttons, KxQApplication::GetMouseButtons());
    EXPECT_EQ(step.previous, KxQApplication::GetPreviousMouseButtons());
    EXPECT_EQ(step.modifierSignals, modifierSignals);
    EXPECT_EQ(step.buttonSignals, buttonSignals);
  }
  QObject::disconnect(App(), &KxQApplication::signalKeyboardModifiersChanged, nullptr, nullptr);
  QObject::disconnect(App(), &KxQApplication::signalMouseButtonStateChanged, nullptr, nullptr);

  // No mask and no idle processing: the filter goes; a mask brings it back.
  KxQApplication::SetKeyboardModifierMask(0);
  KxQApplication::SetMouseButtonMask(0);
  EXPECT_FALSE(App()->IsEventFilterInstalled());
  App()->SetIdleProcessing(true);
  EXPECT_TRUE(App()->IsEventFilterInstalled());
  App()->SetIdleProcessing(false);
  EXPECT_FALSE(App()->IsEventFilterInstalled());
  KxQApplication::SetMouseButtonMask(7);
  EXPECT_TRUE(App()->IsEventFilterInstalled());
}

TEST_F(ApplicationTest, TimerTicksRunOnTheGuiThread)
{
  // Without an instance the base step does nothing.
  App()->KxQApplication::OnTimerMessage();
  ASSERT_TRUE(App()->InitAPIInstance());
  EXPECT_TRUE(App()->IsEventFilterInstalled());
  QWidget window;
  App()->SetMainWidget(&window);
  KxPyxantAPIInstance* instance = App()->GetAPIInstance();
  EXPECT_EQ(reinterpret_cast<KxWindowHandle>(window.winId()), instance->GetTimerWindow());
  std::vector<bool> onGuiThread;
  App()->onTimer = [&] { onGuiThread.push_back(QThread::currentThread() == App()->thread()); };

  // A tick posted from another thread, and a message that is no tick.
  KxTimerPostHook hook = KxGetTimerPostHook();
  ASSERT_NE(nullptr, hook);
  std::thread([&] {
    hook(instance->GetTimerWindow(), KX_TIMER_MESSAGE);
    hook(instance->GetTimerWindow(), KX_TIMER_MESSAGE + 1);
  }).join();
  EXPECT_TRUE(onGuiThread.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(std::vector<bool>{true}, onGuiThread);

  // The view manager's own timer, armed once, ticks once.
  onGuiThread.clear();
  KxTimerControl* timer = instance->GetDisplayManager()->GetViewManager()->GetTimerControl();
  ASSERT_NE(nullptr, timer);
  ASSERT_TRUE(timer->Start());
  qttest::ProcessFor(300);
  EXPECT_EQ(std::vector<bool>{true}, onGuiThread);

  // The view manager asks Qt whether input waits, to stop drawing that can be interrupted.
  KxViewManager* views = instance->GetDisplayManager()->GetViewManager();
  qttest::ProcessFor(20);
  EXPECT_FALSE(views->CheckUserInput(nullptr));
  QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
  EXPECT_TRUE(views->CheckUserInput(nullptr));
  QCoreApplication::processEvents();
  App()->SetMainWidget(nullptr);
  App()->DeleteAPIInstance();
}
