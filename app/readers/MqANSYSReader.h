// The kit reader of ANSYS binary result files: the generic kit reader opened with the kit library of
// type 16, recognising its files by content.
#ifndef MQANSYSREADER_H
#define MQANSYSREADER_H

#include "MqVdmReader.h"  // base class

class MqANSYSReader : public MqVdmReader {
 public:
  MqANSYSReader();
  ~MqANSYSReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // The model is split into parts by material number ("MID.E").
  bool GetElementPropertyInfo(KxFRList<KxFRElementProperty>& properties) override;
  bool GetElementProperties(KxFRElementGroup& group) override;
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
