// Opening a generated Patran neutral file of 1M nodes and 1M linear hexahedra as a kit
// library (both passes, ids to indices, the table of contents), against a floor that reads
// the same lines and cuts the same fixed-column fields, converting them with
// std::from_chars, in the same run (target: within 2x, so ratio_floor = floor time over
// Open time at least 0.5). Reading the dataset of a nodal result file of 1M records onto a
// lent mesh, against the same kind of floor (the id and three 13-column values of each
// record). The whole-file floors (fresh and touched memory) of the same run stand beside
// them. The files are written for the run and removed after it.
#include "vdm/vdm_PatLib.h"
#include "vis/vis_Connect.h"

#include "BenchReadFloor.h"
#include "../tests/fekit/PatranFixture.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPatBenchSide = 100;  // nodes per edge: 100^3 nodes
constexpr int kPatBenchCells = 99;  // 99^3 + a last layer makes up 1M hexahedra

double PatBenchNow()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int PatBenchNode(int i, int j, int k)
{
  return 1 + i + kPatBenchSide * (j + kPatBenchSide * k);
}

std::string PatBenchWrite(int* numelem)
{
  const std::string path = "/tmp/fekit-bench-patran.neu";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  const int nn = kPatBenchSide * kPatBenchSide * kPatBenchSide;
  std::fputs(patfix::Title("BENCH").c_str(), f);
  std::fputs(patfix::Summary(nn, 1000000).c_str(), f);
  for (int k = 0; k < kPatBenchSide; ++k)
    for (int j = 0; j < kPatBenchSide; ++j)
      for (int i = 0; i < kPatBenchSide; ++i)
        std::fputs(patfix::Node(PatBenchNode(i, j, k), i * 0.5, j * 0.25, k * 0.125).c_str(), f);
  int e = 0;
  // 99^3 cells of the block and the rest again from its first cells: 1M elements.
  while (e < 1000000) {
    const int c = e % (kPatBenchCells * kPatBenchCells * kPatBenchCells);
    const int i = c % kPatBenchCells, j = (c / kPatBenchCells) % kPatBenchCells,
              k = c / (kPatBenchCells * kPatBenchCells);
    ++e;
    std::fputs(patfix::Element(e, 8,
                               {PatBenchNode(i, j, k), PatBenchNode(i + 1, j, k),
                                PatBenchNode(i + 1, j + 1, k), PatBenchNode(i, j + 1, k),
                                PatBenchNode(i, j, k + 1), PatBenchNode(i + 1, j, k + 1),
                                PatBenchNode(i + 1, j + 1, k + 1), PatBenchNode(i, j + 1, k + 1)})
                   .c_str(),
               f);
  }
  std::fputs(patfix::End().c_str(), f);
  std::fclose(f);
  *numelem = e;
  return path;
}

int PatBenchInt(const char* line, int len, int start, int width)
{
  if (start >= len) return 0;
  const char* b = line + start;
  const char* end = line + (start + width < len ? start + width : len);
  while (b < end && *b == ' ') ++b;
  int v = 0;
  std::from_chars(b, end, v);
  return v;
}

// A real of the width given, converted as T (double for neutral cards, float for result
// records).
template <typename T = double>
double PatBenchReal(const char* line, int len, int start, int width = 16)
{
  if (start >= len) return 0;
  const char* b = line + start;
  const char* end = line + (start + width < len ? start + width : len);
  while (b < end && *b == ' ') ++b;
  T v = 0;
  std::from_chars(b, end, v);
  return v;
}

// One pass over the file cutting the fields a neutral Open converts: every header's nine
// integers, a node's three reals and its frame id, an element's count, property and ids.
double PatBenchFloor(const std::string& path, long long* sink)
{
  const double t0 = PatBenchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  char line[256];
  double total = 0;
  long long ids = 0;
  while (std::fgets(line, sizeof line, f)) {
    int len = 0;
    while (line[len] && line[len] != '\n' && line[len] != '\r') ++len;
    const int it = PatBenchInt(line, len, 0, 2);
    for (int k = 0; k < 8; ++k) ids += PatBenchInt(line, len, 2 + 8 * k, 8);
    if (it == 1) {
      if (!std::fgets(line, sizeof line, f)) break;
      len = int(std::strlen(line));
      for (int k = 0; k < 3; ++k) total += PatBenchReal(line, len, 16 * k);
      if (!std::fgets(line, sizeof line, f)) break;
      len = int(std::strlen(line));
      ids += PatBenchInt(line, len, 18, 8);
      for (int k = 0; k < 6; ++k) ids += PatBenchInt(line, len, 28 + k, 1);
    } else if (it == 2) {
      if (!std::fgets(line, sizeof line, f)) break;
      len = int(std::strlen(line));
      const int n = PatBenchInt(line, len, 0, 8);
      ids += n + PatBenchInt(line, len, 16, 8);
      if (!std::fgets(line, sizeof line, f)) break;
      len = int(std::strlen(line));
      for (int k = 0; k < n && k < 10; ++k) ids += PatBenchInt(line, len, 8 * k, 8);
    } else if (it != 99) {
      if (!std::fgets(line, sizeof line, f)) break;
    }
  }
  std::fclose(f);
  *sink += ids + (long long)total;
  return PatBenchNow() - t0;
}

