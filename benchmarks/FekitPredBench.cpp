// The exact predicates on 1M random point sets against the plain
// floating-point determinant of the same sets (baseline, out of line; the
// goal is within 2.5x) and against a floor that only reads the coordinates.
// ratio_plain is predicate time over plain time and ratio_floor predicate
// time over floor time, so lower is better. The near-degenerate cases report
// the cost per call of sets that reach the later stages.
#include "vsy/vsy_Pred.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kSets = 1000000;

double PredBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Sets {
  std::vector<double> c;  // kSets sets of 5 points of 3 doubles and 5 heights
};

// Moves the fifth point (p + 12) onto the sphere through the first four
// (rounded) and makes the heights (p + 15) the lifts x^2 + y^2 + z^2.
void CloseToSphere(double* p)
{
  // The centre solves 2 (q_i - q_0) . c = |q_i|^2 - |q_0|^2, i = 1..3.
  double m[3][4];
  for (int i = 0; i < 3; ++i) {
    const double* q = p + 3 * (i + 1);
    double r = 0;
    for (int k = 0; k < 3; ++k) {
      m[i][k] = 2 * (q[k] - p[k]);
      r += q[k] * q[k] - p[k] * p[k];
    }
    m[i][3] = r;
  }
  auto det3 = [](double a[3][4], int col) {
    double b[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) b[i][k] = k == col ? a[i][3] : a[i][k];
    return b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
           b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
           b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
  };
  const double d = det3(m, -1);
  if (d == 0) return;
  double c[3], rad = 0;
  for (int k = 0; k < 3; ++k) c[k] = det3(m, k) / d;
  for (int k = 0; k < 3; ++k) rad += (p[k] - c[k]) * (p[k] - c[k]);
  rad = std::sqrt(rad);
  const double dir[3] = {0.6, 0.0, 0.8};
  for (int k = 0; k < 3; ++k) p[12 + k] = c[k] + rad * dir[k];
  for (int i = 0; i < 5; ++i)
    p[15 + i] = p[3 * i] * p[3 * i] + p[3 * i + 1] * p[3 * i + 1] + p[3 * i + 2] * p[3 * i + 2];
}

// Random sets (degenerate 0) or nearly coplanar ones (the fourth point on
// the plane of the first three, rounded and shifted by an ulp).
const Sets& PredBenchSets(int degenerate)
{
  static Sets sets[2];
  Sets& s = sets[degenerate];
  if (!s.c.empty()) return s;
  std::mt19937_64 rng(3 + degenerate);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  s.c.resize(static_cast<size_t>(kSets) * 20);
  for (int i = 0; i < kSets; ++i) {
    double* p = &s.c[static_cast<size_t>(i) * 20];
    for (int k = 0; k < 20; ++k) p[k] = u(rng);
    if (degenerate) {
      // The third point next to the line of the first two (for the 2D test,
      // which reads x and y), the fourth next to the plane of the first three.
      const double a = u(rng), b = u(rng);
      p[6] = p[0] + a * (p[3] - p[0]);
      p[7] = std::nextafter(p[1] + a * (p[4] - p[1]), 2.0);
      for (int k = 0; k < 3; ++k)
        p[9 + k] = std::nextafter(p[k] + a * (p[3 + k] - p[k]) + b * (p[6 + k] - p[k]), 2.0);
      // In the 2D in-circle test the fourth point (x, y of p + 9) is a
      // point of the circle through the first three rounded; in 3D the
      // fifth is moved to the sphere likewise, and the heights are lifts.
      CloseToSphere(p);
    }
  }
  return s;
}

__attribute__((noinline)) double PlainOrient2d(const double* a, const double* b, const double* c)
{
  return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
}

__attribute__((noinline)) double PlainOrient3d(const double* a, const double* b, const double* c,
                                               const double* d)
{
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
  return adz * (bdx * cdy - cdx * bdy) + bdz * (cdx * ady - adx * cdy) +
         cdz * (adx * bdy - bdx * ady);
}

__attribute__((noinline)) double ReadSet(const double* p)
{
  double s = 0.0;
  for (int k = 0; k < 20; ++k) s += p[k];
  return s;
}

template <typename F>
double PredBenchTime(const Sets& s, F f)
{
  double sink = 0.0;
  const double t0 = PredBenchNow();
  for (int i = 0; i < kSets; ++i) sink += f(&s.c[static_cast<size_t>(i) * 20]);
  const double t = PredBenchNow() - t0;
  benchmark::DoNotOptimize(sink);
  return t;
}

// Runs predicate, plain and floor in the same iteration and reports both
// ratios and the predicate's cost per call.
template <typename P, typename Q>
void PredBenchCompare(benchmark::State& state, int degenerate, P pred, Q plain)
{
  const Sets& s = PredBenchSets(degenerate);
  double tp = 0, tq = 0, tf = 0;
  for (auto _ : state) {
    tp += PredBenchTime(s, pred);
    tq += PredBenchTime(s, plain);
    tf += PredBenchTime(s, ReadSet);
  }
  state.counters["ratio_plain"] = tp / tq;
  state.counters["ratio_floor"] = tp / tf;
  state.counters["ns_per_call"] = 1e9 * tp / (static_cast<double>(state.iterations()) * kSets);
  state.counters["plain_ns"] = 1e9 * tq / (static_cast<double>(state.iterations()) * kSets);
  state.counters["floor_ns"] = 1e9 * tf / (static_cast<double>(state.iterations()) * kSets);
}

