#include "vdm/vdm_NASFilio.h"

#include "vsy/vsy_Error.h"

#include "NumberTextSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using kittest::TempDir;

namespace {

struct DeckCardRead {
  std::string command;
  std::vector<std::string> fields;
  int line = 0;
  int depth = 0;
};

std::string NasTrim(std::string s)
{
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

// A reader with its own folder: Open writes the deck and opens it.
struct NasReader {
  TempDir dir{TempDir::InMemory{}};
  vdm_NASFilio* r = vdm_NASFilioBegin();
  ~NasReader() { vdm_NASFilioEnd(r); }
  int Open(const std::string& text, const std::string& name = "deck.bdf")
  {
    int code = -1;
    vdm_NASFilioOpen(r, dir.Write(name, text).c_str(), &code);
    return code;
  }
  // Bulk data card by card as the reading pass takes it: comment cards passed
  // over, an INCLUDE opened relative to the folder (quotes removed).
  std::vector<DeckCardRead> Cards(std::vector<int>* includeCodes = nullptr)
  {
    std::vector<DeckCardRead> out;
    vdm_NASFilioReadLine(r);
    for (int guard = 0; guard < 100000 && !vdm_NASFilioAtEnd(r); ++guard) {
      if (vdm_NASFilioIsComment(r)) {
        vdm_NASFilioReadCard(r);
        continue;
      }
      DeckCardRead c;
      vdm_NASFilioGetDepth(r, &c.depth);
      vdm_NASFilioReadCard(r);
      char command[VDM_NASFILIO_COMMAND];
      vdm_NASFilioGetCommand(r, command);
      c.command = command;
      vdm_NASFilioGetParami(r, 2, &c.line);
      for (int i = 0; i < vdm_NASFilioGetNumFields(r); ++i)
        c.fields.push_back(NasTrim(vdm_NASFilioFieldText(r, i)));
      vdm_NASFilioClearFields(r);
      out.push_back(c);
      if (c.command == "INCLUDE") {
        std::string name = c.fields.empty() ? "" : c.fields[0];
        if (name.size() >= 2 && name.front() == '\'') name = name.substr(1, name.size() - 2);
        int code = -1;
        vdm_NASFilioOpen(r, (name[0] == '/' ? name : dir.File(name)).c_str(), &code);
        if (includeCodes) includeCodes->push_back(code);
        vdm_NASFilioReadLine(r);
      }
    }
    return out;
  }
};

std::string NasJoin(const std::vector<std::string>& v)
{
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "|" : "") + v[i];
  return s;
}

// One card per deck: its name and fields (trailing blanks cut, joined by '|').
TEST(NASFilio, CardForms)
{
  const struct {
    const char* what;
    const char* deck;
    const char* command;
    const char* fields;
  } cases[] = {
      {"small field", "GRID           1       0      1.      2.      3.\n", "GRID",
       "1|0|1.|2.|3.|||"},
      {"large field with '*' continuation",
       "GRID*                  7               0             1.5             2.5*G1\n"
       "*G1                  3.5\n",
       "GRID", "7|0|1.5|2.5|3.5|||"},
      {"small field continuation by name",
       "CBAR          11       1       1       2      0.      1.      0.        +B1\n"
       "+B1                             1.0\n",
       "CBAR", "11|1|1|2|0.|1.|0.|||||1.0||||"},
      {"blank line no part of the card", "GRID           1       0      1.      2.      3.\n\n",
       "GRID", "1|0|1.|2.|3.|||"},
      {"comment inside a continued card",
       "CBAR          11       1       1       2      0.      1.      0.        +B1\n"
       "$ a comment\n"
       "+B1                             1.0\n",
       "CBAR", "11|1|1|2|0.|1.|0.|||||1.0||||"},
      {"tab to column 9", "GRID\t1\t\t1.\n", "GRID", "1||1.|||||"},
      {"lower case and in-line comment", "grid           1       0      1. $ note\n", "GRID",
       "1|0|1.|||||"},
      {"free field padded to 8", "CTRIA3,1,2,3\n", "CTRIA3", "1|2|3|||||"},
      {"free field blanks separate", "GRID, 1 ,, 0.0 ,1.0\n", "GRID", "1||0.0|1.0||||"},
      {"free field continuation", "CBAR,1,2,3,4,0.,1.,0.,,+C\n+C,,,1.0\n", "CBAR",
       "1|2|3|4|0.|1.|0.||||1.0|||||"},
      {"free field unmarked continuation", "CBAR,1,2,3,4,0.,1.,0.\n,,,1.0\n", "CBAR",
       "1|2|3|4|0.|1.|0.||||1.0|||||"},
      // (the entries after the tenth are no field: the open names them)
      {"free field entries after the continuation field", "CORD2R,5,,0.,0.,0.,0.,0.,1.,0.,1.,0.\n",
       "CORD2R", "5||0.|0.|0.|0.|0.|1."},
      {"free field quoted '$' kept", "PARAM,NAME,'A$B'\n", "PARAM", "NAME|'A$B'||||||"},
      {"free field large name", "GRID*,5,,1.,2.\n", "GRID", "5||1.|2.||||"},
      {"lower case in every part of the line",
       "cquad4         1       1       1       2       3       4     abc     xyz\n", "CQUAD4",
       "1|1|1|2|3|4|ABC|XYZ"},
      // (after a comment line as long as the text test)
      {"bytes above 127 kept",
       "$ bytes above 127 further on: they are no letters and stay as they are, whatever\n"
       "GRID           1       0    \xc3\xa9x.      2.      3.\n",
       "GRID", "1|0|\xc3\xa9X.|2.|3.|||"},
      {"late '$' ends the line", "GRID           1       0      1.      2.      3.        $5\n",
       "GRID", "1|0|1.|2.|3.|||"},
      {"late tab to its column", "GRID           1       0      1.\t2.\n", "GRID", "1|0|1.||2.|||"},
      {"column 73 ends the fields",
       "CQUAD4         1       1       1       2       3       4      0.      0.   XYZ\n", "CQUAD4",
       "1|1|1|2|3|4|0.|0."},
  };
  for (const auto& c : cases) {
    NasReader d;
    ASSERT_EQ(d.Open(c.deck), 0) << c.what;
    const auto cards = d.Cards();
    ASSERT_EQ(cards.size(), 1u) << c.what;
    EXPECT_EQ(cards[0].command, c.command) << c.what;
    EXPECT_EQ(NasJoin(cards[0].fields), c.fields) << c.what;
  }
}

// How physical lines become lines: a NUL byte ends a line's text but not the
// line (the next line is still read), a line longer than 254 characters is cut
// and its rest passed over, and lines that cross the blocks the reader reads
// ahead come whole. Small field and free field, with their numbers converted.
TEST(NASFilio, PhysicalLines)
{
  {
    NasReader d;
    ASSERT_EQ(d.Open(std::string("GRID           1       0      1.\0junk\n", 38) +
                     "GRID           2       0      2.\n"),
              0);
    const auto cards = d.Cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(NasJoin(cards[0].fields), "1|0|1.|||||");
    EXPECT_EQ(NasJoin(cards[1].fields), "2|0|2.|||||");
  }
  {
    NasReader d;
    ASSERT_EQ(d.Open("GRID,1,,1.," + std::string(300, '9') + "\nGRID,2,,2.\n"), 0);
    const auto cards = d.Cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].fields[0], "2");
  }
  // Enough cards to cross several read-ahead blocks at every offset of a line.
  std::string deck;
  for (int i = 1; i <= 9000; ++i) {
    char line[96];
    if (i % 2)
      std::snprintf(line, sizeof line, "GRID    %8d       0%8.3f%8.1f%8.2f\n", i, i * 0.001,
                    -i * 0.5, i * 1.25);
    else
      std::snprintf(line, sizeof line, "grid,%d,0,%.6f,%.6f,%.6f\n", i, i * 0.001, -i * 0.5,
                    i * 1.25);
    deck += line;
  }
  NasReader d;
  ASSERT_EQ(d.Open(deck), 0);
  vdm_NASFilioReadLine(d.r);
  int n = 0;
  while (!vdm_NASFilioAtEnd(d.r)) {
    vdm_NASFilioReadCard(d.r);
    ++n;
    ASSERT_EQ(vdm_NASFilioFieldInt(d.r, 0), n);
    double xyz[3];
    vdm_NASFilioFieldReal3(d.r, 2, xyz);
    char expect[64], got[64];
    std::snprintf(expect, sizeof expect, n % 2 ? "%.3f %.1f %.2f" : "%.6f %.6f %.6f", n * 0.001,
                  -n * 0.5, n * 1.25);
    std::snprintf(got, sizeof got, n % 2 ? "%.3f %.1f %.2f" : "%.6f %.6f %.6f", xyz[0], xyz[1],
                  xyz[2]);
    ASSERT_STREQ(got, expect) << "card " << n;
    vdm_NASFilioClearFields(d.r);
  }
  EXPECT_EQ(n, 9000);
}

