/*
 * Exercises a view's bookkeeping through its public calls: which frame is current, who holds
 * references, how a resize reaches the frustum, and when window calls go out. The tests share no
 * state; each builds its own objects and reads the result back through accessors, reference counts
 * or invalid flags. Where order or the absence of a call matters, the logging doubles append
 * strings to one Log, which is then compared as a whole. Such a Log is declared before the views
 * that write to it, because a view still adds an entry while it is being destroyed.
 */
#include "KxView.h"

#include <gtest/gtest.h>

#include <climits>

#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxLighting.h"
#include "KxNavigationHandler.h"
#include "KxViewTextManager.h"
#include "ViewTestSupport.h"

namespace {

using viewtest::Log;
using viewtest::LoggingFrameSet;
using viewtest::LoggingView;

TEST(KxView, NewViewDefaults)
{
  KxView view(7);
  EXPECT_EQ(u"KxView", std::u16string(view.GetClassName()));
  EXPECT_EQ(7, view.GetID());
  EXPECT_EQ(nullptr, view.GetViewManager());
  EXPECT_EQ(0, view.GetNumFrameSets());
  EXPECT_EQ(nullptr, view.GetCurrentFrameSet());
  EXPECT_EQ(nullptr, view.GetCurrentFrame());
  EXPECT_TRUE(view.ValidateCurrentFrame());
  EXPECT_EQ(-1, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(-1, view.GetCurrentFrameIndex().frameIndex);
  EXPECT_GT(view.GetCurrentFrameIndex().particleTraceTime, 2.99e38f);
  EXPECT_TRUE(view.IsRedrawEnabled());
  EXPECT_FALSE(view.IsDrawingDisabled());
  EXPECT_TRUE(view.WasDrawn());
  EXPECT_TRUE(view.IsPerspective());
  float nearDistance = 0, farDistance = 0;
  view.GetClippingPlanes(&nearDistance, &farDistance);
  EXPECT_FLOAT_EQ(0.01f, nearDistance);
  EXPECT_FLOAT_EQ(8.0f, farDistance);
  // A vertical field of view of 40 degrees at the near plane.
  EXPECT_NEAR(0.0036397f, view.GetFrustum().y1, 1e-7f);
  // The top edge is 0.01 * tan(20 degrees) = 0.0036397, half the angle on each side of the axis.
  // With an aspect ratio of 1 the left edge lies equally far out.
  EXPECT_FLOAT_EQ(-view.GetFrustum().y1, view.GetFrustum().x0);
  EXPECT_EQ(2, view.GetBorderWidth());
  EXPECT_EQ(255, view.GetBorderColor()[1]);
  EXPECT_EQ(0, view.GetBorderColor()[0]);
  EXPECT_FLOAT_EQ(1.0f, view.GetAspectRatio());
  // The owned objects exist and know their view.
  ASSERT_NE(nullptr, view.GetDrawContext());
  ASSERT_NE(nullptr, view.GetNavigationHandler());
  EXPECT_EQ(&view, view.GetNavigationHandler()->GetView());
  EXPECT_EQ(&view, view.GetViewSettings().GetView());
  EXPECT_EQ(&view, view.GetAnimationControl()->GetView());
  ASSERT_NE(nullptr, view.GetViewTextManager());
  ASSERT_NE(nullptr, view.GetLightConfig());
  EXPECT_EQ(0, view.GetLightConfig()->GetType());
  EXPECT_TRUE(view.IsTwoSidedLighting());
  EXPECT_FALSE(view.HasRenderContext());
  // A view without a size counts a drawing without touching GL.
  EXPECT_TRUE(view.Draw(false, false));
  // The count goes up although no render context is set, so it cannot be read as the number of
  // images really shown.
  EXPECT_EQ(1, view.GetDrawCount());
}

TEST(KxView, FrameValidationFollowsTheFrameSetList)
{
  KxRefPtr<KxFrameSet> empty(new LoggingFrameSet(1, nullptr, 0));
  KxRefPtr<KxFrameSet> three(new LoggingFrameSet(2, nullptr, 3));
  KxRefPtr<KxFrameSet> two(new LoggingFrameSet(3, nullptr, 2));

  KxView view(1);
  // The return value is the index in the list, not the ID. The first frame set added also becomes
  // the current one, which moves the selection from (-1, -1) to (0, -1).
  ASSERT_EQ(0, view.AddFrameSet(empty.get()));
  EXPECT_EQ(-1, view.GetCurrentFrameIndex().frameIndex);  // no frames: (0, -1)
  EXPECT_EQ(0, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(nullptr, view.GetCurrentFrame());
  EXPECT_EQ(empty.get(), view.GetCurrentFrameSet());

  ASSERT_EQ(1, view.AddFrameSet(three.get()));
  ASSERT_EQ(2, view.AddFrameSet(two.get()));
  EXPECT_EQ(3, view.GetNumFrames(1));
  EXPECT_EQ(0, view.GetNumFrames(0));

  // Setting does not validate; readers check again.
  view.SetCurrentFrameIndex(1, 7);
  // Frame 7 of three does not exist, so the reader answers null. It takes the ValidateCurrentFrame
  // call to bring the stored index back into range.
  EXPECT_EQ(nullptr, view.GetCurrentFrame());
  EXPECT_TRUE(view.ValidateCurrentFrame());
  EXPECT_EQ(1, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(2, view.GetCurrentFrameIndex().frameIndex);  // clamped to the last frame
  EXPECT_EQ(three->GetFrame(2), view.GetCurrentFrame());

  // INT_MAX keeps the frame set and changes only the frame.
  view.SetCurrentFrameIndex(INT_MAX, 1);
  EXPECT_EQ(1, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(1, view.GetCurrentFrameIndex().frameIndex);

  // Removing a frame set after the current one does not validate.
  view.SetCurrentFrameIndex(1, 5);
  // ID 3 belongs to the set at index 2, behind the current index 1. The stored frame 5 stays as it
  // is, although the current set has only three frames.
  ASSERT_TRUE(view.RemoveFrameSetByID(3));
  EXPECT_EQ(5, view.GetCurrentFrameIndex().frameIndex);
  // Removing one before the current one does: index 1 is now past the end.
  ASSERT_TRUE(view.RemoveFrameSet(empty.get()));
  // The three-frame set has moved from index 1 to 0 and is the only one left. Validation therefore
  // pulls the frame set index from 1 to 0 and the frame from 5 to 2.
  EXPECT_EQ(0, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(2, view.GetCurrentFrameIndex().frameIndex);
  EXPECT_FALSE(view.RemoveFrameSetByID(1));

  // Removing the current one empties the view.
  view.RemoveFrameSets(0);
  EXPECT_EQ(-1, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(-1, view.GetCurrentFrameIndex().frameIndex);
}

TEST(KxView, FrameIndexValidity)
{
  KxRefPtr<KxFrameSet> empty(new LoggingFrameSet(1, nullptr, 0));
  KxRefPtr<KxFrameSet> two(new LoggingFrameSet(2, nullptr, 2));
  KxView view(1);
  view.AddFrameSet(empty.get());
  view.AddFrameSet(two.get());
  // Frame -1 means no frame and is accepted with an existing frame set, whether or not that set
  // has frames. Frame set -1 is accepted only together with frame -1. The pair (0, 0) fails
  // because the set at index 0 is empty, and (2, -1) because the list ends at index 1.
  const struct {
    int frameSet, frame;
    bool valid;
  } cases[] = {
      {-1, -1, true}, {-1, 0, false}, {-2, -1, false}, {0, -2, false}, {0, -1, true},
      {0, 0, false},  {1, -1, true},  {1, 1, true},    {1, 2, false},  {2, -1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.valid, view.IsValidFrameIndex(c.frameSet, c.frame))
        << c.frameSet << ", " << c.frame;
}

TEST(KxView, AccessorsAnswerNullOutsideTheLists)
{
  KxRefPtr<KxFrameSet> two(new LoggingFrameSet(2, nullptr, 2));
  KxRefPtr<KxPlot> plot(new KxPlot(4));
  KxView view(1);
  view.AddFrameSet(two.get());
  view.AddSuperimposedFrameSet(two.get());
  view.AddPlot(plot.get());
  // The lists hold one entry each, so 1 is the first index past the end. The extreme values would
  // expose index arithmetic that overflows before the range check.
  for (int bad : {-1, 1, INT_MAX, INT_MIN}) {
    EXPECT_EQ(nullptr, view.GetFrameSet(bad));
    EXPECT_EQ(0, view.GetNumFrames(bad));
    EXPECT_EQ(nullptr, view.GetFrame(bad, 0));
    // The frame set has two frames, so frame 1 would be a valid answer; 2 takes its place as the
    // first bad index.
    EXPECT_EQ(nullptr, view.GetFrame(0, bad == 1 ? 2 : bad));
    EXPECT_EQ(nullptr, view.GetSuperimposedFrameSet(bad));
    EXPECT_EQ(nullptr, view.GetPlot(bad));
    EXPECT_FALSE(view.RemoveFrameSetAt(bad));
    EXPECT_FALSE(view.SetFrameSet(bad, two.get()));
    EXPECT_FALSE(view.RemovePlotAt(bad));
  }
  // The failed removals and replacements in the loop must have left the entry in its place.
  EXPECT_EQ(two.get(), view.GetFrameSet(0));
  EXPECT_EQ(-1, view.GetFrameSetIndex(99));
  EXPECT_EQ(nullptr, view.GetFrameSetByID(99));
  EXPECT_EQ(0, view.GetPlotIndex(4));
}

TEST(KxView, ReferencesAreReleasedOnRemovalAndDestruction)
{
  KxRefPtr<KxFrameSet> frameSet(new LoggingFrameSet(2, nullptr, 1));
  KxRefPtr<KxPlot> plot(new KxPlot(3));
  {
    KxView view(1);
    view.AddFrameSet(frameSet.get());
    view.AddSuperimposedFrameSet(frameSet.get());
    view.AddPlot(plot.get());
    // One reference is the test's own, one comes from the frame set list and one from the
    // superimposed list. The same object may stand in both lists, and each counts separately.
    EXPECT_EQ(3, KxRefCountClass::GetRefCount(frameSet.get()));
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(plot.get()));
    EXPECT_TRUE(view.RemoveSuperimposedFrameSetByID(2));
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(frameSet.get()));
    EXPECT_TRUE(view.RemovePlot(plot.get()));
    EXPECT_EQ(1, KxRefCountClass::GetRefCount(plot.get()));
    view.AddSuperimposedFrameSet(frameSet.get());
    view.AddPlot(plot.get());
    // Replacing an entry with itself keeps one reference.
    EXPECT_TRUE(view.SetFrameSet(0, frameSet.get()));
    EXPECT_EQ(3, KxRefCountClass::GetRefCount(frameSet.get()));
  }
  // The view gave back what it held in both lists, so only the test's own pointer is left.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(frameSet.get()));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(plot.get()));
}

// The view lets go of its plots first and of the superimposed frame sets before its own.
TEST(KxView, DestructionOrder)
{
  Log log;
  // Its only addition is a log entry from the destructor, which marks the moment the last
  // reference goes.
  class KxViewTestPlot : public KxPlot {
   public:
    KxViewTestPlot(int id, Log* log) : KxPlot(id), m_log(log) {}

   protected:
    ~KxViewTestPlot() override { m_log->push_back("destroy plot"); }

   private:
    Log* m_log;
  };
  {
    LoggingView view(1, &log);
    // The new objects go in without a KxRefPtr in the test, so the view's references are the only
    // ones and releasing them destroys the objects at once.
    view.AddFrameSet(new LoggingFrameSet(10, &log, 1));
    view.AddSuperimposedFrameSet(new LoggingFrameSet(20, &log, 1));
    view.AddPlot(new KxViewTestPlot(3, &log));
  }
  // The view's own entry comes first because a derived class's destructor body runs before the
  // base class's destructor, and it is there that the lists are released.
  EXPECT_EQ((Log{"destroy 1", "destroy plot", "destroy frameset 20", "destroy frameset 10"}), log);
}

TEST(KxView, Viewport)
{
  KxRefPtr<KxPlot> plot(new KxPlot(1));
  KxView view(1);
  view.AddPlot(plot.get());
  KxDrawContext* dc = view.GetDrawContext();
  ASSERT_NE(nullptr, dc);
  const float top = view.GetFrustum().y1;

  // Both flags are cleared by hand so that a flag found set afterwards must come from the
  // SetViewport call under test.
  dc->SetViewportInvalid(false);
  dc->SetProjectionInvalid(false);
  view.SetViewport(0, 0, 0, 0);  // unchanged: nothing happens
  EXPECT_FALSE(dc->IsViewportInvalid());

  // A new origin alone moves the plots and invalidates the viewport, not the frustum.
  view.SetViewport(5, 6, 0, 0);
  EXPECT_TRUE(dc->IsViewportInvalid());
  EXPECT_FALSE(dc->IsProjectionInvalid());
  EXPECT_FLOAT_EQ(top, view.GetFrustum().y1);
  int vp[4];
  plot->GetViewport(vp);
  EXPECT_EQ(5, vp[0]);
  EXPECT_EQ(6, vp[1]);

  // A new size keeps the frustum's top and widens it by the aspect ratio.
  view.SetViewport(0, 0, 800, 400);
  EXPECT_TRUE(dc->IsProjectionInvalid());
  EXPECT_FLOAT_EQ(top, view.GetFrustum().y1);
  EXPECT_FLOAT_EQ(-top, view.GetFrustum().y0);
  // 800 / 400 gives an aspect ratio of 2, so the half width is twice the half height.
  EXPECT_FLOAT_EQ(2 * top, view.GetFrustum().x1);
  EXPECT_FLOAT_EQ(-2 * top, view.GetFrustum().x0);
  EXPECT_FLOAT_EQ(2.0f, view.GetAspectRatio());
  plot->GetViewport(vp);
  EXPECT_EQ(800, vp[2]);
  EXPECT_EQ(400, vp[3]);

  // A zero height keeps the frustum and gives an aspect ratio of 1.
  dc->SetProjectionInvalid(false);
  view.SetViewport(0, 0, 800, 0);
  EXPECT_FALSE(dc->IsProjectionInvalid());
  // The frustum still has the width from the 800 x 400 size, so after a zero height it no longer
  // matches the reported aspect ratio of 1.
  EXPECT_FLOAT_EQ(2 * top, view.GetFrustum().x1);
  EXPECT_FLOAT_EQ(1.0f, view.GetAspectRatio());

  // A plot added later gets the current viewport.
  KxRefPtr<KxPlot> later(new KxPlot(2));
  view.AddPlot(later.get());
  later->GetViewport(vp);
  EXPECT_EQ(800, vp[2]);
}

TEST(KxView, RedrawGoesThroughTheCallbackOnly)
{
  Log log;
  {
    // Without a render context there is nothing to redraw.
    LoggingView bare(1, &log);
    viewtest::LoggingCallback callback(&log, "bare");
    bare.SetRedrawCallback(&callback);
    bare.Redraw(true);
  }
  EXPECT_EQ((Log{"destroy 1"}), log);
  log.clear();

  LoggingView view(2, &log, true);
  // A view without a context logs no redraws at all, so this has to hold before the entries below
  // can mean anything.
  ASSERT_TRUE(view.HasRenderContext());
  view.Redraw(true);
  view.Redraw(false);
  view.SetRedrawEnabled(false);
  view.Redraw(true);
  view.SetRedrawEnabled(true);
  view.SetRedrawCallback(nullptr);
  view.Redraw(true);  // no window calls without a callback
  // Four Redraw calls leave two entries. The call made while redrawing is disabled is dropped and
  // not caught up when it is enabled again.
  EXPECT_EQ((Log{"repaint 2", "redraw 2"}), log);
}

TEST(KxView, SwapBuffersAndRenderContext)
{
  Log log;
  LoggingView view(3, &log, true);
  ASSERT_TRUE(view.HasRenderContext());
  view.SwapBuffers(false);
  view.SetDrawingDisabled(true);
  view.SwapBuffers(false);
  // The second swap adds no entry because drawing was disabled by then.
  EXPECT_EQ((Log{"swap 3"}), log);

  // Replacing the context hands the old one back to the caller.
  KxRenderContext* old = view.SetRenderContext(nullptr);
  ASSERT_NE(nullptr, old);
  EXPECT_FALSE(view.HasRenderContext());
  delete old;
  EXPECT_EQ(nullptr, view.ReleaseRenderContext());

  // The flip-book is on only when asked for and the context can hold one.
  for (bool use : {true, false}) {
    KxView flip(4);
    flip.SetUseFlipbook(use);
    KxRenderContextWin* context = new KxRenderContextWin();
    ASSERT_TRUE(context->Create(8, 8, 24, 24));
    // The view takes over the context, so the test does not delete it. It is created first because
    // CanUse is asked about a working context.
    flip.SetRenderContext(context);
    EXPECT_EQ(use && KxFlipbookAnimation::CanUse(context),
              flip.GetDrawContext()->GetFlipbookAnimation()->IsEnabled());
  }
}

TEST(KxView, ChangeStamp)
{
  KxView view(1);
  unsigned int first = view.GetChangeStamp();
  EXPECT_GT(first, 0u);
  view.Touch();
  unsigned int touched = view.GetChangeStamp();
  EXPECT_GT(touched, first);
  // Settings renew the stamp, except the mode used while navigating.
  view.GetViewSettings().SetMoveAsMode(3);
  EXPECT_EQ(touched, view.GetChangeStamp());
  EXPECT_EQ(3, view.GetViewSettings().GetMoveAsMode());
  view.GetViewSettings().SetShowLegend(false);
  EXPECT_GT(view.GetChangeStamp(), touched);
  // So does the camera.
  touched = view.GetChangeStamp();
  view.GetNavigationHandler()->SetZoomFactor(2.0f);
  EXPECT_GT(view.GetChangeStamp(), touched);
}

TEST(KxView, OwnedObjectsStartWithTheirDefaults)
{
  KxView view(1);
  const KxViewSettings& s = view.GetViewSettings();
  EXPECT_FALSE(s.GetShowTitle());
  EXPECT_FALSE(s.GetShowDescription());
  EXPECT_TRUE(s.GetShowLegend());
  EXPECT_FALSE(s.GetShowRotationPoint());
  EXPECT_TRUE(s.GetShowStateInfo());
  EXPECT_EQ(4, s.GetStateInfoType());
  EXPECT_TRUE(s.GetShowFrameNumber());
  EXPECT_EQ(0, s.GetMoveAsMode());
  EXPECT_FALSE(s.GetViewFrustumCulling() || s.GetDistanceCulling() || s.GetPartPixelSizeCulling() ||
               s.GetUsePartLOD());

  KxNavigationHandler* nav = view.GetNavigationHandler();
  // Zoom, pan permission, navigation flag and matrix are all moved off their defaults, so that
  // Reset has something to restore in each.
  nav->SetZoomFactor(3.0f);
  nav->SetAllowPan(false);
  nav->SetNavigating(true);
  KxMatrix4 moved;
  moved.m[12] = 4.0f;
  nav->SetViewMatrix(moved);
  EXPECT_FALSE(nav->IsCameraDefault());
  nav->Reset();
  EXPECT_TRUE(nav->GetViewMatrix().IsIdentity());
  EXPECT_FLOAT_EQ(1.0f, nav->GetZoomFactor());
  EXPECT_TRUE(nav->GetAllowPan() && nav->GetAllowZoom() && nav->GetAllowWalk() &&
              nav->GetAllowRotation());
  EXPECT_FALSE(nav->IsNavigating());
  EXPECT_EQ(KxNavigationHandler::kNone, nav->GetMode());
  EXPECT_EQ(KxNavigationHandler::kNone, nav->GetLastMode());
  EXPECT_TRUE(nav->IsCameraDefault());
  EXPECT_FLOAT_EQ(1.0f, nav->GetLastRotation()[3]);

  KxViewTextManager* texts = view.GetViewTextManager();
  EXPECT_EQ(u"KxViewTextManag", std::u16string(texts->GetClassName()));
  KxViewTextItem* item = new KxViewTextItem();
  EXPECT_EQ(u"N/A", std::u16string(~item->GetText()));
  EXPECT_EQ(2, item->GetPositionBase());
  EXPECT_EQ(3, item->GetTextMargin());
  EXPECT_FLOAT_EQ(0.0f, item->GetBackgroundColor()[2]);  // yellow, opaque
  EXPECT_FLOAT_EQ(1.0f, item->GetBackgroundColor()[3]);
  EXPECT_EQ(255, item->GetBorderColor()[0]);
  // The setters tell whether the value changed: 3 is already the default margin, 4 is new.
  // SetOffset likewise answers false when given the same pair again.
  EXPECT_FALSE(item->SetTextMargin(3));
  EXPECT_TRUE(item->SetTextMargin(4));
  const int offset[2] = {0, 5};
  EXPECT_TRUE(item->SetOffset(offset));
  EXPECT_FALSE(item->SetOffset(offset));
  // The manager owns the item from here on. AddItem returns the index and also gives the item its
  // ID; both are 0 for the first one.
  EXPECT_EQ(0, texts->AddItem(item));
  EXPECT_EQ(0, item->GetID());
}

TEST(KxView, TextManagerIDsAndOwnership)
{
  KxViewTextManager texts;
  // An ID set before adding is kept. The gap at 2 is deliberate: the next free ID is the smallest
  // unused one, not the highest plus one.
  for (int id : {0, 1, 3}) {
    KxViewTextItem* item = new KxViewTextItem();
    item->SetID(id);
    texts.AddItem(item);
  }
  EXPECT_EQ(2, texts.GetNextFreeID());
  KxViewTextItem* fourth = new KxViewTextItem();
  // Index and ID part ways here: the item is appended at index 3 but fills the gap with ID 2.
  EXPECT_EQ(3, texts.AddItem(fourth));
  EXPECT_EQ(2, fourth->GetID());
  EXPECT_EQ(3, texts.GetItemIndex(2));
  EXPECT_EQ(4, texts.GetNextFreeID());
  // Removal closes the gap in the list, leaving the IDs 0, 3, 2 at indices 0 to 2. Index 3 is
  // therefore out of range in the checks that follow.
  EXPECT_TRUE(texts.RemoveItemByID(1));
  EXPECT_FALSE(texts.RemoveItemByID(1));
  EXPECT_EQ(nullptr, texts.GetItem(3));
  EXPECT_EQ(nullptr, texts.GetItem(-1));
  EXPECT_FALSE(texts.SetItem(3, nullptr));
  EXPECT_TRUE(texts.SetItem(0, new KxViewTextItem()));  // the old item is deleted
  // The argument is the index to start from: everything from index 1 on goes and the first item
  // stays.
  texts.RemoveItems(1);
  EXPECT_EQ(1, texts.GetNumItems());
  texts.RemoveAllItems();
  // IDs are not used up for good; once the list is empty, numbering starts at 0 again.
  EXPECT_EQ(0, texts.GetNextFreeID());
}

}  // namespace
