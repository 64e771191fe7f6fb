// Colour codes, the colour and texture-coordinate tables and the fringe texture of the
// colour legend, without GL: codes at and around the range ends, the texture row read
// back region by region, and the answers of a legend whose tables could not be made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "KxColorLegend.h"
#include "KxMath.h"
#include "KxObject.h"
#include "KxRGBImage.h"
#include "ColorLegendTestSupport.h"

namespace {

// The nine bytes are all different, so a mix-up of channels shows as clearly as a mix-up of
// regions.
const unsigned char kTablesBelow[3] = {1, 2, 3};
const unsigned char kTablesAbove[3] = {4, 5, 6};
const unsigned char kTablesUndefined[3] = {7, 8, 9};

// Holds int channels so that failed comparisons print numbers, not characters.
struct LegendTableRGB {
  int r, g, b;
  bool operator==(const LegendTableRGB& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const LegendTableRGB& c)
{
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
LegendTableRGB LegendTableRGBOf(const unsigned char* p)
{
  return {p[0], p[1], p[2]};
}

// Texel x of row `row` of the legend's fringe texture.
LegendTableRGB LegendTexel(const KxColorLegend& legend, int x, int row = 0)
{
  // Rows are taken to follow each other without padding: in an image 32 wide with 3 bytes per
  // texel, texel 0 of row 5 starts at byte 480. The pixel size is read from the image each time
  // because it becomes 4 with translucency. Nothing checks x and row, so they must lie inside the
  // image.
  const KxRGBImage* image = legend.GetImage();
  const int bpp = image->GetBytesPerPixel(), width = image->GetSize().first;
  return LegendTableRGBOf(image->GetData() +
                          (size_t(row) * size_t(width) + size_t(x)) * size_t(bpp));
}

LegendTableRGB LegendCodeColor(const KxColorLegend& legend, unsigned short code)
{
  unsigned char rgb[3] = {0, 0, 0};
  legend.GetCodeColor(code, rgb);
  return LegendTableRGBOf(rgb);
}

// Distinct end colours, so that each region of the texture can be told apart.
void MarkLegendEnds(KxColorLegend& legend)
{
  // Both ends are opaque, so marking a legend does not by itself turn its texture into RGBA.
  legend.SetBelowColor(kTablesBelow, 255);
  legend.SetAboveColor(kTablesAbove, 255);
  legend.SetUndefinedColor(kTablesUndefined);
}

unsigned short LegendCodeOf(const KxColorLegend& legend, float v)
{
  return legend.GetColorCode(v);
}

// Codes 0, 1 and 2 mean undefined, below and above, and the 20000 ramp codes follow as 3 to 20002.
// A value in the range rounds to the nearest step: 2.5 of 0..10 is 0.25 * 19999 = 4999.75, so step
// 5000 and code 5003.
TEST(KxColorLegendTables, LinearCodes)
{
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0, 10), true);
  ASSERT_TRUE(legend.Update());
  ASSERT_EQ(20000, legend.GetNumLevelColors());
  // Rounding comes before the range test, so values up to half a step outside still get an end
  // code. The two infinities differ: minus infinity is below the range, while plus infinity is
  // undefined, as are very large values such as 3e38. A NaN is undefined whatever its sign.
  struct Case {
    float value;
    unsigned short code;
  } cases[] = {
      {0, 3},
      {10, 20002},
      {2.5f, 5003},
      // Half a colour step (10 / 19999) either side of the ends.
      {-0.0001f, 3},
      {-0.0002f, 3},
      {-0.0003f, 1},
      {-0.001f, 1},
      {10.0002f, 20002},
      {10.001f, 2},
      {-std::numeric_limits<float>::infinity(), 1},
      {KX_FLOAT_UNDEFINED, 0},
      {3e38f, 0},
      {std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, LegendCodeOf(legend, c.value)) << c.value;
}

TEST(KxColorLegendTables, LogarithmicCodes)
{
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(1, 1000), true);
  legend.SetLogarithmicMode(true, true);
  ASSERT_TRUE(legend.Update());
  // The step is found from the exponent: 10 is a third of the way from 1 to 1000, 19999 / 3 rounds
  // to 6666, and the code is 6669. Zero and negative values have no logarithm and count as below,
  // not as undefined.
  struct Case {
    float value;
    unsigned short code;
  } cases[] = {
      {1, 3},     {1000, 20002}, {10, 6669}, {0, 1},
      {-5, 1},    {0.5f, 1},     {2000, 2},  {std::numeric_limits<float>::quiet_NaN(), 0},
      {3e38f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, LegendCodeOf(legend, c.value)) << c.value;
}

TEST(KxColorLegendTables, CodesThroughIndicesAndCounts)
{
  KxColorLegend legend;
  const float values[3] = {0, 0.5f, 2};
  // Indices 2 and 0 pick the values 2 (above the range) and 0 (its start). Index 3 is the first
  // one past the three values, and like -1 and 1000 it must give code 0 without reading the array.
  const int indices[5] = {2, 0, 3, -1, 1000};
  unsigned short codes[5] = {77, 77, 77, 77, 77};
  legend.GetColorCodes(values, 3, indices, 5, codes);
  const unsigned short want[5] = {2, 3, 0, 0, 0};
  for (int i = 0; i < 5; i++) EXPECT_EQ(want[i], codes[i]) << i;

  // No values: every item undefined; a negative count writes nothing.
  legend.GetColorCodes(values, 0, nullptr, 2, codes);
  EXPECT_EQ(0, codes[0]);
  EXPECT_EQ(0, codes[1]);
  // The marker is put back so that the next two calls, one with a negative value count and one
  // with no items, can be seen to leave it alone.
  codes[0] = 77;
  legend.GetColorCodes(values, -1, nullptr, 2, codes);
  legend.GetColorCodes(values, 3, nullptr, 0, codes);
  EXPECT_EQ(77, codes[0]);
}

TEST(KxColorLegendTables, ColourTableWalksTheLevels)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  legend.SetNumLevels(2, true);
  const unsigned char green[3] = {0, 255, 0}, black[3] = {0, 0, 0};
  legend.GetLevel(0).SetColor(black, 255);
  legend.GetLevel(0).SetTopColor(green, 255);
  // Without textured fringes GetCodeColor answers from the colour table; with them it would read a
  // texel and the exact steps below would be lost.
  legend.SetTexturedFringes(false);
  MarkLegendEnds(legend);
  ASSERT_TRUE(legend.Update());
  EXPECT_EQ(LegendTableRGBOf(kTablesUndefined), LegendCodeColor(legend, 0));
  EXPECT_EQ(LegendTableRGBOf(kTablesBelow), LegendCodeColor(legend, 1));
  EXPECT_EQ(LegendTableRGBOf(kTablesAbove), LegendCodeColor(legend, 2));
  // Code 3 + k is the value k / 19999 of the range: the first code past 0.5 belongs to
  // the upper level, and inside the lower level the colour runs from black to green.
  EXPECT_EQ(LegendTableRGB({0, 0, 0}), LegendCodeColor(legend, 3));
  // Step 9999 is 0.499975 of the range, so 0.99995 of the lower level, and 255 times that is cut
  // to 254. The next step, 10000, is at 0.500025 and already in the upper level.
  EXPECT_EQ(LegendTableRGB({0, 254, 0}), LegendCodeColor(legend, 3 + 9999));
  EXPECT_EQ(LegendTableRGB({255, 0, 0}), LegendCodeColor(legend, 3 + 10000));
  EXPECT_EQ(LegendTableRGB({0, 127, 0}), LegendCodeColor(legend, 3 + 5000));
  EXPECT_EQ(LegendTableRGBOf(kTablesUndefined), LegendCodeColor(legend, 20003));  // past the table

