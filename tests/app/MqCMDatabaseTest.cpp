// The "database" commands run from command files by the program, and reload in place.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxRange.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewCaseManager.h"
#include "pyxantapi/kxfx/KxFxArchiveTestSupport.h"

namespace {

using apptest::Outcome;

using apptest::Has;

// Every line runs; a failing one reports and the file goes on.
const char* const kHeader = "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n";

TEST(MqCMDatabaseRun, AddResolvesAgainstTheFolderOfTheLastDatabaseAndKeepsFailuresOut)
{
  apptest::ScratchFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  ASSERT_TRUE(apptest::WriteText(folder.File("sub/a.kxf"), apptest::TwoStateKxF()));
  ASSERT_TRUE(apptest::WriteText(folder.File("sub/b.kxf"), apptest::TwoStateKxF()));
  ASSERT_TRUE(apptest::WriteText(folder.File("sub/bad.kxf"), "*KxF-1.00\n*NODES x\n%%%\n"));
  const Outcome run = apptest::RunCommandFile(
      folder, std::string(kHeader) +
                  "database add sub/a.kxf, secret-word\n"
                  "database add b.kxf\n"  // relative to sub, where the first add went
                  "database add a.kxf\n"  // the same file again: a second database
                  "database add bad.kxf, other-secret\n"
                  "database delete bad.kxf\n"
                  "database delete a.kxf (2)\n"
                  "database delete a.kxf (2)\n"
                  "pwd\n");
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(Has(run.out, "Database \"a.kxf\" added (sub/a.kxf)")) << run.out;
  EXPECT_TRUE(Has(run.out, "Database \"b.kxf\" added (b.kxf)")) << run.out;
  EXPECT_TRUE(Has(run.out, "Database \"a.kxf (2)\" added (a.kxf)")) << run.out;
  EXPECT_TRUE(Has(run.out, "Database \"a.kxf (2)\" deleted")) << run.out;
  EXPECT_TRUE(Has(run.out, "Current directory: " + folder.File("sub"))) << run.out;
  // The file that cannot be read is reported and never stays: deleting it finds nothing.
  EXPECT_TRUE(Has(run.err, "Couldn't find any databases matching \"bad.kxf\"")) << run.err;
  EXPECT_TRUE(Has(run.err, "Couldn't find any databases matching \"a.kxf (2)\"")) << run.err;
  // Passwords are echoed nowhere, also not in the line that stops a file.
  EXPECT_FALSE(Has(run.out + run.err, "secret")) << run.out << run.err;
  const Outcome stopped = apptest::RunCommandFile(
      folder, "suppresserrordialog on\nproject new\ndatabase add sub/bad.kxf, my-secret\n");
  EXPECT_EQ(1, stopped.status);
  EXPECT_TRUE(Has(stopped.err, "Command: >database add sub/bad.kxf, *****")) << stopped.err;
  EXPECT_FALSE(Has(stopped.out + stopped.err, "secret")) << stopped.out << stopped.err;
}

// A password reaches the reader of a locked KxFx archive: the right one opens it, a wrong
// one or none does not; neither is echoed.
TEST(MqCMDatabaseRun, APasswordOpensALockedArchive)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(kxfxarchive::WriteArchiveFile(folder.File("locked.kxfx"), "pass-7"));
  const Outcome run = apptest::RunCommandFile(folder, std::string(kHeader) +
                                                          "database add locked.kxfx, wrong-9\n"
                                                          "database add locked.kxfx\n"
                                                          "database add locked.kxfx, pass-7\n"
                                                          "case database locked.kxfx\n"
                                                          "database reload locked.kxfx\n");
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(Has(run.out, "Database \"locked.kxfx\" added (locked.kxfx)")) << run.out;
  // A reload takes the case's properties from the archive again.
  EXPECT_TRUE(Has(run.out, "Database \"locked.kxfx\" reloaded")) << run.out << run.err;
  EXPECT_FALSE(Has(run.out, "locked.kxfx (2)")) << run.out;  // the two failures stayed out
  EXPECT_FALSE(Has(run.out + run.err, "pass-7")) << run.out << run.err;
  EXPECT_FALSE(Has(run.out + run.err, "wrong-9")) << run.out << run.err;
}

