// Per-part results: ranges, lookups per mapping, copies, upkeep when items are deleted or
// inserted, node averages, interpolation and displacement scaling.
#include "KxDataResults.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

namespace kxprt {

using femtest::ElementDef;
using femtest::MakeBlock;

const float U = FLT_MAX;

KxRefPtr<KxNodes> Nodes(const std::vector<KxVector>& points)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(int(points.size()));
  for (size_t i = 0; i < points.size(); i++) (*nodes->GetCoordinates())[int(i)] = points[i];
  return nodes;
}

// A part of numNodes nodes (at x = index) and the elements given.
KxRefPtr<KxDataFEMPart> Part(int numNodes, const std::vector<ElementDef>& defs)
{
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  std::vector<KxVector> points;
  for (int i = 0; i < numNodes; i++) points.push_back(KxVector(float(i), 0.0f, 0.0f));
  part->SetNodes(Nodes(points).get());
  if (!defs.empty()) part->SetElements(MakeBlock(defs).get());
  return part;
}

KxRefPtr<KxDataPartScalarResult> Scalar(int mapping, const std::vector<float>& values)
{
  KxRefPtr<KxDataPartScalarResult> r(new KxDataPartScalarResult);
  r->SetResultMapping(mapping);
  r->AddValues(values.data(), int(values.size()));
  return r;
}

KxFloatArray* OneFloat(float v)
{
  KxFloatArray* a = new KxFloatArray;
  a->Add(v);
  return a;
}

std::vector<float> Values(const KxFloatArray* a)
{
  if (!a) return {};
  return std::vector<float>(a->GetData(), a->GetData() + a->GetCount());
}

void ExpectRange(const KxFloatRangeID& r, float min, int minID, float max, int maxID)
{
  EXPECT_FLOAT_EQ(min, r.min);
  EXPECT_EQ(minID, r.minID);
  EXPECT_FLOAT_EQ(max, r.max);
  EXPECT_EQ(maxID, r.maxID);
}

TEST(KxDataPartResultTest, NewRecordsAndRanges)
{
  KxRefPtr<KxDataPartScalarResult> s(new KxDataPartScalarResult);
  EXPECT_EQ(99, s->GetResultMapping());
  EXPECT_EQ(0, s->GetNumResults());
  EXPECT_EQ(U, s->GetValue(0));
  EXPECT_EQ(s->GetValues(), s->GetValuesForMapping(99));
  EXPECT_EQ(nullptr, s->GetValuesForMapping(1));
  ExpectRange(s->GetValueRange(), 1e30f, -1, -1e30f, -1);

  // The first of equal extremes keeps its index; undefined values are skipped.
  KxRefPtr<KxDataPartScalarResult> r = Scalar(2, {2, 5, U, 5, 1});
  r->UpdateRanges();
  ExpectRange(r->GetValueRange(), 1, 4, 5, 1);
  ASSERT_TRUE(r->SetNumResults(3, true));
  r->UpdateRanges();
  EXPECT_FALSE(r->GetValueRange().IsValid());

  // Fixed ranges survive updates until recomputed.
  r = Scalar(2, {4, 6});
  KxFloatRangeID given;
  given.Update(-7, 0);
  given.Update(7, 1);
  r->SetRanges(given, given);
  r->UpdateRanges();
  ExpectRange(r->GetValueRange(), -7, 0, 7, 1);
  r->RecomputeRanges();
  ExpectRange(r->GetValueRange(), 4, 0, 6, 1);

  KxRefPtr<KxDataPartVectorResult> v(new KxDataPartVectorResult);
  EXPECT_EQ(1, v->GetResultMapping());
  EXPECT_TRUE(v->GetVector(0).IsUndefined());
  v->AddVector(KxVector(3, 4, 0));
  v->AddVector(KxVector(U, 0, 0));
  v->UpdateRanges();
  ExpectRange(v->GetValueRange(), 5, 0, 5, 0);
  EXPECT_TRUE(v->GetVector(2).IsUndefined());  // past the end
}

