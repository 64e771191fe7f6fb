/*
 * Stores a workspace's databases in an XML tree and a zip archive, rebuilds them from both, and
 * answers a few questions about the open databases. SaveDatabases writes IDs, names and files as
 * attributes and the items of each edited set as a binary member; LoadDatabases reads the same
 * layout back, so the two must change together. FindMissingDatabaseFile resolves names through the
 * same helper as the load, so that a caller can ask it first. Both workspace methods stop with
 * false at the errors they return, and what was added to the tree or the manager before that
 * stays.
 */
#include "MqDataManager.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabaseMetaData.h"
#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxOZipArchive.h"
#include "KxXmlElement.h"
#include "MqDatabase.h"

MqDataManager::MqDataManager(KxPyxantAPIInstance* instance) : KxDataManager(instance)
{
  SetClassName("MqDataManager");
}

MqDataManager::~MqDataManager() = default;

KxDatabase* MqDataManager::CreateDatabase()
{
  return new (std::nothrow) MqDatabase();
}

bool MqDataManager::HasMultiStateDatabase() const
{
  // The array is new for each database, so states are not summed: two databases with one state
  // each give false, while one database with two gives true.
  for (int i = 0; i < GetNumDatabases(); i++) {
    const KxDatabase* database = GetDatabaseAt(i);
    KxIntArray states;
    if (database && database->GetMetaData()) database->GetMetaData()->GetStateIDs(states);
    if (states.GetCount() > 1) return true;
  }
  return false;
}

bool MqDataManager::HasInterfacePlots() const
{
  for (int i = 0; i < GetNumDatabases(); i++) {
    const KxDatabase* database = GetDatabaseAt(i);
    if (database && database->GetInterface() && database->GetInterface()->GetNum2DPlots() > 0)
      return true;
  }
  return false;
}

void MqDataManager::DeleteAllDatabases()
{
  // Deleting from the end leaves the positions of the remaining databases alone. The break
  // matters: with a null entry or a refused deletion the count would never fall and the loop would
  // not end.
  while (GetNumDatabases() > 0) {
    KxDatabase* database = GetDatabaseAt(GetNumDatabases() - 1);
    if (!database || !DeleteDatabase(database->GetID())) break;
  }
}

// ---- workspace records ----

KxString MqWorkspaceZipError(const KxZipArchive& archive)
{
  const KxError* error = archive.GetErrorRecord();
  KxString text = error ? error->GetMessage() : KxString(u"");
  const KxString libraryPrefix(u"Error returned from file access library : ");
  // Only a prefix at the very start is cut, so the message does not name two sources in a row: the
  // library prefix followed by "bad header" becomes "Error returned from ZipArchive : bad header".
  if (text.Left(libraryPrefix.GetLength()) == libraryPrefix)
    text = text.Mid(libraryPrefix.GetLength());
  return KxString(u"Error returned from ZipArchive : ") + text;
}

namespace {

// Header and item sizes are counted in 32-bit integers, not bytes. Both the writer and the reader
// compute their offsets from these two constants.
constexpr int kSetHeaderInts = 3;
constexpr int kIntsPerSetItem = 6;

// The lowest byte goes first whatever the machine's own byte order: 258 is stored as 2, 1, 0, 0.
// Converting to unsigned first gives negative values a defined pattern, so -1 becomes four bytes
// of 255. The caller must have sized the vector to at least at + 4.
void PutInt32LE(std::vector<unsigned char>& bytes, size_t at, int value)
{
  const uint32_t v = static_cast<uint32_t>(value);
  bytes[at] = static_cast<unsigned char>(v);
  bytes[at + 1] = static_cast<unsigned char>(v >> 8);
  bytes[at + 2] = static_cast<unsigned char>(v >> 16);
  bytes[at + 3] = static_cast<unsigned char>(v >> 24);
}

// The inverse of PutInt32LE: 2, 1, 0, 0 gives 2 + 1 * 256 = 258. Each byte is widened to unsigned
// before the shift, since shifting a promoted int by 24 could run into the sign bit. The caller
// must make sure that four bytes are there.
int GetInt32LE(const unsigned char* bytes)
{
  const uint32_t v = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                     (uint32_t(bytes[3]) << 24);
  return static_cast<int>(v);
}

// Both IDs are in the name because a set ID is looked up within one database: set 14 of databases
// 1 and 2 gives "1-14.set" and "2-14.set". The load takes the name from the "Filename" attribute
// and does not build it again.
KxString SetMemberName(int databaseID, int setID)
{
  return KxString::Formatted(u"%d-%d.set", databaseID, setID);
}

// The name as stored: relative to the workspace file with '/' between folders.
KxString StoredFileName(const KxString& fileName, const KxString& workspaceFile)
{
  KxString stored = KxFile::MakeRelativePath(fileName, workspaceFile);
  // Only relative names have their separators changed, so "..\data\a.bin" is stored as
  // "../data/a.bin"; a path that could not be made relative is stored as it is.
  if (KxFile::IsRelativePath(stored)) stored.Replace(u'\\', u'/');
  return stored;
}

}  // namespace

