// Step blocks: the geometry block, the per-step reference family, visibility, per-step
// position results and state information, through text, binary and compressed files.
#include <gtest/gtest.h>

#include <algorithm>

#include <cfloat>
#include <vector>

#include "KxFStepTestSupport.h"

using namespace kxftest;
using namespace kxfsteptest;

namespace {

// Copies the IDs into a standard vector, so that a whole list can be compared in one expectation
// and printed when it differs.
std::vector<int> StepIDs(const KxFResultStep* step)
{
  std::vector<int> out;
  for (int i = 0; i < step->m_aResultIDs.GetCount(); i++) out.push_back(step->m_aResultIDs[i]);
  return out;
}

// Builds a step on the heap for AddStep. A block that accepts the step keeps it; when a test
// expects a refusal, it holds the step in a unique_ptr and frees it itself. A time of FLT_MAX
// means none is set.
KxFResultStep* NewStep(int number, int state, const char16_t* name, float time,
                       std::vector<int> ids)
{
  auto* step = new KxFResultStep;
  step->m_iStepNumber = number;
  step->m_iState = state;
  step->m_sName = name;
  step->m_fTime = time;
  for (int id : ids) step->m_aResultIDs.Add(id);
  return step;
}

// Asks the factory for the creator belonging to the block type and calls it. The cast is
// unchecked, so the type must be one of the per-step reference classes; the caller owns the new
// block.
KxFPyxantStepRefBlock* MakeStepRef(int type, KxFParser* parser, int id)
{
  KxFBlock* block = KxFStepAndResultBlockFactory(type)(parser, id);
  return static_cast<KxFPyxantStepRefBlock*>(block);
}

}  // namespace

// ------------------------------------------------------------------ per-step references

TEST(KxFStepRefBlocks, RoundTripEveryClassAndEncoding)
{
  TempFolder dir;
  // Types 9, 10, 31 and 26 are the scalar, vector, displacement and transformation blocks. They
  // share one base class, so a single body can test them all.
  for (int type : {9, 10, 31, 26}) {
    for (Encoding e : kAllEncodings) {
      SCOPED_TRACE(std::to_string(type) + " " + EncodingName(e));
      const std::string path = dir.File("r.kxf");
      ASSERT_TRUE(WriteModel(path, e, [&](KxFParser& p) {
        std::unique_ptr<KxFPyxantStepRefBlock> b(MakeStepRef(type, &p, 4));
        b->SetName(KxString(u"Stress"));
        b->SetResultID(12);
        // All the setters are called for all four classes, although not every class stores every
        // value. The expectations after reading differ by type for that reason.
        b->SetSectionID(2);
        b->SetScaleFactor(2.5f);
        b->SetRelative(true);
        // Added out of order: the block keeps them sorted.
        EXPECT_TRUE(b->AddStep(NewStep(3, 3, u"last", FLT_MAX, {7, 8, 9})));
        EXPECT_TRUE(b->AddStep(NewStep(1, 1, u"first", 0.5f, {1, 2})));
        EXPECT_TRUE(b->AddStep(NewStep(2, 2, u"", 1.5f, {})));
        return b->WriteBlock();
      }));
      Reader r(path);
      ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
      auto* b = r.Read<KxFPyxantStepRefBlock>(type, 4);
      ASSERT_TRUE(b);
      EXPECT_EQ(Utf8(b->GetName()), "Stress");  // the plain name, also in text
      EXPECT_EQ(b->GetResultID(), 12);
      // Scalar and vector blocks keep their section, in text through "%SECTION_ID".
      EXPECT_EQ(b->GetSectionID(), type == 9 || type == 10 ? 2 : -1);
      if (type == 31 && e != Encoding::Text) EXPECT_EQ(b->GetScaleFactor(), 2.5f);
      if (type == 31) EXPECT_TRUE(b->GetRelative());
      ASSERT_EQ(b->GetNumSteps(), 3);
      EXPECT_EQ(StepIDs(b->GetResultStep(0)), (std::vector<int>{1, 2}));
      // An empty step in the middle survives in text too, because step 1 already has IDs. Only a
      // step that comes before any ID is replaced by the next one.
      EXPECT_EQ(StepIDs(b->GetResultStep(1)), (std::vector<int>{}));
      EXPECT_EQ(StepIDs(b->GetResultStep(2)), (std::vector<int>{7, 8, 9}));
      EXPECT_EQ(Utf8(b->GetResultStep(0)->m_sName), "first");
      EXPECT_EQ(b->GetResultStep(1)->m_fTime, 1.5f);
      EXPECT_EQ(b->GetResultStep(2)->m_fTime, FLT_MAX);
      EXPECT_EQ(b->GetResultStep(2)->m_iState, 3);
      // State index 5 lies beyond the three steps, so the last one answers, and its third ID is 9.
      EXPECT_EQ(b->GetResultBlockID(5, 2), 9);  // the last step holds for later states
      // Step 1 lists two IDs, so index 2 is out of range and gives -1.
      EXPECT_EQ(b->GetResultBlockID(0, 2), -1);
      // FreeBlock drops the IDs, ReadBlock brings them back.
      b->FreeBlock();
      // The step record itself stays, so its number and name can still be used while the IDs are
      // gone.
      EXPECT_EQ(b->GetResultStep(0)->m_aResultIDs.GetCount(), 0);
      ASSERT_TRUE(b->ReadBlock());
      EXPECT_EQ(StepIDs(b->GetResultStep(0)), (std::vector<int>{1, 2}));
    }
  }
}

