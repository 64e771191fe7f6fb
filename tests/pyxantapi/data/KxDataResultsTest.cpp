// Whole-model results: splitting model-wide arrays into parts for every mapping, ranges
// merged over parts, node averages, displaced positions; and tensor results.
#include "KxDataResults.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataTensorResult.h"
#include "KxElement.h"
#include "KxElementType.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxTensor.h"

namespace kxwrt {

using femtest::ElementDef;

const float U = FLT_MAX;

// A model-wide block with unsorted part IDs: hexahedra and a tetrahedron (parts 5 and 7),
// and a Triangle_6, a Quad_8 and a beam (part 3). Node i lies at x = i, so that a value
// that names a node can be checked against the part's own node set. Element g has user ID
// 1000 + g.
struct ModelWide {
  KxRefPtr<KxDataFEMElements> block{new KxDataFEMElements};
  KxRefPtr<KxNodes> nodes{new KxNodes};
  KxIntArray partIDs;
  KxRefPtr<KxDataFEMGeometry> geometry{new KxDataFEMGeometry};

  explicit ModelWide(bool neighbours = true)
  {
    const std::vector<ElementDef> defs = {
        {9, {0, 1, 2, 3, 4, 5, 6, 7}},         {7, {4, 5, 6, 8}},
        {9, {4, 5, 6, 7, 9, 10, 11, 12}},      {3, {20, 21, 22, 23, 24, 25}},
        {5, {26, 27, 28, 29, 30, 31, 32, 33}}, {0, {33, 34}},
        {9, {9, 10, 11, 12, 14, 15, 16, 17}}};
    std::vector<KxElement> records(defs.size());
    for (size_t g = 0; g < defs.size(); g++)
      records[g].Set(defs[g].type, defs[g].nodes.data(), int(defs[g].nodes.size()), 1000 + int(g),
                     -1);
    EXPECT_TRUE(block->AddElement(records.data(), int(records.size())));
    nodes->SetNumNodes(35);
    for (int i = 0; i < 35; i++) (*nodes->GetCoordinates())[i] = KxVector(float(i), 0, 0);
    for (int id : {7, 5, 7, 3, 3, 3, 5}) partIDs.Add(id);
    EXPECT_TRUE(geometry->CreateParts(*block, *nodes, partIDs));
    EXPECT_EQ(3, geometry->GetNumParts());
    for (int i = 0; neighbours && i < 3; i++)
      EXPECT_TRUE(geometry->GetPart(i)->GetElements()->ComputeNeighbourInformation());
  }

