// Storage rules of the typed arrays: growth, allocation, copying, borrowing, editing.
#include "KxArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Gives sample element i for each element type, with neighbouring indices mapped to different
// values, so an element left in or moved to the wrong slot fails the comparison. The primary
// template has no body: an element type added to AllArrays needs its own specialization here.
template <class T>
T Value(int i);
template <>
int Value<int>(int i)
{
  return i;
}
// The fraction .5 is exact in binary, so comparing with == is valid after a copy, and a detour
// through an integer would lose it.
template <>
float Value<float>(int i)
{
  return float(i) + 0.5f;
}
template <>
double Value<double>(int i)
{
  return double(i) + 0.25;
}
template <>
unsigned short Value<unsigned short>(int i)
{
  return (unsigned short)(i + 1);
}
template <>
unsigned int Value<unsigned int>(int i)
{
  return unsigned(i) + 7u;
}
// The largest index used is 79, giving 237; from index 86 on the product passes 255 and wraps, and
// values would start to repeat soon after.
template <>
unsigned char Value<unsigned char>(int i)
{
  return (unsigned char)(i * 3);
}
template <>
KxString Value<KxString>(int i)
{
  return KxString::Formatted("s%d", i);
}
template <>
KxVector Value<KxVector>(int i)
{
  return KxVector(float(i), 1.0f, -float(i));
}
template <>
KxVectorD Value<KxVectorD>(int i)
{
  return KxVectorD(i, 2.0 * i, 3.0);
}
// The matrices differ in the one entry m[12], so a comparison has to look past the first row to
// tell two of them apart.
template <>
KxMatrix4 Value<KxMatrix4>(int i)
{
  KxMatrix4 m;
  m.SetIdentity();
  m.m[12] = float(i);
  return m;
}

template <class A>
class TypedArrayTest : public ::testing::Test {};

// Every TYPED_TEST below runs once per type listed here. A type added needs a nested ElementType,
// a Value specialization and, if its copies do not take the source's growBy, a GrowByAfterCopy
// specialization.
typedef ::testing::Types<KxIntArray, KxIntIndexArray, KxFloatArray, KxDoubleArray, KxUshortArray,
                         KxUintArray, KxUbyteArray, KxStringArray, KxVectorArray, KxVectorDArray,
                         KxMatrix4Array>
    AllArrays;
TYPED_TEST_SUITE(TypedArrayTest, AllArrays);

// The automatic step is capacity / 8 clamped into 4..1024, taken before growing.
TYPED_TEST(TypedArrayTest, GrowthFollowsTheCapacityRule)
{
  typedef typename TypeParam::ElementType T;
  TypeParam a;
  EXPECT_EQ(0, a.GetCount());
  EXPECT_EQ(0, a.GetCapacity());
  // A growBy of -1 selects the automatic step; a new array also holds no buffer yet.
  EXPECT_EQ(-1, a.GetGrowBySetting());
  // Collects a capacity only when it differs from the last one, which leaves the sequence of
  // growth steps.
  std::vector<int> capacities;
  for (int i = 0; i < 80; i++) {
    ASSERT_TRUE(a.Add(Value<T>(i)));
    if (capacities.empty() || capacities.back() != a.GetCapacity())
      capacities.push_back(a.GetCapacity());
  }
  // Up to capacity 32 an eighth is at most 4, so the lower clamp gives steps of 4. Later 40 / 8 =
  // 5 gives 45, 50 / 8 = 6 gives 56, 70 / 8 = 8 gives 78, and 78 / 8 = 9 gives 87, the first
  // capacity that holds 80 elements.
  const std::vector<int> expected = {4,  8,  12, 16, 20, 24, 28, 32, 36,
                                     40, 45, 50, 56, 63, 70, 78, 87};
  EXPECT_EQ(expected, capacities);
  EXPECT_EQ(80, a.GetCount());
  for (int i = 0; i < 80; i++) EXPECT_TRUE(a[i] == Value<T>(i)) << i;
}

