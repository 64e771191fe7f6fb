// The text the model writers make: exponents with three digits and widths over the whole
// number, the C locale, and model texts kept from becoming lines of their own.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "writers/vis_FwtContract.h"

namespace {

std::string F(const char* format, double value)
{
  std::string s;
  vis_fwt::Format(&s, format, value);
  return s;
}

TEST(FwtFormat, ExponentsHaveThreeDigitsAndTheWidthCoversTheWholeNumber)
{
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%e", 1.0, "1.000000e+000"},
      {"%16.8E", 210000.0, " 2.10000000E+005"},
      {"%16.9E", -1.5, "-1.500000000E+000"},  // 17 characters: the width is a minimum
      {"%-14.3e|", 0.00125, "1.250e-003    |"},
      {"%012.3e", -2.5e-7, "-02.500e-007"},
      {"%+e", 3e120, "+3.000000e+120"},  // already three digits
      {"%g", 1e-10, "1e-010"},
      {"%g", 12.5, "12.5"},  // no exponent, nothing added
      {"%8.3f", 3.14159, "   3.142"},
      {"%10e", 1.0 / 0.0, "       inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(F(c.format, c.value), c.text) << c.format;
}

// The fixed and exponent conversions the writers format most take their own road; over
// random numbers (raw bit patterns, decimals, ties, huge and tiny values) it gives exactly
// what printf in the C locale gives, with the exponent widened to three digits and the
// width taken over the whole number.
TEST(FwtFormat, RealConversionsMatchPrintfOverRandomNumbers)
{
  struct Conversion {
    const char* format;  // as the writer gives it
    const char* bare;    // without the width
    int width;           // negative: left-justified
  };
  const Conversion conversions[] = {
      {"%e", "%e", 0},          {"%E", "%E", 0},           {"%16.9E", "%.9E", 16},
      {"%-14.3e", "%.3e", -14}, {"%.0e", "%.0e", 0},       {"%23.15E", "%.15E", 23},
      {"%le", "%le", 0},        {"%.17e", "%.17e", 0},     {"%f", "%f", 0},
      {"%12.4f", "%12.4f", 0},  {"%-10.2f", "%-10.2f", 0}, {"%.0f", "%.0f", 0},
      {"%F", "%F", 0},          {"%30.20f", "%30.20f", 0}};
  std::mt19937_64 random(20261231);
  std::vector<double> values = {0.0,      -0.0, 0.5,   1.5,   2.5,     -2.5,  1e-320, 9.9999995,
                                999999.5, 1e22, 1e100, 1e300, -1e-300, 0.125, 5e-7,   123456789.0};
  for (int k = 0; k < 400; ++k) {
    uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
    values.push_back(double(int64_t(random() % 2000001) - 1000000) / 1000.0);
    values.push_back(double(int64_t(random() % 20001) - 10000) + 0.5);
    values.push_back(std::ldexp(double(random() % 1000000), int(random() % 200) - 100));
  }
  for (const Conversion& c : conversions)
    for (double x : values) {
      char text[512];
      std::snprintf(text, sizeof text, c.bare, x);
      std::string expected = text;
      const size_t e = expected.find_first_of("eE");
      if (e != std::string::npos && expected.size() == e + 4) expected.insert(e + 2, "0");
      const size_t width = size_t(std::abs(c.width));
      if (expected.size() < width)
        expected = c.width < 0 ? expected + std::string(width - expected.size(), ' ')
                               : std::string(width - expected.size(), ' ') + expected;
      std::string got;
      vis_fwt::Format(&got, c.format, x);
      ASSERT_EQ(got, expected) << c.format << " " << std::hexfloat << x;
    }
}

TEST(FwtFormat, MixedConversionsKeepTheirOrderAndTypes)
{
  std::string s;
  vis_fwt::Format(&s, "GRID*   %16d%16s%16.9E%%%c %ld %*d|%-5s|%.2s", 17, "", 1.25, 'x',
                  123456789012L, 4, 7, "ab", "xyz");
  EXPECT_EQ(
      s, "GRID*                 17                1.250000000E+000%x 123456789012    7|ab   |xy");
}

TEST(FwtFormat, ADecimalCommaLocaleChangesNothing)
{
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no decimal-comma locale installed";
  std::string s;
  vis_fwt::Format(&s, "%f %e", 1.5, 1.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(s, "1.500000 1.500000e+000");
}

TEST(FwtText, ModelTextsStayOnTheirLine)
{
  EXPECT_EQ(vis_fwt::LineText("title\nBEGIN BULK\r\n", 0, nullptr), "title BEGIN BULK  ");
  EXPECT_EQ(vis_fwt::LineText("*STEP, NLGEOM", 0, "*"), "STEP, NLGEOM");
  EXPECT_EQ(vis_fwt::LineText("  /SYS,rm -rf", 0, "/!"), "  SYS,rm -rf");
  EXPECT_EQ(vis_fwt::LineText("!*!x", 0, "*!"), "x");
  EXPECT_EQ(vis_fwt::LineText("abcdefgh", 5, nullptr), "abcde");
  EXPECT_EQ(vis_fwt::LineText(nullptr, 0, "*"), "");
  EXPECT_EQ(vis_fwt::NameText("set 1,TYPE=x.y-z", 0), "set_1_TYPE_x.y-z");
  EXPECT_EQ(vis_fwt::NameText("long_name", 4), "long");
}

}  // namespace
