// Block codes, element codes, cross-section and property codes, step lookup, and the
// binary header records.
#include <gtest/gtest.h>

#include "KxElementType.h"
#include "KxFHeaderRecords.h"
#include "KxFTypeCodes.h"

namespace {

// Codes 1001 to 1036 map to types 0 to 35 by subtracting 1001. Both 1037 and 1500 give type 36,
// while the codes tried on either side, 1000 and 1501, give 500.
TEST(KxFTypeCodes, BlockCodes)
{
  struct Case {
    int code;
    int type;
  };
  for (Case c : {Case{1000, 500}, Case{1001, 0}, Case{1036, 35}, Case{1037, 36}, Case{1500, 36},
                 Case{1501, 500}, Case{0, 500}, Case{-999, 500}})
    EXPECT_EQ(KxFBlockCodeToType(c.code), c.type) << c.code;
  // Stops at 35 because type 36 stands for more than one code and has no single code to return to.
  for (int t = 0; t <= 35; t++) EXPECT_EQ(KxFBlockCodeToType(KxFTypeToBlockCode(t)), t);
}

TEST(KxFTypeCodes, ElementCodes)
{
  // The code column of the element-type table, in type order.
  const int codes[KX_ELEMENT_TYPE_COUNT] = {1,  2,  3,  4,  5,  6,  19, 7,  8,  9,   22, 10,
                                            11, 12, 13, 14, 15, 16, 18, 20, 21, 999, 999};
  for (int t = 0; t < KX_ELEMENT_TYPE_COUNT; t++) {
    EXPECT_EQ(KxFElementTypeToCode(t), codes[t]) << t;
    // Types 21 and 22 share code 999, so it cannot lead back to both; it reads as 21.
    if (codes[t] != 999) EXPECT_EQ(KxFElementCodeToType(codes[t]), t) << t;
  }
  // No type writes code 17, yet it reads as type 0, whose own code is 1. The other codes tried
  // here, 0, 23 and 999, read as type 21.
  EXPECT_EQ(KxFElementCodeToType(17), 0);
  EXPECT_EQ(KxFElementCodeToType(0), 21);
  EXPECT_EQ(KxFElementCodeToType(23), 21);
  EXPECT_EQ(KxFElementCodeToType(999), 21);
  EXPECT_EQ(KxFElementTypeToCode(23), 999);
  EXPECT_EQ(KxFElementTypeToCode(-1), 999);
}

TEST(KxFTypeCodes, CrossSectionAndPropertyCodes)
{
  for (int c = -2; c <= 10; c++) {
    // Codes and types are equal from 0 to 8, and both directions give -999 outside that range.
    const int expected = c >= 0 && c <= 8 ? c : -999;
    EXPECT_EQ(KxFCrossSectionCodeToType(c), expected);
    EXPECT_EQ(KxFCrossSectionTypeToCode(c), expected);
  }
  // Types 0, 9 and 13 have no code and give -1. After the gap at 9 the codes lag by one, so type
  // 10 has code 9.
  const int property[14] = {-1, 1, 2, 3, 4, 5, 6, 7, 8, -1, 9, 10, 11, -1};
  for (int t = 0; t < 14; t++) EXPECT_EQ(KxFPropertyTypeToCode(t), property[t]) << t;
}

// The index s counts from 0 and the steps from 1, so the result is the last step not above s + 1.
// With steps 1, 5, 10, s = 3 looks for 4 and gets index 0, while s = 4 looks for 5 and gets index
// 1.
TEST(KxFTypeCodes, FindStepIndex)
{
  const int ascending[] = {1, 5, 10};
  const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2};
  for (int s = 0; s < 12; s++) EXPECT_EQ(KxFFindStepIndex(s, ascending, 3), expected[s]) << s;
  const int single[] = {3};
  EXPECT_EQ(KxFFindStepIndex(0, single, 1), -1);
  EXPECT_EQ(KxFFindStepIndex(1, single, 1), -1);
  EXPECT_EQ(KxFFindStepIndex(2, single, 1), 0);
  EXPECT_EQ(KxFFindStepIndex(50, single, 1), 0);
  // Out of order, an exact step is still found, but s = 2, between the two steps, gives -1.
  const int unordered[] = {5, 1};
  EXPECT_EQ(KxFFindStepIndex(0, unordered, 2), 1);
  EXPECT_EQ(KxFFindStepIndex(2, unordered, 2), -1);
  EXPECT_EQ(KxFFindStepIndex(4, unordered, 2), 0);
  EXPECT_EQ(KxFFindStepIndex(-1, ascending, 3), -1);
  EXPECT_EQ(KxFFindStepIndex(0, nullptr, 3), -1);
  EXPECT_EQ(KxFFindStepIndex(0, ascending, 0), -1);
  // The largest int, where s + 1 would overflow, still has to give the last step.
  EXPECT_EQ(KxFFindStepIndex(0x7FFFFFFF, ascending, 3), 2);
}

// A newly built record already carries its own size, and the block, parent, geometry and property
// IDs checked here start at -1.
TEST(KxFHeaderRecords, Defaults)
{
  KxFPositionResultHeader position;
  EXPECT_EQ(position.headerSize, 52);
  EXPECT_EQ(position.mapToBlockID, -1);
  EXPECT_EQ(position.blue, 255);
  EXPECT_EQ(position.scalingFactor, 1.0f);
  KxFStateInfoFileRecord state;
  EXPECT_EQ(state.recordSize, 112);
  // The largest finite float.
  EXPECT_EQ(state.refValue, 3.4028235e38f);
  EXPECT_EQ(state.parentID, -1);
  EXPECT_EQ(state.name[79], 0);
  KxFSetHeader set;
  EXPECT_EQ(set.itemType, 4);
  EXPECT_EQ(set.geometryID, -1);
  EXPECT_EQ(KxFPyxantTransformationHeader().withStates, 1);
  EXPECT_EQ(KxFPropertyValueRecord().propertyID, -1);
  EXPECT_EQ(KxFElementPropertiesHeader().elementBlockID, -1);
  EXPECT_EQ(KxFSetItemBlockHeader().blockID, -1);
}

}  // namespace
