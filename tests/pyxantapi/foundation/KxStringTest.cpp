#include "KxString.h"
#include "pyxantapi/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Readable failure output: the string's units as UTF-8-ish text (ASCII shown as is).
std::string Show(const KxString& s)
{
  if (s.IsNull()) return "<null>";
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i) {
    char16_t c = s[i];
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Storage, null and empty

TEST(KxStringStorage, NullAndEmptyDiffer)
{
  KxString null;
  EXPECT_TRUE(null.IsNull());
  EXPECT_TRUE(null.IsEmpty());
  EXPECT_TRUE(null.IsBlank());
  EXPECT_EQ(0, null.GetLength());
  EXPECT_EQ(std::u16string(), std::u16string(~null));
  EXPECT_EQ(nullptr, null.ShortChar());

  KxString empty("");
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty == null);
  EXPECT_EQ(1, empty.Compare(null));
  EXPECT_EQ(-1, null.Compare(empty));
  EXPECT_FALSE(empty < null);
  EXPECT_FALSE(empty > null);
  EXPECT_TRUE(KxString() == KxString());
}

TEST(KxStringStorage, BuffersAreExactAndCapacityRulesHold)
{
  KxString s("abcdef");
  EXPECT_EQ(7, s.GetCapacity());

  // Room made by SetCapacity is used in place; an exact buffer is rebuilt.
  ASSERT_TRUE(s.SetCapacity(20));
  s += KxString("gh");
  EXPECT_EQ(20, s.GetCapacity());
  EXPECT_EQ(u"abcdefgh", U16(s));

  EXPECT_FALSE(s.SetCapacity(0));
  EXPECT_EQ(u"abcdefgh", U16(s));

  KxString t("abcdef");
  ASSERT_TRUE(t.SetCapacity(3));
  EXPECT_EQ(u"ab", U16(t));
  EXPECT_EQ(2, t.GetLength());

  // Set with a count beyond the source keeps the capacity, counts the real length.
  KxString u;
  u.Set(u"xy", 10);
  EXPECT_EQ(2, u.GetLength());
  EXPECT_EQ(11, u.GetCapacity());

  // Assigning a part of the string's own text.
  KxString v("hello world");
  v.Set(~v + 6, -1);
  EXPECT_EQ(u"world", U16(v));
}

TEST(KxStringStorage, DirectBufferWritesAreRecounted)
{
  KxString s("abc");
  ASSERT_TRUE(s.SetCapacity(10));
  char16_t* b = s.GetBuffer();
  b[3] = u'd';
  b[4] = 0;
  EXPECT_EQ(4, s.GetLength());
  EXPECT_EQ(4, s.GetBufferLength());
  s.ReleaseBuffer();
  EXPECT_EQ(5, s.GetCapacity());
  EXPECT_EQ(u"abcd", U16(s));

  // A foreign routine that filled the whole buffer gets a terminator in the last unit.
  KxString full("");
  ASSERT_TRUE(full.SetCapacity(4));
  char16_t* f = full.GetBuffer();
  for (int i = 0; i < 4; ++i) f[i] = u'z';
  EXPECT_EQ(3, full.GetBufferLength());
  EXPECT_EQ(u"zzz", U16(full));
  EXPECT_EQ(-1, KxString().GetBufferLength());
}

TEST(KxStringStorage, SelfAppendAndMoves)
{
  KxString s("ab");
  s += s;
  EXPECT_EQ(u"abab", U16(s));
  ASSERT_TRUE(s.SetCapacity(32));
  s += s;
  EXPECT_EQ(u"abababab", U16(s));

  KxString moved(std::move(s));
  EXPECT_EQ(u"abababab", U16(moved));
  EXPECT_TRUE(s.IsNull());  // NOLINT(bugprone-use-after-move): a moved-from string is null
}

