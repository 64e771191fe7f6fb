#include "vis/vis_ElemChk.h"
#include "vis/vis_ElemPoint.h"
#include "vis/vis_ElemTang.h"
#include "vis/vis_ElemVolume.h"
#include "vis/vis_Lattice_p.h"

#include "vis/vis_Eigen.h"
#include "vis/vis_Gauss.h"
#include "vis/vis_Geom.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_PolyAngle.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeGrad.h"
#include "vis/vis_ShapeJacobianSign.h"
#include "vis/vis_State.h"
#include "vis/vis_Vec3_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cmath>
#include <cstring>

struct vis_ElemChk {
  int ierr;
  int reduced;
  int flags[ELEMCHK_MAX];
  vis_GridFun* gridfun;
  double target;
  double minfactor;
};

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Elements of higher order than this are not measured (the shape tables end
// at four nodes per edge).
constexpr int kChkMaxNodes = 128;
// Lattice elements (more than 4 nodes along a direction) are read whole and
// resampled onto the cubic node set of their shape before they are measured.
constexpr int kChkLatticeNodes = 4096;
// Entity type of elements in the grid function's count query.
constexpr int kChkElem = 4;
constexpr double kChkDeg = 57.29577951308232;
// The feature association type (the element's kind of use).
constexpr int VIS_ASSOC_FEATURE = 0;

// The mesh through the grid function's slots.
struct ChkMesh {
  vis_GridFun* gf;
  void* obj = nullptr;

  explicit ChkMesh(vis_GridFun* g) : gf(g) { vis_GridFunGetObj(g, &obj); }
  template <typename F>
  F Slot(int code) const
  {
    vis_GridFunSlot f = nullptr;
    vis_GridFunGet(gf, code, &f);
    return reinterpret_cast<F>(f);
  }
  bool Count(int enttype, int* n) const
  {
    auto f = Slot<void (*)(void*, int, int*)>(1);
    if (!f) return false;
    f(obj, enttype, n);
    return true;
  }
  bool Topology(int id, int* shape, int* i, int* j, int* k) const
  {
    auto f = Slot<void (*)(void*, int, int*, int*, int*, int*)>(2);
    if (!f) return false;
    f(obj, id, shape, i, j, k);
    return true;
  }
  bool Nodes(int id, int* n, int* nodes) const
  {
    auto f = Slot<void (*)(void*, int, int*, int*)>(3);
    if (!f) return false;
    f(obj, id, n, nodes);
    return true;
  }
  bool Coords(int n, const int* ids, double* x) const
  {
    auto f = Slot<void (*)(void*, int, const int*, double*)>(17);
    if (!f) return false;
    f(obj, n, ids, x);
    return true;
  }
};

// ---- Small vector helpers ---------------------------------------------------

double chk_Len(const double* a)
{
  return std::sqrt(vis_vec3::Dot(a, a));
}
// Made a unit vector; a zero vector stays zero.
void chk_Unit(double* a)
{
  const double l = chk_Len(a);
  if (l > 0)
    for (int k = 0; k < 3; ++k) a[k] /= l;
}
// The angle between two vectors in degrees, 0 to 180, from atan2 so that
// neither nearly parallel nor obtuse pairs lose precision.
double chk_Angle(const double* a, const double* b)
{
  double c[3];
  vis_vec3::Cross(a, b, c);
  return std::atan2(chk_Len(c), vis_vec3::Dot(a, b)) * kChkDeg;
}
double chk_Dist(const double* a, const double* b)
{
  double d[3];
  vis_vec3::Sub(a, b, d);
  return chk_Len(d);
}
// Unit normal of a polygon of n points (the right-hand rule for its
// direction): a triangle's or quadrilateral's is the face normal of its
// corners, a longer polygon's Newell's sum over its edges.
void chk_PolyNormal(int n, const double* const* pts, double* nrm)
{
  if (n == 3 || n == 4) {
    double x[12];
    for (int i = 0; i < n; ++i) std::memcpy(x + 3 * i, pts[i], 3 * sizeof(double));
    vis_ElemFaceNormdv(n, x, 0, nullptr, nrm);
    return;
  }
  nrm[0] = nrm[1] = nrm[2] = 0;
  for (int i = 0; i < n; ++i) {
    const double* a = pts[i];
    const double* b = pts[(i + 1) % n];
    nrm[0] += (a[1] - b[1]) * (a[2] + b[2]);
    nrm[1] += (a[2] - b[2]) * (a[0] + b[0]);
    nrm[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  chk_Unit(nrm);
}
double chk_TriArea(const double* a, const double* b, const double* c)
{
  double x[9], area = 0;
  std::memcpy(x, a, 3 * sizeof(double));
  std::memcpy(x + 3, b, 3 * sizeof(double));
  std::memcpy(x + 6, c, 3 * sizeof(double));
  vis_FaceAreadv(3, x, &area);
  return area;
}

int chk_Dimension(int shape)
{
  static const int dim[10] = {0, 1, 2, 2, 3, 3, 3, 3, 2, 3};
  return shape >= 0 && shape <= 9 ? dim[shape] : 0;
}

// ---- The element ------------------------------------------------------------

struct ChkElem {
  int shape, maxi, maxj, maxk, n;
  int nodes[kChkMaxNodes];
  double x[3 * kChkMaxNodes];
  const double* At(int pos) const { return x + 3 * pos; }
};

// Corners of face f (0-based) as point pointers; the count.
int chk_FaceCorners(const ChkElem& e, int f, const double** pts)
{
  int n = 0, pos[kChkMaxNodes];
  vis_ShapeFaceCorners(e.shape, e.maxi, e.maxj, e.maxk, f, &n, pos);
  for (int i = 0; i < n; ++i) pts[i] = e.At(pos[i]);
  return n;
}

int chk_NumFaces(const ChkElem& e)
{
  int n = 0;
  vis_ShapeNumFace(e.shape, 0, &n);
  return n;
}

int chk_NumEdges(const ChkElem& e)
{
  int n = 0;
  vis_ShapeNumEdge(e.shape, 0, &n);
  return n;
}

void chk_Centre(const ChkElem& e, double* c)
{
  int pos[8], nc = 0;
  vis_ShapeNumCorner(e.shape, 0, &nc);
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  c[0] = c[1] = c[2] = 0;
  for (int i = 0; i < nc; ++i)
    for (int k = 0; k < 3; ++k) c[k] += e.At(pos[i])[k] / nc;
}

// ---- Integration-point loop -------------------------------------------------

struct ChkLoop {
  double measure = 0, wmax = 0, wmin = 0, aspect = 0, skew = 0, dirchange = 0;
  double centroid[3] = {0, 0, 0};
  int points = 0;
};

// Natural extents of the directions and ideal angles of the pairs 0-1, 1-2
// and 2-0, by shape.
void chk_Reference(int shape, double* ext, double* ideal)
{
  static const double kExt[8][3] = {{1, 1, 1}, {2, 1, 1}, {1, 1, 1}, {2, 2, 1},
                                    {1, 1, 1}, {2, 2, 2}, {1, 1, 2}, {2, 2, 2}};
  static const double kIdeal[8][3] = {{60, 60, 60}, {90, 90, 90}, {60, 60, 60}, {90, 90, 90},
                                      {60, 60, 60}, {90, 90, 90}, {60, 90, 90}, {90, 90, 90}};
  for (int k = 0; k < 3; ++k) ext[k] = kExt[shape][k], ideal[k] = kIdeal[shape][k];
}

// Integration order of the element.
int chk_Order(const ChkElem& e, int reduced)
{
  const bool linear = e.maxi <= 2;
  if (reduced) return linear ? 1 : 2;
  if (linear) return e.shape == 2 || e.shape == 4 ? 1 : 2;
  return 3;
}

// Runs the loop over the integration points of a line, surface or solid of
// shapes 1 to 7; false when the shape functions serve no such element.
bool chk_Integrate(const ChkElem& e, int reduced, bool frames, ChkLoop* out)
{
  const int dim = chk_Dimension(e.shape);
  const int d = chk_Order(e, reduced);
  int np = 0;
  if (dim == 3)
    vis_Gauss3DNumPoint(d, e.shape, &np);
  else if (dim == 2)
    vis_Gauss2DNumPoint(1, d, e.shape, &np);
  else
    np = d;
  if (np < 1 || np > 64) return false;
  double ext[3], ideal[3];
  chk_Reference(e.shape, ext, ideal);
  // Unit frames of every point, for the change of direction.
  static thread_local double units[64][4][3][3];
  int nframes = 1;
  for (int j = 0; j < np; ++j) {
    double nat[3] = {0, 0, 0}, f[3] = {1, 1, 1};
    double vals[kChkMaxNodes], der[3 * kChkMaxNodes];
    for (int i = 0; i < 3 * kChkMaxNodes; ++i) der[i] = 0;
    if (dim == 3) {
      vis_Gauss3DPoint(e.shape, j, np, nat, f);
      vis_ShapeFuncdv(0, e.shape, e.maxi, e.maxj, e.maxk, nat, vals, der);
    } else if (dim == 2) {
      vis_Gauss2DPoint(1, e.shape, j, np, nat, f);
      vis_ShapeFuncSurfdv(0, e.shape, e.maxi, e.maxj, nat, vals, der);
    } else {
      vis_Gauss1DPoint(1, j, np, &nat[0], &f[0]);
      vis_ShapeFuncLinedv(0, e.maxi, nat[0], vals, der);
    }
    double c[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, pos[3] = {0, 0, 0};
    for (int i = 0; i < e.n; ++i)
      for (int k = 0; k < 3; ++k) {
        pos[k] += vals[i] * e.At(i)[k];
        for (int m = 0; m < dim; ++m) c[m][k] += der[dim * i + m] * e.At(i)[k];
      }
    double w;
    if (dim == 3) {
      double t[3];
      vis_vec3::Cross(c[1], c[2], t);
      w = vis_vec3::Dot(c[0], t);
    } else if (dim == 2) {
      double t[3];
      vis_vec3::Cross(c[0], c[1], t);
      w = chk_Len(t);
    } else {
      w = chk_Len(c[0]);
    }
    const double W = w * f[0] * f[1] * f[2];
    out->measure += W;
    for (int k = 0; k < 3; ++k) out->centroid[k] += W * pos[k];
    if (j == 0 || w > out->wmax) out->wmax = w;
    if (j == 0 || w < out->wmin) out->wmin = w;
    if (!frames) continue;

    // Corner frames: one for most shapes, one per corner of triangles,
    // wedges (their triangle) and tetrahedra.
    double fr[4][3][3];
    std::memcpy(fr[0], c, sizeof c);
    nframes = 1;
    if (e.shape == 2 || e.shape == 6 || e.shape == 4) {
      nframes = e.shape == 4 ? 4 : 3;
      for (int k = 0; k < 3; ++k) {
        fr[1][0][k] = c[1][k] - c[0][k], fr[1][1][k] = -c[0][k];
        fr[1][2][k] = e.shape == 4 ? c[2][k] - c[0][k] : c[2][k];
        if (e.shape == 4) {
          fr[2][0][k] = c[2][k] - c[1][k], fr[2][1][k] = -c[1][k], fr[2][2][k] = c[0][k] - c[1][k];
          fr[3][0][k] = c[0][k] - c[2][k], fr[3][1][k] = -c[2][k], fr[3][2][k] = c[1][k] - c[2][k];
        } else {
          fr[2][0][k] = -c[1][k], fr[2][1][k] = c[0][k] - c[1][k], fr[2][2][k] = c[2][k];
        }
      }
    }
    double lmax = ext[0] * chk_Len(fr[0][0]), lmin = lmax, skew = 0;
    for (int q = 0; q < nframes; ++q) {
      for (int m = 0; m < dim; ++m) {
        const double l = chk_Len(fr[q][m]) * ext[m];
        if (l > lmax) lmax = l;
        if (l < lmin) lmin = l;
        std::memcpy(units[j][q][m], fr[q][m], sizeof fr[q][m]);
        chk_Unit(units[j][q][m]);
      }
      const int pairs = dim == 3 ? 3 : dim == 2 ? 1 : 0;
      for (int m = 0; m < pairs; ++m) {
        const double a = chk_Angle(units[j][q][m], units[j][q][(m + 1) % 3]);
        const double dev = std::fabs(a - ideal[m]);
        if (dev > skew) skew = dev;
      }
    }
    const double asp = lmin > 0 ? lmax / lmin : 0;
    if (asp > out->aspect) out->aspect = asp;
    if (skew > out->skew) out->skew = skew;
  }
  for (int a = 0; frames && a < np; ++a)
    for (int b = a + 1; b < np; ++b)
      for (int q = 0; q < nframes; ++q)
        for (int m = 0; m < dim; ++m) {
          const double ang = chk_Angle(units[a][q][m], units[b][q][m]);
          if (ang > out->dirchange) out->dirchange = ang;
        }
  out->points = np;
  if (out->measure != 0)
    for (double& v : out->centroid) v /= out->measure;
  else
    out->centroid[0] = out->centroid[1] = out->centroid[2] = 0;
  return true;
}

// ---- Per-element measures ---------------------------------------------------

// Jacobian columns (derivatives of position along the natural directions)
// of element e at natural point nat; the dimension of the shape.
int chk_Columns(const ChkElem& e, const double* nat, double c[3][3])
{
  const int dim = chk_Dimension(e.shape);
  double vals[kChkMaxNodes], der[3 * kChkMaxNodes];
  for (int i = 0; i < 3 * kChkMaxNodes; ++i) der[i] = 0;
  if (dim == 3)
    vis_ShapeFuncdv(0, e.shape, e.maxi, e.maxj, e.maxk, nat, vals, der);
  else if (dim == 2)
    vis_ShapeFuncSurfdv(0, e.shape, e.maxi, e.maxj, nat, vals, der);
  else
    vis_ShapeFuncLinedv(0, e.maxi, nat[0], vals, der);
  for (int m = 0; m < 3; ++m) c[m][0] = c[m][1] = c[m][2] = 0;
  for (int i = 0; i < e.n; ++i)
    for (int m = 0; m < dim; ++m)
      for (int k = 0; k < 3; ++k) c[m][k] += der[dim * i + m] * e.At(i)[k];
  return dim;
}

// Smallest Jacobian over the corner nodes: det J in 3D (status aside: the
// measure is the value); in 2D the area
// rate along the normal of the first three corners; in 1D the rate along
// the chord, so that a fold reads negative.
double chk_CornerJacobian(const ChkElem& e)
{
  if (chk_Dimension(e.shape) == 3) {
    double det[8];
    int status = -1, nc = 0;
    vis_JacobianDetNodesSoliddv(1, e.shape, e.maxi, e.maxj, e.maxk, e.x, det, &status);
    if (status < 0) return 0;  // an element the gradient arrays do not hold
    vis_ShapeNumCorner(e.shape, 0, &nc);
    double r = det[0];
    for (int i = 1; i < nc; ++i) r = std::fmin(r, det[i]);
    return r;
  }
  if (e.shape == 1 || e.shape == 2 || e.shape == 3) {
    // corners the sign checks refuse keep 0, as a collapsed element would
    double v[4] = {0, 0, 0, 0};
    int flag = 0, nc = 0;
    vis_ShapeNumCorner(e.shape, 0, &nc);
    if (e.shape == 1)
      vis_ShapeLineJacSigndv(1, 1, e.maxi, e.x, v, &flag);
    else
      vis_ShapeSurfJacSigndv(1, e.shape, e.maxi, e.maxj, e.x, v, &flag);
    double r = v[0];
    for (int i = 1; i < nc; ++i)
      if (v[i] < r) r = v[i];
    return r;
  }
  // other shapes: the area rate along the normal of the first three corners
  int nc = 0, pos[8];
  vis_ShapeNumCorner(e.shape, 0, &nc);
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  static thread_local double nat[3 * kChkMaxNodes];
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat);
  double ref[3] = {0, 0, 0};
  const int dim = chk_Dimension(e.shape);
  if (dim == 2) {
    const double* p[3] = {e.At(pos[0]), e.At(pos[1]), e.At(pos[2])};
    chk_PolyNormal(3, p, ref);
  }
  double r = 0;
  for (int i = 0; i < nc; ++i) {
    double c[3][3], t[3], v;
    chk_Columns(e, nat + 3 * pos[i], c);
    vis_vec3::Cross(c[0], c[1], t);
    v = vis_vec3::Dot(t, ref);
    if (i == 0 || v < r) r = v;
  }
  return r;
}

// Largest offset of a middle node from the midpoint of its two ends,
// relative to their distance: the three-node edges, with centre nodes also
// the diagonals of each nine-node face and the main diagonal of the 27-node
// hexahedron (its face and body lattices run corner, middle, corner).
double chk_MidNodeOffset(const ChkElem& e)
{
  double r = 0;
  auto triple = [&](int a, int m, int b) {
    const double len = chk_Dist(e.At(a), e.At(b));
    if (len == 0) return;
    double mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (e.At(a)[k] + e.At(b)[k]);
    const double off = chk_Dist(e.At(m), mid) / len;
    if (off > r) r = off;
  };
  for (int ed = 0; ed < chk_NumEdges(e); ++ed) {
    int n = 0, pos[kChkMaxNodes];
    vis_ShapeEdgeNodes(e.shape, e.maxi, e.maxj, e.maxk, ed, &n, pos);
    if (n == 3) triple(pos[0], pos[1], pos[2]);
  }
  if (e.maxj == 3) {
    for (int f = 0; f < chk_NumFaces(e); ++f) {
      int n = 0, pos[kChkMaxNodes];
      vis_ShapeFaceNodes(e.shape, e.maxi, e.maxj, e.maxk, f, &n, pos);
      if (n != 9) continue;
      triple(pos[0], pos[4], pos[8]);
      triple(pos[2], pos[4], pos[6]);
    }
    if (e.shape == 7 && e.n == 27) triple(0, 13, 26);
  }
  return r;
}

// Largest rotation rate of the unit natural directions of the straight-sided
// element at its centre: the imaginary part of the complex eigenvalue pair of
// the gradient of each unit direction field (a field that only stretches or
// shears has real eigenvalues and does not count).
double chk_Twist(const ChkElem& e)
{
  int nc = 0, pos[8];
  vis_ShapeNumCorner(e.shape, 0, &nc);
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  static thread_local ChkElem lin;
  lin.shape = e.shape, lin.maxi = lin.maxj = lin.maxk = 0, lin.n = nc;
  for (int i = 0; i < nc; ++i) std::memcpy(lin.x + 3 * i, e.At(pos[i]), 3 * sizeof(double));
  double nat[3 * 8];
  vis_ShapeNodeNat(e.shape, 0, 0, 0, nat);
  const int dim = chk_Dimension(e.shape);
  double cols[8][3][3];
  for (int i = 0; i < nc; ++i) {
    chk_Columns(lin, nat + 3 * i, cols[i]);
    for (int m = 0; m < dim; ++m) chk_Unit(cols[i][m]);
  }
  // Cartesian gradients of the linear shape functions at the centre.
  double ctr[3], vals[8], der[24] = {0}, c[3][3];
  vis_ShapeCenterNat(e.shape, ctr);
  if (dim == 3)
    vis_ShapeFuncdv(0, e.shape, 0, 0, 0, ctr, vals, der);
  else
    vis_ShapeFuncSurfdv(0, e.shape, 0, 0, ctr, vals, der);
  chk_Columns(lin, ctr, c);
  double a[3][3];  // a[m]: the gradient of natural coordinate m
  if (dim == 3) {
    double t[3];
    vis_vec3::Cross(c[1], c[2], t);
    const double det = vis_vec3::Dot(c[0], t);
    if (det == 0) return 0;
    vis_vec3::Cross(c[1], c[2], a[0]);
    vis_vec3::Cross(c[2], c[0], a[1]);
    vis_vec3::Cross(c[0], c[1], a[2]);
    for (auto& v : a)
      for (double& x : v) x /= det;
  } else {
    double n[3];
    vis_vec3::Cross(c[0], c[1], n);
    const double nn = vis_vec3::Dot(n, n);
    if (nn == 0) return 0;
    vis_vec3::Cross(c[1], n, a[0]);
    vis_vec3::Cross(n, c[0], a[1]);
    for (int m = 0; m < 2; ++m)
      for (double& x : a[m]) x /= nn;
    a[2][0] = a[2][1] = a[2][2] = 0;
  }
  double r = 0;
  for (int j = 0; j < dim; ++j) {
    double g[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < nc; ++i) {
      double grad[3] = {0, 0, 0};
      for (int m = 0; m < dim; ++m)
        for (int q = 0; q < 3; ++q) grad[q] += der[dim * i + m] * a[m][q];
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) g[p][q] += cols[i][j][p] * grad[q];
    }
    // Only a complex pair counts: a repeated or real spectrum is refused (err)
    // or has no imaginary part.
    int nreal = 0, err = 0;
    double val[3][2], vec[3][3][2];
    vis_Eigen3dv(g, 0, &nreal, val, vec, &err);
    if (err == 0 && nreal == 1) r = std::fmax(r, std::fabs(val[1][1]));
  }
  return r;
}

// Smallest cosine between the outward normal of a side (an edge of a
// surface element, a face of a solid) and the direction from the element's
// centre to the side's centre: below 0 a side faces inwards.
double chk_FaceOrient(const ChkMesh& mesh, int index, int shape, int nx, const double* x,
                      int expect)
{
  double c[3] = {0, 0, 0};
  const int nn = shape <= 7 && expect > 0 && expect <= nx ? expect : nx;
  for (int i = 0; i < nn; ++i)
    for (int k = 0; k < 3; ++k) c[k] += x[3 * i + k] / nn;
  const int ent = chk_Dimension(shape) == 2 ? 2 : 3;
  auto fnum = mesh.Slot<void (*)(void*, int, int, int*)>(8);
  auto fcorn = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(22);
  if (!fnum || !fcorn) return 1;
  int count = 0;
  fnum(mesh.obj, ent, index, &count);
  double r = 1;
  for (int k = 1; k <= count; ++k) {
    int n = 0, pos[kChkMaxNodes];
    fcorn(mesh.obj, ent, index, k, &n, pos);
    if (n < 2 || n > kChkMaxNodes) continue;
    const double* p[kChkMaxNodes];
    double f[3] = {0, 0, 0}, d[3], nrm[3];
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      ok = ok && pos[i] >= 1 && pos[i] <= nx;
      if (!ok) break;
      p[i] = x + 3 * (pos[i] - 1);
      for (int q = 0; q < 3; ++q) f[q] += p[i][q] / n;
    }
    if (!ok) continue;
    vis_vec3::Sub(f, c, d);
    chk_Unit(d);
    if (n == 2) {
      const double z[3] = {0, 0, 1};
      double t[3];
      vis_vec3::Sub(p[1], p[0], t);
      vis_vec3::Cross(t, z, nrm);
      chk_Unit(nrm);
    } else {
      chk_PolyNormal(n, p, nrm);
    }
    const double cs = vis_vec3::Dot(nrm, d);
    if (cs < r) r = cs;
  }
  return r;
}

// The lattice element's n points x resampled onto the cubic node set of its
// shape through single precision, written into e as the element of orders
// 4, 4, 4; false (e untouched) where the cells do not divide the shape.
bool chk_LatticeToCubic(ChkElem* e, const double* x)
{
  static thread_local float in[3 * kChkLatticeNodes];
  for (int i = 0; i < 3 * e->n; ++i) in[i] = float(x[i]);
  int m = 0;
  vis_ShapeNumNode(e->shape, 4, 4, 4, &m);
  if (m < 1 || m > 64) return false;
  float cubic[3 * 64];
  for (int i = 0; i < 3 * m; ++i) cubic[i] = std::nanf("");
  vis_ElemLatticeToCubic(e->shape, e->maxi, e->maxj, e->maxk, in, cubic);
  if (std::isnan(cubic[0])) return false;
  for (int i = 0; i < 3 * m; ++i) e->x[i] = cubic[i];
  e->maxi = e->maxj = e->maxk = 4;
  e->n = m;
  return true;
}

// Largest corner-triangle area over a quarter of their sum, over the
// quadrilateral faces; at least 1.
double chk_Taper(const ChkElem& e)
{
  double r = 1;
  const double* p[kChkMaxNodes];
  for (int f = 0; f < chk_NumFaces(e); ++f) {
    if (chk_FaceCorners(e, f, p) != 4) continue;
    double s = 0, m = 0;
    for (int k = 0; k < 4; ++k) {
      const double a = chk_TriArea(p[k], p[(k + 1) % 4], p[(k + 2) % 4]);
      s += a;
      if (a > m) m = a;
    }
    if (s > 0 && m / (0.25 * s) > r) r = m / (0.25 * s);
  }
  return r;
}

// Smallest and largest interior corner angle of the faces.
void chk_FaceAngles(const ChkElem& e, double* amin, double* amax)
{
  *amin = 360, *amax = 0;
  const double* p[kChkMaxNodes];
  for (int f = 0; f < chk_NumFaces(e); ++f) {
    const int n = chk_FaceCorners(e, f, p);
    if (n < 3) continue;
    double nrm[3];
    chk_PolyNormal(n, p, nrm);
    if (n == 3 || n == 4) {
      // Triangles and quadrilaterals through the kit's polygon angles, signed
      // about the face normal so that a re-entrant corner reads above 180.
      double corners[12], lengths[4], angles[4], big;
      int at;
      for (int k = 0; k < n; ++k)
        for (int m = 0; m < 3; ++m) corners[3 * k + m] = p[k][m];
      vis_PolyAnglesdv(n == 3 ? 2 : 3, nrm, corners, lengths, angles, &at, &big);
      for (int k = 0; k < n; ++k) {
        if (angles[k] < *amin) *amin = angles[k];
        if (angles[k] > *amax) *amax = angles[k];
      }
      continue;
    }
    for (int k = 0; k < n; ++k) {
      double a[3], b[3], c[3];
      vis_vec3::Sub(p[(k + 1) % n], p[k], a);
      vis_vec3::Sub(p[(k + n - 1) % n], p[k], b);
      vis_vec3::Cross(a, b, c);
      // Signed about the face normal, so a re-entrant corner reads above 180.
      double ang = std::atan2(vis_vec3::Dot(c, nrm), vis_vec3::Dot(a, b)) * kChkDeg;
      if (ang < 0) ang += 360;
      if (ang < *amin) *amin = ang;
      if (ang > *amax) *amax = ang;
    }
  }
}

// Interior dihedral angles along the edges of a solid: 180 degrees less the
// angle between the outward normals of the two faces, from atan2, so that
// an obtuse angle reads as such instead of as its supplement.
void chk_Dihedral(const ChkElem& e, double* amin, double* amax)
{
  *amin = 360, *amax = 0;
  double normals[6][3], centre[3];
  chk_Centre(e, centre);
  const double* p[kChkMaxNodes];
  const int nf = chk_NumFaces(e);
  for (int f = 0; f < nf && f < 6; ++f) {
    const int n = chk_FaceCorners(e, f, p);
    chk_PolyNormal(n, p, normals[f]);
    double fc[3] = {0, 0, 0}, d[3];
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) fc[k] += p[i][k] / n;
    vis_vec3::Sub(fc, centre, d);
    if (vis_vec3::Dot(d, normals[f]) < 0)
      for (double& v : normals[f]) v = -v;
  }
  for (int ed = 0; ed < chk_NumEdges(e); ++ed) {
    int n = 0, faces[4];
    vis_ShapeEdgeFaces(e.shape, ed, &n, faces);
    if (n != 2 || faces[0] >= nf || faces[1] >= nf) continue;
    const double ang = 180 - chk_Angle(normals[faces[0]], normals[faces[1]]);
    if (ang < *amin) *amin = ang;
    if (ang > *amax) *amax = ang;
  }
}

