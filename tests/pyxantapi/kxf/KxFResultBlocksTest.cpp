// Value blocks: result fields, position results and transformations, through text,
// binary, compressed and byte-swapped files; and a small model of every kind together.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "KxFStepTestSupport.h"

using namespace kxftest;
using namespace kxfsteptest;

// Writes one block per combination of encoding, dimension and ID use, then reads it back through a
// separate Reader, so nothing in memory can stand in for the file. The same path is rewritten on
// each round.
TEST(KxFResultBlock, RoundTripDimensionsIDsAndEncodings)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    for (int dimension : {1, 3}) {
      for (bool withIDs : {false, true}) {
        SCOPED_TRACE(std::string(EncodingName(e)) + " dim " + std::to_string(dimension) +
                     (withIDs ? " ids" : ""));
        const int n = 3000;  // large enough to be compressed
        const std::string path = dir.File("r.kxf");
        ASSERT_TRUE(WriteModel(path, e, [&](KxFParser& p) {
          KxFResultBlock b(&p, 5);
          b.SetDimension(dimension);
          b.SetMappingType(KXF_PER_ELEMENT);
          b.SetMapToBlockID(2);
          EXPECT_TRUE(b.AllocResults(n, withIDs, true));
          for (int i = 0; i < n; i++) {
            // IDs fall while rows rise (row 0 has 100000, row 2999 has 97001), so a lookup that
            // assumed ascending IDs or took the ID for a position would fail. Without IDs the
            // setter is given -1.
            const int id = withIDs ? 100000 - i : -1;
            if (dimension == 1)
              EXPECT_TRUE(b.SetResult(i, 0.125f * i - 7.0f, id));
            else
              EXPECT_TRUE(b.SetResult(i, KxVector(i, -i, 0.5f), id));
          }
          return b.WriteBlock();
        }));
        Reader r(path);
        ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
        auto* b = static_cast<KxFResultBlock*>(r.parser.GetBlock(8, 5));
        // Parsing finds the block and its header settings, such as HasIDs, but loads no values.
        // GetNumItems stays 0 until ReadBlock.
        EXPECT_EQ(b->GetNumItems(), 0);  // parsed only
        EXPECT_EQ(b->HasIDs(), withIDs);
        ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
        // The getter takes a mapping type and gives the block ID just for the type the block
        // really uses; asking about nodes here yields -1 although an ID is set.
        EXPECT_EQ(b->GetMapToBlockID(KXF_PER_ELEMENT), 2);
        EXPECT_EQ(b->GetMapToBlockID(KXF_PER_NODE), -1);
        ASSERT_EQ(b->GetNumResults(), n);
        for (int i : {0, 1, 1234, n - 1}) {
          if (dimension == 1) {
            EXPECT_EQ(b->m_aScalars[i], 0.125f * i - 7.0f);  // exact in "%g" as well
          } else {
            EXPECT_EQ(b->m_aVectors[i].x, static_cast<float>(i));
            EXPECT_EQ(b->m_aVectors[i].y, static_cast<float>(-i));
          }
          // Without IDs the lookup key is the 1-based row number: key 1 is row 0 and key 3000 is
          // row 2999. With IDs the key is the stored ID.
          EXPECT_EQ(b->GetResultIndex(withIDs ? 100000 - i : i + 1), i);
        }
        // Keys just outside the valid range. Without IDs that is 3001 here and 0 below; with IDs
        // the stored range is 97001 to 100000, so 5000 and 100001 both miss.
        EXPECT_EQ(b->GetResultIndex(withIDs ? 5000 : n + 1), -1);
        EXPECT_EQ(b->GetResultIndex(withIDs ? 100001 : 0), -1);
        EXPECT_EQ(b->Get1DResults() != nullptr, dimension == 1);
        EXPECT_EQ(b->Get3DResults() != nullptr, dimension == 3);
        EXPECT_EQ(b->GetIDs() != nullptr, withIDs);
        // Freeing drops the values but not what is needed to find them in the file, so a second
        // ReadBlock on the same block must load all rows again.
        b->FreeBlock();
        EXPECT_EQ(b->GetNumResults(), 0);
        ASSERT_TRUE(b->ReadBlock());
        EXPECT_EQ(b->GetNumResults(), n);
      }
    }
  }
}

