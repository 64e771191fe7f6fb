// The frame set as a container: what a new one holds, what Reset keeps, the frame list,
// picking into the selection, the draw hooks and a frame set whose parts could not all
// be made.
#include "KxFrameSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KxAnnotationManager.h"
#include "KxTrace.h"
#include "KxClipPlaneManager.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetSetAttributes.h"
#include "KxFrameSetTestHooks.h"
#include "KxParticleTraceManager.h"
#include "KxScalarSettings.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxTrace_p.h"
#include "KxVectorSettings.h"
#include "platform/FileSystem.h"

namespace {

// A frame whose pick hits one item, so the frame set's bookkeeping around it shows.
class KxfstHitFrame : public KxFrame {
 public:
  // Hits whatever the ray is. The item's frame index is left alone here, so a correct one in the
  // result must have been written by the frame set.
  bool Pick(KxRaySpecification*, KxPickResult* result) override
  {
    KxPickItem item;
    item.addToSelection = true;
    item.element.iIdx = 0;  // an element, so that the selection takes it
    return result->Add(item);
  }
};

// Records the hooks it is asked through and answers what the test says.
class KxfstHookFrameSet : public KxFrameSet {
 public:
  // The call is logged before the answer is given, so a hook that refuses still shows up in the
  // list.
  bool PreDrawFrame(KxDrawContext*, KxView*, int index, bool) override
  {
    calls.push_back("pre " + std::to_string(index));
    return preResult;
  }
  bool PostDrawFrame(KxDrawContext*, KxView*, int index, bool) override
  {
    calls.push_back("post " + std::to_string(index));
    return true;
  }
  // Tests also pass this list to the callbacks as user data, which puts hooks and callbacks into
  // one common order.
  std::vector<std::string> calls;
  bool preResult = true;

 protected:
  // With a protected destructor an instance cannot live on the stack; it has to be made with new
  // and held by a KxRefPtr.
  ~KxfstHookFrameSet() override = default;
};

// userData must point to a vector of strings. intData is both logged and used as the answer: 1
// lets drawing go on, 0 stops it.
bool kxfst_RecordingCallback(KxFrameDrawInfo* info, int intData, void* userData)
{
  auto* calls = static_cast<std::vector<std::string>*>(userData);
  calls->push_back("callback " + std::to_string(info->frameIndex) + " " + std::to_string(intData));
  return intData != 0;
}

// The frame is handed over raw; the tests pass it straight to SetFrame or AddFrame and do not
// delete it themselves.
KxFrame* kxfst_Frame(int stateID)
{
  KxFrame* frame = new KxFrame();
  frame->SetStateID(stateID);
  return frame;
}

}  // namespace

TEST(KxFrameSet, NewFrameSetHoldsItsPartsAndNoModel)
{
  // Exists only for its change stamp: a frame set made later must start with a greater one, so
  // stamps do not restart with each object.
  KxRefPtr<KxFrameSet> earlier(KxFrameSet::Create());
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs && fs->IsValid());
  EXPECT_FALSE(fs->HasError());
  EXPECT_EQ(-1, fs->GetID());
  EXPECT_EQ(0, fs->GetNumFrames());
  EXPECT_EQ(0, fs->GetNumPartAttributes());
  EXPECT_EQ(0, fs->GetNumSetAttributes());
  EXPECT_EQ(0, fs->GetNumScalarSettings());
  EXPECT_EQ(0, fs->GetDrawGeneration());
  EXPECT_GT(fs->GetChangeStamp(), earlier->GetChangeStamp());
  EXPECT_FLOAT_EQ(35.0f, fs->GetLegendTopMargin());
  EXPECT_FLOAT_EQ(80.0f, fs->GetLegendBottomMargin());
  EXPECT_FALSE(fs->GetUserBoundingBox().IsValid());
  EXPECT_FALSE(fs->IsDrawingBlocked());
  EXPECT_EQ(fs.get(), fs->GetSelectionManager()->GetFrameSet());
  EXPECT_EQ(fs.get(), fs->GetAnnotationManager()->GetFrameSet());
  EXPECT_EQ(fs.get(), fs->GetCutPlaneManager()->GetFrameSet());
}

