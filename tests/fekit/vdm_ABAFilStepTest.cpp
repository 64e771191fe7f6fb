/*
 * Writes small input decks into a temporary directory, opens each through AbaDeck and compares the
 * step data found in its vdm_ABAFil with expected text. The helpers flatten solution properties,
 * restraint cases, load cases and the log into strings, so that one comparison covers values,
 * order and numbering together. Most tests are tables whose cards are appended to one shared mesh,
 * with a new deck opened for each row. Later tests look up single objects by the keys the steps
 * carry, reload stored data from real decks, and hand a long deck to the truncation and
 * allocation-failure helpers.
 */
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::TempDir;

// Nodes 1..4 (ids 11..14, so ids and indices differ) of one shell, NS the
// nodes 13 and 14.
const char* const kAbaStepMesh =
    "*Node\n11, 0., 0., 0.\n12, 1., 0., 0.\n13, 1., 1., 0.\n14, 0., 1., 0.\n"
    "*Element, type=S4, elset=E\n1, 11, 12, 13, 14\n"
    "*Nset, nset=NS\n13, 14\n";

// Six significant digits hide rounding noise, so 0.1 prints as 0.1 and 0.00001 as 1e-05.
// Differences beyond the sixth digit therefore go unnoticed in every text built from this.
std::string SixDigitText(double v)
{
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The set values of a solution property among the listed types:
// "class C t=v ..." (vectors as v1,v2,...).
std::string AbaStepText(vis_SProp* sp, const std::vector<int>& types)
{
  if (!sp) return "none";
  int sclass = 0;
  vis_SPropInq(sp, &sclass);
  std::string s = "class " + std::to_string(sclass);
  // The text follows the order of the types list, not an order kept in the property. A type that
  // is not set leaves no trace, so listing it and omitting it from the expected text checks that
  // it is unset.
  for (int t : types) {
    int flag = 0;
    vis_SPropValueFlag(sp, t, &flag);
    if (!flag) continue;
    s += " " + std::to_string(t) + "=";
    // These three types hold text and are read through the string call; one test expects them as
    // 19=The deck, 21=PULL and 49=first pull. The other types go through the length and data type
    // below.
    if (t == 19 || t == 21 || t == 49) {
      char text[200] = "";
      vis_SPropValueString(sp, t, text);
      s += text;
      continue;
    }
    int len = 0, dt = 0;
    vis_SPropValueParams(sp, t, &len, &dt);
    // A reported length below one is still read as a single value. The buffers below get one
    // element more than the length.
    if (len < 1) len = 1;
    // Data type 1 is read as integers and anything else as doubles. A vector prints with commas
    // between its values, as in 3=2,3,4 for a step naming three load cases.
    if (dt == 1) {
      std::vector<int> v(size_t(len) + 1);
      vis_SPropValueInteger(sp, t, v.data());
      for (int i = 0; i < len; ++i) s += (i ? "," : "") + std::to_string(v[size_t(i)]);
    } else {
      std::vector<double> v(size_t(len) + 1);
      vis_SPropValueDouble(sp, t, v.data());
      for (int i = 0; i < len; ++i) s += (i ? "," : "") + SixDigitText(v[size_t(i)]);
    }
  }
  return s;
}

vis_SProp* Step(vdm_ABAFil* p, int position)
{
  // Starts as null, so a position the lookup does not fill comes out of AbaStepText as "none"
  // instead of as a stray pointer.
  void* sp = nullptr;
  vsy_ListGet(p->sprops, position, &sp);
  return static_cast<vis_SProp*>(sp);
}

// Every step: "[text]" joined.
std::string AbaSteps(vdm_ABAFil* p, const std::vector<int>& types)
{
  std::string s;
  int maxpos = 0;
  // Positions count from 1 to the highest index in use, not to the number of entries, so a gap in
  // the list would show up as [none].
  vsy_ListMaxIndex(p->sprops, &maxpos);
  for (int i = 1; i <= maxpos; ++i) s += "[" + AbaStepText(Step(p, i), types) + "]";
  return s;
}

// Every constraint of a restraint case: "node/tag/kind/value" (node
// indices).
std::string AbaRCaseText(vis_RCase* rc, int numnp)
{
  if (!rc) return "none";
  std::string s;
  for (int n = 1; n <= numnp; ++n) {
    int ntags = 0, tags[31];
    // The tags come back per node, and their order becomes the order of the text. For a deck line
    // "11, 1, 3" node id 11 is index 1, and the result is 1/1/1/0 1/2/1/0 1/3/1/0. The master node
    // is fetched because the call returns it, but it is not part of the text.
    vis_RCaseSPCTag(rc, n, &ntags, tags);
    for (int t = 0; t < ntags; ++t) {
      int kind = 0, master = 0;
      double v = 0;
      vis_RCaseSPCdv(rc, n, tags[t], &kind, &v, &master);
      s += (s.empty() ? "" : " ") + std::to_string(n) + "/" + std::to_string(tags[t]) + "/" +
           std::to_string(kind) + "/" + SixDigitText(v);
    }
  }
  return s;
}

std::string AbaRCases(vdm_ABAFil* p)
{
  // Case keys are expected to run from 1 without holes. Walking to the highest key makes a hole
  // visible as {none}, and with no cases the text is empty.
  int maxkey = 0;
  vsy_HashTableMaxKey(p->rcases, &maxkey);
  std::string s;
  for (int k = 1; k <= maxkey; ++k) {
    void* rc = nullptr;
    vsy_HashTableLookup(p->rcases, k, &rc);
    s += "{" + AbaRCaseText(static_cast<vis_RCase*>(rc), p->numnp) + "}";
  }
  return s;
}

// The concentrated loads of a case: "node:type=v1,v2,v3" (nodes by index).
std::string AbaLCaseText(vis_LCase* lc, int numnp)
{
  if (!lc) return "none";
  std::string s;
  for (int n = 1; n <= numnp; ++n)
    for (int type = 1; type <= 4; ++type) {
      int flag = 0;
      vis_LCaseConcFlag(lc, n, type, &flag);
      if (!flag) continue;
      double v[3] = {0, 0, 0};
      vis_LCaseConcdv(lc, n, type, v);
      s += (s.empty() ? "" : " ") + std::to_string(n) + ":" + std::to_string(type) + "=" +
           SixDigitText(v[0]);
      // Types 1 and 2 have three components, the others a single value. A force of 15 in the first
      // direction on node 1 reads 1:1=15,0,0, while a flux of 3 on node 2 reads 2:3=3.
      if (type <= 2) s += "," + SixDigitText(v[1]) + "," + SixDigitText(v[2]);
    }
  return s;
}

std::string AbaLCases(vdm_ABAFil* p)
{
  int maxkey = 0;
  vsy_HashTableMaxKey(p->lcases, &maxkey);
  std::string s;
  for (int k = 1; k <= maxkey; ++k) {
    void* lc = nullptr;
    vsy_HashTableLookup(p->lcases, k, &lc);
    s += "{" + AbaLCaseText(static_cast<vis_LCase*>(lc), p->numnp) + "}";
  }
  return s;
}

// Query -1 gives the number of log entries and query -3 fills an array with their kinds, so the
// count has to be read first to size the array. A deck that logged nothing gives an empty string.
std::string AbaStepLog(vdm_ABAFil* p)
{
  int n = 0;
  vdm_ABAFilGetInteger(p, -1, &n);
  std::vector<int> kinds(size_t(n) + 1);
  if (n) vdm_ABAFilGetInteger(p, -3, kinds.data());
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(kinds[size_t(i)]);
  return s;
}

// Types for the row on static times, which shows how they chain: with periods 2.0 and 1.0 the
// first step has 5=0 and 7=2, the second 5=2 and 7=3. A step thus begins where the one before it
// ended.
const std::vector<int> kTimes = {0, 5, 6, 7, 15, 16};

// Several rows show that cards and properties do not match one to one. A static step followed by
// *Buckle gives three properties, the buckling one preceded by an extra class 1 step running from
// time 1 to 2. A frequency step followed by *Select Eigenmodes leaves a single property. The class
// of a step can also depend on what comes later: *Frequency alone is class 2, but followed by
// modal steady state dynamics it is class 5.
TEST(AbaFilStep, StepsAndProceduresGiveTheirSolutionProperties)
{
  struct Row {
    const char* what;
    const char* cards;
    // Types to print for this row, in this order. The frequency count row also lists 11, 12 and
    // 13, and their absence from its expected text checks that no bounds or shift were stored.
    std::vector<int> types;
    const char* steps;
  } rows[] = {
      {"NLGEOM carried to the next step",
       "*Step, nlgeom=YES\n*Static\n*End Step\n*Step\n*Static\n*End Step\n",
       {15, 16},
       "[class 1 15=1 16=1][class 1 15=1 16=1]"},
      {"NLGEOM=NO and PERTURBATION",
       "*Step, nlgeom=NO\n*Static\n*End Step\n*Step, nlgeom, perturbation\n*Static\n*End Step\n",
       {15, 16},
       "[class 1 15=0 16=0][class 1 15=1 16=0]"},
      {"static times run on",
       "*Step\n*Static\n0.1, 2.0\n*End Step\n*Step\n*Static\n0.5, 1.0\n*End Step\n", kTimes,
       "[class 1 0=1 5=0 6=0.1 7=2 15=0 16=0][class 1 0=1 5=2 6=0.5 7=3 15=0 16=0]"},
      {"a blank line keeps the default times",
       "*Step\n*Static\n\n*End Step\n",
       {5, 6, 7},
       "[class 1 5=0 6=1 7=1]"},
      {"buckling splits into a base step",
       "*Step\n*Static\n*End Step\n*Step\n*Buckle\n4\n*End Step\n",
       {0, 1, 5, 6, 7, 13, 22, 34},
       "[class 1 0=1 5=0 6=1 7=1 22=1][class 1 0=1 5=1 6=1 7=2 22=2]"
       "[class 3 0=1 1=4 5=2 6=1e-36 7=2 13=0 22=3 34=3]"},
      {"frequency count",
       "*Step\n*Frequency\n10\n*End Step\n",
       {1, 11, 12, 13, 34, 39},
       "[class 2 1=10 34=2 39=8]"},
      {"frequency bounds",
       "*Step\n*Frequency, normalization=mass\n10, 0.5, 100.0\n*End Step\n",
       {1, 11, 12, 13, 34, 39},
       "[class 2 1=10 11=0.5 12=100 34=2 39=7]"},
      {"frequency shift",
       "*Step\n*Frequency\n10, , , 5.0\n*End Step\n",
       {1, 11, 12, 13, 34},
       "[class 2 1=10 13=5 34=3]"},
      {"frequency without a count",
       "*Step\n*Frequency\n, 1.\n*End Step\n",
       {1, 11, 34},
       "[class 2 11=1 34=1]"},
      {"subspace",
       "*Step\n*Frequency, eigensolver=subspace\n5, 200.0\n*End Step\n",
       {1, 11, 12, 34},
       "[class 2 1=5 12=200 34=2]"},
      {"steady heat transfer keeps the step time",
       "*Step\n*Heat Transfer, steady state\n1.0, 1.0\n*End Step\n*Step\n*Static\n*End Step\n",
       {0, 5, 6, 7},
       "[class 1 0=2 5=0 6=1 7=1][class 1 0=1 5=0 6=1 7=1]"},
      {"transient heat transfer",
       "*Step\n*Heat Transfer\n0.5, 4.\n*End Step\n",
       {0, 5, 6, 7},
       "[class 4 0=2 5=0 6=0.5 7=4]"},
      {"dynamic increments",
       "*Step\n*Dynamic\n0.01, 1.0\n*End Step\n*Step\n*Dynamic, direct\n1e-6, 1.0\n*End Step\n",
       {5, 7, 42, 43, 56},
       "[class 4 5=0 7=1 42=1e-05 43=1 56=0][class 4 5=1 7=2 42=1e-06 43=1 56=1]"},
      {"modal steady state dynamics after frequency",
       "*Step\n*Frequency\n5\n*End Step\n*Step\n*Steady State Dynamics\n1.0, 100.0, 1\n*End Step\n",
       {69, 70, 71, 72, 73, 75},
       "[class 5][class 6 69=3 70=1 71=1 72=100 73=20 75=1]"},
      {"direct steady state dynamics first",
       "*Step\n*Steady State Dynamics, direct, interval=range\n1., 2., 30, 1.\n*End Step\n",
       {69, 70, 73, 74, 75},
       "[class 6 69=2 70=1 73=30 74=1]"},
      {"select eigenmodes folds the step",
       "*Step\n*Frequency\n5\n*End Step\n*Step\n*Select Eigenmodes\n1, 5\n*Static\n*End Step\n",
       {22},
       "[class 1 22=1]"},
      {"names, description and title",
       "*Heading\nThe deck\n*Step, name=Pull\nfirst pull\n*Static\n*End Step\n",
       {19, 21, 26, 49},
       "[class 1 19=The deck 21=PULL 26=1 49=first pull]"},
      {"step without procedure", "*Step\n*End Step\n", {0, 2, 8, 26}, "[class 0 2=0 8=0 26=1]"},
      {"global damping",
       "*Step\n*Dynamic\n.1, 1.\n*Global Damping, alpha=0.5\n*End Step\n",
       {57, 58},
       "[class 4 57=0.5 58=0]"},
      {"modal damping",
       "*Step\n*Frequency\n2\n*Modal Damping, viscous=rayleigh\n1., .1, .2\n"
       "2., .3, .4\n*End Step\n",
       {67, 68},
       "[class 2 67=1 68=6]"},
      {"substructure gravity cases",
       "*Step\n*Static\n*Cload\n11, 1, 1.\n*End Step\n*Step\n*Substructure Generate, grav=yes\n"
       "*End Step\n",
       {2, 3, 30, 31, 76},
       "[class 1 2=1 3=1 30=0][class 5 2=3 3=2,3,4 30=3 31=52,53,54 76=1]"},
  };
  for (const Row& r : rows) {
    // The directory is declared before the deck, so the deck is destroyed first, while its
    // directory object still exists.
    TempDir dir;
    AbaDeck d;
    // A deck that does not open ends the whole test here, since the comparisons below need its
    // tables. Mismatches in those comparisons are reported and the remaining rows still run.
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaSteps(d.lib, r.types), r.steps) << r.what;
    EXPECT_EQ(AbaStepLog(d.lib), "") << r.what;
  }
}

