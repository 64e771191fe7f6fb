/*
 * Keeps three unrelated kinds of small record in memory for file readers: a list of value and
 * record pairs, a set of stored dataset parameters, and a numbered list of items with four
 * integers each. The two lists are filled by appending and walked with InitIter followed by
 * NextIter; the position is kept in the list, so only one walk can run at a time. Pointers given
 * to them stay the caller's and must outlive their use. Apart from the End functions, a null
 * record is not accepted.
 */
#include "vdm/vdm_ReaderRecords.h"

#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"

#include <cstring>

// Pair i, from 0, lies at place i of records and at place i + 1 of values, because the integer
// vector counts from 1.
struct vdm_FEMAPPairs {
  vsy_List* records;
  vsy_IntVec* values;
  int count;
  int iter;
  // Starts at 0, so it never drops below that: an update with -5 leaves 0.
  int max;
  int flags;
};

// Plain storage: the setters check nothing, and no field affects another.
struct vdm_D3DLoc {
  int def[5];
  int index, type, pair[2], count, flag[4];
  int inblock;  // one of a block's records, freed with the block
  int64_t pos;
};

// Item number i, from 1, is items[i - 1], while its integers are at place i of the four vectors.
struct vdm_CGNSVList {
  // The number last handed out, 0 before the first.
  int iter;
  int count;
  int cap;
  void** items;
  vsy_IntVec* ints[4];
  int def[4];
};

