// Reading the DISP block of a generated PERMAS deck of 1M nodes (1000 x 1000 grid, 998,001
// quadrilaterals) with the kit's PERMAS library.
//
// BM_PermasReadDisp: ReadDataset of the six-component DISP dataset (1M data lines) against
// a floor that reads the same lines with fgets, splits each at blanks and converts every
// token with std::from_chars, in the same run; target within 2x, so ratio_floor = floor
// time over read time at least 0.5. The bare read of the block's bytes (BenchReadFloor.h)
// stands beside it.
// BM_PermasReadCols: ReadDatasetCols of every hundredth node (1%) against the full read of
// the same dataset in the same run; target not slower, so cols_over_full at most 1.
// BM_PermasOpenMesh: Open of a deck of 1M $COOR lines and 1M HEXE8 elements against a floor
// that splits and converts the same lines; target within 2.5x.
// The decks are written once and removed at exit.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PERMASLib.h"

#include "BenchReadFloor.h"
#include "BenchThreadTime.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPermasBenchN = 1000;

double PermasBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct PermasBenchDeck {
  std::string path;
  long long dispStart = 0, dispEnd = 0;  // the DISP block's data lines
  PermasBenchDeck()
  {
    path = platform::PrivateTempDir() + "fekit-bench-permas.dat";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "$ENTER COMPONENT NAME = BENCH\n$COOR\n");
    for (int j = 0; j < kPermasBenchN; ++j)
      for (int i = 0; i < kPermasBenchN; ++i)
        std::fprintf(f, " %d %.4f %.4f 0.0\n", j * kPermasBenchN + i + 1, 0.01 * i, 0.01 * j);
    std::fprintf(f, "$ELEMENT TYPE = QUAD4\n");
    int e = 0;
    for (int j = 0; j + 1 < kPermasBenchN; ++j)
      for (int i = 0; i + 1 < kPermasBenchN; ++i) {
        const int n = j * kPermasBenchN + i + 1;
        std::fprintf(f, " %d %d %d %d %d\n", ++e, n, n + 1, n + 1 + kPermasBenchN,
                     n + kPermasBenchN);
      }
    std::fprintf(f, "$EXIT COMPONENT\n$DATA DISP DTYPE = ORIG LPAT = 1 NCOL = 6\n");
    dispStart = std::ftell(f);
    const int numnode = kPermasBenchN * kPermasBenchN;
    for (int n = 1; n <= numnode; ++n) {
      const double v = 1e-3 * (n % 1000);
      std::fprintf(f, " %d %.6E %.6E %.6E %.6E %.6E %.6E\n", n, v, -v, 2 * v, 0.1 * v, 0.0, v);
    }
    dispEnd = std::ftell(f);
    std::fprintf(f, "$FIN\n");
    std::fclose(f);
  }
  ~PermasBenchDeck() { std::remove(path.c_str()); }
};

const PermasBenchDeck& PermasBenchData()
{
  static const PermasBenchDeck deck;
  return deck;
}

// Lines of [start, end) split at blanks, every token converted: the first of a line as an
// integer, the others as reals, or all as integers.
double PermasBenchSplit(const std::string& path, long long start, long long end, bool ints,
                        double* sink)
{
  const double t0 = PermasBenchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0.0;
  std::fseek(f, long(start), SEEK_SET);
  char line[260];
  while (std::ftell(f) < end && std::fgets(line, sizeof line, f)) {
    const char* s = line;
    for (bool first = true;; first = false) {
      while (*s == ' ' || *s == '\t') ++s;
      if (!*s || *s == '\n' || *s == '\r') break;
      const char* e = s;
      while (*e && *e != ' ' && *e != '\t' && *e != '\n' && *e != '\r') ++e;
      if (first || ints) {
        int i = 0;
        std::from_chars(s, e, i);
        *sink += i;
      } else {
        double v = 0.0;
        std::from_chars(s, e, v);
        *sink += v;
      }
      s = e;
    }
  }
  std::fclose(f);
  return PermasBenchNow() - t0;
}

// The DISP block's lines.
double PermasBenchFloor(const PermasBenchDeck& d, double* sink)
{
  return PermasBenchSplit(d.path, d.dispStart, d.dispEnd, false, sink);
}

// The deck opened with its DISP dataset found.
struct PermasBenchOpen {
  vdm_PERMASLib* lib = vdm_PERMASLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  int idst = -1;
  int64_t lrec = 0;
  int ncol = 0;
  double open = 0.0;
  explicit PermasBenchOpen(const std::string& path)
  {
    vdm_PERMASLibDataFun(lib, df);
    const double t0 = PermasBenchNow();
    vdm_DataFunOpen(df, 0, path.c_str(), 49);
    open = PermasBenchNow() - t0;
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(df, &l);
    int num = 0;
    vdm_LibraryGetNumDatasets(l, &num);
    for (int i = 0; i < num && idst < 0; ++i) {
      char name[256];
      int nrow = 0, type = 0;
      vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
      if (std::strcmp(name, "D.N:1") == 0) idst = i;
    }
  }
  ~PermasBenchOpen()
  {
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_PERMASLibEnd(lib);
  }
};

