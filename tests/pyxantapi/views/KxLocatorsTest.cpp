// Locators driven by scripted mouse events in an off-screen 400 x 400 view looking down
// -z on the box (0, 0, 0)-(4, 1, 2): what a first drag does, depth moves by the pixel
// size at the point's depth, trackball turns, the transform since BeginDrag, plane axes
// and in-plane slides, and corner drags of the box with and without locks.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "KxBoundingBox.h"
#include "KxLocators.h"
#include "KxPlane.h"
#include "KxSelection.h"
#include "KxViewRelativeSize.h"

namespace {

void kxlocatorstest_Near(const KxVector& expected, const KxVector& actual, float tolerance,
                         const char* what)
{
  EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
  EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
  EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

class KxLocatorsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_camera.Init(400, 400, KxBoundingBox(0, 0, 0, 4, 1, 2)));
    ASSERT_TRUE(View().SetFieldOfView(40.0f));
    ASSERT_TRUE(m_camera.Sync());
  }
  KxView& View() { return m_camera.view; }
  KxDrawContext& DC() { return m_camera.DC(); }
  KxVector Eye() { return DC().GetEyePosition(nullptr); }
  KxVector Forward()
  {
    KxVector d;
    DC().GetViewDirection(&d);
    return d;
  }
  // The pixel (y from the top) showing a model point.
  void Pixel(const KxVector& p, int* x, int* y)
  {
    int pixel[2] = {0, 0};
    EXPECT_TRUE(DC().ProjectPoint(p, pixel));
    *x = pixel[0];
    *y = 400 - 1 - pixel[1];
  }

  cameratest::CameraFixture m_camera;
};

}  // namespace

TEST_F(KxLocatorsTest, FirstDragRecordsAndDepthDragsMoveByThePixelSize)
{
  KxRefPtr<KxOrientedPointLocator> locator(new KxOrientedPointLocator);
  EXPECT_EQ("KxOrientedPoint", std::string(KxString(locator->GetClassName()).ShortChar()));
  const KxVector start = Eye() + Forward() * 100.0f;
  locator->SetPoint(start);
  EXPECT_TRUE(locator->Drag(&View(), 2, 200, 200));  // only records
  EXPECT_EQ(start, locator->GetPoint());
  EXPECT_TRUE(locator->IsDragging());

  // Ten pixels up, 100 units in front of the eye, 400 pixels high at 40 degrees.
  ASSERT_TRUE(locator->Drag(&View(), 2, 200, 190));
  const float step = 10.0f / 400.0f * 100.0f * 2.0f * std::tan(20.0f * 3.1415927f / 180.0f);
  EXPECT_NEAR(1.82f, step, 0.01f);
  kxlocatorstest_Near(start - Forward() * step, locator->GetPoint(), 1e-3f, "towards the viewer");
  KxVector moved;
  locator->GetTranslation(&moved);
  EXPECT_NEAR(step, moved.Length(), 1e-3f);

  // An unknown mode changes nothing but still records the position.
  const KxVector before = locator->GetPoint();
  EXPECT_FALSE(locator->Drag(&View(), 5, 200, 150));
  EXPECT_EQ(before, locator->GetPoint());
  ASSERT_TRUE(locator->Drag(&View(), 3, 200, 150));
  EXPECT_EQ(before, locator->GetPoint());  // no motion since the recorded position

  // In the screen plane a pixel to the right moves along the screen's right direction.
  ASSERT_TRUE(locator->Drag(&View(), 0, 210, 150));
  EXPECT_GT(locator->GetPoint().x, before.x + 1.0f);
  EXPECT_NEAR(before.z, locator->GetPoint().z, 1e-3f);

  // A view without a window refuses.
  KxView empty(9);
  EXPECT_FALSE(locator->Drag(&empty, 0, 1, 1));
  locator->EndDrag();
  EXPECT_FALSE(locator->IsDragging());
}

