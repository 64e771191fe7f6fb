// Every export and save command against the places a write fails: a full device (reached
// through links in the test's folder, so that nothing could ever replace the device
// itself), a folder that does not exist and a folder its user may not write to; and a good
// folder, where each writes its file. A failure is the command's error naming the path, and
// nothing written is left under the target's name.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "common/OwnDeviceNode.h"
#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "platform/FileSystem.h"
#include "readers/DevedFixtureWriter.h"

namespace {

using apptest::Has;

// One command: its line with "@" for the target's folder and name start, the files it
// writes there (the universal files are named after the model's parts), and the commands
// that make what it writes (a plot, a particle trace), run before it. With `eachFile` the
// command writes a file for each part and says why of each, before a line that counts them.
struct WfCommand {
  std::string line;
  std::vector<std::string> files;
  std::string before = "";
  bool eachFile = false;
};

std::vector<WfCommand> WfCommands()
{
  return {
      {"export stl @model.stl", {"model.stl"}},
      {"export kxf \"@view.kxf\", asc", {"view.kxf"}},
      {"export kxf \"@viewb.kxf\", bin", {"viewb.kxf"}},
      {"export datamodelkxf \"@data.kxf\", 1, asc", {"data.kxf"}},
      {"export datamodelkxf \"@datab.kxf\", 1, bin", {"datab.kxf"}},
      {"export image save \"@shot.png\", png, 64, 48", {"shot.png"}},
      {"export image save \"@shot.jpg\", jpg, 64, 48", {"shot.jpg"}},
      {"export image save \"@shot.bmp\", bmp, 64, 48", {"shot.bmp"}},
      {"export image save \"@noext\", png, 64, 48", {"noext.png"}},
      {"export transvalorunv \"@u_\", on, on", {"u_plate.unv", "u_strip.unv"}, "", true},
      {"export partstransvalorunv \"@p_\", on, on", {"p_plate.unv", "p_strip.unv"}, "", true},
      {"export resultstransvalorunv \"@p_\", on",
       {"p_plate.unv", "p_strip.unv"},
       "result fringes Temperature",
       true},
      {"project saveas @work.jxp", {"work.jxp"}},
      {"export image saveall \"@all.png\", png, 64, 48", {"all.png"}},
      {"export kxfx \"@view.kxfx\", c, off", {"view.kxfx"}},
      {"export anim gif \"@anim.gif\", 64, 48, 1, 0, off, 10", {"anim.gif"}},
      {"export anim avi \"@anim.avi\", 64, 48, 1, 10, 24", {"anim.avi"}},
      {"result sample \"@sample.txt\", 2, 2, 2", {"sample.txt"}},
      {"particletrace exportdata \"@trace.txt\"", {"trace.txt"}, "particletrace new basic"},
      {"plot saveimage \"@plot.png\"", {"plot.png"}, "plot new"},
      {"plot exportdata \"@plot.txt\", , txt, {space}, on", {"plot.txt"}},
      {"cutplane exportslices \"@slice\", 1, 1, 1",
       {"slice_X_1.png", "slice_Y_1.png", "slice_Z_1.png"},
       "cutplane new"},
  };
}

// The command pages the program writes into a folder, each replacing the one there.
std::vector<std::string> WfPages()
{
  std::vector<std::string> pages;
  for (const char* page :
       {"animation_cutplane", "animation_modeshape", "animation_particletrace", "animation_setup",
        "commands", "commands_window", "dialog_MqHTMLExportDialog", "dialog_MqKxFExportDialog",
        "dialog_MqKxFxExportDialog", "dialog_MqPlotExportDialog", "dialog_MqPreferencesDialog",
        "dialog_MqPrintDialog", "dialogs", "index", "object_properties", "objectclasses",
        "properties", "selection_window", "workspace_window"})
    pages.push_back(std::string("doc/") + page + ".html");
  return pages;
}

// The roads that join the rows of a failed write besides every command above: appending to
// an archive (one that is there), the exports of a Deved run (of its own, in the test's
// folder) and the command pages; with `opensFail`, the command log too, which is written in
// place as the commands run, so that only its open can fail.
std::vector<WfCommand> WfFailureCommands(bool opensFail)
{
  std::vector<WfCommand> commands = WfCommands();
  commands.push_back({"export kxfx \"@app.kxfx\", c, on", {"app.kxfx"}});
  commands.push_back({"transvalor exportcutplaneboundaries \"@cb0.x\",0,true,false",
                      {"cb0-001.txt"},
                      "project new\ndatabase add run.don\ncase activeselect\n"
                      "case database run.don\ncutplane new cut\nselection node 1"});
  commands.push_back(
      {"transvalor exportcutplaneboundaries \"@cb2.x\",2,true,false", {"cb2-001.igs"}});
  commands.push_back(
      {"transvalor exportcutplaneboundaries \"@cb4.x\",4,true,false", {"cb4-001.dxf"}});
  commands.push_back({"transvalor exportnodelist @nodes.txt", {"nodes.txt"}});
  commands.push_back({"internal htmldoc \"@doc\"", WfPages()});
  if (opensFail) commands.push_back({"log \"@o.log\"", {"o.log"}});
  return commands;
}

// A Deved run of one increment in the folder: the billet, with a temperature at its nodes.
void WfPutDevedRun(const apptest::ScratchFolder& folder)
{
  ASSERT_TRUE(apptest::WriteText(folder.File("run.don"), devedfixture::BilletRunFile()));
  ASSERT_TRUE(
      apptest::WriteText(folder.File("pa1.fg3"), devedfixture::BilletTemperatureIncrement()));
}

// The command file: the model shown, then each command aimed at what `at` gives for it
// (a folder, '/' and the start of the files' names).
std::string WfLines(const std::vector<WfCommand>& commands,
                    const std::function<std::string(const WfCommand&)>& at)
{
  std::string lines = "suppresserrordialog on\ncommandfilestoponerror off\n" +
                      apptest::ShowInNewProject("seven.kxf");
  for (const WfCommand& c : commands) {
    std::string line = c.line;
    line.replace(line.find('@'), 1, at(c));
    if (!c.before.empty()) lines += c.before + "\n";
    lines += line + "\n";
  }
  return lines;
}

std::string WfLines(const std::function<std::string(const WfCommand&)>& at)
{
  return WfLines(WfCommands(), at);
}

// Every command aimed at `at` (a folder and '/').
std::string WfLines(const std::string& at)
{
  return WfLines([&](const WfCommand&) { return at; });
}

// The reports of a failed command, from what it said before its line: each a line of the
// command file's runner ("source: ...") with the lines that go on from it, the details
// beneath (indented) left out, and the runner's own line that the command failed.
std::vector<std::string> WfReports(const std::string& said)
{
  const size_t failed = said.rfind("Error executing command file");
  if (failed == std::string::npos) return {};
  const size_t start = said.rfind('\n', failed);
  const std::string runner = said.substr(start == std::string::npos ? 0 : start + 1,
                                         failed - (start == std::string::npos ? 0 : start + 1));
  std::vector<std::string> reports;
  std::istringstream lines(said.substr(0, start == std::string::npos ? 0 : start));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line == "Details:" || line[0] == '\t') continue;
    if (!runner.empty() && line.rfind(runner, 0) == 0)
      reports.push_back(line);
    else if (!reports.empty())
      reports.back() += "\n" + line;
  }
  return reports;
}

