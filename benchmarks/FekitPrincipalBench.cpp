// Principal values of a million symmetric tensors through the kit against a
// hand-written loop of the same closed form; the polar decomposition against
// its floor (the principal directions of the precomputed F^T F); von Mises and
// the largest principal value delivered by a result state of a million node
// tensors against hand loops over the same stored floats, with the bare read
// of the floats as the floor; the eigenvalues of a million general 3x3
// matrices and the closest points of a million points to quadratic lines,
// against the bare read of their inputs.
#include "vis/vis_Eigen.h"
#include "vis/vis_PolarDecomp.h"
#include "vis/vis_Roots.h"
#include "vis/vis_Snap.h"
#include "vis/vis_State.h"
#include "vis/vis_SymTens.h"

#include "BenchKitAllocs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kTensors = 1000000;

// per values for each of kTensors items, uniform in [-range, range].
std::vector<double> UniformValues(unsigned seed, double range, int per)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-range, range);
  std::vector<double> v(size_t(per) * size_t(kTensors));
  for (double& x : v) x = u(rng);
  return v;
}

const std::vector<double>& Tensors()
{
  static const std::vector<double> t = UniformValues(106, 100, 6);
  return t;
}

void BM_KitPrincValues(benchmark::State& state)
{
  const auto& t = Tensors();
  double val[3];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      vis_SymTensPrincdv(&t[6 * size_t(i)], 0, val, 0, nullptr);
      benchmark::DoNotOptimize(val);
    }
}
BENCHMARK(BM_KitPrincValues)->Unit(benchmark::kMillisecond);

void BM_KitPrincDirections(benchmark::State& state)
{
  const auto& t = Tensors();
  double val[3], vec[3][3];
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      vis_SymTensPrincdv(&t[6 * size_t(i)], 0, val, 1, vec);
      benchmark::DoNotOptimize(val);
      benchmark::DoNotOptimize(vec);
    }
}
BENCHMARK(BM_KitPrincDirections)->Unit(benchmark::kMillisecond);

// The same trigonometric form inline: one acos and three cos per tensor, the
// three values sorted; with directions, the cofactor row of largest magnitude
// for each value, normalised (no repeated-value handling: random tensors have
// none).
inline void HandPrinc(const double* t, double* val, double (*vec)[3])
{
  const double xx = t[0], yy = t[1], zz = t[2], xy = t[3], yz = t[4], zx = t[5];
  const double mean = (xx + yy + zz) / 3.0, q = xy * xy + yz * yz + zx * zx;
  const double dx = xx - mean, dy = yy - mean, dz = zz - mean;
  const double j2 = q - (dx * dy + dy * dz + dz * dx);
  const double j3 = dx * dy * dz + 2.0 * yz * zx * xy - dx * yz * yz - dy * zx * zx - dz * xy * xy;
  const double k = 3.0 / j2, c = 0.5 * j3 * std::sqrt(k * k * k);
  const double phi = c > 1.0 ? 0.0 : c < -1.0 ? 3.141592653589793 : std::acos(c);
  const double th = phi / 3.0, r = 2.0 * std::sqrt(j2 / 3.0);
  val[2] = mean + r * std::cos(th);
  val[0] = mean + r * std::cos(th + 2.0943951023931957);
  val[1] = mean + r * std::cos(th - 2.0943951023931957);
  if (!vec) return;
  for (int i = 0; i < 3; ++i) {
    const double l = val[i];
    const double c1 = (yy - l) * (zz - l) - yz * yz, c2 = (zz - l) * (xx - l) - zx * zx,
                 c3 = (xx - l) * (yy - l) - xy * xy;
    double* row = vec[i];
    if (std::fabs(c1) >= std::fabs(c2) && std::fabs(c1) >= std::fabs(c3)) {
      row[0] = 1, row[1] = (zx * yz - xy * (zz - l)) / c1, row[2] = (xy * yz - zx * (yy - l)) / c1;
    } else if (std::fabs(c2) >= std::fabs(c3)) {
      row[0] = (zx * yz - xy * (zz - l)) / c2, row[1] = 1, row[2] = (zx * xy - yz * (xx - l)) / c2;
    } else {
      row[0] = (xy * yz - zx * (yy - l)) / c3, row[1] = (zx * xy - yz * (xx - l)) / c3, row[2] = 1;
    }
    const double inv = 1.0 / std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    for (int j = 0; j < 3; ++j) row[j] *= inv;
  }
}

