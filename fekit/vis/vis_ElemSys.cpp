// Element local systems of point, line, surface and solid elements.
#include "vis/vis_ElemSys.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_MatMul.h"
#include "vis/vis_PolarDecomp.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_ShapeNorm.h"
#include "vis/vis_Triad.h"
#include "vis/vis_VecArray.h"
#include "vis/vis_Vec3_p.h"

#include <cstddef>
#include <cmath>
#include <cstring>
#include <algorithm>

namespace {

// Angles and rotation vectors arrive in degrees, while the rotation routines are fed radians; this
// factor is applied once, in elemSys_Turn and elemSys_RotVec.
constexpr double kElemSysDegree = 3.141592653589793 / 180.0;
// Limit on the z component of a unit tangent for line code -3. At or above it the line is within
// about 0.1 degree of global Z and needs another reference direction.
constexpr double kElemSysNearAxis = 0.99999847691;

void elemSys_Identity(double* m)
{
  for (int k = 0; k < 9; ++k) m[k] = k % 4 == 0 ? 1.0 : 0.0;
}

// m := T_axis(angle) m, for a nonzero angle in degrees.
void elemSys_Turn(int axis, double angle, double* m)
{
  // A zero angle leaves m exactly as built, with no rounding from a product with the identity.
  if (angle == 0.0) return;
  double r[9], t[9];
  vis_RotAxisMatdv(r, axis, angle * kElemSysDegree);
  // The rows of m are the local axes, so multiplying from the left turns the system about its own
  // axis, not a global one. The product goes to t because m is still being read as an input.
  vis_Mat3MulABdv(r, m, t);
  std::memcpy(m, t, sizeof t);
}

// v is a rotation vector: its direction is the axis and its length the angle in degrees. Scaling
// the three components to radians keeps the axis and converts the angle.
void elemSys_RotVec(const double* v, double* m)
{
  const double rv[3] = {v[0] * kElemSysDegree, v[1] * kElemSysDegree, v[2] * kElemSysDegree};
  vis_RotVecToRotMat(rv, m);
}

void elemSys_Mid(const double* a, const double* b, double* c)
{
  for (int k = 0; k < 3; ++k) c[k] = 0.5 * (a[k] + b[k]);
}

void elemSys_Diff(const double* a, const double* b, double* c)
{
  vis_vec3::Sub(a, b, c);
}

// Row builders: x = a, then the cross products.
void elemSys_Rows(double* m, const double* x, const double* y, const double* z)
{
  std::memcpy(m, x, 3 * sizeof(double));
  std::memcpy(m + 3, y, 3 * sizeof(double));
  std::memcpy(m + 6, z, 3 * sizeof(double));
}

void elemSys_XY(const double* a, const double* b, double* m)
{
  int flag = 0;
  vis_TriadXYdv(m, a, b, &flag);
}

void elemSys_ZX(const double* a, const double* b, double* m)
{
  int flag = 0;
  vis_TriadZXdv(m, a, b, &flag);
}

// values holds two points back to back, which is why codes -15 and -16 carry six doubles; x is the
// element's own point. The type, 3 or 4, selects the rule of the triad routine.
void elemSys_Points(int type, const double* values, const double* x, double* m)
{
  int flag = 0;
  vis_TriadPointsdv(m, type, values, values + 3, x, &flag);
}

// The x row of the frame whose z is v and whose x comes from global X.
void elemSys_ProjX(const double* v, double* q)
{
  // A whole triad is built, but only its first row is wanted; callers combine that direction with
  // their own tangent or normal.
  double t[9];
  vis_TriadZGlobaldv(t, v);
  std::memcpy(q, t, 3 * sizeof(double));
}

// Sum over n nodes of w_k times the node's triple.
void elemSys_Weighted(int n, const double* w, const double* v, double* out)
{
  vis_Vec3WeightSumdv(n, v, w, out);
}

// x along a normalised reference cross product; the line rules -3 and -9.
void elemSys_LineRef(const double* t, const double* ref, double* m)
{
  // y = ref x t and z = x x y, so the frame is right-handed and x stays on the line. ref must not
  // be parallel to t, or y has no direction. With t = (1, 0, 0), ref = (0, 0, 1) gives y = (0, 1,
  // 0) and z = (0, 0, 1), while ref = (0, 0, -1) flips both y and z.
  double x[3] = {t[0], t[1], t[2]}, y[3], z[3];
  vis_vec3::Unit(x);
  vis_vec3::Cross(ref, x, y);
  vis_vec3::Unit(y);
  vis_vec3::Cross(x, y, z);
  vis_vec3::Unit(z);
  elemSys_Rows(m, x, y, z);
}

// Shape-function values and natural derivatives at a point, with the
// position X, the tangents and the nodes' count.
// The arrays hold the kit's largest element of fixed node count; a node list
// of more entries (a long polygon or polyhedron, a lattice) has no local
// system here and gets the identity.
constexpr int kElemSysMaxNode = 64;

// w and d hold nothing usable until Reset has run. d is interleaved by node, dim values each, and
// j stores one tangent per group of three: j for the first natural direction, j + 3 for the
// second.
struct elemSys_Point {
  int n = 0;
  double w[kElemSysMaxNode + 1];
  double d[3 * kElemSysMaxNode + 3];
  double X[3] = {0, 0, 0};
  double j[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

  // Clears the values and derivatives of nodes nodes (dim derivatives each)
  // for a family that leaves them unwritten; false beyond the arrays.
  bool Reset(int nodes, int dim)
  {
    // n is stored before the size check, so after a false return it may exceed the arrays; the
    // point must then be abandoned.
    n = nodes < 1 ? 0 : nodes;
    if (n > kElemSysMaxNode) return false;
    std::fill(w, w + n + 1, 0.0);
    std::fill(d, d + dim * (n + 1), 0.0);
    return true;
  }
};

bool elemSys_Surface(int shape, int maxi, int maxj, const double* x, const double* rs,
                     elemSys_Point& p)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  // A lattice beyond the shape tables is not served by the functions.
  if (shape != 8 && vis_shape::SurfFuncCount(shape, maxi, maxj) <= 0) return false;
  // Reset has to come before the shape functions, since it would wipe their results, and because
  // some families leave entries unwritten that the sums below still read.
  if (!p.Reset(n, 2)) return false;
  vis_ShapeFuncSurfdv(0, shape, maxi, maxj, rs, p.w, p.d);
  // The tangents and the position come from the same node weights and derivatives, so every rule
  // that uses p sees one consistent point.
  vis_JacobianSurfdv(p.n, p.d, x, p.j);
  elemSys_Weighted(p.n, p.w, x, p.X);
  return true;
}

bool elemSys_Solid(int shape, int maxi, int maxj, int maxk, const double* x, const double* rst,
                   elemSys_Point& p)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  // Unlike the surface version, no shape is exempt here: a solid without a positive function count
  // is refused before anything is evaluated.
  if (vis_shape::SolidFuncCount(shape, maxi, maxj, maxk) <= 0) return false;
  if (!p.Reset(n, 3)) return false;
  vis_ShapeFuncdv(0, shape, maxi, maxj, maxk, rst, p.w, p.d);
  vis_JacobianSoliddv(p.n, p.d, x, p.j);
  elemSys_Weighted(p.n, p.w, x, p.X);
  return true;
}

