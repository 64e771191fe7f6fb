// Opening the generated flat input deck of 1M nodes, 1M C3D8 elements and
// two sets (BenchAbaqusDeck.h) through the input-deck library, against the card reader's three bare
// walks over the same deck (the data cards read as kind 1 in the first walk
// and as text in the second and third, as the library's driver passes over
// them; target: the open within 2.5x). ratio_walks is walk time over open
// time, so 1.0 means the open costs no more than the walks; the whole-file
// floors of the same run stand beside it, with the bytes per node and
// element the open keeps.
#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil.h"

#include "BenchAbaqusDeck.h"
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string& DeckBenchPath()
{
  return benchdeck::Deck();
}

double DeckBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One bare walk: every keyword card, the data cards as kind 1 (with every
// item read) or as text.
void DeckBenchWalk(vdm_ABACardReader* r, int kind, long long* sink)
{
  vdm_ABACardReaderRewind(r);
  char text[256];
  for (;;) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    if (st != 1) break;
    for (;;) {
      vdm_ABACardReaderReadData(r, kind, &st);
      if (st != 2) break;
      if (kind == 1) {
        int n = 0;
        vdm_ABACardReaderNumData(r, &n);
        for (int i = 0; i < n; ++i) {
          double v = 0;
          vdm_ABACardReaderDataDouble(r, i, &v);
          *sink += (long long)v;
        }
      } else {
        vdm_ABACardReaderDataString(r, 0, text);
        *sink += text[0];
      }
    }
    if (st == 4) break;
  }
}

double DeckBenchWalks(long long* sink)
{
  vdm_ABACardReader* r = vdm_ABACardReaderBegin();
  int st = 0;
  const double t0 = DeckBenchNow();
  vdm_ABACardReaderOpen(r, DeckBenchPath().c_str(), &st);
  DeckBenchWalk(r, 1, sink);
  DeckBenchWalk(r, 3, sink);
  DeckBenchWalk(r, 3, sink);
  vdm_ABACardReaderClose(r);
  const double t = DeckBenchNow() - t0;
  vdm_ABACardReaderEnd(r);
  return t;
}

// The resident size of the process in bytes, from /proc.
double DeckBenchResident()
{
  std::ifstream in("/proc/self/statm");
  long long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * 4096.0;
}

double DeckBenchOpen(long long* sink, double* kept)
{
  const double before = DeckBenchResident();
  const double t0 = DeckBenchNow();
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_ABAFilOpen(lib, 0, DeckBenchPath().c_str(), 13);
  const double t = DeckBenchNow() - t0;
  *kept = DeckBenchResident() - before;
  *sink += lib->numnp + lib->numel + vdm_ABAFilError(lib);
  vdm_ABAFilClose(lib);
  vdm_ABAFilEnd(lib);
  return t;
}

void BM_FloorFreshDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({DeckBenchPath()}), false);
}
BENCHMARK(BM_FloorFreshDeck)->Unit(benchmark::kMillisecond);

void BM_FloorTouchedDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({DeckBenchPath()}), true);
}
BENCHMARK(BM_FloorTouchedDeck)->Unit(benchmark::kMillisecond);

// Open and bare walks in turn each round, so that both see the same machine.
void BM_DeckOpenFlat(benchmark::State& state)
{
  long long sink = 0;
  double open = 0, walks = 0, kept = 0;
  for (auto _ : state) {
    open += DeckBenchOpen(&sink, &kept);
    walks += DeckBenchWalks(&sink);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_walks"] = walks / open;
  state.counters["bytes_per_entity"] = kept / double(benchdeck::kNodes + benchdeck::kElems);
}
BENCHMARK(BM_DeckOpenFlat)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
