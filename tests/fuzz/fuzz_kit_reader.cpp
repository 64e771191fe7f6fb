// Exchange files of arbitrary bytes opened by the kit exchange reader: the generic kit
// reader describes what it finds, answers the metadata and the members of every set,
// and takes one section layer of every layered result. Whatever the file, it is refused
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
  return 0;
}