// The writer hands its values to the block without a copy: rows with IDs go out in
// several pieces and the file is the one the copying setter gives.
TEST(KxFResultBlock, SharedValuesWriteWhatCopiesWrite)
{
  TempFolder dir;
  const int n = 30000;  // 16-byte vector rows with IDs: two pieces
  // Sized for the vector case. The scalar rounds use just the first n floats of the same buffer.
  std::vector<float> values(size_t(n) * 3);
  std::vector<int> ids(static_cast<size_t>(n));
  for (size_t i = 0; i < values.size(); i++) values[i] = 0.5f * float(i % 1000) - 100.0f;
  for (int i = 0; i < n; i++) ids[size_t(i)] = 3 * i + 1;
  for (Encoding e : kAllEncodings) {
    for (int dimension : {1, 3}) {
      for (bool withIDs : {false, true}) {
        SCOPED_TRACE(std::string(EncodingName(e)) + " dim " + std::to_string(dimension) +
                     (withIDs ? " ids" : ""));
        // Both variants differ in one call only, so a difference between the files comes from
        // sharing. ShareResults keeps pointing at the caller's memory, which is why values and ids
        // are declared outside and outlive WriteBlock. A failed setter stops the write through the
        // && and fails the round.
        auto write = [&](const std::string& path, bool share) {
          return WriteModel(path, e, [&](KxFParser& p) {
            KxFResultBlock b(&p, 4);
            b.SetDimension(dimension);
            b.SetMappingType(KXF_PER_NODE);
            b.SetMapToBlockID(1);
            const int* rowIDs = withIDs ? ids.data() : nullptr;
            return (share ? b.ShareResults(values.data(), n, rowIDs)
                          : b.SetResults(values.data(), n, rowIDs)) &&
                   b.WriteBlock();
          });
        };
        const std::string copied = dir.File("copied.kxf"), shared = dir.File("shared.kxf");
        ASSERT_TRUE(write(copied, false));
        ASSERT_TRUE(write(shared, true));
        // Comparing whole files is stricter than comparing values read back: a piece written
        // twice, dropped or padded shows up even if the reader would cope with it.
        EXPECT_EQ(ReadBytes(copied), ReadBytes(shared));
        Reader r(shared);
        ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
        auto* b = static_cast<KxFResultBlock*>(r.parser.GetBlock(8, 4));
        ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
        ASSERT_EQ(b->GetNumResults(), n);
        // A vector row with ID takes 4 + 12 = 16 bytes, so 16384 rows are 262144 bytes. Rows 16383
        // and 16384 lie on either side of that limit, where a slip between pieces would show; the
        // total is 480000 bytes.
        for (int i : {0, 16383, 16384, n - 1}) {
          if (dimension == 1)
            EXPECT_EQ(b->m_aScalars[i], values[size_t(i)]);
          else
            EXPECT_EQ(b->m_aVectors[i].z, values[size_t(i) * 3 + 2]);
          if (withIDs) EXPECT_EQ(b->GetResultIndex(3 * i + 1), i);
        }
      }
    }
  }
  // A row count of zero is refused even though the value pointer is valid.
  EXPECT_FALSE(KxFResultBlock(nullptr, 1).ShareResults(values.data(), 0, nullptr));
}

