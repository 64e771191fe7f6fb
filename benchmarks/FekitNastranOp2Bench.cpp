// OUTPUT2 tables written by the kit writer and read back by the record reader,
// against fwrite and fread of the same bytes in the same run (the floors): a
// nodal table of 1M entries of 8 words and an element table of 4M words in
// records of 40,000 words. Figures of interest: whole-record reads within 1.5x
// of fread, entry-by-entry reads within 3x, writing within 1.5x of fwrite. The reads
// also report against the shared whole-file floors of the same run (one fread into fresh
// and into touched memory, and through one 1 MiB buffer). A whole-record read delivers
// every byte into the caller's array, which a bare fread through one small buffer never
// writes: its least is the touched floor. Entry reads have a floor of their own, the
// calls and copies an entry costs at the least (BM_Op2EntryInterfaceFloor). The reads
// time the fread, and the entry reads that floor, within each of their iterations.
// The model export (BM_Op2ExportModel): a block of 100^3 hexahedra on 101^3 grid points
// written through the result library (open for a new file, WriteModel, Close) onto the file
// of the iteration before, which it replaces; export_s the whole export, sync_s the one
// sync of a file of the same bytes timed apart in the same iteration (what a whole file
// costs), export_less_sync_s the rest, to hold against an export that writes in place.
// The result export (BM_Op2ExportStates): ten displacement states of a model of
// PX_OP2_EXPORT_NODES grid points (default 100,000; the figures of interest at 1,000,000)
// written through the result library's WriteState and Close, against the kit writer
// putting the same OUGV1 words in a file in the same iteration (the floor, x_floor; the
// target: within 3x), with the scratch file's size per state.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_NASop2io.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include "BenchOp2File.h"
#include "BenchReadFloor.h"
#include "BenchKitHexBlock.h"
#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kEntries = 1000000;
constexpr int kEntryWords = 8;
constexpr int kElemWords = 4000000;
constexpr int kElemRecord = 40000;

std::string Op2BenchPath(const char* name)
{
  return benchscratch::Path(name);
}

std::vector<int> Op2BenchWords(int n)
{
  std::vector<int> w(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) w[size_t(k)] = k * 3 + 1;
  return w;
}

void Op2BenchWrite(const std::string& path)
{
  static const std::vector<int> nodal = Op2BenchWords(kEntries * kEntryWords);
  static const std::vector<int> elem = Op2BenchWords(kElemWords);
  vdm_NASop2io* w = benchop2::BenchBegin(path);
  const int trailer[7] = {101, 0, 0, 0, 0, 0, 0};
  const int values[5] = {1, 2, 3, 4, 5};
  vdm_NASop2ioWriteDBHead(w, "OUGV1", trailer, "OUGV1", 5, values);
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataAdd(w, 146, values);
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioDataInit(w);
  for (int e = 0; e < kEntries; ++e)
    vdm_NASop2ioDataAdd(w, kEntryWords, nodal.data() + size_t(e) * kEntryWords);
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteDBHead(w, "OES1X", trailer, "OES1X", 5, values);
  for (int r = 0; r < kElemWords; r += kElemRecord) {
    vdm_NASop2ioDataInit(w);
    vdm_NASop2ioDataAdd(w, kElemRecord, elem.data() + r);
    vdm_NASop2ioDataTerm(w);
  }
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  vdm_NASop2ioEnd(w);
}

const std::string& Op2BenchFile()
{
  static const std::string path = [] {
    const std::string p = Op2BenchPath("tables.op2");
    Op2BenchWrite(p);
    return p;
  }();
  return path;
}

int64_t Op2BenchSize()
{
  FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  const int64_t n = std::ftell(f);
  std::fclose(f);
  return n;
}

void BM_Op2Fwrite(benchmark::State& state)
{
  // The same bytes as the kit writer's file, written in 64 KB pieces.
  const int64_t size = Op2BenchSize();
  std::vector<char> bytes(static_cast<size_t>(size));
  FILE* in = std::fopen(Op2BenchFile().c_str(), "rb");
  if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("read");
  std::fclose(in);
  const std::string path = Op2BenchPath("fwrite.op2");
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    for (size_t k = 0; k < bytes.size(); k += 65536)
      std::fwrite(bytes.data() + k, 1, std::min<size_t>(65536, bytes.size() - k), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2Fwrite)->Unit(benchmark::kMillisecond);

void BM_Op2KitWrite(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  const std::string path = Op2BenchPath("kitwrite.op2");
  for (auto _ : state) Op2BenchWrite(path);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2KitWrite)->Unit(benchmark::kMillisecond);

// The file read through one 64 KB buffer: the bare read of its bytes.
void Op2FreadOnce(std::vector<char>& buf)
{
  FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
  while (std::fread(buf.data(), 1, buf.size(), f) > 0) {}
  std::fclose(f);
}

void BM_Op2Fread(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) Op2FreadOnce(buf);
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2Fread)->Unit(benchmark::kMillisecond);