// Free-field replication: duplicates, increments, == and the repeat counts.
TEST(NASFilio, Replication)
{
  const struct {
    const char* what;
    const char* deck;
    std::vector<std::string> cards;  // command: fields 0..5
  } cases[] = {
      {"=, *1, *1., =(2)",
       "GRID,1,,0.,0.,0.\n=,*1,,*1.,=,=\n=(2)\n",
       {"GRID:1||0.|0.|0.|", "GRID:2||1.000000|0.|0.|", "GRID:3||2.000000|0.|0.|",
        "GRID:4||3.000000|0.|0.|"}},
      {"*(n) and *(x)",
       "GRID,10,,1.5\n=,*(5),,*(0.25)\n",
       {"GRID:10||1.5|||", "GRID:15||1.750000|||"}},
      {"== copies the rest",
       "GRID,1,2,3.,4.,5.\n=,*1,==\n",
       {"GRID:1|2|3.|4.|5.|", "GRID:2|2|3.|4.|5.|"}},
      {"=3 without parentheses",
       "SPOINT,1\n=,*2\n=3\n",
       {"SPOINT:1|||||", "SPOINT:3|||||", "SPOINT:5|||||", "SPOINT:7|||||", "SPOINT:9|||||"}},
      {"repeat count 0 makes no copy",
       "GRID,1,,0.\n=(0)\nCROD,5\n",
       {"GRID:1||0.|||", "GRID:", "CROD:5|||||"}},
      {"a comment keeps the name", "GRID,1,,0.\n$ note\n=,*1\n", {"GRID:1||0.|||", "GRID:2|||||"}},
      {"a repeat of a line without a card name makes no copy",
       "GRI=D,1,,0.\n=(2333333333333333333)\nCROD,5\n",
       {":1||0.|||", "CROD:5|||||"}},
  };
  for (const auto& c : cases) {
    NasReader d;
    ASSERT_EQ(d.Open(c.deck), 0) << c.what;
    std::vector<std::string> got;
    for (const auto& card : d.Cards()) {
      std::vector<std::string> f(card.fields.begin(),
                                 card.fields.begin() + std::min<size_t>(6, card.fields.size()));
      got.push_back(card.command + ":" + NasJoin(f));
    }
    EXPECT_EQ(got, c.cards) << c.what;
  }
}

