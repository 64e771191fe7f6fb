// The kit reader of CGNS files: the generic kit reader opened with the kit library of
// type 26, recognising its files by content.
#ifndef MQCGNSREADER_H
#define MQCGNSREADER_H

#include "MqVdmReader.h"  // base class

class MqCGNSReader : public MqVdmReader {
 public:
  MqCGNSReader();
  ~MqCGNSReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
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
