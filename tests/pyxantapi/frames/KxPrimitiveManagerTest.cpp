// The primitive manager of a frame set: IDs, counts and removal by kind and category,
// selection, the draw pass over visible primitives and the pick that keeps the nearest
// hit and copies its item information.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "PrimitiveTestSupport.h"
#include "KxArray.h"
#include "KxPrimitive.h"
#include "KxPrimitiveManager.h"
#include "KxPropertyGroup.h"
#include "KxSelection.h"

namespace kxprimmgrtest {

// Drives a KxPrimitiveManager with small heap-made primitives and checks what it returns, keeps in
// its list, picks and draws. Sphere and Box build a primitive with a given ID and category; the
// raw pointer goes to Add, and the tests do not delete it afterwards. The first tests need no GL.
// The later ones run in a fixture that attaches a draw context, sets up a view and installs a
// global view link, which is in place before the pick or draw and is cleared again after the test.
KxPrimSphere* Sphere(int id, int category, const KxVector& centre)
{
  KxPrimSphere* sphere = new KxPrimSphere;
  sphere->SetID(id);
  sphere->SetCategoryID(category);
  sphere->SetCenter(centre);
  sphere->SetRadius(1.0f);
  return sphere;
}

KxPrimBox* Box(int id, int category, const KxVector& centre)
{
  KxPrimBox* box = new KxPrimBox;
  box->SetID(id);
  box->SetCategoryID(category);
  box->SetCenter(centre);
  box->SetSize(KxVector(2, 2, 2));
  return box;
}

// Reads the IDs in index order, so one comparison covers both which primitives are left and how
// they are ordered.
std::vector<int> Ids(const KxPrimitiveManager& manager)
{
  std::vector<int> out;
  for (int i = 0; i < manager.GetNumPrimitives(); i++)
    out.push_back(manager.GetPrimitive(i)->GetID());
  return out;
}

TEST(KxPrimitiveManagerTest, AddFillsIdGapsAndCountsFilterByKindAndCategory)
{
  KxPrimitiveManager manager;
  // Add returns the list index, not the ID. An ID of -1 asks for the lowest unused one: with 1
  // taken that is 0, then with 0 and 1 taken it is 2.
  EXPECT_EQ(manager.Add(Sphere(1, 0, KxVector())), 0);
  EXPECT_EQ(manager.Add(Sphere(-1, 2, KxVector())), 1);  // gets 0
  EXPECT_EQ(manager.Add(Box(-1, 2, KxVector())), 2);     // gets 2
  EXPECT_EQ(manager.Add(Box(7, 0, KxVector())), 3);
  EXPECT_EQ(manager.Add(nullptr), -1);
  EXPECT_EQ(Ids(manager), (std::vector<int>{1, 0, 2, 7}));
  // The search fills gaps instead of going past the largest ID: 0, 1, 2 and 7 are in use, so 3
  // comes next, not 8.
  EXPECT_EQ(manager.GetNextFreeID(), 3);
  EXPECT_EQ(manager.FindIndexByID(7), 3);
  EXPECT_EQ(manager.FindIndexByID(5), -1);
  EXPECT_EQ(manager.GetPrimitive(4), nullptr);
  EXPECT_EQ(manager.GetPrimitive(-1), nullptr);

  // Hides the box with ID 7, the only box in category 0; the visible counts below differ from the
  // plain counts through it alone.
  manager.GetPrimitive(3)->SetVisible(false);
  struct Case {
    int kind, category, count, visible;
  };
  // Kind 0 and kind -1 both match every kind, and category -1 matches every category. For example
  // {-1, 2} finds the sphere with ID 0 and the box with ID 2, while {box, 0} finds only the hidden
  // box: count 1, visible 0.
  const Case cases[] = {{0, -1, 4, 3}, {KX_PRIM_SPHERE, -1, 2, 2}, {KX_PRIM_BOX, -1, 2, 1},
                        {-1, 2, 2, 2}, {KX_PRIM_BOX, 0, 1, 0},     {KX_PRIM_CONE, -1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.category);
    EXPECT_EQ(manager.GetCount(c.kind, c.category), c.count);
    EXPECT_EQ(manager.GetVisibleCount(c.kind, c.category), c.visible);
  }
}

TEST(KxPrimitiveManagerTest, RemoveAllByKindAndCategoryKeepsTheOthersInOrder)
{
  KxPrimitiveManager manager;
  manager.Add(Sphere(0, 0, KxVector()));
  manager.Add(Box(1, 1, KxVector()));
  manager.Add(Sphere(2, 1, KxVector()));
  manager.Add(Box(3, 0, KxVector()));
  manager.Add(Sphere(4, 1, KxVector()));
  // Both filters must match: spheres 2 and 4 go, box 1 stays because of its kind and sphere 0
  // because of its category.
  manager.RemoveAll(KX_PRIM_SPHERE, 1);
  EXPECT_EQ(Ids(manager), (std::vector<int>{0, 1, 3}));
  manager.RemoveAll(KX_PRIM_BOX, -1);
  EXPECT_EQ(Ids(manager), (std::vector<int>{0}));
  manager.RemoveAll(-1, -1);
  EXPECT_EQ(manager.GetNumPrimitives(), 0);
}

TEST(KxPrimitiveManagerTest, UniqueNamesInBothStyles)
{
  KxPrimitiveManager manager;
  KxPrimitive* a = Sphere(-1, 0, KxVector());
  a->SetName(KxString(u"Trace"));
  manager.Add(a);
  KxPrimitive* b = Sphere(-1, 0, KxVector());
  b->SetName(KxString(u"Trace 2"));
  manager.Add(b);
  // With "Trace" and "Trace 2" taken, the plain style moves on to 3. The bracketed style compares
  // its own spelling, and "Trace (2)" is still free.
  EXPECT_TRUE(manager.MakeUniqueName(KxString(u"Trace"), false, false) == KxString(u"Trace 3"));
  EXPECT_TRUE(manager.MakeUniqueName(KxString(u"Trace"), false, true) == KxString(u"Trace (2)"));
  EXPECT_TRUE(manager.MakeUniqueName(KxString(u"Ball"), false, false) == KxString(u"Ball"));
  // The second argument forces a number even on an unused name, and such a name starts at 1.
  EXPECT_TRUE(manager.MakeUniqueName(KxString(u"Ball"), true, true) == KxString(u"Ball (1)"));
}

TEST(KxPrimitiveManagerTest, SelectionByIndexAndExclusiveByID)
{
  KxPrimitiveManager manager;
  // ID 5 is given twice on purpose: Add keeps an explicit ID even if it is in use, so indices 1
  // and 3 share it.
  for (int id : {4, 5, 6, 5}) manager.Add(Sphere(id, 0, KxVector()));
  manager.Select(0, true, false);
  manager.Select(2, true, false);
  KxIntArray indices;
  // The return value is the first selected index, here 0, and not a count; the full list goes to
  // the array.
  EXPECT_EQ(manager.GetSelectedIndices(&indices), 0);
  ASSERT_EQ(indices.GetCount(), 2);
  EXPECT_EQ(indices[1], 2);

  // Exclusive: exactly the first primitive with the ID stays selected.
  EXPECT_TRUE(manager.SelectByID(5, true, true));
  KxIntArray ids;
  EXPECT_EQ(manager.GetSelectedIDs(&ids), 5);
  EXPECT_EQ(ids.GetCount(), 1);
  EXPECT_EQ(manager.GetFirstSelected(), manager.GetPrimitive(1));

  // An unknown ID with exclusive leaves none selected.
  EXPECT_FALSE(manager.SelectByID(9, true, true));
  // The list argument may be null when only the first index is wanted; -1 means that nothing is
  // selected.
  EXPECT_EQ(manager.GetSelectedIndices(nullptr), -1);
  EXPECT_EQ(manager.GetFirstSelected(), nullptr);

  manager.Select(3, true, false);
  manager.Select(0, true, true);  // deselect others
  EXPECT_EQ(manager.GetSelectedIndices(nullptr), 0);
  manager.DeselectAll();
  EXPECT_EQ(manager.GetSelectedIDs(nullptr), -1);
}

TEST(KxPrimitiveManagerTest, UpdateReachesHiddenPrimitives)
{
  KxPrimitiveManager manager;
  KxPrimPolyLine* line = new KxPrimPolyLine;
  line->AddPoint(KxVector(0, 0, 0));
  line->AddPoint(KxVector(0, 2, 0));
  line->SetVisible(false);
  manager.Add(line);
  // Adding points leaves the box dirty. Update has to recompute it for a hidden line too, and it
  // accepts a null argument here.
  manager.Update(nullptr);
  EXPECT_FALSE(line->IsBoundingBoxDirty());
  EXPECT_FLOAT_EQ(line->GetMaxSegmentLength(), 2.0f);
}

// ---------------------------------------------------------------------------------------
// Pick and draw

class KxPrimitiveManagerGLTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(64, 64));
    KxDrawContext& dc = m_fixture.DC();
    ASSERT_TRUE(pxtest::SetUpPrimitiveView(dc, 64, 0.1f, 1000.0f, 0.1f));
    m_link.reset(new pxtest::PrimitiveTestLink(&dc));
    KxSetPrimitiveViewLink(m_link.get());
  }
  // The link is held through a global pointer, so it is cleared here, before the fixture's members
  // are destroyed and m_link frees the object.
  void TearDown() override { KxSetPrimitiveViewLink(nullptr); }

  // Only the address matters: it is a non-null token for a view and must not be read as a real
  // KxView.
  KxView* View() { return reinterpret_cast<KxView*>(&m_viewToken); }
  // The direction has unit length and starts at the origin, so a hit at z = -9 has distance 9.
  KxRaySpecification RayAlongMinusZ()
  {
    KxRaySpecification ray;
    ray.rayPoint.Set(0, 0, 0);
    ray.rayVect.Set(0, 0, -1);
    ray.view = View();
    return ray;
  }

  // Members are destroyed in reverse order, so the link goes before the draw context it points to.
  // Keep m_fixture first.
  pxtest::DrawContextFixture m_fixture;
  std::unique_ptr<pxtest::PrimitiveTestLink> m_link;
  int m_viewToken = 0;
};