TEST(KxFStepRefBlocks, TextWithoutIDsKeepsTheOldForm)
{
  TempFolder dir;
  const std::string path = dir.File("s.kxf");
  ASSERT_TRUE(WriteModel(path, Encoding::Text, [](KxFParser& p) {
    KxFPyxantScalarBlock b(&p, 3);
    b.SetName(KxString(u"T"));
    EXPECT_TRUE(b.AddStep(NewStep(1, 1, u"", FLT_MAX, {5})));
    return b.WriteBlock();
  }));
  // Compares the exact bytes: a result ID that was not set, an empty step name and a missing time
  // must add no lines of their own.
  EXPECT_EQ(ReadBytes(path), "*KxF-1.00\n\n*PYXANTSCALAR 3\n%NAME \"T\"\n%STEP 1\n5\n\n");
}

TEST(KxFStepRefBlocks, TextStepRules)
{
  // Each case gives the block's text and the steps expected from it. IDs without a "%STEP" go to
  // step 1, a "%STEP" before any ID renumbers that first step, and a range such as 6-8 stands for
  // 6, 7 and 8.
  struct Case {
    const char* name;
    std::string body;
    std::vector<int> numbers;
    std::vector<std::vector<int>> ids;
  };
  const Case cases[] = {
      {"options only", "%NAME \"a\"\n1, 2\n", {1}, {{1, 2}}},
      {"first step renamed", "%STEP 3\n4\n%STEP 5\n6-8\n", {3, 5}, {{4}, {6, 7, 8}}},
      {"steps without IDs collapse", "%STEP 1\n%STEP 2\n9\n", {2}, {{9}}},
      // The repeated step is refused; its section does not run past the last record.
      {"duplicate step", "%STEP 1\n1\n%STEP 1\n2\n", {1}, {{1}}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("t.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile("*PYXANTVECTOR 2\n" + c.body)));
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = r.Read<KxFPyxantVectorBlock>(10, 2);
    ASSERT_TRUE(b);
    // Must be fatal, because the loop below indexes the expected lists by the block's own step
    // count.
    ASSERT_EQ(b->GetNumSteps(), static_cast<int>(c.numbers.size()));
    for (int i = 0; i < b->GetNumSteps(); i++) {
      EXPECT_EQ(b->GetResultStep(i)->m_iStepNumber, c.numbers[i]);
      // Text gives no separate state here, so the state equals the step number.
      EXPECT_EQ(b->GetResultStep(i)->m_iState, c.numbers[i]);
      EXPECT_EQ(StepIDs(b->GetResultStep(i)), c.ids[i]);
    }
  }
}

TEST(KxFStepRefBlocks, TextDirectives)
{
  TempFolder dir;
  const std::string path = dir.File("d.kxf");
  ASSERT_TRUE(
      WriteBytes(path, TextFile("*PYXANTVECTOR 2\n%DESCRIPTION #4\n%OFFSET 1 2 3\n%YVALUES\n"
                                "%DEFORMATION\n%SCALE_FACTOR 3\n1\n"
                                "*PYXANTDISPLACEMENT 1\n%RELATIVE\n%SECTION_ID #2\n1\n")));
  Reader r(path);
  // The displacement block knows no section: the file fails at that line.
  EXPECT_FALSE(r.parsed);
  EXPECT_NE(ErrorText(r.parser).find("Illegal directive found."), std::string::npos);
  // The vector block comes before the failing line, so it remains in the parser and its options
  // can be examined even though the file as a whole was refused.
  auto* v = static_cast<KxFPyxantVectorBlock*>(r.parser.GetBlock(10, 2));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->m_iDescriptionID, 4);
  EXPECT_EQ(v->m_vOffset.z, 3.0f);
  // "%YVALUES" must set its own flag and leave the one for X alone.
  EXPECT_TRUE(v->m_bYValues && !v->m_bXValues && v->m_bDeformation);
  EXPECT_EQ(v->m_fScaleFactor, 3.0f);
}

TEST(KxFStepRefBlocks, BinaryHeaderSizes)
{
  // A scalar header cut after the result ID (96) or before it (92), and one too short.
  struct Case {
    // The size the header claims for itself. The fixed part takes 92 bytes: two words, an 80-byte
    // name and the step count.
    int headerSize;
    bool parses;
    int resultID;
  };
  TempFolder dir;
  for (Case c : {Case{92, true, -1}, Case{96, true, 7}, Case{112, true, 7}, Case{91, false, -1}}) {
    SCOPED_TRACE(c.headerSize);
    // The second word is the size of the data section. It starts as 0 and is filled in once the
    // data has been built.
    std::string header = Ints({c.headerSize, 0}) + std::string(80, '\0') + Ints({2});
    std::vector<int32_t> optional = {7, 2, 0, 0, 0};  // result, section, with states, extra
    // Appends only the optional words that fit completely: none for 92, the result ID for 96 and
    // all five for 112. With 91 the bytes are the same as for 92, but the claimed size is too
    // small.
    for (int at = 92; at + 4 <= c.headerSize; at += 4) header += I32(optional[(at - 92) / 4]);
    // Two 92-byte step records without the state word: steps 5 and 2.
    std::string data = Ints({5}) + std::string(80, '\0') + F32(1.0f) + Ints({1, 40}) + Ints({2}) +
                       std::string(80, '\0') + F32(2.0f) + Ints({0});
    // Overwrites bytes 4 to 7, the data size. The first record has 92 bytes and one ID, the second
    // 92 bytes and none, which makes 188.
    header.replace(4, 4, I32(static_cast<int>(data.size())));
    const std::string path = dir.File("h.kxf");
    // In these binary files a block's number is its type plus 1001, so 1010 is the scalar block of
    // type 9. The word -999 closes the file.
    ASSERT_TRUE(WriteBytes(path, BinaryHeader() + Ints({1010, 1}) + header + data + I32(-999)));
    Reader r(path);
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find("Illegal header size found."), std::string::npos);
      continue;
    }
    auto* b = static_cast<KxFPyxantScalarBlock*>(r.parser.GetBlock(9, 1));
    // Parsed: the skeleton numbered 1, 2 with no states.
    EXPECT_EQ(b->GetResultStep(1)->m_iStepNumber, 2);
    EXPECT_EQ(b->GetResultStep(1)->m_iState, -1);
    // A header without a result ID reports 1 here, which is also this block's own ID.
    EXPECT_EQ(b->GetResultID(), c.resultID < 0 ? 1 : c.resultID);
    // The section is the second optional word and ends at byte 100, so shorter headers leave it at
    // -1.
    EXPECT_EQ(b->GetSectionID(), c.headerSize >= 100 ? 2 : -1);
    ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
    // The records' order stays as stored; states follow the step numbers.
    EXPECT_EQ(b->GetResultStep(0)->m_iStepNumber, 5);
    EXPECT_EQ(b->GetResultStep(0)->m_iState, 5);
    EXPECT_EQ(StepIDs(b->GetResultStep(0)), (std::vector<int>{40}));
    // Unsorted numbers 5, 2: only exact state matches.
    EXPECT_EQ(b->GetStepIndexForState(1), 1);
    EXPECT_EQ(b->GetStepIndexForState(4), 0);
    EXPECT_EQ(b->GetStepIndexForState(2), -1);
  }
}

