// The kit reader of ABAQUS binary result files: the generic kit reader opened with the kit library of
// type 9, recognising its files by content.
#ifndef MQABAFILREADER_H
#define MQABAFILREADER_H

#include "MqVdmReader.h"  // base class

class MqABAFILReader : public MqVdmReader {
 public:
  MqABAFILReader();
  ~MqABAFILReader() override;

  KxFEMReader* CreateInstance() override;
  // True when every file of the list passes IsInterfaceFile (also for none).
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
