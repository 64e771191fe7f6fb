// Containment and overlap of quadrilaterals in the plane.
#include "vis/vis_Quad2D.h"

void vis_LineCoef2D(const float A[2], const float B[2], float* a, float* b, float* c)
{
  *a = B[1] - A[1];
  *b = A[0] - B[0];
  *c = (A[1] - B[1]) * A[0] + (B[0] - A[0]) * A[1];
}

void vis_QuadInQuad2D(const float q[8], const float r[8], int* result)
{
  *result = 1;
  int seen = 0;  // the side of the edge lines so far: 1 positive, -1 negative
  for (int i = 0; i < 4; ++i) {
    float a, b, c;
    // The edge is passed end first, which makes v positive to its left. For the edge from (0,0) to
    // (1,0) the line is a = 0, b = 1, c = 0 and v equals y.
    vis_LineCoef2D(r + 2 * ((i + 1) % 4), r + 2 * i, &a, &b, &c);
    int pos = 0, neg = 0;
    for (int k = 0; k < 4; ++k) {
      const float v = a * q[2 * k] + b * q[2 * k + 1] + c;
      // This returns before later edges are looked at, while an earlier edge may already have
      // returned 0.
      if (v == 0) {
        *result = 2;
        return;
      }
      if (v >= 0)
        ++pos;
      else
        ++neg;
    }
    const int side = pos ? 1 : -1;
    if ((pos && neg) || (seen && side != seen)) {
      *result = 0;
      return;
    }
    seen = side;
  }
}

void vis_QuadOverlap2D(const float q[8], const float r[8], int* result)
{
  *result = 0;
  int in = 0;
  vis_QuadInQuad2D(q, r, &in);
  // The second test catches r lying inside q.
  if (in == 0) vis_QuadInQuad2D(r, q, &in);
  if (in != 0) {
    *result = 1;
    return;
  }
  // Two bars laid as a plus sign overlap with no corner of either inside the other, so the edges
  // have to be compared as well.
  for (int i = 0; i < 4; ++i) {
    const float* q0 = q + 2 * i;
    const float* q1 = q + 2 * ((i + 1) % 4);
    const float u[2] = {q0[0] - q1[0], q0[1] - q1[1]};
    for (int j = 0; j < 4; ++j) {
      const float* r0 = r + 2 * j;
      const float* r1 = r + 2 * ((j + 1) % 4);
      const float v[2] = {r0[0] - r1[0], r0[1] - r1[1]};
      const float w[2] = {r1[0] - q1[0], r1[1] - q1[1]};
      const float e = u[0] * u[0] + u[1] * u[1], g = v[0] * v[0] + v[1] * v[1];
      const float f = -(u[0] * v[0] + u[1] * v[1]);
      const float r1w = w[0] * u[0] + w[1] * u[1], r2w = -(w[0] * v[0] + w[1] * v[1]);
      // Equals the square of the cross product of u and v, hence zero for parallel or zero-length
      // edges.
      const float det = e * g - f * f;
      if (det == 0) continue;
      // positions from q1 towards q0 and from r1 towards r0
      const float s = (g / det) * r1w + (-f / det) * r2w;
      const float t = (-f / det) * r1w + (e / det) * r2w;
      // The bounds are inclusive, so edges that meet in an end point count as overlap.
      if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
        *result = 1;
        return;
      }
    }
  }
}
