// The KxFx writer end to end: views of the frame-generation fixture (two hexahedra,
// two quads and a beam over three states, two element sets, two part transformations)
// written in the FEM and the polygon model, binary and text, plain and encrypted, and
// read back through the KxFx reader and the block classes; appending with shared
// database folders; the writer's steps on hand-made inputs; failed archive writes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDatabaseMetaData.h"
#include "KxElementExpansionManager.h"
#include "KxCutPlaneManager.h"
#include "KxBeamCrossSection.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxNodes.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxExport.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "pyxantapi/frames/FrameGeneratorTestSupport.h"

// Archive writes made to fail on purpose: while set, a member whose stored name holds
// this text is refused by the zip library as a full disk would refuse it.
static const char* g_kxfxexptestFailMember = nullptr;

// The name, signature and C linkage must match the libzip function exactly, so that calls bound by
// the dynamic linker resolve to this definition first. The wrapper passes everything through while
// no member name is set, so tests that do not arm it see normal archive writes.
extern "C" zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source,
                                    zip_flags_t flags)
{
  using AddFn = zip_int64_t (*)(zip_t*, const char*, zip_source_t*, zip_flags_t);
  // RTLD_NEXT looks past this definition to the next one in the search order; a plain lookup by
  // name could find this function again and recurse. The static keeps the address, so the lookup
  // happens once.
  static AddFn real = reinterpret_cast<AddFn>(dlsym(RTLD_NEXT, "zip_file_add"));
  // The test is a substring search on the stored name, which uses forward slashes: "Nodes0002"
  // hits both the .xml and the .dat member of that block, and a short text such as "Results0001"
  // also hits "TransformationResults0001". -1 is what libzip itself returns on failure; the source
  // then still belongs to the caller.
  if (g_kxfxexptestFailMember && name && std::strstr(name, g_kxfxexptestFailMember)) return -1;
  return real(archive, name, source, flags);
}

namespace kxfxexptest {

using kxfxarchive::ErrText;

KxStringArray OneName(const std::string& path)
{
  KxStringArray names;
  names.Add(TempFolder::ToKx(path));
  return names;
}

// A parsed database folder of an open archive.
struct Folder {
  // Binds the database to the archive without copying it, so a Folder must not outlive the access
  // it was given.
  Folder(KxFxAccess& access, int id) : db(&access)
  {
    KxFxDatabaseEntry entry;
    // Parsing starts only when the main document lists the ID, so ok stays false both for an
    // unknown folder and for one whose XML cannot be parsed. Tests check ok before they ask for
    // blocks.
    ok = access.GetDatabaseByID(id, &entry) && db.Parse(entry.XmlFile);
  }
  // Null stands for three different failures: no block with this type and ID, a block of another
  // class than T, or a block whose content cannot be read. One ASSERT_NE therefore covers them
  // all. Callers use the pointer without releasing it and keep the Folder alive meanwhile.
  template <class T>
  T* Block(int type, int id)
  {
    T* block = dynamic_cast<T*>(db.GetBlock(type, id));
    return block && block->ReadBlock() ? block : nullptr;
  }
  KxFxDatabase db;
  bool ok = false;
};

// The fixture's frame set (temperature fringes) in a view, generated on demand.
class KxFxExportTest : public FgFrameSetTest {
 protected:
  void SetUp() override
  {
    FgFrameSetTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, not from this one.
    // Without the check the view would be handed a frame set that may not exist.
    if (!HasFatalFailure()) ASSERT_GE(m_view.AddFrameSet(m_frameSet), 0);
  }
  void Generate()
  {
    // An ASSERT in a helper returns from the helper alone, so after a failure here the calling
    // test runs on. The frame count of 3 is one frame for each state of the fixture.
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
  }
  // Creates the archive, adds one case, closes; the case ID.
  int Export(KxFxExport& writer, const std::string& path, bool reuse = false)
  {
    // ASSERT macros need a function returning void, so this helper reports a failed Create with
    // ADD_FAILURE and returns -1. The later steps use EXPECT, so Close still runs after a failed
    // AddCase.
    if (!writer.Create(TempFolder::ToKx(path))) {
      ADD_FAILURE() << ErrText(writer);
      return -1;
    }
    // The result is handed back even when it is not positive, so callers compare it with the ID
    // they expect. In a newly created archive the first case gets ID 1.
    const int id = writer.AddCase(&m_view, nullptr, -1, reuse);
    EXPECT_GT(id, 0) << ErrText(writer);
    EXPECT_TRUE(writer.Close()) << ErrText(writer);
    return id;
  }
  std::string Path(const std::string& name) const { return m_folder.File(name); }
  // One case exported in the FEM model (further options set by `options`), its archive
  // open for reading and its database folder parsed.
  struct Written {
    // Declared before the folder on purpose: members are destroyed in reverse order, so the
    // folder, which points to this access, goes first.
    KxFxAccess access;
    std::unique_ptr<Folder> folder;
  };
  std::unique_ptr<Written> ExportFem(const std::string& name,
                                     const std::function<void(KxFxExportOptions&)>& options = {})
  {
    KxFxExport writer;
    // Set before the callback runs, so the callback can add to or override this choice.
    writer.GetOptions().m_bPolygonModel = false;
    if (options) options(writer.GetOptions());
    const std::string path = Path(name);
    std::unique_ptr<Written> written(new Written);
    // The expected ID is 1 because every call creates its archive anew. The second argument of
    // Open is 1 wherever the tests only read; the one test that writes through its own KxFxAccess
    // passes 0.
    if (Export(writer, path) != 1 || !written->access.Open(TempFolder::ToKx(path), 1))
      return nullptr;
    written->folder.reset(new Folder(written->access, 1));
    if (!written->folder->ok) return nullptr;
    return written;
  }

