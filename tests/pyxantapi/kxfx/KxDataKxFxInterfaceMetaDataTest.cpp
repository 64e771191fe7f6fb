/*
 * Writes archives from a declarative plan and checks the metadata the reader draws from them:
 * states, geometries, models, results, sections, headings and case descriptions. An ArchivePlan
 * with its defaults is consistent, so a test changes just what it is about. Loaded runs the whole
 * path from plan to memory archive, opened reader and GetMetaData, and keeps the reader so that
 * its error record and derived results can be looked at. Refusals show as ok being false, with
 * code and text in the reader. Block IDs follow the order of the plan's lists, which is what ties
 * the expected messages to the entries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxVector.h"

namespace kxfxmetatest {

// An ID of -1 and an empty name leave both to the reader, which numbers the part from its position
// and names it after that number, such as "Part 1".
struct PartPlan {
  int id;
  const char* name;
};
// A state of -1 makes this the one record shared by the states of the state info block.
struct GeometryRecord {
  int state;
  int geometry;
  std::vector<PartPlan> parts;
};
// A section of -1 means a result without sections. The last three fields describe a stored result
// that was itself derived from another: base ID 3 with base type 2 says it comes from displacement
// 3. Their defaults describe a result that has no such source.
struct ResultPlan {
  int resultID;
  int section;
  int type;  // 0 scalar, 1 vector, 2 displacement, 4 tensor
  int mapping;
  const char* name;
  int baseResultID = -1;
  int baseResultType = 6;
  int deriveOperation = 0;
};
// The defaults pass the metadata checks: two states, one shared geometry record, one part, no
// results.
struct ArchivePlan {
  std::vector<const char*> states = {"Step 1", "Step 2"};
  std::vector<GeometryRecord> geometry = {{-1, 1, {{1, "Body"}}}};
  bool geometryBlock = true;
  std::vector<ResultPlan> results;
  std::vector<std::pair<int, const char*>> transformations;  // result ID, name
  // Marks the archive's case as a full database. The derivation of components and principal values
  // depends on it.
  bool fullSingleCase = false;
  // Null writes no description at all, text writes the element and its member, and an empty string
  // writes the element but leaves out the member it names.
  const char* caseDescription = nullptr;
  int signature = 0;  // 0 none, 1 made on close, 2 made and then stale
};

std::string MetaErr(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? ToUtf8(e->GetText()) : std::string("(no error)");
}

// Gives 0 when there is no error record, so a refusal that failed to happen shows as a wrong code
// and not as a crash.
int MetaCode(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? e->GetCode() : 0;
}

// Database 1 of a memory archive written from the plan through the block machinery.
void WritePlan(KxZipMemFile* file, const ArchivePlan& plan)
{
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
  kxfxarchive::WriteNodeLine(db, 1, 4, 0, -1);
  KxRefPtr<KxFxStateInfoBlock> info(new KxFxStateInfoBlock(&db, 1));
  for (size_t s = 0; s < plan.states.size(); ++s) {
    std::unique_ptr<KxFxStateInfoEntry> state(new KxFxStateInfoEntry);
    // State IDs count from 1 in the order of the names.
    state->m_iStateID = static_cast<int>(s) + 1;
    state->m_sName = Kx(plan.states[s]);
    ASSERT_TRUE(info->AddState(std::move(state)));
  }
  // With no states the block is left out altogether, which is what the "No state info block found"
  // case needs.
  if (!plan.states.empty()) ASSERT_TRUE(info->WriteBlock());
  if (plan.geometryBlock) {
    KxRefPtr<KxFxGeometryBlock> geometry(new KxFxGeometryBlock(&db, 1));
    geometry->SetName(Kx("Geometry"));
    for (const GeometryRecord& r : plan.geometry) {
      std::unique_ptr<KxFxGeometryState> state(new KxFxGeometryState);
      state->m_iStateID = r.state;
      state->m_iGeometryID = r.geometry;
      for (const PartPlan& p : r.parts) {
        std::unique_ptr<KxFxGeometryPart> part(new KxFxGeometryPart);
        part->m_iPartID = p.id;
        // The parts refer to block 1, but no element or face-set block is written. Reading the
        // metadata works without them; asking for the geometry itself would not.
        part->m_iBlockID = 1;
        part->m_sPartName = Kx(p.name);
        state->m_apParts.push_back(std::move(part));
      }
      ASSERT_TRUE(geometry->AddState(std::move(state)));
    }
    ASSERT_TRUE(geometry->WriteBlock());
  }
  // Numbering from 1 in list order makes the second of two clashing results "block ID 2" in the
  // expected messages.
  int blockID = 1;
  for (const ResultPlan& r : plan.results) {
    KxRefPtr<KxFxResultBlock> block(new KxFxResultBlock(&db, blockID++));
    block->SetName(Kx(r.name));
    block->SetResultType(r.type);
    block->SetResultMapping(r.mapping);
    block->SetResultIDs(KxResultID(r.resultID, r.section));
    block->SetBaseResultID(r.baseResultID);
    block->SetBaseResultType(r.baseResultType);
    block->SetDeriveOperation(r.deriveOperation);
    ASSERT_TRUE(block->WriteBlock()) << MetaErr(*block);
  }
  // Transformation blocks are a block type of their own and have their own numbering, so the count
  // starts again.
  blockID = 1;
  for (const auto& t : plan.transformations) {
    KxRefPtr<KxFxTransformationResultsBlock> block(
        new KxFxTransformationResultsBlock(&db, blockID++));
    block->SetResultID(t.first);
    block->SetName(Kx(t.second));
    ASSERT_TRUE(block->WriteBlock());
  }
  ASSERT_TRUE(db.WriteTOC());
  // The case document is written only for plans that need one; other archives have no case.
  if (plan.fullSingleCase || plan.caseDescription) {
    KxXmlDocument caseDoc;
    KxFxMakeCaseDocument(caseDoc, 1, 1, false);
    TiXmlElement* root = caseDoc.RootElement();
    if (plan.fullSingleCase) root->SetAttribute("FullDatabase", "True");
    if (plan.caseDescription)
      KxXmlElement::AddTextElement(root, Kx("Description"), Kx("Description.txt"));
    ASSERT_TRUE(access.AddCase(&caseDoc, false));
    // The element above names the file without its folder, while the member is stored under the
    // folder of case 1.
    if (plan.caseDescription && *plan.caseDescription)
      ASSERT_TRUE(access.WriteDataString(Kx("Case001\\Description.txt"), Kx(plan.caseDescription)));
  }
  // The signature is made while closing, so it has to be asked for before Close.
  if (plan.signature != 0) access.SetCreateDigitalSignature(true);
  ASSERT_TRUE(access.Close());
  if (plan.signature == 2) {
    // A member added behind the signer's back leaves the stored signature stale.
    KxZipArchive zip;
    ASSERT_TRUE(zip.Open(file, 0));
    ASSERT_TRUE(zip.WriteDataRaw(Kx("Database001\\Extra.dat"), "1234", 4, false));
    ASSERT_TRUE(zip.Close());
  }
}

// Opens the planned archive and reads its metadata; the reader stays for inspection.
struct Loaded {
  // Destruction runs in reverse order, so the reader goes before the memory file it was opened on.
  KxFxMemFile mem;
  KxDataKxFxInterface reader{nullptr};
  KxDatabaseMetaData meta{nullptr};
  bool ok = false;
  explicit Loaded(const ArchivePlan& plan)
  {
    WritePlan(mem.file, plan);
    // A fatal failure in WritePlan ends only that function. Leaving here keeps ok at false, and
    // the tests that expect success then stop at their first assertion.
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(reader.Open(mem.file, 1)) << MetaErr(reader);
    // The outcome is stored and not asserted, because the refusal tests expect false here.
    ok = reader.GetMetaData(&meta, nullptr);
  }
};

// Turns each record into "id:name:parent", with ":G" added for a group, so that a whole list is
// compared in one step. "4:X Disp:3" is result 4 under parent 3.
std::vector<std::string> ResultRows(const KxDataResultInfoINPArray& list)
{
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); i++) {
    const KxDataResultInfo* r = list.GetAt(i);
    names.push_back(std::to_string(r->m_iID) + ":" + ToUtf8(r->m_sName) + ":" +
                    std::to_string(r->m_iParentID) + (r->m_bGroup ? ":G" : ""));
  }
  return names;
}

}  // namespace kxfxmetatest

using namespace kxfxmetatest;

// A plain archive: states with the shared geometry record, one model, the description
// and the heading; a first state named after time switches the heading.
TEST(KxDataKxFxInterfaceMetaData, StatesGeometriesModelsAndHeadings)
{
  ArchivePlan plan;
  plan.states = {"Step 1", "Step 2", "Step 3"};
  // The first part has neither ID nor name and the second has both, so one record covers the
  // reader's own numbering as well as stored values.
  plan.geometry = {{-1, 5, {{-1, ""}, {8, "Wheel"}}}};
  Loaded loaded(plan);
  ASSERT_TRUE(loaded.ok) << MetaErr(loaded.reader);
  const KxDatabaseMetaData& meta = loaded.meta;
  ASSERT_EQ(meta.m_apStateInfo.GetSize(), 3);
  for (int i = 0; i < 3; i++) {
    const KxDataStateInfo* state = meta.m_apStateInfo.GetAt(i);
    EXPECT_EQ(state->m_iID, i + 1);
    // The single record with state -1 and geometry 5 must appear in each of the three states.
    ASSERT_EQ(state->m_aiGeometryIDs.GetCount(), 1);
    EXPECT_EQ(state->m_aiGeometryIDs[0], 5);
    ASSERT_EQ(state->m_aiModelIDs.GetCount(), 1);
    EXPECT_EQ(state->m_aiModelIDs[0], 1);
  }
  ASSERT_EQ(meta.m_apFEMGeometryInfo.GetSize(), 1);
  const KxDataFEMGeometryInfo* geometry = meta.m_apFEMGeometryInfo.GetAt(0);
  EXPECT_TRUE(geometry->m_sName == u"Geometry");
  ASSERT_EQ(geometry->m_apPartInfo.GetSize(), 2);
  // Index 0 gives part ID 1, and with no stored name the name follows from that ID.
  EXPECT_EQ(geometry->m_apPartInfo.GetAt(0)->m_iID, 1);
  EXPECT_TRUE(geometry->m_apPartInfo.GetAt(0)->m_sName == u"Part 1");
  EXPECT_EQ(geometry->m_apPartInfo.GetAt(1)->m_iID, 8);
  EXPECT_TRUE(geometry->m_apPartInfo.GetAt(1)->m_sName == u"Wheel");
  ASSERT_EQ(meta.m_apFEMModelInfo.GetSize(), 1);
  EXPECT_EQ(meta.m_apFEMModelInfo.GetAt(0)->m_iID, 1);
  EXPECT_TRUE(meta.m_apFEMModelInfo.GetAt(0)->m_bReadFromInterface);
  // Type 4 goes with the heading "Step". The names further down that contain "time" give type 1
  // and the heading "Time".
  EXPECT_EQ(meta.m_analysisType, 4);
  EXPECT_TRUE(meta.m_sOccurrenceHeading == u"Step");
  EXPECT_EQ(ToUtf8(meta.m_sAnalysisDescription),
            "Compressed : Yes Signed : No Encrypted : No Binary : Yes");

  // "Signed" only for a signature that checks.
  for (int signature : {1, 2}) {
    ArchivePlan signedPlan;
    signedPlan.signature = signature;
    Loaded s(signedPlan);
    ASSERT_TRUE(s.ok) << MetaErr(s.reader);
    EXPECT_EQ(ToUtf8(s.meta.m_sAnalysisDescription),
              signature == 1 ? "Compressed : Yes Signed : Yes Encrypted : No Binary : Yes"
                             : "Compressed : Yes Signed : INVALID Encrypted : No Binary : Yes");
  }

  // The word is found in whatever case it is written and at the start or the end of the name.
  for (const char* name : {"Time 0.5", "TIME", "elapsed time"}) {
    SCOPED_TRACE(name);
    ArchivePlan timed;
    timed.states = {name};
    Loaded t(timed);
    ASSERT_TRUE(t.ok) << MetaErr(t.reader);
    EXPECT_EQ(t.meta.m_analysisType, 1);
    EXPECT_TRUE(t.meta.m_sOccurrenceHeading == u"Time");
  }

  // Without a Geometry block the record stays empty and the call succeeds.
  ArchivePlan bare;
  bare.geometryBlock = false;
  Loaded b(bare);
  EXPECT_TRUE(b.ok) << MetaErr(b.reader);
  // The state info block is written here with its two states, yet no state is reported: without
  // the Geometry block nothing is filled in.
  EXPECT_EQ(b.meta.m_apStateInfo.GetSize(), 0);
  EXPECT_EQ(b.meta.m_apFEMModelInfo.GetSize(), 0);
}

// Every refusal of the metadata checks, with its code and text.
TEST(KxDataKxFxInterfaceMetaData, InconsistentBlocksAreRefused)
{
  struct Case {
    const char* what;
    ArchivePlan plan;
    int code;
    const char* text;
  };
  // Each plan breaks a single rule and leaves the rest at the consistent defaults, so the error
  // can come only from that rule. The geometry plans with two records rely on the two default
  // states; with another number they would already fail on the count.
  std::vector<Case> cases;
  {
    ArchivePlan s;
    // One record could serve the three states and three could serve them singly, but two records
    // can't be matched to them.
    s.states = {"a", "b", "c"};
    s.geometry = {{1, 1, {}}, {2, 2, {}}};
    cases.push_back({"three states, two records", s, 1257,
                     "State info block defines 3 states, and the geometry block 2 states.\nIf "
                     "the geometry changes per state, it has to be defined for every state. (DB "
                     "ID 1)"});
  }
  {
    ArchivePlan s;
    // Both states have parts 1 and 2, but in another order. Parts are compared by position, so
    // index 0 has ID 2 where 1 is expected.
    s.geometry = {{1, 1, {{1, "a"}, {2, "b"}}}, {2, 2, {{2, "b"}, {1, "a"}}}};
    cases.push_back({"part order differs", s, 1400,
                     "State ID 2 defined a part ordering different from a previous definition "
                     "(Part at Idx 0 has ID 2, expected 1) (DB ID 1)"});
  }
  {
    ArchivePlan s;
    s.geometry = {{1, 1, {{1, "a"}}}, {2, 2, {{1, "a"}, {2, "b"}}}};
    cases.push_back({"part count differs", s, 1400,
                     "State ID 2 defines 2 parts, differing from a previous definition (1 parts) "
                     "(DB ID 1)"});
  }
  {
    ArchivePlan s;
    // The number of records matches the two states, so the count check passes and the repeated
    // state ID is what gets refused.
    s.geometry = {{1, 1, {}}, {1, 2, {}}};
    cases.push_back({"state ID twice", s, 1400,
                     "State at Idx 1 has state ID 1, which is already in use by state at Idx 0 "
                     "(DB ID 1)"});
  }
  {
    ArchivePlan s;
    s.geometry = {{1, 4, {}}, {2, 4, {}}};
    cases.push_back(
        {"geometry ID twice", s, 1400,
         "State at Idx 1 has geometry ID 4, which is already in use by state at Idx 0"});
  }
  {
    ArchivePlan s;
    // An ID of -1 would mean an unnumbered part and be accepted; -3 has no such meaning.
    s.geometry = {{-1, 1, {{-3, "a"}}}};
    cases.push_back(
        {"bad part ID", s, 1400, "State ID -1 defined invalid part ID -3 for part at Idx 0"});
  }
  {
    ArchivePlan s;
    s.states = {};
    cases.push_back({"no state info", s, 1257, "No state info block found (DB ID 1)"});
  }
  {
    ArchivePlan s;
    // Without sections a result ID may occur once only, whereas several blocks may share an ID
    // when their sections differ.
    s.results = {{4, -1, 0, 1, "Pressure"}, {4, -1, 0, 1, "Pressure"}};
    cases.push_back({"same result without sections", s, 1007,
                     "Result (block ID 2) uses the result ID 4 which has already been used. (DB "
                     "ID 1)"});
  }
  {
    ArchivePlan s;
    // The same pair with a section: here result 4 may repeat, but section 0 within it may not, and
    // the message names the section.
    s.results = {{4, 0, 0, 1, "Pressure"}, {4, 0, 0, 1, "Pressure"}};
    cases.push_back({"same section twice", s, 1007,
                     "Result block (block ID 2) uses the result section ID 0 which has already "
                     "been used. (DB ID 1)"});
  }
  {
    ArchivePlan s;
    // Mapping 2 is not per node, and a displacement has to be.
    s.results = {{3, -1, 2, 2, "Displacement"}};
    cases.push_back({"element displacement", s, 1007,
                     "Displacement result (result block ID 1) is not a nodal result. (DB ID 1)"});
  }
  {
    ArchivePlan s;
    // The mapping is right this time; the section ID alone is the reason for the refusal.
    s.results = {{3, 0, 2, 1, "Displacement"}};
    cases.push_back({"displacement section", s, 1007,
                     "Displacement result (result block ID 1) uses a section ID 0, not "
                     "supported. (DB ID 1)"});
  }
  {
    ArchivePlan s;
    s.results = {{2, -1, 0, 1, ""}};
    cases.push_back(
        {"blank name", s, 1007, "Result block (block ID 1) has empty result name (DB ID 1)"});
  }
  {
    ArchivePlan s;
    s.transformations = {{2, "Rigid"}, {2, "Again"}};
    cases.push_back({"transformation ID twice", s, 1007,
                     "Transformation result block (block ID 2) uses non unique result ID 2 (DB "
                     "ID 1)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded loaded(c.plan);
    // The archive itself opens without error in each case; it is GetMetaData that refuses.
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(MetaCode(loaded.reader), c.code);
    EXPECT_NE(MetaErr(loaded.reader).find(c.text), std::string::npos) << MetaErr(loaded.reader);
  }
}

// Sections of one result gather on its record; the section list names them once.
TEST(KxDataKxFxInterfaceMetaData, SectionsAndTransformations)
{
  ArchivePlan plan;
  // Result 4 is spread over two blocks with sections 0 and 1, and the flow result uses section 1
  // again. That makes one scalar record with two sections, and two sections in the overall list,
  // not three.
  plan.results = {{4, 0, 0, 1, "Pressure"},
                  {4, 1, 0, 1, "Pressure"},
                  {6, 1, 1, 2, "Flow"},
                  {2, -1, 2, 1, "Displacement"}};
  plan.transformations = {{3, "Rigid"}};
  Loaded loaded(plan);
  ASSERT_TRUE(loaded.ok) << MetaErr(loaded.reader);
  const KxDatabaseMetaData& meta = loaded.meta;
  ASSERT_EQ(meta.m_apScalarInfo.GetSize(), 1);
  const KxIntArray& sections = meta.m_apScalarInfo.GetAt(0)->m_aiResultSectionIDs;
  ASSERT_EQ(sections.GetCount(), 2);
  EXPECT_EQ(sections[1], 1);
  ASSERT_EQ(meta.m_apResultSectionInfo.GetSize(), 2);
  // The archive stores no section names, so the name is made from the ID.
  EXPECT_TRUE(meta.m_apResultSectionInfo.GetAt(1)->m_sName == u"Section 1");
  ASSERT_EQ(meta.m_apDisplacementInfo.GetSize(), 1);
  EXPECT_TRUE(meta.m_apDisplacementInfo.GetAt(0)->m_bLoadDefault);
  // The mapping of the stored block, 2, carries over to the record.
  EXPECT_EQ(meta.m_apVectorInfo.GetAt(0)->m_mappingType, 2);
  ASSERT_EQ(meta.m_apTransformationInfo.GetSize(), 1);
  EXPECT_TRUE(meta.m_apTransformationInfo.GetAt(0)->m_sName == u"Rigid");
  // Not a single full-database case: nothing is derived.
  EXPECT_EQ(meta.m_apVectorInfo.GetSize(), 1);
}

// In a single full-database case the reader derives components, magnitudes and
// principal values, numbered after the stored results and ordered by their root.
TEST(KxDataKxFxInterfaceMetaData, DerivedResultsOfVectorsTensorsAndDisplacements)
{
  struct Case {
    const char* what;
    std::vector<ResultPlan> results;
    std::vector<std::string> scalars;
    std::vector<std::string> vectors;
  };
  // Each list numbers its derived results on its own, after its highest stored ID. With
  // temperature 2 stored, the displacement's scalar group gets 3 and its parts 4 to 7, while the
  // empty vector list starts at 0. Rows without a parent come first, then children by parent ID,
  // so group 5 stands before child 1 in the last case. There the tensor gives six components,
  // three principal values and von Mises, numbers 6 to 15. A stored vector whose base is the
  // displacement stops a second derivation from it.
  const std::vector<Case> cases = {
      {"vector",
       {{7, -1, 1, 1, "Velocity"}},
       {"0:Velocity:-1:G", "1:X Velocity:0", "2:Y Velocity:0", "3:Z Velocity:0",
        "4:All Velocity:0"},
       {"7:Velocity:-1"}},
      {"displacement",
       {{3, -1, 2, 1, "Disp"}, {2, -1, 0, 1, "Temperature"}},
       {"2:Temperature:-1", "3:Disp:-1:G", "4:X Disp:3", "5:Y Disp:3", "6:Z Disp:3",
        "7:All Disp:3"},
       {"0:Disp:-1:G", "1:Disp:0"}},
      {"displacement already served by a stored vector",
       {{3, -1, 2, 1, "Disp"}, {5, -1, 1, 1, "Disp vector", 3, 2, 18}},
       {"0:Disp vector:-1:G", "1:X Disp vector:0", "2:Y Disp vector:0", "3:Z Disp vector:0",
        "4:All Disp vector:0"},
       {"5:Disp vector:-1"}},
      {"tensor after a vector",
       {{1, -1, 4, 2, "Stress"}, {0, -1, 1, 1, "V"}},
       {"0:V:-1:G", "5:Stress:-1:G", "1:X V:0", "2:Y V:0", "3:Z V:0", "4:All V:0", "6:XX Stress:5",
        "7:YY Stress:5", "8:ZZ Stress:5", "9:XY Stress:5", "10:YZ Stress:5", "11:ZX Stress:5",
        "12:1st Principal Stress:5", "13:2nd Principal Stress:5", "14:3rd Principal Stress:5",
        "15:vonMises Stress:5"},
       {"0:V:-1", "1:Stress:-1:G", "2:1st Principal Stress:1", "3:2nd Principal Stress:1",
        "4:3rd Principal Stress:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchivePlan plan;
    plan.results = c.results;
    // Without this mark the lists would hold the stored results only, as the test before shows.
    plan.fullSingleCase = true;
    Loaded loaded(plan);
    ASSERT_TRUE(loaded.ok) << MetaErr(loaded.reader);
    EXPECT_EQ(ResultRows(loaded.meta.m_apScalarInfo), c.scalars);
    EXPECT_EQ(ResultRows(loaded.meta.m_apVectorInfo), c.vectors);
  }

  // The table: a derived result names its source and operation; von Mises of a tensor
  // goes back to the tensor.
  ArchivePlan plan;
  plan.results = {{1, -1, 4, 2, "Stress"}};
  plan.fullSingleCase = true;
  Loaded loaded(plan);
  ASSERT_TRUE(loaded.ok) << MetaErr(loaded.reader);
  // A reference into the reader, so it is valid only while loaded exists.
  const auto& table = loaded.reader.GetDerivedResultTable();
  // The key is result type and ID. No scalar is stored, so the group gets 0, the six components 1
  // to 6, the principal values 7 to 9 and von Mises 10, which makes the key (0, 10).
  auto it = table.find(std::make_pair(0, 10));
  ASSERT_NE(it, table.end());
  EXPECT_EQ(it->second.m_iSourceResultID, 1);
  EXPECT_EQ(it->second.m_iSourceResultType, 4);
  EXPECT_EQ(it->second.m_iDeriveOperation, 11);
  EXPECT_TRUE(it->second.m_bDerived);
  // Von Mises is derived last and so stands at the end of the scalar list.
  const KxDataResultInfo* vonMises =
      loaded.meta.m_apScalarInfo.GetAt(loaded.meta.m_apScalarInfo.GetSize() - 1);
  // The direct parent is the scalar group; the root search goes on past it to the stored tensor,
  // which is why the type must be 4.
  const KxDataResultInfo* root = loaded.reader.FindRootResultInfo(vonMises, loaded.meta);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->m_resultType, 4);
  // A stored result also has an entry, with -1 as its source. The at call throws if the entry is
  // missing, which fails the test.
  EXPECT_EQ(table.at(std::make_pair(4, 1)).m_iSourceResultID, -1);
}

// The description of a case: read from its member, empty without one, an error when the
// member is missing.
TEST(KxDataKxFxInterfaceMetaData, CaseDescription)
{
  struct Case {
    const char* description;  // "" names a member that is not written
    bool ok;
    const char* expected;
  };
  for (const Case& c :
       {Case{"A bracket under load", true, "A bracket under load"}, Case{"", false, "(C ID 1)"}}) {
    ArchivePlan plan;
    plan.caseDescription = c.description;
    Loaded loaded(plan);
    // The metadata reads well in both cases, so a missing description member comes to light only
    // when the description itself is asked for.
    ASSERT_TRUE(loaded.ok) << MetaErr(loaded.reader);
    KxString text;
    EXPECT_EQ(loaded.reader.GetCaseDescription(1, &text), c.ok);
    if (c.ok)
      EXPECT_EQ(ToUtf8(text), c.expected);
    else
      EXPECT_NE(MetaErr(loaded.reader).find(c.expected), std::string::npos)
          << MetaErr(loaded.reader);
  }
  // This plan writes no case document, so there is no case 4 to describe and the call returns
  // false.
  ArchivePlan none;
  Loaded loaded(none);
  KxString text(u"x");
  EXPECT_FALSE(loaded.reader.GetCaseDescription(4, &text));
}