bool MqDataManager::SaveDatabases(const KxString& workspaceFile, TiXmlElement* root,
                                  KxZipArchive* archive)
{
  const KxString loc = KX_LOC("MqDataManager::SaveDatabases");
  if (!root || !archive) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  for (int i = 0; i < GetNumDatabases(); i++) {
    KxDatabase* database = GetDatabaseAt(i);
    if (!database) continue;
    auto* element = new (std::nothrow) TiXmlElement("Database");
    if (!element) return SetAllocError(loc);
    // The tree owns the element from here on, so the error returns below need not delete it; a
    // failed save leaves a partly filled root behind.
    root->LinkEndChild(element);
    KxXmlElement::SetAttribute(element, u"ID", database->GetID());
    KxXmlElement::SetAttribute(element, u"Name", database->GetName());
    const KxDataInterface* dataInterface = database->GetInterface();
    // A database without a data interface is recorded as -1, which LoadDatabases turns into 0.
    KxXmlElement::SetAttribute(element, u"InterfaceType",
                               dataInterface ? dataInterface->GetInterfaceType() : -1);
    auto addFiles = [&](const char* name, const KxStringArray& files) {
      for (int k = 0; k < files.GetCount(); k++) {
        auto* file = new (std::nothrow) TiXmlElement(name);
        if (!file) return false;
        element->LinkEndChild(file);
        KxXmlElement::SetAttribute(file, u"Filename", StoredFileName(files[k], workspaceFile));
      }
      return true;
    };
    if (!addFiles("File", database->GetFileNames())) return SetAllocError(loc);
    auto* mqDatabase = dynamic_cast<MqDatabase*>(database);
    if (mqDatabase && !addFiles("SecondaryFile", mqDatabase->GetSecondaryFiles()))
      return SetAllocError(loc);

    const KxDataSetManager* sets = database->GetDataSetManager();
    const KxDatabaseMetaData* meta = database->GetMetaData();
    for (int s = 0; sets && s < sets->GetNumSets(); s++) {
      const KxDataSet* set = sets->GetSetAt(s);
      // An edited set is kept even when empty: the cases refer to it by its ID, and a set
      // emptied here must not come back with the file's items.
      if (!set || !set->IsModified()) continue;
      const int n = set->GetNumItems();
      std::vector<unsigned char> bytes;
      try {
        // The size is computed in size_t so that a large item count does not overflow int. A set
        // of 2 items takes 4 * (3 + 6 * 2) = 60 bytes, an empty one just the 12 bytes of the
        // header.
        bytes.resize(size_t(4) * (kSetHeaderInts + size_t(kIntsPerSetItem) * size_t(n)));
      } catch (const std::bad_alloc&) {
        return SetAllocError(loc);
      }
      PutInt32LE(bytes, 0, set->GetID());
      PutInt32LE(bytes, 4, set->GetItemType());
      PutInt32LE(bytes, 8, n);
      size_t at = 4 * kSetHeaderInts;
      for (int k = 0; k < n; k++) {
        const KxPartItem* item = set->GetItem(k);
        // The order of these six values is the file format: LoadDatabases reads them from byte
        // offsets 0, 4, 8, 12, 16 and 20 of the item. A change here alone would make saved
        // workspaces load with mixed-up keys.
        const int values[kIntsPerSetItem] = {item->item,  item->key.c, item->key.a,
                                             item->key.b, item->key.d, int(item->subItem)};
        for (int value : values) {
          PutInt32LE(bytes, at, value);
          at += 4;
        }
      }
      auto* setElement = new (std::nothrow) TiXmlElement("Set");
      if (!setElement) return SetAllocError(loc);
      element->LinkEndChild(setElement);
      const KxString member = SetMemberName(database->GetID(), set->GetID());
      KxXmlElement::SetAttribute(setElement, u"ID", set->GetID());
      const KxDataSetInfo* info = meta ? meta->m_apSetInfo.GetByID(set->GetID()) : nullptr;
      if (info) KxXmlElement::SetAttribute(setElement, u"Name", info->GetName());
      KxXmlElement::SetAttribute(setElement, u"Filename", member);
      if (!archive->WriteDataRaw(member, bytes.data(), static_cast<long long>(bytes.size()),
                                 true)) {
        if (archive->IsClosed())
          return SetError(loc, KX_ERR_FILE_READ, MqWorkspaceZipError(*archive));
        return SetError(loc, KX_ERR_FILE_WRITE, u"Could not add file to archive");
      }
    }
  }
  return true;
}

