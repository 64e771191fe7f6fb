/*
 * Serves a database from a cache archive named after its source file, and falls back to the source
 * when the cache is absent, stale or lacks a requested item. CreateCacheFile exports a view's case
 * and adds two XML members: the metadata, and the size and time of the source. Open checks these,
 * then makes the cache interface current and sets the source interface apart. AddState swaps the
 * source back in, and drops the cache, once a request goes beyond the cached IDs. The free
 * functions translate metadata records to and from XML and must use the same names in both
 * directions.
 */
#include "KxOCachingDatabase.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "KxDataManager.h"
#include "KxDatabaseMetaData.h"
#include "KxFile.h"
#include "KxFrameSet.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxExport.h"
#include "KxOKxFxInterface.h"
#include "KxTimer.h"
#include "KxView.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

// The maker's namespace of the documents this library writes; readers ignore it.
const char kMdNamespace[] = "urn:pyxquarn:kxf";

// ---- writing -------------------------------------------------------------------------

TiXmlElement* MdAddChild(TiXmlNode* parent, const char* name)
{
  return KxXmlElement::AddElement(parent, KxString(name), -1, KxString(""));
}

// An ID list as an element without text holding one "Value<n>" child per value.
bool MdWriteIDs(TiXmlElement* parent, const char* name, const KxIntArray& ids)
{
  return KxXmlElement::WriteIntList(parent, KxString(name), ids);
}

// Overload resolution on the field's type picks the conversion, so the record writers name no
// types. MdGet offers the same four types but takes the field by reference, so a field has to be
// exactly one of them to be read back.
void MdSet(TiXmlElement* e, const char* name, int value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}
void MdSet(TiXmlElement* e, const char* name, bool value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}
void MdSet(TiXmlElement* e, const char* name, float value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}
void MdSet(TiXmlElement* e, const char* name, const KxString& value)
{
  KxXmlElement::SetAttribute(e, KxString(name), value);
}

// As in the other record writers, false means an element could not be made; setting attributes is
// not checked. The partly written element stays in the document, which the caller has to discard
// as a whole.
bool MdWriteModel(TiXmlElement* root, const KxDataFEMModelInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apFEMModelInfo");
  if (!e) return false;
  MdSet(e, "m_iID", r.m_iID);
  MdSet(e, "m_sName", r.m_sName);
  MdSet(e, "m_bReadFromInterface", r.m_bReadFromInterface);
  return true;
}

bool MdWriteState(TiXmlElement* root, const KxDataStateInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apStateInfo");
  if (!e) return false;
  MdSet(e, "m_iID", r.m_iID);
  MdSet(e, "m_iParentID", r.m_iParentID);
  MdSet(e, "m_bGroup", r.m_bGroup);
  MdSet(e, "m_sName", r.m_sName);
  MdSet(e, "m_fReferenceValue", r.m_fReferenceValue);
  MdSet(e, "m_refType", r.m_refType);
  // These five lists are reached through pointers and may be null. A null list writes no element,
  // and MdReadState calls a setter only for an element it finds, so a list missing here is left
  // untouched in the record read back.
  const struct {
    const char* name;
    const KxIntArray* ids;
  } lists[] = {{"m_paiScalarResultIDs", r.GetScalarResultIDs()},
               {"m_paiVectorResultIDs", r.GetVectorResultIDs()},
               {"m_paiDisplacementResultIDs", r.GetDisplacementResultIDs()},
               {"m_paiTensorResultIDs", r.GetTensorResultIDs()},
               {"m_paiElementResultIDs", r.GetElementResultIDs()}};
  for (const auto& list : lists)
    if (list.ids && !MdWriteIDs(e, list.name, *list.ids)) return false;
  return MdWriteIDs(e, "m_aiModelIDs", r.m_aiModelIDs) &&
         MdWriteIDs(e, "m_aiGeometryIDs", r.m_aiGeometryIDs);
}

bool MdWriteGeometry(TiXmlElement* root, const KxDataFEMGeometryInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apFEMGeometryInfo");
  if (!e) return false;
  MdSet(e, "m_sName", r.m_sName);
  MdSet(e, "m_sDescription", r.m_sDescription);
  if (!MdWriteIDs(e, "m_aiIDs", r.m_aiIDs)) return false;
  for (int i = 0; i < r.m_apPartInfo.GetSize(); i++) {
    const KxDataFEMPartInfo* part = r.m_apPartInfo[i];
    // A null part and a failed element both leave p null and fail the whole write, so a part is
    // never dropped silently from the stored geometry.
    TiXmlElement* p = part ? MdAddChild(e, "m_apPartInfo") : nullptr;
    if (!p) return false;
    MdSet(p, "m_iID", part->m_iID);
    MdSet(p, "m_sName", part->m_sName);
    MdSet(p, "m_sDescription", part->m_sDescription);
  }
  return true;
}

bool MdWriteTransformation(TiXmlElement* root, const KxDataTransformationInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apTransformationInfo");
  if (!e) return false;
  MdSet(e, "m_iID", r.m_iID);
  MdSet(e, "m_sName", r.m_sName);
  MdSet(e, "m_bLoadDefault", r.m_bLoadDefault);
  return MdWriteIDs(e, "m_aiModelIDs", r.m_aiModelIDs);
}

