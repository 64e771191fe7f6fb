// Contact pair: definition, master and slave sides over the shared mesh,
// typed values, id tables, the listing, and the geometric queries (facing
// slave faces, the master under a slave node).
#include "vis/vis_CPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CPairTestSupport.h"
#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"

namespace vis_cpair_test {

using cpairtest::CP;
using cpairtest::Entries;
using cpairtest::FaceWith;
using cpairtest::IT;
using cpairtest::Listing;
using kittest::ErrorRecorder;
using kittest::Report;

const char* const kValueLines =
    " Property Id: undefined\n"
    " Adjust distance: undefined\n"
    " Small sliding option: undefined\n"
    " Unused option: undefined\n"
    " Smooth factor: undefined\n"
    " HCrit factor: undefined\n"
    " Extension zone factor: undefined\n"
    " Symmetric contact option: undefined\n"
    " Surface to surface technology: undefined\n"
    " Position tolerance: undefined\n";

TEST(vis_CPair, NewPairAndDefinition)
{
  CP c;
  int m = -1, s = -1, t = -1, flag = -1;
  vis_CPairInq(c, &m, &s);
  vis_CPairGetType(c, &t);
  vis_CPairExist(c, &flag);
  EXPECT_EQ(std::vector<int>({m, s, t, flag}), std::vector<int>({0, 0, 1, 0}));
  EXPECT_EQ(Listing(c), std::string("\n CPair Object:\n"
                                    " ierr         = 0\n"
                                    " mastent      = 0\n"
                                    " slavent      = 0\n"
                                    " ctype        = 1\n"
                                    " maxmastindex = 0\n"
                                    " maxslavindex = 0\n"
                                    " asid         = 0\n"
                                    " name     = NULL\n") +
                            kValueLines);

  // Refusals in the order of the checks: a bad master kind changes
  // nothing, a bad slave kind keeps the master kind stored.
  struct Case {
    int mastent, slavent;
    Report expect;
    int m, s;
  } const cases[] = {
      {1, 1, {"vis_CPairDef", 2, "mastent= 1"}, 0, 0},
      {2660, 4, {"vis_CPairDef", 2, "slavent= 4"}, 2660, 0},
      {3, -1, {"vis_CPairDef", 2, "slavent= -1"}, 3, 0},
  };
  for (const auto& k : cases) {
    ErrorRecorder spy;
    vis_CPairDef(c, k.mastent, k.slavent);
    EXPECT_EQ(spy.Last(), k.expect);
    EXPECT_EQ(vis_CPairError(c), 2);
    vis_CPairInq(c, &m, &s);
    EXPECT_EQ(m, k.m);
    EXPECT_EQ(s, k.s);
  }

  ErrorRecorder spy;
  vis_CPairSetType(c, 3);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetType", 2, "ctype= 3"}));
  vis_CPairSetObject(c, 2071, nullptr);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetObject", 3, "objecttype= 2071"}));
  EXPECT_EQ(vis_CPairError(c), 3);

  // Name, type and analytic-surface id; Def keeps the name and the type.
  char name[81];
  vis_CPairGetName(c, name);
  EXPECT_STREQ(name, "");
  vis_CPairSetName(c, std::string(90, 'n').c_str());
  vis_CPairSetType(c, 2);
  vis_CPairSetASurfId(c, 17);
  int asid = 0;
  vis_CPairGetASurfId(c, &asid);
  EXPECT_EQ(asid, 17);
  vis_CPairDef(c, 2660, 0);
  vis_CPairGetName(c, name);
  EXPECT_EQ(std::string(name), std::string(80, 'n'));
  vis_CPairGetType(c, &t);
  vis_CPairGetASurfId(c, &asid);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(asid, 0);
  EXPECT_EQ(spy.Count(), 2u);
}

TEST(vis_CPair, MasterAndSlaveFacesOverTheMesh)
{
  kittest::KitModel model;
  CP c;
  vis_CPairDef(c, 3, 3);
  ErrorRecorder spy;
  vis_CPairSetMaster(c, 1, 1);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetMaster", 5, "GridFun object"}));
  vis_CPairSetObject(c, 2070, model.gridfun);

  // Element 1 is a hexahedron of 6 faces; the mesh has 4 elements.
  struct Refusal {
    int index, no;
    Report expect;
  } const refusals[] = {
      {0, 1, {"vis_CPairSetMaster", 1, "index= 0"}},
      {5, 1, {"vis_CPairSetMaster", 1, "index= 5"}},
      {1, 0, {"vis_CPairSetMaster", 1, "no= 0"}},
      {1, 7, {"vis_CPairSetMaster", 1, "no= 7"}},
  };
  for (const auto& r : refusals) {
    vis_CPairSetMaster(c, r.index, r.no);
    EXPECT_EQ(spy.Last(), r.expect);
    EXPECT_EQ(vis_CPairError(c), 1);
  }
  int flag = -1;
  vis_CPairExist(c, &flag);
  EXPECT_EQ(flag, 0);

  vis_CPairSetMaster(c, 1, 1);
  vis_CPairSetMaster(c, 1, 3);
  vis_CPairSetMaster(c, 1, 3);
  int n = 0, nos[32], nent = 0, nfaces = 0, max = 0;
  vis_CPairMasterFlag(c, 1, &flag);
  EXPECT_EQ(flag, 5);
  vis_CPairMasterEnt(c, 1, &n, nos);
  EXPECT_EQ(std::vector<int>(nos, nos + n), std::vector<int>({1, 3}));
  vis_CPairMasterNum(c, &nent, &nfaces);
  vis_CPairMasterMax(c, &max);
  EXPECT_EQ(std::vector<int>({nent, nfaces, max}), std::vector<int>({1, 2, 1}));
  vis_CPairMasterFlag(c, 2, &flag);
  vis_CPairMasterEnt(c, 2, &n, nos);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(n, 0);

  // A slave face brings its nodes into the slave node set.
  const int bottom2 = FaceWith(model.gridfun, 2, {5, 6, 7, 8});
  ASSERT_NE(bottom2, 0);
  vis_CPairSetSlaveElem(c, 2, bottom2);
  vis_CPairSlaveFlag(c, 2, &flag);
  EXPECT_EQ(flag, 1 << (bottom2 - 1));
  vis_CPairSlaveNum(c, &nent, &nfaces);
  vis_CPairSlaveMax(c, &max);
  EXPECT_EQ(std::vector<int>({nent, nfaces, max}), std::vector<int>({1, 1, 2}));
  IT nodes;
  vis_CPairNodeIdTran(c, nodes);
  EXPECT_EQ(Entries(nodes), (std::vector<std::pair<int, int>>{{5, 0}, {6, 0}, {7, 0}, {8, 0}}));
  int parent = 0, child = -1;
  vis_IdTranGetEntType(nodes, &parent, &child);
  EXPECT_EQ(parent * 10 + child, 10);

  // Slave nodes are for slave kind 1 only.
  vis_CPairSetSlaveNodedv(c, 12, 0.5);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetSlaveNodedv", 8, ""}));
  double value = -1;
  vis_CPairSlaveNodedv(c, 5, &value);
  EXPECT_EQ(value, 0.0);

  // Id tables of the sides, sorted by element and number.
  vis_CPairSetMaster(c, 2, 2);
  IT master, slave;
  vis_CPairFaceIdTran(c, 1, master);
  EXPECT_EQ(Entries(master), (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {2, 2}}));
  vis_IdTranGetEntType(master, &parent, &child);
  EXPECT_EQ(parent * 10 + child, 43);
  vis_CPairFaceIdTran(c, 2, slave);
  EXPECT_EQ(Entries(slave), (std::vector<std::pair<int, int>>{{2, bottom2}}));
  spy.Clear();
  vis_CPairFaceIdTran(c, 3, slave);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairFaceIdTran", 2, ""}));
  // Faces are not edges: the edge table is left alone.
  IT edges;
  vis_IdTranSetId(edges, 1, 99);
  vis_CPairEdgeIdTran(c, 1, edges);
  EXPECT_EQ(Entries(edges), (std::vector<std::pair<int, int>>{{99, 0}}));

