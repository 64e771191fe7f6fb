// The projection side of a view: clipping planes, frustum, field of view, model scale,
// bounding box, fitting, automatic clipping planes, zoom to a rectangle and loading the
// projection.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "CameraTestSupport.h"

namespace {

using cameratest::CameraFixture;
using cameratest::SameMatrix;

// NaN compares false with everything, so a range check written as near >= far would let it
// through. That is why the tables of refused values list it apart from the infinities.
const float kxcamtest_nan = std::numeric_limits<float>::quiet_NaN();
const float kxcamtest_inf = std::numeric_limits<float>::infinity();

// The checks are non-fatal, so a mismatch reports each wrong edge and the calling test goes on.
// Values may differ by a few float steps, which allows for edges that are computed rather than
// stored.
void kxcamtest_ExpectRect(const KxRect& expected, const KxRect& actual)
{
  EXPECT_FLOAT_EQ(expected.x0, actual.x0);
  EXPECT_FLOAT_EQ(expected.y0, actual.y0);
  EXPECT_FLOAT_EQ(expected.x1, actual.x1);
  EXPECT_FLOAT_EQ(expected.y1, actual.y1);
}

TEST(KxViewCamera, ClippingPlanes)
{
  // FLT_MAX asks the view to keep the plane it has. The kept value still takes part in the check:
  // with far kept at 8, a near of 10 is refused.
  const float keep = FLT_MAX;
  const struct {
    float nearDistance, farDistance;
    bool ok;
    float expectNear, expectFar;
  } cases[] = {
      {keep, 16, true, 0.01f, 16},
      {2, keep, true, 2, 8},
      {0.5f, 4, true, 0.5f, 4},
      {10, keep, false, 0.01f, 8},
      {1, 1, false, 0.01f, 8},
      {0, 5, false, 0.01f, 8},
      {-1, 5, false, 0.01f, 8},
      {kxcamtest_nan, 5, false, 0.01f, 8},
      {1, kxcamtest_nan, false, 0.01f, 8},
      {kxcamtest_inf, 5, false, 0.01f, 8},
      {1, kxcamtest_inf, false, 0.01f, 8},
      {-kxcamtest_inf, 5, false, 0.01f, 8},
  };
  // A new view per case starts from the planes 0.01 and 8, which the refused rows expect to find
  // unchanged.
  for (const auto& c : cases) {
    KxView view(1);
    // The flag is cleared first so that the check further down sees only what SetClippingPlanes
    // did. It must be set again after an accepted call and stay clear after a refused one.
    view.GetDrawContext()->SetProjectionInvalid(false);
    const KxRect frustum = view.GetFrustum();
    EXPECT_EQ(c.ok, view.SetClippingPlanes(c.nearDistance, c.farDistance))
        << c.nearDistance << " " << c.farDistance;
    float n, f;
    view.GetClippingPlanes(&n, &f);
    EXPECT_EQ(c.expectNear, n);
    EXPECT_EQ(c.expectFar, f);
    EXPECT_EQ(c.ok, view.GetDrawContext()->IsProjectionInvalid());
    // A refusal has to leave the frustum alone too, since in perspective an accepted near plane
    // rescales it.
    if (!c.ok) kxcamtest_ExpectRect(frustum, view.GetFrustum());
  }

  // Doubling near doubles the frustum in perspective (same field of view), not in parallel.
  for (bool perspective : {true, false}) {
    KxView view(1);
    view.SetPerspective(perspective, false);
    const KxRect before = view.GetFrustum();
    ASSERT_TRUE(view.SetClippingPlanes(0.02f, keep));
    // In perspective the edges are near times the tangent of the half angle, so going from 0.01 to
    // 0.02 scales them by 2. A parallel window does not depend on near.
    const float s = perspective ? 2.0f : 1.0f;
    kxcamtest_ExpectRect(KxRect(before.x0 * s, before.y0 * s, before.x1 * s, before.y1 * s),
                         view.GetFrustum());
  }

  KxView view(1);
  EXPECT_TRUE(view.HasDefaultClippingPlanes());
  // This is a different float from 0.01 but only about 5e-6 of its value away, so the comparison
  // with the defaults must have a tolerance. 0.02 is clearly outside it.
  ASSERT_TRUE(view.SetClippingPlanes(0.01000005f, keep));
  EXPECT_TRUE(view.HasDefaultClippingPlanes());
  ASSERT_TRUE(view.SetClippingPlanes(0.02f, keep));
  EXPECT_FALSE(view.HasDefaultClippingPlanes());
}

TEST(KxViewCamera, Frustum)
{
  // The edges are ordered x0, y0, x1, y1. The refused rows below make the rectangle zero wide (1
  // to 1) or turn its height over (2 to -2).
  const KxRect good(-1, -2, 1, 2);
  const struct {
    float nearDistance, farDistance;
    KxRect frustum;
  } refused[] = {
      {0, 5, good},
      {1, 0, good},
      {3, 2, good},
      {1, 5, KxRect(1, -2, 1, 2)},
      {1, 5, KxRect(-1, 2, 1, -2)},
      {kxcamtest_nan, 5, good},
      {1, 5, KxRect(-1, -2, kxcamtest_inf, 2)},
      {1, 5, KxRect(-1, kxcamtest_nan, 1, 2)},
  };
  // One view serves all the refused rows. If one of them changed the frustum, the comparison with
  // start would also fail for the rows after it.
  KxView view(1);
  KxDrawContext* dc = view.GetDrawContext();
  const KxRect start = view.GetFrustum();
  for (const auto& c : refused) {
    EXPECT_FALSE(view.SetFrustum(c.nearDistance, c.farDistance, c.frustum));
    kxcamtest_ExpectRect(start, view.GetFrustum());
  }
  dc->SetProjectionInvalid(false);
  ASSERT_TRUE(view.SetFrustum(1, 5, good));
  EXPECT_TRUE(dc->IsProjectionInvalid());
  kxcamtest_ExpectRect(good, view.GetFrustum());
  float n, f;
  view.GetClippingPlanes(&n, &f);
  EXPECT_EQ(1.0f, n);
  EXPECT_EQ(5.0f, f);
  // The same values again change nothing.
  dc->SetProjectionInvalid(false);
  // The result tells that the values were accepted, not that something changed. The flag stays
  // clear, so repeating the same frustum costs no reload of the projection.
  EXPECT_TRUE(view.SetFrustum(1, 5, good));
  EXPECT_FALSE(dc->IsProjectionInvalid());
}

TEST(KxViewCamera, FieldOfViewBothWays)
{
  KxView view(1);
  // The viewport has to be set before the angle, because the width of the frustum comes from its
  // aspect ratio, here 200 / 100 = 2.
  view.SetViewport(0, 0, 200, 100);
  ASSERT_TRUE(view.SetFieldOfView(0.01f, 8.0f, 90.0f));
  // The angle is the vertical one: half the height is 0.01 * tan(45°) = 0.01, and the aspect ratio
  // makes half the width 0.02.
  EXPECT_NEAR(0.01f, view.GetFrustum().y1, 1e-7f);
  EXPECT_NEAR(0.02f, view.GetFrustum().x1, 1e-7f);
  EXPECT_FLOAT_EQ(-view.GetFrustum().x1, view.GetFrustum().x0);
  float horizontal = 0;
  EXPECT_NEAR(90.0f, view.GetFieldOfView(&horizontal), 1e-3f);
  // The horizontal angle follows from the width: 2 * atan(0.02 / 0.01) = 126.87 degrees, not twice
  // the vertical 90.
  EXPECT_NEAR(126.8699f, horizontal, 1e-3f);
  // Near and far kept; the angle round-trips.
  ASSERT_TRUE(view.SetClippingPlanes(0.5f, 20.0f));
  ASSERT_TRUE(view.SetFieldOfView(33.0f));
  EXPECT_NEAR(33.0f, view.GetFieldOfView(nullptr), 1e-3f);
  float n, f;
  view.GetClippingPlanes(&n, &f);
  EXPECT_EQ(0.5f, n);
  EXPECT_EQ(20.0f, f);
  // Refused: no angle, a turned-over one, bad planes.
  const KxRect before = view.GetFrustum();
  // At 0 degrees the frustum would have no height, and at 180 the half angle is 90 degrees, whose
  // tangent has no finite value.
  for (float fov : {0.0f, -10.0f, 180.0f, 200.0f, kxcamtest_nan, kxcamtest_inf})
    EXPECT_FALSE(view.SetFieldOfView(fov)) << fov;
  EXPECT_FALSE(view.SetFieldOfView(2, 1, 40));
  EXPECT_FALSE(view.SetFieldOfView(0, 1, 40));
  kxcamtest_ExpectRect(before, view.GetFrustum());
  // Without a viewport the aspect ratio is 1.
  KxView bare(2);
  ASSERT_TRUE(bare.SetFieldOfView(1, 10, 90));
  EXPECT_NEAR(bare.GetFrustum().y1, bare.GetFrustum().x1, 1e-6f);
}

TEST(KxViewCamera, ModelScaleAboutTheBoxCentre)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, KxBoundingBox(0, 0, 0, 2, 4, 6)));
  KxView& view = f.view;
  KxMatrix4 m;
  view.GetModelScaleMatrix(&m);
  EXPECT_TRUE(m.IsIdentity());
  // A factor this close to 1 counts as no scaling, so the model is not treated as scaled because
  // of rounding.
  view.SetModelScaleFactors(1.000001f, 1, 1);
  EXPECT_FALSE(view.IsModelScaled());
  // The stamp is taken after the near-1 factors were set, so the difference checked below comes
  // from the real scaling alone.
  const unsigned stamp = view.GetChangeStamp();
  view.SetModelScaleFactors(2, 1, 0.5f);
  EXPECT_NE(stamp, view.GetChangeStamp());
  EXPECT_TRUE(view.IsModelScaled());
  EXPECT_EQ(KxVector(2, 1, 0.5f), view.GetModelScaleFactors());
  view.GetModelScaleMatrix(&m);
  // Scaling keeps the centre (1, 2, 3) in place. The corner moves to 1 + 1 * 2 = 3 in x, stays at
  // 4 in y and moves to 3 + 3 * 0.5 = 4.5 in z.
  KxVector centre(1, 2, 3), corner(2, 4, 6);
  centre.Transform(m);
  corner.Transform(m);
  EXPECT_EQ(KxVector(1, 2, 3), centre);
  EXPECT_EQ(KxVector(3, 4, 4.5f), corner);
  KxBoundingBox box;
  // The two calls differ only in the second flag, which decides whether the box is returned with
  // the model scale applied or in model coordinates.
  ASSERT_TRUE(view.ComputeBoundingBox(&box, true, true, false));
  EXPECT_EQ(KxBoundingBox(-1, 0, 1.5f, 3, 4, 4.5f), box);
  ASSERT_TRUE(view.ComputeBoundingBox(&box, true, false, false));
  EXPECT_EQ(KxBoundingBox(0, 0, 0, 2, 4, 6), box);
  // A rotation point given in model coordinates lands on the scaled model.
  view.SetRotationPoint(KxVector(2, 4, 6));
  EXPECT_EQ(KxVector(3, 4, 4.5f), f.Nav().GetRotationPoint());
}

