// The reader of NASTRAN OUTPUT2 files. Its file reading is not built yet: it describes its format
// for the file dialogs and the reader registry, recognises no file, and opening fails with
// "not implemented" (2002).
#ifndef MQNASTRANREADER_H
#define MQNASTRANREADER_H

#include "KxFEMReader.h"  // base class

class MqNastranReader : public KxFEMReader {
 public:
  MqNastranReader();
  ~MqNastranReader() override;

  KxFEMReader* CreateInstance() override;
  // False for every list: the format's recognition comes with its reading.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Error 2002 and false.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
};

#endif
