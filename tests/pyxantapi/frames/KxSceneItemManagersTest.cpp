// The cut-plane, iso-surface and cut-surface managers: IDs, colours and the current item
// across adds and removals, the index rule of the one-or-all setters, and their property
// groups: written, applied to another manager and written again they give the same
// values; a group without a name names the item; a group repeating the current
// settings counts no change, so no frame recomputes.
#include <gtest/gtest.h>

#include <string>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDisplaySceneItems.h"
#include "KxFrameSetTestHooks.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "SceneItemTestSupport.h"
#include "pyxantapi/PropertyGroupTestSupport.h"

namespace {

TEST(KxSceneItemManagersTest, AddTakesFreeIDsColoursAndCopiesTheCurrentItem)
{
  KxCutPlaneManager m;
  EXPECT_EQ(0, m.Add(-1));
  EXPECT_EQ(0, m.GetCutPlaneID(0));
  EXPECT_EQ(0, m.GetCurrentCutPlaneID());
  EXPECT_EQ("Cutting plane", FgText(m.GetCutPlane(0)->GetName()));
  EXPECT_TRUE(m.GetPartAttributes(0)->IsVisible());
  EXPECT_TRUE(m.GetPartAttributes(0)->GetDrawFringeColors());
  EXPECT_TRUE(m.GetCutPlaneAttributes(0)->showRegularGridVectors);
  ASSERT_EQ(1, m.Add(1));
  ASSERT_EQ(2, m.Add(3));
  // The gap in 0, 1, 3 is filled; an ID in use is refused without a change.
  EXPECT_EQ(3, m.Add(-1));
  EXPECT_EQ(2, m.GetCutPlaneID(3));
  EXPECT_EQ(-1, m.Add(3));
  EXPECT_EQ(4, m.GetNumCutPlanes());
  for (int i = 0; i < 4; i++) ExpectDefaultPartColor(*m.GetPartAttributes(i), i);

  // A copy of the current item takes its settings and grid switches, but its own ID and
  // colour, and becomes current.
  ASSERT_TRUE(m.SetCurrentCutPlane(1));
  m.SetPoint(1, KxVector(4, 5, 6));
  m.GetCutPlaneAttributes(1)->showRegularGridLabels = true;
  const int copy = m.Add(9, true);
  ASSERT_EQ(4, copy);
  EXPECT_EQ(9, m.GetCutPlaneID(copy));
  EXPECT_TRUE(m.GetPoint(copy) == KxVector(4, 5, 6));
  EXPECT_TRUE(m.GetCutPlaneAttributes(copy)->showRegularGridLabels);
  ExpectDefaultPartColor(*m.GetPartAttributes(copy), 4);
  EXPECT_EQ(9, m.GetCurrentCutPlaneID());
  // Without copying, the template again.
  const int plain = m.Add(-1, false);
  EXPECT_TRUE(m.GetPoint(plain) == KxVector(0, 0, 0));
  EXPECT_FALSE(m.GetCutPlaneAttributes(plain)->showRegularGridLabels);
  EXPECT_FALSE(m.SetCurrentCutPlane(42));
  EXPECT_EQ(m.GetCutPlaneID(plain), m.GetCurrentCutPlaneID());

  // The colour table has 16 entries: the seventeenth item starts over.
  KxIsoSurfaceManager iso;
  for (int i = 0; i < 17; i++) ASSERT_EQ(i, iso.Add(-1));
  ExpectDefaultPartColor(*iso.GetPartAttributes(16), 0);
  EXPECT_EQ("Iso surface", FgText(iso.GetIsoSurface(16)->GetName()));
}

TEST(KxSceneItemManagersTest, AFailedAddLeavesTheListAsItWas)
{
  for (int n : {1, 2}) {
    KxCutSurfaceManager m;
    ASSERT_EQ(0, m.Add(4));
    // The first allocation is the definition, the second its attribute record.
    KxSetFramesAllocationFailure("KxCutSurfaceManager::Add()", n);
    EXPECT_EQ(-1, m.Add(5)) << n;
    KxSetFramesAllocationFailure(nullptr, 0);
    EXPECT_EQ(1, m.GetNumCutSurfaces()) << n;
    EXPECT_EQ(4, m.GetCurrentCutSurfaceID()) << n;
  }
}

TEST(KxSceneItemManagersTest, RemovingTheCurrentItemHandsItOn)
{
  const struct {
    int count, current, removed, expected;  // expected: current ID afterwards
  } cases[] = {
      {3, 1, 1, 2},    // the item now at its index
      {2, 1, 1, 0},    // the last one removed: the one before
      {1, 0, 0, -1},   // none left
      {3, 0, 2, 0},    // another item removed: unchanged
      {3, 1, -1, -1},  // all removed
  };
  for (const auto& c : cases) {
    KxIsoSurfaceManager m;
    for (int i = 0; i < c.count; i++) m.Add(i);
    ASSERT_TRUE(m.SetCurrentIsoSurface(c.current));
    m.RemoveAt(c.removed);
    EXPECT_EQ(c.expected, m.GetCurrentIsoSurfaceID()) << c.count << " " << c.removed;
    EXPECT_EQ(c.removed == -1 ? 0 : c.count - 1, m.GetNumIsoSurfaces());
  }
  KxIsoSurfaceManager m;
  m.RemoveAt(5);  // nothing to remove
  EXPECT_FALSE(m.Remove(0));
}

TEST(KxSceneItemManagersTest, OneOrAllSettersFollowTheIndexRule)
{
  KxCutSurfaceManager m;
  m.SetScalarResultID(-1, KxResultID(1, 0));  // an empty list: nothing
  for (int i = 0; i < 3; i++) m.Add(i);
  int counters[3];
  for (int i = 0; i < 3; i++) counters[i] = m.GetCutSurface(i)->GetChangeCounter();
  const KxResultID result(2, 0);
  // A stale index (past the last, below -1) edits no other item.
  m.SetContourResultID(7, result);
  m.Touch(-3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(counters[i], m.GetCutSurface(i)->GetChangeCounter());
  m.SetContourResultID(1, result);  // one item
  EXPECT_FALSE(m.GetContourResultID(0) == result);
  EXPECT_TRUE(m.GetContourResultID(1) == result);
  m.SetContourResultID(-1, result);  // all; the second is unchanged and counts nothing
  for (int i = 0; i < 3; i++) EXPECT_TRUE(m.GetContourResultID(i) == result);
  EXPECT_EQ(counters[0] + 1, m.GetCutSurface(0)->GetChangeCounter());
  EXPECT_EQ(counters[1] + 1, m.GetCutSurface(1)->GetChangeCounter());

  KxFrameSetPartAttributes style;
  style.SetBool(KX_PB_PA_LIGHTING, false);
  m.SetPartAttributes(-1, style);
  KxPropertyValue lighting(KX_PB_PA_LIGHTING);
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(m.GetPartAttributes(i)->GetProperty(KX_PB_PA_LIGHTING, &lighting));
    EXPECT_EQ(0, lighting.GetBool()) << i;
  }

  int first = 9, last = 9;
  EXPECT_TRUE(m.GetIndexRange(-1, first, last));
  EXPECT_EQ(0, first);
  EXPECT_EQ(2, last);
  EXPECT_TRUE(m.GetIndexRange(1, first, last));
  EXPECT_EQ(1, first);
  EXPECT_EQ(1, last);
  EXPECT_FALSE(m.GetIndexRange(3, first, last));
  EXPECT_FALSE(m.GetIndexRange(-2, first, last));

  // Searches by result in each role, and the unique lists of used results.
  KxIsoSurfaceManager iso;
  iso.Add(0);
  iso.Add(1);
  iso.SetIsoScalarResultID(1, KxResultID(5, 0));
  iso.SetContourResultID(0, KxResultID(6, 0));
  iso.SetMapScalarResultID(-1, KxResultID(5, 0));
  EXPECT_EQ(1, iso.FindByIsoScalarResult(KxResultID(5, 0)));
  EXPECT_EQ(0, iso.FindByResult(KX_ITEM_CONTOUR_RESULT, KxResultID(6, 0)));
  EXPECT_EQ(-1, iso.FindByResult(KX_ITEM_MAP_VECTOR_RESULT, KxResultID(5, 0)));
  KxIntPairArray ids;
  EXPECT_EQ(2, iso.GetScalarResultIDs(ids));
  EXPECT_EQ(0, iso.GetVectorResultIDs(ids));
}

// Every manager's group: written from off-default settings, applied to an item with the
// same ID in another manager and written again, the same values.
template <class M>
void kxsimt_RoundTrip(M& source, int frameSetID)
{
  KxRefPtr<KxPropertyGroupAPI> written(new KxPropertyGroupAPI), again(new KxPropertyGroupAPI);
  ASSERT_TRUE(source.GetPropertyGroup(0, written.get(), frameSetID));
  M target;
  const int index = target.Add(source.GetItemID(0));
  ASSERT_TRUE(target.ApplyPropertyGroup(index, *written.get()));
  ASSERT_TRUE(target.GetPropertyGroup(index, again.get(), frameSetID));
  EXPECT_EQ("", PgDiff(*written.get(), *again.get()));
  // The same group once more changes nothing.
  const int counter = target.GetDefinition(index)->GetChangeCounter();
  ASSERT_TRUE(target.ApplyPropertyGroup(index, *written.get()));
  EXPECT_EQ(counter, target.GetDefinition(index)->GetChangeCounter());
}

TEST(KxSceneItemManagersTest, GroupsRoundTripAndRepeatingThemCountsNothing)
{
  KxCutPlaneManager planes;
  planes.Add(7);
  KxCutPlane* plane = planes.GetCutPlane(0);
  plane->SetName(KxString(u"front"));
  plane->SetPoint(KxVector(1, 2, 3));
  plane->SetNormal(KxVector(0, 1, 0));
  plane->SetMapScalarResultID(KxResultID(3, 1));
  plane->SetUsePerNodeScalarResult(false);
  plane->SetContourResultID(KxResultID(4, 0));
  plane->SetMapVectorResultID(KxResultID(5, 0));
  plane->SetAssociatedClipPlaneID(2);
  plane->SetComputeGrid(true);
  plane->SetGridSpacing(0.5f, false);
  plane->SetGridOffsetI(0.25f);
  plane->SetGridOffsetJ(0.75f);
  plane->SetGridRotation(1.5f);
  plane->SetVisiblePartsOnly(true);
  plane->SetVecResAsDisplacement(true);
  plane->SetAttachToPartIndex(3);
  planes.GetCutPlaneAttributes(0)->showRegularGridLines = true;
  planes.GetCutPlaneAttributes(0)->showRegularGridVectors = false;
  kxsimt_RoundTrip(planes, 11);

  KxIsoSurfaceManager isos;
  isos.Add(2);
  KxIsoSurface* iso = isos.GetIsoSurface(0);
  iso->SetName(KxString(u"warm"));
  iso->SetIsoValue(12.5f);
  iso->SetIsoScalarResultID(KxResultID(1, 0));
  iso->SetMapScalarResultID(KxResultID(2, 0));
  iso->SetMapVectorResultID(KxResultID(3, 0));
  iso->SetVisiblePartsOnly(true);
  kxsimt_RoundTrip(isos, 11);

  KxCutSurfaceManager surfaces;
  surfaces.Add(5);
  KxCutSurface* surface = surfaces.GetCutSurface(0);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  KxRefPtr<KxNodes> nodes(new KxNodes);
  KxMatrix4 shift;
  shift.m[12] = 3.0f;
  surface->SetName(KxString(u"skin"));
  surface->SetIFS(ifs.get());
  surface->SetNodes(nodes.get());
  surface->SetTransformationMatrix(shift);
  surface->SetScalarResultID(KxResultID(1, 0));
  surface->SetContourResultID(KxResultID(2, 0));
  surface->SetVectorResultID(KxResultID(3, 0));
  surface->SetVisiblePartsOnly(true);
  kxsimt_RoundTrip(surfaces, 11);

  // What the groups hold: the iso-surface's contour result never travels, the cut plane's
  // path names frame set and plane.
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  isos.SetContourResultID(0, KxResultID(8, 0));
  ASSERT_TRUE(isos.GetPropertyGroup(0, group.get(), 11));
  EXPECT_EQ(116, group->GetClass());
  EXPECT_EQ(6, group->GetNumProperties());
  KxRefPtr<KxPropertyGroupAPI> planeGroup(new KxPropertyGroupAPI);
  ASSERT_TRUE(planes.GetPropertyGroup(0, planeGroup.get(), 11));
  EXPECT_EQ(115, planeGroup->GetClass());
  EXPECT_EQ(11, planeGroup->GetObjectID(0));
  EXPECT_EQ(7, planeGroup->GetObjectID(1));
  EXPECT_EQ(20, planeGroup->GetNumProperties());
}

TEST(KxSceneItemManagersTest, GroupsWithoutANameNameTheItem)
{
  KxRefPtr<KxPropertyGroupAPI> empty(new KxPropertyGroupAPI);
  KxCutPlaneManager planes;
  planes.Add(7);
  ASSERT_TRUE(planes.ApplyPropertyGroup(0, *empty.get()));
  EXPECT_EQ("Cutplane 7", FgText(planes.GetCutPlane(0)->GetName()));
  KxIsoSurfaceManager isos;
  isos.Add(7);
  ASSERT_TRUE(isos.ApplyPropertyGroup(0, *empty.get()));
  EXPECT_EQ("Iso Surface 7", FgText(isos.GetIsoSurface(0)->GetName()));
  KxCutSurfaceManager surfaces;
  surfaces.Add(7);
  KxRefPtr<KxPropertyGroupAPI> blank(new KxPropertyGroupAPI);
  blank->SetString(KX_PS_CU_DESCRIPTION, KxString(u" \t\n"), true);
  ASSERT_TRUE(surfaces.ApplyPropertyGroup(0, *blank.get()));
  EXPECT_EQ("Cut Surface 7", FgText(surfaces.GetCutSurfaceName(0)));
  KxRefPtr<KxPropertyGroupAPI> named(new KxPropertyGroupAPI);
  named->SetString(KX_PS_CP_DESCRIPTION, KxString(u"side"), true);
  ASSERT_TRUE(planes.ApplyPropertyGroup(0, *named.get()));
  EXPECT_EQ("side", FgText(planes.GetCutPlane(0)->GetName()));
}

TEST(KxSceneItemManagersTest, CutPlaneGroupDetails)
{
  KxCutPlaneManager planes;
  planes.Add(1);
  planes.GetCutPlane(0)->SetName(KxString(u"Cutplane 1"));
  const int counter = planes.GetCutPlane(0)->GetChangeCounter();
  // The grid switches only change what is drawn: no change counted.
  KxRefPtr<KxPropertyGroupAPI> lines(new KxPropertyGroupAPI);
  lines->SetBool(KX_PB_CP_SHOW_REG_GRID_LINES, true, true);
  ASSERT_TRUE(planes.ApplyPropertyGroup(0, *lines.get()));
  EXPECT_TRUE(planes.GetCutPlaneAttributes(0)->showRegularGridLines);
  EXPECT_EQ(counter, planes.GetCutPlane(0)->GetChangeCounter());
  // Spacing and its relative flag arrive separately; each keeps the other.
  KxRefPtr<KxPropertyGroupAPI> spacing(new KxPropertyGroupAPI);
  spacing->SetBool(KX_PB_CP_RELATIVE_GRID_SPACING, false, true);
  spacing->SetFloat(KX_PF_CP_GRID_SPACING, 2.0f, true);
  ASSERT_TRUE(planes.ApplyPropertyGroup(0, *spacing.get()));
  EXPECT_EQ(2.0f, planes.GetCutPlane(0)->GetGridSpacing());
  EXPECT_FALSE(planes.GetCutPlane(0)->GetRelativeGridSpacing());
  EXPECT_EQ(counter + 2, planes.GetCutPlane(0)->GetChangeCounter());
}

TEST(KxSceneItemManagersTest, CutSurfaceGroupsTakeOnlyObjectsOfTheirKind)
{
  KxCutSurfaceManager surfaces;
  surfaces.Add(3);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  KxRefPtr<KxNodes> nodes(new KxNodes);
  surfaces.GetCutSurface(0)->SetIFS(ifs.get());
  surfaces.GetCutSurface(0)->SetNodes(nodes.get());
  // Nodes where the face set belongs, a face set where the nodes belong, a number for
  // either: all passed by.
  KxRefPtr<KxPropertyGroupAPI> wrong(new KxPropertyGroupAPI);
  wrong->SetObject(KX_PP_CU_PART_IFS_PTR, nodes.get(), true);
  wrong->SetObject(KX_PN_CU_NODES_PTR, ifs.get(), true);
  ASSERT_TRUE(surfaces.ApplyPropertyGroup(0, *wrong.get()));
  EXPECT_EQ(ifs.get(), surfaces.GetCutSurface(0)->GetIFS());
  EXPECT_EQ(nodes.get(), surfaces.GetCutSurface(0)->GetNodes());
  KxRefPtr<KxPropertyGroupAPI> numbers(new KxPropertyGroupAPI);
  numbers->SetInt(KX_PP_CU_PART_IFS_PTR, 12, true);
  numbers->SetInt(KX_PN_CU_NODES_PTR, 13, true);
  ASSERT_TRUE(surfaces.ApplyPropertyGroup(0, *numbers.get()));
  EXPECT_EQ(ifs.get(), surfaces.GetCutSurface(0)->GetIFS());
  // An explicit null object clears.
  KxRefPtr<KxPropertyGroupAPI> cleared(new KxPropertyGroupAPI);
  cleared->SetObject(KX_PP_CU_PART_IFS_PTR, nullptr, true);
  ASSERT_TRUE(surfaces.ApplyPropertyGroup(0, *cleared.get()));
  EXPECT_EQ(nullptr, surfaces.GetCutSurface(0)->GetIFS());
  EXPECT_EQ(nodes.get(), surfaces.GetCutSurface(0)->GetNodes());
}

}  // namespace

