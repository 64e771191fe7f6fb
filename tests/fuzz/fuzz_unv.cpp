// Universal files of arbitrary bytes, text or binary, opened by the universal-file
// library under a plain name and under a name ending in "bud", with partial results through
// index sets or not and complex results split or joined (the first byte and the size choose):
// the scan and the model build, then every declared dataset read whole and by columns
// into a buffer of its declared size with a guard word behind it.
#include "vdm/vdm_SDRCLib.h"
#include "vsy/vsy_MemUtil.h"

#include "FuzzFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string plain = fuzz::ScratchFile("unv");
  static const std::string bud = plain + ".bud";
  const std::string& path = size > 0 && (data[0] & 1) ? bud : plain;
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_SDRCLib* lib = vdm_SDRCLibBegin();
  if (!lib) return 0;
  vdm_SDRCLibSetFlags(lib, ((size & 2) ? 0x4 : 0) | ((size & 4) ? 0x100000 : 0));
  vdm_SDRCLibOpen(lib, 0, path.c_str(), 14);
  int n = 0;
  vdm_SDRCLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_SDRCLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    std::vector<unsigned char> buf(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 8, 0xA5);
    vdm_SDRCLibReadDataset(lib, i, buf.data());
    const int cols[2] = {1, ncol};
    int64_t layout[3] = {0, 0, 0};
    vdm_SDRCLibReadDatasetCols(lib, i, 2, cols, buf.data(), layout);
    for (size_t k = buf.size() - 8; k < buf.size(); ++k)
      if (buf[k] != 0xA5) __builtin_trap();
  }
  vdm_SDRCLibError(lib);
  if (lib->frame.open) vdm_SDRCLibClose(lib);
  vdm_SDRCLibEnd(lib);
  return 0;
}
