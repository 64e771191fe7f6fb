// The result, scalar, selection, vector and view navigation commands typed into the
// program: result codes, messages, what the active case and view hold afterwards, the
// sample file and the log lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <QTextCodec>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNavigationHandler.h"
#include "KxSelectionManager.h"
#include "KxViewSettings.h"
#include "MqCMResult.h"
#include "MqCMSelection.h"
#include "MqCMView.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

namespace {

using apptest::Has;

// Reads a command log as UTF-16 text. A file that can't be opened gives "<missing>", which then
// appears in the message of the failed check instead of an empty string.
std::string ReadUtf16(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return QTextCodec::codecForName("UTF-16")->toUnicode(file.readAll()).toStdString();
}

// Returns the whole file, or an empty string when it can't be opened.
std::string ReadText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One row of a command table. The message is looked for in output and error text joined, so a row
// need not tell which of the two the command writes to.
struct Line {
  const char* line;
  int code;
  const char* message;  // a part of what the line wrote, or ""
};

// Gives each test a new project whose active case shows a small two-state database. Tests either
// send tables of command lines through RunLines or call Run directly, then read the resulting
// state from the active case and view. The rows of a table build on each other, so their order is
// part of the test.
class ResultCommandsTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // The working directory belongs to the whole process. It is kept here and restored in
    // TearDown, so that a change made during a test does not reach the next one.
    m_cwd = QDir::currentPath().toStdString();
    Handler()->CloseLogFile();
    Handler()->SetStopOnError(true);
    const std::string file = m_folder.File("two.kxf");
    // A third scalar defined for a third section only.
    ASSERT_TRUE(apptest::WriteText(file, std::string(apptest::TwoStateKxF()) +
                                             "*PYXANTSCALAR 16\n%NAME \"Strain\"\n"
                                             "%RESULT_ID #8\n%SECTION_ID #3\n"
                                             "%STEP 1\n4\n%STEP 2\n4\n\n"));
    // The order matters: the database has to be in the project before the case can be given it by
    // name, and the active case is selected before the command that assigns the database.
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + file));
    ASSERT_EQ(256, Run("case activeselect"));
    std::string out, err;
    ASSERT_EQ(256, Run("case database two.kxf", &out, &err)) << err;
  }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
    QDir::setCurrent(QString::fromStdString(m_cwd));
  }
  // The case and the view are looked up on each call rather than stored, since "project new"
  // inside a test would leave a stored pointer out of date.
  static MqViewCase* Case() { return MqGetActiveViewCase(); }
  static MqView* View() { return MqGetActiveView(); }
  // Checks with EXPECT, so one failing row does not hide the results of the later ones. The count
  // is passed because an array decays to a pointer here.
  void RunLines(const Line* lines, size_t count)
  {
    for (size_t i = 0; i < count; i++) {
      std::string out, err;
      EXPECT_EQ(lines[i].code, Run(lines[i].line, &out, &err)) << lines[i].line << "\n"
                                                               << out << err;
      EXPECT_TRUE(Has(out + err, lines[i].message)) << lines[i].line << "\n" << out << err;
    }
  }

  apptest::ScratchFolder m_folder;
  std::string m_cwd;
};

