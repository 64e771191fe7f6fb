// Nodal gradients of scalar fields: exact at the nodes of elements of orders
// up to 4, averaged over the cells of lattices, fanned over polygons.
#include "vis/vis_NodeGrad.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <vector>

namespace nodegrad_test {

struct Elem {
  int shape, maxi, maxj, maxk;
};

bool IsLattice(const Elem& e)
{
  return e.maxi > 4 || e.maxj > 4 || e.maxk > 4;
}

// Lattice indices (i, j, k) of every node of a full lattice in lattice
// order, pyramid layers centred over the one below: the nodes of a regular
// lattice whose cells are unit linear elements.
std::vector<double> LatticeIndices(const Elem& e)
{
  std::vector<double> q;
  const int n = e.maxi;
  auto put = [&](double i, double j, double k) { q.insert(q.end(), {i, j, k}); };
  switch (e.shape) {
    case 1:
      for (int i = 0; i < n; ++i) put(i, 0, 0);
      break;
    case 2:
      for (int j = 0; j < n; ++j)
        for (int i = 0; i + j < n; ++i) put(i, j, 0);
      break;
    case 3:
      for (int j = 0; j < e.maxj; ++j)
        for (int i = 0; i < n; ++i) put(i, j, 0);
      break;
    case 4:
      for (int k = 0; k < n; ++k)
        for (int j = 0; j + k < n; ++j)
          for (int i = 0; i + j + k < n; ++i) put(i, j, k);
      break;
    case 5:
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n - k; ++j)
          for (int i = 0; i < n - k; ++i) put(i + 0.5 * k, j + 0.5 * k, k);
      break;
    case 6:
      for (int k = 0; k < e.maxk; ++k)
        for (int j = 0; j < n; ++j)
          for (int i = 0; i + j < n; ++i) put(i, j, k);
      break;
    default:
      for (int k = 0; k < e.maxk; ++k)
        for (int j = 0; j < e.maxj; ++j)
          for (int i = 0; i < n; ++i) put(i, j, k);
  }
  return q;
}

// Natural coordinates of the nodes of an element of orders up to 4, or the
// lattice indices of a lattice element.
std::vector<double> NodeCoords(const Elem& e)
{
  if (IsLattice(e)) return LatticeIndices(e);
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  std::vector<double> nat(3 * size_t(n));
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat.data());
  return nat;
}

int Nodes(const Elem& e)
{
  return int(NodeCoords(e).size() / 3);
}

// Node coordinates of the element on an affine map of its natural
// coordinates (lattice elements on the affine image of their lattice).
std::vector<float> Affine(const Elem& e)
{
  static const double A[9] = {1.5, 0.4, -0.2, 0.1, 0.8, 0.3, 0.2, -0.1, 1.2};
  const auto nat = NodeCoords(e);
  const size_t n = nat.size() / 3;
  std::vector<float> x(3 * n);
  for (size_t p = 0; p < n; ++p)
    for (int c = 0; c < 3; ++c)
      x[3 * p + c] = float(A[3 * c] * nat[3 * p] + A[3 * c + 1] * nat[3 * p + 1] +
                           A[3 * c + 2] * nat[3 * p + 2] + 1.0);
  return x;
}

const float kA[3] = {0.7f, -1.3f, 2.1f};

std::vector<float> Field(const std::vector<float>& x, const float* a, float c)
{
  std::vector<float> v(x.size() / 3);
  for (size_t p = 0; p < v.size(); ++p)
    v[p] = a[0] * x[3 * p] + a[1] * x[3 * p + 1] + a[2] * x[3 * p + 2] + c;
  return v;
}

