#include "writers/vis_NASFwt.h"

#include <cstdio>
#include <cstring>

#include "vdm/vdm_Format.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"

using vis_fwt::Print;

namespace {

constexpr char kBlanks[] = "                ";  // one large field

void Blanks(FILE* file, int k, int width)
{
  if (width < 0 || width >= static_cast<int>(sizeof kBlanks)) {
    for (int i = 0; i < k; ++i) Print(file, "%*s", width, "");
    return;
  }
  for (int i = 0; i < k; ++i) std::fwrite(kBlanks, 1, static_cast<size_t>(width), file);
}

// A text right-justified in `width` columns (a longer one whole), then
// `after` blanks: what "%*s" gives, without a format to walk for every field.
void Justified(FILE* file, const char* text, int width, int after)
{
  const size_t n = std::strlen(text);
  char field[64];
  if (n + static_cast<size_t>(after) > sizeof field - static_cast<size_t>(width)) {
    Print(file, "%*s%*s", width, text, after, "");
    return;
  }
  const size_t pad = n < static_cast<size_t>(width) ? static_cast<size_t>(width) - n : 0;
  std::memset(field, ' ', pad);
  std::memcpy(field + pad, text, n);
  std::memset(field + pad + n, ' ', static_cast<size_t>(after));
  std::fwrite(field, 1, pad + n + static_cast<size_t>(after), file);
}

void LineEnd(FILE* file, int lineend)
{
  if (lineend == 1) std::fputc('\n', file);
}

// A real right-justified in a field, with a blank after it when the text
// leaves two columns free: the reader then never meets a number glued to the
// next field's first character.
void Real(FILE* file, double value, int width)
{
  char text[40];
  vis_nasfwt::RealText(value, width, text);
  if (static_cast<int>(std::strlen(text)) <= width - 2)
    Justified(file, text, width - 1, 1);
  else
    Justified(file, text, width, 0);
}

}  // namespace

namespace vis_nasfwt {

void RealText(double value, int width, char* text)
{
  text[0] = '\0';
  vdm_FormatField(value, width, 1, 1, text);
}

}  // namespace vis_nasfwt

namespace {

// One body for both field widths: k empty fields, the value, the line end.
void IntField(FILE* file, int k, int width, int value, int lineend)
{
  Blanks(file, k, width);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  Justified(file, text, width, 0);
  LineEnd(file, lineend);
}

void TextField(FILE* file, int k, int width, const char* text, int lineend)
{
  Blanks(file, k, width);
  Justified(file, text ? text : "", width, 0);
  LineEnd(file, lineend);
}

void RealFields(FILE* file, int k, int width, int n, const double* values, int lineend)
{
  Blanks(file, k, width);
  for (int i = 0; i < n; ++i) Real(file, values[i], width);
  LineEnd(file, lineend);
}

}  // namespace

void vis_NASFwtWriteInt8(FILE* file, int k, int value, int lineend)
{
  IntField(file, k, 8, value, lineend);
}

void vis_NASFwtWriteString8(FILE* file, int k, const char* text, int lineend)
{
  TextField(file, k, 8, text, lineend);
}

void vis_NASFwtWriteReal8(FILE* file, int k, double value, int lineend)
{
  RealFields(file, k, 8, 1, &value, lineend);
}

void vis_NASFwtWriteReals8(FILE* file, int k, int n, const double* values, int lineend)
{
  RealFields(file, k, 8, n, values, lineend);
}

void vis_NASFwtWriteInt16(FILE* file, int blank, int value, int lineend)
{
  IntField(file, blank ? 1 : 0, 16, value, lineend);
}

void vis_NASFwtWriteString16(FILE* file, int blank, const char* text, int lineend)
{
  TextField(file, blank ? 1 : 0, 16, text, lineend);
}

void vis_NASFwtWriteReal16(FILE* file, int k, double value, int lineend)
{
  RealFields(file, k, 16, 1, &value, lineend);
}

void vis_NASFwtWriteReals16(FILE* file, int k, int n, const double* values, int lineend)
{
  RealFields(file, k, 16, n, values, lineend);
}
