#include "vdm/vdm_Dataset.h"

#include "vsy/vsy_Mem.h"

#include <cstring>

struct vdm_Dataset {
  char name[256];
  int nrow, ncol, type;
  void* record;
};

extern "C" {

vdm_Dataset* vdm_DatasetBegin(void)
{
  auto* p = static_cast<vdm_Dataset*>(vsy_Malloc(sizeof(vdm_Dataset)));
  if (p) std::memset(p, 0, sizeof(vdm_Dataset));
  return p;
}

void vdm_DatasetEnd(vdm_Dataset* p)
{
  vsy_Free(p);
}

void vdm_DatasetDef(vdm_Dataset* p, const char* name, int nrow, int ncol, int type)
{
  std::strncpy(p->name, name, sizeof p->name - 1);
  p->name[sizeof p->name - 1] = 0;
  p->nrow = nrow;
  p->ncol = ncol;
  p->type = type;
}

void vdm_DatasetInq(vdm_Dataset* p, char* name, int* nrow, int* ncol, int* type)
{
  std::memcpy(name, p->name, std::strlen(p->name) + 1);
  *nrow = p->nrow;
  *ncol = p->ncol;
  *type = p->type;
}

void vdm_DatasetCopy(vdm_Dataset* p, vdm_Dataset* src)
{
  if (p == src) return;
  std::memcpy(p->name, src->name, sizeof p->name);
  p->nrow = src->nrow;
  p->ncol = src->ncol;
  p->type = src->type;
}

void vdm_DatasetSetPtr(vdm_Dataset* p, void* record)
{
  p->record = record;
}
void vdm_DatasetGetPtr(vdm_Dataset* p, void** record)
{
  *record = p->record;
}

}  // extern "C"
