/*
 * Checks the trace output, which goes to a file and to the console at once, together with the
 * debug printing that goes to the console alone. The fixture gives each test its own file name and
 * makes the next message count as the first of a run, which is when the header is written. The
 * tests capture standard output, send messages, then compare the console text with the file. File
 * name, debug mode and timing switch are shared by the process, so they are saved and restored
 * around each use.
 */
#include "KxTrace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KxObject.h"
#include "KxTrace_p.h"
#include "platform/FileSystem.h"

namespace {

// Opened as binary so that newlines are compared exactly as written. A missing file reads as empty
// text.
std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test traces into its own file, starting as a fresh process would.
class KxTraceTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_savedName = KxAPIGetTraceFileName();
    m_path = platform::MakeTempFile(platform::TempDir(), "pyxtrace");
    ASSERT_FALSE(m_path.empty());
    // Only the unique name is wanted; with the file gone, whatever is read later was written by
    // the test.
    platform::RemoveFile(m_path);
    KxAPISetTraceFileName(KxString(m_path.c_str()));
    KxTraceResetFirstLine();
  }
  void TearDown() override
  {
    platform::RemoveFile(m_path);
    // Needed by other tests as well: one of them expects the saved name to be the default, which a
    // leftover temporary name would break.
    KxAPISetTraceFileName(m_savedName);
  }

  std::string m_path;
  KxString m_savedName;
};

const char kHeaderPattern[] =
    "Trace file from PyxantAPI\n-----------------------\n\n"
    "File generated : [0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9]+:[0-9]+\\.[0-9][0-9][0-9]\n\n"
    "Trace output:\n-------------\n\n";

TEST_F(KxTraceTest, FirstLineWritesHeaderLaterLinesAppend)
{
  EXPECT_TRUE(m_savedName == KxString("APItrace.txt"));

  ::testing::internal::CaptureStdout();
  // The plain calls format their arguments, with %s taking UTF-16 text, while the Text variants
  // copy their string as it is, so "100%d" survives.
  KxTraceMessage("line %d of %s", 1, u"trace");
  KxTraceText(KxString("100%d literal"));
  KxTraceWrite("piece %s", u"a");
  KxTraceWriteText(KxString(", piece b"));
  // The Write calls add no newline, so the line is still open here; the empty text ends it.
  KxTraceText(KxString(""));
  KxDumpMessage(">>>>%s", u"KxThing");
  // The folder part is cut at either kind of slash, the line number is padded to six places, and
  // the message is not treated as a format.
  KxTraceSourceLine(KxString("/src/dir\\KxOFile.cpp"), 42, KxString("text %s"));
  std::string console = ::testing::internal::GetCapturedStdout();

  const std::string body =
      "line 1 of trace\n100%d literal\npiece a, piece b\n>>>>KxThing\nKxOFile.cpp:    42  text "
      "%s\n";
  EXPECT_EQ(body, console);
  std::string file = ReadFile(m_path);
  EXPECT_THAT(file, ::testing::MatchesRegex(std::string(kHeaderPattern) + ".*"));
  EXPECT_EQ(body, file.substr(file.size() - body.size()));

  // A new run starts the file again.
  KxTraceResetFirstLine();
  ::testing::internal::CaptureStdout();
  KxTraceMessage("second run");
  ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(ReadFile(m_path),
              ::testing::MatchesRegex(std::string(kHeaderPattern) + "second run\n"));
}

TEST_F(KxTraceTest, MissingFileIsSkippedButConsoleStillWrites)
{
  // The path runs through a folder that does not exist, so the file cannot be opened.
  KxAPISetTraceFileName(KxString((m_path + "/no/such/dir/trace.txt").c_str()));
  ::testing::internal::CaptureStdout();
  KxTraceMessage("still %d", 1);
  EXPECT_EQ("still 1\n", ::testing::internal::GetCapturedStdout());

  KxAPISetTraceFileName(KxString(""));
  ::testing::internal::CaptureStdout();
  KxTraceMessage("no file");
  EXPECT_EQ("no file\n", ::testing::internal::GetCapturedStdout());

  // Renaming after the first line appends to the new file without a header.
  KxAPISetTraceFileName(KxString(m_path.c_str()));
  ::testing::internal::CaptureStdout();
  // The first message of the run has already been spent on the path that failed, so no header is
  // due even though this file is new.
  KxTraceMessage("appended");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ("appended\n", ReadFile(m_path));
}