extern "C" {

vdm_FEMAPPairs* vdm_FEMAPPairsBegin(void)
{
  auto* p = static_cast<vdm_FEMAPPairs*>(vsy_Malloc(sizeof(vdm_FEMAPPairs)));
  if (!p) return nullptr;
  *p = vdm_FEMAPPairs{vsy_ListBegin(), vsy_IntVecBegin(), 0, 0, 0, 0};
  if (!p->records || !p->values) {
    vdm_FEMAPPairsEnd(p);
    return nullptr;
  }
  return p;
}

void vdm_FEMAPPairsEnd(vdm_FEMAPPairs* p)
{
  if (!p) return;
  vsy_ListEnd(p->records);
  vsy_IntVecEnd(p->values);
  vsy_Free(p);
}

// The count is raised only after both stores succeed, so a pair that failed half way is not seen
// by the iteration. With two pairs held, the third goes to list place 2 and vector place 3.
void vdm_FEMAPPairsAppend(vdm_FEMAPPairs* p, int value, void* record)
{
  vsy_ListInsert(p->records, p->count, record);
  if (vsy_ListError(p->records)) return;
  vsy_IntVecSet(p->values, p->count + 1, value);
  if (vsy_IntVecError(p->values)) return;
  p->count += 1;
}

void vdm_FEMAPPairsInitIter(vdm_FEMAPPairs* p)
{
  p->iter = 0;
}

// A stored value may itself be -1, so the null record is the clearer end mark, provided no null
// was appended. The position stays at the count, so a pair appended later is still delivered by
// the next call.
void vdm_FEMAPPairsNextIter(vdm_FEMAPPairs* p, int* value, void** record)
{
  *value = -1;
  *record = nullptr;
  if (p->iter >= p->count) return;
  vsy_ListGet(p->records, p->iter, record);
  vsy_IntVecGet(p->values, p->iter + 1, value);
  p->iter += 1;
}

void vdm_FEMAPPairsUpdateMax(vdm_FEMAPPairs* p, int a)
{
  if (a > p->max) p->max = a;
}

// Bits add up and are not cleared: codes -1 and then -2 give 1 + 4 = 5.
void vdm_FEMAPPairsSetFlag(vdm_FEMAPPairs* p, int code)
{
  if (code == -1) p->flags |= 1;
  if (code == -3) p->flags |= 2;
  if (code == -2) p->flags |= 4;
}

void vdm_FEMAPPairsGetMax(vdm_FEMAPPairs* p, int* max)
{
  *max = p->max;
}
void vdm_FEMAPPairsGetFlags(vdm_FEMAPPairs* p, int* flags)
{
  *flags = p->flags;
}

vdm_D3DLoc* vdm_D3DLocBegin(void)
{
  auto* p = static_cast<vdm_D3DLoc*>(vsy_Malloc(sizeof(vdm_D3DLoc)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(vdm_D3DLoc));
  // A pair that was never set reads as -1, -1 and not as zeros.
  p->pair[0] = p->pair[1] = -1;
  return p;
}

void vdm_D3DLocEnd(vdm_D3DLoc* p)
{
  // A record inside a block is not an allocation of its own, so freeing it would corrupt the heap.
  if (p && p->inblock) return;
  vsy_Free(p);
}

vdm_D3DLoc* vdm_D3DLocBlockBegin(int count)
{
  if (count < 1) count = 1;
  auto* block = static_cast<vdm_D3DLoc*>(vsy_Malloc(sizeof(vdm_D3DLoc) * size_t(count)));
  if (!block) return nullptr;
  std::memset(block, 0, sizeof(vdm_D3DLoc) * size_t(count));
  for (int i = 0; i < count; ++i) {
    block[i].pair[0] = block[i].pair[1] = -1;
    // Record 0 is marked too: it has the block's own address, and End on it would otherwise free
    // all the others.
    block[i].inblock = 1;
  }
  return block;
}

// The index is not checked; it must lie in 0 to count - 1.
vdm_D3DLoc* vdm_D3DLocBlockAt(vdm_D3DLoc* block, int i)
{
  return block + i;
}

// Takes the pointer BlockBegin returned, and every record pointer got from the block is invalid
// afterwards.
void vdm_D3DLocBlockEnd(vdm_D3DLoc* block)
{
  vsy_Free(block);
}

void vdm_D3DLocDef(vdm_D3DLoc* p, int a, int b, int c, int d, int e)
{
  const int v[5] = {a, b, c, d, e};
  std::memcpy(p->def, v, sizeof v);
}

void vdm_D3DLocInq(vdm_D3DLoc* p, int* a, int* b, int* c, int* d, int* e)
{
  *a = p->def[0];
  *b = p->def[1];
  *c = p->def[2];
  *d = p->def[3];
  *e = p->def[4];
}

void vdm_D3DLocSetIndex(vdm_D3DLoc* p, int v)
{
  p->index = v;
}
void vdm_D3DLocGetIndex(vdm_D3DLoc* p, int* v)
{
  *v = p->index;
}
void vdm_D3DLocSetType(vdm_D3DLoc* p, int v)
{
  p->type = v;
}
void vdm_D3DLocGetType(vdm_D3DLoc* p, int* v)
{
  *v = p->type;
}

void vdm_D3DLocSetPair(vdm_D3DLoc* p, int a, int b)
{
  p->pair[0] = a;
  p->pair[1] = b;
}

void vdm_D3DLocGetPair(vdm_D3DLoc* p, int* a, int* b)
{
  *a = p->pair[0];
  *b = p->pair[1];
}

void vdm_D3DLocSetCount(vdm_D3DLoc* p, int v)
{
  p->count = v;
}
void vdm_D3DLocGetCount(vdm_D3DLoc* p, int* v)
{
  *v = p->count;
}
// Flags A to D are places 0 to 3 of flag.
void vdm_D3DLocSetFlagA(vdm_D3DLoc* p, int v)
{
  p->flag[0] = v;
}
void vdm_D3DLocGetFlagA(vdm_D3DLoc* p, int* v)
{
  *v = p->flag[0];
}
void vdm_D3DLocSetFlagB(vdm_D3DLoc* p, int v)
{
  p->flag[1] = v;
}
void vdm_D3DLocGetFlagB(vdm_D3DLoc* p, int* v)
{
  *v = p->flag[1];
}
void vdm_D3DLocSetFlagC(vdm_D3DLoc* p, int v)
{
  p->flag[2] = v;
}
void vdm_D3DLocGetFlagC(vdm_D3DLoc* p, int* v)
{
  *v = p->flag[2];
}
void vdm_D3DLocSetFlagD(vdm_D3DLoc* p, int v)
{
  p->flag[3] = v;
}
void vdm_D3DLocGetFlagD(vdm_D3DLoc* p, int* v)
{
  *v = p->flag[3];
}
void vdm_D3DLocSetPos(vdm_D3DLoc* p, int64_t v)
{
  p->pos = v;
}
void vdm_D3DLocGetPos(vdm_D3DLoc* p, int64_t* v)
{
  *v = p->pos;
}

vdm_CGNSVList* vdm_CGNSVListBegin(void)
{
  auto* p = static_cast<vdm_CGNSVList*>(vsy_Malloc(sizeof(vdm_CGNSVList)));
  if (!p) return nullptr;
  // Clearing comes before the vectors are made, so that End, called after a failure, finds null
  // and not garbage in those still missing.
  std::memset(p, 0, sizeof(vdm_CGNSVList));
  for (auto& v : p->ints) {
    v = vsy_IntVecBegin();
    if (!v) {
      vdm_CGNSVListEnd(p);
      return nullptr;
    }
    vsy_IntVecDef(v, 10);
  }
  return p;
}

void vdm_CGNSVListEnd(vdm_CGNSVList* p)
{
  if (!p) return;
  for (auto& v : p->ints) vsy_IntVecEnd(v);
  // Frees only the array of pointers, not the items they point to.
  vsy_Free(p->items);
  vsy_Free(p);
}

void vdm_CGNSVListDef(vdm_CGNSVList* p, int a, int b, int c, int d)
{
  p->def[0] = a;
  p->def[1] = b;
  p->def[2] = c;
  p->def[3] = d;
}

void vdm_CGNSVListInq(vdm_CGNSVList* p, int* a, int* b, int* c, int* d)
{
  *a = p->def[0];
  *b = p->def[1];
  *c = p->def[2];
  *d = p->def[3];
}

void vdm_CGNSVListAdd(vdm_CGNSVList* p, void* item, int a, int b, int c, int d)
{
  if (p->count == p->cap) {
    // The capacity goes 10, 20, 40 and so on; the eleventh item causes the first doubling.
    const int cap = p->cap ? p->cap * 2 : 10;
    auto* items = static_cast<void**>(vsy_Realloc(p->items, sizeof(void*) * size_t(cap)));
    // The old array stays in place when growing fails; the item is dropped and the count
    // unchanged.
    if (!items) return;
    p->items = items;
    p->cap = cap;
  }
  const int v[4] = {a, b, c, d};
  // The integers are stored while count is still the old one, so count + 1 is the new item's
  // number.
  for (int k = 0; k < 4; ++k) vsy_IntVecSet(p->ints[k], p->count + 1, v[k]);
  p->items[p->count++] = item;
}

void vdm_CGNSVListInitIter(vdm_CGNSVList* p)
{
  p->iter = 0;
}

void vdm_CGNSVListNextIter(vdm_CGNSVList* p, void** item, int* a, int* b, int* c, int* d)
{
  *item = nullptr;
  *a = *b = *c = *d = 0;
  // Moves on even past the end, so InitIter is needed before the list is walked again.
  p->iter += 1;
  if (p->iter > p->count) return;
  *item = p->items[p->iter - 1];
  vsy_IntVecGet(p->ints[0], p->iter, a);
  vsy_IntVecGet(p->ints[1], p->iter, b);
  vsy_IntVecGet(p->ints[2], p->iter, c);
  vsy_IntVecGet(p->ints[3], p->iter, d);
}

}  // extern "C"
