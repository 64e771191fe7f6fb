// Part transformations and result queries of the KxF data interface on a small model
// written through the block classes: two hexahedra and a triangle, three states,
// per-node, per-element and per-element-node scalars, per-node vectors, per-step
// transformation results and (text files) the older transformation blocks.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataResults.h"
#include "KxDataValueCollection.h"
#include "KxMatrix4.h"
#include "KxOKxFBlocksResults.h"
#include "KxProgress.h"

using namespace kxfditest;
using kxftest::ErrorText;

namespace {

const int kxfq_States = 3;

KxMatrix4 kxfq_Translation(float x, float y, float z)
{
  KxMatrix4 m;
  m.SetIdentity();
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}

bool kxfq_WriteMoves(KxFParser& p, int id, int elementBlock, int faceSet, const KxMatrix4& m)
{
  KxFTransformationResultBlock b(&p, id);
  b.SetElementBlockID(elementBlock);
  b.SetIFSBlockID(faceSet);
  b.SetMatrix(m);
  return b.WriteBlock();
}

// Twelve nodes (IDs 11..22) at (i, 0, 0); face set 1 (part 1) is a triangle over nodes
// 9, 8 and 1; element block 2 (part ID 7) holds hexahedra 101 over nodes 0..7 and 102
// over nodes 4..11. States 1 and 2 show both parts, state 3 only the hexahedra. Per
// state s: result 1 per node (10s + i), result 2 per element by ID (100s + 1, 100s + 2),
// result 3 per element node (1000s + k), vector result 4 per node by ID (s, i, 0).
// Transformation result 5 has a step 2 only (blocks 52, 53 move element block 2 by x = 1
// and then 2, block 54 face set 1 by y = 3); result 6 moves everything by z = 5 from
// step 1. Text files add the older blocks 9 (by block ID) and 8 (by position).
bool kxfq_WriteModel(KxFParser& p)
{
  KxFNodeBlock nodes(&p, 1);
  if (!nodes.Allocate(12, true)) return false;
  for (int i = 0; i < 12; i++)
    if (!nodes.AddNode(KxVector(static_cast<float>(i), 0.0f, 0.0f), 11 + i)) return false;
  KxFIndexedFaceSetBlock faces(&p, 1);
  faces.SetNodeBlockID(1);
  const int triangle[3] = {9, 8, 1};
  if (!faces.Allocate(1, 3, false) || !faces.AddPolygon(triangle, 3, -1)) return false;
  KxFElementBlock elements(&p, 2);
  elements.m_iNodeBlockID = 1;
  elements.SetPartID(7);
  const int hexes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11};
  const int ids[2] = {101, 102};
  if (!elements.AddElements(9, hexes, 2, ids, -1, -1)) return false;
  if (!nodes.WriteBlock() || !faces.WriteBlock() || !elements.WriteBlock()) return false;

  KxFPyxantGeometryBlock geometry(&p, 1);
  if (!geometry.AddStep(GeometryStep(1, {1}, {2})) || !geometry.AddStep(GeometryStep(3, {}, {2})) ||
      !geometry.WriteBlock())
    return false;

