/*
 * Turns a face name, a size and style bits into a font record, then looks up the installed file by
 * face, bold and italic; underline plays no part in that lookup.
 */
#include "KxFont.h"

#include <cmath>

#include "platform/Fonts.h"
#include "platform/Text.h"

KxFont KxCreateFont(int pixelsPerInchY, const char16_t* faceName, int pointSizeTenths, int height,
                    unsigned int flags)
{
  KxFont font;
  // At 96 pixels per inch, 120 tenths of a point give 160 / 10 + 0.5 = 16.5, truncated and negated
  // to -16.
  if (pointSizeTenths != 0)
    font.height =
        -static_cast<int>(std::fabs(double(pixelsPerInchY) * pointSizeTenths / 72.0) / 10.0 + 0.5);
  else
    font.height = height;
  font.weight = (flags & KX_FONT_BOLD) ? 700 : 0;
  font.italic = (flags & KX_FONT_ITALIC) != 0;
  font.underline = (flags & KX_FONT_UNDERLINE) != 0;
  size_t n = faceName ? platform::Utf16Length(faceName) : 0;
  if (n > 31) n = 31;
  std::u16string face(faceName ? faceName : u"", n);
  font.faceName = face.c_str();
  std::string file =
      platform::FindFontFile(platform::Utf16ToUtf8(face), font.weight == 700, font.italic);
  font.fileName = platform::Utf8ToUtf16(file).c_str();
  return font;
}
