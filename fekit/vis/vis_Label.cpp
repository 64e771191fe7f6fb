#include "vis/vis_Label.h"

#include "vdm/vdm_Format.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Str.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Longest text handed to the caller, whose buffer holds one byte more.
constexpr size_t kMaxText = 15;

// The value in the form of code (full: the full column); false for a code
// that is no format. buf holds 64 bytes.
bool FormatByCode(int code, bool full, float value, char* buf)
{
  const double x = value;
  const size_t n = 64;
  buf[0] = 0;
  switch (code) {
    case 0:
      vsy_CFormatString(buf, n, full ? "%#12.5e" : "%#12.3e", x);
      return true;
    case 1:
      vsy_CFormatString(buf, n, full ? "%#12.5f" : "%#12.3f", x);
      break;
    case 2:
      // Outside the int range the conversion would be undefined.
      if (!(x > -2147483649.0 && x < 2147483648.0)) return FormatByCode(0, full, value, buf);
      vsy_CFormatString(buf, n, "%12d", int(x));
      return true;
    case 3:
      vsy_CFormatString(buf, n, full ? "%#8.4g" : "%#12.3g", x);
      return true;
    case 5:
      vdm_FormatExp(x, 12, 2, 0, 0, buf);
      return true;
    case 6:
      vdm_FormatExp(x, 12, 3, 0, 0, buf);
      return true;
    case 7:
      vsy_CFormatString(buf, n, "%#12.5g", x);
      return true;
    case 8:
      vsy_CFormatString(buf, n, full ? "%-12.2f" : "%-12.3f", x);
      if (full) vsy_StrTrim(buf);
      break;
    default:
      return false;
  }
  // Fixed point: large magnitudes would not fit the caller's text.
  if (std::strlen(buf) > kMaxText) return FormatByCode(0, full, value, buf);
  return true;
}

// Drops the zeros at the end of the fraction, before any exponent; the digit
// right after the point stays.
void StripZeros(char* buf)
{
  int point = -1;
  vsy_StrFindChar(buf, '.', &point);
  if (point < 0) return;
  const int len = int(std::strlen(buf));
  const int k = point + 1;
  int e = len - 1;
  for (int i = k; i < len; ++i)
    if (buf[i] == 'e' || buf[i] == 'E') {
      e = i - 1;
      break;
    }
  if (e <= k) return;
  int last = k;
  for (int j = e; j > k; --j)
    if (buf[j] != '0') {
      last = j;
      break;
    }
  std::memmove(buf + last + 1, buf + e + 1, size_t(len - e));
}

// Trims the leading blanks of the first 12 characters, keeping one before a
// number that is not negative.
const char* TrimLead(const char* buf)
{
  for (int i = 0; i < 12; ++i) {
    if (buf[i] == ' ') continue;
    return buf[i] == '-' || i == 0 ? buf + i : buf + i - 1;
  }
  return buf;
}

void CopyOut(const char* from, char* text)
{
  size_t len = std::strlen(from);
  if (len > kMaxText) len = kMaxText;
  std::memcpy(text, from, len);
  text[len] = 0;
}

int ClampInt(int64_t v)
{
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v);
}

void Point(int* p, int x, int y)
{
  p[0] = x, p[1] = y, p[2] = 0;
}

}  // namespace

extern "C" {

void vis_LabelFormat(int code, float value, char* text)
{
  char buf[64];
  if (!FormatByCode(code, false, value, buf)) {
    text[0] = 0;
    return;
  }
  if (value == 0) {
    CopyOut(code == 2 ? "0" : "0.0", text);
    return;
  }
  StripZeros(buf);
  CopyOut(TrimLead(buf), text);
}

void vis_LabelFormatFull(int code, float value, char* text)
{
  char buf[64];
  if (!FormatByCode(code, true, value, buf)) {
    text[0] = 0;
    return;
  }
  CopyOut(TrimLead(buf), text);
}

void vis_LabelAnchorOffset(const char* text, const int* cell, int anchor, int* offset)
{
  static const int kH[9] = {0, 1, 4, 4, 4, 0, 0, 1, 1};
  static const int kV[9] = {4, 4, 2, 3, 4, 2, 3, 2, 3};
  Point(offset, 0, 0);
  if (anchor < 0 || anchor > 8) return;
  const int64_t width = int64_t(std::strlen(text)) * cell[0];
  if (kH[anchor] == 0) offset[0] = ClampInt(-width);
  if (kH[anchor] == 4) offset[0] = ClampInt(-width / 2);
  if (kV[anchor] == 3) offset[1] = ClampInt(-int64_t(cell[1]));
  if (kV[anchor] == 4) offset[1] = ClampInt(-int64_t(cell[1]) / 2);
}

void vis_LabelBrackets(int a, int b, int c, int d, int* left, int* right, int* frame)
{
  const int Y = ClampInt(int64_t(a) * d);
  const int X = ClampInt(int64_t(b) * c);
  const int X4 = ClampInt(int64_t(X) + 4);
  Point(left, 4, -4), Point(left + 3, 0, -4), Point(left + 6, 0, Y), Point(left + 9, 4, Y);
  Point(right, X, -4), Point(right + 3, X4, -4), Point(right + 6, X4, Y), Point(right + 9, X, Y);
  Point(frame, 0, -4), Point(frame + 3, X4, -4), Point(frame + 6, X4, Y), Point(frame + 9, 0, Y);
}

}  // extern "C"
