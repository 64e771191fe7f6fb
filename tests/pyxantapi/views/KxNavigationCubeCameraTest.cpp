// The navigation cube on a view: what each click target does to the camera, the up
// vector a new view gets, the animated move with its phases on a stepped clock, the
// highlight under the mouse and the repaints it asks for.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "KxBackground.h"
#include "KxBoundingBox.h"
#include "KxNavigationCube.h"
#include "KxNavigationHandler.h"
#include "KxRect.h"
#include "KxRenderContextWin.h"
#include "platform/Clock.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/views/CameraTestSupport.h"

namespace {

uint32_t g_kxnccamtest_now = 0;
// Every reading moves the clock on by 2 ms, so that each step of a move takes time.
uint32_t KxNavCubeCamTest_Now()
{
  return g_kxnccamtest_now += 2;
}

::testing::AssertionResult KxNavCubeCamTest_Near(const KxVector& expected, const KxVector& actual,
                                                 float tolerance = 1e-3f)
{
  if (expected.Distance(actual) < tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Records the camera at every immediate repaint and counts the queued ones.
class KxNavCubeCamTestRecorder : public KxViewRedrawCallback {
 public:
  struct Step {
    KxLookAtSpec look;
    float zoom;
  };
  explicit KxNavCubeCamTestRecorder(KxView* view) : m_view(view) {}
  void Redraw(bool immediate) override
  {
    if (!immediate) {
      queued++;
      return;
    }
    const KxNavigationHandler* nav = m_view->GetNavigationHandler();
    steps.push_back({nav->GetLookAt(), nav->GetZoomFactor()});
  }
  std::vector<Step> steps;
  int queued = 0;

 private:
  KxView* m_view;
};

class KxNavigationCubeCameraTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_kxnccamtest_now = 1000;
    platform::SetTimeSource(KxNavCubeCamTest_Now);
    KxBoundingBox box;
    box.min = KxVector(-1, -1, -1);
    box.max = KxVector(1, 1, 1);
    if (!fixture.Init(400, 300, box)) GTEST_SKIP() << "no off-screen GL context";
    fixture.view.SetRedrawCallback(&recorder);
    cube = fixture.view.GetNavigationCube();
    ASSERT_NE(nullptr, cube);
    cube->SetEnabled(true);
  }
  void TearDown() override { platform::SetTimeSource(nullptr); }

  KxNavigationHandler& Nav() { return fixture.Nav(); }
  void LookFrom(const KxVector& eye, const KxVector& up, const KxVector& at = KxVector())
  {
    ASSERT_TRUE(Nav().SetLookAt(eye, at, up));
    recorder.steps.clear();
    recorder.queued = 0;
  }
  // Window position (y from the top) of normalised coordinates of the cube's viewport
  // (273, 173, 125, 125 in the 400 x 300 view).
  static void ButtonAt(float u, float v, int* x, int* y)
  {
    *x = int(std::floor(273.0f + 62.5f * (u + 1.0f)));
    *y = 299 - int(std::floor(173.0f + 62.5f * (v + 1.0f)));
  }
  // Window position of a point of the cube as the cube camera shows it.
  bool CubeWindow(const KxVector& p, int* x, int* y)
  {
    int vp[4];
    if (!cube->GetViewport(400, 300, vp)) return false;
    double mv[16], proj[16];
    KxNavigationCube::GetCubeModelView(Nav().GetViewMatrix()).Get(mv);
    KxRect w;
    KxNavigationCube::GetCubeFrustum(vp[2], vp[3], &w);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(w.x0, w.x1, w.y0, w.y1, 0.1, 5.0);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    double wx, wy, wz;
    if (gluProject(p.x, p.y, p.z, mv, proj, vp, &wx, &wy, &wz) != GL_TRUE) return false;
    *x = int(wx);
    *y = 299 - int(wy);
    return true;
  }

  cameratest::CameraFixture fixture;
  KxNavCubeCamTestRecorder recorder{&fixture.view};
  KxNavigationCube* cube = nullptr;
};

TEST_F(KxNavigationCubeCameraTest, EveryRegionClickedFromItsSideMovesTheEyeThere)
{
  int x = 0, y = 0;
  ButtonAt(0.0f, 0.0f, &x, &y);
  for (int target = 1; target <= 26; target++) {
    KxVector v;
    ASSERT_TRUE(KxNavigationCube::GetTargetDirection(target, &v));
    v.Normalize();
    const bool alongZ = std::fabs(v.z) > 0.99f;
    const KxVector up = alongZ ? KxVector(0, 1, 0) : KxVector(0, 0, 1);
    LookFrom(v * 10.0f, up);
    // Seen from its own side, the target lies under the middle of the cube.
    ASSERT_EQ(target, cube->HitTest(x + 1, y)) << target;
    ASSERT_TRUE(cube->OnMouseClick(x + 1, y)) << target;
    const KxLookAtSpec look = Nav().GetLookAt();
    // Twice the largest side of the box (2) from its centre, looking at it.
    EXPECT_TRUE(KxNavCubeCamTest_Near(v * 4.0f, look.eye)) << target;
    EXPECT_TRUE(KxNavCubeCamTest_Near(-v, look.GetDirection(true))) << target;
    // The camera's up is the kept up vector, made square to the line of sight.
    const KxVector d = look.GetDirection(true);
    KxVector screenUp = up - d * up.Dot(d);
    screenUp.Normalize();
    EXPECT_TRUE(KxNavCubeCamTest_Near(screenUp, look.up.GetNormalized())) << target;
    EXPECT_EQ(target >= 21, cube->IsViewAxisAligned()) << target;
    EXPECT_FALSE(cube->IsTransitionRunning());
    EXPECT_FALSE(recorder.steps.empty());
  }
}

TEST_F(KxNavigationCubeCameraTest, ClickingTheTopFaceLooksDownWithYUp)
{
  LookFrom(KxVector(0, -10, 5), KxVector(0, 0, 1));
  EXPECT_FALSE(cube->IsViewAxisAligned());
  int x = 0, y = 0;
  ASSERT_TRUE(CubeWindow(KxVector(0, 0, KxNavigationCube::kHalfSize), &x, &y));
  ASSERT_EQ(25, cube->HitTest(x, y));
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  const KxLookAtSpec look = Nav().GetLookAt();
  EXPECT_TRUE(KxNavCubeCamTest_Near(KxVector(0, 0, 4), look.eye));
  EXPECT_TRUE(KxNavCubeCamTest_Near(KxVector(0, 1, 0), look.up.GetNormalized()));
  EXPECT_TRUE(cube->IsViewAxisAligned());
  // The highlight follows what now lies under the mouse.
  EXPECT_EQ(cube->HitTest(x, y), cube->GetHighlightedTarget());
}

TEST_F(KxNavigationCubeCameraTest, ArrowAndRollButtonsOnlyWhileAxisAligned)
{
  const struct {
    float u, v;
    int target;
    KxVector eye, up;  // the camera after the click, from the front view
  } cases[] = {
      {-0.8f, 0.0f, 27, {-4, 0, 0}, {0, 0, 1}},   {0.8f, 0.0f, 28, {4, 0, 0}, {0, 0, 1}},
      {0.0f, 0.8f, 29, {0, 0, 4}, {0, 1, 0}},     {0.0f, -0.8f, 30, {0, 0, -4}, {0, -1, 0}},
      {0.8f, 0.55f, 32, {0, -10, 0}, {-1, 0, 0}}, {0.65f, 0.78f, 33, {0, -10, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    int x = 0, y = 0;
    ButtonAt(c.u, c.v, &x, &y);
    LookFrom(KxVector(0, -10, 3), KxVector(0, 0, 1));
    EXPECT_NE(c.target, cube->HitTest(x, y)) << c.target;
    LookFrom(KxVector(0, -10, 0), KxVector(0, 0, 1));
    ASSERT_EQ(c.target, cube->HitTest(x, y)) << c.target;
    ASSERT_TRUE(cube->OnMouseClick(x, y));
    const KxLookAtSpec look = Nav().GetLookAt();
    EXPECT_TRUE(KxNavCubeCamTest_Near(c.eye, look.eye)) << c.target;
    EXPECT_TRUE(KxNavCubeCamTest_Near(c.up, look.up.GetNormalized())) << c.target;
  }
  // Home is always there, and fits the view: eye on +Z as the view's own fit puts it.
  int x = 0, y = 0;
  ButtonAt(-0.85f, 0.9f, &x, &y);
  LookFrom(KxVector(3, -10, 3), KxVector(0, 0, 1));
  Nav().SetZoomFactor(2.5f);
  ASSERT_EQ(31, cube->HitTest(x, y));
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  fixture.view.FitToView(false);
  const KxLookAtSpec fitted = Nav().GetLookAt();
  const float fittedZoom = Nav().GetZoomFactor();
  LookFrom(KxVector(3, -10, 3), KxVector(0, 0, 1));
  Nav().SetZoomFactor(2.5f);
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  EXPECT_TRUE(KxNavCubeCamTest_Near(fitted.eye, Nav().GetLookAt().eye));
  EXPECT_FLOAT_EQ(fittedZoom, Nav().GetZoomFactor());
  // Nothing under the mouse: the click is the view's.
  EXPECT_FALSE(cube->OnMouseClick(5, 5));
}

TEST_F(KxNavigationCubeCameraTest, ComputeUpVector)
{
  const struct {
    KxVector eye, up;  // the current camera, looking at the origin
    KxVector direction;
    KxVector expected;
  } cases[] = {
      // From the front: to the top, the bottom, the right side and the back.
      {{0, -10, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
      {{0, -10, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}},
      {{0, -10, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}},
      {{0, -10, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
      // From above to below: the turn is about the up vector, which stays.
      {{0, 0, 10}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
      // Oblique, Z up, to the top: the up would run along the line of sight and becomes
      // +Y; leaning towards x it becomes +X.
      {{-3, -3, 3}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
      {{-3, -3, 3}, {0.5f, 0.1f, 0.86f}, {0, 0, 1}, {1, 0, 0}},
      {{-3, -3, 3}, {-0.5f, 0.1f, 0.86f}, {0, 0, 1}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    const KxLookAtSpec current(c.eye, KxVector(), c.up);
    EXPECT_TRUE(KxNavCubeCamTest_Near(c.expected, cube->ComputeUpVector(c.direction, current)))
        << c.eye.x << " " << c.eye.y << " " << c.eye.z << " -> " << c.direction.x << " "
        << c.direction.y << " " << c.direction.z;
  }
}

TEST_F(KxNavigationCubeCameraTest, ZoomsOutAndBackOnlyFromAZoomedView)
{
  int x = 0, y = 0;
  ButtonAt(0.8f, 0.0f, &x, &y);
  LookFrom(KxVector(0, -4, 0), KxVector(0, 0, 1));
  Nav().SetZoomFactor(3.0f);
  recorder.steps.clear();
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  ASSERT_GT(recorder.steps.size(), 10u);
  float lowest = 100.0f;
  bool orbitAtOutZoom = true;
  const KxVector first = recorder.steps.front().look.eye, last = Nav().GetLookAt().eye;
  for (const auto& s : recorder.steps) {
    if (s.zoom < lowest) lowest = s.zoom;
    // The eye moves only while zoomed out: before and after, it is at one of its ends.
    if (std::fabs(s.zoom - 1.5f) > 1e-6f && s.look.eye.Distance(first) > 1e-4f &&
        s.look.eye.Distance(last) > 1e-4f)
      orbitAtOutZoom = false;
  }
  EXPECT_FLOAT_EQ(1.5f, lowest);
  EXPECT_TRUE(orbitAtOutZoom);
  EXPECT_FLOAT_EQ(3.0f, recorder.steps.back().zoom);
  EXPECT_FLOAT_EQ(3.0f, Nav().GetZoomFactor());

  // At zoom 1 nothing zooms.
  LookFrom(KxVector(0, -4, 0), KxVector(0, 0, 1));
  Nav().SetZoomFactor(1.0f);
  recorder.steps.clear();
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  for (const auto& s : recorder.steps) EXPECT_FLOAT_EQ(1.0f, s.zoom);
}

TEST_F(KxNavigationCubeCameraTest, FrontToBackTurnsAboutTheUpAxis)
{
  LookFrom(KxVector(0, -4, 0), KxVector(0, 0, 1));
  const KxLookAtSpec back(KxVector(0, 4, 0), KxVector(), KxVector(0, 0, 1));
  ASSERT_TRUE(cube->AnimateToView(back, 0.0f));
  float widest = 0.0f;
  for (const auto& s : recorder.steps) {
    EXPECT_NEAR(0.0f, s.look.eye.z, 1e-3f);
    widest = std::max(widest, std::fabs(s.look.eye.x));
  }
  EXPECT_GT(widest, 3.9f);
  EXPECT_TRUE(KxNavCubeCamTest_Near(back.eye, Nav().GetLookAt().eye));
}

TEST_F(KxNavigationCubeCameraTest, MouseMovesRepaintOnlyOnAChangeOfRegion)
{
  LookFrom(KxVector(0, -10, 0), KxVector(0, 0, 1));
  int x = 0, y = 0;
  ButtonAt(0.0f, 0.0f, &x, &y);
  const struct {
    int x, y;
    int highlighted, queued;
  } moves[] = {
      {x, y, 24, 1}, {x + 1, y + 1, 24, 1},  // the same region
      {5, 5, 0, 2},  {5, 6, 0, 2},           // off the cube
      {x, y, 24, 3},
  };
  for (const auto& m : moves) {
    cube->OnMouseMove(m.x, m.y);
    EXPECT_EQ(m.highlighted, cube->GetHighlightedTarget());
    EXPECT_EQ(m.queued, recorder.queued);
  }
  cube->ClearHighlight();
  EXPECT_EQ(0, cube->GetHighlightedTarget());
  EXPECT_EQ(4, recorder.queued);
  cube->ClearHighlight();
  EXPECT_EQ(4, recorder.queued);
  EXPECT_TRUE(recorder.steps.empty());
  // A disabled cube hits nothing.
  cube->SetEnabled(false);
  EXPECT_EQ(0, cube->HitTest(x, y));
}

TEST_F(KxNavigationCubeCameraTest, TheHighlightedRegionTurnsGrey)
{
  LookFrom(KxVector(0, -10, 0), KxVector(0, 0, 1));
  int x = 0, y = 0;
  ButtonAt(0.0f, 0.0f, &x, &y);
  const KxMatrix4 camera = Nav().GetViewMatrix();
  pxtest::DrawContextFixture gl;
  if (!gl.Attach(400, 300)) GTEST_SKIP() << "no off-screen GL context";
  gl.DC().ResetState();
  gl.DC().SetViewport(0, 0, 400, 300, 1);
  const unsigned char white[3] = {255, 255, 255};
  const auto probe = [&](uint8_t* rgb) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(cube->DrawCube(&gl.DC(), 400, 300, camera, white, false));
    const std::vector<uint8_t> rgba = gl.GL().ReadPixels();
    // Inside the centre region, clear of the name.
    const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, 400, 335 + 15, 235 - 15);
    for (int i = 0; i < 3; i++) rgb[i] = p[i];
  };
  uint8_t normal[3] = {}, lit[3] = {};
  probe(normal);
  EXPECT_GT(normal[1], normal[0] + 50);  // the Y faces are green
  cube->OnMouseMove(x, y);
  ASSERT_EQ(24, cube->GetHighlightedTarget());
  probe(lit);
  EXPECT_NEAR(lit[0], lit[1], 3);
  EXPECT_NEAR(lit[1], lit[2], 3);
}

TEST_F(KxNavigationCubeCameraTest, TheViewDrawsTheArrowsOnlyWhileAxisAligned)
{
  // A surface as large as the view, so that the cube's corner can be read back.
  KxRenderContextWin* context = new KxRenderContextWin();
  if (!context->Create(400, 300, 24, 24)) {
    delete context;
    GTEST_SKIP() << "no off-screen GL context";
  }
  delete fixture.view.SetRenderContext(context);
  KxDrawContext* dc = fixture.view.GetDrawContext();
  ASSERT_TRUE(dc->MakeCurrent());
  const auto rightArrow = [&](uint8_t* rgb) {
    dc->ResetState();
    dc->SetViewport(0, 0, 400, 300, 1);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(cube->Draw(dc));
    std::vector<uint8_t> rgba(400 * 300 * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 400, 300, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const uint8_t* p = &rgba[(235 * 400 + 382) * 4];
    for (int i = 0; i < 3; i++) rgb[i] = p[i];
  };
  uint8_t rgb[3];
  // On a black background the buttons are grey.
  const unsigned char black[3] = {0, 0, 0};
  fixture.view.GetViewSettings().GetBackground().SetColor(black);
  LookFrom(KxVector(0, -10, 0), KxVector(0, 0, 1));
  rightArrow(rgb);
  EXPECT_EQ(128, rgb[0]);
  EXPECT_EQ(128, rgb[2]);
  LookFrom(KxVector(0, -10, 3), KxVector(0, 0, 1));
  rightArrow(rgb);
  EXPECT_EQ(255, rgb[0]);
  EXPECT_EQ(255, rgb[2]);
}

TEST_F(KxNavigationCubeCameraTest, MovesWithoutAUsableBoxStillEndAtTheTarget)
{
  int x = 0, y = 0;
  ButtonAt(0.8f, 0.0f, &x, &y);
  // A box shrunk to a point: no size to dolly by.
  KxBoundingBox point;
  point.min = point.max = KxVector(1, 1, 1);
  fixture.frameSet->SetUserBoundingBox(point);
  LookFrom(KxVector(1, -9, 1), KxVector(0, 0, 1), KxVector(1, 1, 1));
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  KxLookAtSpec look = Nav().GetLookAt();
  EXPECT_TRUE(KxNavCubeCamTest_Near(KxVector(-1, 0, 0), look.GetDirection(true)));
  EXPECT_NEAR(1.0f, look.eye.y, 1e-3f);
  // No dolly without a size: the eye orbits at its distance and only the end sets the
  // target's.
  ASSERT_GT(recorder.steps.size(), 2u);
  for (size_t i = 0; i + 1 < recorder.steps.size(); i++)
    EXPECT_NEAR(10.0f, recorder.steps[i].look.eye.Distance(KxVector(1, 1, 1)), 1e-3f) << i;

  // No frame set at all.
  fixture.view.RemoveFrameSets(0);
  LookFrom(KxVector(0, -10, 0), KxVector(0, 0, 1));
  ASSERT_TRUE(cube->OnMouseClick(x, y));
  look = Nav().GetLookAt();
  EXPECT_TRUE(KxNavCubeCamTest_Near(KxVector(-1, 0, 0), look.GetDirection(true)));

  // A target that is not finite cannot be reached: refused, the camera kept, no hang.
  LookFrom(KxVector(0, -10, 0), KxVector(0, 0, 1));
  const KxMatrix4 before = Nav().GetViewMatrix();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(
      cube->AnimateToView(KxLookAtSpec(KxVector(nan, 0, 0), KxVector(), KxVector(0, 0, 1)), 0.0f));
  EXPECT_TRUE(cameratest::SameMatrix(before, Nav().GetViewMatrix(), 1e-5f));
  EXPECT_FALSE(cube->IsTransitionRunning());
  // An invalid one is refused before anything moves.
  EXPECT_FALSE(cube->AnimateToView(KxLookAtSpec(), 0.0f));
  EXPECT_TRUE(recorder.steps.size() <= 1u);
}

}  // namespace
