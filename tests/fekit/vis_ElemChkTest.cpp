// Element quality measures on ideal and distorted elements, read through the
// grid function of a connectivity object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemChk.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"

namespace {

using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::Report;

// One element of the given shape over the given corners, and a checker with
// every type switched on.
class ElemChkFixture : public testing::Test {
 protected:
  void SetUp() override
  {
    gf = vis_GridFunBegin();
    chk = vis_ElemChkBegin();
    vis_ElemChkSetType(chk, -1, 1);
  }
  void TearDown() override
  {
    vis_ElemChkEnd(chk);
    vis_GridFunEnd(gf);
  }
  std::vector<double> Measure(int shape, const std::vector<std::vector<double>>& x, int maxi = 2,
                              int feature = 0, int maxj = 0)
  {
    vis_ConnectPre(mesh, 4);
    vis_ConnectDef(mesh, 0, 0);
    std::vector<int> nodes;
    for (size_t i = 0; i < x.size(); ++i) {
      vis_ConnectSetCoordsdv(mesh, int(i + 1), x[i].data());
      nodes.push_back(int(i + 1));
    }
    vis_ConnectSetTopology(mesh, 1, shape, shape == 0 ? 1 : maxi, maxj, 0);
    vis_ConnectSetElemNode(mesh, 1, nodes.data());
    vis_ConnectSetElemAssoc(mesh, 0, 1, feature);
    vis_ConnectGridFun(mesh, gf);
    vis_ElemChkSetObject(chk, VIS_GRIDFUN, gf);
    std::vector<double> r(ELEMCHK_MAX, -1);
    vis_ElemChkDatadv(chk, 1, r.data());
    return r;
  }

  ConnectPtr mesh;
  vis_GridFun* gf = nullptr;
  vis_ElemChk* chk = nullptr;
};

const std::vector<std::vector<double>> kUnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

TEST_F(ElemChkFixture, UnitCubeHasIdealValues)
{
  const std::vector<double> r = Measure(7, kUnitCube);
  const struct {
    int type;
    double value;
  } expect[] = {
      {ELEMCHK_MEASURE, 1},      {ELEMCHK_JACRATIO, 1},     {ELEMCHK_JACMIN, 0.125},
      {ELEMCHK_ASPECT, 1},       {ELEMCHK_TAPER, 1},        {ELEMCHK_SKEW, 0},
      {ELEMCHK_DIRCHANGE, 0},    {ELEMCHK_ANGLEMIN, 90},    {ELEMCHK_ANGLEMAX, 90},
      {ELEMCHK_CENTROIDX, 0.5},  {ELEMCHK_CENTROIDY, 0.5},  {ELEMCHK_CENTROIDZ, 0.5},
      {ELEMCHK_DIMENSION, 3},    {ELEMCHK_ORDER, 1},        {ELEMCHK_EQUIVEDGE, 1},
      {ELEMCHK_DIHEDRALMIN, 90}, {ELEMCHK_DIHEDRALMAX, 90}, {ELEMCHK_EDGEMIN, 1},
      {ELEMCHK_EDGEMAX, 1},      {ELEMCHK_WARPNORMAL, 0},   {ELEMCHK_WARPFOLD, 0},
      {ELEMCHK_FACESKEW, 0},     {ELEMCHK_CORNERVOLUME, 1}, {ELEMCHK_CIRCUMRATIO, 0},
  };
  for (const auto& k : expect) EXPECT_NEAR(r[size_t(k.type)], k.value, 1e-12) << "type " << k.type;
}

TEST_F(ElemChkFixture, EquilateralTriangleAndRegularTetrahedron)
{
  const double a = 2.0, h = a * std::sqrt(3.0) / 2;
  std::vector<double> r = Measure(2, {{0, 0, 0}, {a, 0, 0}, {a / 2, h, 0}});
  EXPECT_NEAR(r[ELEMCHK_MEASURE], a * h / 2, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_EQUIVEDGE], a, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_SKEW], 0, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_CIRCUMRATIO], 1 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMIN], 60, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMAX], 60, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ALTITUDERATIO], a / h, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_DIMENSION], 2, 0);

  const double s = 1 / std::sqrt(2.0);
  r = Measure(4, {{1, 0, -s}, {-1, 0, -s}, {0, -1, s}, {0, 1, s}});  // edge 2
  const double dihedral = std::acos(1.0 / 3) * 57.29577951308232;
  EXPECT_NEAR(r[ELEMCHK_DIHEDRALMIN], dihedral, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_DIHEDRALMAX], dihedral, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_EQUIVEDGE], 2, 1e-6);  // the shape factor has float precision
  EXPECT_NEAR(r[ELEMCHK_SKEW], 0, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ASPECT], 1, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_CIRCUMRATIO], std::sqrt(6.0) / 4, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMIN], 60, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_MEASURE], r[ELEMCHK_CORNERVOLUME], 1e-12);
}

