#include "vsy/vsy_IntHash.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_KeyHash_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"  // vsy_GrowSize
#include "vsy/vsy_OpenHash_p.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdio>
#include <cstring>

namespace {

struct IntSlot {
  int key;
  int value;
};

}  // namespace

struct vsy_IntHash {
  int ierr;
  int cursor;
  int numelt;
  int highwater;
  int vsize;
  IntSlot* slots;
  int nullval;
  int freekey;
  char* name;
};

namespace {

using vsy_record::report;

IntSlot* allocIntSlots(int size, int nullval)
{
  auto* s = static_cast<IntSlot*>(vsy_Malloc(sizeof(IntSlot) * static_cast<size_t>(size)));
  if (!s) return nullptr;
  for (int i = 0; i < size; ++i) {
    s[i].key = 0;
    s[i].value = nullval;
  }
  return s;
}

// The slot holding key, or the first empty slot of its probe (found false);
// -1 when every slot is taken by other keys.
int probe(const vsy_IntHash* p, int key, bool* found)
{
  auto see = [p, key](int h) {
    const IntSlot& s = p->slots[h];
    if (s.value == p->nullval) return vsy_openhash::kEnd;
    return s.key == key ? vsy_openhash::kMatch : vsy_openhash::kOther;
  };
  return vsy_openhash::insert(vsy_keyhash::intSlot(key, p->vsize), p->vsize, see,
                              vsy_openhash::Linear{p->vsize}, found);
}

void expand(vsy_IntHash* p)
{
  int newsize = 0;
  vsy_GrowSize(p->vsize, &newsize);
  IntSlot* news = allocIntSlots(newsize, p->nullval);
  if (!news) {
    report(p, "vsy_IntHash_Expand", SYS_ERROR_MEMORY, "");
    return;
  }
  vsy_openhash::regrow(p, news, newsize, 0, [p](const IntSlot* old, int i) {
    if (old[i].value == p->nullval) return false;
    bool found;
    p->slots[probe(p, old[i].key, &found)] = old[i];
    return true;
  });
}

}  // namespace

extern "C" {

vsy_IntHash* vsy_IntHashBegin(void)
{
  auto* p = static_cast<vsy_IntHash*>(vsy_Malloc(sizeof(vsy_IntHash)));
  if (!p) {
    vsy_ErrorReport("IntHash", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->cursor = 0;
  p->numelt = 0;
  p->highwater = 0;
  p->vsize = 0;
  p->slots = nullptr;
  p->nullval = 0;
  p->freekey = 1;
  p->name = nullptr;
  return p;
}

void vsy_IntHashEnd(vsy_IntHash* p)
{
  if (!p) return;
  vsy_Free(p->slots);
  vsy_Free(p->name);
  vsy_Free(p);
}

int vsy_IntHashError(vsy_IntHash* p)
{
  return vsy_record::takeError(p);
}

void vsy_IntHashDef(vsy_IntHash* p, int n)
{
  vsy_openhash::drop(p);
  p->cursor = 0;
  if (n < 5) n = 5;
  IntSlot* s = n > 0x3ffffffe ? nullptr : allocIntSlots(2 * n + 1, p->nullval);
  if (!s) {
    vsy_record::reportInt(p, "vsy_IntHashDef", SYS_ERROR_MEMORY, "nument= %d", n);
    return;
  }
  vsy_openhash::adopt(p, s, 2 * n + 1);
}

void vsy_IntHashSetParami(vsy_IntHash* p, int type, int value)
{
  if (type != 1) {
    vsy_record::reportInt(p, "vsy_IntHashSetParami", SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  p->nullval = value;
}

void vsy_IntHashCount(vsy_IntHash* p, int* count)
{
  *count = p->numelt;
}

void vsy_IntHashHighWater(vsy_IntHash* p, int* highwater)
{
  *highwater = p->highwater;
}

void vsy_IntHashMaxKey(vsy_IntHash* p, int* maxkey)
{
  int m = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].value != p->nullval && p->slots[i].key > m) m = p->slots[i].key;
  *maxkey = m;
}

void vsy_IntHashAllKeys(vsy_IntHash* p, int* keys)
{
  int n = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].value != p->nullval && p->slots[i].key != 0) keys[n++] = p->slots[i].key;
}

void vsy_IntHashInsert(vsy_IntHash* p, int key, int value)
{
  char msg[64];
  if (value == p->nullval) {
    std::snprintf(msg, sizeof msg, "key= %d, value= %d", key, value);
    report(p, "vsy_IntHashInsert", SYS_ERROR_VALUE, msg);
    return;
  }
  if (!p->slots) {
    vsy_IntHashDef(p, 0);
    if (!p->slots) return;
  }
  bool found;
  int s = probe(p, key, &found);
  if (s < 0) {
    vsy_record::reportInt(p, "vsy_IntHashInsert", SYS_ERROR_COMPUTE, "key= %d", key);
    return;
  }
  p->slots[s].key = key;
  p->slots[s].value = value;
  if (!found && ++p->numelt > p->highwater) expand(p);
}

void vsy_IntHashLookup(vsy_IntHash* p, int key, int* value)
{
  if (!p->slots) {
    *value = p->nullval;
    return;
  }
  bool found;
  int s = probe(p, key, &found);
  *value = found ? p->slots[s].value : p->nullval;
}

void vsy_IntHashClear(vsy_IntHash* p)
{
  for (int i = 0; i < p->vsize; ++i) {
    p->slots[i].key = 0;
    p->slots[i].value = p->nullval;
  }
  p->numelt = 0;
  p->cursor = 0;
}

void vsy_IntHashFreeKey(vsy_IntHash* p, int* key)
{
  int k = p->freekey;
  for (;;) {
    int v;
    vsy_IntHashLookup(p, k, &v);
    if (v == p->nullval || k == 0x7fffffff) break;
    ++k;
  }
  p->freekey = k;
  *key = k;
}

void vsy_IntHashInitIter(vsy_IntHash* p)
{
  p->cursor = 0;
}

void vsy_IntHashNextIter(vsy_IntHash* p, int* key, int* value)
{
  while (p->cursor < p->vsize) {
    const IntSlot& s = p->slots[p->cursor++];
    if (s.value != p->nullval) {
      *key = s.key;
      *value = s.value;
      return;
    }
  }
  *key = 0;
  *value = p->nullval;
}

void vsy_IntHashSetName(vsy_IntHash* p, const char* name)
{
  if (!p->name) {
    p->name = static_cast<char*>(vsy_Malloc(81));
    if (!p->name) {
      report(p, "vsy_IntHashSetName", SYS_ERROR_MEMORY, "");
      return;
    }
  }
  std::strncpy(p->name, name ? name : "", 80);
  p->name[80] = '\0';
}

void vsy_IntHashGetName(vsy_IntHash* p, char* name)
{
  std::strcpy(name, p->name ? p->name : "");
}

void vsy_IntHashPrint(vsy_IntHash* p)
{
  vsy_openhash::printHead("IntHash", p);
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].value != p->nullval)
      std::fprintf(vsy_GetPrintFile(), "i= %d, key= %d, val= %d\n", i, p->slots[i].key,
                   p->slots[i].value);
}

}  // extern "C"
