/*
 * Checks the kit's timer records and its machine information calls against the real clock and the
 * process environment. The timer tests use Spin to consume measurable processor time and EvalOf to
 * collect one timer's figures, while an ErrorRecorder picks up the reports the calls make. The
 * machine tests put known values into environment variables through ScopedEnv, then unset them to
 * reach the answers taken from the system. Exact text is compared where the input is fixed, and
 * bounds are used where the figure depends on the machine.
 */
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_Timer.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Burns processor time so that the hundredths-of-a-second clock moves.
void Spin(float seconds)
{
  // Waits on user plus system time of the process, not on wall time, so a busy machine cannot end
  // the wait early. The clock is read after each batch of additions, so at least one batch runs
  // whatever the argument.
  int st;
  float c0, s0, c, s;
  vsy_MachInfoCPUTime(&st, &c0, &s0);
  // Being volatile, x must be loaded and stored in each round; without that the loop could be
  // optimised away and burn no time.
  volatile double x = 0;
  do {
    for (int i = 0; i < 100000; ++i) x = x + 1e-9;
    vsy_MachInfoCPUTime(&st, &c, &s);
  } while (c + s - c0 - s0 < seconds);
}

// The -1 presets are values a successful evaluation does not give, so a field still at -1 shows
// that vsy_TimerEval wrote nothing.
struct Eval {
  int count = -1, running = -1;
  float cpu = -1, sys = -1, elapsed = -1;
};

Eval EvalOf(vsy_Timer* t, const char* name)
{
  Eval e;
  vsy_TimerEval(t, name, &e.count, &e.running, &e.cpu, &e.sys, &e.elapsed);
  return e;
}

TEST(Timer, RunsAccumulateAndEvalIncludesTheCurrentRun)
{
  kittest::ErrorRecorder rec;
  vsy_Timer* t = vsy_TimerBegin();
  vsy_TimerStart(t, "solve");
  Spin(0.03f);
  vsy_TimerStop(t, "solve");
  const Eval first = EvalOf(t, "solve");
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(first.running, 0);
  // Spin waited for 0.03 s; the bound of 0.02 leaves one clock step of 0.01 s for rounding.
  EXPECT_GE(first.cpu + first.sys, 0.02f);
  EXPECT_GE(first.elapsed, 0.0f);
  EXPECT_LE(first.elapsed, 2.0f);  // whole seconds

  vsy_TimerStart(t, "solve");
  Spin(0.03f);
  const Eval mid = EvalOf(t, "solve");
  EXPECT_EQ(mid.running, 1);
  // Count holds finished runs only, while the times already include the run in progress.
  EXPECT_EQ(mid.count, 1);
  EXPECT_GT(mid.cpu + mid.sys, first.cpu + first.sys);
  vsy_TimerStart(t, "solve");  // already running: the first start is kept
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_TimerStart", 8, "Timer running"}));
  vsy_TimerStop(t, "solve");
  const Eval second = EvalOf(t, "solve");
  // The refused second start adds no run: two finished runs, not three.
  EXPECT_EQ(second.count, 2);
  EXPECT_GE(second.cpu + second.sys, mid.cpu + mid.sys);

  // Init of a running timer stops it without adding the current run.
  vsy_TimerStart(t, "solve");
  vsy_TimerInit(t, "solve");
  const Eval reset = EvalOf(t, "solve");
  EXPECT_EQ(reset.count, 0);
  EXPECT_EQ(reset.running, 0);
  EXPECT_EQ(reset.cpu, 0.0f);
  // The refused second start reported code 8 and nothing has read the code since. Reading clears
  // it, so the next call gives 0.
  EXPECT_EQ(vsy_TimerError(t), 8);
  EXPECT_EQ(vsy_TimerError(t), 0);
  vsy_TimerEnd(t);
  vsy_TimerEnd(nullptr);
}

TEST(Timer, ErrorsIterationTraceAndPrint)
{
  kittest::ErrorRecorder rec;
  vsy_Timer* t = vsy_TimerBegin();
  vsy_TimerStop(t, "never");
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_TimerStop", 8, "Timer non-existent"}));
  Eval e = EvalOf(t, "never");
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_TimerEval", 8, "Timer non-existant"}));
  EXPECT_EQ(e.count, -1);
  // Init creates the timer without starting it, which makes the next stop fail with "not running"
  // instead of the text for an unknown name.
  vsy_TimerInit(t, "a");
  vsy_TimerStop(t, "a");
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_TimerStop", 8, "Timer not running"}));
  vsy_TimerSetParami(t, 2, 1);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_TimerSetParami", 2, "type= 2"}));

  vsy_TimerInit(t, "b");
  vsy_TimerInitIter(t);
  std::vector<std::string> names;
  for (const char* n = nullptr;;) {
    // The end of the iteration is signalled by a null name, tested before the name is used.
    vsy_TimerNextIter(t, &n);
    if (!n) break;
    names.push_back(n);
  }
  // Sorted because the test does not depend on the iteration order. The list also shows that the
  // failed calls on "never" created no timer.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  vsy_TimerRemove(t, "b");
  // Removing a name that does not exist must be harmless.
  vsy_TimerRemove(t, "missing");

  kittest::PrintCapture cap;
  vsy_TimerSetParami(t, 1, 1);
  vsy_TimerPrint(t);
  // Parameter 1 turned tracing on, and printing evaluates each timer, so the trace line "TimerEval
  // a" lands between the heading and the figures.
  EXPECT_EQ(cap.Text(),
            "\n Timer Object:\nTimerEval a\n"
            " name: a, num= 0, run= 0, cpu= 0.000000, sys= 0.000000, elapsed= 0.000000\n");
  vsy_TimerDef(t, 20);
  // Def drops the existing timers: "a" is unknown again and the presets stay.
  EXPECT_EQ(EvalOf(t, "a").count, -1);
  vsy_TimerEnd(t);
}

