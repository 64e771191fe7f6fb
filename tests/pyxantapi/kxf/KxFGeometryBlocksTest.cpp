// Node, indexed face set and element blocks: round trips in every encoding, the text and
// binary edge cases, forged counts, and the data-model objects they build.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxFModelTestSupport.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxOKxFBlocksSteps.h"
#include "KxPartIFS.h"

using namespace kxftest;
using namespace kxfmodeltest;

namespace {

// Copies the array into a std::vector so that gtest can compare it with a literal list and print
// both sides on failure. An empty array gives the range from p to p + 0 and so an empty vector,
// which is how the cases without IDs compare equal to {}.
std::vector<int> GeoValues(const KxIntArray& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// Text keeps six significant digits; binary every bit.
void GeoExpectClose(float expected, float actual, Enc e)
{
  // The text tolerance is relative with an absolute floor. Six digits of -2.5e6 can be off by 5
  // and the limit there is about 25, while an expected 0 still allows 1e-5. With a purely relative
  // limit, zero would have to match exactly.
  if (e == Enc::Text)
    EXPECT_NEAR(expected, actual, 1e-5f * (std::fabs(expected) + 1.0f));
  else
    EXPECT_EQ(expected, actual);
}

// A file with one node block (IDs 11, 12, ... when asked) of n nodes.
bool GeoWriteNodes(KxFParser& p, int id, int n, bool ids)
{
  KxFNodeBlock nodes(&p, id);
  // Allocate has to come first, because AddNode fills the reserved room and fails once that is
  // used up. The y values are thirds, which have no exact decimal or binary form, so a binary
  // round trip that loses even one bit shows up. An ID of -1 means that the node has none.
  if (!nodes.Allocate(n, ids)) return false;
  for (int i = 0; i < n; i++)
    if (!nodes.AddNode(KxVector(0.1f * i, 1.0f / 3.0f + i, -2.5e6f * i), ids ? 11 + i : -1))
      return false;
  return nodes.WriteBlock();
}

}  // namespace

// ------------------------------------------------------------------ nodes

TEST(KxFNodeBlock, RoundTripInEveryEncoding)
{
  // One path serves all the rounds. The Parsed object lives inside the loop body, so it is gone
  // before the next round writes the file again.
  TempFolder dir;
  for (Enc e : kEncodings) {
    for (bool ids : {false, true}) {
      SCOPED_TRACE(std::string(EncName(e)) + (ids ? " with IDs" : ""));
      const std::string path = dir.File("n.kxf");
      ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
        // Built from the data model's node set, as the writer does.
        KxRefPtr<KxNodes> source(new KxNodes(ids));
        // The IDs 30, 10, 20 are out of order on purpose of the lookup below: ID 20 must give file
        // position 2, not the position 1 it would have in a sorted list. The coordinate 1e20 makes
        // the text form use an exponent.
        source->AddNode(KxVector(1.5f, -2.0f, 3.25e-3f), ids ? 30 : -1);
        source->AddNode(KxVector(0.1f, 0.2f, 0.3f), ids ? 10 : -1);
        source->AddNode(KxVector(7.0f, 8.0f, 1e20f), ids ? 20 : -1);
        KxFNodeBlock b(&p, 4);
        return b.SetNodes(*source) && b.WriteBlock();
      }));
      Parsed r(path);
      ASSERT_TRUE(r.ok) << ErrorText(r.parser);
      // The first argument is the block's type code (0 nodes, 5 face sets, 6 elements, 7 geometry)
      // and the second its ID. Get hands out the block as the parse left it, so ReadBlock still
      // has to be called before its data is there; Read does both and gives null when the reading
      // fails.
      auto* b = r.Get<KxFNodeBlock>(0, 4);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->HasIDs(), ids);  // known from the parse alone
      ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
      ASSERT_EQ(b->GetNumItems(), 3);
      const float expected[3][3] = {
          {1.5f, -2.0f, 3.25e-3f}, {0.1f, 0.2f, 0.3f}, {7.0f, 8.0f, 1e20f}};
      for (int i = 0; i < 3; i++) {
        GeoExpectClose(expected[i][0], b->GetNodes()[i].x, e);
        GeoExpectClose(expected[i][1], b->GetNodes()[i].y, e);
        GeoExpectClose(expected[i][2], b->GetNodes()[i].z, e);
      }
      if (ids) {
        EXPECT_EQ(GeoValues(b->GetIDs()), (std::vector<int>{30, 10, 20}));
        EXPECT_EQ(b->GetNodeIndex(20), 2);
        EXPECT_EQ(b->GetNodeIndex(30), 0);
        EXPECT_EQ(b->GetNodeIndex(25), -1);
      } else {
        // Without IDs a node is looked up by its position. With three nodes, 2 gives 2, while 3
        // and -1 lie outside 0..2 and give -1.
        EXPECT_EQ(b->GetNodeIndex(2), 2);
        EXPECT_EQ(b->GetNodeIndex(3), -1);
        EXPECT_EQ(b->GetNodeIndex(-1), -1);
      }
      // Freed and read again: the same values.
      b->FreeBlock();
      // FreeBlock drops the data but not the block's place in the file, so ReadBlock can fetch it
      // again. This needs the parser r to be still alive.
      EXPECT_EQ(b->GetNumItems(), 0);
      ASSERT_TRUE(b->ReadBlock());
      EXPECT_EQ(b->GetNumItems(), 3);
    }
  }
}

TEST(KxFNodeBlock, TextBodies)
{
  // checks goes to the parser as its switch for strict line checks. error is a part of the
  // expected message, looked at when parses is false; nodes and ids are compared when it is true.
  struct Case {
    const char* name;
    const char* body;
    bool checks;
    bool parses;
    const char* error;
    int nodes;
    bool ids;
  };
  // A directive that comes later replaces an earlier one, so in the second case 7 is an ID and not
  // a coordinate. The number of values on a line, 3 or 4 with an ID, is enforced only with checks
  // on: the last case has two values and still yields one node. A block without lines is valid and
  // ends at the next line that starts with an asterisk.
  const Case cases[] = {
      {"no data lines", "*NODES 1\n*NODES 2\n1 2 3\n", false, true, "", 0, false},
      {"last directive wins", "*NODES 1\n%NO_ID\n%WITH_ID\n7 1 2 3\n", false, true, "", 1, true},
      {"unknown directive", "*NODES 1\n%NAME \"a\"\n1 2 3\n", false, false,
       "Unknown Identifier found in block.", 0, false},
      {"three values with IDs, checks on", "*NODES 1\n%WITH_ID\n1 2 3\n", true, false,
       "Each line must contain 4 values when using %WITH_ID", 0, false},
      {"four values without IDs, checks on", "*NODES 1\n1 2 3 4\n", true, false,
       "Each line must contain 3 values when using %NO_ID (default)", 0, false},
      {"short line, checks off", "*NODES 1\n1 2\n", false, true, "", 1, false},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("t.kxf");
    WriteBytes(path, Text(c.body));
    Parsed r(path, c.checks);
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    // A refused file has no block worth looking at, so the loop goes on once the message has been
    // compared.
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    auto* b = r.Read<KxFNodeBlock>(0, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetNumItems(), c.nodes);
    EXPECT_EQ(b->HasIDs(), c.ids);
  }
  // A node line with an ID.
  WriteBytes(dir.File("i.kxf"), Text("*NODES 1\n%WITH_ID\n7 1 2 3\n"));
  Parsed r(dir.File("i.kxf"));
  auto* b = r.Read<KxFNodeBlock>(0, 1);
  ASSERT_NE(b, nullptr);
  // With %WITH_ID the first of the four values is the ID and the rest are x, y, z, so 7 1 2 3 must
  // end in z = 3.
  EXPECT_EQ(b->GetIDs()[0], 7);
  EXPECT_EQ(b->GetNodes()[0].z, 3.0f);
}