TEST(AbaFilStep, SubstructureGravityAndModalDampingCurves)
{
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) +
                                             "*Step\n*Substructure Generate, grav=yes\n*End Step\n"
                                             "*Step\n*Frequency\n2\n*Modal Damping, viscous=ra\n"
                                             "1., .1, .2\n2., .3, .4\n*End Step\n")),
            0);
  // The deck has no loads of its own, so the three gravity cases take keys 1 to 3. Case 1 must
  // hold the acceleration (1,0,0), case 2 (0,1,0) and case 3 (0,0,1).
  for (int axis = 0; axis < 3; ++axis) {
    void* lc = nullptr;
    vsy_HashTableLookup(d.lib->lcases, axis + 1, &lc);
    ASSERT_NE(lc, nullptr);
    double g[3], c[3], w[3], wd[3];
    vis_LCaseAcceldv(static_cast<vis_LCase*>(lc), g, c, w, wd);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g[k], k == axis ? 1.0 : 0.0) << axis;
  }
  int id = 0;
  // Value 67 of the frequency step is not a damping value but the key of a curve in tcurves, so
  // the curve has to be found through it.
  vis_SPropValueInteger(Step(d.lib, 2), 67, &id);
  void* curve = nullptr;
  vsy_HashTableLookup(d.lib->tcurves, id, &curve);
  ASSERT_NE(curve, nullptr);
  int type = 0, nval = 0, npts = 0;
  vis_TCurveInq(static_cast<vis_TCurve*>(curve), &type, &nval);
  vis_TCurveNumPoints(static_cast<vis_TCurve*>(curve), &npts);
  // Each of the two data lines gives a mode number and two coefficients, hence two points with two
  // values each.
  EXPECT_EQ(nval, 2);
  EXPECT_EQ(npts, 2);
}

