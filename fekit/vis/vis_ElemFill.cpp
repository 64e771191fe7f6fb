// Higher-order node values from corner values: direct means for the
// common quadratic elements, the linear shape functions for the rest.
#include "vis/vis_ElemFill.h"

#include "vis/vis_Lattice_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_Shape_p.h"

#include <algorithm>

namespace vis_elemfill_file {

// Largest node count of an element the shape functions serve.
using vis_shape::kMaxNodes;

using vis_shape::kCorners;
using vis_shape::kEdgeCorner;
using vis_shape::kEdges;

// One filled node of the full quadratic lattice and the nodes it is the
// mean of (2, 4 or 8 of them; unused entries -1).
struct Mean {
  int node;
  int from[8];
};

constexpr Mean kLine[] = {{1, {0, 2, -1}}};
constexpr Mean kTri[] = {{1, {0, 2, -1}}, {3, {0, 5, -1}}, {4, {2, 5, -1}}};
constexpr Mean kQuad[] = {
    {1, {0, 2, -1}}, {3, {0, 6, -1}}, {4, {0, 2, 6, 8, -1}}, {5, {2, 8, -1}}, {7, {6, 8, -1}}};
constexpr Mean kTet[] = {{1, {0, 2, -1}}, {3, {0, 5, -1}}, {4, {2, 5, -1}},
                         {6, {0, 9, -1}}, {7, {2, 9, -1}}, {8, {5, 9, -1}}};
constexpr Mean kPyr[] = {{1, {0, 2, -1}},   {3, {0, 6, -1}},   {4, {0, 2, 6, 8, -1}},
                         {5, {2, 8, -1}},   {7, {6, 8, -1}},   {9, {0, 13, -1}},
                         {10, {2, 13, -1}}, {11, {6, 13, -1}}, {12, {8, 13, -1}}};
constexpr Mean kWedge[] = {{1, {0, 2, -1}},         {3, {0, 5, -1}},          {4, {2, 5, -1}},
                           {6, {0, 12, -1}},        {7, {0, 2, 12, 14, -1}},  {8, {2, 14, -1}},
                           {9, {0, 5, 12, 17, -1}}, {10, {2, 5, 14, 17, -1}}, {11, {5, 17, -1}},
                           {13, {12, 14, -1}},      {15, {12, 17, -1}},       {16, {14, 17, -1}}};
constexpr Mean kHex[] = {{1, {0, 2, -1}},
                         {3, {0, 6, -1}},
                         {4, {0, 2, 6, 8, -1}},
                         {5, {2, 8, -1}},
                         {7, {6, 8, -1}},
                         {9, {0, 18, -1}},
                         {10, {0, 2, 18, 20, -1}},
                         {11, {2, 20, -1}},
                         {12, {0, 6, 18, 24, -1}},
                         {13, {0, 2, 6, 8, 18, 20, 24, 26}},
                         {14, {2, 8, 20, 26, -1}},
                         {15, {6, 24, -1}},
                         {16, {6, 8, 24, 26, -1}},
                         {17, {8, 26, -1}},
                         {19, {18, 20, -1}},
                         {21, {18, 24, -1}},
                         {22, {18, 20, 24, 26, -1}},
                         {23, {20, 26, -1}},
                         {25, {24, 26, -1}}};

template <typename T, size_t N>
void FillMeans(const Mean (&table)[N], int nval, T* v)
{
  for (const Mean& m : table) {
    int n = 0;
    while (n < 8 && m.from[n] >= 0) ++n;
    for (int c = 0; c < nval; ++c) {
      T sum = 0;
      for (int k = 0; k < n; ++k) sum += v[m.from[k] * nval + c];
      v[m.node * nval + c] = sum / T(n);
    }
  }
}

template <typename T>
void Lattice(int shape, int nval, T* v)
{
  switch (shape) {
    case 1:
      return FillMeans(kLine, nval, v);
    case 2:
      return FillMeans(kTri, nval, v);
    case 3:
      return FillMeans(kQuad, nval, v);
    case 4:
      return FillMeans(kTet, nval, v);
    case 5:
      return FillMeans(kPyr, nval, v);
    case 6:
      return FillMeans(kWedge, nval, v);
    default:
      return FillMeans(kHex, nval, v);
  }
}

// One node per edge, packed behind the corners; flagged edges take none.
template <typename T>
void EdgeMidpoints(int shape, int maxj, int nval, T* v)
{
  int q = kCorners[shape + 1];
  for (int e = 0; e < kEdges[shape + 1]; ++e) {
    if (maxj & (1 << (16 + e))) continue;
    const int a = kEdgeCorner[shape][e][0], b = kEdgeCorner[shape][e][1];
    for (int c = 0; c < nval; ++c) v[q * nval + c] = T(0.5) * (v[a * nval + c] + v[b * nval + c]);
    ++q;
  }
}

// The precision's own shape services.
void NodeNat(int shape, int maxi, int maxj, int maxk, double* nat)
{
  vis_ShapeNodeNat(shape, maxi, maxj, maxk, nat);
}
void NodeNat(int shape, int maxi, int maxj, int maxk, float* nat)
{
  vis_ShapeNodeNatf(shape, maxi, maxj, maxk, nat);
}
void LinearAt(int shape, const double* rst, double* w)
{
  if (shape == 2 || shape == 3)
    vis_ShapeFuncSurfdv(1, shape, 2, 0, rst, w, nullptr);
  else
    vis_ShapeFuncdv(1, shape, 2, 0, 0, rst, w, nullptr);
}
void LinearAt(int shape, const float* rst, float* w)
{
  if (shape == 2 || shape == 3)
    vis_ShapeFuncSurf(1, shape, 2, 0, rst, w, nullptr);
  else
    vis_ShapeFunc(1, shape, 2, 0, 0, rst, w, nullptr);
}

// Every node but the corners takes the corners' linear interpolation at its
// natural coordinates; the corners (nc of them, positions ascending in sorted)
// are skipped.
template <typename T>
void FromCorners(int shape, int n, const T* nat, const int* corners, const int* sorted, int nval,
                 T* v)
{
  const int nc = kCorners[shape + 1];
  for (int node = 0, s = 0; node < n; ++node) {
    if (s < nc && sorted[s] == node) {
      ++s;
      continue;
    }
    T w[8] = {0};
    LinearAt(shape, &nat[3 * node], w);
    for (int c = 0; c < nval; ++c) {
      T sum = 0;
      for (int k = 0; k < nc; ++k) sum += w[k] * v[corners[k] * nval + c];
      v[node * nval + c] = sum;
    }
  }
}

// Elements beyond the shape tables: full lattices of up to kMaxFill nodes
// (pyramids, which are not divided into cells, and flagged lattices stay as
// they are). Kept apart so that the common elements need no large frame.
template <typename T>
[[gnu::noinline]] void LatticeFill(int shape, int maxi, int maxj, int maxk, int nval, T* v)
{
  if ((maxj >> 16) != 0) return;
  T nat[3 * vis_lattice::kMaxFill];
  const int n = vis_lattice::NodeNat(shape, maxi, maxj, maxk, vis_lattice::kMaxFill, nat);
  int corners[8];
  const int nc = vis_lattice::CornerNodes(shape, maxi, maxj, maxk, corners);
  // A lattice has at most 8 corners; the bound is tested here so that the copy
  // and the sort are seen to stay within the arrays.
  if (n < 1 || nc < 1 || nc > 8 || nc != kCorners[shape + 1]) return;
  int sorted[8];
  std::copy(corners, corners + nc, sorted);
  std::sort(sorted, sorted + nc);
  FromCorners(shape, n, nat, corners, sorted, nval, v);
}

template <typename T>
void Interpolate(int shape, int maxi, int maxj, int maxk, int nval, T* v)
{
  if (shape == 1) {
    if (maxi < 3 || maxi > vis_lattice::kMaxFill) return;
    for (int i = 1; i <= maxi - 2; ++i) {
      const T xi = T(2.0 * i / (maxi - 1) - 1.0);
      for (int c = 0; c < nval; ++c)
        v[i * nval + c] = T(0.5) * (1 - xi) * v[c] + T(0.5) * (1 + xi) * v[(maxi - 1) * nval + c];
    }
    return;
  }
  if (vis_lattice::Beyond(maxi, maxj, maxk)) return LatticeFill(shape, maxi, maxj, maxk, nval, v);
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (n < 1 || n > kMaxNodes) return;
  const int nc = kCorners[shape + 1];
  int corners[kMaxNodes], sorted[kMaxNodes];
  // The corner query writes nothing for orders it cannot place: such an
  // element is left as it is.
  std::fill(corners, corners + nc, -1);
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, corners);
  for (int k = 0; k < nc; ++k)
    if (corners[k] < 0 || corners[k] >= n) return;
  std::copy(corners, corners + nc, sorted);
  std::sort(sorted, sorted + nc);
  T nat[3 * kMaxNodes];
  NodeNat(shape, maxi, maxj, maxk, nat);
  FromCorners(shape, n, nat, corners, sorted, nval, v);
}

