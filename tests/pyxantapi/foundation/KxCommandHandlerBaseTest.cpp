// The command-language base end to end: a small handler with its table and one command
// module runs lines, command files and the command log.
#include "KxCommandHandlerBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "KxCommandModuleBase.h"
#include "KxCommandTableBase.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxInfoHandler.h"
#include "KxMath.h"
#include "KxParamParser.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

// The IDs that tie a table item to its case in ExecuteParsedCommand. The last one is left out of
// the table on purpose, for logging a command that has no token.
enum {
  kSet = 100001,
  kFail,
  kSource,
  kEcho,
  kWindowsOnly,
  kOtherPlatform,
  kInternal,
  kDisabled,
  kObsolete,
  kOuter,
  kUnknownToTable = 999999,
};

class TestHandler;

// The commands: each follows the pattern of a command method (guard, ID, work, log,
// report) and records its call.
class TestModule : public KxCommandModuleBase {
 public:
  // The command bodies that ran, in order, nested ones included. Comparing the whole list also
  // catches a command that ran too often or not at all.
  std::vector<std::string> calls;
  // The current command ID as seen from within Set. When Set is called from Outer it stays the
  // outer command's ID.
  int innerCommandID = 0;

  int Set(int a, int b)
  {
    // The guard raises the nesting level until the method returns. It has to come first: at level
    // 0 SetCurrentCommandID changes nothing, and the log and error texts take the command's token
    // from that ID. Once the outermost guard is gone, the level is 0 and the current ID is -1.
    KxCommandHandlerCount guard(m_pHandler);
    m_pHandler->SetCurrentCommandID(kSet);
    calls.push_back("set " + std::to_string(a) + "," + std::to_string(b));
    innerCommandID = m_pHandler->GetCurrentCommandID();
    // Writes a line when this is a level one command and a log is open; called from inside another
    // command, it adds nothing.
    LogCommand(a, b);
    return ReportInfo(u"set %d %d", a, b);
  }
  // There is no log call here, so a failed command leaves no line that a replay would run into.
  // ReportError returns 16, which becomes the code of the command line.
  int Fail()
  {
    KxCommandHandlerCount guard(m_pHandler);
    m_pHandler->SetCurrentCommandID(kFail);
    calls.push_back("fail");
    return ReportError(u"failing on purpose");
  }
  int Source(const KxString& file)
  {
    KxCommandHandlerCount guard(m_pHandler);
    m_pHandler->SetCurrentCommandID(kSource);
    // Logged before the file runs, so this line precedes anything that follows. The commands in
    // the file run one level deeper and are not logged; otherwise a replay would run them twice,
    // once from the file and once from the log.
    LogCommandQuoted(file);
    int result = m_pHandler->ExecuteCommandFile(file, 1);
    // Codes from 256 up count as success and become 256; error codes such as 16 or 32 reach the
    // caller unchanged.
    return result >= 256 ? 256 : result;
  }
  int Echo(const KxString& text)
  {
    KxCommandHandlerCount guard(m_pHandler);
    m_pHandler->SetCurrentCommandID(kEcho);
    calls.push_back("echo " + ToUtf8(text));
    // Logged in quotes so that a text with spaces comes back as one parameter on replay.
    LogCommandQuoted(text);
    return 256;
  }
  int Simple(const char* name, int id)
  {
    KxCommandHandlerCount guard(m_pHandler);
    m_pHandler->SetCurrentCommandID(id);
    calls.push_back(name);
    // Without arguments the log line still has a space after the token, as in "winonly ".
    LogCommand();
    return 256;
  }
  // Calls another command from inside a command.
  int Outer()
  {
    KxCommandHandlerCount guard(m_pHandler);
    m_pHandler->SetCurrentCommandID(kOuter);
    // Set opens a second guard, so its ID is ignored and it writes no log line of its own; its
    // call is still recorded.
    Set(9, 9);
    LogCommandSwitch(true);
    // The nested failure becomes the outer command's result, and its message names the outer
    // command.
    return Fail();
  }
};

