/*
 * Keeps a view's camera as a view matrix plus a zoom factor and changes them from mouse drags,
 * look-at requests, fits and property groups. For the mouse, HandleMouseEvent picks a mode from
 * the buttons, BeginNavigation records where the drag starts, MouseMove turns each step into a
 * zoom, rotation, pan or walk, and EndNavigation clears the drag state. Look-at calls meet in
 * FinishLookAt, and rotations turn about the shared rotation point. World positions and axes of
 * the camera are read back from the inverse of the matrix, so methods that need it give up when it
 * cannot be inverted. Changes end in TouchView, which tells the view about the new camera.
 */
#include "KxNavigationHandler.h"

#include <cfloat>
#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxMath.h"
#include "KxNavigationCube.h"
#include "KxPropertyGroupAPI.h"
#include "KxView.h"

namespace {

const char* const kxnav_file = "KxONavigationHandler";
// Half the view's default vertical field of view (20 degrees): pan and walk scale the
// mouse motion by it whatever field of view the view has.
const double kxnav_halfFov = 0.34906584;
const double kxnav_pi = 3.14159265358979323846;

bool kxnav_Finite(const KxVector& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool kxnav_Finite(const KxMatrix4& m)
{
  for (float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

// A double result as a float; out of the float range it becomes infinite, which the
// zoom setter refuses.
float kxnav_ToFloat(double v)
{
  if (std::fabs(v) <= FLT_MAX) return float(v);
  return v != v ? NAN : (v > 0 ? INFINITY : -INFINITY);
}

// NaN fails both comparisons and passes through unchanged, so callers still need their own finite
// check.
float kxnav_Clamp1(float v)
{
  return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

// Window y from the top to y from the bottom, without overflowing for any input.
int kxnav_FlipY(int height, int y)
{
  // The subtraction runs in 64 bits because height - y can leave the int range, for instance with
  // a y near the lowest int. The result is then held within plus or minus 2147483647.
  const long long flipped = (long long)height - y;
  if (flipped > 2147483647LL) return 2147483647;
  if (flipped < -2147483647LL) return -2147483647;
  return int(flipped);
}

// Takes a direction from camera space to world space with the inverted view matrix. The length
// follows any scale in the matrix, so callers that need a unit vector normalise the result
// themselves.
KxVector kxnav_Direction(const KxMatrix4& inverse, float x, float y, float z)
{
  KxVector v(x, y, z);
  v.TransformVector(inverse);
  return v;
}

// As above for a position, so the translation counts: the camera-space origin (0, 0, 0) comes out
// as the eye point in the world.
KxVector kxnav_Point(const KxMatrix4& inverse, float x, float y, float z)
{
  KxVector v(x, y, z);
  v.Transform(inverse);
  return v;
}

// M = T(p) R(q) T(-p): the rotation about a point.
KxMatrix4 kxnav_RotationAbout(const KxVector& p, const KxQuaternion& q)
{
  KxMatrix4 r;
  r.SetRotation(q);
  // The local translation acts on a point before the rotation and the plain one after it. Swapping
  // the two would turn about -p instead of p.
  r.TranslateLocal(-p.x, -p.y, -p.z);
  r.Translate(p.x, p.y, p.z);
  return r;
}

// The rotation of the trackball with the angle already scaled by `factor`.
KxQuaternion kxnav_Trackball(float ax, float ay, float bx, float by, const KxMatrix4& viewMatrix,
                             float factor)
{
  // Positions outside -1 to 1 come from a mouse beyond the window edge or from a trackball centre
  // away from the middle. Clamping comes before the equality test, so a step that stays wholly
  // beyond the same edges gives no rotation.
  ax = kxnav_Clamp1(ax);
  ay = kxnav_Clamp1(ay);
  bx = kxnav_Clamp1(bx);
  by = kxnav_Clamp1(by);
  if (ax == bx && ay == by) return KxQuaternion();
  KxMatrix4 inverse;
  if (!viewMatrix.Invert(inverse)) return KxQuaternion();
  // Both mouse positions are lifted onto a ball of radius 0.8 in camera space; the rotation that
  // carries the first point to the second is the one wanted.
  const KxVector p1(ax, ay, KxTrackballProjectToSphere(0.8f, ax, ay));
  const KxVector p2(bx, by, KxTrackballProjectToSphere(0.8f, bx, by));
  KxVector axis = p1.Cross(p2);
  // The axis is needed in world space because ApplyRotation multiplies the rotation in on the
  // model side of the view matrix.
  axis.TransformVector(inverse);
  if (!axis.Normalize()) return KxQuaternion();
  // The chord between the points divided by the ball's diameter, 1.6, is the sine of half the
  // angle. A chord of 0.8 gives 0.5, so a turn of 60 degrees before scaling. The clamp keeps asin
  // within its domain when the points lie further apart than the diameter.
  const float t = kxnav_Clamp1((p1 - p2).Length() / 1.6f);
  const float angle = 2.0f * std::asin(t) * factor;
  if (!std::isfinite(angle)) return KxQuaternion();
  const float s = std::sin(angle * 0.5f);
  return KxQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Look-at records and matrices

void KxLookAtSpec::Set(const KxVector& eyePoint, const KxVector& refPoint, const KxVector& upVector)
{
  eye = eyePoint;
  vrp = refPoint;
  up = upVector;
}

// Stretches a direction shorter than 100 to that length: a unit direction puts the reference point
// 100 in front of the eye, while one of length 250 is used as it is. A zero direction leaves the
// reference point on the eye, which IsValid refuses.
void KxLookAtSpec::SetFromDirection(const KxVector& eyePoint, const KxVector& direction,
                                    const KxVector& upVector)
{
  const float length = direction.Length();
  const float k = (length > 0.0f && length < 100.0f) ? 100.0f / length : 1.0f;
  eye = eyePoint;
  up = upVector;
  vrp = eyePoint + direction * k;
}

KxVector KxLookAtSpec::GetDirection(bool normalise) const
{
  KxVector d = vrp - eye;
  if (normalise) d.Normalize();
  return d;
}

// Refuses the cases that give no camera frame: no line of sight, no up vector, or an up vector
// running along the line of sight, for which the cross product vanishes.
bool KxLookAtSpec::IsValid() const
{
  if (eye == vrp || up.IsZero(true)) return false;
  return !(vrp - eye).Cross(up).IsZero(true);
}

// Builds the world-to-camera matrix for an eye and a viewing direction. On failure the error is
// reported and out keeps its old value, since it is written only at the end.
bool KxLookAtDir(const KxVector& eye, const KxVector& direction, const KxVector& up, KxMatrix4& out)
{
  if (direction.IsZero(true))
    return KxReportDebugError("KxLookAtDir()", kxnav_file, __LINE__,
                              "Viewing forward direction vector is zero");
  const KxVector f = direction.GetNormalized();
  KxVector s = f.Cross(up);
  // A side vector too short to normalise is as degenerate as an exact zero.
  if (s.IsZero(true) || !s.Normalize())
    return KxReportDebugError("KxLookAtDir()", kxnav_file, __LINE__,
                              "Cross product of forward direction and up vector is zero");
  // The given up vector need be neither unit length nor square to the line of sight. This
  // recomputed one is both, so the three axes form a pure rotation.
  const KxVector u = s.Cross(f);
  KxMatrix4 m;
  // Elements are stored by column, so side, up and reversed forward fill the rows. Forward is
  // negated because the camera looks down its negative z axis.
  m.m[0] = s.x, m.m[4] = s.y, m.m[8] = s.z;
  m.m[1] = u.x, m.m[5] = u.y, m.m[9] = u.z;
  m.m[2] = -f.x, m.m[6] = -f.y, m.m[10] = -f.z;
  m.m[3] = m.m[7] = m.m[11] = 0.0f;
  // The translation is the rotated eye negated, which brings the eye to the origin. With the eye
  // at (0, 0, 10) looking along (0, 0, -1), m[14] becomes -10 and the world origin lies 10 in
  // front of the camera.
  m.m[12] = -(s.x * eye.x + s.y * eye.y + s.z * eye.z);
  m.m[13] = -(u.x * eye.x + u.y * eye.y + u.z * eye.z);
  m.m[14] = f.x * eye.x + f.y * eye.y + f.z * eye.z;
  m.m[15] = 1.0f;
  out = m;
  return true;
}

bool KxLookAt(const KxVector& eye, const KxVector& refPoint, const KxVector& up, KxMatrix4& out)
{
  // Equal points are caught here to be reported as such; passed on, they would fail as a zero
  // direction instead.
  if (eye == refPoint)
    return KxReportDebugError("KxLookAt()", kxnav_file, __LINE__,
                              "Eye point and view reference point are equal");
  return KxLookAtDir(eye, (refPoint - eye).GetNormalized(), up, out);
}

// ---------------------------------------------------------------------------------------
// Trackball

float KxTrackballProjectToSphere(float r, float x, float y)
{
  const float d = std::sqrt(x * x + y * y);
  // The two shapes meet at r / sqrt(2) with equal height. For r = 0.8 that is at d = 0.566, where
  // both give 0.566; at d = 1 the hyperbola gives 0.32. With a positive r the centre takes the
  // sphere branch, so d is not zero in the division below.
  if (r * 0.7071067811865476f > d) return std::sqrt(r * r - d * d);
  const float t = r / 1.4142135f;
  return t * t / d;
}

KxQuaternion KxTrackballRotationSimple(float ax, float ay, float bx, float by,
                                       const KxMatrix4& viewMatrix, float sensitivity)
{
  return kxnav_Trackball(ax, ay, bx, by, viewMatrix, sensitivity);
}

// Scales the trackball angle by how far the eye stands from the rotation point relative to the
// scene, then leaves the rotation itself to kxnav_Trackball.
KxQuaternion KxTrackballRotation(float ax, float ay, float bx, float by,
                                 const KxMatrix4& viewMatrix, float sensitivity, float zoom,
                                 const KxVector* rotationPoint, const KxVector* eye,
                                 float sceneSize)
{
  float factor = 1.0f;
  if (rotationPoint && eye) {
    KxMatrix4 inverse;
    if (!viewMatrix.Invert(inverse)) return KxQuaternion();
    const KxVector back = kxnav_Direction(inverse, 0.0f, 0.0f, 1.0f).GetNormalized();
    const KxVector d = *eye - *rotationPoint;
    // Depth of the rotation point along the line of sight, positive when it lies in front of the
    // eye. Dividing by the zoom makes a magnified view turn more slowly, as if the eye stood
    // closer.
    const float z = (d.x * back.x + d.y * back.y + d.z * back.z) / zoom;
    // Without a scene size the distance cannot be judged: the plain angle is used.
    if (sceneSize > 0.0f && std::isfinite(z))
      factor = (sceneSize > std::fabs(z) ? sceneSize : z) / (2.0f * sceneSize) * sensitivity;
    else
      factor = sensitivity;
  }
  return kxnav_Trackball(ax, ay, bx, by, viewMatrix, factor);
}

// ---------------------------------------------------------------------------------------
// Construction and state

KxNavigationHandler::KxNavigationHandler(KxView* view) : m_view(view)
{
  SetClassName("KxNavigationHandler");
  Reset();
  m_rotationPoint = KxVector(0.0f, 0.0f, 0.0f);
}

KxNavigationHandler::~KxNavigationHandler() = default;

// Returns the camera and the navigation settings to their defaults. The rotation point keeps its
// value.
void KxNavigationHandler::Reset()
{
  // Set directly and not through SetViewMatrix, which would mark the camera as no longer the
  // default one.
  m_viewMatrix.SetIdentity();
  m_rotateSensitivity = 1.0f;
  m_walkSensitivity = 1.0f;
  m_zoomFactor = 1.0f;
  m_invertZoom = false;
  m_navigating = false;
  m_mode = kNone;
  m_lastMode = kNone;
  m_startDrawCount = 0;
  m_allowZoom = m_allowWalk = m_allowPan = m_allowRotation = true;
  m_constrainRotation = false;
  m_simpleTrackball = false;
  m_lastX = m_lastY = -1;
  StopSpin();
  m_cameraDefault = true;
  m_cubeDrag = false;
  TouchView();
}

void KxNavigationHandler::TouchView()
{
  if (!m_view) return;
  // A camera moved far from the model would otherwise see it beyond the far plane.
  m_view->KeepSceneInClippingRange();
  m_view->Touch();
}

// Only finiteness is checked. Whether the matrix can be inverted shows later, in the methods that
// ask for the inverse.
bool KxNavigationHandler::SetViewMatrix(const KxMatrix4& matrix)
{
  if (!kxnav_Finite(matrix)) return false;
  m_viewMatrix = matrix;
  m_cameraDefault = false;
  TouchView();
  return true;
}

bool KxNavigationHandler::SetZoomFactor(float zoom)
{
  // Written as a negated comparison so that NaN is refused along with zero and negative values. A
  // refused zoom leaves the old one in place.
  if (!(zoom > 0.0f) || !std::isfinite(zoom)) return false;
  m_zoomFactor = zoom;
  TouchView();
  return true;
}

bool KxNavigationHandler::GetInverse(KxMatrix4* inverse) const
{
  return m_viewMatrix.Invert(*inverse);
}

// Moves the centre of rotation. When the picture is to be kept, the model is shifted along the
// line of sight so that the new point takes over the depth of the old one, and the zoom makes up
// for the changed distance. Without a frame set, a bounding box or an inverse, only the point is
// stored.
bool KxNavigationHandler::SetRotationPoint(const KxVector& point, unsigned char keepPicture)
{
  if (!kxnav_Finite(point)) return false;
  const bool keep = keepPicture == kKeepYes || (keepPicture == kKeepIfZoomAllowed && m_allowZoom);
  KxBoundingBox box;
  KxMatrix4 inverse;
  if (keep && m_view && m_view->GetNumFrameSets() > 0 &&
      m_view->ComputeBoundingBox(&box, true, true, false) && GetInverse(&inverse)) {
    const KxVector f = kxnav_Direction(inverse, 0.0f, 0.0f, -1.0f).GetNormalized();
    const KxVector moved = point - m_rotationPoint;
    // Negative when the new point lies deeper than the old one, which pulls the model towards the
    // eye. With the old point at depth 10 and the new one at 15, e is -5.
    const float e = -(moved.x * f.x + moved.y * f.y + moved.z * f.z);
    // Comes from the inverse taken before the shift, so the depth m below is the old one.
    const KxVector eye = kxnav_Point(inverse, 0.0f, 0.0f, 0.0f);
    m_viewMatrix.TranslateLocal(f.x * e, f.y * e, f.z * e);
    const KxVector toPoint = point - eye;
    const float m = std::fabs(toPoint.x * f.x + toPoint.y * f.y + toPoint.z * f.z);
    // A point in the eye plane has no depth to compare with: the zoom stays.
    if (m >= 1e-30f) SetZoomFactor(kxnav_ToFloat(double(m_zoomFactor) * (double(m) + e) / m));
    TouchView();
  }
  m_rotationPoint = point;
  return true;
}

// ---------------------------------------------------------------------------------------
// Mouse navigation

bool KxNavigationHandler::GetWindowSize(int* width, int* height) const
{
  *width = *height = 0;
  if (m_view) m_view->GetWindowSize(width, height);
  // False without a view or with an empty window, which guards the divisions by width and height
  // in the callers.
  return *width > 0 && *height > 0;
}

KxNavigationCube* KxNavigationHandler::GetVisibleCube() const
{
  KxNavigationCube* cube = m_view ? m_view->GetNavigationCube() : nullptr;
  return cube && cube->IsVisible() ? cube : nullptr;
}

bool KxNavigationHandler::BeginNavigation(int mode, int x, int y)
{
  // Runs first because it clears the last position and the cube flag, both of which are filled in
  // below.
  if (!BeginNavigation(mode)) return false;
  int width = 0, height = 0;
  GetWindowSize(&width, &height);
  m_lastX = x;
  // Stored from the bottom up, as MouseMove does. The cube's inside test takes the unflipped y.
  m_lastY = kxnav_FlipY(height, y);
  KxNavigationCube* cube = GetVisibleCube();
  if (cube && mode == kRotate && cube->IsInside(x, y, width, height)) m_cubeDrag = true;
  return true;
}

bool KxNavigationHandler::BeginNavigation(int mode, const KxIntCoord2D& position)
{
  return BeginNavigation(mode, position.first, position.second);
}

// Starts a drag with no known position. The range test relies on kPan being the lowest and kNone
// the highest mode value.
bool KxNavigationHandler::BeginNavigation(int mode)
{
  if (mode < kPan || mode > kNone) return false;
  const int drawCount = m_view ? m_view->GetDrawCount() : 0;
  // The simplified drawing of an interrupted navigation is replaced by a full one.
  if (m_view && m_mode != kNone && drawCount != m_startDrawCount &&
      m_view->GetViewSettings().GetMoveAsMode() != 0)
    m_view->Redraw(false);
  m_mode = mode;
  m_navigating = true;
  // -1 stands for no position yet. The first MouseMove then takes its own position as the starting
  // point, so the camera does not jump.
  m_lastX = m_lastY = -1;
  m_startDrawCount = drawCount;
  m_cubeDrag = false;
  StopSpin();
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  KxFlipbookAnimation* flipbook = dc ? dc->GetFlipbookAnimation() : nullptr;
  if (flipbook && flipbook->IsEnabled()) flipbook->MarkAllDirty();
  return true;
}

// Dragging upwards enlarges, or shrinks when inverted. In a window 400 high, 100 pixels up
// multiply the zoom by 1.25 and 100 pixels down divide it by 1.25, so equal steps cancel out. The
// divisor is at least 1, so no drag length can make the zoom zero or negative.
void KxNavigationHandler::MoveZoom(double py, double y, int height)
{
  if (!m_allowZoom) return;
  double t = (y - py) / height;
  if (m_invertZoom) t = -t;
  // The drag keeps its zoom in double precision: a step up and the same step down then
  // give back the float factor exactly, which float arithmetic alone does not.
  if (float(m_dragZoom) != m_zoomFactor) m_dragZoom = m_zoomFactor;
  const double zoom = t >= 0.0 ? m_dragZoom * (1.0 + t) : m_dragZoom / (1.0 - t);
  if (!(zoom > 0.0 && zoom <= FLT_MAX)) return;
  if (SetZoomFactor(float(zoom))) m_dragZoom = zoom;
}

void KxNavigationHandler::ApplyRotation(const KxQuaternion& q)
{
  // Multiplied on the right, the rotation acts on the model before the camera does, so its axis
  // and the rotation point are in world coordinates.
  m_viewMatrix = m_viewMatrix * kxnav_RotationAbout(m_rotationPoint, q);
  // Remembered so that SpinStep can repeat the same turn.
  m_lastRotation[0] = q.x;
  m_lastRotation[1] = q.y;
  m_lastRotation[2] = q.z;
  m_lastRotation[3] = q.w;
}

// Turns a mouse step into a rotation. Positions are first scaled to -1 to 1 around a centre, which
// is the middle of the cube's viewport in a cube drag and otherwise the rotation point on screen.
bool KxNavigationHandler::MoveRotate(double px, double py, double x, double y, int width,
                                     int height)
{
  if (!m_allowRotation) return false;
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  double cx = width * 0.5, cy = height * 0.5, w = width, h = height;
  float k = m_zoomFactor;
  int vp[4];
  KxNavigationCube* cube = GetVisibleCube();
  if (m_cubeDrag && cube && cube->GetViewport(width, height, vp)) {
    cx = vp[0] + vp[2] * 0.5;
    cy = vp[1] + vp[3] * 0.5;
    w = vp[2];
    h = vp[3];
    // The cube is handled as if unzoomed, so turning it does not slow down in a magnified view.
    k = 1.0f;
  } else {
    int pixel[2];
    if (dc && dc->ProjectPoint(m_rotationPoint, pixel)) {
      // Each coordinate is taken only if it lies within the window. Otherwise that axis keeps the
      // window's middle, so a rotation point off the left edge can still set the vertical centre.
      if (pixel[0] >= 0 && pixel[0] <= width) cx = pixel[0];
      if (pixel[1] >= 0 && pixel[1] <= height) cy = pixel[1];
    }
  }
  const float ax = float(2.0 * (px - cx) / w), ay = float(2.0 * (py - cy) / h);
  const float bx = float(2.0 * (x - cx) / w), by = float(2.0 * (y - cy) / h);
  KxQuaternion q;
  if (m_constrainRotation) {
    // Only the horizontal motion counts. With sensitivity 1 and a centred origin, a drag across
    // the full width goes from -1 to 1 and gives half a turn.
    const float angle = (bx - ax) * m_rotateSensitivity * float(kxnav_pi) * 0.5f;
    q.FromAxisAngle(GetNearestAxis(), angle);
  } else if (m_simpleTrackball) {
    q = KxTrackballRotationSimple(ax, ay, bx, by, m_viewMatrix, m_rotateSensitivity);
  } else {
    KxVector eye;
    if (dc) dc->GetEyePosition(&eye);
    const float sceneSize = dc ? dc->GetModelSize() : 1.0f;
    q = KxTrackballRotation(ax, ay, bx, by, m_viewMatrix, m_rotateSensitivity, k, &m_rotationPoint,
                            &eye, sceneSize);
  }
  // A non-finite rotation multiplied into the matrix would spoil it for every later step, so the
  // step is dropped.
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
    return false;
  ApplyRotation(q);
  return true;
}

// Shifts the model by an amount that depends on its depth, so that in a pan a point at the
// rotation point's depth follows the mouse at the default field of view.
bool KxNavigationHandler::MovePanWalk(double px, double py, double x, double y, int width,
                                      int height)
{
  KxMatrix4 inverse;
  if (!GetInverse(&inverse)) return false;
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  const KxVector right = kxnav_Direction(inverse, 1.0f, 0.0f, 0.0f).GetNormalized();
  const KxVector up = kxnav_Direction(inverse, 0.0f, 1.0f, 0.0f).GetNormalized();
  const KxVector back = kxnav_Direction(inverse, 0.0f, 0.0f, 1.0f).GetNormalized();
  KxVector eye;
  if (dc) dc->GetEyePosition(&eye);
  const KxVector toEye = eye - m_rotationPoint;
  double d =
      std::fabs(double(toEye.x) * back.x + double(toEye.y) * back.y + double(toEye.z) * back.z);
  if (m_mode == kWalk) {
    // Walking uses at least a quarter of the model size as its depth. Otherwise the steps would
    // shrink to nothing as the eye reaches the rotation point.
    const double quarter = (dc ? dc->GetModelSize() : 1.0f) * 0.25;
    d = (d > quarter ? d : quarter) * m_walkSensitivity;
  }
  // Times the depth, this is the height visible there. At zoom 1 and depth 10 it is about 7.28, so
  // a drag over half the window height pans by 3.64.
  const double g = 2.0 * std::tan(kxnav_halfFov) / m_zoomFactor;
  KxVector t;
  if (m_mode == kPan) {
    // Width cancels out, leaving the motion over the window height, so a pixel is worth the same
    // distance in both directions.
    const float sx = float((x - px) / width * d * (double(width) / height) * g);
    const float sy = float((y - py) / height * d * g);
    t = right * sx + up * sy;
  } else {
    // Dragging upwards pushes the model towards the viewer, which looks like walking forward.
    t = back * float((y - py) / height * d * g);
  }
  if (!kxnav_Finite(t)) return false;
  m_viewMatrix.TranslateLocal(t.x, t.y, t.z);
  // Forgets the last rotation, so SpinStep does not continue a turn made before the pan or walk.
  StopSpin();
  return true;
}

// Applies one mouse step to the camera in the current mode. It returns false when nothing was done
// because of no navigation, no window, no motion, or a pan or walk that is locked or failed.
bool KxNavigationHandler::MouseMove(int x, int y, bool redraw)
{
  if (!m_navigating || m_mode == kNone) return false;
  int width = 0, height = 0;
  if (!GetWindowSize(&width, &height)) return false;
  KxNavigationCube* cube = GetVisibleCube();
  // A navigation begun without a position could not tell whether it started on the cube, so its
  // first move decides.
  if (cube && m_mode == kRotate && m_lastX == -1 && m_lastY == -1)
    m_cubeDrag = cube->IsInside(x, y, width, height);
  int px = m_lastX, py = m_lastY;
  // Stored before the locks are tested, so motion made while a mode is locked is not caught up in
  // one jump later.
  m_lastX = x;
  m_lastY = kxnav_FlipY(height, y);
  if (px == -1) px = m_lastX;
  if (py == -1) py = m_lastY;
  if (px == m_lastX && py == m_lastY) return false;
  switch (m_mode) {
    case kZoom:
      MoveZoom(py, m_lastY, height);
      break;
    case kRotate:
      MoveRotate(px, py, m_lastX, m_lastY, width, height);
      break;
    case kPan:
    case kWalk:
      // Zoom and rotation test their own locks inside their methods, so a locked one still reaches
      // the repaint below.
      if (!(m_mode == kPan ? m_allowPan : m_allowWalk)) return false;
      if (!MovePanWalk(px, py, m_lastX, m_lastY, width, height)) return false;
      break;
    default:
      return false;
  }
  // An animation keeps running while the user navigates.
  if (m_view) m_view->GetAnimationControl()->UpdateAnimation(nullptr);
  TouchView();
  if (redraw && m_view) m_view->Redraw(true);
  return true;
}

// Ends the drag and returns whether the view was drawn since it began. The last rotation is left
// alone, so a spin can carry on after the button is released.
bool KxNavigationHandler::EndNavigation(bool redraw)
{
  m_lastMode = m_mode;
  m_mode = kNone;
  m_navigating = false;
  m_lastX = m_lastY = -1;
  m_cubeDrag = false;
  const bool drawn = m_view && m_view->GetDrawCount() != m_startDrawCount;
  m_startDrawCount = 0;
  // A full-quality picture after a simplified navigation.
  if (redraw && drawn && m_view->GetViewSettings().GetMoveAsMode() != 0) m_view->Redraw(false);
  return drawn;
}

// Translates mouse messages into navigation calls. The mode depends on the button flags and not on
// which button sent the message, so pressing the second button during a drag restarts it in
// another mode. It returns false only for an unknown message.
bool KxNavigationHandler::HandleMouseEvent(unsigned message, int x, int y, unsigned keyFlags)
{
  const unsigned buttons = KX_MOUSE_KEY_LEFT | KX_MOUSE_KEY_RIGHT | KX_MOUSE_KEY_MIDDLE;
  const unsigned keys = KX_MOUSE_KEY_SHIFT | KX_MOUSE_KEY_CONTROL;
  switch (message) {
    case KX_MOUSE_MOVE:
    case KX_MOUSE_NAV_MOVE:
      // With shift or control held the move counts as handled but leaves the camera alone.
      if ((keyFlags & buttons) && !(keyFlags & keys)) MouseMove(x, y, true);
      return true;
    case KX_MOUSE_LEFT_DOWN:
    case KX_MOUSE_RIGHT_DOWN:
    case KX_MOUSE_MIDDLE_DOWN:
    case KX_MOUSE_NAV_DOWN: {
      if (keyFlags & keys) {
        // The view's point pick joins here once views can pick; the repaint shows its
        // result.
        if ((keyFlags & KX_MOUSE_KEY_LEFT) && (keyFlags & KX_MOUSE_KEY_CONTROL) && m_view)
          m_view->Redraw(false);
        return true;
      }
      const bool left = keyFlags & KX_MOUSE_KEY_LEFT, right = keyFlags & KX_MOUSE_KEY_RIGHT;
      int mode;
      if ((left && right) || (keyFlags & KX_MOUSE_KEY_MIDDLE))
        mode = (!m_allowWalk && m_allowZoom) ? kZoom : kWalk;
      else if (left)
        mode = kPan;
      else if (right)
        mode = kRotate;
      else
        return true;
      BeginNavigation(mode, x, y);
      return true;
    }
    case KX_MOUSE_LEFT_UP:
    case KX_MOUSE_RIGHT_UP:
    case KX_MOUSE_MIDDLE_UP:
    case KX_MOUSE_NAV_UP:
      // The drag ends with the last button. Releasing one of two keeps the current mode going.
      if (!(keyFlags & buttons)) EndNavigation(true);
      return true;
    default:
      return false;
  }
}

// Maps window pixels to -1 to 1: x = 600 in a window 800 wide gives 0.5. The y value is scaled as
// given, without flipping.
bool KxNavigationHandler::WindowToNormalized(int x, int y, float* nx, float* ny) const
{
  int width = 0, height = 0;
  if (!GetWindowSize(&width, &height)) return false;
  if (nx) *nx = float(2.0 * x / width - 1.0);
  if (ny) *ny = float(2.0 * y / height - 1.0);
  return true;
}

// Repeats the last mouse rotation once. False means there is none to repeat, which is the state
// StopSpin leaves behind.
bool KxNavigationHandler::SpinStep(bool redraw)
{
  const KxQuaternion q(m_lastRotation[0], m_lastRotation[1], m_lastRotation[2], m_lastRotation[3]);
  if (q == KxQuaternion()) return false;
  m_viewMatrix = m_viewMatrix * kxnav_RotationAbout(m_rotationPoint, q);
  TouchView();
  if (redraw && m_view) m_view->Redraw(true);
  return true;
}

void KxNavigationHandler::StopSpin()
{
  m_lastRotation[0] = m_lastRotation[1] = m_lastRotation[2] = 0.0f;
  m_lastRotation[3] = 1.0f;
}

// ---------------------------------------------------------------------------------------
// Camera queries

bool KxNavigationHandler::GetCamera(KxVector* eye, KxVector* refPoint, KxVector* up) const
{
  KxMatrix4 inverse;
  if (!GetInverse(&inverse)) return false;
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  const float s = dc ? dc->GetModelSize() : 1.0f;
  if (eye) *eye = kxnav_Point(inverse, 0.0f, 0.0f, 0.0f);
  // The matrix does not hold a reference point, so one is placed half the model size ahead of the
  // eye. After LookFromTo with a point 50 away and a model size of 20, this returns a point 10
  // away on the same line.
  if (refPoint) *refPoint = kxnav_Point(inverse, 0.0f, 0.0f, -0.5f * s);
  if (up) *up = kxnav_Direction(inverse, 0.0f, 1.0f, 0.0f);
  return true;
}

bool KxNavigationHandler::GetCameraDirections(KxVector* eye, KxVector* forward, KxVector* up) const
{
  KxMatrix4 inverse;
  if (!GetInverse(&inverse)) return false;
  if (eye) *eye = kxnav_Point(inverse, 0.0f, 0.0f, 0.0f);
  if (forward) *forward = kxnav_Direction(inverse, 0.0f, 0.0f, -1.0f);
  if (up) *up = kxnav_Direction(inverse, 0.0f, 1.0f, 0.0f);
  return true;
}

// The signed world axis the camera's up vector leans to most, used by the constrained rotation. An
// up of (0.6, -0.8, 0) gives (0, -1, 0). On a tie z wins, then y. Without an inverse the result is
// the zero vector.
KxVector KxNavigationHandler::GetNearestAxis() const
{
  KxVector up;
  if (!GetCamera(nullptr, nullptr, &up)) return KxVector(0.0f, 0.0f, 0.0f);
  const float ax = std::fabs(up.x), ay = std::fabs(up.y), az = std::fabs(up.z);
  if (az >= ax && az >= ay) return KxVector(0.0f, 0.0f, up.z < 0.0f ? -1.0f : 1.0f);
  if (ax <= ay) return KxVector(0.0f, up.y < 0.0f ? -1.0f : 1.0f, 0.0f);
  return KxVector(up.x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
}

// ---------------------------------------------------------------------------------------
// Look-at cameras

bool KxNavigationHandler::GetLookAtSpec(KxLookAtSpec* spec) const
{
  if (!spec) return false;
  if (GetCamera(&spec->eye, &spec->vrp, &spec->up)) return true;
  // Cleared so that the caller does not go on with values from an earlier call.
  spec->Clear();
  return false;
}

KxLookAtSpec KxNavigationHandler::GetLookAt() const
{
  KxLookAtSpec spec;
  GetLookAtSpec(&spec);
  return spec;
}

// Common end of the look-at calls. The matrix is read only when set is true, but the view is
// touched and the spin stopped after a failure too.
bool KxNavigationHandler::FinishLookAt(bool set, const KxMatrix4& matrix)
{
  if (set) {
    m_viewMatrix = matrix;
    m_cameraDefault = false;
  }
  TouchView();
  StopSpin();
  return set;
}

bool KxNavigationHandler::LookFromTo(const KxVector& eye, const KxVector& refPoint,
                                     const KxVector& up)
{
  m_lastMode = kNone;
  KxMatrix4 matrix;
  // The matrix is passed by reference, so FinishLookAt sees what KxLookAt has written to it
  // whatever the order in which the arguments are evaluated.
  return FinishLookAt(KxLookAt(eye, refPoint, up, matrix), matrix);
}

bool KxNavigationHandler::LookAlong(const KxVector& eye, const KxVector& direction,
                                    const KxVector& up)
{
  m_lastMode = kNone;
  KxMatrix4 matrix;
  return FinishLookAt(KxLookAtDir(eye, direction, up, matrix), matrix);
}

bool KxNavigationHandler::SetLookAt(const KxVector& eye, const KxVector& refPoint,
                                    const KxVector& up)
{
  return LookFromTo(eye, refPoint, up);
}

bool KxNavigationHandler::SetLookAtDir(const KxVector& eye, const KxVector& direction,
                                       const KxVector& up)
{
  return LookAlong(eye, direction, up);
}

bool KxNavigationHandler::SetLookAtSpec(const KxLookAtSpec& spec)
{
  // An invalid spec is refused before LookFromTo runs, so the last mode, the spin and the view
  // stay untouched.
  return spec.IsValid() && LookFromTo(spec.eye, spec.vrp, spec.up);
}

// Turns the camera in place: the eye stays and the line of sight runs against the given direction,
// so (0, 0, 1) looks down the negative z axis.
bool KxNavigationHandler::SetViewDirection(const KxVector& direction, const KxVector* up)
{
  const KxVector zAxis(0.0f, 0.0f, 1.0f);
  KxVector u;
  if (up)
    u = *up;
  else if (direction == zAxis || direction == -zAxis || direction.IsParallel(zAxis))
    u = KxVector(0.0f, 1.0f, 0.0f);
  else
    u = zAxis;
  KxVector eye;
  if (!GetCamera(&eye, nullptr, nullptr)) return false;
  KxVector f = direction.GetNormalized();
  if (f.IsZero(true)) f = zAxis;
  const float distance = eye.Length();
  // The step to the reference point grows with the eye's distance from the origin. At 1e8
  // neighbouring floats are 8 apart, so a step of 1 would be rounded away, while a tenth of the
  // distance survives.
  const float g = distance > 1.0f ? distance * 0.1f : 1.0f;
  return LookFromTo(eye, eye - f * g, u);
}

// Turns the camera about an axis through the rotation point. The closing look-at aims at that
// point, so a view that looked past it is centred on it as well, whatever the angle.
bool KxNavigationHandler::RotateAroundRotationPoint(float angle, int axisKind)
{
  if (axisKind < kAxisUp || axisKind > kAxisLineOfSight) return false;
  KxVector eye, up;
  if (!GetCamera(&eye, nullptr, &up)) return false;
  const KxVector& r = m_rotationPoint;
  const float dist = (eye - r).Length();
  // An eye on the rotation point has no direction to turn; the look-at reports it.
  if (dist > 0.0f) {
    KxVector dir = (eye - r) * (1.0f / dist);
    KxVector axis = axisKind == kAxisUp ? up : (axisKind == kAxisHorizontal ? dir.Cross(up) : dir);
    KxQuaternion q;
    q.FromAxisAngle(axis, angle);
    KxMatrix4 rotation;
    rotation.SetRotation(q);
    // Turning about the line between eye and point leaves the eye where it is, and only the up
    // vector rolls.
    if (axisKind != kAxisLineOfSight) {
      dir.TransformVector(rotation);
      eye = r + dir * dist;
    }
    // Turning about the up vector leaves it unchanged. For the other two axes it has to follow, or
    // it would no longer match the turned eye.
    if (axisKind != kAxisUp) up.TransformVector(rotation);
  }
  return LookFromTo(eye, r, up);
}

// Centres the camera on the model's box and then makes it fit in one of three ways: by zoom from
// the angles in perspective, by zoom from the extents in a parallel view, or by moving the eye
// when the zoom is to stay.
void KxNavigationHandler::FitToBoundingBox(bool fitZoom, float factor, float aspect)
{
  // The width over height the box must fit: the view's own unless given.
  const bool shapeGiven = aspect > 0.0f;
  if (!shapeGiven) aspect = m_view ? m_view->GetAspectRatio() : 1.0f;
  KxBoundingBox box;
  if (!m_view || !m_view->ComputeBoundingBox(&box, true, true, true) || !box.IsValid()) return;
  KxVector eye, refPoint, up;
  if (!GetCamera(&eye, &refPoint, &up)) return;
  // Flat boxes are widened so that every extent has some depth to measure.
  const float minExtent = 0.01f * box.GetDiagonal();
  const KxVector centre = box.GetCenter();
  for (int i = 0; i < 3; i++) {
    float* lo = i == 0 ? &box.min.x : (i == 1 ? &box.min.y : &box.min.z);
    float* hi = i == 0 ? &box.max.x : (i == 1 ? &box.max.y : &box.max.z);
    // A plate of 60 by 80 by 0 has a diagonal of 100, so its third side is widened to 1, half on
    // each side of the centre.
    if (*hi - *lo < minExtent) {
      const float c = centre[i];
      *lo = c - 0.5f * minExtent;
      *hi = c + 0.5f * minExtent;
    }
  }
  const KxVector c = box.GetCenter();
  const KxVector f = (refPoint - eye).GetNormalized();
  const KxVector r = f.Cross(up).GetNormalized();
  // Centre the camera on the box: the part of C - E across the line of sight.
  const KxVector toCentre = c - eye;
  const float along = toCentre.x * f.x + toCentre.y * f.y + toCentre.z * f.z;
  // Leaving out the part along the line of sight keeps the eye's depth to the box centre.
  const KxVector across = toCentre - f * along;
  // Moving the model by -across equals moving the eye by +across. The local eye copy has to
  // follow, since the corners are measured from it below.
  m_viewMatrix.TranslateLocal(-across.x, -across.y, -across.z);
  eye += across;

  KxVector corners[8];
  box.GetCorners(corners);
  if (fitZoom && m_view->IsPerspective()) {
    float horizontal = 0.0f, vertical = 0.0f;
    for (const KxVector& corner : corners) {
      const KxVector v = corner - eye;
      // Without its up part the corner vector gives the horizontal angle to the line of sight, and
      // without its right part the vertical one. The largest of each over the eight corners
      // counts.
      const KxVector h = v - up * (v.x * up.x + v.y * up.y + v.z * up.z);
      const KxVector w = v - r * (v.x * r.x + v.y * r.y + v.z * r.z);
      const float ah = h.GetAngle(f), av = w.GetAngle(f);
      if (ah > horizontal) horizontal = ah;
      if (av > vertical) vertical = av;
    }
    float b = vertical;
    if (aspect > 0.0f && horizontal / aspect > b) b = horizontal / aspect;
    if (b <= 0.0f) b = 5e-5f;
    // The constant is twice kxnav_halfFov, so a box whose half angle b equals kxnav_halfFov gets
    // zoom 1, and one with half that angle gets zoom 2, each times factor. The floor on b above
    // prevents a division by zero.
    SetZoomFactor(kxnav_ToFloat(0.6981317 / (2.0 * b) * factor));
  } else if (fitZoom) {
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    for (const KxVector& corner : corners) {
      const KxVector v = corner - eye;
      const float p[2] = {v.x * r.x + v.y * r.y + v.z * r.z, v.x * up.x + v.y * up.y + v.z * up.z};
      for (int i = 0; i < 2; i++) {
        if (p[i] < lo[i]) lo[i] = p[i];
        if (p[i] > hi[i]) hi[i] = p[i];
      }
    }
    const float u = 0.5f * (hi[0] - lo[0]), v = 0.5f * (hi[1] - lo[1]);
    float w = 1.0f;
    // An extent of zero cannot be divided by, so w stays at 1.
    if (!KxIsZero(u) && !KxIsZero(v)) {
      const KxRect& frustum = m_view->GetFrustum();
      const float wx = (shapeGiven ? frustum.y1 * aspect : frustum.x1) / u, wy = frustum.y1 / v;
      // The tighter direction decides. With half extents 20 and 5 against frustum limits 10 and 8,
      // the ratios are 0.5 and 1.6; 0.5 is used, and the 0.9 below leaves a margin, giving 0.45
      // times factor.
      w = wx < wy ? wx : wy;
    }
    SetZoomFactor(kxnav_ToFloat(double(w) * 0.9 * factor));
  } else {
    const float radius = 0.5f * box.GetDiagonal();
    float horizontal = 0.0f;
    const float vertical = m_view->GetFieldOfView(&horizontal);
    const double toRadians = kxnav_pi / 180.0;
    if (shapeGiven)
      horizontal =
          float(2.0 * std::atan(std::tan(vertical * 0.5 * toRadians) * aspect) / toRadians);
    // Distance at which a sphere around the box just touches the sides of the view. A radius of 10
    // and a full angle of 40 degrees need about 29.2. An angle of zero yields -1, which loses to
    // any usable distance in the choice of the larger one.
    const float dx =
        horizontal != 0.0f ? float(radius / std::sin(horizontal * 0.5 * toRadians)) : -1.0f;
    const float dy =
        vertical != 0.0f ? float(radius / std::sin(vertical * 0.5 * toRadians)) : -1.0f;
    float nearDistance = 0.0f;
    m_view->GetClippingPlanes(&nearDistance, nullptr);
    float w = dx > dy ? dx : dy;
    if (w < nearDistance) w = nearDistance;
    LookFromTo(c - f * w, c, up);
  }
  TouchView();
}

// Backs the eye away along the line of sight when it is closer to the box centre than factor times
// the diagonal. With factor 1, a diagonal of 100 and a distance of 60, it moves back by 40. An eye
// far enough away stays.
void KxNavigationHandler::KeepDistance(float factor)
{
  KxBoundingBox box;
  if (!m_view || !m_view->ComputeBoundingBox(&box, true, true, true) || !box.IsValid()) return;
  KxVector eye, refPoint, up;
  if (!GetCamera(&eye, &refPoint, &up)) return;
  const KxVector c = box.GetCenter();
  const float length = box.GetDiagonal();
  const float dist = (c - eye).Length();
  if (dist < factor * length) {
    const float w0 = (eye - m_rotationPoint).Length();
    const KxVector f = (refPoint - eye).GetNormalized();
    const KxVector newEye = eye - f * (factor * length - dist);
    LookFromTo(newEye, refPoint, up);
    if (m_view->IsPerspective() && m_allowZoom && !KxIsZero(w0)) {
      // The zoom grows with the eye's distance from the rotation point, so the model does not look
      // smaller after the move. A starting distance of zero has no ratio and is excluded above.
      SetZoomFactor(kxnav_ToFloat(double(m_zoomFactor) * (newEye - m_rotationPoint).Length() / w0));
      TouchView();
    }
  }
  m_view->Redraw(false);
}

// ---------------------------------------------------------------------------------------
// Property group

bool KxNavigationHandler::GetPropertyGroup(KxPropertyGroupAPI* group) const
{
  if (!group) return false;
  KxPropertyGroupAPI& g = *group;
  g.SetClass(KX_CT_NAVIGATION_SETUP);
  g.SetObjectID(0, m_view ? m_view->GetID() : -1);
  bool ok = g.SetMatrix(KX_PM_NS_NAVIGATION_MATRIX, m_viewMatrix, true);
  // The setter stands before && ok so that it runs even after an earlier one failed. With the
  // order reversed, one failure would leave out the remaining properties.
  ok = g.SetFloat(KX_PF_NS_ROTATE_SENSITIVITY_FACTOR, m_rotateSensitivity, true) && ok;
  ok = g.SetFloat(KX_PF_NS_ZOOM_FACTOR, m_zoomFactor, true) && ok;
  ok = g.SetBool(KX_PB_NS_ALLOW_ZOOM, m_allowZoom, true) && ok;
  ok = g.SetBool(KX_PB_NS_ALLOW_WALK, m_allowWalk, true) && ok;
  ok = g.SetBool(KX_PB_NS_ALLOW_PAN, m_allowPan, true) && ok;
  ok = g.SetBool(KX_PB_NS_ALLOW_ROTATION, m_allowRotation, true) && ok;
  ok = g.SetVector(KX_PV_NS_ROTATION_POINT, m_rotationPoint, true) && ok;
  ok = g.SetFloat(KX_PF_NS_WALK_SENSITIVITY_FACTOR, m_walkSensitivity, true) && ok;
  return ok;
}

// Takes over the properties it knows and ignores the others. A refused value is reported and
// skipped while the rest still apply, and the result is true either way.
bool KxNavigationHandler::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // Groups come from files: a value that would leave the camera non-finite or inverted
  // is skipped, so the view keeps a usable camera.
  const char* const where = "KxNavigationHandler::ApplyPropertyGroup()";
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue& v = *group.GetPropertyByIndex(i);
    const int id = v.GetID();
    bool refused = false;
    switch (id) {
      case KX_PM_NS_NAVIGATION_MATRIX:
        refused = !SetViewMatrix(v.GetMatrix());
        break;
      case KX_PF_NS_ZOOM_FACTOR:
        refused = !SetZoomFactor(v.GetFloat());
        break;
      case KX_PF_NS_ROTATE_SENSITIVITY_FACTOR:
      case KX_PF_NS_WALK_SENSITIVITY_FACTOR: {
        const float value = v.GetFloat();
        refused = !std::isfinite(value);
        if (!refused)
          (id == KX_PF_NS_ROTATE_SENSITIVITY_FACTOR ? m_rotateSensitivity : m_walkSensitivity) =
              value;
        break;
      }
      case KX_PB_NS_ALLOW_ZOOM:
        m_allowZoom = v.GetBool() != 0;
        break;
      case KX_PB_NS_ALLOW_WALK:
        m_allowWalk = v.GetBool() != 0;
        break;
      case KX_PB_NS_ALLOW_PAN:
        m_allowPan = v.GetBool() != 0;
        break;
      case KX_PB_NS_ALLOW_ROTATION:
        m_allowRotation = v.GetBool() != 0;
        break;
      case KX_PV_NS_ROTATION_POINT: {
        const KxVector point = v.GetVector();
        refused = !kxnav_Finite(point);
        // Assigned directly because SetRotationPoint may shift the matrix and change the zoom to
        // keep the picture, which would alter values taken from the same group.
        if (!refused) m_rotationPoint = point;
        break;
      }
      default:
        break;
    }
    if (refused) KxReportDebugError(where, kxnav_file, __LINE__, "Property %d refused", id);
  }
  // Read after the loop, so a complete set of look-at vectors replaces a navigation matrix from
  // the same group. If one of the three is undefined, the other two are ignored.
  const KxVector eye = group.GetVector(KX_PV_NS_EYE_POINT, KX_VECTOR_UNDEFINED);
  const KxVector refPoint = group.GetVector(KX_PV_NS_VIEW_REF_POINT, KX_VECTOR_UNDEFINED);
  const KxVector up = group.GetVector(KX_PV_NS_UP_VECTOR, KX_VECTOR_UNDEFINED);
  if (!eye.IsUndefined() && !refPoint.IsUndefined() && !up.IsUndefined()) {
    if (kxnav_Finite(eye) && kxnav_Finite(refPoint) && kxnav_Finite(up))
      LookFromTo(eye, refPoint, up);
    else
      KxReportDebugError(where, kxnav_file, __LINE__, "Look-at vectors refused");
  }
  return true;
}
