// The 2D plots a KxF file offers through its data interface, the mapping conversions,
// and the viewpoint block.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "KxDataKxFInterfaceTestSupport.h"
#include "KxF2DPlotBlocks.h"
#include "KxFViewpointBlock.h"

using namespace kxfditest;
using kxfsteptest::Reader;
using kxfsteptest::TextFile;
using kxftest::ErrorText;
using kxftest::F32;
using kxftest::Ints;
using kxftest::Utf8;

namespace {

// The smallest model an interface opens: one node block, face set and geometry step.
bool kxfplots_WriteGeometry(KxFParser& p)
{
  // Face set and geometry step refer to other blocks by ID: the set sits on node block 1, and the
  // step lists face set 1 and no element blocks.
  KxFIndexedFaceSetBlock faces(&p, 1);
  faces.SetNodeBlockID(1);
  const int triangle[3] = {0, 1, 2};
  KxFPyxantGeometryBlock geometry(&p, 1);
  // The && chain runs left to right and stops at the first failure, so nodes go out before the
  // faces and the faces before the geometry, and a false result means the file is incomplete.
  return WriteLineNodes(p, 1, 3, false) && faces.Allocate(1, 3, false) &&
         faces.AddPolygon(triangle, 3, -1) && faces.WriteBlock() &&
         geometry.AddStep(GeometryStep(1, {1}, {})) && geometry.WriteBlock();
}

// Data blocks 9 and 5 (two columns "t" and "f"), series block 5 with three series.
bool kxfplots_WritePlots(KxFParser& p)
{
  if (!kxfplots_WriteGeometry(p)) return false;
  // Written with the higher ID first, so a reader that kept file order would list table 9 before
  // table 5 and fail the name checks.
  for (int id : {9, 5}) {
    KxF2DPlotDataBlock d(&p, id);
    d.SetName(KxString::Formatted(u"table %d", id));
    if (!d.SetNumVariables(2)) return false;
    d.SetVariableName(0, KxString(u"t"));
    d.SetVariableName(1, KxString(u"f"));
    d.SetVariableType(0, 1);
    // Row r holds (r, id * r), so the values tell the tables apart: block 9 gives 0 9 18 in its
    // second column, block 5 gives 0 5 10.
    for (int r = 0; r < 3; r++)
      if (!d.AddRow() || !d.SetLastRowValue(0, float(r)) || !d.SetLastRowValue(1, float(id * r)))
        return false;
    if (!d.WriteBlock()) return false;
  }
  // The ID repeats that of a data block on purpose: the two block kinds number independently, and
  // the index lookup has to choose between them.
  KxF2DPlotSeriesBlock s(&p, 5);
  s.SetName(KxString(u"curves"));
  s.SetXAxisName(KxString(u"time"));
  if (!s.SetNumSeries(3)) return false;
  // Series i gets the points (1, i) and (2, 10 * i), so series 2 reads 2 20. The x values are the
  // same in each series because the plot offers a single x variable.
  for (int i = 0; i < 3; i++) {
    s.SetSeriesName(i, KxString::Formatted(u"c%d", i));
    s.SetSeriesUnit(i, KxString(u"mm"));
    if (!s.AddPoint(i, 1.0f, float(i)) || !s.AddPoint(i, 2.0f, float(10 * i))) return false;
  }
  return s.WriteBlock();
}

// Brackets keep empty entries visible: three empty strings give "[][][]", while an empty array
// gives "".
std::string kxfplots_Join(const KxStringArray& a)
{
  std::string s;
  for (int i = 0; i < a.GetCount(); i++) s += "[" + Utf8(a[i]) + "]";
  return s;
}

// Values are cut to whole numbers and each is followed by a space, so expected strings end in one.
std::string kxfplots_Numbers(const KxFloatArray& a)
{
  std::string s;
  for (int i = 0; i < a.GetCount(); i++) s += std::to_string(int(a[i])) + " ";
  return s;
}

class KxDataKxFInterfacePlotsTest : public ::testing::TestWithParam<Form> {};

INSTANTIATE_TEST_SUITE_P(Forms, KxDataKxFInterfacePlotsTest,
                         ::testing::Values(Form::TextLF, Form::Binary, Form::Compressed),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           // GoogleTest puts this suffix into the test name; it must be unique
                           // within the suite and may hold no spaces or dashes.
                           return std::string(info.param == Form::TextLF   ? "Text"
                                              : info.param == Form::Binary ? "Binary"
                                                                           : "Compressed");
                         });

