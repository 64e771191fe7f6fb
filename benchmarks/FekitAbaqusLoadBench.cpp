// Boundary conditions and concentrated loads on a node set of 1M nodes: the
// generated flat deck (BenchAbaqusDeck.h) with a *BOUNDARY card fixing three
// freedoms of set ALL and a step with a *CLOAD on it, opened through the
// input-deck library, against the same deck without those cards (their cost is
// the difference) and against the vis_RCaseSetSPCdv and vis_LCaseSetConcdv
// calls made directly over the same nodes (target: the cards within 1.5x of
// the direct calls). ratio_direct is direct time over card time, so 1.0 means
// the cards cost no more than the calls; the whole-file floors of the same run
// stand beside it.
#include "vdm/vdm_ABAFil.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"

#include "BenchAbaqusDeck.h"
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char kLoadBenchCards[] =
    "*BOUNDARY\nALL, 1, 3\n*STEP\n*STATIC\n*CLOAD\nALL, 2, 10.\n*END STEP\n";

// The flat deck with the boundary and load cards after its sets.
const std::string& LoadBenchPath()
{
  static const std::string path = [] {
    const std::string p = "/tmp/fekit-bench-loads.inp";
    {
      std::ifstream in(benchdeck::Deck(), std::ios::binary);
      std::ofstream out(p, std::ios::binary);
      out << in.rdbuf() << kLoadBenchCards;
    }
    std::atexit([] { std::remove("/tmp/fekit-bench-loads.inp"); });
    return p;
  }();
  return path;
}

double LoadBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double LoadBenchOpen(const std::string& path, long long* sink)
{
  const double t0 = LoadBenchNow();
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_ABAFilOpen(lib, 0, path.c_str(), 13);
  const double t = LoadBenchNow() - t0;
  *sink += lib->numnp + 1000LL * vdm_ABAFilError(lib);
  vdm_ABAFilClose(lib);
  vdm_ABAFilEnd(lib);
  return t;
}

// The stores the two cards stand for, made directly: three fixed freedoms
// and a force in y at every node.
double LoadBenchDirect(long long* sink)
{
  const double t0 = LoadBenchNow();
  vis_RCase* rc = vis_RCaseBegin();
  const double zero = 0.0;
  for (int node = 1; node <= benchdeck::kNodes; ++node)
    for (int tag = 1; tag <= 3; ++tag) vis_RCaseSetSPCdv(rc, node, tag, 1, &zero, 0);
  vis_LCase* lc = vis_LCaseBegin();
  const double force[3] = {0.0, 10.0, 0.0};
  for (int node = 1; node <= benchdeck::kNodes; ++node) vis_LCaseSetConcdv(lc, node, 1, force);
  const double t = LoadBenchNow() - t0;
  int num = 0, numvalue = 0, nummaster = 0;
  vis_RCaseSPCNum(rc, &num, &numvalue, &nummaster);
  *sink += num;
  vis_RCaseEnd(rc);
  vis_LCaseEnd(lc);
  return t;
}

void BM_FloorFreshLoadDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({LoadBenchPath()}), false);
}
BENCHMARK(BM_FloorFreshLoadDeck)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedLoadDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({LoadBenchPath()}), true);
}
BENCHMARK(BM_FloorTouchedLoadDeck)->Unit(benchmark::kMillisecond);

// The deck with and without the cards and the direct stores in turn each
// round, so that all three see the same machine.
void BM_BoundaryAndLoadOnOneMillionNodes(benchmark::State& state)
{
  long long sink = 0;
  double with = 0, without = 0, direct = 0;
  for (auto _ : state) {
    with += LoadBenchOpen(LoadBenchPath(), &sink);
    without += LoadBenchOpen(benchdeck::Deck(), &sink);
    direct += LoadBenchDirect(&sink);
  }
  benchmark::DoNotOptimize(sink);
  const double rounds = double(state.iterations());
  state.counters["cards_ms"] = 1000.0 * (with - without) / rounds;
  state.counters["direct_ms"] = 1000.0 * direct / rounds;
  state.counters["ratio_direct"] = direct / (with - without);
}
BENCHMARK(BM_BoundaryAndLoadOnOneMillionNodes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
