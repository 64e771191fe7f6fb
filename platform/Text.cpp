/*
 * Converts text between UTF-16, UTF-8, Latin-1 and 32-bit wide characters, and maps case and white
 * space for single UTF-16 units. The Unicode conversions go through one code point at a time: a
 * decoding step yields a valid code point or U+FFFD, and the append helpers encode it without
 * checking it again. Bad input therefore never stops a conversion. The functions keep no state.
 */
#include "platform/Text.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point must already be valid, at most 0x10FFFF and no surrogate. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // The 20 bits left after the subtraction are split into two halves of ten: U+1F600 leaves
    // 0xF600, which gives 0xD83D and 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

inline bool IsHigh(char16_t c)
{
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLow(char16_t c)
{
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Reads one code point from UTF-16 at s[i], advancing i; unpaired surrogates give U+FFFD.
char32_t NextUtf16(const char16_t* s, size_t n, size_t& i)
{
  char16_t c = s[i++];
  if (IsHigh(c)) {
    if (i < n && IsLow(s[i])) {
      char16_t d = s[i++];
      return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(d) - 0xDC00);
    }
    // The unit after a lone high surrogate is not consumed, so the next call reads it in its own
    // right and no valid character is lost.
    return kReplacement;
  }
  if (IsLow(c)) return kReplacement;
  return c;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* s, size_t n)
{
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n;) AppendUtf8(out, NextUtf16(s, n, i));
  return out;
}

std::string Utf16ToUtf8(const std::u16string& s)
{
  return Utf16ToUtf8(s.data(), s.size());
}

std::u16string Utf8ToUtf16(const char* s, size_t n)
{
  std::u16string out;
  out.reserve(n);
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b < 0x80) {
      out += char16_t(b);
      ++i;
      continue;
    }
    int extra;
    // min is the smallest code point that needs this sequence length. A lower result is an
    // overlong form: C0 80 decodes to 0, below 0x80, and is rejected.
    char32_t cp, min;
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
      min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
      min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
      min = 0x10000;
    } else {
      // A stray continuation byte, or a byte from F8 up, cannot start a sequence and costs one
      // U+FFFD by itself.
      out += char16_t(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      // On a break j stays at the byte that does not fit: E2 82 41 gives one U+FFFD, then 'A'.
      if (j >= n || (p[j] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[j] & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += char16_t(kReplacement);
      i = j;  // the offending byte starts the next sequence
      continue;
    }
    AppendUtf16(out, cp);
    i = j;
  }
  return out;
}

std::u16string Utf8ToUtf16(const std::string& s)
{
  return Utf8ToUtf16(s.data(), s.size());
}

bool Utf16ToLatin1(const char16_t* s, size_t n, std::string& out)
{
  out.clear();
  out.reserve(n);
  bool all = true;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] > 0xFF) {
      out += '?';
      all = false;
    } else {
      out += static_cast<char>(s[i]);
    }
  }
  return all;
}

std::u16string Latin1ToUtf16(const char* s, size_t n)
{
  std::u16string out(n, u'\0');
  // Going through unsigned char prevents sign extension; with a signed char, byte E9 would
  // otherwise become 0xFFE9.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

std::u16string WideToUtf16(const wchar_t* s, size_t n)
{
  std::u16string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = static_cast<char32_t>(s[i]);
    // A negative wchar_t turns into a huge unsigned value, so the upper limit catches it too.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    AppendUtf16(out, cp);
  }
  return out;
}

std::wstring Utf16ToWide(const char16_t* s, size_t n)
{
  std::wstring out;
  out.reserve(n);
  for (size_t i = 0; i < n;) out += static_cast<wchar_t>(NextUtf16(s, n, i));
  return out;
}

size_t Utf16Length(const char16_t* s)
{
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

char16_t ToUpper(char16_t c)
{
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
  if (c == 0xB5) return 0x39C;
  // 0xF7 is the division sign and has no case, although it lies among the lower-case letters.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 32);
  if (c == 0xFF) return 0x178;
  // Latin Extended-A: pairs upper/lower at even/odd positions, with the 0x139..0x148 and
  // 0x179..0x17E runs shifted by one.
  if (c >= 0x100 && c <= 0x17F) {
    // Here the upper-case letter is the odd one, so 0x13A maps to 0x139; elsewhere in the block
    // 0x101 maps to 0x100.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
      return (c & 1) ? c : char16_t(c - 1);
    if (c == 0x131) return u'I';
    if (c == 0x17F) return u'S';
    if (c == 0x138 || c == 0x149) return c;
    return (c & 1) ? char16_t(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return char16_t(c - 32);  // Greek
  // Final sigma shares its capital with the ordinary sigma. Subtracting 32 would give 0x3A2, which
  // is no letter.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  return c;
}

char16_t ToLower(char16_t c)
{
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  // This must come before the range below, whose even-position rule would turn 0x178 into 0x179.
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
      return (c & 1) ? char16_t(c + 1) : c;
    if (c == 0x130) return u'i';
    if (c == 0x138 || c == 0x149 || c == 0x17F || c == 0x131) return c;
    return (c & 1) ? c : char16_t(c + 1);
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 32);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  return c;
}

bool IsSpace(char16_t c)
{
  return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace platform
