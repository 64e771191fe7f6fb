/*
 * Checks restraints (D, M, CP) and initial conditions (IC) from deck to library. AnsRestCases and
 * AnsInitCases flatten the stored cases into sorted maps of tuples with node numbers, which the
 * tests compare with the expected entries in one step. Restraint cases come from the REST
 * datasets, initial conditions from the table kept in the open library. The tests also check which
 * case each solution step refers to, and how lines with bad labels are treated: for restraints
 * they end the open, for initial conditions they are recorded and passed over.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vdm/vdm_CaseData.h"
#include "vis/vis_ICase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// One restraint: node number, tag, kind, real value, imaginary value, master node number.
using AnsRestEntry = std::tuple<int, int, int, double, double, int>;

// Every restraint case the REST datasets hold, by id, as entries.
std::map<int, std::vector<AnsRestEntry>> AnsRestCases(AnsFilDriven& d)
{
  std::map<int, std::vector<AnsRestEntry>> out;
  AnsFilLoaded<vis_RCase, vis_RCaseEnd> cases;
  int indices[64], num = 0;
  vdm_LibraryFindRCase(d.lib->library, 64, indices, &num);
  for (int i = 0; i < num; ++i)
    EXPECT_EQ(vdm_DataFunLoadRCase(d.df, d.lib->library, cases.table, indices[i]), 0);
  // Ids are tried up to the highest key and gaps are skipped. A case that exists gets an entry in
  // the map even if it restrains nothing, so an unexpected empty case would still show.
  for (int id = 1; id <= cases.MaxKey(); ++id) {
    vis_RCase* r = cases.Get(id);
    if (!r) continue;
    auto& list = out[id];
    vis_RCaseSetCplx(r, 5);
    // Walking nodes by index and then tags fixes the order of the entries, and the expected lists
    // must follow it: in the master freedoms case node 105 comes before 110 although its command
    // is read later.
    for (int index = 1; index <= d.Count(1); ++index)
      for (int tag = 1; tag <= 31; ++tag) {
        int kind = 0, master = 0;
        double v[2] = {0, 0};
        vis_RCaseSPCdv(r, index, tag, &kind, v, &master);
        if (kind == 0) continue;
        int number = 0, mnumber = 0;
        vis_IdTranGetId(d.lib->nodeIds, index, &number);
        // Only a coupled freedom has a master; for the others the number stays 0.
        if (master > 0) vis_IdTranGetId(d.lib->nodeIds, master, &mnumber);
        list.emplace_back(number, tag, kind, v[0], v[1], mnumber);
      }
  }
  return out;
}

struct AnsRestCase {
  const char* name;
  std::string commands;
  std::map<int, std::vector<AnsRestEntry>> cases;
};

TEST(AnsFilRestraints, CommandsFillCumulativeCases)
{
  using E = AnsRestEntry;
  // Twelve nodes, 101 to 112, make up the numbered line, so D,ALL without a selection must
  // restrain UX on each of them.
  std::vector<E> allUx;
  for (int n = 101; n <= 112; ++n) allUx.emplace_back(n, 1, 1, 0, 0, 0);
  // Kind 1 is a freedom fixed at zero, 2 a prescribed value or a master freedom, 3 a freedom tied
  // to a master node. In "D,105,UY,0.01,,110,5" the range runs from 105 to 110 by 5, so two nodes
  // are set. The table T1 is stored as kind 2 with value 1, and the unknown table NOPE leaves no
  // entry. Both archived CP lines name set 1, so 108 and 109 follow its first node, 110, which has
  // no entry itself; the CP line without R5.0 adds none.
  const AnsRestCase cases[] = {
      {"a prescribed value on a range",
       "D,105,UY,0.01,,110,5\n",
       {{1, {E{105, 2, 2, 0.01, 0, 0}, E{110, 2, 2, 0.01, 0, 0}}}}},
      {"every node when nothing is selected", "D,ALL,UX,0\n", {{1, allUx}}},
      {"the selected nodes",
       "NSEL,S,NODE,,111,112\nD,ALL,ROTZ\n",
       {{1, {E{111, 6, 1, 0, 0, 0}, E{112, 6, 1, 0, 0, 0}}}}},
      {"every freedom the elements carry",
       "D,101,ALL\n",
       {{1,
         {E{101, 1, 1, 0, 0, 0}, E{101, 2, 1, 0, 0, 0}, E{101, 3, 1, 0, 0, 0},
          E{101, 4, 1, 0, 0, 0}, E{101, 5, 1, 0, 0, 0}, E{101, 6, 1, 0, 0, 0}}}}},
      {"groups and further labels",
       "D,101,UXYZ\nD,102,RXYZ,,,,,TEMP\n",
       {{1,
         {E{101, 1, 1, 0, 0, 0}, E{101, 2, 1, 0, 0, 0}, E{101, 3, 1, 0, 0, 0},
          E{102, 4, 1, 0, 0, 0}, E{102, 5, 1, 0, 0, 0}, E{102, 6, 1, 0, 0, 0},
          E{102, 7, 1, 0, 0, 0}}}}},
      {"real and imaginary parts", "D,101,UX,1,2\n", {{1, {E{101, 1, 2, 1, 2, 0}}}}},
      {"a table as the value",
       "*DIM,T1,TABLE,2,1,1\nD,101,UZ,%T1%\nD,102,UZ,%NOPE%\n",
       {{1, {E{101, 3, 2, 1, 0, 0}}}}},
      {"master freedoms",
       "M,110,UX,112,1,UY\nM,R5.0,105,UZ\n",
       {{1,
         {E{105, 3, 2, 0, 0, 0}, E{110, 1, 2, 0, 0, 0}, E{110, 2, 2, 0, 0, 0},
          E{111, 1, 2, 0, 0, 0}, E{111, 2, 2, 0, 0, 0}, E{112, 1, 2, 0, 0, 0},
          E{112, 2, 2, 0, 0, 0}}}}},
      {"coupled sets keep their master",
       "CP,R5.0,3,1,UX,110,111,112\nCP,R5.0,2,1,UX,108,109\nCP,3,UY,101,102\n",
       {{1,
         {E{108, 1, 3, 0, 0, 110}, E{109, 1, 3, 0, 0, 110}, E{111, 1, 3, 0, 0, 110},
          E{112, 1, 3, 0, 0, 110}}}}},
      {"a case after each step holds the earlier ones",
       "D,101,UX\nSOLVE\nD,102,UY\nSOLVE\n",
       {{1, {E{101, 1, 1, 0, 0, 0}}}, {2, {E{101, 1, 1, 0, 0, 0}, E{102, 2, 1, 0, 0, 0}}}}},
      {"no restraint, no case", "SOLVE\n", {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + c.commands)), 0);
    EXPECT_EQ(AnsRestCases(d), c.cases);
  }
}

TEST(AnsFilRestraints, StepsReferToTheirCaseAndBadLabelsStopTheReading)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + "D,101,UX\nSOLVE\nSOLVE\nD,102,UY\nSOLVE\n")),
            0);
  vsy_List* list = vsy_ListBegin();
  int index = 0, found = 0;
  vdm_LibraryFindSProp(d.lib->library, &index, &found);
  ASSERT_TRUE(found);
  ASSERT_EQ(vdm_DataFunLoadSProp(d.df, d.lib->library, list, index), 0);
  std::vector<int> rcase;
  for (int s = 1; s <= 3; ++s) {
    void* data = nullptr;
    vsy_ListGet(list, s, &data);
    ASSERT_NE(data, nullptr);
    int flag = 0, id = 0;
    // Property 8 of a step is the id of its restraint case. An unset one leaves id at 0.
    vis_SPropValueFlag(static_cast<vis_SProp*>(data), 8, &flag);
    if (flag) vis_SPropValueInteger(static_cast<vis_SProp*>(data), 8, &id);
    rcase.push_back(id);
  }
  // The middle step restrains nothing new.
  EXPECT_EQ(rcase, (std::vector<int>{1, 0, 2}));
  // Ending the list does not replace ending its steps, so they go first, while the list can still
  // reach them.
  vsy_ListForEach(list, [](void* p) { vis_SPropEnd(static_cast<vis_SProp*>(p)); });
  vsy_ListEnd(list);

  for (const char* bad : {"D,101,FOO\n", "M,101,FOO\n", "CP,R5.0,1,1,FOO,101,102\n"}) {
    SCOPED_TRACE(bad);
    ErrorRecorder rec;
    AnsFilDriven e;
    EXPECT_EQ(e.Open(deck.Write(AnsFilNumberedLine() + bad)), 1);
    ASSERT_FALSE(rec.All().empty());
    // The keyword differs between the three commands, so only the 24 characters before it and the
    // rejected label are compared.
    EXPECT_EQ(rec.All().front().message.compare(0, 24, "Improper value, keyword="), 0)
        << rec.All().front().message;
    EXPECT_NE(rec.All().front().message.find("value= FOO"), std::string::npos);
  }
}

// One initial value: node number, type (1 value, 2 rate), tag, value.
using AnsInitEntry = std::tuple<int, int, int, double>;

// The library's initial-condition cases, by id, as entries.
std::map<int, std::vector<AnsInitEntry>> AnsInitCases(AnsFilDriven& d)
{
  std::map<int, std::vector<AnsInitEntry>> out;
  int indices[8], num = 0;
  vdm_LibraryFindICase(d.lib->library, 8, indices, &num);
  // The cases are walked in place in the library's own table, so nothing is ended here. The
  // datasets found above serve just to check that they exist exactly when cases do.
  vsy_HashTableInitIter(d.lib->initialCases);
  for (;;) {
    int id = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(d.lib->initialCases, &id, &data);
    if (!data) break;
    auto& list = out[id];
    for (int index = 1; index <= d.Count(1); ++index)
      for (int type = 1; type <= 2; ++type) {
        // Room for 31 tags per node and type, the same tag range that the restraints are scanned
        // over.
        int n = 0, tags[31];
        double v[31];
        vis_ICaseSPVdv(static_cast<vis_ICase*>(data), index, type, &n, tags, v);
        int number = 0;
        vis_IdTranGetId(d.lib->nodeIds, index, &number);
        for (int k = 0; k < n; ++k) list.emplace_back(number, type, tags[k], v[k]);
      }
  }
  // a dataset per type that the cases hold, none without a case
  EXPECT_EQ(num > 0, !out.empty());
  return out;
}

struct AnsInitCase {
  const char* name;
  std::string commands;
  std::map<int, std::vector<AnsInitEntry>> cases;
  std::vector<int> badKinds;  // bad lines other than unrecognised keywords
};

TEST(AnsFilRestraints, InitialConditionsFillOneCase)
{
  using E = AnsInitEntry;
  // Value and rate are separate entries: "IC,101,UX,0.5,2" gives 0.5 as type 1 and 2 as type 2,
  // while the blank value of ROTZ gives a rate alone. A zero displacement or velocity is not
  // stored, but a zero temperature is. Of the five lines with label faults, four are recorded as
  // -8 and the last, on node 102, is still read. The undefined node 999 is dropped without a
  // record.
  const AnsInitCase cases[] = {
      {"a displacement and a velocity",
       "IC,101,UX,0.5,2\nIC,102,ROTZ,,-3\n",
       {{1, {E{101, 1, 1, 0.5}, E{101, 2, 1, 2.0}, E{102, 2, 6, -3.0}}}},
       {}},
      {"a temperature, zero included",
       "IC,103,TEMP,300\nIC,104,TEMP,0\n",
       {{1, {E{103, 1, 7, 300.0}, E{104, 1, 7, 0.0}}}},
       {}},
      {"a range of nodes",
       "IC,105,UZ,1,,109,4\n",
       {{1, {E{105, 1, 3, 1.0}, E{109, 1, 3, 1.0}}}},
       {}},
      {"the selected nodes",
       "NSEL,S,NODE,,111,112\nIC,ALL,UY,7\n",
       {{1, {E{111, 1, 2, 7.0}, E{112, 1, 2, 7.0}}}},
       {}},
      {"a later line replaces the value",
       "IC,101,UX,1\nIC,101,UX,4\n",
       {{1, {E{101, 1, 1, 4.0}}}},
       {}},
      {"zero displacement and velocity make no case", "IC,101,UX,0,0\n", {}, {}},
      // Malformed lines are recorded and passed over; the reading goes on.
      {"an unknown, a group and a missing label",
       "IC,101,FOO,1\nIC,101,UXYZ,1\nIC,101\nIC\nIC,102,UY,3\n",
       {{1, {E{102, 1, 2, 3.0}}}},
       {-8, -8, -8, -8}},
      {"a node no deck defines", "IC,999,UX,1\n", {}, {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsFilNumberedLine() + c.commands)), 0);
    EXPECT_EQ(AnsInitCases(d), c.cases);
    std::vector<int> bad;
    for (int i = 0; i < d.lib->badLineCount; ++i)
      if (d.lib->badLines[i].kind != -5) bad.push_back(d.lib->badLines[i].kind);
    EXPECT_EQ(bad, c.badKinds);
    // Every step starts from the case.
    void* step = nullptr;
    vsy_ListGet(d.lib->solutions, 1, &step);
    ASSERT_NE(step, nullptr);
    int id = 0;
    // Property 10 of the step is the id of its initial case, 0 when there is none. The conditions
    // share one case, so 1 is the only other value expected.
    vis_SPropValueInteger(static_cast<vis_SProp*>(step), 10, &id);
    EXPECT_EQ(id, c.cases.empty() ? 0 : 1);
  }
}

}  // namespace
