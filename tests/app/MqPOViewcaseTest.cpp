// The property sheets of the cases: the case class's descriptions and commands, and what
// a case's sheet pushes into the case (part records, attributes, result transform,
// mirror) and reads back.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxFrameSetAttributes.h"
#include "KxMirrorHandler.h"
#include "KxQBusyGuard.h"
#include "KxResultTransform.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "MqGlobals.h"
#include "MqOCViewcase.h"
#include "MqPOViewcase.h"
#include "MqPropVal.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::Utf8;

// Each test starts on a new project and its first case. The pointers below are borrowed from the
// project and the global class table, so nothing here deletes them, and they must not be used once
// TearDown has closed the project.
class CaseSheetTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_EQ(256, Run("project new"));
    m_case = MqGetFrameSetManager()->GetCaseAt(0);
    ASSERT_NE(nullptr, m_case);
    m_class = MqGetGlobalObjectClass(512);
    // dynamic_cast gives null for a null pointer as well as for a wrong type, so this one check
    // covers both a missing class and a class of another type. The sheet below is checked the same
    // way.
    ASSERT_NE(nullptr, dynamic_cast<MqOCViewcase*>(m_class));
    m_sheet = dynamic_cast<MqPOViewcase*>(m_class->GetPropertiesObjectByID(m_case->GetID()));
    ASSERT_NE(nullptr, m_sheet);
    m_class->SelectObjectByID(m_case->GetID(), true, false, false);
  }
  void TearDown() override { App()->CloseProject(); }

  // Attaches a small model for the tests that need part records, frames or a result transform. A
  // failed ASSERT ends just this helper; the calling test runs on, already marked as failed.
  void OpenModel()
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
    ASSERT_EQ(256, Run("case database two.kxf"));
    // Node labels and normals are stored per part record, so the tests of those switches would
    // prove nothing with zero records.
    ASSERT_GT(m_case->GetNumPartAttributes(), 0);
    m_class->SelectObjectByID(m_case->GetID(), true, false, false);
  }
  // Callers use the result without a null check, so the id has to be one that the sheet holds.
  MqPropVal* Value(int id) const { return m_sheet->GetPropVal(id); }
  bool Enabled(int id) const { return Value(id)->IsEnabled(); }
  // Puts the class's command prefix in front: Command("mirror repeat 3") runs "case mirror repeat
  // 3".
  int Command(const std::string& rest) { return Run("case " + rest); }
  // Pulls the case's present state into the sheet. It is needed wherever a test changes the case
  // directly, because the sheet's values are then older than the case.
  void ReadBack() { m_class->ReadAllValues(); }

  apptest::ScratchFolder m_folder;
  MqViewCase* m_case = nullptr;
  MqObjectClass* m_class = nullptr;
  MqPOViewcase* m_sheet = nullptr;
};

}  // namespace

TEST(MqOCViewcaseTable, DescriptionsItemsAndLimits)
{
  MqObjectClass* cases = MqCreateObjectClass(512, nullptr, nullptr);
  ASSERT_NE(nullptr, cases);
  // The class is reference counted. This reference is held for the whole test and given back by
  // the Release at the end, so cases must not be touched after that.
  KxRefCountClass::AddRef(cases);
  EXPECT_EQ("case", Utf8(cases->GetCommandPrefix()));
  // Separators sit in the same list but carry no value, so they are left out of the count. A new
  // property description changes the 23.
  int described = 0;
  for (int i = 0; i < cases->GetNumPropInfos(); i++)
    if (cases->GetPropInfo(i)->GetKind() != MqPropInfo::kSeparator) described++;
  EXPECT_EQ(23, described);
  EXPECT_EQ(3, cases->GetNumPropGroups());
  const auto* type = static_cast<const MqPropInfoEnum*>(cases->GetPropInfoByID(1615));
  // The colon belongs to the keyword, which is why commands are written "mirror type: xaxis".
  EXPECT_EQ("mirror type:", Utf8(type->m_sKeyword));
  EXPECT_EQ("Mirror type", Utf8(type->m_sLabel));
  // Find answers -1 for a value that is not in the list: 0 is not among the mirror types offered.
  EXPECT_EQ(-1, type->m_aiValues.Find(0));
  // The repeat count takes 0 to 100.
  MqPropVal* repeat = cases->GetPropInfoByID(1601)->CreateValue(true);
  for (const char* text : {"0", "100"}) EXPECT_TRUE(repeat->FromText(KxString(text), nullptr));
  for (const char* text : {"101", "-1"}) {
    // Cleared for each text, so the bit set by "101" cannot make the check of "-1" pass. The check
    // masks that one bit and accepts others beside it.
    int flags = 0;
    EXPECT_FALSE(repeat->FromText(KxString(text), &flags)) << text;
    EXPECT_EQ(MqPropVal::kOutOfRange, flags & MqPropVal::kOutOfRange) << text;
  }
  delete repeat;
  KxRefCountClass::Release(cases);
}

