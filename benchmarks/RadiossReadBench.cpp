// A Radioss run of three animation files, each with 1,000,000 facets and 1,000,000 bricks
// over 1,030,301 nodes, two element functions and a vector: opening the run, then per
// state the geometry, one element result and the displacements, in bytes per second of
// the files against a bare read of the same files (target: at least 0.5 of it). And
// opening runs of 100 files, which reads headers and counts only: the time per file must
// be the same for files of a few kilobytes and for the large ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "KxArray.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "BenchReadFloor.h"
#include "KxRadiossFileSet.h"
#include "MqRadiossReader.h"
#include "platform/FileSystem.h"
#include "../tests/FileBytes.h"
#include "../tests/app/readers/RadiossFixtureWriter.h"

namespace {

constexpr int kBricks = 100;  // per direction: 1,000,000 bricks

radfixture::File BigFile(float shift)
{
  radfixture::File file;
  const int n = kBricks;
  auto at = [&](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; };
  for (int k = 0; k <= n; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++)
        file.coordinates.insert(file.coordinates.end(), {float(i), float(j), float(k) + shift});
  radfixture::Function strain{"Plastic Strain", {}}, pressure{"Pressure", {}};
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        // Every brick and its bottom face as a facet.
        file.facets.connectivity.insert(
            file.facets.connectivity.end(),
            {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k)});
        file.bricks.connectivity.insert(
            file.bricks.connectivity.end(),
            {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
             at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)});
        strain.values.push_back(float(i + j + k));
        pressure.values.push_back(float(i - j));
      }
  const int cells = n * n * n;
  file.has3D = true;
  file.facets.partEnds = {cells};
  file.facets.partNames = {"Skin"};
  file.facets.functions = {strain};
  file.bricks.partEnds = {cells};
  file.bricks.partNames = {"Core"};
  file.bricks.functions = {pressure};
  radfixture::Function velocity{"Velocity", std::vector<float>(file.coordinates.size(), 1.0f)};
  file.vectors = {velocity};
  return file;
}

struct RadBenchFiles {
  std::vector<std::string> run;          // runA001 .. runA003
  std::string bigHundred, smallHundred;  // the first file of each 100-file run
  int64_t runBytes = 0;
};

// Written once. The runs of 100 files are links to one large and one small file.
const RadBenchFiles& Files()
{
  static const RadBenchFiles files = [] {
    RadBenchFiles f;
    const std::string folder = platform::TempDir() + "pxbench_radioss/";
    platform::MakeDirectory(folder);
    for (int s = 0; s < 3; s++) {
      const std::string bytes = radfixture::Write(BigFile(0.5f * float(s)));
      const std::string name = folder + "runA00" + std::to_string(s + 1);
      testfiles::WriteBytes(name, bytes.data(), bytes.size());
      f.run.push_back(name);
      f.runBytes += int64_t(bytes.size());
    }
    const std::string small = radfixture::Write(radfixture::Plate(2, 1));
    testfiles::WriteBytes(folder + "small", small.data(), small.size());
    for (int i = 1; i <= 100; i++) {
      char number[8];
      snprintf(number, sizeof number, "%03d", i);
      const std::string big = folder + "bigB" + number, tiny = folder + "smallC" + number;
      unlink(big.c_str());
      unlink(tiny.c_str());
      if (symlink(f.run[0].c_str(), big.c_str()) != 0 ||
          symlink((folder + "small").c_str(), tiny.c_str()) != 0)
        break;
    }
    f.bigHundred = folder + "bigB001";
    f.smallHundred = folder + "smallC001";
    return f;
  }();
  return files;
}

KxStringArray RadNames(const std::string& path)
{
  KxStringArray names;
  names.Add(KxStringFromUTF8(path.c_str(), int(path.size())));
  return names;
}

void RunRead(benchmark::State& state)
{
  const RadBenchFiles& files = Files();
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    MqRadiossReader reader;
    KxFRMetaData meta;
    if (!reader.Init(RadNames(files.run[0]), nullptr) || !reader.GetMetaData(meta, nullptr) ||
        meta.m_apStates.GetSize() != 3) {
      state.SkipWithError("open failed");
      return;
    }
    for (int s = 0; s < 3; s++) {
      KxFRGeometrySpec spec;
      spec.m_iStateID = s;
      KxFRGeometryData geometry;
      KxFRResultSpec request;
      request.m_iStateID = s;
      request.m_iResultID = 1;  // the facets' function
      KxFRResultData result;
      KxFRDisplacementData displacements;
      if (!reader.GetGeometry(spec, geometry, nullptr) ||
          !reader.GetResults(request, result, nullptr) ||
          !reader.GetDisplacements(request, displacements, nullptr)) {
        state.SkipWithError("read failed");
        return;
      }
      if (geometry.GetElementGroup(0)->m_iNumElements != 2 * kBricks * kBricks * kBricks) {
        state.SkipWithError("elements missing");
        return;
      }
      benchmark::DoNotOptimize(displacements.GetBlock(0)->GetVectors());
    }
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles(files.run), start);
  state.SetBytesProcessed(int64_t(state.iterations()) * files.runBytes);
}
BENCHMARK(RunRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two floors of the run's files as rows of their own.
void FloorFresh(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles(Files().run), false);
}
BENCHMARK(FloorFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorTouched(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles(Files().run), true);
}
BENCHMARK(FloorTouched)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a run of 100 files: argument 0 the small files, 1 the large ones. The counter
// is the time per file.
void OpenHundred(benchmark::State& state)
{
  const RadBenchFiles& files = Files();
  const std::string& first = state.range(0) ? files.bigHundred : files.smallHundred;
  for (auto _ : state) {
    KxRadiossFileSet set;
    set.Open(KxStringFromUTF8(first.c_str(), int(first.size())));
    if (set.GetNumFiles() != 100) {
      state.SkipWithError("run incomplete");
      return;
    }
  }
  state.counters["per_file"] = benchmark::Counter(
      double(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(OpenHundred)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