// The least an entry-by-entry reader pays besides the file's bytes: the file read
// through a window of the reader's size, and for each entry of 8 words two calls that
// cannot be seen through, as a read and a view of each entry make: a read that checks
// the entry against the words its record has left, moves its place and its view on,
// copies the words out and hands back the count, status and error through the caller's
// pointers, and a view call that checks its range and copies 7 words as floats. The
// copies are of a fixed size; nothing else is checked or kept.
struct Op2FloorReader {
  const unsigned char* rec = nullptr;
  int64_t position = 0;
  int64_t words = 0;
  const unsigned char* vp = nullptr;
  int64_t nview = 0;
};

[[gnu::noipa]] void Op2FloorRead(Op2FloorReader* r, int* ints, int n, int* count, int* status,
                                 int* err)
{
  if (n <= 0 || n > r->words - r->position) {
    *count = 0;
    *status = 1;
    *err = 1;
    return;
  }
  const unsigned char* src = r->rec + r->position * 4;
  r->vp = src;
  r->nview = n;
  r->position += n;
  *count = n;
  *status = 0;
  *err = 0;
  std::memcpy(ints, src, kEntryWords * 4);
}

[[gnu::noipa]] void Op2FloorView(const Op2FloorReader* r, int i, int n, float* floats)
{
  if (i < 0 || n <= 0 || i >= r->nview) return;
  std::memcpy(floats, r->vp + int64_t(i) * 4, (kEntryWords - 1) * 4);
}

// One round of the entry floor over the file; the words it handed out.
int64_t Op2InterfaceFloorOnce(std::vector<unsigned char>& window)
{
  int ints[kEntryWords];
  float floats[kEntryWords];
  int64_t words = 0;
  FILE* f = std::fopen(Op2BenchFile().c_str(), "rb");
  std::setvbuf(f, nullptr, _IONBF, 0);
  size_t got;
  while ((got = std::fread(window.data(), 1, window.size(), f)) > 0) {
    Op2FloorReader r;
    r.rec = window.data();
    r.words = int64_t(got / 4);
    int count = 0, status = 0, err = 0;
    while (r.words - r.position >= kEntryWords) {
      Op2FloorRead(&r, ints, kEntryWords, &count, &status, &err);
      Op2FloorView(&r, 1, kEntryWords - 1, floats);
      words += count;
      if (err != 0 || status == 2) break;
    }
  }
  std::fclose(f);
  benchmark::DoNotOptimize(ints);
  benchmark::DoNotOptimize(floats);
  return words;
}

void BM_Op2EntryInterfaceFloor(benchmark::State& state)
{
  const int64_t size = Op2BenchSize();
  std::vector<unsigned char> window(size_t(1) << 18);
  for (auto _ : state) benchmark::DoNotOptimize(Op2InterfaceFloorOnce(window));
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Op2EntryInterfaceFloor)->Unit(benchmark::kMillisecond);

// One read of the file by the record reader, n words per read (0: each logical
// record whole, into ints); the words delivered.
int64_t Op2ReadOnce(int n, std::vector<int>& ints, std::vector<float>& floats)
{
  vdm_NASLibio* io = vdm_NASLibioBegin();
  int err = 0, date[3], header[4], trailer[7], recno, end = 0;
  char code[29], label[9], text[32], name[9];
  float version;
  vdm_NASLibioOpen(io, Op2BenchFile().c_str(), &err);
  vdm_NASLibioReadLabel(io, date, code, label, &version, text, &err);
  int64_t words = 0;
  for (vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end); !end;
       vdm_NASLibioReadHeader(io, name, trailer, &recno, header, &end)) {
    int count = 0, status = 0;
    do {
      if (n == 0) {
        vdm_NASLibioRead(io, ints.data(), int(ints.size()), 1, &count, &status, &err);
      } else {
        vdm_NASLibioRead(io, ints.data(), n, 0, &count, &status, &err);
        vdm_NASLibioGetFloats(io, 1, n - 1, floats.data());
      }
      words += count;
    } while (err == 0 && status != 2);
  }
  vdm_NASLibioEnd(io);
  return words;
}