  KxFPyxantScalarBlock perNode(&p, 1), perElement(&p, 2), perElementNode(&p, 3);
  KxFPyxantVectorBlock vectors(&p, 4);
  perNode.SetResultID(1);
  perElement.SetResultID(2);
  perElementNode.SetResultID(3);
  vectors.SetResultID(4);
  KxFPyxantStateInfoBlock states(&p, 1);
  for (int s = 1; s <= kxfq_States; s++) {
    KxFResultBlock a(&p, 10 + s), b(&p, 20 + s), c(&p, 30 + s), d(&p, 40 + s);
    a.SetMapToBlockID(1);
    if (!a.AllocResults(12, false, true)) return false;
    for (int i = 0; i < 12; i++) a.SetResult(i, 10.0f * s + i, -1);
    b.SetMappingType(KXF_PER_ELEMENT);
    b.SetMapToBlockID(2);
    if (!b.AllocResults(2, true, true)) return false;
    b.SetResult(0, 100.0f * s + 1, 101);
    b.SetResult(1, 100.0f * s + 2, 102);
    c.SetMappingType(KXF_PER_ELEMENT_NODE);
    c.SetMapToBlockID(2);
    if (!c.AllocResults(16, false, true)) return false;
    for (int k = 0; k < 16; k++) c.SetResult(k, 1000.0f * s + k, -1);
    d.SetDimension(3);
    d.SetMapToBlockID(1);
    if (!d.AllocResults(12, true, true)) return false;
    for (int i = 0; i < 12; i++) d.SetResult(i, KxVector(s, i, 0), 11 + i);
    if (!a.WriteBlock() || !b.WriteBlock() || !c.WriteBlock() || !d.WriteBlock()) return false;
    if (!perNode.AddStep(ResultStep(s, {10 + s})) || !perElement.AddStep(ResultStep(s, {20 + s})) ||
        !perElementNode.AddStep(ResultStep(s, {30 + s})) ||
        !vectors.AddStep(ResultStep(s, {40 + s})))
      return false;
    auto* info = new KxFStateInfo;
    info->m_iStateID = s;
    info->m_iStep = s;
    if (!states.AddStateInfo(info)) return false;
  }
  if (!perNode.WriteBlock() || !perElement.WriteBlock() || !perElementNode.WriteBlock() ||
      !vectors.WriteBlock() || !states.WriteBlock())
    return false;

  if (!kxfq_WriteMoves(p, 51, -1, -1, kxfq_Translation(0, 0, 5)) ||
      !kxfq_WriteMoves(p, 52, 2, -1, kxfq_Translation(1, 0, 0)) ||
      !kxfq_WriteMoves(p, 53, 2, -1, kxfq_Translation(2, 0, 0)) ||
      !kxfq_WriteMoves(p, 54, -1, 1, kxfq_Translation(0, 3, 0)))
    return false;
  KxFPyxantTransformationBlock later(&p, 1), everything(&p, 2);
  later.SetResultID(5);
  everything.SetResultID(6);
  if (!later.AddStep(ResultStep(2, {52, 53, 54})) || !everything.AddStep(ResultStep(1, {51})) ||
      !later.WriteBlock() || !everything.WriteBlock())
    return false;
  if (p.IsASCII()) {
    p.WriteLine(
        KxString(u"*TRANSFORMATIONS 9\n%WITH_ID\n%STEP 1\n%ELEMENTS\n2\n1 0 0\n0 1 0\n"
                 u"0 0 1\n7 0 0\n"));
    p.WriteLine(
        KxString(u"*TRANSFORMATIONS 8\n%NO_ID\n%STEP 1\n%ELEMENTS\n1 0 0\n0 1 0\n0 0 1\n"
                 u"8 0 0\n%INDEXEDFACESET\n1 0 0\n0 1 0\n0 0 1\n0 8 0\n"));
  }
  return !p.HasError();
}

// The geometry of a state, held for the test.
struct kxfq_Geometry {
  kxfq_Geometry(KxDataKxFInterface& kxf, int state)
  {
    KxRefCountClass::AddRef(geometry);
    KxFEMGeometrySpec spec;
    spec.SetStateID(state);
    spec.SetGeometryID(1);
    ok = kxf.GetGeometry(spec, geometry, nullptr);
  }
  ~kxfq_Geometry() { KxRefCountClass::Release(geometry); }
  KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
  bool ok = false;
};

// The translations of a transformation result, one "x y z" per part.
std::string kxfq_Moves(KxDataKxFInterface& kxf, int state, int result, bool* ok)
{
  kxfq_Geometry g(kxf, state);
  auto* moves = new KxDataTransformations;
  KxRefCountClass::AddRef(moves);
  KxFEMResultSpec spec;
  spec.SetStateID(state);
  spec.SetResultID(result);
  spec.SetGeometry(g.geometry);
  *ok = g.ok && kxf.GetTransformations(spec, moves, nullptr);
  std::string s;
  for (int i = 0; i < moves->GetNumTransformations(); i++) {
    const KxMatrix4& m = moves->GetTransformation(i);
    s += std::to_string(int(m.m[12])) + " " + std::to_string(int(m.m[13])) + " " +
         std::to_string(int(m.m[14])) + (m.m[0] == 1.0f && m.m[15] == 1.0f ? "" : "!") + "; ";
  }
  if (*ok && moves->GetID() != result) s += "wrong ID";
  KxRefCountClass::Release(moves);
  return s;
}

