// Picking face sets with a ray: ties, limits, the flag mask, points and lines.
#include <gtest/gtest.h>

#include <vector>

#include "KxDisplayNodes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxSelection.h"

namespace {

// The entries run 0 to 3 and 4 to 7 for the squares, 8 for the point, and 9 and 10 for the line.
// Edge indices in the results count along this list, so the order of the AddPolygon calls matters
// to the tests. Node IDs are the index plus 100, which keeps an index and an ID from being
// confused.
struct Scene {
  KxRefPtr<KxNodes> nodes{new KxNodes(true, false)};
  KxRefPtr<KxDisplayNodes> display{new KxDisplayNodes};
  KxRefPtr<KxIFS> ifs{new KxIFS};

  explicit Scene(float z)
  {
    // Two coincident squares at height z (elements 10 and 11), a point and a line.
    const KxVector points[] = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z},
                               {5, 5, 0}, {7, 5, 0}, {9, 5, 0}};
    for (int i = 0; i < 7; i++) nodes->AddNode(points[i], 100 + i);
    display->SetNodes(nodes.get());
    int square[4] = {0, 1, 2, 3}, point[1] = {4}, line[2] = {5, 6};
    EXPECT_TRUE(ifs->Allocate(4, 11, true, 0, false, false, false));
    ifs->AddPolygon(square, 4, 10);
    ifs->AddPolygon(square, 4, 11);
    ifs->AddPolygon(point, 1, 12);
    ifs->AddPolygon(line, 2, 13);
  }
};

// Sets the same tolerance of 0.1 for points and lines. Tests that need limits, a growth factor or
// a flag mask set them on the returned ray.
KxRaySpecification Ray(const KxVector& origin, const KxVector& direction)
{
  KxRaySpecification ray;
  ray.rayPoint = origin;
  ray.rayVect = direction;
  ray.pointTolerance = 0.1f;
  ray.lineTolerance = 0.1f;
  return ray;
}

TEST(KxIFSPickTest, CoincidentPolygonsBothComeTheLaterLast)
{
  Scene scene(0);
  KxPickResult result;
  const KxRaySpecification ray = Ray(KxVector(0.8f, 0.3f, 12), KxVector(0, 0, -1));
  ASSERT_TRUE(scene.ifs->Pick(ray, scene.display.get(), nullptr, result));
  // Hits at the same distance are both kept, in polygon order, so the last item belongs to the
  // polygon added last.
  ASSERT_EQ(2, result.GetNumItems());
  const KxPickItem& last = *result.GetItem(1);
  EXPECT_EQ(1, last.iPolygonIdx);
  EXPECT_EQ(11, last.element.iIdx);
  // The face set knows only element indices, so the element ID stays at -1, while the node ID
  // comes from the node array.
  EXPECT_EQ(-1, last.element.iID);
  EXPECT_FLOAT_EQ(12.0f, last.distance);
  // Nearest corner (1, 0) is node 1; nearest edge (1, 0)-(1, 1) starts at entry 4 + 1.
  EXPECT_EQ(1, last.node.iIdx);
  EXPECT_EQ(101, last.node.iID);
  // The ray lands 0.2 from the edge at x = 1 and 0.3 from the edge at y = 0. The result is an
  // entry of the whole connectivity, not an edge number within the polygon.
  EXPECT_EQ(5, last.iEdgeIdx);
  EXPECT_EQ(KxVector(0.8f, 0.3f, 0), last.intersectPoint);
}

// Two stacked squares, the far one listed first or last: whatever the order and whether
// the result keeps every item, what it holds is the near square.
TEST(KxIFSPickTest, TheNearestHitIsKeptWhateverTheOrder)
{
  for (bool farFirst : {true, false})
    for (bool keepAll : {true, false}) {
      SCOPED_TRACE(testing::Message() << "far first " << farFirst << ", keep all " << keepAll);
      KxRefPtr<KxNodes> nodes(new KxNodes(true, false));
      KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
      KxRefPtr<KxIFS> ifs(new KxIFS);
      for (float z : {0.0f, 5.0f}) {
        const KxVector corners[] = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
        for (const KxVector& c : corners) nodes->AddNode(c, -1);
      }
      display->SetNodes(nodes.get());
      int low[4] = {0, 1, 2, 3}, high[4] = {4, 5, 6, 7};
      ASSERT_TRUE(ifs->Allocate(2, 8, true, 0, false, false, false));
      // Element 21 goes with the square at z = 5 in either order, so the expected item is the same
      // in all four runs. From z = 12 it is 7 away and the low square 12.
      ifs->AddPolygon(farFirst ? low : high, 4, farFirst ? 20 : 21);
      ifs->AddPolygon(farFirst ? high : low, 4, farFirst ? 21 : 20);
      KxPickResult result;
      result.SetKeepAll(keepAll);
      const KxRaySpecification ray = Ray(KxVector(0.5f, 0.5f, 12), KxVector(0, 0, -1));
      ASSERT_TRUE(ifs->Pick(ray, display.get(), nullptr, result));
      // Keeping all items still leaves one here: that setting keeps hits of equal distance, as for
      // the coincident squares, but a nearer hit replaces a farther one.
      ASSERT_EQ(1, result.GetNumItems());
      EXPECT_EQ(21, result.GetFirstItem()->element.iIdx);
      EXPECT_FLOAT_EQ(7.0f, result.GetFirstItem()->distance);
    }
}

