#pragma once
// Text fonts for drawing: the font record the rendering layer asks for by face name,
// size and style, with the installed font file that serves it.
#include "KxString.h"

// Style bits of KxCreateFont's flags.
enum KxFontStyle : unsigned int {
  KX_FONT_BOLD = 1u << 28,
  KX_FONT_ITALIC = 1u << 29,
  KX_FONT_UNDERLINE = 1u << 30,
};

struct KxFont {
  // Character height in pixels; negative means the height of the em square (the size of
  // the glyphs proper), positive the height of the whole cell.
  int height = 0;
  int weight = 0;  // 700 bold, 0 the default weight
  bool italic = false;
  bool underline = false;
  KxString faceName;  // at most 31 units
  KxString fileName;  // the installed font file; empty when none could be found

  bool IsValid() const { return !fileName.IsEmpty(); }
};

// Describes the font for a target of `pixelsPerInchY` logical pixels per inch. With a
// point size (tenths of a point) other than 0 the height is
// -(int)(|dpi * size / 72| / 10 + 0.5); otherwise `height` is used as given. The result
// is invalid (no file) only when the system has no scalable fonts at all.
KxFont KxCreateFont(int pixelsPerInchY, const char16_t* faceName, int pointSizeTenths, int height,
                    unsigned int flags);