TEST(MqCMDatabaseRun, NameMatchingDeleteAndOpenSecondary)
{
  apptest::ScratchFolder folder;
  for (const char* name : {"abcd", "abc", "xcd"})
    ASSERT_TRUE(apptest::WriteText(folder.File(name), apptest::TwoStateKxF()));
  const Outcome run = apptest::RunCommandFile(
      folder, std::string(kHeader) +
                  "database add abcd\ndatabase add abc\ndatabase add xcd\n"
                  "database delete abc\n"  // abcd first: ambiguous
                  "database opensecondary abc, abcd \"missing file.kxf\" xcd\n"
                  "database opensecondary abc, abcd xcd\n"  // warns, takes abcd
                  "database opensecondary \" \", abcd\n"
                  "database reload ABC\n"  // still ambiguous
                  "database delete cd\n"   // xcd: position 1 before 2
                  "case activeselect\ncase database \"abcd\"\n"
                  "case select Case 2\ncase database \"abcd\"\n"
                  "database delete abcd\n");
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(Has(run.err, "Database name ambiguous, \"abc\" has multiple (2) matches")) << run.err;
  EXPECT_TRUE(Has(run.err, "Database name ambiguous, \"ABC\" has multiple (2) matches")) << run.err;
  EXPECT_TRUE(Has(run.err, "\"abc\" has multiple matches (2)\nChoosing first match")) << run.err;
  EXPECT_TRUE(Has(run.err, "File \"missing file.kxf\" does not exist")) << run.err;
  // The KxF reader takes no additional files: a failure that says so, never a success.
  EXPECT_TRUE(Has(run.err,
                  "Secondary file(s) not opened: abcd, xcd: the reader of database "
                  "\"abcd\" opens no secondary files"))
      << run.err;
  EXPECT_FALSE(Has(run.out, "Secondary file(s)")) << run.out;
  EXPECT_TRUE(Has(run.err, "Invalid database")) << run.err;
  EXPECT_TRUE(Has(run.out, "Database \"xcd\" deleted")) << run.out;
  EXPECT_TRUE(
      Has(run.err, "Cannot delete database, database is used by case(s):\n  Case 1, Case 2"))
      << run.err;
}

class MqCMDatabaseTest : public apptest::AppTest {
 protected:
  // A new project whose active case shows the file, its database named `name`.
  static void OpenInCase(const std::string& file, const std::string& name)
  {
    std::string out, err;
    EXPECT_EQ(256, Run("project new"));
    EXPECT_EQ(256, Run("database add " + file, &out, &err)) << err;
    EXPECT_EQ(256, Run("case activeselect"));
    EXPECT_EQ(256, Run("case database " + name, &out, &err)) << err;
  }
};

TEST_F(MqCMDatabaseTest, ReloadFollowsTheFileOrDropsTheDatabase)
{
  apptest::ScratchFolder folder;
  // An earlier test may have left the working folder in a scratch folder that is gone.
  std::error_code gone;
  std::filesystem::path before = std::filesystem::current_path(gone);
  if (gone) before = std::filesystem::temp_directory_path();
  const std::string file = folder.File("two.kxf");
  ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
  ASSERT_EQ(256, Run("project new"));
  std::string out, err;
  ASSERT_EQ(256, Run("database add " + file, &out, &err)) << err;
  ASSERT_EQ(256, Run("case activeselect"));
  ASSERT_EQ(256, Run("case database two.kxf", &out, &err)) << err;
  MqDataManager* data = App()->GetDataManager();
  ASSERT_EQ(1, data->GetNumDatabases());
  EXPECT_EQ(2, data->GetDatabaseAt(0)->GetMetaData()->GetNumStates());

  // The file gained a state.
  ASSERT_TRUE(apptest::WriteText(file, apptest::ThreeStateKxF()));
  EXPECT_EQ(256, Run("database reload two", &out, &err)) << err;
  EXPECT_TRUE(Has(out, "Database \"two.kxf\" reloaded")) << out;
  ASSERT_EQ(1, data->GetNumDatabases());
  EXPECT_EQ(3, data->GetDatabaseAt(0)->GetMetaData()->GetNumStates());
  MqViewCase* shown = App()->GetFrameSetManager()->GetCaseByID(1);
  ASSERT_TRUE(shown);
  EXPECT_EQ(data->GetDatabaseAt(0)->GetID(), shown->GetDatabaseID());
  EXPECT_GT(shown->GetNumFrames(), 0);

  // The file can no longer be read: the cases let go and the database is gone.
  ASSERT_TRUE(apptest::WriteText(file, "not a result file\n"));
  EXPECT_EQ(17, Run("database reload two", &out, &err));
  EXPECT_TRUE(Has(err, "Error reloading database \"two\"")) << err;
  EXPECT_EQ(0, data->GetNumDatabases());
  EXPECT_EQ(-1, shown->GetDatabaseID());
  EXPECT_EQ(0, shown->GetNumFrames());
  EXPECT_EQ(17, Run("database reload two", &out, &err));
  EXPECT_TRUE(Has(err, "Cannot reload database, no databases present")) << err;

  // The file was removed: the failure names it and says so, and the case that showed it
  // keeps none of its results.
  ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
  ASSERT_EQ(256, Run("database add " + file, &out, &err)) << err;
  ASSERT_EQ(256, Run("case database two.kxf", &out, &err)) << err;
  ASSERT_EQ(256, Run("result fringes stress", &out, &err)) << err;
  ASSERT_GE(shown->GetFrameGenerator()->GetFringeResultID().first, 0);
  ASSERT_TRUE(std::filesystem::remove(file));
  EXPECT_EQ(17, Run("database reload two", &out, &err));
  EXPECT_TRUE(Has(err, "Error reloading database \"two\": " + file + " does not exist any more"))
      << err;
  EXPECT_EQ(0, data->GetNumDatabases());
  EXPECT_EQ(-1, shown->GetDatabaseID());
  EXPECT_EQ(-1, shown->GetFrameGenerator()->GetFringeResultID().first);
  EXPECT_EQ(17, Run("database delete two", &out, &err));
  EXPECT_TRUE(Has(err, "Cannot delete database, no databases present")) << err;
  App()->CloseProject();
  std::filesystem::current_path(before);
}

