// Node-list and nodal-value conversions, packed codes and gather/scatter.
#include "vis/vis_Shape.h"
#include "vsy/vsy_GatherScatter.h"
#include "vsy/vsy_Pack.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using V = std::vector<int>;

// Exercises the in-place conversions of node lists and nodal values, the packing of small numbers
// into one int, and indexed copying. The list conversions change the shape code, orders, flags and
// count through pointers along with the array, so the tests check these together and size the
// arrays for the longer form. Bits 16 and up of maxj mark edges whose mid nodes are absent, edge e
// at bit 16 + e. The second half converts serendipity values to Lagrange grids, first against
// fixed maps and then against a linear field.
TEST(vis_ShapeSerCompact, AbsentMidEdgeNodes)
{
  // The absent edges' flags join the bits maxj holds already (here 5 in the third case).
  struct Case {
    // In the first case positions 4 and 6 are zero, the middles of edges 0 and 2, so bits 16 and
    // 18 are set and six nodes remain. When no mid node is left the order drops to 2 and no flag
    // is needed. With maxi 4 an edge owns two nodes, and the pair 0, 22 is dropped whole: its
    // first entry decides.
    int maxi;
    V in;
    int n, maxiOut, flags;
    V out;
    int maxjIn;
  } cases[] = {
      {3, {11, 12, 13, 14, 0, 16, 0, 18}, 6, 3, (1 << 16) | (1 << 18), {11, 12, 13, 14, 16, 18}, 0},
      {3, {11, 12, 13, 14, 0, 0, 0, 0}, 4, 2, 0, {11, 12, 13, 14}, 0},
      {3,
       {11, 12, 13, 14, 0, 16, 0, 18},
       6,
       3,
       5 | (1 << 16) | (1 << 18),
       {11, 12, 13, 14, 16, 18},
       5},
      {3, {11, 12, 13, 14, 15, 16, 17, 18}, 8, 3, 0, {11, 12, 13, 14, 15, 16, 17, 18}, 0},
      {4,
       {11, 12, 13, 14, 0, 0, 17, 18, 19, 20, 0, 22},
       8,
       4,
       (1 << 16) | (1 << 19),
       {11, 12, 13, 14, 17, 18, 19, 20},
       0},
  };
  for (const auto& c : cases) {
    V nodes = c.in;
    int n = int(nodes.size()), maxi = c.maxi, maxj = c.maxjIn;
    vis_ShapeSerCompact(3, &n, &maxi, &maxj, nodes.data());
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(maxi, c.maxiOut);
    EXPECT_EQ(maxj, c.flags);
    // Compaction works in place, so only the first n entries count as the result.
    EXPECT_EQ(V(nodes.begin(), nodes.begin() + n), c.out);
    // expanding again puts the absent nodes back as zeros
    if (maxi >= 3) {
      vis_ShapeSerExpand(3, &n, &maxi, &maxj, nodes.data());
      V expect = c.in;
      // Steps over one edge's mid nodes at a time, two for maxi 4. The pair 0, 22 is therefore
      // expected back as 0, 0, since 22 was lost in the compaction.
      for (size_t k = 4; k < expect.size(); k += size_t(c.maxi - 2))
        if (expect[k] <= 0)
          for (int t = 0; t < c.maxi - 2; ++t) expect[k + size_t(t)] = 0;
      EXPECT_EQ(V(nodes.begin(), nodes.begin() + n), expect);
      // The whole of maxj is cleared, including the 5 that the third case had in its low bits.
      EXPECT_EQ(maxj, 0);
    }
  }
}

TEST(vis_ShapeSerExpand, LinearAndFlagged)
{
  // The -1 entries show that the four new mid positions are really written with zeros.
  V nodes = {11, 12, 13, 14, -1, -1, -1, -1};
  int n = 4, maxi = 0, maxj = 0;
  vis_ShapeSerExpand(3, &n, &maxi, &maxj, nodes.data());
  EXPECT_EQ(n, 8);
  EXPECT_EQ(maxi, 3);
  EXPECT_EQ(nodes, (V{11, 12, 13, 14, 0, 0, 0, 0}));
  V q = {11, 12, 13, 14, 15, 17, 18, -1};
  // Bit 17 marks edge 1, whose place is position 5. A zero goes in there and 17 and 18 move up by
  // one, which needs the spare eighth entry.
  n = 7, maxi = 3, maxj = 1 << 17;
  vis_ShapeSerExpand(3, &n, &maxi, &maxj, q.data());
  EXPECT_EQ(q, (V{11, 12, 13, 14, 15, 0, 17, 18}));
  EXPECT_EQ(maxj, 0);
}

