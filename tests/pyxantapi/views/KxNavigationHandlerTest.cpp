// Mouse navigation, look-at cameras, fitting and the navigation property group, driven
// through a view with an off-screen context, a 400 x 300 viewport and a frame set whose
// box is known.
#include "KxNavigationHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "CameraTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxNavigationCube.h"
#include "KxPropertyGroupAPI.h"

namespace {

using cameratest::CameraFixture;
using cameratest::SameMatrix;

// Cube of side 2 centred on the origin, so its diagonal is 2 * sqrt(3) = 3.4641 and the sphere
// around it has the radius sqrt(3). The expected distances in the walk, fit and keep-distance
// tests are worked out from these numbers; changing the box changes them too.
const KxBoundingBox kxnavtest_unitBox(-1, -1, -1, 1, 1, 1);

// Transform changes the vector it is called on, so the point is copied first and the caller's
// const argument stays as it was.
KxVector kxnavtest_Apply(const KxMatrix4& m, const KxVector& p)
{
  KxVector v = p;
  v.Transform(m);
  return v;
}

// With b of unit length the result is the signed distance of a along b, which is how the walk test
// tells a step forward from a step back.
float kxnavtest_Dot(const KxVector& a, const KxVector& b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Angle in radians of the last rotation increment. The fourth component of a unit quaternion is
// the cosine of half the angle, so w = 0.92388 gives 2 * 0.3927 = 0.7854, an eighth of a turn, and
// w = 1 gives no turn.
float kxnavtest_LastAngle(const KxNavigationHandler& nav)
{
  const float w = nav.GetLastRotation()[3];
  // Rounding can leave w a hair outside -1..1, where acos returns NaN. Comparisons such as
  // EXPECT_GT would then fail for a reason that has nothing to do with the rotation.
  return 2.0f * std::acos(w > 1.0f ? 1.0f : (w < -1.0f ? -1.0f : w));
}

// The tolerance holds for each component by itself, not for the distance between the points, and a
// failure is reported without stopping the calling test.
void kxnavtest_ExpectNear(const KxVector& a, const KxVector& b, float tolerance)
{
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---------------------------------------------------------------------------------------
// Mouse navigation

TEST(KxNavigationMouse, ZoomDragUpAndBackRestoresTheFactorBitForBit)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  nav.SetAllowWalk(false);  // left and right together then zoom
  const unsigned both = KX_MOUSE_KEY_LEFT | KX_MOUSE_KEY_RIGHT;
  // Many starting factors: float arithmetic alone would miss some of them.
  float start = 0.37f;
  // The factor grows by 1.3 percent a round, from 0.37 to about 4.8 after 200 rounds, so the
  // starts cover many different mantissas on both sides of 1.
  for (int k = 0; k < 200; k++, start *= 1.013f) {
    ASSERT_TRUE(nav.SetZoomFactor(start));
    // The message is a left press, but the flags report both buttons held. With walking switched
    // off that combination selects zoom; the mapping itself is tested in MessagesMapToModes.
    nav.HandleMouseEvent(KX_MOUSE_LEFT_DOWN, 200, 150, both);
    ASSERT_EQ(KxNavigationHandler::kZoom, nav.GetMode());
    // Up by 75 of 300 pixels in one step multiplies by 1.25.
    nav.HandleMouseEvent(KX_MOUSE_MOVE, 200, 75, both);
    // 1 + 75 / 300 = 1.25. The tolerance is scaled by the start value because an absolute one
    // would be too strict for the large factors and too loose for the small ones.
    ASSERT_NEAR(start * 1.25f, nav.GetZoomFactor(), start * 1e-6f);
    // Back in one step, then up in steps and down again in the mirrored steps.
    for (int y : {150, 120, 90, 75, 90, 120, 150})
      nav.HandleMouseEvent(KX_MOUSE_MOVE, 200, y, both);
    // The flags are 0, so no button is left down and the navigation ends. The next round can then
    // set its own start factor and begin a new drag.
    nav.HandleMouseEvent(KX_MOUSE_RIGHT_UP, 200, 150, 0);
    // ASSERT_EQ on purpose: it compares the floats with ==, so a difference in the last bit fails.
    // A near comparison would hide a slow drift over repeated drags.
    ASSERT_EQ(start, nav.GetZoomFactor()) << k;
  }

  // Inverted, dragging up divides.
  nav.SetInvertZoom(true);
  nav.SetZoomFactor(2.0f);
  // 2.0 / 1.25 = 1.6 for the 75 pixels up. The drag back down in the next step multiplies by 1.25
  // again and returns to 2.0.
  f.Drag(KX_MOUSE_LEFT_DOWN, KX_MOUSE_LEFT_UP, both, {{200, 150}, {200, 75}});
  EXPECT_FLOAT_EQ(1.6f, nav.GetZoomFactor());
  f.Drag(KX_MOUSE_LEFT_DOWN, KX_MOUSE_LEFT_UP, both, {{200, 75}, {200, 150}});
  EXPECT_FLOAT_EQ(2.0f, nav.GetZoomFactor());
  EXPECT_EQ(KxNavigationHandler::kZoom, nav.GetLastMode());
}

// In a perspective view one pan shifts points by different numbers of pixels depending on their
// depth. Only at the depth of the rotation point can the shift equal the mouse path, so both
// sample points have z = 0.
TEST(KxNavigationMouse, PanKeepsPointsAtTheRotationPointDepthUnderTheCursor)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  // The camera looks along -z at the origin, the rotation point: z = 0 is its depth.
  const KxVector points[] = {KxVector(0, 0, 0), KxVector(0.7f, -0.4f, 0)};
  double before[2][2];
  for (int i = 0; i < 2; i++) ASSERT_TRUE(f.Window(points[i], &before[i][0], &before[i][1]));
  // The two steps add up to 60 pixels right and 40 down, which are the offsets checked below. Both
  // are added with a plus sign because the projected y grows downwards like the mouse's.
  f.Drag(KX_MOUSE_LEFT_DOWN, KX_MOUSE_LEFT_UP, KX_MOUSE_KEY_LEFT,
         {{100, 100}, {130, 120}, {160, 140}}, true);
  EXPECT_EQ(KxNavigationHandler::kPan, f.Nav().GetLastMode());
  ASSERT_TRUE(f.Sync());
  for (int i = 0; i < 2; i++) {
    double x, y;
    ASSERT_TRUE(f.Window(points[i], &x, &y));
    EXPECT_NEAR(before[i][0] + 60, x, 0.5);
    EXPECT_NEAR(before[i][1] + 40, y, 0.5);
  }
}

TEST(KxNavigationMouse, RotationKeepsTheRotationPointPixel)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  const KxVector rp(0.5f, 0.3f, 0.2f);
  // kKeepNo stores the point without touching the matrix or the zoom, so the picture is still that
  // of the initial camera when the pixel is measured.
  ASSERT_TRUE(nav.SetRotationPoint(rp, KxNavigationHandler::kKeepNo));
  ASSERT_TRUE(f.Sync());
  double x0, y0;
  ASSERT_TRUE(f.Window(rp, &x0, &y0));
  const KxMatrix4 v0 = nav.GetViewMatrix();
  f.Drag(KX_MOUSE_RIGHT_DOWN, KX_MOUSE_RIGHT_UP, KX_MOUSE_KEY_RIGHT,
         {{100, 200}, {140, 180}, {180, 170}}, true);
  // Shows that the drag really turned the camera. Without this check and the next one, a drag that
  // did nothing would pass the pixel comparison below.
  EXPECT_FALSE(SameMatrix(v0, nav.GetViewMatrix(), 1e-3f));
  EXPECT_GT(kxnavtest_LastAngle(nav), 0.01f);
  double x1, y1;
  ASSERT_TRUE(f.Window(rp, &x1, &y1));
  EXPECT_NEAR(x0, x1, 0.01);
  EXPECT_NEAR(y0, y1, 0.01);
  // The view matrix stays a rotation.
  EXPECT_NEAR(1.0, nav.GetViewMatrix().Determinant(), 1e-4);
}

