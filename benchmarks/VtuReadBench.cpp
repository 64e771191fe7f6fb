// Opening a VTU grid of 1,000,000 hexahedra with a point scalar and a point vector through
// the collection reader (Init, metadata, geometry, both results) against a bare read of the
// same file (one fread into fresh and into touched memory), per encoding; and the ASCII form, read from its text in memory,
// against a bare std::from_chars loop over the same number text. The targets: appended raw at least 0.5 of the bare
// read's bytes per second, base64 at least 0.3, ASCII at least 0.6 of the from_chars loop.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqEuroplexusReader.h"
#include "UnstructuredGrid.h"
#include "platform/FileSystem.h"
#include "../tests/app/readers/VtuFixtureWriter.h"

namespace {

constexpr int kCells = 100;  // per direction: 1,000,000 hexahedra

// The three files, written once: appended raw, inline base64, inline ASCII.
const std::vector<std::string>& Files()
{
  static const std::vector<std::string> files = [] {
    const std::string folder = platform::TempDir();
    // A point scalar and a point vector; no cell data.
    vtufixture::Piece piece = vtufixture::HexBlock(kCells, kCells, kCells, 0.0, 0.0);
    piece.cellData.clear();
    std::vector<std::string> names;
    const vtufixture::Encoding encodings[] = {vtufixture::Encoding::kAppendedRaw,
                                              vtufixture::Encoding::kBase64,
                                              vtufixture::Encoding::kAscii};
    const char* tags[] = {"raw", "base64", "ascii"};
    for (int e = 0; e < 3; e++) {
      vtufixture::Grid grid;
      grid.pieces = {piece};
      grid.encoding = encodings[e];
      const std::string name = folder + "pxbench_vtu_" + tags[e] + ".vtu";
      vtufixture::WriteText(name, vtufixture::WriteVtu(grid));
      names.push_back(name);
    }
    return names;
  }();
  return files;
}

void ReaderOpen(benchmark::State& state)
{
  const std::string& file = Files()[size_t(state.range(0))];
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    MqEuroplexusReader reader;
    KxStringArray names;
    names.Add(KxStringFromUTF8(file.c_str(), int(file.size())));
    KxFRMetaData meta;
    if (!reader.Init(names, nullptr) || !reader.GetMetaData(meta, nullptr)) {
      state.SkipWithError("open failed");
      return;
    }
    KxFRGeometrySpec spec;
    spec.m_iStateID = 1;
    spec.m_iGeometryID = 0;
    KxFRGeometryData geometry;
    KxFRResultData scalar, vector;
    KxFRResultSpec request;
    request.m_iStateID = 1;
    request.m_iModelID = 0;
    request.m_iResultID = 1;
    bool ok =
        reader.GetGeometry(spec, geometry, nullptr) && reader.GetResults(request, scalar, nullptr);
    request.m_iResultID = 2;
    ok = ok && reader.GetResults(request, vector, nullptr);
    if (!ok) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(vector.GetBlock(0)->GetValues());
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({file}), start);
  platform::FileStatus status;
  platform::GetFileStatus(file, status);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(status.size));
}
BENCHMARK(ReaderOpen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same reads from the file's text already in memory: what the arrays cost without the
// file system, to set against the from_chars loop.
void GridFromText(benchmark::State& state)
{
  const std::string& file = Files()[size_t(state.range(0))];
  std::string text;
  platform::ReadWholeFile(file, text);
  for (auto _ : state) {
    // The reader takes the text over, as it does the bytes it reads from a file; the
    // copy handed to it is not its work.
    state.PauseTiming();
    std::string copy = text;
    state.ResumeTiming();
    UnstructuredGrid grid;
    KxError error;
    KxFRGeometryData geometry;
    KxFRResultData scalar, vector;
    if (!grid.openText(KxString(u"bench.vtu"), std::move(copy), &error) ||
        !grid.readGeometry(&geometry, &error) || !grid.readScalarResult(&scalar, 1, &error) ||
        !grid.readVectorResult(&vector, 2, &error)) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(vector.GetBlock(0)->GetValues());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(GridFromText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two floors of each file as rows of their own.
void FloorFresh(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({Files()[size_t(state.range(0))]}), false);
}
BENCHMARK(FloorFresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorTouched(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({Files()[size_t(state.range(0))]}), true);
}
BENCHMARK(FloorTouched)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// std::from_chars over every number of the ASCII file's arrays (integers as integers,
// the rest as floats), the file already in memory.
void FromCharsLoop(benchmark::State& state)
{
  std::string text;
  platform::ReadWholeFile(Files()[2], text);
  struct Range {
    size_t begin, end;
    bool integers;
  };
  std::vector<Range> ranges;
  for (size_t at = text.find("<DataArray"); at != std::string::npos;
       at = text.find("<DataArray", at + 1)) {
    const size_t open = text.find('>', at) + 1;
    const size_t close = text.find("</DataArray", open);
    const bool integers = text.compare(at, 20, "<DataArray type=\"Int") == 0 ||
                          text.compare(at, 21, "<DataArray type=\"UInt") == 0;
    ranges.push_back({open, close, integers});
  }
  for (auto _ : state) {
    double sum = 0;
    for (const Range& r : ranges) {
      const char* p = text.data() + r.begin;
      const char* end = text.data() + r.end;
      while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n')) p++;
        if (p == end) break;
        if (r.integers) {
          long long v = 0;
          p = std::from_chars(p, end, v).ptr;
          sum += double(v);
        } else {
          float v = 0;
          p = std::from_chars(p, end, v).ptr;
          sum += v;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(FromCharsLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