  TempFolder m_folder;
  KxView m_view{1};
};

// The geometry of state 1 of a written archive, read through the reader.
struct ReadBack {
  explicit ReadBack(const std::string& path, const std::string& password = std::string())
      : reader(nullptr), meta(nullptr)
  {
    // The password has to be set before Open, because opening already reads members of the
    // archive. An empty string means that none is set, which is how plain archives are read.
    if (!password.empty()) reader.SetPassword(Kx(password.c_str()));
    // The flag covers three steps in a row: opening, reading the metadata and reading the
    // geometry. When either of the first two fails, geometry stays null, so tests must assert
    // opened before they touch it.
    opened = reader.Open(OneName(path), nullptr) && reader.GetMetaData(&meta, nullptr);
    if (!opened) return;
    geometry = KxRefPtr<KxDataFEMGeometry>(new KxDataFEMGeometry);
    KxFEMGeometrySpec spec;
    spec.SetGeometryID(1);
    spec.SetStateID(1);
    spec.SetModelID(1);
    opened = reader.GetGeometry(spec, geometry.get(), nullptr);
  }
  KxDataKxFxInterface reader;
  KxDatabaseMetaData meta;
  KxRefPtr<KxDataFEMGeometry> geometry;
  bool opened = false;
};

// The element types of a part, one per element.
std::vector<int> TypesOf(const KxDataFEMPart* part)
{
  std::vector<int> types;
  // A null part or a part without elements gives an empty vector, so a comparison with the
  // expected types fails cleanly instead of crashing.
  const KxDataFEMElements* e = part ? part->GetElements() : nullptr;
  for (int i = 0; e && i < e->GetNumElements(); ++i) types.push_back(e->GetElementType(i));
  return types;
}

// Six archives cover both models in binary, text and encrypted form, and each must give the same
// metadata and the same three parts. In the FEM model the parts are compared with their source;
// the polygon model stores faces instead of solids, so its counts are spelled out.
TEST_F(KxFxExportTest, BothModelsInEveryEncodingReadBackThroughTheReader)
{
  Generate();
  struct Case {
    const char* what;
    bool polygon, ascii, encrypt;
  } cases[] = {{"fem binary", false, false, false},   {"fem text", false, true, false},
               {"fem encrypted", false, false, true}, {"polygon binary", true, false, false},
               {"polygon text", true, true, false},   {"polygon encrypted", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxFxExport writer;
    writer.GetOptions().m_bPolygonModel = c.polygon;
    writer.GetOptions().m_bAsciiData = c.ascii;
    writer.GetOptions().m_bEncrypt = c.encrypt;
    // The password is set in the plain runs too, where m_bEncrypt is false. Those archives are
    // then opened without a password, which shows that a password alone does not switch encryption
    // on.
    writer.GetOptions().m_sPassword = Kx("s3cret-pass");
    writer.GetOptions().m_sCaseName = Kx("Loads");
    const std::string path = Path(std::string(c.what) + ".kxfx");
    ASSERT_EQ(1, Export(writer, path));
    EXPECT_EQ(c.encrypt, KxDataKxFxInterface::IsPasswordProtected(TempFolder::ToKx(path)));
    // The password goes to the zip library only: it is nowhere in the file.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, bytes.find("s3cret-pass"));
    ReadBack back(path, c.encrypt ? "s3cret-pass" : "");
    ASSERT_TRUE(back.opened) << ErrText(back.reader);
    ASSERT_EQ(3, back.meta.m_apStateInfo.GetSize());
    // State IDs in the archive count from 1 while the array counts from 0, so the entry at index 2
    // must have ID 3.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(s + 1, back.meta.m_apStateInfo[s]->GetID());
    EXPECT_EQ(0.5f, back.meta.m_apStateInfo[1]->m_fReferenceValue);
    ASSERT_EQ(3, back.geometry->GetNumParts());
    for (int p = 0; p < 3; ++p) {
      const KxDataFEMPart* read = back.geometry->GetPart(p);
      const KxDataFEMPart* source = Part(0, p)->GetFEMPart();
      ASSERT_NE(nullptr, read);
      // The part ID is a key with several components; its b component is what the written part
      // carries as its ID.
      EXPECT_EQ(Part(0, p)->GetPartID().b, read->GetID()) << p;
      if (!c.polygon) {
        EXPECT_EQ(source->GetNumNodes(), read->GetNodes()->GetNumNodes()) << p;
        EXPECT_EQ(TypesOf(source), TypesOf(read)) << p;
      }
    }
    // Two hexahedra have 2 x 6 = 12 faces; the shared one is counted twice and disappears from the
    // surface, which leaves 10 quadrilaterals of type 4. The nodes are 8 + 8 - 4 shared = 12. The
    // beam becomes a two-node polygon, which is type 0.
    if (c.polygon) {
      // Two hexahedra without their shared face over their twelve nodes, two quads, a beam.
      EXPECT_EQ(std::vector<int>(10, 4), TypesOf(back.geometry->GetPart(0)));
      EXPECT_EQ(12, back.geometry->GetPart(0)->GetNodes()->GetNumNodes());
      EXPECT_EQ(std::vector<int>(2, 4), TypesOf(back.geometry->GetPart(1)));
      EXPECT_EQ(std::vector<int>(1, 0), TypesOf(back.geometry->GetPart(2)));
      EXPECT_EQ(2, back.geometry->GetPart(2)->GetNodes()->GetNumNodes());
    } else {
      // In the FEM model the solids stay solids: one element of type 9 for each hexahedron, and no
      // faces.
      EXPECT_EQ(std::vector<int>(2, 9), TypesOf(back.geometry->GetPart(0)));
    }
    KxFxCaseEntry entry;
    ASSERT_TRUE(back.reader.GetCaseByID(1, &entry));
    EXPECT_EQ("Loads", ToUtf8(entry.Name));
    EXPECT_EQ(1, entry.DatabaseID);
  }
}

// The blocks of a database folder as the table of contents lists them: (type, ID) per
// entry, in order.
std::vector<std::pair<std::string, int>> TocEntries(KxFxAccess& access, int databaseID)
{
  std::vector<std::pair<std::string, int>> out;
  KxXmlDocument toc;
  // The reader's paths use backslashes, although the members are stored with forward slashes. An
  // unreadable table of contents gives an empty list, not an error, so callers should also check
  // for blocks they know to exist.
  if (!access.ReadXmlFile(KxString::Formatted("Database%.3d\\Database-TOC.xml", databaseID), &toc))
    return out;
  const TiXmlElement* root = toc.RootElement();
  for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e;
       e = e->NextSiblingElement()) {
    // QueryIntAttribute leaves its target unchanged when the attribute is missing, so an entry
    // without an ID shows up as -1 and is not skipped.
    int id = -1;
    e->QueryIntAttribute("ID", &id);
    out.emplace_back(e->ValueStr(), id);
  }
  return out;
}

TEST_F(KxFxExportTest, AppendedCasesShareTheirFolderAndContinueItsBlockIDs)
{
  // The FEM model with all display options off: one folder serves every case; each case
  // adds its visible sets after the blocks already there.
  ASSERT_TRUE(m_generator->SetVisibleSetIDs(KxIntArray(1, 2)));
  Generate();
  const std::string path = Path("shared.kxfx");
  {
    KxFxExport writer;
    KxFxExportOptions& o = writer.GetOptions();
    // With these three options off, what is stored does not depend on how the parts are displayed,
    // so each later case can find the first folder fit for reuse.
    o.m_bPolygonModel = o.m_bVisiblePartsOnly = o.m_bFirstOrderNodesOnly = false;
    ASSERT_TRUE(writer.Create(TempFolder::ToKx(path))) << ErrText(writer);
    for (int expected = 1; expected <= 3; ++expected)
      EXPECT_EQ(expected, writer.AddCase(&m_view, nullptr, -1, true)) << ErrText(writer);
    ASSERT_TRUE(writer.Close()) << ErrText(writer);
  }
  {
    KxFxExport writer;
    // This is a new writer object, so the options are set again. They have to agree with those of
    // the first writer, otherwise case 4 might not match the stored folder.
    KxFxExportOptions& o = writer.GetOptions();
    o.m_bPolygonModel = o.m_bVisiblePartsOnly = o.m_bFirstOrderNodesOnly = false;
    ASSERT_TRUE(writer.OpenForAppend(TempFolder::ToKx(path))) << ErrText(writer);
    ASSERT_TRUE(writer.IsMainDocumentReadable());
    EXPECT_EQ(4, writer.AddCase(&m_view, nullptr, -1, true)) << ErrText(writer);
    // Without the reuse flag the case gets a folder of its own.
    EXPECT_EQ(5, writer.AddCase(&m_view, nullptr, -1, false)) << ErrText(writer);
    ASSERT_TRUE(writer.Close()) << ErrText(writer);
  }
  KxFxAccess access;
  ASSERT_TRUE(access.Open(TempFolder::ToKx(path), 1));
  EXPECT_EQ(5, access.GetNumCases());
  EXPECT_EQ(2, access.GetNumDatabases());
  for (int c = 1; c <= 5; ++c) {
    KxFxCaseEntry entry;
    ASSERT_TRUE(access.GetCaseByID(c, &entry));
    // Cases 1 to 4 were added with the reuse flag and point to folder 1; case 5 was added without
    // it and points to folder 2.
    EXPECT_EQ(c < 5 ? 1 : 2, entry.DatabaseID) << c;
  }
  // One table-of-contents entry per block; the geometry and three states written once.
  const auto toc = TocEntries(access, 1);
  std::set<std::pair<std::string, int>> unique(toc.begin(), toc.end());
  // The set drops repeated (type, ID) pairs, so equal sizes prove that no block was listed twice
  // when the table was rewritten for each appended case.
  EXPECT_EQ(unique.size(), toc.size());
  Folder shared(access, 1);
  ASSERT_TRUE(shared.ok) << ErrText(shared.db);
  // One node block for each of the three parts, not twelve: four cases share them. A higher count
  // would mean that a reusing case wrote the geometry again.
  EXPECT_EQ(3, shared.db.GetNumBlocks(KX_FX_BLOCK_NODES));
  auto* geometry = shared.Block<KxFxGeometryBlock>(KX_FX_BLOCK_GEOMETRY, 1);
  ASSERT_NE(nullptr, geometry);
  EXPECT_EQ(1, geometry->GetNumStates());
  auto* info = shared.Block<KxFxStateInfoBlock>(KX_FX_BLOCK_STATE_INFO, 1);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(3, info->GetNumStates());
  // Two sets per case, four cases: set blocks 1 to 8, each case's pair after the last.
  ASSERT_EQ(8, shared.db.GetNumBlocks(KX_FX_BLOCK_SET));
  for (int id = 1; id <= 8; ++id) {
    auto* set = shared.Block<KxFxSetBlock>(KX_FX_BLOCK_SET, id);
    ASSERT_NE(nullptr, set) << id;
    // Case k adds blocks 2k - 1 and 2k for sets 1 and 2. Block 7, for example, comes from case 4
    // and holds set 1, so odd block IDs belong to set 1 and even ones to set 2.
    EXPECT_EQ(id % 2 ? 1 : 2, set->GetSetID()) << id;
  }
}

TEST_F(KxFxExportTest, PolygonModelSharesAFolderOnlyWhenTheStoredDisplayMatches)
{
  Generate();
  const std::string path = Path("reuse.kxfx");
  KxFxExport writer;
  ASSERT_TRUE(writer.Create(TempFolder::ToKx(path)));
  ASSERT_EQ(1, writer.AddCase(&m_view, nullptr, -1, true));
  ASSERT_EQ(2, writer.AddCase(&m_view, nullptr, -1, true));
  // The search returns the ID of a folder whose stored display agrees with the frame set and the
  // writer's options, or -1. It runs here on an archive that is still open for writing, so folders
  // written a moment ago count as well.
  EXPECT_EQ(1, writer.FindReusableDatabase(m_frameSet));
  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  } changes[] = {
      {"hidden part", [&] { m_frameSet->GetPartAttributes(1)->SetVisible(false); },
       [&] { m_frameSet->GetPartAttributes(1)->SetVisible(true); }},
      {"outline part", [&] { m_frameSet->GetPartAttributes(0)->SetInt(KX_PI_PA_DRAW_STYLE, 3); },
       [&] { m_frameSet->GetPartAttributes(0)->SetInt(KX_PI_PA_DRAW_STYLE, 0); }},
      {"first-order option", [&] { writer.GetOptions().m_bFirstOrderNodesOnly = true; },
       [&] { writer.GetOptions().m_bFirstOrderNodesOnly = false; }},
      {"visible sets", [&] { m_generator->SetVisibleSetIDs(KxIntArray(1, 2)); },
       [&] { m_generator->SetVisibleSetID(-1); }},
  };
  // Every change is tried alone and must be enough to rule the folder out. After the undo the same
  // folder must be found again, which shows that the match is computed afresh from the current
  // display at each call, and it gives the next change a clean start.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_EQ(-1, writer.FindReusableDatabase(m_frameSet));
    c.undo();
    EXPECT_EQ(1, writer.FindReusableDatabase(m_frameSet));
  }
  ASSERT_TRUE(writer.Close());
}

// The codes of an error and its causes, outermost first.
std::vector<int> Codes(const KxErrorBase& holder)
{
  // An object without an error gives an empty vector, so tests check for that before they read
  // element 0, the code a caller of the writer sees first.
  std::vector<int> codes;
  for (const KxError* e = holder.GetErrorRecord(); e; e = e->GetCause())
    codes.push_back(e->GetCode());
  return codes;
}

