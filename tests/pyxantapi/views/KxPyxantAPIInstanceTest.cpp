/*
 * Exercises the life of a library instance: how it becomes current, how its setters take over
 * managers, what its initialisation builds and in what order its destruction tears things down.
 * The current instance and the switches around it are global state, so tests that change them put
 * them back before ending. Small subclasses write to a counter or log owned by the test, which is
 * how destruction becomes visible. Objects passed to a setter belong to the instance from then on,
 * so tests hold plain pointers to them and do not delete them.
 */
#include "KxPyxantAPIInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxDataManager.h"
#include "KxDisplayManager.h"
#include "KxError.h"
#include "KxFrameSetManager.h"
#include "KxInfoHandler.h"
#include "KxPlot.h"
#include "KxString.h"
#include "KxTimerControl.h"
#include "KxViewManager.h"
#include "ViewTestSupport.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

// Adds one to the caller's counter when destroyed. It keeps only the pointer, so the counter must
// outlive the handler.
class CountingHandler : public KxInfoHandler {
 public:
  explicit CountingHandler(int* deaths) : m_deaths(deaths) {}
  ~CountingHandler() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

TEST(KxPyxantAPIInstance, CurrentInstanceRules)
{
  // Clears any instance left current, so the null checks below hold whichever test ran before.
  KxAPIDeleteInstance();
  EXPECT_EQ(nullptr, KxAPIGetInstance());
  EXPECT_EQ(nullptr, KxAPIGetInfoHandler());
  KxAPIDeleteInstance();  // nothing to do

  {
    KxPyxantAPIInstance first(1);
    EXPECT_EQ(&first, KxAPIGetInstance());
    // The ~ is an overloaded operator that yields the string's text, not a bitwise complement.
    EXPECT_EQ(u"PyxantAPI", std::u16string(~first.GetAppName()));
    EXPECT_EQ(u"KxPyxantAPIInst", std::u16string(first.GetClassName()));
    {
      // The newest instance takes over as current. When it goes, the role is not handed back to
      // first, although first is still alive.
      KxPyxantAPIInstance second(2);
      EXPECT_EQ(&second, KxAPIGetInstance());
    }
    // Destroying the current instance leaves no current one.
    EXPECT_EQ(nullptr, KxAPIGetInstance());
  }

  // The switch is read when an instance is constructed and outlasts this test. Left off, instances
  // made by later tests would not become current.
  KxAPISetUseGlobalInstance(false);
  {
    KxPyxantAPIInstance quiet(3);
    EXPECT_EQ(nullptr, KxAPIGetInstance());
  }
  KxAPISetUseGlobalInstance(true);
  EXPECT_TRUE(KxAPIGetUseGlobalInstance());

  EXPECT_FALSE(KxAPIGetUseTBB());
  KxAPISetUseTBB(true);
  EXPECT_TRUE(KxAPIGetUseTBB());
  // Restores the value found at the start, since the setting is global.
  KxAPISetUseTBB(false);
}

TEST(KxPyxantAPIInstance, InitAndInfoHandlerOwnership)
{
  KxPyxantAPIInstance* inst = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, inst);
  EXPECT_TRUE(inst->IsInitialised());
  EXPECT_EQ(1, inst->GetInstanceID());
  ASSERT_NE(nullptr, inst->GetInfoHandler());
  EXPECT_EQ(inst->GetInfoHandler(), KxAPIGetInfoHandler());
  KxAPISetAppName(KxString("PyxQuarn"));
  EXPECT_EQ(u"PyxQuarn", std::u16string(~KxAPIGetAppName()));

  int deaths = 0;
  CountingHandler* mine = new CountingHandler(&deaths);
  // The setter destroys the handler it replaces. Here that is the default one, which does not
  // count, so deaths stays 0.
  inst->SetInfoHandler(mine);
  EXPECT_EQ(mine, inst->GetInfoHandler());
  inst->SetInfoHandler(mine);  // the installed one again: nothing destroyed
  EXPECT_EQ(0, deaths);
  // Null removes the custom handler, taking deaths from 0 to 1, yet a non-null handler is
  // installed afterwards, so callers can still report.
  inst->SetInfoHandler(nullptr);
  EXPECT_EQ(1, deaths);
  ASSERT_NE(nullptr, inst->GetInfoHandler());

