// The test programs expand GoogleTest's checks through common/PxTestFailure.h: a failed
// check must still report its type, text and streamed message, an ASSERT_ must still
// leave the function, and a check that holds must report nothing and stream nothing.

#include "common/PxTestFailure.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Makes checks fail on purpose, catches their reports and compares them with what GoogleTest's own
// helpers return for the same operands. Small helpers fail or count when called, a table pairs
// check lambdas with expected texts, and a last fixture looks at how tests are registered.
// Captured results stay inside a scoped reporter, so the verdicts have to come after that scope
// ends. State passes through namespace-scope variables such as this counter, because the checks
// under test can't name a test's locals; each test that relies on such a flag or counter resets it
// first.
int g_streamed = 0;

// Used as a streamed operand, so the counter grows only if the message part of a check is
// evaluated. A check that holds must leave it untouched.
int CountStreamed()
{
  return ++g_streamed;
}

// Whether the line after a failed ASSERT_ ran (EXPECT_FATAL_FAILURE takes no locals).
bool g_reached = false;

// Returns void because a failed ASSERT_ expands to a plain return. The assignment after it runs
// only if that return is lost, which the caller then sees in g_reached.
void FailAnAssertion()
{
  ASSERT_EQ(1, 2) << "assert context";
  g_reached = true;
}

// Fails only while g_reached is false, so it relies on the caller's reset and on FailAnAssertion
// having left early. If the flag were already true, the assertion would hold and the caller would
// miss its expected failure.
void FailAnAssertTrue()
{
  ASSERT_TRUE(g_reached) << "still false";
  g_reached = true;
}

// Reports its own failure while the caller is still building a message. The check has to be an
// EXPECT_, since an ASSERT_ can't return from a function with a string result.
std::string FailInsideAStream()
{
  EXPECT_EQ(3, 4) << "inner";
  return "outer detail";
}

TEST(CheckReport, FailedChecksReportTheirTextAndMessage)
{
  // EXPECT_NONFATAL_FAILURE wants exactly one non-fatal failure whose text contains the second
  // argument. The same check therefore appears twice, once for the generated text and once for the
  // streamed message.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << "context " << 7, "Expected equality");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << "context " << 7, "context 7");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(1 > 2) << "why", "Value of: 1 > 2");
  // The substring runs across the line break, so it also fixes the order: generated text first,
  // then the streamed message on a line of its own.
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(1 > 2) << "why", "Actual: false\nExpected: true\nwhy");
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(2 > 1), "Actual: true\nExpected: false");
  EXPECT_NONFATAL_FAILURE(EXPECT_STREQ("ab", "ac"), "\"ac\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_NEAR(1.0, 2.0, 0.5), "exceeds 0.5");
  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(3, testing::Eq(4)) << "matcher", "matcher");
  EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "added " << std::string("text"), "added text");
  // std::endl is an overloaded function template, not a value, so the message stream needs an
  // overload of its own to accept it.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << "line" << std::endl << "next", "line\nnext");
  EXPECT_FATAL_FAILURE(FAIL() << "fatal " << 1.5, "fatal 1.5");
  EXPECT_FATAL_FAILURE(ASSERT_NE(5, 5), "Expected: (5) != (5)");
}

TEST(CheckReport, AssertionsLeaveTheFunction)
{
  // Must come before both calls: the second helper reads the flag as its condition, and both lines
  // below need it false to prove that the functions were left early.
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
  // The failing counterpart: its message is evaluated once, taking the counter from 0 to 1.
  // Without it, a macro that dropped every message would also pass the zero check above.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2) << CountStreamed(), "Expected equality");
  EXPECT_EQ(1, g_streamed);
}

// A check that fails while the message of another failed check is being streamed: both
// are reported, each with its own text.
TEST(CheckReport, AFailureInsideAStreamedMessageKeepsBothTexts)
{
  // Declared outside the inner block so that the captured reports outlive the reporter that fills
  // it.
  testing::TestPartResultArray results;
  {
    // Diverts failures on this thread into the array until the block ends. The checks after the
    // block go to the real reporter again.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    EXPECT_EQ(1, 2) << FailInsideAStream();
  }
  // An ASSERT_ because the indexed reads below need both entries; GoogleTest aborts the program on
  // an index out of range.
  ASSERT_EQ(2, results.size());
  // The inner failure comes first: the streamed operand is evaluated, and reports, before the
  // outer check has its message complete and can report.
  const std::string inner = results.GetTestPartResult(0).message();
  const std::string outer = results.GetTestPartResult(1).message();
  EXPECT_NE(std::string::npos, inner.find("inner"));
  EXPECT_NE(std::string::npos, inner.find("4"));
  EXPECT_NE(std::string::npos, outer.find("outer detail"));
  EXPECT_NE(std::string::npos, outer.find("Expected equality"));
}

