#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kNasCaseBulk =
    "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,10,,2.,0.,0.\nGRID,11,,3.,0.,0.\n"
    "GRID,12,,4.,0.,0.\nCROD,1,1,1,2\nCROD,2,1,10,11\nENDDATA\n";

struct NasCaseOpened : NasDeck {
  explicit NasCaseOpened(const std::string& control)
  {
    EXPECT_EQ(Open(control + kNasCaseBulk), 0) << control;
  }
  int Count()
  {
    int n = 0;
    vsy_ListMaxIndex(p->sprops, &n);
    return n;
  }
  vis_SProp* At(int position)
  {
    void* sp = nullptr;
    vsy_ListGet(p->sprops, position, &sp);
    return static_cast<vis_SProp*>(sp);
  }
  int Class(int position)
  {
    int c = -1;
    vis_SPropInq(At(position), &c);
    return c;
  }
  // An integer value of the subcase, -1 when it is not set.
  int Int(int position, int type)
  {
    int flag = 0, v = -1;
    vis_SPropValueFlag(At(position), type, &flag);
    if (flag) vis_SPropValueInteger(At(position), type, &v);
    return v;
  }
  std::vector<int> Ints(int position, int counttype, int type)
  {
    const int n = Int(position, counttype);
    if (n <= 0) return {};
    std::vector<int> v(static_cast<size_t>(n));
    vis_SPropValueInteger(At(position), type, v.data());
    return v;
  }
};

// The solution and the subcases: classes, case ids, selections, titles
// and the requested results each subcase carries.
TEST(NASFilCase, SolutionsAndSubcases)
{
  {
    // no SUBCASE: one subcase with what stands above the bulk data
    NasCaseOpened f(
        "SOL 101\nCEND\nTITLE = Beam\nSPC = 2\nMPC = 3\nLOAD = 7\n"
        "DISPLACEMENT(PLOT) = ALL\nSTRESS = ALL\n");
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.Class(1), 1);
    EXPECT_EQ(f.Int(1, 22), 1);                               // case id
    EXPECT_EQ(f.Int(1, 8), 2);                                // restraint case
    EXPECT_EQ(f.Int(1, 18), 3);                               // multipoint constraint case
    EXPECT_EQ(f.Ints(1, 30, 31), (std::vector<int>{1, 35}));  // filed
    EXPECT_EQ(f.Ints(1, 32, 33), (std::vector<int>{35}));     // printed
    EXPECT_EQ(f.Ints(1, 2, 3), (std::vector<int>{7}));        // load cases
    char title[81] = {};
    vis_SPropValueString(f.At(1), 19, title);
    EXPECT_STREQ(title, "Beam");
    EXPECT_GE(f.Dataset("SOLN.T"), 0);
  }
  const struct {
    const char* sol;
    int solution, sclass, nonlinear;
  } sols[] = {{"SOL 600,106", 106, 1, 1},
              {"SOL SEMODES", 103, 2, 0},
              {"SOL 103", 103, 2, 0},
              {"SOL NOSUCH", 101, 1, 0},
              {"SOL 109", 109, 4, 0}};
  for (const auto& s : sols) {
    NasCaseOpened f(std::string(s.sol) + "\nCEND\n");
    EXPECT_EQ(f.p->solution, s.solution) << s.sol;
    EXPECT_EQ(f.Class(1), s.sclass) << s.sol;
    EXPECT_EQ(f.Int(1, 16), s.nonlinear) << s.sol;
  }
  {
    // buckling: the second subcase, without a LOAD of its own, takes the
    // static subcase's load case
    NasCaseOpened f("SOL 105\nCEND\nSPC = 4\nSUBCASE 1\nLOAD = 1\nSUBCASE 2\nMETHOD = 9\n");
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Class(1), 1);
    EXPECT_EQ(f.Class(2), 3);
    EXPECT_EQ(f.Int(2, 22), 2);
    EXPECT_EQ(f.Int(2, 8), 4);  // the global SPC reaches both
    EXPECT_EQ(f.Ints(2, 2, 3), (std::vector<int>{1}));
  }
  {
    // TEMP(INIT) outside SOL 106 selects a temperature load
    NasCaseOpened f("SOL 101\nCEND\nSUBCASE 3\nLOAD = 1\nTEMP(INIT) = 5\n");
    EXPECT_EQ(f.Int(1, 22), 3);
    EXPECT_EQ(f.Ints(1, 2, 3), (std::vector<int>{1, 5}));
    EXPECT_EQ(f.Int(1, 14), 1);  // thermal strain
    double factors[2] = {};
    vis_SPropValueDouble(f.At(1), 4, factors);
    EXPECT_EQ(factors[0], 1.0);
    EXPECT_EQ(factors[1], 1.0);
  }
  {
    // TEMP(LOAD) with LOAD: two load cases and the thermal strain flag
    NasCaseOpened f("SOL 101\nCEND\nSUBCASE 1\nLOAD = 1\nTEMP(LOAD) = 5\n");
    EXPECT_EQ(f.Ints(1, 2, 3), (std::vector<int>{1, 5}));
    EXPECT_EQ(f.Int(1, 14), 1);
  }
  {
    // LOADSET selects load sequences: the subcase keeps its LOAD
    NasCaseOpened f("SOL 101\nCEND\nSUBCASE 1\nLOAD = 4\nLOADSET = 9\n");
    EXPECT_EQ(f.Ints(1, 2, 3), (std::vector<int>{4}));
    EXPECT_EQ(f.p->numunrec, 1);
  }
  {
    // in SOL 106 it is the reference temperature
    NasCaseOpened f("SOL 106\nCEND\nSUBCASE 1\nTEMP(INIT) = 5\n");
    EXPECT_EQ(f.Int(1, 25), 5);
    EXPECT_EQ(f.Int(1, 2), 0);
  }
}