// The bar of four hexahedra with its temperature at each node times ten plus five, as a
// run of the same job with other loads writes it.
std::string BarWithNewValuesKxF()
{
  return apptest::TiltedFieldBarWithValuesKxF([](int v) { return 10 * v + 5; });
}

// The bar with each node's temperature v as 6 - v: the file keeps its size.
std::string BarWithMirroredValuesKxF()
{
  return apptest::TiltedFieldBarWithValuesKxF([](int v) { return 6 - v; });
}

// A file written over in place is reloaded as a fresh open of it shows it (its values, its
// states) or refused saying why, and the commands after it work on what the case then
// holds: never "reloaded" over values or parts the file no longer holds.
TEST_F(MqCMDatabaseTest, AReloadOfAFileRewrittenInPlaceShowsWhatAFreshOpenShows)
{
  apptest::ScratchFolder folder;
  std::error_code gone;
  std::filesystem::path before = std::filesystem::current_path(gone);
  if (gone) before = std::filesystem::temp_directory_path();
  const std::string bar = apptest::TiltedFieldBarKxF();
  std::string otherBar = bar;
  otherBar.replace(otherBar.find("%NAME \"Block\""), 14, "%NAME \"Plank\"");
  const std::string whole = apptest::TwoStateKxF();
  const struct {
    const char* what;
    std::string read, written;  // written empty: the file is deleted
    int states;                 // after a reload; 0: refused; -1: one, the time kept
    const char* said;
  } cases[] = {
      {"same mesh, new values", bar, BarWithNewValuesKxF(), 1, "reloaded"},
      // A stamp of the size alone would take these for the file read before.
      {"same size, new values", bar, BarWithMirroredValuesKxF(), 1, "reloaded"},
      {"same size and modification time", bar, BarWithMirroredValuesKxF(), -1, "reloaded"},
      {"more states", whole, apptest::ThreeStateKxF(), 3, "reloaded"},
      {"fewer states", apptest::ThreeStateKxF(), whole, 2, "reloaded"},
      {"unchanged", bar, bar, 1, "reloaded"},
      {"another model", bar, otherBar, 0, "changed since it was read and holds other parts now"},
      {"cut", bar, bar.substr(0, bar.size() / 3), 0, "Error reloading database"},
      {"deleted", bar, "", 0, "does not exist any more"},
  };
  MqDataManager* data = App()->GetDataManager();
  const auto text = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = folder.File("job.kxf");
    ASSERT_TRUE(apptest::WriteText(file, c.read));
    ASSERT_EQ(256, Run("project new"));
    std::string out, err;
    ASSERT_EQ(256, Run("database add " + file, &out, &err)) << err;
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database job.kxf", &out, &err)) << err;
    ASSERT_EQ(256, Run("result fringes Temperature", &out, &err)) << err;
    ASSERT_LE(256, Run("result sample " + folder.File("before.txt") + ", 3, 2, 2", &out, &err))
        << err;
    const auto written = std::filesystem::last_write_time(file);
    if (c.written.empty())
      ASSERT_TRUE(std::filesystem::remove(file));
    else
      ASSERT_TRUE(apptest::WriteText(file, c.written));
    if (c.states == -1) std::filesystem::last_write_time(file, written);
    const int code = Run("database reload job.kxf", &out, &err);
    const std::string stl = folder.File("after.stl");
    std::filesystem::remove(stl);
    if (c.states == 0) {
      EXPECT_EQ(17, code) << out;
      EXPECT_TRUE(Has(err, c.said)) << err;
      EXPECT_FALSE(Has(out, "reloaded")) << out;
      EXPECT_EQ(0, data->GetNumDatabases());
      // The case holds no database: what needs one says so, and nothing is written.
      EXPECT_GT(256, Run("set new S2", &out, &err));
      EXPECT_TRUE(Has(err, "No database set for this case")) << err;
      EXPECT_GT(256, Run("export stl " + stl, &out, &err));
      EXPECT_FALSE(std::filesystem::exists(stl));
      continue;
    }
    EXPECT_EQ(256, code) << err;
    EXPECT_TRUE(Has(out, "Database \"job.kxf\" reloaded")) << out;
    ASSERT_EQ(1, data->GetNumDatabases());
    EXPECT_EQ(c.states < 0 ? 1 : c.states, data->GetDatabaseAt(0)->GetMetaData()->GetNumStates());
    ASSERT_LE(256, Run("result fringes Temperature", &out, &err)) << err;
    ASSERT_LE(256, Run("result sample " + folder.File("reloaded.txt") + ", 3, 2, 2", &out, &err))
        << err;
    EXPECT_EQ(256, Run("set new S2", &out, &err)) << err;
    EXPECT_EQ(256, Run("export stl " + stl, &out, &err)) << err;
    EXPECT_TRUE(std::filesystem::exists(stl));
    // A fresh open of the file as it is now samples the same values.
    ASSERT_TRUE(apptest::WriteText(folder.File("fresh.kxf"), c.written));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + folder.File("fresh.kxf"), &out, &err)) << err;
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database fresh.kxf", &out, &err)) << err;
    ASSERT_EQ(256, Run("result fringes Temperature", &out, &err)) << err;
    ASSERT_LE(256, Run("result sample " + folder.File("fresh.txt") + ", 3, 2, 2", &out, &err))
        << err;
    EXPECT_EQ(text(folder.File("fresh.txt")), text(folder.File("reloaded.txt")));
    if (c.read == bar && c.written != bar)
      EXPECT_NE(text(folder.File("before.txt")), text(folder.File("reloaded.txt")))
          << "the values read before";
  }
  App()->CloseProject();
  std::filesystem::current_path(before);
}