// Codes every form reads alike; false when code is not one of them.
bool elemSys_Common(int code, const double* values, const double* X, const elemSys_Point* p,
                    double* m)
{
  // Callers try this first and go on to their own switch on false. No false path has written m, so
  // the later rule starts clean.
  switch (code) {
    case -15:
      elemSys_Points(3, values, X, m);
      return true;
    case -16:
      elemSys_Points(4, values, X, m);
      return true;
    case -18:
      elemSys_RotVec(values, m);
      return true;
    case -19: {
      // Nodal rotation vectors need shape-function weights to interpolate with, and a point
      // element has none to give.
      if (!p) return false;
      double rv[3];
      // The rotation vectors are interpolated and the result is then turned into a matrix.
      // Blending matrices instead would not give a rotation in general.
      elemSys_Weighted(p->n, p->w, values, rv);
      elemSys_RotVec(rv, m);
      return true;
    }
    default:
      return false;
  }
}

// Corner points of a surface element (count 3 or 4) by its corner table.
int elemSys_Corners(int shape, int maxi, int maxj, int maxk, const double* x, double* pc)
{
  int n = 0, nc = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  vis_ShapeNumCorner(shape, n, &nc);
  // A return of 0 leaves pc untouched, so callers fill it with zeros beforehand and test the count
  // where four corners matter.
  if (n < 1 || nc < 1 || n > kElemSysMaxNode) return 0;
  int pos[kElemSysMaxNode + 1] = {};
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos);
  // Callers provide room for four points. A solid with more corners therefore yields just the
  // first four of its corner table.
  const int use = nc < 4 ? nc : 4;
  for (int k = 0; k < use; ++k) std::memcpy(pc + 3 * k, x + 3 * pos[size_t(k)], 3 * sizeof(double));
  return use;
}

