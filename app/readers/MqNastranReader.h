// The kit reader of NASTRAN OUTPUT2 result files: the generic kit reader opened with the kit library of
// type 10, recognising its files by content.
#ifndef MQNASTRANREADER_H
#define MQNASTRANREADER_H

#include "MqVdmReader.h"  // base class

// True when each of the count 32-bit words from the byte offset, taken most significant
// byte first, equals the expected integer at its position.
bool MqMatchBigEndianWords(const unsigned char* buffer, int offset, const int* expected, int count);

class MqNastranReader : public MqVdmReader {
 public:
  MqNastranReader();
  ~MqNastranReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);
  // Subcases are named by their own ids, as the deck and the solver's listing name them.
  bool KeepsLoadCaseIds() override { return true; }
  // The notice naming the tables of random response functions the file gives, which no
  // state shows; empty when it gives none.
  KxString RandomFunctionNotice();

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
