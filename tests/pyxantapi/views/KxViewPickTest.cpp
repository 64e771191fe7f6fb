// Picking and area selection of a view, off screen: a view looking down on two columns of
// two hexahedra each (part A at x 0..1, part B at x 3..4, both y 0..1, z 0..2), picked at
// the window positions of known faces, with and without model scaling, and selected with
// rectangles, half-spaces and strips drawn on the window.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "CameraTestSupport.h"
#include "KxDataSet.h"
#include "KxFrameSetManager.h"
#include "KxPartitioner.h"
#include "KxPyxantAPIInstance.h"
#include "KxSelection.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

struct KxviewpicktestCall {
  bool picked;
  KxPickResult* result;
  int frameIndex;
};

void kxviewpicktest_Record(KxPickCallbackInfo* info, int, void* user)
{
  static_cast<std::vector<KxviewpicktestCall>*>(user)->push_back(
      {info->picked, info->pickResult, info->frameIndex});
}

// The closest hit; the pickers of a face set may also leave farther hits behind it.
const KxPickItem* kxviewpicktest_Closest(const KxPickResult& result)
{
  const KxPickItem* best = nullptr;
  for (int i = 0; i < result.GetNumItems(); i++)
    if (!best || result.GetItem(i)->distance < best->distance) best = result.GetItem(i);
  return best;
}

class KxViewPickTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_NE(nullptr, KxAPIInitPyxantAPI());
    KxAPIGetFrameSetManager()->SetPickCallback(&kxviewpicktest_Record, 0, &m_calls);
    ASSERT_TRUE(m_camera.Init(400, 300, KxBoundingBox(0, 0, 0, 4, 1, 2)));
    m_a = parttest::MakeTwoHexPart();
    m_b = parttest::MakeTwoHexPart();
    m_b.femPart->SetID(8);
    for (int i = 0; i < 12; i++) (*m_b.nodes->GetCoordinates())[i].x += 3.0f;
    KxFrame* frame = new KxFrame();
    ASSERT_EQ(0, m_camera.frameSet->AddFrame(frame));
    m_a.part->SetPartID(KxIntQuad(-1, -1, -1, 7));
    m_b.part->SetPartID(KxIntQuad(-1, -1, -1, 8));
    ASSERT_EQ(0, frame->AddPart(m_a.part.release()));
    ASSERT_EQ(1, frame->AddPart(m_b.part.release()));
    ASSERT_TRUE(View().SetCurrentFrameIndex(0, 0));
    ASSERT_TRUE(m_camera.Sync());
  }
  void TearDown() override { KxAPIDeleteInstance(); }

  KxView& View() { return m_camera.view; }

  // The pixel (y from the top) that shows a model point, as drawn with the model scale.
  std::pair<int, int> Pixel(KxVector p)
  {
    if (View().IsModelScaled()) {
      KxMatrix4 scale;
      View().GetModelScaleMatrix(&scale);
      p.Transform(scale);
    }
    int pixel[2] = {0, 0};
    EXPECT_TRUE(m_camera.DC().ProjectPoint(p, pixel));
    return {pixel[0], 300 - 1 - pixel[1]};
  }

  // The element items (FEM part ID, element) a screen area selects.
  std::set<std::pair<int, int>> Select(std::pair<int, int> a, std::pair<int, int> b, int type)
  {
    KxDataSet set;
    set.SetItemType(4);
    const int p0[2] = {a.first, a.second}, p1[2] = {b.first, b.second};
    EXPECT_TRUE(View().SelectInScreenArea(p0, p1, type, &set, false));
    std::set<std::pair<int, int>> out;
    for (int i = 0; i < set.GetNumItems(); i++)
      out.insert({set.GetItem(i)->key.b, set.GetItem(i)->item});
    return out;
  }

  cameratest::CameraFixture m_camera;
  parttest::TwoHexPart m_a, m_b;
  std::vector<KxviewpicktestCall> m_calls;
};

}  // namespace

