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
  std::vector<double> c;  // kSets sets of 4 points of 3 doubles
};

// Random sets (degenerate 0) or nearly coplanar ones (the fourth point on
// the plane of the first three, rounded and shifted by an ulp).
const Sets& PredBenchSets(int degenerate)
{
  static Sets sets[2];
  Sets& s = sets[degenerate];
  if (!s.c.empty()) return s;
  std::mt19937_64 rng(3 + degenerate);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  s.c.resize(static_cast<size_t>(kSets) * 12);
  for (int i = 0; i < kSets; ++i) {
    double* p = &s.c[static_cast<size_t>(i) * 12];
    for (int k = 0; k < 12; ++k) p[k] = u(rng);
    if (degenerate) {
      // The third point next to the line of the first two (for the 2D test,
      // which reads x and y), the fourth next to the plane of the first three.
      const double a = u(rng), b = u(rng);
      p[6] = p[0] + a * (p[3] - p[0]);
      p[7] = std::nextafter(p[1] + a * (p[4] - p[1]), 2.0);
      for (int k = 0; k < 3; ++k)
        p[9 + k] = std::nextafter(p[k] + a * (p[3 + k] - p[k]) + b * (p[6 + k] - p[k]), 2.0);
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
  for (int k = 0; k < 12; ++k) s += p[k];
  return s;
}

template <typename F>
double PredBenchTime(const Sets& s, F f)
{
  double sink = 0.0;
  const double t0 = PredBenchNow();
  for (int i = 0; i < kSets; ++i) sink += f(&s.c[static_cast<size_t>(i) * 12]);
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

}  // namespace
