// The reader exchange records: defaults, Allocate and its failures, take-over setters,
// assignment rules (self-assignment included) and the small lookups.
#include "KxFRRecords.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "KxPartitioner.h"

namespace {

// Exercises the plain records that a reader and its caller hand to each other, without a reader
// involved. The tests concentrate on memory: which arrays a record takes over, which it copies,
// and what it releases when an allocation is refused or another record is assigned. A refused
// Allocate leaves the record empty instead of keeping its former content, so several tests fill a
// record first and then make it fail. Self-assignment goes through a reference to the same object
// and must leave the owned data intact.
TEST(KxFRRecordsTest, Defaults)
{
  KxFRMetaData md;
  EXPECT_EQ(4, md.m_iAnalysisType);
  EXPECT_EQ(0, md.m_apStates.GetSize());
  KxFRGeometryGroup group;
  EXPECT_EQ(-1, group.m_iID);
  EXPECT_EQ(-1, group.m_iGroupByIndex);
  KxFRState state;
  // FLT_MAX and -99 mark fields that nobody has set; zero would not do as a marker if it can be a
  // real value.
  EXPECT_EQ(FLT_MAX, state.m_fReferenceValue);
  EXPECT_EQ(-99, state.m_iReferenceKind);
  KxFRResult result;
  EXPECT_EQ(-99, result.m_iKind);
  EXPECT_EQ(-99, result.m_iMapping);
  EXPECT_EQ(255, result.m_ucLoadDefault);
  KxFRVisibilityBlock visibility;
  EXPECT_EQ(0, visibility.m_iNumItems);
  EXPECT_EQ(nullptr, visibility.GetFlags());
  KxFRSetItem item;
  EXPECT_EQ(-1, item.m_iGeometryID);
  EXPECT_EQ(-1, item.m_iValue);
  EXPECT_EQ(255, item.m_ucSubIndex);
  KxFRSet set;
  EXPECT_TRUE(set.m_bIDs);
  KxFRElementGroup elements;
  // This is also what GetType() returns for an element as long as the group has no type array and
  // the field is unchanged.
  EXPECT_EQ(21, elements.m_iUniformType);
  EXPECT_EQ(-1, elements.m_iNodeGroupIndex);
}

TEST(KxFRRecordsTest, StateGeometries)
{
  KxFRState state;
  // Without lists the state applies to any geometry. Lists that exist but are empty, as set next,
  // mean the opposite: it applies to none.
  EXPECT_TRUE(state.UsesGeometry(3, 0));
  KxIntArray models, variants;
  state.SetGeometries(&models, &variants);
  EXPECT_FALSE(state.UsesGeometry(3, 0));
  // The lists are read in pairs by index, here (3, 0) and (4, 1). Model 4 with variant 0 is
  // therefore refused, though both numbers occur.
  KxIntArray m(3, 4), v(0, 1);
  state.SetGeometries(&m, &v);
  EXPECT_TRUE(state.UsesGeometry(4, 1));
  EXPECT_FALSE(state.UsesGeometry(4, 0));
  // Filled beforehand to show that GetGeometries replaces the content and does not append.
  KxIntArray outModels(9), outVariants(9);
  state.GetGeometries(outModels, outVariants);
  EXPECT_TRUE(outModels == m);
  EXPECT_TRUE(outVariants == v);
  // One null list is enough to drop the pair, which returns the state to applying everywhere.
  state.SetGeometries(nullptr, &v);
  EXPECT_TRUE(state.UsesGeometry(77, 77));
  // With no lists held, GetGeometries leaves its outputs alone, so a caller must not take the old
  // content for an answer.
  KxIntArray untouched(9);
  state.GetGeometries(untouched, untouched);
  EXPECT_TRUE(untouched == KxIntArray(9));

  KxIntArray ids(1, 2);
  state.SetResultIDs(&ids);
  ASSERT_NE(nullptr, state.GetResultIDs());
  EXPECT_TRUE(*state.GetResultIDs() == ids);
  state.SetResultIDs(nullptr);
  EXPECT_EQ(nullptr, state.GetResultIDs());
}

TEST(KxFRRecordsTest, ResultAssignmentCopiesOnlyTheListedFields)
{
  KxFRResult source;
  source.m_iID = 5;
  source.m_sName = u"Stress";
  source.m_sUnit = u"MPa";
  source.m_sText = u"kit text";
  source.m_iParentID = 2;
  source.m_bGroup = true;
  source.m_iNumComponents = 6;
  source.m_iKind = 4;
  source.m_iSubKind = 3;
  source.m_iMapping = 3;
  source.m_ucLoadDefault = 1;
  source.m_bNoComponents = true;
  // The record keeps its own copy of a list passed by address, while the target's model list below
  // has to vanish because the source has none.
  KxIntArray sections(1, 2);
  source.SetSectionIDs(&sections);
  source.AddAttribute(KxString("b"), KxString("2"));
  source.AddAttribute(KxString("a"), KxString("1"));

  KxFRResult target;
  // Set before the assignment to prove that this text survives it. The sub-kind, load default,
  // no-components flag and attributes are not carried over either.
  target.m_sText = u"mine";
  KxIntArray models(7);
  target.SetModelIDs(&models);
  target = source;
  EXPECT_EQ(5, target.m_iID);
  EXPECT_TRUE(target.m_sUnit == u"MPa");
  EXPECT_EQ(2, target.m_iParentID);
  EXPECT_TRUE(target.m_bGroup);
  EXPECT_EQ(6, target.m_iNumComponents);
  EXPECT_EQ(4, target.m_iKind);
  EXPECT_EQ(3, target.m_iMapping);
  ASSERT_NE(nullptr, target.GetSectionIDs());
  EXPECT_TRUE(*target.GetSectionIDs() == sections);
  EXPECT_EQ(nullptr, target.GetModelIDs());  // absent in the source
  EXPECT_TRUE(target.m_sText == u"mine");
  EXPECT_EQ(0, target.m_iSubKind);
  EXPECT_EQ(255, target.m_ucLoadDefault);
  EXPECT_FALSE(target.m_bNoComponents);
  EXPECT_TRUE(target.GetAttribute(KxString("a")).IsEmpty());

  // Copy construction follows the same field list, so the text stays empty here too.
  KxFRResult copy(source);
  EXPECT_EQ(5, copy.m_iID);
  EXPECT_TRUE(copy.m_sText.IsEmpty());

  KxFRResult& alias = source;
  // The section list is owned by the record, so freeing the old list before copying would lose it
  // here.
  source = alias;
  ASSERT_NE(nullptr, source.GetSectionIDs());
  EXPECT_TRUE(*source.GetSectionIDs() == sections);

  KxStringArray keys;
  // Keys come back sorted, although "b" was added before "a".
  source.GetAttributeKeys(keys);
  ASSERT_EQ(2, keys.GetCount());
  EXPECT_TRUE(keys[0] == u"a");
  EXPECT_TRUE(keys[1] == u"b");
  EXPECT_TRUE(source.GetAttribute(KxString("b")) == u"2");
}

TEST(KxFRRecordsTest, NodeGroups)
{
  KxFRNodeGroup nodes;
  ASSERT_TRUE(nodes.Allocate(2, true));
  EXPECT_EQ(2, nodes.GetNumNodes());
  // Coordinates lie as x, y, z per node, so node 1 takes floats 3 to 5 and index 4 below is its y,
  // 5.
  nodes.SetCoordinate(1, 4, 5, 6);
  ASSERT_TRUE(nodes.GenerateIDs(100));
  EXPECT_EQ(101, nodes.GetIDs()[1]);
  // Hands the array to the caller, who must delete it, and empties the group, IDs included.
  float* coordinates = nodes.DetachCoordinates();
  ASSERT_NE(nullptr, coordinates);
  EXPECT_EQ(5.0f, coordinates[4]);
  delete[] coordinates;
  EXPECT_EQ(0, nodes.GetNumNodes());
  EXPECT_EQ(nullptr, nodes.GetIDs());

  // Gives the first refused count something to release.
  ASSERT_TRUE(nodes.Allocate(1, false));
  // INT_MAX / 2 is positive, but three floats per node would make 3221225469, more than an int can
  // hold.
  for (int count : {0, -3, INT_MAX / 2}) {
    EXPECT_FALSE(nodes.Allocate(count, true)) << count;
    EXPECT_EQ(0, nodes.GetNumNodes());
    EXPECT_EQ(nullptr, nodes.GetCoordinates());
    EXPECT_EQ(nullptr, nodes.GetIDs());
  }
  float* mine = new float[3]{1, 2, 3};
  // The group takes the array over, so the test does not delete it. On the second call the old and
  // new pointers are equal, and deleting the old one would leave the group with freed memory.
  nodes.SetCoordinates(mine);
  nodes.SetCoordinates(mine);  // the same array again is kept
  EXPECT_EQ(mine, nodes.GetCoordinates());
}

// Gives element i the nodes i to i + 3, starting at entry 4 * i. Two elements give 0, 1, 2, 3, 1,
// 2, 3, 4, so entry 7 is 4. The group must already be allocated with at least four connectivity
// entries per element.
void FillQuads(KxFRElementGroup& g)
{
  for (int i = 0; i < g.m_iNumElements; i++) {
    g.SetStartIndex(i, 4 * i);
    for (int k = 0; k < 4; k++) g.SetConnectivityAt(4 * i + k, i + k);
  }
}

TEST(KxFRRecordsTest, ElementGroupAllocate)
{
  KxFRElementGroup g;
  g.m_iNodeGroupIndex = 3;
  g.m_bNodeIDs = true;
  // The last two arguments ask for the ID and type arrays; both are declined, so the getters
  // return null and GetType() falls back to the uniform type.
  ASSERT_TRUE(g.Allocate(2, 8, 2, false, false));
  EXPECT_EQ(-1, g.m_iNodeGroupIndex);  // back to the constructed values first
  EXPECT_FALSE(g.m_bNodeIDs);
  ASSERT_NE(nullptr, g.GetColumn(0));
  ASSERT_NE(nullptr, g.GetColumn(1));
  EXPECT_EQ(2, g.GetColumn(0)->GetCount());
  EXPECT_EQ(2, g.GetColumn(1)->GetCount());
  EXPECT_EQ(nullptr, g.GetColumn(2));
  EXPECT_EQ(nullptr, g.GetIDs());
  EXPECT_EQ(nullptr, g.GetTypes());
  EXPECT_EQ(21, g.GetType(0));
  EXPECT_EQ(21, g.GetType(1));
  g.m_iUniformType = 4;
  EXPECT_EQ(4, g.GetType(1));

  // With a type array present, GetType() answers per element instead of from the uniform type.
  ASSERT_TRUE(g.Allocate(3, 12, 0, true, true));
  g.SetType(2, 9);
  EXPECT_EQ(9, g.GetType(2));
  ASSERT_TRUE(g.GenerateIDs(10));
  EXPECT_EQ(12, g.GetID(2));

  const struct {
    int elements, length, columns;
  } bad[] = {{0, 4, 0}, {-1, 4, 0}, {2, -1, 0}, {2, 8, 4}, {2, 8, -1}};
  for (const auto& c : bad) {
    // Set anew for each row, so the -1 below can only come from the refused call. Only the first
    // row still has arrays from the allocation above to release.
    g.m_iNodeGroupIndex = 5;
    EXPECT_FALSE(g.Allocate(c.elements, c.length, c.columns, true, true));
    EXPECT_EQ(0, g.m_iNumElements);
    EXPECT_EQ(0, g.m_iNumColumns);
    EXPECT_EQ(-1, g.m_iNodeGroupIndex);
    EXPECT_EQ(nullptr, g.GetStartIndices());
    EXPECT_EQ(nullptr, g.GetIDs());
    EXPECT_EQ(nullptr, g.GetColumn(0));
  }
}

TEST(KxFRRecordsTest, ElementGroupAssignment)
{
  KxFRElementGroup source;
  ASSERT_TRUE(source.Allocate(2, 8, 1, true, false));
  FillQuads(source);
  source.GenerateIDs(7);
  source.SetColumnValue(0, 1, 42);
  source.m_iNodeGroupIndex = 1;
  source.m_bMergeNodes = true;
  source.m_iUniformType = 4;
  // Face counts are not part of an assignment, so the target ends up with none.
  source.SetFaceCounts(new int[2]{1, 1});

  KxFRElementGroup target;
  // The target's own face node counts must go too, since they would describe elements it no longer
  // has.
  target.SetFaceNodeCounts(new int[1]{3});
  target = source;
  EXPECT_EQ(2, target.m_iNumElements);
  EXPECT_EQ(8, target.m_iConnectivityLength);
  EXPECT_EQ(8, target.GetID(1));
  EXPECT_EQ(42, target.GetColumnValue(0, 1));
  EXPECT_EQ(4, target.GetConnectivityAt(7));
  EXPECT_EQ(4, target.GetStartIndex(1));
  EXPECT_EQ(1, target.m_iNodeGroupIndex);
  EXPECT_TRUE(target.m_bMergeNodes);
  EXPECT_EQ(4, target.GetType(0));
  EXPECT_EQ(nullptr, target.GetTypes());
  EXPECT_EQ(nullptr, target.GetFaceCounts());
  EXPECT_EQ(nullptr, target.GetFaceNodeCounts());

  KxFRElementGroup& alias = target;
  target = alias;
  EXPECT_EQ(2, target.m_iNumElements);
  EXPECT_EQ(8, target.GetID(1));

  KxFRElementGroup copy(source);
  EXPECT_EQ(42, copy.GetColumnValue(0, 1));

  KxFRElementGroup empty;
  // Assigning a group that was never allocated clears the target rather than leaving its old
  // arrays in place.
  copy = empty;
  EXPECT_EQ(0, copy.m_iNumElements);
  EXPECT_EQ(-1, copy.m_iNodeGroupIndex);
  EXPECT_EQ(nullptr, copy.GetConnectivity());

  KxIntArray* column = new KxIntArray(1, 2);
  copy.SetColumn(2, column);
  // Setting the column already held must not delete it.
  copy.SetColumn(2, column);
  EXPECT_EQ(column, copy.GetColumn(2));
}

TEST(KxFRRecordsTest, Blocks)
{
  KxFRResultBlock block;
  ASSERT_TRUE(block.Allocate(5, 3, true));
  EXPECT_EQ(5, block.m_iNumItems);
  EXPECT_EQ(3, block.m_iFloatsPerItem);
  // 5 items of 3 floats make 15 values, all preset to FLT_MAX as the last argument asks.
  for (int i = 0; i < 15; i++) EXPECT_EQ(FLT_MAX, block.GetValues()[i]);
  // The last pair multiplies to 2^32, which would wrap to 0 in 32 bits and must be refused, not
  // allocated too small.
  const struct {
    int count, floats;
  } bad[] = {{0, 3}, {3, 0}, {-1, 3}, {1 << 20, 1 << 12}};
  for (const auto& c : bad) {
    EXPECT_FALSE(block.Allocate(c.count, c.floats, true)) << c.count << "x" << c.floats;
    EXPECT_EQ(nullptr, block.GetValues());
    EXPECT_EQ(0, block.m_iNumItems);
    EXPECT_EQ(0, block.m_iFloatsPerItem);
  }

  KxFRDisplacementBlock displacement;
  ASSERT_TRUE(displacement.Allocate(2));
  EXPECT_EQ(2, displacement.m_iNumItems);
  EXPECT_FALSE(displacement.Allocate(0));
  EXPECT_EQ(0, displacement.m_iNumItems);
  EXPECT_FALSE(displacement.Allocate(INT_MAX));
  EXPECT_EQ(nullptr, displacement.GetVectors());

  KxFRVisibilityBlock visibility;
  ASSERT_TRUE(visibility.Allocate(3));
  EXPECT_EQ(3, visibility.m_iNumItems);
  EXPECT_FALSE(visibility.Allocate(-2));
  EXPECT_EQ(0, visibility.m_iNumItems);

  KxFRResultData data;
  EXPECT_TRUE(data.Add(new KxFRResultBlock));
  EXPECT_EQ(1, data.GetNumBlocks());
}

TEST(KxFRRecordsTest, SetsAndFindItems)
{
  KxFRSet set;
  EXPECT_FALSE(set.Allocate(0));
  EXPECT_EQ(0, set.GetNumItems());
  ASSERT_TRUE(set.Allocate(4));
  // Items 0, 2 and 3 are in group 0, so the search below returns 10, 12 and 13 with sub-indices 0,
  // 2 and 255, in stored order.
  const int groups[] = {0, 1, 0, 0};
  for (int i = 0; i < 4; i++) {
    set.GetItem(i).m_iGeometryID = 1;
    set.GetItem(i).m_iVariant = 0;
    set.GetItem(i).m_iGroupIndex = groups[i];
    set.GetItem(i).m_iValue = 10 + i;
    set.GetItem(i).m_ucSubIndex = static_cast<unsigned char>(i == 3 ? 255 : i);
  }
  // The 99 must be gone after the search: FindItems replaces the output.
  KxIntArray values(99);
  KxUbyteArray subs;
  ASSERT_TRUE(set.FindItems(1, 0, 0, values, subs));
  EXPECT_TRUE(values == KxIntArray(10, 12, 13));
  ASSERT_EQ(3, subs.GetCount());
  EXPECT_EQ(0, subs[0]);
  EXPECT_EQ(2, subs[1]);
  EXPECT_EQ(255, subs[2]);
  // No item has variant 1; that counts as success with an empty list.
  ASSERT_TRUE(set.FindItems(1, 1, 0, values, subs));
  EXPECT_EQ(0, values.GetCount());

  set.m_bIDs = false;
  KxFRSet copy(set);
  EXPECT_FALSE(copy.m_bIDs);
  ASSERT_EQ(4, copy.GetNumItems());
  EXPECT_EQ(13, copy.GetItem(3).m_iValue);
  KxFRSet& alias = set;
  set = alias;
  ASSERT_EQ(4, set.GetNumItems());
  EXPECT_EQ(11, set.GetItem(1).m_iValue);

  KxFRQuerySpec query;
  EXPECT_TRUE(query.m_items.m_bIDs);
  EXPECT_EQ(0, query.m_items.GetNumItems());
}

TEST(KxFRRecordsTest, RequestsCopyDeeply)
{
  KxFRGeometrySpec spec;
  spec.m_iStateID = 3;
  KxIntArray filter(0, 2);
  spec.SetFilter(&filter);
  KxPartitionerPlanes planes;
  planes.SetRequiredCount(1);
  // The spec stores a clone, so the local object may go out of scope without harm.
  spec.SetSelection(&planes);
  ASSERT_NE(nullptr, spec.GetSelection());
  EXPECT_NE(&planes, spec.GetSelection());

  KxFRGeometrySpec copy(spec);
  EXPECT_EQ(3, copy.m_iStateID);
  ASSERT_NE(nullptr, copy.GetFilter());
  EXPECT_NE(spec.GetFilter(), copy.GetFilter());
  EXPECT_TRUE(*copy.GetFilter() == filter);
  ASSERT_NE(nullptr, copy.GetSelection());
  EXPECT_NE(spec.GetSelection(), copy.GetSelection());
  // The cast is valid only if cloning keeps the concrete type; the count of 1 shows that its
  // content came along as well.
  EXPECT_EQ(1, static_cast<const KxPartitionerPlanes*>(copy.GetSelection())->GetRequiredCount());
  // Clears the copy's selection alone; the original still has one below.
  copy.SetSelection(nullptr);
  EXPECT_EQ(nullptr, copy.GetSelection());
  KxFRGeometrySpec& alias = spec;
  spec = alias;
  EXPECT_NE(nullptr, spec.GetSelection());

  KxFRResultSpec result;
  result.m_iResultID = 8;
  KxIntArray list(5);
  result.SetList(&list);
  KxFRResultSpec resultCopy(result);
  EXPECT_EQ(8, resultCopy.m_iResultID);
  ASSERT_NE(nullptr, resultCopy.GetList());
  EXPECT_NE(result.GetList(), resultCopy.GetList());
}

}  // namespace
