// Set, properties, element properties, directions and cross-section blocks: round trips,
// byte layouts, the text and binary edge cases and forged counts.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "KxAPIProperties.h"
#include "KxColor.h"
#include "KxFModelTestSupport.h"
#include "KxIntPair.h"
#include "KxMatrix4.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

using namespace kxftest;
using namespace kxfmodeltest;

namespace {

// Copies the items exactly as the item block holds them at that moment, so the result depends on
// whether the set has been read. The pointer must not be null.
std::vector<int> SetItemsOf(KxFSetItemBlock* b)
{
  return std::vector<int>(b->m_aiItems.GetData(), b->m_aiItems.GetData() + b->m_aiItems.GetCount());
}

}  // namespace

// ------------------------------------------------------------------ sets

TEST(KxFSetBlockTest, TextMappingsAndErrors)
{
  // The two flags separate the two stages: `parses` is the outcome of ParseFile, `reads` that of
  // the later ReadBlock. The error is looked for in the parser when parsing fails and in the block
  // when only reading fails.
  struct Case {
    const char* name;
    const char* body;
    bool parses;
    bool reads;
    const char* error;
    std::vector<int> items;  // of the first item block
  };
  const Case cases[] = {
      {"indices become 0-based",
       "%SET_ID 9\n%MAP_ITEM_INDICES\n%BLOCK #3\n1\n2\n5\n",
       true,
       true,
       "",
       {0, 1, 4}},
      {"IDs stay", "%MAP_ITEM_IDS\n%BLOCK #3\n1\n2\n5\n", true, true, "", {1, 2, 5}},
      {"unknown directives are ignored", "%COLOR 3\n%BLOCK #3\n4\n", true, true, "", {3}},
      {"data before the first block",
       "4\n%BLOCK #3\n5\n",
       false,
       false,
       "SetBlock has data before the first %BLOCK identifier.",
       {}},
      {"a block without lines",
       "%BLOCK #3\n%BLOCK #4\n5\n",
       true,
       false,
       "No values in block. Cannot read block",
       {}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailing *NODES block gives every body a successor, so the end of the set is found by
    // meeting another keyword and not by the end of the file.
    WriteBytes(dir.File("s.kxf"), Text(std::string("*SET 1\n") + c.body + "*NODES 1\n0 0 0\n"));
    Parsed r(dir.File("s.kxf"));
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    // Get only looks the block up, whereas Read would also call ReadBlock. The unread state is
    // needed for the item count check that follows.
    auto* s = r.Get<KxFSetBlock>(32, 1);
    EXPECT_EQ(s->GetNumItems(), INT_MAX);  // parsed, unread, no stated total
    EXPECT_EQ(s->ReadBlock(), c.reads);
    if (!c.reads) {
      EXPECT_NE(ErrorText(*s).find(c.error), std::string::npos) << ErrorText(*s);
      continue;
    }
    EXPECT_EQ(SetItemsOf(s->GetItemBlock(0)), c.items);
    EXPECT_EQ(s->GetItemBlock(0)->m_iBlockID, 3);
    EXPECT_EQ(s->GetNumItems(), static_cast<int>(c.items.size()));
    // The keyword line of the next block stays for the parser.
    EXPECT_NE(r.parser.GetBlock(0, 1), nullptr);
  }
  // A stated total wins whatever the set holds.
  WriteBytes(dir.File("t.kxf"), Text("*SET 1\n%TOTAL_NUM_ITEMS 7\n%BLOCK #3\n1\n"));
  Parsed t(dir.File("t.kxf"));
  // The set holds one item but states 7, and 7 is returned even after the block has been read.
  EXPECT_EQ(t.Read<KxFSetBlock>(32, 1)->GetNumItems(), 7);
}

TEST(KxFSetBlockTest, RoundTripInEveryEncoding)
{
  TempFolder dir;
  for (Enc e : kEncodings) {
    // Mapping 0 stores indices and 1 stores IDs. Items are handed over 0-based and must come back
    // unchanged in both, though only the index mapping shifts them by one in a text file.
    for (int mapping : {0, 1}) {
      SCOPED_TRACE(std::string(EncName(e)) + " mapping " + std::to_string(mapping));
      const std::string path = dir.File("s.kxf");
      std::string error;
      ASSERT_TRUE(Write(
          path, e,
          [&](KxFParser& p) {
            KxFSetBlock s(&p, 2);
            s.SetSetID(12);
            s.SetName(KxString(u"Welds"));
            s.SetGeometryID(1);
            s.SetItemMapping(mapping);
            // A refused item type must leave the current one in place, hence the check that it is
            // still 4.
            EXPECT_FALSE(s.SetItemType(3));
            EXPECT_EQ(s.GetItemType(), 4);
            // The first two entries go into block 3, then block 6 is started, and only then is
            // a[2] added to block 3. The result must still be {0, 1, 4} in the first item block
            // and {7} in the second, so items are grouped by block ID and not by call order.
            const int a[3] = {0, 1, 4};
            const int b[1] = {7};
            // Two calls for block 3 append to one item block.
            return s.AddItems(a, 2, 3) && s.AddItems(b, 1, 6) && s.AddItem(a[2], 3) &&
                   s.WriteBlock();
          },
          &error))
          << error;
      if (e == Enc::Text && mapping == 0) {
        // Written back 1-based.
        EXPECT_NE(ReadBytes(path).find("%BLOCK #3\n1\n2\n5\n%BLOCK #6\n8\n"), std::string::npos)
            << ReadBytes(path);
      }
      Parsed r(path);
      ASSERT_TRUE(r.ok) << ErrorText(r.parser);
      auto* s = r.Read<KxFSetBlock>(32, 2);
      // The failure message is built only when s is null, so it cannot use s. It fetches the block
      // again through the base type to reach the error text.
      ASSERT_NE(s, nullptr) << ErrorText(*r.Get<KxFBlock>(32, 2));
      EXPECT_EQ(s->GetSetID(), 12);
      EXPECT_EQ(Utf8(s->GetName()), "Welds");
      EXPECT_EQ(s->GetGeometryID(), 1);
      EXPECT_EQ(s->GetItemMapping(), mapping);
      ASSERT_EQ(s->GetNumItemBlocks(), 2);
      EXPECT_EQ(SetItemsOf(s->GetItemBlock(0)), (std::vector<int>{0, 1, 4}));
      EXPECT_EQ(SetItemsOf(s->GetItemBlock(1)), (std::vector<int>{7}));
      EXPECT_EQ(s->GetItemBlock(1)->m_iBlockID, 6);
      // Freed and read again.
      s->FreeBlock();
      // FreeBlock empties the item array but keeps the item block itself, so GetItemBlock(0) stays
      // usable. The second ReadBlock fills it from the file again, without doubling the items.
      EXPECT_EQ(s->GetItemBlock(0)->m_aiItems.GetCount(), 0);
      ASSERT_TRUE(s->ReadBlock());
      EXPECT_EQ(SetItemsOf(s->GetItemBlock(0)), (std::vector<int>{0, 1, 4}));
    }
  }
}

TEST(KxFSetBlockTest, BinaryItemBlockHeaders)
{
  // Builds a file with a single set block whose header is 112 bytes: three words (12), the
  // 80-character name and five words (20). The data size is taken from the real data, while
  // `blocks` is free to claim more item blocks than the data holds.
  auto set = [](int blocks, const std::string& data) {
    std::string h =
        Ints({112, static_cast<int>(data.size()), 5}) + C80("S") + Ints({4, 1, blocks, -1, 0});
    return BinaryHeader() + BinaryBlock(32, 1, h, data);
  };
  struct Case {
    const char* name;
    std::string file;
    bool parses;
    bool reads;
    std::vector<int> items;
  };
  // An item record is its header size, block ID, item count and then the items: 12, 4, 2, 10, 11
  // gives block 4 with items 10 and 11. A larger header is legal and its extra bytes are skipped,
  // such as the word 99. The count 0x10000000 would need 0x40000000 bytes where 8 remain, and
  // 0x7FFFFFFF item blocks cannot fit in 20 bytes; both must be refused during the parse.
  const Case cases[] = {
      {"12-byte item header", set(1, Ints({12, 4, 2, 10, 11})), true, true, {10, 11}},
      {"16-byte item header skips four bytes",
       set(1, Ints({16, 4, 2, 99, 10, 11})),
       true,
       true,
       {10, 11}},
      {"11-byte item header", set(1, Ints({11, 4, 2, 10, 11})), false, false, {}},
      {"item count past the section", set(1, Ints({12, 4, 0x10000000, 10, 11})), false, false, {}},
      {"item blocks beyond the section",
       set(0x7FFFFFFF, Ints({12, 4, 2, 10, 11})),
       false,
       false,
       {}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("b.kxf"), c.file);
    Parsed r(dir.File("b.kxf"));
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) continue;
    auto* s = r.Get<KxFSetBlock>(32, 1);
    ASSERT_EQ(s->ReadBlock(), c.reads) << ErrorText(*s);
    EXPECT_EQ(SetItemsOf(s->GetItemBlock(0)), c.items);
    EXPECT_EQ(s->GetItemBlock(0)->m_iBlockID, 4);
  }
  // The loop checks only that the parse fails; the 11-byte header is parsed once more here to pin
  // down the message.
  WriteBytes(dir.File("h.kxf"), set(1, Ints({11, 4, 2, 10, 11})));
  Parsed h(dir.File("h.kxf"));
  EXPECT_NE(ErrorText(h.parser).find("Illegal header size found."), std::string::npos);
}

