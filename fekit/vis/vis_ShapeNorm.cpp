// Unit normals of surface elements at natural points and at their nodes.
#include "vis/vis_ShapeNorm.h"

#include "vis/vis_Lattice_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeNorm_p.h"

#include <cmath>

namespace vis_shapenorm_file {
// Helpers of this file only: internal, so that the compiler may inline them.
namespace {

using vis_shapenorm::Cross;
using vis_shapenorm::Finish;
using vis_shapenorm::Scale;
using vis_shapenorm::Snap;
using vis_shapenorm::Tangents;

// Capacity of the stack tables d and nat below; a form with more nodes is turned away before
// either is filled.
constexpr int kShapeNormMaxNodes = 16;

// Crosses a coordinate axis with the unit tangent t. The x axis serves while |t[0]| < 0.9, the y
// axis otherwise, so the two are never close to parallel and the product stays well away from
// zero: t = (0, 0, 1) gives (0, -1, 0), t = (1, 0, 0) gives (0, 0, -1).
template <typename T>
void Perp(const T a[3], const T b[3], double out[3])
{
  double t[3];
  const double la = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
  const double lb = std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2]);
  if (la != 0.0) {
    for (int k = 0; k < 3; ++k) t[k] = a[k] / la;
  } else if (lb != 0.0) {
    for (int k = 0; k < 3; ++k) t[k] = b[k] / lb;
  } else {
    out[0] = 1.0;
    out[1] = out[2] = 0.0;
    return;
  }
  Snap(t);
  const double e[3] = {std::fabs(t[0]) < 0.9 ? 1.0 : 0.0, std::fabs(t[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  out[0] = e[1] * t[2] - e[2] * t[1];
  out[1] = e[2] * t[0] - e[0] * t[2];
  out[2] = e[0] * t[1] - e[1] * t[0];
}

// The two overloads let the templates below reach the float or double shape functions by argument
// type.
void SurfDerivs(int shape, int maxi, int maxj, const float* rs, float* d)
{
  vis_ShapeFuncSurf(2, shape, maxi, maxj, rs, nullptr, d);
}
void SurfDerivs(int shape, int maxi, int maxj, const double* rs, double* d)
{
  vis_ShapeFuncSurfdv(2, shape, maxi, maxj, rs, nullptr, d);
}

// Sums the tangents at rs and crosses them; a zero product takes one of two detours before Finish.
// With a node count outside 1 to 16, normal keeps what the caller had in it.
template <typename T>
void NormAt(int shape, int maxi, int maxj, const T* x, const T rs[2], T normal[3])
{
  int m = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &m);
  if (m < 1 || m > kShapeNormMaxNodes) return;
  // Only the derivatives of the m nodes are read: clearing those alone
  // keeps a whole-table clear out of every normal.
  T d[2 * kShapeNormMaxNodes];
  for (int i = 0; i < 2 * m; ++i) d[i] = 0;
  SurfDerivs(shape, maxi, maxj, rs, d);
  T a[3], b[3];
  double n[3];
  if (!Tangents(m, d, x, a, b, n)) {
    // Where an edge of a quadrilateral has shrunk to a point, one tangent vanishes on it although
    // the normal exists close by. The point is moved towards the centre, (1, -1) to (0.999,
    // -0.999), and tried again. No coordinate from [-1, 1] then has magnitude 1, so the recursion
    // ends after one level.
    if (shape == 3 && (std::fabs(rs[0]) == 1 || std::fabs(rs[1]) == 1)) {
      const T in[2] = {T(0.999 * rs[0]), T(0.999 * rs[1])};
      return NormAt(shape, maxi, maxj, x, in, normal);
    }
    Perp(a, b, n);
  }
  Finish(n);
  for (int k = 0; k < 3; ++k) normal[k] = T(n[k]);
}

// Cross products are added unscaled: for a flat facet the length is twice its area, which gives
// larger facets more weight. Scaling must therefore wait until every facet is summed.
template <typename T>
void Lattice(int shape, int maxi, int maxj, const T* x, T* normals)
{
  // Lattice forms lie beyond the shape tables.
  const int m = vis_lattice::NodeCount(shape == 2 ? 2 : 3, maxi, maxj, 0);
  // x is still read after this clear, so normals must not overlap it.
  for (int i = 0; i < 3 * m; ++i) normals[i] = 0;
  auto add = [&](int node, const double f[3]) {
    for (int k = 0; k < 3; ++k) normals[3 * node + k] += T(f[k]);
  };
  auto diff = [&](int to, int from, T v[3]) {
    for (int k = 0; k < 3; ++k) v[k] = x[3 * to + k] - x[3 * from + k];
  };
  int i = 0;
  if (shape == 2) {
    for (int j = 0; j <= maxi - 2; ++j) {
      for (int c = 0; c <= maxi - 2 - j; ++c) {
        // Row j holds maxi - j nodes, which makes C the node of the next row above A. With maxi =
        // 3 the rows start at nodes 0, 3 and 5, and A = 3 gives B = 4, C = 3 + 3 - 1 = 5.
        const int A = i, B = i + 1, C = i + maxi - j;
        T u[3], v[3];
        double f[3];
        diff(B, A, u);
        diff(C, B, v);
        Cross(u, v, f);
        add(A, f);
        add(B, f);
        add(C, f);
        ++i;
      }
      // The last node of a row starts no facet; skipping it puts i on the first node of the next
      // row.
      ++i;
    }
  } else {
    for (int j = 0; j <= maxj - 2; ++j) {
      for (int c = 0; c <= maxi - 2; ++c) {
        const int A = i, B = i + 1, C = i + maxi + 1, D = i + maxi;
        T u[3], v[3];
        double f[3];
        diff(C, A, u);
        diff(D, B, v);
        Cross(u, v, f);
        add(A, f);
        add(B, f);
        add(C, f);
        add(D, f);
        ++i;
      }
      ++i;
    }
  }
  // A node whose facet normals cancel keeps a zero normal, since Scale leaves a zero vector alone
  // and no perpendicular stands in here.
  for (int q = 0; q < m; ++q) {
    double v[3] = {double(normals[3 * q]), double(normals[3 * q + 1]), double(normals[3 * q + 2])};
    Scale(v);
    for (int k = 0; k < 3; ++k) normals[3 * q + k] = T(v[k]);
  }
}

void NodeNats(int shape, int maxi, int maxj, float* nat)
{
  vis_ShapeNodeNatf(shape, maxi, maxj, 0, nat);
}
void NodeNats(int shape, int maxi, int maxj, double* nat)
{
  vis_ShapeNodeNat(shape, maxi, maxj, 0, nat);
}

template <typename T>
void NodeNorms(int shape, int maxi, int maxj, const T* x, T* normals)
{
  // Only the low 16 bits of maxj are an order: 0x10003 counts as 3 in the lattice test, while the
  // shape functions get maxj whole.
  const int lowj = maxj & 0xffff;
  // One plane for the linear forms: from two edges (triangle, polygon) or
  // the diagonals (quadrilateral).
  int count = 0, p0 = 0, p1 = 1, q0 = 0, q1 = 2;
  if (shape == 2 && maxi <= 2) {
    count = 3;
  } else if (shape == 3 && maxi == 0) {
    count = 4;
    // The crossed diagonals give the normal at the centre of the quadrilateral, so a warped one
    // gets that same normal at its four corners.
    p0 = 0, p1 = 2, q0 = 1, q1 = 3;
  } else if (shape == 8) {
    count = maxi;
  }
  if (count > 0) {
    T a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = x[3 * p1 + k] - x[3 * p0 + k];
      b[k] = x[3 * q1 + k] - x[3 * q0 + k];
    }
    double n[3];
    Cross(a, b, n);
    if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) Perp(a, b, n);
    Finish(n);
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k) normals[3 * i + k] = T(n[k]);
    return;
  }
  if (maxi > 4 || lowj > 4) return Lattice(shape, maxi, lowj, x, normals);
  int m = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &m);
  if (m < 1 || m > kShapeNormMaxNodes) return;
  T nat[3 * kShapeNormMaxNodes];
  NodeNats(shape, maxi, maxj, nat);
  for (int i = 0; i < m; ++i) {
    // Nodes on the rim of a quadrilateral have a coordinate of magnitude 1, so a collapsed edge is
    // met here and settled inside NormAt.
    const T rs[2] = {nat[3 * i], nat[3 * i + 1]};
    NormAt(shape, maxi, maxj, x, rs, normals + 3 * i);
  }
}

}  // namespace

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ShapeNormSurf(int shape, int maxi, int maxj, const float* x, const float rs[2],
                       float normal[3])
{
  NormAt(shape, maxi, maxj, x, rs, normal);
}

void vis_ShapeNormSurfdv(int shape, int maxi, int maxj, const double* x, const double rs[2],
                         double normal[3])
{
  NormAt(shape, maxi, maxj, x, rs, normal);
}

void vis_ShapeNodeNormSurf(int shape, int maxi, int maxj, const float* x, float* normals)
{
  NodeNorms(shape, maxi, maxj, x, normals);
}

void vis_ShapeNodeNormSurfdv(int shape, int maxi, int maxj, const double* x, double* normals)
{
  NodeNorms(shape, maxi, maxj, x, normals);
}

void vis_LatticeNodeNorm(int shape, int maxi, int maxj, const float* x, float* normals)
{
  Lattice(shape, maxi, maxj, x, normals);
}

void vis_LatticeNodeNormdv(int shape, int maxi, int maxj, const double* x, double* normals)
{
  Lattice(shape, maxi, maxj, x, normals);
}

void vis_PerpFromTang(const float a[3], const float b[3], double out[3])
{
  Perp(a, b, out);
}

void vis_PerpFromTangdv(const double a[3], const double b[3], double out[3])
{
  Perp(a, b, out);
}

}  // extern "C"

}  // namespace vis_shapenorm_file
