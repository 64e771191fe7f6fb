// Picking under the frame set's clip planes: what an enabled plane cuts away is not hit,
// so the ray reaches the surface behind it, and a part placed by its own matrix is cut
// where it stands in the scene.
#include <gtest/gtest.h>

#include <string>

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