TEST(KxNavigationMouse, RotationCentreOutsideTheWindowFallsBackToTheWindowCentre)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  nav.SetSimpleTrackball(true);
  // Projects far to the right of the window, on its horizontal middle line.
  ASSERT_TRUE(nav.SetRotationPoint(KxVector(100, 0, 0), KxNavigationHandler::kKeepNo));
  ASSERT_TRUE(f.Sync());
  f.Drag(KX_MOUSE_RIGHT_DOWN, KX_MOUSE_RIGHT_UP, KX_MOUSE_KEY_RIGHT, {{150, 150}, {250, 150}});
  // Taken about the window centre the drag turns about the up axis; taken about the far
  // pixel both positions would clamp to the same edge and nothing would turn.
  const float* q = nav.GetLastRotation();
  // The components are in the order x, y, z, w. For a turn about y alone, q[1] is the sine of half
  // the angle, so a value above 0.1 means a turn of more than about 0.2 radians.
  EXPECT_GT(std::fabs(q[1]), 0.1f);
  EXPECT_NEAR(0.0f, q[0], 1e-5f);
  EXPECT_NEAR(0.0f, q[2], 1e-5f);
}

TEST(KxNavigationMouse, WalkMovesTheEyeAlongTheViewingDirection)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  KxVector eye0, forward;
  ASSERT_TRUE(nav.GetCameraDirections(&eye0, &forward, nullptr));
  // 30 pixels upwards in a window 300 high, a tenth of its height. The expected step is this tenth
  // of what the view shows vertically at the distance d.
  f.Drag(KX_MOUSE_MIDDLE_DOWN, KX_MOUSE_MIDDLE_UP, KX_MOUSE_KEY_MIDDLE, {{200, 150}, {200, 120}});
  EXPECT_EQ(KxNavigationHandler::kWalk, nav.GetLastMode());
  KxVector eye1;
  ASSERT_TRUE(nav.GetCameraDirections(&eye1, nullptr, nullptr));
  const KxVector moved = eye1 - eye0;
  // Forward by 30 / 300 of the view height at the eye's distance (2 d from the box).
  const float d = 2.0f * kxnavtest_unitBox.GetDiagonal();
  // 0.34906584 is 20 degrees, half of the vertical field of view. With d = 6.9282 the view is 2 *
  // 6.9282 * 0.36397 = 5.0433 high at that distance, so the eye should advance by 0.5043.
  EXPECT_NEAR(0.1f * d * 2.0f * std::tan(0.34906584f), kxnavtest_Dot(moved, forward), 1e-4f);
  // The cross product vanishes only for parallel vectors, so the step has no sideways part. The
  // sign of the movement comes from the dot product above.
  EXPECT_NEAR(0.0f, moved.Cross(forward).Length(), 1e-5f);
  // Dragging down walks back.
  f.Drag(KX_MOUSE_MIDDLE_DOWN, KX_MOUSE_MIDDLE_UP, KX_MOUSE_KEY_MIDDLE, {{200, 120}, {200, 150}});
  ASSERT_TRUE(nav.GetCameraDirections(&eye1, nullptr, nullptr));
  // Measured from the eye before the first drag, not from the end of it, so the result should be
  // near 0. The bound is one-sided: it fails if part of the forward step is left over.
  EXPECT_LT(kxnavtest_Dot(eye1 - eye0, forward), 0.01f);
}

// A blocked mode can still be begun; the flag acts when the mouse moves. The table therefore
// separates what MouseMove returns from the camera, which has to stay the same in each case
// whatever the return value.
TEST(KxNavigationMouse, EachAllowFlagBlocksItsMode)
{
  const struct {
    int mode;
    void (KxNavigationHandler::*block)(bool);
    bool result;  // rotate and zoom still finish their step
  } cases[] = {
      {KxNavigationHandler::kPan, &KxNavigationHandler::SetAllowPan, false},
      {KxNavigationHandler::kRotate, &KxNavigationHandler::SetAllowRotation, true},
      {KxNavigationHandler::kZoom, &KxNavigationHandler::SetAllowZoom, true},
      {KxNavigationHandler::kWalk, &KxNavigationHandler::SetAllowWalk, false},
  };
  for (const auto& c : cases) {
    // A new view for each case, so that neither a cleared flag nor a camera moved by an earlier
    // case carries over.
    CameraFixture f;
    ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
    KxNavigationHandler& nav = f.Nav();
    (nav.*c.block)(false);
    const KxMatrix4 v0 = nav.GetViewMatrix();
    const float zoom = nav.GetZoomFactor();
    ASSERT_TRUE(nav.BeginNavigation(c.mode, 200, 150));
    EXPECT_EQ(c.result, nav.MouseMove(260, 100, false)) << c.mode;
    // With the tolerance 0 even a rewritten matrix that differs by rounding counts as a change.
    EXPECT_TRUE(SameMatrix(v0, nav.GetViewMatrix(), 0.0f)) << c.mode;
    EXPECT_EQ(zoom, nav.GetZoomFactor()) << c.mode;
    // Allowed again, the same move changes the camera.
    (nav.*c.block)(true);
    // The blocked move went to (260, 100), so coming back to (200, 150) is a real step. Repeating
    // the same pixel would return false, as MovesThatChangeNothing shows.
    EXPECT_TRUE(nav.MouseMove(200, 150, false));
    // Zooming changes the factor and can leave the matrix alone, so a change in either one is
    // enough.
    EXPECT_TRUE(!SameMatrix(v0, nav.GetViewMatrix(), 0.0f) || zoom != nav.GetZoomFactor());
  }
}

TEST(KxNavigationMouse, DragStartingOnTheCubeUsesTheCubeAsTrackball)
{
  // Anchored top right with 125 pixels in a 400 x 300 view: x 273..397, y from the top
  // 2..126.
  const std::vector<std::pair<int, int>> drag = {{320, 64}, {350, 64}};
  float angles[2] = {0, 0};
  // The same 30 pixel drag runs first with the cube off and then with it on. The first angle is
  // the measure for the second.
  for (int visible = 0; visible < 2; visible++) {
    CameraFixture f;
    ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
    f.view.GetNavigationCube()->SetEnabled(visible != 0);
    KxNavigationHandler& nav = f.Nav();
    // The events are sent one by one because the cube flag has to be read while the button is
    // down; the release clears it.
    nav.HandleMouseEvent(KX_MOUSE_RIGHT_DOWN, drag[0].first, drag[0].second, KX_MOUSE_KEY_RIGHT);
    EXPECT_EQ(visible != 0, nav.IsCubeDrag());
    nav.HandleMouseEvent(KX_MOUSE_MOVE, drag[1].first, drag[1].second, KX_MOUSE_KEY_RIGHT);
    angles[visible] = kxnavtest_LastAngle(nav);
    nav.HandleMouseEvent(KX_MOUSE_RIGHT_UP, drag[1].first, drag[1].second, 0);
    EXPECT_FALSE(nav.IsCubeDrag());
  }
  // 30 pixels are a quarter of the cube but under a tenth of the window.
  EXPECT_GT(angles[0], 0.0f);
  // The window is 400 / 125 = 3.2 times as wide as the cube, and 2.5 leaves room below that. The
  // check on angles[0] above matters here: with a zero angle in the window, the slightest turn on
  // the cube would pass.
  EXPECT_GT(angles[1], 2.5f * angles[0]);

  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  f.view.GetNavigationCube()->SetEnabled(true);
  KxNavigationHandler& nav = f.Nav();
  // Panning on the cube is a plain pan; a drag begun outside it is not a cube drag.
  ASSERT_TRUE(nav.BeginNavigation(KxNavigationHandler::kPan, 320, 64));
  EXPECT_FALSE(nav.IsCubeDrag());
  ASSERT_TRUE(nav.BeginNavigation(KxNavigationHandler::kRotate, 100, 200));
  EXPECT_FALSE(nav.IsCubeDrag());
  // Without a start position the first move decides.
  ASSERT_TRUE(nav.BeginNavigation(KxNavigationHandler::kRotate));
  // This move has no earlier position to form a step with, so it turns nothing and returns false.
  // It still serves as the start of the drag, and it lies on the cube.
  EXPECT_FALSE(nav.MouseMove(320, 64, false));
  EXPECT_TRUE(nav.IsCubeDrag());
}