TEST_F(KxLocatorsTest, TrackballTurnsAndTheTransformSinceBeginDrag)
{
  KxRefPtr<KxOrientedPointLocator> locator(new KxOrientedPointLocator);
  const KxVector centre(2.0f, 0.5f, 1.0f);  // projects onto the window centre
  locator->SetPoint(centre);
  const KxMatrix4 start = [] {
    KxMatrix4 m;
    m.Translate(1, 2, 3);
    return m;
  }();
  locator->BeginDrag(&View(), 200, 200, &start);
  KxVector translation;
  locator->GetTranslation(&translation);
  EXPECT_EQ(KxVector(0, 0, 0), translation);
  KxMatrix4 rotation, identity;
  locator->GetRotation(&rotation);
  EXPECT_TRUE(cameratest::SameMatrix(identity, rotation, 1e-6f));

  ASSERT_TRUE(locator->Drag(&View(), 1, 260, 200));
  KxMatrix4 turnAtCentre;
  locator->ComputeTrackballRotation(&View(), 320, 200, &turnAtCentre);
  // The axes turned about the screen's up direction and stayed unit and orthogonal.
  EXPECT_NEAR(0.0f, locator->GetAxisX().Dot(locator->GetAxisY()), 1e-5f);
  EXPECT_GT(std::fabs(locator->GetAxisX().z), 0.1f);
  // The rotation carries the saved axes onto the current ones, about the saved point.
  locator->GetRotation(&rotation);
  KxVector x(1, 0, 0);
  x.TransformVector(rotation);
  kxlocatorstest_Near(locator->GetAxisX(), x, 1e-4f, "axis X");
  KxVector fixed = centre;
  fixed.Transform(rotation);
  kxlocatorstest_Near(centre, fixed, 1e-4f, "point");
  KxMatrix4 transform;
  locator->GetTransform(&transform);
  KxVector origin;
  origin.Transform(transform);
  KxVector expected(1, 2, 3);
  expected.Transform(rotation);
  kxlocatorstest_Near(expected, origin, 1e-4f, "start matrix first");

  // A point off the window turns about the window centre.
  locator->SetPoint(Eye() - Forward() * 10.0f);
  KxMatrix4 turnOffScreen;
  locator->ComputeTrackballRotation(&View(), 320, 200, &turnOffScreen);
  EXPECT_TRUE(cameratest::SameMatrix(turnAtCentre, turnOffScreen, 1e-6f));
}

