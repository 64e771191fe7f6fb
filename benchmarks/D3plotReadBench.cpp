// A d3plot database of 1,000,000 shells and 1,000,000 solids over 1,030,301 nodes, five
// states, in byte-swapped eight-byte floats: the geometry and one element result of a
// state (the stress of every solid and shell) in bytes per second of the geometry section
// and the state's element data, against one fread of the same bytes into fresh and into
// touched memory (target: at least 0.5 of the fresh one); and a lower bound of that
// figure, the larger of the bare read through one small buffer (the bytes must be copied
// in) and the first writing of the reader's output arrays in new memory (its pages must
// be faulted), either of which any reader pays; and the Init that scans the states.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "D3plotBenchStream.h"
#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqDynaReader.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"

namespace {

constexpr int kCells = 100;  // per direction: 1,000,000 solids and as many shells
constexpr int kFormat = 3;
constexpr bool kSwap = true;

struct D3BenchFile {
  std::string path;
  long long geometryBytes = 0;  // header and geometry
  long long stateBytes = 0;     // one state record
  long long elementOffset = 0;  // bytes from a state's start to its solid data
  long long elementBytes = 0;   // the solid and shell data of one state
};

const D3BenchFile& File()
{
  static const D3BenchFile file = [] {
    D3BenchFile f;
    f.path = d3bench::FilePath("pxbench_d3plot", "d3plot");
    const int n = kCells;
    // The control words alone: element lists of the right length without nodes.
    d3fixture::Model m = d3bench::CubeModel(n);
    const long long cells = (long long)n * n * n;
    f.geometryBytes = (64 + 3LL * m.numnp + 14LL * cells) * 8;
    f.stateBytes = (1 + m.nglbv + 3LL * m.numnp + cells * (m.nv3d + m.nv2d)) * 8;
    f.elementOffset = (1 + m.nglbv + 3LL * m.numnp) * 8;
    f.elementBytes = cells * (m.nv3d + m.nv2d) * 8;
    // A file of the right size from an earlier run is used again.
    platform::FileStatus status;
    if (platform::GetFileStatus(f.path, status) &&
        (long long)status.size == f.geometryBytes + 5 * f.stateBytes)
      return f;
    FILE* out = std::fopen(f.path.c_str(), "wb");
    if (!out) return f;
    {
      d3bench::WordStream stream(out, kFormat, kSwap);
      for (const d3fixture::Word& w : d3fixture::Header(m, true)) stream.Put(w);
      d3bench::PutCubeGeometry(stream, n);
      for (int s = 0; s < 5; s++) {
        stream.Put(d3fixture::F(0.001 * s));
        for (int g = 0; g < m.nglbv; g++) stream.Put(d3fixture::F(g));
        for (long long c = 0; c < 3LL * m.numnp; c++) stream.Put(d3fixture::F(double(c % 101)));
        for (long long e = 0; e < cells * m.nv3d; e++) stream.Put(d3fixture::F(double(e % 7)));
        for (long long e = 0; e < cells * m.nv2d; e++) stream.Put(d3fixture::F(double(e % 33)));
      }
    }
    std::fclose(out);
    return f;
  }();
  return file;
}

KxStringArray D3Names(const std::string& path)
{
  KxStringArray names;
  names.Add(KxStringFromUTF8(path.c_str(), int(path.size())));
  return names;
}

void D3Init(benchmark::State& state)
{
  const D3BenchFile& file = File();
  for (auto _ : state) {
    MqDynaReader reader;
    if (!reader.Init(D3Names(file.path), nullptr) || reader.GetAccess()->GetNumStates() != 5) {
      state.SkipWithError("open failed");
      return;
    }
  }
}
BENCHMARK(D3Init)->Unit(benchmark::kMillisecond)->UseRealTime();

// The geometry of state 2 and the stress of its elements at the mid surface.
bool ReadGeometryAndStress(MqDynaReader& reader, KxFRGeometryData& geometry, KxFRResultData& result)
{
  KxFRGeometrySpec spec;
  spec.m_iStateID = 2;
  KxFRResultSpec request;
  request.m_iStateID = 2;
  request.m_iResultID = 3;
  request.m_iSectionID = 0;
  return reader.GetGeometry(spec, geometry, nullptr) && reader.GetResults(request, result, nullptr);
}

// The stretches of the file the reader reads: the header and geometry, and the solid and
// shell data of state 2.
std::vector<benchfloor::Piece> D3Pieces()
{
  const D3BenchFile& file = File();
  return {{file.path, 0, file.geometryBytes},
          {file.path, file.geometryBytes + 2 * file.stateBytes + file.elementOffset,
           file.elementBytes}};
}

// Bytes of each array the reader hands out for the geometry and the stress; empty when
// the read fails.
std::vector<size_t> D3OutputArrays()
{
  const D3BenchFile& file = File();
  MqDynaReader reader;
  KxFRMetaData meta;
  KxFRGeometryData geometry;
  KxFRResultData result;
  if (!reader.Init(D3Names(file.path), nullptr) || !reader.GetMetaData(meta, nullptr) ||
      !ReadGeometryAndStress(reader, geometry, result))
    return {};
  const KxFRNodeGroup* nodes = geometry.GetNodeGroup(0);
  const KxFRElementGroup* elements = geometry.GetElementGroup(0);
  const KxFRResultBlock* values = result.GetBlock(0);
  const size_t count = size_t(elements->m_iNumElements);
  return {12 * size_t(nodes->GetNumNodes()),
          4 * size_t(elements->m_iConnectivityLength),
          4 * count,  // start indices
          4 * count,  // types
          4 * count,  // the material column
          4 * size_t(values->m_iNumItems) * size_t(values->m_iFloatsPerItem)};
}

// The output arrays allocated as the reader allocates them (new memory, advised for huge
// pages) and each written once, held to the end as the records are.
void D3TouchOutput(const std::vector<size_t>& arrays)
{
  std::vector<std::unique_ptr<char[]>> held;
  for (size_t bytes : arrays) {
    held.emplace_back(new char[bytes]);
    if (KxAPIGetUseHugePages()) platform::AdviseHugePages(held.back().get(), bytes);
    std::memset(held.back().get(), 1, bytes);
    benchmark::DoNotOptimize(held.back().get());
  }
}

// Median seconds of five rounds of D3TouchOutput.
double D3OutputSeconds(const std::vector<size_t>& arrays)
{
  std::vector<double> rounds;
  for (int r = 0; r < 5; r++) {
    const double t0 = benchfloor::FloorNow();
    D3TouchOutput(arrays);
    rounds.push_back(benchfloor::FloorNow() - t0);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[2];
}

void D3GeometryAndStress(benchmark::State& state)
{
  const D3BenchFile& file = File();
  MqDynaReader reader;
  KxFRMetaData meta;
  if (!reader.Init(D3Names(file.path), nullptr) || !reader.GetMetaData(meta, nullptr)) {
    state.SkipWithError("open failed");
    return;
  }
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    KxFRGeometryData geometry;
    KxFRResultData result;
    if (!ReadGeometryAndStress(reader, geometry, result)) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(result.GetBlock(0)->GetValues());
  }
  const double seconds = (benchfloor::FloorNow() - start) / double(state.iterations());
  const benchfloor::Floors floors = benchfloor::Measure(D3Pieces());
  benchfloor::Report(state, floors, seconds);
  const double bound = std::max(floors.streamedSeconds, D3OutputSeconds(D3OutputArrays()));
  state.counters["bound_ms"] = bound * 1e3;
  state.counters["ratio_bound"] = bound / seconds;
  state.SetBytesProcessed(int64_t(state.iterations()) * (file.geometryBytes + file.elementBytes));
}
BENCHMARK(D3GeometryAndStress)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two floors of the same bytes as rows of their own.
void D3FloorFresh(benchmark::State& state)
{
  benchfloor::FloorRow(state, D3Pieces(), false);
}
BENCHMARK(D3FloorFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void D3FloorTouched(benchmark::State& state)
{
  benchfloor::FloorRow(state, D3Pieces(), true);
}
BENCHMARK(D3FloorTouched)->Unit(benchmark::kMillisecond)->UseRealTime();

// The output half of the lower bound on its own: the reader's arrays written once in
// new memory.
void D3OutputFloor(benchmark::State& state)
{
  const std::vector<size_t> arrays = D3OutputArrays();
  if (arrays.empty()) {
    state.SkipWithError("read failed");
    return;
  }
  for (auto _ : state) D3TouchOutput(arrays);
}
BENCHMARK(D3OutputFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
