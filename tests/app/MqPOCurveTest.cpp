// Curves of 2D plots: kinds and their property lists, points of history and cross curves
// from one or two result queries, the legend's statistics line, default names, and the
// marker and line styles through the plot window and back.
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <fstream>
#include <sstream>

#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "MqGlobals.h"
#include "MqOCCurve.h"
#include "MqPropInfo.h"
#include "PlotCurveFixture.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

class MqPOCurveTest : public apptest::CurveTest {
 protected:
  void SetUp() override
  {
    apptest::CurveTest::SetUp();
    m_plot = NewPlot("P");
    ASSERT_NE(nullptr, m_plot);
  }
  // A curve of the kind made by "curve new", the active plot's last curve.
  MqPOCurve* NewCurve(const std::string& name, const std::string& kind)
  {
    std::string err;
    EXPECT_EQ(256, Run("curve new " + name + ", " + kind, nullptr, &err)) << err;
    return m_plot->GetNumCurves() > 0 ? m_plot->GetCurve(m_plot->GetNumCurves() - 1) : nullptr;
  }
  static int RunOK(const std::string& line)
  {
    std::string out, err;
    const int code = Run(line, &out, &err);
    // 257: done, the value was already set.
    EXPECT_TRUE(code == 256 || code == 257) << line << "\n" << out << err;
    return code;
  }
  static std::string ValueText(const MqPOCurve* curve, int id)
  {
    const MqPropVal* value = curve->GetPropVal(id);
    return value ? Utf8(value->ToText()) : "<none>";
  }
  MqPOPlot* m_plot = nullptr;
};

TEST_F(MqPOCurveTest, HistoryAndCrossCurvesComeFromTheItemsResultsOverTheStates)
{
  MqPOCurve* history = NewCurve("H", "history");
  ASSERT_NE(nullptr, history);
  RunOK("curve itemspec node 3");
  RunOK("curve yvalues Temperature");
  // Temperature is node ID + 10 per state; x is the state time.
  EXPECT_EQ(std::vector<float>({0, 0.5f, 2}), Values(history->GetX()));
  EXPECT_EQ(std::vector<float>({3, 13, 23}), Values(history->GetY()));
  EXPECT_FALSE(history->IsDirty());

  // Pressure lies in another section: x and y come from one query each.
  MqPOCurve* cross = NewCurve("X", "cross");
  ASSERT_NE(nullptr, cross);
  RunOK("curve itemspec node 3");
  RunOK("curve yvalues Temperature");
  // Without x values a cross plot shows nothing and stays out of date.
  EXPECT_EQ(0, cross->GetX().GetCount());
  EXPECT_TRUE(cross->IsDirty());
  RunOK("curve xvalues Pressure");
  EXPECT_EQ(std::vector<float>({6, 7, 8}), Values(cross->GetX()));
  EXPECT_EQ(std::vector<float>({3, 13, 23}), Values(cross->GetY()));

  // Another item: the curve follows it.
  RunOK("curve itemspec node 6");
  EXPECT_EQ(std::vector<float>({12, 13, 14}), Values(cross->GetX()));
  EXPECT_EQ(std::vector<float>({6, 16, 26}), Values(cross->GetY()));

  // The axis titles: the state quantity and both y results; the caption names the source.
  MqPlot* window = m_plot->GetPlotWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ("Time", window->GetShownXAxisTitle().toStdString());
  EXPECT_EQ("Temperature", window->GetShownYAxisTitle().toStdString());
  EXPECT_EQ("P - curves.kxf", Utf8(window->GetCaption()));
  // A stored title wins over the curves' own.
  RunOK("plot select P");
  RunOK("plot ytitle Heat");
  EXPECT_EQ("Heat", window->GetShownYAxisTitle().toStdString());
}

TEST_F(MqPOCurveTest, AFailedQueryOfTheSecondSectionLeavesNoHalfCurve)
{
  AddModel("damaged.kxf", true);
  // The file loses its pressure blocks after it was opened.
  const std::string text = apptest::CurveModelKxF(true);
  ASSERT_TRUE(
      apptest::WriteText(m_folder.File("damaged.kxf"), text.substr(0, text.find("*RESULTS 20"))));
  MqPOCurve* cross = NewCurve("X", "cross");
  ASSERT_NE(nullptr, cross);
  RunOK("curve itemspec node 3");
  RunOK("curve xvalues Temperature");
  std::string out, err;
  Run("curve yvalues Pressure", &out, &err);
  // The x query worked, the y query did not: reported, both arrays empty, still to do.
  EXPECT_NE(std::string::npos, (out + err).find("Error getting data from interface."))
      << out << err;
  EXPECT_EQ(0, cross->GetX().GetCount());
  EXPECT_EQ(0, cross->GetY().GetCount());
  EXPECT_TRUE(cross->IsDirty());
  EXPECT_FALSE(cross->UpdateCurveData());
}

