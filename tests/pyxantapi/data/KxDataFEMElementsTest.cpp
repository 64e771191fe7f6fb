// The FEM element block: filling, editing with its invariants, searches, face numbering
// and neighbours (sequential and parallel), and points of elements.
#include "KxDataFEMElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <thread>

#include <tbb/task_arena.h>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxElement.h"
#include "KxElementExpansionManager.h"
#include "KxElementType.h"
#include "KxNodes.h"
#include "KxObject.h"
#include "pyxantapi/TBBTestSupport.h"

namespace {

using femtest::ElementDef;
using femtest::ExpectConsistent;
using femtest::MakeBlock;
using femtest::MakeHexGrid;
using femtest::Neighbours;

using femtest::kHex0;
using femtest::kHex1;  // on top of kHex0

std::vector<int> Nodes(const KxDataFEMElements& b, int e)
{
  const int* p = b.GetElementNodes(e);
  return std::vector<int>(p, p + b.GetNumElementNodes(e));
}

// ---------------------------------------------------------------- filling and editing

TEST(KxDataFEMElementsTest, AllocateAndSetNumElements)
{
  KxRefPtr<KxDataFEMElements> b(new KxDataFEMElements);
  EXPECT_TRUE(b->Allocate(0, 10, true, true, true, 2, true));
  EXPECT_EQ(0, b->GetNumElements());
  EXPECT_EQ(22, b->GetCommonElementType());
  EXPECT_EQ(nullptr, b->GetElementTypes());

  ASSERT_TRUE(b->Allocate(3, 12, true, true, false, 5, true));
  EXPECT_EQ(3, b->GetNumElements());
  EXPECT_EQ(3, b->GetNumUserProperties());  // at most three
  EXPECT_EQ(3, b->GetUserPropertyArray(2)->GetCount());
  EXPECT_EQ(-1, (*b->GetUserIDs())[2]);
  // Allocated to be filled: the same arrays and counts, their entries the caller's to write.
  ASSERT_TRUE(b->AllocateToFill(3, 12, true, true, true, 5));
  EXPECT_EQ(3, b->GetNumElements());
  EXPECT_EQ(12, b->GetConnectivity().GetCount());
  EXPECT_NE(nullptr, b->GetElementTypes());
  EXPECT_EQ(3, b->GetUserIDs()->GetCount());
  EXPECT_EQ(3, b->GetSourceIndices()->GetCount());
  EXPECT_EQ(3, b->GetNumUserProperties());
  EXPECT_EQ(3, b->GetUserPropertyArray(2)->GetCount());

  // Shrinking keeps the first types; growing gives the new elements type 22.
  KxRefPtr<KxDataFEMElements> mixed = MakeBlock({{9, kHex0}, {7, {0, 1, 2, 4}}, {4, {0, 1, 2, 3}}});
  ASSERT_TRUE(mixed->SetNumElements(2));
  EXPECT_EQ(2, mixed->GetNumElements());
  EXPECT_EQ(9, mixed->GetElementType(0));
  EXPECT_EQ(7, mixed->GetElementType(1));
  ASSERT_TRUE(mixed->SetNumElements(40));
  EXPECT_EQ(22, mixed->GetElementType(39));
  EXPECT_TRUE(mixed->SetNumElements(0));
  EXPECT_EQ(0, mixed->GetNumElements());

  // A start written beyond the element capacity grows every per-element array with it.
  ASSERT_TRUE(b->Allocate(2, 16, true, false, false, 1, false));
  ASSERT_TRUE(b->SetElementStart(0, 0));
  ASSERT_TRUE(b->SetElementStart(40, 8));
  ASSERT_TRUE(b->SetElementType(40, 9));
  EXPECT_EQ(9, b->GetElementType(40));
  EXPECT_LE(41, b->GetStartIndices().GetCapacity());
}

TEST(KxDataFEMElementsTest, AddingAnotherTypeCreatesTheTypeArray)
{
  std::vector<ElementDef> defs;
  for (int i = 0; i < 5; i++) defs.push_back({9, kHex0});
  KxRefPtr<KxDataFEMElements> b = MakeBlock(defs);
  EXPECT_EQ(nullptr, b->GetElementTypes());
  EXPECT_EQ(9, b->GetCommonElementType());
  EXPECT_TRUE(b->HasElementType(9));

  KxElement tet;
  const int t[4] = {0, 1, 2, 4};
  tet.Set(7, t, 4, 77, 3);
  ASSERT_TRUE(b->AddElement(&tet, 1));
  ASSERT_NE(nullptr, b->GetElementTypes());
  EXPECT_EQ(22, b->GetCommonElementType());
  for (int e = 0; e < 5; e++) EXPECT_EQ(9, b->GetElementType(e));
  EXPECT_EQ(7, b->GetElementType(5));
  EXPECT_EQ(5 * 8 + 4, b->GetNumElementNodes(-1));
  // The first element with a user ID or source index creates the array, -1 before it.
  ASSERT_NE(nullptr, b->GetUserIDs());
  EXPECT_EQ(-1, (*b->GetUserIDs())[0]);
  EXPECT_EQ(77, (*b->GetUserIDs())[5]);
  EXPECT_EQ(5, b->FindElementByUserID(77));
  EXPECT_EQ(3, (*b->GetSourceIndices())[5]);
  ExpectConsistent(*b);

  // Many single additions keep the type array as large as the element capacity.
  for (int i = 0; i < 300; i++) ASSERT_TRUE(b->AddElement(&tet, 1));
  ExpectConsistent(*b);
  EXPECT_EQ(7, b->GetElementType(305));
}

TEST(KxDataFEMElementsTest, SetElementShiftsLaterStarts)
{
  KxRefPtr<KxDataFEMElements> b =
      MakeBlock({{4, {0, 1, 2, 3}}, {4, {10, 11, 12, 13}}, {4, {20, 21, 22, 23}}});
  ASSERT_TRUE(b->SetNumUserProperties(1));
  EXPECT_EQ(8, b->GetConnectivityLength(1, 2));
  KxElement hex;
  hex.Set(9, kHex0.data(), 8, 500, -1);
  hex.SetUserProperty(0, 9);
  ASSERT_TRUE(b->SetElement(0, hex));
  EXPECT_EQ(8, b->GetElementStart(1));
  EXPECT_EQ(12, b->GetElementStart(2));
  EXPECT_EQ(kHex0, Nodes(*b, 0));
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13}), Nodes(*b, 1));
  EXPECT_EQ((std::vector<int>{20, 21, 22, 23}), Nodes(*b, 2));
  EXPECT_EQ(9, b->GetUserProperty(0, 0));
  EXPECT_EQ(500, (*b->GetUserIDs())[0]);
  ExpectConsistent(*b);

  // Back to four nodes; with a type array every other element keeps its type.
  KxElement quad;
  quad.Set(4, kHex0.data(), 4, -1, -1);
  ASSERT_TRUE(b->SetElement(0, quad));
  EXPECT_EQ(4, b->GetElementStart(1));
  ExpectConsistent(*b);

  KxRefPtr<KxDataFEMElements> hexes = MakeBlock({{9, kHex0}, {9, kHex1}, {9, kHex0}});
  KxElement tet;
  tet.Set(7, kHex0.data(), 4, -1, -1);
  ASSERT_TRUE(hexes->SetElement(1, tet));
  EXPECT_EQ(9, hexes->GetElementType(0));
  EXPECT_EQ(7, hexes->GetElementType(1));
  EXPECT_EQ(9, hexes->GetElementType(2));
  EXPECT_EQ(kHex0, Nodes(*hexes, 2));
  ExpectConsistent(*hexes);

  EXPECT_EQ(hexes->GetNumElementNodes(-1), hexes->GetConnectivityLength(0, -1));
  EXPECT_EQ(8, hexes->GetConnectivityLength(2, 2));
  EXPECT_EQ(4, hexes->GetConnectivityLength(1, 1));
}

