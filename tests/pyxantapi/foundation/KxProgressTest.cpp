// Progress receivers: the percentage mapping through nested sub-ranges, steps, abort
// polling and the null receiver, observed through a receiver that records every call.
#include "KxProgress.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "KxString.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

// Stands in for a real receiver by storing what arrives, in call order. A test can then check both
// the values and how many calls were made.
class RecordingProgress : public KxProgress {
 public:
  // Receives the number after mapping, so reports holds percentages of the whole, not of the
  // current sub-range.
  void SetProgress(int percentOfWhole) override { reports.push_back(percentOfWhole); }
  bool IsAborted() override { return aborted; }
  // Narrowed so that a test can compare the texts with plain string literals.
  void SetMessage(const KxString& message) override { messages.push_back(Narrow(message)); }

  std::vector<int> reports;
  std::vector<std::string> messages;
  bool aborted = false;
};

// Narrows a fresh receiver to start..end of the whole (the full range maps unchanged).
void NarrowTo(RecordingProgress& progress, int start, int end)
{
  // The saved range is dropped on return and the sub-range is never ended, so the receiver stays
  // narrowed for the rest of the caller's test.
  KxProgressRange saved;
  KxProgressBeginSubRange(&progress, saved, start, end);
}

struct MapCase {
  int start, end, percent, expected;
};

// The expected values fit start + trunc(percent * (end - start) / 100 + 0.5), where the truncation
// comes before start is added. For 50 % of 0..33 that is 16.5 + 0.5 = 17. The full range has to
// bypass the formula: -10 would otherwise become trunc(-9.5) = -9.
TEST(KxProgressTest, MapsPercentOfSubRangeInSinglePrecision)
{
  const MapCase cases[] = {
      {0, 100, 50, 50},   {0, 100, 150, 150},  // the full range passes anything through
      {0, 100, -10, -10}, {20, 60, 50, 40},   {20, 60, 100, 60},  {20, 60, 0, 20},
      {0, 33, 50, 17},    {0, 33, 1, 0},      {20, 60, 200, 100},  // beyond 100: same formula
      {20, 60, -50, 1},                                            // -19.5 truncates to -19
      {60, 20, 50, 41},  // a reversed range: -19.5 truncates toward zero
      {0, 99, 50, 50},   // 49.5 + 0.5
      {0, 3, 50, 2},     // 1.5 + 0.5 = 2
  };
  for (const MapCase& c : cases) {
    RecordingProgress progress;
    NarrowTo(progress, c.start, c.end);
    EXPECT_EQ(c.expected, progress.MapPercent(c.percent))
        << c.start << ".." << c.end << " at " << c.percent;
    // The reporting path must deliver the same number as MapPercent, and deliver it exactly once.
    KxProgressSetPercent(&progress, c.percent);
    ASSERT_EQ(1u, progress.reports.size());
    EXPECT_EQ(c.expected, progress.reports[0]);
  }
}

// Each Begin maps its range through the one already in force and saves that earlier range for the
// matching End. 50..100 inside 20..60 therefore becomes 40..60 of the whole.
TEST(KxProgressTest, NestedSubRangesMapIntoTheWholeAndRestore)
{
  RecordingProgress progress;
  KxProgressRange outer, inner;
  KxProgressBeginSubRange(&progress, outer, 20, 60);
  EXPECT_EQ(1, KxProgressGetNesting(&progress));
  KxProgressBeginSubRange(&progress, inner, KxProgressRange(50, 100));
  EXPECT_EQ(2, KxProgressGetNesting(&progress));
  EXPECT_EQ(40, progress.GetRange().m_iStart);
  EXPECT_EQ(60, progress.GetRange().m_iEnd);
  // The saved range is the one that was in force before the call (20..60), not the new one.
  EXPECT_EQ(20, inner.m_iStart);
  EXPECT_EQ(60, inner.m_iEnd);

  KxProgressSetPercent(&progress, 0);
  KxProgressSetPercent(&progress, 50);
  KxProgressSetPercent(&progress, 100);
  // Ranges are ended innermost first, each with its own saved copy. Ending them in the other order
  // would leave 20..60 in force. From here 100 means the end of the outer range, so 60 is reported
  // a second time.
  KxProgressEndSubRange(&progress, inner);
  KxProgressSetPercent(&progress, 100);
  KxProgressEndSubRange(&progress, outer);
  KxProgressSetPercent(&progress, 70);

  EXPECT_EQ((std::vector<int>{40, 50, 60, 60, 70}), progress.reports);
  EXPECT_EQ(0, KxProgressGetNesting(&progress));
  EXPECT_EQ(0, outer.m_iStart);
  EXPECT_EQ(100, outer.m_iEnd);
}

// Nothing puts the old range back until KxProgressEndSubRange is called, so a finished 0..50 part
// keeps turning 100 into 50.
TEST(KxProgressTest, SkippedEndLeavesNarrowRangeForLaterReports)
{
  RecordingProgress progress;
  KxProgressRange saved;
  KxProgressBeginSubRange(&progress, saved, 0, 50);
  KxProgressSetPercent(&progress, 100);
  KxProgressSetPercent(&progress, 100);
  EXPECT_EQ((std::vector<int>{50, 50}), progress.reports);
}

struct StepCase {
  int start, end, i, n, expected;
};

