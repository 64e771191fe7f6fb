// The frame's own members: state and kind, the part list and its key matching, cloning
// and the box cache.
#include "KxFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "FrameSetTestSupport.h"
#include "KxCutPlaneManager.h"
#include "KxDataState.h"
#include "KxError.h"
#include "KxFrameSet.h"
#include "KxIntPairArray.h"
#include "KxMatrix4.h"
#include "KxMirrorHandler.h"
#include "KxPart.h"
#include "KxSceneItemManager.h"
#include "pyxantapi/display/PartTestSupport.h"

// The item counts are checked as one sum, which is enough because counts are not negative. The
// item lists themselves must already exist while empty, so callers can add to them without
// creating them first.
TEST(KxFrame, NewFrameIsAnEmptyStateFrame)
{
  KxFrame frame;
  EXPECT_EQ(-1, frame.GetStateID());
  EXPECT_EQ(KX_FRAME_STATE, frame.GetFrameType());
  EXPECT_EQ(0, frame.GetNumParts());
  EXPECT_FALSE(frame.IsBoundingBoxValid());
  KxBoundingBox box;
  EXPECT_FALSE(frame.GetBoundingBox(&box));
  EXPECT_EQ(-1, frame.GetFrameIndex());
  ASSERT_NE(nullptr, frame.GetDisplayCutPlanes());
  ASSERT_NE(nullptr, frame.GetDisplayParticleTraces());
  EXPECT_EQ(0, frame.GetNumDisplayCutPlanes() + frame.GetNumDisplayCutSurfaces() +
                   frame.GetNumDisplayIsoSurfaces() + frame.GetNumDisplayIsoVolumes() +
                   frame.GetNumDisplayParticleTraces());
  EXPECT_FALSE(frame.IsFringeVisibilityDirty());
  // A frame without a state value reports the largest float, so it cannot be confused with a real
  // value of 0.
  EXPECT_EQ(std::numeric_limits<float>::max(), frame.GetStateValue());
}

// In a frame set, a mode shape frame reports its stored ID plus an offset that grows with its
// place, so phases of one mode get distinct IDs although each stores the same one.
TEST(KxFrame, ModeShapeFramesNumberTheirPhases)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  for (int i = 0; i < 4; i++) {
    KxFrame* frame = new KxFrame();
    frame->SetStateID(7);
    frame->SetFrameType(KX_FRAME_MODE_SHAPE);
    fs->AddFrame(frame);
  }
  // The stored 7 reads as 7, 8, 9 and 10 for indices 0 to 3.
  for (int i = 0; i < 4; i++) EXPECT_EQ(7 + i, fs->GetFrame(i)->GetStateID());
  KxFrame* plain = new KxFrame();
  plain->SetStateID(7);
  fs->AddFrame(plain);
  EXPECT_EQ(7, plain->GetStateID());  // a state frame keeps its ID wherever it stands
  KxFrame loose;
  loose.SetStateID(7);
  loose.SetFrameType(KX_FRAME_MODE_SHAPE);
  EXPECT_EQ(7, loose.GetStateID());  // not in a frame set: the plain ID
}