TEST(KxDataFEMElementsTest, RecordsThatWouldBreakTheBlockAreRefused)
{
  KxRefPtr<KxDataFEMElements> b = MakeBlock({{9, kHex0}});
  KxElement shortList, badType;
  shortList.Set(9, kHex0.data(), 7, -1, -1);
  badType.Set(40, kHex0.data(), 8, -1, -1);
  const KxElement both[2] = {KxElement(), shortList};
  EXPECT_FALSE(b->AddElement(&shortList, 1));
  EXPECT_FALSE(b->AddElement(&badType, 1));
  EXPECT_FALSE(b->AddElement(both, 2));
  EXPECT_FALSE(b->SetElement(0, shortList));
  EXPECT_EQ(1, b->GetNumElements());
  EXPECT_EQ(kHex0, Nodes(*b, 0));
  ExpectConsistent(*b);
  // A type without nodes needs no list.
  KxElement unknown;
  unknown.Set(21, nullptr, 0, -1, -1);
  EXPECT_TRUE(b->AddElement(&unknown, 1));
  ExpectConsistent(*b);
  // With a type array the common type is 22: a record of type 22 must still be stored
  // as such, or the element would keep its old type with no nodes left.
  KxElement none;
  none.Set(22, nullptr, 0, -1, -1);
  ASSERT_TRUE(b->SetElement(0, none));
  EXPECT_EQ(22, b->GetElementType(0));
  EXPECT_EQ(0, b->GetNumElementNodes(-1));
  ExpectConsistent(*b);
}

