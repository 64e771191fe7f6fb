// Node values of higher-order elements over a million elements against
// hand-written loops doing the same arithmetic: the mid-side completion of
// 20-node hexahedra (double and float values) against the twelve edge means,
// with a floor that copies the same bytes, and the transfer of 8 integration
// points to the nodes of 8-node hexahedra against a plain row-by-column loop.
#include "vis/vis_ElemFill.h"
#include "vis/vis_GaussNode.h"

#include "BenchKitAllocs.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kElems = 1000000;
constexpr int kComps = 3;
constexpr int kHexNodes = 20;

template <typename T>
std::vector<T>& HexValues()
{
  static std::vector<T> v = [] {
    std::mt19937 rng(209);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<T> out(size_t(kElems) * kHexNodes * kComps);
    for (T& x : out) x = T(u(rng));
    return out;
  }();
  return v;
}

void BM_KitFillMidside(benchmark::State& state)
{
  auto& v = HexValues<double>();
  benchallocs::Scope allocs(state);
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e)
      vis_ElemFillMidside(7, 3, 0, 0, kComps, &v[size_t(e) * kHexNodes * kComps]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KitFillMidside)->Unit(benchmark::kMillisecond);

void BM_KitFillMidsideFlt(benchmark::State& state)
{
  auto& v = HexValues<float>();
  benchallocs::Scope allocs(state);
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e)
      vis_ElemFillMidsideFlt(7, 3, 0, 0, kComps, &v[size_t(e) * kHexNodes * kComps]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KitFillMidsideFlt)->Unit(benchmark::kMillisecond);

// The twelve edges of the hexahedron in the order their mid-side nodes follow
// the corners.
constexpr int kEdge[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

template <typename T>
void BM_HandEdgeMeans(benchmark::State& state)
{
  auto& v = HexValues<T>();
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e) {
      T* x = &v[size_t(e) * kHexNodes * kComps];
      for (int q = 0; q < 12; ++q)
        for (int c = 0; c < kComps; ++c)
          x[(8 + q) * kComps + c] =
              T(0.5) * (x[kEdge[q][0] * kComps + c] + x[kEdge[q][1] * kComps + c]);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(BM_HandEdgeMeans, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HandEdgeMeans, float)->Unit(benchmark::kMillisecond);

// Floor: the same bytes moved, the twelve mid-side records copied from corner
// records, no arithmetic.
template <typename T>
void BM_FloorMidsideCopy(benchmark::State& state)
{
  auto& v = HexValues<T>();
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e) {
      T* x = &v[size_t(e) * kHexNodes * kComps];
      std::memcpy(x + 8 * kComps, x, 8 * kComps * sizeof(T));
      std::memcpy(x + 16 * kComps, x + 4 * kComps, 4 * kComps * sizeof(T));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(BM_FloorMidsideCopy, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FloorMidsideCopy, float)->Unit(benchmark::kMillisecond);

// Transfer of 8 points with 6 components to the 8 nodes of each hexahedron.
constexpr int kPoints = 8, kValues = 6;

const std::vector<double>& PointValues()
{
  static const std::vector<double> v = [] {
    std::mt19937 rng(2090);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> out(size_t(kElems) * kPoints * kValues);
    for (double& x : out) x = u(rng);
    return out;
  }();
  return v;
}

const std::vector<double>& TransferMatrix()
{
  static const std::vector<double> m = [] {
    std::vector<double> out(8 * 64);
    int status = 1;
    vis_GaussNodeMatrixSolid(kPoints, 7, 0, 0, 0, out.data(), &status);
    return out;
  }();
  return m;
}

std::vector<double>& NodeValues()
{
  static std::vector<double> v(size_t(kElems) * 8 * kValues);
  return v;
}

void BM_KitGaussNodeApplySolid(benchmark::State& state)
{
  const auto& pv = PointValues();
  const auto& m = TransferMatrix();
  auto& nv = NodeValues();
  benchallocs::Scope allocs(state);
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e)
      vis_GaussNodeApplySolid(kPoints, 8, kValues, m.data(), &pv[size_t(e) * kPoints * kValues],
                              &nv[size_t(e) * 8 * kValues]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KitGaussNodeApplySolid)->Unit(benchmark::kMillisecond);

// Each node value as the row of the matrix times the column of point values.
void BM_HandRowByColumn(benchmark::State& state)
{
  const auto& pv = PointValues();
  const auto& m = TransferMatrix();
  auto& nv = NodeValues();
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e) {
      const double* p = &pv[size_t(e) * kPoints * kValues];
      double* out = &nv[size_t(e) * 8 * kValues];
      for (int r = 0; r < 8; ++r)
        for (int j = 0; j < kValues; ++j) {
          double s = 0;
          for (int i = 0; i < kPoints; ++i) s += m[size_t(r * 64 + i)] * p[i * kValues + j];
          out[r * kValues + j] = s;
        }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HandRowByColumn)->Unit(benchmark::kMillisecond);

// Floor: the point values read once and the node values written once.
void BM_FloorTransferMove(benchmark::State& state)
{
  const auto& pv = PointValues();
  auto& nv = NodeValues();
  for (auto _ : state) {
    for (int e = 0; e < kElems; ++e)
      std::memcpy(&nv[size_t(e) * 8 * kValues], &pv[size_t(e) * kPoints * kValues],
                  kPoints * kValues * sizeof(double));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorTransferMove)->Unit(benchmark::kMillisecond);

}  // namespace
