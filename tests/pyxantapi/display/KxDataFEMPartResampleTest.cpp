// Resampling the results of a FEM part onto the nodes of another display part: values at
// coinciding nodes, element and element-node mappings, nodes in no element, the source
// node set against the search tree, the matrix, and several parts filling one target.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "PartTestSupport.h"

namespace {

using parttest::MakeTwoHexPart;
using parttest::TwoHexPart;

// A display part whose display nodes are the given points.
std::unique_ptr<KxPart> KxResampleTarget(const std::vector<KxVector>& points)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  for (const KxVector& p : points) nodes->AddNode(p);
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  std::unique_ptr<KxPart> part(new KxPart(KX_PART_OWNER_CUT_SURFACE));
  part->SetDisplayNodes(display.get());
  return part;
}

KxRefPtr<KxDataPartScalarResult> KxResampleScalar(int mapping, const std::vector<float>& values)
{
  KxRefPtr<KxDataPartScalarResult> r(new KxDataPartScalarResult);
  r->SetResultMapping(mapping);
  for (float v : values) r->AddValue(v);
  return r;
}

std::vector<float> KxResampleValues(const KxPartScalarResult* holder)
{
  const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(holder);
  std::vector<float> out;
  if (data)
    for (int i = 0; i < data->GetNumResults(); i++) out.push_back(data->GetValue(i));
  return out;
}

// v = 10 x + 100 y + 1000 z at the column's nodes.
std::vector<float> KxResampleNodeField(const KxNodes& nodes)
{
  std::vector<float> values;
  for (int i = 0; i < nodes.GetNumNodes(); i++) {
    const KxVector& p = (*nodes.GetCoordinates())[i];
    values.push_back(10 * p.x + 100 * p.y + 1000 * p.z);
  }
  return values;
}

TEST(KxDataFEMPartResample, CoincidingNodesKeepTheirValuesExactly)
{
  TwoHexPart t = MakeTwoHexPart();
  std::vector<KxVector> points;
  for (int i = 0; i < t.nodes->GetNumNodes(); i++)
    points.push_back((*t.nodes->GetCoordinates())[i]);
  points.push_back(KxVector(0.5f, 0.5f, 7));  // in no element
  std::unique_ptr<KxPart> target = KxResampleTarget(points);
  const std::vector<float> field = KxResampleNodeField(*t.nodes);
  KxRefPtr<KxDataPartScalarResult> scalar = KxResampleScalar(1, field);
  KxRefPtr<KxDataPartVectorResult> vectors(new KxDataPartVectorResult);
  for (float v : field) vectors->AddVector(KxVector(v, -v, 1));

  for (bool tree : {false, true}) {
    if (tree) ASSERT_TRUE(t.femPart->CreateSearchTree(false));
    ASSERT_TRUE(t.femPart->ResampleResults(target.get(), nullptr, scalar.get(), scalar.get(),
                                           vectors.get(), nullptr));
    const std::vector<float> got = KxResampleValues(target->GetScalarResult());
    ASSERT_EQ(13u, got.size());
    for (int i = 0; i < 12; i++) EXPECT_EQ(field[i], got[i]) << "node " << i << " tree " << tree;
    EXPECT_EQ(FLT_MAX, got[12]);
    EXPECT_EQ(1, target->GetScalarResult()->GetResultMapping());
    const KxDataPartScalarResult* contour = target->GetContourLines()->GetDataResult();
    ASSERT_EQ(13, contour->GetNumResults());
    EXPECT_EQ(field[9], contour->GetValue(9));
    ASSERT_EQ(1, target->GetNumVectorResults());
    const KxDataPartVectorResult* v = target->GetVectorResult(0)->GetDataResult();
    ASSERT_EQ(13, v->GetNumVectors());
    EXPECT_EQ(KxVector(field[5], -field[5], 1), v->GetVector(5));
    EXPECT_TRUE(v->GetVector(12).IsUndefined());
  }

  // Between nodes the values are weighted by inverse squared distances: at the centre
  // of the lower element every corner counts alike.
  std::unique_ptr<KxPart> centre = KxResampleTarget({KxVector(0.5f, 0.5f, 0.5f)});
  ASSERT_TRUE(
      t.femPart->ResampleResults(centre.get(), nullptr, scalar.get(), nullptr, nullptr, nullptr));
  EXPECT_NEAR(555.0f, KxResampleValues(centre->GetScalarResult())[0], 1e-2f);
  EXPECT_EQ(nullptr, centre->GetContourLines());
  EXPECT_EQ(0, centre->GetNumVectorResults());
}

