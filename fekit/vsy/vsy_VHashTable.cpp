/*
 * Implements a hash table from keys of two or three ints to caller-owned pointers, with open
 * addressing and linear probing. The probing itself lives in the vsy_openhash templates, which ask
 * seen() what each slot holds; this code supplies the slot layout, the key hash and the storing.
 * Def fixes the key length and allocates the slots, and an Insert into a table without slots calls
 * it with the smallest size. Insert enlarges the table once the live count passes highwater.
 * Iteration, ForEach and Print all scan the slot array in index order.
 */
#include "vsy/vsy_VHashTable.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashSize.h"
#include "vsy/vsy_KeyHash_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_OpenHash_p.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdio>

namespace {

// A removed slot stays distinct from an empty one, because an empty slot ends a probe and would
// hide keys stored further along the same chain.
enum SlotState : int { kEmpty = 0, kLive = 1, kRemoved = 2 };

struct VSlot {
  // With two-int keys the third int is kept at 0.
  int key[3];
  void* data;
  int state;
};

}  // namespace

struct vsy_VHashTable {
  int ierr;
  int cursor;
  // Live entries only; removed slots are not counted.
  int numelt;
  int keylen;  // 0 until defined
  // Live count above which Insert calls expand.
  int highwater;
  // Number of slots; 0 while there is no array, which lets the scanning loops run without testing
  // slots.
  int vsize;
  VSlot* slots;
  // Answer for absent keys and filler for unused slots; Begin sets it to null.
  void* defptr;
};

namespace {

using vsy_record::report;

VSlot* allocVSlots(int size, void* defptr)
{
  auto* s = static_cast<VSlot*>(vsy_Malloc(sizeof(VSlot) * static_cast<size_t>(size)));
  if (!s) return nullptr;
  for (int i = 0; i < size; ++i) {
    s[i].key[0] = s[i].key[1] = s[i].key[2] = 0;
    s[i].data = defptr;
    s[i].state = kEmpty;
  }
  return s;
}

// What the probe of key meets at slot h.
vsy_openhash::Seen seen(const vsy_VHashTable* p, const int* key, int h)
{
  const VSlot& s = p->slots[h];
  if (s.state == kEmpty) return vsy_openhash::kEnd;
  if (s.state == kRemoved) return vsy_openhash::kFree;
  return vsy_keyhash::sameInts(s.key, key, p->keylen) ? vsy_openhash::kMatch : vsy_openhash::kOther;
}

int findSlot(const vsy_VHashTable* p, const int* key)
{
  return vsy_openhash::find(
      vsy_keyhash::intsHash(key, p->keylen, p->vsize), p->vsize,
      [p, key](int h) { return seen(p, key, h); }, vsy_openhash::Linear{p->vsize});
}

int insertSlot(const vsy_VHashTable* p, const int* key, bool* found)
{
  return vsy_openhash::insert(
      vsy_keyhash::intsHash(key, p->keylen, p->vsize), p->vsize,
      [p, key](int h) { return seen(p, key, h); }, vsy_openhash::Linear{p->vsize}, found);
}

void store(vsy_VHashTable* p, int slot, const int* key, void* data)
{
  VSlot& s = p->slots[slot];
  // Only keylen ints are read from the caller, so a two-int key {7, 9} is stored as {7, 9, 0}.
  for (int j = 0; j < 3; ++j) s.key[j] = j < p->keylen ? key[j] : 0;
  s.data = data;
  s.state = kLive;
}

void expand(vsy_VHashTable* p)
{
  int newsize = 0;
  vsy_HashSize(p->vsize, &newsize);
  // The size limit keeps the next size within an int; past it the table is treated as out of
  // memory.
  VSlot* news = p->vsize > 0x3ffffff0 ? nullptr : allocVSlots(newsize, p->defptr);
  if (!news) {
    // The old array is still in place, so the table remains usable, and the next new key tries to
    // grow it again.
    report(p, "vsy_VHashTable_Expand", SYS_ERROR_MEMORY, "");
    return;
  }
  vsy_openhash::regrow(p, news, newsize, 0, [p](const VSlot* old, int i) {
    // Only live entries move, so removed slots disappear when the table grows.
    if (old[i].state != kLive) return false;
    bool found;
    // insertSlot probes p->slots with p->vsize, so this relies on the new array being installed
    // already, while old is the previous one.
    store(p, insertSlot(p, old[i].key, &found), old[i].key, old[i].data);
    return true;
  });
}

}  // namespace

