// The ANSYS result library on files written here in the layout of release 19.2 (little
// endian, records counted in words, 64-bit position pairs): 101^3 nodes and 100^3
// SOLID185 bricks, without sets, with three and with four equal sets of a nodal
// solution and element stresses (an index record and 8 corner blocks of 6 values per
// element). Each row against a floor measured in the same run:
// - Open of the model: a bare pass over every record of the file plus the same
//   vis_Connect built from the coordinates and node lists that pass picks up
//   (ratio = floor / Open, goal >= 0.5); bytes of the heap per element after Open.
// - The set loop (Open of the three-set file less Open of the model): a bare pass that
//   reads the same solution headers, element position tables and element index records
//   (goal: ratio >= 1/1.5). The fourth set equals the third and is not scanned again:
//   its cost (Open of four sets less Open of three) against one scanned set's (goal
//   under 5%). That difference is below the spread of one Open; the skipped-sets row
//   resolves it on a 20^3 block with 40 skipped sets.
// - Open of 1000^2 SHELL181 quadrilaterals (the lattice's second plane of nodes
//   unused), plain and with a thickness from real constants and an element system
//   from coordinate system 11: each against the same bare pass and vis_Connect of the
//   quadrilaterals (goal for the plain Open: within 2x its floor), and the time the two
//   shell steps add (thicknesses and element systems: Open with them less Open without)
//   against what those steps cannot avoid (each shell's corners read, one frame made,
//   its values written into fresh memory; shell_steps_ratio = that floor / the steps'
//   time), and each step's own time on the opened file (systems_ms, thicknesses_ms).
//   The dressed Open does the plain Open's work and the shell steps' both, so its floor
//   is the sum of the two floors: dressed_floors_ratio = (floor + shell floor) / dressed
//   Open, goal >= 0.5. dressed_ratio (the bare pass alone against the dressed Open) is
//   shown without a goal: the shell steps' own floor is about two thirds of the bare
//   pass, so even steps at their floor on top of a plain Open at 0.6 leave it near
//   0.42.
// - D.N whole: the byte rate of the record against one fread of the same bytes (goal
//   >= 0.5), and against reading the record in pieces converted into the floats of the
//   dataset (the work no read avoids); S.EL whole and by columns of 1000 elements against a floor that seeks and
//   reads the same index and stress records (goal: ratio >= 0.5).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/fekit/AnsRstFixture.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "BenchThreadTime.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_RotVec.h"

