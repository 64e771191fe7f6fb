/*
 * Cuts pixmaps, icon sets and cursors out of XPM strips. A strip is decoded on first use and kept
 * in one of two static caches, as ARGB for icons and as an indexed image for cursors; later
 * requests only copy a cell out of it.
 */
#include "KxQIconStrip.h"

#include <QVector>

namespace {
bool IsTransparentColor(QRgb rgb, const KxQIconStrip& strip)
{
  return qRed(rgb) == strip.transparentRed && qGreen(rgb) == strip.transparentGreen &&
         qBlue(rgb) == strip.transparentBlue;
}

const QImage* PixmapStripImage(const KxQIconStrip& strip)
{
  KxQMapXPM2Image& cache = KxQIconPixmapCache();
  // The key is the XPM pointer alone, so strip records sharing the same data also share the image
  // made with the first record's transparent colour.
  auto found = cache.constFind(strip.xpm);
  if (found != cache.constEnd()) return found.value();
  auto* image = new QImage(QImage(strip.xpm).convertToFormat(QImage::Format_ARGB32));
  for (int y = 0; y < image->height(); y++) {
    auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int x = 0; x < image->width(); x++)
      if (IsTransparentColor(line[x], strip)) line[x] &= 0x00FFFFFFu;  // colour bits kept
  }
  cache.insert(strip.xpm, image);
  return image;
}

const QImage* CursorStripImage(const KxQIconStrip& strip)
{
  KxQMapXPM2Image& cache = KxQIconCursorCache();
  auto found = cache.constFind(strip.xpm);
  if (found != cache.constEnd()) return found.value();
  QImage decoded(strip.xpm);
  if (decoded.format() != QImage::Format_Indexed8 && !decoded.isNull())
    decoded = decoded.convertToFormat(QImage::Format_Indexed8);
  QVector<QRgb> table = decoded.colorTable();
  for (QRgb& entry : table) {
    // Alpha is made opaque first, so only the strip's own colour ends up transparent: 0x00C0C0C0
    // becomes 0xFFC0C0C0 and is cleared again only if that colour is 192, 192, 192.
    entry |= 0xFF000000u;
    if (IsTransparentColor(entry, strip)) entry &= 0x00FFFFFFu;
  }
  decoded.setColorTable(table);
  auto* image = new QImage(decoded);
  cache.insert(strip.xpm, image);
  return image;
}

QImage Cell(const QImage& strip, const KxQIconStrip& s, int index, int height)
{
  // With 16-pixel icons and a spacing of 1, index 3 starts at x = 51.
  return strip.copy((s.iconWidth + s.spacing) * index, 0, s.iconWidth, height);
}
}  // namespace

KxQMapXPM2Image::~KxQMapXPM2Image()
{
  // QMap does not delete the pointers it holds.
  for (QImage* image : *this) delete image;
}

KxQMapXPM2Image& KxQIconPixmapCache()
{
  static KxQMapXPM2Image cache;
  return cache;
}

KxQMapXPM2Image& KxQIconCursorCache()
{
  static KxQMapXPM2Image cache;
  return cache;
}

QPixmap KxQGetIconPixmap(const KxQIconRef& ref, int height)
{
  if (!ref.strip || !ref.strip->xpm) return QPixmap();
  const KxQIconStrip& s = *ref.strip;
  // For 16-pixel icons a height of 10 gives 10 rows; 0, negative values and 20 give all 16.
  const int rows = (height > 0 && height < s.iconHeight) ? height : s.iconHeight;
  return QPixmap::fromImage(Cell(*PixmapStripImage(s), s, ref.iconIndex, rows));
}

QIcon KxQGetIconSet(const KxQIconSetRef& ref, int height)
{
  QIcon icon;
  icon.addPixmap(KxQGetIconPixmap(KxQIconRef(ref.strip, ref.iconIndex), height), QIcon::Normal,
                 QIcon::Off);
  if (ref.disabledIndex >= 0)
    icon.addPixmap(KxQGetIconPixmap(KxQIconRef(ref.strip, ref.disabledIndex), height),
                   QIcon::Disabled, QIcon::Off);
  return icon;
}

QCursor KxQGetCursor(const KxQCursorRef& ref)
{
  if (!ref.strip || !ref.strip->xpm) return QCursor();
  const KxQIconStrip& s = *ref.strip;
  const QPixmap pixmap =
      QPixmap::fromImage(Cell(*CursorStripImage(s), s, ref.iconIndex, s.iconHeight));
  return QCursor(pixmap, ref.hotSpotX, ref.hotSpotY);
}
