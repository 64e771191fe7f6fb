#include "vdm/vdm_MarcLib.h"

#include "vdm/vdm_MarcLib_p.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <cstring>
#include <new>

namespace {

constexpr int kMarcType = 27;

template <typename T>
void MarcEndEach(vsy_HashTable* table, void (*end)(T*))
{
  if (!table) return;
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) break;
    end(static_cast<T*>(data));
  }
  vsy_HashTableEnd(table);
}

}  // namespace

extern "C" {

vdm_MarcLib* vdm_MarcLibBegin(void)
{
  auto* p = static_cast<vdm_MarcLib*>(vsy_Malloc(sizeof(vdm_MarcLib)));
  vdm_MarcLibConstruct(p);
  if (p && !p->library) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_MarcLibEnd(vdm_MarcLib* p)
{
  if (!p) return;
  vdm_MarcLibDestruct(p);
  vsy_Free(p);
}

void vdm_MarcLibConstruct(vdm_MarcLib* p)
{
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kMarcType,
                             "MarcLib"))
    return;
  p->gprop = vis_GPropBegin();
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->elemsets = vsy_HashTableBegin();
  p->elemsetnames = vsy_DictionaryBegin();
  p->nodesets = vsy_HashTableBegin();
  p->nodesetnames = vsy_DictionaryBegin();
  p->csys = vsy_HashTableBegin();
  p->asurf = vsy_HashTableBegin();
  p->cpair = vsy_HashTableBegin();
  p->post = new (std::nothrow) vdm_MarcLibPost;
  if (!p->gprop || !p->nodeids || !p->elemids || !p->elemsets || !p->elemsetnames || !p->nodesets ||
      !p->nodesetnames || !p->csys || !p->asurf || !p->cpair || !p->post) {
    vdm_MarcLibDestruct(p);
    p->library = nullptr;
    return;
  }
  vis_GPropSetValuec(p->gprop, 5, "Marc");
  vis_GPropSetValuei(p->gprop, 2, kMarcType);
  p->dim = 3;
  p->numdomain = 1;
  p->curdomain = 1;
  p->current = p;
  std::memset(p->title, ' ', 80);
  p->title[80] = 0;
  p->post->domains.resize(1);
}

void vdm_MarcLibDestruct(vdm_MarcLib* p)
{
  vis_GPropEnd(p->gprop);
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  MarcEndEach<vis_IdTran>(p->elemsets, vis_IdTranEnd);
  MarcEndEach<vis_IdTran>(p->nodesets, vis_IdTranEnd);
  vsy_DictionaryEnd(p->elemsetnames);
  vsy_DictionaryEnd(p->nodesetnames);
  MarcEndEach<vis_CoordSys>(p->csys, vis_CoordSysEnd);
  MarcEndEach<vis_ASurf>(p->asurf, vis_ASurfEnd);
  MarcEndEach<vis_CPair>(p->cpair, vis_CPairEnd);
  delete p->post;
  p->gprop = nullptr;
  p->nodeids = p->elemids = nullptr;
  p->elemsets = p->nodesets = p->csys = p->asurf = p->cpair = nullptr;
  p->elemsetnames = p->nodesetnames = nullptr;
  p->post = nullptr;
  if (p->library) {
    // A part parsed but never opened still owns the mesh it built.
    if (!p->frame.open) vdm_LibFrameRelease(&p->frame);
    vdm_LibFrameDestruct(&p->frame);
  }
}

int vdm_MarcLibError(vdm_MarcLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

}  // extern "C"
