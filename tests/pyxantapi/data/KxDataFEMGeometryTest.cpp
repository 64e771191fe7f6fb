// FEM parts and geometries: change counters and shared members, single items with node IDs
// and node records, region queries, part-list ownership, totals and searches, and the split
// of a model-wide element block into parts with their own nodes.
#include "KxDataFEMGeometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxElement.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxPartitioner.h"

namespace {

using femtest::ElementDef;
using femtest::ExpectConsistent;
using femtest::MakeBlock;

// The tests give these types 3, 4, 4 and 8 nodes. A quadrilateral and a tetrahedron both have 4,
// so the node count alone cannot tell elements apart and the type has to be kept with them.
const int kTri = 2, kQuad = 4, kTet = 7, kHex = 9;

// Nodes at (i, 10 i, 0) with IDs 100 + i.
KxRefPtr<KxNodes> MakeNodes(int n, bool withIDs = true)
{
  // With withIDs false the set keeps no IDs, although AddNode is still handed one; reading
  // elements by ID then gives -1 per node. Node 3, for example, lies at (3, 30, 0) with ID 103, so
  // index, ID and coordinate can each be checked against the others.
  KxRefPtr<KxNodes> nodes(new KxNodes(withIDs, false));
  for (int i = 0; i < n; i++) nodes->AddNode(KxVector(float(i), 10.0f * i, 0.0f), 100 + i);
  return nodes;
}

// The returned pointer holds the only reference. In calls such as AddPart(MakePart(3).get()) it is
// dropped at the end of the statement, so the part lives on only if the callee took a reference of
// its own.
KxRefPtr<KxDataFEMPart> MakePart(int id)
{
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  part->SetID(id);
  return part;
}

// Counts destructions, so that releases can be observed without touching a dead object.
int g_destroyedParts = 0;
// The destructor is protected, so a test cannot delete a part directly or put one on the stack; it
// has to go through the reference count.
class CountedPart : public KxDataFEMPart {
 protected:
  ~CountedPart() override { g_destroyedParts++; }
};

// Like the part counter this is global and outlives a test, so a test that reads it sets it to 0
// first.
int g_destroyedLODs = 0;
class CountedLOD : public KxDataFEMPartLOD {
 public:
  ~CountedLOD() override { g_destroyedLODs++; }
};

// Copies into a std::vector so that EXPECT_EQ compares element by element and prints both lists
// when they differ.
std::vector<int> Values(const KxIntArray& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// Both flags are false, so the result is the node indices as stored, neither IDs nor node records.
// A polygon without a node list gives an empty vector.
std::vector<int> PolygonNodes(const KxDataFEMPart& part, int i)
{
  KxPolygon p;
  EXPECT_TRUE(part.GetPolygon(i, p, false, false));
  return p.GetNodes() ? Values(*p.GetNodes()) : std::vector<int>();
}

// The vector is often a temporary that is gone before the polygon is used, so the tests rely on
// Set keeping a copy of the nodes.
KxPolygon PolygonOf(const std::vector<int>& nodes)
{
  KxPolygon p;
  p.Set(nodes.data(), int(nodes.size()));
  return p;
}

// ---------------------------------------------------------------- part

TEST(KxDataFEMPartTest, SettersCountEveryChangeAndHoldOneReference)
{
  KxRefPtr<KxDataFEMPart> part = MakePart(1);
  KxRefPtr<KxDataFEMElements> block = MakeBlock({{kTri, {0, 1, 2}}});
  KxRefPtr<KxNodes> nodes = MakeNodes(3);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);

  part->SetElements(block.get());
  part->SetElements(block.get());  // the same object: still a change
  part->SetNodes(nodes.get());
  part->SetPartIFS(ifs.get());
  part->SetPartIFS(ifs.get());
  part->SetPartIFS(ifs.get());
  // Each counter follows its own setter: two SetElements calls, one SetNodes, three SetPartIFS.
  // The reference counts of 2 are the test's pointer plus one from the part, so setting the same
  // object again must not add another.
  EXPECT_EQ(2, part->GetElementChangeCount());
  EXPECT_EQ(1, part->GetNodeChangeCount());
  EXPECT_EQ(3, part->GetPolygonChangeCount());
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(block.get()));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(ifs.get()));

  // Null detaches the block and gives back the part's reference. The node set is independent of
  // it, hence still 3 nodes with 0 elements.
  part->SetElements(nullptr);
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(block.get()));
  EXPECT_EQ(0, part->GetNumElements());
  EXPECT_EQ(3, part->GetNumNodes());
}

TEST(KxDataFEMPartTest, IdentityWithoutGeometryAndDefaults)
{
  KxRefPtr<KxDataFEMPart> part = MakePart(7);
  // The pair is geometry ID, then part ID; -1 stands in for the geometry as long as the part
  // belongs to none.
  EXPECT_EQ(KxIntPair(-1, 7), part->GetGeometryPartID());
  EXPECT_EQ(-1, part->GetModelPartIndex());
  EXPECT_EQ(nullptr, part->GetTransformation());
  EXPECT_EQ(-1, part->GetSource().nodeGroup);
  KxNodeInfo info;
  // With neither a node set nor an element block, index 0 is already out of range, and the
  // accessors report that by returning false.
  EXPECT_FALSE(part->GetNode(0, info));
  EXPECT_FALSE(part->SetNode(0, info));
  KxElement element;
  EXPECT_FALSE(part->GetElement(0, element, false, false));

  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  geometry->SetID(4);
  // Another part goes in first so that the index of the tested part (1) differs from a default of
  // 0 and from its ID (7).
  ASSERT_EQ(0, geometry->AddPart(MakePart(3).get()));
  ASSERT_EQ(1, geometry->AddPart(part.get()));
  EXPECT_EQ(KxIntPair(4, 7), part->GetGeometryPartID());
  EXPECT_EQ(1, part->GetModelPartIndex());
}

