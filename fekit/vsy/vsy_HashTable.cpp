#include "vsy/vsy_HashTable.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"  // vsy_GrowSize
#include "vsy/vsy_Sort.h"     // vsy_SortIntWithInt for ordered iteration

#include <cstdint>
#include <cstdio>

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

void report(vsy_HashTable* p, const char* name, int code, const char* msg) {
  p->ierr = code;
  vsy_ErrorReport(name, code, msg);
}

// Multiplicative hash in 64 bits: the product of an int and this constant fits.
int slotOf(int key, int size) {
  int64_t h = static_cast<int64_t>(key) * INT64_C(2654435761);
  if (h < 0) h = -h;
  return static_cast<int>(h % size);
}

void freeSorted(vsy_HashTable* p) {
  vsy_Free(p->sortedkeys);
  vsy_Free(p->sortedslots);
  p->sortedkeys = nullptr;
  p->sortedslots = nullptr;
  p->numsorted = 0;
}

bool allocSlots(vsy_HashTable* p, int size) {
  auto* slots = static_cast<HashSlot*>(vsy_Malloc(sizeof(HashSlot) * static_cast<size_t>(size)));
  if (!slots) return false;
  for (int i = 0; i < size; ++i) {
    slots[i].key = 0;
    slots[i].removed = 0;
    slots[i].data = p->defptr;
  }
  p->slots = slots;
  p->vsize = size;
  p->highwater = size / 2;
  return true;
}

void freeSlots(vsy_HashTable* p) {
  vsy_Free(p->slots);
  p->slots = nullptr;
  p->vsize = 0;
  p->highwater = 0;
}

// Search probe: the slot holding key (not 0), or -1.
int findSlot(const vsy_HashTable* p, int key) {
  int h = slotOf(key, p->vsize);
  for (int n = 0; n < p->vsize; ++n) {
    const HashSlot& s = p->slots[h];
    if (s.key == key) return h;
    if (s.key == 0 && !s.removed) return -1;
    if (++h == p->vsize) h = 0;
  }
  return -1;
}

// Insertion probe: the slot of the key (found = true) or the first removed or
// empty slot met before the key's empty end; -1 when the probe ran out.
int insertSlot(const vsy_HashTable* p, int key, bool* found) {
  int h = slotOf(key, p->vsize);
  int firstfree = -1;
  *found = false;
  for (int n = 0; n < p->vsize; ++n) {
    const HashSlot& s = p->slots[h];
    if (s.key == key) {
      *found = true;
      return h;
    }
    if (s.key == 0) {
      if (firstfree < 0) firstfree = h;
      if (!s.removed) break;
    }
    if (++h == p->vsize) h = 0;
  }
  return firstfree;
}

void expand(vsy_HashTable* p) {
  int newsize = 0;
  vsy_GrowSize(p->vsize, &newsize);
  HashSlot* oldslots = p->slots;
  int oldsize = p->vsize;
  int oldhw = p->highwater;
  if (!allocSlots(p, newsize)) {
    p->slots = oldslots;
    p->vsize = oldsize;
    p->highwater = oldhw;
    report(p, "vsy_HashTable_Expand", SYS_ERROR_MEMORY, "");
    return;
  }
  p->numelt = p->haszero ? 1 : 0;
  for (int i = 0; i < oldsize; ++i) {
    if (oldslots[i].key == 0) continue;
    bool found;
    int s = insertSlot(p, oldslots[i].key, &found);
    p->slots[s] = oldslots[i];
    ++p->numelt;
  }
  vsy_Free(oldslots);
}

bool ensureSlots(vsy_HashTable* p) {
  if (!p->slots) vsy_HashTableDef(p, 0);
  return p->slots != nullptr;
}

}  // namespace

extern "C" {

vsy_HashTable* vsy_HashTableBegin(void) {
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

void vsy_HashTableEnd(vsy_HashTable* p) {
  if (!p) return;
  freeSlots(p);
  freeSorted(p);
  vsy_Free(p);
}

int vsy_HashTableError(vsy_HashTable* p) {
  int e = p->ierr;
  p->ierr = 0;
  return e;
}

void vsy_HashTableDef(vsy_HashTable* p, int n) {
  freeSlots(p);
  freeSorted(p);
  p->numelt = 0;
  p->haszero = 0;
  p->zerodata = p->defptr;
  p->cursor = -1;
  if (n < 5) n = 5;
  // 2n+1 slots; beyond this size the slot count would not fit an int.
  if (n > 0x3ffffffe || !allocSlots(p, 2 * n + 1)) {
    char msg[32];
    std::snprintf(msg, sizeof msg, "nument= %d", n);
    report(p, "vsy_HashTableDef", SYS_ERROR_MEMORY, msg);
  }
}

void vsy_HashTableCount(vsy_HashTable* p, int* count) { *count = p->numelt; }

void vsy_HashTableHighWater(vsy_HashTable* p, int* highwater) { *highwater = p->highwater; }

void vsy_HashTableMaxKey(vsy_HashTable* p, int* maxkey) {
  int m = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key > m) m = p->slots[i].key;
  *maxkey = m;
}

void vsy_HashTableAllKeys(vsy_HashTable* p, int* keys) {
  int n = 0;
  if (p->haszero) keys[n++] = 0;
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key != 0) keys[n++] = p->slots[i].key;
}

void vsy_HashTableInsert(vsy_HashTable* p, int key, void* data) {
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
    char msg[48];
    std::snprintf(msg, sizeof msg, "Slot search, key= %d", key);
    report(p, "vsy_HashTableInsert", SYS_ERROR_OPERATION, msg);
    return;
  }
  p->slots[s].data = data;
  if (found) return;
  p->slots[s].key = key;
  p->slots[s].removed = 0;
  if (++p->numelt > p->highwater) expand(p);
}

void vsy_HashTableLookup(vsy_HashTable* p, int key, void** data) {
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

void vsy_HashTableRemove(vsy_HashTable* p, int key) {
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

void vsy_HashTableClear(vsy_HashTable* p) {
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

void vsy_HashTableInitIter(vsy_HashTable* p) { p->cursor = -1; }

void vsy_HashTableInitIterOrder(vsy_HashTable* p) {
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

void vsy_HashTableNextIter(vsy_HashTable* p, int* key, void** data) {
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

void vsy_HashTableForEach(vsy_HashTable* p, void (*func)(void*)) {
  if (p->haszero && p->zerodata) func(p->zerodata);
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].key != 0 && p->slots[i].data) func(p->slots[i].data);
}

}  // extern "C"
