// Patran files of arbitrary bytes through the kit's library: the input (its first byte the
// settings: double-precision coordinates, mode 2, a result file, elemental, two chosen
// columns) is opened as a neutral file, or as a result file onto a lent mesh of 64 nodes and
// 64 elements, and every dataset read whole, then the library is closed and ended. An open
// neutral library may hold no more nodes and elements than its file has lines.
#include "vdm/vdm_PatLib.h"

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Nodes and elements with ids 1..64, as a neutral read leaves them.
vis_Connect* LentMesh()
{
  vis_Connect* mesh = vis_ConnectBegin();
  if (!mesh) return nullptr;
  vis_ConnectDef(mesh, 64, 64);
  for (int i = 1; i <= 64; ++i) {
    const double xyz[3] = {double(i), 0, 0};
    const int nodes[1] = {i};
    vis_ConnectSetCoordsdv(mesh, i, xyz);
    vis_ConnectSetNodeAssoc(mesh, 10, i, i);
    vis_ConnectSetTopology(mesh, i, 0, 0, 0, 0);
    vis_ConnectSetElemNode(mesh, i, nodes);
    vis_ConnectSetElemAssoc(mesh, 10, i, i);
  }
  return mesh;
}

}  // namespace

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
  const bool result = settings & 4;
  vis_Connect* lent = result ? LentMesh() : nullptr;
  if (result) {
    vdm_PatLibSetResultType(lib, settings & 8 ? 3 : 2, 1, settings & 8 ? -2 : 0);
    const int cols[2] = {4, 1};
    if (settings & 16) vdm_PatLibSetResultCols(lib, 2, cols);
    vdm_PatLibSetConnect(lib, lent);
  }
  vdm_PatLibOpen(lib, 0, path.c_str(), result ? 4 : 20);
  const int code = vdm_PatLibError(lib);
  int numnode = 0, numelem = 0;
  vdm_PatLibGetNumEntities(lib, 1, &numnode);
  vdm_PatLibGetNumEntities(lib, 4, &numelem);
  const int64_t lines = int64_t(std::count(data + 1, data + size, '\n')) + 1;
  if (code == 0 && !result) fuzz::Require(int64_t(numnode) + numelem <= lines);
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
    // A lent mesh stays the lender's, mode 2 or not.
    if (kept == lent) kept = nullptr;
  }
  vdm_PatLibClose(lib);
  (void)vdm_PatLibError(lib);
  vdm_PatLibEnd(lib);
  vis_ConnectEnd(kept);
  vis_ConnectEnd(lent);
  return 0;
}