// ------------------------------------------------------------------ properties

namespace {

// Returns a bare new object. The tests here put it into a KxRefPtr at once, which then owns it.
KxPropertyGroupAPI* NewPropertyGroup(int classID)
{
  auto* g = new KxPropertyGroupAPI;
  g->SetClass(classID);
  return g;
}

}  // namespace

TEST(KxFPropertiesBlockTest, ByteLayoutOfOneGroup)
{
  TempFolder dir;
  // The two classes lie on either side of 124, where the block code changes: 1030 up to 124 and
  // 1036 above it. Both are looked up under type 29 after parsing.
  for (int classID : {114, 125}) {
    SCOPED_TRACE(classID);
    KxRefPtr<KxPropertyGroupAPI> g(NewPropertyGroup(classID));
    // The number of object IDs depends on the class and enters both the context size and the data
    // size. Each ID is set to a different value, 3 + i, so a wrong order would show in the bytes.
    const int ids = KxPropertyClassNumObjectIDs(classID);
    for (int i = 0; i < ids; i++) g->SetObjectID(i, 3 + i);
    g->SetInt(18007, 7, false);
    g->SetFloat(18008, 0.5f, false);
    const std::string path = dir.File("p.kxf");
    ASSERT_TRUE(Write(path, Enc::Binary, [&](KxFParser& p) {
      KxFPropertiesBlock b(&p, 4);
      return b.WritePropertiesBlock(g.get());
    }));
    // Drops the 16 bytes in front of the first block, so the offsets below count from the block
    // code.
    const std::string bytes = ReadBytes(path).substr(16);
    std::string expected =
        Ints({classID <= 124 ? 1030 : 1036, 4, 20, 44 + 4 * ids, classID, 2, 4 + 4 * ids, 1});
    for (int i = 0; i < ids; i++) expected += I32(3 + i);
    // Each value record is header size 16, value size, property ID, type code (1 for int, 2 for
    // float) and the value, 20 bytes in all. With the context count and the IDs that makes 4 + 4 *
    // ids + 2 * 20, the 44 + 4 * ids stated in the header. The closing -999 is the end marker and
    // is not part of that size.
    expected += Ints({16, 4, 18007, 1, 7, 16, 4, 18008, 2}) + F32(0.5f) + I32(-999);
    EXPECT_EQ(bytes, expected);
    // Offset 12 follows the code, the ID and the header size, and so holds the data size. Class
    // 114 has one object ID, which gives 44 + 4 = 48.
    if (classID == 114) EXPECT_EQ(Int32At(bytes, 12), 48);

    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* b = r.Read<KxFPropertiesBlock>(29, 4);
    ASSERT_NE(b, nullptr);
    KxPropertyGroupAPI* back = b->GetPropertyGroup();
    EXPECT_EQ(back->GetClass(), classID);
    EXPECT_EQ(back->GetID(), 4);
    EXPECT_EQ(back->GetObjectID(0), 3);
    EXPECT_EQ(back->GetInt(18007, 0), 7);
    EXPECT_EQ(back->GetFloat(18008, 0.0f), 0.5f);
    EXPECT_NE(Utf8(b->GetInfoText()).find("Context: [0]:3"), std::string::npos);
  }
}