TEST_F(KxViewPickTest, PixelOnAKnownFaceHitsItsElementAndNotifiesOnce)
{
  const struct {
    KxVector point;
  } faces[] = {{KxVector(0.5f, 0.5f, 2.0f)}, {KxVector(3.5f, 0.5f, 2.0f)}};
  for (const auto& face : faces) {
    m_calls.clear();
    const std::pair<int, int> at = Pixel(face.point);
    const int pixel[2] = {at.first, at.second};
    KxPickResult result;
    ASSERT_TRUE(View().PickPixel(pixel, &result, false, true, 2));
    const KxPickItem* hit = kxviewpicktest_Closest(result);
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(1, hit->element.iIdx);  // the upper hexahedron owns the top face
    EXPECT_NEAR(face.point.x, hit->intersectPoint.x, 0.02f);
    EXPECT_NEAR(face.point.y, hit->intersectPoint.y, 0.02f);
    EXPECT_NEAR(face.point.z, hit->intersectPoint.z, 1e-4f);
    ASSERT_EQ(1u, m_calls.size());
    EXPECT_TRUE(m_calls[0].picked);
    EXPECT_EQ(&result, m_calls[0].result);
    EXPECT_EQ(0, m_calls[0].frameIndex);
  }

  // With the model drawn twice as wide, the same element is hit at its model position.
  View().SetModelScaleFactors(2.0f, 1.0f, 1.0f);
  ASSERT_TRUE(m_camera.Sync());
  const std::pair<int, int> at = Pixel(KxVector(0.5f, 0.5f, 2.0f));
  const int pixel[2] = {at.first, at.second};
  KxPickResult scaled;
  ASSERT_TRUE(View().PickPixel(pixel, &scaled, false, false, 2));
  const KxPickItem* hit = kxviewpicktest_Closest(scaled);
  ASSERT_NE(nullptr, hit);
  EXPECT_EQ(1, hit->element.iIdx);
  EXPECT_NEAR(0.5f, hit->intersectPoint.x, 0.02f);
  EXPECT_NEAR(2.0f, hit->intersectPoint.z, 1e-4f);
}

TEST_F(KxViewPickTest, FailedPicksStillNotifyOnceWithoutAHit)
{
  KxPickResult result;
  const int outside[2] = {400, 10};  // the column just past the viewport
  EXPECT_FALSE(View().PickPixel(outside, &result, false, true, 2));
  const int missing[2] = {5, 5};  // inside, but over the background
  EXPECT_FALSE(View().PickPixel(missing, nullptr, false, true, 2));
  ASSERT_EQ(2u, m_calls.size());
  EXPECT_FALSE(m_calls[0].picked);
  EXPECT_EQ(&result, m_calls[0].result);
  EXPECT_FALSE(m_calls[1].picked);

  // Without a current frame the pick fails before the frame set is asked.
  m_calls.clear();
  ASSERT_TRUE(View().SetCurrentFrameIndex(0, 3));
  const std::pair<int, int> at = Pixel(KxVector(0.5f, 0.5f, 2.0f));
  const int pixel[2] = {at.first, at.second};
  EXPECT_FALSE(View().PickPixel(pixel, &result, false, true, 2));
  View().RemoveFrameSets(0);
  EXPECT_FALSE(View().PickPointDirection(KxVector(0.5f, 0.5f, 5.0f), KxVector(0, 0, -2), &result,
                                         false, true, 2));
  EXPECT_FALSE(View().PickPixel(pixel, &result, false, false, 2));
  ASSERT_EQ(2u, m_calls.size());
  EXPECT_FALSE(m_calls[0].picked);
  EXPECT_EQ(3, m_calls[0].frameIndex);
  EXPECT_FALSE(m_calls[1].picked);
}

TEST_F(KxViewPickTest, PickRaysFromCapturedOrOwnMatricesAgree)
{
  const int pixel[2] = {123, 77};
  KxRaySpecification captured, own;
  ASSERT_TRUE(View().GetPickRay(pixel, &captured, false));
  ASSERT_TRUE(View().GetPickRay(pixel, &own, true));
  EXPECT_NEAR(0.0f, (captured.rayPoint - own.rayPoint).Length(), 1e-4f);
  EXPECT_NEAR(0.0f, (captured.rayVect - own.rayVect).Length(), 1e-5f);
  EXPECT_NEAR(1.0f, captured.rayVect.Length(), 1e-6f);
  EXPECT_EQ(123, captured.windowPosition[0]);
  EXPECT_EQ(77, captured.windowPosition[1]);
  EXPECT_EQ(&View(), captured.view);

  // The last column is outside; a viewport marked invalid needs the view's own matrices.
  const int edge[2] = {400, 77};
  EXPECT_FALSE(View().GetPickRay(edge, &captured, true));
  EXPECT_EQ(nullptr, captured.view);  // reset to its constructed state
  m_camera.DC().SetViewportInvalid(true);
  EXPECT_FALSE(View().GetPickRay(pixel, &captured, false));
  EXPECT_TRUE(View().GetPickRay(pixel, &captured, true));

  // A direction and a point pick like a pixel.
  m_camera.DC().SetViewportInvalid(false);
  KxPickResult result;
  EXPECT_TRUE(View().PickPointDirection(KxVector(3.5f, 0.5f, 5.0f), KxVector(0, 0, -3), &result,
                                        false, false, 2));
  ASSERT_NE(nullptr, kxviewpicktest_Closest(result));
  EXPECT_NEAR(3.5f, kxviewpicktest_Closest(result)->intersectPoint.x, 1e-4f);
}