// Midlines of a quadrilateral from its four corners.
void elemSys_Midlines(const double* P, double* m1, double* m2)
{
  // m1 runs from the middle of side 3-0 to the middle of side 1-2, and m2 from the middle of side
  // 0-1 to that of side 2-3. For a unit square numbered counterclockwise from the origin they are
  // (1, 0, 0) and (0, 1, 0). They are perpendicular only if the shape makes them so; callers must
  // square them up.
  double a[3], b[3];
  elemSys_Mid(P + 3, P + 6, a);
  elemSys_Mid(P, P + 9, b);
  elemSys_Diff(a, b, m1);
  vis_vec3::Unit(m1);
  elemSys_Mid(P + 6, P + 9, a);
  elemSys_Mid(P, P + 3, b);
  elemSys_Diff(a, b, m2);
  vis_vec3::Unit(m2);
}

// Diagonal rule: z from the diagonals, x along the first corner edge.
void elemSys_Diagonals(const double* P, double* m)
{
  double d1[3], d2[3], e[3], x[3], y[3], z[3];
  elemSys_Diff(P + 6, P, d1);
  elemSys_Diff(P + 9, P + 3, d2);
  vis_vec3::Cross(d1, d2, z);
  vis_vec3::Unit(z);
  // On a warped face the first edge need not be perpendicular to z. Crossing it with z and
  // crossing back leaves its in-plane part as x. y and z are perpendicular unit vectors by then,
  // so x needs no scaling.
  elemSys_Diff(P + 3, P, e);
  vis_vec3::Cross(z, e, y);
  vis_vec3::Unit(y);
  vis_vec3::Cross(y, z, x);
  elemSys_Rows(m, x, y, z);
}

// x and y at 45 degrees either side of the bisector of a and b (unit).
void elemSys_Bisect(const double* a, const double* b, double* m)
{
  double B[3], W[3], x[3], y[3], z[3];
  // The sum and difference of two vectors of equal length are perpendicular, which is why a and b
  // must be unit vectors. With a at 0 and b at 60 degrees the bisector lies at 30, so x comes out
  // at -15 and y at 75: the skew is shared equally between both axes.
  for (int k = 0; k < 3; ++k) B[k] = a[k] + b[k], W[k] = a[k] - b[k];
  vis_vec3::Unit(B);
  vis_vec3::Unit(W);
  for (int k = 0; k < 3; ++k) x[k] = B[k] + W[k], y[k] = B[k] - W[k];
  vis_vec3::Unit(x);
  vis_vec3::Unit(y);
  vis_vec3::Cross(x, y, z);
  elemSys_Rows(m, x, y, z);
}

// The planar systems -21 and -22 of quadrilaterals; false when the shape or
// order has none (identity, no angle).
bool elemSys_Planar(int code, int maxj, const double* x, double* m)
{
  // The last two pointers are followed only for order 3, where the element lists six nodes.
  const double* P[6] = {x, x + 3, x + 6, x + 9, x + 12, x + 15};
  double A[3], B[3];
  // The low 16 bits of maxj give the order; the bits above are masked off so they cannot disturb
  // the comparisons. Order 0 numbers the corners around the face, order 2 in rows of two (0 1,
  // then 2 3), and order 3 in three rows of two.
  const int low = maxj & 0xffff;
  if (low == 0) {
    if (code == -21)
      elemSys_Mid(P[0], P[3], A), elemSys_Mid(P[1], P[2], B);
    else
      elemSys_Mid(P[0], P[1], A), elemSys_Mid(P[2], P[3], B);
  } else if (low == 2) {
    if (code == -21)
      elemSys_Mid(P[0], P[2], A), elemSys_Mid(P[1], P[3], B);
    else
      elemSys_Mid(P[0], P[1], A), elemSys_Mid(P[2], P[3], B);
  } else if (low == 3) {
    if (code == -21)
      std::memcpy(A, P[2], sizeof A), std::memcpy(B, P[3], sizeof B);
    else
      elemSys_Mid(P[0], P[1], A), elemSys_Mid(P[4], P[5], B);
  } else {
    return false;
  }
  double y[3];
  elemSys_Diff(B, A, y);
  vis_vec3::Unit(y);
  // The element is taken to lie in the global XY plane, so z is fixed and x is y turned back by 90
  // degrees: y = (0, 1, 0) gives x = (1, 0, 0).
  const double xr[3] = {y[1], -y[0], 0.0}, z[3] = {0, 0, 1};
  elemSys_Rows(m, xr, y, z);
  return true;
}