TEST(KxDataFEMPartTest, LevelsOfDetailStartUnlimitedAndDieWithThePart)
{
  g_destroyedLODs = 0;
  {
    KxRefPtr<KxDataFEMPart> part = MakePart(1);
    KxRefPtr<KxNodes> nodes = MakeNodes(4);
    // A raw pointer is enough here: AddLOD hands the object over to the part, and the test must
    // not delete it.
    CountedLOD* lod = new CountedLOD;
    EXPECT_EQ(FLT_MAX, lod->GetLimit());
    lod->SetNodes(nodes.get());
    EXPECT_EQ(4, lod->GetNumNodes());
    EXPECT_EQ(0, lod->GetNumPolygons());
    EXPECT_EQ(0, part->AddLOD(lod));
    EXPECT_EQ(1, part->AddLOD(new CountedLOD));
    // One reference is the test's, the other belongs to the level of detail that was given the
    // nodes.
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(nodes.get()));
    EXPECT_EQ(0, g_destroyedLODs);
    // Assigning an empty pointer drops the last reference to the part. Both levels of detail go
    // with it, and the first one releases the node set, whose count falls from 2 to 1.
    part = KxRefPtr<KxDataFEMPart>();
    EXPECT_EQ(2, g_destroyedLODs);
    EXPECT_EQ(1, KxRefCountClass::GetRefCount(nodes.get()));
  }
}

TEST(KxDataFEMPartTest, ElementWithNodeIDsOrNodeRecords)
{
  KxRefPtr<KxDataFEMPart> part = MakePart(1);
  // The triangles share nodes 1 and 2, so a search for the ID of node 2 has to find both elements.
  part->SetElements(MakeBlock({{kTri, {0, 1, 2}}, {kTri, {2, 1, 3}}}).get());
  part->SetNodes(MakeNodes(4).get());

  KxElement byIndex, byID, byRecord;
  ASSERT_TRUE(part->GetElement(1, byIndex, false, false));
  EXPECT_EQ(std::vector<int>({2, 1, 3}), Values(*byIndex.GetConnects()));
  // The third argument asks for node IDs in place of indices: {2, 1, 3} becomes {102, 101, 103}.
  ASSERT_TRUE(part->GetElement(1, byID, true, false));
  EXPECT_EQ(std::vector<int>({102, 101, 103}), Values(*byID.GetConnects()));
  // The fourth argument asks for full node records, which replace the connectivity, so GetConnects
  // is null. Record 2 describes node 3: ID 103 and y = 10 * 3 = 30.
  ASSERT_TRUE(part->GetElement(1, byRecord, false, true));
  ASSERT_NE(nullptr, byRecord.GetNodeInfos());
  EXPECT_EQ(nullptr, byRecord.GetConnects());
  EXPECT_EQ(103, byRecord.GetNodeInfos()[2].id);
  EXPECT_EQ(30.0f, byRecord.GetNodeInfos()[2].coordinate.y);

  // Elements using a node, by index or by the node's ID.
  KxIntArray users;
  ASSERT_TRUE(part->FindElementsUsingNodeID(102, users));
  EXPECT_EQ(std::vector<int>({0, 1}), Values(users));
  EXPECT_FALSE(part->FindElementsUsingNodeID(999, users));

  // Writing a node counts a node change.
  const int changes = part->GetNodeChangeCount();
  KxNodeInfo moved;
  moved.Set(KxVector(7, 7, 7), -1, -1);
  ASSERT_TRUE(part->SetNode(3, moved));
  EXPECT_EQ(changes + 1, part->GetNodeChangeCount());
  ASSERT_TRUE(part->GetNode(3, moved));
  EXPECT_EQ(KxVector(7, 7, 7), moved.coordinate);
  EXPECT_EQ(103, moved.id);  // -1 in the record leaves the ID alone

  // Without node IDs the ID form gives -1 per node.
  part->SetNodes(MakeNodes(4, false).get());
  ASSERT_TRUE(part->GetElement(0, byID, true, false));
  EXPECT_EQ(std::vector<int>({-1, -1, -1}), Values(*byID.GetConnects()));
}

TEST(KxDataFEMPartTest, PolygonsByNodeIDsConvertAllOrNothing)
{
  KxRefPtr<KxDataFEMPart> part = MakePart(1);
  part->SetNodes(MakeNodes(5).get());
  const KxPolygon good[] = {PolygonOf({100, 101, 102}), PolygonOf({102, 103, 104})};
  // The last argument says that the polygons list node IDs; they are stored as indices, so {102,
  // 103, 104} reads back as {2, 3, 4}. The part had no polygon object yet, and AddPolygons
  // supplies one.
  ASSERT_TRUE(part->AddPolygons(good, 2, true));
  ASSERT_NE(nullptr, part->GetPartIFS());
  EXPECT_EQ(2, part->GetNumPolygons());
  EXPECT_EQ(std::vector<int>({2, 3, 4}), PolygonNodes(*part, 1));
  const int polygonChanges = part->GetPolygonChangeCount();

  // One ID that no node has: nothing is appended, not even the polygons before it.
  const KxPolygon mixed[] = {PolygonOf({100, 104, 103}), PolygonOf({101, 999, 102})};
  EXPECT_FALSE(part->AddPolygons(mixed, 2, true));
  EXPECT_EQ(2, part->GetNumPolygons());
  // The refused call still counts as a polygon change, so a higher counter means that the polygons
  // may have changed, not that they did.
  EXPECT_EQ(polygonChanges + 1, part->GetPolygonChangeCount());

  // Setting by IDs: found IDs store indices, an unknown one leaves the polygon alone.
  EXPECT_TRUE(part->SetPolygon(0, PolygonOf({104, 103, 100}), true));
  EXPECT_EQ(std::vector<int>({4, 3, 0}), PolygonNodes(*part, 0));
  // Only the middle ID is unknown. The stored {4, 3, 0} must survive whole, without the two IDs
  // that could be converted being written.
  EXPECT_FALSE(part->SetPolygon(0, PolygonOf({104, 555, 100}), true));
  EXPECT_EQ(std::vector<int>({4, 3, 0}), PolygonNodes(*part, 0));

  KxPolygon asIDs;
  ASSERT_TRUE(part->GetPolygon(0, asIDs, true, false));
  EXPECT_EQ(std::vector<int>({104, 103, 100}), Values(*asIDs.GetNodes()));
}