TEST(KxDataFEMElementsTest, DeleteUserPropertiesAndCopies)
{
  KxRefPtr<KxDataFEMElements> b =
      MakeBlock({{9, kHex0}, {7, {0, 1, 2, 4}}, {2, {5, 6, 7}}, {0, {8, 9}}});
  KxIntArray values;
  for (int v : {10, 11, 12, 13}) values.Add(v);
  KxIntArray wrong;
  wrong.Add(1);
  ASSERT_TRUE(b->AddUserPropertyArray(values));
  ASSERT_TRUE(b->AddUserPropertyArray(values));
  EXPECT_FALSE(b->AddUserPropertyArray(wrong));
  ASSERT_TRUE(b->AddUserPropertyArray(values));
  EXPECT_FALSE(b->AddUserPropertyArray(values));  // a fourth
  EXPECT_EQ(3, b->GetNumUserProperties());
  EXPECT_FALSE(b->GetUserPropertyByUserID(0, 1, nullptr));  // no user IDs

  b->SetElementExpansion(new KxElementExpansionManager(3));
  KxRefPtr<KxDataFEMElements> copy(b->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(nullptr, copy->GetElementExpansion());
  EXPECT_EQ(Nodes(*b, 1), Nodes(*copy, 1));
  EXPECT_EQ(7, copy->GetElementType(1));
  EXPECT_EQ(12, copy->GetUserProperty(2, 2));

  ASSERT_TRUE(b->DeleteElements(1, 2));
  EXPECT_EQ(2, b->GetNumElements());
  EXPECT_EQ(0, b->GetElementType(1));
  EXPECT_EQ((std::vector<int>{8, 9}), Nodes(*b, 1));
  EXPECT_EQ(13, b->GetUserProperty(1, 1));
  ExpectConsistent(*b);
  // The copy is deep.
  EXPECT_EQ(4, copy->GetNumElements());
  ExpectConsistent(*copy);

  KxElement out;
  ASSERT_TRUE(copy->GetElement(1, out));
  EXPECT_EQ(7, out.GetType());
  EXPECT_EQ(-1, out.GetUserID());
  EXPECT_EQ(11, out.GetUserProperty(0));
  ASSERT_TRUE(copy->SetNumUserProperties(1));
  EXPECT_EQ(1, copy->GetNumUserProperties());
  EXPECT_EQ(0, copy->GetUserProperty(0, 3));
  ASSERT_TRUE(copy->GetElement(1, out));
  EXPECT_EQ(0, out.GetUserProperty(1));

  delete b->TakeElementExpansion();
  EXPECT_EQ(nullptr, b->GetElementExpansion());
}

TEST(KxDataFEMElementsTest, Searches)
{
  // A degenerate quadrilateral lists node 2 twice.
  KxRefPtr<KxDataFEMElements> b =
      MakeBlock({{9, kHex0}, {4, {2, 2, 3, 9}}, {0, {2, 6}}, {7, {0, 1, 2, 4}}});
  KxIntArray found;
  b->FindElementsUsingNode(2, found);
  EXPECT_EQ((std::vector<int>{0, 1, 1, 2, 3}),
            std::vector<int>(found.GetData(), found.GetData() + found.GetCount()));

  // Edge 2-6 is a hexahedron edge; the beam has no faces and is never found.
  KxIntArray edge;
  b->FindElementsWithEdge(6, 2, edge);
  EXPECT_EQ((std::vector<int>{0}),
            std::vector<int>(edge.GetData(), edge.GetData() + edge.GetCount()));
  KxIntArray closing;
  b->FindElementsWithEdge(2, 9, closing);  // last and first corner of the quadrilateral
  EXPECT_EQ(1, closing.GetCount());
  KxIntArray diagonal;
  b->FindElementsWithEdge(0, 6, diagonal);
  EXPECT_EQ(0, diagonal.GetCount());
}

// ---------------------------------------------------------------- faces and neighbours

TEST(KxDataFEMElementsTest, TwoHexahedraShareOneFace)
{
  KxRefPtr<KxDataFEMElements> b = MakeBlock({{9, kHex0}, {9, kHex1}});
  ASSERT_TRUE(b->ComputeNeighbourInformation());
  // Face 1 (4, 5, 6, 7) of the lower one is face 0 (reversed) of the upper one.
  std::vector<int> expected(12, -1);
  expected[1] = 1;
  expected[6] = 0;
  EXPECT_EQ(expected, Neighbours(*b));
  EXPECT_EQ(6, b->GetElementSurfaceStartIndex(1));
  int nb = 0, back = 0;
  ASSERT_TRUE(b->GetNeighbour(0, 1, &nb, &back));
  EXPECT_EQ(1, nb);
  EXPECT_EQ(0, back);
  ASSERT_TRUE(b->GetNeighbour(1, 3, &nb, &back));
  EXPECT_EQ(-1, nb);
  EXPECT_EQ(-1, back);
  EXPECT_TRUE(b->FacesMatch(0, 1, 1, 0));
  EXPECT_FALSE(b->IsOuterFace(0, 1, nullptr, 0, 0, nullptr));
  EXPECT_TRUE(b->IsOuterFace(0, 0, nullptr, 0, 0, nullptr));
  // Hidden or filtered-out neighbours make the face outer.
  KxUbyteArray shown;
  shown.Add(1);
  shown.Add(0);
  EXPECT_TRUE(b->IsOuterFace(0, 1, nullptr, 0, 0, &shown));
  const unsigned char flags[2] = {0, 4};
  EXPECT_TRUE(b->IsOuterFace(0, 1, flags, 4, 0, nullptr));
  EXPECT_FALSE(b->IsOuterFace(0, 1, flags, 4, 4, nullptr));

  // Any edit drops the information.
  KxElement same;
  b->GetElement(1, same);
  ASSERT_TRUE(b->SetElement(1, same));
  EXPECT_FALSE(b->HasNeighbourInformation());
  EXPECT_FALSE(b->GetNeighbour(0, 1, &nb, &back));
  EXPECT_EQ(-1, nb);
  EXPECT_EQ(-1, b->GetElementSurfaceStartIndex(0));
}

TEST(KxDataFEMElementsTest, FaceMatchingByNodeMultisets)
{
  struct Case {
    const char* name;
    std::vector<ElementDef> elements;
    std::vector<int> neighbours;  // per face, both elements
  };
  std::vector<int> none(12, -1);
  std::vector<int> firstFaceShared = none;
  firstFaceShared[2] = 1;
  firstFaceShared[8] = 0;
  const std::vector<Case> cases = {
      // A tetrahedron on half of the hexahedron's top face: three of four nodes are
      // shared, but the node counts differ.
      {"tetrahedron on half a face",
       {{9, kHex0}, {7, {4, 5, 6, 20}}},
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      // Face 2 (local 0, 1, 5, 4) holds {0, 1, 1, 5} in one element and {0, 1, 5, 5} in
      // the other: each node of either face occurs in the other, yet they differ.
      {"repeated nodes differ",
       {{9, {0, 1, 10, 11, 1, 5, 12, 13}}, {9, {0, 1, 20, 21, 5, 5, 22, 23}}},
       none},
      // The same multiset in another order does match.
      {"repeated nodes agree",
       {{9, {0, 1, 10, 11, 1, 5, 12, 13}}, {9, {5, 1, 20, 21, 1, 0, 22, 23}}},
       firstFaceShared},
      // Shells have faces, but only volume elements are matched.
      {"stacked shells", {{16, {0, 1, 2, 3}}, {16, {3, 2, 1, 0}}}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxRefPtr<KxDataFEMElements> b = MakeBlock(c.elements);
    ASSERT_TRUE(b->ComputeNeighbourInformation());
    EXPECT_EQ(c.neighbours, Neighbours(*b));
  }
}

TEST(KxDataFEMElementsTest, QuadraticElementsAndBlocksWithoutFaces)
{
  // Two Hexahedron_20 sharing a face match through all eight nodes of it.
  std::vector<int> lower(20), upper(20);
  for (int i = 0; i < 20; i++) lower[i] = i;
  // The upper element's bottom corners and mid-side nodes are the lower one's top ones.
  const int bottom[8] = {4, 5, 6, 7, 12, 13, 14, 15};
  for (int i = 0; i < 4; i++) upper[i] = bottom[i];
  for (int i = 8; i < 12; i++) upper[i] = bottom[i - 4];
  for (int i = 4; i < 8; i++) upper[i] = 100 + i;
  for (int i = 12; i < 20; i++) upper[i] = 100 + i;
  KxRefPtr<KxDataFEMElements> b = MakeBlock({{11, lower}, {11, upper}});
  ASSERT_TRUE(b->ComputeNeighbourInformation());
  EXPECT_EQ(1, Neighbours(*b)[1]);
  EXPECT_EQ(0, Neighbours(*b)[6]);
  KxIntArray face;
  ASSERT_TRUE(b->GetElementSurface(1, 0, face));
  EXPECT_EQ(8, face.GetCount());
  EXPECT_FALSE(b->GetElementSurface(1, 255, face));

  KxRefPtr<KxDataFEMElements> beams = MakeBlock({{0, {0, 1}}, {1, {1, 2, 3}}, {18, {4}}});
  ASSERT_TRUE(beams->ComputeNeighbourInformation());
  EXPECT_TRUE(beams->HasNeighbourInformation());
  EXPECT_EQ(0, beams->GetNeighbours()->GetCount());
  EXPECT_EQ(-1, beams->GetElementSurfaceStartIndex(1));
  int nb = 7;
  EXPECT_TRUE(beams->GetNeighbour(1, 0, &nb, nullptr));
  EXPECT_EQ(-1, nb);
}

TEST(KxDataFEMElementsTest, CubeOfEightHexahedra)
{
  femtest::HexGrid grid = MakeHexGrid(2, 2, 2);
  KxDataFEMElements& b = *grid.block;
  ASSERT_TRUE(b.ComputeNeighbourInformation());
  int inner = 0;
  for (int f : Neighbours(b)) inner += f >= 0;
  EXPECT_EQ(24, inner);  // 12 shared faces, seen from both sides
  for (int e = 0; e < 8; e++) {
    for (int k = 0; k < 6; k++) {
      int nb, back;
      b.GetNeighbour(e, k, &nb, &back);
      if (nb < 0) continue;
      int again, face;
      b.GetNeighbour(nb, back, &again, &face);
      EXPECT_EQ(e, again);
      EXPECT_EQ(k, face);
    }
  }
}

TEST(KxDataFEMElementsTest, ParallelAndSequentialMatchingAgree)
{
  // 50 x 50 x 50 hexahedra numbered in random order, plus degenerate and stray elements.
  // The node range is cut into one piece per worker, so each worker count in turn must
  // give the sequential bytes.
  femtest::HexGrid grid = MakeHexGrid(50, 50, 50, 12345);
  KxElement extra[3];
  extra[0].Set(9, std::vector<int>{0, 1, 1, 5, 7, 7, 7, 7}.data(), 8, -1, -1);
  extra[1].Set(7, std::vector<int>{3, 4, 5, 6}.data(), 4, -1, -1);
  extra[2].Set(0, std::vector<int>{1, 2}.data(), 2, -1, -1);
  ASSERT_TRUE(grid.block->AddElement(extra, 3));
  {
    ScopedUseTBB off(false);
    ASSERT_TRUE(grid.block->ComputeNeighbourInformation());
  }
  const KxIntArray& a = *grid.block->GetNeighbours();
  int inner = 0;
  for (int i = 0; i < a.GetCount(); i++) inner += a[i] >= 0;
  EXPECT_EQ(2 * 3 * 50 * 50 * 49, inner);
  // The same mesh with its node numbers spread seven times wider than its faces are many,
  // so that several nodes share a bucket: the same neighbours.
  KxRefPtr<KxDataFEMElements> spread(grid.block->Clone());
  spread->DeleteNeighbourInformation();
  KxIntArray& connectivity = spread->GetConnectivity();
  for (int i = 0; i < connectivity.GetCount(); i++) connectivity[i] *= 7;
  // Of the plain numbering, three cuts of the node range (more workers cut it no finer),
  // so that a cut has cuts on both sides; of the spread one, whose buckets are folded,
  // seven.
  const std::pair<const KxDataFEMElements*, int> runs[] = {{grid.block.get(), 3},
                                                           {spread.get(), 7}};
  for (const auto& [block, workers] : runs) {
    SCOPED_TRACE(testing::Message() << (block == spread.get() ? "spread, " : "") << workers);
    KxRefPtr<KxDataFEMElements> copy(block->Clone());
    copy->DeleteNeighbourInformation();
    ScopedUseTBB on(true);
    tbb::task_arena arena(workers);
    bool built = false;
    arena.execute([&] { built = copy->ComputeNeighbourInformation(); });
    ASSERT_TRUE(built);
    const KxIntArray& c = *copy->GetNeighbours();
    ASSERT_EQ(a.GetCount(), c.GetCount());
    EXPECT_EQ(0, std::memcmp(a.GetData(), c.GetData(), sizeof(int) * size_t(a.GetCount())));
    EXPECT_EQ(*grid.block->GetFaceStarts(), *copy->GetFaceStarts());
  }
}

// The matching rule written out plainly: faces are equal when their sorted node lists are;
// among equal faces, taken from the highest face number down, a face not yet matched is
// matched with every lower unmatched one of another element (the lowest one named last).
std::vector<int> PlainNeighbours(const KxDataFEMElements& b)
{
  std::vector<int> result, owner;
  std::vector<bool> volume;
  std::vector<std::vector<int>> keys;
  for (int e = 0; e < b.GetNumElements(); e++) {
    const KxElementTypeInfo& info = KxElementTypeTable[b.GetElementType(e)];
    for (int k = 0; k < info.numSurfaces; k++) {
      std::vector<int> key;
      for (int i = 0; i < info.surfaces[k].numNodes; i++)
        key.push_back(b.GetElementNodes(e)[info.surfaces[k].nodes[i]]);
      std::sort(key.begin(), key.end());
      keys.push_back(key);
      volume.push_back(info.isVolume != 0);
      owner.push_back(e);
      result.push_back(-2);
    }
  }
  // Only faces with equal keys can match: the pairs are looked for among those, in the
  // same order as over all faces.
  std::map<std::vector<int>, std::vector<int>> equal;
  for (size_t f = 0; f < keys.size(); f++)
    if (volume[f]) equal[keys[f]].push_back(int(f));
  for (const auto& group : equal) {
    const std::vector<int>& faces = group.second;  // ascending
    for (size_t i = faces.size(); i-- > 0;) {
      const size_t p = size_t(faces[i]);
      if (result[p] != -2) continue;
      for (size_t j = i; j-- > 0;) {
        const size_t q = size_t(faces[j]);
        if (result[q] == -2 && owner[q] != owner[p]) {
          result[p] = owner[q];
          result[q] = owner[p];
        }
      }
    }
  }
  for (int& r : result) r = r < 0 ? -1 : r;
  return result;
}

TEST(KxDataFEMElementsTest, CoincidentFacesOfSeveralElements)
{
  // Elements over one face: A below, B and C above on the same face; D a copy of A; E
  // a hexahedron whose top and bottom are the same four nodes.
  const std::vector<int> a = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<int> b = {4, 5, 6, 7, 10, 11, 12, 13};
  const std::vector<int> c = {4, 5, 6, 7, 20, 21, 22, 23};
  const std::vector<int> flat = {4, 5, 6, 7, 4, 5, 6, 7};
  struct Case {
    const char* name;
    std::vector<ElementDef> elements;
    std::vector<std::pair<int, int>> pairs;  // face, element across it; all others -1
  };
  const std::vector<Case> cases = {
      {"three on one face", {{9, a}, {9, b}, {9, c}}, {{1, 2}, {6, 2}, {12, 0}}},
      {"a duplicated element",
       {{9, a}, {9, a}},
       {{0, 1},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 1},
        {5, 1},
        {6, 0},
        {7, 0},
        {8, 0},
        {9, 0},
        {10, 0},
        {11, 0}}},
      {"four on one face",
       {{9, a}, {9, b}, {9, a}, {9, c}},
       {{0, 2},
        {1, 3},
        {2, 2},
        {3, 2},
        {4, 2},
        {5, 2},
        {6, 3},
        {12, 0},
        {13, 3},
        {14, 0},
        {15, 0},
        {16, 0},
        {17, 0},
        {18, 0}}},
      {"an element whose two faces coincide", {{9, flat}, {9, a}}, {{0, 1}, {1, 1}, {7, 0}}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<int> expected(6 * t.elements.size(), -1);
    for (const auto& p : t.pairs) expected[size_t(p.first)] = p.second;
    for (bool tbb : {false, true}) {
      ScopedUseTBB use(tbb);
      KxRefPtr<KxDataFEMElements> block = MakeBlock(t.elements);
      ASSERT_TRUE(block->ComputeNeighbourInformation());
      EXPECT_EQ(expected, Neighbours(*block));
      EXPECT_EQ(PlainNeighbours(*block), Neighbours(*block));
    }
  }
}

TEST(KxDataFEMElementsTest, MixedTypesOnFewNodesMatchThePlainRule)
{
  // Random volume, shell and quadratic elements on a handful of nodes: coincident,
  // duplicated and degenerate faces in every combination, and nodes from far apart.
  const int types[] = {7, 8, 9, 11, 12, 13, 19, 20, 14, 15, 16, 2};
  for (int nodeRange : {6, 12, 40}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << nodeRange << " nodes, seed " << seed);
      unsigned state = seed;
      auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) & 0xffff);
      };
      std::vector<ElementDef> defs;
      for (int e = 0; e < 300; e++) {
        const int type = types[next() % 12];
        std::vector<int> nodes(KxElementTypeTable[type].numNodes);
        for (int& n : nodes)
          n = next() % nodeRange + (nodeRange == 40 ? (next() % 2) * 1000000 : 0);
        defs.push_back({type, nodes});
      }
      KxRefPtr<KxDataFEMElements> block = MakeBlock(defs);
      const std::vector<int> expected = PlainNeighbours(*block);
      for (bool tbb : {false, true}) {
        ScopedUseTBB use(tbb);
        block->DeleteNeighbourInformation();
        ASSERT_TRUE(block->ComputeNeighbourInformation());
        EXPECT_EQ(expected, Neighbours(*block));
      }
    }
  }
}