extern "C" {

vsy_VHashTable* vsy_VHashTableBegin(void)
{
  auto* p = static_cast<vsy_VHashTable*>(vsy_Malloc(sizeof(vsy_VHashTable)));
  if (!p) {
    vsy_ErrorReport("VHashTable", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->cursor = 0;
  p->numelt = 0;
  p->keylen = 0;
  p->highwater = 0;
  p->vsize = 0;
  p->slots = nullptr;
  p->defptr = nullptr;
  return p;
}

void vsy_VHashTableEnd(vsy_VHashTable* p)
{
  if (!p) return;
  vsy_Free(p->slots);
  vsy_Free(p);
}

int vsy_VHashTableError(vsy_VHashTable* p)
{
  return vsy_record::takeError(p);
}

void vsy_VHashTableDef(vsy_VHashTable* p, int k, int n)
{
  // Checked before anything is dropped, so a bad key length leaves the table as it was.
  if (k != 2 && k != 3) {
    vsy_record::reportInt(p, "vsy_VHashTableDef", SYS_ERROR_VALUE, "size= %d", k);
    return;
  }
  vsy_openhash::drop(p);
  p->cursor = 0;
  // Set before the allocation, so the key length is known even if that fails and a later Insert
  // can try again.
  p->keylen = k;
  if (n < 5) n = 5;
  int size = 0;
  // For a larger n size stays 0, which ends in the same memory error as a failed allocation.
  if (n <= 0x3ffffff0) vsy_HashSize(n, &size);
  VSlot* s = size > 0 ? allocVSlots(size, p->defptr) : nullptr;
  if (!s) {
    vsy_record::reportInt(p, "vsy_VHashTableDef", SYS_ERROR_MEMORY, "nument= %d", n);
    return;
  }
  vsy_openhash::adopt(p, s, size);
}

void vsy_VHashTableInq(vsy_VHashTable* p, int* k, int* highwater)
{
  *k = p->keylen;
  *highwater = p->highwater;
}

void vsy_VHashTableCount(vsy_VHashTable* p, int* count)
{
  *count = p->numelt;
}

void vsy_VHashTableInsert(vsy_VHashTable* p, const int* key, void* data)
{
  if (!p->slots) {
    // A table never given a key length passes 0 here, which Def refuses, and the insert stops at
    // the next test.
    vsy_VHashTableDef(p, p->keylen, 0);
    if (!p->slots) return;
  }
  bool found;
  int s = insertSlot(p, key, &found);
  if (s < 0) {
    vsy_record::reportInt(p, "vsy_VHashTableInsert", SYS_ERROR_SEVERE, "Slot search, key= [%d...]",
                          key[0]);
    return;
  }
  store(p, s, key, data);
  // Overwriting an existing key replaces its data and leaves the count alone. The entry is stored
  // before any growth, so it survives a failed expand.
  if (!found && ++p->numelt > p->highwater) expand(p);
}

void vsy_VHashTableLookup(vsy_VHashTable* p, const int* key, void** data)
{
  // A stored null and an absent key give the same answer.
  int s = p->slots ? findSlot(p, key) : -1;
  *data = s < 0 ? p->defptr : p->slots[s].data;
}

void vsy_VHashTableRemove(vsy_VHashTable* p, const int* key)
{
  if (!p->slots) return;
  int s = findSlot(p, key);
  if (s < 0) return;
  // The slot is marked, not emptied, and no other entry moves, so removing during an iteration
  // does not disturb the cursor.
  p->slots[s].state = kRemoved;
  p->slots[s].data = p->defptr;
  --p->numelt;
}

void vsy_VHashTableClear(vsy_VHashTable* p)
{
  for (int i = 0; i < p->vsize; ++i) {
    // Removed slots become empty too, which shortens later probes; the array and key length are
    // kept.
    p->slots[i].state = kEmpty;
    p->slots[i].data = p->defptr;
  }
  p->numelt = 0;
  p->cursor = 0;
}

void vsy_VHashTableInitIter(vsy_VHashTable* p)
{
  p->cursor = 0;
}

void vsy_VHashTableNextIter(vsy_VHashTable* p, int* key, void** data)
{
  while (p->cursor < p->vsize) {
    // The cursor moves on before the slot is examined, so the next call resumes after it; at the
    // end it stays at vsize and further calls keep reporting the end.
    const VSlot& s = p->slots[p->cursor++];
    if (s.state == kLive) {
      for (int j = 0; j < p->keylen; ++j) key[j] = s.key[j];
      *data = s.data;
      return;
    }
  }
  for (int j = 0; j < p->keylen; ++j) key[j] = 0;
  *data = p->defptr;
}

void vsy_VHashTableForEach(vsy_VHashTable* p, void (*func)(void*))
{
  // Entries whose data is null are skipped, so func is not called for every key.
  for (int i = 0; i < p->vsize; ++i)
    if (p->slots[i].state == kLive && p->slots[i].data) func(p->slots[i].data);
}

void vsy_VHashTablePrint(vsy_VHashTable* p)
{
  vsy_openhash::printHead("VHashTable", p);
  for (int i = 0; i < p->vsize; ++i) {
    const VSlot& s = p->slots[i];
    if (s.state != kLive) continue;
    std::fprintf(vsy_GetPrintFile(), "i= %d, key= ", i);
    for (int j = 0; j < p->keylen; ++j) std::fprintf(vsy_GetPrintFile(), " %d", s.key[j]);
    std::fprintf(vsy_GetPrintFile(), "\n");
    std::fprintf(vsy_GetPrintFile(), "p= %p\n", s.data);
  }
}

}  // extern "C"