namespace {

constexpr int kRstCells = 100;
constexpr int kRstElems = kRstCells * kRstCells * kRstCells;
constexpr int kRstRounds = 3;

// Thread CPU time: the share of the core other programs take on a shared machine stays
// out of every figure (the files are read from the page cache).
double RstNow()
{
  return benchtime::Now();
}

double RstMedian(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string RstPath(int sets)
{
  return benchscratch::Path("ansys_rst_bench_" + std::to_string(sets) + ".rst");
}

// Files of shells: 10 plain, 11 with thicknesses and element systems.
constexpr int kRstShellsPlain = 10, kRstShellsDressed = 11;
constexpr int kRstShellCells = 1000;

// Files of a block of 20^3 bricks (numbers kRstSmall + sets) with 0, 3 and
// 3 + kRstSkipMany equal sets: every set after the second up to the last but one is
// passed over, so the difference of two Opens is kRstSkipMany skipped sets, a figure
// well above the spread of one Open.
constexpr int kRstSmall = 100, kRstSmallCells = 20, kRstSkipMany = 40;
const int kRstFiles[] = {0,
                         3,
                         4,
                         kRstShellsPlain,
                         kRstShellsDressed,
                         kRstSmall,
                         kRstSmall + 3,
                         kRstSmall + 3 + kRstSkipMany};

// The file of `sets` sets, written once per run.
bool RstWrite(int file)
{
  int sets = file;
  static bool written[kRstSmall + 4 + kRstSkipMany] = {};
  if (written[file]) return true;
  kittest::AnsRstModel m;
  m.release = "19.2";
  m.cells[0] = m.cells[1] = m.cells[2] = kRstCells;
  if (file >= kRstSmall) {
    m.cells[0] = m.cells[1] = m.cells[2] = kRstSmallCells;
    sets = file - kRstSmall;
  }
  if (file >= kRstShellsPlain && file < kRstSmall) {
    m.routine = 181;
    m.cells[0] = m.cells[1] = kRstShellCells;
    m.cells[2] = 1;
    if (sets == kRstShellsDressed) {
      m.realSet = 1;
      m.reals = {{0.25, 0.25, 0.25, 0.25}};
      m.csys = true;
      m.csysType = 0;
      m.csysMatrix = {0, 1, 0, -1, 0, 0, 0, 0, 1};
      m.elemCsys = 11;
    }
    sets = 0;
  }
  for (int s = 0; s < sets; ++s) {
    kittest::AnsRstSet set;
    set.loadStep = 1;
    set.value = 1.0;
    set.word125 = -1;  // six stress values a point
    set.generate = kittest::AnsRstCornerStresses;
    m.sets.push_back(set);
  }
  {
    const kittest::AnsRst bytes(m);
    std::ofstream out(RstPath(file), std::ios::binary);
    out << bytes.Bytes();
    if (!out) return false;
  }
  // On disk before anything is timed: the write-back of a freshly written
  // file would otherwise share the core with the reads (the column read of
  // stresses took three times as long while it ran).
  const int fd = open(RstPath(file).c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  if (!synced) return false;
  written[file] = true;
  return true;
}

// The whole file read once before the timed rounds: on a machine whose page cache
// others share, pages of a file written a while ago may have gone, and the first
// reader would pay for bringing them back where the floor after it would not.
bool RstWarm(const std::string& path)
{
  std::vector<char> chunk(size_t(1) << 20);
  return benchfloor::ReadStreamed(benchfloor::WholeFiles({path}), {benchfloor::FloorFileSize(path)},
                                  chunk);
}

struct RstOpened {
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  RstOpened() { vdm_ANSLibDataFun(lib, df); }
  ~RstOpened()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSLibEnd(lib);
  }
  bool Open(const std::string& path)
  {
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
    return vdm_DataFunError(df) == 0;
  }
  int Find(const char* name, int64_t* lrec, int* rows = nullptr)
  {
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    for (int i = 0; i < n; ++i) {
      char ds[256];
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, ds, lrec, &nrow, &ncol, &type);
      if (rows) *rows = nrow;
      if (std::strcmp(ds, name) == 0) return i;
    }
    return -1;
  }
};

double RstOpenTime(const std::string& path, size_t* heap = nullptr)
{
  const size_t before = mallinfo2().uordblks;
  const double t0 = RstNow();
  RstOpened o;
  if (!o.Open(path)) return -1;
  const double t = RstNow() - t0;
  if (heap) *heap = mallinfo2().uordblks - before;
  return t;
}

// Words of the file by position.
struct RstWords {
  FILE* f = nullptr;
  explicit RstWords(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {}
  ~RstWords()
  {
    if (f) std::fclose(f);
  }
  bool Read(int64_t word, int32_t* out, size_t n)
  {
    return fseeko(f, off_t(word) * 4, SEEK_SET) == 0 && std::fread(out, 4, n, f) == n;
  }
  // The data of the record at `word` (its length word first) into buf.
  bool Record(int64_t word, std::vector<int32_t>* buf)
  {
    int32_t head[2];
    if (!Read(word, head, 2) || head[0] < 0) return false;
    buf->resize(size_t(head[0]));
    return std::fread(buf->data(), 4, buf->size(), f) == buf->size();
  }
};

// What the two shell steps cannot avoid, on the floor's mesh: each quadrilateral's
// corners and their coordinates read, a frame from the normal at the centre and the
// system's axes turned into a rotation vector, and the 12 frame values (one vector
// per node) and 4 thicknesses written into fresh memory.
double RstShellFloor(vis_Connect* c, int ne)
{
  const double t0 = RstNow();
  std::unique_ptr<double[]> frames(new double[size_t(ne) * 12]);
  std::unique_ptr<double[]> thick(new double[size_t(ne) * 4]);
  const double axis[3] = {0, 1, 0};
  for (int e = 1; e <= ne; ++e) {
    int n = 0, nodes[4];
    vis_ConnectElemNode(c, e, &n, nodes);
    double x[12];
    vis_ConnectCoordsdv(c, 4, nodes, x);
    double a[3], b[3], z[3], y[3], m[9];
    for (int d = 0; d < 3; ++d) a[d] = x[6 + d] - x[d], b[d] = x[9 + d] - x[3 + d];
    z[0] = a[1] * b[2] - a[2] * b[1], z[1] = a[2] * b[0] - a[0] * b[2];
    z[2] = a[0] * b[1] - a[1] * b[0];
    const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& v : z) v /= lz;
    y[0] = z[1] * axis[2] - z[2] * axis[1], y[1] = z[2] * axis[0] - z[0] * axis[2];
    y[2] = z[0] * axis[1] - z[1] * axis[0];
    m[0] = y[1] * z[2] - y[2] * z[1], m[1] = y[2] * z[0] - y[0] * z[2];
    m[2] = y[0] * z[1] - y[1] * z[0];
    std::memcpy(&m[3], y, sizeof y);
    std::memcpy(&m[6], z, sizeof z);
    double rv[3];
    vis_RotMatToRotVec(m, rv);
    double* out = &frames[size_t(e - 1) * 12];
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 3; ++d) out[3 * k + d] = rv[d] * 57.29577951308232;
    for (int k = 0; k < 4; ++k) thick[size_t(e - 1) * 4 + size_t(k)] = 0.25;
  }
  benchmark::DoNotOptimize(frames.get());
  benchmark::DoNotOptimize(thick.get());
  return RstNow() - t0;
}