// Largest angle between corner normals (mode 0) or fold along a diagonal
// (mode 1) of the quadrilateral faces.
double chk_QuadWarp(const ChkElem& e, int mode)
{
  double r = 0;
  const double* p[kChkMaxNodes];
  for (int f = 0; f < chk_NumFaces(e); ++f) {
    if (chk_FaceCorners(e, f, p) != 4) continue;
    auto normal = [&](int a, int b, int c, double* nrm) {
      double u[3], v[3];
      vis_vec3::Sub(p[b], p[a], u);
      vis_vec3::Sub(p[c], p[a], v);
      vis_vec3::Cross(u, v, nrm);
      chk_Unit(nrm);
    };
    double value = 0;
    if (mode == 0) {
      double n[4][3];
      for (int k = 0; k < 4; ++k) normal(k, (k + 1) % 4, (k + 3) % 4, n[k]);
      for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) value = std::fmax(value, chk_Angle(n[a], n[b]));
    } else {
      double n1[3], n2[3], n3[3], n4[3];
      normal(0, 1, 3, n1);
      normal(2, 3, 1, n2);
      normal(1, 2, 0, n3);
      normal(3, 0, 2, n4);
      value = std::fmax(chk_Angle(n1, n2), chk_Angle(n3, n4));
    }
    r = std::fmax(r, value);
  }
  return r;
}

