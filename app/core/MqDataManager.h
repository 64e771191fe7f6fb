#pragma once
// The application's data manager: every database it creates is an MqDatabase.
#include "KxDataManager.h"  // base class

class MqDataManager : public KxDataManager {
 public:
  explicit MqDataManager(KxPyxantAPIInstance* instance);
  ~MqDataManager() override;

  // A new MqDatabase; null when it cannot be allocated.
  KxDatabase* CreateDatabase() override;
  // True when some database lists more than one state that is not a group entry.
  bool HasMultiStateDatabase() const;
  // True when some database's data interface holds at least one 2D plot table.
  bool HasInterfacePlots() const;
  // Deletes every database.
  void DeleteAllDatabases();
};