// The table shows four codes: 256 for done, 257 for valid but nothing changed, 16 for refused and
// 17 for a name that matches nothing. "result fringes temp" gives 256, and the full name after it
// 257, as both mean "Temperature". "result firststate" gives 257 because the ambiguous "result
// state step" had already taken the first state. The word "section" matches three names, since
// SetUp adds a scalar for a third section.
TEST_F(ResultCommandsTest, SelectionCommandsAndTheirFinishingCodes)
{
  // The scalar "Stress@2@Top [MPa]" exists for sections 1 and 2 ("Section 1", "Section
  // 2"); "Temperature" has no sections; "Pressure" is a vector of the first state only.
  const Line lines[] = {
      {"result autoapply off", 256, "Auto apply of result selection disabled"},
      {"result autoapply off", 257, "Auto apply of result selection disabled"},
      {"result fringes temp", 256, "Selected scalar \"Temperature\" for display as fringes"},
      {"result fringes Temperature", 257, "Selected scalar \"Temperature\""},
      {"result fringes none", 256, "Selected no scalar for display as fringes"},
      {"result fringes None", 257, "Selected no scalar for display as fringes"},
      {"result fringes nothing", 17, "Couldn't find any scalar results matching \"nothing\""},
      {"result contourlines stress", 256,
       "Selected scalar \"Stress@2@Top [MPa]\" for display "
       "as contour lines"},
      // The database's displacement is shown from the start.
      {"result displacement disp", 257,
       "Selected result \"Displacement\" for display as "
       "displacements"},
      {"result displacement none", 256, "Selected no result for display as displacements"},
      {"result vector velo", 256, "Selected vector \"Velocity\" for display as vectors"},
      {"result addvector press", 256, "Added vector \"Pressure\" for display as vectors"},
      {"result addvector press", 257, "Added vector \"Pressure\""},
      // Not selected: the list stays, the message is given all the same.
      {"result deletevector velocity", 256, "Removed vector \"Velocity\" from display"},
      {"result deletevector velocity", 257, "Removed vector \"Velocity\" from display"},
      {"result deletevector all", 256, "Selected no vectors for display as vectors"},
      {"result deletevector all", 257, "Selected no vectors for display as vectors"},
      {"result deletevector velocity", 257,
       "Unable to delete vector, no vectors currently selected"},
      // Both state names hold "step": the first is taken with a warning; both section
      // names hold "section": refused.
      {"result laststate", 256, "Selected last state: \"Step : 2\""},
      {"result state step", 256, "\"step\" has multiple (2) matches\nChoosing first match"},
      {"result state zz", 17, "Couldn't find any states matching \"zz\""},
      {"result firststate", 257, "Selected first state: \"Step : 1\""},
      {"result section section", 16, "\"section\" has multiple (3) matches."},
      {"result section nowhere", 17, "Couldn't find any result sections matching \"nowhere\""},
      {"result section 2", 256, "Selected result section \"Section 2\""},
      {"result section 2", 257, "Selected result section \"Section 2\""},
      {"result apply", 256, "Selected results applied"},
      {"result apply", 256, "Result selections applied"},
      {"result autoapply on", 256, "Auto apply of result selection enabled"},
      // Applying at once: nothing differs from what the generator holds.
      {"result fringes temp", 256, "Selected scalar \"Temperature\" for display as fringes"},
      {"result fringes temp", 257, "Selected scalar \"Temperature\""},
      {"scalar nodeaverage *", 256, "Node average enabled  for scalar results"},
      {"scalar showminmax on", 256, "Show min/max enabled for scalar results"},
      {"scalar showminmaxfromvisitems off", 256,
       "Show min/max on visible items disabled for scalar results"},
      {"scalar colorcontoursbyscalar *", 256,
       "Color Contours by Scalar enabled for scalar results"},
      {"scalar annotatecontourlines *", 256, "Annotate contour lines enabled"},
  };
  RunLines(lines, sizeof(lines) / sizeof(lines[0]));
  MqViewCase* viewCase = Case();
  ASSERT_TRUE(viewCase);
  // Node averaging and contour line annotation were both switched with "*", which toggles, so they
  // end enabled because they started disabled.
  EXPECT_TRUE(viewCase->GetShowNodeAvgResults());
  EXPECT_TRUE(viewCase->GetAnnotateContourLines());
  EXPECT_EQ(0, viewCase->GetSelectedVectorIDs().GetCount());
  // An ID of -1 stands for no result. The last fringe command chose "Temperature", while the
  // displacement was set to none and never chosen again.
  EXPECT_NE(-1, viewCase->GetFringeScalarID());
  EXPECT_EQ(-1, viewCase->GetDisplacementID());
  // The parts draw fringes since a fringe result is applied, contour lines likewise.
  bool fringes = false, contours = true;
  // Selecting a result on the case must also reach the parts. The attributes are read from the
  // first part: 16038 is the fringe switch and 16042 the one for contour lines.
  EXPECT_TRUE(viewCase->GetPartAttributesBool(16038, &fringes, 0, -1));
  EXPECT_TRUE(fringes);
  EXPECT_TRUE(viewCase->GetPartAttributesBool(16042, &contours, 0, -1));
  EXPECT_TRUE(contours);
}

