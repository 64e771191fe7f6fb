// KxFx archives of arbitrary bytes opened by the KxFx data interface as a database
// would, from memory: Open, the metadata, the geometry of each state (and of each model
// slot of the newer form), every listed result, transformation and set of the first
// state on its geometry, every precomputed item of that state, a query of the first
// items and every plot, then the same after switching to each listed database; and the
// properties of every case, with their images in a library instance's image table.
// Encrypted archives are opened with the password the encrypted seed was locked with.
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
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDataSet.h"
#include "KxDataValueCollection.h"
#include "KxDisplayItem.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolume.h"
#include "KxOKxFxBlocks.h"
#include "KxParticleTraceManager.h"
#include "KxPropertyGroupAPI.h"
#include "KxPyxantAPIInstance.h"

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

void FuzzKxFxTransformationsAndSets(KxDataKxFxInterface& reader, const KxDatabaseMetaData& meta,
                                    int stateID, KxDataFEMGeometry* geometry)
{
  KxFEMResultSpec spec;
  spec.SetStateID(stateID);
  spec.SetGeometry(geometry);
  for (int i = 0; i < meta.m_apTransformationInfo.GetSize() && i < 16; ++i) {
    spec.SetResultID(meta.m_apTransformationInfo.GetAt(i)->m_iID);
    KxDataTransformations* moves = new KxDataTransformations;
    KxRefCountClass::AddRef(moves);
    reader.GetTransformations(spec, moves, nullptr);
    KxRefCountClass::Release(moves);
  }
  KxFEMSetSpec sets;
  sets.AddGeometry(geometry);
  for (int i = 0; i < meta.m_apSetInfo.GetSize() && i < 16; ++i) {
    sets.SetSetID(meta.m_apSetInfo.GetAt(i)->m_iID);
    KxDataSet set;
    reader.GetSet(sets, &set, nullptr);
  }
}

// Every precomputed item block of the database, asked for by a frame of its case.
void FuzzKxFxItems(KxDataKxFxInterface& reader, int stateID)
{
  KxFxDatabase* db = reader.GetActiveDatabase();
  const int n = db ? db->GetNumBlocks(KX_FX_BLOCK_PRECOMPUTED_ITEM) : 0;
  for (int b = 0; b < n && b < 16; ++b) {
    auto* block = static_cast<KxFxPrecomputedItemBlock*>(
        db->GetBlockByIndex(KX_FX_BLOCK_PRECOMPUTED_ITEM, b));
    if (!block || !block->ReadBlock()) continue;
    KxRefPtr<KxFrameSet> frameSet(KxFrameSet::Create(block->GetCaseID()));
    KxFrame frame;
    frame.SetFrameSet(frameSet.get());
    const int id = block->GetItemID();
    switch (block->GetItemType()) {
      case 0: {
        KxCutPlane plane;
        plane.SetID(id);
        KxDisplayCutPlane item;
        reader.GetCutPlane(&frame, &plane, stateID, 0, &item, nullptr);
        plane.SetVecResAsDisplacement(true);
        KxDisplayCutPlane displaced;
        reader.GetCutPlane(&frame, &plane, stateID, 0, &displaced, nullptr);
        break;
      }
      case 1: {
        KxIsoSurface surface;
        surface.SetID(id);
        KxDisplayIsoSurface item;
        reader.GetIsoSurface(&frame, &surface, stateID, 0, &item, nullptr);
        break;
      }
      case 2: {
        KxIsoVolume volume;
        volume.SetID(id);
        KxDisplayIsoVolume item;
        reader.GetIsoVolume(&frame, &volume, stateID, 0, &item, nullptr);
        break;
      }
      case 3: {
        KxCutSurface surface;
        surface.SetID(id);
        KxDisplayCutSurface item;
        reader.GetCutSurface(&frame, &surface, stateID, 0, &item, nullptr);
        break;
      }
      case 4: {
        KxParticleTraceSettings trace;
        trace.SetID(id);
        KxDisplayParticleTrace item;
        reader.GetParticleTrace(&frame, &trace, stateID, &item, nullptr);
        break;
      }
      default:
        break;
    }
    reader.ClearError();
  }
}

