// Surface-path point records: appending, reversing and dropping points with their
// neighbour lists, the samples, and the geometric routines of the walk.
#include <gtest/gtest.h>

#include <vector>

#include "KxSurfacePathPoints.h"

namespace {

// Point k at (k, 0, 0); node, edge and neighbours as given.
void kxsppt_Add(KxSurfacePathPoints& r, int k, int node, int e0, int e1,
                const std::vector<int>& polygons)
{
  // Each element number is its polygon plus 100, so a check on the elements can't pass by reading
  // the polygon array: polygon 9 pairs with element 109.
  std::vector<int> elements;
  for (int p : polygons) elements.push_back(100 + p);
  // A fatal assertion in a helper ends only the helper, so after a failed add the calling test
  // still runs on with fewer points.
  ASSERT_TRUE(r.AddPoint(KxVector(float(k), 0, 0), node, e0, e1, polygons.data(), elements.data(),
                         int(polygons.size())));
}

std::vector<int> kxsppt_Ints(const KxIntArray& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// The polygons listed for point k.
std::vector<int> kxsppt_Neighbours(const KxSurfacePathPoints& r, int k)
{
  // All the points' lists share one array. A first index and a count pick out a point's slice, so
  // the entries of dropped points can lie between slices without being seen here.
  const int first = r.GetFirstNeighbours()[k], count = r.GetNeighbourCounts()[k];
  return std::vector<int>(r.GetPolygons().GetData() + first,
                          r.GetPolygons().GetData() + first + count);
}

// Reversal has to flip the per-point data while each edge pair keeps its inner order: the middle
// point stays (4, 9) and doesn't become (9, 4).
TEST(KxSurfacePathPointsTest, ReverseKeepsEdgePairsAndNeighbourLists)
{
  KxSurfacePathPoints r;
  kxsppt_Add(r, 0, 7, -1, -1, {1, 2, 3});
  kxsppt_Add(r, 1, -1, 4, 9, {3, 5});
  // The jump from x = 1 to x = 3 makes the steps unequal, so the length is 1 + 2 = 3 and not the
  // number of steps.
  kxsppt_Add(r, 3, -1, -1, -1, {5});
  EXPECT_FLOAT_EQ(3.0f, r.GetLength());
  r.Reverse();
  EXPECT_EQ((std::vector<int>{-1, -1, 7}), kxsppt_Ints(r.GetNodes()));
  EXPECT_EQ((std::vector<int>{-1, -1, 4, 9, -1, -1}), kxsppt_Ints(r.GetEdgeNodes()));
  EXPECT_EQ((std::vector<int>{5}), kxsppt_Neighbours(r, 0));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), kxsppt_Neighbours(r, 2));
  // The shared array keeps its stored order; a rebuilt one would read 5, 3, 5, 1, 2, 3. Only the
  // first indices and counts change places, so the slices start at 5, 3 and 0 after the reversal.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 3, 5, 5}), kxsppt_Ints(r.GetPolygons()));
  EXPECT_EQ(3.0f, r.GetPoints()[0].x);

  KxSurfacePathPoints empty;
  empty.Reverse();
  EXPECT_EQ(0, empty.GetNumPoints());
}

// Dropping a point leaves its neighbours in the shared array, so that array can be longer than the
// sum of the counts. Code that adds lists must offset by the array's length, not by that sum.
TEST(KxSurfacePathPointsTest, RemoveLastAndAppendKeepNeighboursAddressed)
{
  KxSurfacePathPoints one;
  kxsppt_Add(one, 0, 7, -1, -1, {1, 2});
  one.RemoveLast();
  EXPECT_EQ(0, one.GetNumPoints());
  // Edge nodes take two entries per point, and both go with the point.
  EXPECT_EQ(0, one.GetEdgeNodes().GetCount());
  EXPECT_EQ(2, one.GetPolygons().GetCount());  // the point's neighbours stay
  one.RemoveLast();                            // nothing left to drop: all emptied
  EXPECT_EQ(0, one.GetPolygons().GetCount());
  EXPECT_EQ(0, one.GetElements().GetCount());

  KxSurfacePathPoints tail;
  kxsppt_Add(tail, 5, -1, 1, 2, {8, 9});
  kxsppt_Add(tail, 6, 4, -1, -1, {9});
  KxSurfacePathPoints path;
  ASSERT_TRUE(path.Append(tail));  // into an empty record: unchanged entries
  EXPECT_EQ((std::vector<int>{0, 2}), kxsppt_Ints(path.GetFirstNeighbours()));

  // Neighbours left behind by a dropped point are skipped by the appended entries.
  KxSurfacePathPoints head;
  kxsppt_Add(head, 0, 3, -1, -1, {1});
  kxsppt_Add(head, 1, 6, -1, -1, {2, 3, 4});
  // The shared array still holds 1, 2, 3, 4 although only the first entry belongs to a point. The
  // appended lists therefore start at 4 and 6; an offset of 1, the sum of the counts, would make
  // point 1 read 2, 3.
  head.RemoveLast();
  ASSERT_TRUE(head.Append(tail));
  ASSERT_EQ(3, head.GetNumPoints());
  EXPECT_EQ((std::vector<int>{1}), kxsppt_Neighbours(head, 0));
  EXPECT_EQ((std::vector<int>{8, 9}), kxsppt_Neighbours(head, 1));
  EXPECT_EQ((std::vector<int>{9}), kxsppt_Neighbours(head, 2));
  EXPECT_EQ(109, head.GetElements()[head.GetFirstNeighbours()[2]]);
  EXPECT_EQ((std::vector<int>{3, -1, 4}), kxsppt_Ints(head.GetNodes()));

  // Here source and target are the same record, so its counts grow while it is being read. Points
  // 3 to 5 must repeat points 0 to 2, which gives point 5 the list of point 2.
  ASSERT_TRUE(head.Append(head));
  EXPECT_EQ(6, head.GetNumPoints());
  EXPECT_EQ((std::vector<int>{9}), kxsppt_Neighbours(head, 5));
}