TEST_F(ResultCommandsTest, AResultOfAnotherSectionIsRefusedWithTheSectionsItHas)
{
  ASSERT_EQ(256, Run("result autoapply off"));
  std::string out, err;
  ASSERT_EQ(256, Run("result fringes stress", &out, &err)) << err;
  // The ID is kept so that the refused command can be shown to leave the earlier choice in place.
  const int fringe = Case()->GetFringeScalarID();
  // The case shows the first section; "Strain" has only the third.
  EXPECT_EQ(16, Run("result fringes strain", &out, &err));
  EXPECT_TRUE(Has(err,
                  "\nResult section \"Section 1\" is not defined for result \"Strain\""
                  "\nAvailable sections:\n"))
      << err;
  EXPECT_EQ(fringe, Case()->GetFringeScalarID());
  EXPECT_EQ(16, Run("result contourlines strain", &out, &err));
  // No contour result had been chosen, so the refusal has to leave -1 rather than the ID of
  // "Strain".
  EXPECT_EQ(-1, Case()->GetContourScalarID());
  // The section is changed first, and the same fringe command then succeeds. The switch itself is
  // accepted although the selected "Stress" has no values for section 3.
  ASSERT_EQ(256, Run("result section 3", &out, &err)) << err;
  EXPECT_EQ(256, Run("result fringes strain", &out, &err)) << err;
}