// A bare pass over every record, picking up the node records (seven doubles) and the
// element records (node list from word 10), then the same mesh as a vis_Connect (and,
// with shells, the time RstShellFloor takes on it).
bool RstModelFloor(const std::string& path, int* elems, int per = 8, double* shells = nullptr)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<double> xyz;
  std::vector<int> conn;
  std::vector<int32_t> buf;
  for (;;) {
    int32_t head[2];
    if (std::fread(head, 4, 2, f) != 2 || head[0] < 0) break;
    buf.resize(size_t(head[0]) + 1);
    if (std::fread(buf.data(), 4, buf.size(), f) != buf.size()) break;
    if (head[0] == 14 && head[1] == 0) {
      double v[7];
      std::memcpy(v, buf.data(), sizeof v);
      xyz.insert(xyz.end(), v + 1, v + 4);
    } else if (head[0] == 18 && buf[0] == 3 && buf[1] == 1) {
      conn.insert(conn.end(), buf.begin() + 10, buf.begin() + 10 + per);
    }
  }
  std::fclose(f);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, int(xyz.size() / 3), int(conn.size() / size_t(per)));
  const int nn = int(xyz.size() / 3), ne = int(conn.size() / size_t(per));
  for (int i = 0; i < nn; ++i) {
    vis_ConnectSetCoordsdv(c, i + 1, &xyz[size_t(i) * 3]);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, i + 1, 101 + i);
  }
  for (int e = 0; e < ne; ++e) {
    int* n = &conn[size_t(e) * size_t(per)];
    for (int k = 0; k < per; ++k) n[k] -= 100;
    vis_ConnectSetTopology(c, e + 1, per == 8 ? 7 : 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, e + 1, n);
  }
  if (shells) *shells = RstShellFloor(c, ne);
  vis_ConnectEnd(c);
  *elems = ne;
  return true;
}

// Where the sets are: their word positions from the set table.
std::vector<int64_t> RstSetPositions(RstWords& w)
{
  std::vector<int32_t> rh;
  if (!w.Record(103, &rh) || rh.size() < 16) return {};
  std::vector<int32_t> dsi;
  if (!w.Record(rh[10], &dsi)) return {};
  std::vector<int64_t> at;
  for (int k = 0; k < rh[8]; ++k) at.push_back(dsi[size_t(k)]);
  return at;
}

