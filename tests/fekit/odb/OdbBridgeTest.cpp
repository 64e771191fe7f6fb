// The output-database bridge's life cycle through the library's own entries: the
// interface initialised once, the guarded open with both of its failure paths, the path
// use table shared by libraries, the upgrade and the release.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodb.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using odbtest::OdbBuilder;
using odbtest::OdbTestAdapter;

// Drives the open, close, upgrade and release of output databases through the library's entries,
// against an adapter that plays the database interface and can be told to fail a chosen call. A
// test registers databases with the adapter, makes a library with Lib(), calls the entries and
// compares the library's fields, the reported errors and the adapter's call counts. A database has
// to be registered before the library opens it, or the open reports that it cannot open the file.
// The path table and the use count are shared between libraries, so the tests check that a path's
// uses return to zero after the last release.
class OdbBridge : public odbtest::OdbLibraries {};

// Asks for the set flag before the text, so that a property nobody stored gives "(unset)" and
// cannot be mistaken for one that holds an empty text.
std::string GPropText(vdm_ABALib* p, int type)
{
  int set = 0;
  vis_GPropValueFlag(p->gprop, type, &set);
  if (!set) return "(unset)";
  char text[256] = {0};
  vis_GPropValueString(p->gprop, type, text);
  return text;
}

int UpgradeFlag(vdm_ABALib* p)
{
  // Starts at a value that is neither of the two expected flags, so a query that writes nothing
  // cannot pass for 0 or 1.
  int flag = -1;
  vdm_ABALibGetInteger(p, -1, &flag);
  return flag;
}

// First in its binary, so that it sees the process before any database was used.
TEST_F(OdbBridge, InterfaceIsInitialisedOnceBeforeTheFirstUpgradeOrOpen)
{
  // The expectations are relative to this count. If the process has used no database yet, the
  // upgrade below must initialise the interface exactly once; otherwise no further initialisation
  // may be seen.
  const int before = vdm_odbUseCount();
  adapter->Add("old.odb", OdbBuilder());
  adapter->Add("a.odb", OdbBuilder());
  adapter->Add("b.odb", OdbBuilder());
  vdm_ABALib* p = Lib();
  vdm_ABALibUpgrade(p, "old.odb", "new.odb");
  EXPECT_EQ(Count().initialize, before == 0 ? 1 : 0);
  EXPECT_EQ(Count().upgrade, 1);
  // Opening a.odb a second time after its close is a new open: the three rounds give three opens
  // and three closes, and with the upgrade before them the use count grows by four.
  for (const char* path : {"a.odb", "b.odb", "a.odb"}) {
    vdm_ABALibOpen(p, 0, path, 8);
    EXPECT_EQ(p->frame.open, 8) << path;
    vdm_ABALibClose(p);
  }
  EXPECT_EQ(Count().initialize, before == 0 ? 1 : 0);
  EXPECT_EQ(vdm_odbUseCount(), before + 4);
  EXPECT_EQ(Count().open, 3);
  EXPECT_EQ(Count().close, 3);
}