// ENDDATA in its forms, a 254-character line and the end of the file.
TEST(NASFilio, EndOfData)
{
  const struct {
    const char* what;
    std::string deck;
    size_t cards;
  } cases[] = {
      {"ENDDATA", "GRID,1\nENDDATA\nGRID,2\n", 1},
      {"enddata", "GRID,1\nenddata\nGRID,2\n", 1},
      {"blank before ENDDATA", "GRID,1\n ENDDATA\nGRID,2\n", 1},
      {"ENDDAT is a card", "GRID,1\nENDDAT\nGRID,2\n", 3},
      {"no line end at the end", "GRID,1\nGRID,2", 2},
      {"a 254-character line", "GRID,1" + std::string(248, ' ') + "\nGRID,2\n", 2},
      {"a 400-character line", "GRID,1" + std::string(394, ' ') + "X\nGRID,2\n", 2},
  };
  for (const auto& c : cases) {
    NasReader d;
    ASSERT_EQ(d.Open(c.deck), 0) << c.what;
    const auto cards = d.Cards();
    EXPECT_EQ(cards.size(), c.cards) << c.what;
    EXPECT_EQ(vdm_NASFilioAtEnd(d.r), 1) << c.what;
  }
}

// The comment-line cards and their classification.
TEST(NASFilio, CommentCards)
{
  NasReader d;
  ASSERT_EQ(d.Open("$ plain\n$UGSPE  12\n$HMNAME COMP  5\"wing\"\n  $ indented\nGRID,1\n"), 0);
  const auto cards = d.Cards();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].command, "VUGSPE");
  EXPECT_EQ(cards[1].command, "VHMNAME");
  EXPECT_EQ(cards[2].command, "GRID");
  EXPECT_EQ(cards[2].line, 5);
  // a comment card is its own command, never the card before it; after a card, comment
  // lines are passed over with the card (a continuation may follow them)
  NasReader e;
  ASSERT_EQ(e.Open("$ note\nGRID,1\n$ note\nGRID,2\n"), 0);
  vdm_NASFilioReadLine(e.r);
  vdm_NASFilioReadCard(e.r);
  char command[VDM_NASFILIO_COMMAND];
  vdm_NASFilioGetCommand(e.r, command);
  EXPECT_STREQ(command, "$ note");
  vdm_NASFilioReadCard(e.r);
  vdm_NASFilioClearFields(e.r);
  vdm_NASFilioReadCard(e.r);
  vdm_NASFilioGetCommand(e.r, command);
  EXPECT_STREQ(command, "GRID");
  EXPECT_EQ(vdm_NASFilioFieldInt(e.r, 0), 2);
}

// The NASTRAN real rule on its own, to hold the reader's conversion to: blanks
// dropped, D for E, an E before a sign that is neither first nor after an
// exponent letter, a leading plus taken off, then the longest number at the
// start converted (nothing of one: 0.0). False for a value out of range.
bool NasRuleReal(const std::string& text, double* value)
{
  std::string b;
  for (char c : text) {
    if (c == ' ') continue;
    if (c == 'D' || c == 'd') c = 'E';
    if ((c == '+' || c == '-') && !b.empty() && b.back() != 'E' && b.back() != 'e') b += 'E';
    b += c;
  }
  const char* from = b.c_str();
  if (*from == '+' && from[1] != '-' && from[1] != '+') ++from;
  double v = 0.0;
  const auto r = std::from_chars(from, b.c_str() + b.size(), v);
  if (r.ec == std::errc::result_out_of_range) return false;
  *value = r.ec == std::errc() ? v : 0.0;
  return true;
}

// The conversion answers as the rule does, bit for bit, on texts made of the
// characters of numbers and on printed doubles in the card format's forms.
TEST(NASFilio, RealConversionFollowsTheRule)
{
  std::mt19937 rng(238);
  auto expectRule = [](const std::string& t) {
    double want = 0.0;
    if (!NasRuleReal(t, &want)) return;
    const double got = vdm_NASFilioRealText(t.c_str());
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '"' << t << "\" " << got << " " << want;
  };
  kittest::ForRandomTexts(rng, "0123456789+-.EeDd ", 12, 20000, expectRule);
  // printed in exponent form also as 1.5-03, 1.5D-03 and with blanks around it
  std::uniform_int_distribution<int> variant(0, 3);
  kittest::ForPrintedDoubles(rng, 20000, [&](std::string t, int) {
    const size_t e = t.find('e');
    const int f = variant(rng);
    if (e != std::string::npos && f == 1) t.erase(e, 1);
    if (e != std::string::npos && f == 2) t[e] = 'D';
    if (f == 3) t = "  " + t + "   ";
    expectRule(t);
  });
}

