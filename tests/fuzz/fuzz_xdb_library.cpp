// XDB databases of arbitrary bytes through the NASTRAN library: opened with
// and without a caller's connectivity (and with complex results as one
// dataset), then every declared dataset read through the library's
// operation table.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"

#include "FuzzFile.h"
#include "FuzzLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("xdblib");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vis_Connect* model = fuzz::TwoGridLine(4);
  // The third open asks for complex results as one dataset of pairs.
  for (int k = 0; k < 3; ++k) {
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    if (!lib || !df) {
      vdm_NASLibEnd(lib);
      vdm_DataFunEnd(df);
      break;
    }
    if (k == 1) vdm_NASLibSetConnect(lib, model);
    if (k == 2) vdm_NASLibSetFlags(lib, 0x100000);
    vdm_NASLibDataFun(lib, df);
    vdm_NASLibOpen(lib, 0, path.c_str(), 33);
    if (vdm_NASLibError(lib) == 0) {
      // A dataset's values per element node and section outnumber the
      // bytes of its rows by a small factor at most.
      fuzz::ReadAllDatasets(df, 64 * size + 4096);
      vdm_NASLibClose(lib);
    }
    vdm_NASLibError(lib);
    vdm_DataFunEnd(df);
    vdm_NASLibEnd(lib);
  }
  vis_ConnectEnd(model);
  return 0;
}
