#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

// Four characters as the file holds them: in natural byte order whatever
// the file's integer order, four blanks after them in 8-byte words.
int64_t ModelText(const char* four, int ws, bool swap)
{
  uint32_t le = 0;
  std::memcpy(&le, four, 4);
  const uint32_t be = (le >> 24) | ((le >> 8) & 0xff00u) | ((le << 8) & 0xff0000u) | (le << 24);
  const uint64_t blanks = 0x20202020u;
  if (ws == 4) return int64_t(int32_t(swap ? be : le));
  return int64_t(swap ? (uint64_t(be) << 32 | blanks) : (blanks << 32 | le));
}

// Record words in the file's word size; texts as the file holds them.
struct ModelWords {
  std::vector<int64_t> w;
  int ws;
  bool swap;
  ModelWords& I(int64_t v)
  {
    w.push_back(v);
    return *this;
  }
  ModelWords& F(double v)
  {
    Op2Words r{{}, ws};
    r.F(v);
    w.push_back(r.w[0]);
    return *this;
  }
  ModelWords& S(const char* eight)
  {
    w.push_back(ModelText(eight, ws, swap));
    w.push_back(ModelText(eight + 4, ws, swap));
    return *this;
  }
  ModelWords& T4(const char* four)
  {
    w.push_back(ModelText(four, ws, swap));
    return *this;
  }
  ModelWords& N(int count, double v)
  {
    for (int k = 0; k < count; ++k) F(v);
    return *this;
  }
  ModelWords& Z(int count)
  {
    for (int k = 0; k < count; ++k) I(0);
    return *this;
  }
};

// A model of six grid points and a tetrahedron, with one data block of
// every kind the model readers take: parameters, case control, two
// constraint blocks, two load blocks, dynamics, two property and two
// material blocks, element sets and groups, and design cycles.
Op2Image ModelFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  auto W = [&](std::vector<int64_t> header) { return ModelWords{std::move(header), ws, swap}; };

  ModelWords pvt = W({});
  pvt.S("NASPRT  ").I(1).I(5);
  pvt.S("OMACHPR ").I(3).S("YES     ");
  pvt.S("ZERO    ").I(0);
  pvt.S("REALPAR ").I(2).F(1.5);
  pvt.S("UNITSYS ").I(3).S("N-MM    ");
  pvt.S("UNITBTU ").I(3).S("YES     ");
  img.Block("PVT0    ", {pvt.w});

  // Subcase 1: constraints 7, loads 40, superelement word naming SET 5,
  // then two words passed over, a parameter entry and SETs 5 and 6.
  ModelWords sub1 = W({});
  sub1.Z(300);
  sub1.w[0] = 1, sub1.w[2] = 7, sub1.w[3] = 40, sub1.w[165] = 300, sub1.w[175] = 5;
  sub1.w[243] = 101, sub1.w[299] = 2;
  sub1.I(11).I(12).T4("PARA").I(1).I(99);
  sub1.I(5).I(3).I(1).I(-4).I(9);
  sub1.I(6).I(2).I(10).I(-12);
  ModelWords sub2 = W({});
  sub2.Z(300);
  sub2.w[0] = 2, sub2.w[2] = 8, sub2.w[3] = 41, sub2.w[165] = 300, sub2.w[243] = 101;
  img.Block("CASECC  ", {sub1.w, sub2.w});

  ModelWords grids = W({4501, 45, 1});
  const double xyz[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  for (int k = 0; k < 6; ++k)
    grids.I(k + 1).I(0).F(xyz[k][0]).F(xyz[k][1]).F(xyz[k][2]).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  ModelWords tet = W({5508, 55, 217});
  tet.I(10).I(60).I(1).I(2).I(3).I(4).Z(6);
  img.Block("GEOM2   ", {tet.w});

  // SPC with a trailing word after each entry; SPC1 of a range with
  // components 0 and of a list; SPCADD; MPC equations, the second starting
  // on a node id no model has; SUPORT; two RBE2 with the trailing word of
  // NX files; an RTRPLT.
  ModelWords spc = W({5501, 55, 16});
  spc.I(7).I(2).I(123).F(0.5).I(0).I(7).I(3).I(6).F(0.0).I(0);
  ModelWords spc1 = W({5481, 58, 12});
  spc1.I(8).I(0).I(1).I(1).I(4);
  spc1.I(8).I(12).I(0).I(5).I(6).I(999).I(-1);
  ModelWords spcadd = W({5491, 59, 13});
  spcadd.I(9).I(7).I(8).I(77).I(-1);
  ModelWords mpc = W({4901, 49, 17});
  mpc.I(20).I(5).I(1).F(1.0).I(6).I(2).F(-0.5).I(-1).I(-1).I(-1);
  mpc.I(20).I(600000000).I(1).F(1.0).I(-1).I(-1).I(-1);
  mpc.I(20).I(1).I(3).F(2.0).I(-1).I(-1).I(-1);
  ModelWords suport = W({5601, 56, 14});
  suport.I(4).I(123);
  ModelWords rbe2 = W({6901, 69, 295});
  rbe2.I(100).I(5).I(123456).I(1).I(2).I(-1).F(0.0);
  rbe2.I(101).I(6).I(123).I(3).I(-1).F(0.0);
  ModelWords trplt = W({7101, 71, 293});
  trplt.I(110).I(1).I(2).I(3).Z(7);
  img.Block("GEOM4   ", {spc.w, spc1.w, spcadd.w, mpc.w, suport.w, rbe2.w, trplt.w});
  // A second constraint block: a new case, but no element.
  ModelWords spc1b = W({5481, 58, 12});
  spc1b.I(30).I(1).I(0).I(6).I(-1);
  ModelWords rbe2b = W({6901, 69, 295});
  rbe2b.I(120).I(4).I(1).I(5).I(-1);
  img.Block("GEOM4   ", {spc1b.w, rbe2b.w});

  ModelWords force = W({4201, 42, 18});
  force.I(40).I(4).I(0).F(2.0).F(0).F(0).F(-1);
  force.I(40).I(999).I(0).F(1.0).F(1).F(0).F(0);
  ModelWords moment = W({4801, 48, 19});
  moment.I(40).I(4).I(0).F(3.0).F(1).F(0).F(0);
  ModelWords grav = W({4401, 44, 26});
  grav.I(41).I(0).F(9.81).F(0).F(0).F(-1).I(0);
  img.Block("GEOM3   ", {force.w, moment.w, grav.w});
  ModelWords force2 = W({4201, 42, 18});
  force2.I(40).I(4).I(0).F(5.0).F(1).F(1).F(1);
  img.Block("GEOM3   ", {force2.w});

  // EIGRL with its normalisation in words 9 and 10 and one word more.
  ModelWords eigrl = W({301, 3, 348});
  eigrl.I(1).Z(8).S("MASS    ").I(0).I(0);
  img.Block("DYNAMICS", {eigrl.w});

  // PSHELL with offsets not given (0) and given; a symmetric PCOMP of two
  // plies; a PBEAML whose second station stands at 0.9999999.
  ModelWords pshell = W({2302, 23, 283});
  pshell.I(60).I(1).F(0.1).I(1).F(1.0).I(1).F(0.833).F(0.0).F(0.0).F(0.05).I(0);
  ModelWords pcomp = W({2706, 27, 287});
  pcomp.I(61).I(-2).F(0.0).F(0.0).F(0.0).I(0).F(0.0).F(0.0);
  pcomp.I(1).F(0.1).F(0.0).I(0).I(1).F(0.2).F(45.0).I(0);
  ModelWords pbeaml = W({9202, 92, 53});
  pbeaml.I(62).I(1).S("MSCBML0 ").S("BAR     ");
  pbeaml.I(0).F(0.0).F(1.0).F(2.0).F(0.0);
  pbeaml.I(0).F(0.9999999).F(3.0).F(4.0).F(0.0).I(-1);
  img.Block("EPT     ", {pshell.w, pcomp.w, pbeaml.w});
  ModelWords pshell2 = W({2302, 23, 283});
  pshell2.I(63).I(1).F(0.2).I(1).F(1.0).I(1).F(0.833).F(0.0).F(0.0).F(0.0).I(0);
  img.Block("EPT     ", {pshell2.w});

  ModelWords mat8 = W({2503, 25, 288});
  mat8.I(70).F(100).F(50).F(0.3).F(10).F(0).F(0).F(2.5).N(11, 0.0);
  ModelWords mat3 = W({1403, 14, 122});
  mat3.I(71).F(100).F(80).F(50).F(0.2).F(0.25).F(0.3).F(1.0).F(0).F(9).N(6, 0.0);
  ModelWords mat2 = W({203, 2, 78});
  mat2.I(72).F(3).F(0).F(0).F(5).N(12, 0.0);
  ModelWords mat4 = W({2103, 21, 234});
  mat4.I(73).F(200).F(900).F(2700).F(0).N(6, 0.0);
  img.Block("MPT     ", {mat8.w, mat3.w, mat2.w, mat4.w});
  ModelWords mat1 = W({103, 1, 77});
  mat1.I(74).F(1).F(0).F(0.3).N(8, 0.0);
  img.Block("MPT     ", {mat1.w});

  // SET1 80 of two nodes and SET1 81 of no node; GROUP 90 of nodes 1 thru 3
  // and every element, its description one word.
  ModelWords set1 = W({6401, 64, 268});
  set1.I(80).I(1).I(2).I(-1).I(81).I(998).I(999).I(-1);
  ModelWords group = W({6601, 66, 616});
  group.I(90).I(1).I(0).I(-4).I(1).I(0).I(3).I(-1).I(-5).I(-7).I(-1).I(-1);
  img.Block("EDT     ", {set1.w, group.w});

  std::vector<std::vector<int64_t>> cycles;
  for (int c = 1; c <= 3; ++c) {
    ModelWords r = W({});
    r.I(c).S("CYCLE   ");
    cycles.push_back(r.w);
  }
  img.Block("DESCYC  ", cycles);
  img.EndOfData();
  return img;
}

