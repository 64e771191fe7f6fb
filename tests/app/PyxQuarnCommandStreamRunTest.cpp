// Command files given to the program that are no files on disk: a pipe on standard input,
// a process's output, and the devices, folders and unreadable files that are refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppRunSupport.h"
#include "AppTestSupport.h"

namespace {

using apptest::Has;
using apptest::Outcome;

// Runs the program with `arguments`, its standard input fed `input` through a pipe (null
// for the null device); with `shell` the arguments are a bash command line run in the
// program's folder, "$0" naming the program.
Outcome RunFedProgram(const apptest::ScratchFolder& folder, const QStringList& arguments,
                      const char* input, bool shell = false)
{
  QProcess process;
  apptest::PrepareProgram(process, folder, nullptr, false, false);
  QProcessEnvironment env = process.processEnvironment();
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":symbolize=0"));
  process.setProcessEnvironment(env);
  if (shell) {
    const QString program = process.program();
    process.setProgram(QStringLiteral("/bin/bash"));
    process.setArguments(
        QStringList{QStringLiteral("-c"), arguments.join(QLatin1Char(' ')), program});
  } else {
    process.setArguments(arguments);
  }
  if (!input) process.setStandardInputFile(QProcess::nullDevice());
  Outcome outcome;
  process.start();
  if (!process.waitForStarted(60000)) return outcome;
  if (input) {
    process.write(input);
    process.closeWriteChannel();
  }
  if (!process.waitForFinished(600000)) return outcome;
  outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.out = process.readAllStandardOutput().toStdString();
  outcome.err = process.readAllStandardError().toStdString();
  const std::string finding = px_test::SanitizerFinding("PyxQuarn", outcome.status, outcome.err);
  if (!finding.empty()) ADD_FAILURE() << finding << "\n" << outcome.err;
  return outcome;
}

}  // namespace

// A pipe is read line by line as it comes and its writer's end is the file's end; the
// working folder stays where the program started (a pipe's "folder" is none of the user's).
TEST(PyxQuarnCommandStreamRun, CommandFilesFromAPipeRunLineByLine)
{
  apptest::ScratchFolder folder;
  std::ofstream(folder.File("outer.jxc")) << "source /dev/stdin\npwd\n";
  std::ofstream(folder.File("job.jxc")) << "project new\nsource inner.jxc\n";
  std::ofstream(folder.File("inner.jxc")) << "pwd\n";
  std::ofstream(folder.File("bad.jxc")) << "project new\nresult fringes nothing\npwd\n";
  const std::string here = "Current directory: " + folder.Path() + "\n";
  const struct {
    const char* what;
    QStringList arguments;
    const char* input;
    bool shell;
    int status;
    int folders;  // the working folder reports expected
  } cases[] = {
      {"-c /dev/stdin", {"-c", "/dev/stdin"}, "project new\npwd\nexit\npwd\n", false, 0, 1},
      {"-c <(cat job.jxc)", {"exec \"$0\" -c <(cat job.jxc)"}, "", true, 0, 1},
      // Standard input redirected from a file or a pipe, by any of its names: the relative
      // names of the lines are the working folder's.
      {"-c /dev/stdin < job.jxc", {"exec \"$0\" -c /dev/stdin < job.jxc"}, "", true, 0, 1},
      {"-c /dev/fd/0 < job.jxc", {"exec \"$0\" -c /dev/fd/0 < job.jxc"}, "", true, 0, 1},
      {"-c /proc/self/fd/0 < job.jxc",
       {"exec \"$0\" -c /proc/self/fd/0 < job.jxc"},
       "",
       true,
       0,
       1},
      {"cat job.jxc | -c /dev/stdin", {"cat job.jxc | \"$0\" -c /dev/stdin"}, "", true, 0, 1},
      {"source /dev/stdin", {"-c", "outer.jxc"}, "project new\npwd\n", false, 0, 2},
      // A line that fails stops the stream as it stops a file.
      {"-c <(cat bad.jxc)", {"exec \"$0\" -c <(cat bad.jxc)"}, "", true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = RunFedProgram(folder, c.arguments, c.input, c.shell);
    EXPECT_EQ(c.status, run.status) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "New project created")) << run.out;
    EXPECT_EQ(c.folders, apptest::Count(run.out, here)) << run.out;
    EXPECT_FALSE(Has(run.err, "not a regular file")) << run.err;
  }
}

// What is no stream of lines is refused at once, naming the file and why: a device whose
// reads need not end, a folder, a file without read permission.
TEST(PyxQuarnCommandStreamRun, DevicesFoldersAndUnreadableFilesAreRefusedNamingTheCause)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.File("jobs"))));
  std::ofstream(folder.File("locked.jxc")) << "project new\n";
  ASSERT_EQ(0, chmod(folder.File("locked.jxc").c_str(), 0));
  const struct {
    std::string file;
    const char* input;
    std::string said;
  } cases[] = {
      {"/dev/null", "", "/dev/null is a character device, not a regular file"},
      {"/dev/full", "", "/dev/full is a character device, not a regular file"},
      // Standard input taken from the null device is that device, not a pipe.
      {"/dev/stdin", nullptr, "/dev/stdin is a character device, not a regular file"},
      {folder.File("jobs"), "", folder.File("jobs") + " is a folder, not a regular file"},
      {folder.File("locked.jxc"), "",
       folder.File("locked.jxc") + " is not readable: permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Permissions do not hold the superuser back.
    if (geteuid() == 0 && Has(c.said, "permission")) continue;
    const Outcome run =
        RunFedProgram(folder, {QStringLiteral("-c"), QString::fromStdString(c.file)}, c.input);
    EXPECT_EQ(1, run.status) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, "Could not read command file " + c.file)) << run.err;
    EXPECT_TRUE(Has(run.err, c.said)) << run.err;
    EXPECT_FALSE(Has(run.out, "New project created")) << run.out;
  }
}