// These mistakes make the open itself return a code, unlike an unknown node id or degree of
// freedom in the boundary test below, which is logged while the open still succeeds. The base
// motion rows show what that card depends on: an existing restraint, a frequency step and a
// readable scale, each failing with 12, while a missing dof gives 1.
TEST(AbaFilStep, MisplacedStepKeywordsEndTheOpen)
{
  struct Row {
    const char* what;
    const char* cards;
    int code;
  } rows[] = {
      {"end step outside a step", "*End Step\n", 8},
      {"static outside a step", "*Static\n", 8},
      {"cload outside a step", "*Cload\n11, 1, 1.\n", 8},
      {"frequency without its card", "*Step\n*Frequency\n*End Step\n", 8},
      {"buckle without its card", "*Step\n*Buckle\n*End Step\n", 8},
      {"select eigenmodes in the first step", "*Step\n*Select Eigenmodes\n*End Step\n", 8},
      {"modal steady state dynamics first", "*Step\n*Steady State Dynamics\n1., 2.\n*End Step\n",
       8},
      {"boundary of no type", "*Boundary\n11, XS\n", 1},
      {"base motion without boundary", "*Step\n*Frequency\n2\n*Base Motion, dof=1\n*End Step\n",
       12},
      {"base motion without frequency step",
       "*Boundary\n11, 1\n*Step\n*Static\n*Base Motion, dof=1\n*End Step\n", 12},
      {"base motion with a bad scale",
       "*Boundary\n11, 1\n*Step\n*Frequency\n2\n*Base Motion, dof=1, scale=x\n*End Step\n", 12},
      {"base motion without dof", "*Boundary\n11, 1\n*Step\n*Frequency\n2\n*Base Motion\n", 1},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    // Nothing is read from the deck after a failed open, so a wrong code is only reported and the
    // next row still runs.
    EXPECT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) + r.cards)), r.code) << r.what;
  }
}

