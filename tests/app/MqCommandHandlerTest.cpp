// The command handler over the real table: result codes and messages of typed lines,
// the command log, command files and the global switches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

#include <sys/stat.h>

#include "AppTestSupport.h"
#include "KxVector.h"
#include "MqCMGlobal.h"
#include "MqCMInternal.h"
#include "MqDatabase.h"
#include "MqMARCReader.h"
#include "MqGlobals.h"
#include "MqLSDYNAReader.h"
#include "MqProject.h"
#include "MqSettings.h"

using apptest::Kx;
using apptest::ReadLog;
using apptest::Utf8;

namespace {

void WriteText(const std::string& path, const std::string& text)
{
  // The stream is a temporary that is destroyed at the end of the statement, so the text is
  // flushed and the file closed before a command reads it. Binary mode keeps line ends such as
  // "\r\n" as given.
  std::ofstream(path, std::ios::binary) << text;
}

// The command log: UTF-16LE text with a byte-order mark.
bool Contains(const std::string& text, const std::string& part)
{
  // An empty part is found at position 0 of any text, so table rows with "" as their message check
  // the code alone.
  return text.find(part) != std::string::npos;
}

// The handler and the MARC reader switches outlive a single test, so each test starts by putting
// them in a known state. A test may therefore leave a log open, stop-on-error off or another
// working folder behind.
class CommandHandlerTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // The working folder belongs to the whole process, and both "cd" and the tests themselves
    // change it, so it is kept here and restored in TearDown.
    m_cwd = QDir::currentPath().toStdString();
    Handler()->CloseLogFile();
    Handler()->SetStopOnError(true);
    MqMARCReader::SetUseLegacyReader(false);
    MqMARCReader::SetElementSetParts(false);
    MqMARCReader::SetFirstSetPriority(false);
  }
  void TearDown() override
  {
    // TearDown also runs after a failed ASSERT and before the fixture's members are destroyed, so
    // the log is closed and the working folder left while m_folder still exists.
    Handler()->CloseLogFile();
    QDir::setCurrent(QString::fromStdString(m_cwd));
  }
  std::string m_cwd;
  apptest::ScratchFolder m_folder;
};

}  // namespace

