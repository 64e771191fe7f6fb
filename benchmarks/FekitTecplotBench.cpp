// The Tecplot library's Open of a version 112 file of one FE brick zone of 101^3 nodes
// (1,000,000 bricks, coordinates as float32, 36 MB) written here through the file
// object's write side, against the floors of a bare read of the same bytes measured in
// the same run (BenchReadFloor.h: ratio_fresh, ratio_touched = floor time over Open
// time). Target: at least 0.5x the MB/s of the bare read (ratio_fresh >= 0.5).
// A second row reads one result variable of the zone (float32 values of every node,
// 4 MB) through ReadDataset against the floors of a bare read of the same bytes.
// A third row writes a kit model of the same 101^3 nodes and 1,000,000 bricks with two
// scalar node states (Open, WriteModel, two WriteState, Close) against a floor that
// writes the same float32 values (coordinates and both states, 20 MB) with fwrite in the
// same run: ratio = writer time over floor time (target: within 3x). The file also holds
// the connectivity (32 MB), so a second floor writes the file's own bytes with fwrite
// (ratio_file); the writer's time is also given by step (WriteModel, both WriteState,
// Close), each the fastest of the rounds. The writer keeps what it is given in a native
// scratch library and loads it back at Close, so the same run also times that road alone
// (save_ms: the model and both states saved into a native library on a scratch file;
// load_ms: the model and both states loaded back from it) and gives the writer against
// their sum with the file's own bytes (ratio_design = writer time over design floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_TecplotFile.h"
#include "vdm/vdm_TecplotLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

namespace {

constexpr int kTecCells = 100;

bool TecWriteBricks(const std::string& path)
{
  const int n = kTecCells + 1, nodes = n * n * n, cells = kTecCells * kTecCells * kTecCells;
  vdm_TecplotFile* f = vdm_TecplotFileBegin();
  int ierr = 0, err = 0, bad = 0;
  vdm_TecplotFileOpenWrite(f, path.c_str(), &ierr);
  if (ierr) {
    vdm_TecplotFileEnd(f);
    return false;
  }
  const auto ints = [&](std::vector<int> v) {
    vdm_TecplotFileWriteInts(f, int64_t(v.size()), v.data(), &err);
    bad |= err;
  };
  const auto text = [&](const char* s) {
    vdm_TecplotFileWriteString(f, s, &err);
    bad |= err;
  };
  const auto floats = [&](std::vector<float> v) {
    vdm_TecplotFileWriteFloats(f, int64_t(v.size()), v.data(), &err);
    bad |= err;
  };
  vdm_TecplotFileWriteHeader(f, &err);
  ints({0});
  text("bricks");
  ints({4});
  text("X");
  text("Y");
  text("Z");
  text("Pressure");
  floats({299.0f});
  text("block");
  ints({-1, -1});
  const double t = 0;
  vdm_TecplotFileWriteDoubles(f, 1, &t, &err);
  ints({-1, 5, 0, 0, 0, nodes, cells, 0, 0, 0, 0});
  floats({357.0f, 299.0f});
  ints({1, 1, 1, 1, 0, 0, -1});
  const double range[8] = {0, double(kTecCells), 0, double(kTecCells),
                           0, double(kTecCells), 0, 3.0 * kTecCells};
  vdm_TecplotFileWriteDoubles(f, 8, range, &err);
  std::vector<float> c(static_cast<size_t>(nodes));
  for (int a = 0; a < 4; ++a) {
    for (int v = 0; v < nodes; ++v) {
      const int ijk[4] = {v % n, (v / n) % n, v / (n * n), v % n + (v / n) % n + v / (n * n)};
      c[size_t(v)] = float(ijk[a]);
    }
    vdm_TecplotFileWriteFloats(f, nodes, c.data(), &err);
    bad |= err;
  }
  std::vector<int> conn;
  conn.reserve(size_t(cells) * 8);
  for (int k = 0; k < kTecCells; ++k)
    for (int j = 0; j < kTecCells; ++j)
      for (int i = 0; i < kTecCells; ++i) {
        const int q = i + j * n + k * n * n, s = n * n;
        for (int v : {q, q + 1, q + 1 + n, q + n, q + s, q + 1 + s, q + 1 + n + s, q + n + s})
          conn.push_back(v);
      }
  vdm_TecplotFileWriteInts(f, int64_t(conn.size()), conn.data(), &err);
  bad |= err;
  vdm_TecplotFileClose(f);
  vdm_TecplotFileEnd(f);
  return !bad;
}

void BM_TecplotOpenBricks(benchmark::State& state)
{
  const std::string path = benchscratch::Path("tecplot-bricks.plt");
  if (!TecWriteBricks(path)) return state.SkipWithError("file not written");
  int elems = 0;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_TecplotLib* lib = vdm_TecplotLibBegin();
    vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
    if (vdm_TecplotLibError(lib)) state.SkipWithError("Open failed");
    vdm_TecplotLibGetNumEntities(lib, 4, &elems);
    vdm_TecplotLibClose(lib);
    vdm_TecplotLibEnd(lib);
  }
  benchfloor::ReportSince(state, {{path, 0, -1}}, start);
  state.counters["elems"] = elems;
  std::remove(path.c_str());
}
BENCHMARK(BM_TecplotOpenBricks)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TecplotReadVariable(benchmark::State& state)
{
  const std::string path = benchscratch::Path("tecplot-variable.plt");
  if (!TecWriteBricks(path)) return state.SkipWithError("file not written");
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
  int count = 0, idst = -1;
  vdm_TecplotLibGetNumDatasets(lib, &count);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  for (int i = 0; i < count && idst < 0; ++i) {
    vdm_TecplotLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (std::string(name) == "PRES.N") idst = i;
  }
  if (vdm_TecplotLibError(lib) || idst < 0) {
    vdm_TecplotLibEnd(lib);
    std::remove(path.c_str());
    return state.SkipWithError("no PRES.N");
  }
  vdm_TecplotLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::vector<float> values(static_cast<size_t>(lrec));
  // The variable's bytes: the fourth block of values behind the section header.
  const long long bytes = 4LL * ncol;
  const long long first =
      benchfloor::FloorFileSize(path) - 32LL * kTecCells * kTecCells * kTecCells - 4 * bytes;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_TecplotLibReadDataset(lib, idst, values.data());
    benchmark::DoNotOptimize(values.data());
  }
  benchfloor::ReportSince(state, {{path, first + 3 * bytes, bytes}}, start);
  state.counters["last"] = values.back();
  vdm_TecplotLibClose(lib);
  vdm_TecplotLibEnd(lib);
  std::remove(path.c_str());
}
BENCHMARK(BM_TecplotReadVariable)->Iterations(5)->Unit(benchmark::kMillisecond);

double TecSeconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The scratch road of the writer alone: the model and the states saved into a native
// library on a file of its own (save), then loaded back from it (load); false on a
// failure.
bool TecScratchRoad(const std::string& path, vis_Model* model, vis_State* const* states,
                    int numStates, int root, double* save, double* load)
{
  std::remove(path.c_str());
  vdm_NatLib* nat = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vdm_NatLibDataFun(nat, df);
  vdm_DataFunSetFlags(df, 16);
  vdm_DataFunSetStatus(df, 2);
  auto t0 = std::chrono::steady_clock::now();
  vdm_DataFunOpen(df, 0, path.c_str(), 1);
  bool ok = vdm_DataFunError(df) == 0;
  vdm_LManSetObject(lman, 6003, df);
  if (ok) vdm_LManSaveModel(lman, model);
  std::vector<std::string> names;
  for (int s = 0; s < numStates && ok; ++s) {
    vdm_Library* lib = nullptr;
    vdm_DataFunGetLibrary(df, &lib);
    int before = 0;
    vdm_LibraryGetNumDatasets(lib, &before);
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, 1, 0);
    vis_RPropSetType(rp, root);
    vis_RPropSetIds(rp, s + 1, 0, 0);
    vdm_LManSaveState(lman, states[s], rp);
    vis_RPropEnd(rp);
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib, before, &ds);
    char name[256] = "";
    if (ds) vdm_DatasetGetName(ds, name);
    names.push_back(name);
  }
  ok = ok && vdm_LManError(lman) == 0;
  *save = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t0 = std::chrono::steady_clock::now();
  vis_Model* back = vis_ModelBegin();
  if (ok) vdm_LManLoadModel(lman, back);
  for (const std::string& name : names) {
    vis_State* st = vis_StateBegin();
    vis_RProp* request = vis_RPropBegin();
    vis_RPropDef(request, 1, 0);
    vis_RPropSetDatasetName(request, name.c_str());
    if (ok) vdm_LManLoadState(lman, st, request);
    vis_RPropEnd(request);
    vis_StateEnd(st);
  }
  ok = ok && vdm_LManError(lman) == 0;
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  *load = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  vdm_LManEnd(lman);
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(nat);
  std::remove(path.c_str());
  return ok;
}

