// The part visibility, set and animation commands run on a model made here: two parts that
// share the name "plate", a third part "strip", an element set, a scalar and a vector per
// node over a number of states.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxAnimationControl.h"
#include "KxClipPlaneManager.h"
#include "KxCutPlaneManager.h"
#include "KxNavigationHandler.h"
#include "KxCutPlane.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDisplaySceneItems.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurface.h"
#include "KxMatrix4.h"
#include "KxSelectionManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOCutplane.h"
#include "MqPOSet.h"
#include "MqPropVal.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

using apptest::Has;
using apptest::Kx;
using apptest::Utf8;

namespace {

// Parts "plate" (ID 1, two quadrilaterals), "plate" (ID 2, one) and "strip" (ID 3, one),
// the set "Left" (ID 7) holding the first element of the first plate, and the states
// "S1" ... "Sn" at the times 0, 1, ... carrying "Temperature" (the node number minus one)
// and "Velocity".
std::string SceneModelKxF(int states)
{
  std::ostringstream text;
  text << "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n";
  const float rows[3] = {0.0f, 2.0f, 4.0f};
  int node = 1;
  for (float y : rows) {
    for (float dy : {0.0f, 1.0f})
      for (float x : {0.0f, 1.0f, 2.0f}) text << node++ << " " << x << " " << y + dy << " 0\n";
  }
  // Nodes per row: 1 2 3 / 4 5 6 (row 0), 7 .. 12, 13 .. 18.
  text << "\n*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n"
          "%QUADS\n1 1 2 5 4\n2 2 3 6 5\n";
  text << "\n*ELEMENTS 3\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 2\n"
          "%QUADS\n3 7 8 11 10\n";
  text << "\n*ELEMENTS 4\n%NODES #1\n%NAME \"strip\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 3\n"
          "%QUADS\n4 13 14 17 16\n";
  text << "\n*PYXANTGEOMETRY 1\n%NAME \"model\"\n%ELEMENTS\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n2\n3\n4\n";
  text << "\n*RESULTS 5\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  for (int n = 1; n < node; n++) text << n << " " << n - 1 << "\n";
  text << "\n*RESULTS 6\n%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n";
  for (int n = 1; n < node; n++) text << n << " 0 0 " << 0.1 * n << "\n";
  text << "\n*PYXANTSCALAR 10\n%NAME \"Temperature\"\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n5\n";
  text << "\n*PYXANTVECTOR 11\n%NAME \"Velocity\"\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n6\n";
  text << "\n*PYXANTSTATEINFO 12\n";
  for (int s = 1; s <= states; s++)
    text << "%STATE_ID " << s << "\n%STEP " << s << "\n%STATE_NAME \"S" << s << "\"\n%REF_VALUE "
         << s - 1 << "\n%REF_TIME\n";
  text << "\n*SET 30\n%NAME \"Left\"\n%SET_ID 7\n%TOTAL_NUM_ITEMS 1\n%ELEMENT_SET\n"
          "%MAP_ITEM_INDICES\n%BLOCK #2\n1\n\n";
  return text.str();
}

class SceneCommandsTest : public apptest::AppTest {
 protected:
  void Open(int states)
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("scene.kxf"), SceneModelKxF(states)));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("scene.kxf")));
    ASSERT_EQ(256, Run("case database scene.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
    ASSERT_EQ(3, m_case->GetNumPartAttributes());
  }
  void SetUp() override { Open(3); }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
  }

  std::string Visibility() const
  {
    std::string flags;
    for (int i = 0; i < m_case->GetNumPartAttributes(); i++)
      flags += m_case->GetPartAttributes(i)->IsVisible() ? '1' : '0';
    return flags;
  }
  // Runs the line with the command log on; `log` receives what was logged.
  int RunLogged(const std::string& line, std::string* out, std::string* log)
  {
    const std::string path = m_folder.File("commands.log");
    std::remove(path.c_str());
    Run("log " + path);
    const int code = Run(line, out, out ? &m_err : nullptr);
    Handler()->CloseLogFile();
    *log = apptest::ReadLog(path);
    if (*log == "<missing>") log->clear();
    return code;
  }

  // Lines separated by ';', their outcome not looked at.
  static void RunLines(const std::string& lines)
  {
    std::stringstream in(lines);
    std::string line;
    while (std::getline(in, line, ';'))
      if (!line.empty()) Run(line);
  }

  apptest::ScratchFolder m_folder;
  MqViewCase* m_case = nullptr;
  std::string m_err;
};

