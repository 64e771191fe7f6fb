// Element geometry over 1,000,000 cases: the Jacobian and its inverse of
// perturbed trilinear hexahedra in double, float and mixed precision, the
// natural coordinates of points in sheared 8-node and curved 20-node
// hexahedra, and the point of a 20-node hexahedron, each against a
// hand-written equivalent; the point of a 7 x 7 x 7 lattice hexahedron
// against its linear cell's weights and a plain sum; and the shape-function
// gradients of a 20-node hexahedron against the derivatives, a hand-written
// assembly, cofactor inverse and mapping; the local system of code -1 at
// points of sheared hexahedra against the shape functions, Jacobian and
// triad it is built from; the closest points of skew two-node lines by
// Gauss-Newton against the closed-form segment pair; the single-precision
// inversion in a hexahedron and, cell by cell, in a curved 9 x 9 x 9 lattice
// hexahedron, against a float Newton on the (known) cell's corners. The floor is a plain
// read of the coordinates the cases use. The counter "allocations" must stay 0.
#include "vis/vis_ElemClosest.h"
#include "vis/vis_ElemPoint.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_NatCoord.h"
#include "vis/vis_NatCoordLin.h"
#include "vis/vis_Segment.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeGrad.h"
#include "vis/vis_ShapePoint.h"
#include "vis/vis_SubElem.h"
#include "vis/vis_SubElemFind.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_Mem.h"
#include "tests/fekit/MemHooksSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#ifdef PX_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

constexpr int kCases = 1000000;
// Elements and points are drawn from pools cycled through the cases, so that
// the data stays in cache and the numerics are measured.
constexpr int kElems = 1024;
constexpr int kPts = 997;

constexpr int kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Perturbed trilinear hexahedra, 24 coordinates each.
const std::vector<double>& Hexes()
{
  static const std::vector<double> x = [] {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-0.2, 0.2);
    std::vector<double> v(24 * size_t(kElems));
    for (int e = 0; e < kElems; ++e)
      for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c) v[24 * size_t(e) + 3 * k + c] = kCorner[k][c] + u(rng);
    return v;
  }();
  return x;
}

const std::vector<float>& HexesFlt()
{
  static const std::vector<float> x(Hexes().begin(), Hexes().end());
  return x;
}

// Trilinear derivatives at pool points inside the element, 24 per point.
const std::vector<double>& Derivs()
{
  static const std::vector<double> d = [] {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    std::vector<double> v(24 * size_t(kPts));
    for (int p = 0; p < kPts; ++p) {
      const double q[3] = {u(rng), u(rng), u(rng)};
      vis_ShapeFuncdv(2, 7, 0, 0, 0, q, nullptr, &v[24 * size_t(p)]);
    }
    return v;
  }();
  return d;
}

// Runs body(i) for every case; with hooks, counts the kit's allocations.
template <typename F>
void Cases(benchmark::State& state, bool hooks, F body, int count = kCases)
{
  if (hooks) {
    kittest::g_hooks = kittest::HookState{};
    vsy_MemSetFunc(kittest::CountingMalloc, kittest::CountingRealloc, kittest::CountingFree);
  }
  for (auto _ : state)
    for (int i = 0; i < count; ++i) body(i);
  if (hooks) {
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    state.counters["allocations"] = double(kittest::g_hooks.mallocs + kittest::g_hooks.reallocs);
  }
}

// ---- Jacobian and inverse ----

