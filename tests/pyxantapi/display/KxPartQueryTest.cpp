// What a display part answers about its items: positions as drawn (offsets, displaced
// nodes under their scale, the part's transformation), scalar values and their texts,
// label texts and positions, picking with element, face and node numbers in world
// coordinates, and the region test.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxBeamCrossSection.h"
#include "KxElementExpansionManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxPartTexture_p.h"
#include "KxPartitioner.h"
#include "KxSelection.h"
#include "KxString.h"
#include "PartTestSupport.h"

namespace {

using parttest::MakeTwoHexPart;
using parttest::TwoHexPart;

// Lets a test choose the set mode the part sees. The array of sets is not filled in, so no element
// is reported as belonging to a set.
class KxpqtLink : public parttest::OwnerLinkStub {
 public:
  void GetSetSelection(KxFrameSet*, int* setMode, KxIntArray*) const override
  {
    *setMode = setModeValue;
  }
  int setModeValue = 0;
};

void kxpqt_ExpectNear(const KxVector& v, float x, float y, float z)
{
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

class KxPartQueryFixture : public ::testing::Test {
 protected:
  // Transformations and displacements are switched on because the tests below rely on both taking
  // effect. The index 2 shows up as part number 3 in label texts and as iIdx 2 in picks. The boxes
  // are computed here once, before a test moves the part.
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_link);
    m_link.attributes.Display().transformations = true;
    m_link.attributes.Display().displacements = true;
    m_t = MakeTwoHexPart();
    m_t.part->SetFrame(parttest::FakeFrame());
    m_t.part->SetIndex(2);
    ASSERT_TRUE(m_t.part->UpdateBoundingBoxes(true, true, true));
  }
  void TearDown() override { KxSetPartOwnerLink(m_previous); }

  // Starts from the identity, so a second call replaces the earlier shift instead of adding to it.
  void Translate(float x, float y, float z)
  {
    KxMatrix4 m;
    m.SetIdentity();
    m.Translate(x, y, z);
    m_t.part->SetTransformationMatrix(&m);
  }

  // Node values 10 * index; element values given per element node.
  void SetNodeValues()
  {
    // Mapping 1 goes with one value per node, hence 12 results for the 12 nodes of the two
    // hexahedra.
    KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
    data->SetResultMapping(1);
    ASSERT_TRUE(data->SetNumResults(12, true));
    for (int i = 0; i < 12; i++) data->SetValue(i, 10.0f * float(i));
    // FLT_MAX marks node 11 as having no value. It has to follow the loop, which would otherwise
    // overwrite it with 110.
    data->SetValue(11, FLT_MAX);
    KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
    result->SetDataResult(data.get());
    m_t.part->SetScalarResult(result.get());
  }

  KxpqtLink m_link;
  TwoHexPart m_t;

 private:
  KxPartOwnerLink* m_previous = nullptr;
};