vdm_NASLib* ModelOpen(const std::string& path, int* error)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  *error = vdm_NASLibError(lib);
  return lib;
}

template <typename T>
T* ModelFind(vsy_HashTable* table, int id)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, id, &data);
  return static_cast<T*>(data);
}

// Per node user id, the restrained tags of a case.
std::map<int, std::vector<int>> ModelRestraints(vdm_NASLib* lib, vis_RCase* rc)
{
  std::map<int, std::vector<int>> out;
  for (int i = 1; rc && i <= lib->frame.numnode; ++i) {
    int n = 0, tags[32];
    vis_RCaseSPCTag(rc, i, &n, tags);
    if (n) out[vdm_NASLibModelId(lib, 1, i)] = std::vector<int>(tags, tags + n);
  }
  return out;
}

std::vector<double> ModelDoubles(vis_MProp* m, int type, int n)
{
  std::vector<double> v(64, -1.0);
  int flag = 0;
  if (m) vis_MPropValueFlag(m, type, &flag);
  if (flag) vis_MPropValueDouble(m, type, v.data());
  v.resize(size_t(n));
  return v;
}

std::vector<double> ModelPropDoubles(vis_EProp* p, int type, int n)
{
  std::vector<double> v(64, -1.0);
  int flag = 0;
  if (p) vis_EPropValueFlag(p, type, &flag);
  if (flag) vis_EPropValueDouble(p, type, v.data());
  v.resize(size_t(n));
  return v;
}

// The set of the id tables split at the gate whose name is given.
std::vector<int> ModelSetIds(vsy_HashTable* sets, const std::string& name, bool* found)
{
  *found = false;
  std::vector<int> ids;
  int key = 0;
  void* data = nullptr;
  if (!sets) return ids;
  vsy_HashTableInitIter(sets);
  for (vsy_HashTableNextIter(sets, &key, &data); data; vsy_HashTableNextIter(sets, &key, &data)) {
    char text[256] = "";
    vis_IdTranGetName(static_cast<vis_IdTran*>(data), text);
    if (name != text) continue;
    *found = true;
    int n = 0;
    vis_IdTranInq(static_cast<vis_IdTran*>(data), &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(static_cast<vis_IdTran*>(data), i, &id);
      if (id) ids.push_back(id);
    }
  }
  return ids;
}

// The model blocks of the fixture in every byte order and word size.
TEST(NASLibModel, EveryBlockInEveryLayout)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      const std::string path = dir.Write("m.op2", ModelFixture(ws, swap).Bytes());
      ErrorRecorder errors;
      int error = 0;
      vdm_NASLib* lib = ModelOpen(path, &error);
      ASSERT_EQ(error, 0);
      EXPECT_EQ(errors.Count(), 0u);

      // Constraints: the SPC values and the trailing word rule, SPC1 with
      // components 0 and a list, SPCADD joining existing cases, SUPORT.
      using Tags = std::map<int, std::vector<int>>;
      vis_RCase* c7 = ModelFind<vis_RCase>(lib->rcases, 7);
      EXPECT_EQ(ModelRestraints(lib, c7), (Tags{{2, {1, 2, 3}}, {3, {6}}}));
      int kind = 0, master = 0;
      double value = 0;
      vis_RCaseSPCdv(c7, 2, 1, &kind, &value, &master);
      EXPECT_EQ(kind, 2);
      EXPECT_DOUBLE_EQ(value, 0.5);
      const std::vector<int> all = {1, 2, 3, 4, 5, 6};
      EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 8)),
                (Tags{{1, all}, {2, all}, {3, all}, {4, all}, {5, {1, 2}}, {6, {1, 2}}}));
      EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 9)),
                (Tags{{1, all}, {2, all}, {3, all}, {4, all}, {5, {1, 2}}, {6, {1, 2}}}));
      EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 0)), (Tags{{4, {1, 2, 3}}}));
      EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 30)), (Tags{{6, {1}}}));

      // One equation: the second starts on 600000000, which drops it and
      // the third.
      vis_MCase* m20 = ModelFind<vis_MCase>(lib->mcases, 20);
      ASSERT_NE(m20, nullptr);
      int maxindex = 0, maxterms = 0, maxrhs = 0;
      vis_MCaseInq(m20, &maxindex, &maxterms, &maxrhs);
      EXPECT_EQ(maxindex, 1);
      int nterms = 0, nodes[8], tags[8];
      double coefs[8], rhs = 0;
      vis_MCaseMPCdv(m20, 1, &nterms, nodes, tags, coefs, &rhs);
      ASSERT_EQ(nterms, 2);
      EXPECT_EQ(vdm_NASLibModelId(lib, 1, nodes[0]), 5);
      EXPECT_EQ(tags[1], 2);
      EXPECT_DOUBLE_EQ(coefs[1], -0.5);

      // Rigid elements: RBE2 nodes without the component code, the second
      // record after the NX trailing word, RTRPLT a triangle; the second
      // block's RBE2 is not made.
      vis_Connect* c = vdm_NASLibModel(lib);
      struct Elem {
        int eid, shape;
        std::vector<int> nodes;
      };
      const Elem elems[] = {{100, 0, {5, 1, 2}}, {101, 0, {6, 3}}, {110, 2, {1, 2, 3}}};
      for (const Elem& e : elems) {
        int index = 0, shape = 0, mi = 0, mj = 0, mk = 0, n = 0, list[32];
        vis_ConnectElemIndex(c, e.eid, &index);
        ASSERT_GT(index, 0) << e.eid;
        vis_ConnectTopology(c, index, &shape, &mi, &mj, &mk);
        EXPECT_EQ(shape, e.shape) << e.eid;
        vis_ConnectElemNode(c, index, &n, list);
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) ids.push_back(vdm_NASLibModelId(lib, 1, list[k]));
        EXPECT_EQ(ids, e.nodes) << e.eid;
      }
      int index120 = 0;
      vis_ConnectElemIndex(c, 120, &index120);
      EXPECT_EQ(index120, 0);
      EXPECT_EQ(lib->frame.numelem, 4);

      // Loads: 2 x (0, 0, -1) and a moment at node 4, the unknown node
      // dropped, the second block adding nothing; gravity.
      vis_LCase* l40 = ModelFind<vis_LCase>(lib->lcases, 40);
      ASSERT_NE(l40, nullptr);
      int four = 0;
      vis_IdTranIndex(lib->nodeidtran, 4, &four);
      double f[3] = {}, mo[3] = {};
      vis_LCaseConcdv(l40, four, 1, f);
      vis_LCaseConcdv(l40, four, 2, mo);
      EXPECT_DOUBLE_EQ(f[0], 0.0);
      EXPECT_DOUBLE_EQ(f[2], -2.0);
      EXPECT_DOUBLE_EQ(mo[0], 3.0);
      int numforce = 0;
      vis_LCaseConcNum(l40, 1, &numforce);
      EXPECT_EQ(numforce, 1);
      double g[3], cent[3], w[3], wdot[3];
      vis_LCaseAcceldv(ModelFind<vis_LCase>(lib->lcases, 41), g, cent, w, wdot);
      EXPECT_NEAR(g[2], -9.81, 1e-5);

      EXPECT_EQ(lib->realmodenorm, 7);

      // Properties: the PSHELL offsets, the symmetric layup, PBEAML's end
      // B; the second block's PSHELL is not there.
      vis_EProp* shell = ModelFind<vis_EProp>(lib->eprops, 60);
      ASSERT_NE(shell, nullptr);
      int flag = 1;
      vis_EPropValueFlag(shell, 12, &flag);
      EXPECT_EQ(flag, 0);
      EXPECT_NEAR(ModelPropDoubles(shell, 13, 1)[0], 0.05, 1e-7);
      vis_EProp* comp = ModelFind<vis_EProp>(lib->eprops, 61);
      ASSERT_NE(comp, nullptr);
      const std::vector<double> plies = ModelPropDoubles(comp, 97, 4);
      const double expect[4] = {0.1, 0.2, 0.2, 0.1};
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(plies[size_t(k)], expect[k], 1e-7);
      EXPECT_NEAR(ModelPropDoubles(comp, 7, 1)[0], 0.6, 1e-6);
      const std::vector<double> dims =
          ModelPropDoubles(ModelFind<vis_EProp>(lib->eprops, 62), 82, 40);
      EXPECT_NE(std::vector<double>(dims.begin(), dims.begin() + 20),
                std::vector<double>(dims.begin() + 20, dims.end()));
      EXPECT_NE(std::find(dims.begin() + 20, dims.end(), 3.0), dims.end());
      EXPECT_EQ(ModelFind<vis_EProp>(lib->eprops, 63), nullptr);

      // Materials: MAT8's shear moduli, MAT3's third ratio, MAT2's derived
      // terms, MAT4's thermal flag; the second block's MAT1 is not there.
      EXPECT_EQ(ModelDoubles(ModelFind<vis_MProp>(lib->mprops, 70), 9, 3),
                (std::vector<double>{10, 10, 10}));
      EXPECT_NEAR(ModelDoubles(ModelFind<vis_MProp>(lib->mprops, 71), 8, 3)[2], 0.6, 1e-6);
      const std::vector<double> d = ModelDoubles(ModelFind<vis_MProp>(lib->mprops, 72), 11, 21);
      EXPECT_DOUBLE_EQ(d[20], 1.0);
      EXPECT_DOUBLE_EQ(d[14], 1.5);
      EXPECT_EQ(lib->thermalmat, 1);
      EXPECT_EQ(ModelFind<vis_MProp>(lib->mprops, 74), nullptr);

      // Case control: two subcases with their selections, SOL once, the
      // superelement selection with SET 5's members.
      void* data = nullptr;
      vsy_ListGet(lib->sprops, 1, &data);
      auto* sp1 = static_cast<vis_SProp*>(data);
      ASSERT_NE(sp1, nullptr);
      int v = 0;
      vis_SPropValueInteger(sp1, 22, &v);
      EXPECT_EQ(v, 1);
      vis_SPropValueInteger(sp1, 8, &v);
      EXPECT_EQ(v, 7);
      vis_SPropValueInteger(sp1, 3, &v);
      EXPECT_EQ(v, 40);
      vsy_ListGet(lib->sprops, 2, &data);
      ASSERT_NE(data, nullptr);
      vis_SPropValueInteger(static_cast<vis_SProp*>(data), 3, &v);
      EXPECT_EQ(v, 41);
      // Each subcase's property is found by its id as well.
      EXPECT_EQ(vdm_NASLibSubcaseSProp(lib, 1), sp1);
      EXPECT_EQ(vdm_NASLibSubcaseSProp(lib, 2), data);
      EXPECT_EQ(vdm_NASLibSubcaseSProp(lib, 3), nullptr);
      EXPECT_EQ(lib->seselect, (std::vector<int>{0, 1, 2, 3, 4, 9}));

      // Sets at the gate: SET 5 (1 thru 4, 9) as nodes of the model, SET1
      // of non-nodes empty, the group's nodes and every element.
      bool found = false;
      EXPECT_EQ(ModelSetIds(lib->nodesets, "SET-5", &found), (std::vector<int>{1, 2, 3, 4}));
      EXPECT_TRUE(found);
      EXPECT_EQ(ModelSetIds(lib->nodesets, "SET1-80", &found), (std::vector<int>{1, 2}));
      EXPECT_TRUE(ModelSetIds(lib->nodesets, "SET1-81", &found).empty());
      EXPECT_EQ(ModelSetIds(lib->nodesets, "GROUP-90", &found), (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(ModelSetIds(lib->elemsets, "GROUP-90", &found).size(), 4u);

      // Parameters: values, NASPRT, OMACHPR, the unit system; the cycle.
      EXPECT_EQ(lib->nasprt, 5);
      EXPECT_EQ(lib->omachpr, 1);
      // UNITSYS N-MM gives millimetres; UNITBTU is kept as a mark, since the
      // kit's units take no negated code.
      int length = 0;
      vis_UnitsGetBase(lib->units, 1, &length);
      EXPECT_EQ(length, 3);
      EXPECT_EQ(lib->unitbtu, 1);
      EXPECT_EQ(lib->designcycle, 3);
      EXPECT_EQ(lib->hasdesigncycle, 1);

      // The tables are model datasets.
      const auto index = kittest::Op2DatasetIndex(lib);
      for (const char* name : {"REST.INDEX.T:7", "REST.INDEX.T:9", "LOAD.CONC.INDX.T:40", "PROP.T",
                               "MATL.T", "SOLN.T"})
        EXPECT_TRUE(index.count(name)) << name;
      vdm_NASLibEnd(lib);
    }
  }
}

