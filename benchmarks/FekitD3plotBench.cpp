// The kit's d3plot library opening a database of 1,000,000 solids and 1,000,000 shells
// over 1,030,301 nodes (geometry only), in 4-byte words of the machine's order and in
// byte-swapped 8-byte words: the Open (control words, nodes, elements, user ids and the
// model datasets) in bytes per second of the geometry section, against one fread of the
// same bytes into fresh and into touched memory, measured in the same run (target: at
// least 0.5 of the fresh floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "D3plotBenchStream.h"
#include "platform/FileSystem.h"
#include "vdm/vdm_D3DLib.h"
#include "vsy/vsy_Error.h"

namespace {

constexpr int kCells = 100;  // per direction

struct GeometryFile {
  std::string path;
  long long bytes = 0;
};

GeometryFile MakeFile(int format, bool swap)
{
  GeometryFile f;
  const std::string folder = platform::TempDir() + "pxbench_kit_d3plot/";
  platform::MakeDirectory(folder);
  f.path = folder + (format == 0 ? "d3plot4" : "d3plot8s");
  const int n = kCells;
  d3fixture::Model m = d3bench::CubeModel(n);
  m.ndim = 4;
  const long long cells = (long long)n * n * n;
  const int word = format >= 2 ? 8 : 4;
  f.bytes = (64 + 3LL * m.numnp + 14LL * cells + 1) * word;
  platform::FileStatus status;
  if (platform::GetFileStatus(f.path, status) && (long long)status.size == f.bytes) return f;
  FILE* out = std::fopen(f.path.c_str(), "wb");
  if (!out) return f;
  {
    d3bench::WordStream stream(out, format, swap);
    for (const d3fixture::Word& w : d3fixture::Header(m, false)) stream.Put(w);
    d3bench::PutCubeGeometry(stream, n);
    stream.Put(d3fixture::F(-999999.0));
  }
  std::fclose(out);
  return f;
}

void OpenGeometry(benchmark::State& state, int format, bool swap)
{
  const GeometryFile file = MakeFile(format, swap);
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_D3DLib* lib = vdm_D3DLibBegin();
    vdm_D3DLibOpen(lib, 0, file.path.c_str(), 7);
    int elements = 0;
    vdm_D3DLibGetNumEntities(lib, 4, &elements);
    const int code = vdm_D3DLibError(lib);
    vdm_D3DLibEnd(lib);
    if (code != 0 || elements != 2 * kCells * kCells * kCells) {
      state.SkipWithError("open failed");
      return;
    }
  }
  benchfloor::ReportSince(state, {{file.path, 0, file.bytes}}, start);
  state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
}

void OpenFourByteWords(benchmark::State& state)
{
  OpenGeometry(state, 0, false);
}
BENCHMARK(OpenFourByteWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void OpenSwappedEightByteWords(benchmark::State& state)
{
  OpenGeometry(state, 2, true);
}
BENCHMARK(OpenSwappedEightByteWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor of the 4-byte file as a row of its own.
void FloorFourByteWords(benchmark::State& state)
{
  const GeometryFile file = MakeFile(0, false);
  benchfloor::FloorRow(state, {{file.path, 0, file.bytes}}, false);
}
BENCHMARK(FloorFourByteWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
