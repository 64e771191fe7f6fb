// Legends drawn into an off-screen view in window pixels and read back: bar colours,
// the above and below boxes under the auto rule, tick lines, labels (only where text
// pixels appear, never what the glyphs look like), filter shading, and the texture
// upload with its size fallback.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxDisplayListArray.h"
#include "KxDrawContext.h"
#include "KxRGBImage.h"
#include "KxScalarSettings.h"
#include "ColorLegendTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FontTestSupport.h"

namespace {

const int kLegendViewWidth = 240, kLegendViewHeight = 400;
const unsigned char kLegendDrawWhite[3] = {255, 255, 255};
const uint8_t kLegendDrawBlack[3] = {0, 0, 0};
// The legend's rectangle: bar x 40..80, y 40..340.
const float kLegendPos[2] = {40, 40};
const float kLegendSize[2] = {40, 300};

class KxColorLegendDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(kLegendViewWidth, kLegendViewHeight));
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kLegendViewWidth, kLegendViewHeight, 1));
    ASSERT_TRUE(
        m_dc.SetProjection(-10, 10, false, KxRect(0, 0, kLegendViewWidth, kLegendViewHeight), 1));
    m_dc.CaptureMatrices();
    m_dc.SetDither(false);
    ASSERT_TRUE(m_dc.AddFrameSetDisplayLists(3));
    ASSERT_TRUE(m_dc.SelectFrameSetDisplayLists(3));
    KxDisplayListArray& textures = m_dc.GetCurrentFrameSetDisplayLists()->GetLegendTextures();
    ASSERT_TRUE(textures.SetNumLists(1));
    ASSERT_TRUE(textures.GenerateAll());
    Clear();
  }
  void Clear()
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Rebuilds the legend and loads its texture into slot 0, as a frame set would.
  void Prepare(KxColorLegend& legend)
  {
    ASSERT_TRUE(legend.Update());
    legend.SetHandlerIndex(0);
    m_dc.BindLegendTexture(true, 0);
    legend.UploadTexture(&m_dc);
    m_dc.SetTexturing(false);
  }
  bool Draw(KxColorLegend& legend, KxScalarSettings* filter = nullptr,
            const float* size = kLegendSize)
  {
    Clear();
    return legend.DrawAt(&m_dc, kLegendPos, size, filter, kLegendDrawWhite, true);
  }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  static const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kLegendViewWidth, x, y);
  }
  static ::testing::AssertionResult Is(const std::vector<uint8_t>& rgba, int x, int y, int r, int g,
                                       int b, int tolerance = 2)
  {
    const uint8_t* p = At(rgba, x, y);
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
        std::abs(p[2] - b) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(p[0])
                                         << ", " << int(p[1]) << ", " << int(p[2]) << ")";
  }
  // The box of non-black pixels inside [x0, x1] x [y0, y1].
  static pxtest::PixelBox BoxIn(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1)
  {
    pxtest::PixelBox box;
    bool any = false;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        const uint8_t* p = At(rgba, x, y);
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        if (!any) {
          box.x0 = box.x1 = x;
          box.y0 = box.y1 = y;
          any = true;
        }
        box.x0 = x < box.x0 ? x : box.x0;
        box.x1 = x > box.x1 ? x : box.x1;
        box.y0 = y < box.y0 ? y : box.y0;
        box.y1 = y > box.y1 ? y : box.y1;
      }
    return box;
  }
  // The centre rows of the runs of white pixels (lines and ticks in the text colour) in
  // column x between y0 and y1.
  static std::vector<int> LitRuns(const std::vector<uint8_t>& rgba, int x, int y0, int y1)
  {
    std::vector<int> runs;
    int start = -1;
    for (int y = y0; y <= y1 + 1; y++) {
      const uint8_t* p = y <= y1 ? At(rgba, x, y) : nullptr;
      const bool lit = p && p[0] > 200 && p[1] > 200 && p[2] > 200;
      if (lit && start < 0) start = y;
      if (!lit && start >= 0) {
        runs.push_back((start + y - 1) / 2);
        start = -1;
      }
    }
    return runs;
  }
  int TextWidth(const char* text) { return m_dc.GetBitmapFont(0)->GetTextWidth(KxString(text)); }

  pxtest::DrawContextFixture m_fixture;
  KxDrawContext& m_dc = m_fixture.DC();
};

