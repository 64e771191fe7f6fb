// PLOT3D grid and solution files of arbitrary bytes through the kit's library: the input is
// cut into a grid file and a solution file (the first byte gives the cut point, the second
// the settings: double-precision coordinates, a given grid type and dimension, IBLANK
// values, a function file opened on the grid's mesh instead of an appended q file). The grid
// is opened, the solution appended (or opened), every dataset read whole, both closed. An
// open grid library may hold no more nodes and elements than its file has bytes.
#include "vdm/vdm_PLOT3DLib.h"

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_MemUtil.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Plot3dFuzzReadAll(vdm_PLOT3DLib* lib, size_t size)
{
  int count = 0;
  vdm_PLOT3DLibGetNumDatasets(lib, &count);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < count; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_PLOT3DLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    fuzz::Require(lrec >= 0 && lrec <= 8 * int64_t(size) + 400);
    buffer.assign(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 16, 0);
    vdm_PLOT3DLibReadDataset(lib, i, buffer.data());
    (void)vdm_PLOT3DLibError(lib);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2) return 0;
  fuzz::QuietKitErrors();
  const size_t cut = 2 + (size - 2) * data[0] / 255;
  const int settings = data[1];
  static const std::string grid = fuzz::ScratchFile("plot3dlib") + ".xyz";
  static const std::string solution = fuzz::ScratchFile("plot3dlib") + ".q";
  if (!fuzz::WriteScratch(grid, data + 2, cut - 2)) return 0;
  if (!fuzz::WriteScratch(solution, data + cut, size - cut)) return 0;
  vdm_PLOT3DLib* lib = vdm_PLOT3DLibBegin();
  if (!lib) return 0;
  vdm_PLOT3DLibSetFlags(lib, settings & 1 ? 0x10 : 0);
  if (settings & 2)
    vdm_PLOT3DLibSetGridType(lib, (settings >> 2) % 3, (settings >> 4) % 6, settings & 0x80);
  vdm_PLOT3DLibOpen(lib, 0, grid.c_str(), 2);
  const int code = vdm_PLOT3DLibError(lib);
  int numnode = 0, numelem = 0;
  vdm_PLOT3DLibGetNumEntities(lib, 1, &numnode);
  vdm_PLOT3DLibGetNumEntities(lib, 4, &numelem);
  if (code == 0) fuzz::Require(int64_t(numnode) + numelem <= int64_t(cut - 2));
  if (settings & 0x40) {
    // A function file on the grid's mesh.
    vis_Connect* mesh = nullptr;
    vdm_PLOT3DLibGetConnect(lib, &mesh);
    vdm_PLOT3DLib* fun = vdm_PLOT3DLibBegin();
    if (fun) {
      vdm_PLOT3DLibSetResultType(fun, 2, 15);
      vdm_PLOT3DLibSetConnect(fun, mesh);
      vdm_PLOT3DLibOpen(fun, 0, solution.c_str(), 3);
      (void)vdm_PLOT3DLibError(fun);
      Plot3dFuzzReadAll(fun, size);
      vdm_PLOT3DLibClose(fun);
      (void)vdm_PLOT3DLibError(fun);
      vdm_PLOT3DLibEnd(fun);
    }
  } else {
    vdm_PLOT3DLibAppend(lib, solution.c_str(), 3);
    (void)vdm_PLOT3DLibError(lib);
  }
  Plot3dFuzzReadAll(lib, size);
  vdm_PLOT3DLibClose(lib);
  (void)vdm_PLOT3DLibError(lib);
  vdm_PLOT3DLibEnd(lib);
  return 0;
}