// SET lists: ranges, ALL, continuation lines; a set defined again holds
// only its new members. After the reading they are node or element sets of
// the model.
TEST(NASFilCase, SetLists)
{
  NasCaseOpened f(
      "SOL 101\nCEND\nSET 5 = 1, 2, 10 THRU 12\nSET 6 = ALL\nSET 7 = 1,\n 2\n"
      "SET 8 = 1 THRU 2000000000\nSET 9 = 1 THRU 10\nSET 9 = 11\n"
      "SET 4 = 1, 2\nSET 4 = 1 THRU 2000000000\n");
  const struct {
    int set;
    std::vector<int> ids;
  } sets[] = {{5, {1, 2, 10, 11, 12}}, {6, {}}, {7, {1, 2}}, {8, {}}, {9, {11}}, {4, {}}};
  for (const auto& s : sets) {
    void* data = nullptr;
    vsy_HashTableLookup(f.p->sets, s.set, &data);
    ASSERT_NE(data, nullptr) << s.set;
    auto* t = static_cast<vis_IdTran*>(data);
    int n = 0;
    vis_IdTranCount(t, 0, &n);
    std::vector<int> ids(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) vis_IdTranGetId(t, i, &ids[size_t(i - 1)]);
    EXPECT_EQ(ids, s.ids) << s.set;
    // the model's sets are made from every entry the list holds
    int entries = -1;
    vis_IdTranInq(t, &entries);
    EXPECT_EQ(entries, n) << s.set;
  }
  EXPECT_GE(f.p->numnodeset, 1);
  EXPECT_TRUE(f.Reported("SET range skipped, 1 THRU 2000000000"));
}

// SPCADD combines restraint cases: itself and ids of no case add nothing;
// a deck constrained only by GRID PS has those constraints in the case its
// subcase selects.
TEST(NASFilCase, SpcAddAndPermanentConstraints)
{
  NasDeck f;
  ASSERT_EQ(f.Open("SOL 101\nCEND\nSPC = 100\nBEGIN BULK\nGRID,1,,0.,0.,0.,,123\n"
                   "GRID,2,,1.,0.,0.\nCROD,1,1,1,2\nSPCADD,200,200,100,99\nENDDATA\n"),
            0);
  for (int id : {100, 200}) {
    void* data = nullptr;
    vsy_HashTableLookup(f.p->rcases, id, &data);
    ASSERT_NE(data, nullptr) << id;
    int num = 0, values = 0, masters = 0;
    vis_RCaseSPCNum(static_cast<vis_RCase*>(data), &num, &values, &masters);
    EXPECT_GT(num, 0) << id;
    EXPECT_GE(f.Dataset("REST.INDEX.T:" + std::to_string(id)), 0) << id;
  }
  void* none = nullptr;
  vsy_HashTableLookup(f.p->rcases, 1, &none);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
