#include "vdm/vdm_ABACardReader.h"

#include "vdm/vdm_ABACardReader_p.h"
#include "vsy/vsy_Str.h"

#include "AbaCardDump.h"
#include "MemHooksSupport.h"
#include "NumberTextSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using kittest::DumpDeck;
using kittest::TempDir;

struct CardReader {
  vdm_ABACardReader* r = vdm_ABACardReaderBegin();
  ~CardReader()
  {
    vdm_ABACardReaderClose(r);
    vdm_ABACardReaderEnd(r);
  }
  int Open(const std::string& path)
  {
    int st = -1;
    vdm_ABACardReaderOpen(r, path.c_str(), &st);
    return st;
  }
  int Data(int kind)
  {
    int st = -1;
    vdm_ABACardReaderReadData(r, kind, &st);
    return st;
  }
  int Keyword()
  {
    int st = -1;
    vdm_ABACardReaderNextKeyword(r, &st);
    return st;
  }
  std::string Items() { return kittest::DumpItems(r); }
};

// A whole deck through the reader, dumped.
std::string DumpText(const std::string& deck, int kind = 1)
{
  TempDir dir;
  CardReader c;
  if (c.Open(dir.Write("deck.inp", deck)) != 0) return "not opened";
  return DumpDeck(c.r, kind);
}

TEST(AbaCardReaderDeck, SmallDeckGoldenText)
{
  const std::string deck =
      "*Heading\n"
      " A small deck\n"
      "** a comment\n"
      "*Node, NSet=Top\n"
      "1, 0.0, 1.5D3, .5\n"
      "** between data lines\n"
      "2,\t-1, 2e-1, -3.\n"
      "*Element, type=C3D8, elset=\"Mixed Case\"\n"
      "1, 1, 2,\n"
      "3, 4\n"
      "*End Step\r\n"
      "*NODE,\n"
      "** inside the card\n"
      "NSET=A\n"
      "*STEP, NAME=\n"
      "Load\n";
  EXPECT_EQ(DumpText(deck, 2),
            "*HEADING @1 deck.inp\n"
            "  2: t:ASMALLDECK @2 deck.inp |A SMALL DECK\n"
            "*NODE NSET=TOP/3 @4 deck.inp\n"
            "  2: i:1 r:0 r:1500 r:0.5 @5 deck.inp |1, 0.0, 1.5D3, .5\n"
            "  2: i:2 i:-1 r:0.20000000000000001 r:-3 @7 deck.inp |2, -1, 2E-1, -3.\n"
            "*ELEMENT TYPE=C3D8/3 ELSET=Mixed Case/3 @8 deck.inp\n"
            "  5: i:1 i:1 i:2 @9 deck.inp |1, 1, 2,\n"
            "  2: i:3 i:4 @10 deck.inp |3, 4\n"
            "*ENDSTEP @11 deck.inp\n"
            "*NODE NSET=A/3 @14 deck.inp\n"
            "*STEP NAME=LOAD/3 @16 deck.inp\n"
            "end @16 deck.inp\n");
}

