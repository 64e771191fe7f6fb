// Opening the generated flat input deck of 1M nodes, 1M C3D8 elements and
// two sets (BenchAbaqusDeck.h) through the input-deck library, against the card reader's three bare
// walks over the same deck (the data cards read as kind 1 in the first walk
// and as text in the second and third, as the library's driver passes over
// them; target: the open within 2.5x). ratio_walks is walk time over open
// time, so 1.0 means the open costs no more than the walks; the whole-file
// floors of the same run stand beside it, with the bytes per node and
// element the open keeps. A second deck holds the same count of nodes and
// hexahedra as one part of a quarter of them placed four times in an
// assembly; ratio_flat is its open time over the flat deck's, opened in
// turn in the same rounds (target: within 1.5x), with its whole-file floor
// beside it.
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

// The assembly deck: a part of 250K nodes and 250K C3D8 elements (the last
// seven naming nodes past the node cards, as in the flat deck) in two sets,
// placed four times.
const std::string& DeckBenchAssemblyPath()
{
  static const std::string path = [] {
    const std::string p = "/tmp/fekit-bench-assembly.inp";
    const int n = benchdeck::kNodes / 4, e = benchdeck::kElems / 4;
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fprintf(f, "*HEADING\n generated assembly\n*PART, NAME=BLOCK\n*NODE, NSET=ALL\n");
    for (int i = 1; i <= n; ++i)
      std::fprintf(f, "%d, %.6f, %.6f, %.6e\n", i, i * 0.001, -i * 0.5, i * 1.25);
    std::fprintf(f, "*ELEMENT, TYPE=C3D8, ELSET=ALL\n");
    for (int i = 1; i <= e; ++i)
      std::fprintf(f, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", i, i, i + 1, i + 2, i + 3, i + 4,
                   i + 5, i + 6, i + 7);
    std::fprintf(f, "*END PART\n*ASSEMBLY, NAME=A\n");
    for (int k = 1; k <= 4; ++k)
      std::fprintf(f,
                   "*INSTANCE, NAME=I%d, PART=BLOCK\n%d., 0., 0.\n0., 0., 0., 0., 0., 1., 30.\n"
                   "*END INSTANCE\n",
                   k, 1000 * k);
    std::fprintf(f, "*END ASSEMBLY\n");
    std::fclose(f);
    std::atexit([] { std::remove("/tmp/fekit-bench-assembly.inp"); });
    return p;
  }();
  return path;
}

double DeckBenchOpenPath(const std::string& path, long long* sink, double* kept)
{
  const double before = DeckBenchResident();
  const double t0 = DeckBenchNow();
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_ABAFilOpen(lib, 0, path.c_str(), 13);
  const double t = DeckBenchNow() - t0;
  *kept = DeckBenchResident() - before;
  *sink += lib->numnp + lib->numel + vdm_ABAFilError(lib);
  vdm_ABAFilClose(lib);
  vdm_ABAFilEnd(lib);
  return t;
}

double DeckBenchOpen(long long* sink, double* kept)
{
  return DeckBenchOpenPath(DeckBenchPath(), sink, kept);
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

void BM_FloorFreshAssemblyDeck(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({DeckBenchAssemblyPath()}), false);
}
BENCHMARK(BM_FloorFreshAssemblyDeck)->Unit(benchmark::kMillisecond);

// The assembly and the flat deck opened in turn each round.
void BM_DeckOpenAssembly(benchmark::State& state)
{
  long long sink = 0;
  double assembly = 0, flat = 0, kept = 0, keptflat = 0;
  for (auto _ : state) {
    assembly += DeckBenchOpenPath(DeckBenchAssemblyPath(), &sink, &kept);
    flat += DeckBenchOpen(&sink, &keptflat);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_flat"] = assembly / flat;
  state.counters["bytes_per_entity"] = kept / double(benchdeck::kNodes + benchdeck::kElems);
}
BENCHMARK(BM_DeckOpenAssembly)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