bool MdWriteSet(TiXmlElement* root, const KxDataSetInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apSetInfo");
  if (!e) return false;
  MdSet(e, "m_iID", r.m_iID);
  MdSet(e, "m_sName", r.m_sName);
  MdSet(e, "m_sDescription", r.m_sDescription);
  MdSet(e, "m_type", r.m_type);
  MdSet(e, "m_iNumItems", r.m_iNumItems);
  return true;
}

bool MdWriteSection(TiXmlElement* root, const KxDataResultSectionInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apResultSectionInfo");
  if (!e) return false;
  MdSet(e, "m_iID", r.m_iID);
  MdSet(e, "m_sName", r.m_sName);
  return true;
}

bool MdWriteElementProperty(TiXmlElement* root, const KxDataElementPropertyInfo& r)
{
  TiXmlElement* e = MdAddChild(root, "m_apElementPropertyInfo");
  if (!e) return false;
  MdSet(e, "m_iIndex", r.m_iIndex);
  MdSet(e, "m_sName", r.m_sName);
  for (int i = 0; i < r.m_apPropertyNames.GetSize(); i++) {
    const KxDataElementPropertyName* name = r.m_apPropertyNames[i];
    TiXmlElement* n = name ? MdAddChild(e, "m_apPropertyNames") : nullptr;
    if (!n) return false;
    MdSet(n, "m_iID", name->m_iID);
    MdSet(n, "m_sName", name->m_sName);
  }
  return true;
}

// Writes every record of a list with `write`; false at a null record or a failed element.
template <class List, class Write>
bool MdWriteAll(TiXmlElement* root, const List& list, Write write)
{
  for (int i = 0; i < list.GetSize(); i++)
    if (!list[i] || !write(root, *list[i])) return false;
  return true;
}

// ---- reading -------------------------------------------------------------------------

// Each reader keeps the current value when the attribute is missing or does not parse.
void MdGet(const TiXmlElement* e, const char* name, int& value)
{
  // Passing the current value as the default is what leaves it unchanged. In a record fresh from
  // MdAppend, an absent attribute therefore keeps what the constructor set.
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}
void MdGet(const TiXmlElement* e, const char* name, bool& value)
{
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}
void MdGet(const TiXmlElement* e, const char* name, float& value)
{
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}
void MdGet(const TiXmlElement* e, const char* name, KxString& value)
{
  value = KxXmlElement::GetAttribute(e, KxString(name), value);
}

const TiXmlElement* MdListElement(const TiXmlElement* e, const char* name)
{
  return e->FirstChildElement(name);
}

// The list is read only when the element has it; every child counts, whatever its name.
void MdReadIDs(const TiXmlElement* e, const char* name, KxIntArray& ids)
{
  const TiXmlElement* list = MdListElement(e, name);
  if (!list) return;
  // Freed only once the element is known to exist: an absent element leaves the caller's IDs
  // alone, while a present one replaces them.
  ids.Free();
  KxXmlElement::ReadIntList(const_cast<TiXmlElement*>(list), &ids);
}

