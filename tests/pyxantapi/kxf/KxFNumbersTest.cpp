// Number scanning of text rows against the C library's own "C"-locale conversions.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KxFNumbers_p.h"

namespace {

// Feeds short text fragments to the kxf scanners and checks both the value they store and how far
// they move the view they are given. A scan advances its string_view past what it took, so the
// tests measure the remaining length or call again on the same view to reach the next item. The C
// library's strtof serves as the reference for plain floats, while words and row fields are
// checked against written-out expectations.
TEST(KxFNumbers, FloatsMatchStrtof)
{
  // strtof follows LC_NUMERIC, so the reference values need the "C" locale. Under a locale with a
  // decimal comma it would stop at the point and read "-2.5" as -2.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  const char* cases[] = {"1",
                         "-2.5",
                         "+3",
                         ".5",
                         "5.",
                         "1e3",
                         "1e",
                         "1e+",
                         "-0",
                         "0x1p3",
                         "0x",
                         "inf",
                         "-INF",
                         "infinity",
                         "nan",
                         "1e39",
                         "-1e39",
                         "1e-50",
                         "1e-45",
                         "7.0064923e-46",
                         "3.4028235e38",
                         "1.17549435e-38",
                         "0.1",
                         "123456789012345678901234567890",
                         "  \t7.25x",
                         "x",
                         "-",
                         "+.e1",
                         "1.5,2",
                         "2.0000001192092896",
                         "0.30000001192092896",
                         "340282356779733661637539395458142568448",
                         "-0x1p3",
                         "0X1P-2",
                         "-.5",
                         "-nan",
                         "00x1",
                         "-0x",
                         "9e-46",
                         "-1e-39"};
  for (const char* text : cases) {
    char* end = nullptr;
    const float expected = std::strtof(text, &end);
    std::string_view view(text);
    // No case has the value -7, so a scan that reports success without storing anything fails the
    // comparisons below.
    float got = -7.0f;
    const bool scanned = kxf::ScanFloat(view, &got);
    // strtof leaves end at the start of the text when it converts nothing, as for "x" or "-". A
    // partial number still counts as scanned: "1e" gives 1 and leaves the "e".
    EXPECT_EQ(scanned, end != text) << text;
    if (!scanned) continue;
    // Leading blanks count as consumed. For "  \t7.25x" strtof stops after 7 of 8 characters, so
    // one character must be left in the view.
    EXPECT_EQ(static_cast<size_t>(end - text), std::strlen(text) - view.size()) << text;
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << text;
    } else {
      EXPECT_EQ(got, expected) << text;
      // -0 equals 0 in the comparison above; only the sign bit tells them apart.
      EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
    }
  }
}

TEST(KxFNumbers, Words)
{
  std::string_view line("a, b\t,,c d\r\n");
  std::string words;
  // An empty word ends the loop, so a run of separators has to be skipped as one. If "\t,," gave
  // an empty word, the loop would stop after "b".
  for (std::string_view w = kxf::NextWord(line); !w.empty(); w = kxf::NextWord(line))
    words += std::string(w) + "|";
  EXPECT_EQ(words, "a|b|c|d|");
}

// Row fields read whole: the 32-bit bounds, separators, Fortran exponents.
TEST(KxFNumbers, RowFieldsReadWhole)
{
  using kxf::FieldScan;
  // The expected values count only where the matching scan result is kNumber; the zeros in other
  // rows are fillers.
  const struct {
    const char* text;
    FieldScan asInt;
    int intValue;
    FieldScan asFloat;
    float floatValue;
  } cases[] = {
      {" 2147483647,", FieldScan::kNumber, 2147483647, FieldScan::kNumber, 2147483647.0f},
      {"-2147483648\t", FieldScan::kNumber, -2147483647 - 1, FieldScan::kNumber, -2147483648.0f},
      {"2147483648", FieldScan::kOutOfRange, 0, FieldScan::kNumber, 2147483648.0f},
      {"-99999999999999999999", FieldScan::kOutOfRange, 0, FieldScan::kNumber, -1e20f},
      {", ,\r\n", FieldScan::kNone, 0, FieldScan::kNone, 0.0f},
      {"+7", FieldScan::kNumber, 7, FieldScan::kNumber, 7.0f},
      {"-", FieldScan::kNotNumber, 0, FieldScan::kNotNumber, 0.0f},
      {"1.25D2", FieldScan::kNotNumber, 0, FieldScan::kNumber, 125.0f},
      {"-1.5d-1 2", FieldScan::kNotNumber, 0, FieldScan::kNumber, -0.15f},
      {"1.5D", FieldScan::kNotNumber, 0, FieldScan::kNotNumber, 0.0f},
      {"1.5E2D1", FieldScan::kNotNumber, 0, FieldScan::kNotNumber, 0.0f},
      {".52X257", FieldScan::kNotNumber, 0, FieldScan::kNotNumber, 0.0f},
      {"3x", FieldScan::kNotNumber, 0, FieldScan::kNotNumber, 0.0f},
      {"1-2", FieldScan::kNotNumber, 0, FieldScan::kNotNumber, 0.0f},
  };
  for (const auto& c : cases) {
    std::string_view ints(c.text);
    // A scan that finds no usable integer must leave this value untouched, which is checked for
    // kNone, kNotNumber and kOutOfRange alike.
    int i = -9;
    EXPECT_EQ(kxf::ScanIntField(ints, &i), c.asInt) << c.text;
    if (c.asInt == FieldScan::kNumber) EXPECT_EQ(i, c.intValue) << c.text;
    if (c.asInt != FieldScan::kNumber) EXPECT_EQ(i, -9) << c.text;
    // The integer scan may have moved its own view, so the float scan starts on a fresh one. The
    // same text can differ between the two: "2147483648" is out of range as an int but a valid
    // float.
    std::string_view floats(c.text);
    float f = -9.0f;
    EXPECT_EQ(kxf::ScanFloatField(floats, &f), c.asFloat) << c.text;
    if (c.asFloat == FieldScan::kNumber) EXPECT_EQ(f, c.floatValue) << c.text;
  }
  // Past a field the row goes on at its separator.
  std::string_view row("1, 2.5\t3");
  int a = 0;
  float b = 0.0f, d = 0.0f;
  EXPECT_EQ(kxf::ScanIntField(row, &a), FieldScan::kNumber);
  EXPECT_EQ(kxf::ScanFloatField(row, &b), FieldScan::kNumber);
  EXPECT_EQ(kxf::ScanFloatField(row, &d), FieldScan::kNumber);
  // The row is used up, so this scan gives kNone and has to leave d at 3 for the sum below.
  EXPECT_EQ(kxf::ScanFloatField(row, &d), FieldScan::kNone);
  // 1 * 100 + 25 + 3 = 128, so one wrong or shifted field changes the total.
  EXPECT_EQ(a * 100 + int(b * 10) + int(d), 128);
}

}  // namespace
