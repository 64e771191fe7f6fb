// Native block files of arbitrary bytes: opening, walking the free list and
// chains named by the header and by the first bytes of the input.
#include "vdm/vdm_NatLibio.h"

#include "FuzzFile.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("nat");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists = 0;
  vdm_NatLibioOpen(p, path.c_str(), 3, &exists);
  if (vdm_NatLibioError(p) == 0) {
    int64_t fpos, fsize, end;
    vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
    // Chains start at the free-list head and at positions taken from the
    // tail of the input.
    std::vector<unsigned char> buf(4096);
    int64_t starts[3][2] = {{fpos, fsize}, {28, 0}, {16, 0}};
    if (size >= 16) {
      std::memcpy(&starts[1][0], data + size - 16, 8);
      std::memcpy(&starts[1][1], data + size - 8, 8);
    }
    for (auto& s : starts) {
      if (s[1] < 0 || s[0] < 0) continue;
      const int64_t n = s[1] % 4096;
      vdm_NatLibioRead64(p, n, s[0], s[1], buf.data());
      vdm_NatLibioError(p);
      vdm_NatLibioResize64(p, n / 2, 0, s[0], s[1]);
      vdm_NatLibioError(p);
      vdm_NatLibioFree64(p, s[0], s[1]);
      vdm_NatLibioError(p);
    }
    int64_t pos, sz;
    vdm_NatLibioGetSpace64(p, 100, 0, &pos, &sz);
    if (vdm_NatLibioError(p) == 0) {
      vdm_NatLibioWrite64(p, 100, pos, sz, buf.data());
      vdm_NatLibioError(p);
    }
    vdm_NatLibioGetSpace64(p, 10, 1, &pos, &sz);
    vdm_NatLibioError(p);
    vdm_NatLibioClose(p);
  }
  vdm_NatLibioEnd(p);
  return 0;
}
