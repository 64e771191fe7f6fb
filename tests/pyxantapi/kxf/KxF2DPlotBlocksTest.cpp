// The 2D plot series and plot data blocks: text files as written by hand, round trips
// through the writers in every encoding, the building operations and damaged headers.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "KxF2DPlotBlocks.h"
#include "KxFStepTestSupport.h"

using kxfsteptest::Encoding;
using kxfsteptest::Reader;
using kxfsteptest::TextFile;
using kxftest::ErrorText;
using kxftest::Ints;
using kxftest::Utf8;

namespace {

// Block type numbers for Reader::Read and KxFParser::GetBlock. They are not the numbers a binary
// file holds: the damaged files below start their blocks with 1016 and 1034 and are then fetched
// as 15 and 33.
const int kxfplot_Series = 15, kxfplot_Data = 33;

// Each number is cut, not rounded, to the first five characters of std::to_string, so 2 gives
// "2.000" and 10 would give "10.00". FLT_MAX marks a value that was not set and prints as "undef".
// Every entry ends in a blank, which the expected strings must include.
std::string kxfplot_Values(const KxFloatArray& a)
{
  std::string s;
  for (int i = 0; i < a.GetCount(); i++)
    s += a[i] == FLT_MAX ? "undef " : std::to_string(a[i]).substr(0, 5) + " ";
  return s;
}

// Series as "name[unit](r g b): x,y x,y | ...".
std::string kxfplot_Describe(KxF2DPlotSeriesBlock& b)
{
  // Colours and coordinates are cast to int, so test data needs whole numbers to be told apart
  // here. A series without points still prints its header, as in "[](0 1 0): | ".
  std::string s;
  for (int i = 0; i < b.GetNumItems(); i++) {
    const KxVector c = b.GetSeriesColor(i);
    s += Utf8(b.m_asSeriesNames[i]) + "[" + Utf8(b.m_asSeriesUnits[i]) + "](" +
         std::to_string(int(c.x)) + " " + std::to_string(int(c.y)) + " " +
         std::to_string(int(c.z)) + "):";
    for (int k = 0; k < b.GetNumPoints(i); k++)
      s += " " + std::to_string(int(b.GetXValues(i)[k])) + "," +
           (b.GetYValues(i)[k] == FLT_MAX ? std::string("undef")
                                          : std::to_string(int(b.GetYValues(i)[k])));
    s += " | ";
  }
  return s;
}

TEST(KxF2DPlotSeriesBlock, TextSeriesAndAxes)
{
  TempFolder dir;
  const std::string path = dir.File("s.kxf");
  ASSERT_TRUE(WriteBytes(
      path, TextFile("*2DPLOTSERIES 4\n%NAME \"forces\"\n%XAXIS_NAME \"time\"\n%XAXIS_MIN -1.5\n"
                     "%SERIES 1\n%SERIES_NAME \"left\"\n%SERIES_UNIT \"N\"\n"
                     "%SERIES_COLOR 1 0 0\n0 1\n1 2\n2 3\n%SERIES 2\n%SERIES_NAME \"right\"\n"
                     "5 6\n7 8\n")));
  Reader r(path);
  ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
  auto* b = r.Read<KxF2DPlotSeriesBlock>(kxfplot_Series, 4);
  ASSERT_TRUE(b) << ErrorText(r.parser);
  // The second series gives neither unit nor colour, so its unit stays empty and its colour reads
  // as (-1 -1 -1).
  EXPECT_EQ("left[N](1 0 0): 0,1 1,2 2,3 | right[](-1 -1 -1): 5,6 7,8 | ", kxfplot_Describe(*b));
  EXPECT_EQ("forces", Utf8(b->GetName()));
  EXPECT_EQ(-1.5f, b->m_fXAxisMin);
  // Each axis limit has its own flag: giving %XAXIS_MIN clears the one for the minimum, while the
  // maximum stays unset.
  EXPECT_FALSE(b->m_bXAxisMinUnset);
  EXPECT_TRUE(b->m_bXAxisMaxUnset);
  // Index 2 is past the two series. The answer is then (1, 1, 1), which differs from the (-1, -1,
  // -1) of an existing series without a colour.
  EXPECT_EQ(KxVector(1, 1, 1), b->GetSeriesColor(2));
  EXPECT_EQ("KxF2DPlotSeries", Utf8(KxString(b->GetClassName())));

  // Written back to text it reads the same, with only the axis value given.
  const std::string copy = dir.File("copy.kxf");
  ASSERT_TRUE(kxfsteptest::WriteModel(copy, Encoding::Text, [&](KxFParser& p) {
    // The block still belongs to the model read by r, so it is lent to the writing parser for this
    // one call. The result is kept in ok so that the block goes back to r.parser even when writing
    // fails.
    b->SetParser(&p);
    const bool ok = b->WriteBlock();
    b->SetParser(&r.parser);
    return ok;
  }));
  const std::string text = ReadBytes(copy);
  // The limit is written with six decimals. The unset maximum must leave no directive at all, or
  // reading the copy would take it for a given value.
  EXPECT_NE(text.find("%XAXIS_MIN -1.500000"), std::string::npos) << text;
  EXPECT_EQ(text.find("%XAXIS_MAX"), std::string::npos) << text;
  Reader again(copy);
  ASSERT_TRUE(again.parsed) << ErrorText(again.parser);
  auto* c = again.Read<KxF2DPlotSeriesBlock>(kxfplot_Series, 4);
  ASSERT_TRUE(c);
  EXPECT_EQ(kxfplot_Describe(*b), kxfplot_Describe(*c));
  EXPECT_EQ("time", Utf8(c->m_sXAxisName));
}

TEST(KxF2DPlotSeriesBlock, TextSeriesCountsAndRefusals)
{
  struct Case {
    const char* name;
    const char* body;
    const char* error;     // of the parse
    const char* expected;  // what reads
  };
  // Points before a %SERIES line go into an unnamed series. Until the first point is read, %SERIES
  // lines open no further series, so two of them followed by "1 2" give one. After a point each
  // such line adds a series, even one left empty: "1 2", two %SERIES lines and "5 6" give three,
  // the middle one without points.
  const Case cases[] = {
      {"no series line", "1 2\n3 4\n", nullptr, "[](-1 -1 -1): 1,2 3,4 | "},
      {"series lines before the first point", "%SERIES 1\n%SERIES 2\n1 2\n", nullptr,
       "[](-1 -1 -1): 1,2 | "},
      {"two series lines after points", "1 2\n%SERIES 2\n%SERIES 3\n5 6\n", nullptr,
       "[](-1 -1 -1): 1,2 | [](-1 -1 -1): | [](-1 -1 -1): 5,6 | "},
      // Fields end at a comma as at a blank.
      {"comma between the values", "1,2\n", nullptr, "[](-1 -1 -1): 1,2 | "},
      {"three values", "1 2 3\n", "2 values (x y) must be specified on each line.", nullptr},
      {"unknown directive", "%COLOR 1\n", "Illegal directive found.", nullptr},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("s.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile(std::string("*2DPLOTSERIES 1\n") + c.body)));
    Reader r(path);
    // Bad lines in a series block already fail the parse, so a case with an error text has no
    // block to read and ends after the message check.
    ASSERT_EQ(c.error == nullptr, r.parsed) << ErrorText(r.parser);
    if (c.error) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    auto* b = r.Read<KxF2DPlotSeriesBlock>(kxfplot_Series, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(c.expected, kxfplot_Describe(*b));
  }
}

TEST(KxF2DPlotSeriesBlock, BinaryRoundTrip)
{
  TempFolder dir;
  for (Encoding e : {Encoding::Binary, Encoding::Compressed}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    const std::string path = dir.File("s.kxf");
    ASSERT_TRUE(kxfsteptest::WriteModel(path, e, [](KxFParser& p) {
      KxF2DPlotSeriesBlock b(&p, 2);
      b.SetName(KxString(u"plot"));
      b.SetYAxisName(KxString(u"force"));
      // The member is assigned directly, which leaves m_bYAxisMaxUnset true. The checks after
      // reading expect both the value 9 and the flag still set.
      b.m_fYAxisMax = 9.0f;
      if (!b.SetNumSeries(2)) return false;
      b.SetSeriesName(0, KxString(u"a"));
      b.SetSeriesUnit(0, KxString(u"kN"));
      b.SetSeriesColor(1, KxVector(0, 1, 0));
      // Only series 0 gets points, so the file also covers a series with a count of zero.
      for (int i = 0; i < 3; i++)
        if (!b.AddPoint(0, float(i), float(10 * i))) return false;
      return b.WriteBlock();
    }));
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = r.Read<KxF2DPlotSeriesBlock>(kxfplot_Series, 2);
    ASSERT_TRUE(b) << ErrorText(r.parser);
    // Units are not stored in binary files.
    EXPECT_EQ("a[](-1 -1 -1): 0,0 1,10 2,20 | [](0 1 0): | ", kxfplot_Describe(*b));
    EXPECT_EQ("force", Utf8(b->m_sYAxisName));
    EXPECT_EQ(9.0f, b->m_fYAxisMax);
    EXPECT_TRUE(b->m_bYAxisMaxUnset);
    // Each series takes a 96-byte record followed by its points at two floats each: 96 + 3 * 8 for
    // the first and 96 for the empty second. The size is checked for plain binary only.
    if (e == Encoding::Binary) EXPECT_EQ(96 + 24 + 96, b->GetDataSize());
    // Freeing drops the points but keeps the block usable: ReadBlock fetches them again from the
    // file, which r must still have open.
    b->FreeBlock();
    EXPECT_EQ(0, b->GetNumPoints(0));
    ASSERT_TRUE(b->ReadBlock());
    EXPECT_EQ(3, b->GetNumPoints(0));
  }
}

TEST(KxF2DPlotSeriesBlock, EmptyAndDamagedBlocks)
{
  KxFParser parser(nullptr, KxString(u""));
  KxF2DPlotSeriesBlock empty(&parser, 1);
  EXPECT_FALSE(empty.WriteBlock());
  EXPECT_NE(ErrorText(empty).find("No series in block"), std::string::npos);

  TempFolder dir;
  const std::string path = dir.File("s.kxf");
  struct Case {
    const char* name;
    int numSeries;
    std::string data;
  };
  // One series of two points: an 80-byte name, three words, the point count 2 as the fourth word,
  // then 16 bytes for the points. That makes 112 bytes, far short of the billion series the header
  // of the second case announces.
  const std::string record = std::string(80, 'a') + Ints({0, 0, 0, 2, 0, 0, 0, 0});
  // 1 << 28 points of 8 bytes are 2^31 bytes, one more than a signed 32-bit int can hold, so a
  // size computed in int would wrap to a negative number.
  const Case cases[] = {
      {"no series", 0, ""},
      // More series than the section can hold, and a point count past its end.
      {"series count beyond the data", 1000000000, record},
      {"point count beyond the data", 1, std::string(80, 'a') + Ints({0, 0, 0, 1 << 28})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third word is 8 more than the 240 + 24 + 4 = 268 header bytes that follow the first four
    // words, and the fourth is the true length of the data. The section sizes are therefore
    // consistent and only the counts inside are wrong.
    std::string header = Ints({1016, 1, 276, static_cast<int>(c.data.size())}) +
                         std::string(240, '\0') + std::string(24, '\0') + Ints({c.numSeries});
    ASSERT_TRUE(WriteBytes(path, kxftest::BinaryHeader() + header + c.data + Ints({-999})));
    Reader r(path);
    // Parsing succeeds because the counts are not checked against the data until ReadBlock, which
    // has to refuse them and leave no points behind.
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = static_cast<KxF2DPlotSeriesBlock*>(r.parser.GetBlock(kxfplot_Series, 1));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ReadBlock());
    EXPECT_EQ(0, b->GetNumPoints(0));
  }
}

// A data block's table as "name(type): values | ...".
std::string kxfplot_Table(const KxF2DPlotDataBlock& b)
{
  std::string s;
  for (int v = 0; v < b.GetNumVariables(); v++) {
    KxFloatArray values;
    b.GetVariableValues(v, values);
    s += Utf8(b.GetVariableNames()[v]) + "(" + std::to_string(b.GetVariableTypes()[v]) +
         "): " + kxfplot_Values(values) + "| ";
  }
  return s;
}

TEST(KxF2DPlotDataBlock, TextTables)
{
  struct Case {
    const char* name;
    const char* body;
    const char* parseError;
    int readCode;  // 0: reads
    // The table as kxfplot_Table prints it or, when readCode is not 0, a piece of the error text.
    const char* expected;
  };
  // Separator errors stop the parse, while row errors appear in ReadBlock. A row is complete once
  // it has one value per variable, so "1" and "2" on two lines form one row of two. "1,2,3"
  // overfills such a row, and a directive after a lone "3" leaves it short; both are refused.
  // Types read as NONE 0, TIME 1 and STEP 2, and variables without a type get 0.
  const Case cases[] = {
      {"comma table",
       "%NAME \"t\"\n%SEPARATOR ,\n%VARIABLE_NAMES\ntime,\"force, x\"\n"
       "%VARIABLE_TYPES\ntime,NONE\n%DATA\n0,1\n2,3\n",
       nullptr, 0, "time(1): 0.000 2.000 | force, x(0): 1.000 3.000 | "},
      {"quoted tab, names over two lines",
       "%SEPARATOR \"TAB\"\n%VARIABLE_NAMES\na\nb\t c\n"
       "%VARIABLE_TYPES\nSTEP\n%DATA\n1\t2\t3\n",
       nullptr, 0, "a(2): 1.000 | b(0): 2.000 | c(0): 3.000 | "},
      // A row the writer split over lines is joined again.
      {"row over two lines", "%SEPARATOR SPACE\n%VARIABLE_NAMES\na b\n%DATA\n1\n2\n3 4\n", nullptr,
       0, "a(0): 1.000 3.000 | b(0): 2.000 4.000 | "},
      {"extra types are ignored", "%VARIABLE_NAMES\na\n%VARIABLE_TYPES\nTIME STEP STEP\n%DATA\n5\n",
       nullptr, 0, "a(1): 5.000 | "},
      {"names without data", "%VARIABLE_NAMES\na b\n", nullptr, 0, "a(0): | b(0): | "},
      {"three values for two variables", "%SEPARATOR ,\n%VARIABLE_NAMES\na,b\n%DATA\n1,2,3\n",
       nullptr, KX_ERR_INVALID_FILE_STRUCTURE, "Illegal 2D plot line:\n1,2,3"},
      {"a row left open", "%VARIABLE_NAMES\na b\n%DATA\n1 2\n3\n%VARIABLE_TYPES\n", nullptr,
       KX_ERR_INVALID_FILE_STRUCTURE, "Illegal 2D plot line:\n3"},
      {"no names", "%DATA\n1 2\n", nullptr, KX_ERR_NO_DATA, ""},
      {"two-letter separator", "%SEPARATOR ab\n", "Illegal separator specified", 0, nullptr},
      {"unknown directive only warns", "%COLOR\n%VARIABLE_NAMES\na\n%DATA\n1\n", nullptr, 0,
       "a(0): 1.000 | "},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("d.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile(std::string("*2DPLOTDATA 3\n") + c.body)));
    Reader r(path);
    ASSERT_EQ(c.parseError == nullptr, r.parsed) << ErrorText(r.parser);
    if (c.parseError) {
      EXPECT_NE(ErrorText(r.parser).find(c.parseError), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    auto* b = static_cast<KxF2DPlotDataBlock*>(r.parser.GetBlock(kxfplot_Data, 3));
    ASSERT_TRUE(b);
    ASSERT_EQ(c.readCode == 0, b->ReadBlock()) << ErrorText(*b);
    if (c.readCode) {
      EXPECT_EQ(c.readCode, b->GetErrorCode(false));
      EXPECT_NE(ErrorText(*b).find(c.expected), std::string::npos) << ErrorText(*b);
      continue;
    }
    EXPECT_EQ(c.expected, kxfplot_Table(*b));
  }
}

TEST(KxF2DPlotDataBlock, RoundTripsWithSeparatorAndLongRows)
{
  // 1500 variables of "%f" values make rows far longer than one line may be.
  const int n = 1500;
  auto build = [&](KxFParser& p) {
    KxF2DPlotDataBlock b(&p, 7);
    b.SetName(KxString(u"table"));
    b.SetSeparator(u';');
    if (!b.SetNumVariables(n)) return false;
    for (int v = 0; v < n; v++) {
      b.SetVariableName(v, KxString::Formatted(u"v%d", v));
      // The types cycle through 0, 1 and 2, so the last variable, 1499 = 3 * 499 + 2, must read
      // back as 2.
      b.SetVariableType(v, v % 3);
    }
    // This name contains the separator itself, so it survives the text form only if it is written
    // in quotes.
    b.SetVariableName(1, KxString(u"a;b"));
    for (int row = 0; row < 2; row++) {
      if (!b.AddRow()) return false;
      // Every cell gets a different value, at most 11499 and so exact in a float; a value put in
      // the wrong row or column would show. In text, each value of the second row takes 12
      // characters plus a separator, about 19500 for the row, so it must be split and joined again
      // on reading.
      for (int v = 0; v < n; v++) b.SetLastRowValue(v, float(row * 10000 + v));
    }
    return b.WriteBlock();
  };
  TempFolder dir;
  for (Encoding e : kxfsteptest::kAllEncodings) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    const std::string path = dir.File("d.kxf");
    ASSERT_TRUE(kxfsteptest::WriteModel(path, e, build));
    if (e == Encoding::Text) {
      const std::string text = ReadBytes(path);
      EXPECT_NE(text.find("%SEPARATOR \";\""), std::string::npos);
      size_t longest = 0;
      for (size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\n', at);
        // A last line without a line end is measured up to the end of the text; next + 1 then lies
        // past the size and ends the loop.
        if (next == std::string::npos) next = text.size();
        longest = std::max(longest, next - at);
      }
      EXPECT_LE(longest, 8191u);
    }
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = r.Read<KxF2DPlotDataBlock>(kxfplot_Data, 7);
    ASSERT_TRUE(b) << ErrorText(r.parser);
    ASSERT_EQ(n, b->GetNumVariables());
    EXPECT_EQ(2, b->GetNumRows());
    EXPECT_EQ("table", Utf8(b->GetName()));
    EXPECT_EQ("a;b", Utf8(b->GetVariableNames()[1]));
    EXPECT_EQ("v1499", Utf8(b->GetVariableNames()[n - 1]));
    EXPECT_EQ(2, b->GetVariableTypes()[n - 1]);
    EXPECT_EQ(10000.0f + 1234, b->GetValueArray(1234)[1]);
    EXPECT_EQ(1499.0f, b->GetValueArray(n - 1)[0]);
  }
}

TEST(KxF2DPlotDataBlock, BuildingOperations)
{
  KxFParser parser(nullptr, KxString(u""));
  KxF2DPlotDataBlock b(&parser, 1);
  // The name comes back cut to 15 characters, as does "KxF2DPlotSeries" for the series block.
  EXPECT_EQ("KxF2DPlotDataBl", Utf8(KxString(b.GetClassName())));
  ASSERT_TRUE(b.SetNumVariables(2));
  // There is no row yet, so there is no last row to set; AddRow or SetNumRows has to come first.
  EXPECT_FALSE(b.SetLastRowValue(0, 1.0f));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, b.GetErrorCode(true));
  ASSERT_TRUE(b.SetNumRows(3));
  EXPECT_EQ(3, b.GetNumRows());
  KxFloatArray two;
  two.Add(1.0f), two.Add(2.0f);
  // Two values do not fit three rows. The array is refused as a whole, and the same call succeeds
  // once it holds three.
  EXPECT_FALSE(b.SetAllVariableValues(1, two));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, b.GetErrorCode(true));
  two.Add(3.0f);
  EXPECT_TRUE(b.SetAllVariableValues(1, two));
  EXPECT_EQ("1.000 2.000 3.000 ", kxfplot_Values(b.GetValueArray(1)));
  ASSERT_TRUE(b.AddRow());
  // The row added last has index 3, and its cells hold FLT_MAX until they are set.
  EXPECT_EQ(FLT_MAX, b.GetValueArray(1)[3]);
  // Removing all variables removes the four rows too, and a block without variables cannot be
  // written.
  ASSERT_TRUE(b.SetNumVariables(0));
  EXPECT_EQ(0, b.GetNumRows());
  EXPECT_FALSE(b.WriteBlock());
}

TEST(KxF2DPlotDataBlock, DamagedBinaryCounts)
{
  TempFolder dir;
  const std::string path = dir.File("d.kxf");
  struct Case {
    const char* name;
    int variables, rows;
  };
  // Counts that the 100-byte section cannot hold are refused before anything is sized.
  const Case cases[] = {{"rows", 1, 1 << 29}, {"variables", 1 << 28, 1}, {"negative rows", 1, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As in the series header, the third word is 8 more than the 80 + 8 header bytes after the
    // first four words, so the file parses and the bad counts are met only in ReadBlock.
    const std::string block = Ints({1034, 1, 96, 100}) + std::string(80, '\0') +
                              Ints({c.variables, c.rows}) + std::string(100, '\0') + Ints({-999});
    ASSERT_TRUE(WriteBytes(path, kxftest::BinaryHeader() + block));
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = static_cast<KxF2DPlotDataBlock*>(r.parser.GetBlock(kxfplot_Data, 1));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ReadBlock());
    EXPECT_EQ(0, b->GetNumRows());
  }
}

}  // namespace
