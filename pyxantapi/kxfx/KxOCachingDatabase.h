// A database that can serve its data from a cache next to the source file: a KxFx archive
// written from the case a view shows, named after the source with the ending
// "_cache.kxfx", with two more members: "CacheFileStatus.xml" (size and modification time
// of the source when the cache was written) and "CacheMetaData.xml" (the source's
// metadata). With the cache switch on and an up-to-date cache, opening reads the cache
// instead of the source; as soon as something is asked for that the cache does not hold,
// the database swaps back to the source's interface. With the switch off it behaves as a
// plain database.
//
// The metadata document: the whole metadata of a database as XML (root "MetaData"), also
// written as the side file of a KxFx export. Record fields are attributes in the order of
// the records' members; every ID list is a child element with one "Value<n>" child per
// value; every record is an element named after its list. Not stored: the owning
// database, the results' original names and the parts' display attributes.
#pragma once

#include "KxArray.h"     // the cached ID lists
#include "KxDatabase.h"  // base class

class KxDataKxFxInterface;
class KxDataResultInfoINPArray;
class KxString;
class KxView;
class KxXmlDocument;
class KxZipArchive;
class TiXmlElement;

class KxCachingDatabase : public KxDatabase {
 public:
  KxCachingDatabase();
  // The source interface set aside becomes current again (the base deletes it); a held
  // cache interface is deleted.
  ~KxCachingDatabase() override;

  // The cache switch: use a valid cache when opening.
  void SetUseCache(bool on) { m_bUseCache = on; }
  bool GetUseCache() const { return m_bUseCache; }
  // Whether a cache interface is held (the data then comes from the cache).
  bool IsCacheInUse() const { return m_pCacheInterface != nullptr; }

  // With the switch on: from an up-to-date, complete cache when there is one (its states
  // and results, the source's stored metadata, precomputed items offered), otherwise,
  // and whenever a step of opening the cache fails, from the source. Switch off: the
  // plain open.
  bool Open(KxProgress* progress) override;
  // Closes the current interface; a cache in use is left: the source interface becomes
  // current again and the cache interface is deleted.
  void Close() override;
  // From the cache when it holds the state and every requested scalar, vector and
  // displacement result (and the load succeeds); otherwise the source interface comes
  // back (every state is then loaded again) and the state is loaded from it.
  bool AddState(int stateID, const KxStateLoadSpec* spec, bool force,
                KxProgress* progress) override;

  // Writes the cache of this database from the case the view currently shows, which must
  // show this database (false, nothing recorded, otherwise). An archive that could not
  // be written whole is deleted.
  bool CreateCacheFile(KxView* view);
  // Leaves the cache and continues with the source interface: it is reopened and reads
  // its metadata (the database keeps the metadata it has), the cache interface goes, and
  // every loaded state is dropped.
  bool SwapToOriginalInterface();
  // Installs a cache interface that is already open (taken over), with the source
  // metadata document, without the file checks of the cached open.
  bool SetCacheInterface(KxDataKxFxInterface* cacheInterface, const KxXmlDocument& metaData);

  // The status member of an open cache archive matches the source file's current size
  // and modification time.
  virtual bool IsCacheFileUpToDate(KxZipArchive* archive, const KxString& sourceFile);
  // Stores the status member for the source file as it is now, into an archive open for
  // adding members.
  virtual bool WriteCacheFileStatus(KxZipArchive* archive, const KxString& sourceFile);
  // Called after the source interface came back; nothing here.
  virtual void OnInterfaceRestored();

  // Folder and name of the source file without its last extension, then "_cache.kxfx";
  // '/' and '\' both separate.
  static KxString GetCacheFileName(const KxString& sourceFile);

  // Empties the document and writes the metadata into it. False when an element cannot
  // be created or a list holds a null record; the document then holds what was written.
  // Numbers come out the same in every locale.
  static bool WriteMetaDataToXml(KxXmlDocument& document, const KxDatabaseMetaData& metaData);
  // One element of that name per record, appended to the parent.
  static bool WriteResultInfosToXml(TiXmlElement* parent, const KxString& name,
                                    const KxDataResultInfoINPArray& list);
  // Empties the metadata (Clear) and fills it from the document. False for a root other
  // than "MetaData" (the metadata stays empty) and when a record cannot be allocated
  // (what was read stays). Malformed values never fail: they keep the record defaults.
  static bool ReadMetaDataFromXml(KxDatabaseMetaData& metaData, const KxXmlDocument& document);
  // Appends one record per child element of that name; false only when a record cannot
  // be allocated.
  static bool ReadResultInfosFromXml(const TiXmlElement* parent, const KxString& name,
                                     KxDataResultInfoINPArray& list);

 private:
  // The first file name, or empty.
  KxString FirstFileName() const;
  // The cached ID lists from the cache's own metadata, then the stored source metadata
  // in its place, its scale factors, and the precomputed flag saved and set.
  bool TakeCacheMetaData(const KxXmlDocument& metaData, const KxString& loc);
  // The cache interface becomes current; the source interface is set aside.
  void InstallCacheInterface();
  void ClearCachedIDs();
  void DeleteCacheInterface();

  bool m_bUseCache = false;
  KxDataKxFxInterface* m_pCacheInterface = nullptr;  // owned
  KxIntArray m_aiCachedStateIDs;
  KxIntArray m_aiCachedScalarResultIDs;
  KxIntArray m_aiCachedVectorResultIDs;
  KxIntArray m_aiCachedDisplacementResultIDs;
  KxDataInterface* m_pSourceInterface = nullptr;  // owned while set aside
  bool m_bSavedPreComputedFeatures = false;
};