struct PartCommandCase {
  const char* before;  // lines run first, one per ';'
  const char* line;
  int code;
  const char* message;  // in standard output or error
  const char* visible;  // the parts' visibility afterwards
  bool logged;
};

TEST_F(SceneCommandsTest, PartVisibilityCommands)
{
  const PartCommandCase cases[] = {
      {"", "part showall", 17, "No invisible parts available", "111", false},
      {"", "part hideall", 256, "All parts set to invisible. (3 of 3 parts updated)", "000", true},
      {"part hideall", "part hideall", 17, "No visible parts available", "000", false},
      {"part hideall;part setpartvisible strip, on", "part showall", 256,
       "All parts set to visible. (2 of 3 parts updated)", "111", true},
      {"part setpartvisible strip, off", "part swapvisibility all", 256,
       "Swapped visibility status on all parts", "001", true},
      {"", "part swapvisibility selected", 256, "No parts available for swapping", "111", true},
      {"part select strip", "part swapvisibility selected", 256,
       "Swapped visibility status on 1 parts", "110", true},
      {"part select strip", "part showselectedonly", 256, "Only the selected parts are now visible",
       "001", true},
      {"part select strip", "part showallexceptselected", 256,
       "Only the non-selected parts are now visible", "110", true},
      {"", "part setpartvisible plate, off", 256, "Part plate set to invisible", "001", true},
      {"", "part setpartvisible \"strip\", off", 256, "Part strip set to invisible", "110", true},
      {"", "part setpartvisible Plate, off", 17, "Part not found", "111", false},
  };
  for (const PartCommandCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " | " + c.line);
    Run("part showall");
    Run("part unselect all");
    RunLines(c.before);
    std::string out, log;
    EXPECT_EQ(c.code, RunLogged(c.line, &out, &log));
    EXPECT_TRUE(Has(out + m_err, c.message)) << out << m_err;
    EXPECT_EQ(c.visible, Visibility());
    EXPECT_EQ(c.logged, !log.empty()) << log;
  }
  std::string out, log;
  RunLogged("part setpartvisible plate, on", &out, &log);
  EXPECT_EQ("part setpartvisible \"plate\", on\n", log);
}

TEST_F(SceneCommandsTest, TwoRotationsAboutTheCentreGiveOne)
{
  ASSERT_EQ(256, Run("part select strip"));
  ASSERT_EQ(256, Run("part rotatecenter 0 0 1, 45"));
  KxMatrix4 once, twice;
  ASSERT_TRUE(m_case->GetPartAttributes(2)->GetTransformationMatrix(&once));
  ASSERT_EQ(256, Run("part rotatecenter 0 0 1, 45"));
  ASSERT_TRUE(m_case->GetPartAttributes(2)->GetTransformationMatrix(&twice));
  EXPECT_TRUE(once.IsEqual(twice, false));
  // The strip's centre (0.5, 4.5, 0) stays where it was; its corner (0, 4) turns about it
  // onto the line below the centre.
  KxVector centre(0.5f, 4.5f, 0.0f), corner(0.0f, 4.0f, 0.0f);
  centre.Transform(once);
  corner.Transform(once);
  EXPECT_NEAR(0.5f, centre.x, 1e-4f);
  EXPECT_NEAR(4.5f, centre.y, 1e-4f);
  EXPECT_NEAR(0.5f, corner.x, 1e-4f);
  EXPECT_NEAR(4.5f - std::sqrt(0.5f), corner.y, 1e-4f);
  // The unselected plates keep no matrix.
  EXPECT_FALSE(m_case->GetPartAttributes(0)->GetTransformationMatrixPtr());
  EXPECT_EQ(16, Run("part rotatecenter 0 0, 45"));
  EXPECT_EQ(16, Run("part rotatecenter 0 0 1, quarter"));
  EXPECT_EQ(16, Run("part rotatecenter 0 0 1 45 9"));
  // The axis and the angle as the parameter text writes them, without a comma, or with
  // commas between all four: the same turn again.
  for (const char* line : {"part rotatecenter 0 0 1 45", "part rotatecenter 0,0,1,45"}) {
    ASSERT_EQ(256, Run(line)) << line;
    KxMatrix4 same;
    ASSERT_TRUE(m_case->GetPartAttributes(2)->GetTransformationMatrix(&same));
    EXPECT_TRUE(once.IsEqual(same, false)) << line;
  }
}

