#include "vdm/vdm_Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <cstring>
#include <string>

namespace {

std::string Fixed(double x, int width, int trim, int* failed)
{
  char text[40] = "untouched";
  vdm_FormatFixed(x, width, trim, text, failed);
  return text;
}

TEST(vdm_Format, FixedNotation)
{
  struct Case {
    double x;
    int width, trim;
    const char* text;
    int failed;
  } cases[] = {
      {0, 8, 0, "0.", 0},
      {0, 8, 1, "0.", 0},
      {0, 8, 2, "", 0},
      {1.5, 8, 1, "1.5", 0},
      {1.5, 8, 0, "1.500000", 0},
      {-0.25, 8, 0, "-.250000", 0},
      {-0.25, 8, 1, "-.25", 0},
      {0.00001, 8, 0, "untouched", 1},
      {2e10, 16, 0, "untouched", 1},
      {1e10, 8, 0, "untouched", 1},
      {123.456, 30, 1, "123.456", 0},
      // No decimal fits: the point stays, and a tie goes to the even digit.
      {1234567.5, 8, 0, "1234568.", 0},
      {2345678.5, 8, 1, "2345678.", 0},
      {-234567.25, 8, 0, "-234567.", 0},
      {1e300 * 1e300, 8, 0, "untouched", 1},
  };
  for (const Case& c : cases) {
    int failed = -1;
    EXPECT_EQ(Fixed(c.x, c.width, c.trim, &failed), c.text) << c.x;
    EXPECT_EQ(failed, c.failed) << c.x;
  }
}

TEST(vdm_Format, FixedDigitsAreThoseOfPrintf)
{
  // Whatever decimals the width leaves, they are the C library's rounding of
  // x to that many decimals, down to the last one (halfway cases included).
  std::mt19937_64 random(28125);
  std::uniform_real_distribution<double> exponent(-4.0, 10.0);
  int checked = 0;
  for (int k = 0; k < 20000; ++k) {
    double x = std::pow(10.0, exponent(random)) * (random() % 2 ? 1 : -1);
    if (k % 4 == 0) x = std::round(x * 8.0) / 8.0 + 0.5;  // halfway digits
    if (x == 0.0) continue;                               // written "0." of its own
    for (int width : {8, 16}) {
      int failed = 0;
      const std::string text = Fixed(x, width, 0, &failed);
      if (failed) continue;
      const size_t point = text.find('.');
      ASSERT_NE(point, std::string::npos) << text;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%#.*f", int(text.size() - point - 1), x);
      std::string want = buf;
      const size_t zero = want[0] == '-' ? 1 : 0;
      if (want.compare(zero, 2, "0.") == 0) want.erase(zero, 1);
      EXPECT_EQ(text, want) << x << " in " << width;
      ++checked;
    }
  }
  EXPECT_GT(checked, 30000);
}

TEST(vdm_Format, ExponentAndFieldNotation)
{
  char text[40];
  vdm_FormatExp(1.5, 10, 2, 1, 0, text);
  EXPECT_STREQ(text, " 1.500E+00");  // ten characters in all
  vdm_FormatExp(-1.5e-7, 10, 3, 0, 1, text);
  EXPECT_STREQ(text, "-1.5e-007");
  vdm_FormatExp(0, 8, 1, 1, 2, text);
  EXPECT_STREQ(text, "");
  struct Case {
    double x;
    int width, upper, trim;
    const char* text;
  } cases[] = {
      {0.00001, 8, 1, 1, "1.0E-5"},   {1.5, 8, 1, 1, "1.5"},          {1.5, 8, 1, 0, "1.500000"},
      {-2.5e12, 8, 0, 1, "-2.5e+12"}, {123456.0, 8, 1, 1, "123456."}, {0, 8, 1, 2, ""},
  };
  for (const Case& c : cases) {
    vdm_FormatField(c.x, c.width, c.upper, c.trim, text);
    EXPECT_STREQ(text, c.text) << c.x;
  }
}

// A small deck field holds the value rounded to the nearest text of eight
// characters, either sign alike: truncated digits, a negative value sent to
// the exponent form with half its digits, or a carry that widens the text
// would each read back as another number.
TEST(vdm_Format, EightColumnFieldRoundsToNearest)
{
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {1.2345678, "1.234568"},
      {-1.2345678, "-1.23457"},
      {3.14159265358979, "3.141593"},
      {0.66666666, ".6666667"},
      {-0.66666666, "-.666667"},
      {9.9999999, "10."},
      {-9.9999999, "-10."},
      {0.99999999, "1."},
      {1234567.8, "1234568."},
      {-123456.78, "-123457."},
      {9999999.9, "1.0E+7"},
      {99999999.0, "1.0E+8"},
      {1.23456789e-5, "1.235E-5"},
      {9.99999e-5, "1.0E-4"},
      {-9.9996e-5, "-1.0E-4"},
      {0.000123456789, ".0001235"},
      {-2.5e12, "-2.5E+12"},
      {9.99996e9, "1.0E+10"},
      {-1.5e-7, "-1.5E-7"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {0.4999995, ".4999995"},
  };
  for (const Case& c : cases) {
    char text[40];
    vdm_FormatField(c.x, 8, 1, 1, text);
    EXPECT_STREQ(text, c.text) << c.x;
    EXPECT_LE(std::strlen(text), 8u) << c.x;
  }
  // a wide field rounds its exponent form's mantissa too
  char text[40];
  vdm_FormatField(1.23456789019e-13, 16, 1, 1, text);
  EXPECT_STREQ(text, "1.2345678902E-13");
}

TEST(vdm_Format, TrimmedCopy)
{
  char text[257];
  vdm_StringCopyTrim("  AB   \nCD", 20, text);
  EXPECT_STREQ(text, "AB");
  vdm_StringCopyTrim("  A B  ", 4, text);
  EXPECT_STREQ(text, "A");
  vdm_StringCopyTrim("     ", 5, text);
  EXPECT_STREQ(text, "");
  const std::string longer(300, 'x');
  vdm_StringCopyTrim(longer.c_str(), 300, text);
  EXPECT_EQ(std::string(text), longer.substr(0, 256));
}

TEST(vdm_Format, DecimalPointWhateverTheLocale)
{
  if (!std::setlocale(LC_NUMERIC, "de_DE.utf8")) GTEST_SKIP() << "no de_DE.utf8 locale";
  char fixed[40], field[40];
  int failed = 0;
  vdm_FormatFixed(-0.25, 8, 1, fixed, &failed);
  vdm_FormatField(0.00001, 8, 1, 1, field);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_STREQ(fixed, "-.25");
  EXPECT_STREQ(field, "1.0E-5");
}

}  // namespace
