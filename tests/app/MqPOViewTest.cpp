// The property sheets of the views: the view class's descriptions and commands, and what
// a view's sheet pushes into the view and reads back from it.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxAnimationControl.h"
#include "KxBackground.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxLighting.h"
#include "KxRenderContext.h"
#include "KxSelection.h"
#include "KxStereo.h"
#include "KxViewSettings.h"
#include "MqCommandItem.h"
#include "MqGlobals.h"
#include "MqOCView.h"
#include "MqPOView.h"
#include "MqPropVal.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

using apptest::Utf8;

// Sends view commands to the application and checks them against the result code, the view with
// its light, stereo and animation objects, and the property sheet's values. The setup opens a
// project, takes its first view and the sheet with the same ID, and selects the view so that the
// commands reach it. Commands update both the view and the sheet, whereas a change made directly
// on the view shows in the sheet only after a read, which is why many tests call ReadAllValues
// before comparing.
class ViewSheetTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_EQ(256, Run("project new"));
    m_view = dynamic_cast<MqView*>(MqGetViewManager()->GetView(0));
    ASSERT_NE(nullptr, m_view);
    m_class = MqGetGlobalObjectClass(256);
    ASSERT_NE(nullptr, dynamic_cast<MqOCView*>(m_class));
    m_sheet = dynamic_cast<MqPOView*>(m_class->GetPropertiesObjectByID(m_view->GetID()));
    ASSERT_NE(nullptr, m_sheet);
    m_class->SelectObjectByID(m_view->GetID(), true, false, false);
  }
  void TearDown() override { App()->CloseProject(); }

  // Takes a property ID. ReadValue and ApplyValue on the sheet take an index instead, which
  // GetValueIndex finds from the ID.
  MqPropVal* Value(int id) const { return m_sheet->GetPropVal(id); }
  float Float(int id) const { return Value(id)->GetFloat(); }
  bool Enabled(int id) const { return Value(id)->IsEnabled(); }
  // The command line "view ..." and its result code; `out` receives what it wrote.
  int View(const std::string& rest, std::string* out = nullptr)
  {
    // m_err is passed on only together with `out`; after a call without `out` it still holds the
    // text of an earlier one.
    return Run("view " + rest, out, out ? &m_err : nullptr);
  }

  MqView* m_view = nullptr;
  MqObjectClass* m_class = nullptr;
  MqPOView* m_sheet = nullptr;
  std::string m_err;
};

// A render context that only says whether it has stereo buffers.
class StereoFlagContext : public KxRenderContext {
 public:
  // m_stereo belongs to the base class, so it can't be set in the initializer list and is assigned
  // in the body.
  explicit StereoFlagContext(bool stereo) { m_stereo = stereo; }
  bool IsValid() const override { return false; }
  void Destroy() override {}
  bool MakeCurrent() override { return false; }
  void ReleaseCurrent() override {}
  bool IsCurrent() const override { return false; }
  void SwapBuffers(bool) override {}
  KxWindowHandle GetWindowHandle() const override { return nullptr; }
  KxDeviceContext GetDeviceContext() const override { return nullptr; }
  bool IsUsable() const override { return false; }
};

}  // namespace

