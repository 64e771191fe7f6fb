// The data-block scan of the NASTRAN library over a 500 MB OUTPUT2 file of
// large unknown blocks and result-sized tables, against, in the same run,
// the bare read of the file (the floors: fresh memory, touched memory, one
// streaming buffer) and the record reader's walk over the same blocks (the
// baseline). The scan passes the blocks over, so it should keep at least
// 0.8 of the bare read. The model benchmark opens a file of 1M grid points
// and 1M hexahedra, with a property, a material and a constraint entry per
// thousand elements, to a built model against the bare read of that file
// plus building the same connectivity from arrays (within 2x).
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_NASop2io.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemSys.h"

#include "BenchOp2File.h"
#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using benchop2::BenchBlock;
using benchop2::BenchFinish;
using benchop2::BenchRecord;
using benchop2::BenchWriteMesh;

constexpr int kScanRecordWords = 40000;
constexpr int kScanUnknownRecords = 1500;  // 240 MB a block
constexpr int kScanResultRecords = 125;    // 20 MB a table

const std::string& ScanBenchFile()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("op2scan.op2");
    std::vector<int> words(kScanRecordWords);
    for (int k = 0; k < kScanRecordWords; ++k) words[size_t(k)] = k * 7 + 3;
    vdm_NASop2io* w = benchop2::BenchBegin(p);
    const int trailer[7] = {101, 0, 0, 0, 0, 0, 0};
    const int values[5] = {1, 2, 3, 4, 5};
    auto block = [&](const char* name, int records) {
      vdm_NASop2ioWriteDBHead(w, name, trailer, name, 5, values);
      for (int r = 0; r < records; ++r) {
        vdm_NASop2ioDataInit(w);
        vdm_NASop2ioDataAdd(w, kScanRecordWords, words.data());
        vdm_NASop2ioDataTerm(w);
      }
      vdm_NASop2ioWriteDBTail(w);
    };
    block("UNKNOWN", kScanUnknownRecords);
    for (int t = 0; t < 6; ++t) block(t % 2 ? "OES1X" : "OUGV1", kScanResultRecords);
    block("BIGBLOCK", kScanUnknownRecords);
    vdm_NASop2ioWriteEOD(w);
    vdm_NASop2ioClose(w);
    vdm_NASop2ioEnd(w);
    return p;
  }();
  return path;
}

std::vector<benchfloor::Piece> ScanBenchPieces()
{
  return benchfloor::WholeFiles({ScanBenchFile()});
}

vis_Connect* ScanBenchModel()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 2, 1);
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  vis_ConnectSetCoords(c, 1, a);
  vis_ConnectSetCoords(c, 2, b);
  const int line[2] = {1, 2};
  vis_ConnectSetTopology(c, 1, 1, 2, 0, 0);
  vis_ConnectSetElemNode(c, 1, line);
  return c;
}

void BM_Op2LibraryScan(benchmark::State& state)
{
  const std::string& path = ScanBenchFile();
  vis_Connect* model = ScanBenchModel();
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibSetConnect(lib, model);
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    if (vdm_NASLibError(lib)) state.SkipWithError("scan failed");
    vdm_NASLibClose(lib);
    vdm_NASLibEnd(lib);
  }
  const double seconds =
      (benchfloor::FloorNow() - start) / double(std::max<int64_t>(1, state.iterations()));
  // The baseline: the record reader walking every logical record whole.
  std::vector<double> rounds;
  for (int r = 0; r < 3; ++r) {
    const double t0 = benchfloor::FloorNow();
    vdm_NASLibio* io = vdm_NASLibioBegin();
    int err = 0, date[3], header[4], trailer[7], recno, end = 0;
    char code[29], label[9], text[32], name[9];
    float version;
    vdm_NASLibioOpen(io, path.c_str(), &err);
    vdm_NASLibioReadLabel(io, date, code, label, &version, text, &err);
    for (vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end); !end && !err;
         vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end)) {
      int count = 0, status = 0;
      do vdm_NASLibioRead(io, nullptr, 0, 1, &count, &status, &err);
      while (err == 0 && status != 2);
    }
    vdm_NASLibioEnd(io);
    rounds.push_back(benchfloor::FloorNow() - t0);
  }
  std::sort(rounds.begin(), rounds.end());
  state.counters["ratio_record_walk"] = rounds[1] / seconds;
  benchfloor::Report(state, benchfloor::Measure(ScanBenchPieces()), seconds);
  state.SetBytesProcessed(int64_t(state.iterations()) * benchfloor::FloorFileSize(path));
  vis_ConnectEnd(model);
}
BENCHMARK(BM_Op2LibraryScan)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Op2ScanFloorFresh(benchmark::State& state)
{
  benchfloor::FloorRow(state, ScanBenchPieces(), false);
}
BENCHMARK(BM_Op2ScanFloorFresh)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Op2ScanFloorTouched(benchmark::State& state)
{
  benchfloor::FloorRow(state, ScanBenchPieces(), true);
}
BENCHMARK(BM_Op2ScanFloorTouched)->Unit(benchmark::kMillisecond)->Iterations(5);

