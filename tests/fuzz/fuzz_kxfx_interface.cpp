// KxFx archives of arbitrary bytes opened by the KxFx data interface as a database
// would, from memory: Open, the metadata, the geometry of each state (and of each model
// slot of the newer form), then the same after switching to each listed database.
#include <cstdint>

#include "FuzzSupport.h"
#include "KxDataFEMGeometry.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxOZipArchive.h"

namespace {

void FuzzKxFxLoad(KxDataKxFxInterface& reader)
{
  KxDatabaseMetaData meta(nullptr);
  if (!reader.GetMetaData(&meta, nullptr)) return;
  for (int s = 0; s < meta.m_apStateInfo.GetSize() && s < 8; ++s) {
    const KxDataStateInfo* state = meta.m_apStateInfo.GetAt(s);
    for (int model = -1; state && model < 3; ++model) {
      KxFEMGeometrySpec spec;
      spec.SetGeometryID(1);
      spec.SetStateID(state->m_iID);
      spec.SetModelID(model);
      KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
      KxRefCountClass::AddRef(geometry);
      reader.GetGeometry(spec, geometry, nullptr);
      KxRefCountClass::Release(geometry);
    }
  }
}

}  // namespace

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
      FuzzKxFxLoad(reader);
      KxFxAccess* access = reader.GetAccess();
      for (int i = 0; i < access->GetNumDatabases() && i < 4; ++i) {
        KxFxDatabaseEntry entry;
        bool changed = false;
        if (access->GetDatabase(i, &entry) && reader.SetActiveDatabase(entry.ID, &changed))
          FuzzKxFxLoad(reader);
      }
      reader.CloseFile();
      reader.OpenFile();
      reader.Close();
    }
  }
  KxRefCountClass::Release(mem);
  return 0;
}
