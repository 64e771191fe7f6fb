// Native library files of arbitrary bytes: opened for reading, every
// dataset listed with its attributes and read, then closed; then opened to be
// updated (held against other updates, copied beside) and given one dataset.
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
  vdm_DataFunSetStatus(df, 3);
  vdm_DataFunOpen(df, 0, path.c_str(), 1);
  if (vdm_DataFunError(df) == 0) {
    const int values[4] = {1, 2, 3, 4};
    int idst = -1;
    vdm_DataFunDefDataset(df, "FUZZ.T", 4, 1, 4, 1, &idst);
    if (vdm_DataFunError(df) == 0 && idst >= 0) vdm_DataFunWriteDataset(df, idst, values);
    vdm_DataFunError(df);
    vdm_DataFunClose(df);
    vdm_DataFunError(df);
  }
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  return 0;
}
