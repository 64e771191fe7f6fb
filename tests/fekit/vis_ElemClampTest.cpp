// Interior-node clamping of lattice elements and centre values of polygons and
// polyhedra: the lattice maps, clamps of interior values only, and centre rows
// by hand.
#include "vis/vis_ElemClamp.h"
#include "vis/vis_ElemClamp_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vis_elemclamp_test {

TEST(vis_ElemClamp, LatticeMapsNumberCornersThenEdges)
{
  struct Row {
    int shape, corners, edges;
    int counts[3];
  } const rows[] = {{2, 3, 3, {3, 6, 10}},  {3, 4, 4, {4, 9, 16}},  {4, 4, 6, {4, 10, 20}},
                    {5, 5, 8, {5, 14, 30}}, {6, 6, 9, {6, 18, 40}}, {7, 8, 12, {8, 27, 64}}};
  for (const Row& r : rows)
    for (int order = 2; order <= 4; ++order) {
      SCOPED_TRACE(testing::Message() << "shape " << r.shape << " order " << order);
      int count = 0;
      const int* map = vis_elemclamp::LatticeMap(r.shape, order, &count);
      ASSERT_EQ(count, r.counts[order - 2]);
      // The nodes on edges are numbered 0 ... corners + edges (order - 2) - 1,
      // each number once.
      std::vector<int> numbers;
      for (int q = 0; q < count; ++q)
        if (map[q] >= 0) numbers.push_back(map[q]);
      std::sort(numbers.begin(), numbers.end());
      ASSERT_EQ(int(numbers.size()), r.corners + r.edges * (order - 2));
      for (size_t q = 0; q < numbers.size(); ++q) EXPECT_EQ(numbers[q], int(q));
    }
  int count = 0;
  const int* quad3 = vis_elemclamp::LatticeMap(3, 3, &count);
  EXPECT_EQ(std::vector<int>(quad3, quad3 + 9), (std::vector<int>{0, 4, 1, 7, -1, 5, 3, 6, 2}));
  const int* tri4 = vis_elemclamp::LatticeMap(2, 4, &count);
  EXPECT_EQ(std::vector<int>(tri4, tri4 + 10), (std::vector<int>{0, 3, 4, 1, 8, -1, 5, 7, 6, 2}));
  const int* pyr3 = vis_elemclamp::LatticeMap(5, 3, &count);
  // base row 0, base centre, then the apex edges' midpoints and the apex
  EXPECT_EQ(std::vector<int>(pyr3, pyr3 + 14),
            (std::vector<int>{0, 5, 1, 8, -1, 6, 3, 7, 2, 9, 10, 12, 11, 4}));
  EXPECT_EQ(vis_elemclamp::LatticeMap(7, 5, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(vis_elemclamp::LatticeMap(1, 3, &count), nullptr);
}

TEST(vis_ElemClamp, InteriorValuesAreClampedToTheBoundaryRange)
{
  // A 27-node hexahedron: corner and edge values 1 ... 20, face and body values
  // beyond that range on both sides, one inside it.
  int count = 0;
  const int* map = vis_elemclamp::LatticeMap(7, 3, &count);
  std::vector<float> v(27);
  float interior[7] = {-5, 40, 7.5f, 100, -1, 21, 0.5f};
  for (int q = 0, f = 0; q < 27; ++q)
    v[size_t(q)] = map[q] >= 0 ? float(map[q] + 1) : interior[f++];
  std::vector<float> c = v;
  vis_ElemClampSolid(7, 3, 0, c.data());
  for (int q = 0, f = 0; q < 27; ++q) {
    if (map[q] >= 0) {
      EXPECT_EQ(c[size_t(q)], v[size_t(q)]);
      continue;
    }
    EXPECT_EQ(c[size_t(q)], std::min(20.0f, std::max(1.0f, interior[f++]))) << q;
  }
  // Elements without interior nodes stay as they are.
  struct Untouched {
    bool solid;
    int shape, order, layers;
  } const untouched[] = {{true, 4, 3, 0},  {true, 4, 2, 0}, {false, 2, 3, 0},
                         {false, 3, 2, 0}, {true, 6, 3, 2}, {true, 7, 5, 0}};
  for (const Untouched& u : untouched) {
    std::vector<float> w(64);
    for (size_t q = 0; q < w.size(); ++q) w[q] = float(q % 2 ? 100 : -100);
    const std::vector<float> before = w;
    if (u.solid)
      vis_ElemClampSolid(u.shape, u.order, u.layers, w.data());
    else
      vis_ElemClampSurf(u.shape, u.order, w.data());
    EXPECT_EQ(w, before) << u.shape << " " << u.order;
  }
  // Value 0 takes part in the range whatever its map entry.
  const int list[4] = {-1, 0, -1, 1};
  float l[4] = {-9, 2, -20, 3};
  vis_ElemClampList(4, list, l);
  EXPECT_EQ(std::vector<float>(l, l + 4), (std::vector<float>{-9, 2, -9, 3}));
  // Stacked layers: two order-4 triangles, each within its own range; three
  // order-3 quadrilaterals.
  std::vector<float> tri(20, 1.0f);
  tri[5] = 50, tri[10 + 3] = 4, tri[10 + 5] = -50;
  vis_ElemClampSolid(6, 4, 2, tri.data());
  EXPECT_EQ(tri[5], 1.0f);
  EXPECT_EQ(tri[15], 1.0f);
  EXPECT_EQ(tri[13], 4.0f);
  std::vector<float> quad(27, 0.0f);
  quad[4] = 9, quad[9 + 4] = -9, quad[18 + 4] = 0.0f, quad[18 + 1] = 2, quad[18 + 4] = 3;
  vis_ElemClampSolid(7, 3, 3, quad.data());
  EXPECT_EQ(quad[4], 0.0f);
  EXPECT_EQ(quad[13], 0.0f);
  EXPECT_EQ(quad[22], 2.0f);
}

TEST(vis_ElemClamp, PolygonAndPolyhedronCentres)
{
  // Corners 7, 8, 9, 7 with values 1, 2, 6, 1 (and a second component).
  const float src[8] = {1, 10, 2, 20, 6, 60, 1, 10};
  float dst[10];
  vis_ElemPolygonCenterValues(4, 2, src, dst);
  EXPECT_EQ(std::vector<float>(dst, dst + 8), std::vector<float>(src, src + 8));
  EXPECT_EQ(dst[8], 3.0f);
  EXPECT_EQ(dst[9], 30.0f);

  // A unit cube as six closed quadrilateral loops; values are the coordinates.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const float corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<int> nodes;
  std::vector<float> values;
  for (const auto& f : faces)
    for (int c = 0; c <= 4; ++c) {
      nodes.push_back(f[c % 4]);
      values.insert(values.end(), corner[f[c % 4]], corner[f[c % 4]] + 3);
    }
  ASSERT_EQ(nodes.size(), 30u);
  const float centre[6][3] = {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, {0.5f, 0, 0.5f},
                              {1, 0.5f, 0.5f}, {0.5f, 1, 0.5f}, {0, 0.5f, 0.5f}};
  std::vector<float> out((30 + 7 + 2) * 3, -1.0f);
  vis_ElemPolyhedronCenterValues(30, 6, nodes.data(), 3, values.data(), out.data());
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 90), values);
  for (int f = 0; f < 6; ++f)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[size_t(3 * (30 + f) + c)], centre[f][c]) << f;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(out[size_t(3 * 36 + c)], 0.5f);
  for (size_t q = 3 * 37; q < out.size(); ++q) EXPECT_EQ(out[q], -1.0f);

  // A list with more closed loops than nface: faces past nface count for
  // nothing, and no row past n + nface is written.
  std::fill(out.begin(), out.end(), -1.0f);
  vis_ElemPolyhedronCenterValues(30, 2, nodes.data(), 3, values.data(), out.data());
  for (int f = 0; f < 2; ++f)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[size_t(3 * (30 + f) + c)], centre[f][c]) << f;
  EXPECT_EQ(out[3 * 32 + 0], 0.5f);
  EXPECT_EQ(out[3 * 32 + 2], 0.5f);  // the mean of the bottom and top faces
  for (size_t q = 3 * 33; q < out.size(); ++q) EXPECT_EQ(out[q], -1.0f);
}

}  // namespace vis_elemclamp_test
