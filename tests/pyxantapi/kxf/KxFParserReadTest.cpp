// Reading whole KxF files: the recognition probe against the parse, the encodings, the
// block framing with its unknown, appended and stray items, and the checks after it.
#include <gtest/gtest.h>

#include "KxFTestSupport.h"
#include "KxFTypeCodes.h"
#include "KxProgress.h"

using namespace kxftest;

namespace {

// Builds small KxF files in text and binary form, writes them to a temporary folder and checks
// what KxFParser makes of them. A table of files drives one parameterized test that probes, parses
// and then reads the resulting row block; the separate tests after it cover block kinds, progress,
// file names, repeated parsing and keyword lines. Parsing finds the blocks and their sizes, and a
// block's values are fetched by a later ReadBlock, so the tests check the two passes separately.
// Where row blocks are needed, a FactoryScope is set up before parsing so that the parser creates
// the test's own RowBlock for that type.
const std::string kHeader = "*KxF-1.00\n\n";

struct FileCase {
  const char* name;
  std::string bytes;
  // Independent of the parse result: a comment before the header fails the probe but parses, while
  // a word before it passes the probe and fails to parse.
  bool probe;        // DetectFileType
  bool parses;       // ParseFile
  int errorCode;     // the parser's code afterwards (0: none)
  const char* text;  // part of the error text, or of a message when parsing succeeds
  // With -1 and a successful parse the block must be absent; with -1 and a failed parse nothing is
  // asked about blocks. A failed parse can still state a count, as "code 0" does: the block read
  // before the stop stays available.
  int rows;          // rows of the row block with ID 1 (-1: no such block)
};

std::vector<FileCase> Cases()
{
  // Type 0, ID 1, four values in two columns, hence the two rows expected wherever this block is
  // used.
  const std::string block = BinaryRowBlock(0, 1, 2, {1, 2, 3, 4});
  const std::string swapped =
      BinaryHeader(1, 0, true) + BinaryRowBlock(0, 1, 2, {1, 2, 3, 4}, true);
  return {
      {"text", kHeader + "*NODES 1\n1 2\n3 4\n", true, true, 0, "", 2},
      {"comment before the header", "# made by hand\n*KxF-1.00\n*NODES 1\n1 2\n", false, true, 0,
       "", 1},
      {"word before the header", "a *KxF-1.00\n*NODES 1\n1 2\n", true, false, 1203,
       "has an error in the header", -1},
      {"version 2.00", "*KxF-2.00\n*NODES 1\n1 2\n", true, true, 0, "", 1},
      {"version 3.00", "*KxF-3.00\n*NODES 1\n1 2\n", true, false, 1202, "", -1},
      {"version beyond any integer", "*KxF-1e30\n*NODES 1\n1 2\n", true, false, 1202, "", -1},
      {"version without a number", "*KxF-\n*NODES 1\n1 2\n", true, true, 0, "", 1},
      {"version that is not a number", "*KxF-1X\n*NODES 1\n1 2\n", true, false, 1105,
       "Not a number, *KxF= 1X, line= 1, field= 1, ", -1},
      {"CRLF lines", "*KxF-1.00\r\n\r\n*NODES 1\r\n1 2\r\n3 4\r\n", true, true, 0, "", 2},
      {"UTF-16 text", Utf16(u"*KxF-1.00\n*NODES 1\n1 2\n5 6\n"), true, true, 0, "", 2},
      {"binary", BinaryHeader() + block, true, true, 0, "", 2},
      {"byte-swapped binary", swapped, true, true, 0, "", 2},
      {"binary version 3", BinaryHeader(3) + block, true, false, 1202, "", -1},
      {"wrong magic", Ints({231272, -160871, 251272, 1}) + block, false, false, 1001,
       "\"has an error in the header.", -1},
      {"binary compression word 256 counts as none", BinaryHeader(2, 256) + block, true, true, 0,
       "", 2},
      {"unknown binary code", BinaryHeader() + Ints({1037, 9, 12, 4, 77, 5, -999}) + block, true,
       true, 0, "An unknown block was found in the file.\nBlock Type: 1037, ID: 9.", 2},
      {"unknown binary code without its marker",
       BinaryHeader() + Ints({1300, 9, 12, 4, 77, 5, 5}) + block, true, false, 1206,
       "Unknown block.\nType: 1300, ID: 9. End marker found: 5. Filepos: ", -1},
      {"code above the legal range", BinaryHeader() + Ints({1501, 1}), true, false, 1205,
       "Illegal block type found: 1501. Legal range: 1001 - 1500", -1},
      {"code below the legal range", BinaryHeader() + Ints({1000, 1}), true, false, 1205,
       "Illegal block type found: 1000", -1},
      {"code 0", BinaryHeader() + block + Ints({0}), true, false, 0, "", 2},
      {"stray end marker", BinaryHeader() + Ints({-999}) + block, true, true, 0, "", 2},
      {"appended binary file", BinaryHeader() + BinaryHeader(2, 0) + block, true, true, 0, "", 2},
      {"appended text file", kHeader + "*KxF-1.00\n*NODES 1\n1 2\n", true, true, 0, "", 1},
      {"duplicate blocks", kHeader + "*NODES 1\n1 2\n*NODES 1\n1 2\n3 4\n5 6\n", true, true, 0,
       "Duplicate block replaced: Blocktype: *NODES, ID: 1", 3},
      {"lower-case keyword", kHeader + "*nodes 1\n1 2\n*NODES 1\n1 2\n", true, true, 0,
       "An unknown block was found in the file.\nLine: 3: *nodes 1", 1},
      {"header only", kHeader, true, false, 1204, "", -1},
      {"text outside a block", kHeader + "1 2\n", true, false, 1200, "Block Not Found. \nLine: 3",
       -1},
      {"*UNKNOWN starts nothing", kHeader + "*UNKNOWN 4\n1 2\n", true, false, 1200,
       "Block Not Found.", -1},
      {"type without a block class", kHeader + "*DUMMY2 1\n1 2\n", true, false, 1205, "", -1},
      {"rejected type", kHeader + "*DUMMY1 1\n", true, false, 1205, "", -1},
      {"empty file", "", false, false, 1203, "", -1},
      {"block ID that is not a number", kHeader + "*NODES 1X\n1 2\n", true, false, 1105,
       "Not a number, *NODES= 1X, line= 3, field= 2, ", -1},
      {"block ID beyond 32 bits", kHeader + "*NODES,4294967297\n1 2\n", true, false, 1105,
       "Id out of range, *NODES= 4294967297, line= 3, field= 2, ", -1},
  };
}

class KxFParserFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(KxFParserFiles, ProbeAndParse)
{
  const FileCase& c = GetParam();
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("m.kxf"), c.bytes));
  // Makes the parser build type 0 blocks as RowBlock, which the unchecked static_cast below relies
  // on.
  FactoryScope nodes(0, RowBlock::Make);
  Messages messages;
  KxFParser parser(messages.Instance(), dir.KxFile("m.kxf"));
  // Starts as true so that the check below proves the probe writes false, even for files it does
  // not recognise.
  bool express = true;
  EXPECT_EQ(parser.DetectFileType(dir.KxFile("m.kxf"), &express), c.probe);
  EXPECT_FALSE(express);
  EXPECT_EQ(parser.ParseFile(nullptr), c.parses) << ErrorText(parser);
  EXPECT_EQ(parser.GetErrorCode(), c.errorCode) << ErrorText(parser);
  // An empty text means the row makes no claim about wording.
  if (*c.text) {
    // Errors and handler messages are joined into one string, so a row need not say which of the
    // two carries its text.
    std::string all = ErrorText(parser);
    for (const std::string& m : messages.Texts()) all += "|" + m;
    EXPECT_NE(all.find(c.text), std::string::npos) << all;
  }
  auto* block = static_cast<RowBlock*>(parser.GetBlock(0, 1));
  if (c.rows < 0) {
    // After a failed parse without an expected block there is nothing more to check.
    if (!c.parses) return;
    EXPECT_EQ(block, nullptr);
    return;
  }
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Rows(), c.rows);
  // Duplicates and unknown blocks must not add to the total. Two *NODES blocks with ID 1 leave one
  // block, the later one with 3 rows.
  EXPECT_EQ(parser.GetTotalNumBlocks(), 1);
  if (!c.parses) return;
  // The second pass reads the same values whatever the encoding.
  ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
  std::vector<int> v = block->Values();
  // Fatal on mismatch, so that v[0] is not read from an empty vector.
  ASSERT_EQ(static_cast<int>(v.size()), block->Rows() * block->Columns());
  // Each file that gets here has 1 as its first value. Read without swapping its bytes, a swapped
  // 1 would come out as 16777216.
  EXPECT_EQ(v[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Table, KxFParserFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in
                           // parameterized test names, so "version 2.00" becomes "version_2_00".
                           // Case names must stay distinct after this replacement.
                           std::string n;
                           // The cast matters because std::isalnum is undefined for negative char
                           // values.
                           for (const char* p = info.param.name; *p; p++)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(KxFParser, UninterpretedKindsAreKeptUnderFixedIDs)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("m.kxf"), kHeader + "*SETTINGS 5\nanything\n*ITEMS 7\nx\n"
                                                      "*PARTATTRIBUTES 3\ny\n"));
  KxFParser parser(nullptr, dir.KxFile("m.kxf"));
  ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
  EXPECT_EQ(parser.GetNumBlocks(KXF_BLOCK_TYPE_UNKNOWN), 3);
  struct Expect {
    int id;
    int source;
  };
  // *SETTINGS 5 and *ITEMS 7 lose their file IDs and are found under 1002 and 1001, while
  // *PARTATTRIBUTES keeps its ID 3.
  for (Expect e : {Expect{1002, 17}, Expect{1001, 18}, Expect{3, 16}}) {
    // The cast gives null both for a missing block and for one of another class, so one check
    // covers both.
    auto* b = dynamic_cast<KxFUnknownBlock*>(parser.GetBlock(KXF_BLOCK_TYPE_UNKNOWN, e.id));
    ASSERT_NE(b, nullptr) << e.id;
    // The block is filed under the unknown type; the kind named in the file survives only as its
    // source type.
    EXPECT_EQ(b->GetSourceBlockType(), e.source);
    EXPECT_EQ(b->GetBlockType(), KXF_BLOCK_TYPE_UNKNOWN);
    EXPECT_EQ(std::u16string(b->GetClassName()), u"KxFBlock");
  }
}

