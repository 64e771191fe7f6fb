// Library datasets: an empty dataset of a writable library that will hold a
// sub-library (a superelement, remesh, cosimulation or tessellation mesh),
// defined inside a group titled by the kind of mesh it holds.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

extern "C" {

void vdm_LManMakeLibDataset(vdm_LMan* p, const char* name, int* idst)
{
  char root[256], user[256], qual[256];
  int hist = 0, iroot = 0, ncomp = 0, comps[VDM_DATASET_MAXCOMP] = {}, imag = 0, section = 0;
  int enttype = 0, subtype = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetParseName(name, root, &hist, &iroot, &ncomp, comps, user, &imag, &section, qual,
                       &enttype, &subtype, &id1, &id2, &id3);
  if (enttype != 6002)
    return vsy_record::report(p, "vdm_LManMakeLibDataset", SYS_ERROR_OPERATION,
                              "Dataset not Library type");
  static const struct {
    const char* root;
    const char* title;
  } kTitles[] = {{"SEMESH", "Superelement Mesh Library"},
                 {"REMESH", "Remesh Library"},
                 {"COMESH", "Cosimulation Mesh Library"},
                 {"GEOMESH", "Geometry Tesselation Mesh Library"}};
  const char* title = "Unknown Library";
  for (const auto& t : kTitles)
    if (std::strcmp(root, t.root) == 0) title = t.title;
  vdm_DataFunBeginGroup(p->datafun, title);
  vdm_DataFunDefDataset(p->datafun, name, 0, 0, 0, 0, idst);
  vdm_DataFunEndGroup(p->datafun);
}

}  // extern "C"