TEST(KxDataPartResultTest, ValueLookupsPerMapping)
{
  // A quadrilateral, a Triangle_6 and a beam: faces 1 + 1 + 0, face nodes 4 + 6 + 0.
  KxRefPtr<KxDataFEMPart> part = Part(9, {{4, {0, 1, 2, 3}}, {3, {3, 2, 4, 5, 6, 7}}, {0, {7, 8}}});
  const KxDataFEMElements& b = *part->GetElements();
  struct Case {
    int mapping;
    std::vector<float> values;
    float element1;  // mean of element 1's items
    bool derived;
  };
  const std::vector<Case> cases = {
      {1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, (3 + 2 + 4 + 5 + 6 + 7) / 6.0f, true},
      {2, {10, 20, 30}, 20, false},
      {3, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 9, 9}, 3.5f, true},
      {4, {10, 20}, 20, true},
      {5, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6}, 3.5f, true},
      {6, {1, 2, 3}, U, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapping);
    KxRefPtr<KxDataPartScalarResult> r = Scalar(c.mapping, c.values);
    bool derived = !c.derived;
    EXPECT_FLOAT_EQ(c.element1, r->GetElementValue(1, b, &derived));
    EXPECT_EQ(c.derived, derived);
    // The beam has no faces: a mean over no items is 0 for face mappings.
    if (c.mapping == 4 || c.mapping == 5) EXPECT_EQ(0.0f, r->GetElementValue(2, b));
  }
  // Items past a short array give the undefined value, not a read past the end.
  EXPECT_EQ(U, Scalar(5, {1, 2, 3, 4, 5})->GetElementValue(1, b));
  EXPECT_EQ(U, Scalar(1, {1, 2, 3})->GetElementValue(1, b));

  // Node values: per node directly, otherwise the node averages.
  KxRefPtr<KxDataPartScalarResult> perNode = Scalar(1, {1, 2, 3, 4});
  bool averaged = true;
  EXPECT_EQ(3, perNode->GetNodeValue(2, &averaged));
  EXPECT_FALSE(averaged);
  EXPECT_EQ(U, perNode->GetNodeValue(4));
  KxRefPtr<KxDataPartScalarResult> perElement = Scalar(2, {10, 20, 30});
  EXPECT_EQ(U, perElement->GetNodeValue(0, &averaged));
  EXPECT_TRUE(averaged);
  // Element-node lookups: mapping 3 by connectivity position, others through the node.
  KxRefPtr<KxDataPartScalarResult> perElementNode = Scalar(3, cases[2].values);
  EXPECT_EQ(2, perElementNode->GetElementNodeValue(1, 1, b, &averaged));
  EXPECT_FALSE(averaged);
  EXPECT_EQ(2, Scalar(1, cases[0].values)->GetElementNodeValue(1, 1, b));
}

