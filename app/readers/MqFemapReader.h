// The kit reader of Femap neutral files: the generic kit reader opened with the kit library of
// type 37, recognising its files by content.
#ifndef MQFEMAPREADER_H
#define MQFEMAPREADER_H

#include "MqVdmReader.h"  // base class

class MqFemapReader : public MqVdmReader {
 public:
  MqFemapReader();
  ~MqFemapReader() override;

  KxFEMReader* CreateInstance() override;
  // True when the first file is a neutral file: a block start, then one block id.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // A block id of a neutral file: 1 to 99,999,999.
  static bool IsBlockId(int value) { return value >= 1 && value <= 99999999; }

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