std::string ModelRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

std::string ModelPropName(vis_EProp* p)
{
  char name[256] = "";
  if (p) vis_EPropGetName(p, name);
  return name;
}

// The real files hold what their paired decks give: the property cards by
// id with their materials and main values, the materials, the restraint
// cases of SPC1 and SPCADD, the FORCE of the load case and the solution.
TEST(NASLibModelRealFiles, ModelTablesAgainstTheirDecks)
{
  struct Prop {
    int pid;
    const char* name;
    int type;      // value type checked, -1 none
    double value;  // its first value
  };
  struct Mat {
    int mid, type, value;  // value type: 1 E, 19 conductivity
    double v, rho;
  };
  struct File {
    const char* op2;
    std::vector<Prop> props;
    std::vector<Mat> mats;
    std::map<int, int> cases;  // restraint case -> restrained node count
    int sol;
  };
  const File files[] = {
      {"static_elements.op2",
       {{1, "PBAR PID_1", 14, 0.25},
        {2, "PSOLID PID_2", -1, 0},
        {3, "PROD PID_3", 14, 0.1},
        {4, "PSHELL PID_4", 7, 0.25},
        {5, "PBEAM PID_5", 14, 0.25},
        {8, "PSHEAR PID_8", 7, 0.1},
        {10, "PTUBE PID_10", -1, 0},
        {11, "PELAS PID_11", -1, 0},
        {12, "PDAMP PID_12", -1, 0},
        {50, "PVISC PID_50", -1, 0}},
       {{1, 0, 1, 2.9e7, 0.283}},
       {{123456, 13}, {2, 13}},
       101},
      {"time_thermal_elements.op2",
       {{5, "PSOLID PID_5", -1, 0}},
       {{15, 0, 19, 204.0, 2707.0}},
       {},
       0},
      {"9zk6b5uuo.op2", {{1, "PSOLID PID_1", -1, 0}}, {{1, 0, 1, 1.0e7, 7.5111e-4}}, {}, 0},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.op2);
    const std::string path = ModelRealDir() + "/nastran_op2/" + f.op2;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
    int error = 0;
    vdm_NASLib* lib = ModelOpen(path, &error);
    ASSERT_EQ(error, 0);
    for (const Prop& p : f.props) {
      vis_EProp* ep = ModelFind<vis_EProp>(lib->eprops, p.pid);
      EXPECT_EQ(ModelPropName(ep), p.name) << p.pid;
      if (p.type >= 0) EXPECT_NEAR(ModelPropDoubles(ep, p.type, 1)[0], p.value, 1e-6) << p.pid;
    }
    for (const Mat& m : f.mats) {
      vis_MProp* mp = ModelFind<vis_MProp>(lib->mprops, m.mid);
      ASSERT_NE(mp, nullptr) << m.mid;
      int type = -1;
      vis_MPropInq(mp, &type);
      EXPECT_EQ(type, m.type);
      EXPECT_NEAR(ModelDoubles(mp, m.value, 1)[0], m.v, 1e-6 * m.v);
      EXPECT_NEAR(ModelDoubles(mp, 0, 1)[0], m.rho, 1e-6 * m.rho);
    }
    for (const auto& [id, count] : f.cases)
      EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, id)).size(), size_t(count))
          << id;
    if (f.sol) {
      void* sp = nullptr;
      vsy_ListGet(lib->sprops, 1, &sp);
      ASSERT_NE(sp, nullptr);
      int spc = 0, load = 0;
      vis_SPropValueInteger(static_cast<vis_SProp*>(sp), 8, &spc);
      vis_SPropValueInteger(static_cast<vis_SProp*>(sp), 3, &load);
      EXPECT_EQ(spc, 2);
      EXPECT_EQ(load, 123458);
    }
    vdm_NASLibEnd(lib);
  }
  // SPC1 123456 456 5 THRU 13 and SPC1 123456 123456 22 ... 25 of the deck;
  // FORCE 10000 13 0 10000. 0. 0. 1.
  int error = 0;
  vdm_NASLib* lib = ModelOpen(ModelRealDir() + "/nastran_op2/static_elements.op2", &error);
  const auto rest = ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 123456));
  for (int id = 5; id <= 13; ++id) EXPECT_EQ(rest.at(id), (std::vector<int>{4, 5, 6})) << id;
  for (int id = 22; id <= 25; ++id) EXPECT_EQ(rest.at(id).size(), 6u) << id;
  int node = 0;
  vis_IdTranIndex(lib->nodeidtran, 13, &node);
  double force[3] = {};
  vis_LCaseConcdv(ModelFind<vis_LCase>(lib->lcases, 10000), node, 1, force);
  EXPECT_DOUBLE_EQ(force[2], 10000.0);
  vdm_NASLibEnd(lib);
}