// Degrees of freedom are not stored under their own numbers throughout: 11 is kept as tag 7, and
// 10 gives no constraint and no log entry. Kind 1 is a fixed constraint and kind 2 a prescribed
// one, so "11, 1, , 0.5" becomes 1/1/2/0.5. A range that runs past the map keeps its valid part:
// "12, 5, 14" stores tags 5 to 10 and logs one -8. An unknown node id costs just its own line, but
// an unresolved set name discards the whole case, including the good line before it.
TEST(AbaFilStep, BoundaryDataLinesFillTheRestraintCase)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* cases;
    const char* log;
  } rows[] = {
      {"range fixed", "*Boundary\n11, 1, 3\n", "{1/1/1/0 1/2/1/0 1/3/1/0}", ""},
      {"prescribed", "*Boundary\n11, 1, , 0.5\n", "{1/1/2/0.5}", ""},
      {"encastre", "*Boundary\n11, ENCASTRE\n", "{1/1/1/0 1/2/1/0 1/3/1/0 1/4/1/0 1/5/1/0 1/6/1/0}",
       ""},
      {"three letters name the type", "*Boundary\n11, xsymmetric\n", "{1/1/1/0 1/5/1/0 1/6/1/0}",
       ""},
      {"nowarp and temperature", "*Boundary\n11, NOWARP\n12, 11, 11, 100.\n", "{1/9/1/0 2/7/2/100}",
       ""},
      {"degree of freedom 10 has no tag", "*Boundary\n11, 10, 10\n", "", ""},
      {"node set", "*Boundary\nNS, 2\n", "{3/2/1/0 4/2/1/0}", ""},
      {"dof outside the map", "*Boundary\n11, 12\n12, 5, 14\n",
       "{2/5/1/0 2/6/1/0 2/7/1/0 2/8/1/0 2/9/1/0 2/10/1/0}", "-8 -8"},
      {"unknown node", "*Boundary\n99, 1\n11, 1\n", "{1/1/1/0}", "-8"},
      {"unresolved name drops the case", "*Boundary\n11, 1\nNOSUCH, 1\n", "", ""},
      {"base name", "*Boundary, basename=B\nNS, 1, 2\n13, 3\n",
       "{3/1/2/0 3/2/2/0 3/3/2/0 4/1/2/0 4/2/2/0}", ""},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaRCases(d.lib), r.cases) << r.what;
    EXPECT_EQ(AbaStepLog(d.lib), r.log) << r.what;
  }
  // The base-name set holds each node once.
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) +
                                             "*Boundary, basename=B\nNS, 1, 2\n13, 3\n")),
            0);
  void* set = nullptr;
  // The set is filed under the prefix BASENAME= followed by the name on the card. NS brings nodes
  // 13 and 14 and the second line names 13 again, so the count must be 2 and not 3.
  vsy_DictionaryLookup(d.lib->nset_names, "BASENAME=B", &set);
  ASSERT_NE(set, nullptr);
  int n = 0;
  vis_IdTranInq(static_cast<vis_IdTran*>(set), &n);
  EXPECT_EQ(n, 2);
}