TEST(KxFPropertiesBlockTest, EveryValueTypeRoundTrips)
{
  TempFolder dir;
  KxRefPtr<KxPropertyGroupAPI> g(NewPropertyGroup(114));
  g->SetObjectID(0, 1);
  KxMatrix4 m;
  // Sixteen different values from -1 to 2.75, all exact in a float, so a transposed or shifted
  // matrix cannot compare equal.
  for (int i = 0; i < 16; i++) m.m[i] = 0.25f * i - 1.0f;
  g->SetInt(1, -5, false);
  g->SetFloat(2, 1e-7f, false);
  g->SetBool(3, true, false);
  g->SetVector(4, KxVector(1, 2, 3), false);
  g->SetMatrix(5, m, false);
  // Four characters, nine UTF-8 bytes: the section takes what the text needs.
  g->SetString(6, KxString(u"\u00e4\u00f6\u20ac!"), false);
  g->SetColor3ub(7, KxColor3ub(255, 128, 0), false);
  g->SetIntCoord2D(8, KxIntCoord2D(4, 9), false);
  g->SetColorA(9, KxColorA(0.1f, 0.2f, 0.3f, 0.4f), false);
  g->SetPartItem(10, KxPartItem(1, 2, 3, 4, 5, 6), false);
  g->SetString(11, KxString(u"abc"), false);
  // Text is left out because property blocks are refused in text files.
  for (Enc e : kBinaryEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string path = dir.File("v.kxf");
    ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
      KxFPropertiesBlock b(&p, 1);
      return b.WritePropertiesBlock(g.get());
    }));
    if (e == Enc::Binary) {
      // "abc" is the last value: size 4, the bytes a, b, c and 0.
      const std::string bytes = ReadBytes(path);
      // Steps back over the 4-byte end marker and the 20-byte record, which works because this is
      // the last block and value. Only the uncompressed file can be compared this way. The
      // explicit length 4 keeps the zero byte in the expected string.
      EXPECT_EQ(bytes.substr(bytes.size() - 4 - 20, 20),
                Ints({16, 4, 11, 6}) + std::string("abc\0", 4));
    }
    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* b = r.Read<KxFPropertiesBlock>(29, 1);
    ASSERT_NE(b, nullptr);
    KxPropertyGroupAPI* back = b->GetPropertyGroup();
    // Has to stop the test on a mismatch, since the loop below indexes both groups with one count.
    ASSERT_EQ(back->GetNumProperties(), g->GetNumProperties());
    // Every value comes back bit for bit, in file order.
    for (int i = 0; i < g->GetNumProperties(); i++)
      EXPECT_TRUE(*back->GetPropertyByIndex(i) == *g->GetPropertyByIndex(i)) << "value " << i;
    // The characters take 2 + 2 + 3 + 1 = 8 bytes in UTF-8, and the terminating zero makes the
    // nine that are stored. A size taken from the character count would cut the text.
    EXPECT_EQ(Utf8(back->GetString(6, KxString(u""))), "\xc3\xa4\xc3\xb6\xe2\x82\xac!");
    EXPECT_EQ(back->GetColor3ub(7, KxColor3ub()), KxColor3ub(255, 128, 0));
    // Freed: a fresh group without class.
    b->FreeBlock();
    EXPECT_EQ(b->GetPropertyGroup()->GetNumProperties(), 0);
    EXPECT_EQ(b->GetPropertyGroup()->GetClass(), -1);
  }
}