// Some errors are found in every parse, others only when the parser's checks are on. The
// skipChecks flag picks the route: true rows are judged by the first parse, false rows by a second
// parse of the same block with checks enabled.
TEST(KxFResultBlock, TextParseErrors)
{
  struct Case {
    std::string body;
    bool skipChecks;
    const char* error;  // null: parses
  };
  // The body "%WITH_ID ... 1.5" appears twice on purpose. One value cannot fill a row of ID plus
  // scalar, so it fails with checks on but still parses with them off.
  const Case cases[] = {
      {"%DIMENSION 2\n", true, "Wrong number of dimensions. Only 1 and 3 accepted"},
      {"%PER_ELEMENT 3\n", true, "No node block ID specified in %PER_ELEMENT. Missing #ID."},
      {"%PER_POLYGON_NODE #1\n", true, "Resultsmapping %PER_POLYGON_NODE is not implemented."},
      {"%PER_NODES #1\n", true, "Unknown Identifier found in block."},
      {"%WITH_ID\n%PER_FACE #1\n1.5\n", false, "#dim + 1 values when using %WITH_ID"},
      {"%WITH_ID\n%PER_FACE #1\n1.5\n", true, nullptr},
      {"%DIMENSION 3\n%PER_FACE #1\n1,2,3\n", false, nullptr},
      {"%DIMENSION 3\n%PER_FACE #1\n1 2\n", false, "#dim values when using %NO_ID (default)"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string path = dir.File("e.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile("*RESULTS 1\n" + c.body)));
    KxFParser parser(nullptr, TempFolder::ToKx(path));
    // ParseFile has to stay on the left of the ||: it then runs for every row, and its failure is
    // tolerated only where an error is expected. Swapped, the short circuit would skip parsing for
    // the error rows.
    ASSERT_TRUE(parser.ParseFile(nullptr) || c.error);
    if (!c.skipChecks) {
      // Reparse the block with the checks on.
      KxFResultBlock* b = static_cast<KxFResultBlock*>(parser.GetBlock(8, 1));
      // A new block object parses from the position of the one already found, so the result does
      // not depend on state left by the first parse. Checks are switched on just before, since the
      // first parse needs them off to yield a block at all.
      KxFResultBlock fresh(&parser, 1);
      if (b) {
        parser.SetSkipChecks(false);
        const bool parsed = fresh.ReParseAt(b);
        EXPECT_EQ(parsed, c.error == nullptr) << ErrorText(fresh);
        if (c.error)
          EXPECT_NE(ErrorText(fresh).find(c.error), std::string::npos) << ErrorText(fresh);
      } else {
        ADD_FAILURE() << "the block should parse with checks off";
      }
      continue;
    }
    if (c.error)
      EXPECT_NE(ErrorText(parser).find(c.error), std::string::npos) << ErrorText(parser);
    else
      EXPECT_TRUE(parser.GetBlock(8, 1));
  }
}

// Builds the block header word by word. Counted from the header size on, the seven words size,
// data size, dimension, target block, mapping, ID flag and value count make the usual 28 bytes.
TEST(KxFResultBlock, BinaryHeadersAndForgedCounts)
{
  struct Case {
    const char* name;
    std::string block;
    bool parses;
    bool reads;
    int values;
    bool ids;
  };
  const std::string values = F32(1.0f) + F32(2.0f);
  // The header 40 row has three more words, 28 + 12, which the reader must skip to reach the
  // values. The header 1025 row ends right after its sizes, so the refusal has to come from the
  // size word alone. An ID flag of 2 counts as no IDs: the 8 bytes are then two scalars, where
  // rows with IDs would need 16.
  const Case cases[] = {
      {"header 27", Ints({1009, 1, 27, 8, 1, 1, 2, 0, 2}) + values + I32(-999), false, false, 0,
       false},
      {"header 1025", Ints({1009, 1, 1025, 8}), false, false, 0, false},
      {"header 40", Ints({1009, 1, 40, 8, 1, 1, 2, 0, 2, 0, 0, 0}) + values + I32(-999), true, true,
       2, false},
      {"with-ids word 2", Ints({1009, 1, 28, 8, 1, 1, 2, 2, 2}) + values + I32(-999), true, true, 2,
       false},
      {"zero values", Ints({1009, 1, 28, 0, 1, 1, 2, 0, 0}) + I32(-999), true, true, 0, false},
      // Half a billion values announced over an 8-byte section: refused before allocating.
      {"forged count", Ints({1009, 1, 28, 8, 3, 1, 2, 1, 0x20000000}) + values + I32(-999), true,
       false, 0, true},
      {"negative count", Ints({1009, 1, 28, 8, 1, 1, 2, 0, -5}) + values + I32(-999), true, true, 0,
       false},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("b.kxf");
    ASSERT_TRUE(WriteBytes(path, BinaryHeader() + c.block));
    Reader r(path);
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    // A bad header size already stops the parse, so there is no block to read. Bad counts pass the
    // parse and surface only in ReadBlock below.
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find("Illegal header size found."), std::string::npos);
      continue;
    }
    auto* b = static_cast<KxFResultBlock*>(r.parser.GetBlock(8, 1));
    EXPECT_EQ(b->ReadBlock(), c.reads) << ErrorText(*b);
    // Checked for failed reads too: a refused block must report no items, not the count from its
    // header. The forged count would need 2^29 rows of 16 bytes, or 2^33 bytes, which is 0 in
    // 32-bit arithmetic, so the size comparison has to be done in something wider.
    EXPECT_EQ(b->GetNumItems(), c.values);
    if (!c.reads) EXPECT_EQ(b->GetErrorCode(), KX_ERR_FILE_READ);
  }
}

