// 1,000 particle traces of 500 points drawn at 1920 x 1080 on one off-screen context:
// as cylinder impostors (two vertices per point, shaded as tubes by the program) against
// the tessellated tubes of the same traces, same run. The ratio of the two draw times
// and the vertex bytes per trace point of each are the figures that matter.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "KxDisplayParticleTrace.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxDrawContext.h"
#include "KxParticleTraceAttributes.h"
#include "KxParticleTraceManager.h"
#include "KxRenderContextWin.h"
#include "KxShaderProgram.h"

namespace {

// Both counts must be at least 2, because the scene divides by kTraces - 1 and kPoints - 1 to
// spread the traces and their points. One draw covers 1000 * 500 = 500,000 points.
const int kTraces = 1000;
const int kPoints = 500;
const int kWidth = 1920, kHeight = 1080;
const float kExtent = 2.0f;

// Members are destroyed in reverse order, so the traces go before the draw context and the render
// context goes last. The destructor body runs ahead of all of them, while the GL context still
// exists.
struct Scene {
  KxRenderContextWin rc;
  KxDrawContext dc;
  std::vector<std::unique_ptr<KxDisplayParticleTrace>> traces;
  KxParticleTraceAttributes attributes;
  bool ok = false;
  Scene()
  {
    ok = rc.Create(kWidth, kHeight, 24, 24) && rc.MakeCurrent();
    // rc is a member and not a heap object, so nothing that holds it may delete it.
    rc.SetAutoDelete(false);
    if (!ok) return;
    dc.SetRenderContext(&rc);
    ok = dc.MakeCurrent() && KxIsGLSLSupported(&dc);
    dc.SetModelSize(kExtent);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    attributes.showStartPosition = false;
    attributes.drawStyle = 1;
    attributes.draw3DPrimitives = true;
    attributes.fringes = false;
    attributes.vectors = false;
    attributes.incremental = false;
    attributes.relativeFeatureSize = false;
    attributes.featureSize = 0.004f;
    // Helices wound round parallel axes across the view.
    for (int t = 0; t < kTraces; t++) {
      auto trace = std::make_unique<KxDisplayParticleTrace>();
      if (!trace->Configure(true, false, false, false, kPoints)) return;
      // Runs from -0.95 at t = 0 to 0.95 at t = 999. The step of about 0.0019 is roughly one pixel
      // at 540 pixels per unit, so helices of radius 0.01 overlap heavily and the depth test has
      // work to do.
      const float y = -0.95f + 1.9f * float(t) / float(kTraces - 1);
      for (int i = 0; i < kPoints; i++) {
        // s goes from 0 to 1 along the trace and doubles as the point's time, matching the
        // timeRange in DrawAll. The angle covers 40 radians, about 6.4 turns, and adding t shifts
        // the phase of each trace by one radian.
        const float s = float(i) / float(kPoints - 1), a = 40.0f * s + float(t);
        trace->SetTime(trace->AddPoint(KxVector(-0.95f + 1.9f * s, y + 0.01f * std::sin(a),
                                                0.01f * std::cos(a))),
                       s);
      }
      // The tubes are built here, so that tessellation stays out of the timed draws.
      trace->ComputeTessellatedGeometry(attributes, kExtent, nullptr, nullptr);
      traces.push_back(std::move(trace));
    }
  }
  ~Scene()
  {
    if (ok) dc.GetShaderPrograms()->DisbandAll(&rc);
    dc.SetRenderContext(nullptr);
  }
};

// The scene is built on the first call and shared by both draw cases, which keeps its set-up
// outside their timing loops.
Scene& TheScene()
{
  static Scene scene;
  return scene;
}

// Best times in seconds, where 0 means not measured yet. BM_Ratio reads them after the other two
// cases have filled them.
double g_impostors = 0.0, g_tubes = 0.0;

double DrawAll(Scene& s, bool impostors)
{
  KxParticleTraceDrawInfo info;
  info.currentTime = 2.0f;
  info.isCurrentFrame = false;
  info.cylinderImpostors = impostors;
  info.modelExtent = kExtent;
  info.timeRange = KxFloatRange(0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto& trace : s.traces) trace->Draw(&s.dc, s.attributes, info);
  KxParticleTraceManager::ReleaseShaderPrograms(&s.dc);
  // GL calls may return before their work is done. Without this wait the clock would mostly
  // measure the issuing of commands.
  glFinish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Keep(double* best, double t)
{
  if (*best == 0.0 || t < *best) *best = t;
}

void BM_CylinderImpostors(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context with GLSL");
  DrawAll(s, true);  // assembles the program
  for (auto _ : state) Keep(&g_impostors, DrawAll(s, true));
  // Position, tangent and the three impostor numbers, twice per point.
  state.counters["vertex_bytes_per_point"] = 2.0 * (3 + 3 + 3) * sizeof(float);
}

void BM_TessellatedTubes(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context with GLSL");
  for (auto _ : state) Keep(&g_tubes, DrawAll(s, false));
  double bytes = 0.0;
  for (auto& trace : s.traces)
    if (trace->GetGeometry()) bytes += trace->GetGeometry()->GetMemorySize();
  // An average over all 500,000 points; a trace without geometry adds nothing to the sum.
  state.counters["vertex_bytes_per_point"] = bytes / (double(kTraces) * kPoints);
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) {}
  if (g_tubes > 0.0) state.counters["impostors_vs_tubes"] = g_impostors / g_tubes;
}

}  // namespace

// Registration order matters: the ratio must run last, since it only divides the times the first
// two leave behind. If a filter skips the tubes, no ratio is reported.
BENCHMARK(BM_CylinderImpostors)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TessellatedTubes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ratio)->Iterations(1);
