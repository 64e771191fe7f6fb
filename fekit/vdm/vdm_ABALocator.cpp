/*
 * Keeps one record whose components lie in parallel arrays, so entry i is names[i], ia[i], ib[i]
 * and ic[i]. vdm_ABALocatorAddComp applies the contact rule and hands each entry to AbaLocAppend,
 * which fills the next slot and grows the arrays through AbaLocGrow when they are full.
 * vdm_ABALocatorCopy builds its list through the same path. The other setters and getters move
 * plain values without checking them.
 */
#include "vdm/vdm_ABALocator.h"

#include "vsy/vsy_Mem.h"

#include <cstring>

namespace {

constexpr int kAbaLocName = 256;
constexpr int kAbaLocFirstRoom = 6;

struct AbaContactGroup {
  const char* prefix;
  size_t length;
};

// In this order: the first prefix that matches decides.
constexpr AbaContactGroup kAbaContact[6] = {{"COPEN", 5},   {"CPRESS", 6}, {"CSHEAR1", 7},
                                            {"CSHEAR2", 7}, {"CSLIP1", 6}, {"CSLIP2", 6}};

}  // namespace

struct vdm_ABALocator {
  int v1;
  int64_t v2;
  int v3, v4, v5, v6, v7, v8, v9;
  int mode;
  int num;
  int room;
  // Holds room pointers, each to a buffer of kAbaLocName bytes or null where its allocation
  // failed; the first num are in use.
  char** names;
  int* ia;
  int* ib;
  int* ic;
  int range[2];
  vis_Group* group;
  // Indexed like kAbaContact: 1 once the bare entry of that group has been added.
  int contact[6];
};

namespace {

// Room for `room` entries, each name slot with its own buffer.
bool AbaLocGrow(vdm_ABALocator* p, int room)
{
  int** arrays[3] = {&p->ia, &p->ib, &p->ic};
  for (int** a : arrays) {
    auto* grown = static_cast<int*>(vsy_Realloc(*a, sizeof(int) * size_t(room)));
    if (!grown) return false;
    *a = grown;
  }
  auto* names = static_cast<char**>(vsy_Realloc(p->names, sizeof(char*) * size_t(room)));
  if (!names) return false;
  p->names = names;
  for (int i = p->room; i < room; ++i) {
    names[i] = static_cast<char*>(vsy_Malloc(kAbaLocName));
    if (names[i]) names[i][0] = 0;
  }
  // Set last, so a failed reallocation leaves the old room in force and the entries already stored
  // stay readable, even if some arrays have grown.
  p->room = room;
  return true;
}

void AbaLocAppend(vdm_ABALocator* p, const char* name, int a, int b, int c)
{
  // With no free slot or no name buffer the component is dropped without a report, and num stays
  // as it was.
  if (p->num >= p->room || !p->names[p->num]) return;
  // strncpy also fills the rest of the buffer with zeros, so the whole-buffer copy in
  // vdm_ABALocatorGetComp reads only set bytes.
  std::strncpy(p->names[p->num], name, kAbaLocName - 1);
  p->names[p->num][kAbaLocName - 1] = 0;
  p->ia[p->num] = a;
  p->ib[p->num] = b;
  p->ic[p->num] = c;
  // Grows right after the last slot is taken, 6 to 12 to 24, so the next append finds room.
  if (++p->num == p->room) AbaLocGrow(p, 2 * p->room);
}

}  // namespace