TEST(KxFNodeBlock, BinaryHeadersAndForgedCounts)
{
  // The header words are header size, data size, with-id and node count. The header size counts
  // its own word: four words make 16 bytes. parses and reads are kept apart because some errors
  // stop the parse while others appear only when the data is read.
  struct Case {
    const char* name;
    std::string header;  // after the code and ID
    std::string data;
    bool parses;
    bool reads;
    int nodes;
    bool ids;
    const char* error;
  };
  // One node takes 12 bytes, three floats of four bytes each, and 16 bytes with an ID in front.
  // The data sizes in the headers below follow from this.
  const std::string oneNode = F32(1) + F32(2) + F32(3);
  // Sizes below 16 or above 1024 are refused, and a longer legal header is skipped to its stated
  // end. Only a with-id word of 1 turns IDs on. The huge count shows why the size test needs more
  // than 32 bits: 0x7FFFFFFF * 12 wraps to -12, which would pass as smaller than the 12 bytes
  // present. Two nodes need 24 bytes and fail the plain way.
  const Case cases[] = {
      {"header 15 refused", Ints({15, 12, 0, 1}), oneNode, false, false, 0, false,
       "Illegal header size found."},
      {"header 1025 refused", Ints({1025, 12, 0, 1}), oneNode, false, false, 0, false,
       "Illegal header size found."},
      {"header 20 skips four bytes", Ints({20, 12, 0, 1, 77}), oneNode, true, true, 1, false, ""},
      {"with-id word 2 means no IDs", Ints({16, 12, 2, 1}), oneNode, true, true, 1, false, ""},
      {"with IDs", Ints({16, 16, 1, 1}), I32(5) + oneNode, true, true, 1, true, ""},
      {"negative count refused", Ints({16, 12, 0, -1}), oneNode, false, false, 0, false,
       "Illegal number of nodes"},
      // The count must fit the data section before anything is allocated.
      {"count beyond the section", Ints({16, 12, 0, 0x7FFFFFFF}), oneNode, true, false, 0, false,
       ""},
      {"count one too many", Ints({16, 12, 0, 2}), oneNode, true, false, 0, false, ""},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("b.kxf");
    WriteBytes(path, BinaryHeader() + BinaryBlock(0, 1, c.header, c.data));
    Parsed r(path);
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    auto* b = r.Get<KxFNodeBlock>(0, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ReadBlock(), c.reads) << ErrorText(*b);
    // The parse accepts an oversized count, and ReadBlock then reports a read error. The block
    // must hold no nodes afterwards, so that a caller who ignores the result finds nothing half
    // filled.
    if (!c.reads) {
      EXPECT_EQ(b->GetErrorCode(), KX_ERR_FILE_READ) << ErrorText(*b);
      EXPECT_EQ(b->GetNumItems(), 0);
      continue;
    }
    EXPECT_EQ(b->GetNumItems(), c.nodes);
    EXPECT_EQ(b->HasIDs(), c.ids);
    // The y value shows that the data was read from the right place. If the extra header word 77
    // or the ID 5 were taken for x, everything would move by one and y would be 1.
    EXPECT_EQ(b->GetNodes()[0].y, 2.0f);
  }
}

TEST(KxFNodeBlock, BuildingRules)
{
  TempFolder dir;
  KxFParser p(nullptr, KxString(u""));
  // The output name must be set before CreateOutputFile, which opens the file. Its first argument
  // selects the form: false for text, true for binary.
  p.SetOutputFileName(dir.KxFile("w.kxf"));
  ASSERT_TRUE(p.CreateOutputFile(false, 0));
  KxFNodeBlock b(&p, 1);
  // Room for zero nodes is refused without an error being recorded, so a caller has to look at the
  // return value and cannot rely on HasError.
  EXPECT_FALSE(b.Allocate(0, true));
  EXPECT_FALSE(b.HasError());
  ASSERT_TRUE(b.Allocate(2, true));
  EXPECT_TRUE(b.HasIDs());  // room for IDs counts before any node
  EXPECT_TRUE(b.AddNode(KxVector(0, 0, 0), 1));
  EXPECT_TRUE(b.AddNode(KxVector(1, 0, 0), 2));
  EXPECT_FALSE(b.AddNode(KxVector(2, 0, 0), 3));  // never grows
  // Three IDs for four nodes cannot be written.
  KxFNodeBlock bad(&p, 2);
  const float xyz[12] = {};
  const int ids[3] = {1, 2, 3};
  // SetNodes takes the arrays without comparing their lengths. The mismatch of three IDs to four
  // nodes is found by WriteBlock, so a true result from the setter does not mean that the block
  // can be written.
  ASSERT_TRUE(bad.SetNodes(xyz, 4, nullptr));
  KxIntArray three;
  for (int id : ids) three.Add(id);
  KxVectorArray nodes = bad.GetNodes();
  ASSERT_TRUE(bad.SetNodes(nodes, &three));
  EXPECT_FALSE(bad.WriteBlock());
  EXPECT_NE(ErrorText(bad).find("Num IDs differs from num. nodes"), std::string::npos);
  // An empty ID array writes without IDs.
  KxIntArray none;
  // The same block is used again after the failed write: once the arrays agree, the earlier error
  // does not stop WriteBlock.
  ASSERT_TRUE(bad.SetNodes(nodes, &none));
  EXPECT_TRUE(bad.WriteBlock()) << ErrorText(bad);
}

// ------------------------------------------------------------------ face sets

TEST(KxFFaceSetBlock, RoundTripInEveryEncoding)
{
  TempFolder dir;
  for (Enc e : kEncodings) {
    for (bool nodeIDs : {false, true}) {
      SCOPED_TRACE(std::string(EncName(e)) + (nodeIDs ? " node IDs" : " indices"));
      const std::string path = dir.File("f.kxf");
      // Two polygons: a quad and a triangle, with polygon IDs; references are 0-based
      // indices or node IDs 11..15.
      const int base = nodeIDs ? 11 : 0;
      // The references of both polygons lie in one flat list, four for the quad and then three for
      // the triangle. Nodes 1 and 2 belong to both polygons, so a reference can occur twice. With
      // node IDs, base moves the list to 11..15, the IDs that GeoWriteNodes gives.
      const std::vector<int> refs = {base + 0, base + 1, base + 2, base + 3,
                                     base + 4, base + 2, base + 1};
      ASSERT_TRUE(Write(path, e, [&](KxFParser& p) {
        if (!GeoWriteNodes(p, 2, 5, nodeIDs)) return false;
        KxFIndexedFaceSetBlock f(&p, 7);
        f.SetName(KxString(u"Lid"));
        f.SetNodeBlockID(2);
        f.SetPartID(3);
        // Mapping 1 says that the references are node IDs, 0 that they are indices. It must agree
        // with refs, since the reader shifts indices from the file's 1-based numbers and leaves
        // IDs as they are.
        f.SetNodeMapping(nodeIDs ? 1 : 0);
        // The room is fixed here: 2 polygons, 4 + 3 = 7 references, and space for polygon IDs.
        // AddPolygon fails beyond either number, and also when it gets an ID without that space.
        if (!f.Allocate(2, 7, true)) return false;
        return f.AddPolygon(refs.data(), 4, 100) && f.AddPolygon(refs.data() + 4, 3, 200) &&
               f.WriteBlock();
      }));
      Parsed r(path);
      ASSERT_TRUE(r.ok) << ErrorText(r.parser);
      auto* f = r.Read<KxFIndexedFaceSetBlock>(5, 7);
      ASSERT_NE(f, nullptr) << ErrorText(*r.Get<KxFBlock>(5, 7));
      EXPECT_EQ(GeoValues(f->GetConnectivity()), refs);
      // The offsets are the polygons' starts, with no closing entry. The size of the last polygon
      // therefore comes from the total number of references: 7 - 4 = 3.
      EXPECT_EQ(GeoValues(f->GetPolygonOffsets()), (std::vector<int>{0, 4}));
      EXPECT_EQ(GeoValues(f->GetPolygonIDs()), (std::vector<int>{100, 200}));
      EXPECT_EQ(f->GetPartID(), 3);
      EXPECT_EQ(f->GetNodeBlockID(), 2);
      // Binary files carry the name in the description's field; GetName is the same.
      EXPECT_EQ(Utf8(f->GetName()), "Lid");
      EXPECT_EQ(Utf8(f->GetDescription()), e == Enc::Text ? "" : "Lid");
    }
  }
}

