// The drag records of views, cases and databases: what SetData writes, what Decode reads
// back from whole, short and foreign records, and which drops count as this program's.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <string>

#include "AppTestSupport.h"
#include "KxString.h"
#include "MqDragObjects.h"

namespace {

// Checks the drag classes from both ends: SetData's output is compared with literal bytes, and
// Decode is also fed hand-built bytes in a plain QMimeData. A layout change made alike in writer
// and reader therefore still fails. Each class answers to its own format name, so a record of one
// kind must not decode as another.
class DragObjectsTest : public apptest::AppTest {};

// Takes ints so that values above 127, such as 0xfb, can be listed without a narrowing error;
// zeros are appended like other bytes.
QByteArray Bytes(std::initializer_list<int> values)
{
  QByteArray bytes;
  for (int v : values) bytes.append(char(v));
  return bytes;
}

TEST_F(DragObjectsTest, RecordIsLittleEndianIdAndZeroEndedUtf16Name)
{
  MqDragView view(nullptr);
  view.SetData(0x01020304, KxString(u"V\u00e9"));
  EXPECT_TRUE(view.hasFormat(QStringLiteral("application/quarn.view")));
  EXPECT_EQ(Bytes({4, 3, 2, 1, 'V', 0, 0xe9, 0, 0, 0}), view.data("application/quarn.view"));
  MqDragDatabase database(nullptr);
  database.SetData(7, KxString(u""));
  // Four ID bytes plus the two-byte terminator, which an empty name still gets.
  EXPECT_EQ(6, database.data("application/quarn.database").size());
  int id = 0;
  KxString name(u"x");
  EXPECT_TRUE(MqDragDatabase::Decode(&database, &id, &name));
  EXPECT_EQ(7, id);
  EXPECT_TRUE(name.IsEmpty());
  MqDragCase viewCase(nullptr);
  viewCase.SetData(-5, KxString(u"Case 1"));
  EXPECT_TRUE(MqDragCase::Decode(&viewCase, &id, &name));
  EXPECT_EQ(-5, id);
  EXPECT_EQ("Case 1", apptest::Utf8(name));
}

TEST_F(DragObjectsTest, ShortAndForeignRecordsStayInsideTheirBytes)
{
  // Outputs are checked on failure too: under four bytes gives -1, while exactly four gives the ID
  // yet still fails. Half a UTF-16 unit at the end is dropped, and fb ff ff ff reads as -5.
  const struct {
    const char* what;
    QByteArray record;
    bool decoded;
    int id;
    const char16_t* name;
  } cases[] = {
      {"3 bytes", Bytes({1, 2, 3}), false, -1, u""},
      {"only the ID", Bytes({9, 0, 0, 0}), false, 9, u""},
      {"one odd byte after the ID", Bytes({9, 0, 0, 0, 'A'}), true, 9, u""},
      {"no terminating zero", Bytes({2, 0, 0, 0, 'A', 0, 'B', 0}), true, 2, u"AB"},
      {"trailing odd byte", Bytes({2, 0, 0, 0, 'A', 0, 'B'}), true, 2, u"A"},
      {"text after the zero", Bytes({2, 0, 0, 0, 'A', 0, 0, 0, 'B', 0}), true, 2, u"A"},
      {"negative ID", Bytes({0xfb, 0xff, 0xff, 0xff, 0, 0}), true, -5, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QMimeData data;
    data.setData(QStringLiteral("application/quarn.case"), c.record);
    // Neither starting value is expected by a row, so an output left untouched shows up.
    int id = 123;
    KxString name(u"old");
    EXPECT_EQ(c.decoded, MqDragCase::Decode(&data, &id, &name));
    EXPECT_EQ(c.id, id);
    EXPECT_TRUE(name == c.name) << apptest::Utf8(name);
  }
}

TEST_F(DragObjectsTest, FormatsAreTheirOwnAndOnlyThisProgramsDropsCount)
{
  MqDragView view(nullptr);
  view.SetData(1, KxString(u"View 1"));
  EXPECT_TRUE(MqDragView::CanDecode(&view));
  EXPECT_FALSE(MqDragCase::CanDecode(&view));
  EXPECT_FALSE(MqDragDatabase::CanDecode(&view));
  int id = 0;
  KxString name;
  EXPECT_FALSE(MqDragCase::Decode(&view, &id, &name));
  EXPECT_EQ(-1, id);
  EXPECT_FALSE(MqDragView::CanDecode(nullptr));

  // A drop from another client has no source widget in this program.
  QDropEvent foreign(QPointF(1, 1), Qt::CopyAction, &view, Qt::LeftButton, Qt::NoModifier);
  // The event carries a valid view record, so the format alone does not make a drop count.
  EXPECT_FALSE(MqDragObject::IsFromThisProgram(foreign));
}

}  // namespace
