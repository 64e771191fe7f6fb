// The title and parameter definitions of input decks, read through the
// input-deck library.
#include "vdm/vdm_ABAFil.h"

#include "AbaCardDump.h"
#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_GProp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::ErrorRecorder;
using kittest::TempDir;

const char* const kAbaParamMesh =
    "*Node\n"
    "1, 0., 0., 0.\n"
    "2, 1., 0., 0.\n"
    "3, 1., 1., 0.\n"
    "*Element, type=CPS3\n"
    "1, 1, 2, 3\n";

// The values the library's card reader holds after the open: a probe deck
// of references read through the same reader.
std::string AbaParamProbe(AbaDeck& d, const TempDir& dir, const std::string& names)
{
  int st = -1;
  vdm_ABACardReaderOpen(d.lib->reader, dir.Write("probe.inp", "*X\n" + names + "\n").c_str(), &st);
  if (st != 0) return "probe not opened";
  vdm_ABACardReaderNextKeyword(d.lib->reader, &st);
  vdm_ABACardReaderReadData(d.lib->reader, 1, &st);
  return kittest::DumpItems(d.lib->reader);
}

TEST(AbaFilParameter, DefinitionsAreEvaluatedAndStoredByType)
{
  struct Case {
    std::string definitions;
    const char* probe;
    const char* values;
  } cases[] = {
      {"x = 2\ny = x * 1.5\ns = 'abc'\nz = int(2.7)\n", "<x>, <y>, <s>, <z>", " i:2 r:3 t:abc i:2"},
      {"a = sqrt(16.0) + abs(-2)\nb = str(7)\nc = float(3) / 2\nd = 7 / 2\n", "<a>, <b>, <c>, <d>",
       " r:6 t:7 r:1.5 i:3"},
      // A continued line is one definition; '#' starts a comment.
      {"r = 2 + \\\n  3 # + 4\n", "<r>", " i:5"},
      // A blank line ends the definitions: what follows defines nothing.
      {"e = 1\n\nf = 2\n", "<e>, <f>", " i:1 t:<f>"},
      {"e = 1\n** note\nf = 2\n", "<e>, <f>", " i:1 t:<f>"},
      {"e = 1\nf 2\ng = 3\n", "<e>, <g>", " i:1 t:<g>"},
      {"e = 1.2.3\ng = 3\n", "<g>", " t:<g>"},
      // Defined names are replaced before the card is checked: a name that
      // holds a number ends the definitions, one that holds a text defines the
      // parameter it names.
      {"x = 2\nx = 3\ny = 1\n", "<x>, <y>", " i:2 t:<y>"},
      {"s = 'abc'\ns = 5\n", "<s>, <abc>", " t:abc i:5"},
      // Function names only in lower case; an expression the calculator refuses
      // stores nothing, and reading goes on with the next definition.
      {"q = SQRT(4)\nw = 1\n", "<q>, <w>", " i:4 i:1"},
      {"q = 1 +\nw = 2\n", "<q>, <w>", " t:<q> i:2"},
      {"q = 'a' * 'b'\n", "<q>", " t:<q>"},
      {"q =\n", "<q>", " t:<q>"},
      {"= = 3\nw = 1\n", "<=>, <w>", " t:<=> t:<w>"},
      // A text longer than the calculator takes is refused, never cut, and so
      // is an expression of more tokens than it takes.
      {"q = '" + std::string(88, 'a') + "'\n", "<q>", " t:<q>"},
      {"q = 1" +
           [] {
             std::string more;
             for (int i = 0; i < 50; ++i) more += "+1";
             return more;
           }() +
           "\nw = 3\n",
       "<q>, <w>", " t:<q> i:3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.definitions);
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", "*PARAMETER\n" + k.definitions + kAbaParamMesh)), 0);
    EXPECT_EQ(AbaParamProbe(d, dir, k.probe), k.values);
  }
}

TEST(AbaFilParameter, RefusedExpressionsAreReportedByTheCalculator)
{
  TempDir dir;
  AbaDeck d;
  ErrorRecorder errors;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string("*PARAMETER\nq = 1 +\n") + kAbaParamMesh)), 0);
  ASSERT_GE(errors.Count(), 1u);
  EXPECT_EQ(errors.All()[0], (kittest::Report{"vsy_CalcTerm", 7, "Illegal operation"}));
}

TEST(AbaFilParameter, ReferencesInLaterCardsTakeTheValues)
{
  // Parameters of keyword values are looked up in upper case, data items as
  // written; parameters of the keyword line are logged. The mesh is the one
  // written with the values themselves.
  const std::string mesh =
      "*Node\n"
      "1, 0., 0., 0.\n"
      "2, %w, 0., 0.\n"
      "%n, %w, %h, 0.\n"
      "*Element, type=%T\n"
      "1, 1, 2, %n\n";
  auto fill = [&](const char* w, const char* h, const char* n, const char* t) {
    std::string out;
    for (size_t i = 0; i < mesh.size(); ++i) {
      if (mesh[i] != '%') {
        out += mesh[i];
        continue;
      }
      const char key = mesh[++i];
      out += key == 'w' ? w : key == 'h' ? h : key == 'n' ? n : t;
    }
    return out;
  };
  TempDir dir;
  AbaDeck d, flat;
  ASSERT_EQ(d.Open(dir.Write("deck.inp",
                             "*Parameter, colour=red\n"
                             "w = 2.5\n"
                             "h = w * 2\n"
                             "n = 3\n"
                             "TYPE = 'CPS3'\n" +
                                 fill("<w>", "<h>", "<n>", "<TYPE>"))),
            0);
  ASSERT_EQ(flat.Open(dir.Write("flat.inp", fill("2.5", "5.", "3", "CPS3"))), 0);
  EXPECT_EQ(kittest::DumpAbaMesh(d), kittest::DumpAbaMesh(flat));
  EXPECT_NE(kittest::DumpAbaMesh(d).find("n3 3 (2.5, 5, 0)"), std::string::npos);
  ASSERT_EQ(d.lib->numlog, 1);
  const char* params[1] = {nullptr};
  vdm_ABAFilGetStringPtr(d.lib, -6, params);
  EXPECT_STREQ(params[0], "COLOUR");
}

