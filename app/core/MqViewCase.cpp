#include "MqViewCase.h"

#include <new>

#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "MqViewCaseOCManager.h"

MqViewCase::MqViewCase(int id) : KxFrameSet(id)
{
  SetClassName("MqViewCase");
  m_pOCManager = new (std::nothrow) MqViewCaseOCManager(this);
  if (m_pOCManager) m_pOCManager->CreateClasses();
}

MqViewCase::~MqViewCase()
{
  delete m_pOCManager;
}

MqViewCase* MqViewCase::Create(int id)
{
  MqViewCase* viewCase = new (std::nothrow) MqViewCase(id);
  if (viewCase && (!viewCase->IsValid() || !viewCase->GetOCManager())) {
    KxRefCountClass::AddRef(viewCase);
    KxRefCountClass::Release(viewCase);
    return nullptr;
  }
  return viewCase;
}

bool MqViewCase::SetDatabase(int databaseID)
{
  KxDataManager* data = GetDataManager();
  KxDatabase* database = data ? data->GetDatabase(databaseID) : nullptr;
  KxFrameGenerator* generator = GetFrameGenerator();
  if (!database || !database->GetMetaData() || !generator) return false;
  KxIntArray states, models, displacements;
  database->GetMetaData()->GetStateIDs(states);
  if (states.GetCount() == 0) return false;
  database->GetMetaData()->GetFEMModelIDs(models);
  database->GetMetaData()->GetDisplacementResultIDs(displacements);
  KxIntArray first;
  first.Add(states[0]);
  // The generator refuses its own database again; a case may be given it anew.
  if ((generator->GetDatabaseID() != databaseID && !generator->SetDatabaseID(databaseID)) ||
      !generator->SetFEMModelIDs(models) || !generator->SetStateIDs(first))
    return false;
  generator->SetDisplacementResultID(displacements.GetCount() > 0 ? displacements[0] : -1);
  m_iDatabaseID = databaseID;
  return true;
}

bool MqViewCase::UpdateFromDatabase()
{
  KxFrameGenerator* generator = GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  if (!database || !database->GetMetaData()) return false;
  KxIntArray models;
  database->GetMetaData()->GetFEMModelIDs(models);
  return generator->SetFEMModelIDs(models) && generator->ValidateSettings();
}

void MqViewCase::DetachDatabase()
{
  KxFrameGenerator* generator = GetFrameGenerator();
  if (generator) {
    generator->SetDatabaseID(-1);
    generator->SetStateIDs(KxIntArray());
    generator->SetFEMModelIDs(KxIntArray());
  }
  SetNumFrames(0);
  m_iDatabaseID = -1;
}