// Visits the elements of that name directly under the parent in document order; false
// as soon as `read` fails (a record that cannot be allocated).
template <class Read>
bool MdForEach(const TiXmlElement* parent, const char* name, Read read)
{
  // A name that does not occur gives no iteration and returns true, so a list missing from the
  // document counts as empty and not as an error.
  for (const TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
    if (!read(e)) return false;
  return true;
}

// A fresh record appended to the list, or null when it cannot be allocated or stored.
template <class Record, class List>
Record* MdAppend(List& list)
{
  // Once Add succeeds the record is left to the list, so callers fill it through the returned
  // pointer and must not delete it. It is in the list before its fields are read, which means that
  // a failure further on leaves a partly filled record behind.
  Record* r = new (std::nothrow) Record;
  if (r && list.Add(r) < 0) {
    delete r;
    return nullptr;
  }
  return r;
}

bool MdReadState(const TiXmlElement* e, KxDataStateInfoINPArray& list)
{
  KxDataStateInfo* r = MdAppend<KxDataStateInfo>(list);
  if (!r) return false;
  MdGet(e, "m_iID", r->m_iID);
  MdGet(e, "m_iParentID", r->m_iParentID);
  MdGet(e, "m_bGroup", r->m_bGroup);
  MdGet(e, "m_sName", r->m_sName);
  MdGet(e, "m_fReferenceValue", r->m_fReferenceValue);
  MdGet(e, "m_refType", r->m_refType);
  // Member function pointers pair each element name with its setter, mirroring the getter table in
  // MdWriteState. A name changed in one table has to change in the other, or that list is skipped
  // without an error.
  typedef bool (KxDataStateInfo::*Setter)(const KxIntArray*);
  const struct {
    const char* name;
    Setter set;
  } lists[] = {{"m_paiScalarResultIDs", &KxDataStateInfo::SetScalarResultIDs},
               {"m_paiVectorResultIDs", &KxDataStateInfo::SetVectorResultIDs},
               {"m_paiDisplacementResultIDs", &KxDataStateInfo::SetDisplacementResultIDs},
               {"m_paiTensorResultIDs", &KxDataStateInfo::SetTensorResultIDs},
               {"m_paiElementResultIDs", &KxDataStateInfo::SetElementResultIDs}};
  for (const auto& kind : lists) {
    // MdReadIDs gives no sign that an element is absent. Without this test a missing list would
    // reach its setter as an empty one.
    if (!MdListElement(e, kind.name)) continue;
    KxIntArray ids;
    MdReadIDs(e, kind.name, ids);
    if (!(r->*kind.set)(&ids)) return false;
  }
  MdReadIDs(e, "m_aiModelIDs", r->m_aiModelIDs);
  MdReadIDs(e, "m_aiGeometryIDs", r->m_aiGeometryIDs);
  return true;
}

bool MdReadGeometry(const TiXmlElement* e, KxDataFEMGeometryInfoINPArray& list)
{
  KxDataFEMGeometryInfo* r = MdAppend<KxDataFEMGeometryInfo>(list);
  if (!r) return false;
  MdGet(e, "m_sName", r->m_sName);
  MdGet(e, "m_sDescription", r->m_sDescription);
  MdReadIDs(e, "m_aiIDs", r->m_aiIDs);
  // The lambda keeps the pointer to the record just appended, so the parts land in that geometry.
  // The list stores pointers, so the record itself does not move when the list grows.
  return MdForEach(e, "m_apPartInfo", [r](const TiXmlElement* p) {
    KxDataFEMPartInfo* part = MdAppend<KxDataFEMPartInfo>(r->m_apPartInfo);
    if (!part) return false;
    MdGet(p, "m_iID", part->m_iID);
    MdGet(p, "m_sName", part->m_sName);
    MdGet(p, "m_sDescription", part->m_sDescription);
    return true;
  });
}

bool MdReadElementProperty(const TiXmlElement* e, KxDataElementPropertiesINPArray& list)
{
  KxDataElementPropertyInfo* r = MdAppend<KxDataElementPropertyInfo>(list);
  if (!r) return false;
  MdGet(e, "m_iIndex", r->m_iIndex);
  MdGet(e, "m_sName", r->m_sName);
  return MdForEach(e, "m_apPropertyNames", [r](const TiXmlElement* p) {
    KxDataElementPropertyName* name = MdAppend<KxDataElementPropertyName>(r->m_apPropertyNames);
    if (!name) return false;
    MdGet(p, "m_iID", name->m_iID);
    MdGet(p, "m_sName", name->m_sName);
    return true;
  });
}

// The order is shared with the results arrays in WriteMetaDataToXml and ReadMetaDataFromXml, where
// index k picks both the element name and the list. Index 3, for example, is
// m_apVisibilityResultInfo in all three. Reordering only one of them would store or load records
// under the wrong kind.
const char* const kMdResultListNames[6] = {"m_apScalarInfo",       "m_apVectorInfo",
                                           "m_apDisplacementInfo", "m_apVisibilityResultInfo",
                                           "m_apTensorInfo",       "m_apElementResultInfo"};

// The status of a source file: its length (0 when it cannot be read) and modification
// time (0 when its status cannot be read).
struct CacheSourceStatus {
  long long size = 0;
  long long modified = 0;
};

CacheSourceStatus CacheStatusOf(const KxString& file)
{
  CacheSourceStatus status;
  const long long size = KxFile::GetFileSize(~file);
  // A negative length is turned into 0, so -1 and an empty file give the same size. The
  // modification time is what tells an unreadable source apart.
  status.size = size > 0 ? size : 0;
  status.modified = KxFile::GetModificationTime(file);
  return status;
}

// Removes a file left incomplete; nothing is reported.
void CacheRemoveFile(const KxString& file)
{
  int bytes = 0;
  // The buffer belongs to this function and is released with delete[] as soon as the string holds
  // a copy.
  char* text = file.ToUTF8(&bytes);
  if (!text) return;
  std::string path(text);
  delete[] text;
  // Where the backslash is an ordinary file name character, as on POSIX systems, the path would
  // otherwise be taken as a single name. Forward slashes separate directories on Windows too.
  for (char& c : path)
    if (c == '\\') c = '/';
  // The overload with an error code reports a failed removal through it instead of throwing. A
  // file that does not exist is no error for remove either, so callers may use this before
  // anything was written.
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::u8path(path), ignored);
}

const char kCacheStatusMember[] = "CacheFileStatus.xml";
const char kCacheMetaDataMember[] = "CacheMetaData.xml";

}  // namespace

KxCachingDatabase::KxCachingDatabase()
{
  SetClassName("KxCachingDatabase");
}

KxCachingDatabase::~KxCachingDatabase()
{
  // A set m_pSourceInterface means that the cache interface is the current one. The exchange takes
  // it out of the base class before it is deleted; the returned pointer can be dropped because
  // m_pCacheInterface still holds it.
  if (m_pSourceInterface) ExchangeInterface(m_pSourceInterface);
  m_pSourceInterface = nullptr;
  // The cache interface was either current (replaced just above) or set apart.
  delete m_pCacheInterface;
}

