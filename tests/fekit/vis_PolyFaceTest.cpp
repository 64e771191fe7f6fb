// Points and segments against planar triangles and quadrilaterals in single
// precision: the inside test with its slack and diagonal, piercing, closest
// points and their natural coordinates, the edge rules of the segment search,
// degenerate faces, and random faces against closed forms in double.
#include "vis/vis_PolyFace.h"

#include "NearestReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kTri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const float kSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

TEST(vis_PolyFace, PointInside)
{
  const struct {
    const float* face;
    int n;
    float q[3], normal[3];
    int inside;
  } cases[] = {
      {kTri, 3, {0.25f, 0.25f, 5}, {0, 0, 1}, 1},  // the dropped z does not count
      {kTri, 3, {0.5f, 0.5f, 0}, {0, 0, 1}, 1},
      {kTri, 3, {0.5000025f, 0.5000025f, 0}, {0, 0, 1}, 1},  // within the slack
      {kTri, 3, {0.50001f, 0.50001f, 0}, {0, 0, 1}, 0},
      {kTri, 3, {-0.001f, 0.5f, 0}, {0, 0, 1}, 0},
      {kTri, 3, {0, 0.5f, 0}, {0, 0, 1}, 1},  // on an edge through corner 0
      // a normal favouring x keeps (y, z): the triangle projects to a segment
      {kTri, 3, {0.25f, 0.25f, 0}, {1, 0, 0}, 0},
      // equal magnitudes drop x first, then y
      {kTri, 3, {0.25f, 0.25f, 0}, {0, 1, 1}, 0},
      {kSquare, 4, {0.9f, 0.1f, 0}, {0, 0, -1}, 1},  // first triangle
      {kSquare, 4, {0.1f, 0.9f, 0}, {0, 0, -1}, 1},  // second triangle
      {kSquare, 4, {1.1f, 0.5f, 0}, {0, 0, 1}, 0},
      {kSquare, 2, {0.5f, 0.5f, 0}, {0, 0, 1}, 0},  // fewer than three corners
  };
  for (const auto& c : cases) {
    int inside = 7;
    vis_PolyPointInside(c.n, c.face, c.normal, c.q, &inside);
    EXPECT_EQ(inside, c.inside) << c.n << " " << c.q[0] << " " << c.q[1];
  }
}

TEST(vis_PolyFace, SegmentPierce)
{
  const struct {
    const float* face;
    int n;
    float s0[3], d[3];
    int flag;
    bool written;
    float x[3];
  } cases[] = {
      {kSquare, 4, {0.5f, 0.5f, 1}, {0, 0, -2}, 1, true, {0.5f, 0.5f, 0}},
      {kSquare, 4, {0.5f, 0.5f, 1}, {1, 0, 0}, -1, false, {}},
      {kSquare, 4, {0.5f, 0.5f, 1}, {0, 0, 0.5f}, 0, false, {}},  // t = -2
      // through the plane beside the face: the point is written, flag 0
      {kSquare, 4, {2, 0.5f, 1}, {0, 0, -2}, 0, true, {2, 0.5f, 0}},
      {kTri, 3, {0.2f, 0.2f, -1}, {0, 0, 3}, 1, true, {0.2f, 0.2f, 0}},
      {kTri, 3, {0.8f, 0.8f, -1}, {0, 0, 3}, 0, true, {0.8f, 0.8f, 0}},
      {kSquare, 2, {0.5f, 0.5f, 1}, {0, 0, -2}, 0, false, {}},
  };
  for (const auto& c : cases) {
    float x[3] = {9, 9, 9};
    int flag = 7;
    vis_PolySegPierce(c.n, c.face, c.s0, c.d, x, &flag);
    EXPECT_EQ(flag, c.flag) << c.s0[0] << " " << c.d[0] << " " << c.d[2];
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(x[k], c.written ? c.x[k] : 9) << k;
  }
}

