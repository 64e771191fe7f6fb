/*
 * Checks small helpers for arrays, type codes, bit and digit masks, byte order, exchange headers,
 * matrix printing and file offsets against values worked out by hand. The tests don't depend on
 * each other, but inside a test buffers are reused, so later expectations rest on what earlier
 * calls left there. Tests that need a file write to a temporary stream, rewind it and read it
 * back. The byte-order cases expect a little-endian machine.
 */
#include "vsy/vsy_MemUtil.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(MemUtil, DoublesToFloatsFlushesTinyValuesAndNaN)
{
  // 1e-37 is still a normal float, so the plain conversion would keep it: the zero comes from the
  // helper, whose limit lies between 1e-37 and 2e-37.
  const double in[] = {1e-37, -1e-37, std::nan(""), 2e-37, 1.5, -3.25};
  float out[6];
  vsy_DoublesToFloats(in, out, 6);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], float(2e-37));
  EXPECT_EQ(out[4], 1.5f);
  EXPECT_EQ(out[5], -3.25f);
}

TEST(MemUtil, CopiesFillsAndZeroesIgnoreNonPositiveCounts)
{
  int a[4] = {1, 2, 3, 4};
  int b[4] = {0, 0, 0, 0};
  // The count is handed back as given, even when it is negative and nothing is copied.
  EXPECT_EQ(vsy_CopyInts(a, b, 3), 3);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(vsy_CopyInts(a, b, -2), -2);
  EXPECT_EQ(vsy_FillInts(b, 2, 9), 2);
  EXPECT_EQ(b[1], 9);
  // The fill stopped after two elements, so the 3 from the copy is still there.
  EXPECT_EQ(b[2], 3);
  vsy_ZeroInts(b, 0);
  EXPECT_EQ(b[0], 9);
  double d[3];
  EXPECT_EQ(vsy_FillDoubles64(d, 3, 0.5), 3);
  // Clears two of the three doubles, so d[2] shows that the count is respected.
  vsy_ZeroDoubles64(d, 2);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[2], 0.5);
  void* p[2] = {a, b};
  void* q[2] = {nullptr, nullptr};
  EXPECT_EQ(vsy_CopyPtrs(p, q, 2), 2);
  EXPECT_EQ(q[1], b);
  char c[4] = "abc";
  // Only two bytes change; the third letter and the terminator stay, which keeps c a valid string.
  vsy_FillBytes(c, 2, 'z');
  EXPECT_STREQ(c, "zzc");
}

TEST(MemUtil, DataTypeSizesAndZeroing)
{
  // Pairs of type code and size in bytes.
  const int expected[][2] = {{1, 4},  {2, 4}, {3, 4}, {4, 8},  {5, 1}, {6, 8},
                             {7, 16}, {8, 8}, {9, 2}, {10, 8}, {14, 3}};
  for (const auto& e : expected) {
    int size = -1;
    vsy_DataTypeSize(e[0], &size);
    EXPECT_EQ(size, e[1]) << "code " << e[0];
  }
  // An unknown code leaves the output untouched, so callers must preset the size to notice it.
  for (int code : {0, 11, 12, 13, 15, 99, -1}) {
    int size = -7;
    vsy_DataTypeSize(code, &size);
    EXPECT_EQ(size, -7) << "code " << code;
  }
  unsigned char buf[48];
  std::memset(buf, 0xff, sizeof buf);
  vsy_ZeroDataType(buf, 3, 5);  // code 5 is left alone
  EXPECT_EQ(buf[0], 0xff);
  // Three elements of 3 bytes clear the bytes 0 to 8, and byte 9 keeps its 0xff.
  vsy_ZeroDataType(buf, 3, 14);  // 3 bytes each
  EXPECT_EQ(buf[8], 0);
  EXPECT_EQ(buf[9], 0xff);
  // Two elements of 16 bytes clear 32 bytes; the rest of the 48-byte buffer acts as a guard.
  vsy_ZeroDataType(buf, 2, 7);
  EXPECT_EQ(buf[31], 0);
  EXPECT_EQ(buf[32], 0xff);
}