// A file of the shared real data (PX_REAL_DATA overrides the folder).
std::string ReloadRealFile(const std::string& name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + name;
}

// A reload keeps the sets made in the case where the file still holds the elements they
// name, and lets go of them saying so where it does not; either way "set new" works after
// it, and what the case then shows and writes is what a fresh open with the same choices
// shows and writes.
TEST_F(MqCMDatabaseTest, AReloadKeepsTheSetsWhoseElementsTheFileStillHolds)
{
  apptest::ScratchFolder folder;
  std::error_code gone;
  std::filesystem::path before = std::filesystem::current_path(gone);
  if (gone) before = std::filesystem::temp_directory_path();
  const std::string bar = apptest::TiltedFieldBarKxF();
  // The same part, "Block" of ID 1, with a hexahedron less: the set's last item names none.
  std::string shorter = bar;
  const std::string last = "4 4 5 10 9 14 15 20 19\n";
  shorter.erase(shorter.find(last), last.size());
  // The same part with its elements numbered anew: each index names another element.
  std::string renumbered = bar;
  for (const char* id : {"1 1 2", "2 2 3", "3 3 4", "4 4 5"})
    renumbered.replace(renumbered.find(std::string("\n") + id), 2, std::string("\n1") + id[0]);
  const std::string small = apptest::ReadBytes(ReloadRealFile("nastran_op2/9zk6b5uuo.op2"));
  const std::string large = apptest::ReadBytes(ReloadRealFile("nastran_op2/hm14.op2"));
  const std::string family = ReloadRealFile("lsdyna_d3plot/simple_d3plot/");
  const struct {
    const char* what;
    const char* name;
    std::string read, written;  // written empty: the file is left as it is
    bool touch;
    const char* added;  // a member of the family written after the open
    bool kept;
  } cases[] = {
      {"unchanged", "bar.kxf", bar, "", false, nullptr, true},
      {"touched", "bar.kxf", bar, "", true, nullptr, true},
      {"the same bytes copied over", "bar.kxf", bar, bar, false, nullptr, true},
      {"same mesh, new values", "bar.kxf", bar, BarWithMirroredValuesKxF(), false, nullptr, true},
      {"an element less, same part", "bar.kxf", bar, shorter, false, nullptr, false},
      {"elements numbered anew, same part", "bar.kxf", bar, renumbered, false, nullptr, false},
      {"another mesh under the same part name", "x.op2", small, large, false, nullptr, false},
      {"a family that grew", "d3plot", apptest::ReadBytes(family + "d3plot"), "", false, "d3plot01",
       true},
  };
  const auto fill = [](const char* set) {
    std::string out, err;
    EXPECT_EQ(256, Run(std::string("set new ") + set, &out, &err)) << err;
    EXPECT_EQ(256, Run("set addallinview", &out, &err)) << err;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.read.empty()) << "missing real file";
    std::filesystem::remove_all(folder.File("now"));
    std::filesystem::remove_all(folder.File("fresh"));
    std::filesystem::create_directories(folder.File("now"));
    std::filesystem::create_directories(folder.File("fresh"));
    const std::string file = folder.File("now/") + c.name;
    ASSERT_TRUE(apptest::WriteText(file, c.read));
    OpenInCase(file, c.name);
    fill("S1");
    if (!c.written.empty()) ASSERT_TRUE(apptest::WriteText(file, c.written));
    if (c.touch)
      std::filesystem::last_write_time(
          file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    if (c.added) std::filesystem::copy_file(family + c.added, folder.File("now/") + c.added);
    std::string out, err;
    ASSERT_EQ(256, Run(std::string("database reload ") + c.name, &out, &err)) << err;
    EXPECT_TRUE(Has(out, "reloaded")) << out;
    EXPECT_EQ(!c.kept, Has(out + err, "Set \"S1\" removed: " + file +
                                          " changed since it was read and no longer holds the "
                                          "elements of the set"))
        << out << err;
    ASSERT_EQ(256, Run("view reset"));
    EXPECT_LE(256, Run("set list", &out, &err)) << err;
    EXPECT_EQ(c.kept, Has(out, "\"S1\"")) << out;
    fill("S2");
    const std::string reloaded = folder.File("reloaded.stl");
    ASSERT_EQ(256, Run("export stl " + reloaded, &out, &err)) << err;
    // A fresh open of the files as they are now, with the sets the case kept.
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("now")))
      std::filesystem::copy_file(entry.path(),
                                 folder.File("fresh/") + entry.path().filename().string());
    OpenInCase(folder.File("fresh/") + c.name, c.name);
    ASSERT_EQ(256, Run("view reset"));
    if (c.kept) fill("S1");
    fill("S2");
    const std::string fresh = folder.File("fresh.stl");
    ASSERT_EQ(256, Run("export stl " + fresh, &out, &err)) << err;
    const std::string drawn = apptest::ReadBytes(reloaded);
    EXPECT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn == apptest::ReadBytes(fresh))
        << drawn.size() << " bytes written where a fresh open writes "
        << apptest::ReadBytes(fresh).size();
  }
  App()->CloseProject();
  std::filesystem::current_path(before);
}