// The set commands' messages, codes and log lines.
struct SetCommandCase {
  const char* before;
  const char* line;
  int code;
  const char* message;
  const char* log;  // null: not checked
};

TEST_F(SceneCommandsTest, SetCommands)
{
  const SetCommandCase cases[] = {
      {"", "set mode c", 256, "Showing complement of visible sets", "set mode c\n"},
      {"set mode c", "set mode com", 257, "Showing complement of visible sets", nullptr},
      {"set mode c", "set mode W", 256, "Showing whole model", nullptr},
      {"", "set mode VIS", 256, "Showing visible sets", nullptr},
      {"", "set mode x", 16, "No valid set display mode specified", ""},
      {"", "set showsetcolors On", 256, "Display of set colors enabled", "set showsetcolors on\n"},
      {"set showsetcolors on", "set showsetcolors on", 257, "Display of set colors enabled",
       nullptr},
      {"set showsetcolors on", "set showsetcolors OFF", 256, "Display of set colors disabled",
       nullptr},
      {"", "set list", 257, "Set 1: ID 7, \"Left\", item type element, #items 1", "set list \n"},
      {"set showall", "set list", 257, "Set 1(*): ID 7, \"Left\"", nullptr},
      {"", "set new", 256, "Added new set \"Set\"", "set new Set\n"},
      {"set new", "set new", 256, "Added new set \"Set (2)\"", "set new Set (2)\n"},
      {"", "set new Upper, part", 256, "Added new set \"Upper, part\"",
       "set new \"Upper, part\"\n"},
      {"", "set delete Nothing", 16, "Couldn't find any sets matching name \"Nothing\"", ""},
      {"set new Lower;set new Lowest", "set delete Lower", 256, "Deleted set \"Lower\"", nullptr},
      {"set unselect all", "set clear", 257, "No selected sets", nullptr},
      {"set select Left", "set clear", 256, "Cleared set \"Left\"", "set clear \n"},
      {"set unselect all", "set addelements", 16,
       "Invalid selection type! Current is \"Node\" but "
       "\"Element\" is required.",
       nullptr},
      {"selection mode element;set unselect all", "set addelements", 257, "No elements selected",
       nullptr},
      {"selection mode element;selection element 1;set unselect all", "set addelements", 257,
       "No selected sets", nullptr},
      {"selection mode element;selection element 2;set select Left", "set addelements", 256,
       "Elements added to set \"Left\"", ""},
      {"", "set addregion 1 0 0 0, 0 1 0 0, 0 0 1 0", 16, "", ""},
      {"set unselect all", "set addregion 1 0 0 0, 0 1 0 0, 0 0 1 1, 0 0 -1 1", 257,
       "No selected sets", nullptr},
      {"set select Left", "set addregion 1 0 0 -1.5, 0 1 0 0, 0 0 1 1, 0 0 -1 1", 256,
       "Added elements specified by partitioner to set \"Left\"",
       "set addregion 1.000000 0.000000 0.000000 -1.500000, 0.000000 1.000000 0.000000 0.000000, "
       "0.000000 0.000000 1.000000 1.000000, 0.000000 0.000000 -1.000000 1.000000\n"},
      {"", "set addelementsinscalarregion", 16, "Not enough parameters", ""},
      {"", "set addelementsinscalarregion 1", 16, "No \"to\"-value specified", ""},
      {"result fringes Temperature;set new Two;set select Left;set addselect Two",
       "set addelementsinscalarregion 0, 4", 256,
       "Added elements to 2 sets in scalar-range [0.000000, 4.000000]",
       "set addelementsinscalarregion 0.000000, 4.000000\n"},
      {"", "set addpart Left, Nothing", 16, "Couldn't find any parts matching name \"Nothing\"",
       ""},
      {"", "set addpart Nothing, strip", 16, "Couldn't find any sets matching name \"Nothing\"",
       ""},
      {"", "set addpart Left, strip", 256, "Added part \"strip\" to set \"Left\"",
       "set addpart \"Left\", \"strip\"\n"},
  };
  for (const SetCommandCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " | " + c.line);
    Open(3);
    RunLines(c.before);
    std::string out, log;
    EXPECT_EQ(c.code, RunLogged(c.line, &out, &log));
    EXPECT_TRUE(Has(out + m_err, c.message)) << out << m_err;
    if (c.log) EXPECT_EQ(c.log, log);
  }
}