  unsigned char rgb[3];
  // The value 0.125 is a quarter of the way through the lower level 0..0.5, and 0.25 * 255 = 63.75
  // is cut to 63.
  legend.GetLevelColorOfValue(0.125f, rgb);
  EXPECT_EQ(LegendTableRGB({0, 63, 0}), LegendTableRGBOf(rgb));
  legend.GetLevelColorOfValue(1.5f, rgb);
  EXPECT_EQ(LegendTableRGBOf(kTablesAbove), LegendTableRGBOf(rgb));
  legend.GetLevelColorOfValue(-1, rgb);
  EXPECT_EQ(LegendTableRGBOf(kTablesBelow), LegendTableRGBOf(rgb));
  // Undefined values, NaN among them, get the undefined colour.
  for (float v : {3e38f, std::numeric_limits<float>::quiet_NaN()}) {
    legend.GetLevelColorOfValue(v, rgb);
    EXPECT_EQ(LegendTableRGBOf(kTablesUndefined), LegendTableRGBOf(rgb)) << v;
  }
}

TEST(KxColorLegendTables, LevelsModeTexture)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  MarkLegendEnds(legend);
  ASSERT_TRUE(legend.Update());
  const KxRGBImage* image = legend.GetImage();
  ASSERT_EQ(1024, image->GetSize().first);
  ASSERT_EQ(8, image->GetSize().second);
  EXPECT_EQ(3, image->GetBytesPerPixel());
  // The ramp covers texels 102 to 920, which makes 819. One copy of the end texel stands on either
  // side, at 101 and 921, and the below and above colours fill the rest of the row.
  EXPECT_EQ(819, legend.GetRampTexels());
  for (int x = 0; x <= 100; x++)
    ASSERT_EQ(LegendTableRGBOf(kTablesBelow), LegendTexel(legend, x)) << x;
  EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendTexel(legend, 101));  // copy of the first ramp texel
  EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendTexel(legend, 102));
  EXPECT_EQ(LegendTableRGB({255, 0, 0}), LegendTexel(legend, 920));
  EXPECT_EQ(LegendTableRGB({255, 0, 0}), LegendTexel(legend, 921));  // copy of the last
  for (int x = 922; x < 1024; x++)
    ASSERT_EQ(LegendTableRGBOf(kTablesAbove), LegendTexel(legend, x)) << x;
  // Steps of 31 keep the loop short and still reach both edges, since 31 * 33 = 1023.
  for (int row = 1; row < 8; row++)
    for (int x = 0; x < 1024; x += 31)
      ASSERT_EQ(LegendTableRGBOf(kTablesUndefined), LegendTexel(legend, x, row)) << row << " " << x;
  // The ramp runs over the ten levels in equal parts.
  EXPECT_EQ(LegendTableRGB({0, 255, 255}), LegendTexel(legend, 102 + 819 * 4 / 10 + 10));

  float s = 0, t = 0;
  legend.GetCodeTexCoord(3, &s, &t);
  // Code 3 maps to the left edge of the ramp and code 20002 to its right edge, (102 + 819) / 1024,
  // so the whole ramp is used.
  EXPECT_FLOAT_EQ(102.0f / 1024, s);
  EXPECT_FLOAT_EQ(0.0125f, t);
  legend.GetCodeTexCoord(20002, &s, &t);
  EXPECT_FLOAT_EQ(921.0f / 1024, s);
  legend.GetCodeTexCoord(0, &s, &t);
  EXPECT_FLOAT_EQ(0.5f, s);
  // With eight rows, 0.9875 lies in the last one, which holds the undefined colour, while 0.0125
  // lies in row 0 with the ramp.
  EXPECT_FLOAT_EQ(0.9875f, t);
  legend.GetCodeTexCoord(1, &s, &t);
  // At 0.01 * 1024 = 10.24 the coordinate is well inside the below region, away from the ramp.
  EXPECT_FLOAT_EQ(0.01f, s);
  legend.GetTexCoordOfValue(std::numeric_limits<float>::quiet_NaN(), &s, &t);
  EXPECT_FLOAT_EQ(0.9875f, t);
}

