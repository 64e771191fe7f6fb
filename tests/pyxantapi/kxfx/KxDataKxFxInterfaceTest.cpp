#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDataFEMModel.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxIntPairArray.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxOZipArchive.h"
#include "KxVector.h"

namespace kxfxiftest {

using kxfxarchive::ErrText;

int ErrCode(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? e->GetCode() : 0;
}

using kxfxarchive::WriteArchive;
using kxfxarchive::WriteArchiveFile;

std::string ArchiveBytes()
{
  KxFxMemFile mem;
  {
    KxFxAccess access;
    EXPECT_TRUE(access.Open(mem.file, 2));
    WriteArchive(access, "");
    EXPECT_TRUE(access.Close());
  }
  return mem.Bytes();
}

KxStringArray Names(const std::vector<KxString>& names)
{
  KxStringArray list;
  for (const KxString& name : names) list.Add(name);
  return list;
}

struct RegisteredFx {
  RegisteredFx() { KxDataKxFxInterface::RegisterBuiltIn(); }
  ~RegisteredFx() { KxDataInterfaceDirectory::SetBuiltInCreator(nullptr, 2); }
};

}  // namespace kxfxiftest

using namespace kxfxiftest;

// The file forms of Open: which database each opens, and every refusal with its code and
// text.
TEST(KxDataKxFxInterface, OpenPicksTheDatabaseOrFailsWithItsCode)
{
  TempFolder folder;
  const std::string path = folder.File("model.kxfx");
  ASSERT_TRUE(WriteArchiveFile(path, ""));
  const KxString kpath = folder.KxFile("model.kxfx");

  struct Case {
    const char* what;
    KxStringArray names;
    int database;  // the active database afterwards, or 0 for a failure
    int code;
    const char* text;  // part of the error text
  };
  // A zip whose main document is named in lower case is no KxFx archive.
  {
    KxZipArchive zip;
    ASSERT_TRUE(zip.Open(folder.KxFile("lower.kxfx"), 2));
    ASSERT_TRUE(zip.WriteDataString(Kx("kxf.xml"), Kx("<KxF/>")));
    ASSERT_TRUE(zip.Close());
  }
  const std::vector<Case> cases = {
      {"plain path", Names({kpath}), 1, 0, ""},
      {"path | 3", Names({kpath + u" | 3"}), 3, 0, ""},
      {"path|1 without blanks", Names({kpath + u"|1"}), 1, 0, ""},
      {"bar and no number asks for ID 0", Names({kpath + u" | abc"}), 0, 1251, ""},
      {"unknown database", Names({kpath + u" | 5"}), 0, 1251, ""},
      {"two names", Names({kpath, kpath}), 0, 1100, "Only one file supported, 2 supplied"},
      {"no name", Names({}), 0, 1100, "Only one file supported, 0 supplied"},
      {"main document in lower case", Names({folder.KxFile("lower.kxfx")}), 0, 1109,
       "is not a .kxfx file"},
      {"missing file", Names({folder.KxFile("none.kxfx")}), 0, 1109, "is not a .kxfx file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxDataKxFxInterface reader(nullptr);
    const bool ok = reader.Open(c.names, nullptr);
    EXPECT_EQ(ok, c.database != 0) << ErrText(reader);
    EXPECT_EQ(reader.IsOpen(), ok);
    if (ok) {
      ASSERT_NE(reader.GetActiveDatabase(), nullptr);
      EXPECT_EQ(reader.GetActiveDatabase()->GetID(), c.database);
      EXPECT_EQ(reader.GetActiveDatabase()->GetNumBlocks(KX_FX_BLOCK_NODES), 1);
      EXPECT_TRUE(reader.GetFileName() == kpath);
    } else {
      EXPECT_EQ(ErrCode(reader), c.code);
      EXPECT_NE(ErrText(reader).find(c.text), std::string::npos) << ErrText(reader);
    }
  }
}

// Passwords: a protected archive opens with the right password only; the failures never
// carry the password; an archive whose main document lists no database says so.
TEST(KxDataKxFxInterface, PasswordAndEmptyArchiveFailures)
{
  TempFolder folder;
  const std::string secret = "Tr0ub4dor-9";
  ASSERT_TRUE(WriteArchiveFile(folder.File("locked.kxfx"), secret));
  ASSERT_TRUE(WriteArchiveFile(folder.File("open.kxfx"), ""));
  // A seed of the interface fuzz target when PX_WRITE_FUZZ_SEEDS names a folder: locked
  // with the password that target sets.
  const char* seeds = std::getenv("PX_WRITE_FUZZ_SEEDS");
  if (seeds && *seeds)
    ASSERT_TRUE(WriteArchiveFile(std::string(seeds) + "/encrypted.kxfx", "fuzz-seed"));
  {
    KxFxAccess access;
    ASSERT_TRUE(access.Open(folder.KxFile("empty.kxfx"), 2));
    KxXmlDocument main;
    KxFxMakeMainDocument(main);
    ASSERT_TRUE(access.WriteMainDocument(main));
    ASSERT_TRUE(access.Close());
  }
  EXPECT_TRUE(KxDataKxFxInterface::IsPasswordProtected(folder.KxFile("locked.kxfx")));
  EXPECT_FALSE(KxDataKxFxInterface::IsPasswordProtected(folder.KxFile("open.kxfx")));
  EXPECT_FALSE(KxDataKxFxInterface::IsPasswordProtected(folder.KxFile("none.kxfx")));

  struct Case {
    const char* file;
    std::string password;
    int code;  // 0: opens
  };
  const std::vector<Case> cases = {
      {"locked.kxfx", "", 1001},  {"locked.kxfx", "wrong-" + secret, 1001},
      {"locked.kxfx", secret, 0}, {"open.kxfx", "", 0},
      {"empty.kxfx", "", 1257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " with '" + c.password + "'");
    KxDataKxFxInterface reader(nullptr);
    reader.SetPassword(Kx(c.password.c_str()));
    const bool ok = reader.Open(Names({folder.KxFile(c.file)}), nullptr);
    EXPECT_EQ(ok, c.code == 0) << ErrText(reader);
    if (ok) {
      ASSERT_NE(reader.GetActiveDatabase(), nullptr);
      EXPECT_EQ(reader.GetActiveDatabase()->GetID(), 1);
      auto* nodes =
          static_cast<KxFxNodeBlock*>(reader.GetActiveDatabase()->GetBlock(KX_FX_BLOCK_NODES, 1));
      ASSERT_NE(nodes, nullptr);
      EXPECT_TRUE(nodes->ReadBlock()) << ErrText(*nodes);
      continue;
    }
    EXPECT_EQ(ErrCode(reader), c.code);
    const std::string text = ToUtf8(reader.GetErrorRecord()->GetText(true));
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
    if (c.code == 1257) EXPECT_NE(text.find("No databases found in file"), std::string::npos);
  }
}

// Switching databases, closing, reopening and the file handle.
TEST(KxDataKxFxInterface, ActiveDatabaseCloseReloadAndFileHandle)
{
  TempFolder folder;
  ASSERT_TRUE(WriteArchiveFile(folder.File("model.kxfx"), ""));
  KxDataKxFxInterface reader(nullptr);
  ASSERT_TRUE(reader.Open(Names({folder.KxFile("model.kxfx")}), nullptr)) << ErrText(reader);

  bool changed = true;
  EXPECT_TRUE(reader.SetActiveDatabase(1, &changed));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(reader.SetActiveDatabase(3, &changed)) << ErrText(reader);
  EXPECT_TRUE(changed);
  EXPECT_EQ(reader.GetActiveDatabase()->GetID(), 3);
  EXPECT_FALSE(reader.SetActiveDatabase(9, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(ErrCode(reader), 1251);
  EXPECT_NE(ErrText(reader).find("(DB ID 9)"), std::string::npos) << ErrText(reader);
  reader.ClearError();

  // The handle goes and comes back; the parsed blocks stay.
  KxFxDatabase* active = reader.GetActiveDatabase();
  EXPECT_TRUE(reader.CloseFile());
  EXPECT_EQ(reader.GetActiveDatabase(), active);
  auto* nodes = static_cast<KxFxNodeBlock*>(active->GetBlock(KX_FX_BLOCK_NODES, 1));
  ASSERT_NE(nodes, nullptr);
  EXPECT_FALSE(nodes->ReadBlock());
  nodes->ClearError();
  EXPECT_TRUE(reader.OpenFile()) << ErrText(reader);
  EXPECT_TRUE(nodes->ReadBlock()) << ErrText(*nodes);
  EXPECT_EQ(nodes->GetNodes()[2].y, 3.0f);

  // Close keeps the database object; Reload replaces it by the first database.
  EXPECT_TRUE(reader.Close());
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.GetActiveDatabase(), active);
  EXPECT_TRUE(reader.Reload()) << ErrText(reader);
  EXPECT_TRUE(reader.IsOpen());
  ASSERT_NE(reader.GetActiveDatabase(), nullptr);
  EXPECT_EQ(reader.GetActiveDatabase()->GetID(), 1);

  // Case-to-frame-set pairs: a case set again takes the new frame set.
  reader.SetCaseFrameSet(2, 10);
  reader.SetCaseFrameSet(4, 11);
  reader.SetCaseFrameSet(2, 12);
  EXPECT_EQ(reader.GetCaseOfFrameSet(12), 2);
  EXPECT_EQ(reader.GetCaseOfFrameSet(11), 4);
  EXPECT_EQ(reader.GetCaseOfFrameSet(10), 10);
  EXPECT_FALSE(reader.HasPrecomputedItems());

  // The archive's lists as the access object gives them.
  EXPECT_EQ(reader.GetNumDatabases(), 2);
  KxFxDatabaseEntry entry;
  ASSERT_TRUE(reader.GetDatabase(1, &entry));
  EXPECT_EQ(entry.ID, 3);
  EXPECT_TRUE(reader.GetDatabaseByID(1, &entry));
  EXPECT_FALSE(reader.GetDatabaseByID(2, &entry));
  EXPECT_EQ(reader.GetNumCases(), 0);
}

// Multi-case archives: two cases or more, whatever else fails gives false.
TEST(KxDataKxFxInterface, MultiCaseFiles)
{
  TempFolder folder;
  for (int cases : {1, 2}) {
    KxFxAccess access;
    ASSERT_TRUE(access.Open(folder.KxFile(std::to_string(cases) + ".kxfx"), 2));
    WriteArchive(access, "");
    for (int c = 1; c <= cases; ++c) {
      KxXmlDocument caseDoc;
      KxFxMakeCaseDocument(caseDoc, c, 1, false);
      ASSERT_TRUE(access.AddCase(&caseDoc, false));
    }
    ASSERT_TRUE(access.Close());
  }
  ASSERT_TRUE(WriteArchiveFile(folder.File("locked.kxfx"), "pw-1"));
  EXPECT_FALSE(KxDataKxFxInterface::IsMultiCaseFile(folder.KxFile("1.kxfx"), KxString(u"")));
  EXPECT_TRUE(KxDataKxFxInterface::IsMultiCaseFile(folder.KxFile("2.kxfx"), KxString(u"")));
  EXPECT_FALSE(KxDataKxFxInterface::IsMultiCaseFile(folder.KxFile("none.kxfx"), KxString(u"")));
  EXPECT_FALSE(KxDataKxFxInterface::IsMultiCaseFile(folder.KxFile("locked.kxfx"), KxString(u"x")));
}

// A memory archive stays alive with the reader after the caller lets it go, and every
// truncation of it fails cleanly.
TEST(KxDataKxFxInterface, MemoryArchivesAndTruncations)
{
  const std::string bytes = ArchiveBytes();
  ASSERT_FALSE(bytes.empty());
  // A seed of the interface fuzz target when PX_WRITE_FUZZ_SEEDS names a folder.
  const char* seeds = std::getenv("PX_WRITE_FUZZ_SEEDS");
  if (seeds && *seeds) WriteBytes(std::string(seeds) + "/two_databases.kxfx", bytes);
  KxDataKxFxInterface reader(nullptr);
  {
    KxFxMemFile mem;
    KxUbyteArray data;
    for (char c : bytes) data.Add(static_cast<unsigned char>(c));
    ASSERT_TRUE(mem.file->SetData(data));
    ASSERT_TRUE(reader.Open(mem.file, 3)) << ErrText(reader);
    EXPECT_EQ(reader.GetActiveDatabase()->GetID(), 3);
    ASSERT_TRUE(reader.Open(mem.file, -1)) << ErrText(reader);
    EXPECT_EQ(reader.GetActiveDatabase()->GetID(), 1);
  }
  auto* nodes =
      static_cast<KxFxNodeBlock*>(reader.GetActiveDatabase()->GetBlock(KX_FX_BLOCK_NODES, 1));
  ASSERT_NE(nodes, nullptr);
  EXPECT_TRUE(nodes->ReadBlock()) << ErrText(*nodes);
  EXPECT_FALSE(reader.Open(static_cast<KxZipMemFile*>(nullptr), 1));
  EXPECT_EQ(ErrCode(reader), 1004);
  // A failed open keeps nothing of a memory archive the caller then lets go.
  {
    KxDataKxFxInterface failed(nullptr);
    {
      KxFxMemFile mem;
      KxUbyteArray data;
      for (char c : bytes) data.Add(static_cast<unsigned char>(c));
      ASSERT_TRUE(mem.file->SetData(data));
      EXPECT_FALSE(failed.Open(mem.file, 5));
      EXPECT_EQ(ErrCode(failed), 1251);
    }
    failed.ClearError();
    EXPECT_FALSE(failed.OpenFile());
  }

  int opened = 0;
  for (size_t length = 0; length < bytes.size(); ++length) {
    KxFxMemFile mem;
    mem.file->Attach(reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<long long>(length));
    KxDataKxFxInterface cut(nullptr);
    if (cut.Open(mem.file, -1)) {
      ++opened;
      continue;
    }
    EXPECT_NE(ErrCode(cut), 0) << length;
    EXPECT_FALSE(cut.IsOpen());
  }
  EXPECT_EQ(opened, 0);
}

// Members damaged inside a sound zip: every member of two archives (the two-database
// one and the results fixture) emptied, cut to half, cut by its last byte and with a byte
// changed in its middle. The archive opens as a zip each time, so the damage meets the
// KxFx documents and blocks themselves: each step that fails says why, nothing is
// left half loaded, and some of them fail past the open.
TEST(KxDataKxFxInterface, DamagedMembersFailClearly)
{
  const std::string results =
      testfiles::ReadBytes(std::string(PxTestSourceDir()) + "/tests/data/kxfx/results.kxfx");
  ASSERT_FALSE(results.empty());
  RegisteredFx registered;
  TempFolder folder;
  KxError::SetReporting(false);
  int failedAt[3] = {0, 0, 0};  // open, geometry, results
  int cases = 0;
  for (const std::string& original : {ArchiveBytes(), results}) {
    KxStringArray members;
    {
      KxFxMemFile mem;
      mem.file->Attach(reinterpret_cast<const unsigned char*>(original.data()),
                       static_cast<long long>(original.size()));
      KxZipArchive zip;
      ASSERT_TRUE(zip.Open(mem.file, 1));
      for (int i = 0; i < zip.GetNumFiles(); ++i) {
        KxString name;
        ASSERT_TRUE(zip.GetFileName(i, name));
        members.Add(name);
      }
    }
    for (int m = 0; m < members.GetCount(); ++m) {
      for (int damage = 0; damage < 4; ++damage) {
        KxFxMemFile mem;
        KxUbyteArray data;
        for (char c : original) data.Add(static_cast<unsigned char>(c));
        ASSERT_TRUE(mem.file->SetData(data));
        {
          KxZipArchive zip;
          ASSERT_TRUE(zip.Open(mem.file, 0));
          long long size = 0;
          std::unique_ptr<unsigned char[]> bytes(zip.ReadDataRaw(members[m], &size));
          std::string member(reinterpret_cast<const char*>(bytes.get()), size_t(size));
          if (damage == 0) member.clear();
          if (damage == 1) member.resize(member.size() / 2);
          if (damage == 2 && !member.empty()) member.pop_back();
          if (damage == 3 && !member.empty()) member[member.size() / 2] ^= 0x5a;
          ASSERT_TRUE(zip.WriteDataRaw(members[m], member.data(),
                                       static_cast<long long>(member.size()), true));
          ASSERT_TRUE(zip.Close());
        }
        ++cases;
        SCOPED_TRACE(ToUtf8(members[m]) + " damage " + std::to_string(damage));
        const std::string path = folder.File("damaged.kxfx");
        ASSERT_TRUE(
            testfiles::WriteBytes(path, mem.file->GetBytes(), size_t(mem.file->GetLength())));
        auto failed = [&](const KxErrorBase& object, int stage) {
          EXPECT_NE(ErrCode(object), 0);
          EXPECT_NE(ErrText(object), "(no error)");
          ++failedAt[stage];
        };
        KxDataManager manager(nullptr);
        KxDatabase* database = manager.OpenDatabase(2, TempFolder::ToKx(path), nullptr);
        if (!database) {
          failed(manager, 0);
          EXPECT_EQ(manager.GetNumDatabases(), 0);
          continue;
        }
        const KxDatabaseMetaData* meta = database->GetMetaData();
        ASSERT_NE(meta, nullptr);
        if (meta->m_apStateInfo.GetSize() == 0) continue;
        // The geometry of the first state alone, then each scalar on it: a failed load
        // leaves the state without geometry, a failed result leaves no values.
        const int stateID = meta->m_apStateInfo.GetAt(0)->m_iID;
        KxIntArray models(1);
        KxStateLoadSpec spec;
        spec.m_paiModelIDs = &models;
        if (!database->AddState(stateID, &spec, false, nullptr)) {
          failed(*database, 1);
          const KxDataState* state = database->GetState(stateID);
          const KxDataFEMModel* model = state ? state->GetModel(1) : nullptr;
          EXPECT_TRUE(!model || !model->GetGeometry());
          continue;
        }
        ASSERT_NE(database->GetState(stateID), nullptr);
        for (int r = 0; r < meta->m_apScalarInfo.GetSize(); ++r) {
          KxIntPairArray scalar;
          scalar.Add(KxIntCoord2D(meta->m_apScalarInfo.GetAt(r)->m_iID, -1));
          spec.m_paScalarKeys = &scalar;
          database->ClearError();
          if (database->AddState(stateID, &spec, false, nullptr)) continue;
          failed(*database, 2);
          const KxDataState* state = database->GetState(stateID);
          KxPartItem item;
          if (state && state->GetPartItem(item, 0, nullptr))
            EXPECT_EQ(state->GetPartScalarResult(item, scalar.Get(0)), nullptr);
        }
      }
    }
  }
  KxError::SetReporting(true);
  EXPECT_GT(cases, 20);
  EXPECT_GT(failedAt[0], 0);
  EXPECT_GT(failedAt[1], 0) << "no damage reached the geometry";
  EXPECT_GT(failedAt[2], 0) << "no damage reached the results";
}

// The data manager finds type 2 right after type 1 and opens an archive through it.
TEST(KxDataKxFxInterface, DataManagerDetectsAndOpensArchives)
{
  RegisteredFx registered;
  TempFolder folder;
  ASSERT_TRUE(WriteArchiveFile(folder.File("model.kxfx"), ""));
  KxDataManager manager(nullptr);
  KxDataInterfaceDirectory* directory = manager.GetInterfaceDirectory();
  ASSERT_NE(directory, nullptr);
  KxDataInterface* prototype = directory->FindInterface(2);
  ASSERT_NE(prototype, nullptr);
  EXPECT_TRUE(prototype->GetFileFilter().GetDescription() == u"KxFx (KxF 2.x) File");
  EXPECT_TRUE(prototype->GetFileFilter().GetFilter() == u"*.kxfx");
  EXPECT_EQ(directory->GetInterfaceType(Names({folder.KxFile("model.kxfx")})), 2);
  EXPECT_EQ(directory->GetInterfaceType(Names({folder.KxFile("none.kxfx")})), 0);

  // Detected from the plain path; a database picked by ID names the type, as the
  // multi-case open does.
  struct Case {
    int type;
    KxString name;
    int database;
  };
  for (const Case& c : {Case{0, folder.KxFile("model.kxfx"), 1},
                        Case{2, folder.KxFile("model.kxfx") + u" | 3", 3}}) {
    KxDatabase* database = manager.OpenDatabase(c.type, c.name, nullptr);
    ASSERT_NE(database, nullptr) << ErrText(manager);
    auto* reader = dynamic_cast<KxDataKxFxInterface*>(database->GetInterface());
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->GetActiveDatabase(), nullptr);
    EXPECT_EQ(reader->GetActiveDatabase()->GetID(), c.database);
  }
}
