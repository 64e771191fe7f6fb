#pragma once
// The developer commands ("internal ..."). The switch of the d3plot reader, the
// connection to a visualization server and the documentation writers are implemented;
// the other commands answer "%s - Command is not available.". The database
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
  // "internal propdoc": the library's property reference as one HTML page (a blank name
  // writes "PyxantAPIProperties.html" in the current folder). 256, or 16 when the file
  // could not be written.
  int WritePropertyDocumentation(const KxString& fileName);
  // "internal htmldoc": the pages Help opens, written from the program's command and
  // property tables into the folder (made when missing). 256, or 16 at the first page
  // that could not be written.
  int WriteHTMLDocumentation(const KxString& folder);
};