// The reader's time is the iteration's; each iteration also times the bare fread and,
// for entry reads, the entry floor right before it, so that their ratios hold while
// the machine's speed swings: x_fread and x_entry_floor are reader time over floor
// time (the targets: 1.5 and 3 against the fread).
void Op2BenchRead(benchmark::State& state, int n)
{
  using Clock = std::chrono::steady_clock;
  const int64_t size = Op2BenchSize();
  std::vector<int> ints(static_cast<size_t>(kEntries) * kEntryWords);
  std::vector<float> floats(kEntryWords);
  std::vector<char> buf(1 << 16);
  std::vector<unsigned char> window(size_t(1) << 18);
  double reader = 0, fread = 0, floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Op2FreadOnce(buf);
    const auto t1 = Clock::now();
    if (n > 0) benchmark::DoNotOptimize(Op2InterfaceFloorOnce(window));
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(Op2ReadOnce(n, ints, floats));
    const auto t3 = Clock::now();
    const double took = std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(took);
    reader += took;
    fread += std::chrono::duration<double>(t1 - t0).count();
    floor += std::chrono::duration<double>(t2 - t1).count();
  }
  // The shared whole-file floors set against the reader's own time.
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({Op2BenchFile()})),
                     reader / double(std::max<int64_t>(1, state.iterations())));
  state.counters["x_fread"] = reader / fread;
  if (n > 0) state.counters["x_entry_floor"] = reader / floor;
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

void BM_Op2ReadWhole(benchmark::State& state)
{
  Op2BenchRead(state, 0);
}
BENCHMARK(BM_Op2ReadWhole)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Op2ReadEntries(benchmark::State& state)
{
  Op2BenchRead(state, kEntryWords);
}
BENCHMARK(BM_Op2ReadEntries)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Result export -----------------------------------------------------------

constexpr int kExportStates = 10;

int Op2ExportNodes()
{
  const char* text = std::getenv("PX_OP2_EXPORT_NODES");
  const int n = text ? std::atoi(text) : 0;
  return n > 1 ? n : 100000;
}

// The grid points on a line and one rod between the first two: the model
// the states are given on, and the states' displacements.
struct Op2ExportModel {
  int nodes = Op2ExportNodes();
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  std::vector<vis_State*> states;
  Op2ExportModel()
  {
    vis_ConnectDef(c, nodes, 1);
    for (int n = 1; n <= nodes; ++n) {
      const double x[3] = {double(n), 0.5 * double(n % 7), 0.0};
      vis_ConnectSetCoordsdv(c, n, x);
      vis_ConnectSetNodeAssoc(c, VIS_USERID, n, n);
    }
    const int rod[2] = {1, 2};
    vis_ConnectSetTopology(c, 1, 1, 2, 0, 0);
    vis_ConnectSetElemNode(c, 1, rod);
    vis_ConnectSetElemAssoc(c, VIS_USERID, 1, 1);
    vis_ConnectSetElemAssoc(c, VIS_FEATYPE, 1, 5);
    vis_ModelSetObject(m, 2080, c);
    vis_ConnectGridFun(c, gf);
    for (int s = 0; s < kExportStates; ++s) {
      vis_State* st = vis_StateBegin();
      vis_StateSetObject(st, 2070, gf);
      vis_StateDef(st, nodes, SYS_NODE, 0, 1);
      for (int n = 1; n <= nodes; ++n) {
        const float v[3] = {float(n) * 1e-3f, float(s), -float(n % 11)};
        vis_StateSetData(st, n, v);
      }
      states.push_back(st);
    }
  }
  ~Op2ExportModel()
  {
    for (vis_State* st : states) vis_StateEnd(st);
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
    vis_GridFunEnd(gf);
  }
  Op2ExportModel(const Op2ExportModel&) = delete;
  Op2ExportModel& operator=(const Op2ExportModel&) = delete;
  // The OUGV1 words of state s, as the export writes them: per grid point
  // its key, point type 1 and six values, the rotations 0.
  void Words(int s, std::vector<int>& w) const
  {
    w.assign(size_t(nodes) * 8, 0);
    for (int n = 1; n <= nodes; ++n) {
      int* e = w.data() + size_t(n - 1) * 8;
      const float v[3] = {float(n) * 1e-3f, float(s), -float(n % 11)};
      e[0] = n * 10 + 2;
      e[1] = 1;
      std::memcpy(e + 2, v, sizeof v);
    }
  }
};

// The floor: the label, the OUGV1 head and per state its identification and
// data records, each data record handed over in one piece.
void Op2ExportFloorOnce(const std::string& path, const std::vector<std::vector<int>>& words)
{
  vdm_NASop2io* w = benchop2::BenchBegin(path);
  static const int trailer[7] = {101, 0, 144, 0, 0, 0, 0};
  static const int header[5] = {12, 18, 3, 0, 1};
  vdm_NASop2ioWriteDBHead(w, "OUGV1", trailer, "OUGV1", 5, header);
  std::vector<int> ident(146, 0);
  for (size_t s = 0; s < words.size(); ++s) {
    ident[0] = 12;
    ident[1] = 1;
    ident[3] = int(s + 1);
    ident[8] = 1;
    ident[9] = 8;
    benchop2::BenchRecord(w, 146, ident.data());
    benchop2::BenchRecord(w, int(words[s].size()), words[s].data());
  }
  benchop2::BenchFinish(w);
}

