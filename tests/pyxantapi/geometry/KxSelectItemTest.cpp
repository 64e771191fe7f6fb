// Selection items, pick results and pick rays: validity and fields per item kind, exact and
// wildcard matching, part-item conversion, labels and texts, the dump lines, and how a
// pick result keeps only the closest hits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxSelection.h"
#include "KxTrace.h"

namespace {

// A null from ShortChar becomes an empty text, since a std::string must not be built from a null
// pointer.
std::string kxselectitemtest_Text(const KxString& s)
{
  KxString copy(s);
  const char* text = copy.ShortChar();
  return text ? text : "";
}

// Runs the call with the trace going to the console only and returns what it printed.
std::string kxselectitemtest_Capture(const std::function<void()>& call)
{
  // The trace file name is state shared by the whole program, so it is saved here and put back
  // after the call; otherwise later tests would trace to another place.
  KxString saved = KxAPIGetTraceFileName();
  KxAPISetTraceFileName(KxString(""));
  ::testing::internal::CaptureStdout();
  call();
  std::string out = ::testing::internal::GetCapturedStdout();
  KxAPISetTraceFileName(saved);
  return out;
}

// Builds a hit whose tag is stored in intValue, where kxselectitemtest_Tags reads it back to tell
// which hits survived.
KxPickItem kxselectitemtest_Hit(float distance, int tag)
{
  KxPickItem item;
  item.element.iIdx = tag;
  item.distance = distance;
  item.intValue = tag;
  return item;
}

// Lists the tags in stored order, so comparing the vectors checks both which hits remain and their
// sequence.
std::vector<int> kxselectitemtest_Tags(const KxPickResult& result)
{
  std::vector<int> tags;
  for (int i = 0; i < result.GetNumItems(); i++) tags.push_back(result.GetItem(i)->intValue);
  return tags;
}

}  // namespace

TEST(KxSelectItem, EachFieldMakesTheItemValidForItsKindsOnly)
{
  // Each setter changes a fresh default item, and validKinds lists the full set of kinds that must
  // then be accepted.
  const struct {
    const char* what;
    std::function<void(KxSelectItem&)> set;
    std::vector<int> validKinds;
  } cases[] = {
      {"nothing", [](KxSelectItem&) {}, {}},
      {"node", [](KxSelectItem& i) { i.node.iIdx = 3; }, {1}},
      {"polygon", [](KxSelectItem& i) { i.iPolygonIdx = 3; }, {2}},
      {"edge", [](KxSelectItem& i) { i.iEdgeIdx = 3; }, {3}},
      {"element", [](KxSelectItem& i) { i.element.iIdx = 3; }, {4}},
      {"element face",
       [](KxSelectItem& i) {
         // A face is valid only together with its element, so this case passes for kinds 4 and 6
         // while the face byte alone passes for none. Face 0 is a real face; an unset byte holds
         // 255.
         i.element.iIdx = 3;
         i.ubElementFace = 0;
       },
       {4, 6}},
      {"face byte alone", [](KxSelectItem& i) { i.ubElementFace = 0; }, {}},
      {"part", [](KxSelectItem& i) { i.part.iIdx = 0; }, {9}},
      {"point", [](KxSelectItem& i) { i.intersectPoint = KxVector(1, 2, 3); }, {11}},
  };
  for (const auto& c : cases) {
    KxSelectItem item;
    c.set(item);
    // The range reaches past both ends of the kinds in the table, so -1, 0 and 13 must be refused
    // too.
    for (int kind = -1; kind <= 13; kind++) {
      bool expected = false;
      for (int k : c.validKinds) expected |= k == kind;
      EXPECT_EQ(expected, item.IsValid(kind)) << c.what << " kind " << kind;
    }
  }
}

TEST(KxSelectItem, IndexIDAndSubIndexFollowTheKind)
{
  // Each field gets a different value, so a getter reading the wrong one is noticed.
  KxSelectItem item;
  item.node.iIdx = 1;
  item.node.iID = 11;
  item.element.iIdx = 2;
  item.element.iID = 22;
  item.part.iIdx = 3;
  item.part.iID = 33;
  item.iPolygonIdx = 4;
  item.iEdgeIdx = 5;
  item.ubElementNode = 6;
  item.ubElementFace = 7;
  // Kinds 4 to 7 share the element's index and ID and differ in the sub-index alone: 6 from the
  // node byte, 7 from the face byte, and 255 for kind 7, whose byte is left unset here. Kinds with
  // no index, known or not, give -1.
  const struct {
    int kind, index, id, sub;
  } cases[] = {{0, -1, -1, -1}, {1, 1, 11, -1}, {2, 4, -1, -1},   {3, 5, -1, -1},
               {4, 2, 22, -1},  {5, 2, 22, 6},  {6, 2, 22, 7},    {7, 2, 22, 255},
               {8, -1, -1, -1}, {9, 3, 33, -1}, {11, -1, -1, -1}, {40, -1, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.index, item.GetIndex(c.kind)) << c.kind;
    EXPECT_EQ(c.id, item.GetID(c.kind)) << c.kind;
    EXPECT_EQ(c.sub, item.GetSubIndex(c.kind)) << c.kind;
  }
  KxSelectItem other;
  // The value comes first and the kind second: index 8 for kind 7 lands in the element, as kind 7
  // is addressed through its element.
  EXPECT_TRUE(other.SetIndex(8, 7));
  EXPECT_EQ(8, other.element.iIdx);
  EXPECT_TRUE(other.SetID(9, 9));
  EXPECT_EQ(9, other.part.iID);
  // A point has no index to store, so the setter reports failure.
  EXPECT_FALSE(other.SetIndex(1, 11));
  EXPECT_FALSE(other.SetID(1, 2));  // polygons have no ID
}

