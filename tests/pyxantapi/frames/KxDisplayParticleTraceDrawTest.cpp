// Drawing and picking particle traces, checked by pixels on an off-screen context: the
// line and tube styles where the trace runs, an incremental trace up to the particle, the
// marker before the particle starts, the frame set's opaque and transparent passes by
// draw style, and a pick along the trace tagged with its definition.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "KxAnimationFrame.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxFrameDrawPass.h"
#include "KxSelection.h"
#include "KxShaderProgram.h"
#include "KxVectorSettings.h"
#include "TraceTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

const int kxdptdt_Size = 64;

// An off-screen draw context looking at x 0..2, y 0..1 (z towards the viewer), black.
class KxDisplayParticleTraceDraw : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(kxdptdt_Size, kxdptdt_Size));
    glViewport(0, 0, kxdptdt_Size, kxdptdt_Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 2, 0, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Clear();
  }
  void Clear()
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  KxDrawContext* DC() { return &m_fixture.DC(); }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  static const uint8_t* At(const std::vector<uint8_t>& rgba, float x, float y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kxdptdt_Size, int(x / 2.0f * kxdptdt_Size),
                                        int(y * kxdptdt_Size));
  }
  static bool Black(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

  // Points along y 0.51 (inside pixel row 32, not on its edge) from x 0.1 to 1.9 in steps
  // of 0.2, at times 0..9.
  static void Fill(KxDisplayParticleTrace& trace)
  {
    ASSERT_TRUE(trace.Configure(true, false, false, false, 10));
    for (int i = 0; i < 10; i++) {
      const int at = trace.AddPoint(KxVector(0.1f + 0.2f * float(i), 0.51f, 0.0f));
      trace.SetTime(at, float(i));
    }
  }

  // Without the seed marker.
  static KxParticleTraceAttributes Unmarked()
  {
    KxParticleTraceAttributes a;
    a.showStartPosition = false;
    return a;
  }
  // After the last point of a frame other than the current one: the whole trace, no
  // position marker.
  static KxParticleTraceDrawInfo WholeTrace()
  {
    KxParticleTraceDrawInfo info;
    info.currentTime = 100.0f;
    info.isCurrentFrame = false;
    return info;
  }

  pxtest::DrawContextFixture m_fixture;
};

TEST_F(KxDisplayParticleTraceDraw, LineAndTubeStylesShowWhereTheTraceRuns)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Unmarked();
  a.color = KxColor3ub(255, 0, 0);
  KxParticleTraceDrawInfo info = WholeTrace();
  trace.Draw(DC(), a, info);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  std::vector<uint8_t> px = Pixels();
  EXPECT_EQ(255, At(px, 1.0f, 0.51f)[0]);
  EXPECT_EQ(0, At(px, 1.0f, 0.51f)[1]);
  // A line is one pixel wide: 0.08 above it is background.
  EXPECT_TRUE(Black(At(px, 1.0f, 0.58f)));
  EXPECT_TRUE(Black(At(px, 1.0f, 0.8f)));

  // As a tube of radius 0.1 the trace covers y 0.4..0.6, lit by the ambient light.
  Clear();
  a.draw3DPrimitives = true;
  a.relativeFeatureSize = false;
  a.featureSize = 0.1f;
  ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 2.0f, nullptr, nullptr));
  ASSERT_NE(nullptr, trace.GetGeometry());
  trace.Draw(DC(), a, info);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  px = Pixels();
  EXPECT_FALSE(Black(At(px, 1.0f, 0.51f)));
  EXPECT_FALSE(Black(At(px, 1.0f, 0.58f)));
  EXPECT_TRUE(Black(At(px, 1.0f, 0.8f)));
  // The tube ends at the last point (x 1.9).
  EXPECT_TRUE(Black(At(px, 1.97f, 0.51f)));
}

