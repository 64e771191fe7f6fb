// KxF files of arbitrary bytes opened by the KxF data interface as a database would:
// Open, the metadata, the geometry of every state, and per state every scalar, vector,
// displacement and visibility result the metadata lists, and every set.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxBoundingBox.h"
#include "KxDataFEMGeometry.h"
#include "KxDataElementResult.h"
#include "KxDataKxFInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDatabaseMetaData.h"
#include "KxPropertyGroupAPI.h"

namespace {

// A request's result object, held while the request runs and released after it, as the
// database does whether the request succeeds or not.
template <class Result, class Request>
void fuzzkxfi_Run(Request request)
{
  Result* result = new Result;
  KxRefCountClass::AddRef(result);
  request(result);
  KxRefCountClass::Release(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  const std::string path = fuzz::ScratchPath("interface.kxf");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  KxDataKxFInterface kxf(nullptr);
  KxStringArray names;
  names.Add(fuzz::PathText(path));
  if (!kxf.Open(names, nullptr)) return 0;
  KxDatabaseMetaData meta(nullptr);
  kxf.GetMetaData(&meta, nullptr);
  kxf.ClearError();
  for (int s = 0; s < meta.m_apStateInfo.GetSize() && s < 8; s++) {
    const KxDataStateInfo* state = meta.m_apStateInfo[s];
    KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
    KxRefCountClass::AddRef(geometry);
    KxFEMGeometrySpec request;
    request.SetStateID(state->m_iID);
    request.SetGeometryID(state->m_aiGeometryIDs.GetCount() > 0 ? state->m_aiGeometryIDs[0] : 1);
    if (kxf.GetGeometry(request, geometry, nullptr)) {
      KxFEMResultSpec spec;
      spec.SetGeometry(geometry);
      spec.SetStateID(state->m_iID);
      spec.SetModelID(1);
      for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++) {
        spec.SetResultID(meta.m_apScalarInfo[i]->m_iID);
        fuzzkxfi_Run<KxDataScalarResult>(
            [&](KxDataScalarResult* r) { kxf.GetScalar(spec, r, nullptr); });
      }
      for (int i = 0; i < meta.m_apVectorInfo.GetSize(); i++) {
        spec.SetResultID(meta.m_apVectorInfo[i]->m_iID);
        fuzzkxfi_Run<KxDataVectorResult>(
            [&](KxDataVectorResult* r) { kxf.GetVector(spec, r, nullptr); });
      }
      for (int i = 0; i < meta.m_apDisplacementInfo.GetSize(); i++) {
        spec.SetResultID(meta.m_apDisplacementInfo[i]->m_iID);
        fuzzkxfi_Run<KxDataDisplacements>(
            [&](KxDataDisplacements* r) { kxf.GetDisplacement(spec, r, nullptr); });
      }
      for (int i = 0; i < meta.m_apVisibilityResultInfo.GetSize(); i++) {
        spec.SetResultID(meta.m_apVisibilityResultInfo[i]->m_iID);
        fuzzkxfi_Run<KxDataVisibilityResult>(
            [&](KxDataVisibilityResult* r) { kxf.GetVisibility(spec, r, nullptr); });
      }
      for (int i = 0; i < meta.m_apElementResultInfo.GetSize(); i++) {
        spec.SetResultID(meta.m_apElementResultInfo[i]->m_iID);
        fuzzkxfi_Run<KxDataElementResult>(
            [&](KxDataElementResult* r) { kxf.GetElementResult(spec, r, nullptr); });
      }
      for (int i = 0; i < meta.m_apSetInfo.GetSize(); i++) {
        KxFEMSetSpec setSpec;
        setSpec.SetSetID(meta.m_apSetInfo[i]->m_iID);
        setSpec.AddGeometry(geometry);
        KxDataSet set;
        kxf.GetSet(setSpec, &set, nullptr);
      }
    }
    KxRefCountClass::Release(geometry);
    kxf.ClearError();
  }
  KxBoundingBox box;
  kxf.GetGeometryBoundingBox(-1, box);
  // Textures need a data manager's image table, which a bare interface lacks; the
  // stored settings are read all the same.
  KxPropertyGroupAPI* properties = new KxPropertyGroupAPI;
  KxRefCountClass::AddRef(properties);
  kxf.GetProperties(properties);
  KxRefCountClass::Release(properties);
  return 0;
}
