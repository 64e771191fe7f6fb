// Points and segments against planar triangles and quadrilaterals in single
// precision.
#include "vis/vis_PolyFace.h"

#include "vis/vis_NatCoord.h"
#include "vis/vis_Segment.h"

#include <cmath>

namespace vis_polyface_file {

float Dot(const float* a, const float* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Len(const float* a)
{
  // The squares are formed in double, so a component of 1e25, whose square 1e50 lies beyond float,
  // still gives a finite length.
  return float(std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]));
}

void Sub(const float* a, const float* b, float* c)
{
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}

void Cross(const float* a, const float* b, float* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Divides by the length, formed and divided in double; a zero vector stays.
float Unit(float* v)
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len != 0)
    for (int k = 0; k < 3; ++k) v[k] = float(v[k] / len);
  return float(len);
}

int Corners(int n)
{
  // Counts above 4 fall back to the first four corners; the entry points turn n below 3 away
  // before calling this.
  return n == 3 ? 3 : 4;
}

// Newell normal, unit, with its length before; and the corners' mean.
float Newell(int m, const float* P, float N[3], float c[3])
{
  N[0] = N[1] = N[2] = 0;
  c[0] = c[1] = c[2] = 0;
  for (int i = 0; i < m; ++i) {
    const float* a = P + 3 * i;
    const float* b = P + 3 * ((i + 1) % m);
    // Each term is b x a, so corners (0,0,0), (1,0,0), (0,1,0) give N = (0,0,-1) with length 1,
    // twice the area 0.5.
    N[0] += b[1] * a[2] - b[2] * a[1];
    N[1] += b[2] * a[0] - b[0] * a[2];
    N[2] += b[0] * a[1] - b[1] * a[0];
    for (int k = 0; k < 3; ++k) c[k] += a[k];
  }
  for (int k = 0; k < 3; ++k) c[k] /= float(m);
  return Unit(N);
}

// Natural coordinates of a point on the linear face; the search's own
// status does not matter here, the point is on the face.
void FaceNat(int m, const float* P, const float x[3], float nat[2])
{
  float rsc[2], foot[3];
  int st = 0;
  vis_NatCoordSurf(m == 3 ? 2 : 3, 0, 0, m, P, x, nat, rsc, foot, &st);
}

}  // namespace vis_polyface_file

using namespace vis_polyface_file;

void vis_PolyPointInside(int n, const float* P, const float N[3], const float Q[3], int* inside)
{
  *inside = 0;
  if (n < 3) return;
  float m = 0;
  // m is a copy of one of the three magnitudes, so the equality tests that follow are exact.
  for (int k = 0; k < 3; ++k)
    if (double(std::fabs(N[k])) > double(m)) m = std::fabs(N[k]);
  // i and j are the two axes kept. For N = (0.1, 0.9, 0.3), m is 0.9, i = 0 and j = 2, so the test
  // runs in x and z; dropping the largest component keeps the projected face from collapsing.
  const int i = std::fabs(N[0]) == m ? 1 : 0;
  const int j = std::fabs(N[0]) == m || std::fabs(N[1]) == m ? 2 : 1;
  const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
  const float slack = 1e-5f;
  for (int t = 0; t < (Corners(n) == 3 ? 1 : 2); ++t) {
    const float* a = P + 3 * tris[t][0];
    const float* b = P + 3 * tris[t][1];
    const float* c = P + 3 * tris[t][2];
    const float qi = Q[i] - a[i], qj = Q[j] - a[j];
    const float e1i = b[i] - a[i], e1j = b[j] - a[j];
    const float e2i = c[i] - a[i], e2j = c[j] - a[j];
    const float det = e1i * e2j - e2i * e1j;
    // A triangle that projects to a line has no coordinates to solve for; the other half of a
    // quadrilateral is still tried.
    if (det == 0) continue;
    // Cramer's rule for q = a + u (b - a) + v (c - a); u and v are the weights of b and c.
    const float u = (qi * e2j - e2i * qj) / det;
    const float v = (e1i * qj - qi * e1j) / det;
    const float sum = u + v;
    if (u >= 0 && v >= 0 && double(sum) <= 1.0 + double(slack)) {
      *inside = 1;
      return;
    }
  }
}

void vis_PolySegPierce(int n, const float* P, const float S0[3], const float D[3], float X[3],
                       int* flag)
{
  *flag = 0;
  if (n < 3) return;
  const int m = Corners(n);
  float a[3], b[3], N[3];
  if (m == 3) {
    Sub(P + 3, P, a);
    Sub(P + 6, P, b);
  } else {
    Sub(P + 6, P, a);
    Sub(P + 9, P + 3, b);
  }
  // This normal points opposite to the one from Newell. The sign does not matter here: it cancels
  // in t, and the inside test looks at magnitudes.
  Cross(a, b, N);
  Unit(N);
  const float den = Dot(N, D);
  // N is unit but D is not, so den scales with the segment's length; a zero-length segment or a
  // face with a zero normal also ends here, before the division by den.
  if (std::fabs(double(den)) < 1e-12) {
    *flag = -1;
    return;
  }
  float c[3] = {0, 0, 0}, w[3];
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < 3; ++k) c[k] += P[3 * i + k];
  for (int k = 0; k < 3; ++k) c[k] /= float(m);
  // The corner mean serves as the plane's point. With the plane at z = 2, a start at z = 0 and D =
  // (0,0,4), t = 2 / 4 = 0.5.
  Sub(c, S0, w);
  const float t = Dot(N, w) / den;
  // Written as a negation so that a NaN t is refused too; X is still unwritten at this point.
  if (!(t >= 0 && t <= 1)) return;
  for (int k = 0; k < 3; ++k) X[k] = S0[k] + t * D[k];
  int in = 0;
  vis_PolyPointInside(n, P, N, X, &in);
  if (in) *flag = 1;
}