// The target a command names, as its reports name it: the folder, '/' and the start of
// the files' names (up to an extension, a quote or the parameters after it).
std::string WfTarget(const WfCommand& c, const std::string& folder)
{
  const size_t at = c.line.find('@') + 1;
  return folder + "/" + c.line.substr(at, c.line.find_first_of("\".,", at) - at);
}

// Mode, owner and group of a file.
struct WfOwnership {
  unsigned mode = 0, uid = 0, gid = 0;
  bool operator==(const WfOwnership& o) const
  {
    return mode == o.mode && uid == o.uid && gid == o.gid;
  }
};

std::map<std::string, WfOwnership> WfOwnerships(const std::string& folder,
                                                const std::map<std::string, std::string>& files)
{
  std::map<std::string, WfOwnership> held;
  for (const auto& [file, bytes] : files) {
    struct stat st {};
    EXPECT_EQ(stat((folder + "/" + file).c_str(), &st), 0) << file;
    held[file] = {unsigned(st.st_mode & 07777), unsigned(st.st_uid), unsigned(st.st_gid)};
  }
  return held;
}

// Runs the command file in the folder; with `unprivileged` as a user who is not root (the
// nobody account), which the test's folder is then handed to; with `sizeLimit` at or above 0
// under that file-size limit (in blocks of 1,024 bytes), set for the program alone.
// With `sourced`, the lines are a file of their own that the command file sources.
apptest::Outcome WfRun(const apptest::ScratchFolder& folder, const std::string& lines,
                       bool unprivileged, int sizeLimit = -1, bool sourced = false)
{
  if (sourced) {
    std::ofstream(folder.File("sourced.jxc")) << lines;
    std::ofstream(folder.File("fail.jxc")) << "source \"" << folder.File("sourced.jxc") << "\"\n";
  } else {
    std::ofstream(folder.File("fail.jxc")) << lines;
  }
  QProcess process;
  apptest::PrepareProgram(process, folder, nullptr, false, false);
  QStringList arguments = {QStringLiteral("-c"), QStringLiteral("fail.jxc")};
  if (unprivileged) {
    arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), process.program()} +
                arguments;
    process.setProgram(QStringLiteral("/usr/bin/setpriv"));
  }
  if (sizeLimit >= 0) {
    arguments = QStringList{QStringLiteral("-c"),
                            QStringLiteral("ulimit -f %1 && exec \"$0\" \"$@\"").arg(sizeLimit),
                            process.program()} +
                arguments;
    process.setProgram(QStringLiteral("/bin/sh"));
  }
  QProcessEnvironment env = process.processEnvironment();
  const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
  env.insert(
      QStringLiteral("ASAN_OPTIONS"),
      (options.isEmpty() ? QString() : options + QLatin1Char(':')) + QStringLiteral("symbolize=0"));
  process.setProcessEnvironment(env);
  process.setArguments(arguments);
  const apptest::Outcome outcome = apptest::RunPrepared(process);
  const std::string finding = px_test::SanitizerFinding("PyxQuarn", outcome.status, outcome.err);
  if (!finding.empty()) ADD_FAILURE() << finding << "\n" << outcome.err;
  return outcome;
}

