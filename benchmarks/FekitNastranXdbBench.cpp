// An XDB database of N GRID and N CQD4 rows (N = 1,000,000 for the figure of interest,
// PX_XDB_BENCH_ROWS; 20,000 by default so that a plain run stays short) opened as a model
// through the NASTRAN result library, against the page-file reader walking the same rows
// and reading the columns the open reads (the baseline), in the same run, with the shared
// whole-file floors (one fread of the file into fresh and into touched memory, and
// through one 1 MiB buffer). The figure of interest is open over walk within 3x; the
// walk's own ratios to the floors say how far the reader is from the bare bytes. A second
// floor, the walk building the least connectivity that holds the same model, says how much
// of the goal the kit's model store alone takes.
//
// One row times every part in turn within each iteration (walk, build, open ...), so
// that the load of a shared machine falls on both alike; the counters are medians.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"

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
constexpr int kXdbStressWords = 17;  // id, then 16 words of the two fibres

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

// The stress of quadrilateral k at word position p (both fibres' xx, yy and xy at 2, 3,
// 4 and 10, 11, 12; the other words are what a real row holds there, margins and angles).
float XdbStress(int k, int p)
{
  return float(k % 97) + 0.125f * float(p);
}

// Grid k (id k + 1) on a field kXdbFieldWidth wide; quadrilateral k on grids k, k + 1 and
// the two above them, the ids taken round the grid count so that every row names grids
// the table holds. With stresses, a static subcase 1 holds every quadrilateral's stresses
// (SQD4R, one row an element: its id and 16 words).
std::string XdbWriteBenchFile(const char* name, bool stresses)
{
  const int n = XdbBenchRows();
  const std::string p = benchscratch::Path(name);
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return std::string();
  struct Table {
    const char* name;
    int rows, len;
  };
  const Table tables[5] = {{"GRID    ", n, kXdbGridWords},
                           {"CQD4    ", n, kXdbQuadWords},
                           {"PSHELL  ", 1, 11},
                           {"MAT1    ", 1, 12},
                           {"SQD4R   ", n, kXdbStressWords}};
  const int ntables = stresses ? 5 : 4;
  std::vector<int32_t> page(kXdbPage, 0);
  page[0] = kXdbPage;
  page[1] = 1;
  page[8] = 2;
  page[13] = 20121;
  std::fwrite(page.data(), 4, page.size(), f);
  std::fill(page.begin(), page.end(), 0);
  page[3] = ntables;
  int next = 3;
  for (int t = 0; t < ntables; ++t) {
    int32_t* e = &page[size_t(4 + 24 * t)];
    std::memcpy(e, tables[t].name, 8);
    if (t == 4) e[5] = e[7] = 1;  // subcase 1, statics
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
  first += 1;
  if (stresses)
    XdbWriteTable(f, first, n, kXdbStressWords, [](int k, int32_t* w) {
      w[0] = k + 1;
      for (int p = 1; p < kXdbStressWords; ++p) w[p] = XdbBits(XdbStress(k, p));
    });
  std::fclose(f);
  return p;
}

const std::string& XdbBenchFile()
{
  static const std::string path = XdbWriteBenchFile("model.xdb", false);
  return path;
}

const std::string& XdbStressFile()
{
  static const std::string path = XdbWriteBenchFile("stress.xdb", true);
  return path;
}

// The reader walks the directory and hands the reader at every row of the entities whose
// names want(name) takes to row(io, name). The rows it handed on.
template <typename Want, typename Row>
int XdbRows(const std::string& path, Want want, Row row)
{
  vdm_NASxdbio* io = vdm_NASxdbioBegin();
  char text[32], name[9];
  int st = 1, keys = 0, rows = 0;
  vdm_NASxdbioOpen(io, path.c_str(), text, &st);
  if (st == 0 && vdm_NASxdbioFirst(io) == 0)
    for (vdm_NASxdbioNextEntry(io, name, &st); st == 1; vdm_NASxdbioNextEntry(io, name, &st)) {
      if (!want(name)) continue;
      if (vdm_NASxdbioOpenEntry(io, &keys) != 0) break;
      int r = 0;
      for (vdm_NASxdbioNextRecord(io, &r); r == 1; vdm_NASxdbioNextRecord(io, &r), ++rows)
        row(io, name);
    }
  vdm_NASxdbioEnd(io);
  return rows;
}

// The rows of both model tables with the columns the open reads (a grid's id, system,
// constraint digits and coordinates; an element's id, property, grids and its thickness,
// offset and angle columns), handed to grid(ints, reals) or quad(ints, reals).
template <typename Grid, typename Quad>
int XdbEachRow(const std::string& path, Grid grid, Quad quad)
{
  auto want = [](const char* name) {
    return std::strcmp(name, "GRID    ") == 0 || std::strcmp(name, "CQD4    ") == 0;
  };
  return XdbRows(path, want, [&](vdm_NASxdbio* io, const char* name) {
    int ints[kXdbQuadWords];
    double reals[6];
    if (std::strcmp(name, "GRID    ") == 0) {
      vdm_NASxdbioGetInts(io, 1, 8, ints);
      vdm_NASxdbioGetDoubles(io, 3, 3, reals);
      grid(ints, reals);
    } else {
      vdm_NASxdbioGetInts(io, 1, kXdbQuadWords, ints);
      vdm_NASxdbioGetDoubles(io, 7, 6, reals);
      quad(ints, reals);
    }
  });
}

// The baseline: the walk alone, the sum of what it read, so that nothing is left out.
double XdbWalk(const std::string& path, int* rows)
{
  double sum = 0.0;
  *rows = XdbEachRow(
      path,
      [&](const int* ints, const double* reals) {
        sum += ints[1] + ints[5] + ints[7] + reals[0] + reals[1] + reals[2];
      },
      [&](const int* ints, const double* reals) {
        sum += ints[0] + ints[1] + ints[2] + ints[3] + ints[4] + ints[5] + ints[12] + ints[13] +
               reals[0] + reals[2];
      });
  return sum;
}

// The floor of the model: the walk handing every row to the kit's connectivity and id
// tables with the fewest calls that hold the model the open returns (a node's place, id
// and index; an element's shape, nodes by index, id and property), nothing else of the
// open (element kinds, shell data, sets, the model's completion and declaration). Only the
// walk and the build are timed (into *seconds), not the release after them.
int XdbBuildFloor(const std::string& path, double* seconds)
{
  const double t0 = benchfloor::FloorNow();
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 0, 0);
  vis_IdTran* nodeids = vis_IdTranBegin();
  vis_IdTran* elemids = vis_IdTranBegin();
  int numnode = 0, numelem = 0;
  const int rows = XdbEachRow(
      path,
      [&](const int* ints, const double* reals) {
        ++numnode;
        vis_ConnectSetCoordsdv(c, numnode, reals);
        vis_ConnectSetNodeAssoc(c, VIS_USERID, numnode, ints[0]);
        vis_IdTranSetId(nodeids, numnode, ints[0]);
      },
      [&](const int* ints, const double*) {
        int nodes[4];
        vis_IdTranIndices(nodeids, 4, ints + 2, nodes);
        ++numelem;
        vis_ConnectSetTopology(c, numelem, 3, 0, 0, 0);
        vis_ConnectSetElemNode(c, numelem, nodes);
        vis_ConnectSetElemAssoc(c, VIS_USERID, numelem, ints[0]);
        vis_ConnectSetElemAssoc(c, VIS_PROPID, numelem, ints[1]);
        vis_IdTranSetId(elemids, numelem, ints[0]);
      });
  *seconds = benchfloor::FloorNow() - t0;
  const bool ok = vis_ConnectError(c) == 0 && numnode == numelem;
  vis_IdTranEnd(elemids);
  vis_IdTranEnd(nodeids);
  vis_ConnectEnd(c);
  return ok ? rows : 0;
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
  std::vector<double> walks, builds, opens;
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
    t0 = benchfloor::FloorNow();
    benchmark::DoNotOptimize(XdbWalk(path, &rows));
    walks.push_back(benchfloor::FloorNow() - t0);
    double build = 0.0;
    if (XdbBuildFloor(path, &build) != 2 * n) return state.SkipWithError("floor build failed");
    builds.push_back(build);
  }
  const double walk = XdbMedian(walks), build = XdbMedian(builds), open = XdbMedian(opens);
  const benchfloor::Floors floors = benchfloor::Measure(benchfloor::WholeFiles({path}));
  state.counters["rows"] = 2.0 * n;
  state.counters["walk_s"] = walk;
  state.counters["open_s"] = open;
  state.counters["floor_touched_s"] = floors.touchedSeconds;
  state.counters["build_floor_s"] = build;
  // open over walk: the figure of interest (within 3).
  if (walk > 0) state.counters["open_over_walk"] = open / walk;
  // The model's floor over the walk: what the goal can be at the least, and the open
  // over that floor: what the open adds to the least the model costs.
  if (walk > 0) state.counters["build_floor_over_walk"] = build / walk;
  if (build > 0) state.counters["open_over_build_floor"] = open / build;
  // The open and the walk against the floors (floor over reader: 1.0 is a bare read).
  benchfloor::Report(state, floors, open, 0, "open_");
  benchfloor::Report(state, floors, walk, 0, "walk_");
}
BENCHMARK(BM_XdbOpenAgainstWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

bool XdbIsStress(const char* name)
{
  return std::strcmp(name, "SQD4R   ") == 0;
}

// The baseline of a result read: the reader walks the stress entity's rows and reads the
// columns the read takes (the element id, both fibres' xx, yy and xy). The sum of what it
// read, so that nothing is left out.
double XdbStressWalk(const std::string& path, int* rows)
{
  double sum = 0.0;
  *rows = XdbRows(path, XdbIsStress, [&sum](vdm_NASxdbio* io, const char*) {
    int id = 0;
    double fibres[6];
    vdm_NASxdbioGetInts(io, 1, 1, &id);
    vdm_NASxdbioGetDoubles(io, 3, 3, fibres);
    vdm_NASxdbioGetDoubles(io, 11, 3, fibres + 3);
    sum += id + fibres[0] + fibres[1] + fibres[2] + fibres[3] + fibres[4] + fibres[5];
  });
  return sum;
}

// The floor of the whole read: the walk writing what the read writes, each row's two
// fibres' xx, yy, -, xy, -, - at every one of its element's four nodes, element after
// element, into a buffer of the dataset's length (touched already, as the read's is).
void XdbStressPlace(const std::string& path, float* out)
{
  XdbRows(path, XdbIsStress, [out](vdm_NASxdbio* io, const char*) {
    int id = 0;
    float fibres[2][3];
    vdm_NASxdbioGetInts(io, 1, 1, &id);
    vdm_NASxdbioGetFloats(io, 3, 3, fibres[0]);
    vdm_NASxdbioGetFloats(io, 11, 3, fibres[1]);
    float* e = out + int64_t(id - 1) * 48;
    for (int u = 0; u < 2; ++u)
      for (int node = 0; node < 4; ++node) {
        float* v = e + (u * 4 + node) * 6;
        v[0] = fibres[u][0], v[1] = fibres[u][1], v[2] = 0.0f;
        v[3] = fibres[u][2], v[4] = v[5] = 0.0f;
      }
  });
}

// The stretch of the stress file its entity's pages take: the bytes the walk and the read
// go through.
benchfloor::Piece XdbStressPiece(const std::string& path, int n)
{
  const int page = 3 + XdbPages(n, kXdbGridWords) + XdbPages(n, kXdbQuadWords) + 2;
  const long long bytes = 4LL * kXdbPage;
  return {path, (page - 1) * bytes, XdbPages(n, kXdbStressWords) * bytes};
}

// The quadrilaterals' stresses read as one dataset (every element's four nodes, both fibres)
// and for 1,000 elements spread over the model (ReadDatasetCols), each against the walk of
// the same rows in the same run (within 2x), with the bare read of the entity's pages and
// the walk writing what the whole read writes (the floor of the whole read). The walk and
// that floor go through the same page reader as the read, with its stream and buffer: a
// change of how the reader gets its pages moves the baseline with the read.
void BM_XdbStressReadAgainstWalk(benchmark::State& state)
{
  const std::string& path = XdbStressFile();
  const int n = XdbBenchRows();
  if (path.empty()) return state.SkipWithError("fixture not written");
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibOpen(lib, 0, path.c_str(), 33);
  int count = 0, idst = -1;
  int64_t lrec = 0;
  vdm_NASLibGetNumDatasets(lib, &count);
  for (int i = 0; vdm_NASLibError(lib) == 0 && i < count && idst < 0; ++i) {
    char name[256];
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (std::strncmp(name, "S.EL:", 5) == 0) idst = i;
  }
  auto close = [lib] {
    vdm_NASLibClose(lib);
    vdm_NASLibEnd(lib);
  };
  // Four nodes and two fibres of six values an element.
  constexpr int kSelected = 1000, kPerElem = 48;
  if (idst < 0 || lrec != int64_t(n) * kPerElem) {
    close();
    return state.SkipWithError("no stress dataset of every element");
  }
  // A selection is read into a buffer of the dataset's length, as a whole read is.
  std::vector<float> whole(static_cast<size_t>(lrec)), part(whole.size());
  std::vector<int> selected(kSelected);
  std::vector<int64_t> offsets(kSelected + 1);
  for (int k = 0; k < kSelected; ++k) selected[size_t(k)] = int(int64_t(k) * n / kSelected) + 1;
  std::vector<float> placed(whole.size());
  std::vector<double> walks, reads, cols, places;
  bool right = true;
  for (auto _ : state) {
    int rows = 0;
    double t0 = benchfloor::FloorNow();
    benchmark::DoNotOptimize(XdbStressWalk(path, &rows));
    walks.push_back(benchfloor::FloorNow() - t0);
    if (rows != n) break;
    t0 = benchfloor::FloorNow();
    vdm_NASLibReadDataset(lib, idst, whole.data());
    reads.push_back(benchfloor::FloorNow() - t0);
    t0 = benchfloor::FloorNow();
    benchmark::DoNotOptimize(XdbStressWalk(path, &rows));
    walks.push_back(benchfloor::FloorNow() - t0);
    t0 = benchfloor::FloorNow();
    vdm_NASLibReadDatasetCols(lib, idst, kSelected, selected.data(), part.data(), offsets.data());
    cols.push_back(benchfloor::FloorNow() - t0);
    t0 = benchfloor::FloorNow();
    XdbStressPlace(path, placed.data());
    places.push_back(benchfloor::FloorNow() - t0);
    // The first value of an element is its first fibre's xx, at word position 2; the
    // selected ones come in the database's order, which is theirs.
    const int last = selected.back() - 1;
    right = right && vdm_NASLibError(lib) == 0 && whole[0] == XdbStress(0, 2) &&
            whole[size_t(last) * kPerElem] == XdbStress(last, 2) &&
            offsets[kSelected - 1] == int64_t(kSelected - 1) * kPerElem &&
            part[size_t(kSelected - 1) * kPerElem] == XdbStress(last, 2);
  }
  // The floor wrote what the read did.
  right = right && placed == whole;
  close();
  if (walks.size() != 2 * reads.size() || !right)
    return state.SkipWithError("the walk or the read gave other values");
  const double walk = XdbMedian(walks), read = XdbMedian(reads), col = XdbMedian(cols);
  const double place = XdbMedian(places);
  const benchfloor::Floors floors = benchfloor::Measure({XdbStressPiece(path, n)});
  state.counters["rows"] = n;
  state.counters["walk_s"] = walk;
  state.counters["read_s"] = read;
  state.counters["cols_s"] = col;
  // The figures of interest: the whole read and the read of 1,000 elements over the walk
  // (within 2 each).
  if (walk > 0) state.counters["read_over_walk"] = read / walk;
  if (walk > 0) state.counters["cols_over_walk"] = col / walk;
  // The walk that writes what the whole read writes, over the walk: what the goal of the
  // whole read can be at the least; and the read over that floor.
  state.counters["place_floor_s"] = place;
  if (walk > 0) state.counters["place_floor_over_walk"] = place / walk;
  if (place > 0) state.counters["read_over_place_floor"] = read / place;
  benchfloor::Report(state, floors, read, 0, "read_");
  benchfloor::Report(state, floors, col, 0, "cols_");
  benchfloor::Report(state, floors, walk, 0, "walk_");
}
BENCHMARK(BM_XdbStressReadAgainstWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