TEST(MemUtil, BitsAndDigitSets)
{
  int ints[32];
  // The lowest bit comes first: 1010 in binary gives 0, 1, 0, 1.
  vsy_BitsToInts(4, 0b1010, ints);
  EXPECT_EQ(std::vector<int>(ints, ints + 4), (std::vector<int>{0, 1, 0, 1}));
  // The top bit makes the value negative as an int, yet it must appear as a plain 1 in the last
  // place.
  vsy_BitsToInts(32, int(0x80000000u), ints);
  EXPECT_EQ(ints[31], 1);
  int mask = 0;
  // Reads the first four ints of the call above, all 0, since only ints[31] was set.
  vsy_IntsToBits(4, ints, &mask);
  EXPECT_EQ(mask, 0);
  const int flags3[] = {1, 1, 1};
  int number = 0;
  // Each set flag contributes its position, counted from 1, as a decimal digit: three flags give
  // 123, and flags 1 and 3 give 13.
  vsy_FlagsToDigits(3, flags3, &number);
  EXPECT_EQ(number, 123);
  const int flags101[] = {1, 0, 1};
  vsy_FlagsToDigits(3, flags101, &number);
  EXPECT_EQ(number, 13);
  // Positions 10 and up have no single digit: a set flag there gives -1
  // (10 set flags used to give 1234567900, which reads back as flags 1 to 9;
  // flag 12 alone gave 12, which reads back as flags 1 and 2).
  const std::vector<int> ones(32, 1);
  struct Digits {
    int n;
    int number;
  } digits[] = {{9, 123456789}, {10, -1}, {11, -1}, {19, -1}, {32, -1}};
  for (const Digits& d : digits) {
    vsy_FlagsToDigits(d.n, ones.data(), &number);
    EXPECT_EQ(number, d.number) << d.n;
  }
  std::vector<int> high(12, 0);
  high[11] = 1;
  vsy_FlagsToDigits(12, high.data(), &number);
  EXPECT_EQ(number, -1);
  high[11] = 0;
  high[8] = 1;  // the ninth flag still has its digit
  // Having more than nine flags is no error by itself; only a set flag beyond the ninth is.
  vsy_FlagsToDigits(12, high.data(), &number);
  EXPECT_EQ(number, 9);

  int f[3];
  vsy_DigitsToFlags(3, 123, f);
  EXPECT_EQ(std::vector<int>(f, f + 3), (std::vector<int>{1, 1, 1}));
  // The order of the digits doesn't matter, and 0 marks no flag: 203 sets flags 2 and 3.
  vsy_DigitsToFlags(3, 203, f);
  EXPECT_EQ(std::vector<int>(f, f + 3), (std::vector<int>{0, 1, 1}));
  vsy_DigitsToFlags(3, 9, f);  // a digit above n marks nothing
  EXPECT_EQ(std::vector<int>(f, f + 3), (std::vector<int>{0, 0, 0}));
  // A negative number clears the flags instead of using its digits.
  vsy_DigitsToFlags(3, -12, f);
  EXPECT_EQ(std::vector<int>(f, f + 3), (std::vector<int>{0, 0, 0}));

  // With a first argument of 1 the digits name the bits to leave out: digit 2 is bit 1, so bits 0
  // and 2 of the three remain, which is 5. With 0, the digits 1 and 3 name those same bits
  // directly.
  vsy_DigitsToBits(1, 3, 2, &mask);
  EXPECT_EQ(mask, 5);
  vsy_DigitsToBits(0, 3, 13, &mask);
  EXPECT_EQ(mask, 5);
}

