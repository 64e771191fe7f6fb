#pragma once
// The camera of a view: a viewing matrix (model to eye coordinates), a zoom factor by
// which the view divides its frustum, and a rotation point, plus the state of a mouse
// navigation in progress. The view owns one and is touched after every camera change.
//
// Conventions: the eye looks along -Z of eye space with +Y up; the camera axes right, up
// and back are eye-space X, Y and Z carried into model space by the inverse viewing
// matrix. Window positions handed in count y from the top and are turned into y from
// the bottom (window height - y) before anything is computed.
#include "KxIntPair.h"  // a navigation can begin at a KxIntCoord2D
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxQuaternion.h"
#include "KxVector.h"

class KxNavigationCube;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxView;

// The mouse messages and key flags HandleMouseEvent understands. The values are those
// the window system delivers; a toolkit that reports its events otherwise maps them onto
// these (or calls BeginNavigation, MouseMove and EndNavigation directly).
enum KxMouseMessage : unsigned {
  KX_MOUSE_MOVE = 0x200,
  KX_MOUSE_LEFT_DOWN = 0x201,
  KX_MOUSE_LEFT_UP = 0x202,
  KX_MOUSE_LEFT_DOUBLE_CLICK = 0x203,
  KX_MOUSE_RIGHT_DOWN = 0x204,
  KX_MOUSE_RIGHT_UP = 0x205,
  KX_MOUSE_RIGHT_DOUBLE_CLICK = 0x206,
  KX_MOUSE_MIDDLE_DOWN = 0x207,
  KX_MOUSE_MIDDLE_UP = 0x208,
  KX_MOUSE_MIDDLE_DOUBLE_CLICK = 0x209,
  // The library's own codes, for callers that do not tell the buttons apart by message.
  KX_MOUSE_NAV_MOVE = 1025,
  KX_MOUSE_NAV_DOWN = 1026,
  KX_MOUSE_NAV_UP = 1027,
};
enum KxMouseKeyFlag : unsigned {
  KX_MOUSE_KEY_LEFT = 0x1,
  KX_MOUSE_KEY_RIGHT = 0x2,
  KX_MOUSE_KEY_SHIFT = 0x4,
  KX_MOUSE_KEY_CONTROL = 0x8,
  KX_MOUSE_KEY_MIDDLE = 0x10,
};

// A camera as eye point, view reference point (looked at) and up vector.
class KxLookAtSpec {
 public:
  KxVector eye;
  KxVector vrp;
  KxVector up;

  // All nine values 0.
  KxLookAtSpec() = default;
  KxLookAtSpec(const KxVector& eyePoint, const KxVector& refPoint, const KxVector& upVector)
      : eye(eyePoint), vrp(refPoint), up(upVector)
  {}

  void Clear() { *this = KxLookAtSpec(); }
  // Overwrites the three vectors without a check.
  void Set(const KxVector& eyePoint, const KxVector& refPoint, const KxVector& upVector);
  // Keeps eye and up and looks along the direction: the reference point is placed 100
  // units away for a direction shorter than that, else at the direction's own length.
  void SetFromDirection(const KxVector& eyePoint, const KxVector& direction,
                        const KxVector& upVector);
  // vrp - eye, normalised when asked.
  KxVector GetDirection(bool normalise) const;
  // False when eye and reference point coincide or up is zero or along the line of
  // sight (all tested exactly).
  bool IsValid() const;

  bool operator==(const KxLookAtSpec& o) const
  {
    return eye == o.eye && vrp == o.vrp && up == o.up;
  }
  bool operator!=(const KxLookAtSpec& o) const { return !(*this == o); }
};

// The viewing matrix of a camera at `eye` looking along `direction` with `up` as near to
// screen-up as the direction allows. False, with `out` untouched and a debug error
// reported, for a zero direction or an up vector along it.
bool KxLookAtDir(const KxVector& eye, const KxVector& direction, const KxVector& up,
                 KxMatrix4& out);
// The same looking from `eye` at `refPoint`; false when the two are equal.
bool KxLookAt(const KxVector& eye, const KxVector& refPoint, const KxVector& up, KxMatrix4& out);

// Height of the virtual trackball sphere of radius r over (x, y); outside r/sqrt(2) the
// sphere gives way to a hyperbolic sheet so that drags far out still turn smoothly.
float KxTrackballProjectToSphere(float r, float x, float y);
// The rotation that drags normalised window point a to b (both clamped to [-1, 1]),
// about an axis carried into model space by the inverse of `viewMatrix`; the identity
// when the points coincide or the matrix is singular.
KxQuaternion KxTrackballRotationSimple(float ax, float ay, float bx, float by,
                                       const KxMatrix4& viewMatrix, float sensitivity);