// The leading integer of a field as FieldInt reads it: blanks, an optional sign and
// digits, saturated to the int range; 0 without a digit.
int NasRuleInt(const std::string& text)
{
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const bool neg = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min(v * 10 + (text[i] - '0'), 1LL << 40);
  v = neg ? -v : v;
  return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Random small-field, large-field and free-field lines of random number texts (and
// letters), each field right-aligned, left-aligned or anywhere in its columns, the lines
// cut anywhere in their trailing blanks or running on beyond column 80, ended by LF or
// CRLF (the last one by neither), in a deck that crosses many of the blocks the reader
// reads ahead: every field reads as the rule of its text says, bit for bit, and every card
// image is its line as it stands.
TEST(NASFilio, RandomLinesReadAsTheirTexts)
{
  std::mt19937 rng(4238);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string alphabet = "0123456789+-.EeDd ";
  auto number = [&](int most, bool blanks) {
    std::string t;
    for (int n = pick(0, most); n > 0; --n) {
      char c = alphabet[pick(0, int(alphabet.size()) - (blanks ? 1 : 2))];
      if (pick(0, 30) == 0) c = "xyzQ"[pick(0, 3)];
      t += c;
    }
    return t;
  };
  auto upper = [](std::string t) {
    for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
    return t;
  };
  struct Expected {
    std::string image;
    std::vector<std::string> fields;  // as they stand, upper case
  };
  std::vector<Expected> expected;
  std::string deck;
  const char* names[] = {"GRID", "cquad4", "CTRIA3", "Pshell"};
  for (int i = 0; i < 30000; ++i) {
    const int form = pick(0, 2);  // small, large, free
    const std::string name = names[pick(0, 3)];
    std::string line;
    Expected e;
    if (form == 2) {
      line = name;
      const int count = pick(0, 8);
      for (int k = 0; k < count; ++k) {
        const std::string t = number(k == 0 ? 12 : 8, false);
        if (line.size() + 1 + t.size() > 80) break;
        line += "," + t;
        e.fields.push_back(upper(t));
      }
      if (line.find(',') == std::string::npos) line += ",";
      // a line of whole groups of 8 fields, none when nothing follows its name's comma
      e.fields.resize(line.size() == name.size() + 1 ? 0 : 8);
    } else {
      const int width = form == 0 ? 8 : 16;
      line = form == 0 ? name : name + "*";
      line.resize(8, ' ');
      for (int k = 0; k < 64 / width; ++k) {
        const std::string t = number(8, true);
        std::string field(width, ' ');
        const int where = pick(0, 2);  // right, left, anywhere
        const int at = where == 0   ? width - int(t.size())
                       : where == 1 ? 0
                                    : pick(0, width - int(t.size()));
        field.replace(size_t(at), t.size(), t);
        line += field;
        e.fields.push_back(upper(field));
      }
      // cut anywhere in the trailing blanks, or run on to 80 columns and beyond
      const size_t text = line.find_last_not_of(' ') + 1;
      if (pick(0, 3) == 0)
        line = line + std::string(8, ' ') + (pick(0, 1) ? "beyond" : "");
      else
        line.resize(size_t(pick(int(text), 72)));
    }
    std::string image = upper(line.substr(0, 80));
    image.erase(image.find_last_not_of(' ') + 1);
    e.image = image;
    expected.push_back(e);
    deck += line + (i == 29999 ? "" : pick(0, 1) ? "\n" : "\r\n");
  }
  NasReader d;
  ASSERT_EQ(d.Open(deck), 0);
  vdm_NASFilioReadLine(d.r);
  size_t n = 0;
  for (; n < expected.size() && !vdm_NASFilioAtEnd(d.r); ++n) {
    vdm_NASFilioReadCard(d.r);
    const Expected& e = expected[n];
    char image[VDM_NASFILIO_IMAGE];
    vdm_NASFilioGetImage(d.r, image);
    ASSERT_EQ(image, e.image) << "card " << n;
    ASSERT_EQ(vdm_NASFilioGetNumFields(d.r), int(e.fields.size())) << e.image;
    for (int k = 0; k < int(e.fields.size()); ++k) {
      const std::string& t = e.fields[size_t(k)];
      ASSERT_EQ(NasTrim(vdm_NASFilioFieldText(d.r, k)), NasTrim(t)) << e.image << " field " << k;
      EXPECT_EQ(vdm_NASFilioFieldInt(d.r, k), NasRuleInt(t)) << '"' << t << '"';
      double want = 0.0;
      if (NasRuleReal(t, &want)) {
        const double got = vdm_NASFilioFieldReal(d.r, k);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << '"' << t << "\" " << got << " " << want;
      }
    }
    int steps[8] = {};
    vdm_NASFilioFieldIntStep(d.r, 0, 1, int(e.fields.size()), steps);
    for (int k = 0; k < int(e.fields.size()); ++k)
      EXPECT_EQ(steps[k], NasRuleInt(e.fields[size_t(k)])) << e.image << " field " << k;
    vdm_NASFilioClearFields(d.r);
  }
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(vdm_NASFilioAtEnd(d.r), 1);
}

TEST(NASFilio, FieldConversions)
{
  NasReader d;
  ASSERT_EQ(d.Open("X,1.-3,-2,1D2,7.+2,12abc,-1.5e1,+3,.5\n"
                   "+,,  ,ABC,1.E+400,1.E-400,+-,2.9,-7\n"
                   "YY       1 5    1.E+300\n"),
            0);
  // a comma locale must not change any number read
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  vdm_NASFilioReadLine(d.r);
  vdm_NASFilioReadCard(d.r);
  ASSERT_EQ(vdm_NASFilioGetNumFields(d.r), 16);
  const double reals[] = {0.001, -2.0, 100.0, 700.0,    12.0, -15.0, 3.0, 0.5,
                          0.0,   0.0,  0.0,   HUGE_VAL, 0.0,  0.0,   2.9, -7.0};
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(vdm_NASFilioFieldReal(d.r, i), reals[i]) << i;
  EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 1), -2);
  EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 4), 12);  // the leading integer only
  EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 10), 0);
  EXPECT_TRUE(std::isinf(vdm_NASFilioFieldFloat(d.r, 11)));
  int ints[3] = {9, 9, 9};
  vdm_NASFilioFieldInts(d.r, 14, 3, ints);  // 2.9 truncated, -7, then absent
  EXPECT_EQ(ints[0], 2);
  EXPECT_EQ(ints[1], -7);
  EXPECT_EQ(ints[2], 0);
  int two[2];
  vdm_NASFilioFieldInt2(d.r, 5, two);
  EXPECT_EQ(two[0], -1);
  EXPECT_EQ(two[1], 3);
  // every other field from the first on, past the last one: each as FieldInt reads it
  int stepped[10];
  vdm_NASFilioFieldIntStep(d.r, 1, 2, 10, stepped);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(stepped[k], vdm_NASFilioFieldInt(d.r, 1 + 2 * k)) << k;
  EXPECT_EQ(stepped[2], -1);
  EXPECT_EQ(stepped[9], 0);
  float vec[3];
  vdm_NASFilioFieldVec(d.r, 0, vec);
  EXPECT_FLOAT_EQ(vec[2], 100.0f);
  // blank, no digit, integer text; absent fields
  EXPECT_EQ(vdm_NASFilioFieldBlank(d.r, 8), 1);
  EXPECT_EQ(vdm_NASFilioFieldBlank(d.r, 9), 1);
  EXPECT_EQ(vdm_NASFilioFieldBlank(d.r, 10), 0);
  EXPECT_EQ(vdm_NASFilioFieldBlank(d.r, 99), 1);
  EXPECT_EQ(vdm_NASFilioFieldNoDigit(d.r, 10), 1);
  EXPECT_EQ(vdm_NASFilioFieldNoDigit(d.r, 0), 0);
  EXPECT_EQ(vdm_NASFilioFieldNoDigit(d.r, 99), 0);
  EXPECT_EQ(vdm_NASFilioFieldIsInt(d.r, 1), 1);
  EXPECT_EQ(vdm_NASFilioFieldIsInt(d.r, 13), 1);
  EXPECT_EQ(vdm_NASFilioFieldIsInt(d.r, 0), 0);
  EXPECT_EQ(vdm_NASFilioFieldIsInt(d.r, 99), 0);
  EXPECT_STREQ(vdm_NASFilioFieldText(d.r, -1), "");
  EXPECT_EQ(vdm_NASFilioFieldReal(d.r, 16), 0.0);
  // a fixed field drops its inner blanks as a real, not as an integer
  vdm_NASFilioClearFields(d.r);
  vdm_NASFilioReadCard(d.r);
  EXPECT_EQ(vdm_NASFilioFieldReal(d.r, 0), 15.0);
  EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 0), 1);
  EXPECT_EQ(vdm_NASFilioFieldFloat(d.r, 1), 3.4028234663852886e38f);  // saturated
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// An integer field of any length reads as its value or saturates, however many of its
// digits are leading zeros; a fixed field's blanks before it count for nothing.
TEST(NASFilio, IntegersOfEveryLengthSaturate)
{
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"999999999999", INT_MAX},
      {"1099511627776", INT_MAX},
      {"-99999999999999999999", INT_MIN},
      {"00000000000042", 42},
      {"+0000000000004200", 4200},
      {"-00000000000099", -99},
  };
  for (const auto& c : cases) {
    NasReader d;
    ASSERT_EQ(d.Open(std::string("X,") + c.text + "\nYY" + std::string(12, ' ') + "42\n"), 0)
        << c.text;
    vdm_NASFilioReadLine(d.r);
    vdm_NASFilioReadCard(d.r);
    EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 0), c.value) << c.text;
    vdm_NASFilioClearFields(d.r);
    vdm_NASFilioReadCard(d.r);
    EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 0), 42) << c.text;
  }
}

