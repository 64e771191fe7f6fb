// Ray–plane intersection, point in polygon, nearest polygon node and edge, polygon
// cleaning, line against polygon, rays against points and segments, node merging.
#include "KxGeometryMath.h"

#include <gtest/gtest.h>

#include <vector>

#include "KxVector.h"

namespace {

// The parameter t is measured in lengths of the direction vector, and the plane is met on the
// whole line, not just ahead of the origin. Callers that need a ray have to check the sign
// themselves, while the polygon test further down does that for them.
TEST(KxGeometryMathTest, LinePlane)
{
  KxVector hit;
  float t = 0;
  // A direction of length 1e-30 still crosses the plane. Its dot product with the normal is tiny
  // but not zero, so a parallel check with an ordinary epsilon would wrongly refuse it. The
  // resulting t is near 1e30, which a float still holds.
  ASSERT_TRUE(KxIntersectLinePlane(KxVector(1, 0, 0), KxVector(2, 0, 0), KxVector(0, 5, 5),
                                   KxVector(1e-30f, 0, 0), &hit, &t));
  // The direction (0, 1, 0) is perpendicular to the normal along x, so the line runs parallel to
  // the plane and has no crossing.
  EXPECT_FALSE(KxIntersectLinePlane(KxVector(1, 0, 0), KxVector(2, 0, 0), KxVector(0, 5, 5),
                                    KxVector(0, 1, 0), &hit, &t));
  // The line starts at z = 3 and moves 2 per unit of t, so 3 + 2t = 1 gives t = -1, although the
  // plane lies 2 units away.
  ASSERT_TRUE(KxIntersectLinePlane(KxVector(0, 0, 1), KxVector(0, 0, 1), KxVector(1, 1, 3),
                                   KxVector(0, 0, 2), &hit, &t));
  EXPECT_FLOAT_EQ(-1.0f, t);  // behind the origin: the caller tests the sign
  EXPECT_TRUE(hit == KxVector(1, 1, 1));
}

TEST(KxGeometryMathTest, PointInPolygonOnEachDominantAxis)
{
  // A unit square in each coordinate plane, with a point inside and one outside.
  struct Case {
    // The normal only chooses which coordinate is dropped before the flat test, so neither its
    // length nor its sign matters, as (0, -2, 0) shows. In the last case all three components tie
    // while the square lies in x = 0. Dropping y or z there would flatten it to a segment, so x
    // has to win the tie.
    KxVector normal;
    KxVector corners[4];
    KxVector inside, outside;
  } cases[] = {
      {KxVector(0, 0, 1),
       {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 1, 0), KxVector(0, 1, 0)},
       KxVector(0.5f, 0.5f, 0),
       KxVector(1.5f, 0.5f, 0)},
      {KxVector(0, -2, 0),
       {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 0, 1), KxVector(0, 0, 1)},
       KxVector(0.2f, 0, 0.9f),
       KxVector(0.2f, 0, -0.1f)},
      {KxVector(1, 1, 1),
       {KxVector(0, 0, 0), KxVector(0, 1, 0), KxVector(0, 1, 1), KxVector(0, 0, 1)},
       KxVector(0, 0.5f, 0.5f),
       KxVector(0, 2, 2)},
  };
  const int nodes[4] = {0, 1, 2, 3};
  for (const Case& c : cases) {
    EXPECT_TRUE(KxIsPointInIndexedPolygon(c.normal, c.corners, nodes, 4, c.inside));
    EXPECT_FALSE(KxIsPointInIndexedPolygon(c.normal, c.corners, nodes, 4, c.outside));
  }
  // With no nodes there is no inside, even for a point that the full square contains.
  EXPECT_FALSE(
      KxIsPointInIndexedPolygon(KxVector(0, 0, 1), cases[0].corners, nodes, 0, cases[0].inside));
  // A concave L: the notch is outside.
  const KxVector l[6] = {KxVector(0, 0, 0), KxVector(2, 0, 0), KxVector(2, 1, 0),
                         KxVector(1, 1, 0), KxVector(1, 2, 0), KxVector(0, 2, 0)};
  const int ln[6] = {0, 1, 2, 3, 4, 5};
  // (0.5, 1.5) lies in the upright arm of the L. (1.5, 1.5) is within its bounding box but in the
  // notch, so a box test or a convex-only test would get it wrong.
  EXPECT_TRUE(KxIsPointInIndexedPolygon(KxVector(0, 0, 1), l, ln, 6, KxVector(0.5f, 1.5f, 0)));
  EXPECT_FALSE(KxIsPointInIndexedPolygon(KxVector(0, 0, 1), l, ln, 6, KxVector(1.5f, 1.5f, 0)));
}