TEST(KxSurfacePathPointsTest, ReserveAndSamplesStartEmpty)
{
  KxSurfacePathPoints r;
  kxsppt_Add(r, 0, 1, -1, -1, {1});
  // Reserving also empties the record: the point added above is gone, and only capacity is left.
  ASSERT_TRUE(r.Reserve(10));
  EXPECT_EQ(0, r.GetNumPoints());
  EXPECT_EQ(0, r.GetPolygons().GetCount());
  EXPECT_GE(r.GetPoints().GetCapacity(), 10);

  KxSurfacePathSamples samples;
  ASSERT_TRUE(samples.Add(KxVector(1, 2, 3), 0, 4, 0.5f));
  ASSERT_TRUE(samples.Reset(8));
  EXPECT_EQ(0, samples.GetNumSamples());
  EXPECT_EQ(0, samples.GetParameters().GetCount());

  KxPathCrossing crossing;
  crossing.nodes[0] = 3;
  crossing.score = 2.0f;
  crossing.Reset();
  EXPECT_EQ(-1, crossing.nodes[0]);
  EXPECT_EQ(1e8f, crossing.point.x);
  // The bound lies just above the lowest finite float, about -3.4028e38, so any ordinary score
  // compares greater than that of a reset crossing.
  EXPECT_LT(crossing.score, -3.4e38f);
}

TEST(KxSurfacePathGeometryTest, RelativeEqualityAndProjection)
{
  const struct {
    float a, b, tolerance;
    bool equal;
  } cases[] = {{0, 0, 1e-4f, true},
               {0, 1e-30f, 1e-4f, false},
               {100, 100.005f, 1e-4f, true},
               {100, 100.02f, 1e-4f, false},
               {-2, -2.0000001f, 1e-6f, true}};
  // The tolerance scales with the values: at 100, 1e-4 allows about 0.01, so 0.005 passes and 0.02
  // fails. Near zero almost nothing is allowed, so 0 and 1e-30 differ, yet two zeros must still be
  // equal.
  for (const auto& c : cases) EXPECT_EQ(c.equal, KxRelativeEqual(c.a, c.b, c.tolerance)) << c.b;
  EXPECT_TRUE(KxVector(1, 0, 2).RelativeEqual(KxVector(1.00001f, 0, 2), 1e-4f));
  // Components are compared one by one. The tiny y fails against an exact 0 even though it is
  // negligible beside the vector's length.
  EXPECT_FALSE(KxVector(1, 0, 2).RelativeEqual(KxVector(1, 1e-20f, 2), 1e-4f));

  KxVector v(1, 2, 3);
  // The normal has length 5, so the projection may not rely on a unit normal.
  ASSERT_TRUE(v.ProjectOntoPlane(KxVector(0, 0, 5), 1e-6f));
  EXPECT_FLOAT_EQ(1.0f, v.x);
  EXPECT_FLOAT_EQ(2.0f, v.y);
  EXPECT_NEAR(0.0f, v.z, 1e-6f);
  KxVector parallel(0, 0, 2);
  // A vector along the normal would project to nothing. The call reports this and leaves the
  // vector as it was.
  EXPECT_FALSE(parallel.ProjectOntoPlane(KxVector(0, 0, 1), 1e-6f));
  EXPECT_EQ(2.0f, parallel.z);
}

TEST(KxSurfacePathGeometryTest, ClosestParametersAndCotangent)
{
  float s = 7, t = 7;
  // The x axis and a line along y through (2, 5, 1): closest at x = 2 and y = 0.
  ASSERT_TRUE(KxLineLineClosestParameters(KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(2, 5, 1),
                                          KxVector(0, 1, 0), &s, &t));
  EXPECT_FLOAT_EQ(2.0f, s);
  // The second line starts at y = 5, so reaching y = 0 takes a parameter of -5; parameters are not
  // limited to a segment's range.
  EXPECT_FLOAT_EQ(-5.0f, t);
  s = t = 7;
  // Opposite directions count as parallel too. There is no single closest pair then, and both
  // outputs keep their earlier value of 7.
  EXPECT_FALSE(KxLineLineClosestParameters(KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(0, 1, 0),
                                           KxVector(-1, 0, 0), &s, &t));
  EXPECT_EQ(7.0f, s);
  EXPECT_EQ(7.0f, t);
  // Either output may be null when only the yes or no answer is wanted.
  EXPECT_TRUE(KxLineLineClosestParameters(KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(2, 5, 1),
                                          KxVector(0, 1, 0), nullptr, nullptr));
  // 45 degrees at the origin.
  EXPECT_FLOAT_EQ(1.0f, KxCotangentAt(KxVector(1, 1, 0), KxVector(0, 0, 0), KxVector(1, 0, 0)));
}

}  // namespace
