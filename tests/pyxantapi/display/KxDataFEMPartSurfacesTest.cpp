// Intersection surfaces of FEM parts: polygons of cut elements, merged points, results
// carried to the cut with their mappings, the element filter, iso-surfaces and the
// parallel pipeline against the sequential run.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxIsoSurface.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxSurfaceIntersector.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace {

// The tests read elements and nodes directly beside the part, so the mesh keeps a counted
// reference to each of the three.
struct KxfpsMesh {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> part;
};

// A seed of 0 gives the numbering that tests rely on when they name elements or nodes by index;
// another seed shuffles it, and such tests may only compare counts or look nodes up through the
// connectivity.
KxfpsMesh KxfpsGrid(int nx, int ny, int nz, unsigned seed = 0)
{
  femtest::HexGrid grid = femtest::MakeHexGrid(nx, ny, nz, seed);
  KxfpsMesh m;
  m.elements = grid.block;
  m.nodes = grid.nodes;
  m.part = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  m.part->SetElements(m.elements.get());
  m.part->SetNodes(m.nodes.get());
  return m;
}

// The connectivity in defs refers to points by position: entry i of points becomes node i.
KxfpsMesh KxfpsMeshOf(const std::vector<femtest::ElementDef>& defs,
                      const std::vector<KxVector>& points)
{
  KxfpsMesh m;
  m.elements = femtest::MakeBlock(defs);
  m.nodes = KxRefPtr<KxNodes>(new KxNodes);
  m.nodes->SetNumNodes(int(points.size()));
  for (size_t i = 0; i < points.size(); i++) (*m.nodes->GetCoordinates())[int(i)] = points[i];
  m.part = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  m.part->SetElements(m.elements.get());
  m.part->SetNodes(m.nodes.get());
  return m;
}

// The normal may have any length, as the first test passes (0, 0, 2) and still expects unit node
// normals. The three result IDs differ, so a test can tell from the ID which input a result object
// came from.
KxCutPlane KxfpsPlane(const KxVector& point, const KxVector& normal)
{
  KxCutPlane plane;
  plane.SetPoint(point);
  plane.SetNormal(normal);
  plane.SetMapScalarResultID(KxResultID(3, 0));
  plane.SetContourResultID(KxResultID(4, 0));
  plane.SetMapVectorResultID(KxResultID(5, 0));
  return plane;
}

// Everything the surface consists of, as plain vectors for comparisons.
struct KxfpsSurface {
  std::vector<KxVector> points;
  std::vector<int> connects;
  std::vector<int> sizes;
  std::vector<int> elements;
  std::vector<float> fringe;
  int fringeMapping = 0;
  std::vector<float> contour;
  std::vector<KxVector> vectors;
};

// Copies a finished surface out of the part. The part must hold display nodes and polygons, since
// both are dereferenced unchecked; a part left alone by a missed cut has neither. Fringe, contour
// and vectors are optional and stay empty when the part has no such result.
KxfpsSurface KxfpsRead(const KxPart& part)
{
  KxfpsSurface s;
  const KxVectorArray* xyz = part.GetDisplayNodes()->GetCoordinates();
  s.points.assign(xyz->GetData(), xyz->GetData() + xyz->GetCount());
  const KxPartIFS* ifs = part.GetPartIFS();
  const KxIntArray* connects = ifs->GetConnects();
  s.connects.assign(connects->GetData(), connects->GetData() + connects->GetCount());
  // The connect list is flat, without separators between polygons, so the sizes are what later
  // splits it up again: polygon p starts at the sum of the sizes before it.
  for (int p = 0; p < ifs->GetNumPolygons(); p++) {
    s.sizes.push_back(ifs->GetPolygonNodeCount(p));
    s.elements.push_back(ifs->GetPolygonElement(p));
  }
  // Parts cut without values have a null scalar result, and this relies on GetDataResult answering
  // null for it; the fringe then stays empty and its mapping 0.
  if (const KxDataPartScalarResult* r = KxPartScalarResult::GetDataResult(part.GetScalarResult())) {
    s.fringe.assign(r->GetValues()->GetData(), r->GetValues()->GetData() + r->GetNumResults());
    s.fringeMapping = r->GetResultMapping();
  }
  if (const KxDataPartScalarResult* r = KxPartContourLines::GetDataResult(part.GetContourLines()))
    s.contour.assign(r->GetValues()->GetData(), r->GetValues()->GetData() + r->GetNumResults());
  // The count has to be checked before result 0 is fetched. Further vector results are ignored.
  if (part.GetNumVectorResults() > 0) {
    const KxVectorArray* v = KxPartVectorResult::GetVectors(part.GetVectorResult(0));
    s.vectors.assign(v->GetData(), v->GetData() + v->GetCount());
  }
  return s;
}