TEST_P(KxDataKxFInterfacePlotsTest, DataBlocksFirstThenSeries)
{
  TempFolder dir;
  const std::string path = dir.File("p.kxf");
  std::string error;
  ASSERT_TRUE(WriteForm(path, GetParam(), kxfplots_WritePlots, &error)) << error;
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  KxDataKxFInterface& kxf = o.kxf;
  // Two tables plus one series block. Tables come in ascending ID order, which makes table 5 plot
  // 0, table 9 plot 1 and the curves plot 2.
  ASSERT_EQ(3, kxf.GetNum2DPlots());
  EXPECT_EQ("table 5", Utf8(kxf.Get2DPlotName(0)));
  EXPECT_EQ("table 9", Utf8(kxf.Get2DPlotName(1)));
  EXPECT_EQ("curves", Utf8(kxf.Get2DPlotName(2)));
  EXPECT_EQ("", Utf8(kxf.Get2DPlotName(3)));
  EXPECT_EQ(1, kxf.Get2DPlotIndex(9));
  EXPECT_EQ(0, kxf.Get2DPlotIndex(5));  // the data block wins over the series block
  EXPECT_EQ(-1, kxf.Get2DPlotIndex(4));

  // Any column of a table can serve as x or y, so both counts equal the number of columns. A
  // series plot has one x axis and one y variable per series.
  EXPECT_EQ(2, kxf.GetNum2DPlotXVariables(1));
  EXPECT_EQ(2, kxf.GetNum2DPlotYVariables(1));
  EXPECT_EQ("[t][f]", kxfplots_Join(kxf.Get2DPlotXVariableNames(1)));
  EXPECT_EQ("[t][f]", kxfplots_Join(kxf.Get2DPlotYVariableNames(1)));
  EXPECT_EQ(1, kxf.GetNum2DPlotXVariables(2));
  EXPECT_EQ(3, kxf.GetNum2DPlotYVariables(2));
  EXPECT_EQ("[time]", kxfplots_Join(kxf.Get2DPlotXVariableNames(2)));
  // One x variable whose unit was never set: the array still has an entry for it, an empty one.
  EXPECT_EQ("[]", kxfplots_Join(kxf.Get2DPlotXVariableUnits(2)));
  EXPECT_EQ("[c0][c1][c2]", kxfplots_Join(kxf.Get2DPlotYVariableNames(2)));
  const bool text = GetParam() == Form::TextLF;
  // Series units live in text files only.
  EXPECT_EQ(text ? "[mm][mm][mm]" : "[][][]", kxfplots_Join(kxf.Get2DPlotYVariableUnits(2)));
  // An unknown plot gives -1, not 0.
  EXPECT_EQ(-1, kxf.GetNum2DPlotXVariables(7));

  KxFloatArray x, y;
  ASSERT_TRUE(kxf.GetPlotValues(1, 0, 1, &x, &y)) << ErrorText(kxf);
  EXPECT_EQ("0 1 2 ", kxfplots_Numbers(x));
  EXPECT_EQ("0 9 18 ", kxfplots_Numbers(y));
  // The same arrays are passed again and must end up with just the two points of series 2, so a
  // call replaces old contents instead of appending to them.
  ASSERT_TRUE(kxf.GetPlotValues(2, 0, 2, &x, &y));
  EXPECT_EQ("1 2 ", kxfplots_Numbers(x));
  EXPECT_EQ("2 20 ", kxfplots_Numbers(y));
  // Each request is off by one index: x below zero, y 3 of three series, y 2 of two columns, plot
  // 3 of three. A refused index returns false but records no error, as the last check shows.
  EXPECT_FALSE(kxf.GetPlotValues(2, -1, 2, &x, &y));
  EXPECT_FALSE(kxf.GetPlotValues(2, 0, 3, &x, &y));
  EXPECT_FALSE(kxf.GetPlotValues(1, 0, 2, &x, &y));
  EXPECT_FALSE(kxf.GetPlotValues(3, 0, 0, &x, &y));
  EXPECT_FALSE(kxf.HasError());
}

TEST(KxDataKxFInterfacePlots, FileWithoutPlots)
{
  TempFolder dir;
  const std::string path = dir.File("p.kxf");
  ASSERT_TRUE(WriteForm(path, Form::Binary, kxfplots_WriteGeometry));
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  // With no plots even index 0 is out of range, so counts give -1 and lists and names come back
  // empty.
  EXPECT_EQ(0, o.kxf.GetNum2DPlots());
  EXPECT_EQ(-1, o.kxf.GetNum2DPlotXVariables(0));
  EXPECT_EQ(-1, o.kxf.GetNum2DPlotYVariables(0));
  EXPECT_EQ(0, o.kxf.Get2DPlotXVariableNames(0).GetCount());
  EXPECT_EQ(0, o.kxf.Get2DPlotYVariableUnits(0).GetCount());
  EXPECT_TRUE(o.kxf.Get2DPlotName(0).IsEmpty());
  EXPECT_EQ(-1, o.kxf.Get2DPlotIndex(1));
}

