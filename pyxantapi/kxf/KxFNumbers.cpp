#include "KxFNumbers_p.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace kxf {

namespace {

// An unsigned float at the start of `s` (no sign). Returns the characters used, 0 for
// none.
size_t ParseUnsignedFloat(std::string_view s, float* value)
{
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (s.empty() || s[0] == '+' || s[0] == '-') return 0;
  // Hexadecimal: "0x" then hex digits with an optional binary exponent.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    float v = 0.0f;
    std::from_chars_result r = std::from_chars(first + 2, last, v, std::chars_format::hex);
    if (r.ec == std::errc() && r.ptr != first + 2 && first[2] != '+' && first[2] != '-') {
      *value = v;
      return static_cast<size_t>(r.ptr - first);
    }
    if (r.ec == std::errc::result_out_of_range) {
      // Overflow or underflow: decide by the binary exponent's sign.
      size_t p = 2;
      while (p < s.size() && s[p] != 'p' && s[p] != 'P') p++;
      const bool tiny = p + 1 < s.size() && s[p + 1] == '-';
      *value = tiny ? 0.0f : HUGE_VALF;
      return static_cast<size_t>(r.ptr - first);
    }
    *value = 0.0f;  // "0x" without digits reads as the 0
    return 1;
  }
  float v = 0.0f;
  std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec == std::errc()) {
    *value = v;
    return static_cast<size_t>(r.ptr - first);
  }
  if (r.ec == std::errc::result_out_of_range) {
    // strtof gives infinity on overflow and zero (or the nearest denormal, which
    // from_chars already returns) on underflow: the double tells which one it was.
    double d = 0.0;
    std::from_chars_result rd = std::from_chars(first, last, d, std::chars_format::general);
    bool tiny;
    if (rd.ec == std::errc()) {
      tiny = std::fabs(d) < 1.0;
    } else {
      size_t p = 0;
      while (first + p < r.ptr && s[p] != 'e' && s[p] != 'E') p++;
      tiny = first + p + 1 < r.ptr && s[p + 1] == '-';
    }
    *value = tiny ? 0.0f : HUGE_VALF;
    return static_cast<size_t>(r.ptr - first);
  }
  return 0;
}

}  // namespace

bool ScanFloat(std::string_view& text, float* value)
{
  size_t p = 0;
  while (p < text.size() && IsScanSpace(text[p])) p++;
  // The common case, a plain decimal number, goes straight to from_chars (which takes a
  // leading '-' itself); hexadecimal, out-of-range and '+' forms take the full path.
  if (p < text.size() && ((text[p] >= '0' && text[p] <= '9') || text[p] == '-' || text[p] == '.')) {
    const char* first = text.data() + p;
    const char* last = text.data() + text.size();
    float v = 0.0f;
    const std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc() && (r.ptr == last || (*r.ptr != 'x' && *r.ptr != 'X'))) {
      *value = v;
      text.remove_prefix(static_cast<size_t>(r.ptr - text.data()));
      return true;
    }
  }
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  float v = 0.0f;
  const size_t used = ParseUnsignedFloat(text.substr(p), &v);
  if (used == 0) return false;
  *value = negative ? -v : v;
  text.remove_prefix(p + used);
  return true;
}

std::string_view NextWord(std::string_view& text)
{
  size_t p = 0;
  while (p < text.size() && (IsWordSeparator(text[p]) || text[p] == '\r' || text[p] == '\n')) p++;
  size_t end = p;
  while (end < text.size() && !IsWordSeparator(text[end]) && text[end] != '\r' && text[end] != '\n')
    end++;
  std::string_view word = text.substr(p, end - p);
  text.remove_prefix(end);
  return word;
}

namespace {

// The field at the front of `text` (its separators skipped): empty at the end of the row.
std::string_view FieldAtFront(std::string_view& text)
{
  std::string_view rest = text;
  std::string_view word = NextWord(rest);
  if (!word.empty()) text.remove_prefix(static_cast<size_t>(word.data() - text.data()));
  return word;
}

}  // namespace

FieldScan ScanIntField(std::string_view& text, int* value)
{
  std::string_view word = FieldAtFront(text);
  if (word.empty()) return FieldScan::kNone;
  size_t p = 0;
  const bool negative = word[0] == '-';
  if (word[0] == '+' || word[0] == '-') p++;
  if (p == word.size()) return FieldScan::kNotNumber;
  long long v = 0;
  bool range = false;
  for (; p < word.size(); p++) {
    if (word[p] < '0' || word[p] > '9') return FieldScan::kNotNumber;
    v = v * 10 + (word[p] - '0');
    if (v > 2147483648LL) {
      range = true;
      v = 2147483648LL;  // the digits still have to be checked
    }
  }
  if (negative) v = -v;
  if (range || v > INT_MAX || v < INT_MIN) return FieldScan::kOutOfRange;
  *value = static_cast<int>(v);
  text.remove_prefix(word.size());
  return FieldScan::kNumber;
}

FieldScan ScanFloatField(std::string_view& text, float* value)
{
  std::string_view word = FieldAtFront(text);
  if (word.empty()) return FieldScan::kNone;
  std::string_view scan = word;
  float v = 0.0f;
  if (!ScanFloat(scan, &v)) return FieldScan::kNotNumber;
  if (!scan.empty()) {
    // A Fortran exponent: the mantissa read, then D, a sign and digits to the word's end.
    const size_t mantissa = word.size() - scan.size();
    size_t p = 1;
    if (p < scan.size() && (scan[p] == '+' || scan[p] == '-')) p++;
    const size_t digits = p;
    while (p < scan.size() && scan[p] >= '0' && scan[p] <= '9') p++;
    if ((scan[0] != 'D' && scan[0] != 'd') || p == digits || p != scan.size() || word.size() > 64)
      return FieldScan::kNotNumber;
    char buffer[65];
    word.copy(buffer, word.size());
    buffer[mantissa] = 'e';
    std::string_view spelled(buffer, word.size());
    if (!ScanFloat(spelled, &v) || !spelled.empty()) return FieldScan::kNotNumber;
  }
  *value = v;
  text.remove_prefix(word.size());
  return FieldScan::kNumber;
}

int FieldNumber(std::string_view line, std::string_view at)
{
  const size_t pos = static_cast<size_t>(at.data() - line.data());
  std::string_view rest = line;
  int field = 1;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    if (static_cast<size_t>(word.data() + word.size() - line.data()) > pos) break;
    field++;
  }
  return field;
}

}  // namespace kxf