// The model benchmark: a block of 100^3 hexahedra on 101^3 grid points,
// opened to a built model, against a floor of the bare read of the file
// plus building the same connectivity from arrays.
constexpr int kModelCells = 100;
constexpr int kModelPoints = kModelCells + 1;
constexpr int kModelPerRecord = 1000;  // elements per property, material and constraint

constexpr BenchBlock kModelBlock{kModelCells, kModelCells, kModelCells, 0.0f, kModelPerRecord};

int ModelNodeId(int i, int j, int k)
{
  return kModelBlock.NodeId(i, j, k);
}

const std::string& ModelBenchFile()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("op2model.op2");
    vdm_NASop2io* w = benchop2::BenchBegin(p);
    const int trailer[7] = {101, 0, 0, 8, 0, 0, 0};
    const int values[5] = {1, 2, 3, 4, 5};
    BenchWriteMesh(w, kModelBlock, trailer, values);
    const int numelem = kModelBlock.Count();
    // One property, material and constraint entry per thousand elements.
    const int records = (numelem + kModelPerRecord - 1) / kModelPerRecord;
    vdm_NASop2ioWriteDBHead(w, "EPT", trailer, "EPT", 5, values);
    vdm_NASop2ioDataInit(w);
    const int psolidkey[3] = {1601, 16, 281};
    vdm_NASop2ioDataAdd(w, 3, psolidkey);
    for (int p = 1; p <= records; ++p) {
      const int r[7] = {p, p, 0, 0, 0, 0, 0};
      vdm_NASop2ioDataAdd(w, 7, r);
    }
    vdm_NASop2ioDataTerm(w);
    vdm_NASop2ioWriteDBTail(w);
    vdm_NASop2ioWriteDBHead(w, "MPT", trailer, "MPT", 5, values);
    vdm_NASop2ioDataInit(w);
    const int mat1key[3] = {103, 1, 77};
    vdm_NASop2ioDataAdd(w, 3, mat1key);
    for (int m = 1; m <= records; ++m) {
      int r[12] = {m};
      const float v[4] = {2.1e5f, 0.0f, 0.3f, 7.8e-9f};
      std::memcpy(&r[1], v, sizeof v);
      vdm_NASop2ioDataAdd(w, 12, r);
    }
    vdm_NASop2ioDataTerm(w);
    vdm_NASop2ioWriteDBTail(w);
    vdm_NASop2ioWriteDBHead(w, "GEOM4", trailer, "GEOM4", 5, values);
    vdm_NASop2ioDataInit(w);
    const int spc1key[3] = {5481, 58, 12};
    vdm_NASop2ioDataAdd(w, 3, spc1key);
    for (int s = 0; s < records; ++s) {
      const int r[5] = {1, 123456, 0, ModelNodeId(s % kModelPoints, 0, 0), -1};
      vdm_NASop2ioDataAdd(w, 5, r);
    }
    vdm_NASop2ioDataTerm(w);
    vdm_NASop2ioWriteDBTail(w);
    vdm_NASop2ioWriteEOD(w);
    vdm_NASop2ioClose(w);
    vdm_NASop2ioEnd(w);
    return p;
  }();
  return path;
}