class TestHandler : public KxCommandHandlerBase {
 public:
  TestHandler() : KxCommandHandlerBase(nullptr)
  {
    // The comma between parameters; ExecuteParsedCommand hands the same character to its parser,
    // so "3,4" splits into two numbers.
    SetSeparator(u',');
    KxCommandTableBase* table = new KxCommandTableBase;
    // Keeps the disabled item in the table, so that its line is answered with "Disabled command"
    // and not as unknown, and the command count stays at 10.
    table->SetKeepDisabled(true);
    KxCommandItemArray items;
    // Runs in parallel with flags below: entry i of one belongs to entry i of the other. An item
    // added or moved here needs the same change there.
    const std::pair<int, const char16_t*> defs[] = {
        {kSet, u"set value"},     {kFail, u"fail"},           {kSource, u"source"},
        {kEcho, u"echo"},         {kWindowsOnly, u"winonly"}, {kOtherPlatform, u"otherplatform"},
        {kInternal, u"internal"}, {kDisabled, u"disabled"},   {kObsolete, u"obsolete"},
        {kOuter, u"outer"}};
    // By position, 1 marks the ordinary commands, 2 the one for Windows, 4 the one for another
    // platform, 8 the internal, 16 the disabled and 32 the obsolete one.
    const int flags[] = {1, 1, 1, 1, 2, 4, 8, 16, 32, 1};
    // The length of flags bounds the loop, so defs must have at least as many entries.
    for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i)
      items.Add(new KxCommandItem(defs[i].first, defs[i].second, flags[i], nullptr, nullptr));
    table->AddCommandItems(items);
    table->Init();
    SetCommandTable(table);
    // The command methods reach nesting, log and reports through this pointer, so it has to be set
    // before a line is run.
    module.SetCommandHandler(this);
  }

  // Receives the item found for the line and the text behind the command. It reads the parameters,
  // calls the command method by ID and returns that method's code as the code of the line.
  int ExecuteParsedCommand(const KxString&, KxCommandItem* item,
                           const KxString& parameters) override
  {
    KxParamParser p(parameters);
    p.SetSeparator(GetSeparator());
    // With this, echo "a b" passes a b on without its quotes; the log call puts them back.
    p.SetStripQuotes(true);
    switch (item->GetID()) {
      case kSet: {
        int a = 0, b = 0;
        p.GetNextParam(a, KxParamParser::kRequired);
        p.GetNextParam(b, KxParamParser::kRequired);
        // Both parameters are read before this check because the parser remembers its failure. For
        // "3,x" it holds the message about parameter number 2, which ReportError places below "Bad
        // parameters". The command itself does not run, so the call list stays empty.
        if (p.HasError()) return ReportError(&p, u"Bad parameters");
        return module.Set(a, b);
      }
      case kFail:
        return module.Fail();
      case kSource:
      case kEcho: {
        KxString text;
        if (!p.GetNextParam(text, true, KxParamParser::kNextQuoted))
          return ReportError(&p, u"Bad parameters");
        return item->GetID() == kSource ? module.Source(text) : module.Echo(text);
      }
      case kOuter:
        return module.Outer();
      default:
        // The converted token is a temporary that lives until the call returns; Simple copies the
        // text into its list, so no pointer to it remains.
        return module.Simple(ToUtf8(item->GetToken()).c_str(), item->GetID());
    }
  }

  // Collects the messages with their kind instead of showing them, so a test can check how many
  // came and in what order.
  void OutputMessage(int kind, const KxString& text) override
  {
    messages.push_back({kind, ToUtf8(text)});
  }

  bool Said(const std::string& text) const
  {
    for (const auto& m : messages)
      if (m.second.find(text) != std::string::npos) return true;
    return false;
  }
  // Counts messages, not occurrences: a message that contains the text twice adds one.
  int CountSaid(const std::string& text) const
  {
    int n = 0;
    for (const auto& m : messages)
      if (m.second.find(text) != std::string::npos) ++n;
    return n;
  }

  TestModule module;
  std::vector<std::pair<int, std::string>> messages;
};

struct LineCase {
  const char16_t* line;
  int code;
  const char* call;     // the call made, "" for none
  int kind;             // kind of the one message, -1 for none
  const char* message;  // its text
};

TEST(KxCommandHandlerBase, LinesTheirCodesAndTexts)
{
  // The codes seen here are 256 for a line that is done or skipped, 16 for a command that failed
  // and 32 for a line that names no usable command. A command for another platform or an obsolete
  // one gives a message of kind 10 but still returns 256, so a command file goes on past it.
  const LineCase cases[] = {
      {u"  # a comment", 256, "", -1, ""},
      {u"! another", 256, "", -1, ""},
      {u"   ", 256, "", -1, ""},
      {u"set value 3,4", 256, "set 3,4", 0, "set 3 4"},
      {u"se v 3,4", 256, "set 3,4", 0, "set 3 4"},
      {u"nonsense 1", 32, "", 0, "Unrecognized command: nonsense 1"},
      {u"o", 32, "", 0, "Ambiguous command: o"},
      {u"winonly", 256, "winonly", -1, ""},
      {u"otherplatform", 256, "", 10, "Command not available in WINDOWS version!"},
      {u"internal", 256, "internal", -1, ""},
      {u"disabled", 32, "", 0, "Disabled command: disabled"},
      {u"obsolete", 256, "", 10, "Command is obsolete and not longer in use!"},
      {u"fail", 16, "fail", 0, "\nERROR in command: \"fail\"\nfail: failing on purpose"},
      {u"set value 3,x", 16, "", 0,
       "Bad parameters\nIllegal parameters\nError parsing parameter number 2.\nNumerical "
       "parameter expected. \"x\" is not a number."},
  };
  for (const LineCase& c : cases) {
    // A new handler for each line, so calls and messages belong to that line alone.
    TestHandler h;
    SCOPED_TRACE(ToUtf8(KxString(c.line)));
    EXPECT_EQ(h.ExecuteCommand(KxString(c.line)), c.code);
    EXPECT_EQ(h.module.calls.empty() ? "" : h.module.calls[0], c.call);
    if (c.kind < 0) {
      EXPECT_TRUE(h.messages.empty());
      continue;
    }
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].first, c.kind);
    // Compares the start only, since a report may go on with further detail lines.
    EXPECT_EQ(h.messages[0].second.substr(0, strlen(c.message)), c.message);
    // Whatever the outcome, including errors, the guards must have brought the level back to 0 and
    // cleared the current command.
    EXPECT_EQ(h.GetNestingLevel(), 0);
    EXPECT_EQ(h.GetCurrentCommandID(), -1);
  }
}