// One deck per edge case of the card grammar, dumped with kind 1 unless the
// case says otherwise.
TEST(AbaCardReaderDeck, EdgeCaseTable)
{
  struct Case {
    const char* what;
    std::string deck;
    int kind;
    std::string dump;
  };
  const std::string longLine = std::string(300, 'A');
  const std::string longDeck = "*NODE\n" + longLine + "\n";
  const std::string exact = "*NODE\n" + std::string(255, '7') + "\n8\n";
  const Case cases[] = {
      {"digit in a keyword", "*NODE OUTPUT2\n*NODE, NSET2=A\n*NODE\n", 1,
       "K3 @1 deck.inp |*NODE OUTPUT2\nK3 @2 deck.inp |*NODE, NSET2=A\n*NODE @3 deck.inp\nend @3 "
       "deck.inp\n"},
      {"parameter without a value", "*NODE, NSET=A\n1\n*NODE, GENERATE\n", 1,
       "*NODE NSET=A/3 @1 deck.inp\n  2: i:1 @2 deck.inp |1\n*NODE GENERATE=/0 @3 deck.inp\nend "
       "@3 deck.inp\n"},
      {"empty parameter between two commas", "*NODE,,NSET=A\n*NODE, NSET=B,\n, ELSET=C\n", 1,
       "*NODE NSET=A/3 @1 deck.inp\n*NODE NSET=B/3 ELSET=C/3 @3 deck.inp\nend @3 deck.inp\n"},
      {"parameter value without a name", "*NODE,=A\n", 1,
       "K3 @1 deck.inp |*NODE,=A\nend @1 deck.inp\n"},
      {"star alone before a keyword line, and last", "*\n*NODE\n*\n", 1,
       "K6 @1 deck.inp |*NODE\n*NODE @2 deck.inp\nend @3 deck.inp\n"},
      {"comma ending a keyword line before a data or keyword line", "*X,\n1\n*Y,\n*Z\n", 1,
       "K3 @2 deck.inp |1\nK3 @4 deck.inp |*Z\nend @4 deck.inp\n"},
      {"quoted value keeps blanks and case", "*X, NAME=\"Left Side\", B=a\"b c\"d\n", 1,
       "*X NAME=Left Side/3 B=Ab cD/3 @1 deck.inp\nend @1 deck.inp\n"},
      {"typed data items", "*X\n1, 2.5, abc, 1.5D3, .5, 1E, -, 7d0\n", 1,
       "*X @1 deck.inp\n  2: i:1 r:2.5 t:ABC r:1500 r:0.5 t:1E t:- r:7 @2 deck.inp |1, 2.5, ABC, "
       "1.5D3, .5, 1E, -, 7D0\nend @2 deck.inp\n"},
      {"blank inside a number item", "*X\n12 34, 5\n6\n", 1,
       "*X @1 deck.inp\n  3: @2 deck.inp |12 34, 5\n  2: i:6 @3 deck.inp |6\nend @3 deck.inp\n"},
      {"letters-first item drops its blanks", "*X\nNode Set, 1\n", 1,
       "*X @1 deck.inp\n  2: t:NODESET i:1 @2 deck.inp |NODE SET, 1\nend @2 deck.inp\n"},
      {"digits of a letters-first item drop their blanks too", "*X\nn1 2.5, -3\n4 +\n", 1,
       "*X @1 deck.inp\n  2: t:N12.5 i:-3 @2 deck.inp |N1 2.5, -3\n  3: @3 deck.inp |4 +\nend "
       "@3 deck.inp\n"},
      {"trailing comma kind 2", "*X\n1,\n,\n", 2,
       "*X @1 deck.inp\n  5: i:1 @2 deck.inp |1,\n  2: - @3 deck.inp |,\nend @3 deck.inp\n"},
      {"trailing comma kind 1", "*X\n1,\n", 1,
       "*X @1 deck.inp\n  2: i:1 @2 deck.inp |1,\nend @2 deck.inp\n"},
      {"empty first item", "*X\n,5\n", 1,
       "*X @1 deck.inp\n  2: - i:5 @2 deck.inp |,5\nend @2 deck.inp\n"},
      {"blank data line and blank keyword line", "*X\n\n   \n*Y\n", 1,
       "*X @1 deck.inp\n  2: @2 deck.inp |\n  2: @3 deck.inp |\n*Y @4 deck.inp\nend @4 deck.inp\n"},
      {"blank line where a keyword is expected", "*X\n1\n*Y\n\n*Z\n", 3,
       "*X @1 deck.inp\n  2: t:1 @2 deck.inp |1\n*Y @3 deck.inp\n  2: t: @4 deck.inp |\n*Z @5 "
       "deck.inp\nend @5 deck.inp\n"},
      {"blank line inside a keyword card", "*X,\n\n*Y\n", 1,
       "K6 @2 deck.inp |\n*Y @3 deck.inp\nend @3 deck.inp\n"},
      {"data line where a keyword is expected", "1, 2\n*Y\n", 1,
       "K3 @1 deck.inp |1, 2\n*Y @2 deck.inp\nend @2 deck.inp\n"},
      {"quotes and references in data", "*X\n\"a B\", <t>, \"<q>\", x<y\n*X\n\"\",\"\"\n", 1,
       "*X @1 deck.inp\n  3: @2 deck.inp |\"a B\", <t>, \"<q>\", X<y\n*X @3 deck.inp\n  2: - @4 "
       "deck.inp |\"\",\"\"\nend @4 deck.inp\n"},
      {"reference kept as written", "*X\n<t>, <T\n", 1,
       "*X @1 deck.inp\n  2: t:<t> t:<T @2 deck.inp |<t>, <T\nend @2 deck.inp\n"},
      {"text card keeps the line", "*X\n  a,\tb \"c\" \n", 3,
       "*X @1 deck.inp\n  2: t:a,\tb \"c\"  @2 deck.inp |a,\tb \"c\" \nend @2 deck.inp\n"},
      {"not printable in a data item", "*X\n" + std::string(90, ' ') + "1\n1, a\x01\n2\n", 1,
       "*X @1 deck.inp\n  2: i:1 @2 deck.inp |1\n  3: @3 deck.inp |1, A\x01\n  2: i:2 @4 deck.inp "
       "|2\nend @4 deck.inp\n"},
      {"300 characters are two lines", longDeck, 3,
       ("*NODE @1 deck.inp\n  2: t:" + std::string(255, 'A') + " @2 deck.inp |" +
        std::string(255, 'A') + "\n  2: t:" + std::string(45, 'A') + " @3 deck.inp |" +
        std::string(45, 'A') + "\nend @3 deck.inp\n")},
      {"255 characters and the line end are one line", exact, 3,
       ("*NODE @1 deck.inp\n  2: t:" + std::string(255, '7') + " @2 deck.inp |" +
        std::string(255, '7') + "\n  2: t:8 @3 deck.inp |8\nend @3 deck.inp\n")},
      {"CR LF line ends", "*X, A=1\r\n1,2\r\n", 1,
       "*X A=1/1:1 @1 deck.inp\n  2: i:1 i:2 @2 deck.inp |1,2\nend @2 deck.inp\n"},
      {"last line without a line end", "*X\n  ", 1,
       "*X @1 deck.inp\n  3: @2 deck.inp |\nend @2 deck.inp\n"},
      {"keyword value typed", "*X, A=-3, B=2.5e1, C=7a\n", 1,
       "*X A=-3/1:-3 B=2.5E1/4:25 C=7A/3 @1 deck.inp\nend @1 deck.inp\n"},
      {"continuation after the asterisk alone", "*\nNODE\n", 1,
       "*NODE @2 deck.inp\nend @2 deck.inp\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpText(c.deck, c.kind), c.dump) << c.what;
}

// Keyword line put back by a data read: the next keyword read gets it, and the
// line number after the data read is the last data line's.
// Items made of the characters of numbers, and printed doubles, type and read
// as the kit's number classifier types and reads them, bit for bit: whichever
// way the split takes them.
TEST(AbaCardReaderDeck, NumberItemsAsTheClassifierReadsThem)
{
  std::vector<std::string> items;
  std::mt19937 rng(238);
  kittest::ForRandomTexts(rng, "0123456789+-.eEdD", 10, 20000, [&](const std::string& t) {
    if (!t.empty()) items.push_back(t);
  });
  kittest::ForPrintedDoubles(rng, 20000, [&](const std::string& t, int) { items.push_back(t); });
  std::string deck = "*NODE\n";
  for (const std::string& t : items) deck += "1, " + t + "\n";
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", deck)), 0);
  ASSERT_EQ(c.Keyword(), 1);
  for (const std::string& t : items) {
    ASSERT_EQ(c.Data(1), 2) << t;
    int n = 0, type = -1, low = 0;
    double value = 0.0;
    vdm_ABACardReaderNumData(c.r, &n);
    ASSERT_EQ(n, 2) << t;
    vdm_ABACardReaderDataType(c.r, 1, &type);
    vdm_ABACardReaderDataInt(c.r, 1, &low);
    vdm_ABACardReaderDataDouble(c.r, 1, &value);
    // an integer beyond 32 bits, or an item that is none, asked for as a number is
    // refused: 0, with the reader's error and a message naming the item
    const int refused = vdm_ABACardReaderError(c.r);
    EXPECT_EQ(refused != 0, type == 3 || (type == 1 && (value < INT_MIN || value > INT_MAX))) << t;
    std::string upper = t;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    int kind = 0, ivalue = 0;
    double dvalue = 0.0;
    vsy_StrParseNumber(upper.c_str(), 0, &kind, &ivalue, &dvalue);
    EXPECT_EQ(type, kind) << t;
    if (kind == 1) EXPECT_EQ(low, refused ? 0 : ivalue) << t;
    if (kind == 1 || kind == 4)
      EXPECT_EQ(std::memcmp(&value, &dvalue, sizeof value), 0)
          << t << " " << value << " " << dvalue;
  }
}

TEST(AbaCardReaderDeck, PutBackBackspaceRewind)
{
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", "*A, X=1\n1\n2\n*B,\nY=2\n3\n")), 0);
  ASSERT_EQ(c.Keyword(), 1);
  EXPECT_EQ(c.Data(1), 2);
  EXPECT_EQ(c.Data(1), 2);
  EXPECT_EQ(c.Data(1), 1);
  int line = 0;
  vdm_ABACardReaderGetInteger(c.r, 1, &line);
  EXPECT_EQ(line, 3);
  ASSERT_EQ(c.Keyword(), 1);
  EXPECT_EQ(kittest::DumpKeywordCard(c.r), "*B Y=2/1:2 @5 deck.inp");
  EXPECT_EQ(c.Data(1), 2);
  // Backspace goes before the card's first line, and its line count with it.
  vdm_ABACardReaderBackspace(c.r);
  ASSERT_EQ(c.Keyword(), 1);
  EXPECT_EQ(kittest::DumpKeywordCard(c.r), "*B Y=2/1:2 @5 deck.inp");
  // A data card replaces the parameters; queries beyond the last give nothing.
  EXPECT_EQ(c.Data(1), 2);
  char name[256] = "x";
  int type = -1;
  vdm_ABACardReaderParam(c.r, 5, name, &type);
  EXPECT_EQ(std::string(name), "");
  EXPECT_EQ(type, 0);
  double v[3] = {9, 9, 9};
  vdm_ABACardReaderDataVector(c.r, 0, v);
  EXPECT_EQ(v[0], 3.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(c.Data(1), 4);
  vdm_ABACardReaderRewind(c.r);
  EXPECT_EQ(DumpDeck(c.r, 1),
            "*A X=1/1:1 @1 deck.inp\n  2: i:1 @2 deck.inp |1\n  2: i:2 @3 deck.inp |2\n"
            "*B Y=2/1:2 @5 deck.inp\n  2: i:3 @6 deck.inp |3\nend @6 deck.inp\n");
}

// Decks far longer than the reader reads ahead: cards whose lines straddle
// its blocks, an include left and resumed in the middle of a block, data
// reads put back at keyword cards and backspaces keep values and line counts
// as a short deck does.
TEST(AbaCardReaderDeck, LongDecksKeepTheirPlaceAcrossReadBlocks)
{
  struct Where {
    bool included;
    int line;
  };
  std::vector<Where> where;  // of every data value, in reading order
  std::string deck, inc;
  int deckLines = 0, incLines = 0;
  auto part = [&](bool included, int cards) {
    std::string* to = included ? &inc : &deck;
    int* lines = included ? &incLines : &deckLines;
    for (int i = 0; i < cards; ++i) {
      if (i % 40 == 0) {
        *to += "*K, N=" + std::to_string(i) + "\n";
        ++*lines;
      }
      if (i % 7 == 0) {
        *to += "** " + std::string(size_t(i % 200), 'c') + "\n";
        ++*lines;
      }
      // Widths from 8 to about 160 bytes put line ends at every offset of a block.
      *to += std::to_string(where.size() + 1) + "," + std::string(size_t(i % 151), ' ') + "2.5\n";
      where.push_back({included, ++*lines});
    }
  };
  part(false, 3001);
  deck += "*INCLUDE, INPUT=inc.inp\n";
  ++deckLines;
  part(true, 2003);
  part(false, 2999);
  ASSERT_GT(deck.size(), size_t(4) << 16);
  ASSERT_GT(inc.size(), size_t(2) << 16);
  TempDir dir;
  dir.Write("inc.inp", inc);
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", deck)), 0);
  for (int walk = 0; walk < 2; ++walk) {
    size_t seen = 0;
    int keywords = 0, st = 0;
    while ((st = c.Keyword()) == 1) {
      int line = 0;
      vdm_ABACardReaderGetInteger(c.r, 1, &line);
      if (++keywords % 3 == 0) {
        vdm_ABACardReaderBackspace(c.r);
        ASSERT_EQ(c.Keyword(), 1);
        int again = 0;
        vdm_ABACardReaderGetInteger(c.r, 1, &again);
        ASSERT_EQ(again, line) << keywords;
      }
      while ((st = c.Data(1)) == 2) {
        ASSERT_LT(seen, where.size());
        int value = 0, at = 0;
        double real = 0;
        char name[1024] = "";
        vdm_ABACardReaderDataInt(c.r, 0, &value);
        vdm_ABACardReaderDataDouble(c.r, 1, &real);
        vdm_ABACardReaderGetInteger(c.r, 1, &at);
        vdm_ABACardReaderGetFileName(c.r, name);
        ASSERT_EQ(value, int(seen + 1));
        ASSERT_EQ(real, 2.5) << value;
        ASSERT_EQ(at, where[seen].line) << value;
        ASSERT_EQ(std::string(name).find("inc.inp") != std::string::npos, where[seen].included)
            << value;
        ++seen;
      }
      ASSERT_TRUE(st == 1 || st == 4) << st << " after " << seen;
    }
    EXPECT_EQ(st, 4);
    EXPECT_EQ(seen, where.size()) << walk;
    vdm_ABACardReaderRewind(c.r);
  }
}

// A walk after a rewind meets the deck as a fresh open does: a leading data
// line shows no keyword left over from the end of the last walk.
TEST(AbaCardReaderDeck, RewindStartsLikeOpen)
{
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", "4\n*END STEP\n1\n")), 0);
  for (int walk = 0; walk < 2; ++walk) {
    EXPECT_EQ(c.Keyword(), 3);
    char kw[256] = "x";
    vdm_ABACardReaderGetKeyword(c.r, kw);
    EXPECT_EQ(std::string(kw), "") << walk;
    EXPECT_EQ(c.Items(), "") << walk;
    EXPECT_EQ(c.Keyword(), 1);
    EXPECT_EQ(c.Data(1), 2);
    EXPECT_EQ(c.Data(1), 4);
    vdm_ABACardReaderRewind(c.r);
  }
}

TEST(AbaCardReaderDeck, MoreThan128ItemsOrParameters)
{
  // Empty items fit 129 on one line; parameters spread over continuation lines.
  const std::string items = "*X\n" + std::string(128, ',') + "2\n3\n";
  std::string params = "*X,\n";
  for (int line = 0; line < 3; ++line) {
    for (int i = 0; i < 50; ++i) params += "A,";
    params += "\n";
  }
  params += "B\n*Y\n";
  const std::string full = "*X\n" + std::string(127, ',') + "2\n";
  EXPECT_EQ(DumpText(items), "*X @1 deck.inp\n  3: @2 deck.inp |" + std::string(128, ',') +
                                 "2\n  2: i:3 @3 deck.inp |3\nend @3 deck.inp\n");
  EXPECT_EQ(DumpText(params).substr(0, 8), "K3 @4 de");
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", full)), 0);
  ASSERT_EQ(c.Keyword(), 1);
  ASSERT_EQ(c.Data(1), 2);
  int n = 0, last = 0;
  vdm_ABACardReaderNumData(c.r, &n);
  vdm_ABACardReaderDataInt(c.r, 127, &last);
  EXPECT_EQ(n, 128);
  EXPECT_EQ(last, 2);
}

TEST(AbaCardReaderDeck, ParameterReferences)
{
  TempDir dir;
  const std::string path = dir.Write("deck.inp", "*X, N=<S>, M=<I>\n<t>, <T>, <d>, <s>, <u>\n");
  CardReader c;
  // The table grows past its first block; entries keep their place.
  for (int i = 0; i < 450; ++i)
    vdm_ABACardReaderSetParameter(c.r, ("p" + std::to_string(i)).c_str(), 10, i, 0, nullptr);
  vdm_ABACardReaderSetParameter(c.r, "t", 10, 2, 0, nullptr);
  vdm_ABACardReaderSetParameter(c.r, "d", 11, 0, 0.25, nullptr);
  vdm_ABACardReaderSetParameter(c.r, "s", 12, 0, 0, "Text Value");
  vdm_ABACardReaderSetParameter(c.r, "S", 12, 0, 0, "one");
  vdm_ABACardReaderSetParameter(c.r, "I", 11, 0, 1.0, nullptr);
  vdm_ABACardReaderSetParameter(c.r, "I", 10, 7, 0, nullptr);  // redefined
  const std::string longValue(300, 'v');
  vdm_ABACardReaderSetParameter(c.r, "u", 12, 0, 0, longValue.c_str());
  ASSERT_EQ(c.Open(path), 0);
  EXPECT_EQ(DumpDeck(c.r, 1),
            "*X N=one/3 M=<I>/1:7 @1 deck.inp\n  2: i:2 t:<T> r:0.25 t:Text Value t:" +
                std::string(255, 'v') +
                " @2 deck.inp |<t>, <T>, <d>, <s>, <u>\n"
                "end @2 deck.inp\n");
}

// Definition cards read one after another from the data lines of a keyword:
// "status: token ..." per card, a token "code" for an operator and
// "code:text" or "code:value" for constants, names and strings.
std::string DumpDefinitions(CardReader& c)
{
  std::string out;
  for (;;) {
    const int st = c.Data(4);
    out += std::to_string(st) + ":";
    int n = 0;
    vdm_ABACardReaderNumData(c.r, &n);
    for (int i = 0; i < n; ++i) {
      int type = 0, iv = 0;
      double dv = 0;
      char text[256];
      vdm_ABACardReaderDataType(c.r, i, &type);
      vdm_ABACardReaderDataInt(c.r, i, &iv);
      vdm_ABACardReaderDataDouble(c.r, i, &dv);
      vdm_ABACardReaderDataString(c.r, i, text);
      out += " " + std::to_string(type);
      if (type == 10) out += ":" + std::to_string(iv) + (dv == iv ? "" : "?");
      if (type == 11) out += ":" + kittest::CardNumber(dv) + (iv == 0 ? "" : "?");
      if (type == 12) out += ":" + std::string(text);
    }
    out += "\n";
    if (st == 1 || st == 4) return out;
  }
}

TEST(AbaCardReaderDefinition, TokensOfDefinitionCards)
{
  struct Case {
    const char* lines;
    const char* tokens;
  } cases[] = {
      {"x = 2\n", "2: 12:x 12:= 10:2\n"},
      {"y = x * 1.5\n", "2: 12:y 12:= 12:x 8 11:1.5\n"},
      {"s = 'abc'\n", "2: 12:s 12:= 12:abc\n"},
      {"z = int(2.7)\n", "2: 12:z 12:= 12:int 1 11:2.7000000000000002 2\n"},
      // Exponents: a missing point is supplied, a digit right after the letter
      // has its sign supplied.
      {"a = 2E3 + 2.5e-1 * 2e+1 / .5\n", "2: 12:a 12:= 11:2000 5 11:0.25 8 11:20 7 11:0.5\n"},
      // Blanks do not end a number, so a number after an exponent joins it.
      {"a = 2E3, 1.5\n", "3:\n"},
      // Signs are unary first on the card and after '(' or '=', else binary.
      {"-1 = -3 + (-2) - x\n", "2: 4 10:1 12:= 4 10:3 5 1 4 10:2 2 6 12:x\n"},
      {"p = 2**3 * * 2 ** * 4 / 2\n", "2: 12:p 12:= 10:2 9 10:3 9 10:2 9 8 10:4 7 10:2\n"},
      // Blanks and other characters do not end a number.
      {"f = 1 2;3\n", "2: 12:f 12:= 10:123\n"},
      {"g = 3 # 4 + 5\n", "2: 12:g 12:= 10:3\n"},
      {"c = 'a#b'\n", "2: 12:c 12:= 12:a\n"},
      // A backslash continues the card; a sign at the next line's start is
      // unary only after '(' or '='.
      {"h = 1 \\ ignored\n - 2\n", "2: 12:h 12:= 10:1 6 10:2\n"},
      {"h = (\\\n-2)\n", "2: 12:h 12:= 1 4 10:2 2\n"},
      {"h = \\\n\\\n+2\n", "2: 12:h 12:= 3 10:2\n"},
      // Names end at operators, blanks and '='; strings at either quote.
      {"m=a+b_1(c)/d e=\"q r'\n", "2: 12:m 12:= 12:a 5 12:b_1 1 12:c 2 7 12:d 12:e 12:= 12:q r\n"},
      {"k = 'open\n", "2: 12:k 12:= 12:open\n"},
      {"E = 2\n", "2: 12:E 12:= 10:2\n"},
      // Malformed cards give status 3 and no tokens; the next card is read.
      {"i = 1.2.3\nj = 1\n", "3:\n2: 12:j 12:= 10:1\n"},
      {"i = 2E\n", "3:\n"},
      {"i = 2E5.1\n", "3:\n"},
      {"i = 2E3E1\n", "3:\n"},
      {"i = 2'a'\n", "3:\n"},
      {"i = x'y\n", "3:\n"},
      {"i = .\n", "3:\n"},
      {"i = 99999999999\n", "3:\n"},
      {"i = 2147483647\n", "2: 12:i 12:= 10:2147483647\n"},
      // A blank card has no tokens.
      {"\n  \nx=1\n", "2:\n2:\n2: 12:x 12:= 10:1\n"},
  };
  for (const Case& k : cases) {
    TempDir dir;
    CardReader c;
    ASSERT_EQ(c.Open(dir.Write("deck.inp", std::string("*PARAMETER\n") + k.lines)), 0);
    ASSERT_EQ(c.Keyword(), 1);
    EXPECT_EQ(DumpDefinitions(c), std::string(k.tokens) + "4:\n") << k.lines;
  }
}

TEST(AbaCardReaderDefinition, KeywordsAndCommentsEndTheDefinitionsAndAreReadAgain)
{
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp",
                             "*PARAMETER\n"
                             "x = 1\n"
                             "** a comment\n"
                             "y = 2\n"
                             "*PARAMETER\n"
                             "z = 3\\\n"
                             "  *NODE\n"
                             "1, 0, 0, 0\n")),
            0);
  ASSERT_EQ(c.Keyword(), 1);
  EXPECT_EQ(DumpDefinitions(c), "2: 12:x 12:= 10:1\n1:\n");
  // The comment line is put back: kind 4 meets it again, a keyword read skips it.
  EXPECT_EQ(c.Data(4), 1);
  int line = 0;
  vdm_ABACardReaderGetInteger(c.r, 1, &line);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(c.Data(3), 2);  // the skip step drops "y = 2"
  ASSERT_EQ(c.Keyword(), 1);
  // An asterisk line in the middle of a continued card ends it with no tokens.
  EXPECT_EQ(DumpDefinitions(c), "1:\n");
  ASSERT_EQ(c.Keyword(), 1);
  char kw[256];
  vdm_ABACardReaderGetKeyword(c.r, kw);
  EXPECT_STREQ(kw, "NODE");
  EXPECT_EQ(c.Data(1), 2);
  // Input ending after a backslash completes the card.
  TempDir dir2;
  CardReader d;
  ASSERT_EQ(d.Open(dir2.Write("deck.inp", "*PARAMETER\nw = 4 \\")), 0);
  ASSERT_EQ(d.Keyword(), 1);
  EXPECT_EQ(DumpDefinitions(d), "2: 12:w 12:= 10:4\n4:\n");
}

