#pragma once
// The "database" commands.
#include "MqCommandModule.h"  // base class

class MqCMDatabase : public MqCommandModule {
 public:
  MqCMDatabase();
  ~MqCMDatabase() override;

  // Interface type 0 detects the reader; database ID -1 takes the next free one. The
  // password is never logged.
  int Add(const KxString& fileName, const KxString& password, int interfaceType, int databaseID);
};