TEST_F(KxPartQueryFixture, ItemPositionsByTypeOffsetAndTransformation)
{
  KxPart& part = *m_t.part;
  // An undefined x component is enough for the whole offset to be ignored.
  const KxVector shift(1, 0, 0), undefined(KX_FLOAT_UNDEFINED, 0, 0);
  // Type 1 addresses a node, 2 a polygon, 4 an element and 5 a corner of an element given by sub.
  // Type 9 is the part itself: its offset is taken as the position, and without one the centre of
  // the 1 x 1 x 2 box, (0.5, 0.5, 1), is used. The failing rows go one past the end: node 12 of
  // 12, element 2 of 2, corner 8 of 8; type 3 has no position.
  const struct {
    int type;
    int item;
    unsigned char sub;
    const KxVector* offset;
    bool ok;
    KxVector expected;
  } cases[] = {
      {1, 5, 0, nullptr, true, {1, 0, 1}},
      {1, 5, 0, &shift, true, {2, 0, 1}},
      {1, 5, 0, &undefined, true, {1, 0, 1}},
      {2, 0, 0, &shift, true, {}},
      {4, 1, 0, &shift, true, {0.5f, 0.5f, 1.5f}},
      {5, 1, 6, nullptr, true, {1, 1, 2}},
      {9, 0, 0, &shift, true, {1, 0, 0}},
      {9, 0, 0, nullptr, true, {0.5f, 0.5f, 1}},
      {1, 12, 0, nullptr, false, {}},
      {4, 2, 0, nullptr, false, {}},
      {3, 0, 0, nullptr, false, {}},
      {5, 0, 8, nullptr, false, {}},
  };
  // The same table runs twice, first untransformed and then moved by 10 along x, so the expected
  // values need only dx added.
  for (int pass = 0; pass < 2; pass++) {
    const float dx = pass == 0 ? 0.0f : 10.0f;
    if (pass == 1) Translate(10, 0, 0);
    for (const auto& c : cases) {
      KxVector out;
      const bool ok =
          part.GetItemPosition(c.type, KxPartItemID(KxIntQuad(), c.item, c.sub), c.offset, &out);
      ASSERT_EQ(c.ok, ok) << "type " << c.type << " item " << c.item;
      // The output of a failed call is not examined.
      if (!ok) continue;
      if (c.type == 2) {
        // A polygon's centroid lies on the part's surface whatever the offset.
        KxVector centre;
        // The centre comes back in the part's own coordinates, which is why dx is added for the
        // comparison.
        ASSERT_TRUE(part.GetPolygonCenter(centre, 0, true));
        kxpqt_ExpectNear(out, centre.x + dx, centre.y, centre.z);
        continue;
      }
      // Every position moves with the part, a part's offset point too.
      kxpqt_ExpectNear(out, c.expected.x + dx, c.expected.y, c.expected.z);
    }
  }
  // The local position of a world point on the part.
  KxVector local;
  const KxVector world(11, 2, 3);
  // The shift of the second pass is still set, so the world point (11, 2, 3) becomes (1, 2, 3) in
  // the part.
  ASSERT_TRUE(part.GetLocalPosition(9, KxPartItemID(), &world, &local));
  kxpqt_ExpectNear(local, 1, 2, 3);
  // A node takes no free position, so the call is refused, and it also resets the earlier result
  // to undefined.
  EXPECT_FALSE(part.GetLocalPosition(1, KxPartItemID(KxIntQuad(), 0, 0), &world, &local));
  EXPECT_TRUE(local.IsUndefined());
}

TEST_F(KxPartQueryFixture, DisplacedNodesReportTheUnscaledDisplacement)
{
  KxPart& part = *m_t.part;
  KxRefPtr<KxNodes> moved(new KxNodes);
  // Works on a copy, so that the part's own nodes keep the undeformed position the last checks
  // compare with.
  ASSERT_TRUE(moved->Copy(*m_t.nodes));
  (*moved->GetCoordinates())[0] = KxVector(10, 0, 0);  // node 0 drawn 10 units along x
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(moved.get());
  KxRefPtr<KxDataPartDisplacements> data(new KxDataPartDisplacements);
  KxRefPtr<KxPartDisplacements> displacements(new KxPartDisplacements);
  displacements->SetDisplayNodes(display.get());
  displacements->SetDataDisplacements(data.get());
  part.SetDisplacements(displacements.get());

  // The drawn displacement of node 0 is 10. Unless the position is wanted as drawn, it is divided
  // by the scale: 10 / 10 puts the node at x = 1. Scale 0 cannot be divided out, so the drawn
  // position is returned.
  const struct {
    float scale;
    bool asDrawn;
    float x;
  } cases[] = {{10, false, 1}, {10, true, 10}, {1, false, 10}, {1, true, 10}, {0, false, 10}};
  for (const auto& c : cases) {
    // The part reaches this object through its displacements, so changing the scale here is enough
    // and nothing has to be set again.
    data->SetScaleFactor(c.scale);
    KxVector p;
    ASSERT_TRUE(part.GetNodeCoordinates(p, 0, c.asDrawn));
    EXPECT_NEAR(c.x, p.x, 1e-5f) << "scale " << c.scale << " as drawn " << c.asDrawn;
  }
  // Hidden displacements: the undeformed node.
  m_link.attributes.Display().displacements = false;
  // With displacements switched off, even a request for the position as drawn reads the original
  // nodes. An index past the last node still fails.
  KxVector p;
  ASSERT_TRUE(part.GetNodeCoordinates(p, 0, true));
  EXPECT_EQ(0.0f, p.x);
  EXPECT_FALSE(part.GetNodeCoordinates(p, 12, true));
}