// The slots a data card takes are no parameters of the keyword card any
// more: beyond the last parameter, whatever the read kind.
TEST(AbaCardReaderDefinition, ParametersAreGoneOnceADataCardIsRead)
{
  for (int kind : {1, 3, 4}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    CardReader c;
    ASSERT_EQ(c.Open(dir.Write("deck.inp", "*PARAMETER, NAME=A\nx = 'text'\n")), 0);
    ASSERT_EQ(c.Keyword(), 1);
    ASSERT_EQ(c.Data(kind), 2);
    char name[256] = "?", value[256] = "?";
    int type = -1, iv = -1;
    double dv = -1;
    vdm_ABACardReaderParam(c.r, 0, name, &type);
    vdm_ABACardReaderParamString(c.r, 0, value);
    vdm_ABACardReaderParamInt(c.r, 0, &iv);
    vdm_ABACardReaderParamDouble(c.r, 0, &dv);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(type, 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(iv, 0);
    EXPECT_EQ(dv, 0.0);
  }
}

TEST(AbaCardReaderDefinition, DefinedNamesAreReplacedAndTokensAreLimited)
{
  {
    TempDir dir;
    CardReader c;
    vdm_ABACardReaderSetParameter(c.r, "x", 10, 2, 0, nullptr);
    vdm_ABACardReaderSetParameter(c.r, "d", 11, 0, 0.5, nullptr);
    vdm_ABACardReaderSetParameter(c.r, "s", 12, 0, 0, "named");
    ASSERT_EQ(c.Open(dir.Write("deck.inp", "*PARAMETER\nx = s + 'x' * d - X\n")), 0);
    ASSERT_EQ(c.Keyword(), 1);
    // Every text token, the first and quoted ones included; names keep their case.
    EXPECT_EQ(DumpDefinitions(c), "2: 10:2 12:= 12:named 5 10:2 8 11:0.5 6 12:X\n4:\n");
  }
  std::string full = "n = -1";  // 4 tokens and 62 pairs: 128
  for (int i = 0; i < 62; ++i) full += "+1";
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", "*PARAMETER\n" + full + "\n" + full + "+\n")), 0);
  ASSERT_EQ(c.Keyword(), 1);
  int n = 0;
  ASSERT_EQ(c.Data(4), 2);
  vdm_ABACardReaderNumData(c.r, &n);
  EXPECT_EQ(n, 128);
  EXPECT_EQ(c.Data(4), 3);
  vdm_ABACardReaderNumData(c.r, &n);
  EXPECT_EQ(n, 0);
}

// The kit's classifier rules as the card reader applies them, also under a
// comma-decimal numeric locale.
struct ClassifyCase {
  const char* item;
  int type;
  int ivalue;
  double dvalue;
};
const ClassifyCase kClassifyCases[] = {
    {"12", 1, 12, 12.0},
    {"+12", 1, 12, 12.0},
    {"-12", 1, -12, -12.0},
    // integers beyond 32 bits keep their value as reals; asked for as integers they are
    // refused (0)
    {"4294967297", 1, 0, 4294967297.0},
    {"-4294967295", 1, 0, -4294967295.0},
    {"9000000000", 1, 0, 9000000000.0},
    {"999999999999999999", 1, 0, 999999999999999999.0},
    {"-1000000000000000000", 1, 0, -1e18},
    {"9999999999999999999", 1, 0, 9223372036854775807.0},  // saturates, never overflows
    {"1.5D3", 4, 0, 1500.0},
    {"1.5d-3", 4, 0, 0.0015},
    {"2E2", 4, 0, 200.0},
    {".5", 4, 0, 0.5},
    {"-.5", 4, 0, -0.5},
    {"3.", 4, 0, 3.0},
    {"0.1", 4, 0, 0.1},
    {"+1.25E+05", 4, 0, 125000.0},
    {"-7.5E-1", 4, 0, -0.75},
    {"123456.789012E-3", 4, 0, 123.456789012},
    {"1.5-3", 3, 0, 0.0},
    // a lone sign is no number: a text, refused when asked for as one
    {"-", 3, 0, 0.0},
    {"+", 3, 0, 0.0},
    {"1E", 3, 0, 0.0},
    {"1.2.3", 3, 0, 0.0},
    {"ABC", 3, 0, 0.0},
    {"<X>", 3, 0, 0.0},
    {"\"12\"", 1, 12, 12.0},
};

void CheckClassification()
{
  std::string deck = "*X\n";
  for (const ClassifyCase& k : kClassifyCases) deck += std::string(k.item) + "\n";
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", deck)), 0);
  ASSERT_EQ(c.Keyword(), 1);
  for (const ClassifyCase& k : kClassifyCases) {
    ASSERT_EQ(c.Data(1), 2) << k.item;
    int type = -1, iv = -1;
    double dv = -1;
    vdm_ABACardReaderDataType(c.r, 0, &type);
    vdm_ABACardReaderDataInt(c.r, 0, &iv);
    vdm_ABACardReaderDataDouble(c.r, 0, &dv);
    EXPECT_EQ(type, k.type) << k.item;
    EXPECT_EQ(iv, k.ivalue) << k.item;
    EXPECT_DOUBLE_EQ(dv, k.dvalue) << k.item;
  }
}

TEST(AbaCardReaderClassify, ItemTypesAndValues)
{
  CheckClassification();
}

// The items of the table on one data line get the types and values they get
// alone: a line of numbers alone (split in one pass) and a line with every
// item (split character by character); an exponent letter is upper-cased in
// the card as it is read.
TEST(AbaCardReaderClassify, ItemsOnOneLineAsAlone)
{
  std::vector<const ClassifyCase*> numbers, all;
  std::string plain, mixed;
  for (const ClassifyCase& k : kClassifyCases) {
    const std::string item = k.item;
    all.push_back(&k);
    mixed += (mixed.empty() ? "" : " ,") + item;
    if (item.find_first_not_of("0123456789+-.E") != std::string::npos) continue;
    numbers.push_back(&k);
    plain += (plain.empty() ? "" : " , ") + item;
  }
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", "*X\n" + plain + "\n" + mixed + "\n 1.5e3, -2e-1,7\n")),
            0);
  ASSERT_EQ(c.Keyword(), 1);
  for (const auto* line : {&numbers, &all}) {
    ASSERT_EQ(c.Data(1), 2);
    int n = 0;
    vdm_ABACardReaderNumData(c.r, &n);
    ASSERT_EQ(n, int(line->size()));
    for (int i = 0; i < n; ++i) {
      const ClassifyCase& k = *(*line)[size_t(i)];
      int type = -1, iv = -1;
      double dv = -1;
      vdm_ABACardReaderDataType(c.r, i, &type);
      vdm_ABACardReaderDataInt(c.r, i, &iv);
      vdm_ABACardReaderDataDouble(c.r, i, &dv);
      EXPECT_EQ(type, k.type) << k.item;
      EXPECT_EQ(iv, k.ivalue) << k.item;
      EXPECT_DOUBLE_EQ(dv, k.dvalue) << k.item;
    }
  }
  ASSERT_EQ(c.Data(1), 2);
  char card[256], text[256];
  vdm_ABACardReaderGetCard(c.r, card);
  EXPECT_STREQ(card, "1.5E3, -2E-1,7");
  vdm_ABACardReaderDataString(c.r, 1, text);
  EXPECT_STREQ(text, "-2E-1");
  double dv = 0;
  vdm_ABACardReaderDataDouble(c.r, 1, &dv);
  EXPECT_DOUBLE_EQ(dv, -0.2);
}