TEST(KxNavigationMouse, ConstrainedRotationTurnsAboutTheNearestAxis)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  nav.SetConstrainRotation(true);
  KxVector eye0, up0;
  ASSERT_TRUE(nav.GetCameraDirections(&eye0, nullptr, &up0));
  // 100 of 400 pixels across turn by a quarter of pi about +y, the axis nearest to up.
  f.Drag(KX_MOUSE_RIGHT_DOWN, KX_MOUSE_RIGHT_UP, KX_MOUSE_KEY_RIGHT, {{100, 150}, {200, 150}});
  KxVector eye1, up1;
  ASSERT_TRUE(nav.GetCameraDirections(&eye1, nullptr, &up1));
  // 100 / 400 * pi = 0.7853982. The angle between the two eye positions is the angle of the turn
  // because both are measured from the origin, which is also the rotation point.
  EXPECT_NEAR(0.7853982f, eye0.GetAngle(eye1), 1e-4f);
  // An eye that stays at y = 0 and an unchanged up vector together show a turn about +y alone; a
  // free trackball turn would tilt one of them.
  EXPECT_NEAR(0.0f, eye1.y, 1e-5f);
  kxnavtest_ExpectNear(up0, up1, 1e-5f);
}

// The component of the up vector with the largest magnitude picks the axis and keeps its sign.
// (-1, 0.5, 0) gives -x, and (0, 0.6, -0.8) gives -z since 0.8 is larger than 0.6.
TEST(KxNavigationMouse, NearestAxisFollowsTheCameraUpVector)
{
  const struct {
    KxVector eye, up, axis;
  } cases[] = {
      {{0, 0, 10}, {0, 1, 0}, {0, 1, 0}},         {{0, 0, 10}, {0, -1, 0}, {0, -1, 0}},
      {{0, -10, 0}, {0, 0, 1}, {0, 0, 1}},        {{0, 0, 10}, {-1, 0.5f, 0}, {-1, 0, 0}},
      {{10, 0, 0}, {0, 0.6f, -0.8f}, {0, 0, -1}},
  };
  KxView view(1);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  for (const auto& c : cases) {
    ASSERT_TRUE(nav.SetLookAt(c.eye, KxVector(0, 0, 0), c.up));
    EXPECT_EQ(c.axis, nav.GetNearestAxis()) << c.up.x << " " << c.up.y << " " << c.up.z;
  }
  // The elements are finite, so SetViewMatrix accepts the matrix, but it has no inverse and the
  // camera's up vector cannot be recovered. The zero vector is the answer for that.
  KxMatrix4 singular(0.0f);
  singular.m[15] = 1.0f;
  ASSERT_TRUE(nav.SetViewMatrix(singular));
  EXPECT_EQ(KxVector(0, 0, 0), nav.GetNearestAxis());
}

TEST(KxNavigationMouse, SpinStepRepeatsTheLastIncrement)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  // No rotation has taken place yet, so there is no increment to repeat and the call returns
  // false.
  EXPECT_FALSE(nav.SpinStep(false));
  const KxMatrix4 v0 = nav.GetViewMatrix();
  f.Drag(KX_MOUSE_RIGHT_DOWN, KX_MOUSE_RIGHT_UP, KX_MOUSE_KEY_RIGHT, {{150, 150}, {190, 130}});
  const KxMatrix4 v1 = nav.GetViewMatrix();
  KxMatrix4 inverse;
  // The increment follows from v1 = v0 * increment, hence inverse(v0) * v1. Increments multiply on
  // the right here, so one spin step should give v1 * increment; the other order would describe a
  // different turn.
  ASSERT_TRUE(v0.Invert(inverse));
  const KxMatrix4 increment = inverse * v1;
  // The drag has logged its own repaints. Clearing them leaves exactly the entry of the spin step
  // to compare.
  f.view.redraws.clear();
  ASSERT_TRUE(nav.SpinStep(true));
  EXPECT_TRUE(SameMatrix(v1 * increment, nav.GetViewMatrix(), 1e-4f));
  EXPECT_EQ(viewtest::Log{"repaint 1"}, f.view.redraws);
  nav.StopSpin();
  EXPECT_FALSE(nav.SpinStep(false));
  // A pan ends the spin too.
  f.Drag(KX_MOUSE_RIGHT_DOWN, KX_MOUSE_RIGHT_UP, KX_MOUSE_KEY_RIGHT, {{150, 150}, {190, 130}});
  f.Drag(KX_MOUSE_LEFT_DOWN, KX_MOUSE_LEFT_UP, KX_MOUSE_KEY_LEFT, {{150, 150}, {160, 130}});
  EXPECT_FALSE(nav.SpinStep(false));
}

TEST(KxNavigationMouse, MovesThatChangeNothing)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  const KxMatrix4 v0 = nav.GetViewMatrix();
  // No navigation, or the same pixel again.
  EXPECT_FALSE(nav.MouseMove(10, 10, false));
  ASSERT_TRUE(nav.BeginNavigation(KxNavigationHandler::kPan, 100, 100));
  EXPECT_FALSE(nav.MouseMove(100, 100, false));
  // A window of zero size.
  f.view.SetViewport(0, 0, 0, 0);
  EXPECT_FALSE(nav.MouseMove(150, 120, false));
  float nx = 5, ny = 5;
  EXPECT_FALSE(nav.WindowToNormalized(10, 10, &nx, &ny));
  // The outputs start at 5, a value outside -1..1, so an untouched output can be told from a
  // written one when the conversion is refused.
  EXPECT_EQ(5.0f, nx);
  EXPECT_TRUE(SameMatrix(v0, nav.GetViewMatrix(), 0.0f));
  f.view.SetViewport(0, 0, 400, 300);
  // 2 * 300 / 400 - 1 = 0.5 and 2 * 75 / 300 - 1 = -0.5. The normalised y keeps the direction of
  // the window's y, so the upper half is negative.
  ASSERT_TRUE(nav.WindowToNormalized(300, 75, &nx, &ny));
  EXPECT_FLOAT_EQ(0.5f, nx);
  EXPECT_FLOAT_EQ(-0.5f, ny);
  // A singular matrix stops pan and walk.
  KxMatrix4 singular(0.0f);
  ASSERT_TRUE(nav.SetViewMatrix(singular));
  ASSERT_TRUE(nav.BeginNavigation(KxNavigationHandler::kWalk, 100, 100));
  EXPECT_FALSE(nav.MouseMove(100, 140, false));
  EXPECT_TRUE(SameMatrix(singular, nav.GetViewMatrix(), 0.0f));
  // A mode number the handler does not know is refused at the start instead of leading to moves
  // without effect.
  EXPECT_FALSE(nav.BeginNavigation(7, 0, 0));
}