// The floor's second half: the same nodes and hexahedra, with their user
// ids, put into a connectivity from arrays already in memory.
double ModelBuildFloor()
{
  const int numnode = kModelPoints * kModelPoints * kModelPoints;
  const int numelem = kModelCells * kModelCells * kModelCells;
  std::vector<float> xyz(size_t(numnode) * 3);
  std::vector<int> conn(size_t(numelem) * 8);
  for (int k = 0, n = 0; k < kModelPoints; ++k)
    for (int j = 0; j < kModelPoints; ++j)
      for (int i = 0; i < kModelPoints; ++i, ++n) {
        xyz[size_t(n) * 3] = float(i);
        xyz[size_t(n) * 3 + 1] = float(j);
        xyz[size_t(n) * 3 + 2] = float(k);
      }
  for (int e = 0; e < numelem; ++e) kModelBlock.HexNodes(e, &conn[size_t(e) * 8]);
  std::vector<double> rounds;
  for (int r = 0; r < 3; ++r) {
    const double t0 = benchfloor::FloorNow();
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectDef(c, numnode, numelem);
    for (int n = 1; n <= numnode; ++n) {
      vis_ConnectSetCoords(c, n, &xyz[size_t(n - 1) * 3]);
      vis_ConnectSetNodeAssoc(c, VIS_USERID, n, n);
    }
    for (int e = 1; e <= numelem; ++e) {
      vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, &conn[size_t(e - 1) * 8]);
      vis_ConnectSetElemAssoc(c, VIS_USERID, e, e);
    }
    vis_ConnectEnd(c);
    rounds.push_back(benchfloor::FloorNow() - t0);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[1];
}

void BM_Op2LibraryModel(benchmark::State& state)
{
  const std::string& path = ModelBenchFile();
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    if (vdm_NASLibError(lib)) state.SkipWithError("open failed");
    vdm_NASLibClose(lib);
    vdm_NASLibEnd(lib);
  }
  const double seconds =
      (benchfloor::FloorNow() - start) / double(std::max<int64_t>(1, state.iterations()));
  const benchfloor::Floors floors = benchfloor::Measure(benchfloor::WholeFiles({path}));
  const double build = ModelBuildFloor();
  state.counters["floor_read_ms"] = floors.freshSeconds * 1e3;
  state.counters["floor_build_ms"] = build * 1e3;
  state.counters["ratio_floor"] = (floors.freshSeconds + build) / seconds;
  state.counters["ratio_build"] = build / seconds;
}
BENCHMARK(BM_Op2LibraryModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The grid result benchmark: ten static displacement subcases over 1M grid
// points of a caller's connectivity. The scan reads the identification
// records and passes the data records over (at least 0.8 of the bare read
// of the file); ReadDataset of one subcase against the bare read of that
// table's bytes (at least 0.5); ReadDatasetCols of 1,000 grids against
// ReadDataset of the whole subcase and against the bare reads of the
// table's bytes and of just the asked entries' bytes.
constexpr int kGridCount = 1000000;
constexpr int kGridSubcases = 10;

const std::string& GridBenchFile()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("op2grid.op2");
    vdm_NASop2io* w = benchop2::BenchBegin(p);
    const int trailer[7] = {101, 0, 0, 0, 0, 0, 0};
    const int values[5] = {1, 2, 3, 4, 5};
    vdm_NASop2ioWriteDBHead(w, "OUGV1", trailer, "OUGV1", 5, values);
    std::vector<int> entries(size_t(kGridCount) * 8);
    for (int sub = 1; sub <= kGridSubcases; ++sub) {
      int ident[146] = {};
      ident[0] = 11, ident[1] = 1, ident[3] = sub, ident[8] = 1, ident[9] = 8;
      BenchRecord(w, 146, ident);
      for (int g = 0; g < kGridCount; ++g) {
        int* e = &entries[size_t(g) * 8];
        e[0] = 10 * (g + 1) + 1;
        e[1] = 1;
        for (int k = 0; k < 6; ++k) {
          const float v = float(sub) + 1e-6f * float(g) + float(k);
          std::memcpy(&e[2 + k], &v, 4);
        }
      }
      BenchRecord(w, int(entries.size()), entries.data());
    }
    BenchFinish(w);
    return p;
  }();
  return path;
}

// A connectivity of the file's grid points (ids 1..1M) and one line.
vis_Connect* GridBenchModel()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, kGridCount, 1);
  for (int n = 1; n <= kGridCount; ++n) {
    const float x[3] = {float(n), 0, 0};
    vis_ConnectSetCoords(c, n, x);
  }
  const int line[2] = {1, 2};
  vis_ConnectSetTopology(c, 1, 1, 2, 0, 0);
  vis_ConnectSetElemNode(c, 1, line);
  return c;
}