// A number item ends anywhere in the line, up to its last character of the
// 255 a line holds: its type, value and text are those it has alone (the
// text with its exponent letter upper-cased), and the items of a card keep
// their texts when the reader goes on to the next line.
TEST(AbaCardReaderClassify, NumberItemsToTheLastCharacterOfTheLine)
{
  const char* items[] = {"7",
                         "-12",
                         "+123456789",
                         "1234567890",
                         "-0000000001",
                         "12345678901",
                         "4294967297",
                         "1.5e3",
                         "-.25",
                         "3.",
                         "2e-2",
                         "1.5-3",
                         "12345678.1234567",
                         "1234567890123.456",
                         "-0.0e+00",
                         "1.e5",
                         "2E0005",
                         "1.5e+300",
                         "7.25E-3"};
  std::string deck = "*X\n";
  std::vector<std::string> lines;
  for (const char* t : items) {
    // the item ends at every place of the line's last sixteen characters,
    // with a blank or a comma and a blank before it
    for (int len = 240; len <= 255; ++len) {
      const std::string tail = std::string(len % 2 ? "," : ", ") + t;
      std::string line = "1";
      while (line.size() + tail.size() + 2 <= size_t(len)) line += ",1";
      line = std::string(size_t(len) - line.size() - tail.size(), ' ') + line + tail;
      lines.push_back(line);
      deck += line + (len % 3 ? "\n" : "\r\n");
    }
  }
  deck += "12, 2.5e1, -3\n 99, 98, 97\n";
  TempDir dir;
  CardReader c;
  ASSERT_EQ(c.Open(dir.Write("deck.inp", deck)), 0);
  ASSERT_EQ(c.Keyword(), 1);
  size_t at = 0;
  for (const char* t : items) {
    std::string upper = t;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    int kind = 0, ivalue = 0;
    double dvalue = 0.0;
    vsy_StrParseNumber(upper.c_str(), 0, &kind, &ivalue, &dvalue);
    for (int len = 240; len <= 255; ++len, ++at) {
      ASSERT_EQ(c.Data(1), 2) << lines[at];
      int n = 0, type = -1, iv = -1;
      double dv = -1;
      vdm_ABACardReaderNumData(c.r, &n);
      ASSERT_GT(n, 1) << lines[at];
      vdm_ABACardReaderDataType(c.r, n - 1, &type);
      vdm_ABACardReaderDataInt(c.r, n - 1, &iv);
      vdm_ABACardReaderDataDouble(c.r, n - 1, &dv);
      EXPECT_EQ(type, kind) << lines[at];
      // (an integer beyond 32 bits is refused as one: 0)
      const bool wide = dvalue < INT_MIN || dvalue > INT_MAX;
      if (kind == 1) EXPECT_EQ(iv, wide ? 0 : ivalue) << lines[at];
      if (kind == 1 || kind == 4) EXPECT_EQ(std::memcmp(&dv, &dvalue, sizeof dv), 0) << lines[at];
      char text[256];
      vdm_ABACardReaderDataString(c.r, n - 1, text);
      EXPECT_EQ(text, upper) << lines[at];
    }
  }
  // the next line read as it stands leaves the items of the card as they were
  ASSERT_EQ(c.Data(1), 2);
  ASSERT_NE(vdm_ABACardReaderNextLine(c.r), nullptr);
  char text[256];
  const char* last[] = {"12", "2.5E1", "-3"};
  for (int i = 0; i < 3; ++i) {
    vdm_ABACardReaderDataString(c.r, i, text);
    EXPECT_STREQ(text, last[i]);
  }
}

