// Picking under the frame set's clip planes: what an enabled plane cuts away is not hit,
// so the ray reaches the surface behind it, and a part placed by its own matrix is cut
// where it stands in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameDrawTestSupport.h"
#include "KxClipPlaneManager.h"
#include "KxMatrix4.h"
#include "KxSelection.h"

namespace {

class KxFramePickClipFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Two squares over x, y in -1..1: the near one at z = 2, the far one at z = 0.
    fdtest::LogPart* part = m_scene.AddPart("P");
    fdtest::SetSquares(*part, -1, -1, 1, 1, {2.0f, 0.0f});
    m_part = part;
    KxClipPlaneManager* clip = m_scene.fs->GetClipPlaneManager();
    const int index = clip->Add(-1);
    ASSERT_GE(index, 0);
    m_plane = clip->GetClipPlane(index);
  }

  // The z of the nearest hit of a ray along -z through (x, y); a large value for none.
  float PickZ(float x, float y)
  {
    KxRaySpecification ray;
    ray.rayPoint = KxVector(x, y, 10);
    ray.rayVect = KxVector(0, 0, -1);
    KxPickResult result;
    if (!m_scene.frame->Pick(ray, &result) || result.GetNumItems() == 0) return 1e9f;
    const KxPickItem* nearest = result.GetItem(0);
    for (int i = 1; i < result.GetNumItems(); i++)
      if (result.GetItem(i)->distance < nearest->distance) nearest = result.GetItem(i);
    return nearest->intersectPoint.z;
  }

  fdtest::Scene m_scene;
  KxPart* m_part = nullptr;
  KxClipPlane* m_plane = nullptr;
};

}  // namespace