// The bytes of one subcase's table: its data record's words in the file (the
// bare read of them is the floor of ReadDataset).
std::vector<benchfloor::Piece> GridTablePiece()
{
  const long long size = benchfloor::FloorFileSize(GridBenchFile());
  const long long table = size / kGridSubcases;
  return {{GridBenchFile(), table * 4, table}};
}

int GridDataset(vdm_NASLib* lib, const char* wanted)
{
  int n = 0;
  vdm_NASLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (std::strcmp(name, wanted) == 0) return i;
  }
  return -1;
}

// The declaring scan of path over a caller's connectivity (ended here),
// against the bare read of the file; last names the dataset of the file's
// last part.
void BenchScanRun(benchmark::State& state, const std::string& path, vis_Connect* model,
                  const char* last)
{
  const double start = benchfloor::FloorNow();
  int found = 0;
  for (auto _ : state) {
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibSetConnect(lib, model);
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    if (vdm_NASLibError(lib)) state.SkipWithError("scan failed");
    found = GridDataset(lib, last) >= 0;
    vdm_NASLibClose(lib);
    vdm_NASLibEnd(lib);
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({path}), start);
  state.counters["last_subcase_found"] = found;
  vis_ConnectEnd(model);
}

void BM_Op2GridScan(benchmark::State& state)
{
  BenchScanRun(state, GridBenchFile(), GridBenchModel(), "D.N:10:1");
}
BENCHMARK(BM_Op2GridScan)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Op2GridReadDataset(benchmark::State& state)
{
  vis_Connect* model = GridBenchModel();
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibSetConnect(lib, model);
  vdm_NASLibOpen(lib, 0, GridBenchFile().c_str(), 10);
  const int idst = GridDataset(lib, "D.N:5:1");
  std::vector<float> values(size_t(kGridCount) * 6);
  if (idst < 0) state.SkipWithError("no dataset");
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASLibReadDataset(lib, idst, values.data());
    benchmark::DoNotOptimize(values.data());
  }
  const long long table = benchfloor::FloorFileSize(GridBenchFile()) / kGridSubcases;
  benchfloor::ReportSince(state, GridTablePiece(), start, table);
  state.counters["value_check"] = values[size_t(6 * 123456)] == 5.0f + 1e-6f * 123456 ? 1 : 0;
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
  vis_ConnectEnd(model);
}
BENCHMARK(BM_Op2GridReadDataset)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of a column read: one entry's bytes (eight words) read alone,
// unbuffered, at each of `count` places spread evenly over one subcase's
// table, as many separate reads as grids asked for.
double GridEntryReadFloor(int count)
{
  const long long table = benchfloor::FloorFileSize(GridBenchFile()) / kGridSubcases;
  std::vector<double> rounds;
  char entry[32];
  for (int r = 0; r < 5; ++r) {
    FILE* f = platform::OpenFile(GridBenchFile(), "rb");
    if (!f) return 0;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const double t0 = benchfloor::FloorNow();
    for (int k = 0; k < count; ++k) {
      const long long at = (4 * table + k * (table / count)) / 4 * 4;
      if (!platform::SeekStream(f, at, SEEK_SET) || std::fread(entry, 1, 32, f) != 32) break;
      benchmark::DoNotOptimize(entry);
    }
    rounds.push_back(benchfloor::FloorNow() - t0);
    std::fclose(f);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[2];
}

// 1,000 grids spread over the model, from grid 1 on: the time against
// reading the whole subcase (ratio_whole) and against the floors, the bare
// read of the whole table's bytes (ratio_table) and of just the asked
// entries' bytes (ratio_entries). The first column read of a library that
// has not read the table yet walks it whole (first_ms): the walk learns
// where the entries lie for the reads that follow.
void BM_Op2GridReadDatasetCols(benchmark::State& state)
{
  constexpr int kAsked = 1000;
  vis_Connect* model = GridBenchModel();
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibSetConnect(lib, model);
  vdm_NASLibOpen(lib, 0, GridBenchFile().c_str(), 10);
  const int idst = GridDataset(lib, "D.N:5:1");
  if (idst < 0) state.SkipWithError("no dataset");
  std::vector<int> ids(kAsked);
  for (int k = 0; k < kAsked; ++k) ids[size_t(k)] = 1 + k * (kGridCount / kAsked);
  std::vector<float> values(size_t(kGridCount) * 6);
  std::vector<int64_t> positions(kAsked + 1);  // one more than the columns: the count written
  double first = 0, whole = 0;
  {
    double t0 = benchfloor::FloorNow();
    vdm_NASLibReadDatasetCols(lib, idst, kAsked, ids.data(), values.data(), positions.data());
    first = benchfloor::FloorNow() - t0;
    t0 = benchfloor::FloorNow();
    for (int r = 0; r < 5; ++r) vdm_NASLibReadDataset(lib, idst, values.data());
    whole = (benchfloor::FloorNow() - t0) / 5;
  }
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASLibReadDatasetCols(lib, idst, kAsked, ids.data(), values.data(), positions.data());
    benchmark::DoNotOptimize(values.data());
  }
  const double seconds =
      (benchfloor::FloorNow() - start) / double(std::max<int64_t>(1, state.iterations()));
  const benchfloor::Floors table = benchfloor::Measure(GridTablePiece(), 3);
  const double entries = GridEntryReadFloor(kAsked);
  state.counters["first_ms"] = first * 1e3;
  state.counters["reader_ms"] = seconds * 1e3;
  state.counters["ratio_whole"] = whole / seconds;
  state.counters["ratio_table"] = table.freshSeconds / seconds;
  state.counters["floor_entries_ms"] = entries * 1e3;
  state.counters["ratio_entries"] = entries / seconds;
  // Grid 500,001 (column 500) has its subcase-5 values.
  state.counters["value_check"] = positions[kAsked] == 6 * kAsked && positions[500] >= 0 &&
                                          values[size_t(positions[500])] == 5.0f + 1e-6f * 500000
                                      ? 1
                                      : 0;
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
  vis_ConnectEnd(model);
}
BENCHMARK(BM_Op2GridReadDatasetCols)->Unit(benchmark::kMillisecond)->Iterations(10);

