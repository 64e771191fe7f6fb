// The "rep" commands and "reporter" against the stand-in report builder, and the macros a
// situation carries about the active view.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxBackground.h"
#include "KxCutPlaneManager.h"
#include "KxFrame.h"
#include "KxQReporterClientInterface.h"
#include "KxReporterTableData.h"
#include "KxViewSettings.h"
#include "MqApplication.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxOZipArchive.h"
#include "KxPropertyGroupAPI.h"
#include "KxXmlDocument.h"
#include "KxPlot.h"
#include "KxPyxantAPIInstance.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "pyxantapi/qt/ReporterClientTestSupport.h"
#include "ReporterLogSupport.h"
#include "pyxantapi/qt/ReporterTestSupport.h"

namespace {

using apptest::AppTest;
using apptest::Kx;
using apptest::ScratchFolder;

using reportertest::LoggedPacket;
using reportertest::ReadReporterLog;

// Returns the first packet of kind 2 with the given id, or null, which the tests assert on before
// using it. The pointer leads into the caller's vector: once that vector is assigned anew the
// packet has to be looked up again.
const LoggedPacket* FindPacket(const std::vector<LoggedPacket>& packets, int id)
{
  for (const LoggedPacket& p : packets)
    if (p.kind == 2 && p.id == id) return &p;
  return nullptr;
}

// Expected payloads are made by joining these blocks in the order in which the command sends its
// texts.
std::string TextBlock(const std::u16string& text)
{
  return reportertest::Utf16Block(text);
}

// Copies with memcpy because the offset follows texts of varying length and need not be aligned.
// Past the end it yields 0, so a payload that is too short shows up as a wrong size in the
// comparison and not as a read out of bounds.
int IntAt(const std::string& bytes, size_t at)
{
  int value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class ReportCommandTest : public AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(reportertest::InstallFakeReporter(m_folder.File("bin")));
    MqApplication::SetProgramFolderForTests(Kx(m_folder.File("bin") + "/"));
    // The model is only written here. Tests that need a project call OpenModel themselves, which
    // lets others run with none open.
    ASSERT_TRUE(apptest::WriteText(m_folder.File("model.kxf"), apptest::TwoStateKxF()));
  }
  void TearDown() override
  {
    if (KxQReporterClientInterface* client = App()->GetReporterClient()) {
      // The builder is asked to quit and given up to ten seconds to disconnect, so that the
      // connection is gone before the scratch folder is destroyed and the next test begins.
      if (client->IsConnected()) client->ExecuteReporterCommand(KxString(u"exit"), nullptr);
      EXPECT_TRUE(reportertest::WaitUntil([client] { return !client->IsConnected(); }, 10000));
    }
    Handler()->CloseLogFile();
    App()->CloseProject();
    // The program folder is set through a static function and outlives the fixture; without this
    // line it would go on naming this test's scratch folder.
    MqApplication::SetProgramFolderForTests(KxString(u""));
  }
  void OpenModel()
  {
    // A failed assertion leaves only this helper, not the calling test. Tests that go on to use
    // the view or the case check it themselves.
    ASSERT_TRUE(App()->OpenAnalysisFile(Kx(m_folder.File("model.kxf")), KxString(u""), 0));
  }
  // Runs the line with the command log on: its code and the log's text.
  int RunLogged(const std::string& line, std::string* logged, std::string* out = nullptr)
  {
    const std::string log = m_folder.File("rep.jxc");
    // Removes the log of an earlier call in the same test, so that a text found afterwards must
    // come from this line.
    std::filesystem::remove(log);
    EXPECT_EQ(256, Run("log " + log));
    std::string o, e;
    const int code = Run(line, &o, &e);
    // Closed before it is read, so that the whole log is in the file by then.
    Handler()->CloseLogFile();
    // The caller gets normal and error output joined, in that order, and may leave the argument
    // out.
    if (out) *out = o + e;
    *logged = apptest::ReadLog(log);
    return code;
  }
  // The image width and height of an image situation: after the texts and the macro
  // block (its byte size first).
  static std::pair<int, int> ImageSize(const std::string& payload, size_t textBytes)
  {
    // The payload holds the texts, a four-byte length, the macro block of that length, then width
    // and height. With 100 bytes of texts and 50 of macros, the width is at 100 + 4 + 50 = 154 and
    // the height at 158.
    const size_t macros = size_t(IntAt(payload, textBytes));
    return {IntAt(payload, textBytes + 4 + macros), IntAt(payload, textBytes + 8 + macros)};
  }
  ScratchFolder m_folder;
};

}  // namespace

