/*
 * Checks how constraint equations (CE, CECMOD) and rigid links (CERIG) travel from a deck into the
 * library's datasets. Equations are loaded back as one vis_MCase and turned into plain maps with
 * node numbers, so a whole case compares in one step. Rigid links are checked as extra elements
 * with their own properties. Decks start with the numbered line of nodes from the fixture. Some
 * faulty lines are just recorded as bad lines while others end the open, and both outcomes are
 * tested.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vdm/vdm_CaseData.h"
#include "vis/vis_MCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// One term: node number, degree-of-freedom code, coefficient.
using AnsMpcTerm = std::tuple<int, int, double>;
// An equation: its terms and its constant.
using AnsMpcEq = std::pair<std::vector<AnsMpcTerm>, double>;

// The equations the MPC datasets hold, by number; empty without datasets.
std::map<int, AnsMpcEq> AnsMpcRead(AnsFilDriven& d)
{
  std::map<int, AnsMpcEq> out;
  // Loads the datasets found into one table, which may hold at most one case, with id 1. If there
  // is none, Get gives null and the map stays empty, which is what the cases without equations
  // expect.
  AnsFilLoaded<vis_MCase, vis_MCaseEnd> cases;
  int indices[8], num = 0;
  vdm_LibraryFindMCase(d.lib->library, 8, indices, &num);
  for (int i = 0; i < num; ++i)
    EXPECT_EQ(vdm_DataFunLoadMCase(d.df, d.lib->library, cases.table, indices[i]), 0);
  EXPECT_LE(cases.Count(), 1);
  vis_MCase* m = cases.Get(1);
  if (!m) return out;
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(m, &maxindex, &maxterms, &maxrhs);
  // Equation numbers may have gaps, so the numbers up to the highest are tried and those without
  // terms are skipped. For equations 3 and 4 alone, 1 and 2 are passed over.
  for (int eq = 1; eq <= maxindex; ++eq) {
    int n = 0;
    vis_MCaseNum(m, eq, &n);
    if (n <= 0) continue;
    // The term count is asked for first because the arrays must be large enough before
    // vis_MCaseMPCdv fills them.
    std::vector<int> nodes(static_cast<size_t>(n)), dofs(static_cast<size_t>(n));
    std::vector<double> coefs(static_cast<size_t>(n));
    double rhs = 0;
    vis_MCaseMPCdv(m, eq, &n, nodes.data(), dofs.data(), coefs.data(), &rhs);
    AnsMpcEq& e = out[eq];
    e.second = rhs;
    for (int k = 0; k < n; ++k) {
      int number = 0;
      // The case refers to nodes by internal index; the expected terms use the deck's node
      // numbers, so each index is translated back.
      vis_IdTranGetId(d.lib->nodeIds, nodes[size_t(k)], &number);
      e.first.emplace_back(number, dofs[size_t(k)], coefs[size_t(k)]);
    }
  }
  return out;
}

// Kind -5 marks a line whose keyword is not handled. Those are dropped here so that the result
// shows, in reading order, just the lines rejected for their content.
std::vector<int> AnsMpcBadKinds(AnsFilDriven& d)
{
  std::vector<int> bad;
  for (int i = 0; i < d.lib->badLineCount; ++i)
    if (d.lib->badLines[i].kind != -5) bad.push_back(d.lib->badLines[i].kind);
  return bad;
}

TEST(AnsFilConstraints, EquationsGrowOverTheirLines)
{
  using T = AnsMpcTerm;
  using V = std::vector<AnsMpcTerm>;
  struct Case {
    const char* name;
    std::string commands;
    std::map<int, AnsMpcEq> eqs;
    std::vector<int> bad;
  };
  // Freedom codes are UX 1, UY 2, UZ 3, ROTZ 6 and TEMP 7. A blank constant keeps the earlier one:
  // equation 2 stays at 1. Going back to a number after another equation starts it afresh:
  // equation 3 ends with node 103 and constant 7 alone, and equation 4 is untouched. In the
  // archived form the size is fixed beforehand, so the unusable term on node 999 leaves its slot
  // filled with the first term's node and freedom and a coefficient of 0.
  const Case cases[] = {
      {"HIGH adds terms to the equation met last",
       "CE,1,0,101,UX,1,102,UX,-1\nCE,HIGH,,103,UY,2\n",
       {{1, {V{T{101, 1, 1}, T{102, 1, -1}, T{103, 2, 2}}, 0}}},
       {}},
      {"NEXT starts the following equation",
       "CE,1,0,101,UX,1\nCE,NEXT,5,104,UZ,1\n",
       {{1, {V{T{101, 1, 1}}, 0}}, {2, {V{T{104, 3, 1}}, 5}}},
       {}},
      {"the same number again, and an empty number",
       "CE,2,1,101,UX,1\nCE,2,,102,ROTZ,1\nCE,,,103,TEMP,4\n",
       {{2, {V{T{101, 1, 1}, T{102, 6, 1}, T{103, 7, 4}}, 1}}},
       {}},
      {"another number replaces nothing",
       "CE,3,1,101,UX,1\nCE,4,2,102,UY,1\nCE,3,7,103,UZ,1\n",
       {{3, {V{T{103, 3, 1}}, 7}}, {4, {V{T{102, 2, 1}}, 2}}},
       {}},
      {"archived: DEFI fixes the size, the lines fill it two by two",
       "CE,R5.0,DEFI,3,4,0.5\nCE,R5.0,,101,UX,1,102,UY,2\nCE,R5.0,,103,UZ,3\n",
       {{4, {V{T{101, 1, 1}, T{102, 2, 2}, T{103, 3, 3}}, 0.5}}},
       {}},
      {"archived: lines past the size fill nothing",
       "CE,R5.0,DEFI,1,4,0\nCE,R5.0,,101,UX,1,102,UY,2\nCE,R5.0,,103,UZ,3\n",
       {{4, {V{T{101, 1, 1}}, 0}}},
       {}},
      {"CECMOD changes a constant",
       "CE,R5.0,DEFI,1,4,0.5\nCE,R5.0,,101,UX,1\nCECMOD,4,7.5\n",
       {{4, {V{T{101, 1, 1}}, 7.5}}},
       {}},
      {"CECMOD before any equation is passed over", "CECMOD,4,7.5\n", {}, {}},
      // The case holds neither a node it does not know nor a group label.
      {"terms on an unknown node or with another label are left out",
       "CE,1,0,101,UX,1,999,UX,2,102,FOO,3\nCE,HIGH,,103,ALL,1\n",
       {{1, {V{T{101, 1, 1}}, 0}}},
       {}},
      {"archived: an unusable term keeps its placeholder",
       "CE,R5.0,DEFI,2,4,0\nCE,R5.0,,101,UX,1,999,UY,2\n",
       {{4, {V{T{101, 1, 1}, T{101, 1, 0}}, 0}}},
       {}},
      {"an equation number below 1", "CE,-3,0,101,UX,1\nCE,HIGH,0,101,UX,1\n", {}, {-8, -8}},
  };
  AnsFilDeck deck;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + c.commands)), 0);
    // The open succeeds even for the cases with bad lines, so the equations and the recorded kinds
    // are both compared.
    EXPECT_EQ(AnsMpcRead(d), c.eqs);
    EXPECT_EQ(AnsMpcBadKinds(d), c.bad);
  }
}

TEST(AnsFilConstraints, BadCountsAndMissingEquationsEndTheReading)
{
  struct Case {
    const char* name;
    std::string commands;
    int code;
    std::string message;
  };
  // Unlike a bad equation number in CE, these faults end the open. The huge count is refused with
  // a value error although a valid term line follows it.
  const Case cases[] = {
      {"CECMOD of an equation that does not exist", "CE,1,0,101,UX,1\nCECMOD,9,1\n",
       SYS_ERROR_OPERATION, "keyword= CECMOD, parameter= 9"},
      {"a negative term count", "CE,R5.0,DEFI,-1,4,0\n", SYS_ERROR_VALUE,
       "Improper value, keyword= CE, value= -1"},
      {"more terms than the file can hold", "CE,R5.0,DEFI,100000000,4,0\nCE,R5.0,,101,UX,1\n",
       SYS_ERROR_VALUE, "Improper value, keyword= CE, value= 100000000"},
  };
  AnsFilDeck deck;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDriven d;
    EXPECT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + c.commands)), c.code);
    ASSERT_FALSE(rec.All().empty());
    EXPECT_EQ(rec.All()[0], (Report{"vdm_ANSFilOpen", c.code, c.message}));
  }
}

TEST(AnsFilConstraints, EveryStepNamesTheConstraintCase)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  // The equation stands between the two SOLVE lines, so only the second step can refer to it.
  ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + "SOLVE\nCE,1,0,101,UX,1\nSOLVE\n")), 0);
  vsy_List* list = vsy_ListBegin();
  int index = 0, found = 0;
  vdm_LibraryFindSProp(d.lib->library, &index, &found);
  ASSERT_TRUE(found);
  ASSERT_EQ(vdm_DataFunLoadSProp(d.df, d.lib->library, list, index), 0);
  std::vector<int> cases;
  for (int step = 1; step <= 2; ++step) {
    void* data = nullptr;
    vsy_ListGet(list, step, &data);
    ASSERT_NE(data, nullptr);
    auto* s = static_cast<vis_SProp*>(data);
    int flag = 0, value = 0;
    // Property 18 of a step is the id of its constraint case. When it is not set, value stays 0,
    // so the expected {0, 1} means no case in step 1 and case 1 in step 2.
    vis_SPropValueFlag(s, 18, &flag);
    if (flag) vis_SPropValueInteger(s, 18, &value);
    cases.push_back(value);
  }
  EXPECT_EQ(cases, (std::vector<int>{0, 1}));
  // The list holds bare pointers, so the steps are ended before the list.
  vsy_ListForEach(list, [](void* p) { vis_SPropEnd(static_cast<vis_SProp*>(p)); });
  vsy_ListEnd(list);
}

TEST(AnsFilConstraints, RigidLinksAreElementsSharingTheirProperties)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  const std::string links =
      "CERIG,101,102,UX,UY\nCERIG,103,104,UY,UX\nCERIG,105,106,RXYZ\nCERIG,107,108,ALL\n"
      "CERIG,109,110,UXYZ,FOO,TEMP\n";
  ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + links)), 0);
  // The numbered line brings 11 elements; the five links follow as elements 12 to 16.
  ASSERT_EQ(d.Count(4), 16);
  AnsFilProps props;
  ASSERT_EQ(AnsFilLoadProps(d, &props), 0);
  std::vector<int> masks, ids;
  for (int e = 12; e <= 16; ++e) {
    SCOPED_TRACE(e);
    int shape = -1, maxi = 0, maxj = 0;
    d.Topology(e, &shape, &maxi, &maxj);
    EXPECT_EQ(shape, 0);
    // Link e joins nodes 101 + 2(e - 12) and the next one: element 14 joins 105 and 106. A set is
    // compared, so this check ignores their order.
    EXPECT_EQ(d.ElementNodeIds(e), (std::set<int>{101 + 2 * (e - 12), 102 + 2 * (e - 12)}));
    EXPECT_EQ(d.ElemAssoc(0, e), 10);
    const int id = d.ElemAssoc(2, e);
    EXPECT_EQ(d.ElemAssoc(3, e), id);
    ids.push_back(id);
    vis_EProp* p = props.Get(id);
    ASSERT_NE(p, nullptr);
    int cls = 0, count = 0, independent[2] = {-1, -1}, dependent[2] = {-1, -1};
    vis_EPropInq(p, &cls);
    EXPECT_EQ(cls, 10);
    vis_EPropValueInteger(p, 83, &count);
    EXPECT_EQ(count, 2);
    // Both masks have one entry per node. The first node has its six freedoms independent (63) and
    // none dependent; the second is the reverse, with just the freedoms the link names.
    vis_EPropValueInteger(p, 85, independent);
    EXPECT_EQ(independent[0], 63);
    EXPECT_EQ(independent[1], 0);
    vis_EPropValueInteger(p, 86, dependent);
    EXPECT_EQ(dependent[0], 0);
    masks.push_back(dependent[1]);
  }
  // One bit per freedom, UX being 1: UX and UY give 1 + 2 = 3 in either order, RXYZ gives 8 + 16 +
  // 32 = 56, ALL gives 63. FOO and TEMP add nothing to the 7 of UXYZ.
  EXPECT_EQ(masks, (std::vector<int>{3, 3, 56, 63, 7}));
  // The same freedoms share one property, apart from the beams' own.
  EXPECT_EQ(ids[0], ids[1]);
  // Five links with one mask used twice leave four property ids, and the beam property of element
  // 1 is not among them.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 4u);
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).count(d.ElemAssoc(2, 1)), 0u);
  // The second pass does not read the links again: each is an unhandled line.
  int again = 0;
  for (int i = 0; i < d.lib->badLineCount; ++i)
    again += d.lib->badLines[i].kind == -5 && std::string(d.lib->badLines[i].keyword) == "CERIG";
  EXPECT_EQ(again, 5);
}

}  // namespace