// Type 1 prints the index, 2 the ID, 3 the position and 4 the user property. Without IDs the text
// falls back to part and item number, both one above the index: part 2 with node 6 gives "3:#7".
// The surface 255 means that no face is given.
TEST_F(KxPartQueryFixture, LabelTexts)
{
  KxPart& part = *m_t.part;
  const struct {
    bool node;
    int item;
    int surface;
    int type;
    const char* text;
  } cases
      [] =
          {
              {false, 1, 255, 1, "1"},
              {false, 7, 255, 2, "3:#8"},  // no element IDs: part and element number
              {false, 0, 255, 3, "0.5 0.5 0.5"},
              {false, 0, 255, 4, "N/A"},  // no user property
              {false, 0, 255, 9, "N/A"},
              {true, 6, 0, 1, "6"},
              {true, 6, 0, 2, "3:#7"},
              {true, 5, 0, 3, "1 0 1"},
              {true, 5, 0, 4, "N/A"},
              {true, 5, 0, 7, "N/A"},
          };
  for (const auto& c : cases) {
    KxString text;
    if (c.node)
      part.GetNodeLabelText(c.item, c.type, text);
    else
      part.GetElementLabelText(c.item, c.surface, c.type, text);
    EXPECT_EQ(c.text, parttest::Text(text))
        << (c.node ? "node " : "element ") << c.item << " type " << c.type;
  }
  // With IDs and a user property the stored numbers show.
  KxIntArray ids;
  for (int i = 0; i < 12; i++) ids.Add(100 + i);
  ASSERT_TRUE(m_t.nodes->CopyIDArray(ids));
  KxIntArray property;
  // One property value per element, in element order, so element 1 shows 42.
  property.Add(41);
  property.Add(42);
  ASSERT_TRUE(m_t.elements->AddUserPropertyArray(property));
  KxString text;
  part.GetNodeLabelText(6, 2, text);
  EXPECT_EQ("106", parttest::Text(text));
  part.GetElementLabelText(1, 255, 4, text);
  EXPECT_EQ("42", parttest::Text(text));

  KxString info;
  // The first argument is a polygon index here: polygon 4 of part 2 becomes "3:#5" behind the
  // prefix.
  EXPECT_TRUE(part.GetPolygonInfoText(4, 1, KxString("P"), KxString("%g"), info));
  EXPECT_EQ("P3:#5", parttest::Text(info));
}

TEST_F(KxPartQueryFixture, ScalarValuesAndTheirText)
{
  KxPart& part = *m_t.part;
  // The text starts with a letter to show that the call appends, and that it leaves the text as it
  // was when the part has no result.
  KxString text("N");
  part.AppendScalarValueText(1, KxPartItemID(KxIntQuad(), 2, 0), KxString("%g"), text);
  EXPECT_EQ("N", parttest::Text(text));  // no result: nothing said

  SetNodeValues();
  float value = 0;
  // Preset to true, so that false afterwards proves the call wrote it.
  bool averaged = true;
  EXPECT_TRUE(part.GetScalarValue(1, KxPartItemID(KxIntQuad(), 2, 0), &value, &averaged));
  EXPECT_EQ(20.0f, value);
  EXPECT_FALSE(averaged);
  EXPECT_FALSE(part.GetScalarValue(2, KxPartItemID(KxIntQuad(), 0, 0), &value, &averaged));
  // A node without a value makes the call fail but still hands out the huge marker value, so
  // callers have to look at the return value before using the number.
  EXPECT_FALSE(part.GetScalarValue(1, KxPartItemID(KxIntQuad(), 11, 0), &value, &averaged));
  EXPECT_GT(value, 2.99e38f);

  // The element has no value of its own and takes the mean of its nodes: (0 + 10 + ... + 70) / 8 =
  // 35, marked as interpolated. A node without a value is reported as N/A, whereas a polygon adds
  // no text at all.
  const struct {
    int type;
    int item;
    const char* text;
  } cases[] = {
      {1, 2, "\nScl: 20"},
      {1, 11, "\nScl: N/A"},
      {4, 0, "\nScl: 35 (interpolated)"},  // element value from its nodes
      {2, 0, ""},
  };
  for (const auto& c : cases) {
    KxString s;
    part.AppendScalarValueText(c.type, KxPartItemID(KxIntQuad(), c.item, 0), KxString("%g"), s);
    EXPECT_EQ(c.text, parttest::Text(s)) << "type " << c.type << " item " << c.item;
  }
}

