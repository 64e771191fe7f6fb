// The plot sheet: its descriptions, values reaching the plot window (axis bounds and their
// automatic mode, grid, log scale, legend, colours, marker line) and read back, and the
// copy of the plot inside a 3D view with its colours, markers, size and opacity.
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPyxantAPIInstance.h"
#include "KxView.h"
#include "MqView.h"
#include "MqCMPlot.h"
#include "MqGlobals.h"
#include "MqOCPlot.h"
#include "MqPropInfo.h"
#include "MqViewManager.h"
#include "PlotFixture.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

class MqPOPlotTest : public apptest::PlotTest {
 protected:
  void SetUp() override
  {
    apptest::PlotTest::SetUp();
    m_plot = NewPlot("Loads");
    ASSERT_NE(nullptr, m_plot);
    AddCurve(m_plot, "a", {0, 1, 2}, {0, 10, 20});
    AddCurve(m_plot, "b", {-1, 4}, {5, 15});
    RunOK("plot select Loads");
    m_window = m_plot->GetPlotWindow();
    ASSERT_NE(nullptr, m_window);
  }
  static void RunOK(const std::string& line)
  {
    std::string out, err;
    const int code = Run(line, &out, &err);
    EXPECT_TRUE(code == 256 || code == 257) << line << "\n" << out << err;
  }
  KxPlot* ViewPlot() const
  {
    KxPlotManager* plots = KxAPIGetPlotManager();
    return plots ? plots->FindPlot(m_plot->GetID()) : nullptr;
  }
  MqPOPlot* m_plot = nullptr;
  MqPlot* m_window = nullptr;
};

TEST_F(MqPOPlotTest, TheClassListsItsDescriptionsWithUntranslatedSizes)
{
  MqObjectClass* plots = MqGetGlobalObjectClass(1024);
  ASSERT_NE(nullptr, dynamic_cast<MqOCPlot*>(plots));
  std::vector<int> ids;
  for (int i = 0; i < plots->GetNumPropInfos(); i++)
    if (plots->GetPropInfo(i)->m_iKind != MqPropInfo::kSeparator)
      ids.push_back(plots->GetPropInfo(i)->m_iID);
  EXPECT_EQ(std::vector<int>({251, 252, 253, 266, 267, 254, 255, 257, 258, 260, 261, 262, 263, 265,
                              264, 268, 269}),
            ids);
  EXPECT_EQ("Logarithmic scale", Utf8(plots->GetPropInfoByID(260)->m_sLabel));
  const auto* sizes = dynamic_cast<const MqPropInfoEnum*>(plots->GetPropInfoByID(267));
  ASSERT_NE(nullptr, sizes);
  EXPECT_TRUE(plots->IsSingleSelection());
  EXPECT_EQ(3, plots->GetNumPropGroups());
  EXPECT_EQ("Scale", Utf8(plots->GetPropGroup(1).m_sName));
}

TEST_F(MqPOPlotTest, AxisBoundsAreFixedOrTakenFromThePointsWhenApplied)
{
  RunOK("plot xmin -5");
  RunOK("plot xmax 50");
  EXPECT_DOUBLE_EQ(-5, m_window->GetXMin());
  EXPECT_DOUBLE_EQ(50, m_window->GetXMax());
  // Automatic: the points' smallest x at the time it is applied.
  RunOK("plot xmin auto");
  EXPECT_DOUBLE_EQ(-1, m_window->GetXMin());
  // New points move the automatic bounds only (the window brings its axes up to date).
  AddCurve(m_plot, "c", {-3, 0}, {100, 200});
  EXPECT_DOUBLE_EQ(-3, m_window->GetXMin());
  EXPECT_DOUBLE_EQ(50, m_window->GetXMax());
  RunOK("plot ymax auto");
  EXPECT_DOUBLE_EQ(200, m_window->GetYMax());
  // The whole range again: fixed values stay, automatic ones follow the points.
  ASSERT_TRUE(m_plot->UpdateAxisRanges());
  EXPECT_DOUBLE_EQ(-3, m_window->GetXMin());
  EXPECT_DOUBLE_EQ(50, m_window->GetXMax());
  EXPECT_FLOAT_EQ(-3, m_plot->GetPropVal(254)->GetFloat());
}