TEST_F(KxColorLegendDrawTest, TexturedBarAndTheAutoBoxes)
{
  KxColorLegend legend;
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  std::vector<uint8_t> rgba = Pixels();
  // The scheme's first and last colours equal below and above: no boxes, the bar spans
  // the whole height.
  EXPECT_TRUE(Is(rgba, 60, 43, 0, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 50, 0, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 337, 255, 0, 0));
  EXPECT_FALSE(Is(rgba, 60, 322, 0, 0, 0));
  EXPECT_TRUE(Is(rgba, 60, 190, 0, 255, 0, 40));  // green in the middle of the rainbow

  const unsigned char green[3] = {0, 255, 0};
  legend.SetBelowColor(green, 255);
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  rgba = Pixels();
  // Both boxes: below at 40..56 in the below colour, above at 324..340, the bar between
  // 60 and 320 with black gaps between.
  EXPECT_TRUE(Is(rgba, 60, 48, 0, 255, 0));
  EXPECT_TRUE(Is(rgba, 60, 58, 0, 0, 0));
  EXPECT_TRUE(Is(rgba, 60, 63, 0, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 322, 0, 0, 0));
  EXPECT_TRUE(Is(rgba, 60, 332, 255, 0, 0));
  // The box texts to the right.
  EXPECT_FALSE(BoxIn(rgba, 81 + 2, 41, kLegendViewWidth - 1, 55).Empty());

  const unsigned char blue[3] = {0, 0, 255};
  legend.SetBelowColor(blue, 255);
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  rgba = Pixels();
  EXPECT_FALSE(Is(rgba, 60, 322, 0, 0, 0));
  EXPECT_TRUE(Is(rgba, 60, 48, 0, 0, 255));

  // Always: boxes even with equal colours.
  legend.SetDrawAboveBelow(1);
  ASSERT_TRUE(Draw(legend));
  EXPECT_TRUE(Is(Pixels(), 60, 322, 0, 0, 0));
  // The draw leaves depth test and depth writes on and texturing off.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(KxColorLegendDrawTest, UndefinedBoxAndDescriptionLowerTheTop)
{
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  legend.SetDrawUndefined(true);
  legend.SetDescription(KxString("AB\nC"));
  const unsigned char undefined[3] = {200, 100, 50};
  legend.SetUndefinedColor(undefined);
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  const std::vector<uint8_t> rgba = Pixels();
  const int step = m_dc.GetBitmapFont(0)->GetTextHeight(KxString("X")) + 3;
  const int top = 340 - 2 * step;
  // The undefined box sits under the description, the bar 20 pixels lower.
  EXPECT_TRUE(Is(rgba, 70, top - 8, 200, 100, 50));
  EXPECT_TRUE(Is(rgba, 70, top - 18, 0, 0, 0));
  EXPECT_TRUE(Is(rgba, 70, top - 23, 255, 0, 0, 20));
  // Description text at the left edge, above the box.
  EXPECT_FALSE(BoxIn(rgba, 40, top + 2, 80, 346).Empty());
}

TEST_F(KxColorLegendDrawTest, LevelsModeBarAndLabels)
{
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  const std::vector<uint8_t> rgba = Pixels();
  // Ten bands of 30 pixels from the fixed ten-colour list.
  EXPECT_TRUE(Is(rgba, 60, 55, 0, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 55 + 4 * 30, 0, 255, 255));
  EXPECT_TRUE(Is(rgba, 60, 55 + 9 * 30, 255, 0, 0));
  // Lines across the bar at the bounds, in the text colour.
  EXPECT_EQ(11u, LitRuns(rgba, 50, 36, 344).size());
  // A label beside every bound: text pixels next to 0.5, none half way between bounds
  // far to the right.
  EXPECT_FALSE(BoxIn(rgba, 100, 185, kLegendViewWidth - 1, 195).Empty());
}

TEST_F(KxColorLegendDrawTest, TicksAtNiceSteps)
{
  struct Case {
    float lo, hi;
    std::vector<int> ticks;  // rows of the tick lines: (v - lo) / L * 300 + 40
  } cases[] = {
      // 1.0 and 2.0 lie within 0.3 steps of the ends.
      {1, 2, {70, 100, 130, 160, 190, 220, 250, 280, 310}},
      // Through zero: 0 .. 0.9.
      {0, 1, {40, 70, 100, 130, 160, 190, 220, 250, 280, 310}},
      // Step 0.2 both ways from zero.
      {-1, 1, {70, 100, 130, 160, 190, 220, 250, 280, 310}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
    KxColorLegend legend;
    legend.SetTexturedFringes(false);
    legend.SetDrawEndLabels(false);
    legend.SetRange(KxFloatRange(c.lo, c.hi), true);
    Prepare(legend);
    ASSERT_TRUE(Draw(legend));
    const std::vector<int> runs = LitRuns(Pixels(), 85, 36, 344);
    ASSERT_EQ(c.ticks.size(), runs.size());
    for (size_t i = 0; i < runs.size(); i++) EXPECT_NEAR(c.ticks[i], runs[i], 1) << i;
  }
  // The end ticks come in addition; with tick marks and end labels off there are none.
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  legend.SetRange(KxFloatRange(1, 2), true);
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  EXPECT_EQ(11u, LitRuns(Pixels(), 85, 36, 344).size());
  legend.SetDrawTickMarks(false);
  legend.SetDrawEndLabels(false);
  ASSERT_TRUE(Draw(legend));
  EXPECT_TRUE(LitRuns(Pixels(), 85, 36, 344).empty());
}

TEST_F(KxColorLegendDrawTest, CloseLabelsAreSkipped)
{
  // Three levels of 5 pixels with 15 pixels between labels: only the last bound label
  // ("1") and the end label ("0") are drawn, both one character wide.
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  legend.SetDrawAboveBelow(0);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  legend.SetNumLevels(3, true);
  Prepare(legend);
  const float size[2] = {40, 15};
  ASSERT_TRUE(Draw(legend, nullptr, size));
  const pxtest::PixelBox labels = BoxIn(Pixels(), 95, 20, kLegendViewWidth - 1, 80);
  ASSERT_FALSE(labels.Empty());
  EXPECT_LT(labels.x1 - labels.x0 + 1, TextWidth("0.3"));
  // Taller levels show every label.
  const float tall[2] = {40, 300};
  ASSERT_TRUE(Draw(legend, nullptr, tall));
  const pxtest::PixelBox all = BoxIn(Pixels(), 95, 20, kLegendViewWidth - 1, 360);
  EXPECT_GE(all.x1 - all.x0 + 1, TextWidth("0.333333") - 2);
}

// The labels of a field of one value carry the digits that tell the narrow band's bounds
// apart: "1423.136" and its like, wider than the six digits of the plain format.
TEST_F(KxColorLegendDrawTest, TheLabelsOfOneValueCarryMoreDigits)
{
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_TRUE(legend.SetRange(KxFloatRange(1423.15f, 1423.15f), true));
  Prepare(legend);
  ASSERT_TRUE(Draw(legend));
  const pxtest::PixelBox labels = BoxIn(Pixels(), 95, 20, kLegendViewWidth - 1, 360);
  ASSERT_FALSE(labels.Empty());
  EXPECT_GE(labels.x1 - labels.x0 + 1, TextWidth("1423.136") - 2);
}

TEST_F(KxColorLegendDrawTest, CutSetsLegendShowsItsCount)
{
  // Ten rows of 30 px: the tenth, the last drawn, sums up the 30 levels; with ten levels
  // the same row is labelled with its ID.
  for (const int levels : {30, 10}) {
    SCOPED_TRACE(levels);
    KxColorLegend legend;
    legend.SetLegendType(KxColorLegend::TYPE_SETS);
    legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
    legend.SetNumLevels(0, false);
    const unsigned char colour[3] = {0, 200, 0};
    for (int i = 0; i < levels; i++) ASSERT_TRUE(legend.AddLevel(i + 1, KxString(), colour));
    legend.SetMaxNumDrawLevels(10);
    Prepare(legend);
    ASSERT_TRUE(Draw(legend));
    const std::vector<uint8_t> rgba = Pixels();
    EXPECT_TRUE(Is(rgba, 60, 300, 0, 200, 0));
    const pxtest::PixelBox top = BoxIn(rgba, 95, 312, kLegendViewWidth - 1, 338);
    ASSERT_FALSE(top.Empty());
    if (levels == 30)
      EXPECT_GE(top.x1 - top.x0 + 1, TextWidth("... #30") - 2);
    else
      EXPECT_LT(top.x1 - top.x0 + 1, TextWidth("... #30") - 2);
  }
}

// The parts legend in the room a quarter view leaves it (200 px) and in a taller one: each
// label stands in its own rows of pixels, as many rows as the text height lets fit, and the
// last one drawn sums up the rest with the number of parts.
TEST_F(KxColorLegendDrawTest, PartsLegendRowsFollowTheTextHeight)
{
  struct Case {
    int parts;
    float height;
    bool cut;
  };
  const Case cases[] = {{29, 200, true}, {60, 200, true}, {29, 300, true}, {12, 300, false}};
  const int textHeight = m_dc.GetBitmapFont(0)->GetTextHeight(KxString(u"X"));
  ASSERT_GT(textHeight, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parts << " parts in " << c.height << " px");
    KxColorLegend legend;
    legend.SetLegendType(KxColorLegend::TYPE_PARTS);
    legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
    legend.SetDescription(KxString(u"Parts"));
    ASSERT_TRUE(legend.SetNumLevels(c.parts, true));
    const unsigned char colour[3] = {0, 200, 0};
    for (int i = 0; i < c.parts; i++) {
      legend.SetLevel(i, i + 1, KxString::Formatted(u"Part %d", i + 1), colour);
      legend.GetLevel(i).SetColor(colour, 255);
    }
    Prepare(legend);
    const float size[2] = {40, c.height};
    ASSERT_TRUE(Draw(legend, nullptr, size));
    const std::vector<uint8_t> rgba = Pixels();
    // The bar's top lies one description line below the rectangle's.
    const int barTop = int(kLegendPos[1] + c.height) - (textHeight + 3) - 1;
    std::vector<std::pair<int, int>> runs;  // lowest and highest row of each label
    for (int y = int(kLegendPos[1]); y <= barTop; y++) {
      const bool text = !BoxIn(rgba, 95, y, kLegendViewWidth - 1, y).Empty();
      const bool open = !runs.empty() && runs.back().second == y - 1;
      if (text && open) runs.back().second = y;
      if (text && !open) runs.emplace_back(y, y);
    }
    ASSERT_GE(runs.size(), 2u);
    for (const auto& run : runs) EXPECT_LE(run.second - run.first + 1, textHeight);
    const int room = barTop - int(kLegendPos[1]);
    if (c.cut) {
      EXPECT_GE(int(runs.size()), room / (textHeight + 2) - 1);
      EXPECT_LT(int(runs.size()), c.parts);
      const pxtest::PixelBox last =
          BoxIn(rgba, 95, runs.back().first, kLegendViewWidth - 1, runs.back().second);
      const std::string summary = "... #" + std::to_string(c.parts);
      EXPECT_GE(last.x1 - last.x0 + 1, TextWidth(summary.c_str()) - 2);
    } else {
      EXPECT_EQ(int(runs.size()), c.parts);
    }
  }
}

TEST_F(KxColorLegendDrawTest, FilterShading)
{
  KxColorLegend legend;
  legend.SetTexturedFringes(false);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  legend.SetNumLevels(1, true);
  legend.SetDrawEndLabels(false);
  legend.SetDrawAboveBelow(0);
  Prepare(legend);
  KxScalarSettings filter;
  filter.SetVisibleRange(0.25f, 0.75f);
  // Shown only when asked for.
  ASSERT_TRUE(Draw(legend, &filter));
  EXPECT_TRUE(Is(Pixels(), 60, 80, 0, 0, 255));

  filter.SetShowFilterRange(true);
  ASSERT_TRUE(Draw(legend, &filter));
  std::vector<uint8_t> rgba = Pixels();
  // Grey at half alpha over the filtered-out parts; magenta marks at 115 and 265.
  EXPECT_TRUE(Is(rgba, 60, 80, 13, 13, 140, 3));
  EXPECT_TRUE(Is(rgba, 60, 300, 13, 13, 140, 3));
  EXPECT_TRUE(Is(rgba, 60, 190, 0, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 115, 255, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 265, 255, 0, 255));

  filter.SetInvertedFiltering(true);
  ASSERT_TRUE(Draw(legend, &filter));
  rgba = Pixels();
  EXPECT_TRUE(Is(rgba, 60, 80, 0, 0, 255));
  EXPECT_TRUE(Is(rgba, 60, 190, 13, 13, 140, 3));
}

TEST_F(KxColorLegendDrawTest, NothingWithoutLevelsOrTables)
{
  KxColorLegend legend;
  Prepare(legend);
  legend.FreeColorTables();
  EXPECT_FALSE(Draw(legend));
  EXPECT_TRUE(BoxIn(Pixels(), 0, 0, kLegendViewWidth - 1, kLegendViewHeight - 1).Empty());

  KxColorLegend empty;
  empty.SetLevelMode(KxColorLegend::MODE_LEVELS);
  empty.SetNumLevels(0, false);
  EXPECT_FALSE(Draw(empty));
  EXPECT_FALSE(empty.DrawAt(nullptr, kLegendPos, kLegendSize, nullptr, nullptr, true));
  EXPECT_TRUE(BoxIn(Pixels(), 0, 0, kLegendViewWidth - 1, kLegendViewHeight - 1).Empty());

  // A legend whose image could not be made draws nothing either.
  const std::unique_ptr<KxColorLegend> imageless = pxtest::MakeImagelessLegend();
  ASSERT_NE(nullptr, imageless);
  EXPECT_FALSE(imageless->HasNoColorTables());
  EXPECT_FALSE(Draw(*imageless));
  EXPECT_TRUE(BoxIn(Pixels(), 0, 0, kLegendViewWidth - 1, kLegendViewHeight - 1).Empty());

  // Values through the user scaling; a scaled zero prints as 0.
  KxColorLegend scaled;
  scaled.SetUserScaling(-2, 2);
  EXPECT_EQ(KxString("4 "), scaled.FormatValue(&m_dc, 3, KxString()));
  EXPECT_EQ(KxString("0 mm"), scaled.FormatValue(&m_dc, 1, KxString("mm")));
}

TEST_F(KxColorLegendDrawTest, UploadTextureAndItsSizeFallback)
{
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  ASSERT_GT(maxSize, 64);
  auto boundWidth = [] {
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
  };
  auto parameter = [](GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  };

  KxColorLegend legend;
  Prepare(legend);
  m_dc.BindLegendTexture(true, 0);
  EXPECT_EQ(32, boundWidth());
  EXPECT_EQ(GL_NEAREST, parameter(GL_TEXTURE_MIN_FILTER));
  EXPECT_EQ(GL_NEAREST, parameter(GL_TEXTURE_MAG_FILTER));
  EXPECT_EQ(GL_REPEAT, parameter(GL_TEXTURE_WRAP_S));
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(GL_DECAL, env);
  m_dc.SetTexturing(false);

  // A ramp wider than the GL allows: the texture is rebuilt at the largest size.
  KxColorLegend levels;
  levels.SetMaxTextureWidth(4 * maxSize);
  levels.SetLevelMode(KxColorLegend::MODE_LEVELS);
  Prepare(levels);
  EXPECT_EQ(maxSize, levels.GetMaxTextureWidth());
  EXPECT_EQ(maxSize, levels.GetImage()->GetSize().first);
  m_dc.BindLegendTexture(true, 0);
  EXPECT_EQ(maxSize, boundWidth());
  m_dc.SetTexturing(false);

  KxColorLegend interpolated;
  interpolated.SetMaxTextureWidth(4 * maxSize);
  interpolated.SetNumInterpContLevels(2 * maxSize);
  Prepare(interpolated);
  EXPECT_EQ(maxSize, interpolated.GetNumInterpContLevels());
  EXPECT_EQ(maxSize, interpolated.GetImage()->GetSize().first);
  EXPECT_EQ(int(float(maxSize) * 0.8f), interpolated.GetRampTexels());
}

}  // namespace