TEST(AbaCardReaderClassify, CommaDecimalLocaleChangesNoValue)
{
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* got = nullptr;
  for (const char* n : names)
    if ((got = std::setlocale(LC_NUMERIC, n))) break;
  if (!got) GTEST_SKIP() << "no comma-decimal locale installed";
  CheckClassification();
  std::setlocale(LC_NUMERIC, before.c_str());
}

// Include files: nested against the main deck's folder, missing ones in both
// include modes, empty or binary ones, deep nesting, backslash names, and
// files that include themselves.
TEST(AbaCardReaderInclude, IncludeTable)
{
  struct Case {
    const char* what;
    int includeMode;
    std::vector<std::pair<const char*, std::string>> files;  // the first is the main deck
    const char* dump;
  };
  std::vector<std::pair<const char*, std::string>> deep = {
      {"main.inp", "*A\n*INCLUDE, INPUT=l1.inp\n*Z\n"}};
  for (int i = 1; i <= 12; ++i)
    deep.push_back({strdup(("l" + std::to_string(i) + ".inp").c_str()),
                    i < 12 ? "*L" + std::string(1, char('A' + i)) + "\n*INCLUDE, INPUT=l" +
                                 std::to_string(i + 1) + ".inp\n"
                           : std::string("*BOTTOM\n1\n")});
  const Case cases[] = {
      {"nested includes resolve against the main deck",
       1,
       {{"main.inp", "*A\n1\n*Include, Input=sub/a.inp\n*C\n3\n"},
        {"sub/a.inp", "*B\n2\n*INCLUDE, INPUT=b.inp\n"},
        {"b.inp", "*IN B\n4\n"}},
       "*A @1 main.inp\n  2: i:1 @2 main.inp |1\n*B @1 a.inp\n  2: i:2 @2 a.inp |2\n*INB @1 "
       "b.inp\n  2: i:4 @2 b.inp |4\n*C @4 main.inp\n  2: i:3 @5 main.inp |3\nend @5 main.inp\n"},
      {"missing include, mode 1",
       1,
       {{"main.inp", "*A\n*INCLUDE, INPUT=none.inp\n*C\n"}},
       "*A @1 main.inp\nerror 6\n*C @3 main.inp\nend @3 main.inp\n"},
      {"missing include, mode 0",
       0,
       {{"main.inp", "*A\n*INCLUDE, INPUT=none.inp\n*C\n"}},
       "*A @1 main.inp\n*C @3 main.inp\nend @3 main.inp\n"},
      {"empty and binary includes are skipped",
       1,
       {{"main.inp", "*A\n*INCLUDE, INPUT=e.inp\n*INCLUDE, INPUT=bin.inp\n*C\n"},
        {"e.inp", ""},
        {"bin.inp", std::string("*X\n\x01\x02", 5)}},
       "*A @1 main.inp\n*C @4 main.inp\nend @4 main.inp\n"},
      {"an include met by a data read",
       1,
       {{"main.inp", "*A\n1\n*include ,input=d.inp\n2\n"}, {"d.inp", "5\n6\n"}},
       "*A @1 main.inp\n  2: i:1 @2 main.inp |1\n  2: i:5 @1 d.inp |5\n  2: i:6 @2 d.inp |6\n  "
       "2: i:2 @4 main.inp |2\nend @4 main.inp\n"},
      {"a parameter that is no file name",
       1,
       {{"main.inp", "*INCLUDE, INPUT=d.inp, PASSWORD=x\n"}, {"d.inp", "*D\n"}},
       "error 12\n*D @1 d.inp\nend @1 main.inp\n"},
      {"an include value keeps its case",
       1,
       {{"main.inp", "*Include, input=Sub/Part.inp\n"}, {"Sub/Part.inp", "*P\n"}},
       "*P @1 Part.inp\nend @1 main.inp\n"},
      {"backslash names",
       1,
       {{"main.inp", "*INCLUDE, INPUT=sub\\a.inp\n"}, {"sub/a.inp", "*S\n"}},
       "*S @1 a.inp\nend @1 main.inp\n"},
      {"drive-letter name fails like a missing file",
       1,
       {{"main.inp", "*INCLUDE, INPUT=c:\\decks\\b.inp\n*C\n"}},
       "error 6\n*C @2 main.inp\nend @2 main.inp\n"},
      {"a deck including itself",
       1,
       {{"main.inp", "*A\n*INCLUDE, INPUT=main.inp\n*C\n"}},
       "*A @1 main.inp\nerror 6\n*C @3 main.inp\nend @3 main.inp\n"},
      {"a loop through another file",
       1,
       {{"main.inp", "*INCLUDE, INPUT=x.inp\n"},
        {"x.inp", "*X\n*INCLUDE, INPUT=sub/../main.inp\n"}},
       "*X @1 x.inp\nerror 6\nend @1 main.inp\n"},
      {"more than ten levels", 1, deep,
       "*A @1 main.inp\n*LB @1 l1.inp\n*LC @1 l2.inp\n*LD @1 l3.inp\n*LE @1 l4.inp\n*LF @1 "
       "l5.inp\n*LG @1 l6.inp\n*LH @1 l7.inp\n*LI @1 l8.inp\n*LJ @1 l9.inp\n*LK @1 l10.inp\n*LL @1 "
       "l11.inp\n*BOTTOM @1 l12.inp\n  2: i:1 @2 l12.inp |1\n*Z @3 main.inp\nend @3 main.inp\n"},
  };
  for (const Case& k : cases) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("sub"));
    std::filesystem::create_directories(dir.File("Sub"));
    for (const auto& f : k.files) dir.Write(f.first, f.second);
    // Opened from another working folder: relative names follow the main deck.
    CardReader c;
    vdm_ABACardReaderSetMode(c.r, 4, k.includeMode);
    ASSERT_EQ(c.Open(dir.File(k.files[0].first)), 0) << k.what;
    EXPECT_EQ(DumpDeck(c.r, 1), k.dump) << k.what;
  }
  for (size_t i = 1; i < deep.size(); ++i) free(const_cast<char*>(deep[i].first));
}