TEST(KxDataFEMPartResample, ElementAndElementNodeMappings)
{
  TwoHexPart t = MakeTwoHexPart();
  // Node 4 is local node 4 of element 0 and local node 0 of element 1: the first element
  // in order holds it. Node 9 belongs to element 1 only (local node 5).
  std::unique_ptr<KxPart> target =
      KxResampleTarget({(*t.nodes->GetCoordinates())[4], (*t.nodes->GetCoordinates())[9],
                        KxVector(0.5f, 0.5f, 1.5f)});
  std::vector<float> elementNode;
  for (int e = 0; e < 2; e++)
    for (int k = 0; k < 8; k++) elementNode.push_back(float(100 * e + k));
  KxRefPtr<KxDataPartScalarResult> perElementNode = KxResampleScalar(3, elementNode);
  ASSERT_TRUE(t.femPart->ResampleResults(target.get(), nullptr, perElementNode.get(), nullptr,
                                         nullptr, nullptr));
  std::vector<float> got = KxResampleValues(target->GetScalarResult());
  EXPECT_EQ(4.0f, got[0]);
  EXPECT_EQ(105.0f, got[1]);
  EXPECT_NEAR(103.5f, got[2], 1e-3f);

  // Per element: the element's value; one past the values reads undefined. A mapping
  // without a rule gives undefined too.
  for (const auto& c :
       {std::make_pair(2, std::vector<float>{7, 8}), std::make_pair(2, std::vector<float>{7}),
        std::make_pair(4, std::vector<float>{7, 8})}) {
    KxRefPtr<KxDataPartScalarResult> r = KxResampleScalar(c.first, c.second);
    ASSERT_TRUE(
        t.femPart->ResampleResults(target.get(), nullptr, r.get(), nullptr, nullptr, nullptr));
    got = KxResampleValues(target->GetScalarResult());
    EXPECT_EQ(c.first == 2 ? 7.0f : FLT_MAX, got[0]);
    EXPECT_EQ(c.first == 2 && c.second.size() > 1 ? 8.0f : FLT_MAX, got[2]);
  }
}

TEST(KxDataFEMPartResample, UndefinedValuesTakeNoPart)
{
  TwoHexPart t = MakeTwoHexPart();
  std::vector<float> field = KxResampleNodeField(*t.nodes);
  field[0] = FLT_MAX;  // a node of the lower element without a value
  KxRefPtr<KxDataPartScalarResult> scalar = KxResampleScalar(1, field);
  std::unique_ptr<KxPart> target = KxResampleTarget({KxVector(0.5f, 0.5f, 0.5f)});
  ASSERT_TRUE(
      t.femPart->ResampleResults(target.get(), nullptr, scalar.get(), nullptr, nullptr, nullptr));
  // The mean of the seven defined corners, all at the same distance.
  float sum = 0;
  for (int i = 1; i < 8; i++) sum += field[i];
  EXPECT_NEAR(sum / 7.0f, KxResampleValues(target->GetScalarResult())[0], 1e-2f);
}

