// Boundary conditions and concentrated loads on a node set of 1M nodes: the
// node cards of the generated flat deck (BenchAbaqusDeck.h) with a *BOUNDARY
// card fixing three freedoms of set ALL and a step with a *CLOAD on it, opened
// through the input-deck library, against the same deck without those cards
// (their cost is the difference) and against the vis_RCaseSetSPCdv and vis_LCaseSetConcdv
// calls made directly over the same nodes (target: the cards within 1.5x of
// the direct calls). ratio_direct is direct time over card time, so 1.0 means
// the cards cost no more than the calls; the whole-file floors of the same run
// stand beside it. The open also declares both cases as datasets, which the
// bare calls do not: declare_ms is that declaration made on the directly built
// cases, and ratio_declared counts it on the direct side. Every figure comes
// as wall time and as the thread's CPU time (the _cpu counters), since on a
// loaded machine the wall-time difference of two long opens is mostly noise.
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

#include "BenchAbaqusDeck.h"
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

const char kLoadBenchElement[] = "*ELEMENT, TYPE=C3D8, ELSET=ALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
const char kLoadBenchCards[] =
    "*BOUNDARY\nALL, 1, 3\n*STEP\n*STATIC\n*CLOAD\nALL, 2, 10.\n*END STEP\n";

// The node cards of the flat deck (set ALL) with a single element, since a
// deck without elements does not open, and the same with the boundary and
// load cards after them. The other elements are left out: the cards' cost is
// the difference of the two opens, and every second spent reading cards the
// loads never touch only adds noise to it.
struct LoadBenchDecks {
  std::string nodes = "/tmp/fekit-bench-loads-base.inp";
  std::string cards = "/tmp/fekit-bench-loads.inp";
};

const LoadBenchDecks& LoadBenchPaths()
{
  static const LoadBenchDecks decks = [] {
    LoadBenchDecks d;
    {
      std::ifstream in(benchdeck::Deck(), std::ios::binary);
      std::ofstream base(d.nodes, std::ios::binary), with(d.cards, std::ios::binary);
      std::string line;
      while (std::getline(in, line) && line.compare(0, 8, "*ELEMENT") != 0) {
        base << line << '\n';
        with << line << '\n';
      }
      base << kLoadBenchElement;
      with << kLoadBenchElement << kLoadBenchCards;
    }
    std::atexit([] {
      std::remove("/tmp/fekit-bench-loads-base.inp");
      std::remove("/tmp/fekit-bench-loads.inp");
    });
    return d;
  }();
  return decks;
}

// Wall and thread CPU seconds, taken and summed together.
struct LoadBenchTime {
  double wall = 0, cpu = 0;
  static LoadBenchTime Now()
  {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return {
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
        double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec)};
  }
  LoadBenchTime operator-(const LoadBenchTime& o) const { return {wall - o.wall, cpu - o.cpu}; }
  LoadBenchTime& operator+=(const LoadBenchTime& o)
  {
    wall += o.wall;
    cpu += o.cpu;
    return *this;
  }
};

// The open's time; *failed is set when the deck did not open cleanly.
LoadBenchTime LoadBenchOpen(const std::string& path, long long* sink, bool* failed)
{
  const LoadBenchTime t0 = LoadBenchTime::Now();
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_ABAFilOpen(lib, 0, path.c_str(), 13);
  const LoadBenchTime t = LoadBenchTime::Now() - t0;
  *sink += lib->numnp;
  if (vdm_ABAFilError(lib)) *failed = true;
  vdm_ABAFilClose(lib);
  vdm_ABAFilEnd(lib);
  return t;
}