// Each entry blocks one archive member and expects the failure to come out of the call that writes
// it, as false from Create or -1 from AddCase, with the right outermost code. Node and element
// blocks report 1209 here, the other members 1106.
TEST_F(KxFxExportTest, EveryFailedArchiveWriteReachesCreateOrAddCase)
{
  // Result 17 moves the parts: its matrices are written too.
  ASSERT_TRUE(m_generator->SetTransformationResultIDs(KxIntArray(17)));
  Generate();
  struct Case {
    const char* member;
    int code;  // the writer's own code
  } cases[] = {
      {"KxF.xml", 1106},
      {"Database001/Database.xml", 1106},
      {"Nodes0002", 1209},
      {"Elements0001", 1209},
      {"Geometry0001", 1106},
      {"StateInfo0001", 1106},
      {"Database-TOC.xml", 1106},
      {"Properties.xml", 1106},
      {"Description.html", 1106},
      {"Case001/Case.xml", 1106},
      {"ResultValues0002", 1106},
      {"Results0001", 1106},
      {"TransformationResultValues0003", 1106},
      {"TransformationResults0001", 1106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    KxFxExport writer;
    writer.GetOptions().m_bPolygonModel = false;
    // A description is set so that the case has a Description.html member whose write can be made
    // to fail.
    writer.GetOptions().m_sCaseDescription = Kx("<p>Loads</p>");
    // KxF.xml is already written by Create, so the failure has to be armed before that call. The
    // other members are written by AddCase; arming them only after Create keeps the two stages
    // apart.
    const bool atCreate = std::string(c.member) == "KxF.xml";
    if (atCreate) g_kxfxexptestFailMember = c.member;
    const bool created = writer.Create(TempFolder::ToKx(Path("fail.kxfx")));
    if (atCreate) {
      // The variable is cleared before the checks, because an ASSERT returns at once and a text
      // left behind would make archive writes fail in later tests. The same order is kept after
      // AddCase below.
      g_kxfxexptestFailMember = nullptr;
      EXPECT_FALSE(created);
      ASSERT_FALSE(Codes(writer).empty());
      EXPECT_EQ(c.code, Codes(writer)[0]);
      continue;
    }
    ASSERT_TRUE(created) << ErrText(writer);
    g_kxfxexptestFailMember = c.member;
    const int id = writer.AddCase(&m_view, nullptr, -1, false);
    g_kxfxexptestFailMember = nullptr;
    EXPECT_EQ(-1, id);
    const std::vector<int> codes = Codes(writer);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(c.code, codes[0]) << ErrText(writer);
    writer.Close();
  }
}

TEST_F(KxFxExportTest, AFailedPrecomputedItemWriteStopsTheCase)
{
  Generate();
  // A cut plane through the solids.
  KxCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
  // Add returns the handle that GetCutPlane takes. The plane lies at x = 0.5 with its normal along
  // x.
  KxCutPlane* plane = planes->GetCutPlane(planes->Add(-1));
  plane->SetPoint(KxVector(0.5f, 0.5f, 0.5f));
  plane->SetNormal(KxVector(1, 0, 0));
  plane->SetMapScalarResultID(kFgTemperature);
  // The item's face sets (the parts are element blocks) and the item block itself.
  for (const char* member : {"IndexedFaceSet", "PrecomputedItem0001"}) {
    SCOPED_TRACE(member);
    KxFxExport writer;
    ASSERT_TRUE(writer.Create(TempFolder::ToKx(Path("items.kxfx"))));
    g_kxfxexptestFailMember = member;
    const int id = writer.AddCase(&m_view, nullptr, -1, false);
    g_kxfxexptestFailMember = nullptr;
    EXPECT_EQ(-1, id);
    const std::vector<int> codes = Codes(writer);
    // At least two codes are required, because the step that writes the item must wrap the failed
    // archive write as its cause and not replace it. The outermost code may come from either of
    // the two kinds of step, so both are accepted.
    ASSERT_GE(codes.size(), 2u) << ErrText(writer);
    EXPECT_TRUE(codes[0] == 1106 || codes[0] == 1209) << ErrText(writer);
    writer.Close();
  }
  // Written whole, the item is there.
  KxFxExport writer;
  // The archive is created again under the same name, which discards what the failed runs left;
  // the case therefore gets ID 1 again. This run also proves that the two failures came from the
  // blocked members and not from the cut plane.
  ASSERT_EQ(1, Export(writer, Path("items.kxfx")));
  KxFxAccess access;
  ASSERT_TRUE(access.Open(TempFolder::ToKx(Path("items.kxfx")), 1));
  Folder folder(access, 1);
  ASSERT_TRUE(folder.ok);
  EXPECT_EQ(1, folder.db.GetNumBlocks(KX_FX_BLOCK_PRECOMPUTED_ITEM));
}

TEST_F(KxFxExportTest, PythonZipfileListsTheMembersOfACase)
{
  // The check of the archive by an independent zip reader is optional: without a Python
  // interpreter the test is skipped, not failed.
  if (!KxFxHaveCommand("python3 -c 'import zipfile'")) GTEST_SKIP() << "python3 is missing";
  Generate();
  KxFxExport writer;
  writer.GetOptions().m_sCaseDescription = Kx("<p>Loads</p>");
  const std::string path = Path("members.kxfx");
  ASSERT_EQ(1, Export(writer, path));
  std::string out;
  ASSERT_TRUE(
      RunCommand("python3 -c \"import zipfile,sys; print('\\n'.join(sorted("
                 "zipfile.ZipFile(sys.argv[1]).namelist())))\" " +
                     path,
                 &out))
      << out;
  // The names are printed one to a line, and the search includes the line end, so a name cannot
  // match as the mere beginning of a longer one. The last name matches too, because print ends its
  // output with a line break.
  for (const char* member :
       {"KxF.xml", "Database001/Database.xml", "Database001/Database-TOC.xml",
        "Database001/Nodes/Nodes0001.xml", "Database001/Nodes/Nodes0001.dat",
        "Database001/Elements/Elements0003.xml", "Database001/Geometry/Geometry0001.xml",
        "Database001/StateInfo/StateInfo0001.xml", "Case001/Case.xml", "Case001/Properties.xml",
        "Case001/Description.html"})
    EXPECT_NE(std::string::npos, out.find(std::string(member) + "\n")) << member << "\n" << out;
  // Three parts give node blocks 1 to 3. A fourth would mean that the nodes were repeated for
  // another state.
  EXPECT_EQ(std::string::npos, out.find("Nodes0004")) << out;
}

TEST_F(KxFxExportTest, TheSnapshotHasTheOptionSizeAndShowsTheModel)
{
  // The fringe result, together with the fringe colour attribute set on every part below, gives
  // the model varied colours for the pixel check at the end.
  m_generator->SetFringeResultID(kFgTemperature);
  Generate();
  for (int i = 0; i < m_frameSet->GetNumPartAttributes(); i++)
    ASSERT_TRUE(m_frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));
  m_view.SetCurrentFrameIndex(0, 0);
  // The viewport has the same 96 x 64 size as the snapshot options, and the model is fitted only
  // after it is set, since the fit depends on the shape of the viewport.
  m_view.SetViewport(0, 0, 96, 64);
  m_view.FitToView(false);
  KxFxExport writer;
  writer.GetOptions().m_bSnapshot = true;
  writer.GetOptions().m_iSnapshotWidth = 96;
  writer.GetOptions().m_iSnapshotHeight = 64;
  const std::string path = Path("snapshot.kxfx");
  ASSERT_TRUE(writer.Create(TempFolder::ToKx(path)));
  // Taken before AddCase, which hides overlays while it renders, so that the value afterwards can
  // be compared with the user's own setting.
  const bool infoShown = m_view.GetViewSettings().GetInfoBox().GetShow();
  const int id = writer.AddCase(&m_view, nullptr, -1, false);
  // Only a failure whose outermost code is 1209 is taken as a missing graphics context and skips
  // the test. Any other failure falls through to the assertion below and is reported.
  if (id < 0 && !Codes(writer).empty() && Codes(writer)[0] == 1209)
    GTEST_SKIP() << "no off-screen OpenGL here: " << ErrText(writer);
  ASSERT_EQ(1, id) << ErrText(writer);
  ASSERT_TRUE(writer.Close());
  // The overlays hidden for the picture are back.
  EXPECT_EQ(infoShown, m_view.GetViewSettings().GetInfoBox().GetShow());
  KxFxAccess access;
  ASSERT_TRUE(access.Open(TempFolder::ToKx(path), 1));
  KxRGBImage image;
  ASSERT_TRUE(access.GetCaseSnapshot(1, &image)) << ErrText(access);
  EXPECT_EQ(96, image.GetSize().first);
  EXPECT_EQ(64, image.GetSize().second);
  std::set<int> colours;
  // Every fourth pixel in both directions is sampled, 24 x 16 = 384 in all, and each colour is
  // packed into one integer as red, green and blue bytes. More than one distinct value shows that
  // the picture is not a uniform background.
  for (int y = 0; y < 64; y += 4)
    for (int x = 0; x < 96; x += 4) {
      const KxColor3ub p = image.GetPixel(x, y);
      colours.insert(p.r << 16 | p.g << 8 | p.b);
    }
  EXPECT_GT(colours.size(), 1u);
}

TEST_F(KxFxExportTest, ATextureSharedByTwoPartsIsStoredOnce)
{
  Generate();
  KxDataImageManager* images = m_session.m_pxfem.Manager().GetDataImageManager();
  ASSERT_NE(nullptr, images);
  KxRefPtr<KxRGBImage> texture(new KxRGBImage);
  ASSERT_TRUE(texture->Alloc(4, 4, true));
  texture->SetPixel(1, 1, 200, 10, 10);
  // The name has a directory, quotation marks and an extension, none of which may reach the
  // archive path. Only "steel" is kept; the image ID in front of it keeps equal base names of
  // different images apart.
  texture->SetName(Kx("/textures/\"steel\".png"));
  ASSERT_GE(images->AddImage(texture.get()), 0);
  ASSERT_TRUE(m_frameSet->GetPartAttributes(0)->SetTextureImage(texture.get()));
  ASSERT_TRUE(m_frameSet->GetPartAttributes(1)->SetTextureImage(texture.get()));
  KxFxExport writer;
  const std::string path = Path("textures.kxfx");
  ASSERT_EQ(1, Export(writer, path));
  KxFxAccess access;
  ASSERT_TRUE(access.Open(TempFolder::ToKx(path), 1));
  KxStringArray members;
  ASSERT_TRUE(access.FindFiles(Kx("Case001\\Textures"), false, &members));
  // Two parts name the same image object, and a single member has to serve both. Writing once per
  // part would give two.
  ASSERT_EQ(1, members.GetCount());
  EXPECT_EQ(KxString::Formatted("Case001\\Textures\\IMG_%d_steel.raw", texture->GetID()),
            members[0]);
  KxRGBImage back;
  ASSERT_TRUE(access.ReadImage(members[0], &back));
  EXPECT_EQ(200, back.GetPixel(1, 1).r);
  // The parts let go of the texture before the image manager is emptied, so no part attribute
  // still names an image that the manager has removed.
  m_frameSet->GetPartAttributes(0)->SetTextureImage(nullptr);
  m_frameSet->GetPartAttributes(1)->SetTextureImage(nullptr);
  images->RemoveAll();
}