TEST(KxNavigationMouse, MessagesMapToModes)
{
  const unsigned L = KX_MOUSE_KEY_LEFT, R = KX_MOUSE_KEY_RIGHT, M = KX_MOUSE_KEY_MIDDLE;
  const unsigned S = KX_MOUSE_KEY_SHIFT, C = KX_MOUSE_KEY_CONTROL;
  // The cases that are easy to miss: a middle press zooms when walking is not allowed, yet with
  // zooming off as well it begins a walk that cannot move. Left with shift or control is handled
  // but starts no navigation, while a double click and an unknown message are reported as not
  // handled.
  const struct {
    unsigned message, flags;
    bool allowWalk, allowZoom;
    // Separate from the mode, because a message can be handled without beginning anything.
    bool handled;
    int mode;  // after the message; kNone when nothing began
  } cases[] = {
      {KX_MOUSE_LEFT_DOWN, L, true, true, true, KxNavigationHandler::kPan},
      {KX_MOUSE_RIGHT_DOWN, R, true, true, true, KxNavigationHandler::kRotate},
      {KX_MOUSE_NAV_DOWN, R, true, true, true, KxNavigationHandler::kRotate},
      {KX_MOUSE_MIDDLE_DOWN, M, true, true, true, KxNavigationHandler::kWalk},
      {KX_MOUSE_RIGHT_DOWN, L | R, true, true, true, KxNavigationHandler::kWalk},
      {KX_MOUSE_MIDDLE_DOWN, M, false, true, true, KxNavigationHandler::kZoom},
      {KX_MOUSE_MIDDLE_DOWN, M, false, false, true, KxNavigationHandler::kWalk},
      {KX_MOUSE_LEFT_DOWN, L | S, true, true, true, KxNavigationHandler::kNone},
      {KX_MOUSE_LEFT_DOWN, L | C, true, true, true, KxNavigationHandler::kNone},
      {KX_MOUSE_LEFT_DOUBLE_CLICK, L, true, true, false, KxNavigationHandler::kNone},
      {0x100, 0, true, true, false, KxNavigationHandler::kNone},
  };
  for (const auto& c : cases) {
    KxView view(1);
    view.SetViewport(0, 0, 400, 300);
    KxNavigationHandler& nav = *view.GetNavigationHandler();
    nav.SetAllowWalk(c.allowWalk);
    nav.SetAllowZoom(c.allowZoom);
    EXPECT_EQ(c.handled, nav.HandleMouseEvent(c.message, 10, 20, c.flags)) << c.message;
    EXPECT_EQ(c.mode, nav.GetMode()) << c.message << " " << c.flags;
    EXPECT_EQ(c.mode != KxNavigationHandler::kNone, nav.IsNavigating());
  }

  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  // Control with left asks for a repaint (the pick's result).
  f.view.redraws.clear();
  nav.HandleMouseEvent(KX_MOUSE_LEFT_DOWN, 10, 20, L | C);
  EXPECT_EQ(viewtest::Log{"redraw 1"}, f.view.redraws);
  // Moves with shift held, or without a button, do nothing.
  const KxMatrix4 v0 = nav.GetViewMatrix();
  // Begins a plain pan, so that the two moves after it meet a running navigation and are ignored
  // for their flags, not because nothing is active.
  nav.HandleMouseEvent(KX_MOUSE_LEFT_DOWN, 10, 20, L);
  EXPECT_TRUE(nav.HandleMouseEvent(KX_MOUSE_MOVE, 50, 60, L | S));
  EXPECT_TRUE(nav.HandleMouseEvent(KX_MOUSE_NAV_MOVE, 50, 60, 0));
  EXPECT_TRUE(SameMatrix(v0, nav.GetViewMatrix(), 0.0f));
  // A release with a button still down keeps the navigation.
  EXPECT_TRUE(nav.HandleMouseEvent(KX_MOUSE_RIGHT_UP, 50, 60, L));
  EXPECT_TRUE(nav.IsNavigating());
  // Its flags show no button held, which is what ends the pan. The right release above carried the
  // left flag and so left it running.
  EXPECT_TRUE(nav.HandleMouseEvent(KX_MOUSE_NAV_UP, 50, 60, 0));
  EXPECT_FALSE(nav.IsNavigating());
  EXPECT_EQ(KxNavigationHandler::kPan, nav.GetLastMode());
}

// A view that draws in a simplified mode while it moves needs one full repaint afterwards. Whether
// it is needed depends on two things: a draw counted since the navigation began, and a move mode
// other than 0.
TEST(KxNavigationMouse, EndAndInterruptedBeginRepaintAfterDrawing)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  f.view.GetViewSettings().SetMoveAsMode(1);
  f.view.redraws.clear();
  // Not drawn during the navigation: no repaint.
  nav.BeginNavigation(KxNavigationHandler::kRotate, 10, 10);
  EXPECT_FALSE(nav.EndNavigation(true));
  EXPECT_TRUE(f.view.redraws.empty());
  // Drawn: a full repaint after it, and before a begin that interrupts it.
  nav.BeginNavigation(KxNavigationHandler::kRotate, 10, 10);
  // Stands in for a draw during the navigation, without drawing. The begin that follows has to ask
  // for the full repaint itself, since it ends the running navigation.
  f.view.CountDraw();
  nav.BeginNavigation(KxNavigationHandler::kPan, 10, 10);
  EXPECT_EQ(viewtest::Log{"redraw 1"}, f.view.redraws);
  f.view.CountDraw();
  EXPECT_TRUE(nav.EndNavigation(true));
  EXPECT_EQ((viewtest::Log{"redraw 1", "redraw 1"}), f.view.redraws);
  // Drawn without a simplified drawing mode: nothing to replace.
  f.view.GetViewSettings().SetMoveAsMode(0);
  nav.BeginNavigation(KxNavigationHandler::kRotate, 10, 10);
  f.view.CountDraw();
  EXPECT_TRUE(nav.EndNavigation(true));
  // The log was not cleared after the drawn cases, so 2 means that the last end added no entry
  // although it returned true.
  EXPECT_EQ(2u, f.view.redraws.size());
}

TEST(KxTrackball, SphereAndSheet)
{
  EXPECT_FLOAT_EQ(0.8f, KxTrackballProjectToSphere(0.8f, 0, 0));
  // sqrt(1 - 0.6 * 0.6) = 0.8: inside the switch radius the height is that of a sphere of radius
  // 1.
  EXPECT_FLOAT_EQ(0.8f, KxTrackballProjectToSphere(1.0f, 0.6f, 0));  // on the sphere
  // (1, 1) is sqrt(2) from the centre, outside the sphere, where the height is r * r / 2 divided
  // by that distance: 0.5 / 1.4142 = 0.3536. Multiplying by sqrt(2) brings back 0.5.
  EXPECT_FLOAT_EQ(0.5f, KxTrackballProjectToSphere(1.0f, 1.0f, 1.0f) * std::sqrt(2.0f));
  // The two meet where they switch.
  const float edge = 0.8f * 0.70710678f;
  // At the distance 0.8 / sqrt(2) = 0.5657 the sphere gives sqrt(0.64 - 0.32) and the sheet 0.32 /
  // 0.5657, both 0.5657. A step at this radius would make a drag across it jump.
  EXPECT_NEAR(KxTrackballProjectToSphere(0.8f, edge - 1e-4f, 0),
              KxTrackballProjectToSphere(0.8f, edge + 1e-4f, 0), 1e-3f);

  KxMatrix4 identity;
  // A drag without length has no rotation axis, so it must give the identity and not a division by
  // zero.
  EXPECT_EQ(KxQuaternion(), KxTrackballRotationSimple(0.2f, 0.1f, 0.2f, 0.1f, identity, 1));
  // Out of range positions are clamped: both at the same corner.
  EXPECT_EQ(KxQuaternion(), KxTrackballRotationSimple(3, 3, 5, 7, identity, 1));
  // A drag to the right turns about +y; the distance-scaled form without points is the
  // simple one without sensitivity.
  const KxQuaternion q = KxTrackballRotationSimple(-0.2f, 0, 0.2f, 0, identity, 1);
  EXPECT_GT(q.y, 0.0f);
  EXPECT_NEAR(0.0f, q.x, 1e-6f);
  const KxQuaternion r =
      KxTrackballRotation(-0.2f, 0, 0.2f, 0, identity, 3, 1, nullptr, nullptr, 1);
  EXPECT_NEAR(q.y, r.y, 1e-6f);
  // Nearer than the scene size the angle is halved; far away it grows with the distance.
  const KxVector rp(0, 0, 0), nearEye(0, 0, 0.5f), farEye(0, 0, 4);
  const KxQuaternion half =
      KxTrackballRotation(-0.2f, 0, 0.2f, 0, identity, 1, 1, &rp, &nearEye, 1);
  const KxQuaternion twice =
      KxTrackballRotation(-0.2f, 0, 0.2f, 0, identity, 1, 1, &rp, &farEye, 1);
  const float angle = 2 * std::acos(q.w);
  // The quaternions are turned back into angles before comparing, because w is the cosine of half
  // the angle and does not scale in proportion to it.
  EXPECT_NEAR(angle * 0.5f, 2 * std::acos(half.w), 1e-5f);
  EXPECT_NEAR(angle * 2.0f, 2 * std::acos(twice.w), 1e-5f);
}