TEST_F(KxPrimitiveManagerGLTest, PickTakesTheNearestBelowTheLargestDistanceEarliestOnTies)
{
  KxPrimitiveManager manager;
  manager.Add(Sphere(0, 0, KxVector(0, 0, -20)));  // entry near 19
  manager.Add(Box(1, 1, KxVector(0, 0, -10)));     // entry at 9
  manager.Add(Box(2, 1, KxVector(0, 0, -10)));     // the same entry: the earlier wins
  manager.Add(Sphere(3, 0, KxVector(0, 0, -5)));   // hidden, entry near 4
  manager.GetPrimitive(3)->SetVisible(false);
  manager.Add(Sphere(4, 0, KxVector(9, 0, -5)));  // off the ray

  struct Case {
    float largest;
    int kind;
    int category;
    int index;
  };
  // Without a filter, box 1 wins at 9, since the nearer sphere 3 is hidden. A limit of 5 leaves
  // nothing, as only that hidden sphere lies closer. A limit of 9.5 on spheres rejects sphere 0,
  // whose entry is near 19.
  const Case cases[] = {
      {1e30f, 0, -1, 1}, {5.0f, 0, -1, -1},          {1e30f, KX_PRIM_SPHERE, -1, 0},
      {1e30f, 0, 0, 0},  {1e30f, KX_PRIM_BOX, 1, 1}, {9.5f, KX_PRIM_SPHERE, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.largest << " " << c.kind << " " << c.category);
    KxVector point;
    float distance = 0.0f;
    EXPECT_EQ(
        manager.Pick(RayAlongMinusZ(), c.largest, c.kind, c.category, nullptr, &point, &distance),
        c.index);
    // A miss still writes both outputs: the distance becomes 1e30, whatever limit was passed in,
    // and the point becomes undefined.
    if (c.index < 0) {
      EXPECT_TRUE(point.IsUndefined());
      EXPECT_FLOAT_EQ(distance, 1e30f);
    } else {
      EXPECT_LT(distance, c.largest);
      EXPECT_FALSE(point.IsUndefined());
    }
  }
}

