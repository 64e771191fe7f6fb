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
  return CheckOutcome(
      Keep(testing::internal::GetBoolAssertionFailureMessage(result, expression, actual, expected)
               .c_str()));
}

FailureText::FailureText()
    : m_message(PendingMessages().emplace_back(std::make_unique<testing::Message>()).get())
{}

void FailureAt::operator=(const FailureText& text) const
{
  testing::internal::AssertHelper(m_type, m_file, m_line, m_message) = *text.m_message;
  auto& pending = PendingMessages();
  auto found = std::find_if(pending.rbegin(), pending.rend(),
                            [&](const auto& message) { return message.get() == text.m_message; });
  if (found != pending.rend()) pending.erase(std::next(found).base());
}

}  // namespace px_test
