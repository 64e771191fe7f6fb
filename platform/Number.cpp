/*
 * Converts numbers to and from text under one shared "C" locale. Formatting switches the calling
 * thread's locale around snprintf, which takes no locale argument, while parsing hands the locale
 * object directly to the strto*_l functions. Widening exponents is a separate pass over finished
 * text.
 */
#include "platform/Number.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>  // newlocale, uselocale, strtod_l

namespace platform {

namespace {

// One "C" locale object for the whole process; uselocale switches only the calling thread,
// so formatting here is immune to whatever the GUI toolkit set globally.
locale_t CLocale()
{
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

class ScopedCLocale {
 public:
  ScopedCLocale() : m_old(uselocale(CLocale())) {}
  // Runs on every return path of the formatter, so the thread gets its previous locale back.
  ~ScopedCLocale() { uselocale(m_old); }

 private:
  locale_t m_old;
};

template <typename T>
std::string FormatWith(const char* spec, T v)
{
  ScopedCLocale c;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, spec, v);
  if (n < 0) return std::string();
  // n excludes the terminator, so 63 characters still fit, while 64 need the second pass into a
  // string of 65 bytes.
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&out[0], out.size(), spec, v);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string FormatDouble(const char* spec, double v)
{
  return FormatWith(spec, v);
}
std::string FormatInt(const char* spec, long long v)
{
  return FormatWith(spec, v);
}
std::string FormatUInt(const char* spec, unsigned long long v)
{
  return FormatWith(spec, v);
}
#pragma GCC diagnostic pop

void WidenExponents(std::string& text)
{
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 1; i + 2 < text.size(); ++i) {
    char c = text[i];
    if (c != 'e' && c != 'E') continue;
    // Requires a number before the letter; the '.' admits forms such as "1.e+05".
    if (!digit(text[i - 1]) && text[i - 1] != '.') continue;
    if (text[i + 1] != '+' && text[i + 1] != '-') continue;
    size_t d = i + 2, e = d;
    while (e < text.size() && digit(text[e])) ++e;
    size_t digits = e - d;
    // For "1e+05", d is 3 and e is 5, so one zero goes in at 3, giving "1e+005", and e moves to 6.
    // Longer exponents stay as they are.
    if (digits > 0 && digits < 3) {
      text.insert(d, 3 - digits, '0');
      e += 3 - digits;
    }
    i = e - 1;
  }
}

double ParseDouble(const char* s, size_t* end)
{
  char* e = nullptr;
  double v = strtod_l(s, &e, CLocale());
  if (end) *end = static_cast<size_t>(e - s);
  return v;
}

long long ParseInt(const char* s, size_t* end, int base)
{
  char* e = nullptr;
  // An out-of-range number comes back as the nearest long long limit, with end still counting all
  // its digits.
  long long v = strtoll_l(s, &e, base, CLocale());
  if (end) *end = static_cast<size_t>(e - s);
  return v;
}

unsigned long long ParseUInt(const char* s, size_t* end, int base)
{
  char* e = nullptr;
  // A leading minus is accepted and negates in unsigned arithmetic: "-1" gives the largest value.
  unsigned long long v = strtoull_l(s, &e, base, CLocale());
  if (end) *end = static_cast<size_t>(e - s);
  return v;
}

}  // namespace platform
