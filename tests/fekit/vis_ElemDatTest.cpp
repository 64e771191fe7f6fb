// Element data: smoothed node normals of faces, key export, and the
// precision rule once values exist.
#include "vis/vis_ElemDat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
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
