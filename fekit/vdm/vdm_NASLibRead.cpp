// The dataset reader's entry: the dataset, its locator and the buffer made
// ready before the reader of its kind decodes the values.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vsy/vsy_Error.h"

extern "C" {

void vdm_NASLib_ReadDataset(vdm_NASLib* lib, int idst, int ncols, const int* cols, void* data)
{
  static const char* const fn = "vdm_NASLibReadDataset";
  (void)ncols;
  (void)cols;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  void* user = nullptr;
  if (ds) vdm_DatasetGetPtr(ds, &user);
  if (!user) {
    vdm_LibFrameFailInt(&lib->frame, fn, SYS_ERROR_OPERATION, "idst= %d", idst);
    return;
  }
  // Zeros, or the undefined value in undefined mode, where the table holds
  // nothing for an entity.
  vdm_LibFrameClearData(&lib->frame, idst, data);
  uint64_t position = 0;
  int kind = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
  vdm_NASDataLocGet(static_cast<vdm_NASDataLoc*>(user), &position, &kind, &p1, &p2, &p3, &p4, &p5);
  // The readers of the table kinds join with their scanners; until then no
  // kind is known.
  vdm_LibFrameFailInt(&lib->frame, fn, SYS_ERROR_OPERATION, "idst= %d", idst);
}

}  // extern "C"
