// Label texts worked out by hand from the C formats and the trimming rules,
// in the C locale and under a decimal-comma locale, with the 16-byte limit
// of the caller's text; anchor offsets and bracket outlines.
#include "vis/vis_Label.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace vis_label_test {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// One value with the texts expected from vis_LabelFormat (compact) and vis_LabelFormatFull (full).
// With code 0, 1.5 keeps its five decimals in the full text, while the compact one has its
// trailing zeros cut back to " 1.5e+00"; 100 keeps one zero after the point, " 1.0e+02".
struct Row {
  int code;
  float value;
  // At most 15 characters, since the terminator takes the sixteenth byte. With code 1, 1e10 to
  // three decimals is exactly 15 long and stays fixed before trimming; the minus sign of -1e10
  // makes it 16, so that one changes to the exponent form.
  const char* compact;
  const char* full;
};

// The float nearest 1e11 is 99999997952; 1e10 is exact; 123456.7 is
// 123456.703125 (a tie: the full fixed form rounds it to even). Codes 5 and
// 6 cut the mantissa to the width instead of rounding it.
const Row kRows[] = {
    {0, 0.0f, "0.0", " 0.00000e+00"},
    {0, -0.0f, "0.0", "-0.00000e+00"},
    {0, 1.5f, " 1.5e+00", " 1.50000e+00"},
    {0, -1.5f, "-1.5e+00", "-1.50000e+00"},
    {0, 100, " 1.0e+02", " 1.00000e+02"},
    {0, 1e-5f, " 1.0e-05", " 1.00000e-05"},
    {0, 123456.7f, " 1.235e+05", " 1.23457e+05"},
    {0, -3e38f, "-3.0e+38", "-3.00000e+38"},
    {0, kNaN, " nan", " nan"},
    {0, -kInf, "-inf", "-inf"},
    {1, 0.0f, "0.0", " 0.00000"},
    {1, 1.5f, " 1.5", " 1.50000"},
    {1, -1.5f, "-1.5", "-1.50000"},
    {1, 100, " 100.0", " 100.00000"},
    {1, 0.5f, " 0.5", " 0.50000"},
    {1, 1e-5f, " 0.0", " 0.00001"},
    {1, 123456.7f, " 123456.703", "123456.70312"},
    // 15 characters still fit; 16 fall back to the exponent form.
    {1, 1e10f, "10000000000.0", " 1.00000e+10"},
    {1, -1e10f, "-1.0e+10", "-1.00000e+10"},
    {1, 1e11f, "99999997952.0", " 1.00000e+11"},
    {1, 1e20f, " 1.0e+20", " 1.00000e+20"},
    {1, -3e38f, "-3.0e+38", "-3.00000e+38"},
    {1, kInf, " inf", " inf"},
    {2, 0.0f, "0", " 0"},
    {2, 0.5f, " 0", " 0"},
    {2, -1.5f, "-1", "-1"},
    {2, 123456.7f, " 123456", " 123456"},
    {2, 2147483520.0f, " 2147483520", " 2147483520"},
    {2, -2147483648.0f, "-2147483648", "-2147483648"},
    // Outside the int range, NaN and infinities take the exponent form.
    {2, 2147483648.0f, " 2.147e+09", " 2.14748e+09"},
    {2, 1e10f, " 1.0e+10", " 1.00000e+10"},
    {2, kNaN, " nan", " nan"},
    {2, -kInf, "-inf", "-inf"},
    {3, 1.5f, " 1.5", " 1.500"},
    {3, 100, " 100.", " 100.0"},
    {3, 0.5f, " 0.5", " 0.5000"},
    {3, 1e-5f, " 1.0e-05", "1.000e-05"},
    {3, 123456.7f, " 1.23e+05", "1.235e+05"},
    {3, -1.5f, "-1.5", "-1.500"},
    {4, 1.5f, "", ""},
    {4, 0.0f, "", ""},
    {5, 1.5f, " 1.5e+00", " 1.50000e+00"},
    {5, -1.5f, "-1.5e+00", "-1.50000e+00"},
    {5, 123456.7f, " 1.23456e+05", " 1.23456e+05"},
    {5, 0.0f, "0.0", " 0.00000e+00"},
    {6, 1.5f, " 1.5e+000", " 1.5000e+000"},
    {6, 1e-5f, " 9.9999e-006", " 9.9999e-006"},
    {7, 1.5f, " 1.5", " 1.5000"},
    {7, 100, " 100.0", " 100.00"},
    {7, 123456.7f, " 1.2346e+05", " 1.2346e+05"},
    {7, 1e-5f, " 1.0e-05", " 1.0000e-05"},
    {8, 1.5f, "1.500       ", "1.50"},
    {8, -1.5f, "-1.500      ", "-1.50"},
    {8, 0.0f, "0.0", "0.00"},
    {8, 1e10f, "10000000000.0", "10000000000.00"},
    {8, 1e11f, "99999997952.0", "99999997952.00"},
    {8, 1e20f, " 1.0e+20", " 1.00000e+20"},
    {9, 1.5f, "", ""},
    {-1, 1.5f, "", ""},
};