namespace {

// The files of a workspace's database element under the child name, resolved against the
// workspace file.
KxStringArray DmWorkspaceFiles(TiXmlElement* element, const char* childName,
                               const KxString& workspaceFile)
{
  // A child without a "Filename" attribute still takes a place in the list, made from an empty
  // name, so the list is as long as the number of children.
  KxStringArray files;
  for (TiXmlElement* file = element->FirstChildElement(childName); file;
       file = file->NextSiblingElement(childName))
    files.Add(KxFile::ResolveRelativePath(KxXmlElement::GetAttribute(file, u"Filename", u""),
                                          workspaceFile));
  return files;
}

}  // namespace

// Within each database the primary files are checked before the secondary ones, and the first
// failure is returned already resolved. A null root has nothing to check and gives an empty name.
KxString MqDataManager::FindMissingDatabaseFile(const KxString& workspaceFile, TiXmlElement* root)
{
  for (TiXmlElement* element = root ? root->FirstChildElement("Database") : nullptr; element;
       element = element->NextSiblingElement("Database"))
    for (const char* childName : {"File", "SecondaryFile"}) {
      const KxStringArray files = DmWorkspaceFiles(element, childName, workspaceFile);
      for (int i = 0; i < files.GetCount(); i++)
        if (!KxFile::Access(~files[i], 3)) return files[i];
    }
  return KxString(u"");
}

