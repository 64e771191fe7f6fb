// Tangents of line elements, normals of surface elements and faces, and the
// centres of surface elements.
#include "vis/vis_ElemTang.h"

#include "vis/vis_Lattice.h"
#include "vis/vis_Lattice_p.h"
#include "vis/vis_PointSet.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_ShapeNorm.h"
#include "vis/vis_ShapePoint.h"
#include "vis/vis_SubElem.h"
#include "vis/vis_VecArray.h"

#include <cmath>

namespace vis_elemtang_file {

constexpr int kElemTangSurfNodes = 16;

template <typename T>
void TangScale(T v[3])
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len == 0.0) return;
  const double inv = 1.0 / len;
  for (int k = 0; k < 3; ++k) v[k] = T(v[k] * inv);
}

void TangLine(int n, const float* x, float r, float* t)
{
  vis_ShapeTangLine(n, x, r, t);
}
void TangLine(int n, const double* x, double r, double* t)
{
  vis_ShapeTangLinedv(n, x, r, t);
}
void NodeNat(int n, float* nat)
{
  vis_ShapeNodeNatf(1, n, 0, 0, nat);
}
void NodeNat(int n, double* nat)
{
  vis_ShapeNodeNat(1, n, 0, 0, nat);
}
void PerpFrom(const float* a, const float* b, double* out)
{
  vis_PerpFromTang(a, b, out);
}
void PerpFrom(const double* a, const double* b, double* out)
{
  vis_PerpFromTangdv(a, b, out);
}

// Scaled, snapped normal from a double-precision vector, stored in T.
template <typename T>
void StoreNormal(double v[3], T out[3])
{
  TangScale(v);
  for (int k = 0; k < 3; ++k) out[k] = T(v[k] <= 1e-12 && v[k] >= -1e-12 ? 0.0 : v[k]);
}

// a x b formed in T; an exactly zero product gives the perpendicular of the
// first non-zero tangent. Then the scaling and snap rules.
template <typename T>
void NormalOf(const T a[3], const T b[3], T out[3])
{
  const T c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  double v[3] = {c[0], c[1], c[2]};
  if (c[0] == 0 && c[1] == 0 && c[2] == 0) PerpFrom(a, b, v);
  StoreNormal(v, out);
}

template <typename T>
void Diff(const T* x, int to, int from, T v[3])
{
  for (int k = 0; k < 3; ++k) v[k] = x[3 * to + k] - x[3 * from + k];
}

template <typename T>
void LineTang(int n, const T* x, T* t)
{
  if (n == 0) {
    T v[3];
    Diff(x, 1, 0, v);
    TangScale(v);
    for (int k = 0; k < 3; ++k) t[k] = t[3 + k] = v[k];
    return;
  }
  if (n > 4) {
    // A chain of straight segments: ends take their segment, interior nodes
    // the mean direction of the two segments at them.
    T prev[3] = {0, 0, 0};
    for (int i = 0; i < n - 1; ++i) {
      T u[3];
      Diff(x, i + 1, i, u);
      TangScale(u);
      if (i == 0) {
        for (int k = 0; k < 3; ++k) t[k] = u[k];
      } else {
        T s[3];
        for (int k = 0; k < 3; ++k) s[k] = prev[k] + u[k];
        TangScale(s);
        for (int k = 0; k < 3; ++k) t[3 * i + k] = s[k];
      }
      for (int k = 0; k < 3; ++k) prev[k] = u[k];
    }
    for (int k = 0; k < 3; ++k) t[3 * (n - 1) + k] = prev[k];
    return;
  }
  // Lagrange line: the tangent of the line at each node's coordinate.
  if (n < 2) return;
  T nat[3 * 4];
  NodeNat(n, nat);
  for (int i = 0; i < n; ++i) TangLine(n, x, nat[3 * i], t + 3 * i);
}

// The tangent at r of the lattice segment holding it, scaled.
void SegmentTang(int n, const float* x, float r, float t[3])
{
  float d[2];
  int count = 0, nodes[2] = {0, 0};
  vis_SubElemFuncLine(2, n, r, nullptr, d, &count, nodes);
  for (int k = 0; k < 3; ++k) t[k] = d[0] * x[3 * nodes[0] + k] + d[1] * x[3 * nodes[1] + k];
  TangScale(t);
}

