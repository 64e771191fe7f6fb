// Indexed face sets: storage invariants, filling, editing, appending and merging.
#include "KxIFS.h"

#include <gtest/gtest.h>

#include <vector>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxElement.h"
#include "KxNodes.h"

namespace {

// Copies the node indices, so the result stays valid when the face set later moves its storage.
std::vector<int> Nodes(const KxIFS& ifs, int i)
{
  const int* p = ifs.GetPolygonNodes(i);
  return std::vector<int>(p, p + ifs.GetPolygonNodeCount(i));
}

// Every reader relies on these: one start and one count per polygon, starts running
// over the counts, and the connectivity ending with the last polygon.
void ExpectConsistent(const KxIFS& ifs)
{
  // For sizes 5, 4 and 2 the starts must be 0, 5 and 9 and the connectivity must hold 11 entries;
  // a gap or an overlap fails here.
  int running = 0;
  for (int i = 0; i < ifs.GetNumPolygons(); i++) {
    EXPECT_EQ(running, ifs.GetPolygonStart(i)) << "polygon " << i;
    running += ifs.GetPolygonNodeCount(i);
  }
  EXPECT_EQ(running, ifs.GetNumConnects());
  // A set of one constant size may have no start array, since its starts follow from the size.
  // When starts exist, counts must exist too and both must match the number of polygons.
  if (ifs.GetPolygonStartArray()) {
    EXPECT_EQ(ifs.GetNumPolygons(), ifs.GetPolygonStartArray()->GetCount());
    ASSERT_NE(nullptr, ifs.GetPolygonNodeCountArray());
    EXPECT_EQ(ifs.GetNumPolygons(), ifs.GetPolygonNodeCountArray()->GetCount());
  }
  if (ifs.GetPolygonToElementArray())
    EXPECT_EQ(ifs.GetNumPolygons(), ifs.GetPolygonToElementArray()->GetCount());
}

// An element of -1 means that the polygon belongs to none.
KxPolygon MakePolygon(std::vector<int> nodes, int element = -1)
{
  KxPolygon p;
  p.Set(nodes.data(), int(nodes.size()));
  p.SetElement(element);
  return p;
}

// Two triangles stored with one constant size, as builders of triangle-only sets do.
KxRefPtr<KxIFS> ConstantTriangles()
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  EXPECT_TRUE(ifs->Allocate(2, 6, true, 0, false, true, false));
  // The size is set before the polygons are added. Polygon i then starts at 3 * i, which is what
  // the append and merge tests must preserve when polygons of another size arrive.
  ifs->SetConstNumPolygonNodes(3);
  int a[3] = {0, 1, 2}, b[3] = {2, 1, 3};
  ifs->AddPolygon(a, 3, 0);
  ifs->AddPolygon(b, 3, 1);
  return ifs;
}

TEST(KxIFSTest, FillingKeepsStartsAndCounts)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  // Allocating only makes room: the polygon count stays 0 until polygons are added. The four
  // element flags, in contrast, exist at once and start at 0.
  ASSERT_TRUE(ifs->Allocate(3, 9, true, 4, true, false, false));
  EXPECT_EQ(0, ifs->GetNumPolygons());
  EXPECT_EQ(4, ifs->GetNumElementFlags());
  EXPECT_EQ(0, ifs->GetElementFlag(3));
  int quadNodes[6] = {10, 11, 12, 13, 14, 15};
  const unsigned char triangle[3] = {0, 1, 2};
  // Local bytes select from the node list in their own order, so 5, 4, 1, 0 gives nodes 15, 14,
  // 11, 10.
  const unsigned char local[4] = {5, 4, 1, 0};
  ifs->AddPolygon(quadNodes, triangle, 3, 7, 0);
  ifs->AddPolygon(quadNodes, local, 4, 2, 3);
  ExpectConsistent(*ifs);
  EXPECT_EQ((std::vector<int>{15, 14, 11, 10}), Nodes(*ifs, 1));
  EXPECT_EQ(7, ifs->GetPolygonElement(0));
  EXPECT_EQ(3, ifs->GetPolygonFace(1));
  // An index past the end is answered with the value for none, -1 for an element and 255 for a
  // face, instead of reading outside the arrays.
  EXPECT_EQ(-1, ifs->GetPolygonElement(5));
  EXPECT_EQ(255, ifs->GetPolygonFace(5));

  EXPECT_EQ(0, ifs->GetConstNumPolygonNodes());
  // Adding polygons one by one leaves the constant size at 0. The update looks at the real sizes,
  // 3 and 4, and stores 255 for mixed.
  ASSERT_TRUE(ifs->UpdateConstNumPolygonNodes());
  EXPECT_EQ(255, ifs->GetConstNumPolygonNodes());
}

