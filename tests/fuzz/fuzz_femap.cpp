// Femap neutral files of arbitrary bytes: blocks, line walks, fields and text through the
// line reader, then the whole file through the kit's neutral-file library, with every
// dataset it declares read (whole complex pairs and mode 1 on odd inputs).
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_FEMAPLibio.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_Error.h"

#include "FuzzFile.h"

#include <vector>

namespace {

void FuzzFemapQuiet(const char*, int, const char*) {}

void FuzzFemapLibrary(const std::string& path, bool odd)
{
  vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
  if (!lib) return;
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_FEMAPLibDataFun(lib, df);
  if (odd) {
    vdm_DataFunSetFlags(df, 0x100000 | 0x10);
    vdm_DataFunSetMode(df, 1, 1);
  }
  vdm_DataFunOpen(df, 0, path.c_str(), 37);
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(df, &l);
  int num = 0;
  if (l) vdm_LibraryGetNumDatasets(l, &num);
  for (int i = 0; i < num; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
    if (lrec < 0 || lrec > (int64_t(1) << 24)) continue;
    // Complex pairs of doubles take 16 bytes a value.
    std::vector<double> buf(size_t(lrec) * 2 + 1);
    vdm_DataFunReadDataset(df, i, buf.data());
  }
  if (lib->frame.open) vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_FEMAPLibEnd(lib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("femap");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vsy_ErrorSetFunc(FuzzFemapQuiet);
  vdm_FEMAPLibio* p = vdm_FEMAPLibioBegin();
  int st = 1;
  vdm_FEMAPLibioOpen(p, path.c_str(), &st);
  if (st == 0) {
    for (int b = 0; b < 16; ++b) {
      int id = 0;
      vdm_FEMAPLibioNextBlock(p, &id);
      if (!id) break;
      int ints[25];
      double d[25];
      char text[300];
      for (int line = 1; line < 6; ++line) {
        vdm_FEMAPLibioGetInts(p, line, line % 3, 25, ints);
        vdm_FEMAPLibioGetDoubles(p, line, 0, 25, d);
        vdm_FEMAPLibioGetText(p, line, text);
      }
    }
  }
  vdm_FEMAPLibioEnd(p);
  FuzzFemapLibrary(path, size % 2 == 1);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
