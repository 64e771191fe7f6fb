#include "vis/vis_GridFun.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

struct vis_GridFun {
  int ierr;
  void* obj;
  vis_GridFunSlot slot[31];
};

using vsy_record::reportInt;

extern "C" {

vis_GridFun* vis_GridFunBegin(void)
{
  vis_GridFun* p = static_cast<vis_GridFun*>(vsy_Malloc(sizeof(vis_GridFun)));
  vis_GridFunConstruct(p);
  return p;
}

void vis_GridFunConstruct(vis_GridFun* p)
{
  if (!p) {
    vsy_ErrorReport("GridFun", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  p->ierr = 0;
  p->obj = nullptr;
  vis_GridFunInit(p);
}

void vis_GridFunDestruct(vis_GridFun* p)
{
  p->ierr = 0;
}

void vis_GridFunEnd(vis_GridFun* p)
{
  if (!p) return;
  vis_GridFunDestruct(p);
  vsy_Free(p);
}

int vis_GridFunError(vis_GridFun* p)
{
  if (p->slot[19]) {
    const int e = reinterpret_cast<int (*)(void*)>(p->slot[19])(p->obj);
    if (e != 0) return e;
  }
  return vsy_record::takeError(p);
}

void vis_GridFunInit(vis_GridFun* p)
{
  for (vis_GridFunSlot& f : p->slot) f = nullptr;
}

void vis_GridFunSet(vis_GridFun* p, int code, vis_GridFunSlot func)
{
  if (code < 1 || code > 30) {
    reportInt(p, "vis_GridFunSet", SYS_ERROR_ENUM, "type= %d", code);
    return;
  }
  p->slot[code] = func;
}

void vis_GridFunGet(vis_GridFun* p, int code, vis_GridFunSlot* func)
{
  if (code < 1 || code > 30) {
    reportInt(p, "vis_GridFunGet", SYS_ERROR_ENUM, "type= %d", code);
    return;
  }
  *func = p->slot[code];
}

void vis_GridFunSetObj(vis_GridFun* p, void* object)
{
  p->obj = object;
}

void vis_GridFunGetObj(vis_GridFun* p, void** object)
{
  *object = p->obj;
}

void vis_GridFunCopy(vis_GridFun* p, vis_GridFun* from)
{
  if (p == from) return;
  p->obj = from->obj;
  for (int i = 0; i < 31; ++i) p->slot[i] = from->slot[i];
}

}  // extern "C"
