// The UI link's message operations without a main window, the wait cursor and the link
// proxies: lines go to standard output (information) and standard error (warnings and
// errors); no box opens where nobody could answer it.
#include <QApplication>
#include <QCursor>
#include <string>

#include "AppTestSupport.h"
#include "MqMessageProxy.h"
#include "MqUILink.h"

namespace {

using apptest::AppTest;
using apptest::Kx;

class UILinkTest : public AppTest {
 protected:
  // What the call wrote to standard output and standard error.
  template <class F>
  static std::pair<std::string, std::string> Captured(F call)
  {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    call();
    const std::string out = ::testing::internal::GetCapturedStdout();
    return {out, ::testing::internal::GetCapturedStderr()};
  }
  static MqUILink* Link() { return App()->GetUILink(); }
};

TEST_F(UILinkTest, MessagesErrorsAndQuestionsWithoutAWindow)
{
  auto written = Captured([] { EXPECT_FALSE(Link()->Error(Kx("Bad file"), Kx("line 3"))); });
  EXPECT_EQ("", written.first);
  EXPECT_EQ("Bad file\nline 3\n", written.second);
  written = Captured([] { Link()->Message(Kx("Loaded")); });
  EXPECT_EQ("Loaded\n", written.first);
  // Nobody could answer a box here: the answer is No.
  EXPECT_FALSE(Link()->AskContinue(Kx("Overwrite?")));
  EXPECT_FALSE(Link()->AskQuestion(Kx("Delete?")));
  Link()->ShowStatusMessage(Kx("ready"));
  EXPECT_TRUE(Link()->ShowStatusProgress(50, Kx("half")));
}

TEST_F(UILinkTest, WaitCursorsNest)
{
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
  {
    MqWaitCursor outer;
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    {
      MqWaitCursor inner;
      EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    }
    ASSERT_NE(nullptr, QApplication::overrideCursor());
  }
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(UILinkTest, LinkProxiesRouteTheirTexts)
{
  MqMessageProxy builder;
  MqCSVMessageProxy remote;
  builder.SetTrace(false);
  remote.SetTrace(false);
  MqCSVServerMessageProxy& server = MqGetCSVServerMessageProxy();
  EXPECT_EQ(&server, &MqGetCSVServerMessageProxy());
  server.SetTrace(false);
  const struct {
    KxQCSMessageProxy* proxy;
    int kind;  // 0 information, 1 error, 2 diagnostic
    const char* text;
    const char* out;
    const char* err;
  } cases[] = {
      {&builder, 0, "Connected", "Connected\n", ""},
      {&builder, 2, "Took 3 ms", "Took 3 ms\n", ""},
      {&builder, 1, "Socket closed", "", "Error: Socket closed\n"},
      {&builder, 1, "Connection Refused by peer", "", "Error: Connection Refused by peer\n"},
      {&remote, 0, "Server up", "Server up\n", ""},
      {&remote, 1, "Lost", "", "Lost\n"},
      {&server, 0, "Database server listening", "Database server listening\n", ""},
      {&server, 2, "Sent 12 blocks", "Sent 12 blocks\n", ""},
      {&server, 1, "Client gone", "", "Client gone\n"},
  };
  for (const auto& c : cases) {
    const auto written = Captured([&] {
      if (c.kind == 0) c.proxy->InfoMessage(Kx(c.text));
      if (c.kind == 1) c.proxy->ErrorMessage(Kx(c.text));
      if (c.kind == 2) c.proxy->DiagnosticMessage(Kx(c.text));
    });
    EXPECT_EQ(c.out, written.first) << c.text;
    EXPECT_EQ(c.err, written.second) << c.text;
  }
  server.SetTrace(true);
}

}  // namespace
