/*
 * Keeps one record that tells where a dataset's values sit and how they are to be read, filled in
 * first and read back later. Fixed words are plain set and get pairs, while further positions,
 * keyed blocks and named items go into storage that is made on first use. The words set by
 * vdm_NASDataLocSet also form the key of the record's own block, so they have to be in place
 * before blocks are added or walked. Blocks and items are each walked with one cursor held in the
 * record, so two walks of the same kind cannot overlap.
 */
#include "vdm/vdm_NASDataLoc.h"

#include "vis/vis_IdTran.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_VHashTable.h"

#include <cstring>

namespace {

constexpr int kItemNameBytes = 256;
constexpr int kPosGrowth = 10;

}  // namespace

// numpos counts the entries of positions, which exclude position itself, and never exceeds maxpos.
// items, the three itemints arrays and itemnames run in parallel: entry k of each belongs to item
// k, and numitems counts only items complete in all of them.
struct vdm_NASDataLoc {
  uint64_t position;
  int kind;
  int param1, param2, param3, param4;
  int opt1;
  int param5;
  int opt2, opt3, opt4;
  int typeindex;
  int opt5, opt6, opt7, opt8;
  int numpos;
  int maxpos;
  uint64_t* positions;
  vsy_VHashTable* blocks;
  int iterating;
  vis_IdTran* idtran;
  vsy_CVect* cvect;
  void* block;
  void* user;
  void** items;
  int* itemints[3];
  int itemcursor;
  int numitems;
  char* itemnames;
};

