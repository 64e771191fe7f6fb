// Embedded plots: placement, layout, the messages, contrast, marker lines, the draw
// callback, and the plot manager's IDs and titles.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxDrawContext.h"
#include "KxObject.h"
#include "KxPlot.h"
#include "KxPropertyGroupAPI.h"
#include "KxString.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FontTestSupport.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

// Draws an embedded plot into a 300 x 300 off-screen GL surface and checks it through the pixels
// read back and the layout flags and windows the plot reports. The fixture supplies the context,
// clears the surface and holds one plot, so the drawing tests need GL and are skipped without it.
// Each of them configures the plot, runs Draw or Layout, then inspects the result, clearing the
// colour buffer again before a further draw whose pixels are counted. The curve list, plot manager
// and property group tests build their own objects and need no context.
constexpr int kPlotTestSize = 300;

// Samples y = x * x at x = 0, 1, 2 and so on, so 10 points span x 0..9 and y 0..81. The caller
// gets a raw pointer to hand to AddCurve, after which the plot deletes the curve.
KxPlotCurve* KxPlotTest_Curve(int id, int points)
{
  KxPlotCurve* c = new KxPlotCurve();
  c->SetID(id);
  for (int i = 0; i < points; i++) c->AddPoint(float(i), float(i * i));
  return c;
}

// xmin, xmax, ymin, ymax of a mapping.
std::array<float, 4> KxPlotTest_World(const KxViewportMapping& m)
{
  std::array<float, 4> r{};
  m.GetWorldRange(r[0], r[1], r[2], r[3]);
  return r;
}

class KxPlotTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(kPlotTestSize, kPlotTestSize)) GTEST_SKIP() << "no off-screen GL context";
    DC().SetViewport(0, 0, kPlotTestSize, kPlotTestSize, 1);
    DC().SetProjection(-1, 1, false, KxRect(0, 0, 1, 1), 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_plot = new KxPlot();
    // The fixture keeps this reference for the whole test and gives it back in TearDown. That runs
    // before the members are destroyed, so m_fixture still exists when the plot is released.
    KxRefCountClass::AddRef(m_plot);
    m_plot->SetViewport(0, 0, kPlotTestSize, kPlotTestSize);
    // An opaque background replaces what is underneath instead of mixing with it, which the exact
    // colour comparisons in the tests rely on.
    m_plot->SetBackgroundAlpha(255);
  }
  void TearDown() override { KxRefCountClass::Release(m_plot); }
  KxDrawContext& DC() { return m_fixture.DC(); }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  // Pixels that differ from the plot's background.
  pxtest::PixelBox DrawnBox()
  {
    const unsigned char* bg = m_plot->GetBackgroundColor();
    const uint8_t rgb[3] = {bg[0], bg[1], bg[2]};
    return pxtest::GLTestContext::NonBackgroundBox(Pixels(), kPlotTestSize, kPlotTestSize, rgb);
  }
  // Counts exact RGB matches and ignores alpha. Pixels blended at a smoothed edge do not match, so
  // the tests mostly compare the counts with lower bounds instead of exact areas.
  int CountColour(const std::vector<uint8_t>& rgba, uint8_t r, uint8_t g, uint8_t b)
  {
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      if (rgba[i] == r && rgba[i + 1] == g && rgba[i + 2] == b) n++;
    return n;
  }
  // The second corner is exclusive: 10, 20, 60, 90 gives a window 50 pixels wide and 70 high.
  void SetPixels(int x0, int y0, int x1, int y1)
  {
    const int rect[4] = {x0, y0, x1, y1};
    m_plot->SetPixelPlacement(rect);
  }

  pxtest::DrawContextFixture m_fixture;
  KxPlot* m_plot = nullptr;
};

