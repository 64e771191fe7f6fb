// The plot commands: plots made, found by name, activated, selected, deleted, resized and
// made from a KxF file of 2D series, the selected plot saved as an image and its curves
// exported as a text table or an ASCII KxF plot series.
#include <QDockWidget>
#include <QImageReader>

#include <fstream>
#include <sstream>

#include "AppKxFFixture.h"
#include "KxDatabase.h"
#include "KxDataInterface.h"
#include "KxTrace.h"
#include "MqCMPlot.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "PlotFixture.h"
#include "pyxantapi/kxfx/KxFxArchiveTestSupport.h"

namespace {

using apptest::kUndefinedValue;
using apptest::Kx;

// Gives each test a plot "Loads" with three curves whose points are chosen for the expected
// tables. Tests act on it either through Export, which calls the plot module directly, or through
// Run, which takes a typed command line. Changing a point here changes the tables, axis limits and
// round trip checked further down.
class MqCMPlotTest : public apptest::PlotTest {
 protected:
  void SetUp() override
  {
    apptest::PlotTest::SetUp();
    m_plot = NewPlot("Loads");
    // A fatal assertion in SetUp makes the test framework skip the test body, so no test runs with
    // a null plot.
    ASSERT_NE(nullptr, m_plot);
    // Curves a and b both lie on y = 10x but at different x values, so interpolating one at the
    // other's points gives round numbers: b at x = 1 is halfway between 5 and 15, which is 10.
    AddCurve(m_plot, "a", {0, 1, 2}, {0, 10, 20});
    AddCurve(m_plot, "b", {0.5f, 1.5f}, {5, 15});
    // The x values equal those of a, which lets a and c share one x column, and the undefined
    // middle value tests the blanks.
    AddCurve(m_plot, "c", {0, 1, 2}, {-1, kUndefinedValue, -3});
  }
  // Calls the export itself, without command line splitting or quoting, and returns the bytes
  // written. Any other code than 256, the code for success, comes back as text such as "<code
  // 16>", so a failed comparison shows it in place of the table.
  std::string Export(const std::string& curves, const std::string& format,
                     const std::string& separator, const std::string& header)
  {
    // Successive calls use the same file name, so an export has to replace the earlier content for
    // the expected texts to match.
    const std::string path = m_folder.File("out.txt");
    const int code = Handler()->GetPlotModule().ExportData(Kx(path), Kx(curves), Kx(format),
                                                           Kx(separator), Kx(header));
    if (code != 256) return "<code " + std::to_string(code) + ">";
    // Binary mode keeps line ends as written, since the comparisons are exact.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  apptest::ScratchFolder m_folder;
  MqPOPlot* m_plot = nullptr;
};

TEST_F(MqCMPlotTest, TextTablesMergeOrShareTheXColumn)
{
  // Values are right-aligned in 12 characters. A missing value is written as 12 spaces, so the
  // columns stay lined up.
  const std::string blank(12, ' ');
  const struct {
    const char* curves;
    const char* separator;
    const char* header;
    std::string expected;
  } cases[] = {
      // Unequal x values: one row per distinct x, interpolated inside each curve's span.
      {"a|b", ";", "",
       "           0;           0;" + blank + "\n" + "         0.5;           5;           5\n" +
           "           1;          10;          10\n" + "         1.5;          15;          15\n" +
           "           2;          20;" + blank + "\n"},
      // Equal x values share the first curve's column; undefined values stay blank.
      {" c | a ", "{tab}", "x\ty",
       "x\ty\n           0\t          -1\t           0\n           1\t" + blank +
           "\t          10\n           2\t          -3\t          20\n"},
      // Unknown names are skipped, a name given twice is written twice.
      {"a|nothing|a", "{SPACE}", "",
       "           0            0            0\n"
       "           1           10           10\n"
       "           2           20           20\n"},
      // An undefined value stays blank, and nothing is interpolated toward it.
      {"b|c", ";", "",
       "           0;" + blank + ";          -1\n" + "         0.5;           5;" + blank + "\n" +
           "           1;          10;" + blank + "\n" + "         1.5;          15;" + blank +
           "\n" + "           2;" + blank + ";          -3\n"},
      // No curve found: the header alone.
      {"nothing", " ", "only", "only\n"},
  };
  // For "a|b" the rows are the union 0, 0.5, 1, 1.5, 2. Curve b spans 0.5 to 1.5 and is blank at 0
  // and 2, while a is interpolated to 5 at 0.5. Columns follow the order of the list, not of the
  // plot: " c | a " puts c first, with the blanks around the names dropped. An empty header adds
  // no line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curves);
    EXPECT_EQ(c.expected, Export(c.curves, "txt", c.separator, c.header));
  }
  // A separator that contains "tab" in any case is one tab.
  EXPECT_EQ("           0\t           0\n           1\t          10\n           2\t          20\n",
            Export("a", "Text", "myTaBs", ""));
}

TEST_F(MqCMPlotTest, KxFSeriesCarryTheTitlesAxesAndPoints)
{
  m_plot->GetPlotWindow()->SetXAxisTitle(Kx("Time [s]"));
  // The axis limits cover all three curves although b alone is exported: x runs from 0 to 2 and y
  // from -3 (curve c) to 20 (curve a), while b itself lies within 0.5 to 1.5 and 5 to 15. The
  // undefined value of c does not count towards them. The y axis name is empty because no title
  // was set.
  const std::string expected =
      "*KxF-1.00\n\n*2DPLOTSERIES\n%NAME \"Loads\"\n%XAXIS_NAME \"Time [s]\"\n"
      "%YAXIS_NAME \"\"\n%XAXIS_MIN 0\n%XAXIS_MAX 2\n%XAXIS_UNIT 0\n%YAXIS_MIN -3\n"
      "%YAXIS_MAX 20\n%YAXIS_UNIT 0\n%SERIES 1\n%SERIES_NAME \"b\"\n"
      "         0.5            5\n         1.5           15\n";
  // The format name is accepted in upper case here and in lower case in the next test. Separator
  // and header leave no trace in a KxF export.
  EXPECT_EQ(expected, Export("b", "KXF", "ignored", "ignored"));
}

TEST_F(MqCMPlotTest, AKxFExportOpenedAgainGivesTheSameTable)
{
  // The reference table is taken while "Loads" is still the plot exported, before the reopened
  // file brings in another one.
  const std::string table = Export("a", "txt", "{tab}", "");
  const std::string kxf = m_folder.File("a.kxf");
  ASSERT_EQ(256,
            Handler()->GetPlotModule().ExportData(Kx(kxf), Kx("a"), Kx("kxf"), Kx(""), Kx("")));
  std::string out, err;
  ASSERT_EQ(256, Run("plot newkxf " + kxf, &out, &err)) << out << err;
  MqPOPlot* reopened = Manager()->GetActivePlotObject();
  // Guards the comparison below: if the command had left "Loads" active, the table would be
  // compared with itself.
  ASSERT_NE(m_plot, reopened);
  ASSERT_EQ(1, reopened->GetNumCurves());
  EXPECT_EQ(16, reopened->GetCurve(0)->GetKind());
  // Export works on the selected plot, so the reopened one is selected by its own name first.
  Run("plot select \"" + apptest::Utf8(reopened->GetName()) + "\"");
  // An empty curve list still exports the single curve, so its name need not be known. The text
  // table holds no names, which lets the two exports be compared byte for byte.
  EXPECT_EQ(table, Export("", "txt", "{tab}", ""));
}

TEST_F(MqCMPlotTest, CommandLinesLogTheirValuesAndReportFailures)
{
  const std::string log = m_folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  const std::string table = m_folder.File("t.txt");
  std::string out, err;
  EXPECT_EQ(256, Run("plot exportdata \"" + table + "\", \"a|b\", txt, {tab}, head", &out));
  EXPECT_NE(std::string::npos, out.find("2D plot data exported to file " + table)) << out;
  // The folder "none" is never made, so the file can't be created and the command has to return 16
  // and name the path.
  EXPECT_EQ(16, Run("plot exportdata \"" + m_folder.File("none/t.txt") + "\", a, txt, x, y",
                    nullptr, &err));
  EXPECT_NE(std::string::npos,
            err.find("Error exporting 2D plot data to file: " + m_folder.File("none/t.txt")))
      << err;

  const struct {
    const char* file;
    const char* format;
    const char* read;  // the format QImageReader finds, empty when nothing is written
    int code;
  } images[] = {
      {"a.jpg", "", "jpeg", 256}, {"b.img", " png ", "png", 256},
      {"c.bmp", "", "bmp", 256},  {"d.pnm", "", "ppm", 256},
      {"e", "", "", 16},          {"f.x", "nosuch", "", 16},
  };
  // With no format given, the extension decides, as for "a.jpg". In "b.img" the extension names no
  // image format and the argument " png ", blanks trimmed, does. "e" has neither, and "nosuch" is
  // an unknown format.
  for (const auto& image : images) {
    SCOPED_TRACE(image.file);
    const std::string path = m_folder.File(image.file);
    std::string line = "plot saveimage \"" + path + "\"";
    if (*image.format) line += std::string(",") + image.format;
    EXPECT_EQ(image.code, Run(line));
    // The reader reports an empty format when it finds no readable image, so the two failing rows
    // also check that no image was left behind.
    EXPECT_EQ(image.read, QImageReader(QString::fromStdString(path)).format().toStdString());
  }
  // A name without an extension and no format: the failure says what is missing.
  std::string said;
  EXPECT_EQ(16, Run("plot saveimage \"" + m_folder.File("e") + "\"", nullptr, &said));
  EXPECT_NE(std::string::npos, said.find("(no image format: give one, or a name with an "
                                         "extension such as .png)"))
      << said;
  Handler()->CloseLogFile();
  const std::string logged = apptest::ReadLog(log);
  // The log holds the values the command worked with, not the text as typed: the quotes around a|b
  // are gone, and the image lines name JPEG and PNG although the first was typed without a format
  // and the second in lower case.
  for (const std::string& line : {"plot exportdata \"" + table + "\", a|b, txt, {tab}, head\n",
                                  "plot saveimage \"" + m_folder.File("a.jpg") + "\", JPEG\n",
                                  "plot saveimage \"" + m_folder.File("b.img") + "\", PNG\n"})
    EXPECT_NE(std::string::npos, logged.find(line)) << logged;

  // Two plots selected: no plot is the selected one.
  ASSERT_NE(nullptr, NewPlot());
  MqGetGlobalObjectClass(1024)->SelectObject(-1, true, false, false);
  EXPECT_EQ(16, Run("plot exportdata \"" + table + "\"", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("No plot selected")) << err;
}

TEST_F(MqCMPlotTest, MakingAndActivatingPlotsTellsTheWorkspaceInOrder)
{
  // The trace file name is a global setting, so it is kept here and put back at the end. The test
  // uses no fatal assertions, so a failed check does not skip that step.
  const KxString traceName = KxAPIGetTraceFileName();
  const std::string trace = m_folder.File("trace.txt");
  KxAPISetTraceFileName(Kx(trace));
  MqUILink* link = MqGetUILink();
  link->SetTrace(true);
  // The notifications each command sent, one name per line.
  std::streamoff seen = 0;
  // Runs one command and returns what it added to the trace. Reading starts at the offset where
  // the previous call stopped, and the 10 characters of "MqUILink::" and anything before them are
  // cut from each line.
  const auto notified = [&](const std::string& command) {
    EXPECT_EQ(256, Run(command)) << command;
    std::ifstream in(trace);
    in.seekg(seen);
    std::string line, names;
    while (std::getline(in, line))
      if (line.find("MqUILink::") != std::string::npos)
        names += line.substr(line.find("MqUILink::") + 10) + "\n";
    // The loop above ends with the stream in a failed state, in which tellg would return -1.
    // Clearing it first makes the stored offset the real end of the file.
    in.clear();
    in.seekg(0, std::ios::end);
    seen = in.tellg();
    return names;
  };
  // Making the object tells of it on its own; the command ends with these three.
  const std::string made = notified("plot new Second");
  const std::string last = "ObjectSelectionChanged()\nObjectAddedDeleted()\nActivePlotChanged()\n";
  // Compares just the tail, because making the object sends notifications of its own first. The
  // size check avoids an unsigned subtraction that would wrap, and make substr throw, if fewer
  // characters than expected were sent.
  EXPECT_EQ(last, made.substr(made.size() > last.size() ? made.size() - last.size() : 0)) << made;
  // The new plot is selected: activating the first one moves the selection to its curves.
  EXPECT_EQ("ActivePlotChanged()\nObjectSelectionChanged()\nActivePlotChanged()\n",
            notified("plot activate Loads"));
  // Activating the plot that is already active succeeds with 256 but sends nothing.
  EXPECT_EQ("", notified("plot activate Loads"));
  link->SetTrace(false);
  KxAPISetTraceFileName(traceName);
}

TEST_F(MqCMPlotTest, PlotsAreFoundByBestMatchOrWholeNameAndActivatedOnce)
{
  const std::string log = m_folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  MqObjectClass* plots = MqGetGlobalObjectClass(1024);
  MqPOPlot* first = NewPlot();
  MqPOPlot* second = NewPlot();
  ASSERT_TRUE(first && second);
  EXPECT_EQ("Plot", apptest::Utf8(first->GetName()));
  EXPECT_EQ("Plot (2)", apptest::Utf8(second->GetName()));
  EXPECT_EQ(second->GetID(), Manager()->GetActivePlotID());

  std::string out, err;
  EXPECT_EQ(256, Run("plot activate Loads", &out));
  EXPECT_NE(std::string::npos, out.find("Plot \"Loads\" set active")) << out;
  EXPECT_EQ(m_plot->GetID(), Manager()->GetActivePlotID());
  out.clear();
  EXPECT_EQ(256, Run("plot activate Loads", &out));
  EXPECT_NE(std::string::npos, out.find("Plot \"Loads\" already active")) << out;

  // "plot new" selected the last plot alone: selecting the active plot changes that once.
  EXPECT_EQ(256, Run("plot activeselect"));
  // 257 tells that the command was valid and changed nothing. Activating an already active plot
  // differs: it returns 256 and says so in its message.
  EXPECT_EQ(257, Run("plot activeselect"));
  KxIntArray ids;
  ASSERT_EQ(1, plots->GetSelectedIDs(&ids));
  EXPECT_EQ(m_plot->GetID(), ids[0]);

  // An abbreviation activates by best match but deletes nothing.
  EXPECT_EQ(256, Run("plot activate (2)"));
  EXPECT_EQ(second->GetID(), Manager()->GetActivePlotID());
  EXPECT_EQ(16, Run("plot delete Loa", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("Couldn't find any plots matching name \"Loa\"")) << err;
  // "Plot" exists, so this refusal shows that delete compares the case of the letters as well as
  // the whole name.
  EXPECT_EQ(16, Run("plot delete plot"));
  EXPECT_EQ(3, plots->GetNumPropertiesObjects());
  EXPECT_EQ(256, Run("plot delete Plot (2)"));
  ASSERT_EQ(2, plots->GetNumPropertiesObjects());
  EXPECT_EQ(-1, plots->FindPropertiesObjectIndexByName(Kx("Plot (2)"), 0));
  EXPECT_EQ(2, Manager()->GetNumPlots());
  // The deleted plot was active: the last remaining window takes over.
  EXPECT_EQ(first->GetID(), Manager()->GetActivePlotID());
  EXPECT_EQ(16, Run("plot activate nosuch"));

  Handler()->CloseLogFile();
  const std::string logged = apptest::ReadLog(log);
  // The second activation of the active plot logs nothing.
  const std::string line = "plot activate \"Loads\"\n";
  const size_t at = logged.find(line);
  EXPECT_NE(std::string::npos, at) << logged;
  // Searching again from one character past the first hit finds a second copy of the line if there
  // is one.
  EXPECT_EQ(std::string::npos, logged.find(line, at + 1)) << logged;
  for (const char* expected : {"plot activeselect", "plot delete \"Plot (2)\"\n"})
    EXPECT_NE(std::string::npos, logged.find(expected)) << logged;
}

TEST_F(MqCMPlotTest, SizesAreCheckedBeforeTheSelectedPlotResizes)
{
  MqObjectClass* plots = MqGetGlobalObjectClass(1024);
  // Objects are selected by index while plots carry IDs, so the ID is looked up first. This leaves
  // "Loads" as the sole selected plot, which setsize needs.
  plots->SelectObject(plots->FindPropertiesObjectIndex(m_plot->GetID()), true, false, false);
  const struct {
    const char* arguments;
    int code;
  } cases[] = {
      {"0, 100", 16}, {"100, 0", 16}, {"-5, 100", 16},   {"100", 16},
      {"a, b", 16},   {"", 16},       {"320, 240", 256},
  };
  // Zero, negative, missing and non-numeric sizes all return 16. The one valid size comes last, so
  // the geometry read below is the one it set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(c.code, Run(std::string("plot setsize ") + c.arguments));
  }
  const QDockWidget* dock = m_plot->GetPlotWindow()->GetDockWindow();
  ASSERT_NE(nullptr, dock);
  EXPECT_EQ(QSize(320, 240), dock->geometry().size());

  ASSERT_NE(nullptr, NewPlot());
  plots->SelectObject(-1, true, false, false);
  std::string err;
  EXPECT_EQ(16, Run("plot setsize 10, 10", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("No plot selected")) << err;
}

TEST_F(MqCMPlotTest, KxFFilesWithSeriesBecomeAPlotWithOneCurve)
{
  MqDataManager* data = MqGetDataManager();
  const int databases = data->GetNumDatabases();
  const std::string model = m_folder.File("model.kxf");
  ASSERT_TRUE(apptest::WriteText(model, apptest::SevenStateTwoPartKxF()));
  std::string err;
  EXPECT_EQ(16, Run("plot newkxf " + model, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("does not contain any 2D series")) << err;
  // A file that is refused must leave no database behind, so the count is compared with the one
  // taken before the command.
  EXPECT_EQ(databases, data->GetNumDatabases());
  EXPECT_EQ(16, Run("plot newkxf " + m_folder.File("missing.kxf"), nullptr, &err));
  EXPECT_EQ(databases, data->GetNumDatabases());

  const std::string forces = m_folder.File("forces.kxf");
  ASSERT_TRUE(apptest::WriteText(forces, apptest::TwoPartKxF()));
  std::string out;
  ASSERT_EQ(256, Run("plot newkxf " + forces, &out)) << out;
  EXPECT_NE(std::string::npos, out.find("Added new plot \"forces\"")) << out;
  ASSERT_EQ(databases + 1, data->GetNumDatabases());
  MqPOPlot* plot = Manager()->GetActivePlotObject();
  ASSERT_NE(nullptr, plot);
  EXPECT_EQ("forces", apptest::Utf8(plot->GetName()));
  ASSERT_EQ(1, plot->GetNumCurves());
  const MqPOCurve* curve = plot->GetCurve(0);
  EXPECT_EQ("Curve 1", apptest::Utf8(curve->GetName()));
  EXPECT_EQ(16, curve->GetKind());
  // The new database is appended, so its zero-based index equals the count from before the load.
  const KxDatabase* database = data->GetDatabaseAt(databases);
  EXPECT_EQ(database->GetID(), curve->GetSourceID());
  // The new plot, not its curve, is the selection the plot commands act on.
  KxIntArray selected;
  ASSERT_EQ(1, MqGetGlobalObjectClass(1024)->GetSelectedIDs(&selected));
  EXPECT_EQ(plot->GetID(), selected[0]);

  // The same file again: a second database and a plot named "forces (2)".
  ASSERT_EQ(256, Run("plot newkxf " + forces));
  EXPECT_EQ("forces (2)", apptest::Utf8(Manager()->GetActivePlotObject()->GetName()));

  // Reloading makes the KxF reader read the file again: it stays open.
  out.clear();
  EXPECT_EQ(256, Run("plot reload", &out));
  EXPECT_NE(std::string::npos, out.find("All plots reloaded")) << out;
  ASSERT_NE(nullptr, database->GetInterface());
  EXPECT_TRUE(database->GetInterface()->IsOpen());
}

TEST_F(MqCMPlotTest, KxFxArchivesWithSeriesBecomeAPlotOfTheirPoints)
{
  MqDataManager* data = MqGetDataManager();
  const int databases = data->GetNumDatabases();
  const std::string archive = m_folder.File("loads.kxfx");
  ASSERT_TRUE(kxfxarchive::WritePlotArchiveFile(archive));
  std::string out, err;
  ASSERT_EQ(256, Run("plot newkxf " + archive, &out, &err)) << out << err;
  EXPECT_NE(std::string::npos, out.find("Added new plot \"loads\"")) << out;
  ASSERT_EQ(databases + 1, data->GetNumDatabases());
  MqPOPlot* plot = Manager()->GetActivePlotObject();
  ASSERT_NE(nullptr, plot);
  ASSERT_EQ(1, plot->GetNumCurves());
  const MqPOCurve* curve = plot->GetCurve(0);
  EXPECT_EQ(16, curve->GetKind());
  EXPECT_EQ(data->GetDatabaseAt(databases)->GetID(), curve->GetSourceID());
  const std::vector<float> x(curve->GetX().GetData(),
                             curve->GetX().GetData() + curve->GetX().GetCount());
  const std::vector<float> y(curve->GetY().GetData(),
                             curve->GetY().GetData() + curve->GetY().GetCount());
  // The values are exact in binary floating point, so plain equality is enough. Copying into
  // vectors makes the comparison cover the number of points too.
  EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.0f}), x);
  EXPECT_EQ((std::vector<float>{10.0f, 20.0f, 40.0f}), y);

  // An archive without series adds no database.
  const std::string model = m_folder.File("model.kxfx");
  ASSERT_TRUE(kxfxarchive::WriteArchiveFile(model, ""));
  EXPECT_EQ(16, Run("plot newkxf " + model, nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("does not contain any 2D series")) << err;
  EXPECT_EQ(databases + 1, data->GetNumDatabases());
}

}  // namespace
