// pxfem text: the input is parsed by the test reader and, when it parses, opened as a
// database through the FEM data interface, which builds the metadata and loads every
// state with every result. This drives the interface's checks of reader data (indices,
// types, groupings, value blocks) with whatever a file can say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFixtureFEMReader.h"
#include "KxIntPairArray.h"

namespace {

// Reads its text from the fuzz input instead of a file.
class FuzzPxfemReader : public KxFixtureFEMReader {
 public:
  FuzzPxfemReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  KxFEMReader* CreateInstance() override { return new FuzzPxfemReader(m_data, m_size); }
  bool IsKnownDatabaseType(const KxStringArray&) override { return true; }
  bool Init(const KxStringArray&, KxProgress*) override
  {
    return Parse(reinterpret_cast<const char*>(m_data), m_size);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxError::SetReporting(false);
  KxDataManager manager(nullptr);
  manager.GetInterfaceDirectory()->AddInterface(
      new KxDataFEMInterface(new FuzzPxfemReader(data, size), 1001, nullptr));
  KxDatabase* database = manager.OpenDatabase(0, KxString(u"fuzz.pxfem"), nullptr);
  if (!database) return 0;
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  KxIntArray states, displacements, transformations, visibility, sets;
  KxIntPairArray scalars, vectors;
  meta.GetStateIDs(states);
  meta.GetScalarResultSections(scalars);
  meta.GetVectorResultSections(vectors);
  meta.GetDisplacementResultIDs(displacements);
  meta.GetTransformationIDs(transformations);
  meta.GetSetIDs(sets);
  for (int i = 0; i < meta.m_apVisibilityResultInfo.GetSize(); i++)
    if (!meta.m_apVisibilityResultInfo[i]->m_bGroup)
      visibility.Add(meta.m_apVisibilityResultInfo[i]->m_iID);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  spec.m_paiDisplacementIDs = &displacements;
  spec.m_paiTransformationIDs = &transformations;
  spec.m_paiVisibilityIDs = &visibility;
  for (int i = 0; i < states.GetCount() && i < 4; i++) {
    KxIntArray one(states[i]);
    database->AddStates(one, &spec, false, nullptr);
    database->ClearError();
  }
  database->AddSets(sets);
  return 0;
}