  const std::string text = Listing(c);
  EXPECT_NE(text.find(" mastent      = 3\n slavent      = 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("master elem index= 1, flags= 5\nmaster elem index= 2, flags= 2\n"
                      "slave elem index= 2, flags= " +
                      std::to_string(1 << (bottom2 - 1)) + "\n"),
            std::string::npos)
      << text;

  // Def empties every side and the slave node set.
  vis_CPairDef(c, 3, 3);
  vis_CPairMasterNum(c, &nent, &nfaces);
  vis_CPairExist(c, &flag);
  EXPECT_EQ(std::vector<int>({nent, nfaces, flag}), std::vector<int>({0, 0, 0}));
  vis_CPairNodeIdTran(c, nodes);
  EXPECT_TRUE(Entries(nodes).empty());
}

TEST(vis_CPair, SlaveNodesAndEdges)
{
  kittest::KitModel model;
  CP c;
  vis_CPairDef(c, 2, 1);
  vis_CPairSetObject(c, 2070, model.gridfun);
  ErrorRecorder spy;
  vis_CPairSetSlaveElem(c, 1, 1);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetSlaveElem", 8, ""}));
  vis_CPairSetSlaveNodedv(c, 12, 0.5);
  vis_CPairSetSlaveNodedv(c, 12, 0.25);
  vis_CPairSetSlaveNode(c, 3, 1.5f);
  int nent = 0, nents = 0, max = 0, flag = 0, n = 0, nos[32];
  vis_CPairSlaveNum(c, &nent, &nents);
  vis_CPairSlaveMax(c, &max);
  EXPECT_EQ(std::vector<int>({nent, nents, max}), std::vector<int>({2, 2, 12}));
  double value = 0;
  float fvalue = 0;
  vis_CPairSlaveNodedv(c, 12, &value);
  vis_CPairSlaveNode(c, 3, &fvalue);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(fvalue, 1.5f);
  vis_CPairSlaveFlag(c, 12, &flag);
  vis_CPairSlaveEnt(c, 12, &n, nos);
  EXPECT_EQ(std::vector<int>({flag, n, nos[0]}), std::vector<int>({1, 1, 1}));
  vis_CPairSlaveFlag(c, 4, &flag);
  vis_CPairSlaveEnt(c, 4, &n, nos);
  EXPECT_EQ(std::vector<int>({flag, n}), std::vector<int>({0, 0}));

  // Master edges: a hexahedron has 12.
  vis_CPairSetMaster(c, 2, 12);
  vis_CPairSetMaster(c, 1, 4);
  vis_CPairSetMaster(c, 1, 2);
  IT edges, untouched;
  vis_CPairEdgeIdTran(c, 1, edges);
  EXPECT_EQ(Entries(edges), (std::vector<std::pair<int, int>>{{1, 2}, {1, 4}, {2, 12}}));
  int parent = 0, child = 0;
  vis_IdTranGetEntType(edges, &parent, &child);
  EXPECT_EQ(parent * 10 + child, 42);
  vis_CPairFaceIdTran(c, 2, untouched);
  EXPECT_TRUE(Entries(untouched).empty());
  EXPECT_EQ(spy.Count(), 1u);

  // The refused slave face left its code in the pair.
  EXPECT_EQ(Listing(c), std::string("\n CPair Object:\n"
                                    " ierr         = 8\n"
                                    " mastent      = 2\n"
                                    " slavent      = 1\n"
                                    " ctype        = 1\n"
                                    " maxmastindex = 2\n"
                                    " maxslavindex = 12\n"
                                    " asid         = 0\n"
                                    " name     = NULL\n"
                                    "master elem index= 1, flags= a\n"
                                    "master elem index= 2, flags= 800\n"
                                    "slave node index= 3, area= 1.500000e+00\n"
                                    "slave node index= 12, area= 2.500000e-01\n") +
                            kValueLines);
}

