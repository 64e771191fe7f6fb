// OUTPUT2 files of arbitrary bytes taken the dump's road: the data manager opens the file
// through the program's readers and loads its first states with every result the
// metadata lists, each unreadable one refused on its own. Whatever the file, a state holds
// only results its own list names, and each refusal names what was asked, of which
// state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../app/readers/EveryResultLoad.h"
#include "FuzzFile.h"
#include "FuzzKit.h"
#include "KxDataFEMModel.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "MqReaderRegistration.h"
#include "MqVdmLibraryBindings.h"

namespace {

bool Listed(const KxIntArray* list, int id)
{
  return !list || list->Find(id) >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 1 << 17) return 0;
  static const bool registered = [] {
    MqVdmLibraryBindings::RegisterKitLibraries();
    return true;
  }();
  (void)registered;
  const std::string& path = fuzz::ScratchFile("op2_states.op2");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  KxDataManager manager(nullptr);
  if (!MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr)) return 0;
  KxDatabase* database = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
  if (!database) return 0;
  std::vector<KxResultRefusal> refused;
  const testload::EveryResult every(*database->GetMetaData(), 4, &refused);
  database->AddStates(every.states, &every.spec, false, nullptr);
  for (const KxResultRefusal& refusal : refused) {
    fuzz::Require(!refusal.m_sKind.IsEmpty() &&
                  refusal.m_error.GetSummary().Contains(KxString(u" in state ")));
  }
  for (int k = 0; k < database->GetNumStates(); k++) {
    const KxDataState* state = database->GetStateAt(k);
    const KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
    if (!info) continue;
    for (int m = 0; m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      for (int r = 0; model && r < model->GetNumScalarResults(); r++)
        fuzz::Require(
            Listed(info->GetScalarResultIDs(), model->GetScalarResultAt(r)->GetResultID().first));
      for (int r = 0; model && r < model->GetNumVectorResults(); r++)
        fuzz::Require(
            Listed(info->GetVectorResultIDs(), model->GetVectorResultAt(r)->GetResultID().first));
    }
  }
  manager.DeleteDatabase(database->GetID());
  return 0;
}
