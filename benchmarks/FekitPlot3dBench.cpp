// The PLOT3D library on files written here, each against a floor measured in the same run:
// - a plain binary grid of 10,000,000 points (250 x 200 x 200, single precision) and its q
//   file: the grid opened (mesh, hexahedra, face sets), the q file appended and its three
//   datasets read, against one fread of both files (the baseline; target ratio >= 0.5);
// - a white-space text grid of 1,000,000 points: the grid opened, against a floor that
//   reads the file and converts the same tokens with std::from_chars (target ratio >= 0.5,
//   within 2x).
// ratio = floor time over library time; 1.0 means as fast as the floor.
// The binary row also counts the pages of new memory the library touches in one round
// (new_MB, from the process's minor page faults: the mesh's coordinates, hexahedra and face
// sets and its read buffers) and times, in the same run, writing that much new memory
// (new_memory_ms); ratio_new_memory = (streamed read of the bytes + new_memory_ms) over
// library time: what the work cannot avoid beside reading the bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "BenchReadFloor.h"
#include "BenchScratch.h"
#include "vdm/vdm_PLOT3DLib.h"

namespace {

constexpr int kP3I = 250, kP3J = 200, kP3K = 200;
constexpr int kP3TextN = 100;

std::string P3BenchPath(const char* name)
{
  return benchscratch::Path(std::string("p3d-") + name);
}

void P3PutInts(FILE* f, std::initializer_list<int> v)
{
  for (int x : v) std::fwrite(&x, 4, 1, f);
}

// The files written here go when the process ends: several hundred megabytes.
void P3RemoveFiles()
{
  for (const char* name : {"grid.xyz", "grid.q", "grid.txt"})
    std::remove(P3BenchPath(name).c_str());
}

// The grid and its q file, written once per process.
bool P3BinaryFiles(std::string* grid, std::string* q)
{
  static const bool written = [] {
    std::atexit(P3RemoveFiles);
    FILE* g = std::fopen(P3BenchPath("grid.xyz").c_str(), "wb");
    FILE* s = std::fopen(P3BenchPath("grid.q").c_str(), "wb");
    if (!g || !s) return false;
    P3PutInts(g, {kP3I, kP3J, kP3K});
    P3PutInts(s, {kP3I, kP3J, kP3K});
    const float freestream[4] = {2.95f, 0.0f, 2.1e6f, 1.3911f};
    std::fwrite(freestream, 4, 4, s);
    std::vector<float> plane(size_t(kP3I) * kP3J);
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < kP3K; ++k) {
        for (int j = 0; j < kP3J; ++j)
          for (int i = 0; i < kP3I; ++i)
            plane[size_t(j) * kP3I + size_t(i)] = float(d == 0 ? i : d == 1 ? j : k);
        std::fwrite(plane.data(), 4, plane.size(), g);
      }
    for (int v = 0; v < 5; ++v)
      for (int k = 0; k < kP3K; ++k) {
        for (size_t n = 0; n < plane.size(); ++n) plane[n] = float(v + 1) + float(n % 97) * 0.01f;
        std::fwrite(plane.data(), 4, plane.size(), s);
      }
    const bool ok = std::fclose(g) == 0;
    return std::fclose(s) == 0 && ok;
  }();
  *grid = P3BenchPath("grid.xyz");
  *q = P3BenchPath("grid.q");
  return written;
}

bool P3TextFile(std::string* path)
{
  static const bool written = [] {
    std::atexit(P3RemoveFiles);
    FILE* f = std::fopen(P3BenchPath("grid.txt").c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "%d %d %d\n", kP3TextN, kP3TextN, kP3TextN);
    for (int d = 0; d < 3; ++d)
      for (int n = 0; n < kP3TextN * kP3TextN * kP3TextN; ++n)
        std::fprintf(f, "%.6e%c", (n % kP3TextN) * 0.5 + d, n % 6 == 5 ? '\n' : ' ');
    return std::fclose(f) == 0;
  }();
  *path = P3BenchPath("grid.txt");
  return written;
}

long P3MinorFaults()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Seconds to write `bytes` of new memory and give it back, the median of three.
double P3NewMemorySeconds(size_t bytes)
{
  std::vector<double> t;
  for (int r = 0; r < 3; ++r) {
    const double t0 = benchfloor::FloorNow();
    std::unique_ptr<char[]> block(new char[bytes]);
    std::memset(block.get(), 1, bytes);
    benchmark::DoNotOptimize(block.get());
    block.reset();
    t.push_back(benchfloor::FloorNow() - t0);
  }
  std::sort(t.begin(), t.end());
  return t[1];
}