// The stores the two cards stand for, made directly: three fixed freedoms
// and a force in y at every node; then, timed apart into *declare, the two
// cases declared as datasets of a library as the open declares its own.
LoadBenchTime LoadBenchDirect(long long* sink, LoadBenchTime* declare)
{
  const LoadBenchTime t0 = LoadBenchTime::Now();
  vis_RCase* rc = vis_RCaseBegin();
  const double zero = 0.0;
  for (int node = 1; node <= benchdeck::kNodes; ++node)
    for (int tag = 1; tag <= 3; ++tag) vis_RCaseSetSPCdv(rc, node, tag, 1, &zero, 0);
  vis_LCase* lc = vis_LCaseBegin();
  const double force[3] = {0.0, 10.0, 0.0};
  for (int node = 1; node <= benchdeck::kNodes; ++node) vis_LCaseSetConcdv(lc, node, 1, force);
  const LoadBenchTime t = LoadBenchTime::Now() - t0;

  vsy_HashTable* rcases = vsy_HashTableBegin();
  vsy_HashTable* lcases = vsy_HashTableBegin();
  vsy_HashTableInsert(rcases, 1, rc);
  vsy_HashTableInsert(lcases, 1, lc);
  vdm_Library* library = vdm_LibraryBegin();
  vdm_LibraryDef(library, "direct", 13);
  const LoadBenchTime d0 = LoadBenchTime::Now();
  vdm_LibraryDefRCase(library, rcases, 1, benchdeck::kNodes);
  vdm_LibraryDefLCase(library, lcases, 1, 0, benchdeck::kNodes, 1);
  *declare += LoadBenchTime::Now() - d0;
  int numds = 0;
  vdm_LibraryGetNumDatasets(library, &numds);
  *sink += numds;
  vdm_LibraryEnd(library);
  vsy_HashTableEnd(rcases);
  vsy_HashTableEnd(lcases);

  int num = 0, numvalue = 0, nummaster = 0;
  vis_RCaseSPCNum(rc, &num, &numvalue, &nummaster);
  *sink += num;
  vis_RCaseEnd(rc);
  vis_LCaseEnd(lc);
  return t;
}

void BM_FloorFreshLoadDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({LoadBenchPaths().cards}), false);
}
BENCHMARK(BM_FloorFreshLoadDeck)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedLoadDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({LoadBenchPaths().cards}), true);
}
BENCHMARK(BM_FloorTouchedLoadDeck)->Unit(benchmark::kMillisecond);

// The deck with and without the cards and the direct stores in turn each
// round, so that all three see the same machine.
void BM_BoundaryAndLoadOnOneMillionNodes(benchmark::State& state)
{
  long long sink = 0;
  bool failed = false;
  LoadBenchTime with, without, direct, declare;
  for (auto _ : state) {
    with += LoadBenchOpen(LoadBenchPaths().cards, &sink, &failed);
    without += LoadBenchOpen(LoadBenchPaths().nodes, &sink, &failed);
    direct += LoadBenchDirect(&sink, &declare);
  }
  benchmark::DoNotOptimize(sink);
  if (failed) state.SkipWithError("a deck did not open");
  const double rounds = double(state.iterations());
  const LoadBenchTime cards = with - without;
  state.counters["cards_ms"] = 1000.0 * cards.wall / rounds;
  state.counters["direct_ms"] = 1000.0 * direct.wall / rounds;
  state.counters["declare_ms"] = 1000.0 * declare.wall / rounds;
  state.counters["ratio_direct"] = direct.wall / cards.wall;
  state.counters["ratio_declared"] = (direct.wall + declare.wall) / cards.wall;
  state.counters["cards_cpu_ms"] = 1000.0 * cards.cpu / rounds;
  state.counters["direct_cpu_ms"] = 1000.0 * direct.cpu / rounds;
  state.counters["declare_cpu_ms"] = 1000.0 * declare.cpu / rounds;
  state.counters["ratio_direct_cpu"] = direct.cpu / cards.cpu;
  state.counters["ratio_declared_cpu"] = (direct.cpu + declare.cpu) / cards.cpu;
}
BENCHMARK(BM_BoundaryAndLoadOnOneMillionNodes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
