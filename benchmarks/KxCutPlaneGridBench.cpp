// The regular grid of a cut plane through a block of 100 x 100 x 100 hexahedra: the
// slice (100 x 100 quadrilaterals with a scalar and a vector at every node) sampled at
// 1001 x 1001 points, against a loop that runs only each polygon's even-odd test over the
// grid points of its bounding rectangle; and the grid's vectors drawn through the grid
// against the same vector drawer drawing them directly, same run. The grid is timed on
// TBB's workers as the program runs it and sequentially. The ratios are the
// figures that matter.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "KxAPISwitches.h"
#include "KxBoundingBox.h"
#include "KxCutPlane.h"
#include "KxCutPlaneGrid.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxGeometryMath.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxRenderContextWin.h"
#include "KxVectorDrawer.h"
#include "KxVectorSettings.h"
#include "tests/pyxantapi/frames/CutPlanePartSupport.h"

namespace {

const int kCells = 100;         // quadrilaterals along each side of the slice
const float kSpacing = 0.001f;  // relative: 1001 points along each side

// The slice z = 0 over (0, 0) .. (100, 100), scalar x + y and vector (1, y / 100, 0).
KxDisplayCutPlane* MakeSlice()
{
  KxPart* part = cutplanetest::MakeLatticePart(
      kCells + 1, [](int i, int j) { return float(i + j); },
      [](int, int j) { return KxVector(1.0f, float(j) / 100.0f, 0.0f); });
  auto* item = new KxDisplayCutPlane;
  KxCutPlane definition;
  definition.SetPoint(KxVector(0, 0, 0));
  definition.SetNormal(KxVector(0, 0, 1));
  item->SetDefinition(definition);
  item->AddPart(part);
  return item;
}

KxBoundingBox Box()
{
  KxBoundingBox box;
  box.Add(KxVector(0, 0, -1));
  box.Add(KxVector(float(kCells), float(kCells), 1));
  return box;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double g_grid = 0, g_gridSequential = 0, g_tests = 0, g_throughGrid = 0, g_direct = 0;

void Keep(double* best, double t)
{
  if (*best == 0 || t < *best) *best = t;
}

// Argument 1: on TBB's workers, as the program runs; 0: the sequential loop.
void BM_ComputeGrid(benchmark::State& state)
{
  const bool saved = KxAPIGetUseTBB();
  KxAPISetUseTBB(state.range(0) != 0);
  double* best = state.range(0) != 0 ? &g_grid : &g_gridSequential;
  KxDisplayCutPlane* item = MakeSlice();
  const KxBoundingBox box = Box();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool built = item->ComputeGrid(kSpacing, true, 0.5f, 0.5f, 0.0f, box);
    Keep(best, Seconds(t0));
    if (!built) state.SkipWithError("no grid");
  }
  state.counters["points"] = item->GetGrid() ? item->GetGrid()->GetNumPoints() : 0;
  delete item;
  KxAPISetUseTBB(saved);
}

// The same grid coordinates, polygons and bounding rectangles; only the even-odd test.
void BM_EvenOddTestsOnly(benchmark::State& state)
{
  const int points = int(1.0f / kSpacing) + 1;
  const float cells = float(points - 1) / float(kCells);
  const KxVector up(0, 0, 1);
  long long inside = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    inside = 0;
    for (int j = 0; j < kCells; j++)
      for (int i = 0; i < kCells; i++) {
        const float polygon[12] = {float(i) * cells,     float(j) * cells,     0,
                                   float(i + 1) * cells, float(j) * cells,     0,
                                   float(i + 1) * cells, float(j + 1) * cells, 0,
                                   float(i) * cells,     float(j + 1) * cells, 0};
        const int i0 = int(std::floor(polygon[0])),
                  i1 = std::min(points - 1, int(std::ceil(polygon[3])));
        const int j0 = int(std::floor(polygon[1])),
                  j1 = std::min(points - 1, int(std::ceil(polygon[7])));
        for (int b = j0; b <= j1; b++)
          for (int a = i0; a <= i1; a++)
            inside +=
                KxIsPointInPolygon(up, polygon, 4, KxVector(float(a) + 0.5f, float(b) + 0.5f, 0));
      }
    benchmark::DoNotOptimize(inside);
    Keep(&g_tests, Seconds(t0));
  }
  state.counters["inside"] = double(inside);
}

// One off-screen context for the drawing benchmarks.
struct Scene {
  KxRenderContextWin rc;
  KxDrawContext dc;
  KxDisplayCutPlane* item = nullptr;
  KxVectorSettings settings;
  KxCutPlanePartAttributes attributes;
  bool ok = false;
  Scene()
  {
    ok = rc.Create(1024, 1024, 24, 24) && rc.MakeCurrent();
    rc.SetAutoDelete(false);
    if (!ok) return;
    dc.SetRenderContext(&rc);
    ok = dc.MakeCurrent();
    dc.SetModelSize(150.0f);
    glViewport(0, 0, 1024, 1024);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 100, 0, 100, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    item = MakeSlice();
    ok = item->ComputeGrid(kSpacing, true, 0.5f, 0.5f, 0.0f, Box());
    settings.SetAutoScale(false);
    settings.SetNullVectorThreshold(0.0f);
  }
  ~Scene()
  {
    delete item;
    dc.SetRenderContext(nullptr);
  }
};

Scene& TheScene()
{
  static Scene scene;
  return scene;
}

void BM_GridVectors(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const auto t0 = std::chrono::steady_clock::now();
    s.item->GetGrid()->DrawVectors(&s.dc, nullptr, s.attributes, &s.settings, nullptr, 0.05f);
    glFinish();
    Keep(&g_throughGrid, Seconds(t0));
  }
}

void BM_DrawerDirectly(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  auto* drawer = dynamic_cast<KxVectorDrawer*>(s.dc.GetContextObject(200, 0));
  if (!drawer) return state.SkipWithError("the grid made no drawer");
  const KxCutPlaneGrid& grid = *s.item->GetGrid();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const auto t0 = std::chrono::steady_clock::now();
    drawer->Begin(s.dc);
    const unsigned char* valid = grid.GetFlags().GetData();
    for (int k = 0; k < grid.GetNumPoints(); k++) {
      KxVector v;
      if (valid[k] && drawer->FilterAndScaleVector((*grid.GetVectors())[k], &v))
        drawer->DrawVector(s.dc, grid[k], v);
    }
    drawer->End(s.dc);
    glFinish();
    Keep(&g_direct, Seconds(t0));
  }
}

void BM_Ratios(benchmark::State& state)
{
  for (auto _ : state) {}
  if (g_tests > 0) state.counters["grid_vs_tests"] = g_grid / g_tests;
  if (g_tests > 0) state.counters["sequential_grid_vs_tests"] = g_gridSequential / g_tests;
  if (g_direct > 0) state.counters["vectors_vs_drawer"] = g_throughGrid / g_direct;
}

}  // namespace

BENCHMARK(BM_ComputeGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EvenOddTestsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridVectors)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawerDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ratios)->Iterations(1);
