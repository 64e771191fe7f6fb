// Element-result records: scalar and vector records of one element, the per-part record
// with one slot per element (element removal and insertion, ranges, copies) and the
// whole-model record's counted part records.
#include "KxDataElementResult.h"

#include <gtest/gtest.h>

#include <vector>

#include "KxArray.h"
#include "KxDataResults.h"
#include "KxMath.h"
#include "KxRange.h"

namespace {

// A 1D record holding one value v, so slots can be told apart after moves.
KxDataElementResult1D* kxdert_Tagged(float v)
{
  KxDataElementResult1D* r = new KxDataElementResult1D;
  EXPECT_TRUE(r->AddValue(KxVector(v, 0, 0), v));
  return r;
}

// The tag of every 1D slot, -1 for an empty one.
std::vector<float> kxdert_Tags(const KxDataPartElementResult& p)
{
  std::vector<float> tags;
  for (int e = 0; e < p.GetNum1DResults(); e++)
    tags.push_back(p.Get1DResult(e) ? p.Get1DResult(e)->GetValue(0) : -1.0f);
  return tags;
}

TEST(KxDataElementResult1D, SizeScaleCopy)
{
  KxDataElementResult1D r;
  EXPECT_TRUE(r.GetParametricPositions());
  EXPECT_EQ(0, r.m_ubRangeFilter);
  ASSERT_TRUE(r.SetNumValues(3));
  EXPECT_EQ(3, r.GetNumValues());
  EXPECT_EQ(3, r.GetPositions().GetCount());
  r.SetValue(0, 1.5f);
  r.SetValue(1, KX_FLOAT_UNDEFINED);
  r.SetValue(2, -4.0f);
  r.ScaleValues(1.0f);
  EXPECT_EQ(1.5f, r.GetValue(0));
  r.ScaleValues(2.0f);
  EXPECT_EQ(3.0f, r.GetValue(0));
  EXPECT_EQ(KX_FLOAT_UNDEFINED, r.GetValue(1));
  EXPECT_EQ(-8.0f, r.GetValue(2));

  KxDataElementResult1D copy;
  copy.m_ubRangeFilter = 1;
  ASSERT_TRUE(copy.AddValue(KxVector(), 9));
  ASSERT_TRUE(copy.AddValue(KxVector(), 9));
  ASSERT_TRUE(copy.AddValue(KxVector(), 9));
  ASSERT_TRUE(copy.AddValue(KxVector(), 9));
  r.SetParametricPositions(false);
  r.SetPosition(2, KxVector(1, 2, 3));
  ASSERT_TRUE(copy.Copy(r));
  EXPECT_EQ(3, copy.GetNumValues());
  EXPECT_EQ(3, copy.GetPositions().GetCount());
  EXPECT_EQ(-8.0f, copy.GetValue(2));
  EXPECT_EQ(KxVector(1, 2, 3), copy.GetPosition(2));
  EXPECT_FALSE(copy.GetParametricPositions());
  EXPECT_EQ(1, copy.m_ubRangeFilter);  // not copied

  ASSERT_TRUE(r.SetNumValues(0));
  EXPECT_EQ(0, r.GetNumValues());
  EXPECT_EQ(0, r.GetPositions().GetCount());
}

TEST(KxDataElementResult1D, FailedAppendKeepsTheArraysParallel)
{
  KxDataElementResult1D r;
  ASSERT_TRUE(r.AddValue(KxVector(1, 0, 0), 1));
  // Fail each of the two appends of a growth step in turn.
  for (int n : {1, 2}) {
    for (int i = r.GetNumValues(); i < 4; i++) ASSERT_TRUE(r.AddValue(KxVector(), 0));
    KxSetAllocationFailure(n);
    const bool added = r.AddValue(KxVector(7, 0, 0), 7);
    KxSetAllocationFailure(0);
    EXPECT_FALSE(added) << n;
    EXPECT_EQ(r.GetNumValues(), r.GetPositions().GetCount()) << n;
  }
  ASSERT_TRUE(r.AddValue(KxVector(8, 0, 0), 8));
  EXPECT_EQ(KxVector(8, 0, 0), r.GetPosition(r.GetNumValues() - 1));
}

TEST(KxDataElementResult3D, SizeAddScaleCopy)
{
  KxDataElementResult3D r;
  EXPECT_TRUE(r.GetParametricPositions());
  EXPECT_FALSE(r.GetParametricVectors());
  ASSERT_TRUE(r.SetNumItems(3));
  EXPECT_EQ(3, r.GetNumItems());
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(1, r.GetItemKind(i));
    EXPECT_EQ(KxColor3ub(255, 255, 255), r.GetItemColor(i));
  }
  r.SetVector(0, KxVector(1, 2, 3));
  r.SetVector(1, KxVector(1, KX_FLOAT_UNDEFINED, 3));
  r.SetVector(2, KxVector(0, 0, -1));
  r.ScaleVectors(2.0f);
  EXPECT_EQ(KxVector(2, 4, 6), r.GetVector(0));
  EXPECT_EQ(KxVector(1, KX_FLOAT_UNDEFINED, 3), r.GetVector(1));