// Form of a capture: 0 point, 1 line, 2 surface, 3 solid. Values a code
// carries in that form: -1 when the form does not accept it, -2 per node.
int elemSys_DefCount(int form, int code)
{
  switch (code) {
    // Both codes are accepted for each form but have no rule in the direction cosine functions.
    // They end in the identity, turned by the angle.
    case 0:
    case -20:
      return 0;
    case -15:
    case -16:
      return 6;
    case -18:
      return 3;
    case -2:
    case -4:
    case -12:
    case -26:
      return form == 1 || form == 2 ? 3 : -1;
    case -8:
    case -13:
      return form == 1 || form == 2 ? -2 : -1;
    case -19:
      // Nodal rotation vectors are refused for points, matching elemSys_Common, which cannot
      // interpolate them without a shape-function point.
      return form == 0 ? -1 : -2;
    case -1:
    case -9:
    case -17:
    case -27:
      return form == 0 ? -1 : 0;
    case -3:
    case -5:
    case -14:
      return form == 1 || form == 2 ? 0 : -1;
    case -21:
    case -22:
      return form >= 2 ? 0 : -1;
    case -24:
    case -25:
      return form == 2 ? 0 : -1;
    case -10:
    case -23:
    case -28:
      return form == 3 ? 0 : -1;
    default:
      return -1;
  }
}

void elemSys_Def(int form, int nodes, int prec, int code, const void* values, double angle,
                 int* outcode, double* outvalues, double* outangle, int* err)
{
  *err = 0;
  // The count is settled before any output but err is touched, so a refused code leaves the
  // caller's earlier definition intact.
  int count = elemSys_DefCount(form, code);
  if (count == -1) {
    *err = 1;
    return;
  }
  // Three doubles per node: code -8 on a four-node quadrilateral copies 12 values, and outvalues
  // must have room for them. A node count below 1 copies none.
  if (count == -2) count = 3 * (nodes > 0 ? nodes : 0);
  for (int i = 0; i < count; ++i)
    outvalues[i] = prec == 2 ? double(static_cast<const float*>(values)[i])
                             : static_cast<const double*>(values)[i];
  *outcode = code;
  *outangle = angle;
}

}  // namespace

extern "C" {

void vis_ElemSysPointDef(int prec, int code, const void* values, double angle, int* outcode,
                         double* outvalues, double* outangle, int* err)
{
  elemSys_Def(0, 1, prec, code, values, angle, outcode, outvalues, outangle, err);
}

void vis_ElemSysLineDef(int maxi, int prec, int code, const void* values, double angle,
                        int* outcode, double* outvalues, double* outangle, int* err)
{
  // A maxi of 0 stands for the two-node line, so a per-node code copies six values in that case.
  elemSys_Def(1, maxi == 0 ? 2 : maxi, prec, code, values, angle, outcode, outvalues, outangle,
              err);
}

void vis_ElemSysSurfDef(int shape, int maxi, int maxj, int prec, int code, const void* values,
                        double angle, int* outcode, double* outvalues, double* outangle, int* err)
{
  // The node count affects only the codes with values per node; for the others the count is fixed
  // by the code.
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  elemSys_Def(2, n, prec, code, values, angle, outcode, outvalues, outangle, err);
}

void vis_ElemSysSolidDef(int shape, int maxi, int maxj, int maxk, int prec, int code,
                         const void* values, double angle, int* outcode, double* outvalues,
                         double* outangle, int* err)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  elemSys_Def(3, n, prec, code, values, angle, outcode, outvalues, outangle, err);
}

void vis_ElemSysPointDirCosdv(int code, const double* values, double angle, const double x[3],
                              double m[9])
{
  // Code -19 is turned away before the shared rules, as a point has no nodes to interpolate over;
  // it ends in the identity like other unknown codes.
  if (code == -19 || !elemSys_Common(code, values, x, nullptr, m)) elemSys_Identity(m);
  elemSys_Turn(3, angle, m);
}

