// Opening and reading a generated binary results file of 1M nodes and 1M
// hexahedra with three increments of displacements (key 101) and of stresses
// at eight integration points (key 11) with the results library:
//  - the increment part of the open scan against a bare record pass over the
//    same bytes (target: within 1.5x);
//  - the model part of the open against a bare record pass over its bytes
//    plus a plain build of the same connectivity with the same vis_Connect
//    calls (target: within 1.5x);
//  - D.N of one increment against a bare pass over its records (1.5x), and
//    S.E of one increment against a bare pass over its records (2x).
// ratio_* are baseline time over library time, so 1.0 means the library runs
// as fast as the baseline; the whole-file floors of the same run stand
// beside them, and bytes_per_elem is what the library holds after the open.
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibio.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"

#include "BenchKitBytes.h"
#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFilBenchNodes = 1000000;
constexpr int kFilBenchElems = 1000000;
constexpr int kFilBenchIncrements = 3;
constexpr int kFilBenchPoints = 8;
constexpr int kFilBenchBlock = 4096;

// The words of the file, written in blocks framed by their length.
class FilBenchWriter {
 public:
  explicit FilBenchWriter(FILE* f) : f_(f) {}
  void Int(int v)
  {
    int64_t w = 0;
    std::memcpy(&w, &v, 4);
    Word(w);
  }
  void Real(double d)
  {
    int64_t w;
    std::memcpy(&w, &d, 8);
    Word(w);
  }
  void Text(const char* s)
  {
    char t[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(t, s, std::min<size_t>(8, std::strlen(s)));
    int64_t w;
    std::memcpy(&w, t, 8);
    Word(w);
  }
  void Record(int key, int datawords)
  {
    Int(datawords + 2);
    Int(key);
  }
  void Finish()
  {
    if (!words_.empty()) {
      words_.resize(kFilBenchBlock / 8, 0);
      Flush();
    }
  }

 private:
  void Word(int64_t w)
  {
    words_.push_back(w);
    if (words_.size() == kFilBenchBlock / 8) Flush();
  }
  void Flush()
  {
    const int len = kFilBenchBlock;
    std::fwrite(&len, 4, 1, f_);
    std::fwrite(words_.data(), 1, kFilBenchBlock, f_);
    std::fwrite(&len, 4, 1, f_);
    words_.clear();
  }
  FILE* f_;
  std::vector<int64_t> words_;
};

// Node n of element e: eight nodes that follow each other.
int FilBenchNode(int e, int k)
{
  return (e - 1 + k) % kFilBenchNodes + 1;
}

const std::string& FilBenchFile()
{
  static const std::string path = [] {
    const std::string p = "/tmp/fekit-bench-abaqus.fil";
    FILE* f = std::fopen(p.c_str(), "wb");
    FilBenchWriter w(f);
    w.Record(1921, 6);
    w.Text("6.23-1");
    w.Text("29-Dec-2");
    w.Text("026");
    w.Text("10:00:00");
    w.Int(kFilBenchElems);
    w.Int(kFilBenchNodes);
    for (int e = 1; e <= kFilBenchElems; ++e) {
      w.Record(1900, 10);
      w.Int(e);
      w.Text("C3D8");
      for (int k = 0; k < 8; ++k) w.Int(FilBenchNode(e, k));
    }
    for (int n = 1; n <= kFilBenchNodes; ++n) {
      w.Record(1901, 4);
      w.Int(n);
      w.Real(0.001 * n);
      w.Real(-0.5 * n);
      w.Real(1.25 * n);
    }
    w.Record(1902, 30);
    for (int k = 0; k < 30; ++k) w.Int(k < 3 ? k + 1 : 0);
    w.Record(1922, 10);
    for (int k = 0; k < 10; ++k) w.Text(k ? "" : "bench");
    w.Record(2001, 0);
    for (int inc = 1; inc <= kFilBenchIncrements; ++inc) {
      w.Record(2000, 21);
      for (int k = 1; k <= 21; ++k) {
        if (k >= 5 && k <= 8)
          w.Int(k == 5 ? 1 : k == 6 ? 1 : k == 7 ? inc : 0);
        else
          w.Real(k == 1 ? double(inc) : 0.0);
      }
      w.Record(1911, 1);
      w.Int(0);
      for (int e = 1; e <= kFilBenchElems; ++e)
        for (int ip = 1; ip <= kFilBenchPoints; ++ip) {
          w.Record(1, 9);
          for (int v : {e, ip, 0, 0, 0, 3, 3, 0, 0}) w.Int(v);
          w.Record(11, 6);
          for (int c = 0; c < 6; ++c) w.Real(e * 0.001 + ip + c + inc);
        }
      w.Record(1911, 1);
      w.Int(1);
      for (int n = 1; n <= kFilBenchNodes; ++n) {
        w.Record(101, 4);
        w.Int(n);
        for (int c = 0; c < 3; ++c) w.Real(n * 1e-6 + c + inc);
      }
      w.Record(2001, 0);
    }
    w.Finish();
    std::fclose(f);
    // About 4 GB: it goes when the program ends.
    std::atexit([] { std::remove("/tmp/fekit-bench-abaqus.fil"); });
    return p;
  }();
  return path;
}

// A bare record pass: every record read from the position (the start when
// block is negative) on, up to `records` records of `key`; with key 0 up to
// the first increment header (records negative) or to the end; one data
// word summed.
double FilBenchPass(int offset, int64_t block, int key, int64_t records, double* sink)
{
  const double t0 = benchfloor::FloorNow();
  vdm_ABALibio* io = vdm_ABALibioBegin();
  int ierr = 0;
  vdm_ABALibioOpen(io, FilBenchFile().c_str(), &ierr);
  if (block >= 0) vdm_ABALibioSetPos(io, offset, block);
  std::vector<double> words(kFilBenchBlock / 8);
  int64_t seen = 0;
  for (;;) {
    int n = 0, k = 0, st = 0;
    vdm_ABALibioRead(io, &n, &k, words.data(), &st);
    if (st) break;
    *sink += words[1];
    if (key && k == key && ++seen == records) break;
    if (!key && k == 2000 && records < 0) break;  // the model part ends here
  }
  vdm_ABALibioEnd(io);
  return benchfloor::FloorNow() - t0;
}

// The position of the record of key `key` after `skip` others of it.
void FilBenchFind(int key, int skip, int* offset, int64_t* block)
{
  vdm_ABALibio* io = vdm_ABALibioBegin();
  int ierr = 0;
  vdm_ABALibioOpen(io, FilBenchFile().c_str(), &ierr);
  std::vector<double> words(kFilBenchBlock / 8);
  for (;;) {
    vdm_ABALibioGetPos(io, offset, block);
    int n = 0, k = 0, st = 0;
    vdm_ABALibioRead(io, &n, &k, words.data(), &st);
    if (st || (k == key && skip-- == 0)) break;
  }
  vdm_ABALibioEnd(io);
}

// A plain build of the model's connectivity with the calls the scan makes.
double FilBenchBuild(double* sink)
{
  const double t0 = benchfloor::FloorNow();
  vis_Connect* c = vis_ConnectBegin();
  vis_IdTran* ids = vis_IdTranBegin();
  vis_ConnectDef(c, kFilBenchNodes, kFilBenchElems);
  vis_IdTranDef(ids, kFilBenchNodes);
  int nodes[8];
  for (int e = 1; e <= kFilBenchElems; ++e) {
    for (int k = 0; k < 8; ++k) nodes[k] = FilBenchNode(e, k);
    vis_ConnectSetTopology(c, e, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
    for (int type : {8, 31, 32, 0, 12, 10, 4, 3}) vis_ConnectSetElemAssoc(c, type, e, e);
  }
  for (int n = 1; n <= kFilBenchNodes; ++n) {
    const double xyz[3] = {0.001 * n, -0.5 * n, 1.25 * n};
    vis_IdTranSetId(ids, n, n);
    vis_ConnectSetCoordsdv(c, n, xyz);
    vis_ConnectSetNodeAssoc(c, 10, n, n);
  }
  int elem = 0, node = 0;
  vis_ConnectNodeIdsToIndices(c, ids, &elem, &node);
  *sink += elem + node;
  vis_IdTranEnd(ids);
  vis_ConnectEnd(c);
  return benchfloor::FloorNow() - t0;
}

struct FilBenchTimes {
  double start = 0, model = 0;
};

// The first monitor call of the increments marks the end of the model part.
void FilBenchMonitor(void* lib, void* data)
{
  auto* t = static_cast<FilBenchTimes*>(data);
  if (t->model == 0 && static_cast<vdm_ABALib*>(lib)->frame.phase == 3)
    t->model = benchfloor::FloorNow();
}

void BM_FloorFreshAbaqusFil(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({FilBenchFile()}), false);
}
BENCHMARK(BM_FloorFreshAbaqusFil)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FloorTouchedAbaqusFil(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({FilBenchFile()}), true);
}
BENCHMARK(BM_FloorTouchedAbaqusFil)->Unit(benchmark::kMillisecond)->Iterations(1);

