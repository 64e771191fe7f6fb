// The view layer answers the annotations the view manager's number format, which their
// coordinate, value and distance texts print with.
#include <gtest/gtest.h>

#include "KxPrimitive.h"
#include "KxString.h"
#include "KxView.h"
#include "KxViewManager.h"

TEST(KxAnnotationViewLinkTest, LinkAnswersTheViewManagersNumberFormat)
{
  KxView view(1);  // a view registers the view layer's links
  KxPrimitiveViewLink* link = KxGetPrimitiveViewLink();
  ASSERT_NE(link, nullptr);
  KxViewManager manager(nullptr);
  ASSERT_TRUE(manager.SetValueFormat("%.3f"));
  const KxString* format = link->GetValueFormat(&manager);
  ASSERT_NE(format, nullptr);
  EXPECT_TRUE(*format == KxString("%.3f"));
  EXPECT_EQ(link->GetValueFormat(nullptr), nullptr);
}
