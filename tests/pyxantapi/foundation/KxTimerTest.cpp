// Time stamps and the stopwatch, on an injected millisecond clock.
#include "KxTimer.h"

#include <gtest/gtest.h>

#include "KxString.h"
#include "KxTimer_p.h"

namespace {

// The time the tests see. The clock is installed as a plain function, so its value lives in a
// global that each test sets before it makes a timer.
unsigned int g_now = 0;
unsigned int FakeClock()
{
  return g_now;
}

class KxTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { KxTimerSetClock(FakeClock); }
  // Detaches the fake clock, so later tests do not run on a frozen time.
  void TearDown() override { KxTimerSetClock(nullptr); }
};

TEST_F(KxTimerTest, HighResolutionSurvivesTheWrap)
{
  g_now = 0xFFFFFF00u;
  KxTimer timer(true, true);
  g_now = 0x00000100u;  // the 32-bit counter wrapped
  // 0x100 ms before the wrap and 0x100 after it make 0x200 = 512 ms; unsigned subtraction gives
  // this without a special case.
  EXPECT_EQ(0x200u, timer.GetElapsed());
  EXPECT_FLOAT_EQ(0.512f, timer.GetElapsedSeconds());
  EXPECT_TRUE(timer.GetElapsedText() == "0.512");
  EXPECT_EQ(0x100u, timer.StartLap());
  g_now += 40;
  // Passing true also restarts the lap, so the next reading is 5 and not 45.
  EXPECT_EQ(40u, timer.GetLapElapsed(true));
  g_now += 5;
  EXPECT_EQ(5u, timer.GetLapElapsed(false));
  EXPECT_EQ(g_now, KxTimer::GetTime());
}

TEST_F(KxTimerTest, LowResolutionReportsWholeSeconds)
{
  g_now = 1000;
  KxTimer timer(true, false);
  g_now = 2900;
  // 1900 ms have passed, but only the whole second is reported.
  EXPECT_EQ(1000u, timer.GetElapsed());
  EXPECT_FLOAT_EQ(1.0f, timer.GetElapsedSeconds());
  EXPECT_EQ(0u, timer.StartLap());
  KxTimer idle(false, true);
  EXPECT_EQ(2900u, idle.GetElapsed());  // never started: measured from 0
}

TEST(KxTimeTest, IsoTextAndComparison)
{
  KxTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 5;
  t.hour = 7;
  t.minute = 8;
  t.second = 9;
  t.millisecond = 10;
  EXPECT_TRUE(t.ToISOText() == "2024-03-05T07:08:09");
  KxTime later = t;
  // The text leaves out milliseconds, yet the comparison must still tell 10 from 11.
  later.millisecond = 11;
  EXPECT_EQ(-1, t.Compare(later));
  EXPECT_EQ(1, later.Compare(t));
  EXPECT_EQ(0, t.Compare(t));
  KxTime now;
  now.SetNow(false);
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
}

}  // namespace