TEST(KxIFSTest, ConstantCountFollowsPolygonSizes)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  KxPolygon tris[2] = {MakePolygon({0, 1, 2}), MakePolygon({1, 2, 3})};
  ASSERT_TRUE(ifs->AddPolygons(tris, 2));
  // AddPolygons marks the set as mixed without looking at the sizes; only the update finds that
  // all polygons are triangles.
  EXPECT_EQ(255, ifs->GetConstNumPolygonNodes());
  ASSERT_TRUE(ifs->UpdateConstNumPolygonNodes());
  EXPECT_EQ(3, ifs->GetConstNumPolygonNodes());

  KxRefPtr<KxIFS> fives(new KxIFS);
  KxPolygon five = MakePolygon({0, 1, 2, 3, 4});
  ASSERT_TRUE(fives->AddPolygons(five));
  ASSERT_TRUE(fives->UpdateConstNumPolygonNodes());
  // A uniform size of 5 is still reported as 255, so 255 does not prove that the sizes differ.
  EXPECT_EQ(255, fives->GetConstNumPolygonNodes());

  // No start array and no real constant size: polygons start at 0.
  KxRefPtr<KxIFS> bare(new KxIFS);
  bare->SetConstNumPolygonNodes(255);
  EXPECT_EQ(0, bare->GetPolygonStart(3));
}

TEST(KxIFSTest, PolygonFromConnectIndex)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  int tri[3] = {0, 1, 2}, quad[4] = {3, 4, 5, 6};
  ASSERT_TRUE(ifs->AddGrowPolygon(tri, 3, -1));
  // The empty polygon starts at entry 3, just like the quadrilateral after it. Entry 3 must be
  // found in polygon 2, so a search by start alone has to step over polygons without nodes.
  ASSERT_TRUE(ifs->AddGrowPolygon(nullptr, 0, -1));
  ASSERT_TRUE(ifs->AddGrowPolygon(quad, 4, -1));
  ifs->SetConstNumPolygonNodes(255);
  struct Case {
    int entry, polygon;
  } cases[] = {{0, 0}, {2, 0}, {3, 2}, {6, 2}, {7, -1}, {-1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.polygon, ifs->GetPolygonFromConnectIndex(c.entry)) << c.entry;

  KxRefPtr<KxIFS> constant = ConstantTriangles();
  // With a constant size the answer is a division, 4 / 3 = 1. Entry 6 lies past the six stored
  // ones, so it needs a bounds check and gives -1.
  EXPECT_EQ(1, constant->GetPolygonFromConnectIndex(4));
  EXPECT_EQ(-1, constant->GetPolygonFromConnectIndex(6));
}

TEST(KxIFSTest, SetAndRemovePolygonsMoveLaterStarts)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  KxPolygon polygons[3] = {MakePolygon({0, 1, 2}, 0), MakePolygon({3, 4, 5, 6}, 1),
                           MakePolygon({7, 8}, 2)};
  ASSERT_TRUE(ifs->AddPolygons(polygons, 3));
  // Polygon 0 grows from 3 to 5 nodes, so the entries behind it move by 2 and the later starts go
  // from 3 and 7 to 5 and 9. Moving only one of the two would make polygon 1 read wrong nodes.
  ASSERT_TRUE(ifs->SetPolygon(0, MakePolygon({9, 9, 9, 9, 9}, 5)));
  ExpectConsistent(*ifs);
  EXPECT_EQ((std::vector<int>{3, 4, 5, 6}), Nodes(*ifs, 1));
  EXPECT_EQ(5, ifs->GetPolygonElement(0));

  KxPolygon out;
  ASSERT_TRUE(ifs->GetPolygon(2, out));
  EXPECT_EQ(2, out.GetNumNodes());
  EXPECT_EQ(2, out.GetElement());

  // Closing the gap has to shift the connectivity, starts, counts and elements together: the
  // former polygon 2 is now number 1 and still names element 2.
  ifs->RemovePolygon(1);
  ExpectConsistent(*ifs);
  ASSERT_EQ(2, ifs->GetNumPolygons());
  EXPECT_EQ((std::vector<int>{7, 8}), Nodes(*ifs, 1));
  EXPECT_EQ(2, ifs->GetPolygonElement(1));
  ifs->RemovePolygons(0, 2);
  EXPECT_EQ(0, ifs->GetNumPolygons());
  EXPECT_EQ(0, ifs->GetNumConnects());
}