// Six grid points and a tetrahedron under a label, then the given blocks.
Op2Image ModelBase(int ws, bool swap, const char* label,
                   const std::function<void(Op2Image&, int, bool)>& blocks)
{
  Op2Image img(ws, swap);
  if (std::strncmp(label, "NX", 2) == 0)
    img.Label(label, "2019   2   0");
  else
    img.Label(label);
  ModelWords grids{{4501, 45, 1}, ws, swap};
  for (int k = 1; k <= 6; ++k) grids.I(k).I(0).F(k).F(0).F(0).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  ModelWords tet{{5508, 55, 217}, ws, swap};
  tet.I(10).I(60).I(1).I(2).I(3).I(4).Z(6);
  img.Block("GEOM2   ", {tet.w});
  blocks(img, ws, swap);
  img.EndOfData();
  return img;
}

std::vector<int> ModelElemNodes(vdm_NASLib* lib, int eid)
{
  vis_Connect* c = vdm_NASLibModel(lib);
  int index = 0, n = 0, list[64];
  vis_ConnectElemIndex(c, eid, &index);
  std::vector<int> ids;
  if (!index) return ids;
  vis_ConnectElemNode(c, index, &n, list);
  for (int k = 0; k < n; ++k) ids.push_back(vdm_NASLibModelId(lib, 1, list[k]));
  return ids;
}

// The rules that depend on the file's kind, the refusals of the element
// deformation block and records whose counts or lists overrun them.
TEST(NASLibModel, FileKindsRefusalsAndOverrunningRecords)
{
  using Blocks = std::function<void(Op2Image&, int, bool)>;
  struct Case {
    const char* name;
    const char* label;
    Blocks blocks;
    int code;  // the open's error code
    std::function<void(vdm_NASLib*)> check;
  };
  // A GROUP whose description has the given number of words and whose
  // section has the given code.
  auto group = [](int words, int section) {
    return [=](Op2Image& img, int ws, bool swap) {
      ModelWords g{{6601, 66, 616}, ws, swap};
      g.I(90).I(words).Z(words).I(section).I(1).I(2).I(-1).I(-1);
      img.Block("EDT     ", {g.w});
    };
  };
  // Two RBE2 records, the first followed by a trailing word.
  auto rbe2 = [](int64_t trailing, bool omachpr) {
    return [=](Op2Image& img, int ws, bool swap) {
      if (omachpr) {
        ModelWords pvt{{}, ws, swap};
        pvt.S("OMACHPR ").I(3).S("YES     ");
        img.Block("PVT0    ", {pvt.w});
      }
      ModelWords r{{6901, 69, 295}, ws, swap};
      r.I(100).I(5).I(123456).I(1).I(-1).I(trailing).I(101).I(6).I(123).I(3).I(-1);
      img.Block("GEOM4   ", {r.w});
    };
  };
  const Case cases[] = {
      {"GROUP description of 63 words", "NX2019.2", group(63, -4), 0,
       [](vdm_NASLib* lib) {
         bool found = false;
         EXPECT_EQ(ModelSetIds(lib->nodesets, "GROUP-90", &found), (std::vector<int>{1, 2}));
       }},
      {"GROUP description of 64 words", "NX2019.2", group(64, -4), SYS_ERROR_FORMAT,
       [](vdm_NASLib* lib) { EXPECT_STREQ(lib->errmsg, "Datablock EDT"); }},
      {"GROUP section code -9", "NX2019.2", group(1, -9), SYS_ERROR_FORMAT,
       [](vdm_NASLib* lib) { EXPECT_STREQ(lib->errmsg, "Datablock EDT"); }},
      // Bolt 5 on grids 2 and 4, bolt 6 on element 10, bolt 7 without a
      // list, bolt 8 on a grid the model lacks.
      {"bolt groups are declared as named id lists", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords b{{7101, 71, 251}, ws, swap};
         b.I(5).I(2).Z(2).I(2).I(4).I(-1);
         b.I(6).I(3).Z(3).I(10).I(-1);
         b.I(7).I(1);
         b.I(8).I(2).Z(2).I(99).I(-1);
         img.Block("EDT     ", {b.w});
       },
       0,
       [](vdm_NASLib* lib) {
         auto index = kittest::Op2DatasetIndex(lib);
         ASSERT_EQ(index.count("ID.[BOLT]:N"), 1u);
         ASSERT_EQ(index.count("ID.[BOLT]:E"), 1u);
         auto ints = [&](const char* name) {
           const std::vector<float> v = kittest::Op2ReadDataset(lib, index[name]);
           std::vector<int> out(v.size());
           std::memcpy(out.data(), v.data(), 4 * v.size());
           return out;
         };
         EXPECT_EQ(ints("ID.[BOLT]:N"), (std::vector<int>{0, 5, 0, 5, 0, 0}));
         EXPECT_EQ(ints("ID.[BOLT]:E"), (std::vector<int>{6}));
         EXPECT_EQ(vdm_NASLibError(lib), 0);
       }},
      {"GROUPs of files before version 11 are passed over", "MSC     ", group(64, -4), 0,
       [](vdm_NASLib* lib) { EXPECT_EQ(lib->numidsets, 0); }},
      {"HISADD in an MSC file", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords h{{}, ws, swap};
         h.I(4).Z(6);
         ModelWords d{{}, ws, swap};
         d.I(9).S("CYCLE   ");
         img.Block("HISADD  ", {h.w, h.w});
         img.Block("DESCYC  ", {d.w});
       },
       0, [](vdm_NASLib* lib) { EXPECT_EQ(lib->designcycle, 4); }},
      {"an MSC trailing word above 499999999 is shifted away", "MSC     ", rbe2(600000000, false),
       0,
       [](vdm_NASLib* lib) {
         EXPECT_EQ(ModelElemNodes(lib, 101), (std::vector<int>{6, 3}));
       }},
      // The trailing word 7 reads as the next element's id, whose nodes 101
      // and 6 then name a node no grid defines.
      {"an NX trailing word that could be an id is taken as one", "NX2019.2", rbe2(7, false),
       SYS_ERROR_OPERATION, [](vdm_NASLib*) {}},
      {"OMACHPR makes every later rigid record shift", "NX2019.2", rbe2(7, true), 0,
       [](vdm_NASLib* lib) {
         EXPECT_EQ(ModelElemNodes(lib, 101), (std::vector<int>{6, 3}));
       }},
      {"SPC values of double-precision records", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{5501, 55, 20016}, ws, swap};
         r.I(7).I(2).I(3);
         if (ws == 4)
           img.PushDouble(&r.w, 0.25);
         else
           r.F(0.25);
         img.Block("GEOM4   ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         int kind = 0, master = 0, two = 0;
         double v = 0;
         vis_IdTranIndex(lib->nodeidtran, 2, &two);
         vis_RCaseSPCdv(ModelFind<vis_RCase>(lib->rcases, 7), two, 3, &kind, &v, &master);
         EXPECT_EQ(kind, 2);
         EXPECT_DOUBLE_EQ(v, 0.25);
       }},
      {"component codes of the smallest int", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{5481, 58, 12}, ws, swap};
         r.I(8).I(INT32_MIN).I(0).I(1).I(-1);
         img.Block("GEOM4   ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         // the digits of 2147483648
         EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 8)).at(1),
                   (std::vector<int>{1, 2, 3, 4, 6}));
       }},
      {"an SPC1 range wider than the model costs the model", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{5481, 58, 12}, ws, swap};
         r.I(8).I(1).I(1).I(2).I(2000000000);
         img.Block("GEOM4   ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(lib->rcases, 8)).size(), 5u);
       }},
      {"PBEAM end stations", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{5402, 54, 262}, ws, swap};
         r.I(65).I(1).Z(3);
         for (int st = 0; st < 11; ++st) {
           // output flag, ratio, area, I1, I2, I12, J, mass, four points
           r.I(st == 0 || st == 10 ? 1 : 0).F(st == 10 ? 1.0 : st * 0.1).F(st == 10 ? 2.0 : 1.0);
           r.N(13, 0.0);
         }
         r.N(16, 0.0);
         img.Block("EPT     ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         EXPECT_EQ(ModelPropDoubles(ModelFind<vis_EProp>(lib->eprops, 65), 14, 2),
                   (std::vector<double>{1.0, 2.0}));
       }},
      {"a PCOMP ply count beyond its record", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{2706, 27, 287}, ws, swap};
         r.I(61).I(100000).Z(6).I(1).F(0.1).F(0.0).I(0);
         ModelWords g{{5402, 54, 52}, ws, swap};
         g.I(66).I(1).S("MSCBML0 ").S("ROD     ").F(0.5);  // no closing -1
         img.Block("EPT     ", {r.w, g.w});
       },
       0,
       [](vdm_NASLib* lib) {
         int n = 0;
         vis_EPropValueInteger(ModelFind<vis_EProp>(lib->eprops, 61), 96, &n);
         EXPECT_EQ(n, 1);
         EXPECT_NE(ModelFind<vis_EProp>(lib->eprops, 66), nullptr);
       }},
      {"PCOMPG plies up to -1", "NX2019.2",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{15006, 150, 604}, ws, swap};
         r.I(67).Z(7).I(11).I(1).F(0.1).F(0.0).I(0).I(12).I(1).F(0.3).F(90.0).I(0).I(-1);
         r.I(68).Z(7).I(21).I(1).F(0.2).F(0.0).I(0).I(-1);
         img.Block("EPT     ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         EXPECT_NEAR(ModelPropDoubles(ModelFind<vis_EProp>(lib->eprops, 67), 7, 1)[0], 0.4, 1e-6);
         EXPECT_NEAR(ModelPropDoubles(ModelFind<vis_EProp>(lib->eprops, 68), 7, 1)[0], 0.2, 1e-6);
       }},
      {"the cyclic and axis records as global property values", "NX2019.2",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords sectors{{3301, 33, 330}, ws, swap};
         sectors.I(12).I(0);
         ModelWords axis{{6431, 64, 643}, ws, swap};
         axis.I(0);
         img.Block("GEOM4   ", {sectors.w, axis.w});
       },
       0,
       [](vdm_NASLib* lib) {
         int n = 0;
         double origin[3] = {9, 9, 9}, dir[3] = {};
         vis_GPropValueInteger(lib->gprop, 10, &n);
         vis_GPropValueDouble(lib->gprop, 11, origin);
         vis_GPropValueDouble(lib->gprop, 12, dir);
         EXPECT_EQ(n, 12);
         EXPECT_EQ(origin[0], 0.0);
         EXPECT_EQ(dir[2], 1.0);
       }},
      {"rigid element node lists by type", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords rbe1{{7801, 78, 294}, ws, swap};
         rbe1.I(200).I(1).I(123).I(2).I(456).I(-2).I(3).I(123).I(-1);
         ModelWords rbe3{{7101, 71, 187}, ws, swap};
         rbe3.I(201).I(4).I(123).I(-1).F(1.0).I(123).I(1).I(2).I(3).I(-2).I(5).I(123).I(-3);
         ModelWords spline{{7001, 70, 186}, ws, swap};
         spline.I(202).F(0.1).I(1).I(2).I(123).I(3).I(0).I(-1).I(-1);
         ModelWords weld{{7301, 73, 561}, ws, swap};
         weld.I(203).I(1).I(0).I(2).I(3).Z(7);
         ModelWords bar{{6601, 66, 292}, ws, swap};
         bar.I(204).I(1).I(2).I(123456).I(0).I(0).I(123456);
         ModelWords rod{{6501, 65, 291}, ws, swap};
         rod.I(205).I(3).I(4).I(1).I(0);
         ModelWords joint{{1901, 19, 255}, ws, swap};
         joint.I(206).I(5).I(6).I(123456);
         img.Block("GEOM4   ", {rbe1.w, rbe3.w, spline.w, weld.w, bar.w, rod.w, joint.w});
       },
       0,
       [](vdm_NASLib* lib) {
         const std::map<int, std::vector<int>> lists = {
             {200, {1, 2, 3}}, {201, {4, 1, 2, 3}}, {202, {1, 2, 3}}, {203, {1, 2, 3}},
             {204, {1, 2}},    {205, {3, 4}},       {206, {5, 6}}};
         for (const auto& [eid, nodes] : lists) EXPECT_EQ(ModelElemNodes(lib, eid), nodes) << eid;
       }},
      {"a property record repeating an id replaces the first", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{3201, 32, 31}, ws, swap};
         r.I(50).F(1.0).F(2.0).I(50).F(3.0).F(4.0);
         img.Block("EPT     ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         EXPECT_EQ(ModelPropName(ModelFind<vis_EProp>(lib->eprops, 50)), "PVISC PID_50");
       }},
      {"a SET range beyond the budget of ranges is dropped", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords sub{{}, ws, swap};
         sub.Z(300);
         sub.w[0] = 1, sub.w[165] = 300;
         sub.I(3).I(3).I(1).I(-2000000000).I(2);
         img.Block("CASECC  ", {sub.w});
       },
       0,
       [](vdm_NASLib* lib) {
         bool found = false;
         EXPECT_EQ(ModelSetIds(lib->nodesets, "SET-3", &found), (std::vector<int>{1, 2}));
       }},
      {"a material system range wider than the model", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{9001, 90, 901}, ws, swap};
         r.I(6).I(3).I(1).I(0).I(0).I(2000000000).I(-1);
         img.Block("EPT     ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         int one = 1, sys = 0;
         vis_ConnectElemAssoc(vdm_NASLibModel(lib), 13, 1, &one, &sys);
         EXPECT_EQ(sys, 6);
       }},
      {"material systems of listed elements", "MSC     ",
       [](Op2Image& img, int ws, bool swap) {
         ModelWords r{{9001, 90, 901}, ws, swap};
         r.I(5).I(1).I(10).I(-1);
         img.Block("EPT     ", {r.w});
       },
       0,
       [](vdm_NASLib* lib) {
         int one = 1, sys = 0, flag = 0;
         vis_ConnectElemAssoc(vdm_NASLibModel(lib), 13, 1, &one, &sys);
         vis_ConnectElemAssoc(vdm_NASLibModel(lib), 14, 1, &one, &flag);
         EXPECT_EQ(sys, 5);
         EXPECT_EQ(flag, 1);
         EXPECT_EQ(lib->matsys, 1);
       }},
  };
  for (int ws : {4, 8}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << ws);
      TempDir dir;
      const std::string path =
          dir.Write("c.op2", ModelBase(ws, ws == 8, c.label, c.blocks).Bytes());
      ErrorRecorder errors;
      int error = 0;
      vdm_NASLib* lib = ModelOpen(path, &error);
      EXPECT_EQ(error, c.code);
      c.check(lib);
      vdm_NASLibEnd(lib);
    }
  }
}