// What the filling commands leave in the set and in the frame generator.
TEST_F(SceneCommandsTest, SetContentsAndMode)
{
  MqObjectClass* sets = m_case->GetOCManager()->GetClass(16);
  ASSERT_EQ(256, Run("result fringes Temperature"));
  ASSERT_EQ(256, Run("set new Hot"));
  std::vector<int> found;
  ASSERT_GE(sets->FindByName(Kx("Hot"), false, &found), 0);
  auto* hot = dynamic_cast<MqPOSet*>(sets->GetPropertiesObject(found.front()));
  ASSERT_TRUE(hot && hot->GetDataSet());
  ASSERT_EQ(256, Run("set addelementsinscalarregion 13, 17"));
  // Only the strip's element lies in the range: an element's value is the mean of its
  // nodes' (the plates' elements give 2, 3 and 8, the strip's 14).
  EXPECT_EQ(1, hot->GetDataSet()->GetNumItems());
  EXPECT_TRUE(hot->GetDataSet()->IsModified());
  EXPECT_EQ(1, m_case->GetFrameGenerator()->GetSetMode());
  ASSERT_EQ(256, Run("set removeelementsinscalarregion 0, 100"));
  EXPECT_EQ(0, hot->GetDataSet()->GetNumItems());
  ASSERT_EQ(256, Run("set addpart Hot, plate"));
  EXPECT_EQ(2, hot->GetDataSet()->GetNumItems());
  ASSERT_EQ(256, Run("set removepart Hot, plate"));
  EXPECT_EQ(0, hot->GetDataSet()->GetNumItems());
  // The last set deleted: the sets no longer limit the display.
  ASSERT_EQ(256, Run("set delete Hot"));
  ASSERT_EQ(256, Run("set delete Left"));
  EXPECT_EQ(0, m_case->GetFrameGenerator()->GetSetMode());
}