TEST(KxFPropertiesBlockTest, ContextAndValueRecordErrors)
{
  TempFolder dir;
  // Wraps hand-made records in a class 114 block with a matching data size. The context size and
  // the number of properties are passed separately, so that they can disagree with the data.
  auto file = [](int contextSize, const std::string& data, int properties = 1) {
    return BinaryHeader() +
           BinaryBlock(29, 1,
                       Ints({20, static_cast<int>(data.size()), 114, properties, contextSize}),
                       data);
  };
  struct Case {
    const char* name;
    std::string file;
    bool parses;
    bool reads;
    const char* error;
    int values;
  };
  // Class 114 needs a context of 8 bytes, the count and one ID. A size of 12 stands in the block
  // header and fails the parse; a count of 2 stands in the data and fails only on reading. In the
  // wrong-size case both words 5 and 6 must be skipped: after only one, the 6 would be taken for
  // the next header size. The skipped record is not stored, so two stated properties leave one
  // value.
  const Case cases[] = {
      {"context size of three IDs", file(12, Ints({1, 3, 16, 4, 1, 1, 7})), false, false,
       "Illegal context size specified", 0},
      {"two contexts", file(8, Ints({2, 3, 16, 4, 1, 1, 7})), true, false,
       "One and only one context per group supported.", 0},
      {"value header 15", file(8, Ints({1, 3, 15, 4, 1, 1, 7})), true, false,
       "Illegal header size found.", 0},
      {"value header 20 skips four bytes", file(8, Ints({1, 3, 20, 4, 1, 1, 0, 7})), true, true, "",
       1},
      // A value this reader does not take is passed over with all its bytes, so that the
      // record after it is read where it stands.
      {"wrong size is passed over whole",
       file(8, Ints({1, 3, 16, 8, 1, 1, 5, 6, 16, 4, 2, 1, 7}), 2), true, true, "", 1},
      {"unknown code is passed over whole",
       file(8, Ints({1, 3, 16, 4, 1, 77, 9, 16, 4, 2, 1, 7}), 2), true, true, "", 1},
      {"passed-over bytes past the section", file(8, Ints({1, 3, 16, 8, 1, 1})), true, false,
       "Error reading property value", 0},
      {"string past the section", file(8, Ints({1, 3, 16, 1000, 1, 6, 7})), true, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("e.kxf"), c.file);
    Parsed r(dir.File("e.kxf"));
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    auto* b = r.Get<KxFPropertiesBlock>(29, 1);
    EXPECT_EQ(b->ReadBlock(), c.reads);
    // An empty expected text is found in any string, so this line checks a message only for the
    // cases that name one.
    EXPECT_NE(ErrorText(*b).find(c.error), std::string::npos) << ErrorText(*b);
    if (c.reads) EXPECT_EQ(b->GetPropertyGroup()->GetNumProperties(), c.values);
  }
  // Text files hold no property blocks; a group with an unset path entry is not written.
  WriteBytes(dir.File("t.kxf"), Text("*PROPERTIES 1\n"));
  Parsed t(dir.File("t.kxf"));
  EXPECT_FALSE(t.ok);
  EXPECT_NE(ErrorText(t.parser).find("ASCII Settings not supported"), std::string::npos);
  // The object ID is deliberately left unset; that is the path entry the writer has to reject.
  KxRefPtr<KxPropertyGroupAPI> open(NewPropertyGroup(114));
  std::string error;
  EXPECT_FALSE(Write(dir.File("u.kxf"), Enc::Binary, [&](KxFParser& p) {
    KxFPropertiesBlock b(&p, 1);
    const bool ok = b.WritePropertiesBlock(open.get());
    // The message belongs to the block, which is destroyed when the lambda returns, so it has to
    // be copied out here.
    error = ErrorText(b);
    return ok;
  }));
  EXPECT_NE(error.find("Property block (class: 114) has an illegal context"), std::string::npos);
}