TEST(KxColorLegendTables, InterpolatedTextureAndCodeColours)
{
  KxColorLegend legend;
  MarkLegendEnds(legend);
  ASSERT_TRUE(legend.Update());
  // An interpolated legend needs a far smaller texture than one in levels mode. Its ramp is texels
  // 4 to 27, again with one copied texel on each side.
  ASSERT_EQ(32, legend.GetImage()->GetSize().first);
  for (int x = 0; x <= 2; x++)
    EXPECT_EQ(LegendTableRGBOf(kTablesBelow), LegendTexel(legend, x)) << x;
  EXPECT_EQ(LegendTexel(legend, 4), LegendTexel(legend, 3));
  EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendTexel(legend, 4));
  EXPECT_EQ(LegendTableRGB({255, 0, 0}), LegendTexel(legend, 27));
  EXPECT_EQ(LegendTexel(legend, 27), LegendTexel(legend, 28));
  for (int x = 29; x <= 31; x++)
    EXPECT_EQ(LegendTableRGBOf(kTablesAbove), LegendTexel(legend, x)) << x;

  // Through the texture: code 2 sits at 0.99 * 32 + 0.5, held at the last texel.
  EXPECT_EQ(LegendTableRGBOf(kTablesAbove), LegendCodeColor(legend, 2));
  EXPECT_EQ(LegendTableRGBOf(kTablesBelow), LegendCodeColor(legend, 1));
  EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendCodeColor(legend, 3));
  // Code 0 is the undefined colour itself, even before the rows are rebuilt.
  const unsigned char newer[3] = {60, 61, 62};
  // There is deliberately no Update after this call: code 0 must answer with the new colour at
  // once, while the texel read below still holds the old one.
  legend.SetUndefinedColor(newer);
  EXPECT_EQ(LegendTableRGBOf(newer), LegendCodeColor(legend, 0));
  EXPECT_EQ(LegendTableRGBOf(kTablesUndefined), LegendTexel(legend, 0, 5));
}