TEST_F(CommandHandlerTest, ResultCodesAndMessagesOfTypedLines)
{
  // The rows run in order on one handler and build on each other. "project save" finds no project
  // because "project close" ran before it, and the case and view names are found only after
  // "project new *". Likewise "marc elementsetparts on" is refused until the legacy reader is
  // switched on, and its two "*" rows first enable and then disable the setting. A new row has to
  // fit the state left by those above it.
  const struct {
    const char* line;
    // In these rows 256 and 257 are the codes of lines that did not fail: selecting "Case 2" gives
    // 256 and selecting it again gives 257. Failures are below 256: 32 for an unknown or ambiguous
    // command, 64 for one that is not available, 17 for a missing project or name, 16 for bad
    // parameters or a failed action.
    int code;
    const char* message;  // a part of what the line wrote, or ""
  } cases[] = {
      {"", 256, ""},
      {"   # a comment", 256, ""},
      {"!note", 256, ""},
      {"bogus words", 32, "Unrecognized command: bogus words"},
      {"project", 32, "Ambiguous command: project"},
      {"project close", 256, "Project closed"},
      {"project close", 256, "Project closed"},
      {"project save", 16, "No project loaded"},
      {"case select Case 1", 17, "Cannot execute command, no project loaded"},
      {"database add model.kxf", 17, "Cannot execute command, no project loaded"},
      {"database add", 16, "database add - Not enough parameters: "},
      {"project new maybe", 16, "Illegal parameter specified for tristate variable"},
      {"project new off", 256, "New project created"},
      {"case select Case 1", 17, "No match found for name \"Case 1\""},
      {"project new *", 256, "New project created"},
      {"case select Case 2 | ALL ", 256, "Selected case \"Case 2\""},
      {"case select Case 2", 257, ""},
      {"case select ##3", 256, "Selected case \"Case 3\""},
      {"case select ##0", 17, "No match found for name \"##0\""},
      {"case unselect all", 256, "All cases unselected"},
      {"case select nothing", 17, "No match found for name \"nothing\""},
      {"view select View 4", 256, "Selected view \"View 4\""},
      {"part select wheel", 17, "No match found for name \"wheel\""},
      {"project save", 16, "Error saving project"},
      {"plot activate P1", 16, "Couldn't find any plots matching name \"P1\""},
      {"internal cmd list", 64, "internal cmd list - Command is not available."},
      {"pwd", 257, "Current directory: "},
      {"cd /no/such/folder", 16, "Error setting working directory to: /no/such/folder"},
      {"export image save f.png, png, 0, 100", 16, "Invalid size: (0 x 100)"},
      {"export image save f.png, png, x", 16, "is not a number"},
      {"commandfilestoponerror maybe", 16, "Illegal parameter specified for tristate variable"},
      {"marc elementsetparts on", 16, "This command is available for the legacy MARC reader only."},
      {"marc uselegacyreader *", 256, "MARC: Usage of legacy reader enabled."},
      {"marc elementsetparts *", 256, "based on element sets enabled."},
      {"marc elementsetparts *", 256, "based on element sets disabled."},
      {"marc elementsetparts", 16, "marc elementsetparts - Not enough parameters: "},
      {"odb autoconvert *", 256,
       "ODB: Setting preference of ODB automatic conversion to user controlled."},
      {"3DConnexion3DMouseSettings", 256, "Rot.Sens: 1.000000, Transl. sens: 1.000000"},
      {"3DConnexion3DMouseSettings 2.5", 256, "Rot.Sens: 2.500000, Transl. sens: 1.000000"},
      {"run", 16, "run - Not enough parameters: "},
      {"internal lsdyna legacy yes", 256, "Legacy LS-DYNA reader turned on"},
      {"internal lsdyna legacy", 16, "internal lsdyna legacy - Not enough parameters: "},
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(c.code, Run(c.line, &out, &err)) << c.line << "\n" << out << err;
    // Both streams are searched together, so a row does not say which one carries its message; the
    // tests further down check that.
    EXPECT_TRUE(Contains(out + err, c.message)) << c.line << "\n" << out << err;
  }
  // The tri-state is stored as a byte, and the "*" given to "odb autoconvert" is kept as 255, its
  // third value beside off and on. Starting from 0 makes sure the 255 really came from the
  // settings.
  unsigned char odb = 0;
  EXPECT_TRUE(MqGetSettings()->ReadTriState(KxString(u"AbaqusODB/AutoConvert"), &odb));
  EXPECT_EQ(255, odb);
  float rotation = 0;
  EXPECT_TRUE(MqGetSettings()->ReadFloat(
      KxString(u"Preferences/3DConnexion3DMouseRotationSensitivity"), &rotation));
  // 2.5 has an exact binary form, so comparing the floats for equality is sound.
  EXPECT_EQ(2.5f, rotation);
  // The row without a parameter failed and must have left the switch as "yes" set it. SetUp does
  // not reset this switch, so the test turns it off again for those that follow.
  EXPECT_TRUE(MqLSDYNAReader::GetUseLegacyReader());
  EXPECT_EQ(256, Run("internal lsdyna legacy off"));
  EXPECT_FALSE(MqLSDYNAReader::GetUseLegacyReader());
}

// The developer's caching toggle reaches databases made after it, not those already made.
TEST_F(CommandHandlerTest, TheCachingToggleSetsTheSwitchOfDatabasesMadeAfterIt)
{
  // The command flips the switch rather than setting it, so the expected "Caching 1" and then
  // "Caching 0" hold only when it starts off.
  ASSERT_FALSE(MqDatabase::GetProgramCaching());
  MqDatabase before;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(256, Handler()->GetInternalModule().ToggleDatabaseCaching());
  EXPECT_TRUE(Contains(::testing::internal::GetCapturedStdout(), "Caching 1"));
  MqDatabase after;
  EXPECT_FALSE(before.GetUseCache());
  EXPECT_TRUE(after.GetUseCache());
  ::testing::internal::CaptureStdout();
  // The second call also puts the switch back for later tests, as the fixture does not reset it.
  EXPECT_EQ(256, Handler()->GetInternalModule().ToggleDatabaseCaching());
  EXPECT_TRUE(Contains(::testing::internal::GetCapturedStdout(), "Caching 0"));
  EXPECT_FALSE(MqDatabase::GetProgramCaching());
  EXPECT_FALSE(MqDatabase().GetUseCache());
}

