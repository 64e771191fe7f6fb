// The kit reader of ABAQUS output databases: the generic kit reader opened with the kit library of
// type 8 in its output-database mode, recognising its files by content. The library reads
// through the solver's ODB API, nine shared libraries that must be findable before the kit
// is touched; a database of an older release is converted into a new file ("new" + its
// name, beside it), as the setting "AbaqusODB/AutoConvert" says or the user answers, and
// that file is opened instead.
#ifndef MQABAODBREADER_H
#define MQABAODBREADER_H

#include "KxString.h"
#include "MqVdmReader.h"  // base class

class MqABAODBReader : public MqVdmReader {
 public:
  MqABAODBReader();
  ~MqABAODBReader() override;

  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the format's kit library, converting an older database
  // first (see above), then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // The converted file of a database: its folder, "new", its file name.
  static KxString MakeUpgradeFileName(const KxString& path);
  // Whether this one file is of the format, from a few of its bytes or lines.
  virtual bool IsInterfaceFile(KxString fileName);

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

// Whether the nine libraries of the ODB API can be found by the dynamic loader, in their
// order (each "lib" + its name + ".so"); at the first missing one an error box names the
// file and the answer is false.
bool MqCheckODBApiDlls();

#endif