TEST(KxFStepRefBlocks, CompressedSectionsCannotVouchForMillionsOfSteps)
{
  // A compressed section may announce any unpacked size; the step count is still bounded,
  // so a damaged header cannot make millions of step records.
  const std::string name(80, '\0');
  // The section holds just this one word, its announced unpacked size, set to the largest signed
  // 32-bit value. Two million records of at least 92 bytes need 184 MB, which would fit that size,
  // so the announcement alone cannot refuse the count.
  const std::string announcedHuge = Ints({0x7FFFFFFF});
  struct Case {
    const char* name;
    std::string block;
  } cases[] = {
      {"scalar steps",
       Ints({1010, 1, 104, 4}) + name + Ints({2000000, -1, -1, 0}) + announcedHuge + I32(-999)},
      {"geometry steps",
       Ints({1008, 1, 100, 4}) + name + Ints({2000000, 1, 1}) + announcedHuge + I32(-999)},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("f.kxf");
    ASSERT_TRUE(WriteBytes(path, BinaryHeader(1, 1) + c.block));
    Reader r(path);
    EXPECT_FALSE(r.parsed);
    // The message must name the step count. Any other failure would mean that the parser had got
    // past the bound.
    EXPECT_NE(ErrorText(r.parser).find("Illegal number of steps"), std::string::npos)
        << ErrorText(r.parser);
  }
}

// A data section claimed larger than the rest of the file is refused before any step
// is made: a 128-byte file claiming 92 MB of a million steps fails at once, saying where
// the file ends and inside which block (as a file cut inside the section would be).
TEST(KxFStepRefBlocks, ClaimedSectionsMustBeInTheFile)
{
  const std::string name(80, '\0');
  // Exactly a million records of 92 bytes, so the step count agrees with the claimed size and only
  // the length of the file can contradict it. The last case claims as much for a single step.
  const int claimed = 92 * 1000 * 1000;
  struct Case {
    const char* name;
    std::string block;
  } cases[] = {
      {"scalar steps",
       Ints({1010, 1, 104, claimed}) + name + Ints({1000000, -1, -1, 0}) + I32(-999)},
      {"displacement steps", Ints({1032, 1, 108, claimed}) + name + Ints({1000000, -1, 0}) +
                                 F32(1.0f) + Ints({0}) + I32(-999)},
      {"geometry steps", Ints({1008, 1, 100, claimed}) + name + Ints({1000000, 1, 1}) + I32(-999)},
      {"one step", Ints({1008, 1, 100, claimed}) + name + Ints({1, 1, 1}) + I32(-999)},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("f.kxf");
    ASSERT_TRUE(WriteBytes(path, BinaryHeader() + c.block));
    Reader r(path);
    EXPECT_FALSE(r.parsed);
    // The expected position is the full length of the file, header plus block. The block name is
    // matched only up to the prefix that all these classes share.
    EXPECT_NE(ErrorText(r.parser).find("The file ends at byte " +
                                       std::to_string(BinaryHeader().size() + c.block.size()) +
                                       " inside block *PYXANT"),
              std::string::npos)
        << ErrorText(r.parser);
  }
}

