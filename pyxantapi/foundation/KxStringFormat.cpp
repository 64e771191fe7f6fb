// The library's printf engine and the KxString members built on it: formatting and the
// text forms of numbers. Numbers go through platform's locale-pinned conversions, so a
// GUI toolkit that switches the C locale cannot turn "1.5" into "1,5" in a file.
#include "KxStringFormat_p.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KxFormatArgs_p.h"
#include "KxString.h"
#include "platform/Number.h"

namespace kxstr {

OutBuf::~OutBuf()
{
  if (m_p != m_stack) std::free(m_p);
}

bool OutBuf::Grow(size_t extra)
{
  if (m_failed) return false;
  size_t need = m_n + extra;
  size_t cap = m_cap * 2;
  if (cap < need) cap = need;
  char16_t* p;
  if (m_p == m_stack) {
    p = static_cast<char16_t*>(std::malloc(cap * sizeof(char16_t)));
    if (p) std::memcpy(p, m_stack, m_n * sizeof(char16_t));
  } else {
    p = static_cast<char16_t*>(std::realloc(m_p, cap * sizeof(char16_t)));
  }
  if (!p) {
    m_failed = true;
    return false;
  }
  m_p = p;
  m_cap = cap;
  return true;
}

void OutBuf::Put(const char16_t* s, size_t n)
{
  if (m_cap - m_n < n && !Grow(n)) return;
  std::memcpy(m_p + m_n, s, n * sizeof(char16_t));
  m_n += n;
}

void OutBuf::PutAscii(const char* s, size_t n)
{
  if (m_cap - m_n < n && !Grow(n)) return;
  char16_t* d = m_p + m_n;
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(s[i]);
  m_n += n;
}

void OutBuf::Fill(char16_t c, size_t n)
{
  if (m_cap - m_n < n && !Grow(n)) return;
  for (size_t i = 0; i < n; ++i) m_p[m_n + i] = c;
  m_n += n;
}

void PutUInt(OutBuf& out, unsigned long long value)
{
  char16_t digits[24];
  int k = 24;
  do {
    digits[--k] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.Put(digits + k, static_cast<size_t>(24 - k));
}

void PutInt(OutBuf& out, long long value)
{
  if (value < 0) {
    out.Put(u'-');
    // Negating in unsigned arithmetic keeps LLONG_MIN right.
    PutUInt(out, 0ull - static_cast<unsigned long long>(value));
  } else {
    PutUInt(out, static_cast<unsigned long long>(value));
  }
}

void PutDouble(OutBuf& out, const char* spec, double value)
{
  std::string s = platform::FormatDouble(spec, value);
  // The program's stored texts and fixed-column files have three-digit exponents.
  size_t len = std::strlen(spec);
  char conv = len ? spec[len - 1] : 0;
  if (conv == 'e' || conv == 'E' || conv == 'g' || conv == 'G') {
    const size_t before = s.size();
    platform::WidenExponents(s);
    // A field width still holds: the wider exponent takes the place of padding blanks,
    // so fixed-column files keep their columns.
    size_t extra = s.size() - before;
    while (extra > 0 && !s.empty() && s.front() == ' ') {
      s.erase(0, 1);
      extra--;
    }
    while (extra > 0 && !s.empty() && s.back() == ' ') {
      s.pop_back();
      extra--;
    }
  }
  out.PutAscii(s.data(), s.size());
}

namespace {

enum class Size { kNone, kH, kHH, kL, kLL, kLongDouble, kSizeT, kWide };

// One conversion after its parsing.
struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  Size size = Size::kNone;
  bool narrowText = false;  // h-prefix: %hs / %hc
  bool wideText = false;    // l- or w-prefix: %ls / %lc
};

// Builds the printf spec text for one number: flags, width, precision, a length
// modifier and the conversion letter.
void BuildSpec(char* buf, const Spec& s, const char* length, char conv)
{
  char* p = buf;
  *p++ = '%';
  if (s.left) *p++ = '-';
  if (s.plus) *p++ = '+';
  if (s.space) *p++ = ' ';
  if (s.zero) *p++ = '0';
  if (s.alt) *p++ = '#';
  auto digits = [&p](int v) {
    char tmp[12];
    int k = 0;
    do {
      tmp[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    while (k) *p++ = tmp[--k];
  };
  if (s.width >= 0) digits(s.width);
  if (s.precision >= 0) {
    *p++ = '.';
    digits(s.precision);
  }
  while (*length) *p++ = *length++;
  *p++ = conv;
  *p = 0;
}

void PadTo(OutBuf& out, const Spec& s, size_t len, bool before)
{
  if (s.width < 0 || static_cast<size_t>(s.width) <= len) return;
  if (before != s.left) out.Fill(u' ', static_cast<size_t>(s.width) - len);
}

// A width or precision written in digits; the value stops growing at 10^9, so a huge
// number cannot overflow.
template <class CharT>
int ReadCount(const CharT*& fmt)
{
  long long n = 0;
  while (*fmt >= '0' && *fmt <= '9') {
    if (n < 100000000) n = n * 10 + (*fmt - '0');
    ++fmt;
  }
  return static_cast<int>(n);
}

// The "l"/"ll" and "h"/"hh" size prefixes: the doubled letter gives the doubled size, the
// single one its size and marks the text width of %s and %c.
template <class CharT>
void ReadDoubledPrefix(const CharT*& fmt, Size& size, Size doubled, Size single, bool& textWidth)
{
  if (fmt[1] == fmt[0]) {
    size = doubled;
    fmt += 2;
  } else {
    size = single;
    textWidth = true;
    ++fmt;
  }
}

template <class CharT>
void FormatImpl(OutBuf& out, const CharT* fmt, va_list args)
{
  while (*fmt) {
    // Copy the literal run up to the next percent sign.
    const CharT* run = fmt;
    while (*fmt && *fmt != '%') ++fmt;
    if (fmt != run) {
      if constexpr (sizeof(CharT) == 1)
        out.PutAscii(reinterpret_cast<const char*>(run), static_cast<size_t>(fmt - run));
      else
        out.Put(reinterpret_cast<const char16_t*>(run), static_cast<size_t>(fmt - run));
    }
    if (!*fmt) break;
    ++fmt;  // the percent sign

    Spec s;
    for (;; ++fmt) {
      if (*fmt == '-')
        s.left = true;
      else if (*fmt == '+')
        s.plus = true;
      else if (*fmt == ' ')
        s.space = true;
      else if (*fmt == '0')
        s.zero = true;
      else if (*fmt == '#')
        s.alt = true;
      else
        break;
    }
    if (*fmt == '*') {
      int w = va_arg(args, int);
      if (w < 0) {
        s.left = true;
        w = w == -2147483647 - 1 ? 2147483647 : -w;
      }
      s.width = w;
      ++fmt;
    } else if (*fmt >= '0' && *fmt <= '9') {
      s.width = ReadCount(fmt);
    }
    if (*fmt == '.') {
      ++fmt;
      if (*fmt == '*') {
        int p = va_arg(args, int);
        s.precision = p < 0 ? -1 : p;
        ++fmt;
      } else {
        s.precision = ReadCount(fmt);
      }
    }
    // Size prefixes: I64, I32, I, ll, l, hh, h, L, w, z, j, t; F and N are skipped.
    for (bool more = true; more;) {
      switch (*fmt) {
        case 'I':
          if (fmt[1] == '6' && fmt[2] == '4') {
            s.size = Size::kLL;
            fmt += 3;
          } else if (fmt[1] == '3' && fmt[2] == '2') {
            s.size = Size::kNone;
            fmt += 3;
          } else {
            s.size = Size::kSizeT;
            ++fmt;
          }
          break;
        case 'l':
          ReadDoubledPrefix(fmt, s.size, Size::kLL, Size::kL, s.wideText);
          break;
        case 'h':
          ReadDoubledPrefix(fmt, s.size, Size::kHH, Size::kH, s.narrowText);
          break;
        case 'w':
          s.wideText = true;
          ++fmt;
          break;
        case 'L':
          s.size = Size::kLongDouble;
          ++fmt;
          break;
        case 'z':
        case 'j':
        case 't':
          s.size = Size::kSizeT;
          ++fmt;
          break;
        case 'F':
        case 'N':
          ++fmt;
          break;
        default:
          more = false;
      }
    }

    const CharT conv = *fmt;
    if (!conv) break;
    ++fmt;
    switch (conv) {
      case '%':
        out.Put(u'%');
        break;
      case 'c':
      case 'C': {
        // Wide printf: %c is the wide character, %C (or %hc) the narrow one.
        int v = va_arg(args, int);
        bool narrow = s.narrowText || (conv == 'C' && !s.wideText);
        char16_t c = narrow ? static_cast<char16_t>(static_cast<unsigned char>(v))
                            : static_cast<char16_t>(v);
        if (c == 0) break;  // a terminator would end the text here
        PadTo(out, s, 1, true);
        out.Put(c);
        PadTo(out, s, 1, false);
        break;
      }
      case 's':
      case 'S':
      case 'Z': {
        bool narrow = s.narrowText || (conv == 'S' && !s.wideText);
        const void* p = va_arg(args, const void*);
        if (!p) {
          static const char16_t kNull[] = u"(null)";
          size_t n = 6;
          if (s.precision >= 0 && static_cast<size_t>(s.precision) < n)
            n = static_cast<size_t>(s.precision);
          PadTo(out, s, n, true);
          out.Put(kNull, n);
          PadTo(out, s, n, false);
          break;
        }
        size_t limit =
            s.precision >= 0 ? static_cast<size_t>(s.precision) : static_cast<size_t>(-1);
        size_t n = 0;
        if (narrow) {
          const char* t = static_cast<const char*>(p);
          while (n < limit && t[n]) ++n;
          PadTo(out, s, n, true);
          out.PutAscii(t, n);
        } else {
          const char16_t* t = static_cast<const char16_t*>(p);
          while (n < limit && t[n]) ++n;
          PadTo(out, s, n, true);
          out.Put(t, n);
        }
        PadTo(out, s, n, false);
        break;
      }
      case 'd':
      case 'i': {
        long long v;
        switch (s.size) {
          case Size::kH:
            v = static_cast<short>(va_arg(args, int));
            break;
          case Size::kHH:
            v = static_cast<signed char>(va_arg(args, int));
            break;
          case Size::kL:
            v = va_arg(args, long);
            break;
          case Size::kLL:
            v = va_arg(args, long long);
            break;
          case Size::kSizeT:
            v = static_cast<long long>(va_arg(args, size_t));
            break;
          default:
            v = va_arg(args, int);
            break;
        }
        if (s.width < 0 && s.precision < 0 && !s.plus && !s.space) {
          PutInt(out, v);  // the common plain "%d"
        } else {
          char spec[64];
          BuildSpec(spec, s, "ll", 'd');
          std::string t = platform::FormatInt(spec, v);
          out.PutAscii(t.data(), t.size());
        }
        break;
      }
      case 'o':
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v;
        switch (s.size) {
          case Size::kH:
            v = static_cast<unsigned short>(va_arg(args, unsigned int));
            break;
          case Size::kHH:
            v = static_cast<unsigned char>(va_arg(args, unsigned int));
            break;
          case Size::kL:
            v = va_arg(args, unsigned long);
            break;
          case Size::kLL:
            v = va_arg(args, unsigned long long);
            break;
          case Size::kSizeT:
            v = va_arg(args, size_t);
            break;
          default:
            v = va_arg(args, unsigned int);
            break;
        }
        if (conv == 'u' && s.width < 0 && s.precision < 0) {
          PutUInt(out, v);
        } else {
          char spec[64];
          BuildSpec(spec, s, "ll", static_cast<char>(conv));
          std::string t = platform::FormatUInt(spec, v);
          out.PutAscii(t.data(), t.size());
        }
        break;
      }
      case 'p': {
        // Sixteen upper-case hex digits, as the wide runtime the formats were written for.
        const void* p = va_arg(args, const void*);
        Spec ps = s;
        ps.precision = 16;
        char spec[64];
        BuildSpec(spec, ps, "ll", 'X');
        std::string t = platform::FormatUInt(spec, reinterpret_cast<uintptr_t>(p));
        out.PutAscii(t.data(), t.size());
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        double v = s.size == Size::kLongDouble ? static_cast<double>(va_arg(args, long double))
                                               : va_arg(args, double);
        char spec[64];
        BuildSpec(spec, s, "", static_cast<char>(conv));
        PutDouble(out, spec, v);
        break;
      }
      case 'n':
        // Consumed, never written through: a format must not be able to write memory.
        (void)va_arg(args, void*);
        break;
      default:
        // An unknown conversion produces nothing and takes no argument.
        break;
    }
  }
}

// The engine reads a copy of the list, so the caller's list stays as it was.
template <class CharT>
void FormatCopy(OutBuf& out, const CharT* format, va_list args)
{
  if (!format) return;
  va_list copy;
  va_copy(copy, args);
  FormatImpl(out, format, copy);
  va_end(copy);
}

}  // namespace

void FormatInto(OutBuf& out, const char16_t* format, va_list args)
{
  FormatCopy(out, format, args);
}

void FormatInto(OutBuf& out, const char* format, va_list args)
{
  FormatCopy(out, format, args);
}

}  // namespace kxstr

// ---------------------------------------------------------------------------------------
// KxString members

void KxString::AssignFrom(const kxstr::OutBuf& out)
{
  // The engine never emits a zero unit, so the size is the text's exact length.
  if (out.Failed())
    Free();
  else
    AssignExact(out.Data(), static_cast<int>(out.Size()));
}

KxString& KxString::FormatV(const char16_t* format, va_list args)
{
  kxstr::OutBuf out;
  kxstr::FormatInto(out, format, args);
  AssignFrom(out);
  return *this;
}

KxString& KxString::FormatV(const char* format, va_list args)
{
  kxstr::OutBuf out;
  kxstr::FormatInto(out, format, args);
  AssignFrom(out);
  return *this;
}

KxString& KxString::Format(const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
  return *this;
}

KxString& KxString::Format(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
  return *this;
}

KxString KxString::Formatted(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(s, format);
  return s;
}

KxString KxString::Formatted(const char* format, ...)
{
  KX_FORMAT_VARARGS(s, format);
  return s;
}

KxString KxString::FormattedV(const char16_t* format, va_list args)
{
  KxString s;
  s.FormatV(format, args);
  return s;
}

KxString KxString::FormattedV(const char* format, va_list args)
{
  KxString s;
  s.FormatV(format, args);
  return s;
}

// Values as text. Each builds the value's text in a scratch buffer and appends it.

KxString::KxString(int value)
{
  kxstr::OutBuf out;
  kxstr::PutInt(out, value);
  AssignFrom(out);
}

KxString::KxString(unsigned int value)
{
  kxstr::OutBuf out;
  kxstr::PutUInt(out, value);
  AssignFrom(out);
}

KxString::KxString(float value)
{
  kxstr::OutBuf out;
  kxstr::PutDouble(out, "%g", value);
  AssignFrom(out);
}

namespace {

const char16_t kTrue[] = u" TRUE ";
const char16_t kFalse[] = u" FALSE ";

}  // namespace

KxString& KxString::operator+=(char16_t c)
{
  if (c != 0) Append(&c, 1);
  return *this;
}

KxString& KxString::operator+=(char c)
{
  // Latin-1: every byte has its unit.
  char16_t u = static_cast<unsigned char>(c);
  if (u != 0) Append(&u, 1);
  return *this;
}

KxString& KxString::operator+=(int value)
{
  kxstr::OutBuf out;
  kxstr::PutInt(out, value);
  Append(out.Data(), static_cast<int>(out.Size()));
  return *this;
}

KxString& KxString::operator+=(unsigned int value)
{
  kxstr::OutBuf out;
  kxstr::PutUInt(out, value);
  Append(out.Data(), static_cast<int>(out.Size()));
  return *this;
}

KxString& KxString::operator+=(bool value)
{
  if (value)
    Append(kTrue, 6);
  else
    Append(kFalse, 7);
  return *this;
}

KxString& KxString::operator+=(short value)
{
  return *this += static_cast<int>(value);
}

KxString& KxString::operator+=(float value)
{
  kxstr::OutBuf out;
  kxstr::PutDouble(out, "%g", value);
  Append(out.Data(), static_cast<int>(out.Size()));
  return *this;
}

KxString& KxString::operator+=(double value)
{
  kxstr::OutBuf out;
  kxstr::PutDouble(out, "%f", value);
  Append(out.Data(), static_cast<int>(out.Size()));
  return *this;
}

KxString KxString::operator+(char16_t c) const
{
  return c ? Join(*this, &c, 1) : KxString(*this);
}

KxString KxString::operator+(char c) const
{
  char16_t u = static_cast<unsigned char>(c);
  return u ? Join(*this, &u, 1) : KxString(*this);
}

KxString KxString::operator+(int value) const
{
  kxstr::OutBuf out;
  kxstr::PutInt(out, value);
  return Join(*this, out.Data(), static_cast<int>(out.Size()));
}

KxString KxString::operator+(unsigned int value) const
{
  kxstr::OutBuf out;
  kxstr::PutUInt(out, value);
  return Join(*this, out.Data(), static_cast<int>(out.Size()));
}

KxString KxString::operator+(bool value) const
{
  return value ? Join(*this, kTrue, 6) : Join(*this, kFalse, 7);
}

KxString KxString::operator+(short value) const
{
  return *this + static_cast<int>(value);
}

KxString KxString::operator+(float value) const
{
  kxstr::OutBuf out;
  kxstr::PutDouble(out, "%g", value);
  return Join(*this, out.Data(), static_cast<int>(out.Size()));
}

KxString KxString::operator+(double value) const
{
  kxstr::OutBuf out;
  kxstr::PutDouble(out, "%f", value);
  return Join(*this, out.Data(), static_cast<int>(out.Size()));
}
