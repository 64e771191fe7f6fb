#include "vdm/vdm_Format.h"

#include "vsy/vsy_CFormat_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

void PutFormatted(const std::string& s, char* text)
{
  std::memcpy(text, s.c_str(), s.size() + 1);
}

// printf's "%#.*E" of x: the standard library's exact conversion for finite numbers (no
// locale to switch, and several times faster), printf itself for the others.
void UpperExp(double x, int decimals, char* buf, size_t size)
{
  const std::to_chars_result r =
      std::isfinite(x) && decimals >= 0 && decimals <= 40
          ? std::to_chars(buf, buf + size - 2, x, std::chars_format::scientific, decimals)
          : std::to_chars_result{nullptr, std::errc::value_too_large};
  if (r.ec != std::errc()) {
    vsy_CFormatString(buf, size, "%#.*E", decimals, x);
    return;
  }
  char* end = r.ptr;
  char* e = static_cast<char*>(std::memchr(buf, 'e', size_t(end - buf)));
  if (e) *e = 'E';
  if (decimals == 0 && e) {
    // "%#" keeps the point of a mantissa without decimals.
    std::memmove(e + 1, e, size_t(end - e));
    *e = '.';
    ++end;
  }
  *end = '\0';
}

// x in exponent form as a string (see vdm_FormatExp). The mantissa keeps the
// decimals the width leaves: cut there, or with nearest rounded to the
// nearest, where the rounding can carry into the exponent (9.9996E+9 to
// 1.000E+10) and lengthen it, and then one decimal fewer is written.
std::string ExpForm(double x, int width, int expdigits, bool upper, int trim, bool nearest)
{
  if (trim == 2 && x == 0) return std::string();
  // Built in fixed buffers: the writers format millions of numbers.
  char mantissa[80], digits[48];
  size_t mlen = 0, dlen = 0;
  char esign = '+';
  for (int decimals = 15;;) {
    char buf[64];
    UpperExp(std::fabs(x), decimals, buf, sizeof buf);
    const size_t len = std::strlen(buf);
    const char* e = static_cast<const char*>(std::memchr(buf, 'E', len));
    if (!e) return std::string(buf);  // inf or nan: as the library writes it
    const size_t epos = size_t(e - buf);
    mantissa[0] = x < 0 ? '-' : ' ';
    std::memcpy(mantissa + 1, buf, epos);
    mlen = epos + 1;
    esign = buf[epos + 1];
    const char* d = buf + epos + 2;
    size_t n = len - epos - 2;
    while (n > 1 && int(n) > expdigits && d[0] == '0') {
      ++d;
      --n;
    }
    dlen = 0;
    for (int k = int(n); k < expdigits && dlen + n < sizeof digits; ++k) digits[dlen++] = '0';
    std::memcpy(digits + dlen, d, n);
    dlen += n;
    // sign, leading digit and point always stay
    const int keep = std::max(width - 2 - int(dlen), 3);
    if (int(mlen) <= keep || decimals == 0) break;
    if (!nearest) {
      mlen = size_t(keep);
      break;
    }
    decimals = std::min(decimals - 1, keep - 3);
  }
  if (trim)
    while (mlen > 4 && mantissa[mlen - 1] == '0') --mlen;
  std::string out;
  out.reserve(mlen + 2 + dlen);
  out.append(mantissa, mlen);
  out.push_back(upper ? 'E' : 'e');
  out.push_back(esign);
  out.append(digits, dlen);
  return out;
}

// How far the number a field text reads back as lies from x.
double FieldTextError(const std::string& text, double x)
{
  double v = 0;
  if (vsy_CFormatScanDouble(text.c_str(), &v) != 1) return HUGE_VAL;
  return std::fabs(v - x);
}

