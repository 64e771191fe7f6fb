/*
 * Keeps the texts and streamed messages of failed checks in per-thread storage and hands them to
 * GoogleTest. A failed comparison is turned into a kept text first, then any message is streamed
 * into a pending object, and the report comes last and drops that object. The kept texts stay
 * until the thread ends. Since both stores are thread-local, no lock is taken, and a message must
 * be reported on the thread that began it.
 */
#include "common/PxTestFailure.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace px_test {

namespace {

// Texts of failed checks, kept until the thread ends: they must outlive the streamed
// message, which is evaluated before the report, and only failed checks add to them.
std::deque<std::string>& FailureTexts()
{
  // A deque leaves its elements in place when it grows at the end, so pointers handed out earlier
  // stay valid. A vector would move the strings, and a short text stored inside its string object
  // would move with it.
  thread_local std::deque<std::string> texts;
  return texts;
}

// Messages being streamed; one that a throwing stream expression abandoned stays until
// the thread ends.
std::vector<std::unique_ptr<testing::Message>>& PendingMessages()
{
  thread_local std::vector<std::unique_ptr<testing::Message>> messages;
  return messages;
}

}  // namespace

const char* CheckOutcome::Keep(const char* text) noexcept
{
  return FailureTexts().emplace_back(text).c_str();
}

CheckOutcome CheckOutcome::BooleanFailure(const testing::AssertionResult& result,
                                          const char* expression, const char* actual,
                                          const char* expected) noexcept
{
  // The helper returns a temporary string that dies with this statement, so its characters are
  // copied first.
  return CheckOutcome(
      Keep(testing::internal::GetBoolAssertionFailureMessage(result, expression, actual, expected)
               .c_str()));
}

CheckOutcome CheckOutcome::Failed(const testing::AssertionResult& result) noexcept
{
  return CheckOutcome(result);
}

CheckOutcome CheckOutcome::FalseCondition(const char* expression, const char* actual,
                                          const char* expected) noexcept
{
  // The fresh result carries no message of its own, so the text comes from the expression and the
  // two words alone, such as actual "false" and expected "true" for EXPECT_TRUE.
  return BooleanFailure(testing::AssertionResult(false), expression, actual, expected);
}

namespace compare {

CheckOutcome StrEq(const char* e1, const char* e2, const char* s1, const char* s2)
{
  // The returned AssertionResult converts implicitly to a CheckOutcome: success becomes a null
  // text, and a failure's text is copied before the result is destroyed. The routines below rely
  // on the same conversion.
  return testing::internal::CmpHelperSTREQ(e1, e2, s1, s2);
}

CheckOutcome StrEq(const char* e1, const char* e2, const wchar_t* s1, const wchar_t* s2)
{
  return testing::internal::CmpHelperSTREQ(e1, e2, s1, s2);
}

CheckOutcome StrNe(const char* e1, const char* e2, const char* s1, const char* s2)
{
  return testing::internal::CmpHelperSTRNE(e1, e2, s1, s2);
}

CheckOutcome StrNe(const char* e1, const char* e2, const wchar_t* s1, const wchar_t* s2)
{
  return testing::internal::CmpHelperSTRNE(e1, e2, s1, s2);
}

CheckOutcome StrCaseEq(const char* e1, const char* e2, const char* s1, const char* s2)
{
  return testing::internal::CmpHelperSTRCASEEQ(e1, e2, s1, s2);
}

CheckOutcome StrCaseNe(const char* e1, const char* e2, const char* s1, const char* s2)
{
  return testing::internal::CmpHelperSTRCASENE(e1, e2, s1, s2);
}

CheckOutcome FloatEq(const char* e1, const char* e2, float v1, float v2)
{
  return testing::internal::CmpHelperFloatingPointEQ<float>(e1, e2, v1, v2);
}

CheckOutcome DoubleEq(const char* e1, const char* e2, double v1, double v2)
{
  return testing::internal::CmpHelperFloatingPointEQ<double>(e1, e2, v1, v2);
}

CheckOutcome Near(const char* e1, const char* e2, const char* e3, double v1, double v2,
                  double abs_error)
{
  return testing::internal::DoubleNearPredFormat(e1, e2, e3, v1, v2, abs_error);
}

}  // namespace compare

testing::TestInfo* RegisterTestInfo(const char* suite, const char* name, const char* file, int line,
                                    testing::internal::TypeId fixture_id,
                                    testing::internal::SetUpTestSuiteFunc set_up,
                                    testing::internal::TearDownTestSuiteFunc tear_down,
                                    testing::internal::TestFactoryBase* factory)
{
  // The two null arguments mark a test with neither a type parameter nor a value parameter.
  // GoogleTest takes ownership of the factory.
  return testing::internal::MakeAndRegisterTestInfo(suite, name, nullptr, nullptr,
                                                    testing::internal::CodeLocation(file, line),
                                                    fixture_id, set_up, tear_down, factory);
}

testing::Message* FailureText::NewMessage()
{
  // Each message is allocated separately, so the raw pointer survives a reallocation of the
  // vector.
  return PendingMessages().emplace_back(std::make_unique<testing::Message>()).get();
}

void FailureAt::Report(testing::TestPartResult::Type type, const char* file, int line,
                       const char* message, testing::Message* streamed)
{
  if (streamed == nullptr) {
    testing::internal::AssertHelper(type, file, line, message) = testing::Message();
    return;
  }
  // The message must be read before the erase below destroys it.
  testing::internal::AssertHelper(type, file, line, message) = *streamed;
  auto& pending = PendingMessages();
  // The match need not be last: a nested check whose streaming threw can leave its message above
  // this one. Searching from the back finds recent messages first.
  auto found = std::find_if(pending.rbegin(), pending.rend(),
                            [&](const auto& kept) { return kept.get() == streamed; });
  // A reverse iterator's base lies one past its element. With the match at index 1, found.base()
  // is index 2, and stepping once more gives index 1, the one to erase.
  if (found != pending.rend()) pending.erase(std::next(found).base());
}

}  // namespace px_test
