/*
 * Checks the text printed for an error report and the route a report takes to the handler in
 * force. A report carries a function name, a code and a message. It goes either to the default
 * handler, whose output a PrintCapture collects, or to an ErrorRecorder, which keeps it as data
 * while in scope. The handler and the user pointer stay set between calls, so tests that change
 * them put them back before they end.
 */
#include "vsy/vsy_Error.h"

#include "KitTestSupport.h"
#include "vsy/vsy_PrintFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using kittest::ErrorRecorder;
using kittest::PrintCapture;

// A null name drops the line with name and code, and a null message drops the last line, so both
// pointers may be null here.
struct DefaultCase {
  const char* name;
  int code;
  const char* message;
  const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter.
// Streaming a null char pointer is undefined, hence the NULL text.
void PrintTo(const DefaultCase& c, std::ostream* os)
{
  *os << (c.name ? c.name : "NULL") << "/" << c.code << "/" << (c.message ? c.message : "NULL");
}

class DefaultHandlerOutput : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultHandlerOutput, WritesTheReportToThePrintStream)
{
  const DefaultCase& c = GetParam();
  PrintCapture capture;
  vsy_ErrorReport(c.name, c.code, c.message);
  EXPECT_EQ(capture.Text(), c.expected);
}

// The expected texts share one pattern: a line feed, the name with its code, the line for the
// code, then the message. Codes 1, 4, 6, 12 and 13 get a code line, while 0, 14 and -1 get none.
// An empty message adds no line, so a null name with code 0 leaves just the first line feed.
INSTANTIATE_TEST_SUITE_P(
    Codes, DefaultHandlerOutput,
    ::testing::Values(
        DefaultCase{"vsy_IntVecSet", 0, "", "\nvsy_IntVecSet: ierr= 0\n"},
        DefaultCase{"vsy_IntVecSet", 1, "idx= -1",
                    "\nvsy_IntVecSet: ierr= 1\nSYS_ERROR_VALUE       Argument with an improper "
                    "value\nidx= -1\n"},
        DefaultCase{"Dictionary", 4, "Creation Failure",
                    "\nDictionary: ierr= 4\nSYS_ERROR_MEMORY      Memory allocation "
                    "failure\nCreation Failure\n"},
        DefaultCase{
            "f", 13, "boom",
            "\nf: ierr= 13\nSYS_ERROR_SEVERE      Severe internal error has occurred\nboom\n"},
        DefaultCase{"f", 14, "m", "\nf: ierr= 14\nm\n"},
        DefaultCase{"f", -1, "", "\nf: ierr= -1\n"},
        DefaultCase{nullptr, 6, "x", "\nSYS_ERROR_FILE        File access failure\nx\n"},
        DefaultCase{"f", 12, nullptr,
                    "\nf: ierr= 12\nSYS_ERROR_FORMAT      Improper or incomplete file format\n"},
        DefaultCase{nullptr, 0, "", "\n"}));

TEST(ErrorName, GivesTheTextLineForTheFourteenCodesOnly)
{
  EXPECT_STREQ(vsy_ErrorName(0), "SYS_ERROR_NONE        No error recorded.  This value is zero");
  EXPECT_STREQ(vsy_ErrorName(3), "SYS_ERROR_OBJECTTYPE  Argument is not a valid object type");
  EXPECT_STREQ(vsy_ErrorName(8), "SYS_ERROR_OPERATION   An operation failed in current state");
  EXPECT_STREQ(vsy_ErrorName(13), "SYS_ERROR_SEVERE      Severe internal error has occurred");
  EXPECT_EQ(vsy_ErrorName(-1), nullptr);
  EXPECT_EQ(vsy_ErrorName(14), nullptr);
  // The name is padded to a column of 22 characters on every line.
  for (int code = 0; code <= 13; ++code) {
    // A std::string must not be built from null, so the loop has to stay within the codes that
    // have a text.
    const std::string line = vsy_ErrorName(code);
    ASSERT_GT(line.size(), 22u) << code;
    // SYS_ERROR_NONE has 14 characters and 8 spaces after it, so index 21 is the last space and
    // index 22 starts the description.
    EXPECT_EQ(line[21], ' ') << code;
    EXPECT_NE(line[22], ' ') << code;
  }
}

TEST(ErrorHandler, CustomHandlerGetsTheArgumentsUnchangedAndNullRestoresTheDefault)
{
  {
    // The recorder must be destroyed before the checks after this block, because its end brings
    // the default handler back.
    ErrorRecorder rec;
    vsy_ErrorFunc current = nullptr;
    vsy_ErrorGetFunc(&current);
    EXPECT_NE(current, &vsy_ErrorDefaultFunc);
    vsy_ErrorReport("vsy_HashTableInsert", 1, "key= 0");
    vsy_ErrorUnknown("g", "what");
    ASSERT_EQ(rec.Count(), 2u);
    EXPECT_EQ(rec.All()[0], (kittest::Report{"vsy_HashTableInsert", 1, "key= 0"}));
    EXPECT_EQ(rec.All()[1], (kittest::Report{"g", SYS_ERROR_UNKNOWN, "what"}));
  }
  vsy_ErrorFunc current = nullptr;
  vsy_ErrorGetFunc(&current);
  EXPECT_EQ(current, &vsy_ErrorDefaultFunc);
  PrintCapture capture;
  vsy_ErrorReport("h", 2, "");
  EXPECT_EQ(capture.Text(), "\nh: ierr= 2\nSYS_ERROR_ENUM        Argument is not a valid option\n");
}

TEST(ErrorHandler, UserPointerIsStoredAndReturned)
{
  int anchor = 0;
  vsy_ErrorSetPtr(&anchor);
  void* p = nullptr;
  vsy_ErrorGetPtr(&p);
  EXPECT_EQ(p, &anchor);
  // Reset before anchor goes out of scope, or the stored pointer would dangle.
  vsy_ErrorSetPtr(nullptr);
  vsy_ErrorGetPtr(&p);
  EXPECT_EQ(p, nullptr);
}

TEST(ErrorAssert, ReportsSevereWithATwoLineTextEndingInALineFeed)
{
  {
    ErrorRecorder rec;
    vsy_ErrorAssert("vsy_X", "n > 0", "file.c", 42);
    EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_X", 13,
                                           "Assertion Failure,  File: file.c  Line: 42\nn > 0\n"}));
  }
  PrintCapture capture;
  vsy_ErrorAssert("vsy_X", "n > 0", "file.c", 42);
  // The message's own line feed plus the handler's one leave an empty line.
  EXPECT_EQ(capture.Text(),
            "\nvsy_X: ierr= 13\nSYS_ERROR_SEVERE      Severe internal error has occurred\n"
            "Assertion Failure,  File: file.c  Line: 42\nn > 0\n\n");
}

TEST(ErrorAssert, LongExpressionIsCutToTheBufferAndStillEndsTheLine)
{
  ErrorRecorder rec;
  const std::string expr(5000, 'x');
  vsy_ErrorAssert("vsy_X", expr.c_str(), "f.c", 1);
  const std::string msg = rec.Last().message;
  // The first line takes 39 characters and the closing line feed one, which leaves room for 983 of
  // the 5000 x characters.
  EXPECT_EQ(msg.size(), 1023u);
  EXPECT_EQ(msg.back(), '\n');
  // With start position 0, rfind can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(msg.rfind("Assertion Failure,  File: f.c  Line: 1\nxxx", 0), 0u);
}

}  // namespace