TEST_F(CaseSheetTest, NodeLabelsAndNormalsOnEveryRecord)
{
  OpenModel();
  // With three records the loop below shows that a switch reaches every record and not just the
  // first.
  ASSERT_TRUE(m_case->SetNumPartAttributes(3));
  EXPECT_EQ(256, Command("shownodenumbers on"));
  EXPECT_EQ(256, Command("drawnormals on"));
  for (int i = 0; i < 3; i++) {
    // The starting values differ from the expected 2 and true, so a getter that succeeds without
    // writing is still caught.
    int type = -1;
    bool normals = false;
    ASSERT_TRUE(m_case->GetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, &type, i, i));
    ASSERT_TRUE(m_case->GetPartAttributesBool(KX_PB_PA_DRAW_NORMALS, &normals, i, i));
    EXPECT_EQ(2, type) << i;
    EXPECT_TRUE(normals) << i;
  }
  ReadBack();
  EXPECT_TRUE(Value(551)->GetBool());
  EXPECT_TRUE(Value(552)->GetBool());
  // Records that differ, or all showing index labels, read as off.
  struct Case {
    // first goes to record 0 and others to records 1 and 2. The row {2, 1} gives labels 2, 1, 1
    // and reads as off; {2, 2} gives 2, 2, 2 and reads as on.
    int first, others;
    bool on;
  } cases[] = {{2, 1, false}, {1, 1, false}, {0, 2, false}, {2, 2, true}};
  for (const Case& c : cases) {
    // The range 0 to -1 covers all records, so it has to be written before record 0 gets its own
    // value. For {0, 2} the records go from 2, 2, 2 to 0, 2, 2; in the other order the difference
    // would be lost.
    m_case->SetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, c.others, 0, -1);
    m_case->SetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, c.first, 0, 0);
    ReadBack();
    EXPECT_EQ(c.on, Value(551)->GetBool()) << c.first << " " << c.others;
  }
  EXPECT_EQ(256, Command("shownodenumbers off"));
  int type = -1;
  ASSERT_TRUE(m_case->GetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, &type, 0, -1));
  EXPECT_EQ(0, type);
}

// Without part records (no model) the switches change nothing and read as off; without a
// database the reference frame reads its fallbacks.
TEST_F(CaseSheetTest, FallbacksWithoutModelOrDatabase)
{
  ASSERT_EQ(0, m_case->GetNumPartAttributes());
  // The command still answers 256 although there is no record to change; the read-back below shows
  // that the switch did not stick.
  EXPECT_EQ(256, Command("shownodenumbers on"));
  ReadBack();
  EXPECT_FALSE(Value(551)->GetBool());
  EXPECT_FALSE(Value(557)->GetBool());
  EXPECT_EQ(1, Value(558)->GetInt());
  EXPECT_EQ(KxVector(0, 0, 0), Value(559)->GetVector());
  EXPECT_EQ(KxVector(0, 0, 1), Value(560)->GetVector());
  EXPECT_FLOAT_EQ(0.0f, Value(561)->GetFloat());
  // The Apply button of a case without frames to build does no harm.
  EXPECT_EQ(256, Command("applytransformations"));
}