TEST(KxDataFEMElementsTest, OneVolumeTypeMatchesThePlainRule)
{
  // A block of one volume type finds a face's element from the face's number: random
  // elements of each volume type on a few nodes, coincident and degenerate faces included.
  for (int type : {7, 8, 9, 11, 12, 13, 19, 20, 14, 15, 16}) {
    const KxElementTypeInfo& info = KxElementTypeTable[type];
    if (!info.isVolume) continue;
    SCOPED_TRACE(testing::Message() << "type " << type);
    unsigned state = unsigned(type);
    const int numElements = 120, n = info.numNodes;
    KxRefPtr<KxDataFEMElements> block(new KxDataFEMElements);
    ASSERT_TRUE(block->Allocate(numElements, n * numElements, false, false, false, 0, false));
    block->SetCommonElementType(type);
    std::vector<int> nodes(static_cast<size_t>(n));
    for (int e = 0; e < numElements; e++) {
      for (int& v : nodes) {
        state = state * 1103515245u + 12345u;
        v = int((state >> 8) % 10u);
      }
      block->SetElementStart(e, n * e);
      block->SetElementNodes(e, nodes.data());
    }
    ASSERT_EQ(nullptr, block->GetElementTypes());
    const std::vector<int> expected = PlainNeighbours(*block);
    for (bool tbb : {false, true}) {
      ScopedUseTBB use(tbb);
      block->DeleteNeighbourInformation();
      ASSERT_TRUE(block->ComputeNeighbourInformation());
      EXPECT_EQ(expected, Neighbours(*block));
    }
  }
}
// The block's neighbours built afresh with 1, 2, 3 and 7 workers are the expected ones.
void ExpectNeighboursForEveryWorkerCount(KxDataFEMElements& block, const std::vector<int>& expected)
{
  for (int workers : {1, 2, 3, 7}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    block.DeleteNeighbourInformation();
    ScopedUseTBB on(workers > 1);
    tbb::task_arena arena(workers);
    bool built = false;
    arena.execute([&] { built = block.ComputeNeighbourInformation(); });
    ASSERT_TRUE(built);
    EXPECT_EQ(expected, Neighbours(block));
  }
}