// As the simple trackball, with the angle scaled by the camera's distance from the
// rotation point relative to the scene size (when both points are given): a far camera
// turns faster, one nearer than the scene size by half the simple angle.
KxQuaternion KxTrackballRotation(float ax, float ay, float bx, float by,
                                 const KxMatrix4& viewMatrix, float sensitivity, float zoom,
                                 const KxVector* rotationPoint, const KxVector* eye,
                                 float sceneSize);

class KxNavigationHandler : public KxObject {
 public:
  // Navigation modes.
  enum { kPan = 0, kRotate = 1, kZoom = 2, kWalk = 3, kNone = 4 };
  // Axis kinds of RotateAroundRotationPoint: the up vector, the screen's horizontal
  // axis, the line of sight.
  enum { kAxisUp = 0, kAxisHorizontal = 1, kAxisLineOfSight = 2 };
  // keepPicture values of SetRotationPoint.
  enum : unsigned char { kKeepNo = 0, kKeepYes = 1, kKeepIfZoomAllowed = 255 };

  // Reset, with the rotation point at the origin.
  explicit KxNavigationHandler(KxView* view);
  ~KxNavigationHandler() override;

  // Every field back to its starting value except the view and the rotation point; then
  // touches the view.
  void Reset();

  KxView* GetView() const { return m_view; }

  const KxMatrix4& GetViewMatrix() const { return m_viewMatrix; }
  // Copies the matrix, ends the default camera and touches the view. A matrix with a
  // non-finite element is refused (false, nothing changed).
  bool SetViewMatrix(const KxMatrix4& matrix);
  float GetZoomFactor() const { return m_zoomFactor; }
  // Touches the view. A zoom factor that is not finite and positive is refused (false,
  // the old one kept): the view divides its frustum by it.
  bool SetZoomFactor(float zoom);
  const KxVector& GetRotationPoint() const { return m_rotationPoint; }
  // Stores the point. With keepPicture kKeepYes (or kKeepIfZoomAllowed while zooming is
  // allowed) and a view showing frame sets, the model is first moved along the line of
  // sight so that the new point takes the old one's depth, and the zoom factor
  // compensates so that the picture stays the same size. A point with a non-finite
  // coordinate is refused (false).
  bool SetRotationPoint(const KxVector& point, unsigned char keepPicture);

  int GetMode() const { return m_mode; }
  int GetLastMode() const { return m_lastMode; }
  bool IsNavigating() const { return m_navigating; }
  void SetNavigating(bool navigating) { m_navigating = navigating; }
  bool IsCameraDefault() const { return m_cameraDefault; }
  void SetCameraDefault(bool isDefault) { m_cameraDefault = isDefault; }
  bool IsCubeDrag() const { return m_cubeDrag; }

  bool GetAllowZoom() const { return m_allowZoom; }
  void SetAllowZoom(bool allow) { m_allowZoom = allow; }
  bool GetAllowWalk() const { return m_allowWalk; }
  void SetAllowWalk(bool allow) { m_allowWalk = allow; }
  bool GetAllowPan() const { return m_allowPan; }
  void SetAllowPan(bool allow) { m_allowPan = allow; }
  bool GetAllowRotation() const { return m_allowRotation; }
  void SetAllowRotation(bool allow) { m_allowRotation = allow; }
  bool GetConstrainRotation() const { return m_constrainRotation; }
  void SetConstrainRotation(bool on) { m_constrainRotation = on; }
  bool GetSimpleTrackball() const { return m_simpleTrackball; }
  void SetSimpleTrackball(bool on) { m_simpleTrackball = on; }
  bool GetInvertZoom() const { return m_invertZoom; }
  void SetInvertZoom(bool on) { m_invertZoom = on; }
  float GetRotateSensitivity() const { return m_rotateSensitivity; }
  void SetRotateSensitivity(float factor) { m_rotateSensitivity = factor; }
  float GetWalkSensitivity() const { return m_walkSensitivity; }
  void SetWalkSensitivity(float factor) { m_walkSensitivity = factor; }

