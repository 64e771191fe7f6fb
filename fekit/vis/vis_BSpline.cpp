#include "vis/vis_BSpline.h"

namespace {

constexpr int kMaxOrder = 10;

bool OrderOk(int k)
{
  return k >= 1 && k <= kMaxOrder;
}

// One step of the derivative recurrence of order k over the entries of d,
// which hold the functions of order k - 1 (entry k - 1 is set to 0 first). A
// zero knot interval contributes nothing (the 0/0 = 0 rule of the basis).
void DerivStep(int k, const float* t, int s, float* d)
{
  d[k - 1] = 0;
  const float h = t[s + 1] - t[s];
  for (int j = k - 2; j >= 0; --j) {
    const int m = s - j;
    const float den = m >= 0 ? t[m + k - 1] - t[m] : 0;
    const float c = den != 0 ? h * float(k - 1) / den : 0;
    d[j + 1] -= c * d[j];
    d[j] = c * d[j];
  }
}

// The span of x: the last knot not above x, kept within the k - 1 ... n - 1
// spans of the domain so that no recurrence reads outside the knots.
int Span(int n, int k, float x, const float* t)
{
  int s;
  if (x == t[n]) {
    s = n - 1;
  } else {
    s = n + k - 1;
    while (s > 0 && t[s] > x) --s;
  }
  if (s < k - 1) s = k - 1;
  if (s > n - 1) s = n - 1;
  return s;
}

}  // namespace

extern "C" {

void vis_BSplineBasisValues(int k, float x, const float* knots, int s, float* values)
{
  if (!OrderOk(k)) return;
  float* N = values;
  N[0] = 1;
  for (int i = 2; i <= k; ++i) {
    N[i - 1] = 0;
    for (int j = i - 2; j >= 0; --j) {
      const int m = s - j;
      const float den = m >= 0 ? knots[m + i - 1] - knots[m] : 0;
      const float alpha = den != 0 ? (x - knots[m]) / den : 0;
      N[j + 1] += (1 - alpha) * N[j];
      N[j] = alpha * N[j];
    }
  }
}

void vis_BSplineBasisDeriv(int k, float x, const float* knots, int s, float* d1)
{
  if (!OrderOk(k)) return;
  if (k > 1) vis_BSplineBasisValues(k - 1, x, knots, s, d1);
  DerivStep(k, knots, s, d1);
}

void vis_BSplineBasis(int mode, int n, int k, float x, const float* knots, int* span, float* values,
                      float* d1, float* d2)
{
  if (!OrderOk(k) || n < k) return;
  const int s = Span(n, k, x, knots);
  *span = s;
  vis_BSplineBasisValues(k, x, knots, s, values);
  if (mode == 1) return;
  vis_BSplineBasisDeriv(k, x, knots, s, d1);
  // The first derivatives of order k - 1, then the derivative step of order k
  // once more.
  if (k > 1) vis_BSplineBasisDeriv(k - 1, x, knots, s, d2);
  DerivStep(k, knots, s, d2);
}

void vis_NURBSCurve(int mode, int n, int k, float x, const float* knots, const float* points,
                    const float* weights, float* point, float* d1, float* d2)
{
  if (!OrderOk(k) || n < k) return;
  int s = 0;
  float N[kMaxOrder], D1[kMaxOrder], D2[kMaxOrder];
  vis_BSplineBasis(3, n, k, x, knots, &s, N, D1, D2);
  const int f = s - k + 1;
  float A[3] = {0, 0, 0}, A1[3] = {0, 0, 0}, A2[3] = {0, 0, 0}, W = 0, W1 = 0, W2 = 0;
  for (int c = 0; c < k; ++c) {
    const int e = k - 1 - c;
    const float* P = points + 3 * (f + c);
    const float w = weights[f + c];
    for (int m = 0; m < 3; ++m) {
      A[m] += N[e] * P[m];
      A1[m] += D1[e] * P[m];
      A2[m] += D2[e] * P[m];
    }
    W += N[e] * w;
    W1 += D1[e] * w;
    W2 += D2[e] * w;
  }
  if (W == 0) return;
  for (int m = 0; m < 3; ++m) {
    const float C = A[m] / W;
    const float C1 = (A1[m] - W1 * C) / W;
    if (mode != 2) point[m] = C;
    if (mode != 1) {
      d1[m] = C1;
      d2[m] = (A2[m] - 2 * W1 * C1 - W2 * C) / W;
    }
  }
}

void vis_NURBSSurf(int mode, int nu, int nv, int ku, int kv, const float* uv, const float* knotsu,
                   const float* knotsv, const float* points, const float* weights, float* point,
                   float* d1, float* d2)
{
  if (!OrderOk(ku) || !OrderOk(kv) || nu < ku || nv < kv) return;
  int su = 0, sv = 0;
  float Nu[kMaxOrder], Du[kMaxOrder], Duu[kMaxOrder], Nv[kMaxOrder], Dv[kMaxOrder], Dvv[kMaxOrder];
  vis_BSplineBasis(3, nu, ku, uv[0], knotsu, &su, Nu, Du, Duu);
  vis_BSplineBasis(3, nv, kv, uv[1], knotsv, &sv, Nv, Dv, Dvv);
  const int fu = su - ku + 1, fv = sv - kv + 1;
  // Sums: 0 the point, 1 d/du, 2 d/dv, 3 d2/du2, 4 d2/dv2, 5 d2/dudv.
  float A[6][3] = {}, W[6] = {};
  for (int a = 0; a < ku; ++a)
    for (int b = 0; b < kv; ++b) {
      const int cp = nu * (fv + b) + fu + a;
      const int eu = ku - 1 - a, ev = kv - 1 - b;
      const float f[6] = {Nu[eu] * Nv[ev],  Du[eu] * Nv[ev],  Nu[eu] * Dv[ev],
                          Duu[eu] * Nv[ev], Nu[eu] * Dvv[ev], Du[eu] * Dv[ev]};
      for (int r = 0; r < 6; ++r) {
        for (int m = 0; m < 3; ++m) A[r][m] += f[r] * points[3 * cp + m];
        W[r] += f[r] * weights[cp];
      }
    }
  if (W[0] == 0) return;
  for (int m = 0; m < 3; ++m) {
    const float C = A[0][m] / W[0];
    const float Cu = (A[1][m] - W[1] * C) / W[0];
    const float Cv = (A[2][m] - W[2] * C) / W[0];
    if (mode != 2) point[m] = C;
    if (mode == 1) continue;
    d1[m] = Cu;
    d1[3 + m] = Cv;
    d2[m] = (A[3][m] - 2 * W[1] * Cu - W[3] * C) / W[0];
    d2[3 + m] = (A[4][m] - 2 * W[2] * Cv - W[4] * C) / W[0];
    d2[6 + m] = (A[5][m] - W[1] * Cv - W[2] * Cu - W[5] * C) / W[0];
  }
}

}  // extern "C"