TEST(KxDataFEMElementsTest, WorkerCountDoesNotChangeTheMatching)
{
  // Enough faces that the buckets are cut into several ranges: a hexahedral lattice alone
  // (one volume type), and the same lattice with random elements of every volume kind on
  // a few of its nodes (tetrahedra, pyramids, wedges, hexahedra, quadratic ones), which
  // share faces with each other and repeat nodes. Each with its node numbers spread so
  // that the buckets are cut into two ranges: 5 times (a bucket per node) and 9 times
  // (wider than the faces are many: folded buckets). Every worker count must give the
  // plain rule's neighbours.
  femtest::HexGrid grid = MakeHexGrid(24, 24, 24, 777);
  KxRefPtr<KxDataFEMElements> mixed(grid.block->Clone());
  mixed->DeleteNeighbourInformation();
  unsigned state = 5;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return int((state >> 8) & 0xffff);
  };
  std::vector<int> kinds;
  for (int type = 0; type < KX_ELEMENT_TYPE_COUNT; type++)
    if (KxElementTypeTable[type].isVolume) kinds.push_back(type);
  for (int e = 0; e < 400; e++) {
    const int type = kinds[size_t(next()) % kinds.size()];
    std::vector<int> nodes(KxElementTypeTable[type].numNodes);
    for (int& n : nodes) n = next() % 10;
    KxElement element;
    element.Set(type, nodes.data(), int(nodes.size()), -1, -1);
    ASSERT_TRUE(mixed->AddElement(&element, 1));
  }
  for (KxDataFEMElements* block : {grid.block.get(), mixed.get()}) {
    for (int spread : {5, 9}) {
      SCOPED_TRACE(testing::Message() << (block == mixed.get() ? "mixed" : "hexahedra")
                                      << ", nodes spread " << spread);
      KxRefPtr<KxDataFEMElements> copy(block->Clone());
      copy->DeleteNeighbourInformation();
      KxIntArray& connectivity = copy->GetConnectivity();
      for (int i = 0; i < connectivity.GetCount(); i++) connectivity[i] *= spread;
      const std::vector<int> expected = PlainNeighbours(*copy);
      ExpectNeighboursForEveryWorkerCount(*copy, expected);
    }
  }
}

