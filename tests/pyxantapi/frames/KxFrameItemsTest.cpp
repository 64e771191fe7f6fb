// A frame's cut planes, cut surfaces, iso-surfaces and iso-volumes on the generated
// fixture: what an update recomputes and what it only renumbers, ready-made items from the
// data interface, both loop paths, attached planes, mode-shape scaling, and a computation
// whose temporary list cannot be had.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FrameGeneratorTestSupport.h"
#include "FrameSetTestSupport.h"
#include "KxBoundingBox.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataInterface.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxAnimationFrame.h"
#include "KxError.h"
#include "KxIFS.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxScalarSettings.h"

namespace {

// Node coordinates and connectivity of every part of an item, as bytes: equal strings
// mean the same parts in the same order with the same geometry.
template <class Item>
std::string kxfit_Geometry(const Item& item)
{
  std::string bytes;
  for (int p = 0; p < item.GetNumParts(); p++) {
    const KxPart* part = item.GetPart(p);
    // Coordinates and connectivity are read without null checks, so each part of the item needs
    // display nodes and a part IFS.
    const KxVectorArray* coords = part->GetDisplayNodes()->GetCoordinates();
    const KxIntArray& connects = *part->GetPartIFS()->GetConnects();
    // The separator and the part's ID keep the bytes of neighbouring parts apart, so the same data
    // divided differently between parts gives another string.
    bytes += "|" + std::to_string(part->GetPartID().b) + ":";
    // Raw bytes make the comparison exact to the bit, without any tolerance: even 0.0 and -0.0
    // count as different.
    bytes.append(reinterpret_cast<const char*>(coords->GetData()),
                 sizeof(KxVector) * size_t(coords->GetCount()));
    bytes.append(reinterpret_cast<const char*>(connects.GetData()),
                 sizeof(int) * size_t(connects.GetCount()));
  }
  return bytes;
}

// The transformed box of all parts of an item.
template <class Item>
KxBoundingBox kxfit_Box(const Item& item)
{
  KxBoundingBox box;
  // Starts from the reset box so that only the parts decide the result. A part that reports no box
  // is skipped, and an item without parts returns the box just as Reset left it.
  box.Reset();
  for (int p = 0; p < item.GetNumParts(); p++) {
    KxBoundingBox one;
    if (item.GetPart(p)->GetBoundingBox(one, 0, false, false)) box.Add(one);
  }
  return box;
}

// The frame set generated from the fixture (three states, temperature as fringes) with
// cut planes across the solids at x = 0.5, 1.5 and 1.75.
class KxFrameItemsTest : public FgFrameSetTest {
 protected:
  // Generation comes before the planes are added, so the frames start without display items and
  // the first update in a test has every plane to compute.
  void SetUp() override
  {
    FgFrameSetTest::SetUp();
    // Kept before the ASSERT below, because gtest runs TearDown even after a failed SetUp, and
    // TearDown must then put back the real setting.
    m_useTBB = KxAPIGetUseTBB();
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
    m_planes = m_frameSet->GetCutPlaneManager();
    for (float x : {0.5f, 1.5f, 1.75f}) AddPlane(x);
  }
  void TearDown() override { KxAPISetUseTBB(m_useTBB); }
  // Adds a plane perpendicular to the x axis. With that normal only the point's x matters, and
  // each piece cut by it is flat in x, which is what the box checks rely on. The index is checked
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  KxCutPlane* AddPlane(float x)
  {
    const int index = m_planes->Add(-1);
    EXPECT_GE(index, 0);
    KxCutPlane* plane = m_planes->GetCutPlane(index);
    plane->SetPoint(KxVector(x, 0.5f, 0.5f));
    plane->SetNormal(KxVector(1, 0, 0));
    plane->SetMapScalarResultID(kFgTemperature);
    return plane;
  }
  KxFrame* Frame(int i) const { return m_frameSet->GetFrame(i); }
  // Counts logged messages that begin with the prefix, which is how the tests tell a computation
  // from a mere renumbering. The number in a message is the definition's index plus one, so "Cut
  // plane (3)" is the plane at index 2, while "Cut plane (" matches them all.
  int Computed(const std::string& prefix) const { return m_session.m_info.Count(0, prefix); }
  void ClearMessages() { m_session.m_info.m_messages.clear(); }