// Largest deviation from 90 degrees of the lines joining edge midpoints.
double chk_FaceSkew(const ChkElem& e)
{
  double r = 0;
  const double* p[kChkMaxNodes];
  for (int f = 0; f < chk_NumFaces(e); ++f) {
    const int n = chk_FaceCorners(e, f, p);
    if (n != 3 && n != 4) continue;
    double mid[4][3];
    for (int k = 0; k < n; ++k)
      for (int m = 0; m < 3; ++m) mid[k][m] = 0.5 * (p[k][m] + p[(k + 1) % n][m]);
    double c = 0;
    if (n == 4) {
      double u[3], v[3];
      vis_vec3::Sub(mid[2], mid[0], u);
      vis_vec3::Sub(mid[3], mid[1], v);
      chk_Unit(u);
      chk_Unit(v);
      c = std::fabs(vis_vec3::Dot(u, v));
    } else {
      for (int k = 0; k < 3; ++k) {
        // Corner k to the midpoint of the opposite edge, against the line
        // joining the midpoints of the other two edges.
        double u[3], v[3];
        vis_vec3::Sub(mid[(k + 1) % 3], p[k], u);
        vis_vec3::Sub(mid[(k + 2) % 3], mid[k], v);
        chk_Unit(u);
        chk_Unit(v);
        c = std::fmax(c, std::fabs(vis_vec3::Dot(u, v)));
      }
    }
    r = std::fmax(r, std::fabs(std::acos(std::fmin(c, 1.0)) * kChkDeg - 90));
  }
  return r;
}