// Growing a face set of one constant size must first give its polygons starts and
// counts; otherwise Append and Merge leave them at start 0 with no nodes.
TEST(KxIFSTest, AppendAndMergeOntoConstantSizeSets)
{
  KxRefPtr<KxIFS> quads(new KxIFS);
  KxPolygon quad = MakePolygon({0, 1, 2, 3});
  ASSERT_TRUE(quads->AddPolygons(quad));

  KxRefPtr<KxIFS> appended = ConstantTriangles();
  // The offset is added to each appended node index, which fits a source whose nodes are placed
  // behind the receiver's. The size changes from 3 to 255 because triangles and a quadrilateral
  // now share the set.
  ASSERT_TRUE(appended->Append(*quads, 100));
  ExpectConsistent(*appended);
  ASSERT_EQ(3, appended->GetNumPolygons());
  EXPECT_EQ((std::vector<int>{2, 1, 3}), Nodes(*appended, 1));
  EXPECT_EQ((std::vector<int>{100, 101, 102, 103}), Nodes(*appended, 2));
  // The receiver keeps elements; the source had none.
  EXPECT_EQ(1, appended->GetPolygonElement(1));
  // The element array must grow even when the source has none, so the new polygon is filled in
  // with -1.
  EXPECT_EQ(-1, appended->GetPolygonElement(2));
  EXPECT_EQ(255, appended->GetConstNumPolygonNodes());

  KxRefPtr<KxIFS> merged = ConstantTriangles();
  KxRefPtr<KxIFS> more = ConstantTriangles();
  // A null set is skipped but keeps its place in the offsets: the third set still uses 30, which
  // turns (2, 1, 3) into (32, 31, 33).
  const KxIFS* sets[3] = {quads.get(), nullptr, more.get()};
  KxIntArray offsets(10, 20, 30);
  ASSERT_TRUE(merged->Merge(sets, 3, offsets));
  ExpectConsistent(*merged);
  ASSERT_EQ(5, merged->GetNumPolygons());
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Nodes(*merged, 0));
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13}), Nodes(*merged, 2));
  EXPECT_EQ((std::vector<int>{32, 31, 33}), Nodes(*merged, 4));

  KxIntArray two(0, 0);
  // There must be one offset per set, so two offsets for three sets are refused, and so is a merge
  // of no sets.
  EXPECT_FALSE(merged->Merge(sets, 3, two));
  EXPECT_FALSE(merged->Merge(sets, 0, KxIntArray()));

  // Appending a set of one size to itself doubles it.
  KxRefPtr<KxIFS> twice = ConstantTriangles();
  // Source and receiver are the same object, so the source's size has to be taken before the set
  // grows. Polygon 3 is polygon 1 plus 4, and the constant size survives because both halves have
  // it.
  ASSERT_TRUE(twice->Append(*twice, 4));
  ExpectConsistent(*twice);
  EXPECT_EQ(3, twice->GetConstNumPolygonNodes());
  EXPECT_EQ((std::vector<int>{6, 5, 7}), Nodes(*twice, 3));
}

TEST(KxIFSTest, AddGrowPolygonOnAConstantSizeSetKeepsEarlierPolygons)
{
  KxRefPtr<KxIFS> ifs = ConstantTriangles();
  int line[2] = {4, 5};
  // Adding a single polygon of another size must also write out starts and counts for the earlier
  // triangles, or polygon 1 could no longer be located.
  ASSERT_TRUE(ifs->AddGrowPolygon(line, 2, 2));
  ExpectConsistent(*ifs);
  EXPECT_EQ((std::vector<int>{2, 1, 3}), Nodes(*ifs, 1));
  EXPECT_EQ((std::vector<int>{4, 5}), Nodes(*ifs, 2));
}

TEST(KxIFSTest, CopyIsDeepAndClearDropsSizeGroups)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  KxPolygon polygons[3] = {MakePolygon({0, 1, 2}, 0), MakePolygon({0, 1, 2, 3}, 1),
                           MakePolygon({4, 5, 6}, 2)};
  ASSERT_TRUE(ifs->AddPolygons(polygons, 3));
  ASSERT_TRUE(ifs->SortPolygonsBySize(true));
  KxRefPtr<KxIFS> copy(new KxIFS(*ifs));
  // Changing the original must not reach the copy, which keeps its three polygons, its sorted
  // order and its size tables.
  ifs->RemovePolygon(0);
  ExpectConsistent(*copy);
  EXPECT_EQ(3, copy->GetNumPolygons());
  EXPECT_TRUE(copy->HasPolygonSizeGroups());
  EXPECT_EQ((std::vector<int>{4, 5, 6}), Nodes(*copy, 1));

  // If Clear left the size tables in place, the query for size 3 would still answer with the old
  // range of two triangles, although the set now holds one.
  copy->Clear();
  KxPolygon tri = MakePolygon({0, 1, 2});
  ASSERT_TRUE(copy->AddPolygons(tri));
  int first = 0, count = 0;
  EXPECT_FALSE(copy->GetPolygonSizeRange(3, &first, &count));
}