TEST(KxFResultBlock, ByteSwappedFile)
{
  TempFolder dir;
  const bool s = true;
  // Two rows of ID and vector, 2 * (4 + 12) = 32 bytes, as the data size says. Every integer and
  // float is swapped, so a word the reader forgets to swap gives a wrong value or breaks the
  // parse.
  const std::string block = Ints({1009, 4, 28, 32, 3, 9, 0, 1, 2}, s) + I32(17, s) + F32(1.0f, s) +
                            F32(2.0f, s) + F32(3.0f, s) + I32(5, s) + F32(-1.0f, s) +
                            F32(-2.0f, s) + F32(-3.0f, s) + I32(-999, s);
  const std::string path = dir.File("s.kxf");
  ASSERT_TRUE(WriteBytes(path, BinaryHeader(1, 0, s) + block));
  Reader r(path);
  ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
  auto* b = r.Read<KxFResultBlock>(8, 4);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->m_iMapToBlockID, 9);
  // The IDs stand in the file as 17 then 5, not in ascending order. ID 5 must still lead to row 1.
  EXPECT_EQ(b->GetResultIndex(5), 1);
  EXPECT_EQ(b->m_aVectors[1].z, -3.0f);
}

// Needs an open output file before the blocks are written, so that the refusals below come from
// the blocks' own checks and not from a missing file.
TEST(KxFResultBlock, BuildingAndWriteChecks)
{
  TempFolder dir;
  KxFParser parser(nullptr, KxString(u""));
  parser.SetOutputFileName(dir.KxFile("w.kxf"));
  ASSERT_TRUE(parser.CreateOutputFile(false, 0));
  KxFResultBlock b(&parser, 1);
  b.SetMapToBlockID(1);
  ASSERT_TRUE(b.AllocResults(5, true, false));
  // Rows 0 to 3 get IDs 10 to 13 and row 4 gets -1, which does not count as an ID. That leaves
  // four IDs for five results, the mismatch WriteBlock reports below.
  for (int i = 0; i < 5; i++) EXPECT_TRUE(b.AddResult(1.0f * i, i < 4 ? 10 + i : -1));
  EXPECT_FALSE(b.AddResult(9.0f, -1));        // full
  EXPECT_FALSE(b.AddResult(KxVector(), -1));  // wrong dimension
  EXPECT_FALSE(b.SetResult(-1, 1.0f, -1));
  EXPECT_FALSE(b.WriteBlock());
  EXPECT_NE(ErrorText(b).find("Num IDs differs from num. results"), std::string::npos);
  // The index follows a changed ID.
  EXPECT_EQ(b.GetResultIndex(12), 2);
  // Looking up 12 beforehand matters: a lookup table built by that call must not outlive the
  // change. Row 2 is then found under 77 and no longer under 12.
  EXPECT_TRUE(b.SetResult(2, 5.0f, 77));
  EXPECT_EQ(b.GetResultIndex(77), 2);
  EXPECT_EQ(b.GetResultIndex(12), -1);
  KxFResultBlock plain(&parser, 2);
  // Each refusal has its own cause: first no target block (-1), then, with the target set, a
  // dimension other than 1 or 3. Both are put right before values go in.
  plain.SetMapToBlockID(-1);
  EXPECT_FALSE(plain.WriteBlock());
  plain.SetMapToBlockID(1);
  plain.SetDimension(2);
  EXPECT_FALSE(plain.WriteBlock());
  plain.SetDimension(1);
  const float raw[3] = {1, 2, 3};
  const int ids[3] = {4, 5, 6};
  // Fills the block in one call, without AllocResults before it.
  EXPECT_TRUE(plain.SetResults(raw, 3, ids));
  EXPECT_EQ(plain.GetResultIndex(6), 2);
  EXPECT_TRUE(parser.CloseFile());
}