TEST_F(ResultCommandsTest, SampleWritesZThenYThenXWithNAWhereThereIsNoValue)
{
  // A block of hexahedra over (0, 0, 0)-(1, 0.5, 0.25); its scalar grows with y and z.
  const std::string model = std::string(PX_SOURCE_DIR) + "/tests/data/app/block.kxf";
  const std::string file = m_folder.File("sample.txt");
  std::string out, err;
  // Starts again with a project of its own, because the expected coordinates and values belong to
  // the block model and not to the database loaded in SetUp.
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + model, &out, &err)) << err;
  ASSERT_EQ(256, Run("case activeselect"));
  ASSERT_EQ(256, Run("case database block.kxf", &out, &err)) << err;
  // No scalar on the parts yet: every value is undefined.
  ASSERT_EQ(256, Run("result sample \"" + file + "\", 2, 1, 1", &out, &err)) << err;
  // The numbers 2, 1, 1 are the points along x, y and z. Two points along x take both ends, 0 and
  // 1, and a single point along y or z takes the minimum.
  EXPECT_EQ("0\t0\t0\tN/A\n1\t0\t0\tN/A\n", ReadText(file));
  EXPECT_TRUE(Has(out, "2 results sampled in ")) << out;
  EXPECT_TRUE(Has(out, "Result values sampled and written to file: \"" + file + "\"")) << out;

  ASSERT_EQ(256, Run("result fringes pyxantscalar", &out, &err)) << err;
  ASSERT_EQ(256, Run("result sample \"" + file + "\", 3, 3, 3, 0", &out, &err)) << err;
  // Three points per axis give x = 0, 0.5, 1, then y = 0, 0.25, 0.5 and z = 0, 0.125, 0.25. The
  // fourth row is therefore the first with y = 0.25.
  const std::string text = ReadText(file);
  // x runs fastest, then y, then z.
  EXPECT_EQ(0u, text.find("0\t0\t0\t0\n0.5\t0\t0\t0\n1\t0\t0\t0\n0\t0.25\t0\t0.210368\n")) << text;
  // These two rows cross a layer boundary: the last point of the layer z = 0.125 is followed by
  // the first one of z = 0.25.
  EXPECT_TRUE(Has(text, "\n1\t0.5\t0.125\t0.579649\n0\t0\t0.25\t0.25\n")) << text;
  // 3 x 3 x 3 points give 27 rows, each ending in a newline, with no header or trailing line.
  EXPECT_EQ(27, int(std::count(text.begin(), text.end(), '\n')));
  // nx = 1: the minimum x plane only.
  ASSERT_EQ(256, Run("result sample \"" + file + "\", 1, 2, 1, 1", &out, &err)) << err;
  EXPECT_EQ("0\t0\t0\t0\n0\t0.5\t0\t0.420735\n", ReadText(file));
  // A part index beyond the parts: the empty box at the origin.
  ASSERT_EQ(256, Run("result sample \"" + file + "\", 2, 2, 2, 9", &out, &err)) << err;
  // The sample still has its 2 x 2 x 2 = 8 rows, but with a box of no size they all fall on the
  // origin. Their value is 0 and not N/A.
  std::string origin;
  for (int i = 0; i < 8; i++) origin += "0\t0\t0\t0\n";
  EXPECT_EQ(origin, ReadText(file));
  EXPECT_EQ(16, Run("result sample \"/no/such/folder/x.txt\"", &out, &err));
  // A device of the test's own (a pipe when no device can be made) is refused before any
  // line is written.
  const std::string sink = (std::filesystem::path(file).parent_path() / "sink").string();
  // Making a device node usually needs privileges that a test run lacks, while any user can make a
  // pipe. With the pipe the check must come before the file is opened, because opening a pipe for
  // writing waits for a reader and the test would hang.
  if (mknod(sink.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    ASSERT_EQ(mkfifo(sink.c_str(), 0666), 0);
  EXPECT_EQ(16, Run("result sample \"" + sink + "\", 10, 10, 10", &out, &err));
  // The expected text stops at "it is a" because the next word depends on whether a device or a
  // pipe was made.
  EXPECT_TRUE(Has(err, "Cannot create file \"" + sink + "\": it is a")) << err;
  EXPECT_FALSE(Has(out, "Result values sampled")) << out;
  EXPECT_EQ(16, Run("result sample \"" + file + "\", x", &out, &err));
}

// With multi select on, node 5 and the node indexes 1 and 3 make three items. Node 77 is not found
// and adds none, so the valid item numbers are 1 to 3, and 0 and 4 are refused. An unknown mode
// word falls back to nodes instead of failing.
TEST_F(ResultCommandsTest, SelectionByNumberModesSwitchesAndDeletion)
{
  const Line lines[] = {
      {"selection mode Node", 256, "Setting selection mode to nodes"},
      {"selection mode  ELEMENTNODE ", 256, "Setting selection mode to elementnodes"},
      {"selection mode 3dcoordinate", 256, "Setting selection mode to 3dcoordinates"},
      {"selection mode anything", 256, "Setting selection mode to nodes"},
      {"selection multiselect on", 256, "Multi select enabled"},
      {"selection node 5", 256, "Node ID: 5 selected"},
      {"selection nodeindex 1", 256, "Node index: 1 selected"},
      {"selection nodeindex 3, -1", 256, "Node index: 3 selected"},
      {"selection node 77", 16, "Node not found"},
      {"selection deleteitem 0", 16, "Item index 0 out of range (1 - 3)"},
      {"selection deleteitem 4", 16, "Item index 4 out of range (1 - 3)"},
      {"selection multiselect off", 256, "Multi select disabled"},
      {"selection deleteitem 1", 256, "Deleting item with index 1"},
      {"selection toggleselect *", 256, "Toggle select enabled"},
      {"selection element 2", 256, "Element ID: 2 selected"},
      {"selection elementindex 1", 256, "Element index: 1 selected"},
      {"selection clear", 256, "Current selection cleared"},
  };
  RunLines(lines, sizeof(lines) / sizeof(lines[0]));
  KxSelectionManager* selection = Case()->GetSelectionManager();
  ASSERT_TRUE(selection);
  EXPECT_EQ(0, selection->GetNumItems());
  // 4 is the element type. The mode was last set to nodes, so selecting an element has changed the
  // type by itself, and clearing the items leaves it as it is.
  EXPECT_EQ(4, selection->GetSelectionType());
  EXPECT_TRUE(selection->GetToggleSelection());

  // Multi-select off keeps the last item of three.
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("selection toggleselect off"));
  for (const char* line : {"selection node 1", "selection node 2", "selection node 6"})
    ASSERT_EQ(256, Run(line)) << line;
  ASSERT_EQ(3, selection->GetNumItems());
  // Item numbers start at 1, so this takes out the middle one of the three.
  ASSERT_EQ(256, Run("selection deleteitem 2"));
  ASSERT_EQ(2, selection->GetNumItems());
  ASSERT_EQ(256, Run("selection multiselect off"));
  EXPECT_EQ(1, selection->GetNumItems());

  // Upper and lower case are treated alike, but the word has to match as a whole: "element" is 4,
  // while "elements" gives 1, the same as an empty word.
  for (const auto& word : {std::pair<const char*, int>{"Node", 1},
                           {"element", 4},
                           {"Polygon", 2},
                           {"elements", 1},
                           {"", 1}})
    EXPECT_EQ(word.second, MqCMSelection::ModeOf(apptest::Kx(word.first))) << word.first;
  // The label prefix follows the mode.
  Case()->SetSelectionMode(5);
  EXPECT_EQ("Element Node: ", apptest::Utf8(selection->GetLabelText()));
  // The prefix of this mode ends with the colon, while the one for element nodes has a space after
  // it. The comparison is exact, so the difference counts.
  Case()->SetSelectionMode(11);
  EXPECT_EQ("3D Coordinate:", apptest::Utf8(selection->GetLabelText()));
}