// The writer's steps on a memory archive with one fresh database folder.
class KxFxExportStepsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(writer.Create(mem.file)) << ErrText(writer);
    db.reset(new KxFxDatabase(writer.GetArchive()));
    // The folder is created directly and not through AddCase, so each test can call a single
    // writer step with input of its own. It is the first folder of the archive and so has ID 1,
    // which Reread relies on.
    ASSERT_TRUE(db->Create(Kx("Model"), 1, Kx("model.src"))) << ErrText(*db);
  }
  // The folder as a reader sees it after the table of contents is written.
  std::unique_ptr<Folder> Reread()
  {
    // The table of contents has to be written first, since the new Folder learns of the blocks by
    // parsing what is stored. It reads through the writer's own open archive, so no Close is
    // needed in between.
    EXPECT_TRUE(db->WriteTOC());
    std::unique_ptr<Folder> folder(new Folder(*writer.GetArchive(), 1));
    EXPECT_TRUE(folder->ok) << ErrText(folder->db);
    return folder;
  }
  // The order of these members matters: the database points into the writer's archive and the
  // writer uses the memory file, so they are destroyed in the order database, writer, file.
  KxFxMemFile mem;
  KxFxExport writer;
  std::unique_ptr<KxFxDatabase> db;
};

// (type, count, connectivity) of every group of an element block.
struct Group {
  int type, count;
  std::vector<int> nodes;
  // Lets whole vectors of groups be compared in one expectation, including the order of the groups
  // and of their nodes.
  bool operator==(const Group& o) const
  {
    return type == o.type && count == o.count && nodes == o.nodes;
  }
};
// The test framework finds this operator through the type's namespace and prints groups in
// readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Group& g)
{
  os << "{" << g.type << ", " << g.count << ",";
  for (int n : g.nodes) os << " " << n;
  return os << "}";
}
std::vector<Group> GroupsOf(KxFxElementBlock* block)
{
  std::vector<Group> out;
  // A null block gives an empty list, just as a block without groups does. Where the difference
  // matters, the test has to check the pointer itself.
  for (int i = 0; block && i < block->GetNumElementGroups(); ++i) {
    const KxFxElementGroup* g = block->GetElementGroup(i);
    const KxIntArray& c = g->m_aConnectivity;
    out.push_back({g->m_iElementType, g->m_iNumElements,
                   std::vector<int>(c.GetData(), c.GetData() + c.GetCount())});
  }
  return out;
}

KxRefPtr<KxPartIFS> FaceSet(const std::vector<std::vector<int>>& polygons)
{
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  int connects = 0;
  // Allocation needs the total number of node references up front. For {0, 1, 2} and {2, 3, 4, 5}
  // that is 2 polygons and 3 + 4 = 7 references; the shared node 2 counts twice.
  for (const auto& p : polygons) connects += static_cast<int>(p.size());
  EXPECT_TRUE(
      ifs->Allocate(static_cast<int>(polygons.size()), connects, false, 0, false, false, false));
  for (const auto& p : polygons)
    EXPECT_TRUE(ifs->AddPolygon(p.data(), static_cast<int>(p.size()), -1));
  return ifs;
}

