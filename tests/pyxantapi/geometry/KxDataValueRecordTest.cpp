// The query answer record: copies carry keys and values, and the value getters answer
// for records with too few values.
#include <gtest/gtest.h>

#include <cfloat>

#include "KxDataValueCollection.h"

TEST(KxDataValueRecord, CopiesAndValueGetters)
{
  KxDataValueRecord r;
  EXPECT_EQ(255, r.m_ucItemType);
  EXPECT_EQ(FLT_MAX, r.GetFirstValue());
  KxVector v;
  EXPECT_FALSE(r.GetVectorValue(v));

  r.m_iResultID = 4;
  r.m_iItemID = 9;
  KxFloatArray values;
  values.Add(1.5f);
  values.Add(2.0f);
  ASSERT_TRUE(r.SetValues(values));
  EXPECT_FALSE(r.GetVectorValue(v));  // two values only
  r.AddValue(3.0f);
  ASSERT_TRUE(r.GetVectorValue(v));
  EXPECT_EQ(KxVector(1.5f, 2.0f, 3.0f), v);

  KxDataValueRecord copy(r);
  r.SetValues(7, 8, 9);  // the copy has its own values
  EXPECT_EQ(4, copy.m_iResultID);
  EXPECT_EQ(9, copy.m_iItemID);
  KxFloatArray out;
  ASSERT_TRUE(copy.GetValues(out));
  ASSERT_EQ(3, out.GetCount());
  EXPECT_EQ(1.5f, copy.GetFirstValue());
  EXPECT_EQ(3.0f, out[2]);

  copy = r;
  EXPECT_EQ(7.0f, copy.GetFirstValue());
  ASSERT_TRUE(copy.SetValues(KxFloatArray()));
  EXPECT_EQ(FLT_MAX, copy.GetFirstValue());
}
