// d3plot databases of arbitrary bytes through the kit's library: the input is cut into a
// base file and up to two members (the first two bytes give the cut points, the third the
// settings: double-precision coordinates, the time-history type, the undefined fill, and
// the force files: with 8 the last part is not a member but the text of both "swforc"
// and "ncforc", which the library then searches for and parses);
// the database is opened, every dataset it declares is read whole, the successor levels
// are walked and the library is closed. A failure must leave a code; an open library
// must hold no more nodes and elements than the file has words.
#include "vdm/vdm_D3DLib.h"

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_MemUtil.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 3) return 0;
  fuzz::QuietKitErrors();
  const size_t cut1 = 3 + (size - 3) * data[0] / 255;
  const size_t cut2 = cut1 + (size - cut1) * data[1] / 255;
  const int settings = data[2];
  // A folder of the process: the force files are found beside the database by name.
  static const std::string folder = [] {
    const std::string f = fuzz::ScratchFile("d3dlib");
    mkdir(f.c_str(), 0700);
    return f + "/";
  }();
  const std::string base = folder + "d3plot";
  const bool side = (settings & 8) != 0;
  if (!fuzz::WriteScratch(base, data + 3, cut1 - 3)) return 0;
  if (!fuzz::WriteScratch(base + "01", data + cut1, cut2 - cut1)) return 0;
  for (const char* name : {"d3plot02", "swforc", "ncforc"}) std::remove((folder + name).c_str());
  // Named arrays: a list built inside a conditional ends with that full expression.
  static const char* const sideFiles[] = {"swforc", "ncforc", nullptr};
  static const char* const nextFiles[] = {"d3plot02", nullptr};
  for (const char* const* name = side ? sideFiles : nextFiles; *name; ++name)
    if (!fuzz::WriteScratch(folder + *name, data + cut2, size - cut2)) return 0;
  vdm_D3DLib* lib = vdm_D3DLibBegin();
  if (!lib) return 0;
  vdm_D3DLibSetFlags(lib, settings & 1 ? 0x10 : 0);
  vdm_D3DLibSetMode(lib, 1, (settings >> 2) & 1);
  vdm_D3DLibSetSearch(lib, side ? 1 : 2);
  vdm_D3DLibSetSearch(lib, side ? 3 : 4);
  vdm_D3DLibOpen(lib, 0, base.c_str(), settings & 2 ? 32 : 7);
  (void)vdm_D3DLibError(lib);
  int numnode = 0, numelem = 0;
  vdm_D3DLibGetNumEntities(lib, 1, &numnode);
  vdm_D3DLibGetNumEntities(lib, 4, &numelem);
  // Every node and element costs at least a word of the base file.
  fuzz::Require(int64_t(numnode) + numelem <= int64_t(cut1 - 3));
  int count = 0;
  vdm_D3DLibGetNumDatasets(lib, &count);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < count; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_D3DLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    fuzz::Require(lrec >= 0 && lrec <= 64 * int64_t(size) + 400);
    buffer.assign(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 16, 0);
    vdm_D3DLibReadDataset(lib, i, buffer.data());
    (void)vdm_D3DLibError(lib);
    vdm_D3DLibLibDataset(lib, 1, i);
    (void)vdm_D3DLibError(lib);
    vdm_D3DLibLibDataset(lib, 3, 0);
  }
  vdm_D3DLibClose(lib);
  (void)vdm_D3DLibError(lib);
  vdm_D3DLibEnd(lib);
  return 0;
}
