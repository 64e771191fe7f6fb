// Binary Tecplot files of arbitrary bytes through the kit's Tecplot library: the first
// byte gives the settings (double-precision coordinates, polygons and polyhedra turned into
// standard elements, a lent mesh holding two nodes; bit 8 writes the model read back as a
// Tecplot file, bit 16 grouped by part), the rest is the file. The file is opened, every
// dataset it declares is read whole, the model is written when asked and the library is
// closed. A failure must leave a code; an open library holds no more nodes and elements than
// the file has bytes (beside a lent mesh's own).
#include "vdm/vdm_TecplotLib.h"

#include "FuzzFile.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Model.h"
#include "FuzzKit.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_MemUtil.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  fuzz::QuietKitErrors();
  const int settings = data[0];
  const std::string& path = fuzz::ScratchFile("tecplotlib");
  if (!fuzz::WriteScratch(path, data + 1, size - 1)) return 0;
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  if (!lib) return 0;
  vis_Connect* lent = nullptr;
  if (settings & 4) {
    lent = vis_ConnectBegin();
    vis_ConnectDef(lent, 0, 0);
    const double x[3] = {0, 0, 0};
    vis_ConnectSetCoordsdv(lent, 1, x);
    vis_ConnectSetCoordsdv(lent, 2, x);
    vdm_TecplotLibSetConnect(lib, lent);
  }
  vdm_TecplotLibSetFlags(lib, (settings & 1 ? 0x10 : 0) | (settings & 2 ? 0x20000 : 0));
  vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
  const int ierr = vdm_TecplotLibError(lib);
  int numnode = 0, numelem = 0;
  vdm_TecplotLibGetNumEntities(lib, 1, &numnode);
  vdm_TecplotLibGetNumEntities(lib, 4, &numelem);
  if (ierr == 0) fuzz::Require(int64_t(numnode) + numelem <= 2 * int64_t(size) + 2);
  int count = 0;
  vdm_TecplotLibGetNumDatasets(lib, &count);
  std::vector<unsigned char> buffer;
  for (int i = 0; i < count; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_TecplotLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    fuzz::Require(lrec >= 0 && lrec <= 64 * int64_t(size) + 400);
    buffer.assign(size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + 16, 0);
    vdm_TecplotLibReadDataset(lib, i, buffer.data());
    (void)vdm_TecplotLibError(lib);
  }
  if ((settings & 8) && ierr == 0 && !lent) {
    // What was read, written again: the model as the kit loads it.
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_LMan* lman = vdm_LManBegin();
    vis_Model* model = vis_ModelBegin();
    vdm_TecplotLib* out = vdm_TecplotLibBegin();
    if (df && lman && model && out) {
      vdm_TecplotLibDataFun(lib, df);
      vdm_LManSetObject(lman, 6003, df);
      vdm_LManLoadModel(lman, model);
      if (vdm_LManError(lman) == 0) {
        vdm_TecplotLibSetStatus(out, 2);
        vdm_TecplotLibSetParami(out, 1, settings & 16 ? 1 : 0);
        vdm_TecplotLibOpen(out, 0, fuzz::ScratchFile("tecplotlib-out").c_str(), 23);
        if (vdm_TecplotLibError(out) == 0) {
          vdm_TecplotLibWriteModel(out, model);
          (void)vdm_TecplotLibError(out);
          vdm_TecplotLibClose(out);
          (void)vdm_TecplotLibError(out);
        }
      }
      vis_ModelDelete(model);
    }
    vdm_TecplotLibEnd(out);
    vis_ModelEnd(model);
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
  }
  vdm_TecplotLibClose(lib);
  (void)vdm_TecplotLibError(lib);
  vdm_TecplotLibEnd(lib);
  vis_ConnectEnd(lent);
  return 0;
}