TEST(AbaCardReaderInclude, ResolvedNames)
{
  struct Case {
    const char* main;
    const char* value;
    int result;
    const char* name;
  };
  const std::string longName(1020, 'n');
  const Case cases[] = {
      {"c:\\decks\\main.inp", "b.inp", 2, "c:/decks/b.inp"},
      {"/d/main.inp", "sub\\b.inp", 0, "/d/sub/b.inp"},
      {"main.inp", "b.inp", 0, "b.inp"},
      {"/d/main.inp", "/abs/b.inp", 0, "/abs/b.inp"},
      {"/d/main.inp", "C:\\x.inp", 2, "C:/x.inp"},
      {"/dd/main.inp", longName.c_str(), 1, ""},
  };
  for (const Case& k : cases) {
    char out[1024] = "x";
    EXPECT_EQ(vdm_ABACardReaderResolveName(k.main, k.value, 1, out), k.result) << k.value;
    EXPECT_EQ(std::string(out), k.name) << k.value;
  }
}

TEST(AbaCardReaderInclude, InputDataFiles)
{
  TempDir dir;
  std::filesystem::create_directories(dir.File("sub"));
  dir.Write("sub/nodes.inp", "1, 2.0\n2, 3.0\n");
  dir.Write("sub/more.inp", "9\n");
  const std::string main = dir.Write("sub/main.inp", "*NODE, INPUT=nodes.inp\n*NEXT\n");
  CardReader c;
  ASSERT_EQ(c.Open(main), 0);
  ASSERT_EQ(c.Keyword(), 1);
  char value[256];
  vdm_ABACardReaderParamString(c.r, 0, value);
  int st = -1;
  // A relative name that fails in the working folder follows the main deck.
  vdm_ABACardReaderOpenInput(c.r, value, &st);
  ASSERT_EQ(st, 0);
  vdm_ABACardReaderOpenInput(c.r, (dir.Path() + "/sub/more.inp").c_str(), &st);
  EXPECT_EQ(st, 1);  // a second one while one is open
  std::string out;
  for (int ds = c.Data(1); ds == 2; ds = c.Data(1)) out += kittest::DumpDataCard(c.r, ds) + "\n";
  EXPECT_EQ(out, "  2: i:1 r:2 @1 nodes.inp |1, 2.0\n  2: i:2 r:3 @2 nodes.inp |2, 3.0\n");
  ASSERT_EQ(c.Keyword(), 1);
  EXPECT_EQ(kittest::DumpKeywordCard(c.r), "*NEXT @2 main.inp");
  vdm_ABACardReaderOpenInput(c.r, "missing.inp", &st);
  EXPECT_EQ(st, 1);
  vdm_ABACardReaderOpenInput(c.r, "c:\\sub\\nodes.inp", &st);
  EXPECT_EQ(st, 1);
  vdm_ABACardReaderOpenInput(c.r, (std::string(1100, 'x')).c_str(), &st);
  EXPECT_EQ(st, 1);
}

