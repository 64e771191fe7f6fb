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
  std::string mantissa, digits;
  char esign = '+';
  for (int decimals = 15;;) {
    char buf[64];
    UpperExp(std::fabs(x), decimals, buf, sizeof buf);
    const std::string all = buf;
    const size_t epos = all.find('E');
    if (epos == std::string::npos) return all;  // inf or nan: as the library writes it
    mantissa = std::string(1, x < 0 ? '-' : ' ') + all.substr(0, epos);
    esign = all[epos + 1];
    digits = all.substr(epos + 2);
    while (digits.size() > 1 && int(digits.size()) > expdigits && digits[0] == '0')
      digits.erase(0, 1);
    while (int(digits.size()) < expdigits) digits.insert(0, 1, '0');
    // sign, leading digit and point always stay
    const int keep = std::max(width - 2 - int(digits.size()), 3);
    if (int(mantissa.size()) <= keep || decimals == 0) break;
    if (!nearest) {
      mantissa.resize(size_t(keep));
      break;
    }
    decimals = std::min(decimals - 1, keep - 3);
  }
  if (trim)
    while (mantissa.size() > 4 && mantissa.back() == '0') mantissa.pop_back();
  return mantissa + (upper ? 'E' : 'e') + esign + digits;
}

// How far the number a field text reads back as lies from x.
double FieldTextError(const std::string& text, double x)
{
  double v = 0;
  if (vsy_CFormatScanDouble(text.c_str(), &v) != 1) return HUGE_VAL;
  return std::fabs(v - x);
}

// x in fixed notation with that many decimals, without the zero before the
// point of a text below one.
std::string FixedText(double x, int decimals)
{
  char buf[64];
  // printf's "%#.*f" through the standard library's exact conversion, as for
  // the exponent form; the callers keep |x| below 1e11, so it always fits.
  const std::to_chars_result r =
      decimals >= 0 && decimals <= 40
          ? std::to_chars(buf, buf + sizeof buf - 2, x, std::chars_format::fixed, decimals)
          : std::to_chars_result{nullptr, std::errc::value_too_large};
  if (r.ec == std::errc()) {
    char* end = r.ptr;
    if (decimals == 0) *end++ = '.';
    *end = '\0';
  } else {
    vsy_CFormatString(buf, sizeof buf, "%#.*f", decimals, x);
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
