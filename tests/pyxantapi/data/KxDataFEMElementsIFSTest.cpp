// The outer surface of element blocks as a part face set: which faces become polygons,
// with which element and face, and the element-flag byte of every element.
#include "KxDataFEMElements.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <map>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxElement.h"
#include "KxPartIFS.h"
#include "pyxantapi/TBBTestSupport.h"

namespace {

using femtest::MakeBlock;
using femtest::MakeHexGrid;

using femtest::kHex0;
using femtest::kHex1;

struct Surface {
  int polygons = 0;
  std::map<int, int> bySize;            // node count -> polygons
  std::vector<int> polygonsPerElement;  // element -> polygons
  std::vector<int> elementFlags;
  std::vector<std::pair<int, int>> elementAndFace;
};

Surface Read(const KxPartIFS& ifs, int numElements)
{
  Surface s;
  s.polygons = ifs.GetNumPolygons();
  s.polygonsPerElement.assign(size_t(numElements), 0);
  for (int i = 0; i < s.polygons; i++) {
    s.bySize[ifs.GetPolygonNodeCount(i)]++;
    s.polygonsPerElement[size_t(ifs.GetPolygonElement(i))]++;
    s.elementAndFace.emplace_back(ifs.GetPolygonElement(i), ifs.GetPolygonFace(i));
  }
  for (int e = 0; e < ifs.GetNumElementFlags(); e++)
    s.elementFlags.push_back(ifs.GetElementFlag(e));
  return s;
}

Surface Build(KxDataFEMElements& b, const unsigned char* flags, unsigned char mask,
              unsigned char value, const KxUbyteArray* shown, bool outerOnly,
              bool cornerOnly = false)
{
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  EXPECT_TRUE(b.CreateIFS(ifs.get(), flags, mask, value, shown, outerOnly, cornerOnly));
  return Read(*ifs, b.GetNumElements());
}

TEST(KxDataFEMElementsIFSTest, CubeOfEightHexahedra)
{
  femtest::HexGrid grid = MakeHexGrid(2, 2, 2, 99);
  Surface outer = Build(*grid.block, nullptr, 0, 0, nullptr, true);
  EXPECT_EQ(24, outer.polygons);
  EXPECT_EQ(24, outer.bySize[4]);
  for (int n : outer.polygonsPerElement) EXPECT_EQ(3, n);  // each corner cube shows 3 faces
  EXPECT_EQ(std::vector<int>(8, 0), outer.elementFlags);
  // Every polygon names a face of its element that has no neighbour.
  for (auto [e, face] : outer.elementAndFace) {
    int nb;
    grid.block->GetNeighbour(e, face, &nb, nullptr);
    EXPECT_EQ(-1, nb);
  }

  Surface all = Build(*grid.block, nullptr, 0, 0, nullptr, false);
  EXPECT_EQ(48, all.polygons);
}

TEST(KxDataFEMElementsIFSTest, FlagFilterAndShownArray)
{
  KxRefPtr<KxDataFEMElements> b = MakeBlock({{9, kHex0}, {9, kHex1}});
  // Element 1 is filtered out: the shared face belongs to element 0's surface.
  const unsigned char flags[2] = {0x10, 0x11};
  Surface filtered = Build(*b, flags, 1, 0, nullptr, true);
  EXPECT_EQ(6, filtered.polygons);
  EXPECT_EQ((std::vector<int>{6, 0}), filtered.polygonsPerElement);
  EXPECT_EQ((std::vector<int>{0x10, 0x11}), filtered.elementFlags);

  // Element 1 is not shown: element 0 keeps the shared face, element 1 (still taking part)
  // loses it behind the shown element 0.
  KxUbyteArray shown;
  shown.Add(1);
  shown.Add(0);
  Surface hidden = Build(*b, nullptr, 0, 0, &shown, true);
  EXPECT_EQ((std::vector<int>{6, 5}), hidden.polygonsPerElement);
  EXPECT_EQ((std::vector<int>{2, 0}), hidden.elementFlags);

  Surface both = Build(*b, nullptr, 0, 0, nullptr, true);
  EXPECT_EQ((std::vector<int>{5, 5}), both.polygonsPerElement);

  // Nothing passes the filter: true, and the face set is left alone.
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  const unsigned char none[2] = {1, 1};
  EXPECT_TRUE(b->CreateIFS(ifs.get(), none, 1, 0, nullptr, true, false));
  EXPECT_EQ(0, ifs->GetNumPolygons());
  EXPECT_EQ(0, ifs->GetNumElementFlags());

  KxUbyteArray tooShort;
  tooShort.Add(1);
  EXPECT_FALSE(b->CreateIFS(ifs.get(), nullptr, 0, 0, &tooShort, true, false));
}

TEST(KxDataFEMElementsIFSTest, ElementKinds)
{
  struct Case {
    const char* name;
    std::vector<femtest::ElementDef> elements;
    bool cornerOnly;
    int polygons;
    std::map<int, int> bySize;
  };
  const std::vector<Case> cases = {
      {"two stacked shells", {{16, {0, 1, 2, 3}}, {16, {3, 2, 1, 0}}}, false, 2, {{4, 2}}},
      {"Quad_8 as triangles", {{5, {0, 1, 2, 3, 4, 5, 6, 7}}}, false, 6, {{3, 6}}},
      {"Quad_8 by corners", {{5, {0, 1, 2, 3, 4, 5, 6, 7}}}, true, 1, {{4, 1}}},
      {"Hexahedron_20",
       {{11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}},
       false,
       36,
       {{3, 36}}},
      {"beams and a point", {{0, {0, 1}}, {1, {1, 2, 3}}, {18, {4}}}, false, 4, {{1, 1}, {2, 3}}},
      {"tetrahedron on half a face", {{9, kHex0}, {7, {4, 5, 6, 20}}}, false, 10, {{3, 4}, {4, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxRefPtr<KxDataFEMElements> b = MakeBlock(c.elements);
    Surface s = Build(*b, nullptr, 0, 0, nullptr, true, c.cornerOnly);
    EXPECT_EQ(c.polygons, s.polygons);
    EXPECT_EQ(c.bySize, s.bySize);
    EXPECT_EQ(std::vector<int>(c.elements.size(), 0), s.elementFlags);
  }

  // Polygons of elements without faces carry face 255; the triangles of a quadratic
  // face carry that face's number.
  KxRefPtr<KxDataFEMElements> beams = MakeBlock({{1, {1, 2, 3}}});
  Surface lines = Build(*beams, nullptr, 0, 0, nullptr, true);
  for (auto [e, face] : lines.elementAndFace) EXPECT_EQ(255, face);
  std::vector<int> hex20(20);
  for (int i = 0; i < 20; i++) hex20[i] = i;
  KxRefPtr<KxDataFEMElements> quadratic = MakeBlock({{11, hex20}});
  Surface tris = Build(*quadratic, nullptr, 0, 0, nullptr, true);
  std::map<int, int> perFace;
  for (auto [e, face] : tris.elementAndFace) perFace[face]++;
  EXPECT_EQ((std::map<int, int>{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}), perFace);
}

TEST(KxDataFEMElementsIFSTest, DegenerateHexahedraOnTheSurface)
{
  // Two hexahedra that each repeat a node on their common side: their faces hold the
  // same distinct nodes in different multiplicities, so neither hides the other's.
  KxRefPtr<KxDataFEMElements> b =
      MakeBlock({{9, {0, 1, 10, 11, 1, 5, 12, 13}}, {9, {0, 1, 20, 21, 5, 5, 22, 23}}});
  Surface s = Build(*b, nullptr, 0, 0, nullptr, true);
  EXPECT_EQ(12, s.polygons);
}

// Everything a face set holds, in order: per polygon its element, face and nodes, then
// the element flags.
std::vector<int> SurfaceBytes(const KxPartIFS& ifs)
{
  std::vector<int> out;
  for (int i = 0; i < ifs.GetNumPolygons(); i++) {
    out.push_back(ifs.GetPolygonElement(i));
    out.push_back(ifs.GetPolygonFace(i));
    out.push_back(ifs.GetPolygonNodeCount(i));
    const int* nodes = ifs.GetPolygonNodes(i);
    out.insert(out.end(), nodes, nodes + ifs.GetPolygonNodeCount(i));
  }
  for (int e = 0; e < ifs.GetNumElementFlags(); e++) out.push_back(ifs.GetElementFlag(e));
  return out;
}

TEST(KxDataFEMElementsIFSTest, ParallelAndSequentialSurfacesAgree)
{
  // 34 x 34 x 29 hexahedra numbered in random order, so that the element chunks have
  // inner and outer faces each, then a degenerate hexahedron, a repeated one whose faces
  // come twice, a wedge, a tetrahedron, a shell, a beam and a point.
  femtest::HexGrid grid = MakeHexGrid(34, 34, 29, 777);
  KxDataFEMElements& grown = *grid.block;
  const int* first = grown.GetElementNodes(0);
  const std::vector<std::pair<int, std::vector<int>>> extras = {
      {9, {0, 1, 1, 5, 7, 7, 7, 7}},
      {9, std::vector<int>(first, first + 8)},
      {12, {first[0], first[1], first[2], first[4], first[5], first[6]}},
      {7, {3, 4, 5, 6}},
      {16, {first[0], first[1], first[2], first[3]}},
      {1, {1, 2, 3}},
      {18, {4}}};
  std::vector<KxElement> records(extras.size());
  for (size_t i = 0; i < extras.size(); i++)
    records[i].Set(extras[i].first, extras[i].second.data(), int(extras[i].second.size()), -1, -1);
  ASSERT_TRUE(grown.AddElement(records.data(), int(records.size())));
  const int n = grown.GetNumElements();
  // Every seventh element filtered out and every fifth not shown, so that inner faces
  // come out too.
  std::vector<unsigned char> flags(static_cast<size_t>(n));
  KxUbyteArray shown;
  for (int e = 0; e < n; e++) {
    flags[size_t(e)] = e % 7 == 3 ? 0x21 : 0x20;
    shown.Add(e % 5 == 2 ? 0 : 1);
  }
  struct Road {
    const char* name;
    const unsigned char* flags;
    const KxUbyteArray* shown;
    bool outerOnly;
    bool cornerOnly;
  };
  const Road roads[] = {{"outer faces", nullptr, nullptr, true, false},
                        {"filtered and shown", flags.data(), &shown, true, false},
                        {"by corners", flags.data(), nullptr, true, true},
                        {"all faces", nullptr, &shown, false, false}};
  auto build = [&](KxDataFEMElements& block, const Road& road) {
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    EXPECT_TRUE(
        block.CreateIFS(ifs.get(), road.flags, 1, 0, road.shown, road.outerOnly, road.cornerOnly));
    return SurfaceBytes(*ifs);
  };
  std::vector<std::vector<int>> sequential;
  {
    ScopedUseTBB off(false);
    for (const Road& road : roads) sequential.push_back(build(grown, road));
  }
  // Three chunks of elements: fewer workers than chunks, and more.
  for (int workers : {2, 7}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    // A copy finds its neighbours on the workers too.
    KxRefPtr<KxDataFEMElements> copy(grown.Clone());
    copy->DeleteNeighbourInformation();
    ScopedUseTBB on(true);
    tbb::task_arena arena(workers);
    for (size_t r = 0; r < std::size(roads); r++) {
      SCOPED_TRACE(roads[r].name);
      ASSERT_FALSE(sequential[r].empty());
      std::vector<int> parallel;
      arena.execute([&] { parallel = build(*copy, roads[r]); });
      EXPECT_TRUE(parallel == sequential[r]);
    }
  }
}

}  // namespace
