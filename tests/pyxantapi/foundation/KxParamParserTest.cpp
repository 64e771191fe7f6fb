/*
 * Drives the parameter parser over short texts and checks the values read, the error codes and the
 * exact messages. A parser holds a text and a read position; options such as the separator and
 * quoting are set before the first read, and each successful read moves on by one parameter. The
 * first recorded error is kept and blocks later reads, so most failing cases get a parser of their
 * own. The last test adds an expander, which replaces placeholders inside a parameter once the
 * text has been split.
 */
#include "KxParamParser.h"

#include <gtest/gtest.h>

#include "KxArray.h"
#include "KxColor.h"
#include "KxVector.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

// Gives an empty string when no error was recorded, so a comparison fails with a readable text and
// not on a null pointer.
std::string Message(const KxParamParser& p)
{
  const KxError* e = p.GetErrorRecord();
  return e ? ToUtf8(e->GetMessage()) : std::string();
}

TEST(KxParamParser, FirstErrorNamesTheParameterAndStops)
{
  KxParamParser p(u"12, abc, 7");
  p.SetSeparator(u',');
  int v = 0;
  EXPECT_TRUE(p.GetNextParam(v, KxParamParser::kRequired));
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(p.GetNextParam(v, KxParamParser::kRequired));
  EXPECT_EQ(p.GetErrorCode(), KX_ERR_ILLEGAL_PARAMS);
  EXPECT_EQ(Message(p),
            "Error parsing parameter number 2.\nNumerical parameter expected. \"abc\" is not a "
            "number.");
  EXPECT_FALSE(p.GetNextParam(v, KxParamParser::kRequired));  // fails at once
  // The refused read did not advance the number, so the error still points at "abc".
  EXPECT_EQ(p.GetParameterNumber(), 2);

  KxParamParser missing(u"");
  missing.SetSeparator(u',');
  KxString s;
  EXPECT_FALSE(missing.GetNextParam(s, true));
  EXPECT_EQ(missing.GetErrorCode(), KX_ERR_MISSING_PARAMS);
  EXPECT_EQ(Message(missing), "Error parsing parameter number 1.\nRequired paramter missing");

  KxParamParser quiet(u"abc");
  quiet.SetSeparator(u',');
  // The read still fails, but leaves no error record behind.
  quiet.SetReportErrors(false);
  EXPECT_FALSE(quiet.GetNextParam(v, KxParamParser::kRequired));
  EXPECT_FALSE(quiet.HasError());
}

TEST(KxParamParser, KindsOfScalarReads)
{
  int v = 99;
  KxParamParser probe(u"abc, 4");
  probe.SetSeparator(u',');
  // A probe that does not fit fails silently and consumes nothing, so the same parameter can be
  // tried as another type.
  EXPECT_FALSE(probe.GetNextParam(v, KxParamParser::kProbe));
  EXPECT_FALSE(probe.HasError());
  KxString word;
  EXPECT_TRUE(probe.GetNextParam(word, true));  // the probe left "abc" unread
  EXPECT_EQ(ToUtf8(word), "abc");

  KxParamParser optional(u"");
  optional.SetSeparator(u',');
  // A missing optional value returns false without an error and leaves the variable as it was, so
  // a default can be put there beforehand.
  EXPECT_FALSE(optional.GetNextParam(v, KxParamParser::kOptional));
  EXPECT_FALSE(optional.HasError());
  EXPECT_EQ(v, 99);

  struct {
    const char16_t* text;
    int minimum, maximum;
    // Empty where the read is expected to succeed.
    const char* message;
  } ranges[] = {
      {u"5", 1, 3, "Parameter out of range. Value: 5. Legal range: 1 - 3"},
      {u"-1", 0, 10, "Parameter out of range. Value: -1. Legal range: 0 - 10"},
      {u"5", 2147483647, 0, ""},  // an open minimum: no range
  };
  // Both limits are inclusive. A minimum of 2147483647, the largest int, turns the check off: 5
  // passes although the maximum given is 0.
  for (const auto& c : ranges) {
    KxParamParser p(c.text);
    bool ok = p.GetNextParam(v, KxParamParser::kRequired, c.minimum, c.maximum);
    EXPECT_EQ(ok, *c.message == 0);
    if (!ok) {
      EXPECT_EQ(Message(p), std::string("Error parsing parameter number 1.\n") + c.message);
    }
  }

  float f = 0;
  KxParamParser fp(u"2.5");
  EXPECT_FALSE(fp.GetNextParam(f, KxParamParser::kRequired, 0.0f, 1.0f));
  EXPECT_EQ(Message(fp),
            "Error parsing parameter number 1.\nParameter out of range. Value: 2.5. Legal range: "
            "0 - 1");
  double d = 0;
  KxParamParser dp(u"1e3");
  EXPECT_TRUE(dp.GetNextParam(d, KxParamParser::kRequired));
  EXPECT_EQ(d, 1000.0);
  // GetFirstParam goes back to the start, so the same text is read again as a float.
  EXPECT_TRUE(dp.GetFirstParam(f, KxParamParser::kRequired, 0.0f, 2000.0f));
  EXPECT_EQ(f, 1000.0f);
}