TEST_F(KxFxExportStepsTest, PolygonsBecomeElementGroupsByTheirSize)
{
  struct SizeCase {
    int nodes, type;
  } sizes[] = {{1, 18}, {2, 0}, {3, 2}, {4, 4}, {5, 21}, {6, 3}, {7, 21}, {8, 5}, {0, 21}};
  // Sizes with an element type of their own map to it; 5, 7 and even 0 fall back to the general
  // polygon, type 21.
  for (const SizeCase& c : sizes)
    EXPECT_EQ(c.type, KxFxExport::GetElementTypeForPolygonSize(c.nodes)) << c.nodes;

  // Mixed sizes: runs of other sizes in polygon order (6- and 8-node polygons corners
  // first), then the triangles, then the quadrilaterals.
  KxRefPtr<KxPartIFS> mixed = FaceSet({{0, 1, 2},
                                       {10, 11, 12, 13, 14, 15},
                                       {20, 21, 22, 23, 24, 25},
                                       {3, 4, 5, 6},
                                       {30, 31, 32, 33, 34, 35, 36, 37},
                                       {40, 41, 42, 43, 44},
                                       {7, 8, 9}});
  // A six-node polygon runs corner, midside, corner around its edge, so positions 0, 2, 4 are
  // stored before 1, 3, 5: 10 11 12 13 14 15 becomes 10 12 14 11 13 15. The two neighbouring
  // six-node polygons form one group of two, and the triangles, although first and last in the
  // input, are also gathered into one.
  ASSERT_TRUE(writer.WriteIndexedFaceSet(db.get(), nullptr, mixed.get(), 1, nullptr, false))
      << ErrText(writer);
  // One size: one group, node order kept.
  KxRefPtr<KxPartIFS> six = FaceSet({{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}});
  ASSERT_TRUE(writer.WriteIndexedFaceSet(db.get(), nullptr, six.get(), 2, nullptr, false));
  // Through a node map: unused nodes dropped, the rest renumbered.
  KxIntArray map;
  // The map is indexed by the old node number and holds the new one, with -1 for a node to drop.
  // Old nodes 1, 3 and 4 become 0, 1 and 2, so the triangle {1, 3, 4} is stored as {0, 1, 2}.
  for (int v : {-1, 0, -1, 1, 2}) map.Add(v);
  KxRefPtr<KxPartIFS> mapped = FaceSet({{1, 3, 4}});
  ASSERT_TRUE(writer.WriteIndexedFaceSet(db.get(), nullptr, mapped.get(), 3, &map, false));
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  // Each node carries its number twice, as x and as ID minus 100, so the checks below can tell
  // which nodes were kept. The same map has to be passed to WriteNodes and WriteIndexedFaceSet, or
  // the stored connectivity would point to the wrong nodes.
  for (int i = 0; i < 5; ++i) nodes->AddNode(KxVector(float(i), 0, 0), 100 + i);
  ASSERT_TRUE(writer.WriteNodes(db.get(), nodes.get(), 3, &map));
  // Without a face set: an empty element block.
  ASSERT_TRUE(writer.WriteIndexedFaceSet(db.get(), nullptr, nullptr, 4, nullptr, false));

  std::unique_ptr<Folder> folder = Reread();
  // A general polygon's element type has no fixed node count: the block reads its group
  // back without connectivity.
  EXPECT_EQ((std::vector<Group>{{3, 2, {10, 12, 14, 11, 13, 15, 20, 22, 24, 21, 23, 25}},
                                {5, 1, {30, 32, 34, 36, 31, 33, 35, 37}},
                                {21, 1, {}},
                                {2, 2, {0, 1, 2, 7, 8, 9}},
                                {4, 1, {3, 4, 5, 6}}}),
            GroupsOf(folder->Block<KxFxElementBlock>(KX_FX_BLOCK_ELEMENTS, 1)));
  EXPECT_EQ((std::vector<Group>{{3, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}),
            GroupsOf(folder->Block<KxFxElementBlock>(KX_FX_BLOCK_ELEMENTS, 2)));
  KxFxElementBlock* remapped = folder->Block<KxFxElementBlock>(KX_FX_BLOCK_ELEMENTS, 3);
  EXPECT_EQ((std::vector<Group>{{2, 1, {0, 1, 2}}}), GroupsOf(remapped));
  ASSERT_NE(nullptr, remapped);
  // Elements and nodes are tied together by the ID alone: both were written as block 3.
  EXPECT_EQ(3, remapped->GetNodeBlockID());
  // False because the connectivity holds positions in the node block (0, 1, 2) and not the node
  // IDs 101, 103 and 104.
  EXPECT_FALSE(remapped->GetMapToNodeIDs());
  KxFxNodeBlock* written = folder->Block<KxFxNodeBlock>(KX_FX_BLOCK_NODES, 3);
  ASSERT_NE(nullptr, written);
  ASSERT_EQ(3, written->GetNodes().GetCount());
  EXPECT_EQ(1.0f, written->GetNodes()[0].x);
  // The third stored node is old node 4, with x = 4 and ID 104. Without the map it would have been
  // old node 2.
  EXPECT_EQ(4.0f, written->GetNodes()[2].x);
  ASSERT_NE(nullptr, written->GetNodeIDs());
  EXPECT_EQ(104, (*written->GetNodeIDs())[2]);
  EXPECT_EQ(0, folder->Block<KxFxElementBlock>(KX_FX_BLOCK_ELEMENTS, 4)->GetNumElementGroups());
}

TEST_F(KxFxExportStepsTest, PlotCurvesBecomeConsecutivePlotBlocks)
{
  // Builds a plot whose values identify their curve: y is 10 times the curve index plus the point
  // index. The curves are passed to the plot as plain pointers and are not deleted here.
  auto plot = [](int curves, bool visible, int points) {
    KxRefPtr<KxPlot> p(new KxPlot(1));
    p->SetVisible(visible);
    for (int c = 0; c < curves; ++c) {
      KxPlotCurve* curve = new KxPlotCurve;
      KxFloatArray x, y;
      for (int i = 0; i < points; ++i) {
        x.Add(float(i));
        y.Add(float(10 * c + i));
      }
      curve->SetPoints(x, y);
      p->AddCurve(curve);
    }
    return p;
  };
  KxPlotIPArray plots;
  KxRefPtr<KxPlot> a = plot(2, true, 3), b = plot(3, true, 2);
  plots.Add(a.get());
  plots.Add(b.get());
  int first = -1;
  // The out parameter receives the ID of the first block only. The other curves follow without
  // gaps, plot after plot: two curves of the first plot take blocks 1 and 2, three of the second
  // take 3 to 5.
  ASSERT_TRUE(writer.Export2DPlotData(db.get(), &first, &plots)) << ErrText(writer);
  EXPECT_EQ(1, first);
  // A hidden plot, a shown plot without curves and a curve without points.
  KxPlotIPArray more;
  KxRefPtr<KxPlot> hidden = plot(2, false, 3), empty = plot(0, true, 0), bare = plot(1, true, 0);
  more.Add(hidden.get());
  more.Add(empty.get());
  int next = -1;
  ASSERT_TRUE(writer.Export2DPlotData(db.get(), &next, &more));
  EXPECT_EQ(1, next);  // the folder was not parsed: its next free ID is still 1
  std::unique_ptr<Folder> folder = Reread();
  // Still five: the hidden plot and the plot without curves wrote no block, although the call
  // succeeded and returned an ID.
  EXPECT_EQ(5, folder->db.GetNumBlocks(KX_FX_BLOCK_PLOT_2D));
  KxFx2DPlotDataBlock* fifth = folder->Block<KxFx2DPlotDataBlock>(KX_FX_BLOCK_PLOT_2D, 5);
  ASSERT_NE(nullptr, fifth);
  ASSERT_EQ(2, fifth->GetNumVariables());
  EXPECT_EQ("X Values", ToUtf8(fifth->GetVariable(0)->m_sName));
  EXPECT_EQ("Y Values", ToUtf8(fifth->GetVariable(1)->m_sName));
  ASSERT_EQ(2, fifth->GetVariable(1)->m_aValues.GetCount());
  // Block 5 is the third curve of the second plot, so its second y value is 10 x 2 + 1 = 21.
  EXPECT_EQ(21.0f, fifth->GetVariable(1)->m_aValues[1]);
  // The parsed folder continues after block 5; a curve without points has empty series.
  KxPlotIPArray last;
  last.Add(bare.get());
  ASSERT_TRUE(writer.Export2DPlotData(&folder->db, &next, &last));
  EXPECT_EQ(6, next);
  EXPECT_TRUE(folder->db.WriteTOC());
  // Its variables have no "File" child, which the block format reads back as an error.
  std::unique_ptr<Folder> again(new Folder(*writer.GetArchive(), 1));
  KxFx2DPlotDataBlock* sixth =
      dynamic_cast<KxFx2DPlotDataBlock*>(again->db.GetBlock(KX_FX_BLOCK_PLOT_2D, 6));
  ASSERT_NE(nullptr, sixth);
  EXPECT_FALSE(sixth->ReadBlock());
  EXPECT_EQ(std::vector<int>{1252}, Codes(*sixth));
}

TEST_F(KxFxExportStepsTest, CrossSectionsKeepTheirEntryIndexes)
{
  KxElementExpansionManager manager(2);
  // The three entries are a pipe, an empty slot and a box; the manager is asked to return the
  // index of each, so the gap in the middle is known to exist.
  for (int k = 0; k < 3; ++k) {
    KxBeamCrossSection* section = k == 1 ? nullptr
                                  : k == 0
                                      ? static_cast<KxBeamCrossSection*>(new KxBeamCrossSectionPipe)
                                      : new KxBeamCrossSectionBox;
    ASSERT_EQ(k, manager.AddItem(section));
  }
  // The block ID is chosen by the caller, here 7, and is not taken from the next free number of
  // the folder.
  ASSERT_TRUE(writer.WriteCrossSections(db.get(), &manager, 7)) << ErrText(writer);
  std::unique_ptr<Folder> folder = Reread();
  KxFxCrossSectionsBlock* block =
      folder->Block<KxFxCrossSectionsBlock>(KX_FX_BLOCK_CROSS_SECTIONS, 7);
  ASSERT_NE(nullptr, block);
  ASSERT_EQ(3, block->GetNumCrossSections());
  EXPECT_EQ(1, block->GetCrossSection(0)->m_iType);
  // An empty slot is stored as an entry of type -999 without values. Leaving it out would move the
  // box from index 2 to 1, and anything that refers to cross sections by index would then pick the
  // wrong one.
  EXPECT_EQ(-999, block->GetCrossSection(1)->m_iType);
  EXPECT_EQ(0, block->GetCrossSection(1)->m_aValues.GetCount());
  EXPECT_EQ(2, block->GetCrossSection(2)->m_iType);
  ASSERT_GE(block->GetCrossSection(2)->m_aNames.GetCount(), 2);
  EXPECT_EQ("OffsetY", ToUtf8(block->GetCrossSection(2)->m_aNames[0]));
}

TEST_F(KxFxExportStepsTest, FolderIDsCountPastTheLargestAndNeverWrap)
{
  KxFxAccess* archive = writer.GetArchive();
  EXPECT_EQ(1, writer.GetNextFolderID(Kx("Case")));
  // SetUp has already created the first database folder, so the next number is 2, while no case
  // folder exists yet.
  EXPECT_EQ(2, writer.GetNextFolderID(Kx("Database")));
  // The numbers are out of order, so the answer 4 must come from the largest one, 3, and not from
  // the last one or from a count. CaseX7 and Cases9 are ignored, because the text after the prefix
  // is not purely a number.
  for (const char* member :
       {"Case001\\a.xml", "Case003\\a.xml", "Case002\\a.xml", "CaseX7\\a.xml", "Cases9\\a.xml"})
    ASSERT_TRUE(archive->WriteDataString(Kx(member), Kx("x")));
  EXPECT_EQ(4, writer.GetNextFolderID(Kx("Case")));
  // Folder names are padded to three digits, but the number may grow longer; a search limited to
  // three digits would miss 1000 here.
  ASSERT_TRUE(archive->WriteDataString(Kx("Case1000\\a.xml"), Kx("x")));
  EXPECT_EQ(1001, writer.GetNextFolderID(Kx("Case")));
  ASSERT_TRUE(archive->WriteDataString(Kx("Case2147483647\\a.xml"), Kx("x")));
  // 2147483647 is the largest 32-bit signed integer, so adding 1 would overflow. The writer
  // returns -1 and records code 1007 in place of a negative or repeated folder number.
  EXPECT_EQ(-1, writer.GetNextFolderID(Kx("Case")));
  ASSERT_FALSE(Codes(writer).empty());
  EXPECT_EQ(1007, Codes(writer)[0]);
}

TEST_F(KxFxExportTest, OnlyVisibleLoadedSetsAreWrittenWithTheItemsOfExportedParts)
{
  // Sets 1 (left solid) and 2 (both quads) loaded, only set 2 visible: one block, at the
  // position of set 2. With the quads' part hidden, set 2 keeps no item.
  ASSERT_TRUE(m_generator->SetVisibleSetIDs(KxIntArray(1, 2)));
  Generate();
  // The selection is narrowed after the frames were generated and they are not generated again, so
  // set 1 is still loaded but no longer visible. This separates what is loaded from what is
  // written.
  ASSERT_TRUE(m_generator->SetVisibleSetIDs(KxIntArray(2)));
  struct Case {
    const char* what;
    bool hideQuads;
    int items;
  } cases[] = {{"quads shown", false, 2}, {"quads hidden", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_frameSet->GetPartAttributes(1)->SetVisible(!c.hideQuads);
    std::unique_ptr<Written> written = ExportFem(std::string(c.what) + ".kxfx");
    ASSERT_NE(nullptr, written);
    Folder& folder = *written->folder;
    ASSERT_EQ(1, folder.db.GetNumBlocks(KX_FX_BLOCK_SET));
    KxFxSetBlock* set = folder.Block<KxFxSetBlock>(KX_FX_BLOCK_SET, 2);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(2, set->GetSetID());
    EXPECT_EQ("Shell elements", ToUtf8(set->GetName()));
    // When the quads' part is hidden it has no element block in the archive, so the items of set 2
    // have nothing to refer to. The set block itself is still written, with its name and no items.
    EXPECT_EQ(c.items, set->GetTotalNumItems());
    if (c.items) {
      ASSERT_EQ(1, set->GetNumItemGroups());
      // An item group names the element block its items belong to: block 2 is the quads' part, the
      // second of the three.
      EXPECT_EQ(2, set->GetItemGroup(0)->m_iBlockID);
      EXPECT_EQ(2, set->GetItemGroup(0)->m_aItems.GetCount());
    }
  }
  m_frameSet->GetPartAttributes(1)->SetVisible(true);
}

TEST_F(KxFxExportTest, TransformedPartsWriteTheirTransformationResult)
{
  // Result 17 ("Rigid motion") moves every part by (1, 0, 0).
  ASSERT_TRUE(m_generator->SetTransformationResultIDs(KxIntArray(17)));
  Generate();
  // The check looks at the frames as generated, so it is made only after Generate; a freshly built
  // writer is enough for it.
  EXPECT_TRUE(KxFxExport().HasPartTransformations(m_frameSet));
  std::unique_ptr<Written> written = ExportFem("moved.kxfx");
  ASSERT_NE(nullptr, written);
  Folder& folder = *written->folder;
  ASSERT_EQ(1, folder.db.GetNumBlocks(KX_FX_BLOCK_TRANSFORMATION_RESULTS));
  auto* results =
      folder.Block<KxFxTransformationResultsBlock>(KX_FX_BLOCK_TRANSFORMATION_RESULTS, 1);
  ASSERT_NE(nullptr, results);
  EXPECT_EQ(17, results->GetResultID());
  EXPECT_EQ("Rigid motion", ToUtf8(results->GetName()));
  ASSERT_EQ(3, results->GetNumStates());
  for (int s = 0; s < 3; ++s) {
    const KxFxStateBlockIDs* state = results->GetState(s);
    EXPECT_EQ(s + 1, state->m_iStateID);
    // There is one matrix block for each part in each state, 3 x 3 = 9 in all, and each state
    // lists its blocks in part order.
    ASSERT_EQ(3, state->m_aBlockIDs.GetCount());
    for (int p = 0; p < 3; ++p) {
      auto* values = folder.Block<KxFxTransformationResultValuesBlock>(
          KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES, state->m_aBlockIDs[p]);
      ASSERT_NE(nullptr, values);
      // The matrix applies to a written element block, not to a part of the source: part index p
      // maps to block p + 1.
      EXPECT_EQ(p + 1, values->GetMapToBlockID());
      EXPECT_EQ(KX_FX_BLOCK_ELEMENTS, values->GetMapToBlockType());
      // Element 12 of the matrix holds the translation along x, which is 1 for this motion.
      EXPECT_FLOAT_EQ(1.0f, values->GetMatrix().m[12]);
    }
  }
  // Without transformations nothing is written.
  ASSERT_TRUE(m_generator->SetTransformationResultID(-1));
  Generate();
  EXPECT_FALSE(KxFxExport().HasPartTransformations(m_frameSet));
}

TEST_F(KxFxExportTest, PropertiesAreRewrittenForTheArchive)
{
  m_generator->SetFringeResultID(kFgTemperature);
  Generate();
  // A fixed range of 0 to 100 makes the relative values below easy to follow: a level value
  // divided by 100 is its relative value.
  ASSERT_TRUE(m_frameSet->SetScalarRange(0.0f, 100.0f, kFgTemperature));
  KxRefPtr<KxRGBImage> logo(new KxRGBImage);
  ASSERT_TRUE(logo->Alloc(8, 8, true));
  struct Run {
    const char* what;
    bool plots;
    int animationFrames;
  } runs[] = {{"with plots, one frame", true, 1}, {"without plots, three frames", false, 3}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(m_view.GetAnimationControl()->SetNumAnimationFrames(r.animationFrames));
    KxFxMemFile mem;
    KxFxExport writer;
    KxFxExportOptions& o = writer.GetOptions();
    o.m_bRelativeValues = true;
    o.m_bExport2DPlots = r.plots;
    o.m_bStartAnimation = true;
    ASSERT_TRUE(writer.Create(mem.file));
    KxRefPtr<KxPropertyGroupAPI> groups(new KxPropertyGroupAPI);
    int nextID = 1;
    // Adds a group as a saved view would hold it: a unique group ID, the class, and the path of
    // object IDs that says which object the properties belong to. The rewriting step uses class
    // and path to decide what to change or remove.
    auto add = [&](int type, std::initializer_list<int> path) {
      KxPropertyGroupAPI* g = groups->AddCreateGroup(nextID++, type);
      KxIntArray ids;
      for (int v : path) ids.Add(v);
      g->SetObjectIDs(ids);
      return g;
    };
    KxPropertyGroupAPI* generator = add(KX_CT_FRAME_GENERATOR_SETTINGS, {1});
    const KxIntArray models(3, 4), sets(1);
    generator->SetIntArray(KX_PI_FG_FEM_MODEL_IDS, &models);
    generator->SetIntArray(KX_PI_FG_VISIBLE_SET_IDS, &sets);
    generator->SetInt(KX_PI_FG_SET_MODE, 2, true);
    KxPropertyGroupAPI* part = add(KX_CT_PART_ATTRIBUTES, {1, 0, 7});
    KxPropertyGroupAPI* scalar = add(KX_CT_SCALAR_SETTINGS, {1, 2, -1});
    scalar->SetBool(KX_PB_SA_AUTO_FULL_RANGE, true, true);
    KxPropertyGroupAPI* legend = add(KX_CT_COLOR_LEGEND_SETTINGS, {1, 0, 2, -1});
    legend->SetFloat(KX_PF_CL_RANGE_MIN, 10.0f, true);
    legend->SetFloat(KX_PF_CL_RANGE_MAX, 90.0f, true);
    KxPropertyGroupAPI* level = add(KX_CT_COLOR_LEGEND_LEVEL, {1, 0, 2, -1});
    level->SetFloat(KX_PF_LL_RANGE_MIN, 25.0f, true);
    level->SetFloat(KX_PF_LL_RANGE_MAX, 50.0f, true);
    add(KX_CT_COLOR_LEGEND_LEVEL, {1, 2, 2, -1});
    add(KX_CT_EMBEDDED_2D_PLOT, {1});
    KxPropertyGroupAPI* curveA = add(KX_CT_EMBEDDED_2D_PLOT_CURVE, {1, 1});
    KxPropertyGroupAPI* curveB = add(KX_CT_EMBEDDED_2D_PLOT_CURVE, {1, 2});
    KxPropertyGroupAPI* animation = add(KX_CT_ANIMATION_CONTROL, {1});
    animation->SetBool(KX_PB_AC_ANIMATION_RUNNING, false, true);
    KxPropertyGroupAPI* settings = add(KX_CT_VIEW_SETTINGS, {1});
    settings->SetObject(KX_PG_VS_LO_LOGO_IMAGE, logo.get(), true);
    settings->SetBool(KX_PB_VS_LO_LOGO_SHOW, true, true);
    settings->SetInt(KX_PI_VS_LO_LOGO_POSITION, 3, true);
    KxXmlDocument document;
    KxXmlElement* root = KxXmlElement::AddElement(&document, Kx("Case"), 1, Kx(KX_KXFX_NAMESPACE));
    KxFxGeometryIDMap map;
    // The geometry map is empty here, so only the rewriting that needs no stored geometry is
    // exercised. The last argument, 7, is the ID of the first plot block, from which the curve
    // references are counted.
    ASSERT_TRUE(writer.ModifyProperiesForExport(groups.get(), &m_view, m_frameSet, root,
                                                Kx("Case001"), map, 7))
        << ErrText(writer);

    KxIntArray values;
    ASSERT_TRUE(generator->GetIntArray(KX_PI_FG_FEM_MODEL_IDS, &values));
    // The source used models 3 and 4, but the archive offers its content as a single model with ID
    // 1, so the list is replaced and not merely shortened.
    EXPECT_EQ(KxIntArray(1), values);
    EXPECT_EQ(nullptr, generator->FindProperty(KX_PI_FG_VISIBLE_SET_IDS));
    // In the polygon model the set selection is already part of the written faces, so the visible
    // set IDs are removed and the mode goes back to 0. In the FEM model the mode is kept, as a
    // later test shows.
    EXPECT_EQ(0, generator->GetInt(KX_PI_FG_SET_MODE, -1));
    EXPECT_EQ(1, part->GetObjectID(2));
    EXPECT_FALSE(scalar->GetBool(KX_PB_SA_AUTO_FULL_RANGE, true));
    // With relative values the legend range becomes 0 to 1 as a whole. It is not scaled to 0.1 and
    // 0.9, although 10 and 90 were stored.
    EXPECT_EQ(0.0f, legend->GetFloat(KX_PF_CL_RANGE_MIN, -1));
    EXPECT_EQ(1.0f, legend->GetFloat(KX_PF_CL_RANGE_MAX, -1));
    // Levels are scaled against the scalar range of 0 to 100, not against the legend's own 10 to
    // 90: 25 gives 0.25 and 50 gives 0.5. Scaled by the legend range, 25 would give 15 / 80 =
    // 0.1875. The level size follows as the difference, 0.25.
    EXPECT_FLOAT_EQ(0.25f, level->GetFloat(KX_PF_LL_RANGE_MIN, -1));
    EXPECT_FLOAT_EQ(0.5f, level->GetFloat(KX_PF_LL_RANGE_MAX, -1));
    EXPECT_FLOAT_EQ(0.25f, level->GetFloat(KX_PF_LL_SIZE, -1));
    // One frame keeps the stored setting; more follow the start option.
    EXPECT_EQ(r.animationFrames > 1, animation->GetBool(KX_PB_AC_ANIMATION_RUNNING, false));
    // The logo went to the case document and its member; its properties are gone.
    EXPECT_EQ(nullptr, settings->FindProperty(KX_PG_VS_LO_LOGO_IMAGE));
    EXPECT_EQ(nullptr, settings->FindProperty(KX_PI_VS_LO_LOGO_POSITION));
    const TiXmlElement* logoElement = root->FirstChildElement("Logo");
    ASSERT_NE(nullptr, logoElement);
    EXPECT_STREQ("Case001\\Logo.jpeg", logoElement->Attribute("ImageFilename"));
    EXPECT_STREQ("3", logoElement->Attribute("Position"));
    EXPECT_GE(writer.GetArchive()->FindFile(Kx("Case001\\Logo.jpeg")), 0);
    // Legend levels of kind 2 go; plots and their curves go when they are not exported,
    // else the curves name consecutive plot blocks from the first.
    std::vector<int> classes;
    for (int g = 0; g < groups->GetNumSubGroups(); ++g)
      classes.push_back(groups->GetGroup(g)->GetClass());
    EXPECT_EQ(1, std::count(classes.begin(), classes.end(), KX_CT_COLOR_LEGEND_LEVEL));
    EXPECT_EQ(r.plots ? 2 : 0,
              std::count(classes.begin(), classes.end(), KX_CT_EMBEDDED_2D_PLOT_CURVE));
    EXPECT_EQ(r.plots ? 1 : 0, std::count(classes.begin(), classes.end(), KX_CT_EMBEDDED_2D_PLOT));
    if (r.plots) {
      // The first curve gets the block ID passed in, 7, and the next curve 8. This works only
      // because Export2DPlotData writes curves in the same order without gaps; the Y variable has
      // index 1 because each block stores x first.
      EXPECT_EQ(7, curveA->GetInt(KX_PI_EC_2DPLOT_BLOCK_ID, -1));
      EXPECT_EQ(8, curveB->GetInt(KX_PI_EC_2DPLOT_BLOCK_ID, -1));
      EXPECT_EQ(1, curveB->GetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_Y, -1));
    }
    writer.Close();
  }
}

TEST_F(KxFxExportTest, StoredPropertiesAndUpdatedCasesReadBack)
{
  Generate();
  const std::string path = Path("props.kxfx");
  {
    KxFxExport writer;
    ASSERT_EQ(1, Export(writer, path));
  }
  // Opens the archive anew at each call, so it reads what is really stored and not the state of a
  // writer. It returns false when anything is missing or when the generator's model list is not
  // exactly {1}, so both properties are checked before and after the update.
  auto storedSetMode = [&](int* mode) {
    KxFxAccess access;
    if (!access.Open(TempFolder::ToKx(path), 1)) return false;
    KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
    if (!access.ReadDataProperties(Kx("Case001\\Properties.xml"), root.get())) return false;
    for (int g = 0; g < root->GetNumSubGroups(); ++g) {
      const KxPropertyGroupAPI* group = root->GetGroup(g);
      if (group->GetClass() != KX_CT_FRAME_GENERATOR_SETTINGS) continue;
      KxIntArray models;
      if (!group->GetIntArray(KX_PI_FG_FEM_MODEL_IDS, &models) || !(models == KxIntArray(1)))
        return false;
      *mode = group->GetInt(KX_PI_FG_SET_MODE, -1);
      return true;
    }
    return false;
  };
  int mode = -1;
  ASSERT_TRUE(storedSetMode(&mode));
  EXPECT_EQ(0, mode);
  // The stored properties applied to a fresh frame set give its generator model 1.
  {
    KxFxAccess access;
    ASSERT_TRUE(access.Open(TempFolder::ToKx(path), 1));
    KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
    ASSERT_TRUE(access.ReadDataProperties(Kx("Case001\\Properties.xml"), root.get()));
    // A frame set without any relation to the fixture is used, so the model ID can only come from
    // the stored properties.
    KxRefPtr<KxFrameSet> fresh(KxFrameSet::Create(9));
    ASSERT_TRUE(fresh->ApplyAllPropertyGroups(root.get()));
    EXPECT_EQ(KxIntArray(1), fresh->GetFrameGenerator()->GetFEMModelIDs());
  }
  // Updating the case rewrites its properties in place: in the FEM model the set mode
  // the generator holds now is kept.
  m_generator->SetSetMode(2);
  {
    KxFxExport writer;
    writer.GetOptions().m_bPolygonModel = false;
    ASSERT_TRUE(writer.OpenForAppend(TempFolder::ToKx(path)));
    // Case 7 does not exist, which is reported with code 1007. The writer stays usable afterwards:
    // the update of case 1 on the same object succeeds.
    EXPECT_FALSE(writer.UpdateCaseProperties(7, &m_view, -1));
    ASSERT_FALSE(Codes(writer).empty());
    EXPECT_EQ(1007, Codes(writer)[0]);
    ASSERT_TRUE(writer.UpdateCaseProperties(1, &m_view, -1)) << ErrText(writer);
    ASSERT_TRUE(writer.Close());
  }
  ASSERT_TRUE(storedSetMode(&mode));
  EXPECT_EQ(2, mode);
  m_generator->SetSetMode(0);
}

TEST_F(KxFxExportTest, OutlineModeWritesOnlyOutlineEdgesAsBeams)
{
  Generate();
  for (int i = 0; i < m_frameSet->GetNumPartAttributes(); ++i)
    ASSERT_TRUE(m_frameSet->GetPartAttributes(i)->SetInt(KX_PI_PA_DRAW_STYLE, 3));
  // The outline edges are part of the display model, so it has to be generated again after the
  // draw style changes.
  ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr));
  KxFxExport writer;
  // Outline-only writing needs two things together: the parts drawn in outline style and the
  // option switched on. With the same parts, switching the option off is enough to turn it off.
  EXPECT_TRUE(writer.UseOutlineEdgesOnly(m_frameSet));
  writer.GetOptions().m_bOutlineEdgesOnly = false;
  EXPECT_FALSE(writer.UseOutlineEdgesOnly(m_frameSet));
  writer.GetOptions().m_bOutlineEdgesOnly = true;
  const std::string path = Path("outline.kxfx");
  ASSERT_EQ(1, Export(writer, path));
  ReadBack back(path);
  ASSERT_TRUE(back.opened) << ErrText(back.reader);
  ASSERT_EQ(3, back.geometry->GetNumParts());
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const KxDataFEMPart* part = back.geometry->GetPart(p);
    const std::vector<int> types = TypesOf(part);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(std::vector<int>(types.size(), 0), types);
    // Every written node lies on a written edge.
    const KxDataFEMElements* e = part->GetElements();
    std::set<int> used(e->GetConnectivity().GetData(),
                       e->GetConnectivity().GetData() + e->GetConnectivity().GetCount());
    // The set holds every node that an edge uses, so an equal count means that nodes used only by
    // the faces were left out.
    EXPECT_EQ(static_cast<size_t>(part->GetNodes()->GetNumNodes()), used.size());
  }
  for (int i = 0; i < m_frameSet->GetNumPartAttributes(); ++i)
    m_frameSet->GetPartAttributes(i)->SetInt(KX_PI_PA_DRAW_STYLE, 0);
}