TEST_F(KxPlotTest, RelativePlacementCoversTheViewport)
{
  // The viewport covers pixels 50..249 by 40..139. The checks below pair the outermost pixels
  // inside with their neighbours just outside, which must still hold the black clear colour, so an
  // error of one pixel on a side shows up.
  m_plot->SetViewport(50, 40, 200, 100);
  const unsigned char red[3] = {200, 0, 0};
  m_plot->SetBackgroundColor(red);
  m_plot->SetTitle(KxString());  // no message in the corners either way
  ASSERT_TRUE(m_plot->Draw(&DC(), nullptr));
  const std::vector<uint8_t> rgba = Pixels();
  auto at = [&](int x, int y) {
    return pxtest::GLTestContext::Pixel(rgba, kPlotTestSize, x, y)[0];
  };
  EXPECT_EQ(at(50, 40), 200);
  EXPECT_EQ(at(249, 139), 200);
  EXPECT_EQ(at(49, 40), 0);
  EXPECT_EQ(at(250, 139), 0);
  EXPECT_EQ(at(50, 39), 0);
  EXPECT_EQ(at(249, 140), 0);

  // Half the viewport, truncated to pixels.
  m_plot->SetRelativePlacement(KxRect(0, -1, 1, 0.01f));
  // A reference to the plot's own window, so the pixel placement set further down shows through it
  // at once, without a draw or a second call.
  const KxViewportMapping& w = m_plot->GetPlotWindow();
  EXPECT_EQ(w.GetOrigin().first, 150);
  EXPECT_EQ(w.GetOrigin().second, 40);
  EXPECT_EQ(w.GetSize().first, 100);
  EXPECT_EQ(w.GetSize().second, 50);
  // Pixel placement ignores the viewport.
  SetPixels(10, 20, 60, 90);
  EXPECT_EQ(w.GetOrigin().first, 10);
  EXPECT_EQ(w.GetSize().second, 70);
  EXPECT_FALSE(m_plot->IsRelativePlacement());

  // The draw context is left with its own viewport.
  int viewport[4];
  DC().GetViewport(viewport);
  EXPECT_EQ(viewport[2], kPlotTestSize);
}

TEST_F(KxPlotTest, MessagesAreCentred)
{
  struct Case {
    const char* name;
    int curves;
    // 104 is one pixel less than the smallest height at which the layout test below still finds a
    // frame, so the curve is present but cannot be shown.
    int size;
  } table[] = {{"no data", 0, 300}, {"no room", 1, 104}};
  for (const Case& c : table) {
    glClear(GL_COLOR_BUFFER_BIT);
    m_plot->RemoveAllCurves();
    for (int i = 0; i < c.curves; i++) m_plot->AddCurve(KxPlotTest_Curve(i, 5));
    SetPixels(0, 0, c.size, c.size);
    ASSERT_TRUE(m_plot->Draw(&DC(), nullptr));
    if (c.curves > 0) EXPECT_FALSE(m_plot->GetLayoutResult(KX_PLOT_SHOWS_FRAME)) << c.name;
    // Only the message differs from the background inside the plot.
    const unsigned char* bg = m_plot->GetBackgroundColor();
    const uint8_t rgb[3] = {bg[0], bg[1], bg[2]};
    std::vector<uint8_t> rgba = Pixels();
    for (int y = 0; y < kPlotTestSize; y++)
      for (int x = 0; x < kPlotTestSize; x++) {
        // Beyond the small plot the surface still has the clear colour, which would stretch the
        // bounding box. Those pixels are painted over with the plot's background so that the box
        // encloses the message alone.
        if (x < c.size && y < c.size) continue;
        uint8_t* p = &rgba[(size_t(y) * kPlotTestSize + size_t(x)) * 4];
        p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2];
      }
    const pxtest::PixelBox box =
        pxtest::GLTestContext::NonBackgroundBox(rgba, kPlotTestSize, kPlotTestSize, rgb);
    ASSERT_FALSE(box.Empty()) << c.name;
    EXPECT_NEAR((box.x0 + box.x1) / 2.0, c.size / 2.0, 3.0) << c.name;
    EXPECT_NEAR((box.y0 + box.y1) / 2.0, c.size / 2.0, 4.0) << c.name;
    EXPECT_LT(box.x1 - box.x0, c.size) << c.name;
    EXPECT_GT(CountColour(rgba, 255, 255, 255), 20) << c.name;  // the text colour
  }
}