TEST(KxSceneItemManagersTest, FindByResultComparesTheRoleAsked)
{
  KxCutSurfaceManager m;
  for (int i = 0; i < 2; i++) m.Add(i);
  m.SetScalarResultID(0, KxResultID(1, 0));
  m.SetContourResultID(1, KxResultID(1, 0));
  m.SetVectorResultID(1, KxResultID(2, 0));
  EXPECT_TRUE(m.GetScalarResultID(0) == KxResultID(1, 0));
  EXPECT_TRUE(m.GetVectorResultID(1) == KxResultID(2, 0));
  const struct {
    int kind;
    KxResultID id;
    int index;
  } cases[] = {
      {KX_ITEM_MAP_SCALAR_RESULT, KxResultID(1, 0), 0},
      {KX_ITEM_CONTOUR_RESULT, KxResultID(1, 0), 1},
      {KX_ITEM_MAP_VECTOR_RESULT, KxResultID(2, 0), 1},
      {KX_ITEM_MAP_VECTOR_RESULT, KxResultID(1, 0), -1},
      {KX_ITEM_MAP_SCALAR_RESULT, KxResultID(1, 1), -1},  // the section counts
      {7, KxResultID(1, 0), -1},                          // no such role
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.index, m.FindByResult(c.kind, c.id)) << c.kind << " " << c.id.first;
}