TEST(KxFFaceSetBlock, TextBodies)
{
  // parses covers errors in the block's own text. reads covers what shows up once the block is
  // read, such as a reference to a node block that the file does not have. error is checked
  // against the parser in the first case and against the block in the second.
  struct Case {
    const char* name;
    const char* nodes;  // the node block (ID 1)
    const char* body;   // the face set (ID 5)
    bool parses;
    bool reads;
    const char* error;
    std::vector<int> refs;
    std::vector<int> ids;
  };
  const char* plain = "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
  const char* withIDs = "*NODES 1\n%WITH_ID\n11 0 0 0\n12 1 0 0\n13 1 1 0\n";
  // A negative number ends a polygon. Indices in the text start at 1, so 1 2 3 -4 becomes 0, 1, 2,
  // 3; node IDs lose just the sign, so 11 12 -13 becomes 11, 12, 13. When no mapping is stated,
  // the node block decides: with IDs the references are IDs, without them indices. A stated
  // mapping overrides this. Node block 0 is a valid target, and -1 is not.
  const Case cases[] = {
      {"quad by indices", plain, "%NODES #1\n1 2 3 -4\n", true, true, "", {0, 1, 2, 3}, {}},
      {"triangle with ID",
       plain,
       "%NODES #1\n%WITH_ID\n7 1 2 -3\n",
       true,
       true,
       "",
       {0, 1, 2},
       {7}},
      {"unstated mapping, node IDs",
       withIDs,
       "%NODES #1\n11 12 -13\n",
       true,
       true,
       "",
       {11, 12, 13},
       {}},
      {"stated index mapping wins",
       withIDs,
       "%NODES #1\n%MAP_NODE_INDICES\n1 2 -3\n",
       true,
       true,
       "",
       {0, 1, 2},
       {}},
      {"commas separate too", plain, "%NODES #1\n1,2,-3\n", true, true, "", {0, 1, 2}, {}},
      {"no data",
       plain,
       "%NODES #1\n*NODES 9\n0 0 0\n",
       false,
       false,
       "No data in indexed face set block.",
       {},
       {}},
      {"directive among data",
       plain,
       "%NODES #1\n1 2 -3\n%PART_ID 4\n",
       false,
       false,
       "A directive (%XX) was found in the data section.",
       {},
       {}},
      {"unknown directive",
       plain,
       "%NODES #1\n%FOO\n1 2 -3\n",
       false,
       false,
       "Illegal token found",
       {},
       {}},
      {"node block ID without #",
       plain,
       "%NODES 1\n1 2 -3\n",
       false,
       false,
       "No node block ID specified in %NODES. Missing #ID.",
       {},
       {}},
      {"negative node block",
       plain,
       "%NODES #-1\n1 2 -3\n",
       false,
       false,
       "No valid node block is referenced in the header of *INDEXEDFACESET.",
       {},
       {}},
      {"node block missing",
       plain,
       "%NODES #9\n1 2 -3\n",
       true,
       false,
       "IFS block #5 refers to node block #9. The node block is not found.",
       {},
       {}},
      {"node block 0 is valid",
       "*NODES 0\n0 0 0\n1 0 0\n1 1 0\n",
       "%NODES #0\n1 2 -3\n",
       true,
       true,
       "",
       {0, 1, 2},
       {}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("t.kxf");
    WriteBytes(path, Text(std::string(c.nodes) + "*INDEXEDFACESET 5\n" + c.body));
    Parsed r(path);
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    // Get is used here and not Read, so that the block is still at hand when ReadBlock fails and
    // its message can be compared.
    auto* f = r.Get<KxFIndexedFaceSetBlock>(5, 5);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ReadBlock(), c.reads);
    if (!c.reads) {
      EXPECT_NE(ErrorText(*f).find(c.error), std::string::npos) << ErrorText(*f);
      continue;
    }
    EXPECT_EQ(GeoValues(f->GetConnectivity()), c.refs);
    EXPECT_EQ(GeoValues(f->GetPolygonIDs()), c.ids);
  }
}

