// The kit reader of ANSYS CDB files: the generic kit reader opened with the kit library of
// type 22, recognising its files by content.
#ifndef MQANSINPUTFILEREADER_H
#define MQANSINPUTFILEREADER_H

#include "MqVdmReader.h"  // base class

class MqANSInputFileReader : public MqVdmReader {
 public:
  MqANSInputFileReader();
  ~MqANSInputFileReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);
  // Whether the file is a listing the solver printed rather than a deck: its list titles
  // come before any command that builds a model.
  bool IsListing(KxString fileName);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
