// The generic kit reader's description of an opened file against the reads it cannot do
// without, in the same run: BuildResultInfo over 100,000 result datasets (1,000 states of
// two ids, 25 quantities each in two sections and a real and an imaginary part) against
// a floor of one pass that reads every dataset's name with its "Contents", "Complex",
// "DataType" and reference attributes through the access layer. The figure that matters
// is describe_vs_floor: at most 3. Grouping, state and sibling lookups have to be hashed
// for it to hold; scans over the infos make it grow with the number of datasets.
#include "BenchThreadTime.h"
#include "../tests/fekit/KitExchangeLibrary.h"
#include "MqVdmReader.h"
#include "vdm/vdm_DataFun.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kStates = 1000;
constexpr int kQuantities = 25;

using benchtime::Keep;
using benchtime::Now;

struct Seconds {
  double describe = 0, floor = 0;
} g_seconds;

class BenchKitReader : public MqVdmReader {
 public:
  KxFEMReader* CreateInstance() override { return new BenchKitReader; }
};

void FillResults(kittest::KitTestLibrary*, vdm_DataFun* df)
{
  const char* parts[2] = {"Real", "Imaginary"};
  const char* sections[2] = {"TOP", "BOT"};
  char name[96], contents[32];
  const std::vector<float> one{1.0f};
  for (int s = 1; s <= kStates; s++)
    for (int q = 0; q < kQuantities; q++)
      for (int sec = 0; sec < 2; sec++)
        for (int c = 0; c < 2; c++) {
          std::snprintf(name, sizeof(name), "S%02d.SEC.%s.PHA.%d.E:%d:%d", q, sections[sec], 90 * c,
                        1 + s / 100, s % 100);
          std::snprintf(contents, sizeof(contents), "Quantity %d", q);
          const int idst = kittest::KitLibPut(df, name, 1, 1, 2, one);
          vdm_DataFunSetAttribute(df, idst, "Contents", 0, 3, contents);
          vdm_DataFunSetAttribute(df, idst, "Complex", 0, 3, parts[c]);
          vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
          const float freq = float(s);
          vdm_DataFunSetAttribute(df, idst, "Frequency", 1, 2, &freq);
        }
}

struct Opened {
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  BenchKitReader reader;
  Opened()
  {
    vdm_DataFun* df = reader.GetAccessLayer().GetDataFun();
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunSetFnOpen(df, kittest::KitFilledOpen);
    kittest::KitOpenFill() = FillResults;
    reader.GetAccessLayer().Open(55, u"bench.lib");
    kittest::KitOpenFill() = nullptr;
  }
  ~Opened()
  {
    reader.Close();
    kittest::KitTestLibraryEnd(lib);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
};

Opened& TheFile()
{
  static Opened opened;
  return opened;
}

void BM_Describe(benchmark::State& state)
{
  MqVdmReader& reader = TheFile().reader;
  for (auto _ : state) {
    const double t0 = Now();
    const bool ok = reader.BuildResultInfo();
    Keep(&g_seconds.describe, t0);
    if (!ok || reader.GetNumResultInfos() != kStates * kQuantities * 4)
      state.SkipWithError("description incomplete");
  }
  state.counters["groups"] = reader.GetNumResultGroups();
  state.counters["states"] = reader.GetNumStateKeys();
}

void BM_Floor(benchmark::State& state)
{
  MqVdmAccessLayer& layer = TheFile().reader.GetAccessLayer();
  for (auto _ : state) {
    const double t0 = Now();
    int seen = 0;
    float value = 0;
    for (int i = 0; i < layer.GetNumDatasets(); i++) {
      const KxString name = layer.GetDatasetName(i);
      KxString text;
      seen += layer.GetAttributeString(name, u"Contents", text);
      seen += layer.GetAttributeString(name, u"Complex", text);
      seen += layer.GetAttributeString(name, u"DataType", text);
      seen += layer.GetAttributeFloat(name, u"Frequency", &value);
    }
    benchmark::DoNotOptimize(seen);
    Keep(&g_seconds.floor, t0);
  }
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  state.counters["describe_vs_floor"] = g_seconds.describe / g_seconds.floor;
}

}  // namespace

BENCHMARK(BM_Describe)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ratios)->Iterations(1);
