#include "vsy/vsy_IntDict.h"

#include "vsy/vsy_Dict_p.h"
#include "vsy/vsy_PrintFile.h"

struct vsy_IntDict : vsy_DictRecord<int> {};

namespace {

const vsy_DictNames kIntDictNames = {"vsy_IntDict_Alloc", "vsy_IntDictDef", "vsy_IntDictInsert",
                                     "vsy_IntDict_Expand", "vsy_IntDictInitIterOrder"};

}  // namespace

extern "C" {

vsy_IntDict* vsy_IntDictBegin(void)
{
  auto* p = static_cast<vsy_IntDict*>(vsy_Malloc(sizeof(vsy_IntDict)));
  if (!p) {
    vsy_ErrorReport("IntDict", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  vsy_dict::construct<int>(p, 0);
  return p;
}

void vsy_IntDictEnd(vsy_IntDict* p)
{
  if (!p) return;
  vsy_dict::destruct<int>(p);
  vsy_Free(p);
}

int vsy_IntDictError(vsy_IntDict* p)
{
  return vsy_record::takeError(p);
}

void vsy_IntDictDef(vsy_IntDict* p, int n)
{
  vsy_dict::def<int>(p, n, kIntDictNames);
}

void vsy_IntDictCount(vsy_IntDict* p, int* count)
{
  *count = p->numelt;
}

void vsy_IntDictHighWater(vsy_IntDict* p, int* highwater)
{
  *highwater = p->highwater;
}

void vsy_IntDictInsert(vsy_IntDict* p, const char* name, int value)
{
  if (value == p->nullval) {
    char msg[128];
    std::snprintf(msg, sizeof msg, "name= %s, value= %d", name, value);
    vsy_record::report(p, "vsy_IntDictInsert", SYS_ERROR_VALUE, msg);
    return;
  }
  vsy_dict::insert<int>(p, name, value, kIntDictNames);
}

void vsy_IntDictLookup(vsy_IntDict* p, const char* name, int* value)
{
  int s = vsy_dict::find<int>(p, name);
  *value = s < 0 ? p->nullval : p->slots[s].value;
}

void vsy_IntDictClear(vsy_IntDict* p)
{
  vsy_dict::clear<int>(p);
}

void vsy_IntDictInitIter(vsy_IntDict* p)
{
  vsy_dict::freeSorted<int>(p);
  p->cursor = 0;
}

void vsy_IntDictInitIterOrder(vsy_IntDict* p)
{
  vsy_dict::initIterOrder<int>(p, kIntDictNames);
}

void vsy_IntDictNextIter(vsy_IntDict* p, const char** name, int* value)
{
  vsy_dict::nextIter<int>(p, name, value);
}

void vsy_IntDictPrint(vsy_IntDict* p)
{
  vsy_openhash::printHead("IntDict", p);
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].state == vsy_DictLive)
      std::fprintf(vsy_GetPrintFile(), "i= %d, name= %s, v= %d\n", i, p->slots[i].name,
                   p->slots[i].value);
}

}  // extern "C"
