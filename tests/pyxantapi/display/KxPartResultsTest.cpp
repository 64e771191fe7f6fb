// Vector, element-result and displacement holders of display parts: counted data,
// lookups by mapping, value and length ranges, and the interpolation between frames.
#include "KxPartResults.h"

#include <gtest/gtest.h>

#include "KxArray.h"
#include "KxDataElementResult.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxRange.h"
#include "pyxantapi/VectorTestSupport.h"

namespace {

KxRefPtr<KxDataPartVectorResult> kxprt_Vectors(int mapping, const std::vector<KxVector>& v)
{
  KxRefPtr<KxDataPartVectorResult> data(new KxDataPartVectorResult);
  data->SetResultMapping(mapping);
  for (const KxVector& x : v) EXPECT_TRUE(data->AddVector(x));
  return data;
}

KxRefPtr<KxDisplayNodes> kxprt_Nodes(const std::vector<KxVector>& points)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  for (const KxVector& p : points) EXPECT_GE(nodes->AddNode(p), 0);
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  return display;
}

TEST(KxPartVectorResult, DataByMapping)
{
  EXPECT_EQ(nullptr, KxPartVectorResult::GetDataResult(nullptr));
  EXPECT_EQ(nullptr, KxPartVectorResult::GetVectors(nullptr));
  EXPECT_EQ(nullptr, KxPartVectorResult::GetVectorsForMapping(nullptr, 1));
  KxRefPtr<KxPartVectorResult> r(new KxPartVectorResult);
  EXPECT_EQ(99, r->GetResultMapping());
  EXPECT_EQ(1.0f, r->GetScaleFactor());
  EXPECT_EQ(nullptr, KxPartVectorResult::GetVectorsForMapping(r.get(), 99));

  KxRefPtr<KxDataPartVectorResult> data = kxprt_Vectors(2, {KxVector(1, 0, 0)});
  data->SetNodeAverageVectors(new KxVectorArray);
  r->SetDataResult(data.get());
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(data.get()));
  r->SetDataResult(data.get());
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(data.get()));
  EXPECT_EQ(2, r->GetResultMapping());
  EXPECT_EQ(data->GetVectors(), KxPartVectorResult::GetVectorsForMapping(r.get(), 2));
  EXPECT_EQ(data->GetNodeAverageVectors(), KxPartVectorResult::GetVectorsForMapping(r.get(), 1));
  EXPECT_EQ(nullptr, KxPartVectorResult::GetVectorsForMapping(r.get(), 3));
  r->SetDataResult(nullptr);
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(data.get()));
}

TEST(KxPartVectorResult, Interpolation)
{
  KxRefPtr<KxPartVectorResult> first(new KxPartVectorResult), second(new KxPartVectorResult);
  first->SetResultID(KxResultID(3, 0));
  first->SetScaleFactor(2.5f);
  KxRefPtr<KxDataPartVectorResult> a = kxprt_Vectors(1, {KxVector(0, 0, 0), KxVector(1, 1, 1)});
  KxRefPtr<KxDataPartVectorResult> b = kxprt_Vectors(1, {KxVector(2, 4, 6), KxUndefinedVector()});
  first->SetDataResult(a.get());

  // The second frame without data: first's ID and factor, no data, true.
  KxRefPtr<KxPartVectorResult> r(new KxPartVectorResult);
  r->SetDataResult(b.get());
  ASSERT_TRUE(r->CreateInterpolatedResult(*first, *second, 0.5f));
  EXPECT_EQ(KxResultID(3, 0), r->GetResultID());
  EXPECT_EQ(2.5f, r->GetScaleFactor());
  EXPECT_EQ(nullptr, r->GetDataResult());

  second->SetDataResult(b.get());
  ASSERT_TRUE(r->CreateInterpolatedResult(*first, *second, 0.5f));
  ASSERT_NE(nullptr, r->GetDataResult());
  ExpectNear(r->GetDataResult()->GetVector(0), 1, 2, 3);
  EXPECT_GT(r->GetDataResult()->GetVector(1).x, KX_FLOAT_UNDEFINED_LIMIT);

  KxSetAllocationFailure(1);
  EXPECT_FALSE(r->CreateInterpolatedResult(*first, *second, 0.5f));
  KxSetAllocationFailure(0);
  EXPECT_EQ(nullptr, r->GetDataResult());
}