extern "C" {

vdm_ABALocator* vdm_ABALocatorBegin(void)
{
  auto* p = static_cast<vdm_ABALocator*>(vsy_Malloc(sizeof(vdm_ABALocator)));
  if (!p) return nullptr;
  // The zeros give AbaLocGrow its starting room of 0 and let vdm_ABALocatorEnd take a half-built
  // record.
  std::memset(p, 0, sizeof *p);
  if (!AbaLocGrow(p, kAbaLocFirstRoom)) {
    vdm_ABALocatorEnd(p);
    return nullptr;
  }
  return p;
}

void vdm_ABALocatorEnd(vdm_ABALocator* p)
{
  if (!p) return;
  if (p->names) {
    for (int i = 0; i < p->room; ++i) vsy_Free(p->names[i]);
    vsy_Free(p->names);
  }
  vsy_Free(p->ia);
  vsy_Free(p->ib);
  vsy_Free(p->ic);
  vsy_Free(p);
}

void vdm_ABALocatorDef(vdm_ABALocator* p, int v1, int64_t v2, int v3, int v4, int v5, int v6,
                       int v7, int v8, int v9)
{
  p->v1 = v1;
  p->v2 = v2;
  p->v3 = v3;
  p->v4 = v4;
  p->v5 = v5;
  p->v6 = v6;
  p->v7 = v7;
  p->v8 = v8;
  p->v9 = v9;
}

void vdm_ABALocatorInq(vdm_ABALocator* p, int* v1, int64_t* v2, int* v3, int* v4, int* v5, int* v6,
                       int* v7, int* v8, int* v9)
{
  *v1 = p->v1;
  *v2 = p->v2;
  *v3 = p->v3;
  *v4 = p->v4;
  *v5 = p->v5;
  *v6 = p->v6;
  *v7 = p->v7;
  *v8 = p->v8;
  *v9 = p->v9;
}

void vdm_ABALocatorSetMode(vdm_ABALocator* p, int mode)
{
  p->mode = mode;
}

void vdm_ABALocatorGetMode(vdm_ABALocator* p, int* mode)
{
  *mode = p->mode;
}

void vdm_ABALocatorAddComp(vdm_ABALocator* p, const char* name, int a, int b, int c)
{
  for (int g = 0; g < 6; ++g) {
    if (std::strncmp(name, kAbaContact[g].prefix, kAbaContact[g].length) != 0) continue;
    if (!p->contact[g]) {
      p->contact[g] = 1;
      // The bare entry takes the integers of the first member seen: COPEN_A, then COPEN_B, gives
      // COPEN, COPEN_A, COPEN_B.
      AbaLocAppend(p, kAbaContact[g].prefix, a, b, c);
    }
    break;
  }
  AbaLocAppend(p, name, a, b, c);
}

void vdm_ABALocatorGetNumComp(vdm_ABALocator* p, int* num)
{
  *num = p->num;
}

void vdm_ABALocatorGetComp(vdm_ABALocator* p, int index, char* name, int* a, int* b, int* c)
{
  if (index < 1 || index > p->num) {
    name[0] = 0;
    *a = *b = *c = 0;
    return;
  }
  std::memcpy(name, p->names[index - 1], kAbaLocName);
  *a = p->ia[index - 1];
  *b = p->ib[index - 1];
  *c = p->ic[index - 1];
}

void vdm_ABALocatorSetRange(vdm_ABALocator* p, const int range[2])
{
  p->range[0] = range[0];
  p->range[1] = range[1];
}

void vdm_ABALocatorGetRange(vdm_ABALocator* p, int range[2])
{
  range[0] = p->range[0];
  range[1] = p->range[1];
}

void vdm_ABALocatorSetGroup(vdm_ABALocator* p, vis_Group* group)
{
  p->group = group;
}

void vdm_ABALocatorGetGroup(vdm_ABALocator* p, vis_Group** group)
{
  *group = p->group;
}

void vdm_ABALocatorCopy(vdm_ABALocator* p, int v3, vdm_ABALocator* src)
{
  vdm_ABALocatorDef(p, src->v1, src->v2, v3, src->v4, src->v5, src->v6, src->v7, src->v8, src->v9);
  p->mode = src->mode;
  // Appends to what p already holds, and p's own contact flags decide whether bare entries are
  // added.
  for (int i = 0; i < src->num; ++i)
    vdm_ABALocatorAddComp(p, src->names[i], src->ia[i], src->ib[i], src->ic[i]);
  p->range[0] = src->range[0];
  p->range[1] = src->range[1];
  if (src->group) {
    vis_Group* g = vis_GroupBegin();
    if (g) vis_GroupCopy(g, src->group);
    // vdm_ABALocatorEnd does not free this new group, so the caller has to fetch it with
    // vdm_ABALocatorGetGroup to release it.
    p->group = g;
  }
}

}  // extern "C"