TEST(KxFFaceSetBlock, BinaryHeadersAndForgedPolygons)
{
  const std::string nodes =
      BinaryBlock(0, 1, Ints({16, 36, 0, 3}),
                  F32(0) + F32(0) + F32(0) + F32(1) + F32(0) + F32(0) + F32(1) + F32(1) + F32(0));
  // Header words after the sizes: node block, name, colour, with-id, polygons, references,
  // then part ID and mapping as the size allows.
  auto header = [](int size, int dataSize, int polygons, int refs) {
    // The fixed part is 116 bytes: three words, an 80-byte name, three colour floats and three
    // more words, 12 + 80 + 12 + 12. Polygon IDs are off in every header built here.
    std::string h = Ints({size, dataSize, 1}) + C80("Top") + F32(-1) + F32(-1) + F32(-1) +
                    Ints({0, polygons, refs});
    if (size >= 120) h += I32(6);
    if (size >= 124) h += I32(0);
    // Brings the header to exactly the stated size. For 116, 120 and 124 the words already add up
    // and nothing changes; any larger size would be filled with zero bytes.
    h.resize(static_cast<size_t>(size), '\0');
    return h;
  };
  const std::string triangle = Ints({1, 2, -3});
  struct Case {
    const char* name;
    std::string block;
    bool reads;
    int partID;
    int mapping;
    const char* error;
  };
  // A header too short for the last words leaves their defaults: part -1 and mapping 255, which
  // stands for unstated. Stating 2 references for a triangle makes the polygon run over; stating 4
  // asks for 16 bytes where 12 exist. In the last case the sizes must not be worked out in 32
  // bits, where 0x7FFFFFFF * 4 wraps to -4 and 0x40000000 * 4 to 0.
  const Case cases[] = {
      {"116 bytes: no part, mapping unstated", BinaryBlock(5, 2, header(116, 12, 1, 3), triangle),
       true, -1, 255, ""},
      {"120 bytes: part, mapping unstated", BinaryBlock(5, 2, header(120, 12, 1, 3), triangle),
       true, 6, 255, ""},
      {"124 bytes", BinaryBlock(5, 2, header(124, 12, 1, 3), triangle), true, 6, 0, ""},
      {"no polygons", BinaryBlock(5, 2, header(124, 0, 0, 0), ""), true, 6, 0, ""},
      // A polygon that runs past the stated reference count is refused.
      {"polygon past the references", BinaryBlock(5, 2, header(124, 12, 1, 2), triangle), false, 6,
       0, "Internal error. Wrong number of connectivities."},
      {"fewer references than stated", BinaryBlock(5, 2, header(124, 12, 1, 4), triangle), false, 6,
       0, ""},
      {"counts beyond the section",
       BinaryBlock(5, 2, header(124, 12, 0x40000000, 0x7FFFFFFF), triangle), false, 6, 0, ""},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("b.kxf");
    WriteBytes(path, BinaryHeader() + nodes + c.block);
    Parsed r(path);
    // All these files must parse, the forged ones too, because the counts are tested against the
    // data only in ReadBlock. Part and mapping come from the header and are therefore known before
    // the read.
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* f = r.Get<KxFIndexedFaceSetBlock>(5, 2);
    EXPECT_EQ(f->GetPartID(), c.partID);
    EXPECT_EQ(f->GetNodeMapping(), c.mapping);
    EXPECT_EQ(f->ReadBlock(), c.reads) << ErrorText(*f);
    if (c.reads) {
      // The expected count hangs on the first letter of the case's name: n stands for "no
      // polygons". A further case that reads well must not start with n unless it is empty as
      // well.
      EXPECT_EQ(f->GetNumPolygons(), c.name[0] == 'n' ? 0 : 1);
      if (f->GetNumConnects())
        EXPECT_EQ(GeoValues(f->GetConnectivity()), (std::vector<int>{0, 1, 2}));
    } else {
      // An empty error matches any text, so for the cases without a message it is the false result
      // of ReadBlock that counts.
      EXPECT_NE(ErrorText(*f).find(c.error), std::string::npos) << ErrorText(*f);
    }
  }
  // Header sizes outside 116..1024.
  for (int size : {115, 1025}) {
    const std::string path = dir.File("h.kxf");
    WriteBytes(path, BinaryHeader() + nodes + BinaryBlock(5, 2, Ints({size, 0}), ""));
    Parsed r(path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(ErrorText(r.parser).find("Illegal header size found."), std::string::npos);
  }
}

TEST(KxFFaceSetBlock, BuildingRulesAndGetIFS)
{
  TempFolder dir;
  KxFParser p(nullptr, KxString(u""));
  p.SetOutputFileName(dir.KxFile("w.kxf"));
  ASSERT_TRUE(p.CreateOutputFile(false, 0));
  KxFIndexedFaceSetBlock f(&p, 1);
  ASSERT_TRUE(f.Allocate(2, 4, false));
  const int quad[4] = {0, 1, 2, 3};
  // The refusal must leave the block as it was. If the polygon were counted before the ID is
  // checked, the number of polygons would be 1 here.
  EXPECT_FALSE(f.AddPolygon(quad, 3, 5));  // an ID without ID room
  EXPECT_EQ(f.GetNumPolygons(), 0);
  EXPECT_TRUE(f.AddPolygon(quad, 3, -1));
  // There is still room for a second polygon, but 3 + 2 = 5 references exceed the 4 allocated.
  // Both limits are tested on their own, and the count of references stays at 3.
  EXPECT_FALSE(f.AddPolygon(quad, 2, -1));  // the references would overflow
  EXPECT_EQ(f.GetNumConnects(), 3);
  // Five IDs for four polygons cannot be written.
  const int offsets[4] = {0, 1, 2, 3};
  // Four starts in four references make polygons of one node each, which SetPolygons accepts. As
  // with nodes, SetPolygonIDs does not compare lengths, and WriteBlock finds the five IDs.
  ASSERT_TRUE(f.SetPolygons(quad, 4, offsets, 4));
  KxIntArray five;
  for (int i = 0; i < 5; i++) five.Add(i);
  f.SetPolygonIDs(five);
  EXPECT_FALSE(f.WriteBlock());
  EXPECT_NE(ErrorText(f).find("Num IDs differs from num. polygons"), std::string::npos);

  // GetIFS reads the block and hands out the data model's face set.
  const std::string path = dir.File("g.kxf");
  WriteBytes(path, Text("*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 2 2\n"
                        "*INDEXEDFACESET 3\n%NODES #1\n1 2 3 -4\n4 3 -5\n"));
  Parsed r(path);
  ASSERT_TRUE(r.ok);
  // No ReadBlock is needed before GetIFS. The second line, 4 3 -5, turns into 3, 2, 4 and starts
  // at offset 4, so the polygon sizes are 4 and 7 - 4 = 3.
  KxRefPtr<KxPartIFS> ifs(r.Get<KxFIndexedFaceSetBlock>(5, 3)->GetIFS());
  ASSERT_NE(ifs.get(), nullptr);
  ASSERT_EQ(ifs->GetNumPolygons(), 2);
  EXPECT_EQ(GeoValues(*ifs->GetConnects()), (std::vector<int>{0, 1, 2, 3, 3, 2, 4}));
  EXPECT_EQ(GeoValues(*ifs->GetPolygonStartArray()), (std::vector<int>{0, 4}));
  EXPECT_EQ(ifs->GetPolygonNodeCount(0), 4);
  EXPECT_EQ(ifs->GetPolygonNodeCount(1), 3);
}

// A face set keeps a polygon's size in a byte: a polygon of more than 255 nodes is
// refused with its number and size, in files of either form and in a block changed in
// memory, never handed out cut to its size modulo 256.
TEST(KxFFaceSetBlock, PolygonsOfMoreThan255NodesAreRefused)
{
  TempFolder dir;
  // The list holds 3 + 300 = 303 references, and the second polygon starts at 3. Kept in a byte,
  // its size would become 300 - 256 = 44, a polygon that looks valid but has lost most of its
  // nodes.
  std::vector<int> refs = {0, 1, 2};  // a triangle, then a polygon of 300 nodes
  std::vector<int> offsets = {0, 3};
  for (int i = 0; i < 300; i++) refs.push_back(i);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string path = dir.File("f.kxf");
    {
      // The writing parser lives in its own scope and is closed before the file is parsed. The 300
      // nodes make every reference valid, so the polygon's size is the one thing left to refuse.
      // Writing does not check it; the reader does.
      KxFParser p(nullptr, KxString(u""));
      p.SetOutputFileName(TempFolder::ToKx(path));
      ASSERT_TRUE(p.CreateOutputFile(binary, 0));
      KxFNodeBlock nodes(&p, 1);
      ASSERT_TRUE(nodes.Allocate(300, false));
      for (int i = 0; i < 300; i++) ASSERT_TRUE(nodes.AddNode(KxVector(i, 0, 0), -1));
      KxFIndexedFaceSetBlock faces(&p, 2);
      faces.SetNodeBlockID(1);
      ASSERT_TRUE(faces.SetPolygons(refs.data(), static_cast<int>(refs.size()), offsets.data(), 2));
      ASSERT_TRUE(nodes.WriteBlock() && faces.WriteBlock() && p.CloseFile()) << ErrorText(faces);
    }
    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* f = r.Get<KxFIndexedFaceSetBlock>(5, 2);
    EXPECT_FALSE(f->ReadBlock());
    // The message counts polygons from 1, so the long one at index 1 is called polygon 2.
    EXPECT_NE(ErrorText(*f).find("Polygon 2 has 300 nodes; a polygon may have at most 255."),
              std::string::npos)
        << ErrorText(*f);
  }
  // A block read with small polygons and given a long one: no face set is made of it.
  const std::string path = dir.File("g.kxf");
  WriteBytes(path, Text("*NODES 1\n0 0 0\n1 0 0\n1 1 0\n*INDEXEDFACESET 2\n%NODES #1\n1 2 -3\n"));
  Parsed r(path);
  ASSERT_TRUE(r.ok);
  auto* f = r.Get<KxFIndexedFaceSetBlock>(5, 2);
  ASSERT_TRUE(f->ReadBlock());
  // SetPolygons replaces the data that was read and accepts the long polygon. GetIFS must then
  // test what is in memory and return null; a check made only while reading the file would miss
  // this change.
  ASSERT_TRUE(f->SetPolygons(refs.data(), static_cast<int>(refs.size()), offsets.data(), 2));
  EXPECT_EQ(nullptr, KxRefPtr<KxPartIFS>(f->GetIFS()).get());
  EXPECT_NE(ErrorText(*f).find("Polygon 2 has 300 nodes"), std::string::npos) << ErrorText(*f);
}