TEST_F(KxPartQueryFixture, ElementFacesAndLabelPositions)
{
  KxPart& part = *m_t.part;
  // Node 0 sits on the bottom of the lower hexahedron: its label goes a quarter of the
  // way to the centre of the face nearest to the point that holds it.
  KxVector p;
  // The point far below selects the bottom face with its centre at (0.5, 0.5, 0). A quarter of the
  // way there from node 0 at the origin is (0.125, 0.125, 0).
  ASSERT_TRUE(part.GetElementNodeLabelPosition(0, 0, KxVector(0.5f, 0.5f, -10), p));
  kxpqt_ExpectNear(p, 0.125f, 0.125f, 0);
  // The shared face between the hexahedra is no candidate.
  unsigned char surface = 0;
  // The point lies in the middle of the shared face, which would win at distance 0 if it were
  // considered. Of the remaining faces the side centres are about 0.71 away and the bottom centre
  // 1.
  ASSERT_TRUE(part.FindNearestElementSurface(0, KxVector(0.5f, 0.5f, 1), &surface, nullptr));
  KxVector centre;
  ASSERT_TRUE(part.GetNearestElementSurfaceCenter(0, KxVector(0.5f, 0.5f, 1), centre, false));
  EXPECT_NEAR(centre.z, 0.5f, 1e-5f);  // a side face, not the top at z 1
  // There is no element 5, and the failed search sets the surface to 255 instead of leaving the
  // earlier face in it.
  EXPECT_FALSE(part.FindNearestElementSurface(5, KxVector(), &surface, nullptr));
  EXPECT_EQ(255, surface);

  KxVector points[2] = {KxVector(0, 0, 0), KxVector(1, 1, 1)};
  // The points are changed in place. Factor 0.5 halves their distance to the centre (0.5, 0.5,
  // 0.5), so 0 becomes 0.25 and 1 becomes 0.75.
  ASSERT_TRUE(part.ShrinkPointsTowardsElementCenter(0, points, 2, 0.5f));
  kxpqt_ExpectNear(points[0], 0.25f, 0.25f, 0.25f);
  kxpqt_ExpectNear(points[1], 0.75f, 0.75f, 0.75f);
}

TEST_F(KxPartQueryFixture, FindsTheElementHoldingAWorldPoint)
{
  KxPart& part = *m_t.part;
  Translate(10, 0, 0);
  // The distance starts at 1 so that the 0 reported for a point inside an element must have been
  // written by the call.
  int element = -1, face = 7;
  float distance = 1;
  ASSERT_TRUE(
      part.FindElementAtPoint(KxVector(10.5f, 0.5f, 1.5f), &element, &face, 0, &distance, false));
  EXPECT_EQ(1, element);
  EXPECT_EQ(0.0f, distance);
  EXPECT_FALSE(
      part.FindElementAtPoint(KxVector(0.5f, 0.5f, 1.5f), &element, &face, 0, &distance, false));
}