TEST(KxDataFEMPartTest, PolygonsWithNodeRecordsAppendTheirNodes)
{
  KxRefPtr<KxDataFEMPart> part = MakePart(1);
  part->SetNodes(MakeNodes(2).get());
  KxNodeInfo records[3];
  for (int k = 0; k < 3; k++) records[k].Set(KxVector(5.0f + k, 0, 0), 200 + k, -1);
  KxPolygon withRecords;
  ASSERT_TRUE(withRecords.CopyNodes(records, 3));
  // The second polygon uses index 2, which does not exist in the two-node set until the records of
  // the first are appended. Indices therefore have to be judged against the node set as it grows,
  // not as it was before the call.
  const KxPolygon list[] = {withRecords, PolygonOf({0, 1, 2})};
  const int nodeChanges = part->GetNodeChangeCount();
  ASSERT_TRUE(part->AddPolygons(list, 2, false));
  // 2 nodes plus 3 records give 5, and the three appended nodes count as a single node change. The
  // first polygon then refers to its own nodes at 2, 3 and 4.
  EXPECT_EQ(5, part->GetNumNodes());
  EXPECT_EQ(nodeChanges + 1, part->GetNodeChangeCount());
  EXPECT_EQ(std::vector<int>({2, 3, 4}), PolygonNodes(*part, 0));
  EXPECT_EQ(std::vector<int>({0, 1, 2}), PolygonNodes(*part, 1));
  KxNodeInfo node;
  // Node 4 is the last record, k = 2: ID 200 + 2 and x = 5 + 2.
  ASSERT_TRUE(part->GetNode(4, node));
  EXPECT_EQ(202, node.id);
  EXPECT_EQ(7.0f, node.coordinate.x);

  // Records without a node set to append them to are refused.
  KxRefPtr<KxDataFEMPart> bare = MakePart(2);
  EXPECT_FALSE(bare->AddPolygons(&withRecords, 1, false));
  EXPECT_EQ(0, bare->GetNumPolygons());
}

TEST(KxDataFEMPartTest, DeletingPolygonsFromTheTopDown)
{
  KxRefPtr<KxDataFEMPart> part = MakePart(1);
  part->SetNodes(MakeNodes(8).get());
  std::vector<KxPolygon> polygons;
  // Polygon i starts at node i, so its nodes tell which polygon it was after the others have moved
  // up.
  for (int i = 0; i < 5; i++) polygons.push_back(PolygonOf({i, i + 1, i + 2}));
  ASSERT_TRUE(part->AddPolygons(polygons.data(), 5, false));
  const int changes = part->GetPolygonChangeCount();
  // An empty list deletes nothing and returns false.
  EXPECT_FALSE(part->DeletePolygons(KxIntArray()));
  KxIntArray list;
  // The list is unsorted and names 3 twice. Only polygons 0 and 3 may go, leaving 1, 2 and 4.
  // Deleting in list order would go wrong: once 3 is gone, the second 3 would hit what was polygon
  // 4, and so would a 3 handled after 0.
  for (int i : {3, 0, 3}) list.Add(i);
  ASSERT_TRUE(part->DeletePolygons(list));
  // One call counts one change, however many polygons it deletes.
  EXPECT_EQ(changes + 1, part->GetPolygonChangeCount());
  ASSERT_EQ(3, part->GetNumPolygons());
  EXPECT_EQ(std::vector<int>({1, 2, 3}), PolygonNodes(*part, 0));
  EXPECT_EQ(std::vector<int>({4, 5, 6}), PolygonNodes(*part, 2));
  // Index 2 is the last of three polygons; with it gone the same index is out of range, so the
  // second call fails.
  EXPECT_TRUE(part->DeletePolygon(2));
  EXPECT_FALSE(part->DeletePolygon(2));
}

// A region of all points with x below a bound.
class HalfSpace : public KxPartitioner {
 public:
  explicit HalfSpace(float bound) : m_bound(bound) {}
  // Returns a new object that the caller has to delete.
  KxPartitioner* Clone() const override { return new HalfSpace(m_bound); }
  // Does nothing, so the bound applies to coordinates exactly as they are passed in, whatever
  // transformation a part has.
  void Transform(const KxMatrix4&) override {}
  // The coordinates are packed as x, y, z triples, so 3 * index picks the x of a node. A single
  // node on or beyond the bound puts the polygon outside, and a polygon without nodes is not
  // inside.
  bool IsPolygonInside(const float* nodes, const int* indices, int count) const override
  {
    for (int k = 0; k < count; k++)
      if (nodes[3 * indices[k]] >= m_bound) return false;
    return count > 0;
  }
  bool ArePointsInside(const KxVectorArray&) const override { return false; }
  bool IsInside(const KxVector& p) const override { return p.x < m_bound; }
  // One node below the bound is enough, so a polygon lying wholly inside counts as cut too. The
  // query tests depend on this: elements entirely below the bound are expected in the result.
  bool IsPolygonCut(const float* nodes, const int* indices, int count) const override
  {
    for (int k = 0; k < count; k++)
      if (nodes[3 * indices[k]] < m_bound) return true;
    return false;
  }