// An error recorded on the interface before a plot request neither fails a healthy plot
// nor gets lost; a plot that cannot be read fails only its own requests.
TEST(KxDataKxFInterfacePlots, EachRequestJudgesItsOwnErrors)
{
  TempFolder dir;
  const std::string path = dir.File("p.kxf");
  ASSERT_TRUE(WriteForm(path, Form::TextLF, [](KxFParser& p) {
    if (!kxfplots_WritePlots(p)) return false;
    // A table without variable names parses but cannot be read: plot 2.
    p.WriteLine(KxString(u"*2DPLOTDATA 11\n%DATA\n1 2\n"));
    return true;
  }));
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  KxDataKxFInterface& kxf = o.kxf;
  // Tables 5, 9 and 11 are plots 0 to 2 and the curves move to 3, although block 11 stands after
  // the series block in the file.
  ASSERT_EQ(4, kxf.GetNum2DPlots());

  kxf.SetError(KX_LOC("test"), KX_ERR_KXF, u"an earlier failure");
  KxFloatArray x, y;
  EXPECT_TRUE(kxf.GetPlotValues(0, 0, 1, &x, &y));
  EXPECT_EQ("table 5", Utf8(kxf.Get2DPlotName(0)));
  EXPECT_EQ(2, kxf.GetNum2DPlotXVariables(0));
  // Asking with false leaves the error in place; its text is still looked up below.
  EXPECT_EQ(KX_ERR_KXF, kxf.GetErrorCode(false));
  EXPECT_NE(ErrorText(kxf).find("an earlier failure"), std::string::npos);

  // The broken plot answers empty; the name and count requests leave no error of theirs.
  EXPECT_TRUE(kxf.Get2DPlotName(2).IsEmpty());
  EXPECT_EQ(-1, kxf.GetNum2DPlotYVariables(2));
  EXPECT_NE(ErrorText(kxf).find("an earlier failure"), std::string::npos);
  // The old error has to go first, otherwise it would hide one newly recorded by the name request.
  kxf.ClearError();
  EXPECT_TRUE(kxf.Get2DPlotName(2).IsEmpty());
  EXPECT_FALSE(kxf.HasError());
  // Its values fail and the read error stays for the caller to report.
  EXPECT_FALSE(kxf.GetPlotValues(2, 0, 0, &x, &y));
  EXPECT_EQ(KX_ERR_NO_DATA, kxf.GetErrorCode(true));
  EXPECT_TRUE(kxf.GetPlotValues(3, 0, 1, &x, &y)) << ErrorText(kxf);
}

TEST(KxDataKxFInterfacePlots, MappingConversions)
{
  // Each pair is {mapping, result type} and is checked in both directions: mapping 6 becomes type
  // 2 and type 2 becomes mapping 6.
  const int pairs[][2] = {{1, 0}, {2, 1}, {6, 2}, {3, 3}, {4, 4}, {5, 5}};
  for (const auto& p : pairs) {
    EXPECT_EQ(p[1], KxFResultTypeFromMapping(p[0])) << p[0];
    EXPECT_EQ(p[0], MappingFromKxFResultType(p[1])) << p[1];
  }
  // The fallbacks differ by direction: unknown mappings give -1, unknown types give 99. Neither
  // converts back, since 99 is itself no known mapping. 0 is a valid type but not a mapping.
  for (int code : {7, 99, 0, -1}) EXPECT_EQ(-1, KxFResultTypeFromMapping(code)) << code;
  for (int type : {6, -1, 99}) EXPECT_EQ(99, MappingFromKxFResultType(type)) << type;
}

// ------------------------------------------------------------------ viewpoints

std::string kxfplots_Viewpoint(KxFViewpointBlock& b, int step)
{
  KxVector v[3];
  if (!b.GetViewpoint(step, &v[0], &v[1], &v[2])) return "none";
  // FLT_MAX marks a step without a time and must be tested before the cast, because converting it
  // to int is undefined. Other times lose their fraction, so 2.5 prints as 2.
  std::string s =
      std::to_string(b.GetStepNumber(step)) + " \"" + Utf8(b.GetStepName(step)) + "\" " +
      (b.GetStepTime(step) == FLT_MAX ? "undef" : std::to_string(int(b.GetStepTime(step)))) + ":";
  for (const KxVector& u : v)
    s += " " + std::to_string(int(u.x)) + "," + std::to_string(int(u.y)) + "," +
         std::to_string(int(u.z));
  return s;
}

