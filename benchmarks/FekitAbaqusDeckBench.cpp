// Opening the generated flat input deck of 1M nodes, 1M C3D8 elements and
// two sets (BenchAbaqusDeck.h) through the input-deck library, against the card reader's three bare
// walks over the same deck (the data cards read as kind 1 in the first walk;
// in the second and third passed over where the first read them, read as
// text elsewhere, as the library's driver does; target: the open within 2.5x). ratio_walks is walk time over open
// time, so 1.0 means the open costs no more than the walks; the whole-file
// floors of the same run stand beside it, with the open's rate (open_MBps,
// deck bytes over open time; goal at least 150) and the bytes per node and
// element the open keeps. A second deck holds the same count of nodes and
// hexahedra as one part of a quarter of them placed four times in an
// assembly; ratio_flat is its open time over the flat deck's, opened in
// turn in the same rounds (target: within 1.5x), with its whole-file floor
// beside it. A third deck holds a distributing coupling over the top faces
// of 100K hexahedra: the coupling completion alone is timed against the
// nodal face weights of the same faces (ratio_faceweight, target within
// 2x), with a floor of fetching every face's nodes once.
#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemChk.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"

#include "BenchAbaqusDeck.h"
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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
// item read) or, passed over where an earlier walk read them, as text.
void DeckBenchWalk(vdm_ABACardReader* r, int kind, long long* sink)
{
  vdm_ABACardReaderRewind(r);
  char text[256];
  for (;;) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    if (st != 1) break;
    if (kind == 3 && vdm_ABACardReaderSkipData(r)) continue;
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
  state.counters["open_MBps"] = double(benchfloor::FloorFileSize(DeckBenchPath())) /
                                (open / double(state.iterations())) * 1e-6;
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

// A single layer of n x n hexahedra (n = 317: 100,489 elements) with a
// distributing coupling over every top face.
constexpr int kCoupSide = 317;

const std::string& DeckBenchCouplingPath()
{
  static const std::string path = [] {
    const std::string p = "/tmp/fekit-bench-coupling.inp";
    const int m = kCoupSide + 1;
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fprintf(f, "*NODE\n");
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
          std::fprintf(f, "%d, %d., %d., %d.\n", 1 + i + m * j + m * m * k, i, j, k);
    std::fprintf(f, "%d, %g, %g, 3.\n", 2 * m * m + 1, kCoupSide / 2.0, kCoupSide / 2.0);
    std::fprintf(f, "*ELEMENT, TYPE=C3D8, ELSET=ALL\n");
    int e = 0;
    for (int j = 0; j < kCoupSide; ++j)
      for (int i = 0; i < kCoupSide; ++i) {
        const int a = 1 + i + m * j, b = a + 1, c = b + m, d = a + m;
        std::fprintf(f, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", ++e, a, b, c, d, a + m * m,
                     b + m * m, c + m * m, d + m * m);
      }
    std::fprintf(f,
                 "*SURFACE, NAME=TOP\nALL, S2\n*COUPLING, CONSTRAINT NAME=C, REF NODE=%d, "
                 "SURFACE=TOP\n*DISTRIBUTING\n",
                 2 * m * m + 1);
    std::fclose(f);
    std::atexit([] { std::remove("/tmp/fekit-bench-coupling.inp"); });
    return p;
  }();
  return path;
}

// The completion, the face weights of the same faces and the fetch of
// their nodes in turn each round, on one opened deck.
void BM_CouplingCompletion(benchmark::State& state)
{
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_ABAFilOpen(lib, 0, DeckBenchCouplingPath().c_str(), 13);
  const int numel = lib->numel, numnp = lib->numnp;
  long long sink = 0;
  double completion = 0, weights = 0, floor = 0;
  std::vector<int> nodes(64);
  for (auto _ : state) {
    double t0 = DeckBenchNow();
    vdm_ABAFil_MakeCouplings(lib);
    completion += DeckBenchNow() - t0;
    t0 = DeckBenchNow();
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, lib->numel, SYS_ELEM, SYS_FACE);
    for (int k = 1; k <= numel; ++k) vis_GroupSetEntFlag(g, k, 2, 1);
    vis_ElemChk* chk = vis_ElemChkBegin();
    vis_ElemChkSetObject(chk, 2070, lib->gridfun);
    vis_State* s = vis_StateBegin();
    vis_StatePre(s, 4);
    vis_ElemChkFaceWeight(chk, g, s);
    weights += DeckBenchNow() - t0;
    vis_StateEnd(s);
    vis_ElemChkEnd(chk);
    vis_GroupEnd(g);
    t0 = DeckBenchNow();
    for (int k = 1; k <= numel; ++k) {
      int num = 0;
      vis_ConnectElemCon(lib->connect, SYS_FACE, k, 2, &num, nodes.data());
      sink += nodes[0];
    }
    floor += DeckBenchNow() - t0;
  }
  sink += lib->numel + numnp;
  benchmark::DoNotOptimize(sink);
  vdm_ABAFilClose(lib);
  vdm_ABAFilEnd(lib);
  state.counters["faces"] = numel;
  state.counters["ratio_faceweight"] = completion / weights;
  state.counters["ratio_floor"] = completion / floor;
  state.counters["completion_ms"] = 1000 * completion / double(state.iterations());
  state.counters["faceweight_ms"] = 1000 * weights / double(state.iterations());
  state.counters["floor_ms"] = 1000 * floor / double(state.iterations());
}
BENCHMARK(BM_CouplingCompletion)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
