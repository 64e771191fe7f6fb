// The dataset the results scan catalogued for a field output, found by its first output
// row and the position kind of its catalogue entry, for the tests that read what an open
// database holds.
#pragma once

#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"

#include <cstdint>
#include <string>

namespace odbtest {

// The index of the dataset reading output at kind, -1 without one.
inline int ScannedDataset(vdm_ABALib* p, const char* output, int kind)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, i, &ds);
    void* loc = nullptr;
    vdm_DatasetGetPtr(ds, &loc);
    if (!loc) continue;
    auto* l = static_cast<vdm_ABALocator*>(loc);
    int step = 0, frame = 0, k = 0, section = 0, row = 0, v7 = 0, stride = 0, v9 = 0;
    int64_t unused = 0;
    vdm_ABALocatorInq(l, &step, &unused, &frame, &k, &section, &row, &v7, &stride, &v9);
    char comp[256] = {0};
    int first = 0, further = 0, combine = 0;
    vdm_ABALocatorGetComp(l, 1, comp, &first, &further, &combine);
    if (k == kind && std::string(comp) == output) return i;
  }
  return -1;
}

// Its name, empty without one.
inline std::string ScannedDatasetName(vdm_ABALib* p, const char* output, int kind)
{
  const int idst = ScannedDataset(p, output, kind);
  if (idst < 0) return "";
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  char name[256] = {0};
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  return name;
}

}  // namespace odbtest