TEST(KxViewCamera, BoundingBoxOverFrameSetsAndSuperimposedOnes)
{
  KxView view(1);
  KxRefPtr<KxFrameSet> a(new KxFrameSet(1)), b(new KxFrameSet(2)), none(new KxFrameSet(3));
  KxRefPtr<KxFrameSet> extra(new KxFrameSet(4));
  a->SetUserBoundingBox(KxBoundingBox(0, 0, 0, 1, 1, 1));
  b->SetUserBoundingBox(KxBoundingBox(-2, 0.5f, 0, 0, 0.7f, 3));
  extra->SetUserBoundingBox(KxBoundingBox(0, 0, -5, 0.1f, 0.1f, 0));
  // Superimposed frame sets alone give no box.
  ASSERT_TRUE(view.AddSuperimposedFrameSet(extra.get()));
  // The nines are a marker: a call that returns false must not have written to the box.
  KxBoundingBox box(9, 9, 9, 9, 9, 9);
  EXPECT_FALSE(view.ComputeBoundingBox(&box, true, true, true));
  EXPECT_EQ(KxBoundingBox(9, 9, 9, 9, 9, 9), box);
  // Once there are frame sets the superimposed ones count; one without a box is skipped.
  view.AddFrameSet(none.get());
  ASSERT_TRUE(view.ComputeBoundingBox(&box, true, true, true));
  EXPECT_EQ(extra->GetUserBoundingBox(), box);
  view.AddFrameSet(a.get());
  view.AddFrameSet(b.get());
  ASSERT_TRUE(view.ComputeBoundingBox(&box, true, true, true));
  // This is the union of three boxes: b gives x = -2 and z = 3, a gives the upper x and y of 1,
  // and the superimposed one gives z = -5.
  EXPECT_EQ(KxBoundingBox(-2, 0, -5, 1, 1, 3), box);
}