// Runs three captures against one view: by title alone, with options, and as an update by name. It
// compares what is logged with what is sent and checks that the options did not stay behind in the
// view's settings.
TEST_F(ReportCommandTest, AddImageSendsTheViewWithOrWithoutOptions)
{
  const std::string log = m_folder.File("builder.bin");
  // Created before the first command so that the packets go to builder.bin, and kept until the
  // test ends.
  reportertest::FakeReporterEnvironment environment(log);
  OpenModel();
  MqView* view = MqGetActiveView();
  ASSERT_NE(view, nullptr);
  KxViewSettings& settings = view->GetViewSettings();
  const bool legendBefore = settings.GetShowLegend();
  unsigned char backgroundBefore[3];
  // The getter returns a pointer, so the three colour bytes are copied; keeping just the pointer
  // could end in comparing the settings with themselves.
  std::memcpy(backgroundBefore, settings.GetBackground().GetCenterColor(), 3);

  // A title only: the default size, three quoted texts logged.
  std::string logged, out;
  ASSERT_EQ(256, RunLogged("rep addimage \"Front view\"", &logged, &out)) << out;
  EXPECT_NE(out.find("Situation captured as image"), std::string::npos);
  EXPECT_NE(logged.find("rep addimage \"Front view\", \"\", \"\""), std::string::npos) << logged;
  std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* add = FindPacket(packets, 9001);
  ASSERT_NE(add, nullptr);
  // The description and the name that were left out are still sent, as empty texts. All three
  // blocks are needed to find where the macro block starts.
  const std::string texts = TextBlock(u"Front view") + TextBlock(u"") + TextBlock(u"");
  ASSERT_EQ(add->payload.substr(0, texts.size()), texts);
  EXPECT_EQ(ImageSize(add->payload, texts.size()), std::make_pair(1200, 800));

  // With a width every option is passed on; those left out are the view's own.
  std::filesystem::remove(log);
  // The packet file was removed just before, because FindPacket takes the first match and would
  // otherwise return the 9001 of the previous command.
  ASSERT_EQ(256, RunLogged("rep addimage T, D, N, 64, 48, off, off, on, 255 0 0", &logged, &out))
      << out;
  // The command stops after its first colour, so the mesh and text colours in the log must be the
  // view's. They are read from the settings here, and the mesh colour comes before the text colour
  // in the logged line.
  const unsigned char* text = settings.GetDrawSettings().GetTextColor();
  const unsigned char* mesh = settings.GetDrawSettings().GetMeshColor();
  const std::string options = ", 64, 48, off, off, on, 255 0 0, " + std::to_string(mesh[0]) + " " +
                              std::to_string(mesh[1]) + " " + std::to_string(mesh[2]) + ", " +
                              std::to_string(text[0]) + " " + std::to_string(text[1]) + " " +
                              std::to_string(text[2]);
  EXPECT_NE(logged.find("rep addimage \"T\", \"D\", \"N\"" + options), std::string::npos) << logged;
  packets = ReadReporterLog(log);
  add = FindPacket(packets, 9001);
  ASSERT_NE(add, nullptr);
  const std::string tnd = TextBlock(u"T") + TextBlock(u"D") + TextBlock(u"N");
  EXPECT_EQ(ImageSize(add->payload, tnd.size()), std::make_pair(64, 48));
  // The render's settings are the view's own again.
  EXPECT_EQ(legendBefore, settings.GetShowLegend());
  // Compared with the copy taken before the first capture, so a background left over from either
  // of the two would show.
  EXPECT_EQ(0, std::memcmp(backgroundBefore, settings.GetBackground().GetCenterColor(), 3));

  // Update by name sends the image under that name.
  std::filesystem::remove(log);
  ASSERT_EQ(256, RunLogged("rep updateimage S1, 32, 16", &logged, &out)) << out;
  EXPECT_NE(logged.find("rep updateimage \"S1\", 32, 16"), std::string::npos) << logged;
  packets = ReadReporterLog(log);
  const LoggedPacket* update = FindPacket(packets, 9007);
  ASSERT_NE(update, nullptr);
  // Unlike the add command, whose payload starts with the title, the update's payload starts with
  // the name of the situation to replace.
  EXPECT_EQ(update->payload.substr(0, TextBlock(u"S1").size()), TextBlock(u"S1"));
}