TEST(KxFFaceSetBlock, FaceSetWritesItselfAsAModel)
{
  TempFolder dir;
  KxRefPtr<KxIFS> ifs(new KxIFS);
  KxIntArray connects;
  // A quad 0 1 2 3 and a triangle 1 4 2, as the starts 0 and 4 below divide them.
  for (int v : {0, 1, 2, 3, 1, 4, 2}) connects.Add(v);
  ASSERT_TRUE(ifs->SetConnects(connects));
  auto* starts = new KxIntArray;
  starts->Add(0);
  starts->Add(4);
  ifs->SetPolygonStartArray(starts);
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  // The nodes have IDs from 100 while the face set refers to them by index. The file therefore has
  // to state the index mapping: in text form, an unstated one over nodes with IDs would be read as
  // node IDs.
  for (int i = 0; i < 5; i++) nodes->AddNode(KxVector(0.5f * i, 1.0f, 2.0f), 100 + i);
  // Mode 0 writes text and 1 writes binary. Either way the file gets a node block, a face set and
  // a geometry block, each with ID 1, and the geometry block points to the face set.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const std::string path = dir.File("ifs.kxf");
    ASSERT_TRUE(ifs->WriteKxF(nullptr, TempFolder::ToKx(path), *nodes, mode));
    Parsed r(path);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    EXPECT_EQ(r.parser.IsBinary(), mode != 0);
    auto* n = r.Read<KxFNodeBlock>(0, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(GeoValues(n->GetIDs()), (std::vector<int>{100, 101, 102, 103, 104}));
    auto* f = r.Read<KxFIndexedFaceSetBlock>(5, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GeoValues(f->GetConnectivity()), GeoValues(connects));
    EXPECT_EQ(GeoValues(f->GetPolygonOffsets()), (std::vector<int>{0, 4}));
    auto* g = r.Read<KxFPyxantGeometryBlock>(7, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetIFSBlockID(0, 0), 1);
  }
  // A file that cannot be created; a write that fails after creating it leaves no file.
  EXPECT_FALSE(ifs->WriteKxF(nullptr, dir.KxFile("missing/x.kxf"), *nodes, 0));
  auto* coordinates = new KxVectorArray;
  auto* twoIDs = new KxIntArray;
  for (int i = 0; i < 3; i++) coordinates->Add(KxVector(0, 0, 0));
  twoIDs->Add(1);
  twoIDs->Add(2);
  // Three coordinates with two IDs can be put into a KxNodes, but its node block cannot be
  // written. By then the output file exists, so WriteKxF has to remove it again.
  KxRefPtr<KxNodes> mismatched(new KxNodes(coordinates, twoIDs, nullptr));
  EXPECT_FALSE(ifs->WriteKxF(nullptr, dir.KxFile("bad.kxf"), *mismatched, 1));
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.kxf")));
}

// ------------------------------------------------------------------ elements

namespace {

// A hexahedron, a pentahedron and two shells over 14 nodes, with element IDs and a
// cross-section reference on the shells.
bool GeoWriteMixedElements(KxFParser& p, bool nodeIDs)
{
  // The node block is written first, with IDs from 11 when they are asked for, which is why the
  // offset o below is 11 or 0. It must be block 1, the one that the element block names.
  if (!GeoWriteNodes(p, 1, 14, nodeIDs)) return false;
  KxFElementBlock b(&p, 2);
  b.m_iNodeBlockID = 1;
  b.SetName(KxString(u"Mixed"));
  b.SetPartID(5);
  b.SetNodeMapping(nodeIDs ? 1 : 0);
  const int o = nodeIDs ? 11 : 0;
  // Each element type fixes how many references an element takes: 8 for type 9, 6 for type 12 and
  // 4 for type 16. The list for two shells therefore has 8 entries. The shells use the nodes of
  // the hexahedron again, which is allowed.
  const int hex[8] = {o + 0, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7};
  const int penta[6] = {o + 8, o + 9, o + 10, o + 11, o + 12, o + 13};
  const int shells[8] = {o + 0, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7};
  const int hexID = 101, pentaID = 102, shellIDs[2] = {103, 104};
  // The last two arguments are the cross-section and the directions, with -1 for none. Each call
  // here differs in type from the one before, so each opens a group of its own.
  return b.AddElements(9, hex, 1, &hexID, -1, -1) &&
         b.AddElements(12, penta, 1, &pentaID, -1, -1) &&
         b.AddElements(16, shells, 2, shellIDs, 4, 5) && b.WriteBlock();
}

}  // namespace

TEST(KxFElementBlock, RoundTripAndFEMElementsInEveryEncoding)
{
  TempFolder dir;
  for (Enc e : kEncodings) {
    for (bool nodeIDs : {false, true}) {
      SCOPED_TRACE(std::string(EncName(e)) + (nodeIDs ? " node IDs" : " indices"));
      const std::string path = dir.File("e.kxf");
      std::string error;
      ASSERT_TRUE(Write(
          path, e, [&](KxFParser& p) { return GeoWriteMixedElements(p, nodeIDs); }, &error))
          << error;
      Parsed r(path);
      ASSERT_TRUE(r.ok) << ErrorText(r.parser);
      auto* b = r.Get<KxFElementBlock>(6, 2);
      ASSERT_NE(b, nullptr);
      ASSERT_TRUE(b->ReadBlock()) << ErrorText(*b);
      ASSERT_EQ(b->GetNumGroups(), 3);
      EXPECT_EQ(b->GetNumElements(), 4);
      EXPECT_EQ(b->GetNumElementNodes(), 8 + 6 + 8);
      EXPECT_EQ(b->GetPartID(), 5);
      EXPECT_EQ(Utf8(b->GetName()), "Mixed");
      EXPECT_TRUE(b->HasSectionReferences());
      EXPECT_EQ(b->GetGroup(2)->m_iCrossSectionID, 4);
      EXPECT_EQ(b->GetGroup(2)->m_iDirectionsID, 5);
      EXPECT_EQ(b->GetGroup(0)->m_iCrossSectionID, -1);
      // Element indices run on through the groups. Groups 0 and 1 hold one element each, so index
      // 3 is the second shell in group 2, with ID 104. An unknown ID gives index -1.
      EXPECT_EQ(b->GetElementID(3), 104);
      EXPECT_EQ(b->GetElementIndex(102), 1);
      EXPECT_EQ(b->GetElementIndex(999), -1);

      KxRefPtr<KxDataFEMElements> fem(b->GetFEMElements());
      ASSERT_NE(fem.get(), nullptr);
      ASSERT_EQ(fem->GetNumElements(), 4);
      const int o = nodeIDs ? 11 : 0;
      const int types[4] = {9, 12, 16, 16};
      // Each start is the sum of the sizes before it: 0, 8, 8 + 6 = 14, 14 + 4 = 18, and the last
      // shell ends at 22, the length of the whole connectivity.
      const int starts[4] = {0, 8, 14, 18};
      for (int i = 0; i < 4; i++) {
        EXPECT_EQ(fem->GetElementType(i), types[i]);
        EXPECT_EQ(fem->GetElementStart(i), starts[i]);
        EXPECT_EQ((*fem->GetUserIDs())[i], 101 + i);
      }
      // The references are passed on in the form that the block uses. With node IDs the first node
      // of the wedge is 11 + 8 = 19, not its index 8.
      EXPECT_EQ(fem->GetElementNodes(1)[0], o + 8);
      EXPECT_EQ(fem->GetElementNodes(3)[3], o + 7);
      EXPECT_EQ(fem->GetConnectivity().GetCount(), 22);
    }
  }
}