 private:
  float m_bound;
};

TEST(KxDataFEMPartTest, RegionQueriesAddCutElementsAsPartItems)
{
  // Nodes at x = 0..11; hexahedron e covers x in {e .. e + 3} through its nodes.
  KxRefPtr<KxDataFEMPart> part = MakePart(5);
  // Each hexahedron lists its four nodes forwards and then backwards, giving eight entries over x
  // = e .. e + 3. The triangle covers x = 8 .. 10, clear of the last hexahedron, which ends at 6.
  std::vector<ElementDef> defs;
  for (int e = 0; e < 4; e++)
    defs.push_back({kHex, {e, e + 1, e + 2, e + 3, e + 3, e + 2, e + 1, e}});
  defs.push_back({kTri, {8, 9, 10}});
  part->SetElements(MakeBlock(defs).get());
  part->SetNodes(MakeNodes(12).get());
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  geometry->SetID(2);
  geometry->AddPart(part.get());

  // Node 0 at x = 0 is the only one below 0.5, and no node lies below -1.
  EXPECT_TRUE(part->HasNodeInPartitioner(HalfSpace(0.5f)));
  EXPECT_FALSE(part->HasNodeInPartitioner(HalfSpace(-1.0f)));

  KxDataSet set;
  ASSERT_TRUE(part->AddElementsCutByPartitioner(HalfSpace(2.5f), set, nullptr, 0, 0));
  ASSERT_EQ(3, set.GetNumItems());  // elements 0, 1, 2 reach below x = 2.5
  for (int i = 0; i < 3; i++) {
    // 2 is the geometry's ID and 5 the part's ID, not their positions; i is the element's index in
    // the part.
    EXPECT_EQ(KxPartItem(-1, -1, 2, 5, i, 255), *set.GetItem(i));
  }
  // The flag filter keeps only elements whose flag passes; the triangle offers its nodes.
  const unsigned char flags[] = {1, 0, 1, 1, 1};
  KxDataSet filtered;
  ASSERT_TRUE(part->AddElementsCutByPartitioner(HalfSpace(9.5f), filtered, flags, 1, 1));
  std::vector<int> items;
  for (int i = 0; i < filtered.GetNumItems(); i++) items.push_back(filtered.GetItem(i)->item);
  EXPECT_EQ(std::vector<int>({0, 2, 3, 4}), items);

  // A part without elements returns false instead of reporting an empty success.
  KxRefPtr<KxDataFEMPart> empty = MakePart(6);
  EXPECT_FALSE(empty->AddElementsCutByPartitioner(HalfSpace(1.0f), set, nullptr, 0, 0));
}

// ---------------------------------------------------------------- geometry: part list

TEST(KxDataFEMGeometryTest, PartIDsStayUnique)
{
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  KxRefPtr<KxDataFEMPart> a = MakePart(3), b = MakePart(3), c = MakePart(4);
  EXPECT_EQ(0, geometry->AddPart(a.get()));
  // Part 3 is already there, so b is refused without side effects: no slot added, no reference
  // taken, no owner set.
  EXPECT_EQ(-1, geometry->AddPart(b.get()));
  EXPECT_EQ(1, geometry->GetNumParts());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(b.get()));
  EXPECT_EQ(nullptr, b->GetGeometry());

  // SetPart refuses an ID already present, the slot's own part included.
  EXPECT_FALSE(geometry->SetPart(0, b.get()));
  // ID 4 is free, so c takes the slot of a. The displaced part loses its owner and the geometry's
  // reference, and its ID 3 can no longer be found.
  EXPECT_TRUE(geometry->SetPart(0, c.get()));
  EXPECT_EQ(c.get(), geometry->GetPart(0));
  EXPECT_EQ(nullptr, a->GetGeometry());
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(a.get()));
  EXPECT_EQ(0, geometry->GetPartIndex(4));
  EXPECT_EQ(nullptr, geometry->FindPart(3));

  // Growing from one slot to three leaves the new slots null, so code that walks the part list
  // must expect null entries.
  ASSERT_TRUE(geometry->SetNumParts(3));
  EXPECT_EQ(nullptr, geometry->GetPart(2));
  // ID 3 became free when a was displaced, so a can return, now at index 2.
  EXPECT_TRUE(geometry->SetPart(2, a.get()));
  EXPECT_EQ(2, geometry->GetPartIndex(3));
  // Setting null empties the slot but keeps it, which is why RemovePart then finds nothing to
  // remove there.
  EXPECT_TRUE(geometry->SetPart(2, nullptr));
  EXPECT_FALSE(geometry->RemovePart(2));  // empty slot
  EXPECT_FALSE(geometry->RemovePart(7));
}