// A step refers to its restraint case by key through value 8. Modifying inside a step makes a new
// case from a copy of the current one, so steps already read keep their restraints: with node 11
// held in the model and node 12 added in step 1, case 1 stays 1/1/1/0 and case 2 holds both. A
// second modification in the same step extends that copy rather than making a third case. Key 0
// means no restraints.
TEST(AbaFilStep, RestraintCaseKeyOverASequenceOfSteps)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* steps;  // value 8 of each step
    const char* cases;
  } rows[] = {
      {"model case then a modification in step 1",
       "*Boundary\n11, 1\n*Step\n*Static\n*Boundary\n12, 1\n*End Step\n", "[class 1 8=2]",
       "{1/1/1/0}{1/1/1/0 2/1/1/0}"},
      {"a step without boundary names the newest", "*Boundary\n11, 1\n*Step\n*Static\n*End Step\n",
       "[class 1 8=1]", "{1/1/1/0}"},
      {"two modifications extend the open copy",
       "*Boundary\n11, 1\n*Step\n*Static\n*End Step\n*Step\n*Static\n*Boundary\n12, 1\n"
       "*Boundary, op=mod\n13, 1\n*End Step\n",
       "[class 1 8=1][class 1 8=2]", "{1/1/1/0}{1/1/1/0 2/1/1/0 3/1/1/0}"},
      {"OP=NEW with lines starts afresh",
       "*Boundary\n11, 1\n*Step\n*Static\n*Boundary, op=new\n12, 2\n*End Step\n", "[class 1 8=2]",
       "{1/1/1/0}{2/2/1/0}"},
      // Removed restraints stay removed until a *BOUNDARY brings some.
      {"OP=NEW without lines removes the restraints",
       "*Boundary\n11, 1\n*Step\n*Static\n*End Step\n*Step\n*Static\n*Boundary, op=new\n"
       "*End Step\n*Step\n*Static\n*End Step\n",
       "[class 1 8=1][class 1 8=0][class 1 8=0]", "{1/1/1/0}"},
      {"OP=NEW without lines before any case",
       "*Step\n*Static\n*Boundary, op=new\n*Boundary\n"
       "11, 1\n*End Step\n",
       "[class 1 8=1]", "{1/1/1/0}"},
      {"base motion after a frequency step",
       "*Boundary\nNS, 2\n11, 1\n*Step\n*Frequency\n2\n*End Step\n*Step\n*Steady State Dynamics\n"
       "1., 2.\n*Base Motion, dof=2, scale=2., type=velocity\n*End Step\n",
       "[class 5 8=1][class 6 8=2]", "{1/1/1/0 3/2/1/0 4/2/1/0}{1/1/1/0 3/2/2/2 4/2/2/2}"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaSteps(d.lib, {8}), r.steps) << r.what;
    EXPECT_EQ(AbaRCases(d.lib), r.cases) << r.what;
  }
  // The base motion's prescribed quantity is the velocity.
  TempDir dir;
  AbaDeck d;
  // Picks the base motion deck by position, so a row added or removed before it in the table
  // changes which deck is opened here.
  ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) + rows[6].cards)), 0);
  void* rc = nullptr;
  vsy_HashTableLookup(d.lib->rcases, 2, &rc);
  int dot = -1;
  // Reads node index 3 (id 13), tag 2 of case 2, the case made by the base motion. The initial -1
  // matches no expected result, so a call that leaves it untouched fails the check.
  vis_RCaseSPCDot(static_cast<vis_RCase*>(rc), 3, 2, &dot);
  EXPECT_EQ(dot, 1);
}