// The first items of the first parts by index and by ID, scalars and vectors, with and
// without the geometry.
void FuzzKxFxQuery(KxDataKxFxInterface& reader, const KxDatabaseMetaData& meta, int stateID,
                   KxDataFEMGeometry* geometry)
{
  for (int kind : {1, 2, 3}) {
    for (int dimension : {1, 3}) {
      const KxDataResultInfoINPArray& infos =
          dimension == 1 ? meta.m_apScalarInfo : meta.m_apVectorInfo;
      KxFEMQuerySpec spec;
      spec.SetModelID(1);
      spec.SetItemKind(kind);
      spec.SetDimension(dimension);
      spec.GetStateIDs().Add(stateID);
      for (int i = 0; i < infos.GetSize() && i < 4; ++i)
        spec.GetResultIDs().Add(infos.GetAt(i)->m_iID);
      KxFEMQueryItemArray items;
      for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k) {
          items.Add(KxFEMQueryItem({p, -1}, {k, -1}, static_cast<unsigned char>(k)));
          items.Add(KxFEMQueryItem({-1, p + 1}, {-1, k + 1}));
        }
      spec.SetItems(items);
      KxDataValueCollection values;
      reader.Query(spec, &values, nullptr);
      spec.SetGeometry(geometry);
      KxDataValueCollection withGeometry;
      reader.Query(spec, &withGeometry, nullptr);
    }
  }
}

void FuzzKxFxPlots(KxDataKxFxInterface& reader)
{
  const int plots = reader.GetNum2DPlots();
  for (int p = 0; p < plots && p < 8; ++p) {
    reader.Get2DPlotName(p);
    reader.Get2DPlotYVariableNames(p);
    const int n = reader.GetNum2DPlotXVariables(p);
    KxFloatArray x, y;
    reader.GetPlotValues(p, 0, n - 1, &x, &y);
    reader.GetPlotValues(p, 0, n, &x, &y);
  }
}

// The properties of every case, their images added to the instance's table and dropped
// again.
void FuzzKxFxProperties(KxDataKxFxInterface& reader, KxPyxantAPIInstance& instance)
{
  KxFxAccess* access = reader.GetAccess();
  for (int i = 0; i < access->GetNumCases() && i < 4; ++i) {
    KxFxCaseEntry entry;
    if (!access->GetCase(i, &entry)) continue;
    KxPropertyGroupAPI* root = new KxPropertyGroupAPI;
    KxRefCountClass::AddRef(root);
    reader.GetCaseProperties(root, entry.ID);
    KxRefCountClass::Release(root);
  }
  KxDataManager* manager = instance.GetDataManager();
  if (manager && manager->GetDataImageManager()) manager->GetDataImageManager()->RemoveAll();
}

void FuzzKxFxLoad(KxDataKxFxInterface& reader)
{
  KxDatabaseMetaData meta(nullptr);
  if (!reader.GetMetaData(&meta, nullptr)) return;
  FuzzKxFxPlots(reader);
  for (int s = 0; s < meta.m_apStateInfo.GetSize() && s < 8; ++s) {
    const KxDataStateInfo* state = meta.m_apStateInfo.GetAt(s);
    for (int model = -1; state && model < 3; ++model) {
      KxFEMGeometrySpec spec;
      spec.SetGeometryID(1);
      spec.SetStateID(state->m_iID);
      spec.SetModelID(model);
      KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
      KxRefCountClass::AddRef(geometry);
      if (reader.GetGeometry(spec, geometry, nullptr) && s == 0 && model == 1) {
        FuzzKxFxResults(reader, meta, state->m_iID, geometry);
        FuzzKxFxTransformationsAndSets(reader, meta, state->m_iID, geometry);
        FuzzKxFxQuery(reader, meta, state->m_iID, geometry);
      }
      if (s == 0 && model == 1) FuzzKxFxItems(reader, state->m_iID);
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
    // One library instance for every run: its image table takes the case images.
    static KxPyxantAPIInstance* instance = [] {
      KxPyxantAPIInstance* made = new KxPyxantAPIInstance(1);
      made->Init();
      return made;
    }();
    KxDataKxFxInterface reader(instance);
    // Archives locked with this password (the encrypted seed) are read past the lock;
    // for unlocked ones it changes nothing.
    reader.SetPassword(KxString(u"fuzz-seed"));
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
      FuzzKxFxProperties(reader, *instance);
      reader.CloseFile();
      reader.OpenFile();
      reader.Close();
    }
  }
  KxRefCountClass::Release(mem);
  return 0;
}