TEST(KxColorLegendTables, LogarithmicTextureRunsInExponents)
{
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(1, 10000), true);
  legend.SetLogarithmicMode(true, true);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  legend.SetNumLevels(4, true);
  ASSERT_TRUE(legend.Update());
  // Four decades, four equal parts of the ramp (102 .. 920).
  const int quarter = 819 / 4;
  EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendTexel(legend, 102 + quarter / 2));
  EXPECT_EQ(LegendTableRGB({0, 255, 255}), LegendTexel(legend, 102 + quarter + quarter / 2));
  EXPECT_EQ(LegendTableRGB({255, 255, 0}), LegendTexel(legend, 102 + 2 * quarter + quarter / 2));
  EXPECT_EQ(LegendTableRGB({255, 0, 0}), LegendTexel(legend, 102 + 3 * quarter + quarter / 2));
}

TEST(KxColorLegendTables, SetsLegendOfOneLevel)
{
  KxColorLegend legend;
  legend.SetLegendType(KxColorLegend::TYPE_SETS);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_TRUE(legend.SetNumLevels(1, false));
  const unsigned char violet[3] = {120, 0, 200};
  // The id 17 differs from the level's index 0, so the lookup by id below cannot pass by treating
  // the id as an index.
  legend.SetLevel(0, 17, KxString("set"), violet);
  ASSERT_TRUE(legend.Update());
  EXPECT_EQ(1, legend.GetNumLevelColors());
  ASSERT_EQ(1, legend.GetImage()->GetSize().first);
  EXPECT_EQ(LegendTableRGBOf(violet), LegendTexel(legend, 0));
  float s = 0, t = 0;
  legend.GetCodeTexCoord(3, &s, &t);
  // The only texel spans the whole width, so the code of the only level points at its middle.
  EXPECT_FLOAT_EQ(0.5f, s);
  EXPECT_EQ(LegendTableRGBOf(violet), LegendCodeColor(legend, legend.GetLevelCodeByID(17)));
  // A parts legend builds tables but no texture.
  KxColorLegend parts;
  parts.SetLegendType(KxColorLegend::TYPE_PARTS);
  parts.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_TRUE(parts.Update());
  // The table has one colour for each of the ten levels, not the 20000 steps of the fringe legends
  // above.
  EXPECT_EQ(10, parts.GetNumLevelColors());
  EXPECT_FALSE(parts.GetNeedsUpdate());
}

TEST(KxColorLegendTables, TranslucencyTurnsTheTextureIntoRGBA)
{
  KxColorLegend legend;
  MarkLegendEnds(legend);
  ASSERT_TRUE(legend.Update());
  // The counter is how a user of the texture can notice that the image was remade, so it must rise
  // on the change to RGBA and again on the change back.
  const int before = legend.GetImageChangeCount();
  const unsigned char white[3] = {255, 255, 255};
  legend.GetLevel(0).SetBottomColor(white, 100);
  ASSERT_TRUE(legend.Update());
  EXPECT_EQ(4, legend.GetImage()->GetBytesPerPixel());
  EXPECT_GT(legend.GetImageChangeCount(), before);
  // Texel 4 is the first of the ramp and takes the bottom alpha of the first level; the above
  // region at texel 31 stays opaque.
  EXPECT_EQ(100, legend.GetImage()->GetAlpha(4, 0));
  EXPECT_EQ(255, legend.GetImage()->GetAlpha(31, 0));
  EXPECT_EQ(LegendTableRGBOf(kTablesAbove), LegendTexel(legend, 31));

  const int middle = legend.GetImageChangeCount();
  legend.GetLevel(0).SetBottomColor(white, 255);
  ASSERT_TRUE(legend.Update());
  EXPECT_EQ(3, legend.GetImage()->GetBytesPerPixel());
  EXPECT_GT(legend.GetImageChangeCount(), middle);
  // Reading the last texel after the change back catches a row still laid out for four bytes per
  // texel.
  EXPECT_EQ(LegendTableRGBOf(kTablesAbove), LegendTexel(legend, 31));
}