  KxCutPlaneManager* m_planes = nullptr;
  bool m_useTBB = true;
};

// Runs four updates on one frame: all planes new, nothing changed, one plane moved, and forced.
// The return value tells whether anything was computed, the messages tell which planes were, and
// the part addresses tell which results survived.
TEST_F(KxFrameItemsTest, OnlyChangedPlanesAreRecomputed)
{
  KxFrame* frame = Frame(0);
  ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  ASSERT_EQ(3, frame->GetNumDisplayCutPlanes());
  for (int i = 0; i < 3; i++) {
    const KxDisplayCutPlane* item = frame->GetDisplayCutPlane(i);
    EXPECT_EQ(m_planes->GetCutPlaneID(i), item->GetCutPlaneID());
    ASSERT_GT(item->GetNumParts(), 0) << i;
    // The piece is flat in x, so the smallest x of its box is the position of the plane.
    EXPECT_NEAR(m_planes->GetCutPlane(i)->GetPoint().x, kxfit_Box(*item).min.x, 1e-5f);
    EXPECT_EQ(i, item->GetPart(0)->GetIndex());
    EXPECT_EQ(KX_PART_OWNER_CUT_PLANE, item->GetPart(0)->GetOwnerType());
  }
  EXPECT_GE(m_session.m_info.Count(0, "Cut plane (3) computed. Time: "), 1);

  ClearMessages();
  // The addresses serve as identities: an item that was not computed again still holds the very
  // same part. The middle one is not compared once its plane has moved, since its part may be gone
  // by then.
  const KxPart* kept[3] = {frame->GetDisplayCutPlane(0)->GetPart(0),
                           frame->GetDisplayCutPlane(1)->GetPart(0),
                           frame->GetDisplayCutPlane(2)->GetPart(0)};
  EXPECT_FALSE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  EXPECT_EQ(0, Computed("Cut plane ("));

  // Only the middle plane moves, from 1.5 to 1.25, so exactly one message may appear, and it must
  // carry the number 2.
  m_planes->GetCutPlane(1)->SetPoint(KxVector(1.25f, 0.5f, 0.5f));
  EXPECT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  EXPECT_EQ(1, Computed("Cut plane (2) computed"));
  EXPECT_EQ(1, Computed("Cut plane ("));
  EXPECT_EQ(kept[0], frame->GetDisplayCutPlane(0)->GetPart(0));
  EXPECT_EQ(kept[2], frame->GetDisplayCutPlane(2)->GetPart(0));
  EXPECT_NEAR(1.25f, kxfit_Box(*frame->GetDisplayCutPlane(1)).min.x, 1e-5f);

  // Forced, every plane is computed again.
  ClearMessages();
  EXPECT_TRUE(frame->UpdateCutPlanes(*m_planes, true, nullptr));
  EXPECT_EQ(3, Computed("Cut plane ("));
}

// Items are matched to definitions by ID and not by position. After the first plane goes, the
// items of the second and third move down one place with their parts intact, and only the index
// stored in those parts changes.
TEST_F(KxFrameItemsTest, DeletingTheFirstPlaneOnlyRenumbersTheOthers)
{
  KxFrame* frame = Frame(0);
  ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  const KxDisplayCutPlane* second = frame->GetDisplayCutPlane(1);
  const KxDisplayCutPlane* third = frame->GetDisplayCutPlane(2);
  m_planes->RemoveAt(0);
  ClearMessages();
  // Renumbering does not count as a change, so the result is false although the positions of both
  // items are new.
  EXPECT_FALSE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  EXPECT_EQ(0, Computed("Cut plane ("));
  ASSERT_EQ(2, frame->GetNumDisplayCutPlanes());
  EXPECT_EQ(second, frame->GetDisplayCutPlane(0));
  EXPECT_EQ(third, frame->GetDisplayCutPlane(1));
  // Each part carries the index of its plane, so every part of a moved item must be given the new
  // one.
  for (int i = 0; i < 2; i++)
    for (int p = 0; p < frame->GetDisplayCutPlane(i)->GetNumParts(); p++)
      EXPECT_EQ(i, frame->GetDisplayCutPlane(i)->GetPart(p)->GetIndex());
  // No definitions left: no items left.
  m_planes->RemoveAt(-1);
  // RemoveAt(-1) has taken out all the definitions. Dropping the items computes nothing, so the
  // result is false here as well.
  EXPECT_FALSE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  EXPECT_EQ(0, frame->GetNumDisplayCutPlanes());
}

// Definition lists against item lists: items follow their definition by ID, new IDs get
// new items, and no item is computed twice or lost on the way.
TEST(KxSyncDisplayItems, ItemsFollowTheirDefinitionsByID)
{
  // The rows remove the first ID, reorder, insert in the middle, remove all, start from nothing,
  // and repeat an ID.
  const struct {
    std::vector<int> before, after;
  } cases[] = {
      {{0, 1, 2}, {1, 2}}, {{0, 1, 2}, {2, 0, 1}}, {{0, 1}, {0, 5, 1}},
      {{0, 1, 2}, {}},     {{}, {3, 4}},           {{4, 3}, {3, 4, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before) + " -> " + ::testing::PrintToString(c.after));
    KxDisplayCutPlaneArray items;
    // Remembers which item was made for which ID. The pointers are only compared and never
    // followed, because items whose ID disappears may be destroyed by the sync.
    std::map<int, const KxDisplayCutPlane*> made;
    for (int id : c.before) {
      KxDisplayCutPlane* item = new KxDisplayCutPlane;
      KxCutPlane definition;
      definition.SetID(id);
      item->SetDefinition(definition);
      made[id] = item;
      ASSERT_GE(items.Add(item), 0);
    }
    const std::vector<int>& ids = c.after;
    // The sync learns the wanted IDs only through the first callback and gets missing items from
    // the second.
    ASSERT_TRUE(KxSyncDisplayItems(
        items, int(ids.size()), [&](int i) { return ids[size_t(i)]; },
        [] { return new KxDisplayCutPlane; }));
    ASSERT_EQ(int(ids.size()), items.GetSize());
    for (size_t i = 0; i < ids.size(); i++) {
      const KxDisplayCutPlane* item = items.GetAt(int(i));
      ASSERT_NE(nullptr, item);
      // A repeated ID finds its item once; the repeat gets a new one.
      const bool first =
          std::find(ids.begin(), ids.begin() + long(i), ids[i]) == ids.begin() + long(i);
      // Traced for {4, 3} to {3, 4, 3}: positions 0 and 1 find the old items of 3 and 4. At
      // position 2 the ID 3 already occurs earlier in the list, so a new item is expected there.
      if (made.count(ids[i]) && first) {
        EXPECT_EQ(made[ids[i]], item) << i;
      } else {
        // A new item has no definition yet and reports -1. The sync only places it, and giving it
        // a definition is left to whoever computes it.
        EXPECT_EQ(-1, item->GetDefinitionID()) << i;
      }
    }
  }
}

// The database marks ready-made items with 2: cut planes come from the interface, which
// has none of the cut surfaces; those are computed.
class KxfitReadyMade : public KxDataInterface {
 public:
  KxfitReadyMade() : KxDataInterface(79, nullptr) {}
  KxFileTypeInfo GetFileFilter() override { return KxFileTypeInfo(); }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override { return nullptr; }
  bool Open(const KxStringArray&, KxProgress*) override { return true; }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return true; }
  // Returns true without adding any part, so the test can see that an empty answer is accepted as
  // the result and not replaced by a computation. The calls are recorded in the order they arrive.
  bool GetCutPlane(KxFrame*, const KxCutPlane* plane, int stateID, int, KxDisplayCutPlane* item,
                   KxProgress*) override
  {
    planes.push_back(plane->GetID());
    states.push_back(stateID);
    // The item arrives emptied and carrying its definition.
    emptied = emptied && item->GetNumParts() == 0 && item->GetCutPlaneID() == plane->GetID();
    return true;
  }
  // Returns false to say that there is no ready-made surface, which must lead to the surface being
  // computed.
  bool GetCutSurface(KxFrame*, const KxCutSurface*, int, int, KxDisplayCutSurface*,
                     KxProgress*) override
  {
    surfaces++;
    return false;
  }
  std::vector<int> planes, states;
  int surfaces = 0;
  // Starts true and is combined with every call, so a single item that arrives wrongly prepared
  // keeps it false.
  bool emptied = true;
};