TEST(KxFParser, TwoGeometryBlocksParseWithAWarningError)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("m.kxf"), BinaryHeader() + BinaryRowBlock(7, 1, 1, {1}) +
                                                BinaryRowBlock(7, 2, 1, {2})));
  FactoryScope geometry(7, RowBlock::MakeGeometry);
  KxFParser parser(nullptr, dir.KxFile("m.kxf"));
  // The parse succeeds although it leaves an error code behind, so here the return value and the
  // error state have to be judged separately.
  EXPECT_TRUE(parser.ParseFile(nullptr));
  EXPECT_EQ(parser.GetErrorCode(), KX_ERR_KXF);
  EXPECT_NE(ErrorText(parser).find("More than one *PYXANTGEOMETRY block specified."),
            std::string::npos);
  // The warning drops nothing: both geometry blocks remain.
  EXPECT_EQ(parser.GetNumBlocks(7), 2);
  // The error left on the parser does not fail the blocks' own reads later.
  auto* second = static_cast<RowBlock*>(parser.GetBlock(7, 2));
  ASSERT_TRUE(second->ReadBlock()) << ErrorText(*second);
  EXPECT_EQ(second->Values(), (std::vector<int>{2}));
}

// Aborts at the first percentage it is told.
class AbortingProgress : public KxProgress {
 public:
  // Stays false until the first SetProgress call, so the parse gets under way before it is told to
  // stop.
  bool IsAborted() override { return reports > 0; }
  void SetProgress(int) override { reports++; }
  void SetMessage(const KxString& m) override { message = Utf8(m); }
  int reports = 0;
  std::string message;
};

