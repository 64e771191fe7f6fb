// KxFx export of 1,000,000 hexahedra (a 100 x 100 x 100 block, one part) from a view,
// binary members at compression level 6, against bare libzip writing the same arrays at
// the same level in the same run.
// - One state: fem_ms and polygon_ms (one AddCase into a new archive, with Create and
//   Close) against libzip_ms (node coordinates and element connectivity); fem_ratio
//   (fem / libzip; the target is at most 1.3) and polygon_ratio beside it.
// - Four states with a node result shown as fringes: results_ms (the FEM model) against
//   libzip_results_ms (the two arrays and the four value arrays); results_ratio (the
//   target is at most 1.3).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxOKxFxExport.h"
#include "KxView.h"

namespace {

const int kCells = 100;

template <class F>
double Seconds(F f)
{
  const auto start = std::chrono::steady_clock::now();
  if (!f()) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ScratchFile(const char* name)
{
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + name;
}

// The same arrays through libzip alone, as binary members at level 6: the geometry and
// one value array per state.
bool WriteBare(const std::string& path, const std::vector<float>& xyz, const std::vector<int>& c,
               const std::vector<std::vector<float>>& values = {})
{
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  auto add = [&](const char* name, const void* data, size_t bytes) {
    zip_source_t* source = zip_source_buffer(archive, data, bytes, 0);
    const zip_int64_t index = source ? zip_file_add(archive, name, source, 0) : -1;
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) == 0;
  };
  bool ok = add("Nodes0001.dat", xyz.data(), xyz.size() * sizeof(float)) &&
            add("Elements0001.dat", c.data(), c.size() * sizeof(int));
  for (size_t s = 0; ok && s < values.size(); s++) {
    const std::string name = "ResultValues000" + std::to_string(s + 1) + ".dat";
    ok = add(name.c_str(), values[s].data(), values[s].size() * sizeof(float));
  }
  if (!ok) {
    zip_discard(archive);
    return false;
  }
  return zip_close(archive) == 0;
}

bool Export(KxView& view, bool polygonModel, const std::string& path)
{
  KxFxExport writer;
  writer.GetOptions().m_bPolygonModel = polygonModel;
  return writer.Create(KxString(path.c_str())) && writer.AddCase(&view, nullptr, -1, false) > 0 &&
         writer.Close();
}

// Generates the session's frame set for the states (with the named fringe result when
// given), puts it into the view and gives the block's plain arrays; false (skipped) on
// failure.
bool Prepare(benchmark::State& state, benchsession::FrameSession& session, const KxIntArray& states,
             const char16_t* fringeName, KxView* view, std::vector<float>* xyz,
             std::vector<int>* connectivity)
{
  KxFrameSet* frameSet = session.FrameSet();
  if (!frameSet) {
    state.SkipWithError("no database or frame set");
    return false;
  }
  KxFrameGenerator& generator = *frameSet->GetFrameGenerator();
  generator.SetStateIDs(states);
  if (fringeName)
    generator.SetFringeResultID(
        KxResultID(benchsession::ScalarResultID(*session.Database(), fringeName), -1));
  if (!generator.GenerateDisplayModel(nullptr)) {
    // The innermost cause tells why.
    const KxError* error = generator.GetErrorRecord();
    while (error && error->GetCause()) error = error->GetCause();
    int bytes = 0;
    char* text = error ? error->GetText().ToUTF8(&bytes) : nullptr;
    const std::string why = std::string("generation failed: ") + (text ? text : "");
    delete[] text;
    state.SkipWithError(why.c_str());
    return false;
  }
  view->AddFrameSet(frameSet);
  benchhex::Coordinates(kCells, xyz);
  benchhex::Connectivity(kCells, connectivity);
  return true;
}

void BM_KxFxExport(benchmark::State& state)
{
  KxError::SetReporting(false);
  benchsession::FrameSession session(new benchhex::HexBlockReader(kCells), u"block");
  KxView view(1);
  std::vector<float> xyz;
  std::vector<int> connectivity;
  if (!Prepare(state, session, KxIntArray(1), nullptr, &view, &xyz, &connectivity)) return;
  const std::string fem = ScratchFile("kxfx_export_bench_fem.kxfx");
  const std::string polygon = ScratchFile("kxfx_export_bench_polygon.kxfx");
  const std::string bare = ScratchFile("kxfx_export_bench_bare.zip");
  double femTime = 0, polygonTime = 0, bareTime = 0;
  for (auto _ : state) {
    bareTime += Seconds([&] { return WriteBare(bare, xyz, connectivity); });
    femTime += Seconds([&] { return Export(view, false, fem); });
    polygonTime += Seconds([&] { return Export(view, true, polygon); });
  }
  if (femTime < 0 || polygonTime < 0 || bareTime < 0) state.SkipWithError("a write failed");
  const double n = double(state.iterations());
  state.counters["libzip_ms"] = bareTime / n * 1000;
  state.counters["fem_ms"] = femTime / n * 1000;
  state.counters["polygon_ms"] = polygonTime / n * 1000;
  state.counters["fem_ratio"] = femTime / bareTime;
  state.counters["polygon_ratio"] = polygonTime / bareTime;
  view.RemoveFrameSets(0);
  std::remove(fem.c_str());
  std::remove(polygon.c_str());
  std::remove(bare.c_str());
}

BENCHMARK(BM_KxFxExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Four states of the block with the x coordinate (times the state ID) as fringe result.
void BM_KxFxExportResults(benchmark::State& state)
{
  KxError::SetReporting(false);
  benchsession::FrameSession session(new benchhex::HexBlockReader(kCells, {{u"x", 0}}, 4),
                                     u"block");
  KxView view(1);
  std::vector<float> xyz;
  std::vector<int> connectivity;
  if (!Prepare(state, session, KxIntArray(1, 2, 3, 4), u"x", &view, &xyz, &connectivity)) return;
  std::vector<std::vector<float>> values(4);
  for (int s = 0; s < 4; s++)
    for (size_t n = 0; n < xyz.size() / 3; n++)
      values[size_t(s)].push_back(float(s + 1) * xyz[n * 3]);
  const std::string written = ScratchFile("kxfx_export_bench_results.kxfx");
  const std::string bare = ScratchFile("kxfx_export_bench_results_bare.zip");
  double resultsTime = 0, bareTime = 0;
  for (auto _ : state) {
    bareTime += Seconds([&] { return WriteBare(bare, xyz, connectivity, values); });
    resultsTime += Seconds([&] { return Export(view, false, written); });
  }
  if (resultsTime < 0 || bareTime < 0) state.SkipWithError("a write failed");
  const double n = double(state.iterations());
  state.counters["libzip_results_ms"] = bareTime / n * 1000;
  state.counters["results_ms"] = resultsTime / n * 1000;
  state.counters["results_ratio"] = resultsTime / bareTime;
  view.RemoveFrameSets(0);
  std::remove(written.c_str());
  std::remove(bare.c_str());
}

BENCHMARK(BM_KxFxExportResults)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
