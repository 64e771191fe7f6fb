// Patran neutral files of arbitrary bytes through the kit's library: the input (its first
// byte the settings: double-precision coordinates, mode 2) is opened as a neutral file and
// every dataset of the model read whole, then the library is closed and ended. An open
// library may hold no more nodes and elements than its file has lines.
#include "vdm/vdm_PatLib.h"

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  fuzz::QuietKitErrors();
  const int settings = data[0];
  static const std::string path = fuzz::ScratchFile("patlib") + ".neu";
  if (!fuzz::WriteScratch(path, data + 1, size - 1)) return 0;
  vdm_PatLib* lib = vdm_PatLibBegin();
  if (!lib) return 0;
  vdm_PatLibSetFlags(lib, settings & 1 ? 0x10 : 0);
  vdm_PatLibOpen(lib, 0, path.c_str(), 20);
  const int code = vdm_PatLibError(lib);
  int numnode = 0, numelem = 0;
  vdm_PatLibGetNumEntities(lib, 1, &numnode);
  vdm_PatLibGetNumEntities(lib, 4, &numelem);
  const int64_t lines = int64_t(std::count(data + 1, data + size, '\n')) + 1;
  if (code == 0) fuzz::Require(int64_t(numnode) + numelem <= lines);
  int count = 0;
  vdm_PatLibGetNumDatasets(lib, &count);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < count; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_PatLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    fuzz::Require(lrec >= 0 && lrec <= 64 * int64_t(size) + 1000);
    buffer.assign(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 16, 0);
    vdm_PatLibReadDataset(lib, i, buffer.data());
    (void)vdm_PatLibError(lib);
  }
  vis_Connect* kept = nullptr;
  if (settings & 2) {
    vdm_PatLibSetMode(lib, 2, 1);
    vdm_PatLibGetConnect(lib, &kept);
  }
  vdm_PatLibClose(lib);
  (void)vdm_PatLibError(lib);
  vdm_PatLibEnd(lib);
  vis_ConnectEnd(kept);
  return 0;
}
