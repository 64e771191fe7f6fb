// The view-case manager: IDs, the cases of a database, and the open road that fills a
// case from a database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxDatabase.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

// Adds nothing to AppTest; it gives the test that runs commands a suite of its own. The ID test
// needs no application and builds its managers on a null pointer.
class ViewCaseManagerTest : public apptest::AppTest {};

// The manager's lowest free ID for cases with these IDs.
int LowestFreeID(std::initializer_list<int> ids)
{
  MqViewCaseManager manager(nullptr);
  for (int id : ids) {
    MqViewCase* viewCase = MqViewCase::Create(id);
    // AddCase reports failure with a negative number. The -2 equals none of the expected IDs, so a
    // case that could not be added fails the comparison.
    if (!viewCase || manager.AddCase(viewCase) < 0) return -2;
  }
  return manager.GetLowestFreeID();
}

}  // namespace

TEST(MqViewCaseManager, LowestFreeIDAndCaseIDs)
{
  // The first gap counts, not the highest ID plus one: {2, 0} gives 1 whatever the order of
  // adding.
  EXPECT_EQ(0, LowestFreeID({1, 2, 3, 4}));
  EXPECT_EQ(3, LowestFreeID({0, 1, 2}));
  EXPECT_EQ(1, LowestFreeID({2, 0}));
  EXPECT_EQ(0, LowestFreeID({}));

  MqViewCaseManager manager(nullptr);
  KxIntArray ids;
  // The 7 is there to be removed: a count of 0 afterwards shows that GetCaseIDs empties the array
  // before filling it.
  ids.Add(7);
  EXPECT_TRUE(manager.GetCaseIDs(&ids));
  EXPECT_EQ(0, ids.GetCount());
  MqViewCase* viewCase = MqViewCase::Create(5);
  // The expected 0 is the position of the new case, not its ID, which is 5.
  ASSERT_EQ(0, manager.AddCase(viewCase));
  EXPECT_EQ(&manager, viewCase->GetFrameSetManager());
  EXPECT_EQ(viewCase, manager.GetCaseByID(5));
  EXPECT_FALSE(manager.GetCaseIDsOfDatabase(1, nullptr));
  EXPECT_TRUE(manager.RemoveCase(5));
  EXPECT_FALSE(manager.RemoveCase(5));
}

TEST_F(ViewCaseManagerTest, CaseDatabaseFillsTheSelectedCaseAndItsViews)
{
  apptest::ScratchFolder folder;
  // The model is copied because adding a database makes its folder the working folder, as checked
  // below. The old folder is kept in "before" and set again at the end.
  ASSERT_TRUE(
      QFile::copy((QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/tests/data/app/block.kxf")),
                  QString::fromStdString(folder.File("block.kxf"))));
  const QString before = QDir::currentPath();
  ASSERT_EQ(256, Run("project new"));
  std::string out, err;
  EXPECT_EQ(256, Run("database add " + folder.File("block.kxf"), &out, &err)) << err;
  EXPECT_EQ(folder.Path(), QDir::currentPath().toStdString());
  EXPECT_EQ(17, Run("case database nothing", &out, &err));
  EXPECT_NE(std::string::npos, err.find("Couldn't find any databases matching \"nothing\"")) << err;
  EXPECT_EQ(256, Run("case select Case 3"));
  // Without quotes, BLOCK finds block.kxf despite the case and the missing extension.
  EXPECT_EQ(256, Run("case database BLOCK", &out, &err)) << err;
  EXPECT_NE(std::string::npos,
            out.find("Database set to \"block.kxf\" for selected case \"Case 3\""))
      << out;

  MqViewCaseManager* cases = App()->GetFrameSetManager();
  ASSERT_EQ(1, App()->GetDataManager()->GetNumDatabases());
  const int id = App()->GetDataManager()->GetDatabaseAt(0)->GetID();
  KxIntArray ids;
  EXPECT_TRUE(cases->GetCaseIDsOfDatabase(id, &ids));
  ASSERT_EQ(1, ids.GetCount());
  EXPECT_EQ(3, ids[0]);
  EXPECT_TRUE(cases->GetCaseIDsOfDatabase(id, nullptr));
  EXPECT_FALSE(cases->GetCaseIDsOfDatabase(id + 1, nullptr));
  EXPECT_GT(cases->GetCaseByID(3)->GetNumFrames(), 0);
  EXPECT_EQ(0, cases->GetCaseByID(1)->GetNumFrames());
  // Quoted names match exactly: "BLOCK" is no database name.
  EXPECT_EQ(17, Run("case database \"BLOCK\""));
  QDir::setCurrent(before);
}