TEST_F(KxFramePickClipFixture, HitsCutAwayByAnEnabledPlaneAreNotPicked)
{
  struct Case {
    const char* what;
    bool enabled;
    float a, b, c, d;  // kept where a x + b y + c z + d >= 0
    float shift;       // the part's own translation along x, the ray following it
    float expectedZ;
  };
  const Case cases[] = {
      {"no plane", false, 0, 0, -1, 1, 0, 2},
      {"below z = 1 kept: the far square behind the cut", true, 0, 0, -1, 1, 0, 0},
      {"above z = 5 kept: nothing left", true, 0, 0, 1, -5, 0, 1e9f},
      {"the near square kept", true, 0, 0, 1, -1, 0, 2},
      {"moved part beyond x = 2.5: cut", true, -1, 0, 0, 2.5f, 3, 1e9f},
      {"moved part before x = 3.5: kept", true, -1, 0, 0, 3.5f, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_plane->SetEnabled(c.enabled);
    m_plane->SetEquation(c.a, c.b, c.c, c.d);
    KxMatrix4 move;
    move.SetIdentity();
    move.Translate(c.shift, 0, 0);
    m_part->SetTransformationMatrix(&move);
    EXPECT_FLOAT_EQ(c.expectedZ, PickZ(c.shift + 0.5f, 0.5f));
  }
}

TEST(KxRaySpecificationClip, PlanesFollowTheRayIntoOtherCoordinates)
{
  KxRaySpecification ray;
  // Kept: x <= 2 in the scene.
  ASSERT_TRUE(ray.AddClipPlane(KxPlane(-1, 0, 0, 2)));
  // Coordinates scaled by 2 and moved by 1 along x: local x maps to 2 x + 1.
  KxMatrix4 toScene;
  toScene.SetIdentity();
  toScene.Scale(2, 2, 2);
  toScene.Translate(1, 0, 0);
  ray.TransformClipPlanes(toScene);
  // Local 0.5 lies at scene 2 (on the plane); 0.4 inside, 0.6 beyond.
  EXPECT_FALSE(ray.IsClipped(KxVector(0.4f, 7, 7)));
  EXPECT_FALSE(ray.IsClipped(KxVector(0.5f, 0, 0)));
  EXPECT_TRUE(ray.IsClipped(KxVector(0.6f, 0, 0)));
  // A ray holds as many planes as GL can clip with, and refuses more.
  for (int i = 1; i < KxRaySpecification::kMaxClipPlanes; i++)
    EXPECT_TRUE(ray.AddClipPlane(KxPlane(0, 0, 1, 100)));
  EXPECT_FALSE(ray.AddClipPlane(KxPlane(0, 0, 1, 100)));
  // A ray derived for another pick keeps what is cut away.
  EXPECT_TRUE(KxRaySpecification::DerivedFrom(ray).IsClipped(KxVector(0.6f, 0, 0)));
}

TEST(KxClipPlaneManagerTest, PickRangeIsWhereTheRayStaysVisible)
{
  // The ray runs from (0, 0, 10) along -z: parameter t reaches z = 10 - t.
  KxRaySpecification ray;
  ray.rayPoint = KxVector(0, 0, 10);
  ray.rayVect = KxVector(0, 0, -1);
  const float none = 3.4028235e38f;
  struct Plane {
    float a, b, c, d;
    bool enabled;
  };
  struct Case {
    const char* what;
    std::vector<Plane> planes;
    float leave, enter;
  };
  const Case cases[] = {
      {"no planes", {}, none, none},
      {"z <= 4 kept: leaves nothing, enters at z = 4", {{0, 0, -1, 4, true}}, none, 6},
      {"z >= 4 kept: leaves at z = 4", {{0, 0, 1, -4, true}}, 6, none},
      {"a scaled equation gives the same", {{0, 0, 3, -12, true}}, 6, none},
      {"nearest leave, farthest enter",
       {{0, 0, 1, -4, true}, {0, 0, 1, -2, true}, {0, 0, -1, 8, true}, {0, 0, -1, 9, true}},
       6,
       2},
      {"disabled planes do nothing", {{0, 0, 1, -4, false}}, none, none},
      {"parallel to the ray: skipped", {{1, 0, 0, -5, true}}, none, none},
      {"no normal: skipped", {{0, 0, 0, -1, true}}, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxClipPlaneManager manager;
    for (const Plane& p : c.planes) {
      KxClipPlane* plane = manager.GetClipPlane(manager.Add(-1));
      plane->SetEquation(p.a, p.b, p.c, p.d);
      plane->SetEnabled(p.enabled);
    }
    float leave = 1.0f, enter = 1.0f;
    EXPECT_TRUE(manager.GetPickRange(ray, &leave, &enter));
    EXPECT_FLOAT_EQ(c.leave, leave);
    EXPECT_FLOAT_EQ(c.enter, enter);
    // Outputs holding 0 are not wanted and stay.
    float zeroLeave = 0.0f, zeroEnter = 0.0f;
    manager.GetPickRange(ray, &zeroLeave, &zeroEnter);
    EXPECT_EQ(0.0f, zeroLeave);
    EXPECT_EQ(0.0f, zeroEnter);
  }
}

// The frame's pick drops the hits the clip planes cut away; the pick range of the same
// planes says the same of every hit on rays through both sides.
TEST_F(KxFramePickClipFixture, PicksAgreeWithThePickRange)
{
  KxClipPlaneManager* clip = m_scene.fs->GetClipPlaneManager();
  const struct {
    float a, b, c, d;
  } planes[] = {
      {0, 0, 0, 0}, {0, 0, -1, 1}, {0, 0, 1, -1}, {0, 0.5f, -1, 1.5f}, {0.2f, 0, 1, -0.5f}};
  for (const auto& p : planes) {
    m_plane->SetEquation(p.a, p.b, p.c, p.d);
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.8f, 0.0f, 0.8f}) {
        SCOPED_TRACE(testing::Message()
                     << p.a << " " << p.b << " " << p.c << " " << p.d << " at " << x << ", " << y);
        KxRaySpecification ray;
        ray.rayPoint = KxVector(x, y, 10);
        ray.rayVect = KxVector(0, 0, -1);
        float leave = 1.0f, enter = 1.0f;
        clip->GetPickRange(ray, &leave, &enter);
        const float none = 3.4028235e38f;
        // The squares lie at z = 2 and z = 0: t = 8 and t = 10. The nearest visible one:
        float expected = 1e9f;
        for (float t : {8.0f, 10.0f}) {
          const bool visible = (leave == none || t <= leave) && (enter == none || t >= enter);
          if (visible) {
            expected = 10.0f - t;
            break;
          }
        }
        EXPECT_FLOAT_EQ(expected, PickZ(x, y));
      }
  }
}

TEST(KxClipPlaneManagerTest, IdentifiersAndOwnership)
{
  KxClipPlaneManager manager;
  EXPECT_EQ(0, manager.GetClipPlane(manager.Add(-1))->GetID());
  EXPECT_EQ(1, manager.GetClipPlane(manager.Add(-1))->GetID());
  // A used ID is taken as it comes.
  EXPECT_EQ(1, manager.GetClipPlane(manager.Add(1))->GetID());
  auto* made = new KxClipPlane;
  made->SetID(7);
  EXPECT_EQ(3, manager.AddClipPlane(made));
  EXPECT_EQ(-1, manager.AddClipPlane(nullptr));
  EXPECT_EQ(made, manager.FindClipPlane(7));
  manager.RemoveAt(0);
  EXPECT_EQ(3, manager.GetNumClipPlanes());
  EXPECT_EQ(-1, manager.FindClipPlaneIndex(0));
  EXPECT_EQ(0, manager.GetClipPlane(manager.Add(-1))->GetID());
  EXPECT_EQ(2, manager.FindClipPlaneIndex(7));
  // A new plane clips nothing: its equation is all 0.
  const KxPlane zero = manager.GetClipPlane(3)->GetPlane();
  EXPECT_EQ(0.0f, zero.a);
  EXPECT_EQ(0.0f, zero.b);
  EXPECT_EQ(0.0f, zero.c);
  EXPECT_EQ(0.0f, zero.d);
}