// The plate written again with its results numbered anew (the temperature and the
// displacement under other IDs) and its displacement three times as large; with `renamed`
// the displacement has another name, as a modal run's shapes have.
std::string PlateWithResultsNumberedAnew(bool renamed)
{
  std::string text = apptest::TwoStateKxF();
  text.replace(text.find("*PYXANTSCALAR 12"), 16, "*PYXANTSCALAR 22");
  text.replace(text.find("*PYXANTDISPLACEMENT 15"), 22, "*PYXANTDISPLACEMENT 25");
  if (renamed) text.replace(text.find("\"Displacement\""), 14, "\"Mode 1\"");
  for (int n = 1; n <= 6; n++) {
    const std::string was = std::to_string(n) + " 0 0 0." + std::to_string(n) + "\n";
    text.replace(text.find(was), was.size(),
                 std::to_string(n) + " 0 0 " + std::to_string(0.3 * n).substr(0, 3) + "\n");
  }
  return text;
}

// A file written over with the same parts and its results numbered anew: after a reload
// the case shows the displacement and the fringe it showed, by their names (the one the
// file no longer holds becomes what a fresh open shows), and the picture is a fresh open's
// with the same choices.
TEST_F(MqCMDatabaseTest, AReloadOfAFileWithItsResultsNumberedAnewShowsTheSameChoices)
{
  apptest::ScratchFolder folder;
  std::error_code gone;
  std::filesystem::path before = std::filesystem::current_path(gone);
  if (gone) before = std::filesystem::temp_directory_path();
  // The model as drawn (deformed, its fringe's result named) after "view reset".
  const auto picture = [&folder](const char* name) {
    std::string out, err;
    EXPECT_EQ(256, Run("view reset", &out, &err)) << err;
    EXPECT_EQ(256, Run("export stl \"" + folder.File(name) + "\"", &out, &err)) << err;
    const MqViewCase* shown = App()->GetFrameSetManager()->GetCaseByID(1);
    return (shown ? apptest::Utf8(shown->GetSelectedResultsText()) : std::string("no case")) +
           "\n" + apptest::ReadBytes(folder.File(name));
  };
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "the displacement renamed" : "the same names");
    const std::string file = folder.File("plate.kxf");
    ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
    std::string out, err;
    OpenInCase(file, "plate.kxf");
    ASSERT_LE(256, Run("result fringes Temperature", &out, &err)) << err;
    const std::string shown = picture("before.stl");
    ASSERT_TRUE(apptest::WriteText(file, PlateWithResultsNumberedAnew(renamed)));
    ASSERT_EQ(256, Run("database reload plate.kxf", &out, &err)) << err;
    const std::string reloaded = picture("reloaded.stl");
    ASSERT_TRUE(
        apptest::WriteText(folder.File("fresh.kxf"), PlateWithResultsNumberedAnew(renamed)));
    OpenInCase(folder.File("fresh.kxf"), "fresh.kxf");
    ASSERT_LE(256, Run("result fringes Temperature", &out, &err)) << err;
    const std::string fresh = picture("fresh.stl");
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(shown, fresh) << "the new displacement changes nothing";
    EXPECT_EQ(fresh.substr(0, fresh.find('\n')), reloaded.substr(0, reloaded.find('\n')));
    EXPECT_TRUE(reloaded == fresh) << "the model drawn after the reload is not a fresh open's";
  }
  App()->CloseProject();
  std::filesystem::current_path(before);
}