TEST(KxPartElementResult, ValueAndLengthRanges)
{
  KxFloatRange range(-7, 7);
  EXPECT_FALSE(KxPartElementResult::ComputeValueRange(nullptr, range));
  KxRefPtr<KxPartElementResult> r(new KxPartElementResult);
  // Without data: false, the range untouched.
  EXPECT_FALSE(KxPartElementResult::ComputeValueRange(r.get(), range));
  EXPECT_FALSE(KxPartElementResult::ComputeVectorLengthRange(r.get(), range));
  EXPECT_EQ(KxFloatRange(-7, 7), range);

  KxRefPtr<KxDataPartElementResult> data(new KxDataPartElementResult);
  ASSERT_TRUE(data->SetNum1DResults(3));
  ASSERT_TRUE(data->SetNum3DResults(3));
  KxDataElementResult1D* values = new KxDataElementResult1D;
  ASSERT_TRUE(values->AddValue(KxVector(), 4));
  ASSERT_TRUE(values->AddValue(KxVector(), KX_FLOAT_UNDEFINED));
  ASSERT_TRUE(values->AddValue(KxVector(), -2));
  data->Set1DResult(2, values);
  KxDataElementResult3D* vectors = new KxDataElementResult3D;
  ASSERT_TRUE(vectors->AddItem(KxVector(), KxVector(3, 4, 0), 1));
  ASSERT_TRUE(vectors->AddItem(KxVector(), KxVector(0, 0, 1), 1));
  data->Set3DResult(0, vectors);
  r->SetDataResult(data.get());

  KxFloatRange lengths;
  ASSERT_TRUE(KxPartElementResult::ComputeVectorLengthRange(r.get(), lengths));
  EXPECT_EQ(KxFloatRange(1, 5), lengths);
  KxFloatRange valueRange;
  ASSERT_TRUE(KxPartElementResult::ComputeValueRange(r.get(), valueRange));
  EXPECT_EQ(KxFloatRange(-2, 4), valueRange);
  // Not reset first: a range passed in is widened.
  KxFloatRange wide(-10, 0);
  ASSERT_TRUE(KxPartElementResult::ComputeValueRange(r.get(), wide));
  EXPECT_EQ(KxFloatRange(-10, 4), wide);
}

TEST(KxPartDisplacements, InterpolatedPositions)
{
  KxRefPtr<KxDisplayNodes> a = kxprt_Nodes({KxVector(0, 0, 0), KxVector(1, 0, 0)});
  KxRefPtr<KxDisplayNodes> b = kxprt_Nodes({KxVector(0, 0, 2), KxVector(1, 2, 0)});
  // factor, expected second node
  struct Case {
    float factor;
    KxVector second;
  } cases[] = {{0, KxVector(1, 0, 0)}, {1, KxVector(1, 2, 0)}, {0.25f, KxVector(1, 0.5f, 0)}};
  for (const Case& c : cases) {
    KxRefPtr<KxPartDisplacements> d(new KxPartDisplacements);
    ASSERT_TRUE(d->CreateInterpolatedDisplacements(a.get(), b.get(), c.factor, 3.0f));
    ASSERT_NE(nullptr, d->GetDisplayNodes());
    ASSERT_NE(nullptr, d->GetDataDisplacements());
    EXPECT_EQ(3.0f, d->GetScaleFactor());
    // Both members hold the one interpolated node set.
    KxNodes* nodes = d->GetDisplayNodes()->GetNodes();
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ(nodes, d->GetDataDisplacements()->GetDisplacements());
    ExpectNear((*nodes->GetCoordinates())[1], c.second.x, c.second.y, c.second.z);
  }

  // No first nodes: empty members, true. A shorter second set: false.
  KxRefPtr<KxPartDisplacements> d(new KxPartDisplacements);
  KxRefPtr<KxDisplayNodes> empty(new KxDisplayNodes);
  ASSERT_TRUE(d->CreateInterpolatedDisplacements(empty.get(), b.get(), 0.5f, 1.0f));
  EXPECT_EQ(nullptr, d->GetDisplayNodes()->GetNodes());
  KxRefPtr<KxDisplayNodes> shorter = kxprt_Nodes({KxVector(0, 0, 0)});
  EXPECT_FALSE(d->CreateInterpolatedDisplacements(a.get(), shorter.get(), 0.5f, 1.0f));
  KxSetAllocationFailure(1);
  EXPECT_FALSE(d->CreateInterpolatedDisplacements(a.get(), b.get(), 0.5f, 1.0f));
  KxSetAllocationFailure(0);
}

TEST(KxPartDisplacements, InterpolationBetweenFrames)
{
  KxRefPtr<KxDisplayNodes> a = kxprt_Nodes({KxVector(0, 0, 0)});
  KxRefPtr<KxDisplayNodes> b = kxprt_Nodes({KxVector(4, 0, 0)});
  KxRefPtr<KxPartDisplacements> first(new KxPartDisplacements), second(new KxPartDisplacements);
  first->m_iDisplacementResultID = 12;
  first->SetDisplayNodes(a.get());
  second->SetDisplayNodes(b.get());

  // First without data displacements: scale 1.
  KxRefPtr<KxPartDisplacements> r(new KxPartDisplacements);
  ASSERT_TRUE(r->CreateInterpolatedResult(*first, *second, 0.5f));
  EXPECT_EQ(12, r->m_iDisplacementResultID);
  EXPECT_EQ(1.0f, r->GetScaleFactor());
  ExpectNear((*r->GetDisplayNodes()->GetNodes()->GetCoordinates())[0], 2, 0, 0);

  // With data displacements, their factor.
  KxRefPtr<KxDataPartDisplacements> scaled(new KxDataPartDisplacements);
  scaled->SetScaleFactor(5.0f);
  first->SetDataDisplacements(scaled.get());
  ASSERT_TRUE(r->CreateInterpolatedResult(*first, *second, 0.5f));
  EXPECT_EQ(5.0f, r->GetScaleFactor());

  // One frame without display nodes: both members go, true.
  second->SetDisplayNodes(nullptr);
  ASSERT_TRUE(r->CreateInterpolatedResult(*first, *second, 0.5f));
  EXPECT_EQ(nullptr, r->GetDisplayNodes());
  EXPECT_EQ(nullptr, r->GetDataDisplacements());
}

}  // namespace