void BM_PermasReadDisp(benchmark::State& state)
{
  const PermasBenchDeck& deck = PermasBenchData();
  PermasBenchOpen o(deck.path);
  if (o.idst < 0) {
    state.SkipWithError("no DISP dataset");
    return;
  }
  std::vector<float> buf(static_cast<size_t>(o.lrec));
  double read = 0.0, floor = 0.0, sink = 0.0, readcpu = 0.0, floorcpu = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    double c0 = benchtime::Now();
    floor += PermasBenchFloor(deck, &sink);
    benchtime::Keep(&floorcpu, c0);
    const double t0 = PermasBenchNow();
    c0 = benchtime::Now();
    vdm_DataFunReadDataset(o.df, o.idst, buf.data());
    benchtime::Keep(&readcpu, c0);
    read += PermasBenchNow() - t0;
    ++rounds;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["open_s"] = o.open;
  state.counters["read_s"] = read / rounds;
  state.counters["floor_s"] = floor / rounds;
  state.counters["ratio_floor"] = floor / read;
  // Thread CPU time, fastest round: what other programs take from the core left out.
  state.counters["read_cpu_s"] = readcpu;
  state.counters["floor_cpu_s"] = floorcpu;
  state.counters["ratio_floor_cpu"] = floorcpu / readcpu;
  state.counters["check"] = buf[size_t(6 * 998)];
  benchfloor::Report(
      state, benchfloor::Measure({{deck.path, deck.dispStart, deck.dispEnd - deck.dispStart}}, 3),
      read / rounds);
}
BENCHMARK(BM_PermasReadDisp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PermasReadCols(benchmark::State& state)
{
  const PermasBenchDeck& deck = PermasBenchData();
  PermasBenchOpen o(deck.path);
  if (o.idst < 0) {
    state.SkipWithError("no DISP dataset");
    return;
  }
  std::vector<int> cols;
  for (int n = 1; n <= o.ncol; n += 100) cols.push_back(n);
  std::vector<float> buf(static_cast<size_t>(o.lrec));
  std::vector<int64_t> offsets(cols.size() + 1);
  double part = 0.0, full = 0.0, partcpu = 0.0, fullcpu = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    double t0 = PermasBenchNow(), c0 = benchtime::Now();
    vdm_DataFunReadDataset(o.df, o.idst, buf.data());
    benchtime::Keep(&fullcpu, c0);
    full += PermasBenchNow() - t0;
    t0 = PermasBenchNow();
    c0 = benchtime::Now();
    vdm_DataFunReadDatasetCols(o.df, o.idst, int(cols.size()), cols.data(), buf.data(),
                               offsets.data());
    benchtime::Keep(&partcpu, c0);
    part += PermasBenchNow() - t0;
    ++rounds;
  }
  state.counters["cols_over_full_cpu"] = partcpu / fullcpu;
  state.counters["cols_s"] = part / rounds;
  state.counters["full_s"] = full / rounds;
  state.counters["cols_over_full"] = part / full;
  state.counters["entities"] = double(cols.size());
  state.counters["packed"] = double(offsets.back());
}
BENCHMARK(BM_PermasReadCols)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A deck of 101^3 nodes in $COOR and 100^3 HEXE8 elements.
struct PermasBenchMeshDeck {
  std::string path;
  long long coorStart = 0, coorEnd = 0, elemStart = 0, elemEnd = 0;
  PermasBenchMeshDeck()
  {
    constexpr int n = 101;
    path = platform::PrivateTempDir() + "fekit-bench-permas-mesh.dat";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "$ENTER COMPONENT NAME = BENCH\n$COOR\n");
    coorStart = std::ftell(f);
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          std::fprintf(f, " %d %.4f %.4f %.4f\n", (k * n + j) * n + i + 1, 0.01 * i, 0.01 * j,
                       0.01 * k);
    coorEnd = std::ftell(f);
    std::fprintf(f, "$ELEMENT TYPE = HEXE8\n");
    elemStart = std::ftell(f);
    int e = 0;
    for (int k = 0; k + 1 < n; ++k)
      for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
          const int a = (k * n + j) * n + i + 1, b = a + n * n;
          std::fprintf(f, " %d %d %d %d %d %d %d %d %d\n", ++e, a, a + 1, a + 1 + n, a + n, b,
                       b + 1, b + 1 + n, b + n);
        }
    elemEnd = std::ftell(f);
    std::fprintf(f, "$EXIT COMPONENT\n$FIN\n");
    std::fclose(f);
  }
  ~PermasBenchMeshDeck() { std::remove(path.c_str()); }
};

// Open of the whole mesh deck (both passes, the model declared) against the floor that
// splits and converts its $COOR and $ELEMENT lines; target within 2.5x, so ratio_floor =
// floor time over open time at least 0.4. The bare read of the file stands beside it.
void BM_PermasOpenMesh(benchmark::State& state)
{
  static const PermasBenchMeshDeck deck;
  double open = 0.0, floor = 0.0, sink = 0.0, opencpu = 0.0, floorcpu = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    double c0 = benchtime::Now();
    floor += PermasBenchSplit(deck.path, deck.coorStart, deck.coorEnd, false, &sink) +
             PermasBenchSplit(deck.path, deck.elemStart, deck.elemEnd, true, &sink);
    benchtime::Keep(&floorcpu, c0);
    c0 = benchtime::Now();
    PermasBenchOpen o(deck.path);
    benchtime::Keep(&opencpu, c0);
    open += o.open;
    ++rounds;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["open_s"] = open / rounds;
  state.counters["floor_s"] = floor / rounds;
  state.counters["ratio_floor"] = floor / open;
  state.counters["open_cpu_s"] = opencpu;
  state.counters["floor_cpu_s"] = floorcpu;
  state.counters["ratio_floor_cpu"] = floorcpu / opencpu;
  benchfloor::Report(state, benchfloor::Measure({{deck.path, 0, deck.elemEnd}}, 3), open / rounds);
}
BENCHMARK(BM_PermasOpenMesh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
