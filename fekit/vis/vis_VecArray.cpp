// Vector array kernels: one body per operation for every element type.
#include "vis/vis_VecArray.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_SymPacked.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// out = sum of w[i] P[i] over records of K values; T is the arithmetic type, to
// which each weight and value is converted before its product. The sums run
// from 0 with the index increasing, held apart from out until complete.
template <int K, typename T, typename PT, typename WT>
void vecArray_WeightSum(int n, const PT* P, const WT* w, T* out)
{
  // (Unrolled over the record so that the sums stay in registers.)
  T sum[K];
#pragma GCC unroll 9
  for (int c = 0; c < K; ++c) sum[c] = T(0);
  for (int i = 0; i < n; ++i) {
    const T wi = T(w[i]);
#pragma GCC unroll 9
    for (int c = 0; c < K; ++c) sum[c] += wi * T(P[size_t(i) * size_t(K) + size_t(c)]);
  }
#pragma GCC unroll 9
  for (int c = 0; c < K; ++c) out[c] = sum[c];
}

// Records of k values, or of K values (fixed at compile time) when K > 0.
template <int K, typename D, typename S>
void vecArray_Gather(int k, const S* src, int n, const int* idx, D* dst)
{
  const size_t w = K > 0 ? size_t(K) : size_t(k);
  for (int i = 0; i < n; ++i) {
    const S* from = src + size_t(idx[i]) * w;
    D* to = dst + size_t(i) * w;
    if constexpr (K > 0 && std::is_same_v<D, S>)
      std::memcpy(to, from, sizeof(D) * size_t(K));  // one block move a record
    else
      for (size_t c = 0; c < w; ++c) to[c] = D(from[c]);
  }
}

// Record i of V (stride k) or the one record V (stride 0) into record idx[i].
template <typename T>
void vecArray_ScatterAdd(int k, const T* V, size_t stride, int n, const int* idx, T* dst)
{
  for (int i = 0; i < n; ++i) {
    const T* from = V + size_t(i) * stride;
    T* to = dst + size_t(idx[i]) * size_t(k);
    for (int c = 0; c < k; ++c) to[c] += from[c];
  }
}

// A division by n, not a product with 1/n: the mean of equal values is exact.
template <typename T>
void vecArray_Mean(int k, const T* V, int n, T* out)
{
  if (n <= 0) return;
  for (int c = 0; c < k; ++c) out[c] = T(0);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < k; ++c) out[c] += V[size_t(i) * size_t(k) + size_t(c)];
  const T div = T(n);
  for (int c = 0; c < k; ++c) out[c] /= div;
}

}  // namespace

extern "C" {

float* vis_Vec3Max(const float v[3], float* out)
{
  const float a = v[1] < v[0] ? v[0] : v[1];
  *out = a > v[2] ? a : v[2];
  return out;
}

float* vis_Vec3Min(const float v[3], float* out)
{
  const float a = v[1] > v[0] ? v[0] : v[1];
  *out = a < v[2] ? a : v[2];
  return out;
}

void vis_VecDotdv(int n, const double* a, const double* b, double* out)
{
  *out = vis_DotProductdv(a, b, n);
}

void vis_Vec2WeightSumdv(int n, const double* P, const double* w, double out[2])
{
  vecArray_WeightSum<2>(n, P, w, out);
}

void vis_Jacobian2(int n, const float* P, const float* D, float out[4])
{
  vis_JacobianPlane(n, D, P, out);
}

void vis_Jacobian3(int n, const float* P, const float* D, float out[9])
{
  vis_JacobianSolid(n, D, P, out);
}

void vis_Mat3WeightSum(int n, const float* A, const float* w, float out[9])
{
  vecArray_WeightSum<9>(n, A, w, out);
}

void vis_VecGatherdv(int ncomp, const double* src, int n, const int* idx, double* dst)
{
  vecArray_Gather<0>(ncomp, src, n, idx, dst);
}

void vis_IntGather(const int* src, int n, const int* idx, int* dst)
{
  vecArray_Gather<1>(1, src, n, idx, dst);
}

void vis_VecMinMax(const float* v, int n, float* min, float* max)
{
  if (n <= 0) return;
  float lo = v[0], hi = v[0];
  for (int i = 1; i < n; ++i) {
    if (v[i] < lo)
      lo = v[i];
    else if (v[i] > hi)
      hi = v[i];
  }
  *min = lo;
  *max = hi;
}

void vis_VecClamp(float* v, int n, float lo, float hi)
{
  for (int i = 0; i < n; ++i) {
    if (v[i] < lo)
      v[i] = lo;
    else if (v[i] > hi)
      v[i] = hi;
  }
}

void vis_VecMean(int ncomp, const float* V, int n, float* out)
{
  vecArray_Mean(ncomp, V, n, out);
}

void vis_VecMeandv(int ncomp, const double* V, int n, double* out)
{
  vecArray_Mean(ncomp, V, n, out);
}

void vis_VecScatterAdd(int ncomp, const float* V, int n, const int* idx, float* dst)
{
  vecArray_ScatterAdd(ncomp, V, size_t(ncomp), n, idx, dst);
}

void vis_VecScatterAdddv(int ncomp, const double* V, int n, const int* idx, double* dst)
{
  vecArray_ScatterAdd(ncomp, V, size_t(ncomp), n, idx, dst);
}

}  // extern "C"

// ---- Weighted sums, dot product, gathers, constant scatter-add, 3D means ----

extern "C" {

void vis_Vec3WeightSum(int n, const float* P, const float* w, float out[3])
{
  vecArray_WeightSum<3>(n, P, w, out);
}

void vis_Vec3WeightSumdv(int n, const double* P, const double* w, double out[3])
{
  vecArray_WeightSum<3>(n, P, w, out);
}

void vis_Vec3WeightSumFltdv(int n, const float* P, const double* w, double out[3])
{
  vecArray_WeightSum<3>(n, P, w, out);
}

void vis_Vec2WeightSum(int n, const float* P, const float* w, float out[2])
{
  vecArray_WeightSum<2>(n, P, w, out);
}

void vis_VecDot(int n, const float* a, const float* b, float* out)
{
  vecArray_WeightSum<1>(n, a, b, out);
}

void vis_Vec3Gather(const float* src, int n, const int* idx, float* dst)
{
  vecArray_Gather<3>(3, src, n, idx, dst);
}

void vis_Vec3Gatherdv(const double* src, int n, const int* idx, double* dst)
{
  vecArray_Gather<3>(3, src, n, idx, dst);
}

void vis_Vec3GatherFltdv(const float* src, int n, const int* idx, double* dst)
{
  vecArray_Gather<3>(3, src, n, idx, dst);
}

void vis_VecGather(int ncomp, const float* src, int n, const int* idx, float* dst)
{
  vecArray_Gather<0>(ncomp, src, n, idx, dst);
}

void vis_VecScatterAddConst(int ncomp, const float* v, int n, const int* idx, float* dst)
{
  vecArray_ScatterAdd(ncomp, v, 0, n, idx, dst);
}

void vis_Vec3Mean(const float* P, int n, float out[3])
{
  vecArray_Mean(3, P, n, out);
}

void vis_Vec3Meandv(const double* P, int n, double out[3])
{
  vecArray_Mean(3, P, n, out);
}

}  // extern "C"