// The element index positions of a set (the set's word 118 names its table, whose
// pairs are relative to the table).
bool RstElemIndex(RstWords& w, int64_t set, std::vector<int64_t>* index)
{
  std::vector<int32_t> sh, esl;
  if (!w.Record(set, &sh) || sh.size() < 120 || !w.Record(set + sh[118], &esl)) return false;
  index->resize(esl.size() / 2);
  for (size_t e = 0; e < index->size(); ++e) (*index)[e] = set + sh[118] + esl[2 * e];
  return true;
}

void BM_AnsysRstOpen(benchmark::State& state)
{
  if (!RstWrite(0)) return state.SkipWithError("file not written");
  const std::string path = RstPath(0);
  std::vector<double> lib, floor;
  int elems = 0;
  size_t heap = 0;
  for (auto _ : state)
    for (int r = 0; r < kRstRounds; ++r) {
      const double t = RstOpenTime(path, &heap);
      if (t < 0) return state.SkipWithError("Open failed");
      lib.push_back(t);
      const double t0 = RstNow();
      if (!RstModelFloor(path, &elems)) return state.SkipWithError("floor failed");
      floor.push_back(RstNow() - t0);
    }
  if (elems != kRstElems) return state.SkipWithError("element count");
  const double t = RstMedian(lib), f = RstMedian(floor);
  state.counters["ms"] = t * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = t > 0 ? f / t : 0;
  state.counters["heap_bytes_per_elem"] = double(heap) / kRstElems;
  state.counters["file_bytes_per_elem"] = double(benchfloor::FloorFileSize(path)) / kRstElems;
}

// The two shell steps one by one on the opened file of dressed shells: the
// element systems (the codes the file gives set back first) and the
// thicknesses, each as Open runs it.
bool RstShellStepTimes(const std::string& path, double* systems, double* thicknesses)
{
  RstOpened o;
  if (!o.Open(path)) return false;
  vdm_ANSLib* lib = o.lib;
  for (int e = 1; e <= lib->frame.numelem; ++e)
    vis_ConnectSetElemAssoc(lib->frame.connect, 4, e, 11);
  vis_ElemDat* ers = vis_ElemDatBegin();
  vis_ElemDatPre(ers, 4);
  vis_ElemDatDef(ers, lib->frame.numelem, SYS_ELEM, SYS_NODE, 1);
  vis_ElemDatSetObject(ers, VIS_GRIDFUN, lib->gridfun);
  int found = 0;
  double t0 = RstNow();
  vdm_ANSLib_ElemSystems(lib, ers, &found);
  *systems = RstNow() - t0;
  vis_ElemDatEnd(ers);
  t0 = RstNow();
  vdm_ANSLib_ElemThickness(lib);
  *thicknesses = RstNow() - t0;
  return found == 1;
}