// Sets or, with a null value, unsets an environment variable for one scope. Whether it existed is
// kept apart from its text, so an empty variable is restored as empty and not removed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name)
  {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    // The text is copied before the environment changes, because setenv may invalidate the pointer
    // from getenv.
    if (old) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv()
  {
    if (m_had)
      setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name, m_old;
  bool m_had;
};

TEST(MachInfo, EnvironmentFirstThenTheSystem)
{
  char text[256];
  int st = -1;
  {
    // 250 characters, a space and the 10 of the identifier make 261, more than the 255 that fit in
    // text beside the terminator, so the identifier is left out whole.
    ScopedEnv os("OS", std::string(250, 'o').c_str());
    ScopedEnv proc("PROCESSOR_IDENTIFIER", "0123456789");
    vsy_MachInfoOS(&st, text);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(std::string(text), std::string(250, 'o'));  // the identifier would not fit
  }
  {
    ScopedEnv os("OS", "Plan");
    ScopedEnv proc("PROCESSOR_IDENTIFIER", "x86");
    vsy_MachInfoOS(&st, text);
    EXPECT_STREQ(text, "Plan x86");
    ScopedEnv host("COMPUTERNAME", std::string(300, 'h').c_str());
    vsy_MachInfoHost(&st, text);
    // A host name that is too long is cut instead: 300 characters become 255 plus the terminator.
    EXPECT_EQ(std::string(text), std::string(255, 'h'));
    ScopedEnv user("USERNAME", "analyst");
    vsy_MachInfoUser(&st, text);
    EXPECT_STREQ(text, "analyst");
  }
  // With the variables unset, the calls must fall back to the system's own answers.
  ScopedEnv os("OS", nullptr);
  ScopedEnv host("COMPUTERNAME", nullptr);
  ScopedEnv user("USERNAME", nullptr);
  vsy_MachInfoOS(&st, text);
  EXPECT_EQ(st, 1);
  // Searching backwards from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(std::string(text).rfind("Linux ", 0), 0u) << text;
  vsy_MachInfoHost(&st, text);
  EXPECT_EQ(st, 1);
  EXPECT_GT(std::strlen(text), 0u);
  vsy_MachInfoUser(&st, text);
  EXPECT_EQ(st, 1);
  EXPECT_GT(std::strlen(text), 0u);
}

TEST(MachInfo, PlausibleMachineValues)
{
  int st = -1, v = -1;
  vsy_MachInfoNumProc(&st, &v);
  EXPECT_EQ(st, 1);
  EXPECT_GE(v, 1);
  int total, used;
  vsy_MachInfoMemTotal(&st, &total);
  vsy_MachInfoMemUsed(&st, &used);
  EXPECT_GT(total, 256);
  EXPECT_GT(used, 0);
  EXPECT_LT(used, total);
  double eps;
  vsy_MachInfoEpsilon(&st, &eps);
  // This is 2 to the power -52, the gap between 1.0 and the next double.
  EXPECT_EQ(eps, 2.220446049250313e-16);
  vsy_MachInfoSwapped(&st, &v);
  EXPECT_EQ(v, 1);
  vsy_MachInfoEight(&st, &v);
  EXPECT_EQ(v, 8);
  vsy_MachInfoFour(&st, &v);
  EXPECT_EQ(v, 4);
  vsy_MachInfoNotAvail(&st);
  EXPECT_EQ(st, 0);
  vsy_MachInfoAvail(&st);
  EXPECT_EQ(st, 1);
  vsy_MachInfoSpeed(&st, &v);
  // The speed may be unavailable, and v is checked only when the status says it was delivered.
  if (st) EXPECT_GT(v, 0);
  char text[32];
  // The value needs more than 32 bits, so a conversion through int would show.
  vsy_MachInfoInt64Text(-9000000000123LL, text);
  EXPECT_STREQ(text, "-9000000000123");
}

TEST(MachInfo, DatesInTheCLocale)
{
  ScopedEnv tz("TZ", "UTC");
  // The C library takes up the changed TZ only here; without the call, conversions could still use
  // the former zone.
  tzset();
  char text[16];
  // 3600 * 13 + 62 is 46862 seconds after midnight: 13 hours, 1 minute and 2 seconds.
  vsy_MachInfoDateOf(1704412800 + 3600 * 13 + 62, text);  // 2024-01-05 13:01:02 UTC
  EXPECT_STREQ(text, "05-Jan-24");
  vsy_MachInfoTimeOf(1704412800 + 3600 * 13 + 62, text);
  EXPECT_STREQ(text, "13:01:02");
  int st, d, m, y;
  vsy_MachInfoDateNum(&st, &d, &m, &y);
  const std::time_t now = std::time(nullptr);
  std::tm tm;
  gmtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
  EXPECT_EQ(y, tm.tm_year + 1900);
  EXPECT_EQ(m, tm.tm_mon + 1);
  vsy_MachInfoTime(&st, text);
  EXPECT_EQ(std::strlen(text), 8u);
}

}  // namespace
