// The quadratic serendipity hexahedron's 20 functions and their derivatives at
// 1,000,000 points through the kit entry point, against a hand-written
// straight-line evaluation of the same formulas.
#include "vis/vis_ShapeFunc.h"

#include "BenchKitAllocs.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Both benchmarks pass over this many points in each iteration, so their reported times per
// iteration compare directly.
constexpr int kPoints = 1000000;

// Builds the points on the first call and returns the same vector afterwards. The coordinates lie
// flat as triples, so point i starts at index 3 * i, and the fixed seed gives both benchmarks
// identical input from run to run.
const std::vector<double>& Points()
{
  static const std::vector<double> pts = [] {
    std::mt19937 rng(20);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> p(3 * size_t(kPoints));
    for (double& v : p) v = u(rng);
    return p;
  }();
  return pts;
}

// Corner and mid-edge positions of the 20-node element in the kit's node order.
constexpr double kNode[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1},
                                 {1, -1, 1},   {1, 1, 1},   {-1, 1, 1}, {0, -1, -1}, {1, 0, -1},
                                 {0, 1, -1},   {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},   {0, 1, 1},
                                 {-1, 0, 1},   {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},   {-1, 1, 0}};

// The loops are unrolled so that every node's signs fold into straight-line code.
void HandWritten(const double* x, double* v, double* d)
{
  const double r = x[0], s = x[1], t = x[2];
#pragma GCC unroll 8
  // Corner functions are (1 + ar)(1 + bs)(1 + ct)(ar + bs + ct - 2) / 8, with (a, b, c) the
  // corner's own position. At that corner this is 2 * 2 * 2 * (3 - 2) / 8 = 1.
  for (int k = 0; k < 8; ++k) {
    const double a = kNode[k][0], b = kNode[k][1], c = kNode[k][2];
    const double fr = 1 + a * r, fs = 1 + b * s, ft = 1 + c * t, q = a * r + b * s + c * t - 2;
    v[k] = fr * fs * ft * q / 8;
    // Product rule: r occurs in both fr and q, and each has derivative a, hence the two terms.
    // Derivatives are stored node by node, with the r, s and t parts at 3k, 3k + 1 and 3k + 2.
    d[3 * k] = (a * fs * ft * q + fr * fs * ft * a) / 8;
    d[3 * k + 1] = (b * fr * ft * q + fr * fs * ft * b) / 8;
    d[3 * k + 2] = (c * fr * fs * q + fr * fs * ft * c) / 8;
  }
#pragma GCC unroll 12
  for (int k = 8; k < 20; ++k) {
    const double a = kNode[k][0], b = kNode[k][1], c = kNode[k][2];
    // A mid-edge node has exactly one zero coordinate, and that axis gets the quadratic factor.
    // Node 8 at (0, -1, -1) gives (1 - 0) * 2 * 2 / 4 = 1 at its own position. The exact
    // comparison is sound because the table holds only -1, 0 and 1.
    if (a == 0) {
      v[k] = (1 - r * r) * (1 + b * s) * (1 + c * t) / 4;
      // The derivative of 1 - r * r is -2r, which turns the divisor 4 into 2.
      d[3 * k] = -r * (1 + b * s) * (1 + c * t) / 2;
      d[3 * k + 1] = (1 - r * r) * b * (1 + c * t) / 4;
      d[3 * k + 2] = (1 - r * r) * (1 + b * s) * c / 4;
    } else if (b == 0) {
      v[k] = (1 - s * s) * (1 + a * r) * (1 + c * t) / 4;
      d[3 * k] = (1 - s * s) * a * (1 + c * t) / 4;
      d[3 * k + 1] = -s * (1 + a * r) * (1 + c * t) / 2;
      d[3 * k + 2] = (1 - s * s) * (1 + a * r) * c / 4;
    } else {
      v[k] = (1 - t * t) * (1 + a * r) * (1 + b * s) / 4;
      d[3 * k] = (1 - t * t) * a * (1 + b * s) / 4;
      d[3 * k + 1] = (1 - t * t) * (1 + a * r) * b / 4;
      d[3 * k + 2] = -t * (1 + a * r) * (1 + b * s) / 2;
    }
  }
}

void BM_KitHex20(benchmark::State& state)
{
  // Fetched ahead of the loop so that generating the points is not timed.
  const auto& p = Points();
  double v[20], d[60];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kPoints; ++i) {
      vis_ShapeFuncdv(0, 7, 3, 0, 0, &p[3 * size_t(i)], v, d);
      benchmark::DoNotOptimize(v);
      benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_KitHex20)->Unit(benchmark::kMillisecond);

void BM_HandWrittenHex20(benchmark::State& state)
{
  const auto& p = Points();
  double v[20], d[60];
  for (auto _ : state)
    for (int i = 0; i < kPoints; ++i) {
      HandWritten(&p[3 * size_t(i)], v, d);
      // Each point overwrites the results of the last one, so they are marked as used here;
      // otherwise the compiler could drop the inlined arithmetic.
      benchmark::DoNotOptimize(v);
      benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_HandWrittenHex20)->Unit(benchmark::kMillisecond);

}  // namespace
