// Colour codes of 10,000,000 values, the per-node inner loop of fringe colouring, through
// KxColorLegend::GetColorCodes against a plain loop computing the same codes in the same
// run: linear and logarithmic ranges, with and without an index array. The counters
// report the bytes of the legend's colour tables and fringe texture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "KxColorLegend.h"
#include "KxMath.h"
#include "KxRGBImage.h"
#include "PlainColorCodes.h"

namespace {

const int kBenchCount = 10000000;

struct BenchData {
  std::vector<float> values;
  std::vector<int> indices;
  std::vector<unsigned short> codes;
  BenchData() : values(kBenchCount), indices(kBenchCount), codes(kBenchCount)
  {
    std::mt19937 rng(2024);
    // Mostly inside (1, 1000), some below, above and undefined.
    std::uniform_real_distribution<float> inside(1.0f, 1000.0f);
    for (int i = 0; i < kBenchCount; i++) {
      const unsigned r = rng() % 100;
      values[size_t(i)] =
          r == 0 ? KX_FLOAT_UNDEFINED : (r == 1 ? -5.0f : (r == 2 ? 5000.0f : inside(rng)));
      indices[size_t(i)] = int(rng() % unsigned(kBenchCount));
    }
  }
};

BenchData& Data()
{
  static BenchData data;
  return data;
}

KxColorLegend& Legend(bool logarithmic)
{
  static KxColorLegend* legends[2] = {nullptr, nullptr};
  KxColorLegend*& legend = legends[logarithmic ? 1 : 0];
  if (!legend) {
    legend = new KxColorLegend;
    legend->SetRange(KxFloatRange(1, 1000), true);
    legend->SetLogarithmicMode(logarithmic, true);
    legend->Update();
  }
  return *legend;
}

void SetCounters(benchmark::State& state, const KxColorLegend& legend)
{
  state.SetItemsProcessed(state.iterations() * kBenchCount);
  const int entries = legend.GetNumLevelColors() + 3;
  state.counters["table_bytes"] = double(entries) * (3 + sizeof(float));
  state.counters["texture_bytes"] = double(legend.GetImage()->GetDataSize());
}

void BM_LegendCodes(benchmark::State& state)
{
  const bool logarithmic = state.range(0) != 0, indexed = state.range(1) != 0;
  BenchData& d = Data();
  const KxColorLegend& legend = Legend(logarithmic);
  for (auto _ : state) {
    legend.GetColorCodes(d.values.data(), kBenchCount, indexed ? d.indices.data() : nullptr,
                         kBenchCount, d.codes.data());
    benchmark::DoNotOptimize(d.codes.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, legend);
}

void BM_PlainCodes(benchmark::State& state)
{
  const bool logarithmic = state.range(0) != 0, indexed = state.range(1) != 0;
  BenchData& d = Data();
  const KxColorLegend& legend = Legend(logarithmic);
  const KxFloatRange range = legend.GetRange();
  // Both loops must give the same codes, or the comparison means nothing.
  std::vector<unsigned short> check(kBenchCount);
  legend.GetColorCodes(d.values.data(), kBenchCount, indexed ? d.indices.data() : nullptr,
                       kBenchCount, check.data());
  PlainColorCodes(d.values.data(), kBenchCount, indexed ? d.indices.data() : nullptr, kBenchCount,
                  d.codes.data(), range.min, range.max, legend.GetNumLevelColors(), logarithmic);
  if (check != d.codes) state.SkipWithError("the plain loop gives other codes");
  for (auto _ : state) {
    PlainColorCodes(d.values.data(), kBenchCount, indexed ? d.indices.data() : nullptr, kBenchCount,
                    d.codes.data(), range.min, range.max, legend.GetNumLevelColors(), logarithmic);
    benchmark::DoNotOptimize(d.codes.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, legend);
}

// Arguments: logarithmic, indexed.
BENCHMARK(BM_LegendCodes)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCodes)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