TYPED_TEST(TypedArrayTest, CopyAndCompare)
{
  typedef typename TypeParam::ElementType T;
  TypeParam a;
  for (int i = 0; i < 5; i++) a.Add(Value<T>(i));
  TypeParam b(a);
  EXPECT_TRUE(b == a);
  // Five adds leave capacity 8, and the copy takes that 8 rather than shrinking to the count of 5.
  EXPECT_EQ(a.GetCapacity(), b.GetCapacity());
  // Changing the last element shows two things at once: the copy has its own buffer, since a would
  // change along otherwise, and the comparison runs to the end.
  b[4] = Value<T>(9);
  EXPECT_FALSE(b == a);
  TypeParam empty;
  // Assigning an empty array gives up the buffer as well; the capacity drops to 0, not just the
  // count.
  b = empty;
  EXPECT_EQ(0, b.GetCapacity());
  EXPECT_EQ(0, b.GetCount());
}

// The growBy a copy ends up with, copying from a source with growBy 5 into a target
// with `own` (-1 for a new copy): numeric arrays take the source's, strings, vectors and
// matrices keep their own, and a new index array starts with the automatic step.
template <class A>
int GrowByAfterCopy(int)
{
  // The source's own setting, the rule for numeric arrays.
  return 5;
}
template <>
int GrowByAfterCopy<KxStringArray>(int own)
{
  return own;
}
template <>
int GrowByAfterCopy<KxVectorArray>(int own)
{
  return own;
}
template <>
int GrowByAfterCopy<KxVectorDArray>(int own)
{
  return own;
}
template <>
int GrowByAfterCopy<KxMatrix4Array>(int own)
{
  return own;
}
template <>
int GrowByAfterCopy<KxIntIndexArray>(int own)
{
  // A negative own value marks copy construction, which leaves the automatic step; assignment to
  // an existing array with growBy 2 gives 5.
  return own < 0 ? -1 : 5;
}

TYPED_TEST(TypedArrayTest, CopiesTakeTheGrowByOfNumericArraysOnly)
{
  typedef typename TypeParam::ElementType T;
  TypeParam source;
  // Capacity 4, growBy 5 and, through the last argument false, a count of 0, so the Add below
  // fills slot 0.
  ASSERT_TRUE(source.Alloc(4, 5, false));
  source.Add(Value<T>(3));
  TypeParam target;
  // Sets growBy to 2 without asking for capacity. As 2 differs from both -1 and the source's 5,
  // the result tells whether assignment kept it, reset it or took it over.
  target.Resize(0, 2, false);
  target = source;
  EXPECT_EQ(GrowByAfterCopy<TypeParam>(2), target.GetGrowBySetting());
  EXPECT_EQ(4, target.GetCapacity());
  ASSERT_EQ(1, target.GetCount());
  EXPECT_TRUE(target[0] == Value<T>(3));
  TypeParam copy(source);
  EXPECT_EQ(GrowByAfterCopy<TypeParam>(-1), copy.GetGrowBySetting());
  EXPECT_TRUE(copy == source);
}

TYPED_TEST(TypedArrayTest, BorrowedBufferIsNeverReleasedAndGrowingCopiesIt)
{
  typedef typename TypeParam::ElementType T;
  // The buffer stays the caller's throughout: it comes from KxArrayAllocate and goes back through
  // KxArrayRelease at the end, after the array is gone.
  T* buffer = KxArrayAllocate<T>(2);
  buffer[0] = Value<T>(0);
  buffer[1] = Value<T>(1);
  {
    TypeParam a;
    a.AttachBorrowed(buffer, 2);
    EXPECT_TRUE(a.IsBorrowed());
    // Index 2 is one past the borrowed capacity of 2, so this write has to grow. The array moves
    // to a buffer of its own, takes both old elements along and stops borrowing.
    ASSERT_TRUE(a.SetGrow(2, Value<T>(2)));
    EXPECT_FALSE(a.IsBorrowed());
    EXPECT_NE(buffer, a.GetData());
    EXPECT_TRUE(a[0] == Value<T>(0) && a[1] == Value<T>(1) && a[2] == Value<T>(2));
    // Borrows again so that the destructor at the end of the block runs on a borrowing array, not
    // on one that owns its grown buffer.
    a.AttachBorrowed(buffer, 2);
  }  // destroying a borrowing array leaves the caller's buffer alone (ASan would tell)
  EXPECT_TRUE(buffer[1] == Value<T>(1));
  KxArrayRelease(buffer);
}