// ------------------------------------------------------------------ element properties

TEST(KxFElementPropertiesBlockTest, RoundTripAndReferences)
{
  TempFolder dir;
  for (Enc e : kEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string path = dir.File("p.kxf");
    ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
      KxFElementBlock elements(&p, 2);
      // Node block 1 is never written. The file still parses because Parsed skips the reference
      // checks by default, which also lets the mismatch of three elements and two property IDs
      // through to the explicit CheckReferences call.
      elements.m_iNodeBlockID = 1;
      const int points[3] = {0, 1, 2};
      KxFElementPropertiesBlock b(&p, 5);
      KxIntArray ids;
      for (int v : {7, 8}) ids.Add(v);
      b.SetPropertyIDs(ids);
      b.SetElementBlockID(2);
      b.SetName(KxString(u"Materials"));
      return elements.AddElements(18, points, 3, nullptr, -1, -1) && elements.WriteBlock() &&
             b.WriteBlock();
    }));
    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    // Item count, element block ID and name are already known after the parse; only the property
    // IDs themselves need ReadBlock.
    auto* b = r.Get<KxFElementPropertiesBlock>(34, 5);
    EXPECT_EQ(b->GetNumItems(), 2);
    EXPECT_EQ(b->GetElementBlockID(), 2);
    EXPECT_EQ(Utf8(b->GetName()), "Materials");
    ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
    EXPECT_EQ(b->GetPropertyIDs().GetCount(), 2);
    EXPECT_EQ(b->GetPropertyIDs()[1], 8);
    // Three elements, two IDs.
    r.Read<KxFElementBlock>(6, 2);
    EXPECT_FALSE(b->CheckReferences());
    EXPECT_NE(
        ErrorText(*b).find("Element block (*ELEMENTS) with ID = 2 has got 3 elements  while "
                           "element properties block *ELEMENTPROPERTIES with ID = 5 has got 2 "
                           "property IDs. These numbers must be equal."),
        std::string::npos)
        << ErrorText(*b);
  }
  // A property ID that is not an integer refuses the file.
  WriteBytes(dir.File("x.kxf"), Text("*ELEMENTPROPERTIES 1\n%ELEMENTS #4\n3\nx\n4 5\n"));
  Parsed x(dir.File("x.kxf"));
  EXPECT_FALSE(x.ok);
  EXPECT_NE(ErrorText(x.parser).find("Not a number, *ELEMENTPROPERTIES= x, line= 5, field= 1, "),
            std::string::npos)
      << ErrorText(x.parser);
  // Without the # the number is not taken as a block ID, so it stays 0 and the reference check
  // finds no element block. The line "4 5" counts as one item, giving two items for three numbers.
  WriteBytes(dir.File("n.kxf"), Text("*ELEMENTPROPERTIES 1\n%ELEMENTS 4\n3\n4 5\n"));
  Parsed n(dir.File("n.kxf"));
  auto* b = n.Read<KxFElementPropertiesBlock>(34, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetElementBlockID(), 0);
  EXPECT_EQ(b->GetNumItems(), 2);
  EXPECT_FALSE(b->CheckReferences());
  EXPECT_NE(ErrorText(*b).find("No element block is specified in *ELEMENTPROPERTIES block."),
            std::string::npos);
  // This block has never been near a file and has no parser either; the check must report that it
  // is unparsed before it needs one.
  KxFElementPropertiesBlock unparsed(nullptr, 1);
  EXPECT_FALSE(unparsed.CheckReferences());
  EXPECT_NE(ErrorText(unparsed).find("Element propeties block not parsed"), std::string::npos);
}

