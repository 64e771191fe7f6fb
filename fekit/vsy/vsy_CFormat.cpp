#include "vsy/vsy_CFormat_p.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

// Switches the calling thread to the C locale for one call and back.
class CLocaleScope {
 public:
  CLocaleScope()
  {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (cLocale) m_old = uselocale(cLocale);
  }
  ~CLocaleScope()
  {
    if (m_old) uselocale(m_old);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_old = locale_t(0);
};

}  // namespace

int vsy_CFormatPrint(FILE* stream, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(stream, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatString(char* buffer, size_t size, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatScan(const char* text, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vsscanf(text, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatFileScan(FILE* stream, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vfscanf(stream, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatScanInt(const char* text, int* value)
{
  const char* d = text;
  if (*d == '-' || *d == '+') ++d;
  long long v = 0;
  int digits = 0;
  for (; *d >= '0' && *d <= '9' && digits < 12; ++d, ++digits) v = v * 10 + (*d - '0');
  // no digit, or more than a plain int can hold: scanf's own answer
  if (digits == 0 || (*d >= '0' && *d <= '9')) return vsy_CFormatScan(text, "%d", value);
  if (text[0] == '-') v = -v;
  if (v < INT_MIN || v > INT_MAX) return vsy_CFormatScan(text, "%d", value);
  *value = int(v);
  return 1;
}

int vsy_CFormatScanDouble(const char* text, double* value)
{
  return vsy_CFormatScanDoubleN(text, std::strlen(text), value);
}

int vsy_CFormatScanDoubleN(const char* text, size_t length, double* value)
{
  const char* end = text + length;
  // from_chars takes a minus sign but not a plus sign
  const char* from = text[0] == '+' ? text + 1 : text;
  const char* m = from[0] == '-' ? from + 1 : from;
  const bool digit = *m >= '0' && *m <= '9';
  const bool point = *m == '.' && m[1] >= '0' && m[1] <= '9';
  const bool hex = m[0] == '0' && (m[1] == 'x' || m[1] == 'X');
  if ((!digit && !point) || hex || (from != text && from[0] == '-'))
    return vsy_CFormatScan(text, "%le", value);
  double v = 0;
  const auto r = std::from_chars(from, end, v, std::chars_format::general);
  if (r.ec != std::errc()) return vsy_CFormatScan(text, "%le", value);
  *value = v;
  return 1;
}
