// Element values from the values at an element's nodes.
#include "vis/vis_ElemValue.h"

#include <cmath>
#include <vector>

#include "vis/vis_Lattice_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_SubElem.h"

namespace {

// An element without nodes has the value 0 in every component; node 0 is not
// read then.
template <typename T>
void elemValue_Mean(int count, int ncomp, const T* v, T* result)
{
  // These zeros are also the running sums of the loop below, so result must not overlap v: the
  // node values would be cleared before they are read.
  for (int c = 0; c < ncomp; ++c) result[c] = 0;
  if (count <= 0) return;
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < ncomp; ++c) result[c] += v[k * ncomp + c];
  // The division comes last and count is above 0 here. Nodes (1, 10) and (3, 20) sum to (4, 30)
  // and give (2, 15).
  for (int c = 0; c < ncomp; ++c) result[c] /= static_cast<T>(count);
}

// Each component is searched on its own, so the result can mix values of different nodes and need
// not be the vector of any one node. By magnitude the winner keeps its sign: of -5 and 3 the
// largest is -5 and the smallest 3.
template <typename T>
void elemValue_Extreme(bool wantMax, int mode, int count, int ncomp, const T* v, T* result)
{
  // The search starts from node 0, so an empty element has to leave before that read; the mean
  // supplies its zeros.
  if (count <= 0) return elemValue_Mean(count, ncomp, v, result);
  for (int c = 0; c < ncomp; ++c) {
    T best = v[c];
    for (int k = 1; k < count; ++k) {
      // A NaN makes both kinds of comparison false: a later NaN is passed over, while one at node
      // 0 stays as the result.
      const T x = v[k * ncomp + c];
      if (mode == 0) {
        if (wantMax ? x > best : x < best) best = x;
      } else if (wantMax ? std::fabs(x) > std::fabs(best) : std::fabs(x) < std::fabs(best)) {
        best = x;
      }
    }
    result[c] = best;
  }
}

// The weights of the linear cell that holds the natural centre, spread over
// the element's nodes; false when a weight would fall outside them.
template <typename T>
bool elemValue_CellWeights(int shape, int maxi, int maxj, int maxk, int nn, std::vector<T>& n)
{
  double c[3];
  vis_ShapeCenterNat(shape, c);
  double w[8];
  int count = 0, nodes[8];
  if (shape == 1) {
    // The line and surface helpers work in single precision, so their weights carry only float
    // accuracy even when T is double; the solid branch stays in double up to the store into n.
    float v[2];
    vis_SubElemFuncLine(1, maxi, float(c[0]), v, nullptr, &count, nodes);
    w[0] = v[0], w[1] = v[1];
  } else if (shape == 2 || shape == 3) {
    const float p[2] = {float(c[0]), float(c[1])};
    float v[4];
    vis_SubElemFuncSurf(1, shape, maxi, maxj, p, v, nullptr, &count, nodes);
    for (int q = 0; q < count; ++q) w[q] = v[q];
  } else {
    vis_SubElemFuncSoliddv(1, shape, maxi, maxj, maxk, c, w, nullptr, &count, nodes);
  }
  if (count < 1 || nn < 1) return false;
  n.assign(size_t(nn), T(0));
  for (int q = 0; q < count; ++q) {
    // Indices are checked before they are used. A false return can leave n partly filled, so the
    // caller must not use the weights then; elemValue_Center falls back to the mean.
    if (nodes[q] < 0 || nodes[q] >= nn) return false;
    // Adding instead of assigning keeps the full weight when a cell names the same node more than
    // once.
    n[size_t(nodes[q])] += T(w[q]);
  }
  return true;
}