void BM_AnsysRstOpenShells(benchmark::State& state)
{
  for (int file : {kRstShellsPlain, kRstShellsDressed})
    if (!RstWrite(file)) return state.SkipWithError("file not written");
  std::vector<double> plain, dressed, floor, shells, systems, thicknesses;
  int elems = 0;
  for (auto _ : state)
    for (int r = 0; r < kRstRounds; ++r) {
      plain.push_back(RstOpenTime(RstPath(kRstShellsPlain)));
      dressed.push_back(RstOpenTime(RstPath(kRstShellsDressed)));
      if (plain.back() < 0 || dressed.back() < 0) return state.SkipWithError("Open failed");
      double ts = 0, tt = 0;
      if (!RstShellStepTimes(RstPath(kRstShellsDressed), &ts, &tt))
        return state.SkipWithError("shell steps failed");
      systems.push_back(ts);
      thicknesses.push_back(tt);
      double steps = 0;
      const double t0 = RstNow();
      if (!RstModelFloor(RstPath(kRstShellsDressed), &elems, 4, &steps))
        return state.SkipWithError("floor failed");
      floor.push_back(RstNow() - t0 - steps);
      shells.push_back(steps);
    }
  if (elems != kRstShellCells * kRstShellCells) return state.SkipWithError("element count");
  const double tp = RstMedian(plain), td = RstMedian(dressed), f = RstMedian(floor);
  state.counters["plain_ms"] = tp * 1e3;
  state.counters["dressed_ms"] = td * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["plain_ratio"] = tp > 0 ? f / tp : 0;
  state.counters["dressed_ratio"] = td > 0 ? f / td : 0;
  state.counters["shell_steps_ms"] = (td - tp) * 1e3;
  // The two steps against the work they cannot avoid.
  const double fs = RstMedian(shells);
  state.counters["shell_floor_ms"] = fs * 1e3;
  state.counters["shell_steps_ratio"] = td > tp ? fs / (td - tp) : 0;
  state.counters["dressed_floors_ratio"] = td > 0 ? (f + fs) / td : 0;
  state.counters["systems_ms"] = RstMedian(systems) * 1e3;
  state.counters["thicknesses_ms"] = RstMedian(thicknesses) * 1e3;
}

void BM_AnsysRstSetLoop(benchmark::State& state)
{
  for (int sets : {0, 3, 4})
    if (!RstWrite(sets)) return state.SkipWithError("file not written");
  std::vector<double> t0s, t3s, t4s, floor;
  for (auto _ : state)
    for (int r = 0; r < kRstRounds; ++r) {
      t0s.push_back(RstOpenTime(RstPath(0)));
      t3s.push_back(RstOpenTime(RstPath(3)));
      t4s.push_back(RstOpenTime(RstPath(4)));
      // The floor: the three sets' headers, position tables and index records.
      const double t0 = RstNow();
      RstWords w(RstPath(3));
      std::vector<int64_t> index;
      int32_t rec[27];
      int64_t sum = 0;
      for (int64_t set : RstSetPositions(w)) {
        if (!RstElemIndex(w, set, &index)) return state.SkipWithError("floor failed");
        for (int64_t at : index)
          if (w.Read(at, rec, 27)) sum += rec[4];
      }
      benchmark::DoNotOptimize(sum);
      floor.push_back(RstNow() - t0);
    }
  const double t0 = RstMedian(t0s), t3 = RstMedian(t3s), t4 = RstMedian(t4s);
  const double loop = t3 - t0, f = RstMedian(floor);
  state.counters["open_model_ms"] = t0 * 1e3;
  state.counters["set_loop_ms"] = loop * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = loop > 0 ? f / loop : 0;
  state.counters["skipped_set_ms"] = (t4 - t3) * 1e3;
  state.counters["skipped_share"] = loop > 0 ? (t4 - t3) / (loop / 3) : 0;
}

// The skip test measured over many skipped sets of a smaller block: per scanned set
// the Open of three sets less the Open of the model, over three; per skipped set the
// Open of 3 + kRstSkipMany sets less the Open of three, over kRstSkipMany. Each
// skipped set still declares its datasets, a cost that does not shrink with the
// block, so the share found here is above that of the 1M-brick file.
void BM_AnsysRstSkippedSets(benchmark::State& state)
{
  const int files[] = {kRstSmall, kRstSmall + 3, kRstSmall + 3 + kRstSkipMany};
  for (int file : files)
    if (!RstWrite(file) || !RstWarm(RstPath(file))) return state.SkipWithError("file not written");
  std::vector<double> times[3];
  for (auto _ : state)
    for (int r = 0; r < 4 * kRstRounds; ++r)
      for (int k = 0; k < 3; ++k) {
        times[k].push_back(RstOpenTime(RstPath(files[k])));
        if (times[k].back() < 0) return state.SkipWithError("Open failed");
      }
  const double t0 = RstMedian(times[0]), t3 = RstMedian(times[1]), tn = RstMedian(times[2]);
  const double scanned = (t3 - t0) / 3, skipped = (tn - t3) / kRstSkipMany;
  state.counters["open_model_ms"] = t0 * 1e3;
  state.counters["scanned_set_us"] = scanned * 1e6;
  state.counters["skipped_set_us"] = skipped * 1e6;
  state.counters["skipped_share"] = scanned > 0 ? skipped / scanned : 0;
}

