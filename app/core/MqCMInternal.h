#pragma once
// The developer commands ("internal ..."). The switch of the d3plot reader and the
// connection to a visualization server are implemented; the other commands answer "%s - Command is not available.". The database
// caching toggle has no command of its own in the table: developers call it from code.
#include "MqCommandModule.h"  // base class

class MqCMInternal : public MqCommandModule {
 public:
  MqCMInternal();
  ~MqCMInternal() override;

  // "off" turns the legacy d3plot reader off, any other text turns it on; databases
  // opened afterwards use the choice. 256.
  int SetLegacyLSDYNAReader(const KxString& value);
  // Turns the program-wide database caching switch over and reports the new state as
  // "Caching 1" or "Caching 0". 256.
  int ToggleDatabaseCaching();
  // Connects to the visualization server that the server connection dialog remembers
  // ("RemoteAnalysis/ServerHost", the loopback address when unset, and
  // "RemoteAnalysis/ServerPort") and shows its data in a new project. A port that is
  // unset or outside 1-65535 connects nowhere. 256, or 16 when no connection came.
  int OpenRemoteAnalysis();
};