// Shape-function values at the natural centre; false for a point or a shape
// the functions do not serve.
template <typename T>
bool elemValue_CenterWeights(int shape, int maxi, int maxj, int maxk, std::vector<T>& n)
{
  int dim = 0;
  double ext[6];
  vis_ShapeRangeNat(shape, &dim, ext);
  if (dim == 0 || shape >= 8) return false;
  int nn = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &nn);
  // One count above 4 is enough to send the whole element to the cells: a 5 by 2 quadrilateral
  // goes there although its second direction is linear.
  if (maxi > 4 || maxj > 4 || maxk > 4) {
    // Beyond the complete shape functions a lattice element is interpolated over its
    // linear cells; pyramids have none.
    if (shape == 5) return false;
    return elemValue_CellWeights(shape, maxi, maxj, maxk,
                                 vis_lattice::NodeCount(shape, maxi, maxj, maxk), n);
  }
  // No count exceeds 4 here, so the 64 extra entries hold even a full 4 by 4 by 4 set of values,
  // whatever nn came back as.
  n.assign(size_t(nn > 0 ? nn : 1) + 64, T(0));
  // The choice must be made at compile time, because the branch not taken would pass n.data() with
  // the wrong pointer type and not compile.
  if constexpr (sizeof(T) == sizeof(double)) {
    double c[3];
    vis_ShapeCenterNat(shape, c);
    if (dim == 1)
      vis_ShapeFuncLinedv(1, maxi, c[0], n.data(), nullptr);
    else if (dim == 2)
      vis_ShapeFuncSurfdv(1, shape, maxi, maxj, c, n.data(), nullptr);
    else
      vis_ShapeFuncdv(1, shape, maxi, maxj, maxk, c, n.data(), nullptr);
  } else {
    float c[3];
    vis_ShapeCenterNatf(shape, c);
    if (dim == 1)
      vis_ShapeFuncLine(1, maxi, c[0], n.data(), nullptr);
    else if (dim == 2)
      vis_ShapeFuncSurf(1, shape, maxi, maxj, c, n.data(), nullptr);
    else
      vis_ShapeFunc(1, shape, maxi, maxj, maxk, c, n.data(), nullptr);
  }
  return true;
}

// The sum is not divided by anything, so it relies on the weights adding up to 1: four weights of
// 0.25 with the values 1, 2, 3 and 6 give 3.
template <typename T>
void elemValue_Center(int shape, int maxi, int maxj, int maxk, int count, int ncomp, const T* v,
                      T* result)
{
  std::vector<T> n;
  if (count <= 0 || !elemValue_CenterWeights(shape, maxi, maxj, maxk, n)) {
    elemValue_Mean(count, ncomp, v, result);
    return;
  }
  // The loop below reads count weights. Nodes beyond the known weights get 0 and do not
  // contribute.
  if (n.size() < size_t(count)) n.resize(size_t(count), T(0));
  for (int c = 0; c < ncomp; ++c) {
    T s = 0;
    for (int k = 0; k < count; ++k) s += n[size_t(k)] * v[k * ncomp + c];
    result[c] = s;
  }
}

}  // namespace

extern "C" {

void vis_ElemMeanValue(int count, int ncomp, const float* v, float* result)
{
  elemValue_Mean(count, ncomp, v, result);
}

void vis_ElemMeanValuedv(int count, int ncomp, const double* v, double* result)
{
  elemValue_Mean(count, ncomp, v, result);
}

void vis_ElemCenterValue(int shape, int maxi, int maxj, int maxk, int count, int ncomp,
                         const float* v, float* result)
{
  elemValue_Center(shape, maxi, maxj, maxk, count, ncomp, v, result);
}

void vis_ElemCenterValuedv(int shape, int maxi, int maxj, int maxk, int count, int ncomp,
                           const double* v, double* result)
{
  elemValue_Center(shape, maxi, maxj, maxk, count, ncomp, v, result);
}

void vis_ElemMinValue(int mode, int count, int ncomp, const float* v, float* result)
{
  elemValue_Extreme(false, mode, count, ncomp, v, result);
}

void vis_ElemMinValuedv(int mode, int count, int ncomp, const double* v, double* result)
{
  elemValue_Extreme(false, mode, count, ncomp, v, result);
}

void vis_ElemMaxValue(int mode, int count, int ncomp, const float* v, float* result)
{
  elemValue_Extreme(true, mode, count, ncomp, v, result);
}

void vis_ElemMaxValuedv(int mode, int count, int ncomp, const double* v, double* result)
{
  elemValue_Extreme(true, mode, count, ncomp, v, result);
}

// Every node is compared with node 0 only, which is enough for exact equality. A NaN in a compared
// pair clears the flag, but a single node is never compared and leaves it at 1.
void vis_ElemValuesEqualdv(int count, int ncomp, const double* v, int* flag)
{
  *flag = 1;
  for (int c = 0; c < ncomp; ++c)
    for (int k = 1; k < count; ++k)
      if (!(v[k * ncomp + c] == v[c])) {
        *flag = 0;
        return;
      }
}

}  // extern "C"
