#include "MqDataManager.h"

#include <new>

#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "MqDatabase.h"

MqDataManager::MqDataManager(KxPyxantAPIInstance* instance) : KxDataManager(instance)
{
  SetClassName("MqDataManager");
}

MqDataManager::~MqDataManager() = default;

KxDatabase* MqDataManager::CreateDatabase()
{
  return new (std::nothrow) MqDatabase();
}

bool MqDataManager::HasMultiStateDatabase() const
{
  for (int i = 0; i < GetNumDatabases(); i++) {
    const KxDatabase* database = GetDatabaseAt(i);
    KxIntArray states;
    if (database && database->GetMetaData()) database->GetMetaData()->GetStateIDs(states);
    if (states.GetCount() > 1) return true;
  }
  return false;
}

bool MqDataManager::HasInterfacePlots() const
{
  for (int i = 0; i < GetNumDatabases(); i++) {
    const KxDatabase* database = GetDatabaseAt(i);
    if (database && database->GetInterface() && database->GetInterface()->GetNum2DPlots() > 0)
      return true;
  }
  return false;
}

void MqDataManager::DeleteAllDatabases()
{
  while (GetNumDatabases() > 0) {
    KxDatabase* database = GetDatabaseAt(GetNumDatabases() - 1);
    if (!database || !DeleteDatabase(database->GetID())) break;
  }
}
