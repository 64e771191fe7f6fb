// A lighter expansion of GoogleTest's checks. Stock, every EXPECT_/ASSERT_ leaves on its
// failing branch an AssertionResult, an AssertHelper and a Message alive, each with a
// destructor and so an exception landing pad; with some 35,000 checks in the suites that
// branch was about a third of the code g++ -O2 optimises in the test sources. Here the
// failing branch holds only trivially destructible records: the failure text and the
// streamed message live in per-thread storage (tests/common/PxTestFailure.cpp), and one
// out-of-line call hands them to GoogleTest's own AssertHelper. The passing branch of the
// common checks (EQ, NE, LT, LE, GT, GE, TRUE, FALSE, the string, floating-point and NEAR
// checks) is only the comparison: no AssertionResult is made there, and the failure text
// is built by GoogleTest's own helpers in a cold, out-of-line routine. What is reported
// (type, file, line, text, the streamed message) and when, and whether ASSERT_ returns,
// stay as GoogleTest has them.
#pragma once
// As for GoogleTest's own headers: the comparisons below are the test's, so warnings such
// as a signed/unsigned comparison are not this header's to report.
#pragma GCC system_header

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace px_test {

// A check's outcome: no text when it held, the failure text when it did not.
class CheckOutcome {
 public:
  CheckOutcome(const testing::AssertionResult& result) noexcept
      : m_text(result ? nullptr : Keep(result.failure_message()))
  {}
  static CheckOutcome Held() noexcept { return CheckOutcome(nullptr); }
  // The outcome of a failed check from the AssertionResult GoogleTest made for it.
  static CheckOutcome Failed(const testing::AssertionResult& result) noexcept;
  // EXPECT_TRUE and its kin: the text GoogleTest writes for a failed boolean check.
  static CheckOutcome Boolean(const testing::AssertionResult& result, const char* expression,
                              const char* actual, const char* expected) noexcept
  {
    return result ? CheckOutcome(nullptr) : BooleanFailure(result, expression, actual, expected);
  }
  // The same for a plain condition (bool, pointer, a type that converts to bool).
  template <typename T, typename std::enable_if<!std::is_convertible<
                            T, testing::AssertionResult>::value>::type* = nullptr>
  static CheckOutcome Boolean(const T& condition, const char* expression, const char* actual,
                              const char* expected) noexcept
  {
    return static_cast<bool>(condition) ? CheckOutcome(nullptr)
                                        : FalseCondition(expression, actual, expected);
  }
  explicit operator bool() const { return m_text == nullptr; }
  const char* failure_message() const { return m_text; }

 private:
  explicit CheckOutcome(const char* text) : m_text(text) {}
  static const char* Keep(const char* text) noexcept;
  static CheckOutcome BooleanFailure(const testing::AssertionResult& result, const char* expression,
                                     const char* actual, const char* expected) noexcept;
  __attribute__((noinline, cold)) static CheckOutcome FalseCondition(const char* expression,
                                                                     const char* actual,
                                                                     const char* expected) noexcept;
  const char* m_text;
};

// The message streamed after a failed check (EXPECT_EQ(a, b) << "context"). Both kinds
// are plain values whose address never leaves the check's site: with an object handed by
// address to an out-of-line call at every check, g++ spent as much on the alias analysis
// of a long test body as on all the rest of its checks.
class StreamedText {
 public:
  template <typename T>
  StreamedText operator<<(const T& value) const
  {
    *m_message << value;
    return *this;
  }
  // std::endl and the other stream manipulators, which the template cannot deduce.
  StreamedText operator<<(std::ostream& (*manipulator)(std::ostream&)) const
  {
    *m_message << manipulator;
    return *this;
  }

 private:
  friend class FailureText;
  friend class FailureAt;
  explicit StreamedText(testing::Message* message) : m_message(message) {}
  testing::Message* m_message;  // owned by the per-thread storage until reported
};

// Nothing streamed yet; the first value streamed makes the message.
class FailureText {
 public:
  template <typename T>
  StreamedText operator<<(const T& value) const
  {
    return StreamedText(NewMessage()) << value;
  }
  StreamedText operator<<(std::ostream& (*manipulator)(std::ostream&)) const
  {
    return StreamedText(NewMessage()) << manipulator;
  }

 private:
  static testing::Message* NewMessage();
};

class FailureAt {
 public:
  FailureAt(testing::TestPartResult::Type type, const char* file, int line, const char* message)
      : m_type(type), m_file(file), m_line(line), m_message(message)
  {}
  // Reports the failure, as AssertHelper(type, file, line, message) = message would.
  void operator=(FailureText) const { Report(m_type, m_file, m_line, m_message, nullptr); }
  void operator=(StreamedText text) const
  {
    Report(m_type, m_file, m_line, m_message, text.m_message);
  }

 private:
  static void Report(testing::TestPartResult::Type type, const char* file, int line,
                     const char* message, testing::Message* streamed);
  testing::TestPartResult::Type m_type;
  const char* m_file;
  int m_line;
  const char* m_message;
};

// The comparisons of the common checks. Each answers a held check with a null text; a
// failed one goes to a cold routine that builds GoogleTest's own failure text.
namespace compare {

// As GoogleTest does, an operator== of this namespace stops the lookup of a comparison
// from finding one of an enclosing namespace (argument-dependent lookup still applies).
struct faketype {};
inline bool operator==(faketype, faketype)
{
  return true;
}
inline bool operator!=(faketype, faketype)
{
  return false;
}

// Scalar operands reach the failure routine by value: an operand handed by address would
// have to live in memory at every check, and g++'s alias analysis of a long test body
// grows with every such address.
template <typename T>
using Operand = typename std::conditional<std::is_scalar<T>::value, T, const T&>::type;

template <typename T1, typename T2>
__attribute__((noinline, cold)) CheckOutcome EqFailure(const char* lhs_expression,
                                                       const char* rhs_expression, Operand<T1> lhs,
                                                       Operand<T2> rhs)
{
  return CheckOutcome::Failed(
      testing::internal::CmpHelperEQFailure<T1, T2>(lhs_expression, rhs_expression, lhs, rhs));
}

template <typename T1, typename T2>
CheckOutcome Eq(const char* lhs_expression, const char* rhs_expression, const T1& lhs,
                const T2& rhs)
{
  if (lhs == rhs) return CheckOutcome::Held();
  return EqFailure<T1, T2>(lhs_expression, rhs_expression, lhs, rhs);
}

// The overloads of GoogleTest's EqHelper, so that the same one is chosen for every pair of
// operands (a literal 0 or nullptr against a pointer, anonymous enums, mixed integers).
class EqHelper {
 public:
  template <typename T1, typename T2,
            typename std::enable_if<!std::is_integral<T1>::value ||
                                    !std::is_pointer<T2>::value>::type* = nullptr>
  static CheckOutcome Compare(const char* lhs_expression, const char* rhs_expression, const T1& lhs,
                              const T2& rhs)
  {
    return Eq(lhs_expression, rhs_expression, lhs, rhs);
  }
  static CheckOutcome Compare(const char* lhs_expression, const char* rhs_expression,
                              testing::internal::BiggestInt lhs, testing::internal::BiggestInt rhs)
  {
    return Eq(lhs_expression, rhs_expression, lhs, rhs);
  }
  template <typename T>
  static CheckOutcome Compare(const char* lhs_expression, const char* rhs_expression,
                              std::nullptr_t /* lhs */, T* rhs)
  {
    return Eq(lhs_expression, rhs_expression, static_cast<T*>(nullptr), rhs);
  }
};

template <typename T1, typename T2>
__attribute__((noinline, cold)) CheckOutcome OpFailure(const char* expr1, const char* expr2,
                                                       Operand<T1> val1, Operand<T2> val2,
                                                       const char* op)
{
  return CheckOutcome::Failed(
      testing::internal::CmpHelperOpFailure<T1, T2>(expr1, expr2, val1, val2, op));
}

#define PX_TEST_COMPARISON_(name, op)                                                     \
  template <typename T1, typename T2>                                                     \
  CheckOutcome name(const char* expr1, const char* expr2, const T1& val1, const T2& val2) \
  {                                                                                       \
    if (val1 op val2) return CheckOutcome::Held();                                        \
    return OpFailure<T1, T2>(expr1, expr2, val1, val2, #op);                              \
  }
PX_TEST_COMPARISON_(Ne, !=)
PX_TEST_COMPARISON_(Le, <=)
PX_TEST_COMPARISON_(Lt, <)
PX_TEST_COMPARISON_(Ge, >=)
PX_TEST_COMPARISON_(Gt, >)
#undef PX_TEST_COMPARISON_

// Out of line: the string and floating-point checks were calls already; these only keep
// their AssertionResult off the check's site.
CheckOutcome StrEq(const char* e1, const char* e2, const char* s1, const char* s2);
CheckOutcome StrEq(const char* e1, const char* e2, const wchar_t* s1, const wchar_t* s2);
CheckOutcome StrNe(const char* e1, const char* e2, const char* s1, const char* s2);
CheckOutcome StrNe(const char* e1, const char* e2, const wchar_t* s1, const wchar_t* s2);
CheckOutcome StrCaseEq(const char* e1, const char* e2, const char* s1, const char* s2);
CheckOutcome StrCaseNe(const char* e1, const char* e2, const char* s1, const char* s2);
CheckOutcome FloatEq(const char* e1, const char* e2, float v1, float v2);
CheckOutcome DoubleEq(const char* e1, const char* e2, double v1, double v2);
CheckOutcome Near(const char* e1, const char* e2, const char* e3, double v1, double v2,
                  double abs_error);

}  // namespace compare

// Test registration. Stock, every TEST/TEST_F builds a CodeLocation (a std::string with
// its destructor and landing pad) and inlines the fixture's set-up/tear-down lookups, with
// their failure logging, in its static initialiser; here each site makes its factory and
// calls one routine per fixture, which registers through GoogleTest as the stock macro does.
testing::TestInfo* RegisterTestInfo(const char* suite, const char* name, const char* file, int line,
                                    testing::internal::TypeId fixture_id,
                                    testing::internal::SetUpTestSuiteFunc set_up,
                                    testing::internal::TearDownTestSuiteFunc tear_down,
                                    testing::internal::TestFactoryBase* factory);

template <typename Fixture>
__attribute__((noinline)) testing::TestInfo* RegisterTest(
    const char* suite, const char* name, const char* file, int line,
    testing::internal::TypeId fixture_id, testing::internal::TestFactoryBase* factory)
{
  return RegisterTestInfo(
      suite, name, file, line, fixture_id,
      testing::internal::SuiteApiResolver<Fixture>::GetSetUpCaseOrSuite(file, line),
      testing::internal::SuiteApiResolver<Fixture>::GetTearDownCaseOrSuite(file, line), factory);
}

}  // namespace px_test

#undef GTEST_MESSAGE_AT_
#define GTEST_MESSAGE_AT_(file, line, message, result_type) \
  ::px_test::FailureAt(result_type, file, line, message) = ::px_test::FailureText()

#undef GTEST_ASSERT_
#define GTEST_ASSERT_(expression, on_failure)                \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                              \
  if (const ::px_test::CheckOutcome gtest_ar = (expression)) \
    ;                                                        \
  else                                                       \
    on_failure(gtest_ar.failure_message())

#undef GTEST_TEST_BOOLEAN_
#define GTEST_TEST_BOOLEAN_(expression, text, actual, expected, fail)               \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                     \
  if (const ::px_test::CheckOutcome gtest_ar_ =                                     \
          ::px_test::CheckOutcome::Boolean((expression), text, #actual, #expected)) \
    ;                                                                               \
  else                                                                              \
    fail(gtest_ar_.failure_message())

// The common checks through the comparisons above; the chain of macros down to the
// stringified operands is GoogleTest's, so the texts of the operands are the same.
#undef EXPECT_EQ
#undef EXPECT_NE
#undef EXPECT_LE
#undef EXPECT_LT
#undef EXPECT_GE
#undef EXPECT_GT
#define EXPECT_EQ(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::EqHelper::Compare, val1, val2)
#define EXPECT_NE(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::Ne, val1, val2)
#define EXPECT_LE(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::Le, val1, val2)
#define EXPECT_LT(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::Lt, val1, val2)
#define EXPECT_GE(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::Ge, val1, val2)
#define EXPECT_GT(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::Gt, val1, val2)

#undef GTEST_ASSERT_EQ
#undef GTEST_ASSERT_NE
#undef GTEST_ASSERT_LE
#undef GTEST_ASSERT_LT
#undef GTEST_ASSERT_GE
#undef GTEST_ASSERT_GT
#define GTEST_ASSERT_EQ(val1, val2) \
  ASSERT_PRED_FORMAT2(::px_test::compare::EqHelper::Compare, val1, val2)
#define GTEST_ASSERT_NE(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::Ne, val1, val2)
#define GTEST_ASSERT_LE(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::Le, val1, val2)
#define GTEST_ASSERT_LT(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::Lt, val1, val2)
#define GTEST_ASSERT_GE(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::Ge, val1, val2)
#define GTEST_ASSERT_GT(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::Gt, val1, val2)

#undef EXPECT_STREQ
#undef EXPECT_STRNE
#undef EXPECT_STRCASEEQ
#undef EXPECT_STRCASENE
#undef ASSERT_STREQ
#undef ASSERT_STRNE
#undef ASSERT_STRCASEEQ
#undef ASSERT_STRCASENE
#define EXPECT_STREQ(s1, s2) EXPECT_PRED_FORMAT2(::px_test::compare::StrEq, s1, s2)
#define EXPECT_STRNE(s1, s2) EXPECT_PRED_FORMAT2(::px_test::compare::StrNe, s1, s2)
#define EXPECT_STRCASEEQ(s1, s2) EXPECT_PRED_FORMAT2(::px_test::compare::StrCaseEq, s1, s2)
#define EXPECT_STRCASENE(s1, s2) EXPECT_PRED_FORMAT2(::px_test::compare::StrCaseNe, s1, s2)
#define ASSERT_STREQ(s1, s2) ASSERT_PRED_FORMAT2(::px_test::compare::StrEq, s1, s2)
#define ASSERT_STRNE(s1, s2) ASSERT_PRED_FORMAT2(::px_test::compare::StrNe, s1, s2)
#define ASSERT_STRCASEEQ(s1, s2) ASSERT_PRED_FORMAT2(::px_test::compare::StrCaseEq, s1, s2)
#define ASSERT_STRCASENE(s1, s2) ASSERT_PRED_FORMAT2(::px_test::compare::StrCaseNe, s1, s2)

#undef EXPECT_FLOAT_EQ
#undef EXPECT_DOUBLE_EQ
#undef ASSERT_FLOAT_EQ
#undef ASSERT_DOUBLE_EQ
#undef EXPECT_NEAR
#undef ASSERT_NEAR
#define EXPECT_FLOAT_EQ(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::FloatEq, val1, val2)
#define EXPECT_DOUBLE_EQ(val1, val2) EXPECT_PRED_FORMAT2(::px_test::compare::DoubleEq, val1, val2)
#define ASSERT_FLOAT_EQ(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::FloatEq, val1, val2)
#define ASSERT_DOUBLE_EQ(val1, val2) ASSERT_PRED_FORMAT2(::px_test::compare::DoubleEq, val1, val2)
#define EXPECT_NEAR(val1, val2, abs_error) \
  EXPECT_PRED_FORMAT3(::px_test::compare::Near, val1, val2, abs_error)
#define ASSERT_NEAR(val1, val2, abs_error) \
  ASSERT_PRED_FORMAT3(::px_test::compare::Near, val1, val2, abs_error)

#undef GTEST_TEST_
#define GTEST_TEST_(test_suite_name, test_name, parent_class, parent_id)                       \
  static_assert(sizeof(GTEST_STRINGIFY_(test_suite_name)) > 1,                                 \
                "test_suite_name must not be empty");                                          \
  static_assert(sizeof(GTEST_STRINGIFY_(test_name)) > 1, "test_name must not be empty");       \
  class GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) : public parent_class {             \
   public:                                                                                     \
    GTEST_TEST_CLASS_NAME_(test_suite_name, test_name)() = default;                            \
    ~GTEST_TEST_CLASS_NAME_(test_suite_name, test_name)() override = default;                  \
    GTEST_TEST_CLASS_NAME_(test_suite_name, test_name)                                         \
    (const GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) &) = delete;                     \
    GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) & operator=(                            \
        const GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) &) = delete; /* NOLINT */     \
    GTEST_TEST_CLASS_NAME_(test_suite_name, test_name)                                         \
    (GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) &&) noexcept = delete;                 \
    GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) & operator=(                            \
        GTEST_TEST_CLASS_NAME_(test_suite_name, test_name) &&) noexcept = delete; /* NOLINT */ \
                                                                                               \
   private:                                                                                    \
    void TestBody() override;                                                                  \
    static ::testing::TestInfo* const test_info_ GTEST_ATTRIBUTE_UNUSED_;                      \
  };                                                                                           \
                                                                                               \
  ::testing::TestInfo* const GTEST_TEST_CLASS_NAME_(test_suite_name, test_name)::test_info_ =  \
      ::px_test::RegisterTest<parent_class>(                                                   \
          #test_suite_name, #test_name, __FILE__, __LINE__, (parent_id),                       \
          new ::testing::internal::TestFactoryImpl<GTEST_TEST_CLASS_NAME_(test_suite_name,     \
                                                                          test_name)>);        \
  void GTEST_TEST_CLASS_NAME_(test_suite_name, test_name)::TestBody()
