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
const int kPoints = kCells + 1;
const int kElements = kCells * kCells * kCells;
const int kNodes = kPoints * kPoints * kPoints;

int NodeAt(int i, int j, int k)
{
  return i + kPoints * (j + kPoints * k);
}

void Coordinates(std::vector<float>* xyz)
{
  xyz->resize(size_t(kNodes) * 3);
  for (int k = 0; k < kPoints; k++)
    for (int j = 0; j < kPoints; j++)
      for (int i = 0; i < kPoints; i++) {
        float* p = xyz->data() + size_t(NodeAt(i, j, k)) * 3;
        p[0] = float(i);
        p[1] = float(j);
        p[2] = float(k) + 0.001f * float((i * j) % 97);
      }
}

void Connectivity(std::vector<int>* nodes)
{
  nodes->resize(size_t(kElements) * 8);
  int* c = nodes->data();
  for (int k = 0; k < kCells; k++)
    for (int j = 0; j < kCells; j++)
      for (int i = 0; i < kCells; i++) {
        const int corner[8] = {NodeAt(i, j, k),
                               NodeAt(i + 1, j, k),
                               NodeAt(i + 1, j + 1, k),
                               NodeAt(i, j + 1, k),
                               NodeAt(i, j, k + 1),
                               NodeAt(i + 1, j, k + 1),
                               NodeAt(i + 1, j + 1, k + 1),
                               NodeAt(i, j + 1, k + 1)};
        for (int n = 0; n < 8; n++) *c++ = corner[n];
      }
}

class BlockReader : public KxFEMReader {
 public:
  KxFEMReader* CreateInstance() override { return new BlockReader; }
  bool IsKnownDatabaseType(const KxStringArray&) override { return true; }
  bool GetReaderInfo(KxFEMReaderInfo&) override { return true; }
  bool Init(const KxStringArray&, KxProgress*) override { return true; }
  bool Close() override { return true; }
  bool GetMetaData(KxFRMetaData& md, KxProgress*) override
  {
    KxFRGeometry* geometry = new KxFRGeometry;
    geometry->m_iID = 1;
    KxFRGeometryGroup* group = new KxFRGeometryGroup;
    group->m_iID = 1;
    geometry->m_apGroups.Add(group);
    md.m_apGeometries.Add(geometry);
    KxFRState* state = new KxFRState;
    state->m_iID = 1;
    state->m_iReferenceKind = 1;
    state->m_fReferenceValue = 1.0f;
    state->m_sName = KxString(u"State");
    KxIntArray models(1), variants(0);
    state->SetGeometries(&models, &variants);
    md.m_apStates.Add(state);
    return true;
  }
  bool GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData& data, KxProgress*) override
  {
    std::vector<float> xyz;
    Coordinates(&xyz);
    KxFRNodeGroup* nodes = new KxFRNodeGroup;
    nodes->Allocate(kNodes, false);
    for (int n = 0; n < kNodes; n++)
      nodes->SetCoordinate(n, xyz[size_t(n) * 3], xyz[size_t(n) * 3 + 1], xyz[size_t(n) * 3 + 2]);
    data.AddNodeGroup(nodes);
    std::vector<int> connectivity;
    Connectivity(&connectivity);
    KxFRElementGroup* elements = new KxFRElementGroup;
    elements->Allocate(kElements, 8 * kElements, 0, false, false);
    elements->m_iUniformType = 9;
    elements->m_iNodeGroupIndex = 0;
    for (int e = 0; e < kElements; e++) {
      elements->SetStartIndex(e, 8 * e);
      for (int n = 0; n < 8; n++)
        elements->SetConnectivityAt(8 * e + n, connectivity[size_t(e) * 8 + n]);
    }
    data.AddElementGroup(elements);
    return true;
  }
  bool GetResults(const KxFRResultSpec&, KxFRResultData&, KxProgress*) override { return false; }
};

class NoViews : public KxFrameSetDisplayLink {
 public:
  KxDataManager* GetDataManager() override { return m_dataManager; }
  KxInfoHandler* GetInfoHandler() override { return nullptr; }
  KxViewManager* GetViewManager() override { return nullptr; }
  void ValidateCurrentFrames(int) override {}
  bool GetTwoSidedLighting(KxView*) override { return false; }
  KxDataManager* m_dataManager = nullptr;
};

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
  KxDataManager dataManager(nullptr);
  dataManager.GetInterfaceDirectory()->AddInterface(
      new KxDataFEMInterface(new BlockReader, 1001, nullptr));
  KxDatabase* database = dataManager.OpenDatabase(0, KxString(u"block"), nullptr);
  KxFrameSetManager manager(nullptr);
  NoViews link;
  link.m_dataManager = &dataManager;
  manager.SetDisplayLink(&link);
  dataManager.SetUsedResultSource(&manager);
  KxFrameSet* frameSet = database ? KxFrameSet::Create(1) : nullptr;
  if (!frameSet || manager.m_apFrameSets.Add(frameSet) < 0) {
    state.SkipWithError("no database or frame set");
    return;
  }
  KxFrameGenerator& generator = *frameSet->GetFrameGenerator();
  generator.SetDatabaseID(database->GetID());
  generator.SetStateIDs(KxIntArray(1));
  generator.SetFEMModelID(1);
  if (!generator.GenerateDisplayModel(nullptr)) {
    state.SkipWithError("generation failed");
    return;
  }
  KxView view(1);
  view.AddFrameSet(frameSet);
  std::vector<float> xyz;
  std::vector<int> connectivity;
  Coordinates(&xyz);
  Connectivity(&connectivity);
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
  manager.RemoveAllFrameSets();
  dataManager.SetUsedResultSource(nullptr);
  std::remove(fem.c_str());
  std::remove(polygon.c_str());
  std::remove(bare.c_str());
}

BENCHMARK(BM_KxFxExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