// A part without elements writes its header alone; both forms read it back as an empty
// block, whether another block follows it or the file ends.
TEST(KxFElementBlock, EmptyPartRoundTripsInEveryEncoding)
{
  TempFolder dir;
  for (Enc e : kEncodings) {
    for (bool emptyLast : {false, true}) {
      SCOPED_TRACE(std::string(EncName(e)) + (emptyLast ? ", empty part last" : ", first"));
      const std::string path = dir.File("empty.kxf");
      // No elements are added, yet WriteBlock must succeed. This differs from face sets, where a
      // block without data is refused when the file is parsed.
      auto writeEmpty = [](KxFParser& p) {
        KxFElementBlock b(&p, 2);
        b.m_iNodeBlockID = 1;
        b.SetName(KxString(u"Empty"));
        b.SetPartID(7);
        return b.WriteBlock();
      };
      auto writeFull = [](KxFParser& p) {
        KxFElementBlock b(&p, 3);
        b.m_iNodeBlockID = 1;
        const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        return b.AddElements(9, hex, 1, nullptr, -1, -1) && b.WriteBlock();
      };
      std::string error;
      ASSERT_TRUE(Write(
          path, e,
          [&](KxFParser& p) {
            // The order matters for the text form. An empty part in front must end at the next
            // block's first line without taking its data, and one at the end must not treat the
            // end of the file as an error.
            return GeoWriteNodes(p, 1, 8, false) &&
                   (emptyLast ? writeFull(p) && writeEmpty(p) : writeEmpty(p) && writeFull(p));
          },
          &error))
          << error;
      Parsed r(path);
      ASSERT_TRUE(r.ok) << ErrorText(r.parser);
      auto* empty = r.Get<KxFElementBlock>(6, 2);
      auto* full = r.Get<KxFElementBlock>(6, 3);
      ASSERT_TRUE(empty && full);
      ASSERT_TRUE(empty->ReadBlock()) << ErrorText(*empty);
      ASSERT_TRUE(full->ReadBlock()) << ErrorText(*full);
      EXPECT_EQ(empty->GetNumElements(), 0);
      EXPECT_EQ(Utf8(empty->GetName()), "Empty");
      EXPECT_EQ(empty->GetPartID(), 7);
      EXPECT_EQ(full->GetNumElements(), 1);
    }
  }
}

TEST(KxFElementBlock, TextGroups)
{
  // types and counts have one entry per expected group, so their length is also the expected
  // number of groups. Both are empty for an empty part and for the cases that do not parse.
  struct Case {
    const char* name;
    const char* body;
    bool checks;
    bool parses;
    const char* error;
    std::vector<int> types;   // per group
    std::vector<int> counts;  // per group
  };
  const Case cases[] = {
      {"data without a type: hexahedra", "%NODES #1\n1 2 3 4 5 6 7 8\n", false, true, "", {9}, {1}},
      {"short hexahedron, checks on",
       "%NODES #1\n1 2 3 4\n",
       true,
       false,
       "Wrong number of nodes for element: 4 found, 8 required",
       {},
       {}},
      {"type reused before data",
       "%NODES #1\n%TRIANGLES\n%QUADS\n1 2 3 4\n",
       false,
       true,
       "",
       {4},
       {1}},
      {"empty group after data kept",
       "%NODES #1\n%TRIANGLES\n1 2 3\n%QUADS\n%SHELL\n1 2 3 4\n",
       false,
       true,
       "",
       {2, 4, 16},
       {1, 0, 1}},
      {"IDs count once", "%NODES #1\n%WITH_ID\n%TRIANGLES\n9 1 2 3\n", true, true, "", {2}, {1}},
      {"unknown type word",
       "%NODES #1\n%TRIANGLES\n1 2 3\n%FOO_BAR\n",
       false,
       false,
       "Unknown element type identifier found in block: %FOO_BAR",
       {},
       {}},
      {"headers alone: an empty part",
       "%NODES #1\n%PART_ID 4\n*ELEMENTS 3\n%NODES #1\n1 2 3 4 5 6 7 8\n",
       false,
       true,
       "",
       {},
       {}},
      {"node block without #",
       "%NODES 1\n1 2 3 4 5 6 7 8\n",
       false,
       false,
       "No node block ID specified in %NODES. Missing #",
       {},
       {}},
      {"no node block",
       "%NAME \"x\"\n1 2 3 4 5 6 7 8\n",
       false,
       false,
       "No valid node block is referenced in the header of *ELEMENTS.",
       {},
       {}},
      {"section references",
       "%NODES #1\n%BEAMS\n%CROSSECTIONS #3\n%DIRECTIONS #4\n1 2\n",
       false,
       true,
       "",
       {0},
       {1}},
  };
  const std::string nodes = "*NODES 1\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n";
  TempFolder dir;
  // One collector serves all the cases, so the warnings add up and can be searched after the loop.
  Messages messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("t.kxf");
    WriteBytes(path, Text(nodes + "*ELEMENTS 2\n" + c.body));
    Parsed r(path, c.checks, messages.Instance());
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) {
      EXPECT_NE(ErrorText(r.parser).find(c.error), std::string::npos) << ErrorText(r.parser);
      continue;
    }
    auto* b = r.Read<KxFElementBlock>(6, 2);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetNumGroups(), static_cast<int>(c.types.size()));
    for (int g = 0; g < b->GetNumGroups(); g++) {
      EXPECT_EQ(b->GetGroup(g)->m_iElementType, c.types[g]);
      EXPECT_EQ(b->GetGroup(g)->m_iNumElements, c.counts[g]);
    }
  }
  // The unknown word was also shown as a warning.
  bool warned = false;
  for (const std::string& t : messages.Texts())
    warned =
        warned || t.find("Unknown element type identifier found in block.") != std::string::npos;
  EXPECT_TRUE(warned);

  // Section references and references converted to 0-based indices.
  WriteBytes(dir.File("s.kxf"), Text(nodes + "*ELEMENTS 2\n" + cases[9].body));
  // cases[9] is the "section references" entry, picked by its position. A case added above it
  // moves it and changes what is parsed here. Its data 1 2 becomes the indices 0, 1.
  Parsed r(dir.File("s.kxf"));
  auto* b = r.Read<KxFElementBlock>(6, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetGroup(0)->m_iCrossSectionID, 3);
  EXPECT_EQ(b->GetGroup(0)->m_iDirectionsID, 4);
  EXPECT_EQ(GeoValues(b->GetGroup(0)->m_aConnectivity), (std::vector<int>{0, 1}));

  // A description by block ID or by text.
  WriteBytes(dir.File("d.kxf"),
             Text(nodes + "*ELEMENTS 2\n%NODES #1\n%DESCRIPTION #4\n1 2 3 4 5 6 7 8\n"
                          "*ELEMENTS 3\n%NODES #1\n%DESCRIPTION \"Frame\"\n1 2 3 4 5 6 7 8\n"));
  Parsed d(dir.File("d.kxf"));
  // The number after # is kept as the ID of a description block, whereas text in quotes is the
  // description itself. Both are known from the parse, without reading the elements. The parse
  // does not look for block 4; CheckReferences does.
  EXPECT_EQ(d.Get<KxFElementBlock>(6, 2)->GetDescriptionID(), 4);
  EXPECT_EQ(Utf8(d.Get<KxFElementBlock>(6, 3)->GetDescription()), "Frame");
  EXPECT_FALSE(d.Get<KxFElementBlock>(6, 2)->CheckReferences());  // no description block 4
}

