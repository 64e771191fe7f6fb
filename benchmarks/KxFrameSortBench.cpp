// The draw order of the sorted transparency pass for 1M quadrilaterals in 100 parts,
// against computing the same squared eye distances and sorting (distance, record) keys
// with std::sort; with TBB off and on, and for a model full of equal distances (every
// part the same grid, centred on the view axis) against one without ties.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "KxAPISwitches.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameDrawPass.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxRenderContextWin.h"

namespace {

const int kParts = 100;
const int kSide = 100;  // quadrilaterals per part: kSide x kSide
const int kSize = 64;

struct Scene {
  KxRenderContextWin rc;
  KxDrawContext dc;
  std::unique_ptr<KxFrame> plain;
  std::unique_ptr<KxFrame> ties;
  KxIntArray list;
  int count = 0;
  bool ok = false;
  Scene()
  {
    ok = rc.Create(kSize, kSize, 24, 24) && rc.MakeCurrent();
    rc.SetAutoDelete(false);
    if (!ok) return;
    dc.SetRenderContext(&rc);
    ok = dc.MakeCurrent();
    dc.SetViewport(0, 0, kSize, kSize, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    dc.CaptureMatrices();
    plain.reset(MakeFrame(false));
    ties.reset(MakeFrame(true));
    for (int p = 0; p < kParts; p++) list.Add(p);
    count = kParts * kSide * kSide;
  }
  ~Scene()
  {
    plain.reset();
    ties.reset();
    dc.SetRenderContext(nullptr);
  }

  // A grid of quadrilaterals per part; with ties every part is the same grid centred on
  // the view axis, else each part lies at its own depth with jittered nodes.
  static KxFrame* MakeFrame(bool ties)
  {
    KxFrame* frame = new KxFrame();
    frame->SetNumParts(kParts);
    uint32_t seed = 7;
    for (int p = 0; p < kParts; p++) {
      KxRefPtr<KxNodes> nodes(new KxNodes);
      const int n = kSide + 1;
      nodes->SetNumNodes(n * n);
      for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
          seed = seed * 1664525u + 1013904223u;
          const float jitter = ties ? 0.0f : float(seed >> 8) / float(1 << 24) * 0.01f;
          (*nodes->GetCoordinates())[j * n + i] =
              KxVector(float(i - kSide / 2) + jitter, float(j - kSide / 2),
                       ties ? -50.0f : -50.0f - float(p) - jitter);
        }
      KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
      ifs->CreatePolygonStartArray();
      ifs->CreatePolygonNodeCountArray();
      for (int j = 0; j < kSide; j++)
        for (int i = 0; i < kSide; i++) {
          const int quad[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i};
          ifs->AddPolygon(quad, 4, j * kSide + i);
        }
      ifs->UpdateConstNumPolygonNodes();
      KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
      display->SetNodes(nodes.get());
      KxPart* part = new KxPart(KX_PART_OWNER_FRAME);
      part->SetPartIFS(ifs.get());
      part->SetDisplayNodes(display.get());
      frame->SetPart(p, part);
    }
    return frame;
  }
};

Scene& TheScene()
{
  static Scene scene;
  return scene;
}

void DrawOrder(benchmark::State& state, bool tbb, bool ties)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  const bool saved = KxAPIGetUseTBB();
  KxAPISetUseTBB(tbb);
  KxFrame* frame = ties ? s.ties.get() : s.plain.get();
  std::vector<KxSortedPolygon> records(static_cast<size_t>(s.count));
  for (auto _ : state) {
    KxIntArray order;
    if (!frame->ComputeSortedPolyDrawOrder(&s.dc, s.list, s.count, records.data(), &order))
      return state.SkipWithError("no order");
    benchmark::DoNotOptimize(order.GetData());
  }
  KxAPISetUseTBB(saved);
  // Records and the sort keys (which become the order in place) are all the pass holds.
  state.counters["bytes_per_polygon"] = double(sizeof(KxSortedPolygon) + sizeof(uint64_t));
}

// The same distances into (distance, record) keys, sorted with std::sort.
void Baseline(benchmark::State& state, bool ties)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  KxFrame* frame = ties ? s.ties.get() : s.plain.get();
  struct Key {
    float d;
    KxSortedPolygon record;
  };
  std::vector<Key> keys(static_cast<size_t>(s.count));
  KxVector eye;
  s.dc.GetEyePosition(&eye);
  for (auto _ : state) {
    size_t k = 0;
    for (int p = 0; p < kParts; p++) {
      const KxPart* part = frame->GetPart(p);
      const KxPartIFS* ifs = part->GetPartIFS();
      const KxVectorArray& c = *part->GetCurrentNodeCoordinates();
      for (int i = 0; i < ifs->GetNumPolygons(); i++) {
        const int* nodes = ifs->GetPolygonNodes(i);
        const int count = ifs->GetPolygonNodeCount(i);
        KxVector centre(0, 0, 0);
        for (int j = 0; j < count; j++) centre += c[nodes[j]];
        centre *= 1.0f / float(count);
        const KxVector v = centre - eye;
        keys[k++] = {v.x * v.x + v.y * v.y + v.z * v.z, {p, i}};
      }
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.d < b.d; });
    benchmark::DoNotOptimize(keys.data());
  }
}

BENCHMARK_CAPTURE(Baseline, no_ties, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawOrder, tbb_off_no_ties, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawOrder, tbb_on_no_ties, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Baseline, ties, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawOrder, tbb_off_ties, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawOrder, tbb_on_ties, true, true)->Unit(benchmark::kMillisecond);

}  // namespace