// Each of the twelve owned objects failing in turn: the frame set says so (no getter is
// trusted to be non-null), Create hands back nothing, and nothing leaks.
TEST(KxFrameSetAlloc, FrameSetWithoutAllItsPartsFailsVisibly)
{
  // n selects which of the twelve allocations fails, counted within the constructor named in the
  // call.
  for (int n = 1; n <= 12; n++) {
    SCOPED_TRACE(n);
    KxSetFramesAllocationFailure("KxFrameSet::KxFrameSet()", n);
    // Built directly, the incomplete object stays reachable and can be asked for its error, which
    // the null from Create would hide.
    KxRefPtr<KxFrameSet> plain(new KxFrameSet(3));
    // Disarms the hook, and the 0 shows that the failure was used up, so the constructor really
    // got as far as allocation n.
    EXPECT_EQ(0, KxSetFramesAllocationFailure(nullptr, 0));
    EXPECT_FALSE(plain->IsValid());
    EXPECT_EQ(1002, plain->GetErrorCode());

    KxSetFramesAllocationFailure("KxFrameSet::KxFrameSet()", n);
    EXPECT_EQ(nullptr, KxFrameSet::Create(3));
    KxSetFramesAllocationFailure(nullptr, 0);
  }
  // With nothing armed the same call succeeds, so the nulls above came from the failures and not
  // from the ID 3.
  KxRefPtr<KxFrameSet> whole(KxFrameSet::Create(3));
  EXPECT_TRUE(whole);
}

TEST(KxFrameSet, SetNumFramesGrowsWithEmptySlotsAndDeletesTheRest)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumFrames(2));
  KxFrame* first = kxfst_Frame(10);
  fs->SetFrame(0, first);
  fs->SetFrame(1, kxfst_Frame(11));
  EXPECT_EQ(fs.get(), first->GetFrameSet());

  // The rows run in order on one frame set, each starting from the count the row before left: -1
  // is refused and leaves the 4 slots of the second row.
  const struct {
    int n;
    bool ok;
    int count;
  } cases[] = {{2, true, 2}, {4, true, 4}, {-1, false, 4}, {1, true, 1}, {0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // Checked just before the cut to one slot: growing to 4 and the refused -1 must have left the
    // first frame in place. It is not looked at after that, since the last row deletes it.
    if (c.n == 1) ASSERT_EQ(first, fs->GetFrame(0));
    EXPECT_EQ(c.ok, fs->SetNumFrames(c.n));
    EXPECT_EQ(c.count, fs->GetNumFrames());
    if (c.n == 4) {
      EXPECT_EQ(nullptr, fs->GetFrame(2));
      EXPECT_EQ(nullptr, fs->GetFrame(3));
    }
  }
}

TEST(KxFrameSet, SetFrameWithTheStoredFrameKeepsItAndFindSkipsEmptySlots)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumFrames(4));
  KxFrame* frame = kxfst_Frame(7);
  fs->SetFrame(1, frame);
  // Clears the owner so that the next SetFrame has something to restore; otherwise the check would
  // pass on what the first call had set.
  frame->SetFrameSet(nullptr);
  fs->SetFrame(1, frame);  // the same frame again: not deleted, owner set once more
  EXPECT_EQ(fs.get(), frame->GetFrameSet());
  fs->SetFrame(2, kxfst_Frame(8));
  fs->SetFrame(3, kxfst_Frame(7));
  // Slot 0 is empty and must be stepped over. State 7 is in slots 1 and 3, and the lower index is
  // the one returned.
  EXPECT_EQ(1, fs->FindFrameByStateID(7));
  EXPECT_EQ(2, fs->FindFrameByStateID(8));
  EXPECT_EQ(-1, fs->FindFrameByStateID(9));
}

TEST(KxFrameSet, ResetEmptiesTheModelAndKeepsIdentityAndSettings)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create(7));
  std::vector<std::string> calls;
  // The 1 makes the callback answer true, which the hook call after Reset relies on.
  fs->SetPreDrawCallback(&kxfst_RecordingCallback, 1, &calls);
  fs->AddFrame(kxfst_Frame(1));
  ASSERT_TRUE(fs->SetNumPartAttributes(3));
  ASSERT_TRUE(fs->SetNumSetAttributes(2));
  auto* scalars = new KxScalarSettings;
  scalars->SetResultID(KxResultID(4, 0));
  ASSERT_TRUE(fs->AddScalarSettings(scalars));
  auto* vectors = new KxVectorSettings;
  vectors->SetResultID(KxResultID(5, 0));
  ASSERT_TRUE(fs->AddVectorSettings(vectors));
  KxColorLegend* legend = fs->CreateColorLegend();
  ASSERT_GE(fs->GetColorLegendHandler()->Add(legend), 0);
  ASSERT_GE(fs->GetCutPlaneManager()->Add(-1), 0);
  ASSERT_GE(fs->GetClipPlaneManager()->Add(-1), 0);
  const KxBoundingBox user(0, 0, 0, 2, 2, 2);
  fs->SetUserBoundingBox(user);
  fs->UpdateBoundingBoxes(true);

  // Everything above was filled so that Reset has something to remove; each count checked below
  // would otherwise be 0 from the start.
  fs->Reset();
  EXPECT_EQ(0, fs->GetNumFrames());
  EXPECT_EQ(0, fs->GetNumPartAttributes());
  EXPECT_EQ(0, fs->GetNumScalarSettings());
  EXPECT_EQ(0, fs->GetNumVectorSettings());
  EXPECT_EQ(0, fs->GetColorLegendHandler()->GetNumLegends());
  EXPECT_EQ(0, fs->GetCutPlaneManager()->GetNumCutPlanes());
  EXPECT_EQ(0, fs->GetClipPlaneManager()->GetNumClipPlanes());
  EXPECT_EQ(7, fs->GetID());
  // Set records are treated unlike part records: the three part attributes are gone, the two set
  // attributes stay.
  EXPECT_EQ(2, fs->GetNumSetAttributes());
  EXPECT_TRUE(fs->GetUserBoundingBox() == user);
  // The null context and view do no harm here, because the recording callback reads only the frame
  // index from its info.
  EXPECT_TRUE(fs->CallDrawHooks(true, nullptr, nullptr, 0, true));
  EXPECT_EQ(1u, calls.size());  // the callback stayed
  // The settings objects went with the lists: settings of the same results fit again.
  auto* again = new KxScalarSettings;
  again->SetResultID(KxResultID(4, 0));
  EXPECT_TRUE(fs->AddScalarSettings(again));
}