bool WfIsLink(const std::string& path)
{
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool WfChown(const std::string& root, uid_t uid, gid_t gid)
{
  bool ok = chown(root.c_str(), uid, gid) == 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    ok = lchown(entry.path().c_str(), uid, gid) == 0 && ok;
  return ok;
}

class MqExportWriteFailure : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("seven.kxf"), apptest::SevenStateTwoPartKxF()));
    WfPutDevedRun(m_folder);
  }
  void TearDown() override
  {
    for (const std::string& at : m_mounts) umount2(at.c_str(), MNT_DETACH);
  }
  // A small file system of the test's own at the folder (where the test may mount one, as
  // root), taken away when the test ends.
  bool MountOwn(const std::string& folder, const char* options)
  {
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) return false;
    m_mounts.push_back(folder);
    return true;
  }
  // Every command failed, each with its error naming the folder it aimed at (and the
  // cause, when given), and the program went on to the end.
  void ExpectEveryCommandFailed(const apptest::Outcome& run, const std::string& at,
                                const std::string& cause = "")
  {
    std::vector<std::string> lines;
    for (const WfCommand& c : WfCommands()) {
      std::string line = c.line;
      line.replace(line.find('@'), 1, at);
      lines.push_back(line);
    }
    ExpectLinesFailed(run, lines, at.substr(0, at.size() - 1), cause);
    EXPECT_FALSE(Has(run.out, "UNV Export done!")) << run.out;
  }
  // Each of the lines failed with its error naming `named` (and the cause, when given),
  // and the program went on to the end.
  void ExpectLinesFailed(const apptest::Outcome& run, const std::vector<std::string>& lines,
                         const std::string& named, const std::string& cause)
  {
    EXPECT_EQ(0, run.status) << run.out << run.err;
    const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      const apptest::FailedLine* found = nullptr;
      for (const apptest::FailedLine& f : failed)
        if (f.command == line) found = &f;
      ASSERT_NE(found, nullptr) << "reported as done:\n" << run.out << run.err;
      EXPECT_TRUE(Has(found->said, named)) << found->said;
      if (!cause.empty()) EXPECT_TRUE(Has(found->said, cause)) << found->said;
    }
  }
  // A file of its own at every name a command writes, larger than any write may grow.
  std::map<std::string, std::string> PlacePreviousFiles(
      const std::string& folder, const std::vector<WfCommand>& commands = WfCommands())
  {
    std::map<std::string, std::string> previous;
    for (const WfCommand& c : commands)
      for (const std::string& file : c.files) {
        std::filesystem::create_directories(
            std::filesystem::path(folder + "/" + file).parent_path());
        std::string bytes = "previous " + file + "\n";
        for (int i = 0; bytes.size() < 3000; i++)
          bytes += char('a' + (i * 7 + int(file.size())) % 26);
        previous[file] = bytes;
        EXPECT_TRUE(apptest::WriteText(folder + "/" + file, bytes)) << file;
      }
    return previous;
  }
  // Every file that stood there is byte for byte as it was, and nothing else is left in
  // the folder (no new file beside one, nothing under another name).
  void ExpectPreviousFilesKept(const std::string& folder,
                               const std::map<std::string, std::string>& previous,
                               const std::set<std::string>& others = {})
  {
    for (const auto& [file, bytes] : previous) {
      std::string now;
      EXPECT_TRUE(platform::ReadWholeFile(folder + "/" + file, now)) << file;
      EXPECT_TRUE(now == bytes) << file << " changed: " << now.size() << " bytes";
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_directory()) continue;
      const std::string name = entry.path().lexically_relative(folder).string();
      EXPECT_TRUE(previous.count(name) || others.count(name)) << "left behind: " << name;
    }
  }
  // Each command failed, and the last of its reports, the one a command file ends on,
  // names its target and the cause, on the report's own lines rather than in the details
  // beneath; one that reports each file names each file with the cause as well.
  void ExpectEveryCommandSaidWhy(const apptest::Outcome& run,
                                 const std::vector<WfCommand>& commands, const std::string& folder,
                                 const std::string& cause)
  {
    EXPECT_EQ(0, run.status) << run.out << run.err;
    const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
    for (const WfCommand& c : commands) {
      std::string line = c.line;
      line.replace(line.find('@'), 1, folder + "/");
      SCOPED_TRACE(line);
      const apptest::FailedLine* found = nullptr;
      for (const apptest::FailedLine& f : failed)
        if (f.command == line) found = &f;
      ASSERT_NE(found, nullptr) << "reported as done:\n" << run.out << run.err;
      const std::vector<std::string> reports = WfReports(found->said);
      ASSERT_FALSE(reports.empty()) << found->said;
      const std::string target = WfTarget(c, folder);
      EXPECT_TRUE(Has(reports.back(), target) && Has(reports.back(), cause))
          << "the closing report does not name " << target << " and " << cause << ":\n"
          << found->said;
      // One that writes a file for each part says why of each, on that file's line.
      for (const std::string& file : c.eachFile ? c.files : std::vector<std::string>{}) {
        bool said = false;
        for (const std::string& report : reports)
          said = said || (Has(report, folder + "/" + file) && Has(report, cause));
        EXPECT_TRUE(said) << "no report names " << file << " and " << cause << ":\n" << found->said;
      }
    }
  }
  // Each file given a mode of its own and, as root, another user and group, which a
  // failed write must keep.
  void GiveAway(const std::string& folder, const std::map<std::string, std::string>& files)
  {
    for (const auto& [file, bytes] : files) {
      const std::string path = folder + "/" + file;
      EXPECT_EQ(chmod(path.c_str(), 0640), 0) << file;
      if (geteuid() == 0) EXPECT_EQ(chown(path.c_str(), 1234, 5678), 0) << file;
    }
  }
  // Runs every road aimed at the folder, where the previous files stand (run as WfRun
  // runs): each fails saying the cause, and every file is byte for byte as it was, with its
  // mode and owner, and nothing is left beside it (but `others`).
  void ExpectEveryRoadFailsKeepingItsFile(const std::string& folder,
                                          const std::vector<WfCommand>& commands,
                                          const std::map<std::string, std::string>& previous,
                                          const std::string& cause, bool unprivileged = false,
                                          int sizeLimit = -1, bool sourced = false,
                                          const std::set<std::string>& others = {})
  {
    const std::map<std::string, WfOwnership> held = WfOwnerships(folder, previous);
    const apptest::Outcome run =
        WfRun(m_folder, WfLines(commands, [&](const WfCommand&) { return folder + "/"; }),
              unprivileged, sizeLimit, sourced);
    ExpectEveryCommandFailed(run, folder + "/", cause);
    ExpectEveryCommandSaidWhy(run, commands, folder, cause);
    ExpectPreviousFilesKept(folder, previous, others);
    EXPECT_TRUE(WfOwnerships(folder, previous) == held);
  }
  apptest::ScratchFolder m_folder;
  std::vector<std::string> m_mounts;
};