TEST_F(MqPOCurveTest, StatesWithoutTimesCountFromZeroAndSourcesAreTold)
{
  AddModel("plain.kxf", false);
  MqPOCurve* curve = NewCurve("H", "history");
  ASSERT_NE(nullptr, curve);
  RunOK("curve itemspec node 2");
  RunOK("curve yvalues Temperature");
  EXPECT_EQ(std::vector<float>({0, 1, 2}), Values(curve->GetX()));
  EXPECT_EQ(std::vector<float>({2, 12, 22}), Values(curve->GetY()));
  // A curve of another database makes the caption tell of several sources.
  RunOK("curve new G, history");
  RunOK("curve source curves.kxf");
  EXPECT_EQ("P - Multiple sources", Utf8(m_plot->GetPlotWindow()->GetCaption()));
}

TEST_F(MqPOCurveTest, TheLegendLineTellsMinimumMaximumAndAverage)
{
  const struct {
    std::vector<float> x, y;
    bool minmax, average;
    const char* legend;
  } cases[] = {
      {{0, 1, 2}, {1, 3, 5}, true, true, "D\nMin: 1, Max: 5 Avg: 3"},
      {{0, 1, 2}, {1, 3, 5}, false, true, "D\nAvg: 3"},
      {{0, 1, 2}, {1, 3, 5}, true, false, "D\nMin: 1, Max: 5"},
      {{0, 1, 2}, {1, 3, 5}, false, false, "D"},
      // An undefined value is no minimum and makes the average unknown.
      {{0, 1, 2}, {1, apptest::kUndefinedValue, 5}, true, true, "D\nMin: 1, Max: 5 Avg: N/A"},
      // No span: the plain integral.
      {{1, 1}, {2, 4}, false, true, "D\nAvg: 0"},
      // Fewer than two points give nothing to tell.
      {{4}, {7}, true, true, "D\nMin: N/A, Max: N/A Avg: N/A"},
  };
  for (const auto& c : cases) {
    MqPOCurve* curve = AddCurve(m_plot, "D", c.x, c.y);
    ASSERT_NE(nullptr, curve);
    RunOK("curve select ##" + std::to_string(m_plot->GetNumCurves()));
    RunOK(std::string("curve showminmax ") + (c.minmax ? "on" : "off"));
    RunOK(std::string("curve showaverage ") + (c.average ? "on" : "off"));
    EXPECT_EQ(c.legend, Utf8(curve->GetLegendText()));
    const QwtPlotCurve* shown = m_plot->GetPlotWindow()->GetCurve(curve->GetQwtKey());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(c.legend, shown->title().text().toStdString());
  }
}

TEST_F(MqPOCurveTest, MarkerAndLineStylesReachTheWindowAndReadBack)
{
  MqPOCurve* curve = AddCurve(m_plot, "D", {0, 1}, {0, 1});
  ASSERT_NE(nullptr, curve);
  RunOK("curve select D");
  MqPlot* window = m_plot->GetPlotWindow();
  const char* markers[] = {"none",      "ellipse",   "rect",      "diamond",
                           "triangle",  "dtriangle", "utriangle", "ltriangle",
                           "rtriangle", "xcross",    "diagcross"};
  for (int v = 10; v >= 0; v--) {
    SCOPED_TRACE(markers[v]);
    RunOK(std::string("curve marker ") + markers[v]);
    const QwtSymbol* symbol = window->GetCurve(curve->GetQwtKey())->symbol();
    ASSERT_NE(nullptr, symbol);
    // The first symbol shows at a size of its own.
    EXPECT_EQ(QSize(7, 7), symbol->size());
    // Qwt counts its styles from -1 (no symbol).
    EXPECT_EQ(v - 1, int(symbol->style()));
    curve->ReadAllValues();
    EXPECT_EQ(v, curve->GetPropVal(361)->GetInt());
  }
  RunOK("curve markersize 9");
  RunOK("curve markercolor 10 20 30");
  curve->ReadAllValues();
  EXPECT_EQ(9, curve->GetPropVal(362)->GetInt());
  EXPECT_EQ(QColor(10, 20, 30), window->GetCurve(curve->GetQwtKey())->symbol()->pen().color());
  EXPECT_NE(256, Run("curve markersize 21"));

  const struct {
    const char* word;
    int qwt;
    bool fitted;
  } lines[] = {{"nocurve", -1, false}, {"lines", 0, false}, {"sticks", 1, false},
               {"steps", 2, false},    {"dots", 3, false},  {"spline", 0, true}};
  for (int v = 0; v < 6; v++) {
    SCOPED_TRACE(lines[v].word);
    RunOK(std::string("curve line ") + lines[v].word);
    const QwtPlotCurve* shown = window->GetCurve(curve->GetQwtKey());
    EXPECT_EQ(lines[v].qwt, int(shown->style()));
    EXPECT_EQ(lines[v].fitted, shown->testCurveAttribute(QwtPlotCurve::Fitted));
    curve->ReadAllValues();
    EXPECT_EQ(v, curve->GetPropVal(363)->GetInt());
  }
  RunOK("curve linecolor 200 100 0");
  EXPECT_EQ(QColor(200, 100, 0), window->GetCurve(curve->GetQwtKey())->pen().color());
  EXPECT_EQ(0, window->GetCurve(curve->GetQwtKey())->pen().width());
}