// Value 2 is the number of load cases a step names and value 3 their keys. As with restraints, a
// change in a step works on a copy: loading NS in the second step gives case 2 with the old force
// on node 1 plus the new ones, and case 1 is unchanged. Repeated forces on one component add up,
// 10 and 5 giving 15. Temperatures instead replace: an initial 5 on NS stays on nodes 3 and 4 when
// the step sets 30 on node 1.
TEST(AbaFilStep, LoadCasesCarriedFromStepToStep)
{
  struct Row {
    const char* what;
    const char* cards;
    // The first step carries value 25, the key of the initial temperature case or 0, and the later
    // steps in these rows do not. A step whose new load case stayed empty has 2=0 and no value 3.
    const char* steps;  // values 2, 3, 14, 25
    const char* cases;
  } rows[] = {
      {"forces add up; dof 10 stores nothing",
       "*Step\n*Static\n*Cload\n11, 1, 10.\n11, 1, 5.\n11, 10, 3.\n*End Step\n",
       "[class 1 2=1 3=1 14=0 25=0]", "{1:1=15,0,0}"},
      {"moments and fluxes", "*Step\n*Static\n*Cload\n11, 5, 2.\n12, 11, 3.\n*End Step\n",
       "[class 1 2=1 3=1 14=0 25=0]", "{1:2=0,2,0 2:3=3}"},
      {"OP=MOD copies, OP=NEW starts empty, no loads names the newest",
       "*Step\n*Static\n*Cload\n11, 1, 1.\n*End Step\n*Step\n*Static\n*Cload\nNS, 2, 2.\n"
       "*End Step\n*Step\n*Static\n*Cload, op=new\n12, 3, 3.\n*End Step\n*Step\n*Static\n"
       "*End Step\n",
       "[class 1 2=1 3=1 14=0 25=0][class 1 2=1 3=2 14=0][class 1 2=1 3=3 14=0][class 1 2=1 3=3 "
       "14=0]",
       "{1:1=1,0,0}{1:1=1,0,0 3:1=0,2,0 4:1=0,2,0}{2:1=0,0,3}"},
      {"an empty case made in a step is dropped",
       "*Step\n*Static\n*Cload\n11, 1, 1.\n*End Step\n*Step\n*Static\n*Cload, op=new\n"
       "*End Step\n",
       "[class 1 2=1 3=1 14=0 25=0][class 1 2=0 14=0]", "{1:1=1,0,0}"},
      {"temperature before the first step",
       "*Temperature\n11, 20.\n*Step\n*Static\n*Cload\n12, 1, 1.\n*End Step\n",
       "[class 1 2=1 3=2 14=1 25=0]", "{1:4=20}{1:4=20 2:1=1,0,0}"},
      {"initial temperatures",
       "*Initial Conditions, type=temperature\nNS, 5.\n*Step\n*Static\n"
       "*Temperature\n11, 30.\n*End Step\n",
       "[class 1 2=1 3=2 14=1 25=1]", "{3:4=5 4:4=5}{1:4=30 3:4=5 4:4=5}"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaStepMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaSteps(d.lib, {2, 3, 14, 25}), r.steps) << r.what;
    EXPECT_EQ(AbaLCases(d.lib), r.cases) << r.what;
  }
}

