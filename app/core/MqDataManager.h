#pragma once
// The application's data manager: every database it creates is an MqDatabase.
#include "KxDataManager.h"  // base class

class MqDataManager : public KxDataManager {
 public:
  explicit MqDataManager(KxPyxantAPIInstance* instance);
  ~MqDataManager() override;

  // A new MqDatabase; null when it cannot be allocated.
  KxDatabase* CreateDatabase() override;
  // Deletes every database.
  void DeleteAllDatabases();
};
