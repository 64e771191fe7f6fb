#pragma once
// Number scanning over the bytes of a KxF text line, the way the C library's scanf
// conversions read them in the "C" locale ("%d", "%f"), without a locale and without
// building a string per line. Internal to the KxF layer.
#include <climits>
#include <string_view>

namespace kxf {

// Scanf's white space: blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsScanSpace(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Fields of the word-wise readers end at a blank, a tab or a comma.
inline bool IsWordSeparator(char c)
{
  return c == ' ' || c == '\t' || c == ',';
}

// "%d": skips white space, reads an optionally signed decimal integer and moves `text`
// past it. Values beyond the int range saturate. False (text unchanged) when no digit
// follows.
inline bool ScanInt(std::string_view& text, int* value)
{
  size_t p = 0;
  while (p < text.size() && IsScanSpace(text[p])) p++;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  const size_t digits = p;
  long long v = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    if (v <= 100000000000LL) v = v * 10 + (text[p] - '0');
    p++;
  }
  if (p == digits) return false;
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *value = static_cast<int>(v);
  text.remove_prefix(p);
  return true;
}
// "%f": skips white space and reads a float exactly as strtof does in the "C" locale
// (decimal, hexadecimal, "inf", "nan"). False (text unchanged) when no number follows.
bool ScanFloat(std::string_view& text, float* value);
// The next word (fields end at a blank, tab or comma; empty fields are skipped); empty
// at the end of the text. Line-end characters belong to no word.
std::string_view NextWord(std::string_view& text);
// A word read as a number: its leading number, `fallback` when it starts with none. Only
// the scene-item records of an *INTERNALSTRING block still read their numbers so: their
// lines are the block's text, not lines of the file, so that a refusal could not name
// where the file holds them.
int WordToInt(std::string_view word, int fallback);

// How the next field of a data row read: one whole number; none (the row ends there); a
// field that is not one whole number ("1X.0", "1.5" for an integer); an integer beyond the
// 32-bit range. A reader refuses the last two rather than make a value of them.
enum class FieldScan { kNumber, kNone, kNotNumber, kOutOfRange };
// The next field of a row (fields end at white space or a comma, empty fields are skipped,
// as NextWord takes them) read whole. `text` moves past the field unless it is kNone; a
// real takes a Fortran exponent ("1.5D+03") as the E it stands for.
FieldScan ScanIntField(std::string_view& text, int* value);
FieldScan ScanFloatField(std::string_view& text, float* value);
// The place (1 the first) among the fields of `line` of the field that `at`, a part of the
// line, starts in or before, counted as the row readers count fields.
int FieldNumber(std::string_view line, std::string_view at);

}  // namespace kxf
