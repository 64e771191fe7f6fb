// Icons and cursors cut from a small XPM strip made here.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <utility>

#include "KxQIconStrip.h"
#include "QtLayerTestSupport.h"

namespace {
// Four 4 x 4 icons; "." is the transparent colour, "o" one step away from it.
const char* const kStripXpm[] = {
    "16 4 6 1",         ". c #C0C0C0",      "o c #C0C0C1",      "r c #FF0000",
    "g c #00FF00",      "b c #0000FF",      "k c #000000",      "r.ooggggbbbbk.ok",
    "rrrrgggg....kkkk", "rrrrggggbbbbkkkk", "....ggggbbbbrrrr",
};
// After the image come cell width, cell height, the gap between cells and the transparent colour.
// 192 is 0xC0, so "." matches it while "o", with blue 193, must stay opaque.
const KxQIconStrip kStrip = {kStripXpm, 4, 4, 0, 192, 192, 192};
// The same image read as icons 3 wide with one column between them.
const KxQIconStrip kSpacedStrip = {kStripXpm, 3, 4, 1, 192, 192, 192};

class IconStripTest : public qttest::QtTest {
 protected:
  static QImage Image(const QPixmap& pixmap)
  {
    // Format_ARGB32 is not premultiplied, so the pixels compare directly with qRgb() and qRgba()
    // values.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  }
};
}  // namespace

TEST_F(IconStripTest, CellsHeightsAndTransparencyExactToTheColour)
{
  struct {
    const KxQIconStrip* strip;
    // A height from 1 to the cell height keeps that many rows from the top: 2 gives rows 0 and 1
    // of icon 3, both black at x = 12. With 0, -1 or 20 the whole icon comes back.
    int index, height;
    QSize size;
    QRgb topLeft, bottomLeft;
  } cases[] = {
      {&kStrip, 0, 0, {4, 4}, qRgb(255, 0, 0), qRgba(192, 192, 192, 0)},
      {&kStrip, 1, 0, {4, 4}, qRgb(0, 255, 0), qRgb(0, 255, 0)},
      {&kStrip, 3, 0, {4, 4}, qRgb(0, 0, 0), qRgb(255, 0, 0)},   // taken from x = 12
      {&kStrip, 3, 2, {4, 2}, qRgb(0, 0, 0), qRgb(0, 0, 0)},     // top half
      {&kStrip, 3, 20, {4, 4}, qRgb(0, 0, 0), qRgb(255, 0, 0)},  // too high: whole icon
      {&kStrip, 3, -1, {4, 4}, qRgb(0, 0, 0), qRgb(255, 0, 0)},
      {&kSpacedStrip, 1, 0, {3, 4}, qRgb(0, 255, 0), qRgb(0, 255, 0)},  // x = 4
      {&kSpacedStrip, 3, 0, {3, 4}, qRgb(0, 0, 0), qRgb(255, 0, 0)},    // x = 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " height " << c.height);
    const QImage image = Image(KxQGetIconPixmap(KxQIconRef(c.strip, c.index), c.height));
    EXPECT_EQ(c.size, image.size());
    // A transparent pixel is compared by its alpha only: a pixmap premultiplies.
    for (const auto& [want, got] :
         {std::make_pair(c.topLeft, image.pixel(0, 0)),
          std::make_pair(c.bottomLeft, image.pixel(0, image.height() - 1))})
      EXPECT_EQ(qAlpha(want) ? want : 0u, qAlpha(want) ? got : qAlpha(got));
  }
  // Icon 3 starts at x = 12 and its top row reads "k.ok": pixel 1 is the transparent colour, pixel
  // 2 differs from it by one in blue and must survive unchanged.
  const QImage icon3 = Image(KxQGetIconPixmap(KxQIconRef(&kStrip, 3)));
  EXPECT_EQ(0, qAlpha(icon3.pixel(1, 0)));
  EXPECT_EQ(qRgba(192, 192, 193, 255), icon3.pixel(2, 0));
}

TEST_F(IconStripTest, EachStripIsDecodedOncePerCache)
{
  KxQGetIconPixmap(KxQIconRef(&kStrip, 0));
  ASSERT_TRUE(KxQIconPixmapCache().contains(kStripXpm));
  // The cache is keyed by the XPM pointer, not by the strip. kStrip and kSpacedStrip share
  // kStripXpm, so the two calls below must find this same image, and a changed pointer would mean
  // a second decoding.
  const QImage* prepared = KxQIconPixmapCache().value(kStripXpm);
  KxQGetIconPixmap(KxQIconRef(&kStrip, 2));
  KxQGetIconSet(KxQIconSetRef(&kSpacedStrip, 1, 0));
  EXPECT_EQ(prepared, KxQIconPixmapCache().value(kStripXpm));
  EXPECT_EQ(1, KxQIconPixmapCache().count(kStripXpm));
  // The prepared strip keeps the colour bits of its transparent pixels.
  EXPECT_EQ(qRgba(192, 192, 192, 0), prepared->pixel(1, 0));
  EXPECT_EQ(qRgba(192, 192, 193, 255), prepared->pixel(2, 0));
}

TEST_F(IconStripTest, DisabledLookFromTheStripOrFromQt)
{
  const QSize size(4, 4);
  // The icon set takes cell 0 (red) for the normal look and cell 1 (green) for the disabled one.
  const QIcon own = KxQGetIconSet(KxQIconSetRef(&kStrip, 0, 1));
  EXPECT_EQ(qRgb(255, 0, 0), Image(own.pixmap(size, QIcon::Normal, QIcon::Off)).pixel(0, 0));
  EXPECT_EQ(qRgb(0, 255, 0), Image(own.pixmap(size, QIcon::Disabled, QIcon::Off)).pixel(0, 0));

  // With -1 there is no disabled cell, so Qt derives that look from the red one; its exact shade
  // depends on the style, hence the checks for inequality.
  const QIcon derived = KxQGetIconSet(KxQIconSetRef(&kStrip, 0, -1));
  const QRgb grey = Image(derived.pixmap(size, QIcon::Disabled, QIcon::Off)).pixel(0, 0);
  EXPECT_NE(qRgb(255, 0, 0), grey);
  EXPECT_NE(qRgb(0, 255, 0), grey);
}

TEST_F(IconStripTest, CursorsKeepTheHotSpotAndTheTransparentColour)
{
  const QCursor cursor = KxQGetCursor(KxQCursorRef(&kStrip, 3, 1, 2));
  EXPECT_EQ(QPoint(1, 2), cursor.hotSpot());
  const QImage image = Image(cursor.pixmap());
  ASSERT_EQ(QSize(4, 4), image.size());
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(0, 0));
  EXPECT_EQ(0, qAlpha(image.pixel(1, 0)));
  EXPECT_EQ(qRgb(192, 192, 193), image.pixel(2, 0));
  EXPECT_EQ(qRgb(255, 0, 0), image.pixel(0, 3));
  // Cursors have a prepared image in a cache of their own, again keyed by the XPM pointer. The
  // next call uses another cell and hot spot and must reuse it.
  const QImage* prepared = KxQIconCursorCache().value(kStripXpm);
  ASSERT_TRUE(prepared);
  KxQGetCursor(KxQCursorRef(&kStrip, 0, 9, 9));
  EXPECT_EQ(prepared, KxQIconCursorCache().value(kStripXpm));
}
