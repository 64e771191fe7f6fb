// Node labels of a part of 1,000,000 nodes (a 1000 x 1000 grid) in an off-screen view,
// against one pass over its coordinates with the view-volume test. Wide: a quarter of
// the nodes in view, so the labels are sampled; close: a few hundred in view, so the
// nearest are sorted. Counter: pass_ratio (label pass / plain pass), at most 3 wanted.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxLabelDrawer.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartitioner.h"
#include "KxRenderContextWin.h"

namespace {

constexpr int kGrid = 1000;

struct LabelScene {
  KxRenderContextWin context;
  KxDrawContext dc;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDisplayNodes> display;
  KxPart part{KX_PART_OWNER_FRAME};
  bool ok = false;

  LabelScene()
  {
    context.SetAutoDelete(false);
    if (!context.Create(64, 64, 24, 24)) return;
    dc.SetRenderContext(&context);
    if (!dc.MakeCurrent()) return;
    nodes = KxRefPtr<KxNodes>(new KxNodes);
    if (!nodes->SetNumNodes(kGrid * kGrid)) return;
    // The plane x = 0, y and z from -20 to 20.
    for (int i = 0; i < kGrid * kGrid; i++)
      (*nodes->GetCoordinates())[i] =
          KxVector(0, -20.0f + 0.04f * float(i % kGrid), -20.0f + 0.04f * float(i / kGrid));
    display = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
    display->SetNodes(nodes.get());
    part.SetDisplayNodes(display.get());
    ok = true;
  }
  // The eye on the x axis at `distance`, 90 degrees (wide) or a narrow cone (close).
  void Look(float distance, float halfWindow)
  {
    dc.SetViewport(0, 0, 64, 64, 1);
    dc.SetProjection(1, 100, true, KxRect(-halfWindow, -halfWindow, halfWindow, halfWindow), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(distance, 0, 0, 0, 0, 0, 0, 1, 0);
    dc.CaptureMatrices();
  }
};

LabelScene& TheLabelScene()
{
  static LabelScene scene;
  return scene;
}

int PlainPass(LabelScene& s)
{
  KxPartitionerPlanes planes;
  s.dc.GetFrustumPlanes(&planes, false);
  const KxVector* xyz = s.display->GetCoordinateData();
  int inside = 0;
  for (int i = 0; i < kGrid * kGrid; i++) inside += planes.IsInside(xyz[i]) ? 1 : 0;
  return inside;
}

void NodeLabels(benchmark::State& state, float distance, float halfWindow)
{
  LabelScene& s = TheLabelScene();
  if (!s.ok) {
    state.SkipWithError("no off-screen context");
    return;
  }
  s.Look(distance, halfWindow);
  using Clock = std::chrono::steady_clock;
  double labelSeconds = 0, plainSeconds = 0;
  int labels = 0, inside = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.part.DrawNodeLabels(s.dc, false, 1, nullptr);
    const auto t1 = Clock::now();
    inside = PlainPass(s);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(inside);
    labels = s.dc.GetLabelDrawer()->GetNumLabels();
    s.dc.ClearQueuedLabels();
    labelSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["labels"] = labels;
  state.counters["in_view"] = inside;
  state.counters["pass_ratio"] = plainSeconds > 0 ? labelSeconds / plainSeconds : 0;
}

void BM_NodeLabelsSampled(benchmark::State& state)
{
  NodeLabels(state, 10.0f, 1.0f);
}
BENCHMARK(BM_NodeLabelsSampled)->Unit(benchmark::kMillisecond);

void BM_NodeLabelsNearest(benchmark::State& state)
{
  NodeLabels(state, 10.0f, 0.05f);
}
BENCHMARK(BM_NodeLabelsNearest)->Unit(benchmark::kMillisecond);

}  // namespace
