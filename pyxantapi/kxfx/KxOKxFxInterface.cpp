/*
 * Opens a KxFx archive from a path or from memory, parses one of its databases and keeps that one
 * active for later queries. Both Open overloads first open the archive on the shared access
 * object, then meet in OpenDatabase, which applies the password, picks a database entry and parses
 * it into a fresh database object. SetActiveDatabase repeats only the last two steps on the
 * archive already open. Closing lets go of the archive but keeps the parsed database, so OpenFile
 * and CloseFile can take and release the file around it.
 */
#include "KxOKxFxInterface.h"

#include <new>

#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOZipArchive.h"
#include "KxProgress.h"

namespace kxfxif {

// The constructor cannot report a failed allocation, so the access object is checked here and a
// reader without one is deleted. Callers get either a reader with an access object or null.
KxDataInterface* CreateBuiltIn(KxPyxantAPIInstance* instance)
{
  KxDataKxFxInterface* created =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataKxFxInterface(instance);
  if (created && !created->GetAccess()) {
    delete created;
    created = nullptr;
  }
  return created;
}

}  // namespace kxfxif

void KxDataKxFxInterface::RegisterBuiltIn()
{
  KxDataInterfaceDirectory::SetBuiltInCreator(kxfxif::CreateBuiltIn, 2);
}

KxDataKxFxInterface::KxDataKxFxInterface(KxPyxantAPIInstance* instance)
    : KxDataInterface(2, instance)
{
  SetClassName("KxDataKxFxInterface");
  m_pAccess = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFxAccess;
}

// Order matters: the database was built on the access object and goes first, and the access object
// closes before the memory file it may borrow is released.
KxDataKxFxInterface::~KxDataKxFxInterface()
{
  delete m_pDatabase;
  if (m_pAccess) m_pAccess->Close();
  delete m_pAccess;
  KxRefCountClass::Release(m_pMemFile);
  WipePassword();
  m_derived.clear();
}

// The characters are overwritten before the assignment, since replacing the string alone need not
// clear them.
void KxDataKxFxInterface::WipePassword()
{
  for (int i = 0; i < m_sPassword.GetLength(); i++) m_sPassword.SetAt(i, u'\0');
  m_sPassword = KxString(u"");
}

KxFileTypeInfo KxDataKxFxInterface::GetFileFilter()
{
  return KxFileTypeInfo(KxString(u"KxFx"), KxString(u"KxFx (KxF 2.x) File"), KxString(u"*.kxfx"));
}

// Only the first name is looked at, and an empty list gives false before it is indexed.
bool KxDataKxFxInterface::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() >= 1 && KxFxAccess::IsKxFxFile(fileNames[0]);
}

KxDataInterface* KxDataKxFxInterface::CreateInterface(KxPyxantAPIInstance* instance)
{
  KxDataInterface* created = kxfxif::CreateBuiltIn(instance);
  if (created) created->CopySettings(*this);
  return created;
}

void KxDataKxFxInterface::ClearCaches()
{
  m_aiGeometryStateIDs.Free();
  m_aiGeometryIDs.Free();
  m_aiMappingPartBlockIDs.Free();
  m_aiMappingNodeBlockIDs.Free();
  // With -1 no geometry owns the mapping cache. The case and frame-set arrays are left alone
  // because they do not depend on the active database.
  m_iMappingGeometryID = -1;
}

bool KxDataKxFxInterface::Open(const KxStringArray& fileNames, KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFxInterface::Open");
  if (fileNames.GetCount() != 1)
    return SetError(location, KX_ERR_FILE, u"Only one file supported, %d supplied",
                    fileNames.GetCount());
  KxString path = fileNames[0];
  int databaseID = -1;
  // Kept apart from the number so that whatever ID follows the bar is looked up as an ID, never
  // taken as "first database".
  bool byID = false;
  const int bar = path.Find(u'|');
  // For "a.kxfx | 7" the bar is at index 7: the text after it trims to "7", the text before it to
  // "a.kxfx". With nothing behind the bar the ID is 0, still looked up by ID.
  if (bar >= 0) {
    databaseID = path.Mid(bar + 1).Trimmed().ToInt(0);
    byID = true;
    path = path.Left(bar).Trimmed();
  }
  KxStringArray names;
  names.Add(path);
  // Checked before the current archive is closed, so a rejected name leaves that archive open.
  if (!IsKnownDatabaseType(names))
    return SetError(location, KX_ERR_UNSUPPORTED_FILE_FORMAT, u"'%s' is not a .kxfx file", ~path);
  if (!m_pAccess) return SetAllocError(location);
  KxProgressMessage(progress, KxString(u"Opening KxFx file..."));
  m_pAccess->Close();
  m_pAccess->ClearError();
  if (!m_pAccess->Open(path, 1))
    return SetErrorFrom(location, *m_pAccess, "Error opening KxFx file");
  m_bMemorySource = false;
  // Released only now, because the archive closed above may have been borrowing this memory file.
  KxRefCountClass::Release(m_pMemFile);
  m_pMemFile = nullptr;
  return OpenDatabase(databaseID, byID, progress, location);
}

