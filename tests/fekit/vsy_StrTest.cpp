/*
 * Pins down the string helpers: fixed-width fields, bounded copies, abbreviation, trimming and
 * case, and the reading of numbers. Most checks pass a short literal and compare the output buffer
 * together with the returned count or flag. Abbreviation and token parsing run from tables whose
 * rows state the expected result. Several routines differ in what they return or accept, so the
 * boundary cases here serve as their contract.
 */
#include "vsy/vsy_Str.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(StrFields, FromToTrimAndCopy)
{
  char out[16];
  vsy_StrFromField("AB  ", 4, out);
  EXPECT_STREQ(out, "AB");
  vsy_StrFromField("    ", 4, out);
  EXPECT_STREQ(out, "");

  char field[8] = "zzzzzzz";
  vsy_StrToField("ABCDEF", 4, field);
  EXPECT_EQ(std::string(field, 5), "ABCDz");  // no terminator written
  vsy_StrToField("AB", 4, field);
  EXPECT_EQ(std::string(field, 4), "AB  ");

  // Blanks are cut at both ends, but a text of nothing but blanks is copied unchanged instead of
  // becoming empty, unlike vsy_StrFromField above.
  vsy_StrTrimCopy(" AB ", out, 4);
  EXPECT_STREQ(out, "AB");
  vsy_StrTrimCopy("   ", out, 3);
  EXPECT_STREQ(out, "   ");

  // The field is 6 wide with a terminator at index 4. The text ends there, the blank before it is
  // trimmed, and the blank between A and B stays.
  char trim[8] = {'A', ' ', 'B', ' ', '\0', ' ', 'x', 'x'};
  vsy_StrTrimField(trim, 6);
  EXPECT_STREQ(trim, "A B");

  vsy_StrBlank(out, 3);
  EXPECT_STREQ(out, "   ");
}

TEST(StrCopies, BoundsAndTerminators)
{
  char out[8];
  // Filling the buffer first makes a missing terminator visible in the comparison.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(vsy_StrCopyN("abcdef", 3, out), 3);
  EXPECT_STREQ(out, "abc");
  // The return value is the requested width, 5, and not the 2 characters the source holds.
  EXPECT_EQ(vsy_StrCopyN("ab", 5, out), 5);
  EXPECT_STREQ(out, "ab");

  char del[] = {'a', 127, 'b', 0};
  EXPECT_EQ(vsy_StrCopyPrintable(del, 3, out), 3);
  EXPECT_STREQ(out, "a_b");

  // This limit includes the terminator: 4 leaves room for three characters, whereas vsy_StrCopyN
  // with 3 copies three and adds the terminator.
  vsy_StrCopyMax("abcdef", out, 4);
  EXPECT_STREQ(out, "abc");
  vsy_StrCopyMax("ab", out, 4);
  EXPECT_STREQ(out, "ab");

  short wide[8];
  const char hi[] = {'A', char(0xE9), 0};
  EXPECT_EQ(vsy_StrToShorts(hi, 5, wide), 5);
  EXPECT_EQ(wide[0], 'A');
  EXPECT_EQ(wide[1], -23);  // sign-extended
  EXPECT_EQ(wide[5], 0);
  // Each unit keeps its low byte, so 0x141 becomes 0x41, the letter A. The zero unit ends the
  // visible text, yet the return value is still the full count of 4.
  const short units[] = {0x141, 0x42, 0, 0x43};
  EXPECT_EQ(vsy_StrFromShorts(units, 4, out), 4);
  EXPECT_STREQ(out, "AB");

  char name[16];
  // The result is the index of the last dot, at which the name is cut. Without a dot it is -1 and
  // the name is copied whole.
  EXPECT_EQ(vsy_StrStripExt("a.b.c", name), 3);
  EXPECT_STREQ(name, "a.b");
  EXPECT_EQ(vsy_StrStripExt("plain", name), -1);
  EXPECT_STREQ(name, "plain");
}

struct AbbrevCase {
  const char* in;
  int w;
  const char* out;
};

// GoogleTest finds this overload by argument type and uses it to label a case in its messages.
void PrintTo(const AbbrevCase& c, std::ostream* os)
{
  *os << '"' << c.in << "\" w " << c.w;
}

class StrAbbrev : public ::testing::TestWithParam<AbbrevCase> {};

TEST_P(StrAbbrev, FitsTheWordsIntoTheWidth)
{
  char out[64];
  vsy_StrAbbrev(GetParam().in, GetParam().w, out);
  EXPECT_STREQ(out, GetParam().out);
}