// A grid function over 3 elements of 40 faces each: face numbers beyond
// the flag word's 32 bits exist in the mesh but cannot be held.
void ManyNumber(void*, int enttype, int* n)
{
  *n = enttype == SYS_ELEM ? 3 : 8;
}
void ManyElemNum(void*, int, int, int* n)
{
  *n = 40;
}
void ManyElemCon(void*, int, int, int no, int* n, int* nodes)
{
  *n = 1;
  nodes[0] = no % 8 + 1;
}

TEST(vis_CPair, FaceNumbersBeyondTheFlagWordAreRefused)
{
  vis_GridFun* g = vis_GridFunBegin();
  vis_GridFunSet(g, 1, reinterpret_cast<vis_GridFunSlot>(ManyNumber));
  vis_GridFunSet(g, 8, reinterpret_cast<vis_GridFunSlot>(ManyElemNum));
  vis_GridFunSet(g, 9, reinterpret_cast<vis_GridFunSlot>(ManyElemCon));
  CP c;
  vis_CPairDef(c, 3, 3);
  vis_CPairSetObject(c, 2070, g);
  ErrorRecorder spy;
  vis_CPairSetMaster(c, 1, 33);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetMaster", 1, "no= 33"}));
  vis_CPairSetSlaveElem(c, 2, 40);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSetSlaveElem", 1, "no= 40"}));
  EXPECT_EQ(spy.Count(), 2u);
  vis_CPairSetMaster(c, 1, 32);
  vis_CPairSetMaster(c, 1, 1);
  int n = 0, nos[32], nent = 0, nfaces = 0;
  vis_CPairMasterEnt(c, 1, &n, nos);
  EXPECT_EQ(std::vector<int>(nos, nos + n), std::vector<int>({1, 32}));
  vis_CPairMasterNum(c, &nent, &nfaces);
  EXPECT_EQ(nfaces, 2);
  EXPECT_NE(Listing(c).find("master elem index= 1, flags= 80000001\n"), std::string::npos);
  EXPECT_EQ(spy.Count(), 2u);
  vis_GridFunEnd(g);
}