TEST(KxDataPartResultTest, CopiesKeepOrTakeTheMapping)
{
  KxRefPtr<KxDataPartScalarResult> source = Scalar(2, {1, 2});
  source->SetNodeAverageValues(OneFloat(1.5f));
  source->UpdateRanges();
  KxRefPtr<KxDataPartScalarResult> target = Scalar(3, {9});
  ASSERT_TRUE(target->Copy(*source));
  EXPECT_EQ(3, target->GetResultMapping());
  EXPECT_EQ(std::vector<float>({1, 2}), Values(target->GetValues()));
  EXPECT_EQ(std::vector<float>({1.5f}), Values(target->GetNodeAverageValues()));
  EXPECT_NE(source->GetNodeAverageValues(), target->GetNodeAverageValues());

  KxRefPtr<KxDataPartVectorResult> vs(new KxDataPartVectorResult);
  vs->SetResultMapping(2);
  vs->AddVector(KxVector(1, 2, 3));
  KxRefPtr<KxDataPartVectorResult> vt(new KxDataPartVectorResult);
  ASSERT_TRUE(vt->Copy(*vs));
  EXPECT_EQ(2, vt->GetResultMapping());
  EXPECT_EQ(KxVector(1, 2, 3), vt->GetVector(0));

  // Ranges of vectors copied between results, also within one result as it grows.
  vs->AddVector(KxVector(4, 5, 6));
  ASSERT_TRUE(vt->CopyResultData(*vs, 0, 1, 2));
  ASSERT_EQ(3, vt->GetNumVectors());
  EXPECT_EQ(KxVector(4, 5, 6), vt->GetVector(2));
  ASSERT_TRUE(vt->CopyResultData(*vt, 0, 3, 3));
  ASSERT_EQ(6, vt->GetNumVectors());
  EXPECT_EQ(KxVector(4, 5, 6), vt->GetVector(5));
  EXPECT_FALSE(vt->CopyResultData(*vs, 1, 0, 2));  // the source holds one vector from 1
  EXPECT_EQ(KxVector(1, 2, 3), vt->GetVector(0));
}

TEST(KxDataPartResultTest, DeleteAndInsertFollowTheLayout)
{
  // Four triangles: deleting elements 1 and 3 removes items 9-11 first, then 3-5.
  KxRefPtr<KxDataFEMPart> tris =
      Part(6, {{2, {0, 1, 2}}, {2, {1, 2, 3}}, {2, {2, 3, 4}}, {2, {3, 4, 5}}});
  std::vector<float> twelve;
  for (int i = 0; i < 12; i++) twelve.push_back(float(i));
  KxRefPtr<KxDataPartScalarResult> r = Scalar(3, twelve);
  r->SetNodeAverageValues(OneFloat(1.0f));
  const KxIntArray oneThree(1, 3);
  ASSERT_TRUE(r->DeleteItems(false, oneThree, *tris));
  EXPECT_EQ(std::vector<float>({0, 1, 2, 6, 7, 8}), Values(r->GetValues()));
  EXPECT_EQ(nullptr, r->GetNodeAverageValues());

  // A run that lies past the values removes nothing.
  KxRefPtr<KxDataPartScalarResult> shortOne = Scalar(3, {0, 1, 2, 3, 4});
  EXPECT_FALSE(shortOne->DeleteItems(false, oneThree, *tris));
  EXPECT_EQ(5, shortOne->GetNumResults());
  // Node deletions leave element-based values alone; per-node results lose one per index.
  KxRefPtr<KxDataPartScalarResult> perNode = Scalar(1, {0, 1, 2, 3, 4, 5});
  ASSERT_TRUE(perNode->DeleteItems(true, oneThree, *tris));
  EXPECT_EQ(std::vector<float>({0, 2, 4, 5}), Values(perNode->GetValues()));

  // Quad_8 elements own 8 face-node items each (their surface list), not 18.
  KxRefPtr<KxDataFEMPart> quads =
      Part(9, {{5, {0, 1, 2, 3, 4, 5, 6, 7}}, {0, {7, 8}}, {5, {0, 1, 2, 3, 4, 5, 6, 7}}});
  std::vector<float> sixteen;
  for (int i = 0; i < 16; i++) sixteen.push_back(float(i));
  KxRefPtr<KxDataPartScalarResult> faceNodes = Scalar(5, sixteen);
  ASSERT_TRUE(faceNodes->DeleteItems(false, KxIntArray(0), *quads));
  ASSERT_EQ(8, faceNodes->GetNumResults());
  EXPECT_EQ(8, faceNodes->GetValue(0));

  // Two quadrilaterals appended to a per-element-node result: eight undefined values at
  // the first new element's start.
  KxRefPtr<KxDataFEMPart> grown = Part(6, {{2, {0, 1, 2}}, {4, {0, 1, 2, 3}}, {4, {2, 3, 4, 5}}});
  KxRefPtr<KxDataPartScalarResult> elementNodes = Scalar(3, {1, 2, 3});
  ASSERT_TRUE(elementNodes->InsertItems(false, 1, 2, *grown));
  ASSERT_EQ(11, elementNodes->GetNumResults());
  EXPECT_EQ(3, elementNodes->GetValue(2));
  for (int i = 3; i < 11; i++) EXPECT_EQ(U, elementNodes->GetValue(i));
  KxRefPtr<KxDataPartScalarResult> perFace = Scalar(4, {7});
  ASSERT_TRUE(perFace->InsertItems(false, 1, 2, *grown));
  EXPECT_EQ(std::vector<float>({7, U, U}), Values(perFace->GetValues()));
  // Elements the block does not hold are refused.
  EXPECT_FALSE(Scalar(2, {1})->InsertItems(false, 1, 5, *grown));

  // Vectors follow node edits only.
  KxRefPtr<KxDataPartVectorResult> v(new KxDataPartVectorResult);
  for (int i = 0; i < 4; i++) v->AddVector(KxVector(float(i), 0, 0));
  ASSERT_TRUE(v->DeleteItems(false, KxIntArray(0), *tris));
  ASSERT_TRUE(v->DeleteItems(true, KxIntArray(0, 2), *tris));
  ASSERT_TRUE(v->InsertItems(true, 2, 1, *tris));
  ASSERT_EQ(3, v->GetNumVectors());
  EXPECT_EQ(1, v->GetVector(0).x);
  EXPECT_EQ(3, v->GetVector(1).x);
  EXPECT_TRUE(v->GetVector(2).IsUndefined());
  EXPECT_FALSE(v->DeleteItems(true, KxIntArray(7), *tris));
}