// Rigid element records of GEOM4 as solvers write them, one table: RBE3 entries of one
// weight group, of several (each its weight, components and grids up to -1), with a UM
// section (-2 ... -3), two in one record; RBE2 entries of the older form (one word after
// the -1 of each) and of the newer (two). Every element gets its grids, never a weight or a
// component code; an entry whose words make none is warned of, naming the record and the
// entry, and the file opens with the elements before it.
TEST(NASLibModel, RigidElementRecordsOfEachSolverForm)
{
  using Fill = std::function<void(ModelWords&)>;
  struct Case {
    const char* name;
    std::vector<int64_t> key;
    Fill fill;
    std::map<int, std::vector<int>> lists;
    const char* warned;  // what the warning names; null when none is given
  };
  const Fill oneGroup = [](ModelWords& r) {
    r.I(301).I(5).I(123456).F(1.0).I(123).I(1).I(2).I(3).I(-1).I(-3);
  };
  // The entry of a solver's run, its grids renumbered: five weight groups, 2.0 and 1.0.
  const Fill fiveGroups = [](ModelWords& r) {
    r.I(302).I(5).I(123456).F(2.0).I(123).I(1).I(-1).F(2.0).I(12).I(2).I(-1).F(1.0).I(12).I(3);
    r.I(-1).F(1.0).I(1).I(4).I(-1).F(2.0).I(2).I(4).I(-1).F(1.0).I(3).I(2).I(3).I(4).I(-1).I(-3);
  };
  const std::vector<int> fiveLists = {5, 1, 2, 3, 4, 4, 2, 3, 4};
  const std::vector<Case> cases = {
      {"RBE3 of one weight group", {7101, 71, 187}, oneGroup, {{301, {5, 1, 2, 3}}}, nullptr},
      {"RBE3 of five weight groups", {7101, 71, 187}, fiveGroups, {{302, fiveLists}}, nullptr},
      {"RBE3 with a UM section",
       {7101, 71, 187},
       [](ModelWords& r) {
         r.I(303).I(6).I(123).F(0.001).I(123).I(1).I(2).I(3).I(-1).I(-2).I(1).I(123).I(-3);
       },
       {{303, {6, 1, 2, 3}}},
       nullptr},
      {"RBE3 with an empty UM section",
       {7101, 71, 187},
       [](ModelWords& r) {
         r.I(304).I(6).I(123456).F(1.0).I(123).I(1).I(2).I(3).I(4).I(-1).I(-2).I(-3);
       },
       {{304, {6, 1, 2, 3, 4}}},
       nullptr},
      {"two RBE3 in one record, several groups then one",
       {7101, 71, 187},
       [&](ModelWords& r) {
         fiveGroups(r);
         oneGroup(r);
       },
       {{302, fiveLists}, {301, {5, 1, 2, 3}}},
       nullptr},
      {"RBE2 of the older form",
       {6901, 69, 295},
       [](ModelWords& r) {
         r.I(401).I(1).I(123456).I(2).I(3).I(-1).F(0.0).I(402).I(4).I(123).I(5).I(6).I(-1).F(
             1.5e-5);
       },
       {{401, {1, 2, 3}}, {402, {4, 5, 6}}},
       nullptr},
      {"RBE2 of the newer form, a reference temperature after its coefficient",
       {6901, 69, 295},
       [](ModelWords& r) {
         r.I(401).I(1).I(123456).I(2).I(3).I(-1).F(0.0).F(0.0);
         r.I(402).I(4).I(123).I(5).I(6).I(-1).F(1.5e-5).F(20.0);
       },
       {{401, {1, 2, 3}}, {402, {4, 5, 6}}},
       nullptr},
      {"RBE3 whose record ends before its -3",
       {7101, 71, 187},
       [&](ModelWords& r) {
         oneGroup(r);
         r.I(305).I(5).I(123).F(1.0).I(123).I(1).I(2).I(-1);
       },
       {{301, {5, 1, 2, 3}}, {305, {}}},
       "the RBE3 record (type 187) cannot be read from its entry 2 (element 305)"},
      {"RBE3 whose group lacks its weight",
       {7101, 71, 187},
       [](ModelWords& r) { r.I(306).I(5).I(123).I(123).I(1).I(2).I(-1).I(-3); },
       {{306, {}}},
       "entry 1 (element 306) on, as a word where a weight belongs is no weight"},
      {"RBE3 with a word in a group that is no grid",
       {7101, 71, 187},
       [](ModelWords& r) { r.I(307).I(5).I(123).F(1.0).I(123).I(1).I(0).I(2).I(-1).I(-3); },
       {{307, {}}},
       "a weight group holds a word that is no grid id"},
  };
  for (int ws : {4, 8}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << ws);
      TempDir dir;
      const std::string path = dir.Write(
          "r.op2", ModelBase(ws, ws == 8, "MSC     ", [&](Op2Image& img, int w, bool swap) {
                     ModelWords r{c.key, w, swap};
                     c.fill(r);
                     img.Block("GEOM4   ", {r.w});
                   }).Bytes());
      // With PX_OP2_MODEL_SEEDS naming a folder, the files of 4-byte words are written there
      // as fuzz seeds.
      if (const char* seeds = std::getenv("PX_OP2_MODEL_SEEDS"); seeds && ws == 4)
        std::ofstream(std::string(seeds) + "/seed_rigid" + std::to_string(&c - cases.data()),
                      std::ios::binary)
            << TempDir::Read(path);
      ErrorRecorder errors;
      int error = 0;
      vdm_NASLib* lib = ModelOpen(path, &error);
      EXPECT_EQ(error, 0);
      for (const auto& [eid, nodes] : c.lists) EXPECT_EQ(ModelElemNodes(lib, eid), nodes) << eid;
      std::vector<std::string> warned;
      for (const auto& report : errors.All())
        if (report.message.find("cannot be read from its entry") != std::string::npos)
          warned.push_back(report.message);
      if (!c.warned) {
        EXPECT_TRUE(warned.empty()) << warned.front();
      } else {
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_NE(warned[0].find(c.warned), std::string::npos) << warned[0];
        EXPECT_NE(warned[0].find("Block GEOM4"), std::string::npos) << warned[0];
      }
      vdm_NASLibEnd(lib);
    }
  }
}