// One element of any orders served straight from arrays: the grid function
// a reader of lattice elements hands over (the connectivity object holds
// orders up to 4 only).
struct ChkOneElem {
  int shape, maxi, maxj, maxk;
  std::vector<double> x;
};
void ChkOneCount(void* o, int type, int* n)
{
  *n = type == 4 ? 1 : int(static_cast<ChkOneElem*>(o)->x.size() / 3);
}
void ChkOneTopology(void* o, int, int* shape, int* i, int* j, int* k)
{
  const auto* e = static_cast<ChkOneElem*>(o);
  *shape = e->shape, *i = e->maxi, *j = e->maxj, *k = e->maxk;
}
void ChkOneNodes(void* o, int, int* n, int* nodes)
{
  *n = int(static_cast<ChkOneElem*>(o)->x.size() / 3);
  for (int i = 0; i < *n; ++i) nodes[i] = i + 1;
}
void ChkOneMax(void* o, int* n)
{
  *n = int(static_cast<ChkOneElem*>(o)->x.size() / 3);
}
void ChkOneCoords(void* o, int n, const int* ids, double* x)
{
  const auto* e = static_cast<ChkOneElem*>(o);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) x[3 * i + c] = e->x[3 * size_t(ids[i] - 1) + size_t(c)];
}

// A lattice element is measured as the element of orders 4, 4, 4 through
// its points: on an affine 6 x 6 x 6 lattice hexahedron the measures of the
// affine 64-node hexahedron, to float rounding; a lattice pyramid is not
// measured beyond its dimension.
TEST_F(ElemChkFixture, LatticeHexahedronMeasuredAsItsCubicResampling)
{
  const double A[9] = {1.5, 0.4, -0.2, 0.1, 0.8, 0.3, 0.2, -0.1, 1.2};
  auto image = [&](const double* q, std::vector<double>* x) {
    for (int c = 0; c < 3; ++c)
      x->push_back(A[3 * c] * q[0] + A[3 * c + 1] * q[1] + A[3 * c + 2] * q[2]);
  };
  ChkOneElem lattice{7, 6, 6, 6, {}}, cubic{7, 4, 4, 4, {}};
  for (int k = 0; k < 6; ++k)
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) {
        const double q[3] = {0.4 * i - 1, 0.4 * j - 1, 0.4 * k - 1};
        image(q, &lattice.x);
      }
  double nat[3 * 64];
  vis_ShapeNodeNat(7, 4, 4, 4, nat);
  for (int p = 0; p < 64; ++p) image(nat + 3 * p, &cubic.x);
  auto measure = [&](ChkOneElem* e) {
    vis_GridFun* g = vis_GridFunBegin();
    vis_GridFunSetObj(g, e);
    vis_GridFunSet(g, 1, reinterpret_cast<vis_GridFunSlot>(&ChkOneCount));
    vis_GridFunSet(g, 2, reinterpret_cast<vis_GridFunSlot>(&ChkOneTopology));
    vis_GridFunSet(g, 3, reinterpret_cast<vis_GridFunSlot>(&ChkOneNodes));
    vis_GridFunSet(g, 4, reinterpret_cast<vis_GridFunSlot>(&ChkOneMax));
    vis_GridFunSet(g, 17, reinterpret_cast<vis_GridFunSlot>(&ChkOneCoords));
    vis_ElemChkSetObject(chk, VIS_GRIDFUN, g);
    std::vector<double> r(ELEMCHK_MAX, -1);
    vis_ElemChkDatadv(chk, 1, r.data());
    vis_GridFunEnd(g);
    return r;
  };
  const std::vector<double> want = measure(&cubic);
  const std::vector<double> got = measure(&lattice);
  EXPECT_GT(want[ELEMCHK_MEASURE], 1);
  for (int t = 0; t < ELEMCHK_MAX; ++t)
    EXPECT_NEAR(got[size_t(t)], want[size_t(t)], 2e-5 * (1 + std::fabs(want[size_t(t)])))
        << "type " << t;

  ChkOneElem pyramid{5, 5, 5, 5, std::vector<double>(3 * 55, 0.5)};
  const std::vector<double> p = measure(&pyramid);
  EXPECT_EQ(p[ELEMCHK_DIMENSION], 3);
  EXPECT_EQ(p[ELEMCHK_MEASURE], 0);
}

