/*
 * Turns file names into open, registered databases. OpenDatabase goes through AddCreateDatabase,
 * which refuses special files, settles the interface type, builds the interface and the database
 * and appends the result to m_apDatabases; the files are opened only after that. Name and ID are
 * chosen against the databases already listed, so both are set before the new one is appended. A
 * failure on this path returns null with the error recorded on the manager. The describer for
 * unknown files is one pointer shared by all managers.
 */
#include "KxDataManager.h"

#include <new>

#include "KxDataImageManager.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxFile.h"
#include "KxNameMatch.h"

KxDataUsedResultSource::~KxDataUsedResultSource() {}

KxDataManager::KxDataManager(KxPyxantAPIInstance* instance) : m_pInstance(instance)
{
  SetClassName("KxDataManager");
  m_apDatabases.SetParent(this);
  // A true KxAllocationFailsNow() skips the new and ends like a failed one, with a null pointer.
  // Methods that use m_pDirectory therefore test it first.
  m_pImageManager = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataImageManager;
  m_pDirectory =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataInterfaceDirectory(this);
  // The KxF and KxFx interfaces live in higher layers; a program without them has no
  // built-in type. KxFx is asked right after KxF.
  if (m_pDirectory && KxDataInterfaceDirectory::HasBuiltInCreator())
    m_pDirectory->AddInterfaceFactory(1);
  if (m_pDirectory && KxDataInterfaceDirectory::HasBuiltInCreator(2))
    m_pDirectory->AddInterfaceFactory(2);
}

KxDataManager::~KxDataManager()
{
  delete m_pImageManager;
  delete m_pDirectory;
  m_apDatabases.RemoveAll();
}

KxDatabase* KxDataManager::CreateDatabase()
{
  return KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDatabase;
}

int KxDataManager::DetectInterfaceType(const KxStringArray& fileNames) const
{
  // Without a directory the answer is 0, the same as for an unknown format, so AddCreateDatabase
  // reports it as a detection error.
  if (fileNames.GetCount() < 1 || !m_pDirectory) return 0;
  // The prototypes open the files to know them: a pipe would hold the first one.
  if (!GetSpecialFileError(fileNames).IsEmpty()) return 0;
  return m_pDirectory->GetInterfaceType(fileNames);
}

KxString KxDataManager::GetSpecialFileError(const KxStringArray& fileNames)
{
  for (int i = 0; i < fileNames.GetCount(); i++) {
    // The first refusal ends the scan; later names are not looked at.
    const KxString refusal = KxFile::DescribeNotRegularFile(fileNames[i], false);
    if (!refusal.IsEmpty()) return refusal + u"; it is not read";
  }
  return KxString();
}

namespace {
KxDataManager::UnknownFileDescriber g_unknownFileDescriber = nullptr;
}  // namespace

void KxDataManager::SetUnknownFileDescriber(UnknownFileDescriber describer)
{
  // Replaces the describer installed before; null removes it, and DescribeUnknownFiles then
  // returns an empty text.
  g_unknownFileDescriber = describer;
}

KxString KxDataManager::DescribeUnknownFiles(const KxStringArray& fileNames)
{
  return g_unknownFileDescriber ? g_unknownFileDescriber(fileNames) : KxString();
}

int KxDataManager::DetectInterfaceType(const KxString& fileName) const
{
  KxStringArray names;
  names.Add(fileName);
  return DetectInterfaceType(names);
}

KxDataInterface* KxDataManager::CreateInterface(int interfaceType) const
{
  return m_pDirectory ? m_pDirectory->CreateInterface(interfaceType) : nullptr;
}

// For "/runs/beam.dat" the base is "beam.dat"; if a database already has that name, the result is
// "beam.dat (2)".
KxString KxDataManager::MakeDatabaseName(const KxString& fileName) const
{
  // Paths of this platform use '/', paths stored by Windows workspaces '\'; the path
  // splitter knows both.
  return MakeUniqueDatabaseName(KxFile::GetFileName(fileName, true), false, true);
}

KxString KxDataManager::MakeUniqueDatabaseName(const KxString& base, bool numberFirst,
                                               bool parentheses) const
{
  KxString name;
  return m_apDatabases.GetUniqueName(name, base, numberFirst, parentheses);
}