// The name is derived from the source file name alone, so Open finds the archive CreateCacheFile
// wrote without its name being stored anywhere.
KxString KxCachingDatabase::GetCacheFileName(const KxString& sourceFile)
{
  return KxFile::GetPath(sourceFile, true) + KxFile::GetFileName(sourceFile, false) +
         KxString(u"_cache.kxfx");
}

// The cache is named after the first file and its status is checked against that file. Open and
// CreateCacheFile take an empty result to mean that there can be no cache.
KxString KxCachingDatabase::FirstFileName() const
{
  return GetFileNames().GetCount() > 0 ? GetFileNames()[0] : KxString();
}

// The lists describe the contents of one particular cache interface, so they are emptied whenever
// that interface is deleted or replaced.
void KxCachingDatabase::ClearCachedIDs()
{
  m_aiCachedStateIDs.Free();
  m_aiCachedScalarResultIDs.Free();
  m_aiCachedVectorResultIDs.Free();
  m_aiCachedDisplacementResultIDs.Free();
}

void KxCachingDatabase::DeleteCacheInterface()
{
  // When the cache is still current the base class is left with no interface, rather than with a
  // pointer to a deleted one. A caller that wants the source back has to exchange it in before
  // calling this, as Open and Close do.
  if (m_pCacheInterface && GetInterface() == m_pCacheInterface) ExchangeInterface(nullptr);
  delete m_pCacheInterface;
  m_pCacheInterface = nullptr;
  ClearCachedIDs();
}

// The metadata object is filled twice. The first pass asks the cache interface what the archive
// really holds and keeps those IDs; the second replaces the contents with the stored document,
// which describes the whole database. If the document lists states 1, 2 and 3 but the archive
// holds only 2, all three are offered, and AddState goes to the source for 1 and 3.
bool KxCachingDatabase::TakeCacheMetaData(const KxXmlDocument& metaData, const KxString& loc)
{
  KxDatabaseMetaData* meta = GetMetaData();
  if (!meta) return SetAllocError(loc);
  meta->Clear();
  if (!m_pCacheInterface->GetMetaData(meta, nullptr))
    return SetErrorFrom(loc, *m_pCacheInterface, KxString(u""));
  // The IDs have to be collected before ReadMetaDataFromXml, which clears the object first.
  meta->GetStateIDs(m_aiCachedStateIDs);
  meta->GetScalarResultIDs(m_aiCachedScalarResultIDs);
  meta->GetVectorResultIDs(m_aiCachedVectorResultIDs);
  meta->GetDisplacementResultIDs(m_aiCachedDisplacementResultIDs);
  if (!ReadMetaDataFromXml(*meta, metaData))
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, "Error setting the cached meta data");
  ApplyMetaDataScaleFactors();
  // The stored flag is kept before it is overwritten with 1 below. Close and
  // SwapToOriginalInterface put it back when the source takes over.
  m_bSavedPreComputedFeatures = meta->m_bPreComputedFeatures == 1;
  // The cache archive holds the items as the case showed them.
  meta->m_bPreComputedFeatures = 1;
  return true;
}

void KxCachingDatabase::InstallCacheInterface()
{
  // The exchange returns the interface that was current. If that is the cache itself, it was
  // installed already, and recording it as the source would make both members name one object.
  // Otherwise a source set apart earlier is deleted before its pointer is overwritten.
  KxDataInterface* source = ExchangeInterface(m_pCacheInterface);
  if (source != m_pCacheInterface) {
    delete m_pSourceInterface;
    m_pSourceInterface = source;
  }
}

bool KxCachingDatabase::Open(KxProgress* progress)
{
  if (!m_bUseCache) return KxDatabase::Open(progress);
  const KxString loc = KX_LOC("KxCachingDatabase::Open");
  KxTimer timer(true, true);
  Detail(u"KxCachingDatabase::Open() called. Database ID: %d", GetID());
  // A cache left from an earlier open is not reused: it is checked again.
  if (m_pCacheInterface) {
    // The source has to be current again before the cache is deleted. Otherwise
    // DeleteCacheInterface would leave the base class without an interface for the ordinary opens
    // below.
    if (m_pSourceInterface) {
      ExchangeInterface(m_pSourceInterface);
      m_pSourceInterface = nullptr;
    }
    DeleteCacheInterface();
  }
  const KxString source = FirstFileName();
  const KxString cacheName = GetCacheFileName(source);
  if (source.IsEmpty() || !KxFile::Access(~cacheName, 0)) return KxDatabase::Open(progress);
  KxXmlDocument stored;
  {
    // The inner scope closes and destroys this archive before the cache interface opens the same
    // file. The checks stop at the first failure, so metadata is read only from a cache that
    // matches its source.
    KxFxAccess archive;
    const bool valid = archive.Open(cacheName, 1) && IsCacheFileUpToDate(&archive, source) &&
                       archive.ReadXmlFile(KxString(kCacheMetaDataMember), &stored);
    archive.Close();
    if (!valid) return KxDatabase::Open(progress);
  }
  KxDataManager* manager = GetDataManager();
  m_pCacheInterface =
      new (std::nothrow) KxDataKxFxInterface(manager ? manager->GetAPIInstance() : nullptr);
  // Unlike an unusable cache, a failed allocation ends the open with an error and does not fall
  // back to the source.
  if (!m_pCacheInterface) return SetAllocError(loc);
  KxStringArray cacheFiles;
  cacheFiles.Add(cacheName);
  // A cache that cannot be read is no error: the source serves instead.
  if (!m_pCacheInterface->Open(cacheFiles, nullptr) || !TakeCacheMetaData(stored, loc)) {
    // The error is cleared so that the caller sees only the outcome of opening the source. The
    // cache interface is not installed yet at this point, so deleting it leaves the current
    // interface in place.
    ClearError();
    DeleteCacheInterface();
    return KxDatabase::Open(progress);
  }
  Detail(u"Database opened. Time used: %s", ~timer.GetElapsedText());
  // Installed only after the metadata has been taken, so each failure path above still finds the
  // source interface current.
  InstallCacheInterface();
  return true;
}