TEST_F(KxFxExportTest, ASharedFolderWithoutRoomForAnotherBlockIDFailsInsteadOfWrapping)
{
  Generate();
  const std::string path = Path("full.kxfx");
  auto fullOptions = [](KxFxExport& writer) {
    KxFxExportOptions& o = writer.GetOptions();
    o.m_bPolygonModel = o.m_bVisiblePartsOnly = o.m_bFirstOrderNodesOnly = false;
  };
  {
    KxFxExport writer;
    fullOptions(writer);
    ASSERT_EQ(1, Export(writer, path));
  }
  {
    KxFxAccess access;
    // Opened with 0 and not 1, because a block is added to the finished archive here.
    ASSERT_TRUE(access.Open(TempFolder::ToKx(path), 0));
    Folder folder(access, 1);
    ASSERT_TRUE(folder.ok);
    // An otherwise empty node block takes the largest 32-bit ID. It counts only once the table of
    // contents lists it, hence the WriteTOC below.
    KxRefPtr<KxFxNodeBlock> last(new KxFxNodeBlock(&folder.db, 2147483647));
    ASSERT_TRUE(last->WriteBlock()) << ErrText(*last);
    ASSERT_TRUE(folder.db.WriteTOC());
    ASSERT_TRUE(access.Close());
  }
  KxFxExport writer;
  fullOptions(writer);
  ASSERT_TRUE(writer.OpenForAppend(TempFolder::ToKx(path)));
  // The reuse flag is needed to reach the full folder; without it the case would get a folder of
  // its own with fresh IDs. The next block ID would be 2147483647 + 1, which overflows, so the
  // case is refused.
  EXPECT_EQ(-1, writer.AddCase(&m_view, nullptr, -1, true));
  ASSERT_FALSE(Codes(writer).empty());
  EXPECT_EQ(1007, Codes(writer)[0]) << ErrText(writer);
  writer.Close();
}

