// Kit kernels over a million small items against hand-written loops doing the
// same arithmetic, each with a floor that only moves the same data:
// R T R^T of symmetric tensors through the coordinate system's product pairs
// (double and float), the derivative sums of 8-node sets, and the centroids of
// 8-node hexahedra gathered from a shuffled node table.
#include "vis/vis_MatMul.h"
#include "vis/vis_VecArray.h"

#include "BenchKitAllocs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kItems = 1000000;

template <typename T>
std::vector<T> Values(size_t count, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<T> out(count);
  for (T& x : out) x = T(u(rng));
  return out;
}

// Nine values per tensor (the expanded symmetric matrix) and one rotation.
template <typename T>
const std::vector<T>& Tensors()
{
  static const std::vector<T> v = Values<T>(9 * size_t(kItems), 1);
  return v;
}

template <typename T>
const T* Rotation()
{
  static const T r[9] = {T(0.36), T(0.48), T(-0.8), T(-0.8), T(0.6),
                         T(0),    T(0.48), T(0.64), T(0.6)};
  return r;
}

void BM_KitTensorRTRtdv(benchmark::State& state)
{
  const auto& t = Tensors<double>();
  const double* r = Rotation<double>();
  double s[9], out[9];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      vis_Mat3MulABtdv(&t[9 * size_t(i)], r, s);
      vis_Mat3MulABdv(r, s, out);
      benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_KitTensorRTRtdv)->Unit(benchmark::kMillisecond);

void BM_KitTensorRTRt(benchmark::State& state)
{
  const auto& t = Tensors<float>();
  const float* r = Rotation<float>();
  float s[9], out[9];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      vis_Mat3MulBAt(r, &t[9 * size_t(i)], s);
      vis_Mat3MulBA(s, r, out);
      benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_KitTensorRTRt)->Unit(benchmark::kMillisecond);

// The same two products written inline: S = T R^T, then R S.
template <typename T>
inline void HandRTRt(const T* t, const T* r, T* out)
{
  T s[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      s[3 * i + j] =
          t[3 * i] * r[3 * j] + t[3 * i + 1] * r[3 * j + 1] + t[3 * i + 2] * r[3 * j + 2];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[3 * i + j] = r[3 * i] * s[j] + r[3 * i + 1] * s[3 + j] + r[3 * i + 2] * s[6 + j];
}

template <typename T>
void BM_HandTensorRTRt(benchmark::State& state)
{
  const auto& t = Tensors<T>();
  const T* r = Rotation<T>();
  T out[9];
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      HandRTRt(&t[9 * size_t(i)], r, out);
      benchmark::DoNotOptimize(out);
    }
}
BENCHMARK_TEMPLATE(BM_HandTensorRTRt, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HandTensorRTRt, float)->Unit(benchmark::kMillisecond);

// Floor: each tensor copied to the output, no arithmetic.
template <typename T>
void BM_FloorTensorCopy(benchmark::State& state)
{
  const auto& t = Tensors<T>();
  T out[9];
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      for (int k = 0; k < 9; ++k) out[k] = t[9 * size_t(i) + size_t(k)];
      benchmark::DoNotOptimize(out);
    }
}
BENCHMARK_TEMPLATE(BM_FloorTensorCopy, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FloorTensorCopy, float)->Unit(benchmark::kMillisecond);

// 8-node sets: 24 coordinates and 24 derivatives per set.
const std::vector<float>& SetCoords()
{
  static const std::vector<float> v = Values<float>(24 * size_t(kItems), 2);
  return v;
}
const std::vector<float>& SetDerivs()
{
  static const std::vector<float> v = Values<float>(24 * size_t(kItems), 3);
  return v;
}

void BM_KitJacobian3(benchmark::State& state)
{
  const auto& p = SetCoords();
  const auto& d = SetDerivs();
  float J[9];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      vis_Jacobian3(8, &p[24 * size_t(i)], &d[24 * size_t(i)], J);
      benchmark::DoNotOptimize(J);
    }
}
BENCHMARK(BM_KitJacobian3)->Unit(benchmark::kMillisecond);

void BM_HandJacobian3(benchmark::State& state)
{
  const auto& p = SetCoords();
  const auto& d = SetDerivs();
  float J[9];
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      const float* P = &p[24 * size_t(i)];
      const float* D = &d[24 * size_t(i)];
      for (int k = 0; k < 9; ++k) J[k] = 0;
      for (int j = 0; j < 8; ++j)
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) J[3 * r + c] += D[3 * j + r] * P[3 * j + c];
      benchmark::DoNotOptimize(J);
    }
}
BENCHMARK(BM_HandJacobian3)->Unit(benchmark::kMillisecond);

// Floor: the 48 inputs of each set read once and summed.
void BM_FloorJacobian3Read(benchmark::State& state)
{
  const auto& p = SetCoords();
  const auto& d = SetDerivs();
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      float s = 0;
      for (int k = 0; k < 24; ++k)
        s += p[24 * size_t(i) + size_t(k)] + d[24 * size_t(i) + size_t(k)];
      benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FloorJacobian3Read)->Unit(benchmark::kMillisecond);

// Centroids of 8-node hexahedra: the 8 nodes of each element gathered from a
// node table through shuffled indices, then weighted by 1/8.
struct HexMesh {
  std::vector<double> nodes;
  std::vector<int> conn;
};

const HexMesh& Hexahedra()
{
  static const HexMesh m = [] {
    HexMesh h;
    h.nodes = Values<double>(3 * size_t(kItems), 4);
    h.conn.resize(8 * size_t(kItems));
    std::iota(h.conn.begin(), h.conn.end(), 0);
    for (int& c : h.conn) c %= kItems;
    std::shuffle(h.conn.begin(), h.conn.end(), std::mt19937(5));
    return h;
  }();
  return m;
}

const double kEighth[8] = {0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125};

void BM_KitHexCentroids(benchmark::State& state)
{
  const HexMesh& m = Hexahedra();
  double x[24], c[3];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      vis_Vec3Gatherdv(m.nodes.data(), 8, &m.conn[8 * size_t(i)], x);
      vis_Vec3WeightSumdv(8, x, kEighth, c);
      benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_KitHexCentroids)->Unit(benchmark::kMillisecond);

// The same indices and arithmetic written inline: sums from 0, nodes in order.
void BM_HandHexCentroids(benchmark::State& state)
{
  const HexMesh& m = Hexahedra();
  double c[3];
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      const int* e = &m.conn[8 * size_t(i)];
      c[0] = c[1] = c[2] = 0;
      for (int j = 0; j < 8; ++j) {
        const double* p = &m.nodes[3 * size_t(e[j])];
        c[0] += kEighth[j] * p[0];
        c[1] += kEighth[j] * p[1];
        c[2] += kEighth[j] * p[2];
      }
      benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_HandHexCentroids)->Unit(benchmark::kMillisecond);

// Floor: the bare gather of the 24 coordinates, a block move per node.
void BM_FloorHexGather(benchmark::State& state)
{
  const HexMesh& m = Hexahedra();
  double x[24];
  for (auto _ : state)
    for (int i = 0; i < kItems; ++i) {
      const int* e = &m.conn[8 * size_t(i)];
      for (int j = 0; j < 8; ++j)
        std::memcpy(&x[3 * j], &m.nodes[3 * size_t(e[j])], 3 * sizeof(double));
      benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_FloorHexGather)->Unit(benchmark::kMillisecond);

}  // namespace
