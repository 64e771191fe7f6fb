// Post files through the direct MARC reader: the input is one post file of any form and
// style; it is opened, the metadata built, and the geometry, every result, the
// displacements of the first two states and the members of every set are read, as the
// data interface would.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqMARCReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  const std::string& path = fuzz::ScratchFile("marc-post");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  MqMARCReader reader;
  KxStringArray names;
  names.Add(KxStringFromUTF8(path.c_str(), int(path.size())));
  if (!reader.Init(names, nullptr)) return 0;
  KxFRMetaData meta;
  if (!reader.GetMetaData(meta, nullptr)) return 0;
  const int states = meta.m_apStates.GetSize() < 2 ? meta.m_apStates.GetSize() : 2;
  for (int s = 0; s < states; s++) {
    const int state = meta.m_apStates[s]->m_iID;
    KxFRGeometrySpec spec;
    spec.m_iStateID = state;
    KxFRGeometryData geometry;
    reader.GetGeometry(spec, geometry, nullptr);
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      KxFRResultSpec request;
      request.m_iStateID = state;
      request.m_iResultID = meta.m_apResults[r]->m_iID;
      KxFRResultData values;
      reader.GetResults(request, values, nullptr);
      if (meta.m_apResults[r]->m_iKind == 3) {
        KxFRDisplacementData displacements;
        reader.GetDisplacements(request, displacements, nullptr);
      }
    }
  }
  for (int i = 0; i < meta.m_apSetInfos.GetSize(); i++) {
    KxFRSet set;
    reader.GetSet(meta.m_apSetInfos[i]->m_iID, set, nullptr);
  }
  return 0;
}
