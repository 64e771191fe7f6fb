// The built-in icon strips and their handles, and the application's constant records.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cstring>

#include "AppTestSupport.h"
#include "MqAppConstants.h"
#include "MqIcons.h"

namespace {
class IconResourcesTest : public apptest::AppTest {};

// The expected shape of one strip. `transparent` is a single grey level that stands for red, green
// and blue alike, and `tiles` counts a narrower last tile as a whole one.
struct StripShape {
  const KxQIconStrip* strip;
  int width, height, tiles, colours, charsPerPixel, transparent;
};
// The order is part of the data: StripNumber returns the position plus one, and the runs of the
// handle test name strips by that number, so strip N must stay at index N - 1.
const StripShape kStripShapes[] = {
    {&kMqIconStrip1, 624, 16, 39, 116, 2, 192}, {&kMqIconStrip2, 144, 16, 9, 16, 1, 192},
    {&kMqIconStrip3, 464, 16, 29, 16, 1, 192},  {&kMqIconStrip4, 208, 16, 13, 6, 1, 192},
    {&kMqIconStrip5, 64, 16, 4, 8, 1, 192},     {&kMqIconStrip6, 128, 16, 8, 16, 1, 192},
    {&kMqIconStrip7, 240, 16, 15, 8, 1, 192},   {&kMqIconStrip8, 1263, 71, 16, 2, 1, 255},
    {&kMqIconStrip9, 352, 32, 11, 4, 1, 192},   {&kMqIconStrip10, 600, 100, 6, 28, 1, 255},
};

// Compares addresses, not contents. An unlisted strip gives 0, which no run uses, so a handle with
// a foreign strip fails its comparison.
int StripNumber(const KxQIconStrip* strip)
{
  for (int i = 0; i < 10; i++)
    if (kStripShapes[i].strip == strip) return i + 1;
  return 0;
}
}  // namespace

TEST_F(IconResourcesTest, StripsHaveTheirFixedShapesAndEveryPixelIsAPaletteColour)
{
  for (const StripShape& shape : kStripShapes) {
    SCOPED_TRACE(StripNumber(shape.strip));
    const KxQIconStrip& strip = *shape.strip;
    // The first XPM string holds width, height, colour count and characters per pixel. The split
    // keeps empty parts, so a doubled blank would give more than four and end the test before the
    // parts are indexed.
    const QStringList header = QString::fromLatin1(strip.xpm[0]).split(' ');
    ASSERT_EQ(4, header.size());
    EXPECT_EQ(shape.width, header[0].toInt());
    EXPECT_EQ(shape.height, header[1].toInt());
    EXPECT_EQ(shape.colours, header[2].toInt());
    EXPECT_EQ(shape.charsPerPixel, header[3].toInt());
    // The transparent colour is one of the palette's colours.
    const QString transparent =
        QStringLiteral("#%1%1%1").arg(shape.transparent, 2, 16, QChar('0')).toUpper();
    // A level of 192 is sought as "#C0C0C0" and 255 as "#FFFFFF". The comparison is case sensitive
    // and looks at the end of each palette string, behind the pixel's key characters.
    bool found = false;
    for (int i = 1; i <= shape.colours; i++)
      found = found || QString::fromLatin1(strip.xpm[i]).endsWith(transparent);
    EXPECT_TRUE(found);
    // Pixel rows follow the header and the palette. In strip 1, with 116 colours and 2 characters
    // per pixel, row 0 is string 117 and has 624 * 2 = 1248 characters.
    for (int row = 0; row < shape.height; row++)
      ASSERT_EQ(size_t(shape.width * shape.charsPerPixel),
                std::strlen(strip.xpm[1 + shape.colours + row]));
    // Qt decodes it: a bad colour code would make a null image.
    const QImage image(strip.xpm);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QSize(shape.width, shape.height), image.size());
    EXPECT_EQ(shape.transparent, strip.transparentRed);
    EXPECT_EQ(0, strip.spacing);
    EXPECT_EQ(shape.height, strip.iconHeight);
    // Rounds up, so that a cut-off last tile counts. With tiles 79 wide, strip 8 gives (1263 + 78)
    // / 79 = 16, where plain division would give 15.
    EXPECT_EQ(shape.tiles, (shape.width + strip.iconWidth - 1) / strip.iconWidth);
  }
}