TEST(MemUtil, ByteOrder)
{
  int little = -1;
  vsy_IsLittleEndian(&little);
  EXPECT_EQ(little, 1);

  unsigned char w[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  vsy_Swap4(w, 10);  // the trailing partial word stays
  EXPECT_EQ(std::vector<int>(w, w + 10), (std::vector<int>{4, 3, 2, 1, 8, 7, 6, 5, 9, 10}));
  unsigned char e[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  vsy_Swap8(e, 9);
  EXPECT_EQ(std::vector<int>(e, e + 9), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 9}));

  int r[5] = {1, 2, 3, 4, 5};
  // Source and target are the same array, so the reversal must work in place.
  vsy_ReverseInts(r, r, 5);
  EXPECT_EQ(std::vector<int>(r, r + 5), (std::vector<int>{5, 4, 3, 2, 1}));

  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const double one = 1.0;
  EXPECT_EQ(vsy_NotFiniteDouble(&inf), 1);
  EXPECT_EQ(vsy_NotFiniteDouble(&nan), 1);
  EXPECT_EQ(vsy_NotFiniteDouble(&one), 0);
  const float finf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(vsy_NotFiniteFloat(&finf), 1);

  const int big = 16777216;  // bytes 0, 0, 0, 1
  const int small = 1;
  const int zero = 0;
  EXPECT_EQ(vsy_SwapTestInt(&big), 1);
  EXPECT_EQ(vsy_SwapTestInt(&small), 0);
  // Zero looks the same in both byte orders, so the answer is -1, neither swapped nor plain.
  EXPECT_EQ(vsy_SwapTestInt(&zero), -1);
  const int minInt = std::numeric_limits<int>::min();
  EXPECT_EQ(vsy_SwapTestInt(&minInt), 1);

  double swapped = 3.5;
  vsy_Swap8(&swapped, 8);
  EXPECT_EQ(vsy_SwapTestDouble(&swapped), 1);
  const double plain = 3.5;
  EXPECT_EQ(vsy_SwapTestDouble(&plain), 0);
  const double dz = 0.0;
  EXPECT_EQ(vsy_SwapTestDouble(&dz), -1);
  // Infinity is judged as swapped although its bytes are in the machine's order.
  EXPECT_EQ(vsy_SwapTestDouble(&inf), 1);
  float fs = 2.0f;
  vsy_Swap4(&fs, 4);
  EXPECT_EQ(vsy_SwapTestFloat(&fs), 1);
}

TEST(MemUtil, GrowSizeIsOdd)
{
  int s = 0;
  // Both results fit growth by half, made odd: 11 + 5 = 16 becomes 17, and 17 + 8 = 25 is odd
  // already.
  vsy_GrowSize(11, &s);
  EXPECT_EQ(s, 17);
  vsy_GrowSize(17, &s);
  EXPECT_EQ(s, 25);
}

// Owns a temporary file that disappears when it is closed, so each block that declares one starts
// with an empty file.
struct HeaderFile {
  FILE* f = std::tmpfile();
  ~HeaderFile() { std::fclose(f); }
};