TEST_F(KxPlotTest, WhiteTitleOnWhiteBecomesBlack)
{
  const unsigned char white[3] = {255, 255, 255};
  m_plot->SetBackgroundColor(white);
  ASSERT_TRUE(m_plot->Draw(&DC(), nullptr));
  const unsigned char* title = m_plot->GetDerivedColor(0);
  EXPECT_EQ(title[0], 0);
  EXPECT_EQ(title[2], 0);
  const std::vector<uint8_t> rgba = Pixels();
  EXPECT_GT(CountColour(rgba, 0, 0, 0), 20);
  // The two counts must add up to all 90000 pixels, so no third colour is allowed, not even a grey
  // from smoothed text edges.
  EXPECT_EQ(CountColour(rgba, 0, 0, 0) + CountColour(rgba, 255, 255, 255),
            kPlotTestSize * kPlotTestSize);
}

// The results 0 to 3 are ordered from the last element to go to the first: frame, tick texts, axis
// titles, title. The legend has index 4 and is left out of the height loop because it does not
// follow this order.
TEST_F(KxPlotTest, LayoutGivesUpElementsInOrder)
{
  m_plot->AddCurve(KxPlotTest_Curve(0, 10));
  // Shrinking in height: title, then axis titles, then tick texts, then the frame.
  int last = 5;
  bool sawEach[4] = {false, false, false, false};
  for (int h = 300; h >= 100; h--) {
    SetPixels(0, 0, 400, h);
    m_plot->Layout(&DC());
    // Counts the elements shown without a gap from index 0. When just the title has gone, 0, 1 and
    // 2 are shown and the count is 3; the loop after it then checks that nothing beyond the first
    // gap is shown.
    int shown = 0;
    while (shown < 4 && m_plot->GetLayoutResult(shown)) shown++;
    for (int item = shown; item < 4; item++)
      EXPECT_FALSE(m_plot->GetLayoutResult(item)) << "height " << h << " item " << item;
    // A smaller height may not bring back an element that a larger one had already dropped.
    EXPECT_LE(shown, last) << "height " << h;
    // Records each stage with something missing. If two elements vanished at the same height, one
    // count would be skipped and its entry would stay false.
    if (shown < 4) sawEach[shown] = true;
    last = shown;
    EXPECT_EQ(m_plot->GetLayoutResult(KX_PLOT_SHOWS_FRAME), h >= 105) << h;
  }
  EXPECT_TRUE(sawEach[0] && sawEach[1] && sawEach[2] && sawEach[3]);

  // With everything shown the frame window sits inside the margins.
  SetPixels(0, 0, 400, 300);
  m_plot->Layout(&DC());
  ASSERT_TRUE(m_plot->GetLayoutResult(KX_PLOT_SHOWS_LEGEND));
  // Both windows are held by reference and follow the second Layout call, which is why frame can
  // be compared again after the legend has gone.
  const KxViewportMapping& frame = m_plot->GetFrameWindow();
  const KxViewportMapping& data = m_plot->GetDataWindow();
  EXPECT_GT(frame.GetOrigin().first, 15);
  EXPECT_GE(frame.GetSize().first, 90);
  // Across the width, the left margin, the frame, the legend and a right margin of 15 pixels add
  // up to 400. Once the legend is dropped, the same sum without it must still give 400, so the
  // frame takes over the space.
  EXPECT_EQ(frame.GetSize().first + frame.GetOrigin().first + m_plot->GetLegendRect()[2] + 15, 400);
  EXPECT_EQ(data.GetSize().second, frame.GetSize().second);
  EXPECT_EQ(KxPlotTest_World(data)[1], m_plot->GetXAxis().GetMaximum());
  EXPECT_EQ(KxPlotTest_World(data)[2], m_plot->GetYAxis().GetMinimum());

  // The legend is decided on its own: too wide for the room beside the frame, it goes
  // while the rest stays.
  m_plot->SetLegendTitle(KxString(u"A legend title far wider than the room next to the frame"));
  m_plot->Layout(&DC());
  EXPECT_FALSE(m_plot->GetLayoutResult(KX_PLOT_SHOWS_LEGEND));
  EXPECT_TRUE(m_plot->GetLayoutResult(KX_PLOT_SHOWS_TITLE));
  EXPECT_EQ(frame.GetSize().first + frame.GetOrigin().first + 15, 400);
}

