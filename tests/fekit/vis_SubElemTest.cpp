// Linear sub-element interpolation of lattice elements: the cells points fall in, their
// node positions, the conversions, and the piecewise-linear field the weights make.
#include "vis/vis_ElemValue.h"
#include "vis/vis_SubElem.h"

#include "SubElemLattice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using subelem_lattice::LatticeCase;
using subelem_lattice::LatticeNodes;

const LatticeCase kLattices[] = {
    {2, 4, 0, 0}, {2, 6, 0, 0}, {3, 6, 3, 0}, {4, 5, 0, 0},
    {4, 6, 0, 0}, {6, 5, 0, 3}, {7, 5, 3, 6}, {7, 2, 2, 2},
};

// The weights at a natural point, spread over the lattice nodes.
std::vector<double> Weights(const LatticeCase& e, const double* p, size_t nodes)
{
  std::vector<double> w(nodes, 0.0);
  int count = 0, at[8];
  if (e.shape == 2 || e.shape == 3) {
    const float q[2] = {float(p[0]), float(p[1])};
    float v[4];
    vis_SubElemFuncSurf(1, e.shape, e.maxi, e.maxj, q, v, nullptr, &count, at);
    for (int c = 0; c < count; c++) w.at(size_t(at[c])) += v[c];
  } else {
    double v[8];
    vis_SubElemFuncSoliddv(1, e.shape, e.maxi, e.maxj, e.maxk, p, v, nullptr, &count, at);
    for (int c = 0; c < count; c++) w.at(size_t(at[c])) += v[c];
  }
  EXPECT_GT(count, 0);
  return w;
}

TEST(vis_SubElem, LinearFieldsAreReproducedAndLatticeNodesTakeTheirOwnValue)
{
  std::mt19937 random(39140);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const LatticeCase& e : kLattices) {
    const auto nodes = LatticeNodes(e);
    const double a[4] = {0.3, -1.7, 2.1, 0.5};
    const auto field = [&](const std::array<double, 3>& x) {
      return a[0] * x[0] + a[1] * x[1] + a[2] * x[2] + a[3];
    };
    // A node meets weight 1 on itself, whichever cell takes it.
    for (size_t n = 0; n < nodes.size(); n++) {
      const std::vector<double> w = Weights(e, nodes[n].data(), nodes.size());
      for (size_t m = 0; m < nodes.size(); m++)
        ASSERT_NEAR(m == n ? 1.0 : 0.0, w[m], 1e-5) << e.shape << " node " << n << " at " << m;
    }
    // Inside, the weights reproduce a linear field (the lattice of every divided shape
    // holds the linear functions).
    for (int t = 0; t < 200; t++) {
      std::array<double, 3> p{};
      if (e.shape == 2 || e.shape == 4 || e.shape == 6) {
        double r = unit(random), s = unit(random), q = unit(random);
        if (e.shape == 4) {
          while (r + s + q > 1) r = unit(random), s = unit(random), q = unit(random);
          p = {r, s, q};
        } else {
          if (r + s > 1) r = 1 - r, s = 1 - s;
          p = {r, s, 2 * q - 1};
        }
      } else {
        p = {2 * unit(random) - 1, 2 * unit(random) - 1, 2 * unit(random) - 1};
      }
      if (e.shape == 2 || e.shape == 3) p[2] = 0;
      const std::vector<double> w = Weights(e, p.data(), nodes.size());
      double value = 0, sum = 0;
      for (size_t m = 0; m < nodes.size(); m++) value += w[m] * field(nodes[m]), sum += w[m];
      ASSERT_NEAR(1.0, sum, 1e-5) << e.shape;
      ASSERT_NEAR(field(p), value, 1e-4) << e.shape << " at " << p[0] << " " << p[1] << " " << p[2];
    }
  }
}