TEST_F(KxViewPickTest, ScreenAreasSelectWhatLiesInside)
{
  const std::set<std::pair<int, int>> a = {{7, 0}, {7, 1}}, b = {{8, 0}, {8, 1}};
  const std::pair<int, int> aLow = Pixel(KxVector(-0.2f, -0.2f, 2.0f));
  const std::pair<int, int> aHigh = Pixel(KxVector(1.2f, 1.2f, 2.0f));
  const std::pair<int, int> gapTop = Pixel(KxVector(2.0f, 1.6f, 2.0f));
  const std::pair<int, int> gapBottom = Pixel(KxVector(2.0f, -0.6f, 2.0f));
  const std::pair<int, int> leftTop = Pixel(KxVector(-0.5f, 1.6f, 2.0f));

  // A rectangle gives the same set whichever corner it starts from.
  EXPECT_EQ(a, Select(aLow, aHigh, 4));
  EXPECT_EQ(a, Select(aHigh, aLow, 4));
  EXPECT_EQ(a, Select({aLow.first, aHigh.second}, {aHigh.first, aLow.second}, 4));

  // A half-space keeps its side whichever way its line is drawn.
  for (int type = 0; type < 4; type++) {
    const bool vertical = type >= 2;
    const std::pair<int, int> p = vertical ? gapTop : std::make_pair(10, 290);
    const std::pair<int, int> q = vertical ? gapBottom : std::make_pair(390, 290);
    const std::set<std::pair<int, int>> forward = Select(p, q, type);
    EXPECT_EQ(forward, Select(q, p, type)) << type;
    if (type == 2) EXPECT_EQ(a, forward);
    if (type == 3) EXPECT_EQ(b, forward);
  }
  // Types 0 and 1 split the window above and below a line under both columns.
  std::set<std::pair<int, int>> both = a;
  both.insert(b.begin(), b.end());
  EXPECT_EQ(both, Select({10, 290}, {390, 290}, 0));
  EXPECT_TRUE(Select({10, 290}, {390, 290}, 1).empty());

  // A strip takes only what lies under it, between its ends.
  EXPECT_EQ(a, Select(leftTop, gapTop, 5));
  EXPECT_TRUE(Select(gapTop, leftTop, 5).empty());
}

TEST_F(KxViewPickTest, AreaSelectionNeedsAFrameAndPointsInTheViewport)
{
  KxDataSet set;
  set.SetItemType(4);
  const int p0[2] = {10, 10}, outside[2] = {10, 300};
  KxPartitionerPlanes planes;
  EXPECT_FALSE(View().SelectInScreenArea(p0, outside, 4, &set, &planes, true));
  EXPECT_EQ(0, planes.GetNumPlanes());  // a failed unprojection adds no plane
  int a[2] = {10, 10}, b[2] = {20, 30};
  ASSERT_TRUE(View().BuildAreaPlanes(a, b, 5, &planes, true));
  EXPECT_EQ(3, planes.GetNumPlanes());
  EXPECT_EQ(289, a[1]);  // turned bottom-up in place
  EXPECT_EQ(3, planes.GetPlane(0).GetSideFlags());

  ASSERT_TRUE(View().SetCurrentFrameIndex(0, 4));
  const int p1[2] = {390, 290};
  EXPECT_FALSE(View().SelectInScreenArea(p0, p1, 4, &set, false));
  EXPECT_FALSE(View().SelectInPartitioner(&planes, &set));
  EXPECT_EQ(0, set.GetNumItems());
}
