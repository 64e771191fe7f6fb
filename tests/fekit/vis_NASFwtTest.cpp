/*
 * Checks how the NASTRAN writer numbers and orders element sides against the kit's shape
 * functions. One test runs side numbers through a table of expected kit faces and edges. The
 * others take a face or edge from the kit as reference and compare the writer's node positions
 * with it, so expected orders are permutations of kit positions, not literal node lists.
 */
#include "writers/vis_NASFwt.h"

#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NASFwt, SideNumbersToKitFacesAndEdges)
{
  // Enttype 3 is a face and 2 an edge. Side 3 of shape 3 is edge 3 under feature 1 but edge 2
  // under feature 2, where side 1 is the face. An unmatched side still sets enttype, so only
  // number keeps its 99.
  const struct {
    int feature, shape, side;
    int number, enttype;  // expected; number 99 = left as set
  } cases[] = {
      {1, 7, 6, 2, 3}, {1, 7, 3, 6, 3}, {1, 7, 7, 99, 3}, {1, 7, 1, 1, 3},  {1, 4, 3, 4, 3},
      {1, 4, 4, 3, 3}, {1, 6, 5, 2, 3}, {1, 5, 5, 5, 3},  {2, 3, 1, 1, 3},  {2, 3, 3, 2, 2},
      {1, 3, 3, 3, 2}, {2, 2, 2, 1, 2}, {4, 1, 5, 1, 2},  {1, 8, 1, 99, 3},
  };
  for (const auto& c : cases) {
    int number = 99, enttype = -1;
    vis_NASFwtSideEnt(c.feature, c.shape, c.side, &number, &enttype);
    EXPECT_EQ(number, c.number) << c.shape << " side " << c.side;
    EXPECT_EQ(enttype, c.enttype) << c.shape << " side " << c.side;
  }
}

// The kit's own positions of a face, for the expected NASTRAN orders.
std::vector<int> FwtKitFace(int shape, int maxi, int maxj, int face)
{
  int n = 0, pos[8];
  // Faces count from 1 in these tests and from 0 in the kit call.
  vis_ShapeFaceNodes(shape, maxi, maxj, 0, face - 1, &n, pos);
  return std::vector<int>(pos, pos + n);
}

std::vector<int> FwtNastranFace(int shape, int maxi, int maxj, int face, int* mask)
{
  int n = 0, pos[8], es = -1, eo = -1;
  vis_NASFwtEntNodes(shape, maxi, maxj, 3, face, &n, pos, &es, &eo, mask);
  return std::vector<int>(pos, pos + n);
}

TEST(NASFwt, FaceNodesInNastranOrder)
{
  int mask = -1;
  std::vector<int> s = FwtKitFace(7, 2, 0, 1);
  EXPECT_EQ(FwtNastranFace(7, 2, 0, 1, &mask), (std::vector<int>{s[1], s[2], s[3], s[0]}));
  EXPECT_EQ(mask, 0);

  s = FwtKitFace(7, 3, 0, 4);
  ASSERT_EQ(s.size(), 8u);
  // Midside nodes must turn with their corners: s[7] lies between s[3] and s[0], now the first
  // two.
  EXPECT_EQ(FwtNastranFace(7, 3, 0, 4, &mask),
            (std::vector<int>{s[3], s[0], s[1], s[2], s[7], s[4], s[5], s[6]}));

  // the element edge that is the first edge of kit face 1, without its node
  int edgeFlag = 0;
  for (int e = 0; e < 12 && !edgeFlag; ++e) {
    int fs = -1, fi = 0, fj = 0;
    vis_ShapeFaceTopology(7, 3, 1 << (16 + e), 0, 0, &fs, &fi, &fj);
    if (fj == 1 << 16) edgeFlag = 1 << (16 + e);
  }
  ASSERT_NE(edgeFlag, 0);
  s = FwtKitFace(7, 3, edgeFlag, 1);
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(FwtNastranFace(7, 3, edgeFlag, 1, &mask),
            (std::vector<int>{s[1], s[2], s[3], s[0], s[4], s[5], s[6]}));
  // The writer starts at s[1], so the kit's first edge, s[0] to s[1], comes fourth: bit 16 + 3.
  EXPECT_EQ(mask, 1 << 19);
}

TEST(NASFwt, EdgesAndShellFacesKeepTheKitOrder)
{
  int n = 0, pos[8], es = -1, eo = -1, mask = -1;
  vis_NASFwtEntNodes(3, 3, 0, 2, 1, &n, pos, &es, &eo, &mask);
  int kn = 0, kpos[8];
  vis_ShapeEdgeNodes(3, 3, 0, 0, 0, &kn, kpos);
  ASSERT_EQ(n, kn);
  EXPECT_EQ(std::vector<int>(pos, pos + n), std::vector<int>(kpos, kpos + kn));
  EXPECT_EQ(es, 1);
  EXPECT_EQ(eo, 3);

  vis_NASFwtEntNodes(3, 3, 1 << 16, 2, 1, &n, pos, &es, &eo, &mask);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(eo, 2);

  vis_NASFwtEntNodes(3, 3, 0, 3, 1, &n, pos, &es, &eo, &mask);
  EXPECT_EQ(std::vector<int>(pos, pos + n), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(es, 3);

  // no such face: nothing
  vis_NASFwtEntNodes(4, 2, 0, 3, 5, &n, pos, &es, &eo, &mask);
  // The previous call left n at 8, so 0 shows it was written.
  EXPECT_EQ(n, 0);
}

}  // namespace