// x in fixed notation with that many decimals, without the zero before the
// point of a text below one. The digits are printf's "%#.*f", by the standard
// library's exact conversion for finite numbers, which is several times faster
// and switches no locale.
std::string FixedText(double x, int decimals)
{
  char buf[400];
  const std::to_chars_result r =
      std::isfinite(x) && decimals >= 0 && decimals <= 40
          ? std::to_chars(buf, buf + sizeof buf - 2, x, std::chars_format::fixed, decimals)
          : std::to_chars_result{nullptr, std::errc::value_too_large};
  if (r.ec != std::errc()) {
    vsy_CFormatString(buf, sizeof buf, "%#.*f", decimals, x);
  } else {
    char* end = r.ptr;
    if (decimals == 0) *end++ = '.';  // "%#" keeps the point
    *end = '\0';
  }
  std::string s = buf;
  const size_t zero = s[0] == '-' ? 1 : 0;
  if (s.compare(zero, 2, "0.") == 0) s.erase(zero, 1);
  return s;
}

// x in fixed form; false when it does not fit. The decimals the width leaves
// are rounded to the nearest; rounding can carry a digit in front of the
// point (9.9999999 to 10.00000), which costs one decimal.
bool FixedForm(double x, int width, int trim, std::string& out)
{
  if (x == 0) {
    out = trim == 2 ? "" : "0.";
    return true;
  }
  if (!std::isfinite(x)) return false;
  const int w = width < 16 ? width : 16;
  const double e = std::log10(std::fabs(x));
  if (e < -4 || e > 10) return false;
  int decimals = 15 - int(e + 0.5);
  std::string s = FixedText(x, decimals);
  for (;;) {
    const size_t point = s.find('.');
    if (point == std::string::npos || int(point) >= w) return false;
    if (int(s.size()) <= w) break;
    decimals = std::min(decimals - 1, w - int(point) - 1);
    s = FixedText(x, decimals);
  }
  if (trim)
    while (s.size() > 1 && s.back() == '0') s.pop_back();
  out = s;
  return true;
}

}  // namespace

extern "C" {

void vdm_FormatFixed(double x, int width, int trim, char* text, int* failed)
{
  std::string s;
  *failed = FixedForm(x, width, trim, s) ? 0 : 1;
  if (!*failed) PutFormatted(s, text);
}

void vdm_FormatExp(double x, int width, int expdigits, int upper, int trim, char* text)
{
  PutFormatted(ExpForm(x, width, expdigits, upper != 0, trim, false), text);
}

void vdm_FormatField(double x, int width, int upper, int trim, char* text)
{
  std::string fixed;
  const bool ok = FixedForm(x, width, trim, fixed);
  if (trim == 0 && ok) return PutFormatted(fixed, text);
  if (ok && x == 0) return PutFormatted(fixed, text);
  std::string exp = ExpForm(x, x >= 0 ? width + 1 : width, 0, upper != 0, trim, true);
  if (x >= 0 && !exp.empty() && exp[0] == ' ') exp.erase(0, 1);
  // Of the two, the text that reads back nearer to x, and of two as near the
  // shorter, fixed first: the same rule for either sign. Length alone would
  // take 5.0E-1 for .4999995, and a minus sign's column the fixed form's
  // digits.
  if (trim && ok) {
    const double fixedError = FieldTextError(fixed, x), expError = FieldTextError(exp, x);
    if (fixedError < expError || (fixedError == expError && fixed.size() <= exp.size()))
      return PutFormatted(fixed, text);
  }
  PutFormatted(exp, text);
}

void vdm_StringCopyTrim(const char* source, int n, char* text)
{
  int out = 0;
  int cut = 0;  // behind the last character that is not a blank
  bool leading = true;
  for (int i = 0; i < n && out < 256; ++i) {
    const char c = source[i];
    if (c == 0 || c == '\r' || c == '\n') break;
    if (c == ' ' && leading) continue;
    leading = false;
    text[out++] = c;
    if (c != ' ') cut = out;
  }
  text[cut] = 0;
}

}  // extern "C"
