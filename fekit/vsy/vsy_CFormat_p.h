#pragma once
// Kit-internal: printf/scanf-style formatting in the C locale whatever locale the
// process runs in (a GUI toolkit may switch it to one with a decimal comma). The
// format is always a literal of the kit, never outside text.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

int vsy_CFormatPrint(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vsy_CFormatString(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int vsy_CFormatScan(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int vsy_CFormatFileScan(FILE* stream, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// "%d" and "%le" of vsy_CFormatScan for one number at the start of text, with the same
// answers: 1 and the value, or 0. Plain decimal numbers (a sign, digits, a point, an
// exponent) are converted in place without the locale switch and the scanf machinery;
// anything else (leading blanks, hexadecimal, a value out of range) goes to
// vsy_CFormatScan itself.
int vsy_CFormatScanInt(const char* text, int* value);
int vsy_CFormatScanDouble(const char* text, double* value);
// vsy_CFormatScanDouble of the first `length` characters of text, which the
// caller knows: no length scan. text is terminated all the same (at or after
// them), for the cases that go to vsy_CFormatScan.
int vsy_CFormatScanDoubleN(const char* text, size_t length, double* value);
// The decimal number at the start of [text, end) (an optional minus sign, digits with or
// without a point, an optional exponent), read as the full conversion reads its longest
// such prefix, when its digits make an integer below 2^53 and its power of ten lies
// within 10^-22 .. 10^22: both are then exact doubles and one multiplication or division
// rounds the value as the full conversion does. False, with value untouched, for every
// other text (more digits, a larger power, no digit), which takes the full conversion.
// *stop (when stop is not null) is where the number read ends.
bool vsy_CFormatQuickDecimal(const char* text, const char* end, double* value,
                             const char** stop = nullptr);
// The value digits x 10^scale (negated when negative is set), exact as above, for
// a scanner of its own number forms: false when the digits pass 2^53 or the power of
// ten 10^22 (zero digits take any power).
bool vsy_CFormatExactDecimal(uint64_t digits, int scale, bool negative, double* value);

// Decimal digits a word at a time, for scanners of their own number forms: w holds eight
// characters, the first in its lowest byte (the kit builds for little-endian machines).
// The high bit of every byte of w that is no decimal digit.
[[gnu::always_inline]] inline uint64_t vsy_CFormatNonDigits(uint64_t w)
{
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  constexpr uint64_t ones = 0x0101010101010101ull;
  // a byte is a digit when its distance from '0' is under 10: the low seven bits are added
  // apart, so that no carry crosses into the next byte
  const uint64_t x = w ^ (ones * '0');
  return (((x & (ones * 0x7F)) + ones * 0x76) | x) & (ones * 0x80);
}

// The value of the n (0 to 8) digits in the lowest bytes of w, the first lowest; the bytes
// above them may hold anything.
[[gnu::always_inline]] inline uint64_t vsy_CFormatDigitsValue(uint64_t w, int n)
{
  if (n == 0) return 0;
  // the digits to the top bytes, zeros before them, then combined pairwise
  constexpr uint64_t ones = 0x0101010101010101ull;
  const int shift = 8 * (8 - n);
  uint64_t v = (w << shift) - ((ones * '0') << shift);
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}