TEST_F(KxFrameItemsTest, ReadyMadeItemsComeFromTheInterface)
{
  // The plain pointer stays here only for reading what was recorded; the test never deletes the
  // object. The frames were already generated in SetUp, so the new interface is met only by the
  // item updates below.
  KxfitReadyMade* source = new KxfitReadyMade;
  m_database->SetInterface(source);
  m_database->GetMetaData()->m_bPreComputedFeatures = 2;
  // A cut surface: one triangle across the solids at x = 0.5.
  KxCutSurfaceManager* surfaces = m_frameSet->GetCutSurfaceManager();
  ASSERT_EQ(0, surfaces->Add(-1));
  // The nodes and the triangle are held by reference pointers for the whole test, so the
  // comparison with ifs at the end reads a live object.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(3);
  (*nodes->GetCoordinates())[0] = KxVector(0.5f, 0.1f, 0.1f);
  (*nodes->GetCoordinates())[1] = KxVector(0.5f, 0.9f, 0.1f);
  (*nodes->GetCoordinates())[2] = KxVector(0.5f, 0.5f, 0.9f);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  KxRefPtr<KxIFS> triangles(new KxIFS);
  const int triangle[3] = {0, 1, 2};
  ASSERT_TRUE(triangles->AddGrowPolygon(triangle, 3, -1));
  ifs->SetIFS(triangles.get());
  surfaces->GetCutSurface(0)->SetIFS(ifs.get());
  surfaces->GetCutSurface(0)->SetNodes(nodes.get());
  surfaces->GetCutSurface(0)->SetScalarResultID(kFgTemperature);

  KxFrame* frame = Frame(1);
  ClearMessages();
  EXPECT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  // Each plane is asked for once, in the order of the definitions.
  EXPECT_EQ(std::vector<int>({0, 1, 2}), source->planes);
  // The parentheses matter: they build three copies of the frame's state ID, where braces would
  // build a list of the two numbers.
  EXPECT_EQ(std::vector<int>(3, frame->GetStateID()), source->states);
  EXPECT_TRUE(source->emptied);
  EXPECT_EQ(3, Computed("Pre-computed cutplane read from interface."));
  EXPECT_EQ(0, Computed("Cut plane ("));
  // The interface delivered no parts, and none may be computed in their place.
  EXPECT_EQ(0, frame->GetDisplayCutPlane(0)->GetNumParts());

  EXPECT_TRUE(frame->UpdateCutSurfaces(*surfaces, false, nullptr));
  // The interface is asked first, and its refusal leads to the computation reported next.
  EXPECT_EQ(1, source->surfaces);
  EXPECT_EQ(1, Computed("cut surface (1) computed. Time: "));
  const KxDisplayCutSurface* item = frame->GetDisplayCutSurface(0);
  ASSERT_EQ(1, item->GetNumParts());
  EXPECT_EQ(KX_PART_OWNER_CUT_SURFACE, item->GetPart(0)->GetOwnerType());
  EXPECT_EQ(0, item->GetPart(0)->GetIndex());
  // The piece uses the polygons of the definition itself and not a copy, so changing that IFS
  // would also change what the item shows.
  EXPECT_EQ(ifs.get(), item->GetPart(0)->GetPartIFS());
}

