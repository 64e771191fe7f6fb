/*
 * Builds small KxFx archives in memory and checks how the reader turns stored geometry records
 * into parts with nodes, elements or face sets. WriteGeometryArchive writes one fixed set of
 * blocks, right and wrong ones side by side, and the caller's part entries decide which of them a
 * test reaches. A test then opens the memory file, sends a Request for a geometry, state and
 * model, and compares the parts or the error record. Part entries refer to element or face-set
 * blocks, which in turn refer to a node block, so one bad ID at either step makes the request
 * fail. The last test writes its own archive, where two parts share one element block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxElementExpansionManager.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPartIFS.h"
#include "KxVector.h"

namespace kxfxgeotest {

// Gives the error text for the message of a failed assertion. An object without an error record
// yields a placeholder, so this can be streamed after a call that succeeded.
std::string GeoErr(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? ToUtf8(e->GetText()) : std::string("(no error)");
}

// Copies the array into a vector so that gtest can compare it and print both sides. A null array
// becomes an empty vector, so a missing array shows up as a mismatch with the expected values and
// not as a crash.
std::vector<int> GeoVec(const KxIntArray* a)
{
  return a ? std::vector<int>(a->GetData(), a->GetData() + a->GetCount()) : std::vector<int>{};
}

// Nodes 0..9 (IDs 100..109) in block 1; element blocks 2 (indices 7 3 7), 3 (IDs 105 101
// 102), 4 (IDs 99 101 102), 6 (no node block), 7 (node block 8, missing) and the beams
// 8 to 10; face set 5
// (indices 2 4 6). The Geometry block lists the given part entries under state 7, or, in
// the newer form, slot 0 with element block 2 and slot 1 with element block 3 under
// state 10.
void WriteGeometryArchive(KxZipMemFile* file, const std::vector<KxFxGeometryPart>& parts,
                          bool newer)
{
  // The ASSERT macros leave the enclosing function with a plain return, which is why this writer
  // has to return void.
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
  // The nodes lie so that the x coordinate equals the node's index; the first test relies on this
  // to tell which source node a compacted node came from.
  kxfxarchive::WriteNodeLine(db, 1, 10, 2.0f, 100);
  // One element block of the fixed set. A nodeBlock of -1 leaves the block without a node block,
  // and byID says that the connectivity holds node IDs, so that 105 means index 5 because the IDs
  // start at 100.
  struct ElementSpec {
    int id;
    int nodeBlock;
    bool byID;
    std::vector<int> connectivity;
  };
  for (const ElementSpec& e :
       {ElementSpec{2, 1, false, {7, 3, 7}}, ElementSpec{3, 1, true, {105, 101, 102}},
        ElementSpec{4, 1, true, {99, 101, 102}}, ElementSpec{6, -1, false, {0, 1, 2}},
        ElementSpec{7, 8, false, {0, 1, 2}}}) {
    KxRefPtr<KxFxElementBlock> block(new KxFxElementBlock(&db, e.id));
    block->SetNodeBlockID(e.nodeBlock);
    block->SetMapToNodeIDs(e.byID);
    auto group = KxFxElementBlock::CreateElementGroup();
    // Elements of type 2 take three connectivity entries here: one element with three entries, and
    // further down two beams with six.
    group->m_iElementType = 2;
    group->m_iNumElements = 1;
    for (int n : e.connectivity) group->m_aConnectivity.Add(n);
    ASSERT_TRUE(block->AddElementGroup(group));
    ASSERT_TRUE(block->WriteBlock()) << GeoErr(*block);
  }
  // Beams on cross sections 4 (a pipe, an unknown shape, a box): block 8 right, block 9
  // with one eccentricity short, block 10 on a cross-sections block that is missing.
  {
    KxRefPtr<KxFxCrossSectionsBlock> sections(new KxFxCrossSectionsBlock(&db, 4));
    // The sections take slots 0, 1 and 2 in this order. The unknown shape sits in the middle on
    // purpose: if the reader dropped it, the box would slide from slot 2 to slot 1 and the beams'
    // mapping would point past the end.
    for (int type : {1, 12, 2}) {
      std::unique_ptr<KxFxCrossSection> section(new KxFxCrossSection);
      section->m_iType = type;
      for (float v : {0.0f, 0.0f, 2.0f, 0.25f, 1.0f}) section->m_aValues.Add(v);
      ASSERT_GE(sections->AddCrossSection(std::move(section)), 0);
    }
    ASSERT_TRUE(sections->WriteBlock());
  }
  for (int id : {8, 9, 10}) {
    KxRefPtr<KxFxElementBlock> beams(new KxFxElementBlock(&db, id));
    beams->SetNodeBlockID(1);
    // Only cross-sections block 4 is written, so the reference to 9 in block 10 can't be resolved.
    beams->SetCrossSectionsID(id == 10 ? 9 : 4);
    beams->SetNumEccPerElement(2);
    auto group = KxFxElementBlock::CreateElementGroup();
    group->m_iElementType = 2;
    group->m_iNumElements = 2;
    for (int n : {0, 1, 2, 1, 2, 3}) group->m_aConnectivity.Add(n);
    // One mapping entry and one direction per element: element 0 uses slot 0 and direction z,
    // element 1 uses slot 2 and direction y.
    group->m_aCrossSectionMapping.Add(0);
    group->m_aCrossSectionMapping.Add(2);
    group->m_aDirections.Add(KxVector(0, 0, 1));
    group->m_aDirections.Add(KxVector(0, 1, 0));
    // Two elements with two eccentricities each need four vectors; block 9 gets three. The x value
    // is the running index, so entry 1 of element 1 is number 1 * 2 + 1 = 3 and has x = 3.
    for (int k = 0; k < (id == 9 ? 3 : 4); ++k) group->m_aEccentricities.Add(KxVector(k, 0, 0));
    ASSERT_TRUE(beams->AddElementGroup(group));
    ASSERT_TRUE(beams->WriteBlock()) << GeoErr(*beams);
  }
  KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 5));
  faces->SetNodeBlockID(1);
  // Room for one polygon with three connectivity entries, which the single triangle below fills.
  ASSERT_TRUE(faces->Allocate(1, 3, false));
  const int triangle[] = {2, 4, 6};
  ASSERT_TRUE(faces->AddPolygon(triangle, 3, -1));
  ASSERT_TRUE(faces->WriteBlock());
  // The newer form writes its own fixed part references and leaves the parts argument unread, so
  // callers pass an empty list with it.
  if (newer) {
    KxRefPtr<KxFxGeometryBlock_KxFx3> g(new KxFxGeometryBlock_KxFx3(&db, 1));
    // Two geometry slots per state; the first argument of AddPartRef below picks the slot, and the
    // part IDs 20 and 30 tell the slots apart in the result.
    g->SetGeometryCountPerState(2);
    KxFxGeometryState_KxFx3* state = g->AddState(10);
    state->AddPartRef(0, KxFxPartRef{20, 2, KX_FX_BLOCK_ELEMENTS});
    state->AddPartRef(1, KxFxPartRef{30, 3, KX_FX_BLOCK_ELEMENTS});
    ASSERT_TRUE(g->WriteBlock());
  } else {
    KxRefPtr<KxFxGeometryBlock> geometry(new KxFxGeometryBlock(&db, 1));
    ASSERT_TRUE(geometry->SetNumStates(1));
    geometry->GetState(0)->m_iStateID = 7;
    geometry->GetState(0)->m_iGeometryID = 1;
    for (const KxFxGeometryPart& p : parts) {
      // The state holds its parts through unique_ptr, so each entry of the caller's list is copied
      // into a part of its own.
      std::unique_ptr<KxFxGeometryPart> part(new KxFxGeometryPart(p));
      geometry->GetState(0)->m_apParts.push_back(std::move(part));
    }
    ASSERT_TRUE(geometry->WriteBlock());
  }
  // WriteTOC follows the last WriteBlock and precedes Close; keep this order when adding blocks.
  ASSERT_TRUE(db.WriteTOC());
  ASSERT_TRUE(access.Close());
}

// A part ID of -1 leaves the numbering to the reader, which then uses the position plus one: the
// entry at index 0 becomes part 1.
KxFxGeometryPart Entry(int partID, int blockID, int type)
{
  KxFxGeometryPart part;
  part.m_iPartID = partID;
  part.m_iBlockID = blockID;
  part.m_iBlockType = type;
  return part;
}

// The geometry ID is the one the result will carry; it need not match the ID stored in the
// archive. The model ID matters in the newer form, where it selects the slot.
KxFEMGeometrySpec Request(int geometryID, int stateID, int modelID)
{
  KxFEMGeometrySpec spec;
  spec.SetGeometryID(geometryID);
  spec.SetStateID(stateID);
  spec.SetModelID(modelID);
  return spec;
}

}  // namespace kxfxgeotest

using namespace kxfxgeotest;

// One geometry with an element part by index, a face-set part and an element part by
// node ID: compacted nodes in node-block order, rewritten connectivity, source records.
TEST(KxDataKxFxInterfaceGeometry, PartsWithCompactedNodesAndSourceRecords)
{
  // Declared before the reader, so it is destroyed after it. The same order holds in the other
  // tests.
  KxFxMemFile mem;
  WriteGeometryArchive(
      mem.file,
      {Entry(-1, 2, KX_FX_BLOCK_ELEMENTS), Entry(-1, 5, KX_FX_BLOCK_INDEXED_FACE_SET),
       Entry(8, 3, KX_FX_BLOCK_ELEMENTS)},
      false);
  KxDataKxFxInterface reader(nullptr);
  ASSERT_TRUE(reader.Open(mem.file, 1)) << GeoErr(reader);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  // The single state entry (ID 7) serves state 3.
  ASSERT_TRUE(reader.GetGeometry(Request(4, 3, 1), geometry.get(), nullptr)) << GeoErr(reader);
  // The ID comes from the request, not from the stored record, which has geometry ID 1.
  EXPECT_EQ(geometry->GetID(), 4);
  ASSERT_EQ(geometry->GetNumParts(), 3);

  // What a part must look like: sources holds the node-block index of each compacted node, and
  // nodeIDs the matching IDs, 100 more than the index. A block ID of -1 means that the part
  // doesn't come from that kind of block.
  struct Expect {
    int id;
    std::vector<int> connectivity;
    std::vector<int> sources;
    std::vector<int> nodeIDs;
    int elementBlock, faceSetBlock;
  };
  // Compaction keeps the used nodes in rising index order, each once. Block 2 has 7 3 7, so the
  // nodes are 3 and 7, and the connectivity becomes 1 0 1. Block 3 has the IDs 105 101 102, which
  // are the indices 5 1 2; the nodes become 1 2 5 and the connectivity 2 0 1. The first two
  // entries have no part ID and get 1 and 2, the third keeps its 8.
  const std::vector<Expect> expected = {
      {1, {1, 0, 1}, {3, 7}, {103, 107}, 2, -1},
      {2, {0, 1, 2}, {2, 4, 6}, {102, 104, 106}, -1, 5},
      {8, {2, 0, 1}, {1, 2, 5}, {101, 102, 105}, 3, -1},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Expect& e = expected[static_cast<size_t>(i)];
    KxDataFEMPart* part = geometry->GetPart(i);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetID(), e.id);
    ASSERT_NE(part->GetNodes(), nullptr);
    EXPECT_EQ(GeoVec(part->GetNodes()->GetSourceIndexArray()), e.sources);
    EXPECT_EQ(GeoVec(part->GetNodes()->GetIDArray()), e.nodeIDs);
    EXPECT_EQ((*part->GetNodes()->GetCoordinates())[0].x, static_cast<float>(e.sources[0]));
    EXPECT_EQ(part->GetSource().elementBlockID, e.elementBlock);
    EXPECT_EQ(part->GetSource().faceSetBlockID, e.faceSetBlock);
    EXPECT_EQ(part->GetSource().nodeBlockID, 1);
    EXPECT_EQ(part->GetSource().elementGroup, -1);
    // Exactly one of the two block IDs is set per row, so this decides whether the part must carry
    // elements or a face set.
    if (e.elementBlock > 0) {
      ASSERT_NE(part->GetElements(), nullptr);
      EXPECT_EQ(GeoVec(&part->GetElements()->GetConnectivity()), e.connectivity);
    } else {
      ASSERT_NE(part->GetPartIFS(), nullptr);
      EXPECT_EQ(GeoVec(part->GetPartIFS()->GetConnects()), e.connectivity);
      EXPECT_EQ(part->GetElements(), nullptr);
    }
  }
  // Element and node data are let go; the next geometry reads them again.
  EXPECT_FALSE(reader.GetActiveDatabase()->GetBlock(KX_FX_BLOCK_ELEMENTS, 2)->IsLoaded());
  EXPECT_FALSE(reader.GetActiveDatabase()->GetBlock(KX_FX_BLOCK_NODES, 1)->IsLoaded());
  KxRefPtr<KxDataFEMGeometry> again(new KxDataFEMGeometry);
  // This time the state is asked for by its own ID, 7, and the data released above has to be
  // loaded again.
  ASSERT_TRUE(reader.GetGeometry(Request(5, 7, 1), again.get(), nullptr)) << GeoErr(reader);
  EXPECT_EQ(again->GetNumParts(), 3);
  // A second request builds new parts; it doesn't hand out those of the first geometry.
  EXPECT_NE(again->GetPart(0), geometry->GetPart(0));
}

// Every refusal of a geometry, with its code and text.
TEST(KxDataKxFxInterfaceGeometry, BadPartEntriesAndReferencesAreRefused)
{
  struct Case {
    const char* what;
    std::vector<KxFxGeometryPart> parts;
    int code;
    const char* text;
  };
  // The part ID clash comes from automatic numbering: entry 0 without an ID becomes part 1, and
  // entry 2 then asks for 1 explicitly. The missing element block is reported with ID -1, the ID
  // as stored. For the short eccentricities the group index in the message counts from 1, since
  // the block's only group is called 1.
  const std::vector<Case> cases = {
      {"part ID twice",
       {Entry(-1, 2, KX_FX_BLOCK_ELEMENTS), Entry(-1, 5, KX_FX_BLOCK_INDEXED_FACE_SET),
        Entry(1, 3, KX_FX_BLOCK_ELEMENTS)},
       1200,
       "Could not add part (Idx 2 ID 1) to geometry. The part ID is not unique. (DB ID 1)"},
      {"node ID the block lacks",
       {Entry(1, 4, KX_FX_BLOCK_ELEMENTS)},
       1200,
       "Node block (block ID 1) referenced by element block (block ID 4) does not contain node "
       "ID 99. (DB ID 1)"},
      {"missing face set",
       {Entry(3, 9, KX_FX_BLOCK_INDEXED_FACE_SET)},
       1210,
       "The geometry part (Idx 0, ID 3) refers to an IFS block with ID 9 which does not exist. "
       "(DB ID 1)"},
      {"missing element block",
       {Entry(-1, 11, KX_FX_BLOCK_ELEMENTS)},
       1210,
       "The geometry part (Idx 0, ID -1) refers to an element block with ID 11 which does not "
       "exist. (DB ID 1)"},
      // The Geometry block itself refuses a part on another block type when it is read.
      {"other block type",
       {Entry(4, 1, KX_FX_BLOCK_NODES)},
       1251,
       "Only Elements and Indexed face sets are allowed in geometry spec"},
      {"element block without node block",
       {Entry(1, 6, KX_FX_BLOCK_ELEMENTS)},
       1200,
       "Element block (block ID 6) is not associated with any node block. (DB ID 1)"},
      {"eccentricities short",
       {Entry(1, 9, KX_FX_BLOCK_ELEMENTS)},
       1001,
       "Illegal number of eccentricities in Element Block (ID:9, Group Idx: 1). Found: 3, "
       "expected: 4"},
      {"cross sections missing",
       {Entry(1, 10, KX_FX_BLOCK_ELEMENTS)},
       1001,
       "Could not find cross section 9. (DB ID 1)"},
      {"element block with a missing node block",
       {Entry(1, 7, KX_FX_BLOCK_ELEMENTS)},
       1200,
       "Element block (block ID 7) references node block (block ID 8) which does not exist. (DB "
       "ID 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Archive and reader are made afresh per case, so an error record can't carry over from the
    // case before.
    KxFxMemFile mem;
    WriteGeometryArchive(mem.file, c.parts, false);
    KxDataKxFxInterface reader(nullptr);
    ASSERT_TRUE(reader.Open(mem.file, 1)) << GeoErr(reader);
    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    EXPECT_FALSE(reader.GetGeometry(Request(1, 1, 1), geometry.get(), nullptr));
    ASSERT_NE(reader.GetErrorRecord(), nullptr);
    EXPECT_EQ(reader.GetErrorRecord()->GetCode(), c.code);
    // A substring search, so other text around the expected message doesn't matter.
    EXPECT_NE(GeoErr(reader).find(c.text), std::string::npos) << GeoErr(reader);
  }
}

// Beam cross sections, directions and eccentricities reach the elements; an unknown
// shape keeps its slot so the later sections keep their indices.
TEST(KxDataKxFxInterfaceGeometry, BeamExpansions)
{
  KxFxMemFile mem;
  WriteGeometryArchive(
      mem.file, {Entry(1, 8, KX_FX_BLOCK_ELEMENTS), Entry(2, 2, KX_FX_BLOCK_ELEMENTS)}, false);
  KxDataKxFxInterface reader(nullptr);
  ASSERT_TRUE(reader.Open(mem.file, 1)) << GeoErr(reader);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  ASSERT_TRUE(reader.GetGeometry(Request(1, 1, 1), geometry.get(), nullptr)) << GeoErr(reader);
  const KxElementExpansionManager* manager =
      geometry->GetPart(0)->GetElements()->GetElementExpansion();
  ASSERT_NE(manager, nullptr);
  // The count of 3 includes the empty slot of the unknown shape, whose item is null.
  EXPECT_EQ(manager->GetNumItems(true), 3);
  EXPECT_EQ(manager->GetItem(1), nullptr);
  ASSERT_NE(manager->GetItemForElement(1), nullptr);
  // Element 1 maps to slot 2, the box; this would fail if the slots had been closed up.
  EXPECT_EQ(manager->GetItemForElement(1), manager->GetItem(2));
  EXPECT_EQ(manager->GetElementOrientation(1).y, 1.0f);
  // Eccentricity 1 of element 1 is the fourth stored vector, with x = 3.
  EXPECT_EQ(manager->GetEccentricity(1, 1).x, 3.0f);
  // Without a cross-sections ID the elements get no manager.
  EXPECT_EQ(geometry->GetPart(1)->GetElements()->GetElementExpansion(), nullptr);
}

// The newer form: the model ID picks the geometry slot of the state; one outside the
// slots is refused.
TEST(KxDataKxFxInterfaceGeometry, NewerFormPicksTheSlotOfTheModel)
{
  KxFxMemFile mem;
  WriteGeometryArchive(mem.file, {}, true);
  KxDataKxFxInterface reader(nullptr);
  ASSERT_TRUE(reader.Open(mem.file, 1)) << GeoErr(reader);
  struct Case {
    int model;
    int partID;  // 0: refused with 1004
    int elementBlock;
  };
  // Models 0 and 1 are the two slots; 2 and -1 lie just outside either end of the range.
  for (const Case& c : {Case{0, 20, 2}, Case{1, 30, 3}, Case{2, 0, 0}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.model);
    // One reader serves the whole loop, so the old record is cleared to make sure that the code
    // checked below belongs to this model.
    reader.ClearError();
    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    const bool ok = reader.GetGeometry(Request(1, 10, c.model), geometry.get(), nullptr);
    EXPECT_EQ(ok, c.partID != 0) << GeoErr(reader);
    if (!ok) {
      EXPECT_EQ(reader.GetErrorRecord()->GetCode(), 1004);
      continue;
    }
    ASSERT_EQ(geometry->GetNumParts(), 1);
    EXPECT_EQ(geometry->GetPart(0)->GetID(), c.partID);
    EXPECT_EQ(geometry->GetPart(0)->GetSource().elementBlockID, c.elementBlock);
  }
}

// Two parts on one element block each get all its elements, IDs included: the first
// takes the block's arrays over, the second reads the block again; so does the next
// geometry.
TEST(KxDataKxFxInterfaceGeometry, PartsSharingAnElementBlockEachGetItsElements)
{
  KxFxMemFile mem;
  {
    // The inner scope ends the life of the writing objects before the reader opens the same memory
    // file.
    KxFxAccess access;
    ASSERT_TRUE(KxFxStartArchive(access, mem.file));
    KxFxDatabase db(&access);
    ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
    kxfxarchive::WriteNodeLine(db, 1, 4, 0, -1);
    kxfxarchive::WriteElementGroup(db, 2, 2, 3, {0, 1, 2, 1, 2, 3}, {5, 6});
    kxfxarchive::WriteStatesAndGeometry(db, 1,
                                        {{2, KX_FX_BLOCK_ELEMENTS}, {2, KX_FX_BLOCK_ELEMENTS}});
    ASSERT_TRUE(db.WriteTOC());
    ASSERT_TRUE(access.Close());
  }
  KxDataKxFxInterface reader(nullptr);
  ASSERT_TRUE(reader.Open(mem.file, 1)) << GeoErr(reader);
  // The second round asks the same reader again, which shows that handing the arrays to a part in
  // the first round doesn't leave the block empty for later requests.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    ASSERT_TRUE(reader.GetGeometry(Request(1, 1, 1), geometry.get(), nullptr)) << GeoErr(reader);
    ASSERT_EQ(geometry->GetNumParts(), 2);
    for (int p = 0; p < 2; p++) {
      SCOPED_TRACE(p);
      const KxDataFEMElements* elements = geometry->GetPart(p)->GetElements();
      ASSERT_NE(elements, nullptr);
      ASSERT_EQ(elements->GetNumElements(), 2);
      // The two elements use the four nodes 0 to 3 between them, so compaction changes nothing and
      // the connectivity stays as written.
      EXPECT_EQ(GeoVec(&elements->GetConnectivity()), (std::vector<int>{0, 1, 2, 1, 2, 3}));
      EXPECT_EQ(GeoVec(elements->GetUserIDs()), (std::vector<int>{5, 6}));
      EXPECT_EQ(elements->GetElementType(1), 2);
      // Element 0 has three nodes, so element 1 starts at entry 3.
      EXPECT_EQ(elements->GetElementStart(1), 3);
      EXPECT_EQ(GeoVec(geometry->GetPart(p)->GetNodes()->GetSourceIndexArray()),
                (std::vector<int>{0, 1, 2, 3}));
    }
  }
}