// An RBE3 entry group by group: each weight a real, its components and grids; the UM
// pairs after -2; the word after -3 where the next entry starts.
TEST(NASLibModel, RBE3EntriesReadGroupByGroup)
{
  // The words of a record of 4-byte words: integers, and reals where F is given.
  struct Word {
    bool real;
    double v;
  };
  auto record = [](const std::vector<Word>& words) {
    vdm_NASLibRecord rec;
    rec.type = 187;
    for (const Word& w : words) {
      int32_t bits = int32_t(w.v);
      float f = float(w.v);
      if (w.real) std::memcpy(&bits, &f, 4);
      std::memcpy(&f, &bits, 4);
      rec.w.push_back(bits);
      rec.r.push_back(double(f));
    }
    return rec;
  };
  auto I = [](int v) { return Word{false, double(v)}; };
  auto F = [](double v) { return Word{true, v}; };
  // The entry of the solver's run and the one-group entry with a UM section after it.
  const vdm_NASLibRecord rec = record(
      {I(10601), I(10605), I(123456), F(2.0),   I(123),   I(10601), I(-1),    F(2.0),   I(12),
       I(10602), I(-1),    F(1.0),    I(12),    I(10603), I(-1),    F(1.0),   I(1),     I(10604),
       I(-1),    F(2.0),   I(2),      I(10604), I(-1),    F(1.0),   I(3),     I(10602), I(10603),
       I(10604), I(-1),    I(-3),     I(10611), I(10614), I(123),   F(0.001), I(123),   I(10611),
       I(10612), I(10613), I(-1),     I(-2),    I(10611), I(123),   I(-3)});
  vdm_NASLibRBE3 first, second;
  int next = 0, end = 0;
  const char* why = nullptr;
  ASSERT_TRUE(vdm_NASLibReadRBE3(rec, 0, 1, &first, &next, &why)) << why;
  EXPECT_EQ(next, 30);
  EXPECT_EQ(first.eid, 10601);
  EXPECT_EQ(first.refgrid, 10605);
  EXPECT_EQ(first.refcomponents, 123456);
  std::vector<double> weights;
  std::vector<int> components;
  std::vector<std::vector<int>> grids;
  for (const auto& g : first.groups) {
    weights.push_back(g.weight);
    components.push_back(g.components);
    grids.push_back(g.grids);
  }
  EXPECT_EQ(weights, (std::vector<double>{2, 2, 1, 1, 2, 1}));
  EXPECT_EQ(components, (std::vector<int>{123, 12, 12, 1, 2, 3}));
  EXPECT_EQ(grids, (std::vector<std::vector<int>>{
                       {10601}, {10602}, {10603}, {10604}, {10604}, {10602, 10603, 10604}}));
  EXPECT_TRUE(first.um.empty());
  ASSERT_TRUE(vdm_NASLibReadRBE3(rec, next, 1, &second, &end, &why)) << why;
  EXPECT_EQ(end, rec.Size());
  EXPECT_EQ(second.eid, 10611);
  ASSERT_EQ(second.groups.size(), 1u);
  EXPECT_FLOAT_EQ(float(second.groups[0].weight), 0.001f);
  EXPECT_EQ(second.groups[0].grids, (std::vector<int>{10611, 10612, 10613}));
  EXPECT_EQ(second.um, (std::vector<int>{10611, 123}));
  // The connectivity block's form holds a word more before the reference grid.
  const vdm_NASLibRecord wide =
      record({I(20), I(0), I(7), I(123), F(0.5), I(123), I(8), I(9), I(-1), I(-3)});
  vdm_NASLibRBE3 crbe3;
  ASSERT_TRUE(vdm_NASLibReadRBE3(wide, 0, 2, &crbe3, &end, &why)) << why;
  EXPECT_EQ(crbe3.refgrid, 7);
  ASSERT_EQ(crbe3.groups.size(), 1u);
  EXPECT_EQ(crbe3.groups[0].grids, (std::vector<int>{8, 9}));
}