// A line longer than any command takes is refused before it is parsed, and a long line is
// echoed by its start and its length only; a message's long lines are cut the same way,
// its short lines kept.
TEST(KxCommandHandlerBase, LongLinesAreRefusedAndShownByTheirStart)
{
  const int longest = KxCommandHandlerBase::kMaxLineLength;
  const int echoed = KxCommandHandlerBase::kMaxEchoLength;
  const struct {
    const char* name;
    // The part before the sevens, "set value 1,", has 12 characters, so the whole line has longest
    // + 12, the number expected in the message.
    std::string line;
    int code;
    std::string message;  // the start of the one message
    std::string note;     // what ends it
  } cases[] = {
      {"longer than a command takes", "set value 1," + std::string(longest, '7'), 32,
       "Command line of " + std::to_string(longest + 12) + " characters refused (at most " +
           std::to_string(longest) + "): set value 1,777",
       "7\u2026 (" + std::to_string(longest + 12) + " characters)"},
      {"an unknown command of a megabyte", std::string(1 << 20, 'q'), 32,
       "Unrecognized command: qqq", "q\u2026 (1048576 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHandler h;
    EXPECT_EQ(h.ExecuteCommand(KxString(c.line.c_str())), c.code);
    EXPECT_TRUE(h.module.calls.empty());
    ASSERT_EQ(h.messages.size(), 1u);
    const std::string& said = h.messages[0].second;
    // The start and the closing note are checked apart, which leaves the exact cut open; the size
    // check below bounds the whole message.
    EXPECT_EQ(said.substr(0, c.message.size()), c.message);
    ASSERT_GE(said.size(), c.note.size());
    EXPECT_EQ(said.substr(said.size() - c.note.size()), c.note);
    EXPECT_LT(said.size(), size_t(echoed + 200));
  }
  // A line at the bound is parsed (and fails as the number it is not).
  TestHandler atBound;
  // 12 + (longest - 12) characters make exactly the longest line accepted. Code 16 in place of 32
  // shows that it got as far as the parameters.
  EXPECT_EQ(atBound.ExecuteCommand(KxString(u"set value 1,") +
                                   KxString(std::string(longest - 12, 'x').c_str())),
            16);
  EXPECT_TRUE(atBound.Said("Numerical parameter expected."));

  const int shown = KxCommandHandlerBase::kMaxShownLineLength;
  // A short line, one a single character too long and one exactly at the limit: only the middle
  // one may be cut.
  const KxString text = KxString(u"first\n") + KxString(std::string(shown + 1, 'w').c_str()) +
                        u"\n" + KxString(std::string(shown, 'k').c_str()) + u"\nlast";
  EXPECT_EQ(ToUtf8(KxCommandHandlerBase::CutLongLines(text)),
            "first\n" + std::string(shown, 'w') + "\u2026 (" + std::to_string(shown + 1) +
                " characters)\n" + std::string(shown, 'k') + "\nlast");
  // The line break is kept behind the cut line and is not counted in the length given.
  const KxString whole = KxString(std::string(3 * shown, 'a').c_str()) + u"\n";
  EXPECT_EQ(ToUtf8(KxCommandHandlerBase::CutLongLines(whole)),
            std::string(shown, 'a') + "\u2026 (" + std::to_string(3 * shown) + " characters)\n");
}

TEST(KxCommandHandlerBase, UnicodeCrLfAndEightBitLfCommandFilesRunAlike)
{
  TempFolder dir;
  // Mixes both comment signs, a blank line, leading and trailing spaces and a quoted text, so that
  // each has to be handled in both encodings.
  const std::string lines = "# header\nset value 1,2\n\n! note\n  set value 3,4  \necho \"a b\"\n";
  std::string crlf;
  // Turns each line feed into a carriage return and line feed; other characters pass unchanged.
  for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(WriteBytes(dir.File("u16.jxc"), Utf16LE(crlf, true)));
  ASSERT_TRUE(WriteBytes(dir.File("plain.jxc"), lines));

  std::vector<std::string> runs[2];
  int i = 0;
  for (const char* name : {"u16.jxc", "plain.jxc"}) {
    TestHandler h;
    EXPECT_EQ(h.ExecuteCommandFile(dir.KxFile(name), 1), 256);
    runs[i++] = h.module.calls;
  }
  EXPECT_EQ(runs[0], runs[1]);
  // The equality above would also hold for two runs that did nothing, so the calls are compared
  // with the expected list as well.
  EXPECT_EQ(runs[0], (std::vector<std::string>{"set 1,2", "set 3,4", "echo a b"}));
}

TEST(KxCommandHandlerBase, StopOnErrorAndPasses)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("f.jxc"), "set value 1,1\nfail\nset value 2,2\n"));
  KxString file = dir.KxFile("f.jxc");
  std::string fileError = "Error executing command file: " + dir.File("f.jxc") + "\nCommand: >fail";

  TestHandler stopping;
  EXPECT_EQ(stopping.ExecuteCommandFile(file, 1), 16);  // the failing line's code
  EXPECT_EQ(stopping.module.calls, (std::vector<std::string>{"set 1,1", "fail"}));
  EXPECT_TRUE(stopping.Said(fileError));

  TestHandler going;
  // With stopping off, the failing line is reported but the run goes on and ends with 256. The
  // return code then no longer tells that a line failed; the messages do.
  going.SetStopOnError(false);
  EXPECT_EQ(going.ExecuteCommandFile(file, 1), 256);
  EXPECT_EQ(going.module.calls, (std::vector<std::string>{"set 1,1", "fail", "set 2,2"}));
  EXPECT_EQ(going.CountSaid("failing on purpose"), 1);  // reported twice: its own error
  EXPECT_EQ(going.CountSaid(fileError), 1);             // and the file's

  // The last line has no line break and must run all the same.
  ASSERT_TRUE(WriteBytes(dir.File("ok.jxc"), "set value 1,1\nset value 2,2"));
  TestHandler twice;
  // The second argument is the number of passes: the whole file runs again from the top.
  EXPECT_EQ(twice.ExecuteCommandFile(dir.KxFile("ok.jxc"), 2), 256);
  EXPECT_EQ(twice.module.calls,
            (std::vector<std::string>{"set 1,1", "set 2,2", "set 1,1", "set 2,2"}));
  TestHandler never;
  // Zero passes run no line and count as success.
  EXPECT_EQ(never.ExecuteCommandFile(dir.KxFile("ok.jxc"), 0), 256);
  EXPECT_TRUE(never.module.calls.empty());

  ASSERT_TRUE(WriteBytes(dir.File("unknown.jxc"), "nonsense\nset value 5,5\n"));
  TestHandler unknown;
  // An unknown command ends the run like a failing one, with its own code 32, so the line behind
  // it is not reached.
  EXPECT_EQ(unknown.ExecuteCommandFile(dir.KxFile("unknown.jxc"), 1), 32);
  EXPECT_TRUE(unknown.module.calls.empty());

  ASSERT_TRUE(WriteBytes(dir.File("warn.jxc"), "obsolete\nset value 5,5\n"));
  TestHandler warned;
  EXPECT_EQ(warned.ExecuteCommandFile(dir.KxFile("warn.jxc"), 1), 256);  // a warning goes on
  EXPECT_EQ(warned.module.calls, (std::vector<std::string>{"set 5,5"}));
}

