// An XDB database of N GRID and N CQD4 rows (N = 1,000,000 for the figure of interest,
// PX_XDB_BENCH_ROWS; 20,000 by default so that a plain run stays short) opened as a model
// through the NASTRAN result library, against the page-file reader walking the same rows
// and reading the columns the open reads (the baseline), in the same run, with the shared
// whole-file floors (one fread of the file into fresh and into touched memory, and
// through one 1 MiB buffer). The figure of interest is open over walk within 3x; the
// walk's own ratios to the floors say how far the reader is from the bare bytes.
//
// One row times every part in turn within each iteration (walk, open, walk, open ...), so
// that the load of a shared machine falls on both alike; the counters are medians.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"

#include "BenchReadFloor.h"
#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kXdbPage = 1024;     // words a page, as the solver writes them
constexpr int kXdbGridWords = 11;  // id, id, x, y, z, cd, -, ps, x, y, z
constexpr int kXdbQuadWords = 15;  // id, pid, 4 grids, angle, offset, 4 thicknesses, ...
constexpr int kXdbFieldWidth = 1000;

int XdbBenchRows()
{
  const char* env = std::getenv("PX_XDB_BENCH_ROWS");
  const long n = env ? std::strtol(env, nullptr, 10) : 20000;
  return n >= 16 && n <= 50000000 ? int(n) : 20000;
}

int32_t XdbBits(float f)
{
  int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// Writes pages of one table: rows of `len` words made by row(k, words) for k < n, as many
// whole rows a page as fit behind its 4-word header; the pages chain from `first`.
template <typename Row>
void XdbWriteTable(FILE* f, int first, int n, int len, Row row)
{
  const int per = (kXdbPage - 4) / len;
  const int pages = (n + per - 1) / per;
  std::vector<int32_t> page(kXdbPage);
  for (int p = 0; p < pages; ++p) {
    std::fill(page.begin(), page.end(), 0);
    const int from = p * per, count = std::min(per, n - from);
    page[1] = p + 1 < pages ? first + p + 1 : 0;
    page[3] = count;
    for (int r = 0; r < count; ++r) row(from + r, &page[size_t(4 + r * len)]);
    std::fwrite(page.data(), 4, page.size(), f);
  }
}

int XdbPages(int n, int len)
{
  const int per = (kXdbPage - 4) / len;
  return (n + per - 1) / per;
}

// Grid k (id k + 1) on a field kXdbFieldWidth wide; quadrilateral k on grids k, k + 1 and
// the two above them, the ids taken round the grid count so that every row names grids
// the table holds.
const std::string& XdbBenchFile()
{
  static const std::string path = [] {
    const int n = XdbBenchRows();
    const std::string p = benchscratch::Path("model.xdb");
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return std::string();
    struct Table {
      const char* name;
      int rows, len;
    };
    const Table tables[4] = {{"GRID    ", n, kXdbGridWords},
                             {"CQD4    ", n, kXdbQuadWords},
                             {"PSHELL  ", 1, 11},
                             {"MAT1    ", 1, 12}};
    std::vector<int32_t> page(kXdbPage, 0);
    page[0] = kXdbPage;
    page[1] = 1;
    page[8] = 2;
    page[13] = 20121;
    std::fwrite(page.data(), 4, page.size(), f);
    std::fill(page.begin(), page.end(), 0);
    page[3] = 4;
    int next = 3;
    for (int t = 0; t < 4; ++t) {
      int32_t* e = &page[size_t(4 + 24 * t)];
      std::memcpy(e, tables[t].name, 8);
      e[13] = 1;
      e[15] = next;
      e[16] = tables[t].len;
      next += XdbPages(tables[t].rows, tables[t].len);
    }
    std::fwrite(page.data(), 4, page.size(), f);
    int first = 3;
    XdbWriteTable(f, first, n, kXdbGridWords, [](int k, int32_t* w) {
      const float x = float(k % kXdbFieldWidth), y = float(k / kXdbFieldWidth);
      const int32_t row[kXdbGridWords] = {k + 1, k + 1, XdbBits(x), XdbBits(y), 0, 0,
                                          0,     0,     XdbBits(x), XdbBits(y), 0};
      std::memcpy(w, row, sizeof row);
    });
    first += XdbPages(n, kXdbGridWords);
    XdbWriteTable(f, first, n, kXdbQuadWords, [n](int k, int32_t* w) {
      auto id = [n](int g) { return g % n + 1; };
      const int32_t row[kXdbQuadWords] = {k + 1,
                                          7,
                                          id(k),
                                          id(k + 1),
                                          id(k + 1 + kXdbFieldWidth),
                                          id(k + kXdbFieldWidth),
                                          -1,
                                          -1,
                                          XdbBits(0.25f),
                                          -1,
                                          -1,
                                          -1,
                                          0,
                                          -1,
                                          0};
      std::memcpy(w, row, sizeof row);
    });
    first += XdbPages(n, kXdbQuadWords);
    XdbWriteTable(f, first, 1, 11, [](int, int32_t* w) {
      const int32_t row[11] = {7,  3, XdbBits(0.5f), 3, XdbBits(1.0f), 3, XdbBits(0.833f), 0, -1,
                               -1, 0};
      std::memcpy(w, row, sizeof row);
    });
    first += 1;
    XdbWriteTable(f, first, 1, 12, [](int, int32_t* w) {
      const int32_t row[12] = {
          3, XdbBits(2.0e5f), XdbBits(7.7e4f), XdbBits(0.3f), 0, 0, 0, 0, 0, 0, 0, 0};
      std::memcpy(w, row, sizeof row);
    });
    std::fclose(f);
    return p;
  }();
  return path;
}

// The baseline: the reader walks the directory and the rows of both tables and reads
// the columns the open reads (a grid's id, system, constraint digits and coordinates;
// an element's id, property, grids and its thickness, offset and angle columns). The
// sum of what it read, so that nothing is left out.
double XdbWalk(const std::string& path, int* rows)
{
  vdm_NASxdbio* io = vdm_NASxdbioBegin();
  char text[32], name[9];
  int st = 1, keys = 0;
  double sum = 0.0;
  *rows = 0;
  vdm_NASxdbioOpen(io, path.c_str(), text, &st);
  if (st == 0 && vdm_NASxdbioFirst(io) == 0)
    for (vdm_NASxdbioNextEntry(io, name, &st); st == 1; vdm_NASxdbioNextEntry(io, name, &st)) {
      const bool grid = std::strcmp(name, "GRID    ") == 0;
      if (!grid && std::strcmp(name, "CQD4    ") != 0) continue;
      if (vdm_NASxdbioOpenEntry(io, &keys) != 0) break;
      int r = 0;
      for (vdm_NASxdbioNextRecord(io, &r); r == 1; vdm_NASxdbioNextRecord(io, &r)) {
        int ints[kXdbQuadWords];
        double reals[6];
        if (grid) {
          vdm_NASxdbioGetInts(io, 1, 8, ints);
          vdm_NASxdbioGetDoubles(io, 3, 3, reals);
          sum += ints[1] + ints[5] + ints[7] + reals[0] + reals[1] + reals[2];
        } else {
          vdm_NASxdbioGetInts(io, 1, kXdbQuadWords, ints);
          vdm_NASxdbioGetDoubles(io, 7, 6, reals);
          sum += ints[0] + ints[1] + ints[2] + ints[3] + ints[4] + ints[5] + ints[12] + ints[13] +
                 reals[0] + reals[2];
        }
        ++*rows;
      }
    }
  vdm_NASxdbioEnd(io);
  return sum;
}

// The open through the library: the model of N nodes and N elements, declared. Only
// the open is timed (into *seconds), not the close after it.
bool XdbOpenModel(const std::string& path, int n, double* seconds)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  const double t0 = benchfloor::FloorNow();
  vdm_NASLibOpen(lib, 0, path.c_str(), 33);
  *seconds = benchfloor::FloorNow() - t0;
  int nodes = 0, elems = 0;
  const bool ok = vdm_NASLibError(lib) == 0;
  if (ok) {
    vis_ConnectNumber(vdm_NASLibModel(lib), SYS_NODE, &nodes);
    vis_ConnectNumber(vdm_NASLibModel(lib), SYS_ELEM, &elems);
  }
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
  return ok && nodes == n && elems == n;
}