// ---------------------------------------------------------------------------------------
// Rotation point

TEST(KxNavigationRotationPoint, KeepingThePictureKeepsThePointsPixel)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  // An oblique camera puts the new point at another depth than the origin, the rotation point so
  // far. Keeping the picture then needs a different zoom, which the check on the factor below
  // relies on.
  ASSERT_TRUE(nav.SetLookAt(KxVector(4, 3, 5), KxVector(0.2f, 0, 0), KxVector(0, 1, 0)));
  ASSERT_TRUE(f.Sync());
  const KxVector p(0.6f, -0.4f, 0.8f);
  double x0, y0;
  ASSERT_TRUE(f.Window(p, &x0, &y0));
  const float zoom = nav.GetZoomFactor();
  ASSERT_TRUE(nav.SetRotationPoint(p, KxNavigationHandler::kKeepYes));
  EXPECT_EQ(p, nav.GetRotationPoint());
  EXPECT_NE(zoom, nav.GetZoomFactor());
  ASSERT_TRUE(f.Sync());
  double x1, y1;
  ASSERT_TRUE(f.Window(p, &x1, &y1));
  EXPECT_NEAR(x0, x1, 0.5);
  EXPECT_NEAR(y0, y1, 0.5);

  // Only stored: mode 0, or 255 while zooming is not allowed.
  const KxMatrix4 v = nav.GetViewMatrix();
  const float z = nav.GetZoomFactor();
  nav.SetAllowZoom(false);
  // kKeepIfZoomAllowed behaves like kKeepNo here because zooming is switched off above; keeping
  // the picture would have to change the zoom.
  for (unsigned char keep :
       {KxNavigationHandler::kKeepNo, KxNavigationHandler::kKeepIfZoomAllowed}) {
    ASSERT_TRUE(nav.SetRotationPoint(KxVector(0, 0, -0.7f), keep));
    EXPECT_EQ(KxVector(0, 0, -0.7f), nav.GetRotationPoint());
    EXPECT_TRUE(SameMatrix(v, nav.GetViewMatrix(), 0.0f));
    EXPECT_EQ(z, nav.GetZoomFactor());
  }
}

TEST(KxNavigationRotationPoint, PointInTheEyePlaneKeepsTheZoomAndBadPointsAreRefused)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  KxVector eye;
  ASSERT_TRUE(nav.GetCamera(&eye, nullptr, nullptr));
  // Beside the eye, at depth 0: no depth to scale the zoom by.
  const KxVector p = eye + KxVector(3, 0, 0);
  ASSERT_TRUE(nav.SetRotationPoint(p, KxNavigationHandler::kKeepYes));
  // The zoom is compensated by a ratio of depths. With a depth of 0 that ratio would be zero or
  // infinite, so the factor stays at 1 while the point itself is still accepted.
  EXPECT_EQ(1.0f, nav.GetZoomFactor());
  EXPECT_EQ(p, nav.GetRotationPoint());
  for (float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(nav.SetRotationPoint(KxVector(0, bad, 0), KxNavigationHandler::kKeepYes));
    // A refused point leaves the one stored before in place, so the second bad value meets the
    // same state as the first.
    EXPECT_EQ(p, nav.GetRotationPoint());
    EXPECT_TRUE(std::isfinite(nav.GetViewMatrix().m[14]));
  }
}

TEST(KxNavigationZoom, SetterRefusesValuesThatAreNotFiniteAndPositive)
{
  KxView view(1);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  ASSERT_TRUE(nav.SetZoomFactor(2.5f));
  // NaN compares false with every number, so a test for values of 0 or less would let it through;
  // infinity passes such a test as well. Each entry covers another way to fail.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(nav.SetZoomFactor(bad));
    EXPECT_EQ(2.5f, nav.GetZoomFactor());
  }
  KxMatrix4 bad;
  bad.m[5] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(nav.SetViewMatrix(bad));
  // A single bad element is enough to refuse the whole matrix: nothing of it is copied, and the
  // camera still counts as the default one.
  EXPECT_TRUE(nav.GetViewMatrix().IsIdentity());
  EXPECT_TRUE(nav.IsCameraDefault());
}

// ---------------------------------------------------------------------------------------
// Look-at cameras

