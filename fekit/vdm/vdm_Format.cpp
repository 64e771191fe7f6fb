#include "vdm/vdm_Format.h"

#include "vsy/vsy_CFormat_p.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

void PutFormatted(const std::string& s, char* text)
{
  std::memcpy(text, s.c_str(), s.size() + 1);
}

// x in exponent form as a string (see vdm_FormatExp).
std::string ExpForm(double x, int width, int expdigits, bool upper, int trim)
{
  if (trim == 2 && x == 0) return std::string();
  char buf[64];
  vsy_CFormatString(buf, sizeof buf, "%.15E", std::fabs(x));
  const std::string all = buf;
  const size_t epos = all.find('E');
  if (epos == std::string::npos) return all;  // inf or nan: as the library writes it
  std::string mantissa = std::string(1, x < 0 ? '-' : ' ') + all.substr(0, epos);
  const char esign = all[epos + 1];
  std::string digits = all.substr(epos + 2);
  while (digits.size() > 1 && int(digits.size()) > expdigits && digits[0] == '0')
    digits.erase(0, 1);
  while (int(digits.size()) < expdigits) digits.insert(0, 1, '0');
  int keep = width - 2 - int(digits.size());
  if (keep < 3) keep = 3;
  if (keep < int(mantissa.size())) mantissa.resize(size_t(keep));
  if (trim)
    while (mantissa.size() > 4 && mantissa.back() == '0') mantissa.pop_back();
  return mantissa + (upper ? 'E' : 'e') + esign + digits;
}

// x in fixed form; false when it does not fit.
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
  const int d = 15 - int(e + 0.5);
  char buf[64];
  vsy_CFormatString(buf, sizeof buf, "%*.*f", d, d, x);
  std::string s = buf;
  const size_t point = s.find('.');
  if (point == std::string::npos || int(point) >= w) return false;
  if (std::fabs(x) < 1) {
    const size_t zero = s.find('0');
    if (zero != std::string::npos && zero < point) s.erase(zero, 1);
  }
  if (int(s.size()) > w) s.resize(size_t(w > 0 ? w : 0));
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
  PutFormatted(ExpForm(x, width, expdigits, upper != 0, trim), text);
}

void vdm_FormatField(double x, int width, int upper, int trim, char* text)
{
  std::string fixed;
  const bool ok = FixedForm(x, width, trim, fixed);
  if (trim == 0 && ok) return PutFormatted(fixed, text);
  std::string exp = ExpForm(x, x >= 0 ? width + 1 : width, 0, upper != 0, trim);
  if (trim && ok && fixed.size() < exp.size()) return PutFormatted(fixed, text);
  if (x >= 0 && !exp.empty() && exp[0] == ' ') exp.erase(0, 1);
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