TEST(KxCommandHandlerBase, MissingUnreadableAndSelfSourcingFiles)
{
  TempFolder dir;
  TestHandler missing;
  EXPECT_EQ(missing.ExecuteCommandFile(dir.KxFile("none.jxc"), 1), 16);
  ASSERT_EQ(missing.messages.size(), 1u);
  std::string expected = "Could not find file " + dir.File("none.jxc") +
                         "\nFile open error\nError opening file " + dir.File("none.jxc") +
                         " for reading\n  -Function name: KxFile::Open";
  // Only the start is compared; the report may continue with more detail of the error chain.
  EXPECT_EQ(missing.messages[0].second.substr(0, expected.size()), expected);

  // A folder, a device that is no stream of lines (whose reads need not end) and a file
  // without read permission are there but cannot be read: each is said to be what it is,
  // never missing.
  ASSERT_TRUE(WriteBytes(dir.File("locked.jxc"), "set value 1,1\n"));
  // Takes all permissions away, so the file exists but cannot be opened for reading.
  ASSERT_EQ(0, chmod(dir.File("locked.jxc").c_str(), 0));
  const struct {
    std::string path;
    std::string said;
  } unreadable[] = {
      {dir.Path(), dir.Path() + " is a folder, not a regular file"},
      {"/dev/zero", "/dev/zero is a character device, not a regular file"},
      {dir.File("locked.jxc"), dir.File("locked.jxc") + " is not readable: permission denied"},
  };
  for (const auto& u : unreadable) {
    // Permissions do not hold for the superuser.
    if (u.path == dir.File("locked.jxc") && geteuid() == 0) continue;
    TestHandler h;
    EXPECT_EQ(h.ExecuteCommandFile(TempFolder::ToKx(u.path), 1), 16) << u.path;
    ASSERT_EQ(h.messages.size(), 1u) << u.path;
    // Position 0 means that the message begins with this text, not just contains it.
    EXPECT_EQ(h.messages[0].second.find("Could not read command file " + u.path), 0u)
        << h.messages[0].second;
    EXPECT_TRUE(h.Said(u.said)) << h.messages[0].second;
    EXPECT_TRUE(h.module.calls.empty());
  }

  // A named pipe is read as its writer writes, to the writer's end.
  ASSERT_EQ(0, mkfifo(dir.File("pipe.jxc").c_str(), 0600));
  {
    // Opening a pipe for writing waits until the other end is opened for reading, so the writer
    // needs a thread of its own; on this one it would block before the handler starts to read.
    std::thread writer([&] { WriteBytes(dir.File("pipe.jxc"), "set value 1,1\n"); });
    TestHandler h;
    // A single pass, because what has been read from a pipe cannot be read again.
    const int code = h.ExecuteCommandFile(dir.KxFile("pipe.jxc"), 1);
    // The thread has to be joined before writer goes out of scope: destroying a joinable
    // std::thread ends the program.
    writer.join();
    EXPECT_EQ(code, 256);
    EXPECT_EQ(h.module.calls.size(), 1u);
  }

  // Files that source themselves, directly or in a cycle, end with an error.
  ASSERT_TRUE(
      WriteBytes(dir.File("self.jxc"), "set value 1,1\nsource \"" + dir.File("self.jxc") + "\"\n"));
  ASSERT_TRUE(WriteBytes(dir.File("a.jxc"), "source \"" + dir.File("b.jxc") + "\"\n"));
  ASSERT_TRUE(WriteBytes(dir.File("b.jxc"), "source \"" + dir.File("a.jxc") + "\"\n"));
  // The self-sourcing file and the cycle of two both run into the depth limit. Each level passes
  // the error 16 up as stopping on error is on, and the nesting level must be back at 0
  // afterwards.
  for (const char* name : {"self.jxc", "a.jxc"}) {
    TestHandler h;
    EXPECT_EQ(h.ExecuteCommand(KxString(u"source \"") + dir.KxFile(name) + u"\""), 16);
    EXPECT_TRUE(h.Said("Command file nesting too deep: "));
    EXPECT_EQ(h.GetNestingLevel(), 0);
  }
}