TEST(KxSelectItem, WildcardAndExactMatching)
{
  // The reference item for the matches below. Its intersection point stays unset, which the point
  // checks at the end rely on.
  KxSelectItem stored;
  stored.iGeometryID = 1;
  stored.iFEMModelID = 5;
  stored.part.iIdx = 0;
  stored.part.iID = 10;
  stored.element.iIdx = 4;
  stored.element.iID = 104;
  stored.ubElementFace = 3;
  stored.frame.iIdx = 2;

  KxSelectItem pattern;
  pattern.element.iIdx = 4;
  EXPECT_TRUE(stored.Matches(pattern, 4, false));  // every unset value matches
  // In exact mode an unset value is compared like any other, so the missing geometry ID does not
  // equal 1.
  EXPECT_FALSE(stored.Matches(pattern, 4, true));
  pattern.ubElementFace = 2;
  EXPECT_FALSE(stored.Matches(pattern, 6, false));  // face 2 is not face 3
  pattern.ubElementFace = 3;
  EXPECT_TRUE(stored.Matches(pattern, 6, false));
  pattern.ubPartType = 2;  // the owner kind is never a wildcard
  EXPECT_FALSE(stored.Matches(pattern, 6, false));
  // The owner kind is put back first, so that the ID alone decides the next result.
  pattern.ubPartType = 0;
  pattern.element.iID = 105;
  // Index 4 still agrees, but a set ID has to agree as well, and 105 is not 104.
  EXPECT_FALSE(stored.Matches(pattern, 4, false));

  // Exact matching compares everything that places the item but the frame.
  KxSelectItem same(stored);
  same.frame.iIdx = 7;
  EXPECT_TRUE(stored.Matches(same, 6, true));
  EXPECT_FALSE(stored.Matches(same, 0, true));  // kind 0 is the full equality
  same.iFEMModelID = 6;
  EXPECT_FALSE(stored.Matches(same, 6, true));
  EXPECT_TRUE(stored.Matches(same, 6, false));  // the model is no part of a pattern
  EXPECT_FALSE(stored.Matches(same, 8, true));  // kinds without fields never match

  // A point item matches by its point, and an unset point never does.
  KxSelectItem point(stored);
  point.intersectPoint = KxVector(1, 2, 3);
  KxSelectItem near(point);
  near.intersectPoint = KxVector(1, 2, 3.0000001f);
  EXPECT_TRUE(point.Matches(near, 11, false));
  // Even an item compared with itself fails for kind 11 if it has no point.
  EXPECT_FALSE(stored.Matches(stored, 11, false));
  EXPECT_TRUE(stored == KxSelectItem(stored));
  // The two differ in the point alone, so equality has to take it into account.
  EXPECT_TRUE(stored != point);
}

TEST(KxSelectItem, PartItemConversion)
{
  KxSelectItem item;
  item.iGeometryID = 3;
  item.part.iID = 7;
  item.iFEMModelID = 9;
  item.element.iIdx = 12;
  item.ubElementFace = 2;
  // The last two values start as 99 and 77 to show that the conversion overwrites them.
  KxPartItem out(42, 0, 0, 0, 99, 77);
  ASSERT_TRUE(item.GetPartItem(out, 6));
  EXPECT_EQ(KxPartItem(42, 9, 3, 7, 12, 2), out);  // the key's third value stays as it was
  ASSERT_TRUE(item.GetPartItem(out, 4));
  // Kind 4 has no sub-index, so the face number 2 left by the previous call must be replaced by
  // 255.
  EXPECT_EQ(255, out.subItem);
  EXPECT_FALSE(item.GetPartItem(out, 1));  // no node
  // A failed conversion still writes to its output: the item becomes -1 instead of keeping element
  // 12, so callers must look at the return value.
  EXPECT_EQ(-1, out.item);
  ASSERT_TRUE(item.GetPartItem(out, 9));  // a part needs no index
  EXPECT_EQ(-1, out.item);
  EXPECT_EQ(KxIntCoord2D(3, 7), item.GetPartKey());

  KxPartItem filled(1, 1, 1, 1, 1, 1);
  // Filling by kind 11 sets the geometry and part IDs and clears the item to -1, as a point has no
  // index. The first two values and the sub-item stay at 1.
  item.FillPartItemIndex(filled, 11);
  EXPECT_EQ(KxPartItem(1, 1, 3, 7, -1, 1), filled);
}

