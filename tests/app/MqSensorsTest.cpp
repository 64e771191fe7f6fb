// Sensor tables read through a data interface with one 2D table, and their groups.
#include <gtest/gtest.h>

#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxDataManager.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqSensors.h"
#include "MqViewCase.h"

namespace {

using apptest::Kx;

// Builds the text of a result file holding one 2D table. Headings are one space-separated line;
// rows are joined by newlines, and an empty string leaves the table without data.
std::string SensorTable(const std::string& headings, const std::string& rows)
{
  return "*KxF-1.00\n\n*2DPLOTDATA 1\n%VARIABLE_NAMES\n" + headings + "\n%DATA\n" + rows + "\n";
}

class MqSensorsTest : public apptest::AppTest {
 protected:
  // Writing the same name again replaces the file at the same path, which the reload checks depend
  // on. The check is EXPECT because gtest's ASSERT macros need a function returning void.
  std::string Write(const std::string& name, const std::string& text)
  {
    const std::string path = m_folder.File(name);
    EXPECT_TRUE(apptest::WriteText(path, text));
    return path;
  }
  apptest::ScratchFolder m_folder;
};

TEST_F(MqSensorsTest, ReadsTablesWithTimeAndCoordinates)
{
  // Seven values a row, so under "step time x y z Temperature other" the first row is step 1, time
  // 0, point (0.5, 0.5, 0), and values 10 and 7.
  const std::string rows = "1 0 0.5 0.5 0 10 7\n2 1 1.5 0.5 0 20 8\n";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    // What the file must report after the read. Steps stay 0 when the table has no step column,
    // and a refused file must report 0 for both.
    int steps, columns;
  } cases[] = {
      {"lower-case headings", SensorTable("step time x y z Temperature other", rows), true, 2, 2},
      {"no step column", SensorTable("TIME X Y Z Temperature", "0 0.5 0.5 0 10\n1 1.5 0.5 0 20"),
       true, 0, 1},
      {"odd number of value columns",
       SensorTable("Time X Y Z a b c", "0 1 2 3 4 5 6\n1 1 2 3 4 5 6"), true, 0, 3},
      {"no rows", SensorTable("TIME X Y Z", ""), true, 0, 0},
      {"no Z column", SensorTable("STEP TIME X Y v w q", rows), false, 0, 0},
      {"no time column", SensorTable("STEP t X Y Z v w", rows), false, 0, 0},
      {"two tables",
       SensorTable("STEP TIME X Y Z v w", rows) + "\n*2DPLOTDATA 2\n%VARIABLE_NAMES\na\n%DATA\n1\n",
       false, 0, 0},
      {"a model, no table", apptest::TwoStateKxF(), false, 0, 0},
      {"not a result file", "STEP TIME X Y Z\n1 0 0 0 0\n", false, 0, 0},
  };
  MqDataManager* data = App()->GetDataManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MqSensorFile file;
    // Each case overwrites s.kxf and reads it into a new object, so nothing carries over from the
    // case before.
    ASSERT_EQ(c.ok, file.Read(Kx(Write("s.kxf", c.text)), data));
    EXPECT_EQ(c.steps, file.GetSteps().GetCount());
    EXPECT_EQ(c.columns, file.GetNumValueColumns());
  }

  MqSensorFile file;
  ASSERT_TRUE(file.Read(Kx(Write("s.kxf", SensorTable("step time x y z Temp other", rows))), data));
  EXPECT_EQ(2, file.GetSteps()[1]);
  ASSERT_EQ(2, file.GetPositions().GetCount());
  EXPECT_EQ(KxVector(1.5f, 0.5f, 0.0f), file.GetPositions()[1]);
  ASSERT_TRUE(file.FindValueColumn(Kx("TEMP")));
  EXPECT_EQ(20.0f, file.FindValueColumn(Kx("temp"))->m_afValues[1]);
  // The index counts from 0 over the whole table, not just the value columns: step 0, time 1, x 2,
  // y 3, z 4, Temp 5, other 6.
  EXPECT_EQ(6, file.FindValueColumn(Kx("Other"))->m_iColumnIndex);
  // Case is ignored, but the whole heading must match; a prefix finds nothing.
  EXPECT_FALSE(file.FindValueColumn(Kx("Tem")));
  // The nearest time wins, the first on a tie.
  for (const auto& [time, row] : {std::pair{-5.0f, 0}, {0.4f, 0}, {0.5f, 0}, {0.6f, 1}, {9.0f, 1}})
    EXPECT_EQ(row, file.FindNearestRow(time)) << time;
  EXPECT_EQ(-1, MqSensorFile().FindNearestRow(0.0f));
}

TEST_F(MqSensorsTest, GroupsAreAddedWholeAndReloaded)
{
  MqDataManager* data = App()->GetDataManager();
  const std::string good = Write("good.kxf", SensorTable("TIME X Y Z v", "0 0 0 0 1"));
  const std::string bad = Write("bad.kxf", "nothing\n");
  MqSensorGroupList list;
  KxStringArray files;
  files.Add(Kx(good));
  files.Add(Kx(bad));
  // One unreadable file refuses the whole group, and the list stays empty.
  EXPECT_FALSE(list.AddGroup(files, Kx("Group 1"), data));
  EXPECT_EQ(0, list.GetNumGroups());
  files.Remove(1);
  ASSERT_TRUE(list.AddGroup(files, Kx("Group 1"), data));
  ASSERT_EQ(1, list.GetNumGroups());
  // The reference is used again after the reloads, so they must keep this group object. It must
  // not be used once RemoveGroup has run.
  const MqSensorGroup& group = *list.GetGroup(0);
  EXPECT_TRUE(group.m_bVisible);
  EXPECT_EQ(255, group.m_aubColor[2]);
  EXPECT_EQ(1, group.GetFile(0).GetPositions().GetCount());
  EXPECT_EQ(2, list.IncrementGroupNumber());

  // Same path, now two rows: the reload must read the file again, taking the positions from 1 to
  // 2.
  Write("good.kxf", SensorTable("TIME X Y Z v", "0 0 0 0 1\n1 1 1 1 2"));
  EXPECT_TRUE(list.ReloadAll(data));
  EXPECT_EQ(2, group.GetFile(0).GetPositions().GetCount());
  Write("good.kxf", "gone\n");
  EXPECT_FALSE(list.ReloadAll(data));
  // The failed reload left the group in the list, so the first removal succeeds and the second
  // finds index 0 empty.
  EXPECT_TRUE(list.RemoveGroup(0));
  EXPECT_FALSE(list.RemoveGroup(0));
  EXPECT_FALSE(list.GetGroup(0));
}

}  // namespace