TEST(MqOCViewTable, DescriptionsGroupsAndCommands)
{
  MqObjectClass* views = MqCreateObjectClass(256, nullptr, nullptr);
  ASSERT_NE(nullptr, views);
  // The test holds its own reference while it inspects the class and gives it up with the Release
  // at the end.
  KxRefCountClass::AddRef(views);
  EXPECT_EQ("view", Utf8(views->GetCommandPrefix()));
  std::vector<int> groups;
  for (int i = 0; i < views->GetNumPropGroups(); i++)
    groups.push_back(views->GetPropGroup(i).m_iID);
  EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 99}), groups);
  int described = 0, separators = 0;
  // The conditional yields one of the two counters itself, so the increment lands on the one
  // chosen.
  for (int i = 0; i < views->GetNumPropInfos(); i++)
    (views->GetPropInfo(i)->GetKind() == MqPropInfo::kSeparator ? separators : described)++;
  EXPECT_EQ(53, described);
  EXPECT_EQ(9, separators);
  // A null help skips the check of the help text, while an empty string requires the text to be
  // empty.
  struct Row {
    int id;
    const char* keyword;
    const char* help;
  } rows[] = {
      {634, "lighbhsync", ""},        {636, "lighbhspec", "."}, {632, "lightconfigmode", "."},
      {650, "dropshadow", ""},        {637, "lightshdir", ""},  {653, "dropshadow color", nullptr},
      {1501, "anim maxfps", nullptr},
  };
  for (const Row& row : rows) {
    const MqPropInfo* info = views->GetPropInfoByID(row.id);
    ASSERT_NE(nullptr, info) << row.id;
    EXPECT_EQ(row.keyword, Utf8(info->m_sKeyword));
    if (row.help) EXPECT_EQ(row.help, Utf8(info->m_sHelpText)) << row.id;
  }
  const auto* focus = static_cast<const MqPropInfoEnum*>(views->GetPropInfoByID(626));
  EXPECT_EQ(2, focus->GetNumItems());
  // Position and value differ: the item at position 1 stores 2.
  EXPECT_EQ(2, focus->m_aiValues[1]);
  // The Html information is read-only and has no command.
  const MqPropInfo* html = views->GetPropInfoByID(613);
  EXPECT_TRUE(html->m_bReadOnly);
  EXPECT_EQ(nullptr, const_cast<MqPropInfo*>(html)->CreateCommandItem(KxString(u"view")));
  KxCommandItemArray items;
  // 52 property commands and select and unselect.
  EXPECT_EQ(54, views->AddCommands(items, false));
  KxRefCountClass::Release(views);
}

// The keyword of an item stores its value: "rotpoint" is 2; there is no item 1.
TEST_F(ViewSheetTest, EnumerationKeywordsStoreTheirValues)
{
  EXPECT_EQ(256, View("stereo focusmode fixeddist"));
  EXPECT_EQ(0, m_view->GetViewSettings().GetStereo()->GetFocusMode());
  EXPECT_EQ(256, View("stereo focusmode rotpoint"));
  EXPECT_EQ(2, Value(626)->GetInt());
  EXPECT_EQ(2, m_view->GetViewSettings().GetStereo()->GetFocusMode());
  EXPECT_EQ(256, View("lightconfigmode lcmultihead"));
  EXPECT_EQ(2, m_view->GetLightConfig()->GetType());
  // Setting the number directly goes round the keywords, and the gap between 0 and 2 is refused
  // there as well.
  EXPECT_FALSE(Value(626)->SetInt(1, nullptr));
}