TEST_F(KxPlotTest, MarkerLinesOnlyAtADefinedPosition)
{
  m_plot->AddCurve(KxPlotTest_Curve(0, 10));  // x 0 .. 9
  const unsigned char green[3] = {0, 255, 0};
  m_plot->SetMarkerLineColor(green);
  m_plot->SetHorizontalMarkerLine(true);
  // Rules out switched-off marker lines as the reason for the zero count below: what is missing is
  // a position.
  ASSERT_TRUE(m_plot->GetShowMarkerLines());
  ASSERT_TRUE(m_plot->Draw(&DC(), nullptr));
  EXPECT_EQ(CountColour(Pixels(), 0, 255, 0), 0);

  // With y undefined just the vertical line is drawn, even though the horizontal one is enabled.
  // Its pixel count is the baseline for the next step, where y = 40 lies within the curve's 0..81
  // and adds the second line.
  m_plot->SetMarkerPosition(4.5f, KX_FLOAT_UNDEFINED);
  glClear(GL_COLOR_BUFFER_BIT);
  m_plot->Draw(&DC(), nullptr);
  const int vertical = CountColour(Pixels(), 0, 255, 0);
  EXPECT_GT(vertical, 50);

  m_plot->SetMarkerPosition(4.5f, 40.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  m_plot->Draw(&DC(), nullptr);
  EXPECT_GT(CountColour(Pixels(), 0, 255, 0), vertical + 50);

  m_plot->SetMarkerPosition(-20.0f, KX_FLOAT_UNDEFINED);  // outside the x range
  glClear(GL_COLOR_BUFFER_BIT);
  m_plot->Draw(&DC(), nullptr);
  EXPECT_EQ(CountColour(Pixels(), 0, 255, 0), 0);
}

TEST_F(KxPlotTest, FullPlotDrawsEveryElement)
{
  KxPlotCurve* curve = KxPlotTest_Curve(0, 12);
  const unsigned char magenta[3] = {255, 0, 255}, cyan[3] = {0, 255, 255};
  curve->SetLineColor(magenta);
  curve->SetMarkerType(1);
  curve->SetMarkerColor(cyan);
  m_plot->AddCurve(curve);
  // Smoothing would blend line edges with the background, and CountColour would miss those pixels.
  m_plot->SetSmoothLines(false);
  ASSERT_TRUE(m_plot->Draw(&DC(), nullptr));
  for (int item = 0; item < 5; item++) EXPECT_TRUE(m_plot->GetLayoutResult(item)) << item;
  const std::vector<uint8_t> rgba = Pixels();
  EXPECT_GT(CountColour(rgba, 255, 0, 255), 50);      // curve
  EXPECT_GT(CountColour(rgba, 0, 255, 255), 3 * 25);  // three markers on the curve + legend
  EXPECT_GT(CountColour(rgba, 100, 100, 255), 500);   // legend box
  EXPECT_GT(CountColour(rgba, 192, 192, 192), 50);    // grid
  EXPECT_GT(CountColour(rgba, 255, 255, 255), 200);   // axes, tick texts, titles

  // The markers sit on points 2, 6 and 10 (12 points, 3 markers: a step of 4).
  const KxVector2D p = m_plot->GetPlotWindow().MapFrom(6, 36, m_plot->GetDataWindow());
  const KxIntCoord2D origin = m_plot->GetPlotWindow().GetOrigin();
  const uint8_t* px = pxtest::GLTestContext::Pixel(rgba, kPlotTestSize, origin.first + int(p.x),
                                                   origin.second + int(p.y));
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[2], 255);

  // Without point markers only the legend keeps its sample marker.
  m_plot->SetShowPointMarkers(false);
  glClear(GL_COLOR_BUFFER_BIT);
  m_plot->Draw(&DC(), nullptr);
  const int legendOnly = CountColour(Pixels(), 0, 255, 255);
  EXPECT_GT(legendOnly, 0);
  // The legend's sample may cover at most 7 x 7 = 49 pixels, so a marker left on the curve would
  // be likely to push the count over the limit.
  EXPECT_LT(legendOnly, 7 * 7 + 1);
}

