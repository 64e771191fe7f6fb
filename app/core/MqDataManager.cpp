#include "MqDataManager.h"

#include <new>

#include "KxDatabase.h"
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

void MqDataManager::DeleteAllDatabases()
{
  while (GetNumDatabases() > 0) {
    KxDatabase* database = GetDatabaseAt(GetNumDatabases() - 1);
    if (!database || !DeleteDatabase(database->GetID())) break;
  }
}
