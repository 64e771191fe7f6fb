// Cut-plane part attributes: the grid switches' defaults and copies; and the order in
// which a part-attribute record writes its property group.
#include <gtest/gtest.h>

#include <vector>

#include "KxFrameSetPartAttributes.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

TEST(KxCutPlanePartAttributes, GridSwitchesDefaultAndCopy)
{
  KxCutPlanePartAttributes plane;
  EXPECT_FALSE(plane.showRegularGridLines);
  EXPECT_TRUE(plane.showRegularGridVectors);
  EXPECT_FALSE(plane.showRegularGridLabels);
  EXPECT_EQ(99, plane.Display().polygonStipple);  // the part defaults ran too

  KxCutPlanePartAttributes source;
  source.showRegularGridLines = true;
  source.showRegularGridVectors = false;
  source.SetInt(16016, 3);
  plane.CopyFrom(source);
  EXPECT_TRUE(plane.showRegularGridLines);
  EXPECT_FALSE(plane.showRegularGridVectors);
  EXPECT_EQ(3, plane.Display().lineWidth);

  // Defaults again, by part index: the part colour of index 1 and the grid defaults.
  plane.SetDefaults(1);
  EXPECT_FALSE(plane.showRegularGridLines);
  EXPECT_TRUE(plane.showRegularGridVectors);
  EXPECT_FLOAT_EQ(1.0f, plane.Material().diffuse[0][1]);

  // Copied as a plain record, the grid switches stay.
  KxFrameSetPartAttributes plain;
  plane.showRegularGridLabels = true;
  plane.KxFrameSetPartAttributes::CopyFrom(plain);
  EXPECT_TRUE(plane.showRegularGridLabels);
}

TEST(KxCutPlanePartAttributes, GroupWritesTheIDsInTheirOrder)
{
  KxFrameSetPartAttributes record;
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  ASSERT_TRUE(record.GetPropertyGroup(group.get(), 1, 0));
  // Neither the visibility distances and pixel-size culling nor the stipples travel.
  const std::vector<int> expected = {
      16001, 16002, 16003, 16004, 16005, 16006, 16007, 16008, 16009, 16010, 16011, 16012,
      16013, 16014, 16015, 16016, 16017, 16018, 16019, 16020, 16021, 16022, 16023, 16024,
      16050, 16051, 16025, 16026, 16027, 16028, 16029, 16030, 16031, 16032, 16033, 16034,
      16035, 16036, 16037, 16038, 16039, 16040, 16041, 16042, 16043, 16044, 16045, 16046,
      16047, 16048, 16049, 16052, 16100, 16101, 16102, 16103, 16104, 16105, 16106, 16107,
      16108, 16109, 16110, 16111, 16112, 16113, 16114, 16115, 16116};
  std::vector<int> ids;
  for (int i = 0; i < group->GetNumProperties(); i++)
    ids.push_back(group->GetPropertyByIndex(i)->GetID());
  EXPECT_EQ(expected, ids);
}
