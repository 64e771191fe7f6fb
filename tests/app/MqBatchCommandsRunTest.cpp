// Commands run from a command file without a display: each does what it says or fails
// with the cause, never a success that changed nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"

namespace {

using apptest::Has;

// The failed line of the run whose text is `line`, or null.
const apptest::FailedLine* FailedLineOf(const std::vector<apptest::FailedLine>& failed,
                                        const std::string& line)
{
  for (const apptest::FailedLine& f : failed)
    if (f.command == line) return &f;
  return nullptr;
}

// Runs the lines on the two-part model shown in a new project, its errors in no dialog.
apptest::Outcome BcRunOnModel(const apptest::ScratchFolder& folder, const std::string& lines)
{
  EXPECT_TRUE(apptest::WriteText(folder.File("seven.kxf"), apptest::SevenStateTwoPartKxF()));
  return apptest::RunCommandFile(
      folder, "suppresserrordialog on\n" + apptest::ShowInNewProject("seven.kxf") + lines);
}

}  // namespace

// Lines that reported success while they changed nothing are refused with what they take
// or why; the same commands given what they take still succeed.
TEST(MqBatchCommandsRun, ACommandThatCannotDoItsWorkFails)
{
  apptest::ScratchFolder folder;
  const struct {
    const char* line;
    const char* said;  // in the failure's text; null for a line that succeeds
  } lines[] = {
      {"view viewportcfg blah", "Unknown viewport configuration \"blah\": give 1, 2h, 2v, 3h"},
      {"view viewportcfg 2h", nullptr},
      {"view lookat blah", "Numerical parameter expected. \"blah\" is not a numerical vector"},
      {"view lookat 1 2, x", "Error parsing parameter number 1."},
      {"view lookat 1 2 3, 0 0 x", "Error parsing parameter number 2."},
      {"view lookat 1 2 3, 0 0 0, 0 0 1, 1.5", nullptr},
      {"view lookat 1 2 3, , 0 0 1", nullptr},
      {"database opensecondary seven.kxf, seven.kxf",
       "Secondary file(s) not opened: seven.kxf: the reader of database \"seven.kxf\" opens no "
       "secondary files"},
      {"project save", "it has no file yet; \"project saveas <file>\" gives it one"},
      // A set filled from a selection of nodes takes no elements.
      {"set new S1", nullptr},
      {"set addelements",
       "Invalid selection type! Current is \"Node\" but \"Element\" is required."},
      {"set removeelements",
       "Invalid selection type! Current is \"Node\" but \"Element\" is required."},
  };
  std::string text = "commandfilestoponerror off\n";
  for (const auto& l : lines) text += std::string(l.line) + "\n";
  const apptest::Outcome run = BcRunOnModel(folder, text);
  EXPECT_EQ(0, run.status) << run.err;
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  for (const auto& l : lines) {
    SCOPED_TRACE(l.line);
    const apptest::FailedLine* found = FailedLineOf(failed, l.line);
    if (!l.said) {
      EXPECT_EQ(found, nullptr) << found->said;
      continue;
    }
    ASSERT_NE(found, nullptr) << "reported as done:\n" << run.out << run.err;
    EXPECT_TRUE(Has(found->said, l.said)) << found->said;
  }
  EXPECT_FALSE(Has(run.out, "Setting viewport configuration to blah")) << run.out;
  EXPECT_FALSE(Has(run.out, "Secondary file(s)")) << run.out;
}

// Without a display the view has drawn only off screen: the set commands of the view's
// volume still see it, with the camera's volume, and a cut plane made by a line reports
// itself before any draw.
TEST(MqBatchCommandsRun, TheViewVolumeAndACutPlaneWithoutADisplay)
{
  apptest::ScratchFolder folder;
  const apptest::Outcome run =
      BcRunOnModel(folder,
                   "cutplane new CP1\ncutplane info\n"
                   "set new S1\nset addallinview\nset list\nset removeallinview\nset list\n"
                   "export image save x.png, png, 64, 48\n"
                   "set addallinview\nset list\n"
                   // The camera looking away from the model: no element is in view.
                   "set clear\nview lookat 0 0 100, 0 0 200, 0 1 0\nset addallinview\nset list\n");
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_FALSE(Has(run.err, "view-volume")) << run.err;
  EXPECT_TRUE(Has(run.out, "Cut plane: CP1")) << run.out;
  EXPECT_FALSE(Has(run.out, "Cutplane index not found")) << run.out;
  EXPECT_EQ(3, apptest::Count(run.out, "All elements in view added to set \"S1\"")) << run.out;
  EXPECT_TRUE(Has(run.out, "All elements in view removed from set \"S1\"")) << run.out;
  // The model's three elements, all of them in view, then none after the removal, again all
  // after the picture was drawn, and none where the camera looks away.
  const std::string all = "\"S1\", item type element, #items 3";
  const std::string none = "\"S1\", item type element, #items 0";
  const size_t first = run.out.find(all);
  ASSERT_NE(first, std::string::npos) << run.out;
  const size_t emptied = run.out.find(none, first);
  ASSERT_NE(emptied, std::string::npos) << run.out;
  const size_t again = run.out.find(all, emptied);
  ASSERT_NE(again, std::string::npos) << run.out;
  EXPECT_NE(run.out.find(none, again), std::string::npos) << run.out;
}