double XdbMedian(std::vector<double> v)
{
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_XdbOpenAgainstWalk(benchmark::State& state)
{
  const std::string& path = XdbBenchFile();
  const int n = XdbBenchRows();
  if (path.empty()) return state.SkipWithError("fixture not written");
  std::vector<double> walks, opens;
  for (auto _ : state) {
    int rows = 0;
    double t0 = benchfloor::FloorNow();
    benchmark::DoNotOptimize(XdbWalk(path, &rows));
    walks.push_back(benchfloor::FloorNow() - t0);
    if (rows != 2 * n) return state.SkipWithError("walk read too few rows");
    double open = 0.0;
    const bool ok = XdbOpenModel(path, n, &open);
    opens.push_back(open);
    if (!ok) return state.SkipWithError("open failed");
  }
  const double walk = XdbMedian(walks), open = XdbMedian(opens);
  const benchfloor::Floors floors = benchfloor::Measure(benchfloor::WholeFiles({path}));
  state.counters["rows"] = 2.0 * n;
  state.counters["walk_s"] = walk;
  state.counters["open_s"] = open;
  state.counters["floor_touched_s"] = floors.touchedSeconds;
  // open over walk: the figure of interest (within 3).
  if (walk > 0) state.counters["open_over_walk"] = open / walk;
  // The open and the walk against the floors (floor over reader: 1.0 is a bare read).
  benchfloor::Report(state, floors, open, 0, "open_");
  benchfloor::Report(state, floors, walk, 0, "walk_");
}
BENCHMARK(BM_XdbOpenAgainstWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
