#include "vdm/vdm_NASFilPropGen.h"

#include "ConnectTestSupport.h"
#include "EPropTestValues.h"
#include "OwningHashTable.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using kittest::ConnectPtr;
using GenPropTable = kittest::OwningHashTable<vis_EProp, vis_EPropEnd>;

// The two dictionaries of a library; the property dictionary's entries are
// ended here unless a property table took them over.
struct GenDicts {
  vsy_Dictionary* dict = vsy_DictionaryBegin();
  vsy_Dictionary* values = vsy_DictionaryBegin();
  bool resolved = false;
  ~GenDicts()
  {
    if (!resolved) {
      std::set<void*> ended;
      vsy_DictionaryInitIter(dict);
      const char* name;
      void* data;
      for (vsy_DictionaryNextIter(dict, &name, &data); name;
           vsy_DictionaryNextIter(dict, &name, &data))
        if (ended.insert(data).second) vis_EPropEnd(static_cast<vis_EProp*>(data));
    }
    vsy_DictionaryEnd(dict);
    vsy_DictionaryEnd(values);
  }
  vis_EProp* Get(const std::string& key) const
  {
    void* data = nullptr;
    vsy_DictionaryLookup(dict, key.c_str(), &data);
    return static_cast<vis_EProp*>(data);
  }
};

int GenAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// Element index of row `row` with a point or line on nodes 1 and 2.
int GenElem(vis_Connect* c, int index, int row, int eid, int pid, int shape)
{
  int nodes[20] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int maxi = shape == 0 ? 1 : 0;
  vdm_NASFil_DefElem(c, index, row, eid, 0, pid, shape, maxi, 0, 0, nodes);
  return index;
}

TEST(NASFilPropGen, MassesShareByTheirPrintedValues)
{
  ConnectPtr c;
  vis_ConnectDef(c, 8, 4);
  GenDicts d;
  const double X[3] = {0, 0, 0}, I[6] = {0, 0, 0, 0, 0, 0}, X2[3] = {0, 0.5, 0};
  const struct {
    double mass;
    const double* offset;
    int number;
  } cases[] = {
      {1.0, X, 1},
      {1.00000001, X, 1},  // the eighth digit: the same printed text
      {1.000001, X, 2},
      {1.0, X2, 3},
  };
  int e = 0;
  for (const auto& k : cases) {
    ++e;
    GenElem(c, e, 32, 100 + e, 0, 0);
    ASSERT_EQ(vdm_NASFil_PropCONM2(d.dict, d.values, c, k.mass, k.offset, I), 0);
    EXPECT_EQ(GenAssoc(c, 15, e), k.number) << e;
  }
  vis_EProp* plain = d.Get("CONM2    1 0");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(kittest::EPropReal(plain, 51, 2), 1.0);
  EXPECT_FALSE(kittest::EPropHas(plain, 52));
  EXPECT_FALSE(kittest::EPropHas(plain, 53));
  EXPECT_EQ(kittest::EPropReal(d.Get("CONM2    3 0"), 52, 1), 0.5);
  int count = 0;
  vsy_DictionaryCount(d.dict, &count);
  EXPECT_EQ(count, 3);
}

