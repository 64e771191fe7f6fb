// Result state arithmetic: functions of one and two states combined into the
// destination, and spatial derivatives through the elements' shapes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "KitTestSupport.h"
#include "StateMeshSupport.h"
#include "vis/vis_Group.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"

namespace {

using kittest::ListMesh;
using kittest::MeshElem;
using kittest::StatePtr;
using kittest::StateRow;

// Node states over 3 nodes of no mesh.
void OperFill(vis_State* s, int datatype, const std::vector<std::vector<double>>& rows)
{
  // Rows are passed as bare pointers, so each one must hold as many values as the datatype has
  // components: one for datatype 0, three for datatype 1.
  vis_StateDef(s, int(rows.size()), 1, 0, datatype);
  vis_StateClear(s);
  for (size_t i = 0; i < rows.size(); ++i) vis_StateSetDatadv(s, int(i) + 1, rows[i].data());
}

TEST(StateOperate, UnaryFunctions)
{
  const double pi = 3.141592653589793;
  // Each row gives a function code, its input and the expected result. Code 7 takes 9 to its root
  // 3 and code 11 takes 4 to its reciprocal 0.25, while code 12 gives 1 whatever the input.
  const struct {
    int func;
    double in, want;
  } cases[] = {{0, 7, 7},   {1, pi / 6, 0.5}, {2, 0, 1},   {3, pi / 4, 1},        {4, 1, pi / 2},
               {5, 1, 0},   {6, 1, pi / 4},   {7, 9, 3},   {8, std::exp(1.0), 1}, {9, 0, 1},
               {10, -2, 2}, {11, 4, 0.25},    {12, 123, 1}};
  for (const auto& c : cases) {
    StatePtr src, dst;
    OperFill(src, 0, {{c.in}, {c.in}});
    OperFill(dst, 0, {{0}, {0}});
    // Operation 0 with factor 1 stores the bare function value, so a failure here points to the
    // function code and not to the combining step.
    vis_StateOperateUnarydv(dst, 0, 1.0, c.func, src, nullptr);
    ASSERT_EQ(vis_StateError(dst), 0);
    EXPECT_NEAR(StateRow(dst, 2)[0], c.want, 1e-6) << c.func;
  }
}

TEST(StateOperate, CombinationsAndScale)
{
  // The source value 4 times the factor 2 gives the operand 8, which meets the 10 already stored:
  // set 8, add 18, subtract 2, multiply 80, divide 1.25. All of these are exact in binary, so the
  // check can use equality.
  const struct {
    int oper;
    double want;
  } cases[] = {{0, 8}, {1, 18}, {2, 2}, {3, 80}, {4, 1.25}};
  for (const auto& c : cases) {
    StatePtr src, dst;
    OperFill(src, 1, {{4, 4, 4}});
    OperFill(dst, 1, {{10, 10, 10}});
    vis_StateOperateUnary(dst, c.oper, 2.0f, 0, src, nullptr);
    EXPECT_EQ(StateRow(dst, 1), std::vector<double>(3, c.want)) << c.oper;
  }
  // The constant: set, then add, over a group; no source is read.
  StatePtr dst;
  OperFill(dst, 0, {{1}, {2}, {3}});
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 1, 0);
  // Only node 2 is a member. Node 1 must therefore keep its 1, while node 2 goes to 5 by the set
  // and to 10 by the add.
  vis_GroupSetIndex(g, 2, 1);
  vis_StateOperateUnary(dst, 0, 5.0f, 12, nullptr, g);
  vis_StateOperateUnary(dst, 1, 5.0f, 12, nullptr, g);
  EXPECT_EQ(StateRow(dst, 1)[0], 1.0);
  EXPECT_EQ(StateRow(dst, 2)[0], 10.0);
  vis_GroupEnd(g);
}

