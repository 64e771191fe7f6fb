// The reader of FLUENT mesh and case files. Its file reading is not built yet: it describes its format
// for the file dialogs and the reader registry, recognises no file, and opening fails with
// "not implemented" (2002).
#ifndef MQFLUMESHFILEREADER_H
#define MQFLUMESHFILEREADER_H

#include "KxFEMReader.h"  // base class

class MqFLUMeshFileReader : public KxFEMReader {
 public:
  MqFLUMeshFileReader();
  ~MqFLUMeshFileReader() override;

  KxFEMReader* CreateInstance() override;
  // False for every list: the format's recognition comes with its reading.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Error 2002 and false.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
};

#endif
