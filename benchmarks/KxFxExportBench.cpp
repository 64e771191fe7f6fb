// KxFx export of 1,000,000 hexahedra (a 100 x 100 x 100 block, one part, one state) from a
// view, binary members at compression level 6, against bare libzip writing the same
// arrays (the node coordinates and the element connectivity) at the same level in the
// same run. Counters: fem_ms and polygon_ms (one AddCase into a new archive, with Create
// and Close), libzip_ms (the two arrays and nothing else), fem_ratio (fem / libzip; the
// target is at most 1.3) and polygon_ratio beside it.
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

// The same two arrays through libzip alone, as binary members at level 6.
bool WriteBare(const std::string& path, const std::vector<float>& xyz, const std::vector<int>& c)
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
  const bool ok = add("Nodes0001.dat", xyz.data(), xyz.size() * sizeof(float)) &&
                  add("Elements0001.dat", c.data(), c.size() * sizeof(int));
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

void BM_KxFxExport(benchmark::State& state)
{
  KxError::SetReporting(false);
  benchsession::FrameSession session(new benchhex::HexBlockReader(kCells), u"block");
  KxFrameSet* frameSet = session.FrameSet();
  if (!frameSet) {
    state.SkipWithError("no database or frame set");
    return;
  }
  KxFrameGenerator& generator = *frameSet->GetFrameGenerator();
  generator.SetStateIDs(KxIntArray(1));
  if (!generator.GenerateDisplayModel(nullptr)) {
    state.SkipWithError("generation failed");
    return;
  }
  KxView view(1);
  view.AddFrameSet(frameSet);
  std::vector<float> xyz;
  std::vector<int> connectivity;
  benchhex::Coordinates(kCells, &xyz);
  benchhex::Connectivity(kCells, &connectivity);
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

}  // namespace