// Two keys match when a, b and d agree, and a -1 in the searched key matches whatever the part has
// there. The field c is ignored both when adding and when finding.
TEST(KxFrame, PartKeysMatchOnGeometryPartAndModel)
{
  std::unique_ptr<KxFrame> frame(fstest::MakeKeyedFrame({{1, 10, 1}, {1, 11, 1}}));
  KxPart* duplicate = new KxPart(KX_PART_OWNER_FRAME);
  KxIntQuad key = frame->GetPart(0)->GetPartID();
  key.c = 99;  // the state does not take part
  duplicate->SetPartID(key);
  EXPECT_EQ(-1, frame->AddPart(duplicate));
  EXPECT_EQ(2, frame->GetNumParts());
  // A refused AddPart does not take ownership, so the caller still has to delete the part.
  delete duplicate;

  // The index is the part expected back, -1 for none. {-1, 11, -1} leaves only b to decide and
  // finds part 1; {1, -1, 1} fits both parts and yields the first; a wrong a or d alone is enough
  // to miss.
  const struct {
    int a, b, d, index;
  } cases[] = {{1, 11, 1, 1}, {-1, 11, -1, 1}, {1, -1, 1, 0}, {2, 10, 1, -1}, {1, 10, 2, -1}};
  for (const auto& c : cases) {
    KxIntQuad q;
    q.a = c.a;
    q.b = c.b;
    q.d = c.d;
    KxPart* found = frame->FindPartByID(q);
    EXPECT_EQ(c.index < 0 ? nullptr : frame->GetPart(c.index), found) << c.a << c.b << c.d;
  }

  KxPart* added = new KxPart(KX_PART_OWNER_FRAME);
  // The key still holds a and d of part 0, so changing b to 12 is what makes it acceptable.
  key.b = 12;
  added->SetPartID(key);
  EXPECT_EQ(2, frame->AddPart(added));
  EXPECT_EQ(2, added->GetIndex());
  EXPECT_EQ(frame.get(), added->GetFrame());
  // Detaching hands ownership back to the caller: the frame no longer returns the part, and the
  // test deletes it.
  KxPart* taken = frame->DetachPart(2);
  EXPECT_EQ(added, taken);
  EXPECT_EQ(nullptr, frame->GetPart(2));
  delete taken;
  frame->RemoveParts(1);
  EXPECT_EQ(1, frame->GetNumParts());
  EXPECT_FALSE(frame->SetNumParts(-1));
}

// Cloning is deep for parts and shallow for the data state: each part is a new object that points
// back to the new frame, while the state is shared by reference count.
TEST(KxFrame, CloneCopiesPartsAndSharesTheDataState)
{
  KxRefPtr<KxDataState> state(new KxDataState());
  std::unique_ptr<KxFrame> frame(fstest::MakeKeyedFrame({{1, 10, 1}, {1, 11, 1}}));
  frame->SetDataState(state.get());
  frame->SetFrameType(KX_FRAME_INTERPOLATED);
  std::unique_ptr<KxFrame> copy(frame->Clone());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(KX_FRAME_INTERPOLATED, copy->GetFrameType());
  EXPECT_EQ(1, copy->GetStateID());
  EXPECT_EQ(state.get(), copy->GetDataState());
  // The three references are the local pointer, the original frame and the clone. Destroying the
  // clone must give back exactly one.
  EXPECT_EQ(3, KxRefCountClass::GetRefCount(state.get()));
  ASSERT_EQ(2, copy->GetNumParts());
  EXPECT_NE(frame->GetPart(1), copy->GetPart(1));
  EXPECT_EQ(copy.get(), copy->GetPart(1)->GetFrame());
  EXPECT_EQ(11, copy->GetPart(1)->GetPartID().b);
  copy.reset();
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(state.get()));
}

TEST(KxFrame, BoxCacheFollowsTheParts)
{
  // Declared before the frame and therefore destroyed after it, so anything the column still holds
  // outlives the part handed over below.
  parttest::TwoHexPart column = parttest::MakeTwoHexPart();
  KxFrame frame;
  ASSERT_TRUE(frame.SetNumParts(2));  // the empty slot gives nothing
  frame.SetPart(0, column.part.release());
  frame.UpdateBoundingBox(false);
  EXPECT_TRUE(frame.IsBoundingBoxValid());
  KxBoundingBox box;
  ASSERT_TRUE(frame.GetBoundingBox(&box, 1, true, false, false));
  EXPECT_TRUE(box == KxBoundingBox(0, 0, 0, 1, 1, 2));
  frame.InvalidateBoundingBox();
  EXPECT_FALSE(frame.IsBoundingBoxValid());
}

