// The kit reader of NASTRAN bulk data files: the generic kit reader opened with the kit library of
// type 18, recognising its files by content.
#ifndef MQNASFILREADER_H
#define MQNASFILREADER_H

#include "MqVdmReader.h"  // base class

class MqNASFilReader : public MqVdmReader {
 public:
  MqNASFilReader();
  ~MqNASFilReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);
  // Whether a line (upper case) begins a card that only bulk data holds: a GRID, or an
  // element, property or material card, in small, large or free field, with an id for its
  // first field.
  static bool StartsBulkDataCard(const char* line);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