TEST_F(KxLocatorsTest, PlaneAxesNormalsAndInPlaneSlides)
{
  KxRefPtr<KxPlaneLocator> plane(new KxPlaneLocator);
  const struct {
    KxVector normal, x, y, z;
  } cases[] = {
      {KxVector(0, 0, 2), KxVector(1, 0, 0), KxVector(0, 1, 0), KxVector(0, 0, 1)},
      {KxVector(1, 0, 0), KxVector(0, 1, 0), KxVector(0, 0, 1), KxVector(1, 0, 0)},
      {KxVector(1, 1, 0), KxVector(0.5f, -0.5f, 0), KxVector(0, 0, -0.7071068f),
       KxVector(0.7071068f, 0.7071068f, 0)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(plane->SetPlane(KxVector(1, 2, 3), c.normal));
    kxlocatorstest_Near(c.x, plane->GetAxisX(), 1e-5f, "X");
    kxlocatorstest_Near(c.y, plane->GetAxisY(), 1e-5f, "Y");
    kxlocatorstest_Near(c.z, plane->GetAxisZ(), 1e-5f, "Z");
  }
  EXPECT_FALSE(plane->SetPlane(KxVector(9, 9, 9), KxVector(0, 0, 0)));
  EXPECT_EQ(KxVector(1, 2, 3), plane->GetPoint());

  ASSERT_TRUE(plane->SetPlane(KxVector(0, 0, 1), KxVector(0, 0, 1)));
  EXPECT_TRUE(plane->MakeNormalHorizontal());
  kxlocatorstest_Near(KxVector(0.7071068f, 0.7071068f, 0), plane->GetAxisZ(), 1e-6f, "level");
  plane->ResetNormal();
  EXPECT_EQ(KxVector(0, 0, -1), plane->GetAxisZ());

  // A plane facing the viewer slides under the cursor and keeps its depth.
  ASSERT_TRUE(plane->SetPlane(KxVector(2.0f, 0.5f, 1.0f), KxVector(0, 0, 1)));
  int x, y;
  Pixel(plane->GetPoint(), &x, &y);
  plane->BeginDrag(&View(), x, y, nullptr);
  ASSERT_TRUE(plane->Drag(&View(), 0, x + 40, y));
  EXPECT_GT(plane->GetPoint().x, 2.1f);
  EXPECT_NEAR(1.0f, plane->GetPoint().z, 1e-3f);
  // A slide whose target leaves the window is dropped, and still reported as done.
  const KxVector before = plane->GetPoint();
  ASSERT_TRUE(plane->Drag(&View(), 0, x + 40 + 5000, y));
  EXPECT_EQ(before, plane->GetPoint());
  // Along the normal the plane moves towards the viewer when the mouse goes up.
  ASSERT_TRUE(plane->Drag(&View(), 2, x + 5040, y - 20));
  EXPECT_GT(plane->GetPoint().z, 1.0f);

  KxColorA fill;
  ASSERT_TRUE(plane->GetFillColor(&fill));
  EXPECT_EQ(0.25f, fill.a);
  EXPECT_FALSE(plane->GetOutlineColor(nullptr));
  EXPECT_FALSE(plane->GetPointColor(nullptr));
}

TEST_F(KxLocatorsTest, BoxCornerDragsKeepTheOppositeCorner)
{
  KxRefPtr<KxBoxLocator> box(new KxBoxLocator);
  KxVector corners[8];
  box->GetCorners(corners);
  EXPECT_EQ(KxVector(500, 500, 500), corners[5]);
  EXPECT_EQ(KxVector(-500, -500, -500), corners[3]);
  KxColorA fill;
  ASSERT_TRUE(box->GetFillColor(&fill));
  EXPECT_EQ(0.125f, fill.a);

  box->SetFromBoundingBox(KxBoundingBox(1, 0, 0, 3, 1, 2));
  EXPECT_EQ(KxVector(2, 0.5f, 1), box->GetPoint());
  EXPECT_EQ(2.0f, box->GetSizeX());
  KxPlane planes[6];
  EXPECT_TRUE(box->GetFacePlane(-1, planes));
  EXPECT_FALSE(box->GetFacePlane(6, planes));

  // Corner 5 (3, 1, 2) is grabbed and dragged right along the screen's x.
  box->GetCorners(corners);
  const KxVector opposite = corners[3];
  int x, y;
  Pixel(corners[5], &x, &y);
  box->BeginDrag(&View(), x, y, nullptr);
  ASSERT_EQ(5, box->GetSelectedCorner());
  EXPECT_FALSE(box->Drag(&View(), 0, x + 30, y));  // corners move only in the screen plane
  ASSERT_TRUE(box->DragInScreenPlane(&View(), x + 30, y));
  box->GetCorners(corners);
  kxlocatorstest_Near(opposite, corners[3], 1e-4f, "opposite corner");
  EXPECT_GT(box->GetSizeX(), 2.1f);
  EXPECT_NEAR(1.0f, box->GetSizeY(), 1e-4f);
  kxlocatorstest_Near(box->GetCenter(), box->GetPoint(), 1e-6f, "centre");
  box->EndDrag();
  EXPECT_EQ(-1, box->GetSelectedCorner());

  // With X locked the same drag keeps the width and puts the corner locator back.
  const float width = box->GetSizeX();
  box->SetLockX(true);
  box->GetCorners(corners);
  Pixel(corners[5], &x, &y);
  box->BeginDrag(&View(), x, y, nullptr);
  ASSERT_EQ(5, box->GetSelectedCorner());
  ASSERT_TRUE(box->DragInScreenPlane(&View(), x + 30, y));
  EXPECT_NEAR(width, box->GetSizeX(), 1e-4f);
  box->GetCorners(corners);
  kxlocatorstest_Near(corners[5], box->GetCornerLocator().GetPoint(), 1e-5f, "locked corner");
  box->EndDrag();

  // Away from the corners the whole box moves with the oriented point.
  Pixel(KxVector(2, 0.5f, 2), &x, &y);
  const KxVector centre = box->GetCenter();
  box->BeginDrag(&View(), x, y, nullptr);
  EXPECT_EQ(-1, box->GetSelectedCorner());
  ASSERT_TRUE(box->Drag(&View(), 0, x, y - 20));
  EXPECT_GT(box->GetCenter().y, centre.y + 0.1f);
  EXPECT_NEAR(width, box->GetSizeX(), 1e-4f);
}

TEST_F(KxLocatorsTest, CornerHitsTieToTheLowerIndexAndTheRadiusPercent)
{
  KxRefPtr<KxBoxLocator> box(new KxBoxLocator);
  box->SetFromBoundingBox(KxBoundingBox(1, 0, 0, 3, 1, 2));
  box->SetSizeX(0.0f);  // corners 0 and 1 (and 4 and 5, ...) now coincide
  KxVector corners[8];
  box->GetCorners(corners);
  ASSERT_EQ(corners[0], corners[1]);
  KxRaySpecification ray;
  ray.rayPoint = corners[1] + KxVector(0, 0, 10);
  ray.rayVect = KxVector(0, 0, -1);
  float distance = 0.0f;
  int index = -1;
  KxVector hit;
  ASSERT_TRUE(box->HitCorner(&DC(), ray, ray.rayVect, &distance, &index, &hit));
  EXPECT_EQ(0, index);
  EXPECT_NEAR(corners[0].z, hit.z, 0.2f);

  // A ray passing at 0.9 of the marker radius hits with 100 % and with 0 %, not with 50 %.
  const float r = KxGetWorldSizeOfViewFraction(&DC(), corners[6], 0.005f);
  ray.rayPoint = corners[6] + KxVector(0.9f * r, 0, 10);
  for (int percent : {100, 0, 50}) {
    box->SetPickRadiusPercent(percent);
    index = -1;
    const bool hits = box->HitCorner(&DC(), ray, ray.rayVect, &distance, &index, &hit);
    EXPECT_EQ(percent != 50, hits) << percent;
  }
  EXPECT_FALSE(box->HitCorner(nullptr, ray, ray.rayVect, &distance, &index, &hit));
}

TEST_F(KxLocatorsTest, DrawingLeavesTheSwitchesAsDescribed)
{
  ASSERT_TRUE(DC().MakeCurrent());
  KxRefPtr<KxPlaneLocator> plane(new KxPlaneLocator);
  ASSERT_TRUE(plane->SetPlane(KxVector(2, 0.5f, 1), KxVector(0, 1, 1)));
  // Spanning the scene without a view draws the point marker and stops there, lit.
  plane->DrawPlane(&DC(), nullptr, 3.4028235e38f);
  EXPECT_EQ(1, DC().GetSwitchState(KX_DS_LIGHTING));
  // With the view the filled square comes last, unlit.
  plane->DrawPlane(&DC(), &View(), 3.4028235e38f);
  EXPECT_EQ(0, DC().GetSwitchState(KX_DS_LIGHTING));
  EXPECT_EQ(0, DC().GetSwitchState(KX_DS_TRANSPARENCY));

  // The box puts back what it found.
  KxRefPtr<KxBoxLocator> box(new KxBoxLocator);
  box->SetShowOutline(true);
  DC().SetLighting(false);
  DC().SetColorMaterial(true);
  DC().SetDepthMask(true);
  box->Draw(&DC(), &View());
  EXPECT_EQ(0, DC().GetSwitchState(KX_DS_LIGHTING));
  EXPECT_EQ(1, DC().GetSwitchState(KX_DS_COLOR_MATERIAL));
  EXPECT_EQ(1, DC().GetSwitchState(KX_DS_DEPTH_MASK));
  EXPECT_EQ(0, DC().GetSwitchState(KX_DS_TRANSPARENCY));
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
