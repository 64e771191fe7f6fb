// Contact pair geometric queries: the slave faces facing a master face and
// the master face under a slave node, over small meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CPairTestSupport.h"
#include "KitModelFixture.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_NatCoord.h"
#include "vsy/vsy_ADTree.h"

#include <cstdint>
#include <limits>
#include <random>

namespace vis_cpairgeom_test {

using cpairtest::CP;
using cpairtest::FaceWith;
using kittest::ErrorRecorder;
using kittest::Report;

TEST(vis_CPair, FacingSlaveFacesOfAMasterFace)
{
  kittest::KitModel model;
  vis_GridFun* gf = model.gridfun;
  const int top1 = FaceWith(gf, 1, {5, 6, 7, 8}), bottom2 = FaceWith(gf, 2, {5, 6, 7, 8});
  const int top2 = FaceWith(gf, 2, {9, 10, 11, 12}), side1 = FaceWith(gf, 1, {2, 3, 6, 7});
  ASSERT_TRUE(top1 && bottom2 && top2 && side1);
  CP c;
  vis_CPairDef(c, 3, 3);
  vis_CPairSetObject(c, 2070, gf);
  vis_CPairSetMaster(c, 1, top1);
  // The bottom face of the upper hexahedron faces the master; the master
  // face itself as a slave points the same way and never counts; the far
  // top face does not touch it.
  vis_CPairSetSlaveElem(c, 2, bottom2);
  vis_CPairSetSlaveElem(c, 2, top2);
  vis_CPairSetSlaveElem(c, 1, top1);
  int n = -1, idx[8], nos[8];
  vis_CPairMasterSlaveElem(c, 1, top1, &n, idx, nos);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(idx[0], 2);
  EXPECT_EQ(nos[0], bottom2);
  int count = -1;
  vis_CPairMasterSlaveElemNum(c, 1, top1, &count);
  EXPECT_EQ(count, 1);

  // A face not on the master side: nothing, without a report.
  ErrorRecorder spy;
  vis_CPairMasterSlaveElem(c, 1, side1, &n, idx, nos);
  vis_CPairMasterSlaveElemNum(c, 1, side1, &count);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(spy.Count(), 0u);

  struct Refusal {
    int index, no;
    Report expect;
  } const refusals[] = {
      {0, 1, {"vis_CPairMasterSlaveElemNum", 1, "index= 0"}},
      {1, 7, {"vis_CPairMasterSlaveElemNum", 1, "no= 7"}},
  };
  for (const auto& r : refusals) {
    count = -1;
    vis_CPairMasterSlaveElemNum(c, r.index, r.no, &count);
    EXPECT_EQ(spy.Last(), r.expect);
    EXPECT_EQ(count, -1);
  }
  CP nodes;
  vis_CPairDef(nodes, 3, 1);
  vis_CPairMasterSlaveElem(nodes, 1, top1, &n, idx, nos);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairMasterSlaveElem", 8, ""}));
  CP bare;
  vis_CPairDef(bare, 3, 3);
  vis_CPairMasterSlaveElem(bare, 1, top1, &n, idx, nos);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairMasterSlaveElem", 5, "GridFun object"}));
}

TEST(vis_CPair, CountOfFacingFacesHasRoomForEverySlaveFace)
{
  // 1200 flat quadrilaterals on the master plane, each a slave face lying
  // on the master: far more than a fixed list of a thousand would hold.
  const int nx = 40, ny = 30;
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  const int nnode = (nx + 1) * (ny + 1) + 4;
  vis_ConnectDef(connect, nnode, nx * ny + 1);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x[3] = {double(i), double(j), 0.0};
      vis_ConnectSetCoordsdv(connect, j * (nx + 1) + i + 1, x);
    }
  const double big[4][3] = {
      {0, 0, 0}, {0, double(ny), 0}, {double(nx), double(ny), 0}, {double(nx), 0, 0}};
  for (int k = 0; k < 4; ++k) vis_ConnectSetCoordsdv(connect, nnode - 3 + k, big[k]);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1;
      const int quad[4] = {a, a + 1, a + nx + 2, a + nx + 1};
      vis_ConnectSetTopology(connect, j * nx + i + 1, 3, 0, 0, 0);
      vis_ConnectSetElemNode(connect, j * nx + i + 1, quad);
    }
  // The master faces down (-z) over the whole patch.
  const int master[4] = {nnode - 3, nnode - 2, nnode - 1, nnode};
  vis_ConnectSetTopology(connect, nx * ny + 1, 3, 0, 0, 0);
  vis_ConnectSetElemNode(connect, nx * ny + 1, master);
  vis_ConnectKernel(connect, 0);
  vis_ConnectGridFun(connect, gf);

  CP c;
  vis_CPairDef(c, 3, 3);
  vis_CPairSetObject(c, 2070, gf);
  vis_CPairSetMaster(c, nx * ny + 1, 1);
  for (int e = 1; e <= nx * ny; ++e) vis_CPairSetSlaveElem(c, e, 1);
  int count = 0;
  vis_CPairMasterSlaveElemNum(c, nx * ny + 1, 1, &count);
  EXPECT_EQ(count, nx * ny);
  vis_GridFunEnd(gf);
  vis_ConnectEnd(connect);
}