// A full device: each file's name is a link to it. The device stays a device, the links
// stay links, and no command says it wrote.
TEST_F(MqExportWriteFailure, AFullDeviceFailsEveryCommand)
{
  const std::string full = devicetest::MakeFullDevice(m_folder.File("full-device"));
  if (full.empty()) GTEST_SKIP() << "no device node of the test's own can be made here";
  struct stat device {};
  ASSERT_EQ(stat(full.c_str(), &device), 0);
  const std::string folder = m_folder.File("full");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files) {
      const std::string link = folder + "/" + file;
      if (!WfIsLink(link)) ASSERT_EQ(symlink(full.c_str(), link.c_str()), 0) << link;
    }
  const apptest::Outcome run = WfRun(m_folder, WfLines(folder + "/"), false);
  ExpectEveryCommandFailed(run, folder + "/");
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files) EXPECT_TRUE(WfIsLink(folder + "/" + file)) << file;
  struct stat after {};
  ASSERT_EQ(stat(full.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, device.st_rdev);
}

// A device node of the test's own (one that takes every write, as root; a named pipe
// otherwise, whose open for writing would wait for a reader): each file's name is a link to
// it, and an image's name without its extension is the node itself. Every command refuses
// before it writes, so that nothing is written into the node nor put beside it.
TEST_F(MqExportWriteFailure, ADeviceOfItsOwnFailsEveryCommand)
{
  const std::string folder = m_folder.File("node");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string node = m_folder.File("sink");
  const bool device = mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (!device) ASSERT_EQ(mkfifo(node.c_str(), 0666), 0);
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files) {
      const std::string link = folder + "/" + file;
      if (!WfIsLink(link)) ASSERT_EQ(symlink(node.c_str(), link.c_str()), 0) << link;
    }
  ASSERT_EQ(mknod((folder + "/noext").c_str(), device ? S_IFCHR | 0666 : S_IFIFO | 0666,
                  device ? makedev(1, 3) : 0),
            0);
  std::filesystem::remove(folder + "/noext.png");
  const apptest::Outcome run = WfRun(m_folder, WfLines(folder + "/"), false);
  ExpectEveryCommandFailed(run, folder + "/");
  EXPECT_FALSE(Has(run.out, "rendered to a")) << run.out;
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files)
      if (file != "noext.png") EXPECT_TRUE(WfIsLink(folder + "/" + file)) << file;
  EXPECT_FALSE(std::filesystem::exists(folder + "/noext.png"));
  struct stat after {};
  ASSERT_EQ(stat(node.c_str(), &after), 0);
  EXPECT_EQ(device, S_ISCHR(after.st_mode));
}

// Each file's name is a link to a file elsewhere: every command writes the file the link
// names and keeps the link, as an editor saving through a link does.
TEST_F(MqExportWriteFailure, ALinkIsWrittenThroughAndKept)
{
  const std::string folder = m_folder.File("links");
  const std::string real = m_folder.File("real");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_TRUE(std::filesystem::create_directory(real));
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files) {
      const std::string link = folder + "/" + file;
      ASSERT_TRUE(apptest::WriteText(real + "/" + file, "old"));
      if (!WfIsLink(link)) ASSERT_EQ(symlink((real + "/" + file).c_str(), link.c_str()), 0);
    }
  const apptest::Outcome run = WfRun(m_folder, WfLines(folder + "/"), false);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::FailedLines(run.err).empty()) << run.out << run.err;
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files) {
      SCOPED_TRACE(file);
      EXPECT_TRUE(WfIsLink(folder + "/" + file));
      std::string written;
      ASSERT_TRUE(platform::ReadWholeFile(real + "/" + file, written));
      EXPECT_NE(written, "old");
      EXPECT_FALSE(written.empty());
    }
}