// A cut plane of a case that shows no model has nothing to report: it says so, and fails.
TEST(MqBatchCommandsRun, ACutPlaneWithoutAModelIsNotComputedYet)
{
  apptest::ScratchFolder folder;
  const apptest::Outcome run = apptest::RunCommandFile(
      folder, "suppresserrordialog on\nproject new\ncutplane new CP1\ncutplane info\n");
  EXPECT_EQ(1, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(run.err, "Cut plane \"CP1\" is not computed yet")) << run.err;
}

// An image is written under the name with the format's extension added, and the message
// names that file.
TEST(MqBatchCommandsRun, AnImageNamesTheFileItWrote)
{
  apptest::ScratchFolder folder;
  const apptest::Outcome run = BcRunOnModel(
      folder, "export image save \"" + folder.File("noext") + "\", png, 64, 48\n" +
                  "export image saveall \"" + folder.File("every") + "\", jpg, 64, 48\n");
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "Active view rendered to a png file: \"" + folder.File("noext.png") +
                               "\" (64 x 48)"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "rendered to a jpg file: \"" + folder.File("every.jpg") + "\""))
      << run.out;
  std::error_code ec;
  EXPECT_GT(std::filesystem::file_size(folder.File("noext.png"), ec), 0u);
  EXPECT_GT(std::filesystem::file_size(folder.File("every.jpg"), ec), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder.File("noext")));
}

// After "database add" of a file in another folder the current folder is that one: a
// relative name is written there, and the messages name the path written, not the name
// typed alone.
TEST(MqBatchCommandsRun, RelativeExportsNameThePathWritten)
{
  apptest::ScratchFolder folder;
  std::filesystem::create_directory(folder.File("models"));
  ASSERT_TRUE(apptest::WriteText(folder.File("models/seven.kxf"), apptest::SevenStateTwoPartKxF()));
  const apptest::Outcome run =
      apptest::RunCommandFile(folder,
                              "suppresserrordialog on\nproject new\ndatabase add models/seven.kxf\n"
                              "case activeselect\ncase database seven.kxf\n"
                              "export image save rel.png, png, 100, 100\n"
                              "export image saveall every, png, 100, 100\n"
                              "export stl shape.stl\n"
                              "project saveas \"saved.jxp\"\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const std::string models = folder.File("models") + "/";
  for (const std::string& said :
       {"Active view rendered to a png file: \"" + models + "rel.png\" (100 x 100)",
        "rendered to a png file: \"" + models + "every.png\" (100 x 100)",
        "Current model exported to STL file: " + models + "shape.stl",
        "Project saved to file: " + models + "saved.jxp"})
    EXPECT_TRUE(Has(run.out, said)) << said << "\n" << run.out;
  for (const char* name : {"rel.png", "every.png", "shape.stl", "saved.jxp"})
    EXPECT_TRUE(std::filesystem::exists(models + name)) << name;
}

// The command reference the program writes marks the commands that answer "Command is not
// available.", and exactly those: every command of the reference is run, bare and with
// parameters, and the ones that answered so are the ones marked.
TEST(MqBatchCommandsRun, TheReferenceMarksTheCommandsThatAreNotAvailable)
{
  apptest::ScratchFolder folder;
  apptest::Outcome run = apptest::RunCommandFile(folder, "internal htmldoc doc\n", "doc.jxc");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  std::ifstream in(folder.File("doc/commands.html"));
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> marked;
  std::string lines = "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n";
  int commands = 0;
  for (size_t at = html.find("<tr bgcolor"); at != std::string::npos;
       at = html.find("<tr bgcolor", at + 1)) {
    const size_t start = html.find("<td>", at) + 4;
    const std::string token = html.substr(start, html.find("</td>", start) - start);
    const size_t end = html.find("</tr>", at);
    if (html.substr(at, end - at).find("<td>Not available: ") != std::string::npos)
      marked.insert(token);
    // Lines that end the run or read other files are left out.
    if (token.rfind("exit", 0) == 0 || token.rfind("source", 0) == 0) continue;
    lines += token + "\n" + token + " x, x, x, x, x, x\n";
    commands++;
  }
  ASSERT_GT(commands, 400) << html.substr(0, 2000);
  EXPECT_TRUE(marked.count("internal startdataserver")) << html.substr(0, 2000);
  run = apptest::RunCommandFile(folder, lines, "every.jxc");
  std::set<std::string> answered;
  const std::string said = " - Command is not available.";
  for (size_t at = run.err.find(said); at != std::string::npos; at = run.err.find(said, at + 1)) {
    const size_t start = run.err.rfind("source: ", at) + 8;
    answered.insert(run.err.substr(start, at - start));
  }
  EXPECT_EQ(marked, answered) << run.err.substr(0, 4000);
}