TEST_F(CommandHandlerTest, ErrorsOfACommandGoToStandardErrorWithItsToken)
{
  ASSERT_EQ(256, Run("project new"));
  std::string out, err;
  EXPECT_EQ(16, Run("cd /no/such/folder", &out, &err));
  EXPECT_EQ("", out);
  // The whole text is compared, so the "cd: " prefix, the single line and its newline are all part
  // of what is checked.
  EXPECT_EQ("cd: Error setting working directory to: /no/such/folder\n", err);
  EXPECT_EQ(257, Run("pwd", &out, &err));
  // err still held the message of the failed "cd", so an empty string here also shows that Run
  // replaces the text instead of adding to it.
  EXPECT_EQ("", err);
}

TEST_F(CommandHandlerTest, TheLogHoldsReplayableLinesOfOutermostCommands)
{
  const std::string log = m_folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  EXPECT_EQ(257, Run("pwd"));
  EXPECT_EQ(256, Run("# not logged"));
  EXPECT_EQ(256, Run("project new off"));
  EXPECT_EQ(256, Run("project new"));
  // The inner file's "cd" and "pwd" must not show up in the log. Replaying the "source" line runs
  // them again, so logging them too would run them twice.
  WriteText(m_folder.File("inner.jxc"), "cd " + m_folder.Path() + "\npwd\n");
  EXPECT_EQ(256, Run("source " + m_folder.File("inner.jxc")));
  EXPECT_EQ(256, Run("case select Case 2"));
  EXPECT_EQ(256, Run("commandfilestoponerror off"));
  EXPECT_EQ(256, Run("nolog"));
  EXPECT_EQ(257, Run("pwd"));
  // A logged line is the command's token, a space and its parameters, hence "pwd " with a trailing
  // space. The path and the name "Case 2" come out in quotes although they were typed without. The
  // comment, the "log" and "nolog" lines and the "pwd" after "nolog" leave no trace.
  EXPECT_EQ("pwd \nproject new \nproject new \nsource \"" + m_folder.File("inner.jxc") +
                "\"\ncase select \"Case 2\"\ncommandfilestoponerror off\n",
            ReadLog(log));
}

TEST_F(CommandHandlerTest, ACameraLineWaitsForTheNextLoggedCommand)
{
  ASSERT_EQ(256, Run("project new"));
  // This camera is set while no log is open, and must not appear in the log opened afterwards.
  Handler()->SetPendingLookAt(KxVector(1, 2, 3), KxVector(0, 0, 0), KxVector(0, 1, 0), 1.0f);
  const std::string log = m_folder.File("camera.jxc");
  ASSERT_EQ(256, Run("log " + log));
  Handler()->SetPendingLookAt(KxVector(1, 2, 3), KxVector(0, 0, 0), KxVector(0, 1, 0), 1.0f);
  // A later camera replaces the one still waiting, so of the two set since the log was opened only
  // this one is written, ahead of "pwd".
  Handler()->SetPendingLookAt(KxVector(4, 5, 6), KxVector(0.5f, 0, 0), KxVector(0, 0, 1), 2.5f);
  EXPECT_EQ(257, Run("pwd"));
  Handler()->CloseLogFile();
  EXPECT_EQ(
      "view lookat 4.000000 5.000000 6.000000, 0.500000 0.000000 0.000000, 0.000000 "
      "0.000000 1.000000, 2.500000\npwd \n",
      ReadLog(log));
}