// The rows fit an equal share of the width for each word, with the remainder going to the last:
// width 5 over AB and CDEFG gives 2 and 3, hence ABCDE. A share left unused is not passed on, so A
// BCDEFGH yields the four characters ABCD. Width 0 sets no limit, and a double blank separates
// words just as a single one does.
INSTANTIATE_TEST_SUITE_P(
    Table, StrAbbrev,
    ::testing::Values(AbbrevCase{"AB CDEFG", 5, "ABCDE"}, AbbrevCase{"ABC DEF", 4, "ABDE"},
                      AbbrevCase{"AB CD", 0, "ABCD"}, AbbrevCase{"AB CD", 5, "ABCD"},
                      AbbrevCase{"AB CD", 9, "ABCD"}, AbbrevCase{"ONE TWO THREE", 6, "ONTWTH"},
                      AbbrevCase{"A BCDEFGH", 5, "ABCD"}, AbbrevCase{"AB  CD", 3, "ACD"},
                      AbbrevCase{"NODAL DISPLACEMENT", 8, "NODADISP"}));

TEST(StrTrimCase, TrimmingCaseAndSearch)
{
  int n;
  vsy_StrLenTrim("ab \r\n ", &n);
  EXPECT_EQ(n, 2);
  char t[] = "ab \r\n";
  vsy_StrTrim(t);
  EXPECT_STREQ(t, "ab");
  vsy_StrLeadBlanks(" \r\nab", &n);
  EXPECT_EQ(n, 3);
  vsy_StrLeadBlanks("   ", &n);
  EXPECT_EQ(n, 3);

  char s[] = "MiXeD 1.5D3";
  EXPECT_EQ(vsy_StrLower(s), 11);
  EXPECT_STREQ(s, "mixed 1.5d3");
  vsy_StrUpper(s);
  EXPECT_STREQ(s, "MIXED 1.5D3");
  // Replaces the letter D wherever it occurs, not just in an exponent, so MIXED turns into MIXEE
  // as well.
  vsy_StrFortranExp(s);
  EXPECT_STREQ(s, "MIXEE 1.5E3");
  vsy_StrReplaceChar(s, ' ', '_');
  EXPECT_STREQ(s, "MIXEE_1.5E3");
  // The return value is the length. The count covers the characters that are not upper case,
  // blanks included: all but the C, which makes 5 of 6.
  EXPECT_EQ(vsy_StrCountLower("ab C d", &n), 6);
  EXPECT_EQ(n, 5);

  vsy_StrFindChar("abc", 'c', &n);
  EXPECT_EQ(n, 2);
  // Searching for the terminator finds it at the string's length.
  vsy_StrFindChar("abc", '\0', &n);
  EXPECT_EQ(n, 3);
  vsy_StrFindChar("abc", 'z', &n);
  EXPECT_EQ(n, -1);

  char line1[] = "KEY   value rest";
  EXPECT_STREQ(vsy_StrNextWord(line1), "value rest");
  char line2[] = "KEY  \r\n";
  EXPECT_EQ(vsy_StrNextWord(line2), nullptr);
  char line3[] = "KEY";
  EXPECT_EQ(vsy_StrNextWord(line3), nullptr);

  // The two comparisons answer in opposite senses: vsy_StrCaseCmp gives 0 for a match, while
  // vsy_StrCaseNEqual gives 1.
  EXPECT_EQ(vsy_StrCaseCmp("Node", "NODE"), 0);
  EXPECT_EQ(vsy_StrCaseCmp("Node", "NODES"), 1);
  EXPECT_EQ(vsy_StrCaseNEqual("abc", "ABD", 2), 1);
  EXPECT_EQ(vsy_StrCaseNEqual("abc", "ABD", 3), 0);
  // Both strings end before the limit of 5, which counts as equal. In the next check one string
  // ends earlier, which does not.
  EXPECT_EQ(vsy_StrCaseNEqual("ab", "AB", 5), 1);
  EXPECT_EQ(vsy_StrCaseNEqual("ab", "ABC", 5), 0);
  EXPECT_EQ(vsy_StrCaseNEqual("ab", "ABC", 0), 0);
}

TEST(StrPrint, ShowsDelAsUnderscore)
{
  FILE* f = std::tmpfile();
  const char s[] = {'a', 127, 'b', 0};
  vsy_StrFilePrint(f, s);
  std::rewind(f);
  char buf[8] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "a_b");
  std::fclose(f);
}