TEST(KxIFSPickTest, LimitsAndMask)
{
  // Both squares are hit at distance 12, so a far limit of 10 or a near limit of 12.5 excludes
  // them. The largest float means no limit on either side; taken literally as a near limit it
  // would reject every hit.
  struct Case {
    const char* name;
    float nearLimit, farLimit;
    unsigned char mask;
    int hits;
  } cases[] = {
      {"no limits", 3.4028235e38f, 3.4028235e38f, 0, 2},
      {"far limit before the hit", 3.4028235e38f, 10, 0, 0},
      {"far limit beyond", 3.4028235e38f, 13, 0, 2},
      {"near limit beyond the hit", 12.5f, 3.4028235e38f, 0, 0},
      {"masked first polygon", 3.4028235e38f, 3.4028235e38f, 4, 1},
  };
  // There is one flag byte per polygon. A polygon is skipped when its flags share a bit with the
  // ray's mask, so mask 4 drops polygon 0 and leaves its twin, while mask 0 drops nothing.
  const unsigned char flags[4] = {4, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(0);
    KxRaySpecification ray = Ray(KxVector(0.5f, 0.5f, 12), KxVector(0, 0, -1));
    ray.nearLimit = c.nearLimit;
    ray.farLimit = c.farLimit;
    ray.SetPolygonFlagMask(c.mask);
    KxPickResult result;
    EXPECT_EQ(c.hits > 0, scene.ifs->Pick(ray, scene.display.get(), flags, result));
    EXPECT_EQ(c.hits, result.GetNumItems());
    // The item may be read only when there was a hit.
    if (c.mask && c.hits) EXPECT_EQ(1, result.GetItem(0)->iPolygonIdx);
  }
}

TEST(KxIFSPickTest, PointsAndLinesWithinTolerance)
{
  Scene scene(-50);
  KxPickResult result;
  // The point (5, 5, 0) within 0.1 of a vertical ray.
  ASSERT_TRUE(scene.ifs->Pick(Ray(KxVector(5.05f, 5, 10), KxVector(0, 0, -1)), scene.display.get(),
                              nullptr, result));
  ASSERT_EQ(1, result.GetNumItems());
  EXPECT_EQ(2, result.GetItem(0)->iPolygonIdx);
  EXPECT_EQ(104, result.GetItem(0)->node.iID);

  // The line from (7, 5) to (9, 5): its edge index is its start + 1, since the closing
  // edge wins the tie with edge 0.
  ASSERT_TRUE(scene.ifs->Pick(Ray(KxVector(8, 5.05f, 10), KxVector(0, 0, -1)), scene.display.get(),
                              nullptr, result));
  ASSERT_EQ(1, result.GetNumItems());
  EXPECT_EQ(3, result.GetItem(0)->iPolygonIdx);
  EXPECT_EQ(9 + 1, result.GetItem(0)->iEdgeIdx);

  // A growth factor of 0 keeps the tolerance the same however far the point is.
  KxRaySpecification far = Ray(KxVector(5.2f, 5, 1000), KxVector(0, 0, -1));
  EXPECT_FALSE(scene.ifs->Pick(far, scene.display.get(), nullptr, result));
  far.growthFactor = 0.001f;
  EXPECT_TRUE(scene.ifs->Pick(far, scene.display.get(), nullptr, result));

  // Coordinates come from the display nodes, so without them the pick fails, even for a ray that
  // has just hit.
  EXPECT_FALSE(scene.ifs->Pick(far, nullptr, nullptr, result));
  // A derived ray keeps the growth factor but not the tolerances: 0.1 on the source becomes 0, so
  // the caller has to set them again.
  KxRaySpecification derived = KxRaySpecification::DerivedFrom(far);
  EXPECT_EQ(0.001f, derived.growthFactor);
  EXPECT_EQ(0.0f, derived.pointTolerance);
  EXPECT_EQ(0, derived.GetPolygonFlagMask());
  EXPECT_EQ(3.4028235e38f, derived.farLimit);
}

}  // namespace