TEST_F(ResultCommandsTest, VectorNodeAverageToggleFollowsTheFirstPart)
{
  MqViewCase* viewCase = Case();
  // The test reads part 0 below, so it stops here if the case has no parts.
  ASSERT_GT(viewCase->GetNumPartAttributes(), 0);
  const bool first = viewCase->GetPartAttributes(0)->Vector().nodeAverage;
  std::string out, err;
  ASSERT_EQ(256, Run("vector nodeaverage *", &out, &err)) << err;
  EXPECT_TRUE(Has(out, first ? "Node average disabled for vector results"
                             : "Node average enabled for vector results"))
      << out;
  // The toggle takes its new value from the first part and gives it to all of them. Parts that
  // differed before end up equal rather than each being flipped.
  for (int i = 0; i < viewCase->GetNumPartAttributes(); i++)
    EXPECT_EQ(!first, viewCase->GetPartAttributes(i)->Vector().nodeAverage);
}

// The part objects follow the fringe switch the result selection sets on every part, so
// that a saved workspace keeps the fringes.
TEST_F(ResultCommandsTest, PartObjectsFollowTheFringeSwitch)
{
  // Class 8 of the case's own class manager holds the part objects. They are a second record of
  // each part's settings, beside the part attributes that the case keeps.
  MqObjectClass* parts = Case()->GetOCManager()->GetClass(8);
  ASSERT_TRUE(parts);
  ASSERT_GT(parts->GetNumPropertiesObjects(), 0);
  // Switching the fringes on and then off checks that the part objects follow in both directions.
  for (const char* line : {"result fringes temp", "result fringes none"}) {
    std::string out, err;
    ASSERT_EQ(256, Run(line, &out, &err)) << line << "\n" << err;
    const bool on = Case()->GetFringeScalarID() != -1;
    // One index serves both lists, so this also relies on part attributes and part objects being
    // in the same order.
    for (int i = 0; i < parts->GetNumPropertiesObjects(); i++) {
      EXPECT_EQ(on, Case()->GetPartAttributes(i)->GetDrawFringeColors()) << line;
      EXPECT_EQ(on, parts->GetPropertiesObject(i)->GetPropVal(52)->GetBool()) << line;
    }
  }
}