// Distortion moves the measures away from their ideal values; a flattened
// tetrahedron has dihedral angles well above 90 degrees and says so.
TEST_F(ElemChkFixture, DistortionMovesTheMeasures)
{
  std::vector<std::vector<double>> stretched = kUnitCube;
  for (auto& p : stretched) p[0] *= 3;
  std::vector<double> r = Measure(7, stretched);
  EXPECT_NEAR(r[ELEMCHK_ASPECT], 3, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_EDGEMAX], 3, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_SKEW], 0, 1e-9);

  std::vector<std::vector<double>> sheared = kUnitCube;
  for (auto& p : sheared) p[0] += 0.5 * p[1];
  r = Measure(7, sheared);
  EXPECT_NEAR(r[ELEMCHK_SKEW], 90 - std::atan2(1, 0.5) * 57.29577951308232, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMAX], 180 - std::atan2(1, 0.5) * 57.29577951308232, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_MEASURE], 1, 1e-12);

  std::vector<std::vector<double>> warped = kUnitCube;
  warped[6][2] = 1.5;
  r = Measure(7, warped);
  EXPECT_GT(r[ELEMCHK_WARPNORMAL], 1);
  EXPECT_GT(r[ELEMCHK_WARPFOLD], 1);
  EXPECT_GT(r[ELEMCHK_TAPER], 1);

  // The fourth corner just above the base's centre: three faces nearly fold
  // onto the base, so their angles with it approach 180 degrees.
  r = Measure(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0.05}});
  EXPECT_GT(r[ELEMCHK_DIHEDRALMAX], 150);
  EXPECT_LT(r[ELEMCHK_DIHEDRALMIN], 30);
  EXPECT_GT(r[ELEMCHK_ALTITUDERATIO], 10);
  EXPECT_GT(r[ELEMCHK_CIRCUMRATIO], 1);
}

