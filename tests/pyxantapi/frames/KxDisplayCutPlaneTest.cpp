// A displayed cut plane over one flat slice 10 long and 5 wide whose node values are their
// x coordinates: its regular grid (sizes from the spacing, the rotation and the box, which
// points lie on the slice, their interpolated values), its ranges and resultant, and the
// frame ranges it completes.
#include <gtest/gtest.h>

#include <cmath>

#include "KxBoundingBox.h"
#include "KxCutPlaneGrid.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxFrame.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxRange.h"

namespace {

// The slice z = 0, (0, 0) to (10, 5), as one quadrilateral part of the item.
void kxdcpg_AddSlice(KxDisplayCutPlane& item)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(4);
  const KxVector corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
  for (int i = 0; i < 4; i++) (*nodes->GetCoordinates())[i] = corners[i];
  KxRefPtr<KxDisplayNodes> displayNodes(new KxDisplayNodes);
  displayNodes->SetNodes(nodes.get());
  KxRefPtr<KxIFS> quad(new KxIFS);
  const int connects[4] = {0, 1, 2, 3};
  ASSERT_TRUE(quad->AddGrowPolygon(connects, 4, -1));
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ifs->SetIFS(quad.get());
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(1);
  const float values[4] = {0, 10, 10, 0};
  ASSERT_TRUE(data->AddValues(values, 4));
  data->RecomputeRanges();
  KxRefPtr<KxPartScalarResult> scalars(new KxPartScalarResult);
  scalars->SetDataResult(data.get());
  scalars->SetResultID(KxResultID(2, -1));
  KxPart* part = new KxPart(KX_PART_OWNER_CUT_PLANE);
  part->SetDisplayNodes(displayNodes.get());
  part->SetPartIFS(ifs.get());
  part->SetScalarResult(scalars.get());
  part->UpdateBoundingBoxes(true, true, true);
  ASSERT_GE(item.AddPart(part), 0);
}

TEST(KxDisplayCutPlaneGrid, GridFollowsSpacingRotationAndBox)
{
  const struct {
    float planeZ, spacing;
    bool relative;
    float rotation;
    bool built;
    int ni, nj;
  } cases[] = {
      {0, 0.1f, true, 0, true, 11, 6},           // spacing 0.1 of 10
      {0, 1.0f, false, 0, true, 11, 6},          // the same, absolute
      {0, 0.1f, true, 1.5707964f, true, 6, 11},  // turned: the directions swap
      {5, 0.1f, true, 0, false, 0, 0},           // the plane misses the box
      {0, 0.0f, true, 0, false, 0, 0},           // no spacing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.planeZ << " " << c.spacing << " " << c.rotation);
    KxDisplayCutPlane item;
    KxCutPlane plane;
    plane.SetPoint(KxVector(0, 0, c.planeZ));
    item.SetDefinition(plane);
    kxdcpg_AddSlice(item);
    const KxBoundingBox box(0, 0, -1, 10, 5, 1);
    EXPECT_EQ(c.built, item.ComputeGrid(c.spacing, c.relative, 0.5f, 0.5f, c.rotation, box));
    if (!c.built) {
      EXPECT_EQ(nullptr, item.GetGrid());
      continue;
    }
    const KxCutPlaneGrid* grid = item.GetGrid();
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(c.ni, grid->GetNI());
    EXPECT_EQ(c.nj, grid->GetNJ());
    ASSERT_NE(nullptr, grid->GetScalars());
    // Cell centres: 10 x 5 of them lie on the slice, the last row and column beyond it.
    int valid = 0;
    for (int k = 0; k < grid->GetNumPoints(); k++) {
      const KxVector& p = (*grid)[k];
      const bool inside = p.x > 0 && p.x < 10 && p.y > 0 && p.y < 5;
      EXPECT_EQ(inside, grid->GetFlags()[k] == 1) << k;
      if (!inside) continue;
      valid++;
      EXPECT_EQ(0.0f, std::fabs(p.z));
      // The node values are symmetric about x = 5, and so are the weights.
      const float v = (*grid->GetScalars())[k];
      EXPECT_GT(v, 0.0f);
      EXPECT_LT(v, 10.0f);
      EXPECT_EQ(v < 5.0f, p.x < 5.0f) << p.x;
    }
    EXPECT_EQ(50, valid);
  }
}

TEST(KxDisplayCutPlaneGrid, ZeroOffsetsStartAtTheCornerAndNodesGiveTheirValues)
{
  KxDisplayCutPlane item;
  item.SetDefinition(KxCutPlane());
  kxdcpg_AddSlice(item);
  ASSERT_TRUE(item.ComputeGrid(2.5f, false, 0, 0, 0, KxBoundingBox(0, 0, -1, 10, 5, 1)));
  const KxCutPlaneGrid* grid = item.GetGrid();
  ASSERT_EQ(5, grid->GetNI());
  ASSERT_EQ(3, grid->GetNJ());
  EXPECT_TRUE((*grid)[0].IsEqual(KxVector(0, 0, 0)));
  EXPECT_TRUE((*grid)[grid->GetNumPoints() - 1].IsEqual(KxVector(10, 5, 0)));
  // Interior points sit between the node values; a point that is a node takes its value.
  for (int k = 0; k < grid->GetNumPoints(); k++) {
    if (!grid->GetFlags()[k]) continue;
    const KxVector& p = (*grid)[k];
    const float v = (*grid->GetScalars())[k];
    if (KxVector(std::round(p.x), std::round(p.y), 0).IsEqual(p) &&
        (std::round(p.x) == 0 || std::round(p.x) == 10) &&
        (std::round(p.y) == 0 || std::round(p.y) == 5))
      EXPECT_NEAR(std::round(p.x), v, 1e-4f) << k;
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 10.0f);
  }
}

// A frame whose parts know nothing of a result still has a range when its cut planes map
// it; results the planes do not map stay without one.
TEST(KxDisplayCutPlaneRanges, ItemsCompleteTheFramesRange)
{
  KxFrame frame;
  KxDisplayCutPlane* item = new KxDisplayCutPlane;
  KxCutPlane plane;
  plane.SetMapScalarResultID(KxResultID(2, -1));
  item->SetDefinition(plane);
  kxdcpg_AddSlice(*item);
  ASSERT_GE(frame.GetDisplayCutPlanes()->Add(item), 0);
  KxFloatRangeID range;
  EXPECT_TRUE(frame.GetScalarResultRange(KxResultID(2, -1), &range));
  EXPECT_EQ(0.0f, range.min);
  EXPECT_EQ(10.0f, range.max);
  EXPECT_FALSE(frame.GetScalarResultRange(KxResultID(3, -1), &range));
  // Centre of the slice's box; no vectors give a zero resultant.
  item->ComputeCenter();
  EXPECT_TRUE(item->GetCenter().IsEqual(KxVector(5, 2.5f, 0)));
  item->ComputeVectorSum(KxResultID(5, -1));
  EXPECT_TRUE(item->GetVectorSum().IsEqual(KxVector(0, 0, 0)));
}

}  // namespace
