// Native library files of arbitrary bytes: opened for reading, every
// dataset listed with its attributes and read, then closed.
#include "vdm/vdm_NatLib.h"

#include "FuzzFile.h"
#include "FuzzLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  const std::string& path = fuzz::ScratchFile("natlib");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NatLibDataFun(lib, df);
  vdm_DataFunOpen(df, 0, path.c_str(), 1);
  if (vdm_DataFunError(df) == 0) {
    fuzz::ReadAllDatasets(df, size);
    int nodes = 0;
    vdm_DataFunGetNumEntities(df, 1, &nodes);
    vdm_DataFunClose(df);
    vdm_DataFunError(df);
  }
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  return 0;
}
