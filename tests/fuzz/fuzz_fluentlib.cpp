// Fluent case and data files of arbitrary bytes through the kit's library: the input is cut
// into a case file and a data file (the first byte gives the cut point, the second the
// settings: double-precision coordinates, double-precision results, boundary faces as
// elements, undefined values in result buffers, the data file compressed). The case is
// opened, the data file appended, every dataset read whole, both closed. An open library
// may hold no more nodes than its file has bytes.
#include "vdm/vdm_FLUENTLib.h"

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_MemUtil.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void FluentFuzzReadAll(vdm_FLUENTLib* lib, size_t size)
{
  int count = 0;
  vdm_FLUENTLibGetNumDatasets(lib, &count);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < count; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_FLUENTLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    fuzz::Require(lrec >= 0 && lrec <= 64 * int64_t(size) + 4000);
    buffer.assign(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 16, 0);
    vdm_FLUENTLibReadDataset(lib, i, buffer.data());
    (void)vdm_FLUENTLibError(lib);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2) return 0;
  fuzz::QuietKitErrors();
  const size_t cut = 2 + (size - 2) * data[0] / 255;
  const int settings = data[1];
  static const std::string casefile = fuzz::ScratchFile("fluentlib") + ".cas";
  static const std::string datafile = fuzz::ScratchFile("fluentlib") + ".dat";
  if (!fuzz::WriteScratch(casefile, data + 2, cut - 2)) return 0;
  std::remove((datafile + ".gz").c_str());
  if (settings & 0x10) {
    gzFile z = gzopen(datafile.c_str(), "wb");
    if (!z) return 0;
    if (size > cut) gzwrite(z, data + cut, unsigned(size - cut));
    gzclose(z);
  } else if (!fuzz::WriteScratch(datafile, data + cut, size - cut)) {
    return 0;
  }
  vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
  if (!lib) return 0;
  int flags = 0;
  if (settings & 1) flags |= 0x10;
  if (settings & 2) flags |= 0x2;
  if (settings & 4) flags |= 0x10000;
  vdm_FLUENTLibSetFlags(lib, flags);
  vdm_FLUENTLibSetMode(lib, 1, settings & 8 ? 1 : 0);
  vdm_FLUENTLibOpen(lib, 0, casefile.c_str(), 21);
  const int code = vdm_FLUENTLibError(lib);
  int numnode = 0;
  vdm_FLUENTLibGetNumEntities(lib, 1, &numnode);
  if (code == 0) fuzz::Require(int64_t(numnode) <= int64_t(cut));
  FluentFuzzReadAll(lib, size);
  if (lib->frame.open) {
    vdm_FLUENTLibAppend(lib, datafile.c_str(), 21);
    (void)vdm_FLUENTLibError(lib);
    FluentFuzzReadAll(lib, size);
    vdm_FLUENTLibClose(lib);
  }
  vdm_FLUENTLibEnd(lib);
  return 0;
}