TEST(KxFResultBlock, CheckReferencesByMapping)
{
  TempFolder dir;
  const std::string path = dir.File("c.kxf");
  ASSERT_TRUE(
      WriteBytes(path, TextFile("*RESULTS 1\n%PER_FACE #9\n1\n*RESULTS 2\n%PER_NODE #9\n1\n")));
  Reader r(path);
  ASSERT_TRUE(r.parsed);
  // Both blocks point to a block 9 that the file lacks. The face mapping passes, while the node
  // mapping needs a *NODES block with that ID and fails with a message naming it.
  EXPECT_TRUE(r.parser.GetBlock(8, 1)->CheckReferences());
  KxFBlock* perNode = r.parser.GetBlock(8, 2);
  EXPECT_FALSE(perNode->CheckReferences());
  EXPECT_NE(ErrorText(*perNode).find("Node block (*NODES) with id = 9 not found in file"),
            std::string::npos);
}

// ------------------------------------------------------------------ position results

TEST(KxFPositionResultBlock, RoundTripScalarsAndVectors)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    for (int dimension : {1, 3}) {
      SCOPED_TRACE(std::string(EncodingName(e)) + " " + std::to_string(dimension));
      const std::string path = dir.File("p.kxf");
      // Used in the vector rounds only. The values have gaps between them, so an array position
      // written in place of the type would be noticed.
      const int arrows[4] = {1, 101, 3, 105};
      ASSERT_TRUE(WriteModel(path, e, [&](KxFParser& p) {
        KxFPositionResultBlock b(&p, 6);
        b.SetDimension(dimension);
        b.SetGlobalPositions(false);
        b.SetMapToBlockID(2);
        b.SetMapToElements(1);
        b.SetMapping(1);
        EXPECT_TRUE(b.Allocate(4, true, true));
        const unsigned char rgb[3] = {10, 20, 30};
        b.SetVectorColor(rgb);
        b.SetScalingFactor(0.5f);
        for (int i = 0; i < 4; i++) {
          EXPECT_TRUE(b.SetPosition(i, KxVector(i, 0.5f, 0.0f)));
          if (dimension == 1) {
            EXPECT_TRUE(b.SetScalarResult(i, 3.25f * i, 12 + i));
          } else {
            EXPECT_TRUE(b.SetVectorResult(i, KxVector(1, 2, i), 12 + i));
            EXPECT_TRUE(b.SetArrowType(i, arrows[i]));
          }
        }
        // Four points were allocated, so index 4 is the first one out of range. It is refused
        // without spoiling the block, which is still written.
        EXPECT_FALSE(b.SetPosition(4, KxVector()));
        return b.WriteBlock();
      }));
      Reader r(path);
      auto* b = r.Read<KxFPositionResultBlock>(22, 6);
      ASSERT_TRUE(b) << ErrorText(r.parser);
      ASSERT_EQ(b->GetNumItems(), 4);
      EXPECT_FALSE(b->m_bGlobalPositions);
      EXPECT_EQ(b->m_iMapToBlockID, 2);
      EXPECT_EQ(b->m_iMapToElements, 1);
      EXPECT_EQ(b->m_aiIDs[3], 15);
      EXPECT_EQ(b->m_aPositions[2].x, 2.0f);
      if (dimension == 1) {
        EXPECT_EQ(b->m_afScalarResults[1], 3.25f);
      } else {
        // Arrow types survive text as their names, the misspelled one included.
        for (int i = 0; i < 4; i++) EXPECT_EQ(b->m_aiArrowTypes[i], arrows[i]);
        EXPECT_EQ(b->m_aVectorResults[3].z, 3.0f);
        EXPECT_EQ(b->m_aucVectorColor[2], 30);
        EXPECT_EQ(b->m_fScalingFactor, 0.5f);
      }
    }
  }
  // Text files hold the arrow type by name, so this spelling belongs to the format. Changing it
  // would alter written files and the match on reading.
  EXPECT_EQ(Utf8(KxFPositionResultBlock::GetArrowTypeName(101)), "SYMMERRIC_ARROW");
  EXPECT_EQ(Utf8(KxFPositionResultBlock::GetArrowTypeName(7)), "UNKNOWN");
  EXPECT_EQ(KxFPositionResultBlock::GetArrowTypeFromName(KxString(u"symmetric_line")), 999);
}