TEST(vis_ShapePyrToHex, LinearAndQuadratic)
{
  V p5 = {10, 11, 12, 13, 14, 0, 0, 0};
  int shape = 5, n = 0;
  vis_ShapePyrToHex(&shape, 0, &n, p5.data());
  EXPECT_EQ(shape, 7);
  EXPECT_EQ(n, 8);
  // The apex, 14, becomes all four top corners, so the array must have room for eight ids.
  EXPECT_EQ(p5, (V{10, 11, 12, 13, 14, 14, 14, 14}));
  V p13(20, 0);
  for (int i = 0; i < 13; ++i) p13[size_t(i)] = 100 + i;
  vis_ShapePyrToHex(&shape, 3, &n, p13.data());
  EXPECT_EQ(n, 20);
  // The base mid nodes 105 to 108 go to positions 8 to 11 and the rising edges' 109 to 112 to 16
  // to 19. The four top edges have collapsed into the apex and repeat 104.
  EXPECT_EQ(p13, (V{100, 101, 102, 103, 104, 104, 104, 104, 105, 106,
                    107, 108, 104, 104, 104, 104, 109, 110, 111, 112}));
}

TEST(vis_ShapeReduce, FirstBoundaryEntity)
{
  V h(20);
  for (int i = 0; i < 20; ++i) h[size_t(i)] = 100 + i;
  int s = 7, a = 3, j = 0, k = 0, n = 0;
  vis_ShapeReduce(&s, &a, &j, &k, &n, h.data());
  EXPECT_EQ((V{s, a, j, k, n}), (V{3, 3, 0, 0, 8}));
  // The bottom face comes out in reverse corner order, 0 3 2 1, and its mid nodes follow that
  // order: 111 lies between 100 and 103, 108 between 101 and 100.
  EXPECT_EQ(V(h.begin(), h.begin() + 8), (V{100, 103, 102, 101, 111, 110, 109, 108}));
  V t = {0, 1, 2, 3, 4, 5};
  s = 2, a = 3, j = 0, k = 0;
  vis_ShapeReduce(&s, &a, &j, &k, &n, t.data());
  EXPECT_EQ((V{s, a, n}), (V{1, 3, 3}));
  // A line lists its middle node between its ends, so edge 0 of the triangle, with ends 0 and 1
  // and middle 3, becomes 0 3 1.
  EXPECT_EQ(V(t.begin(), t.begin() + 3), (V{0, 3, 1}));
  V l = {7, 8};
  s = 1, a = 0;
  vis_ShapeReduce(&s, &a, &j, &k, &n, l.data());
  EXPECT_EQ((V{s, a, n, l[0]}), (V{0, 1, 1, 7}));
  // A point has no boundary to reduce to, so n keeps its preset -3.
  s = 0, n = -3;
  vis_ShapeReduce(&s, &a, &j, &k, &n, l.data());
  EXPECT_EQ(n, -3);
}

TEST(vis_ShapeFillFlagged, MidNodesOfFlaggedEdges)
{
  // quadratic quadrilateral with edge 1 flagged: 7 values, filled in place
  std::vector<float> v = {1, 3, 5, 7, 2, 6, 8, -1};
  // The missing value is the mean of the edge's ends, (3 + 5) / 2 = 4. Source and target are the
  // same array: 6 and 8 each move up one place, and a copy from the front would overwrite 8 before
  // reading it.
  vis_ShapeFillFlagged(3, 3, 1 << 17, 0, 1, v.data(), v.data());
  EXPECT_EQ(v, (std::vector<float>{1, 3, 5, 7, 2, 4, 6, 8}));
  int k = -1;
  vis_ShapeKindRemap(2, 5, &k);
  EXPECT_EQ(k, 9);
  vis_ShapeKindRemap(3, 3, &k);
  EXPECT_EQ(k, 6);
  // Reset because k holds 6 from the call before; the pair 4, 3 has no mapping and must leave k
  // alone.
  k = -1;
  vis_ShapeKindRemap(4, 3, &k);
  EXPECT_EQ(k, -1);
}

TEST(vsy_Pack, Extremes)
{
  int type, num, code;
  // The type is the upper 8 bits read as unsigned and the number the lower 24, so -1, with all
  // bits set, gives 255 and 16777215.
  vsy_UnpackTypeNum(-1, &type, &num);
  EXPECT_EQ(type, 255);
  EXPECT_EQ(num, (1 << 24) - 1);
  vsy_PackTypeNum(4, 7, &code);
  EXPECT_EQ(code, 4 * (1 << 24) + 7);
  vsy_PackTypeNum(255, (1 << 24) - 1, &code);  // wraps to -1 instead of overflowing
  EXPECT_EQ(code, -1);
  vsy_UnpackTypeNum(INT_MIN, &type, &num);
  EXPECT_EQ(type, 128);
  EXPECT_EQ(num, 0);
  int a, b, c, d;
  // The fields take 4, 12, 8 and 8 bits from the top, giving 0x9abc1234. A first field of 8 or
  // more sets the sign bit, so unpacking must not carry the sign down.
  vsy_PackCode4(9, 0xabc, 0x12, 0x34, &code);
  vsy_UnpackCode4(code, &a, &b, &c, &d);
  EXPECT_EQ((V{a, b, c, d}), (V{9, 0xabc, 0x12, 0x34}));
  EXPECT_LT(code, 0);
  vsy_UnpackCode4(INT_MIN | 0x00030201, &a, &b, &c, &d);
  EXPECT_EQ((V{a, b, c, d}), (V{8, 3, 2, 1}));
}