void BM_AnsysRstReadNodal(benchmark::State& state)
{
  if (!RstWrite(3) || !RstWarm(RstPath(3))) return state.SkipWithError("file not written");
  RstOpened o;
  if (!o.Open(RstPath(3))) return state.SkipWithError("Open failed");
  int64_t lrec = 0;
  int nrow = 0;
  const int ds = o.Find("D.N:1:1", &lrec, &nrow);
  if (ds < 0 || nrow <= 0) return state.SkipWithError("no D.N:1:1");
  std::vector<float> values(static_cast<size_t>(lrec));
  RstWords w(RstPath(3));
  const std::vector<int64_t> sets = RstSetPositions(w);
  std::vector<int32_t> sh;
  if (sets.empty() || !w.Record(sets[0], &sh)) return state.SkipWithError("no set");
  const int64_t nsl = sets[0] + sh[104];
  int32_t head[2];
  w.Read(nsl, head, 2);
  std::vector<char> bytes(size_t(head[0]) * 4);
  // The values' floor: the same record (its bytes only) read in pieces of
  // about 32K doubles, each node's values converted into its row of the
  // dataset's floats and the rest of the row zero (what any read of the
  // record must do: bring the bytes in, convert them, write every value of
  // the dataset once). The record gives three values a node, the dataset
  // keeps six; the three reads write the same number of bytes, each into
  // memory it wrote in the rounds before.
  constexpr size_t kPer = 3, kRow = 6;
  const size_t nodes = values.size() / kRow;
  if (nrow != int(kRow) || nodes * kPer * 8 != bytes.size())
    return state.SkipWithError("record shape");
  const size_t piecenodes = (size_t(1) << 15) / kPer;
  std::vector<double> piece(piecenodes * kPer);
  std::vector<float> converted(values.size());
  std::vector<double> lib, floor, convert;
  for (auto _ : state)
    for (int r = 0; r < kRstRounds; ++r) {
      double t0 = RstNow();
      vdm_DataFunReadDataset(o.df, ds, values.data());
      lib.push_back(RstNow() - t0);
      t0 = RstNow();
      if (fseeko(w.f, off_t(nsl + 2) * 4, SEEK_SET) != 0 ||
          std::fread(bytes.data(), 1, bytes.size(), w.f) != bytes.size())
        return state.SkipWithError("floor failed");
      floor.push_back(RstNow() - t0);
      t0 = RstNow();
      if (fseeko(w.f, off_t(nsl + 2) * 4, SEEK_SET) != 0) return state.SkipWithError("floor");
      for (size_t u0 = 0; u0 < nodes; u0 += piecenodes) {
        const size_t k = std::min(piecenodes, nodes - u0);
        if (std::fread(piece.data(), 8, k * kPer, w.f) != k * kPer)
          return state.SkipWithError("floor");
        float* out = &converted[u0 * kRow];
        const double* v = piece.data();
        for (size_t u = 0; u < k; ++u, v += kPer, out += kRow) {
          for (size_t c = 0; c < kPer; ++c) out[c] = float(v[c]);
          for (size_t c = kPer; c < kRow; ++c) out[c] = 0.0f;
        }
      }
      convert.push_back(RstNow() - t0);
    }
  benchmark::DoNotOptimize(converted.data());
  const double t = RstMedian(lib), f = RstMedian(floor), fc = RstMedian(convert);
  state.counters["ms"] = t * 1e3;
  state.counters["GBps"] = t > 0 ? double(bytes.size()) / t / 1e9 : 0;
  state.counters["floor_GBps"] = f > 0 ? double(bytes.size()) / f / 1e9 : 0;
  state.counters["ratio"] = t > 0 ? f / t : 0;
  state.counters["convert_floor_ms"] = fc * 1e3;
  state.counters["convert_ratio"] = t > 0 ? fc / t : 0;
}