// Twist, corner Jacobians, face orientation and mid-node offsets: zero or
// ideal on the unit cube, moved by twisting, denting, inverting and bending.
TEST_F(ElemChkFixture, CornerTwistOrientAndMidNodes)
{
  std::vector<double> r = Measure(7, kUnitCube, 2, 1);
  EXPECT_NEAR(r[ELEMCHK_TWIST], 0, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_CORNERJACMIN], 0.125, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_FACEORIENT], 1, 1e-12);
  EXPECT_EQ(r[ELEMCHK_MIDNODEOFFSET], 0);  // linear

  // Without the feature value 1 the orientation is not asked.
  r = Measure(7, kUnitCube);
  EXPECT_EQ(r[ELEMCHK_FACEORIENT], 0);

  // Inside out (top and bottom exchanged): faces point inwards and the
  // Jacobian turns negative at every corner.
  std::vector<std::vector<double>> inverted(kUnitCube.begin() + 4, kUnitCube.end());
  inverted.insert(inverted.end(), kUnitCube.begin(), kUnitCube.begin() + 4);
  r = Measure(7, inverted, 2, 1);
  EXPECT_NEAR(r[ELEMCHK_FACEORIENT], -1, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_CORNERJACMIN], -0.125, 1e-12);

  // The top face turned about the vertical axis: the twist grows with the
  // angle; a dented corner makes the corner Jacobian negative.
  double last = 0;
  for (double deg : {10.0, 25.0, 40.0}) {
    std::vector<std::vector<double>> twisted = kUnitCube;
    const double a = deg / 57.29577951308232;
    for (size_t i = 4; i < 8; ++i) {
      const double x = twisted[i][0] - 0.5, y = twisted[i][1] - 0.5;
      twisted[i][0] = 0.5 + x * std::cos(a) - y * std::sin(a);
      twisted[i][1] = 0.5 + x * std::sin(a) + y * std::cos(a);
    }
    r = Measure(7, twisted);
    EXPECT_GT(r[ELEMCHK_TWIST], last) << deg;
    last = r[ELEMCHK_TWIST];
  }
  std::vector<std::vector<double>> dented = kUnitCube;
  dented[6] = {0.2, 0.2, 0.2};
  r = Measure(7, dented);
  EXPECT_LT(r[ELEMCHK_CORNERJACMIN], 0);
  // A stretched cube neither twists nor folds.
  std::vector<std::vector<double>> stretched = kUnitCube;
  for (auto& p : stretched) p[2] *= 4;
  r = Measure(7, stretched);
  EXPECT_NEAR(r[ELEMCHK_TWIST], 0, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_CORNERJACMIN], 0.5, 1e-12);

  // Six-node triangle with one mid node off its edge by a tenth of it.
  r = Measure(2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, -0.1, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}}, 3);
  EXPECT_NEAR(r[ELEMCHK_MIDNODEOFFSET], 0.1, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_ORDER], 2, 0);
  // Nine-node quadrilateral (a 3 x 3 lattice) whose centre node rises by
  // 0.1: straight edges, but the centre is off both diagonals.
  std::vector<std::vector<double>> quad9;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) quad9.push_back({0.5 * i, 0.5 * j, i == 1 && j == 1 ? 0.1 : 0.0});
  r = Measure(3, quad9, 3, 0, 3);
  EXPECT_NEAR(r[ELEMCHK_MIDNODEOFFSET], 0.1 / std::sqrt(2.0), 1e-12);
  r = Measure(2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2, 1);
  EXPECT_NEAR(r[ELEMCHK_CORNERJACMIN], 1, 1e-12);
  // Edges face outwards in the plane; the short ones' normals miss the
  // direction to their midpoints by atan(1/2).
  EXPECT_NEAR(r[ELEMCHK_FACEORIENT], 2 / std::sqrt(5.0), 1e-12);

  // An 8-node quadrilateral on the unit square reads the natural area rate
  // 0.25; its mid-side node of the first edge pushed past corner 0 folds it.
  double nat8[24];
  vis_ShapeNodeNat(3, 3, 0, 0, nat8);
  std::vector<std::vector<double>> quad8;
  int mid01 = -1;
  for (int k = 0; k < 8; ++k) {
    quad8.push_back({(nat8[3 * k] + 1) / 2, (nat8[3 * k + 1] + 1) / 2, 0});
    if (nat8[3 * k] == 0 && nat8[3 * k + 1] == -1) mid01 = k;
  }
  ASSERT_GE(mid01, 4);
  r = Measure(3, quad8, 3);
  EXPECT_NEAR(r[ELEMCHK_CORNERJACMIN], 0.25, 1e-12);
  quad8[mid01][0] = -0.5;
  r = Measure(3, quad8, 3);
  EXPECT_LT(r[ELEMCHK_CORNERJACMIN], 0);
  // A straight 3-node line reads its length rate 1; its middle node beyond
  // the last end folds it.
  r = Measure(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3);
  EXPECT_NEAR(r[ELEMCHK_CORNERJACMIN], 1, 1e-12);
  r = Measure(1, {{0, 0, 0}, {2.5, 0, 0}, {2, 0, 0}}, 3);
  EXPECT_LT(r[ELEMCHK_CORNERJACMIN], 0);
}

// Two elements sharing a side, for the neighbour checks.
class ElemChkPairFixture : public ElemChkFixture {
 protected:
  void Build(int shape, const std::vector<std::vector<double>>& x,
             const std::vector<std::vector<int>>& elems, int maxi = 2)
  {
    vis_ConnectPre(mesh, 4);
    vis_ConnectDef(mesh, 0, 0);
    for (size_t i = 0; i < x.size(); ++i) vis_ConnectSetCoordsdv(mesh, int(i + 1), x[i].data());
    for (size_t e = 0; e < elems.size(); ++e) {
      vis_ConnectSetTopology(mesh, int(e + 1), shape, maxi, 0, 0);
      vis_ConnectSetElemNode(mesh, int(e + 1), elems[e].data());
    }
    vis_ConnectKernel(mesh, 0);
    vis_ConnectGridFun(mesh, gf);
    vis_ElemChkSetObject(chk, VIS_GRIDFUN, gf);
  }
};