TEST(StateOperate, SetCopiesTheSourceLayout)
{
  StatePtr src, dst;
  OperFill(src, 1, {{1, 2, 3}, {4, 5, 6}});
  // The destination starts with another entity count and another datatype than the source, so the
  // checks below can pass only if the set operation redefines it.
  OperFill(dst, 0, {{9}, {9}, {9}, {9}});
  vis_StateOperateUnary(dst, 0, 1.0f, 0, src, nullptr);
  int n = 0, pt = 0, ct = 0, dt = 0;
  vis_StateGetDef(dst, &n, &pt, &ct, &dt);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(dt, 1);
  EXPECT_EQ(StateRow(dst, 2), (std::vector<double>{4, 5, 6}));
}

TEST(StateOperate, BinaryFunctions)
{
  // The dtype column is the datatype of the result, which can differ from that of the operands:
  // code 5 turns two vectors into the scalar 1*4 + 2*5 + 3*6 = 32. Code 4 is the cross product, x
  // cross y giving z.
  const struct {
    int func, dtype;
    std::vector<double> a, b, want;
  } cases[] = {
      {1, 0, {1}, {3}, {1}},
      {2, 0, {1}, {3}, {3}},
      {3, 0, {1}, {3}, {2}},
      {6, 0, {1}, {3}, {4}},
      {5, 0, {1, 2, 3}, {4, 5, 6}, {32}},
      {4, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    StatePtr a, b, dst;
    // Both operands take their datatype from the length of the row: three values make a vector,
    // one a scalar.
    const int at = c.a.size() == 3 ? 1 : 0;
    OperFill(a, at, {c.a});
    OperFill(b, at, {c.b});
    vis_StateDef(dst, 1, 1, 0, c.dtype);
    vis_StateOperateBinarydv(dst, 0, 1.0, c.func, a, b, nullptr);
    ASSERT_EQ(vis_StateError(dst), 0) << c.func;
    EXPECT_EQ(StateRow(dst, 1), c.want) << c.func;
  }
}

TEST(StateOperate, OperationsOverSectionsAndComplexPairs)
{
  ListMesh mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{3, 0, 0, 0, {1, 2, 3, 4}}});
  StatePtr src, dst;
  vis_StateSetObject(src, 2070, mesh.gridfun);
  vis_StateDef(src, 1, 4, 0, 0);
  // The section count has to be set before the first values are stored, because storing sizes the
  // state and fixes the counts.
  vis_StateSetDataSect(src, 1, 3);
  vis_StateClear(src);
  const double v[3] = {1, 2, 3};
  vis_StateSetDatadv(src, 1, v);
  // Section 0 selects all sections; the default would present only the first one to the operation.
  vis_StateSetSection(src, 0);
  vis_StateSetObject(dst, 2070, mesh.gridfun);
  vis_StateDef(dst, 1, 4, 0, 0);
  // The destination has neither values nor a section count here. Adding to it must treat the
  // missing values as zero and take over the three sections, which gives 2 * {1, 2, 3}.
  vis_StateOperateUnary(dst, 1, 2.0f, 0, src, nullptr);
  ASSERT_EQ(vis_StateError(dst), 0);
  vis_StateSetSection(dst, 0);
  EXPECT_EQ(StateRow(dst, 1), (std::vector<double>{2, 4, 6}));

  StatePtr ca, cb, cd;
  for (vis_State* s : {ca.p, cb.p, cd.p}) {
    vis_StateDef(s, 1, 1, 0, 0);
    // Mode 5 stores real and imaginary parts as pairs, so a scalar entity now reads two doubles
    // from the caller's buffer.
    vis_StateSetComplexMode(s, 5);
  }
  const double za[2] = {1, 2}, zb[2] = {3, 4};
  vis_StateSetDatadv(ca, 1, za);
  vis_StateSetDatadv(cb, 1, zb);
  vis_StateOperateBinary(cd, 0, 1.0f, 6, ca, cb, nullptr);
  EXPECT_EQ(StateRow(cd, 1), (std::vector<double>{4, 6}));
}