TEST(vis_PolyFace, PointClosest)
{
  const struct {
    const float* face;
    int n;
    float q[3], dist, c[3], nat[2];
  } cases[] = {
      {kSquare, 4, {0.5f, 0.5f, 2}, 2, {0.5f, 0.5f, 0}, {0, 0}},
      {kSquare, 4, {2, 0.5f, 0}, 1, {1, 0.5f, 0}, {1, 0}},
      {kSquare, 4, {-1, -1, 1}, std::sqrt(3.0f), {0, 0, 0}, {-1, -1}},
      // nearer to the edge from corner 1 than to the others; the corner
      // itself is the first edge's end and the second's start
      {kTri, 3, {1.5f, -0.5f, 0}, std::sqrt(0.5f), {1, 0, 0}, {1, 0}},
      {kTri, 3, {0.2f, 0.3f, -4}, 4, {0.2f, 0.3f, 0}, {0.2f, 0.3f}},
      {kTri, 3, {1, 1, 0}, std::sqrt(0.5f), {0.5f, 0.5f, 0}, {0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    float nat[2], cp[3], vec[3], dist;
    vis_PolyPointClosest(c.n, c.face, c.q, nat, cp, vec, &dist);
    EXPECT_NEAR(dist, c.dist, 1e-6) << c.q[0] << " " << c.q[1] << " " << c.q[2];
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(cp[k], c.c[k], 1e-6) << k;
      EXPECT_FLOAT_EQ(vec[k], c.q[k] - cp[k]);
    }
    EXPECT_NEAR(nat[0], c.nat[0], 1e-5);
    EXPECT_NEAR(nat[1], c.nat[1], 1e-5);
  }
}

TEST(vis_PolyFace, SegmentClosest)
{
  const struct {
    const char* what;
    const float* face;
    int n;
    float seg[6], dist, fp[3], vec[3];
    int pierced;
    float tol;
  } cases[] = {
      {"an end's foot inside",
       kSquare,
       4,
       {0.5f, 0.5f, 1, 0.5f, 0.5f, 3},
       1,
       {0.5f, 0.5f, 0},
       {0, 0, 1},
       0,
       1e-6f},
      {"pierced",
       kSquare,
       4,
       {0.25f, 0.75f, -1, 0.25f, 0.75f, 1},
       0,
       {0.25f, 0.75f, 0},
       {0, 0, 0},
       1,
       1e-6f},
      // parallel over the interior: the nearer end's foot stands
      {"parallel above",
       kSquare,
       4,
       {0.2f, 0.5f, 1, 0.8f, 0.5f, 1},
       1,
       {0.2f, 0.5f, 0},
       {0, 0, 1},
       0,
       1e-6f},
      // parallel beside the face: no foot inside, the edges decide
      {"parallel beside",
       kSquare,
       4,
       {2, 0.2f, 1, 2, 0.8f, 1},
       std::sqrt(2.0f),
       {1, 0.2f, 0},
       {1, 0, 1},
       0,
       1e-6f},
      {"beside a triangle",
       kTri,
       3,
       {1, 1, -1, 1, 1, 1},
       std::sqrt(0.5f),
       {0.5f, 0.5f, 0},
       {0.5f, 0.5f, 0},
       0,
       1e-6f},
      // The segment passes 1e-6 over edge 0 and 3e-6 over edge 1, both below
      // 2e-6 times the normal's length 2: the later edge takes over although
      // it is farther.
      {"nearly touching edges",
       kSquare,
       4,
       {0.5f, -1e-6f, 1e-6f, 1.000002f, 0.5f, 3e-6f},
       3e-6f,
       {1, 0.5f, 0},
       {0, 0, 3e-6f},
       0,
       2e-6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float nat[2], fp[3], vec[3], dist = 9;
    int pierced = 7;
    vis_PolySegClosest(c.n, c.face, c.seg, nat, fp, vec, &dist, &pierced);
    EXPECT_EQ(pierced, c.pierced);
    EXPECT_NEAR(dist, c.dist, c.tol);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(fp[k], c.fp[k], k == 1 && c.tol > 1e-6f ? 1e-4f : c.tol) << k;
      EXPECT_NEAR(vec[k], c.vec[k], c.tol) << k;
    }
  }
}

// A face of zero area has no normal: every operation still answers from its
// edges, with finite outputs, and n below 3 sets only the flags.
TEST(vis_PolyFace, DegenerateFaces)
{
  const float line[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  const float point[12] = {};
  const float q[3] = {1.5f, 1, 0}, seg[6] = {0.5f, 1, -1, 0.5f, 1, 1};
  for (const float* face : {line, point}) {
    for (int n : {3, 4}) {
      float nat[2], cp[3], vec[3], dist = -1;
      vis_PolyPointClosest(n, face, q, nat, cp, vec, &dist);
      EXPECT_TRUE(std::isfinite(dist) && dist >= 0) << n;
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(cp[k]) && std::isfinite(vec[k]));
      int pierced = 7;
      vis_PolySegClosest(n, face, seg, nat, cp, vec, &dist, &pierced);
      EXPECT_EQ(pierced, 0);
      EXPECT_TRUE(std::isfinite(dist) && dist >= 0) << n;
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(cp[k]) && std::isfinite(vec[k]));
    }
  }
  {
    // the collinear face's nearest edge point is (1.5, 0, 0)
    float nat[2], cp[3], vec[3], dist;
    vis_PolyPointClosest(3, line, q, nat, cp, vec, &dist);
    EXPECT_NEAR(dist, 1, 1e-6);
  }
  float nat[2] = {9, 9}, cp[3] = {9, 9, 9}, vec[3] = {9, 9, 9}, dist = 9;
  int pierced = 7;
  vis_PolyPointClosest(2, kSquare, q, nat, cp, vec, &dist);
  vis_PolySegClosest(2, kSquare, seg, nat, cp, vec, &dist, &pierced);
  EXPECT_EQ(pierced, 0);
  EXPECT_EQ(dist, 9);
  EXPECT_EQ(nat[0] + cp[0] + vec[0], 27);
}