// Operands of the report table: the checks are capture-free lambdas, so they reach their
// operands at namespace scope.
enum class Shade { kLight = 1, kDark = 2 };
// Has no type name, so the macros must deduce it as a template argument. It is compared with
// itself in the report table and with a plain int among the held checks.
enum { kAnonymousOne = 1, kAnonymousTwo = 2 };

// Unsigned, while g_four is a signed int, so that comparisons mix the two kinds. Both values are
// non-negative, so the conversion doesn't change a result.
const std::size_t g_count = 3;
const int g_four = 4;
int g_target = 0;
int* const g_pointer = &g_target;
int* const g_null = nullptr;
const char* const g_text = "abc";
const char* const g_nullText = nullptr;
// Same characters as g_text but stored elsewhere, so a string check that compared addresses would
// fail.
const std::string g_string = "abc";
const Shade g_shade = Shade::kLight;
// NaN is unequal even to itself, which makes EXPECT_DOUBLE_EQ(g_nan, g_nan) a failing case.
const double g_nan = std::nan("");
// Set by the statement behind the check in each table lambda. It ends up true after an EXPECT_ and
// stays false if an ASSERT_ returned first.
bool g_after = false;

// Attaches a text to both outcomes, so a failed EXPECT_TRUE or EXPECT_FALSE must carry it into the
// report: IsEven(3) adds "3 is odd", and the negated IsEven(4) keeps "4 is even".
testing::AssertionResult IsEven(int value)
{
  if (value % 2 == 0) return testing::AssertionSuccess() << value << " is even";
  return testing::AssertionFailure() << value << " is odd";
}

// What GoogleTest's own helpers write for a failed check, built by calling them directly.
std::string Stock(const testing::AssertionResult& result)
{
  return result.message();
}

// The result passed in must be the failed one, which for EXPECT_FALSE means the negated predicate.
// The words for actual and expected are given separately, because they swap between the TRUE and
// FALSE checks.
std::string StockBoolean(const testing::AssertionResult& result, const char* text,
                         const char* actual, const char* expected)
{
  return testing::internal::GetBoolAssertionFailureMessage(result, text, actual, expected);
}

// Uses # on its own parameters, so operands enter the text as spelled and not macro-expanded. An
// entry must spell them exactly as its check does, or the texts differ even where the values
// match.
#define PX_STOCK2(helper, a, b) Stock(::testing::internal::helper(#a, #b, a, b))

// The check is a plain function pointer, which only a lambda without captures converts to.
// Returning void lets an ASSERT_ inside it compile.
struct ReportCase {
  const char* what;
  void (*check)();
  std::string expected;  // the whole reported text, streamed message included
  bool fatal;
};