void BM_Floor(benchmark::State& state)
{
  const auto& x = Hexes();
  Cases(state, false, [&](int i) {
    const double* e = &x[24 * size_t(i % kElems)];
    double s = 0;
    for (int k = 0; k < 24; ++k) s += e[k];
    benchmark::DoNotOptimize(s);
  });
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_KitJacobianInvdv(benchmark::State& state)
{
  const auto& x = Hexes();
  const auto& d = Derivs();
  Cases(state, true, [&](int i) {
    double J[9], G[9], det;
    vis_JacobianSoliddv(8, &d[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], J);
    vis_JacobianInvSoliddv(0, J, G, &det);
    benchmark::DoNotOptimize(G);
  });
}
BENCHMARK(BM_KitJacobianInvdv)->Unit(benchmark::kMillisecond);

void BM_KitJacobianInvFlt(benchmark::State& state)
{
  const auto& x = HexesFlt();
  static const std::vector<float> df(Derivs().begin(), Derivs().end());
  Cases(state, true, [&](int i) {
    float J[9], G[9], det;
    vis_JacobianSolid(8, &df[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], J);
    vis_JacobianInvSolid(0, J, G, &det);
    benchmark::DoNotOptimize(G);
  });
}
BENCHMARK(BM_KitJacobianInvFlt)->Unit(benchmark::kMillisecond);

void BM_KitJacobianInvMixdv(benchmark::State& state)
{
  const auto& x = HexesFlt();
  const auto& d = Derivs();
  Cases(state, true, [&](int i) {
    double J[9], G[9], det;
    vis_JacobianSolidMixdv(8, &d[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], J);
    vis_JacobianInvSoliddv(0, J, G, &det);
    benchmark::DoNotOptimize(G);
  });
}
BENCHMARK(BM_KitJacobianInvMixdv)->Unit(benchmark::kMillisecond);

// Inline assembly over N nodes and the cofactor inverse, written out.
template <int N = 8, typename D, typename X, typename T>
inline void HandJacobianInv(const D* d, const X* x, T* G)
{
  T J[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int j = 0; j < N; ++j)
    for (int k = 0; k < 3; ++k)
      for (int m = 0; m < 3; ++m) J[3 * k + m] += T(d[3 * j + k]) * T(x[3 * j + m]);
  const T c0 = J[4] * J[8] - J[5] * J[7], c1 = J[2] * J[7] - J[1] * J[8],
          c2 = J[1] * J[5] - J[2] * J[4];
  const T q = T(1) / (J[0] * c0 + J[3] * c1 + J[6] * c2);
  G[0] = q * c0, G[1] = q * c1, G[2] = q * c2;
  G[3] = q * (J[5] * J[6] - J[3] * J[8]), G[4] = q * (J[0] * J[8] - J[2] * J[6]);
  G[5] = q * (J[2] * J[3] - J[0] * J[5]), G[6] = q * (J[3] * J[7] - J[4] * J[6]);
  G[7] = q * (J[1] * J[6] - J[0] * J[7]), G[8] = q * (J[0] * J[4] - J[1] * J[3]);
}

void BM_HandJacobianInvdv(benchmark::State& state)
{
  const auto& x = Hexes();
  const auto& d = Derivs();
  Cases(state, false, [&](int i) {
    double G[9];
    HandJacobianInv(&d[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], G);
    benchmark::DoNotOptimize(G);
  });
}
BENCHMARK(BM_HandJacobianInvdv)->Unit(benchmark::kMillisecond);

void BM_HandJacobianInvFlt(benchmark::State& state)
{
  const auto& x = HexesFlt();
  static const std::vector<float> df(Derivs().begin(), Derivs().end());
  Cases(state, false, [&](int i) {
    float G[9];
    HandJacobianInv(&df[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], G);
    benchmark::DoNotOptimize(G);
  });
}
BENCHMARK(BM_HandJacobianInvFlt)->Unit(benchmark::kMillisecond);

void BM_HandJacobianInvMixdv(benchmark::State& state)
{
  const auto& x = HexesFlt();
  const auto& d = Derivs();
  Cases(state, false, [&](int i) {
    double G[9];
    HandJacobianInv(&d[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], G);
    benchmark::DoNotOptimize(G);
  });
}
BENCHMARK(BM_HandJacobianInvMixdv)->Unit(benchmark::kMillisecond);

#ifdef PX_HAVE_EIGEN
void BM_EigenInverse(benchmark::State& state)
{
  const auto& x = Hexes();
  const auto& d = Derivs();
  Cases(state, false, [&](int i) {
    double J[9];
    vis_JacobianSoliddv(8, &d[24 * size_t(i % kPts)], &x[24 * size_t(i % kElems)], J);
    const Eigen::Matrix3d G =
        Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(J).inverse();
    benchmark::DoNotOptimize(G.data());
  });
}
BENCHMARK(BM_EigenInverse)->Unit(benchmark::kMillisecond);
#endif

// ---- Natural coordinates ----

// Sheared 8-node hexahedron and its curved 20-node twin, with targets mapped
// from pool points so that every inversion converges inside.
struct Inversion {
  double x8[24], x20[60];
  std::vector<double> t8, t20;
};

const Inversion& Inv()
{
  static const Inversion inv = [] {
    Inversion v;
    double nat[60];
    vis_ShapeNodeNat(7, 3, 0, 0, nat);
    for (int k = 0; k < 20; ++k) {
      const double* q = &nat[3 * k];
      double* p = &v.x20[3 * k];
      p[0] = q[0] + 0.3 * q[1] + 0.1 * q[2];
      p[1] = q[1] + 0.2 * q[2];
      p[2] = q[2] + 0.05 * q[0] * q[0];
      if (k < 8)
        for (int c = 0; c < 3; ++c) v.x8[3 * k + c] = p[c] - (c == 2 ? 0.05 * q[0] * q[0] : 0);
    }
    std::mt19937 rng(10);
    std::uniform_real_distribution<double> u(-0.95, 0.95);
    for (int p = 0; p < kPts; ++p) {
      const double q[3] = {u(rng), u(rng), u(rng)};
      double t[3];
      vis_ShapePointdv(7, 0, 0, 0, v.x8, q, t);
      v.t8.insert(v.t8.end(), t, t + 3);
      vis_ShapePointdv(7, 3, 0, 0, v.x20, q, t);
      v.t20.insert(v.t20.end(), t, t + 3);
    }
    return v;
  }();
  return inv;
}

void BM_KitNatCoordHex8(benchmark::State& state)
{
  const Inversion& v = Inv();
  Cases(state, true, [&](int i) {
    double w[3], wc[3];
    int st;
    vis_NatCoordSoliddv(7, 0, 0, 0, 8, v.x8, &v.t8[3 * size_t(i % kPts)], w, wc, &st);
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_KitNatCoordHex8)->Unit(benchmark::kMillisecond);

// A hand-written Newton with the same start, tolerance and step limit;
// values and derivatives from the callback, in the precision of the
// coordinates.
template <int N, typename T, typename F>
inline int HandNewton(const T* x, const T* t, T* w, F shape, T tol = T(1e-8))
{
  w[0] = w[1] = w[2] = 0;
  for (int step = 0; step < 20; ++step) {
    T v[N], d[3 * N], p[3] = {0, 0, 0};
    shape(w, v, d);
    for (int j = 0; j < N; ++j)
      for (int c = 0; c < 3; ++c) p[c] += v[j] * x[3 * j + c];
    T J[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int j = 0; j < N; ++j)
      for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m) J[3 * k + m] += d[3 * j + k] * x[3 * j + m];
    const T c0 = J[4] * J[8] - J[5] * J[7], c1 = J[2] * J[7] - J[1] * J[8],
            c2 = J[1] * J[5] - J[2] * J[4];
    const T det = J[0] * c0 + J[3] * c1 + J[6] * c2;
    if (!(det > 0)) return 1;
    const T q = 1 / det;
    const T Gi[9] = {q * c0,
                     q * c1,
                     q * c2,
                     q * (J[5] * J[6] - J[3] * J[8]),
                     q * (J[0] * J[8] - J[2] * J[6]),
                     q * (J[2] * J[3] - J[0] * J[5]),
                     q * (J[3] * J[7] - J[4] * J[6]),
                     q * (J[1] * J[6] - J[0] * J[7]),
                     q * (J[0] * J[4] - J[1] * J[3])};
    const T e[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    T s[3];
    for (int k = 0; k < 3; ++k) s[k] = Gi[k] * e[0] + Gi[3 + k] * e[1] + Gi[6 + k] * e[2];
    if (std::fabs(s[0]) < tol && std::fabs(s[1]) < tol && std::fabs(s[2]) < tol) return 0;
    for (int k = 0; k < 3; ++k) w[k] += s[k];
  }
  return 1;
}

void BM_HandNewtonHex8(benchmark::State& state)
{
  const Inversion& v = Inv();
  auto trilinear = [](const double* q, double* val, double* d) {
    for (int k = 0; k < 8; ++k) {
      const double a = kCorner[k][0], b = kCorner[k][1], c = kCorner[k][2];
      const double fr = 1 + a * q[0], fs = 1 + b * q[1], ft = 1 + c * q[2];
      val[k] = fr * fs * ft / 8;
      d[3 * k] = a * fs * ft / 8, d[3 * k + 1] = b * fr * ft / 8, d[3 * k + 2] = c * fr * fs / 8;
    }
  };
  Cases(state, false, [&](int i) {
    double w[3];
    benchmark::DoNotOptimize(HandNewton<8>(v.x8, &v.t8[3 * size_t(i % kPts)], w, trilinear));
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_HandNewtonHex8)->Unit(benchmark::kMillisecond);

void BM_KitNatCoordHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  Cases(state, true, [&](int i) {
    double w[3], wc[3];
    int st;
    vis_NatCoordSoliddv(7, 3, 0, 0, 20, v.x20, &v.t20[3 * size_t(i % kPts)], w, wc, &st);
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_KitNatCoordHex20)->Unit(benchmark::kMillisecond);

void BM_HandNewtonHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  auto serendip = [](const double* q, double* val, double* d) {
    vis_ShapeFuncdv(0, 7, 3, 0, 0, q, val, d);
  };
  Cases(state, false, [&](int i) {
    double w[3];
    benchmark::DoNotOptimize(HandNewton<20>(v.x20, &v.t20[3 * size_t(i % kPts)], w, serendip));
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_HandNewtonHex20)->Unit(benchmark::kMillisecond);

// ---- Points ----

void BM_KitShapePointHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  const auto& q = v.t8;  // points inside the unit cube's image serve as natural points
  Cases(state, true, [&](int i) {
    double p[3];
    const double* n = &q[3 * size_t(i % kPts)];
    const double nat[3] = {n[0] * 0.5, n[1] * 0.5, n[2] * 0.5};
    vis_ShapePointdv(7, 3, 0, 0, v.x20, nat, p);
    benchmark::DoNotOptimize(p);
  });
}
BENCHMARK(BM_KitShapePointHex20)->Unit(benchmark::kMillisecond);

void BM_HandShapePointHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  const auto& q = v.t8;
  Cases(state, false, [&](int i) {
    double val[20], p[3] = {0, 0, 0};
    const double* n = &q[3 * size_t(i % kPts)];
    const double nat[3] = {n[0] * 0.5, n[1] * 0.5, n[2] * 0.5};
    vis_ShapeFuncdv(1, 7, 3, 0, 0, nat, val, nullptr);
    for (int j = 0; j < 20; ++j)
      for (int c = 0; c < 3; ++c) p[c] += val[j] * v.x20[3 * j + c];
    benchmark::DoNotOptimize(p);
  });
}
BENCHMARK(BM_HandShapePointHex20)->Unit(benchmark::kMillisecond);

// ---- Lattice points ----

// A 7 x 7 x 7 lattice hexahedron on a bent grid, and natural points inside.
struct LatticeHex {
  std::vector<float> x, nat;
};
const LatticeHex& Lattice7()
{
  static const LatticeHex h = [] {
    LatticeHex l;
    for (int k = 0; k < 7; ++k)
      for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i) {
          const float r = float(i) / 3 - 1, s = float(j) / 3 - 1, t = float(k) / 3 - 1;
          l.x.insert(l.x.end(), {r + 0.1f * s * s, s + 0.05f * r * t, t + 0.1f * r * s});
        }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-0.99f, 0.99f);
    for (int p = 0; p < 3 * kPts; ++p) l.nat.push_back(u(rng));
    return l;
  }();
  return h;
}

void BM_KitElemPointLattice7(benchmark::State& state)
{
  const LatticeHex& l = Lattice7();
  Cases(state, true, [&](int i) {
    float p[3];
    vis_ElemPointNat(7, 7, 7, 7, l.x.data(), &l.nat[3 * size_t(i % kPts)], p);
    benchmark::DoNotOptimize(p);
  });
}
BENCHMARK(BM_KitElemPointLattice7)->Unit(benchmark::kMillisecond);

void BM_HandElemPointLattice7(benchmark::State& state)
{
  const LatticeHex& l = Lattice7();
  Cases(state, false, [&](int i) {
    float v[8], p[3] = {0, 0, 0};
    int count = 0, nodes[8];
    vis_SubElemFuncSolid(1, 7, 7, 7, 7, &l.nat[3 * size_t(i % kPts)], v, nullptr, &count, nodes);
    for (int j = 0; j < count; ++j)
      for (int c = 0; c < 3; ++c) p[c] += v[j] * l.x[3 * size_t(nodes[j]) + size_t(c)];
    benchmark::DoNotOptimize(p);
  });
}
BENCHMARK(BM_HandElemPointLattice7)->Unit(benchmark::kMillisecond);

// ---- Shape-function gradients ----

void BM_KitShapeGradSoliddvHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  Cases(state, true, [&](int i) {
    double g[60];
    const double* n = &v.t8[3 * size_t(i % kPts)];
    const double nat[3] = {n[0] * 0.5, n[1] * 0.5, n[2] * 0.5};
    vis_ShapeGradSoliddv(7, 3, 0, 0, v.x20, nat, g);
    benchmark::DoNotOptimize(g);
  });
}
BENCHMARK(BM_KitShapeGradSoliddvHex20)->Unit(benchmark::kMillisecond);

void BM_KitShapeGradSolidHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  static const std::vector<float> xf(v.x20, v.x20 + 60);
  Cases(state, true, [&](int i) {
    float g[60];
    const double* n = &v.t8[3 * size_t(i % kPts)];
    const float nat[3] = {float(n[0] * 0.5), float(n[1] * 0.5), float(n[2] * 0.5)};
    vis_ShapeGradSolid(7, 3, 0, 0, xf.data(), nat, g);
    benchmark::DoNotOptimize(g);
  });
}
BENCHMARK(BM_KitShapeGradSolidHex20)->Unit(benchmark::kMillisecond);

// The derivatives, then assembly, cofactor inverse and mapping by hand.
template <typename T>
void HandGrad20(const T* d, const T* x, T* g)
{
  T G[9];  // the inverse of J: G[3 k + m] = dr_k/dx_m
  HandJacobianInv<20>(d, x, G);
  for (int p = 0; p < 20; ++p)
    for (int m = 0; m < 3; ++m)
      g[3 * p + m] = G[m] * d[3 * p] + G[3 + m] * d[3 * p + 1] + G[6 + m] * d[3 * p + 2];
}

void BM_HandShapeGradSoliddvHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  Cases(state, false, [&](int i) {
    double d[60], g[60];
    const double* n = &v.t8[3 * size_t(i % kPts)];
    const double nat[3] = {n[0] * 0.5, n[1] * 0.5, n[2] * 0.5};
    vis_ShapeFuncdv(2, 7, 3, 0, 0, nat, nullptr, d);
    HandGrad20(d, v.x20, g);
    benchmark::DoNotOptimize(g);
  });
}
BENCHMARK(BM_HandShapeGradSoliddvHex20)->Unit(benchmark::kMillisecond);