bool KxDataKxFxInterface::Open(KxZipMemFile* memoryFile, int databaseID, KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFxInterface::Open");
  if (!m_pAccess) return SetAllocError(location);
  if (!memoryFile) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString(u""));
  KxProgressMessage(progress, KxString(u"Opening KxFx file..."));
  // A reference while the archive opens on it: the caller's may be the only other one.
  KxRefCountClass::AddRef(memoryFile);
  m_pAccess->Close();
  m_pAccess->ClearError();
  const bool opened = m_pAccess->Open(memoryFile, 1);
  m_bMemorySource = true;
  // A negative ID turns the lookup by ID off, which selects the entry at index 0. OpenDatabase
  // records its own errors, so only a failed archive open is reported below.
  bool ok = opened && OpenDatabase(databaseID, databaseID >= 0, progress, location);
  if (!opened) SetErrorFrom(location, *m_pAccess, "Error opening KxFx file");
  // On success the reference taken above becomes the reader's own. Passing the file already held
  // also works: its count was raised before the old reference is dropped.
  if (ok) {
    KxRefCountClass::Release(m_pMemFile);
    m_pMemFile = memoryFile;
  } else {
    // The archive borrows the memory file: it must not outlive the reference let go here.
    if (opened) m_pAccess->Close();
    KxRefCountClass::Release(memoryFile);
  }
  return ok;
}

// The old database is deleted first, so pointers from GetActiveDatabase end here even when the
// allocation fails; the member is then null.
bool KxDataKxFxInterface::NewDatabase(const KxString& location)
{
  delete m_pDatabase;
  m_pDatabase = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFxDatabase(m_pAccess);
  return m_pDatabase ? true : SetError(location, KX_ERR_ALLOC, KxString(u""));
}

bool KxDataKxFxInterface::OpenDatabase(int databaseID, bool byID, KxProgress* progress,
                                       const KxString& location)
{
  // Must come before the database count, which already needs the archive's contents. A blank
  // password is not applied at all.
  if (!m_sPassword.IsBlank() && !m_pAccess->SetPassword(m_sPassword))
    return SetErrorFrom(location, *m_pAccess, KxString(u""));
  const int count = m_pAccess->GetNumDatabases();
  if (count <= 0) {
    // A readable main document without databases is no password matter; an unreadable
    // one in an encrypted archive is.
    const bool readable = m_pAccess->CheckMainDocument();
    // For an unreadable document, a count of 0 is enough to report the password; a negative count
    // does so only if the archive is encrypted.
    const bool password = !readable && (count == 0 || m_pAccess->IsEncrypted());
    if (password)
      return SetErrorFrom(location, *m_pAccess, KX_ERR_GENERAL,
                          "An incorrect password was set for the password-protected file");
    return SetErrorFrom(location, *m_pAccess, KX_ERR_MISSING_DATA, "No databases found in file");
  }
  KxFxDatabaseEntry entry;
  const bool found =
      byID ? m_pAccess->GetDatabaseByID(databaseID, &entry) : m_pAccess->GetDatabase(0, &entry);
  if (!found) return SetErrorFrom(location, *m_pAccess, KX_ERR_INVALID_BLOCK_XML, KxString(u""));
  if (!NewDatabase(location)) return false;
  // The cached IDs belong to the previous database, so they go before parsing and stay empty if
  // parsing fails.
  ClearCaches();
  if (!m_pDatabase->Parse(entry.XmlFile, progress))
    return SetErrorFrom(location, *m_pDatabase, "Error parsing database");
  KxProgressMessage(progress, KxString(u"KxFx file opened"));
  // Reached only after a complete parse; no failure path above marks the reader open.
  SetOpen();
  return true;
}

// The memory file's reference is kept, which is what lets OpenFile reopen a memory archive
// afterwards.
bool KxDataKxFxInterface::Close()
{
  if (m_pAccess) m_pAccess->Close();
  ClearCaches();
  return KxDataInterface::Close();
}