TEST_F(SceneCommandsTest, StateAnimationRangesAndViews)
{
  Open(10);
  KxFrameGenerator* generator = m_case->GetFrameGenerator();
  struct Case {
    const char* line;
    int code;
    const char* states;
    const char* message;
    const char* log;
  } cases[] = {
      {"animation setup 1, -1", 256, "1 2 3 4 5 6 7 8 9 10", "Animation setup completed",
       "animation setup 1, 10, 1, 0, \n"},
      {"animation setup 1, 10, 4", 256, "1 5 9 10", "", "animation setup 1, 10, 4, 0, \n"},
      {"animation setup 2, 5, 2, on, \"View 9\" View", 256, "2 4 5", "",
       "animation setup 2, 5, 2, 1, \"View 9\" View\n"},
      {"animation setup 3, 2", 16, "", "Illegal animation range specified: 3 to 2, skipby: 1", ""},
      {"animation setup 1, 11", 16, "", "Illegal animation range specified: 1 to 11, skipby: 1",
       ""},
      {"animation setup 1, 3, 0", 16, "", "Illegal animation range specified: 1 to 3, skipby: 0",
       ""},
      {"animation setup 0, 3", 16, "", "", ""},
      {"animation setup 2147483647, -2147483648", 16, "", "Illegal animation range", ""},
      {"animation setupman S3 S1  S7", 256, "1 3 7", "Animation setup completed",
       "animation setupman S3 S1  S7, off, \n"},
      {"animation setupman S3", 16, "", "Error setting up animation.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string out, log;
    generator->SetStateIDs(KxIntArray());
    EXPECT_EQ(c.code, RunLogged(c.line, &out, &log));
    EXPECT_TRUE(Has(out + m_err, c.message)) << out << m_err;
    EXPECT_EQ(c.log, log);
    if (c.code != 256) continue;
    std::string states;
    for (int i = 0; i < generator->GetStateIDs().GetCount(); i++)
      states += (i ? " " : "") + std::to_string(generator->GetStateIDs()[i]);
    EXPECT_EQ(c.states, states);
    EXPECT_EQ(m_case->GetNumFrames(),
              MqGetActiveView()->GetAnimationControl()->GetNumAnimationFrames());
  }
}

TEST_F(SceneCommandsTest, SweepFramesStopAndFlipbook)
{
  ASSERT_EQ(256, Run("cutplane new Cut"));
  ASSERT_EQ(256, Run("cutplane new Other"));
  MqView* view = MqGetActiveView();
  std::string out, log;
  ASSERT_EQ(256, RunLogged("animation cutplane Cut, 5, 0.1", &out, &log));
  EXPECT_EQ("animation cutplane Cut, 5, 0.100000\n", log);
  ASSERT_EQ(5, m_case->GetNumFrames());
  // Frame 0 keeps both planes.
  ASSERT_EQ(2, m_case->GetFrame(0)->GetNumDisplayCutPlanes());
  const KxCutPlane cut = m_case->GetFrame(0)->GetDisplayCutPlane(0)->GetDefinition();
  KxVector normal = cut.GetNormal();
  normal = normal * (1.0f / normal.Length());
  for (int k = 1; k < 5; k++) {
    KxFrame* frame = m_case->GetFrame(k);
    ASSERT_EQ(1, frame->GetNumDisplayCutPlanes()) << k;
    const KxVector moved =
        frame->GetDisplayCutPlane(0)->GetDefinition().GetPoint() - cut.GetPoint();
    EXPECT_NEAR(0.1f * k, moved.Length(), 1e-5f) << k;
    EXPECT_NEAR(0.1f * k, moved.x * normal.x + moved.y * normal.y + moved.z * normal.z, 1e-5f);
  }
  EXPECT_TRUE(view->IsFrameSetAnimation());
  EXPECT_EQ(5, view->GetAnimationControl()->GetCutPlaneNumFrames());
  EXPECT_EQ(5, view->GetAnimationControl()->GetNumAnimationFrames());
  EXPECT_EQ(16, Run("animation cutplane Nothing, 5, 0.1", nullptr, &out));
  EXPECT_TRUE(Has(out, "Cutplane \"Nothing\" not found.")) << out;
  for (const char* line :
       {"animation cutplane Cut, 1, 0.1", "animation cutplane Cut, 10001, 0.1",
        "animation cutplane Cut, -2147483648, 0.1", "animation isosurface Cut, 2147483647, 0, 1",
        "animation modeshape 0, on, on, on", "animation modeshape 10001, on, on, on",
        "animation particletrace 10001"}) {
    EXPECT_EQ(16, Run(line, nullptr, &out)) << line;
    EXPECT_TRUE(Has(out, "Illegal number of steps specified")) << line << out;
  }
  EXPECT_EQ(5, m_case->GetNumFrames());

  // Iso-surface frames start again from the case's own frames.
  ASSERT_EQ(256, Run("result fringes Temperature"));
  ASSERT_EQ(256, Run("isosurface new Iso"));
  ASSERT_EQ(256, Run("animation isosurface Iso, 3, 0, 10"));
  ASSERT_EQ(3, m_case->GetNumFrames());
  for (int k = 1; k < 3; k++) {
    KxFrame* frame = m_case->GetFrame(k);
    ASSERT_EQ(1, frame->GetNumDisplayIsoSurfaces());
    EXPECT_FLOAT_EQ(5.0f * k, frame->GetDisplayIsoSurface(0)->GetDefinition().GetIsoValue());
  }
  EXPECT_EQ(16, Run("animation isosurface Nothing, 3, 0, 1", nullptr, &out));
  EXPECT_TRUE(Has(out, "Isosurface \"Nothing\" not found.")) << out;

  // The first stop leaves the frame where it is, the second goes back to the first.
  KxAnimationControl* control = view->GetAnimationControl();
  ASSERT_TRUE(control->SetCurrentAnimationFrame(2));
  ASSERT_EQ(256, Run("animation stop"));
  EXPECT_FALSE(control->IsRunning());
  EXPECT_EQ(2, control->GetCurrentAnimationFrameIndex());
  ASSERT_EQ(256, Run("animation stop"));
  EXPECT_EQ(0, control->GetCurrentAnimationFrameIndex());
  ASSERT_EQ(256, Run("animation start off"));
  EXPECT_EQ(1, control->GetAnimationDirection());

  // A draw context without frame-buffer objects (no render context here) has no
  // flip-book.
  EXPECT_EQ(16, Run("animation flipbook *", nullptr, &out));
  EXPECT_TRUE(Has(out, "Active view doesn't support flipbook animation")) << out;
  EXPECT_EQ(16, Run("animation modeshape 4, on, maybe"));
}

TEST_F(SceneCommandsTest, ModeShapeAndParticleTraceSetups)
{
  std::string out, log;
  ASSERT_EQ(256, RunLogged("animation modeshape 4, on, off, on", &out, &log));
  EXPECT_EQ("animation modeshape 4, on, off, on, \n", log);
  KxFrameGenerator* generator = m_case->GetFrameGenerator();
  EXPECT_EQ(4, generator->GetNumModeShapeFrames());
  EXPECT_TRUE(generator->GetModeShapeOnlyPositive());
  EXPECT_FALSE(generator->GetModeShapeBounce());
  EXPECT_EQ(2, generator->GetModeShapeInterpolateScalars());
  // The forms the parameter text shows: a switch left out is off, and the view list may
  // stand before the interpolation switch.
  const struct {
    const char* line;
    const char* logged;
  } shown[] = {{"animation modeshape 8", "animation modeshape 8, off, off, off, \n"},
               {"animation modeshape 8, off", "animation modeshape 8, off, off, off, \n"},
               {"animation modeshape 6, off, on, , on", "animation modeshape 6, off, on, on, \n"},
               {"animation modeshape 5, on, on, on", "animation modeshape 5, on, on, on, \n"}};
  for (const auto& c : shown) {
    ASSERT_EQ(256, RunLogged(c.line, &out, &log)) << c.line << out;
    EXPECT_EQ(c.logged, log);
  }
  EXPECT_EQ(5, generator->GetNumModeShapeFrames());
  EXPECT_TRUE(generator->GetModeShapeBounce());
  ASSERT_EQ(256, RunLogged("animation particletrace 7", &out, &log));
  EXPECT_EQ("animation particletrace 7, \n", log);
  KxAnimationControl* control = MqGetActiveView()->GetAnimationControl();
  EXPECT_TRUE(control->GetParticleAnimation());
  ASSERT_GT(control->GetNumAnimationFrames(), 0);
  EXPECT_EQ(7, control->GetAnimationFrame(0)->GetNumParticleSteps());
  EXPECT_EQ(16, Run("animation particletrace 0", nullptr, &out));
  EXPECT_TRUE(Has(out, "Illegal number of steps specified"));
}

TEST_F(SceneCommandsTest, ClipViewFollowsTheActiveView)
{
  MqView* view = MqGetActiveView();
  MqObjectClass* planes = m_case->GetOCManager()->GetClass(32);
  KxClipPlaneManager* clips = m_case->GetClipPlaneManager();
  std::string out, log;
  ASSERT_EQ(256, RunLogged("cutplane clipview 0", &out, &log));
  EXPECT_TRUE(Has(out, "Clip plane enabled for the active view")) << out;
  EXPECT_EQ("cutplane clipview on\n", log);
  ASSERT_EQ(256, Run("cutplane clipview ON"));
  ASSERT_EQ(1, planes->GetNumPropertiesObjects());
  EXPECT_EQ(1, clips->GetNumClipPlanes());
  MqPOCutplane* plane = view->FindCameraCutPlane();
  ASSERT_TRUE(plane);
  EXPECT_EQ("ViewClip_" + std::to_string(view->GetID()), Utf8(plane->GetName()));
  EXPECT_TRUE(plane->GetPropVal(225)->GetBool());
  // The plane faces along the view direction at its distance before the eye, and moves
  // with the camera.
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  ASSERT_TRUE(navigation->SetLookAt(KxVector(1, 2, 10), KxVector(1, 2, 0), KxVector(0, 1, 0)));
  view->Touch();
  const float distance = plane->GetPropVal(237)->GetFloat();
  KxCutPlaneManager* manager = m_case->GetCutPlaneManager();
  const int at = manager->FindCutPlaneIndex(plane->GetID());
  ASSERT_GE(at, 0);
  const KxVector point = manager->GetPoint(at);
  EXPECT_NEAR(10.0f - distance, point.z, 1e-3f);
  EXPECT_NEAR(1.0f, point.x, 1e-4f);
  EXPECT_NEAR(-1.0f, manager->GetNormal(at).GetNormalized().z, 1e-5f);
  // A new distance moves the plane at once.
  ASSERT_TRUE(plane->ApplyFloat(237, 4.0f));
  EXPECT_NEAR(6.0f, manager->GetPoint(at).z, 1e-3f);

  ASSERT_EQ(256, RunLogged("cutplane clipview Off", &out, &log));
  EXPECT_TRUE(Has(out, "Clip plane disabled for the active view")) << out;
  EXPECT_EQ("cutplane clipview off\n", log);
  EXPECT_EQ(0, planes->GetNumPropertiesObjects());
  EXPECT_EQ(0, clips->GetNumClipPlanes());
  EXPECT_FALSE(view->HasCameraCutPlane());
  EXPECT_EQ(256, Run("cutplane clipview off"));
}

TEST_F(SceneCommandsTest, SlicesAreWrittenAndTheTemporaryPlanesRemoved)
{
  KxCutPlaneManager* planes = m_case->GetCutPlaneManager();
  KxClipPlaneManager* clips = m_case->GetClipPlaneManager();
  const std::string base = m_folder.File("slice");
  std::string out, log;
  ASSERT_EQ(256, RunLogged("cutplane exportslices " + base, &out, &log));
  EXPECT_EQ("cutplane exportslices \"" + base + "\", 10, 10, 10, 0, 800, 600\n", log);
  EXPECT_TRUE(Has(out, "Cutplane slices exported to " + base + "_*.png")) << out;
  for (const char* axis : {"X", "Y", "Z"})
    for (int k = 1; k <= 10; k++) {
      const std::string name = base + "_" + axis + "_" + std::to_string(k) + ".png";
      const QImage picture(QString::fromStdString(name));
      EXPECT_EQ(QSize(800, 600), picture.size()) << name;
    }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(base + "_X_11.png")));
  EXPECT_EQ(0, planes->GetNumCutPlanes());
  EXPECT_EQ(0, clips->GetNumClipPlanes());

  // Counts below 1 write nothing for their axis; a part past the last gives the empty box.
  const std::string few = m_folder.File("few");
  ASSERT_EQ(256, Run("cutplane exportslices " + few + ", 0, -1, 2, 99, 40, 30"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(few + "_X_1.png")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(few + "_Y_1.png")));
  EXPECT_EQ(QSize(40, 30), QImage(QString::fromStdString(few + "_Z_2.png")).size());
  ASSERT_EQ(256, Run("cutplane exportslices " + few + ", 1, 0, 0, -2147483648, 40, 30"));
  // Sizes outside 1 .. 16384 and a folder that does not exist fail without leaving planes.
  for (const std::string& line :
       {"cutplane exportslices " + m_folder.File("zero") + ", 1, 1, 1, 0, 0, 30",
        "cutplane exportslices " + m_folder.File("huge") + ", 1, 1, 1, 0, 2147483647, 30",
        "cutplane exportslices " + m_folder.File("missing/slice") + ", 1, 1, 1"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(16, Run(line, nullptr, &out));
    EXPECT_TRUE(Has(out, "Error exporting cutplane slices to")) << out;
    EXPECT_EQ(0, planes->GetNumCutPlanes());
    EXPECT_EQ(0, clips->GetNumClipPlanes());
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(m_folder.File("zero_X_1.png"))));
}