TEST(vis_SubElem, CellsOfTheEdgeCases)
{
  // Line of five nodes: the ends and a lattice node, which belongs to the cell on its right.
  const struct {
    float x;
    int cell;
    float xi;
  } line[] = {{1.0f, 3, 1.0f}, {-1.0f, 0, -1.0f}, {0.0f, 2, -1.0f}, {0.25f, 2, 0.0f}};
  for (const auto& c : line) {
    int cell = -1, count = 0, nodes[2];
    float xi = 0, values[2];
    vis_SubElemLocateLine(5, c.x, &cell, &xi, &count, nodes);
    EXPECT_EQ(c.cell, cell) << c.x;
    EXPECT_FLOAT_EQ(c.xi, xi) << c.x;
    vis_SubElemFuncLine(1, 5, c.x, values, nullptr, &count, nodes);
    ASSERT_EQ(2, count);
    EXPECT_EQ(c.cell, nodes[0]);
    EXPECT_EQ(c.cell + 1, nodes[1]);
  }
  int count = 0, nodes[8];
  float values[2];
  vis_SubElemFuncLine(1, 5, 1.0f, values, nullptr, &count, nodes);
  EXPECT_FLOAT_EQ(0.0f, values[0]);
  EXPECT_FLOAT_EQ(1.0f, values[1]);

  // Triangle of four nodes per edge: the diagonal of a lattice square is upright, the
  // corner (1, 0) lies in cell (2, 0, upright) at local (1, 0).
  int i = -1, j = -1, f = -1;
  const float diagonal[2] = {0.5f / 3, 0.5f / 3 + 1.0f / 3};
  vis_SubElemLocateTri(4, diagonal, &i, &j, &f);
  EXPECT_EQ(0, f);
  const float corner[2] = {1.0f, 0.0f};
  vis_SubElemLocateTri(4, corner, &i, &j, &f);
  EXPECT_EQ(2, i);
  EXPECT_EQ(0, j);
  EXPECT_EQ(0, f);
  float local[3] = {-1, -1, -1}, point[3] = {1.0f, 0.0f, 0.0f};
  vis_SubElemNatTri(1, 4, i, j, f, local, point);
  EXPECT_NEAR(1.0f, local[0], 1e-6);
  EXPECT_NEAR(0.0f, local[1], 1e-6);

  // Tetrahedron of five nodes per edge (a lattice step of 1/4, so the fractions are
  // exact): the sum of the fractions decides.
  int k = -1, type = -1;
  const double onPlane1[3] = {0.5 / 4, 0.25 / 4, 0.25 / 4};  // sum 1
  vis_SubElemLocateTetdv(5, onPlane1, &i, &j, &k, &type);
  EXPECT_EQ(0, type);
  const double onPlane2[3] = {0.75 / 4, 0.75 / 4, 0.5 / 4};  // sum 2
  vis_SubElemLocateTetdv(5, onPlane2, &i, &j, &k, &type);
  EXPECT_GE(type, 2);
  EXPECT_LE(type, 5);
  // In a cube at the edge of the lattice (i + j + k = n - 3) the far corner has no cell.
  const double edgeCube[3] = {1.875 / 4, 1.875 / 4, 0.875 / 4};
  vis_SubElemLocateTetdv(5, edgeCube, &i, &j, &k, &type);
  EXPECT_EQ(2, i + j + k);
  EXPECT_GE(type, 2);
  EXPECT_LE(type, 5);

  // Quadrilateral 6 x 3: cell (4, 1).
  vis_SubElemNodesQuad(6, 3, 4, 1, &count, nodes);
  ASSERT_EQ(4, count);
  EXPECT_EQ(10, nodes[0]);
  EXPECT_EQ(11, nodes[1]);
  EXPECT_EQ(17, nodes[2]);
  EXPECT_EQ(16, nodes[3]);

  // Cells that do not exist give no nodes and leave the list alone.
  const struct {
    int what, a, b, c, d;
  } missing[] = {{0, 2, 0, 1, 0}, {1, 1, 1, 1, 1}, {1, -1, 0, 0, 0}, {2, 0, 0, 0, 6}};
  for (const auto& m : missing) {
    nodes[0] = 77;
    count = 9;
    if (m.what == 0) vis_SubElemNodesTri(4, m.a, m.b, m.c, &count, nodes);  // inverted at i+j = n-2
    if (m.what == 1) vis_SubElemNodesTet(6, m.a, m.b, m.c, m.d, &count, nodes);  // type 1 at n-3
    if (m.what == 2) vis_SubElemNodesTet(6, m.a, m.b, m.c, m.d, &count, nodes);  // no type 6
    EXPECT_EQ(0, count) << m.what;
    EXPECT_EQ(77, nodes[0]) << m.what;
  }
  // Pyramids are not divided.
  const float apex[3] = {0, 0, 0.5f};
  count = 9;
  vis_SubElemFuncSolid(1, 5, 5, 5, 5, apex, values, nullptr, &count, nodes);
  EXPECT_EQ(0, count);
}

TEST(vis_SubElem, NaturalToLocalAndBackInEveryCell)
{
  std::mt19937 random(3914);
  std::uniform_real_distribution<double> unit(0.05, 0.95);
  for (int type = 0; type < 6; type++) {
    const int i = 1, j = 0, k = 1;
    for (int t = 0; t < 20; t++) {
      double local[3] = {unit(random) / 3, unit(random) / 3, unit(random) / 3}, point[3], back[3];
      vis_SubElemNatTetdv(0, 6, i, j, k, type, local, point);
      vis_SubElemNatTetdv(1, 6, i, j, k, type, back, point);
      for (int d = 0; d < 3; d++) ASSERT_NEAR(local[d], back[d], 1e-12) << type;
      // The point lies in the cube of the cell.
      EXPECT_GE(point[0] * 5, i - 1e-9);
      EXPECT_LE(point[0] * 5, i + 1 + 1e-9);
    }
  }
  for (int f = 0; f < 2; f++) {
    double local[3] = {0.2, 0.3, -0.4}, point[3], back[3];
    vis_SubElemNatWeddv(0, 5, 4, 1, 1, 2, f, local, point);
    vis_SubElemNatWeddv(1, 5, 4, 1, 1, 2, f, back, point);
    for (int d = 0; d < 3; d++) EXPECT_NEAR(local[d], back[d], 1e-12) << f;
  }
  double local[3] = {0.2, -0.3, 0.9}, point[3], back[3];
  vis_SubElemNatHexdv(0, 5, 3, 6, 2, 1, 4, local, point);
  vis_SubElemNatHexdv(1, 5, 3, 6, 2, 1, 4, back, point);
  for (int d = 0; d < 3; d++) EXPECT_NEAR(local[d], back[d], 1e-12);
}

TEST(vis_SubElem, CentreValueOfAHighOrderElementComesFromItsCell)
{
  // A quadrilateral of 6 x 6 nodes carrying x + 2y: its centre value is 0, which the
  // mean of the node values also gives; x * x + y tells them apart (the mean is 0.28,
  // the cell around the centre interpolates the lattice values there).
  const LatticeCase e{3, 6, 6, 0};
  const auto nodes = LatticeNodes(e);
  std::vector<double> v;
  for (const auto& x : nodes) v.push_back(x[0] * x[0] + x[1]);
  double centre = -1;
  vis_ElemCenterValuedv(3, 6, 6, 0, int(nodes.size()), 1, v.data(), &centre);
  // The centre lies inside cell (2, 2), whose corners are at x = y = -0.2 and 0.2.
  EXPECT_NEAR(0.04, centre, 1e-12);
}

}  // namespace