TEST(KxSelectItem, LabelsTextsAndDescriptions)
{
  // Without an ID the label is built from the part and node indices, each raised by one: part 2
  // and node 16 give 3:#17. With an ID, as in the next line, the ID alone is shown.
  EXPECT_EQ("3:#17", kxselectitemtest_Text(KxSelectItem::FormatNodeLabel(-1, 16, 2)));
  EXPECT_EQ("45", kxselectitemtest_Text(KxSelectItem::FormatNodeLabel(45, 16, 2)));
  EXPECT_EQ("1:#1", kxselectitemtest_Text(KxSelectItem::FormatElementLabel(-1, 0, 0)));

  // The element has an ID and the node has none, so the table covers both label forms. Sub-indices
  // are shown counting from one: face 2 of element 1234 reads 1234.3 and node 0 reads 1234.1.
  KxSelectItem item;
  item.part.iIdx = 0;
  item.iPolygonIdx = 4;
  item.iEdgeIdx = 4;
  item.element.iIdx = 9;
  item.element.iID = 1234;
  item.ubElementFace = 2;
  item.ubElementNode = 0;
  item.node.iIdx = 16;
  const struct {
    int kind;
    const char* text;
    const char* description;
  } cases[] = {
      {1, "1:#17", "Node 1:#17"},
      {2, "#1:5", "Polygon #1:5"},
      {3, "#1:5", "Polygon Edge #1:5"},
      {4, "1234", "Element 1234"},
      {5, "1234.1", "Element Node 1234.1"},
      {6, "1234.3", "Element Face 1234.3"},
      {9, "-1", "Part -1"},  // a part without an ID shows the ID
      {8, "", "Element Edge "},
      {11, "", "3D coordinate "},
      {12, "", "A 2D coordinate "},
      {13, "", "Unknown "},
      {-1, "", "Unknown "},
  };
  // For kinds without an item text the description still has the type name and its trailing blank,
  // which the comparison includes.
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, kxselectitemtest_Text(item.GetItemText(c.kind))) << c.kind;
    EXPECT_EQ(c.description, kxselectitemtest_Text(item.GetDescription(c.kind))) << c.kind;
  }
  item.part.iID = 50;
  // Once the part has an ID, the text switches to its index plus one: 0 gives 1, not 50.
  EXPECT_EQ("1", kxselectitemtest_Text(item.GetItemText(9)));
  EXPECT_EQ("None", kxselectitemtest_Text(KxSelectItem::GetItemTypeName(0)));
}

TEST(KxSelectItem, DumpLinesAndClassNames)
{
  KxSelectItem item;
  item.part.iIdx = 1;
  item.part.iID = 2;
  item.ubElementFace = 4;
  // The output is compared character by character, mixed tabs and blanks included, so a change in
  // the dump layout has to be made here too. Unset indices print as -1 and unset bytes as 255.
  const std::string out = kxselectitemtest_Capture([&]() { item.Dump(); });
  EXPECT_EQ(
      ">>>>KxSelectItem\n  Part type:\t\t\t0\n  partTypeItem:      -1,-1\n  part item version: -1\n"
      "  frame (idx,ID):    -1,-1\n  part (idx,ID):     1,2\n  geometry ID:       -1\n"
      "  FEMModel ID:       -1\n  element (idx,ID):  -1,-1\n  element node:\t    255\n"
      "  element face:\t    4\n  element face node:\t255\n",
      out);
  // Only the direction is set; the zero origin, the radius 0.005 and the scope checked below are
  // the defaults.
  KxRaySpecification ray;
  ray.rayVect = KxVector(0, 0, -1);
  EXPECT_EQ(
      ">>>>KxRaySpecification\n  rayPoint:\t\t\t0.000000 0.000000 0.000000\n"
      "  rayVect:\t\t\t0.000000 0.000000 -1.000000\n  fRayRadius:\t\t0.005000\n",
      kxselectitemtest_Capture([&]() { ray.Dump(); }));
  EXPECT_FALSE(ray.HasWindowPosition());
  EXPECT_EQ(2, ray.pickScope);

  EXPECT_EQ("KxSelectItem", kxselectitemtest_Text(item.GetClassName()));
  EXPECT_EQ("PickItem", kxselectitemtest_Text(KxPickItem().GetClassName()));
  EXPECT_EQ("KxPickResult", kxselectitemtest_Text(KxPickResult().GetClassName()));
}

