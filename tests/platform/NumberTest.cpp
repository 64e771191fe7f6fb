/*
 * Checks number formatting, parsing and exponent widening, the first two while the process runs
 * under a comma-decimal locale. The fixture switches the locale before a test and restores it
 * after, so expected texts with a point show that the platform functions ignore the locale. The
 * remaining tests need no fixture.
 */
#include "platform/Number.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

// Switches the process to a locale that writes ',' as the decimal separator, as a GUI
// toolkit does for a user with such a locale.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A null name only queries. The result is copied because later setlocale calls may overwrite
    // the returned string.
    m_old = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
      if (std::setlocale(LC_ALL, name)) {
        m_found = true;
        break;
      }
    }
    if (!m_found) GTEST_SKIP() << "no locale with ',' as decimal separator is installed";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_STREQ(buf, "1,5") << "the switched locale should use ','";
  }
  void TearDown() override { std::setlocale(LC_ALL, m_old.c_str()); }

 private:
  std::string m_old;
  bool m_found = false;
};

TEST_F(CommaLocale, FormattingUsesPoint)
{
  struct {
    const char* spec;
    double v;
    const char* out;
  } cases[] = {{"%f", 1.5, "1.500000"},
               {"%.3e", 12345.678, "1.235e+04"},
               {"%g", 0.25, "0.25"},
               {"%-8.2f|", 3.14159, "3.14    |"},
               {"%+.1f", 2.0, "+2.0"}};
  for (const auto& c : cases) EXPECT_EQ(platform::FormatDouble(c.spec, c.v), c.out) << c.spec;
  EXPECT_EQ(platform::FormatInt("%05lld", 42), "00042");
}

TEST_F(CommaLocale, ParsingUsesPoint)
{
  size_t used = 0;
  EXPECT_DOUBLE_EQ(platform::ParseDouble("2.75rest", &used), 2.75);
  EXPECT_EQ(used, 4u);
  // Parsing stops at the comma, so "2,75" gives 2 with one character used.
  EXPECT_DOUBLE_EQ(platform::ParseDouble("2,75", &used), 2.0);
  EXPECT_EQ(used, 1u);
  // Skipped blanks count as used: two blanks and "-17" make 5.
  EXPECT_EQ(platform::ParseInt("  -17x", &used), -17);
  EXPECT_EQ(used, 5u);
  platform::ParseInt("abc", &used);
  EXPECT_EQ(used, 0u);
}

TEST(Number, NeverCutsLongOutput)
{
  std::string s = platform::FormatDouble("%f", 1e300);
  // 1e300 prints 301 digits, then the point and six decimals.
  EXPECT_EQ(s.size(), 301u + 7u);
  EXPECT_EQ(s.substr(0, 2), "10");
}

TEST(Number, WidenExponents)
{
  // Two exponent digits after a number become three. A single digit, as in "e+1", three digits, or
  // an exponent with no number before it stay unchanged.
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"1.5e+03", "1.5e+003"},        {"1.5E-7", "1.5E-007"},
               {"2e+100", "2e+100"},           {"x e+1 1e+12 end", "x e+1 1e+012 end"},
               {"no exponent", "no exponent"}, {"e+05", "e+05"}};
  for (const auto& c : cases) {
    std::string s = c.in;
    platform::WidenExponents(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

}  // namespace