TEST(KxFElementBlock, BinaryRecordsAndForgedCounts)
{
  const std::string nodes = BinaryBlock(0, 1, Ints({16, 36, 0, 3}), std::string(36, '\0'));
  // The element header: node block, name, colour, with-id, groups, then as the size allows
  // the group-record word, part ID and mapping.
  auto header = [](int size, int dataSize, int groups) {
    // The fixed part here is 112 bytes: three words, an 80-byte name, three floats and two words,
    // 12 + 80 + 12 + 8. Each step of four bytes after that adds one optional word.
    std::string h =
        Ints({size, dataSize, 1}) + C80("E") + F32(-1) + F32(-1) + F32(-1) + Ints({0, groups});
    if (size >= 116) h += I32(1);
    if (size >= 120) h += I32(8);
    if (size >= 124) h += I32(0);
    h.resize(static_cast<size_t>(size), '\0');
    return h;
  };
  // type holds the element type expected in memory, which differs from the code in the file: code
  // 3 is read as type 2. An entry that fails leaves type and count at 0, and they are not
  // compared.
  struct Case {
    const char* name;
    std::string block;
    bool parses;
    bool reads;
    int type;   // of the first group
    int count;  // of the first group
    int partID;
    int mapping;
  };
  // A short record is code, count, references. A sized record starts with its own length in bytes
  // and adds cross-section and directions: 20 bytes are five words, and 24 leave one extra word to
  // skip before the references. An unknown code has no known node count, so type 21 keeps its 3
  // elements without nodes. Too many groups stop the parse, while too many elements fail in
  // ReadBlock: 0x20000000 triangles need 6 GiB where 12 bytes are left.
  const Case cases[] = {
      // Short records: code 3 (triangle), 1 element.
      {"112-byte header, short records",
       BinaryBlock(6, 2, header(112, 20, 1), Ints({3, 1, 1, 2, 3})), true, true, 2, 1, -1, 255},
      {"sized record with extra bytes",
       BinaryBlock(6, 2, header(124, 36, 1), Ints({24, 3, 1, -1, 7, 0, 1, 2, 3})), true, true, 2, 1,
       8, 0},
      {"unknown element code reads no nodes",
       BinaryBlock(6, 2, header(124, 20, 1), Ints({20, 555, 3, -1, -1})), true, true, 21, 3, 8, 0},
      {"group count beyond the section",
       BinaryBlock(6, 2, header(124, 20, 0x7FFFFFFF), Ints({20, 3, 1, -1, -1})), false, false, 0, 0,
       0, 0},
      {"elements beyond the section",
       BinaryBlock(6, 2, header(124, 32, 1), Ints({20, 3, 0x20000000, -1, -1, 1, 2, 3})), true,
       false, 0, 0, 8, 0},
      {"negative element count", BinaryBlock(6, 2, header(124, 20, 1), Ints({20, 3, -5, -1, -1})),
       true, false, 0, 0, 8, 0},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("b.kxf");
    WriteBytes(path, BinaryHeader() + nodes + c.block);
    Parsed r(path);
    EXPECT_EQ(r.ok, c.parses) << ErrorText(r.parser);
    if (!c.parses) continue;
    auto* b = r.Get<KxFElementBlock>(6, 2);
    EXPECT_EQ(b->GetPartID(), c.partID);
    EXPECT_EQ(b->GetNodeMapping(), c.mapping);
    EXPECT_EQ(b->ReadBlock(), c.reads) << ErrorText(*b);
    if (!c.reads) continue;
    EXPECT_EQ(b->GetGroup(0)->m_iElementType, c.type);
    EXPECT_EQ(b->GetGroup(0)->m_iNumElements, c.count);
    if (c.type == 2) {
      // The file's references 1, 2, 3 come out 0-based, whether the mapping is stated as 0 or left
      // unstated.
      EXPECT_EQ(GeoValues(b->GetGroup(0)->m_aConnectivity), (std::vector<int>{0, 1, 2}));
      // The part ID serves as a mark for the case. Among the triangle entries, part 8 belongs to
      // the sized record, whose directions ID is 7; the short record has no room for section
      // references.
      EXPECT_EQ(b->HasSectionReferences(), c.partID == 8);
    } else {
      EXPECT_EQ(b->GetGroup(0)->m_aConnectivity.GetCount(), 0);
    }
  }
}

TEST(KxFElementBlock, BuildingRules)
{
  // The block is given no parser. Adding elements and looking them up works in memory alone; only
  // writing and reading need a file.
  KxFElementBlock b(nullptr, 1);
  const int tri[6] = {0, 1, 2, 2, 1, 3};
  const int quad[4] = {0, 1, 2, 3};
  // Triangles twice with one cross-section, then another: two triangle groups, one quad.
  EXPECT_TRUE(b.AddElements(2, tri, 1, nullptr, 1, -1));
  EXPECT_TRUE(b.AddElements(2, tri + 3, 1, nullptr, 1, -1));
  EXPECT_TRUE(b.AddElements(2, tri, 2, nullptr, 2, -1));
  EXPECT_TRUE(b.AddElements(4, quad, 1, nullptr, 2, -1));
  // Elements join the last group when type and cross-section agree. The first two calls give group
  // 0 with 2 triangles and 6 references, cross-section 2 opens group 1, and the quad opens group
  // 2.
  ASSERT_EQ(b.GetNumGroups(), 3);
  EXPECT_EQ(b.GetNumElementsInGroup(0), 2);
  // A group number out of range gives 0 elements and no failure.
  EXPECT_EQ(b.GetNumElementsInGroup(7), 0);
  EXPECT_EQ(b.GetGroup(0)->m_aConnectivity.GetCount(), 6);
  // IDs on a group that already holds elements without them.
  const int ids[1] = {5};
  // The quad matches the last group in type and cross-section, so it would have to join it. That
  // group has no IDs, and the call is refused; no new group is opened to get round the mismatch.
  EXPECT_FALSE(b.AddElements(4, quad, 1, ids, 2, -1));
  EXPECT_EQ(b.GetErrorCode(true), KX_ERR_ID_MISMATCH);
  // 21 is the type that the reader gives to an unknown element code. Such a group can come from a
  // file but cannot be built here.
  EXPECT_FALSE(b.AddElements(21, quad, 1, nullptr, -1, -1));
  EXPECT_EQ(b.GetErrorCode(true), KX_ERR_ILLEGAL_ELEMENT_TYPE);
  // A group without IDs gives -1 even when another group has IDs.
  EXPECT_TRUE(b.AddElements(9, tri, 0, nullptr, -1, -1));
  const int hex[8] = {};
  const int hexID = 77;
  KxFElementBlock c(nullptr, 2);
  EXPECT_TRUE(c.AddElements(4, quad, 1, nullptr, -1, -1));
  EXPECT_TRUE(c.AddElements(9, hex, 1, &hexID, -1, -1));
  EXPECT_EQ(c.GetElementID(0), -1);
  EXPECT_EQ(c.GetElementID(1), 77);
  EXPECT_EQ(c.GetElementID(2), -1);
  KxIntArray all;
  // The combined array holds just the IDs that exist, one entry for two elements here. Its
  // positions are therefore not element indices: 77 is at position 0 but belongs to element 1.
  EXPECT_TRUE(c.GetCombinedElementIDArray(all));
  EXPECT_EQ(GeoValues(all), (std::vector<int>{77}));
}

