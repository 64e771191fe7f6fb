// VTU files and PVD collections through the collection reader: the input is a set of
// files (FuzzReaderFiles.h); the first is opened, then the metadata is built and every
// geometry and result of the first state is read, as the data interface would.
#include <cstddef>
#include <cstdint>

#include "FuzzReaderFiles.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqEuroplexusReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  fuzz::ReaderFiles files(data, size);
  const std::string first = files.First();
  if (first.empty()) return 0;
  MqEuroplexusReader reader;
  KxStringArray names;
  names.Add(KxStringFromUTF8(first.c_str(), int(first.size())));
  if (!reader.Init(names, nullptr)) return 0;
  KxFRMetaData meta;
  if (!reader.GetMetaData(meta, nullptr) || meta.m_apStates.GetSize() == 0) return 0;
  const KxFRState& state = *meta.m_apStates[0];
  KxIntArray models, variants;
  state.GetGeometries(models, variants);
  for (int g = 0; g < models.GetCount(); g++) {
    KxFRGeometrySpec spec;
    spec.m_iStateID = state.m_iID;
    spec.m_iGeometryID = models[g];
    spec.m_iVariant = variants[g];
    KxFRGeometryData geometry;
    reader.GetGeometry(spec, geometry, nullptr);
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      KxFRResultSpec request;
      request.m_iStateID = state.m_iID;
      request.m_iModelID = models[g];
      request.m_iResultID = meta.m_apResults[r]->m_iID;
      KxFRResultData values;
      reader.GetResults(request, values, nullptr);
    }
  }
  return 0;
}