// Tangents t_r, t_s of a surface at (r, s) and the node count summed, 0
// when the element is not served; lattice elements through their cell.
int SurfTangents(int shape, int maxi, int maxj, const float* x, const float rs[2], float a[3],
                 float b[3], float* values)
{
  float d[2 * kElemTangSurfNodes];
  int m = 0;
  const float* p = x;
  float cell[3 * 4];
  if (shape != 8 && (maxi > 4 || (maxj & 0xffff) > 4)) {
    if ((shape != 2 && shape != 3) || (maxj >> 16) != 0) return 0;
    int nodes[4];
    vis_SubElemFuncSurf(values != nullptr ? 0 : 2, shape, maxi, maxj, rs, values, d, &m, nodes);
    if (m <= 0 || m > 4) return 0;
    vis_Vec3Gather(x, m, nodes, cell);
    p = cell;
  } else {
    m = vis_shape::SurfFuncQuiet(values != nullptr ? 0 : 2, shape, maxi, maxj, rs, values, d,
                                 kElemTangSurfNodes);
    if (m <= 0) return 0;
  }
  for (int k = 0; k < 3; ++k) a[k] = b[k] = 0.0f;
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < 3; ++k) {
      a[k] += d[2 * i] * p[3 * i + k];
      b[k] += d[2 * i + 1] * p[3 * i + k];
    }
  return m;
}

template <typename T>
void FaceNorm(int n, const T* x, int useVectors, const T* vectors, T normal[3])
{
  if (useVectors != 0) {
    if (n < 1) return;
    double v[3] = {0, 0, 0};
    T s[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) s[k] += vectors[3 * i + k];
    for (int k = 0; k < 3; ++k) v[k] = s[k];
    StoreNormal(v, normal);
    return;
  }
  if (n < 2) return;
  T a[3], b[3];
  if (n == 2) {
    Diff(x, 1, 0, a);
    b[0] = b[1] = 0, b[2] = 1;
  } else if (n == 3) {
    Diff(x, 1, 0, a);
    Diff(x, 2, 0, b);
  } else {
    Diff(x, 2, 0, a);
    Diff(x, 3, 1, b);
    if (n >= 5) {
      const T c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
        Diff(x, 3, 1, a);
        Diff(x, 4, 2, b);
      }
    }
  }
  NormalOf(a, b, normal);
}

// The mean of n given vectors, scaled (not snapped).
void MeanVector(int n, const float* vectors, float normal[3])
{
  float s[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) s[k] += vectors[3 * i + k];
  for (int k = 0; k < 3; ++k) s[k] = s[k] / float(n);
  TangScale(s);
  for (int k = 0; k < 3; ++k) normal[k] = s[k];
}

// The centre of the linear cell at the given positions, with its normal.
void CellCenter(int shape, int m, const int* pos, const float* x, int useVectors,
                const float* vectors, float centre[3], int wantNormal, float normal[3])
{
  float p[3 * 4], v[3 * 4];
  vis_Vec3Gather(x, m, pos, p);
  if (useVectors != 0) vis_Vec3Gather(vectors, m, pos, v);
  vis_ElemSurfCenter(shape, 0, 0, p, useVectors, v, centre, wantNormal, normal);
}

// The scaled mean of the normals of two linear cells (3 or 4 positions each).
void TwoCellNormal(int m, const int* pa, const int* pb, const float* x, float normal[3])
{
  float p[3 * 4], na[3] = {0, 0, 0}, nb[3] = {0, 0, 0};
  vis_Vec3Gather(x, m, pa, p);
  vis_ElemFaceNormLin(m, p, na);
  vis_Vec3Gather(x, m, pb, p);
  vis_ElemFaceNormLin(m, p, nb);
  float s[3];
  for (int k = 0; k < 3; ++k) s[k] = (na[k] + nb[k]) * 0.5f;
  TangScale(s);
  for (int k = 0; k < 3; ++k) normal[k] = s[k];
}

// The centre at lattice node p: its point, and its given vector unchanged or
// the scaled mean of the normals of the two cells beside it.
void NodeCenter(int p, const float* x, int useVectors, const float* vectors, float centre[3],
                int wantNormal, float normal[3], int m, const int* pa, const int* pb)
{
  for (int k = 0; k < 3; ++k) centre[k] = x[3 * p + k];
  if (wantNormal == 0) return;
  if (useVectors != 0) {
    for (int k = 0; k < 3; ++k) normal[k] = vectors[3 * p + k];
    return;
  }
  TwoCellNormal(m, pa, pb, x, normal);
}