TEST(KxViewCamera, PerspectiveSwitchRefits)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, KxBoundingBox(-1, -2, -3, 3, 2, 1)));
  KxNavigationHandler& nav = f.Nav();
  // Moving the camera off its fitted position makes a refit visible. Without this the view matrix
  // could look unchanged even if the view had been fitted again.
  ASSERT_TRUE(nav.SetLookAt(KxVector(5, 5, 5), KxVector(0, 0, 0), KxVector(0, 1, 0)));
  const KxMatrix4 v = nav.GetViewMatrix();
  f.view.SetPerspective(true, false);  // unchanged: no refit
  EXPECT_TRUE(SameMatrix(v, nav.GetViewMatrix(), 0.0f));
  f.DC().SetProjectionInvalid(false);
  f.view.SetPerspective(false, false);
  EXPECT_FALSE(f.view.IsPerspective());
  EXPECT_TRUE(f.DC().IsProjectionInvalid());
  KxVector eye;
  ASSERT_TRUE(nav.GetCamera(&eye, nullptr, nullptr));
  const float d = std::sqrt(48.0f);
  // The box has sides of 4, so its diagonal d is sqrt(48) = 6.93. The refitted eye stands 2 * d in
  // front of the centre z = -1, at about 12.86.
  EXPECT_NEAR(-1 + 2 * d, eye.z, 1e-4f);
  // Parallel: the visible half height is d / 1.83 whatever the zoom.
  EXPECT_NEAR(d / 1.83f, f.view.GetFrustum().y1 / nav.GetZoomFactor(), 1e-5f);
}