TEST(vis_NodeGrad, LinearFieldsExactAtEveryNodeOfSolids)
{
  const Elem solids[] = {// exact path: orders up to 4
                         {4, 0, 0, 0},
                         {4, 3, 0, 0},
                         {4, 4, 4, 4},
                         {5, 0, 0, 0},
                         {5, 3, 0, 0},
                         {5, 3, 3, 3},
                         {6, 0, 0, 0},
                         {6, 3, 0, 0},
                         {6, 4, 4, 4},
                         {7, 0, 0, 0},
                         {7, 3, 0, 0},
                         {7, 4, 4, 4},
                         // cell path: lattices
                         {7, 6, 6, 6},
                         {7, 5, 6, 7},
                         {4, 7, 7, 7},
                         {5, 5, 5, 5},
                         {6, 6, 6, 5}};
  for (const Elem& e : solids) {
    const auto x = Affine(e);
    const auto v = Field(x, kA, 0.5f);
    const int n = Nodes(e);
    ASSERT_GT(n, 0) << e.shape << " " << e.maxi;
    std::vector<float> g(3 * size_t(n), -9.0f);
    vis_ElemSolidNodeGrad(e.shape, e.maxi, e.maxj, e.maxk, v.data(), x.data(), 0, g.data());
    for (int p = 0; p < n; ++p)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(g[3 * size_t(p) + c], kA[c], 2e-5)
            << e.shape << " " << e.maxi << "/" << e.maxj << "/" << e.maxk << " node " << p;
  }
}

TEST(vis_NodeGrad, LinearFieldsExactOnSurfacesAndLines)
{
  // Surfaces in the plane z = 1 (the affine map's third column is unused by
  // their natural coordinates): the gradient is the in-plane part of a.
  const Elem surfs[] = {{2, 0, 0, 0}, {2, 3, 0, 0}, {2, 4, 4, 0}, {3, 0, 0, 0},
                        {3, 3, 0, 0}, {3, 4, 4, 0}, {2, 7, 7, 0}, {3, 6, 5, 0}};
  for (const Elem& e : surfs) {
    const int n = Nodes(e);
    const auto nat = NodeCoords(e);
    std::vector<float> x(3 * size_t(n));
    for (int p = 0; p < n; ++p) {
      x[3 * size_t(p)] = float(1.5 * nat[3 * size_t(p)] + 0.4 * nat[3 * size_t(p) + 1]);
      x[3 * size_t(p) + 1] = float(0.1 * nat[3 * size_t(p)] + 0.8 * nat[3 * size_t(p) + 1]);
      x[3 * size_t(p) + 2] = 1.0f;
    }
    const auto v = Field(x, kA, 0.5f);
    std::vector<float> g(3 * size_t(n), -9.0f);
    vis_ElemSurfNodeGrad(e.shape, e.maxi, e.maxj, v.data(), x.data(), 0, g.data());
    for (int p = 0; p < n; ++p) {
      EXPECT_NEAR(g[3 * size_t(p)], kA[0], 2e-5) << e.shape << " " << e.maxi << " node " << p;
      EXPECT_NEAR(g[3 * size_t(p) + 1], kA[1], 2e-5) << e.shape << " " << e.maxi;
      EXPECT_NEAR(g[3 * size_t(p) + 2], 0.0f, 2e-5) << e.shape << " " << e.maxi;
    }
  }

  // Lines along (0.6, 0.8, 0): 2, 3 and 4 nodes and a 6-node lattice line.
  for (int maxi : {0, 2, 3, 4, 6}) {
    const int n = maxi == 0 ? 2 : maxi;
    std::vector<float> x(3 * size_t(n));
    for (int p = 0; p < n; ++p) {
      x[3 * size_t(p)] = 0.6f * float(p), x[3 * size_t(p) + 1] = 0.8f * float(p);
      x[3 * size_t(p) + 2] = 0;
    }
    std::vector<float> v(static_cast<size_t>(n)), g(3 * static_cast<size_t>(n), -9.0f);
    for (int p = 0; p < n; ++p) v[size_t(p)] = 2.0f * float(p) + 1.0f;
    vis_ElemLineNodeGrad(maxi, v.data(), x.data(), 0, g.data());
    for (int p = 0; p < n; ++p) {
      EXPECT_NEAR(g[3 * size_t(p)], 1.2f, 1e-6) << maxi << " node " << p;
      EXPECT_NEAR(g[3 * size_t(p) + 1], 1.6f, 1e-6) << maxi << " node " << p;
    }
  }
}

