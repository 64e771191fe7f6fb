// The frame's own members: state and kind, the part list and its key matching, cloning
// and the box cache.
#include "KxFrame.h"

#include <gtest/gtest.h>

#include "FrameSetTestSupport.h"
#include "KxDataState.h"
#include "KxFrameSet.h"
#include "KxPart.h"
#include "pyxantapi/display/PartTestSupport.h"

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
}

TEST(KxFrame, ModeShapeFramesNumberTheirPhases)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  for (int i = 0; i < 4; i++) {
    KxFrame* frame = new KxFrame();
    frame->SetStateID(7);
    frame->SetFrameType(KX_FRAME_MODE_SHAPE);
    fs->AddFrame(frame);
  }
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

TEST(KxFrame, PartKeysMatchOnGeometryPartAndModel)
{
  std::unique_ptr<KxFrame> frame(fstest::MakeKeyedFrame({{1, 10, 1}, {1, 11, 1}}));
  KxPart* duplicate = new KxPart(KX_PART_OWNER_FRAME);
  KxIntQuad key = frame->GetPart(0)->GetPartID();
  key.c = 99;  // the state does not take part
  duplicate->SetPartID(key);
  EXPECT_EQ(-1, frame->AddPart(duplicate));
  EXPECT_EQ(2, frame->GetNumParts());
  delete duplicate;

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
  key.b = 12;
  added->SetPartID(key);
  EXPECT_EQ(2, frame->AddPart(added));
  EXPECT_EQ(2, added->GetIndex());
  EXPECT_EQ(frame.get(), added->GetFrame());
  KxPart* taken = frame->DetachPart(2);
  EXPECT_EQ(added, taken);
  EXPECT_EQ(nullptr, frame->GetPart(2));
  delete taken;
  frame->RemoveParts(1);
  EXPECT_EQ(1, frame->GetNumParts());
  EXPECT_FALSE(frame->SetNumParts(-1));
}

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
