// The Tecplot library's Open of a version 112 file of one FE brick zone of 101^3 nodes
// (1,000,000 bricks, coordinates as float32, 36 MB) written here through the file
// object's write side, against the floors of a bare read of the same bytes measured in
// the same run (BenchReadFloor.h: ratio_fresh, ratio_touched = floor time over Open
// time). Target: at least 0.5x the MB/s of the bare read (ratio_fresh >= 0.5).
// A second row reads one result variable of the zone (float32 values of every node,
// 4 MB) through ReadDataset against the floors of a bare read of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "vdm/vdm_TecplotFile.h"
#include "vdm/vdm_TecplotLib.h"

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
  const std::string path = "/tmp/fekit-bench-tecplot-bricks.plt";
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
  const std::string path = "/tmp/fekit-bench-tecplot-variable.plt";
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

}  // namespace