void vis_ElemSysLineDirCosdv(int maxi, int code, const double* values, double angle,
                             const double* x, double r, double m[9])
{
  const int n = maxi == 0 ? 2 : maxi;
  // Lines are evaluated for one to four nodes. Other counts skip the shape functions altogether
  // and keep just the turn about x.
  if (n < 1 || n > 4) {
    elemSys_Identity(m);
    elemSys_Turn(1, angle, m);
    return;
  }
  elemSys_Point p;
  // The result needs no test: n is at most 4 here, well inside the arrays.
  p.Reset(n, 1);
  // Code -17 ignores the caller's r and evaluates at 0, so the system is the same wherever it is
  // asked for.
  const double at = code == -17 ? 0.0 : r;
  vis_ShapeLineLagrangedv(0, n, at, p.w, p.d);
  // The derivatives serve as weights on the node positions, which gives the tangent at the chosen
  // point. It is scaled because the rules below compare its components with fixed limits.
  double t[3] = {0, 0, 0};
  elemSys_Weighted(n, p.d, x, t);
  vis_vec3::Unit(t);
  elemSys_Weighted(n, p.w, x, p.X);
  double v[3];
  if (elemSys_Common(code, values, p.X, &p, m)) {
    elemSys_Turn(1, angle, m);
    return;
  }
  switch (code) {
    case -1:
    case -5:
    case -17:
    case -27:
      vis_TriadXGlobaldv(m, t);
      break;
    case -2:
      // The definition value is a point, so the direction is taken from the evaluated position
      // towards it and varies along the line. Code -4 below passes its vector unchanged.
      elemSys_Diff(values, p.X, v);
      elemSys_XY(t, v, m);
      break;
    case -3: {
      // The reference is global -Z, which would be parallel to the tangent of a vertical line and
      // leave no cross product; global X replaces it there.
      const double ref[3] = {std::fabs(t[2]) < kElemSysNearAxis ? 0.0 : 1.0, 0.0,
                             std::fabs(t[2]) < kElemSysNearAxis ? -1.0 : 0.0};
      elemSys_LineRef(t, ref, m);
      break;
    }
    case -4:
      elemSys_XY(t, values, m);
      break;
    case -8:
      elemSys_Weighted(n, p.w, values, v);
      elemSys_XY(t, v, m);
      break;
    case -9: {
      // Same idea as code -3 with the opposite signs, +Z or -X, and a wider limit: 0.9999 is
      // reached within about 0.8 degrees of global Z. A line along X gets y = (0, 1, 0) and z =
      // (0, 0, 1).
      const bool vertical = std::fabs(t[2]) > 0.9999;
      const double ref[3] = {vertical ? -1.0 : 0.0, 0.0, vertical ? 0.0 : 1.0};
      elemSys_LineRef(t, ref, m);
      break;
    }
    case -12:
    case -13: {
      double q[3];
      if (code == -13)
        elemSys_Weighted(n, p.w, values, v);
      else
        std::memcpy(v, values, sizeof v);
      // The vector fixes the second direction indirectly: q is the x axis of a frame that has the
      // vector as its z, and it is q that is paired with the tangent.
      elemSys_ProjX(v, q);
      elemSys_XY(t, q, m);
      break;
    }
    case -14:
      vis_TriadXLeastdv(m, t);
      break;
    default:
      elemSys_Identity(m);
      break;
  }
  // Turning about local x keeps that axis in place and spins only the cross-section axes.
  elemSys_Turn(1, angle, m);
}