// Pixels of the band where the plates are drawn that differ from the background.
int CountSceneModelPixels(const std::string& path, QColor background, int top, int bottom)
{
  QImage picture(QString::fromStdString(path));
  int count = 0;
  for (int y = top; y < bottom && !picture.isNull(); y++)
    for (int x = 90; x < 230; x++)
      if (picture.pixelColor(x, y) != background) count++;
  return picture.isNull() ? -1 : count;
}

TEST(SceneCommandsRun, AHiddenPartLeavesTheBackground)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("plate.kxf"), apptest::TwoPartKxF()));
  const std::string save = ", png, 320, 240, 255 255 255, 10 20 30\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add plate.kxf\ncase database plate.kxf\n"
      "view perspective off\nview lookat 1 0.5 4, 1 0.5 0, 0 1 0, 1\n"
      "export image save shown.png" +
          save + "part setpartvisible plate, off\nexport image save hidden.png" + save +
          "part showall\nexport image save again.png" + save);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const QColor background(10, 20, 30);
  EXPECT_EQ(8400, CountSceneModelPixels(folder.File("shown.png"), background, 90, 150));
  EXPECT_EQ(0, CountSceneModelPixels(folder.File("hidden.png"), background, 90, 150));
  EXPECT_EQ(8400, CountSceneModelPixels(folder.File("again.png"), background, 90, 150));
  // The strip above stays.
  EXPECT_EQ(4200, CountSceneModelPixels(folder.File("hidden.png"), background, 30, 60));
}

