// The item codes of random-response parts decoded per element type.
#include "vdm/vdm_NASLib.h"

#include <gtest/gtest.h>

namespace {

struct ItemCase {
  int flavour, type, item;
  int position, nodepos, component;
};

TEST(NASLibItem, StressItemsByElementType)
{
  const ItemCase cases[] = {
      // Plain shells: the fibre from the code, components 1, 2 and 4; the
      // fibre-distance words set the fibre but name no component.
      {2, 33, 3, -1, 0, 1},
      {2, 33, 10, -2, 0, 1},
      {2, 33, 2, -1, 0, 0},
      {2, 33, 9, -2, 0, 0},
      {2, 74, 5, -1, 0, 2},
      {2, 33, 7, -1, 0, 4},
      {2, 33, 16, 0, 0, 0},
      // Types 227 and 228 are shells only in NX files.
      {7, 227, 10, -2, 0, 1},
      {2, 227, 10, 0, 0, 0},
      // Shells with corners: 15 words a node, 7 a fibre.
      {2, 64, 6, -1, 0, 1},
      {2, 64, 21, -1, 1, 1},
      {2, 64, 13, -2, 0, 1},
      {2, 64, 9, -1, 0, 4},
      // Solids: 13 words a node.
      {2, 67, 36, 0, 2, 2},
      {2, 39, 6, 0, 0, 0},
      {7, 255, 36, 0, 2, 2},
      {2, 255, 36, 0, 0, 0},
      // Beams: the stations of each end; words before the first station
      // and outside both ends name nothing.
      {2, 2, 5, 2, 1, 1},
      {2, 2, 104, 1, 2, 1},
      {2, 2, 2, 0, 0, 0},
      {2, 2, 50, 0, 0, 0},
      // Bars: four points at each end, the axial stress at element level.
      {2, 34, 3, 2, 1, 1},
      {2, 34, 6, 0, 0, 1},
      {2, 34, 12, 1, 2, 1},
      {2, 34, 1, 0, 0, 0},
      // Types without a rule.
      {2, 95, 10, 0, 0, 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flavour << " type " << c.type << " item " << c.item);
    vdm_NASLib* lib = vdm_NASLibBegin();
    ASSERT_NE(lib, nullptr);
    lib->flavour = c.flavour;
    int position = 9, nodepos = 9, component = 9;
    vdm_NASLibStressItem(lib, c.type, 0, c.item, &position, &nodepos, &component);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(nodepos, c.nodepos);
    EXPECT_EQ(component, c.component);
    vdm_NASLibEnd(lib);
  }
}

TEST(NASLibItem, ForceItemsByElementType)
{
  const ItemCase cases[] = {
      // Rods: axial force or torque.
      {2, 1, 4, 0, 0, 1},
      {2, 10, 5, 0, 0, 4},
      // Beams: seven words a station, from each end.
      {2, 2, 4, 0, 1, 3},
      {2, 2, 8, 0, 1, 1},
      {2, 2, 165, 0, 2, 2},
      {2, 2, 100, 0, 0, 0},
      {2, 12, 3, 0, 0, 1},
      // Bars: end moments, then shear, axial force and torque.
      {2, 34, 10, 0, 1, 2},
      {2, 34, 2, 0, 1, 3},
      {2, 34, 18, 0, 2, 3},
      {2, 34, 34, 0, 0, 5},
      {2, 34, 58, 0, 0, 4},
      {2, 34, 66, 0, 0, 0},
      // Bends: 13 words a node.
      {2, 69, 16, 0, 1, 1},
      {2, 69, 4, 0, 0, 2},
      // Shells: eight components, by node for shells with corners.
      {2, 33, 9, 0, 0, 8},
      {7, 228, 3, 0, 0, 2},
      {2, 64, 21, 0, 1, 1},
      {2, 64, 23, 0, 1, 3},
      {2, 64, 4, 0, 0, 1},
      {2, 95, 4, 0, 0, 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flavour << " type " << c.type << " item " << c.item);
    vdm_NASLib* lib = vdm_NASLibBegin();
    ASSERT_NE(lib, nullptr);
    lib->flavour = c.flavour;
    int nodepos = 9, component = 9;
    vdm_NASLibForceItem(lib, c.type, c.item, &nodepos, &component);
    EXPECT_EQ(nodepos, c.nodepos);
    EXPECT_EQ(component, c.component);
    vdm_NASLibEnd(lib);
  }
}

}  // namespace
