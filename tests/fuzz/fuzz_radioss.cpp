// Animation files of a Radioss run through the reader: the input is a set of files
// (FuzzReaderFiles.h), typically one to three numbered files of one run; the first is
// opened, which brings in the later-numbered ones, then the metadata is built and the
// geometry, every result and the displacements of each state are read, as the data
// interface would.
#include <cstddef>
#include <cstdint>

#include "FuzzReaderFiles.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqRadiossReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  fuzz::ReaderFiles files(data, size);
  const std::string first = files.First();
  if (first.empty()) return 0;
  MqRadiossReader reader;
  KxStringArray names;
  names.Add(KxStringFromUTF8(first.c_str(), int(first.size())));
  if (!reader.IsKnownDatabaseType(names) || !reader.Init(names, nullptr)) return 0;
  KxFRMetaData meta;
  if (!reader.GetMetaData(meta, nullptr)) return 0;
  for (int s = 0; s < meta.m_apStates.GetSize(); s++) {
    const int state = meta.m_apStates[s]->m_iID;
    KxFRGeometrySpec spec;
    spec.m_iStateID = state;
    spec.m_iGeometryID = 1;
    KxFRGeometryData geometry;
    reader.GetGeometry(spec, geometry, nullptr);
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      KxFRResultSpec request;
      request.m_iStateID = state;
      request.m_iModelID = 1;
      request.m_iResultID = meta.m_apResults[r]->m_iID;
      KxFRResultData values;
      reader.GetResults(request, values, nullptr);
    }
    KxFRResultSpec request;
    request.m_iStateID = state;
    KxFRDisplacementData displacements;
    reader.GetDisplacements(request, displacements, nullptr);
  }
  return 0;
}