// The IDs that ranges stand for are bounded per block and per file by the file's size
// (at least four million): three steps listing 1-50000000 each make no 600 MB of IDs.
TEST(KxFStepLists, RangesCannotExpandPastTheFile)
{
  const std::string huge = "%STEP 1\n1-50000000\n%STEP 2\n1-50000000\n%STEP 3\n1-50000000\n";
  // Two blocks of three million IDs each: each within the limit, the file not.
  const std::string three = "%STEP 1\n1-3000000\n";
  // Geometry and scalar blocks expand their ranges when they are read, so their files parse and
  // the read fails. Visibility and position blocks count IDs during parsing, so there the parse
  // itself fails.
  struct Case {
    const char* name;
    std::string body;
    int type;
    int id;
    bool parses;  // step lists count their IDs while parsing
    bool reads;
    const char* error;
    // Reading block 1 first uses up three million IDs of the file's allowance, which is what makes
    // the read of block 2 fail. The last case reads block 1 alone and succeeds.
    int readFirst = 0;  // a block of the type read before, when not 0
  };
  const Case cases[] = {
      {"geometry", "*PYXANTGEOMETRY 1\n" + huge, 7, 1, true, false, "lists of the block"},
      {"scalar", "*PYXANTSCALAR 1\n" + huge, 9, 1, true, false, "lists of the block"},
      {"visibility", "*PYXANTVISIBILITY 1\n" + huge, 11, 1, false, false, "lists of the block"},
      {"position", "*PYXANTPOSITIONRESULT 1\n" + huge, 23, 1, false, false, "lists of the block"},
      {"second block past the file's limit",
       "*PYXANTSCALAR 1\n" + three + "*PYXANTSCALAR 2\n" + three, 9, 2, true, false,
       "lists of the file", 1},
      {"first block within it", "*PYXANTSCALAR 1\n" + three + "*PYXANTSCALAR 2\n" + three, 9, 1,
       true, true, ""},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("f.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile(c.body)));
    Reader r(path);
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    // Holds the parser's message when parsing fails. Once the block has been read, the block's own
    // message replaces it, since read errors are reported there.
    std::string error = ErrorText(r.parser);
    if (c.parses) {
      if (c.readFirst) ASSERT_TRUE(r.parser.GetBlock(c.type, c.readFirst)->ReadBlock());
      KxFBlock* b = r.parser.GetBlock(c.type, c.id);
      ASSERT_TRUE(b);
      EXPECT_EQ(c.reads, b->ReadBlock());
      error = ErrorText(*b);
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (*c.error) EXPECT_NE(error.find("Too many IDs in the"), std::string::npos) << error;
  }
}

TEST(KxFStepRefBlocks, ForgedCountsAreRefused)
{
  // Counts far beyond the data section: refused when parsing where steps are made then,
  // else by the read, before anything is allocated; the section is closed again.
  const std::string name(80, '\0');
  // One step whose ID count is 0x40000000. At 4 bytes per ID that is 2^32 bytes, which wraps to 0
  // in 32-bit arithmetic, so a size check must not multiply in 32 bits.
  const std::string record = Ints({1}) + name + F32(0.0f) + Ints({0x40000000});
  const std::string listRecord = Ints({1}) + name + F32(0.0f) + Ints({0x40000000});
  struct Case {
    const char* name;
    int type;
    std::string block;
    // False where the parser already creates steps from the header's count, as for scalar and
    // geometry blocks. The forged ID count lies inside a record, so even a scalar block parses and
    // fails only when read.
    bool parses;
  };
  const Case cases[] = {
      {"scalar steps", 9,
       Ints({1010, 1, 104, 0}) + name + Ints({0x7FFFFFFF, -1, -1, 0}) + I32(-999), false},
      {"scalar IDs", 9,
       Ints({1010, 1, 104, static_cast<int>(record.size())}) + name + Ints({1, -1, -1, 0}) +
           record + I32(-999),
       true},
      {"geometry steps", 7, Ints({1008, 1, 100, 0}) + name + Ints({0x3FFFFFFF, 1, 1}) + I32(-999),
       false},
      {"visibility steps", 11, Ints({1012, 1, 96, 0}) + name + Ints({1, 0x3FFFFFFF}) + I32(-999),
       true},
      {"visibility IDs", 11,
       Ints({1012, 1, 96, static_cast<int>(listRecord.size())}) + name + Ints({1, 1}) + listRecord +
           I32(-999),
       true},
      {"position steps", 23, Ints({1024, 1, 96, 0, 1}) + name + Ints({0x3FFFFFFF}) + I32(-999),
       true},
      {"states", 30, Ints({1031, 1, 12, 0, 0x3FFFFFFF}) + I32(-999), true},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("f.kxf");
    ASSERT_TRUE(WriteBytes(path, BinaryHeader() + c.block));
    Reader r(path);
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find("Illegal number of steps"), std::string::npos);
      continue;
    }
    KxFBlock* b = r.parser.GetBlock(c.type, 1);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ReadBlock());
    // The error code separates a refused read from other failures, and the parser must also have
    // left the data section so that it can go on to other blocks.
    EXPECT_EQ(b->GetErrorCode(), KX_ERR_FILE_READ) << ErrorText(*b);
    EXPECT_FALSE(r.parser.IsInDataBlock());
  }
}

TEST(KxFStepRefBlocks, AddStepLookupsAndReferences)
{
  // No file is needed: adding steps and looking them up works on the block in memory.
  KxFParser parser(nullptr, KxString(u""));
  KxFPyxantScalarBlock b(&parser, 1);
  // Added as 10, 1, 4 and kept as 1, 4, 10; all the indices below refer to the sorted order.
  for (int n : {10, 1, 4}) ASSERT_TRUE(b.AddStep(NewStep(n, n, u"", FLT_MAX, {n})));
  // The block refuses this step, so the test keeps ownership and frees it.
  std::unique_ptr<KxFResultStep> dup(NewStep(4, 4, u"", FLT_MAX, {}));
  EXPECT_FALSE(b.AddStep(dup.get()));
  EXPECT_NE(ErrorText(b).find("Step already defined"), std::string::npos);
  EXPECT_EQ(b.GetNumSteps(), 3);
  EXPECT_EQ(b.GetStepIndex(4), 1);  // the fast guess (index 3) misses
  EXPECT_EQ(b.GetStepIndex(11), -1);
  // Step 5 would go between 4 and 10, at index 2.
  EXPECT_EQ(b.GetStepInsertIndex(5), 2);
  EXPECT_EQ(b.GetLastStepNumber(), 10);
  // Pairs of state index and step index. Index 3 is state 4 and finds step 4, which also covers
  // index 8 (state 9); index 9 is state 10 and moves on to step 10. Negative indices give -1 and
  // large ones the last step.
  const int expected[][2] = {{-1, -1}, {0, 0}, {2, 0}, {3, 1}, {8, 1}, {9, 2}, {50, 2}};
  for (auto& e : expected) EXPECT_EQ(b.GetStepIndexForState(e[0]), e[1]) << e[0];
  EXPECT_EQ(b.GetNumResultIDs(-1), -1);
  // State index 3 falls in step 4, which has a single ID, so the only valid ID index is 0.
  EXPECT_EQ(b.GetResultBlockID(3, 1), -1);  // i equal to the count
}