// The step first becomes a whole percentage, i * 100 / n with integer division, and only then is
// mapped into the sub-range. For 2 of 3 that is 66, not 67.
TEST(KxProgressTest, StepsDivideBeforeMapping)
{
  const StepCase cases[] = {
      {0, 100, 1, 3, 33},
      {0, 100, 2, 3, 66},
      {0, 100, 3, 3, 100},
      {0, 100, 0, 0, 100},  // n = 0 reports the whole sub-range
      {0, 100, 7, 0, 100},
      {20, 60, 3, 0, 60},
      {20, 60, 1, 3, 33},    // 33 % of 40 is 13.7; truncation gives 13, plus 20
      {0, 100, -1, 4, 100},  // negative i * 100 reports 100
      {0, 100, 1, -4, -25},  // a negative n still divides
      {0, 100, 5, 4, 125},
      // Beyond 21 million items i * 100 leaves the int range; the percentage stays right.
      {0, 100, 30000000, 60000000, 50},
      {0, 100, INT_MAX, 1, INT_MAX},
  };
  for (const StepCase& c : cases) {
    RecordingProgress progress;
    NarrowTo(progress, c.start, c.end);
    KxProgressSetStep(&progress, c.i, c.n);
    ASSERT_EQ(1u, progress.reports.size());
    EXPECT_EQ(c.expected, progress.reports[0])
        << c.i << "/" << c.n << " in " << c.start << ".." << c.end;
  }
}

// A result that does not fit an int is clamped to the nearest limit. With 0..200, INT_MAX percent
// would be about twice INT_MAX. The range must differ from 0..100, which passes values through
// without calculating.
TEST(KxProgressTest, ResultsBeyondIntRangeSaturate)
{
  RecordingProgress progress;
  NarrowTo(progress, 0, 200);
  EXPECT_EQ(INT_MAX, progress.MapPercent(INT_MAX));
  EXPECT_EQ(INT_MIN, progress.MapPercent(INT_MIN));

  RecordingProgress wide;
  KxProgressRange saved;
  // The width of this range is 4294967295, more than an int can hold, so it cannot be worked out
  // as an int difference.
  KxProgressBeginSubRange(&wide, saved, INT_MIN, INT_MAX);
  EXPECT_EQ(INT_MAX, wide.MapPercent(100));
  EXPECT_EQ(INT_MIN, wide.MapPercent(0));
}

// The abort state is polled before the report goes out, so the 40 sent after the abort never
// reaches SetProgress.
TEST(KxProgressTest, AbortedReceiverGetsNoReport)
{
  RecordingProgress progress;
  EXPECT_FALSE(KxProgressSetPercentAndCheckAbort(&progress, 30));
  EXPECT_FALSE(KxProgressIsAborted(&progress));
  progress.aborted = true;
  EXPECT_TRUE(KxProgressSetPercentAndCheckAbort(&progress, 40));
  EXPECT_TRUE(KxProgressIsAborted(&progress));
  EXPECT_EQ((std::vector<int>{30}), progress.reports);
}

TEST(KxProgressTest, MessagesPassUnchangedOrFormatted)
{
  RecordingProgress progress;
  // A plain message is not treated as a format string; otherwise its percent signs would be read
  // as conversions with no arguments behind them.
  KxProgressMessage(&progress, KxString("100% read %s"));
  KxProgressMessageF(&progress, u"Reading %s: %d of %d", u"states", 3, 12);
  EXPECT_EQ((std::vector<std::string>{"100% read %s", "Reading states: 3 of 12"}),
            progress.messages);
}

TEST(KxProgressTest, NullReceiverIsSafeAndSavesFullRange)
{
  // Starts at 7..9 so that the full range written by the call can be told from an untouched
  // variable.
  KxProgressRange saved(7, 9);
  KxProgressBeginSubRange(nullptr, saved, 20, 60);
  EXPECT_EQ(0, saved.m_iStart);
  EXPECT_EQ(100, saved.m_iEnd);
  saved = KxProgressRange(7, 9);
  KxProgressBeginSubRange(nullptr, saved, KxProgressRange(20, 60));
  EXPECT_EQ(0, saved.m_iStart);
  EXPECT_EQ(100, saved.m_iEnd);
  KxProgressEndSubRange(nullptr, saved);
  KxProgressSetPercent(nullptr, 50);
  // A step count of zero has its own rule, so it is tried with no receiver as well.
  KxProgressSetStep(nullptr, 1, 0);
  KxProgressMessage(nullptr, KxString("x"));
  KxProgressMessageF(nullptr, u"%d", 1);
  EXPECT_FALSE(KxProgressSetPercentAndCheckAbort(nullptr, 10));
  EXPECT_FALSE(KxProgressIsAborted(nullptr));
  EXPECT_EQ(0, KxProgressGetNesting(nullptr));
}

// The base class can be used directly: it reports nothing and never aborts, yet still tracks its
// range nesting like any other receiver.
TEST(KxProgressTest, BaseReceiverIsSilentAndNamed)
{
  KxProgress silent;
  // Both sides are made into strings because comparing the raw character pointers would compare
  // addresses.
  EXPECT_EQ(std::u16string(u"KxProgress"), std::u16string(silent.GetClassName()));
  EXPECT_FALSE(KxProgressSetPercentAndCheckAbort(&silent, 10));
  KxProgressRange saved;
  KxProgressBeginSubRange(&silent, saved, 10, 20);
  EXPECT_EQ(1, KxProgressGetNesting(&silent));
  KxProgressEndSubRange(&silent, saved);
  EXPECT_EQ(0, KxProgressGetNesting(&silent));
}

}  // namespace