  inst->SetInfoHandler(new CountingHandler(&deaths));
  EXPECT_EQ(1, deaths);
  // Deleting the instance also destroys its installed handler, taking deaths from 1 to 2. The
  // pointer inst must not be used after this.
  KxAPIDeleteInstance();
  EXPECT_EQ(2, deaths);
  EXPECT_EQ(nullptr, KxAPIGetInstance());
}

// Messages of the base output reach the library instance's info handler.
class CapturingInfoHandler : public KxInfoHandler {
 public:
  // Records each message as its kind and UTF-8 text in a vector the caller keeps alive.
  explicit CapturingInfoHandler(std::vector<std::pair<int, std::string>>* sink) : m_sink(sink) {}
  void Message(int kind, const KxString& text) override { m_sink->push_back({kind, ToUtf8(text)}); }

 private:
  std::vector<std::pair<int, std::string>>* m_sink;
};

class PlainHandler : public KxCommandHandlerBase {
 public:
  explicit PlainHandler(KxPyxantAPIInstance* instance) : KxCommandHandlerBase(instance) {}
  // The value 256 is distinct from the 32 expected of ExecuteCommand below, so a command that
  // wrongly got this far would show up.
  int ExecuteParsedCommand(const KxString&, KxCommandItem*, const KxString&) override
  {
    return 256;
  }
};

TEST(KxCommandHandlerBase, BaseOutputGoesToTheInstanceInfoHandler)
{
  // Declared before the instance so that it is destroyed after it; the handler owned by the
  // instance points into this vector.
  std::vector<std::pair<int, std::string>> seen;
  KxPyxantAPIInstance instance(77);
  CapturingInfoHandler* info = new CapturingInfoHandler(&seen);
  instance.SetInfoHandler(info);  // the instance owns it
  PlainHandler h(&instance);
  // The arguments are formatted here, so "%d%%" with 5 arrives as "5%". The warning below is
  // passed as a finished string and keeps its "%s" untouched.
  EXPECT_EQ(h.ReportInfo(u"%d%%", 5), 256);
  EXPECT_EQ(h.ReportWarning(KxString(u"careful %s")), 256);
  // Detail messages are dropped until SetDetail(true), so the five reporting calls leave four
  // entries.
  h.OutputMessage(KxInfoHandler::kDetail, KxString(u"hidden"));
  info->SetDetail(true);
  h.OutputMessage(KxInfoHandler::kDetail, KxString(u"shown"));
  EXPECT_EQ(h.ExecuteCommand(KxString(u"anything")), 32);  // no table: nothing is known
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(0, std::string("5%")));
  EXPECT_EQ(seen[1], std::make_pair(10, std::string("careful %s")));
  EXPECT_EQ(seen[2], std::make_pair(1, std::string("shown")));
  EXPECT_EQ(seen[3], std::make_pair(0, std::string("Unrecognized command: anything")));
}

// Managers that log their destruction, to show which object each setter and the
// destructor destroy, and in which order.
class InstLogDataManager : public KxDataManager {
 public:
  InstLogDataManager(KxPyxantAPIInstance* instance, viewtest::Log* log, const char* name)
      : KxDataManager(instance), m_log(log), m_name(name)
  {}
  ~InstLogDataManager() override { m_log->push_back(std::string("destroy ") + m_name); }

 private:
  viewtest::Log* m_log;
  const char* m_name;
};

class InstLogDisplayManager : public KxDisplayManager {
 public:
  InstLogDisplayManager(KxPyxantAPIInstance* instance, viewtest::Log* log, const char* name)
      : KxDisplayManager(instance), m_log(log), m_name(name)
  {}
  // A derived destructor body runs before the base destructor, so this entry precedes those of
  // whatever the base class destroys, such as the view manager.
  ~InstLogDisplayManager() override { m_log->push_back(std::string("destroy ") + m_name); }

 private:
  viewtest::Log* m_log;
  const char* m_name;
};

class InstLogInfoHandler : public KxInfoHandler {
 public:
  InstLogInfoHandler(viewtest::Log* log, const char* name) : m_log(log), m_name(name) {}
  ~InstLogInfoHandler() override { m_log->push_back(std::string("destroy ") + m_name); }

