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
  if (!generator->SetDatabaseID(databaseID) || !generator->SetFEMModelIDs(models) ||
      !generator->SetStateIDs(first))
    return false;
  generator->SetDisplacementResultID(displacements.GetCount() > 0 ? displacements[0] : -1);
  m_iDatabaseID = databaseID;
  return true;
}
