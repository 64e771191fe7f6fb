// KxF files of arbitrary bytes taken the road a user takes: the data manager recognises
// and opens the file, a frame set's generator loads every state (at most eight) with the
// first scalar as fringe and contour, the first vector, displacement and visibility
// results, and builds the frames; then the states are dropped again.
#include <cstdint>
#include <string>

#include "../DataManagerLink.h"
#include "FuzzSupport.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataMetaDataInfo.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  const std::string path = fuzz::ScratchPath("open_generate.kxf");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  testlinks::DataManagerLink link(&manager);
  KxFrameSetManager frameSets(nullptr);
  frameSets.SetDisplayLink(&link);
  manager.SetUsedResultSource(&frameSets);
  KxDatabase* database = manager.OpenDatabase(0, fuzz::PathText(path), nullptr);
  if (database) {
    const KxDatabaseMetaData* meta = database->GetMetaData();
    KxFrameSet* frameSet = KxFrameSet::Create(1);
    frameSets.m_apFrameSets.Add(frameSet);
    KxFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(database->GetID());
    KxIntArray states;
    for (int i = 0; i < meta->m_apStateInfo.GetSize() && i < 8; i++)
      states.Add(meta->m_apStateInfo[i]->m_iID);
    generator->SetStateIDs(states);
    generator->SetFEMModelID(1);
    if (meta->m_apScalarInfo.GetSize() > 0) {
      const KxResultID scalar(meta->m_apScalarInfo[0]->m_iID, -1);
      generator->SetFringeResultID(scalar);
      generator->SetContourResultID(scalar);
    }
    if (meta->m_apVectorInfo.GetSize() > 0)
      generator->SetVectorResultID(KxResultID(meta->m_apVectorInfo[0]->m_iID, -1));
    if (meta->m_apDisplacementInfo.GetSize() > 0)
      generator->SetDisplacementResultID(meta->m_apDisplacementInfo[0]->m_iID);
    if (meta->m_apVisibilityResultInfo.GetSize() > 0)
      generator->SetVisibilityResultID(meta->m_apVisibilityResultInfo[0]->m_iID);
    generator->GenerateDisplayModel(nullptr);
    frameSets.RemoveAllFrameSets();
  }
  manager.SetUsedResultSource(nullptr);
  return 0;
}