void KxCachingDatabase::Close()
{
  // The base class closes while the cache interface is still current; only afterwards is the
  // source put back and the cache deleted. Without a cache there is nothing more to undo, and the
  // saved flag has no meaning.
  KxDatabase::Close();
  if (!m_pCacheInterface) return;
  if (m_pSourceInterface) {
    ExchangeInterface(m_pSourceInterface);
    m_pSourceInterface = nullptr;
  }
  DeleteCacheInterface();
  if (GetMetaData()) GetMetaData()->m_bPreComputedFeatures = m_bSavedPreComputedFeatures ? 1 : 0;
}

bool KxCachingDatabase::AddState(int stateID, const KxStateLoadSpec* spec, bool force,
                                 KxProgress* progress)
{
  if (!m_pCacheInterface) return KxDatabase::AddState(stateID, spec, force, progress);
  // The cache serves a request only if it holds the state and each listed result. With cached
  // state 2 and cached scalar result 10, asking for state 2 with scalars 10 and 11 finds 10,
  // misses 11 and goes to the source. A null spec or a null list adds no condition, and force
  // skips the cache altogether.
  bool cached = !force && m_aiCachedStateIDs.Find(stateID) >= 0;
  if (cached && spec) {
    if (spec->m_paScalarKeys)
      for (int i = 0; cached && i < spec->m_paScalarKeys->first.GetCount(); i++)
        cached = m_aiCachedScalarResultIDs.Find(spec->m_paScalarKeys->first[i]) >= 0;
    if (spec->m_paVectorKeys)
      for (int i = 0; cached && i < spec->m_paVectorKeys->first.GetCount(); i++)
        cached = m_aiCachedVectorResultIDs.Find(spec->m_paVectorKeys->first[i]) >= 0;
    if (spec->m_paiDisplacementIDs)
      for (int i = 0; cached && i < spec->m_paiDisplacementIDs->GetCount(); i++)
        cached = m_aiCachedDisplacementResultIDs.Find((*spec->m_paiDisplacementIDs)[i]) >= 0;
  }
  if (cached) {
    if (KxDatabase::AddState(stateID, spec, force, progress)) return true;
    // What the cache could not serve comes from the source.
    ClearError();
  }
  // The swap deletes the cache and removes the states loaded so far, so the state added next is
  // the first one again. Later calls find no cache interface and go straight to the base class.
  if (!SwapToOriginalInterface()) return false;
  return KxDatabase::AddState(stateID, spec, true, progress);
}

bool KxCachingDatabase::SwapToOriginalInterface()
{
  const KxString loc = KX_LOC("KxCachingDatabase::SwapToOriginalInterface()");
  if (!m_pCacheInterface || !m_pSourceInterface)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    "Both caching and original interface needs to be present");
  // The member is cleared before the exchange because the source is about to become current, and a
  // set member stands for a source that is set apart.
  KxDataInterface* source = m_pSourceInterface;
  m_pSourceInterface = nullptr;
  ExchangeInterface(source);
  // An Open served from the cache does not open the source files, so this has to happen before the
  // source can deliver anything.
  if (!source->Open(GetFileNames(), nullptr))
    return SetErrorFrom(loc, *source, "Error (re)opening non-cached file(s)");
  {
    // The metadata read here is thrown away and only the success of the call counts. The database
    // keeps the metadata object it already shows, so its records are not replaced in the middle of
    // a session.
    KxDatabaseMetaData scratch(this);
    if (!source->GetMetaData(&scratch, nullptr)) return SetErrorFrom(loc, *source, KxString(u""));
  }
  DeleteCacheInterface();
  // The flag goes back to the value saved from the stored metadata. The states loaded so far are
  // then removed from the last to the first, so no remaining index shifts during the loop.
  if (GetMetaData()) GetMetaData()->m_bPreComputedFeatures = m_bSavedPreComputedFeatures ? 1 : 0;
  while (GetNumStates() > 0) RemoveState(GetNumStates() - 1);
  OnInterfaceRestored();
  return true;
}

// Does nothing here. SwapToOriginalInterface calls it last, when the source is current, the cache
// is deleted and no states are loaded. Open and Close also put the source back but do not call it.
void KxCachingDatabase::OnInterfaceRestored() {}

