// A lighter expansion of GoogleTest's checks. Stock, every EXPECT_/ASSERT_ leaves on its
// failing branch an AssertionResult, an AssertHelper and a Message alive, each with a
// destructor and so an exception landing pad; with some 35,000 checks in the suites that
// branch was about a third of the code g++ -O2 optimises in the test sources. Here the
// failing branch holds only trivially destructible records: the failure text and the
// streamed message live in per-thread storage (tests/common/PxTestFailure.cpp), and one
// out-of-line call hands them to GoogleTest's own AssertHelper. What is reported (type,
// file, line, text, the streamed message) and when, and whether ASSERT_ returns, stay as
// GoogleTest has them.
#pragma once

#include <gtest/gtest.h>

namespace px_test {

// A check's outcome: no text when it held, the failure text when it did not.
class CheckOutcome {
 public:
  CheckOutcome(const testing::AssertionResult& result) noexcept
      : m_text(result ? nullptr : Keep(result.failure_message()))
  {}
  // EXPECT_TRUE and its kin: the text GoogleTest writes for a failed boolean check.
  static CheckOutcome Boolean(const testing::AssertionResult& result, const char* expression,
                              const char* actual, const char* expected) noexcept
  {
    return result ? CheckOutcome(nullptr) : BooleanFailure(result, expression, actual, expected);
  }
  explicit operator bool() const { return m_text == nullptr; }
  const char* failure_message() const { return m_text; }

 private:
  explicit CheckOutcome(const char* text) : m_text(text) {}
  static const char* Keep(const char* text) noexcept;
  static CheckOutcome BooleanFailure(const testing::AssertionResult& result, const char* expression,
                                     const char* actual, const char* expected) noexcept;
  const char* m_text;
};

// The message streamed after a failed check (EXPECT_EQ(a, b) << "context").
class FailureText {
 public:
  FailureText();
  template <typename T>
  const FailureText& operator<<(const T& value) const
  {
    *m_message << value;
    return *this;
  }
  // std::endl and the other stream manipulators, which the template cannot deduce.
  const FailureText& operator<<(std::ostream& (*manipulator)(std::ostream&)) const
  {
    *m_message << manipulator;
    return *this;
  }

 private:
  friend class FailureAt;
  testing::Message* m_message;  // owned by the per-thread storage until reported
};

class FailureAt {
 public:
  FailureAt(testing::TestPartResult::Type type, const char* file, int line, const char* message)
      : m_type(type), m_file(file), m_line(line), m_message(message)
  {}
  // Reports the failure, as AssertHelper(type, file, line, message) = message would.
  void operator=(const FailureText& text) const;

 private:
  testing::TestPartResult::Type m_type;
  const char* m_file;
  int m_line;
  const char* m_message;
};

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
#define GTEST_TEST_BOOLEAN_(expression, text, actual, expected, fail)             \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                   \
  if (const ::px_test::CheckOutcome gtest_ar_ = ::px_test::CheckOutcome::Boolean( \
          ::testing::AssertionResult(expression), text, #actual, #expected))      \
    ;                                                                             \
  else                                                                            \
    fail(gtest_ar_.failure_message())
