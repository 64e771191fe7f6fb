// The kit reader of ABAQUS input decks: the generic kit reader opened with the kit library of
// type 13, recognising its files by content.
#ifndef MQABAINPUTFILEREADER_H
#define MQABAINPUTFILEREADER_H

#include "MqVdmReader.h"  // base class

class MqABAInputFileReader : public MqVdmReader {
 public:
  MqABAInputFileReader();
  ~MqABAInputFileReader() override;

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