// Solvers' runs with rigid elements of the forms above: an RBE3 of five weight groups
// (every grid where the deck of the same run places it), and one model written by two
// solver versions, the older RBE2 form and the newer, which give the same model.
TEST(NASLibModelRealFiles, RigidElementsOfEachSolverForm)
{
  const std::string op2 = ModelRealDir() + "/nastran_op2/dbxdra2.op2";
  const std::string deck = ModelRealDir() + "/nastran_bdf/dbxdra2.bdf";
  if (!std::filesystem::exists(op2) || !std::filesystem::exists(deck))
    GTEST_SKIP() << "real files not present";
  {
    ErrorRecorder errors;
    int error = 0;
    vdm_NASLib* lib = ModelOpen(op2, &error);
    ASSERT_EQ(error, 0) << errors.Last();
    EXPECT_EQ(ModelElemNodes(lib, 10601),
              (std::vector<int>{10605, 10601, 10602, 10603, 10604, 10604, 10602, 10603, 10604}));
    EXPECT_EQ(ModelElemNodes(lib, 10611), (std::vector<int>{10614, 10611, 10612, 10613}));
    vdm_NASFil* fil = vdm_NASFilBegin();
    vdm_NASFilOpen(fil, 0, deck.c_str(), 18);
    ASSERT_EQ(vdm_NASFilError(fil), 0);
    int decknodes = 0, nodes = 0;
    vis_ConnectNumber(fil->connect, SYS_NODE, &decknodes);
    vis_ConnectNumber(vdm_NASLibModel(lib), SYS_NODE, &nodes);
    EXPECT_GE(nodes, decknodes);
    for (int i = 1; i <= decknodes; ++i) {
      int id = 0, index = 0;
      vis_ConnectNodeAssoc(fil->connect, VIS_USERID, 1, &i, &id);
      vis_ConnectNodeIndex(vdm_NASLibModel(lib), id, &index);
      ASSERT_GT(index, 0) << "grid " << id;
      double want[3], got[3];
      vis_ConnectCoordsdv(fil->connect, 1, &i, want);
      vis_ConnectCoordsdv(vdm_NASLibModel(lib), 1, &index, got);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-4 * (1 + std::fabs(want[k]))) << "grid " << id;
    }
    vdm_NASFilEnd(fil);
    vdm_NASLibEnd(lib);
  }
  const std::string suite = ModelRealDir() + "/../suites/nastran/models/bugs/msc_RBE_tests/";
  if (!std::filesystem::exists(suite)) GTEST_SKIP() << "suite files not present";
  std::vector<std::vector<int>> models;
  for (const char* file : {"rigid_rbe2--v2020.op2", "rigid_rbe2--v2021.1.op2"}) {
    SCOPED_TRACE(file);
    ErrorRecorder errors;
    int error = 0;
    vdm_NASLib* lib = ModelOpen(suite + file, &error);
    ASSERT_EQ(error, 0) << errors.Last();
    vis_Connect* c = vdm_NASLibModel(lib);
    int numnode = 0, numelem = 0;
    vis_ConnectNumber(c, SYS_NODE, &numnode);
    vis_ConnectNumber(c, SYS_ELEM, &numelem);
    std::vector<int> model = {numnode, numelem};
    for (int eid : {132, 133}) {
      const std::vector<int> rbe2 = ModelElemNodes(lib, eid);
      EXPECT_GT(rbe2.size(), 2u) << eid;
      model.insert(model.end(), rbe2.begin(), rbe2.end());
    }
    models.push_back(model);
    vdm_NASLibEnd(lib);
  }
  EXPECT_EQ(models[0], models[1]);
}

// Every declared dataset read, in a buffer of doubles (the model tables
// hold reals of both widths).
void ModelReadAll(vdm_NASLib* lib)
{
  int n = 0;
  vdm_NASLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    std::vector<double> buffer(size_t(lrec) + 1);
    vdm_NASLibReadDataset(lib, i, buffer.data());
  }
}

// Every prefix of the model fixture fails or stops cleanly and ends. With
// PX_OP2_MODEL_SEEDS naming a folder, the fixtures are written there as
// fuzz seeds.
TEST(NASLibModel, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_MODEL_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_model4", std::ios::binary)
        << ModelFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_model8_swapped", std::ios::binary)
        << ModelFixture(8, true).Bytes();
  }
  TempDir dir{TempDir::InMemory{}};
  for (int ws : {4, 8}) {
    const Op2Image image = ModelFixture(ws, ws == 4);
    const std::string& bytes = image.Bytes();
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      const std::string path = dir.Write("t.op2", bytes.substr(0, len));
      ErrorRecorder errors;
      int error = 0;
      vdm_NASLib* lib = ModelOpen(path, &error);
      ModelReadAll(lib);
      if (lib->frame.open) vdm_NASLibClose(lib);
      vdm_NASLibEnd(lib);
    }
  }
}

// The model tables come back through the kit's model load as the objects
// the library made: coordinate systems, properties with their names and
// values, the material, restraint and load cases and the subcases.
// Every value of a property or material as numbers: type -> values (texts
// and ids left out).
template <typename Prop, typename Types, typename Params, typename Ints, typename Doubles>
std::map<int, std::vector<double>> ModelValues(Prop* p, Types types, Params params, Ints ints,
                                               Doubles doubles)
{
  std::map<int, std::vector<double>> out;
  if (!p) return out;
  int n = 0;
  std::vector<int> list(512);
  types(p, &n, list.data());
  for (int k = 0; k < n && k < 512; ++k) {
    int length = 0, datatype = 0;
    params(p, list[size_t(k)], &length, &datatype);
    if (length <= 0 || length > 4096) continue;
    std::vector<double> v(static_cast<size_t>(length));
    if (datatype == 1) {
      std::vector<int> w(static_cast<size_t>(length));
      ints(p, list[size_t(k)], w.data());
      for (int j = 0; j < length; ++j) v[size_t(j)] = w[size_t(j)];
    } else if (datatype == 4 || datatype == 2) {
      doubles(p, list[size_t(k)], v.data());
    } else {
      continue;
    }
    out[list[size_t(k)]] = v;
  }
  return out;
}

std::map<int, std::vector<double>> ModelEPropValues(vis_EProp* p)
{
  return ModelValues(
      p, vis_EPropValueTypes,
      [](vis_EProp* e, int t, int* length, int* datatype) {
        int columns = 0, locations = 0;
        vis_EPropValueParams(e, t, &columns, &locations, datatype);
        *length = columns * std::max(locations, 1);
      },
      vis_EPropValueInteger, vis_EPropValueDouble);
}

std::map<int, std::vector<double>> ModelMPropValues(vis_MProp* p)
{
  return ModelValues(p, vis_MPropValueTypes, vis_MPropGetParams, vis_MPropValueInteger,
                     vis_MPropValueDouble);
}

// The model a kit library's data functions give.
struct ModelLoaded {
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  explicit ModelLoaded(std::function<void(vdm_DataFun*)> bind)
  {
    bind(df);
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManLoadModel(lman, model);
  }
  ~ModelLoaded()
  {
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunEnd(df);
  }
  vsy_HashTable* Table(int type) const
  {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    return t;
  }
};

