#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vdm/vdm_CaseData.h"
#include "vis/vis_LCase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One concentrated load: node number, load type, the three real and the three
// imaginary components, the first table id.
using AnsLoadEntry = std::tuple<int, int, std::vector<double>, std::vector<double>, int>;

std::map<int, std::vector<AnsLoadEntry>> AnsLoadCases(AnsFilDriven& d)
{
  std::map<int, std::vector<AnsLoadEntry>> out;
  AnsFilLoaded<vis_LCase, vis_LCaseEnd> cases;
  // Forces and moments are stored together (type 7), heat on its own.
  for (int type : {3, 7}) {
    int indices[64], num = 0;
    vdm_LibraryFindLCase(d.lib->library, 1, type, 64, indices, &num);
    for (int i = 0; i < num; ++i)
      EXPECT_EQ(vdm_DataFunLoadLCase(d.df, d.lib->library, cases.table, indices[i], d.lib->gridFun,
                                     1, type),
                0);
  }
  for (int id = 1; id <= cases.MaxKey(); ++id) {
    vis_LCase* l = cases.Get(id);
    if (!l) continue;
    auto& list = out[id];
    for (int index = 1; index <= d.Count(1); ++index)
      for (int type = 1; type <= 3; ++type) {
        int flag = 0;
        vis_LCaseConcFlag(l, index, type, &flag);
        if (!flag) continue;
        double v[6] = {};
        int tids[6] = {};
        vis_LCaseSetCplx(l, 5);
        vis_LCaseConcdv(l, index, type, v);
        vis_LCaseConcTId(l, index, type, tids);
        vis_LCaseSetCplx(l, 1);
        int number = 0;
        vis_IdTranGetId(d.lib->nodeIds, index, &number);
        // In the complex mode each component comes as (real, imaginary).
        list.emplace_back(number, type, std::vector<double>{v[0], v[2], v[4]},
                          std::vector<double>{v[1], v[3], v[5]}, tids[0]);
      }
  }
  return out;
}

struct AnsLoadCase {
  const char* name;
  std::string commands;
  std::map<int, std::vector<AnsLoadEntry>> cases;
  std::vector<int> bad;
};

TEST(AnsFilLoads, ForcesFillCumulativeCases)
{
  using E = AnsLoadEntry;
  using V = std::vector<double>;
  const V zero = {0, 0, 0};
  std::vector<E> everyFz;
  for (int n = 101; n <= 112; ++n) everyFz.emplace_back(n, 1, V{0, 0, 1}, zero, 0);
  const AnsLoadCase cases[] = {
      {"one force", "F,105,FX,10\n", {{1, {E{105, 1, V{10, 0, 0}, zero, 0}}}}, {}},
      {"components of two commands make one force",
       "F,105,FX,10\nF,105,FY,5\n",
       {{1, {E{105, 1, V{10, 5, 0}, zero, 0}}}},
       {}},
      {"moments and heat",
       "F,105,MZ,3\nF,106,HEAT,7\n",
       {{1, {E{105, 2, V{0, 0, 3}, zero, 0}, E{106, 3, V{7, 0, 0}, zero, 0}}}},
       {}},
      {"a range",
       "F,101,FY,2,,105,4\n",
       {{1, {E{101, 1, V{0, 2, 0}, zero, 0}, E{105, 1, V{0, 2, 0}, zero, 0}}}},
       {}},
      {"every node when nothing is selected", "F,ALL,FZ,1\n", {{1, everyFz}}, {}},
      {"real and imaginary parts",
       "F,101,FX,1,2\n",
       {{1, {E{101, 1, V{1, 0, 0}, V{2, 0, 0}, 0}}}},
       {}},
      {"a table as the value",
       "*DIM,T1,TABLE,2,1,1\nF,101,FX,%T1%\nF,102,FX,%NOPE%\n",
       {{1, {E{101, 1, V{1, 0, 0}, zero, 1}}}},
       {}},
      {"an unknown label", "F,101,FOO,1\n", {}, {-8}},
      {"a case after each step holds the earlier ones",
       "F,101,FX,1\nSOLVE\nF,102,FX,2\nSOLVE\n",
       {{1, {E{101, 1, V{1, 0, 0}, zero, 0}}},
        {2, {E{101, 1, V{1, 0, 0}, zero, 0}, E{102, 1, V{2, 0, 0}, zero, 0}}}},
       {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + c.commands)), 0);
    EXPECT_EQ(AnsLoadCases(d), c.cases);
    std::vector<int> bad;
    for (int i = 0; i < d.lib->badLineCount; ++i)
      if (d.lib->badLines[i].kind != -5) bad.push_back(d.lib->badLines[i].kind);
    EXPECT_EQ(bad, c.bad);
  }
}

}  // namespace
