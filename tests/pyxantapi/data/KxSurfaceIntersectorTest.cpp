// Surface intersectors: the cut-edge order table checked against the element geometry,
// element classification, and the cut point and values on one edge for planes and
// iso-surfaces.
#include "KxSurfaceIntersector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <vector>

#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxDataFEMElements.h"
#include "KxElementType.h"
#include "KxIsoSurface.h"
#include "KxNodes.h"
#include "FEMElementsTestSupport.h"

namespace {

// Whether edges a and b of the type lie on a common corner face.
bool KxsiShareFace(const KxElementTypeInfo& info, int a, int b)
{
  auto onFace = [&](const KxElementTypeSurface& f, int k) {
    const KxElementTypeEdge& e = info.edges[k];
    for (int i = 0; i < f.numNodes; i++) {
      const int p = f.nodes[i], q = f.nodes[(i + 1) % f.numNodes];
      if ((p == e.first && q == e.second) || (p == e.second && q == e.first)) return true;
    }
    return false;
  };
  for (int s = 0; s < info.numSurfaces; s++)
    if (onFace(info.cornerSurfaces[s], a) && onFace(info.cornerSurfaces[s], b)) return true;
  return false;
}

TEST(KxCutEdgeOrder, EveryRowListsItsBitsOnce)
{
  for (int mask = 0; mask < KX_CUT_EDGE_MASKS; mask++) {
    std::set<int> listed;
    int i = 0;
    for (; i < KX_CUT_EDGE_MAX && KxGetCutEdgeOrder(mask, i) >= 0; i++)
      ASSERT_TRUE(listed.insert(KxGetCutEdgeOrder(mask, i)).second) << "mask " << mask;
    for (; i < KX_CUT_EDGE_MAX; i++) ASSERT_EQ(-1, KxGetCutEdgeOrder(mask, i)) << "mask " << mask;
    std::set<int> bits;
    for (int k = 0; k < 12; k++)
      if (mask >> k & 1) bits.insert(k);
    ASSERT_EQ(bits, listed) << "mask " << mask;
  }
  EXPECT_EQ(-1, KxGetCutEdgeOrder(-1, 0));
  EXPECT_EQ(-1, KxGetCutEdgeOrder(4096, 0));
  EXPECT_EQ(-1, KxGetCutEdgeOrder(1, 12));
}

TEST(KxCutEdgeOrder, SingleLoopCutsWalkAroundTheElement)
{
  // For every corner pattern of the solid types whose cut edges close one loop over the
  // faces, neighbouring entries of the row (and the last with the first) share a face.
  for (int type : {7, 12, 9}) {
    const KxElementTypeInfo& info = KxElementTypeTable[type];
    const int corners = info.numCornerNodes;
    for (int pattern = 1; pattern < (1 << corners) - 1; pattern++) {
      int mask = 0;
      for (int k = 0; k < info.numEdges; k++)
        if ((pattern >> info.edges[k].first & 1) != (pattern >> info.edges[k].second & 1))
          mask |= 1 << k;
      // A face with four cut edges can be joined either way: any order goes.
      bool ambiguous = false;
      for (int s = 0; s < info.numSurfaces; s++) {
        int onFace = 0;
        const KxElementTypeSurface& f = info.cornerSurfaces[s];
        for (int i = 0; i < f.numNodes; i++)
          onFace += (pattern >> f.nodes[i] & 1) != (pattern >> f.nodes[(i + 1) % f.numNodes] & 1);
        ambiguous |= onFace > 2;
      }
      if (ambiguous) continue;
      std::vector<int> row;
      for (int i = 0; KxGetCutEdgeOrder(mask, i) >= 0; i++)
        row.push_back(KxGetCutEdgeOrder(mask, i));
      // Cut edges reachable from the first one over shared faces: all of them for one loop.
      std::set<int> reached = {row[0]};
      for (bool grew = true; grew;) {
        grew = false;
        for (int a : row)
          for (int b : row)
            if (reached.count(a) && !reached.count(b) && KxsiShareFace(info, a, b))
              grew = reached.insert(b).second;
      }
      if (reached.size() != row.size()) continue;  // separate loops: any order
      for (size_t i = 0; i < row.size(); i++)
        EXPECT_TRUE(KxsiShareFace(info, row[i], row[(i + 1) % row.size()]))
            << "type " << type << " pattern " << pattern << " position " << i;
    }
  }
  // Rows the element geometry fixes.
  struct Row {
    int mask;
    std::vector<int> order;
  };
  const Row rows[] = {{19, {0, 1, 4}},
                      {29, {0, 2, 3, 4}},
                      {14, {1, 2, 3}},
                      {394, {1, 3, 8, 7}},
                      {2093, {0, 2, 3, 11, 5}},
                      {549, {0, 2, 9, 5}},
                      {2284, {2, 3, 11, 5, 6, 7}},
                      {1212, {2, 3, 4, 5, 10, 7}},
                      {2473, {0, 5, 11, 3, 8, 7}},
                      {5, {0, 2}},
                      {15, {0, 1, 2, 3}},
                      {0, {}},
                      {4095, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
  for (const Row& r : rows) {
    std::vector<int> row;
    for (int i = 0; KxGetCutEdgeOrder(r.mask, i) >= 0; i++)
      row.push_back(KxGetCutEdgeOrder(r.mask, i));
    EXPECT_EQ(r.order, row) << "mask " << r.mask;
  }
}

// Node values 0 and 1 around an iso value of 0.5 (1 above); each element its own nodes.
struct KxsiClassifyCase {
  const char* name;
  int type;
  std::vector<float> values;  // per node of the element
  int count;
  int mask;
};

TEST(KxSurfaceIntersectorClassify, CutEdgesOfElementTypes)
{
  const KxsiClassifyCase cases[] = {
      {"hexahedron all above", 9, {1, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
      {"hexahedron all below", 9, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
      {"point", 18, {1}, 0, 0},
      {"beam", 0, {0, 1}, 1, 1},
      {"three-node beam: end corners 0 and 2", 1, {0, 1, 1}, 1, 1},
      {"quadrilateral, opposite corners above", 4, {1, 0, 1, 0}, 4, 15},
      {"quadrilateral, a corner at the iso value is below", 4, {0.5f, 1, 1, 1}, 2, 9},
      {"hexahedron corner 0", 9, {1, 0, 0, 0, 0, 0, 0, 0}, 3, 14},
      {"hexahedron corners 0, 1, 2", 9, {1, 1, 1, 0, 0, 0, 0, 0}, 5, 2093},
      {"tetrahedron corner 0", 7, {1, 0, 0, 0}, 3, 19},
      {"pentahedron corners 0, 3", 12, {1, 0, 0, 1, 0, 0}, 4, 394},
  };
  std::vector<femtest::ElementDef> defs;
  KxRefPtr<KxNodes> nodes(new KxNodes);
  KxFloatArray values;
  for (const KxsiClassifyCase& c : cases) {
    femtest::ElementDef def{c.type, {}};
    for (float v : c.values) {
      def.nodes.push_back(nodes->AddNode(KxVector(float(values.GetCount()), 0, 0)));
      values.Add(v);
    }
    defs.push_back(def);
  }
  KxRefPtr<KxDataFEMElements> block = femtest::MakeBlock(defs);
  KxIsoSurface definition;
  definition.SetIsoValue(0.5f);
  KxIsoSurfaceIntersector iso(definition, &values, &values, 1, nullptr, nullptr, 1, nodes.get(),
                              nullptr);
  for (int e = 0; e < int(defs.size()); e++) {
    SCOPED_TRACE(cases[e].name);
    int mask = -1;
    EXPECT_EQ(cases[e].count, iso.ClassifyElement(*block, e, &mask));
    EXPECT_EQ(cases[e].mask, mask);
    EXPECT_EQ(cases[e].count, iso.ClassifyElement(*block, e, nullptr));
  }

  // Per element node the corners of two quadrilaterals sharing nodes are told apart by
  // their connectivity positions; per element no element is ever cut.
  KxRefPtr<KxDataFEMElements> pair = femtest::MakeBlock({{4, {0, 1, 2, 3}}, {4, {1, 4, 5, 2}}});
  KxFloatArray corners, perElement;
  for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) corners.Add(v);
  perElement.Add(0);
  perElement.Add(1);
  KxIsoSurfaceIntersector byCorner(definition, &corners, &corners, 3, nullptr, nullptr, 1,
                                   nodes.get(), nullptr);
  int mask = 0;
  EXPECT_EQ(2, byCorner.ClassifyElement(*pair, 0, &mask));
  EXPECT_EQ(9, mask);
  EXPECT_EQ(0, byCorner.ClassifyElement(*pair, 1, &mask));
  KxIsoSurfaceIntersector byElement(definition, &perElement, &perElement, 2, nullptr, nullptr, 1,
                                    nodes.get(), nullptr);
  EXPECT_EQ(0, byElement.ClassifyElement(*pair, 1, &mask));
  // Any other mapping gives no index: nothing is above.
  KxIsoSurfaceIntersector unmapped(definition, &values, &values, 99, nullptr, nullptr, 1,
                                   nodes.get(), nullptr);
  EXPECT_EQ(0, unmapped.ClassifyElement(*block, 3, &mask));
}

// Two nodes on the x axis and the intersectors that cut the edge between them.
class KxsiEdge : public ::testing::Test {
 protected:
  void SetUp() override
  {
    nodes->AddNode(KxVector(0, 0, 0));
    nodes->AddNode(KxVector(2, 0, 0));
    nodes->AddNode(KxVector(1, 5, 0));
  }
  KxRefPtr<KxNodes> nodes{new KxNodes};
};

TEST_F(KxsiEdge, IsoSurfaceCut)
{
  KxIsoSurface definition;
  definition.SetIsoValue(2.0f);
  definition.SetIsoScalarResultID(KxResultID(1, 0));
  definition.SetMapScalarResultID(KxResultID(2, 0));
  definition.SetContourResultID(KxResultID(3, 0));
  definition.SetMapVectorResultID(KxResultID(4, 0));
  KxFloatArray iso, fringe, contour;
  KxVectorArray vectors;
  for (float v : {1.0f, 3.0f, 2.0f}) iso.Add(v);
  for (float v : {10.0f, 20.0f}) fringe.Add(v);
  for (float v : {0.0f, 100.0f, 7.0f}) contour.Add(v);
  vectors.Add(KxVector(1, 0, 0));
  vectors.Add(KxVector(3, 0, 0));

  KxVector point, vector, direction;
  float f = 0, c = 0, t = 0;
  KxIsoSurfaceIntersector own(definition, &iso, &iso, 1, &vectors, &iso, 1, nodes.get(), nullptr);
  EXPECT_EQ(KxResultID(1, 0), own.GetFringeKey());
  EXPECT_EQ(KX_INTERSECTOR_ISO_SURFACE, own.GetIntersectorType());
  EXPECT_TRUE(own.IsOriented());
  EXPECT_EQ(KxVector(0, 0, 0), own.GetNormal());
  own.ComputeEdgeIntersection(0, 1, 0, 1, 0, 1, &point, &f, &vector, &c, &direction, &t);
  EXPECT_EQ(0.5f, t);
  EXPECT_EQ(KxVector(1, 0, 0), point);
  EXPECT_EQ(KxVector(2, 0, 0), direction);  // towards rising values
  EXPECT_EQ(2.0f, f);                       // the iso value itself
  EXPECT_EQ(2.0f, c);
  EXPECT_EQ(KxVector(2, 0, 0), vector);
  // From the higher end: the direction still points up the values.
  own.ComputeEdgeIntersection(1, 0, 1, 0, 1, 0, &point, nullptr, nullptr, nullptr, &direction, &t);
  EXPECT_EQ(KxVector(1, 0, 0), point);
  EXPECT_EQ(KxVector(2, 0, 0), direction);
  // A node at the iso value is cut at that node; equal ends divide by 1e-30, not zero.
  own.ComputeEdgeIntersection(2, 1, 2, 1, 2, 1, &point, nullptr, nullptr, nullptr, nullptr, &t);
  EXPECT_EQ(0.0f, t);
  EXPECT_EQ(KxVector(1, 5, 0), point);
  KxFloatArray flat;
  for (float v : {2.0f, 2.0f}) flat.Add(v);
  KxIsoSurfaceIntersector level(definition, &flat, &flat, 1, nullptr, nullptr, 1, nodes.get(),
                                nullptr);
  level.ComputeEdgeIntersection(0, 1, 0, 1, 0, 1, &point, nullptr, nullptr, nullptr, nullptr, &t);
  EXPECT_EQ(0.0f, t);

  // Separate colour and contour arrays are interpolated; indices outside give FLT_MAX;
  // no vectors give the undefined vector.
  KxIsoSurfaceIntersector other(definition, &iso, &fringe, 1, nullptr, &contour, 1, nodes.get(),
                                nullptr);
  EXPECT_EQ(KxResultID(2, 0), other.GetFringeKey());
  EXPECT_EQ(KxResultID(3, 0), other.GetContourKey());
  EXPECT_EQ(KxResultID(4, 0), other.GetVectorKey());
  other.ComputeEdgeIntersection(0, 1, 0, 1, 0, 1, nullptr, &f, &vector, &c, nullptr, nullptr);
  EXPECT_FLOAT_EQ(15.0f, f);
  EXPECT_FLOAT_EQ(50.0f, c);
  EXPECT_TRUE(vector.IsUndefined());
  other.ComputeEdgeIntersection(1, 2, 1, 2, 1, 2, nullptr, &f, nullptr, &c, nullptr, nullptr);
  EXPECT_EQ(FLT_MAX, f);     // fringe index 2 lies past the colour values
  EXPECT_FLOAT_EQ(7.0f, c);  // t = 1: the value at the far end
  other.ComputeEdgeIntersection(0, 1, -1, 1, -1, 1, nullptr, &f, nullptr, &c, nullptr, nullptr);
  EXPECT_EQ(FLT_MAX, f);
  EXPECT_EQ(FLT_MAX, c);
  KxIsoSurfaceIntersector bare(definition, &iso, &fringe, 1, nullptr, nullptr, 1, nodes.get(),
                               nullptr);
  bare.ComputeEdgeIntersection(0, 1, 0, 1, 0, 1, nullptr, nullptr, nullptr, &c, nullptr, nullptr);
  EXPECT_EQ(FLT_MAX, c);

  // Valid indices also need the colour values and the iso values to hold the index.
  EXPECT_TRUE(other.IsValidIndex(1, 1, 1));
  EXPECT_FALSE(other.IsValidIndex(2, 2, 2));
  EXPECT_FALSE(other.IsValidIndex(3, 0, 0));
  KxIsoSurfaceIntersector noColour(definition, &iso, nullptr, 1, nullptr, nullptr, 1, nodes.get(),
                                   nullptr);
  EXPECT_FALSE(noColour.IsValidIndex(0, 0, 0));
}

TEST_F(KxsiEdge, PlaneCut)
{
  KxCutPlane definition;
  definition.SetPoint(KxVector(0.5f, 0, 0));
  definition.SetNormal(KxVector(2, 0, 0));  // used as given
  definition.SetMapScalarResultID(KxResultID(6, 0));
  KxFloatArray fringe;
  for (float v : {0.0f, 8.0f}) fringe.Add(v);
  KxPlaneIntersector plane(definition, &fringe, 1, nullptr, nullptr, 1, nodes.get(), nullptr);
  EXPECT_EQ(KX_INTERSECTOR_PLANE, plane.GetIntersectorType());
  EXPECT_EQ(KxVector(2, 0, 0), plane.GetNormal());
  EXPECT_EQ(1.0f, plane.GetPlaneConstant());
  EXPECT_EQ(KxResultID(6, 0), plane.GetFringeKey());

  KxVector point, direction, vector;
  float f = 0, c = 0, t = 0;
  plane.ComputeEdgeIntersection(0, 1, 0, 1, 0, 1, &point, &f, &vector, &c, &direction, &t);
  EXPECT_EQ(0.25f, t);
  EXPECT_EQ(KxVector(0.5f, 0, 0), point);
  EXPECT_EQ(2.0f, f);
  EXPECT_EQ(FLT_MAX, c);
  EXPECT_TRUE(vector.IsUndefined());
  EXPECT_EQ(KxVector(2, 0, 0), direction);
  plane.ComputeEdgeIntersection(0, 2, 0, 2, 0, 2, nullptr, &f, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(FLT_MAX, f);

  // Strictly above; a node in the plane or outside the node set is not.
  EXPECT_FALSE(plane.IsNodeAbove(0, 0, 0));
  EXPECT_TRUE(plane.IsNodeAbove(1, 1, 1));
  EXPECT_TRUE(plane.IsNodeAbove(2, 0, 0));
  EXPECT_FALSE(plane.IsNodeAbove(3, 0, 0));
  EXPECT_FALSE(plane.IsNodeAbove(-1, 0, 0));
  definition.SetPoint(KxVector(1, 0, 0));
  KxPlaneIntersector through(definition, nullptr, 1, nullptr, nullptr, 1, nodes.get(), nullptr);
  EXPECT_FALSE(through.IsNodeAbove(2, 0, 0));
  // An edge lying in the plane divides by 1e-30: the cut stays at its first node.
  through.ComputeEdgeIntersection(2, 2, 0, 0, 0, 0, &point, nullptr, nullptr, nullptr, nullptr, &t);
  EXPECT_EQ(0.0f, t);
  EXPECT_EQ(KxVector(1, 5, 0), point);
}

TEST_F(KxsiEdge, BoundingBoxAndIndices)
{
  KxCutPlane definition;
  const KxBoundingBox given(-1, -1, -1, 1, 1, 1);
  KxBoundingBox box;
  KxPlaneIntersector withBox(definition, nullptr, 1, nullptr, nullptr, 1, nodes.get(), &given);
  ASSERT_TRUE(withBox.GetBoundingBox(box));
  EXPECT_EQ(given, box);
  KxPlaneIntersector computed(definition, nullptr, 1, nullptr, nullptr, 1, nodes.get(), nullptr);
  ASSERT_TRUE(computed.GetBoundingBox(box));
  EXPECT_EQ(KxBoundingBox(0, 0, 0, 2, 5, 0), box);
  EXPECT_EQ(3, computed.GetNumNodes());
  KxPlaneIntersector none(definition, nullptr, 1, nullptr, nullptr, 1, nullptr, nullptr);
  EXPECT_FALSE(none.GetBoundingBox(box));
  EXPECT_EQ(0, none.GetNumNodes());

  KxFloatArray two;
  two.Add(0);
  two.Add(1);
  KxVectorArray oneVector;
  oneVector.Add(KxVector());
  KxPlaneIntersector checked(definition, &two, 1, &oneVector, nullptr, 1, nodes.get(), nullptr);
  EXPECT_TRUE(checked.IsValidIndex(0, 1, -5));  // no contour values: index not looked at
  EXPECT_FALSE(checked.IsValidIndex(0, 2, 0));  // past the fringe values
  EXPECT_FALSE(checked.IsValidIndex(1, 1, 0));  // past the vectors
  EXPECT_FALSE(checked.IsValidIndex(3, 0, 0));  // past the nodes
  EXPECT_EQ(-1, KxSurfaceIntersector::GetValueIndex(4, 1, 2, 3));
  EXPECT_EQ(3, KxSurfaceIntersector::GetValueIndex(3, 1, 2, 3));
}

}  // namespace
