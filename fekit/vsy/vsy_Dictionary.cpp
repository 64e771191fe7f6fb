/*
 * Serves a name-to-pointer hash table to C callers by handing most of the work to the void*
 * instance of the vsy_dict templates. Lookup, Remove, ForEach and Print reach into the slots
 * themselves, going by the index from find or by a slot's state. kDictNames goes along with the
 * calls that may have to report under this type's function names.
 */
#include "vsy/vsy_Dictionary.h"

#include "vsy/vsy_Dict_p.h"
#include "vsy/vsy_PrintFile.h"

struct vsy_Dictionary : vsy_DictRecord<void*> {};

namespace {

const vsy_DictNames kDictNames = {"vsy_Dictionary_Alloc", "vsy_DictionaryDef",
                                  "vsy_DictionaryInsert", "vsy_Dictionary_Expand",
                                  "vsy_DictionaryInitIterOrder"};

}  // namespace

extern "C" {

vsy_Dictionary* vsy_DictionaryBegin(void)
{
  auto* p = static_cast<vsy_Dictionary*>(vsy_Malloc(sizeof(vsy_Dictionary)));
  if (!p) {
    vsy_ErrorReport("Dictionary", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // The memory comes raw from vsy_Malloc, so the record must be set up before another call uses
  // it.
  vsy_dict::construct<void*>(p, nullptr);
  return p;
}

void vsy_DictionaryEnd(vsy_Dictionary* p)
{
  if (!p) return;
  vsy_dict::destruct<void*>(p);
  vsy_Free(p);
}

int vsy_DictionaryError(vsy_Dictionary* p)
{
  return vsy_record::takeError(p);
}

void vsy_DictionaryDef(vsy_Dictionary* p, int n)
{
  vsy_dict::def<void*>(p, n, kDictNames);
}

void vsy_DictionarySetParami(vsy_Dictionary* p, int type, int value)
{
  // Type 3, say, is reported as "type= 3" and nocase keeps its value.
  if (type != 2) {
    vsy_record::reportInt(p, "vsy_DictionarySetParami", SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  p->nocase = value;
}

void vsy_DictionaryCount(vsy_Dictionary* p, int* count)
{
  *count = p->numelt;
}

void vsy_DictionaryHighWater(vsy_Dictionary* p, int* highwater)
{
  *highwater = p->highwater;
}

void vsy_DictionaryInsert(vsy_Dictionary* p, const char* name, void* data)
{
  vsy_dict::insert<void*>(p, name, data, kDictNames);
}

void vsy_DictionaryLookup(vsy_Dictionary* p, const char* name, void** data)
{
  int s = vsy_dict::find<void*>(p, name);
  *data = s < 0 ? p->nullval : p->slots[s].value;
}

void vsy_DictionaryRemove(vsy_Dictionary* p, const char* name)
{
  // A dictionary without slots is given a table here first; if that fails, there is nothing to
  // search.
  if (!p->slots) {
    vsy_dict::def<void*>(p, 0, kDictNames);
    if (!p->slots) return;
  }
  int s = vsy_dict::find<void*>(p, name);
  if (s < 0) return;
  vsy_Free(p->slots[s].name);
  p->slots[s].name = nullptr;
  p->slots[s].value = p->nullval;
  // The slot is marked removed rather than empty because, in open addressing, the probe path of
  // another name may lead through it.
  p->slots[s].state = vsy_DictRemoved;
  --p->numelt;
}

void vsy_DictionaryClear(vsy_Dictionary* p)
{
  vsy_dict::clear<void*>(p);
}

void vsy_DictionaryInitIter(vsy_Dictionary* p)
{
  // With the sorted list of an earlier InitIterOrder gone, NextIter walks in slot order again.
  vsy_dict::freeSorted<void*>(p);
  p->cursor = 0;
}

void vsy_DictionaryInitIterOrder(vsy_Dictionary* p)
{
  vsy_dict::initIterOrder<void*>(p, kDictNames);
}

void vsy_DictionaryNextIter(vsy_Dictionary* p, const char** name, void** data)
{
  vsy_dict::nextIter<void*>(p, name, data);
}

void vsy_DictionaryForEach(vsy_Dictionary* p, void (*func)(void*))
{
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].state == vsy_DictLive && p->slots[i].value) func(p->slots[i].value);
}

void vsy_DictionaryPrint(vsy_Dictionary* p)
{
  vsy_openhash::printHead("Dictionary", p);
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].state == vsy_DictLive)
      std::fprintf(vsy_GetPrintFile(), "i= %d, name= %s, p= %p\n", i, p->slots[i].name,
                   p->slots[i].value);
}

}  // extern "C"