bool KxCachingDatabase::SetCacheInterface(KxDataKxFxInterface* cacheInterface,
                                          const KxXmlDocument& metaData)
{
  const KxString loc = KX_LOC("KxCachingDatabase::SetCacheInterface()");
  if (!cacheInterface) return SetError(loc, KX_ERR_INCONSISTENT_DATA, KxString(u""));
  // From here on the database owns the given interface, even if false is returned later, so the
  // caller must not delete it. Passing the interface already held is allowed: it is not deleted,
  // and only its metadata is taken again.
  if (m_pCacheInterface != cacheInterface) {
    if (m_pCacheInterface && GetInterface() == m_pCacheInterface) {
      // The cache held before was current: the source takes its place for now.
      ExchangeInterface(m_pSourceInterface);
      m_pSourceInterface = nullptr;
    }
    delete m_pCacheInterface;
    m_pCacheInterface = cacheInterface;
  }
  ClearCachedIDs();
  if (!TakeCacheMetaData(metaData, loc)) return false;
  InstallCacheInterface();
  return true;
}

bool KxCachingDatabase::IsCacheFileUpToDate(KxZipArchive* archive, const KxString& sourceFile)
{
  KxXmlDocument document;
  if (!archive || !archive->ReadXmlFile(KxString(kCacheStatusMember), &document)) return false;
  const TiXmlElement* root = document.FirstChildElement();
  if (!root || root->ValueStr() != "CacheFileStatus") return false;
  // A missing attribute reads as 0. Both values have to be equal, not merely older or newer: a
  // stored size of 5000 and time of 1700 do not match a source with size 5000 and time 1800, nor
  // one with time 1600.
  const long long size = KxXmlElement::GetAttribute(root, KxString("FileSize"), 0LL);
  const long long modified = KxXmlElement::GetAttribute(root, KxString("LastModTime"), 0LL);
  const CacheSourceStatus now = CacheStatusOf(sourceFile);
  // A source whose status cannot be read never matches.
  return now.modified != 0 && size == now.size && modified == now.modified;
}

bool KxCachingDatabase::WriteCacheFileStatus(KxZipArchive* archive, const KxString& sourceFile)
{
  if (!archive) return false;
  KxXmlDocument document;
  document.SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("yes"));
  TiXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("CacheFileStatus"), -1, KxString(kMdNamespace));
  if (!root) return false;
  // If the status cannot be read, a time of 0 is stored. The comparison in IsCacheFileUpToDate
  // demands a nonzero current time equal to the stored one, so such a cache is never used.
  const CacheSourceStatus now = CacheStatusOf(sourceFile);
  KxXmlElement::SetAttribute(root, KxString("FileSize"), now.size);
  KxXmlElement::SetAttribute(root, KxString("LastModTime"), now.modified);
  return archive->WriteXmlFile(KxString(kCacheStatusMember), document, false);
}

bool KxCachingDatabase::CreateCacheFile(KxView* view)
{
  const KxString loc = KX_LOC("KxCachingDatabase::CreateCacheFile()");
  // A null view, a missing frame set, a case of another database and a database without files all
  // return false before anything is written to disk.
  KxFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
  // A cache written from a case of another database would later serve as this one's.
  if (!frameSet || frameSet->GetDatabase() != this) return false;
  const KxString source = FirstFileName();
  if (source.IsEmpty()) return false;
  const KxString cacheName = GetCacheFileName(source);
  {
    // The exporter lives only in this scope, so it is closed and destroyed before the archive is
    // opened again to add the two XML members.
    KxFxExport exporter;
    exporter.GetOptions().m_bOutlineEdgesOnly = false;
    if (!exporter.Create(cacheName)) {
      SetErrorFrom(loc, exporter, "Could not create export cache file.");
      CacheRemoveFile(cacheName);
      return false;
    }
    if (exporter.AddCase(view, nullptr, -1, true) < 0) {
      SetErrorFrom(loc, exporter, "Could not add case to cache file.");
      // Closed before the removal, since a file that is still open cannot be removed on every
      // platform. The error is taken from the exporter first, while it still describes the failed
      // step.
      exporter.Close();
      CacheRemoveFile(cacheName);
      return false;
    }
    if (!exporter.Close()) {
      SetErrorFrom(loc, exporter, "Could not create export cache file.");
      CacheRemoveFile(cacheName);
      return false;
    }
  }
  KxXmlDocument metaData;
  // The metadata of the whole database is stored, not just that of the exported case. A later
  // cached open can therefore still list items that only the source can deliver.
  if (!GetMetaData() || !WriteMetaDataToXml(metaData, *GetMetaData())) {
    CacheRemoveFile(cacheName);
    return false;
  }
  KxFxAccess archive;
  if (!archive.Open(cacheName, 0)) {
    SetErrorFrom(loc, archive, "Error opening cache file");
    CacheRemoveFile(cacheName);
    return false;
  }
  // A cache without either member would never be used: it is not left behind.
  bool stored = archive.WriteXmlFile(KxString(kCacheMetaDataMember), metaData, false);
  if (!stored)
    SetErrorFrom(loc, archive, KX_ERR_FILE_WRITE, "Could not store the cached meta data");
  // The status is written last and only after the metadata went in, so an archive that has one
  // also has the metadata it vouches for.
  if (stored && !WriteCacheFileStatus(&archive, source)) {
    stored = false;
    SetErrorFrom(loc, archive, KX_ERR_FILE_WRITE, "Could not store the cache file status");
  }
  // Close runs whether or not the members were stored, but its failure is reported only if nothing
  // failed before, so the first error is the one kept. The removal below then acts on a closed
  // file.
  if (!archive.Close() && stored) {
    stored = false;
    SetErrorFrom(loc, archive, KX_ERR_FILE_WRITE, "Error opening cache file");
  }
  if (!stored) CacheRemoveFile(cacheName);
  return stored;
}