// Shortest and longest edge, first node to last node.
void chk_Edges(const ChkElem& e, double* emin, double* emax)
{
  *emin = *emax = 0;
  int pos[kChkMaxNodes];
  const int ne = e.shape == 8 ? e.n - 1 : chk_NumEdges(e);
  for (int ed = 0; ed < ne; ++ed) {
    int n = 0;
    double l;
    if (e.shape == 8) {
      l = chk_Dist(e.At(ed), e.At(ed + 1));
    } else {
      vis_ShapeEdgeNodes(e.shape, e.maxi, e.maxj, e.maxk, ed, &n, pos);
      if (n < 2) continue;
      l = chk_Dist(e.At(pos[0]), e.At(pos[n - 1]));
    }
    if (ed == 0 || l < *emin) *emin = l;
    if (ed == 0 || l > *emax) *emax = l;
  }
}

// Circumradius over shortest edge (triangle, tetrahedron, wedge).
double chk_CircumRatio(const ChkElem& e)
{
  double l2 = -1;
  for (int ed = 0; ed < chk_NumEdges(e) && ed < 6; ++ed) {
    int pos[2];
    vis_ShapeEdgeCorners(e.shape, e.maxi, e.maxj, e.maxk, ed, pos);
    double d[3];
    vis_vec3::Sub(e.At(pos[1]), e.At(pos[0]), d);
    for (double& v : d)
      if (std::fabs(v) <= 1.0e-12) v = 0;
    if (l2 < 0 || vis_vec3::Dot(d, d) < l2) l2 = vis_vec3::Dot(d, d);
  }
  if (l2 <= 0) return 0;
  int pos[8];
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  double pts[12], centre[3], radius = 0;
  const int nc = e.shape == 4 ? 4 : 3;
  for (int i = 0; i < nc; ++i) std::memcpy(pts + 3 * i, e.At(pos[i]), 3 * sizeof(double));
  if (nc == 4)
    vis_CircumSpheredv(pts, centre, &radius);
  else
    vis_CircumCircle3Ddv(pts, centre, &radius);
  return radius / std::sqrt(l2);
}