TEST_F(KxPartQueryFixture, PickReturnsElementFaceAndNodeNumbersInWorldCoordinates)
{
  KxPart& part = *m_t.part;
  Translate(5, 0, 0);
  KxRaySpecification ray;
  // In the part's coordinates the ray passes through (0.4, 0.3) and meets the bottom face first,
  // at z = 0.
  ray.rayPoint = KxVector(5.4f, 0.3f, -5);
  ray.rayVect = KxVector(0, 0, 1);
  KxPickResult result;
  ASSERT_TRUE(part.Pick(ray, &result));
  ASSERT_GE(result.GetNumItems(), 1);
  // A pick may return more than one item; the checks look at the last.
  const KxPickItem& hit = *result.GetItem(result.GetNumItems() - 1);
  kxpqt_ExpectNear(hit.intersectPoint, 5.4f, 0.3f, 0);
  EXPECT_EQ(0, hit.element.iIdx);
  // No element IDs are stored, so the ID is -1 and the index alone identifies the element.
  EXPECT_EQ(-1, hit.element.iID);
  EXPECT_EQ(2, hit.part.iIdx);
  EXPECT_EQ(7, hit.part.iID);
  // The nearest node of the bottom face to (0.4, 0.3) is node 0.
  EXPECT_EQ(0, hit.node.iIdx);
  // ubElementNode is a position in the element's node list and not a node index. 255 stands for
  // none, so it is ruled out before the value is used as a subscript.
  ASSERT_NE(255, hit.ubElementNode);
  EXPECT_EQ(0, m_t.elements->GetElementNodes(0)[hit.ubElementNode]);
  ASSERT_NE(255, hit.ubElementFace);
  KxIntArray faceNodes;
  ASSERT_TRUE(m_t.elements->GetElementSurface(0, hit.ubElementFace, faceNodes));
  // The face number is checked through its nodes, which all have to lie at z = 0, so the test does
  // not depend on how the faces are numbered.
  for (int k = 0; k < faceNodes.GetCount(); k++)
    EXPECT_EQ(0.0f, (*m_t.nodes->GetCoordinates())[faceNodes[k]].z);  // the bottom face
  ASSERT_LT(hit.ubElementFaceNode, faceNodes.GetCount());
  // This position counts within the nodes of the face, unlike ubElementNode, yet both must lead to
  // the same node 0.
  EXPECT_EQ(0, faceNodes[hit.ubElementFaceNode]);

  // Missing the part's box, or a hidden part: nothing.
  ray.rayPoint = KxVector(0.4f, 0.3f, -5);
  // The point misses once the part sits at x 5 to 6. The result still holds the earlier hit, and a
  // failed pick has to empty it.
  EXPECT_FALSE(part.Pick(ray, &result));
  EXPECT_EQ(0, result.GetNumItems());
  ray.rayPoint = KxVector(5.4f, 0.3f, -5);
  // The ray would hit again, so only the hidden state can be the cause of the refusal.
  m_link.attributes.Display().visible = false;
  EXPECT_FALSE(part.Pick(ray, &result));
  EXPECT_EQ(0, result.GetNumItems());
}

TEST_F(KxPartQueryFixture, RegionTestsTheBoxInTheWorldAndTheNodesInThePart)
{
  KxPart& part = *m_t.part;
  Translate(10, 0, 0);
  // The half space x >= 10.5 holds the translated part's right half.
  KxPartitionerPlanes right;
  KxPartitionPlane plane;
  plane.SetSideFlags(1);  // the positive side
  // The plane stands for x - 10.5 = 0 with its positive side kept. The moved part spans x 10 to
  // 11, so its nodes at x = 11 are inside.
  plane.SetCoefficients(1, 0, 0, -10.5f);
  right.AddPlane(plane);
  EXPECT_TRUE(part.IsInsidePartitioner(right));
  KxPartitionerPlanes far;
  // At x = 12 the plane lies beyond the whole part, whose largest x is 11.
  plane.SetCoefficients(1, 0, 0, -12);
  far.AddPlane(plane);
  EXPECT_FALSE(part.IsInsidePartitioner(far));
  // Untransformed the part lies left of x 10.5.
  part.SetTransformationMatrix(nullptr);
  // Removing the matrix puts the nodes back to x 0 to 1, on the wrong side of the plane.
  EXPECT_FALSE(part.IsInsidePartitioner(right));
}

TEST_F(KxPartQueryFixture, ResultListsByIDAndScale)
{
  KxPart& part = *m_t.part;
  KxRefPtr<KxPartVectorResult> a(new KxPartVectorResult), b(new KxPartVectorResult);
  a->SetResultID(KxResultID(1, 0));
  b->SetResultID(KxResultID(2, 0));
  ASSERT_EQ(0, part.AddVectorResult(a.get()));
  // Adding the same result again is not filtered out: it takes a second slot, and the return value
  // is the new slot's index.
  ASSERT_EQ(1, part.AddVectorResult(a.get()));
  EXPECT_EQ(a.get(), part.GetVectorResultByID(KxResultID(1, 0)));
  EXPECT_EQ(nullptr, part.GetVectorResultByID(KxResultID(2, 0)));
  // The ID is not in the list, so the call fails and the scale of the other result must stay at 1.
  EXPECT_FALSE(part.SetVectorScale(3, KxResultID(2, 0)));
  EXPECT_EQ(1.0f, a->GetScaleFactor());
  EXPECT_TRUE(part.SetVectorScale(3, KxResultID(1, 0)));
  EXPECT_EQ(3.0f, a->GetScaleFactor());
  // Replacing slot 1 gives up one of the two references the list holds on the first result and
  // takes one on the second, whose count is then 2: the local pointer and the list.
  part.SetVectorResult(1, b.get());
  EXPECT_EQ(b.get(), part.GetVectorResult(1));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(b.get()));
  part.RemoveVectorResult(0);
  EXPECT_EQ(1, part.GetNumVectorResults());
  // With slot 0 removed too, only the local pointer still refers to the first result.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(a.get()));
}