TEST(KxDataPartResultTest, NodeAveragesOverElements)
{
  // Two triangles sharing the edge 1-2.
  KxRefPtr<KxDataFEMPart> part = Part(4, {{2, {0, 1, 2}}, {2, {1, 3, 2}}});
  struct Case {
    int mapping;
    std::vector<float> values;
    std::vector<float> averages;
  };
  const std::vector<Case> cases = {
      {2, {1, 3}, {1, 2, 2, 3}},
      {2, {1, U}, {1, 1, 1, U}},
      {3, {1, 2, 3, 4, 5, 6}, {1, 3, 4.5f, 5}},
      // Fewer values than entries: the missing entries give nothing.
      {3, {1, 2, 3, 4}, {1, 3, 3, U}},
      {4, {2, 4}, {2, 3, 3, 4}},
      {5, {1, 2, 3, 4, 5, 6}, {1, 3, 4.5f, 5}},
      {99, {1, 2}, {U, U, U, U}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapping);
    KxRefPtr<KxDataPartScalarResult> r = Scalar(c.mapping, c.values);
    ASSERT_TRUE(r->ComputeNodeAverage(*part));
    EXPECT_EQ(c.averages, Values(r->GetNodeAverageValues()));
    EXPECT_FALSE(r->GetNodeAverageRange().IsValid());  // left for UpdateRanges
  }

  // A per-node result keeps no node averages.
  KxRefPtr<KxDataPartScalarResult> perNode = Scalar(1, {1, 2, 3, 4});
  perNode->SetNodeAverageValues(OneFloat(1.0f));
  ASSERT_TRUE(perNode->ComputeNodeAverage(*part));
  EXPECT_EQ(nullptr, perNode->GetNodeAverageValues());

  // Connectivity entries outside the node set contribute nothing (and write nowhere).
  KxRefPtr<KxDataFEMPart> bad = Part(3, {{2, {0, 1, 2}}, {2, {1, 7, 2}}});
  KxRefPtr<KxDataPartScalarResult> r = Scalar(2, {1, 3});
  ASSERT_TRUE(r->ComputeNodeAverage(*bad));
  EXPECT_EQ(std::vector<float>({1, 2, 2}), Values(r->GetNodeAverageValues()));

  // Mapping 5 over a Triangle_6 and a beam: the six values land on the surface list's
  // nodes (corner, mid, corner, ...); the beam takes no items.
  KxRefPtr<KxDataFEMPart> shell = Part(8, {{3, {0, 1, 2, 3, 4, 5}}, {0, {6, 7}}});
  KxRefPtr<KxDataPartScalarResult> faceNodes = Scalar(5, {10, 13, 11, 14, 12, 15});
  ASSERT_TRUE(faceNodes->ComputeNodeAverage(*shell));
  EXPECT_EQ(std::vector<float>({10, 11, 12, 13, 14, 15, U, U}),
            Values(faceNodes->GetNodeAverageValues()));

  // Vectors: component-wise means of the defined vectors.
  KxRefPtr<KxDataPartVectorResult> v(new KxDataPartVectorResult);
  v->SetResultMapping(2);
  EXPECT_TRUE(v->ComputeNodeAverage(*part));
  EXPECT_EQ(nullptr, v->GetNodeAverageVectors());
  v->AddVector(KxVector(1, 0, 0));
  v->AddVector(KxVector(3, 2, U));
  ASSERT_TRUE(v->ComputeNodeAverage(*part));
  ASSERT_EQ(4, v->GetNumNodeAverageVectors());
  EXPECT_EQ(KxVector(1, 0, 0), (*v->GetNodeAverageVectors())[1]);
  EXPECT_TRUE((*v->GetNodeAverageVectors())[3].IsUndefined());
  v->GetVectors()->Get(1).z = 4;
  ASSERT_TRUE(v->ComputeNodeAverage(*part));
  EXPECT_EQ(KxVector(2, 1, 2), (*v->GetNodeAverageVectors())[2]);
}

