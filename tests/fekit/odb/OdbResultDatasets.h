// Result datasets of an open output database for the tests and benchmarks that read them:
// one defined by hand and catalogued as the results scan catalogues it, and the one the
// scan catalogued for a field output, found by its first output row and the position kind
// of its catalogue entry.
#pragma once

#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbResults_p.h"

#include <cstdint>
#include <string>
#include <vector>

namespace odbtest {

// An element result (subtype 0 element, 1 element node, 12 integration point) of nrow
// values per value set over lrec values, read by its catalogue entry from frame index
// frame of step 1 at kind over the position range, from the outputs in order; its index,
// -1 when the library does not hold it.
inline int DefineElemResult(vdm_ABALib* p, int kind, int subtype, int nrow, int64_t lrec, int frame,
                            const int range[2], const std::vector<const char*>& outputs, int id,
                            int dbl = 0, int complexkind = 0)
{
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefResult(0, 35, 0, nullptr, nullptr, 4, subtype, dbl, complexkind, 0, 0, lrec, nrow,
                       p->odbf.numel, id, 0, 0, &ds);
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  vdm_ABALocatorDef(loc, 1, 0, frame, kind, 0, 0, 0, nrow, 0);
  for (const char* output : outputs) vdm_ABALocatorAddComp(loc, output, 1, 0, 0);
  vdm_ABALocatorSetRange(loc, range);
  char name[256] = {0};
  vdm_DatasetGetName(ds, name);
  vdm_odbAddDataset(p, loc, ds);
  vdm_odbFlushDatasets(p);
  int idst = -1, found = 0;
  vdm_LibrarySearchDataset(p->library, name, 1, &idst, &found);
  return found ? idst : -1;
}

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
