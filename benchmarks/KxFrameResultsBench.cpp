// Results on a frame of 1M shell elements in 64 parts (a 125 x 125 grid of
// quadrilaterals each, one polygon per element, node values rising across the grid):
// - the scalar filter (a visible range that hides about half of the polygons),
//   KxFrame::UpdateFringeVisibility with the parallel loop against the sequential one in
//   the same run; counter ratio TBB on / off, at most 0.3 wanted on 8 cores;
// - a new legend range: every part recoloured (no contours) against the plain mapping
//   loop over the same values; counter ratio at most 2 wanted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxAPISwitches.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxElement.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNodes.h"
#include "KxPartDrawSettings.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxScalarSettings.h"
#include "PlainColorCodes.h"

namespace {

const int kParts = 64;
// A side has 125 elements but 126 nodes, so a part holds 15,625 elements on 15,876 nodes; node and
// element arrays therefore use different row strides.
const int kSide = 125;  // 125 x 125 x 64 = 1,000,000 elements
// Part results, legend, frame generator and scalar settings all get this one ID. It ties the
// values to the legend that colours them and to the range that filters them.
const KxResultID kResult(3, -1);

// Builds one part from the bottom up: nodes and elements, then the polygons derived from the
// elements, then the node values. The KxRefPtr locals let go on return, so the data lives on only
// through references held by the part. The caller gets a bare pointer and hands it to the frame.
KxPart* MakePart(int index)
{
  const int n = kSide + 1;
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(n * n);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++)
      (*nodes->GetCoordinates())[j * n + i] = KxVector(float(i), float(j), float(index));
  std::vector<KxElement> records(size_t(kSide) * kSide);
  for (int j = 0; j < kSide; j++)
    for (int i = 0; i < kSide; i++) {
      const int a = j * n + i;
      // The corners run round the cell, not row by row. With n = 126 the first element has a = 0
      // and gets nodes 0, 1, 127, 126; swapping the last two would cross the quadrilateral.
      const int quad[4] = {a, a + 1, a + n + 1, a + n};
      records[size_t(j) * kSide + i].Set(4, quad, 4, -1, -1);
    }
  KxRefPtr<KxDataFEMElements> elements(new KxDataFEMElements);
  elements->AddElement(records.data(), int(records.size()));
  KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
  femPart->SetElements(elements.get());
  femPart->SetNodes(nodes.get());
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  elements->CreateIFS(ifs.get(), nullptr, 0, 0, nullptr, true, false);
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(1);
  data->SetNumResults(n * n, true);
  // k % n is the node's column, so values run from 0 to 125 along i and repeat in every row.
  for (int k = 0; k < n * n; k++) data->SetValue(k, float(k % n));
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetResultID(kResult);
  result->SetDataResult(data.get());
  KxPart* part = new KxPart(KX_PART_OWNER_FRAME);
  part->SetFEMPart(femPart.get());
  part->SetPartIFS(ifs.get());
  part->SetDisplayNodes(display.get());
  part->SetScalarResult(result.get());
  return part;
}

const int kLevels = 17;

// What the view layer tells the parts of a frame set: here only where its legends are.
class BenchDrawLink : public KxPartDrawLink {
 public:
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings*) const override {}
  void GetFrameSetValues(const KxFrameSet* frameSet, KxPartFrameSetValues* out) const override
  {
    out->legendHandler = frameSet ? frameSet->GetColorLegendHandler() : nullptr;
  }
};

struct Scene {
  KxRefPtr<KxFrameSet> frameSet{KxFrameSet::Create()};
  KxFrame* frame = new KxFrame();
  KxColorLegend* legend = nullptr;
  BenchDrawLink link;
  int polygons = 0;
  Scene()
  {
    // The link is registered by address, so the scene must outlive the updates of its parts; the
    // static in TheScene provides for that.
    KxSetPartDrawLink(&link);
    legend = frameSet->CreateColorLegend();
    legend->SetLegendType(KxColorLegend::TYPE_SCALAR);
    legend->SetResultID(kResult);
    legend->SetRange(KxFloatRange(0.0f, float(kSide)), false);
    legend->SetNumLevelColors(kLevels);
    frameSet->GetColorLegendHandler()->Add(legend);
    frameSet->AddFrame(frame);
    frameSet->GetFrameGenerator()->SetFringeResultID(kResult);
    KxScalarSettings* settings = new KxScalarSettings;
    settings->SetResultID(kResult);
    settings->SetShowFilterRange(true);
    // Node values reach 125 and the visible range stops at 62.5. Element columns 0 to 61 lie
    // wholly inside, column 62 straddles the limit with nodes at 62 and 63, and the rest lie
    // outside.
    settings->SetVisibleRange(0.0f, float(kSide) / 2.0f);
    frameSet->AddScalarSettings(settings);
    frame->SetNumParts(kParts);
    frameSet->SetNumPartAttributes(kParts);
    for (int p = 0; p < kParts; p++) {
      frameSet->GetPartAttributes(p)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true);
      KxPart* part = MakePart(p);
      frame->SetPart(p, part);
      polygons += part->GetPartIFS()->GetNumPolygons();
    }
  }
};

