// A d3plot family through the direct reader: the input is a set of files
// (FuzzReaderFiles.h), typically a head file and one or two continuations named like
// "d3plot", "d3plot01"; the first is opened, which brings in the family, then the
// metadata is built, each geometry read, every result of the first two states in each
// section, and the displacements, as the data interface would.
#include <cstddef>
#include <cstdint>

#include "FuzzReaderFiles.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqDynaReader.h"
#include "../common/ReaderRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  fuzz::ReaderFiles files(data, size);
  const std::string first = files.First();
  if (first.empty()) return 0;
  MqDynaReader reader;
  KxStringArray names;
  names.Add(KxStringFromUTF8(first.c_str(), int(first.size())));
  if (!reader.IsKnownDatabaseType(names) || !reader.Init(names, nullptr)) return 0;
  KxFRMetaData meta;
  if (!reader.GetMetaData(meta, nullptr)) return 0;
  const int states = meta.m_apStates.GetSize();
  for (int s = 0; s < (states > 0 ? states : 1); s++) {
    KxFRGeometrySpec spec;
    spec.m_iStateID = s;
    KxFRGeometryData geometry;
    reader.GetGeometry(spec, geometry, nullptr);
    if (s >= 2) continue;
    readerrequests::EachResultRequest(meta, s, [&reader](const KxFRResultSpec& request) {
      KxFRResultData values;
      reader.GetResults(request, values, nullptr);
    });
    KxFRResultSpec request;
    request.m_iStateID = s;
    KxFRDisplacementData displacements;
    reader.GetDisplacements(request, displacements, nullptr);
  }
  return 0;
}