TEST_F(KxFxExportTest, AppendingWithoutSignaturesEmptiesTheStoredOnes)
{
  Generate();
  const std::string path = Path("signed.kxfx");
  // The outputs are filled only when both signatures could be read. The calls after the append
  // still succeed, so an emptied signature reads back as an empty string and not as an error.
  auto signatures = [&](std::string* express, std::string* digital) {
    KxFxAccess access;
    KxString e, d;
    if (!access.Open(TempFolder::ToKx(path), 1) || !access.GetExpressSignature(&e) ||
        !access.GetDigitalSignature(&d))
      return false;
    *express = ToUtf8(e);
    *digital = ToUtf8(d);
    return true;
  };
  {
    KxFxExport writer;
    writer.GetOptions().m_bDigitalSignature = true;
    writer.GetOptions().m_sExpressSignatureKey = Kx("vendor key");
    ASSERT_EQ(1, Export(writer, path));
  }
  std::string express, digital;
  ASSERT_TRUE(signatures(&express, &digital));
  EXPECT_EQ(32u, express.size());
  EXPECT_EQ(32u, digital.size());
  {
    KxFxExport writer;
    ASSERT_TRUE(writer.OpenForAppend(TempFolder::ToKx(path)));
    // The new case changes the archive, so signatures made for the earlier content no longer fit
    // it. This writer has no signature options set, so it cannot replace them and stores empty
    // ones.
    ASSERT_EQ(2, writer.AddCase(&m_view, nullptr, -1, true)) << ErrText(writer);
    ASSERT_TRUE(writer.Close());
  }
  ASSERT_TRUE(signatures(&express, &digital));
  EXPECT_EQ("", express);
  EXPECT_EQ("", digital);
}

TEST_F(KxFxExportTest, AModeShapeAnimationExportsItsFirstFrame)
{
  Generate();
  EXPECT_EQ(3, KxFxExport::GetNumFramesToExport(m_frameSet));
  // The frame set still holds its three frames; the setting alone reduces the export to one. A
  // null frame set counts as zero frames.
  m_generator->SetNumModeShapeFrames(8);
  EXPECT_EQ(1, KxFxExport::GetNumFramesToExport(m_frameSet));
  m_generator->SetNumModeShapeFrames(0);
  EXPECT_EQ(0, KxFxExport::GetNumFramesToExport(nullptr));
}

TEST_F(KxFxExportStepsTest, FaceSetBlocksReadBackAsTheFaceSetWritten)
{
  KxRefPtr<KxPartIFS> faces = FaceSet({{0, 1, 2}, {2, 3, 4, 5}});
  // This overload writes a face set block, which keeps the polygons as they are, unlike the one
  // used above, which sorts them into element groups by size.
  ASSERT_TRUE(writer.WriteIndexedFaceSet(db.get(), faces.get(), 4, nullptr));
  EXPECT_TRUE(writer.WriteIndexedFaceSet(db.get(), nullptr, 5, nullptr));  // nothing to write
  std::unique_ptr<Folder> folder = Reread();
  // A null face set counts as success but leaves no block behind, so a reader has to expect that
  // the ID is absent.
  EXPECT_EQ(nullptr, folder->db.GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, 5));
  auto* block = folder->Block<KxFxIndexedFaceSetBlock>(KX_FX_BLOCK_INDEXED_FACE_SET, 4);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(4, block->GetNodeBlockID());
  KxRefPtr<KxPartIFS> back(block->GetIFS());
  ASSERT_NE(nullptr, back.get());
  ASSERT_EQ(2, back->GetNumPolygons());
  ASSERT_EQ(4, back->GetPolygonNodeCount(1));
  EXPECT_EQ(2, back->GetPolygonNodes(1)[0]);
  EXPECT_EQ(5, back->GetPolygonNodes(1)[3]);
}

TEST_F(KxFxExportTest, AnElementNodeAnchorBecomesANodeAnchorOnTheWrittenNode)
{
  Generate();
  const std::string path = Path("anchor.kxfx");
  KxFxExport writer;
  ASSERT_EQ(1, Export(writer, path));
  ReadBack back(path);
  ASSERT_TRUE(back.opened) << ErrText(back.reader);
  // Node 6 of the second hexahedron: its position must be that of the written node the
  // anchor names afterwards.
  const KxPart* part = Part(0, 0);
  const KxDataFEMElements* elements = part->GetFEMPart()->GetElements();
  const int femNode = elements->GetElementNodes(1)[6];
  // The position is copied from the source nodes and compared later, because the writer may number
  // nodes differently and an equal index would prove nothing.
  const KxVector expected = (*part->GetFEMPart()->GetNodes()->GetCoordinates())[femNode];
  KxRefPtr<KxPropertyGroupAPI> note(new KxPropertyGroupAPI);
  note->SetClass(KX_CT_ANNOTATION);
  note->SetObjectIDs(KxIntArray(1, 0, 1));
  // Anchor type 5 names a node through its element, here element index 1 and local node 6. The
  // polygon model has no hexahedra to refer to, so the anchor has to be turned into type 1, which
  // names a node directly.
  note->SetInt(KX_PI_AN_NOTE_ANC_TYPE, 5, true);
  note->SetPartItem(KX_PA_AN_NOTE_ANC_PART_ITEM, KxPartItem(part->GetPartID(), 1, 6), true);
  KxFxGeometryIDMap map;
  // Relates the geometry of the source part, the a component of its ID, to geometry 1 of the
  // archive. The rewritten anchor takes its own a component from this entry.
  map.Add(KxIntArray(part->GetPartID().a), 1);
  ASSERT_TRUE(writer.RemapAnnotationAnchor(m_frameSet, note.get(), map, KX_PI_AN_NOTE_ANC_TYPE,
                                           KX_PA_AN_NOTE_ANC_PART_ITEM));
  EXPECT_EQ(1, note->GetInt(KX_PI_AN_NOTE_ANC_TYPE, -1));
  const KxPartItem item = note->GetPartItem(KX_PA_AN_NOTE_ANC_PART_ITEM, KxPartItem());
  EXPECT_EQ(1, item.key.a);
  EXPECT_EQ(1, item.key.d);
  const KxVectorArray* written = back.geometry->GetPart(0)->GetNodes()->GetCoordinates();
  // The range is checked before the index is used, so an anchor left without a matching node fails
  // the test and does not read outside the array.
  ASSERT_GE(item.item, 0);
  ASSERT_LT(item.item, written->GetCount());
  EXPECT_EQ(expected.x, (*written)[item.item].x);
  EXPECT_EQ(expected.y, (*written)[item.item].y);
  EXPECT_EQ(expected.z, (*written)[item.item].z);
}