// Newell normal of polygon p.
KxVector KxfpsPolygonNormal(const KxfpsSurface& s, int p)
{
  // With sizes {4, 4, 3}, polygon 2 starts at connect 8.
  int start = 0;
  for (int i = 0; i < p; i++) start += s.sizes[i];
  KxVector n;
  for (int i = 0; i < s.sizes[p]; i++) {
    const KxVector& a = s.points[s.connects[start + i]];
    // The modulo closes the loop: the last corner is paired with the first.
    const KxVector& b = s.points[s.connects[start + (i + 1) % s.sizes[p]]];
    // The sum is not normalised: its length is twice the area and its sign follows the winding.
    // The unit square (0,0), (1,0), (1,1), (0,1) gives z terms 0, 0, 2, 0, so n is (0, 0, 2);
    // walked the other way round it is (0, 0, -2). Callers therefore test only the sign.
    n += KxVector((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// Restores the library's TBB switch after a test.
class KxfpsTBBSwitch {
 public:
  // The value is taken at construction, so the object must exist before the test first changes the
  // switch.
  KxfpsTBBSwitch() : m_saved(KxAPIGetUseTBB()) {}
  // Being a destructor, this also runs when a failed ASSERT returns early from the test body, so
  // the setting does not leak into later tests.
  ~KxfpsTBBSwitch() { KxAPISetUseTBB(m_saved); }

 private:
  bool m_saved;
};

TEST(KxDataFEMPartCut, PlaneParallelToAFaceGivesOneQuadrilateral)
{
  KxfpsMesh m = KxfpsGrid(1, 1, 1);
  // The call hands over a new part that the caller must delete, hence the unique_ptr. Mapping 99
  // goes with null values here: only geometry is produced.
  std::unique_ptr<KxPart> part(
      m.part->CreateCutPlanePart(KxfpsPlane(KxVector(0, 0, 0.25f), KxVector(0, 0, 2)), 99,
                                 m.nodes.get(), nullptr, nullptr, nullptr, 1, nullptr));
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(KX_PART_OWNER_CUT_PLANE, part->GetOwnerType());
  KxfpsSurface s = KxfpsRead(*part);
  ASSERT_EQ(std::vector<int>{4}, s.sizes);
  EXPECT_EQ(std::vector<int>{0}, s.elements);
  ASSERT_EQ(4u, s.points.size());
  bool corner[2][2] = {};
  for (const KxVector& p : s.points) {
    EXPECT_FLOAT_EQ(0.25f, p.z);
    // This has to be an ASSERT: the coordinates index the 2 x 2 table right below, and a value
    // such as 2 would write outside it.
    ASSERT_TRUE((p.x == 0 || p.x == 1) && (p.y == 0 || p.y == 1));
    corner[int(p.x)][int(p.y)] = true;
  }
  // Four points with four different corners marked means that no vertical edge was cut twice and
  // none was left out.
  EXPECT_TRUE(corner[0][0] && corner[0][1] && corner[1][0] && corner[1][1]);
  // Faces along the plane normal, and every node carries the unit plane normal.
  EXPECT_GT(KxfpsPolygonNormal(s, 0).z, 0.0f);
  const KxNormals* normals = part->GetDisplayNodes()->GetNodeNormals();
  ASSERT_NE(nullptr, normals);
  ASSERT_EQ(4, normals->GetNumNormals());
  // Normals are stored packed, three components each, hence the stride of 3. The plane was given
  // the normal (0, 0, 2), so a z of 1 also shows that it was scaled to unit length; the wider
  // tolerance on z leaves room for the packed form.
  for (int i = 0; i < 4; i++) {
    KxVector n;
    KxUnpackNormal(normals->GetData() + 3 * i, n);
    EXPECT_NEAR(0.0f, n.x, 1e-6f);
    EXPECT_NEAR(0.0f, n.y, 1e-6f);
    EXPECT_NEAR(1.0f, n.z, 1e-2f);
  }
  // No input values: no result objects.
  EXPECT_EQ(nullptr, part->GetScalarResult());
  EXPECT_EQ(nullptr, part->GetContourLines());
  EXPECT_EQ(0, part->GetNumVectorResults());
}

TEST(KxDataFEMPartCut, PointsOnSharedEdgesAreMerged)
{
  struct Case {
    int nx, ny, nz;
    unsigned seed;
    size_t polygons, points;  // points: distinct cut edges
  };
  // The plane z = 0.5 cuts only the bottom layer, so there are nx * ny polygons and one point per
  // vertical edge, (nx + 1) * (ny + 1). For 3 x 3 x 2 that is 9 polygons and 4 * 4 = 16 points;
  // the second layer adds nothing.
  const Case cases[] = {
      {2, 1, 1, 0, 2, 6},
      {2, 1, 1, 11, 2, 6},  // shuffled numbering and element order
      {2, 2, 1, 5, 4, 9},
      {3, 3, 2, 9, 9, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << "x" << c.nz << " seed " << c.seed);
    KxfpsMesh m = KxfpsGrid(c.nx, c.ny, c.nz, c.seed);
    std::unique_ptr<KxPart> part(
        m.part->CreateCutPlanePart(KxfpsPlane(KxVector(0, 0, 0.5f), KxVector(0, 0, 1)), 99,
                                   m.nodes.get(), nullptr, nullptr, nullptr, 1, nullptr));
    ASSERT_NE(nullptr, part);
    KxfpsSurface s = KxfpsRead(*part);
    EXPECT_EQ(c.polygons, s.sizes.size());
    // Without merging there would be four points per polygon, 8 instead of 6 for the 2 x 1 x 1
    // grid. The connect count checked next stays at four per polygon either way.
    EXPECT_EQ(c.points, s.points.size());
    EXPECT_EQ(4 * c.polygons, s.connects.size());
  }
}

TEST(KxDataFEMPartCut, MissedPartLeavesTheDisplayPartAlone)
{
  KxfpsMesh m = KxfpsGrid(2, 1, 1);
  // The grid reaches from z = 0 to z = 1, so a plane at z = 5 touches no element.
  KxCutPlane plane = KxfpsPlane(KxVector(0, 0, 5), KxVector(0, 0, 1));
  KxPlaneIntersector intersector(plane, nullptr, 99, nullptr, nullptr, 1, m.nodes.get(), nullptr);
  // A new part starts without polygons and display nodes; if they are still null after the call, a
  // miss has written nothing into the target.
  KxPart target(KX_PART_OWNER_CUT_PLANE);
  EXPECT_FALSE(m.part->ComputeIntersectionSurface(&target, &intersector, nullptr, 0, 0));
  EXPECT_EQ(nullptr, target.GetPartIFS());
  EXPECT_EQ(nullptr, target.GetDisplayNodes());
  EXPECT_EQ(nullptr, m.part->CreateCutPlanePart(plane, 99, m.nodes.get(), nullptr, nullptr, nullptr,
                                                1, nullptr));
  // Nothing to cut with: no nodes given, or none in the part.
  plane.SetPoint(KxVector(0, 0, 0.5f));
  // The plane now runs through the elements, so a null result can only come from the missing
  // nodes.
  EXPECT_EQ(nullptr,
            m.part->CreateCutPlanePart(plane, 99, nullptr, nullptr, nullptr, nullptr, 1, nullptr));
  // This part has elements but no node set of its own, and the nodes handed to the call do not
  // make up for that.
  KxRefPtr<KxDataFEMPart> bare(new KxDataFEMPart);
  bare->SetElements(m.elements.get());
  EXPECT_EQ(nullptr, bare->CreateCutPlanePart(plane, 99, m.nodes.get(), nullptr, nullptr, nullptr,
                                              1, nullptr));
}

TEST(KxDataFEMPartCut, ValuesFollowTheirMapping)
{
  // Two hexahedra side by side, cut at z = 0.5: two quadrilaterals over six points.
  KxfpsMesh m = KxfpsGrid(2, 1, 1);
  const KxVectorArray& xyz = *m.nodes->GetCoordinates();
  KxFloatArray nodeValues, elementValues, cornerValues;
  // Linear in z and x: halfway up a vertical edge the value is 10 * 0.5 + x = 5 + x, which the
  // check for mapping 1 expects.
  for (int i = 0; i < xyz.GetCount(); i++) nodeValues.Add(10 * xyz[i].z + xyz[i].x);
  elementValues.Add(7);
  elementValues.Add(9);
  // Two elements with eight corners each; corner k of element e holds the value 8e + k.
  for (int i = 0; i < 16; i++) cornerValues.Add(float(i));

  struct Case {
    int mapping;
    const KxFloatArray* values;
    int expectedMapping;
    size_t expectedCount;  // per point, per polygon or per polygon corner
  };
  // The cut changes the kind of mapping: values per node (1) stay per point, values per element
  // (2) become per polygon (6), and values per element corner (3) become per polygon corner (7).
  // The counts follow: 6 merged points, 2 polygons, 2 * 4 corners.
  const Case cases[] = {
      {1, &nodeValues, 1, 6},
      {2, &elementValues, 6, 2},
      {3, &cornerValues, 7, 8},
      {99, &nodeValues, 1, 6},  // no usable index: every value undefined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapping);
    std::unique_ptr<KxPart> part(
        m.part->CreateCutPlanePart(KxfpsPlane(KxVector(0, 0, 0.5f), KxVector(0, 0, 1)), c.mapping,
                                   m.nodes.get(), nullptr, c.values, nullptr, 1, nullptr));
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(KxResultID(3, 0), part->GetScalarResult()->GetResultID());
    KxfpsSurface s = KxfpsRead(*part);
    EXPECT_EQ(c.expectedMapping, s.fringeMapping);
    ASSERT_EQ(c.expectedCount, s.fringe.size());
    // Runs on across the polygons in step with the flat connect list. The fringe is indexed by
    // point, by polygon or by this counter, depending on the mapping.
    int corner = 0;
    for (size_t p = 0; p < s.sizes.size(); p++)
      for (int k = 0; k < s.sizes[p]; k++, corner++) {
        const KxVector& point = s.points[s.connects[corner]];
        const int e = s.elements[p];
        switch (c.mapping) {
          case 1:
            EXPECT_FLOAT_EQ(5 + point.x, s.fringe[s.connects[corner]]);
            break;
          case 2:
            // The polygon's element number leads back to the input value, so this holds in
            // whatever order the polygons come out.
            EXPECT_EQ(elementValues[e], s.fringe[p]);
            break;
          case 3: {
            // Halfway between the corner values of the two ends of the vertical edge:
            // local nodes j (bottom) and j + 4 (top) sit at 8e + j and 8e + j + 4.
            const float v = s.fringe[corner];
            // The mean of 8e + j and 8e + j + 4 is 8e + j + 2. For e = 1, j = 3 the ends hold 11
            // and 15, the cut gets 13, and 13 - 8 - 2 gives 3 again.
            const float j = v - 8 * e - 2;
            EXPECT_TRUE(j == 0 || j == 1 || j == 2 || j == 3) << v;
            break;
          }
          default:
            // FLT_MAX marks an undefined value. The result object still exists, with one entry per
            // point.
            EXPECT_EQ(FLT_MAX, s.fringe[s.connects[corner]]);
        }
      }
  }
}

TEST(KxDataFEMPartCut, ContourValuesAndVectorsComeAlong)
{
  KxfpsMesh m = KxfpsGrid(1, 1, 1);
  const KxVectorArray& xyz = *m.nodes->GetCoordinates();
  KxFloatArray contour;
  KxVectorArray vectors;
  for (int i = 0; i < xyz.GetCount(); i++) {
    // At z = 0.25 the contour becomes 100 * 0.25 = 25 and the z component of the vectors 4 * 0.25
    // = 1.
    contour.Add(100 * xyz[i].z);
    vectors.Add(KxVector(xyz[i].x, 0, 4 * xyz[i].z));
  }
  std::unique_ptr<KxPart> part(
      m.part->CreateCutPlanePart(KxfpsPlane(KxVector(0, 0, 0.25f), KxVector(0, 0, 1)), 99,
                                 m.nodes.get(), nullptr, nullptr, &vectors, 1, &contour));
  ASSERT_NE(nullptr, part);
  KxfpsSurface s = KxfpsRead(*part);
  ASSERT_EQ(4u, s.contour.size());
  ASSERT_EQ(4u, s.vectors.size());
  for (size_t i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(25.0f, s.contour[i]);
    // The x component equals the node's x, which is constant along a vertical edge; comparing it
    // with point i shows that the vectors are stored in the order of the points.
    EXPECT_FLOAT_EQ(s.points[i].x, s.vectors[i].x);
    EXPECT_FLOAT_EQ(1.0f, s.vectors[i].z);
  }
  EXPECT_EQ(KxResultID(4, 0), part->GetContourLines()->GetResultID());
  EXPECT_EQ(KxResultID(5, 0), part->GetVectorResult(0)->GetResultID());
  EXPECT_EQ(1, part->GetVectorResult(0)->GetDataResult()->GetResultMapping());
}

TEST(KxDataFEMPartCut, ElementFlagsFilterTheElements)
{
  KxfpsMesh m = KxfpsGrid(2, 1, 1);
  const KxCutPlane plane = KxfpsPlane(KxVector(0, 0, 0.5f), KxVector(0, 0, 1));
  const unsigned char flags[2] = {0x5, 0x1};
  struct Case {
    unsigned char mask, value;
    std::vector<int> elements;
  };
  // An element takes part when its flags masked with mask equal value. With mask 0x4, element 0
  // gives 0x5 & 0x4 = 0x4 and element 1 gives 0, so value 0x4 selects element 0 and value 0
  // selects element 1. Neither has bit 0x2, so the last case cuts nothing.
  const Case cases[] = {{0x4, 0x4, {0}}, {0x4, 0x0, {1}}, {0x1, 0x1, {0, 1}}, {0x2, 0x2, {}}};
  for (const Case& c : cases) {
    // Packs both numbers into one trace value: mask 4 and value 4 show as 68, which is 0x44.
    SCOPED_TRACE(int(c.mask) * 16 + c.value);
    // Intersector and target are made anew for each case, so nothing carries over from the case
    // before.
    KxPlaneIntersector intersector(plane, nullptr, 99, nullptr, nullptr, 1, m.nodes.get(), nullptr);
    KxPart target(KX_PART_OWNER_CUT_PLANE);
    const bool cut =
        m.part->ComputeIntersectionSurface(&target, &intersector, flags, c.mask, c.value);
    ASSERT_EQ(!c.elements.empty(), cut);
    // When nothing was cut, the target has no polygons or nodes for KxfpsRead to read.
    if (cut) EXPECT_EQ(c.elements, KxfpsRead(target).elements);
  }
}

TEST(KxDataFEMPartCut, IsoSurfaceOfNodeValues)
{
  // Two hexahedra stacked along z; the iso value is the z coordinate.
  KxfpsMesh m = KxfpsGrid(1, 1, 2);
  const KxVectorArray& xyz = *m.nodes->GetCoordinates();
  KxFloatArray heights;
  for (int i = 0; i < xyz.GetCount(); i++) heights.Add(xyz[i].z);
  KxIsoSurface iso;
  // The two IDs differ so that the ID of the scalar result tells whether the iso values or
  // separate colour values were used.
  iso.SetIsoScalarResultID(KxResultID(8, 0));
  iso.SetMapScalarResultID(KxResultID(9, 0));

  // Without colour values the surface is coloured by the iso value itself.
  iso.SetIsoValue(0.5f);
  std::unique_ptr<KxPart> part(m.part->CreateIsoSurfacePart(iso, 1, m.nodes.get(), &heights,
                                                            nullptr, nullptr, nullptr, 1, nullptr));
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(KX_PART_OWNER_ISO_SURFACE, part->GetOwnerType());
  EXPECT_EQ(KxResultID(8, 0), part->GetScalarResult()->GetResultID());
  KxfpsSurface s = KxfpsRead(*part);
  ASSERT_EQ(std::vector<int>{4}, s.sizes);
  for (const KxVector& p : s.points) EXPECT_FLOAT_EQ(0.5f, p.z);
  for (float v : s.fringe) EXPECT_EQ(0.5f, v);
  // Oriented towards rising values.
  EXPECT_GT(KxfpsPolygonNormal(s, 0).z, 0.0f);

  // A node exactly at the iso value counts as below: the lower element is not cut, the
  // upper one is cut at its bottom nodes (t = 0).
  iso.SetIsoValue(1.0f);
  // reset deletes the previous part; s holds copies and is read afresh below.
  part.reset(m.part->CreateIsoSurfacePart(iso, 1, m.nodes.get(), &heights, nullptr, nullptr,
                                          nullptr, 1, nullptr));
  ASSERT_NE(nullptr, part);
  s = KxfpsRead(*part);
  ASSERT_EQ(1u, s.sizes.size());
  for (const KxVector& p : s.points) EXPECT_EQ(1.0f, p.z);

  // Separate colour values take the mapped key; no iso values: nothing.
  KxFloatArray colours;
  // The colour is the node's x, so on the cut vertical edges it must equal the x of each point.
  for (int i = 0; i < xyz.GetCount(); i++) colours.Add(xyz[i].x);
  iso.SetIsoValue(0.5f);
  part.reset(m.part->CreateIsoSurfacePart(iso, 1, m.nodes.get(), &heights, nullptr, &colours,
                                          nullptr, 1, nullptr));
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(KxResultID(9, 0), part->GetScalarResult()->GetResultID());
  s = KxfpsRead(*part);
  for (size_t i = 0; i < s.points.size(); i++) EXPECT_FLOAT_EQ(s.points[i].x, s.fringe[i]);
  EXPECT_EQ(nullptr, m.part->CreateIsoSurfacePart(iso, 1, m.nodes.get(), nullptr, nullptr, nullptr,
                                                  nullptr, 1, nullptr));
}

TEST(KxDataFEMPartCut, IsoSurfaceOfElementNodeValuesIsColouredPerPolygonCorner)
{
  // Two hexahedra stacked along z; each element corner carries its node's height, so the
  // iso value 0.5 cuts the lower element only. Values per element corner come out per
  // polygon corner; values per element are constant over an element and cut nothing.
  KxfpsMesh m = KxfpsGrid(1, 1, 2);
  const KxVectorArray& xyz = *m.nodes->GetCoordinates();
  KxFloatArray corners, perElement;
  for (int e = 0; e < m.elements->GetNumElements(); e++) {
    // Corner values lie element by element, eight in a row, in the order of the element's node
    // list.
    for (int k = 0; k < 8; k++) corners.Add(xyz[m.elements->GetElementNodes(e)[k]].z);
    perElement.Add(float(e));
  }
  KxIsoSurface iso;
  iso.SetIsoScalarResultID(KxResultID(8, 0));
  iso.SetIsoValue(0.5f);
  std::unique_ptr<KxPart> part(m.part->CreateIsoSurfacePart(iso, 3, m.nodes.get(), &corners,
                                                            nullptr, nullptr, nullptr, 1, nullptr));
  ASSERT_NE(nullptr, part);
  KxfpsSurface s = KxfpsRead(*part);
  ASSERT_EQ(std::vector<int>{4}, s.sizes);
  // The lower element's corners hold 0 and 1, the upper one's 1 and 2, so only element 0 has
  // values on both sides of 0.5.
  EXPECT_EQ(std::vector<int>{0}, s.elements);
  EXPECT_EQ(7, s.fringeMapping);
  ASSERT_EQ(4u, s.fringe.size());
  for (float v : s.fringe) EXPECT_FLOAT_EQ(0.5f, v);
  for (const KxVector& p : s.points) EXPECT_FLOAT_EQ(0.5f, p.z);

  // The iso value lies between the two element values 0 and 1, yet no single element has corners
  // on both sides of it.
  part.reset(m.part->CreateIsoSurfacePart(iso, 2, m.nodes.get(), &perElement, nullptr, nullptr,
                                          nullptr, 1, nullptr));
  EXPECT_EQ(nullptr, part);
}

TEST(KxDataFEMPartCut, PyramidCutIsAConvexPolygon)
{
  // Base corner 0 and the apex above: five cut edges whose table order is no loop. The
  // quadratic pyramid has the same corners and edges.
  for (int type : {19, 20}) {
    SCOPED_TRACE(type);
    std::vector<KxVector> points = {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 1, 0),
                                    KxVector(0, 1, 0), KxVector(0.5f, 0.5f, 1)};
    std::vector<int> connects = {0, 1, 2, 3, 4};
    KxFloatArray values;
    // Corner 0 and the apex are above 0.5. Cut are the base edges 0-1 and 0-3 and the apex edges
    // to 1, 2 and 3; the edge from 0 to the apex has both ends above, 1-2 and 2-3 have both ends
    // below.
    for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f}) values.Add(v);
    // The eight midside nodes 5 to 12 all sit at one point with value 0; taking them into account
    // would change the cut, while the test expects the same five corners for both types.
    for (int k = 5; type == 20 && k < 13; k++) {
      points.push_back(KxVector(0.5f, 0.5f, 0.5f));  // midside nodes take no part
      connects.push_back(k);
      values.Add(0.0f);
    }
    KxfpsMesh m = KxfpsMeshOf({{type, connects}}, points);
    KxIsoSurface iso;
    iso.SetIsoValue(0.5f);
    std::unique_ptr<KxPart> part(m.part->CreateIsoSurfacePart(
        iso, 1, m.nodes.get(), &values, nullptr, nullptr, nullptr, 1, nullptr));
    ASSERT_NE(nullptr, part);
    KxfpsSurface s = KxfpsRead(*part);
    ASSERT_EQ(std::vector<int>{5}, s.sizes);
    // Convex: every corner turns the same way about the polygon's normal.
    const KxVector n = KxfpsPolygonNormal(s, 0);
    // The five points do not lie in one plane, so each turn is measured against the normal of the
    // whole polygon. Corners joined in a crossing order would make some turn negative.
    for (int i = 0; i < 5; i++) {
      const KxVector& a = s.points[s.connects[i]];
      const KxVector& b = s.points[s.connects[(i + 1) % 5]];
      const KxVector& c = s.points[s.connects[(i + 2) % 5]];
      EXPECT_GT((b - a).Cross(c - b).Dot(n), 0.0f) << "corner " << i;
    }
  }
}

TEST(KxDataFEMPartCut, ElementsReachingPastTheNodesAreSkipped)
{
  // Deformed node sets may be shorter than the connectivity expects: the second
  // hexahedron uses node 11, which the given set lacks.
  KxfpsMesh m = KxfpsGrid(2, 1, 1);
  KxRefPtr<KxNodes> shorter(new KxNodes);
  ASSERT_TRUE(shorter->Copy(*m.nodes));
  // The grid has 3 * 2 * 2 = 12 nodes, so 11 is the last one and its removal leaves the other
  // numbers as they are. The part itself keeps the full set; only the set passed to the call is
  // shorter.
  shorter->RemoveNode(11);
  std::unique_ptr<KxPart> part(
      m.part->CreateCutPlanePart(KxfpsPlane(KxVector(0, 0, 0.5f), KxVector(0, 0, 1)), 99,
                                 shorter.get(), nullptr, nullptr, nullptr, 1, nullptr));
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(std::vector<int>{0}, KxfpsRead(*part).elements);
}

TEST(KxDataFEMPartCut, ParallelAndSequentialRunsAgree)
{
  KxfpsTBBSwitch restore;
  // More than one pipeline token (10000 elements) and many sequential chunks (1000).
  KxfpsMesh m = KxfpsGrid(30, 30, 12, 3);
  const KxVectorArray& xyz = *m.nodes->GetCoordinates();
  const int numElements = m.elements->GetNumElements();
  KxFloatArray nodeValues, cornerValues, cornerField;
  KxVectorArray vectors;
  for (int i = 0; i < xyz.GetCount(); i++) {
    const KxVector& p = xyz[i];
    nodeValues.Add(p.x + p.y * p.z);
    vectors.Add(KxVector(p.y, -p.x, 0.5f * p.z));
  }
  for (int e = 0; e < numElements; e++)
    for (int k = 0; k < 8; k++) {
      const KxVector& p = xyz[m.elements->GetElementNodes(e)[k]];
      // Elements that meet at a node generally give it different values, so a mix-up of corners or
      // elements shows in the fringe.
      cornerValues.Add(float((8 * e + k) % 1013));
      // An ellipsoid, slightly different per element so that corner values matter.
      cornerField.Add((p.x - 15) * (p.x - 15) + (p.y - 15) * (p.y - 15) +
                      4 * (p.z - 6) * (p.z - 6) + 0.01f * float(e % 7));
    }
  KxIsoSurface iso;
  iso.SetIsoValue(90.0f);
  // At nodes with whole coordinates x + 2y + 3z is a whole number, while the plane lies at 15.2 +
  // 29.8 + 18.3 = 63.3, so it passes through none of them.
  const KxCutPlane plane = KxfpsPlane(KxVector(15.2f, 14.9f, 6.1f), KxVector(1, 2, 3));

  enum Kind { kPlaneNodes, kPlaneCorners, kIsoCorners };
  for (Kind kind : {kPlaneNodes, kPlaneCorners, kIsoCorners}) {
    SCOPED_TRACE(int(kind));
    KxfpsSurface runs[2];
    for (int tbb = 0; tbb < 2; tbb++) {
      // Run 0 is the sequential one, run 1 uses TBB. The switch must be set before the part is
      // created, since the cut is computed in that call.
      KxAPISetUseTBB(tbb == 1);
      std::unique_ptr<KxPart> part(
          kind == kIsoCorners
              ? m.part->CreateIsoSurfacePart(iso, 3, m.nodes.get(), &cornerField, nullptr,
                                             &cornerValues, &vectors, 1, &nodeValues)
              : m.part->CreateCutPlanePart(
                    plane, kind == kPlaneNodes ? 1 : 3, m.nodes.get(), nullptr,
                    kind == kPlaneNodes ? &nodeValues : &cornerValues, &vectors, 1, &nodeValues));
      ASSERT_NE(nullptr, part);
      runs[tbb] = KxfpsRead(*part);
    }
    const KxfpsSurface& a = runs[0];
    const KxfpsSurface& b = runs[1];
    // Keeps the comparison meaningful: two empty or tiny surfaces would agree without exercising
    // the merging of chunks.
    ASSERT_GT(a.sizes.size(), 100u);
    // The sizes must match before memcmp, which would otherwise read past the shorter array. The
    // same holds for the fringe, contour and vector checks below.
    ASSERT_EQ(a.points.size(), b.points.size());
    // The comparison is bitwise and in order: the parallel run has to deliver the same points in
    // the same sequence, with no tolerance for rounding.
    EXPECT_EQ(0, std::memcmp(a.points.data(), b.points.data(), a.points.size() * sizeof(KxVector)));
    EXPECT_EQ(a.connects, b.connects);
    EXPECT_EQ(a.sizes, b.sizes);
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.fringeMapping, b.fringeMapping);
    ASSERT_EQ(a.fringe.size(), b.fringe.size());
    EXPECT_EQ(0, std::memcmp(a.fringe.data(), b.fringe.data(), a.fringe.size() * sizeof(float)));
    ASSERT_EQ(a.contour.size(), b.contour.size());
    EXPECT_EQ(0, std::memcmp(a.contour.data(), b.contour.data(), a.contour.size() * sizeof(float)));
    ASSERT_EQ(a.vectors.size(), b.vectors.size());
    EXPECT_EQ(0,
              std::memcmp(a.vectors.data(), b.vectors.data(), a.vectors.size() * sizeof(KxVector)));
  }
}

}  // namespace
