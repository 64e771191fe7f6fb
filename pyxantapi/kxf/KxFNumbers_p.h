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

// "%f": skips white space and reads a float exactly as strtof does in the "C" locale
// (decimal, hexadecimal, "inf", "nan"). False (text unchanged) when no number follows.
bool ScanFloat(std::string_view& text, float* value);
// The next word (fields end at a blank, tab or comma; empty fields are skipped); empty
// at the end of the text. Line-end characters belong to no word.
std::string_view NextWord(std::string_view& text);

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
