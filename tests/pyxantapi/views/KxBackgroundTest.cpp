// Background types and colours, the class-102 group, gradients probed in pixels, and
// the logo's rectangle at each position with a solid image.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pyxantapi/DrawContextTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxBackground.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxView.h"

namespace {

// The fixture's window and the row width used to look up pixels both come from these two values.
// The expected logo boxes further down depend on them too: with a margin of 5, a logo 100 wide at
// the right edge covers columns 295 to 394 of 400.
const int kxbgtest_W = 400, kxbgtest_H = 300;

struct KxBgTestRGB {
  int r, g, b;
};

// Slot order as the setters below show it: 0 empty view, 1 centre, 2 top left, 3 top right, 4
// bottom left, 5 bottom right. The loop runs to kNumSlots, so that constant must not exceed the
// six entries of the table.
void kxbgtest_ExpectColors(const KxBackground& bg, const KxBgTestRGB (&expected)[6])
{
  for (int slot = 0; slot < KxBackground::kNumSlots; slot++) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    EXPECT_EQ(expected[slot].r, bg.GetColor(slot)[0]);
    EXPECT_EQ(expected[slot].g, bg.GetColor(slot)[1]);
    EXPECT_EQ(expected[slot].b, bg.GetColor(slot)[2]);
  }
}

TEST(KxBackgroundColors, DefaultColorsPerType)
{
  const unsigned char red[3] = {200, 10, 10};
  const KxBgTestRGB grey = {128, 128, 128}, black = {0, 0, 0}, blue = {50, 70, 150},
                    kept = {200, 10, 10};
  // "kept" marks a slot that SetType leaves as SetColor made it. Type 1 keeps only the centre,
  // while type 5 and the unknown type -3 keep all five coloured slots; the unknown number is still
  // stored and returned by GetType.
  const struct {
    int type;
    KxBgTestRGB colors[6];
  } cases[] = {
      {0, {grey, black, black, black, black, black}},
      {1, {grey, kept, blue, blue, black, black}},
      {2, {grey, blue, black, black, black, black}},
      {3, {grey, kept, {100, 50, 0}, {0, 100, 50}, {100, 0, 50}, {50, 50, 100}}},
      {4, {grey, blue, black, black, black, black}},
      {5, {grey, kept, kept, kept, kept, kept}},
      {-3, {grey, kept, kept, kept, kept, kept}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    KxBackground bg;
    // Painting the slots red first makes a slot that SetType skips visible as red. Slot 0 stays
    // grey in each row because SetColor does not reach the empty-view colour.
    bg.SetColor(red);
    bg.SetType(c.type, true);
    EXPECT_EQ(c.type, bg.GetType());
    kxbgtest_ExpectColors(bg, c.colors);
  }

  // Without default colours only the type changes.
  KxBackground bg;
  bg.SetColor(red);
  bg.SetType(3, false);
  kxbgtest_ExpectColors(bg, {grey, kept, kept, kept, kept, kept});

  // Pairs and groups of corners.
  const unsigned char a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
  // The calls overlap, so their order decides the result. Top fills slots 2 and 3, bottom fills 4
  // and 5, and left then overwrites 2 and 4, which leaves {1, 2, 3} only at the top right and {4,
  // 5, 6} only at the bottom right.
  bg.SetTopColor(a);
  bg.SetBottomColor(b);
  bg.SetLeftColor(c);
  bg.SetEmptyViewColor(a);
  kxbgtest_ExpectColors(bg, {{1, 2, 3}, kept, {7, 8, 9}, {1, 2, 3}, {7, 8, 9}, {4, 5, 6}});
  bg.SetRightColor(a);
  bg.SetCornerColors(b);
  kxbgtest_ExpectColors(bg, {{1, 2, 3}, kept, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}});

  // A copy has the type and the colours.
  KxBackground copy(bg);
  EXPECT_EQ(3, copy.GetType());
  kxbgtest_ExpectColors(copy, {{1, 2, 3}, kept, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}});
}

