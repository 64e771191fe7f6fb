// Plane partitioners: side flags, the required count, mandatory planes, segment
// clipping, boxes, distances, offsets, transforms and view frusta.
#include "KxPartitioner.h"

#include <gtest/gtest.h>

#include <memory>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxMatrix4.h"
#include "KxVector.h"

namespace {

KxPartitionPlane MakePlane(float a, float b, float c, float d, unsigned char flags,
                           bool mandatory = false, int id = -1)
{
  KxPartitionPlane p;
  p.SetCoefficients(a, b, c, d);
  p.SetSideFlags(flags);
  p.SetMandatory(mandatory);
  p.SetID(id);
  return p;
}

TEST(KxPartitionerTest, SideFlagsOfOnePlane)
{
  const struct {
    unsigned char flags;
    float x;
    bool inside;
  } cases[] = {
      {1, 2.0f, true},  {1, -2.0f, false}, {1, 1e-31f, false}, {2, 1e-31f, true}, {2, 2.0f, false},
      {4, -2.0f, true}, {4, 2.0f, false},  {5, 1e-31f, false}, {7, 0.0f, true},   {0, 2.0f, false},
  };
  for (const auto& c : cases) {
    KxPartitionerPlanes planes;
    planes.AddPlane(MakePlane(1, 0, 0, 0, c.flags));
    EXPECT_EQ(c.inside, planes.IsInside(KxVector(c.x, 0, 0))) << int(c.flags) << " at " << c.x;
  }
  KxPartitionerPlanes none;
  EXPECT_FALSE(none.IsInside(KxVector(0, 0, 0)));
}

TEST(KxPartitionerTest, RequiredCountAndMandatoryPlanes)
{
  // x > 0, y > 0, z > 0 with two passes required.
  KxPartitionerPlanes planes;
  planes.AddPlane(MakePlane(1, 0, 0, 0, 1));
  planes.AddPlane(MakePlane(0, 1, 0, 0, 1));
  planes.AddPlane(MakePlane(0, 0, 1, 0, 1, false, 7));
  planes.SetRequiredCount(2);
  EXPECT_TRUE(planes.IsInside(KxVector(1, 1, -1)));
  EXPECT_TRUE(planes.IsInside(KxVector(-1, 1, 1)));
  EXPECT_FALSE(planes.IsInside(KxVector(-1, -1, 1)));
  planes.SetRequiredCount(-1);
  EXPECT_FALSE(planes.IsInside(KxVector(1, 1, -1)));
  EXPECT_TRUE(planes.IsInside(KxVector(1, 1, 1)));

  // The third plane becomes mandatory: it is still not looked at once two passed.
  planes.GetPlaneByID(7)->SetMandatory(true);
  planes.SetRequiredCount(2);
  EXPECT_TRUE(planes.IsInside(KxVector(1, 1, -1)));
  EXPECT_FALSE(planes.IsInside(KxVector(-1, 1, -1)));

  KxPartitionerPlanes first;
  first.AddPlane(MakePlane(1, 0, 0, 0, 1, true));
  first.SetRequiredCount(0);
  EXPECT_FALSE(first.IsInside(KxVector(-1, 0, 0)));
  EXPECT_TRUE(first.IsInside(KxVector(1, 0, 0)));

  EXPECT_EQ(2, planes.FindPlaneIndexByID(7));
  EXPECT_EQ(-1, planes.FindPlaneIndexByID(8));
  EXPECT_EQ(nullptr, planes.GetPlaneByID(8));
  EXPECT_TRUE(planes.RemovePlaneByID(7));
  EXPECT_FALSE(planes.RemovePlaneByID(7));
  EXPECT_EQ(2, planes.GetNumPlanes());
}

TEST(KxPartitionerTest, PointSetsAndPolygons)
{
  KxPartitionerPlanes negativePasses;
  negativePasses.AddPlane(MakePlane(1, 0, 0, 0, 4));
  KxPartitionerPlanes positivePasses;
  positivePasses.AddPlane(MakePlane(1, 0, 0, 0, 1));
  KxVectorArray empty;
  EXPECT_TRUE(negativePasses.ArePointsInside(empty));
  EXPECT_FALSE(positivePasses.ArePointsInside(empty));

  KxVectorArray straddling;
  straddling.Add(KxVector(-1, 0, 0));
  straddling.Add(KxVector(1, 0, 0));
  KxPartitionerPlanes onPlanePasses;
  onPlanePasses.AddPlane(MakePlane(1, 0, 0, 0, 2));
  EXPECT_TRUE(onPlanePasses.ArePointsInside(straddling));
  EXPECT_FALSE(positivePasses.ArePointsInside(straddling));

  const float nodes[] = {1, 0, 0, 2, 0, 0, 2, 1, 0, -1, 0, 0};
  const int right[] = {0, 1, 2};
  const int crossing[] = {3, 1, 2};
  EXPECT_TRUE(positivePasses.IsPolygonInside(nodes, right, 3));
  EXPECT_FALSE(positivePasses.IsPolygonInside(nodes, crossing, 3));
  EXPECT_TRUE(onPlanePasses.IsPolygonInside(nodes, crossing, 3));
  EXPECT_FALSE(negativePasses.IsPolygonInside(nodes, right, 0));  // empty: no plane passes

  // A polygon that straddles x = 0 is cut by the region x >= 0; the plane alone as the
  // region is only touched, and a segment needs two points in the region.
  KxPartitionerPlanes closedHalf;
  closedHalf.AddPlane(MakePlane(1, 0, 0, 0, 3));
  EXPECT_TRUE(closedHalf.IsPolygonCut(nodes, crossing, 3));
  EXPECT_FALSE(onPlanePasses.IsPolygonCut(nodes, crossing, 3));
  EXPECT_FALSE(positivePasses.IsPolygonCut(nodes, crossing, 3));  // fails the side test
}

TEST(KxPartitionerTest, ClipSegment)
{
  KxPartitionerPlanes half;
  half.AddPlane(MakePlane(1, 0, 0, 0, 1));
  KxVector a(9, 9, 9), b(9, 9, 9);
  ASSERT_TRUE(half.ClipSegment(KxVector(1, 0, 0), KxVector(3, 0, 0), &a, &b));
  EXPECT_TRUE(a == KxVector(1, 0, 0));
  EXPECT_TRUE(b == KxVector(3, 0, 0));
  ASSERT_TRUE(half.ClipSegment(KxVector(-1, 0, 0), KxVector(3, 0, 0), &a, &b));
  EXPECT_TRUE(a == KxVector(3, 0, 0));
  EXPECT_TRUE(b == KxVector(0, 0, 0));
  EXPECT_FALSE(half.ClipSegment(KxVector(-1, 0, 0), KxVector(-3, 0, 0)));
  EXPECT_FALSE(half.ClipSegment(KxVector(-1, 0, 0), KxVector(-1, 5, 0)));  // parallel

  // A slab 0 < x < 1 and a mandatory y > 0 that rejects crossings below the x axis.
  KxPartitionerPlanes slab;
  slab.AddPlane(MakePlane(1, 0, 0, 0, 1));
  slab.AddPlane(MakePlane(-1, 0, 0, 1, 1));
  ASSERT_TRUE(slab.ClipSegment(KxVector(-1, 1, 0), KxVector(2, 1, 0), &a, &b));
  EXPECT_TRUE(a.IsEqual(KxVector(0, 1, 0)));
  EXPECT_TRUE(b.IsEqual(KxVector(1, 1, 0)));

  // One pass required, and a mandatory y > 0 after it: an end point stops being tested
  // once it passed x > 0, but a crossing is walked through every plane, so the
  // mandatory plane still rejects it.
  KxPartitionerPlanes late;
  late.AddPlane(MakePlane(1, 0, 0, 0, 1));
  late.AddPlane(MakePlane(0, 1, 0, 0, 1, true));
  late.SetRequiredCount(1);
  EXPECT_TRUE(late.IsInside(KxVector(2, -1, 0)));
  EXPECT_FALSE(late.ClipSegment(KxVector(-1, -1, 0), KxVector(2, -1, 0)));
  ASSERT_TRUE(late.ClipSegment(KxVector(-1, 1, 0), KxVector(2, 1, 0), &a, &b));
  EXPECT_TRUE(a.IsEqual(KxVector(-1, 1, 0)));  // passes the mandatory plane, the count is met
}

TEST(KxPartitionerTest, BoxesDistancesOffsets)
{
  KxPartitionerPlanes planes;
  planes.AddPlane(MakePlane(0, 0, 2, 0, 4));  // negative side would pass: the box test ignores it
  EXPECT_FALSE(planes.IntersectsBox(KxBoundingBox(0, 0, -3, 1, 1, -1)));
  EXPECT_TRUE(planes.IntersectsBox(KxBoundingBox(0, 0, -3, 1, 1, 0.5f)));
  EXPECT_TRUE(KxPartitionerPlanes().IntersectsBox(KxBoundingBox(0, 0, 0, 1, 1, 1)));

  EXPECT_TRUE(planes.IsWithinDistance(KxVector(0, 0, -1.5f), 2.0f));
  EXPECT_FALSE(planes.IsWithinDistance(KxVector(0, 0, -2.5f), 2.0f));
  EXPECT_TRUE(planes.IsWithinDistance(KxVector(0, 0, 50), 0.0f));

  planes.Offset(1.5f);
  const KxPlane& p = planes.GetPlane(0).GetPlane();
  EXPECT_FLOAT_EQ(1.0f, p.c);
  EXPECT_FLOAT_EQ(1.5f, p.d);
  planes.Offset(-1.5f);
  EXPECT_NEAR(0.0f, planes.GetPlane(0).GetPlane().d, 1e-6f);
}

TEST(KxPartitionerTest, CloneAndTransform)
{
  KxPartitionerPlanes planes;
  planes.AddPlane(MakePlane(0, 0, 3, -3, 1, true, 4));
  planes.SetRequiredCount(1);
  std::unique_ptr<KxPartitioner> clone(planes.Clone());
  ASSERT_NE(nullptr, clone);
  KxPartitionerPlanes& copy = static_cast<KxPartitionerPlanes&>(*clone);
  EXPECT_EQ(1, copy.GetRequiredCount());
  ASSERT_EQ(1, copy.GetNumPlanes());
  EXPECT_EQ(4, copy.GetPlane(0).GetID());
  EXPECT_TRUE(copy.GetPlane(0).IsMandatory());

  KxMatrix4 m;
  m.Translate(0, 0, 2);
  copy.Transform(m);
  const KxPlane& p = copy.GetPlane(0).GetPlane();
  EXPECT_FLOAT_EQ(1.0f, p.c);
  EXPECT_FLOAT_EQ(-3.0f, p.d);  // z = 1 moved to z = 3
  EXPECT_FLOAT_EQ(-3.0f, planes.GetPlane(0).GetPlane().d);
}

TEST(KxPartitionerTest, Frustum)
{
  KxPartitionerPlanes planes;
  KxMatrix4 identity;
  EXPECT_FALSE(planes.SetFrustum(-1, -1, 1, 1, 0, 10, identity));
  EXPECT_EQ(0, planes.GetNumPlanes());
  KxMatrix4 singular(0.0f);
  EXPECT_FALSE(planes.SetFrustum(-1, -1, 1, 1, 1, 10, singular));
  EXPECT_EQ(0, planes.GetNumPlanes());

  ASSERT_TRUE(planes.SetFrustum(-1, -1, 1, 1, 1, 10, identity));
  EXPECT_EQ(6, planes.GetNumPlanes());
  EXPECT_EQ(6, planes.GetRequiredCount());
  EXPECT_TRUE(planes.IsInside(KxVector(0, 0, -5)));
  EXPECT_TRUE(planes.IsInside(KxVector(4.5f, -4.5f, -5)));
  EXPECT_FALSE(planes.IsInside(KxVector(5.5f, 0, -5)));
  EXPECT_FALSE(planes.IsInside(KxVector(0, 0, -11)));
  EXPECT_FALSE(planes.IsInside(KxVector(0, 0, -0.5f)));

  // The matrix maps the model into eye space: moving the model by (0, 0, 5) moves the
  // frustum by (0, 0, -5) in model space.
  KxPartitionerPlanes moved;
  KxMatrix4 modelView;
  modelView.Translate(0, 0, 5);
  ASSERT_TRUE(moved.SetFrustum(-1, -1, 1, 1, 1, 10, modelView));
  EXPECT_TRUE(moved.IsInside(KxVector(0, 0, -10)));
  EXPECT_FALSE(moved.IsInside(KxVector(0, 0, -5)));
  // Transformed planes have unit normals.
  EXPECT_NEAR(1.0f,
              KxVector(moved.GetPlane(0).GetPlane().a, moved.GetPlane(0).GetPlane().b,
                       moved.GetPlane(0).GetPlane().c)
                  .Length(),
              1e-6f);
}

// A partitioner kept from draw to draw gets the new view volume only, not the planes of
// the views before; an orthographic volume is a box, not a pyramid.
TEST(KxPartitionerPlanesTest, FrustumReplacesEarlierPlanesAndKnowsOrthographicViews)
{
  KxMatrix4 identity;
  KxPartitionerPlanes planes;
  ASSERT_TRUE(planes.SetFrustum(-1, -1, 1, 1, 1, 10, identity));
  KxMatrix4 turned;
  turned.Translate(20, 0, 0);  // the model moved 20 to the right of the eye
  ASSERT_TRUE(planes.SetFrustum(-1, -1, 1, 1, 1, 10, turned));
  EXPECT_EQ(6, planes.GetNumPlanes());
  EXPECT_TRUE(planes.IsInside(KxVector(-20, 0, -5)));
  EXPECT_FALSE(planes.IsInside(KxVector(0, 0, -5)));

  // Eye-space points against the perspective volume above (near 1, far 10, sides
  // widening to 10 at the far end) and an orthographic one from 0 to 10.
  const struct {
    KxVector point;
    bool perspective, orthographic;
  } cases[] = {
      {{0, 0, -5}, true, true},     {{4, 0, -5}, true, false},    {{0.9f, -0.9f, -9}, true, true},
      {{1.1f, 0, -2}, true, false}, {{0, 0, -0.5f}, false, true}, {{0, 0, -11}, false, false},
  };
  KxPartitionerPlanes box;
  ASSERT_TRUE(box.SetFrustum(-1, -1, 1, 1, 1, 10, identity, true));
  // An orthographic volume may start at the eye.
  ASSERT_TRUE(box.SetFrustum(-1, -1, 1, 1, 0, 10, identity, false));
  EXPECT_EQ(6, box.GetNumPlanes());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
    EXPECT_EQ(c.perspective, planes.IsInside(c.point + KxVector(-20, 0, 0)));
    EXPECT_EQ(c.orthographic, box.IsInside(c.point));
  }
  EXPECT_FALSE(box.SetFrustum(-1, -1, 1, 1, 3, 3, identity, false));  // no depth
  EXPECT_EQ(6, box.GetNumPlanes());
}

}  // namespace