TEST_F(MqPOCurveTest, KindsShowTheirOwnPropertiesAndNameNewCurves)
{
  MqOCCurve* curves = m_plot->GetCurveClass();
  ASSERT_NE(nullptr, curves);
  const auto shown = [curves](int kind) {
    std::vector<int> ids;
    for (int i = 0; i < curves->GetNumPropInfos(); i++) {
      const MqPropInfo* info = curves->GetPropInfo(i);
      if (info && info->m_iKind != MqPropInfo::kSeparator &&
          (info->m_iSubTypeMask == -1 || (info->m_iSubTypeMask & kind)))
        ids.push_back(info->m_iID);
    }
    return ids;
  };
  const std::vector<int> appearance = {357, 361, 362, 364, 363, 365, 370, 371};
  auto with = [&appearance](std::vector<int> ids) {
    ids.insert(ids.end(), appearance.begin(), appearance.end());
    return ids;
  };
  EXPECT_EQ(with({352, 367, 368, 369}), shown(16));
  EXPECT_EQ(with({352, 350, 355}), shown(64));
  EXPECT_EQ(with({352, 350, 355, 358}), shown(2));
  EXPECT_EQ(with({352, 350, 353, 355, 358}), shown(4));
  EXPECT_EQ(with({352, 355, 366, 374, 372, 373, 358}), shown(8));
  EXPECT_EQ(with({352, 375, 376, 377}), shown(32));
  EXPECT_EQ(with({352}), shown(128));
  const auto* samples = dynamic_cast<const MqPropInfoInt*>(curves->GetPropInfoByID(373));
  const auto* size = dynamic_cast<const MqPropInfoInt*>(curves->GetPropInfoByID(362));
  ASSERT_TRUE(samples && size);
  EXPECT_EQ(3, samples->m_iMin);
  EXPECT_EQ(2049, samples->m_iMax);
  EXPECT_EQ(1, size->m_iMin);
  EXPECT_EQ(20, size->m_iMax);
  const auto& kinds = curves->GetSubTypes();
  ASSERT_EQ(6, kinds.GetCount());
  EXPECT_EQ("History Curve (All Load Cases)", Utf8(kinds.GetName(1)));

  const struct {
    int kind;
    const char* name;
  } names[] = {{2, "History Curve "},
               {4, "Cross Curve "},
               {8, "Length Plot Curve "},
               {16, "KxF Plot Curve "},
               {32, "Cutplane Area Curve "},
               {64, "History Curve (All Load Cases) "},
               {128, ""}};
  for (const auto& n : names) {
    const int id = curves->GetFreeID();
    MqPOCurve* curve = m_plot->AddCurve(n.kind, -1, Kx(""));
    ASSERT_NE(nullptr, curve) << n.kind;
    EXPECT_EQ(n.name + std::to_string(id + 1), Utf8(curve->GetName()));
    EXPECT_EQ(n.kind, curve->GetKind());
  }
  EXPECT_EQ("given", Utf8(m_plot->AddCurve(2, 40, Kx("given"))->GetName()));
}

