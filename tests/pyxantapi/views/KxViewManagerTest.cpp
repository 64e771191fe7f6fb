#include "KxViewManager.h"

#include <gtest/gtest.h>

#include "KxNavigationHandler.h"
#include "KxTimerControl.h"
#include "ViewTestSupport.h"

namespace {

using viewtest::Log;
using viewtest::LoggingFrameSet;
using viewtest::LoggingView;

// A timer control that only counts; it never arms a real timer.
class KxVMTestTimer : public KxTimerControl {
 public:
  KxVMTestTimer(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  ~KxVMTestTimer() override { m_log->push_back("destroy timer " + m_name); }
  bool Start() override
  {
    m_log->push_back("start " + m_name);
    return true;
  }
  bool Stop() override
  {
    m_log->push_back("stop " + m_name);
    return true;
  }

 private:
  Log* m_log;
  std::string m_name;
};

TEST(KxViewManager, CurrentFlagsAndBorders)
{
  Log log;
  KxViewManager manager(nullptr);
  manager.SetShowCurrentViewBorder(true);

  LoggingView* a = new LoggingView(1, &log, true);
  ASSERT_EQ(0, manager.AddView(a));
  EXPECT_EQ(&manager, a->GetViewManager());
  // The first view is current at once; alone, it draws no border.
  EXPECT_EQ(0, manager.GetCurrentViewIndex());
  EXPECT_TRUE(a->IsCurrentView());
  EXPECT_FALSE(a->GetShowBorder());
  EXPECT_TRUE(manager.SetCurrentView(0, true));  // the current view again counts as a change
  EXPECT_TRUE(log.empty());                      // but one view is never redrawn for it

  LoggingView* b = new LoggingView(2, &log, true);
  ASSERT_EQ(1, manager.AddView(b));
  EXPECT_EQ(0, manager.GetCurrentViewIndex());  // adding keeps the current view
  EXPECT_FALSE(b->IsCurrentView());

  const struct {
    bool borderSwitch;
    int current;
    bool redraw;
    bool aCurrent, aBorder, bCurrent, bBorder;
    Log redraws;
  } cases[] = {
      {true, 1, true, false, false, true, true, {"redraw 1", "redraw 2"}},
      {true, 0, false, true, true, false, false, {}},
      {false, 1, true, false, true, true, false, {}},  // switch off: borders stay as they were
  };
  for (const auto& c : cases) {
    log.clear();
    manager.SetShowCurrentViewBorder(c.borderSwitch);
    EXPECT_TRUE(manager.SetCurrentView(c.current, c.redraw));
    EXPECT_EQ(c.aCurrent, a->IsCurrentView()) << c.current;
    EXPECT_EQ(c.aBorder, a->GetShowBorder()) << c.current;
    EXPECT_EQ(c.bCurrent, b->IsCurrentView()) << c.current;
    EXPECT_EQ(c.bBorder, b->GetShowBorder()) << c.current;
    EXPECT_EQ(c.redraws, log) << c.current;
  }

  // Border settings reach every view.
  const unsigned char red[3] = {255, 0, 0};
  manager.SetBorderColor(red);
  manager.SetBorderWidth(5);
  EXPECT_EQ(255, b->GetBorderColor()[0]);
  EXPECT_EQ(5, a->GetBorderWidth());
  log.clear();
}

TEST(KxViewManager, AddingRemovingAndLookingUp)
{
  Log log;
  KxViewManager manager(nullptr);
  EXPECT_EQ(0, manager.GetFreeViewID());
  EXPECT_EQ(nullptr, manager.GetCurrentView());
  EXPECT_EQ(-1, manager.GetCurrentViewID());

  for (int id : {0, 1, 3}) manager.AddView(new LoggingView(id, &log));
  EXPECT_EQ(2, manager.GetFreeViewID());
  EXPECT_EQ(2, manager.GetViewIndex(3));
  EXPECT_EQ(nullptr, manager.GetViewByID(2));
  for (int bad : {-1, 3}) EXPECT_EQ(nullptr, manager.GetView(bad));

  // A duplicate ID is refused and stays with the caller.
  LoggingView* duplicate = new LoggingView(1, &log);
  EXPECT_EQ(-1, manager.AddView(duplicate));
  EXPECT_EQ(nullptr, duplicate->GetViewManager());
  // Removing it by ID must not take the held view with that ID.
  EXPECT_FALSE(manager.DeleteView(duplicate));
  EXPECT_EQ(3, manager.GetNumViews());
  delete duplicate;
  EXPECT_EQ((Log{"destroy 1"}), log);
  log.clear();

  // Removing a view before the current one keeps the index (the next view becomes
  // current) and leaves the flags alone.
  manager.SetCurrentView(1, false);
  KxView* held = manager.GetView(0);
  ASSERT_TRUE(manager.RemoveView(held));
  EXPECT_EQ(nullptr, held->GetViewManager());
  EXPECT_EQ(1, manager.GetCurrentViewIndex());
  EXPECT_EQ(3, manager.GetCurrentViewID());
  EXPECT_FALSE(manager.GetView(1)->IsCurrentView());
  EXPECT_TRUE(held->IsCurrentView() == false);
  delete held;

  // Removing the last view while current leaves none.
  ASSERT_TRUE(manager.DeleteView(manager.GetView(1)));
  EXPECT_EQ(-1, manager.GetCurrentViewIndex());
  EXPECT_EQ(nullptr, manager.GetCurrentView());
  EXPECT_EQ((Log{"destroy 0", "destroy 3"}), log);
  EXPECT_FALSE(manager.SetCurrentViewByID(3, false));
  EXPECT_EQ(0, manager.GetFreeViewID());  // only view 1 is left

  // SetView destroys the replaced view, not the same one twice.
  log.clear();
  KxView* same = manager.GetView(0);
  EXPECT_TRUE(manager.SetView(0, same));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(manager.SetView(0, new LoggingView(8, &log)));
  EXPECT_EQ((Log{"destroy 1"}), log);
  EXPECT_FALSE(manager.SetView(1, nullptr));
  manager.RemoveViewsFrom(0);
  EXPECT_EQ(0, manager.GetNumViews());
  EXPECT_EQ(-1, manager.GetCurrentViewIndex());
}

TEST(KxViewManager, ViewOrder)
{
  Log log;
  KxViewManager manager(nullptr);
  for (int id : {10, 11, 12, 13}) manager.AddView(new LoggingView(id, &log));
  manager.SetCurrentViewByID(12, false);
  manager.SetCurrentViewByID(11, false);
  manager.SetCurrentViewByID(12, false);
  EXPECT_EQ((KxIntArray(12, 11, 10, 13)), manager.GetViewIDsInOrder());
  manager.DeleteView(manager.GetViewByID(11));
  // Deleted views drop out; views never made current follow in list order.
  EXPECT_EQ((KxIntArray(12, 10, 13)), manager.GetViewIDsInOrder());
  manager.RemoveAllViews();
  EXPECT_EQ(0, manager.GetViewIDsInOrder().GetCount());
}

TEST(KxViewManager, TargetView)
{
  Log log;
  KxViewManager manager(nullptr);
  for (int id : {5, 6, 7}) manager.AddView(new LoggingView(id, &log));
  manager.SetCurrentViewByID(6, false);
  EXPECT_EQ(6, manager.GetTargetView()->GetID());

  manager.SetTargetViewIDs(KxIntArray(5, 7), -1);
  EXPECT_EQ(5, manager.GetFallbackTargetID());
  EXPECT_EQ(5, manager.GetTargetView()->GetID());  // the current view is not listed
  manager.SetCurrentViewByID(7, false);
  EXPECT_EQ(7, manager.GetTargetView()->GetID());
  manager.SetPreferCurrentView(false);
  EXPECT_EQ(5, manager.GetTargetView()->GetID());
  manager.SetTargetViewIDs(KxIntArray(5, 7), 7);
  EXPECT_EQ(7, manager.GetTargetView()->GetID());
  manager.SetTargetViewIDs(KxIntArray(), 7);
  EXPECT_EQ(-1, manager.GetFallbackTargetID());
  EXPECT_EQ(nullptr, manager.GetTargetView());
  manager.SetPreferCurrentView(true);
  manager.ClearTargetViewIDs();
  EXPECT_EQ(7, manager.GetTargetView()->GetID());
}

TEST(KxViewManager, TimerControlOwnership)
{
  Log log;
  {
    KxViewManager manager(nullptr);
    KxVMTestTimer* first = new KxVMTestTimer(&log, "a");
    manager.SetTimerControl(first);
    manager.SetTimerControl(first);  // the installed control again: nothing destroyed
    EXPECT_TRUE(log.empty());
    manager.SetTimerControl(new KxVMTestTimer(&log, "b"));
    EXPECT_EQ((Log{"stop a", "destroy timer a"}), log);
    log.clear();

    // The timer follows the running state of the views' animations.
    LoggingView* view = new LoggingView(1, &log);
    manager.AddView(view);
    view->GetAnimationControl()->SetRunning(true);
    EXPECT_TRUE(manager.IsTimerActive());
    view->GetAnimationControl()->SetRunning(true);  // unchanged: no second start
    view->GetAnimationControl()->SetRunning(false);
    EXPECT_FALSE(manager.IsTimerActive());
    EXPECT_EQ((Log{"start b", "stop b"}), log);
    log.clear();
  }
  // The control goes first, then the views.
  EXPECT_EQ((Log{"destroy timer b", "destroy 1"}), log);
}

TEST(KxViewManager, RedrawAndDrawSelections)
{
  Log log;
  KxViewManager manager(nullptr);
  LoggingView* a = new LoggingView(1, &log, true);
  LoggingView* b = new LoggingView(2, &log, true);
  LoggingView* bare = new LoggingView(3, &log);  // no render context
  manager.AddView(a);
  manager.AddView(b);
  manager.AddView(bare);

  manager.RedrawViews(nullptr, false, true);
  EXPECT_EQ((Log{"repaint 1", "repaint 2"}), log);
  log.clear();
  // IDs of no view and indices outside the list are dropped.
  const KxIntArray ids(2, 99);
  const KxIntArray indices(0, 7, -1);
  manager.RedrawViews(&ids, true, false);
  manager.RedrawViews(&indices, false, false);
  EXPECT_EQ((Log{"redraw 2", "redraw 1"}), log);
  log.clear();

  KxIntArray none;
  EXPECT_TRUE(manager.DrawViews(&none, true, true, true, false));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(manager.DrawViews(nullptr, false, true, true, false));
  EXPECT_EQ((Log{"draw 1", "draw 2", "swap 1", "swap 2"}), log);
  log.clear();

  // A view whose frame set is blocked is drawn but not swapped; a view with drawing
  // disabled is neither.
  KxRefPtr<KxFrameSet> blocked(new LoggingFrameSet(1, nullptr, 1));
  blocked->SetDrawingBlocked(true);
  a->AddFrameSet(blocked.get());
  b->SetDrawingDisabled(true);
  EXPECT_TRUE(manager.DrawViews(nullptr, false, true, true, false));
  EXPECT_EQ((Log{"draw 1"}), log);
  log.clear();

  // An interrupted drawing ends the pass.
  b->SetDrawingDisabled(false);
  a->SetInterrupt(true);
  EXPECT_FALSE(manager.DrawViews(nullptr, false, true, true, true));
  EXPECT_EQ((Log{"draw 1"}), log);
}

TEST(KxViewManager, UserInputCheck)
{
  KxViewManager manager(nullptr);
  EXPECT_FALSE(manager.CheckUserInput(nullptr));  // no window system: nothing pending
  int asked = 0;
  static int* kxvm_asked = nullptr;
  kxvm_asked = &asked;
  manager.SetUserInputCallback([](void* context) {
    ++*kxvm_asked;
    return context != nullptr;
  });
  EXPECT_TRUE(manager.CheckUserInput(&asked));
  EXPECT_FALSE(manager.CheckUserInput(nullptr));
  EXPECT_EQ(2, asked);
  manager.SetUserInputCallback(nullptr);
  EXPECT_FALSE(manager.CheckUserInput(&asked));
}

TEST(KxViewManager, ContentOfAllViews)
{
  Log log;
  KxViewManager manager(nullptr);
  LoggingView* a = new LoggingView(1, &log, true);
  LoggingView* b = new LoggingView(2, &log, true);
  manager.AddView(a);
  manager.AddView(b);
  KxRefPtr<KxFrameSet> first(new LoggingFrameSet(1, nullptr, 2));
  KxRefPtr<KxFrameSet> second(new LoggingFrameSet(2, nullptr, 3));
  a->AddFrameSet(first.get());
  a->AddFrameSet(second.get());
  b->AddFrameSet(second.get());

  manager.SetCurrentFrameByID(second->GetFrame(2)->GetID(), false);
  EXPECT_EQ(1, a->GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(2, a->GetCurrentFrameIndex().frameIndex);
  EXPECT_EQ(0, b->GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(2, b->GetCurrentFrameIndex().frameIndex);
  EXPECT_EQ((Log{"redraw 1", "redraw 2"}), log);
  log.clear();

  manager.RedrawViewsShowingFrameSet(1, true);
  EXPECT_EQ((Log{"repaint 1"}), log);

  manager.CreateDefaultAnimations(1);
  EXPECT_EQ(5, a->GetAnimationControl()->GetNumAnimationFrames());
  EXPECT_EQ(0, b->GetAnimationControl()->GetNumAnimationFrames());

  // Cameras follow the source; the repaint sees the source's navigation state, which
  // is taken back afterwards.
  KxMatrix4 moved;
  moved.m[13] = 2.0f;
  a->GetNavigationHandler()->SetViewMatrix(moved);
  a->GetNavigationHandler()->SetZoomFactor(4.0f);
  a->GetNavigationHandler()->SetNavigating(true);
  a->GetViewSettings().SetMoveAsMode(2);
  log.clear();
  manager.SyncCameras(a);
  EXPECT_EQ((Log{"repaint 2"}), log);
  EXPECT_TRUE(b->GetNavigationHandler()->GetViewMatrix() == moved);
  EXPECT_FLOAT_EQ(4.0f, b->GetNavigationHandler()->GetZoomFactor());
  EXPECT_FALSE(b->GetNavigationHandler()->IsNavigating());
  EXPECT_EQ(0, b->GetViewSettings().GetMoveAsMode());

  KxRefPtr<KxPlot> plot(new KxPlot(1));
  b->AddPlot(plot.get());
  manager.ClearViews();
  EXPECT_EQ(0, a->GetNumFrameSets());
  EXPECT_EQ(0, b->GetNumPlots());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(second.get()));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(plot.get()));
}

// The animation step with two views showing three frames each; the first view leads.
class KxViewManagerOnTimer : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_timer = new KxVMTestTimer(&m_log, "t");
    m_manager.SetTimerControl(m_timer);
    m_frameSet = KxRefPtr<KxFrameSet>(new LoggingFrameSet(1, nullptr, 3));
    for (int id : {1, 2}) {
      LoggingView* view = new LoggingView(id, &m_log, true);
      view->AddFrameSet(m_frameSet.get());
      view->CreateDefaultAnimation();
      m_manager.AddView(view);
    }
    Leader()->GetAnimationControl()->SetFrameChangeDelay(0, true);
    Leader()->GetAnimationControl()->SetRunning(true);
    m_log.clear();
  }
  KxView* Leader() { return m_manager.GetView(0); }
  KxView* Follower() { return m_manager.GetView(1); }