namespace {

// A part whose item queries answer from a table of (kind, item) -> value and count the
// calls that reach it.
class KxframeTablePart : public KxPart {
 public:
  KxframeTablePart() : KxPart(KX_PART_OWNER_FRAME) {}
  // Puts the table value in x and adds the offset, whereas GetLocalPosition puts it in y and
  // ignores the offset. The result thus shows which of the two queries the frame forwarded to.
  bool GetItemPosition(int kind, const KxPartItemID& item, const KxVector* offset,
                       KxVector* out) override
  {
    // Counted before the lookup, so a query that finds nothing is still seen as having reached the
    // part.
    calls++;
    float v;
    if (!Lookup(kind, item, &v)) return false;
    *out = KxVector(v, 0, 0);
    if (offset) *out = *out + *offset;
    return true;
  }
  bool GetLocalPosition(int kind, const KxPartItemID& item, const KxVector*, KxVector* out) override
  {
    calls++;
    float v;
    if (!Lookup(kind, item, &v)) return false;
    *out = KxVector(0, v, 0);
    return true;
  }
  bool GetScalarValue(int kind, const KxPartItemID& item, float* value, bool* averaged) override
  {
    calls++;
    if (averaged) *averaged = false;
    return Lookup(kind, item, value);
  }
  int calls = 0;

 private:
  bool Lookup(int kind, const KxPartItemID& item, float* v) const
  {
    // Rows match on kind and item index alone; the sub-item is not compared. The kind 9 row uses
    // item -1 because a reference to a whole part carries no index.
    const struct {
      int kind, item;
      float value;
    } table[] = {{1, 3, 30.0f}, {4, 0, 40.0f}, {5, 2, 52.0f}, {9, -1, 90.0f}};
    for (const auto& row : table)
      if (row.kind == kind && row.item == item.item) {
        *v = row.value;
        return true;
      }
    return false;
  }
};

// Builds a reference from its key fields. The state field c is fixed at 1 since it plays no role
// in finding a part.
KxPartItemID kxframe_Item(int geometry, int part, int model, int item, unsigned char sub)
{
  KxIntQuad key;
  key.a = geometry;
  key.b = part;
  key.c = 1;
  key.d = model;
  return KxPartItemID(key, item, sub);
}

}  // namespace