void BM_Op2ExportStates(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  static const Op2ExportModel model;
  std::vector<std::vector<int>> words(kExportStates);
  for (int s = 0; s < kExportStates; ++s) model.Words(s, words[size_t(s)]);
  const std::string out = Op2BenchPath("export.op2");
  const std::string floorpath = Op2BenchPath("exportfloor.op2");
  double took = 0, floor = 0, scratch = 0;
  int64_t outsize = 0;
  for (auto _ : state) {
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibSetStatus(lib, 2);
    vdm_NASLibOpen(lib, 0, out.c_str(), 10);
    vdm_NASLibWriteModel(lib, model.m);
    vis_RProp* rp = vis_RPropBegin();
    const auto t0 = Clock::now();
    for (int s = 0; s < kExportStates; ++s) {
      char name[32];
      std::snprintf(name, sizeof name, "D.N:%d", s + 1);
      vis_RPropDef(rp, SYS_NODE, 0);
      vis_RPropSetDatasetName(rp, name);
      vis_RPropSetSolution(rp, 1);
      vdm_NASLibWriteState(lib, rp, model.states[size_t(s)]);
    }
    // The scratch file as the states left it (the size is looked up, not
    // timed apart: a stat is nothing beside the states).
    std::error_code ec;
    scratch = double(std::filesystem::file_size(lib->stagename, ec));
    vdm_NASLibClose(lib);
    const auto t1 = Clock::now();
    const int err = vdm_NASLibError(lib);
    vdm_NASLibEnd(lib);
    vis_RPropEnd(rp);
    if (err) {
      state.SkipWithError("export failed");
      return;
    }
    const auto t2 = Clock::now();
    Op2ExportFloorOnce(floorpath, words);
    const auto t3 = Clock::now();
    const double t = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(t);
    took += t;
    floor += std::chrono::duration<double>(t3 - t2).count();
    outsize = int64_t(std::filesystem::file_size(out, ec));
  }
  state.counters["nodes"] = model.nodes;
  state.counters["x_floor"] = took / floor;
  state.counters["floor_ms"] = 1e3 * floor / double(std::max<int64_t>(1, state.iterations()));
  state.counters["scratch_MB_per_state"] = scratch / kExportStates / 1e6;
  // Against the state's own values, 12 bytes a node.
  state.counters["scratch_x_values"] = scratch / kExportStates / (12.0 * model.nodes);
  state.counters["output_MB"] = double(outsize) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * kExportStates * int64_t(model.nodes) * 32);
}
BENCHMARK(BM_Op2ExportStates)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Model export ------------------------------------------------------------

// A block of cells^3 hexahedra with user ids, one property.
struct Op2BlockModel {
  static constexpr int kCells = 100;
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  int elements = kCells * kCells * kCells;
  Op2BlockModel()
  {
    benchkithex::Fill(c, kCells);
    vis_ModelSetObject(m, 2080, c);
  }
  ~Op2BlockModel()
  {
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
  }
  Op2BlockModel(const Op2BlockModel&) = delete;
  Op2BlockModel& operator=(const Op2BlockModel&) = delete;
};

// The seconds a sync of a new file of bytes takes, the bytes written first and not timed.
double Op2SyncSeconds(const std::string& path, const std::vector<char>& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  const auto t0 = std::chrono::steady_clock::now();
  fsync(fileno(f));
  const auto t1 = std::chrono::steady_clock::now();
  std::fclose(f);
  std::remove(path.c_str());
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_Op2ExportModel(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  static const Op2BlockModel model;
  const std::string out = Op2BenchPath("model.op2");
  const std::string copy = Op2BenchPath("model-sync.op2");
  double took = 0, synced = 0;
  int64_t outsize = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibSetStatus(lib, 2);
    vdm_NASLibOpen(lib, 0, out.c_str(), 10);
    vdm_NASLibWriteModel(lib, model.m);
    vdm_NASLibClose(lib);
    const int err = vdm_NASLibError(lib);
    vdm_NASLibEnd(lib);
    const auto t1 = Clock::now();
    if (err) {
      state.SkipWithError("export failed");
      return;
    }
    const double t = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(t);
    took += t;
    std::error_code ec;
    outsize = int64_t(std::filesystem::file_size(out, ec));
    std::vector<char> bytes(size_t(outsize), 'x');
    synced += Op2SyncSeconds(copy, bytes);
  }
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["hexahedra"] = model.elements;
  state.counters["export_s"] = took / n;
  state.counters["sync_s"] = synced / n;
  state.counters["export_less_sync_s"] = (took - synced) / n;
  state.counters["output_MB"] = double(outsize) / 1e6;
}
BENCHMARK(BM_Op2ExportModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
