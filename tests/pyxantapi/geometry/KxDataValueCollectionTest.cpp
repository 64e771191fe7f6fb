// Value collections: which records a key pattern with one wildcard selects, the ids
// they contribute, sorting by the wildcard key, the refusal of two wildcards, and the
// records owned through clearing.
#include <gtest/gtest.h>

#include <vector>

#include "KxDataValueCollection.h"

namespace {

class KxDataValueCollectionFixture : public ::testing::Test {
 protected:
  // Result 5 at states 3, 1, 2 (part 7, item 9), then result 6 at state 1 of item 4,
  // with item type 1 except the last (type 2); the value is 10 x result + state.
  void SetUp() override
  {
    const int rows[4][4] = {{5, 3, 9, 1}, {5, 1, 9, 1}, {5, 2, 9, 1}, {6, 1, 4, 2}};
    for (const auto& r : rows) {
      KxDataValueRecord record;
      record.m_iResultID = r[0];
      record.m_iStateID = r[1];
      record.m_iPartID = 7;
      record.m_iItemID = r[2];
      record.m_ucItemType = static_cast<unsigned char>(r[3]);
      record.AddValue(float(10 * r[0] + r[1]));
      ASSERT_GE(m_c.AddValue(record), 0);
    }
  }
  // Values and ids of a query, as vectors; empty values on failure.
  std::vector<float> Query(int k1, int k2, int k3, int k4, unsigned char type, bool sort,
                           std::vector<int>* ids = nullptr)
  {
    KxFloatArray values;
    KxIntArray idArray;
    if (!m_c.GetValues(k1, k2, k3, k4, type, values, ids ? &idArray : nullptr, sort)) return {};
    if (ids) ids->assign(idArray.GetData(), idArray.GetData() + idArray.GetCount());
    return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
  }

  KxDataValueCollection m_c;
};

TEST_F(KxDataValueCollectionFixture, KeyPatternsSelectAndSortByTheWildcard)
{
  std::vector<int> ids;
  EXPECT_EQ((std::vector<float>{53, 51, 52}), Query(5, -1, 7, 9, 255, false, &ids));
  // The ids pair off the keys: a wildcard state gives result IDs, a wildcard result
  // state IDs, a wildcard part item IDs and a wildcard item part IDs.
  EXPECT_EQ((std::vector<int>{5, 5, 5}), ids);
  EXPECT_EQ((std::vector<float>{51, 52, 53}), Query(5, -1, 7, 9, 255, true, &ids));
  // The collection stays sorted by state.
  EXPECT_EQ(1, m_c.GetValue(0)->m_iStateID);
  EXPECT_EQ((std::vector<float>{51, 52, 53}), Query(5, -1, 7, 9, 255, false));

  const struct {
    int k1, k2, k3, k4;
    unsigned char type;
    std::vector<float> values;
    std::vector<int> ids;
  } cases[] = {
      {5, 1, 7, 9, 255, {51}, {5}},   // no wildcard: the result ID
      {-1, 1, 7, 4, 255, {61}, {1}},  // wildcard result: the state ID
      {6, 1, -1, 4, 255, {61}, {4}},  // wildcard part: the item ID
      {6, 1, 7, -1, 255, {61}, {7}},  // wildcard item: the part ID
      {-1, 1, 7, 9, 2, {}, {}},       // item type 2 is only on item 4
      {-1, 1, 7, 4, 2, {61}, {1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.values, Query(c.k1, c.k2, c.k3, c.k4, c.type, false, &ids)) << c.k1 << c.k3;
    EXPECT_EQ(c.ids, ids) << c.k1 << c.k3;
  }
}

TEST_F(KxDataValueCollectionFixture, TwoWildcardsAreRefused)
{
  KxFloatArray values;
  EXPECT_FALSE(m_c.GetValues(5, -1, -1, 9, 255, values, nullptr, true));
  EXPECT_EQ(0, values.GetCount());
  KxError error;
  ASSERT_TRUE(m_c.GetError(error, true));
  EXPECT_EQ(1007, error.GetCode());
  EXPECT_EQ(KxString("More than one wildcard specified"), error.GetMessage());
  EXPECT_EQ(3, m_c.GetValue(0)->m_iStateID);  // not sorted
}

TEST_F(KxDataValueCollectionFixture, DescendingSortAndClearing)
{
  ASSERT_TRUE(m_c.SortValues(1, false));
  std::vector<int> states;
  for (int i = 0; i < m_c.GetNumValues(); i++) states.push_back(m_c.GetValue(i)->m_iStateID);
  EXPECT_EQ(3, states[0]);
  EXPECT_EQ(2, states[1]);
  // The records are the collection's: clearing deletes them (the leak checker of the
  // sanitizer builds would report them otherwise), and the collection takes new ones.
  m_c.Clear();
  EXPECT_EQ(0, m_c.GetNumValues());
  EXPECT_TRUE(Query(5, -1, 7, 9, 255, true).empty());
  KxDataValueRecord record;
  record.m_iResultID = 1;
  EXPECT_EQ(0, m_c.AddValue(record));
  EXPECT_TRUE(KxDataValueCollection().SortValues(2, true));
}

}  // namespace