// Random unit-size triangles and planar quadrilaterals against the double
// closed forms: distance and point within 1e-5 of the size, the point on the
// face, the vector from it, natural coordinates that give the point back.
TEST(vis_PolyFace, RandomFacesAgainstDoubleReference)
{
  // block-scope names: the unity build joins other tests' helpers
  using nearest_ref::Cross, nearest_ref::Len, nearest_ref::PointFace, nearest_ref::PointSeg,
      nearest_ref::Random, nearest_ref::SegFace, nearest_ref::SegSeg, nearest_ref::V;
  Random rnd;
  for (int i = 0; i < 10000; ++i) {
    const int m = i % 2 ? 4 : 3;
    float P[12], q[3], seg[6];
    rnd.Points(P, 3);
    if (m == 4) {
      // planar and convex: corners 0, 1, 0 + al e1 + be e2, 2 with e1, e2 the
      // edges from corner 0, al and be above 0 with a sum above 1
      const double al = rnd.U(0.6, 1.3), be = rnd.U(0.6, 1.3);
      for (int k = 0; k < 3; ++k) {
        const double p0 = P[k], e1 = P[3 + k] - p0, e2 = P[6 + k] - p0;
        P[9 + k] = P[6 + k];
        P[6 + k] = float(p0 + al * e1 + be * e2);
      }
    }
    const double size = std::max(
        {Len(V(P + 3) - V(P)), Len(V(P + 6) - V(P + 3)), Len(V(P + 3 * (m - 1)) - V(P + 6))});
    if (Len(Cross(V(P + 3) - V(P), V(P + 6) - V(P))) < 1e-2) continue;
    rnd.Points(q, 1, -0.5, 1.5);
    rnd.Points(seg, 2, -0.5, 1.5);
    const double tol = 1e-5 * std::max(size, 1.0);

    float nat[2], cp[3], vec[3], dist;
    vis_PolyPointClosest(m, P, q, nat, cp, vec, &dist);
    const V ref = PointFace(m, P, V(q));
    ASSERT_NEAR(dist, Len(ref - V(q)), tol) << i;
    ASSERT_LT(Len(V(cp) - ref), 10 * tol) << i;
    ASSERT_LT(Len(PointFace(m, P, V(cp)) - V(cp)), tol) << i;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(vec[k], q[k] - cp[k]);

    int pierced = 0;
    vis_PolySegClosest(m, P, seg, nat, cp, vec, &dist, &pierced);
    ASSERT_NEAR(dist, SegFace(m, P, V(seg), V(seg + 3)), tol) << i;
    ASSERT_LT(Len(PointFace(m, P, V(cp)) - V(cp)), tol) << i;
    const V onseg = V(cp) + V(vec);
    ASSERT_LT(Len(PointSeg(V(seg), V(seg + 3), onseg) - onseg), tol) << i;
    if (pierced) ASSERT_EQ(dist, 0) << i;
  }
}

}  // namespace