// With %MAP_ID and dimension 3 a full line has an ID, three coordinates and three vector
// components, with an arrow type as optional eighth value. Three lines make three slots, but the
// short line "14 1 1" is dropped and the next full line moves up into slot 1, leaving slot 2
// unfilled.
TEST(KxFPositionResultBlock, TextLinesCutShortLeaveUndefinedPoints)
{
  TempFolder dir;
  const std::string path = dir.File("u.kxf");
  ASSERT_TRUE(
      WriteBytes(path, TextFile("*POSITIONRESULTS 1\n%DIMENSION 3\n%MAP_ID\n%MAPTO_ELEMENTS #5\n"
                                "%VECTORCOLOR 300 7\n%FOO\n"
                                "12 0.5 0.5 0 1 2 3\n14 1 1\n13 1 1 1 4 5 6 2\n")));
  Messages messages;
  Reader r(path, messages.Instance());
  auto* b = r.Read<KxFPositionResultBlock>(22, 1);
  ASSERT_TRUE(b) << ErrorText(r.parser);
  EXPECT_EQ(messages.Texts().size(), 1u);  // the unknown directive warns
  // 300 keeps its low byte, 300 - 256 = 44. The third colour component is missing from the line
  // and keeps 255.
  EXPECT_EQ(b->m_aucVectorColor[0], 300 & 0xFF);
  EXPECT_EQ(b->m_aucVectorColor[2], 255);
  ASSERT_EQ(b->GetNumItems(), 3);
  EXPECT_EQ(b->m_aiIDs[0], 12);
  // The first line has seven values and gets arrow type 1 by default; the line with ID 13 ends in
  // an explicit 2.
  EXPECT_EQ(b->m_aiArrowTypes[0], 1);
  EXPECT_EQ(b->m_aiArrowTypes[1], 2);
  // The third point was never filled: no stale memory, only the undefined value.
  EXPECT_EQ(b->m_aiIDs[2], -1);
  EXPECT_EQ(b->m_aPositions[2].x, FLT_MAX);
  EXPECT_EQ(b->m_aVectorResults[2].y, FLT_MAX);
}