// Fixed fields as integers, reals and blanks, in the forms a field of 8 or 16 columns
// takes: its digits read whole whatever their count, whatever follows them ignored by the
// integer, a blank field blank however it was padded.
TEST(NASFilio, FixedFieldValues)
{
  const struct {
    const char* field;  // 8 or 16 columns
    int integer;
    double real;
    int blank;
  } cases[] = {
      {"12345678", 12345678, 12345678.0, 0},
      {"-1234567", -1234567, -1234567.0, 0},
      {"+1234567", 1234567, 1234567.0, 0},
      {"-0000007", -7, -7.0, 0},
      {"       0", 0, 0.0, 0},
      {"  12  34", 12, 1234.0, 0},
      {"1234567A", 1234567, 1234567.0, 0},
      {"    -  5", 0, -5.0, 0},
      {"      1.", 1, 1.0, 0},
      {"   0.001", 0, 0.001, 0},
      {"  -1.5-3", -1, -0.0015, 0},
      {"-1250.00", -1250, -1250.0, 0},
      {"    -.25", 0, -0.25, 0},
      {"      5.", 5, 5.0, 0},
      {"   1.2.3", 1, 1.2, 0},
      {"        ", 0, 0.0, 1},
      {"        12345678", 12345678, 12345678.0, 0},
      {"       -12.55702", -12, -12.55702, 0},
      {"       123.45678", 123, 123.45678, 0},
      {"       123456789", 123456789, 123456789.0, 0},
      {"      1234567890", 1234567890, 1234567890.0, 0},
      {"       -12345678", -12345678, -12345678.0, 0},
      {"      9999999999", INT_MAX, 9999999999.0, 0},
      // runs of eight digits and more before and after the point
      {"     12345678.25", 12345678, 12345678.25, 0},
      {"      0.12345678", 0, 0.12345678, 0},
      {"      1.12345678", 1, 1.12345678, 0},
      {"     -12.3456789", -12, -12.3456789, 0},
      {"     1.123456789", 1, 1.123456789, 0},
      {"    1234567.1234", 1234567, 1234567.1234, 0},
      {"  -.123456789012", 0, -0.123456789012, 0},
      {"                ", 0, 0.0, 1},
  };
  for (const auto& c : cases) {
    const bool large = std::strlen(c.field) == 16;
    NasReader d;
    ASSERT_EQ(d.Open(std::string(large ? "GRID*   " : "GRID    ") + c.field + "\n"), 0) << c.field;
    vdm_NASFilioReadLine(d.r);
    vdm_NASFilioReadCard(d.r);
    EXPECT_EQ(vdm_NASFilioFieldInt(d.r, 0), c.integer) << c.field;
    EXPECT_DOUBLE_EQ(vdm_NASFilioFieldReal(d.r, 0), c.real) << c.field;
    EXPECT_EQ(vdm_NASFilioFieldBlank(d.r, 0), c.blank) << c.field;
    // the field after it, blank
    EXPECT_EQ(vdm_NASFilioFieldBlank(d.r, 1), 1) << c.field;
    EXPECT_EQ(vdm_NASFilioFieldReal(d.r, 1), 0.0) << c.field;
  }
}

