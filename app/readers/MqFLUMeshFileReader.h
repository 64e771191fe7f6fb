// The kit reader of FLUENT case and data files: the generic kit reader opened with the kit library of
// type 21, recognising its files by content.
#ifndef MQFLUMESHFILEREADER_H
#define MQFLUMESHFILEREADER_H

#include "MqVdmReader.h"  // base class

class MqFLUMeshFileReader : public MqVdmReader {
 public:
  MqFLUMeshFileReader();
  ~MqFLUMeshFileReader() override;

  // A new MqFLUMeshMultiFileReader while the multi-file switch is on, else a new reader
  // of this class; null when it cannot be allocated.
  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);

  // The multi-file switch, off at program start; read at every CreateInstance. The
  // report text says what the switch now does.
  static void SetMultiFluent(bool on);
  static bool GetMultiFluent();
  static KxString GetMultiFluentReport(bool on);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
