#pragma once
// The pictures the program saves, and counts of their pixels.
#include <QColor>
#include <QImage>
#include <QRect>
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

}  // namespace apptest
