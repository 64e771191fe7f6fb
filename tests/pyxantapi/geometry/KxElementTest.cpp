// Element and polygon records: the two node forms, copying, and ID-to-index conversion.
#include "KxElement.h"

#include <gtest/gtest.h>

#include <vector>

#include "KxArray.h"
#include "KxNodes.h"

namespace {

std::vector<int> Values(const KxIntArray* a)
{
  if (!a) return {};
  return std::vector<int>(a->GetData(), a->GetData() + a->GetCount());
}

KxIntArray List(std::initializer_list<int> values)
{
  KxIntArray a;
  for (int v : values) a.Add(v);
  return a;
}

TEST(KxElementTest, DefaultsAndTheLengthCheckOfTheListForm)
{
  KxElement e;
  EXPECT_EQ(22, e.GetType());
  EXPECT_EQ(-1, e.GetUserID());
  EXPECT_EQ(-1, e.GetSourceIndex());
  for (int k = 0; k < 3; k++) EXPECT_EQ(-1, e.GetUserProperty(k));
  EXPECT_EQ(0, e.GetNumNodes());
  EXPECT_EQ(nullptr, e.GetConnects());
  EXPECT_EQ(nullptr, e.GetNodeInfos());

  // A hexahedron needs eight nodes; a wrong count (or a type outside the table) changes
  // nothing.
  EXPECT_FALSE(e.Set(9, List({1, 2, 3, 4, 5, 6, 7}), 5, 6));
  EXPECT_FALSE(e.Set(23, List({}), 5, 6));
  EXPECT_EQ(22, e.GetType());
  EXPECT_EQ(nullptr, e.GetConnects());
  ASSERT_TRUE(e.Set(9, List({1, 2, 3, 4, 5, 6, 7, 8}), 5, 6));
  EXPECT_EQ(9, e.GetType());
  EXPECT_EQ(8, e.GetNumNodes());
  EXPECT_EQ(5, e.GetUserID());
  EXPECT_EQ(6, e.GetSourceIndex());
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), Values(e.GetConnects()));
}

TEST(KxElementTest, TheTwoNodeFormsReplaceEachOther)
{
  KxNodeInfo records[4];
  for (int i = 0; i < 4; i++) {
    records[i].id = 100 + i;
    records[i].coordinate = KxVector(float(i), 0, 0);
  }
  KxElement e;
  ASSERT_TRUE(e.Set(7, records, 3, -1));
  ASSERT_NE(nullptr, e.GetNodeInfos());
  EXPECT_EQ(nullptr, e.GetConnects());
  EXPECT_EQ(103, e.GetNodeInfos()[3].id);

  // Records travel through a copy too.
  KxElement copy(e);
  ASSERT_NE(nullptr, copy.GetNodeInfos());
  EXPECT_NE(e.GetNodeInfos(), copy.GetNodeInfos());
  EXPECT_EQ(102, copy.GetNodeInfos()[2].id);
  EXPECT_EQ(3, copy.GetUserID());

  ASSERT_TRUE(e.SetConnects(List({4, 5, 6, 7})));
  EXPECT_EQ(nullptr, e.GetNodeInfos());
  EXPECT_EQ((std::vector<int>{4, 5, 6, 7}), Values(e.GetConnects()));

  // A type without nodes gets no buffer: a failure, unless records are held already.
  KxElement none;
  EXPECT_FALSE(none.Set(22, records, 1, 1));
  EXPECT_EQ(nullptr, none.GetNodeInfos());

  // The pointer form replaces the whole list, also a longer one held before.
  const int three[3] = {9, 8, 7};
  e.SetUserProperty(1, 44);
  ASSERT_TRUE(e.Set(2, three, 3, 1, 2));
  EXPECT_EQ((std::vector<int>{9, 8, 7}), Values(e.GetConnects()));
  KxElement assigned;
  assigned = e;
  EXPECT_EQ((std::vector<int>{9, 8, 7}), Values(assigned.GetConnects()));
  EXPECT_EQ(2, assigned.GetType());
  EXPECT_EQ(44, assigned.GetUserProperty(1));
}

TEST(KxElementTest, PolygonForms)
{
  KxPolygon p;
  EXPECT_EQ(0, p.GetNumNodes());
  EXPECT_EQ(-1, p.GetElement());
  KxNodeInfo records[4];
  ASSERT_TRUE(p.CopyNodes(records, 4));
  EXPECT_EQ(4, p.GetNumNodes());
  EXPECT_FALSE(p.CopyNodes(records, 256));  // the count is a byte: 256 is 0
  EXPECT_EQ(0, p.GetNumNodes());

  ASSERT_TRUE(p.Set(List({3, 4, 5})));
  p.SetElement(17);
  KxPolygon copy(p);
  EXPECT_EQ(17, copy.GetElement());
  EXPECT_EQ((std::vector<int>{3, 4, 5}), Values(copy.GetNodes()));

  // Reusing one record for a smaller polygon must not keep the old tail.
  const int four[4] = {1, 2, 3, 4};
  const int two[2] = {7, 8};
  ASSERT_TRUE(p.Set(four, 4));
  ASSERT_TRUE(p.Set(two, 2));
  EXPECT_EQ(2, p.GetNumNodes());
  EXPECT_EQ((std::vector<int>{7, 8}), Values(p.GetNodes()));

  KxNodeInfo* owned = new KxNodeInfo[3];
  p.SetNodeInfos(owned, 3);
  EXPECT_EQ(nullptr, p.GetNodes());
  EXPECT_EQ(3, p.GetNumNodes());
}

TEST(KxElementTest, ConvertIDsToIndices)
{
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  nodes->AddNode(KxVector(), 10);
  nodes->AddNode(KxVector(), 20);
  nodes->AddNode(KxVector(), 30);
  KxRefPtr<KxNodes> withoutIDs(new KxNodes);
  withoutIDs->AddNode(KxVector());

  KxElement e;
  const int ids[2] = {30, 10};
  ASSERT_TRUE(e.Set(0, ids, 2, -1, -1));
  ASSERT_TRUE(e.ConvertIDsToIndices(*nodes));
  EXPECT_EQ((std::vector<int>{2, 0}), Values(e.GetConnects()));

  const int unknown[2] = {30, 40};
  ASSERT_TRUE(e.Set(0, unknown, 2, -1, -1));
  EXPECT_FALSE(e.ConvertIDsToIndices(*nodes));
  EXPECT_EQ((std::vector<int>{30, 40}), Values(e.GetConnects()));
  EXPECT_FALSE(e.ConvertIDsToIndices(*withoutIDs));
  EXPECT_FALSE(KxElement().ConvertIDsToIndices(*nodes));  // no list at all

  KxPolygon p;
  const int polygon[3] = {20, 20, 10};
  ASSERT_TRUE(p.Set(polygon, 3));
  ASSERT_TRUE(p.ConvertIDsToIndices(*nodes));
  EXPECT_EQ((std::vector<int>{1, 1, 0}), Values(p.GetNodes()));
  EXPECT_FALSE(KxPolygon().ConvertIDsToIndices(*nodes));
}

}  // namespace