void BM_HandPrincValues(benchmark::State& state)
{
  const auto& t = Tensors();
  double val[3];
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      HandPrinc(&t[6 * size_t(i)], val, nullptr);
      benchmark::DoNotOptimize(val);
    }
}
BENCHMARK(BM_HandPrincValues)->Unit(benchmark::kMillisecond);

void BM_HandPrincDirections(benchmark::State& state)
{
  const auto& t = Tensors();
  double val[3], vec[3][3];
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      HandPrinc(&t[6 * size_t(i)], val, vec);
      benchmark::DoNotOptimize(val);
      benchmark::DoNotOptimize(vec);
    }
}
BENCHMARK(BM_HandPrincDirections)->Unit(benchmark::kMillisecond);

// Nine values per F: random matrices shifted towards the identity so that
// det F > 0.
const std::vector<double>& Deformations()
{
  static const std::vector<double> f = [] {
    std::mt19937 rng(107);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<double> v(9 * size_t(kTensors));
    for (size_t i = 0; i < v.size(); ++i) v[i] = u(rng) + (i % 9 % 4 == 0 ? 1.0 : 0.0);
    return v;
  }();
  return f;
}

void BM_KitPolarDecomp(benchmark::State& state)
{
  const auto& f = Deformations();
  double r[9], u[6];
  int err = 0;
  benchallocs::Scope allocs(state);
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      vis_PolarDecompdv(&f[9 * size_t(i)], r, u, &err);
      benchmark::DoNotOptimize(r);
      benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_KitPolarDecomp)->Unit(benchmark::kMillisecond);

// Floor: the principal values and directions of each F^T F, computed beforehand.
void BM_FloorPolarPrinc(benchmark::State& state)
{
  const auto& f = Deformations();
  std::vector<double> c(6 * size_t(kTensors));
  for (int i = 0; i < kTensors; ++i) {
    const double* F = &f[9 * size_t(i)];
    double* C = &c[6 * size_t(i)];
    const int pr[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {0, 2}};
    for (int k = 0; k < 6; ++k)
      C[k] = F[pr[k][0]] * F[pr[k][1]] + F[3 + pr[k][0]] * F[3 + pr[k][1]] +
             F[6 + pr[k][0]] * F[6 + pr[k][1]];
  }
  double val[3], vec[3][3];
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      vis_SymTensPrincdv(&c[6 * size_t(i)], 0, val, 1, vec);
      benchmark::DoNotOptimize(val);
      benchmark::DoNotOptimize(vec);
    }
}
BENCHMARK(BM_FloorPolarPrinc)->Unit(benchmark::kMillisecond);

// Nine values per matrix, uniform in [-3, 3].
const std::vector<double>& Matrices()
{
  static const std::vector<double> m = UniformValues(109, 3, 9);
  return m;
}

void BM_KitMatEigenValues(benchmark::State& state)
{
  const auto& m = Matrices();
  double r[3];
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      vis_MatEigenValuesdv(0, &m[9 * size_t(i)], r);
      benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_KitMatEigenValues)->Unit(benchmark::kMillisecond);

// The cubic of each matrix's first four entries, leading coefficient 1.
void BM_KitRootsCubic(benchmark::State& state)
{
  const auto& m = Matrices();
  double r1, r2, r3;
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      const double* c = &m[9 * size_t(i)];
      benchmark::DoNotOptimize(vis_RootsCubicdv(1.0, c[0], c[1], c[2], 0, &r1, &r2, &r3));
      benchmark::DoNotOptimize(r1);
    }
}
BENCHMARK(BM_KitRootsCubic)->Unit(benchmark::kMillisecond);

