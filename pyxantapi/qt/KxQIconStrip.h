#pragma once
// Icons and cursors cut from icon strips: XPM images compiled into the program that hold a
// row of equally sized icons side by side. Plain descriptor records name one icon of a
// strip; each strip is decoded once per cache, with its background colour made transparent.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QPixmap>

struct KxQIconStrip {
  const char* const* xpm;  // the XPM text lines
  int iconWidth;
  int iconHeight;
  int spacing;  // between neighbouring icons
  int transparentRed;
  int transparentGreen;
  int transparentBlue;
};

struct KxQIconRef {
  constexpr KxQIconRef(const KxQIconStrip* s, int index) : strip(s), iconIndex(index) {}
  const KxQIconStrip* strip;
  int iconIndex;
};

struct KxQIconSetRef {
  constexpr KxQIconSetRef(const KxQIconStrip* s, int index, int disabled)
      : strip(s), iconIndex(index), disabledIndex(disabled)
  {}
  const KxQIconStrip* strip;
  int iconIndex;
  int disabledIndex;  // -1: Qt derives the disabled look
};

struct KxQCursorRef {
  constexpr KxQCursorRef(const KxQIconStrip* s, int index, int x, int y)
      : strip(s), iconIndex(index), hotSpotX(x), hotSpotY(y)
  {}
  const KxQIconStrip* strip;
  int iconIndex;
  int hotSpotX;
  int hotSpotY;
};

// The prepared image of each strip, by its XPM data; owns the images.
class KxQMapXPM2Image : public QMap<const char* const*, QImage*> {
 public:
  KxQMapXPM2Image() = default;
  ~KxQMapXPM2Image();
  KxQMapXPM2Image(const KxQMapXPM2Image&) = delete;
  KxQMapXPM2Image& operator=(const KxQMapXPM2Image&) = delete;
};

// The process-wide caches of pixmaps and icon sets, and of cursors.
KxQMapXPM2Image& KxQIconPixmapCache();
KxQMapXPM2Image& KxQIconCursorCache();

// The icon's cell; `height` between 0 and the icon height (exclusive) takes the top rows
// only. Pixels of the strip's transparent colour are fully transparent.
QPixmap KxQGetIconPixmap(const KxQIconRef& ref, int height = 0);
// The icon for the normal mode and, with a disabled index of 0 or more, that icon for the
// disabled mode (both state off).
QIcon KxQGetIconSet(const KxQIconSetRef& ref, int height = 0);
// The icon as a cursor with the descriptor's hot spot; the strip keeps its colour table,
// with the transparent colour's entries fully transparent.
QCursor KxQGetCursor(const KxQCursorRef& ref);
