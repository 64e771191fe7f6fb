// Result states: the values of one element at its nodes, reduced by each
// rule, at the nodes of a face or edge, and interpolated inside it (triads
// as rotations); the element-value reductions themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_ElemValue.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"

namespace {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;

class StateElem : public testing::Test {
 protected:
  void SetUp() override
  {
    st = vis_StateBegin();
    vis_StateSetObject(st, 2070, model.gridfun);
  }
  void TearDown() override { vis_StateEnd(st); }
  // A node scalar state with v at nodes 13..16 (element 3) and 0 elsewhere.
  void NodeScalars(const double v[4])
  {
    vis_StateDef(st, 18, 1, 0, 0);
    vis_StateClear(st);
    for (int k = 0; k < 4; ++k) vis_StateSetDatadv(st, 13 + k, &v[k]);
  }
  double Elem(int rule, int id = 3)
  {
    vis_StateSetParami(st, 6, rule);
    double out = -99;
    vis_StateDataElemdv(st, id, &out);
    return out;
  }
  KitModel model;
  vis_State* st = nullptr;
};

TEST_F(StateElem, RulesAndInterpolation)
{
  const double v[4] = {1, 2, 3, 6};
  NodeScalars(v);
  const struct {
    int rule;
    double want;
  } rules[] = {{8, 3}, {9, 1}, {10, 6}, {11, 1}, {12, 6}, {13, 3}};
  for (const auto& r : rules) EXPECT_DOUBLE_EQ(Elem(r.rule), r.want) << r.rule;
  float f = 0;
  vis_StateSetParami(st, 6, 8);
  vis_StateDataElem(st, 3, &f);
  EXPECT_EQ(f, 3.0f);
  // At each corner the interpolation gives that node's value.
  double nat[4][3];
  vis_ShapeNodeNat(3, 0, 0, 0, &nat[0][0]);
  for (int k = 0; k < 4; ++k) {
    double out = -1;
    vis_StateDataElemRSTdv(st, 3, nat[k], &out);
    EXPECT_NEAR(out, v[k], 1e-12) << k;
    const float rf[3] = {float(nat[k][0]), float(nat[k][1]), float(nat[k][2])};
    float of = -1;
    vis_StateDataElemRST(st, 3, rf, &of);
    EXPECT_NEAR(of, v[k], 1e-6) << k;
  }
  // Equal magnitudes: the first node's value wins.
  const double w[4] = {-5, 5, 0, 0};
  NodeScalars(w);
  EXPECT_EQ(Elem(12), -5);
  EXPECT_EQ(Elem(11), 0);
  // A hexahedron's centre value of a linear field is the field at its centre.
  vis_StateDef(st, 18, 1, 0, 0);
  for (int n = 1; n <= 12; ++n) {
    double xyz[3];
    vis_GridFunCoordsdv(model.gridfun, 1, &n, xyz);
    const double s = 1 + 2 * xyz[0] - xyz[1] + 4 * xyz[2];
    vis_StateSetDatadv(st, n, &s);
  }
  EXPECT_NEAR(Elem(13, 2), 1 + 1 - 0.5 + 6, 1e-12);
}

TEST_F(StateElem, ElementValuesAtNodesAndFaces)
{
  // A plain element state with two sections repeats each section's value
  // for the element's nodes.
  vis_StateSetSection(st, 0);
  vis_StateDef(st, 4, 4, 0, 0);
  vis_StateSetDataSect(st, 3, 2);
  const double two[2] = {7, 9};
  vis_StateSetDatadv(st, 3, two);
  const int nodes[4] = {13, 14, 15, 16};
  std::vector<double> out(8, -1);
  vis_StateDataElemNodedv(st, 3, 4, nodes, out.data());
  EXPECT_EQ(out, (std::vector<double>{7, 7, 7, 7, 9, 9, 9, 9}));
  // Reduced per section.
  std::vector<double> red(2, -1);
  vis_StateDataElemdv(st, 3, red.data());
  EXPECT_EQ(red, (std::vector<double>{7, 9}));
  // An element-node state: face 1 of hexahedron 1 in the face's own order.
  vis_StateSetSection(st, 1);
  vis_StateDef(st, 4, 4, 1, 0);
  std::vector<double> e(8);
  for (int k = 0; k < 8; ++k) e[size_t(k)] = 10 + k;
  vis_StateSetDatadv(st, 1, e.data());
  int n = 0, pos[8];
  vis_GridFunElemCnn(model.gridfun, 3, 1, 1, &n, pos);
  ASSERT_EQ(n, 4);
  std::vector<double> face(4, -1);
  vis_StateDataElemEntdv(st, 3, 1, 1, face.data());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(face[size_t(k)], 9 + pos[k]) << k;
  // The whole element through enttype 4.
  std::vector<double> all(8, -1);
  vis_StateDataElemEntdv(st, 4, 1, 0, all.data());
  EXPECT_EQ(all, e);
  // A node state: the face's nodes.
  vis_StateDef(st, 18, 1, 0, 0);
  for (int id = 1; id <= 18; ++id) {
    const double s = id;
    vis_StateSetDatadv(st, id, &s);
  }
  int fn = 0, fnodes[8];
  vis_GridFunElemCon(model.gridfun, 3, 2, 6, &fn, fnodes);
  std::vector<double> top(4, -1);
  vis_StateDataElemEntdv(st, 3, 2, 6, top.data());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(top[size_t(k)], fnodes[k]);
  // A face state: one value per face spread to the face's nodes.
  vis_StateDef(st, 4, 3, 0, 0);
  const int f[2] = {2, 4};
  vis_StateSetDataEnt(st, 1, 2, f);
  const double fv[2] = {5, 8};
  vis_StateSetDatadv(st, 1, fv);
  std::vector<double> spread(4, -1);
  vis_StateDataElemEntdv(st, 3, 1, 4, spread.data());
  EXPECT_EQ(spread, std::vector<double>(4, 8));
  ErrorRecorder rec;
  vis_StateDataElemEntdv(st, 2, 1, 4, spread.data());
  EXPECT_EQ(rec.Last(),
            (Report{"vis_StateDataElemEntdv", 8, "Type does not match Face or Edge state"}));
  // Element values of more than 16384 entries are not spread to nodes.
  vis_StateSetSection(st, 0);
  vis_StateDef(st, 4, 4, 0, 266);
  vis_StateSetDataSect(st, 2, 65);
  vis_StateClear(st);
  std::vector<double> big(16640 * 8, -1);
  const int hex[8] = {5, 6, 7, 8, 9, 10, 11, 12};
  vis_StateDataElemNodedv(st, 2, 8, hex, big.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_StateDataElemNodedv", 1, "Data size, ndat= 16640"}));
  EXPECT_EQ(big[0], -1);
  vis_StateSetSection(st, 1);
  // Nothing stored yet.
  vis_StateDef(st, 4, 4, 0, 0);
  double untouched = -3;
  vis_StateDataElemdv(st, 1, &untouched);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateDataElemdv", 8, "No data defined"}));
  EXPECT_EQ(untouched, -3);
  vis_StateSetObject(st, 2070, nullptr);
  const double rst[3] = {0, 0, 0};
  vis_StateDataElemRSTdv(st, 1, rst, &untouched);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateDataElemRSTdv", 5, ""}));
  EXPECT_EQ(vis_StateError(st), 5);
}

TEST_F(StateElem, TriadsInterpolateAsRotations)
{
  // Nodes 13 and 16 carry the identity with unit rows, nodes 14 and 15 a
  // quarter turn about z with rows of length 3: at the centre a rotation of
  // an eighth of a turn with rows of length 2.
  vis_StateDef(st, 4, 4, 1, 3);
  vis_StateSetTriads(st, 1);
  const double id1[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double q3[9] = {0, 3, 0, -3, 0, 0, 0, 0, 3};
  std::vector<double> v;
  for (const double* m : {id1, q3, q3, id1}) v.insert(v.end(), m, m + 9);
  vis_StateSetDatadv(st, 3, v.data());
  double c[3];
  vis_ShapeCenterNat(3, c);
  double out[9];
  vis_StateDataElemRSTdv(st, 3, c, out);
  const double a = std::sqrt(0.5) * 2;
  const double want[9] = {a, a, 0, -a, a, 0, 0, 0, 2};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(out[k], want[k], 1e-9) << k;
  // Without the mark the rows are interpolated entry by entry.
  vis_StateSetTriads(st, 0);
  vis_StateDataElemRSTdv(st, 3, c, out);
  EXPECT_NEAR(out[0], 0.5, 1e-12);
  EXPECT_NEAR(out[1], 1.5, 1e-12);
}

TEST(ElemValue, Reductions)
{
  const double v[3] = {-3, 2, 3};
  double r = 0;
  vis_ElemMinValuedv(0, 3, 1, v, &r);
  EXPECT_EQ(r, -3);
  vis_ElemMaxValuedv(0, 3, 1, v, &r);
  EXPECT_EQ(r, 3);
  vis_ElemMinValuedv(1, 3, 1, v, &r);
  EXPECT_EQ(r, 2);
  vis_ElemMaxValuedv(1, 3, 1, v, &r);
  EXPECT_EQ(r, -3);
  // A linear triangle's centre value is its mean; a point's is the mean.
  const float t[3] = {1, 2, 6};
  float rf = 0;
  vis_ElemCenterValue(2, 0, 0, 0, 3, 1, t, &rf);
  EXPECT_NEAR(rf, 3, 1e-6);
  vis_ElemCenterValue(0, 3, 3, 3, 3, 1, t, &rf);
  EXPECT_NEAR(rf, 3, 1e-6);
  int flag = -1;
  vis_ElemValuesEqualdv(1, 1, v, &flag);
  EXPECT_EQ(flag, 1);
  const double close[2] = {1.0, 1.0 + 1e-15};
  vis_ElemValuesEqualdv(2, 1, close, &flag);
  EXPECT_EQ(flag, 0);
}

TEST(ElemValue, ElementsWithoutNodesGiveZeros)
{
  // No node is read (the values pointer is null): every reduction gives zeros
  // in each component, and the values count as equal.
  for (int count : {0, -3}) {
    float f[3] = {7, 7, 7};
    double d[3] = {7, 7, 7};
    vis_ElemMeanValue(count, 3, nullptr, f);
    EXPECT_EQ(f[0] + f[1] + f[2], 0.0f);
    for (int mode : {0, 1}) {
      d[0] = d[1] = d[2] = 7;
      vis_ElemMaxValuedv(mode, count, 3, nullptr, d);
      EXPECT_EQ(d[0] + d[1] + d[2], 0.0);
      f[0] = 7;
      vis_ElemMinValue(mode, count, 3, nullptr, f);
      EXPECT_EQ(f[0], 0.0f);
    }
    d[2] = 7;
    vis_ElemCenterValuedv(7, 0, 0, 0, count, 3, nullptr, d);
    EXPECT_EQ(d[2], 0.0);
    f[1] = 7;
    vis_ElemCenterValue(8, 5, 0, 0, count, 3, nullptr, f);
    EXPECT_EQ(f[1], 0.0f);
    int flag = 9;
    vis_ElemValuesEqualdv(count, 3, nullptr, &flag);
    EXPECT_EQ(flag, 1);
  }
}

}  // namespace
