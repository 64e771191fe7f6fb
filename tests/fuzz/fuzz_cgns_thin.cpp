// CGNS files whose structure the input chooses (the structure target's writer), opened on
// the program's road: the thin CGNS reader over the kit's library, its polygons and
// polyhedra taken as the elements they make or refused, the geometry, the metadata and
// every result of every state read. Whatever the file, it is refused or read without
// reading past what it holds.
#include <cgnslib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CgnsFuzzWriter.h"
#include "FuzzFile.h"
#include "KxFRRecords.h"
#include "MqCGNSReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0 || size > 4096) return 0;
  cgnsfuzz::CgnsFuzzBytes in{data, size};
  in.Next();  // the structure target's flags: the program's road sets its own
  const std::string path = fuzz::ScratchFile("cgnsthin") + ".cgns";
  cgnsfuzz::CgnsFuzzWrite(in, path);
  {
    MqCGNSReader reader;
    KxStringArray files;
    files.Add(KxString(path.c_str()));
    if (reader.Init(files, nullptr)) {
      KxFRGeometrySpec spec;
      KxFRGeometryData geometry;
      reader.GetGeometry(spec, geometry, nullptr);
      KxFRMetaData meta;
      if (reader.GetMetaData(meta, nullptr))
        for (int s = 0; s < meta.m_apStates.GetSize() && s < 8; s++) {
          if (meta.m_apStates[s]->m_bGroup) continue;
          for (int r = 0; r < meta.m_apResults.GetSize() && r < 16; r++) {
            KxFRResultSpec result;
            result.m_iStateID = meta.m_apStates[s]->m_iID;
            result.m_iResultID = meta.m_apResults[r]->m_iID;
            KxFRResultData values;
            reader.GetResults(result, values, nullptr);
          }
        }
    }
    reader.Close();
  }
  std::remove(path.c_str());
  return 0;
}