TEST_F(ViewSheetTest, ClipDistancesKeepFrontBeforeBack)
{
  // A plane that would cross the other pushes it along. Front 5 passes the back at 4, which moves
  // to 5.5, a tenth beyond the new front; back 1 falls before the front at 2, which moves to 0.9,
  // a tenth short of the new back. In the last two rows nothing crosses and the other plane stays.
  struct Case {
    const char* line;
    float nearBefore, farBefore, nearAfter, farAfter;
  } cases[] = {
      {"clipfront 5", 1.0f, 4.0f, 5.0f, 5.5f},
      {"clipback 1", 2.0f, 8.0f, 0.9f, 1.0f},
      {"clipfront 3", 1.0f, 8.0f, 3.0f, 8.0f},
      {"clipback 6", 1.0f, 8.0f, 1.0f, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(m_view->SetClippingPlanes(c.nearBefore, c.farBefore));
    // The planes were set on the view behind the sheet's back, so the sheet has to catch up before
    // the command runs.
    m_class->ReadAllValues();
    EXPECT_EQ(256, View(c.line));
    float nearDistance = 0, farDistance = 0;
    m_view->GetClippingPlanes(&nearDistance, &farDistance);
    EXPECT_FLOAT_EQ(c.nearAfter, nearDistance);
    EXPECT_FLOAT_EQ(c.farAfter, farDistance);
    // The sheet must show the plane that was pushed along too, not just the one named in the
    // command.
    EXPECT_FLOAT_EQ(c.nearAfter, Float(630));
    EXPECT_FLOAT_EQ(c.farAfter, Float(631));
  }
}

// What the view refuses is an error: the value shows the view's state again.
TEST_F(ViewSheetTest, RefusedCameraValuesAreErrors)
{
  ASSERT_TRUE(m_view->SetClippingPlanes(1.0f, 4.0f));
  m_view->SetPerspective(true, false);
  m_class->ReadAllValues();
  // Remembered to show that refused clip distances leave the field of view alone.
  const float fov = Float(625);
  struct Case {
    const char* line;
    int id;
    float kept;
  } cases[] = {{"clipfront 0", 630, 1.0f}, {"clipback 0", 631, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string out;
    EXPECT_EQ(16, View(c.line, &out));
    // The two streams are joined because the test doesn't care which one carries the message.
    EXPECT_EQ(std::string::npos, (out + m_err).find("Set to 0")) << out;
    EXPECT_NE(std::string::npos, (out + m_err).find("out of range")) << out << m_err;
    EXPECT_FLOAT_EQ(c.kept, Float(c.id));
    float nearDistance = 0, farDistance = 0;
    m_view->GetClippingPlanes(&nearDistance, &farDistance);
    // Both planes are checked, since a refused distance must not push the other plane either.
    EXPECT_FLOAT_EQ(1.0f, nearDistance);
    EXPECT_FLOAT_EQ(4.0f, farDistance);
  }
  EXPECT_FLOAT_EQ(fov, Float(625));
}

TEST_F(ViewSheetTest, StereoSeparationIsAPercentage)
{
  EXPECT_EQ(256, View("stereo separation 25"));
  // The percentage is divided by 50: 25 gives 0.5, and 100 would give 2. Reading back multiplies,
  // so 1.0 shows as 50.
  EXPECT_FLOAT_EQ(0.5f, m_view->GetViewSettings().GetStereo()->GetSeparation());
  m_view->GetViewSettings().GetStereo()->SetSeparation(1.0f);
  m_class->ReadAllValues();
  EXPECT_FLOAT_EQ(50.0f, Float(628));
}

// Durations are whole milliseconds cut towards zero, read back in seconds.
TEST_F(ViewSheetTest, AnimationTimingInSeconds)
{
  KxAnimationControl* animation = m_view->GetAnimationControl();
  EXPECT_EQ(256, View("anim maxfps 10"));
  // 10 frames a second make 1000 / 10 = 100 milliseconds, shown as 0.1 seconds.
  EXPECT_FLOAT_EQ(0.1f, Float(1502));
  EXPECT_EQ(256, View("anim maxfps 25"));
  // The speed sets all three delays, here 1000 / 25 = 40. A start or stop delay therefore has to
  // be given after the speed, or it is overwritten.
  EXPECT_EQ(40, animation->GetFrameChangeDelay());
  EXPECT_EQ(40, animation->GetFirstFrameDelay());
  EXPECT_EQ(40, animation->GetLastFrameDelay());
  EXPECT_FLOAT_EQ(0.04f, Float(1502));
  EXPECT_FLOAT_EQ(0.04f, Float(1503));
  // To the nearest millisecond (0.29 is a little less in single precision).
  EXPECT_EQ(256, View("anim startdelay 0.29"));
  EXPECT_EQ(290, animation->GetFirstFrameDelay());
  EXPECT_EQ(256, View("anim stopdelay 2.5"));
  EXPECT_EQ(2500, animation->GetLastFrameDelay());
  // A duration beyond what the milliseconds hold is refused.
  EXPECT_EQ(16, View("anim stopdelay 1e10"));
  EXPECT_EQ(2500, animation->GetLastFrameDelay());
  EXPECT_FLOAT_EQ(2.5f, Float(1503));
}

// Scaled real time gives the frames of states at 0, 0.5 and 1.5 the durations T, 2T, 2T.
TEST_F(ViewSheetTest, ScaledRealTimeFollowsTheStateTimes)
{
  apptest::ScratchFolder folder;
  std::string three = apptest::ThreeStateKxF();
  ASSERT_TRUE(apptest::WriteText(folder.File("three.kxf"), three));
  ASSERT_EQ(256, Run("database add " + folder.File("three.kxf")));
  ASSERT_EQ(256, Run("case database three.kxf"));
  MqViewCase* viewCase = m_view->GetViewCase();
  KxIntArray states;
  viewCase->GetStateIDs(&states, false);
  // All three states are selected and turned into frames first, because the animation frames
  // created below are expected to match them one for one.
  ASSERT_TRUE(viewCase->SetSelectedStateIDs(&states));
  viewCase->SyncResultSelection(true);
  ASSERT_TRUE(viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr, -1, true));
  ASSERT_EQ(3, viewCase->GetNumFrames());
  KxAnimationControl* animation = m_view->GetAnimationControl();
  ASSERT_TRUE(animation->CreateDefaultAnimationFrames());
  ASSERT_EQ(3, animation->GetNumAnimationFrames());
  // States at the times 0, 0.5 and 1.5.
  const float times[] = {0.0f, 0.5f, 1.5f};
  for (int i = 0; i < 3; i++) {
    // An animation frame names a frame by index, and that frame names its state by ID, so the time
    // has to be written through both steps.
    KxFrame* frame = viewCase->GetFrame(animation->GetAnimationFrame(i)->GetFrameIndex());
    KxDataState* state = viewCase->GetDatabase()->GetState(frame->GetStateID());
    ASSERT_NE(nullptr, state);
    // The times are written into the states by hand to get uneven gaps; the view must then report
    // the same times for its frames.
    state->GetStateInfo()->m_fReferenceValue = times[i];
    float t = -1;
    ASSERT_TRUE(m_view->GetFrameReferenceValue(i, &t));
    EXPECT_EQ(times[i], t);
  }
  EXPECT_EQ(256, View("anim maxfps 10"));
  EXPECT_EQ(256, View("anim scaledrealtime on"));
  // At 10 frames a second T is 100. The gaps between the states are 0.5 and 1.0, so the second
  // frame lasts twice as long as the first. The last one has no state after it and lasts as long
  // as the one before.
  const float expected[] = {100.0f, 200.0f, 200.0f};
  for (int i = 0; i < 3; i++)
    EXPECT_FLOAT_EQ(expected[i], animation->GetAnimationFrame(i)->GetTime()) << i;
  // A new speed scales them again while scaled real time is on.
  EXPECT_EQ(256, View("anim maxfps 20"));
  // T is now 1000 / 20 = 50, so the second frame lasts 2T = 100.
  EXPECT_FLOAT_EQ(100.0f, animation->GetAnimationFrame(1)->GetTime());
  EXPECT_EQ(256, View("anim scaledrealtime off"));
  // Switching off leaves negative times on the frames instead of the last scaled durations.
  for (int i = 0; i < 3; i++) EXPECT_LT(animation->GetAnimationFrame(i)->GetTime(), 0.0f);
}

// Switching the configuration re-reads the lighting values and decides which of them
// can be edited; values of another configuration read 0.
TEST_F(ViewSheetTest, LightConfigurationSwitch)
{
  // The flags tell which groups of values can be edited: 634 to 636 for the headlight, 637 to 640
  // for the sun, 641 to 647 for the multiple headlights. The configuration with sun and headlight
  // opens two groups at once. The primary intensity reads 0.75 where the configuration has one and
  // 0 elsewhere.
  struct Case {
    const char* item;
    int type;
    bool head, sun, multi;
    float primary;
  } cases[] = {
      {"lcsunhead", 1, true, true, false, 0.0f},
      {"lcmultihead", 2, false, false, true, 0.75f},
      {"lcbasichead", 0, true, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(256, View(std::string("lightconfigmode ") + c.item));
    ASSERT_NE(nullptr, m_view->GetLightConfig());
    EXPECT_EQ(c.type, m_view->GetLightConfig()->GetType());
    EXPECT_TRUE(Enabled(633));
    for (int id = 634; id <= 636; id++) EXPECT_EQ(c.head, Enabled(id)) << id;
    for (int id = 637; id <= 640; id++) EXPECT_EQ(c.sun, Enabled(id)) << id;
    for (int id = 641; id <= 647; id++) EXPECT_EQ(c.multi, Enabled(id)) << id;
    EXPECT_FLOAT_EQ(c.primary, Float(641));
    // The ambient intensity exists in all three configurations, so 633 stays enabled and follows
    // whichever is in use.
    EXPECT_FLOAT_EQ(m_view->GetLightConfig()->GetAmbientIntensity(), Float(633));
  }
  // A view without a configuration reads 0 and takes no intensity.
  m_view->SetLightConfig(nullptr);
  m_class->ReadAllValues();
  EXPECT_EQ(0, Value(632)->GetInt());
  for (int id : {633, 635, 636, 639, 641}) EXPECT_FLOAT_EQ(0.0f, Float(id)) << id;
  // The command still reports 256 although there is no configuration to take the value, and it
  // must not create one.
  EXPECT_EQ(256, View("lightambint 0.5"));
  EXPECT_EQ(nullptr, m_view->GetLightConfig());
}

TEST_F(ViewSheetTest, SyncedIntensitiesFollowEachOther)
{
  // Going through another configuration first makes the next command a real change; repeating the
  // one already in use could return 257.
  EXPECT_EQ(256, View("lightconfigmode lcsunhead"));
  EXPECT_EQ(256, View("lightconfigmode lcbasichead"));
  auto* basic = dynamic_cast<KxLightConfigBasicHeadlight*>(m_view->GetLightConfig());
  ASSERT_NE(nullptr, basic);
  EXPECT_EQ(256, View("lightbhdiff 0.4"));
  // Shows that the two intensities are independent before the switch, so that the equality after
  // it is the switch's doing.
  EXPECT_NE(0.4f, basic->GetSpecularIntensity());
  EXPECT_EQ(256, View("lighbhsync on"));
  // Turning the switch on copies the diffuse value to the specular one at once, without waiting
  // for the next change.
  EXPECT_FLOAT_EQ(0.4f, basic->GetSpecularIntensity());
  EXPECT_EQ(256, View("lightbhdiff 0.3"));
  EXPECT_FLOAT_EQ(0.3f, basic->GetSpecularIntensity());
  EXPECT_FLOAT_EQ(0.3f, Float(636));
  EXPECT_EQ(256, View("lighbhspec 0.7"));
  // The coupling works in both directions: a new specular value is written to the diffuse one, in
  // the light and in the sheet.
  EXPECT_FLOAT_EQ(0.7f, basic->GetDiffuseIntensity());
  EXPECT_FLOAT_EQ(0.7f, Float(635));

  EXPECT_EQ(256, View("lightconfigmode lcsunhead"));
  auto* sun = dynamic_cast<KxLightConfigSunAndHeadlight*>(m_view->GetLightConfig());
  ASSERT_NE(nullptr, sun);
  // The headlight sync holds for the new configuration's headlight too.
  EXPECT_EQ(256, View("lightbhdiff 0.2"));
  EXPECT_FLOAT_EQ(0.2f, sun->GetHeadlightSpecularIntensity());
  EXPECT_EQ(256, View("lightshsundiff 0.6"));
  // The sun has a switch of its own, so the headlight's switch, still on here, must not couple the
  // sun's intensities.
  EXPECT_NE(0.6f, sun->GetSunSpecularIntensity());
  EXPECT_EQ(256, View("lightshsunsync on"));
  EXPECT_FLOAT_EQ(0.6f, sun->GetSunSpecularIntensity());
  EXPECT_EQ(256, View("lightshsunspec 0.1"));
  EXPECT_FLOAT_EQ(0.1f, sun->GetSunDiffuseIntensity());
  EXPECT_FLOAT_EQ(0.1f, Float(639));
  EXPECT_EQ(256, View("lightshdir 0 1 0"));
  EXPECT_EQ(KxVector(0, 1, 0), sun->GetSunDirection());
}

TEST_F(ViewSheetTest, ProjectionAndStereoDecideWhatCanBeEdited)
{
  m_view->SetPerspective(true, false);
  m_class->ReadAllValues();
  // Perspective decides between two values: 625, the field of view, can be edited with it, and 611
  // only without it.
  EXPECT_FALSE(Enabled(611));
  EXPECT_TRUE(Enabled(625));
  // Without stereo in use none of the stereo values can be edited.
  for (int id : {626, 627, 628}) EXPECT_FALSE(Enabled(id)) << id;
  m_view->SetPerspective(false, false);
  // A stereo render context with the view's stereo switched on: quad-buffer stereo.
  KxStereo* stereo = m_view->GetViewSettings().GetStereo();
  stereo->SetEnabled(true);
  // Starts from the fixed distance, the mode in which the focal distance 627 can be edited.
  stereo->SetFocusMode(0);
  StereoFlagContext context(true);
  // The context is a local variable, so the draw context must not delete it, and it has to be
  // released from there before the test ends.
  context.SetAutoDelete(false);
  m_view->GetDrawContext()->SetRenderContext(&context);
  // Takes both the context's stereo buffers and the view's own switch: further down, turning the
  // switch off ends it while the same context is still set.
  EXPECT_TRUE(m_view->IsHardwareStereo());
  EXPECT_FALSE(m_view->IsSoftwareStereo());
  m_class->ReadAllValues();
  EXPECT_TRUE(Enabled(611));
  EXPECT_FALSE(Enabled(625));
  for (int id : {626, 627, 628}) EXPECT_TRUE(Enabled(id)) << id;
  // Following the rotation point needs no focal distance.
  EXPECT_EQ(256, View("stereo focusmode rotpoint"));
  m_class->UpdateEnabledStates();
  EXPECT_FALSE(Enabled(627));
  EXPECT_TRUE(Enabled(626));
  stereo->SetEnabled(false);
  EXPECT_FALSE(m_view->IsHardwareStereo());
  m_view->GetDrawContext()->ReleaseRenderContext();
}

TEST_F(ViewSheetTest, DescriptionSwitches)
{
  // The rows build on each other. Turning the custom description on hides the title and opens the
  // text 615; turning the description off closes both 614 and 615. The fifth row still expects
  // 256, so switching the custom description off counts as a change even after the description is
  // off.
  struct Case {
    const char* line;
    bool title, customEnabled, textEnabled;
  } cases[] = {
      // A new view shows its description.
      {"description off", false, false, false},       {"description on", true, true, false},
      {"customdescription on", false, true, true},    {"description off", false, false, false},
      {"customdescription off", false, false, false}, {"description on", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(256, View(c.line));
    EXPECT_EQ(c.title, m_view->GetViewSettings().GetShowTitle());
    EXPECT_EQ(c.customEnabled, Enabled(614));
    EXPECT_EQ(c.textEnabled, Enabled(615));
  }
  // The quotes keep the two words together as one value and are not stored.
  EXPECT_EQ(256, View("customdescriptiontext \"Left wing\""));
  EXPECT_EQ("Left wing", Utf8(m_view->GetCustomDescription()));
}

TEST_F(ViewSheetTest, SettingsReachTheViewAndComeBack)
{
  EXPECT_EQ(256, View("color 10 20 30"));
  const unsigned char* center = m_view->GetViewSettings().GetBackground().GetCenterColor();
  EXPECT_EQ(KxColor3ub(10, 20, 30), KxColor3ub(center[0], center[1], center[2]));
  // Text is chosen to stand out against the new background.
  const unsigned char* text = m_view->GetViewSettings().GetDrawSettings().GetTextColor();
  // The sum is above 384 when the channels average more than 128, so light text is expected on
  // this dark background.
  EXPECT_GT(text[0] + text[1] + text[2], 3 * 128);
  struct Switch {
    const char* keyword;
    int id;
  } switches[] = {{"legends", 619},
                  {"axis", 620},
                  {"infobox", 618},
                  {"navcube", 660},
                  {"dropshadow", 650},
                  {"twosided", 622},
                  {"renderfastsingleframe", 621},
                  {"disablerotation", 607},
                  {"originaxis", 661}};
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.keyword);
    // Each switch is turned the other way, then read back from the view after the value
    // was turned back by hand.
    const bool set = !Value(s.id)->GetBool();
    ASSERT_EQ(256, View(std::string(s.keyword) + (set ? " on" : " off")));
    Value(s.id)->SetBool(!set, nullptr);
    int flags = 0;
    ASSERT_TRUE(m_sheet->ReadValue(m_sheet->GetValueIndex(s.id), &flags));
    EXPECT_EQ(set, Value(s.id)->GetBool());
  }
  EXPECT_TRUE(m_view->IsFastSingleFrameOwn());
  EXPECT_EQ(256, View("modelscaley 2"));
  // Only the y factor is given; x and z have to stay at 1.
  EXPECT_EQ(KxVector(1, 2, 1), m_view->GetModelScaleFactors());
  // Change detection: a read that finds the same state reports it.
  int flags = 0;
  ASSERT_TRUE(m_sheet->ReadValue(m_sheet->GetValueIndex(604), &flags));
  EXPECT_EQ(MqPropVal::kUnchanged, flags);
  ASSERT_TRUE(m_sheet->ReadValue(m_sheet->GetValueIndex(619), &flags));
  // Not every property reports this: 619 was read back in the loop above and not changed since,
  // yet its flags are 0. The call also has to clear the kUnchanged left in the variable.
  EXPECT_EQ(0, flags);
}

// A sheet whose view is gone takes and gives nothing.
TEST_F(ViewSheetTest, ASheetWithoutItsViewFails)
{
  const int index = m_sheet->GetValueIndex(601);
  // From here the sheet looks for a view with an ID that none has. The index was fetched before,
  // while the sheet was still whole.
  m_sheet->SetID(9999);
  // Starting from -1 shows that the failing call writes the 0 itself.
  int errorFlags = -1, updateFlags = -1;
  EXPECT_FALSE(m_sheet->ApplyValue(index, &errorFlags, &updateFlags));
  EXPECT_EQ(0, errorFlags);
  EXPECT_EQ(0, updateFlags);
  int flags = -1;
  const KxColor3ub before = Value(601)->GetColor();
  EXPECT_FALSE(m_sheet->ReadValue(index, &flags));
  EXPECT_EQ(0, flags);
  EXPECT_EQ(before, Value(601)->GetColor());
  // Nothing is compared here; the call only has to get by without a view.
  m_sheet->UpdateEnabledStates();
  // The sheet gets its view back before TearDown closes the project.
  m_sheet->SetID(m_view->GetID());
}

// A picked face sets the sun to shine onto it; a pick without a hit or without the part
// changes nothing.
TEST_F(ViewSheetTest, PickingAFaceAimsTheSun)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("two.kxf"), apptest::TwoStateKxF()));
  ASSERT_EQ(256, Run("database add " + folder.File("two.kxf")));
  ASSERT_EQ(256, Run("case database two.kxf"));
  ASSERT_EQ(256, View("lightconfigmode lcsunhead"));
  // A known direction to start from, so that a pick which changes nothing can be told from one
  // that does.
  ASSERT_EQ(256, View("lightshdir 1 0 0"));
  MqViewCase* viewCase = m_view->GetViewCase();
  ASSERT_NE(nullptr, viewCase);
  ASSERT_GT(viewCase->GetNumFrames(), 0);
  KxPart* part = viewCase->GetFrame(0)->GetPart(0);
  ASSERT_NE(nullptr, part);
  KxVector normal;
  // Polygon 0 of part 0 is the face that the successful pick below names.
  part->GetPolygonNormal(normal, 0);
  auto* sun = dynamic_cast<KxLightConfigSunAndHeadlight*>(m_view->GetLightConfig());
  ASSERT_NE(nullptr, sun);

  KxPickResult none;
  EXPECT_FALSE(m_class->OnPick(637, 1, &none, viewCase));
  KxPickItem item;
  item.frame.iIdx = 0;
  item.part.iIdx = 7;  // no such part
  item.iPolygonIdx = 0;
  KxPickResult stray;
  ASSERT_TRUE(stray.Add(item));
  // The frame and polygon are valid, so the missing part alone has to make the pick fail.
  EXPECT_FALSE(m_class->OnPick(637, 1, &stray, viewCase));
  EXPECT_EQ(KxVector(1, 0, 0), sun->GetSunDirection());

  item.part.iIdx = 0;
  KxPickResult hit;
  ASSERT_TRUE(hit.Add(item));
  EXPECT_TRUE(m_class->OnPick(637, 1, &hit, viewCase));
  // The direction is the way the light travels, so shining onto the face means running against its
  // normal.
  EXPECT_EQ(-normal, sun->GetSunDirection());
  // The sheet is compared without a read in between: the pick itself must bring its value up to
  // date.
  EXPECT_EQ(-normal, Value(637)->GetVector());
}