bool MqDataManager::LoadDatabases(const KxString& workspaceFile, TiXmlElement* root,
                                  KxZipArchive* archive, KxProgress* progress)
{
  const KxString loc = KX_LOC("MqDataManager::LoadDatabases");
  if (!root || !archive) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  for (TiXmlElement* element = root->FirstChildElement("Database"); element;
       element = element->NextSiblingElement("Database")) {
    bool found = false;
    const int id = KxXmlElement::GetAttribute(element, u"ID", -1, &found);
    if (!found) return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"No database ID specified");
    const KxString name = KxXmlElement::GetAttribute(element, u"Name", u"", &found);
    if (!found || name.IsBlank())
      return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"No database name specified");
    int interfaceType = KxXmlElement::GetAttribute(element, u"InterfaceType", 0);
    // A saved -1 stands for a database that had no interface; it and other negative values become
    // 0, the same as a missing attribute.
    if (interfaceType < 0) interfaceType = 0;
    const KxStringArray files = DmWorkspaceFiles(element, "File", workspaceFile);
    const KxStringArray secondaryFiles = DmWorkspaceFiles(element, "SecondaryFile", workspaceFile);
    KxDatabase* database = AddCreateDatabase(files, id, interfaceType);
    if (!database) return SetAllocError(loc);
    if (!database->Open(progress)) return SetErrorFrom(loc, *database, KX_ERR_FILE_OPEN, u"");
    auto* mqDatabase = dynamic_cast<MqDatabase*>(database);
    if (database->GetInterface() && secondaryFiles.GetCount() > 0) {
      if (mqDatabase && !mqDatabase->SetSecondaryFiles(secondaryFiles))
        SetErrorFrom(loc, *database->GetInterface(), KX_ERR_FILE_OPEN, u"");
      // The secondary files were added after Open had run, so the metadata is brought up to date
      // before the sets below look up their descriptions in it.
      if (!database->UpdateMetaData(progress))
        return SetErrorFrom(loc, *database->GetInterface(), KX_ERR_FILE_OPEN, u"");
    }
    database->SetName(name);

    for (TiXmlElement* setElement = element->FirstChildElement("Set"); setElement;
         setElement = setElement->NextSiblingElement("Set")) {
      const int setID = KxXmlElement::GetAttribute(setElement, u"ID", -1);
      const KxString setName = KxXmlElement::GetAttribute(setElement, u"Name", u"");
      const KxString member = KxXmlElement::GetAttribute(setElement, u"Filename", u"");

      if (member.IsBlank() || archive->FindFile(member) < 0)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Set data not found in file");
      long long size = 0;
      // The smart pointer frees the buffer on each of the error returns below.
      std::unique_ptr<unsigned char[]> bytes(archive->ReadDataRaw(member, &size));
      // An empty member reads as null without an error; anything else the archive refused
      // (a damaged member, one above the size cap) is a read failure.
      if (!bytes && archive->HasError())
        return SetError(loc, KX_ERR_FILE_READ, MqWorkspaceZipError(*archive));
      // The count must describe the member exactly: a damaged member never makes the
      // loader read past its end.
      const long long ints = size / 4;
      // The count is read only when the 12 header bytes are there; otherwise -1 makes the test
      // below fail. For 60 bytes, ints is 15 and a count of 2 fits, as 3 + 6 * 2 = 15. The product
      // is taken in long long, so a huge count cannot wrap round to a matching size.
      const long long count = ints >= kSetHeaderInts && bytes ? GetInt32LE(bytes.get() + 8) : -1;
      if (size < 4 * kSetHeaderInts || size % 4 != 0 || count < 0 ||
          ints != kSetHeaderInts + kIntsPerSetItem * count)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                        u"Wrong number of bytes in the set data file");
      // The ID is held twice, in the attribute and in the member's first integer; a difference
      // means that the member belongs to another set.
      if (GetInt32LE(bytes.get()) != setID)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Set ID in data does not match");
      KxDataSetManager* sets = database->GetDataSetManager();
      if (!sets) return SetAllocError(loc);
      KxDataSet* set = sets->GetSetByID(setID);
      // Opening the database may already have made a set with this ID, which is then refilled;
      // otherwise an empty one is registered under the saved ID, because the cases refer to it by
      // that.
      if (!set) {
        auto* created = new (std::nothrow) KxDataSet();
        if (!created) return SetAllocError(loc);
        created->SetID(setID);
        // A negative result means that the manager did not take the set, so it is deleted here;
        // the description below is handled the same way.
        if (sets->AddSet(created) < 0) {
          delete created;
          return SetAllocError(loc);
        }
        set = created;
      }
      KxDatabaseMetaData* meta = database->GetMetaData();
      KxDataSetInfo* info = nullptr;
      if (meta) {
        info = meta->m_apSetInfo.GetByID(setID);
        if (!info) {
          info = new (std::nothrow) KxDataSetInfo();
          if (!info) return SetAllocError(loc);
          info->m_iID = setID;
          if (meta->m_apSetInfo.Add(info) < 0) {
            delete info;
            return SetAllocError(loc);
          }
        }
        info->m_sName = setName;
      }
      set->SetItemType(GetInt32LE(bytes.get() + 4));
      // The old items go first, so the saved ones replace what the opened file supplied instead of
      // joining it.
      set->Clear();
      const int n = static_cast<int>(count);
      if (!set->Reserve(n)) return SetAllocError(loc);
      for (int k = 0; k < n; k++) {
        // Item k starts after the header and k whole items: for k = 1 that is byte 4 * (3 + 6) =
        // 36.
        const unsigned char* p = bytes.get() + 4 * (kSetHeaderInts + kIntsPerSetItem * k);
        auto* item = new (std::nothrow) KxPartItem();
        if (!item) return SetAllocError(loc);
        item->item = GetInt32LE(p);
        item->key.c = GetInt32LE(p + 4);
        item->key.a = GetInt32LE(p + 8);
        item->key.b = GetInt32LE(p + 12);
        item->key.d = GetInt32LE(p + 16);
        item->subItem = static_cast<unsigned char>(GetInt32LE(p + 20));
        set->SetItemAt(k, item);
      }
      // Sorting brings equal items next to each other, which the duplicate check below relies on.
      // It walks from the end, so a removal shifts only entries that were already checked.
      set->Sort();
      // A hand-made member may repeat an item; a set never holds two equal items.
      for (int k = set->GetNumItems() - 1; k > 0; k--)
        if (KxComparePartItems(*set->GetItem(k), *set->GetItem(k - 1)) == 0 &&
            *set->GetItem(k) == *set->GetItem(k - 1))
          set->RemoveAt(k);
      // SaveDatabases skips sets that are not marked as modified, so without this the set would be
      // missing from the next saved workspace.
      set->SetModified(true);
      // The description tells what the set holds now, not what the file said.
      if (info) {
        info->m_type = set->GetItemType();
        info->m_iNumItems = set->GetNumItems();
      }
    }
  }
  return true;
}