std::vector<int> ModelIds(vsy_HashTable* t)
{
  std::vector<int> ids;
  if (!t) return ids;
  int key = 0;
  void* v = nullptr;
  vsy_HashTableInitIter(t);
  for (vsy_HashTableNextIter(t, &key, &v); v; vsy_HashTableNextIter(t, &key, &v))
    ids.push_back(key);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Two value maps agree: the same types, and values within single
// precision (the file stores reals in it). Value types in skip are left
// out.
void ModelExpectSameValues(const std::map<int, std::vector<double>>& a,
                           const std::map<int, std::vector<double>>& b,
                           const std::set<int>& skip = {})
{
  std::set<int> types;
  for (const auto& [t, v] : a) types.insert(t);
  for (const auto& [t, v] : b) types.insert(t);
  for (int t : types) {
    if (skip.count(t)) continue;
    const bool both = a.count(t) && b.count(t);
    EXPECT_TRUE(both) << "value " << t
                      << (a.count(t) ? " only from the file" : " only from the deck");
    if (!both) continue;
    const std::vector<double>& x = a.at(t);
    const std::vector<double>& y = b.at(t);
    ASSERT_EQ(x.size(), y.size()) << t;
    for (size_t k = 0; k < x.size(); ++k)
      EXPECT_NEAR(x[k], y[k], 1e-6 * std::max(1.0, std::fabs(y[k])))
          << "value " << t << "[" << k << "]";
  }
}

// The properties an element record makes itself, by card and values:
// their ids follow the order the elements are met in, which differs.
std::multiset<std::string> ModelGenerated(vsy_HashTable* props)
{
  std::multiset<std::string> out;
  for (int id : ModelIds(props)) {
    vis_EProp* p = ModelFind<vis_EProp>(props, id);
    std::string name = ModelPropName(p);
    if (name.empty() || name[0] == 'P') continue;
    std::ostringstream text;
    text << name.substr(0, name.find(" PID_"));
    for (const auto& [t, v] : ModelEPropValues(p)) {
      if (t == 0) continue;  // the generated id itself
      text << " " << t << ":";
      for (double d : v) text << " " << float(d);
    }
    out.insert(text.str());
  }
  return out;
}

// The restrained components of every node of a case, by node user id.
std::map<int, std::vector<int>> ModelCaseRestraints(const ModelLoaded& m, vis_RCase* rc)
{
  std::map<int, std::vector<int>> out;
  void* obj = nullptr;
  vis_ModelGetObject(m.model, 2080, &obj);
  vis_Connect* c = static_cast<vis_Connect*>(obj);
  int numnode = 0;
  if (c) vis_ConnectNumber(c, SYS_NODE, &numnode);
  for (int i = 1; rc && i <= numnode; ++i) {
    int n = 0, tags[32], id = 0;
    vis_RCaseSPCTag(rc, i, &n, tags);
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
    if (n) out[id] = std::vector<int>(tags, tags + n);
  }
  return out;
}

// The sum of a case's concentrated forces.
std::vector<double> ModelForceTotal(const ModelLoaded& m, vis_LCase* lc)
{
  std::vector<double> total(3, 0.0);
  void* obj = nullptr;
  vis_ModelGetObject(m.model, 2080, &obj);
  int numnode = 0;
  if (obj) vis_ConnectNumber(static_cast<vis_Connect*>(obj), SYS_NODE, &numnode);
  for (int i = 1; lc && i <= numnode; ++i) {
    int flag = 0;
    vis_LCaseConcFlag(lc, i, 1, &flag);
    if (!flag) continue;
    double v[3] = {};
    vis_LCaseConcdv(lc, i, 1, v);
    for (int k = 0; k < 3; ++k) total[size_t(k)] += v[k];
  }
  return total;
}

// The model tables of the real files equal those the deck library makes
// of their decks: the same card properties and materials by id with the
// same names and values, the same properties the element records make
// themselves, the restraint cases with the same members, the load cases
// with the same force totals. What the files hold otherwise is listed with
// its reason.
TEST(NASLibModelRealFiles, ModelTablesAsTheDeckLibraryMakesThem)
{
  struct Known {
    const char* file;
    // card properties only one side has (file's, deck's), properties whose
    // name and values differ, value types left out by property, generated
    // properties only the file has (by card name); the file holds the
    // constraint block; load cases whose totals differ
    std::set<int> fileonly, deckonly, renamed;
    std::map<int, std::set<int>> values;
    std::multiset<std::string> generated;
    bool constraints;
    std::set<int> loadsdiffer;
  };
  const Known files[] = {
      // The solver writes a PCOMP copy of the PCOMPG (it takes id 9, the
      // PCOMPG a generated one) and a MAT2 copy of each composite's
      // material (ids from 100000000); a CORDM written 0 on the card sets
      // the basic system there, the file holds 0 for a blank field too.
      // Of load set 10000 the file holds the FORCE card alone (its
      // MOMENT, FORCE1, FORCE2 and SLOAD cards are not written).
      {"static_elements", {65}, {}, {9}, {{2, {5}}}, {}, true, {10000}},
      // The solver adds a grounding spring for the boundary temperature.
      // Neither this file nor the next holds constraints.
      {"time_thermal_elements", {}, {}, {}, {}, {"CELAS2"}, false, {}},
      {"9zk6b5uuo", {}, {}, {}, {{1, {5}}}, {}, false, {}},
  };
  for (const Known& known : files) {
    SCOPED_TRACE(known.file);
    const std::string op2 = ModelRealDir() + "/nastran_op2/" + known.file + ".op2";
    const std::string bdf = ModelRealDir() + "/nastran_bdf/" + known.file + ".bdf";
    if (!std::filesystem::exists(op2) || !std::filesystem::exists(bdf))
      GTEST_SKIP() << "real files not present";
    int error = 0;
    vdm_NASLib* lib = ModelOpen(op2, &error);
    ASSERT_EQ(error, 0);
    vdm_NASFil* deck = vdm_NASFilBegin();
    vdm_NASFilOpen(deck, 0, bdf.c_str(), 18);
    ASSERT_EQ(vdm_NASFilError(deck), 0);
    const ModelLoaded fromop2([&](vdm_DataFun* df) { vdm_NASLibDataFun(lib, df); });
    const ModelLoaded fromdeck([&](vdm_DataFun* df) { vdm_NASFilDataFun(deck, df); });
    vsy_HashTable* fileprops = fromop2.Table(2300);
    vsy_HashTable* deckprops = fromdeck.Table(2300);
    std::vector<int> cards[2];
    for (int side = 0; side < 2; ++side)
      for (int id : ModelIds(side ? deckprops : fileprops))
        if (ModelPropName(ModelFind<vis_EProp>(side ? deckprops : fileprops, id))[0] == 'P' &&
            !(side ? known.deckonly : known.fileonly).count(id))
          cards[side].push_back(id);
    EXPECT_EQ(cards[0], cards[1]);
    for (int id : cards[0]) {
      if (known.renamed.count(id)) continue;
      SCOPED_TRACE(testing::Message() << "property " << id);
      vis_EProp* a = ModelFind<vis_EProp>(fileprops, id);
      vis_EProp* b = ModelFind<vis_EProp>(deckprops, id);
      EXPECT_EQ(ModelPropName(a), ModelPropName(b));
      const auto skip = known.values.find(id);
      ModelExpectSameValues(ModelEPropValues(a), ModelEPropValues(b),
                            skip == known.values.end() ? std::set<int>{} : skip->second);
    }
    std::multiset<std::string> generated = ModelGenerated(fileprops);
    for (const std::string& card : known.generated)
      for (auto it = generated.begin(); it != generated.end(); ++it)
        if (it->rfind(card + " ", 0) == 0) {
          generated.erase(it);
          break;
        }
    EXPECT_EQ(generated, ModelGenerated(deckprops));
    std::vector<int> mats;
    for (int id : ModelIds(fromop2.Table(2310)))
      if (id < 100000000) mats.push_back(id);
    EXPECT_EQ(mats, ModelIds(fromdeck.Table(2310)));
    for (int id : mats) {
      SCOPED_TRACE(testing::Message() << "material " << id);
      ModelExpectSameValues(ModelMPropValues(ModelFind<vis_MProp>(fromop2.Table(2310), id)),
                            ModelMPropValues(ModelFind<vis_MProp>(fromdeck.Table(2310), id)));
    }
    // restraint cases with their members, load cases with their totals
    const std::vector<int> rcases = ModelIds(fromop2.Table(2330));
    if (known.constraints)
      EXPECT_EQ(rcases, ModelIds(fromdeck.Table(2330)));
    else
      EXPECT_TRUE(rcases.empty());
    for (int id : rcases) {
      SCOPED_TRACE(testing::Message() << "restraint case " << id);
      EXPECT_EQ(ModelCaseRestraints(fromop2, ModelFind<vis_RCase>(fromop2.Table(2330), id)),
                ModelCaseRestraints(fromdeck, ModelFind<vis_RCase>(fromdeck.Table(2330), id)));
    }
    for (int id : ModelIds(fromop2.Table(2320))) {
      if (known.loadsdiffer.count(id)) continue;
      SCOPED_TRACE(testing::Message() << "load case " << id);
      const std::vector<double> a =
          ModelForceTotal(fromop2, ModelFind<vis_LCase>(fromop2.Table(2320), id));
      const std::vector<double> b =
          ModelForceTotal(fromdeck, ModelFind<vis_LCase>(fromdeck.Table(2320), id));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[size_t(k)], b[size_t(k)], 1e-3) << k;
    }
    vdm_NASFilEnd(deck);
    vdm_NASLibEnd(lib);
  }
}

TEST(NASLibModelRealFiles, LoadedThroughTheLibraryManager)
{
  const std::string path = ModelRealDir() + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  int error = 0;
  vdm_NASLib* lib = ModelOpen(path, &error);
  ASSERT_EQ(error, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  // The coordinate system of the file loads too (it used to read as
  // zeros, a system type the kit refuses).
  ErrorRecorder errors;
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  EXPECT_EQ(errors.Count(), 0u);
  vsy_HashTable* systems = nullptr;
  vis_ModelGetHashTable(model, 2100, &systems);
  EXPECT_NE(ModelFind<void>(systems, 1), nullptr);
  auto table = [&](int type) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    return t;
  };
  vsy_HashTable* props = table(2300);
  EXPECT_NE(props, nullptr);
  vis_EProp* shell = ModelFind<vis_EProp>(props, 4);
  EXPECT_EQ(ModelPropName(shell), "PSHELL PID_4");
  EXPECT_NEAR(ModelPropDoubles(shell, 7, 1)[0], 0.25, 1e-7);
  EXPECT_NEAR(ModelPropDoubles(ModelFind<vis_EProp>(props, 3), 14, 1)[0], 0.1, 1e-7);
  EXPECT_NEAR(ModelDoubles(ModelFind<vis_MProp>(table(2310), 1), 1, 1)[0], 2.9e7, 1.0);
  EXPECT_EQ(ModelRestraints(lib, ModelFind<vis_RCase>(table(2330), 2)).size(), 13u);
  vis_LCase* lc = ModelFind<vis_LCase>(table(2320), 10000);
  EXPECT_NE(lc, nullptr);
  int node = 0;
  vis_IdTranIndex(lib->nodeidtran, 13, &node);
  double force[3] = {};
  if (lc) vis_LCaseConcdv(lc, node, 1, force);
  EXPECT_DOUBLE_EQ(force[2], 10000.0);
  vsy_List* sprops = nullptr;
  vis_ModelGetList(model, 2280, &sprops);
  int count = 0;
  if (sprops) vsy_ListCount(sprops, &count);
  EXPECT_EQ(count, 1);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
  vdm_NASLibEnd(lib);
}

}  // namespace