TEST_F(CaseSheetTest, CreaseAngleInRadiansMarksTheFramesChanged)
{
  OpenModel();
  const unsigned int stamp = m_case->GetChangeStamp();
  EXPECT_EQ(256, Command("outlinecreaseangle 90"));
  // The command takes degrees and the case keeps radians: 90 * pi / 180 = 1.5707964. The sheet
  // converts back when it reads, so 90 is compared with a small tolerance.
  EXPECT_NEAR(1.5707964f, m_case->GetAttributes().GetOutlineCreaseAngle(), 1e-6f);
  EXPECT_NE(stamp, m_case->GetChangeStamp());
  ReadBack();
  EXPECT_NEAR(90.0f, Value(553)->GetFloat(), 1e-4f);
  EXPECT_EQ(256, Command("undeformedmodel on"));
  EXPECT_TRUE(m_case->GetAttributes().m_bShowUndeformedModel);
}

TEST_F(CaseSheetTest, ResultTransformAndItsEnableRules)
{
  OpenModel();
  // The transform is reached through the case's database, so the model has to be open before this
  // line.
  KxResultTransform* transform = m_case->GetDatabase()->GetInterface()->GetResultTransform();
  struct Case {
    const char* type;
    bool origin, rotation;
  } cases[] = {
      {"cylindrical", true, false}, {"spherical", true, false}, {"cartesian", false, true}};
  // This comes before the loop because with the transform off all five frame values are disabled,
  // whatever the frame type.
  EXPECT_EQ(256, Command("transformresults on"));
  EXPECT_TRUE(transform->IsEnabled());
  // The sheet read the case's cartesian frame when the database came: asking for it again
  // changes nothing.
  EXPECT_EQ(257, Command("referenceframetype cartesian"));
  // The row order matters: each type differs from the one before it, so each command answers 256.
  // With cartesian first, the first command would answer 257.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(256, Command(std::string("referenceframetype ") + c.type));
    EXPECT_TRUE(Enabled(558));
    for (int id : {559, 560}) EXPECT_EQ(c.origin, Enabled(id)) << id;
    for (int id : {561, 562}) EXPECT_EQ(c.rotation, Enabled(id)) << id;
  }
  // The loop ended on cartesian, where the origin value is disabled. The command reaches the
  // transform all the same: the enabled state does not block commands.
  EXPECT_EQ(256, Command("referenceframeorigin 1 2 3"));
  EXPECT_EQ(256, Command("xaxisrotation 0.5"));
  EXPECT_EQ(KxVector(1, 2, 3), transform->GetReferenceFrame().GetOrigin());
  EXPECT_FLOAT_EQ(0.5f, transform->GetReferenceFrame().GetRotationX());
  EXPECT_EQ(256, Command("transformresults off"));
  for (int id : {558, 559, 560, 561, 562}) EXPECT_FALSE(Enabled(id)) << id;
  // The Apply button builds the frames again.
  const int before = m_case->GetNumFrames();
  EXPECT_EQ(256, Command("applytransformations"));
  // Building again has to replace the frames; if they were appended, the count would grow.
  EXPECT_EQ(before, m_case->GetNumFrames());
}