// Node 11 has a local system whose first axis points along global y, so its force of 10 in
// direction 1 must be stored as (0,10,0). Node 12 has no such system and keeps its direction,
// which lets it check the amplitude and the imaginary part separately.
TEST(AbaFilStep, CloadTurnsWithTheNodeSystemAndKeepsItsParts)
{
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write(
                "deck.inp",
                std::string(kAbaStepMesh) +
                    "*Nset, nset=ONE\n11\n*Transform, nset=ONE\n0., 1., 0., -1., 0., 0.\n"
                    "*Amplitude, name=A\n0., 0., 1., 1.\n*Step\n*Steady State Dynamics, direct\n"
                    "1., 2.\n*Cload, amplitude=A\n11, 1, 10.\n12, 2, 4.\n*Cload, imaginary\n"
                    "12, 2, 7.\n*End Step\n")),
            0);
  void* data = nullptr;
  vsy_HashTableLookup(d.lib->lcases, 1, &data);
  auto* lc = static_cast<vis_LCase*>(data);
  ASSERT_NE(lc, nullptr);
  int mode = 0;
  vis_LCaseGetCplx(lc, &mode);
  EXPECT_EQ(mode, 1);
  double v[3] = {0, 0, 0};
  vis_LCaseConcdv(lc, 1, 1, v);
  // The turned force goes through floating point arithmetic, hence the tolerance. The unturned
  // values further down are compared exactly.
  EXPECT_NEAR(v[0], 0.0, 1e-12);
  EXPECT_NEAR(v[1], 10.0, 1e-12);
  int tids[3] = {0, 0, 0};
  vis_LCaseConcTId(lc, 2, 1, tids);
  // Curve ids are kept per component. Node 12 is loaded in direction 2 alone, so the amplitude,
  // curve 1, appears in the second slot and the first stays 0.
  EXPECT_EQ(tids[0], 0);
  EXPECT_EQ(tids[1], 1);
  vis_LCaseConcdv(lc, 2, 1, v);
  EXPECT_EQ(v[1], 4.0);
  // The load case remembers which part it reads and writes. Mode 1 gave the 4 from the plain card,
  // and mode 3 selects the 7 from the imaginary card. The mode is set back afterwards because the
  // object belongs to the deck.
  vis_LCaseSetCplx(lc, 3);
  vis_LCaseConcdv(lc, 2, 1, v);
  vis_LCaseSetCplx(lc, 1);
  EXPECT_EQ(v[1], 7.0);
}