struct kxfq_Request {
  std::vector<int> states{1};
  std::vector<int> results;
  int dimension = 1;
  int kind = 1;
  int model = 1;
  std::vector<KxFEMQueryItem> items;
  KxDataFEMGeometry* geometry = nullptr;
};

KxFEMQuerySpec kxfq_Spec(const kxfq_Request& r)
{
  KxFEMQuerySpec spec;
  for (int s : r.states) spec.GetStateIDs().Add(s);
  for (int id : r.results) spec.GetResultIDs().Add(id);
  spec.SetDimension(r.dimension);
  spec.SetItemKind(r.kind);
  spec.SetModelID(r.model);
  spec.SetGeometry(r.geometry);
  KxFEMQueryItemArray items;
  for (const KxFEMQueryItem& item : r.items) items.Add(item);
  spec.SetItems(items);
  return spec;
}

// The records as "state/part/item/sub: values" lines.
std::string kxfq_Records(const KxDataValueCollection& values)
{
  std::string s;
  for (int i = 0; i < values.GetNumValues(); i++) {
    const KxDataValueRecord* r = values.GetValue(i);
    s += std::to_string(r->m_iQueryKind) + "/" + std::to_string(r->m_iResultID) + "/" +
         std::to_string(r->m_iStateID) + "/" + std::to_string(r->m_iPartID) + "/" +
         std::to_string(r->m_iItemID) + "/" + std::to_string(r->m_ucItemType) + ":";
    for (int k = 0; k < r->m_afValues.GetCount(); k++) {
      const float v = r->m_afValues[k];
      s += v == FLT_MAX ? " undef" : " " + std::to_string(static_cast<long long>(v));
    }
    s += "\n";
  }
  return s;
}

class KxDataKxFInterfaceQueryTest : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override
  {
    path = dir.File("q.kxf");
    std::string error;
    ASSERT_TRUE(WriteForm(path, GetParam(), kxfq_WriteModel, &error)) << error;
    opened = std::make_unique<Opened>(path);
    ASSERT_TRUE(opened->opened) << ErrorText(opened->kxf);
  }
  KxDataKxFInterface& kxf() { return opened->kxf; }

  TempFolder dir;
  std::string path;
  std::unique_ptr<Opened> opened;
};

INSTANTIATE_TEST_SUITE_P(Forms, KxDataKxFInterfaceQueryTest,
                         ::testing::Values(Form::TextLF, Form::Binary, Form::Compressed),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           return std::string(info.param == Form::TextLF   ? "Text"
                                              : info.param == Form::Binary ? "Binary"
                                                                           : "Compressed");
                         });

