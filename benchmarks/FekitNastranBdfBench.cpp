// Reading a generated NASTRAN deck of 1M GRID and 1M CQUAD4 cards with the card
// reader, card by card with every field converted (ids as integers, coordinates
// as reals), in small field, large field (GRID* with its '*' continuation line)
// and free field, against a bare fgets of the same lines in the same run
// (target: within 4x, so ratio_fgets = fgets time over reader time at least
// 0.25). A second floor converts every field of the same lines with
// std::from_chars after fgets, cut at its columns or commas with no rule of
// the card format: ratio_plain is its time over the reader's, and
// plain_ratio_fgets the fgets time over its own, the most any reader that
// converts every field can reach. reader_MBps is the reader's rate; the whole-file floors (fresh and
// touched memory, and a 1 MiB streamed read) of the same run stand beside it.
// Each deck is written for its row and removed after it.
//
// BM_BdfOpen opens a small-field deck of 1M GRID and 1M CQUAD4 cards as a
// kit library and loads its model through the library manager, against
// card-by-card passes of the reader over the same deck in the same run: two
// passes (ratio_passes = their time over Open + load, target at least 0.33)
// and one (pass_ms, ratio_pass): Open reads the deck's cards twice, but its
// second reading goes past the runs of geometry cards the first one found, so
// for this deck one pass is the floor. open_MBps is the deck's bytes over
// Open + load, goal at least 150. bytes_per_element is the heap the loaded
// model and the library hold, per element.
//
// BM_BdfOpenPropMat opens a deck of 100,000 GRID cards and one element, and
// the same deck with 100,000 PSHELL and 100,000 MAT1 cards added, in the same
// run: the Open time per property or material card (the difference over
// their count) against the Open time per GRID card of the first deck
// (target: within 2x, so ratio_card_to_grid at most 2). The whole-file floor
// of the larger deck stands beside it.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"

#include "BenchReadFloor.h"
#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kBdfBenchGrids = 1000000;
constexpr int kBdfBenchQuads = 1000000;

double BdfBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// form 0 small field, 1 large field, 2 free field.
std::string BdfBenchWrite(int form)
{
  const std::string path = benchscratch::Path("bdf-" + std::to_string(form) + ".bdf");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fprintf(f, "BEGIN BULK\n");
  for (int i = 1; i <= kBdfBenchGrids; ++i) {
    const double x = (i % 1000) * 0.001, y = -(i % 1000) * 0.5, z = (i % 10000) * 1.25;
    if (form == 0)
      std::fprintf(f, "GRID    %8d       0%8.3f%8.1f%8.2f\n", i, x, y, z);
    else if (form == 1)
      std::fprintf(f, "GRID*   %16d%16d%16.6f%16.6f*\n*       %16.6f\n", i, 0, x, y, z);
    else
      std::fprintf(f, "GRID,%d,0,%.6f,%.6f,%.6f\n", i, x, y, z);
  }
  for (int i = 1; i <= kBdfBenchQuads; ++i) {
    if (form == 0)
      std::fprintf(f, "CQUAD4  %8d       1%8d%8d%8d%8d\n", i, i, i + 1, i + 2, i + 3);
    else if (form == 1)
      std::fprintf(f, "CQUAD4* %16d%16d%16d%16d*\n*       %16d%16d\n", i, 1, i, i + 1, i + 2,
                   i + 3);
    else
      std::fprintf(f, "CQUAD4,%d,1,%d,%d,%d,%d\n", i, i, i + 1, i + 2, i + 3);
  }
  std::fprintf(f, "ENDDATA\n");
  std::fclose(f);
  return path;
}

double BdfBenchFgets(const std::string& path, long long* sink)
{
  const double t0 = BdfBenchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  char line[256];
  while (std::fgets(line, sizeof line, f)) *sink += line[0];
  std::fclose(f);
  return BdfBenchNow() - t0;
}