TEST(KxFrameSet, SettingsListsHoldOneObjectPerResult)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  auto* a = new KxScalarSettings;
  a->SetResultID(KxResultID(1, 2));
  auto* b = new KxScalarSettings;
  b->SetResultID(KxResultID(3, 4));
  ASSERT_TRUE(fs->AddScalarSettings(a));
  ASSERT_TRUE(fs->AddScalarSettings(b));
  // This one can live on the stack because it is refused. The accepted a and b are made with new
  // and left to the frame set.
  KxScalarSettings duplicate;
  duplicate.SetResultID(KxResultID(1, 2));
  EXPECT_FALSE(fs->AddScalarSettings(&duplicate));  // not taken: still the caller's
  // The index is the position in order of adding: (1, 2) is at 0 and (3, 4) at 1.
  EXPECT_EQ(1, fs->FindScalarSettingsIndex(KxResultID(3, 4)));
  // Both numbers of the ID must match; (3, 5) differs from the stored (3, 4) only in the second.
  EXPECT_EQ(-1, fs->FindScalarSettingsIndex(KxResultID(3, 5)));
  // The vector list is searched on its own, so a result held by the scalar list is not found
  // there.
  EXPECT_EQ(-1, fs->FindVectorSettingsIndex(KxResultID(1, 2)));
}

TEST(KxFrameSet, PickWritesTheFrameIndexAndFeedsTheSelection)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  // The three slots give three cases: 0 stays empty, 1 has a frame without anything to hit, 2 has
  // one that always hits.
  ASSERT_TRUE(fs->SetNumFrames(3));
  fs->SetFrame(1, kxfst_Frame(1));
  fs->SetFrame(2, new KxfstHitFrame);
  KxRaySpecification ray;
  KxPickResult result;

  EXPECT_FALSE(fs->PickFrame(&ray, 0, &result));  // empty slot
  EXPECT_EQ(0, result.GetNumItems());
  EXPECT_FALSE(fs->PickFrame(&ray, 1, &result));  // a frame that hits nothing
  ASSERT_TRUE(fs->PickFrame(&ray, 2, &result));
  ASSERT_EQ(1, result.GetNumItems());
  // KxfstHitFrame does not set this index, so the 2 was filled in by PickFrame.
  EXPECT_EQ(2, result.GetItem(0)->frame.iIdx);

  // Without a spec the hit flag still comes back; the selection takes the hit.
  KxSelectionManager* selection = fs->GetSelectionManager();
  unsigned int stamp = fs->GetChangeStamp();
  EXPECT_TRUE(fs->Pick(&ray, 2, nullptr, true));
  EXPECT_EQ(1, selection->GetNumItems());
  EXPECT_NE(stamp, fs->GetChangeStamp());
  // An empty pick clears the selection unless multiple selection is on.
  selection->SetMultipleSelection(true);
  // Frame 1 hits nothing, yet the item picked before stays selected while multiple selection is
  // on.
  EXPECT_FALSE(fs->Pick(&ray, 1, nullptr, true));
  EXPECT_EQ(1, selection->GetNumItems());
  selection->SetMultipleSelection(false);
  KxSelectionSpec spec;
  // The result still holds the item from PickFrame above, so finding it empty afterwards shows
  // that Pick cleared and used this very object.
  spec.pickResult = &result;
  EXPECT_FALSE(fs->Pick(&ray, 1, &spec, true));
  EXPECT_EQ(0, selection->GetNumItems());
  EXPECT_EQ(0, result.GetNumItems());  // the selection record's result was the one picked into
}

