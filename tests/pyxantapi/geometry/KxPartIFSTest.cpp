// Part face sets: serial numbers, node and edge types, edge lines, display nodes and the
// element-type polygons.
#include "KxPartIFS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDisplayNodes.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxNodes.h"

namespace {

const int kQuad8 = 5;
const int kHexahedron20 = 11;
const int kBeam3 = 1;

// Copies the polygon's node indices into a vector, so that a whole polygon can be compared at
// once.
std::vector<int> Nodes(const KxPartIFS& ifs, int i)
{
  const int* p = ifs.GetPolygonNodes(i);
  return std::vector<int>(p, p + ifs.GetPolygonNodeCount(i));
}

TEST(KxPartIFSTest, SerialNumbersNeverRepeat)
{
  KxRefPtr<KxPartIFS> a(new KxPartIFS);
  KxRefPtr<KxPartIFS> b(new KxPartIFS);
  // Exact succession holds only while no other thread constructs part face sets, so this check
  // comes before the threads start.
  EXPECT_EQ(a->GetSerialNumber() + 1, b->GetSerialNumber());
  a->IncrementSerialNumber();
  // An increment raises the set's own number by one: from n it reaches n + 1, which b already has.
  // Uniqueness is therefore checked below for numbers taken at construction, not for raised ones.
  EXPECT_EQ(b->GetSerialNumber(), a->GetSerialNumber());
  KxRefPtr<KxPartIFS> c(new KxPartIFS);
  EXPECT_GE(c->GetSerialNumber(), a->GetSerialNumber() + 1);
  // A copy-constructed set draws a new number instead of taking over that of its source.
  KxRefPtr<KxPartIFS> copy(new KxPartIFS(*c));
  EXPECT_GT(copy->GetSerialNumber(), c->GetSerialNumber());

  // Part face sets are also made by the parallel part updates: every construction takes
  // its own number, and none made after an increment reuses the raised number.
  std::vector<int> numbers[4];
  std::vector<std::thread> threads;
  for (auto& list : numbers)
    threads.emplace_back([&list] {
      // The number this thread's previous set reached after its increment; the next construction
      // must lie above it.
      int raised = -1;
      for (int i = 0; i < 500; i++) {
        KxRefPtr<KxPartIFS> made(new KxPartIFS);
        // The marker -1 records a violation inside the thread, and the main thread checks for it
        // after the joins.
        if (made->GetSerialNumber() <= raised) list.push_back(-1);
        list.push_back(made->GetSerialNumber());
        made->IncrementSerialNumber();
        raised = made->GetSerialNumber();
      }
    });
  // Each thread writes only its own list, so no lock is needed, but the lists may be read only
  // after the joins.
  for (auto& t : threads) t.join();
  std::set<int> all;
  for (auto& list : numbers) all.insert(list.begin(), list.end());
  EXPECT_EQ(0u, all.count(-1));
  // Four threads make 500 sets each. A number handed out twice would collapse in the set and leave
  // fewer than 2000.
  EXPECT_EQ(2000u, all.size());
}

TEST(KxPartIFSTest, CopyShareAndAppend)
{
  KxRefPtr<KxPartIFS> a(new KxPartIFS);
  int tri[3] = {0, 1, 2};
  ASSERT_TRUE(a->AddGrowPolygon(tri, 3, -1));
  KxRefPtr<KxPartIFS> b(new KxPartIFS);
  int serial = b->GetSerialNumber();
  // With true, both part face sets refer to the same KxIFS. The target keeps its serial number and
  // has its edge types marked dirty.
  ASSERT_TRUE(b->Copy(*a, true));
  EXPECT_EQ(a->GetIFS(), b->GetIFS());
  EXPECT_EQ(serial, b->GetSerialNumber());
  EXPECT_TRUE(b->IsEdgeTypesDirty());

  KxRefPtr<KxPartIFS> c(new KxPartIFS);
  // With false the target gets its own KxIFS, which is why the append below leaves the source at
  // one polygon.
  ASSERT_TRUE(c->Copy(*a, false));
  EXPECT_NE(a->GetIFS(), c->GetIFS());
  // Cleared first, so that the flag found set afterwards must come from Append.
  c->SetEdgeTypesDirty(false);
  int before = c->GetSerialNumber();
  // The second argument is added to each appended node index: 0, 1, 2 become 3, 4, 5.
  ASSERT_TRUE(c->Append(*a, 3));
  EXPECT_EQ(before + 1, c->GetSerialNumber());
  EXPECT_TRUE(c->IsEdgeTypesDirty());
  EXPECT_EQ((std::vector<int>{3, 4, 5}), Nodes(*c, 1));
  EXPECT_EQ(1, a->GetNumPolygons());
}

TEST(KxPartIFSTest, NodeTypesAndEdgeLines)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  // The points lie on a parabola, so the triangle 0, 1, 2 has an area and a usable normal.
  for (int i = 0; i < 5; i++) nodes->AddNode(KxVector(float(i), float(i * i), 0));
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());

  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  int point[1] = {4};
  int tri[3] = {0, 1, 2};
  ASSERT_TRUE(ifs->AddGrowPolygon(point, 1, -1));
  ASSERT_TRUE(ifs->AddGrowPolygon(tri, 3, -1));
  // One byte per node, 1 where a polygon uses it. Node 3 belongs to neither polygon and gets 0.
  ASSERT_TRUE(ifs->ComputeNodeTypes(*display));
  const unsigned char* types = ifs->GetNodeTypes();
  EXPECT_EQ((std::vector<unsigned char>{1, 1, 1, 0, 1}),
            std::vector<unsigned char>(types, types + 5));

  KxIntArray lines;
  // No edge types have been computed yet, so there are no lines to collect and the call fails.
  EXPECT_FALSE(ifs->GetEdgeLines(lines, 3));
  // Normals have to exist before the edge types are updated, since typing shared edges depends on
  // them.
  ASSERT_TRUE(ifs->GetIFS()->ComputeNormals(display.get(), 3.4e38f));
  ASSERT_TRUE(ifs->UpdateEdgeTypes(*display, 1.0f, nullptr, 0));
  EXPECT_FALSE(ifs->IsEdgeTypesDirty());
  // A point polygon with a marked byte gives its node twice.
  ifs->GetEdgeTypes()[0] = KX_EDGE_ELEMENT;
  // An edge runs from an entry to the next one, wrapping at the polygon's end. The single point
  // wraps onto itself, giving 4, 4, and the triangle closes with 2, 0.
  ASSERT_TRUE(ifs->GetEdgeLines(lines, KX_EDGE_ELEMENT));
  EXPECT_EQ((std::vector<int>{4, 4, 0, 1, 1, 2, 2, 0}),
            std::vector<int>(lines.GetData(), lines.GetData() + lines.GetCount()));

  // While the flag is clear nothing is recomputed, even without edge types.
  ifs->SetEdgeTypesDirty(false);
  KxRefPtr<KxPartIFS> clean(new KxPartIFS);
  clean->SetEdgeTypesDirty(false);
  EXPECT_TRUE(clean->UpdateEdgeTypes(*display, 1.0f, nullptr, 0));
  EXPECT_EQ(nullptr, clean->GetEdgeTypes());
  EXPECT_EQ(nullptr, clean->GetNodeTypes());
}