// The writer hands its node and element arrays to the blocks without copies. Blocks
// large enough to be written in several pieces (rows with IDs) must give the file the
// copying setters give, read back row for row, and leave the caller's arrays as they were.
TEST(KxFElementBlock, SharedArraysWriteWhatCopiesWrite)
{
  TempFolder dir;
  const int numNodes = 20000;  // 16-byte rows: more than one piece
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  for (int i = 0; i < numNodes; i++)
    nodes->AddNode(KxVector(0.5f * i, -1.0f / (i + 1), 3.0f), 1000 + 2 * i);
  // Hexahedra in two runs (the second joins the first group), then wedges.
  const int hexes = 20000, wedges = 50;
  std::vector<int> hexRefs, wedgeRefs, hexIDs, wedgeIDs;
  for (int e = 0; e < hexes; e++) {
    // The steps 7 and 13 make neighbouring rows differ, and the IDs below fall as the rows rise. A
    // row that is lost, doubled or moved where two pieces meet cannot pass unnoticed.
    for (int k = 0; k < 8; k++) hexRefs.push_back((e * 7 + k * 13) % numNodes);
    hexIDs.push_back(500000 - e);
  }
  for (int e = 0; e < wedges; e++) {
    for (int k = 0; k < 6; k++) wedgeRefs.push_back((e + k) % numNodes);
    wedgeIDs.push_back(7 + e);
  }
  // The file counts references from 1 and hexRefs from 0, so the writer has to convert them. With
  // shared arrays it must not do so in the caller's memory, and this copy reveals it if it does.
  const std::vector<int> hexRefsBefore = hexRefs;
  const int split = 12000;
  // With share set, the blocks refer to the caller's arrays, which must therefore stay alive and
  // unchanged until WriteBlock returns. Here they outlive both blocks, since the vectors and nodes
  // belong to the enclosing test.
  auto build = [&](KxFParser& p, bool share) {
    KxFNodeBlock n(&p, 1);
    if (!(share ? n.ShareNodes(*nodes) : n.SetNodes(*nodes)) || !n.WriteBlock()) return false;
    KxFElementBlock b(&p, 2);
    b.m_iNodeBlockID = 1;
    b.SetPartID(3);
    // ShareElements takes no section references. The copying call passes -1 for both, so that the
    // two files can be equal.
    auto add = [&](int type, const int* refs, int count, const int* ids) {
      return share ? b.ShareElements(type, refs, count, ids)
                   : b.AddElements(type, refs, count, ids, -1, -1);
    };
    // The second run starts at element 12000, which is reference 12000 * 8 = 96000 but ID 12000:
    // the references advance by eight for each hexahedron, the IDs by one.
    return add(9, hexRefs.data(), split, hexIDs.data()) &&
           add(9, hexRefs.data() + split * 8, hexes - split, hexIDs.data() + split) &&
           add(12, wedgeRefs.data(), wedges, wedgeIDs.data()) && b.WriteBlock();
  };
  for (Enc e : kEncodings) {
    SCOPED_TRACE(EncName(e));
    const std::string copied = dir.File("copied.kxf"), shared = dir.File("shared.kxf");
    std::string error;
    ASSERT_TRUE(Write(
        copied, e, [&](KxFParser& p) { return build(p, false); }, &error))
        << error;
    ASSERT_TRUE(Write(
        shared, e, [&](KxFParser& p) { return build(p, true); }, &error))
        << error;
    // Compares the files byte by byte, so even a difference that the reader would forgive, such as
    // another way of writing a number, is a failure.
    EXPECT_EQ(ReadBytes(copied), ReadBytes(shared));
    EXPECT_EQ(hexRefs, hexRefsBefore);
    Parsed r(shared);
    ASSERT_TRUE(r.ok) << ErrorText(r.parser);
    auto* n = r.Read<KxFNodeBlock>(0, 1);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->GetNumItems(), numNodes);
    // The samples are the first and last rows and those around 262144 bytes: 16384 node rows of 16
    // bytes fill exactly that.
    for (int i : {0, 16383, 16384, numNodes - 1}) {
      EXPECT_EQ(n->GetIDs()[i], 1000 + 2 * i);
      GeoExpectClose(0.5f * i, n->GetNodes()[i].x, e);
      GeoExpectClose(-1.0f / (i + 1), n->GetNodes()[i].y, e);
    }
    auto* b = r.Read<KxFElementBlock>(6, 2);
    ASSERT_NE(b, nullptr);
    // The three calls leave two groups. The second run of hexahedra joins the first group in the
    // shared form too, although its pointer is a different one.
    ASSERT_EQ(b->GetNumGroups(), 2);
    EXPECT_EQ(b->GetNumElementsInGroup(0), hexes);
    EXPECT_EQ(b->GetNumElementsInGroup(1), wedges);
    const KxFElementGroup* g = b->GetGroup(0);
    // A row with an ID has nine words, 36 bytes in binary, and 7281 of them take 262116 bytes, so
    // row 7281 crosses the 262144 mark. The rows on both sides of split check the seam between the
    // two runs.
    for (int el : {0, 7281, 7282, split - 1, split, hexes - 1}) {
      EXPECT_EQ(g->m_aIDs[el], 500000 - el);
      for (int k = 0; k < 8; k++)
        EXPECT_EQ(g->m_aConnectivity[el * 8 + k], hexRefs[size_t(el) * 8 + size_t(k)]);
    }
    EXPECT_EQ(b->GetGroup(1)->m_aConnectivity[6 * wedges - 1], wedgeRefs.back());
    EXPECT_EQ(b->GetElementID(hexes + wedges - 1), wedgeIDs.back());
  }
}

TEST(KxFElementBlock, CheckReferences)
{
  TempFolder dir;
  WriteBytes(dir.File("c.kxf"), Text("*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #0\n%POINTS\n1\n"
                                     "*ELEMENTS 3\n%NODES #5\n%POINTS\n1\n"
                                     "*ELEMENTS 4\n%NODES #1\n%POINTS\n1\n"));
  // The parse accepts all three blocks, because it does not look up the node block that they name.
  // That is left to CheckReferences.
  Parsed r(dir.File("c.kxf"));
  ASSERT_TRUE(r.ok) << ErrorText(r.parser);
  struct Case {
    int id;
    const char* error;
  };
  // For elements, node block 0 counts as not specified and gets its own message, whereas 5 is a
  // real number that the file does not have. The empty error marks the block that must pass.
  for (const Case& c :
       {Case{2, "No node block is specified in *ELEMENTS block."},
        Case{3, "Node block (*NODES) with id = 5 not found in file"}, Case{4, ""}}) {
    auto* b = r.Get<KxFElementBlock>(6, c.id);
    EXPECT_EQ(b->CheckReferences(), *c.error == '\0');
    // An empty string is found in any text, so for block 4 this line holds by itself and the check
    // above it decides.
    EXPECT_NE(ErrorText(*b).find(c.error), std::string::npos) << ErrorText(*b);
  }
}
