// Face-set clean-up: unused nodes, coincident polygons, repeated nodes, size order.
#include <gtest/gtest.h>

#include <vector>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxIFS.h"
#include "KxNodes.h"

namespace {

using Polygons = std::vector<std::vector<int>>;

// Builds a set polygon by polygon without elements. The size 255 marks the polygons as having no
// common size, so readers take each start and count from the arrays.
KxRefPtr<KxIFS> Make(const Polygons& polygons)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  for (size_t i = 0; i < polygons.size(); i++)
    EXPECT_TRUE(ifs->AddGrowPolygon(polygons[i].data(), int(polygons[i].size()), -1));
  ifs->SetConstNumPolygonNodes(255);
  return ifs;
}

// Copies the polygons out in their stored order, so a comparison checks the order of polygons and
// of nodes as well as their content.
Polygons Read(const KxIFS& ifs)
{
  Polygons out;
  for (int i = 0; i < ifs.GetNumPolygons(); i++) {
    const int* p = ifs.GetPolygonNodes(i);
    out.emplace_back(p, p + ifs.GetPolygonNodeCount(i));
  }
  return out;
}

// A missing table reads as an empty vector, which lets a test check that no table was written
// without handling null.
std::vector<int> Table(const KxIntArray* a)
{
  return a ? std::vector<int>(a->GetData(), a->GetData() + a->GetCount()) : std::vector<int>();
}

// Corners 0 to 3 go round the bottom and 4 to 7 lie above them. Each face is wound so that its
// normal points out of the cell, so two neighbouring cells list their shared face in opposite
// directions.
const int kHexFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

void AddHexFaces(Polygons& out, const int corner[8])
{
  for (const auto& f : kHexFaces)
    out.push_back({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]});
}

