#include "vsy/vsy_IntVHash.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_KeyHash_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"  // vsy_GrowSize
#include "vsy/vsy_OpenHash_p.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdio>

// Each slot is k+1 ints: the value, then the key. A slot whose key is all
// zeros is empty (value 0) or removed (value -1).
struct vsy_IntVHash {
  int ierr;
  int cursor;
  int numelt;
  int highwater;
  int vsize;
  int keylen;
  int haszero;
  int zeroval;
  int* slots;
  int nullval;
};

namespace {

constexpr int kRemoved = -1;

using vsy_record::report;

int* slotAt(const vsy_IntVHash* p, int i)
{
  return p->slots + static_cast<size_t>(i) * (p->keylen + 1);
}

bool zeroKey(const int* key, int k)
{
  for (int j = 0; j < k; ++j)
    if (key[j] != 0) return false;
  return true;
}

int* allocIntVSlots(int size, int k)
{
  size_t n = static_cast<size_t>(size) * (k + 1);
  auto* s = static_cast<int*>(vsy_Malloc(sizeof(int) * n));
  if (s)
    for (size_t i = 0; i < n; ++i) s[i] = 0;
  return s;
}

// What the probe of key (not all zeros) meets at slot h.
vsy_openhash::Seen seen(const vsy_IntVHash* p, const int* key, int h)
{
  const int* s = slotAt(p, h);
  if (zeroKey(s + 1, p->keylen)) return s[0] == kRemoved ? vsy_openhash::kFree : vsy_openhash::kEnd;
  return vsy_keyhash::sameInts(s + 1, key, p->keylen) ? vsy_openhash::kMatch : vsy_openhash::kOther;
}

// Slot 0 is never used: the byte hash gives 1 for 0 and probes wrap to 1.
int nextSlot(const vsy_IntVHash* p, int h)
{
  return h + 1 == p->vsize ? 1 : h + 1;
}

int findSlot(const vsy_IntVHash* p, const int* key)
{
  return vsy_openhash::find(
      vsy_keyhash::intsHash(key, p->keylen, p->vsize), p->vsize - 1,
      [p, key](int h) { return seen(p, key, h); }, [p](int h) { return nextSlot(p, h); });
}

int insertSlot(const vsy_IntVHash* p, const int* key, bool* found)
{
  return vsy_openhash::insert(
      vsy_keyhash::intsHash(key, p->keylen, p->vsize), p->vsize - 1,
      [p, key](int h) { return seen(p, key, h); }, [p](int h) { return nextSlot(p, h); }, found);
}

void store(vsy_IntVHash* p, int slot, const int* key, int value)
{
  int* s = slotAt(p, slot);
  s[0] = value;
  for (int j = 0; j < p->keylen; ++j) s[j + 1] = key[j];
}

void expand(vsy_IntVHash* p)
{
  int newsize = 0;
  vsy_GrowSize(p->vsize, &newsize);
  int* news = allocIntVSlots(newsize, p->keylen);
  if (!news) {
    report(p, "vsy_IntVHash_Expand", SYS_ERROR_MEMORY, "");
    return;
  }
  vsy_openhash::regrow(p, news, newsize, p->haszero ? 1 : 0, [p](const int* old, int i) {
    const int* s = old + static_cast<size_t>(i) * (p->keylen + 1);
    if (zeroKey(s + 1, p->keylen)) return false;
    bool found;
    store(p, insertSlot(p, s + 1, &found), s + 1, s[0]);
    return true;
  });
}

}  // namespace