TEST(vis_CPair, TypedValues)
{
  CP c;
  // Each store, then what the getters give for its type.
  struct Store {
    char kind;  // 'i', 'f' or 'd'
    int type;
    double value;
    Report expect;
  } const stores[] = {
      {'i', -1, 1, {"vis_CPairSetValuei", 2, "type= -1"}},
      {'d', 10, 1, {"vis_CPairSetValued", 2, "type= 10"}},
      {'i', 1, 1, {"vis_CPairSetValuei", 8, "Improper data type, type= 1"}},
      {'f', 0, 1, {"vis_CPairSetValuef", 8, "Improper data type, type= 0"}},
      {'d', 7, 1, {"vis_CPairSetValued", 8, "Improper data type, type= 7"}},
      {'d', 1, 0.01, {"<none>", -1, ""}},
      {'f', 9, 0.5, {"<none>", -1, ""}},
      {'i', 0, 42, {"<none>", -1, ""}},
      {'i', 0, 43, {"<none>", -1, ""}},
  };
  for (const auto& s : stores) {
    ErrorRecorder spy;
    if (s.kind == 'i') vis_CPairSetValuei(c, s.type, int(s.value));
    if (s.kind == 'f') vis_CPairSetValuef(c, s.type, float(s.value));
    if (s.kind == 'd') vis_CPairSetValued(c, s.type, s.value);
    EXPECT_EQ(spy.Last(), s.expect) << s.kind << s.type;
  }
  int n = 0, types[10];
  vis_CPairValueTypes(c, &n, types);
  EXPECT_EQ(std::vector<int>(types, types + n), std::vector<int>({0, 1, 9}));

  int flag = -1, iv = -1, length = 0, datatype = 0;
  double dv = -1;
  float fv = -1;
  vis_CPairValueFlag(c, 1, &flag);
  vis_CPairValueDouble(c, 1, &dv);
  vis_CPairValueFloat(c, 1, &fv);
  vis_CPairValueInteger(c, 1, &iv);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(dv, 0.01);
  EXPECT_EQ(fv, 0.01f);
  EXPECT_EQ(iv, -1);  // a real type gives no integer
  vis_CPairValueInteger(c, 0, &iv);
  EXPECT_EQ(iv, 43);
  dv = -1;
  vis_CPairValueDouble(c, 4, &dv);  // nothing stored
  EXPECT_EQ(dv, -1);
  vis_CPairValueParams(c, 5, &length, &datatype);
  EXPECT_EQ(length * 10 + datatype, 12);
  vis_CPairValueParams(c, 8, &length, &datatype);
  EXPECT_EQ(length * 10 + datatype, 11);
  char name[81];
  vis_CPairValueName(c, 8, name);
  EXPECT_STREQ(name, "Surface to surface technology");

  ErrorRecorder spy;
  vis_CPairValueFlag(c, 10, &flag);
  vis_CPairValueName(c, -1, name);
  vis_CPairValueFloat(c, 12, &fv);
  EXPECT_EQ(spy.All(), (std::vector<Report>{{"vis_CPairValueFlag", 2, "type= 10"},
                                            {"vis_CPairValueName", 2, "type= -1"},
                                            {"vis_CPairValueFloat", 2, "type= 12"}}));
  EXPECT_EQ(flag, 1);
  EXPECT_STREQ(name, "Surface to surface technology");

  const std::string text = Listing(c);
  EXPECT_NE(text.find(" Property Id: 43\n Adjust distance: 1.000000e-02\n"
                      " Small sliding option: undefined\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" Position tolerance: 5.000000e-01\n"), std::string::npos) << text;
}

}  // namespace vis_cpair_test