class CountingProgress : public KxProgress {
 public:
  void SetProgress(int p) override { last = p; }
  // Only the latest percentage is kept, so the test proves that the last report is 100, not what
  // came before it. -1 would mean that nothing was reported.
  int last = -1;
};

TEST(KxFParser, ProgressReportsAndAbort)
{
  TempFolder dir;
  std::string text = kHeader;
  for (int i = 1; i <= 40; i++) text += "*NODES " + std::to_string(i) + "\n1 2\n";
  ASSERT_TRUE(WriteBytes(dir.File("m.kxf"), text));
  FactoryScope nodes(0, RowBlock::Make);
  {
    KxFParser parser(nullptr, dir.KxFile("m.kxf"));
    CountingProgress progress;
    ASSERT_TRUE(parser.ParseFile(&progress));
    EXPECT_EQ(progress.last, 100);
    EXPECT_EQ(parser.GetNumBlocks(0), 40);
  }
  KxFParser parser(nullptr, dir.KxFile("m.kxf"));
  AbortingProgress progress;
  EXPECT_FALSE(parser.ParseFile(&progress));
  EXPECT_EQ(parser.GetErrorCode(), KX_ERR_ABORTED);
  // An aborted parse leaves no blocks behind, not even those found before the stop.
  EXPECT_EQ(parser.GetTotalNumBlocks(), 0);
  EXPECT_EQ(progress.message, "Parsing KxF file...");
}

