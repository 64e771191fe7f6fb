// The seed points of a particle-trace box of 100 x 100 x 100 seeds, computed by the view,
// against a plain triple loop that writes the same points from the same corner and steps
// into an array of the same size. The last entry reports the ratio measured in this run
// (aim: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>

#include "KxArray.h"
#include "KxVector.h"
#include "MqParticleTraceBoxParams.h"
#include "MqView.h"

namespace {

const int kSeeds = 100;
double g_viewSeconds = 0.0;
double g_loopSeconds = 0.0;

MqParticleTraceBoxParams SeedBox()
{
  MqParticleTraceBoxParams box;
  box.m_fSizeX = 2.0f;
  box.m_fSizeY = 3.0f;
  box.m_fSizeZ = 4.0f;
  box.m_iNumParticlesX = box.m_iNumParticlesY = box.m_iNumParticlesZ = kSeeds;
  box.m_vCenter = KxVector(1.0f, 1.5f, 2.0f);
  return box;
}

void BM_ViewSeedPoints(benchmark::State& state)
{
  MqView view;
  view.SetSeedBoxParams(SeedBox(), true);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!view.ComputeSeedPoints()) {
      state.SkipWithError("no seed points");
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(view.GetSeedPoints().GetData());
  }
  g_viewSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kSeeds * kSeeds * kSeeds);
}

void BM_PlainSeedLoop(benchmark::State& state)
{
  MqParticleTraceBoxParams box = SeedBox();
  // The box is read at run time, as the view reads its own: no step is known to the
  // compiler.
  benchmark::DoNotOptimize(&box);
  benchmark::ClobberMemory();
  // The corner and the steps of seeds on the edges, as the view finds them.
  const KxVector corner = box.m_vCenter - KxVector(box.m_fSizeX, box.m_fSizeY, box.m_fSizeZ) * 0.5f;
  const int nx = box.m_iNumParticlesX, ny = box.m_iNumParticlesY, nz = box.m_iNumParticlesZ;
  const KxVector steps[3] = {KxVector(box.m_fSizeX / float(nx - 1), 0.0f, 0.0f),
                             KxVector(0.0f, box.m_fSizeY / float(ny - 1), 0.0f),
                             KxVector(0.0f, 0.0f, box.m_fSizeZ / float(nz - 1))};
  KxVectorArray points;
  points.Resize(nx * ny * nz, -1, true);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    int n = 0;
    for (int i = 0; i < nx; i++)
      for (int j = 0; j < ny; j++)
        for (int k = 0; k < nz; k++)
          points[n++] = corner + steps[0] * float(i) + steps[1] * float(j) + steps[2] * float(k);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(points.GetData());
  }
  g_loopSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kSeeds * kSeeds * kSeeds);
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_viewSeconds);
  state.counters["view_vs_loop"] = g_loopSeconds > 0.0 ? g_viewSeconds / g_loopSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_ViewSeedPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSeedLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Iterations(1);
