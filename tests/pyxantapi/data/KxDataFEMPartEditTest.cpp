// Editing a loaded FEM part with result upkeep: over two states sharing one geometry,
// every per-part result (scalars in every element layout, a vector, an element result,
// displaced positions) follows each edit with new items undefined and old values in
// place; counters; checks that change nothing; a result that cannot follow is dropped.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxElement.h"
#include "KxError.h"
#include "KxNodeInfo.h"
#include "KxNodes.h"

namespace {

const int kEditStates = 2;

// Packs state, ID and position into one number, so a misplaced value shows where it came from:
// state 1, element 12, position 3 gives 101203. Positions must stay below 100 to keep tags
// distinct, and the tags used here are small enough for a float to hold exactly, which lets the
// tests compare with EXPECT_EQ.
float EditTag(int state, int id, int q)
{
  return float(state * 100000 + id * 100 + q);
}

// Identities of the part before an edit: node IDs, element user IDs and node lists.
struct EditSnapshot {
  // The keys double as the set of nodes that existed before the edit: an ID missing here marks a
  // new node in ExpectLayout.
  std::map<int, KxVector> displaced[kEditStates];  // node ID -> displaced position
  // Kept for comparing addresses. A record may be gone after its element is deleted, so these
  // pointers must not be dereferenced after an edit.
  std::map<int, const KxDataElementResult1D*> records[kEditStates];  // user ID -> record
  // Holds node IDs instead of indices, because inserting or deleting a node shifts the indices but
  // not the IDs.
  std::map<int, std::vector<int>> elementNodeIDs;                    // user ID -> node IDs
};

// Both states' models point to the same geometry, so a single edit through part has to be carried
// into two sets of results. The constructor builds everything and takes the snapshot; a test then
// edits and calls ExpectLayout.
struct EditModel {
  KxDatabase db;
  KxRefPtr<KxDataFEMGeometry> geometry;
  KxRefPtr<KxDataFEMPart> part;
  EditSnapshot before;

