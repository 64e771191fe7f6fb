// The view manager and the viewports: state matching between cases, the pending pick,
// the view a new one replaces, synchronous navigation, and the view commands through the
// command road with the main window's viewports.
#include <gtest/gtest.h>

#include <QStatusBar>
#include <memory>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxAnimationControl.h"
#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxNavigationHandler.h"
#include "KxQAPIViewWidget.h"
#include "KxQStatusBar.h"
#include "KxViewSettings.h"
#include "KxOZipArchive.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqUILink.h"
#include "MqUILinkWindow.h"
#include "MqView.h"
#include "MqViewManager.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewports.h"

namespace {

using apptest::Has;

// A project with two.kxf in Case 1 and three.kxf in Case 2; the state times are set by the
// cases of each test.
class StateMatchTest : public apptest::AppTest {
 protected:
  // Loads both files through commands, then finds the two cases by what their databases hold
  // instead of by case ID.
  void SetUp() override
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_TRUE(apptest::WriteText(m_folder.File("three.kxf"), apptest::ThreeStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
    ASSERT_EQ(256, Run("database add " + m_folder.File("three.kxf")));
    ASSERT_EQ(256, Run("case database two.kxf"));
    ASSERT_EQ(256, Run("case select Case 2"));
    ASSERT_EQ(256, Run("case database three.kxf"));
    MqViewCaseManager* cases = MqGetFrameSetManager();
    KxIntArray ids;
    ASSERT_TRUE(cases->GetCaseIDs(&ids));
    for (int i = 0; i < ids.GetCount(); i++) {
      MqViewCase* viewCase = cases->GetCaseByID(ids[i]);
      // The project also has cases without a database, and these are skipped before the metadata
      // is read. A database of two states goes to m_two, any other to m_three.
      const KxDatabase* database = viewCase->GetDatabase();
      if (!database) continue;
      (database->GetMetaData()->GetNumStates() == 2 ? m_two : m_three) = viewCase;
    }
    ASSERT_TRUE(m_two && m_three);
  }
  void TearDown() override { App()->CloseProject(); }
  // Overwrites the reference values in the loaded metadata, so one pair of files serves every row
  // of times. The loop ends at the shorter of the two lists: surplus times are ignored, and
  // surplus states keep the value they had.
  static void SetTimes(MqViewCase* viewCase, const std::vector<float>& times)
  {
    KxDatabaseMetaData* meta = viewCase->GetDatabase()->GetMetaData();
    for (int i = 0; i < meta->m_apStateInfo.GetSize() && i < int(times.size()); i++)
      meta->m_apStateInfo.GetAt(i)->m_fReferenceValue = times[size_t(i)];
  }
  // Turns a position, counted from 0 and not range-checked here, into the state's ID. The tests
  // think in positions while MatchStates takes and returns IDs.
  static int StateID(MqViewCase* viewCase, int position)
  {
    return viewCase->GetDatabase()->GetMetaData()->m_apStateInfo.GetAt(position)->m_iID;
  }

  apptest::ScratchFolder m_folder;
  MqViewCase* m_two = nullptr;
  MqViewCase* m_three = nullptr;
};

TEST_F(StateMatchTest, ByNearestValueOrElseByPosition)
{
  // This is a finite float, close to the largest one of about 3.4e38. The rows expect a state
  // carrying it to count as having no value.
  const float undefined = 3.0e38f;
  // In the first row 1.5 lies 0.5 from both 1 and 2, and the first wins. Undefined values switch
  // the whole request to positions: in the fifth row the value 5 alone would match position 2, but
  // the undefined state requested with it makes it position 1. The last row doesn't request the
  // undefined state, so 5 is matched by value and gives position 2. A position past the end
  // becomes the last one, as with 2 in a list of two.
  const struct {
    const char* what;
    bool fromThree;  // the reference is the three-state case
    std::vector<float> reference, other;
    std::vector<int> requested;  // positions in the reference
    std::vector<int> matched;    // positions in the other
  } cases[] = {
      {"nearest, first of a tie", true, {0, 1.5, 3}, {1, 2}, {1}, {0}},
      {"nearest of each", true, {0, 1.5, 3}, {0.1f, 2.9f}, {0, 2, 1}, {0, 1, 0}},
      {"undefined in the other: positions", true, {0, 1.5, 3}, {1, undefined}, {0, 1}, {0, 1}},
      {"past the shorter list: its last", true, {0, 1.5, 3}, {undefined, 1}, {2, 0}, {1, 0}},
      {"undefined requested state: positions", false, {undefined, 5}, {0, 1, 2}, {1, 0}, {1, 0}},
      {"an undefined state not requested", false, {undefined, 5}, {0, 1, 2}, {1}, {2}},
  };
  MqViewManager* views = MqGetViewManager();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MqViewCase* reference = c.fromThree ? m_three : m_two;
    MqViewCase* other = c.fromThree ? m_two : m_three;
    SetTimes(reference, c.reference);
    SetTimes(other, c.other);
    KxIntArray requested, matched;
    for (int p : c.requested) requested.Add(StateID(reference, p));
    // The leftover entry must be gone afterwards. If matches were appended to it, the count below
    // would be one too high.
    matched.Add(99);
    EXPECT_TRUE(views->MatchStates(reference, other, requested, &matched));
    // There is one match for each requested state, in the order requested, and the same state may
    // come back more than once, as in the second row.
    ASSERT_EQ(int(c.matched.size()), matched.GetCount());
    for (size_t i = 0; i < c.matched.size(); i++)
      EXPECT_EQ(StateID(other, c.matched[i]), matched[int(i)]) << i;
  }
  // A case without a database matches nothing.
  KxIntArray requested, matched;
  requested.Add(StateID(m_two, 0));
  MqViewCase* empty = MqGetFrameSetManager()->GetCaseByID(3);
  ASSERT_TRUE(empty && !empty->GetDatabase());
  EXPECT_FALSE(views->MatchStates(m_two, empty, requested, &matched));
}

// ---------------------------------------------------------------------------------------
// With the main window's viewports

class ViewportsTest : public apptest::AppTest {
 protected:
  // The window is registered and shown before the project is made, so that the project's views
  // have viewports to go into.
  void SetUp() override
  {
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
    ASSERT_EQ(256, Run("case database two.kxf"));
  }
  // The project is closed while the window and its view widgets still exist. The application's
  // pointer is then cleared before the window is deleted, so it never points to a destroyed
  // widget. The window was made without a parent, so the fixture has to delete it.
  void TearDown() override
  {
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  MqViewports* Viewports() const { return m_window->GetViewports(); }
  // The view IDs shown in the slots, 0 for an empty slot.
  std::vector<int> Slots() const
  {
    std::vector<int> ids;
    for (int i = 0; i < Viewports()->GetNumViewports(); i++) {
      KxQAPIViewWidget* widget = Viewports()->GetViewWidget(i);
      ids.push_back(widget && widget->GetView() ? widget->GetView()->GetID() : 0);
    }
    return ids;
  }
  std::string Status() const { return m_window->statusBar()->currentMessage().toStdString(); }

  apptest::ScratchFolder m_folder;
  MqMainWindow* m_window = nullptr;
};

TEST_F(ViewportsTest, APickReplacesThePendingOne)
{
  MqViewManager* views = MqGetViewManager();
  const struct {
    int mode;
    const char* text;
  } modes[] = {{1, "Select a rotation point"},
               {2, "Drag a rubber band to zoom"},
               {3, "Drag a rubber band around the elements to be added to the selected sets"},
               {4, "Drag a rubber band around the elements to be removed from the selected sets"},
               {5, ""},
               {7, "Pick the first point of the distance measurement"},
               {8, "Pick the last point of the distance measurement"},
               {9, ""}};
  // Modes 5 and 9 have no prompt and each follows a mode that has one, so the empty text also
  // shows that the earlier prompt is cleared.
  for (const auto& m : modes) {
    views->SetInteractionMode(m.mode);
    EXPECT_EQ(m.mode, views->GetInteractionMode());
    EXPECT_EQ(m.text, Status()) << m.mode;
  }
  MqObjectClass* traces = MqGetViewCaseObjectClass(64);
  // The arguments are the property ID, the name used in the prompt, the item type, the interaction
  // mode and the target. The item type picks the wording: 11 asks for a 3D coordinate and 1 for a
  // node.
  views->StartPropertyPick(1700, KxString(u"Seed point"), 11, 6, traces);
  EXPECT_EQ("Pick 3D coordinate to specify Seed point", Status());
  EXPECT_EQ(1700, views->GetPickPropertyID());
  // The second pick first releases the pick button of the first.
  MqUILink* link = App()->GetUILink();
  // Tracing makes the link print its calls to standard output. It is switched on only around the
  // second pick, so the call found in the captured text can't come from the first.
  link->SetTrace(true);
  std::string out;
  ::testing::internal::CaptureStdout();
  views->StartPropertyPick(307, KxString(u"Pos. 1"), 1, 7, traces);
  out = ::testing::internal::GetCapturedStdout();
  link->SetTrace(false);
  EXPECT_TRUE(Has(out, "MqUILink::SetPropWidgetPickButton()")) << out;
  // Mode 7 set by itself prompts for a distance measurement, but a property pick in the same mode
  // shows its own prompt.
  EXPECT_EQ("Pick Node to specify Pos. 1", Status());
  EXPECT_EQ(307, views->GetPickPropertyID());
  EXPECT_EQ(1, views->GetPickItemType());
  EXPECT_EQ(7, views->GetInteractionMode());
  // Cancelling has to undo everything the pick set: the mode, the property ID, the target and the
  // prompt.
  views->CancelInteraction();
  EXPECT_EQ(0, views->GetInteractionMode());
  EXPECT_EQ(-1, views->GetPickPropertyID());
  EXPECT_EQ(nullptr, views->GetPickTarget());
  EXPECT_EQ("", Status());
  // Off screen no button is ever pressed.
  EXPECT_FALSE(views->IsUserInputPending(nullptr));
}

TEST_F(ViewportsTest, ConfigurationsViewsToReplaceAndDrops)
{
  MqViewManager* views = MqGetViewManager();
  EXPECT_EQ(256, Run("view viewportcfg 3h"));
  EXPECT_EQ(6, Viewports()->GetConfiguration());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Slots());
  // Widget names count from 0, so the third slot has the name ending in 2.
  EXPECT_EQ("pMqAPIViewWidget2", Viewports()->GetViewWidget(2)->objectName().toStdString());
  // Every view of a new project shows a case and only View 1's has frames: the view to
  // replace is the least recently current one whose case has no frames.
  ASSERT_EQ(256, Run("view activate View 3"));
  ASSERT_EQ(256, Run("view activate View 2"));
  ASSERT_EQ(256, Run("view activate View 1"));
  // FindViewToReplace returns an index into the manager's views, not a view ID, hence the
  // conversion. Activating 3, 2 and 1 in that order makes View 3 the one of these that was current
  // longest ago.
  EXPECT_EQ(views->GetViewIndex(3), views->FindViewToReplace());
  // A new view goes in place of that one and becomes the current view.
  ASSERT_EQ(256, Run("view new"));
  ASSERT_EQ(256, Run("view activate New View"));
  // The ID of the new view isn't known beforehand, so it is read from the manager once the view
  // has been activated by name.
  const int created = views->GetCurrentViewID();
  EXPECT_EQ((std::vector<int>{1, 2, created}), Slots());
  EXPECT_TRUE(views->GetView(views->GetCurrentViewIndex())->IsWidgetVisible());
  KxIntArray visible;
  views->GetVisibleViewIDs(&visible);
  ASSERT_EQ(3, visible.GetCount());
  // The list doesn't follow the slots: the current view comes first although it sits in slot 2.
  EXPECT_EQ(created, visible[0]);