vsy_Pred* PredBenchObject()
{
  static vsy_Pred* p = vsy_PredBegin();
  return p;
}

void BM_PredOrient2d(benchmark::State& state)
{
  vsy_Pred* pr = PredBenchObject();
  PredBenchCompare(
      state, static_cast<int>(state.range(0)),
      [pr](const double* p) { return vsy_PredOrient2d(pr, p, p + 3, p + 6); },
      [](const double* p) { return PlainOrient2d(p, p + 3, p + 6); });
}
BENCHMARK(BM_PredOrient2d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PredOrient3d(benchmark::State& state)
{
  vsy_Pred* pr = PredBenchObject();
  PredBenchCompare(
      state, static_cast<int>(state.range(0)),
      [pr](const double* p) { return vsy_PredOrient3d(pr, p, p + 3, p + 6, p + 9); },
      [](const double* p) { return PlainOrient3d(p + 3, p, p + 6, p + 9); });
}
BENCHMARK(BM_PredOrient3d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Random pairs: the first three points the triangle, the fourth and a
// point made from the first coordinates mirrored the segment.
void BM_PredSegTriIntersect(benchmark::State& state)
{
  vsy_Pred* pr = PredBenchObject();
  PredBenchCompare(
      state, 0,
      [pr](const double* p) {
        const double t[3][3] = {{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {p[6], p[7], p[8]}};
        const double s[2][3] = {{p[9], p[10], p[11]}, {1 - p[9], 1 - p[10], 1 - p[11]}};
        int kind, location, degenerate;
        vsy_PredSegTriIntersect(pr, t, s, &kind, &location, &degenerate);
        return static_cast<double>(kind);
      },
      [](const double* p) { return PlainOrient3d(p + 3, p, p + 6, p + 9); });
}
BENCHMARK(BM_PredSegTriIntersect)->Unit(benchmark::kMillisecond)->Iterations(3);

__attribute__((noinline)) double PlainInCircle(const double* a, const double* b, const double* c,
                                               const double* d)
{
  const double adx = a[0] - d[0], ady = a[1] - d[1], bdx = b[0] - d[0], bdy = b[1] - d[1];
  const double cdx = c[0] - d[0], cdy = c[1] - d[1];
  return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
         (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// The 4x4 determinant of rows (x, y, z, w) of the differences from the
// fifth point; w is the lift (in-sphere) or the height difference.
__attribute__((noinline)) double PlainLifted(const double* p, const double* h)
{
  double m[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) m[i][k] = p[3 * i + k] - p[12 + k];
    m[i][3] = h ? h[i] - h[4] : m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2];
  }
  auto m3 = [&](int a, int b, int c) {
    return m[a][0] * (m[b][1] * m[c][2] - m[b][2] * m[c][1]) -
           m[a][1] * (m[b][0] * m[c][2] - m[b][2] * m[c][0]) +
           m[a][2] * (m[b][0] * m[c][1] - m[b][1] * m[c][0]);
  };
  return -m[0][3] * m3(1, 2, 3) + m[1][3] * m3(0, 2, 3) - m[2][3] * m3(0, 1, 3) +
         m[3][3] * m3(0, 1, 2);
}

void BM_PredInCircle(benchmark::State& state)
{
  vsy_Pred* pr = PredBenchObject();
  PredBenchCompare(
      state, static_cast<int>(state.range(0)),
      [pr](const double* p) { return vsy_PredInCircle(pr, p, p + 3, p + 6, p + 12); },
      [](const double* p) { return PlainInCircle(p, p + 3, p + 6, p + 12); });
}
BENCHMARK(BM_PredInCircle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PredInSphere(benchmark::State& state)
{
  vsy_Pred* pr = PredBenchObject();
  PredBenchCompare(
      state, static_cast<int>(state.range(0)),
      [pr](const double* p) { return vsy_PredInSphere(pr, p, p + 3, p + 6, p + 9, p + 12); },
      [](const double* p) { return PlainLifted(p, nullptr); });
}
BENCHMARK(BM_PredInSphere)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PredOrient4d(benchmark::State& state)
{
  vsy_Pred* pr = PredBenchObject();
  PredBenchCompare(
      state, static_cast<int>(state.range(0)),
      [pr](const double* p) {
        return vsy_PredOrient4d(pr, p, p + 3, p + 6, p + 9, p + 12, p[15], p[16], p[17], p[18],
                                p[19]);
      },
      [](const double* p) { return PlainLifted(p, p + 15); });
}
BENCHMARK(BM_PredOrient4d)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