// Longest edge over the smallest altitude (triangle, tetrahedron).
double chk_AltitudeRatio(const ChkElem& e)
{
  int pos[4];
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  const int nc = e.shape == 4 ? 4 : 3;
  double lmax = 0, hmin = -1;
  for (int a = 0; a < nc; ++a)
    for (int b = a + 1; b < nc; ++b) lmax = std::fmax(lmax, chk_Dist(e.At(pos[a]), e.At(pos[b])));
  for (int k = 0; k < nc; ++k) {
    const double* q = e.At(pos[k]);
    const double* o[3];
    for (int i = 0, m = 0; i < nc; ++i)
      if (i != k) o[m++] = e.At(pos[i]);
    double h;
    if (nc == 3) {
      const double base = chk_Dist(o[0], o[1]);
      h = base > 0 ? 2 * chk_TriArea(q, o[0], o[1]) / base : 0;
    } else {
      double nrm[3];
      chk_PolyNormal(3, o, nrm);
      double d[3];
      vis_vec3::Sub(q, o[0], d);
      h = std::fabs(vis_vec3::Dot(d, nrm));
    }
    if (hmin < 0 || h < hmin) hmin = h;
  }
  return hmin > 0 ? lmax / hmin : 1.0e12;
}

// Edge of the regular element of the same measure, per shape.
double chk_EquivEdge(int shape, double m)
{
  static const double kFactor[10] = {1.0,
                                     1.0,
                                     1.519671371303185,
                                     1.0,
                                     2.0396487712860107,
                                     1.6188703775405884,
                                     1.3218021392822266,
                                     1.0,
                                     1.0,
                                     1.0};
  const int dim = chk_Dimension(shape);
  const double root = dim == 3 ? std::cbrt(m) : dim == 2 ? std::sqrt(std::fabs(m)) : m;
  return root * kFactor[shape];
}

// The single-precision variants: runs the double call and, when it
// succeeds, converts its n results (magnitudes not above 1e-37 read 0). An
// error code pending from before stays unless the call fails.
template <typename F>
bool chk_Narrowed(vis_ElemChk* p, F call, const double* d, int n, float* out)
{
  const int before = p->ierr;
  p->ierr = 0;
  call();
  if (p->ierr != 0) return false;
  p->ierr = before;
  for (int k = 0; k < n; ++k) out[k] = d[k] > 1.0e-37 || d[k] < -1.0e-37 ? float(d[k]) : 0.0f;
  return true;
}

}  // namespace

