// A Deved run through the reader: the input is a set of files (FuzzReaderFiles.h), such
// as a data file, result files of two increments, a launch file, die and die-result
// files; the first is opened. After recognition and Init, every geometry of the first
// two states is read, the metadata built and every result and displacement of those
// states read, the die movements taken, the display properties (mirror planes of
// ".SYMETRIES" blocks) asked, then every block of the increment
// files of the first two states (each domain and processor part) and of their die
// results is read in each form of the float-block reader, as the geometry and result
// readers read them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzReaderFiles.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "MqDevedReader.h"

namespace {

void FuzzDevedBlocks(MqDevedReader& reader, FILE* file)
{
  if (!file) return;
  KxString keyword, header;
  std::vector<float> values;
  for (int block = 0; block < 64; block++) {
    if (!reader.FindBlock(file,
                          KxString(u".POSITIONS|.CONNECTIONS|.VALNOE|.VALELTVOL|"
                                   u".VALELTSURF|.UTIL_OUTIL|.DESCRIPTION_ELT"),
                          &keyword) ||
        !reader.ReadBlockToChar(file, header))
      break;
    const KxString type = MqDevedReader::GetKeyValue(header, "TYPE");
    int count = MqDevedReader::GetKeyValue(header, "NBVAL").ToInt(0);
    if (count < 0 || count > 100000) count = 100000;
    values.assign(size_t(count) * 6 + 6, 0.0f);
    switch (block % 3) {
      case 0:
        reader.ReadFloatBlock(file, values.data(), count, type);
        break;
      case 1:
        reader.ReadFloatBlockVector(file, values.data(), count, type);
        break;
      default:
        reader.ReadFloatBlockTensor(file, values.data(), &count, type);
        break;
    }
    reader.ClearError();
  }
  reader.CloseFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  fuzz::ReaderFiles files(data, size);
  const std::string first = files.First();
  if (first.empty()) return 0;
  MqDevedReader reader;
  KxStringArray names;
  names.Add(KxStringFromUTF8(first.c_str(), int(first.size())));
  reader.IsKnownDatabaseType(names);
  if (!reader.Init(names, nullptr)) return 0;
  // The display properties read the symmetry blocks of the first increment.
  KxRefPtr<KxPropertyGroupAPI> properties(new KxPropertyGroupAPI);
  reader.GetProperties(properties.get());
  reader.HasFoldsFiles();
  reader.ClearError();
  const MqDevedGeometry* simulation = reader.GetSimulationGeometry(nullptr);
  for (int state = 0; state < 2 && state < reader.GetIncrements().GetCount(); state++) {
    const int domains = simulation ? int(simulation->m_apDomains.size()) : 0;
    for (int d = 0; d < domains && d < 4; d++)
      for (int part = 0;
           part < simulation->m_apDomains[size_t(d)]->m_asPrefixes.GetCount() && part < 4; part++)
        FuzzDevedBlocks(reader, reader.OpenIncrementFile(state, part, d));
    FuzzDevedBlocks(reader, reader.OpenDieResultFile(state));
  }
  for (int state = 0; state < 2; state++)
    for (int g = 0; g < reader.GetNumGeometries() && g < 8; g++) {
      KxFRGeometrySpec spec;
      spec.m_iStateID = state;
      spec.m_iGeometryID = g;
      KxFRGeometryData geometry;
      reader.GetGeometry(spec, geometry, nullptr);
      reader.ClearError();
    }
  KxFRMetaData meta;
  if (!reader.GetMetaData(meta, nullptr)) return 0;
  for (int state = 0; state < 2; state++)
    for (int r = 0; r < meta.m_apResults.GetSize() && r < 16; r++)
      for (int g = 0; g < reader.GetNumGeometries() && g < 4; g++) {
        KxFRResultSpec request;
        request.m_iStateID = state;
        request.m_iModelID = g;
        request.m_iResultID = meta.m_apResults[r]->m_iID;
        KxFRResultData values;
        reader.GetResults(request, values, nullptr);
        KxFRDisplacementData displacements;
        reader.GetDisplacements(request, displacements, nullptr);
        reader.ClearError();
      }
  for (int state = 0; state < 2; state++)
    for (int g = 0; g < reader.GetNumGeometries() && g < 8; g++) {
      KxFRResultSpec request;
      request.m_iStateID = state;
      request.m_iModelID = g;
      KxMatrix4Array matrices;
      reader.GetTransformations(request, matrices, nullptr);
      reader.ClearError();
    }
  return 0;
}
