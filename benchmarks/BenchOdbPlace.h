#pragma once
// The placement of output-database result values, one call per value as the field-output
// readers make them, against a floor measured in the same run: a plain loop copying the
// block's values into the buffer by node or element index (the same index array, the
// same buffer, already touched). Rows:
//  - U: a single-precision nodal vector of 3 components over PX_ODB_BENCH_NODES nodes
//    (default 1000000) into a float buffer, combine mode 0; target within 2x of the floor;
//  - S: a single-precision tensor of 6 components at the 8 nodes of as many hexahedra,
//    element nodal, into a float buffer, with the solid tensor's reorder row; target
//    within 3x of the floor.
// ratio_* are floor time over placement time (1.0: as fast as the plain copy; 0.5 is the
// 2x target, 0.33 the 3x one); times are the thread's processor time per round, the
// smallest of the rounds.
#include "vdm/vdmodbPlace_p.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace benchodbplace {

// The machine is shared: the thread's own processor time, not the wall clock, so that a
// round in which the thread waited for a core is not counted against either side.
inline double Now()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline int Count()
{
  const char* env = std::getenv("PX_ODB_BENCH_NODES");
  const long n = env ? std::strtol(env, nullptr, 10) : 1000000;
  return n >= 1 && n <= 20000000 ? int(n) : 1000000;
}

// Entity k of the block is entity index[k] of the model, counted from 1; blocks come in
// the model's order, the usual case and the one that leaves the copy least to hide behind.
inline std::vector<int> Index(int n)
{
  std::vector<int> index(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) index[std::size_t(k)] = k + 1;
  return index;
}

inline std::vector<float> Values(std::size_t n)
{
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = 1.0f + float(i % 1000);
  return v;
}

}  // namespace benchodbplace

inline void BM_OdbPlaceNodalVector(benchmark::State& state)
{
  const int n = benchodbplace::Count();
  constexpr int kW = 3;
  const std::vector<int> index = benchodbplace::Index(n);
  const std::vector<float> block = benchodbplace::Values(std::size_t(n) * kW);
  std::vector<float> buf(std::size_t(n) * kW, 0.0f);
  double place = 1e30, floor = 1e30;
  for (auto _ : state) {
    double t0 = benchodbplace::Now();
    for (int k = 0; k < n; ++k) {
      float* to = &buf[std::size_t(index[std::size_t(k)] - 1) * kW];
      const float* from = &block[std::size_t(k) * kW];
      for (int j = 0; j < kW; ++j) to[j] = from[j];
    }
    floor = std::min(floor, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
    t0 = benchodbplace::Now();
    for (int k = 0; k < n; ++k)
      vdm_odbPlaceValues(block.data(), nullptr, int64_t(k) * kW, 1, kW, kW,
                         &buf[std::size_t(index[std::size_t(k)] - 1) * kW], nullptr, 0, 0, 0);
    place = std::min(place, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["nodes"] = n;
  state.counters["place_s"] = place;
  state.counters["floor_copy_s"] = floor;
  state.counters["ratio_copy"] = floor / place;
}
BENCHMARK(BM_OdbPlaceNodalVector)->Unit(benchmark::kMillisecond)->Iterations(10);

inline void BM_OdbPlaceElemNodalTensor(benchmark::State& state)
{
  const int n = benchodbplace::Count();
  constexpr int kW = 6, kNodes = 8;
  constexpr int kWords = kW * kNodes;
  const int row = vdm_odbTensorRow(5);
  const std::vector<int> index = benchodbplace::Index(n);
  const std::vector<float> block = benchodbplace::Values(std::size_t(n) * kWords);
  std::vector<float> buf(std::size_t(n) * kWords, 0.0f);
  double place = 1e30, floor = 1e30;
  for (auto _ : state) {
    double t0 = benchodbplace::Now();
    for (int k = 0; k < n; ++k) {
      float* to = &buf[std::size_t(index[std::size_t(k)] - 1) * kWords];
      const float* from = &block[std::size_t(k) * kWords];
      for (int j = 0; j < kWords; ++j) to[j] = from[j];
    }
    floor = std::min(floor, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
    t0 = benchodbplace::Now();
    for (int k = 0; k < n; ++k) {
      const int64_t base = int64_t(index[std::size_t(k)] - 1) * kWords;
      for (int j = 0; j < kNodes; ++j)
        vdm_odbPlaceElemValues(block.data(), nullptr, (int64_t(k) * kNodes + j) * kW, 0, buf.data(),
                               nullptr, base, j + 1, row, 1, kW, kW, 0, 0);
    }
    place = std::min(place, benchodbplace::Now() - t0);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["elements"] = n;
  state.counters["place_s"] = place;
  state.counters["floor_copy_s"] = floor;
  state.counters["ratio_copy"] = floor / place;
}
BENCHMARK(BM_OdbPlaceElemNodalTensor)->Unit(benchmark::kMillisecond)->Iterations(10);