TEST(KxGeometryMathTest, NearestNode)
{
  const KxVector points[4] = {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 1, 0),
                              KxVector(0, 1, 0)};
  // The result is the node number stored in the list, not the position in it: the tie below gives
  // 3, which is entry 0. Node 0 is left out, so it can never be the answer.
  const int nodes[3] = {3, 1, 2};
  EXPECT_EQ(1, KxFindNearestPolygonNode(nodes, 3, points, KxVector(0.9f, 0.1f, 0)));
  EXPECT_EQ(3, KxFindNearestPolygonNode(nodes, 3, points,
                                        KxVector(0.5f, 0.5f, 0)));  // tie: the first listed
  // An empty list gives -1, which must not be used as an index into the points.
  EXPECT_EQ(-1, KxFindNearestPolygonNode(nodes, 0, points, KxVector()));
}

TEST(KxGeometryMathTest, RemoveRepeatedPolygonNodes)
{
  // With removeRepeats, neighbouring repeats go and so does a last node equal to the first: 5, 5,
  // 7, 7, 5 becomes 5, 7. A polygon left with one distinct node comes out empty, while a line of
  // two different nodes stays. Without the flag, 3, 4, 4 is kept as it is, but 3, 3 still
  // collapses to nothing.
  struct Case {
    std::vector<int> in;
    bool removeRepeats;
    std::vector<int> out;
  } cases[] = {
      {{3, 3, 3}, true, {}},
      {{3, 4, 4}, false, {3, 4, 4}},
      {{5, 5, 7, 7, 5}, true, {5, 7}},
      {{5, 7}, true, {5, 7}},
      {{3, 3}, false, {}},
      {{9}, true, {}},
      {{1, 2, 2, 3, 1}, true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // The returned count tells how much of the buffer is the result, so the unused tail is cut off
    // before the comparison.
    std::vector<int> out(c.in.size() + 1, -1);
    int n =
        KxRemoveRepeatedPolygonNodes(c.in.data(), int(c.in.size()), c.removeRepeats, out.data());
    out.resize(size_t(n));
    EXPECT_EQ(c.out, out);
  }

  // Packed, in place: collapsed polygons go, the others close up.
  int nodes[] = {4, 4, 7, 8, 4, 1, 2, 2, 0, 1, 2};
  // The counts split the list into (4, 4, 7, 8, 4), (1), (2, 2) and (0, 1, 2). The first shrinks
  // to (4, 7, 8), the next two vanish and the last moves up, so 11 entries in 4 polygons become 6
  // entries in 2.
  unsigned char counts[] = {5, 1, 2, 3};
  int numNodes = 0, numPolygons = 0;
  ASSERT_TRUE(KxRemoveRepeatedPolygonNodes(nodes, 11, counts, 4, true, &numNodes, &numPolygons));
  EXPECT_EQ(6, numNodes);
  EXPECT_EQ(2, numPolygons);
  EXPECT_EQ((std::vector<int>{4, 7, 8, 0, 1, 2}), std::vector<int>(nodes, nodes + 6));
  EXPECT_EQ(3, counts[0]);
  // The counts are packed along with the nodes: entry 1 now describes what was the fourth polygon.
  EXPECT_EQ(3, counts[1]);
  int clean[] = {0, 1, 2};
  unsigned char one[] = {3};
  // False here means that there was nothing to remove, so it should not be read as an error.
  EXPECT_FALSE(KxRemoveRepeatedPolygonNodes(clean, 3, one, 1, true, &numNodes, &numPolygons));
}

TEST(KxGeometryMathTest, LineAgainstPolygon)
{
  const KxVector square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int order[4] = {0, 1, 2, 3};
  KxVector hit;
  float t = 0;
  ASSERT_TRUE(KxIntersectLineIndexedPolygon(square, order, 4, KxVector(0.75f, 0.25f, 1),
                                            KxVector(0, 0, -1), &hit, &t));
  EXPECT_EQ(KxVector(0.75f, 0.25f, 0), hit);
  EXPECT_FLOAT_EQ(1.0f, t);
  // The same start with the direction turned round meets the plane at t = -1. Unlike the plain
  // plane test, the polygon test refuses a crossing behind the origin.
  EXPECT_FALSE(
      KxIntersectLinePolygon(square, 4, KxVector(0.75f, 0.25f, 1), KxVector(0, 0, 1), &hit, &t));
  ASSERT_TRUE(
      KxIntersectLinePolygon(square, 4, KxVector(0.25f, 0.75f, 2), KxVector(0, 0, -1), &hit, &t));
  EXPECT_FLOAT_EQ(2.0f, t);
  // Two nodes span no plane, so the call fails before any hit can be reported.
  EXPECT_FALSE(KxIntersectLinePolygon(square, 2, KxVector(0, 0, 1), KxVector(0, 0, -1), &hit, &t));

  KxVector n;
  // Three points on one line have no normal. The call returns false but still writes (0, 0, 1), so
  // code that ignores the result goes on with a unit vector.
  EXPECT_FALSE(KxComputeTriangleNormalPoints(KxVector(0, 0, 0), KxVector(1, 1, 1),
                                             KxVector(2, 2, 2), n, true));
  EXPECT_EQ(KxVector(0, 0, 1), n);
}

TEST(KxGeometryMathTest, RaysAgainstPointsAndSegments)
{
  KxVector hit;
  float d = 0;
  // A ray along -z from (0, 0, 10), direction of length 2: distances in units of it.
  const KxVector origin(0, 0, 10), down(0, 0, -2);
  // The distance is that of the point where the ray enters the sphere. The ray passes 0.05 from
  // the centre, so half the chord is sqrt(0.01 - 0.0025) = 0.0866, and dividing by the direction
  // length 2 gives 5 - 0.0433.
  ASSERT_TRUE(KxIntersectRaySphere(KxVector(0.05f, 0, 0), 0.1f, origin, down, 0, &hit, &d));
  EXPECT_NEAR(5.0f - 0.0866f / 2, d, 1e-3f);
  EXPECT_FALSE(KxIntersectRaySphere(KxVector(0.2f, 0, 0), 0.1f, origin, down, 0, &hit, &d));
  // A tolerance that grows with the distance reaches it.
  EXPECT_TRUE(KxIntersectRaySphere(KxVector(0.2f, 0, 0), 0.1f, origin, down, 0.02f, &hit, &d));

  // The hit is the closest point on the segment itself, not on the ray. The distance is shortened
  // by the whole tolerance, (10 - 0.1) / 2 = 4.95, where the sphere test takes off only the half
  // chord.
  ASSERT_TRUE(KxIntersectRaySegment(KxVector(-1, 0.05f, 0), KxVector(1, 0.05f, 0), 0.1f, origin,
                                    down, 0, &hit, &d));
  EXPECT_EQ(KxVector(0, 0.05f, 0), hit);
  EXPECT_NEAR(5.0f - 0.05f, d, 1e-4f);
  // The ray meets the endless line through these points but passes 0.5 from the nearer end, so the
  // segment has to be limited to its ends before the tolerance is applied.
  EXPECT_FALSE(KxIntersectRaySegment(KxVector(0.5f, 0, 0), KxVector(1, 0, 0), 0.1f, origin, down, 0,
                                     &hit, &d));

  KxVector onFirst, onSecond;
  float s = 0, t = 0;
  // Parallel lines have no single closest pair, so the call fails.
  EXPECT_FALSE(KxClosestPointsOfLines(KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(0, 1, 0),
                                      KxVector(2, 0, 0), &onFirst, &onSecond, &s, &t));
  // The lines are closest at x = 3 and z = 0. Each parameter counts lengths of its own direction:
  // 3 / 2 = 1.5 on the first line and 5 / 1 on the second.
  ASSERT_TRUE(KxClosestPointsOfLines(KxVector(0, 0, 0), KxVector(2, 0, 0), KxVector(3, 1, 5),
                                     KxVector(0, 0, -1), &onFirst, &onSecond, &s, &t));
  EXPECT_FLOAT_EQ(1.5f, s);
  EXPECT_FLOAT_EQ(5.0f, t);
  EXPECT_EQ(KxVector(3, 1, 0), onSecond);

  // The closing edge wins the tie of a line polygon.
  const KxVector points[2] = {{0, 0, 0}, {1, 0, 0}};
  // Edge 0 runs from node 0 to node 1 and edge 1 runs back over the same segment, so both are 0.1
  // away. The later one wins here, while the nearest-node search keeps the first.
  const int line[2] = {0, 1};
  EXPECT_EQ(1, KxFindNearestPolygonEdge(line, 2, points, KxVector(0.5f, 0.1f, 0)));
}

TEST(KxGeometryMathTest, NodeMergeTolerance)
{
  // Nearly equal values merge by their ratio, and a value below 1e-30 merges with an exact 0. That
  // floor does not apply between two tiny non-zero values: 1e-35 and 1e-31 stay apart.
  struct Case {
    const char* name;
    std::vector<KxVector> points;
    bool merged;  // nodes 0 and 1
  } cases[] = {
      {"relative", {{1, 0, 0}, {1.000001f, 0, 0}}, true},
      {"below 1e-30 against 0", {{0, 0, 0}, {1e-31f, 0, 0}}, true},
      {"1e-20 against 0", {{0, 0, 0}, {1e-20f, 0, 0}}, false},
      {"ratio 1e-4", {{1e-35f, 0, 0}, {1e-31f, 0, 0}}, false},
      // Equal within the tolerance but not neighbours after the sort.
      {"not neighbours", {{1, 0, 0}, {1.000001f, 0, 0}, {1.0000005f, 7, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Merging rewrites the references and leaves the points alone. In the last case no reference
    // names the third point, yet it still takes part in the sort and lands between the other two.
    std::vector<int> refs = {0, 1};
    ASSERT_TRUE(KxRemoveDuplicatedNodes(refs.data(), 2, c.points.data(), int(c.points.size())));
    EXPECT_EQ(c.merged, refs[0] == refs[1]);
  }

  const KxVector dup[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  std::vector<int> refs = {0, 1, 2};
  ASSERT_TRUE(KxRemoveDuplicatedNodes(refs.data(), 3, dup, 3));
  // Which of the two equal nodes survives is left open; only their agreement counts.
  EXPECT_EQ(refs[0], refs[2]);
  EXPECT_EQ(1, refs[1]);

  // With a distance tolerance (strictly within) and the caller's axis order.
  const KxVector near[3] = {{0, 0, 0}, {0, 0.5f, 0}, {0, 1.6f, 0}};
  const int yFirst[3] = {1, 0, 2};
  std::vector<int> byDistance = {0, 1, 2};
  // The points lie 0.5 and 1.1 apart along y. A tolerance of 0.6 joins the first two only, and a
  // tolerance of exactly 0.5 joins none, since the distance must be smaller.
  ASSERT_TRUE(KxRemoveDuplicatedNodes(byDistance.data(), 3, near, 3, 0.6f, yFirst));
  EXPECT_EQ((std::vector<int>{0, 0, 2}), byDistance);
  std::vector<int> exact = {0, 1, 2};
  ASSERT_TRUE(KxRemoveDuplicatedNodes(exact.data(), 3, near, 3, 0.5f, yFirst));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), exact);
}

}  // namespace
