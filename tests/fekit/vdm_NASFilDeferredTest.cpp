#include "vdm/vdm_NASFilDeferred.h"

#include "ConnectTestSupport.h"
#include "OwningHashTable.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kittest::ConnectPtr;

// A unit square in the x-y plane (nodes 1-4, user ids 101-104) with its
// mid-edge nodes (5-8), a point above it (9, user id 109, the orientation
// node) and a point along y (10); node 1 displaces in system 5, which turns
// x onto global y. Elements (user id = index + 1000):
//   1 CQUAD4 PSHELL 5   2 CQUAD4 PSHELL 5   3 CQUAD8 PSHELL 5
//   4 CQUAD4 PSOLID 6   5 CBAR 1-2          6 CBUSH 1-2
//   7 CQUAD4 2-3-4-1 (first edge along y)   8 CQUAD4 PSHELL 7 (Z1 given)
//   9 CQUAD 1-2-3-4 (2D continuum)          10 CBAR 10-1
struct DeferredModel {
  ConnectPtr c;
  kittest::OwningHashTable<vis_CoordSys, vis_CoordSysEnd> systems;
  kittest::OwningHashTable<vis_EProp, vis_EPropEnd> props;
  vsy_Concat* shells = nullptr;
  vsy_Concat* offsets = nullptr;
  vsy_Concat* orients = nullptr;
  vsy_Concat* mats = nullptr;
  int64_t positions = 0;

  DeferredModel()
  {
    const double xyz[10][3] = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0}, {0.5, 0, 0},
                               {1, 0.5, 0}, {0.5, 1, 0}, {0, 0.5, 0}, {0, 0, 5}, {0, 3, 0}};
    vis_ConnectDef(c, 10, 10);
    for (int n = 1; n <= 10; ++n)
      vdm_NASFil_DefNode(c, n, 1, 100 + n, 0, xyz[n - 1], n == 1 ? 5 : 0, 0, 0);
    const double origin[3] = {0, 0, 0}, turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    vdm_NASFil_DefCoordSysTriad(systems.p, 5, 1, origin, turned);
    struct {
      int row, pid, shape, maxi;
      std::vector<int> nodes;
    } elems[] = {
        {3, 5, 3, 0, {1, 2, 3, 4}},
        {3, 5, 3, 0, {1, 2, 3, 4}},
        {21, 5, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, 6, 3, 0, {1, 2, 3, 4}},
        {5, 0, 1, 0, {1, 2}},
        {59, 0, 1, 0, {1, 2}},
        {3, 5, 3, 0, {2, 3, 4, 1}},
        {3, 7, 3, 0, {1, 2, 3, 4}},
        {27, 0, 3, 2, {1, 2, 3, 4}},
        {5, 0, 1, 0, {10, 1}},
    };
    int e = 0;
    for (auto& el : elems) {
      ++e;
      vdm_NASFil_DefElem(c, e, el.row, 1000 + e, 1, el.pid, el.shape, el.maxi, 0, 0,
                         el.nodes.data());
    }
    vis_ConnectLngElemNode(c, &positions);
    vsy_Dictionary* d = vsy_DictionaryBegin();
    vdm_NASFil_PropPSHELL(d, 5, 1, 1, 1, 0, 0.2, 0, 0, 0, 0, 0, 0, 0);
    vdm_NASFil_PropPSHELL(d, 7, 1, 1, 1, 0, 0.2, 0, 0, 0, 1, 0, -0.05, 0);
    vdm_NASFil_PropSolid(d, "PSOLID  ", 6, 1, 0, 0, 0, 0);
    for (int pid : {5, 7}) {
      vis_EProp* p = nullptr;
      vdm_NASFil_PropFind(d, "PSHELL  ", 0, pid, &p);
      vsy_HashTableInsert(props.p, pid, p);
    }
    vis_EProp* solid = nullptr;
    vdm_NASFil_PropFind(d, "PSOLID  ", 0, 6, &solid);
    vsy_HashTableInsert(props.p, 6, solid);
    vsy_DictionaryEnd(d);
  }
  ~DeferredModel()
  {
    for (vsy_Concat* l : {shells, offsets, orients, mats}) vsy_ConcatEnd(l);
  }
  int64_t First(int e) const
  {
    int64_t at = 0;
    vis_ConnectIndElemNode64(c, e, &at);
    return at;
  }
  std::vector<double> Shell(int kind, int useProperty) const
  {
    std::vector<double> v(size_t(positions), -9);
    vdm_NASFil_ReadShellValues(shells, c, props.p, useProperty, kind, v.data());
    return v;
  }
  std::vector<double> At(const std::vector<double>& v, int e, int n) const
  {
    return std::vector<double>(v.begin() + First(e), v.begin() + First(e) + n);
  }
  int Assoc(int type, int e) const
  {
    int v = 0;
    vis_ConnectElemAssoc(c, type, 1, &e, &v);
    return v;
  }
};

