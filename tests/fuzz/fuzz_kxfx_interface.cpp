// KxFx archives of arbitrary bytes opened by the KxFx data interface as a database
// would, from memory: Open, the metadata, the geometry of each state (and of each model
// slot of the newer form), every listed result of the first state on its geometry, then
// the same after switching to each listed database.
#include <cstdint>

#include "FuzzSupport.h"
#include "KxDataElementResult.h"
#include "KxDataFEMGeometry.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxOZipArchive.h"

namespace {

template <class Result, class Request>
void FuzzKxFxEach(const KxDataResultInfoINPArray& infos, KxFEMResultSpec& spec, Request request)
{
  for (int i = 0; i < infos.GetSize() && i < 64; ++i) {
    spec.SetResultID(infos.GetAt(i)->m_iID);
    spec.SetResultSectionID(infos.GetAt(i)->m_aiResultSectionIDs.GetCount() > 0
                                ? infos.GetAt(i)->m_aiResultSectionIDs[0]
                                : -1);
    Result* result = new Result;
    KxRefCountClass::AddRef(result);
    request(spec, result);
    KxRefCountClass::Release(result);
  }
}

void FuzzKxFxResults(KxDataKxFxInterface& reader, const KxDatabaseMetaData& meta, int stateID,
                     KxDataFEMGeometry* geometry)
{
  KxFEMResultSpec spec;
  spec.SetStateID(stateID);
  spec.SetModelID(1);
  spec.SetGeometry(geometry);
  FuzzKxFxEach<KxDataScalarResult>(meta.m_apScalarInfo, spec,
                                   [&](auto& s, auto* r) { reader.GetScalar(s, r, nullptr); });
  FuzzKxFxEach<KxDataVectorResult>(meta.m_apVectorInfo, spec,
                                   [&](auto& s, auto* r) { reader.GetVector(s, r, nullptr); });
  FuzzKxFxEach<KxDataDisplacements>(meta.m_apDisplacementInfo, spec, [&](auto& s, auto* r) {
    reader.GetDisplacement(s, r, nullptr);
  });
  FuzzKxFxEach<KxDataVisibilityResult>(meta.m_apVisibilityResultInfo, spec, [&](auto& s, auto* r) {
    reader.GetVisibility(s, r, nullptr);
  });
  FuzzKxFxEach<KxDataElementResult>(meta.m_apElementResultInfo, spec, [&](auto& s, auto* r) {
    reader.GetElementResult(s, r, nullptr);
  });
}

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
      if (reader.GetGeometry(spec, geometry, nullptr) && s == 0 && model == 1)
        FuzzKxFxResults(reader, meta, state->m_iID, geometry);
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
