// ANSYS input files of arbitrary bytes: opened through the library's
// operation table, every declared dataset read once, the bad lines printed
// to a sink, closed and ended.
#include "vdm/vdm_ANSFil.h"

#include "FuzzFile.h"

#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = fuzz::ScratchFile("ansinput") + ".cdb";
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_ANSFil* lib = vdm_ANSFilBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_ANSFilDataFun(lib, df);
  // Double coordinates and body comments, each in half of the runs.
  vdm_ANSFilSetFlags(lib, (size % 2 ? 0x10 : 0) | (size % 4 >= 2 ? 0x08 : 0));
  vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSFIL_FILETYPE);
  if (vdm_DataFunError(df) == 0 || lib->frame.open) {
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    std::vector<char> buf;
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
      // Declared sizes come from the mesh, which the file's lines bound;
      // complex double values take 16 bytes.
      buf.assign(size_t(lrec > 0 ? lrec : 1) * 16, 0);
      vdm_DataFunReadDataset(df, i, buf.data());
    }
    if (FILE* sink = std::fopen("/dev/null", "w")) {
      vdm_ANSFilPrintBadLinesTo(lib, sink);
      std::fclose(sink);
    }
    vdm_DataFunClose(df);
  }
  vdm_DataFunError(df);
  vdm_DataFunEnd(df);
  vdm_ANSFilEnd(lib);
  std::remove(path.c_str());
  return 0;
}