TEST(KxDataFEMGeometryTest, SetPartsPlacesAsSlotBySlotDoes)
{
  // ID lists (0 for a null entry) placed in one go and one slot at a time into an empty
  // list of as many slots: the same slots filled, the same parts, references and owners.
  const std::vector<std::vector<int>> cases = {
      {}, {5}, {1, 2, 3}, {3, 3}, {1, 0, 1, 2}, {7, 2, 7, 2, 9}, {0, 0}};
  for (const std::vector<int>& ids : cases) {
    std::vector<KxRefPtr<KxDataFEMPart>> parts;
    std::vector<KxDataFEMPart*> raw;
    for (int id : ids) {
      parts.push_back(id ? MakePart(id) : KxRefPtr<KxDataFEMPart>());
      raw.push_back(parts.back().get());
    }
    KxRefPtr<KxDataFEMGeometry> bulk(new KxDataFEMGeometry), oneByOne(new KxDataFEMGeometry);
    // The old part carries the first ID of the list, so SetParts must drop the old content before
    // it checks for duplicates; otherwise, for {5}, the new part 5 would be refused.
    bulk->AddPart(MakePart(ids.empty() ? 1 : ids[0]).get());  // what was there goes
    // For the empty case the count is 0 and data() may be null, which still has to succeed and
    // leave no slots.
    ASSERT_TRUE(bulk->SetParts(raw.data(), int(raw.size())));
    ASSERT_TRUE(oneByOne->SetNumParts(int(raw.size())));
    for (size_t i = 0; i < raw.size(); i++) oneByOne->SetPart(int(i), raw[i]);
    ASSERT_EQ(oneByOne->GetNumParts(), bulk->GetNumParts());
    for (int i = 0; i < bulk->GetNumParts(); i++)
      EXPECT_EQ(oneByOne->GetPart(i), bulk->GetPart(i)) << "slot " << i;
    // A part was placed if looking up its own ID leads back to the same object. For {3, 3} the
    // second part finds the first one under its ID, so it belongs to the refused ones: only the
    // test's reference and no owner.
    for (KxDataFEMPart* part : raw)
      if (part && bulk->GetPartIndex(part->GetID()) >= 0 &&
          bulk->GetPart(bulk->GetPartIndex(part->GetID())) == part) {
        EXPECT_EQ(3, KxRefCountClass::GetRefCount(part));  // ours and both geometries'
        EXPECT_NE(nullptr, part->GetGeometry());
      } else if (part) {
        EXPECT_EQ(1, KxRefCountClass::GetRefCount(part));
        EXPECT_EQ(nullptr, part->GetGeometry());
      }
  }
}

TEST(KxDataFEMGeometryTest, RemovingReleasesTheGeometrysReference)
{
  g_destroyedParts = 0;
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  for (int id = 0; id < 4; id++) {
    // This pointer ends with each pass of the loop, leaving the geometry as the sole holder, so
    // removing a part destroys it unless the test keeps it.
    KxRefPtr<KxDataFEMPart> part(new CountedPart);
    part->SetID(id);
    ASSERT_EQ(id, geometry->AddPart(part.get()));
  }
  KxRefPtr<KxDataFEMPart> kept(geometry->GetPart(3));

  EXPECT_TRUE(geometry->RemovePart(1));  // only the geometry held it
  EXPECT_EQ(1, g_destroyedParts);
  // Removal closes the gap: the parts are now 0, 2, 3, and part 2 has moved from index 2 to index
  // 1.
  EXPECT_EQ(3, geometry->GetNumParts());
  EXPECT_EQ(2, geometry->GetPart(1)->GetID());

  // The argument is the first index to go, not a count. Only part 2 is destroyed here, which
  // brings the counter from 1 to 2.
  geometry->RemoveParts(1);  // parts 2 and 3; 3 lives on with the test
  EXPECT_EQ(2, g_destroyedParts);
  EXPECT_EQ(1, geometry->GetNumParts());
  EXPECT_EQ(nullptr, kept->GetGeometry());

  KxRefPtr<KxDataFEMPart> last(geometry->GetPart(0));
  // The surviving part must have its owner cleared when the geometry goes, or GetGeometry would
  // return a dangling pointer.
  geometry = KxRefPtr<KxDataFEMGeometry>();
  EXPECT_EQ(2, g_destroyedParts);
  EXPECT_EQ(nullptr, last->GetGeometry());
}

// ---------------------------------------------------------------- totals, searches, coordinates