TEST(KxFrame, ItemReferencesAreCheckedBeforeThePartIsAsked)
{
  // An item of -1 means no index and a sub of 255 means no sub-item. Each kind demands only what
  // it needs, so the same 255 is fine for a node and wrong for an element node.
  const struct {
    int kind, geometry, part, item;
    unsigned char sub;
    bool valid;
  } cases[] = {
      {0, 1, 10, 3, 0, false},                                  // none is never an item
      {1, 1, 10, 3, 255, true},                                 // node
      {1, 1, 10, -1, 255, false},                               // node without index
      {4, -1, 10, 0, 255, false},                               // element of an unnamed geometry
      {5, 1, 10, 2, 255, false},                                // element node without sub-item
      {5, 1, 10, 2, 1, true},     {8, 1, -1, 2, 1, false},      // element edge of an unnamed part
      {9, 1, 10, -1, 255, true},                                // a part needs only its key
      {9, 1, -1, -1, 255, false}, {42, -1, -1, -1, 255, true},  // unknown kinds pass
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.valid,
              KxIsPartItemValid(c.kind, kxframe_Item(c.geometry, c.part, 1, c.item, c.sub)))
        << "kind " << c.kind;

  KxFrame frame;
  // The frame owns the part once it is added; this pointer stays typed as the table part so that
  // its call counter can be read.
  auto* part = new KxframeTablePart();
  KxIntQuad key;
  key.a = 1;
  key.b = 10;
  key.d = 1;
  part->SetPartID(key);
  ASSERT_EQ(0, frame.AddPart(part));
  KxVector at;
  float value = 0;
  KxVector offset(0, 0, 5);
  // The frame's GetItemCoordinates ends in the part's GetItemPosition: 30 arrives in x and the
  // offset adds 5 in z.
  ASSERT_TRUE(frame.GetItemCoordinates(1, kxframe_Item(1, 10, 1, 3, 255), &offset, &at));
  EXPECT_TRUE(at == KxVector(30, 0, 5));
  // The frame's GetItemPosition ends in the part's GetLocalPosition instead, which is why 90
  // arrives in y.
  ASSERT_TRUE(frame.GetItemPosition(9, kxframe_Item(1, 10, 1, -1, 255), nullptr, &at));
  EXPECT_TRUE(at == KxVector(0, 90, 0));
  ASSERT_TRUE(frame.GetItemValue(5, kxframe_Item(1, 10, 1, 2, 0), &value, nullptr));
  EXPECT_EQ(52.0f, value);
  // Taken after the successful queries; the rejected ones that follow must leave it unchanged.
  int calls = part->calls;
  // Invalid references, an unknown part and (for positions) an unnamed model never reach
  // the part's queries.
  EXPECT_FALSE(frame.GetItemValue(5, kxframe_Item(1, 10, 1, 2, 255), &value, nullptr));
  EXPECT_FALSE(frame.GetItemCoordinates(1, kxframe_Item(1, 11, 1, 3, 255), nullptr, &at));
  EXPECT_FALSE(frame.GetItemPosition(1, kxframe_Item(1, 10, -1, 3, 255), nullptr, &at));
  EXPECT_EQ(calls, part->calls);
  // A model of -1 still finds the part for coordinates and values.
  EXPECT_TRUE(frame.GetItemValue(4, kxframe_Item(1, 10, -1, 0, 255), &value, nullptr));
  EXPECT_EQ(40.0f, value);
}

// A negative first or last leaves that end of the range open, so -1, -1 asks for all parts and 2,
// -5 for part 2 to the end. A last index past the list or below the first fails instead of being
// clamped.
TEST(KxFrame, PartKeysCoverTheAskedRange)
{
  // The middle entry, given as -2, comes back as a key whose b is -1, and it still takes its place
  // in the result so that keys stay in step with part indices.
  std::unique_ptr<KxFrame> frame(fstest::MakeKeyedFrame({{1, 10, 1}, {1, -2, 1}, {1, 12, 1}}));
  const struct {
    int first, last;
    bool ok;
    std::vector<int> partIDs;
  } cases[] = {{-1, -1, true, {10, -1, 12}},
               {1, 2, true, {-1, 12}},
               {2, -5, true, {12}},
               {0, 3, false, {}},
               {2, 1, false, {}}};
  for (const auto& c : cases) {
    KxIntQuadArray keys;
    EXPECT_EQ(c.ok, frame->GetPartKeys(c.first, c.last, &keys)) << c.first << ".." << c.last;
    if (!c.ok) continue;
    ASSERT_EQ(int(c.partIDs.size()), keys.GetCount());
    for (int i = 0; i < keys.GetCount(); i++) EXPECT_EQ(c.partIDs[size_t(i)], keys.Get(i).b);
  }
  KxFrame empty;
  KxIntQuadArray keys;
  // Even the open range fails when there is no part at all.
  EXPECT_FALSE(empty.GetPartKeys(-1, -1, &keys));
}