  // The model-wide array of a mapping: per element in model order its run of items; an
  // item naming a node holds that node's index, a face item 1000 g + face.
  KxFloatArray Values(int m) const
  {
    KxFloatArray v;
    if (m == 1)
      for (int i = 0; i < 35; i++) v.Add(float(i));
    for (int g = 0; m > 1 && g < block->GetNumElements(); g++) {
      const KxElementTypeInfo& info = KxElementTypeTable[block->GetElementType(g)];
      const int* n = block->GetElementNodes(g);
      if (m == 2) v.Add(float(10 * g));
      for (int k = 0; m == 3 && k < info.numNodes; k++) v.Add(float(n[k]));
      for (int k = 0; m == 4 && k < info.numSurfaces; k++) v.Add(float(1000 * g + k));
      for (int k = 0; m == 5 && k < info.numSurfaces; k++)
        for (int l = 0; l < info.surfaces[k].numNodes; l++)
          v.Add(float(n[info.surfaces[k].nodes[l]]));
    }
    return v;
  }
};

float X(const KxDataFEMPart& part, int node)
{
  return (*part.GetNodes()->GetCoordinates())[node].x;
}

// What part record p must hold, built from the part's own nodes, elements and user IDs.
std::vector<float> Expected(const KxDataFEMPart& part, int m)
{
  std::vector<float> out;
  const KxDataFEMElements& b = *part.GetElements();
  if (m == 1)
    for (int j = 0; j < part.GetNumNodes(); j++) out.push_back(X(part, j));
  for (int e = 0; m > 1 && e < b.GetNumElements(); e++) {
    const int g = (*b.GetUserIDs())[e] - 1000;
    const KxElementTypeInfo& info = KxElementTypeTable[b.GetElementType(e)];
    const int* n = b.GetElementNodes(e);
    if (m == 2) out.push_back(float(10 * g));
    for (int k = 0; m == 3 && k < info.numNodes; k++) out.push_back(X(part, n[k]));
    for (int k = 0; m == 4 && k < info.numSurfaces; k++) out.push_back(float(1000 * g + k));
    for (int k = 0; m == 5 && k < info.numSurfaces; k++)
      for (int l = 0; l < info.surfaces[k].numNodes; l++)
        out.push_back(X(part, n[info.surfaces[k].nodes[l]]));
  }
  return out;
}

std::vector<float> Values(const KxFloatArray* a)
{
  if (!a) return {};
  return std::vector<float>(a->GetData(), a->GetData() + a->GetCount());
}

TEST(KxDataWholeResultTest, ModelWideArraysSplitPerMapping)
{
  ModelWide w;
  for (int m = 1; m <= 5; m++) {
    SCOPED_TRACE(m);
    KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
    ASSERT_TRUE(r->CreateParts(m, w.Values(m), *w.geometry));
    ASSERT_EQ(3, r->GetNumPartResults());
    EXPECT_EQ(m, r->GetResultMapping());
    for (int p = 0; p < 3; p++) {
      ASSERT_NE(nullptr, r->GetPartResult(p));
      EXPECT_EQ(Expected(*w.geometry->GetPart(p), m), Values(r->GetPartValues(p))) << "part " << p;
    }
  }
  // Part 3 (a Triangle_6, a Quad_8 and a beam) has 6 + 8 + 0 face-node items.
  KxRefPtr<KxDataScalarResult> faceNodes(new KxDataScalarResult);
  ASSERT_TRUE(faceNodes->CreateParts(5, w.Values(5), *w.geometry));
  EXPECT_EQ(14, faceNodes->GetPartResult(0)->GetNumResults());

  // Node averages and the whole-model ranges follow from the split.
  KxRefPtr<KxDataScalarResult> perElement(new KxDataScalarResult);
  ASSERT_TRUE(perElement->CreateParts(2, w.Values(2), *w.geometry));
  ASSERT_TRUE(perElement->ComputeNodeAverages(*w.geometry));
  perElement->UpdateRanges();
  const KxDataFEMPart& part7 = *w.geometry->GetPart(2);
  const KxFloatArray* averages = perElement->GetPartNodeAverageValues(2);
  ASSERT_NE(nullptr, averages);
  for (int j = 0; j < part7.GetNumNodes(); j++) {
    const float x = X(part7, j);  // nodes 4-7 are shared by elements 0 and 2
    EXPECT_EQ(x < 4 ? 0 : (x < 8 ? 10 : 20), (*averages)[j]) << x;
  }
  const KxFloatRangeID& range = perElement->GetValueRange();
  EXPECT_EQ(0, range.min);
  EXPECT_EQ(0, range.minID);  // part 7's first element
  EXPECT_EQ(60, range.max);
  EXPECT_EQ(1, range.maxID);  // part 5's second element
  KxFloatRangeID out;
  EXPECT_EQ(perElement->GetNodeAverageRange().max, perElement->GetRange(out, 1).max);
  EXPECT_EQ(60, out.max);
  EXPECT_FALSE(perElement->GetRange(out, 7).IsValid());
}

TEST(KxDataWholeResultTest, SplitRefusesShortArraysAndSkipsPartsWithoutFaces)
{
  ModelWide w;
  for (int m = 1; m <= 5; m++) {
    SCOPED_TRACE(m);
    KxFloatArray values = w.Values(m);
    values.Remove(values.GetCount() - 1, 1);
    KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
    EXPECT_FALSE(r->CreateParts(m, values, *w.geometry));
  }
  KxRefPtr<KxDataVectorResult> v(new KxDataVectorResult);
  KxVectorArray vectors;
  for (int i = 0; i < 34; i++) vectors.Add(KxVector(float(i), 0, 0));
  EXPECT_FALSE(v->CreateParts(vectors, *w.geometry));

  // A part without neighbour information gets no per-face record, but its elements still
  // own their runs: the parts after it read their own values.
  w.geometry->GetPart(1)->GetElements()->DeleteNeighbourInformation();  // part 5
  for (int m : {4, 5}) {
    SCOPED_TRACE(m);
    KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
    ASSERT_TRUE(r->CreateParts(m, w.Values(m), *w.geometry));
    EXPECT_EQ(nullptr, r->GetPartResult(1));
    EXPECT_EQ(Expected(*w.geometry->GetPart(0), m), Values(r->GetPartValues(0)));
    EXPECT_EQ(Expected(*w.geometry->GetPart(2), m), Values(r->GetPartValues(2)));
  }
  // A polygon part (a face set, no elements) takes per-node values only.
  KxRefPtr<KxDataFEMGeometry> polygons(new KxDataFEMGeometry);
  KxRefPtr<KxDataFEMPart> polygonPart(new KxDataFEMPart);
  KxRefPtr<KxNodes> polygonNodes(new KxNodes(false, true));
  polygonNodes->SetNumNodes(2);
  polygonNodes->CopySourceIndexArray(KxIntArray(4, 1));
  polygonPart->SetNodes(polygonNodes.get());
  polygonPart->SetPartIFS(KxRefPtr<KxPartIFS>(new KxPartIFS).get());
  polygons->AddPart(polygonPart.get());
  KxRefPtr<KxDataScalarResult> perNode(new KxDataScalarResult);
  ASSERT_TRUE(perNode->CreateParts(1, w.Values(1), *polygons));
  EXPECT_EQ(std::vector<float>({4, 1}), Values(perNode->GetPartValues(0)));
  ASSERT_TRUE(perNode->CreateParts(2, w.Values(2), *polygons));
  EXPECT_EQ(nullptr, perNode->GetPartResult(0));

  // Mappings other than 1 to 5 give null entries; an empty array empties the list.
  KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
  ASSERT_TRUE(r->CreateParts(6, w.Values(2), *w.geometry));
  EXPECT_EQ(3, r->GetNumPartResults());
  EXPECT_EQ(nullptr, r->GetPartResult(0));
  EXPECT_EQ(99, r->GetResultMapping());
  ASSERT_TRUE(r->CreateParts(2, KxFloatArray(), *w.geometry));
  EXPECT_EQ(0, r->GetNumPartResults());
}

KxRefPtr<KxDataPartScalarResult> PartScalar(const std::vector<float>& values, int mapping = 2)
{
  KxRefPtr<KxDataPartScalarResult> r(new KxDataPartScalarResult);
  r->SetResultMapping(mapping);
  r->AddValues(values.data(), int(values.size()));
  return r;
}

TEST(KxDataWholeResultTest, RangesMergeOverParts)
{
  KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
  EXPECT_EQ(KxIntCoord2D(-1, -1), r->GetResultID());
  EXPECT_EQ(99, r->GetResultMapping());
  KxFloatRangeID out;
  EXPECT_EQ(1e30f, r->GetRange(out, 99).min);

  r->AddPartResult(nullptr);
  r->AddPartResult(PartScalar({0, 3, 1}).get());
  r->AddPartResult(PartScalar({2, -1}).get());
  EXPECT_EQ(2, r->GetResultMapping());
  r->UpdateRanges();
  EXPECT_EQ(-1, r->GetValueRange().min);
  EXPECT_EQ(1, r->GetValueRange().minID);  // the item index inside the second part
  EXPECT_EQ(3, r->GetValueRange().max);
  EXPECT_EQ(1, r->GetValueRange().maxID);

  // A part with fixed ranges keeps them and still contributes them.
  KxFloatRangeID fixed;
  fixed.Update(-50, 7);
  r->GetPartResult(2)->SetRanges(fixed, KxFloatRangeID());
  r->UpdateRanges();
  EXPECT_EQ(-50, r->GetValueRange().min);
  EXPECT_EQ(7, r->GetValueRange().minID);

  // Vector ranges are reset before merging: calling twice gives the same range, and
  // after the vectors shrink the range shrinks too.
  KxRefPtr<KxDataVectorResult> v(new KxDataVectorResult);
  KxRefPtr<KxDataPartVectorResult> part(new KxDataPartVectorResult);
  part->AddVector(KxVector(0, 3, 4));
  v->AddPartResult(nullptr);
  v->AddPartResult(part.get());
  EXPECT_EQ(1, v->GetResultMapping());
  v->UpdateRanges();
  v->UpdateRanges();
  EXPECT_FLOAT_EQ(5, v->GetValueRange().min);
  EXPECT_FLOAT_EQ(5, v->GetValueRange().max);
  part->SetVector(0, KxVector(1, 0, 0));
  v->UpdateRanges();
  EXPECT_FLOAT_EQ(1, v->GetValueRange().max);
  EXPECT_FALSE(v->GetNodeAverageRange().IsValid());
}

TEST(KxDataWholeResultTest, DisplacedPositionsFromModelWideArrays)
{
  ModelWide w(false);
  KxRefPtr<KxDataDisplacements> d(new KxDataDisplacements);
  EXPECT_EQ(-1, KxDataDisplacements::GetIDOf(nullptr));
  KxBoundingBox box(1, 2, 3, 4, 5, 6);
  EXPECT_FALSE(d->GetBoundingBox(box));
  EXPECT_EQ(KxBoundingBox(1, 2, 3, 4, 5, 6), box);

  // Every model node moved by (0, 0, x / 10).
  KxVectorArray positions;
  for (int i = 0; i < 35; i++) positions.Add(KxVector(float(i), 0, float(i) / 10));
  ASSERT_TRUE(d->CreateParts(positions, *w.geometry));
  ASSERT_EQ(3, d->GetNumPartDisplacements());
  for (int p = 0; p < 3; p++) {
    const KxDataFEMPart& part = *w.geometry->GetPart(p);
    const KxNodes* moved = d->GetPartDisplacements(p)->GetDisplacements();
    ASSERT_EQ(part.GetNumNodes(), moved->GetNumNodes());
    for (int j = 0; j < part.GetNumNodes(); j++)
      EXPECT_EQ(KxVector(X(part, j), 0, X(part, j) / 10), (*moved->GetCoordinates())[j]);
  }
  EXPECT_FLOAT_EQ(0, d->GetRange().min);
  EXPECT_FLOAT_EQ(3.4f, d->GetRange().max);
  ASSERT_TRUE(d->GetBoundingBox(box));
  EXPECT_FLOAT_EQ(3.4f, box.max.z);

  // Scaling all parts, from the kept displacements or from a vector result; a part
  // whose vector record is missing scales its kept displacement, one with too few vectors
  // is refused while the others are done.
  ASSERT_TRUE(d->ApplyScaleFactor(0, *w.geometry, nullptr));
  ASSERT_TRUE(d->ApplyScaleFactor(2, *w.geometry, nullptr));
  d->UpdateRanges(*w.geometry, true);
  EXPECT_FLOAT_EQ(6.8f, d->GetRange().max);
  KxVectorArray shifts;
  for (int i = 0; i < 35; i++) shifts.Add(KxVector(0, 1, 0));
  KxRefPtr<KxDataVectorResult> vectors(new KxDataVectorResult);
  ASSERT_TRUE(vectors->CreateParts(shifts, *w.geometry));
  vectors->SetPartResult(1, nullptr);
  ASSERT_TRUE(vectors->GetPartResult(2)->Realloc(1, false));
  EXPECT_FALSE(d->ApplyScaleFactor(3, *w.geometry, vectors.get()));
  const KxDataFEMPart& part3 = *w.geometry->GetPart(0);
  EXPECT_EQ(KxVector(X(part3, 0), 3, 0),
            (*d->GetPartDisplacements(0)->GetDisplacements()->GetCoordinates())[0]);
  const KxDataFEMPart& part5 = *w.geometry->GetPart(1);
  EXPECT_FLOAT_EQ(3 * X(part5, 0) / 10,
                  (*d->GetPartDisplacements(1)->GetDisplacements()->GetCoordinates())[0].z);
  EXPECT_EQ(2, d->GetPartDisplacements(2)->GetScaleFactor());  // refused, unchanged
}

TEST(KxDataTensorResultTest, PrincipalValuesMatricesAndRanges)
{
  KxRefPtr<KxDataPartTensorResult> t(new KxDataPartTensorResult);
  EXPECT_EQ(99, t->GetResultMapping());
  EXPECT_EQ(0, t->GetValues()->GetCount());
  KxFloatRangeID out;
  for (int c = 0; c < 6; c++) EXPECT_FALSE(t->GetComponentRange(out, c).IsValid());
  EXPECT_FALSE(t->ComputeMatrices());  // no tensors yet

  // Two tensors and a stray float, which every operation ignores.
  const float values[13] = {1, 2, 3, 0, 0, 0, 4, U, 0, 0, 0, 0, 99};
  KxFloatArray* a = new KxFloatArray;
  a->Set(values, 13);
  t->SetValues(a);
  EXPECT_EQ(2, t->GetNumTensors());
  ASSERT_TRUE(t->ComputePrincipalValues());
  ASSERT_EQ(2, t->GetPrincipalValues().GetCount());
  KxVector expected;
  KxPrincipalValues(values, 6, 0, &expected, nullptr);
  EXPECT_EQ(expected, t->GetPrincipalValues()[0]);
  EXPECT_TRUE(KxVector(3, 2, 1).IsEqual(t->GetPrincipalValues()[0]));
  EXPECT_TRUE(t->GetPrincipalValues()[1].IsUndefined());

  ASSERT_TRUE(t->ComputeMatrices());
  ASSERT_EQ(2, t->GetMatrices().GetCount());
  KxVector x(1, 0, 0), y(0, 1, 0);
  x.TransformVector(t->GetMatrices()[0]);
  y.TransformVector(t->GetMatrices()[0]);
  EXPECT_TRUE(x.IsEqual(t->GetPrincipalDirection1()[0]));
  EXPECT_TRUE(y.IsEqual(t->GetPrincipalDirection2()[0]));

  t->UpdateComponentRanges();
  t->UpdatePrincipalValueRanges();
  EXPECT_EQ(1, t->GetComponentRange(out, 0).min);
  EXPECT_EQ(4, t->GetComponentRange(out, 0).max);
  EXPECT_EQ(1, out.maxID);
  EXPECT_EQ(2, t->GetComponentRange(out, 1).max);  // the undefined yy is skipped
  EXPECT_EQ(0, out.maxID);
  EXPECT_EQ(3, t->GetPrincipalValueRange(out, 0).max);  // the undefined tensor is skipped
  EXPECT_EQ(0, out.maxID);

  // Whole model: null entries are skipped; a record without tensors fails the matrices;
  // component ranges are the union of the parts'.
  KxRefPtr<KxDataTensorResult> whole(new KxDataTensorResult);
  EXPECT_EQ(99, whole->GetResultMapping());
  whole->AddPartResult(nullptr);
  whole->AddPartResult(t.get());
  KxRefPtr<KxDataPartTensorResult> second(new KxDataPartTensorResult);
  const float other[6] = {0, 0, -5, 0, 0, 0};
  second->GetValues()->Set(other, 6);
  whole->AddPartResult(second.get());
  ASSERT_TRUE(whole->ComputePrincipalValues());
  ASSERT_TRUE(whole->ComputeMatrices());
  whole->UpdateComponentRanges();
  whole->UpdatePrincipalValueRanges();
  EXPECT_EQ(0, whole->GetComponentRange(0).min);
  EXPECT_EQ(4, whole->GetComponentRange(0).max);
  EXPECT_EQ(-5, whole->GetComponentRange(2).min);
  EXPECT_EQ(3, whole->GetComponentRange(2).max);
  EXPECT_EQ(-5, whole->GetPrincipalValueRange(2).min);
  whole->AddPartResult(KxRefPtr<KxDataPartTensorResult>(new KxDataPartTensorResult).get());
  EXPECT_TRUE(whole->ComputePrincipalValues());
  EXPECT_FALSE(whole->ComputeMatrices());
}

}  // namespace kxwrt