// Receives what the callback was given. The info is copied, so its mappings can be examined after
// Draw has returned.
struct KxPlotTestCallbackLog {
  int calls = 0;
  int argument = 0;
  KxPlotCallbackInfo info;
};

void KxPlotTest_Callback(const KxPlotCallbackInfo& info, int argument, void* user)
{
  KxPlotTestCallbackLog* log = static_cast<KxPlotTestCallbackLog*>(user);
  log->calls++;
  log->argument = argument;
  log->info = info;
}

TEST_F(KxPlotTest, CallbackSeesTheThreeMappings)
{
  m_plot->AddCurve(KxPlotTest_Curve(0, 10));
  // Placed away from the surface's corner so that surface pixels and plot pixels differ: the plot
  // window starts at x = 20, while its world range runs from 0 to 280 - 20 = 260.
  SetPixels(20, 30, 280, 250);
  KxPlotTestCallbackLog log;
  m_plot->SetDrawCallback(KxPlotTest_Callback, 7, &log);
  ASSERT_TRUE(m_plot->Draw(&DC(), nullptr));
  ASSERT_EQ(log.calls, 1);
  EXPECT_EQ(log.argument, 7);
  EXPECT_EQ(log.info.plot, m_plot);
  EXPECT_EQ(log.info.dc, &DC());
  EXPECT_EQ(log.info.plotWindow.GetOrigin().first, 20);
  EXPECT_EQ(log.info.plotWindow.GetSize().second, 220);
  EXPECT_EQ(KxPlotTest_World(log.info.plotWindow)[1], 260.0f);
  EXPECT_EQ(log.info.frameWindow.GetOrigin().second, m_plot->GetFrameWindow().GetOrigin().second);
  EXPECT_EQ(KxPlotTest_World(log.info.frameWindow)[1],
            float(m_plot->GetFrameWindow().GetSize().first));
  EXPECT_EQ(KxPlotTest_World(log.info.dataWindow)[0], m_plot->GetXAxis().GetMinimum());
  EXPECT_EQ(KxPlotTest_World(log.info.dataWindow)[3], m_plot->GetYAxis().GetMaximum());

  // A null callback unregisters the earlier one, so the next draw leaves the count at 1.
  m_plot->SetDrawCallback(nullptr, 0, nullptr);
  m_plot->Draw(&DC(), nullptr);
  EXPECT_EQ(log.calls, 1);
}