// Each real deck opens with its steps, restraint cases and loads, read
// back through the declared datasets.
TEST(AbaFilStep, RealDecksReadBackTheirStepsAndCases)
{
  struct Row {
    const char* file;
    const char* steps;
    int rcases, lcases;
  } rows[] = {
      {"force_cquad4.inp", "[class 1 0=1 5=0 6=1 7=1 8=1]", 1, 1},
      {"pload4_chexa20.inp", "[class 1 0=1 5=0 6=1 7=1 8=1]", 1, 1},
      {"quad_CPE4.inp", "[class 1 0=1 5=0 6=1 7=1 8=2 21=TEST-STEP]", 2, 1},
      {"quad_CPE4H.inp", "[class 1 0=1 5=0 6=1 7=1 8=2 21=TEST-STEP]", 2, 1},
      {"quad_CPS4R.inp", "[class 1 0=1 5=0 6=1 7=1 8=2 21=TEST-STEP]", 2, 1},
      {"tri_CPS3.inp", "[class 1 0=1 5=0 6=1 7=1 8=2 21=TEST-STEP]", 2, 1},
      {"test_bracket.inp", "[class 0 8=1]", 1, 1},
      {"in.inp", "[class 1 0=1 5=0 6=1 7=1 8=1][class 3 0=1 5=1 6=1e-36 7=1 8=1]", 1, 1},
  };
  for (const Row& r : rows) {
    AbaDeck d;
    const std::string path = kittest::AbaRealDeck(r.file);
    ASSERT_EQ(d.Open(path), 0) << r.file;
    EXPECT_EQ(AbaSteps(d.lib, {0, 5, 6, 7, 8, 21}), r.steps) << r.file;
    vdm_Library* library = nullptr;
    vdm_DataFunGetLibrary(d.df, &library);
    // The solution properties read back as they were made.
    int index = 0, found = 0;
    vdm_LibraryFindSProp(library, &index, &found);
    ASSERT_EQ(found, 1) << r.file;
    // The properties are loaded into a separate list, so the comparison tests the stored data and
    // not the objects still held by the reader. The same expected text serves for both.
    vsy_List* list = vsy_ListBegin();
    EXPECT_EQ(vdm_DataFunLoadSProp(d.df, library, list, index), 0) << r.file;
    int maxpos = 0;
    vsy_ListMaxIndex(list, &maxpos);
    std::string loaded;
    for (int i = 1; i <= maxpos; ++i) {
      void* sp = nullptr;
      vsy_ListGet(list, i, &sp);
      loaded += "[" + AbaStepText(static_cast<vis_SProp*>(sp), {0, 5, 6, 7, 8, 21}) + "]";
      // Properties loaded here belong to the test and are ended one by one before their list.
      // Those in the reader's own list are left alone.
      vis_SPropEnd(static_cast<vis_SProp*>(sp));
    }
    vsy_ListEnd(list);
    EXPECT_EQ(loaded, r.steps) << r.file;
    int indices[8] = {0}, num = 0;
    vdm_LibraryFindRCase(library, 8, indices, &num);
    EXPECT_EQ(num, r.rcases) << r.file;
    vsy_HashTable* table = vsy_HashTableBegin();
    for (int i = 0; i < num; ++i)
      EXPECT_EQ(vdm_DataFunLoadRCase(d.df, library, table, indices[i]), 0);
    int maxkey = 0;
    vsy_HashTableMaxKey(d.lib->rcases, &maxkey);
    // The loop follows the reader's keys, not the loaded ones, so a case missing from the stored
    // data turns into "none" and differs from the original text.
    for (int k = 1; k <= maxkey; ++k) {
      void* mine = nullptr;
      void* back = nullptr;
      vsy_HashTableLookup(d.lib->rcases, k, &mine);
      vsy_HashTableLookup(table, k, &back);
      EXPECT_EQ(AbaRCaseText(static_cast<vis_RCase*>(back), d.lib->numnp),
                AbaRCaseText(static_cast<vis_RCase*>(mine), d.lib->numnp))
          << r.file << " case " << k;
      vis_RCaseEnd(static_cast<vis_RCase*>(back));
    }
    vsy_HashTableEnd(table);
    int lcount = 0;
    // Load cases are checked by their number in the reader's own table, not by their contents.
    vsy_HashTableCount(d.lib->lcases, &lcount);
    EXPECT_EQ(lcount, r.lcases) << r.file;
  }
}

// One deck combines the features tested above, so that cuts and failed allocations can hit each of
// them. The order of its cards matters: *Base Motion needs the restraint on NS and the earlier
// frequency step, and modal steady state dynamics cannot be the first step. Without these the full
// deck would already fail to open for an unrelated reason.
TEST(AbaFilStep, TruncatedCopiesAndFailingAllocationsOfAStepDeck)
{
  const std::string deck = std::string(kAbaStepMesh) +
                           "*Boundary\nNS, 1, 3\n*Initial Conditions, type=temperature\n11, 5.\n"
                           "*Step, name=S\n*Static\n0.1, 1.\n*Cload\n11, 1, 1.\n"
                           "*Temperature\nNS, 3.\n*End Step\n*Step\n*Frequency\n3\n*End Step\n"
                           "*Step\n*Steady State Dynamics\n1., 2.\n*Base Motion, dof=1\n*End Step\n"
                           "*Step\n*Buckle\n2\n*End Step\n";
  kittest::ExpectAbaCutsFailCleanly(deck, 3, "steps");
  kittest::ExpectAbaAllocationFailuresClean(deck,
                                            [](AbaDeck& d, long) { EXPECT_GE(d.Datasets(), 1); });
}

}  // namespace