void vis_PolyPointClosest(int n, const float* P, const float Q[3], float nat[2], float C[3],
                          float vec[3], float* dist)
{
  if (n < 3) return;
  const int m = Corners(n);
  float N[3], c[3];
  C[0] = C[1] = C[2] = 0;
  Newell(m, P, N, c);
  // Signed distance along N. For a triangle in z = 0 with N = (0,0,-1) and Q at z = 3, h is -3 and
  // the foot Q - h N has z = 0.
  const float h = Dot(N, Q) - Dot(N, c);
  float F[3];
  for (int k = 0; k < 3; ++k) F[k] = Q[k] - h * N[k];
  int in = 0;
  vis_PolyPointInside(n, P, N, F, &in);
  float best = 0;
  if (in) {
    best = std::fabs(h);
    for (int k = 0; k < 3; ++k) C[k] = F[k];
  } else {
    for (int i = 0; i < m; ++i) {
      const float* a = P + 3 * i;
      const float* b = P + 3 * ((i + 1) % m);
      float u[3], w[3], r[3];
      Sub(b, a, u);
      const float L = Len(u);
      // With coincident corners u stays zero, so s is 0 and the last branch below yields the plain
      // distance to that corner.
      if (L != 0)
        for (int k = 0; k < 3; ++k) u[k] /= L;
      Sub(Q, a, w);
      float s = Dot(u, w), d;
      if (s < 0) {
        s = 0;
        d = Len(w);
      } else if (s > L) {
        s = L;
        Sub(Q, b, r);
        d = Len(r);
      } else {
        // Pythagoras on the part of w across the edge. Rounding can push rad slightly below zero
        // when Q lies on the edge, and the test then gives 0 instead of NaN.
        const float rad = Dot(w, w) - s * s;
        d = rad > 0 ? float(std::sqrt(double(rad))) : 0;
      }
      // The first edge is taken unconditionally because best holds no distance yet.
      if (i > 0 && !(d < best)) continue;
      best = d;
      for (int k = 0; k < 3; ++k) C[k] = a[k] + s * u[k];
    }
  }
  Sub(Q, C, vec);
  FaceNat(m, P, C, nat);
  *dist = best;
}

void vis_PolySegClosest(int n, const float* P, const float seg[6], float nat[2], float Fp[3],
                        float vec[3], float* dist, int* pierced)
{
  *pierced = 0;
  if (n < 3) return;
  const int m = Corners(n);
  Fp[0] = Fp[1] = Fp[2] = 0;
  float best = 0;
  float D[3], X[3];
  Sub(seg + 3, seg, D);
  int pf = 0;
  // The piercing test comes first, since a hit settles the distance as zero; pf = -1 is kept for
  // the decision about the edges below.
  vis_PolySegPierce(n, P, seg, D, X, &pf);
  if (pf == 1) {
    for (int k = 0; k < 3; ++k) Fp[k] = X[k], vec[k] = 0;
    *pierced = 1;
  } else {
    float N[3], c[3];
    const float A = Newell(m, P, N, c);
    const float o = -Dot(N, c);
    // best means something only once held is true; until then any candidate is accepted.
    bool held = false;
    for (int e = 0; e < 2; ++e) {
      const float* S = seg + 3 * e;
      const float h = Dot(N, S) + o;
      // The second end has to be strictly nearer to the plane than a foot already held, which
      // saves the inside test otherwise.
      if (held && !(std::fabs(h) < best)) continue;
      float F[3];
      for (int k = 0; k < 3; ++k) F[k] = S[k] - h * N[k];
      int in = 0;
      vis_PolyPointInside(n, P, N, F, &in);
      if (!in) continue;
      held = true;
      best = std::fabs(h);
      for (int k = 0; k < 3; ++k) Fp[k] = F[k];
      Sub(S, F, vec);
    }
    // An edge nearly touching the segment wins over an earlier, nearer one.
    const double touch = double(A * 10.0f) * 2e-7;
    // Along a parallel segment the distance to the plane is constant, so no edge can beat a held
    // foot. In the other cases an edge may be nearer than both ends' feet.
    if (!(pf == -1 && held)) {
      for (int i = 0; i < m; ++i) {
        float edge[6], r, ep[3], w[3], d;
        for (int k = 0; k < 3; ++k) {
          edge[k] = P[3 * i + k];
          edge[3 + k] = P[3 * ((i + 1) % m) + k];
        }
        // The edge goes in as the first segment, because ep is taken as the face point.
        vis_SegSegClosest(edge, seg, &r, ep, w, &d);
        if (held && !(d < best) && !(double(d) < touch)) continue;
        held = true;
        best = d;
        for (int k = 0; k < 3; ++k) Fp[k] = ep[k], vec[k] = w[k];
      }
    }
  }
  // The coordinates are asked for the face point found, not for a point of the segment.
  FaceNat(m, P, Fp, nat);
  *dist = best;
}