// After a reload of a file with new values the case's objects hold the new display
// model's values: the fringe's legend range its page shows (and applies when Auto range
// is unticked) is a fresh open's, not the range read before.
TEST_F(MqCMDatabaseTest, AReloadReadsTheObjectsValuesAgain)
{
  apptest::ScratchFolder folder;
  std::error_code gone;
  std::filesystem::path before = std::filesystem::current_path(gone);
  if (gone) before = std::filesystem::temp_directory_path();
  const auto range = [](const char* file) {
    std::string out, err;
    EXPECT_LE(256, Run("result fringes Temperature", &out, &err)) << err;
    MqViewCase* shown = App()->GetFrameSetManager()->GetCaseByID(1);
    MqObjectClass* scalars = shown ? shown->GetOCManager()->GetClass(1) : nullptr;
    MqPropertiesObject* object = scalars && scalars->GetNumPropertiesObjects() > 0
                                     ? scalars->GetPropertiesObject(0)
                                     : nullptr;
    const MqPropVal* value = object ? object->GetPropVal(451) : nullptr;
    if (!value) return std::string("no range of ") + file;
    const KxFloatRange r = value->GetFloatRange();
    return std::to_string(r.min) + " .. " + std::to_string(r.max);
  };
  const std::string file = folder.File("bar.kxf");
  ASSERT_TRUE(apptest::WriteText(file, apptest::TiltedFieldBarKxF()));
  std::string out, err;
  OpenInCase(file, "bar.kxf");
  const std::string read = range("bar.kxf");
  ASSERT_TRUE(apptest::WriteText(file, BarWithNewValuesKxF()));
  ASSERT_EQ(256, Run("database reload bar.kxf", &out, &err)) << err;
  const std::string reloaded = range("bar.kxf");
  ASSERT_TRUE(apptest::WriteText(folder.File("fresh.kxf"), BarWithNewValuesKxF()));
  OpenInCase(folder.File("fresh.kxf"), "fresh.kxf");
  const std::string fresh = range("fresh.kxf");
  EXPECT_NE(read, fresh);
  EXPECT_EQ(fresh, reloaded);
  App()->CloseProject();
  std::filesystem::current_path(before);
}

}  // namespace