TEST(KxBackgroundColors, PropertyGroupRoundTrip)
{
  KxBackground bg;
  bg.SetType(3, true);
  const unsigned char empty[3] = {9, 8, 7}, centre[3] = {1, 2, 3};
  bg.SetEmptyViewColor(empty);
  bg.SetCenterColor(centre);
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI());
  ASSERT_TRUE(bg.GetPropertyGroup(group.get(), 17));
  EXPECT_EQ(KX_CT_BACKGROUND, group->GetClass());
  EXPECT_EQ(17, group->GetObjectID(0));
  // Seven fits the type plus one colour for each of the six slots.
  EXPECT_EQ(7, group->GetNumProperties());
  EXPECT_EQ(3, group->GetInt(KX_PI_BG_TYPE, -1));

  // The target is the background inside a view's settings, because the change stamp that a
  // successful apply has to raise belongs to the view.
  KxView view(1);
  KxBackground& target = view.GetViewSettings().GetBackground();
  unsigned int stamp = view.GetChangeStamp();
  ASSERT_TRUE(target.ApplyPropertyGroup(group.get()));
  EXPECT_GT(view.GetChangeStamp(), stamp);
  EXPECT_EQ(3, target.GetType());
  for (int slot = 0; slot < KxBackground::kNumSlots; slot++)
    for (int k = 0; k < 3; k++) EXPECT_EQ(bg.GetColor(slot)[k], target.GetColor(slot)[k]);

  // A group holding only the type: radial with the colours held before, no new stamp.
  KxRefPtr<KxPropertyGroupAPI> typeOnly(new KxPropertyGroupAPI());
  typeOnly->SetClass(KX_CT_BACKGROUND);
  typeOnly->SetInt(KX_PI_BG_TYPE, 4, true);
  typeOnly->SetInt(KX_PI_VS_STATE_INFO_TYPE, 2, true);  // another class's ID is ignored
  stamp = view.GetChangeStamp();
  ASSERT_TRUE(target.ApplyPropertyGroup(typeOnly.get()));
  EXPECT_EQ(4, target.GetType());
  // The 1 comes from the centre colour {1, 2, 3} and the 100 from the top-left default of type 3.
  // Had the type-only group brought in the defaults of type 4, these would read 50 and 0.
  EXPECT_EQ(1, target.GetCenterColor()[0]);
  EXPECT_EQ(100, target.GetTopLeftColor()[0]);
  EXPECT_EQ(stamp, view.GetChangeStamp());
  EXPECT_FALSE(target.ApplyPropertyGroup(nullptr));
}

// Draws into a 400 x 300 window over a known clear colour.
class KxBackgroundDraw : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(f.Attach(kxbgtest_W, kxbgtest_H));
    Reset();
  }
  // Back to a cleared window with identity matrices.
  void Reset()
  {
    // Runs again before each table row, so pixels or state left by one row cannot count in the
    // next. The model-view matrix is set last and therefore stays the current matrix mode.
    f.DC().SetViewport(0, 0, kxbgtest_W, kxbgtest_H, 1);
    f.DC().ResetState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The expected gradient colours have a green of at most 100, so a pixel that Draw missed keeps
    // green 200 and fails well outside the tolerance.
    const unsigned char clear[3] = {10, 200, 30};
    f.DC().Clear(clear);
  }
  std::vector<uint8_t> Pixels() { return f.GL().ReadPixels(); }
  static void ExpectPixel(const std::vector<uint8_t>& rgba, int x, int y, int r, int g, int b,
                          int tolerance)
  {
    const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kxbgtest_W, x, y);
    // The comparisons below print only a difference per channel; the trace adds the colour
    // actually read.
    SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                 std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]));
    EXPECT_LE(std::abs(p[0] - r), tolerance);
    EXPECT_LE(std::abs(p[1] - g), tolerance);
    EXPECT_LE(std::abs(p[2] - b), tolerance);
  }
  pxtest::DrawContextFixture f;
};