// The floor of element stresses: the set's element position table, then per element
// its index record and its stress record, each by a seek and a read.
bool RstStressFloor(RstWords& w, int64_t set, const std::vector<int>& elems, double* sum)
{
  std::vector<int64_t> index;
  if (!RstElemIndex(w, set, &index)) return false;
  int32_t rec[27];
  std::vector<int32_t> stress;
  for (int e : elems) {
    const int64_t at = index[size_t(e)];
    if (!w.Read(at, rec, 27) || !w.Record(at + rec[2 + 2], &stress)) return false;
    double v;
    std::memcpy(&v, stress.data(), sizeof v);
    *sum += v;
  }
  return true;
}

void BM_AnsysRstReadStress(benchmark::State& state)
{
  if (!RstWrite(3) || !RstWarm(RstPath(3))) return state.SkipWithError("file not written");
  RstOpened o;
  if (!o.Open(RstPath(3))) return state.SkipWithError("Open failed");
  int64_t lrec = 0;
  const int ds = o.Find("S.EL:1:1", &lrec);
  if (ds < 0) return state.SkipWithError("no S.EL:1:1");
  std::vector<float> values(static_cast<size_t>(lrec));
  RstWords w(RstPath(3));
  const std::vector<int64_t> sets = RstSetPositions(w);
  std::vector<int64_t> index;
  if (sets.empty() || !RstElemIndex(w, sets[0], &index)) return state.SkipWithError("no set");
  std::vector<int> all(index.size()), some, ids;
  for (size_t e = 0; e < all.size(); ++e) all[e] = int(e);
  // 1000 elements spread over the model, asked for by id.
  for (int k = 0; k < 1000; ++k) {
    some.push_back(int(int64_t(k) * kRstElems / 1000));
    ids.push_back(some.back() + 1);
  }
  std::vector<int64_t> offsets(ids.size() + 1);
  std::vector<double> whole, whole_floor, cols, cols_floor;
  double sum = 0;
  for (auto _ : state)
    for (int r = 0; r < kRstRounds; ++r) {
      double t0 = RstNow();
      vdm_DataFunReadDataset(o.df, ds, values.data());
      whole.push_back(RstNow() - t0);
      t0 = RstNow();
      if (!RstStressFloor(w, sets[0], all, &sum)) return state.SkipWithError("floor failed");
      whole_floor.push_back(RstNow() - t0);
      t0 = RstNow();
      vdm_DataFunReadDatasetCols(o.df, ds, int(ids.size()), ids.data(), values.data(),
                                 offsets.data());
      cols.push_back(RstNow() - t0);
      t0 = RstNow();
      if (!RstStressFloor(w, sets[0], some, &sum)) return state.SkipWithError("floor failed");
      cols_floor.push_back(RstNow() - t0);
    }
  benchmark::DoNotOptimize(sum);
  if (offsets[ids.size()] != int64_t(ids.size()) * 48) state.SkipWithError("column total");
  const double t = RstMedian(whole), f = RstMedian(whole_floor);
  const double tc = RstMedian(cols), fc = RstMedian(cols_floor);
  state.counters["whole_ms"] = t * 1e3;
  state.counters["whole_floor_ms"] = f * 1e3;
  state.counters["whole_ratio"] = t > 0 ? f / t : 0;
  state.counters["cols_ms"] = tc * 1e3;
  state.counters["cols_floor_ms"] = fc * 1e3;
  state.counters["cols_ratio"] = tc > 0 ? fc / tc : 0;
}

void BM_AnsysRstRemoveFiles(benchmark::State& state)
{
  for (auto _ : state)
    for (int file : kRstFiles) std::remove(RstPath(file).c_str());
}

}  // namespace

BENCHMARK(BM_AnsysRstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsysRstOpenShells)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsysRstSetLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsysRstSkippedSets)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsysRstReadNodal)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsysRstReadStress)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsysRstRemoveFiles)->Iterations(1);