TEST(NASFilDeferred, ShellThicknessesFibresAndOffsets)
{
  DeferredModel m;
  const double t1[4] = {0.1, 0, 0, 0}, none[4] = {0, 0, 0, 0}, quad8[4] = {0.1, 0.2, 0.3, 0.4};
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 1, 0, t1, 0.01), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 2, 0, none, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 3, 0, quad8, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 4, 0, none, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 8, 0, none, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 999, 0, t1, 0), 0);  // no such element

  const std::vector<double> thick = m.Shell(1050, 0);
  EXPECT_EQ(m.At(thick, 1, 4), std::vector<double>(4, 0.1));
  EXPECT_EQ(m.At(thick, 2, 4), std::vector<double>(4, 0.2));
  const std::vector<double> q8 = m.At(thick, 3, 8);
  const double want8[8] = {0.1, 0.2, 0.3, 0.4, 0.15, 0.25, 0.35, 0.25};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(q8[size_t(k)], want8[k], 1e-15) << k;
  EXPECT_EQ(m.At(thick, 4, 4), std::vector<double>(4, -9));  // a solid property: absent
  EXPECT_EQ(m.At(m.Shell(1050, 1), 1, 4), std::vector<double>(4, 0.2));

  const std::vector<double> bottom = m.Shell(1053, 0), top = m.Shell(1054, 0);
  EXPECT_EQ(m.At(bottom, 2, 4), std::vector<double>(4, -0.1));
  EXPECT_EQ(m.At(top, 2, 4), std::vector<double>(4, 0.1));
  EXPECT_EQ(m.At(bottom, 8, 4), std::vector<double>(4, -0.05));
  EXPECT_EQ(m.At(top, 8, 4), std::vector<double>(4, 0.1));
  EXPECT_EQ(m.At(m.Shell(1055, 0), 1, 4), std::vector<double>(4, 0.01));
  // one thickness at every corner and no offset is kept in the short form
  EXPECT_EQ(m.At(m.Shell(1055, 0), 2, 4), std::vector<double>(4, 0.0));
}

TEST(NASFilDeferred, BarAndBushOffsets)
{
  DeferredModel m;
  const double zero[3] = {0, 0, 0}, wa[3] = {0.1, 0, 0}, wb[3] = {0, 0, 0.2};
  ASSERT_EQ(vdm_NASFil_AddBeamOffsets(&m.offsets, 5, zero, zero), 0);
  EXPECT_EQ(m.offsets, nullptr);
  ASSERT_EQ(vdm_NASFil_AddBeamOffsets(&m.offsets, 5, wa, wb), 0);
  ASSERT_EQ(vdm_NASFil_AddBushOffset(&m.offsets, 6, -1, 0.3, zero), 0);
  vdm_NASFil_ApplyOffsets(m.offsets, m.c, m.systems.p);
  std::vector<double> v(size_t(m.positions) * 3, 0.0);
  vdm_NASFil_ReadOffsetVectors(m.offsets, m.c, v.data());
  const auto at = [&](int e, int end) {
    const size_t o = size_t(3 * (m.First(e) + end));
    return std::vector<double>(v.begin() + long(o), v.begin() + long(o) + 3);
  };
  // end A sits on node 1, whose system turns x onto y; end B is global
  EXPECT_EQ(at(5, 0), (std::vector<double>{0, 0.1, 0}));
  EXPECT_EQ(at(5, 1), (std::vector<double>{0, 0, 0.2}));
  EXPECT_NEAR(at(6, 0)[0], 0.3, 1e-15);
  EXPECT_NEAR(at(6, 1)[0], -0.7, 1e-15);
  EXPECT_EQ(at(6, 1)[1], 0.0);
}