  // Dropping the view of slot 2 on the widget of slot 0 swaps the two.
  MqView* dropped = views->GetViewByID(created);
  EXPECT_TRUE(Viewports()->ShowViewInWidget(dropped, Viewports()->GetViewWidget(0)));
  EXPECT_EQ((std::vector<int>{created, 2, 1}), Slots());
  // The displaced view must know its new widget too, or the slots and the views would disagree
  // about who is shown where.
  EXPECT_EQ(Viewports()->GetViewWidget(2), views->GetViewByID(1)->GetWidget());
  // Mapping a view that already has a viewport succeeds and moves nothing.
  EXPECT_TRUE(Viewports()->MapViewIntoViewport(dropped, views));
  EXPECT_EQ((std::vector<int>{created, 2, 1}), Slots());

  EXPECT_EQ(256, Run("view viewportcfg 1"));
  EXPECT_EQ(1, Viewports()->GetConfiguration());
  EXPECT_EQ(1u, Slots().size());
  EXPECT_FALSE(Viewports()->IsStereoCapable());
}

// The document reads and sets the viewports through the UI link: the project keeps their
// layout and which view each shows, and a deleted view leaves no widget showing it.
TEST_F(ViewportsTest, TheProjectKeepsTheViewportsTheWindowDescribes)
{
  MqUILinkWindow* window = MqGetUILinkWindow();
  ASSERT_NE(nullptr, window);
  ASSERT_EQ(256, Run("view viewportcfg 3h"));
  EXPECT_TRUE(window->HasViewports());
  EXPECT_EQ(6, window->GetViewportConfiguration());
  ASSERT_EQ(3, window->GetNumViewports());
  MqViewManager* views = MqGetViewManager();
  // Swapping the views first gives the order 3, 2, 1, so the saved attributes can't be mistaken
  // for the initial order 1, 2, 3.
  ASSERT_TRUE(Viewports()->ShowViewInWidget(views->GetViewByID(3), Viewports()->GetViewWidget(0)));
  ASSERT_EQ((std::vector<int>{3, 2, 1}), Slots());
  for (int i = 0; i < 3; i++) EXPECT_EQ(Viewports()->GetView(i), window->GetViewportView(i)) << i;
  // An index equal to the number of viewports gives null.
  EXPECT_EQ(nullptr, window->GetViewportView(3));
  const std::string saved = m_folder.File("kept.jxp");
  ASSERT_EQ(256, Run("project saveas " + saved));
  KxZipArchive archive;
  ASSERT_TRUE(archive.Open(apptest::Kx(saved), 1));
  long long size = 0;
  // The smart pointer takes over the buffer and frees it as an array. The string below is built
  // with the returned size, so the data needs no terminating zero.
  std::unique_ptr<unsigned char[]> xml(archive.ReadDataRaw(KxString(u"Project.xml"), &size));
  ASSERT_TRUE(xml);
  EXPECT_TRUE(Has(std::string(reinterpret_cast<const char*>(xml.get()), size_t(size)),
                  "<ViewPorts ViewPortConfig=\"6\" View1=\"3\" View2=\"2\" View3=\"1\" />"));
  // The archive is closed before the same file is opened again as a project.
  archive.Close();
  // Reducing the window to one viewport first means that the three found after opening must come
  // from the saved layout.
  ASSERT_EQ(256, Run("view viewportcfg 1"));
  ASSERT_EQ(1, window->GetNumViewports());
  // Opening lays the views out again in the window's order, in the layout kept.
  ASSERT_EQ(256, Run("project open " + saved));
  EXPECT_EQ(6, window->GetViewportConfiguration());
  EXPECT_EQ(3, window->GetNumViewports());

  // The view of the middle viewport goes: no widget shows it any more.
  MqView* middle = views->GetViewByID(2);
  ASSERT_TRUE(middle && middle->IsWidgetVisible());
  QObject* widget = middle->GetWidget();
  ASSERT_EQ(Viewports()->GetViewWidget(1), widget);
  // The pointer to the middle view must not be used after this command, so the loop looks for its
  // ID in the slots.
  ASSERT_EQ(256, Run("view delete View 2"));
  for (int i = 0; i < Viewports()->GetNumViewports(); i++) EXPECT_NE(2, Slots()[size_t(i)]) << i;
}

// A view follows the source only if synchronisation is on, the view is shown, and both its
// projection and its kind of navigation match the source's. The views here each fail one of these
// conditions, except View 3, which follows until its navigation is changed.
TEST_F(ViewportsTest, SyncNavigationMovesOnlyShownLikeViews)
{
  MqViewManager* views = MqGetViewManager();
  ASSERT_EQ(256, Run("view viewportcfg 3h"));
  MqView* source = views->GetViewByID(1);
  MqView* parallel = views->GetViewByID(2);
  MqView* like = views->GetViewByID(3);
  MqView* hidden = views->GetViewByID(4);
  ASSERT_TRUE(source && parallel && like && hidden);
  ASSERT_FALSE(hidden->IsWidgetVisible());
  // Giving View 2 the opposite projection of the source makes it unlike, whatever the source
  // starts with.
  parallel->SetPerspective(!source->IsPerspective(), false);
  // The source's eye is placed on the z axis looking at the origin, so the z coordinate is enough
  // to tell whether a camera followed.
  const auto eyeZ = [](MqView* view) {
    KxVector eye, reference, up;
    view->GetNavigationHandler()->GetCamera(&eye, &reference, &up);
    return eye.z;
  };
  source->GetNavigationHandler()->SetLookAt(KxVector(0, 0, 42), KxVector(0, 0, 0),
                                            KxVector(0, 1, 0));
  // These are read after the source has moved but before any synchronisation, and serve as the
  // values that views left alone must keep.
  const float before[3] = {eyeZ(parallel), eyeZ(like), eyeZ(hidden)};
  views->SetSyncNavigation(false);
  views->SyncNavigation(source);
  EXPECT_FLOAT_EQ(before[1], eyeZ(like));
  views->SetSyncNavigation(true);
  views->SyncNavigation(source);
  EXPECT_NEAR(42.0f, eyeZ(like), 1e-3f);
  EXPECT_FLOAT_EQ(before[0], eyeZ(parallel));
  EXPECT_FLOAT_EQ(before[2], eyeZ(hidden));
  // Walk navigation is another kind of navigation.
  like->SetZoomNavigation(false);
  source->GetNavigationHandler()->SetLookAt(KxVector(0, 0, 7), KxVector(0, 0, 0),
                                            KxVector(0, 1, 0));
  views->SyncNavigation(source);
  // The source is now at 7, so staying at 42 shows that the last call passed this view by.
  EXPECT_NEAR(42.0f, eyeZ(like), 1e-3f);
  views->SetSyncNavigation(false);
}

TEST_F(ViewportsTest, AnimationStopsTwiceAndCopiesSettings)
{
  MqViewManager* views = MqGetViewManager();
  MqView* view = views->GetViewByID(1);
  ASSERT_EQ(256, Run("animation setup 1, -1"));
  KxAnimationControl* animation = view->GetAnimationControl();
  EXPECT_EQ(2, animation->GetNumAnimationFrames());
  EXPECT_TRUE(views->GoToAnimationFrame(1));
  EXPECT_EQ(1, animation->GetCurrentAnimationFrameIndex());
  // Frame 5 is past the last index, 1. The call still succeeds and goes to frame 0; wrapping by
  // the count would have given 5 % 2 = 1.
  EXPECT_TRUE(views->GoToAnimationFrame(5));
  EXPECT_EQ(0, animation->GetCurrentAnimationFrameIndex());
  EXPECT_TRUE(views->StepAnimation(true));
  EXPECT_EQ(1, animation->GetCurrentAnimationFrameIndex());
  // The first stop only stops, the second also rewinds.
  animation->SetRunning(true);
  ASSERT_EQ(256, Run("animation stop"));
  EXPECT_EQ(1, animation->GetCurrentAnimationFrameIndex());
  Run("animation stop");
  EXPECT_EQ(0, animation->GetCurrentAnimationFrameIndex());
  KxIntArray candidates;
  views->GetAnimationViewCandidates(views->GetViewByID(2), &candidates);
  ASSERT_EQ(1, candidates.GetCount());
  EXPECT_EQ(1, candidates[0]);

  // View 2 takes the case settings of view 1 but keeps its name.
  ASSERT_EQ(256, Run("view activate View 2"));
  ASSERT_EQ(256, Run("case database two.kxf"));
  MqView* target = views->GetViewByID(2);
  // The legend flags are made to differ, so that a copy can be told from no copy.
  view->GetViewSettings().SetShowLegend(!target->GetViewSettings().GetShowLegend());
  std::string out, err;
  EXPECT_EQ(16, Run("view copysettings nothing like it", &out, &err));
  EXPECT_TRUE(Has(err, "Couldn't find any views matching name \"nothing like it\"")) << err;
  const std::string log = m_folder.File("copy.jxc");
  ASSERT_EQ(256, Run("log " + log));
  // The first flag is off, which leaves the legend setting uncopied. Without flags, the second
  // command copies it.
  EXPECT_EQ(256, Run("view copysettings View 1, off", &out, &err)) << err;
  EXPECT_TRUE(Has(out, "Settings copied from view: View 1")) << out;
  EXPECT_NE(view->GetViewSettings().GetShowLegend(), target->GetViewSettings().GetShowLegend());
  EXPECT_EQ(256, Run("view copysettings View 1"));
  EXPECT_EQ(view->GetViewSettings().GetShowLegend(), target->GetViewSettings().GetShowLegend());
  EXPECT_EQ("View 2", apptest::Utf8(target->GetName()));
  // The log is closed before it is read, so that everything written has reached the file. The
  // logged line puts the name in quotes and writes out every flag, with those omitted from the
  // command as on.
  Handler()->CloseLogFile();
  EXPECT_TRUE(Has(apptest::ReadLog(log),
                  "view copysettings \"View 1\", off, on, on, on, on, on, on, on, on, on, on, on, "
                  "on\n"))
      << apptest::ReadLog(log);
}

}  // namespace

// This needs no fixture: a manager built by itself is asked for its initial state before any mode
// has been set.
TEST(MqViewManagerStart, AClickSelectsObjectsUntilAPickModeIsChosen)
{
  MqViewManager views(nullptr);
  EXPECT_TRUE(views.GetObjectSelection());
  EXPECT_EQ(0, views.GetInteractionMode());
}