TEST_F(KxPartQueryFixture, TextureMappingScales)
{
  // The settings belong to the link and are held by reference, so each change below applies to the
  // next mapping computed.
  KxPartTextureSettings& t = m_link.attributes.Texture();
  t.autoImageScale = 1;
  t.autoModelScale = true;
  t.keepAspect = false;
  t.wrapMode = 10497;  // tiling
  t.tileFactor = 4;
  t.autoCoordBox = true;
  KxPartTextureMapping m;
  // Each image side is scaled by the shorter side over its own length: 200 x 100 gives 0.5 and 1,
  // and 100 x 400 further down gives 1 and 0.25.
  ASSERT_TRUE(KxPartComputeTextureMapping(*m_t.part, 200, 100, &m));
  EXPECT_EQ(0.5f, m.imageScale[0]);
  EXPECT_EQ(1.0f, m.imageScale[1]);
  // The part's box is 1 x 1 x 2.
  EXPECT_NEAR(4.0f, m.modelScale.x, 1e-6f);
  // The tile factor is divided by the box's extent along each axis: 4 / 1, 4 / 1 and 4 / 2.
  EXPECT_NEAR(4.0f, m.modelScale.y, 1e-6f);
  EXPECT_NEAR(2.0f, m.modelScale.z, 1e-6f);
  EXPECT_EQ(2.0f, m.box.max.z);
  ASSERT_TRUE(KxPartComputeTextureMapping(*m_t.part, 100, 400, &m));
  EXPECT_EQ(1.0f, m.imageScale[0]);
  EXPECT_EQ(0.25f, m.imageScale[1]);
  // Keeping the aspect: one scale from the diagonal, no tiling.
  t.keepAspect = true;
  t.wrapMode = 10496;
  // The diagonal of the 1 x 1 x 2 box is the root of 1 + 1 + 4, so the scale is about 0.408 on
  // each axis and the tile factor of 4 plays no part. An image size of 0 x 0 does not make the
  // call fail.
  ASSERT_TRUE(KxPartComputeTextureMapping(*m_t.part, 0, 0, &m));
  EXPECT_NEAR(1.0f / std::sqrt(6.0f), m.modelScale.x, 1e-6f);
  EXPECT_NEAR(m.modelScale.x, m.modelScale.z, 1e-6f);
  // Fixed values pass through.
  t.autoModelScale = false;
  // With both automatic modes off, keepAspect is still set but must not even out the fixed model
  // scales.
  t.autoImageScale = 0;
  t.modelScale = KxVector(3, 2, 1);
  t.imageScale[0] = 0.7f;
  t.imageScale[1] = 0.9f;
  ASSERT_TRUE(KxPartComputeTextureMapping(*m_t.part, 200, 100, &m));
  EXPECT_EQ(3.0f, m.modelScale.x);
  EXPECT_EQ(0.7f, m.imageScale[0]);
  EXPECT_EQ(0.9f, m.imageScale[1]);
}

