// 10,000 short numeric labels in a 1920 x 1080 off-screen view, drawn by the label
// drawer (always shown with box and marker, or with the depth probe deciding), against
// the same strings drawn straight from raster positions through the font's glyph lists.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "KxBitmapFont.h"
#include "KxDrawContext.h"
#include "KxLabelDrawer.h"
#include "KxRenderContextWin.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kLabels = 10000;

struct Scene {
  KxRenderContextWin context;
  KxDrawContext dc;
  std::vector<KxLabel> labels;
  bool ok = false;

  Scene()
  {
    context.SetAutoDelete(false);
    if (!context.Create(kWidth, kHeight, 24, 24)) return;
    dc.SetRenderContext(&context);
    if (!dc.MakeCurrent()) return;
    dc.SetViewport(0, 0, kWidth, kHeight, 1);
    dc.SetProjection(-10, 10, false, KxRect(0, 0, kWidth, kHeight), 1);
    dc.CaptureProjectionMatrix();
    dc.CaptureMatrices();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(10, kWidth - 60), y(10, kHeight - 30), v(-1e3f, 1e3f);
    for (int i = 0; i < kLabels; i++) {
      KxLabel label(KxString::Formatted("%g", double(v(rng))));
      label.SetPosition(x(rng), y(rng), 0);
      labels.push_back(label);
    }
    ok = true;
  }
  void Clear()
  {
    glClearColor(0.2f, 0.2f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    dc.SetDepthTest(true);
  }
};

Scene& TheScene()
{
  static Scene scene;
  return scene;
}

void DrawThroughDrawer(benchmark::State& state, bool alwaysShow, bool boxAndMarker = true)
{
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  KxLabelDrawer drawer(&s.dc);
  for (KxLabel& label : s.labels) {
    label.SetAlwaysShow(alwaysShow);
    label.SetDrawBackground(boxAndMarker);
    label.SetShowMarker(boxAndMarker);
  }
  for (auto _ : state) {
    s.Clear();
    for (const KxLabel& label : s.labels) drawer.AddLabel(label);
    benchmark::DoNotOptimize(drawer.DrawLabels());
    drawer.RemoveAllLabels();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}

void BM_LabelsAlwaysShown(benchmark::State& state)
{
  DrawThroughDrawer(state, true);
}
BENCHMARK(BM_LabelsAlwaysShown)->Unit(benchmark::kMillisecond);

// The same without box and marker: what the drawer itself costs over plain raster text,
// apart from the extra primitives between the glyph bitmaps.
void BM_LabelsTextOnly(benchmark::State& state)
{
  DrawThroughDrawer(state, true, false);
}
BENCHMARK(BM_LabelsTextOnly)->Unit(benchmark::kMillisecond);

void BM_LabelsDepthProbed(benchmark::State& state)
{
  DrawThroughDrawer(state, false);
}
BENCHMARK(BM_LabelsDepthProbed)->Unit(benchmark::kMillisecond);

void BM_RasterTextOnly(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  KxBitmapFont* font = s.dc.GetBitmapFont(0);
  for (auto _ : state) {
    s.Clear();
    s.dc.PushPixelProjection();
    s.dc.SetDepthTest(false);
    glColor3f(0, 0, 0);
    for (const KxLabel& label : s.labels)
      font->DrawTextAt(label.GetPosition().x + 3, label.GetPosition().y + 3, label.GetText());
    s.dc.PopProjection();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_RasterTextOnly)->Unit(benchmark::kMillisecond);

}  // namespace
