/*
 * Exercises the block classes of KxFx archives with GoogleTest: models, results, scenes,
 * geometries and face sets are written into an in-memory archive and read back, and malformed
 * documents are fed in to check the refusals. The usual path is Create on a database, WriteBlock
 * on its blocks, WriteTOC, then Parse, GetBlock and ReadBlock through a second database object.
 * Parse makes the block objects with at most their metadata, so bulk data such as nodes or states
 * is checked after ReadBlock. Small helpers build integer arrays, create blocks and turn errors
 * into text. Tests share no archive, so they can run in any order, but inside a test the order of
 * writing, closing and parsing matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataMetaDataInfo.h"
#include "KxFxTestSupport.h"
#include "KxIFS.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxPartIFS.h"
#include "KxColor.h"
#include "KxMath.h"
#include "KxVector.h"

namespace {

// Lets a test write an integer array as a braced list, since the setters take KxIntArray. The
// entries keep the order of the list, which matters where the position of an ID is checked later.
KxIntArray Ints(std::initializer_list<int> values)
{
  // Filled through Add one by one, so the count of the array equals the length of the list.
  KxIntArray a;
  for (int v : values) a.Add(v);
  return a;
}

// Gives the text that assertions stream out on failure. An object without an error record yields
// "(no error)", so the helper can be called on an object that reported nothing, for example when a
// call returned false without setting an error.
std::string Err(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? ToUtf8(e->GetText()) : std::string("(no error)");
}

// The tests write their archives as seeds of the blocks fuzz target when
// PX_WRITE_FUZZ_SEEDS names a folder: an option byte, then the archive.
void SaveSeed(const std::string& bytes, const std::string& name, char options)
{
  // An unset variable gives null and a variable set to nothing gives an empty string; both mean
  // that no seed is written. The result of WriteBytes is not looked at, so a folder that cannot be
  // written does not fail the test.
  const char* folder = std::getenv("PX_WRITE_FUZZ_SEEDS");
  if (folder && *folder)
    WriteBytes(std::string(folder) + "/" + name + ".kxfx", std::string(1, options) + bytes);
}

// Copies into a std::vector because GoogleTest can compare and print that type, so a mismatch
// shows both lists. The range ends at GetData() + GetCount(); with a count of 0 it is empty and so
// is the vector.
std::vector<int> Vec(const KxIntArray& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// Creates a block of the given class and hands it out in a reference-counted pointer, so the test
// drops its reference at the end of the scope. The block is not entered in the database's table
// here; it reaches the archive when WriteBlock is called.
template <class Block>
KxRefPtr<Block> Make(KxFxDatabase* db, int id)
{
  return KxRefPtr<Block>(new Block(db, id));
}

// The blocks of one small model: nodes with ids, two element groups with ids, cross
// sections and properties, a face set of a triangle and a quad, and a classic geometry.
void WriteModel(KxFxDatabase& db)
{
  // Node i lies at (1.5i, -i, 0.25i), so node 3 has x = 4.5, the value checked after reading. The
  // IDs are out of order on purpose for the lookups: ID 10 belongs to index 1, so a lookup that
  // returned a rank in sorted order would give 0.
  auto nodes = Make<KxFxNodeBlock>(&db, 1);
  KxVectorArray positions;
  for (int i = 0; i < 5; ++i) positions.Add(KxVector(i * 1.5f, -i, 0.25f * i));
  KxIntArray ids = Ints({30, 10, 20, 40, 50});
  ASSERT_TRUE(nodes->SetNodes(positions, &ids));
  ASSERT_TRUE(nodes->WriteBlock());

  auto elements = Make<KxFxElementBlock>(&db, 2);
  // The block refers to its nodes and cross sections by block ID. Cross-section block 4 is not
  // written in this model, which shows that writing and reading elements do not need it. Two
  // eccentricities per element means that the triangle group, with one element, must carry two
  // vectors.
  elements->SetNodeBlockID(1);
  elements->SetCrossSectionsID(4);
  elements->SetNumEccPerElement(2);
  auto tri = KxFxElementBlock::CreateElementGroup();
  tri->m_iElementType = 2;
  tri->m_iNumElements = 1;
  // Connectivity holds indices into the node block counted from 0, not node IDs. With five nodes
  // the largest index used is 4.
  tri->m_aConnectivity = Ints({0, 1, 2});
  tri->m_aIDs = Ints({5});
  tri->m_aCrossSectionMapping = Ints({3});
  tri->m_aDirections.Add(KxVector(0, 0, 1));
  tri->m_aEccentricities.Add(KxVector(1, 2, 3));
  tri->m_aEccentricities.Add(KxVector(4, 5, 6));
  ASSERT_TRUE(elements->AddElementGroup(tri));
  auto quads = KxFxElementBlock::CreateElementGroup();
  quads->m_iElementType = 4;
  // Two quads need 2 * 4 = 8 references; the second quad is {1, 2, 4, 3}. This group has IDs
  // because the group added before it has them: mixing groups with and without IDs in one block is
  // refused. It leaves out the cross-section mapping, directions and eccentricities, which are
  // optional for a group.
  quads->m_iNumElements = 2;
  quads->m_aConnectivity = Ints({0, 1, 3, 2, 1, 2, 4, 3});
  quads->m_aIDs = Ints({6, 7});
  ASSERT_TRUE(elements->AddElementGroup(quads));
  // The empty property list still takes number 1, so {7, 8, 9} is stored under number 2. No member
  // is written for the empty list, and after reading only the filled one remains, now at index 0.
  ASSERT_TRUE(elements->AddProperties(KxIntArray()));
  ASSERT_TRUE(elements->AddProperties(Ints({7, 8, 9})));
  ASSERT_TRUE(elements->WriteBlock());

  auto faces = Make<KxFxIndexedFaceSetBlock>(&db, 3);
  faces->SetNodeBlockID(1);
  // Room is reserved for 2 polygons, 3 + 4 = 7 references and an ID for each polygon. The numbers
  // have to fit the AddPolygon calls below, because a polygon beyond the room or one whose ID does
  // not match the ID setting is refused.
  ASSERT_TRUE(faces->Allocate(2, 7, true));
  const int triangle[] = {0, 1, 2}, quad[] = {2, 1, 3, 4};
  ASSERT_TRUE(faces->AddPolygon(triangle, 3, 100));
  ASSERT_TRUE(faces->AddPolygon(quad, 4, 101));
  ASSERT_TRUE(faces->WriteBlock());

  auto geometry = Make<KxFxGeometryBlock>(&db, 1);
  geometry->SetName(Kx("Model"));
  ASSERT_TRUE(geometry->SetNumStates(2));
  // Both states use part ID 7 and API geometry ID 9 but point to different blocks, state 1 to
  // element block 2 and state 2 to face set 3. The lookups by part, by block and by API geometry
  // list therefore have to tell the two states apart.
  for (int s = 0; s < 2; ++s) {
    KxFxGeometryState* state = geometry->GetState(s);
    state->m_iStateID = s + 1;
    // Geometry ID 2 is skipped so that the next free ID can be told from a count: two geometries
    // are in use, but the next ID is expected to be 3 + 1 = 4.
    state->m_iGeometryID = s == 0 ? 1 : 3;
    if (s == 1) state->m_aAPIGeometryIDs = Ints({8, 9});
    std::unique_ptr<KxFxGeometryPart> part(new KxFxGeometryPart);
    part->m_iBlockID = s == 0 ? 2 : 3;
    part->m_iBlockType = s == 0 ? KX_FX_BLOCK_ELEMENTS : KX_FX_BLOCK_INDEXED_FACE_SET;
    part->m_iPartID = 7;
    part->m_sPartName = Kx("Wheel");
    part->m_iAPIGeometryID = 9;
    state->m_apParts.push_back(std::move(part));
  }
  ASSERT_TRUE(geometry->WriteBlock());
}

// A model written in both member forms, the archive closed, opened again read-only and
// parsed: every block comes back with what was written.
TEST(KxFxBlocks, ModelRoundTripsThroughTheArchiveInBinaryAndText)
{
  for (bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    KxFxMemFile mem;
    {
      // The writing objects live in an inner scope, so they are gone before the archive is opened
      // again. The memory file is declared outside and carries the bytes from the writer to the
      // reader.
      KxFxAccess access;
      ASSERT_TRUE(KxFxStartArchive(access, mem.file));
      KxFxDatabase db(&access);
      // The member form has to be chosen before WriteModel, as the blocks write their data members
      // during WriteBlock. Binary and text must give the same values after reading, so the checks
      // further down do not depend on the form.
      db.SetTextData(text);
      ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
      WriteModel(db);
      // Called after the blocks are written so that the table of contents lists them. Parse relies
      // on that table when it exists.
      ASSERT_TRUE(db.WriteTOC());
      if (text) {
        // Face-set ends are negated, element references stored from 1.
        EXPECT_EQ(KxFxMemberText(access, "Database001\\IndexedFaceSet\\IndexedFaceSet0003.txt"),
                  "1\n2\n-3\n3\n2\n4\n-5\n");
        EXPECT_EQ(KxFxMemberText(access, "Database001\\Elements\\Elements0002-0001.txt"),
                  "1\n2\n3\n");
        // The number at the end of the base name counts property lists from 1, including the empty
        // first one. So the values sit in 0002 while 0001 has no member.
        EXPECT_EQ(KxFxMemberText(access, "Database001\\Elements\\Elements0002-0002-Properties.txt"),
                  "7\n8\n9\n");
        EXPECT_EQ(KxFxMemberText(access, "Database001\\Elements\\Elements0002-0001-Properties.txt"),
                  "(missing)");
      }
      ASSERT_TRUE(access.Close());
    }
    // The bytes are taken after Close, when the archive is complete.
    SaveSeed(mem.Bytes(), text ? "model_text" : "model", text ? 3 : 1);
    KxFxAccess access;
    ASSERT_TRUE(access.Open(mem.file, 1));
    KxFxDatabase db(&access);
    ASSERT_TRUE(db.Parse(Kx("Database001\\Database.xml"))) << Err(db);
    EXPECT_EQ(db.GetID(), 1);
    EXPECT_TRUE(db.GetSourceName() == u"model.src");
    EXPECT_EQ(db.GetNumBlocks(KX_FX_BLOCK_NODES), 1);
    // The next ID is one above the highest in use: face set 3 gives 4, although there is just one
    // face set. A type without blocks starts at 1.
    EXPECT_EQ(db.GetNextBlockID(KX_FX_BLOCK_INDEXED_FACE_SET), 4);
    EXPECT_EQ(db.GetNextBlockID(KX_FX_BLOCK_RESULTS), 1);

    auto* nodes = static_cast<KxFxNodeBlock*>(db.GetBlock(KX_FX_BLOCK_NODES, 1));
    ASSERT_NE(nodes, nullptr);
    EXPECT_TRUE(nodes->IsMetaDataRead());
    EXPECT_EQ(nodes->GetNumNodes(), 5);  // from the metadata alone
    EXPECT_FALSE(nodes->IsLoaded());
    ASSERT_TRUE(nodes->ReadBlock());
    EXPECT_EQ(nodes->GetNodes()[3].x, 4.5f);
    // Lookup goes by the stored IDs {30, 10, 20, 40, 50}, so 10 gives index 1. The value 15 lies
    // between two IDs and belongs to no node, which gives -1.
    EXPECT_EQ(nodes->GetNodeIndex(10), 1);
    EXPECT_EQ(nodes->GetNodeIndex(15), -1);

    auto* elements = static_cast<KxFxElementBlock*>(db.GetBlock(KX_FX_BLOCK_ELEMENTS, 2));
    ASSERT_NE(elements, nullptr);
    // The count 3 is the sum over the groups, 1 triangle and 2 quads. It is known before
    // ReadBlock, so a caller can size its arrays without loading the connectivity.
    EXPECT_EQ(elements->GetNumElements(), 3);
    EXPECT_EQ(elements->GetNodeBlockID(), 1);
    ASSERT_TRUE(elements->ReadBlock());
    ASSERT_EQ(elements->GetNumElementGroups(), 2);
    const KxFxElementGroup* g0 = elements->GetElementGroup(0);
    const KxFxElementGroup* g1 = elements->GetElementGroup(1);
    EXPECT_EQ(g0->m_iElementType, 2);
    // The references come back counted from 0, although the members hold them from 1: the stored
    // 1, 2, 3 turn into 0, 1, 2. Code that works on a loaded group must not subtract 1 again.
    EXPECT_EQ(Vec(g0->m_aConnectivity), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Vec(g1->m_aConnectivity), (std::vector<int>{0, 1, 3, 2, 1, 2, 4, 3}));
    EXPECT_EQ(Vec(g0->m_aCrossSectionMapping), (std::vector<int>{3}));
    ASSERT_EQ(g0->m_aEccentricities.GetCount(), 2);
    EXPECT_EQ(g0->m_aEccentricities[1].y, 5.0f);
    EXPECT_EQ(g1->m_aCrossSectionMapping.GetCount(), 0);
    EXPECT_EQ(elements->GetCrossSectionsID(), 4);
    EXPECT_EQ(elements->GetNumEccPerElement(), 2);
    ASSERT_EQ(elements->GetNumProperties(), 1);
    EXPECT_EQ(Vec(*elements->GetProperties(0)), (std::vector<int>{7, 8, 9}));
    // The element index runs on across the groups: ID 5 is index 0 in the triangle group, and IDs
    // 6 and 7 are indices 1 and 2 in the quad group. The combined ID array below follows the same
    // order.
    EXPECT_EQ(elements->GetElementIndex(7), 2);
    EXPECT_EQ(elements->GetElementIndex(9), -1);
    KxIntArray combined;
    ASSERT_TRUE(elements->GetCombinedElementIDArray(&combined));
    EXPECT_EQ(Vec(combined), (std::vector<int>{5, 6, 7}));
    // The groups are joined into one flat list of references without counts in between, so the
    // starts are 0, 3 and 3 + 4 = 7. Element 2 is the quad {1, 2, 4, 3}, hence 4 at its position
    // 2.
    KxRefPtr<KxDataFEMElements> fem(elements->GetFEMElements());
    ASSERT_TRUE(fem);
    ASSERT_EQ(fem->GetNumElements(), 3);
    EXPECT_EQ(fem->GetElementType(0), 2);
    EXPECT_EQ(fem->GetElementType(2), 4);
    EXPECT_EQ(fem->GetElementStart(2), 7);
    EXPECT_EQ(fem->GetElementNodes(2)[2], 4);
    EXPECT_EQ((*fem->GetUserIDs())[1], 6);

    auto* faces =
        static_cast<KxFxIndexedFaceSetBlock*>(db.GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, 3));
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->GetNodeBlockID(), 1);
    // No ReadBlock is called for the face set: asking for the IFS object is enough to load it. The
    // connects, starts and IDs are checked after this call because they are filled by that
    // loading.
    KxRefPtr<KxPartIFS> ifs(faces->GetIFS());
    ASSERT_TRUE(ifs);
    EXPECT_EQ(Vec(faces->GetConnects()), (std::vector<int>{0, 1, 2, 2, 1, 3, 4}));
    // A start is the position of a polygon's first reference in the connects. The triangle takes
    // positions 0 to 2, so the quad begins at 3; the last polygon ends where the connects end.
    EXPECT_EQ(Vec(faces->GetPolygonStarts()), (std::vector<int>{0, 3}));
    EXPECT_EQ(Vec(*faces->GetIDs()), (std::vector<int>{100, 101}));
    EXPECT_EQ(ifs->GetNumPolygons(), 2);
    EXPECT_EQ(ifs->GetPolygonNodes(1)[3], 4);

    KxFxGeometryBlock* geometry = db.GetGeometryBlock();
    ASSERT_NE(geometry, nullptr);
    ASSERT_TRUE(geometry->ReadBlock());
    EXPECT_TRUE(geometry->GetName() == u"Model");
    ASSERT_EQ(geometry->GetNumStates(), 2);
    EXPECT_EQ(geometry->FindStateByID(2), geometry->GetState(1));
    EXPECT_EQ(geometry->FindStateByID(5), nullptr);
    // The list has to match as a whole: {8, 9} finds state 2, while {8} finds nothing. The lookup
    // of the single ID 9 below also gives state 2, from the state's own list; state 1 has ID 9
    // just on its part.
    EXPECT_EQ(geometry->FindStateByAPIGeometryIDs(Ints({8, 9})), geometry->GetState(1));
    EXPECT_EQ(geometry->FindStateByAPIGeometryIDs(Ints({8})), nullptr);
    EXPECT_EQ(geometry->FindStateByAPIGeometryID(9), geometry->GetState(1));
    EXPECT_EQ(geometry->GetState(0)->m_aAPIGeometryIDs.GetCount(), 0);
    EXPECT_EQ(geometry->FindGeometryIDOfBlock(KX_FX_BLOCK_INDEXED_FACE_SET, 3), 3);
    int type = -1;
    // Part 7 of API geometry 9 exists in both states, and the first match wins: element block 2 of
    // state 1. The block type comes back through the pointer, which is needed because block IDs
    // are counted separately for each type.
    EXPECT_EQ(geometry->FindPartBlock(9, 7, &type), 2);
    EXPECT_EQ(type, KX_FX_BLOCK_ELEMENTS);
    EXPECT_TRUE(geometry->GetState(1)->m_apParts[0]->m_sPartName == u"Wheel");
    EXPECT_EQ(geometry->GetNextGeometryID(), 4);

    // Clear frees the data; the next read loads it again.
    elements->Clear();
    // After Clear the block object stays in the database and keeps what it needs to find its
    // member, so it can be loaded again without another Parse. Pointers to groups taken before
    // Clear, such as g0 and g1, must not be used from here on.
    EXPECT_EQ(elements->GetNumElementGroups(), 0);
    ASSERT_TRUE(elements->ReadBlock());
    EXPECT_EQ(elements->GetNumElementGroups(), 2);
  }
}

// Member names, empty blocks and the setters' refusals.
TEST(KxFxBlocks, NamesEmptyBlocksAndRefusedInput)
{
  KxFxMemFile mem;
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, mem.file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("M"), 1, Kx("s")));
  // The member name is the type's folder, a backslash and the type name with the ID padded to four
  // digits. ID 10000 has five digits and is written in full, not cut to the width.
  EXPECT_TRUE(Make<KxFxNodeBlock>(&db, 1)->GetMemberBaseName() == u"Nodes\\Nodes0001");
  EXPECT_TRUE(Make<KxFxElementBlock>(&db, 10000)->GetMemberBaseName() ==
              u"Elements\\Elements10000");

  // No nodes: a root with "WithID" and no "File", read back empty and loaded.
  auto empty = Make<KxFxNodeBlock>(&db, 2);
  // Asking for no nodes returns false yet leaves no error, so the return value alone does not tell
  // a failure; HasError does. The block can still be written afterwards.
  EXPECT_FALSE(empty->Allocate(0, false));
  EXPECT_FALSE(empty->HasError());
  ASSERT_TRUE(empty->WriteBlock());
  EXPECT_EQ(KxFxMemberText(access, "Database001\\Nodes\\Nodes0002.xml").find("<File"),
            std::string::npos);
  // A fresh block that did not come from Parse knows no member, so its file name is set by hand.
  // The name is relative to the database folder, without "Database001" in front.
  auto back = Make<KxFxNodeBlock>(&db, 2);
  back->SetFileName(Kx("Nodes\\Nodes0002.xml"));
  EXPECT_EQ(back->GetNumNodes(), 0);
  ASSERT_TRUE(back->ReadBlock());
  EXPECT_TRUE(back->IsLoaded());
  EXPECT_EQ(back->GetNodes().GetCount(), 0);
  EXPECT_EQ(back->GetNodeIndex(0), -1);

  // Node room: an id needs an id array.
  auto nodes = Make<KxFxNodeBlock>(&db, 3);
  // The second AddNode returns false because there is no ID array, yet it uses up its slot: with
  // room for two nodes the third call finds no space. Without IDs the index serves as the ID, so 1
  // gives index 1 and 2 lies past the end.
  ASSERT_TRUE(nodes->Allocate(2, false));
  EXPECT_TRUE(nodes->AddNode(KxVector(1, 2, 3), -1));
  EXPECT_FALSE(nodes->AddNode(KxVector(1, 2, 3), 7));
  EXPECT_FALSE(nodes->AddNode(KxVector(1, 2, 3), -1));
  EXPECT_EQ(nodes->GetNodeIndex(1), 1);
  EXPECT_EQ(nodes->GetNodeIndex(2), -1);

  // The first element group decides about ids.
  auto elements = Make<KxFxElementBlock>(&db, 4);
  // The plain group is accepted and fixes the block as one without IDs. The next group brings an
  // ID and is refused with an error, and the number of groups stays at 1.
  auto plain = KxFxElementBlock::CreateElementGroup();
  plain->m_iElementType = 18;
  plain->m_iNumElements = 1;
  plain->m_aConnectivity = Ints({0});
  ASSERT_TRUE(elements->AddElementGroup(plain));
  auto withIDs = KxFxElementBlock::CreateElementGroup();
  withIDs->m_aIDs = Ints({1});
  EXPECT_FALSE(elements->AddElementGroup(withIDs));
  EXPECT_EQ(elements->GetErrorCode(true), KX_ERR_GENERAL);
  EXPECT_NE(withIDs, nullptr);  // left with the caller
  EXPECT_EQ(elements->GetNumElementGroups(), 1);

  // Polygons must match the id setting and fit the room.
  auto faces = Make<KxFxIndexedFaceSetBlock>(&db, 5);
  // Room for one triangle without IDs. The polygon with ID 7 and the one with no corners are
  // refused before they use any room, unlike the refused node above, so the third call still fits.
  // The fourth finds the room used up and adds no connects.
  ASSERT_TRUE(faces->Allocate(1, 3, false));
  const int tri[] = {0, 1, 2};
  EXPECT_FALSE(faces->AddPolygon(tri, 3, 7));
  EXPECT_FALSE(faces->AddPolygon(tri, 0, -1));
  EXPECT_TRUE(faces->AddPolygon(tri, 3, -1));
  EXPECT_FALSE(faces->AddPolygon(tri, 3, -1));
  EXPECT_EQ(faces->GetConnects().GetCount(), 3);

  // A face set without connects writes no "File" and cannot be read back.
  auto noFaces = Make<KxFxIndexedFaceSetBlock>(&db, 6);
  ASSERT_TRUE(noFaces->WriteBlock());
  noFaces->SetFileName(Kx("IndexedFaceSet\\IndexedFaceSet0006.xml"));
  EXPECT_FALSE(noFaces->ReadBlock());
  EXPECT_EQ(noFaces->GetErrorCode(true), KX_ERR_INVALID_XML);

  // Writing into another database leaves the block's own in place, also on failure.
  KxFxDatabase other(&access);
  // The second database gets ID 2 and so the folder Database002, where the moved block's member is
  // then looked for.
  ASSERT_TRUE(other.Create(Kx("Other"), 2, Kx("s")));
  auto moved = Make<KxFxNodeBlock>(&db, 7);
  ASSERT_TRUE(moved->WriteBlock(&other));
  EXPECT_NE(KxFxMemberText(access, "Database002\\Nodes\\Nodes0007.xml"), "(missing)");
  EXPECT_EQ(moved->GetDatabase(), &db);
  auto info = Make<KxFxGeometryInfoBlock_KxFx3>(&db, 1);
  EXPECT_FALSE(info->WriteBlock(&other));
  EXPECT_EQ(info->GetDatabase(), &db);

  // Type codes without a block class and codes outside the table give a null pointer, not an error
  // object. The caller has to check the result before using it.
  for (int type : {6, 7, 9, 13, 19, 999999, -1})
    EXPECT_EQ(KxFxBlock::CreateBlock(type, &db, 1), nullptr) << type;
}

TEST(KxFxBlocks, TextTablesOfResultTypesMappingsAndOperations)
{
  // Columns hold the code expected from each of the three readers for the same text. The fallbacks
  // differ: an unknown result type reads as 0, scalar, while an unknown mapping or operation reads
  // as 99. Letter case does not matter, but the word must match: "node" is mapping 1 and "Nodes"
  // is none.
  const struct {
    const char* text;
    int type, mapping, operation;
  } rows[] = {
      {"scalar", 0, 99, 99},
      {"SCALAR", 0, 99, 99},
      {"Scalars", 0, 99, 99},
      {"Tensor", 4, 99, 99},
      {"element", 5, 2, 99},
      {"node", 0, 1, 99},
      {"Nodes", 0, 99, 99},
      {"polygonnode", 0, 7, 99},
      {"x component", 0, 99, 1},
      {"Von Mises", 0, 99, 11},
      {"3RD PRINCIPAL VECTOR", 0, 99, 17},
      {"displacement", 2, 99, 99},
      {"", 0, 99, 99},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(KxFxStringToResultType(Kx(r.text)), r.type);
    EXPECT_EQ(KxFxStringToResultMapping(Kx(r.text)), r.mapping);
    EXPECT_EQ(KxFxStringToDeriveOperation(Kx(r.text)), r.operation);
  }
  // Runs a little past both ends of the tables; the conditions below pick the range in which each
  // table has texts. Codes outside these ranges are not checked for a round trip.
  for (int code = -1; code <= 20; ++code) {
    // Every written form reads back as its code.
    if (code >= 0 && code <= 5)
      EXPECT_EQ(KxFxStringToResultType(KxFxResultTypeToString(code)), code);
    // Starts at 1, not 0 as in the other two tables, because mapping 0 has no text of its own and
    // is written as "Unknown".
    if (code >= 1 && code <= 7)
      EXPECT_EQ(KxFxStringToResultMapping(KxFxResultMappingToString(code)), code);
    if (code >= 0 && code <= 18)
      EXPECT_EQ(KxFxStringToDeriveOperation(KxFxDeriveOperationToString(code)), code);
  }
  EXPECT_TRUE(KxFxResultTypeToString(6) == u"Unknown");
  EXPECT_TRUE(KxFxResultMappingToString(0) == u"Unknown");
  EXPECT_TRUE(KxFxDeriveOperationToString(99) == u"Unknown");
  EXPECT_TRUE(KxFxResultMappingToString(3) == u"ElementNode");
}

// The block table: lists in ID order, the fast paths and the search of FindBlockIndex, a
// type and ID listed twice.
TEST(KxFxBlocks, BlockTableFindsBlocksByID)
{
  // The rows cover IDs counted from 1 (ID 2 at index 1), IDs counted from 0 (ID 2 at index 2), and
  // lists with gaps, where the index does not follow from the ID. {9, 3, 7, 1} is added out of
  // order and kept as 1, 3, 7, 9, so 7 is at index 2. Missing IDs below, between and above the
  // entries give -1.
  const struct {
    std::vector<int> ids;
    int find, index;
  } rows[] = {
      {{1, 2, 3}, 2, 1},  {{0, 1, 2}, 2, 2}, {{2, 5, 9}, 9, 2}, {{2, 5, 9}, 4, -1},
      {{2, 5, 9}, 1, -1}, {{}, 0, -1},       {{0, 1}, -1, -1},  {{9, 3, 7, 1}, 7, 2},
      {{1, 2}, 3, -1},    {{5}, 5, 0},       {{0}, 0, 0},       {{3, 4}, 4, 1},
  };
  for (const auto& r : rows) {
    KxFxBlockDB table;
    for (int id : r.ids) {
      // The test's reference ends with each pass of the loop, while the table is used after it.
      // That works because AddBlock takes a reference of its own. The blocks have no database,
      // which is enough for table lookups.
      KxRefPtr<KxFxNodeBlock> block(new KxFxNodeBlock(nullptr, id));
      ASSERT_TRUE(table.AddBlock(block.get()));
    }
    EXPECT_EQ(table.FindBlockIndex(KX_FX_BLOCK_NODES, r.find), r.index) << r.find;
    // IDs are separate for each type, so an ID present among the node blocks must not be found
    // among the element blocks.
    EXPECT_EQ(table.FindBlockIndex(KX_FX_BLOCK_ELEMENTS, r.find), -1);
    for (int i = 1; i < table.GetNumBlocks(KX_FX_BLOCK_NODES); ++i)
      EXPECT_LT(table.GetBlockByIndex(KX_FX_BLOCK_NODES, i - 1)->GetID(),
                table.GetBlockByIndex(KX_FX_BLOCK_NODES, i)->GetID());
  }
  KxFxBlockDB table;
  // Both blocks have type nodes and ID 4. The later one replaces the earlier, and the table gives
  // up its reference to the first block: the count of 1 is the one held by the pointer here. An
  // index past the end gives null.
  KxRefPtr<KxFxNodeBlock> first(new KxFxNodeBlock(nullptr, 4)),
      second(new KxFxNodeBlock(nullptr, 4));
  ASSERT_TRUE(table.AddBlock(first.get()));
  ASSERT_TRUE(table.AddBlock(second.get()));
  EXPECT_EQ(table.GetNumBlocks(KX_FX_BLOCK_NODES), 1);
  EXPECT_EQ(table.GetBlock(KX_FX_BLOCK_NODES, 4), second.get());
  EXPECT_EQ(KxRefCountClass::GetRefCount(first.get()), 1);
  EXPECT_EQ(table.GetBlockByIndex(KX_FX_BLOCK_NODES, 1), nullptr);
  EXPECT_EQ(table.GetNumBlocks(19), 0);
}

// A folder without Database-TOC.xml is scanned; a table of contents listing a block twice
// gives one block, the last entry's.
TEST(KxFxBlocks, ParseScansAFolderWithoutTableOfContents)
{
  KxFxMemFile mem;
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, mem.file));
  KxFxDatabase writer(&access);
  ASSERT_TRUE(writer.Create(Kx("Model"), 1, Kx("model.src")));
  // WriteTOC is left out for this database on purpose, so its folder has block documents but no
  // table of contents and Parse has to look through the members.
  WriteModel(writer);
  // A second folder whose name begins like the first must not be taken in.
  KxFxDatabase neighbour(&access);
  ASSERT_TRUE(neighbour.Create(Kx("N"), 10, Kx("n")));
  KxRefPtr<KxFxNodeBlock> stray(new KxFxNodeBlock(&neighbour, 9));
  ASSERT_TRUE(stray->WriteBlock());
  ASSERT_TRUE(neighbour.WriteTOC());
  // Database.xml in another letter case is no block document either.
  KxXmlDocument copy;
  ASSERT_TRUE(access.ReadXmlFile(Kx("Database001\\Database.xml"), &copy));
  ASSERT_TRUE(access.WriteXmlFile(Kx("Database001\\Sub\\DATABASE.XML"), copy, false));

  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Parse(Kx("Database001\\Database.xml"))) << Err(db);
  EXPECT_EQ(db.GetNumBlocks(KX_FX_BLOCK_NODES), 1);
  EXPECT_EQ(db.GetNumBlocks(KX_FX_BLOCK_ELEMENTS), 1);
  EXPECT_EQ(db.GetNumBlocks(KX_FX_BLOCK_INDEXED_FACE_SET), 1);
  ASSERT_NE(db.GetGeometryBlock(), nullptr);
  EXPECT_EQ(db.GetBlock(KX_FX_BLOCK_NODES, 9), nullptr);
  // The scan stores the file name relative to the database folder, in the same form as an entry of
  // the table of contents. That is why WriteTOC can store it as it stands.
  EXPECT_TRUE(db.GetBlock(KX_FX_BLOCK_NODES, 1)->GetFileName() == u"Nodes\\Nodes0001.xml");
  // The scan becomes the table of contents that WriteTOC stores.
  ASSERT_TRUE(db.WriteTOC());
  const std::string toc = KxFxMemberText(access, "Database001\\Database-TOC.xml");
  EXPECT_NE(toc.find("<IndexedFaceSet ID=\"3\" File=\"IndexedFaceSet\\IndexedFaceSet0003.xml\""),
            std::string::npos)
      << toc;

  // Two entries of one type and ID: the last one holds.
  KxXmlDocument twice;
  TiXmlElement* root =
      KxXmlElement::AddElement(&twice, Kx("DatabaseTOC"), -1, KxString(KX_KXFX_NAMESPACE));
  KxXmlElement::SetAttribute(root, Kx("DatabaseID"), 1);
  // The first entry names a member that does not exist. If it were kept in place of the second,
  // ReadBlock below would fail, so loading five nodes shows which entry holds.
  for (const char* file : {"Nodes\\Missing.xml", "Nodes\\Nodes0001.xml"}) {
    TiXmlElement* e = KxXmlElement::AddElement(root, Kx("Nodes"), 1, KxString());
    KxXmlElement::SetAttribute(e, Kx("File"), Kx(file));
  }
  ASSERT_TRUE(access.WriteXmlFile(Kx("Database001\\Database-TOC.xml"), twice, true));
  KxFxDatabase again(&access);
  ASSERT_TRUE(again.Parse(Kx("Database001\\Database.xml")));
  EXPECT_EQ(again.GetNumBlocks(KX_FX_BLOCK_NODES), 1);
  // Once a table of contents exists, it alone decides: the element block's member is still in the
  // folder, but it is not listed and so it is not found.
  EXPECT_EQ(again.GetNumBlocks(KX_FX_BLOCK_ELEMENTS), 0);
  auto* nodes = static_cast<KxFxNodeBlock*>(again.GetBlock(KX_FX_BLOCK_NODES, 1));
  ASSERT_TRUE(nodes->ReadBlock());
  EXPECT_EQ(nodes->GetNodes().GetCount(), 5);
}

// Documents that the parser and the blocks refuse, each with its code and message.
TEST(KxFxBlocks, MalformedDocumentsAreRefusedWithTheirErrors)
{
  const char* ns = KX_KXFX_NAMESPACE;
  const std::string db =
      std::string("<Database xmlns=\"") + ns + "\" ID=\"1\" Folder=\"Database001\"/>";
  // Each row describes one small archive and the error expected from it. A row with a parse code
  // fails in Parse; in the others Parse succeeds and ReadBlock on the listed block fails. The
  // messages may be just a part of the full text.
  const struct {
    const char* name;
    std::string database;  // Database.xml; the default above when empty
    std::string toc;       // Database-TOC.xml entries; none: the folder is scanned
    const char* member;    // one block document written as Database001\<member>
    std::string document;
    int parseCode;  // 0: Parse succeeds
    int readCode;   // error of ReadBlock on the first listed block; 0: succeeds
    const char* message;
  } rows[] = {
      {"database root", "<Base ID=\"1\" Folder=\"D\"/>", "", nullptr, "", KX_ERR_INVALID_TOC, 0,
       "Illegal root element in database.xml file"},
      {"database id", "<Database Folder=\"D\"/>", "", nullptr, "", KX_ERR_INVALID_BLOCK_XML, 0,
       "Invalid Database ID -1 specified"},
      {"database folder", "<Database ID=\"1\" Folder=\" \"/>", "", nullptr, "",
       KX_ERR_INVALID_BLOCK_XML, 0, "Invalid Database Folder, is blank"},
      {"database nested 100,000 levels",
       [] {
         // The inner elements are never closed, but the reader stops at its limit of 2000 levels,
         // long before the end of the text. The expected message is therefore the one about the
         // depth, not one about missing end tags.
         std::string deep = "<Database ID=\"1\" Folder=\"D\">";
         for (int i = 0; i < 100000; i++) deep += "<a>";
         return deep;
       }(),
       "", nullptr, "", KX_ERR_FILE_READ, 0,
       "'Database001\\Database.xml': Elements nested more than 2000 levels deep"},
      {"database with 2001 attributes",
       [] {
         // ID and Folder plus 1999 generated attributes make 2001, one above the limit of 2000.
         // The names a0, a1, ... differ so that no attribute occurs twice.
         std::string wide = "<Database ID=\"1\" Folder=\"D\"";
         for (int i = 0; i < 1999; i++) wide += " a" + std::to_string(i) + "='1'";
         return wide + "/>";
       }(),
       "", nullptr, "", KX_ERR_FILE_READ, 0,
       "'Database001\\Database.xml': An element with more than 2000 attributes"},
      {"block attribute of 17 MiB", "", "<Nodes ID=\"1\" File=\"n.xml\"/>", "n.xml",
       "<Nodes ID=\"1\" Name=\"" + std::string(17 << 20, 'n') + "\"/>", 0, KX_ERR_INVALID_XML,
       "'Database001\\n.xml': An attribute value longer than 16777216 bytes"},
      {"unknown type", "", "<Nodez ID=\"1\" File=\"x.xml\"/>", nullptr, "", KX_ERR_INVALID_TOC, 0,
       "Invalid block type 'Nodez' specified"},
      {"type without class", "", "<Texture ID=\"1\" File=\"x.xml\"/>", nullptr, "",
       KX_ERR_INVALID_TOC, 0, "Error create block (type 'Texture', ID 1)"},
      {"entry without id", "", "<Nodes File=\"x.xml\"/>", nullptr, "", KX_ERR_INVALID_TOC, 0,
       "Invalid block entry (type 'Nodes', ID -1)"},
      {"scanned unknown root", "", "", "Nodes\\Nodes0001.xml", "<Bogus ID=\"1\"/>",
       KX_ERR_INVALID_TOC, 0, "Invalid block type 'Bogus' specified"},
      {"root named otherwise", "", "<Nodes ID=\"1\" File=\"Nodes\\N.xml\"/>", "Nodes\\N.xml",
       "<Elements ID=\"1\"/>", 0, KX_ERR_INVALID_XML, "Illegal root element in Nodes block Xml"},
      {"expected root later", "", "<Nodes ID=\"1\" File=\"Nodes\\N.xml\"/>", "Nodes\\N.xml",
       "<!-- c --><Other/><Nodes ID=\"1\"/>", 0, KX_ERR_INVALID_XML, "Illegal root element"},
      {"root without id", "", "<Nodes ID=\"1\" File=\"Nodes\\N.xml\"/>", "Nodes\\N.xml", "<Nodes/>",
       0, KX_ERR_INVALID_XML,
       "Nodes block ID -1 in 'Nodes\\N.xml' does not match ID 1 in Database-TOC"},
      {"node count", "", "<Nodes ID=\"1\" File=\"Nodes\\N.xml\"/>", "Nodes\\N.xml",
       "<Nodes ID=\"1\"><File Filename=\"Nodes\\v.txt\" NumItems=\"3\"/></Nodes>", 0,
       KX_ERR_INVALID_BLOCK_XML, "Error reading node data"},
      {"group without file", "", "<Elements ID=\"2\" File=\"E.xml\"/>", "E.xml",
       "<Elements ID=\"2\"><ElementGroup Type=\"Quad\"/></Elements>", 0, KX_ERR_INVALID_XML,
       "Cannot get element info from Xml (Element block ID 2)"},
      {"group count negative", "", "<Elements ID=\"2\" File=\"E.xml\"/>", "E.xml",
       "<Elements ID=\"2\"><ElementGroup Type=\"Quad\"><File Filename=\"Nodes\\v.txt\" "
       "NumItems=\"-4\"/></ElementGroup></Elements>",
       0, KX_ERR_INVALID_BLOCK_XML, "Invalid element count -4"},
      {"face set more polygons", "", "<IndexedFaceSet ID=\"1\" File=\"F.xml\"/>", "F.xml",
       "<IndexedFaceSet ID=\"1\" NumPolygons=\"1\"><File Filename=\"Nodes\\f.txt\" "
       "NumItems=\"4\"/></IndexedFaceSet>",
       0, KX_ERR_INVALID_BLOCK_XML, "More polygons than NumPolygons=1 (IFS block ID 1)"},
      {"geometry with nodes part", "", "<Geometry ID=\"1\" File=\"G.xml\"/>", "G.xml",
       "<Geometry ID=\"1\"><State ID=\"1\"><Nodes BlockID=\"1\"/></State></Geometry>", 0,
       KX_ERR_INVALID_BLOCK_XML, "Only Elements and Indexed face sets are allowed"},
      {"geometry api id text", "", "<Geometry ID=\"1\" File=\"G.xml\"/>", "G.xml",
       "<Geometry ID=\"1\"><State><PyxantAPIGeometryIDs><Value0/></PyxantAPIGeometryIDs>"
       "</State></Geometry>",
       0, KX_ERR_INVALID_BLOCK_XML, "Invalid API geometry ID"},
      {"kxfx3 index", "", "<Geometry ID=\"1\" File=\"G.xml\"/>", "G.xml",
       "<Geometry ID=\"1\" GeometryCountPerState=\"2\"><State ID=\"1\"><Geometry Index=\"2\"/>"
       "</State></Geometry>",
       0, KX_ERR_INVALID_BLOCK_XML, "Illegal Geometry Index specified"},
      {"kxfx3 negative count", "", "<Geometry ID=\"1\" File=\"G.xml\"/>", "G.xml",
       "<Geometry ID=\"1\" GeometryCountPerState=\"-3\"><State ID=\"1\"/></Geometry>", 0,
       KX_ERR_INVALID_BLOCK_XML, "Invalid GeometryCountPerState -3"},
      {"kxfx3 huge count", "", "<Geometry ID=\"1\" File=\"G.xml\"/>", "G.xml",
       "<Geometry ID=\"1\" GeometryCountPerState=\"2000000000\"><State/><State/></Geometry>", 0,
       KX_ERR_INVALID_BLOCK_XML, "Too many geometries"},
      {"kxfx3 delegate id", "", "<Geometry ID=\"2\" File=\"G.xml\"/>", "G.xml",
       "<Geometry ID=\"2\" GeometryCountPerState=\"1\"/>", 0, KX_ERR_INVALID_XML,
       "does not match ID 1"},
      {"info without count", "", "<GeometryInfo ID=\"1\" File=\"I.xml\"/>", "I.xml",
       "<GeometryInfo ID=\"1\"/>", 0, KX_ERR_INVALID_XML,
       "GeometryInfo::GeometryCountPerState invalid"},
      {"results metadata", "", "<Results ID=\"1\" File=\"R.xml\"/>", "R.xml", "<Result ID=\"1\"/>",
       KX_ERR_INVALID_BLOCK_XML, 0, "Error reading block meta data"},
      {"transformation metadata", "", "<TransformationResults ID=\"1\" File=\"T.xml\"/>", "T.xml",
       "<TransformationResults ID=\"2\"/>", KX_ERR_INVALID_BLOCK_XML, 0,
       "Error reading block meta data"},
      {"set item type", "", "<Set ID=\"1\" File=\"S.xml\"/>", "S.xml",
       "<Set ID=\"1\" ItemType=\"Elements\"/>", KX_ERR_INVALID_BLOCK_XML, 0,
       "Only element sets are supported"},
      {"set items of nodes", "", "<Set ID=\"1\" File=\"S.xml\"/>", "S.xml",
       "<Set ID=\"1\" ItemType=\" ELEMENT \"><Items BlockID=\"1\" BlockType=\"Nodes\"/></Set>", 0,
       KX_ERR_INVALID_BLOCK_XML, "Only element sets are supported"},
      {"values dimension", "", "<ResultValues ID=\"1\" File=\"V.xml\"/>", "V.xml",
       "<ResultValues ID=\"1\" NumDimensions=\"2\"><File Filename=\"Nodes\\f.txt\" "
       "NumItems=\"0\"/></ResultValues>",
       0, KX_ERR_INVALID_BLOCK_XML, "Illegal number of dimensions for result values"},
      {"values without count", "", "<ResultValues ID=\"1\" File=\"V.xml\"/>", "V.xml",
       "<ResultValues ID=\"1\"><File Filename=\"Nodes\\f.txt\"/></ResultValues>", 0,
       KX_ERR_INVALID_BLOCK_XML, "Error reading node data"},
      {"values without file", "", "<ResultValues ID=\"1\" File=\"V.xml\"/>", "V.xml",
       "<ResultValues ID=\"1\"/>", 0, KX_ERR_INVALID_XML,
       "Cannot get info from Xml (Result values block ID 1)"},
      {"positions without indices", "", "<PositionResultValues ID=\"1\" File=\"P.xml\"/>", "P.xml",
       "<PositionResultValues ID=\"1\" Dimension=\"1\"/>", 0, KX_ERR_INVALID_FILE_STRUCTURE,
       "No element indices specified for position result values"},
      {"positions without vectors", "", "<PositionResultValues ID=\"1\" File=\"P.xml\"/>", "P.xml",
       "<PositionResultValues ID=\"1\"><ElementIndices Filename=\"Nodes\\f.txt\" "
       "NumItems=\"4\"/><Positions Filename=\"Nodes\\v.txt\" NumItems=\"2\"/>"
       "</PositionResultValues>",
       0, KX_ERR_INVALID_FILE_STRUCTURE, "No vector values specified for position result values"},
      {"plot without file", "", "<Plot2D ID=\"1\" File=\"P.xml\"/>", "P.xml",
       "<Plot2D ID=\"1\"><Variable Name=\"x\"/></Plot2D>", 0, KX_ERR_INVALID_FILE_STRUCTURE,
       "No data file specified for plot"},
      {"info index", "", "<GeometryInfo ID=\"1\" File=\"I.xml\"/>", "I.xml",
       "<GeometryInfo ID=\"1\" GeometryCountPerState=\"0\"><Geometry Index=\"0\"/></GeometryInfo>",
       0, KX_ERR_INVALID_XML, "GeometryInfo::Geometry::Index invalid"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    KxFxMemFile mem;
    KxFxAccess access;
    ASSERT_TRUE(KxFxStartArchive(access, mem.file));
    // The text goes into the archive as raw bytes, since the XML writer could not produce these
    // broken documents. ASSERT_TRUE inside the lambda leaves just the lambda on failure, so the
    // row goes on with the failure recorded.
    auto put = [&](const char* name, const std::string& text) {
      ASSERT_TRUE(
          access.WriteDataRaw(Kx(name), text.data(), static_cast<long long>(text.size()), true));
    };
    put("Database001\\Database.xml", r.database.empty() ? db : r.database);
    // Data members shared by the rows. v.txt holds two vectors, so a document that claims 3 nodes
    // fails. f.txt holds four references with ends at -2 and -4, that is two polygons, so a
    // document with NumPolygons 1 has one too many.
    put("Database001\\Nodes\\v.txt", "1 2 3\n4 5 6\n");
    put("Database001\\Nodes\\f.txt", "1\n-2\n3\n-4\n");
    if (!r.toc.empty())
      put("Database001\\Database-TOC.xml",
          "<DatabaseTOC DatabaseID=\"1\">" + r.toc + "</DatabaseTOC>");
    if (r.member) put((std::string("Database001\\") + r.member).c_str(), r.document);
    KxFxDatabase database(&access);
    const bool parsed = database.Parse(Kx("Database001\\Database.xml"));
    KxError error;
    if (r.parseCode != 0) {
      ASSERT_FALSE(parsed);
      database.GetError(error);
      EXPECT_EQ(error.GetCode(), r.parseCode);
      EXPECT_EQ(database.GetNumBlocks(KX_FX_BLOCK_NODES), 0);
    } else {
      ASSERT_TRUE(parsed) << Err(database);
      KxFxBlock* block = nullptr;
      // The rows use different block types but list a single block, so the first one found over
      // all types is the block under test. The search stops as soon as the pointer is set.
      for (int t = 0; t < KX_FX_NUM_BLOCK_TYPES && !block; ++t)
        block = database.GetBlockByIndex(t, 0);
      ASSERT_NE(block, nullptr);
      ASSERT_FALSE(block->ReadBlock());
      // A block whose reading failed must not count as loaded, or a caller would go on with partly
      // filled data.
      EXPECT_FALSE(block->IsLoaded());
      block->GetError(error);
      EXPECT_EQ(error.GetCode(), r.readCode);
    }
    const std::string text = ToUtf8(error.GetText());
    // Searches for the expected text inside the message, because several rows give only the part
    // that matters, such as "does not match ID 1".
    EXPECT_NE(text.find(r.message), std::string::npos) << text;
  }
}

// Stored face-set connects as documents give them, decoded into references and starts.
TEST(KxFxBlocks, FaceSetConnectsDecodeByTheirPolygonEnds)
{
  // Stored references count from 1 and the last corner of a polygon is negative, so -3 means index
  // 2 and the end of a polygon. "1 2 -3 3 2 4 -5" becomes {0, 1, 2, 2, 1, 3, 4} with starts 0 and
  // 3.
  const struct {
    const char* numPolygons;  // attribute text; null: absent
    const char* stored;
    std::vector<int> connects, starts;
  } rows[] = {
      {"2", "1\n2\n-3\n3\n2\n4\n-5\n", {0, 1, 2, 2, 1, 3, 4}, {0, 3}},
      {"1", "-1\n", {0}, {0}},
      // References after the last end stay, in no polygon.
      {"1", "1\n2\n-3\n7\n8\n", {0, 1, 2, 6, 7}, {0}},
      // Without a polygon count the connects stay as stored.
      {nullptr, "1\n2\n-3\n", {1, 2, -3}, {}},
      {"0", "1\n-2\n", {1, -2}, {}},
      // More polygons claimed than there are connects: the starts follow the ends.
      {"1000000000", "1\n-2\n", {0, 1}, {0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.stored);
    KxFxMemFile mem;
    KxFxAccess access;
    ASSERT_TRUE(KxFxStartArchive(access, mem.file));
    KxFxDatabase db(&access);
    ASSERT_TRUE(db.Create(Kx("M"), 1, Kx("s")));
    const std::string stored = r.stored;
    ASSERT_TRUE(access.WriteDataRaw(Kx("Database001\\F.txt"), stored.data(),
                                    static_cast<long long>(stored.size()), true));
    int n = 0;
    // There is one value on a line, so the number of line ends is the item count the document has
    // to state; the first row gives 7. A wrong count would make the read fail for another reason
    // than the decoding.
    for (char c : stored) n += c == '\n';
    std::string doc = "<IndexedFaceSet ID=\"1\"";
    if (r.numPolygons) doc += std::string(" NumPolygons=\"") + r.numPolygons + "\"";
    doc += "><File Filename=\"F.txt\" NumItems=\"" + std::to_string(n) + "\"/></IndexedFaceSet>";
    ASSERT_TRUE(access.WriteDataRaw(Kx("Database001\\F.xml"), doc.data(),
                                    static_cast<long long>(doc.size()), true));
    KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 1));
    // The block is read without a table of contents or Parse: the file name and the ID 1, which
    // must match the document, are all that ReadBlock needs here.
    faces->SetFileName(Kx("F.xml"));
    ASSERT_TRUE(faces->ReadBlock()) << Err(*faces);
    EXPECT_EQ(Vec(faces->GetConnects()), r.connects);
    EXPECT_EQ(Vec(faces->GetPolygonStarts()), r.starts);
  }
}

// The newer geometry form: slots numbered by their distinct block lists.
TEST(KxFxBlocks, NewerGeometryNumbersDistinctGeometries)
{
  KxFxMemFile mem;
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, mem.file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("M"), 1, Kx("s")));
  {
    KxRefPtr<KxFxGeometryBlock_KxFx3> g(new KxFxGeometryBlock_KxFx3(&db, 1));
    // Each state gets three slots. The count is set before the states are added, since the slots
    // of AddPartRef are numbered 0 to 2 within it.
    g->SetGeometryCountPerState(3);
    const std::vector<std::vector<std::vector<int>>> states = {{{3, 4}, {5}, {}},
                                                               {{3, 4}, {6}, {}}};
    for (size_t s = 0; s < states.size(); ++s) {
      // The states get the IDs 10 and 11. They differ in slot 1, block 5 against block 6; slot 0
      // has the same list {3, 4} and slot 2 is empty in both. Part IDs are ten times the block ID,
      // so part 60 belongs to block 6.
      KxFxGeometryState_KxFx3* state = g->AddState(static_cast<int>(s) + 10);
      for (int slot = 0; slot < 3; ++slot)
        for (int block : states[s][static_cast<size_t>(slot)])
          state->AddPartRef(slot, KxFxPartRef{block * 10, block, KX_FX_BLOCK_ELEMENTS});
    }
    ASSERT_TRUE(g->WriteBlock());
    // The info document is written by hand and passed to the database's WriteBlock, which also
    // enters it for the table of contents, so the reader finds it after Parse. Index 1 occurs
    // twice to check that the parts of both elements are joined, and index 0 is left out.
    KxXmlDocument info;
    info.Parse(
        "<GeometryInfo ID=\"1\" GeometryCountPerState=\"2\">"
        "<Geometry Index=\"1\"><Part PartID=\"4\" PartName=\"Hub\"/></Geometry>"
        "<Geometry Index=\"1\"><Part PartID=\"5\"/></Geometry></GeometryInfo>");
    ASSERT_FALSE(info.Error());
    ASSERT_TRUE(
        db.WriteBlock(Kx("GeometryInfo"), 1, Kx("GeometryInfo\\GeometryInfo0001.xml"), info));
    ASSERT_TRUE(db.WriteTOC());
  }
  KxFxDatabase reader(&access);
  ASSERT_TRUE(reader.Parse(Kx("Database001\\Database.xml")));
  KxFxGeometryBlock* geometry = reader.GetGeometryBlock();
  ASSERT_NE(geometry, nullptr);
  ASSERT_TRUE(geometry->ReadBlock()) << Err(*geometry);
  // ReadBlock succeeds, but the data sit in the separate block from GetKxFx3Block, while this
  // object stays unloaded with no states. Code that loads a geometry has to ask for that block
  // before it takes 0 states as an empty model.
  EXPECT_FALSE(geometry->IsLoaded());
  EXPECT_EQ(geometry->GetNumStates(), 0);
  KxFxGeometryBlock_KxFx3* g = geometry->GetKxFx3Block();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->GetNumStates(), 2);
  EXPECT_EQ(g->FindStateByID(11), g->GetState(1));
  EXPECT_EQ(g->FindStateByID(12), nullptr);
  EXPECT_TRUE(g->HasState(10));
  EXPECT_EQ(Vec(g->GetGeometryBlockIDs(*g->GetState(0), 0)), (std::vector<int>{3, 4}));
  // A part that is not in the slot comes back as a reference with block ID -1, so the caller tests
  // that field and not a pointer. Part 50 is in slot 1 of the first state, not of this one.
  EXPECT_EQ(g->GetState(1)->FindPartRef(1, 60).m_iBlockID, 6);
  EXPECT_EQ(g->GetState(1)->FindPartRef(1, 50).m_iBlockID, -1);

  KxDataFEMGeometryInfoINPArray infos;
  KxDataStateInfoINPArray states;
  // One info for each slot and one state info for each state record; the counts have to match the
  // block, or the computation is refused.
  for (int i = 0; i < 3; ++i) infos.Add(new KxDataFEMGeometryInfo);
  for (int i = 0; i < 2; ++i) states.Add(new KxDataStateInfo);
  // Lists are numbered in order of first appearance: {3, 4} is 0, {5} is 1, the empty list is 2,
  // and {6} in the second state is 3. State 11 so gets {0, 3, 2}, slot 1 collects {1, 3}, and
  // there are 4 distinct geometries. The second round checks that results are replaced, not
  // appended.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(g->ComputeGeometryStateInfo(infos, states));
    EXPECT_EQ(Vec(states[0]->m_aiGeometryIDs), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Vec(states[1]->m_aiGeometryIDs), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(Vec(states[1]->m_aiModelIDs), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Vec(infos[1]->m_aiIDs), (std::vector<int>{1, 3}));
    EXPECT_EQ(g->GetNumDistinctGeometries(), 4);
  }
  states.Add(new KxDataStateInfo);  // more infos than records
  EXPECT_FALSE(g->ComputeGeometryStateInfo(infos, states));

  auto* info = reader.GetGeometryInfoBlock();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->ReadBlock());
  KxIntArray ids;
  KxStringArray names;
  ASSERT_TRUE(info->GetGeometry(1, &ids, &names));
  EXPECT_EQ(Vec(ids), (std::vector<int>{4, 5}));
  EXPECT_TRUE(names[0] == u"Hub");
  EXPECT_TRUE(names[1].IsEmpty());
  // Index 0 is below the count of 2, so it is valid though the document has no element for it, and
  // the two IDs left from the call before are cleared. Index 2 is outside the count and refused.
  ASSERT_TRUE(info->GetGeometry(0, &ids, &names));
  EXPECT_EQ(ids.GetCount(), 0);
  EXPECT_FALSE(info->GetGeometry(2, &ids, &names));
}

// Result, transformation, position, state, precomputed, set, plot and cross-section
// blocks written in both member forms and read back after parsing.
TEST(KxFxBlocks, ResultAndSceneBlocksRoundTripInBinaryAndText)
{
  for (bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    KxFxMemFile mem;
    {
      KxFxAccess access;
      ASSERT_TRUE(KxFxStartArchive(access, mem.file));
      KxFxDatabase db(&access);
      db.SetTextData(text);
      ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
      // Values: scalars with ids, vectors, tensors.
      for (int dim : {1, 3, 6}) {
        auto values = Make<KxFxResultValuesBlock>(&db, dim);
        values->SetNumDimensions(dim);
        values->SetMapToBlockID(2);
        values->SetMapToBlockType(KX_FX_BLOCK_ELEMENTS);
        // Two items take 2, 6 or 12 of these floats, depending on the dimension. The scalar block
        // alone gets IDs, and they are out of order: 50 belongs to index 1.
        const float raw[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        const int ids[2] = {70, 50};
        ASSERT_TRUE(values->SetResults(raw, 2, dim == 1 ? ids : nullptr));
        ASSERT_TRUE(values->WriteBlock());
      }
      auto result = Make<KxFxResultBlock>(&db, 1);
      result->SetName(Kx("Stress"));
      result->SetResultType(4);
      result->SetResultMapping(3);
      result->SetResultIDs(KxIntCoord2D(7, 2));
      // Too small for the decimals with which it is stored, so it comes back as 0.0. The
      // cross-section value 0.0000004 further down behaves the same way; values of that size do
      // not survive a round trip.
      result->SetDefaultScaleFactor(0.0000001f);
      result->SetDeriveOperation(11);
      for (int s = 1; s <= 2; ++s) {
        std::unique_ptr<KxFxStateBlockIDs> state(new KxFxStateBlockIDs);
        state->m_iStateID = s;
        // State 1 keeps an empty block list and must still come back as a state. The list {6, 1}
        // is not sorted, which checks that the order of the block IDs is kept.
        if (s == 2) state->m_aBlockIDs = Ints({6, 1});
        ASSERT_TRUE(result->AddState(std::move(state)));
      }
      ASSERT_TRUE(result->WriteBlock());
      auto moves = Make<KxFxTransformationResultValuesBlock>(&db, 1);
      // A new matrix is the identity, so one changed element is enough: after reading, element 12
      // is 2.5 and element 0 is still 1.
      KxMatrix4 m;
      m.m[12] = 2.5f;
      moves->SetMatrix(m);
      moves->SetMapToBlockID(3);
      moves->SetMapToBlockType(KX_FX_BLOCK_INDEXED_FACE_SET);
      ASSERT_TRUE(moves->WriteBlock());
      auto transform = Make<KxFxTransformationResultsBlock>(&db, 1);
      transform->SetName(Kx("Motion"));
      transform->SetResultID(12);
      // The state ID is left at its default and comes back as -1.
      std::unique_ptr<KxFxStateBlockIDs> every(new KxFxStateBlockIDs);
      every->m_aBlockIDs = Ints({1});
      ASSERT_TRUE(transform->AddState(std::move(every)));
      ASSERT_TRUE(transform->WriteBlock());
      auto positions = Make<KxFxPositionResultValuesBlock>(&db, 1);
      // The dimension is set before Allocate, because it decides which results get room. A block
      // left at its default dimension holds scalars and refuses vector results.
      positions->SetDimension(3);
      positions->SetMapToBlockID(2);
      positions->SetVectorColor(KxColor3ub(255, 0, 0));
      ASSERT_TRUE(positions->Allocate(2));
      // The three setters are given the same element index for an item, i + 4, so the block ends
      // up with one shared list {4, 5}. Item 2 is beyond the room for two and is refused.
      for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(positions->SetPosition(i, KxVector(i, 0, 0), i + 4));
        ASSERT_TRUE(positions->SetVectorResult(i, KxVector(0, i, 0), i + 4));
        ASSERT_TRUE(positions->SetVectorType(i, i ? 101 : 2, i + 4));
      }
      EXPECT_FALSE(positions->SetPosition(2, KxVector(), 0));
      ASSERT_TRUE(positions->WriteBlock());
      auto states = Make<KxFxStateInfoBlock>(&db, 1);
      for (int s = 0; s < 3; ++s) {
        std::unique_ptr<KxFxStateInfoEntry> e(new KxFxStateInfoEntry);
        e->m_iStateID = s + 1;
        e->m_sName = KxString::Formatted("t=%d", s);
        // The three states cover a known reference type with a value, a type without a value and a
        // code that has no text. A value that was not set comes back as KX_FLOAT_UNDEFINED, not as
        // 0.
        e->m_iRefType = s == 0 ? 1 : (s == 1 ? 3 : 7);
        if (s == 0) e->m_fRefValue = 0.5f;
        e->m_bGroup = s == 2;
        e->m_aPartFlags = Ints({1, 0});
        ASSERT_TRUE(states->AddState(std::move(e)));
      }
      ASSERT_TRUE(states->WriteBlock());
      for (int type : {0, 4}) {
        auto item = Make<KxFxPrecomputedItemBlock>(&db, type + 1);
        item->SetItemType(type);
        item->SetItemID(9);
        std::unique_ptr<KxFxPrecomputedState> s(new KxFxPrecomputedState);
        s->m_iStateID = 2;
        // Grid and trace fields are filled for both item types, though one kind belongs to each.
        // The document keeps the kind that fits the type, and the other reads back as -1, so the
        // type has to be right before the block is written.
        s->m_iGridNodeBlockID = 5;
        s->m_iGridNumI = 3;
        s->m_iTracePositionNodeBlockID = 6;
        std::unique_ptr<KxFxPrecomputedPart> part(new KxFxPrecomputedPart);
        part->m_iIFSBlockID = 4;
        part->m_iFringesResultMapping = 6;
        s->m_apParts.push_back(std::move(part));
        ASSERT_TRUE(item->AddState(std::move(s)));
        ASSERT_TRUE(item->WriteBlock());
      }
      auto set = Make<KxFxSetBlock>(&db, 1);
      set->SetSetID(4);
      set->SetName(Kx("Welds"));
      // Without any item group the total is the largest int and not 0. A caller that adds up or
      // allocates by this number has to deal with this case first.
      EXPECT_EQ(set->GetTotalNumItems(), 2147483647);
      ASSERT_TRUE(set->AddItem(3, 2));
      ASSERT_TRUE(set->AddItems(Ints({5, 6}).GetData(), 2, 8));
      // Item 4 joins the group already made for block 2, though another group was added in
      // between, so groups are kept by block. A null pointer with count 0 makes an empty group for
      // block 9. The result is 3 groups and 2 + 2 + 0 = 4 items.
      ASSERT_TRUE(set->AddItem(4, 2));
      ASSERT_TRUE(set->AddItems(nullptr, 0, 9));
      EXPECT_EQ(set->GetTotalNumItems(), 4);
      ASSERT_TRUE(set->WriteBlock());
      auto plot = Make<KxFx2DPlotDataBlock>(&db, 1);
      plot->SetName(Kx("Curve"));
      ASSERT_TRUE(plot->SetNumVariables(2));
      for (int v = 0; v < 2; ++v) {
        plot->GetVariable(v)->m_sName = v ? Kx("y") : Kx("x");
        plot->GetVariable(v)->m_iID = v;
        // Value i of variable v is i * (v + 1.5), so the last value of "y" is 3 * 2.5 = 7.5.
        for (int i = 0; i < 4; ++i) plot->GetVariable(v)->m_aValues.Add(i * (v + 1.5f));
      }
      ASSERT_TRUE(plot->WriteBlock());
      auto sections = Make<KxFxCrossSectionsBlock>(&db, 4);
      std::unique_ptr<KxFxCrossSection> pipe(new KxFxCrossSection);
      pipe->m_iType = 1;
      pipe->m_aNames.Add(Kx("Radius"));
      pipe->m_aNames.Add(Kx("Thickness"));
      // There are three names for two values. A name without a value is not kept, and two names
      // come back.
      pipe->m_aNames.Add(Kx("Unused"));
      pipe->m_aValues.Add(2.5f);
      pipe->m_aValues.Add(0.0000004f);
      EXPECT_EQ(sections->AddCrossSection(std::move(pipe)), 0);
      std::unique_ptr<KxFxCrossSection> odd(new KxFxCrossSection);
      // A type code without a text is written as unknown and reads back as -999. The section keeps
      // its place in the list, so the index returned by AddCrossSection stays valid after reading.
      odd->m_iType = 42;
      EXPECT_EQ(sections->AddCrossSection(std::move(odd)), 1);
      ASSERT_TRUE(sections->WriteBlock());
      ASSERT_TRUE(db.WriteTOC());
      // Set items are stored as they are, 5 and 6, without the shift by 1 that element references
      // get.
      if (text) EXPECT_EQ(KxFxMemberText(access, "Database001\\Set\\Set0001-0002.txt"), "5\n6\n");
      ASSERT_TRUE(access.Close());
    }
    SaveSeed(mem.Bytes(), text ? "scene_text" : "scene", text ? 7 : 5);
    KxFxAccess access;
    ASSERT_TRUE(access.Open(mem.file, 1));
    KxFxDatabase db(&access);
    ASSERT_TRUE(db.Parse(Kx("Database001\\Database.xml"))) << Err(db);

    for (int dim : {1, 3, 6}) {
      auto* values =
          static_cast<KxFxResultValuesBlock*>(db.GetBlock(KX_FX_BLOCK_RESULT_VALUES, dim));
      ASSERT_NE(values, nullptr);
      ASSERT_TRUE(values->ReadBlock()) << Err(*values);
      EXPECT_EQ(values->GetNumDimensions(), dim);
      EXPECT_EQ(values->GetMapToBlockType(), KX_FX_BLOCK_ELEMENTS);
      EXPECT_EQ(values->GetNumResults(), 2);
      EXPECT_EQ(values->HasIDs(), dim == 1);
      // With IDs the lookup goes through {70, 50}, so 50 is at index 1 and 2 is unknown. Without
      // IDs the items count from 1, so 2 means index 1 and 50 is past the end. Node blocks differ
      // here: without IDs they count from 0.
      EXPECT_EQ(values->GetResultIndex(50), dim == 1 ? 1 : -1);
      EXPECT_EQ(values->GetResultIndex(2), dim == 1 ? -1 : 1);
      // The second vector is made of the floats 4, 5 and 6, so its z is 6. The vector array exists
      // for dimension 3 alone; callers get null for the others and have to read the float array.
      if (dim == 3) EXPECT_EQ((*values->GetVectorResults())[1].z, 6.0f);
      if (dim == 6) EXPECT_EQ((*values->GetFloatResults())[11], 12.0f);
      EXPECT_EQ(values->GetVectorResults() != nullptr, dim == 3);
    }
    KxFxResultBlock* result = db.FindResultBlock(4, KxIntCoord2D(7, 2));
    // The search needs both the result type and the ID pair to match, and it works on the
    // metadata. The states are not loaded at this point, so their number is 0 until ReadBlock.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(db.FindResultBlock(4, KxIntCoord2D(7, 1)), nullptr);
    EXPECT_EQ(db.FindResultBlock(0, KxIntCoord2D(7, 2)), nullptr);
    EXPECT_TRUE(result->GetName() == u"Stress");  // from the metadata alone
    EXPECT_EQ(result->GetNumStates(), 0);
    ASSERT_TRUE(result->ReadBlock());
    EXPECT_EQ(result->GetResultMapping(), 3);
    EXPECT_EQ(result->GetDeriveOperation(), 11);
    EXPECT_EQ(result->GetDefaultScaleFactor(), 0.0f);
    EXPECT_EQ(result->GetBaseResultType(), 0);  // "Unknown" reads as scalar
    ASSERT_EQ(result->GetNumStates(), 2);
    EXPECT_EQ(result->FindState(1)->m_aBlockIDs.GetCount(), 0);
    EXPECT_EQ(Vec(result->FindState(2)->m_aBlockIDs), (std::vector<int>{6, 1}));
    EXPECT_EQ(result->FindState(3), nullptr);

    KxFxTransformationResultsBlock* transform = db.FindTransformationResultsBlock(12);
    ASSERT_NE(transform, nullptr);
    EXPECT_TRUE(transform->GetName() == u"Motion");
    ASSERT_TRUE(transform->ReadBlock());
    EXPECT_EQ(transform->FindState(1), nullptr);  // -1 is a state of its own here
    ASSERT_NE(transform->FindState(-1), nullptr);
    auto* moves = static_cast<KxFxTransformationResultValuesBlock*>(
        db.GetBlock(KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1));
    ASSERT_TRUE(moves->ReadBlock());
    EXPECT_EQ(moves->GetMatrix().m[12], 2.5f);
    EXPECT_EQ(moves->GetMatrix().m[0], 1.0f);
    EXPECT_EQ(moves->GetMapToBlockType(), KX_FX_BLOCK_INDEXED_FACE_SET);

    auto* positions = static_cast<KxFxPositionResultValuesBlock*>(
        db.GetBlock(KX_FX_BLOCK_POSITION_RESULT_VALUES, 1));
    ASSERT_TRUE(positions->ReadBlock()) << Err(*positions);
    EXPECT_TRUE(positions->GetVectorColor() == KxColor3ub(255, 0, 0));
    EXPECT_EQ(Vec(positions->GetElementIndices()), (std::vector<int>{4, 5}));
    EXPECT_EQ(Vec(positions->GetVectorTypes()), (std::vector<int>{2, 101}));
    EXPECT_EQ(positions->GetVectorResults()[1].y, 1.0f);

    KxFxStateInfoBlock* states = db.GetStateInfoBlock();
    ASSERT_NE(states, nullptr);
    ASSERT_TRUE(states->ReadBlock());
    ASSERT_EQ(states->GetNumStates(), 3);
    EXPECT_EQ(states->FindState(1)->m_iRefType, 1);
    EXPECT_EQ(states->FindState(1)->m_fRefValue, 0.5f);
    EXPECT_EQ(states->FindState(2)->m_iRefType, 3);
    EXPECT_EQ(states->FindState(3)->m_iRefType, 3);  // code 7 is written "Unknown"
    EXPECT_EQ(states->FindState(2)->m_fRefValue, KX_FLOAT_UNDEFINED);
    EXPECT_TRUE(states->FindState(3)->m_bGroup);
    EXPECT_EQ(Vec(states->FindState(3)->m_aPartFlags), (std::vector<int>{1, 0}));
    EXPECT_TRUE(states->FindState(3)->m_sName == u"t=2");

    for (int type : {0, 4}) {
      auto* item = static_cast<KxFxPrecomputedItemBlock*>(
          db.GetBlock(KX_FX_BLOCK_PRECOMPUTED_ITEM, type + 1));
      ASSERT_TRUE(item->ReadBlock());
      EXPECT_EQ(item->GetItemType(), type);
      KxFxPrecomputedState* s = item->FindState(2);
      ASSERT_NE(s, nullptr);
      // The grid belongs to cut planes, the trace to particle traces.
      EXPECT_EQ(s->m_iGridNodeBlockID, type == 0 ? 5 : -1);
      EXPECT_EQ(s->m_iGridNumI, type == 0 ? 3 : -1);
      EXPECT_EQ(s->m_iTracePositionNodeBlockID, type == 4 ? 6 : -1);
      EXPECT_EQ(s->m_iTraceTimeResultBlockID, -1);
      ASSERT_EQ(s->m_apParts.size(), 1u);
      EXPECT_EQ(s->m_apParts[0]->m_iFringesResultMapping, 6);
      EXPECT_EQ(s->m_apParts[0]->m_iIFSBlockID, 4);
    }

    auto* set = static_cast<KxFxSetBlock*>(db.GetBlock(KX_FX_BLOCK_SET, 1));
    EXPECT_EQ(set->GetSetID(), 4);  // from the metadata alone
    ASSERT_TRUE(set->ReadBlock());
    ASSERT_EQ(set->GetNumItemGroups(), 3);
    // The groups keep the order in which their blocks were first used: 2, 8, 9.
    EXPECT_EQ(Vec(set->GetItemGroup(0)->m_aItems), (std::vector<int>{3, 4}));
    EXPECT_EQ(set->GetItemGroup(1)->m_iBlockID, 8);
    EXPECT_EQ(set->GetItemGroup(2)->m_aItems.GetCount(), 0);
    EXPECT_EQ(set->GetTotalNumItems(), 4);

    auto* plot = static_cast<KxFx2DPlotDataBlock*>(db.GetBlock(KX_FX_BLOCK_PLOT_2D, 1));
    ASSERT_TRUE(plot->ReadBlock());
    ASSERT_EQ(plot->GetNumVariables(), 2);
    EXPECT_TRUE(plot->GetVariable(1)->m_sName == u"y");
    EXPECT_EQ(plot->GetVariable(1)->m_aValues[3], 7.5f);
    // An index outside the variables gives null at either end, so a loop can test the pointer.
    EXPECT_EQ(plot->GetVariable(2), nullptr);
    EXPECT_EQ(plot->GetVariable(-1), nullptr);

    auto* sections =
        static_cast<KxFxCrossSectionsBlock*>(db.GetBlock(KX_FX_BLOCK_CROSS_SECTIONS, 4));
    ASSERT_TRUE(sections->ReadBlock());
    ASSERT_EQ(sections->GetNumCrossSections(), 2);
    const KxFxCrossSection* pipe = sections->GetCrossSection(0);
    EXPECT_EQ(pipe->m_iType, 1);
    ASSERT_EQ(pipe->m_aNames.GetCount(), 2);
    EXPECT_TRUE(pipe->m_aNames[1] == u"Thickness");
    EXPECT_EQ(pipe->m_aValues[0], 2.5f);
    EXPECT_EQ(pipe->m_aValues[1], 0.0f);
    EXPECT_EQ(sections->GetCrossSection(1)->m_iType, -999);
  }
}

// The in-memory forms of the value blocks, and the texts of the small code tables.
TEST(KxFxBlocks, ValueSettersAndCodeTexts)
{
  // No database is attached: setting, normalizing and searching work on memory alone. An empty
  // result set returns false but leaves no error.
  KxRefPtr<KxFxResultValuesBlock> values(new KxFxResultValuesBlock(nullptr, 1));
  const float raw[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_FALSE(values->SetResults(raw, 0, nullptr));
  EXPECT_FALSE(values->HasError());
  ASSERT_TRUE(values->SetResults(raw, 3, nullptr));
  // Without IDs the numbers run from 1 to the count, so with three results 1 gives index 0 and 3
  // gives index 2. Zero, negative numbers and 4 give -1.
  for (const auto& r : std::vector<std::pair<int, int>>{{1, 0}, {3, 2}, {0, -1}, {4, -1}, {-2, -1}})
    EXPECT_EQ(values->GetResultIndex(r.first), r.second) << r.first;
  EXPECT_FALSE(values->SetResult(1, 9.0f, 5));  // no ids: stored, but refused
  EXPECT_EQ((*values->GetFloatResults())[1], 9.0f);
  EXPECT_FALSE(values->SetResult(3, 1.0f, -1));
  // Maps the range onto 0 to 1: the value 2 becomes (2 - 0) / (2 - 0) = 1. A range of width 0
  // would mean a division by zero, so the next call marks the values as undefined instead.
  values->NormalizeToRange(0.0f, 2.0f);
  EXPECT_EQ((*values->GetFloatResults())[2], 1.0f);
  values->NormalizeToRange(1.0f, 1.0f);
  EXPECT_EQ((*values->GetFloatResults())[0], KX_FLOAT_UNDEFINED);
  values->SetNumDimensions(6);
  KxFloatArray tensor;
  tensor.Set(raw, 13);
  ASSERT_FALSE(values->SetResults(tensor, nullptr));  // float arrays are for scalars
  ASSERT_TRUE(values->SetResults(raw, 2, nullptr));
  EXPECT_EQ(values->GetNumResults(), 2);
  // Allocated once for tensors and then again after the change to one dimension, because the room
  // depends on the dimension set at the time. The first flag asks for IDs, which AddResult needs
  // here. Two results fill the room and the third is refused.
  ASSERT_TRUE(values->Allocate(2, true, false));
  values->SetNumDimensions(1);
  ASSERT_TRUE(values->Allocate(2, true, false));
  EXPECT_TRUE(values->AddResult(1.0f, 40));
  EXPECT_TRUE(values->AddResult(2.0f, 30));
  EXPECT_FALSE(values->AddResult(3.0f, 20));
  EXPECT_EQ(values->GetResultIndex(30), 1);  // ids set in memory are found too

  KxRefPtr<KxFxPositionResultValuesBlock> positions(new KxFxPositionResultValuesBlock(nullptr, 1));
  EXPECT_FALSE(positions->Allocate(0));
  ASSERT_TRUE(positions->Allocate(2));
  EXPECT_EQ(positions->GetScalarResults().GetCount(), 2);
  EXPECT_FALSE(positions->SetVectorResult(0, KxVector(), 0));  // a scalar block

  // One text is given to four readers, and each has its own fallback: 999 for arrows, 3 for
  // reference types, 5 for precomputed items and -999 for cross sections. The arrow reader knows
  // the spelling "symmerric_arrow", and the other spelling falls back, so the text must stay as it
  // is. Spaces around "pipe" are ignored.
  const struct {
    const char* text;
    int arrow, ref, item, section;
  } rows[] = {
      {"symmerric_arrow", 101, 3, 5, -999}, {"SYMMETRIC_ARROW", 999, 3, 5, -999},
      {"double_arrow", 3, 3, 5, -999},      {"loadcase", 999, 2, 5, -999},
      {"Other", 999, 3, 5, -999},           {"cutplane", 999, 3, 0, -999},
      {"particleTrace", 999, 3, 4, -999},   {" pipe ", 999, 3, 5, 1},
      {"unsymmetric_i", 999, 3, 5, 7},      {"UNKNOWN", 999, 3, 5, -999},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(KxFxStringToArrowType(Kx(r.text)), r.arrow);
    EXPECT_EQ(KxFxStringToRefType(Kx(r.text)), r.ref);
    EXPECT_EQ(KxFxStringToPrecomputedItemType(Kx(r.text)), r.item);
    EXPECT_EQ(KxFxStringToCrossSectionType(Kx(r.text)), r.section);
  }
  EXPECT_TRUE(KxFxArrowTypeToString(5) == u"UNKNOWN");
  EXPECT_TRUE(KxFxRefTypeToString(3) == u"Other");
  EXPECT_TRUE(KxFxPrecomputedItemTypeToString(0) == u"Cutplane");
  EXPECT_TRUE(KxFxCrossSectionTypeToString(-999) == u"UNKNOWN");

  KxRefPtr<KxFxSetBlock> set(new KxFxSetBlock(nullptr, 1));
  // Item type 4 is the one a set accepts; the refused call leaves it unchanged.
  EXPECT_FALSE(set->SetItemType(1));
  EXPECT_EQ(set->GetItemType(), 4);
}

// An archive made by another zip writer from hand-written documents, as the layout
// describes them: forward slashes in the zip directory, compressed members, a folder
// without table of contents, data members in both forms.
TEST(KxFxBlocks, ParsesAnArchiveWrittenByPythonZipfile)
{
  // The test needs Python with its zipfile module and is skipped, not failed, where either is
  // missing.
  if (!KxFxHaveCommand("python3 -c 'import zipfile'")) GTEST_SKIP() << "python3 is missing";
  TempFolder folder;
  // The raw literal is split in two to put the namespace between the quotes of the Python string.
  // Backslashes reach Python unchanged, so its "\\" becomes one backslash in the documents while
  // the zip names use "/". A closing parenthesis followed by a double quote must not occur in the
  // script, as it would end the literal.
  const std::string script = std::string(R"(
import struct, sys, zipfile
ns = ')") + KX_KXFX_NAMESPACE +
                             R"('
m = {
 'KxF.xml': '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<KxF xmlns="%s"><FileInfo/><Cases/>'
            '<Databases><Database ID="1" Name="Fixture" Folder="Database001"/></Databases></KxF>' % ns,
 'Database001/Database.xml': '<Database xmlns="%s" ID="1" Name="Fixture" Folder="Database001" SourceName="fixture.src"/>' % ns,
 'Database001/Nodes/Nodes0001.xml': '<Nodes xmlns="%s" ID="1" WithID="yes"><File Filename="Nodes\\Nodes0001.dat" NumItems="3" IDs="Nodes\\Nodes0001-IDs.TXT"/></Nodes>' % ns,
 'Database001/Nodes/Nodes0001.dat': struct.pack('<9f', 0, 0, 0, 1, 0, 0, 0, 1, 0),
 'Database001/Nodes/Nodes0001-IDs.TXT': '11\r\n12\r\n13\r\n',
 'Database001/Elements/Elements0002.xml': '<Elements ID="2" NodeBlock="1" MapToNodeIDs="0"><ElementGroup Type="Triangle"><File Filename="Elements\\Elements0002-0001.txt" NumItems="1"/></ElementGroup></Elements>',
 'Database001/Elements/Elements0002-0001.txt': '1 2 3\n',
 'Database001/IndexedFaceSet/IndexedFaceSet0003.xml': '<IndexedFaceSet ID="3" NodeBlock="1" NumPolygons="1"><File Filename="IndexedFaceSet\\IndexedFaceSet0003.dat" NumItems="3"/></IndexedFaceSet>',
 'Database001/IndexedFaceSet/IndexedFaceSet0003.dat': struct.pack('<3i', 3, 1, -2),
 'Database001/Geometry/Geometry0001.xml': '<Geometry ID="1" Name="Plate"><State ID="1"><Elements BlockID="2" PartID="1" PartName="Plate"/><IndexedFaceSet BlockID="3" PartID="2"/></State></Geometry>',
 'Database001/StateInfo/StateInfo0001.xml': '<StateInfo ID="1"><State ID="1" Name="t=0" RefValue="0.250000" RefType="time"/></StateInfo>',
 'Database001/Results/Results0001.xml': '<Results ID="1" Name="Temperature" ResultType="scalar" ResultMapping="node" ResultID="1" SectionID="-1"><State ID="1"><ResultValues><Value0>1</Value0></ResultValues></State></Results>',
 'Database001/ResultValues/ResultValues0001.xml': '<ResultValues ID="1" MapToBlockID="1" MapToBlockType="Nodes" NumDimensions="1"><File Filename="ResultValues\\ResultValues0001.txt" NumItems="3"/></ResultValues>',
 'Database001/ResultValues/ResultValues0001.txt': '20.5\nUNDEF\n-4e-3\n',
}
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
for name, data in m.items():
    z.writestr(name, data)
z.close()
)";
  ASSERT_TRUE(WriteBytes(folder.File("make.py"), script));
  std::string out;
  ASSERT_TRUE(
      RunCommand("python3 " + folder.File("make.py") + " " + folder.File("fixture.kxfx"), &out))
      << out;
  ASSERT_TRUE(KxFxAccess::IsKxFxFile(folder.KxFile("fixture.kxfx")));
  SaveSeed(ReadBytes(folder.File("fixture.kxfx")), "python_fixture", 4);
  KxFxAccess access;
  ASSERT_TRUE(access.Open(folder.KxFile("fixture.kxfx"), 1));
  KxFxDatabaseEntry entry;
  // The path of Database.xml comes from the entry in the main document, not from a fixed name, so
  // this also checks that the database list is read.
  ASSERT_TRUE(access.GetDatabase(0, &entry));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Parse(entry.XmlFile)) << Err(db);
  EXPECT_TRUE(db.GetName() == u"Fixture");

  auto* nodes = static_cast<KxFxNodeBlock*>(db.GetBlock(KX_FX_BLOCK_NODES, 1));
  ASSERT_NE(nodes, nullptr);
  ASSERT_TRUE(nodes->ReadBlock()) << Err(*nodes);
  // Node 2 is made of the last three of the nine packed floats, (0, 1, 0). Its ID comes from a
  // text member with CR LF line ends and an upper-case extension, while the positions are binary,
  // so both forms meet in one block.
  EXPECT_EQ(nodes->GetNodes()[2].y, 1.0f);
  EXPECT_EQ(nodes->GetNodeIndex(13), 2);
  auto* elements = static_cast<KxFxElementBlock*>(db.GetBlock(KX_FX_BLOCK_ELEMENTS, 2));
  ASSERT_TRUE(elements->ReadBlock()) << Err(*elements);
  EXPECT_EQ(Vec(elements->GetElementGroup(0)->m_aConnectivity), (std::vector<int>{0, 1, 2}));
  auto* faces = static_cast<KxFxIndexedFaceSetBlock*>(db.GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, 3));
  ASSERT_TRUE(faces->ReadBlock()) << Err(*faces);
  // The stored values 3, 1, -2 decode to 2, 0, 1: each is lowered by 1 and the negative one ends
  // the polygon. The binary member follows the same rule as the text form.
  EXPECT_EQ(Vec(faces->GetConnects()), (std::vector<int>{2, 0, 1}));
  KxFxGeometryBlock* geometry = db.GetGeometryBlock();
  ASSERT_TRUE(geometry->ReadBlock()) << Err(*geometry);
  // The parts carry no API geometry ID, which is searched for as -1. The pointer for the block
  // type may be left out when it is not needed.
  EXPECT_EQ(geometry->FindPartBlock(-1, 2), 3);
  KxFxStateInfoBlock* states = db.GetStateInfoBlock();
  ASSERT_TRUE(states->ReadBlock());
  EXPECT_EQ(states->GetState(0)->m_fRefValue, 0.25f);
  EXPECT_EQ(states->GetState(0)->m_iRefType, 0);
  KxFxResultBlock* result = db.FindResultBlock(0, KxIntCoord2D(1, -1));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetResultMapping(), 1);
  ASSERT_TRUE(result->ReadBlock());
  // Follows the links of the archive: the result's state 1 lists values block 1, and that block
  // holds the numbers. The result has to be read first, as its states are not part of the
  // metadata.
  auto* values = static_cast<KxFxResultValuesBlock*>(
      db.GetBlock(KX_FX_BLOCK_RESULT_VALUES, result->FindState(1)->m_aBlockIDs[0]));
  ASSERT_NE(values, nullptr);
  ASSERT_TRUE(values->ReadBlock()) << Err(*values);
  EXPECT_EQ(values->GetMapToBlockType(), KX_FX_BLOCK_NODES);
  ASSERT_EQ(values->GetNumResults(), 3);
  // The text member mixes a plain number, the word UNDEF and a number with an exponent. UNDEF
  // gives the undefined value and keeps its place, so the third value stays at index 2.
  EXPECT_EQ((*values->GetFloatResults())[1], KX_FLOAT_UNDEFINED);
  EXPECT_FLOAT_EQ((*values->GetFloatResults())[2], -0.004f);
}

}  // namespace