  EditModel();
  // Takes the position of the state, counted from 0, while the state's own ID is s + 1; the 1
  // passed on is the ID every model gets in the constructor.
  KxDataFEMModel& Model(int s) const { return *db.GetStateAt(s)->GetModel(1); }
  int NodeID(int j) const { return (*part->GetNodes()->GetIDArray())[j]; }
  int UserID(int e) const { return (*part->GetElements()->GetUserIDs())[e]; }
  void TakeSnapshot();
  void ExpectLayout(const std::string& what) const;
};

EditModel::EditModel()
{
  KxError::SetReporting(false);
  geometry = KxRefPtr<KxDataFEMGeometry>(new KxDataFEMGeometry);
  geometry->SetID(4);
  part = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  part->SetID(1);
  // A unit hexahedron (nodes 0..7), a quadrilateral and a triangle beside it; node 11 is
  // used by no element.
  const KxVector xyz[13] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                            {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0},
                            {3, 0, 0}, {5, 5, 5}, {2, 0, 1}};
  // Node IDs are 100 plus the index until an edit shifts the indices, so ID 101 starts out as node
  // 1. The result tags below rely on this.
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  for (int j = 0; j < 13; j++) nodes->AddNode(xyz[j], 100 + j);
  part->SetNodes(nodes.get());
  KxRefPtr<KxDataFEMElements> elements(new KxDataFEMElements);
  // These are node indices. The quadrilateral shares nodes 1 and 2 with the hexahedron and nodes 8
  // and 9 with the triangle, so deleting one node can take two elements with it. Indices 11 and 12
  // appear in no list, so removing unused nodes leaves 13 - 2 = 11.
  const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7}, quad[4] = {1, 8, 9, 2}, tri[3] = {8, 10, 9};
  KxElement records[3];
  // The user IDs 11, 12 and 13 must stay consecutive in element order, since the values below are
  // tagged with 11 + e.
  records[0].Set(9, hex, 8, 11, -1);
  records[1].Set(4, quad, 4, 12, -1);
  records[2].Set(2, tri, 3, 13, -1);
  // An ASSERT_ macro returns from its function and cannot be used in a constructor, so a failure
  // here is recorded and building goes on.
  EXPECT_TRUE(elements->AddElement(records, 3));
  part->SetElements(elements.get());
  geometry->AddPart(part.get());

  for (int s = 0; s < kEditStates; s++) {
    KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
    model->SetID(1);
    model->SetGeometry(geometry.get());
    const KxDataFEMElements& el = *part->GetElements();
    // Mapping 1 holds a value per node, 2 per element, 3 per element node, 4 per face and 5 per
    // node of each face. With the three elements above, mapping 3 has 8 + 4 + 3 = 15 values and
    // mapping 5 has 24 + 4 + 3 = 31.
    for (int mapping = 1; mapping <= 5; mapping++) {
      KxRefPtr<KxDataPartScalarResult> values(new KxDataPartScalarResult);
      values->SetResultMapping(mapping);
      if (mapping == 1)
        for (int j = 0; j < 13; j++) values->AddValue(EditTag(s, 100 + j, 0));
      // The test on mapping sits in the loop condition, so the nodal layout filled just above gets
      // no element values.
      for (int e = 0; mapping > 1 && e < el.GetNumElements(); e++) {
        const int n = mapping == 2   ? 1
                      : mapping == 3 ? el.GetNumElementNodes(e)
                      : mapping == 4 ? el.GetNumElementSurfaces(e)
                                     : el.GetNumElementSurfaceNodes(e);
        for (int q = 0; q < n; q++) values->AddValue(EditTag(s, 11 + e, q));
      }
      KxRefPtr<KxDataScalarResult> result(new KxDataScalarResult);
      // The mapping number is also the result's key, by which the tests look it up; the vector,
      // element result and displacements continue with 6, 7 and 8.
      result->SetResultID(KxIntCoord2D(mapping, -1));
      result->AddPartResult(values.get());
      model->AddScalarResult(result.get());
    }
    KxRefPtr<KxDataPartVectorResult> vectors(new KxDataPartVectorResult);
    vectors->SetResultMapping(1);
    // Just the x component carries the tag, and it is the one ExpectLayout compares.
    for (int j = 0; j < 13; j++) vectors->AddVector(KxVector(EditTag(s, 100 + j, 0), 1, 2));
    KxRefPtr<KxDataVectorResult> vector(new KxDataVectorResult);
    vector->SetResultID(KxIntCoord2D(6, -1));
    vector->AddPartResult(vectors.get());
    model->AddVectorResult(vector.get());
    KxRefPtr<KxDataPartElementResult> perElement(new KxDataPartElementResult);
    // The records stay empty: what counts is that each element has its own object, recognised
    // later by its address.
    for (int e = 0; e < 3; e++) perElement->Add1DResult(new KxDataElementResult1D);
    KxRefPtr<KxDataElementResult> elementResult(new KxDataElementResult);
    elementResult->SetKey(KxIntCoord2D(7, -1));
    elementResult->AddPartResult(perElement.get());
    model->AddElementResult(elementResult.get());
    KxRefPtr<KxNodes> moved(new KxNodes);
    // The shift along z differs by state, 1 in the first and 2 in the second, so positions taken
    // from the wrong state would show up.
    for (int j = 0; j < 13; j++) moved->AddNode(xyz[j] + KxVector(0, 0, float(s + 1)));
    KxRefPtr<KxDataPartDisplacements> displaced(new KxDataPartDisplacements);
    displaced->SetDisplacements(moved.get());
    KxRefPtr<KxDataDisplacements> displacements(new KxDataDisplacements);
    displacements->SetID(8);
    displacements->AddPartDisplacements(displaced.get());
    model->AddDisplacements(displacements.get());
    KxDataState* state = new KxDataState;
    state->SetID(s + 1);
    state->AddModel(model.get());
    db.GetStates()->Add(state);
  }
  // Must come last, as it reads the results through the database and the states have to be in it
  // by now.
  TakeSnapshot();
}