// Set from a range of the array's own slots: the result is as if the range had been
// copied out first, whichever way source and target overlap, growing or not.
TYPED_TEST(TypedArrayTest, SetFromItsOwnSlots)
{
  typedef typename TypeParam::ElementType T;
  // With capacity 10 and 8 elements, {0, 8, 2} ends exactly at slot 10 and needs no growth, while
  // {1, 6, 6} writes slots 6 to 11 and has to grow with the source still inside the old buffer.
  const struct {
    int from, count, to;
  } cases[] = {
      {0, 5, 2},  // target after the source, overlapping
      {2, 5, 0},  // target before the source, overlapping
      {0, 8, 2},  // overlapping up to the capacity, no growth
      {3, 4, 3},  // onto itself
      {1, 6, 6},  // overlapping and growing
      {5, 3, 0},  // apart
  };
  for (const auto& c : cases) {
    TypeParam a;
    ASSERT_TRUE(a.Alloc(10));
    // Holds for each slot the index i whose Value<T>(i) is expected there, so one model serves all
    // element types.
    std::vector<int> model;
    for (int i = 0; i < 8; i++) {
      a.Add(Value<T>(i));
      model.push_back(i);
    }
    // The range is copied out before the model is written, which makes the expected result
    // independent of any overlap.
    std::vector<int> range(model.begin() + c.from, model.begin() + c.from + c.count);
    // The zeros added here do not survive: the targets start within the 8 filled slots, so the
    // copy below covers the new part completely.
    if (int(model.size()) < c.to + c.count) model.resize(size_t(c.to + c.count));
    std::copy(range.begin(), range.end(), model.begin() + c.to);

    // The source pointer leads into the array itself. If growing gave up the old buffer before the
    // copy, the values would be read from released memory.
    ASSERT_TRUE(a.Set(a.GetData() + c.from, c.count, c.to)) << c.from << " " << c.to;
    ASSERT_EQ(int(model.size()), a.GetCount()) << c.from << " " << c.to;
    for (int i = 0; i < a.GetCount(); i++)
      EXPECT_TRUE(a[i] == Value<T>(model[size_t(i)])) << c.from << " " << c.to << " at " << i;
  }
}

// Appending values that sit in the array's own spare room, overlapping the slots they
// go to, with and without room to spare.
template <class A>
void CheckAppendFromSpareRoom()
{
  typedef typename A::ElementType T;
  for (bool grow : {false, true}) {
    A a;
    ASSERT_TRUE(a.Alloc(10));
    for (int i = 0; i < 5; i++) a.Add(Value<T>(i));
    // Writes through the raw pointer to slots 5 to 9, past the count of 5 but inside the capacity
    // of 10; the count does not change.
    for (int i = 5; i < 10; i++) a.GetData()[i] = Value<T>(i);
    // Three values from slot 4 go to slots 5 to 7 and fit. Six go to slots 5 to 10, one more than
    // the capacity holds, which forces growth. Source and target are one slot apart, so a plain
    // forward copy would repeat slot 4 all the way.
    const int n = grow ? 6 : 3;
    if (grow)
      ASSERT_TRUE(a.AddGrow(a.GetData() + 4, n));
    else
      ASSERT_EQ(n, a.AddNoGrow(a.GetData() + 4, n));
    ASSERT_EQ(5 + n, a.GetCount());
    for (int i = 0; i < n; i++) EXPECT_TRUE(a[5 + i] == Value<T>(4 + i)) << grow << " " << i;
  }
}

TEST(KxArrayTest, AppendFromOwnSpareRoom)
{
  CheckAppendFromSpareRoom<KxIntArray>();
  CheckAppendFromSpareRoom<KxStringArray>();
}

// The count stays 3 as the elements move down one slot: 1, 2, 3 becomes 2, 3, 9.
TYPED_TEST(TypedArrayTest, ShiftInDropsTheFirstElement)
{
  typedef typename TypeParam::ElementType T;
  TypeParam a;
  for (int i = 1; i <= 3; i++) a.Add(Value<T>(i));
  a.ShiftIn(Value<T>(9));
  ASSERT_EQ(3, a.GetCount());
  EXPECT_TRUE(a[0] == Value<T>(2) && a[1] == Value<T>(3) && a[2] == Value<T>(9));
}