TEST_F(ElemChkPairFixture, NormFlagsOppositeNeighbours)
{
  const std::vector<std::vector<double>> sq = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Case {
    std::vector<int> second;
    int flags1, flags2;  // bit of the shared edge
  } cases[] = {
      {{1, 3, 4}, 0, 0},  // both counter-clockwise: the diagonal runs both ways
      {{1, 4, 3}, 4, 4},  // the second flipped: the diagonal runs alike in both
  };
  for (const Case& k : cases) {
    Build(2, sq, {{1, 2, 3}, k.second});
    double n[3];
    int flags = -1;
    vis_ElemChkNorm(chk, nullptr, 1, n, &flags);
    EXPECT_EQ(flags, k.flags1);
    EXPECT_NEAR(n[2], 1, 1e-12);
    vis_ElemChkNorm(chk, nullptr, 2, n, &flags);
    EXPECT_EQ(flags, k.flags2);
    EXPECT_NEAR(n[2], k.flags2 ? -1 : 1, 1e-12);
    float nf[3];
    vis_ElemChkNormf(chk, nullptr, 2, nf, &flags);
    EXPECT_EQ(flags, k.flags2);
  }
  // A group without element 2 hides the conflict; one without element 1
  // refuses it.
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 2, SYS_ELEM, 0);
  vis_GroupSetIndex(g, 1, 1);
  double n[3];
  int flags = -1;
  vis_ElemChkNorm(chk, g, 1, n, &flags);
  EXPECT_EQ(flags, 0);
  ErrorRecorder rec;
  vis_ElemChkNorm(chk, g, 2, n, &flags);
  EXPECT_EQ(vis_ElemChkError(chk), 1);
  vis_GroupEnd(g);
}

TEST_F(ElemChkPairFixture, DelaunayFindsNodesInsideTheSphere)
{
  // Two tetrahedra on the face (2, 3, 4); the far apex near or far from the
  // first one's circumsphere (centre (0.5, 0.5, 0.5), radius sqrt(3)/2).
  for (double far : {0.9, 2.0}) {
    Build(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {far, far, far}},
          {{1, 2, 3, 4}, {2, 4, 3, 5}});
    int count = -1, nodes[4] = {0, 0, 0, 0};
    vis_ElemChkDelaunay(chk, nullptr, 1, &count, nodes);
    if (far < 1) {
      ASSERT_EQ(count, 1);
      EXPECT_EQ(nodes[0], 5);
    } else {
      EXPECT_EQ(count, 0);
    }
  }
  // Not a tetrahedron: nothing found; an index outside: refused.
  Build(2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  int count = -1, nodes[4];
  vis_ElemChkDelaunay(chk, nullptr, 1, &count, nodes);
  EXPECT_EQ(count, 0);
  ErrorRecorder rec;
  vis_ElemChkDelaunay(chk, nullptr, 5, &count, nodes);
  EXPECT_EQ(vis_ElemChkError(chk), 1);
}

// An element scalar state over the mesh's elements with the given values.
class ElemChkStateFixture : public ElemChkPairFixture {
 protected:
  void SetUp() override
  {
    ElemChkPairFixture::SetUp();
    a = vis_StateBegin();
    b = vis_StateBegin();
    out = vis_StateBegin();
  }
  void TearDown() override
  {
    vis_StateEnd(a);
    vis_StateEnd(b);
    vis_StateEnd(out);
    ElemChkPairFixture::TearDown();
  }
  static void Fill(vis_State* st, const std::vector<double>& v)
  {
    vis_StateDef(st, int(v.size()), SYS_ELEM, 0, 0);
    for (size_t i = 0; i < v.size(); ++i) vis_StateSetDatadv(st, int(i + 1), &v[i]);
  }
  double Value(vis_State* st, int id)
  {
    double v = -1;
    vis_StateDatadv(st, 1, &id, &v);
    return v;
  }
  vis_State* a = nullptr;
  vis_State* b = nullptr;
  vis_State* out = nullptr;
};

// Three elements in a row (the middle one shares a side with each end),
// for lines, quadrilaterals and hexahedra.
const struct ElemChkRow {
  int shape;
  std::vector<std::vector<double>> x;
  std::vector<std::vector<int>> elems;
} kElemChkRows[] = {
    {1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{1, 2}, {2, 3}, {3, 4}}},
    {3,
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
     {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}}},
    {7,
     {{0, 0, 0},
      {1, 0, 0},
      {2, 0, 0},
      {3, 0, 0},
      {0, 1, 0},
      {1, 1, 0},
      {2, 1, 0},
      {3, 1, 0},
      {0, 0, 1},
      {1, 0, 1},
      {2, 0, 1},
      {3, 0, 1},
      {0, 1, 1},
      {1, 1, 1},
      {2, 1, 1},
      {3, 1, 1}},
     {{1, 2, 6, 5, 9, 10, 14, 13}, {2, 3, 7, 6, 10, 11, 15, 14}, {3, 4, 8, 7, 11, 12, 16, 15}}},
};

