// The DXF and IGES boundary writers against golden files laid out by hand: points and a
// polyline as DXF, one and several IGES points (with file names long enough to cut both
// Hollerith fields and a point wider than its parameter columns), and the writes that
// must leave an empty file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>

#include "FileBytes.h"
#include "KxArray.h"
#include "KxString.h"
#include "KxVector.h"
#include "MqExportDXF.h"
#include "MqExportIGES.h"
#include "../AppTestSupport.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;

std::string WriterGolden(const std::string& name)
{
  return testfiles::ReadBytes(std::string(PX_SOURCE_DIR) + "/tests/data/deved/exports/" + name);
}

KxVectorArray WriterPoints(std::initializer_list<KxVector> points)
{
  KxVectorArray array;
  for (const KxVector& p : points) array.Add(p);
  return array;
}

// The written IGES text with its one date field replaced by the golden's placeholder.
std::string IgesWithoutDate(std::string text)
{
  static const std::regex date("13H[0-9]{6}\\.[0-9]{6},");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(text, m, date)) << text;
  return std::regex_replace(text, date, "13HYYMMDD.HHMMSS,",
                            std::regex_constants::format_first_only);
}

TEST(MqExportDXF, PointsAndPolylineMatchTheirGoldens)
{
  ScratchFolder folder;
  struct Case {
    int mode;
    const char* golden;
    KxVectorArray points;
  } cases[] = {
      {0, "points.dxf", WriterPoints({{0, 0, 0}, {0.1f, 0, 0}, {1, 1, 1234567.0f}})},
      {1, "polyline.dxf", WriterPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    MqExportDXF writer;
    writer.SetMode(c.mode);
    writer.SetFileName(Kx(folder.File(c.golden)));
    writer.SetPoints(c.points);
    ASSERT_TRUE(writer.Write());
    EXPECT_EQ(WriterGolden(c.golden), testfiles::ReadBytes(folder.File(c.golden)));
  }
}

// A write refused part way leaves what stood at the name: nothing, or the file that was
// there, byte for byte.
TEST(MqExportDXF, RefusedWritesLeaveWhatWasThere)
{
  ScratchFolder folder;
  const std::string path = folder.File("none.dxf");
  MqExportDXF writer;
  writer.SetFileName(Kx(path));
  EXPECT_FALSE(writer.Write());  // no points
  EXPECT_FALSE(std::filesystem::exists(path));

  writer.SetPoints(WriterPoints({{1, 2, 3}}));
  writer.SetMode(2);
  testfiles::WriteBytes(path, "old", 3);
  EXPECT_FALSE(writer.Write());  // unknown mode
  EXPECT_EQ("old", testfiles::ReadBytes(path));

  KxString text(u"kept");
  EXPECT_FALSE(writer.GetEntities(&text));
  EXPECT_EQ("", Utf8(text));
  EXPECT_FALSE(writer.GetEntities(nullptr));
  writer.SetFileName(Kx("  "));
  EXPECT_FALSE(writer.GetHeader(&text));
  writer.SetFileName(Kx(folder.File("missing/none.dxf")));
  writer.SetMode(0);
  EXPECT_FALSE(writer.Write());
  MqExportDXF empty;
  EXPECT_FALSE(empty.GetEnd(&text));
}

TEST(MqExportIGES, OneAndSeveralPointsMatchTheirGoldens)
{
  ScratchFolder folder;
  struct Case {
    std::string name;  // file written
    const char* golden;
    KxVectorArray points;
  } cases[] = {
      {"one.igs", "one.igs", WriterPoints({{1, 2.5f, -3}})},
      // 42 characters with the extension (cut to 36), 38 without (cut to 8).
      {std::string(38, 'b') + ".igs", "several.igs",
       WriterPoints(
           {{0, 0, 0},
            {1, 0, 0},
            {1180591620717411303424.0f, 1180591620717411303424.0f, -1180591620717411303424.0f}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    MqExportIGES writer;
    writer.SetFileName(Kx(folder.File(c.name)));
    writer.SetPoints(c.points);
    ASSERT_TRUE(writer.Write());
    EXPECT_EQ(WriterGolden(c.golden), IgesWithoutDate(testfiles::ReadBytes(folder.File(c.name))));
  }
}

TEST(MqExportIGES, HollerithFieldsAndRefusals)
{
  struct Case {
    int length;
    int width;
    const char* field;
  } cases[] = {
      {9, 12, "9Haaaaaaaaa,"},
      {10, 12, "8Haaaaaaaa, "},
      {0, 12, "0H,         "},
      {37, 41, "37Haaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,"},
      {38, 41, "36Haaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.field,
              Utf8(MqExportIGES::MakeHollerith(Kx(std::string(size_t(c.length), 'a')), c.width)))
        << c.length;
  EXPECT_TRUE(
      std::regex_match(Utf8(MqExportIGES::MakeDate()), std::regex("13H[0-9]{6}\\.[0-9]{6},")));

  ScratchFolder folder;
  const std::string path = folder.File("none.igs");
  MqExportIGES writer;
  writer.SetFileName(Kx(path));
  EXPECT_FALSE(writer.Write());
  EXPECT_FALSE(std::filesystem::exists(path));
  KxString text;
  EXPECT_FALSE(writer.GetTerminate(&text));
  EXPECT_FALSE(writer.GetDirectoryAndParameters(&text));
  EXPECT_FALSE(writer.GetStartAndGlobal(nullptr));
  writer.SetFileName(KxString(u""));
  EXPECT_FALSE(writer.GetStartAndGlobal(&text));
}

}  // namespace