TEST_F(CommandHandlerTest, ALogLineWithAControlCharacterIsNotWritten)
{
  // The tab in the folder's name is the control character that will end up in the "cd" line.
  const std::string folder = m_folder.File("tab\there");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  const std::string log = m_folder.File("control.jxc");
  ASSERT_EQ(256, Run("log " + log));
  std::string out, err;
  // The command itself succeeds and the folder changes; only its log line is refused, with a
  // message on standard error.
  EXPECT_EQ(256, Run("cd " + folder, &out, &err));
  EXPECT_TRUE(Contains(err, "Command not logged")) << err;
  EXPECT_EQ(folder, QDir::currentPath().toStdString());
  EXPECT_EQ(257, Run("pwd"));
  Handler()->CloseLogFile();
  // The log stays open after the refused line and takes the next command as usual.
  EXPECT_EQ("pwd \n", ReadLog(log));
}

// A log that cannot be written where it is asked for is refused with why, and none is kept:
// a missing folder, a folder, and what is not a file (a named pipe, whose open would wait
// for a reader for ever, and a device node of the test's own, named by a link), which
// takes no log and is left as it was.
TEST_F(CommandHandlerTest, ALogThatCannotBeOpenedIsReported)
{
  const std::string pipe = m_folder.File("pipe.jxc");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  const std::string device = m_folder.File("sink");
  // Making a device node usually needs special rights. Where mknod fails, the device row is
  // skipped and the other rows still run.
  const bool hasDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const std::string link = m_folder.File("device.jxc");
  if (hasDevice) ASSERT_EQ(0, symlink(device.c_str(), link.c_str()));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder.File("folder.jxc"))));
  const struct {
    std::string path, cause;
  } cases[] = {{m_folder.File("missing/dir/x.jxc"), "does not exist"},
               {m_folder.File("folder.jxc"), "it is a folder"},
               {pipe, "it is a named pipe"},
               {link, "it is a character device"}};
  for (const auto& c : cases) {
    if (c.path == link && !hasDevice) continue;
    SCOPED_TRACE(c.path);
    std::string out, err;
    EXPECT_EQ(16, Run("log " + c.path, &out, &err));
    EXPECT_TRUE(Contains(err, "Could not open log file " + c.path + ": ")) << err;
    EXPECT_TRUE(Contains(err, c.cause)) << err;
    EXPECT_FALSE(Handler()->IsLogging());
  }
  struct stat st {};
  EXPECT_TRUE(stat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  // stat follows the link, so this looks at the device node itself and would notice if a regular
  // file had taken its place.
  if (hasDevice) EXPECT_TRUE(stat(link.c_str(), &st) == 0 && S_ISCHR(st.st_mode));
}

// The working folder follows the databases opened: a log begun by a relative name is named
// by the path it is written to.
TEST_F(CommandHandlerTest, ALogIsNamedByThePathItIsWrittenTo)
{
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder.File("sub"))));
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_folder.File("sub"))));
  // The first element spells out std::pair of two strings, which fixes the type of the list so
  // that the second can be plain braces. From inside "sub", the name "../sub/./up.log" comes out
  // as "sub/up.log" under the scratch folder, with the dots resolved.
  for (const auto& [typed, written] :
       {std::pair{std::string("rel.log"), m_folder.File("sub/rel.log")},
        {std::string("../sub/./up.log"), m_folder.File("sub/up.log")}}) {
    SCOPED_TRACE(typed);
    std::string out, err;
    ASSERT_EQ(256, Run("log " + typed, &out, &err)) << err;
    EXPECT_TRUE(Contains(out, "Started logging of commands to file: " + written + "\n")) << out;
    Handler()->CloseLogFile();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(written)));
  }
}

// A named pipe sourced is read as its writer writes, to the writer's end.
TEST_F(CommandHandlerTest, SourceReadsANamedPipeToItsWritersEnd)
{
  const std::string pipe = m_folder.File("feed.jxc");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  // Opening a named pipe for writing blocks until someone opens it for reading, so the writer
  // needs a thread of its own; "source" is the reader that lets it go on.
  std::thread writer([&] { std::ofstream(pipe) << "project new\npwd\n"; });
  ASSERT_EQ(256, Run("project close"));
  std::string out, err;
  const int code = Run("source " + pipe, &out, &err);
  // The thread must be joined before its object goes out of scope, or the program is terminated.
  writer.join();
  EXPECT_EQ(256, code) << err;
  EXPECT_NE(nullptr, MqGetProject());
  EXPECT_TRUE(Contains(out, "Current directory:")) << out;
}

