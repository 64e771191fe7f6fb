#include "vdm/vdm_Library.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

struct vdm_Library {
  int ierr;
  int n, cap;
  vdm_Dataset** sets;
};

extern "C" {

vdm_Library* vdm_LibraryBegin(void)
{
  auto* p = static_cast<vdm_Library*>(vsy_Malloc(sizeof(vdm_Library)));
  if (!p) {
    vsy_ErrorReport("Library", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->n = p->cap = 0;
  p->sets = nullptr;
  return p;
}

void vdm_LibraryEnd(vdm_Library* p)
{
  if (!p) return;
  for (int i = 0; i < p->n; ++i) vdm_DatasetEnd(p->sets[i]);
  vsy_Free(p->sets);
  vsy_Free(p);
}

int vdm_LibraryError(vdm_Library* p)
{
  return vsy_record::takeError(p);
}
void vdm_LibraryGetNumDatasets(vdm_Library* p, int* n)
{
  *n = p->n;
}

void vdm_LibraryGetDataset(vdm_Library* p, int index, vdm_Dataset** dataset)
{
  *dataset = nullptr;
  if (index < 0 || index >= p->n)
    return vsy_record::reportInt(p, "vdm_LibraryGetDataset", SYS_ERROR_VALUE, "index= %d", index);
  *dataset = p->sets[index];
}

void vdm_LibraryAddDataset(vdm_Library* p, vdm_Dataset* dataset)
{
  if (p->n == p->cap) {
    const int cap = p->cap ? p->cap * 2 : 16;
    auto* s = static_cast<vdm_Dataset**>(vsy_Realloc(p->sets, sizeof(vdm_Dataset*) * size_t(cap)));
    if (!s) return vsy_record::report(p, "vdm_LibraryAddDataset", SYS_ERROR_MEMORY, "");
    p->sets = s;
    p->cap = cap;
  }
  p->sets[p->n++] = dataset;
}

void vdm_LibraryClearDatasetPtrs(vdm_Library* p, void (*release)(void*))
{
  for (int i = 0; i < p->n; ++i) {
    void* rec = nullptr;
    vdm_DatasetGetPtr(p->sets[i], &rec);
    if (rec && release) release(rec);
    vdm_DatasetSetPtr(p->sets[i], nullptr);
  }
}

}  // extern "C"