  Log m_log;
  KxViewManager m_manager{nullptr};
  KxVMTestTimer* m_timer = nullptr;
  KxRefPtr<KxFrameSet> m_frameSet;
};

TEST_F(KxViewManagerOnTimer, AllViewsAreDrawnBeforeAnyIsSwapped)
{
  ASSERT_TRUE(m_manager.IsTimerActive());
  EXPECT_TRUE(m_manager.OnTimer());
  EXPECT_EQ((Log{"draw 1", "draw 2", "swap 1", "swap 2", "start t"}), m_log);
  EXPECT_EQ(1, Leader()->GetAnimationControl()->GetCurrentAnimationFrameIndex());
  EXPECT_EQ(1, Follower()->GetAnimationControl()->GetCurrentFrameNumber());
  EXPECT_EQ(1, Follower()->GetCurrentFrameIndex().frameIndex);
}

TEST_F(KxViewManagerOnTimer, WhileOneNavigatesOnlyRedrawsAreAsked)
{
  Follower()->GetNavigationHandler()->SetNavigating(true);
  EXPECT_TRUE(m_manager.OnTimer());
  EXPECT_EQ((Log{"redraw 1", "redraw 2", "start t"}), m_log);
}

TEST_F(KxViewManagerOnTimer, ViewsOutsideTheTargetListAreSkipped)
{
  LoggingView* outside = new LoggingView(3, &m_log, true);
  outside->AddFrameSet(m_frameSet.get());
  outside->CreateDefaultAnimation();
  outside->GetNavigationHandler()->SetNavigating(true);  // ignored with the view
  m_manager.AddView(outside);
  m_manager.SetTargetViewIDs(KxIntArray(1, 2), -1);
  m_log.clear();
  EXPECT_TRUE(m_manager.OnTimer());
  EXPECT_EQ((Log{"draw 1", "draw 2", "swap 1", "swap 2", "start t"}), m_log);
  EXPECT_EQ(0, outside->GetAnimationControl()->GetCurrentFrameNumber());
}