TEST(NASFilPropGen, RodsSpringsDampersAndScalarMasses)
{
  ConnectPtr c;
  vis_ConnectDef(c, 8, 8);
  GenDicts d;
  GenElem(c, 1, 33, 1, 0, 1);
  ASSERT_EQ(vdm_NASFil_PropCONROD(d.dict, d.values, c, 3, 2.0, 0, 0, 0), 0);
  GenElem(c, 2, 33, 2, 0, 1);
  ASSERT_EQ(vdm_NASFil_PropCONROD(d.dict, d.values, c, 3, 2.0, 0.5, 0.1, 0), 0);
  EXPECT_EQ(vis_EPropError(d.Get("CONROD   1 0")), 0);
  int type = 0;
  vis_EPropInq(d.Get("CONROD   1 0"), &type);
  EXPECT_EQ(type, 5);
  vis_EPropInq(d.Get("CONROD   2 0"), &type);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(kittest::EPropReal(d.Get("CONROD   2 0"), 29), 0.1);
  EXPECT_FALSE(kittest::EPropHas(d.Get("CONROD   2 0"), 11));

  GenElem(c, 3, 8, 3, 7, 1);  // CELAS1 naming PELAS 7
  ASSERT_EQ(vdm_NASFil_PropCELAS(d.dict, d.values, c, 8, 7, 0, 0, 0, 1, 2), 0);
  vis_EProp* celas1 = d.Get("CELAS1   3 7");
  ASSERT_NE(celas1, nullptr);
  EXPECT_FALSE(kittest::EPropHas(celas1, 47));
  EXPECT_EQ(kittest::EPropInt(celas1, 50), 2);
  GenElem(c, 4, 9, 4, 0, 1);  // CELAS2 keeps zero damping and stress coefficient
  ASSERT_EQ(vdm_NASFil_PropCELAS(d.dict, d.values, c, 9, 0, 50, 0, 0, 3, 3), 0);
  vis_EProp* celas2 = d.Get("CELAS2   4 0");
  ASSERT_NE(celas2, nullptr);
  EXPECT_TRUE(kittest::EPropHas(celas2, 137));
  EXPECT_TRUE(kittest::EPropHas(celas2, 65));
  EXPECT_EQ(kittest::EPropReal(celas2, 47), 50.0);

  GenElem(c, 5, 17, 5, 0, 1);
  ASSERT_EQ(vdm_NASFil_PropCDAMP(d.dict, d.values, c, 17, 0, 0.25, 1, 0), 0);
  EXPECT_EQ(kittest::EPropReal(d.Get("CDAMP2   5 0"), 48), 0.25);
  GenElem(c, 6, 15, 6, 0, 1);
  ASSERT_EQ(vdm_NASFil_PropCMASS(d.dict, d.values, c, 15, 0, 4.0, 0, 0), 0);
  vis_EProp* cmass4 = d.Get("CMASS4   6 0");
  EXPECT_EQ(kittest::EPropReal(cmass4, 51), 4.0);
  EXPECT_FALSE(kittest::EPropHas(cmass4, 49));
  double m[21] = {};
  m[0] = m[2] = m[5] = 9.0;
  GenElem(c, 7, 31, 7, 0, 0);
  ASSERT_EQ(vdm_NASFil_PropCONM1(d.dict, d.values, c, m), 0);
  EXPECT_EQ(kittest::EPropReal(d.Get("CONM1    7 0"), 54, 5), 9.0);
}

TEST(NASFilPropGen, RigidElementsShareOnlyWholePatterns)
{
  ConnectPtr c;
  vis_ConnectDef(c, 20, 4);
  GenDicts d;
  std::vector<int> indep(14, 123456), dep(14, 123456), other = dep;
  other[11] = 123;  // only the twelfth pair differs
  const double w[3] = {1.0, 2.0, 3.0};
  const int in3[3] = {0, 123, 123}, dep3[3] = {123456, 0, 0};
  // each helper marks the last element, so it follows its element
  int e = 0;
  auto rigid = [&](int row, int n, const int* a, const int* b, const double* ws) {
    ++e;
    GenElem(c, e, row, e, 0, 0);
    return vdm_NASFil_PropRigid(d.dict, d.values, c, row, n, a, b, ws);
  };
  ASSERT_EQ(rigid(41, 14, indep.data(), dep.data(), nullptr), 0);
  ASSERT_EQ(rigid(41, 14, indep.data(), dep.data(), nullptr), 0);
  ASSERT_EQ(rigid(41, 14, indep.data(), other.data(), nullptr), 0);
  ASSERT_EQ(rigid(42, 3, in3, dep3, w), 0);
  EXPECT_EQ(GenAssoc(c, 15, 1), 1);
  EXPECT_EQ(GenAssoc(c, 15, 2), 1);
  EXPECT_EQ(GenAssoc(c, 15, 3), 2);
  EXPECT_EQ(kittest::EPropInt(d.Get("RBE2     2 0"), 86, 11), 123);
  EXPECT_EQ(kittest::EPropInt(d.Get("RBE2     1 0"), 86, 11), 123456);
  vis_EProp* rbe3 = d.Get("RBE3     3 0");
  ASSERT_NE(rbe3, nullptr);
  EXPECT_EQ(kittest::EPropInt(rbe3, 83), 3);
  EXPECT_EQ(kittest::EPropReal(rbe3, 84, 2), 3.0);
  EXPECT_EQ(kittest::EPropInt(rbe3, 85, 1), 123);
}

