// Reading a generated Femap neutral file of 1M nodes (a 1001 x 1000 grid), 1M
// quadrilaterals and 10 nodal output vectors with the kit's neutral-file library.
//
// BM_FemapOpen: Open of the whole file (model, output sets, vectors, the result
// datasets) against a floor that reads the same lines with fgets, splits each at
// commas and blanks and converts every field with std::from_chars (integers, and reals
// where a '.' or an exponent stands), in the same run; target within 2x, so
// ratio_floor = floor time over Open time at least 0.5.
// BM_FemapReadVector: ReadDataset of one nodal vector (1M value lines) against the same
// floor over those lines alone; target within 2x likewise. The whole-file floors of
// BenchReadFloor.h stand beside both. The file is written once and removed at exit.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_Library.h"

#include "BenchReadFloor.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNeuBenchNx = 1001, kNeuBenchNy = 1000;
constexpr int kNeuBenchVectors = 10;

double NeuBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct NeuBenchFile {
  std::string path;
  long long vectorStart = 0, vectorEnd = 0;  // the first vector's value lines
  NeuBenchFile()
  {
    path = "/tmp/fekit-bench-femap-" + std::to_string(getpid()) + ".neu";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "   -1\n   100\nBenchmark plate\n8.2,\n   -1\n   -1\n   403\n");
    for (int j = 0; j < kNeuBenchNy; ++j)
      for (int i = 0; i < kNeuBenchNx; ++i)
        std::fprintf(f, "%d,0,0,1,46,0,0,0,0,0,0,%.6f,%.6f,0.,0,\n", j * kNeuBenchNx + i + 1,
                     0.01 * i, 0.01 * j);
    std::fprintf(f, "   -1\n   -1\n   404\n");
    int e = 0;
    for (int j = 0; j + 1 < kNeuBenchNy; ++j)
      for (int i = 0; i + 1 < kNeuBenchNx; ++i) {
        const int n = j * kNeuBenchNx + i + 1;
        std::fprintf(f,
                     "%d,124,1,17,4,1,0,0,0,0,0,0,\n%d,%d,%d,%d,0,0,0,0,0,0,\n"
                     "0,0,0,0,0,0,0,0,0,0,\n0.,0.,1.,0,0,0,0,0,\n0.,0.,0.,\n0.,0.,0.,\n"
                     "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n",
                     ++e, n, n + 1, n + 1 + kNeuBenchNx, n + kNeuBenchNx);
      }
    std::fprintf(f, "   -1\n   -1\n   450\n1,\nSet\n0,1,\n0.,\n0,\n   -1\n   -1\n   451\n");
    const int numnode = kNeuBenchNx * kNeuBenchNy;
    for (int v = 1; v <= kNeuBenchVectors; ++v) {
      std::fprintf(f,
                   "1,%d,1,\nV%02d values\n0.,1.,1.,\n%d,0,0,0,0,0,0,0,0,0,\n"
                   "0,0,0,0,0,0,0,0,0,0,\n0,0,1,7,\n1,1,1\n",
                   v, v, v);
      if (v == 1) vectorStart = std::ftell(f);
      for (int n = 1; n <= numnode; ++n) std::fprintf(f, "%d,%.5e,\n", n, 1e-3 * (n % 1000) * v);
      if (v == 1) vectorEnd = std::ftell(f);
      std::fprintf(f, "-1,0.,\n");
    }
    std::fprintf(f, "   -1\n");
    std::fclose(f);
  }
  ~NeuBenchFile() { std::remove(path.c_str()); }
};

const NeuBenchFile& NeuBenchData()
{
  static const NeuBenchFile file;
  return file;
}

// Lines from offset to end (the whole file with end < 0) split and converted.
double NeuBenchFloor(const std::string& path, long long offset, long long end, double* sink)
{
  const double t0 = NeuBenchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0.0;
  std::fseek(f, long(offset), SEEK_SET);
  char line[260];
  while ((end < 0 || std::ftell(f) < end) && std::fgets(line, sizeof line, f)) {
    const char* s = line;
    for (;;) {
      while (*s == ' ' || *s == ',' || *s == '\t') ++s;
      if (!*s || *s == '\n' || *s == '\r') break;
      const char* e = s;
      bool real = false;
      while (*e && *e != ' ' && *e != ',' && *e != '\n' && *e != '\r') {
        real = real || *e == '.' || *e == 'e' || *e == 'E';
        ++e;
      }
      if (real) {
        double d = 0.0;
        std::from_chars(s, e, d);
        *sink += d;
      } else {
        int i = 0;
        std::from_chars(s, e, i);
        *sink += i;
      }
      s = e;
    }
  }
  std::fclose(f);
  return NeuBenchNow() - t0;
}

void BM_FemapOpen(benchmark::State& state)
{
  const NeuBenchFile& data = NeuBenchData();
  double open = 0.0, floor = 0.0, sink = 0.0;
  int rounds = 0, datasets = 0;
  for (auto _ : state) {
    floor += NeuBenchFloor(data.path, 0, -1, &sink);
    vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_FEMAPLibDataFun(lib, df);
    const double t0 = NeuBenchNow();
    vdm_DataFunOpen(df, 0, data.path.c_str(), 37);
    open += NeuBenchNow() - t0;
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(df, &l);
    vdm_LibraryGetNumDatasets(l, &datasets);
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_FEMAPLibEnd(lib);
    ++rounds;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["open_s"] = open / rounds;
  state.counters["floor_s"] = floor / rounds;
  state.counters["ratio_floor"] = floor / open;
  state.counters["datasets"] = datasets;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({data.path}), 3),
                     open / rounds);
}
BENCHMARK(BM_FemapOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FemapReadVector(benchmark::State& state)
{
  const NeuBenchFile& data = NeuBenchData();
  vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_FEMAPLibDataFun(lib, df);
  vdm_DataFunOpen(df, 0, data.path.c_str(), 37);
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(df, &l);
  int num = 0, idst = -1;
  vdm_LibraryGetNumDatasets(l, &num);
  int64_t lrec = 0;
  for (int i = 0; i < num && idst < 0; ++i) {
    char name[256];
    int nrow, ncol, type;
    vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
    if (std::strstr(name, "V01 values")) idst = i;
  }
  if (idst < 0) {
    state.SkipWithError("no dataset of the first vector");
    return;
  }
  std::vector<float> buf(static_cast<size_t>(lrec));
  double read = 0.0, floor = 0.0, sink = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    floor += NeuBenchFloor(data.path, data.vectorStart, data.vectorEnd, &sink);
    const double t0 = NeuBenchNow();
    vdm_DataFunReadDataset(df, idst, buf.data());
    read += NeuBenchNow() - t0;
    ++rounds;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["read_s"] = read / rounds;
  state.counters["floor_s"] = floor / rounds;
  state.counters["ratio_floor"] = floor / read;
  benchfloor::Report(
      state,
      benchfloor::Measure({{data.path, data.vectorStart, data.vectorEnd - data.vectorStart}}, 3),
      read / rounds);
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_FEMAPLibEnd(lib);
}
BENCHMARK(BM_FemapReadVector)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