// The element result benchmarks: 100,000 hexahedra (a 100 x 100 x 10 block,
// one property whose material system is each element's own) and their
// stresses over three static subcases, one part a subcase: 232 MB of
// stresses. The declaring scan, over a caller's connectivity, reads the
// identification records and the pre-scan's words: against the bare read
// of the file, at least 0.5. Reading one subcase's element-node stresses
// turned into basic axes against the bare read of that table's bytes plus
// one element system and one tensor turn per point in a plain loop: within
// 1.5x.
constexpr int kElemNx = 100, kElemNy = 100, kElemNz = 10;
constexpr int kElemCount = kElemNx * kElemNy * kElemNz;
constexpr int kElemSubcases = 3;
constexpr int kElemWidth = benchop2::kHexStressWidth;

// A block sheared a little, so that each element's own system is a real
// turn; one property.
constexpr BenchBlock kElemBlock{kElemNx, kElemNy, kElemNz, 0.2f, kElemCount};

const std::string& ElemBenchFile()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("op2elem.op2");
    vdm_NASop2io* w = benchop2::BenchBegin(p);
    const int trailer[7] = {101, 0, 0, 8, 0, 0, 0};
    const int values[5] = {1, 2, 3, 4, 5};
    BenchWriteMesh(w, kElemBlock, trailer, values);
    // PSOLID 1 with material system -1: each element's own.
    vdm_NASop2ioWriteDBHead(w, "EPT", trailer, "EPT", 5, values);
    vdm_NASop2ioDataInit(w);
    const int psolidkey[3] = {1601, 16, 281};
    vdm_NASop2ioDataAdd(w, 3, psolidkey);
    const int psolid[7] = {1, 1, -1, 0, 0, 0, 0};
    vdm_NASop2ioDataAdd(w, 7, psolid);
    vdm_NASop2ioDataTerm(w);
    vdm_NASop2ioWriteDBTail(w);
    vdm_NASop2ioWriteDBHead(w, "OES1X", trailer, "OES1X", 5, values);
    std::vector<int> entries(size_t(kElemCount) * kElemWidth);
    for (int sub = 1; sub <= kElemSubcases; ++sub) {
      int ident[146] = {};
      ident[0] = 11, ident[1] = 5, ident[2] = 67, ident[3] = sub, ident[8] = 1;
      ident[9] = kElemWidth;
      BenchRecord(w, 146, ident);
      for (int e = 0; e < kElemCount; ++e) {
        benchop2::BenchHexStress(kElemBlock, e, sub, &entries[size_t(e) * kElemWidth]);
      }
      BenchRecord(w, int(entries.size()), entries.data());
    }
    BenchFinish(w);
    return p;
  }();
  return path;
}