TEST(NASFilPropGen, SuperelementMarksItsElement)
{
  ConnectPtr c;
  vis_ConnectDef(c, 2, 1);
  GenDicts d;
  GenElem(c, 1, 97, 1, 0, 0);
  ASSERT_EQ(vdm_NASFil_PropSUPER(d.dict, d.values, c, 42), 0);
  EXPECT_EQ(GenAssoc(c, 10, 1), 42);
  EXPECT_EQ(GenAssoc(c, 15, 1), 1);
  int words[2] = {GenAssoc(c, 31, 1), GenAssoc(c, 32, 1)};
  unsigned char bytes[8];
  for (int k = 0; k < 8; ++k)
    bytes[k] = static_cast<unsigned char>(unsigned(words[k / 4]) >> (8 * (k % 4)));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 8), std::string("SUPER \0\0", 8));
  vis_EProp* p = d.Get("SUPER  1 0");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kittest::EPropInt(p, 126), 42);
  EXPECT_EQ(kittest::EPropReal(p, 129, 4), 1.0);
  EXPECT_EQ(kittest::EPropReal(p, 129, 1), 0.0);
}

std::string GenName(vis_EProp* p)
{
  char name[96] = {};
  vis_EPropGetName(p, name);
  return name;
}

int GenId(vis_EProp* p)
{
  int id = 0;
  vis_EPropGetId(p, &id);
  return id;
}