TEST_F(CaseSheetTest, MirrorPresetsAndEnableRules)
{
  KxMirrorHandler* mirror = m_case->GetMirrorHandler();
  ASSERT_NE(nullptr, mirror);
  struct Preset {
    const char* item;
    KxPlane plane;
  } presets[] = {{"xaxis", KxPlane(1, 0, 0, 0)},
                 {"yaxis", KxPlane(0, 1, 0, 0)},
                 {"zaxis", KxPlane(0, 0, 1, 0)}};
  // A preset sets the plane whose normal is the named axis, through the origin. It is checked in
  // the handler and in the sheet's value 1616, with no read-back between, so the preset has to
  // update both.
  for (const Preset& p : presets) {
    SCOPED_TRACE(p.item);
    EXPECT_EQ(256, Command(std::string("mirror type: ") + p.item));
    EXPECT_TRUE(p.plane.IsEqual(mirror->GetMasterPlane()));
    float a, b, c, d;
    static_cast<MqPropValPlane*>(Value(1616))->GetPlane(&a, &b, &c, &d);
    EXPECT_TRUE(p.plane.IsEqual(KxPlane(a, b, c, d)));
  }
  EXPECT_EQ(4, Value(1615)->GetInt());
  // Manual mirroring leaves the main plane as it was given.
  EXPECT_EQ(256, Command("mirror masterplane 0 0 1 -2"));
  EXPECT_EQ(256, Command("mirror type: manual"));
  EXPECT_EQ(1, Value(1615)->GetInt());
  EXPECT_TRUE(KxPlane(0, 0, 1, -2).IsEqual(mirror->GetMasterPlane()));
  // Back to a preset, so that the checks below start with the main plane locked and then see
  // manual mirroring unlock it.
  EXPECT_EQ(256, Command("mirror type: zaxis"));

  EXPECT_EQ(256, Command("mirror enable on"));
  EXPECT_TRUE(mirror->IsMirroringEnabled());
  for (int id : {1615, 1605, 1610, 1601, 1602}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(1616)) << "only manual mirroring edits the main plane";
  EXPECT_EQ(256, Command("mirror type: manual"));
  EXPECT_TRUE(Enabled(1616));
  EXPECT_EQ(256, Command("mirror enable off"));
  for (int id : {1615, 1616, 1605, 1610, 1601, 1602}) EXPECT_FALSE(Enabled(id)) << id;
  // These three do not depend on the mirror switch and stay enabled while it is off.
  for (int id : {1603, 1604, 1617}) EXPECT_TRUE(Enabled(id)) << id;

  // Mirroring is off here, so the repeat count is disabled in the sheet, yet the commands still
  // change the handler.
  EXPECT_EQ(256, Command("mirror repeat 3"));
  EXPECT_EQ(256, Command("mirror reflective off"));
  EXPECT_EQ(256, Command("mirror plane2 0 1 0 1"));
  EXPECT_EQ(256, Command("mirror showplane1 on"));
  EXPECT_EQ(3, mirror->GetNumPasses());
  EXPECT_FALSE(mirror->GetReflectiveSymmetry());
  EXPECT_TRUE(KxPlane(0, 1, 0, 1).IsEqual(mirror->GetPlane(2)));
  EXPECT_TRUE(mirror->GetShowPlane(1));
  // Mirror values read back with change detection.
  int flags = 0;
  // The sheet and the case both hold 3 after the command, so this read reports no change. Setting
  // 5 directly in the handler makes them differ, and the next read clears the flag and takes the
  // 5.
  ASSERT_TRUE(m_sheet->ReadValue(m_sheet->GetValueIndex(1601), &flags));
  EXPECT_EQ(MqPropVal::kUnchanged, flags);
  mirror->SetNumPasses(5);
  ASSERT_TRUE(m_sheet->ReadValue(m_sheet->GetValueIndex(1601), &flags));
  EXPECT_EQ(0, flags);
  EXPECT_EQ(5, Value(1601)->GetInt());
}

// A sheet whose case is gone takes and gives nothing.
TEST_F(CaseSheetTest, ASheetWithoutItsCaseFails)
{
  m_sheet->SetID(9999);
  EXPECT_EQ(nullptr, m_sheet->GetCase());
  const int index = m_sheet->GetValueIndex(1600);
  // Starting at -1 shows that a failing call still writes its flags: the OR below is 0 only if
  // both were set to 0.
  int errorFlags = -1, updateFlags = -1, flags = -1;
  EXPECT_FALSE(m_sheet->ApplyValue(index, &errorFlags, &updateFlags));
  EXPECT_EQ(0, errorFlags | updateFlags);
  EXPECT_FALSE(m_sheet->ReadValue(index, &flags));
  EXPECT_EQ(0, flags);
  // The sheet belongs to the class and not to this test, so its id is put back before the project
  // is closed.
  m_sheet->SetID(m_case->GetID());
}