TEST_P(KxDataKxFInterfaceQueryTest, TransformationsFromStepBlocks)
{
  bool ok = false;
  // Step 2: the later of two moves of the element block wins; the face set has its own.
  EXPECT_EQ("0 3 0; 2 0 0; ", kxfq_Moves(kxf(), 2, 5, &ok));
  EXPECT_TRUE(ok) << ErrorText(kxf());
  // No step of result 5 applies to state 1: identity, and no failure.
  EXPECT_EQ("0 0 0; 0 0 0; ", kxfq_Moves(kxf(), 1, 5, &ok));
  EXPECT_TRUE(ok) << ErrorText(kxf());
  // A result block naming no block moves every part; state 3 has one part.
  EXPECT_EQ("0 0 5; 0 0 5; ", kxfq_Moves(kxf(), 1, 6, &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ("0 0 5; ", kxfq_Moves(kxf(), 3, 6, &ok));
  EXPECT_TRUE(ok);
  kxfq_Moves(kxf(), 1, 77, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(KX_ERR_KXF_BLOCK_NOT_FOUND, kxf().GetErrorCode(true));
}

// The older block is read from text files.
TEST(KxDataKxFInterfaceOldTransformations, ByBlockIDAndByPosition)
{
  TempFolder dir;
  const std::string path = dir.File("old.kxf");
  std::string error;
  ASSERT_TRUE(WriteForm(path, Form::TextLF, kxfq_WriteModel, &error)) << error;
  Opened opened(path);
  ASSERT_TRUE(opened.opened) << ErrorText(opened.kxf);
  KxDataKxFInterface& kxf = opened.kxf;
  bool ok = false;
  // By block ID: step 1 moves element block 2 only.
  EXPECT_EQ("0 0 0; 7 0 0; ", kxfq_Moves(kxf, 1, 9, &ok));
  EXPECT_TRUE(ok) << ErrorText(kxf);
  // The block counts its steps by state ID: no step 2, identity.
  EXPECT_EQ("0 0 0; 0 0 0; ", kxfq_Moves(kxf, 2, 9, &ok));
  EXPECT_TRUE(ok);
  // By position: part 0 takes the first element item, part 1 the first face-set item.
  EXPECT_EQ("8 0 0; 0 8 0; ", kxfq_Moves(kxf, 1, 8, &ok));
  EXPECT_TRUE(ok) << ErrorText(kxf);
}

TEST_P(KxDataKxFInterfaceQueryTest, ValuesOfNodesElementsAndElementNodes)
{
  kxfq_Geometry g(kxf(), 2);
  ASSERT_TRUE(g.ok) << ErrorText(kxf());
  struct Case {
    const char* name;
    int dimension, kind, result;
    std::vector<KxFEMQueryItem> items;
    const char* expected;
  };
  const Case cases[] = {
      // Node 19 of the triangle is its second node (compacted 1, 8, 9): node-block index 8.
      {"node scalar", 1, 1, 1, {KxFEMQueryItem({-1, 1}, {-1, 19})}, "1/1/2/1/19/255: 28\n"},
      {"element scalar by ID",
       1,
       2,
       2,
       {KxFEMQueryItem({-1, 7}, {-1, 102})},
       "1/2/2/7/102/255: 202\n"},
      // Element 102 starts at element-node value 8; sub-index 2 reads value 10.
      {"element node", 1, 3, 3, {KxFEMQueryItem({-1, 7}, {-1, 102}, 2)}, "1/3/2/7/102/2: 2010\n"},
      {"node vector, known and unknown ID",
       3,
       1,
       4,
       {KxFEMQueryItem({-1, 7}, {-1, 15}), KxFEMQueryItem({-1, 7}, {-1, 99})},
       "1/4/2/7/15/255: 2 4 0\n1/4/2/7/99/255: undef undef undef\n"},
      // A per-element block answers no node items.
      {"mapping differs", 1, 1, 2, {KxFEMQueryItem({-1, 7}, {-1, 11})}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxfq_Request r;
    r.states = {2};
    r.results = {c.result};
    r.dimension = c.dimension;
    r.kind = c.kind;
    r.items = c.items;
    r.geometry = g.geometry;
    KxDataValueCollection values;
    EXPECT_TRUE(kxf().Query(kxfq_Spec(r), &values, nullptr)) << ErrorText(kxf());
    EXPECT_EQ(c.expected, kxfq_Records(values));
  }
}

TEST_P(KxDataKxFInterfaceQueryTest, IndicesWithoutGeometryFollowThePartIDs)
{
  // Element block 2 carries part ID 7 and is the second part: its index is 1, not 6.
  KxFEMQuerySpec spec = kxfq_Spec([] {
    kxfq_Request r;
    r.kind = 2;
    r.items = {KxFEMQueryItem({-1, 7}, {-1, 102}), KxFEMQueryItem({-1, 1}, {-1, -1})};
    return r;
  }());
  ASSERT_TRUE(kxf().ComputeIndices(spec)) << ErrorText(kxf());
  EXPECT_EQ(1, spec.GetItem(0).m_part.first);
  EXPECT_EQ(1, spec.GetItem(0).m_item.first);
  EXPECT_EQ(0, spec.GetItem(1).m_part.first);
  // Node items take the node block's index of the ID.
  spec.SetItemKind(1);
  KxFEMQueryItemArray items;
  items.Add(KxFEMQueryItem({-1, 1}, {-1, 19}));
  spec.SetItems(items);
  ASSERT_TRUE(kxf().ComputeIndices(spec)) << ErrorText(kxf());
  EXPECT_EQ(8, spec.GetItem(0).m_item.first);

  // And the query finds the values through them.
  kxfq_Request r;
  r.states = {1, 2};
  r.results = {2};
  r.kind = 2;
  r.items = {KxFEMQueryItem({-1, 7}, {-1, 102})};
  KxDataValueCollection values;
  ASSERT_TRUE(kxf().Query(kxfq_Spec(r), &values, nullptr)) << ErrorText(kxf());
  EXPECT_EQ("1/2/1/7/102/255: 102\n1/2/2/7/102/255: 202\n", kxfq_Records(values));
}

TEST_P(KxDataKxFInterfaceQueryTest, PartBlocksFollowTheGeometryOfTheState)
{
  // States 1 and 2 share a geometry (face set first), state 3 has only the hexahedra.
  EXPECT_EQ(1, kxf().GetPartBlockID(0, 2, 1));
  EXPECT_EQ(2, kxf().GetPartBlockID(1, 2, 2));
  EXPECT_EQ(2, kxf().GetPartBlockID(0, 2, 3));
  EXPECT_EQ(-1, kxf().GetPartBlockID(1, 2, 3));
  EXPECT_EQ(1, kxf().GetPartBlockID(0, 1, 3));  // the node block
  EXPECT_EQ(1, kxf().GetPartBlockID(0, 2, 1));
  EXPECT_EQ(-1, kxf().GetPartBlockID(0, 2, 42));
  EXPECT_EQ(-1, kxf().GetPartBlockID(5, 2, 1));
}

TEST_P(KxDataKxFInterfaceQueryTest, RefusedRequests)
{
  struct Case {
    const char* name;
    int model, kind, dimension, result;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"model 2", 2, 1, 1, 1, KX_ERR_INCONSISTENT_DATA,
       "Only model 1 is available from the KxF interface"},
      {"no item kind", 1, 99, 1, 1, KX_ERR_ILLEGAL_PARAMS, "No mapping specified"},
      {"dimension 2", 1, 1, 2, 1, KX_ERR_KXF, "Dimension 2 not supported in KxF Query."},
      {"unknown result", 1, 1, 1, 55, KX_ERR_KXF_BLOCK_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxfq_Request r;
    r.model = c.model;
    r.kind = c.kind;
    r.dimension = c.dimension;
    r.results = {c.result};
    r.items = {KxFEMQueryItem({0, -1}, {0, -1})};
    KxDataValueCollection values;
    EXPECT_FALSE(kxf().Query(kxfq_Spec(r), &values, nullptr));
    EXPECT_EQ(c.code, kxf().GetErrorCode(false));
    EXPECT_NE(ErrorText(kxf()).find(c.text), std::string::npos) << ErrorText(kxf());
    kxf().ClearError();
  }
  // Without states there is nothing to look up.
  kxfq_Request r;
  r.states = {};
  r.results = {1};
  KxDataValueCollection values;
  EXPECT_TRUE(kxf().Query(kxfq_Spec(r), &values, nullptr));
  EXPECT_EQ(0, values.GetNumValues());
}

class kxfq_Progress : public KxProgress {
 public:
  void SetProgress(int percent) override { seen += std::to_string(percent) + " "; }
  std::string seen;
};

TEST_P(KxDataKxFInterfaceQueryTest, ProgressPerStateAndResult)
{
  kxfq_Request r;
  r.states = {1, 2, 3};
  r.results = {1, 2};
  r.kind = 1;
  r.items = {KxFEMQueryItem({0, -1}, {0, -1})};
  KxDataValueCollection values;
  kxfq_Progress progress;
  ASSERT_TRUE(kxf().Query(kxfq_Spec(r), &values, &progress)) << ErrorText(kxf());
  EXPECT_EQ("0 16 33 50 66 83 ", progress.seen);
}

}  // namespace