TEST(NASFilDeferred, OrientationVectors)
{
  DeferredModel m;
  const double none[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  ASSERT_EQ(vdm_NASFil_AddOrient(&m.orients, m.c, 5, 109, none, 0), 0);
  EXPECT_EQ(m.Assoc(4, 5), -2);
  EXPECT_EQ(m.Assoc(30, 5), 109);
  // a vector in the first node's system (node 1: x onto global y)
  ASSERT_EQ(vdm_NASFil_AddOrient(&m.orients, m.c, 6, 0, x, 0), 0);
  // a system only: no record
  ASSERT_EQ(vdm_NASFil_AddOrient(&m.orients, m.c, 10, 0, none, 7), 0);
  EXPECT_EQ(m.Assoc(4, 10), 7);
  vdm_NASFil_ApplyOrient(m.orients, m.c, m.systems.p);
  std::vector<float> v(30, -1.0f);
  vdm_NASFil_ReadElemVectors(m.orients, m.c, v.data());
  EXPECT_EQ(std::vector<float>(v.begin() + 12, v.begin() + 15), (std::vector<float>{0, 0, 5}));
  EXPECT_EQ(std::vector<float>(v.begin() + 15, v.begin() + 18), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(std::vector<float>(v.begin() + 27, v.begin() + 30), std::vector<float>(3, -1.0f));
}

TEST(NASFilDeferred, MaterialOrientations)
{
  DeferredModel m;
  ASSERT_EQ(vdm_NASFil_AddMatOrient(&m.mats, m.c, 1, -1, 30), 0);  // THETA
  EXPECT_EQ(m.Assoc(13, 1), -26);
  EXPECT_EQ(m.Assoc(14, 1), 1);
  ASSERT_EQ(vdm_NASFil_AddMatOrient(&m.mats, m.c, 7, 0, 0), 0);      // MCID 0
  ASSERT_EQ(vdm_NASFil_AddMatOrient(&m.mats, m.c, -1002, 5, 0), 0);  // MATCID by user id
  ASSERT_EQ(vdm_NASFil_AddMatOrient(&m.mats, m.c, -4242, 5, 0), 0);  // no such element
  ASSERT_EQ(vdm_NASFil_AddMatOrient(&m.mats, m.c, 9, -1, 30), 0);    // 2D continuum
  EXPECT_EQ(m.Assoc(13, 9), -4);
  ASSERT_EQ(vdm_NASFil_AddMatOrient(&m.mats, m.c, 4, 0, 0), 0);  // mcid 0 on... a shell row
  EXPECT_EQ(m.Assoc(13, 2), 0);
  std::vector<float> angles(10, -1.0f);
  vdm_NASFil_ApplyMatOrient(m.mats, m.c, m.systems.p, angles.data());
  EXPECT_EQ(m.Assoc(13, 7), -26);
  EXPECT_EQ(m.Assoc(13, 2), -26);
  EXPECT_EQ(m.Assoc(14, 2), 1);  // the flag goes with the system named by user id
  std::vector<float> v(30, -1.0f);
  vdm_NASFil_ReadElemVectors(m.mats, m.c, v.data());
  const auto vec = [&](int e) {
    return std::vector<float>(v.begin() + 3 * (e - 1), v.begin() + 3 * e);
  };
  EXPECT_EQ(vec(1), (std::vector<float>{30, 0, 0}));
  EXPECT_EQ(vec(4), std::vector<float>(3, 0.0f));
  EXPECT_EQ(angles[3], -1.0f);
  EXPECT_NEAR(angles[6], 270.0f, 1e-4);
  EXPECT_NEAR(vec(7)[0], 270.0f, 1e-4);
  EXPECT_NEAR(angles[1], 90.0f, 1e-4);  // system 5's x along y, from the edge along x
  EXPECT_NEAR(vec(9)[0], 0.8660254f, 1e-6);
  EXPECT_NEAR(vec(9)[1], 0.5f, 1e-6);
  EXPECT_EQ(vec(9)[2], 0.0f);
  // a 2D element in the x-z plane turns the other way about y
  double w[3] = {0, 0, 0};
  const double xz[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  for (int n = 0; n < 3; ++n) vis_ConnectSetCoordsdv(m.c, 1 + n, xz[n]);
  vdm_NASFil_MatOrientVector(m.c, 9, 30, w);
  EXPECT_NEAR(w[0], 0.8660254037844387, 1e-12);
  EXPECT_EQ(w[1], 0.0);
  EXPECT_NEAR(w[2], -0.5, 1e-12);
}

}  // namespace