TEST(KxPartIFSTest, EditsKeepEdgeTypesInStep)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  for (int i = 0; i < 6; i++) nodes->AddNode(KxVector(float(i % 3), float(i / 3), 0));
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  // On the grid of three by two nodes, the triangle and the quadrilateral share the edge between 1
  // and 4.
  int a[3] = {0, 1, 4}, b[4] = {1, 2, 5, 4};
  ASSERT_TRUE(ifs->AddGrowPolygon(a, 3, -1));
  ASSERT_TRUE(ifs->AddGrowPolygon(b, 4, -1));
  ASSERT_TRUE(ifs->GetIFS()->ComputeNormals(display.get(), 1.0f));
  ASSERT_TRUE(ifs->UpdateEdgeTypes(*display, 1.0f, nullptr, 0));
  const unsigned char* before = ifs->GetEdgeTypes();
  // There is one byte per polygon node: 0 to 2 belong to the triangle, 3 to 6 to the
  // quadrilateral. They are copied out because the removal changes the array.
  std::vector<unsigned char> quadBytes(before + 3, before + 7);
  ifs->RemovePolygon(0);
  ASSERT_EQ(1, ifs->GetNumPolygons());
  // The quadrilateral's bytes moved down with it.
  const unsigned char* types = ifs->GetEdgeTypes();
  EXPECT_EQ(quadBytes, std::vector<unsigned char>(types, types + 4));
  // The quadrilateral's first edge, 1 to 2, has no neighbour, so it carries both the feature and
  // the element bit.
  EXPECT_EQ(3, quadBytes[0]);
}

TEST(KxPartIFSTest, DisplayNodesHoldOneReferenceAndOwnTheNormals)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->AddNode(KxVector(0, 0, 0));
  nodes->AddNode(KxVector(1, 0, 0));
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  // Counted after the first SetNodes, so setting the same nodes again must leave the number
  // unchanged.
  int count = KxRefCountClass::GetRefCount(nodes.get());
  display->SetNodes(nodes.get());
  EXPECT_EQ(count, KxRefCountClass::GetRefCount(nodes.get()));

  // The part's view of the node box leaves the shared nodes alone (parts sharing them
  // are updated in parallel).
  nodes->AddNode(KxVector(-2, 5, 1));
  KxRefPtr<KxPartIFS> part(new KxPartIFS);
  KxBoundingBox box, stored;
  ASSERT_EQ(&box, part->GetNodesBoundingBox(*display, &box));
  EXPECT_EQ(KxVector(-2, 0, 0), box.min);
  EXPECT_EQ(KxVector(1, 5, 1), box.max);
  ASSERT_NE(nullptr, nodes->GetStoredBoundingBox(&stored));
  // The flag is still set after the part's query: the box was worked out in the caller's object
  // and not stored in the nodes.
  EXPECT_EQ(1, stored.flag);
  // Back to two nodes, which the count of node normals below relies on.
  nodes->RemoveNode(2);

  ASSERT_TRUE(display->SetConstantNormal(KxVector(0, 1, 0), 3));
  EXPECT_EQ(2, display->GetNumNodeNormals());
  EXPECT_EQ(3, display->GetNumPolygonNormals());
  // Byte 7 is y of the third and last normal; a component of 1 packs to 127.
  EXPECT_EQ(127, display->GetPolygonNormals()->GetData()[3 * 2 + 1]);
  // A polygon count of zero deletes the node normals as well, although the nodes are still there.
  ASSERT_TRUE(display->SetConstantNormal(KxVector(0, 1, 0), 0));
  EXPECT_EQ(nullptr, display->GetNodeNormals());
  EXPECT_EQ(nullptr, display->GetPolygonNormals());
  EXPECT_EQ(nullptr, KxGetDisplayNodes(nullptr));
}