TEST_F(KxBackgroundDraw, GradientsAlongTheWindowEdges)
{
  // These are the last column and row, 399 and 299. Row 0 is the bottom of the window, so (0, 0)
  // probes the bottom-left corner.
  const int W = kxbgtest_W - 1, H = kxbgtest_H - 1;
  // Types 2 and 4 differ only in the left-middle probe: type 2 is a horizontal band that reaches
  // the edge, type 4 fades out before it. For type 3 the centre is the mean of bottom left and top
  // right, (100, 0, 50) and (0, 100, 50), which gives (50, 50, 50). The mean of all four corners
  // would have a red of about 62 and fail, so the test also fixes the diagonal along which the
  // colours blend.
  const struct {
    int type;
    // Probes: bottom-left, bottom-right, top-right, top-left corners, centre, middle of
    // the left edge.
    KxBgTestRGB bl, br, tr, tl, centre, leftMiddle;
  } cases[] = {
      {1, {0, 0, 0}, {0, 0, 0}, {50, 70, 150}, {50, 70, 150}, {25, 35, 75}, {25, 35, 75}},
      {2, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {50, 70, 150}, {50, 70, 150}},
      {3, {100, 0, 50}, {50, 50, 100}, {0, 100, 50}, {100, 50, 0}, {50, 50, 50}, {100, 25, 25}},
      {4, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {50, 70, 150}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Reset();
    KxBackground bg;
    bg.SetType(c.type, true);
    bg.Draw(&f.DC());
    // Whatever Draw does with the depth buffer, testing and writing must be on again afterwards,
    // or geometry drawn over the background would not hide what lies behind it.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    const std::vector<uint8_t> px = Pixels();
    ExpectPixel(px, 0, 0, c.bl.r, c.bl.g, c.bl.b, 3);
    ExpectPixel(px, W, 0, c.br.r, c.br.g, c.br.b, 3);
    ExpectPixel(px, W, H, c.tr.r, c.tr.g, c.tr.b, 3);
    ExpectPixel(px, 0, H, c.tl.r, c.tl.g, c.tl.b, 3);
    ExpectPixel(px, kxbgtest_W / 2, kxbgtest_H / 2, c.centre.r, c.centre.g, c.centre.b, 3);
    ExpectPixel(px, 0, kxbgtest_H / 2, c.leftMiddle.r, c.leftMiddle.g, c.leftMiddle.b, 3);
  }
}

TEST_F(KxBackgroundDraw, SingleColourAndImageTypesDrawNothing)
{
  for (int type : {0, 5, 42}) {
    SCOPED_TRACE(type);
    Reset();
    KxBackground bg;
    const unsigned char white[3] = {255, 255, 255};
    bg.SetColor(white);
    // Without default colours the slots stay white, which differs from the clear colour in every
    // channel, so even one drawn pixel would make the box non-empty.
    bg.SetType(type, false);
    bg.Draw(&f.DC());
    const std::vector<uint8_t> px = Pixels();
    const uint8_t clear[3] = {10, 200, 30};
    EXPECT_TRUE(pxtest::GLTestContext::NonBackgroundBox(px, kxbgtest_W, kxbgtest_H, clear).Empty());
  }
}

// A solid red image of 100 x 50 pixels, one reference held by the test.
KxRGBImage* kxbgtest_SolidImage(int width, int height)
{
  KxRGBImage* image = new KxRGBImage();
  // The test's own reference keeps the image alive while logos take it and let it go; each caller
  // has to end with Release.
  KxRefCountClass::AddRef(image);
  if (image->Alloc(width, height, true))
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) image->SetPixel(x, y, 255, 0, 0);
  return image;
}

