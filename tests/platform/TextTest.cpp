/*
 * Tests text conversion between UTF-16, UTF-8, Latin-1 and wide strings, then case mapping and
 * blank detection. Well-formed text must survive the way there and back, while malformed input
 * must give a fixed replacement instead of being dropped.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const Utf8Case& c, std::ostream* os)
{
  *os << c.name;
}

class Utf16Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf16Utf8, ConvertsBothWays)
{
  const auto& c = GetParam();
  EXPECT_EQ(platform::Utf16ToUtf8(c.utf16), c.utf8);
  EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.utf16);
}

// The "pair" text is split before "b" because a hex escape takes every hex digit that follows, and
// "b" is one. The lambda makes the case name part of the test name, so names must be unique and
// free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Utf8,
    ::testing::Values(Utf8Case{"empty", u"", ""}, Utf8Case{"ascii", u"abc", "abc"},
                      Utf8Case{"latin1", u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
                      Utf8Case{"bmp", u"\u20ac\u4e2d", "\xe2\x82\xac\xe4\xb8\xad"},
                      Utf8Case{"pair", u"a\U0001F600b",
                               "a\xf0\x9f\x98\x80"
                               "b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Utf8, UnpairedSurrogatesBecomeReplacement)
{
  // A high surrogate followed by a letter and a low one at the end: each becomes U+FFFD, which is
  // EF BF BD in UTF-8.
  const char16_t lone[] = {u'x', 0xD83D, u'y', 0xDE00};
  EXPECT_EQ(platform::Utf16ToUtf8(lone, 4), "x\xef\xbf\xbdy\xef\xbf\xbd");
}

TEST(Utf16Utf8, MalformedUtf8BecomesReplacement)
{
  // A malformed sequence gives one replacement however many bytes it has: two for the overlong
  // form, three for the surrogate.
  struct {
    const char* in;
    std::u16string out;
  } cases[] = {
      {"\xff", u"\ufffd"},         {"a\xc3", u"a\ufffd"},  // truncated sequence at the end
      {"\xc3(", u"\ufffd("},                               // bad continuation keeps the next byte
      {"\xc0\xaf", u"\ufffd"},                             // overlong
      {"\xed\xa0\x80", u"\ufffd"},                         // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToUtf16(std::string(c.in)), c.out) << c.in;
}

TEST(Latin1, UnitsAbove255HaveNoNarrowForm)
{
  std::string out;
  std::u16string ok = u"caf\u00e9\u00ff";
  EXPECT_TRUE(platform::Utf16ToLatin1(ok.data(), ok.size(), out));
  EXPECT_EQ(out, "caf\xe9\xff");
  EXPECT_EQ(platform::Latin1ToUtf16(out.data(), out.size()), ok);
  // U+0100 is the first unit past Latin-1. The call reports failure but still fills the output,
  // with '?' in that place.
  std::u16string bad = u"a\u0100b";
  EXPECT_FALSE(platform::Utf16ToLatin1(bad.data(), bad.size(), out));
  EXPECT_EQ(out, "a?b");
}

TEST(Wide, RoundTripsThroughSurrogatePairs)
{
  // Where wchar_t has 32 bits, as on Linux, three wide characters become four UTF-16 units.
  std::wstring w = L"x\U0001F600\u00e9";
  std::u16string u = platform::WideToUtf16(w.data(), w.size());
  EXPECT_EQ(u, u"x\U0001F600\u00e9");
  EXPECT_EQ(platform::Utf16ToWide(u.data(), u.size()), w);
}

TEST(CaseMapping, IndependentOfLocale)
{
  // No single offset fits these pairs: U+0101 is one above its capital, U+0436 is 0x20 above and
  // U+0451 is 0x50 above.
  struct {
    char16_t lower, upper;
  } pairs[] = {{u'a', u'A'},   {u'z', u'Z'},   {0xE9, 0xC9},   {0xFE, 0xDE},   {0x101, 0x100},
               {0x13A, 0x139}, {0x17E, 0x17D}, {0x3B1, 0x391}, {0x436, 0x416}, {0x451, 0x401}};
  for (const auto& p : pairs) {
    EXPECT_EQ(platform::ToUpper(p.lower), p.upper) << int(p.lower);
    EXPECT_EQ(platform::ToLower(p.upper), p.lower) << int(p.upper);
  }
  // 0xD7 and 0xF7 are signs lying 0x20 apart among the accented letters, so a plain range rule
  // would wrongly map one to the other.
  for (char16_t c : {u'1', u'-', char16_t(0xD7), char16_t(0xF7), char16_t(0xDF)}) {
    EXPECT_EQ(platform::ToUpper(c), c);
    EXPECT_EQ(platform::ToLower(c), c);
  }
  EXPECT_TRUE(platform::IsSpace(u' '));
  EXPECT_TRUE(platform::IsSpace(u'\t'));
  EXPECT_TRUE(platform::IsSpace(0xA0));
  EXPECT_FALSE(platform::IsSpace(u'x'));
}

}  // namespace