TEST(KxDataFEMGeometryTest, TotalsSearchesAndBoxes)
{
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  KxRefPtr<KxDataFEMPart> a = MakePart(1), b = MakePart(2), polygons = MakePart(3);
  KxRefPtr<KxDataFEMElements> blockA = MakeBlock({{kQuad, {0, 1, 2, 3}}, {kTri, {0, 1, 2}}});
  // This block is built from an element record because the record can carry a user ID, here 77,
  // which the search further down looks for.
  KxRefPtr<KxDataFEMElements> blockB(new KxDataFEMElements);
  KxElement tet;
  const int tetNodes[] = {0, 1, 2, 3};
  tet.Set(kTet, tetNodes, 4, 77, -1);
  ASSERT_TRUE(blockB->AddElement(&tet, 1));
  ASSERT_NE(nullptr, blockB->GetUserIDs());
  a->SetElements(blockA.get());
  a->SetNodes(MakeNodes(4).get());
  b->SetElements(blockB.get());
  b->SetNodes(MakeNodes(6).get());  // IDs 100..105, found in a first for 100..103
  polygons->SetNodes(MakeNodes(3).get());
  const KxPolygon tri = PolygonOf({0, 1, 2});
  ASSERT_TRUE(polygons->AddPolygons(&tri, 1, false));
  for (KxDataFEMPart* p : {a.get(), b.get(), polygons.get()}) geometry->AddPart(p);

  // Nodes 4 + 6 + 3 = 13, elements 2 + 1 = 3, connectivity 4 + 3 + 4 = 11. Polygon nodes are
  // totalled separately and do not enter the connectivity.
  EXPECT_EQ(13, geometry->GetNumNodes());
  EXPECT_EQ(3, geometry->GetNumElements());
  EXPECT_EQ(11, geometry->GetConnectivityLength());
  EXPECT_EQ(1, geometry->GetNumPolygons());
  EXPECT_EQ(3, geometry->GetNumPolygonNodes());

  int node = -1, part = -1;
  // All three parts have a node with ID 102; the search takes the first part in list order. ID 105
  // exists only in b.
  EXPECT_TRUE(geometry->FindNodeByID(102, &node, &part));
  EXPECT_EQ(2, node);
  EXPECT_EQ(0, part);
  EXPECT_TRUE(geometry->FindNodeByID(105, &node, &part));
  EXPECT_EQ(1, part);
  // Null is accepted for results the caller does not need.
  EXPECT_FALSE(geometry->FindNodeByID(5, nullptr, nullptr));
  int element = -1;
  EXPECT_TRUE(geometry->FindElementByUserID(77, &element, &part));
  EXPECT_EQ(0, element);
  EXPECT_EQ(1, part);

  // Part b (x 0..5, y 0..50) moved by +100 in x through its transformation.
  KxMatrix4 shift;
  shift.Translate(KxVector(100, 0, 0));
  b->SetTransformation(shift);
  KxBoundingBox box;
  // The box is taken after each part's own transformation: b spans x = 100 .. 105, while the
  // minimum of 0 comes from the untransformed parts. The largest y is 50, from node 5 of b.
  ASSERT_TRUE(geometry->ComputeBoundingBox(box));
  EXPECT_EQ(0.0f, box.min.x);
  EXPECT_EQ(105.0f, box.max.x);
  EXPECT_EQ(50.0f, box.max.y);

  // Translation counts a node change for parts with nodes; a scaling counts one always,
  // and the nodes of levels of detail move too.
  KxRefPtr<KxDataFEMPart> bare = MakePart(9);
  geometry->AddPart(bare.get());
  KxRefPtr<KxNodes> lodNodes = MakeNodes(2);
  KxDataFEMPartLOD* lod = new KxDataFEMPartLOD;
  lod->SetNodes(lodNodes.get());
  a->AddLOD(lod);
  const int aChanges = a->GetNodeChangeCount();
  geometry->Translate(KxVector(1, 2, 3));
  EXPECT_EQ(aChanges + 1, a->GetNodeChangeCount());
  // The part has no nodes, so the translation leaves its counter at 0; the two scalings below then
  // bring it to 2.
  EXPECT_EQ(0, bare->GetNodeChangeCount());
  geometry->Scale(2.0f);
  geometry->Scale(1.0f, 1.0f, 0.5f);
  EXPECT_EQ(2, bare->GetNodeChangeCount());
  // Node 1 starts at (1, 10, 0), moves to (2, 12, 3), doubles to (4, 24, 6) and has its z halved
  // to 3. The part's own node 1 takes the same path, so each set must be moved exactly once per
  // call.
  EXPECT_EQ(KxVector(4, 24, 3), (*lodNodes->GetCoordinates())[1]);
  KxNodeInfo moved;
  ASSERT_TRUE(a->GetNode(1, moved));
  EXPECT_EQ(KxVector(4, 24, 3), moved.coordinate);

  KxRefPtr<KxDataFEMGeometry> noNodes(new KxDataFEMGeometry);
  noNodes->AddPart(MakePart(1).get());
  EXPECT_FALSE(noNodes->ComputeBoundingBox(box));
  // The box still held the result of the earlier call, so a failed computation has to reset it
  // rather than leave it alone.
  EXPECT_FALSE(box.IsValid());
}

// ---------------------------------------------------------------- splitting

TEST(KxDataFEMGeometryTest, SplitPartNodesGivesEachPartItsUsedNodes)
{
  KxRefPtr<KxNodes> shared = MakeNodes(10);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  KxRefPtr<KxDataFEMPart> a = MakePart(1), b = MakePart(2), empty = MakePart(3);
  a->SetElements(MakeBlock({{kTri, {9, 2, 5}}}).get());
  b->SetElements(MakeBlock({{kQuad, {0, 1, 2, 3}}, {kTri, {4, 3, 2}}}).get());
  for (KxDataFEMPart* p : {a.get(), b.get(), empty.get()}) {
    if (p != empty.get()) p->SetNodes(shared.get());
    geometry->AddPart(p);
  }
  ASSERT_TRUE(geometry->SplitSharedNodes());

  // The used nodes 2, 5 and 9 are numbered in ascending order as 0, 1 and 2, so the triangle {9,
  // 2, 5} becomes {2, 0, 1}. The source index array leads back: local node 2 is shared node 9.
  EXPECT_EQ(std::vector<int>({2, 0, 1}), Values(a->GetElements()->GetConnectivity()));
  EXPECT_EQ(std::vector<int>({2, 5, 9}), Values(*a->GetNodes()->GetSourceIndexArray()));
  EXPECT_EQ(std::vector<int>({102, 105, 109}), Values(*a->GetNodes()->GetIDArray()));
  EXPECT_EQ(KxVector(9, 90, 0), (*a->GetNodes()->GetCoordinates())[2]);
  // This part uses nodes 0 to 4 without gaps, so its connectivity keeps its numbers although the
  // node set is a new one.
  EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 3, 2}), Values(b->GetElements()->GetConnectivity()));
  EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4}), Values(*b->GetNodes()->GetSourceIndexArray()));
  EXPECT_EQ(nullptr, empty->GetNodes());
  // Only the test's reference is left: both parts have let go of the shared set.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(shared.get()));

  // Parts with node sets of their own already: nothing to do.
  KxRefPtr<KxNodes> aNodes(a->GetNodes());
  EXPECT_TRUE(geometry->SplitSharedNodes());
  EXPECT_EQ(aNodes.get(), a->GetNodes());
}

