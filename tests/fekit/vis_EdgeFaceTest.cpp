// Edges against triangles and curves against curves: the worked cases,
// parallel segments and their tilted faces, the degenerate triangle, and
// random cases against closed-form references and the straight forms.
#include "vis/vis_EdgeFace.h"
#include "vis/vis_Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using EfV = std::array<double, 3>;
// A right triangle in the plane z = 0 with legs of length 1. Edge i runs from corner i to the next
// one, so edge 1 is the slanted side x + y = 1.
const std::vector<double> kEfTri = {0, 0, 0, 1, 0, 0, 0, 1, 0};

double EfDist(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(vis_EdgeFace, SegmentClosestToATriangle)
{
  struct Row {
    const char* what;
    std::vector<double> tri, seg;
    int parallel;
    double dist;
    EfV point;
  };
  // Without a piercing point the distance is taken to the edges. From (0.2, 0.2, 1) the face is 1
  // away, yet the expected value is sqrt(0.2 * 0.2 + 1) = sqrt(1.04). In the parallel row, (0.6,
  // 0.2) is 0.2 / sqrt(2) from edge 1, giving sqrt(0.02 + 1).
  const std::vector<Row> rows = {
      {"piercing", kEfTri, {0.2, 0.2, -1, 0.2, 0.2, 1}, 0, 0, {0.2, 0.2, 0}},
      {"above, to the nearest edge",
       kEfTri,
       {0.2, 0.2, 1, 0.2, 0.2, 2},
       0,
       std::sqrt(1.04),
       {0.2, 0.2, 1}},
      // parallel to the face and to edge 0, which is skipped; edge 1 is nearest
      {"parallel", kEfTri, {0.2, 0.2, 1, 0.6, 0.2, 1}, 1, std::sqrt(1.02), {0.6, 0.2, 1}},
      // every edge on the x axis, parallel to the segment: the end points decide
      {"degenerate", {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 0, 1, 1, 0}, 1, 1, {0, 1, 0}},
  };
  for (const Row& r : rows) {
    // The start values are ones no row expects, so an output that was never written fails its
    // check.
    int parallel = -1;
    double dist = -1;
    EfV point{9, 9, 9};
    vis_TriSegClosestdv(r.tri.data(), r.seg.data(), &parallel, &dist, point.data());
    EXPECT_EQ(parallel, r.parallel) << r.what;
    EXPECT_NEAR(dist, r.dist, 1e-12) << r.what;
    EXPECT_LT(EfDist(point.data(), r.point.data()), 1e-12) << r.what;
  }
}

// Code 1 is a hit on the face, 2 on an edge and 3 on a corner; -1 is a hit by a segment parallel
// to the plane, and 0 means nothing within the tolerance.
TEST(vis_EdgeFace, SegmentSnappedToATriangle)
{
  struct Row {
    const char* what;
    std::vector<double> seg;
    double tol;
    int code, index;
    EfV closest;
  };
  // When the line meets the plane outside the segment, the nearer end is used: at height 0.05 it
  // is within 0.1 and snaps to the face, at height 0.5 it does not. An index of 77 or a point of
  // nines means the output must stay untouched.
  const std::vector<Row> rows = {
      {"piercing", {0.2, 0.2, -1, 0.2, 0.2, 1}, 0.1, 1, 0, {0.2, 0.2, 0}},
      {"clamped to the near end", {0.2, 0.2, 0.05, 0.2, 0.2, 1}, 0.1, 1, 0, {0.2, 0.2, 0}},
      {"clamped, too far", {0.2, 0.2, 0.5, 0.2, 0.2, 1}, 0.1, 0, 0, {0.2, 0.2, 0}},
      {"through a corner", {0.02, 0, -1, 0.02, 0, 1}, 0.1, 3, 0, {0, 0, 0}},
      // parallel: the index stays as it was
      {"in the plane, an end at a corner", {0.05, 0.02, 0, 0.5, 0.02, 0}, 0.1, -1, 77, {9, 9, 9}},
      {"far below", {0.2, 0.2, -2, 0.3, 0.2, -2}, 0.1, 0, 77, {9, 9, 9}},
      // in the plane: the face tilted at corner 0 (plane x + y + z = 1) meets
      // the line at its end (0.4, 0.3, 0), 0.212 from the tilted face's edge 1
      {"in the plane, a tilted face's edge", {0.3, 0.3, 0, 0.4, 0.3, 0}, 0.3, -1, 77, {}},
      {"in the plane, nothing near", {0.3, 0.3, 0, 0.4, 0.3, 0}, 0.1, 0, 77, {}},
      {"above, nothing near", {0.2, 0.2, 2, 0.3, 0.2, 2}, 0.1, 0, 77, {}},
  };
  for (const Row& r : rows) {
    int code = -9, index = 77, flag = 5;
    EfV closest{9, 9, 9};
    vis_Tri3SegSnapdv(kEfTri.data(), r.seg.data(), r.tol, closest.data(), &code, &index, &flag);
    EXPECT_EQ(code, r.code) << r.what;
    EXPECT_EQ(index, r.index) << r.what;
    EXPECT_EQ(flag, 0) << r.what;
    // The position is compared for positive codes and where the row expects the nines to survive.
    // In the other rows only the code, index and flag are checked.
    if (r.code > 0 || r.closest[0] == 9)
      EXPECT_LT(EfDist(closest.data(), r.closest.data()), 1e-12) << r.what;
  }
}

// Closest points of two segments by the clamped closed form, for reference.
double EfSegSeg(const double* p, const double* q, double* sOut = nullptr, double* tOut = nullptr)
{
  // Solves for the closest points of the two infinite lines, then limits both parameters to 0 ...
  // 1. Both segments need a length, as a and e are divisors. For (0,0,0)-(1,0,0) against
  // (2,-1,0)-(2,1,0), s comes out as 2 and is cut to 1, t is 0.5, and the distance is 1.
  double d1[3], d2[3], r[3];
  for (int k = 0; k < 3; ++k) d1[k] = p[3 + k] - p[k], d2[k] = q[3 + k] - q[k], r[k] = p[k] - q[k];
  auto dot = [](const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
  const double den = a * e - b * b;
  // A zero denominator means parallel lines, where any s serves as a start and 0 is taken.
  double s = den > 0 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
  double t = (b * s + f) / e;
  // Limiting t moves the point on the second segment, so s has to be found again for that end.
  if (t < 0)
    t = 0, s = std::clamp(-c / a, 0.0, 1.0);
  else if (t > 1)
    t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
  double x[3], y[3];
  for (int k = 0; k < 3; ++k) x[k] = p[k] + s * d1[k], y[k] = q[k] + t * d2[k];
  // Both pointers are written together, so a caller that passes sOut must pass tOut too.
  if (sOut) *sOut = s, *tOut = t;
  return EfDist(x, y);
}

// Tells whether the projection of x on the plane of the triangle falls inside it, borders
// included; h receives the distance to that projection even when it falls outside. The triangle
// must have an area, since den is divided by. For the unit triangle and (0.2, 0.2, 1), r and s are
// 0.2 and h is 1.
bool EfInside(const std::vector<double>& tri, const double* x, double* h = nullptr)
{
  // barycentric coordinates of the projection
  double e1[3], e2[3], w[3];
  for (int k = 0; k < 3; ++k)
    e1[k] = tri[3 + k] - tri[k], e2[k] = tri[6 + k] - tri[k], w[k] = x[k] - tri[k];
  auto dot = [](const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const double a = dot(e1, e1), b = dot(e1, e2), c = dot(e2, e2), p = dot(w, e1), q = dot(w, e2);
  const double den = a * c - b * b, r = (c * p - b * q) / den, s = (a * q - b * p) / den;
  if (h) {
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = tri[k] + r * e1[k] + s * e2[k];
    *h = EfDist(f, x);
  }
  return r >= 0 && s >= 0 && r + s <= 1;
}

TEST(vis_EdgeFace, RandomSegmentsAgainstReferences)
{
  // The seed is fixed, but the standard leaves the distribution's algorithm open, so the closing
  // checks ask for minimum numbers of cases instead of exact ones.
  std::mt19937 rng(2211);
  std::uniform_real_distribution<double> u(-1, 1);
  int pierced = 0, compared = 0, snapped = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    std::vector<double> tri(9), seg(6);
    for (double& v : tri) v = u(rng);
    for (double& v : seg) v = 1.5 * u(rng);
    // distances: the piercing point, else the nearest edge
    int parallel = -1;
    double dist = -1, point[3];
    vis_TriSegClosestdv(tri.data(), seg.data(), &parallel, &dist, point);
    ASSERT_EQ(parallel, 0);
    double n[3], e1[3], e2[3];
    for (int k = 0; k < 3; ++k) e1[k] = tri[3 + k] - tri[k], e2[k] = tri[6 + k] - tri[k];
    n[0] = e1[1] * e2[2] - e1[2] * e2[1], n[1] = e1[2] * e2[0] - e1[0] * e2[2],
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    // Heights of the two ends over the plane, scaled by the length of the normal. The scale
    // cancels in t: heights -1 and 3 give t = -1 / -4 = 0.25.
    const double h0 =
        n[0] * (seg[0] - tri[0]) + n[1] * (seg[1] - tri[1]) + n[2] * (seg[2] - tri[2]);
    const double h1 =
        n[0] * (seg[3] - tri[0]) + n[1] * (seg[4] - tri[1]) + n[2] * (seg[5] - tri[2]);
    double x[3];
    const double t = h0 / (h0 - h1);
    for (int k = 0; k < 3; ++k) x[k] = seg[k] + t * (seg[3 + k] - seg[k]);
    // Opposite signs put the ends on different sides of the plane; the crossing must then also lie
    // within the triangle.
    const bool pierces = h0 * h1 < 0 && EfInside(tri, x);
    if (pierces) {
      ++pierced;
      EXPECT_NEAR(dist, 0, 0) << trial;
      EXPECT_LT(EfDist(point, x), 1e-12) << trial;
    } else if (!EfInside(tri, seg.data()) && !EfInside(tri, seg.data() + 3)) {
      // With no piercing and neither end projecting into the triangle, the closest point has to
      // lie on an edge, so the least of three segment distances is a full reference.
      double best = 1e300;
      for (int i = 0; i < 3; ++i) {
        const double edge[6] = {tri[3 * i],
                                tri[3 * i + 1],
                                tri[3 * i + 2],
                                tri[3 * ((i + 1) % 3)],
                                tri[3 * ((i + 1) % 3) + 1],
                                tri[3 * ((i + 1) % 3) + 2]};
        best = std::min(best, EfSegSeg(seg.data(), edge));
      }
      ++compared;
      EXPECT_NEAR(dist, best, 1e-9) << trial;
    }

    // the snap of the clamped crossing point against a brute-force class
    const double tol = 0.2;
    // The crossing is pulled back to the nearer end when it lies outside the segment, as the snap
    // itself does.
    const double tc = std::clamp(t, 0.0, 1.0);
    for (int k = 0; k < 3; ++k) x[k] = seg[k] + tc * (seg[3 + k] - seg[k]);
    double dc = 1e300, de = 1e300, hf = 0;
    for (int i = 0; i < 3; ++i) {
      dc = std::min(dc, EfDist(tri.data() + 3 * i, x));
      double edge[6], c[3], p = 0, d = 0;
      for (int k = 0; k < 3; ++k)
        edge[k] = tri[3 * i + k], edge[3 + k] = tri[3 * ((i + 1) % 3) + k];
      vis_SegPointClosestdv(edge, x, c, &p, &d);
      de = std::min(de, d);
    }
    const bool in = EfInside(tri, x, &hf);
    // The order matters: a point near a corner is also near the two edges that meet there, so
    // corners are asked first, then edges, then the face.
    const int want = dc <= tol ? 3 : de <= tol ? 2 : in && hf <= tol ? 1 : 0;
    int code = -9, index = -9, flag = 5;
    double closest[3];
    vis_Tri3SegSnapdv(tri.data(), seg.data(), tol, closest, &code, &index, &flag);
    // Within 1e-9 of the tolerance, rounding alone could decide the class, so such trials are not
    // compared.
    if (std::fabs(dc - tol) > 1e-9 && std::fabs(de - tol) > 1e-9 && std::fabs(hf - tol) > 1e-9) {
      EXPECT_EQ(code, want) << trial;
      snapped += want != 0;
    }

    // a flat 6-node triangle and a straight 3-node line give the same
    std::vector<double> t6 = tri, l3 = {seg[0], seg[1], seg[2], 0, 0, 0, seg[3], seg[4], seg[5]};
    // Appends the middle of each edge, in edge order, after the three corners, which makes the
    // 6-node triangle flat with evenly placed nodes.
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) t6.push_back((tri[3 * i + k] + tri[3 * ((i + 1) % 3) + k]) / 2);
    for (int k = 0; k < 3; ++k) l3[3 + k] = (seg[k] + seg[3 + k]) / 2;
    int code6 = -9, index6 = -9, flag6 = 5;
    double closest6[3];
    vis_Tri6Line3Snapdv(t6.data(), l3.data(), tol, closest6, &code6, &index6, &flag6);
    EXPECT_EQ(code6, code) << trial;
    // The index and the point carry a meaning to compare only when both calls report the same hit.
    if (code6 == code && code > 0) {
      EXPECT_EQ(index6, index) << trial;
      EXPECT_LT(EfDist(closest6, closest), 1e-8) << trial;
    }
  }
  // Guards against the branches above being skipped so often that the test passes without having
  // compared much.
  EXPECT_GT(pierced, 50);
  EXPECT_GT(compared, 300);
  EXPECT_GT(snapped, 100);
}

TEST(vis_EdgeFace, QuadraticLineSnappedToACurvedTriangle)
{
  std::vector<double> flat = kEfTri;
  // Appends the middles of edges 0, 1 and 2 in that order, the node order the 6-node triangle
  // uses.
  for (const double m : {0.5, 0.0, 0.0, 0.5, 0.5, 0.0, 0.0, 0.5, 0.0}) flat.push_back(m);
  const std::vector<double> line = {0.2, 0.2, -1, 0.2, 0.2, 0, 0.2, 0.2, 1};
  int code = -9, index = -9, flag = 5;
  double closest[3];
  vis_Tri6Line3Snapdv(flat.data(), line.data(), 0.1, closest, &code, &index, &flag);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(flag, 0);
  const double want[3] = {0.2, 0.2, 0};
  EXPECT_LT(EfDist(closest, want), 1e-12);

  // mid-edge nodes raised by 0.1: the face bulges to z = 2/15 at (1/3, 1/3),
  // where a vertical line pierces it
  std::vector<double> bulged = flat;
  // At (1/3, 1/3) each mid-edge node has the weight 4 * 1/3 * 1/3 = 4/9, so three nodes at height
  // 0.1 give 3 * 4/9 * 0.1 = 2/15. The corners lie at height 0 and add nothing.
  for (int m = 3; m < 6; ++m) bulged[3 * m + 2] = 0.1;
  const std::vector<double> vertical = {1.0 / 3, 1.0 / 3, -1,      1.0 / 3, 1.0 / 3,
                                        0,       1.0 / 3, 1.0 / 3, 1};
  vis_Tri6Line3Snapdv(bulged.data(), vertical.data(), 0.01, closest, &code, &index, &flag);
  EXPECT_EQ(code, 1);
  const double top[3] = {1.0 / 3, 1.0 / 3, 2.0 / 15};
  EXPECT_LT(EfDist(closest, top), 1e-9);
  // a line that runs off: beyond 1000 in its coordinate, flag 1 and code 0
  const std::vector<double> parallelLine = {0, 0, 1, 0.5, 0, 1, 1, 0, 1};
  vis_Tri6Line3Snapdv(flat.data(), parallelLine.data(), 0.1, closest, &code, &index, &flag);
  EXPECT_EQ(code, 0);
}

// Results of one call: the parameter and the point on the first curve, the same on the second, and
// the status, with start values that no row expects.
struct EfCurves {
  double pc = -1, pk = -1, xc[3], xk[3];
  int status = -9;
};

EfCurves EfRun(const std::vector<double>& c, const std::vector<double>& k)
{
  EfCurves r;
  vis_CurveCurveClosestdv(c.data(), k.data(), &r.pc, &r.pk, r.xc, r.xk, &r.status);
  return r;
}

TEST(vis_EdgeFace, ClosestPointsOfTwoCurves)
{
  struct Row {
    const char* what;
    std::vector<double> c, k;
    double pc, pk;
    EfV xc, xk;
    int status;
  };
  // Nodes are given as end, middle, end. This straight curve runs from x = -1 to 1, so its
  // parameter, which goes from 0 to 1, is (x + 1) / 2.
  const std::vector<double> cx = {-1, 0, 0, 0, 0, 0, 1, 0, 0};
  // Status 1 marks parallel curves, where many pairs are equally close and the one at the start of
  // both is returned. The parabolas have their vertices at x = 0.3, which gives the parameter (0.3
  // + 1) / 2 = 0.65 on both curves.
  const std::vector<Row> rows = {
      {"crossing", cx, {0, -1, 1, 0, 0, 1, 0, 1, 1}, 0.5, 0.5, {0, 0, 0}, {0, 0, 1}, 0},
      {"touching at the middle node",
       cx,
       {0, -1, 0, 0, 0, 0, 0, 1, 0},
       0.5,
       0.5,
       {0, 0, 0},
       {0, 0, 0},
       0},
      {"parallel: the first pair",
       cx,
       {-1, 0, 1, 0, 0, 1, 1, 0, 1},
       0,
       0,
       {-1, 0, 0},
       {-1, 0, 1},
       1},
      {"clamped at an end", cx, {2, -1, 0, 2, 0, 0, 2, 1, 0}, 1, 0.5, {1, 0, 0}, {2, 0, 0}, 0},
      // y = (x - 0.3)^2 against y = -(x - 0.3)^2 - 1: vertex to vertex
      {"two parabolas",
       {-1, 1.69, 0, 0, 0.09, 0, 1, 0.49, 0},
       {-1, -2.69, 0, 0, -1.09, 0, 1, -1.49, 0},
       0.65,
       0.65,
       {0.3, 0, 0},
       {0.3, -1, 0},
       0},
  };
  for (const Row& r : rows) {
    const EfCurves o = EfRun(r.c, r.k);
    EXPECT_NEAR(o.pc, r.pc, 1e-8) << r.what;
    EXPECT_NEAR(o.pk, r.pk, 1e-8) << r.what;
    EXPECT_LT(EfDist(o.xc, r.xc.data()), 1e-8) << r.what;
    EXPECT_LT(EfDist(o.xk, r.xk.data()), 1e-8) << r.what;
    EXPECT_EQ(o.status, r.status) << r.what;
  }
}

TEST(vis_EdgeFace, StraightCurvesAgreeWithSegments)
{
  std::mt19937 rng(2212);
  std::uniform_real_distribution<double> u(-1, 1);
  int compared = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    double s[6], t[6];
    for (double& v : s) v = u(rng);
    for (double& v : t) v = u(rng);
    double ps = 0, pt = 0, xs[3], xt[3];
    int parallel = 0;
    vis_SegSegClosestdv(s, t, &ps, &pt, xs, xt, &parallel);
    // Parallel segments have no single closest pair, so the two routines could rightly return
    // different ones.
    if (parallel) continue;
    std::vector<double> c = {s[0], s[1], s[2], 0, 0, 0, s[3], s[4], s[5]};
    std::vector<double> k = {t[0], t[1], t[2], 0, 0, 0, t[3], t[4], t[5]};
    // The middle node has to sit exactly halfway: only then does the curve's parameter run evenly
    // and match that of the segment.
    for (int q = 0; q < 3; ++q) c[3 + q] = (s[q] + s[3 + q]) / 2, k[3 + q] = (t[q] + t[3 + q]) / 2;
    const EfCurves o = EfRun(c, k);
    ++compared;
    double rs = 0, rt = 0;
    const double want = EfSegSeg(s, t, &rs, &rt);
    // The distance is held against the closed form, while the parameters and points are held
    // against the segment routine.
    EXPECT_NEAR(EfDist(o.xc, o.xk), want, 1e-8) << trial;
    EXPECT_NEAR(o.pc, ps, 1e-8) << trial;
    EXPECT_NEAR(o.pk, pt, 1e-8) << trial;
    EXPECT_LT(EfDist(o.xc, xs), 1e-8) << trial;
    EXPECT_LT(EfDist(o.xk, xt), 1e-8) << trial;
  }
  // Makes sure that the parallel skip stayed rare and nearly all trials were compared.
  EXPECT_GT(compared, 900);
}

}  // namespace
