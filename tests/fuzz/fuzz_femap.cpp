// Femap neutral files of arbitrary bytes: blocks, line walks, fields and text.
#include "vdm/vdm_FEMAPLibio.h"

#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("femap");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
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
  return 0;
}