// Case-control lines: command words, arguments and the values after them.
TEST(NASFilio, CommandLines)
{
  NasReader d;
  ASSERT_EQ(d.Open("   DISPLACEMENT(PRINT,PLOT) = ALL\n"
                   "  SUBTITLE=Wing Box\n"
                   "spc = 2\n"
                   "SET 10 = 1, 2 THRU 5\n"
                   "TEMPERATURE(INIT) = 7\n"
                   "CEND\n"
                   "title = Lower Case\n"),
            0);
  char text[VDM_NASFILIO_LINE], name[VDM_NASFILIO_NAME];
  auto next = [&] {
    vdm_NASFilioReadCommand(d.r);
    vdm_NASFilioGetName(d.r, name);
    std::vector<std::string> f;
    for (int i = 0; i < vdm_NASFilioGetNumFields(d.r); ++i)
      f.push_back(vdm_NASFilioFieldText(d.r, i));
    return std::string(name) + ":" + NasJoin(f);
  };
  EXPECT_EQ(next(), "DISPLACEMENT:PRINT|PLOT");
  vdm_NASFilioCommandText(d.r, text);
  EXPECT_STREQ(text, "ALL");
  EXPECT_EQ(next(), "SUBTITLE:");
  vdm_NASFilioCommandText(d.r, text);
  EXPECT_STREQ(text, "Wing Box");
  EXPECT_EQ(next(), "SPC:");
  int v = -1;
  vdm_NASFilioCommandInt(d.r, &v);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(next(), "SET:10");
  vdm_NASFilioCommandInt(d.r, &v);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(next(), "TEMPERATURE:INIT");
  vdm_NASFilioCommandParen(d.r, text);
  EXPECT_STREQ(text, "INIT");
  EXPECT_EQ(next(), "CEND:");
  v = 5;
  vdm_NASFilioCommandInt(d.r, &v);
  EXPECT_EQ(v, 0);  // no blank
  vdm_NASFilioCommandText(d.r, text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(next(), "TITLE:");
  vdm_NASFilioCommandText(d.r, text);
  EXPECT_STREQ(text, "Lower Case");
  int line = 0;
  vdm_NASFilioGetParami(d.r, 2, &line);
  EXPECT_EQ(line, 7);
  vdm_NASFilioReadCommand(d.r);
  EXPECT_EQ(vdm_NASFilioAtEnd(d.r), 1);
}

// Open's text test and its refusals.
TEST(NASFilio, OpenRefusals)
{
  const struct {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"empty", "", SYS_ERROR_FORMAT},
      {"first byte NUL", std::string("\0GRID\n", 6), SYS_ERROR_FORMAT},
      {"0xFF first",
       "\xff"
       "GRID,1\n",
       SYS_ERROR_FORMAT},
      {"control byte", "GRID\x01\n", SYS_ERROR_FORMAT},
      {"DEL", "GRID\x7f\n", SYS_ERROR_FORMAT},
      {"NUL after text", std::string("GRID,1\n\0", 8), 0},
      {"high byte after 83", std::string(90, ' ') + "\xe9\n", 0},
      {"tabs and CR LF", "GRID\t1\r\n", 0},
  };
  for (const auto& c : cases) {
    NasReader d;
    EXPECT_EQ(d.Open(c.bytes), c.code) << c.what;
    int depth = -1;
    vdm_NASFilioGetDepth(d.r, &depth);
    EXPECT_EQ(depth, c.code == 0 ? 1 : 0) << c.what;
  }
  NasReader d;
  int code = 0;
  vdm_NASFilioOpen(d.r, d.dir.File("missing.bdf").c_str(), &code);
  EXPECT_EQ(code, SYS_ERROR_FILE);
  vdm_NASFilioOpen(d.r, d.dir.Path().c_str(), &code);
  EXPECT_EQ(code, SYS_ERROR_FILE);  // a folder
}

