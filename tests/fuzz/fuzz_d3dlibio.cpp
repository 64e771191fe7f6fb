// d3plot families of arbitrary bytes: the input is cut into a base file and
// up to two members (the first two bytes give the cut points); the header is
// checked, then the words are read, skipped and sought in steps whose counts
// come from the words read, across the members, as the library walks them.
#include "vdm/vdm_D3DLibio.h"

#include "FuzzFile.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2) return 0;
  const size_t cut1 = 2 + (size - 2) * data[0] / 255;
  const size_t cut2 = cut1 + (size - cut1) * data[1] / 255;
  const std::string& base = fuzz::ScratchFile("d3dlibio");
  const std::string m1 = base + "01", m2 = base + "02";
  if (!fuzz::WriteScratch(base, data + 2, cut1 - 2)) return 0;
  if (!fuzz::WriteScratch(m1, data + cut1, cut2 - cut1)) return 0;
  if (!fuzz::WriteScratch(m2, data + cut2, size - cut2)) return 0;
  (void)vdm_D3DLibioCompressed(base.c_str());
  vdm_D3DLibio* p = vdm_D3DLibioBegin();
  float version;
  // The walk runs after a failed header check too, on 4-byte words.
  if ((vdm_D3DLibioOpen(p, base.c_str(), 1, 1) & 1) == 0) {
    vdm_D3DLibioCheckHeader(p, &version);
    int32_t words[600];
    int member = 0;
    int64_t pos = 0;
    for (int step = 0; step < 64; ++step) {
      int32_t n = 0;
      if (vdm_D3DLibioRead(p, 1, 1, &n) != 0) {
        if (vdm_D3DLibioNextMember(p) != 0) break;
        continue;
      }
      switch (step % 4) {
        case 0:
          if (n <= 600) vdm_D3DLibioRead(p, n, 1, words);
          break;
        case 1:
          if (n <= 600) vdm_D3DLibioRead(p, n, 2, words);
          break;
        case 2:
          vdm_D3DLibioGetPos(p, &member, &pos);
          vdm_D3DLibioSkip(p, n);
          break;
        default:
          vdm_D3DLibioSeek(p, member, pos);
          break;
      }
    }
  }
  vdm_D3DLibioEnd(p);
  return 0;
}