KxDatabase* KxDataManager::AddCreateDatabase(const KxStringArray& fileNames, int id,
                                             int interfaceType)
{
  // Checked here as well as in DetectInterfaceType, because a caller that passes a type skips
  // detection and would otherwise reach the open with a pipe.
  const KxString special = GetSpecialFileError(fileNames);
  if (!special.IsEmpty()) {
    SetError(KX_LOC("KxDataManager::AddCreateDatabase()"), KX_ERR_FILE_OPEN, special);
    return nullptr;
  }
  // Type 0 with an empty list stays 0 and ends in the detection error below. A given type with an
  // empty list goes on, and the name is then made from an empty string.
  if (interfaceType == 0 && fileNames.GetCount() > 0)
    interfaceType = DetectInterfaceType(fileNames);
  if (interfaceType == 0) {
    SetError(KX_LOC("KxDataManager::AddCreateDatabase()"), KX_ERR_INTERFACE_DETECT,
             DescribeUnknownFiles(fileNames));
    return nullptr;
  }
  KxDataInterface* dataInterface = CreateInterface(interfaceType);
  if (!dataInterface) {
    SetError(KX_LOC("KxDataManager::AddCreateDatabase()"), KX_ERR_INTERFACE_CREATE, "");
    return nullptr;
  }
  KxDatabase* database = CreateDatabase();
  if (!database) {
    // The interface has not been handed to a database yet, so it must be freed here.
    delete dataInterface;
    SetAllocError(KX_LOC("KxDataManager::AddCreateDatabase()"));
    return nullptr;
  }
  database->SetDataManager(this);
  database->SetInterface(dataInterface);
  database->SetFileNames(fileNames);
  database->SetName(MakeDatabaseName(fileNames.GetCount() > 0 ? fileNames[0] : KxString()));
  // The counter starts at 0, so the first automatic ID is 1. If a caller took 3 explicitly while
  // the counter stands at 2, 3 is found in use and GetFreeID supplies another. Explicit IDs do not
  // move the counter.
  if (id == -1) {
    id = m_iLastAssignedID + 1;
    if (GetDatabase(id)) id = m_apDatabases.GetFreeID();
    m_iLastAssignedID = id;
  }
  database->SetID(id);
  if (AddDatabase(database) < 0) {
    delete database;
    SetAllocError(KX_LOC("KxDataManager::AddCreateDatabase()"));
    return nullptr;
  }
  return database;
}

KxDatabase* KxDataManager::AddCreateDatabase(const KxString& fileName, int id, int interfaceType)
{
  KxStringArray names;
  names.Add(fileName);
  return AddCreateDatabase(names, id, interfaceType);
}

KxDatabase* KxDataManager::OpenDatabase(int interfaceType, KxStringArray fileNames,
                                        KxProgress* progress)
{
  KxDatabase* database = AddCreateDatabase(fileNames, -1, interfaceType);
  if (!database) return nullptr;
  if (!database->Open(progress)) {
    // The error is taken over before the deletion, which destroys the database that holds it. The
    // ID is read back from the database because it was assigned automatically.
    SetErrorFrom(KX_LOC("KxDataManager::OpenDatabase()"), *database, "");
    DeleteDatabase(database->GetID());
    return nullptr;
  }
  return database;
}

KxDatabase* KxDataManager::OpenDatabase(int interfaceType, const KxString& fileName,
                                        KxProgress* progress)
{
  KxStringArray names;
  names.Add(fileName);
  return OpenDatabase(interfaceType, names, progress);
}

int KxDataManager::AddDatabase(KxDatabase* database)
{
  if (!database) return -1;
  // Set before the append, so a database the list refuses still points to this manager.
  database->SetDataManager(this);
  const int index = m_apDatabases.Add(database);
  return index;
}

bool KxDataManager::DeleteDatabase(int id)
{
  return m_apDatabases.RemoveByID(id);
}

int KxDatabaseINPArray::FindByName(const KxString& name, bool bestMatch,
                                   std::vector<int>* indices) const
{
  return KxFindNameMatches(
      GetSize(),
      [this](int i, KxString& text) {
        // A null entry supplies no text, but it still counts as a position, so the indices fit
        // GetAt.
        if (!GetAt(i)) return false;
        text = GetAt(i)->GetName();
        return true;
      },
      name, bestMatch, indices);
}

KxDatabase* KxDataManager::GetDatabase(int id) const
{
  return m_apDatabases.GetByID(id);
}

int KxDataManager::GetDatabaseIndex(int id) const
{
  return m_apDatabases.FindIndexByID(id);
}
