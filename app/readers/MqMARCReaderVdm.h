// The kit reader of Marc post files: the generic kit reader opened with the kit library of
// type 27, recognising its files by their extension. The setting
// "Marc/MentatLinearExpansion" makes the library expand results linearly and replaces the
// stress per element node by one averaged to the nodes; post codes get their names and
// states are keyed by their step alone.
#ifndef MQMARCREADERVDM_H
#define MQMARCREADERVDM_H

#include "MqVdmReader.h"  // base class

class MqMARCReaderVdm : public MqVdmReader {
 public:
  MqMARCReaderVdm();
  ~MqMARCReaderVdm() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, configures it, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // The setting's library flag (only when it is stored), and the one library dataset of
  // the file entered when there is exactly one.
  void ConfigureLibrary();
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  // "PostCode n" named for the codes that have a name; any other text as it is.
  KxString GetResultDisplayName(const KxString& contents) override;
  bool UseStepNumbersOnly() override { return true; }
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