TEST_F(IconResourcesTest, HandlesComeInTheirFixedOrderAndCutWholeTiles)
{
  // Runs of the list: kind, strip, first and last tile of each run.
  struct Run {
    char kind;
    int strip, first, last;
  };
  // Gaps between runs are tiles without a handle of that kind, such as 7 to 9 of strip 1. A tile
  // may have handles of two kinds: 15 to 19 of strip 1 appear under 's' and again under 'p'.
  const Run runs[] = {{'s', 1, 0, 6},   {'s', 1, 10, 13}, {'s', 1, 15, 19}, {'s', 1, 25, 38},
                      {'s', 2, 0, 8},   {'s', 3, 0, 9},   {'s', 3, 11, 22}, {'s', 3, 25, 28},
                      {'s', 4, 0, 12},  {'s', 5, 0, 3},   {'s', 6, 0, 7},   {'s', 7, 0, 12},
                      {'s', 7, 14, 14}, {'p', 1, 0, 0},   {'p', 1, 15, 19}, {'p', 1, 21, 24},
                      {'p', 8, 0, 15},  {'c', 9, 0, 10},  {'p', 10, 0, 5}};
  // Counts on across all runs, since the position in kMqIconHandles is itself under test.
  int next = 0;
  for (const Run& run : runs)
    for (int tile = run.first; tile <= run.last; tile++, next++) {
      // Fatal, so that a handle list shorter than the runs is not read beyond its end.
      ASSERT_LT(next, kMqNumIconHandles);
      const MqIconHandle& handle = kMqIconHandles[next];
      SCOPED_TRACE(testing::Message() << "handle " << next);
      EXPECT_EQ(run.kind, handle.kind);
      EXPECT_EQ(run.strip, StripNumber(handle.strip));
      EXPECT_EQ(tile, handle.tile);
    }
  // The sum of the run lengths: 104 of kind 's', 32 of kind 'p' and 11 of kind 'c'.
  EXPECT_EQ(147, next);

  for (const MqIconHandle& handle : kMqIconHandles) {
    const QPixmap pixmap = KxQGetIconPixmap(KxQIconRef(handle.strip, handle.tile));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(QSize(handle.strip->iconWidth, handle.strip->iconHeight), pixmap.size());
    // Every picture draws something.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++) opaque += qAlpha(image.pixel(x, y)) != 0;
    EXPECT_GT(opaque, 0) << StripNumber(handle.strip) << " tile " << handle.tile;
  }
}

TEST_F(IconResourcesTest, TheNarrowLastElementPictureStopsAtTheImage)
{
  // Tile 15 starts at 1185 and the strip is 1263 wide: its last column lies outside and
  // stays transparent instead of being read from beyond the image.
  const QImage image =
      KxQGetIconPixmap(kMqPixmap8_15).toImage().convertToFormat(QImage::Format_ARGB32);
  // Column 78 of the tile would be strip column 1185 + 78 = 1263, one past the last column, 1262.
  // The pixmap keeps the full tile width all the same.
  ASSERT_EQ(QSize(79, 71), image.size());
  for (int y = 0; y < image.height(); y++) EXPECT_EQ(0, qAlpha(image.pixel(78, y)));
  // The background of the element pictures is white and transparent.
  EXPECT_EQ(0, qAlpha(image.pixel(0, 0)));
}

TEST_F(IconResourcesTest, CursorsCarryTheirHotSpots)
{
  // The table refers to the cursor records instead of copying them. The pair -1, -1 is compared as
  // the record stores it, not as the hot spot of the finished cursor.
  const struct {
    const KxQCursorRef& ref;
    QPoint hotSpot;
  } cases[] = {{kMqCursor9_0, {9, 9}},   {kMqCursor9_2, {9, 9}},   {kMqCursor9_3, {-1, -1}},
               {kMqCursor9_6, {-1, -1}}, {kMqCursor9_7, {10, 10}}, {kMqCursor9_10, {10, 10}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.hotSpot, QPoint(c.ref.hotSpotX, c.ref.hotSpotY));
    EXPECT_EQ(QSize(32, 32), KxQGetCursor(c.ref).pixmap().size());
  }
}

