// A kit reader for the tests and tools: the generic kit reader over the exchange files
// that the FE kit writes, opened through the tests' exchange library. Tests, fuzz targets
// and benchmarks open files written by the kit through it on the road a solver file
// takes, and may register it with the data manager under a reader ID of their choice.
#ifndef KITEXCHANGEREADER_H
#define KITEXCHANGEREADER_H

#include "MqVdmReader.h"

namespace kittest {
struct KitTestLibrary;
}

class KitExchangeReader : public MqVdmReader {
 public:
  KitExchangeReader();
  ~KitExchangeReader() override;

  KxFEMReader* CreateInstance() override;
  // An exchange file: a header line followed by the first record, "FORM".
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Binds the exchange library and opens the first file; 1104 when that fails.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;

 private:
  kittest::KitTestLibrary* m_pLibrary = nullptr;
};

#endif