TEST_F(KxPrimitiveManagerGLTest, PickCopiesTheHitPolylinesItemInformation)
{
  KxPrimitiveManager manager;
  KxPrimPolyLine* far = new KxPrimPolyLine;
  KxPrimPolyLine* near = new KxPrimPolyLine;
  // The far line has x = -1.2, -0.2, 0.8, 1.8 and would report segment 1; the near one has -2.4,
  // -1.4, -0.4, 0.6 and reports segment 2. The far line is added first, so its hit has to be
  // replaced by the later, nearer one.
  for (int i = 0; i < 4; i++) {
    far->AddPoint(KxVector(float(i) - 1.2f, 0.0f, -20.0f));
    near->AddPoint(KxVector(float(i) - 2.4f, 0.0f, -10.0f));
  }
  manager.Add(far);
  manager.Add(near);
  manager.Update(nullptr);
  KxPropertyGroup* info = new KxPropertyGroup(3, 4);
  KxRefCountClass::AddRef(info);
  // Stale content: the pick has to drop this property and the subgroup below, yet leave the
  // group's own ID 3 alone.
  info->SetInt(50, 1, false);
  info->AddCreateGroup(1, 1);
  KxVector point;
  float distance = 0.0f;
  EXPECT_EQ(manager.Pick(RayAlongMinusZ(), 1e30f, KX_PRIM_POLYLINE, -1, info, &point, &distance),
            1);
  // The ray meets x = 0 on segment 2 (from -0.4 to 0.6) of the near line, nearer its start.
  EXPECT_EQ(info->GetInt(1, -1), 2);
  // Property 1 holds the nearer point and property 2 the segment; the -1 passed to GetInt comes
  // back when the property is absent.
  EXPECT_EQ(info->GetInt(2, -1), 2);
  EXPECT_EQ(info->GetInt(50, -1), -1);
  EXPECT_EQ(info->GetNumSubGroups(), 0);
  EXPECT_EQ(info->GetID(), 3);
  EXPECT_NEAR(point.z, -10.0f, 1e-3f);
  KxRefCountClass::Release(info);
}

TEST_F(KxPrimitiveManagerGLTest, DrawPassSkipsHiddenPrimitives)
{
  KxPrimitiveManager manager;
  for (int i = 0; i < 3; i++) {
    KxPrimPolyLine* line = new KxPrimPolyLine;
    line->AddPoint(KxVector(-1.0f, float(i) * 0.5f, -10.0f));
    line->AddPoint(KxVector(1.0f, float(i) * 0.5f, -10.0f));
    manager.Add(line);
  }
  manager.GetPrimitive(1)->SetVisible(false);
  KxDrawContext* dc = &m_fixture.DC();
  // Each line has one segment, so three lines with the middle one hidden give two feedback lines.
  const pxtest::FeedbackRecord record =
      pxtest::RecordFeedback([&] { manager.Draw(dc, View(), nullptr); });
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::LINE), 2);
  KxPrimitiveManager empty;
  EXPECT_EQ(pxtest::RecordFeedback([&] { empty.Draw(dc, View(), nullptr); }).primitives.size(), 0u);
}

}  // namespace kxprimmgrtest