void BM_HandShapeGradSolidHex20(benchmark::State& state)
{
  const Inversion& v = Inv();
  static const std::vector<float> xf(v.x20, v.x20 + 60);
  Cases(state, false, [&](int i) {
    float d[60], g[60];
    const double* n = &v.t8[3 * size_t(i % kPts)];
    const float nat[3] = {float(n[0] * 0.5), float(n[1] * 0.5), float(n[2] * 0.5)};
    vis_ShapeFunc(2, 7, 3, 0, 0, nat, nullptr, d);
    HandGrad20(d, xf.data(), g);
    benchmark::DoNotOptimize(g);
  });
}
BENCHMARK(BM_HandShapeGradSolidHex20)->Unit(benchmark::kMillisecond);

// ---- Local systems ----

// Natural points inside the element, three per point.
const std::vector<double>& NatPoints()
{
  static const std::vector<double> q = [] {
    std::mt19937 rng(10);
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    std::vector<double> v(3 * size_t(kPts));
    for (double& c : v) c = u(rng);
    return v;
  }();
  return q;
}

void BM_KitElemSysSolidHex8(benchmark::State& state)
{
  const auto& x = Hexes();
  const auto& q = NatPoints();
  Cases(state, true, [&](int i) {
    double m[9];
    vis_ElemSysSolidDirCosdv(7, 0, 0, 0, -1, nullptr, 0.0, &x[24 * size_t(i % kElems)],
                             &q[3 * size_t(i % kPts)], m);
    benchmark::DoNotOptimize(m);
  });
}
BENCHMARK(BM_KitElemSysSolidHex8)->Unit(benchmark::kMillisecond);

