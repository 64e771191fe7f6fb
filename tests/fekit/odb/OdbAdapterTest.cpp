// What the bridge's tests rely on of the test adapter: the texts it throws, its counters,
// its faults and the reopening of created databases.
#include "OdbTestAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using odbtest::OdbBuilder;
using odbtest::OdbTestAdapter;
using odbtest::Thrown;

class OdbAdapter : public ::testing::Test {
 protected:
  void SetUp() override { adapter = &OdbTestAdapter::Install(); }
  void TearDown() override { OdbTestAdapter::Restore(); }
  OdbTestAdapter* adapter = nullptr;
};

TEST_F(OdbAdapter, OpensBuiltDatabasesAndRefusesOthersWithTheLibrarysTexts)
{
  adapter->Add("a.odb", OdbBuilder().JobVersion("Abq 2024 v7").Title("plate").AssemblyName("ROOT"));
  adapter->Add("locked.odb", OdbBuilder());
  adapter->FailOpen("locked.odb", "database is locked");
  adapter->RequireUpgrade("old.odb");
  odbapi::Provider& p = odbapi::provider();
  EXPECT_EQ(&p, adapter);

  std::unique_ptr<odbapi::Database> db = p.open("a.odb", true);
  EXPECT_EQ(db->jobVersion(), "Abq 2024 v7");
  EXPECT_EQ(db->analysisTitle(), "plate");
  EXPECT_EQ(db->rootAssembly().name(), "ROOT");
  EXPECT_FALSE(db->hasSectorDefinition());
  db->close();
  EXPECT_EQ(Thrown([&] { p.open("none.odb", false); }), "Cannot open file none.odb");
  EXPECT_EQ(Thrown([&] { p.open("locked.odb", false); }), "database is locked");
  EXPECT_TRUE(p.isUpgradeRequired("old.odb"));
  EXPECT_FALSE(p.isUpgradeRequired("a.odb"));
  // Refused opens count as calls but not as opens.
  EXPECT_EQ(adapter->Calls("open"), 3);
  EXPECT_EQ(OdbTestAdapter::Counters().open, 1);
  EXPECT_EQ(OdbTestAdapter::Counters().close, 1);
}

TEST_F(OdbAdapter, ThrowsOnTheNthCallOfAMemberOnly)
{
  adapter->Add("a.odb", OdbBuilder());
  adapter->FailCall("Database::jobVersion", 2, "version unreadable");
  std::unique_ptr<odbapi::Database> one = odbapi::provider().open("a.odb", true);
  std::unique_ptr<odbapi::Database> two = odbapi::provider().open("a.odb", true);
  EXPECT_EQ(Thrown([&] { one->jobVersion(); }), "(nothing thrown)");
  EXPECT_EQ(Thrown([&] { two->jobVersion(); }), "version unreadable");
  EXPECT_EQ(Thrown([&] { one->jobVersion(); }), "(nothing thrown)");
}

TEST_F(OdbAdapter, CreatedDatabasesReopenAndInstallStartsAfresh)
{
  std::unique_ptr<odbapi::Database> made =
      odbapi::provider().create("job", "written", "", "new.odb");
  made->save();
  made->close();
  EXPECT_EQ(odbapi::provider().open("new.odb", true)->analysisTitle(), "written");
  EXPECT_EQ(OdbTestAdapter::Counters().save, 1);
  // A new adapter holds no database and counts from 0.
  OdbTestAdapter& fresh = OdbTestAdapter::Install();
  EXPECT_FALSE(fresh.Has("new.odb"));
  EXPECT_EQ(OdbTestAdapter::Counters().save, 0);
}

}  // namespace
