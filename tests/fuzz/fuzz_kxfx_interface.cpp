// KxFx archives of arbitrary bytes opened by the KxFx data interface as a database
// would, from memory: Open, then the metadata, then switching to each listed database.
#include <cstdint>

#include "FuzzSupport.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxOZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  mem->Attach(data, static_cast<long long>(size));
  {
    KxDataKxFxInterface reader(nullptr);
    // Extraction stays small, however large the stated sizes.
    if (reader.GetAccess()) reader.GetAccess()->SetMaxMemberSize(1 << 20);
    if (reader.Open(mem, -1)) {
      KxDatabaseMetaData meta(nullptr);
      reader.GetMetaData(&meta, nullptr);
      KxFxAccess* access = reader.GetAccess();
      for (int i = 0; i < access->GetNumDatabases() && i < 4; ++i) {
        KxFxDatabaseEntry entry;
        bool changed = false;
        if (access->GetDatabase(i, &entry) && reader.SetActiveDatabase(entry.ID, &changed)) {
          KxDatabaseMetaData again(nullptr);
          reader.GetMetaData(&again, nullptr);
        }
      }
      reader.CloseFile();
      reader.OpenFile();
      reader.Close();
    }
  }
  KxRefCountClass::Release(mem);
  return 0;
}