TEST_F(ElemChkStateFixture, RateAgainstTheNeighbours)
{
  const struct {
    std::vector<double> values;
    int index;
    double ratio, diff;
  } cases[] = {
      {{2, 4, 1}, 2, 4, 3},   // both neighbours count: the larger of each
      {{2, 4, 1}, 1, 2, 2},   // the far end shares nothing with element 1
      {{2, 4, 0}, 2, 2, 2},   // a neighbour without a value is left out
      {{2, 0, 1}, 2, 1, 0},   // no value: no comparison
      {{-2, 4, 1}, 2, 4, 6},  // a sign change: ratio from the magnitudes' quotient
  };
  for (const ElemChkRow& row : kElemChkRows)
    for (const auto& k : cases) {
      Build(row.shape, row.x, row.elems);
      Fill(a, k.values);
      double r[2] = {-1, -1};
      vis_ElemChkRate(chk, a, nullptr, k.index, r);
      EXPECT_DOUBLE_EQ(r[0], k.ratio) << row.shape << " " << k.index;
      EXPECT_DOUBLE_EQ(r[1], k.diff) << row.shape << " " << k.index;
      float f[2];
      vis_ElemChkRatef(chk, a, nullptr, k.index, f);
      EXPECT_EQ(f[0], float(k.ratio));
    }
  // A group leaves out element 3.
  Build(3, kElemChkRows[1].x, kElemChkRows[1].elems);
  Fill(a, {2, 4, 1});
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, SYS_ELEM, 0);
  vis_GroupSetIndex(g, 1, 1);
  vis_GroupSetIndex(g, 2, 1);
  double r[2];
  vis_ElemChkRate(chk, a, g, 2, r);
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], 2);

  // Refusals leave the results untouched.
  vis_State* vec = vis_StateBegin();
  vis_StateDef(vec, 3, SYS_ELEM, 0, 1);
  vis_Group* nodes = vis_GroupBegin();
  vis_GroupDef(nodes, 8, SYS_NODE, 0);
  const struct {
    vis_State* state;
    vis_Group* group;
    int index;
    Report report;
  } bad[] = {
      {nullptr, nullptr, 1, {"vis_ElemChkRate", 5, "State object"}},
      {vec, nullptr, 1, {"vis_ElemChkRate", 1, ""}},
      {a, nodes, 1, {"vis_ElemChkRate", 1, ""}},
      {a, g, 3, {"vis_ElemChkRate", 1, "index= 3"}},
      {a, nullptr, 4, {"vis_ElemChkRate", 1, "index= 4"}},
  };
  ErrorRecorder rec;
  for (const auto& k : bad) {
    r[0] = r[1] = -1;
    vis_ElemChkRate(chk, k.state, k.group, k.index, r);
    EXPECT_EQ(rec.Last(), k.report);
    EXPECT_EQ(vis_ElemChkError(chk), k.report.code);
    EXPECT_EQ(r[0], -1);
  }
  vis_ElemChkSetObject(chk, VIS_GRIDFUN, nullptr);
  vis_ElemChkRate(chk, a, nullptr, 1, r);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkRate", 5, "GridFun object"}));
  vis_GroupEnd(nodes);
  vis_GroupEnd(g);
  vis_StateEnd(vec);
}