// A first walk as the input-deck library makes it: a keyword's INPUT= data
// file opened, its data cards read as kind 1 to the next keyword card.
void FirstWalk(vdm_ABACardReader* r)
{
  for (int guard = 0; guard < 100000; ++guard) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    vdm_ABACardReaderError(r);
    if (st == 4) return;
    if (st != 1) continue;
    int n = 0;
    vdm_ABACardReaderNumParam(r, &n);
    for (int i = 0; i < n; ++i) {
      char name[256], value[256];
      int type = 0, opened = 0;
      vdm_ABACardReaderParam(r, i, name, &type);
      vdm_ABACardReaderParamString(r, i, value);
      if (std::strcmp(name, "INPUT") == 0) vdm_ABACardReaderOpenInput(r, value, &opened);
    }
    for (int ds = 2; ds == 2 || ds == 3 || ds == 5;) vdm_ABACardReaderReadData(r, 1, &ds);
  }
}

// A later walk: every keyword card and where the reader stands after its
// data, read as text or, with jump, passed over where the reader can (a J in
// jumps for each keyword passed over, - for each read).
std::string LaterWalk(vdm_ABACardReader* r, bool jump, std::string* jumps)
{
  std::string out;
  for (int guard = 0; guard < 100000; ++guard) {
    int st = 0;
    vdm_ABACardReaderNextKeyword(r, &st);
    const int err = vdm_ABACardReaderError(r);
    if (err) out += "error " + std::to_string(err) + "\n";
    if (st == 4) return out + "end" + kittest::CardLocation(r) + "\n";
    if (st != 1) {
      out += "K" + std::to_string(st) + kittest::CardLocation(r) + "\n";
      continue;
    }
    out += kittest::DumpKeywordCard(r);
    const bool jumped = jump && vdm_ABACardReaderSkipData(r);
    *jumps += jumped ? 'J' : '-';
    for (int ds = 2; !jumped && ds == 2;) vdm_ABACardReaderReadData(r, 3, &ds);
    out += " ->" + kittest::CardLocation(r) + "\n";
  }
  return out + "runaway\n";
}

// After a first walk, a later walk passes over the data of main-deck
// keywords whose data took in no other file, and stands where reading them
// would have left it: the same keyword cards at the same lines follow.
TEST(AbaCardReaderDeck, LaterWalksPassOverDataAFirstWalkRead)
{
  struct Case {
    const char* what;
    std::string deck;
    std::string jumps;
    std::string text;  // of the walk reading every card
  };
  std::string block = "*NODE\n";
  for (int i = 1; i <= 6000; ++i) block += std::to_string(i) + ", 1.5, -2.5, 3.25e1\n";
  const Case cases[] = {
      {"mesh keywords, comments, blank lines, a card over two lines, no last line end",
       "*HEADING\n title\n*NODE\n1, 0, 0, 0\n** note\n\n2, 1, 0, 0\n*ELEMENT, TYPE=T3D2,\n"
       " ELSET=E\n1, 1, 2\r\n*END STEP",
       "JJJJ",
       "*HEADING @1 deck.inp -> @2 deck.inp\n"
       "*NODE @3 deck.inp -> @7 deck.inp\n"
       "*ELEMENT TYPE=T3D2/3 ELSET=E/3 @9 deck.inp -> @10 deck.inp\n"
       "*ENDSTEP @11 deck.inp -> @11 deck.inp\n"
       "end @11 deck.inp\n"},
      {"data past the block read ahead, then short ones", block + "*A\n1\n*B\n", "JJJ",
       "*NODE @1 deck.inp -> @6001 deck.inp\n"
       "*A @6002 deck.inp -> @6003 deck.inp\n"
       "*B @6004 deck.inp -> @6004 deck.inp\n"
       "end @6004 deck.inp\n"},
      {"a line of 300 characters is two", "*A\n" + std::string(300, 'x') + "\n*B\n1\n", "JJ",
       "*A @1 deck.inp -> @3 deck.inp\n*B @4 deck.inp -> @5 deck.inp\n"
       "end @5 deck.inp\n"},
      {"an include inside data is read each walk",
       "*NODE\n1, 0, 0, 0\n*INCLUDE, INPUT=more.inp\n3, 0, 0, 0\n*X\n1\n", "-J",
       "*NODE @1 deck.inp -> @4 deck.inp\n*X @5 deck.inp -> @6 deck.inp\n"
       "end @6 deck.inp\n"},
      {"keywords of an include file are read", "*A\n1\n*INCLUDE, INPUT=keys.inp\n*B\n2\n", "--J",
       "*A @1 deck.inp -> @0 keys.inp\n*K @1 keys.inp -> @3 deck.inp\n"
       "*B @4 deck.inp -> @5 deck.inp\nend @5 deck.inp\n"},
      {"data from a data file are read", "*NODE, INPUT=nodes.txt\n5, 1, 1, 1\n*Y\n", "-J",
       "*NODE INPUT=nodes.txt/3 @1 deck.inp -> @2 deck.inp\n"
       "*Y @3 deck.inp -> @3 deck.inp\nend @3 deck.inp\n"},
  };
  for (const Case& k : cases) {
    TempDir dir;
    dir.Write("more.inp", "2, 0, 0, 0\n");
    dir.Write("keys.inp", "*K\n7\n");
    dir.Write("nodes.txt", "1, 0, 0, 0\n");
    CardReader c;
    ASSERT_EQ(c.Open(dir.Write("deck.inp", k.deck)), 0) << k.what;
    FirstWalk(c.r);
    vdm_ABACardReaderRewind(c.r);
    std::string jumps;
    EXPECT_EQ(LaterWalk(c.r, true, &jumps), k.text) << k.what;
    EXPECT_EQ(jumps, k.jumps) << k.what;
    // A deck opened anew starts without the ends the last one noted: its
    // first walk reads every card, to the same places.
    ASSERT_EQ(c.Open(dir.Write("deck.inp", k.deck)), 0) << k.what;
    std::string fresh;
    EXPECT_EQ(LaterWalk(c.r, true, &fresh), k.text) << k.what;
    EXPECT_EQ(fresh.find('J'), std::string::npos) << k.what;
  }
}