// Computes the same planes and the same iso-surface once with TBB and once without, then compares
// the bytes of the geometry. Since the parts are written in item order, a parallel loop that
// stored them in order of completion would be caught too.
TEST_F(KxFrameItemsTest, BothLoopPathsGiveTheSameItems)
{
  KxIsoSurfaceManager* isoSurfaces = m_frameSet->GetIsoSurfaceManager();
  ASSERT_EQ(0, isoSurfaces->Add(-1));
  KxIsoSurface* iso = isoSurfaces->GetIsoSurface(0);
  iso->SetIsoScalarResultID(kFgTemperature);
  iso->SetMapScalarResultID(kFgTemperature);
  std::vector<std::string> geometry[2];
  for (bool tbb : {true, false}) {
    KxAPISetUseTBB(tbb);
    KxFrame* frame = Frame(2);
    // The update is forced because in the second round nothing is out of date: an unforced one
    // would return false and leave the items of the first round to be compared with themselves.
    ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, true, nullptr));
    frame->UpdateIsoSurfaces(*isoSurfaces, true, nullptr);
    std::vector<std::string>& out = geometry[tbb ? 0 : 1];
    for (int i = 0; i < frame->GetNumDisplayCutPlanes(); i++)
      out.push_back(kxfit_Geometry(*frame->GetDisplayCutPlane(i)));
    out.push_back(kxfit_Geometry(*frame->GetDisplayIsoSurface(0)));
  }
  EXPECT_EQ(geometry[0], geometry[1]);
  // Two empty results would also be equal, so the first plane must have given some geometry.
  EXPECT_FALSE(geometry[0][0].empty());
}