// Nested includes pop back to the right line; a cycle and a quoted name
// over two lines.
TEST(NASFilio, Includes)
{
  NasReader d;
  d.dir.Write("a.inc", "GRID,2\nINCLUDE 'b.inc'\nGRID,3\n");
  d.dir.Write("b.inc", "GRID,4\n");
  d.dir.Write("split.inc", "GRID,6\n");
  ASSERT_EQ(d.Open("GRID,1\ninclude 'a.inc'\nGRID,5\nINCLUDE 'spl\n  it.inc'\nGRID,7\n"
                   "INCLUDE 'deck.bdf'\nGRID,8\n"),
            0);
  std::vector<int> codes;
  const auto cards = d.Cards(&codes);
  std::vector<std::string> got;
  for (const auto& c : cards)
    got.push_back(c.command + " " + (c.fields.empty() ? "" : c.fields[0]) + " @" +
                  std::to_string(c.line) + "/" + std::to_string(c.depth));
  const std::vector<std::string> want = {"GRID 1 @1/1",
                                         "INCLUDE 'a.inc' @2/1",
                                         "GRID 2 @1/2",
                                         "INCLUDE 'b.inc' @2/2",
                                         "GRID 4 @1/3",
                                         "GRID 3 @3/2",
                                         "GRID 5 @3/1",
                                         "INCLUDE 'split.inc' @4/1",
                                         "GRID 6 @1/2",
                                         "GRID 7 @5/1",
                                         "INCLUDE 'deck.bdf' @6/1",
                                         "GRID 8 @7/1"};
  EXPECT_EQ(got, want);
  // the self-include is refused; the others open
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, SYS_ERROR_FORMAT}));
}

// The include name never gets cut into another name.
TEST(NASFilio, IncludeNameLimits)
{
  const struct {
    const char* what;
    std::string deck;
    const char* field;  // nullptr: the name is cut and marked so
  } cases[] = {
      {"a 244-character name", "INCLUDE '" + std::string(240, 'n') + ".in'\n", nullptr},
      {"a 300-character name without quotes", "INCLUDE " + std::string(300, 'n') + "\n", nullptr},
      {"a completion that does not fit", "INCLUDE 'abc\n" + std::string(250, 'x') + "'\n", "'abc"},
      {"a completion that fits", "INCLUDE 'abc\n   def.inc'  \n", "'abcdef.inc'"},
      {"a quoted name with a blank", "INCLUDE 'x y.inc'\n", "'x y.inc'"},
      {"an unclosed quote at the end", "INCLUDE 'abc", "'abc"},
  };
  for (const auto& c : cases) {
    NasReader d;
    ASSERT_EQ(d.Open(c.deck), 0) << c.what;
    vdm_NASFilioReadLine(d.r);
    ASSERT_EQ(vdm_NASFilioIsInclude(d.r), 1) << c.what;
    vdm_NASFilioReadCard(d.r);
    int cut = -1;
    vdm_NASFilioGetParami(d.r, 4, &cut);
    EXPECT_EQ(cut, c.field ? 0 : 1) << c.what;
    if (c.field) EXPECT_STREQ(vdm_NASFilioFieldText(d.r, 0), c.field) << c.what;
    EXPECT_LT(std::string(vdm_NASFilioFieldText(d.r, 0)).size(), size_t(VDM_NASFILIO_FIELD));
  }
}

// Rewind closes the included files and starts the main file again.
TEST(NASFilio, RewindAndClose)
{
  NasReader d;
  d.dir.Write("a.inc", "GRID,2\nGRID,3\n");
  ASSERT_EQ(d.Open("GRID,1\nINCLUDE 'a.inc'\nGRID,4\n"), 0);
  vdm_NASFilioReadLine(d.r);
  vdm_NASFilioReadCard(d.r);
  vdm_NASFilioReadCard(d.r);
  int code = -1;
  vdm_NASFilioOpen(d.r, d.dir.File("a.inc").c_str(), &code);
  ASSERT_EQ(code, 0);
  int depth = 0;
  vdm_NASFilioGetDepth(d.r, &depth);
  EXPECT_EQ(depth, 2);
  vdm_NASFilioRewind(d.r);
  vdm_NASFilioGetDepth(d.r, &depth);
  EXPECT_EQ(depth, 1);
  const auto again = d.Cards();
  ASSERT_EQ(again.size(), 5u);
  EXPECT_EQ(again[0].fields[0], "1");
  EXPECT_EQ(again[4].fields[0], "4");
  vdm_NASFilioClose(d.r);
  vdm_NASFilioGetDepth(d.r, &depth);
  EXPECT_EQ(depth, 0);
  vdm_NASFilioReadLine(d.r);
  EXPECT_EQ(vdm_NASFilioAtEnd(d.r), 1);
}

// A card of many continuation lines grows the field arrays.
TEST(NASFilio, LongCardGrows)
{
  std::string deck = "PCOMP,1\n";
  for (int k = 0; k < 100; ++k) deck += ",1,0.1,0.,YES\n";
  NasReader d;
  ASSERT_EQ(d.Open(deck), 0);
  const auto cards = d.Cards();
  ASSERT_EQ(cards.size(), 1u);
  ASSERT_EQ(cards[0].fields.size(), 808u);
  EXPECT_EQ(cards[0].fields[800], "1");
  EXPECT_EQ(cards[0].fields[803], "YES");
}