TEST_F(KxViewManagerOnTimer, WithoutTargetOrChangeTheTimerIsKept)
{
  // A view without frames to follow and no plot: nothing to show but the leader.
  Leader()->GetAnimationControl()->SetRunning(false);
  EXPECT_FALSE(m_manager.IsTimerActive());
  m_log.clear();
  EXPECT_FALSE(m_manager.OnTimer());  // not running: no step, nothing listed
  EXPECT_TRUE(m_log.empty());         // and the timer is not re-armed

  Leader()->GetAnimationControl()->SetRunning(true);
  m_manager.SetTargetViewIDs(KxIntArray(9), -1);  // no such view: no target
  m_log.clear();
  EXPECT_FALSE(m_manager.OnTimer());
  EXPECT_EQ((Log{"start t"}), m_log);

  // A follower already at the step is listed only for a plot with marker lines.
  m_manager.ClearTargetViewIDs();
  Leader()->GetAnimationControl()->SetRunning(false);
  KxRefPtr<KxPlot> plot(new KxPlot(1));
  plot->SetShowMarkerLines(true);
  Follower()->AddPlot(plot.get());
  m_log.clear();
  EXPECT_TRUE(m_manager.OnTimer());
  EXPECT_EQ((Log{"draw 2", "swap 2"}), m_log);
}

TEST_F(KxViewManagerOnTimer, NullEntriesAreTolerated)
{
  m_manager.SetView(1, nullptr);
  m_log.clear();
  EXPECT_TRUE(m_manager.OnTimer());
  EXPECT_EQ((Log{"draw 1", "swap 1", "start t"}), m_log);
  m_manager.RedrawAll(false);
  m_manager.FitAllViews();
  m_manager.ValidateCurrentFrames(0);
  EXPECT_EQ(0, m_manager.GetFreeViewID());
}

}  // namespace
