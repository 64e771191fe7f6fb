#include "vis/vis_PolyAngle.h"

#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 180 / kPi;

int NumSides(int type)
{
  return type == 2 ? 3 : type == 3 ? 4 : 0;
}

double Length(const double* v)
{
  return std::sqrt(vis_vec3::Dot(v, v));
}

double Clamp1(double s)
{
  return s < -1 ? -1 : s > 1 ? 1 : s;
}

// Interior angle in degrees behind a turn of sine s and cosine c: convex
// corners below 180, re-entrant ones above, a straight corner 180.
double InteriorAngle(double s, double c)
{
  double t = std::asin(Clamp1(s));
  if (c < 0) t = t > 0 ? kPi - t : -kPi - t;
  t = std::fmod(t + 2 * kPi, 2 * kPi);
  double angle = 180 - t * kDeg;
  if (angle < 0) angle += 360;
  return angle;
}

// Sine and cosine of the turn from unit vector a to unit vector b, the sine
// signed by the reference normal when there is one.
void Turn(const double* a, const double* b, const double* normal, double* s, double* c)
{
  double x[3];
  vis_vec3::Cross(a, b, x);
  *s = Length(x);
  if (normal && vis_vec3::Dot(x, normal) < 0) *s = -*s;
  *c = vis_vec3::Dot(a, b);
}

// Angles at the corners of n unit side vectors; the largest is the first
// strictly largest from corner 1 on.
void SideAngles(int n, const double (*e)[3], const double* normal, double* angles, int* imax,
                double* amax)
{
  for (int i = 0; i < n; ++i) {
    double s, c;
    Turn(e[i], e[(i + 1) % n], normal, &s, &c);
    const int corner = (i + 1) % n;
    angles[corner] = InteriorAngle(s, c);
    if (i == 0 || angles[corner] > *amax) *imax = corner, *amax = angles[corner];
  }
}

// Removes the component along the unit normal.
void Project(const double* normal, double* v)
{
  const double d = vis_vec3::Dot(v, normal);
  for (int m = 0; m < 3; ++m) v[m] -= d * normal[m];
}

double SquaredSide(const double* p, int n, int i)
{
  double e[3];
  vis_vec3::Sub(p + 3 * ((i + 1) % n), p + 3 * i, e);
  return vis_vec3::Dot(e, e);
}

// Longest of the sides, a later side replacing it only when strictly longer.
int LongestSide(int n, const double* lengths)
{
  int k = 0;
  for (int i = 1; i < n; ++i)
    if (lengths[i] > lengths[k]) k = i;
  return k;
}

// Twice the cosine of the smallest angle of the triangle with quadrilateral
// sides of squared lengths s1, s2 and a diagonal of squared length d: the
// angle opposite the shortest side (the diagonal only when strictly shorter).
double TwiceMinCos(double s1, double s2, double d)
{
  double c2 = s1, a2 = s2, b2 = d;
  if (s2 < s1) c2 = s2, a2 = s1;
  if (d < c2) b2 = c2, c2 = d;
  const double r = std::sqrt(a2 * b2);
  return r == 0 ? 2 : (a2 + b2 - c2) / r;
}

// The smaller angle of one cut from the larger doubled cosine of its two
// triangles, in degrees, negative when the triangles fold (sign < 0).
double CutAngle(double q1, double q2, double sign)
{
  const double a = std::acos(Clamp1(0.5 * (q1 > q2 ? q1 : q2))) * kDeg;
  return sign < 0 ? -a : a;
}

void Unit2(const double* from, const double* to, double* u)
{
  u[0] = to[0] - from[0], u[1] = to[1] - from[1];
  const double l = std::sqrt(u[0] * u[0] + u[1] * u[1]);
  if (l != 0) u[0] /= l, u[1] /= l;
}

// Sine of the smallest angle of the plane triangle a, b, c, whose sides a-b
// and b-c are quadrilateral sides and c-a the diagonal: positive for
// counter-clockwise corners, 0 next to a side of no length.
double PlaneMinSine(const double* a, const double* b, const double* c)
{
  const double* p[3] = {a, b, c};
  double L[3];
  for (int i = 0; i < 3; ++i) {
    const double* q = p[(i + 1) % 3];
    L[i] = (q[0] - p[i][0]) * (q[0] - p[i][0]) + (q[1] - p[i][1]) * (q[1] - p[i][1]);
  }
  int k = L[1] < L[0] ? 1 : 0;
  if (L[2] < L[k]) k = 2;
  // The corner opposite side k, with the next and the previous corner.
  const double* v = p[(k + 2) % 3];
  double u[2], w[2];
  Unit2(v, p[k], u);
  Unit2(v, p[(k + 1) % 3], w);
  return u[0] * w[1] - w[0] * u[1];
}

}  // namespace