 private:
  viewtest::Log* m_log;
  const char* m_name;
};

class InstLogViewManager : public KxViewManager {
 public:
  InstLogViewManager(KxDisplayManager* owner, viewtest::Log* log) : KxViewManager(owner), m_log(log)
  {}
  ~InstLogViewManager() override { m_log->push_back("destroy view manager"); }

 private:
  viewtest::Log* m_log;
};

class InstLogTimer : public KxTimerControl {
 public:
  explicit InstLogTimer(viewtest::Log* log) : m_log(log) {}
  // Logs before handing on to the base. A virtual call made from the base destructor would not
  // reach this override, so the entry proves that Stop was called while the timer was still whole.
  bool Stop() override
  {
    m_log->push_back("stop timer");
    return KxTimerControl::Stop();
  }

 private:
  viewtest::Log* m_log;
};

TEST(KxPyxantAPIInstance, AccessorsFollowTheCurrentInstance)
{
  // Run both before an instance exists and after it is deleted, since the accessors must answer
  // the same in both states. The application name comes back as a null string, not a null pointer.
  auto expectNone = [] {
    EXPECT_EQ(nullptr, KxAPIGetInstance());
    EXPECT_EQ(nullptr, KxAPIGetDataManager());
    EXPECT_EQ(nullptr, KxAPIGetDataInterfaceDirectory());
    EXPECT_EQ(nullptr, KxAPIGetDisplayManager());
    EXPECT_EQ(nullptr, KxAPIGetViewManager());
    EXPECT_EQ(nullptr, KxAPIGetFrameSetManager());
    EXPECT_EQ(nullptr, KxAPIGetPlotManager());
    EXPECT_EQ(nullptr, KxAPIGetInfoHandler());
    EXPECT_TRUE(KxAPIGetAppName().IsNull());
  };
  expectNone();
  KxAPISetTimerWindow(reinterpret_cast<KxWindowHandle>(1));  // no instance: nothing to do

  KxPyxantAPIInstance* instance = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, instance);
  KxDisplayManager* display = instance->GetDisplayManager();
  ASSERT_NE(nullptr, display);
  EXPECT_EQ(instance, display->GetInstance());
  EXPECT_EQ(instance->GetDataManager(), KxAPIGetDataManager());
  EXPECT_EQ(display, KxAPIGetDisplayManager());
  ASSERT_NE(nullptr, KxAPIGetViewManager());
  EXPECT_EQ(display, KxAPIGetViewManager()->GetDisplayManager());
  ASSERT_NE(nullptr, KxAPIGetFrameSetManager());
  EXPECT_EQ(display, KxAPIGetFrameSetManager()->GetDisplayManager());
  EXPECT_NE(nullptr, KxAPIGetPlotManager());
  EXPECT_EQ(instance->GetInfoHandler(), KxAPIGetInfoHandler());

  // A manager missing on the way gives null, not a crash.
  display->SetViewManager(nullptr);
  EXPECT_EQ(nullptr, KxAPIGetViewManager());
  // Links are removed from the inside out: first the view manager alone, then the display manager
  // that leads to the frame-set and plot managers, then the data manager that leads to the
  // interface directory.
  instance->SetDisplayManager(nullptr);
  EXPECT_EQ(nullptr, KxAPIGetFrameSetManager());
  EXPECT_EQ(nullptr, KxAPIGetPlotManager());
  instance->SetDataManager(nullptr);
  EXPECT_EQ(nullptr, KxAPIGetDataInterfaceDirectory());

  KxAPIDeleteInstance();
  expectNone();
}

// A stray instance made with the switch off leaves the current one reachable when it goes.
TEST(KxPyxantAPIInstance, StrayInstanceLeavesTheCurrentOne)
{
  KxPyxantAPIInstance main(1);
  KxAPISetUseGlobalInstance(false);
  KxPyxantAPIInstance* stray = new KxPyxantAPIInstance(2);
  // Back on before the delete, so the stray is destroyed under normal settings and the current
  // instance must survive because it is a different object.
  KxAPISetUseGlobalInstance(true);
  EXPECT_EQ(&main, KxAPIGetInstance());
  delete stray;
  EXPECT_EQ(&main, KxAPIGetInstance());
}