TEST_F(MqPOPlotTest, AppearanceValuesReachTheWindowAndReadBack)
{
  RunOK("plot gridmajor on");
  RunOK("plot gridminor on");
  EXPECT_TRUE(m_window->HasMajorGrid());
  EXPECT_TRUE(m_window->HasMinorGrid());
  RunOK("plot gridmajor off");
  EXPECT_FALSE(m_window->HasMajorGrid());
  EXPECT_TRUE(m_plot->GetPropVal(263)->IsEnabled());
  // The log scale is an engine of the left axis, not a scale attribute.
  RunOK("plot log on");
  EXPECT_TRUE(m_window->IsLogScale());
  EXPECT_FALSE(m_window->axisScaleEngine(QwtPlot::yLeft)->testAttribute(QwtScaleEngine::Inverted));
  RunOK("plot legend off");
  EXPECT_FALSE(m_window->IsLegendVisible());
  RunOK("plot color 10 20 30");
  EXPECT_EQ(QColor(10, 20, 30), m_window->GetCanvasColor());
  RunOK("plot xmarkerline off");
  EXPECT_FALSE(m_window->HasXMarker());
  RunOK("plot plottitle Forces");
  EXPECT_EQ("Forces", Utf8(m_window->GetTitle()));
  EXPECT_EQ("Forces", Utf8(m_window->GetCaption()));
  m_plot->ReadAllValues();
  const struct {
    int id;
    const char* text;
  } back[] = {{260, "on"}, {261, "off"}, {262, "off"}, {263, "on"}, {265, "off"}};
  for (const auto& b : back) EXPECT_EQ(b.text, Utf8(m_plot->GetPropVal(b.id)->ToText())) << b.id;
  EXPECT_EQ(KxColor3ub(10, 20, 30), m_plot->GetPropVal(264)->GetColor());
  EXPECT_EQ("Forces", Utf8(m_plot->GetPropVal(251)->GetString()));
}

