#include "vsy/vsy_HashTable.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_KeyHash_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"  // vsy_GrowSize
#include "vsy/vsy_OpenHash_p.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"  // vsy_SortIntWithInt for ordered iteration

namespace {

// A slot with key 0 is empty or removed; key 0 itself lives in the record.
// The removed mark sits in the slot's padding, so a probe touches one line.
struct HashSlot {
  int key;
  int removed;
  void* data;
};

}  // namespace

struct vsy_HashTable {
  int ierr;
  int cursor;
  int numsorted;
  int* sortedkeys;
  int* sortedslots;
  int numelt;
  int highwater;
  int vsize;
  int haszero;
  void* zerodata;
  HashSlot* slots;
  void* defptr;
};

namespace {

using vsy_record::report;

void freeSorted(vsy_HashTable* p)
{
  vsy_Free(p->sortedkeys);
  vsy_Free(p->sortedslots);
  p->sortedkeys = nullptr;
  p->sortedslots = nullptr;
  p->numsorted = 0;
}

HashSlot* allocHashSlots(int size, void* defptr)
{
  auto* slots = static_cast<HashSlot*>(vsy_Malloc(sizeof(HashSlot) * static_cast<size_t>(size)));
  if (!slots) return nullptr;
  for (int i = 0; i < size; ++i) {
    slots[i].key = 0;
    slots[i].removed = 0;
    slots[i].data = defptr;
  }
  return slots;
}

// What the probe of key (not 0) meets at slot h.
vsy_openhash::Seen seen(const vsy_HashTable* p, int key, int h)
{
  const HashSlot& s = p->slots[h];
  if (s.key == key) return vsy_openhash::kMatch;
  if (s.key != 0) return vsy_openhash::kOther;
  return s.removed ? vsy_openhash::kFree : vsy_openhash::kEnd;
}

// Search probe: the slot holding key (not 0), or -1.
int findSlot(const vsy_HashTable* p, int key)
{
  return vsy_openhash::find(
      vsy_keyhash::intSlot(key, p->vsize), p->vsize, [p, key](int h) { return seen(p, key, h); },
      vsy_openhash::Linear{p->vsize});
}

int insertSlot(const vsy_HashTable* p, int key, bool* found)
{
  return vsy_openhash::insert(
      vsy_keyhash::intSlot(key, p->vsize), p->vsize, [p, key](int h) { return seen(p, key, h); },
      vsy_openhash::Linear{p->vsize}, found);
}

void expand(vsy_HashTable* p)
{
  int newsize = 0;
  vsy_GrowSize(p->vsize, &newsize);
  HashSlot* news = allocHashSlots(newsize, p->defptr);
  if (!news) {
    report(p, "vsy_HashTable_Expand", SYS_ERROR_MEMORY, "");
    return;
  }
  vsy_openhash::regrow(p, news, newsize, p->haszero ? 1 : 0, [p](const HashSlot* old, int i) {
    if (old[i].key == 0) return false;
    bool found;
    p->slots[insertSlot(p, old[i].key, &found)] = old[i];
    return true;
  });
}

bool ensureSlots(vsy_HashTable* p)
{
  if (!p->slots) vsy_HashTableDef(p, 0);
  return p->slots != nullptr;
}

}  // namespace