TEST(vis_NodeGrad, CellAveragesCountTheirContributions)
{
  // A 6-node lattice line at spacing 1 with v = x^2: the segments' slopes
  // are 1, 3, 5, 7, 9; the ends take one segment, inner nodes the mean of
  // two. With the unit flag every node gets (1, 0, 0).
  const float x[18] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0};
  const float v[6] = {0, 1, 4, 9, 16, 25};
  float g[18];
  vis_ElemLineNodeGrad(6, v, x, 0, g);
  const float want[6] = {1, 2, 4, 6, 8, 9};
  for (int p = 0; p < 6; ++p) EXPECT_FLOAT_EQ(g[3 * p], want[p]) << p;
  vis_ElemLineNodeGrad(6, v, x, 1, g);
  for (int p = 0; p < 6; ++p) EXPECT_FLOAT_EQ(g[3 * p], 1.0f) << p;

  // Unit flag on a linear field scales to a unit vector; a constant field
  // gives zeros with and without it, on both paths.
  const Elem elems[] = {{4, 0, 0, 0}, {7, 6, 6, 6}, {7, 3, 0, 0}};
  for (const Elem& e : elems)
    for (int unit = 0; unit < 2; ++unit) {
      const auto xs = Affine(e);
      const float zero[3] = {0, 0, 0};
      const auto c = Field(xs, zero, 3.0f);
      const int n = Nodes(e);
      std::vector<float> gc(3 * size_t(n), -9.0f), gl(3 * size_t(n), -9.0f);
      vis_ElemSolidNodeGrad(e.shape, e.maxi, e.maxj, e.maxk, c.data(), xs.data(), unit, gc.data());
      for (float q : gc) EXPECT_NEAR(q, 0.0f, 1e-5) << e.shape << " " << e.maxi << " " << unit;
      const float ax[3] = {2, 0, 0};
      const auto l = Field(xs, ax, 0);
      vis_ElemSolidNodeGrad(e.shape, e.maxi, e.maxj, e.maxk, l.data(), xs.data(), unit, gl.data());
      for (int p = 0; p < n; ++p) EXPECT_NEAR(gl[3 * size_t(p)], unit ? 1.0f : 2.0f, 2e-5);
    }
}

TEST(vis_NodeGrad, ClosedPolygonSquare)
{
  const float sq[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  const float v[5] = {0, 1, 1, 0, 0};
  float g[15];
  for (int unit = 0; unit < 2; ++unit) {
    for (float& q : g) q = -9;
    vis_ElemSurfNodeGrad(8, 5, 0, v, sq, unit, g);
    for (int p = 0; p < 5; ++p) {
      EXPECT_NEAR(g[3 * p], 1.0f, 1e-6) << p;
      EXPECT_NEAR(g[3 * p + 1], 0.0f, 1e-6) << p;
      EXPECT_NEAR(g[3 * p + 2], 0.0f, 1e-6) << p;
    }
  }
}

TEST(vis_NodeGrad, ElementsBeyondTheArraysWriteNothing)
{
  // A 17 x 17 x 17 lattice (4913 nodes) exceeds the counters; a flagged
  // lattice and a polyhedron are not served; a polygon of 4097 entries
  // neither.
  std::vector<float> x(3 * 5000, 1.0f), v(5000, 1.0f), g(3 * 5000, -9.0f);
  vis_ElemSolidNodeGrad(7, 17, 17, 17, v.data(), x.data(), 0, g.data());
  vis_ElemSolidNodeGrad(7, 6, 6 | (1 << 16), 6, v.data(), x.data(), 0, g.data());
  vis_ElemSolidNodeGrad(9, 12, 0, 0, v.data(), x.data(), 0, g.data());
  vis_ElemSurfNodeGrad(8, 4097, 0, v.data(), x.data(), 0, g.data());
  vis_ElemSurfNodeGrad(3, 70, 70, v.data(), x.data(), 0, g.data());
  vis_ElemLineNodeGrad(4097, v.data(), x.data(), 0, g.data());
  for (float q : g) EXPECT_EQ(q, -9.0f);
}

}  // namespace nodegrad_test