TEST(KxFrame, DisplayItemsAreFoundByDefinitionID)
{
  KxFrame frame;
  KxCutPlane plane5, plane9;
  plane5.SetID(5);
  plane9.SetID(9);
  KxDisplayCutPlaneArray& planes = *frame.GetDisplayCutPlanes();
  ASSERT_GE(planes.Add(nullptr), 0);  // a slot not yet computed is skipped
  // With the null slot at 0, the items land at 1, 2 and 3 with IDs 5, 9 and 5. The search for 5
  // must therefore return 1, the first match.
  for (KxCutPlane* def : {&plane5, &plane9, &plane5}) {
    auto* item = new KxDisplayCutPlane();
    item->TakeDefinition(*def);
    ASSERT_GE(planes.Add(item), 0);
  }
  EXPECT_EQ(4, frame.GetNumDisplayCutPlanes());
  EXPECT_EQ(1, frame.FindDisplayCutPlaneIndex(5));
  EXPECT_EQ(2, frame.FindDisplayCutPlaneIndex(9));
  EXPECT_EQ(-1, frame.FindDisplayCutPlaneIndex(7));
  // An item records its definition's change counter when it takes the definition; equal counters
  // mean the definition has not changed since.
  EXPECT_EQ(plane9.GetChangeCounter(), frame.GetDisplayCutPlane(2)->GetDefinitionChangeCounter());
  auto* trace = new KxDisplayParticleTrace();
  trace->TakeDefinition(plane9);
  ASSERT_GE(frame.GetDisplayParticleTraces()->Add(trace), 0);
  EXPECT_EQ(0, frame.FindDisplayParticleTraceIndex(9));
  // Each kind of item is searched in its own list, so ID 9 among the cut planes and traces does
  // not count for iso volumes.
  EXPECT_EQ(-1, frame.FindDisplayIsoVolumeIndex(9));

  // A clone gets no items; they come from its next item update.
  std::unique_ptr<KxFrame> copy(frame.Clone());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, copy->GetNumDisplayCutPlanes());
  EXPECT_EQ(-1, copy->FindDisplayParticleTraceIndex(9));
}

// Copying over a frame that already has content must drop its old state reference and its surplus
// parts, otherwise the old state would leak and stale parts would remain.
TEST(KxFrame, CopyMembersReleasesTheDataStateItHeld)
{
  KxRefPtr<KxDataState> earlier(new KxDataState());
  KxRefPtr<KxDataState> shared(new KxDataState());
  std::unique_ptr<KxFrame> source(fstest::MakeKeyedFrame({{1, 10, 1}}));
  source->SetDataState(shared.get());
  std::unique_ptr<KxFrame> target(fstest::MakeKeyedFrame({{2, 20, 1}, {2, 21, 1}, {2, 22, 1}}));
  target->SetDataState(earlier.get());
  ASSERT_TRUE(target->CopyMembers(*source));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(earlier.get()));
  // Held by the local pointer, the source and the target; the earlier state is back to its local
  // pointer alone.
  EXPECT_EQ(3, KxRefCountClass::GetRefCount(shared.get()));
  ASSERT_EQ(1, target->GetNumParts());  // parts beyond the source's are gone
  EXPECT_EQ(10, target->GetPart(0)->GetPartID().b);
  EXPECT_EQ(target.get(), target->GetPart(0)->GetFrame());
}

TEST(KxFrame, AllocationFailuresAreReported)
{
  fstest::QuietAllocFailures quiet;
  std::unique_ptr<KxFrame> source(fstest::MakeKeyedFrame({{1, 10, 1}, {1, 11, 1}}));

  // Clears any flag left from before, so the check after Clone reflects this failure only.
  KxError::ClearAllocErrorFlag();
  KxSetFramesAllocationFailure("KxFrame::Clone()", 1);
  EXPECT_EQ(nullptr, source->Clone());
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));

  KxFrame target;
  KxSetAllocationFailure(1);  // the part list cannot grow
  EXPECT_FALSE(target.CopyMembers(*source));
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));
  // Turns the simulated failure off again before the next frame is built.
  KxSetAllocationFailure(0);

  // An item list that cannot be allocated stays absent and counts nothing.
  KxSetFramesAllocationFailure("KxFrame::KxFrame()", 2);
  // The second allocation in the constructor is the cut surface list. The lists before and after
  // it are still created, so one failure does not cost the frame its other lists.
  KxFrame partial;
  EXPECT_NE(nullptr, partial.GetDisplayCutPlanes());
  EXPECT_EQ(nullptr, partial.GetDisplayCutSurfaces());
  EXPECT_EQ(0, partial.GetNumDisplayCutSurfaces());
  EXPECT_EQ(-1, partial.FindDisplayCutSurfaceIndex(0));
  EXPECT_NE(nullptr, partial.GetDisplayIsoSurfaces());
}