  ASSERT_TRUE(r.AddItem(KxVector(5, 5, 5), KxVector(1, 0, 0), 4, KxColor3ub(1, 2, 3)));
  ASSERT_EQ(4, r.GetNumItems());
  EXPECT_EQ(4, r.GetItemKind(3));
  EXPECT_EQ(KxColor3ub(1, 2, 3), r.GetItemColor(3));

  r.SetParametricVectors(true);
  r.m_ubRangeFilter = 1;
  KxDataElementResult3D copy;
  ASSERT_TRUE(copy.Copy(r));
  EXPECT_EQ(4, copy.GetNumItems());
  EXPECT_EQ(4, copy.GetNumItemKinds());
  EXPECT_EQ(4, copy.GetNumItemColors());
  EXPECT_EQ(KxVector(5, 5, 5), copy.GetPosition(3));
  EXPECT_EQ(KxColor3ub(1, 2, 3), copy.GetItemColor(3));
  EXPECT_TRUE(copy.GetParametricVectors());
  EXPECT_EQ(1, copy.m_ubRangeFilter);

  // Sizing a filled record to 0 empties all four arrays.
  ASSERT_TRUE(r.SetNumItems(0));
  EXPECT_EQ(0, r.GetNumItems());
  EXPECT_EQ(0, r.GetNumItemKinds());
  EXPECT_EQ(0, r.GetNumItemColors());
}

TEST(KxDataPartElementResult, SlotsFollowElementEdits)
{
  KxRefPtr<KxDataPartElementResult> holder(new KxDataPartElementResult);
  KxDataPartElementResult& p = *holder;
  EXPECT_EQ(1, p.m_ubElementMapped);
  EXPECT_EQ(1.0f, p.m_fScaleFactor);
  EXPECT_EQ(KxFloatRange(-1e30f, 1e30f), p.m_ranges[2]);
  EXPECT_EQ(KxColor3ub(255, 255, 255), p.GetColor());
  EXPECT_FALSE(p.GetUseItemColors());

  ASSERT_TRUE(p.SetNum1DResults(5));
  for (int e = 0; e < 5; e++) p.Set1DResult(e, kxdert_Tagged(float(e)));
  EXPECT_EQ(nullptr, p.Get1DResult(5));
  EXPECT_EQ(nullptr, p.Get1DResult(-1));
  EXPECT_EQ(nullptr, p.Get3DResult(0));

  // Removing elements 1 and 3 keeps 0, 2, 4 in order; the empty 3D slots stay empty.
  KxIntArray removed;
  removed.Add(1);
  removed.Add(3);
  p.RemoveElements(removed);
  EXPECT_EQ((std::vector<float>{0, 2, 4}), kxdert_Tags(p));
  EXPECT_EQ(0, p.GetNum3DResults());

  // Inserting one slot at 2: (A, B, null, C); past the end the array extends.
  ASSERT_TRUE(p.InsertElements(2, 1));
  EXPECT_EQ((std::vector<float>{0, 2, -1, 4}), kxdert_Tags(p));
  ASSERT_TRUE(p.InsertElements(6, 1));
  EXPECT_EQ((std::vector<float>{0, 2, -1, 4, -1, -1, -1}), kxdert_Tags(p));

  // Setting the held record again keeps it; another replaces (and deletes) it.
  KxDataElementResult1D* held = p.Get1DResult(0);
  p.Set1DResult(0, held);
  EXPECT_EQ(held, p.Get1DResult(0));
  p.Set1DResult(0, kxdert_Tagged(9));
  EXPECT_EQ(9.0f, p.Get1DResult(0)->GetValue(0));

  EXPECT_EQ(3, p.GetTotalNum1DValues());
  ASSERT_TRUE(p.SetNum1DResults(1));
  EXPECT_EQ(1, p.GetTotalNum1DValues());
  ASSERT_TRUE(p.Add1DResult(nullptr));
  EXPECT_EQ(2, p.GetNum1DResults());
}