TEST(KxFStepRefBlocks, StateLookupWithFewAndManySteps)
{
  // Steps numbered 1, 4, 7, ...: state index s lies in step s / 3, the last step takes the
  // states beyond it. Short and long step lists are gathered in different places.
  for (int steps : {1, 31, 32, 33, 200}) {
    KxFParser parser(nullptr, KxString(u""));
    KxFPyxantScalarBlock b(&parser, 1);
    for (int k = 0; k < steps; k++)
      ASSERT_TRUE(b.AddStep(NewStep(3 * k + 1, 3 * k + 1, u"", FLT_MAX, {k})));
    // Runs from one index before the first state to several beyond the last step. Step 4 covers
    // states 4 to 6, which are indices 3 to 5, and 5 / 3 gives its step index 1.
    for (int s = -1; s < 3 * steps + 5; s++)
      EXPECT_EQ(b.GetStepIndexForState(s), s < 0 ? -1 : std::min(s / 3, steps - 1))
          << steps << " steps, state " << s;
  }
}

TEST(KxFStepRefBlocks, CheckReferencesOnlyOnceRead)
{
  TempFolder dir;
  const std::string path = dir.File("c.kxf");
  // The scalar block lists results 1 and 2, but the file defines only result 1, so exactly one
  // reference is broken.
  ASSERT_TRUE(WriteBytes(path, TextFile("*RESULTS 1\n%PER_FACE #1\n1.0\n"
                                        "*PYXANTSCALAR 1\n%STEP 2\n1, 2\n")));
  Reader r(path);
  ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
  KxFBlock* b = r.parser.GetBlock(9, 1);
  // Passes although result 2 is missing: the IDs have not been read yet, so there is nothing to
  // check.
  EXPECT_TRUE(b->CheckReferences());
  ASSERT_TRUE(b->ReadBlock());
  EXPECT_FALSE(b->CheckReferences());
  EXPECT_NE(ErrorText(*b).find("Results block (*RESULTS) with ID = 2 not found in file. Referenced "
                               "in step 2"),
            std::string::npos);
  // The result that does exist can still be queried after the failed check. Both the mapping and
  // the block it maps to are compared.
  EXPECT_TRUE(static_cast<KxFPyxantScalarBlock*>(b)->HasResultWithMapping(KXF_PER_FACE, 1));
  EXPECT_FALSE(static_cast<KxFPyxantScalarBlock*>(b)->HasResultWithMapping(KXF_PER_NODE, 1));
}

// ------------------------------------------------------------------ geometry

TEST(KxFGeometryBlock, RoundTripEveryEncoding)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    SCOPED_TRACE(EncodingName(e));
    const std::string path = dir.File("g.kxf");
    ASSERT_TRUE(WriteModel(path, e, [](KxFParser& p) {
      KxFPyxantGeometryBlock b(&p, 1);
      b.SetName(KxString(u"Model"));
      for (int n : {1, 3}) {
        // The two steps differ on purpose: step 1 has a name and a time, step 3 has neither. Their
        // geometry IDs become 11 and 13 and their element blocks 21 and 23.
        auto* s = new KxFGeometryStep;
        s->m_iStepNumber = n;
        s->m_iState = n;
        s->m_iGeometryID = 10 + n;
        s->m_sName = n == 1 ? u"start" : u"";
        s->m_fTime = n == 1 ? 0.25f : FLT_MAX;
        s->m_aIFSIDs.Add(7);
        s->m_aIFSIDs.Add(8);
        s->m_aElementBlockIDs.Add(20 + n);
        EXPECT_TRUE(b.AddStep(s));
      }
      return b.WriteBlock();
    }));
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = r.Read<KxFPyxantGeometryBlock>(7, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(Utf8(b->GetName()), "Model");
    ASSERT_EQ(b->GetNumSteps(), 2);
    KxIntArray geometry;
    b->GetGeometryIDs(geometry);
    EXPECT_EQ(geometry[0], 11);
    EXPECT_EQ(geometry[1], 13);
    EXPECT_EQ(b->GetGeometryStep(1)->m_iStepNumber, 3);
    EXPECT_EQ(b->GetGeometryStep(0)->m_fTime, 0.25f);
    EXPECT_EQ(b->GetGeometryStep(1)->m_fTime, FLT_MAX);
    EXPECT_EQ(Utf8(b->GetGeometryStep(0)->m_sName), "start");
    // Items: face sets 7, 8 then element block 23 in the step of states 2 and later.
    EXPECT_EQ(b->GetNumItems(), 6);
    // State index 2 is state 3, which selects the second step. The item index then runs over face
    // sets and element blocks together.
    EXPECT_EQ(b->GetIFSBlockID(2, 1), 8);
    EXPECT_EQ(b->GetElementBlockID(2, 2), 23);
    EXPECT_EQ(b->GetElementBlockID(2, 3), -1);
    EXPECT_EQ(b->GetElementBlockID(0, 2), 21);
    // Element block 23 is listed only in step 3, so that step's geometry ID is returned.
    EXPECT_EQ(b->FindGeometryIDOfElementBlock(23), 13);
  }
}

// A step that lists no blocks (a shown state whose geometry is empty) is a record with
// nothing after its fixed words; as the last step its record ends the data section.
TEST(KxFGeometryBlock, EmptyStepsReadBackAnywhere)
{
  TempFolder dir;
  // Each number is the count of element blocks in one step. The empty step is in turn the only
  // one, the last, the first, and one of two at the end.
  const std::vector<std::vector<int>> layouts = {{0}, {2, 0}, {0, 1}, {1, 0, 0}};
  for (Encoding e : kAllEncodings) {
    for (const auto& layout : layouts) {
      SCOPED_TRACE(std::string(EncodingName(e)) + ", steps of " + std::to_string(layout.size()));
      const std::string path = dir.File("empty.kxf");
      ASSERT_TRUE(WriteModel(path, e, [&](KxFParser& p) {
        KxFPyxantGeometryBlock b(&p, 1);
        for (size_t n = 0; n < layout.size(); n++) {
          auto* s = new KxFGeometryStep;
          s->m_iStepNumber = static_cast<int>(n) + 1;
          s->m_iState = s->m_iStepNumber;
          // No element blocks with these IDs are written. Reading the geometry block does not
          // depend on them, so the file can stay this small.
          for (int k = 0; k < layout[n]; k++) s->m_aElementBlockIDs.Add(30 + k);
          EXPECT_TRUE(b.AddStep(s));
        }
        return b.WriteBlock();
      }));
      Reader r(path);
      ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
      auto* b = r.Read<KxFPyxantGeometryBlock>(7, 1);
      ASSERT_TRUE(b) << ErrorText(r.parser);
      // Trailing empty steps must still count as steps; a reader that stopped at the last listed
      // block would return too few.
      ASSERT_EQ(b->GetNumSteps(), static_cast<int>(layout.size()));
      for (size_t n = 0; n < layout.size(); n++)
        EXPECT_EQ(b->GetNumElementBlocks(static_cast<int>(n)), layout[n]) << "step " << n + 1;
    }
  }
}