TEST(KxLookAt, MatrixCarriesEyeToOriginAndReferencePointOntoMinusZ)
{
  const struct {
    KxVector eye, vrp, up;
  } cases[] = {
      {{1, 2, 3}, {4, -2, 3}, {0, 0, 1}},
      {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
      {{-3, 1, 2}, {2, 2, -1}, {0.3f, 1, 0.2f}},
  };
  for (const auto& c : cases) {
    KxMatrix4 m;
    ASSERT_TRUE(KxLookAt(c.eye, c.vrp, c.up, m));
    kxnavtest_ExpectNear(KxVector(0, 0, 0), kxnavtest_Apply(m, c.eye), 1e-5f);
    const float dist = (c.vrp - c.eye).Length();
    // In the first case the line of sight is (3, -4, 0) with length 5, so the reference point
    // lands on (0, 0, -5).
    kxnavtest_ExpectNear(KxVector(0, 0, -dist), kxnavtest_Apply(m, c.vrp), 1e-5f);
    // Up lies in the y-z plane, pointing up.
    const KxVector up = kxnavtest_Apply(m, c.eye + c.up);
    // The up vectors in the table need not be square to the line of sight, so a z part may remain.
    // Only x has to be zero, and a positive y rules out a picture turned upside down.
    EXPECT_NEAR(0.0f, up.x, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
    EXPECT_NEAR(1.0, m.Determinant(), 1e-5);
  }
}

TEST(KxLookAt, DegenerateCamerasAreRefusedAndKeepTheCamera)
{
  const KxVector origin(0, 0, 0), z(0, 0, 1);
  // Filled with 7 so that a refused call that had already written part of its result would show up
  // in the comparison below.
  KxMatrix4 out(7.0f);
  EXPECT_FALSE(KxLookAt(z, z, KxVector(0, 1, 0), out));
  EXPECT_FALSE(KxLookAt(z, origin, KxVector(0, 0, 3), out));  // up along the line of sight
  EXPECT_FALSE(KxLookAtDir(z, origin, KxVector(0, 1, 0), out));
  EXPECT_FALSE(KxLookAtDir(z, KxVector(0, 1, 0), KxVector(0, 1, 0), out));
  EXPECT_TRUE(SameMatrix(KxMatrix4(7.0f), out, 0.0f));

  KxView view(1);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  // The stamp is taken before the refused calls. They leave the camera alone but still change the
  // stamp, so a new stamp does not prove a new camera.
  const unsigned stamp = view.GetChangeStamp();
  EXPECT_FALSE(nav.SetLookAt(z, z, KxVector(0, 1, 0)));
  EXPECT_FALSE(nav.SetLookAtDir(z, origin, KxVector(0, 1, 0)));
  EXPECT_FALSE(nav.SetLookAtSpec(KxLookAtSpec(z, origin, KxVector(0, 0, -2))));
  EXPECT_TRUE(nav.GetViewMatrix().IsIdentity());
  EXPECT_TRUE(nav.IsCameraDefault());
  EXPECT_NE(stamp, view.GetChangeStamp());  // touched all the same

  ASSERT_TRUE(nav.SetLookAtSpec(KxLookAtSpec(z, origin, KxVector(0, 1, 0))));
  EXPECT_FALSE(nav.IsCameraDefault());
  KxLookAtSpec spec;
  ASSERT_TRUE(nav.GetLookAtSpec(&spec));
  kxnavtest_ExpectNear(z, spec.eye, 1e-6f);
  kxnavtest_ExpectNear(KxVector(0, 1, 0), spec.up, 1e-6f);
  // A singular matrix answers zeros.
  ASSERT_TRUE(nav.SetViewMatrix(KxMatrix4(0.0f)));
  // The zero matrix is finite and was accepted, but it has no inverse to read a camera from.
  // GetLookAtSpec reports this by its result, while GetLookAt can only return a cleared record.
  EXPECT_FALSE(nav.GetLookAtSpec(&spec));
  EXPECT_EQ(KxLookAtSpec(), nav.GetLookAt());
  EXPECT_FALSE(nav.RotateAroundRotationPoint(0.5f, KxNavigationHandler::kAxisUp));
}

TEST(KxLookAt, SpecRecord)
{
  KxLookAtSpec spec;
  const KxVector eye(1, 1, 1), up(0, 0, 1);
  // A short direction is stretched to length 100 before it is added to the eye: (2, 0, 0) from (1,
  // 1, 1) gives (101, 1, 1). The direction of length 250 below is longer than that and keeps its
  // length.
  spec.SetFromDirection(eye, KxVector(2, 0, 0), up);
  EXPECT_EQ(KxVector(101, 1, 1), spec.vrp);
  spec.SetFromDirection(eye, KxVector(0, 250, 0), up);
  EXPECT_EQ(KxVector(1, 251, 1), spec.vrp);
  EXPECT_EQ(KxVector(0, 1, 0), spec.GetDirection(true));
  EXPECT_EQ(KxVector(0, 250, 0), spec.GetDirection(false));
  EXPECT_TRUE(spec.IsValid());
  EXPECT_EQ(spec, KxLookAtSpec(eye, KxVector(1, 251, 1), up));
  // A record is invalid when the eye meets the reference point, when up has no length, or when up
  // runs along the line of sight in either sense. A merely slanted up such as (0, 1, 1) is valid.
  const struct {
    KxLookAtSpec spec;
    bool valid;
  } cases[] = {
      {{eye, eye, up}, false},
      {{eye, KxVector(0, 0, 0), KxVector(0, 0, 0)}, false},
      {{KxVector(0, 0, 0), KxVector(0, 0, 5), KxVector(0, 0, -1)}, false},
      {{KxVector(0, 0, 0), KxVector(0, 0, 5), KxVector(0, 1, 1)}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, c.spec.IsValid());
  spec.Clear();
  EXPECT_EQ(KxLookAtSpec(), spec);
}

// The direction points from the scene towards the viewer, so the camera looks along its negative:
// (1, 0, 0) gives the forward vector (-1, 0, 0). Without a given up vector it is +z, or +y when
// the direction itself runs along z.
TEST(KxLookAt, ViewDirectionKeepsTheEyePoint)
{
  const KxVector y(0, 1, 0), z(0, 0, 1);
  const struct {
    KxVector direction;
    const KxVector* up;
    KxVector forward, upResult;
  } cases[] = {
      {{0, 0, 1}, nullptr, {0, 0, -1}, {0, 1, 0}}, {{0, 0, -3}, nullptr, {0, 0, 1}, {0, 1, 0}},
      {{1, 0, 0}, nullptr, {-1, 0, 0}, {0, 0, 1}}, {{0, -2, 0}, nullptr, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 0}, nullptr, {0, 0, -1}, {0, 1, 0}},  // no direction: from +z
      {{1, 0, 0}, &y, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    KxView view(1);
    KxNavigationHandler& nav = *view.GetNavigationHandler();
    // Starts away from the origin and at a slant, so that the translation has to be worked out
    // again for the new rotation. With the eye at the origin a stale translation would go
    // unnoticed.
    ASSERT_TRUE(nav.SetLookAt(KxVector(3, 4, 5), KxVector(0, 0, 0), z));
    KxVector eye0;
    nav.GetCamera(&eye0, nullptr, nullptr);
    ASSERT_TRUE(nav.SetViewDirection(c.direction, c.up));
    KxVector eye, forward, up;
    ASSERT_TRUE(nav.GetCameraDirections(&eye, &forward, &up));
    kxnavtest_ExpectNear(eye0, eye, 1e-4f);
    kxnavtest_ExpectNear(c.forward, forward, 1e-5f);
    kxnavtest_ExpectNear(c.upResult, up, 1e-5f);
  }
  // An up vector along the direction is refused.
  KxView view(1);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  const KxVector along(-2, 0, 0);
  EXPECT_FALSE(nav.SetViewDirection(KxVector(1, 0, 0), &along));
  EXPECT_TRUE(nav.GetViewMatrix().IsIdentity());
}

TEST(KxLookAt, RotateAroundTheRotationPoint)
{
  KxView view(1);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  const KxVector rp(1, 0, 0);
  ASSERT_TRUE(nav.SetRotationPoint(rp, KxNavigationHandler::kKeepNo));
  const float quarter = 1.5707964f;
  const struct {
    int kind;
    KxVector eye, up;
  } cases[] = {
      {KxNavigationHandler::kAxisUp, {5, 0, 0}, {0, 1, 0}},            // about up
      {KxNavigationHandler::kAxisHorizontal, {1, 4, 0}, {0, 0, -1}},   // over the top
      {KxNavigationHandler::kAxisLineOfSight, {1, 0, 4}, {-1, 0, 0}},  // roll
  };
  for (const auto& c : cases) {
    // The camera is set again for each axis, otherwise the quarter turns would add up. The eye
    // starts 4 in front of the point at (1, 0, 4); a quarter turn about up carries the offset (0,
    // 0, 4) to (4, 0, 0) and the eye to (5, 0, 0).
    ASSERT_TRUE(nav.SetLookAt(KxVector(1, 0, 4), rp, KxVector(0, 1, 0)));
    ASSERT_TRUE(nav.RotateAroundRotationPoint(quarter, c.kind));
    KxVector eye, forward, up;
    ASSERT_TRUE(nav.GetCameraDirections(&eye, &forward, &up));
    kxnavtest_ExpectNear(c.eye, eye, 1e-4f);
    kxnavtest_ExpectNear(c.up, up, 1e-4f);
    // Whichever axis is used, the camera goes on looking at the rotation point, because the eye
    // and the line of sight turn together.
    kxnavtest_ExpectNear((rp - eye).GetNormalized(), forward, 1e-4f);
  }
  EXPECT_FALSE(nav.RotateAroundRotationPoint(quarter, 3));
}

// ---------------------------------------------------------------------------------------
// Fitting

// Pixel extents of the box corners: false when one lies outside the viewport.
bool kxnavtest_CornersInside(CameraFixture& f, const KxBoundingBox& box, double* spanX,
                             double* spanY)
{
  KxVector corners[8];
  box.GetCorners(corners);
  // The limits start far beyond any pixel of the viewport, the minimum high and the maximum low,
  // so that the first corner replaces them.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const KxVector& c : corners) {
    double x, y;
    // This early exit leaves the spans unwritten, so after a false result their values must not be
    // relied on.
    if (!f.Window(c, &x, &y)) return false;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  *spanX = (x1 - x0) / 400.0;
  *spanY = (y1 - y0) / 300.0;
  // The limits and the divisors above are those of a 400 x 300 viewport, so the fixture must be
  // set up with that size.
  return x0 >= 0 && x1 <= 400 && y0 >= 0 && y1 <= 300;
}

TEST(KxNavigationFit, FitWithZoomFramesTheBox)
{
  // The box is centred on (1, 0.25, -0.75), while the camera below looks at (2, 0.5, 0). The fit
  // has to cope with a box that is not in the middle of the picture.
  const KxBoundingBox box(-1, -0.5f, -2, 3, 1, 0.5f);
  for (bool perspective : {true, false}) {
    CameraFixture f;
    ASSERT_TRUE(f.Init(400, 300, box));
    f.view.SetPerspective(perspective, false);
    KxNavigationHandler& nav = f.Nav();
    ASSERT_TRUE(nav.SetLookAt(KxVector(9, 5, 11), KxVector(2, 0.5f, 0), KxVector(0, 1, 0)));
    // SetLookAt has cleared the flag. It is set again so that the check after the fit can tell
    // whether fitting the zoom clears it.
    nav.SetCameraDefault(true);
    nav.FitToBoundingBox(true, 1.0f);
    EXPECT_TRUE(nav.IsCameraDefault());  // fitting the zoom sets no new camera
    ASSERT_TRUE(f.Sync());
    double sx, sy;
    EXPECT_TRUE(kxnavtest_CornersInside(f, box, &sx, &sy)) << perspective;
    // The larger span decides, since the fit stops at the first side to fill up. Without
    // perspective it comes out near 0.9 of the view. With perspective the corners lie at different
    // depths, so the accepted range is wider.
    EXPECT_GT(std::max(sx, sy), perspective ? 0.6 : 0.85) << perspective;
    EXPECT_LE(std::max(sx, sy), perspective ? 1.0 : 0.91) << perspective;
  }
}

TEST(KxNavigationFit, FlatBoxIsWidenedBeforeFitting)
{
  // Seen edge-on from -y: without widening the box has no height and the zoom would stay
  // at its default of 0.9.
  const KxBoundingBox flat(-2, -1, 0, 2, 1, 0);
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, flat));
  f.view.SetPerspective(false, false);
  KxNavigationHandler& nav = f.Nav();
  ASSERT_TRUE(nav.SetLookAt(KxVector(0, -10, 0), KxVector(0, 0, 0), KxVector(0, 0, 1)));
  nav.FitToBoundingBox(true, 1.0f);
  // Seen from -y the box reaches 2 to each side. Scaling that to the half width of the frustum and
  // keeping a tenth as margin gives x1 / 2 * 0.9.
  EXPECT_NEAR(f.view.GetFrustum().x1 / 2.0f * 0.9f, nav.GetZoomFactor(), 1e-4f);
}

TEST(KxNavigationFit, FitWithoutZoomMovesTheEye)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  nav.SetZoomFactor(3.0f);
  // The eye looks along -z but past the centre of the box, so the fit has to move it sideways as
  // well as nearer, from z = 30.
  ASSERT_TRUE(nav.SetLookAt(KxVector(2, 1, 30), KxVector(2, 1, 0), KxVector(0, 1, 0)));
  nav.SetCameraDefault(true);
  nav.FitToBoundingBox(false, 1.0f);
  // Here the fit moves the eye, which makes it a new camera, unlike the fit by zoom that leaves
  // the flag alone.
  EXPECT_FALSE(nav.IsCameraDefault());
  EXPECT_EQ(3.0f, nav.GetZoomFactor());
  KxVector eye, forward;
  ASSERT_TRUE(nav.GetCameraDirections(&eye, &forward, nullptr));
  kxnavtest_ExpectNear(KxVector(0, 0, -1), forward, 1e-5f);
  // The vertical field of view (40 degrees) is the narrower one here.
  const float distance = std::sqrt(3.0f) / std::sin(0.34906584f);
  // The sphere of radius sqrt(3) around the box touches the edges of the view at 1.7321 / 0.3420 =
  // 5.064 from its centre. The zoom factor of 3 does not enter into this distance.
  kxnavtest_ExpectNear(KxVector(0, 0, distance), eye, 1e-3f);
}