// The open, split at the end of the model part, against its baselines in
// turn each round, so that both see the same machine.
void BM_AbaqusFilOpen(benchmark::State& state)
{
  int offset = 0;
  int64_t block = 0;
  FilBenchFind(2000, 0, &offset, &block);
  double sink = 0, model = 0, increments = 0, modelBase = 0, incrementBase = 0, bytes = 0;
  for (auto _ : state) {
    benchbytes::Install();
    FilBenchTimes t;
    vdm_ABALib* lib = vdm_ABALibBegin();
    vdm_ABALibSetMonitorFunc(lib, FilBenchMonitor, &t);
    t.start = benchfloor::FloorNow();
    vdm_ABALibOpen(lib, 0, FilBenchFile().c_str(), 9);
    const double end = benchfloor::FloorNow();
    bytes = double(benchbytes::Live());
    model += t.model - t.start;
    increments += end - t.model;
    int n = 0;
    vdm_ABALibGetNumDatasets(lib, &n);
    sink += n;
    vdm_ABALibClose(lib);
    vdm_ABALibEnd(lib);
    benchbytes::Remove();
    modelBase += FilBenchPass(0, -1, 0, -1, &sink) + FilBenchBuild(&sink);
    incrementBase += FilBenchPass(offset, block, 0, 0, &sink);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["model_s"] = model / double(state.iterations());
  state.counters["increments_s"] = increments / double(state.iterations());
  state.counters["ratio_model"] = modelBase / model;
  state.counters["ratio_increments"] = incrementBase / increments;
  state.counters["bytes_per_elem"] = bytes / kFilBenchElems;
}
BENCHMARK(BM_AbaqusFilOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// One dataset of the second increment read whole, against a bare pass over
// its records from the same position.
void FilBenchRead(benchmark::State& state, const char* name, int startKey, int skip, int key,
                  int64_t records)
{
  vdm_ABALib* lib = vdm_ABALibBegin();
  vdm_ABALibOpen(lib, 0, FilBenchFile().c_str(), 9);
  int n = 0, idst = -1;
  vdm_ABALibGetNumDatasets(lib, &n);
  int64_t lrec = 0;
  for (int i = 0; i < n && idst < 0; ++i) {
    char text[256];
    int nrow = 0, ncol = 0, type = 0;
    vdm_ABALibInqDataset(lib, i, text, &lrec, &nrow, &ncol, &type);
    if (std::string(text) == name) idst = i;
  }
  if (idst < 0) {
    state.SkipWithError("dataset not declared");
    vdm_ABALibClose(lib);
    vdm_ABALibEnd(lib);
    return;
  }
  int offset = 0;
  int64_t block = 0;
  FilBenchFind(startKey, skip, &offset, &block);
  std::vector<float> values(static_cast<size_t>(lrec));
  double sink = 0, library = 0, base = 0;
  for (auto _ : state) {
    const double t0 = benchfloor::FloorNow();
    vdm_ABALibReadDataset(lib, idst, values.data());
    library += benchfloor::FloorNow() - t0;
    sink += values[size_t(lrec) - 1];
    base += FilBenchPass(offset, block, key, records, &sink);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_bare"] = base / library;
  vdm_ABALibClose(lib);
  vdm_ABALibEnd(lib);
}

void BM_AbaqusFilReadDisplacements(benchmark::State& state)
{
  // The second increment's node request: the fourth 1911 of the file.
  FilBenchRead(state, "D.N:1:2", 1911, 3, 101, kFilBenchNodes);
}
BENCHMARK(BM_AbaqusFilReadDisplacements)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AbaqusFilReadStresses(benchmark::State& state)
{
  // From the second increment's header, as the dataset's group starts there.
  FilBenchRead(state, "S.E:1:2", 2000, 1, 11, int64_t(kFilBenchElems) * kFilBenchPoints);
}
BENCHMARK(BM_AbaqusFilReadStresses)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
