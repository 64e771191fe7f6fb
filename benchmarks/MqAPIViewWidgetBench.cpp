// Continuous picking over a part of 1,000,000 hexahedra: one mouse move over the view
// widget (with its status-bar report of the item under the mouse) against one pick of the
// same pixel by the view, measured in the same run (aim: at most 1.2x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <chrono>

#include "BenchAppView.h"
#include "KxError.h"
#include "KxFrame.h"
#include "KxSelection.h"
#include "MqAPIViewWidget.h"
#include "MqApplication.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

const int kCells = 100;
double g_moveSeconds = 0.0;
double g_pickSeconds = 0.0;

// The block in a view with continuous picking on.
struct PickScene {
  PickScene() : block(kCells, 400, 300)
  {
    block.view.SetContinuousPicking(true);
    ready = block.ready;
  }
  benchview::HexBlockView block;
  MqView& view = block.view;
  MqAPIViewWidget& widget = block.widget;
  bool ready = false;
};

PickScene& Scene()
{
  KxError::SetReporting(false);
  benchview::Application();
  static PickScene scene;
  return scene;
}

void BM_MouseMoveWithContinuousPicking(benchmark::State& state)
{
  PickScene& s = Scene();
  if (!s.ready) {
    state.SkipWithError("no model");
    return;
  }
  double seconds = 0.0;
  int step = 0;
  for (auto _ : state) {
    // Two neighbouring pixels in turn, so that every move is a move.
    const QPointF at(200 + (step++ & 1), 150);
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const auto t0 = std::chrono::steady_clock::now();
    QApplication::sendEvent(&s.widget, &move);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_moveSeconds = seconds / double(state.iterations());
}

void BM_PickPixelBaseline(benchmark::State& state)
{
  PickScene& s = Scene();
  if (!s.ready) {
    state.SkipWithError("no model");
    return;
  }
  double seconds = 0.0;
  int step = 0;
  for (auto _ : state) {
    const int pixel[2] = {200 + (step++ & 1), 150};
    KxPickResult result;
    const auto t0 = std::chrono::steady_clock::now();
    const bool hit = s.view.PickPixel(pixel, &result, false, false, 2);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(hit);
  }
  g_pickSeconds = seconds / double(state.iterations());
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_moveSeconds);
  if (g_pickSeconds > 0.0) state.counters["ratio"] = g_moveSeconds / g_pickSeconds;
}

BENCHMARK(BM_MouseMoveWithContinuousPicking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPixelBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Iterations(1);

}  // namespace
