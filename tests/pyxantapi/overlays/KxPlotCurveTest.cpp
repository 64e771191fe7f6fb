// Plot curves: point storage and the value ranges with the indices of their extremes,
// and drawing (point step, contrast colour against the plot background).
#include <gtest/gtest.h>

#include "KxDrawContext.h"
#include "KxPlotCurve.h"
#include "KxString.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FontTestSupport.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

void KxPlotCurveTest_ExpectRange(const KxFloatRangeID& r, float min, int minID, float max,
                                 int maxID)
{
  EXPECT_EQ(r.min, min);
  EXPECT_EQ(r.minID, minID);
  EXPECT_EQ(r.max, max);
  EXPECT_EQ(r.maxID, maxID);
}

TEST(KxPlotCurveTest, RangesCarryThePointIndices)
{
  KxPlotCurve curve;
  EXPECT_EQ(curve.AddPoint(1, 5), 1);
  EXPECT_EQ(curve.AddPoint(-2, 7), 2);
  EXPECT_EQ(curve.AddPoint(3, -1, KxString(u"peak")), 3);
  EXPECT_EQ(curve.AddPoint(2, 3.1e38f), 4);  // undefined y: ignored by the range
  KxPlotCurveTest_ExpectRange(curve.GetXRange(), -2, 1, 3, 2);
  KxPlotCurveTest_ExpectRange(curve.GetYRange(), -1, 2, 7, 1);
  EXPECT_EQ(Narrow(curve.GetPointText(2)), "peak");
  EXPECT_EQ(Narrow(curve.GetPointText(0)), "");

  // Overwriting a point recomputes from all points: the old extreme may go.
  ASSERT_TRUE(curve.SetPoint(1, 0, 0));
  KxPlotCurveTest_ExpectRange(curve.GetXRange(), 0, 1, 3, 2);
  KxPlotCurveTest_ExpectRange(curve.GetYRange(), -1, 2, 5, 0);
  EXPECT_FALSE(curve.SetPoint(4, 0, 0));
  EXPECT_FALSE(curve.SetPoint(-1, 0, 0));

  // Cutting keeps the ranges; it never grows the points.
  curve.SetNumPoints(9, true);
  EXPECT_EQ(curve.GetNumPoints(), 4);
  curve.SetNumPoints(2, false);
  EXPECT_EQ(curve.GetNumPoints(), 2);
  EXPECT_EQ(curve.GetXValues().GetCount(), 2);
  EXPECT_EQ(curve.GetNumPointTexts(), 3);
  KxPlotCurveTest_ExpectRange(curve.GetXRange(), 0, 1, 3, 2);
  curve.SetNumPoints(1, true);
  EXPECT_EQ(curve.GetNumPointTexts(), 1);
  float x = 9, y = 9;
  EXPECT_FALSE(curve.GetPoint(1, &x, &y));
  EXPECT_TRUE(curve.GetPoint(0, &x, &y));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 5.0f);

  const float xs[] = {4, 6, 5}, ys[] = {0, -3, 8};
  ASSERT_TRUE(curve.SetPoints(3, xs, ys));
  KxPlotCurveTest_ExpectRange(curve.GetXRange(), 4, 0, 6, 1);
  KxPlotCurveTest_ExpectRange(curve.GetYRange(), -3, 1, 8, 2);
  EXPECT_FALSE(curve.SetPoints(2, nullptr, ys));

  const KxPlotCurve copy(curve);
  EXPECT_EQ(copy.GetNumPoints(), 3);
  KxPlotCurveTest_ExpectRange(copy.GetYRange(), -3, 1, 8, 2);
  EXPECT_EQ(Narrow(copy.GetName()), "Curve name");

  curve.ClearPoints();
  EXPECT_EQ(curve.GetNumPoints(), 0);
  EXPECT_FALSE(curve.GetXRange().IsValid());
  EXPECT_FALSE(KxPlotCurve::IsInLegend(nullptr));
  EXPECT_TRUE(KxPlotCurve::IsInLegend(&curve));
}

class KxPlotCurveDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(200, 200)) GTEST_SKIP() << "no off-screen GL context";
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 200, 0, 200, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  pxtest::DrawContextFixture m_fixture;
};

TEST_F(KxPlotCurveDrawTest, PointStepJoinsEveryNthPoint)
{
  // Points off the row y = 100 lie between the multiples of 3, and the last one too.
  KxPlotCurve curve;
  for (int i = 0; i < 8; i++)
    curve.AddPoint(10.5f + 25.0f * i, i % 3 == 0 ? 100.5f : (i == 7 ? 20.5f : 150.5f));
  const unsigned char background[3] = {0, 0, 0};
  const uint8_t black[3] = {0, 0, 0};
  curve.SetPointStep(3);
  curve.Draw(&m_fixture.DC(), background);
  pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(Pixels(), 200, 200, black);
  EXPECT_EQ(box.y0, 100);
  EXPECT_EQ(box.y1, 100);
  EXPECT_EQ(box.x0, 10);
  EXPECT_GE(box.x1, 159);
  EXPECT_LE(box.x1, 161);

  // A step below 1 draws every point instead of looping forever.
  for (int step : {1, 0, -2}) {
    glClear(GL_COLOR_BUFFER_BIT);
    curve.SetPointStep(step);
    curve.Draw(&m_fixture.DC(), background);
    box = pxtest::GLTestContext::NonBackgroundBox(Pixels(), 200, 200, black);
    EXPECT_NEAR(box.y0, 20, 1) << step;  // the last vertex of a strip may stay unlit
    EXPECT_EQ(box.y1, 150) << step;
  }
}

TEST_F(KxPlotCurveDrawTest, ColoursNearTheBackgroundAreInverted)
{
  struct Case {
    unsigned char line[3], background[3], drawn[3];
  } table[] = {
      {{2, 3, 198}, {0, 0, 200}, {253, 252, 57}},     // within 5 in every byte
      {{254, 254, 254}, {255, 255, 255}, {1, 1, 1}},  // the default line on white
      {{0, 0, 206}, {0, 0, 200}, {0, 0, 206}},        // 6 apart in one byte: kept
      {{255, 0, 0}, {0, 0, 200}, {255, 0, 0}},
  };
  for (const Case& c : table) {
    glClearColor(c.background[0] / 255.0f, c.background[1] / 255.0f, c.background[2] / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    KxPlotCurve curve;
    curve.SetLineColor(c.line);
    curve.AddPoint(20.5f, 50.5f);
    curve.AddPoint(180.5f, 50.5f);
    curve.Draw(&m_fixture.DC(), c.background);
    const std::vector<uint8_t> rgba = Pixels();
    const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, 200, 100, 50);
    EXPECT_EQ(p[0], c.drawn[0]) << int(c.line[0]);
    EXPECT_EQ(p[1], c.drawn[1]) << int(c.line[0]);
    EXPECT_EQ(p[2], c.drawn[2]) << int(c.line[0]);
  }

  // Point texts follow the same rule with their own colour: white on white turns black.
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const unsigned char white[3] = {255, 255, 255};
  KxPlotCurve texts;
  const unsigned char red[3] = {255, 0, 0};
  texts.SetLineColor(red);
  texts.AddPoint(60.5f, 120.5f, KxString(u"MMM"));
  texts.Draw(&m_fixture.DC(), white);
  const std::vector<uint8_t> rgba = Pixels();
  int black = 0;
  for (int y = 110; y < 150; y++)
    for (int x = 55; x < 120; x++) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, 200, x, y);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) black++;
    }
  EXPECT_GT(black, 10);
}

}  // namespace