// Sets made here, filled, emptied or left empty, list what they hold and come back with
// the workspace, whose case then still shows its model.
TEST(SceneCommandsRun, SetsListTheirItemsAndReopenWithTheWorkspace)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("scene.kxf"), SceneModelKxF(1)));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add scene.kxf\ncase database scene.kxf\n"
      "set new Empty\nset new Full\nset select Full\nselection mode element\n"
      "selection element 2\nset addelements\nset select Left\nset clear\nset list\n"
      "project saveas \"sets.jxp\"\nproject open \"sets.jxp\"\nset list\n"
      "set select Empty\ncase database scene.kxf\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  // Each listing, before the save and after the opening, gives every set's own count.
  for (const char* line :
       {"\"Left\", item type element, #items 0\n", "\"Empty\", item type element, #items 0\n",
        "\"Full\", item type element, #items 1\n"})
    EXPECT_EQ(2, apptest::Count(run.out, line)) << line << "\n" << run.out;
  EXPECT_TRUE(Has(run.out, "Project opened successfully")) << run.out;
  EXPECT_FALSE(Has(run.out + run.err, "Illegal set ID")) << run.out << run.err;
}

}  // namespace

namespace {

// A unit cube of one hexahedron whose temperature is its y coordinate.
const char* SlicedBlockKxF()
{
  return R"KXF(*KxF-1.00

*NODES 1
%WITH_ID
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0
5 0 0 1
6 1 0 1
7 1 1 1
8 0 1 1

*ELEMENTS 2
%NODES #1
%NAME "Block"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 1
%HEXAHEDRONS
1 1 2 3 4 5 6 7 8

*PYXANTGEOMETRY 1
%NAME "block"
%STEP 1
%ELEMENTS
2

*RESULTS 3
%WITH_ID
%DIMENSION 1
%PER_NODE #1
1 0
2 0
3 1
4 1
5 0
6 0
7 1
8 1

*PYXANTSCALAR 10
%NAME "Temperature"
%STEP 1
3

)KXF";
}

