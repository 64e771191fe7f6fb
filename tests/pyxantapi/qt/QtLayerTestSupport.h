#pragma once
// One application of the Qt layer for a test program, on the platform CTest names
// (offscreen, or X under xvfb-run), with its settings in a fresh folder. Its idle,
// trigger and timer hooks are replaceable per test. The application lives to the end of
// the process: Qt's platform plugins keep objects past the application's destruction.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "KxQApplication.h"

namespace qttest {

class TestApplication : public KxQApplication {
 public:
  TestApplication(int& argc, char** argv) : KxQApplication(argc, argv) {}

  std::function<bool(int)> onIdle;
  std::function<bool(QEvent*)> isTrigger;
  std::function<void()> onTimer;

  bool OnIdle(int pass) override { return onIdle ? onIdle(pass) : KxQApplication::OnIdle(pass); }
  bool IsIdleTriggerEvent(QEvent* event) override
  {
    return isTrigger ? isTrigger(event) : KxQApplication::IsIdleTriggerEvent(event);
  }
  void OnTimerMessage() override
  {
    if (onTimer)
      onTimer();
    else
      KxQApplication::OnTimerMessage();
  }
  void ResetHooks()
  {
    onIdle = nullptr;
    isTrigger = nullptr;
    onTimer = nullptr;
  }
};

// A fresh settings folder for the process, named before the application reads it.
inline std::string SettingsFolder()
{
  static std::string folder = [] {
    char pattern[] = "/tmp/pxqtXXXXXX";
    std::string path = mkdtemp(pattern) ? pattern : "/tmp";
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    return path;
  }();
  return folder;
}

inline TestApplication* App()
{
  static TestApplication* application = [] {
    SettingsFolder();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "qt_layer_tests";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    return new TestApplication(argc, argv);
  }();
  return application;
}

// Every test starts with the application's hooks, main widget and idle switch reset.
class QtTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    App()->ResetHooks();
    App()->SetIdleProcessing(false);
    App()->SetMainWidget(nullptr);
  }
  void TearDown() override
  {
    App()->ResetHooks();
    App()->SetIdleProcessing(false);
    App()->SetMainWidget(nullptr);
    KxQApplication::SetKeyboardModifierMask(0);
    KxQApplication::SetMouseButtonMask(7);
    // What a test left queued runs now, with the hooks cleared.
    QCoreApplication::processEvents();
  }
};

// Processes events for about `ms` milliseconds.
inline void ProcessFor(int ms)
{
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace qttest
