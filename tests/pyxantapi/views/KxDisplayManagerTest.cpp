// The display manager owns the view, plot and frame-set managers, replaces them on
// request and empties the display without deleting them.
#include "KxDisplayManager.h"

#include <gtest/gtest.h>

#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxPlot.h"
#include "KxView.h"
#include "KxViewManager.h"

namespace {

// Managers and frame sets that tell the test when they are destroyed.
template <class M>
class KxdmCounted : public M {
 public:
  template <class... A>
  explicit KxdmCounted(int* deleted, A... args) : M(args...), m_deleted(deleted)
  {}
  ~KxdmCounted() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class KxdmCountedFrameSet : public KxFrameSet {
 public:
  KxdmCountedFrameSet(int id, bool* deleted) : KxFrameSet(id), m_deleted(deleted) {}

 protected:
  ~KxdmCountedFrameSet() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

}  // namespace

TEST(KxDisplayManager, ReplacedManagersAreDeletedAndTheHeldOneIsKept)
{
  int viewManagers = 0, plotManagers = 0, frameSetManagers = 0;
  {
    KxDisplayManager display(nullptr);
    ASSERT_NE(nullptr, display.GetViewManager());
    ASSERT_NE(nullptr, display.GetPlotManager());
    ASSERT_NE(nullptr, display.GetFrameSetManager());
    auto* views = new KxdmCounted<KxViewManager>(&viewManagers, &display);
    auto* plots = new KxdmCounted<KxPlotManager>(&plotManagers);
    auto* frameSets = new KxdmCounted<KxFrameSetManager>(&frameSetManagers, &display);
    display.SetViewManager(views);
    display.SetPlotManager(plots);
    display.SetFrameSetManager(frameSets);
    EXPECT_EQ(views, display.GetViewManager());
    EXPECT_EQ(plots, display.GetPlotManager());
    EXPECT_EQ(frameSets, display.GetFrameSetManager());
    // Installing the manager already held must neither delete it nor leave it dangling.
    display.SetViewManager(views);
    display.SetPlotManager(plots);
    display.SetFrameSetManager(frameSets);
    EXPECT_EQ(0, viewManagers + plotManagers + frameSetManagers);
    EXPECT_EQ(views, display.GetViewManager());
    EXPECT_EQ(frameSets, display.GetFrameSetManager());
    EXPECT_NE(nullptr, frameSets->GetDisplayLink());
    // A second replacement deletes the first replacement.
    display.SetPlotManager(new KxPlotManager());
    EXPECT_EQ(1, plotManagers);
  }
  // The destructor deletes the others.
  EXPECT_EQ(1, viewManagers);
  EXPECT_EQ(1, frameSetManagers);
}

TEST(KxDisplayManager, RemoveAllReleasesEveryHoldOfAFrameSet)
{
  KxDisplayManager display(nullptr);
  KxViewManager* views = display.GetViewManager();
  ASSERT_NE(nullptr, views);
  ASSERT_GE(views->AddView(new KxView(1)), 0);
  ASSERT_GE(views->AddView(new KxView(2)), 0);
  bool deleted = false;
  KxRefPtr<KxFrameSet> shown(new KxdmCountedFrameSet(5, &deleted));
  ASSERT_GE(views->GetView(0)->AddFrameSet(shown.get()), 0);
  ASSERT_GE(views->GetView(1)->AddFrameSet(shown.get()), 0);
  ASSERT_GE(display.GetFrameSetManager()->m_apFrameSets.Add(shown.get()), 0);
  ASSERT_EQ(4, KxRefCountClass::GetRefCount(shown.get()));

  display.RemoveAll();
  // Once per view and once by the frame-set manager; the test's own hold is the last.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(shown.get()));
  EXPECT_EQ(0, views->GetView(0)->GetNumFrameSets());
  EXPECT_EQ(0, display.GetFrameSetManager()->GetNumFrameSets());
  EXPECT_EQ(2, views->GetNumViews());  // the views stay
  EXPECT_FALSE(deleted);
  shown = KxRefPtr<KxFrameSet>();
  EXPECT_TRUE(deleted);
  display.RemoveAll();  // again on an empty display
}

TEST(KxDisplayManager, RemoveAllWithoutViewsStillEmptiesTheManagers)
{
  KxDisplayManager display(nullptr);
  KxRefPtr<KxFrameSet> held(KxFrameSet::Create(3));
  ASSERT_GE(display.GetFrameSetManager()->m_apFrameSets.Add(held.get()), 0);
  display.RemoveAll();
  EXPECT_EQ(0, display.GetFrameSetManager()->GetNumFrameSets());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(held.get()));
}