TEST(KxFViewpointBlock, TextSteps)
{
  const std::string m1 = "1 2 3\n4 5 6\n7 8 9\n", m2 = "9 8 7\n6 5 4\n3 2 1\n";
  // A null error means the text must parse and the expected string applies; otherwise parsing must
  // fail with a message containing the error text.
  struct Case {
    const char* name;
    std::string body;
    const char* error;
    const char* expected;  // steps 0 and 1
  };
  // Step 1 has neither name nor time and shows "" and undef. In step 2 the name precedes the
  // vectors and the time follows them, so both orders are covered.
  const Case cases[] = {
      {"two steps", "%STEP 1\n" + m1 + "%STEP 2\n%STEPNAME \"top\"\n" + m2 + "%STEPTIME 2.5\n",
       nullptr, "1 \"\" undef: 1,2,3 4,5,6 7,8,9 | 2 \"top\" 2: 9,8,7 6,5,4 3,2,1 | "},
      {"two vector lines", "%STEP 1\n1 2 3\n4 5 6\n%STEP 2\n" + m2,
       "9 values (3 vectors) must be specified for each step.", nullptr},
      {"four vector lines at the end", "%STEP 1\n" + m1 + "1 1 1\n",
       "9 values (3 vectors) must be specified for each step.", nullptr},
      {"two numbers", "%STEP 1\n1 2\n", "3 values must be specified on each line.", nullptr},
      {"vectors before any step", m1, "before the first %STEP line", nullptr},
      {"unknown directive", "%VIEW 1\n", "Illegal directive found.", nullptr},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("v.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile("*VIEWPOINTS 2\n" + c.body)));
    Reader r(path);
    ASSERT_EQ(c.error == nullptr, r.parsed) << ErrorText(r.parser);
    if (c.error) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    // The ID 2 comes from the *VIEWPOINTS line. The cast is unchecked and relies on the block type
    // asked for; a null result stays null and is caught by the next line.
    auto* b = static_cast<KxFViewpointBlock*>(r.parser.GetBlock(13, 2));
    ASSERT_TRUE(b);
    EXPECT_EQ(2, b->GetNumItems());
    EXPECT_EQ(c.expected, kxfplots_Viewpoint(*b, 0) + " | " + kxfplots_Viewpoint(*b, 1) + " | ");
    EXPECT_EQ("none", kxfplots_Viewpoint(*b, 2));
    EXPECT_EQ("none", kxfplots_Viewpoint(*b, -1));
    EXPECT_FALSE(b->WriteBlock());
  }
}

TEST(KxFViewpointBlock, BinarySteps)
{
  // A step takes 124 bytes: a 4-byte number, a name zero-padded to 80, a 4-byte time and nine
  // floats counting up from base. The name must not exceed 80 characters, or the unsigned padding
  // length wraps around.
  auto step = [](int number, const char* name, float time, float base) {
    std::string s =
        Ints({number}) + std::string(name) + std::string(80 - std::strlen(name), '\0') + F32(time);
    for (int k = 0; k < 9; k++) s += F32(base + k);
    return s;
  };
  // Step numbers 1, 4 and 9 differ from the indices 0, 1 and 2, so mixing up the two shows. Three
  // steps of 124 bytes make the 372 checked next.
  const std::string data = step(1, "a", 0.5f, 0) + step(4, "b", 1.5f, 10) + step(9, "", 2, 20);
  ASSERT_EQ(372u, data.size());
  struct Case {
    const char* name;
    int numSteps;
    bool reads;
  };
  // A step count the data section cannot hold comes from a damaged header.
  const Case cases[] = {
      {"three steps", 3, true}, {"too many steps", 1 << 28, false}, {"negative", -2, false}};
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("v.kxf");
    // The surrounding blanks are there to be trimmed: GetName must return "views".
    const std::string name = "  views  ";
    const std::string block = Ints({1014, 3, 92, static_cast<int>(data.size())}) + name +
                              std::string(80 - name.size(), '\0') + Ints({c.numSteps}) + data +
                              Ints({-999});
    ASSERT_TRUE(WriteBytes(path, kxftest::BinaryHeader() + block));
    Reader r(path);
    // Parsing succeeds even with a bad step count; it is ReadBlock that must reject it.
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = static_cast<KxFViewpointBlock*>(r.parser.GetBlock(13, 3));
    ASSERT_TRUE(b);
    EXPECT_EQ("views", Utf8(b->GetName()));
    EXPECT_EQ(c.reads, b->ReadBlock()) << ErrorText(*b);
    if (!c.reads) continue;
    EXPECT_EQ("4 \"b\" 1: 10,11,12 13,14,15 16,17,18", kxfplots_Viewpoint(*b, 1));
    EXPECT_EQ("9 \"\" 2: 20,21,22 23,24,25 26,27,28", kxfplots_Viewpoint(*b, 2));
    EXPECT_EQ("none", kxfplots_Viewpoint(*b, 3));
    // After its data is freed the block must still answer, so the next request has to load the
    // steps again.
    b->FreeBlock();
    EXPECT_EQ("1 \"a\" 0: 0,1,2 3,4,5 6,7,8", kxfplots_Viewpoint(*b, 0));
  }
}

}  // namespace