TEST_F(MqExportWriteFailure, AMissingFolderFailsEveryCommand)
{
  const std::string folder = m_folder.File("missing");
  const apptest::Outcome run = WfRun(m_folder, WfLines(folder + "/"), false);
  ExpectEveryCommandFailed(run, folder + "/");
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// A folder its user may not write to. As root every folder is writable: the program then
// runs as the nobody account, which is given the test's folder but not that one.
TEST_F(MqExportWriteFailure, AReadOnlyFolderFailsEveryCommand)
{
  const std::string folder = m_folder.File("readonly");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const bool root = geteuid() == 0;
  if (root) {
    if (access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "running as root without setpriv: no user to whom a folder is read-only";
    // The test's folder goes to that user, who must reach the program and the model.
    ASSERT_EQ(chmod(m_folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(WfChown(m_folder.Path(), 65534, 65534));
  }
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const apptest::Outcome run = WfRun(m_folder, WfLines(folder + "/"), root);
  ExpectEveryCommandFailed(run, folder + "/");
  size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left += entry.path() != "";
  EXPECT_EQ(left, 0u);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  if (root) WfChown(m_folder.Path(), 0, 0);
}

// A file of the user's own at every name, made read-only (mode 0444), in a folder the user
// may write to: every command refuses it naming the file and the cause, and every file
// stays byte for byte with its mode, as an open of it for writing would refuse it. As root
// every file is writable: the program then runs as the nobody account, which is given the
// test's folder and the files.
TEST_F(MqExportWriteFailure, AReadOnlyFileOfTheUsersOwnIsKept)
{
  const std::string folder = m_folder.File("ownreadonly");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "running as root without setpriv: no user to whom a file is read-only";
  const std::vector<WfCommand> commands = WfFailureCommands(true);
  const std::map<std::string, std::string> previous = PlacePreviousFiles(folder, commands);
  if (root) {
    ASSERT_EQ(chmod(m_folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(WfChown(m_folder.Path(), 65534, 65534));
  }
  for (const auto& [file, bytes] : previous)
    ASSERT_EQ(chmod((folder + "/" + file).c_str(), 0444), 0) << file;
  ExpectEveryRoadFailsKeepingItsFile(folder, commands, previous, "Permission denied", root);
  for (const auto& [file, bytes] : previous) {
    struct stat st {};
    ASSERT_EQ(stat((folder + "/" + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 07777, 0444u) << file;
    if (root) EXPECT_EQ(st.st_uid, 65534u) << file;
  }
  for (const auto& [file, bytes] : previous) chmod((folder + "/" + file).c_str(), 0644);
  if (root) WfChown(m_folder.Path(), 0, 0);
}

// A good folder: every command says it wrote, and every file is there and not empty.
TEST_F(MqExportWriteFailure, AGoodFolderTakesEveryFile)
{
  const std::string folder = m_folder.File("good");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const apptest::Outcome run = WfRun(m_folder, WfLines(folder + "/"), false);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::FailedLines(run.err).empty()) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "UNV Export done!")) << run.out;
  for (const WfCommand& c : WfCommands())
    for (const std::string& file : c.files) {
      std::error_code ec;
      EXPECT_GT(std::filesystem::file_size(folder + "/" + file, ec), 0u) << file;
    }
}

// A good file stands at every name and each write fails part way, under a file-size limit
// set for the program alone: every command fails saying the file is too large, and every
// file that stood there is byte for byte as it was.
TEST_F(MqExportWriteFailure, AWriteCutByTheSizeLimitKeepsThePreviousFile)
{
  for (const bool sourced : {false, true}) {
    SCOPED_TRACE(sourced ? "source" : "-c");
    const std::string folder = m_folder.File(sourced ? "limited-sourced" : "limited");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::vector<WfCommand> commands = WfFailureCommands(false);
    const std::map<std::string, std::string> previous = PlacePreviousFiles(folder, commands);
    GiveAway(folder, previous);
    ExpectEveryRoadFailsKeepingItsFile(folder, commands, previous, "File too large", false, 0,
                                       sourced);
  }
}

// The same on a small file system of the test's own, mounted where the test may (as root)
// and filled up: every command fails saying there is no space left.
TEST_F(MqExportWriteFailure, AWriteOnAFullDiskKeepsThePreviousFile)
{
  const std::string folder = m_folder.File("small");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  if (!MountOwn(folder, "size=512k,mode=0755"))
    GTEST_SKIP() << "no file system of the test's own can be mounted here";
  const std::vector<WfCommand> commands = WfFailureCommands(false);
  const std::map<std::string, std::string> previous = PlacePreviousFiles(folder, commands);
  GiveAway(folder, previous);
  // The rest of the space taken, a block at a time, by a file of the test's.
  {
    std::ofstream fill(folder + "/fill", std::ios::binary);
    const std::string block(4096, 'f');
    while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {}
  }
  ExpectEveryRoadFailsKeepingItsFile(folder, commands, previous, "No space left on device", false,
                                     -1, false, {"fill"});
}

// The same on a file system of the test's own mounted read-only once the files are there:
// every command fails saying so, and every file stays as it was.
TEST_F(MqExportWriteFailure, AWriteOnAReadOnlyMountKeepsThePreviousFile)
{
  const std::string folder = m_folder.File("mounted");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  if (!MountOwn(folder, "size=4m,mode=0755"))
    GTEST_SKIP() << "no file system of the test's own can be mounted here";
  const std::vector<WfCommand> commands = WfFailureCommands(true);
  const std::map<std::string, std::string> previous = PlacePreviousFiles(folder, commands);
  GiveAway(folder, previous);
  ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                  nullptr),
            0);
  ExpectEveryRoadFailsKeepingItsFile(folder, commands, previous, "Read-only file system");
}

// Programs started at once, each adding cases to one archive, one after another: every
// case a program said it exported is in the archive, with the one that was there before.
TEST_F(MqExportWriteFailure, ProgramsAppendingToOneArchiveAtOnceKeepEveryCase)
{
  const std::string archive = m_folder.File("shared.kxfx");
  const std::string show = apptest::ShowInNewProject("seven.kxf");
  {
    std::ofstream(m_folder.File("first.jxc"))
        << show << "export kxfx \"" << archive << "\", first, off\n";
  }
  const apptest::Outcome first =
      apptest::RunProgram(m_folder, {QStringLiteral("-c"), QStringLiteral("first.jxc")});
  ASSERT_EQ(0, first.status) << first.out << first.err;
  const int programs = 5, rounds = 4;
  std::vector<std::unique_ptr<QProcess>> running;
  for (int k = 1; k <= programs; k++) {
    const std::string name = "append" + std::to_string(k) + ".jxc";
    {
      std::ofstream lines(m_folder.File(name));
      lines << show;
      for (int r = 1; r <= rounds; r++)
        lines << "export kxfx \"" << archive << "\", case" << k << "_" << r << ", on\n";
    }
    running.push_back(std::make_unique<QProcess>());
    apptest::PrepareProgram(*running.back(), m_folder, nullptr, false, false);
    running.back()->setArguments({QStringLiteral("-c"), QString::fromStdString(name)});
    running.back()->start();
  }
  for (int k = 0; k < programs; k++) {
    QProcess& process = *running[size_t(k)];
    ASSERT_TRUE(process.waitForFinished(600000));
    apptest::Outcome run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(0, run.status) << run.out << run.err;
    size_t said = 0;
    for (size_t at = 0; (at = run.out.find("Current view exported", at)) != std::string::npos; at++)
      said++;
    EXPECT_EQ(size_t(rounds), said) << run.out << run.err;
  }
  KxFxAccess access;
  ASSERT_TRUE(access.Open(apptest::Kx(archive), 0));
  KxStringArray names;
  access.GetCaseNames(&names);
  std::set<std::string> held;
  for (int i = 0; i < names.GetCount(); i++) held.insert(apptest::Utf8(names[i]));
  EXPECT_EQ(size_t(names.GetCount()), held.size());
  EXPECT_TRUE(held.count("first"));
  for (int k = 1; k <= programs; k++)
    for (int r = 1; r <= rounds; r++)
      EXPECT_TRUE(held.count("case" + std::to_string(k) + "_" + std::to_string(r)))
          << "case" << k << "_" << r;
  EXPECT_EQ(size_t(1 + programs * rounds), held.size());
  // Nothing of the copies is left beside the archive, which this test read through a
  // writing open.
  access.Close();
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".pyx", 0), std::string::npos) << entry.path();
}

// A program rewriting an archive (a plain export, which replaces the whole archive with
// one case) while others append to it: the rewrites and the appends take turns, so the
// last rewrite a program reported done is in the final archive, with only cases appended
// after some rewrite, each once. Several runs, as the turns fall differently each time.
TEST_F(MqExportWriteFailure, ARewriteBesideAppendsToOneArchiveIsNeverLost)
{
  const std::string show = apptest::ShowInNewProject("seven.kxf");
  for (int round = 1; round <= 3; round++) {
    SCOPED_TRACE(round);
    const std::string archive = m_folder.File("shared" + std::to_string(round) + ".kxfx");
    const std::string first = "first" + std::to_string(round) + ".jxc";
    std::ofstream(m_folder.File(first)) << show << "export kxfx \"" << archive << "\", c0, off\n";
    const apptest::Outcome made =
        apptest::RunProgram(m_folder, {QStringLiteral("-c"), QString::fromStdString(first)});
    ASSERT_EQ(0, made.status) << made.out << made.err;
    const int appenders = 3, rounds = 4, rewrites = 3;
    std::vector<std::unique_ptr<QProcess>> running;
    auto start = [&](const std::string& name, const std::string& lines) {
      std::ofstream(m_folder.File(name)) << show << lines;
      running.push_back(std::make_unique<QProcess>());
      apptest::PrepareProgram(*running.back(), m_folder, nullptr, false, false);
      running.back()->setArguments({QStringLiteral("-c"), QString::fromStdString(name)});
      running.back()->start();
    };
    for (int k = 1; k <= appenders; k++) {
      std::string lines;
      for (int r = 1; r <= rounds; r++)
        lines += "export kxfx \"" + archive + "\", a" + std::to_string(k) + "_" +
                 std::to_string(r) + ", on\n";
      start("append" + std::to_string(k) + ".jxc", lines);
    }
    std::string lines;
    for (int w = 1; w <= rewrites; w++)
      lines += "export kxfx \"" + archive + "\", w" + std::to_string(w) + ", off\n";
    start("rewrite.jxc", lines);
    for (const auto& process : running) {
      ASSERT_TRUE(process->waitForFinished(600000));
      const std::string out = process->readAllStandardOutput().toStdString();
      const std::string err = process->readAllStandardError().toStdString();
      EXPECT_EQ(0, process->exitCode()) << out << err;
      EXPECT_EQ(process.get() == running.back().get() ? rewrites : rounds,
                apptest::Count(out, "Current view exported"))
          << out << err;
    }
    KxFxAccess access;
    ASSERT_TRUE(access.Open(apptest::Kx(archive), 1));
    KxStringArray names;
    access.GetCaseNames(&names);
    std::set<std::string> held;
    std::string listed;
    for (int i = 0; i < names.GetCount(); i++) {
      held.insert(apptest::Utf8(names[i]));
      listed += apptest::Utf8(names[i]) + " ";
    }
    access.Close();
    EXPECT_EQ(size_t(names.GetCount()), held.size()) << listed;
    EXPECT_TRUE(held.count("w" + std::to_string(rewrites)))
        << "the last rewrite is lost: " << listed;
    for (const char* replaced : {"c0", "w1", "w2"}) EXPECT_FALSE(held.count(replaced)) << listed;
  }
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".pyx", 0), std::string::npos) << entry.path();
}