TEST(KxPyxantAPIInstance, ReplacedManagersAreDestroyedOnceInOrder)
{
  // Lives outside the inner block because the instance writes to it while being destroyed at the
  // end of that block.
  viewtest::Log log;
  {
    KxPyxantAPIInstance instance(1);
    ASSERT_TRUE(instance.Init());
    // The application replaces the defaults right after initialisation.
    instance.SetDataManager(new InstLogDataManager(&instance, &log, "data 1"));
    InstLogDataManager* data = new InstLogDataManager(&instance, &log, "data 2");
    instance.SetDataManager(data);
    instance.SetDataManager(data);  // the installed one again: nothing destroyed
    InstLogDisplayManager* display = new InstLogDisplayManager(&instance, &log, "display");
    instance.SetDisplayManager(display);
    instance.SetDisplayManager(display);
    InstLogInfoHandler* info = new InstLogInfoHandler(&log, "info 1");
    instance.SetInfoHandler(info);
    instance.SetInfoHandler(info);
    instance.SetInfoHandler(new InstLogInfoHandler(&log, "info 2"));
    // Only the replaced logging objects appear. The defaults from Init were destroyed too but do
    // not log, and setting data 2, display or info 1 twice adds nothing.
    EXPECT_EQ((viewtest::Log{"destroy data 1", "destroy info 1"}), log);
    log.clear();

    InstLogViewManager* views = new InstLogViewManager(display, &log);
    display->SetViewManager(views);
    display->SetViewManager(views);
    views->AddView(new viewtest::LoggingView(5, &log));
    views->SetTimerControl(new InstLogTimer(&log));
    KxRefPtr<KxFrameSet> frameSet(new viewtest::LoggingFrameSet(9, &log, 1));
    // The global accessor leads to the frame-set manager of display, because instance is current
    // and display is installed in it.
    KxAPIGetFrameSetManager()->m_apFrameSets.Add(frameSet.get());
    views->GetView(0)->AddFrameSet(frameSet.get());
    // Drops the test's own reference. The empty log that follows shows that the frame set is still
    // held elsewhere.
    frameSet = KxRefPtr<KxFrameSet>();
    EXPECT_TRUE(log.empty());
  }
  // The timer stops first; then the data manager, the display manager with its view
  // manager (views included) before its frame-set manager, and the info handler.
  EXPECT_EQ(
      (viewtest::Log{"stop timer", "destroy data 2", "destroy display", "destroy view manager",
                     "destroy 5", "destroy frameset 9", "destroy info 2"}),
      log);
}

// Failing each allocation of the initialisation in turn shows both rules: a failure
// leaves no manager at all, and the managers are made in their order (the data manager
// first, the display manager's view, plot and frame-set managers next, the info handler
// last).
TEST(KxPyxantAPIInstance, InitIsAllOrNothingInOrder)
{
  int failures = 0, lastFailure = 0;
  // Zero means not seen yet; otherwise each holds the lowest n that left that manager null.
  int nullView = 0, nullPlot = 0, nullFrameSets = 0;
  for (int n = 1; n < 1000; n++) {
    KxPyxantAPIInstance instance(1);
    // Armed after the constructor, so n counts allocations made by Init alone.
    KxSetAllocationFailure(n);
    bool done = instance.Init();
    // Passing 0 disarms the failure and returns what was left of the count; zero means the nth
    // allocation was reached and failed.
    bool struck = KxSetAllocationFailure(0) == 0;
    if (!done) {
      failures++;
      lastFailure = n;
      EXPECT_FALSE(instance.IsInitialised()) << n;
      EXPECT_EQ(nullptr, instance.GetDataManager()) << n;
      EXPECT_EQ(nullptr, instance.GetDisplayManager()) << n;
      EXPECT_EQ(nullptr, instance.GetInfoHandler()) << n;
      continue;
    }
    // Init succeeded with no failure struck, so n is past its last allocation and larger values
    // would add nothing. The bound of 1000 merely stops a runaway loop.
    if (!struck) break;
    KxDisplayManager* display = instance.GetDisplayManager();
    ASSERT_NE(nullptr, display);
    // Init can succeed although one of the display manager's own managers could not be made, so
    // these cases are found by looking for nulls rather than by its result.
    if (!display->GetViewManager() && !nullView) nullView = n;
    if (!display->GetPlotManager() && !nullPlot) nullPlot = n;
    if (!display->GetFrameSetManager() && !nullFrameSets) nullFrameSets = n;
  }
  // The flag outlasts the instances, so the failures provoked here are cleared before other code
  // can see them.
  KxError::ClearAllocErrorFlag();
  EXPECT_GE(failures, 3);  // at least the three managers themselves
  {
    KxPyxantAPIInstance instance(1);
    KxSetAllocationFailure(1);
    EXPECT_FALSE(instance.Init());  // the data manager is the first thing made
    KxSetAllocationFailure(0);
  }
  KxError::ClearAllocErrorFlag();
  // The chain also proves that each case occurred: had the plot manager never been null, nullPlot
  // would still be 0 and the next comparison would fail.
  EXPECT_LT(1, nullView);
  EXPECT_LT(nullView, nullPlot);
  EXPECT_LT(nullPlot, nullFrameSets);
  EXPECT_LT(nullFrameSets, lastFailure);  // the info handler comes last
}