TEST_F(CommandHandlerTest, SourceRefusesTheCurrentLogByAnyName)
{
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_folder.Path())));
  const struct {
    std::string logged, sourced;
  } cases[] = {{m_folder.File("self.jxc"), "self.jxc"},
               {"self.jxc", m_folder.File("self.jxc")},
               {"self.jxc", "./sub/../self.jxc"}};
  // The folder has to exist, as the third row's name passes through "sub" and back out of it.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder.File("sub"))));
  for (const auto& c : cases) {
    ASSERT_EQ(256, Run("log " + c.logged));
    std::string out, err;
    EXPECT_EQ(16, Run("source " + c.sourced, &out, &err)) << c.sourced;
    EXPECT_TRUE(Contains(err, "Cannot load the current log file.")) << err;
    // Refusing the file must not end the logging that is under way. The log is then closed so that
    // the next row can begin its own.
    EXPECT_TRUE(Handler()->IsLogging());
    Handler()->CloseLogFile();
  }
  // Names differing in case are different files here.
  ASSERT_EQ(256, Run("log " + m_folder.File("Self.jxc")));
  WriteText(m_folder.File("self.jxc"), "pwd\n");
  EXPECT_EQ(256, Run("source " + m_folder.File("self.jxc")));
}

TEST_F(CommandHandlerTest, CommandFilesStopAtTheFirstFailingLine)
{
  const std::string file = m_folder.File("steps.jxc");
  // The "\r\n" ends must be stripped from each line, otherwise the carriage return would become
  // part of the folder name in the error text checked below.
  WriteText(file, "pwd\r\ncd /no/such/folder\r\nproject new\r\n");
  MqCMGlobal& global = Handler()->GetGlobalModule();
  std::string out, err;
  int fileResult = 0;
  ASSERT_EQ(256, Run("project close"));
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Source is called directly because it also hands back the result of the file through its second
  // argument, which a typed line does not show. Output is therefore captured here rather than by
  // Run.
  EXPECT_EQ(16, global.Source(Kx(file), &fileResult));
  out = ::testing::internal::GetCapturedStdout();
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(16, fileResult);
  // The project was closed beforehand, so a null project proves that the third line, "project
  // new", was not reached.
  EXPECT_EQ(nullptr, MqGetProject());
  EXPECT_TRUE(Contains(
      err, "source: Error executing command file: " + file + "\nCommand: >cd /no/such/folder"))
      << err;

  Handler()->SetStopOnError(false);
  // With stop-on-error off the same file runs past the failing "cd", makes the project and reports
  // 256 despite the failed line.
  EXPECT_EQ(256, Run("source " + file, &out, &err));
  EXPECT_NE(nullptr, MqGetProject());
}

// A sourced file that a failing line stops, or that cannot be run, fails the "source" line
// itself, so that the file around it stops there too; one that runs through succeeds.
TEST_F(CommandHandlerTest, ASourcedFileThatFailsFailsItsSourceLine)
{
  WriteText(m_folder.File("bad.jxc"), "pwd\nresult fringes nothing\npwd\n");
  WriteText(m_folder.File("good.jxc"), "pwd\n");
  const struct {
    std::string sourced;
    int code;
    const char* said;
  } cases[] = {
      {m_folder.File("bad.jxc"), 17, "Command: >result fringes nothing"},
      {m_folder.File("nosuch.jxc"), 16, "Could not find file"},
      {m_folder.File("good.jxc"), 256, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sourced);
    // The "project new" after the "source" line is the probe: a project exists afterwards only if
    // the outer file went on. For "bad.jxc" the 17 of its second line comes back through both
    // "source" commands unchanged.
    WriteText(m_folder.File("outer.jxc"), "source " + c.sourced + "\nproject new\n");
    ASSERT_EQ(256, Run("project close"));
    std::string out, err;
    EXPECT_EQ(c.code, Run("source " + m_folder.File("outer.jxc"), &out, &err)) << out << err;
    EXPECT_TRUE(Contains(err, c.said)) << err;
    // The outer file stopped at its "source" line: no project was made after it.
    EXPECT_EQ(c.code == 256, MqGetProject() != nullptr);
    if (c.code != 256) EXPECT_TRUE(Contains(err, "Command: >source " + c.sourced)) << err;
  }
}