// ------------------------------------------------------------------ directions and sections

TEST(KxFSectionBlocksTest, DirectionsTextAndRoundTrip)
{
  TempFolder dir;
  Messages messages;
  // The unknown %NOTE stands between two directions to show that it costs one message but does not
  // end the block: the second direction is still counted and read.
  WriteBytes(dir.File("d.kxf"), Text("*DIRECTIONS 1\n1 0 0\n%NOTE\n0 1 0\n"));
  Parsed r(dir.File("d.kxf"), false, messages.Instance());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("Unknown Identifier found in directions block."),
            std::string::npos);
  auto* d = r.Read<KxFDirections>(28, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->GetNumItems(), 2);
  EXPECT_EQ(d->GetDirections()[1].y, 1.0f);
  for (Enc e : kEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string path = dir.File("w.kxf");
    ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
      KxFDirections w(&p, 3);
      // The number of directions is set first, because SetDirection then fills existing places by
      // index.
      if (!w.SetNumDirections(2)) return false;
      w.SetDirection(KxVector(1, 0, 0), 0);
      w.SetDirection(KxVector(0.5f, -0.25f, 2), 1);
      return w.WriteBlock();
    }));
    if (e == Enc::Text)
      EXPECT_NE(ReadBytes(path).find("1.000000 0.000000 0.000000\n"), std::string::npos);
    Parsed back(path);
    auto* b = back.Read<KxFDirections>(28, 3);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetDirections().GetCount(), 2);
    EXPECT_EQ(b->GetDirections()[1].z, 2.0f);
  }
  // Checks on: a direction needs three values.
  WriteBytes(dir.File("c.kxf"), Text("*DIRECTIONS 1\n1 0\n"));
  // The same short line is refused only because checks are requested here; the default of Parsed
  // would skip them.
  EXPECT_FALSE(Parsed(dir.File("c.kxf"), true).ok);
}