void vis_ElemSysSurfDirCosdv(int shape, int maxi, int maxj, int code, const double* values,
                             double angle, const double* x, const double rs[2], double m[9])
{
  // These planar rules read node positions directly, so they are settled before any shape function
  // is evaluated. When no rule applies, the identity is returned without the angle, unlike the
  // codes further down.
  if (code == -21 || code == -22) {
    if (shape != 3 || !elemSys_Planar(code, maxj, x, m)) {
      elemSys_Identity(m);
      return;
    }
    elemSys_Turn(3, angle, m);
    return;
  }
  double centre[3] = {0, 0, 0};
  vis_ShapeCenterNat(shape, centre);
  const bool linear = maxi <= 2;
  // Code -17 is evaluated at the element centre for each order, code -9 only for linear elements,
  // so there the system does not depend on rs. The tangents, position and normal below must all
  // use this same point.
  const double* at = code == -17 || (code == -9 && linear) ? centre : rs;
  elemSys_Point p;
  if (!elemSys_Surface(shape, maxi, maxj, x, at, p)) {
    // as a code the form does not handle
    elemSys_Identity(m);
    elemSys_Turn(3, angle, m);
    return;
  }
  if (elemSys_Common(code, values, p.X, &p, m)) {
    elemSys_Turn(3, angle, m);
    return;
  }
  double n[3] = {0, 0, 0};
  vis_ShapeNormSurfdv(shape, maxi, maxj, x, at, n);
  const double* T1 = p.j;
  const double* T2 = p.j + 3;
  double v[3], q[3], P[12] = {};
  const int nc = elemSys_Corners(shape, maxi, maxj, 0, x, P);
  switch (code) {
    case -1:
    case -17:
      elemSys_XY(T1, T2, m);
      break;
    case -2:
      elemSys_Diff(values, p.X, v);
      elemSys_ZX(n, v, m);
      break;
    case -3:
      vis_TriadZGlobaldv(m, n);
      break;
    case -4:
      elemSys_ZX(n, values, m);
      break;
    case -8:
      elemSys_Weighted(p.n, p.w, values, v);
      elemSys_ZX(n, v, m);
      break;
    case -9:
      // The first corner edge points the x axis, but z stays the normal at the evaluated point, so
      // on a curved element the edge is only a guide for x.
      elemSys_Diff(P + 3, P, v);
      elemSys_ZX(n, v, m);
      break;
    case -12:
    case -13:
      if (code == -13)
        elemSys_Weighted(p.n, p.w, values, v);
      else
        std::memcpy(v, values, sizeof v);
      elemSys_ProjX(v, q);
      elemSys_ZX(n, q, m);
      break;
    case -14:
      vis_TriadZLeastdv(m, n);
      break;
    case -24: {
      // Copies are scaled because T1 and T2 point into p.j, and Unit works in place.
      double u1[3] = {T1[0], T1[1], T1[2]}, u2[3] = {T2[0], T2[1], T2[2]};
      vis_vec3::Unit(u1);
      vis_vec3::Unit(u2);
      elemSys_Bisect(u1, u2, m);
      break;
    }
    case -26:
      if (maxi > 2)
        elemSys_XY(T1, T2, m);
      else
        vis_TriadCornersdv(m, 3, x);
      // The definition angle is applied here and the caller's angle again at the end. Both turn
      // about z, so they add: 30 and 15 degrees give 45.
      elemSys_Turn(3, values[0], m);
      break;
    case -25:
    case -27:
      // Both rules need four corners, for diagonals or for opposite sides; a triangle has neither.
      if (nc < 4) {
        elemSys_Identity(m);
      } else if (code == -27) {
        elemSys_Diagonals(P, m);
      } else {
        double m1[3], m2[3], z[3], y[3];
        elemSys_Midlines(P, m1, m2);
        vis_vec3::Cross(m1, m2, z);
        vis_vec3::Unit(z);
        // x follows the first mid-line exactly and y is rebuilt from z, so a skewed quadrilateral
        // still gets perpendicular axes, with all the skew falling on y.
        vis_vec3::Cross(z, m1, y);
        elemSys_Rows(m, m1, y, z);
      }
      break;
    case -28:
      if (shape == 3 && nc == 4) {
        double m1[3], m2[3], z[3], B[3], W[3], xr[3], y[3];
        elemSys_Midlines(P, m1, m2);
        vis_vec3::Cross(m1, m2, z);
        vis_vec3::Unit(z);
        for (int k = 0; k < 3; ++k) B[k] = m1[k] + m2[k];
        vis_vec3::Unit(B);
        // B and z are perpendicular unit vectors, so W has unit length and B + W lies 45 degrees
        // from the bisector. Unit square: B = (0.707, 0.707, 0), W = (0.707, -0.707, 0), x = (1,
        // 0, 0).
        vis_vec3::Cross(B, z, W);
        for (int k = 0; k < 3; ++k) xr[k] = B[k] + W[k];
        vis_vec3::Unit(xr);
        vis_vec3::Cross(z, xr, y);
        elemSys_Rows(m, xr, y, z);
      } else {
        double xr[3], e[3], z[3], y[3];
        // Otherwise x follows the first corner edge, and the edge to the third corner only fixes
        // the plane.
        elemSys_Diff(P + 3, P, xr);
        vis_vec3::Unit(xr);
        elemSys_Diff(P + 6, P, e);
        vis_vec3::Cross(xr, e, z);
        vis_vec3::Unit(z);
        vis_vec3::Cross(z, xr, y);
        elemSys_Rows(m, xr, y, z);
      }
      break;
    case -5:
      if (linear) {
        double c[12];
        const int count = shape == 2 ? 3 : 4;
        // Quadrilaterals with a nonzero order number their nodes in rows, so the last two are
        // swapped to make the corners run around the face: 0 1 2 3 is read as 0 1 3 2. Without the
        // swap the outline would cross itself.
        const int order[4] = {0, 1, (shape == 3 && (maxj & 0xffff) != 0) ? 3 : 2,
                              (shape == 3 && (maxj & 0xffff) != 0) ? 2 : 3};
        for (int k = 0; k < count; ++k)
          std::memcpy(c + 3 * k, x + 3 * order[k], 3 * sizeof(double));
        vis_TriadCornersdv(m, count, c);
      } else if (shape == 2) {
        elemSys_XY(T1, T2, m);
      } else if (shape == 3) {
        double z[3], u1[3] = {T1[0], T1[1], T1[2]}, u2[3] = {T2[0], T2[1], T2[2]}, B[3], W[3], y[3],
                     xr[3];
        vis_vec3::Cross(T1, T2, z);
        vis_vec3::Unit(z);
        vis_vec3::Unit(u1);
        vis_vec3::Unit(u2);
        // As in elemSys_Bisect, x and y end up 45 degrees either side of the tangents' bisector,
        // but W comes from z x B, so the frame stays square to the surface normal. Tangents along
        // X and Y give y = (0, 1, 0) and x = (1, 0, 0).
        for (int k = 0; k < 3; ++k) B[k] = u1[k] + u2[k];
        vis_vec3::Unit(B);
        vis_vec3::Cross(z, B, W);
        vis_vec3::Unit(W);
        for (int k = 0; k < 3; ++k) y[k] = B[k] + W[k];
        vis_vec3::Unit(y);
        vis_vec3::Cross(y, z, xr);
        elemSys_Rows(m, xr, y, z);
      } else {
        elemSys_Identity(m);
      }
      break;
    default:
      elemSys_Identity(m);
      break;
  }
  // Every rule that reaches this point shares the final turn about local z, including those that
  // fell back to the identity.
  elemSys_Turn(3, angle, m);
}

