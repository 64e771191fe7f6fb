// Memory-library stream images of arbitrary bytes: loaded with their size,
// every level listed and every dataset read, then streamed out again.
#include "vdm/vdm_MemLib.h"

#include "FuzzLibrary.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  // A copy of exactly the input's size: a read past it shows at once.
  std::vector<uint8_t> stream(data, data + size);
  vdm_MemLib* lib = vdm_MemLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_MemLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, 1);
  vdm_MemLibSetStreamSize(lib, int64_t(size));
  vdm_MemLibOpen(lib, 0, stream.data(), 55);
  if (vdm_DataFunError(df) == 0) {
    fuzz::ReadAllDatasets(df, size);
    int64_t n = 0;
    vdm_MemLibStreamNum(lib, &n);
    // Datasets of data type 0 count 8 more bytes than the stream holds.
    fuzz::Require(n >= 56 && n <= 9 * int64_t(size) + 64);
    std::vector<uint8_t> again(static_cast<size_t>(n));
    vdm_MemLibStream(lib, again.data());
    vdm_DataFunClose(df);
  }
  vdm_DataFunEnd(df);
  vdm_MemLibEnd(lib);
  return 0;
}