TEST(KxFSectionBlocksTest, CrossSectionsText)
{
  TempFolder dir;
  // Type names are accepted in either case. %ECCENTRICITIES and %CENTER_YZ belong to the last
  // %TYPE before them, here the BOX at index 1, and %TYPE NONE still counts as a section, which
  // makes three.
  WriteBytes(dir.File("c.kxf"),
             Text("*CROSSECTIONS 1\n%TYPE pipe\n0.1 0.01\n%TYPE BOX\n1 2 3 4 5 6\n"
                  "%ECCENTRICITIES\n1 2 3\n%CENTER_YZ\n0.5 -0.5\n%TYPE NONE\n*NODES 1\n0 0 0\n"));
  Parsed r(dir.File("c.kxf"));
  ASSERT_TRUE(r.ok) << ErrorText(r.parser);
  EXPECT_NE(r.parser.GetBlock(0, 1), nullptr);  // the next block's keyword stays
  auto* c = r.Read<KxFCrossections>(27, 1);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNumItems(), 3);
  EXPECT_EQ(c->GetType(0), 1);
  EXPECT_EQ(c->GetCrossSection(0).afDimensions.GetCount(), 2);
  EXPECT_EQ(c->GetType(1), 2);
  EXPECT_EQ(c->GetCrossSection(1).afDimensions.GetCount(), 6);
  // The first argument selects the eccentricity and the second the cross-section.
  EXPECT_EQ(c->GetEccentricity(0, 1).z, 3.0f);
  EXPECT_EQ(c->GetCrossSection(1).GetNumEccentricities(), 1);
  EXPECT_EQ(c->GetCenterZ(1), -0.5f);
  EXPECT_EQ(c->GetType(2), -999);
  // Read again after FreeBlock: the dimensions are not doubled.
  c->FreeBlock();
  ASSERT_TRUE(c->ReadBlock());
  EXPECT_EQ(c->GetCrossSection(1).afDimensions.GetCount(), 6);

  struct Case {
    const char* body;
    const char* error;
  };
  // Each body breaks one rule: IORH has six of its seven values, UNSYMMETRIC_I two of nine, and
  // the last has values before any %TYPE. The files are parsed with checks on.
  for (const Case& k :
       {Case{"%TYPE IORH\n1 2 3 4 5 6\n",
             "Error in IORH cross section. \n7 values must be provided on the first line."},
        Case{"%TYPE UNSYMMETRIC_I\n1 2\n",
             "Error in UNSYMMETRIC_I cross section. \n9 values must be provided"},
        Case{"1 2\n", "No %TYPE identifier in block"}}) {
    WriteBytes(dir.File("e.kxf"), Text(std::string("*CROSSECTIONS 1\n") + k.body));
    Parsed e(dir.File("e.kxf"), true);
    EXPECT_FALSE(e.ok);
    EXPECT_NE(ErrorText(e.parser).find(k.error), std::string::npos) << ErrorText(e.parser);
  }
}

