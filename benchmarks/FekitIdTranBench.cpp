// Id tables and coordinate systems against plain containers and loops, in
// the same run: 1,000,000 unordered ids looked up through the table's paged
// index against std::unordered_map::find; 1,000,000 ids appended against
// std::vector::push_back; 1,000,000 points converted to cylindrical
// coordinates through a coordinate system against the same formulas
// written inline. The ratios are the figures that matter.
#include "BenchThreadTime.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Times three kit operations and a plain counterpart of each on shared, seeded input, so that both
// sides of a pair see the same ids or points in the same order. Every benchmark reads the clock
// itself around the work of interest and leaves its figure in g_seconds through Keep. BM_Ratios
// does no work of its own: it divides those figures, so it has to run after the others. The input
// lists are static and built on first use.
constexpr int kIds = 1000000;

// Distinct solver ids in file order: a sparse, shuffled range.
const std::vector<int>& Ids()
{
  static const std::vector<int> ids = [] {
    std::vector<int> v(kIds);
    // Ids are 1, 8, 15 up to 6,999,994: a seventh of the range is used, and none repeats.
    for (int i = 0; i < kIds; ++i) v[size_t(i)] = 1 + 7 * i;
    std::shuffle(v.begin(), v.end(), std::mt19937(116));
    return v;
  }();
  return ids;
}

// The same ids in another order, as a reader meets them again.
const std::vector<int>& Queries()
{
  static const std::vector<int> q = [] {
    // A permutation of Ids(), so every query has a match and the lookups never measure a miss.
    std::vector<int> v = Ids();
    std::shuffle(v.begin(), v.end(), std::mt19937(117));
    return v;
  }();
  return q;
}

const std::vector<double>& Points()
{
  static const std::vector<double> p = [] {
    std::vector<double> v(size_t(3) * kIds);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    for (double& x : v) x = u(rng);
    return v;
  }();
  return p;
}

using benchtime::Keep;
using benchtime::Now;

// Figures handed from the timed benchmarks to BM_Ratios. A field stays 0 when a filter leaves its
// benchmark out, and a ratio built on it is then 0, infinite or not a number.
struct Seconds {
  double indices = 0, find = 0, add = 0, push = 0, convert = 0, inlined = 0;
} g_seconds;

void BM_IdTranIndices(benchmark::State& state)
{
  vis_IdTran* t = vis_IdTranBegin();
  for (int id : Ids()) vis_IdTranAddId(t, id);
  std::vector<int> out(kIds);
  // Calling Queries() here also builds the shuffled list before the clock starts.
  vis_IdTranIndices(t, 1, Queries().data(), out.data());  // builds the index
  for (auto _ : state) {
    const double t0 = Now();
    vis_IdTranIndices(t, kIds, Queries().data(), out.data());
    benchmark::DoNotOptimize(out.data());
    Keep(&g_seconds.indices, t0);
  }
  // Divides by the ids of one pass, not of all five iterations, so the kept figure is read as the
  // time of a single pass.
  state.counters["ns_per_id"] = g_seconds.indices * 1e9 / kIds;
  vis_IdTranEnd(t);
}