TEST(KxFGeometryBlock, TextRulesAndGeometryIDs)
{
  struct Case {
    const char* name;
    std::string body;
    bool parses;
    std::vector<int> numbers;
    std::vector<int> geometryIDs;
    // Whether the message about reassigned geometry IDs is expected. It is checked both ways, so a
    // warning without cause fails the case too.
    bool warning;
  };
  // Equal geometry IDs are replaced by 1 and 2 with a warning. When none are given, a lone step 3
  // gets ID 3, but steps 1 and 5 get 1 and 2, so the ID is not simply the step number. A duplicate
  // step fails the whole file, while a vector block merely refuses the repeated step.
  const Case cases[] = {
      {"no step", "1, 2\n", true, {1}, {1}, false},
      {"first step renumbered", "%STEP 3\n%ELEMENTS\n5\n", true, {3}, {3}, false},
      {"duplicate steps", "%STEP 2\n1\n%STEP 2\n1\n", false, {}, {}, false},
      {"equal geometry IDs",
       "%GEOMETRY_ID 4\n1\n%STEP 2\n%GEOMETRY_ID 4\n1\n",
       true,
       {1, 2},
       {1, 2},
       true},
      {"no geometry IDs", "1\n%STEP 5\n2\n", true, {1, 5}, {1, 2}, false},
      {"illegal directive", "%COLOR 1\n", false, {}, {}, false},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("g.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile("*PYXANTGEOMETRY 1\n" + c.body)));
    // Declared before the Reader so that it is destroyed after it, as the Reader uses its
    // instance.
    Messages messages;
    Reader r(path, messages.Instance());
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    if (!c.parses) continue;
    auto* b = r.Read<KxFPyxantGeometryBlock>(7, 1);
    ASSERT_TRUE(b);
    KxIntArray numbers, ids;
    b->GetStepNumbers(numbers);
    b->GetGeometryIDs(ids);
    ASSERT_EQ(numbers.GetCount(), static_cast<int>(c.numbers.size()));
    for (int i = 0; i < numbers.GetCount(); i++) {
      EXPECT_EQ(numbers[i], c.numbers[i]);
      // Numbers and geometry IDs are parallel lists, one entry per step.
      EXPECT_EQ(ids[i], c.geometryIDs[i]);
    }
    bool warned = false;
    for (const std::string& t : messages.Texts())
      warned = warned ||
               t.find("Non-unique Geometry IDs used. IDs are reassigned.") != std::string::npos;
    EXPECT_EQ(warned, c.warning);
  }
  // The duplicate names its step and block.
  const std::string path = dir.File("d.kxf");
  ASSERT_TRUE(WriteBytes(path, TextFile("*PYXANTGEOMETRY 1\n%STEP 2\n1\n%STEP 2\n1\n")));
  Reader r(path);
  EXPECT_NE(ErrorText(r.parser).find("Step 2 in geometry block (ID 1) already defined"),
            std::string::npos);
}

// ------------------------------------------------------------------ visibility and position steps

TEST(KxFStepLists, VisibilityRoundTripAndLookups)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    SCOPED_TRACE(EncodingName(e));
    const std::string path = dir.File("v.kxf");
    ASSERT_TRUE(WriteModel(path, e, [](KxFParser& p) {
      KxFPyxantVisibilityBlock b(&p, 2);
      b.SetName(KxString(u"Vis"));
      b.m_bDefaultVisible = false;
      // Creates two empty slots for SetStep to fill by index. The third call below uses index 2
      // and must be refused.
      EXPECT_TRUE(b.SetNumSteps(2));
      EXPECT_TRUE(b.SetStep(0, 2, KxString(u"a"), 0.5f, KxIntArray(3, 5, 6)));
      EXPECT_TRUE(b.SetStep(1, 4, KxString(u""), FLT_MAX, KxIntArray(9)));
      EXPECT_FALSE(b.SetStep(2, 5, KxString(u""), 0.0f, KxIntArray(1)));
      return b.WriteBlock();
    }));
    Reader r(path);
    ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
    auto* b = r.Read<KxFPyxantVisibilityBlock>(11, 2);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->m_bDefaultVisible);
    EXPECT_EQ(Utf8(b->m_sName), "Vis");
    EXPECT_EQ(Utf8(b->m_steps.m_pasStepNames[0]), "a");
    EXPECT_EQ(b->m_steps.m_pafStepTimes[1], FLT_MAX);
    // Pairs of state index and ID count. Index 0 is state 1, before the first step, so it gives
    // -1. Step 2 holds for states 2 and 3, and step 4 for state 4 and everything after it.
    const int expected[][2] = {{0, -1}, {1, 3}, {2, 3}, {3, 1}, {9, 1}};
    for (auto& x : expected) EXPECT_EQ(b->GetNumResultIDs(x[0]), x[1]) << x[0];
    EXPECT_EQ(b->GetResultBlockID(1, 2), 6);
    EXPECT_EQ(b->GetResultBlockID(5, 0), 9);
  }
}

