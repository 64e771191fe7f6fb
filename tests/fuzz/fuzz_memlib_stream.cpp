// Memory-library stream images of arbitrary bytes: loaded with their size,
// every level listed and every dataset read, then streamed out again.
#include "vdm/vdm_MemLib.h"

#include "FuzzKit.h"

#include <cstring>
#include <vector>

namespace {

void MemStreamReadLevel(vdm_MemLib* lib, int depth)
{
  int n = 0;
  vdm_MemLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, na = 0;
    vdm_MemLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    fuzz::Require(std::strlen(name) < 256);
    vdm_MemLibGetNumAttributes(lib, i, &na);
    for (int k = 0; k < na; ++k) {
      char aname[256];
      int len = 0, atype = 0;
      vdm_MemLibInqAttribute(lib, i, k, aname, &len, &atype);
      std::vector<unsigned char> value(size_t(len) * 8 + 8);
      vdm_MemLibGetAttVal(lib, i, k, value.data());
    }
    if (type == 0) {
      vdm_MemLibLibDataset(lib, 1, i);
      if (vdm_MemLibError(lib) == 0) {
        MemStreamReadLevel(lib, depth + 1);
        vdm_MemLibLibDataset(lib, 2, 0);
      }
      continue;
    }
    // A loaded dataset's data were checked against the stream's size.
    if (lrec < 0 || lrec > (int64_t(1) << 24)) continue;
    std::vector<unsigned char> data(size_t(lrec) * 16 + 16);
    vdm_MemLibReadDataset(lib, i, data.data());
    vdm_MemLibError(lib);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  // A copy of exactly the input's size: a read past it shows at once.
  std::vector<uint8_t> stream(data, data + size);
  vdm_MemLib* lib = vdm_MemLibBegin();
  vdm_MemLibSetStatus(lib, 1);
  vdm_MemLibSetStreamSize(lib, int64_t(size));
  vdm_MemLibOpen(lib, 0, stream.data(), 55);
  if (vdm_MemLibError(lib) == 0) {
    MemStreamReadLevel(lib, 0);
    int64_t n = 0;
    vdm_MemLibStreamNum(lib, &n);
    fuzz::Require(n >= 56 && n <= int64_t(size) + 8 * int64_t(size) + 64);
    std::vector<uint8_t> again(size_t(n));
    vdm_MemLibStream(lib, again.data());
    vdm_MemLibClose(lib);
  }
  vdm_MemLibEnd(lib);
  return 0;
}