TEST(KxFrameSet, DrawHooksRunTheCallbackOnlyAfterAHookThatAgreed)
{
  KxRefPtr<KxfstHookFrameSet> fs(new KxfstHookFrameSet);
  std::vector<std::string>& calls = fs->calls;
  fs->SetPreDrawCallback(&kxfst_RecordingCallback, 1, &calls);
  // The 0 makes this callback answer false, so the call below returns false even though the
  // PostDrawFrame hook itself agreed.
  fs->SetPostDrawCallback(&kxfst_RecordingCallback, 0, &calls);
  EXPECT_TRUE(fs->CallDrawHooks(true, nullptr, nullptr, 4, true));
  EXPECT_FALSE(fs->CallDrawHooks(false, nullptr, nullptr, 4, true));  // callback says stop
  fs->preResult = false;
  // The hook refuses, so the callback is not asked: the list gets "pre 5" but no "callback 5 1".
  EXPECT_FALSE(fs->CallDrawHooks(true, nullptr, nullptr, 5, true));
  // With no callback set, the hook's answer alone decides the result.
  fs->SetPreDrawCallback(nullptr, 0, nullptr);
  fs->preResult = true;
  EXPECT_TRUE(fs->CallDrawHooks(true, nullptr, nullptr, 6, true));
  // The hook comes before its callback in both phases. Frame 4 leaves four entries, frames 5 and 6
  // one each, for different reasons: a refusing hook and a removed callback.
  const std::vector<std::string> expected = {"pre 4",        "callback 4 1", "post 4",
                                             "callback 4 0", "pre 5",        "pre 6"};
  EXPECT_EQ(expected, calls);
}

TEST(KxFrameSet, ParticleTraceManagerIsReplacedNeverDropped)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  KxParticleTraceManager* held = fs->GetParticleTraceManager();
  // Setting the manager already held must not delete it, or the pointer compared next would
  // dangle.
  EXPECT_TRUE(fs->SetParticleTraceManager(held));
  EXPECT_EQ(held, fs->GetParticleTraceManager());
  // Null is refused and the held manager stays, so callers of the getter are not left without one.
  EXPECT_FALSE(fs->SetParticleTraceManager(nullptr));
  EXPECT_EQ(held, fs->GetParticleTraceManager());
  auto* other = new KxParticleTraceManager;
  // The held pointer is not used again after this call, since the frame set has replaced that
  // manager.
  EXPECT_TRUE(fs->SetParticleTraceManager(other));
  EXPECT_EQ(other, fs->GetParticleTraceManager());
  // The new manager was built without a frame set; the setter is what ties it to this one.
  EXPECT_EQ(fs.get(), other->GetFrameSet());
}

TEST(KxFrameSet, MarkChangedFlagsFramesAndSceneItems)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  fs->AddFrame(kxfst_Frame(1));
  int index = fs->GetCutPlaneManager()->Add(-1);
  ASSERT_GE(index, 0);
  // Counter, stamp and generation are read after the frame and cut plane were added, so that only
  // MarkChanged can account for the differences.
  int counter = fs->GetCutPlaneManager()->GetCutPlane(index)->GetChangeCounter();
  unsigned int stamp = fs->GetChangeStamp();
  int generation = fs->GetDrawGeneration();
  fs->MarkChanged(true);
  EXPECT_TRUE(fs->GetFrame(0)->IsModified());
  EXPECT_FALSE(fs->GetFrame(0)->IsBoundingBoxValid());
  EXPECT_GT(fs->GetCutPlaneManager()->GetCutPlane(index)->GetChangeCounter(), counter);
  EXPECT_NE(stamp, fs->GetChangeStamp());
  EXPECT_GT(fs->GetDrawGeneration(), generation);
}

// Dump writes two lines through the trace; the file is the test's own.
TEST(KxFrameSetDump, WritesTheIDLine)
{
  // The trace file name is global to the process, so the old one is kept and put back at the end
  // for the tests that follow.
  KxString saved = KxAPIGetTraceFileName();
  std::string path = platform::MakeTempFile(platform::TempDir(), "fstrace");
  // Stops before the global name is changed, so leaving early here needs no restoring.
  ASSERT_FALSE(path.empty());
  // Only the unique path is wanted; the trace then starts on a file that does not exist yet.
  platform::RemoveFile(path);
  KxAPISetTraceFileName(KxString(path.c_str()));
  KxTraceResetFirstLine();
  {
    KxRefPtr<KxFrameSet> fs(KxFrameSet::Create(7));
    fs->Dump();
  }
  // Binary mode keeps line ends as written, so the "\n" in the expected text is compared exactly.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A search rather than a full comparison, so other trace text around the two lines does not
  // matter. EXPECT lets the test go on after a mismatch, so the file is still removed and the name
  // restored.
  EXPECT_NE(std::string::npos, text.str().find(">>>>KxFrameSet\n  m_iID: 7\n"));
  platform::RemoveFile(path);
  KxAPISetTraceFileName(saved);
}