// The order of the cases matters: the one without a project has to run first, since OpenModel
// leaves the project open for everything after it.
TEST_F(ReportCommandTest, FailuresSayWhy)
{
  const struct {
    const char* line;
    bool open;
    const char* message;
  } cases[] = {
      {"rep addimage T", false, ""},  // no project: refused before anything
      {"rep addviewplot T", true, "Situation has no plot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.open) OpenModel();
    std::string out, err;
    const int code = Run(c.line, &out, &err);
    EXPECT_NE(256, code);
    EXPECT_NE((out + err).find(c.message), std::string::npos) << out << err;
  }
  // No report builder to reach: the capture fails and says so.
  MqApplication::SetProgramFolderForTests(Kx(m_folder.File("nowhere") + "/"));
  std::string out, err;
  // The folder "nowhere" is never created, while the model is still open from the loop. The
  // failure is therefore due to the builder and not to a missing project.
  EXPECT_EQ(16, Run("rep addimage T", &out, &err));
  EXPECT_NE((out + err).find("Situation capture failed"), std::string::npos) << out << err;
  // The general builder command reports its failure in its own words, with a code and the text it
  // was asked to send.
  EXPECT_EQ(16, Run("reporter refresh", &out, &err));
  EXPECT_NE((out + err).find("Error executing Report Builder command(1): refresh"),
            std::string::npos)
      << out << err;
}

// No model is opened, so this also shows that the command works without a project.
TEST_F(ReportCommandTest, ReporterSendsTheTextAndLogsOneLine)
{
  const std::string log = m_folder.File("builder.bin");
  reportertest::FakeReporterEnvironment environment(log);
  std::string logged, out;
  ASSERT_EQ(256, RunLogged("reporter select page 2", &logged, &out)) << out;
  EXPECT_NE(out.find("Report Builder command executed: select page 2"), std::string::npos);
  EXPECT_NE(logged.find("reporter select page 2"), std::string::npos) << logged;
  const std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* command = FindPacket(packets, 9003);
  ASSERT_NE(command, nullptr);
  // The payload is compared as a whole: everything after the command word travels as one text,
  // blanks included, with nothing before or after it.
  EXPECT_EQ(command->payload, TextBlock(u"select page 2"));
}

// Fills one table again and again while the case gains fringes and then a cut plane. Each stage
// checks which keys appear and where they stand among the others.
TEST_F(ReportCommandTest, MacrosDescribeTheActiveCase)
{
  KxReporterMacroTable macros;
  // An entry put in beforehand proves that filling the table clears it first, even when there is
  // nothing to describe.
  macros.Add(KxString(u"stale"), KxString(u"x"));
  MqView unused;
  unused.FillReporterMacros(macros);  // no active view: empty
  EXPECT_EQ(0, macros.GetCount());

  OpenModel();
  MqView* view = MqGetActiveView();
  ASSERT_NE(view, nullptr);
  view->FillReporterMacros(macros);
  EXPECT_EQ(KxString(u"model.kxf"), macros.GetValue(KxString(u"DATABASE_NAME")));
  EXPECT_EQ(KxString(u"2"), macros.GetValue(KxString(u"DATABASE_NUM_STATES")));
  // IndexOf is negative for a key that is absent. These three are tested for presence only, not
  // for their values.
  EXPECT_GE(macros.IndexOf(KxString(u"CASE_NUM_PARTS")), 0);
  EXPECT_GE(macros.IndexOf(KxString(u"FRAME_NUM_ELEMENTS")), 0);
  EXPECT_GE(macros.IndexOf(KxString(u"INFO_BOX_CONTENT")), 0);
  // The keys come in their fixed order.
  EXPECT_EQ(KxString(u"DATABASE_NAME"), macros.GetNames()[0]);
  EXPECT_EQ(KxString(u"DATABASE_PATH"), macros.GetNames()[1]);
  EXPECT_LT(macros.IndexOf(KxString(u"CASE_NUM_PARTS")),
            macros.IndexOf(KxString(u"INFO_BOX_CONTENT")));
  EXPECT_GE(macros.IndexOf(KxString(u"FRAME_TIMESTEP")), 0);
  EXPECT_LT(macros.IndexOf(KxString(u"SCALAR_RESULT_NAME")), 0);  // no fringes yet

  std::string out, err;
  ASSERT_EQ(256, Run("result fringes \"Temperature\"", &out, &err)) << out << err;
  view->FillReporterMacros(macros);
  EXPECT_EQ(KxString(u"Temperature"), macros.GetValue(KxString(u"SCALAR_RESULT_NAME")));
  EXPECT_EQ(KxString(u"Node"), macros.GetValue(KxString(u"SCALAR_RESULT_MAPPING")));
  // The fringe keys do not go to the end: they are inserted after the frame's time step keys and
  // before the info box, which the next two checks pin down.
  EXPECT_LT(macros.IndexOf(KxString(u"SCALAR_RESULT_NAME")),
            macros.IndexOf(KxString(u"INFO_BOX_CONTENT")));
  EXPECT_GT(macros.IndexOf(KxString(u"SCALAR_RESULT_NAME")),
            macros.IndexOf(KxString(u"FRAME_TIMESTEP_REF_VALUE")));

  // A cut plane: its placement, and the statistics of the one the frame shows.
  EXPECT_LT(macros.IndexOf(KxString(u"CUTPLANE1_POSITION")), 0);
  ASSERT_EQ(256, Run("cutplane new Cut", &out, &err)) << out << err;
  // Placement only, until a drawing makes the frame's plane.
  view->FillReporterMacros(macros);
  EXPECT_GE(macros.IndexOf(KxString(u"CUTPLANE1_POSITION")), 0);
  EXPECT_LT(macros.IndexOf(KxString(u"CUTPLANE1_AREA")), 0);
  KxFrame* frame = view->GetCurrentFrame();
  ASSERT_NE(frame, nullptr);
  // Does the part of a drawing that matters here: it makes the frame's cut planes from the case's
  // cut plane manager. Only after this are there polygons and an area to report.
  ASSERT_TRUE(frame->UpdateCutPlanes(*MqGetActiveViewCase()->GetCutPlaneManager(), false, nullptr));
  view->FillReporterMacros(macros);
  const int position = macros.IndexOf(KxString(u"CUTPLANE1_POSITION"));
  ASSERT_GE(position, 0);
  // The keys of a plane stand together, with the normal directly after the position.
  EXPECT_EQ(position + 1, macros.IndexOf(KxString(u"CUTPLANE1_NORMAL")));
  EXPECT_LT(position, macros.IndexOf(KxString(u"INFO_BOX_CONTENT")));
  EXPECT_GT(position, macros.IndexOf(KxString(u"SCALAR_RESULT_NAME")));
  const int polygons = macros.IndexOf(KxString(u"CUTPLANE1_NUM_POLYGONS"));
  ASSERT_GE(polygons, 0);
  // Names and values are parallel arrays, so the index found by name also selects the value. A
  // plane that cuts the model must have at least one polygon.
  EXPECT_NE(KxString(u"0"), macros.GetValues()[polygons]);
  EXPECT_GE(macros.IndexOf(KxString(u"CUTPLANE1_AREA")), 0);
  // Planes are numbered from 1 and only one was made, so no keys for a second may exist.
  EXPECT_LT(macros.IndexOf(KxString(u"CUTPLANE2_POSITION")), 0);
}

namespace {
// A value close to the float maximum that marks a curve point as undefined. The plot table prints
// it as 3.40282e+038, the same text it uses where a curve has no point at all.
constexpr float kNoValue = 3.0e38f;

// Extends the report fixture with a main window for the tests on plots and selections.
class ReportPlotTest : public ReportCommandTest {
 protected:
  void SetUp() override
  {
    ReportCommandTest::SetUp();
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
  }
  void TearDown() override
  {
    // The base closes the builder connection and the project while the window still exists; it is
    // detached and deleted after that.
    ReportCommandTest::TearDown();
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  // Makes the plot by command and adds two curves of different length that share only x = 1, so
  // that a joint table must have gaps. Returns null if any step fails. The plot is not the
  // caller's to delete.
  static MqPOPlot* NewPlotWithCurves()
  {
    if (Run("plot new Forces") != 256) return nullptr;
    MqPOPlot* plot = App()->GetProject()->GetPlotManager()->GetActivePlotObject();
    KxFloatArray x1, y1, x2, y2;
    for (float v : {0.0f, 1.0f, 2.0f}) x1.Add(v);
    for (float v : {10.0f, kNoValue, 30.0f}) y1.Add(v);
    for (float v : {1.0f, 3.0f}) x2.Add(v);
    for (float v : {-1.5f, 4.0f}) y2.Add(v);
    if (!plot->AddDataCurve(KxString(u"first"), x1, y1) ||
        !plot->AddDataCurve(KxString(u"second"), x2, y2))
      return nullptr;
    return plot;
  }
  MqMainWindow* m_window = nullptr;
};
}  // namespace

TEST_F(ReportPlotTest, PlotTableRowsAtTheCommonXValues)
{
  const std::string log = m_folder.File("builder.bin");
  reportertest::FakeReporterEnvironment environment(log);
  OpenModel();
  std::string out, err;
  // A model is open at this point but no plot exists yet, so the refusal concerns the plot alone.
  EXPECT_EQ(16, Run("rep addplottable T", &out, &err));
  EXPECT_NE((out + err).find("No plot is active"), std::string::npos) << out << err;
  ASSERT_NE(NewPlotWithCurves(), nullptr);
  std::string logged;
  ASSERT_EQ(256, RunLogged("rep addplottable Loads, \"two curves\", L1", &logged, &out)) << out;
  EXPECT_NE(out.find("Situation captured as tabular data"), std::string::npos);
  EXPECT_NE(logged.find("rep addplottable \"Loads\", \"two curves\", \"L1\""), std::string::npos);
  const std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* table = FindPacket(packets, 9005);
  ASSERT_NE(table, nullptr);
  // x 0, 1, 2, 3: the second curve has no value at 0 and 2, the first none at 3 and an
  // undefined one at 1; "no value" is the largest float in the library's number format.
  std::string cells;
  // Two headings, then x, first and second for each row. At x = 1 the first curve's undefined
  // point gives 3.40282e+038 and the second gives -1.5. Every number is set right-aligned in 12
  // characters, so the blanks are part of the comparison.
  for (const char16_t* cell :
       {u"first", u"second", u"           0", u"          10", u"3.40282e+038", u"           1",
        u"3.40282e+038", u"        -1.5", u"           2", u"          30", u"3.40282e+038",
        u"           3", u"3.40282e+038", u"           4"})
    cells += TextBlock(cell);
  // Searched for anywhere in the payload, since other data precedes it. Because the cells form one
  // unbroken string, their order is checked too.
  EXPECT_NE(table->payload.find(cells), std::string::npos);
}

TEST_F(ReportPlotTest, SelectionTableHoldsTheSelectedItems)
{
  const std::string log = m_folder.File("builder.bin");
  reportertest::FakeReporterEnvironment environment(log);
  OpenModel();
  // Needed for the second pick to join the first; the table below expects both nodes.
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("selection node 5,1"));
  ASSERT_EQ(256, Run("selection node 3,1"));
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxReporterTableData table;
  ASSERT_TRUE(MqCMExport::BuildSelectionTable(*viewCase, KxIntArray(0, 1), false, table));
  // The heading counts as a row, so two nodes make three. They stay in the order of picking, 5
  // before 3, not sorted by ID.
  ASSERT_EQ(3, table.GetRowCount());
  // Joins the cells of a row with bars; a row that does not exist gives an empty text. The table
  // is captured by reference, so after a rebuild the same lambda shows the new content.
  auto row = [&table](int r) {
    std::string out;
    const KxStringArray* cells = table.GetRow(r);
    for (int c = 0; cells && c < cells->GetCount(); c++)
      out += (c ? "|" : "") + apptest::Utf8((*cells)[c]);
    return out;
  };
  // Only the first 13 characters are compared, which ends the check after the Z column and leaves
  // any further columns open.
  EXPECT_EQ("ID|Part|X|Y|Z", row(0).substr(0, 13)) << row(0);
  EXPECT_EQ("5|plate|2|0|0", row(1).substr(0, 13)) << row(1);
  EXPECT_EQ("3|plate|1|1|0", row(2).substr(0, 13)) << row(2);
  // With the flag true an Index column follows the ID, as in "5 of 6". The table is filled a
  // second time without being emptied by the test, and row 0 must be the heading again.
  ASSERT_TRUE(MqCMExport::BuildSelectionTable(*viewCase, KxIntArray(0), true, table));
  EXPECT_EQ("ID|Index|Part|X|Y|Z", row(0).substr(0, 19)) << row(0);
  EXPECT_EQ("5|5 of 6|plate", row(1).substr(0, 14)) << row(1);

  std::string logged, out;
  ASSERT_EQ(256, RunLogged("rep addtable Picks, \"two nodes\", P1", &logged, &out)) << out;
  EXPECT_NE(out.find("Situation captured as tabular data"), std::string::npos) << out;
  EXPECT_NE(logged.find("rep addtable \"Picks\", \"two nodes\", \"P1\""), std::string::npos)
      << logged;
  const std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* sent = FindPacket(packets, 9005);
  ASSERT_NE(sent, nullptr);
  EXPECT_NE(sent->payload.find(TextBlock(u"plate")), std::string::npos);

  // Polygons have no table: one without rows goes.
  ASSERT_EQ(256, Run("selection mode polygon"));
  // A selection mode without a table is not an error: the call succeeds with no rows, and the
  // command after it is expected to succeed as well.
  ASSERT_TRUE(MqCMExport::BuildSelectionTable(*viewCase, KxIntArray(0), false, table));
  EXPECT_EQ(0, table.GetRowCount());
  ASSERT_EQ(256, Run("rep addtable Empty", &out));
}

// The active plot belongs to no view here. The capture needs it in the picture, so the test
// compares the view before and after to see that nothing of it remains.
TEST_F(ReportPlotTest, AddPlotShowsTheActivePlotOnlyForTheCapture)
{
  const std::string log = m_folder.File("builder.bin");
  reportertest::FakeReporterEnvironment environment(log);
  OpenModel();
  MqPOPlot* plot = NewPlotWithCurves();
  ASSERT_NE(plot, nullptr);
  MqView* view = MqGetActiveView();
  ASSERT_NE(view, nullptr);
  const int before = view->GetNumPlots();
  std::string logged, out;
  ASSERT_EQ(256, RunLogged("rep addplot P, D, N, 80, 60, 0 0 0", &logged, &out)) << out;
  EXPECT_NE(logged.find("rep addplot \"P\", \"D\", \"N\", 80, 60, 0 0 0"), std::string::npos)
      << logged;
  EXPECT_EQ(before, view->GetNumPlots());
  // The plot is looked up by its ID in the API's plot manager as well, so a copy left there would
  // be found even if the view no longer counted it.
  EXPECT_EQ(nullptr, KxAPIGetPlotManager()->FindPlot(plot->GetID()));
  const std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* add = FindPacket(packets, 9001);
  ASSERT_NE(add, nullptr);
  const std::string pdn = TextBlock(u"P") + TextBlock(u"D") + TextBlock(u"N");
  EXPECT_EQ(ImageSize(add->payload, pdn.size()), std::make_pair(80, 60));
  // The view plot command captures what the view itself shows: nothing here.
  std::string err;
  // The plot is still the active one, yet this command fails: it looks at the view's own plots,
  // and the capture before it has left none.
  EXPECT_EQ(16, Run("rep addviewplot P", &out, &err));
  EXPECT_NE((out + err).find("Situation has no plot"), std::string::npos);
}

namespace {
// Whether a group of the class anywhere below holds the property.
bool HoldsProperty(const KxPropertyGroupAPI* group, int classID, int propertyID)
{
  // The search goes depth first and ends at the first match. Class and property must belong to the
  // same group; a property in a group of another class does not count. A missing group holds
  // nothing.
  if (!group) return false;
  if (group->GetClass() == classID && group->FindProperty(propertyID)) return true;
  for (int i = 0; i < group->GetNumSubGroups(); i++)
    if (HoldsProperty(group->GetGroup(i), classID, propertyID)) return true;
  return false;
}
}  // namespace

// Exports the case into an archive in memory and opens that same memory again to see what the
// report builder would receive: the source's path, its meta data and its properties with certain
// ones left out.
TEST_F(ReportCommandTest, CaseForTheReporterCarriesItsSourceWithoutProcessDetails)
{
  OpenModel();
  MqView* view = MqGetActiveView();
  ASSERT_NE(view, nullptr);
  // A name of its own makes it visible whether the export gives the view its name back.
  view->SetName(KxString(u"Front"));
  // The reference pointer keeps the memory file alive for both uses, first as the export's target
  // and then as the archive's source.
  KxRefPtr<KxZipMemFile> memory(new KxZipMemFile);
  ASSERT_TRUE(Handler()->GetExportModule().ExportCaseForReporter(view, memory.get()));
  EXPECT_EQ(KxString(u"Front"), view->GetName());  // put back

  KxFxAccess archive;
  ASSERT_TRUE(archive.Open(memory.get(), 1));
  KxXmlDocument info;
  ASSERT_TRUE(archive.ReadXmlFile(KxString(u"SourceInfo.xml"), &info));
  ASSERT_NE(info.RootElement(), nullptr);
  EXPECT_STREQ("SourceInfo", info.RootElement()->Value());
  const TiXmlElement* file = info.RootElement()->FirstChildElement("AnalysisFileName");
  ASSERT_NE(file, nullptr);
  // The full path is stored, in contrast to the DATABASE_NAME macro, which holds the file name
  // alone.
  EXPECT_EQ(m_folder.File("model.kxf"), std::string(file->GetText()));
  KxXmlDocument meta;
  ASSERT_TRUE(archive.ReadXmlFile(KxString(u"OriginalMetaData.xml"), &meta));
  ASSERT_NE(meta.RootElement(), nullptr);
  EXPECT_STREQ("MetaData", meta.RootElement()->Value());
  KxRefPtr<KxPropertyGroupAPI> groups(new KxPropertyGroupAPI);
  ASSERT_TRUE(archive.ReadDataProperties(KxString(u"OriginalProperties.xml"), groups.get()));
  // Without this the checks below would prove nothing, since an empty tree holds none of the
  // properties either.
  EXPECT_GT(groups->GetNumSubGroups(), 0);
  // Pairs of class and property that must not occur at any depth of the exported tree.
  for (const auto& [cls, id] : {std::pair<int, int>{101, 1001},
                                {101, 1018},
                                {101, 1402},
                                {127, 23021},
                                {127, 23026},
                                {121, 18007},
                                {121, 18008}})
    EXPECT_FALSE(HoldsProperty(groups.get(), cls, id)) << cls << " " << id;
  archive.Close();
}

TEST_F(ReportCommandTest, ThreeDimensionalSituations)
{
  const std::string log = m_folder.File("builder.bin");
  reportertest::FakeReporterEnvironment environment(log);
  OpenModel();
  std::string out, err, logged;
  // The case was opened from a file and has no repository situation, so there is nothing to update
  // and the command has to refuse.
  EXPECT_EQ(16, Run("rep update3d", &out, &err));
  EXPECT_NE((out + err).find("This case has not been imported from the repository and cannot "
                             "be updated."),
            std::string::npos)
      << out << err;
  ASSERT_EQ(256, RunLogged("rep add3d Model, \"all parts\", M1", &logged, &out)) << out;
  EXPECT_NE(out.find("Situation captured as 3D Model"), std::string::npos);
  EXPECT_NE(logged.find("rep add3d \"Model\", \"all parts\", \"M1\""), std::string::npos);
  // A case that came from the repository updates its own situation.
  MqGetActiveViewCase()->SetRepositorySituation(KxString(u"S7"));
  // The command takes no name; the S7 in the log and in the packet can only come from the case
  // itself.
  ASSERT_EQ(256, RunLogged("rep update3d", &logged, &out)) << out;
  EXPECT_NE(logged.find("rep update3d \"S7\""), std::string::npos) << logged;
  // The packet file was not removed between the two commands, so one reading holds both. They are
  // told apart by their ids.
  const std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* add = FindPacket(packets, 9002);
  const LoggedPacket* update = FindPacket(packets, 9004);
  ASSERT_NE(add, nullptr);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->payload.substr(0, TextBlock(u"S7").size()), TextBlock(u"S7"));
  // Both carry an archive: a zip file's local header follows the texts and macros.
  EXPECT_NE(add->payload.find("PK\x03\x04"), std::string::npos);
  // Tests only that a zip entry is present; what the archive holds is checked by the export into
  // memory above.
  EXPECT_NE(update->payload.find("PK\x03\x04"), std::string::npos);
}