TEST(KxDataPartResultTest, NodeAveragesOverPolygons)
{
  KxRefPtr<KxDataFEMPart> part = Part(4, {});
  KxRefPtr<KxDataPartScalarResult> perPolygon = Scalar(6, {2, U});
  perPolygon->SetNodeAverageValues(OneFloat(1.0f));
  ASSERT_TRUE(perPolygon->ComputeNodeAverage(*part));  // no face set
  EXPECT_EQ(nullptr, perPolygon->GetNodeAverageValues());

  KxRefPtr<KxIFS> ifs(new KxIFS);
  KxIntArray connects;
  for (int n : {0, 1, 2, 1, 3, 2}) connects.Add(n);
  ifs->SetConnects(connects);
  ifs->SetNumPolygons(2);
  ifs->SetConstNumPolygonNodes(3);
  KxRefPtr<KxPartIFS> faces(new KxPartIFS);
  faces->SetIFS(ifs.get());
  part->SetPartIFS(faces.get());
  // Polygon values are averaged whether defined or not.
  ASSERT_TRUE(perPolygon->ComputeNodeAverage(*part));
  const std::vector<float> averages = Values(perPolygon->GetNodeAverageValues());
  ASSERT_EQ(4u, averages.size());
  EXPECT_EQ(2, averages[0]);
  EXPECT_GT(averages[3], 2.99e38f);
  KxRefPtr<KxDataPartScalarResult> perPolygonNode = Scalar(7, {1, 2, 3, 5, 7, 9});
  ASSERT_TRUE(perPolygonNode->ComputeNodeAverage(*part));
  EXPECT_EQ(std::vector<float>({1, 3.5f, 6, 7}), Values(perPolygonNode->GetNodeAverageValues()));
}