// The conversion floor: fgets of the same lines, every field of a data line
// cut at its columns (8 or 16 wide, from column 9) or at its commas and
// converted with std::from_chars, with no rule of the card format.
double BdfBenchPlain(const std::string& path, int form, long long* sink)
{
  const double t0 = BdfBenchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  char line[256];
  double total = 0;
  bool large = false;
  while (std::fgets(line, sizeof line, f)) {
    const size_t n = std::strcspn(line, "\r\n");
    auto convert = [&](const char* s, const char* e) {
      while (s < e && *s == ' ') ++s;
      double v = 0;
      std::from_chars(s, e, v);
      total += v;
    };
    if (form == 2) {
      const char* s = std::strchr(line, ',');
      while (s && s < line + n) {
        const char* e = std::strchr(s + 1, ',');
        if (!e || e > line + n) e = line + n;
        convert(s + 1, e);
        s = e < line + n ? e : nullptr;
      }
      continue;
    }
    // a large-field card's own line and its continuation line
    if (line[0] != '*') large = std::strchr(line, '*') && std::strchr(line, '*') < line + 8;
    const size_t width = large ? 16 : 8;
    for (size_t c = 8; c + width <= 72 && c < n; c += width)
      convert(line + c, line + (c + width < n ? c + width : n));
  }
  std::fclose(f);
  *sink += (long long)total;
  return BdfBenchNow() - t0;
}

double BdfBenchReader(vdm_NASFilio* r, long long* sink)
{
  const double t0 = BdfBenchNow();
  vdm_NASFilioRewind(r);
  vdm_NASFilioReadLine(r);  // BEGIN BULK
  vdm_NASFilioReadLine(r);
  double total = 0;
  long long ids = 0;
  while (!vdm_NASFilioAtEnd(r)) {
    vdm_NASFilioReadCard(r);
    char name[VDM_NASFILIO_COMMAND];
    vdm_NASFilioGetCommand(r, name);
    if (name[0] == 'G') {
      ids += vdm_NASFilioFieldInt(r, 0) + vdm_NASFilioFieldInt(r, 1);
      double xyz[3];
      vdm_NASFilioFieldReal3(r, 2, xyz);
      total += xyz[0] + xyz[1] + xyz[2];
    } else {
      for (int i = 0; i < 6; ++i) ids += vdm_NASFilioFieldInt(r, i);
    }
    vdm_NASFilioClearFields(r);
  }
  *sink += ids + (long long)total;
  return BdfBenchNow() - t0;
}

vdm_NASFilio* BdfBenchOpenReader(const std::string& path)
{
  vdm_NASFilio* r = vdm_NASFilioBegin();
  int code = -1;
  vdm_NASFilioOpen(r, path.c_str(), &code);
  return r;
}

void BM_BdfCards(benchmark::State& state)
{
  const std::string path = BdfBenchWrite(int(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("deck not written");
    return;
  }
  vdm_NASFilio* r = BdfBenchOpenReader(path);
  long long sink = 0;
  double reader = 0, fgets = 0, plain = 0;
  const int form = int(state.range(0));
  // Reader and baselines in turn each round, so that all see the same machine.
  for (auto _ : state) {
    reader += BdfBenchReader(r, &sink);
    fgets += BdfBenchFgets(path, &sink);
    plain += BdfBenchPlain(path, form, &sink);
  }
  benchmark::DoNotOptimize(sink);
  const double rounds = double(state.iterations());
  const long long bytes = benchfloor::FloorFileSize(path);
  state.counters["ratio_fgets"] = fgets / reader;
  state.counters["ratio_plain"] = plain / reader;
  state.counters["plain_ratio_fgets"] = fgets / plain;
  state.counters["reader_MBps"] = double(bytes) / (reader / rounds) * 1e-6;
  state.counters["fgets_MBps"] = double(bytes) / (fgets / rounds) * 1e-6;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({path}), 3),
                     reader / rounds);
  vdm_NASFilioClose(r);
  vdm_NASFilioEnd(r);
  std::remove(path.c_str());
}
// A deck whose quadrilaterals all name defined grids.
std::string BdfBenchWriteModel()
{
  const std::string path = benchscratch::Path("bdf-model.bdf");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fprintf(f, "SOL 101\nCEND\nBEGIN BULK\n");
  for (int i = 1; i <= kBdfBenchGrids; ++i)
    std::fprintf(f, "GRID    %8d       0%8.3f%8.1f%8.2f\n", i, (i % 1000) * 0.001,
                 -(i % 1000) * 0.5, (i % 10000) * 1.25);
  for (int i = 1; i <= kBdfBenchQuads; ++i) {
    const int j = (i - 1) % (kBdfBenchGrids - 3) + 1;
    std::fprintf(f, "CQUAD4  %8d       1%8d%8d%8d%8d\n", i, j, j + 1, j + 2, j + 3);
  }
  std::fprintf(f, "ENDDATA\n");
  std::fclose(f);
  return path;
}