void BM_PatranNeutralOpen(benchmark::State& state)
{
  int numelem = 0;
  const std::string path = PatBenchWrite(&numelem);
  if (path.empty()) {
    state.SkipWithError("file not written");
    return;
  }
  long long sink = 0;
  double open = 0, floor = 0;
  for (auto _ : state) {
    const double t0 = PatBenchNow();
    vdm_PatLib* lib = vdm_PatLibBegin();
    vdm_PatLibOpen(lib, 0, path.c_str(), 20);
    int ne = 0;
    vdm_PatLibGetNumEntities(lib, 4, &ne);
    if (vdm_PatLibError(lib) != 0 || ne != numelem) state.SkipWithError("open failed");
    vdm_PatLibClose(lib);
    vdm_PatLibEnd(lib);
    open += PatBenchNow() - t0;
    floor += PatBenchFloor(path, &sink);
  }
  benchmark::DoNotOptimize(sink);
  const double rounds = double(state.iterations());
  state.counters["ratio_floor"] = floor / open;
  state.counters["open_s"] = open / rounds;
  state.counters["floor_s"] = floor / rounds;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({path}), 3), open / rounds);
  std::remove(path.c_str());
}

constexpr int kPatBenchRecords = 1000000;

// A nodal result file of 1M records of three values, node ids 1..1M in a shuffled order.
std::string PatBenchWriteNodal()
{
  const std::string path = "/tmp/fekit-bench-patran.nod";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fprintf(f, "BENCH\n%9d%9d%15.6E%9d%9d\n \n \n", kPatBenchRecords, kPatBenchRecords, 1.0, 1,
               3);
  for (int r = 0; r < kPatBenchRecords; ++r) {
    const int id = 1 + int((int64_t(r) * 7919) % kPatBenchRecords);
    std::fprintf(f, "%8d%13.7E%13.7E%13.6E\n", id, id * 1e-6, -0.5 + r * 1e-7, -id * 2e-6);
  }
  std::fclose(f);
  return path;
}

// One pass cutting each record's id and its three values, as the dataset read converts them.
double PatBenchNodalFloor(const std::string& path, long long* sink)
{
  const double t0 = PatBenchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  char line[256];
  double total = 0;
  long long ids = 0;
  for (int k = 0; k < 4 && std::fgets(line, sizeof line, f); ++k) {}
  while (std::fgets(line, sizeof line, f)) {
    int len = 0;
    while (line[len] && line[len] != '\n' && line[len] != '\r') ++len;
    ids += PatBenchInt(line, len, 0, 8);
    for (int k = 0; k < 3; ++k) total += PatBenchReal<float>(line, len, 8 + 13 * k, 13);
  }
  std::fclose(f);
  *sink += ids + (long long)total;
  return PatBenchNow() - t0;
}

void BM_PatranNodalRead(benchmark::State& state)
{
  const std::string path = PatBenchWriteNodal();
  vis_Connect* mesh = vis_ConnectBegin();
  if (path.empty() || !mesh) {
    state.SkipWithError("file not written");
    return;
  }
  vis_ConnectDef(mesh, kPatBenchRecords, 0);
  for (int i = 1; i <= kPatBenchRecords; ++i) {
    const double xyz[3] = {double(i), 0, 0};
    vis_ConnectSetCoordsdv(mesh, i, xyz);
    vis_ConnectSetNodeAssoc(mesh, 10, i, i);
  }
  vdm_PatLib* lib = vdm_PatLibBegin();
  vdm_PatLibSetConnect(lib, mesh);
  vdm_PatLibOpen(lib, 0, path.c_str(), 4);
  std::vector<float> values(size_t(kPatBenchRecords) * 3);
  long long sink = 0;
  double read = 0, floor = 0;
  for (auto _ : state) {
    const double t0 = PatBenchNow();
    vdm_PatLibReadDataset(lib, 0, values.data());
    if (vdm_PatLibError(lib) != 0 || values[0] != 1e-6f) state.SkipWithError("read failed");
    read += PatBenchNow() - t0;
    floor += PatBenchNodalFloor(path, &sink);
  }
  benchmark::DoNotOptimize(sink);
  vdm_PatLibClose(lib);
  vdm_PatLibEnd(lib);
  vis_ConnectEnd(mesh);
  const double rounds = double(state.iterations());
  state.counters["ratio_floor"] = floor / read;
  state.counters["read_s"] = read / rounds;
  state.counters["floor_s"] = floor / rounds;
  benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({path}), 3), read / rounds);
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_PatranNeutralOpen)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PatranNodalRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