void EditModel::TakeSnapshot()
{
  // Starts from empty maps; otherwise a second call would append node IDs to the lists already
  // stored.
  before = EditSnapshot();
  const KxDataFEMElements& el = *part->GetElements();
  for (int e = 0; e < el.GetNumElements(); e++) {
    std::vector<int>& ids = before.elementNodeIDs[UserID(e)];
    for (int k = 0; k < el.GetNumElementNodes(e); k++)
      ids.push_back(NodeID(el.GetElementNodes(e)[k]));
  }
  for (int s = 0; s < kEditStates; s++) {
    const KxNodes& moved =
        *Model(s).GetDisplacementsAt(0)->GetPartDisplacements(0)->GetDisplacements();
    // The part's nodes and the displaced positions are matched by index, which requires both
    // arrays to be in the same order and of the same length at this point.
    for (int j = 0; j < part->GetNumNodes(); j++)
      before.displaced[s][NodeID(j)] = (*moved.GetCoordinates())[j];
    const KxDataPartElementResult& records = *Model(s).GetElementResultAt(0)->GetPartResult(0);
    for (int e = 0; e < el.GetNumElements(); e++)
      before.records[s][UserID(e)] = records.Get1DResult(e);
  }
}

// Every result of both states in the part's present layout: items of nodes and elements
// that were there before keep their values, new ones are undefined.
void EditModel::ExpectLayout(const std::string& what) const
{
  // Expected values are rebuilt from the part as it is now and looked up by ID in the snapshot, so
  // no case needs its own list. A failed ASSERT_ leaves this method but not the calling test.
  SCOPED_TRACE(what);
  const KxDataFEMElements& el = *part->GetElements();
  // Surviving elements keep their nodes through any renumbering.
  for (int e = 0; e < el.GetNumElements(); e++) {
    auto it = before.elementNodeIDs.find(UserID(e));
    if (it == before.elementNodeIDs.end()) continue;
    // An element that keeps its user ID must keep its node count too, so this method does not suit
    // an edit that changes an element's type.
    ASSERT_EQ(it->second.size(), size_t(el.GetNumElementNodes(e)));
    for (int k = 0; k < el.GetNumElementNodes(e); k++)
      EXPECT_EQ(it->second[size_t(k)], NodeID(el.GetElementNodes(e)[k])) << "element " << e;
  }
  for (int s = 0; s < kEditStates; s++) {
    SCOPED_TRACE(s);
    const KxDataFEMModel& model = Model(s);
    for (int mapping = 1; mapping <= 5; mapping++) {
      SCOPED_TRACE(mapping);
      const KxDataPartScalarResult* values =
          model.GetScalarResult(KxIntCoord2D(mapping, -1))->GetPartResult(0);
      ASSERT_NE(nullptr, values);
      // Filled in the part's current order. After inserting node ID 52 before node 1, state 0
      // expects 10000, FLT_MAX, 10100 and so on for the nodal layout.
      std::vector<float> expected;
      if (mapping == 1)
        for (int j = 0; j < part->GetNumNodes(); j++)
          expected.push_back(before.displaced[s].count(NodeID(j)) ? EditTag(s, NodeID(j), 0)
                                                                  : FLT_MAX);
      for (int e = 0; mapping > 1 && e < el.GetNumElements(); e++) {
        const int n = mapping == 2   ? 1
                      : mapping == 3 ? el.GetNumElementNodes(e)
                      : mapping == 4 ? el.GetNumElementSurfaces(e)
                                     : el.GetNumElementSurfaceNodes(e);
        // Age is judged by user ID alone, so an element replaced under its old ID counts as old
        // and must keep its values. With elements 11 and 13 deleted, state 0 expects 1200 to 1203
        // for mapping 3.
        const bool old = before.elementNodeIDs.count(UserID(e)) > 0;
        for (int q = 0; q < n; q++) expected.push_back(old ? EditTag(s, UserID(e), q) : FLT_MAX);
      }
      // The lengths have to agree before the loop below may index the values.
      ASSERT_EQ(int(expected.size()), values->GetNumResults());
      for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(expected[i], values->GetValue(int(i))) << "item " << i;
    }
    const KxDataPartVectorResult* vectors =
        model.GetVectorResult(KxIntCoord2D(6, -1))->GetPartResult(0);
    ASSERT_NE(nullptr, vectors);
    ASSERT_EQ(part->GetNumNodes(), vectors->GetNumVectors());
    const KxNodes& moved =
        *model.GetDisplacementsAt(0)->GetPartDisplacements(0)->GetDisplacements();
    ASSERT_EQ(part->GetNumNodes(), moved.GetNumNodes());
    for (int j = 0; j < part->GetNumNodes(); j++) {
      auto it = before.displaced[s].find(NodeID(j));
      const bool old = it != before.displaced[s].end();
      EXPECT_EQ(old ? EditTag(s, NodeID(j), 0) : FLT_MAX, vectors->GetVector(j).x) << j;
      // A new node is displaced by nothing: its position is its own coordinate.
      const KxVector position = old ? it->second : (*part->GetNodes()->GetCoordinates())[j];
      for (int c = 0; c < 3; c++) EXPECT_EQ(position[c], (*moved.GetCoordinates())[j][c]) << j;
    }
    const KxDataPartElementResult& records = *model.GetElementResultAt(0)->GetPartResult(0);
    ASSERT_EQ(el.GetNumElements(), records.GetNum1DResults());
    for (int e = 0; e < el.GetNumElements(); e++) {
      auto it = before.records[s].find(UserID(e));
      // A surviving element must still have the very same record object, and a new element must
      // have none.
      EXPECT_EQ(it == before.records[s].end() ? nullptr : it->second, records.Get1DResult(e)) << e;
    }
  }
}