TEST(KxIFSCleanupTest, InteriorPolygonsGoInPairs)
{
  // Two hexahedra sharing the face (1, 2, 6, 5) = (8, 11, 15, 12) of the second.
  Polygons faces;
  const int a[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  // The second cell uses the first one's numbers 1, 2, 5 and 6 for the common corners. Its face
  // {3, 0, 4, 7} becomes (2, 1, 5, 6), the same nodes as (1, 2, 6, 5) wound the other way, so
  // matching cannot depend on node order. Of 12 faces, 10 remain.
  const int b[8] = {1, 8, 9, 2, 5, 10, 11, 6};
  AddHexFaces(faces, a);
  AddHexFaces(faces, b);
  KxRefPtr<KxIFS> ifs = Make(faces);
  ASSERT_TRUE(ifs->RemoveInteriorPolygons());
  Polygons kept = Read(*ifs);
  ASSERT_EQ(10u, kept.size());
  for (const auto& p : kept) EXPECT_NE((std::vector<int>{1, 2, 6, 5}), p);

  // Every copy of a repeated polygon goes, not just an even number: three copies leave only (5, 6,
  // 7). Polygons match only with equal sizes and equal node multiplicity, so (1, 1, 2, 3) and (1,
  // 2, 3, 3) both stay. If nothing would remain, the call returns false and leaves the set
  // untouched.
  struct Case {
    const char* name;
    Polygons polygons;
    bool result;
    size_t kept;
  } cases[] = {
      {"one polygon", {{0, 1, 2}}, true, 1},
      {"three copies", {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {5, 6, 7}}, true, 1},
      // A repeated node is not another node of the other polygon.
      {"degenerate", {{1, 1, 2, 3}, {1, 2, 3, 3}}, true, 2},
      {"all interior", {{0, 1, 2}, {2, 1, 0}}, false, 2},
      {"sizes differ", {{0, 1, 2}, {0, 1, 2, 2}}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxRefPtr<KxIFS> set = Make(c.polygons);
    EXPECT_EQ(c.result, set->RemoveInteriorPolygons());
    EXPECT_EQ(c.kept, size_t(set->GetNumPolygons()));
  }
}

TEST(KxIFSCleanupTest, InteriorPolygonsTheSameWithAndWithoutTBB)
{
  // All faces of a 15 x 15 x 15 block: only the outer ones stay.
  const int n = 15, m = n + 1;
  Polygons faces;
  for (int z = 0; z < n; z++)
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) {
        // Numbers the grid nodes with x running fastest, so neighbouring cells give a shared
        // corner the same index. For cell (0, 0, 0), id(1, 1, 1) is (16 + 1) * 16 + 1 = 273.
        auto id = [&](int i, int j, int k) { return ((z + k) * m + (y + j)) * m + (x + i); };
        const int c[8] = {id(0, 0, 0), id(1, 0, 0), id(1, 1, 0), id(0, 1, 0),
                          id(0, 0, 1), id(1, 0, 1), id(1, 1, 1), id(0, 1, 1)};
        AddHexFaces(faces, c);
      }
  Polygons results[2];
  // The switch is global, so its earlier value is put back for the tests that follow. The check in
  // the loop is an EXPECT, which does not leave the function, so the restore is reached even when
  // it fails.
  const bool was = KxAPIGetUseTBB();
  for (int tbb = 0; tbb < 2; tbb++) {
    KxAPISetUseTBB(tbb == 1);
    KxRefPtr<KxIFS> ifs = Make(faces);
    EXPECT_TRUE(ifs->RemoveInteriorPolygons());
    results[tbb] = Read(*ifs);
  }
  KxAPISetUseTBB(was);
  // The block has 15 * 15 * 15 * 6 = 20250 faces, of which 6 * 225 = 1350 lie on the outside.
  EXPECT_EQ(size_t(6 * n * n), results[0].size());
  // Both runs must also agree on the order of the polygons, so threading may not change the
  // sequence.
  EXPECT_TRUE(results[0] == results[1]);
}

TEST(KxIFSCleanupTest, RemoveUnusedNodesRenumbersInOrder)
{
  KxRefPtr<KxIFS> ifs = Make({{5, 2, 9}});
  KxRefPtr<KxNodes> in(new KxNodes(true, false));
  for (int i = 0; i < 10; i++) in->AddNode(KxVector(float(i), 0, 0), 100 + i);
  KxRefPtr<KxNodes> out(new KxNodes(true, false));
  // Kept nodes are numbered by their old index, not by first use: 2, 5, 9 become 0, 1, 2, so (5,
  // 2, 9) turns into (1, 0, 2). The input keeps its ten nodes, which the second half of the test
  // needs.
  ASSERT_TRUE(ifs->RemoveUnusedNodes(*in, *out));
  EXPECT_EQ((Polygons{{1, 0, 2}}), Read(*ifs));
  ASSERT_EQ(3, out->GetNumNodes());
  const float xs[3] = {2, 5, 9};
  for (int i = 0; i < 3; i++) {
    KxNodeInfo info;
    out->GetNode(i, info);
    EXPECT_EQ(xs[i], info.coordinate.x);
    EXPECT_EQ(100 + int(xs[i]), info.id);
  }

  // In place: the node array itself shrinks, IDs along.
  KxRefPtr<KxIFS> again = Make({{5, 2, 9}});
  // A fresh face set is needed because the first one already holds the new numbers. With one array
  // as source and target, nodes move down within it, which works because a node's new index is
  // never above its old one.
  ASSERT_TRUE(again->RemoveUnusedNodes(*in, *in));
  ASSERT_EQ(3, in->GetNumNodes());
  KxNodeInfo last;
  in->GetNode(2, last);
  EXPECT_EQ(9.0f, last.coordinate.x);
  EXPECT_EQ(109, last.id);
  KxBoundingBox box;
  ASSERT_NE(nullptr, in->GetBoundingBox(&box));
  EXPECT_EQ(9.0f, box.max.x);
}

TEST(KxIFSCleanupTest, CompactPolygons)
{
  // The flag decides only whether repeats inside a surviving polygon are removed. Polygons with a
  // single distinct node, such as (1), (2, 2) and (3, 3, 3), go either way.
  struct Case {
    bool removeRepeats;
    Polygons in, out;
  } cases[] = {
      {true, {{4, 4, 7, 8, 4}}, {{4, 7, 8}}},
      {false, {{4, 4, 7, 8, 4}}, {{4, 4, 7, 8, 4}}},
      {true, {{1}, {2, 2}, {0, 1, 2}}, {{0, 1, 2}}},
      {false, {{1}, {2, 2}, {0, 1, 2}, {3, 3, 3}}, {{0, 1, 2}}},
  };
  for (const Case& c : cases) {
    KxRefPtr<KxIFS> ifs = Make(c.in);
    ASSERT_TRUE(ifs->CompactPolygons(c.removeRepeats));
    EXPECT_EQ(c.out, Read(*ifs));
  }
  // Sizes 5 and 3 become 3 and 3, so the set gains a constant size and the second polygon's start
  // moves from 5 to 3.
  KxRefPtr<KxIFS> shrunk = Make({{4, 4, 7, 8, 4}, {1, 2, 3}});
  ASSERT_TRUE(shrunk->CompactPolygons(true));
  EXPECT_EQ(3, shrunk->GetConstNumPolygonNodes());
  EXPECT_EQ(3, shrunk->GetPolygonStart(1));
}

TEST(KxIFSCleanupTest, SortBySize)
{
  const Polygons mixed = {{0, 1, 2}, {0, 1, 2, 3}, {4, 5, 6}};
  KxRefPtr<KxIFS> ifs = Make(mixed);
  // Without permission to reorder, sizes 3, 4, 3 cannot be described as one run per size. The call
  // fails, writes no tables and leaves the order alone.
  EXPECT_FALSE(ifs->SortPolygonsBySize(false));
  EXPECT_TRUE(Table(ifs->GetSizeGroupFirst()).empty());
  EXPECT_EQ(mixed, Read(*ifs));

  ASSERT_TRUE(ifs->SortPolygonsBySize(true));
  EXPECT_EQ((Polygons{{0, 1, 2}, {4, 5, 6}, {0, 1, 2, 3}}), Read(*ifs));
  // Entry s - 1 describes size s: the triangles start at polygon 0 and number 2, the quadrilateral
  // starts at 2 and numbers 1. A first index of -1 goes with a count of 0. Polygons of equal size
  // keep their order.
  EXPECT_EQ((std::vector<int>{-1, -1, 0, 2, -1}), Table(ifs->GetSizeGroupFirst()));
  EXPECT_EQ((std::vector<int>{0, 0, 2, 1, 0}), Table(ifs->GetSizeGroupCount()));
  int first = -5, count = -5;
  ASSERT_TRUE(ifs->GetPolygonSizeRange(4, &first, &count));
  EXPECT_EQ(2, first);
  EXPECT_EQ(1, count);
  EXPECT_FALSE(ifs->GetPolygonSizeRange(255, &first, &count));
  ASSERT_TRUE(ifs->FindPolygonSizeRange(3, &first, &count));
  EXPECT_EQ(0, first);
  EXPECT_EQ(2, count);
  // Already in runs: the tables are written without reordering.
  ASSERT_TRUE(ifs->SortPolygonsBySize(false));
  EXPECT_TRUE(ifs->HasPolygonSizeGroups());

  KxRefPtr<KxIFS> unsorted = Make(mixed);
  // The triangles are polygons 0 and 2, which is no contiguous range, so the search fails and sets
  // first to -1.
  EXPECT_FALSE(unsorted->FindPolygonSizeRange(3, &first, &count));
  EXPECT_EQ(-1, first);

  // A polygon without nodes belongs to no group.
  KxRefPtr<KxIFS> empty = Make({{0, 1, 2, 3}, {}, {0, 1, 2}});
  // One empty polygon makes the grouping refuse the whole set, and the order stays as it was.
  EXPECT_FALSE(empty->GroupPolygonsBySize());
  EXPECT_EQ((Polygons{{0, 1, 2, 3}, {}, {0, 1, 2}}), Read(*empty));
  // Its runs are still contiguous; drawing simply meets it in no group.
  EXPECT_TRUE(empty->SortPolygonsBySize(false));
  EXPECT_EQ((std::vector<int>{-1, -1, 2, 0, -1}), Table(empty->GetSizeGroupFirst()));

  KxRefPtr<KxIFS> grouped = Make({{0, 1, 2, 3, 4}, {7}, {0, 1, 2}, {5, 6}});
  // Grouping orders polygons by rising size, but unlike sorting it leaves no size tables behind.
  ASSERT_TRUE(grouped->GroupPolygonsBySize());
  EXPECT_EQ((Polygons{{7}, {5, 6}, {0, 1, 2}, {0, 1, 2, 3, 4}}), Read(*grouped));
  EXPECT_FALSE(grouped->HasPolygonSizeGroups());
}

}  // namespace