// Elements become polygons through the element-type table; reserving by the counts and
// adding must agree.
TEST(KxPartIFSTest, ElementPolygons)
{
  int elementNodes[20];
  // The offset of 100 lets a polygon's node list show which local node was picked: 102 is local
  // node 2.
  for (int i = 0; i < 20; i++) elementNodes[i] = 100 + i;
  struct Case {
    int type, surface;
    bool cornerOnly;
    int polygons, nodes;
  } cases[] = {
      {kQuad8, -1, false, 6, 18},
      {kQuad8, 0, true, 1, 4},
      {kHexahedron20, 2, false, 6, 18},
      {kBeam3, -1, true, 1, 2},
      {kBeam3, -1, false, 2, 4},
      {KX_ELEMENT_TYPE_UNKNOWN, -1, false, 0, 0},
      {KX_ELEMENT_TYPE_NULL, -1, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int polygons = -1, nodes = -1;
    KxElementTypeGetPolygonCounts(c.type, c.surface, &polygons, &nodes, c.cornerOnly);
    // For these two types the reported counts are not checked, only that adding succeeds and
    // yields no polygons.
    if (c.type != KX_ELEMENT_TYPE_UNKNOWN && c.type != KX_ELEMENT_TYPE_NULL) {
      EXPECT_EQ(c.polygons, polygons);
      EXPECT_EQ(c.nodes, nodes);
    }
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    ASSERT_TRUE(ifs->Allocate(c.polygons, c.nodes, true, 0, true, false, false));
    ASSERT_TRUE(
        KxElementTypeAddPolygons(c.type, elementNodes, ifs.get(), 7, c.surface, c.cornerOnly));
    ASSERT_EQ(c.polygons, ifs->GetNumPolygons());
    EXPECT_EQ(c.nodes, ifs->GetNumPolygonNodes());
    for (int i = 0; i < c.polygons; i++) EXPECT_EQ(7, ifs->GetPolygonElement(i));
  }

  KxRefPtr<KxPartIFS> quad(new KxPartIFS);
  ASSERT_TRUE(quad->Allocate(1, 4, true, 0, true, false, false));
  ASSERT_TRUE(KxElementTypeAddPolygons(kQuad8, elementNodes, quad.get(), 0, 0, true));
  // With corners only, the face is one quadrilateral over the first four nodes; otherwise it is
  // split into six triangles with 18 entries.
  EXPECT_EQ((std::vector<int>{100, 101, 102, 103}), Nodes(*quad, 0));
  EXPECT_EQ(0, quad->GetPolygonFace(0));

  KxRefPtr<KxPartIFS> face(new KxPartIFS);
  ASSERT_TRUE(face->Allocate(6, 18, true, 0, true, false, false));
  ASSERT_TRUE(KxElementTypeAddPolygons(kHexahedron20, elementNodes, face.get(), 0, 2, false));
  for (int i = 0; i < 6; i++) EXPECT_EQ(2, face->GetPolygonFace(i));

  KxRefPtr<KxPartIFS> beam(new KxPartIFS);
  ASSERT_TRUE(beam->Allocate(2, 4, true, 0, true, false, false));
  ASSERT_TRUE(KxElementTypeAddPolygons(kBeam3, elementNodes, beam.get(), 0, -1, true));
  // The middle node of the beam is local node 1, so the corner form joins 0 and 2 directly.
  EXPECT_EQ((std::vector<int>{100, 102}), Nodes(*beam, 0));
  // A line has no element face, which is stored as 255.
  EXPECT_EQ(255, beam->GetPolygonFace(0));
  // A further call appends: polygon 0 stays, and the two halves through the middle node follow as
  // 1 and 2.
  ASSERT_TRUE(KxElementTypeAddPolygons(kBeam3, elementNodes, beam.get(), 0, -1, false));
  EXPECT_EQ((std::vector<int>{100, 101}), Nodes(*beam, 1));
  EXPECT_EQ((std::vector<int>{101, 102}), Nodes(*beam, 2));
}

}  // namespace