// The y and z of 7 are fixed and x tells the nodes apart. IDs passed in must lie outside 100 to
// 112, or the node would pass for an old one.
KxNodeInfo EditNode(int id, float x)
{
  KxNodeInfo node;
  node.Set(x, 7, 7, id, -1);
  return node;
}

}  // namespace

// Every case edits a freshly built model, so the expected counts all start from 13 nodes and 3
// elements, and the order of the cases does not matter.
TEST(KxDataFEMPartEdit, ResultsFollowEveryEdit)
{
  using Edit = std::function<bool(EditModel&)>;
  const struct {
    const char* what;
    Edit edit;
    int nodes, elements;  // counts after the edit
    // Rise of the counters, not their value. Deleting node 8 removes two elements but raises the
    // element counter by 1, so it counts changes and not items.
    int nodeChanges, elementChanges;
  } cases[] = {
      {"add two nodes",
       [](EditModel& m) {
         const KxNodeInfo nodes[2] = {EditNode(50, 8), EditNode(51, 9)};
         return m.part->AddNodes(nodes, 2, true, &m.db);
       },
       15, 3, 1, 0},
      {"insert a node before node 1",
       [](EditModel& m) { return m.part->InsertNode(1, EditNode(52, 8), true, &m.db); }, 14, 3, 1,
       0},
      {"delete node 8, used by the quadrilateral and the triangle",
       [](EditModel& m) { return m.part->DeleteNode(8, true, &m.db); }, 12, 1, 1, 1},
      {"delete node ID 101 of the hexahedron and the quadrilateral",
       [](EditModel& m) { return m.part->DeleteNodeByID(101, true, &m.db); }, 12, 1, 1, 1},
      {"remove the unused node",
       [](EditModel& m) { return m.part->RemoveUnusedNodes(true, &m.db); }, 11, 3, 1, 1},
      {"add a tetrahedron by node IDs",
       [](EditModel& m) {
         // These are node IDs, which the first flag of AddElement announces; the SetElement cases
         // pass false there and give indices. All four nodes exist, so the node count stays 13.
         const int ids[4] = {100, 101, 103, 104};
         KxElement tet;
         tet.Set(7, ids, 4, 21, -1);
         return m.part->AddElement(tet, true, true, &m.db);
       },
       13, 4, 0, 1},
      {"add a quadrilateral with node records",
       [](EditModel& m) {
         // The element brings its own four nodes, giving 13 + 4 = 17. This is the one case where
         // the node counter is expected to rise by 2.
         KxNodeInfo own[4];
         for (int k = 0; k < 4; k++) own[k] = EditNode(60 + k, float(k));
         KxElement quad;
         quad.Set(4, own, 22, -1);
         return m.part->AddElements(&quad, 1, false, true, &m.db);
       },
       17, 4, 2, 1},
      {"delete elements 2 and 0, one of them named twice",
       [](EditModel& m) {
         // The part accepts a list that is unsorted and has repeats: 2, 0, 2 removes two elements
         // and leaves the one with user ID 12. The element block's own DeleteElements, tested at
         // the end, refuses an unordered list.
         KxIntArray indices;
         for (int e : {2, 0, 2}) indices.Add(e);
         return m.part->DeleteElements(indices, true, &m.db);
       },
       13, 1, 0, 1},
      {"delete element by user ID 12",
       [](EditModel& m) { return m.part->DeleteElementByUserID(12, true, &m.db); }, 13, 2, 0, 1},
      {"replace the quadrilateral by one of the same type",
       [](EditModel& m) {
         // Same nodes, type and user ID as before, so the snapshot still applies and the old
         // values must survive the replacement.
         const int quad[4] = {1, 8, 9, 2};
         KxElement same;
         same.Set(4, quad, 4, 12, -1);
         return m.part->SetElement(1, same, false, true, &m.db);
       },
       13, 3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditModel m;
    // Read after the model is built, because setting it up may already have moved the counters.
    const int nodeChanges = m.part->GetNodeChangeCount();
    const int elementChanges = m.part->GetElementChangeCount();
    // A failure here ends the whole test, so later cases in the table are not run.
    ASSERT_TRUE(c.edit(m));
    EXPECT_EQ(c.nodes, m.part->GetNumNodes());
    EXPECT_EQ(c.elements, m.part->GetNumElements());
    EXPECT_EQ(c.nodeChanges, m.part->GetNodeChangeCount() - nodeChanges);
    EXPECT_EQ(c.elementChanges, m.part->GetElementChangeCount() - elementChanges);
    m.ExpectLayout(c.what);
  }
}

TEST(KxDataFEMPartEdit, TypeChangeMovesValuesAtTheElementStart)
{
  // The quadrilateral (element 1) becomes a triangle: one value fewer per element node
  // and per face node, taken at the element's start; per face nothing changes.
  EditModel m;
  const int tri[3] = {1, 8, 9};
  KxElement triangle;
  triangle.Set(2, tri, 3, 12, -1);
  ASSERT_TRUE(m.part->SetElement(1, triangle, false, true, &m.db));
  for (int s = 0; s < kEditStates; s++) {
    const KxDataFEMModel& model = m.Model(s);
    const KxDataPartScalarResult& corners =
        *model.GetScalarResult(KxIntCoord2D(3, -1))->GetPartResult(0);
    ASSERT_EQ(8 + 3 + 3, corners.GetNumResults());
    // In state 0 the quadrilateral held 1200 to 1203 at items 8 to 11. The first one goes, so
    // items 8 to 10 now read 1201, 1202, 1203, and the triangle's 1300 moves from item 12 to 11.
    for (int q = 0; q < 3; q++) EXPECT_EQ(EditTag(s, 12, q + 1), corners.GetValue(8 + q));
    EXPECT_EQ(EditTag(s, 13, 0), corners.GetValue(11));
    const KxDataPartScalarResult& faces =
        *model.GetScalarResult(KxIntCoord2D(4, -1))->GetPartResult(0);
    EXPECT_EQ(6 + 1 + 1, faces.GetNumResults());
    const KxDataPartScalarResult& faceNodes =
        *model.GetScalarResult(KxIntCoord2D(5, -1))->GetPartResult(0);
    EXPECT_EQ(24 + 3 + 3, faceNodes.GetNumResults());
    // The hexahedron takes items 0 to 23, so item 24 is the first of the changed element; its old
    // first value, position 0, is the one removed.
    EXPECT_EQ(EditTag(s, 12, 1), faceNodes.GetValue(24));
  }
}

TEST(KxDataFEMPartEdit, RefusedEditsChangeNothing)
{
  using Edit = std::function<bool(EditModel&)>;
  // Valid node indices are 0 to 12 and element indices 0 to 2, so the deletes past the end use the
  // first invalid number. Insertion is tried at 14, since 13 is the place right after the last
  // node.
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"delete node -1", [](EditModel& m) { return m.part->DeleteNode(-1, true, &m.db); }},
      {"delete node past the end",
       [](EditModel& m) { return m.part->DeleteNode(13, true, &m.db); }},
      {"delete an unknown node ID",
       [](EditModel& m) { return m.part->DeleteNodeByID(999, true, &m.db); }},
      {"insert a node past the end",
       [](EditModel& m) { return m.part->InsertNode(14, EditNode(70, 0), true, &m.db); }},
      {"delete no elements",
       [](EditModel& m) { return m.part->DeleteElements(KxIntArray(), true, &m.db); }},
      {"delete an element past the end",
       [](EditModel& m) {
         // Index 0 is valid and 3 is not. The whole list has to be refused, without deleting
         // element 0 first.
         KxIntArray indices;
         indices.Add(0);
         indices.Add(3);
         return m.part->DeleteElements(indices, true, &m.db);
       }},
      {"delete an unknown element user ID",
       [](EditModel& m) { return m.part->DeleteElementByUserID(99, true, &m.db); }},
      {"set an element past the end",
       [](EditModel& m) {
         // The node indices are all valid, which leaves the element index 3 as the reason for
         // refusal.
         const int tri[3] = {0, 1, 2};
         KxElement e;
         e.Set(2, tri, 3, 30, -1);
         return m.part->SetElement(3, e, false, true, &m.db);
       }},
      {"set an element with a node index past the nodes",
       [](EditModel& m) {
         // Here the element index is valid and node index 13 is one past the last.
         const int tri[3] = {0, 1, 13};
         KxElement e;
         e.Set(2, tri, 3, 30, -1);
         return m.part->SetElement(2, e, false, true, &m.db);
       }},
      {"add elements, one with an unknown node ID",
       [](EditModel& m) {
         // The good element comes first, so adding elements as they are checked would leave it
         // behind when the second one fails.
         const int good[3] = {100, 101, 102}, bad[3] = {100, 101, 999};
         KxElement e[2];
         e[0].Set(2, good, 3, 31, -1);
         e[1].Set(2, bad, 3, 32, -1);
         return m.part->AddElements(e, 2, true, true, &m.db);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditModel m;
    const int counters[2] = {m.part->GetNodeChangeCount(), m.part->GetElementChangeCount()};
    EXPECT_FALSE(c.edit(m));
    EXPECT_EQ(13, m.part->GetNumNodes());
    EXPECT_EQ(3, m.part->GetNumElements());
    EXPECT_EQ(counters[0], m.part->GetNodeChangeCount());
    EXPECT_EQ(counters[1], m.part->GetElementChangeCount());
    // With no new items, this requires every result to be exactly as it was built.
    m.ExpectLayout(c.what);
  }
}

TEST(KxDataFEMPartEdit, ResultThatCannotFollowIsDropped)
{
  // State 2's per-element values are one short already: deleting an element cannot keep
  // them in line, so they go, the call says so, and everything else follows the edit.
  EditModel m;
  KxDataScalarResult& broken = *m.Model(1).GetScalarResult(KxIntCoord2D(2, -1));
  // Leaves two values for three elements, so values and elements can no longer be paired.
  broken.GetPartResult(0)->GetValues()->Remove(2, 1);
  KxIntArray first;
  first.Add(0);
  // False does not mean refused here: the element is deleted all the same, as the next line
  // checks, and the return value reports the lost result.
  EXPECT_FALSE(m.part->DeleteElements(first, true, &m.db));
  EXPECT_EQ(2, m.part->GetNumElements());
  // The values for this part are gone, while the scalar result that held them stays in the model
  // and can still be asked.
  EXPECT_EQ(nullptr, broken.GetPartResult(0));
  const KxDataPartScalarResult& kept =
      *m.Model(0).GetScalarResult(KxIntCoord2D(2, -1))->GetPartResult(0);
  // The same result in the other state is complete and follows normally: 1100, 1200, 1300 becomes
  // 1200, 1300.
  ASSERT_EQ(2, kept.GetNumResults());
  EXPECT_EQ(EditTag(0, 12, 0), kept.GetValue(0));
  const KxDataPartScalarResult& corners =
      *m.Model(1).GetScalarResult(KxIntCoord2D(3, -1))->GetPartResult(0);
  // Other layouts in the damaged state are kept as well: without the hexahedron's 8 values, 4 + 3
  // remain, starting with 101200.
  ASSERT_EQ(4 + 3, corners.GetNumResults());
  EXPECT_EQ(EditTag(1, 12, 0), corners.GetValue(0));
}

TEST(KxDataFEMElementsDeleteList, OnePassMatchesDeletingOneByOne)
{
  // Mixed types with user IDs; the same elements deleted through the
  // list and one by one from the highest down leave the same block.
  KxRefPtr<KxDataFEMElements> a(new KxDataFEMElements);
  const int quad[4] = {0, 1, 2, 3}, tri[3] = {1, 2, 4}, beam[2] = {4, 5},
            hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  KxElement records[6];
  records[0].Set(4, quad, 4, 10, -1);
  records[1].Set(2, tri, 3, 11, -1);
  records[2].Set(0, beam, 2, 12, -1);
  records[3].Set(9, hex, 8, 13, -1);
  records[4].Set(2, tri, 3, 14, -1);
  records[5].Set(0, beam, 2, 15, -1);
  ASSERT_TRUE(a->AddElement(records, 6));
  // The copy has to be made before any deletion and must be independent of the original, or the
  // two ways of deleting would act on one block.
  KxRefPtr<KxDataFEMElements> b(a->Clone());
  ASSERT_NE(nullptr, b.get());
  KxIntArray list;
  // The list is in rising order, as this method demands. It covers the first element and two
  // neighbours, and leaves user IDs 11, 12 and 15.
  for (int e : {0, 3, 4}) list.Add(e);
  ASSERT_TRUE(a->DeleteElements(list));
  // Going from the highest index down keeps the remaining indices valid; deleting 0 first would
  // turn the old element 4 into 3.
  for (int e : {4, 3, 0}) ASSERT_TRUE(b->DeleteElement(e));
  ASSERT_EQ(b->GetNumElements(), a->GetNumElements());
  EXPECT_TRUE(a->GetConnectivity() == b->GetConnectivity());
  EXPECT_TRUE(a->GetStartIndices() == b->GetStartIndices());
  EXPECT_TRUE(*a->GetUserIDs() == *b->GetUserIDs());
  for (int e = 0; e < a->GetNumElements(); e++)
    EXPECT_EQ(b->GetElementType(e), a->GetElementType(e));
  // A list out of order or out of range changes nothing.
  KxIntArray bad;
  // Both indices are in range for the three elements left, so the order alone causes the refusal.
  bad.Add(2);
  bad.Add(1);
  EXPECT_FALSE(a->DeleteElements(bad));
  // Empties the list, so that the next refusal comes from index 3, one past the last element, and
  // not from the old order.
  bad.Free();
  bad.Add(3);
  EXPECT_FALSE(a->DeleteElements(bad));
  EXPECT_EQ(3, a->GetNumElements());
}