TEST_F(KxPartQueryFixture, RegionSelectionInThePartsCoordinates)
{
  KxPart& part = *m_t.part;
  Translate(10, 0, 0);
  KxPartitionPlane plane;
  plane.SetSideFlags(1);
  // The set mode matters only if the caller asks for sets to be respected: mode 1 then rejects
  // both elements as they are in no visible set, mode 2 keeps them, and without useSets mode 1 has
  // no effect.
  const struct {
    float x;
    int setMode;
    bool useSets;
    int expected;
  } cases[] = {
      {10.5f, 0, false, 2},                       // both hexahedra straddle x 10.5 once translated
      {12.0f, 0, false, 0}, {10.5f, 1, true, 0},  // no element lies in a visible set
      {10.5f, 2, true, 2},  {10.5f, 1, false, 2},
  };
  for (const auto& c : cases) {
    KxPartitionerPlanes region;
    plane.SetCoefficients(1, 0, 0, -c.x);
    region.AddPlane(plane);
    m_link.setModeValue = c.setMode;
    KxDataSet set;
    set.SetItemType(4);
    // Finding nothing is still a success with an empty set, as at x = 12. Each case gets a new
    // set, so counts do not add up across cases.
    EXPECT_TRUE(part.SelectElementsInPartitioner(region, set, c.useSets));
    EXPECT_EQ(c.expected, set.GetNumItems()) << c.x << " mode " << c.setMode;
  }
  KxPart bare(KX_PART_OWNER_FRAME);
  KxPartitionerPlanes region;
  KxDataSet set;
  // A part without elements and nodes fails, in contrast to a region that merely holds nothing.
  EXPECT_FALSE(bare.SelectElementsInPartitioner(region, set, false));
}

TEST_F(KxPartQueryFixture, BeamIsHitWithinItsSectionRadius)
{
  // One two-node beam along z with a round section of radius 0.5.
  KxRefPtr<KxDataFEMElements> elements = femtest::MakeBlock({{0, {0, 1}}});
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(2);
  (*nodes->GetCoordinates())[0] = KxVector(0, 0, 0);
  (*nodes->GetCoordinates())[1] = KxVector(0, 0, 4);
  KxElementExpansionManager* expansions = new KxElementExpansionManager(0);
  // One slot per element. AddItem returns the index of the section, which is then assigned to
  // element 0.
  ASSERT_TRUE(expansions->SetNumItems(1, true));
  KxBeamCrossSectionCylinder* section = new KxBeamCrossSectionCylinder;
  // The field is a diameter, so 1 gives the radius of 0.5 that the cases below lie on either side
  // of.
  section->m_fOuterDiameter = 1.0f;
  expansions->SetItemIndex(0, expansions->AddItem(section));
  elements->SetElementExpansion(expansions);
  KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
  femPart->SetElements(elements.get());
  femPart->SetNodes(nodes.get());
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ASSERT_TRUE(elements->CreateIFS(ifs.get(), nullptr, 0, 0, nullptr, false, false));
  // The beam becomes a single polygon, and Pick has to find it by its distance to the ray.
  ASSERT_EQ(1, ifs->GetNumPolygons());
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  KxPart beam(KX_PART_OWNER_FRAME);
  beam.SetFEMPart(femPart.get());
  beam.SetPartIFS(ifs.get());
  beam.SetDisplayNodes(display.get());
  beam.SetFrame(parttest::FakeFrame());
  // The boxes are built by hand, as this part does not go through the fixture's SetUp.
  ASSERT_TRUE(beam.UpdateBoundingBoxes(true, true, false));

  KxRaySpecification ray;
  ray.rayVect = KxVector(0, 1, 0);
  // The ray runs along y and passes the beam's axis at distance x. 0.4 is within the radius and
  // 0.6 outside; without expansion the beam has no thickness, so 0.4 misses too.
  const struct {
    float x;
    bool expand;
    bool hit;
  } cases[] = {{0.4f, true, true}, {0.6f, true, false}, {0.4f, false, false}};
  for (const auto& c : cases) {
    m_link.attributes.Display().expandElements = c.expand;
    // At z = 3 the ray passes 1 away from node 1 and 3 away from node 0.
    ray.rayPoint = KxVector(c.x, -5, 3);
    KxPickResult result;
    EXPECT_EQ(c.hit, beam.Pick(ray, &result)) << c.x << " expanded " << c.expand;
    if (!c.hit) continue;
    ASSERT_EQ(1, result.GetNumItems());
    const KxPickItem& hit = *result.GetItem(0);
    EXPECT_EQ(0, hit.element.iIdx);
    EXPECT_EQ(1, hit.node.iIdx);  // the nearer end
    // The reported point lies on the beam's axis, not on the surface of the section and not on the
    // ray at x = 0.4.
    kxpqt_ExpectNear(hit.intersectPoint, 0, 0, 3);
    // The ray parameter stops at the section's surface.
    EXPECT_NEAR(5.0f - 0.5f, hit.distance, 1e-4f);
  }
}

}  // namespace