TEST(vsy_GatherScatter, IndexedAndPlain)
{
  const int index[] = {3, 0};
  V a = {1, 2, 3, 4}, b = {10, 20, 30, 40};
  // Mode 1 gathers, a[i] = b[index[i]]: a[0] = b[3] = 40 and a[1] = b[0] = 10. Mode 0 below
  // scatters the other way, b[index[i]] = a[i].
  vsy_GatherScatteri(1, 2, index, a.data(), b.data());
  EXPECT_EQ(a, (V{40, 10, 3, 4}));
  a = {1, 2, 3, 4};
  vsy_GatherScatteri(0, 2, index, a.data(), b.data());
  EXPECT_EQ(b, (V{2, 20, 30, 1}));
  std::vector<float> fa(4, 0), fb = {1, 2, 3, 4};
  // A null index copies items in order; here two items of two values each.
  vsy_GatherScatterf(1, 2, 2, nullptr, fa.data(), fb.data());
  EXPECT_EQ(fa, fb);
  std::vector<double> da = {1, 2, 3, 4}, db(4, 0);
  // One item of two values goes to item index[1] = 0, so the last two entries of db stay 0.
  vsy_GatherScatterd(0, 1, 2, index + 1, da.data(), db.data());
  EXPECT_EQ(db, (std::vector<double>{1, 2, 0, 0}));
}

}  // namespace