double BdfBenchHeap()
{
  return double(mallinfo2().uordblks);
}

void BM_BdfOpen(benchmark::State& state)
{
  const std::string path = BdfBenchWriteModel();
  if (path.empty()) {
    state.SkipWithError("deck not written");
    return;
  }
  vdm_NASFilio* r = BdfBenchOpenReader(path);
  long long sink = 0;
  double open = 0, passes = 0, pass = 0, perelem = 0;
  int elements = 0;
  for (auto _ : state) {
    const double h0 = BdfBenchHeap();
    const double t0 = BdfBenchNow();
    vdm_NASFil* lib = vdm_NASFilBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_NASFilDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 18);
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    open += BdfBenchNow() - t0;
    vdm_NASFilGetNumEntities(lib, 4, &elements);
    if (vdm_DataFunError(df) || vdm_LManError(lman) || elements != kBdfBenchQuads)
      state.SkipWithError("deck not opened");
    perelem = (BdfBenchHeap() - h0) / double(elements > 0 ? elements : 1);
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_NASFilEnd(lib);
    // the floors: the reader over the deck once and twice, card by card
    const double first = BdfBenchReader(r, &sink);
    pass += first;
    passes += first + BdfBenchReader(r, &sink);
  }
  benchmark::DoNotOptimize(sink);
  const double rounds = double(state.iterations());
  state.counters["ratio_passes"] = passes / open;
  state.counters["open_ms"] = open / rounds * 1e3;
  state.counters["open_MBps"] = double(benchfloor::FloorFileSize(path)) / (open / rounds) * 1e-6;
  state.counters["passes_ms"] = passes / rounds * 1e3;
  state.counters["pass_ms"] = pass / rounds * 1e3;
  state.counters["ratio_pass"] = pass / open;
  state.counters["bytes_per_element"] = perelem;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({path}), 3), open / rounds);
  vdm_NASFilioClose(r);
  vdm_NASFilioEnd(r);
  std::remove(path.c_str());
}
BENCHMARK(BM_BdfOpen)->Unit(benchmark::kMillisecond)->Iterations(2);

constexpr int kBdfBenchCards = 100000;

// The grids, one rod and, with cards set, the property and material cards.
std::string BdfBenchWritePropMat(bool cards)
{
  const std::string path =
      benchscratch::Path(std::string("bdf-propmat-") + (cards ? "1" : "0") + ".bdf");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fprintf(f, "SOL 101\nCEND\nBEGIN BULK\n");
  for (int i = 1; i <= kBdfBenchCards; ++i)
    std::fprintf(f, "GRID    %8d       0%8.3f%8.1f%8.2f\n", i, (i % 1000) * 0.001,
                 -(i % 1000) * 0.5, (i % 10000) * 1.25);
  std::fprintf(f, "CROD           1       1       1       2\n");
  if (cards) {
    for (int i = 1; i <= kBdfBenchCards; ++i)
      std::fprintf(f, "PSHELL  %8d%8d%8.3f%8d\n", i, i, 0.001 * (i % 100 + 1), i);
    for (int i = 1; i <= kBdfBenchCards; ++i)
      std::fprintf(f, "MAT1    %8d%8.1f        %8.3f%8.2e\n", i, 200000.0 + i % 1000, 0.3, 7.8e-9);
  }
  std::fprintf(f, "ENDDATA\n");
  std::fclose(f);
  return path;
}

double BdfBenchOpenOnce(const std::string& path, int* properties)
{
  const double t0 = BdfBenchNow();
  vdm_NASFil* lib = vdm_NASFilBegin();
  vdm_NASFilOpen(lib, 0, path.c_str(), 18);
  const double t = BdfBenchNow() - t0;
  *properties = vdm_NASFilError(lib) ? -1 : 0;
  if (!*properties) vsy_HashTableCount(lib->eprops, properties);
  vdm_NASFilEnd(lib);
  return t;
}