TEST_F(IconResourcesTest, MpegFrameSizesAndAvailability)
{
  // Each side is rounded up to a multiple of 16 and held between 16 and 2048, independently of the
  // other: 100 becomes 112, 33 becomes 48, 640 stays, -5 and 0 become 16, and 2049 is cut to 2048.
  const struct {
    int width, height, wantWidth, wantHeight;
  } cases[] = {{10, 3000, 16, 2048}, {100, 100, 112, 112},     {640, 480, 640, 480},
               {-5, 0, 16, 16},      {2049, 2047, 2048, 2048}, {17, 33, 32, 48}};
  for (const auto& c : cases) {
    // Copies, because the call changes its arguments in place.
    int width = c.width, height = c.height;
    MqMpegSettings::GetMPEGFrameSize(width, height);
    EXPECT_EQ(c.wantWidth, width) << c.width;
    EXPECT_EQ(c.wantHeight, height) << c.height;
  }
  MqMpegSettings mpeg;
  // Starts with old text to show that a successful check empties the caller's string instead of
  // leaving it alone.
  KxString reason(u"stale");
  EXPECT_TRUE(mpeg.IsMPEGExportAvailable(&reason));
  EXPECT_TRUE(reason.IsEmpty());
  mpeg.reason = KxString(u"encoder version 2 expected");
  // The reason is optional: the answer is the same without a string to receive it.
  EXPECT_FALSE(mpeg.IsMPEGExportAvailable());
  EXPECT_FALSE(mpeg.IsMPEGExportAvailable(&reason));
  EXPECT_EQ(KxString(u"encoder version 2 expected"), reason);
}

TEST_F(IconResourcesTest, AnimationExportRecordsStartAndResetToTheirDefaults)
{
  // A reference, so the changes at the end of the first pass hit the records themselves. The
  // second pass then finds the defaults only if SetDefaults restored every field compared here,
  // the MPEG reason included.
  MqAnimExportRecords& records = MqGetAnimExportRecords();
  // The GIF defaults are those of a fresh exporter, so they are compared with its values and not
  // with numbers repeated here.
  const KxAnimGIFSettings freshGif = KxAnimationExporter().GetGIFSettings();
  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass);
    EXPECT_TRUE(records.general.fileName.IsEmpty());
    EXPECT_EQ(1, records.general.frameRepetition);
    EXPECT_EQ(0, records.general.width);
    EXPECT_EQ(0, records.general.height);
    EXPECT_EQ(15, records.avi.framesPerSecond);
    EXPECT_EQ(24, records.avi.bitsPerPixel);
    EXPECT_EQ(KxString(u"DIB "), records.avi.codec);
    EXPECT_EQ(freshGif.loops, records.gif.loops);
    EXPECT_EQ(freshGif.framesPerSecond, records.gif.framesPerSecond);
    EXPECT_EQ(6, records.mpeg.GetFramesInGOP());
    EXPECT_EQ(3152000, records.mpeg.GetTargetBitRate());
    EXPECT_EQ(3, records.mpeg.GetPFrameDistance());
    EXPECT_TRUE(records.mpeg.IsMPEGExportAvailable());
    // A user's changes, then "Set Default".
    records.general = {KxString(u"a.avi"), 3, 640, 480};
    records.avi.codec = KxString(u"XVID");
    records.gif.loops = 7;
    records.mpeg.SetFramesInGOP(12);
    records.mpeg.reason = KxString(u"no encoder");
    records.SetDefaults();
  }
}

TEST_F(IconResourcesTest, AnimationFormatListPositionsMapBothWays)
{
  const int formats[] = {1, 2, 3, 0, 0};  // positions 0..3 and -1
  const int positions[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; i++) EXPECT_EQ(formats[i], MqAnimFormatFromListIndex(positions[i]));
  EXPECT_EQ(0, MqAnimFormatFromListIndex(-1));
  // Format 0 belongs to the last position, 3, and unknown formats land there too. Positions 0 to 3
  // therefore survive the round trip, but format 4 goes to position 3 and comes back as 0.
  const int back[][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}, {4, 3}, {-1, 3}};
  for (const auto& b : back) EXPECT_EQ(b[1], MqAnimListIndexFromFormat(b[0])) << b[0];
}

TEST_F(IconResourcesTest, KitErrorHolderIsTakenEmpty)
{
  // The getter returns the holder by reference, so a text is stored by assignment. Taking it also
  // clears it, which is why the second take below is empty.
  MqGetKitErrorText() = KxString(u"file truncated");
  EXPECT_EQ(KxString(u"file truncated"), MqTakeKitErrorText());
  EXPECT_TRUE(MqGetKitErrorText().IsEmpty());
  EXPECT_TRUE(MqTakeKitErrorText().IsEmpty());
}