TEST(KxViewCamera, FitToViewAndResetToTheModel)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, KxBoundingBox(-1, -2, -3, 3, 2, 1)));
  KxNavigationHandler& nav = f.Nav();
  const float d = std::sqrt(48.0f);
  KxVector eye, up;
  ASSERT_TRUE(nav.GetCamera(&eye, nullptr, &up));
  // The eye lies straight in front of the box centre (1, 0, -1), which is also the rotation point.
  EXPECT_NEAR(1.0f, eye.x, 1e-5f);
  EXPECT_NEAR(0.0f, eye.y, 1e-5f);
  EXPECT_NEAR(-1 + 2 * d, eye.z, 1e-4f);
  EXPECT_EQ(KxVector(1, 0, -1), nav.GetRotationPoint());
  EXPECT_EQ(1.0f, nav.GetZoomFactor());
  float n, far;
  f.view.GetClippingPlanes(&n, &far);
  // The fitted planes grow with the model: 0.01 * 6.93 = 0.069 for near and 8 * 6.93 = 55.4 for
  // far.
  EXPECT_FLOAT_EQ(0.01f * d, n);
  EXPECT_FLOAT_EQ(8.0f * d, far);
  EXPECT_FLOAT_EQ(d, f.DC().GetModelSize());

  // A model of diagonal 10.
  f.frameSet->SetUserBoundingBox(KxBoundingBox(0, 0, 0, 6, 8, 0));
  ASSERT_TRUE(f.view.SetClippingPlanes(1, 50));
  // With the second flag false the planes 1 and 50 survive. With true, further down, they are
  // replaced by 0.01 * 10 = 0.1 and 8 * 10 = 80.
  f.view.ResetProjectionToModel(false, false);
  f.view.GetClippingPlanes(&n, &far);
  EXPECT_EQ(1.0f, n);
  EXPECT_EQ(50.0f, far);
  f.view.ResetProjectionToModel(false, true);
  f.view.GetClippingPlanes(&n, &far);
  EXPECT_FLOAT_EQ(0.1f, n);
  EXPECT_FLOAT_EQ(80.0f, far);
  // 0.3490658 is 20 degrees in radians, half of a 40 degree vertical field of view. On the near
  // plane 0.1 that gives a half height of 0.0364, and the 400 x 300 viewport widens it by 4 / 3.
  const float top = std::tan(0.3490658f) * 0.1f;
  kxcamtest_ExpectRect(KxRect(-top * 4 / 3, -top, top * 4 / 3, top), f.view.GetFrustum());
  EXPECT_FLOAT_EQ(10.0f, f.DC().GetModelSize());
  // Parallel: the half height carries the zoom factor.
  f.view.SetPerspective(false, false);
  // The zoom is set after the switch to parallel, because the switch itself refits the camera.
  nav.SetZoomFactor(2.0f);
  f.view.ResetProjectionToModel(false, false);
  EXPECT_FLOAT_EQ(2.0f * 10.0f / 1.83f, f.view.GetFrustum().y1);

  // Without frame sets: nothing but the redraw.
  f.view.RemoveFrameSets(0);
  const KxMatrix4 v = nav.GetViewMatrix();
  const KxRect frustum = f.view.GetFrustum();
  // The log is emptied so that the single entry expected below can come only from the two calls
  // that follow.
  f.view.redraws.clear();
  f.view.FitToView(true);
  f.view.ResetProjectionToModel(false, true);
  EXPECT_TRUE(SameMatrix(v, nav.GetViewMatrix(), 0.0f));
  kxcamtest_ExpectRect(frustum, f.view.GetFrustum());
  EXPECT_EQ(viewtest::Log{"redraw 1"}, f.view.redraws);
}