extern "C" {

vsy_HashTable* vsy_HashTableBegin(void)
{
  auto* p = static_cast<vsy_HashTable*>(vsy_Malloc(sizeof(vsy_HashTable)));
  if (!p) {
    vsy_ErrorReport("HashTable", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->cursor = -1;
  p->numsorted = 0;
  p->sortedkeys = nullptr;
  p->sortedslots = nullptr;
  p->numelt = 0;
  p->highwater = 0;
  p->vsize = 0;
  p->haszero = 0;
  p->defptr = nullptr;
  p->zerodata = p->defptr;
  p->slots = nullptr;
  return p;
}

void vsy_HashTableEnd(vsy_HashTable* p)
{
  if (!p) return;
  vsy_Free(p->slots);
  freeSorted(p);
  vsy_Free(p);
}

int vsy_HashTableError(vsy_HashTable* p)
{
  return vsy_record::takeError(p);
}

void vsy_HashTableDef(vsy_HashTable* p, int n)
{
  vsy_openhash::drop(p);
  freeSorted(p);
  p->haszero = 0;
  p->zerodata = p->defptr;
  p->cursor = -1;
  if (n < 5) n = 5;
  // 2n+1 slots; beyond this size the slot count would not fit an int.
  HashSlot* s = n > 0x3ffffffe ? nullptr : allocHashSlots(2 * n + 1, p->defptr);
  if (!s) {
    vsy_record::reportInt(p, "vsy_HashTableDef", SYS_ERROR_MEMORY, "nument= %d", n);
    return;
  }
  vsy_openhash::adopt(p, s, 2 * n + 1);
}

void vsy_HashTableCount(vsy_HashTable* p, int* count)
{
  *count = p->numelt;
}

void vsy_HashTableHighWater(vsy_HashTable* p, int* highwater)
{
  *highwater = p->highwater;
}

void vsy_HashTableMaxKey(vsy_HashTable* p, int* maxkey)
{
  int m = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key > m) m = p->slots[i].key;
  *maxkey = m;
}

void vsy_HashTableAllKeys(vsy_HashTable* p, int* keys)
{
  int n = 0;
  if (p->haszero) keys[n++] = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key != 0) keys[n++] = p->slots[i].key;
}

void vsy_HashTableInsert(vsy_HashTable* p, int key, void* data)
{
  if (!ensureSlots(p)) return;
  if (key == 0) {
    p->zerodata = data;
    if (!p->haszero) {
      p->haszero = 1;
      ++p->numelt;
    }
    return;
  }
  bool found;
  int s = insertSlot(p, key, &found);
  if (s < 0) {
    vsy_record::reportInt(p, "vsy_HashTableInsert", SYS_ERROR_OPERATION, "Slot search, key= %d",
                          key);
    return;
  }
  p->slots[s].data = data;
  if (found) return;
  p->slots[s].key = key;
  p->slots[s].removed = 0;
  if (++p->numelt > p->highwater) expand(p);
}

void vsy_HashTableLookup(vsy_HashTable* p, int key, void** data)
{
  if (key == 0) {
    *data = p->haszero ? p->zerodata : p->defptr;
    return;
  }
  if (!p->slots) {
    *data = p->defptr;
    return;
  }
  int s = findSlot(p, key);
  *data = s < 0 ? p->defptr : p->slots[s].data;
}

void vsy_HashTableRemove(vsy_HashTable* p, int key)
{
  if (!ensureSlots(p)) return;
  if (key == 0) {
    if (p->haszero) {
      p->haszero = 0;
      p->zerodata = p->defptr;
      --p->numelt;
    }
    return;
  }
  int s = findSlot(p, key);
  if (s < 0) return;
  p->slots[s].key = 0;
  p->slots[s].data = p->defptr;
  p->slots[s].removed = 1;
  --p->numelt;
}

void vsy_HashTableClear(vsy_HashTable* p)
{
  for (int i = 0; i < p->vsize; ++i) {
    p->slots[i].key = 0;
    p->slots[i].data = p->defptr;
    p->slots[i].removed = 0;
  }
  p->numelt = 0;
  p->haszero = 0;
  p->zerodata = p->defptr;
  freeSorted(p);
  p->cursor = -1;
}

void vsy_HashTableInitIter(vsy_HashTable* p)
{
  p->cursor = -1;
}

void vsy_HashTableInitIterOrder(vsy_HashTable* p)
{
  freeSorted(p);
  p->cursor = -1;
  int n = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key != 0) ++n;
  if (n == 0) return;
  p->sortedkeys = static_cast<int*>(vsy_Malloc(sizeof(int) * static_cast<size_t>(n)));
  p->sortedslots = static_cast<int*>(vsy_Malloc(sizeof(int) * static_cast<size_t>(n)));
  if (!p->sortedkeys || !p->sortedslots) {
    freeSorted(p);
    report(p, "vsy_HashTableInitIterOrder", SYS_ERROR_MEMORY, "");
    return;
  }
  n = 0;
  for (int i = 0; i < p->vsize; ++i) {
    if (p->slots[i].key == 0) continue;
    p->sortedkeys[n] = p->slots[i].key;
    p->sortedslots[n] = i;
    ++n;
  }
  p->numsorted = n;
  vsy_SortIntWithInt(n, p->sortedkeys, p->sortedslots);
}

void vsy_HashTableNextIter(vsy_HashTable* p, int* key, void** data)
{
  if (p->cursor < 0) {
    p->cursor = 0;
    if (p->haszero) {
      *key = 0;
      *data = p->zerodata;
      return;
    }
  }
  if (p->sortedkeys) {
    if (p->cursor < p->numsorted) {
      int s = p->sortedslots[p->cursor++];
      *key = p->slots[s].key;
      *data = p->slots[s].data;
      return;
    }
    freeSorted(p);
    p->cursor = p->vsize;
  } else {
    while (p->cursor < p->vsize) {
      const HashSlot& s = p->slots[p->cursor++];
      if (s.key != 0) {
        *key = s.key;
        *data = s.data;
        return;
      }
    }
  }
  *key = 0;
  *data = p->defptr;
}

void vsy_HashTableForEach(vsy_HashTable* p, void (*func)(void*))
{
  if (p->haszero && p->zerodata) func(p->zerodata);
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key != 0 && p->slots[i].data) func(p->slots[i].data);
}

}  // extern "C"
