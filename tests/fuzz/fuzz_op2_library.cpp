// OUTPUT2 files of arbitrary bytes through the NASTRAN library: opened with
// and without a caller's connectivity (and with id sets), then every
// declared dataset read whole and for a few of its columns.
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"

#include "FuzzFile.h"
#include "FuzzLibrary.h"

#include <vector>

namespace {

void FuzzOp2ReadAll(vdm_NASLib* lib)
{
  int n = 0;
  vdm_NASLibGetNumDatasets(lib, &n);
  std::vector<double> buffer;
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    // The directory is the library's own; its record lengths are held to
    // what a fuzzed file of this size can declare.
    if (lrec < 0 || lrec > (1 << 22)) continue;
    // Complex doubles take two doubles a value.
    buffer.assign(2 * size_t(lrec) + 2, 0.0);
    vdm_NASLibReadDataset(lib, i, buffer.data());
    vdm_NASLibError(lib);
    // The last column, the first twice, one that numbers nothing and one
    // beyond the dataset.
    const int cols[5] = {ncol, 1, 0, ncol + 1, 1};
    int64_t offs[6];
    vdm_NASLibReadDatasetCols(lib, i, 5, cols, buffer.data(), offs);
    vdm_NASLibError(lib);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("op2lib");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vis_Connect* model = fuzz::TwoGridLine(2);
  // The third open asks for id sets (tables over some grids make datasets
  // over just those).
  for (int k = 0; k < 3; ++k) {
    vis_Connect* connect = k == 1 ? model : nullptr;
    vdm_NASLib* lib = vdm_NASLibBegin();
    if (!lib) break;
    if (k == 2) vdm_NASLibSetFlags(lib, 0x4);
    if (connect) vdm_NASLibSetConnect(lib, connect);
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    vdm_NASLibError(lib);
    FuzzOp2ReadAll(lib);
    vdm_NASLibClose(lib);
    vdm_NASLibError(lib);
    vdm_NASLibEnd(lib);
  }
  vis_ConnectEnd(model);
  return 0;
}
