/*
 * Writes small model archives into memory or onto disk, reads them back through the interface and
 * compares the loaded values with numbers worked out by hand. A writer function fills an archive
 * with nodes, elements, values blocks and result blocks; `LoadedState` then opens it and loads
 * metadata and geometry, and its `Spec` ties each result request to that same geometry. The
 * geometry has to be loaded before a result is requested, because values are delivered per
 * geometry part. The last two tests leave this path: one goes through the data manager, the other
 * reads an archive stored on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataElementResult.h"
#include "KxDataFEMModel.h"
#include "KxDataManager.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDatabaseMetaData.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxVector.h"

namespace kxfxrestest {

// Gives a fixed text when there is no error record, so it can be streamed into an assertion
// whether or not the call recorded an error.
std::string ResErr(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? ToUtf8(e->GetText()) : std::string("(no error)");
}

// One row describes one result block with a single state entry; `valuesBlocks` lists the IDs of
// the values blocks that entry refers to, which need not exist.
struct Stored {
  int resultID;
  int type;
  int mapping;
  const char* name;
  int state;  // the state entry's ID (-1: every state)
  std::vector<int> valuesBlocks;
};

// Four nodes (IDs 10..13, x = index) in block 1; element block 2 with the triangles
// (0 1 2) and (1 2 3); values blocks: 1 scalars 1..4 per node, 2 vectors per node,
// 3 displaced positions (z + 1), 4 visibility 1 and 0 per element, 5 two tensors per
// element, 6 beam values along element 1. A single case covers the full database, so derived results are offered.
void WriteResultsArchive(KxZipMemFile* file)
{
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
  kxfxarchive::WriteNodeLine(db, 1, 4, 0, 10);
  kxfxarchive::WriteElementGroup(db, 2, 2, 3, {0, 1, 2, 1, 2, 3}, {});
  // The pair names the block a part is built from, by ID and block type. One pair gives one part,
  // which is why the tests expect exactly one part and read index 0.
  kxfxarchive::WriteStatesAndGeometry(db, 1, {{2, KX_FX_BLOCK_ELEMENTS}});

  // The block type is derived from the target ID: 1 is the node block and anything else counts as
  // elements. This holds only while the node block keeps ID 1.
  auto values = [&](int id, int mapTo, int dims, const std::vector<float>& data) {
    kxfxarchive::WriteValuesBlock(
        db, id, mapTo, mapTo == 1 ? KX_FX_BLOCK_NODES : KX_FX_BLOCK_ELEMENTS, dims, data);
  };
  values(1, 1, 1, {1, 2, 3, 4});
  // Node 1 gets (0, 3, 4), whose magnitude is exactly 5; the derived magnitude test depends on it.
  values(2, 1, 3, {1, 2, 2, 0, 3, 4, 1, 0, 0, 0, 0, 1});
  values(3, 1, 3, {0, 0, 1, 1, 0, 1, 2, 0, 1, 3, 0, 1});
  values(4, 2, 1, {1, 0});
  // The first tensor has only its XX component, so its von Mises value equals 100. The second has
  // the diagonal 1, 2, 3 and no shear, so its principal values are those three numbers.
  values(5, 2, 6, {100, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0});

  // Beam values along element 1 (twice) and one entry naming an element the part lacks.
  KxRefPtr<KxFxPositionResultValuesBlock> beam(new KxFxPositionResultValuesBlock(&db, 6));
  beam->SetDimension(1);
  beam->SetMapToBlockID(2);
  beam->SetScalingFactor(2.5f);
  ASSERT_TRUE(beam->Allocate(3));
  const int beamElements[] = {1, 1, 7};
  // The entries carry 10, 11 and 12. The first two go to element 1; the third names element 7,
  // which a part of two elements cannot place.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(beam->SetPosition(i, KxVector(0.5f * i, 0, 0), beamElements[i]));
    ASSERT_TRUE(beam->SetScalarResult(i, 10.0f + i, beamElements[i]));
  }
  ASSERT_TRUE(beam->WriteBlock()) << ResErr(*beam);

  // Types 0 to 5 are read back as scalar, vector, displacement, visibility, tensor and element
  // results, in that order. Results 6 and 7 reuse values blocks 1 and 2 but are tied to state 5,
  // while the tests ask for state 1. Result 8 lists block 1, which exists, before block 99, which
  // is never written.
  const std::vector<Stored> stored = {
      {1, 0, 1, "Pressure", -1, {1}},   {2, 1, 1, "Velocity", -1, {2}},
      {3, 2, 1, "Disp", -1, {3}},       {4, 3, 2, "Alive", -1, {4}},
      {5, 4, 2, "Stress", -1, {5}},     {6, 0, 1, "Late scalar", 5, {1}},
      {7, 1, 1, "Late vector", 5, {2}}, {8, 0, 1, "Broken", -1, {1, 99}},
      {9, 5, 2, "Beam force", -1, {6}},
  };
  // Counts in step with the table, so result n sits in result block n. The expected error text for
  // result 8 names block 8 and would no longer match if rows were reordered.
  int blockID = 1;
  for (const Stored& s : stored) {
    KxRefPtr<KxFxResultBlock> block(new KxFxResultBlock(&db, blockID++));
    block->SetName(Kx(s.name));
    block->SetResultType(s.type);
    block->SetResultMapping(s.mapping);
    // The section ID is -1 here and in `Spec`; both sides have to agree for the lookup to find the
    // block.
    block->SetResultIDs(KxResultID(s.resultID, -1));
    std::unique_ptr<KxFxStateBlockIDs> entry(new KxFxStateBlockIDs);
    entry->m_iStateID = s.state;
    // The entry is filled before `AddState`, since the move hands it over and leaves `entry` null.
    for (int v : s.valuesBlocks) entry->m_aBlockIDs.Add(v);
    ASSERT_TRUE(block->AddState(std::move(entry)));
    ASSERT_TRUE(block->WriteBlock()) << ResErr(*block);
  }
  ASSERT_TRUE(db.WriteTOC());
  KxXmlDocument caseDoc;
  KxFxMakeCaseDocument(caseDoc, 1, 1, false);
  caseDoc.RootElement()->SetAttribute("FullDatabase", "True");
  ASSERT_TRUE(access.AddCase(&caseDoc, false));
  ASSERT_TRUE(access.Close());
}

KxStringArray Names1(const KxString& name)
{
  KxStringArray names;
  names.Add(name);
  return names;
}

// Returns the ID of the first entry whose whole name matches, case included, or -1 if there is
// none. Group entries are skipped, so a group with the same name as a result is not returned by
// mistake.
int FindByName(const KxDataResultInfoINPArray& list, const char* name)
{
  for (int i = 0; i < list.GetSize(); i++)
    if (!list.GetAt(i)->m_bGroup && ToUtf8(list.GetAt(i)->m_sName) == name)
      return list.GetAt(i)->m_iID;
  return -1;
}

// The loaded state: reader, metadata and the geometry of state 1.
struct LoadedState {
  // Declared first and so destroyed last: the archive memory outlives the reader that was opened
  // on it.
  KxFxMemFile mem;
  KxDataKxFxInterface reader{nullptr};
  KxDatabaseMetaData meta{nullptr};
  KxRefPtr<KxDataFEMGeometry> geometry{new KxDataFEMGeometry};
  // The archive WriteResultsArchive writes, or the one `write` writes.
  explicit LoadedState(const std::function<void(KxZipMemFile*)>& write = WriteResultsArchive)
  {
    write(mem.file);
    // A failed ASSERT inside the writer only returns from the writer. Without this check the
    // constructor would go on to open a half-written archive and bury the first failure under
    // later ones.
    if (::testing::Test::HasFatalFailure()) return;
    // EXPECT is used from here on because the ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(reader.Open(mem.file, 1)) << ResErr(reader);
    EXPECT_TRUE(reader.GetMetaData(&meta, nullptr)) << ResErr(reader);
    KxFEMGeometrySpec spec;
    spec.SetGeometryID(1);
    spec.SetStateID(1);
    spec.SetModelID(1);
    EXPECT_TRUE(reader.GetGeometry(spec, geometry.get(), nullptr)) << ResErr(reader);
  }
  // Builds a fresh request on each call, bound to the geometry loaded by the constructor. Passing
  // another state changes only the state asked for; the geometry stays that of state 1.
  KxFEMResultSpec Spec(int resultID, int state = 1)
  {
    KxFEMResultSpec spec;
    spec.SetStateID(state);
    spec.SetModelID(1);
    spec.SetResultID(resultID);
    spec.SetResultSectionID(-1);
    spec.SetGeometry(geometry.get());
    return spec;
  }
};

}  // namespace kxfxrestest

using namespace kxfxrestest;

// One value of each stored kind lands on the part's items.
TEST(KxDataKxFxInterfaceResults, StoredResultsLandOnTheirItems)
{
  LoadedState s;
  // A seed of the interface fuzz target when PX_WRITE_FUZZ_SEEDS names a folder.
  const char* seeds = std::getenv("PX_WRITE_FUZZ_SEEDS");
  if (seeds && *seeds) WriteBytes(std::string(seeds) + "/results.kxfx", s.mem.Bytes());
  // Everything below reads part 0, so the test stops here if the part is missing.
  ASSERT_EQ(s.geometry->GetNumParts(), 1);
  KxRefPtr<KxDataScalarResult> scalar(new KxDataScalarResult);
  ASSERT_TRUE(s.reader.GetScalar(s.Spec(1), scalar.get(), nullptr)) << ResErr(s.reader);
  ASSERT_NE(scalar->GetPartValues(0), nullptr);
  EXPECT_EQ((*scalar->GetPartValues(0))[2], 3.0f);
  EXPECT_EQ(scalar->GetPartResult(0)->GetResultMapping(), 1);

  KxRefPtr<KxDataVectorResult> vector(new KxDataVectorResult);
  ASSERT_TRUE(s.reader.GetVector(s.Spec(2), vector.get(), nullptr)) << ResErr(s.reader);
  ASSERT_NE(vector->GetPartResult(0), nullptr);
  EXPECT_EQ((*vector->GetPartResult(0)->GetVectors())[1].z, 4.0f);

  KxRefPtr<KxDataDisplacements> displacement(new KxDataDisplacements);
  ASSERT_TRUE(s.reader.GetDisplacement(s.Spec(3), displacement.get(), nullptr)) << ResErr(s.reader);
  EXPECT_EQ(displacement->GetID(), 3);
  ASSERT_NE(displacement->GetPartDisplacements(0), nullptr);
  const KxNodes* moved = displacement->GetPartDisplacements(0)->GetDisplacements();
  ASSERT_NE(moved, nullptr);
  // A displacement result holds the moved positions themselves: node 3 is at x = 3, z = 1. The
  // offsets are only formed when the same result is requested as a vector or a component scalar.
  EXPECT_EQ((*moved->GetCoordinates())[3].x, 3.0f);
  EXPECT_EQ((*moved->GetCoordinates())[3].z, 1.0f);

  KxRefPtr<KxDataVisibilityResult> visibility(new KxDataVisibilityResult);
  ASSERT_TRUE(s.reader.GetVisibility(s.Spec(4), visibility.get(), nullptr)) << ResErr(s.reader);
  ASSERT_NE(visibility->GetPartResult(0), nullptr);
  const KxUbyteArray* flags = visibility->GetPartResult(0)->GetVisibility();
  ASSERT_EQ(flags->GetCount(), 2);
  EXPECT_EQ((*flags)[0], 1);
  EXPECT_EQ((*flags)[1], 0);

  KxRefPtr<KxDataElementResult> beam(new KxDataElementResult);
  ASSERT_TRUE(s.reader.GetElementResult(s.Spec(9), beam.get(), nullptr)) << ResErr(s.reader);
  ASSERT_NE(beam->GetPartResult(0), nullptr);
  // There is one slot per element of the part, so two slots although three values were stored; the
  // entry for element 7 adds none.
  EXPECT_EQ(beam->GetPartResult(0)->GetNum1DResults(), 2);
  EXPECT_EQ(beam->GetPartResult(0)->m_fScaleFactor, 2.5f);
  // Element 0 has no beam values and its slot stays null, so a caller has to test the slot before
  // using it.
  EXPECT_EQ(beam->GetPartResult(0)->Get1DResult(0), nullptr);
  ASSERT_NE(beam->GetPartResult(0)->Get1DResult(1), nullptr);
  EXPECT_EQ(beam->GetPartResult(0)->Get1DResult(1)->GetNumValues(), 2);
  // The two values of element 1 keep their stored order: 10 first, then 11.
  EXPECT_EQ(beam->GetPartResult(0)->Get1DResult(1)->GetValue(1), 11.0f);

  // Values blocks are let go after use; a second request reads them again.
  EXPECT_FALSE(s.reader.GetActiveDatabase()->GetBlock(KX_FX_BLOCK_RESULT_VALUES, 1)->IsLoaded());
  KxRefPtr<KxDataScalarResult> again(new KxDataScalarResult);
  ASSERT_TRUE(s.reader.GetScalar(s.Spec(1), again.get(), nullptr)) << ResErr(s.reader);
  EXPECT_EQ((*again->GetPartValues(0))[0], 1.0f);
}

// Two parts over one node block of four nodes: element block 2 uses every node (in the
// block's order), element block 3 the last three; `subsetFirst` makes block 3 part 1.
// Node results: 1 scalars 1..4, 2 three scalars (the fourth node has none), 3 three
// vectors.
void WriteSharedNodesArchive(KxZipMemFile* file, bool subsetFirst)
{
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
  kxfxarchive::WriteNodeLine(db, 1, 4, 0, -1);
  kxfxarchive::WriteElementGroup(db, 2, 2, 3, {0, 1, 2, 1, 2, 3}, {});
  // The triangle lists its nodes as 3, 2, 1, yet the expected values of this part run 2, 3, 4. The
  // part's nodes are therefore in ascending block order, not in the order the element names them.
  kxfxarchive::WriteElementGroup(db, 3, 2, 3, {3, 2, 1}, {});
  const std::pair<int, int> all{2, KX_FX_BLOCK_ELEMENTS}, subset{3, KX_FX_BLOCK_ELEMENTS};
  kxfxarchive::WriteStatesAndGeometry(db, 1,
                                      subsetFirst ? std::vector<std::pair<int, int>>{subset, all}
                                                  : std::vector<std::pair<int, int>>{all, subset});
  kxfxarchive::WriteValuesBlock(db, 1, 1, KX_FX_BLOCK_NODES, 1, {1, 2, 3, 4});
  // Three values for four nodes: the block ends early, so node 3 has no value and must come back
  // as undefined.
  kxfxarchive::WriteValuesBlock(db, 2, 1, KX_FX_BLOCK_NODES, 1, {5, 6, 7});
  kxfxarchive::WriteValuesBlock(db, 3, 1, KX_FX_BLOCK_NODES, 3, {1, 0, 0, 2, 0, 0, 3, 0, 0});
  // Result, result block and values block share the number r. Only result 3 is a vector, matching
  // the three components per node in values block 3.
  for (int r = 1; r <= 3; r++) {
    KxRefPtr<KxFxResultBlock> block(new KxFxResultBlock(&db, r));
    block->SetName(KxString::Formatted("Result %d", r));
    block->SetResultType(r == 3 ? 1 : 0);
    block->SetResultMapping(1);
    block->SetResultIDs(KxResultID(r, -1));
    std::unique_ptr<KxFxStateBlockIDs> entry(new KxFxStateBlockIDs);
    entry->m_iStateID = -1;
    entry->m_aBlockIDs.Add(r);
    ASSERT_TRUE(block->AddState(std::move(entry)));
    ASSERT_TRUE(block->WriteBlock()) << ResErr(*block);
  }
  ASSERT_TRUE(db.WriteTOC());
  KxXmlDocument caseDoc;
  KxFxMakeCaseDocument(caseDoc, 1, 1, false);
  ASSERT_TRUE(access.AddCase(&caseDoc, false));
  ASSERT_TRUE(access.Close());
}

// The values of a node block reach every part on it, whichever part comes first and
// however often they are asked for: a part that takes them in its own order, one that
// takes some of them, and nodes the block gives no value (undefined).
TEST(KxDataKxFxInterfaceResults, NodeValuesReachEveryPartOfTheirBlock)
{
  // The marker is compared with `==` inside whole vectors below, which works only because it is an
  // ordinary float that equals itself, unlike a NaN.
  const float u = KX_FLOAT_UNDEFINED;
  for (bool subsetFirst : {false, true}) {
    SCOPED_TRACE(subsetFirst ? "subset part first" : "whole part first");
    LoadedState s(
        [subsetFirst](KxZipMemFile* file) { WriteSharedNodesArchive(file, subsetFirst); });
    // The constructor cannot stop the test itself, so a fatal failure in the writer is picked up
    // here.
    if (HasFatalFailure()) return;
    KxDataKxFxInterface& reader = s.reader;
    KxRefPtr<KxDataFEMGeometry>& geometry = s.geometry;
    ASSERT_EQ(geometry->GetNumParts(), 2);
    // With the subset first, the whole part has index 1 and the subset index 0; otherwise it is
    // the other way round.
    const int whole = subsetFirst ? 1 : 0, some = 1 - whole;
    auto spec = [&](int resultID) { return s.Spec(resultID); };
    // Copies the part's values into a standard vector, because the result object is released when
    // the lambda returns. A part without values gives an empty vector, which matches none of the
    // expected lists.
    auto scalars = [&](int resultID, int part) {
      KxRefPtr<KxDataScalarResult> result(new KxDataScalarResult);
      EXPECT_TRUE(reader.GetScalar(spec(resultID), result.get(), nullptr)) << ResErr(reader);
      const KxFloatArray* v = result->GetPartValues(part);
      return v ? std::vector<float>(v->GetData(), v->GetData() + v->GetCount())
               : std::vector<float>();
    };
    // The second round requests the same results after both parts have been served, so a value
    // changed or used up by the first reading would show.
    for (int round = 0; round < 2; round++) {
      EXPECT_EQ(scalars(1, whole), (std::vector<float>{1, 2, 3, 4}));
      EXPECT_EQ(scalars(1, some), (std::vector<float>{2, 3, 4}));
      EXPECT_EQ(scalars(2, whole), (std::vector<float>{5, 6, 7, u}));
      // The subset holds nodes 1, 2 and 3, so it takes 6 and 7 from the block and finds nothing
      // for the last node.
      EXPECT_EQ(scalars(2, some), (std::vector<float>{6, 7, u}));
    }
    KxRefPtr<KxDataVectorResult> vectors(new KxDataVectorResult);
    ASSERT_TRUE(reader.GetVector(spec(3), vectors.get(), nullptr)) << ResErr(reader);
    for (int part : {whole, some}) {
      ASSERT_NE(vectors->GetPartResult(part), nullptr);
      const KxVectorArray& v = *vectors->GetPartResult(part)->GetVectors();
      ASSERT_EQ(v.GetCount(), part == whole ? 4 : 3);
      // The vector with x = 3 belongs to node 2. That is index 2 in the whole part but index 1 in
      // the subset, which starts at node 1.
      EXPECT_EQ(v[part == whole ? 2 : 1].x, 3.0f);
      EXPECT_TRUE(v[v.GetCount() - 1].IsUndefined());
    }
  }
}

// Results the reader derives: components and magnitudes of a vector, displacement
// offsets (position minus node) and von Mises and principal values of a tensor.
TEST(KxDataKxFxInterfaceResults, DerivedResultsAreComputedFromTheirSources)
{
  LoadedState s;
  // `item` is a node index for velocity and displacement and an element index for stress,
  // following each result's mapping.
  struct Case {
    const char* name;
    int item;
    float expected;
  };
  // Velocity at node 1 is (0, 3, 4), giving sqrt(9 + 16) = 5. Displacement at node 3 is 3 - 3 = 0
  // in x. For the diagonal 1, 2, 3, von Mises is sqrt(((1-2)^2 + (2-3)^2 + (3-1)^2) / 2) =
  // sqrt(3), and the first principal value is the largest, 3.
  for (const Case& c :
       {Case{"X Velocity", 0, 1.0f}, Case{"All Velocity", 1, 5.0f}, Case{"Z Disp", 2, 1.0f},
        Case{"X Disp", 3, 0.0f}, Case{"vonMises Stress", 0, 100.0f},
        Case{"vonMises Stress", 1, std::sqrt(3.0f)}, Case{"1st Principal Stress", 1, 3.0f},
        Case{"XX Stress", 0, 100.0f}}) {
    SCOPED_TRACE(std::string(c.name) + " item " + std::to_string(c.item));
    // Derived results are not in the stored table, so their IDs are looked up by name in the
    // metadata instead of being written down here.
    const int id = FindByName(s.meta.m_apScalarInfo, c.name);
    ASSERT_GE(id, 0);
    KxRefPtr<KxDataScalarResult> result(new KxDataScalarResult);
    ASSERT_TRUE(s.reader.GetScalar(s.Spec(id), result.get(), nullptr)) << ResErr(s.reader);
    ASSERT_NE(result->GetPartValues(0), nullptr);
    EXPECT_NEAR((*result->GetPartValues(0))[c.item], c.expected, 1e-4f);
  }
  // The displacement as a vector: offsets, not positions.
  const int disp = FindByName(s.meta.m_apVectorInfo, "Disp");
  ASSERT_GE(disp, 0);
  KxRefPtr<KxDataVectorResult> offsets(new KxDataVectorResult);
  ASSERT_TRUE(s.reader.GetVector(s.Spec(disp), offsets.get(), nullptr)) << ResErr(s.reader);
  const KxVector v = (*offsets->GetPartResult(0)->GetVectors())[3];
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.z, 1.0f);
}

// Missing state entries and values blocks, with their codes.
TEST(KxDataKxFxInterfaceResults, MissingStatesAndBlocks)
{
  LoadedState s;
  KxRefPtr<KxDataScalarResult> lateScalar(new KxDataScalarResult);
  // A scalar with no entry for the state counts as success and leaves the part result null. A
  // vector in the same situation fails with code 1252, so callers cannot treat the two alike.
  EXPECT_TRUE(s.reader.GetScalar(s.Spec(6), lateScalar.get(), nullptr)) << ResErr(s.reader);
  EXPECT_EQ(lateScalar->GetPartResult(0), nullptr);

  struct Case {
    const char* what;
    int resultID;
    bool vector;
    int code;
    const char* text;
  };
  for (const Case& c :
       {Case{"vector without the state", 7, true, 1252,
             "Cannot find result definition for state ID 1 (result ID 7, section ID -1) (DB ID "
             "1)"},
        Case{"values block missing", 8, false, 1200,
             "Could not find result values block (block ID 99) referenced by result block "
             "(block ID 8) (result ID 8, section ID -1) (DB ID 1)"},
        Case{"no such result", 42, false, 1210,
             "Cannot find block for result (ID 42, section ID -1) (DB ID 1)"}}) {
    SCOPED_TRACE(c.what);
    // Drops the record of the previous case, so that an old code cannot be taken for the result of
    // this one.
    s.reader.ClearError();
    bool ok = true;
    if (c.vector) {
      KxRefPtr<KxDataVectorResult> r(new KxDataVectorResult);
      ok = s.reader.GetVector(s.Spec(c.resultID), r.get(), nullptr);
    } else {
      KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
      ok = s.reader.GetScalar(s.Spec(c.resultID), r.get(), nullptr);
      // Blocks before the missing one were applied.
      if (c.code == 1200) EXPECT_NE(r->GetPartValues(0), nullptr);
    }
    EXPECT_FALSE(ok);
    ASSERT_NE(s.reader.GetErrorRecord(), nullptr);
    EXPECT_EQ(s.reader.GetErrorRecord()->GetCode(), c.code);
    // Searches for the text as a part of the message, so additional wording around it does not
    // break the test.
    EXPECT_NE(ResErr(s.reader).find(c.text), std::string::npos) << ResErr(s.reader);
  }
}

// End to end as "database add" does it: detected and opened by the data manager, the
// metadata with the derived results, the first state loaded with its geometry.
TEST(KxDataKxFxInterfaceResults, DataManagerLoadsTheFirstState)
{
  // The registration is shared by the whole process and has to come before the manager looks for
  // an interface for the file.
  KxDataKxFxInterface::RegisterBuiltIn();
  TempFolder folder;
  {
    // The inner scope releases the memory archive before the manager opens the copy on disk, so
    // the two share nothing.
    KxFxMemFile mem;
    WriteResultsArchive(mem.file);
    ASSERT_TRUE(WriteBytes(folder.File("results.kxfx"), mem.Bytes()));
  }
  {
    // The manager lives in its own scope and is gone, with its databases, before the creator is
    // taken out at the end of the test.
    KxDataManager manager(nullptr);
    // Type 0 leaves the choice of interface to the manager, so this call covers the detection as
    // well as the opening.
    KxDatabase* database = manager.OpenDatabase(0, folder.KxFile("results.kxfx"), nullptr);
    ASSERT_NE(database, nullptr) << ResErr(manager);
    EXPECT_GE(FindByName(database->GetMetaData()->m_apScalarInfo, "vonMises Stress"), 0);
    ASSERT_TRUE(database->AddFirstState()) << ResErr(*database);
    KxDataState* state = database->GetStateAt(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetID(), 1);
    KxDataFEMModel* model = state->GetModel(1);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetGeometry(), nullptr);
    ASSERT_EQ(model->GetGeometry()->GetNumParts(), 1);
    const KxDataFEMPart* part = model->GetGeometry()->GetPart(0);
    EXPECT_EQ(part->GetNodes()->GetNumNodes(), 4);
    // The part remembers the element block it was built from, block 2 of the archive.
    EXPECT_EQ(part->GetSource().elementBlockID, 2);
  }
  KxDataInterfaceDirectory::SetBuiltInCreator(nullptr, 2);
}

// An archive written by Python's zipfile module (the blocks fixture, kept as a seed of the
// interface fuzz target): metadata, the geometry of its state and its scalar.
TEST(KxDataKxFxInterfaceResults, ReadsAnArchiveWrittenByPythonZipfile)
{
  const std::string path =
      std::string(PxTestSourceDir()) + "/tests/fuzz/corpus/fuzz_kxfx_interface/python_fixture.kxfx";
  KxDataKxFxInterface reader(nullptr);
  ASSERT_TRUE(reader.Open(Names1(TempFolder::ToKx(path)), nullptr)) << ResErr(reader);
  KxDatabaseMetaData meta(nullptr);
  ASSERT_TRUE(reader.GetMetaData(&meta, nullptr)) << ResErr(reader);
  ASSERT_EQ(meta.m_apStateInfo.GetSize(), 1);
  EXPECT_EQ(meta.m_apStateInfo.GetAt(0)->m_fReferenceValue, 0.25f);
  // The lookup returns the result ID, not a position in the list; the same ID 1 is requested as a
  // scalar further down.
  EXPECT_EQ(FindByName(meta.m_apScalarInfo, "Temperature"), 1);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  KxFEMGeometrySpec spec;
  spec.SetGeometryID(1);
  spec.SetStateID(1);
  spec.SetModelID(1);
  ASSERT_TRUE(reader.GetGeometry(spec, geometry.get(), nullptr)) << ResErr(reader);
  ASSERT_EQ(geometry->GetNumParts(), 2);
  EXPECT_EQ(geometry->GetPart(0)->GetNodes()->GetNumNodes(), 3);
  // The second part comes from a face set rather than an element block, so its source is checked
  // through a different ID field.
  EXPECT_EQ(geometry->GetPart(1)->GetSource().faceSetBlockID, 3);
  KxFEMResultSpec result;
  result.SetStateID(1);
  result.SetResultID(1);
  result.SetResultSectionID(-1);
  result.SetGeometry(geometry.get());
  KxRefPtr<KxDataScalarResult> scalar(new KxDataScalarResult);
  ASSERT_TRUE(reader.GetScalar(result, scalar.get(), nullptr)) << ResErr(reader);
  ASSERT_NE(scalar->GetPartValues(0), nullptr);
  EXPECT_EQ((*scalar->GetPartValues(0))[0], 20.5f);
  EXPECT_GT((*scalar->GetPartValues(0))[1], 1e38f);  // undefined
}