void vis_ElemSysSolidDirCosdv(int shape, int maxi, int maxj, int maxk, int code,
                              const double* values, double angle, const double* x,
                              const double rst[3], double m[9])
{
  const double* P[8];
  // Only addresses are formed here; each branch follows just the nodes that its shape and order
  // provide.
  for (int k = 0; k < 8; ++k) P[k] = x + 3 * k;
  if (code == -21 || code == -22 || code == -23) {
    // A surface halfway through the thickness, handed to the surface rule
    // with code -3 and the solid's angle.
    double mid[12];
    double rs[2] = {rst[0], rst[1]};
    int sshape = 3, count = 4;
    const int low = maxj & 0xffff;
    // set averages two nodes facing each other through the thickness; copy takes a node that
    // already lies on the middle layer. The order of the calls fixes the corner order of the
    // mid-surface and so the side its normal points to.
    auto set = [&](int k, int a, int b) { elemSys_Mid(P[a], P[b], mid + 3 * k); };
    auto copy = [&](int k, int a) { std::memcpy(mid + 3 * k, P[a], 3 * sizeof(double)); };
    bool ok = true;
    // Wedges have one mid-surface, the triangle between the end faces, so all three codes give the
    // same result.
    if (shape == 6 && (maxk == 0 || maxk == 2)) {
      sshape = 2, count = 3;
      set(0, 0, 3), set(1, 1, 4), set(2, 2, 5);
    } else if (shape == 6 && maxk == 3) {
      sshape = 2, count = 3;
      copy(0, 3), copy(1, 4), copy(2, 5);
    } else if (shape == 7 && low == 0 && maxk == 0) {
      if (code == -21) {
        set(0, 0, 1), set(1, 2, 3), set(2, 6, 7), set(3, 4, 5);
        // The coordinates must follow the new corner order. This surface runs along the solid's
        // second and third directions, so rst = (0.1, 0.2, 0.3) becomes rs = (0.2, 0.3).
        rs[0] = rst[1], rs[1] = rst[2];
      } else if (code == -22) {
        set(0, 0, 3), set(1, 4, 7), set(2, 5, 6), set(3, 1, 2);
        // Here the surface's first direction is the solid's third and its second the solid's
        // first: (0.1, 0.2, 0.3) becomes (0.3, 0.1).
        rs[0] = rst[2], rs[1] = rst[0];
      } else {
        set(0, 0, 4), set(1, 1, 5), set(2, 2, 6), set(3, 3, 7);
      }
    } else if (shape == 7 && low == 2 && maxk == 2) {
      if (code == -21) {
        set(0, 0, 1), set(1, 2, 3), set(2, 4, 5), set(3, 6, 7);
        rs[0] = rst[1], rs[1] = rst[2];
      } else if (code == -22) {
        set(0, 0, 2), set(1, 4, 6), set(2, 1, 3), set(3, 5, 7);
        rs[0] = rst[2], rs[1] = rst[0];
      } else {
        set(0, 0, 4), set(1, 1, 5), set(2, 2, 6), set(3, 3, 7);
      }
    } else if (shape == 7 && low == 0 && maxk == 3 && code == -23) {
      // With three layers, nodes 4 to 7 are the middle one. Only the surface across the third
      // direction can be read off this way, so the other two codes are not served.
      copy(0, 4), copy(1, 5), copy(2, 6), copy(3, 7);
    } else {
      ok = false;
    }
    if (!ok) {
      // An unserved layout returns the identity without the angle, just as the planar codes do for
      // surfaces.
      elemSys_Identity(m);
      return;
    }
    (void)count;
    // Only the corners of the mid-surface are formed: it is taken as linear.
    const int smaxj = sshape == 3 && low == 2 ? 2 : 0;
    vis_ElemSysSurfDirCosdv(sshape, smaxj == 2 ? 2 : 0, smaxj, -3, nullptr, angle, mid, rs, m);
    return;
  }
  double centre[3] = {0, 0, 0};
  vis_ShapeCenterNat(shape, centre);
  elemSys_Point p;
  // Code -17 swaps the caller's point for the element centre, as it does for surfaces.
  if (!elemSys_Solid(shape, maxi, maxj, maxk, x, code == -17 ? centre : rst, p)) {
    // as a code the form does not handle
    elemSys_Identity(m);
    elemSys_Turn(3, angle, m);
    return;
  }
  if (elemSys_Common(code, values, p.X, &p, m)) {
    elemSys_Turn(3, angle, m);
    return;
  }
  double Pc[12] = {};
  switch (code) {
    case -1:
    case -17:
      // The first two natural tangents set the system; the third plays no part.
      elemSys_XY(p.j, p.j + 3, m);
      break;
    case -9: {
      elemSys_Corners(shape, maxi, maxj, maxk, x, Pc);
      // The first three corners define the plane: x points from corner 0 to corner 1, and corner 2
      // only settles which side y lies on.
      double a[3], b[3];
      elemSys_Diff(Pc + 3, Pc, a);
      elemSys_Diff(Pc + 6, Pc, b);
      elemSys_XY(a, b, m);
      break;
    }
    case -27:
      if (elemSys_Corners(shape, maxi, maxj, 0, x, Pc) >= 4)
        elemSys_Diagonals(Pc, m);
      else
        elemSys_Identity(m);
      break;
    case -10: {
      // Starting from the identity covers shapes without a rule below, such as the pyramid: the
      // decomposition then returns the identity itself.
      double A[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      auto mid = [&](int a, int b, double* out) { elemSys_Mid(P[a], P[b], out); };
      auto quad = [&](int a, int b, int c, int d, double* out) {
        for (int k = 0; k < 3; ++k) out[k] = 0.25 * (P[a][k] + P[b][k] + P[c][k] + P[d][k]);
      };
      double s[3], t[3];
      if (shape == 4) {
        // Each row joins the midpoints of two opposite edges, so all four nodes weigh equally and
        // no single edge is preferred.
        mid(2, 3, s), mid(0, 1, t), elemSys_Diff(s, t, A);
        mid(1, 3, s), mid(0, 2, t), elemSys_Diff(s, t, A + 3);
        mid(1, 2, s), mid(0, 3, t), elemSys_Diff(s, t, A + 6);
      } else if (shape == 6) {
        // The first two rows lead from the middle of edge 0-3 to the middles of edges 1-4 and 2-5;
        // the third joins the centroids of the end triangles.
        mid(1, 4, s), mid(0, 3, t), elemSys_Diff(s, t, A);
        mid(2, 5, s), mid(0, 3, t), elemSys_Diff(s, t, A + 3);
        for (int k = 0; k < 3; ++k)
          A[6 + k] = (P[3][k] + P[4][k] + P[5][k]) / 3.0 - (P[0][k] + P[1][k] + P[2][k]) / 3.0;
      } else if (shape == 7) {
        // Rows join the centres of opposite faces. A unit cube aligned with the global axes gives
        // exactly the identity.
        quad(1, 2, 5, 6, s), quad(0, 3, 4, 7, t), elemSys_Diff(s, t, A);
        quad(2, 3, 6, 7, s), quad(0, 1, 4, 5, t), elemSys_Diff(s, t, A + 3);
        quad(4, 5, 6, 7, s), quad(0, 1, 2, 3, t), elemSys_Diff(s, t, A + 6);
      }
      double u[6];
      int err = 0;
      // The rows of A are neither unit nor perpendicular in a distorted element. The decomposition
      // splits off the stretch into u, which is dropped, and leaves the rotation in m, spreading
      // the skew over all three axes instead of favouring one.
      vis_PolarDecompdv(A, m, u, &err);
      if (err) elemSys_Identity(m);
      break;
    }
    default:
      elemSys_Identity(m);
      break;
  }
  // The mid-surface codes never come here: the angle was already handed to the surface rule, and a
  // second turn would double it.
  elemSys_Turn(3, angle, m);
}

}  // extern "C"