TEST(AbaCardReaderOpen, RefusedDecksAndNoFile)
{
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  };
  const Case cases[] = {
      {"empty", "", 12},
      {"byte-order mark", "\xEF\xBB\xBF*HEADING\n", 0},
      {"byte-order mark alone", "\xEF\xBB\xBF", 12},
      {"leading NUL", std::string("\0*X\n", 4), 12},
      {"binary", "*X\n\x80\n", 12},
      {"text", "*X\n", 0},
  };
  for (const Case& k : cases) {
    CardReader c;
    EXPECT_EQ(c.Open(dir.Write("d.inp", k.bytes)), k.status) << k.what;
    EXPECT_EQ(vdm_ABACardReaderError(c.r), 0) << k.what;
  }
  CardReader c;
  EXPECT_EQ(c.Open(dir.File("missing.inp")), 6);
  EXPECT_EQ(vdm_ABACardReaderError(c.r), 6);
  EXPECT_EQ(vdm_ABACardReaderError(c.r), 0);
  EXPECT_EQ(c.Open(dir.Path()), 6);  // a folder
  EXPECT_EQ(c.Open("/" + std::string(1100, 'x')), 6);
  EXPECT_EQ(c.Keyword(), 3);
  EXPECT_EQ(c.Data(1), 3);
}

TEST(AbaCardReaderOpen, ReadingCardsAllocatesNothing)
{
  TempDir dir;
  const std::string path =
      dir.Write("deck.inp", "*A, B=c\n1, 2.5, x, <p>\n*INCLUDE, INPUT=i.inp\n*C\n");
  dir.Write("i.inp", "*I\n1\n");
  CardReader c;
  vdm_ABACardReaderSetParameter(c.r, "p", 10, 1, 0, nullptr);
  ASSERT_EQ(c.Open(path), 0);
  kittest::CountingHooks hooks;
  const std::string dump = DumpDeck(c.r, 1);
  vdm_ABACardReaderRewind(c.r);
  DumpDeck(c.r, 3);
  EXPECT_EQ(kittest::g_hooks.mallocs + kittest::g_hooks.reallocs, 0);
  EXPECT_NE(dump.find("*I @1 i.inp"), std::string::npos);
}

// Every length of every fixture: the reader walks to the end with statuses
// from its list and never runs away.
TEST(AbaCardReaderOpen, TruncatedCopies)
{
  const std::string fixtures[] = {
      "*Heading\n A deck\n*Node, NSet=\"Top Side\"\n1, 0.0, 1.5D3\n2,\t-1,\n*STEP, NAME=\nLoad\n"
      "*INCLUDE, INPUT=inc.inp\n*X\n\"a\", <t>, 12 34\n",
      "*ELEMENT, TYPE=C3D8,\nELSET=E\n1, 2, 3,\n4\n** c\n\n*END STEP\n",
  };
  TempDir dir{TempDir::InMemory{}};
  dir.Write("inc.inp", "*I\n1\n");
  for (const std::string& full : fixtures) {
    for (size_t len = 0; len <= full.size(); ++len) {
      CardReader c;
      const int st = c.Open(dir.Write("t.inp", full.substr(0, len)));
      if (len == 0) {
        EXPECT_EQ(st, 12);
        continue;
      }
      ASSERT_EQ(st, 0) << len;
      for (int kind = 1; kind <= 3; ++kind) {
        vdm_ABACardReaderRewind(c.r);
        const std::string dump = DumpDeck(c.r, kind);
        EXPECT_EQ(dump.find("runaway"), std::string::npos) << len;
        EXPECT_EQ(dump.substr(dump.rfind("end")).substr(0, 4), "end ") << len;
      }
    }
  }
}

std::string RealDeckDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/abaqus_inp/";
}

// Each real deck: its keyword cards in order with their parameters and the
// number of their data cards, against the golden text; then the truncated
// copies of each.
TEST(AbaCardReaderReal, RealDecksGoldenText)
{
  const char* decks[] = {"force_cquad4", "in",         "pload4_chexa20", "quad_CPE4",
                         "quad_CPE4H",   "quad_CPS4R", "test_bracket",   "tri_CPS3"};
  const std::string golden = std::string(PX_SOURCE_DIR) + "/tests/data/fekit/abaqus_cards/";
  const bool write = std::getenv("PX_WRITE_GOLDEN") != nullptr;
  for (const char* d : decks) {
    const std::string path = RealDeckDir() + d + ".inp";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    CardReader c;
    ASSERT_EQ(c.Open(path), 0) << d;
    const std::string dump = DumpDeck(c.r, 1, true);
    if (write) std::ofstream(golden + d + ".golden", std::ios::binary) << dump;
    EXPECT_EQ(dump, TempDir::Read(golden + d + ".golden")) << d;
    // The second walk gives the same cards.
    vdm_ABACardReaderRewind(c.r);
    EXPECT_EQ(DumpDeck(c.r, 1, true), dump) << d;
  }
}

TEST(AbaCardReaderReal, RealDecksTruncated)
{
  TempDir dir{TempDir::InMemory{}};
  for (const char* d : {"quad_CPE4", "force_cquad4", "pload4_chexa20"}) {
    const std::string full = TempDir::Read(RealDeckDir() + d + ".inp");
    if (full.empty()) GTEST_SKIP() << "no real decks";
    for (size_t len = 1; len <= full.size(); len += 7) {
      CardReader c;
      ASSERT_EQ(c.Open(dir.Write("t.inp", full.substr(0, len))), 0) << d << len;
      const std::string dump = DumpDeck(c.r, 2);
      EXPECT_EQ(dump.find("runaway"), std::string::npos);
    }
  }
}

}  // namespace