// Part 0 is shifted by 10 in x and cut by a plane at x = 0.5, first unattached, then attached to
// part 0, and last attached to an index that does not exist.
TEST_F(KxFrameItemsTest, AnAttachedPlaneCutsInItsPartsCoordinates)
{
  KxFrame* frame = Frame(0);
  KxMatrix4 shift;
  shift.Translate(KxVector(10, 0, 0));
  frame->GetPart(0)->SetTransformationMatrix(&shift);
  // Removes the three planes of SetUp, so the plane added next has index 0 and is the only one.
  m_planes->RemoveAt(-1);
  KxCutPlane* plane = AddPlane(0.5f);
  ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  // Fixed in the world, the plane misses the moved solids.
  for (int p = 0; p < frame->GetDisplayCutPlane(0)->GetNumParts(); p++)
    EXPECT_NE(0, frame->GetDisplayCutPlane(0)->GetPart(p)->GetPartID().b);

  plane->SetAttachToPartIndex(0);
  // Attaching changes the definition, so the update notices it without being forced.
  ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  const KxDisplayCutPlane* item = frame->GetDisplayCutPlane(0);
  ASSERT_GT(item->GetNumParts(), 0);
  const KxBoundingBox box = kxfit_Box(*item);
  // The plane moves with its part: 0.5 + 10 = 10.5. Smallest and largest x agree because the cut
  // is flat.
  EXPECT_NEAR(10.5f, box.min.x, 1e-4f);
  EXPECT_NEAR(10.5f, box.max.x, 1e-4f);
  // The item keeps the definition as given, not as moved.
  EXPECT_EQ(0.5f, item->GetDefinition().GetPoint().x);
  // An index outside the parts leaves the plane where it is.
  plane->SetAttachToPartIndex(99);
  ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  EXPECT_NEAR(0.5f, kxfit_Box(*frame->GetDisplayCutPlane(0)).min.x, 1e-4f);
}

// Compares a mode-shape frame with a plain frame that has the same data state and copies of the
// same parts. Mode 0 leaves the scalar values alone, mode 1 multiplies them by the phase factor,
// and mode 2 by its absolute value: 20 becomes 20, -10 and 10.
TEST_F(KxFrameItemsTest, ModeShapeFramesScaleTheNewValues)
{
  // Three phases: the factor of phase 2 is cos(2 pi / 3) = -0.5.
  const struct {
    int mode;
    float scale;
  } cases[] = {{0, 1.0f}, {1, -0.5f}, {2, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(m_generator->SetStateID(2));
    m_generator->SetNumModeShapeFrames(3);
    m_generator->SetModeShapeInterpolateScalars(c.mode);
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr, -1, true))
        << PxfemRootMessage(*m_generator);
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
    ASSERT_NEAR(-0.5f, m_generator->GetModeShapeFactor(2), 1e-6f);
    // Phase 2 is the one that tells the modes apart. Phase 0 has the factor 1 and phase 1 has
    // cos(pi / 3) = 0.5, so modes 1 and 2 would agree on either of them.
    KxFrame* phase = Frame(2);
    ASSERT_EQ(KX_FRAME_MODE_SHAPE, phase->GetFrameType());
    // The same state as a plain frame gives the unscaled values.
    KxFrame plain;
    plain.SetFrameSet(m_frameSet);
    plain.SetStateID(phase->GetDataStateID());
    plain.SetDataState(phase->GetDataState());
    // The slots must exist before parts can be set. Each part is cloned so that the two frames do
    // not share part objects, and an empty slot stays empty.
    ASSERT_TRUE(plain.SetNumParts(phase->GetNumParts()));
    for (int i = 0; i < phase->GetNumParts(); i++)
      if (phase->GetPart(i)) plain.SetPart(i, phase->GetPart(i)->Clone());
    ASSERT_TRUE(phase->UpdateCutPlanes(*m_planes, true, nullptr));
    ASSERT_TRUE(plain.UpdateCutPlanes(*m_planes, true, nullptr));
    const KxDisplayCutPlane* scaled = phase->GetDisplayCutPlane(0);
    const KxDisplayCutPlane* unscaled = plain.GetDisplayCutPlane(0);
    ASSERT_EQ(unscaled->GetNumParts(), scaled->GetNumParts());
    // Counts the compared values, since the loops below would pass without checking anything if
    // the pieces carried no results.
    int compared = 0;
    for (int p = 0; p < scaled->GetNumParts(); p++) {
      const KxDataPartScalarResult* a =
          KxPartScalarResult::GetDataResult(scaled->GetPart(p)->GetScalarResult());
      const KxDataPartScalarResult* b =
          KxPartScalarResult::GetDataResult(unscaled->GetPart(p)->GetScalarResult());
      ASSERT_NE(nullptr, a);
      ASSERT_NE(nullptr, b);
      ASSERT_EQ(b->GetNumResults(), a->GetNumResults());
      for (int v = 0; v < a->GetNumResults(); v++, compared++)
        EXPECT_NEAR(b->GetValue(v) * c.scale, a->GetValue(v), 1e-3f) << v;
    }
    EXPECT_GT(compared, 0);
  }
}