TEST(KxFStepLists, TextRulesAndLimits)
{
  std::string many;
  // One step more than the 10000 a step list may have. Each step lists an ID, because a step that
  // precedes any ID would be replaced by the next and lower the count.
  for (int i = 1; i <= 10001; i++) many += "%STEP " + std::to_string(i) + "\n1\n";
  std::string limit;
  for (int i = 1; i <= 10000; i++) limit += "%STEP " + std::to_string(i) + "\n1\n";
  struct Case {
    const char* name;
    std::string text;
    bool parses;
    int steps;
  };
  const Case cases[] = {
      {"visibility without steps", "*PYXANTVISIBILITY 1\n3, 5-7, 10\n", true, 1},
      {"visibility illegal directive", "*PYXANTVISIBILITY 1\n%COLOR\n", false, 0},
      {"position steps", "*PYXANTPOSITIONRESULT 1\n%STEP 3\n4, 6-8\n%STEP 5\n9\n", true, 2},
      {"position unknown directive", "*PYXANTPOSITIONRESULT 1\n%FOO\n", false, 0},
      {"10000 steps", "*PYXANTVISIBILITY 1\n" + limit, true, 10000},
      {"10001 steps", "*PYXANTPOSITIONRESULT 1\n" + many, false, 0},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("l.kxf");
    ASSERT_TRUE(WriteBytes(path, TextFile(c.text)));
    Reader r(path);
    ASSERT_EQ(r.parsed, c.parses) << ErrorText(r.parser);
    if (!c.parses) continue;
    KxFBlock* b = r.parser.GetBlockByIndex(0);
    ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
    // For these blocks the number of items is the number of steps.
    EXPECT_EQ(b->GetNumItems(), c.steps);
  }
  // The ranges count in both passes; a step before any ID takes over the first.
  const std::string path = dir.File("p.kxf");
  // "%STEP 1" has no IDs before "%STEP 3", so two steps remain, numbered 3 and 5.
  ASSERT_TRUE(WriteBytes(path, TextFile("*PYXANTPOSITIONRESULT 1\n%RESULT_ID #6\n%STEP 1\n%STEP 3\n"
                                        "4, 6-8\n%STEP 5\n9\n")));
  Reader r(path);
  auto* b = r.Read<KxFPyxantPositionResultBlock>(23, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetResultID(), 6);
  EXPECT_EQ(b->m_steps.m_paiStepNumbers[0], 3);
  // State index 2 is state 3, whose step lists 4 and the range 6-8, four IDs in all. State 4 still
  // uses that step, and its fourth ID is 8.
  EXPECT_EQ(b->GetNumResultIDs(2), 4);
  EXPECT_EQ(b->GetResultBlockID(3, 3), 8);
  EXPECT_EQ(b->GetResultBlockID(7, 0), 9);
  // State 2 comes before the first remaining step, so there is no list to count.
  EXPECT_EQ(b->GetNumResultIDs(1), -1);
}

TEST(KxFStepLists, PositionStepsRoundTrip)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    SCOPED_TRACE(EncodingName(e));
    const std::string path = dir.File("p.kxf");
    ASSERT_TRUE(WriteModel(path, e, [](KxFParser& p) {
      KxFPyxantPositionResultBlock b(&p, 3);
      b.SetName(KxString(u"Gauss"));
      b.SetResultID(8);
      // Step 2 is added before step 1, so the indices used after reading also show that the block
      // sorts its steps.
      EXPECT_TRUE(b.AddStep(NewStep(2, 2, u"two", 2.0f, {11, 12})));
      EXPECT_TRUE(b.AddStep(NewStep(1, 1, u"", FLT_MAX, {10})));
      std::unique_ptr<KxFResultStep> dup(NewStep(2, 2, u"", 0.0f, {}));
      EXPECT_FALSE(b.AddStep(dup.get()));
      return b.WriteBlock();
    }));
    Reader r(path);
    auto* b = r.Read<KxFPyxantPositionResultBlock>(23, 3);
    ASSERT_TRUE(b) << ErrorText(r.parser);
    EXPECT_EQ(b->GetResultID(), 8);
    EXPECT_EQ(Utf8(b->m_sName), "Gauss");
    EXPECT_EQ(b->GetResultBlockID(0, 0), 10);
    EXPECT_EQ(b->GetResultBlockID(1, 1), 12);
    // Names and times sit in parallel arrays in sorted step order, so index 1 is step 2.
    EXPECT_EQ(Utf8(b->m_steps.m_pasStepNames[1]), "two");
    EXPECT_EQ(b->m_steps.m_pafStepTimes[0], FLT_MAX);
  }
}

// ------------------------------------------------------------------ state information

TEST(KxFStateInfoBlock, TextRecords)
{
  TempFolder dir;
  const std::string path = dir.File("s.kxf");
  ASSERT_TRUE(
      WriteBytes(path, TextFile("*PYXANTSTATEINFO 1\n%STATE_ID 3\n%REF_FREQUENCY\n%REF_VALUE 50\n"
                                "%STATE_ID -1\n%STEP 7\n%GROUP\n%PARENT 3\n"
                                "*PYXANTSTATEINFO 2\n%STEP 1\n%STATE_ID 1\n")));
  Reader r(path);
  ASSERT_TRUE(r.parsed) << ErrorText(r.parser);  // the first pass only counts
  auto* b = static_cast<KxFPyxantStateInfoBlock*>(r.parser.GetBlock(30, 1));
  // The count is known from parsing alone, before any record has been read.
  EXPECT_EQ(b->GetNumItems(), 2);
  ASSERT_TRUE(b->ReadBlock());
  KxFStateInfo* first = b->GetStateInfo(0);
  // "%REF_FREQUENCY" selects reference type 1, and the separate "%REF_VALUE" line supplies the
  // number.
  EXPECT_EQ(first->m_iRefType, 1);
  EXPECT_EQ(first->m_fRefValue, 50.0f);
  EXPECT_EQ(Utf8(first->m_sStateName), "State 3");
  KxFStateInfo* second = b->GetStateInfo(1);
  // A state ID of -1 is replaced by the step number, 7, and the default name is built from the
  // resulting ID.
  EXPECT_EQ(second->m_iStateID, 7);
  EXPECT_EQ(Utf8(second->m_sStateName), "State 7");
  EXPECT_EQ(second->m_fRefValue, FLT_MAX);
  EXPECT_TRUE(second->m_bGroup);
  EXPECT_EQ(second->m_iParentStateID, 3);
  EXPECT_EQ(b->FindStateInfoByStep(7), second);
  b->FreeBlock();
  // FreeBlock drops the records but keeps their count, so the block still reports its size and can
  // be read again.
  EXPECT_EQ(b->GetNumItems(), 2);
  auto* bad = static_cast<KxFPyxantStateInfoBlock*>(r.parser.GetBlock(30, 2));
  // Block 2 gives "%STEP" before its state ID. That order is checked only while reading, which is
  // why the file parsed.
  EXPECT_FALSE(bad->ReadBlock());
  EXPECT_NE(ErrorText(*bad).find("STATE_ID not defined before %STEP"), std::string::npos);
}

