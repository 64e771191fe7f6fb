// A polyline of 1M points: the thinned strip drawn far from the eye against the plain
// strip of every point, and the pick with its coarse sphere test against the fine
// segment test on every segment (the same tolerance and ray test without the coarse
// step), each pair measured in the same run and reported as a ratio.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "KxDrawContext.h"
#include "KxGeometryMath.h"
#include "KxPrimitive.h"
#include "KxPropertyGroup.h"
#include "KxRenderContextWin.h"
#include "KxSelection.h"
#include "KxViewRelativeSize.h"
#include "tests/pyxantapi/frames/PrimitiveTestSupport.h"

namespace {

const int kPoints = 1000000;
const int kSize = 256;

// A wave of 1M points across the view, far down -z, seen from the origin.
struct Scene {
  KxRenderContextWin rc;
  KxDrawContext dc;
  KxPrimPolyLine line;
  pxtest::PrimitiveTestLink link{&dc};
  KxRaySpecification ray;
  int viewTag = 0;
  bool ok = false;
  Scene()
  {
    ok = rc.Create(kSize, kSize, 24, 24) && rc.MakeCurrent();
    rc.SetAutoDelete(false);
    if (!ok) return;
    dc.SetRenderContext(&rc);
    ok = dc.MakeCurrent();
    ok = ok && pxtest::SetUpPrimitiveView(dc, kSize, 1.0f, 100000.0f, 0.5f);
    KxSetPrimitiveViewLink(&link);
    KxVectorArray points;
    ok = ok && points.Alloc(kPoints, -1, true);
    for (int i = 0; i < kPoints; i++) {
      const float t = float(i) * 0.01f;
      points[i] = KxVector(float(i) * 0.002f - 1000.0f, std::sin(t), -2000.0f);
    }
    ok = ok && line.SetPoints(points);
    line.ComputeBoundingBox();
    // From the eye onto the middle of the wave, across the line as a user's pick is.
    const KxVector target = points[kPoints / 2];
    ray.rayPoint = KxVector(0.0f, 0.0f, 0.0f);
    ray.rayVect = target * (1.0f / target.Length());
    ray.view = reinterpret_cast<KxView*>(&viewTag);
  }
  ~Scene()
  {
    KxSetPrimitiveViewLink(nullptr);
    dc.SetRenderContext(nullptr);
  }
};

Scene& TheScene()
{
  static Scene scene;
  return scene;
}

// Counter ratio: thinned strip far from the eye / plain strip, at most 0.1 wanted.
void BM_ThinnedAgainstPlainStrip(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no context");
    return;
  }
  const KxVector eye(0, 0, 0);
  double thinned = 0.0, plain = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.line.DrawThinnedStrip(&s.dc, eye);
    glFinish();
    const auto t1 = std::chrono::steady_clock::now();
    s.line.DrawPlainStrip();
    glFinish();
    const auto t2 = std::chrono::steady_clock::now();
    thinned += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["thinned_ms"] = 1000.0 * thinned / double(state.iterations());
  state.counters["plain_ms"] = 1000.0 * plain / double(state.iterations());
  state.counters["ratio"] = plain > 0.0 ? thinned / plain : 0.0;
}
BENCHMARK(BM_ThinnedAgainstPlainStrip)->Unit(benchmark::kMillisecond);

// The fine test on every segment, as the pick runs it behind its coarse test.
float FineOnEverySegment(Scene& s)
{
  KxVector eye, direction;
  s.dc.GetEyePosition(&eye);
  s.dc.GetViewDirection(&direction);
  const float fraction = float(s.line.GetLineWidth() + 2) / float(kSize);
  const float zoom = s.dc.GetZoomFactor();
  const KxVectorArray& points = s.line.GetPoints();
  float best = 1e30f;
  for (int i = 0; i < kPoints - 1; i++) {
    const KxVector& a = points[i];
    const KxVector& b = points[i + 1];
    const float tolerance = KxGetSizeAtDistance(eye, &direction, zoom, (a + b) * 0.5f, fraction);
    KxVector hit;
    float t = 0.0f;
    if (KxIntersectRaySegment(a, b, tolerance, s.ray.rayPoint, s.ray.rayVect, 0.0f, &hit, &t) &&
        t < best)
      best = t;
  }
  return best;
}

// Counter ratio: pick with the coarse test / fine test on every segment, at most 0.2
// wanted; both find the same nearest hit.
void BM_CoarsePickAgainstFineTest(benchmark::State& state)
{
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no context");
    return;
  }
  KxRefPtr<KxPropertyGroup> info(new KxPropertyGroup(0, 0));
  double coarse = 0.0, fine = 0.0;
  float picked = 0.0f, best = 0.0f;
  bool hit = false;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    KxVector point;
    hit = s.line.Pick(s.ray, info.get(), &point, &picked);
    const auto t1 = std::chrono::steady_clock::now();
    best = FineOnEverySegment(s);
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(picked);
    benchmark::DoNotOptimize(best);
    coarse += std::chrono::duration<double>(t1 - t0).count();
    fine += std::chrono::duration<double>(t2 - t1).count();
  }
  if (!hit || picked != best) state.SkipWithError("the two tests disagree");
  state.counters["coarse_ms"] = 1000.0 * coarse / double(state.iterations());
  state.counters["fine_ms"] = 1000.0 * fine / double(state.iterations());
  state.counters["ratio"] = fine > 0.0 ? coarse / fine : 0.0;
}
BENCHMARK(BM_CoarsePickAgainstFineTest)->Unit(benchmark::kMillisecond);

}  // namespace
