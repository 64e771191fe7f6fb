// Element data: smoothed node normals of faces, key export, the precision
// rule once values exist, and element values however they are stored.
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemDat_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"

namespace vis_elemdat_test {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;

struct ED {
  vis_ElemDat* p = vis_ElemDatBegin();
  ED() = default;
  ED(const ED&) = delete;
  ED& operator=(const ED&) = delete;
  ~ED() { vis_ElemDatEnd(p); }
  operator vis_ElemDat*() const { return p; }
};

// Face normals per node of the mesh's faces.
void FaceNormals(ED& d, KitModel& m, int childtype)
{
  vis_ElemDatSetObject(d, 2070, m.gridfun);
  vis_ElemDatDef(d, 4, 3, childtype, 1);
}

// The stored normal of shell element e at its face node position q.
std::vector<float> At(vis_ElemDat* d, int e, int q)
{
  float v[12] = {0};
  vis_ElemDatData(d, e, 1, v);
  return {v[3 * q], v[3 * q + 1], v[3 * q + 2]};
}

void ExpectDir(const std::vector<float>& v, double x, double y, double z)
{
  EXPECT_NEAR(v[0], x, 1e-6);
  EXPECT_NEAR(v[1], y, 1e-6);
  EXPECT_NEAR(v[2], z, 1e-6);
}

TEST(vis_ElemDat, ShellNormalsAcrossTheFeatureAngle)
{
  const double d10 = 10 * 3.141592653589793 / 180, d80 = 80 * 3.141592653589793 / 180;
  // Folded by 20 degrees, below the default 30: the fold nodes 14 and 15
  // take the average on both shells; the other nodes keep their own.
  {
    KitModel m(20.0);
    ED d;
    FaceNormals(d, m, 1);
    vis_ElemDatNormal(d, nullptr);
    ASSERT_EQ(vis_ElemDatError(d), 0);
    ExpectDir(At(d, 3, 0), 0, 0, 1);                           // node 13
    ExpectDir(At(d, 3, 1), -std::sin(d10), 0, std::cos(d10));  // node 14
    ExpectDir(At(d, 4, 0), -std::sin(d10), 0, std::cos(d10));  // node 14
    ExpectDir(At(d, 4, 3), -std::sin(d10), 0, std::cos(d10));  // node 15
    ExpectDir(At(d, 4, 1), -std::sin(2 * d10), 0, std::cos(2 * d10));
    // A feature angle below the fold keeps the faces apart.
    vis_ElemDatSetParamf(d, 1, 15.0f);
    vis_ElemDatNormal(d, nullptr);
    ExpectDir(At(d, 3, 1), 0, 0, 1);
    // No feature angle: the plain face normals.
    vis_ElemDatSetParamf(d, 1, 0.0f);
    vis_ElemDatNormal(d, nullptr);
    ExpectDir(At(d, 4, 0), -std::sin(2 * d10), 0, std::cos(2 * d10));
  }
  // Folded by 80 degrees: each shell keeps its own normal.
  {
    KitModel m(80.0);
    ED d;
    FaceNormals(d, m, 1);
    vis_ElemDatSetParami(d, 3, 1);  // interpolation keeps corner normals
    vis_ElemDatNormal(d, nullptr);
    ExpectDir(At(d, 3, 1), 0, 0, 1);
    ExpectDir(At(d, 4, 0), -std::sin(d80), 0, std::cos(d80));
    // The hexahedra's faces at a corner stay apart; coplanar sides of the
    // two hexahedra share one normal.
    float v[12];
    int n = 0;
    vis_ElemDatGetNum(d, &n, &n);
    EXPECT_EQ(n, 14);  // six faces per hexahedron and one per shell
    vis_ElemDatData(d, 1, 1, v);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(std::fabs(v[3 * k]) + std::fabs(v[3 * k + 1]) + std::fabs(v[3 * k + 2]), 1.0,
                  1e-6);
  }
  // One value per face: the normal at its first node.
  {
    KitModel m(20.0);
    ED d;
    FaceNormals(d, m, 0);
    vis_ElemDatNormal(d, nullptr);
    ExpectDir(At(d, 4, 0), -std::sin(2 * d10), 0, std::cos(2 * d10));
  }
  // Only the faces of the group.
  {
    KitModel m(20.0);
    ED d;
    FaceNormals(d, m, 1);
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, 4, 4, 3);
    vis_GroupSetEntFlag(g, 3, 1, 1);
    vis_ElemDatNormal(d, g);
    int flag = 1;
    vis_ElemDatExist(d, 4, 1, &flag);
    EXPECT_EQ(flag, 0);
    ExpectDir(At(d, 3, 1), 0, 0, 1);  // alone, nothing to average with
    vis_GroupDef(g, 9, 4, 3);
    ErrorRecorder rec;
    vis_ElemDatNormal(d, g);
    EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatNormal", SYS_ERROR_VALUE, ""}));
    vis_GroupEnd(g);
  }
}