TEST(KxArrayTest, GrowthAtLargeCapacitiesAndExplicitSteps)
{
  KxIntArray a;
  // The last argument true sets the count to the capacity, so index 64 is the first slot outside.
  // The step is 64 / 8 = 8, giving 72.
  ASSERT_TRUE(a.Alloc(64, -1, true));
  ASSERT_TRUE(a.SetGrow(64, 1));
  EXPECT_EQ(72, a.GetCapacity());
  // 8192 / 8 is 1024, the largest automatic step.
  ASSERT_TRUE(a.Alloc(8192, -1, true));
  ASSERT_TRUE(a.Add(1));
  EXPECT_EQ(8192 + 1024, a.GetCapacity());
  // A growBy of 0 grows by exactly the one slot written.
  KxIntArray b;
  b.Alloc(2, 0, true);
  b.Add(5);
  EXPECT_EQ(3, b.GetCapacity());
  // SetGrow far beyond the end grows to index + step.
  KxIntArray c;
  // From capacity 0 the step is the minimum of 4, so the capacity becomes 10 + 4 = 14 and the
  // count is the written index plus one.
  c.SetGrow(10, 1);
  EXPECT_EQ(14, c.GetCapacity());
  EXPECT_EQ(11, c.GetCount());
}

TEST(KxArrayTest, ValueListConstructor)
{
  // A list of two or more values asks for capacity 10 and growBy 9, however few values are given;
  // a single value gets capacity 1.
  KxIntArray a(1, 2);
  ASSERT_EQ(2, a.GetCount());
  EXPECT_EQ(10, a.GetCapacity());
  EXPECT_EQ(9, a.GetGrowBySetting());
  EXPECT_EQ(1, a[0]);
  EXPECT_EQ(2, a[1]);
  // INT_MAX in the list marks an argument as not given. It is skipped and does not end the list,
  // so the 7 behind it still arrives; INT_MAX itself cannot be stored this way.
  KxIntArray b(5, INT_MAX, 7);
  EXPECT_EQ(KxIntArray(5, 7), b);
  KxIntArray c(4);
  EXPECT_EQ(1, c.GetCount());
  EXPECT_EQ(1, c.GetCapacity());
}

TEST(KxArrayTest, AllocKeepsAnEqualCapacityAndFailsOnNothing)
{
  KxIntArray a;
  EXPECT_TRUE(a.Alloc(0, -1, false));  // nothing asked, nothing held
  ASSERT_TRUE(a.Alloc(5, -1, true));
  EXPECT_EQ(5, a.GetCount());
  a.SetSequence(5, 10);
  const int* buffer = a.GetData();
  // An equal capacity keeps the buffer and its contents; the count and growBy are still set anew.
  ASSERT_TRUE(a.Alloc(5, 3, false));
  EXPECT_EQ(buffer, a.GetData());
  EXPECT_EQ(0, a.GetCount());
  EXPECT_EQ(3, a.GetGrowBySetting());
  // Slot 4 lies past the count of 0 but within the capacity, and still holds 14 from the sequence
  // 10 to 14.
  EXPECT_EQ(14, a[4]);
  // Here false does not mean that memory ran out. The same request returned true above, when the
  // array held no buffer.
  EXPECT_FALSE(a.Alloc(0, -1, false));  // empties an array that had a buffer
  EXPECT_EQ(nullptr, a.GetData());
  EXPECT_EQ(0, a.GetCapacity());
}