TEST(KxNavigationFit, KeepDistanceBacksAwayAndZooms)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  ASSERT_TRUE(nav.SetLookAt(KxVector(0, 0, 2), KxVector(0, 0, 0), KxVector(0, 1, 0)));
  f.view.redraws.clear();
  const float length = kxnavtest_unitBox.GetDiagonal();
  // The argument counts in box diagonals. The eye at 2 is nearer than 3.4641, so it backs away to
  // that distance, and the zoom grows by 3.4641 / 2 = 1.7321 to keep the centre of the box at the
  // same size.
  nav.KeepDistance(1.0f);
  KxVector eye;
  ASSERT_TRUE(nav.GetCamera(&eye, nullptr, nullptr));
  kxnavtest_ExpectNear(KxVector(0, 0, length), eye, 1e-4f);
  EXPECT_NEAR(length / 2.0f, nav.GetZoomFactor(), 1e-4f);
  EXPECT_EQ(viewtest::Log{"redraw 1"}, f.view.redraws);
  // Far enough already: only the repaint.
  const KxMatrix4 v = nav.GetViewMatrix();
  // Half a diagonal is 1.7321 and the eye is already at 3.4641, so the distance is a minimum and
  // does not pull the eye closer.
  nav.KeepDistance(0.5f);
  EXPECT_TRUE(SameMatrix(v, nav.GetViewMatrix(), 0.0f));
  EXPECT_EQ(2u, f.view.redraws.size());
}

// Without a frame set there is no box to fit or to keep away from. The calls have no result to
// report this, so the test compares the matrix and the zoom.
TEST(KxNavigationFit, NothingChangesWithoutFrameSets)
{
  KxView view(1);
  view.SetViewport(0, 0, 400, 300);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  ASSERT_TRUE(nav.SetLookAt(KxVector(1, 2, 3), KxVector(0, 0, 0), KxVector(0, 1, 0)));
  const KxMatrix4 v = nav.GetViewMatrix();
  nav.FitToBoundingBox(true, 1.0f);
  nav.FitToBoundingBox(false, 1.0f);
  nav.KeepDistance(100.0f);
  EXPECT_TRUE(SameMatrix(v, nav.GetViewMatrix(), 0.0f));
  EXPECT_EQ(1.0f, nav.GetZoomFactor());
}

TEST(KxNavigationFit, SingularMatrixChangesNothing)
{
  CameraFixture f;
  ASSERT_TRUE(f.Init(400, 300, kxnavtest_unitBox));
  KxNavigationHandler& nav = f.Nav();
  KxMatrix4 singular(0.0f);
  // One non-zero element keeps this from being the plain zero matrix, but it still cannot be
  // inverted, and the setter accepts it because it is finite.
  singular.m[0] = 1.0f;
  ASSERT_TRUE(nav.SetViewMatrix(singular));
  float n0, f0;
  // The planes are read before the refused calls and compared exactly afterwards: a failed
  // automatic update must not leave one of the two planes changed.
  f.view.GetClippingPlanes(&n0, &f0);
  EXPECT_FALSE(nav.GetCamera(nullptr, nullptr, nullptr));
  EXPECT_FALSE(nav.SetViewDirection(KxVector(1, 0, 0)));
  nav.FitToBoundingBox(true, 1.0f);
  nav.FitToBoundingBox(false, 1.0f);
  nav.KeepDistance(10.0f);
  EXPECT_FALSE(f.view.UpdateAutoClipPlanes(f.frameSet.get()));
  EXPECT_TRUE(SameMatrix(singular, nav.GetViewMatrix(), 0.0f));
  EXPECT_EQ(1.0f, nav.GetZoomFactor());
  float n1, f1;
  f.view.GetClippingPlanes(&n1, &f1);
  EXPECT_EQ(n0, n1);
  EXPECT_EQ(f0, f1);
}