TEST(KxDataFEMGeometryTest, SplitRefusesConnectivityOutsideTheNodeSet)
{
  KxRefPtr<KxNodes> shared = MakeNodes(4);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  KxRefPtr<KxDataFEMPart> a = MakePart(1), b = MakePart(2);
  a->SetElements(MakeBlock({{kTri, {0, 1, 2}}}).get());
  // Node 7 is outside the four shared nodes. The two valid indices before it must not be
  // renumbered when the split gives up on this part.
  b->SetElements(MakeBlock({{kTri, {1, 2, 7}}}).get());
  for (KxDataFEMPart* p : {a.get(), b.get()}) {
    p->SetNodes(shared.get());
    geometry->AddPart(p);
  }
  EXPECT_FALSE(geometry->SplitPartNodes(*shared));
  EXPECT_EQ(std::vector<int>({1, 2, 7}), Values(b->GetElements()->GetConnectivity()));
  EXPECT_EQ(shared.get(), b->GetNodes());
  // The first part was done before the fault was met.
  EXPECT_NE(shared.get(), a->GetNodes());

  // Neither part has a node set, so there is nothing to split from and the call returns false,
  // unlike parts that already have sets of their own.
  KxRefPtr<KxDataFEMGeometry> noFirstNodes(new KxDataFEMGeometry);
  noFirstNodes->AddPart(MakePart(1).get());
  noFirstNodes->AddPart(MakePart(2).get());
  EXPECT_FALSE(noFirstNodes->SplitSharedNodes());
}

// A model-wide block of hexahedra and tetrahedra whose part IDs come unsorted, with user
// IDs, one user property and node coordinates that tell every node apart.
struct ModelWide {
  KxRefPtr<KxDataFEMElements> block;
  KxRefPtr<KxNodes> nodes;
  // Entry e is the part ID of element e, so the count must equal the number of elements in the
  // block.
  KxIntArray partIDs;
};

ModelWide MakeModelWide()
{
  ModelWide m;
  // Neighbouring elements share nodes, also across parts: nodes 4, 5 and 6 are used by parts 3 and
  // 7. Each part needs its own copy of such nodes. Part 7 mixes both element types.
  const std::vector<ElementDef> defs = {{kHex, {0, 1, 2, 3, 4, 5, 6, 7}},           // part 7
                                        {kTet, {4, 5, 6, 8}},                       // part 3
                                        {kHex, {4, 5, 6, 7, 9, 10, 11, 12}},        // part 7
                                        {kTet, {8, 9, 10, 13}},                     // part 3
                                        {kHex, {9, 10, 11, 12, 14, 15, 16, 17}},    // part 5
                                        {kTet, {14, 15, 16, 18}},                   // part 7
                                        {kHex, {14, 15, 16, 17, 19, 20, 21, 22}}};  // part 5
  std::vector<KxElement> records(defs.size());
  for (int e = 0; e < 7; e++) {
    records[e].Set(defs[e].type, defs[e].nodes.data(), int(defs[e].nodes.size()), 1000 + e, -1);
    records[e].SetUserProperty(0, 50 + e);
  }
  m.block = KxRefPtr<KxDataFEMElements>(new KxDataFEMElements);
  m.block->AddElement(records.data(), 7);
  m.block->SetNumUserProperties(1);
  for (int e = 0; e < 7; e++) m.block->SetUserProperty(0, e, 50 + e);
  // The highest node index in use is 22, so 23 nodes cover the block.
  m.nodes = MakeNodes(23);
  for (int id : {7, 3, 7, 3, 5, 7, 5}) m.partIDs.Add(id);
  return m;
}

TEST(KxDataFEMGeometryTest, CreatePartsSplitsByAscendingPartID)
{
  ModelWide m = MakeModelWide();
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  ASSERT_TRUE(geometry->CreateParts(*m.block, *m.nodes, m.partIDs));
  ASSERT_EQ(3, geometry->GetNumParts());

  const struct {
    int id;
    std::vector<int> sources;
    // Parts are expected by ascending ID, and the elements of a part in their model-wide order:
    // the IDs 7, 3, 7, 3, 5, 7, 5 put elements 1 and 3 into part 3, 4 and 6 into part 5, and 0, 2
    // and 5 into part 7.
    int commonType;  // -1: mixed, with a type array
  } expected[] = {{3, {1, 3}, kTet}, {5, {4, 6}, kHex}, {7, {0, 2, 5}, -1}};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(expected[i].id);
    const KxDataFEMPart& part = *geometry->GetPart(i);
    const KxDataFEMElements& block = *part.GetElements();
    ExpectConsistent(block);
    EXPECT_EQ(expected[i].id, part.GetID());
    EXPECT_EQ(expected[i].sources, Values(*block.GetSourceIndices()));
    // A type array exists only where the types differ; a uniform part stores the one common type
    // instead.
    EXPECT_EQ(expected[i].commonType < 0, block.GetElementTypes() != nullptr);
    if (expected[i].commonType >= 0)
      EXPECT_EQ(expected[i].commonType, block.GetCommonElementType());

    // Each element keeps type, user ID and property, and its nodes are the model-wide
    // element's nodes through the part's own node set, which holds only used nodes.
    std::set<int> used;
    const KxIntArray& nodeSources = *part.GetNodes()->GetSourceIndexArray();
    for (int j = 0; j < block.GetNumElements(); j++) {
      const int g = (*block.GetSourceIndices())[j];
      EXPECT_EQ(m.block->GetElementType(g), block.GetElementType(j));
      EXPECT_EQ(1000 + g, (*block.GetUserIDs())[j]);
      EXPECT_EQ(50 + g, block.GetUserProperty(0, j));
      for (int k = 0; k < block.GetNumElementNodes(j); k++) {
        const int local = block.GetElementNodes(j)[k];
        // Node numbers are compared through the part's source indices, since local and model-wide
        // numbers differ: local node 0 of part 3 stands for model-wide node 4.
        EXPECT_EQ(m.block->GetElementNodes(g)[k], nodeSources[local]);
        EXPECT_EQ(100 + nodeSources[local], (*part.GetNodes()->GetIDArray())[local]);
        used.insert(local);
      }
    }
    // A larger node count would mean unused nodes in the part. Part 3 has 8 element nodes but 7
    // distinct ones, because its two tetrahedra share node 8.
    EXPECT_EQ(int(used.size()), part.GetNumNodes());
  }
}