TEST(KxArrayTest, ResizeCases)
{
  struct Case {
    int count, capacity, request;
    int wantCount, wantCapacity;
  } cases[] = {
      {3, 20, -1, 3, 3},  // -1 shrinks to the count
      {0, 0, -1, 0, 0},   // an empty array stays empty
      {6, 8, 4, 4, 4},    // smaller capacity cuts the count
      {2, 4, 10, 2, 10},  // growing keeps the count
  };
  for (const Case& c : cases) {
    KxIntArray a;
    // A capacity of 0 skips Alloc, so that case starts from an array that has had no buffer.
    if (c.capacity) a.Alloc(c.capacity, -1, false);
    // Fills the slots with 1, 2, 3 and so on, which is why slot i is expected to hold i + 1 after
    // the resize.
    a.SetSequence(c.count, 1);
    EXPECT_TRUE(a.Resize(c.request, -1, false));
    EXPECT_EQ(c.wantCount, a.GetCount());
    EXPECT_EQ(c.wantCapacity, a.GetCapacity());
    for (int i = 0; i < a.GetCount(); i++) EXPECT_EQ(i + 1, a[i]);
  }
}

TEST(KxArrayTest, AssignmentKeepsGrowByByMember)
{
  KxIntArray src;
  src.Alloc(10, 5, false);
  src.Add(1);
  src.Add(2);
  KxIntArray ints;
  ints = src;
  EXPECT_EQ(10, ints.GetCapacity());
  EXPECT_EQ(2, ints.GetCount());
  EXPECT_EQ(5, ints.GetGrowBySetting());

  KxStringArray strings, sourceStrings;
  sourceStrings.Alloc(10, 5, false);
  sourceStrings.Add("a");
  strings.Resize(0, 2, false);
  strings = sourceStrings;
  EXPECT_EQ(10, strings.GetCapacity());
  EXPECT_EQ(2, strings.GetGrowBySetting());

  KxMatrix4Array matrices;
  // The count becomes 3 through the last argument; the 7 must not show up in the copy, which
  // starts with the automatic step.
  matrices.Alloc(3, 7, true);
  KxMatrix4Array copy(matrices);
  EXPECT_EQ(3, copy.GetCount());
  EXPECT_EQ(-1, copy.GetGrowBySetting());
}

TEST(KxArrayTest, SetCopiesOrGrowsExactly)
{
  const int values[3] = {7, 8, 9};
  KxIntArray a(1, 2, 3);
  const int* buffer = a.GetData();
  ASSERT_TRUE(a.Set(values, 3, 0));
  EXPECT_EQ(buffer, a.GetData());
  EXPECT_EQ(KxIntArray(7, 8, 9), a);

  KxIntArray b;
  // Set grows to what it needs, 0 + 3 = 3, and not by the automatic step, which would give 6.
  b.Alloc(2, -1, true);
  ASSERT_TRUE(b.Set(values, 3, 0));
  EXPECT_EQ(3, b.GetCapacity());
  EXPECT_EQ(3, b.GetCount());

  // Writing past the count extends it; the gap keeps whatever the slots held.
  KxIntArray c;
  ASSERT_TRUE(c.Set(values, 2, 4));
  EXPECT_EQ(6, c.GetCount());
  EXPECT_EQ(8, c[5]);
}

TEST(KxArrayTest, FindForwardAndBackward)
{
  KxIntArray a(4, 1, 4, 2);
  EXPECT_EQ(0, a.Find(4, 0, true));
  EXPECT_EQ(2, a.Find(4, 1, true));
  // A start of -1 in a backward search means the last element.
  EXPECT_EQ(2, a.Find(4, -1, false));
  EXPECT_EQ(0, a.Find(4, 1, false));
  EXPECT_EQ(-1, a.Find(9));
  KxIntArray empty;
  EXPECT_EQ(-1, empty.Find(0, 0, true));

  KxDoubleArray d;
  d.Add(1.0);
  // The search in doubles has a tolerance: a difference of 1e-13 still matches, 1e-11 does not.
  d.Add(2.0 + 1e-13);
  EXPECT_EQ(1, d.Find(2.0));
  EXPECT_EQ(-1, d.Find(2.0 + 1e-11));

  KxStringArray s;
  s.Add("Alpha");
  s.Add("beta");
  EXPECT_EQ(-1, s.Find("alpha", 0, true));
  // For strings the last argument chooses case sensitivity, not direction as for integers.
  EXPECT_EQ(0, s.Find("alpha", 0, false));
  // A start equal to the count finds nothing, although "beta" sits just before it.
  EXPECT_EQ(-1, s.Find("beta", 2, true));

  KxVectorArray v;
  v.Add(KxVector(1, 2, 3));
  // For vectors the second argument asks for an exact match; false allows a small difference.
  EXPECT_EQ(-1, v.Find(KxVector(1.000001f, 2, 3), true));
  EXPECT_EQ(0, v.Find(KxVector(1.000001f, 2, 3), false));
}