bool KxCachingDatabase::WriteMetaDataToXml(KxXmlDocument& document,
                                           const KxDatabaseMetaData& metaData)
{
  document.Clear();
  document.SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("yes"));
  TiXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("MetaData"), -1, KxString(kMdNamespace));
  if (!root) return false;
  MdSet(root, "m_analysisType", metaData.m_analysisType);
  MdSet(root, "m_sAnalysisTitle", metaData.m_sAnalysisTitle);
  MdSet(root, "m_sAnalysisDescription", metaData.m_sAnalysisDescription);
  MdSet(root, "m_sLoadCaseHeading", metaData.m_sLoadCaseHeading);
  MdSet(root, "m_sOccurrenceHeading", metaData.m_sOccurrenceHeading);
  // Only the value 1 is written as true. A value of 2, for example, is stored as false and comes
  // back as 0.
  MdSet(root, "m_bPreComputedFeatures", metaData.m_bPreComputedFeatures == 1);

  // The first failure ends the writing and leaves the document incomplete, so a false result means
  // it must not be stored.
  if (!MdWriteAll(root, metaData.m_apFEMModelInfo, MdWriteModel) ||
      !MdWriteAll(root, metaData.m_apStateInfo, MdWriteState) ||
      !MdWriteAll(root, metaData.m_apFEMGeometryInfo, MdWriteGeometry))
    return false;
  const KxDataResultInfoINPArray* results[6] = {
      &metaData.m_apScalarInfo,       &metaData.m_apVectorInfo,
      &metaData.m_apDisplacementInfo, &metaData.m_apVisibilityResultInfo,
      &metaData.m_apTensorInfo,       &metaData.m_apElementResultInfo};
  for (int k = 0; k < 6; k++)
    if (!WriteResultInfosToXml(root, KxString(kMdResultListNames[k]), *results[k])) return false;
  return MdWriteAll(root, metaData.m_apTransformationInfo, MdWriteTransformation) &&
         MdWriteAll(root, metaData.m_apSetInfo, MdWriteSet) &&
         MdWriteAll(root, metaData.m_apResultSectionInfo, MdWriteSection) &&
         MdWriteAll(root, metaData.m_apElementPropertyInfo, MdWriteElementProperty);
}

// The element name is a parameter because six lists share this record type and differ only in the
// name of their elements.
bool KxCachingDatabase::WriteResultInfosToXml(TiXmlElement* parent, const KxString& name,
                                              const KxDataResultInfoINPArray& list)
{
  for (int i = 0; i < list.GetSize(); i++) {
    const KxDataResultInfo* r = list[i];
    TiXmlElement* e = r ? KxXmlElement::AddElement(parent, name, -1, KxString("")) : nullptr;
    if (!e) return false;
    MdSet(e, "m_iID", r->m_iID);
    MdSet(e, "m_iParentID", r->m_iParentID);
    MdSet(e, "m_bGroup", r->m_bGroup);
    MdSet(e, "m_sName", r->m_sName);
    MdSet(e, "m_resultType", r->m_resultType);
    MdSet(e, "m_mappingType", r->m_mappingType);
    MdSet(e, "m_fDefaultScaleFactor", r->m_fDefaultScaleFactor);
    MdSet(e, "m_sUnit", r->m_sUnit);
    MdSet(e, "m_bLoadDefault", r->m_bLoadDefault);
    if (!MdWriteIDs(e, "m_aiResultSectionIDs", r->m_aiResultSectionIDs) ||
        !MdWriteIDs(e, "m_aiModelIDs", r->m_aiModelIDs))
      return false;
  }
  return true;
}