bool KxDataKxFxInterface::OpenFile()
{
  if (!m_pAccess) return false;
  // A memory archive is reopened only while the reader holds it.
  if (m_bMemorySource && !m_pMemFile)
    return SetError(KX_LOC("KxDataKxFxInterface::OpenFile()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (m_pAccess->Reopen()) return true;
  return SetErrorFrom(KX_LOC("KxDataKxFxInterface::OpenFile()"), *m_pAccess, KxString(u""));
}

// Without an access object there is nothing to close, so this succeeds where OpenFile fails.
bool KxDataKxFxInterface::CloseFile()
{
  if (!m_pAccess || m_pAccess->Close()) return true;
  return SetErrorFrom(KX_LOC("KxDataKxFxInterface::CloseFile()"), *m_pAccess, KxString(u""));
}

bool KxDataKxFxInterface::SetActiveDatabase(int databaseID, bool* changed)
{
  const KxString location = KX_LOC("KxDataKxFxInterface::SetActiveDatabase()");
  bool dummy = false;
  bool& flag = changed ? *changed : dummy;
  flag = false;
  // Asking for the active database succeeds without parsing and leaves the flag false.
  if (m_pDatabase && m_pDatabase->GetID() == databaseID) return true;
  if (!m_pAccess) return SetAllocError(location);
  KxFxDatabaseEntry entry;
  // The entry is looked up before the active database is replaced, so an unknown ID leaves the
  // current one in place.
  if (!m_pAccess->GetDatabaseByID(databaseID, &entry))
    return SetErrorFrom(location, *m_pAccess, KX_ERR_INVALID_BLOCK_XML, u"(DB ID %d)", databaseID);
  if (!NewDatabase(location)) return false;
  ClearCaches();
  if (!m_pDatabase->Parse(entry.XmlFile, nullptr))
    return SetErrorFrom(location, *m_pDatabase, u"Error parsing database (DB ID %d)", databaseID);
  flag = true;
  return true;
}

void KxDataKxFxInterface::SetPassword(const KxString& password)
{
  WipePassword();
  m_sPassword = password;
}

bool KxDataKxFxInterface::IsPasswordProtected(const KxString& fileName)
{
  if (!KxFxAccess::IsKxFxFile(fileName)) return false;
  // A temporary access object does the probing, so no open reader is touched.
  KxFxAccess access;
  return access.Open(fileName, 1) && access.IsEncrypted();
}

KxString KxDataKxFxInterface::GetFileName() const
{
  return m_pAccess ? m_pAccess->GetFileName() : KxString(u"");
}

bool KxDataKxFxInterface::Reload()
{
  if (!m_pAccess) return false;
  // Copied before Close, as the name is needed for opening again.
  const KxString path = m_pAccess->GetFileName();
  Close();
  KxStringArray names;
  names.Add(path);
  return Open(names, nullptr);
}

// The two arrays run in parallel, one entry per case. A known case gets its frame set replaced in
// place; a new one is appended to both.
void KxDataKxFxInterface::SetCaseFrameSet(int caseID, int frameSetID)
{
  for (int i = 0; i < m_aiCaseIDs.GetCount(); i++) {
    if (m_aiCaseIDs[i] == caseID) {
      m_aiFrameSetIDs[i] = frameSetID;
      return;
    }
  }
  m_aiCaseIDs.Add(caseID);
  m_aiFrameSetIDs.Add(frameSetID);
}

int KxDataKxFxInterface::GetCaseOfFrameSet(int frameSetID) const
{
  // Several cases may share a frame set, and the first one added wins: with pairs (1, 5) and (2,
  // 5), frame set 5 gives case 1.
  for (int i = 0; i < m_aiFrameSetIDs.GetCount() && i < m_aiCaseIDs.GetCount(); i++)
    if (m_aiFrameSetIDs[i] == frameSetID) return m_aiCaseIDs[i];
  return frameSetID;
}

int KxDataKxFxInterface::GetNumDatabases()
{
  return m_pAccess ? m_pAccess->GetNumDatabases() : -1;
}

bool KxDataKxFxInterface::GetDatabase(int index, KxFxDatabaseEntry* entry)
{
  return m_pAccess && m_pAccess->GetDatabase(index, entry);
}

bool KxDataKxFxInterface::GetDatabaseByID(int id, KxFxDatabaseEntry* entry)
{
  return m_pAccess && m_pAccess->GetDatabaseByID(id, entry);
}

int KxDataKxFxInterface::GetNumCases()
{
  return m_pAccess ? m_pAccess->GetNumCases() : -1;
}

bool KxDataKxFxInterface::GetCase(int index, KxFxCaseEntry* entry)
{
  return m_pAccess && m_pAccess->GetCase(index, entry);
}

bool KxDataKxFxInterface::GetCaseByID(int id, KxFxCaseEntry* entry)
{
  return m_pAccess && m_pAccess->GetCaseByID(id, entry);
}

bool KxDataKxFxInterface::IsMultiCaseFile(const KxString& fileName, const KxString& password)
{
  if (!KxFxAccess::IsKxFxFile(fileName)) return false;
  KxFxAccess access;
  if (!access.Open(fileName, 1)) return false;
  // An empty password skips SetPassword. A negative count fails the comparison just as 0 or 1
  // does.
  const bool ok = (password.IsEmpty() || access.SetPassword(password)) && access.GetNumCases() >= 2;
  access.Close();
  return ok;
}

bool KxDataKxFxInterface::HasPrecomputedItems() const
{
  // False until a database object exists; still answers after Close, since the database is kept.
  return m_pDatabase && m_pDatabase->GetNumBlocks(KX_FX_BLOCK_PRECOMPUTED_ITEM) > 0;
}