// A file read by name that is a pipe (whose open would wait for a writer for ever) or a
// folder is refused before it is opened, on each command that reads one, saying what it is.
// A command file alone is read from a pipe, as its lines come (the program's own runs).
TEST_F(CommandHandlerTest, NamedFilesThatAreNoFilesAreRefusedSayingWhatTheyAre)
{
  const std::string pipe = m_folder.File("pipe.jxp");
  const std::string folder = m_folder.File("folder.jxp");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  ASSERT_EQ(256, Run("project new"));
  for (const char* command : {"import image ", "source ", "project open ", "plot newkxf "}) {
    for (const auto& [path, kind] : {std::pair{pipe, "a named pipe"}, {folder, "a folder"}}) {
      // "source" does read a pipe, and with no writer here it would wait without end.
      if (std::string(command) == "source " && path == pipe) continue;
      SCOPED_TRACE(command + path);
      std::string out, err;
      // The commands need not agree on one failure code, so any code below 256 will do.
      EXPECT_GT(256, Run(command + path, &out, &err));
      EXPECT_TRUE(Contains(err, path + " is " + kind + ", not a regular file")) << err;
      EXPECT_FALSE(Contains(err, "Could not find file")) << err;
    }
  }
  // The project open before stays.
  EXPECT_NE(nullptr, MqGetProject());
}

TEST_F(CommandHandlerTest, SecretParametersNeverShow)
{
  const std::string file = m_folder.File("secret.jxc");
  // The database file does not exist, so the line fails and its text is echoed in the error, where
  // the password must be masked.
  WriteText(file, "project new\ndatabase add missing.kxf, s3cret\n");
  std::string out, err;
  EXPECT_EQ(16, Run("source " + file, &out, &err));
  EXPECT_FALSE(Contains(out + err, "s3cret")) << out << err;
  EXPECT_TRUE(Contains(err, "Command: >database add missing.kxf, *****")) << err;
  // The quoted "s3,cret" counts as one parameter despite its comma, so the whole of it becomes
  // "*****" and "c" is still shown as the third. A command without a secret parameter, like "pwd"
  // below, is echoed unchanged.
  EXPECT_EQ("database add a, *****, c",
            Utf8(Handler()->GetEchoText(KxString(u"database add a, \"s3,cret\", c"))));
  EXPECT_EQ("pwd x, y", Utf8(Handler()->GetEchoText(KxString(u"pwd x, y"))));
}

TEST_F(CommandHandlerTest, AFileThatSourcesItselfEndsWithTheNestingError)
{
  const std::string file = m_folder.File("loop.jxc");
  WriteText(file, "source " + file + "\n");
  std::string out, err;
  // Each level sources the file again until the nesting limit refuses one more, and that 16 then
  // comes back up through all the levels to the typed line.
  EXPECT_EQ(16, Run("source " + file, &out, &err));
  EXPECT_TRUE(Contains(err, "Command file nesting too deep: " + file)) << err;
}

TEST_F(CommandHandlerTest, RunStartsTheProgramWithExactArguments)
{
  // The name holds a space and a semicolon. Passed as one exact argument it makes a single file of
  // that name; split by a shell it would make others, among them "pwned" in the working folder.
  const std::string marker = m_folder.File("a b; touch pwned");
  std::string out, err;
  EXPECT_EQ(257, Run("run /usr/bin/touch, " + marker, &out, &err)) << err;
  EXPECT_TRUE(Contains(out, "Executing external tool: /usr/bin/touch " + marker)) << out;
  // The tool may still be at work when the command returns, so the file is polled for up to 100
  // times 20 ms, about two seconds.
  for (int i = 0; i < 100 && access(marker.c_str(), F_OK) != 0; i++) usleep(20000);
  EXPECT_EQ(0, access(marker.c_str(), F_OK));
  EXPECT_NE(0, access("pwned", F_OK));
  EXPECT_EQ(16, Run("run /no/such/program", &out, &err));
}