TEST_F(MqPOCurveTest, ANewSourceTakesItsFirstLoadCaseOnlyOnce)
{
  MqPOCurve* plain = NewCurve("H", "history");
  ASSERT_NE(nullptr, plain);
  // The model has no load-case groups: the choice reads "None" and is disabled.
  EXPECT_EQ("None", ValueText(plain, 358));
  EXPECT_FALSE(plain->GetPropVal(358)->IsEnabled());
  EXPECT_EQ(3, plain->GetStateIDs().GetCount());

  AddModel("cases.kxf", true, true);
  MqPOCurve* curve = NewCurve("L", "history");
  ASSERT_NE(nullptr, curve);
  EXPECT_TRUE(curve->GetPropVal(358)->IsEnabled());
  EXPECT_EQ("LC1", ValueText(curve, 358));
  EXPECT_EQ(std::vector<int>({1, 2}),
            std::vector<int>(curve->GetStateIDs().GetData(), curve->GetStateIDs().GetData() + 2));
  RunOK("curve itemspec node 3");
  RunOK("curve yvalues Temperature");
  EXPECT_EQ(std::vector<float>({3, 13}), Values(curve->GetY()));
  RunOK("curve loadcase LC2");
  EXPECT_EQ(std::vector<float>({23}), Values(curve->GetY()));
  // Later read-backs keep the chosen load case: the changed-source flag was used up.
  curve->ReadAllValues();
  EXPECT_EQ("LC2", ValueText(curve, 358));
  EXPECT_EQ(101, curve->GetLoadCaseID());
  // A source given again takes its first load case, with its states.
  RunOK("curve source cases.kxf");
  EXPECT_EQ("LC1", ValueText(curve, 358));
  EXPECT_EQ(std::vector<float>({3, 13}), Values(curve->GetY()));
}

TEST_F(MqPOCurveTest, CutAreaCurvesMeasureTheCutPlaneInEachFrame)
{
  // Without a cut plane the choice reads "None" and is disabled.
  MqPOCurve* none = NewCurve("N", "cutplanearea");
  ASSERT_NE(nullptr, none);
  EXPECT_EQ("None", ValueText(none, 375));
  EXPECT_FALSE(none->GetPropVal(375)->IsEnabled());
  EXPECT_EQ(0, none->GetX().GetCount());

  ASSERT_TRUE(apptest::WriteText(m_folder.File("bar.kxf"), apptest::TiltedFieldBarKxF()));
  RunOK("database add " + m_folder.File("bar.kxf"));
  RunOK("case activeselect");
  RunOK("case database bar.kxf");
  RunOK("cutplane new");
  // The curve made before offers the new cut plane at once.
  EXPECT_TRUE(none->GetPropVal(375)->IsEnabled());
  EXPECT_EQ("Cutting Plane", ValueText(none, 375));
  RunOK("cutplane point 1.5 0.5 0.5");
  RunOK("cutplane normal 1 0 0");
  MqPOCurve* area = NewCurve("A", "cutplanearea");
  ASSERT_NE(nullptr, area);
  EXPECT_TRUE(area->GetPropVal(375)->IsEnabled());
  RunOK("curve cutplaneaxis steps");
  // One frame: the cut through the 1 by 1 bar.
  ASSERT_EQ(1, area->GetX().GetCount());
  EXPECT_FLOAT_EQ(1, area->GetX()[0]);
  EXPECT_NEAR(1.0, area->GetY()[0], 1e-4);
  RunOK("curve cutplaneaxis time");
  EXPECT_FLOAT_EQ(0, area->GetX()[0]);
  EXPECT_EQ("Area", m_plot->GetPlotWindow()->GetShownYAxisTitle().toStdString());
}