// The switches accept more than "on" and "off". For the projection, "of" selects parallel, "On"
// with a capital toggles and "on" selects perspective, so the four rows end in perspective. The
// stereo commands are stricter and refuse "*" as an illegal parameter.
TEST_F(ResultCommandsTest, NavigationProjectionAndSwitchesOfTheActiveView)
{
  MqView* view = View();
  ASSERT_TRUE(view);
  const Line lines[] = {
      {"view zoomnavigation", 256, "Zoom navigation activated"},
      {"view walknavigation", 256, "Walk navigation activated"},
      {"view moveas without-box", 256, "Setting move-as type to outline"},
      {"view moveas Boxes", 256, "Setting move-as type to boundingbox"},
      {"view moveas plain", 256, "Setting move-as type to normal"},
      {"view perspective of", 256, "Parallel projection selected."},
      {"view perspective On", 256, "Perspective projection selected."},  // toggles
      {"view perspective On", 256, "Parallel projection selected."},
      {"view perspective on", 256, "Perspective projection selected."},
      {"view autorotpoint *", 256, "Automatic setting of rotation point enabled."},
      {"view autorotpoint *", 256, "Automatic setting of rotation point disabled"},
      {"view setrotpoint 1 0 0", 256, "Setting rotation point to <1.000000 0.000000 0.000000>"},
      {"view showrotpoint on", 256, "Showing rotation point enabled."},
      {"view reset", 256, "Setting default view"},
      {"view frame", 256, "Frame model (zoom in/out"},
      {"view viewfrom 0 0 1", 256, "View the model from the <0 0 1> axis"},
      {"view viewfromactivecut", 16, "No active cutting plane"},
      {"view objsel on", 256, "Object selection enabled"},
      {"view continouspicking *", 256, "Continuous picking is enabled"},
      {"view spin off", 256, "Spin disabled"},
      {"view syncnav on", 256, "Synchronous Navigation enabled."},
      {"view syncnav *", 256, "Synchronous Navigation disabled"},
      {"view stereo enable *", 16, "Illegal parameter"},
      {"view sbs enable *", 16, "Illegal parameter"},
      {"view stereo enable off", 256, "Stereo mode disabled for all views"},
  };
  RunLines(lines, sizeof(lines) / sizeof(lines[0]));
  // The last move-as word, "plain", names no special style and gives 0, the normal mode.
  EXPECT_EQ(0, view->GetViewSettings().GetMoveAsMode());
  EXPECT_TRUE(view->IsPerspective());
  // Zoom and walk navigation exclude each other. Walk was activated last, so the view and its
  // navigation handler must both have left zoom.
  EXPECT_FALSE(view->IsZoomNavigation());
  EXPECT_FALSE(view->GetNavigationHandler()->GetAllowZoom());
  EXPECT_TRUE(view->GetNavigationHandler()->GetAllowWalk());
  EXPECT_TRUE(view->GetViewSettings().GetShowRotationPoint());
  EXPECT_TRUE(view->GetContinuousPicking());
  // Object selection and synchronous navigation are kept by the view manager and not by the single
  // view. The second one was switched on and then toggled, so it ends off.
  EXPECT_TRUE(MqGetViewManager()->GetObjectSelection());
  EXPECT_FALSE(MqGetViewManager()->GetSyncNavigation());

  // Without quad-buffer stereo (the offscreen platform, Mesa) the request is refused and
  // the views keep their modes.
  ASSERT_EQ(256, Run("view zoomnavigation"));
  // Zoom navigation and parallel projection are the opposite of what stereo wants. A refused
  // request must therefore leave them visibly unchanged, and the side-by-side request after it has
  // both to change.
  ASSERT_EQ(256, Run("view perspective off"));
  std::string out, err;
  EXPECT_EQ(16, Run("view stereo enable on", &out, &err));
  EXPECT_TRUE(Has(err,
                  "Unable to enter stereo mode.\n Make sure your graphics hardware supports "
                  "OpenGL quad-buffer stereo."))
      << err;
  EXPECT_TRUE(view->IsZoomNavigation());
  EXPECT_FALSE(view->IsPerspective());
  // Side-by-side stereo switches the view to walk navigation and perspective.
  EXPECT_EQ(256, Run("view sbs enable on", &out, &err));
  // The message lists the settings that were changed. Both lines appear because the view was in
  // zoom navigation with parallel projection just before.
  EXPECT_TRUE(Has(err + out,
                  "The following settings were changed in active view to "
                  "enable/enhance stereo operation:\n  Navigation mode set to walk.\n"
                  "  Projection set perspective."))
      << out << err;
  EXPECT_FALSE(view->IsZoomNavigation());
  EXPECT_TRUE(view->IsPerspective());

  // Several words lead to one style: "Outline", "outlines" and "without-box" all give 4. The case
  // of the letters does not matter.
  for (const auto& word : {std::pair<const char*, int>{"Outline", 4},
                           {"outlines", 4},
                           {"without-box", 4},
                           {"boxes", 1},
                           {"normal", 0}})
    EXPECT_EQ(word.second, MqCMView::MoveAsStyle(apptest::Kx(word.first))) << word.first;
}

