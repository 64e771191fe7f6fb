// Exact segment-triangle intersection, decided by 3D orientation signs only.
#include "vsy/vsy_Pred.h"

#include <cmath>

namespace vsy_pred_segtri {

int SignOf(double v)
{
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void Classify(vsy_Pred* pred, const double t[3][3], const double* u, const double* v, int* kind,
              int* location)
{
  const double s[2][3] = {{u[0], u[1], u[2]}, {v[0], v[1], v[2]}};
  vsy_PredSegTriCross(pred, t, s, kind, location);
}

extern "C" {

void vsy_PredSegTriCross(vsy_Pred* pred, const double t[3][3], const double s[2][3], int* kind,
                         int* location)
{
  *kind = *location = 0;
  int w[3];
  for (int k = 0; k < 3; ++k)
    w[k] = SignOf(vsy_PredOrient3d(pred, t[k], t[(k + 1) % 3], s[0], s[1]));
  struct Row {
    int w0, w1, w2, kind, location;
  };
  // 2 stands for "nonzero": with w0 = w1 = 0 the sum o(v) - o(u) >= 0 makes
  // a nonzero w2 positive anyway.
  static const Row rows[] = {{1, 1, 1, 1, 1}, {0, 1, 1, 2, 1}, {1, 0, 1, 2, 2}, {1, 1, 0, 2, 3},
                             {0, 1, 0, 3, 1}, {0, 0, 2, 3, 2}, {1, 0, 0, 3, 3}};
  for (const Row& r : rows) {
    const bool m0 = w[0] == r.w0, m1 = w[1] == r.w1;
    const bool m2 = r.w2 == 2 ? w[2] != 0 : w[2] == r.w2;
    if (m0 && m1 && m2) {
      *kind = r.kind;
      *location = r.location;
      return;
    }
  }
}

int vsy_PredTriOffset(vsy_Pred* pred, const double t[3][3], double off[3], int* degenerate)
{
  double e1[3], e2[3], e3[3];
  for (int k = 0; k < 3; ++k) {
    e1[k] = t[1][k] - t[0][k];
    e2[k] = t[2][k] - t[0][k];
    e3[k] = t[2][k] - t[1][k];
  }
  off[0] = e1[1] * e2[2] - e1[2] * e2[1];
  off[1] = e1[2] * e2[0] - e1[0] * e2[2];
  off[2] = e1[0] * e2[1] - e1[1] * e2[0];
  const double nn = off[0] * off[0] + off[1] * off[1] + off[2] * off[2];
  if (nn == 0.0) {
    *degenerate = 1;
    return 1;
  }
  auto sq = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  double len = sq(e3);
  if (sq(e2) < len) len = sq(e2);
  if (sq(e1) < len) len = sq(e1);
  const double f = len / std::sqrt(nn);
  for (int k = 0; k < 3; ++k) off[k] *= f;
  const double lifted[3] = {t[0][0] + off[0], t[0][1] + off[1], t[0][2] + off[2]};
  if (vsy_PredOrient3d(pred, t[0], t[1], t[2], lifted) < 0)
    for (int k = 0; k < 3; ++k) off[k] = -off[k];
  return 0;
}

void vsy_PredSegTriCoplanar(vsy_Pred* pred, const double t[3][3], const double s[2][3], int* kind,
                            int*, int* degenerate)
{
  double off[3];
  if (vsy_PredTriOffset(pred, t, off, degenerate)) return;
  // Each endpoint: the segment from it to the other end lifted off the plane
  // meets the plane only there.
  for (int e = 0; e < 2; ++e) {
    const double lifted[3] = {s[1 - e][0] + off[0], s[1 - e][1] + off[1], s[1 - e][2] + off[2]};
    int k = 0, loc = 0;
    Classify(pred, t, s[e], lifted, &k, &loc);
    if (k > 0) {
      *kind = -1;
      return;
    }
  }
  // Each edge: lifting the opposite vertex tilts the plane about that edge.
  for (int v = 0; v < 3; ++v) {
    double tilted[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) tilted[i][k] = t[i][k] + (i == v ? off[k] : 0.0);
    int k = 0, loc = 0, deg = 0;
    vsy_PredSegTriTest(pred, tilted, s, &k, &loc, &deg, 1);
    if (loc > 0) {
      *kind = -1;
      return;
    }
  }
}

void vsy_PredSegTriTest(vsy_Pred* pred, const double t[3][3], const double s[2][3], int* kind,
                        int* location, int* degenerate, int skipcoplanar)
{
  *kind = *location = *degenerate = 0;
  const int o0 = SignOf(vsy_PredOrient3d(pred, t[0], t[1], t[2], s[0]));
  const int o1 = SignOf(vsy_PredOrient3d(pred, t[0], t[1], t[2], s[1]));
  if ((o0 > 0 && o1 > 0) || (o0 < 0 && o1 < 0)) return;
  if (o0 == 0 && o1 == 0) {
    if (!skipcoplanar) vsy_PredSegTriCoplanar(pred, t, s, kind, location, degenerate);
    return;
  }
  // From the non-positive to the non-negative side.
  if (o0 > 0 || (o0 == 0 && o1 < 0))
    Classify(pred, t, s[1], s[0], kind, location);
  else
    vsy_PredSegTriCross(pred, t, s, kind, location);
}

void vsy_PredSegTriIntersect(vsy_Pred* pred, const double triangle[3][3],
                             const double segment[2][3], int* kind, int* location, int* degenerate)
{
  vsy_PredSegTriTest(pred, triangle, segment, kind, location, degenerate, 0);
}

}  // extern "C"

}  // namespace vsy_pred_segtri