// The volume and the iso-surface name the same contour result, but only the parts of the surface
// may get contour lines.
TEST_F(KxFrameItemsTest, IsoVolumesCarryNoContourLines)
{
  KxIsoVolumeManager* volumes = m_frameSet->GetIsoVolumeManager();
  const int index = volumes->Add(-1);
  ASSERT_GE(index, 0);
  KxIsoVolume* volume = volumes->GetIsoVolume(index);
  volume->isoResultID = kFgTemperature;
  // The limits lie far outside the temperatures of the fixture, so the volume keeps the solids and
  // is sure to have parts to look at.
  volume->minValue = -1e6f;
  volume->maxValue = 1e6f;
  volume->SetMapScalarResultID(kFgTemperature);
  volume->SetContourResultID(kFgTemperature);
  KxIsoSurfaceManager* isoSurfaces = m_frameSet->GetIsoSurfaceManager();
  ASSERT_EQ(0, isoSurfaces->Add(-1));
  KxIsoSurface* iso = isoSurfaces->GetIsoSurface(0);
  iso->SetIsoScalarResultID(kFgTemperature);
  iso->SetContourResultID(kFgTemperature);

  KxFrame* frame = Frame(2);
  // The iso value at the middle of the solids' temperature range.
  KxFloatRangeID range;
  ASSERT_TRUE(frame->GetScalarResultRange(kFgTemperature, &range));
  iso->SetIsoValue(0.5f * (range.min + range.max));

  EXPECT_TRUE(frame->UpdateIsoVolumes(*volumes, false, nullptr));
  EXPECT_EQ(1, Computed("Iso Volume (1) computed. Time: "));
  const KxDisplayIsoVolume* item = frame->GetDisplayIsoVolume(0);
  ASSERT_GT(item->GetNumParts(), 0);
  for (int p = 0; p < item->GetNumParts(); p++)
    EXPECT_EQ(nullptr, item->GetPart(p)->GetContourLines()) << p;
  // An iso-surface with the same contour result has them.
  EXPECT_TRUE(frame->UpdateIsoSurfaces(*isoSurfaces, false, nullptr));
  const KxDisplayIsoSurface* surface = frame->GetDisplayIsoSurface(0);
  ASSERT_GT(surface->GetNumParts(), 0);
  // This shows that the contour result does give lines in this frame, so their absence above is a
  // rule for volumes and not a lack of data.
  EXPECT_NE(nullptr, surface->GetPart(0)->GetContourLines());
}