TEST(KxViewLogoPlace, RectanglePerPosition)
{
  KxRGBImage* image = kxbgtest_SolidImage(100, 50);
  KxViewLogo logo;
  logo.SetImage(image);
  // Rectangles are left, bottom, right, top, with a margin of 5. Position 2 gives right 800 - 5 =
  // 795, left 795 - 100 = 695, top 595 and bottom 545. Position 4 fills the window, and the
  // unknown position 9 gives an empty rectangle. The scale affects only the width: 100 * 0.333 is
  // cut to 33, so the right edge is 38 and the height stays 50.
  const struct {
    int position;
    float xScale;
    int rect[4];
  } cases[] = {
      {2, 1.0f, {695, 545, 795, 595}}, {1, 1.0f, {5, 5, 105, 55}},  {0, 1.0f, {5, 545, 105, 595}},
      {3, 1.0f, {695, 5, 795, 55}},    {4, 1.0f, {0, 0, 799, 599}}, {9, 1.0f, {0, 0, 0, 0}},
      {1, 0.333f, {5, 5, 38, 55}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " scale " + std::to_string(c.xScale));
    logo.SetPosition(c.position);
    logo.SetXScale(c.xScale);
    int r[4];
    logo.GetRectangle(800, 600, r);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.rect[i], r[i]);
  }
  // The logo is still alive here, so it gives up the image before the test drops its own
  // reference.
  logo.SetImage(nullptr);
  KxRefCountClass::Release(image);
}

TEST_F(KxBackgroundDraw, LogoAtEachPosition)
{
  KxRGBImage* image = kxbgtest_SolidImage(100, 50);
  const uint8_t clear[3] = {10, 200, 30};
  // Boxes name the last covered pixel, one less than the rectangle's right and top: 105 becomes
  // 104. With alpha 0.5 the red channel is (255 + 10) / 2, about 132, green is 200 / 2 = 100 and
  // blue 30 / 2 = 15.
  const struct {
    int position;
    float alpha;
    pxtest::PixelBox box;
    int r, g, b;
  } cases[] = {
      {2, 1.0f, {295, 245, 394, 294}, 255, 0, 0},
      {1, 1.0f, {5, 5, 104, 54}, 255, 0, 0},
      {0, 1.0f, {5, 245, 104, 294}, 255, 0, 0},
      {3, 0.5f, {295, 5, 394, 54}, 132, 100, 15},  // half red over the clear colour
      {4, 1.0f, {0, 0, 398, 298}, 255, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position));
    Reset();
    KxViewLogo logo;
    logo.SetImage(image);
    logo.SetPosition(c.position);
    logo.SetAlpha(c.alpha);
    logo.Draw(&f.DC());
    // Draw must hand back the state it found: no blending or texturing, depth test on, and no
    // projection matrix left pushed.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(0, f.DC().GetProjectionPushDepth());
    const std::vector<uint8_t> px = Pixels();
    const pxtest::PixelBox box =
        pxtest::GLTestContext::NonBackgroundBox(px, kxbgtest_W, kxbgtest_H, clear);
    EXPECT_NEAR(c.box.x0, box.x0, 1);
    EXPECT_NEAR(c.box.y0, box.y0, 1);
    EXPECT_NEAR(c.box.x1, box.x1, 1);
    EXPECT_NEAR(c.box.y1, box.y1, 1);
    ExpectPixel(px, (c.box.x0 + c.box.x1) / 2, (c.box.y0 + c.box.y1) / 2, c.r, c.g, c.b, 3);
  }
  KxRefCountClass::Release(image);
}

TEST_F(KxBackgroundDraw, LogoWithoutPixelsOrHiddenDrawsNothing)
{
  const uint8_t clear[3] = {10, 200, 30};
  KxRGBImage* empty = new KxRGBImage();
  KxRefCountClass::AddRef(empty);
  KxRGBImage* solid = kxbgtest_SolidImage(100, 50);
  KxViewLogo logo;
  logo.SetImage(empty);
  // The three draws share one window without a reset, so the single read-back at the end covers an
  // image without pixels, a hidden logo and a width scaled to zero.
  logo.Draw(&f.DC());
  logo.SetImage(solid);
  logo.SetShow(false);
  logo.Draw(&f.DC());
  logo.SetShow(true);
  logo.SetXScale(0.0f);
  logo.Draw(&f.DC());
  EXPECT_TRUE(
      pxtest::GLTestContext::NonBackgroundBox(Pixels(), kxbgtest_W, kxbgtest_H, clear).Empty());
  logo.SetImage(nullptr);
  KxRefCountClass::Release(empty);
  KxRefCountClass::Release(solid);
}

}  // namespace