TEST(KxPickResult, AddIfCloserKeepsAllHitsAtTheSmallestDistanceInArrivalOrder)
{
  KxPickResult result;
  // 5 is stored first, 3 replaces it, the second 3 ties and is appended, and 7 is dropped.
  // Dropping a hit still returns true, so the result does not tell whether the hit was kept.
  for (auto hit : {std::make_pair(5.0f, 1), {3.0f, 2}, {3.0f, 3}, {7.0f, 4}})
    ASSERT_TRUE(result.AddIfCloser(kxselectitemtest_Hit(hit.first, hit.second)));
  EXPECT_EQ(std::vector<int>({2, 3}), kxselectitemtest_Tags(result));

  // A whole result merges the same way, judged by its first item.
  KxPickResult farther, equal, closer, empty;
  farther.Add(kxselectitemtest_Hit(4.0f, 5));
  equal.Add(kxselectitemtest_Hit(3.0f, 6));
  equal.Add(kxselectitemtest_Hit(3.5f, 7));
  closer.Add(kxselectitemtest_Hit(1.0f, 8));
  // Merging an empty result succeeds and changes nothing.
  EXPECT_TRUE(result.MergeIfCloser(empty));
  EXPECT_TRUE(result.MergeIfCloser(farther));
  EXPECT_EQ(std::vector<int>({2, 3}), kxselectitemtest_Tags(result));
  // The first item ties at 3.0, so the whole result is appended, including tag 7 at 3.5. After a
  // merge the stored items therefore need not share one distance.
  EXPECT_TRUE(result.MergeIfCloser(equal));
  EXPECT_EQ(std::vector<int>({2, 3, 6, 7}), kxselectitemtest_Tags(result));
  EXPECT_TRUE(result.MergeIfCloser(closer));
  // A first item at 1.0 is closer than the stored 3.0, so the four old items are discarded.
  EXPECT_EQ(std::vector<int>({8}), kxselectitemtest_Tags(result));
  // One item remains, so 1 is just past the end; an index outside the range gives null.
  EXPECT_EQ(nullptr, result.GetItem(1));
  EXPECT_EQ(nullptr, result.GetItem(-1));
}

TEST(KxPickResult, KeepAllOffHoldsOneItemAndTheSettersReachEveryItem)
{
  KxPickResult single;
  single.SetKeepAll(false);
  single.Add(kxselectitemtest_Hit(2.0f, 1));
  // With keep-all off, Add replaces the stored item whatever its distance: 9.0 displaces 2.0.
  // Choosing the closest is left to AddIfCloser.
  single.Add(kxselectitemtest_Hit(9.0f, 2));
  ASSERT_EQ(1, single.GetNumItems());
  EXPECT_EQ(2, single.GetFirstItem()->intValue);
  EXPECT_EQ(9.0f, single.GetFirstItem()->distance);

  KxPickResult all;
  all.Add(kxselectitemtest_Hit(1.0f, 3));
  all.Add(kxselectitemtest_Hit(1.0f, 4));
  KxPickResult one;
  one.SetKeepAll(false);
  // AddAll keeps the first of the two items, whereas adding them one by one with Add would leave
  // the last.
  EXPECT_TRUE(one.AddAll(all));
  EXPECT_EQ(std::vector<int>({3}), kxselectitemtest_Tags(one));

  // The pair is index first, then ID. Each setter gets a different value, so a mix-up between
  // fields shows in the loop below.
  all.SetPartForAll(KxIntPair(2, 20));
  all.SetFrameIndexForAll(1);
  all.SetFrameIDForAll(11);
  all.SetGeometryIDForAll(5);
  all.SetFEMModelIDForAll(6);
  all.SetPartTypeItemForAll(KxIntPair(3, 30));
  all.SetPartItemVersionForAll(8);
  for (int i = 0; i < all.GetNumItems(); i++) {
    const KxPickItem* item = all.GetItem(i);
    EXPECT_EQ(2, item->part.iIdx);
    EXPECT_EQ(20, item->part.iID);
    EXPECT_EQ(1, item->frame.iIdx);
    EXPECT_EQ(11, item->frame.iID);
    EXPECT_EQ(5, item->iGeometryID);
    EXPECT_EQ(6, item->iFEMModelID);
    EXPECT_EQ(3, item->partTypeItem.iIdx);
    EXPECT_EQ(30, item->partTypeItem.iID);
    EXPECT_EQ(8, item->iPartTypeVersion);
  }
}