// Two flat quadrilateral shells meeting at x = 6 (the second rising by 20
// degrees) and free nodes placed where the tests need them.
class Fold {
 public:
  explicit Fold(const std::vector<std::array<double, 3>>& points)
  {
    const double a = 20.0 * 3.141592653589793 / 180.0;
    const double xyz[6][3] = {{5, 0, 0},
                              {6, 0, 0},
                              {6, 1, 0},
                              {5, 1, 0},
                              {6 + std::cos(a), 0, std::sin(a)},
                              {6 + std::cos(a), 1, std::sin(a)}};
    vis_ConnectDef(connect, 6 + int(points.size()), 2);
    for (int i = 0; i < 6; ++i) vis_ConnectSetCoordsdv(connect, i + 1, xyz[i]);
    for (size_t k = 0; k < points.size(); ++k)
      vis_ConnectSetCoordsdv(connect, 7 + int(k), points[k].data());
    const int q1[4] = {1, 2, 3, 4}, q2[4] = {2, 5, 6, 3};
    vis_ConnectSetTopology(connect, 1, 3, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 1, q1);
    vis_ConnectSetTopology(connect, 2, 3, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 2, q2);
    vis_ConnectKernel(connect, 0);
    vis_ConnectGridFun(connect, gridfun);
  }
  ~Fold()
  {
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
  Fold(const Fold&) = delete;
  Fold& operator=(const Fold&) = delete;
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
};

TEST(vis_CPair, MasterUnderASlaveNode)
{
  // Nodes 7 on: nearer the flat shell, nearer the rising one, on the common
  // edge, 0.5 above the flat shell only, and beyond both.
  Fold fold({{5.95, 0.5, 0.2}, {5.99, 0.5, 0.3}, {6.0, 0.5, 0.0}, {5.5, 0.5, 0.5}, {9, 9, 9}});
  CP c;
  vis_CPairDef(c, 3, 1);
  vis_CPairSetObject(c, 2070, fold.gridfun);
  vis_CPairSetMaster(c, 1, 1);
  vis_CPairSetMaster(c, 2, 1);
  for (int node = 7; node <= 11; ++node) vis_CPairSetSlaveNodedv(c, node, 1.0);
  struct Case {
    int node, elem, no;
  } const cases[] = {
      {7, 1, 1}, {8, 2, 1}, {10, 1, 1}, {11, 0, 0}, {1, 0, 0},  // node 1 is no slave node
  };
  for (const auto& k : cases) {
    int elem = -1, no = -1;
    vis_CPairSlaveNodeMaster(c, k.node, &elem, &no);
    EXPECT_EQ(elem, k.elem) << k.node;
    EXPECT_EQ(no, k.no) << k.node;
  }
  // On the common edge both are at distance 0: either is right.
  int elem = -1, no = -1;
  vis_CPairSlaveNodeMaster(c, 9, &elem, &no);
  EXPECT_TRUE((elem == 1 || elem == 2) && no == 1) << elem << " " << no;

  ErrorRecorder spy;
  vis_CPairSlaveNodeMaster(c, 12, &elem, &no);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSlaveNodeMaster", 1, "index= 12"}));
  CP bare;
  vis_CPairSlaveNodeMaster(bare, 7, &elem, &no);
  EXPECT_EQ(spy.Last(), (Report{"vis_CPairSlaveNodeMaster", 5, "GridFun object"}));
}

TEST(vis_CPair, PositionToleranceAndLateMasters)
{
  Fold fold({{5.5, 0.5, 0.5}, {5.5, 0.5, 0.05}});
  // With a tolerance of 0.1 the node 0.5 away is not on the master, the
  // one 0.05 away is.
  CP c;
  vis_CPairDef(c, 3, 1);
  vis_CPairSetObject(c, 2070, fold.gridfun);
  vis_CPairSetValued(c, 9, 0.1);
  vis_CPairSetMaster(c, 1, 1);
  vis_CPairSetSlaveNodedv(c, 7, 1.0);
  vis_CPairSetSlaveNodedv(c, 8, 1.0);
  int elem = -1, no = -1;
  vis_CPairSlaveNodeMaster(c, 7, &elem, &no);
  EXPECT_EQ(elem * 10 + no, 0);
  vis_CPairSlaveNodeMaster(c, 8, &elem, &no);
  EXPECT_EQ(elem * 10 + no, 11);

  // Masters added after the first search are not searched until the pair
  // is defined again.
  CP late;
  vis_CPairDef(late, 3, 1);
  vis_CPairSetObject(late, 2070, fold.gridfun);
  vis_CPairSetMaster(late, 2, 1);
  vis_CPairSetSlaveNodedv(late, 7, 1.0);
  vis_CPairSlaveNodeMaster(late, 7, &elem, &no);
  EXPECT_EQ(elem * 10 + no, 0);
  vis_CPairSetMaster(late, 1, 1);
  vis_CPairSlaveNodeMaster(late, 7, &elem, &no);
  EXPECT_EQ(elem * 10 + no, 0);
  vis_CPairDef(late, 3, 1);
  vis_CPairSetMaster(late, 1, 1);
  vis_CPairSetSlaveNodedv(late, 7, 1.0);
  vis_CPairSlaveNodeMaster(late, 7, &elem, &no);
  EXPECT_EQ(elem * 10 + no, 11);

  // An analytic master surface finds nothing and reports nothing.
  CP surface;
  vis_CPairDef(surface, 2660, 1);
  vis_CPairSetObject(surface, 2070, fold.gridfun);
  vis_CPairSetSlaveNodedv(surface, 7, 1.0);
  ErrorRecorder spy;
  elem = no = -1;
  vis_CPairSlaveNodeMaster(surface, 7, &elem, &no);
  EXPECT_EQ(elem * 10 + no, 0);
  EXPECT_EQ(spy.Count(), 0u);
}

// An 8 x 8 patch of quadrilaterals, flat on one half (z = 0) and twisted on
// the other, and slave nodes on a lattice of eighths above and below it, so
// that many fall on shared edges and corners of flat faces (equally near
// faces) and some beyond every face.
class Patch {
 public:
  static constexpr int kCells = 8, kGrid = kCells + 1, kMasters = kGrid * kGrid, kSlaves = 600;
  Patch()
  {
    std::mt19937 rng(5);  // raw draws only: the same fixture with every library
    vis_ConnectDef(connect, kMasters + kSlaves, kCells * kCells);
    for (int j = 0; j < kGrid; ++j)
      for (int i = 0; i < kGrid; ++i) {
        const double x[3] = {double(i), double(j), i > kCells / 2 ? double(rng() % 5) / 8 : 0.0};
        vis_ConnectSetCoordsdv(connect, j * kGrid + i + 1, x);
      }
    for (int s = 1; s <= kSlaves; ++s) {
      double x[3] = {double(rng() % 73) / 8 - 0.5, double(rng() % 73) / 8 - 0.5,
                     (double(rng() % 9) - 4) / 8};
      if (s % 50 == 0) x[2] = 3.0;  // beyond every face
      vis_ConnectSetCoordsdv(connect, kMasters + s, x);
    }
    for (int j = 0; j < kCells; ++j)
      for (int i = 0; i < kCells; ++i) {
        const int a = j * kGrid + i + 1, e = j * kCells + i + 1;
        const int quad[4] = {a, a + 1, a + kGrid + 1, a + kGrid};
        vis_ConnectSetTopology(connect, e, 3, 0, 0, 0);
        vis_ConnectSetElemNode(connect, e, quad);
      }
    vis_ConnectKernel(connect, 0);
    vis_ConnectGridFun(connect, gridfun);
  }
  ~Patch()
  {
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
  Patch(const Patch&) = delete;
  Patch& operator=(const Patch&) = delete;
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
};

TEST(vis_CPair, SlaveNodeSearchEqualsEveryFaceProjected)
{
  // Reference: every face whose box lies within the search tolerance is
  // projected, in the order a tree of the same boxes returns them, and the
  // nearest qualifying one wins, the first of equally near ones.
  Patch patch;
  vis_GridFun* gf = patch.gridfun;
  const int nfaces = Patch::kCells * Patch::kCells;
  std::vector<std::array<double, 12>> corners(nfaces);
  double diag = 0.0;
  double ext[6];
  vis_GridFunExtentdv(gf, nullptr, ext);
  vsy_ADTree* tree = vsy_ADTreeBegin();
  vsy_ADTreeDef(tree, 2, nfaces, ext, ext + 3);
  for (int e = 1; e <= nfaces; ++e) {
    int n = 0, nodes[4];
    vis_GridFunElemCon(gf, SYS_FACE, e, 1, &n, nodes);
    ASSERT_EQ(n, 4);
    double* x = corners[size_t(e - 1)].data();
    vis_GridFunCoordsdv(gf, 4, nodes, x);
    double lo[3], hi[3];
    for (int m = 0; m < 3; ++m) {
      lo[m] = std::min({x[m], x[3 + m], x[6 + m], x[9 + m]});
      hi[m] = std::max({x[m], x[3 + m], x[6 + m], x[9 + m]});
    }
    diag = std::max(
        diag, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                        (hi[2] - lo[2]) * (hi[2] - lo[2])));
    vsy_ADTreeInsertExtent(tree, e, lo, hi);
  }
  for (double postol : {0.0, 0.3}) {
    CP c;
    vis_CPairDef(c, 3, 1);
    vis_CPairSetObject(c, 2070, gf);
    if (postol > 0) vis_CPairSetValued(c, 9, postol);
    for (int e = 1; e <= nfaces; ++e) vis_CPairSetMaster(c, e, 1);
    for (int s = 1; s <= Patch::kSlaves; ++s) vis_CPairSetSlaveNodedv(c, Patch::kMasters + s, 1.0);
    vsy_DataTableSetParamd(tree, 1, std::max(0.5 * diag, postol));
    int ties = 0, found = 0;
    for (int s = 1; s <= Patch::kSlaves; ++s) {
      const int node = Patch::kMasters + s;
      double p[3];
      vis_GridFunCoordsdv(gf, 1, &node, p);
      vsy_ADTreeSearchPoint(tree, p);
      int expect = 0, equal = 0;
      double best = std::numeric_limits<double>::infinity();
      for (int k;;) {
        vsy_ADTreeNextResult(tree, &k);
        if (!k) break;
        double rs[2], rsc[2], foot[3];
        int status = 1;
        vis_NatCoordSurfdv(3, 0, 0, 4, corners[size_t(k - 1)].data(), p, rs, rsc, foot, &status);
        if (status != 0) continue;
        const double d2 = (foot[0] - p[0]) * (foot[0] - p[0]) +
                          (foot[1] - p[1]) * (foot[1] - p[1]) + (foot[2] - p[2]) * (foot[2] - p[2]);
        if (postol > 0 && std::sqrt(d2) > postol) continue;
        if (d2 < best) {
          best = d2;
          expect = k;
          equal = 0;
        } else if (d2 == best) {
          ++equal;
        }
      }
      int elem = -1, no = -1;
      vis_CPairSlaveNodeMaster(c, node, &elem, &no);
      ASSERT_EQ(elem, expect) << "node " << node << " at " << p[0] << " " << p[1] << " " << p[2];
      ASSERT_EQ(no, expect ? 1 : 0);
      ties += equal > 0;
      found += expect > 0;
    }
    EXPECT_GT(ties, postol > 0 ? 10 : 30) << postol;
    EXPECT_GT(found, Patch::kSlaves / 3) << postol;
    EXPECT_LT(found, Patch::kSlaves) << postol;
  }
  vsy_ADTreeEnd(tree);
}

}  // namespace vis_cpairgeom_test
