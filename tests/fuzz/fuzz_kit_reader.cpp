// Exchange files of arbitrary bytes opened by the kit exchange reader: the generic kit
// reader describes what it finds, answers the metadata and the members of every set,
// takes one section layer of every layered result, and serves the mesh, every result of
// every state, the displacements and a query. Whatever the file, it is refused
// or described without reading past what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "KitExchangeReader.h"
#include "KxFRRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("kitreader");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  KitExchangeReader reader;
  KxStringArray files;
  files.Add(KxString(path.c_str()));
  reader.IsKnownDatabaseType(files);
  if (!reader.Init(files, nullptr)) return 0;
  KxFRMetaData meta;
  reader.GetMetaData(meta, nullptr);
  for (int s = 0; s < meta.m_apSetInfos.GetSize(); s++) {
    KxFRSet set;
    reader.GetSet(meta.m_apSetInfos[s]->m_iID, set, nullptr);
  }
  for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
    const KxIntArray* sections = meta.m_apResults[r]->GetSectionIDs();
    const VdmResultInfo* info = reader.FindResultInfoByResultID(meta.m_apResults[r]->m_iID);
    if (!sections || !info || sections->GetCount() == 0) continue;
    KxFloatArray values, out;
    for (int v = 0; v < 64; v++) values.Add(float(v));
    reader.GetSectionElementResults(*info, (*sections)[0], 1, values, out);
    reader.GetSectionElementNodeResults(*info, (*sections)[0], 1, values, out);
  }
  // The mesh, every result of every state (whole and per section), the displacements and
  // one query of every node and element.
  KxFRGeometryData geometry;
  reader.GetGeometry(KxFRGeometrySpec(), geometry, nullptr);
  KxFRQuerySpec query;
  const int numItems = 8;
  query.m_items.Allocate(numItems);
  for (int i = 0; i < numItems; i++) {
    query.m_items.GetItem(i).m_iValue = i < 4 ? 100 + i : 20 + i;
    query.m_items.GetItem(i).m_ucSubIndex = static_cast<unsigned char>(i % 2 ? 255 : i);
  }
  for (int s = 0; s < meta.m_apStates.GetSize(); s++) {
    const KxFRState* state = meta.m_apStates[s];
    if (state->m_bGroup) continue;
    query.m_aiStateIDs.Add(state->m_iID);
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      const KxFRResult* result = meta.m_apResults[r];
      KxFRResultSpec spec;
      spec.m_iStateID = state->m_iID;
      spec.m_iResultID = result->m_iID;
      KxFRResultData data;
      reader.GetResults(spec, data, nullptr);
      if (const KxIntArray* sections = result->GetSectionIDs())
        for (int k = 0; k < sections->GetCount(); k++) {
          spec.m_iSectionID = (*sections)[k];
          KxFRResultData layer;
          reader.GetResults(spec, layer, nullptr);
        }
      spec.m_iSectionID = -1;
      KxFRDisplacementData displacements;
      reader.GetDisplacements(spec, displacements, nullptr);
      if (s == 0) query.m_aiResultIDs.Add(result->m_iID);
    }
  }
  KxFRDataValueCollection values;
  reader.QueryResult(query, values, nullptr);
  return 0;
}