// Every check must report once, with the text, type and message GoogleTest gives it; an
// ASSERT_ must leave the function, an EXPECT_ must not.
TEST(CheckReport, EveryCheckReportsAsGoogleTestWould)
{
  using testing::internal::EqHelper;
  // Expected texts are computed while the table is built; the helpers only return a result and
  // report nothing. A streamed message follows after one line break, so a leading std::endl yields
  // two ("\n\nafter"), while an empty message adds nothing, not even the break. NEAR entries call
  // their helper directly because it takes three operands and PX_STOCK2 passes two. The NaN entry
  // fails even with a tolerance of 1e9, since a comparison with NaN is false.
  const ReportCase cases[] = {
      {"EQ int", [] { EXPECT_EQ(1, 2); g_after = true; }, PX_STOCK2(EqHelper::Compare, 1, 2),
       false},
      {"EQ message", [] { EXPECT_EQ(1, 2) << "ctx " << 7; g_after = true; },
       PX_STOCK2(EqHelper::Compare, 1, 2) + "\nctx 7", false},
      {"EQ manipulator first", [] { EXPECT_EQ(1, 2) << std::endl << "after"; g_after = true; },
       PX_STOCK2(EqHelper::Compare, 1, 2) + "\n\nafter", false},
      {"EQ empty message", [] { EXPECT_EQ(1, 2) << ""; g_after = true; },
       PX_STOCK2(EqHelper::Compare, 1, 2), false},
      {"EQ size_t int", [] { EXPECT_EQ(g_count, g_four); g_after = true; },
       PX_STOCK2(EqHelper::Compare, g_count, g_four), false},
      {"EQ int literal size_t", [] { EXPECT_EQ(4, g_count); g_after = true; },
       PX_STOCK2(EqHelper::Compare, 4, g_count), false},
      {"EQ string char*", [] { EXPECT_EQ(g_string, "abd"); g_after = true; },
       PX_STOCK2(EqHelper::Compare, g_string, "abd"), false},
      {"EQ char* string", [] { EXPECT_EQ("abd", g_string); g_after = true; },
       PX_STOCK2(EqHelper::Compare, "abd", g_string), false},
      {"EQ char* pointers", [] { EXPECT_EQ(g_text, g_nullText); g_after = true; },
       PX_STOCK2(EqHelper::Compare, g_text, g_nullText), false},
      {"EQ nullptr pointer", [] { EXPECT_EQ(nullptr, g_pointer); g_after = true; },
       PX_STOCK2(EqHelper::Compare, nullptr, g_pointer), false},
      {"EQ pointer nullptr", [] { EXPECT_EQ(g_pointer, nullptr); g_after = true; },
       PX_STOCK2(EqHelper::Compare, g_pointer, nullptr), false},
      {"EQ pointers", [] { EXPECT_EQ(g_null, g_pointer); g_after = true; },
       PX_STOCK2(EqHelper::Compare, g_null, g_pointer), false},
      {"EQ enum class", [] { EXPECT_EQ(Shade::kDark, g_shade); g_after = true; },
       PX_STOCK2(EqHelper::Compare, Shade::kDark, g_shade), false},
      {"EQ anonymous enum", [] { EXPECT_EQ(kAnonymousOne, kAnonymousTwo); g_after = true; },
       PX_STOCK2(EqHelper::Compare, kAnonymousOne, kAnonymousTwo), false},
      {"EQ double", [] { EXPECT_EQ(0.1 + 0.2, 0.3); g_after = true; },
       PX_STOCK2(EqHelper::Compare, 0.1 + 0.2, 0.3), false},
      {"EQ bool", [] { EXPECT_EQ(false, g_four > 1); g_after = true; },
       PX_STOCK2(EqHelper::Compare, false, g_four > 1), false},
      {"EQ vector", [] { EXPECT_EQ(std::vector<int>({1, 2}), std::vector<int>({1})); g_after = true; },
       PX_STOCK2(EqHelper::Compare, std::vector<int>({1, 2}), std::vector<int>({1})), false},
      {"ASSERT_EQ", [] { ASSERT_EQ(g_four, 5) << "fatal"; g_after = true; },
       PX_STOCK2(EqHelper::Compare, g_four, 5) + "\nfatal", true},
      {"NE", [] { EXPECT_NE(g_four, 4); g_after = true; }, PX_STOCK2(CmpHelperNE, g_four, 4),
       false},
      {"NE string", [] { EXPECT_NE(g_string, "abc"); g_after = true; },
       PX_STOCK2(CmpHelperNE, g_string, "abc"), false},
      {"LT size_t int", [] { EXPECT_LT(g_count, 2); g_after = true; },
       PX_STOCK2(CmpHelperLT, g_count, 2), false},
      {"LE", [] { EXPECT_LE(g_four, 3) << "le"; g_after = true; },
       PX_STOCK2(CmpHelperLE, g_four, 3) + "\nle", false},
      {"GT", [] { EXPECT_GT(g_four, 4); g_after = true; }, PX_STOCK2(CmpHelperGT, g_four, 4),
       false},
      {"GE double", [] { EXPECT_GE(1.5, 2.5); g_after = true; }, PX_STOCK2(CmpHelperGE, 1.5, 2.5),
       false},
      {"ASSERT_NE", [] { ASSERT_NE(g_pointer, &g_target); g_after = true; },
       PX_STOCK2(CmpHelperNE, g_pointer, &g_target), true},
      {"ASSERT_LT", [] { ASSERT_LT(5, g_four); g_after = true; }, PX_STOCK2(CmpHelperLT, 5, g_four),
       true},
      {"ASSERT_LE", [] { ASSERT_LE(5, g_four); g_after = true; }, PX_STOCK2(CmpHelperLE, 5, g_four),
       true},
      {"ASSERT_GT", [] { ASSERT_GT(3, g_four); g_after = true; }, PX_STOCK2(CmpHelperGT, 3, g_four),
       true},
      {"ASSERT_GE", [] { ASSERT_GE(g_count, 4u); g_after = true; },
       PX_STOCK2(CmpHelperGE, g_count, 4u), true},
      {"TRUE bool", [] { EXPECT_TRUE(g_four < 1) << "why"; g_after = true; },
       StockBoolean(testing::AssertionResult(false), "g_four < 1", "false", "true") + "\nwhy",
       false},
      {"TRUE pointer", [] { EXPECT_TRUE(g_null); g_after = true; },
       StockBoolean(testing::AssertionResult(g_null), "g_null", "false", "true"), false},
      {"TRUE predicate", [] { EXPECT_TRUE(IsEven(3)); g_after = true; },
       StockBoolean(IsEven(3), "IsEven(3)", "false", "true"), false},
      {"FALSE bool", [] { EXPECT_FALSE(g_four > 1); g_after = true; },
       StockBoolean(testing::AssertionResult(false), "g_four > 1", "true", "false"), false},
      {"FALSE predicate", [] { EXPECT_FALSE(IsEven(4)) << "even"; g_after = true; },
       StockBoolean(!IsEven(4), "IsEven(4)", "true", "false") + "\neven", false},
      {"ASSERT_TRUE predicate", [] { ASSERT_TRUE(IsEven(5)); g_after = true; },
       StockBoolean(IsEven(5), "IsEven(5)", "false", "true"), true},
      {"ASSERT_FALSE", [] { ASSERT_FALSE(g_pointer); g_after = true; },
       StockBoolean(testing::AssertionResult(false), "g_pointer", "true", "false"), true},
      {"STREQ", [] { EXPECT_STREQ(g_text, "abd"); g_after = true; },
       PX_STOCK2(CmpHelperSTREQ, g_text, "abd"), false},
      {"STREQ null", [] { EXPECT_STREQ(g_nullText, g_text); g_after = true; },
       PX_STOCK2(CmpHelperSTREQ, g_nullText, g_text), false},
      {"STREQ string c_str", [] { EXPECT_STREQ("x", g_string.c_str()); g_after = true; },
       PX_STOCK2(CmpHelperSTREQ, "x", g_string.c_str()), false},
      {"STREQ wide", [] { EXPECT_STREQ(L"ab", L"ac"); g_after = true; },
       PX_STOCK2(CmpHelperSTREQ, L"ab", L"ac"), false},
      {"STRNE", [] { EXPECT_STRNE(g_text, "abc"); g_after = true; },
       PX_STOCK2(CmpHelperSTRNE, g_text, "abc"), false},
      {"STRNE wide", [] { EXPECT_STRNE(L"ab", L"ab"); g_after = true; },
       PX_STOCK2(CmpHelperSTRNE, L"ab", L"ab"), false},
      {"STRCASEEQ", [] { EXPECT_STRCASEEQ("ABD", g_text) << "case"; g_after = true; },
       PX_STOCK2(CmpHelperSTRCASEEQ, "ABD", g_text) + "\ncase", false},
      {"STRCASENE", [] { EXPECT_STRCASENE("ABC", g_text); g_after = true; },
       PX_STOCK2(CmpHelperSTRCASENE, "ABC", g_text), false},
      {"ASSERT_STREQ", [] { ASSERT_STREQ(g_text, nullptr); g_after = true; },
       Stock(testing::internal::CmpHelperSTREQ("g_text", "nullptr", g_text,
                                               static_cast<const char*>(nullptr))),
       true},
      {"ASSERT_STRNE", [] { ASSERT_STRNE(g_text, "abc"); g_after = true; },
       PX_STOCK2(CmpHelperSTRNE, g_text, "abc"), true},
      {"ASSERT_STRCASEEQ", [] { ASSERT_STRCASEEQ(g_text, "x"); g_after = true; },
       PX_STOCK2(CmpHelperSTRCASEEQ, g_text, "x"), true},
      {"ASSERT_STRCASENE", [] { ASSERT_STRCASENE(g_text, "ABC"); g_after = true; },
       PX_STOCK2(CmpHelperSTRCASENE, g_text, "ABC"), true},
      {"FLOAT_EQ", [] { EXPECT_FLOAT_EQ(1.0f, 1.001f); g_after = true; },
       PX_STOCK2(CmpHelperFloatingPointEQ<float>, 1.0f, 1.001f), false},
      {"FLOAT_EQ from double", [] { EXPECT_FLOAT_EQ(0.1, 0.2) << "narrowed"; g_after = true; },
       PX_STOCK2(CmpHelperFloatingPointEQ<float>, 0.1, 0.2) + "\nnarrowed", false},
      {"DOUBLE_EQ", [] { EXPECT_DOUBLE_EQ(0.1 + 0.2, 0.3000001); g_after = true; },
       PX_STOCK2(CmpHelperFloatingPointEQ<double>, 0.1 + 0.2, 0.3000001), false},
      {"DOUBLE_EQ NaN", [] { EXPECT_DOUBLE_EQ(g_nan, g_nan); g_after = true; },
       PX_STOCK2(CmpHelperFloatingPointEQ<double>, g_nan, g_nan), false},
      {"ASSERT_FLOAT_EQ", [] { ASSERT_FLOAT_EQ(2.0f, g_four); g_after = true; },
       PX_STOCK2(CmpHelperFloatingPointEQ<float>, 2.0f, g_four), true},
      {"ASSERT_DOUBLE_EQ", [] { ASSERT_DOUBLE_EQ(g_four, 4.5); g_after = true; },
       PX_STOCK2(CmpHelperFloatingPointEQ<double>, g_four, 4.5), true},
      {"NEAR", [] { EXPECT_NEAR(1.0, 2.0, 0.5) << "near"; g_after = true; },
       Stock(testing::internal::DoubleNearPredFormat("1.0", "2.0", "0.5", 1.0, 2.0, 0.5)) +
           "\nnear",
       false},
      {"NEAR NaN", [] { EXPECT_NEAR(g_nan, 1.0, 1e9); g_after = true; },
       Stock(testing::internal::DoubleNearPredFormat("g_nan", "1.0", "1e9", g_nan, 1.0, 1e9)),
       false},
      {"ASSERT_NEAR int", [] { ASSERT_NEAR(g_four, 1, 2); g_after = true; },
       Stock(testing::internal::DoubleNearPredFormat("g_four", "1", "2", g_four, 1, 2)), true},
  };
  for (const ReportCase& c : cases) {
    testing::TestPartResultArray results;
    // Cleared per case; otherwise a true left by an earlier EXPECT_ entry would hide an ASSERT_
    // that failed to return, or mask the reverse.
    g_after = false;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      // A failing ASSERT_ returns from the lambda only, so the loop goes on to inspect what was
      // captured.
      c.check();
    }
    // Guards the read of entry 0 below. A wrong count ends the whole test, not just this case.
    ASSERT_EQ(1, results.size()) << c.what;
    const testing::TestPartResult& result = results.GetTestPartResult(0);
    EXPECT_EQ(c.expected, result.message()) << c.what;
    EXPECT_EQ(c.fatal, result.fatally_failed()) << c.what;
    // Together with the line above this demands one kind of failure. For a non-fatal case, the
    // fatal flag alone would also accept a result that is no failure at all.
    EXPECT_TRUE(result.nonfatally_failed() != c.fatal) << c.what;
    // The place reported must be where the check is written, not the header that defines the
    // macro.
    EXPECT_STREQ(__FILE__, result.file_name()) << c.what;
    EXPECT_EQ(!c.fatal, g_after) << c.what;
  }
}