extern "C" {

void vis_PolySideRangedv(int shape, const double* corners, double* smin, double* smax)
{
  const int n = shape == 1 ? 1 : NumSides(shape);
  if (n == 0) return;
  for (int i = 0; i < n; ++i) {
    const double l = std::sqrt(SquaredSide(corners, n, i));
    if (i == 0)
      *smin = *smax = l;
    else if (l < *smin)
      *smin = l;
    else if (l > *smax)
      *smax = l;
  }
}

void vis_PolySideLengthsdv(int type, const double* corners, double* lengths, int* imax,
                           double* lmax)
{
  const int n = NumSides(type);
  if (n == 0) return;
  for (int i = 0; i < n; ++i) lengths[i] = std::sqrt(SquaredSide(corners, n, i));
  *imax = LongestSide(n, lengths);
  *lmax = lengths[*imax];
}

void vis_PolyAnglesdv(int type, const double* normal, const double* corners, double* lengths,
                      double* angles, int* imax, double* amax)
{
  const int n = NumSides(type);
  if (n == 0) return;
  double e[4][3];
  for (int i = 0; i < n; ++i) {
    vis_vec3::Sub(corners + 3 * ((i + 1) % n), corners + 3 * i, e[i]);
    lengths[i] = Length(e[i]);
    vis_vec3::Unit(e[i]);
  }
  SideAngles(n, e, normal, angles, imax, amax);
}

void vis_PolyAnglesProjdv(int type, const double* normal, const double* corners, double* angles,
                          int* imax, double* amax)
{
  const int n = NumSides(type);
  if (n == 0 || !normal) return;
  double e[4][3];
  for (int i = 0; i < n; ++i) {
    vis_vec3::Sub(corners + 3 * ((i + 1) % n), corners + 3 * i, e[i]);
    Project(normal, e[i]);
    vis_vec3::Unit(e[i]);
  }
  SideAngles(n, e, normal, angles, imax, amax);
}

void vis_CornerAngledv(const double* normal, const double* corner, const double* next,
                       const double* prev, double* angle)
{
  double a[3], b[3], s, c;
  vis_vec3::Sub(corner, prev, a);
  vis_vec3::Sub(next, corner, b);
  Project(normal, a);
  Project(normal, b);
  vis_vec3::Unit(a);
  vis_vec3::Unit(b);
  Turn(a, b, normal, &s, &c);
  s = Clamp1(s);
  // A turn this small is a straight corner, not rounding noise read as one.
  if (std::fabs(s) <= 1e-37) s = 0;
  *angle = InteriorAngle(s, c);
}

void vis_TriRightObtusedv(const double* corners, int* imax, double* lmax2, int* notacute,
                          int* right)
{
  double L[3];
  for (int i = 0; i < 3; ++i) L[i] = SquaredSide(corners, 3, i);
  const int k = LongestSide(3, L);
  const double S = L[(k + 1) % 3] + L[(k + 2) % 3];
  *imax = k, *lmax2 = L[k];
  *notacute = 0, *right = 0;
  if (L[k] > 0.98 * S && L[k] < 1.02 * S)
    *notacute = 1, *right = 1;
  else if (L[k] >= 1.02 * S)
    *notacute = 1;
}

void vis_TriHeightdv(const double* corners, double* length, double* height)
{
  double L[3];
  for (int i = 0; i < 3; ++i) L[i] = std::sqrt(SquaredSide(corners, 3, i));
  const int k = LongestSide(3, L);
  *length = L[k];
  if (L[k] == 0) {
    *height = 0;
    return;
  }
  const double* a = corners + 3 * k;
  const double* h = corners + 3 * ((k + 2) % 3);
  double u[3], d[3], foot[3];
  vis_vec3::Sub(corners + 3 * ((k + 1) % 3), a, u);
  vis_vec3::Unit(u);
  vis_vec3::Sub(h, a, d);
  const double along = vis_vec3::Dot(d, u);
  for (int m = 0; m < 3; ++m) foot[m] = a[m] + along * u[m];
  vis_vec3::Sub(h, foot, d);
  *height = Length(d);
}

void vis_QuadSplitdv(const double* corners, double* angle02, double* angle13, int* choice)
{
  double E[4][3], L[4], A[3], B[3];
  for (int i = 0; i < 4; ++i) {
    vis_vec3::Sub(corners + 3 * ((i + 1) % 4), corners + 3 * i, E[i]);
    L[i] = vis_vec3::Dot(E[i], E[i]);
  }
  vis_vec3::Sub(corners + 6, corners, A);
  vis_vec3::Sub(corners + 9, corners + 3, B);
  const double LA = vis_vec3::Dot(A, A), LB = vis_vec3::Dot(B, B);
  double n1[3], n2[3];
  vis_vec3::Cross(E[0], E[1], n1);
  vis_vec3::Cross(E[2], E[3], n2);
  const double sA = vis_vec3::Dot(n1, n2);
  vis_vec3::Cross(E[3], E[0], n1);
  vis_vec3::Cross(E[1], E[2], n2);
  const double sB = vis_vec3::Dot(n1, n2);
  if (sA == 0 || sB == 0) {
    *angle02 = *angle13 = 0;
    *choice = sB == 0 ? 2 : 1;
    return;
  }
  *angle02 = CutAngle(TwiceMinCos(L[0], L[1], LA), TwiceMinCos(L[2], L[3], LA), sA);
  *angle13 = CutAngle(TwiceMinCos(L[1], L[2], LB), TwiceMinCos(L[3], L[0], LB), sB);
  *choice = *angle13 > *angle02 ? 1 : 2;
}

void vis_QuadSplitPlanedv(const double* corners, double* angle02, double* angle13, int* choice)
{
  const double* p[4] = {corners, corners + 3, corners + 6, corners + 9};
  const double a1 = PlaneMinSine(p[0], p[1], p[2]), a2 = PlaneMinSine(p[2], p[3], p[0]);
  const double b1 = PlaneMinSine(p[1], p[2], p[3]), b2 = PlaneMinSine(p[3], p[0], p[1]);
  *angle02 = std::asin(Clamp1(a1 < a2 ? a1 : a2));
  *angle13 = std::asin(Clamp1(b1 < b2 ? b1 : b2));
  *choice = *angle13 > *angle02 ? 1 : 2;
}

}  // extern "C"