TEST_F(MqPOPlotTest, TheCopyInAViewFollowsThePlot)
{
  MqViewManager* views = MqGetViewManager();
  ASSERT_NE(nullptr, views);
  ASSERT_GE(views->GetNumViews(), 1);
  KxView* view = views->GetView(0);
  RunOK("plot showinview " + Utf8(view->GetName()));
  KxPlot* shown = ViewPlot();
  ASSERT_NE(nullptr, shown);
  EXPECT_EQ(shown, view->GetPlotByID(m_plot->GetID()));
  EXPECT_EQ(2, shown->GetNumCurves());
  EXPECT_EQ("a", Utf8(shown->GetCurve(0)->GetName()));
  EXPECT_EQ(3, shown->GetCurve(0)->GetNumPoints());
  // A curve added or deleted shows in the copy at once.
  const MqPOCurve* added = AddCurve(m_plot, "added", {0, 1}, {2, 3});
  ASSERT_NE(nullptr, added);
  ASSERT_EQ(3, shown->GetNumCurves());
  EXPECT_EQ("added", Utf8(shown->GetCurve(2)->GetName()));
  ASSERT_TRUE(m_plot->DeleteCurve(added->GetID()));
  EXPECT_EQ(2, shown->GetNumCurves());
  // Window colours of the curves; markers only for curves with a symbol.
  EXPECT_EQ(0, shown->GetCurve(0)->GetMarkerType());
  const QColor pen = m_window->GetCurvePenColor(m_plot->GetCurve(1)->GetQwtKey());
  EXPECT_EQ(pen.red(), shown->GetCurve(1)->GetLineColor()[0]);

  // The sizes and their opacity; a dark background takes white text, a light one black.
  const struct {
    const char* size;
    KxRect rect;
    int alpha;
  } sizes[] = {{"small", {0.3f, 0.3f, 1, 1}, 170},
               {"medium", {0, 0, 1, 1}, 170},
               {"full", {-1, -1, 1, 1}, 255}};
  for (const auto& s : sizes) {
    RunOK(std::string("plot 3dplotsize ") + s.size);
    // Reading "showinview" back always says "None": the copy follows the value that was set.
    m_plot->GetPropVal(266)->SetInt(view->GetID(), nullptr);
    ASSERT_TRUE(m_plot->Update3DViewPlot());
    EXPECT_EQ(s.alpha, shown->GetBackgroundAlpha()) << s.size;
    EXPECT_FLOAT_EQ(s.rect.x0, shown->GetRelativePlacement().x0) << s.size;
    EXPECT_FLOAT_EQ(s.rect.y0, shown->GetRelativePlacement().y0) << s.size;
  }
  const unsigned char light[3] = {250, 250, 200}, dark[3] = {10, 10, 80};
  m_window->Set3DViewBackgroundColor(light);
  m_window->Set3DViewLegendColor(dark);
  ASSERT_TRUE(m_plot->UpdateSettingsTo3DViewPlot(view->GetID(), shown));
  EXPECT_EQ(0, shown->GetTextColor()[0]);
  EXPECT_EQ(0, shown->GetAxesColor()[0]);
  EXPECT_EQ(255, shown->GetLegendTextColor()[0]);
  EXPECT_EQ(250, shown->GetBackgroundColor()[0]);

  // Eleven curves with symbols: markers 1 to 10, then 1 again.
  RunOK("curve select a");
  RunOK("curve marker rect");
  for (int i = 2; i < 11; i++) AddCurve(m_plot, "m" + std::to_string(i), {0}, {0});
  for (int i = 2; i < 11; i++) {
    m_window->SetCurveSymbolStyle(m_plot->GetCurve(i)->GetQwtKey(),
                                  *std::unique_ptr<QwtSymbol>(KxQwtPlot::NewSymbol(3, {}, {}, {})));
  }
  ASSERT_TRUE(m_plot->UpdateSettingsTo3DViewPlot(view->GetID(), shown));
  EXPECT_EQ(1, shown->GetCurve(0)->GetMarkerType());
  EXPECT_EQ(0, shown->GetCurve(1)->GetMarkerType());
  EXPECT_EQ(10, shown->GetCurve(9)->GetMarkerType());
  EXPECT_EQ(1, shown->GetCurve(10)->GetMarkerType());

  // "None" takes the copy out of the view and deletes it.
  RunOK("plot select Loads");
  RunOK("plot showinview None");
  EXPECT_EQ(nullptr, view->GetPlotByID(m_plot->GetID()));
  EXPECT_EQ(nullptr, ViewPlot());
  EXPECT_EQ("None", Utf8(m_plot->GetPropVal(266)->ToText()));
}

TEST_F(MqPOPlotTest, KxFExportKeepsTitlesAndNamesOnTheirLines)
{
  apptest::ScratchFolder folder;
  RunOK("plot plottitle two\nlines \"quoted\"");
  m_window->SetTitle(Kx("two\nlines \"quoted\""));
  m_plot->GetCurve(0)->SetName(Kx("curve \"a\"\rx"));
  const std::string path = folder.File("out.kxf");
  ASSERT_TRUE(m_plot->ExportData(Kx(path), Kx(""), Kx("KxF"), Kx(""), Kx("")));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string written = text.str();
  EXPECT_NE(std::string::npos, written.find("%NAME \"two lines 'quoted'\"\n")) << written;
  EXPECT_NE(std::string::npos, written.find("%SERIES_NAME \"curve 'a' x\"\n")) << written;
  EXPECT_EQ(std::string::npos, written.find("\r"));
}

}  // namespace