TEST(KxFSectionBlocksTest, CrossSectionsRoundTripAndRecords)
{
  TempFolder dir;
  for (Enc e : kEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string path = dir.File("w.kxf");
    ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
      KxFCrossections c(&p, 2);
      // Creates all three sections before they are filled by index. The third is never touched and
      // must come out as %TYPE NONE in text and as type -999 when read.
      if (!c.SetNumCrossSections(3)) return false;
      KxFloatArray dims;
      for (float v : {0.2f, 0.02f}) dims.Add(v);
      c.SetType(1, 0);
      c.SetDimensions(dims, 0);
      // Only the third eccentricity: all three are written.
      c.SetEccentricities(KxVector(0, 0, 0), KxVector(0, 0, 0), KxVector(0, 0, 1.5f), 0);
      // Type 6 is BAR. It gets a centre but no dimensions, so the text has no dimension line
      // between %TYPE BAR and %CENTER_YZ.
      c.SetType(6, 1);
      c.SetCenter(0.0f, 2.0f, 1);
      return c.WriteBlock();  // the third keeps no section
    }));
    if (e == Enc::Text) {
      const std::string text = ReadBytes(path);
      EXPECT_NE(text.find("%TYPE PIPE\n0.200000 0.020000 \n%ECCENTRICITIES\n0 0 0 0 0 0 0 0 1.5\n"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("%TYPE BAR\n%CENTER_YZ\n0 2\n%TYPE NONE\n"), std::string::npos) << text;
    }
    Parsed r(path);
    auto* c = r.Read<KxFCrossections>(27, 2);
    ASSERT_NE(c, nullptr) << ErrorText(r.parser);
    ASSERT_EQ(c->GetNumRecords(), 3);
    EXPECT_EQ(c->GetCrossSection(0).GetNumEccentricities(), 3);
    EXPECT_EQ(c->GetEccentricity(2, 0).z, 1.5f);
    KxFloatArray dims;
    ASSERT_TRUE(c->GetDimensions(dims, 0));
    ASSERT_EQ(dims.GetCount(), 2);
    // Compared exactly only for the binary encodings, since the text form goes through six
    // decimals.
    if (e != Enc::Text) EXPECT_EQ(dims[1], 0.02f);
    EXPECT_EQ(c->GetType(1), 6);
    EXPECT_EQ(c->GetCenterZ(1), 2.0f);
    EXPECT_EQ(c->GetType(2), -999);
  }
  // Records: an old 12-byte one, and ones whose values run past the section.
  auto file = [](int count, const std::string& data) {
    return BinaryHeader() +
           BinaryBlock(27, 1, Ints({12, static_cast<int>(data.size()), count}), data);
  };
  struct Case {
    const char* name;
    std::string file;
    bool reads;
  };
  // A record starts with its size, the kind and the number of dimensions; the 20-byte form adds
  // two words, the first being the number of eccentricities. So 20, 1, 1000 asks for 4000 bytes of
  // dimensions where 4 follow, and 20, 1, 0, 1 announces an eccentricity with no values behind it.
  // An unknown kind such as 42 is no error.
  const Case cases[] = {
      {"12-byte record", file(1, Ints({12, 1, 2}) + F32(1) + F32(2)), true},
      {"more dimensions than the record holds", file(1, Ints({20, 1, 1000, 0, 0}) + F32(1)), false},
      {"eccentricities past the end", file(1, Ints({20, 1, 0, 1, 0})), false},
      {"sections beyond the section", file(0x7FFFFFFF, Ints({12, 1, 0})), false},
      {"unknown kind", file(1, Ints({20, 42, 0, 0, 0})), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("b.kxf"), c.file);
    Parsed r(dir.File("b.kxf"));
    // All of these files parse, even the one claiming 0x7FFFFFFF sections: the records are judged
    // only in ReadBlock, unlike the item headers of a set, which already fail the parse.
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* s = r.Get<KxFCrossections>(27, 1);
    EXPECT_EQ(s->ReadBlock(), c.reads) << ErrorText(*s);
    if (!c.reads) continue;
    // The 12-byte record has no words for eccentricities or a centre, so both must come out as
    // absent.
    EXPECT_EQ(s->GetCrossSection(0).GetNumEccentricities(), 0);
    EXPECT_FALSE(s->GetCrossSection(0).HasCenter());
    // The first letter of the case name picks the expected type: only "unknown kind" begins with u
    // and yields -999. A new or renamed case has to respect this.
    EXPECT_EQ(s->GetType(0), c.name[0] == 'u' ? -999 : 1);
  }
}