std::string NasRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/nastran_bdf/";
}

// Each real deck: control lines up to BEGIN BULK, then the bulk cards with
// the INCLUDE files followed; the GRID and element counts of the catalogue.
TEST(NASFilioReal, RealDecksCount)
{
  const struct {
    const char* file;
    int grids, elements;
  } decks[] = {
      {"static_elements.bdf", 40, 46},
      {"time_thermal_elements.bdf", 9, 1},
      {"sdr11se_s2dclg.bdf", 21, 32},
      {"9zk6b5uuo.bdf", 117, 36},
      {"bar1.dat", 4, 3},
      {"bar_static_large.bdf", 2, 1},
      {"cquad4_pcomp.bdf", 4, 1},
      {"cshear.bdf", 4, 5},
  };
  const char* elementCards[] = {
      "CBAR",   "CBEAM",  "CDAMP1", "CDAMP2", "CDAMP3", "CDAMP4", "CELAS1", "CELAS2", "CELAS3",
      "CELAS4", "CHEXA",  "CONROD", "CPENTA", "CQUAD4", "CQUAD8", "CQUADR", "CROD",   "CSHEAR",
      "CTETRA", "CTRIA3", "CTRIA6", "CTRIAR", "CTUBE",  "CVISC",  "CBUSH"};
  for (const auto& k : decks) {
    const std::string path = NasRealDir() + k.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    vdm_NASFilio* r = vdm_NASFilioBegin();
    int code = -1;
    vdm_NASFilioOpen(r, path.c_str(), &code);
    ASSERT_EQ(code, 0) << k.file;
    bool bulk = false;
    for (int guard = 0; guard < 100000 && !bulk; ++guard) {
      vdm_NASFilioReadCommand(r);
      ASSERT_EQ(vdm_NASFilioAtEnd(r), 0) << k.file;
      char cmd[VDM_NASFILIO_COMMAND];
      vdm_NASFilioGetCommand(r, cmd);
      bulk = std::string(cmd) == "BEGIN";
    }
    int grids = 0, elements = 0;
    vdm_NASFilioClearFields(r);
    vdm_NASFilioReadLine(r);
    for (int guard = 0; guard < 1000000 && !vdm_NASFilioAtEnd(r); ++guard) {
      if (vdm_NASFilioIsComment(r)) {
        vdm_NASFilioReadCard(r);
        continue;
      }
      vdm_NASFilioReadCard(r);
      char cmd[VDM_NASFILIO_COMMAND];
      vdm_NASFilioGetCommand(r, cmd);
      const std::string c = cmd;
      const int n = vdm_NASFilioGetNumFields(r);
      if (c == "GRID") {
        ++grids;
        EXPECT_GT(vdm_NASFilioFieldInt(r, 0), 0) << k.file;
      }
      for (const char* e : elementCards)
        if (c == e) ++elements;
      if (c == "INCLUDE") {
        std::string name = vdm_NASFilioFieldText(r, 0);
        if (name.size() >= 2 && name.front() == '\'') name = name.substr(1, name.size() - 2);
        vdm_NASFilioOpen(r, (NasRealDir() + name).c_str(), &code);
        EXPECT_EQ(code, 0) << k.file << " " << name;
      } else {
        // whole lines: 8 fields a small-field or free-field line, 4 a large one
        EXPECT_EQ(n % 4, 0) << k.file << " " << c;
      }
      vdm_NASFilioClearFields(r);
      if (c == "INCLUDE") vdm_NASFilioReadLine(r);
    }
    EXPECT_EQ(grids, k.grids) << k.file;
    EXPECT_EQ(elements, k.elements) << k.file;
    vdm_NASFilioEnd(r);
  }
}

// Every prefix of the fixtures and of a real deck reads to its end.
TEST(NASFilio, TruncatedCopies)
{
  std::vector<std::string> decks = {
      "GRID,1,,0.,0.,0.\n=,*1,,*1.,=,=\n=(2)\nINCLUDE 'a\n.inc'\n",
      "GRID*                  7               0             1.5             2.5*G1\n"
      "*G1                  3.5\nENDDATA\n",
      "CBAR          11       1       1       2      0.      1.      0.        +B1\n"
      "$ c\n+B1                             1.0\n",
  };
  const std::string real = TempDir::Read(NasRealDir() + "cshear.bdf");
  if (!real.empty()) decks.push_back(real);
  // Every length up to a few hundred bytes, then a stride that still cuts
  // every card of the real deck at several places.
  for (const auto& deck : decks) {
    for (size_t len = 1; len <= deck.size(); len += len < 400 ? 1 : 7) {
      NasReader d;
      if (d.Open(deck.substr(0, len)) != 0) continue;
      for (int k = 0; k < 10000 && !vdm_NASFilioAtEnd(d.r); ++k) {
        vdm_NASFilioReadCommand(d.r);
        char t[VDM_NASFILIO_LINE];
        vdm_NASFilioCommandText(d.r, t);
      }
      vdm_NASFilioRewind(d.r);
      const auto cards = d.Cards();
      EXPECT_EQ(vdm_NASFilioAtEnd(d.r), 1) << len;
      EXPECT_LE(cards.size(), deck.size()) << len;
    }
  }
}

}  // namespace
