#pragma once
// The pictures the program saves, and counts of their pixels.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <QRect>
#include <QList>
#include <QSet>
#include <cmath>
#include <QString>

#include "AppTestSupport.h"

namespace apptest {

// A picture the program saved in the folder; null when it is missing.
inline QImage SavedPicture(const ScratchFolder& folder, const char* name)
{
  return QImage(QString::fromStdString(folder.File(name)));
}

// Pixels that differ between two pictures inside the rectangle; pictures of different
// sizes differ everywhere.
inline int DifferingPixels(const QImage& a, const QImage& b, const QRect& area)
{
  if (a.size() != b.size()) return area.width() * area.height();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++)
      if (a.pixel(x, y) != b.pixel(x, y)) n++;
  return n;
}

// Pixels of the rectangle that are not the colour.
inline int PixelsOtherThan(const QImage& picture, QColor colour, const QRect& area)
{
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++)
      if (picture.pixelColor(x, y) != colour) n++;
  return n;
}

// The bounding box of the rectangle's pixels the test accepts (null when none).
template <class Accept>
inline QRect BoxWhere(const QImage& picture, const QRect& area, Accept accept)
{
  int left = area.right() + 1, right = -1, top = area.bottom() + 1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++)
      if (accept(picture.pixelColor(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The bounding box of the rectangle's pixels that are not the colour (null when none).
inline QRect BoxOtherThan(const QImage& picture, QColor colour, const QRect& area)
{
  return BoxWhere(picture, area, [&](const QColor& c) { return c != colour; });
}

// The bounding box of the rectangle's coloured pixels (saturation above the floor): a
// model drawn in a part colour, without the white and grey texts beside or over it.
inline QRect BoxOfColoured(const QImage& picture, const QRect& area, int saturation = 50)
{
  return BoxWhere(picture, area, [&](const QColor& c) { return c.saturation() > saturation; });
}

// How many distinct colours of the legend's bar (a column of the picture from `top` to
// `bottom`, black and white left out) appear in the model's rectangle. The model is lit, so
// a pixel counts as a legend colour when it is that colour darkened (within a step of 6).
inline int LegendColoursInArea(const QImage& picture, int column, int top, int bottom,
                               const QRect& area)
{
  QList<QColor> legend;
  for (int y = top; y <= bottom; y++) {
    const QColor c = picture.pixelColor(column, y);
    if (c.value() == 0 || (c.saturation() == 0 && c.value() == 255) || legend.contains(c)) continue;
    legend.append(c);
  }
  QSet<int> found;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++) {
      const QColor c = picture.pixelColor(x, y);
      if (c.value() < 64) continue;
      // The pixel brought to full brightness.
      const double scale = 255.0 / c.value();
      for (int k = 0; k < legend.size(); k++) {
        const QColor& l = legend[k];
        if (std::abs(c.red() * scale - l.red()) <= 6 &&
            std::abs(c.green() * scale - l.green()) <= 6 &&
            std::abs(c.blue() * scale - l.blue()) <= 6)
          found.insert(k);
      }
    }
  return found.size();
}

// The hue of the model's pixel at a fraction of its box; a lit fringe keeps the hue of its
// legend colour (red near 0, blue near 240; -1 for a grey).
inline int HueAt(const QImage& picture, const QRect& box, double fx, double fy)
{
  return picture.pixelColor(box.left() + int(fx * box.width()), box.top() + int(fy * box.height()))
      .hue();
}

inline bool Reddish(int hue)
{
  return hue >= 0 && (hue < 40 || hue > 330);
}
inline bool Bluish(int hue)
{
  return hue > 180 && hue < 260;
}

}  // namespace apptest