TEST_F(ResultCommandsTest, LookAtReplaysTheLoggedCameraLine)
{
  MqView* view = View();
  ASSERT_TRUE(view);
  const std::string log = m_folder.File("camera.jxc");
  // The log is opened before the first camera command, so that the lines compared below are all in
  // it.
  ASSERT_EQ(256, Run("log " + log));
  // The arguments are the eye, the reference point, the up direction and the zoom factor: three
  // groups of three numbers and a single one, separated by commas.
  ASSERT_EQ(256, Run("view lookat 1 0.5 4, 1 0.5 0, 0 1 0, 2.5"));
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  EXPECT_FLOAT_EQ(2.5f, navigation->GetZoomFactor());
  KxVector eye, reference, up;
  ASSERT_TRUE(navigation->GetCamera(&eye, &reference, &up));
  EXPECT_NEAR(1.0f, eye.x, 1e-4f);
  EXPECT_NEAR(4.0f, eye.z, 1e-4f);
  EXPECT_NEAR(1.0f, up.y, 1e-4f);
  // Without a zoom factor the current one stays; a degenerate camera is refused and
  // changes nothing.
  ASSERT_EQ(256, Run("view lookat 0 0 3, 0 0 0, 0 1 0"));
  EXPECT_FLOAT_EQ(2.5f, navigation->GetZoomFactor());
  // Eye and reference point are the same, so there is no viewing direction. The zoom factor of 1
  // in this line must not be taken over either, which is why both zoom and eye are checked again.
  EXPECT_NE(256, Run("view lookat 2 2 2, 2 2 2, 0 1 0, 1"));
  EXPECT_FLOAT_EQ(2.5f, navigation->GetZoomFactor());
  ASSERT_TRUE(navigation->GetCamera(&eye, &reference, &up));
  EXPECT_NEAR(3.0f, eye.z, 1e-4f);
  // The camera of an interactive move is logged as the same command, which replays it.
  Handler()->SetPendingLookAt(KxVector(4, 5, 6), KxVector(0.5f, 0, 0), KxVector(0, 0, 1), 1.5f);
  // The pending camera is written to the log when the next command runs, and "pwd" serves as a
  // command that does not touch the view.
  ASSERT_EQ(257, Run("pwd"));
  Handler()->CloseLogFile();
  const std::string text = ReadUtf16(log);
  // The second line was typed without a zoom factor but is logged with the current 2.5, so
  // replaying it does not depend on the zoom at that time. The refused camera line does not appear
  // between the two.
  EXPECT_TRUE(Has(text,
                  "view lookat 1.000000 0.500000 4.000000, 1.000000 0.500000 0.000000, "
                  "0.000000 1.000000 0.000000, 2.500000\n"
                  "view lookat 0.000000 0.000000 3.000000, 0.000000 0.000000 0.000000, "
                  "0.000000 1.000000 0.000000, 2.500000\n"))
      << text;
  const std::string pending =
      "view lookat 4.000000 5.000000 6.000000, 0.500000 0.000000 0.000000, 0.000000 "
      "0.000000 1.000000, 1.500000";
  ASSERT_TRUE(Has(text, pending + "\n")) << text;
  // The logged text is run as it stands. The zoom factor was 2.5 and the eye at (0, 0, 3) when
  // last checked, so 1.5 and (4, 5, 6) show that the line carries the whole camera.
  ASSERT_EQ(256, Run(pending));
  EXPECT_FLOAT_EQ(1.5f, navigation->GetZoomFactor());
  ASSERT_TRUE(navigation->GetCamera(&eye, &reference, &up));
  EXPECT_NEAR(4.0f, eye.x, 1e-4f);
  EXPECT_NEAR(6.0f, eye.z, 1e-4f);
}