extern "C" {

vsy_IntVHash* vsy_IntVHashBegin(void)
{
  auto* p = static_cast<vsy_IntVHash*>(vsy_Malloc(sizeof(vsy_IntVHash)));
  if (!p) {
    vsy_ErrorReport("HashTable", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->cursor = -1;
  p->numelt = 0;
  p->highwater = 0;
  p->vsize = 0;
  p->keylen = 1;
  p->haszero = 0;
  p->nullval = 0;
  p->zeroval = p->nullval;
  p->slots = nullptr;
  return p;
}

void vsy_IntVHashEnd(vsy_IntVHash* p)
{
  if (!p) return;
  vsy_Free(p->slots);
  vsy_Free(p);
}

int vsy_IntVHashError(vsy_IntVHash* p)
{
  return vsy_record::takeError(p);
}

void vsy_IntVHashDef(vsy_IntVHash* p, int k, int n)
{
  vsy_openhash::drop(p);
  p->haszero = 0;
  p->zeroval = p->nullval;
  p->cursor = -1;
  p->keylen = k < 1 ? 1 : k;
  if (n < 5) n = 5;
  int* s = n > 0x3ffffffe ? nullptr : allocIntVSlots(2 * n + 1, p->keylen);
  if (!s) {
    vsy_record::reportInt(p, "vsy_IntVHashDef", SYS_ERROR_MEMORY, "nument= %d", n);
    return;
  }
  vsy_openhash::adopt(p, s, 2 * n + 1);
}

void vsy_IntVHashInq(vsy_IntVHash* p, int* k, int* highwater)
{
  *k = p->keylen;
  *highwater = p->highwater;
}

void vsy_IntVHashCount(vsy_IntVHash* p, int* count)
{
  *count = p->numelt;
}

void vsy_IntVHashInsert(vsy_IntVHash* p, const int* key, int value)
{
  if (!p->slots) {
    vsy_IntVHashDef(p, 1, 0);
    if (!p->slots) return;
  }
  if (zeroKey(key, p->keylen)) {
    if (!p->haszero) {
      p->haszero = 1;
      ++p->numelt;
    }
    p->zeroval = value;
    return;
  }
  bool found;
  int s = insertSlot(p, key, &found);
  if (s < 0) {
    report(p, "vsy_IntVHashInsert", SYS_ERROR_OPERATION, "No slot available");
    return;
  }
  store(p, s, key, value);
  if (!found && ++p->numelt > p->highwater) expand(p);
}

void vsy_IntVHashLookup(vsy_IntVHash* p, const int* key, int* value)
{
  if (zeroKey(key, p->keylen)) {
    *value = p->haszero ? p->zeroval : p->nullval;
    return;
  }
  int s = p->slots ? findSlot(p, key) : -1;
  *value = s < 0 ? p->nullval : slotAt(p, s)[0];
}

void vsy_IntVHashRemove(vsy_IntVHash* p, const int* key)
{
  if (zeroKey(key, p->keylen)) {
    if (p->haszero) {
      p->haszero = 0;
      p->zeroval = p->nullval;
      --p->numelt;
    }
    return;
  }
  if (!p->slots) return;
  int s = findSlot(p, key);
  if (s < 0) return;
  int* slot = slotAt(p, s);
  slot[0] = kRemoved;
  for (int j = 0; j < p->keylen; ++j) slot[j + 1] = 0;
  --p->numelt;
}

void vsy_IntVHashClear(vsy_IntVHash* p)
{
  size_t n = static_cast<size_t>(p->vsize) * (p->keylen + 1);
  for (size_t i = 0; i < n; ++i) p->slots[i] = 0;
  p->haszero = 0;
  p->zeroval = p->nullval;
  p->numelt = 0;
  p->cursor = -1;
}

void vsy_IntVHashInitIter(vsy_IntVHash* p)
{
  p->cursor = -1;
}

void vsy_IntVHashNextIter(vsy_IntVHash* p, int* key, int* value)
{
  if (p->cursor < 0) {
    p->cursor = 1;
    if (p->haszero) {
      for (int j = 0; j < p->keylen; ++j) key[j] = 0;
      *value = p->zeroval;
      return;
    }
  }
  while (p->cursor < p->vsize) {
    const int* s = slotAt(p, p->cursor++);
    if (!zeroKey(s + 1, p->keylen)) {
      for (int j = 0; j < p->keylen; ++j) key[j] = s[j + 1];
      *value = s[0];
      return;
    }
  }
  for (int j = 0; j < p->keylen; ++j) key[j] = 0;
  *value = p->nullval;
}

void vsy_IntVHashPrint(vsy_IntVHash* p)
{
  int key[64];
  int* k = p->keylen <= 64 ? key : static_cast<int*>(vsy_Malloc(sizeof(int) * p->keylen));
  if (!k) return;
  vsy_IntVHashInitIter(p);
  for (;;) {
    int value;
    vsy_IntVHashNextIter(p, k, &value);
    if (value == 0) break;
    std::fprintf(vsy_GetPrintFile(), "key= ");
    for (int j = 0; j < p->keylen; ++j) std::fprintf(vsy_GetPrintFile(), "%d ", k[j]);
    std::fprintf(vsy_GetPrintFile(), ", value= %d\n", value);
  }
  if (k != key) vsy_Free(k);
}

}  // extern "C"