// Out of memory for the list of new parts: reported, the item stays cleared, and no part
// loop runs over a list that is too short.
TEST_F(KxFrameItemsTest, ATemporaryListThatCannotBeHadLeavesTheItemCleared)
{
  KxFrame* frame = Frame(0);
  // Both items are filled first, so that zero parts after the failure shows that the old parts
  // were removed.
  ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, false, nullptr));
  KxCutSurfaceManager* surfaces = m_frameSet->GetCutSurfaceManager();
  ASSERT_EQ(0, surfaces->Add(-1));
  frame->UpdateCutSurfaces(*surfaces, false, nullptr);
  ASSERT_GT(frame->GetDisplayCutPlane(0)->GetNumParts(), 0);
  ASSERT_EQ(1, frame->GetDisplayCutSurface(0)->GetNumParts());
  // The computations are called directly, past the check for changes, on items that already hold
  // parts. The lambdas capture nothing, as they must to convert to plain function pointers, so the
  // frame and the frame set come in as arguments.
  const struct {
    const char* site;
    bool (*compute)(KxFrame&, KxFrameSet&);
    int (*parts)(const KxFrame&);
  } cases[] = {
      {"KxFrame::ComputeCutPlane()",
       [](KxFrame& f, KxFrameSet& fs) {
         return f.ComputeCutPlane(*fs.GetCutPlaneManager()->GetCutPlane(0), 0,
                                  f.GetDisplayCutPlane(0), nullptr);
       },
       [](const KxFrame& f) { return f.GetDisplayCutPlane(0)->GetNumParts(); }},
      {"KxFrame::ComputeCutSurface()",
       [](KxFrame& f, KxFrameSet& fs) {
         KxCutSurfaceManager* m = fs.GetCutSurfaceManager();
         return f.ComputeCutSurface(*m->GetCutSurface(0), 0, f.GetDisplayCutSurface(0), nullptr);
       },
       [](const KxFrame& f) { return f.GetDisplayCutSurface(0)->GetNumParts(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    fstest::QuietAllocFailures quiet;
    // Clears whatever an earlier step left in the flag, so that the check after the computation
    // sees only this failure.
    KxError::CheckAllocErrorFlag(true);
    // The failure is tied to the named site, so it strikes the temporary list of this computation
    // and not the first allocation that happens to come along.
    KxSetFramesAllocationFailure(c.site, 1);
    EXPECT_FALSE(c.compute(*frame, *m_frameSet));
    EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));
    EXPECT_EQ(0, c.parts(*frame));
  }
  // The item loses its parts but keeps its definition's ID, by which a later update finds it
  // again.
  EXPECT_EQ(m_planes->GetCutPlaneID(0), frame->GetDisplayCutPlane(0)->GetCutPlaneID());
}

// Updating through the frame set with an animation frame touches only the frame shown in it, while
// updating the result ranges brings the items of all frames up to date.
TEST_F(KxFrameItemsTest, FrameSetUpdatesReachTheShownFrameOrAll)
{
  KxAnimationFrame shown(0, 1);
  EXPECT_TRUE(m_frameSet->UpdateCutPlanes(&shown, false, nullptr));
  EXPECT_EQ(0, Frame(0)->GetNumDisplayCutPlanes());
  EXPECT_EQ(3, Frame(1)->GetNumDisplayCutPlanes());
  // With -1 no frame is shown, so there is nothing to update and the result is false.
  shown.SetFrame(0, -1);
  EXPECT_FALSE(m_frameSet->UpdateCutPlanes(&shown, false, nullptr));

  // Nothing out of date: no new change stamp. One changed plane: a new one.
  EXPECT_TRUE(m_frameSet->UpdateResultRanges(nullptr));
  const unsigned int stamp = m_frameSet->GetChangeStamp();
  EXPECT_FALSE(m_frameSet->UpdateResultRanges(nullptr));
  EXPECT_EQ(stamp, m_frameSet->GetChangeStamp());
  m_planes->GetCutPlane(2)->SetPoint(KxVector(1.8f, 0.5f, 0.5f));
  ClearMessages();
  EXPECT_TRUE(m_frameSet->UpdateResultRanges(nullptr));
  EXPECT_NE(stamp, m_frameSet->GetChangeStamp());
  // The moved plane is computed once in each frame, and no frame is left out.
  EXPECT_EQ(m_frameSet->GetNumFrames(), Computed("Cut plane (3) computed"));
}

