// The block base: keywords, frame steps, ID lists, errors and the generic row readers
// with their short-row rules; and the uninterpreted block.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "KxFTestSupport.h"
#include "KxVector.h"

using namespace kxftest;

namespace {

// A parser reading the given text body (after a text header), with a parsed block on it.
class TextBody {
 public:
  TextBody(TempFolder& dir, const std::string& body)
      : parser(nullptr, dir.KxFile("t.kxf")), block(&parser, 3)
  {
    WriteBytes(dir.File("t.kxf"), "*KxF-1.00\n*NODES 3\n" + body);
    FactoryScope none(0, nullptr);
    parser.ParseFile(nullptr);  // opens the file; the block type has no class here
    parser.ClearError();
    parser.SetFilePos(19);
    block.MarkParsed();
  }
  KxFParser parser;
  RowBlock block;
};

TEST(KxFBlock, Keywords)
{
  EXPECT_EQ(Utf8(KxFBlock::GetKeyword(0)), "*NODES");
  EXPECT_EQ(Utf8(KxFBlock::GetKeyword(27)), "*CROSSECTIONS");
  EXPECT_EQ(Utf8(KxFBlock::GetKeyword(35)), "*PROPERTIES_NEW");
  EXPECT_EQ(Utf8(KxFBlock::GetKeyword(99)), "*UNKNOWN");
  EXPECT_EQ(Utf8(KxFBlock::GetKeyword(-1)), "*UNKNOWN");
  for (int t = 0; t < 37; t++)
    EXPECT_EQ(KxFBlock::GetBlockTypeFromKeyword(KxFBlock::GetKeyword(t)), t);
  EXPECT_EQ(KxFBlock::GetBlockTypeFromKeyword(KxString(u"*nodes")), 36);
}

TEST(KxFBlock, ReferenceCounting)
{
  // Release deletes the block; the counting handler sees the destructor run.
  KxFParser parser(nullptr, KxString(u""));
  auto* block = new RowBlock(&parser, 1);
  EXPECT_EQ(block->AddRef(), 1);
  EXPECT_EQ(block->AddRef(), 2);
  EXPECT_EQ(block->Release(), 1);
  EXPECT_EQ(block->Release(), 0);
  // Stored blocks belong to the database: AddBlock refuses a second of the same ID.
  auto* a = new RowBlock(nullptr, 4);
  auto* b = new RowBlock(nullptr, 4);
  EXPECT_TRUE(parser.AddBlock(a));
  EXPECT_EQ(a->GetParser(), &parser);
  EXPECT_FALSE(parser.AddBlock(b));
  EXPECT_FALSE(parser.AddBlock(nullptr));
  EXPECT_EQ(parser.GetBlock(0, 4), a);
  EXPECT_EQ(parser.GetNextFreeBlockID(0), 5);
  delete b;
}

TEST(KxFBlock, HeaderSizesAndNotParsed)
{
  KxFParser parser(nullptr, KxString(u""));
  RowBlock block(&parser, 1);
  EXPECT_TRUE(block.CheckHeaderSize(1024, 20));
  EXPECT_TRUE(block.CheckHeaderSize(20, 20));
  EXPECT_FALSE(block.CheckHeaderSize(1025, 20));
  EXPECT_NE(ErrorText(block).find("Illegal header size found.\nBlock Type: *NODES. ID: 1"),
            std::string::npos);
  RowBlock fresh(&parser, 1);
  KxIntArray values;
  EXPECT_FALSE(fresh.ReadData(values, 1, 1, nullptr));
  EXPECT_EQ(fresh.GetErrorCode(), KX_ERR_KXF);
  EXPECT_NE(ErrorText(fresh).find("Block not parsed\nBlock Type: *NODES. ID: 1"),
            std::string::npos);
  fresh.MarkParsed();
  fresh.ClearError();
  EXPECT_FALSE(fresh.ReadData(values, 0, 1, nullptr));
  EXPECT_NE(ErrorText(fresh).find("No values in block. Cannot read block"), std::string::npos);
}

TEST(KxFBlock, TextHelpers)
{
  EXPECT_EQ(KxFBlock::CountIDList(KxString(u"1, 3-5,8\n")), 5);
  EXPECT_EQ(KxFBlock::CountIDList(KxString(u"5-3")), 0);
  EXPECT_EQ(KxFBlock::CountIDList(KxString(u"0-2000000000")), KXF_MAX_ID_LIST);
  EXPECT_EQ(Utf8(KxFBlock::GetQuotedText(KxString(u"%NAME \"a b\" x"))), "a b");
  // The number after '#' is read whole; a line without one leaves the value as it was.
  KxFParser parser(nullptr, KxString(u""));
  RowBlock block(&parser, 1);
  const struct {
    const char* line;
    bool read;
    bool found;
    int value;
  } hashes[] = {{"%PER_ELEMENT #12\n", true, true, 12},
                {"#3#4", true, true, 3},
                {"none", true, false, -5},
                {"%NODES #", true, true, -5},
                {"%NODES #1X", false, true, -5},
                {"%NODES # 3000000000", false, true, -5}};
  for (const auto& h : hashes) {
    int value = -5;
    bool found = false;
    block.ClearError();
    EXPECT_EQ(block.ReadHashNumber(h.line, &value, &found), h.read) << h.line;
    EXPECT_EQ(found, h.found) << h.line;
    EXPECT_EQ(value, h.value) << h.line;
  }
  EXPECT_NE(ErrorText(block).find("Id out of range, *NODES= 3000000000, line= 0, field= 3, "),
            std::string::npos)
      << ErrorText(block);
}

TEST(KxFBlock, IDListsReadAndWrite)
{
  TempFolder dir;
  TextBody t(dir, "1,3-5\n# comment\n8 9-7\n-2\n%NEXT\n");
  KxIntArray ids;
  ASSERT_TRUE(t.block.ReadIDList(ids));
  std::vector<int> got(ids.GetData(), ids.GetData() + ids.GetCount());
  EXPECT_EQ(got, (std::vector<int>{1, 3, 4, 5, 8, -2}));
  EXPECT_EQ(Utf8(t.parser.ReadLine()), "%NEXT\n");  // pushed back
  // A range beyond the cap is refused before anything is stored.
  TempFolder dir2;
  TextBody big(dir2, "1-2000000000\n");
  KxIntArray none;
  EXPECT_FALSE(big.block.ReadIDList(none));
  EXPECT_EQ(none.GetCount(), 0);
  // Writing: nine values on the first line, ten on every further one.
  KxFParser writer(nullptr, KxString(u""));
  writer.SetOutputFileName(dir.KxFile("w.kxf"));
  ASSERT_TRUE(writer.CreateOutputFile(false, 0));
  RowBlock block(&writer, 1);
  KxIntArray values;
  for (int i = 1; i <= 25; i++) values.Add(i);
  block.WriteIDList(values);
  block.WriteIDList(KxIntArray());
  ASSERT_TRUE(writer.CloseFile());
  EXPECT_EQ(ReadBytes(dir.File("w.kxf")),
            "*KxF-1.00\n\n1, 2, 3, 4, 5, 6, 7, 8, 9, \n10, 11, 12, 13, 14, 15, 16, 17, 18, 19, "
            "\n20, 21, 22, 23, 24, 25\n");
}

TEST(KxFBlock, IntRows)
{
  TempFolder dir;
  // Row 2 ends early; what follows a row's columns is not read.
  TextBody t(dir, "7 1 2\n8 3\n9 5 6 junk\n");
  KxIntArray values;
  KxIntArray ids;
  ids.Alloc(3, -1, true);
  values.Alloc(6, -1, true);
  values.SetAll(-5);
  ASSERT_TRUE(t.block.ReadData(values, 2, 3, &ids));
  EXPECT_EQ(std::vector<int>(values.GetData(), values.GetData() + 6),
            (std::vector<int>{1, 2, 3, -5, 5, 6}));
  EXPECT_EQ(std::vector<int>(ids.GetData(), ids.GetData() + 3), (std::vector<int>{7, 8, 9}));
  TempFolder dir2;
  TextBody wide(dir2, "1,2,3,4,5,6,7,8\n");
  int row[9];
  ASSERT_TRUE(wide.block.ReadData(row, 9, 1, nullptr));
  EXPECT_EQ(row[7], 8);
  EXPECT_EQ(row[8], 0);
}

TEST(KxFBlock, FloatRowsKeepWhatARowLeavesOut)
{
  TempFolder dir;
  TextBody t(dir, "1 0.5 2.5\n2\n3 1e3 -2 7 9\n");
  KxFloatArray values;
  values.Alloc(9, -1, true);
  values.SetAll(-1.0f);
  KxIntArray ids;
  ids.Alloc(3, -1, true);
  ASSERT_TRUE(t.block.ReadData(values, 3, 3, &ids));
  // Two of three values: the third keeps what was there. No value at all: the first
  // column is undefined.
  EXPECT_EQ(values[0], 0.5f);
  EXPECT_EQ(values[1], 2.5f);
  EXPECT_EQ(values[2], -1.0f);
  EXPECT_EQ(values[3], FLT_MAX);
  EXPECT_EQ(values[4], -1.0f);
  EXPECT_EQ(values[6], 1000.0f);
  EXPECT_EQ(ids[1], 2);
  // Wide rows: each missing field takes the array reader's undefined value.
  TempFolder dir2;
  TextBody wide(dir2, "4, 1 2\n");
  KxFloatArray four;
  four.Alloc(4, -1, true);
  KxIntArray wideIDs;
  wideIDs.Alloc(1, -1, true);
  ASSERT_TRUE(wide.block.ReadData(four, 4, 1, &wideIDs));
  EXPECT_EQ(wideIDs[0], 4);
  EXPECT_EQ(four[0], 1.0f);
  EXPECT_EQ(four[1], 2.0f);
  EXPECT_EQ(four[2], FLT_MAX);
  EXPECT_EQ(four[3], FLT_MAX);
}

TEST(KxFBlock, VectorRowsRepeatThePreviousVector)
{
  TempFolder dir;
  TextBody t(dir, "1 2 3\n2 4\n3\n");
  KxVectorArray v;
  v.Alloc(3, -1, true);
  ASSERT_TRUE(t.block.ReadData(v, 3, nullptr));
  EXPECT_EQ(v[1].x, 2.0f);  // no ID column: "2 4" fills x and y, z repeats
  EXPECT_EQ(v[1].y, 4.0f);
  EXPECT_EQ(v[1].z, 3.0f);
  EXPECT_EQ(v[2].x, 3.0f);
  EXPECT_EQ(v[2].y, 4.0f);
}

TEST(KxFBlock, ThreeAndOneDimensionalRows)
{
  TempFolder dir;
  TextBody t(dir, "5 1 2 3 4 5 6\n6 7 8 9 1 2 3\n5 1 2 3 0.5\n");
  int ids[2];
  KxVector a[2];
  KxVector b[2];
  ASSERT_TRUE(t.block.Read3DData(ids, a, b, 2));
  EXPECT_EQ(ids[1], 6);
  EXPECT_EQ(b[0].z, 6.0f);
  EXPECT_EQ(a[1].x, 7.0f);
  int id1 = 0;
  KxVector p;
  float s = 0;
  ASSERT_TRUE(t.block.Read1DData(&id1, &p, &s, 1));
  EXPECT_EQ(id1, 5);
  EXPECT_EQ(s, 0.5f);
}

TEST(KxFBlock, BinaryRowsNeverPassTheSection)
{
  TempFolder dir;
  // The header claims 4 rows of 2 columns but the section holds 3 values.
  const std::string file = BinaryHeader() + Ints({1001, 1, 20, 12, 4, 2, 0, 1, 2, 3, -999});
  ASSERT_TRUE(WriteBytes(dir.File("b.kxf"), file));
  FactoryScope nodes(0, RowBlock::Make);
  KxFParser parser(nullptr, dir.KxFile("b.kxf"));
  ASSERT_TRUE(parser.ParseFile(nullptr));
  auto* block = static_cast<RowBlock*>(parser.GetBlock(0, 1));
  EXPECT_FALSE(block->ReadBlock());
  EXPECT_EQ(block->GetErrorCode(), KX_ERR_FILE_READ);
  EXPECT_NE(ErrorText(*block).find("Error reading data section of a block into memory"),
            std::string::npos);
}

// Binary rows from an uncompressed (streamed) section: without IDs in the file's own
// byte order they go straight into place, swapped or with IDs through the sweep; every
// shorter copy of the file fails to read, never reads past what is there.
TEST(KxFBlock, BinaryRowsFromTheFileWholeAndCut)
{
  struct Case {
    const char* name;
    bool swap;
    bool withIDs;
  };
  const Case cases[] = {{"plain", false, false},
                        {"swapped", true, false},
                        {"with IDs", false, true},
                        {"swapped with IDs", true, true}};
  constexpr int kRows = 300, kColumns = 8;
  std::vector<int> expected;
  for (int i = 0; i < kRows * kColumns; i++) expected.push_back(i * 7 - 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows;
    for (int r = 0; r < kRows; r++) {
      if (c.withIDs) rows += I32(101 + r, c.swap);
      for (int k = 0; k < kColumns; k++) rows += I32(expected[size_t(r * kColumns + k)], c.swap);
    }
    const std::string file =
        BinaryHeader(1, 0, c.swap) +
        Ints({1001, 1, 20, int(rows.size()), kRows, kColumns, c.withIDs ? 1 : 0}, c.swap) + rows +
        I32(-999, c.swap);
    TempFolder dir;
    FactoryScope blocks(0, RowBlock::Make);
    ASSERT_TRUE(WriteBytes(dir.File("r.kxf"), file));
    {
      KxFParser parser(nullptr, dir.KxFile("r.kxf"));
      ASSERT_TRUE(parser.ParseFile(nullptr));
      auto* block = static_cast<RowBlock*>(parser.GetBlock(0, 1));
      ASSERT_NE(block, nullptr);
      ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
      EXPECT_EQ(block->Values(), expected);
      if (c.withIDs) {
        ASSERT_EQ(block->IDs().GetCount(), kRows);
        EXPECT_EQ(block->IDs()[0], 101);
        EXPECT_EQ(block->IDs()[kRows - 1], 100 + kRows);
      }
    }
    // A copy cut anywhere fails when it opens or when it reads; a file cut after it was
    // opened (cut inside its rows, at a word boundary and off it, or in the block header)
    // fails when the rows are read.
    const size_t rowsAt = file.size() - rows.size() - 4;
    const size_t cuts[] = {file.size() - 5, rowsAt + rows.size() / 2, rowsAt + rows.size() / 2 + 1,
                           rowsAt, 30};
    for (size_t cut : cuts) {
      SCOPED_TRACE(cut);
      ASSERT_TRUE(WriteBytes(dir.File("cut.kxf"), file.substr(0, cut)));
      {
        KxFParser parser(nullptr, dir.KxFile("cut.kxf"));
        if (parser.ParseFile(nullptr)) {
          auto* block = static_cast<RowBlock*>(parser.GetBlock(0, 1));
          EXPECT_TRUE(!block || !block->ReadBlock());
        }
      }
      ASSERT_TRUE(WriteBytes(dir.File("cut.kxf"), file));
      KxFParser parser(nullptr, dir.KxFile("cut.kxf"));
      ASSERT_TRUE(parser.ParseFile(nullptr));
      auto* block = static_cast<RowBlock*>(parser.GetBlock(0, 1));
      ASSERT_NE(block, nullptr);
      std::filesystem::resize_file(dir.File("cut.kxf"), cut);
      EXPECT_FALSE(block->ReadBlock());
      EXPECT_EQ(block->GetErrorCode(), KX_ERR_KXF);
    }
  }
}

TEST(KxFBlock, CommaSeparatedData)
{
  TempFolder dir;
  TextBody t(dir, "1, 2, 3\n4\n*NEXT\n");
  int values[4];
  ASSERT_TRUE(t.block.ReadCommaSeparatedData(values, 4));
  EXPECT_EQ(values[3], 4);
  TempFolder dir2;
  TextBody more(dir2, "1, 2, 3\n");
  EXPECT_FALSE(more.block.ReadCommaSeparatedData(values, 2));
  EXPECT_NE(
      ErrorText(more.block).find("ReadCommaSeparatedData: Internal error. To many values found."),
      std::string::npos);
}

TEST(KxFUnknownBlock, BinaryFrameAndReparse)
{
  TempFolder dir;
  const std::string file = BinaryHeader() + Ints({1018, 5, 20, 8, 0, 0, 0, 1, 2, -999}) +
                           Ints({1019, 6, 12, 4, 0, 1, 2, -999});
  ASSERT_TRUE(WriteBytes(dir.File("u.kxf"), file));
  FactoryScope nodes(0, RowBlock::Make);
  KxFParser parser(nullptr, dir.KxFile("u.kxf"));
  ASSERT_FALSE(parser.ParseFile(nullptr));  // the second block's data overrun its marker
  EXPECT_NE(ErrorText(parser).find("End of block marker not found at expected position."),
            std::string::npos)
      << ErrorText(parser);
  auto* settings = dynamic_cast<KxFUnknownBlock*>(parser.GetBlock(36, 1002));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetNumItems(), 28);
  EXPECT_TRUE(settings->ReadBlock());
  EXPECT_FALSE(settings->WriteBlock());
  // The stored bytes are a row block underneath: reinterpret them.
  RowBlock rows(&parser, 5);
  parser.ClearError();
  ASSERT_TRUE(rows.ReParseAt(settings)) << ErrorText(rows);
  EXPECT_EQ(rows.Rows(), 0);
  EXPECT_EQ(rows.Columns(), 0);
}

}  // namespace