TEST_F(OdbBridge, OpenOutcomes)
{
  struct Case {
    const char* what;
    // A function rather than a ready database, because the adapter is installed anew for each case
    // and the case has to fill that one.
    std::function<void(OdbTestAdapter&)> setUp;
    Report report;        // name "" when nothing is reported
    int open;             // the library's file type afterwards
    int upgrade;          // the upgrade flag
    int closedAtOpen;     // databases closed by the open itself
    std::string version;  // global property 6 ("" when not read)
  };
  // Twenty letters, four more than the version property keeps: the case below expects
  // "abcdefghijklmnop".
  const std::string version20 = "abcdefghijklmnopqrst";
  const Case cases[] = {
      {"readable",
       [](OdbTestAdapter& a) {
         // The version is the third blank-separated word of the job's version text, here
         // "v6.24-1". With only two words, as in the next case, the property reads "Unknown".
         a.Add(
             "a.odb",
             OdbBuilder().JobVersion("Abq 2024 v6.24-1").Node(1, 0, 0, 0).Element(1, "MASS", {1}));
       },
       {"", 0, ""},
       8,
       0,
       0,
       "v6.24-1"},
      {"two-word version",
       [](OdbTestAdapter& a) {
         a.Add("a.odb",
               OdbBuilder().JobVersion("Abq 2024").Node(1, 0, 0, 0).Element(1, "MASS", {1}));
       },
       {"", 0, ""},
       8,
       0,
       0,
       "Unknown"},
      {"long version word",
       [&](OdbTestAdapter& a) {
         a.Add("a.odb", OdbBuilder()
                            .JobVersion("Abq 2024 " + version20)
                            .Node(1, 0, 0, 0)
                            .Element(1, "MASS", {1}));
       },
       {"", 0, ""},
       8,
       0,
       0,
       version20.substr(0, 16)},
      {"no such database",
       [](OdbTestAdapter&) {},
       {"vdm_odbOpen", 6, "Cannot open file a.odb"},
       0,
       0,
       0,
       ""},
      {"open refused, database asks for an upgrade",
       [](OdbTestAdapter& a) {
         // The upgrade flag follows the database's answer, not the failure alone: the next case
         // refuses the open without this requirement and expects flag 0.
         a.FailOpen("a.odb", "database of an older release");
         a.RequireUpgrade("a.odb");
       },
       {"vdm_odbOpen", 6, "database of an older release"},
       0,
       1,
       0,
       ""},
      {"open refused, current release",
       [](OdbTestAdapter& a) { a.FailOpen("a.odb", "database is locked"); },
       {"vdm_odbOpen", 6, "database is locked"},
       0,
       0,
       0,
       ""},
      {"job data unreadable after the open",
       [](OdbTestAdapter& a) {
         a.Add("a.odb", OdbBuilder());
         // The number picks which call of that name fails, here the first. By then the database is
         // open, so the failed open has to close it again, which is why one close is expected from
         // the open itself.
         a.FailCall("Database::jobVersion", 1, "job data unreadable");
       },
       {"vdm_odbOpen", 6, "job data unreadable"},
       0,
       0,
       1,
       ""},
      {"foreign exception after the open",
       [](OdbTestAdapter& a) {
         a.Add("a.odb", OdbBuilder());
         // The last argument makes the adapter throw something other than the interface's own
         // exception. Its text is not passed on; the report says "internal error" instead.
         a.FailCall("Database::jobVersion", 1, "out of luck", true);
       },
       {"vdm_odbOpen", 6, "internal error"},
       0,
       0,
       1,
       ""},
      {"title unreadable: the database stays open",
       [](OdbTestAdapter& a) {
         // The version has been stored by the time the title is read, so "v7" is expected. From
         // that point a failure is reported, yet the library remains open and still has to be
         // closed by its user.
         a.Add("a.odb", OdbBuilder().JobVersion("Abq 2024 v7"));
         a.FailCall("Database::analysisTitle", 1, "title unreadable");
       },
       {"vdm_odbOpen", 6, "title unreadable"},
       8,
       0,
       0,
       "v7"},
      {"foreign exception later: the database stays open",
       [](OdbTestAdapter& a) {
         a.Add("a.odb", OdbBuilder().JobVersion("Abq 2024 v7"));
         a.FailCall("Database::hasSectorDefinition", 1, "out of luck", true);
       },
       {"vdm_odbOpen", 6, "internal error"},
       8,
       0,
       0,
       "v7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The close counts below are expected for one case alone, so each case needs an adapter whose
    // counts start from zero.
    OdbTestAdapter& a = OdbTestAdapter::Install();
    c.setUp(a);
    vdm_ABALib* p = Lib();
    {
      // The recorder lives only for this block, so it covers the open and the error query but not
      // the close further down.
      ErrorRecorder errors;
      vdm_ABALibOpen(p, 0, "a.odb", 8);
      if (c.report.name.empty()) {
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      } else {
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Last(), c.report);
      }
      EXPECT_EQ(vdm_ABALibError(p), c.report.code);
    }
    EXPECT_EQ(p->frame.open, c.open);
    EXPECT_EQ(UpgradeFlag(p), c.upgrade);
    // "Cannot open file" needs no question about the release.
    if (c.report.message.rfind("Cannot open file", 0) == 0)
      EXPECT_EQ(a.Calls("isUpgradeRequired"), 0);
    EXPECT_EQ(Count().close, c.closedAtOpen);
    // The value is 10 plus the number of libraries holding the path while the table exists, and 0
    // when there is no table. One open library gives 11; a failed open must leave no table behind.
    EXPECT_EQ(vdm_odbPathUses("a.odb"), c.open ? 11 : 0);
    EXPECT_EQ(GPropText(p, 6), c.version.empty() ? "(unset)" : c.version);
    if (p->frame.open) vdm_ABALibClose(p);
    // Every database opened is closed once, and the path table is gone.
    EXPECT_EQ(Count().close, Count().open);
    EXPECT_EQ(vdm_odbPathUses("a.odb"), 0);
    EXPECT_EQ(p->frame.open, 0);
  }
}

