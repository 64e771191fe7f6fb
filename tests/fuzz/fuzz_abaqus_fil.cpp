// Results files of arbitrary bytes opened by the Abaqus results library: the
// scan, then every declared dataset read whole and by columns.
#include "vdm/vdm_ABALib.h"
#include "vsy/vsy_MemUtil.h"

#include "FuzzFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("abaqus-fil");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_ABALib* lib = vdm_ABALibBegin();
  if (!lib) return 0;
  vdm_ABALibOpen(lib, 0, path.c_str(), 9);
  int n = 0;
  vdm_ABALibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_ABALibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    // The declared size, with a guard word behind it that no read may touch.
    std::vector<unsigned char> buf(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 8, 0xA5);
    vdm_ABALibReadDataset(lib, i, buf.data());
    const int cols[2] = {1, ncol};
    int64_t layout[3] = {0, 0, 0};
    vdm_ABALibReadDatasetCols(lib, i, 2, cols, buf.data(), layout);
    for (size_t k = buf.size() - 8; k < buf.size(); ++k)
      if (buf[k] != 0xA5) __builtin_trap();
  }
  vdm_ABALibError(lib);
  if (lib->frame.open) vdm_ABALibClose(lib);
  vdm_ABALibEnd(lib);
  return 0;
}
