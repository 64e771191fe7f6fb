// Picking of a frame: the pick target modes over parts of different draw styles and
// display items, mirror copies with hit points back in model coordinates, and the tags
// the hits carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "KxFrame.h"
#include "KxCutPlaneManager.h"
#include "KxFrameSet.h"
#include "KxMatrix4.h"
#include "KxMirrorHandler.h"
#include "KxPart.h"
#include "KxSceneItemManager.h"
#include "KxSelection.h"

namespace {

// An axis-aligned box [x0, x1] x [y0, y1] x [0, 1] that the ray hits at its entry point.
bool kxframepicktest_HitBox(const KxRaySpecification& ray, float x0, float x1, float y0, float y1,
                            KxPickResult* result)
{
  const float lo[3] = {x0, y0, 0.0f}, hi[3] = {x1, y1, 1.0f};
  const float p[3] = {ray.rayPoint.x, ray.rayPoint.y, ray.rayPoint.z};
  const float v[3] = {ray.rayVect.x, ray.rayVect.y, ray.rayVect.z};
  float tNear = -1e30f, tFar = 1e30f;
  for (int i = 0; i < 3; i++) {
    if (v[i] == 0.0f) {
      if (p[i] < lo[i] || p[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - p[i]) / v[i], t1 = (hi[i] - p[i]) / v[i];
    tNear = std::max(tNear, std::min(t0, t1));
    tFar = std::min(tFar, std::max(t0, t1));
  }
  if (tNear > tFar || tFar < 0.0f) return false;
  KxPickItem item;
  item.intersectPoint = ray.rayPoint + ray.rayVect * tNear;
  item.distance = tNear;
  return result->Add(item);
}

class KxframepicktestPart : public KxPart {
 public:
  KxframepicktestPart(int style, float x0, float x1, float y1)
      : KxPart(KX_PART_OWNER_FRAME), m_style(style), m_x0(x0), m_x1(x1), m_y1(y1)
  {}
  int GetDrawStyle(int) override { return m_style; }
  bool Pick(const KxRaySpecification& ray, KxPickResult* result) override
  {
    return kxframepicktest_HitBox(ray, m_x0, m_x1, 0.0f, m_y1, result);
  }

 private:
  int m_style;
  float m_x0, m_x1, m_y1;
};

class KxframepicktestPlane : public KxDisplayCutPlane {
 public:
  bool Pick(const KxRaySpecification& ray, KxPickResult* result) override
  {
    return kxframepicktest_HitBox(ray, 6.0f, 7.0f, 0.0f, 1.0f, result);
  }
};

// A frame of a surface part S (x 0..1, y 0..1), an outline part O (x 2..3, y 0..3), a
// wireframe part W (x 4..5, y 0..2) and a cut plane I (x 6..7, y 0..1) with definition 8.
struct KxframepicktestScene {
  KxRefPtr<KxFrameSet> fs{KxFrameSet::Create()};
  KxFrame* frame = new KxFrame();
  KxCutPlane definition;

  // leading: mode-shape frames placed before the picked frame.
  explicit KxframepicktestScene(int leading = 0)
  {
    for (int i = 0; i < leading; i++) {
      KxFrame* other = new KxFrame();
      other->SetFrameType(KX_FRAME_MODE_SHAPE);
      fs->AddFrame(other);
    }
    fs->AddFrame(frame);
    frame->SetStateID(7);
    const struct {
      int style;
      float x0, x1, y1;
    } parts[] = {{0, 0, 1, 1}, {3, 2, 3, 3}, {1, 4, 5, 2}};
    int n = 0;
    for (const auto& p : parts) {
      auto* part = new KxframepicktestPart(p.style, p.x0, p.x1, p.y1);
      KxIntQuad key;
      key.a = 1;
      key.b = n++;
      key.d = 1;
      part->SetPartID(key);
      EXPECT_GE(frame->AddPart(part), 0);
    }
    definition.SetID(8);
    auto* plane = new KxframepicktestPlane();
    plane->TakeDefinition(definition);
    frame->GetDisplayCutPlanes()->Add(plane);
  }

  // The hit names in result order, by the hit points' x, for a ray along +x from x = -5
  // (backwards: along -x from x = 15).
  std::string Pick(int mode, float y, bool backwards = false, bool keepAll = true)
  {
    KxRaySpecification ray;
    ray.rayPoint = KxVector(backwards ? 15.0f : -5.0f, y, 0.5f);
    ray.rayVect = KxVector(backwards ? -1.0f : 1.0f, 0.0f, 0.0f);
    ray.pickScope = mode;
    KxPickResult result;
    result.SetKeepAll(keepAll);
    bool hit = frame->Pick(ray, &result);
    EXPECT_EQ(hit, result.GetNumItems() > 0);
    std::string names;
    for (int i = 0; i < result.GetNumItems(); i++)
      names += "SOWI"[int(result.GetItem(i)->intersectPoint.x - (backwards ? 0.5f : 0.0f)) / 2];
    return names;
  }
};

}  // namespace

TEST(KxFramePick, ModesChoosePartsByStyleAndItems)
{
  KxframepicktestScene scene;
  // y 0.5 hits everything, y 1.5 misses S and I, y 2.5 hits O only. Only the nearest
  // hit of what a mode picks stays: each pair is the ray along +x (S nearest, then O, W,
  // I) and the ray back along -x (I nearest, then W, O, S).
  const struct {
    int mode;
    const char* all;
    const char* withoutSurface;
    const char* outlineOnly;
  } cases[] = {
      {0, "SI", "OW", "OO"}, {1, "SI", "WW", ""},   {2, "SI", "OW", "OO"}, {3, "SI", "", ""},
      {4, "SI", "WW", ""},   {5, "SW", "WW", "OO"}, {6, "II", "", ""},     {7, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    EXPECT_EQ(c.all, scene.Pick(c.mode, 0.5f) + scene.Pick(c.mode, 0.5f, true));
    EXPECT_EQ(c.withoutSurface, scene.Pick(c.mode, 1.5f) + scene.Pick(c.mode, 1.5f, true));
    EXPECT_EQ(c.outlineOnly, scene.Pick(c.mode, 2.5f) + scene.Pick(c.mode, 2.5f, true));
  }
}

// Parts behind the one the user sees are never picked, wherever they come in the part
// list and whether the result keeps every item or only one.
TEST(KxFramePick, TheNearestPartWinsWhateverItsPlace)
{
  KxframepicktestScene scene;
  for (bool keepAll : {true, false}) {
    SCOPED_TRACE(keepAll);
    EXPECT_EQ("S", scene.Pick(5, 0.5f, false, keepAll));  // S is the first part
    EXPECT_EQ("W", scene.Pick(5, 0.5f, true, keepAll));   // W comes after S
    EXPECT_EQ("W", scene.Pick(4, 1.5f, true, keepAll));
    EXPECT_EQ("O", scene.Pick(0, 1.5f, false, keepAll));  // O is picked after W
  }
}

TEST(KxFramePick, HitsAreTaggedWithItemAndPlainStateID)
{
  // A mode-shape frame in second place: hits still carry the stored state 7.
  KxframepicktestScene scene(1);
  scene.frame->SetFrameType(KX_FRAME_MODE_SHAPE);
  ASSERT_EQ(8, scene.frame->GetStateID());
  KxRaySpecification ray;
  ray.rayPoint = KxVector(-5.0f, 0.5f, 0.5f);
  ray.rayVect = KxVector(1.0f, 0.0f, 0.0f);
  ray.pickScope = 6;
  KxPickResult result;
  ASSERT_TRUE(scene.frame->Pick(ray, &result));
  ASSERT_EQ(1, result.GetNumItems());
  const KxPickItem* item = result.GetItem(0);  // the cut plane
  EXPECT_EQ(7, item->frame.iID);
  EXPECT_EQ(0, item->partTypeItem.iIdx);
  EXPECT_EQ(8, item->partTypeItem.iID);
  EXPECT_EQ(scene.definition.GetChangeCounter(), item->iPartTypeVersion);
  ray.pickScope = 0;
  ASSERT_TRUE(scene.frame->Pick(ray, &result));
  ASSERT_EQ(1, result.GetNumItems());
  EXPECT_EQ(7, result.GetItem(0)->frame.iID);
  EXPECT_EQ(-1, result.GetItem(0)->partTypeItem.iID);  // part hits are not item-tagged
}

TEST(KxFramePick, MirrorCopiesGiveHitPointsInModelCoordinates)
{
  KxframepicktestScene scene;
  KxMirrorHandler* mirror = scene.fs->GetMirrorHandler();
  // One copy through z = 5 (stored with a longer normal; the second plane, parallel and
  // facing it, gives no further copy) and a master plane x = 0 that reflects the model
  // and the copy once more. The surface part S (x 0..1, z 0..1) so appears at z 9..10 and
  // at x -1..0.
  mirror->SetPlane(1, KxPlane(0, 0, 2, -10));
  mirror->SetPlane(2, KxPlane(0, 0, -1, 50));
  ASSERT_TRUE(mirror->SetNumPasses(1));
  mirror->SetMasterPlane(KxPlane(1, 0, 0, 0));

  struct Case {
    bool mirroring;
    KxVector from;
    bool hit;
    KxVector at;
  };
  // Rays down -y, surface parts only.
  const Case cases[] = {
      {false, {-0.5f, 5.0f, 0.5f}, false, {}},
      {true, {0.5f, 5.0f, 0.5f}, true, {0.5f, 1.0f, 0.5f}},    // the model
      {true, {-0.5f, 5.0f, 0.5f}, true, {-0.5f, 1.0f, 0.5f}},  // through the master plane
      {true, {0.5f, 5.0f, 9.5f}, true, {0.5f, 1.0f, 9.5f}},    // the copy
      {true, {-0.5f, 5.0f, 9.5f}, true, {-0.5f, 1.0f, 9.5f}},  // the copy, reflected
      {true, {0.5f, 5.0f, 5.0f}, false, {}},                   // between them
      {false, {0.5f, 5.0f, 9.5f}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.x) + " " + std::to_string(c.from.z));
    mirror->SetMirroringEnabled(c.mirroring);
    KxRaySpecification ray;
    ray.rayPoint = c.from;
    ray.rayVect = KxVector(0.0f, -1.0f, 0.0f);
    ray.pickScope = 3;
    KxPickResult result;
    ASSERT_EQ(c.hit, scene.frame->Pick(ray, &result));
    if (!c.hit) continue;
    ASSERT_EQ(1, result.GetNumItems());
    const KxVector p = result.GetItem(0)->intersectPoint;
    EXPECT_NEAR(c.at.x, p.x, 1e-5f);
    EXPECT_NEAR(c.at.y, p.y, 1e-5f);
    EXPECT_NEAR(c.at.z, p.z, 1e-5f);
  }
}

// A cut plane made of two parts along the ray is hit once, at its nearer part, and the
// hit carries the item's index and definition.
TEST(KxFramePick, ItemsArePickedThroughTheirParts)
{
  KxFrame frame;
  KxCutPlane definition;
  definition.SetID(5);
  auto* plane = new KxDisplayCutPlane();
  plane->TakeDefinition(definition);
  ASSERT_GE(plane->AddPart(new KxframepicktestPart(0, 8.0f, 9.0f, 1.0f)), 0);
  ASSERT_GE(plane->AddPart(new KxframepicktestPart(0, 6.0f, 7.0f, 1.0f)), 0);
  frame.GetDisplayCutPlanes()->Add(plane);
  KxRaySpecification ray;
  ray.rayPoint = KxVector(-5.0f, 0.5f, 0.5f);
  ray.rayVect = KxVector(1.0f, 0.0f, 0.0f);
  KxPickResult result;
  ASSERT_TRUE(frame.PickItems(ray, &result));
  ASSERT_EQ(1, result.GetNumItems());
  EXPECT_EQ(6.0f, result.GetItem(0)->intersectPoint.x);
  EXPECT_EQ(0, result.GetItem(0)->partTypeItem.iIdx);
  EXPECT_EQ(5, result.GetItem(0)->partTypeItem.iID);
  ray.rayPoint.y = 3.0f;  // above both parts
  result.Clear();
  EXPECT_FALSE(frame.PickItems(ray, &result));
}