TEST(KxFParser, FileNameErrors)
{
  KxFParser parser(nullptr, KxString(u""));
  EXPECT_FALSE(parser.ParseFile(nullptr));
  EXPECT_EQ(parser.GetErrorCode(), KX_ERR_FILE_NOT_FOUND);
  EXPECT_NE(ErrorText(parser).find("KxF Parser: No file specified."), std::string::npos);
  TempFolder dir;
  KxFParser missing(nullptr, dir.KxFile("none.kxf"));
  EXPECT_FALSE(missing.ParseFile(nullptr));
  EXPECT_EQ(missing.GetErrorCode(), KX_ERR_FILE_OPEN);
  EXPECT_NE(ErrorText(missing).find("Error opening KxF file : "), std::string::npos);
  // The express pointer may be null, and a file that cannot be opened gives plain false.
  EXPECT_FALSE(missing.DetectFileType(dir.KxFile("none.kxf"), nullptr));
  KxFParser closed(nullptr, KxString(u""));
  // The header check needs a file that is already open; without one it sets its own error code.
  EXPECT_FALSE(closed.CheckFileHeader());
  EXPECT_EQ(closed.GetErrorCode(), KX_ERR_FILE_NOT_OPEN);
}

TEST(KxFParser, ReadFileReadsEveryBlockAndParsingAgainReplaces)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("a.kxf"), BinaryHeader() + BinaryRowBlock(0, 1, 1, {5}) +
                                                BinaryRowBlock(0, 2, 1, {6, 7})));
  ASSERT_TRUE(WriteBytes(dir.File("b.kxf"), kHeader + "*NODES 2\n9\n"));
  FactoryScope nodes(0, RowBlock::Make);
  Messages messages;
  KxFParser parser(messages.Instance(), dir.KxFile("a.kxf"));
  // ReadFile parses and then reads each block, so the values are there without a ReadBlock call.
  ASSERT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
  auto* second = static_cast<RowBlock*>(parser.GetBlock(0, 2));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsDataRead());
  EXPECT_EQ(second->Values(), (std::vector<int>{6, 7}));
  // A second file adds its blocks, replacing those of equal type and ID.
  parser.SetFileName(dir.KxFile("b.kxf"));
  // Blocks from the first file stay: ID 1 comes from a.kxf and ID 2 now from b.kxf, so the count
  // remains 2.
  ASSERT_TRUE(parser.ParseFile(nullptr));
  EXPECT_EQ(parser.GetNumBlocks(0), 2);
  // The block is fetched again because the earlier pointer refers to the replaced one. The new
  // block has one row where the old one had two.
  EXPECT_EQ(static_cast<RowBlock*>(parser.GetBlock(0, 2))->Rows(), 1);
  // One message over both files means that parsing a.kxf reported nothing.
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Kinds()[0], KxInfoHandler::kInfo);
  EXPECT_EQ(messages.Texts()[0], "Info : Duplicate block replaced: Blocktype: *NODES, ID: 2");
}

TEST(KxFParser, BlockErrorBecomesTheCause)
{
  TempFolder dir;
  // Header size 1025 is refused by the block.
  ASSERT_TRUE(
      WriteBytes(dir.File("m.kxf"), BinaryHeader() + Ints({1001, 4, 1025, 0, 0, 1, 0, -999})));
  FactoryScope nodes(0, RowBlock::Make);
  KxFParser parser(nullptr, dir.KxFile("m.kxf"));
  EXPECT_FALSE(parser.ParseFile(nullptr));
  // The parser ends with its general KxF error, and its error text carries the block's own message
  // with type and ID.
  EXPECT_EQ(parser.GetErrorCode(), KX_ERR_KXF);
  const std::string text = ErrorText(parser);
  EXPECT_NE(text.find("Illegal header size found.\nBlock Type: *NODES. ID: 4"), std::string::npos)
      << text;
}

TEST(KxFParser, KeywordLines)
{
  KxFParser parser(nullptr, KxString(u""));
  struct Case {
    const char16_t* line;
    bool found;
    int type;
    int id;
  };
  // A missing ID reads as 0, and a comma separates as well as a blank does. On failure the ID is
  // -1 but the type still tells how far matching got: 35 for a known keyword with a bad ID, 36 for
  // an unknown keyword and 500 for a line without the star.
  for (Case c : {Case{u"*NODES 12\n", true, 0, 12}, Case{u"*SET,3", true, 32, 3},
                 Case{u"*PROPERTIES_NEW\t", true, 35, 0},
                 Case{u"*PROPERTIES_NEW\tx", false, 35, -1}, Case{u"*UNKNOWN 2", true, 36, 2},
                 Case{u"*CROSSSECTIONS 1", false, 36, -1}, Case{u"NODES 1", false, 500, -1}}) {
    // Both start at 0, so the -1 and 500 expected for failing lines prove that the outputs are
    // written on failure too.
    int type = 0;
    int id = 0;
    EXPECT_EQ(parser.ParseKeywordLine(KxString(c.line), &type, &id), c.found);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(id, c.id);
  }
}

}  // namespace
