#include "vdm/vdm_SDRCLocator.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SDRCLocator, NewRecordIsZeroAndValuesComeBackUnchanged)
{
  vdm_SDRCLocator* p = vdm_SDRCLocatorBegin();
  ASSERT_NE(p, nullptr);
  int64_t position = 7;
  int v[5] = {7, 7, 7, 7, 7}, indexed = 7, layered = 7;
  vdm_SDRCLocatorInq(p, &position, &v[0], &v[1], &v[2], &v[3], &v[4]);
  EXPECT_EQ(position, 0);
  for (int x : v) EXPECT_EQ(x, 0);
  vdm_SDRCLocatorGetIndexed(p, &indexed);
  vdm_SDRCLocatorGetLayered(p, &layered);
  EXPECT_EQ(indexed, 0);
  EXPECT_EQ(layered, 0);

  // A position past 4 GiB stays whole; negative layouts stay negative.
  const int64_t far = (int64_t(1) << 32) + 12345;
  vdm_SDRCLocatorDef(p, far, 6, 4000, -4, 2414, 5);
  vdm_SDRCLocatorInq(p, &position, &v[0], &v[1], &v[2], &v[3], &v[4]);
  EXPECT_EQ(position, far);
  EXPECT_EQ(v[0], 6);
  EXPECT_EQ(v[1], 4000);
  EXPECT_EQ(v[2], -4);
  EXPECT_EQ(v[3], 2414);
  EXPECT_EQ(v[4], 5);
  // The flags are set apart from each other and from the six values.
  vdm_SDRCLocatorSetIndexed(p, 1);
  vdm_SDRCLocatorGetIndexed(p, &indexed);
  vdm_SDRCLocatorGetLayered(p, &layered);
  EXPECT_EQ(indexed, 1);
  EXPECT_EQ(layered, 0);
  vdm_SDRCLocatorSetLayered(p, 1);
  vdm_SDRCLocatorSetIndexed(p, 0);
  vdm_SDRCLocatorGetIndexed(p, &indexed);
  vdm_SDRCLocatorGetLayered(p, &layered);
  EXPECT_EQ(indexed, 0);
  EXPECT_EQ(layered, 1);
  vdm_SDRCLocatorInq(p, &position, &v[0], &v[1], &v[2], &v[3], &v[4]);
  EXPECT_EQ(position, far);
  vdm_SDRCLocatorEnd(p);
  vdm_SDRCLocatorEnd(nullptr);
}