void BM_TecplotWriteModelStates(benchmark::State& state)
{
  const int n = kTecCells + 1, nodes = n * n * n, cells = kTecCells * kTecCells * kTecCells;
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, nodes, cells);
  std::vector<float> floats;  // what the file holds as float32, for the floor
  floats.reserve(size_t(nodes) * 5);
  for (int a = 0; a < 3; ++a)
    for (int v = 0; v < nodes; ++v) {
      const int ijk[3] = {v % n, (v / n) % n, v / (n * n)};
      floats.push_back(float(ijk[a]));
    }
  for (int v = 0; v < nodes; ++v) {
    const double xyz[3] = {double(v % n), double((v / n) % n), double(v / (n * n))};
    vis_ConnectSetCoordsdv(c, v + 1, xyz);
  }
  int e = 0;
  for (int k = 0; k < kTecCells; ++k)
    for (int j = 0; j < kTecCells; ++j)
      for (int i = 0; i < kTecCells; ++i) {
        const int q = 1 + i + j * n + k * n * n, s = n * n;
        const int list[8] = {q,     q + 1,     q + 1 + n,     q + n,
                             q + s, q + 1 + s, q + 1 + n + s, q + n + s};
        vis_ConnectSetTopology(c, ++e, 7, 0, 0, 0);
        vis_ConnectSetElemNode(c, e, list);
        vis_ConnectSetElemAssoc(c, 3, e, 1);
      }
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, c);
  vis_State* states[2];
  int root = -1;
  vdm_DatasetRootIndex("TEMP", &root);
  for (int s = 0; s < 2; ++s) {
    states[s] = vis_StateBegin();
    vis_StateDef(states[s], nodes, 1, 0, 0);
    for (int v = 0; v < nodes; ++v) {
      const float value = float(s + 1) * float(v % 97);
      vis_StateSetData(states[s], v + 1, &value);
      floats.push_back(value);
    }
  }
  const std::string path = benchscratch::Path("tecplot-write.plt");
  const std::string floorPath = benchscratch::Path("tecplot-write-floor.bin");
  const std::string scratchPath = benchscratch::Path("tecplot-scratch-road.vdm");
  double written = 0, floor = 0, fileFloor = 0, saved = 0, loaded = 0;
  double steps[3] = {1e30, 1e30, 1e30};  // WriteModel, the states, Close
  std::vector<char> fileBytes;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    vdm_TecplotLib* lib = vdm_TecplotLibBegin();
    vdm_TecplotLibSetStatus(lib, 2);
    vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
    auto ts = std::chrono::steady_clock::now();
    vdm_TecplotLibWriteModel(lib, model);
    steps[0] = std::min(steps[0], TecSeconds(ts));
    ts = std::chrono::steady_clock::now();
    for (int s = 0; s < 2; ++s) {
      vis_RProp* rp = vis_RPropBegin();
      vis_RPropDef(rp, 1, 0);
      vis_RPropSetType(rp, root);
      vis_RPropSetIds(rp, s + 1, 0, 0);
      vdm_TecplotLibWriteState(lib, rp, states[s]);
      vis_RPropEnd(rp);
    }
    steps[1] = std::min(steps[1], TecSeconds(ts));
    ts = std::chrono::steady_clock::now();
    vdm_TecplotLibClose(lib);
    steps[2] = std::min(steps[2], TecSeconds(ts));
    const int ierr = vdm_TecplotLibError(lib);
    vdm_TecplotLibEnd(lib);
    written += TecSeconds(t0);
    if (ierr) state.SkipWithError("write failed");
    t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(floorPath.c_str(), "wb");
    const bool ok = f && std::fwrite(floats.data(), 4, floats.size(), f) == floats.size();
    if (!f || std::fclose(f) != 0 || !ok) state.SkipWithError("floor not written");
    floor += TecSeconds(t0);
    // The file's own bytes, read outside the timing the first time.
    if (fileBytes.empty()) {
      FILE* in = std::fopen(path.c_str(), "rb");
      fileBytes.resize(size_t(std::max<long long>(benchfloor::FloorFileSize(path), 1)));
      const bool read = in && std::fread(fileBytes.data(), 1, fileBytes.size(), in) > 0;
      if (in) std::fclose(in);
      if (!read) state.SkipWithError("written file not read");
    }
    t0 = std::chrono::steady_clock::now();
    f = std::fopen(floorPath.c_str(), "wb");
    const bool okFile =
        f && std::fwrite(fileBytes.data(), 1, fileBytes.size(), f) == fileBytes.size();
    if (!f || std::fclose(f) != 0 || !okFile) state.SkipWithError("file floor not written");
    fileFloor += TecSeconds(t0);
    double save = 0, load = 0;
    if (!TecScratchRoad(scratchPath, model, states, 2, root, &save, &load))
      state.SkipWithError("scratch road failed");
    saved += save;
    loaded += load;
  }
  const double runs = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["write_ms"] = written / runs * 1e3;
  state.counters["floor_ms"] = floor / runs * 1e3;
  state.counters["ratio"] = floor > 0 ? written / floor : 0;
  state.counters["file_floor_ms"] = fileFloor / runs * 1e3;
  state.counters["ratio_file"] = fileFloor > 0 ? written / fileFloor : 0;
  state.counters["save_ms"] = saved / runs * 1e3;
  state.counters["load_ms"] = loaded / runs * 1e3;
  const double design = fileFloor + saved + loaded;
  state.counters["ratio_design"] = design > 0 ? written / design : 0;
  state.counters["model_ms"] = steps[0] * 1e3;
  state.counters["states_ms"] = steps[1] * 1e3;
  state.counters["close_ms"] = steps[2] * 1e3;
  state.counters["file_MB"] = double(benchfloor::FloorFileSize(path)) * 1e-6;
  state.counters["floor_MB"] = double(floats.size()) * 4e-6;
  std::remove(path.c_str());
  std::remove(floorPath.c_str());
  for (vis_State* st : states) vis_StateEnd(st);
  vis_ModelEnd(model);
  vis_ConnectEnd(c);
}
BENCHMARK(BM_TecplotWriteModelStates)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