TEST(KxIFSTest, HistogramAndBoundingBoxCountOnlyUsedNodes)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  KxPolygon polygons[3] = {MakePolygon({0, 1, 2}), MakePolygon({1, 2}), MakePolygon({0, 1, 2})};
  ASSERT_TRUE(ifs->AddPolygons(polygons, 3));
  KxIntArray histogram;
  ASSERT_TRUE(ifs->GetPolygonSizeHistogram(histogram));
  // The histogram is indexed by polygon size, so its length is the largest size plus one: two
  // triangles and one line need entries 0 to 3.
  ASSERT_EQ(4, histogram.GetCount());
  EXPECT_EQ(0, histogram[1]);
  EXPECT_EQ(1, histogram[2]);
  EXPECT_EQ(2, histogram[3]);

  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->AddNode(KxVector(0, 0, 0));
  nodes->AddNode(KxVector(1, 2, 0));
  nodes->AddNode(KxVector(-1, 0, 3));
  nodes->AddNode(KxVector(50, 50, 50));  // used by no polygon
  KxBoundingBox box;
  // The box is gathered through the connectivity, not over the node array, so the unused node at
  // (50, 50, 50) does not stretch it.
  ASSERT_TRUE(ifs->ComputeBoundingBox(*nodes, box));
  EXPECT_EQ(KxVector(-1, 0, 0), box.min);
  EXPECT_EQ(KxVector(1, 2, 3), box.max);
  EXPECT_EQ(0, box.flag);
}

}  // namespace

// A polygon's size is kept in a byte: every way of adding or setting one refuses a
// polygon of more than 255 nodes, leaving the face set as it was, rather than keeping
// its size modulo 256 (300 nodes would read back as 44).
TEST(KxIFSTest, PolygonsLongerThanAByteHoldsAreRefused)
{
  std::vector<int> nodes(300);
  for (int i = 0; i < 300; i++) nodes[i] = i;
  std::vector<unsigned char> local(300);
  for (int i = 0; i < 300; i++) local[i] = static_cast<unsigned char>(i % 256);
  KxIntArray list;
  for (int i = 0; i < 300; i++) list.Add(i);
  KxPolygon longest, tooLong;
  ASSERT_TRUE(longest.Set(nodes.data(), 255));
  ASSERT_TRUE(tooLong.Set(list));  // the list form keeps all 300

  KxRefPtr<KxIFS> ifs(new KxIFS);
  // There is room for 1200 entries, so the refusals below come from the size of the polygon and
  // not from a lack of space.
  ASSERT_TRUE(ifs->Allocate(4, 1200, true, 0, true, false, false));
  EXPECT_FALSE(ifs->AddPolygon(nodes.data(), 300, -1));
  EXPECT_FALSE(ifs->AddPolygon(nodes.data(), local.data(), 300, -1, 0));
  EXPECT_FALSE(ifs->AddGrowPolygon(nodes.data(), 300, -1));
  EXPECT_FALSE(ifs->AddPolygons(&tooLong, 1));
  // The refused calls must leave nothing behind: connectivity without a matching polygon would
  // shift the start of the next one added.
  EXPECT_EQ(0, ifs->GetNumPolygons());
  EXPECT_EQ(0, ifs->GetNumConnects());
  // 255 nodes is the largest size that fits in a byte and is still accepted.
  ASSERT_TRUE(ifs->AddPolygons(&longest, 1));
  EXPECT_EQ(255, ifs->GetPolygonNodeCount(0));
  // A refused replacement keeps the old polygon whole instead of removing it first.
  EXPECT_FALSE(ifs->SetPolygon(0, tooLong));
  EXPECT_EQ(255, ifs->GetPolygonNodeCount(0));
  ExpectConsistent(*ifs);

  // Counts derived from starts: a 300-node polygon leaves the counts as they were.
  KxRefPtr<KxIFS> derived(new KxIFS);
  KxIntArray connects;
  // The starts 0 and 3 over 303 entries give sizes 3 and 300, the last one running to the end of
  // the connectivity. The second does not fit in a byte, so no count array is made, not even for
  // the first polygon.
  for (int i = 0; i < 303; i++) connects.Add(i);
  ASSERT_TRUE(derived->SetConnects(connects));
  KxIntArray* starts = new KxIntArray;
  starts->Add(0);
  starts->Add(3);
  derived->SetPolygonStartArray(starts);
  EXPECT_FALSE(derived->CreatePolygonNodeCountArray());
  EXPECT_EQ(nullptr, derived->GetPolygonNodeCountArray());
}
