// The reader of IDEAS universal files. Its file reading is not built yet: it describes its format
// for the file dialogs and the reader registry, recognises no file, and opening fails with
// "not implemented" (2002).
#ifndef MQIDEASUNVREADER_H
#define MQIDEASUNVREADER_H

#include "KxFEMReader.h"  // base class

class MqIDEASUNVReader : public KxFEMReader {
 public:
  MqIDEASUNVReader();
  ~MqIDEASUNVReader() override;

  KxFEMReader* CreateInstance() override;
  // False for every list: the format's recognition comes with its reading.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Error 2002 and false.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
};

#endif