// Operands of every kind the suites compare; a held check reports nothing, evaluates each
// operand once and streams nothing.
TEST(CheckReport, HeldChecksOfEveryKindReportNothing)
{
  testing::TestPartResultArray results;
  int evaluations = 0;
  // Counts how often an operand is evaluated. A macro that evaluated it once to compare and again
  // for the text would push the total too high.
  auto once = [&evaluations](int value) {
    ++evaluations;
    return value;
  };
  g_streamed = 0;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // A bit-field can't bind to a non-const reference, so the macros must take operands by const
    // reference or by value for these checks to compile.
    struct Flags {
      unsigned on : 1;
    } flags{1};
    EXPECT_EQ(once(3), g_count) << CountStreamed();
    EXPECT_EQ(g_count, 3) << CountStreamed();
    EXPECT_EQ(nullptr, g_null);
    EXPECT_EQ(g_null, nullptr);
    EXPECT_EQ(g_pointer, &g_target);
    EXPECT_EQ(g_string, "abc");
    EXPECT_EQ("abc", g_string);
    EXPECT_EQ(Shade::kLight, g_shade);
    EXPECT_EQ(kAnonymousOne, 1);
    EXPECT_EQ(1u, flags.on);
    EXPECT_NE(once(1), 2) << CountStreamed();
    EXPECT_LT(once(1), g_count);
    EXPECT_LE(g_count, 3);
    EXPECT_GT(g_four, once(3));
    EXPECT_GE(4.0, g_four);
    EXPECT_TRUE(flags.on) << CountStreamed();
    EXPECT_TRUE(g_pointer);
    // A move-only temporary whose conversion to bool is explicit: the macro may neither copy it
    // nor rely on implicit conversion. The optional below tests the explicit conversion for
    // EXPECT_FALSE.
    EXPECT_TRUE(std::make_unique<int>(1));
    EXPECT_TRUE(IsEven(once(2))) << CountStreamed();
    EXPECT_FALSE(std::optional<int>());
    EXPECT_FALSE(IsEven(3));
    EXPECT_STREQ(g_text, g_string.c_str()) << CountStreamed();
    // Two null strings count as equal, and a null differs from any non-null string, as the STRNE
    // check with g_nullText expects.
    EXPECT_STREQ(nullptr, g_nullText);
    EXPECT_STREQ(L"ab", L"ab");
    EXPECT_STRNE(g_text, g_nullText);
    EXPECT_STRCASEEQ("ABC", g_text);
    EXPECT_STRCASENE("ABD", g_text);
    // The double 0.1 is narrowed to float before comparing and so equals 0.1f.
    EXPECT_FLOAT_EQ(0.1f, 0.1);
    // The sum isn't exactly 0.3, which is why the same operands fail under EXPECT_EQ in the table,
    // but it lies within the 4 units in the last place that this check allows.
    EXPECT_DOUBLE_EQ(0.1 + 0.2, 0.3);
    EXPECT_NEAR(once(1), 1.25, 0.5) << CountStreamed();
    ASSERT_EQ(g_four, 4) << CountStreamed();
    ASSERT_NE(g_text, nullptr);
    ASSERT_LT(0, g_four);
    ASSERT_LE(g_four, 4);
    ASSERT_GT(g_count, 2u);
    ASSERT_GE(g_count, 3u);
    ASSERT_TRUE(IsEven(0));
    ASSERT_FALSE(g_null);
    ASSERT_STREQ("abc", g_text);
    ASSERT_STRNE("abd", g_text);
    ASSERT_STRCASEEQ("aBc", g_text);
    ASSERT_STRCASENE("aBd", g_text);
    ASSERT_FLOAT_EQ(1.0f, 1.0f);
    ASSERT_DOUBLE_EQ(1.0, 1.0);
    ASSERT_NEAR(1.0, 1.1, 0.2);
  }
  EXPECT_EQ(0, results.size());
  EXPECT_EQ(0, g_streamed);
  // One for each of the six checks above that call once(); adding or removing such a call means
  // changing this number.
  EXPECT_EQ(6, evaluations);
}

