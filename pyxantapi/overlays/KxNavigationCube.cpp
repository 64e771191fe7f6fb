/*
 * Holds the settings of an orientation cube shown in a corner of a view and turns window pixels
 * into its targets: a face, edge or corner, or a button around the cube. HitTestWindow finds the
 * cube's rectangle with GetViewport, tries the flat buttons, then lets ComputePickRay carry the
 * pixel into cube space and HitTestRay find the nearest region. Faces are numbered 1..6 as +X, -X,
 * +Y, -Y, +Z, -Z, and axes 0..2. Window y runs downwards, viewport y upwards. The two property
 * group methods carry the same settings out and in.
 */
#include "KxNavigationCube.h"

#include <GL/glu.h>

#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxGeometryMath.h"
#include "KxLighting.h"
#include "KxPolygonFont.h"
#include "KxPropertyGroup.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxRGBImage.h"
#include "KxRect.h"
#include "KxSelection.h"

namespace {

// Directions from the model centre to the eye of targets 1..26.
const signed char kxnc_directions[26][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},   {0, -1, -1}, {1, 0, -1},  {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
    {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}, {1, 0, 0},
    {-1, 0, 0},   {0, 1, 0},   {0, -1, 0},  {0, 0, 1},   {0, 0, -1}};

// Indexed by face number minus 1, so the order must follow the numbering that kxnc_Axis decodes.
const char* const kxnc_defaultFaceNames[KxNavigationCube::kNumFaces] = {"Pos X", "Neg X", "Pos Y",
                                                                        "Neg Y", "Pos Z", "Neg Z"};
const char* const kxnc_defaultAxisLabels[3] = {"x", "y", "z"};

// Faces in the order they are drawn and hit-tested: -Y, +Y, +Z, -Z, -X, +X.
const int kxnc_faceOrder[KxNavigationCube::kNumFaces] = {4, 3, 5, 6, 2, 1};
// Regions of a face in hit-test order: centre, corners, edges (column, row).
const int kxnc_regionOrder[9][2] = {{1, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2},
                                    {1, 0}, {2, 1}, {1, 2}, {0, 1}};

// Two faces share an axis and the odd number is the positive side: face 4 gives axis (4 - 1) / 2 =
// 1 and an even number, so (0, -1, 0). Only one component is written; the others keep the vector's
// initial value.
KxVector kxnc_Axis(int face)
{
  KxVector n;
  const int axis = (face - 1) / 2;
  const float sign = (face % 2) ? 1.0f : -1.0f;
  if (axis == 0) n.x = sign;
  if (axis == 1) n.y = sign;
  if (axis == 2) n.z = sign;
  return n;
}

// Maps a direction component to -1, 0 or 1 so that it can be compared exactly with the integer
// table. Float noise such as 0.9999999 still becomes 1; exactly 0.5 becomes 0.
int kxnc_Round(float value)
{
  return value > 0.5f ? 1 : (value < -0.5f ? -1 : 0);
}

// The weights add up to 1, so byte colours give 0..1; the grey 128, 128, 128 gives about 0.502.
float kxnc_Luminance(const unsigned char* rgb)
{
  return (0.2125f * rgb[0] + 0.7154f * rgb[1] + 0.0721f * rgb[2]) / 255.0f;
}

void kxnc_CopyColor(const unsigned char* from, unsigned char* to)
{
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// Half-open [low, high) in both coordinates.
bool kxnc_InRect(float u, float v, float u0, float u1, float v0, float v1)
{
  return u >= u0 && u < u1 && v >= v0 && v < v1;
}

}  // namespace

KxNavigationCube::KxNavigationCube(KxView* view) : m_view(view)
{
  SetClassName("KxNavigationCube");
  for (int i = 0; i < kNumFaces; i++) m_faceNames[i] = KxString(kxnc_defaultFaceNames[i]);
  for (int i = 0; i < 3; i++) m_axisLabels[i] = KxString(kxnc_defaultAxisLabels[i]);
}

KxNavigationCube::~KxNavigationCube()
{
  ReleaseImages();
  // The font and the lighting belong to this object alone and are deleted, while the light
  // configuration is reference counted and only gives up its reference. The view is not released
  // here.
  delete m_font;
  delete m_lighting;
  KxRefCountClass::Release(m_lightConfig);
}

// Gives back the one reference that SetFaceImage took for each slot, and clears the slots so that
// none keeps a pointer to an image that may be gone.
void KxNavigationCube::ReleaseImages()
{
  for (KxRGBImage*& image : m_faceImages) {
    KxRefCountClass::Release(image);
    image = nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Settings

void KxNavigationCube::GetAnchorOffset(int* x, int* y) const
{
  if (x) *x = m_anchorOffset[0];
  if (y) *y = m_anchorOffset[1];
}

void KxNavigationCube::SetAnchorOffset(int x, int y)
{
  m_anchorOffset[0] = x;
  m_anchorOffset[1] = y;
}

void KxNavigationCube::GetViewportSize(int* width, int* height) const
{
  if (width) *width = m_viewportSize[0];
  if (height) *height = m_viewportSize[1];
}

void KxNavigationCube::SetViewportSize(int width, int height)
{
  m_viewportSize[0] = width;
  m_viewportSize[1] = height;
}

KxString KxNavigationCube::GetFaceName(int face) const
{
  // Unlike the colour and label getters, which count axes from 0, face numbers start at 1, so 0 is
  // out of range here.
  if (face < 1 || face > kNumFaces) return KxString("N/A");
  return m_faceNames[face - 1];
}

bool KxNavigationCube::SetFaceName(int face, const KxString& name)
{
  if (face < 1 || face > kNumFaces) return false;
  m_faceNames[face - 1] = name;
  return true;
}

// Returns the slot's pointer without adding a reference; a caller that keeps it beyond the next
// change of the image needs its own.
KxRGBImage* KxNavigationCube::GetFaceImage(int face) const
{
  return face < 1 || face > kNumFaces ? nullptr : m_faceImages[face - 1];
}

bool KxNavigationCube::SetFaceImage(int face, KxRGBImage* image)
{
  if (face < 1 || face > kNumFaces) return false;
  KxRGBImage*& slot = m_faceImages[face - 1];
  // The new reference first: the same image set again must survive.
  KxRefCountClass::AddRef(image);
  KxRefCountClass::Release(slot);
  slot = image;
  return true;
}

// One colour serves both faces of an axis, so +X and -X look alike. The pointer leads into this
// object: a later SetFaceColor changes the bytes behind it.
const unsigned char* KxNavigationCube::GetFaceColor(int axis) const
{
  return axis < 0 || axis > 2 ? nullptr : m_faceColors[axis];
}

bool KxNavigationCube::SetFaceColor(int axis, const unsigned char* rgb)
{
  if (axis < 0 || axis > 2 || !rgb) return false;
  kxnc_CopyColor(rgb, m_faceColors[axis]);
  return true;
}

const unsigned char* KxNavigationCube::GetAxisColor(int axis) const
{
  return axis < 0 || axis > 2 ? nullptr : m_axisColors[axis];
}

bool KxNavigationCube::SetAxisColor(int axis, const unsigned char* rgb)
{
  if (axis < 0 || axis > 2 || !rgb) return false;
  kxnc_CopyColor(rgb, m_axisColors[axis]);
  return true;
}

KxString KxNavigationCube::GetAxisLabel(int axis) const
{
  return axis < 0 || axis > 2 ? KxString() : m_axisLabels[axis];
}

bool KxNavigationCube::SetAxisLabel(int axis, const KxString& label)
{
  if (axis < 0 || axis > 2) return false;
  m_axisLabels[axis] = label;
  return true;
}

// ---------------------------------------------------------------------------------------
// Placement

bool KxNavigationCube::GetViewport(int viewWidth, int viewHeight, int* viewport) const
{
  const int w = m_viewportSize[0], h = m_viewportSize[1];
  // Rejecting sizes below 1 here also keeps the divisions by the viewport size in HitTestWindow
  // away from zero.
  if (w < 1 || h < 1 || viewWidth < 1 || viewHeight < 1) return false;
  // Widened: sizes and offsets come from settings and must not overflow.
  long long x, y;
  // The result has its origin at the bottom left of the view. Anchors 0 and 1 are the top left and
  // top right, 2 and 3 the bottom left and bottom right; offsets count inwards from the anchored
  // corner. With a view of 800 x 600, a size of 100 x 100, offsets of 10 and anchor 1, x is 800 -
  // 10 - 100 = 690 and y is 490.
  switch (m_anchor) {
    case 0:
      x = m_anchorOffset[0];
      y = (long long)viewHeight - m_anchorOffset[1] - h;
      break;
    case 1:
      x = (long long)viewWidth - m_anchorOffset[0] - w;
      y = (long long)viewHeight - m_anchorOffset[1] - h;
      break;
    case 2:
      x = m_anchorOffset[0];
      y = m_anchorOffset[1];
      break;
    case 3:
      x = (long long)viewWidth - m_anchorOffset[0] - w;
      y = m_anchorOffset[1];
      break;
    // An anchor outside 0..3 is stored by ApplyPropertyGroup as it comes; it ends here, and the
    // cube then has no viewport and takes no hits.
    default:
      return false;
  }
  // Only the origin is clamped, never the size. A rectangle starting left of or below the view
  // slides to 0, but it must still fit completely from there or the next test refuses it.
  if (x < 0) x = 0;
  if (x > viewWidth - 1) x = viewWidth - 1;
  if (y < 0) y = 0;
  if (y > viewHeight - 1) y = viewHeight - 1;
  if (x + w > viewWidth || y + h > viewHeight) return false;
  // The output is written only on success, and passing null just asks whether the cube fits.
  if (viewport) {
    viewport[0] = int(x);
    viewport[1] = int(y);
    viewport[2] = w;
    viewport[3] = h;
  }
  return true;
}

bool KxNavigationCube::IsInside(int x, int y, int viewWidth, int viewHeight) const
{
  int vp[4];
  if (!GetViewport(viewWidth, viewHeight, vp)) return false;
  // Flips the window row to the viewport's upward count: in a view 600 high, row 0 becomes 599.
  // The tests are half-open, so a 100 pixel wide viewport at 690 takes x from 690 to 789.
  const long long by = (long long)viewHeight - y - 1;
  return x >= vp[0] && (long long)x < (long long)vp[0] + vp[2] && by >= vp[1] &&
         by < (long long)vp[1] + vp[3];
}

// ---------------------------------------------------------------------------------------
// Geometry and hit testing

bool KxNavigationCube::GetFaceFrame(int face, KxVector* normal, KxVector* up, KxVector* right) const
{
  if (face < 1 || face > kNumFaces) return false;
  const KxVector n = kxnc_Axis(face);
  KxVector u = m_preferredUp;
  const KxVector preferred = m_preferredUp.GetNormalized();
  const float along = n.Dot(preferred);
  // An up vector parallel to the normal would make the cross product below vanish, so the two
  // faces across the preferred up take the alternative one.
  if (std::fabs(along) > 0.999f) {
    u = m_alternativeUp;
    // The sign differs between those two opposite faces, which gives both the same right vector:
    // (-a) x n equals a x (-n).
    if (along > 0.0f) u = -u;
  }
  u.Normalize();
  // Up cross normal points to the right for an eye outside the cube: up (0, 0, 1) and normal (0,
  // -1, 0) give (1, 0, 0). Up itself is not projected into the face.
  KxVector r = u.Cross(n);
  r.Normalize();
  if (normal) *normal = n;
  if (up) *up = u;
  if (right) *right = r;
  return true;
}

// Splits a face into 3 x 3 regions with column 0 at the left and row 0 at the bottom, following
// the frame from GetFaceFrame. The border strips are kBorder of the face's full width, and the
// middle takes the rest.
bool KxNavigationCube::GetRegionQuad(int face, int column, int row, KxVector* quad) const
{
  KxVector n, up, right;
  if (!quad || column < 0 || column > 2 || row < 0 || row > 2 ||
      !GetFaceFrame(face, &n, &up, &right))
    return false;
  const float edge = 2.0f * kHalfSize * kBorder;
  const float lines[4] = {-kHalfSize, -kHalfSize + edge, kHalfSize - edge, kHalfSize};
  const KxVector centre = n * kHalfSize;
  const float s0 = lines[column], s1 = lines[column + 1];
  const float t0 = lines[row], t1 = lines[row + 1];
  // With up perpendicular to the normal, the corners run counter-clockwise as seen from outside
  // the cube.
  quad[0] = centre + right * s0 + up * t0;
  quad[1] = centre + right * s1 + up * t0;
  quad[2] = centre + right * s1 + up * t1;
  quad[3] = centre + right * s0 + up * t1;
  return true;
}

int KxNavigationCube::GetRegionTarget(int face, int column, int row) const
{
  KxVector n, up, right;
  if (column < 0 || column > 2 || row < 0 || row > 2 || !GetFaceFrame(face, &n, &up, &right))
    return KX_NC_TARGET_NONE;
  // The centre region leaves only the normal, an edge adds one neighbouring axis and a corner two.
  // For face 4 with up +Z and right +X, column 2 and row 2 give (1, -1, 1), which is target 6.
  // Faces that meet at an edge or corner therefore report the same target for it.
  const KxVector d = n + right * float(column - 1) + up * float(row - 1);
  const int x = kxnc_Round(d.x), y = kxnc_Round(d.y), z = kxnc_Round(d.z);
  for (int t = 0; t < 26; t++) {
    const signed char* e = kxnc_directions[t];
    if (e[0] == x && e[1] == y && e[2] == z) return t + 1;
  }
  return KX_NC_TARGET_NONE;
}

// The inverse of the lookup in GetRegionTarget. The direction is not normalized: a corner has
// length sqrt(3), an edge sqrt(2). Numbers outside 1..26 give false and leave the output alone.
bool KxNavigationCube::GetTargetDirection(int target, KxVector* direction)
{
  if (target < 1 || target > 26) return false;
  const signed char* e = kxnc_directions[target - 1];
  if (direction) direction->Set(float(e[0]), float(e[1]), float(e[2]));
  return true;
}

// Takes coordinates relative to the viewport, -1 to 1 with v upwards. The home button answers even
// when the arrows are off. The rectangles do not overlap, so their order in the table does not
// decide a hit.
int KxNavigationCube::HitTestButtons(float u, float v, bool arrows)
{
  if (kxnc_InRect(u, v, -0.97f, -0.75f, 0.76f, 1.0f)) return KX_NC_TARGET_HOME;
  if (!arrows) return KX_NC_TARGET_NONE;
  const struct {
    float u0, u1, v0, v1;
    int target;
  } buttons[] = {
      {-0.9f, -0.7f, -0.12f, 0.12f, KX_NC_TARGET_LEFT},
      {0.7f, 0.9f, -0.12f, 0.12f, KX_NC_TARGET_RIGHT},
      {-0.12f, 0.12f, 0.7f, 0.9f, KX_NC_TARGET_UP},
      {-0.12f, 0.12f, -0.9f, -0.7f, KX_NC_TARGET_DOWN},
      {0.75f, 0.87f, 0.49f, 0.65f, KX_NC_TARGET_ROLL_MINUS},
      {0.59f, 0.71f, 0.7f, 0.86f, KX_NC_TARGET_ROLL_PLUS},
  };
  for (const auto& b : buttons)
    if (kxnc_InRect(u, v, b.u0, b.u1, b.v0, b.v1)) return b.target;
  return KX_NC_TARGET_NONE;
}

int KxNavigationCube::HitTestRay(const KxRaySpecification& ray) const
{
  if (ray.rayVect.IsZero(true)) return KX_NC_TARGET_NONE;
  int best = KX_NC_TARGET_NONE;
  float bestDistance = 0.0f;
  for (int face : kxnc_faceOrder) {
    // The centre comes first, so a point counted for both the centre and a border strip goes to
    // the centre.
    for (const auto& region : kxnc_regionOrder) {
      KxVector quad[4], hit;
      float t = 0.0f;
      if (!GetRegionQuad(face, region[0], region[1], quad) ||
          !KxIntersectLinePolygon(quad, 4, ray.rayPoint, ray.rayVect, &hit, &t))
        continue;
      // The first region of a face that is hit is that face's hit; a later face takes
      // over only when strictly nearer.
      if (best == KX_NC_TARGET_NONE || t < bestDistance) {
        best = GetRegionTarget(face, region[0], region[1]);
        bestDistance = t;
      }
      // Leaves the face even when its hit was farther away than the best one, since one face can
      // give only one hit.
      break;
    }
  }
  return best;
}

// The translation is dropped so that panning or zooming by translation leaves the cube in place.
// The camera matrix stands on the left, so the cube turns about its own centre first and is then
// moved 2 units away; the other order would swing it around the eye.
KxMatrix4 KxNavigationCube::GetCubeModelView(const KxMatrix4& navigation)
{
  KxMatrix4 rotation = navigation;
  rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
  KxMatrix4 camera;
  camera.Translate(0.0f, 0.0f, -2.0f);
  return camera * rotation;
}

void KxNavigationCube::GetCubeFrustum(int width, int height, KxRect* window)
{
  if (!window) return;
  // Half the height of the window on the near plane at distance 0.1 for a vertical field of 40
  // degrees, about 0.0364. The 0.1 must stay equal to the near distance in ComputePickRay.
  const float halfHeight = 0.1f * std::tan(20.0f * 3.14159265f / 180.0f);
  // The width follows the aspect ratio, so the cube is not stretched: 200 x 100 pixels give about
  // 0.0728. A height of 0 or less falls back to a square window.
  const float halfWidth = height > 0 ? halfHeight * float(width) / float(height) : halfHeight;
  *window = KxRect(-halfWidth, -halfHeight, halfWidth, halfHeight);
}

bool KxNavigationCube::ComputePickRay(int x, int y, int viewWidth, int viewHeight,
                                      const KxMatrix4& navigation, KxRaySpecification* ray) const
{
  int vp[4];
  if (!ray || !IsInside(x, y, viewWidth, viewHeight) || !GetViewport(viewWidth, viewHeight, vp))
    return false;
  double modelView[16], projection[16] = {};
  GetCubeModelView(navigation).Get(modelView);
  KxRect w;
  GetCubeFrustum(vp[2], vp[3], &w);
  const double n = 0.1, f = 5.0;
  // Column-major perspective matrix in the glFrustum layout, built here so that picking does not
  // depend on the current OpenGL matrices.
  projection[0] = 2.0 * n / (double(w.x1) - w.x0);
  projection[5] = 2.0 * n / (double(w.y1) - w.y0);
  projection[8] = (double(w.x1) + w.x0) / (double(w.x1) - w.x0);
  projection[9] = (double(w.y1) + w.y0) / (double(w.y1) - w.y0);
  projection[10] = -(f + n) / (f - n);
  projection[11] = -1.0;
  projection[14] = -2.0 * f * n / (f - n);
  // Aims at the centre of the pixel, with the row flipped to count from the bottom as the viewport
  // does.
  const double wx = x + 0.5, wy = double(viewHeight) - y - 1 + 0.5;
  double p0[3], p1[3];
  // Depth 0 lies on the near plane and depth 1 on the far plane. Unprojecting both through the
  // cube's matrix gives two points in cube space, so HitTestRay can use unrotated faces. A matrix
  // that cannot be inverted ends here.
  if (gluUnProject(wx, wy, 0.0, modelView, projection, vp, &p0[0], &p0[1], &p0[2]) != GL_TRUE ||
      gluUnProject(wx, wy, 1.0, modelView, projection, vp, &p1[0], &p1[1], &p1[2]) != GL_TRUE)
    return false;
  KxVector direction(float(p1[0] - p0[0]), float(p1[1] - p0[1]), float(p1[2] - p0[2]));
  if (!direction.Normalize()) return false;
  // The ray is filled in only after everything has succeeded; its window position keeps the
  // caller's downward y.
  ray->rayPoint.Set(float(p0[0]), float(p0[1]), float(p0[2]));
  ray->rayVect = direction;
  ray->windowPosition[0] = x;
  ray->windowPosition[1] = y;
  return true;
}

int KxNavigationCube::HitTestWindow(int x, int y, int viewWidth, int viewHeight,
                                    const KxMatrix4& navigation, bool arrows) const
{
  int vp[4];
  if (!IsInside(x, y, viewWidth, viewHeight) || !GetViewport(viewWidth, viewHeight, vp))
    return KX_NC_TARGET_NONE;
  const float halfW = 0.5f * float(vp[2]), halfH = 0.5f * float(vp[3]);
  // Moves the pixel to -1..1 around the viewport's centre. With x from 690 and a width of 100,
  // pixel 690 gives -1 and pixel 789 gives 0.98; the home button then covers the columns 692 to
  // 702.
  const float u = (float(x) - (float(vp[0]) + halfW)) / halfW;
  const float v = (float(viewHeight - y - 1) - (float(vp[1]) + halfH)) / halfH;
  const int button = HitTestButtons(u, v, arrows);
  // Buttons take precedence, so a cube region lying behind one cannot be hit there.
  if (button != KX_NC_TARGET_NONE) return button;
  KxRaySpecification ray;
  if (!ComputePickRay(x, y, viewWidth, viewHeight, navigation, &ray)) return KX_NC_TARGET_NONE;
  return HitTestRay(ray);
}

// ---------------------------------------------------------------------------------------
// Colours and axes

void KxNavigationCube::ComputeButtonColors(const unsigned char* background, unsigned char* normal,
                                           unsigned char* highlight)
{
  static const unsigned char grey[3] = {128, 128, 128}, black[3] = {0, 0, 0},
                             white[3] = {255, 255, 255};
  // A null background counts as black, giving grey buttons with a white highlight.
  const float L = background ? kxnc_Luminance(background) : 0.0f;
  const float distance = std::fabs(L - kxnc_Luminance(grey));
  const unsigned char* n = grey;
  const unsigned char* h;
  if (L > 0.5f) {
    h = black;
    // Grey is replaced when white is farther from the background. At L = 0.6 grey is about 0.1
    // away and white 0.4, so white is used; at L = 0.8 grey stays.
    if (distance < 1.0f - L) n = white;
  } else {
    h = white;
    // The same choice on the dark side, between grey and black: at L = 0.3 black is 0.3 away and
    // grey about 0.2, so black is used.
    if (L > distance) n = black;
  }
  if (normal) kxnc_CopyColor(n, normal);
  if (highlight) kxnc_CopyColor(h, highlight);
}

KxVector KxNavigationCube::SnapToAxis(const KxVector& w, const KxVector* preferred)
{
  int axis = w.GetMaxAbsComponentIndex();
  if (preferred) {
    const int other = preferred->GetMaxAbsComponentIndex();
    // Near ties go to the preferred vector's main axis, so small noise does not flip the result.
    // For w = (-0.704, 0.710, 0) and a preferred X axis the difference is 0.006, and the result is
    // -X.
    if (other != axis && std::fabs(std::fabs(w[axis]) - std::fabs(w[other])) < 0.01f) axis = other;
  }
  KxVector result;
  // The sign comes from w, not from the preferred vector; a zero component counts as positive.
  const float sign = w[axis] < 0.0f ? -1.0f : 1.0f;
  if (axis == 0) result.x = sign;
  if (axis == 1) result.y = sign;
  if (axis == 2) result.z = sign;
  return result;
}

// ---------------------------------------------------------------------------------------
// Property groups

bool KxNavigationCube::GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const
{
  if (!group) return false;
  KxPropertyGroupAPI& g = *group;
  g.SetClass(KX_CT_NAVIGATION_CUBE);
  g.SetObjectID(0, viewID);
  const auto color = [](const unsigned char* rgb) { return KxColor3ub(rgb[0], rgb[1], rgb[2]); };
  bool ok = g.SetBool(KX_PB_NC_ENABLE, m_enabled, true);
  // The call stands before "&& ok", so the remaining properties are still set after one has
  // failed.
  ok = g.SetInt(KX_PI_NC_ANCHOR, m_anchor, true) && ok;
  ok = g.SetInt(KX_PI_NC_ANCHOR_OFFSET_X, m_anchorOffset[0], true) && ok;
  ok = g.SetInt(KX_PI_NC_ANCHOR_OFFSET_Y, m_anchorOffset[1], true) && ok;
  ok = g.SetInt(KX_PI_NC_VIEWPORT_SIZE_X, m_viewportSize[0], true) && ok;
  ok = g.SetInt(KX_PI_NC_VIEWPORT_SIZE_Y, m_viewportSize[1], true) && ok;
  // Relies on the six face name IDs being consecutive in face order; the images and axis labels
  // below are addressed the same way.
  for (int i = 0; i < kNumFaces; i++)
    ok = g.SetString(KX_PS_NC_POS_X_FACE_NAME + i, m_faceNames[i], true) && ok;
  ok = g.SetColor3ub(KX_PC_NC_X_FACE_COLOR, color(m_faceColors[0]), true) && ok;
  ok = g.SetColor3ub(KX_PC_NC_Y_FACE_COLOR, color(m_faceColors[1]), true) && ok;
  ok = g.SetColor3ub(KX_PC_NC_Z_FACE_COLOR, color(m_faceColors[2]), true) && ok;
  ok = g.SetBool(KX_PB_NC_SHOW_AXIS_CROSS, m_showAxisCross, true) && ok;
  ok = g.SetColor3ub(KX_PC_NC_X_AXIS_COLOR, color(m_axisColors[0]), true) && ok;
  ok = g.SetColor3ub(KX_PC_NC_Y_AXIS_COLOR, color(m_axisColors[1]), true) && ok;
  ok = g.SetColor3ub(KX_PC_NC_Z_AXIS_COLOR, color(m_axisColors[2]), true) && ok;
  ok = g.SetFloat(KX_PF_NC_FONT_SIZE, m_fontSize, true) && ok;
  for (int i = 0; i < kNumFaces; i++)
    ok = g.SetObject(KX_PG_NC_POS_X_IMAGE + i, m_faceImages[i], true) && ok;
  ok = g.SetBool(KX_PB_NC_SHOW_AXIS_LABELS, m_showAxisLabels, true) && ok;
  for (int i = 0; i < 3; i++)
    ok = g.SetString(KX_PS_NC_X_AXIS_LABEL + i, m_axisLabels[i], true) && ok;
  return ok;
}

// Changes just the settings present in the group and ignores other IDs, so the result is true even
// when nothing applied. When an ID occurs twice, the later value wins.
bool KxNavigationCube::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // Starts from the current values, so a group holding only one coordinate keeps the other when
  // the pairs are stored after the loop.
  int offset[2] = {m_anchorOffset[0], m_anchorOffset[1]};
  int size[2] = {m_viewportSize[0], m_viewportSize[1]};
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue& v = *group.GetPropertyByIndex(i);
    const int id = v.GetID();
    if (id >= KX_PS_NC_POS_X_FACE_NAME && id <= KX_PS_NC_NEG_Z_FACE_NAME) {
      SetFaceName(id - KX_PS_NC_POS_X_FACE_NAME + 1, v.GetString());
      continue;
    }
    if (id >= KX_PG_NC_POS_X_IMAGE && id <= KX_PG_NC_NEG_Z_IMAGE) {
      // An object that is not an image casts to null, which leaves the face without an image.
      SetFaceImage(id - KX_PG_NC_POS_X_IMAGE + 1, dynamic_cast<KxRGBImage*>(v.GetObject()));
      continue;
    }
    if (id >= KX_PS_NC_X_AXIS_LABEL && id <= KX_PS_NC_Z_AXIS_LABEL) {
      SetAxisLabel(id - KX_PS_NC_X_AXIS_LABEL, v.GetString());
      continue;
    }
    // Fills the caller's buffer and returns it, so that the colour can be converted within the
    // setter call and only for colour properties.
    const auto rgb = [&v](unsigned char* out) {
      const KxColor3ub c = v.GetColor3ub();
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
      return out;
    };
    unsigned char color[3];
    switch (id) {
      case KX_PB_NC_ENABLE:
        m_enabled = v.GetBool() != 0;
        break;
      case KX_PI_NC_ANCHOR:
        m_anchor = v.GetInt();
        break;
      case KX_PI_NC_ANCHOR_OFFSET_X:
        offset[0] = v.GetInt();
        break;
      case KX_PI_NC_ANCHOR_OFFSET_Y:
        offset[1] = v.GetInt();
        break;
      case KX_PI_NC_VIEWPORT_SIZE_X:
        size[0] = v.GetInt();
        break;
      case KX_PI_NC_VIEWPORT_SIZE_Y:
        size[1] = v.GetInt();
        break;
      case KX_PC_NC_X_FACE_COLOR:
      case KX_PC_NC_Y_FACE_COLOR:
      case KX_PC_NC_Z_FACE_COLOR:
        SetFaceColor(id - KX_PC_NC_X_FACE_COLOR, rgb(color));
        break;
      case KX_PB_NC_SHOW_AXIS_CROSS:
        m_showAxisCross = v.GetBool() != 0;
        break;
      case KX_PC_NC_X_AXIS_COLOR:
      case KX_PC_NC_Y_AXIS_COLOR:
      case KX_PC_NC_Z_AXIS_COLOR:
        SetAxisColor(id - KX_PC_NC_X_AXIS_COLOR, rgb(color));
        break;
      case KX_PF_NC_FONT_SIZE:
        m_fontSize = v.GetFloat();
        break;
      case KX_PB_NC_SHOW_AXIS_LABELS:
        m_showAxisLabels = v.GetBool() != 0;
        break;
      default:
        break;
    }
  }
  SetAnchorOffset(offset[0], offset[1]);
  SetViewportSize(size[0], size[1]);
  return true;
}
