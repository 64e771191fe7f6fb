// The draw context's state cache against calling GL directly, with the 20 state calls a
// part makes per pass (nearly all unchanged from the part before), and a triangle set
// drawn from vertex buffers against the same triangles in immediate mode.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "KxDrawContext.h"
#include "KxRenderContextWin.h"
#include "KxVBO.h"

namespace {

const int kParts = 100000;
// Must stay 1000 * 1000: Triangles() lays them out in rows of 1000, and a larger count would run
// past the top of the window.
const int kTriangles = 1000000;
const int kSize = 512;

// One off-screen context for the whole program, attached to one draw context.
struct Scene {
  KxRenderContextWin rc;
  KxDrawContext dc;
  bool ok = false;
  // ok stays false as soon as one step fails; every benchmark tests it before touching GL and
  // skips itself instead.
  Scene()
  {
    ok = rc.Create(kSize, kSize, 24, 24) && rc.MakeCurrent();
    // rc is a member of Scene and not a heap object, so nothing but Scene may end its life; set
    // even when creation failed.
    rc.SetAutoDelete(false);
    if (!ok) return;
    dc.SetRenderContext(&rc);
    ok = dc.MakeCurrent();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, so coordinates from 0 to kSize fill the window and z = 0 lies inside
    // the depth range.
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // Detaches rc while both members still exist; dc, declared last, is then destroyed before rc.
  ~Scene() { dc.SetRenderContext(nullptr); }
};

Scene& TheScene()
{
  // Built on first use and shared by the benchmarks, so GL state set by one is still in force when
  // the next one runs.
  static Scene scene;
  return scene;
}

void StateThroughCache(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  KxDrawContext& dc = s.dc;
  for (auto _ : state) {
    for (int part = 0; part < kParts; part++) {
      // True for parts 0, 50, 100 and so on, 2000 of the 100000. Offset and line width change
      // there and change back one part later: 8000 real changes among 2,000,000 calls per
      // iteration.
      const bool odd = (part % 50) == 0;  // one part in fifty differs
      dc.SetLighting(true);
      dc.SetSmoothShading(true);
      dc.SetDepthTest(true);
      dc.SetDepthMask(true);
      dc.SetColorMask(true);
      dc.SetColorMaterial(true);
      dc.SetTwoSidedLighting(true);
      dc.SetNormalize(false);
      dc.SetDither(false);
      dc.SetTransparency(false);
      dc.SetLineSmooth(false);
      dc.SetTexturing(false);
      dc.SetModulateTexture(true);
      dc.SetClockwiseFrontFace(false);
      dc.SetPolygonOffset(odd);
      dc.SetLineWidth(odd ? 2 : 1);
      dc.SetPointSize(1);
      dc.SetDepthFunc(GL_LEQUAL);
      dc.SetLineStipple(0);
      dc.SetPolygonStipple(99);
    }
  }
  // Outside the timed loop, which therefore measures issuing the calls; this drains what is queued
  // before the next benchmark starts.
  glFinish();
}
BENCHMARK(StateThroughCache)->Unit(benchmark::kMillisecond);

void StateDirect(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  for (auto _ : state) {
    for (int part = 0; part < kParts; part++) {
      const bool odd = (part % 50) == 0;
      // The same 20 settings in the same order as in StateThroughCache; change both loops together
      // or the times no longer compare.
      glEnable(GL_LIGHTING);
      glShadeModel(GL_SMOOTH);
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glEnable(GL_COLOR_MATERIAL);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
      glDisable(GL_NORMALIZE);
      glDisable(GL_DITHER);
      glDisable(GL_BLEND);
      glDisable(GL_LINE_SMOOTH);
      glDisable(GL_TEXTURE_2D);
      glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glFrontFace(GL_CCW);
      if (odd)
        glEnable(GL_POLYGON_OFFSET_FILL);
      else
        glDisable(GL_POLYGON_OFFSET_FILL);
      glLineWidth(odd ? 2.0f : 1.0f);
      glPointSize(1.0f);
      glDepthFunc(GL_LEQUAL);
      glDisable(GL_LINE_STIPPLE);
      glDisable(GL_POLYGON_STIPPLE);
    }
  }
  glFinish();
}
BENCHMARK(StateDirect)->Unit(benchmark::kMillisecond);

// A million small triangles in a 1000 x 1000 grid over the window.
const std::vector<float>& Triangles()
{
  static const std::vector<float> data = [] {
    std::vector<float> v;
    v.reserve(size_t(kTriangles) * 9);
    const float step = float(kSize) / 1000.0f;
    for (int i = 0; i < kTriangles; i++) {
      // Triangle 2500 is column 500 of row 2: with a step of 0.512 it starts at x = 256, y =
      // 1.024.
      const float x = float(i % 1000) * step, y = float(i / 1000) * step;
      const float t[9] = {x, y, 0, x + step, y, 0, x, y + step, 0};
      v.insert(v.end(), t, t + 9);
    }
    return v;
  }();
  return data;
}

void TrianglesImmediate(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  const std::vector<float>& v = Triangles();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < v.size(); i += 3) glVertex3fv(&v[i]);
    glEnd();
    // Inside the loop, so that an iteration includes the drawing itself and not just the queueing
    // of commands.
    glFinish();
  }
}
BENCHMARK(TrianglesImmediate)->Unit(benchmark::kMillisecond);

void TrianglesFromBuffers(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no off-screen GL context");
  const std::vector<float>& v = Triangles();
  KxVBOSet set;
  // The triangles are built and handed to the buffers once, before timing, so the loop pays only
  // for clearing and drawing.
  if (!set.SetLayout(&s.rc, false, false, false) ||
      !set.Allocate(&s.rc, 3, kTriangles, GL_STATIC_DRAW, v.data(), nullptr, nullptr))
    return state.SkipWithError("no vertex buffers");
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    set.Draw(&s.rc);
    glFinish();
  }
  set.Release(&s.rc);
}
BENCHMARK(TrianglesFromBuffers)->Unit(benchmark::kMillisecond);

}  // namespace