  // Mouse navigation; positions are window pixels with y from the top. A begin while a
  // navigation runs replaces it; a mode outside 0..4 is refused. The form without a
  // position takes the first move as its start.
  bool BeginNavigation(int mode, int x, int y);
  bool BeginNavigation(int mode, const KxIntCoord2D& position);
  bool BeginNavigation(int mode);
  // One step of the current mode; false when nothing changed (no navigation, a window
  // of zero size, the same pixel again, a blocked pan or walk, a singular matrix).
  // With redraw the view is repainted at once.
  bool MouseMove(int x, int y, bool redraw);
  // True when the view was drawn during the navigation.
  bool EndNavigation(bool redraw);
  // Maps a window mouse message with its key flags onto the three calls above: left
  // pans, right rotates, left with right or the middle button walks (zooms when only
  // zooming is allowed); control with left picks. False for messages not handled.
  bool HandleMouseEvent(unsigned message, int x, int y, unsigned keyFlags);
  // (2x / width - 1, 2y / height - 1); false, outputs untouched, for a window of zero
  // size.
  bool WindowToNormalized(int x, int y, float* nx, float* ny) const;
  // Applies the last rotation increment again about the rotation point; false when it is
  // the identity. The application calls it on a timer to let the model spin on.
  bool SpinStep(bool redraw);
  void StopSpin();
  // The rotation increment of the last rotating move (x, y, z, w).
  const float* GetLastRotation() const { return m_lastRotation; }

  // Camera queries from the inverse viewing matrix; false (outputs untouched) when the
  // matrix is singular. The reference point lies half the scene size ahead of the eye.
  bool GetCamera(KxVector* eye, KxVector* refPoint, KxVector* up) const;
  bool GetCameraDirections(KxVector* eye, KxVector* forward, KxVector* up) const;
  // The model axis nearest to the camera's up vector, signed; (0, 0, 0) for a singular
  // matrix.
  KxVector GetNearestAxis() const;

  // Look-at cameras. Each sets the last mode to none, touches the view and stops the
  // spin; false (matrix unchanged) for a degenerate camera.
  bool GetLookAtSpec(KxLookAtSpec* spec) const;
  // All zero for a singular matrix.
  KxLookAtSpec GetLookAt() const;
  bool SetLookAt(const KxVector& eye, const KxVector& refPoint, const KxVector& up);
  bool SetLookAtDir(const KxVector& eye, const KxVector& direction, const KxVector& up);
  bool SetLookAtSpec(const KxLookAtSpec& spec);
  // Turns the camera, keeping the eye point, to look along -direction (the model seen
  // from the side the direction points to). Without an up vector +Z is up, or +Y when
  // looking along the Z axis.
  bool SetViewDirection(const KxVector& direction, const KxVector* up = nullptr);
  // Turns the camera about the rotation point by the angle (radians) about an axis kind.
  bool RotateAroundRotationPoint(float angle, int axisKind);
  // Frames the view's bounding box: centres the camera on it and, with fitZoom, sets
  // the zoom so the box fills the view (times factor); without, moves the eye to a
  // distance at which the box fits the field of view. Nothing changes without a box.
  // `aspect` (width over height) is the shape the box must fit; 0 for the view's own.
  void FitToBoundingBox(bool fitZoom, float factor, float aspect = 0.0f);
  // Moves the eye back along the line of sight to at least factor times the box
  // diagonal from the box centre, zooming to keep the picture in perspective.
  void KeepDistance(float factor);

  // The navigation settings group (class KX_CT_NAVIGATION_SETUP, path: the view ID).
  bool GetPropertyGroup(KxPropertyGroupAPI* group) const;
  // Takes every value it knows; an eye point, reference point and up vector given
  // together set the camera. Values that would break the camera (non-finite matrix,
  // vectors or sensitivities; a zoom that is not finite and positive) are skipped.
  // Always true.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

 private:
  bool GetInverse(KxMatrix4* inverse) const;
  // The look-at that every camera operation ends with.
  bool LookFromTo(const KxVector& eye, const KxVector& refPoint, const KxVector& up);
  bool LookAlong(const KxVector& eye, const KxVector& direction, const KxVector& up);
  bool FinishLookAt(bool set, const KxMatrix4& matrix);
  void TouchView();
  bool GetWindowSize(int* width, int* height) const;
  KxNavigationCube* GetVisibleCube() const;
  void ApplyRotation(const KxQuaternion& q);
  bool MoveRotate(double px, double py, double x, double y, int width, int height);
  bool MovePanWalk(double px, double py, double x, double y, int width, int height);
  void MoveZoom(double py, double y, int height);

  KxView* m_view;
  KxMatrix4 m_viewMatrix;
  float m_rotateSensitivity;
  float m_walkSensitivity;
  float m_zoomFactor;
  bool m_invertZoom;
  bool m_navigating;
  int m_mode;
  int m_lastMode;
  int m_startDrawCount;
  bool m_allowZoom, m_allowWalk, m_allowPan, m_allowRotation;
  bool m_constrainRotation;
  bool m_simpleTrackball;
  int m_lastX, m_lastY;
  KxVector m_rotationPoint;
  float m_lastRotation[4];
  bool m_cameraDefault;
  bool m_cubeDrag;
  // The zoom factor of a zoom drag in double precision, so that dragging back by the
  // same distance restores the float factor exactly; valid while it still rounds to it.
  double m_dragZoom = 1.0;
};