TEST(KxDataFEMGeometryTest, GlobalToLocalMappingInvertsTheSplit)
{
  ModelWide m = MakeModelWide();
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  ASSERT_TRUE(geometry->CreateParts(*m.block, *m.nodes, m.partIDs));
  KxIntArray partOf, local;
  ASSERT_TRUE(geometry->GetGlobalToLocalElementMapping(partOf, local));
  ASSERT_EQ(7, partOf.GetCount());
  ASSERT_EQ(7, local.GetCount());
  for (int g = 0; g < 7; g++) {
    // The mapping gives the part's position in the list, not its ID. Element 5, for example, maps
    // to position 2, which is part 7, and to local element 2 there.
    const KxDataFEMPart& part = *geometry->GetPart(partOf[g]);
    EXPECT_EQ(m.partIDs[g], part.GetID());
    EXPECT_EQ(g, (*part.GetElements()->GetSourceIndices())[local[g]]);
  }

  // A source index beyond the element total cannot be mapped.
  (*geometry->GetPart(0)->GetElements()->GetSourceIndices())[1] = 7;
  EXPECT_FALSE(geometry->GetGlobalToLocalElementMapping(partOf, local));
  // An element without source index maps nowhere.
  (*geometry->GetPart(0)->GetElements()->GetSourceIndices())[1] = -1;
  ASSERT_TRUE(geometry->GetGlobalToLocalElementMapping(partOf, local));
  // No part refers to element 3 any more, so its entry stays at -1 while the call still succeeds.
  EXPECT_EQ(-1, partOf[3]);
}

TEST(KxDataFEMGeometryTest, CreatePartsKeepsSourceIndicesAndRefusesBadInput)
{
  // A block that carries its own source indices passes them on; one part ID for all
  // gives one part whose nodes are exactly the used ones.
  KxRefPtr<KxDataFEMElements> block = MakeBlock({{kTri, {3, 5, 4}}, {kTri, {5, 6, 4}}});
  KxElement withSource;
  const int n[] = {3, 6, 4};
  // The last two arguments are the user ID, -1 for none, and the source index 41. Adding this
  // record gives the whole block a source index array.
  withSource.Set(kTri, n, 3, -1, 41);
  ASSERT_TRUE(block->AddElement(&withSource, 1));
  ASSERT_NE(nullptr, block->GetSourceIndices());
  KxRefPtr<KxNodes> nodes = MakeNodes(8);
  // The arguments are the entries themselves, not a count and a fill value: three elements, all of
  // part 2.
  KxIntArray one(2, 2, 2);

  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  ASSERT_TRUE(geometry->CreateParts(*block, *nodes, one));
  ASSERT_EQ(1, geometry->GetNumParts());
  const KxDataFEMPart& part = *geometry->GetPart(0);
  // The three triangles use only nodes 3 to 6 of the eight; 0, 1, 2 and 7 are left out.
  EXPECT_EQ(std::vector<int>({3, 4, 5, 6}), Values(*part.GetNodes()->GetSourceIndexArray()));
  // The value 41 is passed on; the element's position in the block, 2, would be used only for a
  // block without source indices.
  EXPECT_EQ(41, (*part.GetElements()->GetSourceIndices())[2]);
  EXPECT_EQ(nullptr, part.GetElements()->GetUserIDs());

  const struct {
    const char* name;
    KxIntArray ids;
  } bad[] = {{"one ID short", KxIntArray(2, 2)},
             {"one ID too many", KxIntArray(1, 1, 1, 1)},
             {"an ID the geometry has", KxIntArray(9, 2, 9)}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(geometry->CreateParts(*block, *nodes, c.ids));
    EXPECT_EQ(1, geometry->GetNumParts());
  }
}

// Every allocation of the split failing in turn: the call says false, the geometry keeps
// only whole parts, nothing leaks; once no failure strikes the split is complete.
TEST(KxDataFEMGeometryTest, CreatePartsSurvivesEachFailedAllocation)
{
  ModelWide m = MakeModelWide();
  // The debug mode is global, so the old setting is kept and put back for the tests that follow.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  bool completed = false;
  // Each pass lets a later allocation fail, until n exceeds the number the split makes. The limit
  // of 400 only ends the loop if that never happens, and the check on completed then reports it.
  for (int n = 1; n <= 400 && !completed; n++) {
    // A new geometry for each pass, because parts left by a failed split would make the next one
    // fail on duplicate IDs. It is created before the failure is armed, so that its own allocation
    // is not the one to fail.
    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    KxSetAllocationFailure(n);
    const bool ok = geometry->CreateParts(*m.block, *m.nodes, m.partIDs);
    // Passing 0 disarms the failure, and a return of 0 is taken to mean that it struck. This comes
    // before the checks so that they run without a failure pending.
    const bool struck = KxSetAllocationFailure(0) == 0;
    ASSERT_EQ(!struck, ok) << "failing allocation " << n;
    for (int i = 0; i < geometry->GetNumParts(); i++) {
      ASSERT_NE(nullptr, geometry->GetPart(i));
      // A failed split may leave fewer than three parts, but each one present must have a
      // complete, consistent block.
      ExpectConsistent(*geometry->GetPart(i)->GetElements());
    }
    completed = ok;
    if (ok) EXPECT_EQ(3, geometry->GetNumParts());
  }
  KxSetDebugMode(debug);
  EXPECT_TRUE(completed);
}

}  // namespace