TEST_F(ElemChkStateFixture, AdaptSizesFromTheErrors)
{
  // Two unit squares and a line of length 2 (order 1: rate 1 + dimension/2).
  Build(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
        {{1, 2, 5, 4}, {2, 3, 6, 5}});
  vis_ConnectSetTopology(mesh, 3, 1, 2, 0, 0);
  const int line[2] = {1, 3};
  vis_ConnectSetElemNode(mesh, 3, line);
  vis_ConnectKernel(mesh, 0);
  Fill(a, {1, 1, 1});
  Fill(b, {1, 0.25, 0.5});
  // Global relative error sqrt(1.75 / 4.75); permissible error per element
  // 0.1 sqrt(4.75 / 3).
  const double eperm = 0.1 * std::sqrt(4.75 / 3);
  const double l[3] = {std::pow(eperm / 1, 1 / 2.0), std::pow(eperm / 0.5, 1 / 2.0),
                       std::pow(eperm / std::sqrt(0.5), 1 / 1.5)};
  const double size[3] = {1, 1, 2};
  vis_ElemChkAdapt(chk, a, b, nullptr, out);
  int n = 0, parent = 0, child = 0, type = -1;
  vis_StateGetDef(out, &n, &parent, &child, &type);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(parent, SYS_ELEM);
  EXPECT_EQ(type, 0);
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(Value(out, q + 1), size[q] * l[q], 1e-6) << q;
  // The smaller error gets the larger size.
  EXPECT_GT(Value(out, 2), Value(out, 1));

  // A minimum refinement factor maps the smallest factor (the line's) onto
  // it.
  vis_ElemChkSetParamd(chk, 2, 0.5);
  vis_ElemChkAdapt(chk, a, b, nullptr, out);
  const double lmin = std::min(l[0], std::min(l[1], l[2]));
  for (int q = 0; q < 3; ++q)
    EXPECT_NEAR(Value(out, q + 1), size[q] * (0.5 * (l[q] - lmin) / (1 - lmin) + 0.5), 1e-6);
  vis_ElemChkSetParamd(chk, 2, 0);

  // Only elements with a flagged face take part.
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, SYS_ELEM, SYS_FACE);
  vis_GroupSetEntFlag(g, 2, 1, 1);
  vis_ElemChkAdapt(chk, a, b, g, out);
  EXPECT_EQ(Value(out, 1), 0);
  EXPECT_NEAR(Value(out, 2), l[1], 1e-6);

  // Errors already within the target: every size 0.
  Fill(b, {1e-4, 1e-4, 1e-4});
  vis_ElemChkAdapt(chk, a, b, nullptr, out);
  for (int q = 1; q <= 3; ++q) EXPECT_EQ(Value(out, q), 0);

  ErrorRecorder rec;
  Fill(a, {0, 0, 0});
  vis_ElemChkAdapt(chk, a, b, nullptr, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkAdapt", 7, "Strain energy total is zero"}));
  vis_GroupDef(g, 3, SYS_ELEM, 0);
  vis_ElemChkAdapt(chk, a, b, g, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkAdapt", 1, ""}));
  vis_ElemChkAdapt(chk, a, b, nullptr, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkAdapt", 5, "State object"}));
  vis_ElemChkSetObject(chk, VIS_GRIDFUN, nullptr);
  vis_ElemChkAdapt(chk, a, b, nullptr, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkAdapt", 5, "GridFun object"}));
  EXPECT_EQ(vis_ElemChkError(chk), 5);
  vis_GroupEnd(g);
}

TEST_F(ElemChkStateFixture, FaceWeightSharesTheFaceArea)
{
  vis_Group* g = vis_GroupBegin();
  // A 2 x 3 quadrilateral: a quarter of its area to each corner.
  Build(3, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {9, 9, 9}}, {{1, 2, 3, 4}});
  vis_GroupDef(g, 1, SYS_ELEM, SYS_FACE);
  vis_GroupSetEntFlag(g, 1, 1, 1);
  vis_ElemChkFaceWeight(chk, g, out);
  int n = 0, parent = 0, child = 0, type = -1;
  vis_StateGetDef(out, &n, &parent, &child, &type);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(parent, SYS_NODE);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(Value(out, k), 1.5, 1e-6) << k;
  EXPECT_EQ(Value(out, 5), 0);

  // Two unit cubes: the shared face flagged in both counts twice, a face of
  // one cube once; a tetrahedron's face gives a third of its area.
  Build(7, kElemChkRows[2].x, {kElemChkRows[2].elems[0], kElemChkRows[2].elems[1]});
  vis_GroupDef(g, 2, SYS_ELEM, SYS_FACE);
  int shared1 = 0, shared2 = 0;
  for (int f = 1; f <= 6; ++f) {
    int num = 0, adj[4];
    vis_ConnectElemAdj(mesh, SYS_FACE, 1, f, &num, adj);
    if (num == 1) shared1 = f;
    vis_ConnectElemAdj(mesh, SYS_FACE, 2, f, &num, adj);
    if (num == 1) shared2 = f;
  }
  ASSERT_GT(shared1, 0);
  vis_GroupSetEntFlag(g, 1, shared1, 1);
  vis_GroupSetEntFlag(g, 2, shared2, 1);
  vis_ElemChkFaceWeight(chk, g, out);
  for (int v : {2, 6, 10, 14}) EXPECT_NEAR(Value(out, v), 0.5, 1e-6) << v;
  for (int v : {1, 3, 5, 7, 9, 11}) EXPECT_EQ(Value(out, v), 0) << v;

  Build(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2, 3, 4}});
  vis_GroupDef(g, 1, SYS_ELEM, SYS_FACE);
  for (int f = 1; f <= 4; ++f) vis_GroupSetEntFlag(g, 1, f, 1);
  vis_ElemChkFaceWeight(chk, g, out);
  // Node 1 lies on the three right-angled faces of area 1/2; the others on
  // two of them and on the slanted face of area sqrt(3)/2.
  EXPECT_NEAR(Value(out, 1), 3 * 0.5 / 3, 1e-6);
  for (int v = 2; v <= 4; ++v) EXPECT_NEAR(Value(out, v), (2 * 0.5 + std::sqrt(3.0) / 2) / 3, 1e-6);

  // No group flags nothing; refusals.
  vis_ElemChkFaceWeight(chk, nullptr, out);
  EXPECT_EQ(Value(out, 1), 0);
  ErrorRecorder rec;
  vis_ElemChkFaceWeight(chk, g, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkFaceWeight", 5, "State object"}));
  vis_GroupDef(g, 1, SYS_ELEM, 0);
  vis_ElemChkFaceWeight(chk, g, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkFaceWeight", 1, ""}));
  vis_ElemChkSetObject(chk, VIS_GRIDFUN, nullptr);
  vis_ElemChkFaceWeight(chk, g, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkFaceWeight", 5, "GridFun object"}));
  EXPECT_EQ(vis_ElemChkError(chk), 5);
  vis_GroupEnd(g);
}

TEST_F(ElemChkFixture, PointsArgumentsAndSinglePrecision)
{
  EXPECT_EQ(Measure(0, {{1, 2, 3}}), std::vector<double>(ELEMCHK_MAX, 0));

  std::vector<double> r = Measure(1, {{0, 0, 0}, {3, 4, 0}});
  EXPECT_NEAR(r[ELEMCHK_MEASURE], 5, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_EDGEMIN], 5, 1e-12);
  float f[ELEMCHK_MAX];
  vis_ElemChkData(chk, 1, f);
  EXPECT_EQ(f[ELEMCHK_MEASURE], 5.0f);

  ErrorRecorder rec;
  std::vector<double> untouched(ELEMCHK_MAX, -1);
  vis_ElemChkDatadv(chk, 2, untouched.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkDatadv", SYS_ERROR_VALUE, "index= 2"}));
  EXPECT_EQ(untouched, std::vector<double>(ELEMCHK_MAX, -1));
  vis_ElemChkSetObject(chk, VIS_GRIDFUN, nullptr);
  vis_ElemChkDatadv(chk, 1, untouched.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkDatadv", SYS_ERROR_NULLOBJECT, "GridFun object"}));
  EXPECT_EQ(vis_ElemChkError(chk), SYS_ERROR_NULLOBJECT);
  EXPECT_EQ(vis_ElemChkError(chk), 0);
  vis_ElemChkSetObject(chk, VIS_CONNECT, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= 2080"}));
  vis_ElemChkSetType(chk, 29, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetType", SYS_ERROR_ENUM, "type= 29"}));
  vis_ElemChkSetParamd(chk, 1, -1.0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetParamd", SYS_ERROR_VALUE, "param= -1.000000e+00"}));
  vis_ElemChkSetParami(chk, 2, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetParami", SYS_ERROR_ENUM, "type= 2"}));
  int flag = -1;
  vis_ElemChkSetType(chk, ELEMCHK_TAPER, 0);
  vis_ElemChkGetType(chk, ELEMCHK_TAPER, &flag);
  EXPECT_EQ(flag, 0);
  // A query reports a bad type without storing it: the error code still
  // holds the last failing setter's.
  vis_ElemChkError(chk);
  vis_ElemChkGetType(chk, ELEMCHK_MAX, &flag);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkGetType", SYS_ERROR_ENUM, "type= 29"}));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(vis_ElemChkError(chk), 0);
  vis_ElemChkSetType(chk, -2, 1);
  vis_ElemChkGetType(chk, -1, &flag);
  EXPECT_EQ(vis_ElemChkError(chk), SYS_ERROR_ENUM);
}

}  // namespace