TEST(KxParamParser, QuotedStrings)
{
  KxStringArray all;
  KxParamParser quoted(u"a, \"b, c\", d");
  quoted.SetSeparator(u',');
  quoted.SetQuotedStrings(true);
  // Inside quotes the comma does not split, and the quotes stay part of the value until stripping
  // is turned on.
  ASSERT_EQ(quoted.GetAllParams(all), 3);
  EXPECT_EQ(ToUtf8(all[1]), "\"b, c\"");
  quoted.SetStripQuotes(true);
  // The previous call has used up the text, so this one has to begin again at the start.
  ASSERT_EQ(quoted.GetAllParamsFromStart(all), 3);
  EXPECT_EQ(ToUtf8(all[1]), "b, c");
  KxParamParser plain(u"a, \"b, c\", d");
  plain.SetSeparator(u',');
  // Without quote handling each comma splits, also the one between the quotes.
  EXPECT_EQ(plain.GetAllParams(all), 4);

  KxParamParser p(u"\"my file.kxf\", secret");
  p.SetSeparator(u',');
  p.SetStripQuotes(true);
  KxString s;
  bool wasQuoted = false;
  // Treats just this parameter as quoted; the parser-wide option was never set. The last argument
  // tells whether quotes were really there.
  EXPECT_TRUE(p.GetNextParam(s, true, KxParamParser::kNextQuoted, &wasQuoted));
  EXPECT_EQ(ToUtf8(s), "my file.kxf");
  EXPECT_TRUE(wasQuoted);
  EXPECT_TRUE(p.GetNextParam(s, true, KxParamParser::kRestOfLine));
  // The rest of the line comes back untrimmed, with the blank after the comma.
  EXPECT_EQ(ToUtf8(s), " secret");

  KxParamParser empties(u"a,,b");
  empties.SetSeparator(u',');
  // Nothing between two separators is still a parameter, while an entirely empty text has none.
  ASSERT_EQ(empties.GetAllParams(all), 3);
  EXPECT_TRUE(all[1].IsEmpty());
  KxParamParser none(u"");
  none.SetSeparator(u',');
  EXPECT_EQ(none.GetAllParams(all), 0);
  EXPECT_FALSE(none.HasParameters());
}

TEST(KxParamParser, VectorsAndColours)
{
  KxVector v(9, 9, 9);
  KxParamParser spaced(u"1 2 3 4");
  EXPECT_TRUE(spaced.GetNextParam(v, true));
  // Folds the components into one number that also checks their order: 1 + 20 + 300 = 321.
  EXPECT_EQ(v.x + v.y * 10 + v.z * 100, 321.0f);
  int rest = 0;
  // The vector took three of the blank-separated numbers and left the fourth for the next read.
  EXPECT_TRUE(spaced.GetNextParam(rest, KxParamParser::kRequired));
  EXPECT_EQ(rest, 4);

  KxParamParser commas(u"1 2 3, 7");
  commas.SetSeparator(u',');
  EXPECT_TRUE(commas.GetNextParam(v, true));
  EXPECT_EQ(v.z, 3.0f);
  KxParamParser shortOne(u"1 2");
  shortOne.SetSeparator(u',');
  v = KxVector(9, 9, 9);
  // An incomplete optional vector counts as success and leaves the target alone, unlike an
  // optional scalar, which returns false when missing.
  EXPECT_TRUE(shortOne.GetNextParam(v, false));
  EXPECT_EQ(v.x, 9.0f);  // unchanged
  KxParamParser shortRequired(u"1 2");
  shortRequired.SetSeparator(u',');
  EXPECT_FALSE(shortRequired.GetNextParam(v, true));
  EXPECT_EQ(shortRequired.GetErrorCode(), KX_ERR_MISSING_PARAMS);

  struct {
    const char16_t* text;
    const char* message;
  } vectorErrors[] = {
      {u"1 x 3", "Numerical vector parameter expected. \"<1 x 3>\" is not a numerical vector."},
      {u"1 5 3", "Parameter out of range. Value: <1 5 3>. Legal range: 0 - 4"},
  };
  for (const auto& c : vectorErrors) {
    KxParamParser p(c.text);
    // The limits hold for each component: in "1 5 3" the 5 alone fails, and the message shows the
    // whole vector.
    EXPECT_FALSE(p.GetNextParam(v, true, 0.0f, 4.0f));
    EXPECT_EQ(Message(p), std::string("Error parsing parameter number 1.\n") + c.message);
  }
  float four[4] = {0, 0, 0, 0};
  KxParamParser p4(u"1 2 3 4");
  EXPECT_TRUE(p4.GetNextParam(four, true));
  EXPECT_EQ(four[3], 4.0f);
  KxParamParser bad4(u"1 2 3 q");
  EXPECT_FALSE(bad4.GetNextParam(four, true));
  EXPECT_EQ(Message(bad4),
            "Error parsing parameter number 1.\nNumerical vector parameter expected. \"<1 2 3 "
            "q>\" is not a numerical 4D vector.");

  KxColor3ub c3(1, 1, 1);
  KxParamParser good(u"255 0 0");
  EXPECT_TRUE(good.GetNextParam(c3, true));
  EXPECT_EQ(c3.r, 255);
  KxParamParser negative(u"255 0 -1");
  // The check comes before the conversion to bytes, where -1 would turn into 255.
  EXPECT_FALSE(negative.GetNextParam(c3, true));
  EXPECT_EQ(Message(negative),
            "Error parsing parameter number 1.\nParameter out of range. Value: <255 0 -1>. Legal "
            "range: 0 - 255");
  KxColor cf;
  KxParamParser floatColour(u"0.5 1 1.5");
  // No limits are passed: a float colour brings its own range of 0 to 1.
  EXPECT_FALSE(floatColour.GetNextParam(cf, KxParamParser::kRequired));
  EXPECT_EQ(Message(floatColour),
            "Error parsing parameter number 1.\nParameter out of range. Value: <0.5 1 1.5>. Legal "
            "range: 0 - 1");
  KxParamParser word(u"red green blue");
  EXPECT_FALSE(word.GetNextParam(cf, KxParamParser::kRequired));
  EXPECT_EQ(Message(word),
            "Error parsing parameter number 1.\nNumerical color parameter expected. \"<red green "
            "blue>\" is not a numerical color.");
}