TEST(KxStringStorage, NarrowCopyIsLatin1WhateverTheLocale)
{
  KxString e("caf\xE9");
  ASSERT_EQ(4, e.GetLength());
  EXPECT_EQ(0xE9, e[3]);
  const char* n = e.ShortChar();
  ASSERT_NE(nullptr, n);
  EXPECT_STREQ("caf\xE9", n);

  KxString wide(u"x\u0100y");
  EXPECT_EQ(nullptr, wide.ShortChar());

  char buf[8];
  EXPECT_TRUE(wide.GetShortChar(buf, 7));
  EXPECT_STREQ("x", buf);  // ends at the unit that has no narrow form
  KxString longer("abcdefghij");
  EXPECT_TRUE(longer.GetShortChar(buf, 7));
  EXPECT_STREQ("abcdefg", buf);
}

TEST(KxStringStorage, SelfTestPassesAndReports)
{
  FILE* f = std::tmpfile();
  ASSERT_NE(nullptr, f);
  EXPECT_TRUE(KxString::SelfTest(f));
  std::rewind(f);
  std::string report;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) report.append(buf, n);
  std::fclose(f);
  EXPECT_EQ(std::string::npos, report.find("ERROR"));
  EXPECT_NE(std::string::npos, report.find("sTest = \"Test  TRUE \"   -> OK\n\n"));
  EXPECT_TRUE(KxString::SelfTest(nullptr));
}

// ---------------------------------------------------------------------------------------
// Comparison