TEST(KxDataPartResultTest, Interpolation)
{
  KxRefPtr<KxDataPartScalarResult> a = Scalar(2, {0, 0, 1});
  KxRefPtr<KxDataPartScalarResult> b = Scalar(2, {4, U, 3});
  KxRefPtr<KxDataPartScalarResult> t = Scalar(3, {});
  struct Case {
    float f;
    std::vector<float> values;
  };
  for (const Case& c : std::vector<Case>{{0.25f, {1, U, 1.5f}}, {0, {0, U, 1}}, {2, {8, U, 5}}}) {
    ASSERT_TRUE(t->CreateInterpolatedResult(*a, *b, c.f));
    EXPECT_EQ(c.values, Values(t->GetValues())) << c.f;
  }
  EXPECT_EQ(2, t->GetResultMapping());
  ExpectRange(t->GetValueRange(), 5, 2, 8, 0);

  // Node averages follow a's; a b that lacks them, or holds fewer values, is refused and
  // the target stays as it was.
  a->SetNodeAverageValues(OneFloat(2.0f));
  KxRefPtr<KxDataPartScalarResult> before = Scalar(2, {});
  before->Copy(*t);
  EXPECT_FALSE(t->CreateInterpolatedResult(*a, *b, 0.5f));
  EXPECT_EQ(Values(before->GetValues()), Values(t->GetValues()));
  EXPECT_EQ(nullptr, t->GetNodeAverageValues());
  b->SetNodeAverageValues(OneFloat(4.0f));
  ASSERT_TRUE(t->CreateInterpolatedResult(*a, *b, 0.5f));
  EXPECT_EQ(std::vector<float>({3}), Values(t->GetNodeAverageValues()));
  EXPECT_FALSE(t->CreateInterpolatedResult(*a, *Scalar(2, {1, 2}), 0.5f));

  KxRefPtr<KxDataPartVectorResult> va(new KxDataPartVectorResult), vb(new KxDataPartVectorResult),
      vt(new KxDataPartVectorResult);
  va->AddVector(KxVector(0, 0, 0));
  va->AddVector(KxVector(1, 1, 1));
  vb->AddVector(KxVector(4, 0, 8));
  EXPECT_FALSE(vt->CreateInterpolatedResult(*va, *vb, 0.5f));
  EXPECT_EQ(nullptr, vt->GetVectors());
  vb->AddVector(KxVector(U, 1, 1));
  ASSERT_TRUE(vt->CreateInterpolatedResult(*va, *vb, 0.5f));
  EXPECT_EQ(KxVector(2, 0, 4), vt->GetVector(0));
  EXPECT_TRUE(vt->GetVector(1).IsUndefined());
  ExpectRange(vt->GetValueRange(), std::sqrt(20.0f), 0, std::sqrt(20.0f), 0);
  KxRefPtr<KxDataPartVectorResult> empty(new KxDataPartVectorResult);
  ASSERT_TRUE(vt->CreateInterpolatedResult(*empty, *vb, 0.5f));
  EXPECT_EQ(nullptr, vt->GetVectors());
}

// A part's displaced nodes at undeformed (i, 0, 0) + factor x (0, i + 1, 0).
struct Displaced {
  KxRefPtr<KxNodes> undeformed = Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  KxRefPtr<KxDataPartDisplacements> d{new KxDataPartDisplacements};
  explicit Displaced(float factor)
  {
    d->SetDisplacements(Nodes({{0, factor, 0}, {1, 2 * factor, 0}, {2, 3 * factor, 0}}).get());
    d->SetScaleFactor(factor);
  }
  std::vector<float> Y() const
  {
    std::vector<float> y;
    for (int i = 0; i < 3; i++) y.push_back((*d->GetDisplacements()->GetCoordinates())[i].y);
    return y;
  }
};