// Makes deletion by the plot visible. The plot deletes through a KxPlotCurve pointer, and the
// virtual destructor leads here; the counter must outlive every such curve, which is why the test
// declares it before the plot.
class KxPlotTestCountedCurve : public KxPlotCurve {
 public:
  explicit KxPlotTestCountedCurve(int* deleted) : m_deleted(deleted) {}
  ~KxPlotTestCountedCurve() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(KxPlotCurvesTest, CurveListOwnership)
{
  int deleted = 0;
  KxRefPtr<KxPlot> plot(new KxPlot());
  KxPlotCurve* first = new KxPlotTestCountedCurve(&deleted);
  first->SetID(4);
  first->SetName(KxString(u"speed"));
  first->AddPoint(0, 1);
  first->AddPoint(2, 3);
  ASSERT_EQ(plot->AddCurve(first), 0);
  EXPECT_EQ(plot->GetXAxis().GetMaximum(), 2.0f);  // adding updates the axes

  // Setting the curve already in place keeps it alive and in place.
  EXPECT_TRUE(plot->SetCurve(0, first));
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(plot->GetCurve(0), first);
  EXPECT_EQ(first->GetNumPoints(), 2);

  KxPlotCurve* second = new KxPlotTestCountedCurve(&deleted);
  second->SetID(5);
  second->AddPoint(10, 1);
  // Replacing a curve deletes the old one, so first is dangling from here on.
  EXPECT_TRUE(plot->SetCurve(0, second));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(plot->GetXAxis().GetMaximum(), 11.0f);  // one point: widened around 10
  // The list has one curve, so index 1 is out of range. The call is refused and second stays where
  // it is, at index 0.
  EXPECT_FALSE(plot->SetCurve(1, second));

  plot->AddCurve(KxPlotTest_Curve(6, 3));
  plot->GetCurve(1)->SetInLegend(false);
  plot->GetCurve(1)->SetName(KxString(u"speed"));
  EXPECT_EQ(plot->GetNumLegendCurves(), 1);
  EXPECT_EQ(plot->FindCurveIndex(6), 1);
  EXPECT_EQ(plot->FindCurve(5), second);
  // The curve first named "speed" has been replaced, so the search from 0 passes the unnamed curve
  // and finds index 1. A start index past the end gives -1.
  EXPECT_EQ(plot->FindCurveIndexByName(KxString(u"speed"), 0), 1);
  EXPECT_EQ(plot->FindCurveIndexByName(KxString(u"speed"), 2), -1);
  // Takes a curve ID, not an index: 5 is the curve at index 0.
  EXPECT_TRUE(plot->RemoveCurve(5));
  EXPECT_EQ(deleted, 2);
  EXPECT_FALSE(plot->RemoveCurve(5));
  EXPECT_EQ(plot->GetNumCurves(), 1);
  plot->RemoveCurvesFrom(0);
  EXPECT_EQ(plot->GetNumCurves(), 0);
  EXPECT_EQ(plot->AddCurve(nullptr), -1);
}

TEST(KxPlotManagerTest, FreeIdsFillGaps)
{
  KxPlotManager manager;
  std::vector<KxRefPtr<KxPlot>> plots;
  // Leaves a gap at 2. The plot added without an ID gets that number but is appended at index 3,
  // so the list reads 0, 1, 3, 2 and IDs no longer match indexes.
  for (int id : {0, 1, 3}) {
    plots.emplace_back(new KxPlot(id));
    ASSERT_GE(manager.AddPlot(plots.back().get()), 0);
  }
  EXPECT_EQ(manager.GetFreeId(), 2);
  KxRefPtr<KxPlot> fresh(new KxPlot());
  EXPECT_EQ(manager.AddPlot(fresh.get()), 3);
  EXPECT_EQ(fresh->GetID(), 2);
  // One reference belongs to the local pointer and one to the manager. Removing the plot further
  // down drops the manager's, leaving 1.
  EXPECT_EQ(KxRefCountClass::GetRefCount(fresh.get()), 2);
  EXPECT_EQ(manager.GetFreeId(), 4);
  EXPECT_EQ(manager.FindPlot(3), plots[2].get());
  EXPECT_EQ(manager.FindPlotIndex(2), 3);

  EXPECT_TRUE(manager.RemovePlot(1));
  EXPECT_FALSE(manager.RemovePlot(1));
  EXPECT_EQ(manager.GetNumPlots(), 3);
  // RemovePlot took an ID, while GetPlot takes an index. With ID 1 gone the list is 0, 3, 2, so
  // index 1 is now the plot with ID 3.
  EXPECT_EQ(manager.GetPlot(1), plots[2].get());
  EXPECT_EQ(manager.GetFreeId(), 1);
  EXPECT_TRUE(manager.RemovePlot(fresh.get()));
  EXPECT_EQ(KxRefCountClass::GetRefCount(fresh.get()), 1);
  EXPECT_EQ(manager.AddPlot(nullptr), -1);
  manager.RemovePlotsFrom(0);
  EXPECT_EQ(manager.GetNumPlots(), 0);
  EXPECT_EQ(manager.GetPlot(0), nullptr);
}

TEST(KxPlotManagerTest, UniqueTitles)
{
  KxPlotManager manager;
  // Without numberFirst the bare title is tried first and numbering begins at 2; with it,
  // numbering begins at 1. Only the same style counts as taken: next to "Plot", "Plot 2" and "Plot
  // (3)", the plain style gives "Plot 3" and the bracketed one "Plot (2)".
  struct Case {
    std::vector<const char16_t*> existing;
    bool numberFirst, parentheses;
    const char* expected;
  } table[] = {
      {{}, false, false, "Plot"},
      {{}, true, false, "Plot 1"},
      {{}, true, true, "Plot (1)"},
      {{u"Plot"}, false, false, "Plot 2"},
      {{u"Plot"}, false, true, "Plot (2)"},
      {{u"Plot", u"Plot 2", u"Plot (3)"}, false, false, "Plot 3"},
      {{u"Plot", u"Plot 2", u"Plot (3)"}, false, true, "Plot (2)"},
      {{u"Plot 1", u"Plot 2"}, true, false, "Plot 3"},
  };
  for (const Case& c : table) {
    manager.RemoveAllPlots();
    for (const char16_t* title : c.existing) {
      KxRefPtr<KxPlot> p(new KxPlot());
      p->SetTitle(KxString(title));
      // The manager's own reference keeps the plot alive when p goes out of scope at the end of
      // the round.
      manager.AddPlot(p.get());
    }
    EXPECT_EQ(Narrow(manager.GetUniqueTitle(KxString(u"Plot"), c.numberFirst, c.parentheses)),
              c.expected);
  }
  // Uses the plots left by the last table row, "Plot 1" and "Plot 2", so a row added after it
  // changes what is found here.
  EXPECT_EQ(manager.FindPlotIndexByTitle(KxString(u"Plot 2"), 0), 1);
  EXPECT_EQ(manager.FindPlotIndexByTitle(KxString(u"Plot 2"), 2), -1);
}

}  // namespace