void BM_UnorderedMapFind(benchmark::State& state)
{
  std::unordered_map<int, int> m;
  m.reserve(kIds);
  // Values are positions counted from 1, which leaves 0 free to mark an id that is not found in
  // the loop below.
  for (int i = 0; i < kIds; ++i) m[Ids()[size_t(i)]] = i + 1;
  std::vector<int> out(kIds);
  for (auto _ : state) {
    const double t0 = Now();
    const std::vector<int>& q = Queries();
    for (size_t k = 0; k < q.size(); ++k) {
      auto it = m.find(q[k]);
      out[k] = it == m.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(out.data());
    Keep(&g_seconds.find, t0);
  }
  state.counters["ns_per_id"] = g_seconds.find * 1e9 / kIds;
}

void BM_IdTranAddId(benchmark::State& state)
{
  for (auto _ : state) {
    // A new table per iteration makes each pass start from empty; making and ending it stay
    // outside the clock.
    vis_IdTran* t = vis_IdTranBegin();
    const double t0 = Now();
    for (int id : Ids()) vis_IdTranAddId(t, id);
    Keep(&g_seconds.add, t0);
    vis_IdTranEnd(t);
  }
  state.counters["ns_per_id"] = g_seconds.add * 1e9 / kIds;
}

void BM_VectorPushBack(benchmark::State& state)
{
  for (auto _ : state) {
    // Nothing is reserved, so the reallocations as the vector grows are part of the measured time.
    // The vector is freed only after Keep.
    std::vector<int> v;
    const double t0 = Now();
    for (int id : Ids()) v.push_back(id);
    benchmark::DoNotOptimize(v.data());
    Keep(&g_seconds.push, t0);
  }
  state.counters["ns_per_id"] = g_seconds.push * 1e9 / kIds;
}

void BM_CoordSysCylindrical(benchmark::State& state)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 2);
  const double origin[3] = {1, 2, 3}, rot[3] = {10, 20, 30};
  vis_CoordSysSetOriginRotAngdv(cs, origin, rot);
  std::vector<double> out(size_t(3) * kIds);
  const std::vector<double>& p = Points();
  for (auto _ : state) {
    const double t0 = Now();
    for (size_t k = 0; k < size_t(kIds); ++k)
      vis_CoordSysPointToLocaldv(cs, &p[3 * k], &out[3 * k]);
    benchmark::DoNotOptimize(out.data());
    Keep(&g_seconds.convert, t0);
  }
  state.counters["ns_per_point"] = g_seconds.convert * 1e9 / kIds;
  vis_CoordSysEnd(cs);
}

// The same conversion with the axes at hand: translate, rotate, then
// radius, angle in degrees in [0, 360) and height.
void BM_InlineCylindrical(benchmark::State& state)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  const double origin[3] = {1, 2, 3}, rot[3] = {10, 20, 30};
  vis_CoordSysSetOriginRotAngdv(cs, origin, rot);
  double o[3], t[9];
  // Takes the axes back from a coordinate system given the same origin and angles as in
  // BM_CoordSysCylindrical, so the two benchmarks transform with the same numbers. The object can
  // end before the loop because o and t are local arrays.
  vis_CoordSysGetOriginTriaddv(cs, o, t);
  vis_CoordSysEnd(cs);
  std::vector<double> out(size_t(3) * kIds);
  const std::vector<double>& p = Points();
  const double deg = 180.0 / 3.141592653589793;
  for (auto _ : state) {
    const double t0 = Now();
    for (size_t k = 0; k < size_t(kIds); ++k) {
      const double d[3] = {p[3 * k] - o[0], p[3 * k + 1] - o[1], p[3 * k + 2] - o[2]};
      // The rows of t are the local axes, so each local coordinate is the dot product of one row
      // with the offset from the origin.
      const double lx = t[0] * d[0] + t[1] * d[1] + t[2] * d[2];
      const double ly = t[3] * d[0] + t[4] * d[1] + t[5] * d[2];
      const double lz = t[6] * d[0] + t[7] * d[1] + t[8] * d[2];
      double a = std::atan2(ly, lx) * deg;
      // atan2 gives -180 to 180 degrees; the negative half moves up a full turn. With lx = 0 and
      // ly = -1 the angle is -90 and becomes 270.
      if (a < 0) a += 360.0;
      out[3 * k] = std::sqrt(lx * lx + ly * ly);
      out[3 * k + 1] = a;
      out[3 * k + 2] = lz;
    }
    benchmark::DoNotOptimize(out.data());
    Keep(&g_seconds.inlined, t0);
  }
  state.counters["ns_per_point"] = g_seconds.inlined * 1e9 / kIds;
}

void BM_Ratios(benchmark::State& state)
{
  // The library expects the state to be iterated even though there is nothing to time.
  for (auto _ : state) {}
  // Kit time over plain time in all three, so 2 means the kit takes twice as long.
  state.counters["indices_vs_find"] = g_seconds.indices / g_seconds.find;
  state.counters["addid_vs_push_back"] = g_seconds.add / g_seconds.push;
  state.counters["cylindrical_vs_inline"] = g_seconds.convert / g_seconds.inlined;
}

}  // namespace

BENCHMARK(BM_IdTranIndices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnorderedMapFind)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdTranAddId)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CoordSysCylindrical)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InlineCylindrical)->Unit(benchmark::kMillisecond)->Iterations(5);
// Registered last because benchmarks run in order of registration and this one reads what the
// others stored.
BENCHMARK(BM_Ratios)->Iterations(1);
