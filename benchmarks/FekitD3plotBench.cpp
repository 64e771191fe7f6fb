// The kit's d3plot library opening a database of 1,000,000 solids and 1,000,000 shells
// over 1,030,301 nodes (geometry only), in 4-byte words of the machine's order and in
// byte-swapped 8-byte words: the Open (control words, nodes, elements, user ids and the
// model datasets) in bytes per second of the geometry section, against one fread of the
// same bytes into fresh and into touched memory, measured in the same run (target: at
// least 0.5 of the fresh floor). Then ReadDataset of a state's stresses: the element block
// of that database with one state (7 words a solid, 33 a shell with three points) read and
// laid out by section, against the floors of the block's bytes (target: at least 0.5).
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

// The cube with one state: coordinates, then the element block.
struct StateFile {
  std::string path;
  long long block = 0, blockBytes = 0;  // where the element block lies
};

StateFile MakeStateFile(int format, bool swap)
{
  StateFile f;
  const std::string folder = platform::TempDir() + "pxbench_kit_d3plot/";
  platform::MakeDirectory(folder);
  f.path = folder + (format == 0 ? "state4" : "state8s");
  const int n = kCells;
  d3fixture::Model m = d3bench::CubeModel(n);
  m.ndim = 4;
  const long long cells = (long long)n * n * n;
  const int word = format >= 2 ? 8 : 4;
  const long long geometry = 64 + 3LL * m.numnp + 14LL * cells;
  const long long elements = (long long)m.nv3d * cells + (long long)m.nv2d * cells;
  f.block = (geometry + 1 + m.nglbv + 3LL * m.numnp) * word;
  f.blockBytes = elements * word;
  const long long bytes = f.block + f.blockBytes + word;
  platform::FileStatus status;
  if (platform::GetFileStatus(f.path, status) && (long long)status.size == bytes) return f;
  FILE* out = std::fopen(f.path.c_str(), "wb");
  if (!out) return f;
  {
    d3bench::WordStream stream(out, format, swap);
    for (const d3fixture::Word& w : d3fixture::Header(m, false)) stream.Put(w);
    d3bench::PutCubeGeometry(stream, n);
    stream.Put(d3fixture::F(0.5));
    for (int g = 0; g < m.nglbv; g++) stream.Put(d3fixture::F(g));
    for (long long k = 0; k < 3LL * m.numnp; k++) stream.Put(d3fixture::F(double(k % 101)));
    for (long long k = 0; k < elements; k++) stream.Put(d3fixture::F(double(k % 1009)));
    stream.Put(d3fixture::F(-999999.0));
  }
  std::fclose(out);
  return f;
}

void ReadStresses(benchmark::State& state, int format, bool swap)
{
  const StateFile file = MakeStateFile(format, swap);
  vdm_D3DLib* lib = vdm_D3DLibBegin();
  vdm_D3DLibOpen(lib, 0, file.path.c_str(), 7);
  int count = 0, idst = -1;
  vdm_D3DLibGetNumDatasets(lib, &count);
  int64_t lrec = 0;
  for (int i = 0; i < count && idst < 0; ++i) {
    char name[256];
    int nrow = 0, ncol = 0, type = 0;
    vdm_D3DLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (std::string(name) == "S.E:1") idst = i;
  }
  if (vdm_D3DLibError(lib) != 0 || idst < 0) {
    vdm_D3DLibEnd(lib);
    state.SkipWithError("open failed");
    return;
  }
  std::vector<float> values(static_cast<size_t>(lrec));
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    vdm_D3DLibReadDataset(lib, idst, values.data());
    if (vdm_D3DLibError(lib) != 0) {
      state.SkipWithError("read failed");
      break;
    }
  }
  vdm_D3DLibEnd(lib);
  benchfloor::ReportSince(state, {{file.path, file.block, file.blockBytes}}, start);
  state.SetBytesProcessed(int64_t(state.iterations()) * file.blockBytes);
}

void ReadStressesFourByteWords(benchmark::State& state)
{
  ReadStresses(state, 0, false);
}
BENCHMARK(ReadStressesFourByteWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void ReadStressesSwappedEightByteWords(benchmark::State& state)
{
  ReadStresses(state, 2, true);
}
BENCHMARK(ReadStressesSwappedEightByteWords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The floor of the 4-byte file as a row of its own.
void FloorFourByteWords(benchmark::State& state)
{
  const GeometryFile file = MakeFile(0, false);
  benchfloor::FloorRow(state, {{file.path, 0, file.bytes}}, false);
}
BENCHMARK(FloorFourByteWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