TEST(KxFPositionResultBlock, HeadersErrorsAndChecks)
{
  TempFolder dir;
  struct Case {
    const char* name;
    std::string file;
    bool parses;
    bool reads;
  };
  const std::string point = F32(1) + F32(2) + F32(3) + F32(4);
  // Counted from the size word, the usual header is twelve integers and a float, 52 bytes, and the
  // 60-byte row adds two integers to be skipped. The forged count asks for 2^28 points of 16
  // bytes, 2^32 bytes in all, which wraps to 0 in 32 bits; it must fail on reading, not on
  // parsing.
  const Case cases[] = {
      {"dimension 0", TextFile("*POSITIONRESULTS 1\n%DIMENSION\n"), false, false},
      {"mapto without #", TextFile("*POSITIONRESULTS 1\n%MAPTO_ELEMENTS 5\n"), false, false},
      {"header 60",
       BinaryHeader() + Ints({1023, 1, 60, 16, 1, -1, 1, 0, 1, 1, 1, 255, 255, 255}) + F32(1) +
           Ints({0, 0}) + point + I32(-999),
       true, true},
      {"forged count",
       BinaryHeader() + Ints({1023, 1, 52, 16, 1, -1, 1, 0, 1, 1, 0x10000000, 255, 255, 255}) +
           F32(1) + point + I32(-999),
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("h.kxf");
    ASSERT_TRUE(WriteBytes(path, c.file));
    Reader r(path);
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    if (!c.parses) continue;
    KxFBlock* b = r.parser.GetBlock(22, 1);
    EXPECT_EQ(b->ReadBlock(), c.reads) << ErrorText(*b);
  }
  // Mapping 2 needs no block; mapping 1 its element block.
  KxFParser parser(nullptr, KxString(u""));
  KxFPositionResultBlock b(&parser, 1);
  b.SetMapping(2);
  EXPECT_FALSE(b.CheckReferences());  // not parsed
}

// ------------------------------------------------------------------ transformations

TEST(KxFTransformationBlock, TextParseCases)
{
  // Nine of the twelve values of a matrix; a further line of three completes it.
  const std::string m = "1 0 0\n0 1 0\n0 0 1\n";
  struct Case {
    const char* name;
    std::string body;
    const char* error;
  };
  // Values are cut into matrices of 12, or 13 with the ID line, so 24 in one step are two matrices
  // and 15 leave a rest of 3. That rest is noticed in two places, at the next directive and at the
  // end of the block, each with its own message, hence two rows.
  const Case cases[] = {
      {"two matrices", "%NO_ID\n%STEP 1\n" + m + "5 6 7\n" + m + "8 9 10\n", nullptr},
      {"fifteen values", "%STEP 1\n" + m + "5 6 7\n1 2 3\n%STEP 2\n",
       "12 or 13 values must be specified for matrix"},
      {"fifteen at the end", "%STEP 1\n" + m + "5 6 7\n1 2 3\n",
       "12 or 13 values must be specified for each step."},
      {"ID not alone", "%WITH_ID\n%STEP 1\n1 2 3\n",
       "The block ID must be specifed on a separate line."},
      {"two values", "%STEP 1\n1 2\n", "3 values must be specified on each line."},
      {"unknown", "%COLOR\n", "Illegal directive found."},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("t.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile("*TRANSFORMATIONS 1\n" + c.body)));
    Reader r(path);
    EXPECT_EQ(r.parsed, c.error == nullptr) << ErrorText(r.parser);
    if (c.error)
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
  }
}

// Follows the state the text parser carries from line to line: the current step, and whether
// matrices go to face sets or elements. The arrays are indexed from 0, so "%STEP 2" is entry 1.
TEST(KxFTransformationBlock, TextStepsAndMatrices)
{
  TempFolder dir;
  const std::string path = dir.File("t.kxf");
  ASSERT_TRUE(
      WriteBytes(path, TextFile("*TRANSFORMATIONS 1\n%NAME \"moves\"\n%WITH_ID\n%STEP 1\n"
                                "%STEP 2\n%STEPTIME 0.5\n%INDEXEDFACESET\n7\n1 2 3\n4 5 6\n"
                                "7 8 9\n10 11 12\n%STEP 3\n%STEPNAME \"x\"\n8\n1 0 0\n0 1 0\n"
                                "0 0 1\n0 0 0\n%ELEMENTS\n9\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n")));
  Reader r(path);
  ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
  auto* b = r.Read<KxFTransformationBlock>(12, 1);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->m_iNumSteps, 3);
  // A step without matrices still takes its place in all arrays, with empty lists and FLT_MAX as
  // its time. Otherwise later entries would shift against each other.
  EXPECT_EQ(b->m_paIFSTransformations[0].GetSize(), 0);
  EXPECT_EQ(b->m_pafStepTimes[0], FLT_MAX);
  EXPECT_EQ(b->m_pafStepTimes[1], 0.5f);
  ASSERT_EQ(b->m_paIFSTransformations[1].GetSize(), 1);
  const KxFTransformationItem& item = b->m_paIFSTransformations[1][0];
  EXPECT_EQ(item.iBlockID, 7);
  // Group g of the file is column g: values 10, 11, 12 are the translation.
  const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
  for (int k = 0; k < 16; k++) EXPECT_EQ(item.matrix.m[k], expected[k]) << k;
  // "%INDEXEDFACESET" still holds in step 3 until "%ELEMENTS".
  EXPECT_EQ(b->m_paIFSTransformations[2].GetSize(), 1);
  EXPECT_EQ(b->m_paElementTransformations[2].GetSize(), 1);
  EXPECT_EQ(Utf8(b->m_pasStepNames[2]), "x");
  EXPECT_FALSE(b->CheckReferences());  // face set 7 is not in the file
  EXPECT_FALSE(b->WriteBlock());
}

// Header sizes below, at and above the minimum. From the size word on, two integers, 80 bytes and
// two integers give 8 + 80 + 8 = 96; size 128 adds 32 bytes that must be skipped, and 95 stops the
// parse.
TEST(KxFTransformationBlock, BinaryHeaderSizes)
{
  TempFolder dir;
  for (int size : {95, 96, 128}) {
    // One step numbered 4 with a single element matrix and no face set matrix. The data size is
    // later taken from this string, so both agree when the layout changes.
    std::string step = Ints({4}) + std::string(80, '\0') + F32(1.0f) + Ints({1, 0});
    for (int k = 0; k < 12; k++) step += F32(static_cast<float>(k));
    const std::string block = Ints({1013, 1, size, static_cast<int>(step.size())}) +
                              std::string(80, '\0') + Ints({0, 1}) +
                              std::string(size > 96 ? size - 96 : 0, '\0') + step + I32(-999);
    const std::string path = dir.File("b.kxf");
    ASSERT_TRUE(WriteBytes(path, BinaryHeader() + block));
    Reader r(path);
    ASSERT_EQ(r.parsed, size != 95) << size;
    if (size == 95) continue;
    auto* b = r.Read<KxFTransformationBlock>(12, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->m_paiStepNumbers[0], 4);
    ASSERT_EQ(b->m_paElementTransformations[0].GetSize(), 1);
    // The matrix is stored without an ID, which reads back as -1.
    EXPECT_EQ(b->m_paElementTransformations[0][0].iBlockID, -1);
    // The last of the twelve floats is 11, the third value of group 3, so it belongs at index 4 *
    // 3 + 2 = 14.
    EXPECT_EQ(b->m_paElementTransformations[0][0].matrix.m[14], 11.0f);
  }
}

TEST(KxFTransformationResultBlock, RoundTripAndRules)
{
  TempFolder dir;
  KxMatrix4 m;
  // Gives the fourth row values of its own (1.5, 3.5, 5.5, 7.5) so that it can be seen to be lost
  // on the way through the file.
  for (int k = 0; k < 16; k++) m.m[k] = 0.5f * k;
  for (Encoding e : kAllEncodings) {
    SCOPED_TRACE(EncodingName(e));
    const std::string path = dir.File("t.kxf");
    ASSERT_TRUE(WriteModel(path, e, [&](KxFParser& p) {
      // A result applies either to a face set or to an element block, so a block with both IDs is
      // refused. The valid block goes into the same file afterwards, and reading it back shows
      // that the refusal left the file usable.
      KxFTransformationResultBlock both(&p, 9);
      both.SetIFSBlockID(1);
      both.SetElementBlockID(2);
      both.SetMatrix(m);
      EXPECT_FALSE(both.WriteBlock());
      KxFTransformationResultBlock b(&p, 3);
      b.SetIFSBlockID(7);
      b.SetMatrix(m);
      return b.WriteBlock();
    }));
    if (e == Encoding::Text)
      EXPECT_NE(ReadBytes(path).find("%IFS_BLOCK_ID #7\n0 0.5 1\n2 2.5 3\n"), std::string::npos);
    Reader r(path);
    auto* b = r.Read<KxFTransformationResultBlock>(25, 3);
    ASSERT_TRUE(b) << ErrorText(r.parser);
    EXPECT_EQ(b->GetIFSBlockID(), 7);
    EXPECT_EQ(b->GetElementBlockID(), -1);
    const float* got = b->GetMatrix()->m;
    // Index 3 was 1.5 and comes back as 0, index 15 was 7.5 and comes back as 1; the other twelve
    // values are kept. The text above shows the same gap, with 2 following 1.
    for (int k = 0; k < 16; k++)
      EXPECT_EQ(got[k], k == 15 ? 1.0f : (k % 4 == 3 ? 0.0f : 0.5f * k)) << k;
    // Freeing takes the matrix away, so GetMatrix gives null until the next ReadBlock, and callers
    // must fetch the pointer again.
    b->FreeBlock();
    EXPECT_EQ(b->GetMatrix(), nullptr);
    ASSERT_TRUE(b->ReadBlock());
    EXPECT_NE(b->GetMatrix(), nullptr);
  }
  const std::string path = dir.File("w.kxf");
  ASSERT_TRUE(
      WriteBytes(path, TextFile("*TRANSFORMATIONRESULT 1\n%ELEMENT_BLOCK_ID #4\n%ODD\n1 0 0\n"
                                "0 1 0\n0 0 1\n0 0 0\n")));
  Messages messages;
  Reader r(path, messages.Instance());
  ASSERT_TRUE(r.parsed);
  // An unknown directive is worth one message here and does not stop the parse, unlike in
  // *TRANSFORMATIONS blocks, where it is an error.
  EXPECT_EQ(messages.Texts().size(), 1u);
  auto* b = r.Read<KxFTransformationResultBlock>(25, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetElementBlockID(), 4);
  // Nine identity values and a zero translation become a full identity only with the added fourth
  // row.
  EXPECT_TRUE(b->GetMatrix()->IsIdentity());
}