TEST(KxDataPartElementResult, RangesAndCopy)
{
  KxRefPtr<KxDataPartElementResult> holder(new KxDataPartElementResult);
  KxDataPartElementResult& p = *holder;
  ASSERT_TRUE(p.SetNum1DResults(2));
  ASSERT_TRUE(p.SetNum3DResults(2));
  p.Set1DResult(1, kxdert_Tagged(6));
  KxDataElementResult3D* v = new KxDataElementResult3D;
  ASSERT_TRUE(v->AddItem(KxVector(), KxVector(3, 4, 0), 1));
  ASSERT_TRUE(v->AddItem(KxVector(), KxUndefinedVector(), 1));
  p.Set3DResult(0, v);

  KxFloatRange lengths;
  ASSERT_TRUE(p.ComputeVectorLengthRange(lengths));
  EXPECT_EQ(KxFloatRange(5, 5), lengths);
  KxFloatRange values;
  ASSERT_TRUE(p.ComputeValueRange(values));
  EXPECT_EQ(KxFloatRange(6, 6), values);
  EXPECT_EQ(2, p.GetTotalNum3DItems());

  // A null slot stays null, a record becomes an equal new record; settings stay.
  p.m_fScaleFactor = 3.0f;
  p.SetColor(KxColor3ub(1, 1, 1));
  KxRefPtr<KxDataPartElementResult> copyHolder(new KxDataPartElementResult);
  KxDataPartElementResult& copy = *copyHolder;
  ASSERT_TRUE(copy.SetNum1DResults(4));
  copy.Set1DResult(3, kxdert_Tagged(1));
  ASSERT_TRUE(copy.Copy(p));
  ASSERT_EQ(2, copy.GetNum1DResults());
  EXPECT_EQ(nullptr, copy.Get1DResult(0));
  ASSERT_NE(nullptr, copy.Get1DResult(1));
  EXPECT_NE(p.Get1DResult(1), copy.Get1DResult(1));
  EXPECT_EQ(6.0f, copy.Get1DResult(1)->GetValue(0));
  ASSERT_NE(nullptr, copy.Get3DResult(0));
  EXPECT_EQ(KxVector(3, 4, 0), copy.Get3DResult(0)->GetVector(0));
  EXPECT_EQ(nullptr, copy.Get3DResult(1));
  EXPECT_EQ(1.0f, copy.m_fScaleFactor);
  EXPECT_EQ(KxColor3ub(255, 255, 255), copy.GetColor());

  // A record that cannot be allocated: false, the slots copied so far kept.
  KxSetAllocationFailure(3);
  const bool copied = copy.Copy(p);
  KxSetAllocationFailure(0);
  EXPECT_FALSE(copied);
}

TEST(KxDataElementResult, CountedPartRecords)
{
  KxRefPtr<KxDataElementResult> r(new KxDataElementResult);
  EXPECT_EQ(KxIntCoord2D(-1, -1), r->GetKey());
  KxRefPtr<KxDataPartElementResult> part(new KxDataPartElementResult);
  ASSERT_TRUE(r->AddPartResult(part.get()));
  ASSERT_TRUE(r->AddPartResult(nullptr));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(part.get()));
  EXPECT_EQ(part.get(), r->GetPartResult(0));
  r->SetPartResult(1, part.get());
  EXPECT_EQ(3, KxRefCountClass::GetRefCount(part.get()));
  ASSERT_TRUE(r->SetNumPartResults(1));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(part.get()));
  r = KxRefPtr<KxDataElementResult>();
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(part.get()));
}

}  // namespace