TEST(KxDisplayCutSurfaceTest, PartsByKeyVectorScalesAndTheFramesList)
{
  KxDisplayCutSurface item;
  KxCutSurface definition;
  definition.SetID(4);
  definition.SetVectorResultID(KxResultID(3, -1));
  item.SetDefinition(definition);
  EXPECT_EQ(4, item.GetID());
  // (geometry, part, state, model), set field by field.
  const auto key = [](int a, int b, int c, int d) {
    KxIntQuad q;
    q.a = a;
    q.b = b;
    q.c = c;
    q.d = d;
    return q;
  };
  const KxIntQuad keys[] = {key(1, 1, 0, 0), key(1, 2, 0, 0), key(1, 1, 5, 0)};
  KxRefPtr<KxPartVectorResult> vectors(new KxPartVectorResult);
  vectors->SetResultID(KxResultID(3, -1));
  for (int i = 0; i < 3; i++) {
    auto* part = new KxPart(KX_PART_OWNER_CUT_SURFACE);
    part->SetPartID(keys[i]);
    if (i == 1) ASSERT_EQ(0, part->AddVectorResult(vectors.get()));
    ASSERT_EQ(i, item.AddPart(part));
  }
  // The state ID takes no part; a negative ID matches anything.
  const struct {
    KxIntQuad key;
    int start, index;
  } finds[] = {
      {key(1, 1, 9, 0), 0, 0},  {key(1, 1, 0, 0), 1, 2},  {key(1, 3, 0, 0), 0, -1},
      {key(-1, 2, 0, 0), 0, 1}, {key(1, 1, 0, 0), 3, -1}, {key(1, 1, 0, 7), 0, -1},
  };
  for (const auto& f : finds) EXPECT_EQ(f.index, item.FindPart(f.key, f.start)) << f.start;

  EXPECT_TRUE(item.SetVectorScale(2.5f, KxResultID(3, -1)));
  EXPECT_EQ(2.5f, vectors->GetScaleFactor());
  EXPECT_TRUE(item.SetVectorScale(7.0f, KxResultID(9, -1)));  // not its vector result
  EXPECT_EQ(2.5f, vectors->GetScaleFactor());
  item.GetPart(1)->RemoveVectorResult(0);
  EXPECT_FALSE(item.SetVectorScale(1.0f, KxResultID(3, -1)));  // no part has it

  KxDisplayCutSurfaceArray list;
  for (int id : {4, 7, 4}) {
    auto* shown = new KxDisplayCutSurface;
    KxCutSurface d;
    d.SetID(id);
    shown->SetDefinition(d);
    ASSERT_GE(list.Add(shown), 0);
  }
  EXPECT_EQ(0, list.FindIndex(4, 0));
  EXPECT_EQ(2, list.FindIndex(4, 1));
  EXPECT_EQ(-1, list.FindIndex(7, 2));
  EXPECT_EQ(-1, list.FindIndex(5, 0));
}