TEST(KxColorLegendTables, FreedTablesAnswerTheUndefinedColour)
{
  KxColorLegend legend;
  MarkLegendEnds(legend);
  ASSERT_TRUE(legend.Update());
  legend.FreeColorTables();
  EXPECT_TRUE(legend.HasNoColorTables());
  EXPECT_FALSE(legend.HasTexture());
  // Freeing drops the tables but keeps the wanted number of colours, which lets the Update at the
  // end build them again.
  EXPECT_EQ(20000, legend.GetNumLevelColors());
  EXPECT_TRUE(legend.GetNeedsUpdate() && legend.GetModified());
  // Both ways to a colour are tried, texture and table. Codes 1 and 2 lose their below and above
  // colours as well, because those come from the freed data.
  for (bool textured : {true, false}) {
    legend.SetTexturedFringes(textured);
    for (unsigned short code : {0, 1, 2, 3, 20002})
      EXPECT_EQ(LegendTableRGBOf(kTablesUndefined), LegendCodeColor(legend, code)) << code;
  }
  float s = 0, t = 0;
  legend.GetCodeTexCoord(5, &s, &t);
  EXPECT_FLOAT_EQ(0.9875f, t);
  // Update rebuilds them.
  ASSERT_TRUE(legend.Update());
  EXPECT_TRUE(legend.HasTexture());
}

TEST(KxColorLegendTables, FailedAllocationsLeaveNoTables)
{
  // Either of the two tables failing leaves neither, n = 0 and the undefined answers.
  for (int which = 1; which <= 2; which++) {
    SCOPED_TRACE(which);
    KxColorLegend legend;
    MarkLegendEnds(legend);
    ASSERT_TRUE(legend.Update());
    // The loop makes the first and then the second allocation inside SetNumLevelColors fail. The
    // legend already has working tables at that point, so the old ones must not survive beside a
    // failed new one.
    KxSetAllocationFailure(which);
    EXPECT_FALSE(legend.SetNumLevelColors(500));
    // Setting 0 switches the failure off again for the rest of the test, and the 0 returned is
    // expected as the sign that it was used up.
    EXPECT_EQ(0, KxSetAllocationFailure(0));
    EXPECT_TRUE(legend.HasNoColorTables());
    EXPECT_EQ(0, legend.GetNumLevelColors());
    EXPECT_EQ(LegendTableRGBOf(kTablesUndefined), LegendCodeColor(legend, 3));
    // Without tables there is nowhere to put coordinates, so the call has to refuse instead of
    // writing.
    EXPECT_FALSE(legend.UpdateTextureCoordinates(0));
  }

  // A legend whose image could not be made: tables work, the texture is never read.
  {
    const std::unique_ptr<KxColorLegend> imageless = pxtest::MakeImagelessLegend();
    // Must stop the test on null, because the next line dereferences the pointer. The unique_ptr
    // keeps the legend alive for the rest of the block.
    ASSERT_NE(nullptr, imageless);
    KxColorLegend& legend = *imageless;
    EXPECT_FALSE(legend.HasTexture());
    EXPECT_FALSE(legend.UpdateTexture());
    EXPECT_EQ(0, legend.GetImageChangeCount());
    // Untextured colours come from the table.
    legend.SetTexturedFringes(false);
    ASSERT_FALSE(legend.HasNoColorTables());
    EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendCodeColor(legend, 3));
    legend.SetTexturedFringes(true);
    // With textured fringes on, the answer is the undefined colour even though the table could
    // supply blue; there is no silent switch to the table.
    EXPECT_EQ(LegendTableRGBOf(legend.GetUndefinedColor()), LegendCodeColor(legend, 3));
    EXPECT_FALSE(legend.Update());
    // The failed Update leaves the flag set, so the legend does not pass for up to date.
    EXPECT_TRUE(legend.GetNeedsUpdate());
  }

  // Debug mode is global state, so the old value is saved here and put back right after the
  // failing Update, before any expectation on the legend is checked.
  const bool debug = KxIsDebugMode();
  // The pixels of a texture too large to allocate.
  KxColorLegend huge;
  // At eight rows and three bytes per texel, a width of 1 << 28 comes to about 6.4 billion bytes,
  // more than a 32-bit size can hold.
  huge.SetMaxTextureWidth(1 << 28);
  huge.SetLevelMode(KxColorLegend::MODE_LEVELS);
  KxSetDebugMode(false);
  EXPECT_FALSE(huge.Update());
  KxSetDebugMode(debug);
  // No ramp length may remain from the failed attempt, since texture coordinates worked out from
  // it would refer to an image that does not exist.
  EXPECT_EQ(0, huge.GetRampTexels());
  EXPECT_FALSE(huge.HasTexture());
  EXPECT_EQ(LegendTableRGBOf(huge.GetUndefinedColor()), LegendCodeColor(huge, 500));
  huge.SetTexturedFringes(false);
  // The colour table does not depend on the image, so untextured colours still work after the
  // texture has failed.
  EXPECT_EQ(LegendTableRGB({0, 0, 255}), LegendCodeColor(huge, 3));
}

}  // namespace