// A fixture's suite set-up runs before its tests, and every test is registered under its
// own names, file and line.
class CheckReportSuite : public testing::Test {
 protected:
  // GoogleTest calls this before the first test of the suite, not before each one, so both tests
  // below expect 1 whichever runs first.
  static void SetUpTestSuite() { s_setUpRuns++; }
  static int s_setUpRuns;
};

int CheckReportSuite::s_setUpRuns = 0;

// Relies on the test macro standing on the very next line: anything put between the two, even a
// comment or blank line, makes the line check in that test fail.
const int kRegisteredLine = __LINE__ + 1;
TEST_F(CheckReportSuite, RegisteredWithItsPlaceAndSuiteSetUp)
{
  // Gives the running test's registration record; it is null when no test is running, hence the
  // assertion before it is read.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(nullptr, info);
  EXPECT_STREQ("CheckReportSuite", info->test_suite_name());
  EXPECT_STREQ("RegisteredWithItsPlaceAndSuiteSetUp", info->name());
  EXPECT_STREQ(__FILE__, info->file());
  EXPECT_EQ(kRegisteredLine, info->line());
  EXPECT_EQ(1, s_setUpRuns);
}

TEST_F(CheckReportSuite, SetUpRunsOncePerSuite)
{
  EXPECT_EQ(1, s_setUpRuns);
}

}  // namespace