TEST(KxArrayTest, InsertRemoveAndReorder)
{
  KxIntArray a(1, 2, 3);
  ASSERT_TRUE(a.Insert(1, 9));
  EXPECT_EQ(KxIntArray(1, 9, 2, 3), a);
  // Index 4 equals the count, so the insertion appends.
  ASSERT_TRUE(a.Insert(4, KxIntArray(5, 6)));
  EXPECT_EQ(KxIntArray(1, 9, 2, 3, 5, 6), a);
  ASSERT_TRUE(a.Insert(0, a));  // inserting an array into itself
  EXPECT_EQ(12, a.GetCount());
  a.Remove(0, 6);
  // Without a count, Remove cuts everything from the index on: both 5 and 6 go.
  a.Remove(4);
  EXPECT_EQ(KxIntArray(1, 9, 2, 3), a);
  // The swap gives 3, 9, 2, 1 and the reversal 1, 2, 9, 3.
  a.Swap(0, 3);
  a.Reverse();
  EXPECT_EQ(KxIntArray(1, 2, 9, 3), a);
  // A last index of -1 stands for the end, so 2, 9, 3 turns into 3, 9, 2 behind the first element.
  a.Reverse(1, -1);
  EXPECT_EQ(KxIntArray(1, 3, 9, 2), a);

  KxIntArray r(2, 1, 2, 3);
  // Removes both 2s, not just the first; the second call finds none left and returns false.
  EXPECT_TRUE(r.RemoveValue(2));
  EXPECT_EQ(KxIntArray(1, 3), r);
  EXPECT_FALSE(r.RemoveValue(2));

  KxStringArray s;
  s.Add("a");
  s.Add("c");
  ASSERT_TRUE(s.Insert(1, KxString("b")));
  ASSERT_TRUE(s.Insert(0, KxString("z")));
  EXPECT_TRUE(s[0] == "z" && s[1] == "a" && s[2] == "b" && s[3] == "c");
  s.Remove(1, 2);
  EXPECT_TRUE(s.GetCount() == 2 && s[1] == "c");

  KxIntArray e;
  // Appending nothing succeeds and does not allocate.
  EXPECT_TRUE(e.AddGrow(KxIntArray()));
  EXPECT_EQ(0, e.GetCapacity());
}

TEST(KxArrayTest, AttachDetachAndConversions)
{
  int* buffer = KxArrayAllocate<int>(3);
  buffer[0] = 4;
  KxIntArray a;
  // Unlike AttachBorrowed, this hands the buffer over to the array. Detach gives it back, and with
  // it the duty to release it.
  a.Attach(buffer, 3);
  EXPECT_FALSE(a.IsBorrowed());
  int* back = a.Detach();
  EXPECT_EQ(buffer, back);
  EXPECT_EQ(0, a.GetCapacity());
  KxArrayRelease(back);

  KxDoubleArray d;
  d.Add(1.5);
  d.Add(2.5);
  KxFloatArray f;
  ASSERT_TRUE(f.Set(d));
  EXPECT_EQ(2, f.GetCount());
  EXPECT_EQ(2.5f, f[1]);

  KxIntArray range;
  KxIntArray(1, 2, 3, 4).GetRange(range, 1, -1);
  EXPECT_EQ(KxIntArray(2, 3, 4), range);
  range.GetRange(range, 1, 1);  // into itself
  EXPECT_EQ(KxIntArray(3), range);
  // Asks for slot 4 in an array of one element. The slots between are not set, so the checks look
  // at the count and at slot 4.
  range.Set(range.GetData(), 1, 4);  // from its own buffer while growing
  ASSERT_EQ(5, range.GetCount());
  EXPECT_EQ(3, range[4]);
  // The list of values to remove is the array being emptied, so the removal must not lose its list
  // while it shortens the array.
  EXPECT_TRUE(range.RemoveValues(range));
  EXPECT_EQ(0, range.GetCount());
}