// A new displacement scale reaches state frames, whose displaced nodes are the state's
// own, and interpolated frames, which hold their own, and the displacements remember it.
TEST_F(KxFrameItemsTest, ANewDisplacementScaleMovesEveryFramesDisplacedNodes)
{
  m_generator->SetDisplacementResultID(kFgDisplacement);
  // Three states with one frame between each pair give 3 + 2 = 5 frames, in the order state,
  // interpolated, state, interpolated, state. Frame 2 is therefore a state frame and frame 3 an
  // interpolated one, the two kinds looked at below.
  m_generator->SetNumInterstateFrames(1);
  ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
  ASSERT_EQ(5, m_frameSet->GetNumFrames());
  struct Seen {
    // The part is remembered by address and read again after the change, so the new scale has to
    // be applied to the existing parts.
    const KxPart* part;
    std::vector<KxVector> base, offset;
    float scale;
  };
  std::vector<Seen> seen;
  for (int f : {2, 3}) {
    const KxPart* part = Frame(f)->GetPart(0);
    ASSERT_NE(nullptr, part->GetDisplacements());
    Seen s{part, {}, {}, part->GetDisplacements()->GetScaleFactor()};
    const KxVectorArray& u = *part->GetDisplayNodes()->GetCoordinates();
    const KxVectorArray& p = *part->GetDisplacements()->GetDisplayNodes()->GetCoordinates();
    for (int k = 0; k < u.GetCount(); k++) {
      s.base.push_back(u[k]);
      // The offset already contains the scale in force at this moment, which is why that scale is
      // kept beside it.
      s.offset.push_back(p[k] - u[k]);
    }
    seen.push_back(s);
  }
  m_database->SetDisplacementScaleFactor(3.0f, kFgDisplacement, KxIntCoord2D(-1, -1));
  m_frameSet->OnDisplayChanged(true);
  // A second call changes nothing more.
  m_frameSet->OnDisplayChanged(true);
  for (const Seen& s : seen) {
    // The remembered scale is what makes the repeated call harmless. Going from scale 1 to 3, an
    // offset of 0.2 becomes 0.6; without the memory the second call would triple it again to 1.8.
    EXPECT_EQ(3.0f, s.part->GetDisplacements()->GetScaleFactor());
    const KxVectorArray& p = *s.part->GetDisplacements()->GetDisplayNodes()->GetCoordinates();
    for (size_t k = 0; k < s.base.size(); k++) {
      // Dividing by the old scale gives the plain displacement and multiplying by 3 applies the
      // new one. The old scale must not be zero for this.
      const KxVector expected = s.base[k] + s.offset[k] * (3.0f / s.scale);
      EXPECT_NEAR(expected.x, p[int(k)].x, 1e-4f) << k;
      EXPECT_NEAR(expected.y, p[int(k)].y, 1e-4f) << k;
      EXPECT_NEAR(expected.z, p[int(k)].z, 1e-4f) << k;
    }
  }
}

// Ready-made items may bring values beyond the known ranges: after an update that changed
// something, every item result whose settings follow the full range gets it again.
TEST_F(KxFrameItemsTest, ReadyMadeItemsRenewTheFullRangesOfTheirResults)
{
  m_database->SetInterface(new KxfitReadyMade);
  m_database->GetMetaData()->m_bPreComputedFeatures = 2;
  KxResultID temperature = kFgTemperature;
  KxScalarSettings* settings = m_frameSet->GetScalarSettings(temperature);
  ASSERT_NE(nullptr, settings);
  const struct {
    bool autoFullRange;
    int messages;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autoFullRange);
    settings->SetAutoFullRange(c.autoFullRange);
    // Marks the plane as changed without altering it. The second round needs this, because its
    // items already exist and nothing else would be out of date.
    m_planes->GetCutPlane(0)->Touch();
    ClearMessages();
    EXPECT_TRUE(m_frameSet->UpdateResultRanges(nullptr));
    // One message is expected for the result as a whole, although three planes in three frames
    // refer to it. With the automatic full range off there is none.
    EXPECT_EQ(c.messages, m_session.m_info.CountContaining(
                              "Full range set for scalar result due to precomputed items"));
  }
}

// Under visible-parts-only a hidden part gives no piece; otherwise it does.
TEST_F(KxFrameItemsTest, HiddenPartsAreLeftOutOnlyWhenTheDefinitionSaysSo)
{
  KxFrame* frame = Frame(0);
  // The pieces are recognised by the ID of the part they were cut from, because other parts may
  // still give pieces when this one is hidden.
  const int solids = frame->GetPart(0)->GetPartID().b;
  const struct {
    bool visibleOnly, visible, piece;
  } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.visibleOnly << c.visible);
    m_planes->GetCutPlane(0)->SetVisiblePartsOnly(c.visibleOnly);
    // Visibility belongs to the part attributes of the frame set, at the part's index, and not to
    // the part in the frame.
    m_frameSet->GetPartAttributes(0)->SetVisible(c.visible);
    // Forced, so each row is computed afresh whether or not the update would notice a change of
    // visibility by itself.
    ASSERT_TRUE(frame->UpdateCutPlanes(*m_planes, true, nullptr));
    const KxDisplayCutPlane* item = frame->GetDisplayCutPlane(0);
    bool found = false;
    for (int p = 0; p < item->GetNumParts(); p++)
      found = found || item->GetPart(p)->GetPartID().b == solids;
    EXPECT_EQ(c.piece, found);
  }
}

}  // namespace