TEST_F(KxDisplayParticleTraceDraw, IncrementalTraceStopsAtTheParticle)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Unmarked();
  a.color = KxColor3ub(0, 255, 0);
  KxParticleTraceDrawInfo info;
  info.currentTime = 4.0f;  // the particle sits at point 4 (x 0.9)
  trace.Draw(DC(), a, info);
  std::vector<uint8_t> px = Pixels();
  EXPECT_EQ(255, At(px, 0.5f, 0.51f)[1]);
  EXPECT_TRUE(Black(At(px, 1.5f, 0.51f)));
  // Its position is marked white.
  const uint8_t* marker = At(px, 0.9f, 0.51f);
  EXPECT_EQ(255, marker[0]);
  EXPECT_EQ(255, marker[2]);

  // Before the first time only the magenta marker at the first point shows.
  Clear();
  info.currentTime = -1.0f;
  trace.Draw(DC(), a, info);
  px = Pixels();
  const uint8_t* first = At(px, 0.1f, 0.51f);
  EXPECT_EQ(255, first[0]);
  EXPECT_EQ(128, first[1]);
  EXPECT_TRUE(Black(At(px, 0.5f, 0.51f)));
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(KxDisplayParticleTraceDraw, FrameSetDrawsEachStyleInItsPass)
{
  tracetest::TraceScene scene;
  scene.AddFrame({0.0f, 1.0f});
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.3f, 0.51f, 0.5f));
  trace->SetBackward(false);
  ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  KxParticleTraceAttributes* a = scene.fs->GetParticleTraceManager()->GetAttributes(0);
  a->showStartPosition = false;
  a->pointSize = 3;
  KxAnimationFrame at;
  at.SetFrame(0, 0);
  at.SetTime(100.0f);
  KxFrameDrawPass pass;
  pass.request = &at;
  const struct {
    int style;
    bool opaque;
  } cases[] = {{1, true}, {2, true}, {4, false}};
  for (const auto& c : cases) {
    a->drawStyle = c.style;
    for (int p = 0; p < 2; p++) {
      SCOPED_TRACE(c.style * 10 + p);
      Clear();
      ASSERT_TRUE(scene.fs->DrawParticleTraces(DC(), &pass, p));
      // x 1.3 lies on the trace between two of its points.
      const std::vector<uint8_t> px = Pixels();
      const bool drawn = c.style == 1 ? !Black(At(px, 1.42f, 0.51f)) : !Black(At(px, 1.3f, 0.51f));
      EXPECT_EQ(c.opaque == (p == 0), drawn);
    }
  }
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  // Spheres and comets drawn as impostors: the pass ends their programs when it is done.
  if (!KxIsGLSLSupported(DC())) return;
  a->draw3DPrimitives = true;
  a->relativeFeatureSize = false;
  a->featureSize = 0.05f;
  for (int style : {2, 4}) {
    a->drawStyle = style;
    Clear();
    ASSERT_TRUE(scene.fs->DrawParticleTraces(DC(), &pass, style == 4 ? 1 : 0));
    const KxShaderProgramINPArray* programs = DC()->GetShaderPrograms();
    ASSERT_GT(programs->GetSize(), 0);
    for (int i = 0; i < programs->GetSize(); i++)
      EXPECT_FALSE(programs->GetAt(i)->IsInUse(DC()->GetRenderContext()));
  }
}

// Vectors of length 0.3 straight up from every point; the trace itself in background
// colour. They are left out once they are too short to see at the model's size.
TEST_F(KxDisplayParticleTraceDraw, VectorsAtThePointsUnlessTooShortForTheModel)
{
  KxDisplayParticleTrace trace;
  ASSERT_TRUE(trace.Configure(true, false, true, false, 10));
  for (int i = 0; i < 10; i++) {
    // Inside pixel columns, not on their edges.
    const int at = trace.AddPoint(KxVector(0.11f + 0.2f * float(i), 0.51f, 0.0f));
    trace.SetTime(at, float(i));
    trace.SetMapVector(at, KxVector(0, 0.3f, 0));
  }
  KxVectorSettings settings;
  settings.SetAutoScale(false);
  KxParticleTraceAttributes a = Unmarked();
  a.vectorArrowHeads = false;
  a.color = KxColor3ub(0, 0, 0);
  const struct {
    float modelExtent;
    bool drawn;
  } cases[] = {{2.0f, true}, {100.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modelExtent);
    Clear();
    KxParticleTraceDrawInfo info = WholeTrace();
    info.vectorSettings = &settings;
    info.modelExtent = c.modelExtent;
    trace.Draw(DC(), a, info);
    const std::vector<uint8_t> px = Pixels();
    EXPECT_EQ(c.drawn, !Black(At(px, 0.51f, 0.7f)));
    EXPECT_TRUE(Black(At(px, 0.61f, 0.7f)));
  }
}