// The caller's connectivity of the scan: the same grid points and hexahedra.
vis_Connect* ElemBenchModel()
{
  const int numnode = (kElemNx + 1) * (kElemNy + 1) * (kElemNz + 1);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, numnode, kElemCount);
  for (int n = 1; n <= numnode; ++n) {
    float xyz[3];
    kElemBlock.XyzOf(n, xyz);
    vis_ConnectSetCoords(c, n, xyz);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, n, n);
  }
  for (int e = 1; e <= kElemCount; ++e) {
    int nodes[8];
    kElemBlock.HexNodes(e - 1, nodes);
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, e);
  }
  return c;
}

void BM_Op2ElemScan(benchmark::State& state)
{
  BenchScanRun(state, ElemBenchFile(), ElemBenchModel(), "S.EL:3:1");
}
BENCHMARK(BM_Op2ElemScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ply benchmark: 500,000 quadrilateral shells (a 1000 x 500 sheet) of
// three plies each and their ply stresses over three static subcases, one
// part a subcase: 198 MB. The declaring scan reads the identification
// records and, for the elements' layer lists, every entry of the first
// subcase: against the bare read of the file, at least 0.5.
constexpr int kPlyNx = 1000, kPlyNy = 500;
constexpr int kPlyCount = kPlyNx * kPlyNy;
constexpr int kPlies = 3, kPlyWidth = 11, kPlySubcases = 3;

const std::string& PlyBenchFile()
{
  static const std::string path = [] {
    const std::string p = benchscratch::Path("op2ply.op2");
    vdm_NASop2io* w = benchop2::BenchBegin(p);
    const int trailer[7] = {101, 0, 0, 8, 0, 0, 0};
    const int values[5] = {1, 2, 3, 4, 5};
    vdm_NASop2ioWriteDBHead(w, "OES1C", trailer, "OES1C", 5, values);
    // Per element and ply: id and device code, ply id, nine reals.
    std::vector<int> entries(size_t(kPlyCount) * kPlies * kPlyWidth);
    for (int sub = 1; sub <= kPlySubcases; ++sub) {
      int ident[146] = {};
      ident[0] = 11, ident[1] = 5, ident[2] = 95, ident[3] = sub, ident[8] = 1;
      ident[9] = kPlyWidth;
      BenchRecord(w, 146, ident);
      int* x = entries.data();
      for (int e = 1; e <= kPlyCount; ++e)
        for (int ply = 1; ply <= kPlies; ++ply, x += kPlyWidth) {
          x[0] = 10 * e + 1;
          x[1] = ply;
          for (int k = 2; k < kPlyWidth; ++k) {
            const float v = float(sub) + 0.01f * float(k) + 0.1f * float(ply);
            std::memcpy(&x[k], &v, 4);
          }
        }
      BenchRecord(w, int(entries.size()), entries.data());
    }
    BenchFinish(w);
    return p;
  }();
  return path;
}

// The caller's connectivity of the ply scan: the sheet's grid points and
// shells.
vis_Connect* PlyBenchModel()
{
  const int numnode = (kPlyNx + 1) * (kPlyNy + 1);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, numnode, kPlyCount);
  for (int n = 1; n <= numnode; ++n) {
    const float xyz[3] = {float((n - 1) % (kPlyNx + 1)), float((n - 1) / (kPlyNx + 1)), 0.0f};
    vis_ConnectSetCoords(c, n, xyz);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, n, n);
  }
  for (int e = 1; e <= kPlyCount; ++e) {
    const int i = (e - 1) % kPlyNx, j = (e - 1) / kPlyNx;
    const int first = j * (kPlyNx + 1) + i + 1;
    const int nodes[4] = {first, first + 1, first + kPlyNx + 2, first + kPlyNx + 1};
    vis_ConnectSetTopology(c, e, 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, e);
    vis_ConnectSetElemAssoc(c, VIS_FEATYPE, e, 2);
  }
  return c;
}