namespace {

// (shape, order, map): target node -> serendipity node whose value is copied, -1
// for a target computed from weights.
struct LagMap {
  int shape, m;
  V map;
};

// The targets run along the grid row by row. For the quadratic quadrilateral the first row is
// corner 0, mid node 4, corner 1, and the fifth target, the centre, has no serendipity node and is
// -1.
const LagMap kLagMaps[] = {
    {2, 2, {0, 1, 2}},
    {2, 3, {0, 3, 1, 5, 4, 2}},
    {2, 4, {0, 3, 4, 1, 8, -1, 5, 7, 6, 2}},
    {3, 2, {0, 1, 3, 2}},
    {3, 3, {0, 4, 1, 7, -1, 5, 3, 6, 2}},
    {3, 4, {0, 4, 5, 1, 11, -1, -1, 6, 10, -1, -1, 7, 3, 9, 8, 2}},
    {4, 2, {0, 1, 2, 3}},
    {4, 3, {0, 4, 1, 6, 5, 2, 7, 8, 9, 3}},
    {4, 4, {0, 4, 5, 1, 9, -1, 6, 8, 7, 2, 10, -1, 12, -1, -1, 14, 11, 13, 15, 3}},
    {5, 2, {0, 1, 3, 2, 4}},
    {5, 3, {0, 5, 1, 8, -1, 6, 3, 7, 2, 9, 10, 12, 11, 4}},
    {5, 4, {0, 5,  6,  1,  12, -1, -1, 7,  11, -1, -1, 8,  3,  10, 9,
            2, 13, -1, 15, -1, -1, -1, 19, -1, 17, 14, 16, 20, 18, 4}},
    {6, 2, {0, 1, 2, 3, 4, 5}},
    {6, 3, {0, 6, 1, 8, 7, 2, 12, -1, 13, -1, -1, 14, 3, 9, 4, 11, 10, 5}},
    {6, 4, {0,  6,  7,  1,  11, -1, 8,  10, 9,  2,  18, -1, -1, 20, -1, -1, -1, -1, -1, 22,
            19, -1, -1, 21, -1, -1, -1, -1, -1, 23, 3,  12, 13, 4,  17, -1, 14, 16, 15, 5}},
    {7, 2, {0, 1, 3, 2, 4, 5, 7, 6}},
    {7, 3, {0,  8,  1,  11, -1, 9,  3, 10, 2,  16, -1, 17, -1, -1,
            -1, 19, -1, 18, 4,  12, 5, 15, -1, 13, 7,  14, 6}},
};

std::vector<float> ToLag(int shape, int m, int flags, int maxk, const std::vector<float>& src,
                         size_t n)
{
  // Presetting -999 lets callers tell targets that were written from those left alone. The caller
  // must pass the full target size as n.
  std::vector<float> dst(n, -999.f);
  if (shape == 2 || shape == 3)
    vis_ShapeSerToLagSurf(shape, m, flags, 1, src.data(), dst.data());
  else
    vis_ShapeSerToLag(shape, m, flags, maxk, 1, src.data(), dst.data());
  return dst;
}

TEST(vis_ShapeSerToLag, MapsCopyTheSerendipityNodes)
{
  for (const auto& c : kLagMaps) {
    int ns = 0;
    vis_ShapeNumNode(c.shape, c.m, 0, 0, &ns);
    std::vector<float> src(static_cast<size_t>(ns));
    // Distinct whole numbers below 2^24 are exact in float, so a copied value can be matched
    // exactly to its source node.
    for (int j = 0; j < ns; ++j) src[size_t(j)] = float(1000 + j);
    const auto dst = ToLag(c.shape, c.m, 0, 0, src, c.map.size());
    for (size_t i = 0; i < c.map.size(); ++i)
      if (c.map[i] >= 0)
        EXPECT_EQ(dst[i], float(1000 + c.map[i])) << c.shape << " " << c.m << " target " << i;
      else
        EXPECT_NE(dst[i], -999.f) << c.shape << " " << c.m << " target " << i;
  }
}

TEST(vis_ShapeSerToLag, ReproducesLinearFields)
{
  for (int shape = 2; shape <= 7; ++shape)
    for (int m = 2; m <= 4; ++m) {
      int ns = 0, nl = 0;
      vis_ShapeNumNode(shape, m, 0, 0, &ns);
      // maxj = m asks for the full grid; solids also need maxk = m, while surfaces keep 0.
      vis_ShapeNumNode(shape, m, m, shape >= 4 ? m : 0, &nl);
      std::vector<double> ps(3 * size_t(ns)), pl(3 * size_t(nl));
      vis_ShapeNodeNat(shape, m, 0, 0, ps.data());
      vis_ShapeNodeNat(shape, m, m, shape >= 4 ? m : 0, pl.data());
      auto f = [shape](const double* p) {
        double x = p[0], y = p[1];
        // The factor is 1 on the base (t = -1) and 0 at the apex (t = 1), where r and s lose their
        // meaning. Without it the field would not be linear in the pyramid's own space.
        if (shape == 5) x *= (1 - p[2]) / 2, y *= (1 - p[2]) / 2;  // linear in the pyramid's space
        return 0.5 + 2 * x - 3 * y + 1.5 * p[2];
      };
      std::vector<float> src(static_cast<size_t>(ns));
      for (int j = 0; j < ns; ++j) src[size_t(j)] = float(f(&ps[3 * size_t(j)]));
      const auto dst = ToLag(shape, m, 0, 0, src, size_t(nl));
      for (int i = 0; i < nl; ++i)
        EXPECT_NEAR(dst[size_t(i)], f(&pl[3 * size_t(i)]), 2e-5)
            << shape << " " << m << " target " << i;
    }
}

TEST(vis_ShapeSerToLag, WorkedExamplesLayersAndFlags)
{
  // quadratic quadrilateral: the centre of unit values is 1; of mid-edge ones 2
  auto c1 = ToLag(3, 3, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}, 9);
  // At the centre each corner weighs -1/4 and each mid node 1/2: 4 * (-1/4) + 4 * (1/2) = 1. With
  // zero corners only the 2 remains.
  EXPECT_FLOAT_EQ(c1[4], 1);
  auto c2 = ToLag(3, 3, 0, 0, {0, 0, 0, 0, 1, 1, 1, 1}, 9);
  EXPECT_FLOAT_EQ(c2[4], 2);
  // flagged edge 1: its mid value is the mean of its ends before the conversion
  auto f = ToLag(3, 3, 1 << 17, 0, {1, 3, 5, 7, 2, 6, 8}, 9);
  EXPECT_EQ(f, ToLag(3, 3, 0, 0, {1, 3, 5, 7, 2, 4, 6, 8}, 9));
  // a layered hexahedron converts layer by layer
  std::vector<float> two(16);
  for (int i = 0; i < 16; ++i) two[size_t(i)] = float(i);
  // maxk = 2 means two layers of eight values each, which become two grids of nine, 18 in all.
  auto layered = ToLag(7, 3, 0, 2, two, 18);
  auto bottom = ToLag(3, 3, 0, 0, std::vector<float>(two.begin(), two.begin() + 8), 9);
  auto top = ToLag(3, 3, 0, 0, std::vector<float>(two.begin() + 8, two.end()), 9);
  bottom.insert(bottom.end(), top.begin(), top.end());
  EXPECT_EQ(layered, bottom);
  // orders that are not given explicitly write nothing
  auto none = ToLag(7, 0, 0, 0, std::vector<float>(8, 1.f), 8);
  EXPECT_EQ(none, std::vector<float>(8, -999.f));
}

}  // namespace