TEST_F(MqPOCurveTest, PlotsAndCurvesComeBackWithTheWorkspace)
{
  MqPOCurve* history = NewCurve("H", "history");
  ASSERT_NE(nullptr, history);
  RunOK("curve itemspec node 3");
  RunOK("curve yvalues Temperature");
  RunOK("curve marker diamond");
  MqPOCurve* cross = NewCurve("X", "cross");
  ASSERT_NE(nullptr, cross);
  RunOK("curve itemspec node 6");
  RunOK("curve xvalues Pressure");
  RunOK("curve yvalues Temperature");
  RunOK("plot select P");
  RunOK("plot gridmajor on");
  const std::string table = m_folder.File("before.txt");
  RunOK("plot exportdata \"" + table + "\", , txt, {tab}, header");
  const std::string workspace = m_folder.File("plots.pqw");
  RunOK("project saveas " + workspace);
  RunOK("project new");
  EXPECT_EQ(nullptr, Manager()->GetActivePlotObject());
  RunOK("project open " + workspace);

  MqPOPlot* plot = Manager()->GetActivePlotObject();
  ASSERT_NE(nullptr, plot);
  EXPECT_EQ("P", Utf8(plot->GetName()));
  ASSERT_EQ(2, plot->GetNumCurves());
  EXPECT_EQ(2, plot->GetCurve(0)->GetKind());
  EXPECT_EQ(std::vector<float>({3, 13, 23}), Values(plot->GetCurve(0)->GetY()));
  EXPECT_EQ(std::vector<float>({12, 13, 14}), Values(plot->GetCurve(1)->GetX()));
  EXPECT_EQ(3, plot->GetPlotWindow()->GetCurveSymbolStyle(plot->GetCurve(0)->GetQwtKey()));
  EXPECT_TRUE(plot->GetPlotWindow()->HasMajorGrid());
  RunOK("plot select P");
  const std::string after = m_folder.File("after.txt");
  RunOK("plot exportdata \"" + after + "\", , txt, {tab}, header");
  std::ifstream a(table), b(after);
  std::stringstream ta, tb;
  ta << a.rdbuf();
  tb << b.rdbuf();
  EXPECT_FALSE(ta.str().empty());
  EXPECT_EQ(ta.str(), tb.str());
}

}  // namespace

namespace {

class MqKxFCurveTest : public apptest::PlotTest {
 protected:
  apptest::ScratchFolder m_folder;
};

TEST_F(MqKxFCurveTest, SeriesOfAKxFFileAndTheirFallbackWhenTheSourceChanges)
{
  const std::string forces = m_folder.File("forces.kxf");
  ASSERT_TRUE(apptest::WriteText(forces, apptest::TwoPartKxF()));
  std::string out, err;
  ASSERT_EQ(256, Run("plot newkxf " + forces, &out, &err)) << out << err;
  MqPOPlot* plot = Manager()->GetActivePlotObject();
  ASSERT_NE(nullptr, plot);
  MqPOCurve* curve = plot->GetCurve(0);
  ASSERT_NE(nullptr, curve);
  // Two series: y takes the second one.
  EXPECT_EQ(1, curve->GetYResult().first);
  EXPECT_EQ("right", Utf8(curve->GetPropVal(369)->ToText()));
  EXPECT_EQ(std::vector<float>({5, 6}), apptest::CurveValues(curve->GetY()));
  EXPECT_EQ("right", plot->GetPlotWindow()->GetShownYAxisTitle().toStdString());

  // A file with a single series: the stored index is beyond it and falls back to 0.
  const std::string single = m_folder.File("single.kxf");
  ASSERT_TRUE(apptest::WriteText(single,
                                 "*KxF-1.00\n\n*2DPLOTSERIES 1\n%NAME \"one\"\n"
                                 "%XAXIS_NAME \"time\"\n%SERIES 1\n%SERIES_NAME "
                                 "\"only\"\n%SERIES_UNIT \"N\"\n0 7\n1 8\n\n"));
  ASSERT_EQ(256, Run("database add " + single, &out, &err)) << out << err;
  // The source choice lists the databases there were when it was last read.
  curve->ReadAllValues();
  // The new plot holds the selection; its curve is chosen by name.
  ASSERT_GE(Run("curve select Curve 1"), 256);
  ASSERT_EQ(256, Run("curve source single.kxf", &out, &err)) << out << err;
  EXPECT_EQ(0, curve->GetYResult().first);
  EXPECT_EQ(std::vector<float>({7, 8}), apptest::CurveValues(curve->GetY()));
  EXPECT_EQ("only [N]", plot->GetPlotWindow()->GetShownYAxisTitle().toStdString());
}

// A history's x axis is named by what its x values are: the states' quantity when they
// carry reference values, the occurrences otherwise (the values are then their numbers).
TEST_F(MqPOCurveTest, HistoryXAxisTitleNamesItsValues)
{
  AddModel("untimed.kxf", false);
  MqPOCurve* history = NewCurve("U", "history");
  ASSERT_NE(nullptr, history);
  RunOK("curve itemspec node 3");
  RunOK("curve yvalues Temperature");
  EXPECT_EQ(std::vector<float>({0, 1, 2}), Values(history->GetX()));
  MqPlot* window = m_plot->GetPlotWindow();
  ASSERT_NE(nullptr, window);
  m_plot->UpdateTitles();
  const KxString heading = history->GetSourceDatabase()->GetMetaData()->GetOccurrenceHeading();
  EXPECT_EQ(heading.IsBlank() ? std::string("Occurrence") : apptest::Utf8(heading),
            window->GetShownXAxisTitle().toStdString());
}

}  // namespace