// With stop on error off, the depth cap alone would let a file that runs itself twice
// run 2^32 times. The number of nested runs per top-level run is bounded: past it the
// whole run ends with one error, and the next top-level run starts afresh.
TEST(KxCommandHandlerBase, NestedRunsAreBoundedPerTopLevelRun)
{
  TempFolder dir;
  const std::string twice = "source \"" + dir.File("twice.jxc") + "\"\n";
  // Each run echoes once and then starts itself two more times, so the number of runs doubles with
  // each level of depth.
  ASSERT_TRUE(WriteBytes(dir.File("twice.jxc"), "echo x\n" + twice + twice));
  // The same bound, lowered so that the test runs quickly.
  struct Bounded : TestHandler {
    // The limit is a member of the base that a derived class can set, hence the local type.
    Bounded() { m_iMaxNestedRuns = 300; }
  } h;
  // With stopping on, the first error from the depth limit would end the run long before the count
  // of runs mattered.
  h.SetStopOnError(false);
  // Passing the limit ends the whole run with 16 even though stopping on error is off, and the
  // message appears once, not once per unwound level.
  EXPECT_EQ(h.ExecuteCommandFile(dir.KxFile("twice.jxc"), 1), 16);
  EXPECT_EQ(h.CountSaid("Too many nested command file runs (more than 300): "), 1);
  EXPECT_EQ(h.GetNestingLevel(), 0);
  // Each run echoes once: the top-level run and the nested runs up to the bound.
  EXPECT_EQ(h.module.calls.size(), 301u);

  // A plain file run afterwards is not affected.
  ASSERT_TRUE(WriteBytes(dir.File("ok.jxc"), "echo y\n"));
  // Clears the messages but keeps the handler, so that the next run also shows that the count of
  // nested runs starts again.
  h.messages.clear();
  EXPECT_EQ(h.ExecuteCommand(KxString(u"source \"") + dir.KxFile("ok.jxc") + u"\""), 256);
  EXPECT_EQ(h.module.calls.back(), "echo y");
}

TEST(KxCommandHandlerBase, LogHoldsLevelOneCommandsAndReplaysToTheSameCalls)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("inner.jxc"), "set value 7,8\n"));
  KxString log = dir.KxFile("log.jxc");

  TestHandler recording;
  EXPECT_FALSE(recording.IsLogging());
  ASSERT_TRUE(recording.OpenLogFile(log));
  EXPECT_TRUE(recording.IsLogging());
  EXPECT_EQ(ToUtf8(recording.GetLogFileName()), dir.File("log.jxc"));
  // The comment and the unknown command reach no command method and so leave no log line.
  const char16_t* lines[] = {u"set value 5,6",    u"# not logged", u"nonsense",
                             u"source inner.jxc", u"echo \"a b\"", u"winonly"};
  KxString before;
  KxFile::GetCurrentDirectory(before);
  // The line "source inner.jxc" gives a relative name, which has to be found in the temporary
  // folder while recording and again while replaying.
  KxFile::ChangeDirectory(TempFolder::ToKx(dir.Path()), nullptr);
  for (const char16_t* line : lines) recording.ExecuteCommand(KxString(line));
  {
    // A command whose ID the table does not know is logged so that a replay skips it.
    KxCommandHandlerCount guard(&recording);
    // Takes effect because the guard above has raised the level to one. The token logged begins
    // with an exclamation mark, which makes the line a comment when the log is run.
    recording.SetCurrentCommandID(kUnknownToTable);
    recording.LogCommand(KxString(u"1"));
  }
  // Flushed per line: the file is complete while the log is still open.
  std::string expected = Utf16LE(
      "set value 5,6\nsource \"inner.jxc\"\necho \"a b\"\nwinonly \n!ILLEGAL_TOKEN 1\n", true);
  // Read while the log is still open, so a line held back in a buffer would be missing here.
  EXPECT_EQ(ReadBytes(dir.File("log.jxc")), expected);
  EXPECT_TRUE(recording.CloseLogFile());
  EXPECT_FALSE(recording.IsLogging());
  EXPECT_TRUE(recording.GetLogFileName().IsEmpty());

  TestHandler replaying;
  EXPECT_EQ(replaying.ExecuteCommandFile(log, 1), 256);
  EXPECT_EQ(replaying.module.calls, recording.module.calls);
  // The list names "set 7,8" once: it comes from the sourced file, and the log has no line of its
  // own for it.
  EXPECT_EQ(replaying.module.calls,
            (std::vector<std::string>{"set 5,6", "set 7,8", "echo a b", "winonly"}));
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  KxFile::ChangeDirectory(before, nullptr);
}