TEST(MqCMResult, ClosestStateByTheFirstNumberOfItsName)
{
  // The name without a number can't be chosen but still counts in the index, so "Time 1.5 s" is
  // index 2.
  const std::vector<KxString> names = {apptest::Kx("Time 0.5 s"), apptest::Kx("no number"),
                                       apptest::Kx("Time 1.5 s"), apptest::Kx("t=2.5"),
                                       apptest::Kx("Time 3.5 s")};
  const struct {
    const char* text;
    int index;
  } cases[] = {{"1.4", 2}, {"Time 2", 2}, {"2.6", 3}, {"-7", 0}, {"99", 4}, {"none", -1}};
  // "1.4" is 0.1 from 1.5 and gives index 2. "Time 2" is 0.5 from both 1.5 and 2.5, and the
  // earlier state wins. Numbers outside the range take the nearest end, and a text without a
  // number gives -1.
  for (const auto& c : cases)
    EXPECT_EQ(c.index, MqCMResult::ClosestStateByNumber(names, apptest::Kx(c.text))) << c.text;
  EXPECT_EQ(-1, MqCMResult::ClosestStateByNumber({}, apptest::Kx("1")));
}

TEST(MqViewCaseTexts, NiceNumbersAndValueFormats)
{
  // A value is rounded away from zero to 1, 2 or 5 times a power of ten: 0.37 becomes 0.5, 7
  // becomes 10 and 1234 becomes 2000. The sign is kept, so -3 becomes -5. Values already of that
  // form stay, even 0.01, which a float can't hold exactly, and a tiny value such as 1e-31 counts
  // as 0.
  const struct {
    float x, nice;
  } cases[] = {{0.37f, 0.5f}, {2.0f, 2.0f},   {7.0f, 10.0f},  {-3.0f, -5.0f},    {1.0f, 1.0f},
               {0.0f, 0.0f},  {1e-31f, 0.0f}, {0.01f, 0.01f}, {1234.0f, 2000.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.nice, MqViewCase::NiceNumber(c.x)) << c.x;
}

}  // namespace