// A block of one volume type from the elements' node lists, without a type per element.
KxRefPtr<KxDataFEMElements> OneTypeBlock(int type, const std::vector<std::vector<int>>& elements)
{
  const int n = KxElementTypeTable[type].numNodes, count = int(elements.size());
  KxRefPtr<KxDataFEMElements> block(new KxDataFEMElements);
  EXPECT_TRUE(block->Allocate(count, n * count, false, false, false, 0, false));
  block->SetCommonElementType(type);
  for (int e = 0; e < count; e++) {
    block->SetElementStart(e, n * e);
    block->SetElementNodes(e, elements[size_t(e)].data());
  }
  return block;
}

TEST(KxDataFEMElementsTest, MeshesInLatticeOrderMatchThePlainRuleForEveryWorkerCount)
{
  // Hexahedra and tetrahedra whose element and node numbers follow each other, as a
  // mesher writes them: their faces are packed where they are bucketed and matched a run
  // of buckets at a time. Each mesh carries faces of every kind in place: an element
  // repeated 30 times (a bucket of more faces than are matched pair by pair), a repeated
  // one, an element with a repeated node, and its node numbers spread five times (still a
  // bucket per node). Every worker count must give the plain rule's neighbours.
  constexpr int side = 16;
  auto node = [](int i, int j, int k) { return i + (side + 1) * (j + (side + 1) * k); };
  std::vector<std::vector<int>> hexahedra, tetrahedra;
  for (int k = 0; k < side; k++)
    for (int j = 0; j < side; j++)
      for (int i = 0; i < side; i++) {
        int c[8];
        for (int v = 0; v < 8; v++) c[v] = node(i + (v & 1), j + ((v >> 1) & 1), k + (v >> 2));
        hexahedra.push_back({c[0], c[1], c[3], c[2], c[4], c[5], c[7], c[6]});
        // Six tetrahedra along the cell's diagonal, one per order of the three axes.
        const int axes[6][3] = {{1, 2, 4}, {1, 4, 2}, {2, 1, 4}, {2, 4, 1}, {4, 1, 2}, {4, 2, 1}};
        for (const auto& a : axes) tetrahedra.push_back({c[0], c[a[0]], c[a[0] + a[1]], c[7]});
        const int cell = i + side * (j + side * k);
        if (cell == 1234) {
          for (int r = 0; r < 29; r++) hexahedra.push_back(hexahedra.back());
          tetrahedra.push_back(tetrahedra.back());
        }
        if (cell == 2345) {
          hexahedra.push_back({c[0], c[1], c[3], c[2], c[4], c[4], c[7], c[6]});
          tetrahedra.push_back({c[0], c[0], c[3], c[7]});
        }
      }
  const std::pair<const char*, KxRefPtr<KxDataFEMElements>> meshes[] = {
      {"hexahedra", OneTypeBlock(9, hexahedra)}, {"tetrahedra", OneTypeBlock(7, tetrahedra)}};
  for (const auto& [name, block] : meshes) {
    for (int spread : {1, 5}) {
      SCOPED_TRACE(testing::Message() << name << ", nodes spread " << spread);
      KxRefPtr<KxDataFEMElements> copy(block->Clone());
      KxIntArray& connectivity = copy->GetConnectivity();
      for (int i = 0; i < connectivity.GetCount(); i++) connectivity[i] *= spread;
      const std::vector<int> expected = PlainNeighbours(*copy);
      int inner = 0;
      for (int f : expected) inner += f >= 0;
      EXPECT_LT(expected.size() / 2, size_t(inner));
      ExpectNeighboursForEveryWorkerCount(*copy, expected);
    }
  }
}