TEST(KxCommandHandlerBase, ALogThatCannotBeOpenedIsNotKept)
{
  TempFolder dir;
  TestHandler h;
  KxError error;
  // The folders in the path do not exist, so opening fails; the reason must arrive in error and no
  // file name may be kept.
  EXPECT_FALSE(h.OpenLogFile(dir.KxFile("no/such/log.jxc"), &error));
  EXPECT_FALSE(h.IsLogging());
  EXPECT_EQ(error.GetCode(), KX_ERR_FILE_OPEN);
  EXPECT_TRUE(h.GetLogFileName().IsEmpty());
  EXPECT_EQ(h.ExecuteCommand(KxString(u"set value 1,2")), 256);  // commands still run
}

// Out of memory is told as such: no file object means "Allocation failed" under the usual
// text, never a silent or misleading failure.
TEST(KxCommandHandlerBase, RunningOutOfMemoryIsToldAsSuch)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("run.jxc"), "set value 1,2\n"));
  const KxString file = dir.KxFile("run.jxc");
  const KxString log = dir.KxFile("log.jxc");
  // The debug mode is shared state; its value is kept here and restored near the end.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);

  TestHandler h;
  KxSetAllocationFailure(1);  // the command file object is the first allocation
  EXPECT_EQ(h.ExecuteCommandFile(file, 1), 16);
  // Disarms the failure before the checks, whose own strings allocate too.
  KxSetAllocationFailure(0);
  ASSERT_EQ(h.messages.size(), 1u);
  std::string expected = "Could not find file " + dir.File("run.jxc") + "\nAllocation failed";
  EXPECT_EQ(h.messages[0].second.substr(0, expected.size()), expected);
  EXPECT_TRUE(h.module.calls.empty());

  // Each allocation of opening the log failing in turn: never a log that seems open
  // after a failure to open it, and always a reason in the record.
  bool toldAlloc = false;
  // Makes the first allocation fail, then the second, and so on. The loop ends when an attempt
  // finishes without reaching the failure set for it, which shows in a nonzero result from
  // KxSetAllocationFailure(0).
  for (int nth = 1;; ++nth) {
    // Bounds the loop, in case opening the log keeps allocating more than expected.
    ASSERT_LT(nth, 200);
    KxError error;
    KxSetAllocationFailure(nth);
    bool opened = h.OpenLogFile(log, &error);
    if (KxSetAllocationFailure(0) != 0) {  // no allocation failed: the plain case
      EXPECT_TRUE(opened);
      break;
    }
    SCOPED_TRACE(nth);
    // What OpenLogFile returns and what the handler believes must agree after a failure at any
    // point.
    EXPECT_EQ(opened, h.IsLogging());
    if (!opened) {
      EXPECT_NE(error.GetCode(), KX_ERR_NONE);
    }
    // Not each failure has to surface with the allocation code, but at least one must.
    toldAlloc = toldAlloc || error.GetCode() == KX_ERR_ALLOC;
    // Closes whatever was opened, so the next round starts without a log.
    h.CloseLogFile();
  }
  EXPECT_TRUE(toldAlloc);
  EXPECT_TRUE(h.IsLogging());
  // The last round left the loop by break with its log still open.
  EXPECT_TRUE(h.CloseLogFile());
  // The failures forced above set a flag shared by all errors; it is cleared so that later tests
  // do not find it set.
  KxError::ClearAllocErrorFlag();
  KxSetDebugMode(debug);

  EXPECT_EQ(h.ExecuteCommandFile(file, 1), 256);  // with memory back, the file runs
  EXPECT_EQ(h.module.calls, (std::vector<std::string>{"set 1,2"}));
}