TEST(vis_ElemDat, NormalsRefuseOtherData)
{
  KitModel m;
  ED d;
  ErrorRecorder rec;
  vis_ElemDatSetObject(d, 2070, m.gridfun);
  vis_ElemDatDef(d, 4, 4, 1, 1);
  vis_ElemDatNormal(d, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatNormal", SYS_ERROR_OPERATION, ""}));
  vis_ElemDatDef(d, 4, 3, 1, 1);
  vis_ElemDatSetComplexMode(d, 5);
  vis_ElemDatSetComplexMode(d, 1);
  vis_ElemDatNormal(d, nullptr);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_ElemDatNormal", SYS_ERROR_OPERATION, "Complex data not supported"}));
  vis_ElemDatSetParami(d, 1, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatSetParami", SYS_ERROR_ENUM, "type= 1"}));
  vis_ElemDatSetParamf(d, 2, 1.0f);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatSetParamf", SYS_ERROR_ENUM, "type= 2"}));
  EXPECT_EQ(vis_ElemDatError(d), SYS_ERROR_ENUM);
}

TEST(vis_ElemDat, KeysToAnIdTable)
{
  KitModel m;
  ED d;
  vis_ElemDatSetObject(d, 2070, m.gridfun);
  vis_ElemDatDef(d, 4, 3, 0, 0);
  const float one = 1;
  const std::set<std::pair<int, int>> keys = {{3, 1}, {1, 2}, {2, 6}, {1, 5}};
  for (const auto& k : keys) vis_ElemDatSetData(d, k.first, k.second, &one);
  vis_IdTran* t = vis_IdTranBegin();
  vis_IdTranSetId(t, 9, 9);
  vis_ElemDatIdTran(d, 1, t);
  int n = 0, parent = 0, child = 0;
  vis_IdTranInq(t, &n);
  vis_IdTranGetEntType(t, &parent, &child);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(parent, 4);
  EXPECT_EQ(child, 3);
  std::set<std::pair<int, int>> got;
  for (int i = 1; i <= n; ++i) {
    int id = 0, no = 0;
    vis_IdTranGetId(t, i, &id);
    vis_IdTranGetEnt(t, i, &no);
    got.insert({id, no});
  }
  EXPECT_EQ(got, keys);

  // Per-node element data: the id table refuses child type 1 itself and
  // still gets the ids.
  ED e;
  vis_ElemDatSetObject(e, 2070, m.gridfun);
  vis_ElemDatDef(e, 4, 4, 1, 0);
  const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  vis_ElemDatSetData(e, 2, 0, eight);
  ErrorRecorder rec;
  vis_ElemDatIdTran(e, 1, t);
  EXPECT_EQ(rec.Last(), (Report{"vis_IdTranSetEntType", SYS_ERROR_ENUM, "childtype= 1"}));
  int id = 0;
  vis_IdTranGetId(t, 1, &id);
  EXPECT_EQ(id, 2);
  vis_ElemDatIdTran(e, 2, t);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatIdTran", SYS_ERROR_ENUM, "oper= 2"}));
  vis_IdTranEnd(t);
}

// Stored arrays have the width of the precision they were made in: a later
// change would read floats as doubles.
TEST(vis_ElemDat, PrecisionFixedOnceValuesExist)
{
  KitModel m;
  ED d;
  vis_ElemDatSetObject(d, 2070, m.gridfun);
  vis_ElemDatPre(d, 4);
  vis_ElemDatDef(d, 4, 4, 0, 1);
  const double v[3] = {1.5, 2.5, 3.5};
  vis_ElemDatSetDatadv(d, 1, 0, v);
  ErrorRecorder rec;
  vis_ElemDatPre(d, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatPre", SYS_ERROR_OPERATION, "Values stored, ipre= 2"}));
  EXPECT_EQ(vis_ElemDatError(d), SYS_ERROR_OPERATION);
  int ipre = 0;
  vis_ElemDatGetPre(d, &ipre);
  EXPECT_EQ(ipre, 4);
  double back[3];
  vis_ElemDatDatadv(d, 1, 0, back);
  EXPECT_EQ(back[2], 3.5);
  // Once cleared, or into a copy, the precision may change.
  ED copy;
  vis_ElemDatSetObject(copy, 2070, m.gridfun);
  vis_ElemDatDef(copy, 2, 4, 0, 1);
  const float f[3] = {1, 2, 3};
  vis_ElemDatSetData(copy, 1, 0, f);
  vis_ElemDatCopy(copy, d);
  vis_ElemDatDatadv(copy, 1, 0, back);
  EXPECT_EQ(back[0], 1.5);
  vis_ElemDatClear(d);
  vis_ElemDatPre(d, 2);
  vis_ElemDatGetPre(d, &ipre);
  EXPECT_EQ(ipre, 2);
}

// Element values are kept by element index up to the declared count and
// somewhat past it; ids far beyond it go to the sparse table. Both must read
// back alike, with imaginary parts added late, in both precisions, per
// element and per element node.
TEST(vis_ElemDat, ElementValuesReadBackWhereverTheyAreKept)
{
  constexpr int kFar = 1 << 30;
  ErrorRecorder rec;  // per-node counts of ids the mesh lacks ask it in vain
  struct Case {
    int ipre, child, datatype;
  } const cases[] = {{2, 0, 1}, {4, 0, 1}, {2, 1, 0}, {4, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "ipre " << k.ipre << " child " << k.child);
    KitModel m;
    ED d;
    vis_ElemDatSetObject(d, 2070, m.gridfun);
    vis_ElemDatPre(d, k.ipre);
    vis_ElemDatDef(d, 4, 4, k.child, k.datatype);
    const int rows = k.datatype == 1 ? 3 : 1;
    // Values per element: per-node data has 8 nodes on the hexahedra, 4 on
    // the shells and none on ids the mesh lacks.
    auto count = [&](int e) {
      if (k.child == 0) return rows;
      return rows * (e <= 2 ? 8 : e <= 4 ? 4 : 0);
    };
    auto value = [](int e, int i, int part) { return double(e % 1000) + 0.25 * i + 100 * part; };
    const std::vector<int> ids = {4, 2, 5, 1030, kFar};
    for (int e : ids) {
      std::vector<double> v(size_t(count(e) > 0 ? count(e) : 1));
      for (size_t i = 0; i < v.size(); ++i) v[i] = value(e, int(i), 0);
      vis_ElemDatSetDatadv(d, e, 7, v.data());
    }
    // The imaginary part of one element after the others were stored.
    vis_ElemDatSetComplexMode(d, 3);
    std::vector<double> im(size_t(count(2)));
    for (size_t i = 0; i < im.size(); ++i) im[i] = value(2, int(i), 1);
    vis_ElemDatSetDatadv(d, 2, 0, im.data());
    vis_ElemDatSetComplexMode(d, 5);
    EXPECT_EQ(vis_ElemDatError(d), 0);

    auto check = [&](vis_ElemDat* q) {
      int nval = 0, nent = 0, nument = 0, pt = 0, ct = 0, dt = 0;
      vis_ElemDatGetNum(q, &nval, &nent);
      vis_ElemDatInq(q, &nument, &pt, &ct, &dt);
      int expect = 0;
      for (int e : ids) expect += count(e);
      EXPECT_EQ(nent, int(ids.size()));
      EXPECT_EQ(nval, expect);
      EXPECT_EQ(nument, kFar);
      for (int e : {1, 2, 3, 4, 5, 6, 1030, 5000, kFar}) {
        const bool stored = std::find(ids.begin(), ids.end(), e) != ids.end();
        int flag = -1;
        vis_ElemDatExist(q, e, 0, &flag);
        EXPECT_EQ(flag, stored ? 1 : 0) << e;
        std::vector<double> got(size_t(2 * 24 + 2), -1.0);
        vis_ElemDatDatadv(q, e, 0, got.data());
        for (int i = 0; i < count(e); ++i) {
          EXPECT_EQ(got[size_t(2 * i)], stored ? value(e, i, 0) : 0.0) << e << " " << i;
          EXPECT_EQ(got[size_t(2 * i + 1)], e == 2 ? value(e, i, 1) : 0.0) << e << " " << i;
        }
        EXPECT_EQ(got[size_t(2 * count(e))], -1.0) << "written past the values of " << e;
      }
      // The id table: elements in place by ascending id, then the far one.
      vis_IdTran* t = vis_IdTranBegin();
      vis_ElemDatIdTran(q, 1, t);
      int n = 0;
      vis_IdTranInq(t, &n);
      std::vector<int> listed;
      for (int i = 1; i <= n; ++i) {
        int id = 0;
        vis_IdTranGetId(t, i, &id);
        listed.push_back(id);
      }
      vis_IdTranEnd(t);
      EXPECT_EQ(listed, (std::vector<int>{2, 4, 5, 1030, kFar}));
    };
    check(d);
    // A copy holds the same, and the source cleared holds nothing.
    ED copy;
    vis_ElemDatSetObject(copy, 2070, m.gridfun);
    vis_ElemDatCopy(copy, d);
    EXPECT_EQ(vis_ElemDatError(copy), 0);
    check(copy);
    vis_ElemDatClear(d);
    int nval = -1, nent = -1, flag = -1;
    vis_ElemDatGetNum(d, &nval, &nent);
    vis_ElemDatExist(d, 2, 0, &flag);
    EXPECT_EQ(nval + nent + flag, 0);
  }
}

// Values placed straight into the pools read back as stored ones do, with
// the same counts; an entry that must not take that road is refused and
// left to vis_ElemDatSetDatadv: one stored before, one past the declared
// count, single precision, imaginary parts, no grid function.
TEST(vis_ElemDat, PlacedElementValuesReadBackAsStoredOnes)
{
  KitModel m;
  ED d;
  vis_ElemDatSetObject(d, 2070, m.gridfun);
  vis_ElemDatPre(d, 4);
  vis_ElemDatDef(d, 4, 4, 1, 1);  // a vector at each node
  ASSERT_TRUE(vis_elemdat::Reserve(d, 2 * 12));
  const double stored[3] = {1, 2, 3};
  std::vector<double> two(24);
  for (size_t i = 0; i < two.size(); ++i) two[i] = 0.5 * double(i);
  vis_ElemDatSetDatadv(d, 2, 0, two.data());
  for (int e : {4, 3}) {
    double* v = vis_elemdat::PlaceElemdv(d, e, 12);
    ASSERT_NE(v, nullptr) << e;
    for (int i = 0; i < 12; ++i) v[i] = 10.0 * e + stored[i % 3];
  }
  EXPECT_EQ(vis_elemdat::PlaceElemdv(d, 3, 12), nullptr);  // stored before
  EXPECT_EQ(vis_elemdat::PlaceElemdv(d, 2, 24), nullptr);
  EXPECT_EQ(vis_elemdat::PlaceElemdv(d, 5, 12), nullptr);  // past the declared count
  EXPECT_EQ(vis_elemdat::PlaceElemdv(d, 0, 12), nullptr);
  EXPECT_EQ(vis_ElemDatError(d), 0);
  int nval = 0, nent = 0;
  vis_ElemDatGetNum(d, &nval, &nent);
  EXPECT_EQ(nval, 24 + 2 * 12);
  EXPECT_EQ(nent, 3);
  ED copy;
  vis_ElemDatSetObject(copy, 2070, m.gridfun);
  vis_ElemDatCopy(copy, d);
  for (vis_ElemDat* q : {d.p, copy.p}) {
    for (int e : {3, 4}) {
      std::vector<double> got(13, -1.0);
      vis_ElemDatDatadv(q, e, 0, got.data());
      for (int i = 0; i < 12; ++i) EXPECT_EQ(got[size_t(i)], 10.0 * e + stored[i % 3]) << e;
      EXPECT_EQ(got[12], -1.0);
    }
    std::vector<double> got(24);
    vis_ElemDatDatadv(q, 2, 0, got.data());
    EXPECT_EQ(got, two);
  }
  // A copy keeps in place what its source kept, past the source's count of
  // elements after one far store: a value placed there is counted as a stored
  // one would be.
  vis_ElemDatSetDatadv(d, 5, 0, two.data());
  ED far;
  vis_ElemDatSetObject(far, 2070, m.gridfun);
  vis_ElemDatCopy(far, d);
  double* v7 = vis_elemdat::PlaceElemdv(far, 7, 12);
  ASSERT_NE(v7, nullptr);
  std::fill(v7, v7 + 12, 7.0);
  int nument = 0, parent = 0, child = 0, type = 0;
  vis_ElemDatInq(far, &nument, &parent, &child, &type);
  EXPECT_EQ(nument, 7);
  // Objects whose entries take the general road.
  ED single, complex, bare;
  for (vis_ElemDat* q : {single.p, complex.p, bare.p}) {
    if (q != bare.p) vis_ElemDatSetObject(q, 2070, m.gridfun);
    vis_ElemDatPre(q, q == single.p ? 2 : 4);
    vis_ElemDatDef(q, 4, 4, 1, 1);
  }
  vis_ElemDatSetComplexMode(complex, 3);
  for (vis_ElemDat* q : {single.p, complex.p, bare.p})
    EXPECT_EQ(vis_elemdat::PlaceElemdv(q, 3, 12), nullptr);
}

// Storing element values under each failing allocation in turn: the store
// reports a memory failure or succeeds, what was stored before still reads
// back, and nothing leaks.
TEST(vis_ElemDat, EveryFailingAllocationOfAStoreLeavesTheRestIntact)
{
  KitModel m;
  auto run = [&](long failAt, bool* failed) {
    kittest::CountingHooks hooks(failAt);
    vsy_ErrorSetFunc([](const char*, int, const char*) {});
    if (vis_ElemDat* d = vis_ElemDatBegin()) {
      vis_ElemDatSetObject(d, 2070, m.gridfun);
      vis_ElemDatDef(d, 4, 4, 1, 0);
      bool ok = vis_ElemDatError(d) == 0;
      std::vector<float> v(8);
      for (int e : {1, 3, 4, 2, 3000, 1 << 28}) {
        for (int i = 0; i < 8; ++i) v[size_t(i)] = float(10 * (e % 1000) + i);
        vis_ElemDatSetComplexMode(d, e == 3 ? 5 : 1);
        vis_ElemDatSetData(d, e, 0, v.data());
        if (vis_ElemDatError(d) != 0) ok = false;
        // Element 1 was stored first: it reads back whatever failed later.
        float back[8] = {};
        vis_ElemDatSetComplexMode(d, 1);
        vis_ElemDatData(d, 1, 0, back);
        int flag = 0;
        vis_ElemDatExist(d, 1, 0, &flag);
        if (flag) EXPECT_EQ(back[7], 17.0f);
      }
      *failed = !ok;
      vis_ElemDatEnd(d);
    } else {
      *failed = true;
    }
    EXPECT_TRUE(kittest::g_hooks.live.empty()) << "failing allocation " << failAt;
    EXPECT_EQ(kittest::g_hooks.foreignFrees, 0);
    vsy_ErrorSetFunc(nullptr);
    return kittest::g_hooks.calls;
  };
  bool failed = false;
  const long total = run(0, &failed);
  EXPECT_FALSE(failed);
  EXPECT_GT(total, 6);
  for (long at = 1; at <= total; ++at) {
    run(at, &failed);
    EXPECT_TRUE(failed) << "failing allocation " << at << " went unreported";
  }
}

}  // namespace vis_elemdat_test

namespace vis_elemdat_listing_test {

TEST(vis_ElemDat, Listing)
{
  kittest::KitModel m;
  vis_elemdat_test::ED d;
  vis_ElemDatSetObject(d, 2070, m.gridfun);
  vis_ElemDatDef(d, 4, 3, 1, 0);
  vis_ElemDatSetComplexMode(d, 5);
  const float v[8] = {1, -1, 2, -2, 3, -3, 4, -4};
  vis_ElemDatSetData(d, 4, 1, v);
  const std::string out =
      kittest::printed([](void* q) { vis_ElemDatPrint(static_cast<vis_ElemDat*>(q)); }, d.p);
  EXPECT_EQ(out,
            "\n ElemDat Object:\n"
            " ipre     = 2\n"
            " nument   = 4\n"
            " enttype  = 3\n"
            " subtype  = 1\n"
            " datatype = 0\n"
            " nrows    = 1\n"
            "elemdat data\n"
            "element 4\n"
            " face 1\n"
            "          14 v=  1.0000e+00 -1.0000e+00(i)\n"
            "          17 v=  2.0000e+00 -2.0000e+00(i)\n"
            "          18 v=  3.0000e+00 -3.0000e+00(i)\n"
            "          15 v=  4.0000e+00 -4.0000e+00(i)\n");
}

}  // namespace vis_elemdat_listing_test
