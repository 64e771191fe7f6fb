// The view answers the 3D primitives its camera eye and its draw context once a view
// exists, so that level of detail and picking measure from the camera.
#include <gtest/gtest.h>

#include "KxNavigationHandler.h"
#include "KxPrimitive.h"
#include "KxView.h"

TEST(KxPrimitiveViewLinkTest, ViewAnswersCameraEyeAndDrawContext)
{
  KxView view(1);
  KxPrimitiveViewLink* link = KxGetPrimitiveViewLink();
  ASSERT_NE(link, nullptr);
  ASSERT_NE(view.GetNavigationHandler(), nullptr);
  ASSERT_TRUE(view.GetNavigationHandler()->SetLookAt(KxVector(1, 2, 30), KxVector(1, 2, 0),
                                                     KxVector(0, 1, 0)));
  KxVector eye;
  ASSERT_TRUE(link->GetCameraEye(&view, &eye));
  EXPECT_EQ(eye, KxVector(1, 2, 30));
  EXPECT_EQ(link->GetDrawContext(&view), view.GetDrawContext());
  EXPECT_FALSE(link->GetCameraEye(nullptr, &eye));
  EXPECT_EQ(link->GetDrawContext(nullptr), nullptr);
}