TEST(KxStringCompare, CompareAndPrefixTable)
{
  struct Case {
    const char* a;
    const char* b;
    int compare;
    int noCase;
  };
  const Case cases[] = {
      {"abc", "abc", 0, 0},  {"abc", "def", -1, -1}, {"abc", "aaa", 1, 1},
      {"abc", "AbC", 1, 0},  {"abc", "DEf", 1, -1},  {"abc", "AAA", 1, 1},
      {"ab", "abc", -1, -1}, {"", "a", -1, -1},      {"caf\xE9", "CAF\xC9", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(c.compare, KxString(c.a).Compare(KxString(c.b)));
    EXPECT_EQ(c.noCase, KxString(c.a).CompareNoCase(KxString(c.b)));
  }
  EXPECT_EQ(0, KxString("abcX").Compare(KxString("abcY"), 3));
  EXPECT_LT(KxString("abcX").Compare(KxString("abcY"), 4), 0);

  KxString t("test again");
  EXPECT_TRUE(t.StartsWith(KxString("test a")));
  EXPECT_FALSE(t.StartsWith(KxString("testa")));
  EXPECT_TRUE(t.StartsWith(KxString("")));
  EXPECT_FALSE(t.StartsWith(KxString()));
  EXPECT_TRUE(KxString().StartsWith(KxString()));
  EXPECT_TRUE(t.StartsWithNoCase(KxString("TEST A")));
  EXPECT_FALSE(t.StartsWithNoCase(KxString("TestA")));

  EXPECT_TRUE(KxString("def") > KxString("abc"));
  EXPECT_TRUE(KxString("abc") < KxString("def"));
  EXPECT_TRUE(KxString("ab") < KxString("abc"));
}

// ---------------------------------------------------------------------------------------
// Search, sub-strings, editing

TEST(KxStringSearch, FindTable)
{
  struct Case {
    const char* text;
    const char* sub;
    int start;
    bool forward;
    bool caseSensitive;
    int expected;
  };
  const Case cases[] = {
      {"abcabc", "bc", 0, true, true, 1},   {"abcabc", "bc", 2, true, true, 4},
      {"abcabc", "bc", -1, false, true, 4}, {"abcabc", "bc", 3, false, true, 1},
      {"abcabc", "BC", 0, true, true, -1},  {"abcabc", "BC", 0, true, false, 1},
      {"abc", "abcd", 0, true, true, -1},   {"abc", "", 0, true, true, -1},
      {"abc", "c", 3, true, true, -1},      {"", "a", 0, true, true, -1},
      {"abc", "c", -1, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sub + " @" + std::to_string(c.start));
    EXPECT_EQ(c.expected,
              KxString(c.text).Find(KxString(c.sub), c.start, c.forward, c.caseSensitive));
  }
  KxString s("Hello");
  EXPECT_EQ(1, s.Find(u'e'));
  EXPECT_EQ(3, s.Find(u'l', -1, false));
  EXPECT_EQ(0, s.Find(u'h', 0, true, false));
  EXPECT_EQ(-1, s.Find(u'h'));
  EXPECT_EQ(-1, s.Find(u'H', 5));
  EXPECT_EQ(2, s.Count(u'l', 0, true));
  EXPECT_EQ(1, s.Count(u'l', 2, false));
  EXPECT_EQ(0, s.Count(u'l', 9, true));
  EXPECT_TRUE(s.ContainsNoCase(KxString("LLO")));
  EXPECT_FALSE(s.Contains(KxString("LLO")));
}

TEST(KxStringSearch, SubStringsAreEmptyNotNullOutOfRange)
{
  KxString s("abcdef");
  EXPECT_EQ(u"bcd", U16(s.SubString(1, 3)));
  EXPECT_EQ(u"def", U16(s.SubString(3)));
  KxString bad = s.SubString(3, 2);
  EXPECT_FALSE(bad.IsNull());
  EXPECT_TRUE(bad.IsEmpty());
  EXPECT_FALSE(s.Mid(6).IsNull());
  EXPECT_TRUE(s.Mid(6).IsEmpty());
  EXPECT_EQ(u"cd", U16(s.Mid(2, 2)));
  EXPECT_EQ(u"cdef", U16(s.Mid(2, 99)));
  EXPECT_TRUE(s.Mid(2, 0).IsEmpty());
  EXPECT_EQ(u"abcdef", U16(s.Left(-1)));
  EXPECT_EQ(u"ab", U16(s.Left(2)));
  EXPECT_EQ(u"ef", U16(s.Right(2)));
  EXPECT_EQ(u"abcdef", U16(s.Right(99)));
  EXPECT_TRUE(s.Right(-1).IsEmpty());
}

TEST(KxStringEdit, CaseIsLocaleIndependent)
{
  KxString s(u"stra\u00dfe caf\u00e9 \u03b1");
  KxString up = s.ToUpper();
  EXPECT_EQ(0xC9, up[10]);   // é -> É
  EXPECT_EQ(0x391, up[12]);  // α -> Α
  KxString words("hello big\tWORLD");
  words.Capitalize();
  EXPECT_EQ(u"Hello Big\tworld", U16(words));
  KxString first("hELLO wORLD");
  first.CapitalizeFirst();
  EXPECT_EQ(u"Hello world", U16(first));
}

TEST(KxStringEdit, TrimAndSimplify)
{
  KxString s(u" \t\x01 ab c \r\n");
  KxString t = s.Trimmed();
  EXPECT_EQ(u"\x01 ab c", U16(t));  // control characters stay without the flag
  s.Trim(true);
  EXPECT_EQ(u"ab c", U16(s));
  KxString w(u"  a \t\t b   c  ");
  w.SimplifyWhiteSpace();
  EXPECT_EQ(u"a b c", U16(w));
  KxString null;
  null.Trim();
  EXPECT_TRUE(null.IsNull());
}

TEST(KxStringEdit, ReplaceRemoveTruncatePad)
{
  KxString s("a.b.c");
  EXPECT_EQ(2, s.Replace(u'.', u'-'));
  EXPECT_EQ(u"a-b-c", U16(s));
  KxString cs("aAaA");
  EXPECT_EQ(4, cs.Replace(u'a', u'x', 0, false));
  KxString lim("aaaa");
  EXPECT_EQ(2, lim.Replace(u'a', u'b', 2));
  EXPECT_EQ(u"bbaa", U16(lim));

  // The replacement is never searched again.
  KxString r("ab ab");
  EXPECT_EQ(2, r.Replace(KxString("ab"), KxString("abab")));
  EXPECT_EQ(u"abab abab", U16(r));
  KxString one("x-x-x");
  EXPECT_EQ(1, one.Replace(KxString("x"), KxString("yy"), 1));
  EXPECT_EQ(u"yy-x-x", U16(one));
  EXPECT_EQ(0, one.Replace(KxString("x"), KxString("z"), -1));
  EXPECT_EQ(0, one.Replace(KxString(""), KxString("z")));
  KxString nc("Foo foo");
  EXPECT_EQ(2, nc.Replace(KxString("FOO"), KxString("bar"), 0, false));
  EXPECT_EQ(u"bar bar", U16(nc));

  KxString rm("a,b,,c");
  EXPECT_EQ(3, rm.Remove(u','));
  EXPECT_EQ(u"abc", U16(rm));
  EXPECT_EQ(4, rm.GetCapacity());

  KxString path("dir/sub/file.ext");
  EXPECT_TRUE(path.TruncateAt(u'/', -1, false));
  EXPECT_EQ(u"dir/sub", U16(path));
  EXPECT_FALSE(path.TruncateAt(u'#'));
  EXPECT_TRUE(path.TruncateAt(KxString("/s")));
  EXPECT_EQ(u"dir", U16(path));

  KxString pad("ab");
  EXPECT_TRUE(pad.Pad(7, u' ', false));
  EXPECT_EQ(u"     ab", U16(pad));
  KxString cut("abcdefghi");
  EXPECT_TRUE(cut.Pad(7, u' ', true, true));
  EXPECT_EQ(u"abcdefg", U16(cut));
  KxString keep("abcdefghi");
  EXPECT_TRUE(keep.Pad(7, u' ', true, false));
  EXPECT_EQ(9, keep.GetLength());
  EXPECT_FALSE(keep.Pad(-1));
}

// ---------------------------------------------------------------------------------------
// Formatting

TEST(KxStringFormat, ConversionTable)
{
  const char16_t wide[] = u"w\u00e9de";
  struct Case {
    KxString result;
    const char16_t* expected;
  };
  const Case cases[] = {
      {KxString::Formatted("%d|%i|%u", -12, 34, 4000000000u), u"-12|34|4000000000"},
      {KxString::Formatted("%5d|%-5d|%05d|%+d", 42, 42, 42, 42), u"   42|42   |00042|+42"},
      {KxString::Formatted("%I64d %I64u", -9000000000LL, 18000000000ULL),
       u"-9000000000 18000000000"},
      {KxString::Formatted("%lld %hd %x %X %o %#x", 123LL, 70000, 255, 255, 8, 255),
       u"123 4464 ff FF 10 0xff"},
      {KxString::Formatted("%s|%hs|%S|%ls", wide, "nar", "row", wide),
       u"w\u00e9de|nar|row|w\u00e9de"},
      {KxString::Formatted("[%6s][%-6s][%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab][ab    ][ab]"},
      {KxString::Formatted("[%*d][%-*d][%.*f]", 4, 7, 4, 7, 1, 2.25), u"[   7][7   ][2.2]"},
      {KxString::Formatted("%c%C%c", u'\u00e9', 'x', u'z'), u"\u00e9xz"},
      {KxString::Formatted("100%% %s", static_cast<const char16_t*>(nullptr)), u"100% (null)"},
      {KxString::Formatted("%f|%.2f|%8.3f", 1.5, 2.345, -1.0), u"1.500000|2.35|  -1.000"},
      {KxString::Formatted("%e|%E|%g|%g|%G", 1500.0, 0.00015, 1e20, 0.5, 1e-7),
       u"1.500000e+003|1.500000E-004|1e+020|0.5|1E-007"},
      // The wider exponent keeps the field width, as fixed-column files need.
      {KxString::Formatted("[%25.16e][%13.4e][%-12.3e][%4.1e]", 1000.0, -2.5, 0.5, 7.0),
       u"[  1.0000000000000000e+003][ -2.5000e+000][5.000e-001  ][7.0e+000]"},
      {KxString::Formatted(u"%s=%d", u"wide format", 3), u"wide format=3"},
      {KxString::Formatted("caf\xE9 %d", 1), u"caf\u00e9 1"},
      {KxString::Formatted("unknown %y stays quiet, end %"), u"unknown  stays quiet, end "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.result));
    EXPECT_EQ(std::u16string(c.expected), U16(c.result));
  }
}

TEST(KxStringFormat, PercentNConsumesWithoutWriting)
{
  int n = 12345;
  KxString s = KxString::Formatted("ab%n%d", &n, 7);
  EXPECT_EQ(u"ab7", U16(s));
  EXPECT_EQ(12345, n);
}

TEST(KxStringFormat, ArgumentsAreNeverFormatsAgain)
{
  KxString arg("50%d %s %n");
  KxString s = KxString::Formatted("[%s]", ~arg);
  EXPECT_EQ(u"[50%d %s %n]", U16(s));
}

TEST(KxStringFormat, LongResultsAreNeverCut)
{
  std::u16string big(100000, u'x');
  big[99999] = u'y';
  KxString s = KxString::Formatted("<%s>", big.c_str());
  ASSERT_EQ(100002, s.GetLength());
  EXPECT_EQ(u'y', s[100000]);
  EXPECT_EQ(u'>', s[100001]);
  EXPECT_EQ(100003, s.GetCapacity());

  char ref[400];
  int n = std::snprintf(ref, sizeof ref, "%f", 1e300);
  KxString f = KxString::Formatted("%f", 1e300);
  ASSERT_EQ(n, f.GetLength());
  EXPECT_STREQ(ref, KxString(f).ShortChar());
  KxString app("v=");
  app += 1e300;
  EXPECT_EQ(n + 2, app.GetLength());

  KxString padded = KxString::Formatted("%300d|", 1);
  EXPECT_EQ(301, padded.GetLength());
}

TEST(KxStringFormat, NumbersIgnoreTheProcessLocale)
{
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  KxString s = KxString::Formatted("%.1f %g", 1.5, 2.5);
  KxString v("1.25");
  float parsed = v.ToFloat(0);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(u"1.5 2.5", U16(s));
  EXPECT_FLOAT_EQ(1.25f, parsed);
}

// ---------------------------------------------------------------------------------------
// Numbers

TEST(KxStringNumbers, AppendsTable)
{
  struct Case {
    KxString result;
    const char16_t* expected;
  };
  KxString base("Test ");
  const Case cases[] = {
      {base + u'x', u"Test x"},
      {base + 'y', u"Test y"},
      {base + -123, u"Test -123"},
      {base + 3123123123u, u"Test 3123123123"},
      {base + true, u"Test  TRUE "},
      {base + false, u"Test  FALSE "},
      {base + static_cast<short>(-1234), u"Test -1234"},
      {base + 123.45f, u"Test 123.45"},
      {base + 1e-5f, u"Test 1e-005"},
      {base + 123.4567891234, u"Test 123.456789"},
      {base + "narrow", u"Test narrow"},
      {KxString(42), u"42"},
      {KxString(4000000000u), u"4000000000"},
      {KxString(0.25f), u"0.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(c.expected), U16(c.result));

  // The appends keep the tokenizer where it was.
  KxString t("a,b");
  EXPECT_EQ(u"a", U16(t.GetFirstToken(u',')));
  t += 5;
  t += u"x";
  t += KxString("y");
  EXPECT_EQ(u"b5xy", U16(t.GetNextToken(u',')));
}

TEST(KxStringNumbers, ParsingTable)
{
  struct IntCase {
    const char* text;
    int expected;
  };
  const IntCase ints[] = {{"  42  ", 42},
                          {"17abc", 17},
                          {"abc", -1},
                          {"", -1},
                          {"-8", -8},
                          {"+9", 9},
                          {"99999999999", 2147483647}};
  for (const IntCase& c : ints) EXPECT_EQ(c.expected, KxString(c.text).ToInt(-1)) << c.text;
  EXPECT_EQ(-1, KxString().ToInt(-1));
  EXPECT_EQ(-9000000000LL, KxString(" -9000000000 ").ToInt64(0));

  struct FloatCase {
    const char* text;
    double expected;
  };
  const FloatCase floats[] = {{"1.5  ", 1.5}, {" -2e3", -2000}, {"1.5x", 99}, {"   ", 0},
                              {"", 99},       {"abc", 99},      {"1e", 99}};
  for (const FloatCase& c : floats) {
    EXPECT_FLOAT_EQ(static_cast<float>(c.expected), KxString(c.text).ToFloat(99)) << c.text;
    EXPECT_DOUBLE_EQ(c.expected, KxString(c.text).ToDouble(99)) << c.text;
  }

  struct BoolCase {
    const char* text;
    int expected;
  };
  const BoolCase bools[] = {{"yes", 1}, {"True", 1}, {"1", 1},  {"No", 0},   {"false", 0},
                            {"0", 0},   {"  ", 255}, {"", 255}, {"maybe", 7}};
  for (const BoolCase& c : bools) EXPECT_EQ(c.expected, KxString(c.text).ToBool(7)) << c.text;

  struct NumericCase {
    const char* text;
    bool allowD;
    bool expected;
  };
  const NumericCase numeric[] = {
      {"-1.5e+3", false, true}, {"-", false, true},      {"   ", false, true},
      {"1 2", false, false},    {"1.5d3", false, false}, {"1.5d3", true, true},
      {"", false, false},       {" 12 ", false, true},   {"12a", false, false}};
  for (const NumericCase& c : numeric)
    EXPECT_EQ(c.expected, KxString(c.text).IsNumeric(c.allowD)) << c.text;

  EXPECT_EQ(3, KxString("abc-12").FindFirstDigit());
  EXPECT_EQ(2, KxString("ab7").FindFirstDigit());
  EXPECT_EQ(-1, KxString("abc").FindFirstDigit());
  EXPECT_FLOAT_EQ(-1.5e3f, KxString("val=-1.5e+3;").ExtractFloat(0));
  EXPECT_FLOAT_EQ(7.0f, KxString("a 1 b 7").ExtractFloat(3));
  EXPECT_EQ(FLT_MAX, KxString("none").ExtractFloat(0));
  EXPECT_EQ(FLT_MAX, KxString("1").ExtractFloat(5));
}

TEST(KxStringNumbers, IncrementTrailingNumber)
{
  struct Case {
    const char* text;
    int by;
    bool ok;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"part9", 1, true, u"part10"},
      {"part009", 1, true, u"part0010"},
      {"a00", 1, true, u"a01"},
      {"case7", -2, true, u"case5"},
      {"123", 1, false, u"123"},
      {"abc", 1, false, u"abc"},
      // Runs longer than a 64-bit integer are counted digit by digit.
      {"f9999999999999999999", 1, true, u"f10000000000000000000"},
      {"f999999999999999999", 1, true, u"f1000000000000000000"},
      {"f9223372036854775807", 1, true, u"f9223372036854775808"},
      {"f10000000000000000000", -1, true, u"f9999999999999999999"},
      {"f0012345678901234567890123", 2147483647, true, u"f0012345678901236715373770"},
      {"f100000000000000000000000000", -2147483647 - 1, true, u"f99999999999999997852516352"},
  };
  for (const Case& c : cases) {
    KxString s(c.text);
    EXPECT_EQ(c.ok, s.IncrementTrailingNumber(c.by)) << c.text;
    EXPECT_EQ(std::u16string(c.expected), U16(s)) << c.text;
  }
}

// ---------------------------------------------------------------------------------------
// Tokenizing

TEST(KxStringTokens, CharacterDelimiter)
{
  KxString s("a,,b");
  bool ended = false;
  KxString t = s.GetFirstToken(u',', &ended);
  EXPECT_EQ(u"a", U16(t));
  EXPECT_TRUE(ended);
  t = s.GetNextToken(u',', &ended);
  EXPECT_FALSE(t.IsNull());
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(ended);
  t = s.GetNextToken(u',', &ended);
  EXPECT_EQ(u"b", U16(t));
  EXPECT_FALSE(ended);
  t = s.GetNextToken(u',', &ended);
  EXPECT_TRUE(t.IsNull());
  EXPECT_FALSE(ended);

  KxString trailing("x,y,");
  EXPECT_EQ(u"x", U16(trailing.GetFirstToken(u',')));
  EXPECT_EQ(u"y", U16(trailing.GetNextToken(u',')));
  EXPECT_TRUE(trailing.GetNextToken(u',').IsNull());
}

TEST(KxStringTokens, TextDelimiterAndQuotes)
{
  KxString s("one::two::three");
  EXPECT_EQ(u"one", U16(s.GetFirstToken(KxString("::"))));
  EXPECT_EQ(u"two::three", U16(s.GetRemaining()));
  EXPECT_EQ(u"two", U16(s.GetNextToken(KxString("::"))));
  bool ended = true;
  EXPECT_EQ(u"three", U16(s.GetNextToken(KxString("::"), &ended)));
  EXPECT_FALSE(ended);
  EXPECT_TRUE(s.GetRemaining().IsEmpty());
  EXPECT_EQ(u"one::two::three", U16(s.GetFirstToken(KxString(""))));

  KxString q("a,\"b,c\",d");
  EXPECT_EQ(u"a", U16(q.GetFirstToken(u',', u'"', u'"')));
  EXPECT_EQ(u"\"b,c\"", U16(q.GetNextToken(u',', u'"', u'"')));
  EXPECT_EQ(u"d", U16(q.GetNextToken(u',', u'"', u'"')));
  EXPECT_EQ(3, q.CountFields(u',', u'"', u'"'));
}

TEST(KxStringTokens, WordsAndFields)
{
  KxString s("  first, second");
  EXPECT_EQ(u"first", U16(s.GetFirstWord()));
  EXPECT_EQ(u"second", U16(s.GetNextWord()));
  KxString end = s.GetNextWord();
  EXPECT_FALSE(end.IsNull());
  EXPECT_TRUE(end.IsEmpty());
  EXPECT_EQ(u"second", U16(s.GetWord(1)));
  EXPECT_TRUE(s.GetWord(5).IsEmpty());

  KxString line(u"a b\r\n");
  EXPECT_EQ(u"b", U16(line.GetWord(1)));

  struct FieldCase {
    const char* text;
    int fields;
  };
  const FieldCase fields[] = {{"a, b c", 3}, {"a ,b", 3}, {"  ", 0}, {"", 0}, {"a\tb,c", 3}};
  for (const FieldCase& c : fields) EXPECT_EQ(c.fields, KxString(c.text).CountFields()) << c.text;

  struct DelimCase {
    const char* text;
    int fields;
  };
  const DelimCase delim[] = {{"a,,,b", 2}, {"a,b,", 2}, {"a,b,c", 3}, {"", 1}, {"a,b,\r\n", 2}};
  for (const DelimCase& c : delim)
    EXPECT_EQ(c.fields, KxString(c.text).CountFields(u',', u'"', u'"')) << c.text;

  EXPECT_EQ(0, KxString("").CountLines());
  EXPECT_EQ(1, KxString("one").CountLines());
  EXPECT_EQ(2, KxString("one\ntwo").CountLines());
  EXPECT_EQ(2, KxString("one\ntwo\n").CountLines());

  KxString nums("1 2.5 -3 x 4.0e1 7");
  EXPECT_EQ(3, nums.CountIntegerWords());
  EXPECT_EQ(2, nums.CountRealWords());
}

TEST(KxStringTokens, QuoteUnquoteAndLineEnds)
{
  KxString e("");
  EXPECT_TRUE(e.Quote(u'"'));
  EXPECT_EQ(u"\"\"", U16(e));
  KxString half("\"ab");
  half.Quote(u'"');
  EXPECT_EQ(u"\"ab\"", U16(half));

  KxString q("  \"inner text\"  ");
  EXPECT_TRUE(q.Unquote(u'"', true));
  EXPECT_EQ(u"inner text", U16(q));
  KxString open(" \"open");
  EXPECT_FALSE(open.Unquote(u'"', true));
  EXPECT_EQ(u"open", U16(open));
  KxString plain(" plain ");
  EXPECT_FALSE(plain.Unquote(u'"'));
  EXPECT_EQ(u" plain ", U16(plain));
  KxString lone("\"");
  lone.Unquote(u'"');
  EXPECT_TRUE(lone.IsEmpty());
  EXPECT_FALSE(KxString().Unquote(u'"'));

  KxString lines("a\nb\n\nc");
  lines.ConvertLineEndsToCRLF();
  EXPECT_EQ(u"a\r\nb\r\n\r\nc\r\n", U16(lines));
  // Converting twice changes nothing: an existing CR LF is not doubled.
  lines.ConvertLineEndsToCRLF();
  EXPECT_EQ(u"a\r\nb\r\n\r\nc\r\n", U16(lines));
  KxString none;
  none.ConvertLineEndsToCRLF();
  EXPECT_FALSE(none.IsNull());
  EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