TEST(StrNumbers, IsIntAndScanInt)
{
  int flag;
  vsy_StrIsInt("-12", &flag);
  EXPECT_EQ(flag, 1);
  vsy_StrIsInt("-", &flag);
  EXPECT_EQ(flag, 0);
  vsy_StrIsInt("12 ", &flag);
  EXPECT_EQ(flag, 0);
  // A trailing carriage return is tolerated, as left by a line with CR LF ending, but a trailing
  // blank is not.
  vsy_StrIsInt("12\r", &flag);
  EXPECT_EQ(flag, 1);
  vsy_StrIsInt("", &flag);
  EXPECT_EQ(flag, 0);

  // The position is both input and output: scanning starts at index 2 and stops at 5, on the first
  // character that is not a digit.
  int pos = 2, value = -1;
  vsy_StrScanInt("ab123x", &pos, &value);
  EXPECT_EQ(value, 123);
  EXPECT_EQ(pos, 5);
  pos = 0;
  vsy_StrScanInt("x", &pos, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(pos, 0);
  pos = 0;
  // Thirteen digits exceed what one scan accepts. It stops after 12 with the value 0, so the
  // position has moved although no number was delivered.
  vsy_StrScanInt("1234567890123", &pos, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(pos, 12);
  pos = 0;
  vsy_StrScanInt("999999999999", &pos, &value);  // 12 digits: held to the int range
  EXPECT_EQ(value, INT_MAX);
  EXPECT_EQ(pos, 12);
}

TEST(StrNumbers, QuickClassification)
{
  int kind, i;
  float f;
  vsy_StrNumber("42", &kind, &i, &f);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(f, 42.0f);
  vsy_StrNumber("-2.75e1", &kind, &i, &f);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(f, -27.5f);
  // The integer is the real value truncated toward zero, so -27.5 gives -27.
  EXPECT_EQ(i, -27);
  vsy_StrNumber(".5", &kind, &i, &f);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(f, 0.5f);
  vsy_StrNumber("12a", &kind, &i, &f);
  EXPECT_EQ(kind, 0);
  vsy_StrNumber("abc", &kind, &i, &f);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(i, 0);
  vsy_StrNumber("1e30", &kind, &i, &f);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(i, INT_MAX);  // no undefined float-to-int conversion
}

// In the table, kind 0 is an empty token, 1 an integer, 4 a real number and 3 anything else. The
// integer value is filled for kind 1 alone, and kinds 0 and 3 leave both values at zero.
struct ParseCase {
  const char* token;
  int kind;
  int ivalue;
  double dvalue;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
  *os << '"' << std::string(c.token).substr(0, 20) << '"';
}

class StrParseNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrParseNumber, NormalisesAndClassifiesTheToken)
{
  const ParseCase c = GetParam();
  int kind = -1, iv = -1;
  double dv = -1;
  vsy_StrParseNumber(c.token, 0, &kind, &iv, &dv);
  EXPECT_EQ(kind, c.kind);
  EXPECT_EQ(iv, c.ivalue);
  EXPECT_DOUBLE_EQ(dv, c.dvalue);
}

// Has static storage because the table keeps just a pointer to its characters, which must remain
// valid until the tests have run.
const std::string kLongDigits(200, '7');

// 4294967297 is 2^32 + 1. It is still kind 1, with the integer wrapped to 1 while the double holds
// the full value. An exponent needs its letter and its digits, so 2E and 1.5-3 are kind 3.
INSTANTIATE_TEST_SUITE_P(Table, StrParseNumber,
                         ::testing::Values(ParseCase{"1.5D3", 4, 0, 1500.0},
                                           ParseCase{"1.5d+3", 4, 0, 1500.0},
                                           ParseCase{"3", 1, 3, 3.0}, ParseCase{"-.5", 4, 0, -0.5},
                                           ParseCase{"+7", 1, 7, 7.0}, ParseCase{"2E", 3, 0, 0.0},
                                           ParseCase{"1.5-3", 3, 0, 0.0}, ParseCase{"", 0, 0, 0.0},
                                           ParseCase{"-", 3, 0, 0.0}, ParseCase{"1e-2", 4, 0, 0.01},
                                           ParseCase{"5D2", 4, 0, 500.0},
                                           ParseCase{"1.2.3", 3, 0, 0.0},
                                           ParseCase{"abc", 3, 0, 0.0}, ParseCase{"--1", 3, 0, 0.0},
                                           ParseCase{"4294967297", 1, 1, 4294967297.0},
                                           ParseCase{kLongDigits.c_str(), 3, 0, 0.0}));

TEST(StrParseNumberQuoted, IsKindThreeAndWritesNothingElse)
{
  int kind = -1, iv = 99;
  double dv = 9.5;
  // The second argument marks the token as quoted, so even 12 is not read as a number, and the two
  // value outputs keep what the caller had in them.
  vsy_StrParseNumber("12", 1, &kind, &iv, &dv);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(iv, 99);
  EXPECT_EQ(dv, 9.5);
}

TEST(StrParseNumberLocale, IgnoresADecimalCommaLocale)
{
  // Only meaningful where such a locale is installed; harmless elsewhere.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  int kind, iv;
  double dv;
  vsy_StrParseNumber("2.5", 0, &kind, &iv, &dv);
  float f;
  vsy_StrNumber("0.25", &kind, &iv, &f);
  // Restored before the checks, so that the following tests do not run under the changed locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(dv, 2.5);
  EXPECT_EQ(f, 0.25f);
}

}  // namespace