// One element of each shape, each with its own nodes placed at an affine
// image of the shape's natural node coordinates.
class StateDerivative : public testing::Test {
 protected:
  // An affine map keeps the degree of a polynomial, so a field that is linear or quadratic in x
  // stays so in the natural coordinates and the shapes can reproduce it. The 3D matrix has
  // determinant 1.179, so elements are skewed but neither collapsed nor turned inside out. Natural
  // point (1, 0, 0) lands on (1.5, -0.8, 2.1).
  static std::array<double, 3> Place(int dim, const double* r)
  {
    if (dim == 3)
      return {0.5 + 1.0 * r[0] + 0.3 * r[1] + 0.1 * r[2], -1 + 0.2 * r[0] + 1.5 * r[1] + 0.2 * r[2],
              2 + 0.1 * r[0] - 0.2 * r[1] + 0.8 * r[2]};
    if (dim == 2) return {0.5 + 1.0 * r[0] + 0.3 * r[1], -1 + 0.2 * r[0] + 1.5 * r[1], 0};
    return {0.5 + 1.5 * r[0], 0, 0};
  }
  // Each triple is shape, order code and placement dimension. Elements share no nodes, and their
  // node ids run on consecutively in the order of the list; the gradient test relies on this to
  // find an element's nodes.
  void Build(const std::vector<std::array<int, 3>>& shapes)
  {
    std::vector<std::array<double, 3>> xyz;
    std::vector<MeshElem> elems;
    for (const auto& s : shapes) {
      int n = 0;
      vis_ShapeNumNode(s[0], s[1], 0, 0, &n);
      std::vector<double> nat(size_t(3 * n));
      vis_ShapeNodeNat(s[0], s[1], 0, 0, nat.data());
      MeshElem e{s[0], s[1], 0, 0, {}};
      for (int k = 0; k < n; ++k) {
        xyz.push_back(Place(s[2], &nat[size_t(3 * k)]));
        // Taken after the push, the size is the 1-based id of the node just added, whose
        // coordinates are at points[id - 1].
        e.nodes.push_back(int(xyz.size()));
      }
      elems.push_back(e);
    }
    mesh = std::make_unique<ListMesh>(xyz, elems);
    points = xyz;
  }
  std::unique_ptr<ListMesh> mesh;
  std::vector<std::array<double, 3>> points;
};

TEST_F(StateDerivative, GradientsExactForLinearAndQuadraticFields)
{
  // shape, order, dimension of the placement
  const std::vector<std::array<int, 3>> linear = {{4, 0, 3}, {5, 0, 3}, {6, 0, 3}, {7, 0, 3},
                                                  {2, 0, 2}, {3, 0, 2}, {1, 0, 1}};
  // The 13-node pyramid, a collapsed hexahedron, does not hold every
  // quadratic field, so it is not among them.
  const std::vector<std::array<int, 3>> quadratic = {{4, 3, 3}, {6, 3, 3}, {7, 3, 3},
                                                     {2, 3, 2}, {3, 3, 2}, {1, 3, 1}};
  // This order is the test's own label: 2 picks the linear field and the shapes with order code 0,
  // 3 the quadratic field and the shapes with order code 3.
  for (int order : {2, 3}) {
    const auto& shapes = order == 2 ? linear : quadratic;
    Build(shapes);
    auto field = [&](const std::array<double, 3>& x) {
      return order == 2 ? 2 * x[0] + 3 * x[1] - x[2]
                        : x[0] * x[0] + x[0] * x[1] + 0.5 * x[2] * x[2];
    };
    // This must stay the exact derivative of the field above; change both together.
    auto gradient = [&](const std::array<double, 3>& x) -> std::array<double, 3> {
      if (order == 2) return {2, 3, -1};
      return {2 * x[0] + x[1], x[0], x[2]};
    };
    StatePtr s, g;
    const int nn = int(points.size()), ne = int(shapes.size());
    vis_StateDef(s, nn, 1, 0, 0);
    vis_StateClear(s);
    for (int i = 0; i < nn; ++i) {
      const double v = field(points[size_t(i)]);
      vis_StateSetDatadv(s, i + 1, &v);
    }
    // Child 0 asks for one gradient at each element's centre, child 1 for one at each of its
    // nodes.
    for (int child : {0, 1}) {
      // The mesh is attached to the result, not to the node state s, which holds values only.
      vis_StateSetObject(g, 2070, mesh->gridfun);
      vis_StateDef(g, ne, 4, child, 1);
      vis_StateDerivative(g, 0, 1.0f, 0, s, nullptr);
      ASSERT_EQ(vis_StateError(g), 0);
      for (int e = 1; e <= ne; ++e) {
        const auto& sh = shapes[size_t(e - 1)];
        int nodes = 0;
        vis_ShapeNumNode(sh[0], sh[1], 0, 0, &nodes);
        std::vector<std::array<double, 3>> at;
        int first = 0;
        // The element's first node follows from adding up the node counts of the elements before
        // it.
        for (int k = 1; k < e; ++k) {
          int c = 0;
          vis_ShapeNumNode(shapes[size_t(k - 1)][0], shapes[size_t(k - 1)][1], 0, 0, &c);
          first += c;
        }
        if (child == 1) {
          for (int k = 0; k < nodes; ++k) at.push_back(points[size_t(first + k)]);
        } else {
          double c[3];
          vis_ShapeCenterNat(sh[0], c);
          at.push_back(Place(sh[2], c));
        }
        const auto row = StateRow(g, e);
        // Three components per point; asserting the size first keeps the indexing below inside the
        // row.
        ASSERT_EQ(row.size(), 3 * at.size());
        for (size_t q = 0; q < at.size(); ++q) {
          auto want = gradient(at[q]);
          // Surfaces in z = 0 and lines along x see the gradient within them.
          if (sh[2] < 3) want[2] = 0;
          // For the linear field a surface thus expects (2, 3, 0) and a line (2, 0, 0).
          if (sh[2] < 2) want[1] = 0;
          for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(row[3 * q + size_t(i)], want[size_t(i)], 2e-4)
                << "shape " << sh[0] << " order " << order << " child " << child << " point " << q;
        }
      }
    }
  }
}