TEST(KxDataFEMPartResample, SourceNodesAndMatrix)
{
  TwoHexPart t = MakeTwoHexPart();
  ASSERT_TRUE(t.femPart->CreateSearchTree(false));
  const std::vector<float> field = KxResampleNodeField(*t.nodes);
  KxRefPtr<KxDataPartScalarResult> scalar = KxResampleScalar(1, field);

  // Deformed source nodes, moved by 10 along x: the tree (built on the undeformed nodes)
  // cannot answer, the search over the deformed coordinates can.
  KxRefPtr<KxNodes> moved(new KxNodes);
  ASSERT_TRUE(moved->Copy(*t.nodes));
  moved->Translate(KxVector(10, 0, 0));
  std::unique_ptr<KxPart> target =
      KxResampleTarget({KxVector(10, 0, 0), KxVector(0, 0, 0), KxVector(11, 1, 2)});
  ASSERT_TRUE(t.femPart->ResampleResults(target.get(), nullptr, scalar.get(), nullptr, nullptr,
                                         moved.get()));
  std::vector<float> got = KxResampleValues(target->GetScalarResult());
  EXPECT_EQ(field[0], got[0]);
  EXPECT_EQ(FLT_MAX, got[1]);
  EXPECT_EQ(field[10], got[2]);

  // A matrix takes the target's nodes into the source's coordinates; the target keeps
  // its own nodes.
  KxMatrix4 back;
  back.Translate(-10, 0, 0);
  std::unique_ptr<KxPart> placed = KxResampleTarget({KxVector(10, 0, 0), KxVector(11, 1, 2)});
  ASSERT_TRUE(
      t.femPart->ResampleResults(placed.get(), &back, scalar.get(), nullptr, nullptr, nullptr));
  got = KxResampleValues(placed->GetScalarResult());
  EXPECT_EQ(field[0], got[0]);
  EXPECT_EQ(field[10], got[1]);
  EXPECT_EQ(10.0f, placed->GetDisplayNodes()->GetCoordinateData()[0].x);

  // No element block, or no display nodes on the target: nothing to do.
  KxRefPtr<KxDataFEMPart> empty(new KxDataFEMPart);
  EXPECT_FALSE(
      empty->ResampleResults(target.get(), nullptr, scalar.get(), nullptr, nullptr, nullptr));
  KxPart bare(KX_PART_OWNER_CUT_SURFACE);
  EXPECT_FALSE(t.femPart->ResampleResults(&bare, nullptr, scalar.get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, bare.GetScalarResult());
}

TEST(KxDataFEMPartResample, PartsFillOneTargetInTurn)
{
  // Two columns side by side; each fills the target nodes inside its own elements and
  // leaves the other's alone.
  TwoHexPart left = MakeTwoHexPart();
  TwoHexPart right = MakeTwoHexPart();
  right.nodes->Translate(KxVector(5, 0, 0));
  KxRefPtr<KxDataPartScalarResult> one = KxResampleScalar(2, {1, 1});
  KxRefPtr<KxDataPartScalarResult> two = KxResampleScalar(2, {2, 2});
  std::unique_ptr<KxPart> target = KxResampleTarget(
      {KxVector(0.5f, 0.5f, 0.5f), KxVector(5.5f, 0.5f, 1.5f), KxVector(3, 0.5f, 0.5f)});
  ASSERT_TRUE(
      left.femPart->ResampleResults(target.get(), nullptr, one.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(
      right.femPart->ResampleResults(target.get(), nullptr, two.get(), nullptr, nullptr, nullptr));
  const std::vector<float> got = KxResampleValues(target->GetScalarResult());
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(1.0f, got[0]);
  EXPECT_EQ(2.0f, got[1]);
  EXPECT_EQ(FLT_MAX, got[2]);
}

TEST(KxDataFEMPartResample, AllocationFailuresFailCleanly)
{
  TwoHexPart t = MakeTwoHexPart();
  KxRefPtr<KxDataPartScalarResult> scalar = KxResampleScalar(1, KxResampleNodeField(*t.nodes));
  KxRefPtr<KxDataPartVectorResult> vectors(new KxDataPartVectorResult);
  for (int i = 0; i < 12; i++) vectors->AddVector(KxVector(1, 2, 3));
  KxMatrix4 shift;
  shift.Translate(0, 0, 0.5f);
  // Every allocation in turn fails once; the call reports it and leaks nothing, until a
  // run goes through untouched.
  for (int n = 1;; n++) {
    std::unique_ptr<KxPart> target = KxResampleTarget({KxVector(0.5f, 0.5f, 0.5f)});
    KxSetAllocationFailure(n);
    const bool ok = t.femPart->ResampleResults(target.get(), &shift, scalar.get(), scalar.get(),
                                               vectors.get(), nullptr);
    const bool struck = KxSetAllocationFailure(0) == 0;
    if (!struck) {
      EXPECT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok) << n;
    ASSERT_LT(n, 100);
  }
}

}  // namespace
