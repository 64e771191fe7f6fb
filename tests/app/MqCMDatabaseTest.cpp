// The "database" commands run from command files by the program, and reload in place.
#include <gtest/gtest.h>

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
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqViewCase.h"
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

class MqCMDatabaseTest : public apptest::AppTest {};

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
  std::string text = apptest::TiltedFieldBarKxF();
  const std::string head = "*RESULTS 3\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  const size_t at = text.find(head) + head.size();
  const size_t end = text.find("\n\n", at);
  std::istringstream lines(text.substr(at, end - at));
  std::string block;
  for (int id = 0, value = 0; lines >> id >> value;)
    block += std::to_string(id) + " " + std::to_string(10 * value + 5) + "\n";
  block.pop_back();
  return text.replace(at, end - at, block);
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
    int states;                 // after a reload; 0: refused
    const char* said;
  } cases[] = {
      {"same mesh, new values", bar, BarWithNewValuesKxF(), 1, "reloaded"},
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
    if (c.written.empty())
      ASSERT_TRUE(std::filesystem::remove(file));
    else
      ASSERT_TRUE(apptest::WriteText(file, c.written));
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
    EXPECT_EQ(c.states, data->GetDatabaseAt(0)->GetMetaData()->GetNumStates());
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
    if (c.written == BarWithNewValuesKxF())
      EXPECT_NE(text(folder.File("before.txt")), text(folder.File("reloaded.txt")))
          << "the values read before";
  }
  App()->CloseProject();
  std::filesystem::current_path(before);
}

}  // namespace