namespace {

TEST(KxPlotPropertiesTest, PlotAndCurveGroupsRoundTrip)
{
  KxRefPtr<KxPlot> plot(new KxPlot(3));
  plot->SetTitle(KxString(u"Displacement"));
  plot->GetXAxis().SetTitle(KxString(u"Time"));
  plot->GetXAxis().SetAutoMinimum(false);
  plot->GetXAxis().SetAutoMaximum(false);
  plot->GetXAxis().SetFixed(true);
  plot->GetXAxis().SetRange(0, 2);
  plot->SetBackgroundAlpha(99);
  const unsigned char grid[3] = {1, 2, 3};
  plot->SetGridColor(grid);
  plot->SetShowLegend(false);
  const int pixels[4] = {10, 20, 110, 220};
  plot->SetPixelPlacement(pixels);

  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI());
  // The 8 is the ID of the parent object. It becomes level 0 of the group's object IDs, and the
  // plot's own ID 3 becomes level 1.
  ASSERT_TRUE(plot->GetPropertyGroup(group.get(), 8));
  EXPECT_EQ(group->GetClass(), KX_CT_EMBEDDED_2D_PLOT);
  EXPECT_EQ(group->GetObjectID(0), 8);
  EXPECT_EQ(group->GetObjectID(1), 3);
  EXPECT_EQ(group->GetNumProperties(), 22);
  EXPECT_EQ(group->GetFloat(KX_PF_EP_POS_TOP, 0), 220.0f);

