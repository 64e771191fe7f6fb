// A MARC post file of 1,030,301 nodes and 1,000,000 hexahedra with eight integration
// points and one element variable, three increments: opening it, then per increment one
// nodal vector and one element average, in bytes per second of the file against one fread
// of the same bytes into fresh and into touched memory (target: at least 0.4 of the fresh
// one). The formatted twin against a bare conversion of its numbers with std::from_chars
// (target: at least 0.5 of it), and the floors of its own file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "KxArray.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqMARCReader.h"
#include "platform/FileSystem.h"
#include "../tests/FileBytes.h"
#include "../tests/app/readers/MarcFixtureWriter.h"

namespace {

constexpr int kHex = 100;  // per direction: 1,000,000 hexahedra

marcfixture::File BigPost(bool binary)
{
  marcfixture::File f;
  f.binary = binary;
  f.markers = binary;
  f.bracketed = true;
  f.revision = 12;
  f.points = 8;
  f.mesh.maxNodes = 8;
  f.elementVariables = {{17, ""}};
  const int n = kHex;
  auto at = [&](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i + 1; };
  for (int k = 0; k <= n; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++)
        f.mesh.nodes.push_back({at(i, j, k), float(i), float(j), float(k)});
  int id = 1;
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        f.mesh.elements.push_back(
            {id++,
             7,
             {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
              at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)}});
  const size_t nodes = f.mesh.nodes.size();
  for (int s = 1; s <= 3; s++) {
    marcfixture::Increment inc;
    inc.number = s;
    inc.t0 = float(s);
    marcfixture::NodalResult displacement{"Displacement", 1, 3, 1, true, {}};
    displacement.values.assign(3 * nodes, 0.01f * float(s));
    inc.results = {displacement};
    inc.elementValues.assign(size_t(n) * n * n * 8, float(s));
    f.increments.push_back(std::move(inc));
  }
  return f;
}

struct MarcBenchFile {
  std::string path;
  int64_t bytes = 0;
};

const MarcBenchFile& File(bool binary)
{
  static MarcBenchFile files[2];
  MarcBenchFile& f = files[binary ? 1 : 0];
  if (f.bytes == 0) {
    const std::string text = marcfixture::Write(BigPost(binary));
    f.path = platform::TempDir() + (binary ? "pxbench_marc.t16" : "pxbench_marc.t19");
    testfiles::WriteBytes(f.path, text.data(), text.size());
    f.bytes = int64_t(text.size());
  }
  return f;
}

void ReadPost(benchmark::State& state)
{
  const MarcBenchFile& file = File(state.range(0) != 0);
  KxStringArray names;
  names.Add(KxStringFromUTF8(file.path.c_str(), int(file.path.size())));
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    MqMARCReader reader;
    KxFRMetaData meta;
    if (!reader.Init(names, nullptr) || !reader.GetMetaData(meta, nullptr) ||
        meta.m_apStates.GetSize() != 3) {
      state.SkipWithError("open failed");
      return;
    }
    for (int s = 1; s <= 3; s++) {
      KxFRResultSpec request;
      request.m_iStateID = s;
      request.m_iResultID = 1;  // the displacement vector
      KxFRResultData vectors, averages;
      if (!reader.GetResults(request, vectors, nullptr)) {
        state.SkipWithError("vector failed");
        return;
      }
      request.m_iResultID =
          reader.GetResultTable().Get(reader.GetResultTable().GetCount() - 1)->m_iID;
      if (!reader.GetResults(request, averages, nullptr) ||
          averages.GetBlock(0)->m_iNumItems != kHex * kHex * kHex) {
        state.SkipWithError("average failed");
        return;
      }
      benchmark::DoNotOptimize(averages.GetBlock(0)->GetValues());
    }
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({file.path}), start);
  state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
}
BENCHMARK(ReadPost)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two floors of each file as rows of their own: argument 1 the binary file.
void FloorFresh(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({File(state.range(0) != 0).path}), false);
}
BENCHMARK(FloorFresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorTouched(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles({File(state.range(0) != 0).path}), true);
}
BENCHMARK(FloorTouched)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The platform's whole-file read of the binary file, which the readers use, beside the
// floors it should meet.
void WholeFileRead(benchmark::State& state)
{
  const MarcBenchFile& file = File(true);
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    std::string bytes;
    if (!platform::ReadWholeFile(file.path, bytes)) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({file.path}), start);
  state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
}
BENCHMARK(WholeFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every number of the formatted twin converted with std::from_chars.
void BareConvert(benchmark::State& state)
{
  const MarcBenchFile& file = File(false);
  for (auto _ : state) {
    std::string bytes;
    platform::ReadWholeFile(file.path, bytes);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    double sum = 0;
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) p++;
      float v = 0;
      const auto r = std::from_chars(p, end, v);
      if (r.ec == std::errc()) {
        sum += v;
        p = r.ptr;
      } else {
        while (p < end && *p != ' ' && *p != '\n') p++;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
}
BENCHMARK(BareConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
