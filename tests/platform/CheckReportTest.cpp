// The test programs expand GoogleTest's checks through common/PxTestFailure.h: a failed
// check must still report its type, text and streamed message, an ASSERT_ must still
// leave the function, and a check that holds must report nothing and stream nothing.

#include "common/PxTestFailure.h"

#include <gtest/gtest-spi.h>

#include <ostream>
#include <string>

namespace {

int g_streamed = 0;

int CountStreamed()
{
  return ++g_streamed;
}

// Whether the line after a failed ASSERT_ ran (EXPECT_FATAL_FAILURE takes no locals).
bool g_reached = false;

void FailAnAssertion()
{
  ASSERT_EQ(1, 2) << "assert context";
  g_reached = true;
}

void FailAnAssertTrue()
{
  ASSERT_TRUE(g_reached) << "still false";
  g_reached = true;
}

std::string FailInsideAStream()
{
  EXPECT_EQ(3, 4) << "inner";
  return "outer detail";
}

TEST(CheckReport, FailedChecksReportTheirTextAndMessage)
{
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << "context " << 7, "Expected equality");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << "context " << 7, "context 7");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(1 > 2) << "why", "Value of: 1 > 2");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(1 > 2) << "why", "Actual: false\nExpected: true\nwhy");
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(2 > 1), "Actual: true\nExpected: false");
  EXPECT_NONFATAL_FAILURE(EXPECT_STREQ("ab", "ac"), "\"ac\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_NEAR(1.0, 2.0, 0.5), "exceeds 0.5");
  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(3, testing::Eq(4)) << "matcher", "matcher");
  EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "added " << std::string("text"), "added text");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << "line" << std::endl << "next", "line\nnext");
  EXPECT_FATAL_FAILURE(FAIL() << "fatal " << 1.5, "fatal 1.5");
  EXPECT_FATAL_FAILURE(ASSERT_NE(5, 5), "Expected: (5) != (5)");
}

TEST(CheckReport, AssertionsLeaveTheFunction)
{
  g_reached = false;
  EXPECT_FATAL_FAILURE(FailAnAssertion(), "assert context");
  EXPECT_FALSE(g_reached);
  EXPECT_FATAL_FAILURE(FailAnAssertTrue(), "still false");
  EXPECT_FALSE(g_reached);
}

TEST(CheckReport, HeldChecksStreamNothing)
{
  g_streamed = 0;
  EXPECT_EQ(1, 1) << CountStreamed();
  EXPECT_TRUE(true) << CountStreamed();
  ASSERT_NE(1, 2) << CountStreamed();
  EXPECT_EQ(0, g_streamed);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << CountStreamed(), "Expected equality");
  EXPECT_EQ(1, g_streamed);
}

// A check that fails while the message of another failed check is being streamed: both
// are reported, each with its own text.
TEST(CheckReport, AFailureInsideAStreamedMessageKeepsBothTexts)
{
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    EXPECT_EQ(1, 2) << FailInsideAStream();
  }
  ASSERT_EQ(2, results.size());
  const std::string inner = results.GetTestPartResult(0).message();
  const std::string outer = results.GetTestPartResult(1).message();
  EXPECT_NE(std::string::npos, inner.find("inner"));
  EXPECT_NE(std::string::npos, inner.find("4"));
  EXPECT_NE(std::string::npos, outer.find("outer detail"));
  EXPECT_NE(std::string::npos, outer.find("Expected equality"));
}

}  // namespace