TEST(NASFilPropGen, ResolutionNumbersNamesAndAttaches)
{
  ConnectPtr c;
  vis_ConnectDef(c, 8, 8);
  GenDicts d;
  GenElem(c, 1, 3, 1, 5, 3);   // CQUAD4, PSHELL 5 and PCOMP 5
  GenElem(c, 2, 3, 2, 20, 3);  // CQUAD4 in a part named already
  GenElem(c, 3, 32, 3, 0, 0);  // CONM2
  const double none3[3] = {}, none6[6] = {};
  ASSERT_EQ(vdm_NASFil_PropCONM2(d.dict, d.values, c, 2.0, none3, none6), 0);
  GenElem(c, 4, 8, 4, 7, 1);  // CELAS1 naming PELAS 7
  ASSERT_EQ(vdm_NASFil_PropCELAS(d.dict, d.values, c, 8, 7, 0, 0, 0, 1, 1), 0);
  GenElem(c, 5, 0, 5, 9, 7);    // CHEXA, PSOLID 9 with its material system
  GenElem(c, 6, 22, 6, 11, 1);  // CROD on a PROD without J
  GenElem(c, 7, 22, 7, 12, 1);  // CROD on a PROD with J
  GenElem(c, 8, 3, 8, 30, 3);   // CQUAD4 of PSHELL 30 alone
  vis_ConnectSetPartName(c, 20, "MY PART");

  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.dict, 5, 1, 1, 1, 0, 0.1, 0, 0, 0, 0, 0, 0, 0), 0);
  const int ply[1] = {1}, mid[1] = {1};
  const double t[1] = {0.1}, a[1] = {0};
  ASSERT_EQ(vdm_NASFil_PropPCOMP(d.dict, 2, 5, 0, 0.1, 0, 0, 1, ply, mid, t, a, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.dict, 20, 1, 1, 1, 0, 0.2, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.dict, 30, 1, 1, 1, 0, 0.3, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPELAS(d.dict, 7, 1000, 0.02, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropSolid(d.dict, "PSOLID  ", 9, 1, 1, 3, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPROD(d.dict, 11, 1, 1.0, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPROD(d.dict, 12, 1, 1.0, 0.5, 0, 0), 0);
  vis_EProp* pshell5 = d.Get("PSHELL   0 5");
  vis_EProp* pcomp5 = d.Get("PCOMP    0 5");
  vis_EProp* conm2 = d.Get("CONM2    1 0");
  vis_EProp* celas1 = d.Get("CELAS1   2 7");
  ASSERT_TRUE(pshell5 && pcomp5 && conm2 && celas1);

  GenPropTable table;
  d.resolved = true;  // the table ends the properties from here on
  ASSERT_EQ(vdm_NASFil_PropResolve(d.dict, d.values, table.p, c), 0);

  // one of the two cards of id 5 keeps it, the other moves above id 30
  const int ids5[2] = {GenId(pshell5), GenId(pcomp5)};
  EXPECT_TRUE((ids5[0] == 5) != (ids5[1] == 5)) << ids5[0] << " " << ids5[1];
  EXPECT_EQ(GenName(pshell5), "PSHELL PID_5");
  EXPECT_EQ(GenName(pcomp5), "PCOMP PID_5");
  const std::set<int> generated = {ids5[0] == 5 ? ids5[1] : ids5[0], GenId(conm2), GenId(celas1)};
  EXPECT_EQ(generated, (std::set<int>{31, 32, 33}));
  EXPECT_EQ(GenName(conm2), "CONM2 PID_" + std::to_string(GenId(conm2)));
  EXPECT_EQ(GenName(celas1), "CELAS1 PID_7");
  EXPECT_EQ(kittest::EPropReal(celas1, 47), 1000.0);
  EXPECT_EQ(kittest::EPropReal(celas1, 137), 0.02);
  EXPECT_FALSE(kittest::EPropHas(celas1, 65));
  EXPECT_EQ(table[GenId(pcomp5)], pcomp5);

  // CQUAD4 elements take the composite, tried before the shell
  EXPECT_EQ(GenAssoc(c, 2, 1), GenId(pcomp5));
  EXPECT_EQ(GenAssoc(c, 3, 1), GenId(pcomp5));
  char part[81];
  vis_ConnectPartName(c, GenId(pcomp5), part);
  EXPECT_STREQ(part, "PCOMP PID_5");
  vis_ConnectPartName(c, 20, part);
  EXPECT_STREQ(part, "MY PART");
  EXPECT_EQ(GenAssoc(c, 2, 8), 30);
  vis_ConnectPartName(c, 30, part);
  EXPECT_STREQ(part, "PSHELL PID_30");
  EXPECT_EQ(GenAssoc(c, 2, 3), GenId(conm2));
  EXPECT_EQ(GenAssoc(c, 2, 4), GenId(celas1));
  EXPECT_EQ(GenAssoc(c, 14, 5), 1);
  EXPECT_EQ(GenAssoc(c, 13, 5), 3);
  EXPECT_EQ(GenAssoc(c, 14, 8), 0);

  vdm_NASFil_RodToTruss(table.p, c, 8);
  EXPECT_EQ(GenAssoc(c, 0, 6), 5);
  EXPECT_EQ(GenAssoc(c, 12, 6), 0);
  EXPECT_EQ(GenAssoc(c, 0, 7), 4);
  EXPECT_EQ(GenAssoc(c, 12, 7), 1);
}

// Runs of elements that share a property id held by two cards: each element takes the
// card its own row names, whatever the element before took, and an id no card holds
// leaves its elements as they were.
TEST(NASFilPropGen, RunsOfOneIdTakeTheCardOfTheirOwnRow)
{
  ConnectPtr c;
  vis_ConnectDef(c, 8, 8);
  GenDicts d;
  const int rows[8] = {3, 3, 22, 22, 3, 3, 22, 3};  // CQUAD4 and CROD
  const int pids[8] = {5, 5, 5, 5, 5, 8, 8, 5};
  for (int e = 1; e <= 8; ++e) GenElem(c, e, rows[e - 1], e, pids[e - 1], rows[e - 1] == 3 ? 3 : 1);
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.dict, 5, 1, 1, 1, 0, 0.1, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPROD(d.dict, 5, 1, 1.0, 0, 0, 0), 0);
  vis_EProp* shell = d.Get("PSHELL   0 5");
  vis_EProp* rod = d.Get("PROD     0 5");
  ASSERT_TRUE(shell && rod);
  GenPropTable table;
  d.resolved = true;
  ASSERT_EQ(vdm_NASFil_PropResolve(d.dict, d.values, table.p, c), 0);
  ASSERT_NE(GenId(shell), GenId(rod));
  for (int e = 1; e <= 8; ++e) {
    SCOPED_TRACE(e);
    const int want = pids[e - 1] == 8 ? 8 : GenId(rows[e - 1] == 3 ? shell : rod);
    EXPECT_EQ(GenAssoc(c, 2, e), want);
  }
}

// Property ids a few apart and ids far apart are counted and marked by
// different stores: both resolve alike, generated ids above the largest.
TEST(NASFilPropGen, ResolutionOfCloseAndFarPropertyIds)
{
  for (const int far : {12, 2000000000}) {
    SCOPED_TRACE(far);
    ConnectPtr c;
    vis_ConnectDef(c, 8, 5);
    GenDicts d;
    GenElem(c, 1, 3, 1, 7, 3);    // CQUAD4 on PSHELL 7 alone
    GenElem(c, 2, 3, 2, far, 3);  // CQUAD4 on PSHELL far alone
    GenElem(c, 3, 3, 3, far, 3);
    GenElem(c, 4, 3, 4, 9, 3);   // PSHELL 9 and PCOMP 9
    GenElem(c, 5, 32, 5, 0, 0);  // CONM2
    const double none3[3] = {}, none6[6] = {};
    ASSERT_EQ(vdm_NASFil_PropCONM2(d.dict, d.values, c, 2.0, none3, none6), 0);
    for (int pid : {7, far, 9})
      ASSERT_EQ(vdm_NASFil_PropPSHELL(d.dict, pid, 1, 1, 1, 0, 0.1, 0, 0, 0, 0, 0, 0, 0), 0);
    const int ply[1] = {1}, mid[1] = {1};
    const double t[1] = {0.1}, a[1] = {0};
    ASSERT_EQ(vdm_NASFil_PropPCOMP(d.dict, 2, 9, 0, 0.1, 0, 0, 1, ply, mid, t, a, 0, 0), 0);
    vis_EProp* conm2 = d.Get("CONM2    1 0");
    ASSERT_NE(conm2, nullptr);
    GenPropTable table;
    d.resolved = true;
    ASSERT_EQ(vdm_NASFil_PropResolve(d.dict, d.values, table.p, c), 0);
    char part[81];
    for (int e : {1, 2, 3}) {
      const int pid = e == 1 ? 7 : far;
      EXPECT_EQ(GenAssoc(c, 2, e), pid);
      vis_ConnectPartName(c, pid, part);
      EXPECT_STREQ(part, ("PSHELL PID_" + std::to_string(pid)).c_str());
    }
    // the moved card of id 9 and the mass take the two ids above far
    const int moved = GenId(d.Get("PSHELL   0 9")) == 9 ? GenId(d.Get("PCOMP    0 9"))
                                                        : GenId(d.Get("PSHELL   0 9"));
    EXPECT_EQ((std::set<int>{moved, GenId(conm2)}), (std::set<int>{far + 1, far + 2}));
    EXPECT_EQ(GenAssoc(c, 2, 5), GenId(conm2));
    vis_ConnectPartName(c, GenId(conm2), part);
    EXPECT_STREQ(part, ("CONM2 PID_" + std::to_string(GenId(conm2))).c_str());
    EXPECT_EQ(GenAssoc(c, 2, 4), GenId(d.Get("PCOMP    0 9")));
  }
}

// An element of a generated property takes the property of its exact key:
// a number two cards share goes to each card's own, and neither a key that
// prints the number otherwise nor a number without a key attaches one.
TEST(NASFilPropGen, GeneratedNumbersResolveByTheirExactKey)
{
  ConnectPtr c;
  vis_ConnectDef(c, 8, 4);
  GenDicts d;
  GenElem(c, 1, 32, 1, 0, 0);  // CONM2, number 1 from its value text
  const double none3[3] = {}, none6[6] = {};
  ASSERT_EQ(vdm_NASFil_PropCONM2(d.dict, d.values, c, 2.0, none3, none6), 0);
  GenElem(c, 2, 8, 2, 7, 1);   // CELAS1 of PELAS 7, number 1 as well
  GenElem(c, 3, 32, 3, 0, 0);  // CONM2 numbers 3 and 4: no key prints them
  GenElem(c, 4, 32, 4, 0, 0);
  const int numbers[4] = {1, 1, 3, 4};
  for (int e = 1; e <= 4; ++e) vis_ConnectSetElemAssoc(c, 15, e, numbers[e - 1]);
  const char* const extra[2] = {"CELAS1   1 7", "CONM2    03 0"};
  for (const char* key : extra) {
    vis_EProp* p = vis_EPropBegin();
    vis_EPropDef(p, 1);
    vsy_DictionaryInsert(d.dict, key, p);
  }
  vis_EProp* conm2 = d.Get("CONM2    1 0");
  vis_EProp* celas1 = d.Get("CELAS1   1 7");
  ASSERT_TRUE(conm2 && celas1);

  GenPropTable table;
  d.resolved = true;
  ASSERT_EQ(vdm_NASFil_PropResolve(d.dict, d.values, table.p, c), 0);
  EXPECT_EQ(GenAssoc(c, 2, 1), GenId(conm2));
  EXPECT_EQ(GenAssoc(c, 2, 2), GenId(celas1));
  EXPECT_NE(GenId(conm2), GenId(celas1));
  EXPECT_EQ(GenAssoc(c, 2, 3), 0);
  EXPECT_EQ(GenAssoc(c, 2, 4), 0);
  char part[81];
  vis_ConnectPartName(c, GenId(celas1), part);
  EXPECT_STREQ(part, "CELAS1 PID_7");
}

}  // namespace