TEST_F(OdbBridge, GlobalValuesOfTheDatabase)
{
  // The direction is the unit vector from the first axis point to the second: {1, 2, 3} to {1, 2,
  // 7} differs by {0, 0, 4}, giving {0, 0, 1}. Coincident points have no direction, so property 12
  // must stay unset while the point in property 11 is still stored.
  struct Case {
    const char* what;
    OdbBuilder builder;
    bool hasDirection;
    double direction[3];
  };
  const Case cases[] = {
      {"sector with an axis",
       OdbBuilder().Title("rotor").Sector(12, {1, 2, 3}, {1, 2, 7}),
       true,
       {0, 0, 1}},
      {"sector on coincident points",
       OdbBuilder().Title("rotor").Sector(12, {1, 2, 3}, {1, 2, 3}),
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases use the same path, which works because the library of the previous case was
    // closed and no longer holds it.
    adapter->Add("r.odb", c.builder);
    vdm_ABALib* p = Lib();
    vdm_ABALibOpen(p, 0, "r.odb", 8);
    ASSERT_EQ(p->frame.open, 8);
    EXPECT_EQ(GPropText(p, 3), "rotor");
    EXPECT_EQ(GPropText(p, 5), "Simulia");
    int type = 0, sectors = 0, flag = 0;
    vis_GPropValueInteger(p->gprop, 2, &type);
    vis_GPropValueInteger(p->gprop, 10, &sectors);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(sectors, 12);
    double from[3] = {0, 0, 0};
    vis_GPropValueDouble(p->gprop, 11, from);
    EXPECT_EQ(from[0], 1.0);
    EXPECT_EQ(from[2], 3.0);
    vis_GPropValueFlag(p->gprop, 12, &flag);
    EXPECT_EQ(flag != 0, c.hasDirection);
    if (c.hasDirection) {
      double dir[3] = {0, 0, 0};
      vis_GPropValueDouble(p->gprop, 12, dir);
      EXPECT_EQ(dir[2], 1.0);
      EXPECT_EQ(dir[0], 0.0);
    }
    EXPECT_STREQ(p->odbf.asmname, "ASSEMBLY");
    vdm_ABALibClose(p);
  }
  // An unnamed root assembly takes the default name.
  adapter->Add("n.odb", OdbBuilder().AssemblyName(""));
  vdm_ABALib* p = Lib();
  vdm_ABALibOpen(p, 0, "n.odb", 8);
  EXPECT_STREQ(p->odbf.asmname, "ASSEMBLY");
}

TEST_F(OdbBridge, LibrariesSharingAPathCloseItWithTheLastOne)
{
  adapter->Add("a.odb", OdbBuilder());
  adapter->Add("b.odb", OdbBuilder());
  vdm_ABALib* one = Lib();
  vdm_ABALib* two = Lib();
  vdm_ABALib* other = Lib();
  vdm_ABALibOpen(one, 0, "a.odb", 8);
  vdm_ABALibOpen(two, 0, "a.odb", 8);
  vdm_ABALibOpen(other, 0, "b.odb", 8);
  // Two libraries hold a.odb, hence 10 + 2. The third one holds another path and does not count
  // here.
  EXPECT_EQ(vdm_odbPathUses("a.odb"), 12);
  vdm_ABALibClose(one);
  EXPECT_EQ(vdm_odbPathUses("a.odb"), 11);
  EXPECT_EQ(Count().close, 0);
  vdm_ABALibClose(two);
  EXPECT_EQ(vdm_odbPathUses("a.odb"), 10);  // the table stays while b.odb is held
  EXPECT_EQ(Count().close, 1);
  // A second release of a closed library frees and closes nothing.
  vdm_odbRelease(two);
  EXPECT_EQ(Count().close, 1);
  EXPECT_EQ(vdm_odbPathUses("a.odb"), 10);
  // Ending a library that is still open releases its database too.
  vdm_ABALibEnd(other);
  // This library was made last, so the last entry of the fixture's list is the one just ended. It
  // is taken off because its pointer is no longer valid.
  libs.pop_back();
  EXPECT_EQ(Count().close, 2);
  // With b.odb gone no path is held, so the table itself goes and a.odb reads 0 instead of the 10
  // seen before.
  EXPECT_EQ(vdm_odbPathUses("b.odb"), 0);
  EXPECT_EQ(vdm_odbPathUses("a.odb"), 0);
}

TEST_F(OdbBridge, StatusTwoOpensNothingAndStaysOpenForWriting)
{
  // With status 2 the open only records the path as the new name and marks the library open. The
  // interface is not called, so the close has no database to release and must not report an error.
  vdm_ABALib* p = Lib(2);
  ErrorRecorder errors;
  vdm_ABALibOpen(p, 0, "new.odb", 8);
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(p->frame.open, 8);
  EXPECT_STREQ(p->odbf.newname, "new.odb");
  EXPECT_EQ(Count().open, 0);
  vdm_ABALibClose(p);
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(vdm_odbPathUses("new.odb"), 0);
}

TEST_F(OdbBridge, PathLongerThanTheRecordIsRefusedWhole)
{
  // Four characters longer than VDM_ABALIB_PATH. The database is registered under this full path,
  // so the refusal comes from the length and not from a missing file.
  const std::string path = std::string(VDM_ABALIB_PATH, 'p') + ".odb";
  adapter->Add(path, OdbBuilder());
  vdm_ABALib* p = Lib();
  ErrorRecorder errors;
  vdm_ABALibOpen(p, 0, path.c_str(), 8);
  ASSERT_EQ(errors.Count(), 1u);
  // The report carries the library entry's name, not vdm_odbOpen, and quotes the path uncut: the
  // check comes before the bridge is asked to open anything.
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibOpen", 6, "filename= " + path}));
  EXPECT_EQ(p->frame.open, 0);
  EXPECT_EQ(adapter->Calls("open"), 0);
}

TEST_F(OdbBridge, UpgradeReportsTheLibrarysText)
{
  adapter->Add("old.odb", OdbBuilder());
  vdm_ABALib* p = Lib();
  ErrorRecorder errors;
  vdm_ABALibUpgrade(p, "old.odb", "new.odb");
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_TRUE(adapter->Has("new.odb"));
  vdm_ABALibUpgrade(p, "gone.odb", "new.odb");
  EXPECT_EQ(errors.Last(), (Report{"vdm_odbUpgrade", 8, "Cannot open file gone.odb"}));
  EXPECT_EQ(vdm_ABALibError(p), SYS_ERROR_OPERATION);
  // The two upgrades above were calls one and two, the failed one included, so 3 hits the next
  // upgrade.
  adapter->FailCall("upgrade", 3, "out of luck", true);
  vdm_ABALibUpgrade(p, "old.odb", "new.odb");
  EXPECT_EQ(errors.Last(), (Report{"vdm_odbUpgrade", 6, "internal error"}));
}

}  // namespace