// A file of another user at every name a command writes. As root every command replaces
// it keeping its owner, its group and its mode. As a user who may write the folder but
// owns none of the files (mode 0666), every command refuses before it writes, saying the
// file belongs to another user, and leaves it byte for byte with nothing beside it.
TEST_F(MqExportWriteFailure, AFileOfAnotherUserFollowsOneRuleOnEveryRoad)
{
  if (geteuid() != 0) GTEST_SKIP() << "files are given to another user by root";
  const std::string kept = m_folder.File("kept");
  ASSERT_TRUE(std::filesystem::create_directory(kept));
  std::map<std::string, std::string> previous = PlacePreviousFiles(kept);
  for (const auto& entry : previous) {
    const std::string file = kept + "/" + entry.first;
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  }
  const apptest::Outcome asRoot = WfRun(m_folder, WfLines(kept + "/"), false);
  EXPECT_EQ(0, asRoot.status) << asRoot.out << asRoot.err;
  EXPECT_TRUE(apptest::FailedLines(asRoot.err).empty()) << asRoot.out << asRoot.err;
  for (const auto& [name, bytes] : previous) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(stat((kept + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(65534u, st.st_uid);
    EXPECT_EQ(65534u, st.st_gid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
    std::string now;
    EXPECT_TRUE(platform::ReadWholeFile(kept + "/" + name, now));
    EXPECT_NE(now, bytes);
  }

  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to run as another user";
  const std::string theirs = m_folder.File("theirs");
  ASSERT_TRUE(std::filesystem::create_directory(theirs));
  previous = PlacePreviousFiles(theirs);
  ASSERT_EQ(chmod(m_folder.Path().c_str(), 0755), 0);
  ASSERT_TRUE(WfChown(m_folder.Path(), 65534, 65534));
  for (const auto& entry : previous) {
    const std::string file = theirs + "/" + entry.first;
    ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  }
  const apptest::Outcome asUser = WfRun(m_folder, WfLines(theirs + "/"), true);
  ExpectEveryCommandFailed(asUser, theirs + "/", "belongs to another user");
  ExpectPreviousFilesKept(theirs, previous);
  WfChown(m_folder.Path(), 0, 0);
}

// The command pages written again over pages of other owners keep each page's owner,
// group and mode (a set-id bit too), as every road that replaces a file does; a page's
// name held by a named pipe, a device node or a link to one is refused, naming the page and
// what stands there, and left as it is.
TEST_F(MqExportWriteFailure, TheCommandPagesKeepTheirOwnersAndRefuseWhatIsNoFile)
{
  const bool root = geteuid() == 0;
  std::map<std::string, std::string> previous;
  for (const std::string& page : WfPages()) previous[page] = "previous " + page + "\n";
  const std::string owned = m_folder.File("owned");
  for (const auto& [page, bytes] : previous) {
    std::filesystem::create_directories(std::filesystem::path(owned + "/" + page).parent_path());
    ASSERT_TRUE(apptest::WriteText(owned + "/" + page, bytes));
    const std::string path = owned + "/" + page;
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (root) ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  const std::string index = owned + "/doc/index.html";
  if (root) ASSERT_EQ(chown(index.c_str(), 1234, 5678), 0);
  ASSERT_EQ(chmod(index.c_str(), root ? 04750 : 0750), 0);
  const std::map<std::string, WfOwnership> held = WfOwnerships(owned, previous);

  // The nodes and links stand at the name of every page.
  const std::string node = m_folder.File("sink");
  const bool device = root && mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (!device) ASSERT_EQ(mkfifo(node.c_str(), 0666), 0);
  const std::string pipes = m_folder.File("pipes"), links = m_folder.File("links");
  for (const std::string& folder : {pipes, links}) {
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/doc"));
    for (const std::string& page : WfPages()) {
      const std::string path = folder + "/" + page;
      if (folder == pipes) ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << page;
      if (folder == links) ASSERT_EQ(symlink(node.c_str(), path.c_str()), 0) << page;
    }
  }
  const std::vector<std::string> refused = {"internal htmldoc \"" + pipes + "/doc\"",
                                            "internal htmldoc \"" + links + "/doc\""};
  const apptest::Outcome run =
      WfRun(m_folder,
            "suppresserrordialog on\ncommandfilestoponerror off\ninternal htmldoc \"" + owned +
                "/doc\"\n" + refused[0] + "\n" + refused[1] + "\n",
            false);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  ASSERT_EQ(2u, failed.size()) << run.out << run.err;
  for (size_t k = 0; k < 2; k++) {
    SCOPED_TRACE(refused[k]);
    EXPECT_EQ(refused[k], failed[k].command);
    const std::vector<std::string> reports = WfReports(failed[k].said);
    ASSERT_FALSE(reports.empty()) << failed[k].said;
    EXPECT_TRUE(Has(reports.back(), (k == 0 ? pipes : links) + "/doc/")) << reports.back();
    EXPECT_TRUE(Has(reports.back(), k == 0 || !device ? "a named pipe" : "a character device"))
        << reports.back();
  }
  EXPECT_TRUE(WfOwnerships(owned, previous) == held);
  for (const auto& [page, bytes] : previous) {
    std::string now;
    EXPECT_TRUE(platform::ReadWholeFile(owned + "/" + page, now)) << page;
    EXPECT_NE(now, bytes) << page;
  }
  for (const std::string& page : WfPages()) {
    struct stat st {};
    EXPECT_EQ(lstat((pipes + "/" + page).c_str(), &st), 0) << page;
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << page;
    EXPECT_TRUE(WfIsLink(links + "/" + page)) << page;
  }
  struct stat after {};
  ASSERT_EQ(stat(node.c_str(), &after), 0);
  EXPECT_EQ(device, S_ISCHR(after.st_mode));
  for (const std::string& folder : {owned, pipes, links})
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/doc"))
      EXPECT_EQ(entry.path().filename().string().rfind(".pyx", 0), std::string::npos)
          << entry.path();
}

// Names of the longest lengths a folder takes (243 to 255 bytes): every command writes
// them, as its new file beside the target has a name of a bounded length of its own.
TEST_F(MqExportWriteFailure, TheLongestNamesAreWrittenOnEveryRoad)
{
  for (const size_t length : {243u, 249u, 255u}) {
    SCOPED_TRACE(length);
    const std::string folder = m_folder.File("long" + std::to_string(length));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // Each command's longest file name is `length` bytes.
    auto start = [&](const WfCommand& c) {
      size_t longest = 0;
      for (const std::string& file : c.files) longest = std::max(longest, file.size());
      return std::string(length - longest, 'n');
    };
    const apptest::Outcome run = WfRun(
        m_folder, WfLines([&](const WfCommand& c) { return folder + "/" + start(c); }), false);
    EXPECT_EQ(0, run.status) << run.out << run.err;
    EXPECT_TRUE(apptest::FailedLines(run.err).empty()) << run.out << run.err;
    std::set<std::string> expected;
    for (const WfCommand& c : WfCommands())
      for (const std::string& file : c.files) expected.insert(start(c) + file);
    for (const std::string& name : expected) {
      std::error_code ec;
      EXPECT_GT(std::filesystem::file_size(folder + "/" + name, ec), 0u) << name.size();
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path();
  }
}

// Every image format under a file-size limit of one block, which a picture of 800 x 600
// outgrows part way: each save fails saying the file is too large and keeps the previous
// file.
TEST_F(MqExportWriteFailure, EveryImageFormatUnderASizeLimitSaysTheFileIsTooLarge)
{
  const std::string folder = m_folder.File("images");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::string lines = "suppresserrordialog on\ncommandfilestoponerror off\n" +
                      apptest::ShowInNewProject("seven.kxf");
  std::vector<std::string> commands;
  std::map<std::string, std::string> previous;
  for (const std::string format : {"png", "jpg", "bmp", "tiff", "ppm", "gif", "eps", "rgb"}) {
    const std::string file = "shot." + format;
    previous[file] = "previous " + file + "\n";
    commands.push_back("export image save \"" + folder + "/" + file + "\", " + format +
                       ", 800, 600");
  }
  previous["all.bmp"] = "previous all.bmp\n";
  commands.push_back("export image saveall \"" + folder + "/all.bmp\", bmp, 800, 600");
  for (const auto& [file, bytes] : previous)
    ASSERT_TRUE(apptest::WriteText(folder + "/" + file, bytes));
  for (const std::string& command : commands) lines += command + "\n";
  const apptest::Outcome run = WfRun(m_folder, lines, false, 1);
  ExpectLinesFailed(run, commands, folder, "File too large");
  ExpectPreviousFilesKept(folder, previous);
}

}  // namespace