void BM_Op2PlyScan(benchmark::State& state)
{
  BenchScanRun(state, PlyBenchFile(), PlyBenchModel(), "S.[PLY].E:3:1");
  // What the scan cannot leave out: the first subcase's entries, which give
  // every element its layers, read into fresh memory (the first bytes of
  // the file, as many as that record holds).
  const long long words = (long long)kPlyCount * kPlies * kPlyWidth;
  const benchfloor::Floors first = benchfloor::Measure({{PlyBenchFile(), 0, words * 4}});
  state.counters["floor_prescan_fresh_s"] = first.freshSeconds;
  state.counters["floor_prescan_streamed_s"] = first.streamedSeconds;
}
BENCHMARK(BM_Op2PlyScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bytes of one subcase's stresses, somewhere in the file.
std::vector<benchfloor::Piece> ElemTablePiece(long long* bytes)
{
  *bytes = (long long)kElemCount * kElemWidth * 4;
  const long long size = benchfloor::FloorFileSize(ElemBenchFile());
  return {{ElemBenchFile(), size - 2 * *bytes, *bytes}};
}

void BM_Op2ElemReadRotated(benchmark::State& state)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibOpen(lib, 0, ElemBenchFile().c_str(), 10);
  const int idst = GridDataset(lib, "S.EL:2:1");
  if (idst < 0) state.SkipWithError("no dataset");
  std::vector<float> values(size_t(kElemCount) * 8 * 6);
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_NASLibReadDataset(lib, idst, values.data());
    benchmark::DoNotOptimize(values.data());
  }
  const double seconds =
      (benchfloor::FloorNow() - start) / double(std::max<int64_t>(1, state.iterations()));
  // The floor: the table's bytes read, then per point one element system
  // at the point and one tensor turn, over values already in memory.
  long long bytes = 0;
  const std::vector<benchfloor::Piece> piece = ElemTablePiece(&bytes);
  const benchfloor::Floors floors = benchfloor::Measure(piece, 3);
  std::vector<double> xyz(size_t(kElemCount) * 24);
  for (int e = 0; e < kElemCount; ++e) {
    int nodes[8];
    kElemBlock.HexNodes(e, nodes);
    for (int n = 0; n < 8; ++n) {
      float p[3];
      kElemBlock.XyzOf(nodes[n], p);
      for (int c = 0; c < 3; ++c) xyz[size_t(e) * 24 + size_t(3 * n + c)] = p[c];
    }
  }
  std::vector<float> tensors(values.size(), 1.0f);
  std::vector<double> rounds;
  for (int r = 0; r < 3; ++r) {
    const double t0 = benchfloor::FloorNow();
    for (int e = 0; e < kElemCount; ++e)
      for (int n = 0; n < 8; ++n) {
        const double rst[3] = {n & 1 ? 1.0 : -1.0, n & 2 ? 1.0 : -1.0, n & 4 ? 1.0 : -1.0};
        double m[9];
        vis_ElemSysSolidDirCosdv(7, 0, 0, 0, -10, nullptr, 0.0, &xyz[size_t(e) * 24], rst, m);
        float rot[9];
        for (int q = 0; q < 9; ++q) rot[q] = float(m[q]);
        vdm_NASLib_RotateTensor(&tensors[(size_t(e) * 8 + size_t(n)) * 6], 0, rot);
      }
    benchmark::DoNotOptimize(tensors.data());
    rounds.push_back(benchfloor::FloorNow() - t0);
  }
  std::sort(rounds.begin(), rounds.end());
  const double turns = rounds[1];
  state.counters["floor_turns_s"] = turns;
  state.counters["floor_read_s"] = floors.freshSeconds;
  const double floor = floors.freshSeconds + turns;
  state.counters["ratio_floor"] = floor / seconds;
  state.counters["ratio_read_only"] = floors.freshSeconds / seconds;
  state.counters["reader_s"] = seconds;
  // The centre tensors are not all equal: they were turned.
  state.counters["turned"] = values[0] != 2.01f ? 1 : 0;
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
}
BENCHMARK(BM_Op2ElemReadRotated)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The files (the scan's is half a gigabyte) go with the scratch folder.
  return 0;
}