TEST_F(KxTraceTest, ConsoleAndReportsStayOutOfTheFile)
{
  bool debug = KxIsDebugMode();
  // The report prints only in debug mode. Its text holds a bare percent sign, which must come out
  // unchanged.
  KxSetDebugMode(true);
  ::testing::internal::CaptureStdout();
  KxConsolePrint(u"%s=%d", u"x", 5);
  KxDebugReport(KxString("ERROR"), KxString("50% text"));
  std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ("x=5\n\n" + std::string(79, '-') + "\n!!!ERROR  message : \n50% text\n\n\n", console);

  KxSetDebugMode(false);
  ::testing::internal::CaptureStdout();
  KxDebugReport(KxString("ERROR"), KxString("hidden"));
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  KxSetDebugMode(debug);
  // Empty means that not even the header was written.
  EXPECT_EQ("", ReadFile(m_path));
}

TEST_F(KxTraceTest, NestedFunctionTracersIndent)
{
  ::testing::internal::CaptureStdout();
  {
    // Entry is traced by the constructor and exit by the destructor, so the braces decide the
    // order of the lines. Each level indents by one space, and the true flag on B adds the time
    // spent.
    KxTraceFunction a(KxString("A()"));
    {
      KxTraceFunction b(KxString("B()"), true);
      {
        KxTraceFunction c(KxString("C()"));
      }
    }
  }
  std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(console,
              ::testing::MatchesRegex("Entering A\\(\\)\n Entering B\\(\\)\n  Entering C\\(\\)\n"
                                      "  Leaving C\\(\\)\n"
                                      " Leaving B\\(\\) \\(time spent: [0-9]+ ms\\)\n"
                                      "Leaving A\\(\\)\n"));
}

TEST_F(KxTraceTest, DebugTimerLines)
{
  bool timing = KxAPIGetDebugTiming();
  KxAPISetDebugTiming(false);
  // Made while timing is off, this timer stays silent for Start and PrintElapsedMs even after
  // timing is switched on. Print still works, without the timer's name.
  KxDebugTimer idle("Idle");
  KxAPISetDebugTiming(true);
  ::testing::internal::CaptureStdout();
  idle.Start("ignored");
  idle.PrintElapsedMs("ignored");
  idle.Print("done");
  // The numbers in front of the lines start again at 0 for this timer. Making and starting it
  // prints nothing, so the first numbered line is "parts".
  KxDebugTimer timer("FrameGen");
  timer.Start(nullptr);
  timer.PrintElapsedMs("parts");
  timer.PrintLapSeconds("lap", true);
  timer.Print("%d items", 3);
  timer.StartLap("next");
  std::string console = ::testing::internal::GetCapturedStdout();
  // Switching timing off also silences a timer that was made while it was on.
  KxAPISetDebugTiming(false);
  ::testing::internal::CaptureStdout();
  timer.Print("off");
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  KxAPISetDebugTiming(timing);

  EXPECT_THAT(console, ::testing::MatchesRegex("0: done\n"
                                               "0: FrameGen: parts: [0-9]+ms\n"
                                               "1: FrameGen: lap: [0-9]+\\.[0-9]{6}s\n"
                                               "2: FrameGen: 3 items\n"
                                               "3: FrameGen: next\n"));
}

// Four threads write 50 lines each. Their order is free, but every line must match the whole
// pattern, so two mixed messages would fail, and the total of 200 shows that none was lost.
TEST_F(KxTraceTest, LinesFromThreadsNeverInterleave)
{
  ::testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) KxTraceMessage("thread %d line %d", t, i);
    });
  // All writers must have finished before the file is read.
  for (std::thread& th : threads) th.join();
  ::testing::internal::GetCapturedStdout();
  std::string file = ReadFile(m_path);
  const std::string marker = "Trace output:\n-------------\n\n";
  std::istringstream in(file.substr(file.find(marker) + marker.size()));
  std::string line;
  int traced = 0;
  while (std::getline(in, line)) {
    EXPECT_THAT(line, ::testing::MatchesRegex("thread [0-3] line [0-9]+"));
    ++traced;
  }
  EXPECT_EQ(200, traced);
}

}  // namespace