void BM_Plot3dBinaryGridAndQ(benchmark::State& state)
{
  std::string grid, q;
  if (!P3BinaryFiles(&grid, &q)) return state.SkipWithError("files not written");
  const int64_t points = int64_t(kP3I) * kP3J * kP3K;
  std::vector<float> values(size_t(3 * points));
  long faults = -1;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    const long faultsBefore = P3MinorFaults();
    vdm_PLOT3DLib* lib = vdm_PLOT3DLibBegin();
    vdm_PLOT3DLibOpen(lib, 0, grid.c_str(), 2);
    vdm_PLOT3DLibAppend(lib, q.c_str(), 3);
    int count = 0;
    vdm_PLOT3DLibGetNumDatasets(lib, &count);
    // The three q datasets follow the grid's own.
    for (int idst = count - 3; idst < count; ++idst)
      vdm_PLOT3DLibReadDataset(lib, idst, values.data());
    if (vdm_PLOT3DLibError(lib)) state.SkipWithError("open failed");
    vdm_PLOT3DLibClose(lib);
    vdm_PLOT3DLibEnd(lib);
    if (faults < 0) faults = P3MinorFaults() - faultsBefore;
  }
  const double seconds =
      (benchfloor::FloorNow() - start) / double(std::max<int64_t>(1, state.iterations()));
  const benchfloor::Floors floors = benchfloor::Measure(benchfloor::WholeFiles({grid, q}));
  benchfloor::Report(state, floors, seconds);
  const size_t newBytes = size_t(std::max(faults, 0L)) * size_t(sysconf(_SC_PAGESIZE));
  const double newMemory = newBytes ? P3NewMemorySeconds(newBytes) : 0;
  state.counters["new_MB"] = double(newBytes) * 1e-6;
  state.counters["new_memory_ms"] = newMemory * 1e3;
  if (seconds > 0)
    state.counters["ratio_new_memory"] = (floors.streamedSeconds + newMemory) / seconds;
}
BENCHMARK(BM_Plot3dBinaryGridAndQ)->Unit(benchmark::kMillisecond)->Iterations(2);

// The text floor: the file read whole and every token after the first three converted.
double P3TextFloorSeconds(const std::string& path)
{
  const double t0 = benchfloor::FloorNow();
  const long long size = benchfloor::FloorFileSize(path);
  std::vector<char> text(size_t(size) + 1, '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  const size_t got = std::fread(text.data(), 1, size_t(size), f);
  std::fclose(f);
  const char* p = text.data();
  const char* end = p + got;
  std::vector<float> out;
  out.reserve(3 * size_t(kP3TextN) * kP3TextN * kP3TextN);
  int skipped = 0;
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\n')) ++p;
    if (p >= end) break;
    float v = 0;
    const auto r = std::from_chars(p, end, v);
    if (r.ptr == p) break;
    if (skipped < 3)
      ++skipped;
    else
      out.push_back(v);
    p = r.ptr;
  }
  benchmark::DoNotOptimize(out.data());
  return benchfloor::FloorNow() - t0;
}

void BM_Plot3dTextGrid(benchmark::State& state)
{
  std::string path;
  if (!P3TextFile(&path)) return state.SkipWithError("file not written");
  double library = 0;
  for (auto _ : state) {
    const double t0 = benchfloor::FloorNow();
    vdm_PLOT3DLib* lib = vdm_PLOT3DLibBegin();
    vdm_PLOT3DLibOpen(lib, 0, path.c_str(), 2);
    if (vdm_PLOT3DLibError(lib)) state.SkipWithError("open failed");
    vdm_PLOT3DLibClose(lib);
    vdm_PLOT3DLibEnd(lib);
    library += benchfloor::FloorNow() - t0;
  }
  library /= double(state.iterations());
  std::vector<double> floors;
  for (int r = 0; r < 3; ++r) floors.push_back(P3TextFloorSeconds(path));
  std::sort(floors.begin(), floors.end());
  state.counters["floor_from_chars_ms"] = floors[1] * 1e3;
  state.counters["library_ms"] = library * 1e3;
  state.counters["ratio_from_chars"] = library > 0 ? floors[1] / library : 0;
}
BENCHMARK(BM_Plot3dTextGrid)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
