// A length plot along a path of about 2,000 points over the cut plane x = 50.5 through a
// block of 100 x 100 x 100 hexahedra, for a node result (t = y) that the plane does not
// show, so that the plane's part is recomputed for it; against recomputing that plane's
// part for the result alone, same run. The ratio is the figure that matters: the plot
// should cost little more than the recomputation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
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

double Seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  // Node results s = x and t = y.
  benchsession::FrameSession session(new benchhex::HexBlockReader(kCells, {{u"s", 0}, {u"t", 1}}),
                                     u"block");
  KxDatabase* database = session.Database();
  KxFrameSet* frameSet = session.FrameSet();
  if (!frameSet) {
    state.SkipWithError("no database or frame set");
    return;
  }
  KxFrameGenerator& generator = *frameSet->GetFrameGenerator();
  generator.SetStateIDs(KxIntArray(1));
  const KxResultID s(benchsession::ScalarResultID(*database, u"s"), -1),
      t(benchsession::ScalarResultID(*database, u"t"), -1);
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
}

BENCHMARK(BM_SurfacePathOverCutPlane)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
