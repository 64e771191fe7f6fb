// A fringe part of about 1,000,000 triangles (a 708 x 708 node grid) drawn off screen
// through the part's vertex buffers against the same part in immediate mode, both in
// one run. Counters: buffer_ratio (buffer repaint / immediate repaint, at most 0.5
// wanted), the same for repaints of one path in a row (in_a_row_ratio), the mean
// repaint times, and buffers_built (1 when the repaints really came from the buffers).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxRenderContextWin.h"
#include "KxVBO.h"
#include "tests/pyxantapi/display/PartLinksTestSupport.h"

namespace {

constexpr int kGrid = 708;  // nodes per side: 2 x 707 x 707 triangles
constexpr int kSize = 512;
constexpr int kFrameSetID = 5;

struct SurfaceScene {
  KxRenderContextWin context;
  KxDrawContext dc;
  KxTestPartLinks links{kFrameSetID};
  KxPart part{KX_PART_OWNER_FRAME};
  bool ok = false;

  SurfaceScene()
  {
    context.SetAutoDelete(false);
    if (!context.Create(kSize, kSize, 24, 24)) return;
    dc.SetRenderContext(&context);
    if (!dc.MakeCurrent()) return;
    KxSetPartOwnerLink(&links);
    KxSetPartDrawLink(&links);
    links.attributes.Display().lighting = false;
    links.attributes.Fringe().drawFringeColors = true;
    links.attributes.Fringe().fringesType = 1;

    KxColorLegend* legend = new KxColorLegend;
    legend->SetLegendType(0);
    legend->SetResultID(KxResultID(5, 0));
    legend->SetTexturedFringes(true);  // the buffer path carries texture coordinates
    legend->SetRange(KxFloatRange(0, 1), false);
    if (!legend->SetNumLevelColors(16)) return;
    links.handler.Add(legend);

    KxRefPtr<KxNodes> nodes(new KxNodes);
    if (!nodes->SetNumNodes(kGrid * kGrid)) return;
    for (int i = 0; i < kGrid * kGrid; i++)
      (*nodes->GetCoordinates())[i] =
          KxVector(float(i % kGrid) / kGrid, float(i / kGrid) / kGrid, 0);
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    ifs->SetConstNumPolygonNodes(3);
    for (int y = 0; y + 1 < kGrid; y++)
      for (int x = 0; x + 1 < kGrid; x++) {
        const int n = y * kGrid + x;
        const int a[3] = {n, n + 1, n + kGrid + 1}, b[3] = {n, n + kGrid + 1, n + kGrid};
        ifs->AddPolygon(a, 3, -1);
        ifs->AddPolygon(b, 3, -1);
      }
    KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
    display->SetNodes(nodes.get());
    KxNormals* polygonNormals = new KxNormals;
    polygonNormals->SetNumNormals(ifs->GetNumPolygons());
    polygonNormals->SetAll(KxVector(0, 0, 1));
    display->SetPolygonNormals(polygonNormals);
    KxNormals* nodeNormals = new KxNormals;
    nodeNormals->SetNumNormals(kGrid * kGrid);
    nodeNormals->SetAll(KxVector(0, 0, 1));
    display->SetNodeNormals(nodeNormals);
    KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
    result->SetResultID(KxResultID(5, 0));
    if (!result->SetNumNodeAverageResultColorIndices(kGrid * kGrid, true)) return;
    for (int i = 0; i < kGrid * kGrid; i++)
      result->SetNodeAverageColorIndex(i, static_cast<unsigned short>(3 + (i % 16)));
    part.SetIndex(0);
    part.SetPartIFS(ifs.get());
    part.SetDisplayNodes(display.get());
    part.SetScalarResult(result.get());
    static int frameTag = 0;
    part.SetFrame(reinterpret_cast<KxFrame*>(&frameTag));

    KxFrameSetCtxObj* set = new KxFrameSetCtxObj(kFrameSetID);
    if (!dc.AddFrameSetCtxObj(set) || !set->SetNumParts(&context, 1)) return;
    set->SetInUse(true);

    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ok = true;
  }
  ~SurfaceScene()
  {
    KxSetPartOwnerLink(nullptr);
    KxSetPartDrawLink(nullptr);
    dc.SetRenderContext(nullptr);
  }
  double Repaint(bool buffers)
  {
    links.view.useVBO = buffers;
    const auto t0 = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Any view pointer makes the part ask the link; it is never followed.
    static int viewTag = 0;
    part.Draw(dc, reinterpret_cast<const KxViewSettings*>(&viewTag));
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

SurfaceScene& TheSurfaceScene()
{
  static SurfaceScene scene;
  return scene;
}

void BM_FringePartBuffersAgainstImmediate(benchmark::State& state)
{
  SurfaceScene& s = TheSurfaceScene();
  if (!s.ok) {
    state.SkipWithError("no off-screen context");
    return;
  }
  s.Repaint(true);  // builds the buffers once
  // Alternating repaints, then each path several times in a row as a view repaints
  // while the user turns the model (the driver's memory reuse shows only there).
  double bufferSeconds = 0, immediateSeconds = 0, bufferRow = 0, immediateRow = 0;
  for (auto _ : state) {
    bufferSeconds += s.Repaint(true);
    immediateSeconds += s.Repaint(false);
  }
  constexpr int kRow = 5;
  for (int i = 0; i < kRow; i++) bufferRow += s.Repaint(true);
  for (int i = 0; i < kRow; i++) immediateRow += s.Repaint(false);
  KxFrameSetCtxObj* set = s.dc.FindFrameSetCtxObj(kFrameSetID);
  KxPartCtxObj* record = set ? set->GetPart(0) : nullptr;
  const double n = double(state.iterations());
  state.counters["buffers_built"] = record && record->GetState() == KX_VBO_STATE_BUILT ? 1 : 0;
  state.counters["buffer_ratio"] = immediateSeconds > 0 ? bufferSeconds / immediateSeconds : 0;
  state.counters["buffer_ms"] = 1000 * bufferSeconds / n;
  state.counters["immediate_ms"] = 1000 * immediateSeconds / n;
  state.counters["in_a_row_ratio"] = immediateRow > 0 ? bufferRow / immediateRow : 0;
}
BENCHMARK(BM_FringePartBuffersAgainstImmediate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