// Floor: each matrix's nine values read and summed.
void BM_FloorReadMatrices(benchmark::State& state)
{
  const auto& m = Matrices();
  for (auto _ : state)
    for (int i = 0; i < kTensors; ++i) {
      const double* c = &m[9 * size_t(i)];
      double s = c[0] + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[7] + c[8];
      benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FloorReadMatrices)->Unit(benchmark::kMillisecond);

// A 3-node line and a point from each matrix's nine values and the next three.
void BM_KitLine3Closest(benchmark::State& state)
{
  const auto& m = Matrices();
  double c[3], param, dist;
  for (auto _ : state)
    for (int i = 0; i + 1 < kTensors; ++i) {
      const double* n = &m[9 * size_t(i)];
      vis_Line3PointClosestdv(n, n + 9, c, &param, &dist);
      benchmark::DoNotOptimize(dist);
    }
}
BENCHMARK(BM_KitLine3Closest)->Unit(benchmark::kMillisecond);

// A state of node tensors stored in float, as the readers fill it.
struct PrincState {
  vis_State* st = vis_StateBegin();
  std::vector<float> values;
  std::vector<int> ids;
  PrincState() : values(Tensors().begin(), Tensors().end()), ids(kTensors)
  {
    vis_StateDef(st, kTensors, 1, 0, 2);
    for (int i = 0; i < kTensors; ++i) ids[size_t(i)] = i + 1;
    vis_StateSetDataArray(st, 0, nullptr, values.data());
  }
  ~PrincState() { vis_StateEnd(st); }
  PrincState(const PrincState&) = delete;
  PrincState& operator=(const PrincState&) = delete;
};

void StateDerive(benchmark::State& state, int derive)
{
  PrincState b;
  vis_StateSetDerive(b.st, derive);
  std::vector<double> out(kTensors);
  benchallocs::Scope allocs(state);
  for (auto _ : state) {
    vis_StateDatadv(b.st, kTensors, b.ids.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_StateVonMises(benchmark::State& state)
{
  StateDerive(state, 338);
}
BENCHMARK(BM_StateVonMises)->Unit(benchmark::kMillisecond);

void BM_HandVonMises(benchmark::State& state)
{
  PrincState b;
  std::vector<double> out(kTensors);
  for (auto _ : state) {
    for (int i = 0; i < kTensors; ++i) {
      const float* t = &b.values[6 * size_t(i)];
      const double xx = t[0], yy = t[1], zz = t[2], xy = t[3], yz = t[4], zx = t[5];
      const double q = (xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) + (zz - xx) * (zz - xx) +
                       6.0 * (xy * xy + yz * yz + zx * zx);
      out[size_t(i)] = std::sqrt(q) * 0.7071067811865476;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_HandVonMises)->Unit(benchmark::kMillisecond);

// Floor: each tensor's six floats read and summed into the output.
void BM_FloorReadFloats(benchmark::State& state)
{
  PrincState b;
  std::vector<double> out(kTensors);
  for (auto _ : state) {
    for (int i = 0; i < kTensors; ++i) {
      const float* t = &b.values[6 * size_t(i)];
      out[size_t(i)] = double(t[0]) + t[1] + t[2] + t[3] + t[4] + t[5];
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FloorReadFloats)->Unit(benchmark::kMillisecond);

void BM_StateMaxPrincipal(benchmark::State& state)
{
  StateDerive(state, 345);
}
BENCHMARK(BM_StateMaxPrincipal)->Unit(benchmark::kMillisecond);

// The largest principal value by the kit routine on the widened floats.
void BM_LoopMaxPrincipal(benchmark::State& state)
{
  PrincState b;
  std::vector<double> out(kTensors);
  for (auto _ : state) {
    for (int i = 0; i < kTensors; ++i) {
      const float* t = &b.values[6 * size_t(i)];
      double w[6], val[3];
      for (int k = 0; k < 6; ++k) w[k] = t[k];
      vis_SymTensPrincdv(w, 0, val, 0, nullptr);
      out[size_t(i)] = val[2];
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LoopMaxPrincipal)->Unit(benchmark::kMillisecond);

}  // namespace