// The Open time per added card of the larger deck (the difference over
// `cards`) against the Open time per GRID card of the grid deck, both opened
// in turn each round; opened(all) says whether the larger deck read right.
template <typename Open>
void BdfBenchCardToGrid(benchmark::State& state, const std::string& grids, const std::string& all,
                        double cards, Open opened)
{
  if (grids.empty() || all.empty()) {
    state.SkipWithError("deck not written");
    return;
  }
  double tgrids = 0, tall = 0;
  for (auto _ : state) {
    bool ok = true;
    tgrids += opened(grids, &ok);
    ok = true;
    tall += opened(all, &ok);
    if (!ok) state.SkipWithError("deck not opened");
  }
  const double rounds = double(state.iterations());
  const double pergrid = tgrids / rounds / kBdfBenchCards;
  const double percard = (tall - tgrids) / rounds / cards;
  state.counters["grid_us"] = pergrid * 1e6;
  state.counters["card_us"] = percard * 1e6;
  state.counters["ratio_card_to_grid"] = percard / pergrid;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({all}), 3), tall / rounds);
  std::remove(grids.c_str());
  std::remove(all.c_str());
}

void BM_BdfOpenPropMat(benchmark::State& state)
{
  BdfBenchCardToGrid(state, BdfBenchWritePropMat(false), BdfBenchWritePropMat(true),
                     2.0 * kBdfBenchCards, [](const std::string& path, bool* ok) {
                       int props = 0;
                       const double t = BdfBenchOpenOnce(path, &props);
                       *ok = props == kBdfBenchCards;
                       return t;
                     });
}
BENCHMARK(BM_BdfOpenPropMat)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kBdfBenchForces = 1000000;

// The grids and one rod and, with cards set, 1M FORCE cards spread over ten
// load sets and 100,000 SPC1 cards, one grid each, in one restraint set.
std::string BdfBenchWriteLoads(bool cards)
{
  const std::string path =
      benchscratch::Path(std::string("bdf-loads-") + (cards ? "1" : "0") + ".bdf");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fprintf(f, "SOL 101\nCEND\nBEGIN BULK\n");
  for (int i = 1; i <= kBdfBenchCards; ++i)
    std::fprintf(f, "GRID    %8d       0%8.3f%8.1f%8.2f\n", i, (i % 1000) * 0.001,
                 -(i % 1000) * 0.5, (i % 10000) * 1.25);
  std::fprintf(f, "CROD           1       1       1       2\n");
  if (cards) {
    for (int i = 0; i < kBdfBenchForces; ++i)
      std::fprintf(f, "FORCE   %8d%8d       0%8.3f%8.3f%8.3f%8.3f\n", i % 10 + 1,
                   i % kBdfBenchCards + 1, 1.0 + i % 7, 0.5, -0.25, 1.0);
    for (int i = 1; i <= kBdfBenchCards; ++i) std::fprintf(f, "SPC1         100  123456%8d\n", i);
  }
  std::fprintf(f, "ENDDATA\n");
  std::fclose(f);
  return path;
}

double BdfBenchOpenCases(const std::string& path, int* lcases, int* rcases)
{
  const double t0 = BdfBenchNow();
  vdm_NASFil* lib = vdm_NASFilBegin();
  vdm_NASFilOpen(lib, 0, path.c_str(), 18);
  const double t = BdfBenchNow() - t0;
  *lcases = *rcases = -1;
  if (!vdm_NASFilError(lib)) {
    vsy_HashTableCount(lib->lcases, lcases);
    vsy_HashTableCount(lib->rcases, rcases);
  }
  vdm_NASFilEnd(lib);
  return t;
}

// BM_BdfOpenLoads opens the grid deck and the same deck with the FORCE and
// SPC1 cards in the same run: the Open time per load or restraint card (the
// difference over their count) against the Open time per GRID card of the
// first deck (target: within 2x, so ratio_card_to_grid at most 2). The
// whole-file floor of the larger deck stands beside it.
void BM_BdfOpenLoads(benchmark::State& state)
{
  BdfBenchCardToGrid(state, BdfBenchWriteLoads(false), BdfBenchWriteLoads(true),
                     double(kBdfBenchForces + kBdfBenchCards),
                     [](const std::string& path, bool* ok) {
                       int lcases = 0, rcases = 0;
                       const double t = BdfBenchOpenCases(path, &lcases, &rcases);
                       *ok = lcases >= 10 && rcases >= 1;
                       return t;
                     });
}
BENCHMARK(BM_BdfOpenLoads)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_BdfCards)
    ->ArgName("form")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
