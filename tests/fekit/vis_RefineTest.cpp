// Values on refined lattices: the factor tables, worked refinements, exact
// reproduction of polynomials of the element's order, copies of element nodes,
// and the basis operations against the value operations.
#include "vis/vis_Refine.h"
#include "vis/vis_Refine_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <vector>

namespace vis_refine_test {

TEST(vis_Refine, FactorTables)
{
  struct Entry {
    bool simplex;
    int n, r, k;
    float value;
  } const entries[] = {
      // kept at six decimals
      {true, 4, 1, 3, 0.054688f},
      {true, 4, 3, 3, 0.039062f},
      {true, 4, 5, 3, -0.039062f},
      {true, 4, 7, 3, -0.054688f},
      {true, 4, 9, 3, 0.117188f},
      {true, 4, 11, 3, 0.601562f},
      {false, 4, 3, 1, 1.054687f},
      {false, 4, 9, 2, 1.054687f},
      // from the rules
      {true, 4, 2, 3, 0.0625f},    // R3(1/2) = (1/2)(-1/2)(-3/2)/6
      {true, 3, 2, 2, -0.125f},    // R2(1/2)
      {true, 2, 3, 1, 0.75f},      // R1(3/4)
      {false, 3, 2, 1, 0.75f},     // middle node of three at a quarter
      {false, 4, 6, 0, -0.0625f},  // first of four at the centre
      {false, 4, 12, 3, 1.0f},
      {false, 2, 1, 0, 0.75f},
      {true, 2, 5, 0, 0.0f},   // past the block's rows
      {false, 3, 4, 3, 0.0f},  // past its columns
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(testing::Message()
                 << e.simplex << " n " << e.n << " row " << e.r << " col " << e.k);
    const float got =
        e.simplex ? vis_refine::Simplex(e.n, e.r, e.k) : vis_refine::Line(e.n, e.r, e.k);
    EXPECT_EQ(got, e.value);
  }
}

TEST(vis_Refine, WorkedRefinements)
{
  const float line[3] = {0, 1, 4};
  float dst[5];
  vis_RefineLineValues(1, 3, 1, line, dst);
  EXPECT_EQ(std::vector<float>(dst, dst + 5), (std::vector<float>{0, 0.25f, 1, 2.25f, 4}));

  // A linear triangle at level 2: 15 points of the linear interpolant.
  const float tri[3] = {1.5f, -2, 7};
  float t[15];
  vis_RefineTriValues(2, 2, 1, tri, t);
  for (int j = 0, p = 0; j < 5; ++j)
    for (int i = 0; i + j < 5; ++i, ++p)
      EXPECT_NEAR(t[p], tri[0] + (tri[1] - tri[0]) * i / 4.0f + (tri[2] - tri[0]) * j / 4.0f, 1e-6)
          << p;
  EXPECT_EQ(t[0], tri[0]);
  EXPECT_EQ(t[4], tri[1]);
  EXPECT_EQ(t[14], tri[2]);

  // A cubic tetrahedron at level 1: N = 7, 84 points; its 20 nodes copied.
  float tet[20 * 2];
  for (int q = 0; q < 40; ++q) tet[q] = 0.1f * float(q * q % 17) - 0.3f;
  std::vector<float> out(84 * 2 + 2, 99.0f);
  vis_RefineTetValues(1, 4, 2, tet, out.data());
  EXPECT_EQ(out[168], 99.0f);
  int copied = 0;
  for (int k = 0, p = 0; k < 7; ++k)
    for (int j = 0; j + k < 7; ++j)
      for (int i = 0; i + j + k < 7; ++i, ++p)
        if (i % 2 == 0 && j % 2 == 0 && k % 2 == 0) {
          EXPECT_EQ(std::memcmp(&out[size_t(2 * p)], &tet[2 * copied], 2 * sizeof(float)), 0) << p;
          ++copied;
        }
  EXPECT_EQ(copied, 20);
}

// Refined-lattice points of a shape in the order the value operations write
// them, as coordinates in [0, 1] per direction (simplex coordinates for the
// triangle part), with the element node count.
struct Lattice {
  std::vector<std::array<double, 3>> nodes, refined;
};

void Grid(int shape, int ni, int nj, int nk, std::vector<std::array<double, 3>>& out)
{
  const auto u = [](int i, int n) { return n > 1 ? double(i) / (n - 1) : 0.0; };
  switch (shape) {
    case 1:
      for (int i = 0; i < ni; ++i) out.push_back({u(i, ni), 0, 0});
      break;
    case 2:
      for (int j = 0; j < ni; ++j)
        for (int i = 0; i + j < ni; ++i) out.push_back({u(i, ni), u(j, ni), 0});
      break;
    case 3:
      for (int j = 0; j < nj; ++j)
        for (int i = 0; i < ni; ++i) out.push_back({u(i, ni), u(j, nj), 0});
      break;
    case 4:
      for (int k = 0; k < ni; ++k)
        for (int j = 0; j + k < ni; ++j)
          for (int i = 0; i + j + k < ni; ++i) out.push_back({u(i, ni), u(j, ni), u(k, ni)});
      break;
    case 6:
      for (int k = 0; k < nk; ++k)
        for (int j = 0; j < ni; ++j)
          for (int i = 0; i + j < ni; ++i) out.push_back({u(i, ni), u(j, ni), u(k, nk)});
      break;
    default:
      for (int k = 0; k < nk; ++k)
        for (int j = 0; j < nj; ++j)
          for (int i = 0; i < ni; ++i) out.push_back({u(i, ni), u(j, nj), u(k, nk)});
      break;
  }
}

// A polynomial the element's shape functions hold exactly: per direction of
// the element's degree (tensor shapes), of total degree n - 1 (simplices), the
// wedge's triangle part of total degree and its third direction apart.
double Poly(int shape, int ni, int nj, int nk, const std::array<double, 3>& x, int c)
{
  const double s = 1 + 0.5 * c;
  switch (shape) {
    case 1:
      return std::pow(0.4 + s * x[0], ni - 1) - 0.2;
    case 2:
    case 4:
      return std::pow(0.3 + s * x[0] - 0.6 * x[1] + 0.45 * x[2], ni - 1) + 0.1 * x[1];
    case 6:
      return std::pow(0.3 + s * x[0] - 0.6 * x[1], ni - 1) * std::pow(1 - 0.7 * x[2], nk - 1);
    default:
      return std::pow(0.4 + s * x[0], ni - 1) * std::pow(1 - 0.7 * x[1], nj - 1) *
             std::pow(0.2 + x[2], shape == 3 ? 0 : nk - 1);
  }
}

TEST(vis_Refine, PolynomialsOfTheElementsOrderAreReproduced)
{
  for (int shape : {1, 2, 3, 4, 6, 7})
    for (int n = 2; n <= 4; ++n)
      for (int a = 1; a <= 2; ++a) {
        const int ni = n, nj = shape == 3 || shape == 7 ? 5 - n + 1 : 1,
                  nk = shape >= 6 ? (n % 3) + 2 : 1;
        const int njj = shape == 3 || shape == 7 ? std::max(2, std::min(4, nj)) : 1;
        SCOPED_TRACE(testing::Message() << "shape " << shape << " n " << n << " level " << a);
        std::vector<std::array<double, 3>> nodes, refined;
        Grid(shape, ni, njj, nk, nodes);
        const int r = 2 * a;
        Grid(shape, r * (ni - 1) + 1, r * (njj - 1) + 1, r * (nk - 1) + 1, refined);
        const int m = 3;
        std::vector<float> src, dst(refined.size() * m + 1, 1e30f);
        for (const auto& x : nodes)
          for (int c = 0; c < m; ++c) src.push_back(float(Poly(shape, ni, njj, nk, x, c)));
        switch (shape) {
          case 1:
            vis_RefineLineValues(a, ni, m, src.data(), dst.data());
            break;
          case 2:
          case 3:
            vis_RefineSurfValues(a, shape, ni, njj, m, src.data(), dst.data());
            break;
          default:
            vis_RefineSolidValues(a, shape, ni, njj, nk, m, src.data(), dst.data());
            break;
        }
        EXPECT_EQ(dst.back(), 1e30f);
        // Relative to the largest value: float products of the tables' factors,
        // and in the cubic blocks the entries kept at six decimals.
        double worst = 0, scale = 1;
        for (size_t p = 0; p < refined.size(); ++p)
          for (int c = 0; c < m; ++c) {
            const double want = Poly(shape, ni, njj, nk, refined[p], c);
            scale = std::max(scale, std::fabs(want));
            worst = std::max(worst, std::fabs(dst[p * m + size_t(c)] - want));
          }
        EXPECT_LT(worst, (n == 4 ? 1e-6 : 3e-7) * scale);
      }
}

TEST(vis_Refine, BasisValuesAreWhatTheValueOperationsWeigh)
{
  // Node t carrying the unit vector e_t makes each refined point's values its
  // basis values.
  struct Case {
    int shape, a, ni, nj, nk;
  } const cases[] = {
      {2, 1, 4, 0, 0}, {3, 2, 3, 4, 0}, {4, 2, 3, 0, 0}, {6, 1, 3, 0, 4}, {7, 1, 2, 3, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    std::vector<std::array<double, 3>> nodes, refined;
    Grid(k.shape, k.ni, k.nj, k.nk, nodes);
    Grid(k.shape, 2 * k.a * (k.ni - 1) + 1, 2 * k.a * (k.nj - 1) + 1, 2 * k.a * (k.nk - 1) + 1,
         refined);
    const int m = int(nodes.size());
    std::vector<float> unit(size_t(m * m), 0.0f), dst(refined.size() * size_t(m));
    for (int t = 0; t < m; ++t) unit[size_t(t * m + t)] = 1;
    if (k.shape <= 3)
      vis_RefineSurfValues(k.a, k.shape, k.ni, k.nj, m, unit.data(), dst.data());
    else
      vis_RefineSolidValues(k.a, k.shape, k.ni, k.nj, k.nk, m, unit.data(), dst.data());
    const int N = 2 * k.a * (k.ni - 1) + 1, Nj = 2 * k.a * (k.nj - 1) + 1,
              Nk = 2 * k.a * (k.nk - 1) + 1;
    size_t p = 0;
    std::vector<float> B(static_cast<size_t>(m));
    auto check = [&](int i, int j, int kk) {
      std::fill(B.begin(), B.end(), -5.0f);
      switch (k.shape) {
        case 2:
          vis_RefineTriBasis(k.a, k.ni, i, j, B.data());
          break;
        case 3:
          vis_RefineQuadBasis(k.a, k.ni, k.nj, i, j, B.data());
          break;
        case 4:
          vis_RefineTetBasis(k.a, k.ni, i, j, kk, B.data());
          break;
        case 6:
          vis_RefineWedBasis(k.a, k.ni, k.nk, i, j, kk, B.data());
          break;
        default:
          vis_RefineHexBasis(k.a, k.ni, k.nj, k.nk, i, j, kk, B.data());
          break;
      }
      for (int t = 0; t < m; ++t)
        ASSERT_NEAR(B[size_t(t)], dst[p * size_t(m) + size_t(t)], 1e-7) << p << " " << t;
      ++p;
    };
    // The refined points in the value operations' order.
    const bool tensor = k.shape == 3 || k.shape == 7;
    const int layers = k.shape <= 3 ? 1 : k.shape == 4 ? N : Nk;
    for (int kk = 0; kk < layers; ++kk) {
      const int edge = k.shape == 4 ? N - kk : N;  // simplex points per edge in this layer
      for (int j = 0; j < (tensor ? Nj : edge); ++j)
        for (int i = 0; i < (tensor ? N : edge - j); ++i) check(i, j, kk);
    }
    EXPECT_EQ(p, refined.size());
  }
  // Indices outside the refined lattice write nothing.
  float B[64];
  std::fill(B, B + 64, -5.0f);
  vis_RefineTriBasis(1, 3, 3, 2, B);
  vis_RefineHexBasis(2, 2, 2, 2, 0, 0, 5, B);
  vis_RefineTetBasis(1, 4, -1, 0, 0, B);
  for (float b : B) EXPECT_EQ(b, -5.0f);
}

TEST(vis_Refine, UnservedShapesAndOrdersWriteNothing)
{
  const std::vector<float> src(64 * 3, 1.0f);
  std::vector<float> dst(2000, -5.0f);
  vis_RefineSolidValues(1, 5, 3, 3, 3, 1, src.data(), dst.data());  // pyramid
  vis_RefineSurfValues(1, 8, 3, 3, 1, src.data(), dst.data());
  vis_RefineLineValues(3, 3, 1, src.data(), dst.data());
  vis_RefineQuadValues(1, 5, 3, 1, src.data(), dst.data());
  vis_RefineTriValues(1, 1, 1, src.data(), dst.data());
  vis_RefineHexValues(2, 3, 3, 3, 0, src.data(), dst.data());
  for (float v : dst) ASSERT_EQ(v, -5.0f);
}

}  // namespace vis_refine_test