TEST(KxParamParser, ThreeState)
{
  struct {
    const char16_t* text;
    bool ok;
    // A refused text must leave the initial 7. The star selects the third state, stored as 255,
    // and letter case does not matter.
    unsigned char value;
  } cases[] = {{u"ON", true, 1},    {u"true", true, 1}, {u"1", true, 1},     {u"off", true, 0},
               {u"False", true, 0}, {u"*", true, 255},  {u"maybe", false, 7}};
  for (const auto& c : cases) {
    KxParamParser p(c.text);
    unsigned char v = 7;
    EXPECT_EQ(p.GetNextParam(v, true), c.ok) << ToUtf8(KxString(c.text));
    EXPECT_EQ(v, c.value);
    if (!c.ok) {
      EXPECT_EQ(Message(p),
                "Error parsing parameter number 1.\nIllegal parameter specified for tristate "
                "variable");
    }
  }
}

}  // namespace

// Placeholders are replaced after splitting and quote stripping but before conversion to a number.
// A value may therefore contain separators or quotes without changing how many parameters there
// are.
TEST(KxParamParserExpander, ValuesFillOneParameterAfterTheSplit)
{
  // The value holds the separator and a quote; it must neither split nor open a quote.
  KxParamParser parser(KxString(u"$X, \"$X\", 7, $N"));
  parser.SetSeparator(u',');
  parser.SetQuotedStrings(true);
  parser.SetStripQuotes(true);
  parser.SetParamExpander([](const KxString& text) {
    KxString out = text;
    out.Replace(KxString(u"$X"), KxString(u"a, \"b"));
    out.Replace(KxString(u"$N"), KxString(u"12"));
    // An empty string tells the parser that nothing was replaced, so the plain 7 is read as it
    // stands. Returning it for a real replacement would lose an empty value.
    return out == text ? KxString() : out;
  });
  KxString first, second;
  int number = 0, expanded = 0;
  ASSERT_TRUE(parser.GetFirstParam(first, true));
  EXPECT_EQ(KxString(u"a, \"b"), first);
  ASSERT_TRUE(parser.GetNextParam(second, true));
  EXPECT_EQ(KxString(u"a, \"b"), second);
  ASSERT_TRUE(parser.GetNextParam(number, KxParamParser::kRequired));
  EXPECT_EQ(7, number);
  ASSERT_TRUE(parser.GetNextParam(expanded, KxParamParser::kRequired));
  // "$N" is no number by itself, so the value must be in place before the text is converted.
  EXPECT_EQ(12, expanded);
  KxStringArray all;
  // Still four parameters, although two of the values contain a comma.
  EXPECT_EQ(4, parser.GetAllParamsFromStart(all));
  // Quotes are stripped before the value goes in, so the value's own quote stays.
  EXPECT_EQ(KxString(u"a, \"b"), all[0]);
  EXPECT_EQ(KxString(u"a, \"b"), all[1]);
  EXPECT_EQ(KxString(u"12"), all[3]);
}