// Leaves the TBB switch as it set it, so the caller has to save and restore the old value. The
// switch is set before the clock starts, so only the update is timed.
double TimedUpdate(Scene& s, bool tbb)
{
  KxAPISetUseTBB(tbb);
  const auto t0 = std::chrono::steady_clock::now();
  s.frame->UpdateFringeVisibility(true);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

Scene& TheScene();

void BM_FringeVisibilityTBBAgainstSequential(benchmark::State& state)
{
  Scene& scene = TheScene();
  const bool previous = KxAPIGetUseTBB();
  double on = 0.0, off = 0.0;
  for (auto _ : state) {
    // Both modes run in each repetition, so a slow drift in machine speed affects both sums alike
    // and disturbs the ratio less.
    off += TimedUpdate(scene, false);
    on += TimedUpdate(scene, true);
  }
  KxAPISetUseTBB(previous);
  state.counters["polygons"] = scene.polygons;
  state.counters["tbb_off_ms"] = 1000.0 * off / double(state.iterations());
  state.counters["tbb_on_ms"] = 1000.0 * on / double(state.iterations());
  state.counters["ratio"] = off > 0.0 ? on / off : 0.0;
}
BENCHMARK(BM_FringeVisibilityTBBAgainstSequential)->Unit(benchmark::kMillisecond);

// Built on the first call, which both benchmarks make before their timed loops, and then shared: a
// legend range set by one run is still there in the next.
Scene& TheScene()
{
  static Scene scene;
  return scene;
}

void BM_NewLegendRangeAgainstPlainLoop(benchmark::State& state)
{
  Scene& s = TheScene();
  std::vector<unsigned short> codes(size_t(kSide + 1) * size_t(kSide + 1));
  double recolour = 0.0, plain = 0.0;
  float hi = float(kSide);
  for (auto _ : state) {
    // Each repetition moves the range, as a user dragging the legend's maximum would.
    hi = hi > float(kSide) ? float(kSide) : hi + 1.0f;
    // hi alternates between 126 and 125, starting with 126, so within a run no repetition sets the
    // same range as the one before it.
    const auto t0 = std::chrono::steady_clock::now();
    s.legend->SetRange(KxFloatRange(0.0f, hi), false);
    for (int p = 0; p < kParts; p++) s.frame->GetPart(p)->UpdateScalarColors(true);
    const auto t1 = std::chrono::steady_clock::now();
    for (int p = 0; p < kParts; p++) {
      const KxFloatArray* values =
          KxPartScalarResult::GetDataResult(s.frame->GetPart(p)->GetScalarResult())->GetValues();
      // Uses the values, range and level count that the parts were just recoloured with, so the
      // ratio compares like with like.
      PlainColorCodes(values->GetData(), values->GetCount(), nullptr, values->GetCount(),
                      codes.data(), 0.0f, hi, kLevels, false);
      benchmark::DoNotOptimize(codes.data());
    }
    const auto t2 = std::chrono::steady_clock::now();
    recolour += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  // Part 0 stands for all parts: if its colours are still out of date after the loop, the times do
  // not measure recolouring and the run is reported as an error.
  if (!s.frame->GetPart(0)->GetScalarResult()->IsUpToDate())
    state.SkipWithError("the parts were not recoloured");
  state.counters["recolour_ms"] = 1000.0 * recolour / double(state.iterations());
  state.counters["plain_ms"] = 1000.0 * plain / double(state.iterations());
  state.counters["ratio"] = plain > 0.0 ? recolour / plain : 0.0;
}
BENCHMARK(BM_NewLegendRangeAgainstPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
