// The kit reader of NASTRAN XDB databases: the generic kit reader opened with the kit
// library of type 33, recognising its files by their first page.
#ifndef MQNASTRANXDBREADER_H
#define MQNASTRANXDBREADER_H

#include "MqVdmReader.h"  // base class

class MqNastranXdbReader : public MqVdmReader {
 public:
  MqNastranXdbReader();
  ~MqNastranXdbReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Whether this one file is a database of whole pages whose first page the kit reads.
  virtual bool IsInterfaceFile(KxString fileName);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