// ---------------------------------------------------------------------------------------
// Property group

TEST(KxNavigationProperties, GroupOfOneViewGivesAFreshOneTheSameCamera)
{
  KxView from(3), to(4);
  KxNavigationHandler& a = *from.GetNavigationHandler();
  ASSERT_TRUE(a.SetLookAt(KxVector(3, -2, 7), KxVector(1, 0, 0), KxVector(0, 0, 1)));
  a.SetZoomFactor(1.7f);
  a.SetRotationPoint(KxVector(1, 0, 0), KxNavigationHandler::kKeepNo);
  // The values set here differ from those of a fresh view, so each one that the group failed to
  // carry over would show in the second view.
  a.SetAllowPan(false);
  a.SetAllowWalk(false);
  a.SetRotateSensitivity(0.5f);
  a.SetWalkSensitivity(2.0f);
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  ASSERT_TRUE(a.GetPropertyGroup(group.get()));
  EXPECT_EQ(KX_CT_NAVIGATION_SETUP, group->GetClass());
  EXPECT_EQ(3, group->GetObjectID(0));
  // The camera travels as a matrix, not as look-at vectors. Rebuilding it from vectors would bring
  // in rounding, while the matrix is expected to arrive bit for bit.
  for (int id : {KX_PV_NS_EYE_POINT, KX_PV_NS_VIEW_REF_POINT, KX_PV_NS_UP_VECTOR})
    EXPECT_EQ(nullptr, group->FindProperty(id));

  KxNavigationHandler& b = *to.GetNavigationHandler();
  // The group carries the object id 3 and is applied to view 4, so the id does not restrict where
  // it can be used.
  ASSERT_TRUE(b.ApplyPropertyGroup(*group));
  EXPECT_TRUE(SameMatrix(a.GetViewMatrix(), b.GetViewMatrix(), 0.0f));
  EXPECT_FALSE(b.IsCameraDefault());
  EXPECT_EQ(1.7f, b.GetZoomFactor());
  EXPECT_EQ(KxVector(1, 0, 0), b.GetRotationPoint());
  EXPECT_FALSE(b.GetAllowPan());
  EXPECT_FALSE(b.GetAllowWalk());
  EXPECT_TRUE(b.GetAllowZoom() && b.GetAllowRotation());
  EXPECT_EQ(0.5f, b.GetRotateSensitivity());
  EXPECT_EQ(2.0f, b.GetWalkSensitivity());
}

TEST(KxNavigationProperties, LookAtVectorsApplyOnlyAllTogether)
{
  KxView view(1);
  KxNavigationHandler& nav = *view.GetNavigationHandler();
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  group->SetVector(KX_PV_NS_EYE_POINT, KxVector(0, 0, 9), true);
  // An incomplete set of vectors is ignored, not reported: the call returns true while the camera
  // stays at the identity.
  EXPECT_TRUE(nav.ApplyPropertyGroup(*group));
  EXPECT_TRUE(nav.GetViewMatrix().IsIdentity());
  EXPECT_TRUE(nav.IsCameraDefault());
  // The reference point (0, 0, 1) lies below the eye at (0, 0, 9), so the camera looks along -z
  // and the up vector (1, 0, 0) is already square to it and can be compared directly.
  group->SetVector(KX_PV_NS_VIEW_REF_POINT, KxVector(0, 0, 1), true);
  group->SetVector(KX_PV_NS_UP_VECTOR, KxVector(1, 0, 0), true);
  EXPECT_TRUE(nav.ApplyPropertyGroup(*group));
  EXPECT_FALSE(nav.IsCameraDefault());
  KxVector eye, forward, up;
  ASSERT_TRUE(nav.GetCameraDirections(&eye, &forward, &up));
  kxnavtest_ExpectNear(KxVector(0, 0, 9), eye, 1e-5f);
  kxnavtest_ExpectNear(KxVector(1, 0, 0), up, 1e-5f);
}

TEST(KxNavigationProperties, ValuesThatWouldBreakTheCameraAreSkipped)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  KxMatrix4 nanMatrix;
  // The other elements are those of the identity, so this single NaN is the reason to skip the
  // matrix.
  nanMatrix.m[12] = nan;
  const struct {
    int id;
    int kind;  // 0 float, 1 vector, 2 matrix
    float value;
  } cases[] = {
      {KX_PF_NS_ZOOM_FACTOR, 0, 0.0f},
      {KX_PF_NS_ZOOM_FACTOR, 0, -2.0f},
      {KX_PF_NS_ZOOM_FACTOR, 0, nan},
      {KX_PF_NS_ZOOM_FACTOR, 0, inf},
      {KX_PF_NS_ROTATE_SENSITIVITY_FACTOR, 0, nan},
      {KX_PF_NS_WALK_SENSITIVITY_FACTOR, 0, -inf},
      {KX_PV_NS_ROTATION_POINT, 1, nan},
      {KX_PV_NS_EYE_POINT, 1, nan},
      {KX_PV_NS_UP_VECTOR, 1, -inf},
      {KX_PM_NS_NAVIGATION_MATRIX, 2, nan},
  };
  for (const auto& c : cases) {
    KxView view(1);
    KxNavigationHandler& nav = *view.GetNavigationHandler();
    KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
    // A complete look-at, so that a bad one of its vectors is the only fault.
    group->SetVector(KX_PV_NS_EYE_POINT, KxVector(0, 0, 5), true);
    group->SetVector(KX_PV_NS_VIEW_REF_POINT, KxVector(0, 0, 0), true);
    group->SetVector(KX_PV_NS_UP_VECTOR, KxVector(0, 1, 0), true);
    if (c.kind == 0) group->SetFloat(c.id, c.value, true);
    // Just the y component is bad; one such component is enough for the whole vector to be
    // skipped.
    if (c.kind == 1) group->SetVector(c.id, KxVector(1, c.value, 0), true);
    if (c.kind == 2) group->SetMatrix(c.id, nanMatrix, true);
    // A skipped value is not an error: the call returns true and the remaining properties still
    // take effect.
    EXPECT_TRUE(nav.ApplyPropertyGroup(*group));
    EXPECT_EQ(1.0f, nav.GetZoomFactor()) << c.id;
    EXPECT_EQ(1.0f, nav.GetRotateSensitivity()) << c.id;
    EXPECT_EQ(1.0f, nav.GetWalkSensitivity()) << c.id;
    EXPECT_EQ(KxVector(0, 0, 0), nav.GetRotationPoint()) << c.id;
    // Checks each element, because comparing with another matrix would not say whether a NaN had
    // got into a single one.
    for (float v : nav.GetViewMatrix().m) EXPECT_TRUE(std::isfinite(v)) << c.id;
    const bool lookAtBroken = c.id == KX_PV_NS_EYE_POINT || c.id == KX_PV_NS_UP_VECTOR;
    // A bad eye or up vector makes the look-at incomplete and the matrix stays the identity. In
    // the other cases, the bad matrix included, the look-at from (0, 0, 5) is applied, which shows
    // that one bad value does not discard the rest of the group.
    EXPECT_EQ(lookAtBroken, nav.GetViewMatrix().IsIdentity()) << c.id;
  }
}

}  // namespace
