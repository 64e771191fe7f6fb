// KxF files of arbitrary bytes opened by the KxF data interface as a database would:
// Open, the metadata, the geometry of every state, and per state every scalar, vector,
// displacement and visibility result the metadata lists, every set, the transformations
// and queries of the results, the precomputed scene items, the 2D plots and the stored
// viewpoints.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxBoundingBox.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataFEMGeometry.h"
#include "KxDataElementResult.h"
#include "KxDataKxFInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataValueCollection.h"
#include "KxDisplayItem.h"
#include "KxDatabaseMetaData.h"
#include "KxFViewpointBlock.h"
#include "KxIsoSurfaceManager.h"
#include "KxOKxFParser.h"
#include "KxParticleTraceManager.h"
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

// Queries of every listed result of a kind, for a few items by index and by ID, with
// and without the state's geometry.
void fuzzkxfi_Queries(KxDataKxFInterface& kxf, const KxDataResultInfoINPArray& results,
                      int dimension, int stateID, KxDataFEMGeometry* geometry)
{
  for (int i = 0; i < results.GetSize() && i < 4; i++) {
    for (int kind : {1, 2, 3, 6}) {
      KxFEMQuerySpec spec;
      spec.GetResultIDs().Add(results[i]->m_iID);
      spec.GetStateIDs().Add(stateID);
      spec.SetDimension(dimension);
      spec.SetItemKind(kind);
      spec.SetModelID(1);
      KxFEMQueryItemArray items;
      items.Add(KxFEMQueryItem(KxIntPair(0, -1), KxIntPair(0, -1), 0));
      items.Add(KxFEMQueryItem(KxIntPair(-1, 1), KxIntPair(-1, 1), 2));
      items.Add(KxFEMQueryItem(KxIntPair(1, -1), KxIntPair(5, -1), 255));
      spec.SetItems(items);
      KxDataValueCollection values;
      kxf.Query(spec, &values, nullptr);
      kxf.ClearError();
      spec.SetGeometry(geometry);
      kxf.Query(spec, &values, nullptr);
      kxf.ClearError();
    }
  }
}

// The precomputed items of a few IDs for the state.
void fuzzkxfi_Items(KxDataKxFInterface& kxf, int stateID)
{
  for (int id = 0; id < 4; id++) {
    KxCutPlane plane;
    plane.SetID(id);
    plane.SetVecResAsDisplacement((id & 1) != 0);
    KxDisplayCutPlane cutPlane;
    kxf.GetCutPlane(nullptr, &plane, stateID, id, &cutPlane, nullptr);
    KxCutSurface surface;
    surface.SetID(id);
    KxDisplayCutSurface cutSurface;
    kxf.GetCutSurface(nullptr, &surface, stateID, id, &cutSurface, nullptr);
    KxIsoSurface iso;
    iso.SetID(id);
    KxDisplayIsoSurface isoSurface;
    kxf.GetIsoSurface(nullptr, &iso, stateID, id, &isoSurface, nullptr);
    KxParticleTraceSettings trace;
    trace.SetID(id);
    KxDisplayParticleTrace particles;
    kxf.GetParticleTrace(nullptr, &trace, stateID, &particles, nullptr);
    kxf.ClearError();
  }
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
      for (int i = 0; i < meta.m_apTransformationInfo.GetSize(); i++) {
        spec.SetResultID(meta.m_apTransformationInfo[i]->m_iID);
        fuzzkxfi_Run<KxDataTransformations>(
            [&](KxDataTransformations* r) { kxf.GetTransformations(spec, r, nullptr); });
      }
      kxf.ClearError();
      fuzzkxfi_Queries(kxf, meta.m_apScalarInfo, 1, state->m_iID, geometry);
      fuzzkxfi_Queries(kxf, meta.m_apVectorInfo, 3, state->m_iID, geometry);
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
    fuzzkxfi_Items(kxf, state->m_iID);
  }
  // Plots, each read as a database would list and show them.
  for (int plot = -1; plot <= kxf.GetNum2DPlots() && plot < 8; plot++) {
    kxf.Get2DPlotName(plot);
    const int nx = kxf.GetNum2DPlotXVariables(plot);
    const int ny = kxf.GetNum2DPlotYVariables(plot);
    kxf.Get2DPlotXVariableNames(plot);
    kxf.Get2DPlotYVariableNames(plot);
    kxf.Get2DPlotXVariableUnits(plot);
    kxf.Get2DPlotYVariableUnits(plot);
    KxFloatArray x, y;
    for (int a = 0; a <= nx && a < 3; a++)
      for (int b = 0; b <= ny && b < 3; b++) kxf.GetPlotValues(plot, a, b, &x, &y);
    kxf.ClearError();
  }
  for (int id = 0; id < 3; id++) kxf.Get2DPlotIndex(id);
  if (KxFParser* parser = kxf.GetParser()) {
    for (int i = 0; i < parser->GetNumBlocks(13) && i < 4; i++) {
      auto* views = static_cast<KxFViewpointBlock*>(parser->GetBlockByIndex(13, i));
      KxVector a, b, c;
      for (int step = -1; views && step <= views->GetNumItems() && step < 8; step++)
        views->GetViewpoint(step, &a, &b, &c);
    }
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