TEST(KxViewCamera, AutomaticClippingPlanes)
{
  // Depth is measured from the eye along the viewing direction. In the first case the corners lie
  // at 9 to 11, and 1 % of that range of 2 gives 8.98 and 11.02. In the last they lie at -0.5 to
  // 1.5, so far is 1.52 while near cannot be negative and becomes 1.52 / 10000.
  const struct {
    KxBoundingBox box;
    KxVector eye, refPoint;
    float nearDistance, farDistance;
  } cases[] = {
      // In front: the corners' depth range with 1 % margins.
      {KxBoundingBox(-1, -1, -1, 1, 1, 1), {0, 0, 10}, {0, 0, 0}, 8.98f, 11.02f},
      // Behind the eye: the planes of the model's size.
      {KxBoundingBox(-1, -1, -1, 1, 1, 1),
       {0, 0, 10},
       {0, 0, 20},
       0.01f * std::sqrt(12.0f),
       8.0f * std::sqrt(12.0f)},
      // Flat and facing the eye: a tenth of the diagonal on either side.
      {KxBoundingBox(-1, -1, 0, 1, 1, 0),
       {0, 0, 5},
       {0, 0, 0},
       5 - 0.1f * std::sqrt(8.0f),
       5 + 0.1f * std::sqrt(8.0f)},
      // Eye inside the model: near is far over the largest ratio.
      {KxBoundingBox(-1, -1, -1, 1, 1, 1), {0, 0, 0.5f}, {0, 0, -1}, 1.52f / 10000.0f, 1.52f},
  };
  for (const auto& c : cases) {
    CameraFixture f;
    ASSERT_TRUE(f.Init(400, 300, c.box));
    // The camera is placed after Init, which leaves it fitted to the box.
    ASSERT_TRUE(f.Nav().SetLookAt(c.eye, c.refPoint, KxVector(0, 1, 0)));
    EXPECT_TRUE(f.view.UpdateAutoClipPlanes(f.frameSet.get()));
    float n, far;
    f.view.GetClippingPlanes(&n, &far);
    // The tolerance is relative because the expected near values run from 0.00015 to almost 9. A
    // fixed one would be too loose for the smallest or too tight for the largest.
    EXPECT_NEAR(c.nearDistance, n, c.nearDistance * 1e-4f);
    EXPECT_NEAR(c.farDistance, far, c.farDistance * 1e-4f);
  }
  KxView view(1);
  EXPECT_FALSE(view.UpdateAutoClipPlanes(nullptr));
}