TEST(KxArrayTest, ConversionSetsTakeRangesAndGrowExactly)
{
  KxDoubleArray source;
  for (double v : {1.5, 2.5, 3.5, 4.5}) source.Add(v);
  struct Case {
    int count, index, sourceStart;
    std::vector<float> want;
    int capacity;
  } cases[] = {
      {-1, 0, 0, {1.5f, 2.5f, 3.5f, 4.5f}, 4},  // -1: the rest of the source
      {-1, 1, 2, {9.0f, 3.5f, 4.5f}, 3},        // after the slot kept, grown to index + count
      {1, 0, 3, {4.5f}, 1},                     // fits: no growth, the count stays
      {0, 0, 0, {9.0f}, 1},                     // nothing asked
      {-1, 0, 4, {9.0f}, 1},                    // nothing left in the source
  };
  for (const Case& c : cases) {
    KxFloatArray f;
    // One slot holding 9 shows which cases leave slot 0 alone and which have to grow.
    ASSERT_TRUE(f.Alloc(1, -1, true));
    f[0] = 9.0f;
    // Returns true even where nothing is copied. For index 1 and source start 2, the values 3.5
    // and 4.5 go to slots 1 and 2, so the capacity becomes exactly 1 + 2 = 3.
    ASSERT_TRUE(f.Set(source, c.count, c.index, c.sourceStart));
    EXPECT_EQ(c.capacity, f.GetCapacity()) << c.index << " " << c.sourceStart;
    EXPECT_EQ(c.want, std::vector<float>(f.GetData(), f.GetData() + f.GetCount()))
        << c.index << " " << c.sourceStart;
  }

  KxFloatArray floats;
  floats.Add(0.25f);
  floats.Add(0.5f);
  KxDoubleArray doubles;
  ASSERT_TRUE(doubles.Set(floats, 1, 0, 1));
  EXPECT_EQ(1, doubles.GetCount());
  EXPECT_EQ(0.5, doubles[0]);

  // The three coordinates are exact in float, so narrowing and widening again returns equal
  // vectors.
  KxVectorDArray wide(KxVectorD(1.25, 2.5, -3.0));
  KxVectorArray narrow;
  ASSERT_TRUE(narrow.Set(wide));
  EXPECT_EQ(KxVectorArray(KxVector(1.25f, 2.5f, -3.0f)), narrow);
  KxVectorDArray back;
  // The single vector goes to index 1, which leaves slot 0 as an unset gap; only slot 1 is
  // compared.
  ASSERT_TRUE(back.Set(narrow, -1, 1, 0));
  ASSERT_EQ(2, back.GetCount());
  EXPECT_TRUE(back[1] == KxVectorD(1.25, 2.5, -3.0));

  // Consecutive x, y, z triples, count points from index.
  const float xyz[6] = {1, 2, 3, 4, 5, 6};
  const double xyzD[6] = {-1, -2, -3, -4, -5, -6};
  KxVectorArray points;
  ASSERT_TRUE(points.Set(xyz, 2, 0));
  // The count is in points, not numbers: one triple of doubles goes to slot 2, behind the two read
  // from floats.
  ASSERT_TRUE(points.Set(xyzD, 1, 2));
  ASSERT_EQ(3, points.GetCount());
  EXPECT_EQ(3, points.GetCapacity());
  EXPECT_TRUE(points[1] == KxVector(4, 5, 6));
  EXPECT_TRUE(points[2] == KxVector(-1, -2, -3));
}

// The same difference of about 1e-6 passes for float arrays and fails for vector arrays, so
// equality of arrays depends on the element type.
TEST(KxArrayTest, ElementEqualityByMember)
{
  KxFloatArray a, b;
  a.Add(1.0f);
  b.Add(1.000001f);
  EXPECT_TRUE(a == b);  // KxFloatEqual
  KxVectorArray va, vb;
  va.Add(KxVector(1, 1, 1));
  vb.Add(KxVector(1.000001f, 1, 1));
  EXPECT_FALSE(va == vb);  // exact
  KxStringArray sa, sb;
  sa.Add(KxString());
  sb.Add(KxString(u""));
  EXPECT_FALSE(sa == sb);  // null and empty differ
}

}  // namespace