TEST(KxDataPartResultTest, ScaleFactorSequences)
{
  struct Case {
    float start;
    std::vector<float> factors;
    std::vector<float> y;
    float stored;
  };
  const std::vector<Case> cases = {
      {1, {2}, {2, 4, 6}, 2},
      // A factor of 0 keeps the displacement: 1 -> 0 -> 2 ends where 1 -> 2 does.
      {1, {0}, {0, 0, 0}, 0},
      {1, {0, 2}, {2, 4, 6}, 2},
      {1, {0, 0, -1}, {-1, -2, -3}, -1},
      {2, {0.5f, 0, 3}, {3, 6, 9}, 3},
      // Positions made at factor 0 hold nothing to recover.
      {0, {2}, {0, 0, 0}, 0},
      // Equal within the tolerance: nothing changes.
      {1, {1.000001f}, {1, 2, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " then " << c.factors.size() << " factors");
    Displaced p(c.start);
    for (float f : c.factors) ASSERT_TRUE(p.d->ApplyScaleFactor(f, p.undeformed.get(), nullptr));
    EXPECT_EQ(c.y, p.Y());
    EXPECT_EQ(c.stored, p.d->GetScaleFactor());
  }

  // 1 -> 0 -> 2 is bit for bit 1 -> 2.
  Displaced direct(1), viaZero(1);
  direct.d->GetDisplacements()->GetCoordinates()->Get(1).y = 0.3f;
  viaZero.d->GetDisplacements()->GetCoordinates()->Get(1).y = 0.3f;
  direct.d->ApplyScaleFactor(2, direct.undeformed.get(), nullptr);
  viaZero.d->ApplyScaleFactor(0, viaZero.undeformed.get(), nullptr);
  viaZero.d->ApplyScaleFactor(2, viaZero.undeformed.get(), nullptr);
  EXPECT_EQ(direct.Y(), viaZero.Y());

  // A copy taken at factor 0 still holds the displacement.
  Displaced original(1);
  original.d->ApplyScaleFactor(0, original.undeformed.get(), nullptr);
  KxRefPtr<KxDataPartDisplacements> copy(new KxDataPartDisplacements);
  ASSERT_TRUE(copy->Copy(*original.d));
  EXPECT_NE(original.d->GetDisplacements(), copy->GetDisplacements());
  ASSERT_TRUE(copy->ApplyScaleFactor(1, original.undeformed.get(), nullptr));
  EXPECT_EQ(2, (*copy->GetDisplacements()->GetCoordinates())[1].y);

  // With vectors: undeformed + s v; too few vectors are refused with nothing changed.
  Displaced withVectors(1);
  KxRefPtr<KxDataPartVectorResult> v(new KxDataPartVectorResult);
  v->AddVector(KxVector(0, 0, 1));
  v->AddVector(KxVector(0, 0, 2));
  EXPECT_FALSE(withVectors.d->ApplyScaleFactor(3, withVectors.undeformed.get(), v.get()));
  EXPECT_EQ(std::vector<float>({1, 2, 3}), withVectors.Y());
  EXPECT_EQ(1, withVectors.d->GetScaleFactor());
  v->AddVector(KxVector(0, 0, 3));
  ASSERT_TRUE(withVectors.d->ApplyScaleFactor(3, withVectors.undeformed.get(), v.get()));
  EXPECT_EQ(KxVector(2, 0, 9), (*withVectors.d->GetDisplacements()->GetCoordinates())[2]);
  // Fewer undeformed nodes than displaced ones are refused too.
  EXPECT_FALSE(withVectors.d->ApplyScaleFactor(1, Nodes({{0, 0, 0}}).get(), nullptr));
}

TEST(KxDataPartResultTest, DisplacementRange)
{
  KxRefPtr<KxDataPartDisplacements> d(new KxDataPartDisplacements);
  KxRefPtr<KxNodes> undeformed = Nodes({{0, 0, 0}, {1, 0, 0}});
  d->UpdateRange(undeformed.get());  // no displaced nodes: unchanged
  EXPECT_FALSE(d->GetRange().IsValid());
  d->SetDisplacements(Nodes({{0, 0, 3}, {1, 4, 0}}).get());
  d->UpdateRange(undeformed.get());
  ExpectRange(d->GetRange(), 3, 0, 4, 1);
  d->SetDisplacements(Nodes({}).get());
  d->UpdateRange(undeformed.get());
  EXPECT_EQ(0, d->GetRange().min);
  EXPECT_EQ(0, d->GetRange().max);
}

}  // namespace kxprt