void TriLatticeCenter(int n, const float* x, int useVectors, const float* vectors, float centre[3],
                      int wantNormal, float normal[3])
{
  if (vis_lattice::NodeCount(2, n, 0, 0) == 0 || n < 3) return;
  const int q = (n - 2) / 3, f = (n - 1) % 3;
  int pos[6], count = 0;
  if (f != 0) {
    vis_LatticeTriCell(n, q, q, &count, pos);
    if (count < f) return;
    CellCenter(2, 3, pos + 3 * (f - 1), x, useVectors, vectors, centre, wantNormal, normal);
    return;
  }
  const int m = (n - 1) / 3;
  int below[6], above[6], cb = 0, ca = 0;
  vis_LatticeTriCell(n, m - 1, m - 1, &cb, below);
  vis_LatticeTriCell(n, m, m, &ca, above);
  if (cb < 2 || ca < 1) return;
  NodeCenter(m + m * (2 * n - m + 1) / 2, x, useVectors, vectors, centre, wantNormal, normal, 3,
             below + 3, above);
}

void QuadLatticeCenter(int ni, int nj, const float* x, int useVectors, const float* vectors,
                       float centre[3], int wantNormal, float normal[3])
{
  if (vis_lattice::NodeCount(3, ni, nj, 0) == 0) return;
  int pa[4] = {-1, -1, -1, -1}, pb[4] = {-1, -1, -1, -1};
  if (ni % 2 == 0 && nj % 2 == 0) {
    vis_LatticeQuadCell(ni, (ni - 2) / 2, (nj - 2) / 2, pa);
    if (pa[0] < 0) return;
    CellCenter(3, 4, pa, x, useVectors, vectors, centre, wantNormal, normal);
    return;
  }
  if (ni % 2 == 1 && nj % 2 == 1) {
    const int mi = (ni - 1) / 2, mj = (nj - 1) / 2;
    vis_LatticeQuadCell(ni, mi - 1, mj - 1, pa);
    vis_LatticeQuadCell(ni, mi, mj, pb);
    if (pa[0] < 0 || pb[0] < 0) return;
    NodeCenter(mi + ni * mj, x, useVectors, vectors, centre, wantNormal, normal, 4, pa, pb);
    return;
  }
  // One count even, one odd: the centre lies halfway along the lattice edge
  // between two nodes, shared by two cells.
  int n0, n1;
  if (ni % 2 == 0) {
    const int i = ni / 2 - 1, j = (nj - 1) / 2;
    n0 = i + ni * j, n1 = n0 + 1;
    vis_LatticeQuadCell(ni, i, j - 1, pa);
    vis_LatticeQuadCell(ni, i, j, pb);
  } else {
    const int i = (ni - 1) / 2, j = nj / 2 - 1;
    n0 = i + ni * j, n1 = n0 + ni;
    vis_LatticeQuadCell(ni, i - 1, j, pa);
    vis_LatticeQuadCell(ni, i, j, pb);
  }
  if (pa[0] < 0 || pb[0] < 0) return;
  for (int k = 0; k < 3; ++k) centre[k] = (x[3 * n0 + k] + x[3 * n1 + k]) * 0.5f;
  if (wantNormal == 0) return;
  if (useVectors != 0) {
    const int ends[2] = {n0, n1};
    float v[6];
    vis_Vec3Gather(vectors, 2, ends, v);
    MeanVector(2, v, normal);
    return;
  }
  TwoCellNormal(4, pa, pb, x, normal);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ElemLineTang(int n, const float* points, float* tangents)
{
  LineTang(n, points, tangents);
}

void vis_ElemLineTangdv(int n, const double* points, double* tangents)
{
  LineTang(n, points, tangents);
}

void vis_ElemLineTangNat(int n, const float* points, float r, float tangent[3])
{
  if (n == 0) {
    float v[3];
    Diff(points, 1, 0, v);
    TangScale(v);
    for (int k = 0; k < 3; ++k) tangent[k] = v[k];
  } else if (n > 4) {
    SegmentTang(n, points, r, tangent);
  } else {
    TangLine(n, points, r, tangent);
  }
}

void vis_ElemLineDirNat(int n, const float* points, float r, float tangent[3])
{
  vis_ElemLineTangNat(n <= 2 ? 0 : n, points, r, tangent);
}

void vis_ElemSurfNormNat(int shape, int maxi, int maxj, const float* points, const float rs[2],
                         float normal[3])
{
  float a[3], b[3];
  if (SurfTangents(shape, maxi, maxj, points, rs, a, b, nullptr) > 0) NormalOf(a, b, normal);
}

void vis_ElemFaceNorm(int n, const float* points, int useVectors, const float* vectors,
                      float normal[3])
{
  FaceNorm(n, points, useVectors, vectors, normal);
}

void vis_ElemFaceNormdv(int n, const double* points, int useVectors, const double* vectors,
                        double normal[3])
{
  FaceNorm(n, points, useVectors, vectors, normal);
}

void vis_ElemFaceNormLin(int n, const float* points, float normal[3])
{
  if (n != 3 && n != 4) return;
  FaceNorm(n, points, 0, static_cast<const float*>(nullptr), normal);
}

void vis_ElemTri6NodeNormdv(const double* points, double* normals)
{
  // Derivatives of the quadratic triangle's functions at each node.
  static const int kDr[6][6] = {{-3, -1, 0, 4, 0, 0}, {1, 3, 0, -4, 0, 0},  {1, -1, 0, 0, 4, -4},
                                {-1, 1, 0, 0, 0, 0},  {1, 1, 0, -2, 2, -2}, {-1, -1, 0, 2, 2, -2}};
  static const int kDs[6][6] = {{-3, 0, -1, 0, 0, 4},  {1, 0, -1, -4, 4, 0}, {1, 0, 3, 0, 0, -4},
                                {-1, 0, -1, -2, 2, 2}, {1, 0, 1, -2, 2, -2}, {-1, 0, 1, 0, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 3; ++k) {
        a[k] += kDr[i][j] * points[3 * j + k];
        b[k] += kDs[i][j] * points[3 * j + k];
      }
    double v[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    TangScale(v);
    for (int k = 0; k < 3; ++k) normals[3 * i + k] = v[k];
  }
}

void vis_ElemSurfCenter(int shape, int maxi, int maxj, const float* points, int useVectors,
                        const float* vectors, float centre[3], int wantNormal, float normal[3])
{
  if (shape != 8 && maxi == 0) {
    const int n = shape == 2 ? 3 : 4;
    vis_PointsCentroid(n, points, centre);
    if (wantNormal == 0) return;
    if (useVectors == 0)
      vis_ElemFaceNormLin(n, points, normal);
    else
      MeanVector(n, vectors, normal);
    return;
  }
  if (shape != 8 && (maxi > 4 || (maxj & 0xffff) > 4)) {
    vis_ElemSurfCenterLattice(shape, maxi, maxj, points, useVectors, vectors, centre, wantNormal,
                              normal);
    return;
  }
  float c[3] = {0, 0, 0}, values[kElemTangSurfNodes], a[3], b[3];
  vis_ShapeCenterNatf(shape == 2 ? 2 : shape == 8 ? 8 : 3, c);
  const int m = SurfTangents(shape, maxi, maxj, points, c, a, b, values);
  if (m == 0) return;
  vis_Vec3WeightSum(m, points, values, centre);
  if (wantNormal == 0) return;
  if (useVectors == 0) {
    NormalOf(a, b, normal);
    return;
  }
  float s[3];
  vis_Vec3WeightSum(m, vectors, values, s);
  TangScale(s);
  for (int k = 0; k < 3; ++k) normal[k] = s[k];
}

void vis_ElemSurfCenterLattice(int shape, int maxi, int maxj, const float* points, int useVectors,
                               const float* vectors, float centre[3], int wantNormal,
                               float normal[3])
{
  // Only lattice elements (more than 4 nodes along a direction, no flagged
  // edge) list a full lattice; smaller elements number their nodes otherwise.
  if ((maxj >> 16) != 0 || !vis_lattice::Beyond(maxi, maxj, 0)) return;
  if (shape == 2)
    TriLatticeCenter(maxi, points, useVectors, vectors, centre, wantNormal, normal);
  else if (shape != 8)
    QuadLatticeCenter(maxi, maxj & 0xffff, points, useVectors, vectors, centre, wantNormal, normal);
}

}  // extern "C"

}  // namespace vis_elemtang_file
