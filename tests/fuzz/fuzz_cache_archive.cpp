// Cache archives of arbitrary bytes as a caching database takes them: the status member
// compared with a source file, the stored metadata member read, the archive installed
// as the cache interface with that metadata, every cached state loaded with the cached
// results (served from the archive, or refused when the swap back has no source), and
// the database closed.
#include <cstdint>

#include "FuzzSupport.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxOCachingDatabase.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxInterface.h"
#include "KxOZipArchive.h"
#include "KxXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  mem->Attach(data, static_cast<long long>(size));
  {
    KxCachingDatabase database;
    KxDataKxFxInterface* cache = new KxDataKxFxInterface(nullptr);
    if (cache->GetAccess()) cache->GetAccess()->SetMaxMemberSize(1 << 20);
    if (cache->Open(mem, -1)) {
      KxFxAccess* access = cache->GetAccess();
      // A file that exists: its status is readable, the stored one almost never matches.
      static const KxString source(__FILE__);
      database.IsCacheFileUpToDate(access, source);
      KxXmlDocument stored;
      access->ReadXmlFile(KxString("CacheMetaData.xml"), &stored);
      // The database owns the interface from here on, installed or not.
      if (database.SetCacheInterface(cache, stored)) {
        KxIntArray states;
        database.GetMetaData()->GetStateIDs(states);
        KxIntArray models(1);
        KxIntPairArray scalars;
        KxIntArray scalarIDs;
        database.GetMetaData()->GetScalarResultIDs(scalarIDs);
        for (int i = 0; i < scalarIDs.GetCount() && i < 4; ++i)
          scalars.Add(KxResultID(scalarIDs[i], -1));
        KxStateLoadSpec spec;
        spec.m_paiModelIDs = &models;
        spec.m_paScalarKeys = &scalars;
        for (int i = 0; i < states.GetCount() && i < 4; ++i)
          if (!database.AddState(states[i], &spec, false, nullptr)) break;
      }
      database.Close();
    } else {
      delete cache;
    }
  }
  KxRefCountClass::Release(mem);
  return 0;
}