TEST(KxFStateInfoBlock, FreeStateID)
{
  struct Case {
    std::vector<int> ids;
    int expected;
  };
  // IDs that run from 1 to n give n + 1, and an empty block gives 1. With a gap the expected ID is
  // the smallest unused one counted from 0: 1, 2, 4 gives 0, and 0, 1, 2, 5 gives 3.
  const Case cases[] = {{{}, 1}, {{1, 2, 3}, 4}, {{1, 2, 4}, 0}, {{0, 1, 2, 5}, 3}};
  for (const Case& c : cases) {
    // Adding states and finding a free ID need no parser, so none is given.
    KxFPyxantStateInfoBlock b(nullptr, 1);
    for (int id : c.ids) {
      auto* info = new KxFStateInfo;
      info->m_iStateID = id;
      ASSERT_TRUE(b.AddStateInfo(info));
    }
    EXPECT_EQ(b.GetFreeStateID(), c.expected);
  }
}

TEST(KxFStateInfoBlock, RoundTripAndRecordSizes)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    SCOPED_TRACE(EncodingName(e));
    const std::string path = dir.File("s.kxf");
    ASSERT_TRUE(WriteModel(path, e, [](KxFParser& p) {
      KxFPyxantStateInfoBlock b(&p, 1);
      // The three states cover different fields: the first has step 0, the second a non-ASCII name
      // and the group flag, the third a parent and no reference value.
      for (int i = 0; i < 3; i++) {
        auto* info = new KxFStateInfo;
        info->m_iStateID = 10 + i;
        info->m_iStep = i;  // step 0 is written without "%STEP" in text
        info->m_sStateName = i == 1 ? u"Load \u00e9" : u"";
        info->m_fRefValue = i == 2 ? FLT_MAX : 0.5f * i;
        info->m_iRefType = i;
        info->m_bGroup = i == 1;
        info->m_iParentStateID = i == 2 ? 11 : -1;
        EXPECT_TRUE(b.AddStateInfo(info));
      }
      return b.WriteBlock();
    }));
    Reader r(path);
    auto* b = r.Read<KxFPyxantStateInfoBlock>(30, 1);
    ASSERT_TRUE(b) << ErrorText(r.parser);
    ASSERT_EQ(b->GetNumStateInfos(), 3);
    const KxFStateInfo* s = b->GetStateInfo(1);
    EXPECT_EQ(s->m_iStateID, 11);
    EXPECT_EQ(s->m_iStep, 1);
    // The single UTF-16 unit U+00E9 becomes the two bytes C3 A9 in UTF-8, so text conversion is
    // covered in every encoding.
    EXPECT_EQ(Utf8(s->m_sStateName), "Load \xC3\xA9");
    EXPECT_EQ(s->m_fRefValue, 0.5f);
    EXPECT_EQ(s->m_iRefType, 1);
    EXPECT_TRUE(s->m_bGroup);
    EXPECT_EQ(b->GetStateInfo(2)->m_iParentStateID, 11);
    EXPECT_EQ(b->GetStateInfo(2)->m_fRefValue, FLT_MAX);
    // Text leaves out step 0, so reading finds no step and reports -1, while the binary encodings
    // store the 0 itself.
    EXPECT_EQ(b->GetStateInfo(0)->m_iStep, e == Encoding::Text ? -1 : 0);
  }
  // Record sizes: 116 skips 4 bytes; 111 is refused.
  for (int size : {116, 111}) {
    // The fixed record has 112 bytes: four words, an 80-byte name, the reference value and three
    // more words. A claimed size of 111 is therefore one byte too short.
    std::string record =
        Ints({size, 0, 4, 2}) + std::string(80, '\0') + F32(1.0f) + Ints({0, 0, -1});
    // Adds the 4 bytes that a size of 116 claims beyond the fixed part; for 111 nothing is added.
    record += std::string(size > 112 ? size - 112 : 0, '\0');
    const std::string block =
        Ints({1031, 1, 12, static_cast<int>(record.size()), 1}) + record + I32(-999);
    const std::string path = dir.File("r.kxf");
    ASSERT_TRUE(WriteBytes(path, BinaryHeader() + block));
    Reader r(path);
    // Both files parse, because the size of a record is examined only when the block is read.
    ASSERT_TRUE(r.parsed);
    auto* b = static_cast<KxFPyxantStateInfoBlock*>(r.parser.GetBlock(30, 1));
    EXPECT_EQ(b->ReadBlock(), size == 116) << size;
    // The state ID is the third word of the record. Finding 4 there shows that the fields before
    // the extra bytes were read in place.
    if (size == 116) EXPECT_EQ(b->GetStateInfo(0)->m_iStateID, 4);
  }
}