TEST(AbaFilHeading, TheFirstLineIsTheTitleCutAt161Characters)
{
  const std::string longLine(200, 'h');
  struct Case {
    std::string heading;
    std::string title;
  } cases[] = {
      {"*Heading\n  Test elements of the type CPE4\nsecond line\n",
       "Test elements of the type CPE4"},
      {"*HEADING\n" + longLine + "\n", longLine.substr(0, 161)},
      // Without a data line the title stays as it was; a later heading replaces it.
      {"*Heading\n", ""},
      {"*Heading\nfirst\n*Heading\nsecond\n", "second"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.heading);
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", k.heading + kAbaParamMesh)), 0);
    EXPECT_EQ(std::string(d.lib->title), k.title);
    char text[400] = "";
    int flag = 0;
    vis_GPropValueFlag(d.lib->gprop, 3, &flag);
    if (flag) vis_GPropValueString(d.lib->gprop, 3, text);
    // The global property and the model title dataset hold its first 80
    // characters.
    EXPECT_EQ(std::string(text), k.title.substr(0, 80));
    const int i = d.Find("PARAMETER.HOL.T");
    ASSERT_GE(i, 0);
    char dsname[1024];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(d.df, i, dsname, &lrec, &nrow, &ncol, &type);
    ASSERT_GE(lrec * nrow * ncol, 80);
    std::vector<char> hol(size_t(lrec * nrow * ncol));
    vdm_DataFunReadDataset(d.df, i, hol.data());
    EXPECT_EQ(std::string(hol.data(), strnlen(hol.data(), 80)), k.title.substr(0, 80));
    EXPECT_EQ(d.lib->numlog, 0);
  }
}

// The model constants among the global values: "code=values" of 10 to 14
// where set.
std::string AbaParamConstants(vdm_ABAFil* p)
{
  std::string s;
  for (int code = 10; code <= 14; ++code) {
    int flag = 0;
    vis_GPropValueFlag(p->gprop, code, &flag);
    if (!flag) continue;
    s += (s.empty() ? "" : " ") + std::to_string(code) + "=";
    if (code == 10) {
      int n = 0;
      vis_GPropValueInteger(p->gprop, code, &n);
      s += std::to_string(n);
      continue;
    }
    double v[3] = {0, 0, 0};
    vis_GPropValueDouble(p->gprop, code, v);
    const int n = code <= 12 ? 3 : 1;
    for (int k = 0; k < n; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s%.6g", k ? "," : "", v[k]);
      s += buf;
    }
  }
  return s;
}

TEST(AbaFilConstants, PhysicalConstantsAndCyclicSymmetryAreGlobalValues)
{
  struct Case {
    const char* cards;
    const char* values;
  } cases[] = {
      {"*Physical Constants, absolute zero=-273.15, stefan boltzmann=5.67e-8, other=1\n",
       "13=5.67e-08 14=-273.15"},
      {"*Cyclic Symmetry Model, n=12, check=no\n0,0,0, 0,0,5\n1,1,1, 2,2,2\n",
       "10=12 11=0,0,0 12=0,0,1"},
      {"*Cyclic Symmetry Model, NSECTORS=3\n\n1,1,1, 1,1,1\n", "10=3 11=1,1,1 12=0,0,0"},
      {"*Cyclic Symmetry Model\n1,2,3, 1,2,4\n", "11=1,2,3 12=0,0,1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cards);
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaParamMesh) + k.cards)), 0);
    EXPECT_EQ(AbaParamConstants(d.lib), k.values);
    // Parameters of their own that these keywords do not read go unlogged.
    EXPECT_EQ(d.lib->numlog, 0);
  }
  TempDir dir;
  AbaDeck d;
  ErrorRecorder errors;
  EXPECT_EQ(d.Open(dir.Write("deck.inp",
                             std::string(kAbaParamMesh) + "*Cyclic Symmetry Model, n=4\n*Step\n")),
            8);
  std::string messages;
  for (const auto& r : errors.All()) messages += r.message + "\n";
  EXPECT_NE(messages.find("Data line missing, keyword= CYCLICSYMMETRYMODEL"), std::string::npos)
      << messages;
  EXPECT_EQ(AbaParamConstants(d.lib), "10=4");
  kittest::ExpectAbaCutsFailCleanly(std::string(kAbaParamMesh) +
                                        "*Physical Constants, absolute zero=0, stefan=1\n"
                                        "*Cyclic Symmetry Model, n=6\n0,0,0, 0,0,1\n",
                                    1, "constants");
}

// Every prefix of a deck with a heading and continued, commented and
// referenced definitions opens or fails cleanly and leaves nothing behind.
TEST(AbaFilParameter, TruncatedCopiesFailCleanly)
{
  const std::string deck =
      "*Heading\n  A title\n"
      "*Parameter\nw = 2.5 # width\nh = w * \\\n  2\nTYPE = 'CPS3'\nq = SQRT(4)\n"
      "*Node\n1, 0., 0., 0.\n2, <w>, 0., 0.\n3, <w>, <h>, 0.\n"
      "*Element, type=<TYPE>\n1, 1, 2, 3\n";
  kittest::ExpectAbaCutsFailCleanly(deck);
}

}  // namespace