TEST(ExchangeHeader, TextBinarySwappedAndForeign)
{
  // The -5 values show whether a read stored anything.
  int kind, swapped, value = -5, third = -5;
  {
    HeaderFile h;
    // A kind of -1 writes the header as a text line, "7946 0 444".
    vsy_HeaderWrite(h.f, -1, 0);
    std::fputs("rest\n", h.f);
    std::rewind(h.f);
    vsy_HeaderRead(h.f, &kind, &swapped, &value, &third);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(swapped, 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(third, 444);
    char line[16] = {};
    // The header read must stop right behind its own line, so the next line is still whole.
    ASSERT_NE(std::fgets(line, sizeof line, h.f), nullptr);
    EXPECT_STREQ(line, "rest\n");
    std::rewind(h.f);
    char head[32] = {};
    ASSERT_NE(std::fgets(head, sizeof head, h.f), nullptr);
    EXPECT_STREQ(head, "7946 0 444\n");
  }
  {
    HeaderFile h;
    vsy_HeaderWrite(h.f, 0, 77);
    // Three 4-byte words. The kind written as 0 is read back as -2.
    EXPECT_EQ(std::ftell(h.f), 12);
    std::rewind(h.f);
    vsy_HeaderRead(h.f, &kind, &swapped, &value, &third);
    EXPECT_EQ(kind, -2);
    EXPECT_EQ(swapped, 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(third, 444);
  }
  {
    HeaderFile h;
    int words[3] = {7946, 12, 444};
    // Reversing the words makes the reader see a mirrored 7946, from which it must detect the
    // order and swap the value and third word too.
    vsy_Swap4(words, sizeof words);  // written on a machine of the other order
    std::fwrite(words, 4, 3, h.f);
    std::rewind(h.f);
    vsy_HeaderRead(h.f, &kind, &swapped, &value, &third);
    EXPECT_EQ(kind, -2);
    EXPECT_EQ(swapped, 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(third, 444);
  }
  // The first text has the 12 bytes of a binary header but the wrong first word; the other two are
  // too short.
  for (const char* foreign : {"hello world\n", "79", "7946"}) {
    HeaderFile h;
    std::fputs(foreign, h.f);
    std::rewind(h.f);
    value = third = -5;
    vsy_HeaderRead(h.f, &kind, &swapped, &value, &third);
    EXPECT_EQ(kind, 0) << foreign;  // "7946" alone has no three words
    EXPECT_EQ(value, -5) << foreign;
    EXPECT_EQ(third, -5) << foreign;
    // The stream is put back to the start, so a caller can go on to read the file as something
    // else.
    EXPECT_EQ(std::ftell(h.f), 0) << foreign;
  }
}

TEST(MatrixPrint, DoublesUseTheWideFormUpToThreeColumns)
{
  kittest::PrintCapture capture;
  const double m[] = {1, 2, 3, 4, 5, 6, 7, 8};
  vsy_PrintDoubles(m, 3, 1, "three");
  // Four columns switch to the short form, and a null title prints no title line.
  vsy_PrintDoubles(m, 4, 2, nullptr);
  // The lower triangle row by row: 1, then 2 and 3.
  const double sym[] = {1, 2, 3};
  vsy_PrintSymDoubles(sym, 2, "sym");
  EXPECT_EQ(
      capture.Text(),
      "three\n    1.0000000000000000e+00    2.0000000000000000e+00    3.0000000000000000e+00\n"
      "  1.00000e+00  2.00000e+00  3.00000e+00  4.00000e+00\n"
      "  5.00000e+00  6.00000e+00  7.00000e+00  8.00000e+00\n"
      "sym\n  1.00000e+00\n  2.00000e+00  3.00000e+00\n");
}

TEST(MatrixPrint, IntsAndFloatsGoToStandardOutput)
{
  const int m[] = {1, -22, 333, 4};
  const float f[] = {0.5f, -2.0f, 1.0f, 3.0f};
  ::testing::internal::CaptureStdout();
  vsy_PrintInts(m, 2, 2, "ints");
  vsy_PrintFloats(f, 2, 1, nullptr);
  vsy_PrintFloatPairs(f, 1, 2, "pairs");
  // The text must leave the stream's buffer to reach the place that gtest redirected.
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ints\n          1        -22\n        333          4\n"
            " 5.000000e-01 -2.000000e+00\n"
            "pairs\n 5.000000e-01 -2.000000e+00 \n 1.000000e+00 3.000000e+00 \n");
}

TEST(FileSeek64, SeeksAndTellsPastFourGigabytesOfOffsetArithmetic)
{
  HeaderFile h;
  std::fputs("abcdef", h.f);
  EXPECT_EQ(vsy_FileSeek64(h.f, 2, SEEK_SET), 0);
  EXPECT_EQ(vsy_FileTell64(h.f), 2);
  EXPECT_EQ(std::fgetc(h.f), 'c');
  // A seek before the start is refused with a nonzero result, unlike a seek past the end.
  EXPECT_NE(vsy_FileSeek64(h.f, -100, SEEK_SET), 0);
  // 5 * 2^32 doesn't fit in 32 bits. Seeking there is allowed in a 6-byte file and doesn't make it
  // grow.
  EXPECT_EQ(vsy_FileSeek64(h.f, int64_t(5) << 32, SEEK_SET), 0);
  EXPECT_EQ(vsy_FileTell64(h.f), int64_t(5) << 32);
}

// A read by position neither moves the stream nor is answered from what the stream
// buffered; at the file's end it gives what is there.
TEST(FileReadAt, ReadsBesideTheStream)
{
  HeaderFile h;
  std::fputs("abcdefgh", h.f);
  // A read by position sees the file and not the stream's buffer, so the text has to be written
  // out first.
  std::fflush(h.f);
  ASSERT_EQ(vsy_FileSeek64(h.f, 1, SEEK_SET), 0);
  ASSERT_EQ(std::fgetc(h.f), 'b');  // the stream has buffered the file now
  char out[8] = {};
  EXPECT_EQ(vsy_FileReadAt(h.f, 4, out, 3), 3);
  EXPECT_EQ(std::string(out, 3), "efg");
  // The stream had read up to offset 2, so it goes on with 'c' although "efg" was read in between.
  EXPECT_EQ(std::fgetc(h.f), 'c');
  EXPECT_EQ(vsy_FileTell64(h.f), 3);
  // Two of the 8 bytes lie behind offset 6. Past the end the count is 0; a negative offset or a
  // null stream gives -1.
  EXPECT_EQ(vsy_FileReadAt(h.f, 6, out, 8), 2);
  EXPECT_EQ(vsy_FileReadAt(h.f, 20, out, 8), 0);
  EXPECT_EQ(vsy_FileReadAt(h.f, -1, out, 1), -1);
  EXPECT_EQ(vsy_FileReadAt(nullptr, 0, out, 1), -1);
}

}  // namespace
