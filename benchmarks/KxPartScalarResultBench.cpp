// Fringe colour codes of 1,000,000 items through a display part's scalar result, per node
// (mapping 1) and per element through the face set's polygon-to-element list (mapping 2),
// against a plain loop mapping the same values in the same run. The counter "ratio" is
// the part's time over the plain loop's; the part must stay within 1.5 of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "PlainColorCodes.h"

namespace {

const int kBenchItems = 1000000;

// One part set up for both mappings: 1M display nodes, and a face set whose 1M polygons
// each name an element (elements shuffled, some polygons without one).
struct PartBenchData {
  KxColorLegend legend;
  KxRefPtr<KxDataPartScalarResult> data;
  KxRefPtr<KxPartScalarResult> result;
  KxRefPtr<KxDisplayNodes> nodes;
  KxRefPtr<KxPartIFS> ifs;
  KxPart part{KX_PART_OWNER_FRAME};
  std::vector<unsigned short> plainCodes;

  PartBenchData() : plainCodes(kBenchItems)
  {
    legend.SetRange(KxFloatRange(1, 1000), true);
    legend.Update();
    data = KxRefPtr<KxDataPartScalarResult>(new KxDataPartScalarResult);
    data->SetNumResults(kBenchItems, false);
    std::mt19937 rng(2026);
    std::uniform_real_distribution<float> inside(1.0f, 1000.0f);
    KxFloatArray& values = *data->GetValues();
    for (int i = 0; i < kBenchItems; i++) {
      const unsigned r = rng() % 100;
      values[i] = r == 0 ? KX_FLOAT_UNDEFINED : (r == 1 ? -5.0f : (r == 2 ? 5000.0f : inside(rng)));
    }
    KxRefPtr<KxNodes> n(new KxNodes);
    n->SetNumNodes(kBenchItems);
    nodes = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
    nodes->SetNodes(n.get());
    ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
    KxIntArray* toElement = new KxIntArray;
    toElement->Alloc(kBenchItems, -1, true);
    for (int i = 0; i < kBenchItems; i++)
      (*toElement)[i] = rng() % 50 == 0 ? -1 : int(rng() % unsigned(kBenchItems));
    ifs->SetPolygonToElementArray(toElement);
    part.SetDisplayNodes(nodes.get());
    part.SetPartIFS(ifs.get());
    result = KxRefPtr<KxPartScalarResult>(new KxPartScalarResult);
    result->SetDataResult(data.get());
    part.SetScalarResult(result.get());
  }
};

PartBenchData& BenchData()
{
  static PartBenchData* d = new PartBenchData;
  return *d;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PartFringeCodes(benchmark::State& state)
{
  const int mapping = int(state.range(0));
  PartBenchData& d = BenchData();
  d.data->SetResultMapping(mapping);
  const KxIntArray* toElement = d.ifs->GetPolygonToElementArray();
  const int* indices = mapping == 2 ? toElement->GetData() : nullptr;
  const KxFloatArray& values = *d.data->GetValues();
  const KxFloatRange range = d.legend.GetRange();
  const int n = d.legend.GetNumLevelColors();

  // Both must give the same codes, or the comparison means nothing.
  if (!d.result->UpdateFringeColors(d.legend, d.part)) {
    state.SkipWithError("the part update failed");
    return;
  }
  PlainColorCodes(values.GetData(), values.GetCount(), indices, kBenchItems, d.plainCodes.data(),
                  range.min, range.max, n, false);
  const unsigned short* partCodes = KxPartScalarResult::GetResultColorIndices(d.result.get());
  if (d.result->GetNumResultColorIndices() != kBenchItems ||
      !std::equal(d.plainCodes.begin(), d.plainCodes.end(), partCodes)) {
    state.SkipWithError("the plain loop gives other codes");
    return;
  }

  double partSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    d.result->UpdateFringeColors(d.legend, d.part);
    benchmark::DoNotOptimize(KxPartScalarResult::GetResultColorIndices(d.result.get()));
    benchmark::ClobberMemory();
    partSeconds += SecondsSince(start);
    start = std::chrono::steady_clock::now();
    PlainColorCodes(values.GetData(), values.GetCount(), indices, kBenchItems, d.plainCodes.data(),
                    range.min, range.max, n, false);
    benchmark::DoNotOptimize(d.plainCodes.data());
    benchmark::ClobberMemory();
    plainSeconds += SecondsSince(start);
  }
  const double iterations = double(state.iterations());
  state.counters["part_ms"] = 1e3 * partSeconds / iterations;
  state.counters["plain_ms"] = 1e3 * plainSeconds / iterations;
  state.counters["ratio"] = plainSeconds > 0 ? partSeconds / plainSeconds : 0;
  state.SetItemsProcessed(state.iterations() * kBenchItems);
}

// Argument: the mapping (1 per node, 2 per element).
BENCHMARK(BM_PartFringeCodes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