TEST(KxPyxantAPIInstance, TimerWindow)
{
  KxPyxantAPIInstance* instance = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, instance);
  KxViewManager* views = KxAPIGetViewManager();
  EXPECT_EQ(nullptr, views->GetTimerControl());
  KxWindowHandle window = reinterpret_cast<KxWindowHandle>(0x1234);
  // Reaches the current instance and, as the view manager has no timer control yet, also gives it
  // one bound to this window.
  KxAPISetTimerWindow(window);
  EXPECT_EQ(window, instance->GetTimerWindow());
  KxTimerControl* control = views->GetTimerControl();
  ASSERT_NE(nullptr, control);
  EXPECT_EQ(window, control->GetWindow());
  // Null keeps the control the view manager has.
  instance->SetTimerWindow(nullptr);
  EXPECT_EQ(nullptr, instance->GetTimerWindow());
  EXPECT_EQ(control, views->GetTimerControl());
  KxAPIDeleteInstance();
}

TEST(KxPyxantAPIInstance, CreateViewWithoutWindowTarget)
{
  KxPyxantAPIInstance* instance = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, instance);
  // Both a null window and a made-up handle must fail alike, with or without an error object to
  // fill in.
  for (KxWindowHandle window : {KxWindowHandle(nullptr), reinterpret_cast<KxWindowHandle>(0x99)}) {
    KxError error;
    EXPECT_EQ(nullptr, KxAPICreateView(window, 1, 24, true, false, &error));
    EXPECT_EQ(KX_ERR_DEVICE_CONTEXT, error.GetCode());
    EXPECT_EQ(nullptr, KxAPICreateView(window, 1, 24, true, true));
  }
  // Four failed attempts leave no half-made view registered.
  EXPECT_EQ(0, KxAPIGetViewManager()->GetNumViews());
  KxAPIDeleteInstance();
}

TEST(KxPyxantAPIInstance, Version)
{
  // Each output is optional, and null ones are skipped.
  KxAPIGetVersion(nullptr, nullptr, nullptr, nullptr);
  KxString text;
  KxAPIGetVersion(nullptr, nullptr, &text, nullptr);
  // The text carries major and minor only; the build number 22 is reported separately. These
  // expectations must change together with the library's version.
  EXPECT_EQ(u"2.4", std::u16string(~text));
  int major = 0, minor = 0, build = 0;
  KxAPIGetVersion(&major, &minor, nullptr, &build);
  EXPECT_EQ(2, major);
  EXPECT_EQ(4, minor);
  EXPECT_EQ(22, build);
  EXPECT_EQ(4, KxAPIGetMinorVersion());
  EXPECT_EQ(22, KxAPIGetBuildNumber());
  EXPECT_TRUE(KxAPIGetVersionSuffix().IsEmpty());
  EXPECT_FALSE(KxAPIIsDebugBuild());
}

}  // namespace