TEST(KxDataFEMElementsTest, FailedAllocationsLeaveNoNeighbourInformation)
{
  femtest::HexGrid grid = MakeHexGrid(3, 3, 3, 5);
  KxRefPtr<KxDataFEMElements> reference(grid.block->Clone());
  ASSERT_TRUE(reference->ComputeNeighbourInformation());
  // Each allocation of the matching in turn fails; past the last one the build succeeds.
  bool built = false;
  for (int n = 1; n < 20 && !built; n++) {
    SCOPED_TRACE(n);
    KxSetAllocationFailure(n);
    built = grid.block->ComputeNeighbourInformation();
    KxSetAllocationFailure(0);
    EXPECT_EQ(built, grid.block->HasNeighbourInformation());
  }
  ASSERT_TRUE(built);
  EXPECT_EQ(Neighbours(*reference), Neighbours(*grid.block));
}

TEST(KxDataFEMElementsTest, AdoptElementsTakesTheArraysOrLeavesThem)
{
  struct Case {
    const char* name;
    int type, numElements, refs, ids;  // ids -1: no ID array
    bool taken;
  };
  const Case cases[] = {
      {"two hexahedra with IDs", 9, 2, 16, 2, true},
      {"two hexahedra without IDs", 9, 2, 16, -1, true},
      {"one node short", 9, 2, 15, 2, false},
      {"an ID short", 9, 2, 16, 1, false},
      {"a type outside the table", 23, 2, 16, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxIntArray connectivity, ids;
    for (int i = 0; i < c.refs; i++) connectivity.Add(100 + i);
    for (int i = 0; i < c.ids; i++) ids.Add(7 + i);
    KxRefPtr<KxDataFEMElements> b = MakeBlock({{7, {0, 1, 2, 3}}});
    EXPECT_EQ(c.taken,
              b->AdoptElements(c.type, c.numElements, connectivity, c.ids >= 0 ? &ids : nullptr));
    if (!c.taken) {
      EXPECT_EQ(c.refs, connectivity.GetCount());
      EXPECT_EQ(c.ids < 0 ? 0 : c.ids, ids.GetCount());
      EXPECT_EQ(1, b->GetNumElements());
      continue;
    }
    EXPECT_EQ(0, connectivity.GetCount());
    EXPECT_EQ(0, ids.GetCount());
    ExpectConsistent(*b);
    ASSERT_EQ(2, b->GetNumElements());
    EXPECT_EQ(9, b->GetElementType(1));
    EXPECT_EQ(std::vector<int>({108, 109, 110, 111, 112, 113, 114, 115}), Nodes(*b, 1));
    if (c.ids < 0) {
      EXPECT_EQ(nullptr, b->GetUserIDs());
    } else {
      ASSERT_NE(nullptr, b->GetUserIDs());
      EXPECT_EQ(8, (*b->GetUserIDs())[1]);
    }
  }
  // Out of memory: the arrays stay with the caller and the block as it was.
  KxIntArray connectivity;
  for (int i = 0; i < 8; i++) connectivity.Add(i);
  KxRefPtr<KxDataFEMElements> b = MakeBlock({{7, {0, 1, 2, 3}}});
  KxSetAllocationFailure(1);
  EXPECT_FALSE(b->AdoptElements(9, 1, connectivity, nullptr));
  KxSetAllocationFailure(0);
  EXPECT_EQ(8, connectivity.GetCount());
  EXPECT_EQ(7, b->GetElementType(0));
}

TEST(KxDataFEMElementsTest, ConcurrentRequestsBuildTheNeighboursOnce)
{
  femtest::HexGrid grid = MakeHexGrid(12, 12, 12, 7);
  ScopedUseTBB on(true);
  std::vector<std::thread> threads;
  std::vector<int> results(6, 0);
  for (int t = 0; t < 6; t++)
    threads.emplace_back([&, t] { results[t] = grid.block->ComputeNeighbourInformation(); });
  for (std::thread& t : threads) t.join();
  for (int r : results) EXPECT_EQ(1, r);
  KxRefPtr<KxDataFEMElements> reference(grid.block->Clone());
  reference->DeleteNeighbourInformation();
  ASSERT_TRUE(reference->ComputeNeighbourInformation());
  EXPECT_EQ(Neighbours(*reference), Neighbours(*grid.block));
}

TEST(KxDataFEMElementsTest, FaceNodeNumbering)
{
  // Element-face-node items follow the surface lists: Quad_8 has one face of 8 nodes
  // (not its 18 display-polygon nodes), a beam none.
  KxRefPtr<KxDataFEMElements> b =
      MakeBlock({{9, kHex0}, {5, {0, 1, 2, 3, 4, 5, 6, 7}}, {0, {1, 2}}, {12, {0, 1, 2, 3, 4, 5}}});
  EXPECT_EQ(6 + 1 + 0 + 5, b->GetNumElementSurfaces(-1));
  EXPECT_EQ(24 + 8 + 0 + 18, b->GetNumElementSurfaceNodes(-1));
  EXPECT_EQ(8, b->GetNumElementSurfaceNodes(1));
  EXPECT_EQ(0, b->GetNumElementSurfaceNodes(2));
  KxIntArray starts;
  ASSERT_TRUE(b->ComputeElementSurfaceNodeStartArray(starts));
  EXPECT_EQ(50, starts.GetCount());
  const int expected[12] = {0, 4, 8, 12, 16, 20, 24, 32, 35, 38, 42, 46};
  for (int i = 0; i < 12; i++) EXPECT_EQ(expected[i], starts[i]) << i;
  EXPECT_EQ(24, b->GetElementSurfaceNodeOffset(1, 0));
  EXPECT_EQ(32 + 3 + 3, b->GetElementSurfaceNodeOffset(3, 2));

  // The hash is a plain remainder of the node sum, also for node numbers near INT_MAX.
  EXPECT_EQ((0 + 3 + 2 + 1) % 5, b->GetFaceHash(0, 0, 5));
  KxRefPtr<KxDataFEMElements> big = MakeBlock({{16, {INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX - 2}}});
  const long long sum = 4LL * INT_MAX - 3;
  EXPECT_EQ(int(sum % 1000), big->GetFaceHash(0, 0, 1000));
}

// ---------------------------------------------------------------- points of elements

TEST(KxDataFEMElementsTest, ParametricPointsReachTheCornerNodes)
{
  // One element of each family over distinct, irregular coordinates: every corner's
  // parametric position maps back onto that corner.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  for (int i = 0; i < 20; i++)
    nodes->AddNode(KxVector(float(i % 3) + 0.1f * i, float(i / 3) - 0.05f * i, 0.3f * i));
  const std::vector<ElementDef> defs = {
      {0, {0, 1}},
      {1, {0, 1, 2}},
      {2, {0, 1, 2}},
      {4, {0, 1, 2, 3}},
      {7, {0, 1, 2, 3}},
      {9, kHex0},
      {12, {0, 1, 2, 3, 4, 5}},
      {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  KxRefPtr<KxDataFEMElements> b = MakeBlock(defs);
  for (int e = 0; e < b->GetNumElements(); e++) {
    const int type = b->GetElementType(e);
    const int corners = type == 1 ? 3 : KxElementTypeTable[type].numCornerNodes;
    for (int k = 0; k < corners; k++) {
      KxVector rst, p;
      b->GetElementNodeParametricCoordinates(e, k, rst);
      b->ParametricToGlobal(e, rst, *nodes, p);
      const KxVector& expected = (*nodes->GetCoordinates())[b->GetElementNodes(e)[k]];
      EXPECT_NEAR(expected.x, p.x, 1e-5f) << "type " << type << " node " << k;
      EXPECT_NEAR(expected.y, p.y, 1e-5f) << "type " << type << " node " << k;
      EXPECT_NEAR(expected.z, p.z, 1e-5f) << "type " << type << " node " << k;
    }
  }
  KxVector zero(1, 1, 1);
  KxDataFEMElements::GetNodeParametricCoordinates(9, 20, zero);
  EXPECT_TRUE(zero == KxVector());
  KxDataFEMElements::GetNodeParametricCoordinates(19, 0, zero);
  EXPECT_TRUE(zero == KxVector());
}

TEST(KxDataFEMElementsTest, CentresAndShrunkPoints)
{
  femtest::HexGrid grid = MakeHexGrid(1, 1, 1);
  KxDataFEMElements& b = *grid.block;
  KxVector c, p;
  b.GetElementCenter(0, *grid.nodes, c);
  EXPECT_TRUE(c == KxVector(0.5f, 0.5f, 0.5f));
  b.ParametricToGlobal(0, KxVector(0, 0, 0), *grid.nodes, p);
  EXPECT_TRUE(p == c);
  b.ParametricToGlobal(0, KxVector(1, 1, 1), *grid.nodes, p);
  EXPECT_TRUE(p == (*grid.nodes->GetCoordinates())[b.GetElementNodes(0)[6]]);

  // Shrink 0 at a face centre pulls the point in to 0.75.
  b.GetShrunkElementPoint(0, KxVector(1, 0, 0), *grid.nodes, 0, p);
  EXPECT_NEAR(0.875f, p.x, 1e-6f);
  b.GetShrunkElementPoint(0, KxVector(1, 0, 0), *grid.nodes, 0.5f, p);
  EXPECT_NEAR(0.75f, p.x, 1e-6f);

  const float one = 1, half = 0.5f;
  for (int face = 0; face < 6; face++) {
    EXPECT_EQ(4, b.GetFaceCenter(0, face, *grid.nodes, p, &one));
    EXPECT_NEAR(0, p.SquaredDistance(c), 1e-12f);
  }
  b.GetFaceCenter(0, 1, *grid.nodes, p, nullptr);  // the top face
  EXPECT_TRUE(p == KxVector(0.5f, 0.5f, 1));
  b.GetFaceCenter(0, 1, *grid.nodes, p, &half);
  EXPECT_TRUE(p == KxVector(0.5f, 0.5f, 0.75f));
  EXPECT_EQ(0, b.GetFaceCenter(0, 255, *grid.nodes, p, nullptr));
  EXPECT_TRUE(p == c);

  // Triangles: both upper corners are node 2.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->AddNode(KxVector(0, 0, 0));
  nodes->AddNode(KxVector(2, 0, 0));
  nodes->AddNode(KxVector(0, 2, 0));
  KxRefPtr<KxDataFEMElements> tri = MakeBlock({{2, {0, 1, 2}}, {21, {}}});
  tri->ParametricToGlobal(0, KxVector(1, 1, 0), *nodes, p);
  EXPECT_TRUE(p == KxVector(0, 2, 0));
  tri->ParametricToGlobal(0, KxVector(-1, 1, 0), *nodes, p);
  EXPECT_TRUE(p == KxVector(0, 2, 0));
  // An element without nodes has no node 0 to start from.
  tri->ParametricToGlobal(1, KxVector(0.5f, 0, 0), *nodes, p);
  EXPECT_TRUE(p == KxVector(0.5f, 0, 0));
  tri->GetElementCenter(1, *nodes, p);
  EXPECT_TRUE(p == KxVector());
}

}  // namespace