TEST(KxCommandHandlerBase, NestedCommandsKeepTheOuterCommandCurrent)
{
  TestHandler h;
  EXPECT_EQ(h.ExecuteCommand(KxString(u"outer")), 16);
  // Set asked for its own ID, but at level two the request is ignored and the outer command stays
  // current.
  EXPECT_EQ(h.module.innerCommandID, kOuter);
  ASSERT_FALSE(h.messages.empty());
  // The nested command's error names the outer command.
  EXPECT_EQ(h.messages.back().second, "\nERROR in command: \"outer\"\nouter: failing on purpose");
  EXPECT_EQ(h.GetCurrentCommandID(), -1);
  h.SetCurrentCommandID(kSet);  // outside any command: level 0, nothing changes
  EXPECT_EQ(h.GetCurrentCommandID(), -1);
  EXPECT_EQ(ToUtf8(h.GetCurrentCommandToken()), "!ILLEGAL_TOKEN");
}

TEST(KxCommandHandlerBase, CompletionThroughTheHandler)
{
  TestHandler h;
  KxString completed;
  KxString rest;
  // Completes the shortened words to the full token and hands back the parameters behind it
  // separately.
  EXPECT_GE(h.CompleteCommand(KxString(u"se v 1,2"), completed, &rest), 0);
  EXPECT_EQ(ToUtf8(completed), "set value");
  EXPECT_EQ(ToUtf8(rest), "1,2");
  KxIntStringArray list;
  // The disabled command is in the table, yet a search for available commands returns -1.
  EXPECT_EQ(h.FindCommandsByToken(KxString(u"disabled"), list), -1);  // not available
  EXPECT_GE(h.FindCommandsByToken(KxString(u"winonly"), list), 0);
  // Of "obsolete", "otherplatform" and "outer" only the last is available.
  int position = h.GetMatchingCommands(KxString(u"o"), list);
  ASSERT_GE(position, 0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(ToUtf8(list.GetName(0)), "outer");
  // Counts the items in the table, whether available or not.
  EXPECT_EQ(h.GetNumCommands(), 10);
  EXPECT_NE(h.GetCommandItemByID(kEcho), nullptr);
}

// A plain module bound to a recording handler. The handler is declared first, so it is built
// before the module and destroyed after it, and the module's pointer to it stays valid.
class ModuleChecks : public ::testing::Test {
 protected:
  void SetUp() override { module.SetCommandHandler(&handler); }
  // Yields an empty text when nothing was reported, so a check that passes can be compared in the
  // same way as one that fails.
  std::string LastError() const
  {
    return handler.messages.empty() ? std::string() : handler.messages.back().second;
  }
  TestHandler handler;
  KxCommandModuleBase module;
};

TEST_F(ModuleChecks, RangeMessages)
{
  // The largest int stands for a side without a limit, shown as inf in the message.
  const int open = 2147483647;
  struct {
    int parameter, value, minimum, maximum;
    const char* message;
  } ints[] = {
      {2, 5, 1, 3, "Invalid integer specified : 5   Valid range [1, 3]. Parameter: 2"},
      {0, 5, 1, 3, "Invalid integer specified : 5   Valid range [1, 3]"},
      {0, 5, open, 3, "Invalid integer specified : 5   Valid range <-inf, 3]"},
      {0, -5, 0, open, "Invalid integer specified : -5   Valid range [0, inf>"},
      {0, -5, open, open, ""},
      {1, 3, 1, 3, ""},
  };
  for (const auto& c : ints) {
    // Drops the message of the row before, which LastError would otherwise return for a row that
    // passes.
    handler.messages.clear();
    // The expected result follows from the row: one without a message has to pass. Parameter 0
    // leaves the "Parameter:" part out of the text.
    EXPECT_EQ(module.CheckIntRange(c.parameter, c.value, c.minimum, c.maximum), *c.message == 0);
    EXPECT_EQ(LastError(), c.message);
  }
  int value = open;
  // The largest int as a value means that none was given. The value is passed by reference and
  // replaced by the default 7, which lies in the range.
  EXPECT_TRUE(module.CheckIntRange(0, value, 0, 10, 7));
  EXPECT_EQ(value, 7);

  const float undefined = KX_FLOAT_UNDEFINED;
  struct {
    float value, minimum, maximum;
    // Tell whether a limit itself is allowed. With minimum 0 excluded, the value 0 fails and the
    // range is printed with < in place of [; an undefined limit is printed as open even where its
    // flag is true.
    bool minIn, maxIn;
    const char* message;
  } floats[] = {
      {0, 0, undefined, false, true, "Invalid float specified : 0   Valid range <0, inf>"},
      {0, 0, undefined, true, true, ""},
      {2, undefined, 1, true, false, "Invalid float specified : 2   Valid range <-inf, 1>"},
      {1.5f, 0, 1, true, true, "Invalid float specified : 1.5   Valid range [0, 1]"},
  };
  for (const auto& c : floats) {
    handler.messages.clear();
    EXPECT_EQ(module.CheckFloatRange(0, c.value, c.minimum, c.maximum, c.minIn, c.maxIn),
              *c.message == 0);
    EXPECT_EQ(LastError(), c.message);
  }
  float f = undefined;
  // The undefined marker as a value is replaced by the default, as for integers.
  EXPECT_TRUE(module.CheckFloatRange(0, f, 0, 1, true, true, 0.5f));
  EXPECT_EQ(f, 0.5f);
}

TEST_F(ModuleChecks, FileNameChecks)
{
  TempFolder dir;
  // Percent signs in this and the next name would garble the message, or worse, if a file name
  // were used as a format string.
  ASSERT_TRUE(WriteBytes(dir.File("in 100%.kxf"), "x"));
  EXPECT_TRUE(module.CheckFileName(0, dir.KxFile("in 100%.kxf"), true));
  // A name of blanks counts as no name.
  EXPECT_FALSE(module.CheckFileName(3, KxString(u" "), true));
  EXPECT_EQ(LastError(), "No file name specified. Parameter: 3");
  EXPECT_FALSE(module.CheckFileName(0, dir.KxFile("gone 50%d.kxf"), true));
  EXPECT_EQ(LastError(), "File not found or not accessible: " + dir.File("gone 50%d.kxf"));
  // With the last argument false the file need not exist; it is enough that it could be written.
  EXPECT_TRUE(module.CheckFileName(0, dir.KxFile("new.kxf"), false));
  EXPECT_FALSE(module.CheckFileName(0, dir.KxFile("no/dir/new.kxf"), false));
  EXPECT_EQ(LastError(), "Cannot write to file: " + dir.File("no/dir/new.kxf"));
  KxString name(u"");
  EXPECT_TRUE(module.CheckFileName(0, name, false, dir.KxFile("default.kxf")));
  EXPECT_EQ(ToUtf8(name), dir.File("default.kxf"));
}

TEST_F(ModuleChecks, LogArgumentTexts)
{
  TempFolder dir;
  ASSERT_TRUE(handler.OpenLogFile(dir.KxFile("l.jxc")));
  // No command method runs here, so the guard and the ID are set by hand; without them the log
  // calls would not be at level one and would have no token.
  KxCommandHandlerCount guard(&handler);
  handler.SetCurrentCommandID(kEcho);
  module.LogCommand(3, 4);
  module.LogCommand(1.5f, 2.0f, 7);
  // A text already in quotes does not get a second pair.
  module.LogCommandQuoted(KxString(u"\"already\""));
  module.LogCommandQuoted(KxString(u"plain"));
  module.LogCommandSwitch(false);
  module.LogCommand();
  handler.CloseLogFile();
  EXPECT_EQ(
      ReadBytes(dir.File("l.jxc")),
      Utf16LE("echo 3,4\necho 1.5,2,7\necho \"already\"\necho \"plain\"\necho off\necho \n", true));
  // A warning returns 256 like a success, an error 16; this is why a command file goes on after a
  // warning.
  EXPECT_EQ(module.ReportWarning(u"%s", u"w"), 256);
  EXPECT_EQ(module.ReportError(KxString(u"text"), KxString(u"detail")), 16);
  EXPECT_EQ(LastError(), "\nERROR in command: \"echo\"\necho: text\ndetail");
}

}  // namespace