TEST_F(KxFxExportTest, CutSurfacesFollowThePartBlocksAndTheirPropertiesNameThem)
{
  Generate();
  KxFxMemFile mem;
  KxFxExport writer;
  ASSERT_TRUE(writer.Create(mem.file));
  KxRefPtr<KxPropertyGroupAPI> groups(new KxPropertyGroupAPI);
  KxPropertyGroupAPI* cut = groups->AddCreateGroup(1, KX_CT_CUT_SURFACE);
  KxRefPtr<KxPartIFS> faces = FaceSet({{0, 1, 2}});
  KxRefPtr<KxNodes> nodes(new KxNodes);
  for (int i = 0; i < 3; ++i) nodes->AddNode(KxVector(float(i), 1, 0));
  // Before the export the two properties hold pointers to objects in memory, which mean nothing in
  // a file. WriteDatabase writes the objects and replaces the pointers with block IDs under the
  // same property IDs, which is why they are read as integers below.
  cut->SetObject(KX_PP_CU_PART_IFS_PTR, faces.get(), true);
  cut->SetObject(KX_PN_CU_NODES_PTR, nodes.get(), true);
  int databaseID = -1, first = -1;
  KxFxGeometryIDMap map;
  // The database ID goes in as -1 and comes out as the ID of the folder that was written; the map
  // is filled with the geometries stored on the way.
  ASSERT_TRUE(writer.WriteDatabase(m_frameSet, &databaseID, groups.get(), 1, &map, &first, nullptr,
                                   nullptr))
      << ErrText(writer);
  EXPECT_EQ(1, databaseID);
  // Three parts took the IDs 1 to 3.
  EXPECT_EQ(4, cut->GetInt(KX_PP_CU_PART_IFS_PTR, -1));
  EXPECT_EQ(4, cut->GetInt(KX_PN_CU_NODES_PTR, -1));
  EXPECT_EQ(1, map.GetSize());  // the three states share one geometry
  Folder folder(*writer.GetArchive(), 1);
  ASSERT_TRUE(folder.ok);
  // The face set and its nodes share block ID 4, following the rule that a face set finds its
  // nodes by the same ID. No part can collide with it, because the parts were numbered first.
  EXPECT_NE(nullptr, folder.Block<KxFxIndexedFaceSetBlock>(KX_FX_BLOCK_INDEXED_FACE_SET, 4));
  auto* written = folder.Block<KxFxNodeBlock>(KX_FX_BLOCK_NODES, 4);
  ASSERT_NE(nullptr, written);
  EXPECT_EQ(3, written->GetNodes().GetCount());
}

TEST_F(KxFxExportTest, AFrameSetWithoutDatabaseButWithPlotsGetsAPlotFolder)
{
  KxRefPtr<KxFrameSet> bare(KxFrameSet::Create(5));
  KxRefPtr<KxPlot> plot(new KxPlot(1));
  KxPlotCurve* curve = new KxPlotCurve;
  const float x[2] = {0, 1}, y[2] = {5, 6};
  ASSERT_TRUE(curve->SetPoints(2, x, y));
  plot->AddCurve(curve);
  KxPlotIPArray plots;
  plots.Add(plot.get());
  KxFxMemFile mem;
  KxFxExport writer;
  ASSERT_TRUE(writer.Create(mem.file));
  int databaseID = -1, first = -1;
  KxFxGeometryIDMap map;
  // The fourth argument, 3, ends up in the name of the folder, PlotDB3, since there is no database
  // to take a name from.
  ASSERT_TRUE(
      writer.WriteDatabase(bare.get(), &databaseID, nullptr, 3, &map, &first, &plots, nullptr))
      << ErrText(writer);
  EXPECT_EQ(1, databaseID);
  EXPECT_EQ(1, first);
  KxFxDatabaseEntry entry;
  ASSERT_TRUE(writer.GetArchive()->GetDatabaseByID(1, &entry));
  EXPECT_EQ("PlotDB3", ToUtf8(entry.Name));
  Folder folder(*writer.GetArchive(), 1);
  ASSERT_TRUE(folder.ok);
  EXPECT_EQ(1, folder.db.GetNumBlocks(KX_FX_BLOCK_PLOT_2D));
  EXPECT_EQ(0, folder.db.GetNumBlocks(KX_FX_BLOCK_NODES));
  // Without plots it is an error.
  databaseID = -1;
  // With neither a database nor plots there is nothing to store, so the call fails with code 1007
  // and does not leave an empty folder as a result.
  EXPECT_FALSE(
      writer.WriteDatabase(bare.get(), &databaseID, nullptr, 4, &map, &first, nullptr, nullptr));
  EXPECT_EQ(1007, Codes(writer)[0]);
}

TEST_F(KxFxExportTest, FirstOrderNodesOnlyKeepsTheCornersOfTheShownFaces)
{
  Generate();
  KxFxExport writer;
  writer.GetOptions().m_bFirstOrderNodesOnly = true;
  const std::string path = Path("corners.kxfx");
  ASSERT_EQ(1, Export(writer, path));
  ReadBack back(path);
  ASSERT_TRUE(back.opened) << ErrText(back.reader);
  // The fixture's elements are of first order: its shown faces come through whole.
  EXPECT_EQ(std::vector<int>(10, 4), TypesOf(back.geometry->GetPart(0)));
  EXPECT_EQ(12, back.geometry->GetPart(0)->GetNodes()->GetNumNodes());
  EXPECT_EQ(std::vector<int>(1, 0), TypesOf(back.geometry->GetPart(2)));
  // Reduced to corners: a six-node face keeps three nodes, an eight-node face four.
  KxFxMemFile mem;
  KxFxExport steps;
  steps.GetOptions().m_bFirstOrderNodesOnly = true;
  ASSERT_TRUE(steps.Create(mem.file));
  KxFxDatabase db(steps.GetArchive());
  ASSERT_TRUE(db.Create(Kx("M"), 1, Kx("")));
  KxPart* part = Part(0, 0);
  // The nodes alternate between corner and midside, so every second one is dropped: 0 8 1 9 2 10
  // keeps 0 1 2, and the eight-node face keeps 0 1 2 3.
  KxRefPtr<KxPartIFS> quadratic = FaceSet({{0, 8, 1, 9, 2, 10}, {0, 8, 1, 9, 2, 10, 3, 11}});
  // Holds a reference to the part's own face set while another takes its place, so that it can be
  // put back afterwards.
  KxRefPtr<KxPartIFS> kept(part->GetPartIFS());
  part->SetPartIFS(quadratic.get());
  // The polygon flags describe the former faces, so they are reset after each exchange of the face
  // set, on the way in and on the way back.
  part->ResetPolygonFlags();
  // The result is kept and asserted only after the original faces are restored; an ASSERT here
  // would return early and leave the part with the made-up faces.
  const bool written = steps.ExportFirstOrderPolys(&db, m_database, m_frameSet, part, 1);
  part->SetPartIFS(kept.get());
  part->ResetPolygonFlags();
  ASSERT_TRUE(written) << ErrText(steps);
  ASSERT_TRUE(db.WriteTOC());
  Folder folder(*steps.GetArchive(), 1);
  EXPECT_EQ((std::vector<Group>{{2, 1, {0, 1, 2}}, {4, 1, {0, 1, 2, 3}}}),
            GroupsOf(folder.Block<KxFxElementBlock>(KX_FX_BLOCK_ELEMENTS, 1)));
  auto* nodes = folder.Block<KxFxNodeBlock>(KX_FX_BLOCK_NODES, 1);
  ASSERT_NE(nullptr, nodes);
  // Both faces share corners 0, 1 and 2, so together they need only four nodes, each written once.
  // The midside nodes are not stored.
  EXPECT_EQ(4, nodes->GetNodes().GetCount());
}

TEST_F(KxFxExportTest, AllSetsOfTheMetadataAreLoadedAndWrittenOnRequest)
{
  Generate();  // no set loaded, none visible
  // The option is set through the callback, so it applies before the case is added, in time for
  // the sets to be loaded during the export.
  std::unique_ptr<Written> written =
      ExportFem("allsets.kxfx", [](KxFxExportOptions& o) { o.m_bExportAllSets = true; });
  ASSERT_NE(nullptr, written);
  Folder& folder = *written->folder;
  ASSERT_EQ(2, folder.db.GetNumBlocks(KX_FX_BLOCK_SET));
  const char* names[] = {"Left solid", "Shell elements"};
  // The left solid is one hexahedron and the shell set holds both quads. Both sets were neither
  // loaded nor visible before, so their items must have been loaded during the export.
  const int items[] = {1, 2};
  for (int id = 1; id <= 2; ++id) {
    KxFxSetBlock* set = folder.Block<KxFxSetBlock>(KX_FX_BLOCK_SET, id);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(id, set->GetSetID());
    EXPECT_EQ(names[id - 1], ToUtf8(set->GetName()));
    EXPECT_EQ(items[id - 1], set->GetTotalNumItems());
  }
}
}  // namespace kxfxexptest