// The sheet's workspace entry brings a view back: its values, loaded and applied in the
// class's order, restore what was changed since it was written.
TEST_F(ViewSheetTest, TheWorkspaceEntryRestoresTheView)
{
  // The order matters. The light configuration comes before the intensities that only it has, and
  // the speed before the start delay, which it would otherwise overwrite. A line may repeat what
  // is already set, so only the error code 16 is ruled out.
  for (const char* line :
       {"color 10 20 30", "legends off", "axis on", "autoclip off", "clipfront 3", "clipback 9",
        "lightconfigmode lcmultihead", "lightmhpriint 0.4", "lightmhfillazi 20", "anim maxfps 10",
        "anim startdelay 0.5", "stereo separation 30", "dropshadow on"})
    ASSERT_NE(16, View(line)) << line;
  TiXmlElement element("View");
  ASSERT_TRUE(m_sheet->Save(&element));

  // Moves the view away from the saved state, to another kind of light configuration and to clip
  // planes lying wholly beyond the saved 3 and 9, so that a restore that did nothing would show.
  for (const char* line :
       {"color 200 200 200", "legends on", "axis off", "clipfront 20", "clipback 40",
        "lightconfigmode lcbasichead", "anim maxfps 25", "stereo separation 80", "dropshadow off"})
    ASSERT_NE(16, View(line)) << line;
  ASSERT_TRUE(m_sheet->Load(&element));
  // Loading fills the sheet's values, and this pushes them into the view. The class's order has to
  // put the light configuration before its intensities and the speed before the delays.
  m_sheet->ApplyAllValues();

  KxViewSettings& settings = m_view->GetViewSettings();
  const unsigned char* center = settings.GetBackground().GetCenterColor();
  EXPECT_EQ(KxColor3ub(10, 20, 30), KxColor3ub(center[0], center[1], center[2]));
  EXPECT_FALSE(settings.GetShowLegend());
  EXPECT_TRUE(settings.GetAxisCross().GetShowFixed());
  float nearDistance = 0, farDistance = 0;
  m_view->GetClippingPlanes(&nearDistance, &farDistance);
  EXPECT_FLOAT_EQ(3.0f, nearDistance);
  EXPECT_FLOAT_EQ(9.0f, farDistance);
  // The cast fails unless the restore has replaced the basic headlight that was set in between.
  auto* multi = dynamic_cast<KxLightConfigMultiHeadlight*>(m_view->GetLightConfig());
  ASSERT_NE(nullptr, multi);
  EXPECT_FLOAT_EQ(0.4f, multi->GetPrimaryIntensity());
  EXPECT_FLOAT_EQ(20.0f, multi->GetFillAzimuth());
  EXPECT_EQ(100, m_view->GetAnimationControl()->GetFrameChangeDelay());
  // Stays 500 only if the start delay is applied after the speed, which sets this delay to 100.
  EXPECT_EQ(500, m_view->GetAnimationControl()->GetFirstFrameDelay());
  // 30 percent divided by 50.
  EXPECT_FLOAT_EQ(0.6f, settings.GetStereo()->GetSeparation());
}