TEST(KxViewCamera, ZoomToRectangle)
{
  const KxVector target(0.5f, 0.3f, 0.0f);
  for (bool perspective : {false, true}) {
    const struct {
      int w, h;
      // The smaller of the two ratios wins, so the whole rectangle stays visible: 400 / 80 = 5
      // against 300 / 30 = 10, and 300 / 90 = 3.33 against 400 / 40 = 10.
      float zoom;
    } sizes[] = {{80, 30, 5.0f}, {40, 90, 3.3333333f}};
    for (const auto& s : sizes) {
      KxMatrix4 first;
      // Bit 0 of order swaps the x values and bit 1 the y values, so 3 gives the opposite corner
      // first. Each pass uses a new fixture, so zooms do not multiply.
      for (int order = 0; order < 4; order++) {
        CameraFixture f;
        ASSERT_TRUE(f.Init(400, 300, KxBoundingBox(-1, -1, -1, 1, 1, 1)));
        f.view.SetPerspective(perspective, false);
        ASSERT_TRUE(f.Sync());
        double x = 0, y = 0;
        ASSERT_TRUE(f.Window(target, &x, &y));
        // The sizes are even, so halving loses nothing and the rectangle's centre is the target's
        // position rounded to a whole pixel.
        const int x0 = int(std::lround(x)) - s.w / 2, x1 = x0 + s.w;
        const int y0 = int(std::lround(y)) - s.h / 2, y1 = y0 + s.h;
        // The corners in every order.
        const int rect[4] = {order & 1 ? x1 : x0, order & 2 ? y1 : y0, order & 1 ? x0 : x1,
                             order & 2 ? y0 : y1};
        ASSERT_TRUE(f.view.ZoomToRectangle(rect));
        EXPECT_NEAR(s.zoom, f.Nav().GetZoomFactor(), 1e-5f);
        if (order == 0)
          first = f.Nav().GetViewMatrix();
        else
          EXPECT_TRUE(SameMatrix(first, f.Nav().GetViewMatrix(), 0.0f));
        // The rectangle's centre comes to the view centre.
        ASSERT_TRUE(f.Sync());
        ASSERT_TRUE(f.Window(target, &x, &y));
        // Rounding moves the centre by up to half a pixel, and the zoom enlarges that error: up to
        // 2.5 pixels at a zoom of 5.
        const double tolerance = perspective ? 3.0 : 0.5 * s.zoom;
        EXPECT_NEAR(200.0, x, tolerance) << perspective;
        EXPECT_NEAR(150.0, y, tolerance) << perspective;
      }
    }
  }

  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, KxBoundingBox(-1, -1, -1, 1, 1, 1)));
  const KxMatrix4 v = f.Nav().GetViewMatrix();
  // Both x values are 100. A rectangle without width has no finite zoom factor and is refused.
  const int noWidth[4] = {100, 50, 100, 80};
  EXPECT_FALSE(f.view.ZoomToRectangle(noWidth));
  const int rect[4] = {100, 50, 200, 80};
  // The first pass gives a viewport of 0 x 300, the second one of 400 x 0.
  for (int width : {0, 400}) {
    f.view.SetViewport(0, 0, width, width == 0 ? 300 : 0);  // narrow, then flat
    EXPECT_FALSE(f.view.ZoomToRectangle(rect));
  }
  // None of the three refusals may have touched the camera or the zoom, hence the tolerance of
  // zero.
  EXPECT_TRUE(SameMatrix(v, f.Nav().GetViewMatrix(), 0.0f));
  EXPECT_EQ(1.0f, f.Nav().GetZoomFactor());
}

