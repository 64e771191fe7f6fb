// Clip planes and the mirror handler as property groups: written and applied again they
// give the same group; absent values keep the current ones; the mirror handler accepts
// its older identifiers, which win for the plane coefficients, and recomputes a plane's
// preview direction whenever the plane is set.
#include <gtest/gtest.h>

#include <string>

#include "KxAPIPropertyIDs.h"
#include "KxClipPlaneManager.h"
#include "KxMirrorHandler.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "pyxantapi/PropertyGroupTestSupport.h"

namespace {

TEST(KxClipMirrorGroupsTest, ClipPlaneGroupKeepsAbsentValues)
{
  KxClipPlane plane;
  plane.SetID(4);
  plane.SetEquation(1, 2, 3, 4);
  plane.SetEnabled(false);
  auto written = PgNewGroup(), again = PgNewGroup();
  ASSERT_TRUE(plane.GetPropertyGroup(written.get(), 9));
  EXPECT_EQ(112, written->GetClass());
  EXPECT_EQ(4, written->GetObjectID(1));
  KxClipPlane copy;
  copy.SetID(4);
  ASSERT_TRUE(copy.ApplyPropertyGroup(*written.get()));
  ASSERT_TRUE(copy.GetPropertyGroup(again.get(), 9));
  EXPECT_EQ("", PgDiff(*written.get(), *again.get()));

  auto partial = PgNewGroup();
  partial->SetFloat(KX_PF_CS_PLANE_B, -7.0f, true);
  ASSERT_TRUE(plane.ApplyPropertyGroup(*partial.get()));
  EXPECT_EQ(1.0f, plane.GetEquation()[0]);
  EXPECT_EQ(-7.0f, plane.GetEquation()[1]);
  EXPECT_EQ(4.0f, plane.GetEquation()[3]);
  EXPECT_FALSE(plane.IsEnabled());
}

TEST(KxClipMirrorGroupsTest, MirrorGroupRoundTripsAndReadsOlderIdentifiers)
{
  KxMirrorHandler mirror;
  // Defaults: planes x = 0 and z = 0, their preview directions along y and x.
  EXPECT_TRUE(mirror.GetPlaneOrientation(1) == KxVector(0, 1, 0));
  EXPECT_TRUE(mirror.GetPlaneOrientation(2) == KxVector(1, 0, 0));
  EXPECT_TRUE(mirror.GetReflectiveSymmetry());
  mirror.SetMirroringEnabled(true);
  mirror.SetReflectiveSymmetry(false);
  ASSERT_TRUE(mirror.SetNumPasses(3));
  mirror.SetShowPlane(0, true);
  mirror.SetPlane(2, KxPlane(0, 1, 0, -2));
  mirror.SetMasterPlane(KxPlane(0, 0, 1, 1));
  mirror.SetShowMasterPlane(true);
  mirror.SetPlaneOrientation(1, KxVector(0, 0, 1));
  mirror.SetArrowSize(2.5f);
  auto written = PgNewGroup(), again = PgNewGroup();
  ASSERT_TRUE(mirror.GetPropertyGroup(written.get(), 9));
  EXPECT_EQ(120, written->GetClass());
  EXPECT_EQ(1, written->GetNumObjectIDs());
  KxMirrorHandler copy;
  ASSERT_TRUE(copy.ApplyPropertyGroup(*written.get()));
  ASSERT_TRUE(copy.GetPropertyGroup(again.get(), 9));
  EXPECT_EQ("", PgDiff(*written.get(), *again.get()));
  EXPECT_EQ(3, copy.GetNumPasses());
  EXPECT_TRUE(copy.GetShowPlane(2));

  // Both identifiers of plane 1's a: the older one wins. Older switches are read too,
  // and a number of passes above 360 is passed by.
  KxMirrorHandler old;
  auto group = PgNewGroup();
  group->SetFloat(KX_PF_MI_PLANE_1_A, 5.0f, true);
  group->SetFloat(16006, 0.5f, true);
  group->SetBool(16001, true, true);
  group->SetInt(16003, 2, true);
  group->SetInt(KX_PI_MI_NUM_PASSES, 361, true);
  group->SetFloat(16016, 4.0f, true);
  ASSERT_TRUE(old.ApplyPropertyGroup(*group.get()));
  EXPECT_EQ(0.5f, old.GetPlane(1).a);
  EXPECT_TRUE(old.IsMirroringEnabled());
  EXPECT_EQ(2, old.GetNumPasses());
  EXPECT_EQ(4.0f, old.GetArrowSize());

  // Reset brings the defaults back but keeps the master plane's preview direction.
  mirror.Reset();
  EXPECT_FALSE(mirror.IsMirroringEnabled());
  EXPECT_EQ(0.0f, mirror.GetMasterPlane().c);
  EXPECT_TRUE(mirror.GetMasterPlaneOrientation() == KxVector(1, 0, 0));
  EXPECT_FALSE(mirror.GetShowPlane(1));
  mirror.SetShowPlane(5, true);  // no such plane
  EXPECT_FALSE(mirror.GetShowPlane(1) || mirror.GetShowPlane(2));
}

}  // namespace