extern "C" {

vdm_NASDataLoc* vdm_NASDataLocBegin(void)
{
  auto* loc = static_cast<vdm_NASDataLoc*>(vsy_Malloc(sizeof(vdm_NASDataLoc)));
  if (!loc) return nullptr;
  std::memset(loc, 0, sizeof(vdm_NASDataLoc));
  // Zero would name a row, so "none" has to be set apart from the cleared fields.
  loc->typeindex = -1;
  return loc;
}

void vdm_NASDataLocEnd(vdm_NASDataLoc* loc)
{
  if (!loc) return;
  vsy_Free(loc->positions);
  vsy_VHashTableEnd(loc->blocks);
  vis_IdTranEnd(loc->idtran);
  vsy_CVectEnd(loc->cvect);
  vsy_Free(loc->items);
  for (int* a : loc->itemints) vsy_Free(a);
  vsy_Free(loc->itemnames);
  vsy_Free(loc);
}

void vdm_NASDataLocSet(vdm_NASDataLoc* loc, uint64_t position, int kind, int param1, int param2,
                       int param3, int param4, int param5)
{
  loc->position = position;
  loc->kind = kind;
  loc->param1 = param1;
  loc->param2 = param2;
  loc->param3 = param3;
  loc->param4 = param4;
  loc->param5 = param5;
}

void vdm_NASDataLocGet(vdm_NASDataLoc* loc, uint64_t* position, int* kind, int* param1, int* param2,
                       int* param3, int* param4, int* param5)
{
  *position = loc->position;
  *kind = loc->kind;
  *param1 = loc->param1;
  *param2 = loc->param2;
  *param3 = loc->param3;
  *param4 = loc->param4;
  *param5 = loc->param5;
}

// Each use makes one setter and one getter over a single field; a new field also needs its two
// prototypes in the header.
#define VDM_NASDATALOC_WORD(Name, field)                        \
  void vdm_NASDataLocSet##Name(vdm_NASDataLoc* loc, int value)  \
  {                                                             \
    loc->field = value;                                         \
  }                                                             \
  void vdm_NASDataLocGet##Name(vdm_NASDataLoc* loc, int* value) \
  {                                                             \
    *value = loc->field;                                        \
  }
VDM_NASDATALOC_WORD(Opt1, opt1)
VDM_NASDATALOC_WORD(Opt2, opt2)
VDM_NASDATALOC_WORD(Opt3, opt3)
VDM_NASDATALOC_WORD(Opt4, opt4)
VDM_NASDATALOC_WORD(Opt5, opt5)
VDM_NASDATALOC_WORD(Opt6, opt6)
VDM_NASDATALOC_WORD(Opt7, opt7)
VDM_NASDATALOC_WORD(Opt8, opt8)
VDM_NASDATALOC_WORD(TypeIndex, typeindex)
#undef VDM_NASDATALOC_WORD

void vdm_NASDataLocSetIdTran(vdm_NASDataLoc* loc, vis_IdTran* idtran)
{
  loc->idtran = idtran;
}

void vdm_NASDataLocGetIdTran(vdm_NASDataLoc* loc, vis_IdTran** idtran)
{
  *idtran = loc->idtran;
}

void vdm_NASDataLocSetCVect(vdm_NASDataLoc* loc, vsy_CVect* cvect)
{
  loc->cvect = cvect;
}

void vdm_NASDataLocGetCVect(vdm_NASDataLoc* loc, vsy_CVect** cvect)
{
  *cvect = loc->cvect;
}

void vdm_NASDataLocSetBlock(vdm_NASDataLoc* loc, void* object)
{
  loc->block = object;
}

void vdm_NASDataLocSetUser(vdm_NASDataLoc* loc, void* user)
{
  loc->user = user;
}

void vdm_NASDataLocGetUser(vdm_NASDataLoc* loc, void** user)
{
  *user = loc->user;
}

void vdm_NASDataLocAddPos(vdm_NASDataLoc* loc, uint64_t position)
{
  if (loc->numpos == loc->maxpos) {
    // Grown by half again: a history dataset keeps one position per
    // element.
    if (loc->maxpos > (1 << 29)) return;
    // Capacities run 10, 15, 22, 33; the bound above keeps the one-and-a-half step within int.
    const int cap = loc->maxpos < kPosGrowth ? kPosGrowth : loc->maxpos + loc->maxpos / 2;
    auto* p = static_cast<uint64_t*>(vsy_Realloc(loc->positions, size_t(cap) * sizeof(uint64_t)));
    if (!p) return;
    loc->positions = p;
    loc->maxpos = cap;
  }
  loc->positions[loc->numpos++] = position;
}

void vdm_NASDataLocNumPos(vdm_NASDataLoc* loc, int* n)
{
  *n = 1 + loc->numpos;
}

void vdm_NASDataLocGetPos(vdm_NASDataLoc* loc, int i, uint64_t* position)
{
  if (i == 0)
    *position = loc->position;
  else if (i > 0 && i <= loc->numpos)
    *position = loc->positions[i - 1];
}

void vdm_NASDataLocAddBlock(vdm_NASDataLoc* loc, int key1, int key2, int key3, void* object)
{
  // Just the low half of the position is compared, as the key is three ints: position 0x100000005
  // gives key3 5.
  if (key1 == loc->param2 && key2 == loc->param3 && key3 == int(uint32_t(loc->position))) return;
  if (!loc->blocks) {
    loc->blocks = vsy_VHashTableBegin();
    if (!loc->blocks) return;
    vsy_VHashTableDef(loc->blocks, 3, 100);
  }
  const int key[3] = {key1, key2, key3};
  void* old = nullptr;
  vsy_VHashTableLookup(loc->blocks, key, &old);
  if (old) return;
  // A key present with a null object answers null too: it keeps its null.
  int before = 0, after = 0;
  // The lookup cannot tell an absent key from one holding null, but the count can: if the insert
  // does not raise it, the key was there and its null has just been overwritten, so null is put
  // back.
  vsy_VHashTableCount(loc->blocks, &before);
  vsy_VHashTableInsert(loc->blocks, key, object);
  vsy_VHashTableCount(loc->blocks, &after);
  if (after == before) vsy_VHashTableInsert(loc->blocks, key, nullptr);
}

void vdm_NASDataLocInitBlocks(vdm_NASDataLoc* loc)
{
  // Makes the own block the next one returned; the table's iterator is rewound along with it so
  // both parts start over together.
  loc->iterating = 0;
  if (loc->blocks) vsy_VHashTableInitIter(loc->blocks);
}

void vdm_NASDataLocNextBlock(vdm_NASDataLoc* loc, int* key1, int* key2, int* key3, void** object)
{
  if (!loc->iterating) {
    loc->iterating = 1;
    *key1 = loc->param2;
    *key2 = loc->param3;
    *key3 = int(uint32_t(loc->position));
    *object = loc->block;
    return;
  }
  // Preset because the walk may have no table at all, and the end must read as zeros and null.
  int key[3] = {0, 0, 0};
  *object = nullptr;
  if (loc->blocks) vsy_VHashTableNextIter(loc->blocks, key, object);
  *key1 = key[0];
  *key2 = key[1];
  *key3 = key[2];
}

void vdm_NASDataLocAddItem(vdm_NASDataLoc* loc, const char* name, void* object, int i1, int i2,
                           int i3)
{
  // numitems rises only after all five arrays have grown, so a failure half way leaves the earlier
  // items intact, and the longer arrays are merely resized again by the next call.
  const size_t n = size_t(loc->numitems) + 1;
  auto* items = static_cast<void**>(vsy_Realloc(loc->items, n * sizeof(void*)));
  if (!items) return;
  // Stored at once, since a successful realloc has already released the old array.
  loc->items = items;
  for (int k = 0; k < 3; ++k) {
    auto* a = static_cast<int*>(vsy_Realloc(loc->itemints[k], n * sizeof(int)));
    if (!a) return;
    loc->itemints[k] = a;
  }
  auto* names = static_cast<char*>(vsy_Realloc(loc->itemnames, n * kItemNameBytes));
  if (!names) return;
  loc->itemnames = names;
  char* slot = names + (n - 1) * kItemNameBytes;
  // Clearing the slot first supplies the terminator that strncpy leaves out for a name of 255
  // characters or more.
  std::memset(slot, 0, kItemNameBytes);
  if (name) std::strncpy(slot, name, kItemNameBytes - 1);
  items[n - 1] = object;
  loc->itemints[0][n - 1] = i1;
  loc->itemints[1][n - 1] = i2;
  loc->itemints[2][n - 1] = i3;
  loc->numitems = int(n);
}

void vdm_NASDataLocInitItems(vdm_NASDataLoc* loc)
{
  loc->itemcursor = 0;
}

void vdm_NASDataLocNextItem(vdm_NASDataLoc* loc, char* name, void** object, int* i1, int* i2,
                            int* i3)
{
  if (loc->itemcursor >= loc->numitems) {
    name[0] = 0;
    *object = nullptr;
    *i1 = *i2 = *i3 = 0;
    return;
  }
  const int k = loc->itemcursor++;
  std::memcpy(name, loc->itemnames + size_t(k) * kItemNameBytes, kItemNameBytes);
  *object = loc->items[k];
  *i1 = loc->itemints[0][k];
  *i2 = loc->itemints[1][k];
  *i3 = loc->itemints[2][k];
}

}  // extern "C"