TEST(KxViewCamera, SetupProjectionLoadsOnlyWhenNeeded)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, KxBoundingBox(-1, -1, -1, 1, 1, 1)));
  KxDrawContext& dc = f.DC();
  // The camera as loaded.
  ASSERT_TRUE(SameMatrix(f.Nav().GetViewMatrix(), dc.GetModelViewMatrix(), 1e-6f));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(400, viewport[2]);
  EXPECT_EQ(300, viewport[3]);

  // A projection that GL holds but the view did not load shows whether it reloaded.
  const auto clearProjection = [] {
    // The matrix is changed directly in GL, without the view knowing. The mode goes back to
    // GL_MODELVIEW so that later matrix calls do not land on the projection.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  };
  const auto projectionIsIdentity = [] {
    KxMatrix4 m;
    glGetFloatv(GL_PROJECTION_MATRIX, m.m);
    return m.IsIdentity();
  };
  clearProjection();
  f.view.SetupProjection(&dc, false);
  EXPECT_TRUE(projectionIsIdentity());  // nothing changed: no GL call
  // A new zoom factor alone must cause a reload, although the frustum and the planes are the same.
  f.Nav().SetZoomFactor(2.0f);
  f.view.SetupProjection(&dc, false);
  EXPECT_FALSE(projectionIsIdentity());
  EXPECT_EQ(2.0f, dc.GetZoomFactor());
  KxRect window;
  dc.GetProjectionWindow(&window);
  // The loaded window is the frustum divided by the zoom factor, so a zoom of 2 shows half the
  // height.
  EXPECT_FLOAT_EQ(f.view.GetFrustum().y1 / 2.0f, window.y1);
  clearProjection();
  // Changing the near plane marks the projection invalid. SetupProjection has to load it and then
  // clear the mark, or later calls would reload for nothing.
  ASSERT_TRUE(f.view.SetClippingPlanes(0.5f, FLT_MAX));
  f.view.SetupProjection(&dc, false);
  EXPECT_FALSE(projectionIsIdentity());
  EXPECT_FALSE(dc.IsProjectionInvalid());
  clearProjection();
  // Nothing has changed since the last load, so only the true argument can make the view load the
  // projection again.
  f.view.SetupProjection(&dc, true);
  EXPECT_FALSE(projectionIsIdentity());
  // A new viewport reaches GL.
  f.view.SetViewport(0, 0, 200, 100);
  f.view.SetupProjection(&dc, false);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(200, viewport[2]);
  // The mark must be cleared once the viewport has been passed to GL.
  EXPECT_FALSE(dc.IsViewportInvalid());
}

}  // namespace