vis_ElemChk* vis_ElemChkBegin(void)
{
  vis_ElemChk* p = static_cast<vis_ElemChk*>(vsy_Malloc(sizeof(vis_ElemChk)));
  if (!p) {
    vsy_ErrorReport("ElemChk", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  p->target = 0.1;
  return p;
}

void vis_ElemChkEnd(vis_ElemChk* p)
{
  vsy_Free(p);
}

int vis_ElemChkError(vis_ElemChk* p)
{
  return vsy_record::takeError(p);
}

void vis_ElemChkSetObject(vis_ElemChk* p, int objecttype, void* object)
{
  if (objecttype != 2070)
    return reportInt(p, "vis_ElemChkSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  p->gridfun = static_cast<vis_GridFun*>(object);
}

void vis_ElemChkSetType(vis_ElemChk* p, int type, int flag)
{
  if (type == -1) {
    for (int& f : p->flags) f = flag;
  } else if (type >= 0 && type < ELEMCHK_MAX) {
    p->flags[type] = flag;
  } else {
    reportInt(p, "vis_ElemChkSetType", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vis_ElemChkGetType(vis_ElemChk* p, int type, int* flag)
{
  // A query: reported, but the record's error code is left alone.
  if (type < 0 || type >= ELEMCHK_MAX)
    return vsy_record::reportQueryInt("vis_ElemChkGetType", SYS_ERROR_ENUM, "type= %d", type);
  *flag = p->flags[type];
}

void vis_ElemChkSetParami(vis_ElemChk* p, int type, int value)
{
  if (type != 1) return reportInt(p, "vis_ElemChkSetParami", SYS_ERROR_ENUM, "type= %d", type);
  p->reduced = value;
}

void vis_ElemChkSetParamd(vis_ElemChk* p, int type, double value)
{
  const char* fn = "vis_ElemChkSetParamd";
  if (type != 1 && type != 2) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (value < 0) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "param= %e", value);
    return report(p, fn, SYS_ERROR_VALUE, msg);
  }
  (type == 1 ? p->target : p->minfactor) = value;
}

void vis_ElemChkDatadv(vis_ElemChk* p, int index, double* results)
{
  const char* fn = "vis_ElemChkDatadv";
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  ChkMesh mesh(p->gridfun);
  int count = 0;
  if (!mesh.Count(kChkElem, &count) || index < 1 || index > count)
    return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  for (int t = 0; t < ELEMCHK_MAX; ++t) results[t] = 0;
  const int* on = p->flags;

  static thread_local ChkElem e;
  e.shape = -1, e.maxi = e.maxj = e.maxk = 0, e.n = 0;
  mesh.Topology(index, &e.shape, &e.maxi, &e.maxj, &e.maxk);
  const int dim = chk_Dimension(e.shape);
  if (e.shape < 0 || e.shape > 9 || dim == 0) return;
  int expect = 0;
  if (e.shape <= 8) vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &expect);
  if (e.shape == 8) expect = e.maxi;
  // Only elements whose node list the checker can hold are measured: the
  // list's size is asked first where the mesh answers it, else the largest.
  int size = 0;
  if (auto fsize = mesh.Slot<void (*)(void*, int, int*)>(20))
    fsize(mesh.obj, index, &size);
  else if (auto fmax = mesh.Slot<void (*)(void*, int*)>(4))
    fmax(mesh.obj, &size);
  else
    return;
  const bool lattice =
      e.shape <= 7 && (e.maxi > 4 || (e.maxj & 0xffff) > 4 || e.maxk > 4) && (e.maxj >> 16) == 0;
  if (lattice) expect = vis_lattice::NodeCount(e.shape, e.maxi, e.maxj, e.maxk);
  const int limit = lattice ? kChkLatticeNodes : kChkMaxNodes;
  if (size < 1 || size > limit || expect > limit) return;
  static thread_local int latticeNodes[kChkLatticeNodes];
  static thread_local double latticeX[3 * kChkLatticeNodes];
  int* nodes = lattice ? latticeNodes : e.nodes;
  double* x = lattice ? latticeX : e.x;
  if (!mesh.Nodes(index, &e.n, nodes) || e.n < 1 || e.n > limit) return;
  if (!mesh.Coords(e.n, nodes, x)) return;

  if (on[ELEMCHK_DIMENSION] == 1) results[ELEMCHK_DIMENSION] = dim;
  if (on[ELEMCHK_FACEORIENT] == 1) {
    int feature = 0;
    const int ids[1] = {index};
    if (auto fa = mesh.Slot<void (*)(void*, int, int, const int*, int*)>(7))
      fa(mesh.obj, VIS_ASSOC_FEATURE, 1, ids, &feature);
    if (feature == 1)
      results[ELEMCHK_FACEORIENT] = chk_FaceOrient(mesh, index, e.shape, e.n, x, expect);
  }
  if (lattice) {
    // Measured as the element of orders 4, 4, 4 through the same points,
    // resampled in single precision; a lattice the cells do not divide (a
    // pyramid) or an incomplete one is not measured.
    if (e.n != expect || !chk_LatticeToCubic(&e, x)) return;
    expect = e.n;
  }
  if (on[ELEMCHK_ORDER] == 1) results[ELEMCHK_ORDER] = e.shape >= 8 || e.maxi == 0 ? 1 : e.maxi - 1;
  if (e.shape != 9 && (on[ELEMCHK_EDGEMIN] == 1 || on[ELEMCHK_EDGEMAX] == 1)) {
    double a, b;
    chk_Edges(e, &a, &b);
    if (on[ELEMCHK_EDGEMIN] == 1) results[ELEMCHK_EDGEMIN] = a;
    if (on[ELEMCHK_EDGEMAX] == 1) results[ELEMCHK_EDGEMAX] = b;
  }
  if (e.shape >= 8 || e.n != expect) return;

  static const int kLoopTypes[] = {0, 1, 2, 3, 5, 7, 11, 12, 13, 18};
  bool loop = false, frames = false;
  for (int t : kLoopTypes) loop |= on[t] == 1;
  frames = on[ELEMCHK_ASPECT] == 1 || on[ELEMCHK_SKEW] == 1 || on[ELEMCHK_DIRCHANGE] == 1;
  ChkLoop l;
  if (loop && chk_Integrate(e, p->reduced, frames, &l)) {
    if (on[ELEMCHK_MEASURE] == 1) results[ELEMCHK_MEASURE] = l.measure;
    if (on[ELEMCHK_JACRATIO] == 1) results[ELEMCHK_JACRATIO] = l.wmin != 0 ? l.wmax / l.wmin : 0;
    if (on[ELEMCHK_JACMIN] == 1) results[ELEMCHK_JACMIN] = l.wmin;
    if (on[ELEMCHK_ASPECT] == 1) results[ELEMCHK_ASPECT] = l.aspect;
    if (on[ELEMCHK_SKEW] == 1) results[ELEMCHK_SKEW] = l.skew;
    if (on[ELEMCHK_DIRCHANGE] == 1) results[ELEMCHK_DIRCHANGE] = l.dirchange;
    for (int k = 0; k < 3; ++k)
      if (on[ELEMCHK_CENTROIDX + k] == 1) results[ELEMCHK_CENTROIDX + k] = l.centroid[k];
    if (on[ELEMCHK_EQUIVEDGE] == 1) results[ELEMCHK_EQUIVEDGE] = chk_EquivEdge(e.shape, l.measure);
  }
  if (dim >= 2 && on[ELEMCHK_TAPER] == 1) results[ELEMCHK_TAPER] = chk_Taper(e);
  if ((e.shape == 2 || e.shape == 4 || e.shape == 6) && on[ELEMCHK_CIRCUMRATIO] == 1)
    results[ELEMCHK_CIRCUMRATIO] = chk_CircumRatio(e);
  if (dim >= 2 && (on[ELEMCHK_ANGLEMIN] == 1 || on[ELEMCHK_ANGLEMAX] == 1)) {
    double a, b;
    chk_FaceAngles(e, &a, &b);
    if (on[ELEMCHK_ANGLEMIN] == 1) results[ELEMCHK_ANGLEMIN] = a;
    if (on[ELEMCHK_ANGLEMAX] == 1) results[ELEMCHK_ANGLEMAX] = b;
  }
  if (dim == 3 && (on[ELEMCHK_DIHEDRALMIN] == 1 || on[ELEMCHK_DIHEDRALMAX] == 1)) {
    double a, b;
    chk_Dihedral(e, &a, &b);
    if (on[ELEMCHK_DIHEDRALMIN] == 1) results[ELEMCHK_DIHEDRALMIN] = a;
    if (on[ELEMCHK_DIHEDRALMAX] == 1) results[ELEMCHK_DIHEDRALMAX] = b;
  }
  const bool quadfaces = e.shape == 3 || e.shape == 5 || e.shape == 6 || e.shape == 7;
  if (quadfaces && on[ELEMCHK_WARPNORMAL] == 1) results[ELEMCHK_WARPNORMAL] = chk_QuadWarp(e, 0);
  if (quadfaces && on[ELEMCHK_WARPFOLD] == 1) results[ELEMCHK_WARPFOLD] = chk_QuadWarp(e, 1);
  if (dim >= 2 && on[ELEMCHK_FACESKEW] == 1) results[ELEMCHK_FACESKEW] = chk_FaceSkew(e);
  if ((e.shape == 2 || e.shape == 4) && on[ELEMCHK_ALTITUDERATIO] == 1)
    results[ELEMCHK_ALTITUDERATIO] = chk_AltitudeRatio(e);
  if (on[ELEMCHK_TWIST] == 1 && dim >= 2) results[ELEMCHK_TWIST] = chk_Twist(e);
  if (on[ELEMCHK_CORNERJACMIN] == 1) results[ELEMCHK_CORNERJACMIN] = chk_CornerJacobian(e);
  if (on[ELEMCHK_MIDNODEOFFSET] == 1 && e.maxi == 3 && dim >= 2)
    results[ELEMCHK_MIDNODEOFFSET] = chk_MidNodeOffset(e);
  if (dim == 3 && on[ELEMCHK_CORNERVOLUME] == 1) {
    // The straight-sided solid: the same element with linear orders over its
    // corners.
    static thread_local ChkElem lin;
    int pos[8], nc = 0;
    vis_ShapeNumCorner(e.shape, 0, &nc);
    vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
    lin.shape = e.shape, lin.maxi = lin.maxj = lin.maxk = 0, lin.n = nc;
    for (int i = 0; i < nc; ++i) std::memcpy(lin.x + 3 * i, e.At(pos[i]), 3 * sizeof(double));
    ChkLoop v;
    if (chk_Integrate(lin, 0, false, &v)) results[ELEMCHK_CORNERVOLUME] = v.measure;
  }
}

void vis_ElemChkData(vis_ElemChk* p, int index, float* results)
{
  double d[ELEMCHK_MAX];
  chk_Narrowed(
      p, [&] { vis_ElemChkDatadv(p, index, d); }, d, ELEMCHK_MAX, results);
}

namespace {

// The checks shared by Norm and Delaunay: a group of elements holding
// index, a grid function and index among its elements. false after
// reporting under fn.
bool chk_Target(vis_ElemChk* p, const char* fn, vis_Group* group, int index, int* count)
{
  if (group) {
    int nument = 0, parent = 0, child = 0;
    vis_GroupInq(group, &nument, &parent, &child);
    if (parent != 4) return report(p, fn, SYS_ERROR_VALUE, ""), false;
    int v = 0;
    if (index >= 1 && index <= nument) vis_GroupGetIndex(group, index, &v);
    if (v == 0) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index), false;
  }
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object"), false;
  ChkMesh mesh(p->gridfun);
  if (!mesh.Count(kChkElem, count) || index < 1 || index > *count)
    return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index), false;
  return true;
}

bool chk_InGroup(vis_Group* group, int e)
{
  if (!group) return true;
  int nument = 0, parent = 0, child = 0, v = 0;
  vis_GroupInq(group, &nument, &parent, &child);
  if (e >= 1 && e <= nument) vis_GroupGetIndex(group, e, &v);
  return v != 0;
}

// The element's topology and node list (false for an element the checker
// cannot hold).
bool chk_Read(const ChkMesh& mesh, int index, ChkElem* e, bool coords)
{
  e->shape = -1, e->maxi = e->maxj = e->maxk = 0, e->n = 0;
  if (!mesh.Topology(index, &e->shape, &e->maxi, &e->maxj, &e->maxk)) return false;
  int size = 0;
  if (auto fsize = mesh.Slot<void (*)(void*, int, int*)>(20))
    fsize(mesh.obj, index, &size);
  else if (auto fmax = mesh.Slot<void (*)(void*, int*)>(4))
    fmax(mesh.obj, &size);
  if (size < 1 || size > kChkMaxNodes) return false;
  if (!mesh.Nodes(index, &e->n, e->nodes) || e->n < 1 || e->n > kChkMaxNodes) return false;
  return !coords || mesh.Coords(e->n, e->nodes, e->x);
}

}  // namespace

void vis_ElemChkNorm(vis_ElemChk* p, vis_Group* group, int index, double normal[3], int* edgeflags)
{
  int count = 0;
  if (!chk_Target(p, "vis_ElemChkNorm", group, index, &count)) return;
  normal[0] = normal[1] = normal[2] = 0;
  *edgeflags = 0;
  ChkMesh mesh(p->gridfun);
  static thread_local ChkElem e;
  if (!chk_Read(mesh, index, &e, true)) return;
  if (e.shape != 2 && e.shape != 3 && e.shape != 8) return;
  // The normal at the natural centre; a polygon from its corners.
  if (e.shape == 8) {
    const double* pts[kChkMaxNodes];
    for (int i = 0; i < e.n; ++i) pts[i] = e.At(i);
    chk_PolyNormal(e.n, pts, normal);
  } else {
    int expect = 0;
    vis_ShapeNumNode(e.shape, e.maxi, e.maxj, 0, &expect);
    if (expect != e.n) return;
    double ctr[3], c[3][3];
    vis_ShapeCenterNat(e.shape, ctr);
    chk_Columns(e, ctr, c);
    vis_vec3::Cross(c[0], c[1], normal);
    chk_Unit(normal);
  }
  auto fnum = mesh.Slot<void (*)(void*, int, int, int*)>(8);
  auto fadj = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(11);
  auto fcorn = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(22);
  if (!fnum || !fadj || !fcorn) return;
  int nedge = 0;
  fnum(mesh.obj, 2, index, &nedge);
  // Corner nodes (a, b) of edge no of element q.
  auto ends = [&](int q, const ChkElem& el, int no, int* a, int* b) {
    int n = 0, pos[kChkMaxNodes];
    fcorn(mesh.obj, 2, q, no, &n, pos);
    if (n < 2 || pos[0] < 1 || pos[0] > el.n || pos[n - 1] < 1 || pos[n - 1] > el.n) return false;
    *a = el.nodes[pos[0] - 1];
    *b = el.nodes[pos[n - 1] - 1];
    return true;
  };
  static thread_local ChkElem other;
  for (int ed = 0; ed < nedge && ed < 31; ++ed) {
    int a = 0, b = 0;
    if (!ends(index, e, ed + 1, &a, &b)) continue;
    static thread_local int adj[1024];
    int nadj = 0;
    fadj(mesh.obj, 2, index, ed + 1, &nadj, adj);
    for (int i = 0; i < nadj && i < 1024; ++i) {
      const int q = adj[i];
      if (q == index || !chk_InGroup(group, q) || !chk_Read(mesh, q, &other, false)) continue;
      if (other.shape != 2 && other.shape != 3 && other.shape != 8) continue;
      int m = 0;
      fnum(mesh.obj, 2, q, &m);
      for (int k = 1; k <= m; ++k) {
        int c = 0, d = 0;
        if (ends(q, other, k, &c, &d) && c == a && d == b) *edgeflags |= 1 << ed;
      }
    }
  }
}

void vis_ElemChkNormf(vis_ElemChk* p, vis_Group* group, int index, float normal[3], int* edgeflags)
{
  double d[3] = {0, 0, 0};
  int flags = 0;
  if (chk_Narrowed(
          p, [&] { vis_ElemChkNorm(p, group, index, d, &flags); }, d, 3, normal))
    *edgeflags = flags;
}

void vis_ElemChkDelaunay(vis_ElemChk* p, vis_Group* group, int index, int* count, int* nodes)
{
  int numelem = 0;
  if (!chk_Target(p, "vis_ElemChkDelaunay", group, index, &numelem)) return;
  *count = 0;
  ChkMesh mesh(p->gridfun);
  static thread_local ChkElem e, other;
  if (!chk_Read(mesh, index, &e, false) || e.shape != 4) return;
  auto fcorn = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(22);
  auto fadj = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(11);
  if (!fcorn || !fadj) return;
  int nc = 0, pos[kChkMaxNodes];
  fcorn(mesh.obj, 4, index, 0, &nc, pos);
  if (nc != 4) return;
  int corner[4];
  double x[12];
  for (int i = 0; i < 4; ++i) {
    if (pos[i] < 1 || pos[i] > e.n) return;
    corner[i] = e.nodes[pos[i] - 1];
    mesh.Coords(1, &corner[i], x + 3 * i);
  }
  double centre[3] = {0, 0, 0}, radius = 0;
  vis_CircumSpheredv(x, centre, &radius);
  if (radius == 0) return;
  for (int f = 1; f <= 4; ++f) {
    static thread_local int adj[1024];
    int nadj = 0;
    fadj(mesh.obj, 3, index, f, &nadj, adj);
    for (int i = 0; i < nadj && i < 1024; ++i) {
      const int q = adj[i];
      if (q == index || !chk_InGroup(group, q) || !chk_Read(mesh, q, &other, false)) continue;
      if (other.shape != 4 || other.n < 4) continue;
      for (int k = 0; k < 4; ++k) {
        const int v = other.nodes[k];
        if (v == corner[0] || v == corner[1] || v == corner[2] || v == corner[3]) continue;
        double y[3];
        mesh.Coords(1, &v, y);
        if (chk_Dist(y, centre) <= radius && *count < 4) nodes[(*count)++] = v;
        break;
      }
    }
  }
}

namespace {

// The one scalar of element e in state (0 when the state cannot give it).
double chk_Scalar(vis_State* state, int e)
{
  double v = 0;
  vis_StateDatadv(state, 1, &e, &v);
  return v;
}

bool chk_IsScalar(vis_State* state)
{
  int n = 0, parent = 0, child = 0, type = -1;
  vis_StateGetDef(state, &n, &parent, &child, &type);
  return type == 0;
}

// Ints from the kit allocator, freed on scope exit.
struct ChkInts {
  int* v = nullptr;
  explicit ChkInts(size_t n) : v(static_cast<int*>(vsy_Malloc((n ? n : 1) * sizeof(int)))) {}
  ~ChkInts() { vsy_Free(v); }
  ChkInts(const ChkInts&) = delete;
  ChkInts& operator=(const ChkInts&) = delete;
};

// Length, area in the x-y plane or volume of the straight-sided element
// through its corners, by the lowest integration rule; 0 for shapes this
// does not cover.
double chk_StraightMeasure(const ChkMesh& mesh, int index, int shape)
{
  auto fcorn = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(22);
  if (!fcorn) return 0;
  int nc = 0, pos[kChkMaxNodes];
  fcorn(mesh.obj, kChkElem, index, 0, &nc, pos);
  int expect = 0;
  vis_ShapeNumCorner(shape, 0, &expect);
  if (nc != expect || nc < 2 || nc > 8) return 0;
  int n = 0, nodes[kChkMaxNodes];
  if (!mesh.Nodes(index, &n, nodes)) return 0;
  double x[3 * 8];
  for (int i = 0; i < nc; ++i) {
    if (pos[i] < 1 || pos[i] > n) return 0;
    if (!mesh.Coords(1, &nodes[pos[i] - 1], x + 3 * i)) return 0;
  }
  const int dim = chk_Dimension(shape);
  if (dim == 1) return chk_Dist(x, x + 3);
  int np = 0;
  if (dim == 2)
    vis_Gauss2DNumPoint(1, 1, shape, &np);
  else
    vis_Gauss3DNumPoint(1, shape, &np);
  double measure = 0;
  for (int j = 0; j < np; ++j) {
    double nat[3] = {0, 0, 0}, f[3] = {1, 1, 1}, vals[8], der[3 * 8] = {0};
    double c[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    if (dim == 2) {
      vis_Gauss2DPoint(1, shape, j, np, nat, f);
      vis_ShapeFuncSurfdv(0, shape, 2, 0, nat, vals, der);
    } else {
      vis_Gauss3DPoint(shape, j, np, nat, f);
      vis_ShapeFuncdv(0, shape, 2, 0, 0, nat, vals, der);
    }
    for (int i = 0; i < nc; ++i)
      for (int m = 0; m < dim; ++m)
        for (int k = 0; k < 3; ++k) c[m][k] += der[dim * i + m] * x[3 * i + k];
    double det;
    if (dim == 2) {
      det = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    } else {
      double t[3];
      vis_vec3::Cross(c[1], c[2], t);
      det = vis_vec3::Dot(c[0], t);
    }
    measure += det * f[0] * f[1] * f[2];
  }
  return measure;
}

// The checks of Adapt and FaceWeight: a grid function, and a group (NULL
// or of element faces) over its n elements. false after reporting under fn.
bool chk_FaceGroup(vis_ElemChk* p, const char* fn, vis_Group* group, int* n)
{
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object"), false;
  *n = 0;
  ChkMesh(p->gridfun).Count(kChkElem, n);
  int code = 0;
  if (vis_GroupCheckDef(group, *n, kChkElem, 3, &code)) return report(p, fn, code, ""), false;
  return true;
}

}  // namespace

void vis_ElemChkRate(vis_ElemChk* p, vis_State* state, vis_Group* group, int index,
                     double results[2])
{
  const char* fn = "vis_ElemChkRate";
  if (!state) return report(p, fn, SYS_ERROR_NULLOBJECT, "State object");
  if (!chk_IsScalar(state)) return report(p, fn, SYS_ERROR_VALUE, "");
  int numelem = 0;
  if (!chk_Target(p, fn, group, index, &numelem)) return;
  results[0] = 1;
  results[1] = 0;
  const double v = chk_Scalar(state, index);
  if (v == 0) return;
  ChkMesh mesh(p->gridfun);
  int shape = -1, i = 0, j = 0, k = 0;
  if (!mesh.Topology(index, &shape, &i, &j, &k)) return;
  const int dim = chk_Dimension(shape);
  auto fnum = mesh.Slot<void (*)(void*, int, int, int*)>(8);
  auto fadj = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(11);
  if (dim < 1 || !fnum || !fadj) return;
  int count = 0;
  fnum(mesh.obj, dim, index, &count);
  // Every other element may share a node: size the list by the mesh.
  ChkInts adj(static_cast<size_t>(numelem));
  if (!adj.v) return report(p, fn, SYS_ERROR_MEMORY, "");
  for (int ent = 1; ent <= count; ++ent) {
    int nadj = 0;
    fadj(mesh.obj, dim, index, ent, &nadj, adj.v);
    for (int a = 0; a < nadj && a < numelem; ++a) {
      const int u = adj.v[a];
      if (u < 1 || u > numelem || !chk_InGroup(group, u)) continue;
      int us = -1;
      if (!mesh.Topology(u, &us, &i, &j, &k) || chk_Dimension(us) != dim) continue;
      const double vu = chk_Scalar(state, u);
      if (vu == 0) continue;
      const double ratio = vu > v ? vu / v : v / vu;
      if (ratio > results[0]) results[0] = ratio;
      if (std::fabs(v - vu) > results[1]) results[1] = std::fabs(v - vu);
    }
  }
}

void vis_ElemChkRatef(vis_ElemChk* p, vis_State* state, vis_Group* group, int index,
                      float results[2])
{
  double d[2] = {0, 0};
  chk_Narrowed(
      p, [&] { vis_ElemChkRate(p, state, group, index, d); }, d, 2, results);
}

void vis_ElemChkAdapt(vis_ElemChk* p, vis_State* energy, vis_State* error, vis_Group* group,
                      vis_State* sizestate)
{
  const char* fn = "vis_ElemChkAdapt";
  int n = 0;
  if (!chk_FaceGroup(p, fn, group, &n)) return;
  ChkMesh mesh(p->gridfun);
  if (!energy || !error || !sizestate) return report(p, fn, SYS_ERROR_NULLOBJECT, "State object");
  // Room for the widest data type: the sums are component-wise.
  double sums[256];
  sums[0] = 0;
  vis_StateSumdv(energy, nullptr, sums);
  const double es = sums[0];
  if (es == 0) return report(p, fn, SYS_ERROR_COMPUTE, "Strain energy total is zero");
  sums[0] = 0;
  vis_StateSumdv(error, nullptr, sums);
  const double ee = sums[0];
  const double etot = es + ee;
  const double eta = std::sqrt(ee / etot);
  vis_StateDef(sizestate, n, kChkElem, 0, 0);
  vis_StateClear(sizestate);
  if (p->target > eta) return;

  auto member = [&](int q) { return !group || vis_GroupTestIndex(group, q) != 0; };
  auto topo = [&](int q, int* shape, int* maxi) {
    int j = 0, k = 0;
    *shape = -1, *maxi = 0;
    return mesh.Topology(q, shape, maxi, &j, &k) && *shape >= 0 && *shape != 8 && *shape != 9;
  };
  int first = 0;
  for (int q = 1; q <= n && first == 0; ++q) {
    int shape, maxi;
    if (member(q) && topo(q, &shape, &maxi)) first = q;
  }
  if (first == 0) return;
  const double eperm = p->target * std::sqrt(etot / n);
  // The size factor that brings element q's error to the permissible one,
  // from the convergence rate of its order and dimension.
  auto factor = [&](int shape, int maxi, double err) {
    const double order = (maxi == 0 ? 2 : maxi) - 1 + chk_Dimension(shape) / 2.0;
    return std::pow(eperm / std::sqrt(err), 1.0 / order);
  };
  const double fmin = p->minfactor;
  double lmin = 0;
  if (fmin != 0) {
    bool seen = false;
    for (int q = first; q <= n; ++q) {
      int shape, maxi;
      if (!member(q) || !topo(q, &shape, &maxi)) continue;
      const double err = chk_Scalar(error, q);
      if (err == 0) continue;
      const double l = factor(shape, maxi, err);
      if (!seen || l < lmin) lmin = l;
      seen = true;
    }
  }
  for (int q = first; q <= n; ++q) {
    int shape, maxi;
    if (!member(q) || !topo(q, &shape, &maxi) || chk_Dimension(shape) < 1) continue;
    const double err = chk_Scalar(error, q);
    if (err == 0) continue;
    const double g = (1 - fmin) * (factor(shape, maxi, err) - lmin) / (1 - lmin) + fmin;
    const double size = chk_EquivEdge(shape, chk_StraightMeasure(mesh, q, shape)) * g;
    vis_StateSetDatadv(sizestate, q, &size);
  }
}

void vis_ElemChkFaceWeight(vis_ElemChk* p, vis_Group* group, vis_State* state)
{
  const char* fn = "vis_ElemChkFaceWeight";
  int n = 0;
  if (!chk_FaceGroup(p, fn, group, &n)) return;
  ChkMesh mesh(p->gridfun);
  if (!state) return report(p, fn, SYS_ERROR_NULLOBJECT, "State object");
  int numnode = 0;
  mesh.Count(1, &numnode);
  vis_StateDef(state, numnode, 1, 0, 0);
  if (!group) return;
  auto fcon = mesh.Slot<void (*)(void*, int, int, int, int*, int*)>(9);
  auto ftopo = mesh.Slot<void (*)(void*, int, int, int, int*, int*, int*)>(10);
  if (!fcon || !ftopo) return;
  vis_GroupInitIter(group);
  for (;;) {
    int e = 0, value = 0;
    vis_GroupNextIter(group, &e, &value);
    if (e == 0) break;
    int shape = -1, i = 0, j = 0, k = 0;
    if (!mesh.Topology(e, &shape, &i, &j, &k) || chk_Dimension(shape) < 2) continue;
    int nflag = 0, last = 0;
    vis_GroupNumEntFlag(group, e, &nflag, &last);
    for (int f = 1; f <= last; ++f) {
      int flag = 0;
      vis_GroupGetEntFlag(group, e, f, &flag);
      if (!flag) continue;
      int fs = -1, fi = 0, fj = 0;
      ftopo(mesh.obj, 3, e, f, &fs, &fi, &fj);
      // Polygon faces have no nodal rule; they carry no weight.
      if (fs != 2 && fs != 3) continue;
      if (fi == 0) fi = 2;
      int expect = 0;
      vis_ShapeNumNode(fs, fi, fj, 0, &expect);
      if (expect < 1 || expect > kChkMaxNodes) continue;
      int nn = 0, nodes[kChkMaxNodes];
      double x[3 * kChkMaxNodes];
      fcon(mesh.obj, 3, e, f, &nn, nodes);
      if (nn != expect || !mesh.Coords(nn, nodes, x)) continue;
      int np = 0;
      vis_Gauss2DNumPoint(2, fi - 1, fs, &np);
      for (int g = 0; g < np; ++g) {
        double rs[3] = {0, 0, 0}, w[3] = {1, 1, 1};
        double vals[kChkMaxNodes], der[2 * kChkMaxNodes];
        vis_Gauss2DPoint(2, fs, g, np, rs, w);
        vis_ShapeFuncSurfdv(0, fs, fi, fj, rs, vals, der);
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, c[3];
        for (int a = 0; a < nn; ++a)
          for (int m = 0; m < 3; ++m) {
            t1[m] += der[2 * a] * x[3 * a + m];
            t2[m] += der[2 * a + 1] * x[3 * a + m];
          }
        vis_vec3::Cross(t1, t2, c);
        const double da = chk_Len(c) * w[0] * w[1] * w[2];
        for (int a = 0; a < nn; ++a) {
          double v = 0;
          vis_StateDatadv(state, 1, &nodes[a], &v);
          v += vals[a] * vals[a] * da;
          vis_StateSetDatadv(state, nodes[a], &v);
        }
      }
    }
  }
}