bool KxCachingDatabase::ReadMetaDataFromXml(KxDatabaseMetaData& metaData,
                                            const KxXmlDocument& document)
{
  // Cleared before the root is checked, so a document with another root leaves the metadata empty.
  // A failure further on can leave it partly filled.
  metaData.Clear();
  const TiXmlElement* root = document.FirstChildElement();
  if (!root || root->ValueStr() != "MetaData") return false;
  MdGet(root, "m_analysisType", metaData.m_analysisType);
  MdGet(root, "m_sAnalysisTitle", metaData.m_sAnalysisTitle);
  MdGet(root, "m_sAnalysisDescription", metaData.m_sAnalysisDescription);
  MdGet(root, "m_sLoadCaseHeading", metaData.m_sLoadCaseHeading);
  MdGet(root, "m_sOccurrenceHeading", metaData.m_sOccurrenceHeading);
  // The flag is an integer, and found tells an absent attribute from one that is false. Without it
  // the value left by Clear would be forced to 0 or 1 even when the document says nothing about
  // it.
  bool found = false;
  bool features = KxXmlElement::GetAttribute(root, KxString("m_bPreComputedFeatures"),
                                             metaData.m_bPreComputedFeatures != 0, &found);
  if (found) metaData.m_bPreComputedFeatures = features ? 1 : 0;

  bool ok = MdForEach(root, "m_apFEMModelInfo", [&](const TiXmlElement* e) {
    KxDataFEMModelInfo* r = MdAppend<KxDataFEMModelInfo>(metaData.m_apFEMModelInfo);
    if (!r) return false;
    MdGet(e, "m_iID", r->m_iID);
    MdGet(e, "m_sName", r->m_sName);
    MdGet(e, "m_bReadFromInterface", r->m_bReadFromInterface);
    return true;
  });
  // Each step runs only while ok is still true, so after a record that cannot be allocated the
  // remaining lists are not read.
  ok = ok && MdForEach(root, "m_apStateInfo", [&](const TiXmlElement* e) {
         return MdReadState(e, metaData.m_apStateInfo);
       });
  ok = ok && MdForEach(root, "m_apFEMGeometryInfo", [&](const TiXmlElement* e) {
         return MdReadGeometry(e, metaData.m_apFEMGeometryInfo);
       });
  KxDataResultInfoINPArray* results[6] = {
      &metaData.m_apScalarInfo,       &metaData.m_apVectorInfo,
      &metaData.m_apDisplacementInfo, &metaData.m_apVisibilityResultInfo,
      &metaData.m_apTensorInfo,       &metaData.m_apElementResultInfo};
  for (int k = 0; k < 6 && ok; k++)
    ok = ReadResultInfosFromXml(root, KxString(kMdResultListNames[k]), *results[k]);
  ok = ok && MdForEach(root, "m_apTransformationInfo", [&](const TiXmlElement* e) {
         KxDataTransformationInfo* r =
             MdAppend<KxDataTransformationInfo>(metaData.m_apTransformationInfo);
         if (!r) return false;
         MdGet(e, "m_iID", r->m_iID);
         MdGet(e, "m_sName", r->m_sName);
         MdGet(e, "m_bLoadDefault", r->m_bLoadDefault);
         MdReadIDs(e, "m_aiModelIDs", r->m_aiModelIDs);
         return true;
       });
  ok = ok && MdForEach(root, "m_apSetInfo", [&](const TiXmlElement* e) {
         KxDataSetInfo* r = MdAppend<KxDataSetInfo>(metaData.m_apSetInfo);
         if (!r) return false;
         MdGet(e, "m_iID", r->m_iID);
         MdGet(e, "m_sName", r->m_sName);
         MdGet(e, "m_sDescription", r->m_sDescription);
         MdGet(e, "m_type", r->m_type);
         MdGet(e, "m_iNumItems", r->m_iNumItems);
         return true;
       });
  ok = ok && MdForEach(root, "m_apResultSectionInfo", [&](const TiXmlElement* e) {
         KxDataResultSectionInfo* r =
             MdAppend<KxDataResultSectionInfo>(metaData.m_apResultSectionInfo);
         if (!r) return false;
         MdGet(e, "m_iID", r->m_iID);
         MdGet(e, "m_sName", r->m_sName);
         return true;
       });
  ok = ok && MdForEach(root, "m_apElementPropertyInfo", [&](const TiXmlElement* e) {
         return MdReadElementProperty(e, metaData.m_apElementPropertyInfo);
       });
  return ok;
}

bool KxCachingDatabase::ReadResultInfosFromXml(const TiXmlElement* parent, const KxString& name,
                                               KxDataResultInfoINPArray& list)
{
  // Element names are plain ASCII.
  char elementName[64];
  // A name that does not convert returns true and leaves the list empty instead of failing the
  // whole document. The longest name in use, m_apVisibilityResultInfo, has 24 characters and fits
  // well within the buffer.
  if (!parent || !name.GetShortChar(elementName, sizeof elementName - 1)) return true;
  // The fields mirror WriteResultInfosToXml one for one. A field added only there would be stored
  // but keep its constructed value here, with no error to show it.
  return MdForEach(parent, elementName, [&](const TiXmlElement* e) {
    KxDataResultInfo* r = MdAppend<KxDataResultInfo>(list);
    if (!r) return false;
    MdGet(e, "m_iID", r->m_iID);
    MdGet(e, "m_iParentID", r->m_iParentID);
    MdGet(e, "m_bGroup", r->m_bGroup);
    MdGet(e, "m_sName", r->m_sName);
    MdGet(e, "m_resultType", r->m_resultType);
    MdGet(e, "m_mappingType", r->m_mappingType);
    MdGet(e, "m_fDefaultScaleFactor", r->m_fDefaultScaleFactor);
    MdGet(e, "m_sUnit", r->m_sUnit);
    MdGet(e, "m_bLoadDefault", r->m_bLoadDefault);
    MdReadIDs(e, "m_aiResultSectionIDs", r->m_aiResultSectionIDs);
    MdReadIDs(e, "m_aiModelIDs", r->m_aiModelIDs);
    return true;
  });
}