TEST_F(KxDisplayParticleTraceDraw, TailCoversTheLastStretchOfTime)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Unmarked();
  a.showTrace = false;
  a.showTail = true;
  a.tailTimeSpan = 1.0f;
  a.tailColor = KxColor3ub(0, 0, 255);
  KxParticleTraceDrawInfo info;
  info.currentTime = 5.0f;  // the particle at point 5 (x 1.1), the tail from point 4 (x 0.9)
  trace.Draw(DC(), a, info);
  const std::vector<uint8_t> px = Pixels();
  EXPECT_EQ(255, At(px, 1.0f, 0.51f)[2]);
  EXPECT_TRUE(Black(At(px, 0.7f, 0.51f)));
  EXPECT_TRUE(Black(At(px, 1.5f, 0.51f)));
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Ten animation steps over times 0..9 (one point per step): a particle every third step,
// shifted by the current step.
TEST_F(KxDisplayParticleTraceDraw, EmittedPointsFollowTheAnimationStep)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Unmarked();
  a.drawStyle = 2;
  a.emitFactor = 3;
  a.incremental = false;
  a.pointSize = 3;
  const struct {
    int step;
    std::vector<float> shown, hidden;
  } cases[] = {{0, {0.1f, 0.7f, 1.3f, 1.9f}, {0.3f, 0.5f, 0.9f, 1.5f}},
               {1, {0.3f, 0.9f, 1.5f, 1.9f}, {0.1f, 0.5f, 0.7f, 1.3f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    Clear();
    KxParticleTraceDrawInfo info = WholeTrace();
    info.numSteps = 10;
    info.currentStep = c.step;
    info.timeRange = KxFloatRange(0.0f, 9.0f);
    trace.Draw(DC(), a, info);
    const std::vector<uint8_t> px = Pixels();
    for (float x : c.shown) EXPECT_FALSE(Black(At(px, x, 0.51f))) << x;
    for (float x : c.hidden) EXPECT_TRUE(Black(At(px, x, 0.51f))) << x;
  }
}

// The current frame covers x 0..1, the next one x 0..2: only the next frame's trace (or
// piece) reaches x 1.5.
TEST_F(KxDisplayParticleTraceDraw, TransientTracesShowTheirPiecesOfEveryFrame)
{
  for (bool transient : {false, true}) {
    SCOPED_TRACE(transient);
    tracetest::TraceScene scene;
    const float times[2] = {0.0f, 2.0f};
    scene.AddFrame({0.0f}, &times[0]);
    scene.AddFrame({0.0f, 1.0f}, &times[1]);
    KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.3f, 0.51f, 0.5f));
    trace->SetBackward(false);
    trace->SetTransient(transient);
    ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
    ASSERT_GT(scene.fs->GetFrame(1)->GetDisplayParticleTrace(0)->GetNumPoints(), 1);
    scene.fs->GetParticleTraceManager()->GetAttributes(0)->showStartPosition = false;
    KxAnimationFrame at;
    at.SetFrame(0, 0);
    at.SetTime(100.0f);
    KxFrameDrawPass pass;
    pass.request = &at;
    Clear();
    ASSERT_TRUE(scene.fs->DrawParticleTraces(DC(), &pass, 0));
    const std::vector<uint8_t> px = Pixels();
    EXPECT_FALSE(Black(At(px, 0.42f, 0.51f)));
    EXPECT_EQ(transient, !Black(At(px, 1.42f, 0.51f)));
  }
}

TEST(KxDisplayParticleTracePick, RayAcrossTheTraceHitsItsSegment)
{
  tracetest::TraceScene scene;
  scene.AddFrame({0.0f, 1.0f});
  scene.AddTrace(KxVector(5.0f, 5.0f, 5.0f));  // outside every part: no points
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.3f, 0.5f, 0.5f));
  trace->SetBackward(false);
  ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  KxRaySpecification ray;
  ray.rayPoint = KxVector(0.7f, 0.5f, 5.0f);
  ray.rayVect = KxVector(0, 0, -1);
  KxAnimationFrame at;
  at.SetFrame(0, 0);
  at.SetTime(100.0f);
  KxPickResult result;
  ASSERT_TRUE(scene.fs->PickParticleTraces(&ray, &at, &result));
  ASSERT_EQ(1, result.GetNumItems());
  const KxPickItem* hit = result.GetItem(0);
  EXPECT_EQ(1, hit->partTypeItem.iIdx);
  EXPECT_EQ(trace->GetID(), hit->partTypeItem.iID);
  EXPECT_EQ(trace->GetChangeCounter(), hit->iPartTypeVersion);
  EXPECT_EQ(0, hit->frame.iIdx);
  // Segment 1 runs from x 0.55 to 0.8.
  EXPECT_EQ(1, hit->intValue);
  EXPECT_NEAR(0.7f, hit->intersectPoint.x, 1e-4f);
  EXPECT_NEAR(0.5f, hit->intersectPoint.y, 1e-4f);

  // Beside the trace, farther than the feature radius: no hit.
  ray.rayPoint = KxVector(0.7f, 0.6f, 5.0f);
  EXPECT_FALSE(scene.fs->PickParticleTraces(&ray, &at, &result));
  EXPECT_EQ(0, result.GetNumItems());
}

}  // namespace