// Each manager's definitions are its own typed list: what Add makes is what the list holds.
TEST(KxSceneItemManagersTest, TheDefinitionListsAreTypedAndOwnTheirItems)
{
  KxCutPlaneManager planes;
  KxCutSurfaceManager surfaces;
  KxIsoSurfaceManager isos;
  for (int id : {3, 8}) {
    planes.Add(id);
    surfaces.Add(id);
    isos.Add(id);
  }
  const KxCutPlaneArray& planeList = planes.GetCutPlaneArray();
  ASSERT_EQ(2, planeList.GetSize());
  EXPECT_EQ(planes.GetCutPlane(1), planeList.GetAt(1));
  EXPECT_EQ(KxVector(0, 0, 1), planeList.GetAt(0)->GetNormal());  // a cut plane's own field
  EXPECT_EQ(1, surfaces.GetCutSurfaceArray().FindIndex(8));
  EXPECT_EQ(-1, surfaces.GetCutSurfaceArray().FindIndex(5));
  EXPECT_EQ(isos.GetIsoSurface(0), isos.GetIsoSurfaceArray().GetAt(0));
  planes.RemoveAt(0);
  EXPECT_EQ(1, planeList.GetSize());
  EXPECT_EQ(8, planeList.GetAt(0)->GetID());
}