TEST(KxFrame, MirroredBoxAddsCopiesAndTheirReflections)
{
  parttest::TwoHexPart column = parttest::MakeTwoHexPart();  // box (0,0,0)-(1,1,2)
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  KxFrame* frame = new KxFrame();
  fs->AddFrame(frame);
  ASSERT_EQ(0, frame->AddPart(column.part.release()));
  KxMirrorHandler* mirror = fs->GetMirrorHandler();
  ASSERT_NE(nullptr, mirror);
  // Rotational symmetry about the y axis (planes x = 0 and z = 0, 90 degrees apart), one
  // pass: the copy turns x 0..1, z 0..2 into x 0..2, z -1..0. The master plane x = 5
  // reflects the model onto x 9..10 and the copy onto x 8..10. Were the master
  // reflection applied before the copy's turn, the box would reach z = -10.
  mirror->SetReflectiveSymmetry(false);
  ASSERT_TRUE(mirror->SetNumPasses(1));
  // The plane is given by normal and offset, x - 5 = 0, so a reflection maps x to 10 - x: 0..1
  // becomes 9..10 and 0..2 becomes 8..10.
  mirror->SetMasterPlane(KxPlane(1, 0, 0, -5));
  // Compares with a tolerance because turned and reflected corners carry rounding; the plain boxes
  // in this test are compared exactly.
  const auto expectBox = [](const KxBoundingBox& box, const std::array<float, 6>& expected) {
    const float got[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 6; i++) EXPECT_NEAR(expected[size_t(i)], got[i], 1e-5f) << i;
  };

  KxBoundingBox box;
  // Mirroring off: the plain box.
  ASSERT_TRUE(frame->GetBoundingBox(&box, 0, false, false, true));
  EXPECT_TRUE(box == KxBoundingBox(0, 0, 0, 1, 1, 2));
  mirror->SetMirroringEnabled(true);
  ASSERT_TRUE(frame->GetBoundingBox(&box, 0, false, false, true));
  // The union of the model, its copy and both reflections: x from 0 to 10, and z from -1 (the
  // copy) to 2 (the model).
  expectBox(box, {0, 0, -1, 10, 1, 2});
  // Without the master plane only the copy joins.
  mirror->ClearMasterPlane();
  ASSERT_TRUE(frame->GetBoundingBox(&box, 0, false, false, true));
  expectBox(box, {0, 0, -1, 2, 1, 2});

  KxMatrix4 right;
  right.Translate(10, 0, 0);
  // Kind 1 is recomputed even while the cache is valid.
  EXPECT_TRUE(frame->UpdateParts());
  ASSERT_TRUE(frame->IsBoundingBoxValid());
  // Setting a part's transformation leaves the frame's cached box as it was, so the cache and a
  // fresh computation now differ by 10 in x.
  frame->GetPart(0)->SetTransformationMatrix(&right);
  // The last argument is false, so the box is not mirrored although mirroring is still enabled.
  ASSERT_TRUE(frame->GetBoundingBox(&box, 1, false, false, false));
  EXPECT_TRUE(box == KxBoundingBox(10, 0, 0, 11, 1, 2));
  // Still the box from before the move: the kind 1 request neither used the cache nor replaced it.
  // Code that moves parts has to invalidate the box itself to see the change here.
  ASSERT_TRUE(frame->GetBoundingBox(&box));  // the cached request
  EXPECT_TRUE(box == KxBoundingBox(0, 0, 0, 1, 1, 2));
}
