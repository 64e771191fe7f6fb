/*
 * Runs the C printf and scanf families with the calling thread switched to the C locale, and adds
 * faster readers for single numbers. The integer reader works digit by digit. The double reader
 * goes through three stages: exact arithmetic on short numbers, then std::from_chars, then the
 * scanf wrapper. A stage that cannot settle the text leaves the caller's value alone, so the next
 * one starts again from the same text.
 */
#include "vsy/vsy_CFormat_p.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

// Switches the calling thread to the C locale for one call and back.
class CLocaleScope {
 public:
  // The locale object is created once, on first use, and shared by all threads; uselocale affects
  // just the current thread. If creation fails, m_old stays 0 and the call runs in the current
  // locale.
  CLocaleScope()
  {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (cLocale) m_old = uselocale(cLocale);
  }
  ~CLocaleScope()
  {
    if (m_old) uselocale(m_old);
  }
  // A copy would restore the old locale a second time, possibly in the middle of another call.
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
  // Twelve digits cannot overflow long long. A thirteenth sends the text to scanf, so
  // 0000000000012 still reads as 12, just more slowly.
  for (; *d >= '0' && *d <= '9' && digits < 12; ++d, ++digits) v = v * 10 + (*d - '0');
  // no digit, or more than a plain int can hold: scanf's own answer
  if (digits == 0 || (*d >= '0' && *d <= '9')) return vsy_CFormatScan(text, "%d", value);
  // Negated before the range test, so that -2147483648 is accepted although 2147483648 does not
  // fit an int.
  if (text[0] == '-') v = -v;
  if (v < INT_MIN || v > INT_MAX) return vsy_CFormatScan(text, "%d", value);
  *value = int(v);
  return 1;
}

bool vsy_CFormatExactDecimal(uint64_t digits, int scale, bool negative, double* value)
{
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digits > uint64_t(1) << 53) return false;
  double v = double(digits);
  if (digits != 0) {
    if (scale < -22 || scale > 22) return false;
    // Negative powers divide, because 10^-2 has no exact double while 10^2 has: digits 125 with
    // scale -2 gives 125 / 100 = 1.25. The scale test above also keeps the table index in range.
    v = scale < 0 ? v / kPowers[-scale] : v * kPowers[scale];
  }
  *value = negative ? -v : v;
  return true;
}

// Gathers all digits into one integer and counts the fraction digits in scale. For -12.5e3, m is
// 125 and scale -1; the exponent makes scale 2, and the result is -12500. Trailing zeros count as
// digits, so a long run of them can push a simple number to the full conversion.
bool vsy_CFormatQuickDecimal(const char* text, const char* end, double* value, const char** stop)
{
  constexpr uint64_t kExact = uint64_t(1) << 53;
  const char* c = text;
  const bool neg = c < end && *c == '-';
  c += neg;
  uint64_t m = 0;
  int scale = 0;
  bool digit = false;
  // (a mantissa at or above 2^53 fails below; stopping here keeps it from wrapping)
  for (; c < end && *c >= '0' && *c <= '9'; ++c, digit = true) {
    if (m >= kExact) return false;
    m = m * 10 + uint64_t(*c - '0');
  }
  if (c < end && *c == '.') {
    for (++c; c < end && *c >= '0' && *c <= '9'; ++c, digit = true, --scale) {
      if (m >= kExact) return false;
      m = m * 10 + uint64_t(*c - '0');
    }
  }
  if (!digit) return false;
  if (c < end && (*c == 'e' || *c == 'E')) {
    const char* e = c + 1;
    const bool negexp = e < end && *e == '-';
    if (e < end && (*e == '-' || *e == '+')) ++e;
    // an exponent letter without digits is no part of the number
    if (e < end && *e >= '0' && *e <= '9') {
      int x = 0;
      // The limit of 1000 keeps x from overflowing on a long exponent.
      for (; e < end && *e >= '0' && *e <= '9'; ++e)
        if ((x = x * 10 + (*e - '0')) > 1000) return false;
      scale += negexp ? -x : x;
      c = e;
    }
  }
  // Written before the exactness test, so stop can be set even when the function returns false.
  if (stop) *stop = c;
  return vsy_CFormatExactDecimal(m, scale, neg, value);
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
  // These forms go to scanf because from_chars would treat them differently: in 0x1p3 it would
  // read just the 0, and in +-5 the skipped plus sign would let -5 through. Words such as inf and
  // nan also land here, having no leading digit.
  if ((!digit && !point) || hex || (from != text && from[0] == '-'))
    return vsy_CFormatScan(text, "%le", value);
  double v = 0;
  if (vsy_CFormatQuickDecimal(from, end, &v)) {
    *value = v;
    return 1;
  }
  // Reached by numbers with too many digits or too large a power for the quick path. It takes
  // fixed and exponent notation and does not depend on the locale; a result out of range is left
  // to scanf.
  const auto r = std::from_chars(from, end, v, std::chars_format::general);
  if (r.ec != std::errc()) return vsy_CFormatScan(text, "%le", value);
  *value = v;
  return 1;
}