// Formats into a 16-byte text inside a larger guarded buffer.
std::string Format(void (*f)(int, float, char*), int code, float value)
{
  // 16 bytes for the text and 32 guard bytes behind it, filled with a character that no expected
  // text contains.
  char buf[48];
  std::memset(buf, '#', sizeof buf);
  f(code, value, buf);
  // The length search is bounded, so a missing terminator fails the check instead of running past
  // the buffer.
  const size_t len = strnlen(buf, sizeof buf);
  EXPECT_LT(len, 16u);
  for (size_t i = 16; i < sizeof buf; ++i) EXPECT_EQ(buf[i], '#') << "byte " << i;
  return std::string(buf, len < 16 ? len : 16);
}

// Kept apart from the tests so that the same table is checked under two locales with identical
// expected texts.
void CheckRows()
{
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << "code " << r.code << ", value " << r.value);
    EXPECT_EQ(Format(vis_LabelFormat, r.code, r.value), r.compact);
    EXPECT_EQ(Format(vis_LabelFormatFull, r.code, r.value), r.full);
  }
}

TEST(vis_Label, FormatTable)
{
  CheckRows();
}

TEST(vis_Label, FormatTableUnderADecimalCommaLocale)
{
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  // Copied into a string at once, because a later setlocale call may overwrite the text its
  // returned pointer refers to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* got = nullptr;
  for (const char* n : names)
    if ((got = std::setlocale(LC_NUMERIC, n))) break;
  // A failed setlocale leaves the locale unchanged, so skipping here has nothing to restore.
  if (!got) GTEST_SKIP() << "no comma-decimal locale installed";
  CheckRows();
  // The locale belongs to the whole process and would otherwise carry over into later tests. The
  // row checks do not return early on a mismatch, so this line is still reached.
  std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(vis_Label, AnchorOffsets)
{
  const int cell[2] = {8, 13};
  // Three characters of width 8 make 24, and the height is 13. Each offset is zero, the full size
  // or half of it, negated; half of 13 is cut to 6.
  const int want[9][2] = {{-24, -6}, {0, -6},    {-12, 0}, {-12, -13}, {-12, -6},
                          {-24, 0},  {-24, -13}, {0, 0},   {0, -13}};
  for (int a = 0; a < 9; ++a) {
    int off[3] = {99, 99, 99};
    vis_LabelAnchorOffset("abc", cell, a, off);
    EXPECT_EQ(off[0], want[a][0]) << "anchor " << a;
    EXPECT_EQ(off[1], want[a][1]) << "anchor " << a;
    EXPECT_EQ(off[2], 0);
  }
  // Halves round towards zero.
  const int odd[2] = {5, 7};
  int off[3];
  vis_LabelAnchorOffset("abc", odd, 4, off);
  // The width is 3 x 5 = 15, whose half is cut to 7.
  EXPECT_EQ(off[0], -7);
  EXPECT_EQ(off[1], -3);
  // An anchor outside 0 to 8 gives no shift, but the offsets are still written.
  for (int a : {-1, 9, 100}) {
    int o[3] = {99, 99, 99};
    vis_LabelAnchorOffset("abc", cell, a, o);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 0);
  }
  const int huge[2] = {INT_MAX, INT_MIN};
  vis_LabelAnchorOffset("abc", huge, 0, off);
  // Three times INT_MAX does not fit, so the negated width stops at INT_MIN. Half of INT_MIN,
  // negated, is 2 to the power 30 and fits; the full height negated, under anchor 6, stops at
  // INT_MAX.
  EXPECT_EQ(off[0], INT_MIN);
  EXPECT_EQ(off[1], 1 << 30);
  vis_LabelAnchorOffset("abc", huge, 6, off);
  EXPECT_EQ(off[1], INT_MAX);
}

TEST(vis_Label, BracketOutlines)
{
  struct Case {
    int a, b, c, d;
    // The rows agree with X = b x c and Y = a x d: 3 x 4 = 12 and 2 x 5 = 10. X4 is X + 4. 65536 x
    // 65536 exceeds an int, so the products stop at the limits, and so does INT_MAX + 4.
    int X, Y, X4;
  };
  const Case cases[] = {
      {2, 3, 4, 5, 12, 10, 16},
      {0, 0, 0, 0, 0, 0, 4},
      {65536, 65536, 65536, 65536, INT_MAX, INT_MAX, INT_MAX},
      {-65536, 65536, -65536, 65536, INT_MIN, INT_MIN, INT_MIN + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    int left[12], right[12], frame[12];
    vis_LabelBrackets(c.a, c.b, c.c, c.d, left, right, frame);
    // Each outline is four points of x, y, z. The left bracket runs (4, -4), (0, -4), (0, Y), (4,
    // Y), open to the right; the right one mirrors it between X and X4, and the frame joins the
    // outer corners.
    const int wl[12] = {4, -4, 0, 0, -4, 0, 0, c.Y, 0, 4, c.Y, 0};
    const int wr[12] = {c.X, -4, 0, c.X4, -4, 0, c.X4, c.Y, 0, c.X, c.Y, 0};
    const int wf[12] = {0, -4, 0, c.X4, -4, 0, c.X4, c.Y, 0, 0, c.Y, 0};
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(left[i], wl[i]) << i;
      EXPECT_EQ(right[i], wr[i]) << i;
      EXPECT_EQ(frame[i], wf[i]) << i;
    }
  }
}

}  // namespace vis_label_test