TEST_F(StateDerivative, VectorFieldDerivatives)
{
  Build({{7, 0, 3}, {4, 0, 3}});
  // The field is linear, so its derivatives are the same everywhere and both elements share one
  // expected row.
  auto u = [](const std::array<double, 3>& x) -> std::array<double, 3> {
    return {2 * x[0] + x[1], 3 * x[1] - x[2], x[0] + 4 * x[2]};
  };
  StatePtr s;
  vis_StateDef(s, int(points.size()), 1, 0, 1);
  vis_StateClear(s);
  for (size_t i = 0; i < points.size(); ++i) vis_StateSetDatadv(s, int(i) + 1, u(points[i]).data());
  // With derivative rows (2, 1, 0), (0, 3, -1) and (1, 0, 4), code 1 is the divergence 2 + 3 + 4 =
  // 9 and code 2 the curl. Code 3 is the symmetric part, its shear terms halved, as in (1 + 0) / 2
  // = 0.5 for xy, and code 4 is the full matrix row by row.
  const struct {
    int func, dtype;
    std::vector<double> want;
  } cases[] = {{1, 0, {9}},
               {2, 1, {1, -1, -1}},
               {3, 2, {2, 3, 4, 0.5, -0.5, 0.5}},
               {4, 3, {2, 1, 0, 0, 3, -1, 1, 0, 4}}};
  for (const auto& c : cases) {
    StatePtr g;
    vis_StateSetObject(g, 2070, mesh->gridfun);
    vis_StateDef(g, 2, 4, 0, c.dtype);
    vis_StateDerivative(g, 0, 1.0f, c.func, s, nullptr);
    ASSERT_EQ(vis_StateError(g), 0);
    for (int e = 1; e <= 2; ++e) {
      const auto row = StateRow(g, e);
      ASSERT_EQ(row.size(), c.want.size());
      for (size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(row[i], c.want[i], 1e-4) << c.func;
    }
    // Combined into what is there: twice the derivative by adding.
    vis_StateDerivative(g, 1, 1.0f, c.func, s, nullptr);
    EXPECT_NEAR(StateRow(g, 1)[0], 2 * c.want[0], 2e-4);
  }
}

}  // namespace
