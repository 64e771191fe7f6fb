/*
 * Checks the path of a message from the KxInfo functions to a handler's Message, and what the base
 * handler prints. A Recorder in place of the base class shows which calls arrive, with which kind
 * and text, after formatting and the detail filter.
 */
#include "KxInfoHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KxString.h"

namespace {

// Records what reaches Message, as the application's handler would forward it.
class Recorder : public KxInfoHandler {
 public:
  void Message(int kind, const KxString& text) override
  {
    // Copies the characters, so the record stays valid after the caller's string is gone.
    got.emplace_back(kind, std::u16string(~text));
  }
  std::vector<std::pair<int, std::u16string>> got;
};

TEST(KxInfoHandler, BaseOutputPrefixes)
{
  KxInfoHandler h;
  EXPECT_EQ(u"KxInfoHandler", std::u16string(h.GetClassName()));
  ::testing::internal::CaptureStdout();
  h.Message(0, KxString("silent"));
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());

  h.SetOutput(true);
  ::testing::internal::CaptureStdout();
  h.Message(0, KxString("info"));
  h.Message(1, KxString("detail"));
  // The text holds a "%d" that must come out unchanged, so it can't serve as a printf format.
  h.Message(10, KxString("warn 100%d"));
  h.Message(5, KxString("plain"));
  EXPECT_EQ("INFO: info\nINFO_D: detail\nWARNING: warn 100%d\nplain\n",
            ::testing::internal::GetCapturedStdout());
}

TEST(KxInfoHandler, MessageFunctions)
{
  Recorder r;
  KxInfo(&r, u"Adding a new state with id: %d", 7);
  KxInfoWarning(&r, u"%s", u"50% done");
  // Detail is off until SetDetail(true), and kind 1 is also held back when sent through
  // KxInfoMessage.
  KxInfoDetail(&r, u"hidden %d", 1);
  KxInfoDetail(&r, KxString("hidden too"));
  KxInfoMessage(&r, 1, KxString("hidden as well"));
  r.SetDetail(true);
  KxInfoDetail(&r, u"shown %d", 2);
  KxInfoMessage(&r, 1, KxString("shown too"));
  // The KxString form does no formatting, so "%d" arrives as written.
  KxInfo(&r, KxString("text %d"));
  KxInfoWarning(&r, KxString("w"));
  const std::vector<std::pair<int, std::u16string>> expected = {
      {0, u"Adding a new state with id: 7"},
      {10, u"50% done"},
      {1, u"shown 2"},
      {1, u"shown too"},
      {0, u"text %d"},
      {10, u"w"}};
  EXPECT_EQ(expected, r.got);

  // A null handler is allowed everywhere.
  KxInfo(nullptr, u"x");
  KxInfoDetail(nullptr, u"x");
  KxInfoWarning(nullptr, u"x");
  KxInfo(nullptr, KxString("x"));
  KxInfoDetail(nullptr, KxString("x"));
  KxInfoWarning(nullptr, KxString("x"));
  KxInfoMessage(nullptr, 0, KxString("x"));
}

}  // namespace
