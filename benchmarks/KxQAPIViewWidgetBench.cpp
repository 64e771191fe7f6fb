// Repainting the view widget's GL window against the library's off-screen drawing of the
// same view, in one run: the 1,000,000-hexahedron binary KxF model that tools/gen_kxf.py
// writes (PX_KXF_BENCH_N another size, PX_KXF_BENCH_DIR a folder that holds binary.kxf
// already), first state with fringes, at 1920 x 1080. Needs an X display with a screen of
// at least that size:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_KxQAPIViewWidgetBench
// The counter ratio of the widget case is its time over the off-screen case's (target
// at most 1.2).
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxQAPIViewWidget.h"
#include "KxQApplication.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "tests/DataManagerLink.h"
#include "tests/FirstStateFrameSet.h"

namespace fs = std::filesystem;

namespace {

const int kWidth = 1920, kHeight = 1080;

// The model, its frame set and one view, made once for both cases.
struct WidgetBenchScene {
  bool registered = (KxDataKxFInterface::RegisterBuiltIn(), true);
  KxDataManager data{nullptr};
  testlinks::DataManagerLink link{&data};
  KxFrameSetManager frameSets{nullptr};
  KxFrameSet* frameSet = nullptr;
  KxView view{1};
  fs::path folder;
  bool ready = false;
  double offscreenSeconds = 0.0;

  WidgetBenchScene()
  {
    if (const char* dir = std::getenv("PX_KXF_BENCH_DIR")) {
      folder = dir;
    } else {
      folder = fs::temp_directory_path() / ("widgetbench." + std::to_string(::getpid()));
      const char* n = std::getenv("PX_KXF_BENCH_N");
      const fs::path script =
          fs::path(__FILE__).parent_path().parent_path() / "tools" / "gen_kxf.py";
      const std::string command = "python3 '" + script.string() + "' '" + folder.string() +
                                  "' -n " + (n ? n : "1000000") + " -s 1";
      if (std::system(command.c_str()) != 0) return;
    }
    frameSets.SetDisplayLink(&link);
    data.SetUsedResultSource(&frameSets);
    const std::string model = (folder / "binary.kxf").string();
    KxDatabase* database = data.OpenDatabase(1, KxString(model.c_str()), nullptr);
    if (!database) return;
    frameSet = testlinks::GenerateFirstStateFrameSet(frameSets, database, true);
    if (!frameSet) return;
    view.AddFrameSet(frameSet);
    view.SetCurrentFrameIndex(0, 0);
    ready = true;
  }
  ~WidgetBenchScene()
  {
    view.RemoveFrameSets(0);
    frameSets.RemoveAllFrameSets();
    data.SetUsedResultSource(nullptr);
    if (!std::getenv("PX_KXF_BENCH_DIR")) {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  }
};

KxQApplication* WidgetBenchApp()
{
  static int argc = 1;
  static char name[] = "bench_KxQAPIViewWidgetBench";
  static char* argv[] = {name, nullptr};
  static KxQApplication* application = new KxQApplication(argc, argv);
  return application;
}

WidgetBenchScene& Scene()
{
  WidgetBenchApp();
  static WidgetBenchScene scene;
  return scene;
}

void BM_OffscreenDraw(benchmark::State& state)
{
  WidgetBenchScene& scene = Scene();
  if (!scene.ready) {
    state.SkipWithError("model not ready");
    return;
  }
  auto* context = new KxRenderContextWin;  // owned by the view while attached
  if (!context->Create(kWidth, kHeight, 24, 24)) {
    delete context;
    state.SkipWithError("no off-screen context");
    return;
  }
  scene.view.SetRenderContext(context);
  scene.view.SetViewport(0, 0, kWidth, kHeight);
  scene.view.FitToView(false);
  scene.view.Draw(true, false);  // display lists and buffers made outside the measure
  glFinish();
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.view.Draw(true, false);
    glFinish();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  scene.offscreenSeconds = total / double(state.iterations());
  delete scene.view.ReleaseRenderContext();
}

void BM_WidgetRepaint(benchmark::State& state)
{
  WidgetBenchScene& scene = Scene();
  if (!scene.ready) {
    state.SkipWithError("model not ready");
    return;
  }
  KxQAPIViewWidget widget(true, nullptr, "view");
  widget.resize(kWidth, kHeight);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget) || !widget.SetView(&scene.view)) {
    state.SkipWithError("no GL window (run under xvfb-run with a 1920x1080 screen)");
    return;
  }
  scene.view.FitToView(false);
  widget.repaint();
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    widget.repaint();
    if (widget.GetRenderContext()->MakeCurrent()) glFinish();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  widget.SetView(nullptr);
  const double mean = total / double(state.iterations());
  state.counters["ms"] = 1000.0 * mean;
  if (scene.offscreenSeconds > 0.0) state.counters["ratio"] = mean / scene.offscreenSeconds;
}

}  // namespace

BENCHMARK(BM_OffscreenDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WidgetRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