template <typename T>
void Fill(int shape, int maxi, int maxj, int maxk, int nval, T* values)
{
  if (shape < 1 || shape > 7 || maxi == 0 || maxi == 2 || nval < 1) return;
  const int order = maxj & 0xffff;
  if (maxi == 3 && order == 0 && maxk == 0) {
    if (shape == 1) {
      for (int c = 0; c < nval; ++c) values[nval + c] = T(0.5) * (values[c] + values[2 * nval + c]);
      return;
    }
    return EdgeMidpoints(shape, maxj, nval, values);
  }
  // The direct means of the full quadratic lattice fill every lattice node; with
  // flagged edges the element has fewer nodes, which the general road places.
  if (maxi == 3 && order == 3 && maxk == 3 && (maxj >> 16) == 0)
    return Lattice(shape, nval, values);
  Interpolate(shape, maxi, maxj, maxk, nval, values);
}

extern "C" {

void vis_ElemFillMidside(int shape, int maxi, int maxj, int maxk, int nval, double* values)
{
  Fill(shape, maxi, maxj, maxk, nval, values);
}

void vis_ElemFillMidsideFlt(int shape, int maxi, int maxj, int maxk, int nval, float* values)
{
  Fill(shape, maxi, maxj, maxk, nval, values);
}

}  // extern "C"

}  // namespace vis_elemfill_file