// What the system is made of: the functions and derivatives, the Jacobian
// and the triad of its first two rows.
void BM_PartsElemSysSolidHex8(benchmark::State& state)
{
  const auto& x = Hexes();
  const auto& q = NatPoints();
  Cases(state, false, [&](int i) {
    double w[8], d[24], J[9], m[9];
    int flag = 0;
    vis_ShapeFuncdv(0, 7, 0, 0, 0, &q[3 * size_t(i % kPts)], w, d);
    vis_JacobianSoliddv(8, d, &x[24 * size_t(i % kElems)], J);
    vis_TriadXYdv(m, J, J + 3, &flag);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_PartsElemSysSolidHex8)->Unit(benchmark::kMillisecond);

// ---- Closest points of lines ----

// Skew pairs of two-node lines, 12 coordinates each: one along x, one along
// y raised in z, crossing inside both in projection.
const std::vector<double>& SkewPairs()
{
  static const std::vector<double> v = [] {
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<double> x(12 * size_t(kElems));
    for (int e = 0; e < kElems; ++e) {
      const double c[12] = {-1, 0, 0, 1, 0, 0, 0, -1, 1, 0, 1, 1};
      for (int k = 0; k < 12; ++k) x[12 * size_t(e) + k] = c[k] + u(rng);
    }
    return x;
  }();
  return v;
}

void BM_KitLineLineClosestdv(benchmark::State& state)
{
  const auto& x = SkewPairs();
  Cases(state, true, [&](int i) {
    const double* e = &x[12 * size_t(i % kElems)];
    double r[4], p1[3], p2[3];
    int status = 0;
    vis_LineLineClosestdv(2, e, 2, e + 6, r, r + 1, r + 2, r + 3, p1, p2, &status);
    benchmark::DoNotOptimize(p1);
    benchmark::DoNotOptimize(status);
  });
}
BENCHMARK(BM_KitLineLineClosestdv)->Unit(benchmark::kMillisecond);

void BM_SegSegClosestdvSkew(benchmark::State& state)
{
  const auto& x = SkewPairs();
  Cases(state, false, [&](int i) {
    const double* e = &x[12 * size_t(i % kElems)];
    double ps, pt, p1[3], p2[3];
    int parallel = 0;
    vis_SegSegClosestdv(e, e + 6, &ps, &pt, p1, p2, &parallel);
    benchmark::DoNotOptimize(p1);
    benchmark::DoNotOptimize(parallel);
  });
}
BENCHMARK(BM_SegSegClosestdvSkew)->Unit(benchmark::kMillisecond);

// ---- Inversion in single precision ----

const std::vector<float>& Hex8Flt()
{
  static const std::vector<float> x(Inv().x8, Inv().x8 + 24);
  return x;
}

const std::vector<float>& Targets8Flt()
{
  static const std::vector<float> t(Inv().t8.begin(), Inv().t8.end());
  return t;
}

void TrilinearFlt(const float* q, float* val, float* d)
{
  for (int k = 0; k < 8; ++k) {
    const float a = float(kCorner[k][0]), b = float(kCorner[k][1]), c = float(kCorner[k][2]);
    const float fr = 1 + a * q[0], fs = 1 + b * q[1], ft = 1 + c * q[2];
    val[k] = fr * fs * ft / 8;
    d[3 * k] = a * fs * ft / 8, d[3 * k + 1] = b * fr * ft / 8, d[3 * k + 2] = c * fr * fs / 8;
  }
}

void BM_KitNatCoordSolidLinHex8(benchmark::State& state)
{
  const auto& x = Hex8Flt();
  const auto& t = Targets8Flt();
  Cases(state, true, [&](int i) {
    float w[3], wc[3], dirs[6];
    int nd = 0, st = 0;
    vis_NatCoordSolidLin(8, x.data(), &t[3 * size_t(i % kPts)], w, wc, &nd, dirs, &st);
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_KitNatCoordSolidLinHex8)->Unit(benchmark::kMillisecond);

void BM_HandNewtonHex8Flt(benchmark::State& state)
{
  const auto& x = Hex8Flt();
  const auto& t = Targets8Flt();
  Cases(state, false, [&](int i) {
    float w[3];
    benchmark::DoNotOptimize(
        HandNewton<8>(x.data(), &t[3 * size_t(i % kPts)], w, TrilinearFlt, 1e-5f));
    benchmark::DoNotOptimize(w);
  });
}
BENCHMARK(BM_HandNewtonHex8Flt)->Unit(benchmark::kMillisecond);

// A curved 9 x 9 x 9 lattice hexahedron and 100,000 targets: the element's
// piecewise-linear points at pool natural points.
constexpr int kLat = 9;
constexpr int kLatTargets = 100000;

struct LatticeInv {
  std::vector<float> x, nat, t;
};

const LatticeInv& Lat()
{
  static const LatticeInv L = [] {
    LatticeInv v;
    for (int k = 0; k < kLat; ++k)
      for (int j = 0; j < kLat; ++j)
        for (int i = 0; i < kLat; ++i) {
          const double r = 2.0 * i / (kLat - 1) - 1, s = 2.0 * j / (kLat - 1) - 1,
                       t = 2.0 * k / (kLat - 1) - 1;
          v.x.insert(v.x.end(), {float(r + 0.3 * s + 0.1 * s * s), float(s + 0.1 * t * t),
                                 float(t + 0.1 * r * r)});
        }
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> u(-0.95f, 0.95f);
    for (int p = 0; p < kPts; ++p) {
      const float q[3] = {u(rng), u(rng), u(rng)};
      float w[8], pt[3] = {0, 0, 0};
      int count = 0, at[8];
      vis_SubElemFuncSolid(1, 7, kLat, kLat, kLat, q, w, nullptr, &count, at);
      for (int c = 0; c < count; ++c)
        for (int m = 0; m < 3; ++m) pt[m] += w[c] * v.x[3 * size_t(at[c]) + m];
      v.nat.insert(v.nat.end(), q, q + 3);
      v.t.insert(v.t.end(), pt, pt + 3);
    }
    return v;
  }();
  return L;
}

void BM_KitSubElemSolidFindPoint(benchmark::State& state)
{
  const LatticeInv& L = Lat();
  Cases(
      state, true,
      [&](int i) {
        float w[3], r[3];
        int st = 0;
        vis_SubElemSolidFindPoint(7, kLat, kLat, kLat, L.x.data(), &L.t[3 * size_t(i % kPts)], w, r,
                                  &st);
        benchmark::DoNotOptimize(r);
      },
      kLatTargets);
}
BENCHMARK(BM_KitSubElemSolidFindPoint)->Unit(benchmark::kMillisecond);

// The cell known from the natural point, then a float Newton on its corners.
void BM_HandLocateNewtonLattice(benchmark::State& state)
{
  const LatticeInv& L = Lat();
  Cases(
      state, false,
      [&](int i) {
        const size_t p = 3 * size_t(i % kPts);
        int ci = 0, cj = 0, ck = 0, count = 0, at[8];
        vis_SubElemLocateHex(kLat, kLat, kLat, &L.nat[p], &ci, &cj, &ck);
        vis_SubElemNodesHex(kLat, kLat, kLat, ci, cj, ck, &count, at);
        float c[24], w[3];
        for (int n = 0; n < 8; ++n)
          for (int m = 0; m < 3; ++m) c[3 * n + m] = L.x[3 * size_t(at[n]) + m];
        benchmark::DoNotOptimize(HandNewton<8>(c, &L.t[p], w, TrilinearFlt, 1e-5f));
        benchmark::DoNotOptimize(w);
      },
      kLatTargets);
}
BENCHMARK(BM_HandLocateNewtonLattice)->Unit(benchmark::kMillisecond);

}  // namespace