// Batch runs may have a plain core application: the wait cursor and the busy guard must
// not take it for a GUI one.
static void RunScopesUnderACoreApplication()
{
  // QCoreApplication keeps references to argc and argv, so they are static and outlive this
  // function's stack frame.
  static int argc = 1;
  static char name[] = "core";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  {
    // The inner block makes the destructors run before the busy count is read. Exit code 7
    // therefore means that the scopes were entered, left and counted back to zero; a crash or a
    // leftover count ends differently.
    MqWaitCursor wait;
    KxQWaitCursor qtWait;
    KxQBusyGuard busy;
    busy.Activate();
  }
  std::exit(KxQBusyGuard::GetBusyCount() == 0 ? 7 : 1);
}

TEST(MqWaitCursorDeathTest, HarmlessWithoutAGuiApplication)
{
  // The threadsafe style runs the statement in a freshly started process, so the core application
  // is created there and not in the process of the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunScopesUnderACoreApplication(), ::testing::ExitedWithCode(7), "");
}

// The sheet's workspace entry brings a case back, the Apply button aside.
TEST_F(CaseSheetTest, TheWorkspaceEntryRestoresTheCase)
{
  OpenModel();
  for (const char* line :
       {"mirror enable on", "mirror type: yaxis", "mirror repeat 2", "mirror plane1 1 0 0 -1",
        "outlinecreaseangle 30", "shownodenumbers on", "transformresults on",
        "referenceframetype cylindrical", "referenceframedirection 0 1 0"})
    ASSERT_NE(16, Command(line)) << line;
  TiXmlElement element("Case");
  ASSERT_TRUE(m_sheet->Save(&element));
  // Each setting named here is moved away from its saved value, so finding the saved one later
  // shows that it came from the element.
  for (const char* line :
       {"mirror enable off", "mirror type: zaxis", "mirror repeat 0", "outlinecreaseangle 60",
        "shownodenumbers off", "transformresults off", "referenceframetype spherical"})
    ASSERT_NE(16, Command(line)) << line;
  const int frames = m_case->GetNumFrames();
  ASSERT_TRUE(m_sheet->Load(&element));
  // The checks below look at the case and not at the sheet, so the loaded values have to be pushed
  // into it first.
  m_sheet->ApplyAllValues();

  KxMirrorHandler* mirror = m_case->GetMirrorHandler();
  EXPECT_TRUE(mirror->IsMirroringEnabled());
  EXPECT_TRUE(KxPlane(0, 1, 0, 0).IsEqual(mirror->GetMasterPlane()));
  EXPECT_EQ(2, mirror->GetNumPasses());
  EXPECT_TRUE(KxPlane(1, 0, 0, -1).IsEqual(mirror->GetPlane(1)));
  // The attribute is in radians, so it is turned back into the 30 degrees that were saved.
  EXPECT_NEAR(30.0f, m_case->GetAttributes().GetOutlineCreaseAngle() * 180.0f / 3.1415927f, 1e-4f);
  int type = 0;
  ASSERT_TRUE(m_case->GetPartAttributesInt(KX_PI_PA_NODE_LABEL_TYPE, &type, 0, -1));
  EXPECT_EQ(2, type);
  const KxResultTransform* transform = m_case->GetDatabase()->GetInterface()->GetResultTransform();
  EXPECT_TRUE(transform->IsEnabled());
  EXPECT_EQ(1, transform->GetReferenceFrame().GetType());
  EXPECT_EQ(KxVector(0, 1, 0), transform->GetReferenceFrame().GetDirection());
  EXPECT_EQ(frames, m_case->GetNumFrames());
}

TEST_F(CaseSheetTest, InformationFollowsTheCaseDatabaseCommand)
{
  // Without a database the page is read as the case's report says; "case database" then
  // re-reads the sheets at once, with no read-back asked for by a panel.
  ReadBack();
  // The name must be missing here; otherwise finding it after OpenModel would not show that the
  // page was read again.
  EXPECT_EQ(std::string::npos, Utf8(Value(555)->ToText()).find("two.kxf"));
  OpenModel();
  EXPECT_NE(std::string::npos, Utf8(Value(555)->ToText()).find("two.kxf"));
}