// A command that reports an error recording why a file could not be written says the cause
// on its own line, once, whichever link of the chain recorded it; other errors are reported
// as their text stands.
TEST(KxCommandHandlerBase, AWriteFailureIsReportedWithItsCause)
{
  // In the second row the full stop of the command's line gives way to the colon before the cause.
  // In the third, only the part behind "Seek error: " is taken over. In the fourth the command's
  // line already contains the cause, so it is not repeated.
  const struct {
    const char* inner;  // the innermost link's message
    const char* text;   // the command's line
    // Where it ends in a line break, the check also demands that nothing was added to the first
    // line.
    const char* said;   // the report's first line
  } cases[] = {
      {"Error creating KxF file: /d/v.kxf (mode: w)\nCannot write /d/v.kxf: Permission denied",
       "Error exporting to KxF file /d/v.kxf",
       "Error exporting to KxF file /d/v.kxf: Cannot write /d/v.kxf: Permission denied"},
      {"Cannot create /d/x.kxfx: the folder /d may not be written to (Read-only file system)",
       "Could not create export file.",
       "Could not create export file: Cannot create /d/x.kxfx: the folder /d may not be written "
       "to (Read-only file system)"},
      {"Seek error: File too large", "Error saving project to file: /d/w.jxp",
       "Error saving project to file: /d/w.jxp: File too large"},
      {"Cannot write /d/s.png: No space left on device",
       "Error saving image to file /d/s.png: Cannot write /d/s.png: No space left on device",
       "Error saving image to file /d/s.png: Cannot write /d/s.png: No space left on device\n"},
      {"Cannot write /d/n.txt: it is a named pipe, which a file write does not replace",
       "Could not write /d/n.txt", "Could not write /d/n.txt\n"},
      {"Error parsing parameter number 2.", "Bad parameters", "Bad parameters\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    KxErrorBase holder;
    holder.SetError(KX_LOC("test"), KX_ERR_FILE_CREATE, KxString(c.inner));
    // Puts a second link on top of the chain, so the cause has to be found below the newest link.
    holder.PushError(KX_LOC("test"), KX_ERR_FILE_CREATE, KxString(u""));
    TestHandler h;
    // The report returns 16 whether or not a cause was added, and it must come out as one message.
    EXPECT_EQ(h.ReportError(&holder, KxString(c.text)), 16);
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].second.substr(0, strlen(c.said)), c.said);
  }
}
