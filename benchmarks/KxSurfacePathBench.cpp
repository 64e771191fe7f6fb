// A length plot along a path of about 2,000 points over the cut plane x = 50.5 through a
// block of 100 x 100 x 100 hexahedra, for a node result (t = y) that the plane does not
// show, so that the plane's part is recomputed for it; against recomputing that plane's
// part for the result alone, same run. The ratio is the figure that matters: the plot
// should cost little more than the recomputation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "KxCutPlane.h"
#include "KxCutPlaneManager.h"
#include "KxDataFEMInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxError.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "KxSurfacePath.h"

namespace {

const int kCells = 100;
const int kPoints = kCells + 1;

// One part of kCells^3 hexahedra with node results s = x (ID 1) and t = y (ID 2).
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
    for (int r = 1; r <= 2; r++) {
      KxFRResult* result = new KxFRResult;
      result->m_iID = r;
      result->m_iKind = 1;
      result->m_iNumComponents = 1;
      result->m_iMapping = 1;
      result->m_sName = KxString(r == 1 ? u"s" : u"t");
      md.m_apResults.Add(result);
    }
    KxFRState* state = new KxFRState;
    state->m_iID = 1;
    state->m_iReferenceKind = 1;
    state->m_sName = KxString(u"State");
    KxIntArray models(1), variants(0);
    state->SetGeometries(&models, &variants);
    md.m_apStates.Add(state);
    return true;
  }
  static int Node(int i, int j, int k) { return i + kPoints * (j + kPoints * k); }
  bool GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData& data, KxProgress*) override
  {
    KxFRNodeGroup* nodes = new KxFRNodeGroup;
    nodes->Allocate(kPoints * kPoints * kPoints, false);
    for (int k = 0; k < kPoints; k++)
      for (int j = 0; j < kPoints; j++)
        for (int i = 0; i < kPoints; i++)
          nodes->SetCoordinate(Node(i, j, k), float(i), float(j), float(k));
    data.AddNodeGroup(nodes);
    KxFRElementGroup* elements = new KxFRElementGroup;
    const int n = kCells * kCells * kCells;
    elements->Allocate(n, 8 * n, 0, false, false);
    elements->m_iUniformType = 9;
    elements->m_iNodeGroupIndex = 0;
    int e = 0;
    for (int k = 0; k < kCells; k++)
      for (int j = 0; j < kCells; j++)
        for (int i = 0; i < kCells; i++, e++) {
          const int c[8] = {Node(i, j, k),
                            Node(i + 1, j, k),
                            Node(i + 1, j + 1, k),
                            Node(i, j + 1, k),
                            Node(i, j, k + 1),
                            Node(i + 1, j, k + 1),
                            Node(i + 1, j + 1, k + 1),
                            Node(i, j + 1, k + 1)};
          elements->SetStartIndex(e, 8 * e);
          for (int v = 0; v < 8; v++) elements->SetConnectivityAt(8 * e + v, c[v]);
        }
    data.AddElementGroup(elements);
    return true;
  }
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*) override
  {
    KxFRResultBlock* block = new KxFRResultBlock;
    const bool x = spec.m_iResultID == 1;
    if (block->Allocate(kPoints * kPoints * kPoints, 1, false))
      for (int k = 0; k < kPoints; k++)
        for (int j = 0; j < kPoints; j++)
          for (int i = 0; i < kPoints; i++) block->GetValues()[Node(i, j, k)] = float(x ? i : j);
    data.Add(block);
    return true;
  }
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

double Seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int ResultID(const KxDatabase& database, const char16_t* name)
{
  const KxDataResultInfoINPArray& infos = database.GetMetaData()->m_apScalarInfo;
  for (int i = 0; i < infos.GetSize(); i++)
    if (infos[i] && infos[i]->m_sName == KxString(name)) return infos[i]->m_iID;
  return -1;
}

// The node of the part nearest to (50.5, y, z).
int NearestNode(const KxPart& part, float y, float z)
{
  const KxVectorArray& points = *part.GetDisplayNodes()->GetCoordinates();
  int best = -1;
  float bestDistance = 1e30f;
  for (int i = 0; i < points.GetCount(); i++) {
    const float d = (points[i] - KxVector(50.5f, y, z)).Length();
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

void BM_SurfacePathOverCutPlane(benchmark::State& state)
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
  const KxResultID s(ResultID(*database, u"s"), -1), t(ResultID(*database, u"t"), -1);
  generator.SetFringeResultID(s);
  KxFrame* frame = generator.GenerateDisplayModel(nullptr) ? frameSet->GetFrame(0) : nullptr;
  KxCutPlaneManager* planes = frameSet->GetCutPlaneManager();
  if (!frame || planes->Add(-1) != 0) {
    state.SkipWithError("generation failed");
    return;
  }
  KxCutPlane* plane = planes->GetCutPlane(0);
  plane->SetPoint(KxVector(50.5f, 0, 0));
  plane->SetNormal(KxVector(1, 0, 0));
  plane->SetMapScalarResultID(s);
  frame->UpdateCutPlanes(*planes, false, nullptr);
  KxPart* part =
      frame->GetNumDisplayCutPlanes() == 1 && frame->GetDisplayCutPlane(0)->GetNumParts() == 1
          ? frame->GetDisplayCutPlane(0)->GetPart(0)
          : nullptr;
  if (!part) {
    state.SkipWithError("no cut plane part");
    return;
  }
  // Way points zigzag over the plane: twenty pairs of about 105 crossings each.
  std::vector<KxSelectItem> items;
  for (int w = 0; w <= 20; w++) {
    KxSelectItem item;
    item.frame.iIdx = 0;
    item.ubPartType = KX_PART_OWNER_CUT_PLANE;
    item.partTypeItem.iIdx = 0;
    item.part.iIdx = 0;
    item.node.iIdx = NearestNode(*part, w % 2 ? 100.0f : 0.0f, float(w * 5));
    items.push_back(item);
  }
  KxSurfacePath path;
  if (!path.SetupFromSelection(frameSet, KX_SELECT_NODE, items, true)) {
    state.SkipWithError("no path");
    return;
  }
  // Load t once, as the first plot would.
  KxFloatArray distances, values;
  if (!path.InterpolateScalarsOnPath(t, 1, distances, values)) {
    state.SkipWithError("plot failed");
    return;
  }
  KxCutPlane forT(*plane);
  forT.SetMapScalarResultID(t);
  KxPart* model = frame->GetPart(0);

  double plot = 0.0, recompute = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<KxPart> alone(model->CreateCutPlanePart(forT));
    recompute += Seconds(start);
    benchmark::DoNotOptimize(alone.get());
    distances.Remove(0);
    values.Remove(0);
    start = std::chrono::steady_clock::now();
    path.InterpolateScalarsOnPath(t, 1, distances, values);
    plot += Seconds(start);
  }
  const double n = double(state.iterations());
  state.counters["path_points"] = values.GetCount();
  state.counters["plot_ms"] = plot / n * 1000;
  state.counters["recompute_ms"] = recompute / n * 1000;
  state.counters["plot_ratio"] = plot / recompute;
  manager.RemoveAllFrameSets();
  dataManager.SetUsedResultSource(nullptr);
}

BENCHMARK(BM_SurfacePathOverCutPlane)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