struct SliceColours {
  int blue = 0, green = 0, red = 0;
};

SliceColours CountSliceColours(const std::string& path)
{
  SliceColours counts;
  const QImage picture(QString::fromStdString(path));
  // The middle of the picture, where the plane is seen (clear of the axes and texts).
  for (int y = 45; y < 105 && y < picture.height(); y++)
    for (int x = 70; x < 130 && x < picture.width(); x++) {
      const QColor c = picture.pixelColor(x, y);
      if (c.blue() > 2 * std::max(c.red(), c.green()) + 20) counts.blue++;
      if (c.green() > 2 * std::max(c.red(), c.blue()) + 20) counts.green++;
      if (c.red() > 2 * std::max(c.green(), c.blue()) + 20) counts.red++;
    }
  return counts;
}

}  // namespace

// A slice through the block shows the plane coloured by the fringe at its height, not the
// face behind it (the lowest value). The info box, which a slice of 200 pixels has room
// for, is off: it would stand over the middle.
TEST(SceneCommandsRun, ASliceShowsTheFringeOnThePlane)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("block.kxf"), SlicedBlockKxF()));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add block.kxf\ncase database block.kxf\n"
      "result fringes Temperature\nview perspective off\nview activeselect\nview navcube off\n"
      "view infobox off\ncutplane exportslices slice, 0, 10, 0, 0, 200, 150\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  // Seen from above the cut, the plane hides the faces behind it: the slices go from the
  // legend's lowest colour to its highest with the height of the plane.
  const SliceColours bottom = CountSliceColours(folder.File("slice_Y_1.png"));
  const SliceColours middle = CountSliceColours(folder.File("slice_Y_6.png"));
  const SliceColours top = CountSliceColours(folder.File("slice_Y_10.png"));
  EXPECT_EQ(3600, bottom.blue) << run.out;
  EXPECT_EQ(3600, top.red);
  EXPECT_EQ(0, middle.blue + middle.red);
}
