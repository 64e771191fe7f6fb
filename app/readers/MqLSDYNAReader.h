// The prototype of the d3plot interface. It recognises d3plot head files
// (MqDynaAccess::IsHeadFile), whichever reader then opens them, and makes that reader: the direct MqDynaReader while
// the process-wide legacy switch is on, otherwise a reader of its own class, whose file
// operations answer 2002 until the kit-based reading exists.
#ifndef MQLSDYNAREADER_H
#define MQLSDYNAREADER_H

#include "KxFEMReader.h"  // base class

class MqLSDYNAReader : public KxFEMReader {
 public:
  MqLSDYNAReader();
  ~MqLSDYNAReader() override;

  // A new MqDynaReader while the legacy switch is on, else a new MqLSDYNAReader; null
  // when it cannot be allocated.
  KxFEMReader* CreateInstance() override;
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // No reader of this class opens a database yet: 2002, with the command that turns the
  // direct reader on.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Nothing is open to close.
  bool Close() override { return true; }

  // The legacy switch, off at program start; read at every CreateInstance.
  static void SetUseLegacyReader(bool on);
  static bool GetUseLegacyReader();
};

#endif