  KxRefPtr<KxPlot> copy(new KxPlot());
  ASSERT_TRUE(copy->ApplyPropertyGroup(*group));
  EXPECT_EQ(Narrow(copy->GetTitle()), "Displacement");
  EXPECT_EQ(Narrow(copy->GetXAxis().GetTitle()), "Time");
  EXPECT_FALSE(copy->GetXAxis().IsAutoMinimum());
  EXPECT_EQ(copy->GetXAxis().GetMaximum(), 2.0f);
  EXPECT_EQ(copy->GetBackgroundAlpha(), 99);
  EXPECT_EQ(copy->GetGridColor()[2], 3);
  EXPECT_FALSE(copy->GetShowLegend());
  EXPECT_FALSE(copy->IsRelativePlacement());
  int back[4];
  copy->GetPixelPlacement(back);
  EXPECT_EQ(back[0], 10);
  EXPECT_EQ(back[3], 220);

  // Limits not given, or given reversed, leave the axis following the data; a stored
  // pixel rectangle far outside the int range is clamped, not converted blindly.
  KxRefPtr<KxPropertyGroupAPI> partial(new KxPropertyGroupAPI());
  // The copy had automatic limits turned off by the first group. A minimum without a maximum, or 5
  // above 1 in y, must turn them on again instead of leaving the old range fixed.
  partial->SetFloat(KX_PF_EP_X_MIN, 5, true);
  partial->SetFloat(KX_PF_EP_Y_MIN, 5, true);
  partial->SetFloat(KX_PF_EP_Y_MAX, 1, true);
  partial->SetBool(KX_PB_EP_RELATIVE_PLACEMENT, false, true);
  partial->SetFloat(KX_PF_EP_POS_RIGHT, 1e30f, true);
  ASSERT_TRUE(copy->ApplyPropertyGroup(*partial));
  EXPECT_TRUE(copy->GetXAxis().IsAutoMinimum());
  EXPECT_TRUE(copy->GetXAxis().IsAutoMaximum());
  EXPECT_TRUE(copy->GetYAxis().IsAutoMaximum());
  copy->GetPixelPlacement(back);
  EXPECT_EQ(back[2], INT_MAX);
  // The stored right edge stays at INT_MAX, but the window is limited to 1 << 28. Taking INT_MAX -
  // (-1) as the width would overflow an int, whereas 268435456 + 1 fits. The left edge is absent
  // from the group and falls back to -1 instead of keeping the earlier 10.
  EXPECT_EQ(copy->GetPlotWindow().GetSize().first, (1 << 28) + 1);  // from x = -1

  // Lives on the stack because it is not added to a plot, which would delete it.
  KxPlotCurve curve;
  curve.SetID(6);
  curve.SetName(KxString(u"node 12"));
  curve.SetMarkerType(4);
  const unsigned char orange[3] = {255, 128, 0};
  curve.SetLineColor(orange);
  KxRefPtr<KxPropertyGroupAPI> cg(new KxPropertyGroupAPI());
  ASSERT_TRUE(curve.GetPropertyGroup(cg.get(), 8, 3));
  EXPECT_EQ(cg->GetClass(), KX_CT_EMBEDDED_2D_PLOT_CURVE);
  EXPECT_EQ(cg->GetObjectID(2), 6);
  // Properties for which the curve was given no value are written as -1.
  EXPECT_EQ(cg->GetInt(KX_PI_EC_2DPLOT_BLOCK_ID, 0), -1);
  EXPECT_EQ(cg->GetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_Y, 0), -1);
  KxPlotCurve other;
  ASSERT_TRUE(other.ApplyPropertyGroup(*cg));
  EXPECT_EQ(Narrow(other.GetName()), "node 12");
  EXPECT_EQ(other.GetMarkerType(), 4);
  EXPECT_EQ(other.GetLineColor()[1], 128);
}

}  // namespace
