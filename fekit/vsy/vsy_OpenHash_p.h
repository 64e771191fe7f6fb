#pragma once
// Kit-internal: the open-addressing walks shared by the keyed tables. Each
// table keeps its own slot layout and says, slot by slot, what the probe of a
// key meets there; the walks and the rehash on growth are the same for all,
// so every table keeps the slot order it has always had.
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdio>

namespace vsy_openhash {

// What a probe meets at a slot.
enum Seen : int {
  kOther = 0,  // a live slot of another key: go on
  kMatch,      // the key's own slot
  kFree,       // a removed slot: reusable, the probe goes on past it
  kEnd,        // an empty slot: the key's probe ends here
};

// Step of a linear probe over slots 0..size-1.
struct Linear {
  int size;
  int operator()(int h) const { return h + 1 == size ? 0 : h + 1; }
};

// Search probe from slot h, at most count slots: the slot seen as kMatch, or
// -1 when an empty slot ends the probe first.
template <typename See, typename Next>
int find(int h, int count, See see, Next next)
{
  for (int n = 0; n < count; ++n) {
    Seen s = see(h);
    if (s == kMatch) return h;
    if (s == kEnd) return -1;
    h = next(h);
  }
  return -1;
}

// Insertion probe: the key's slot (*found true) or else the first removed or
// empty slot met before the probe's empty end; -1 when there is none.
template <typename See, typename Next>
int insert(int h, int count, See see, Next next, bool* found)
{
  int firstfree = -1;
  *found = false;
  for (int n = 0; n < count; ++n) {
    Seen s = see(h);
    if (s == kMatch) {
      *found = true;
      return h;
    }
    if (s != kOther) {
      if (firstfree < 0) firstfree = h;
      if (s == kEnd) break;
    }
    h = next(h);
  }
  return firstfree;
}

// Installs a grown slot array (high water at half of it) and moves the old
// live entries over in old slot order; moveLive(old, i) places entry i of
// the old array when it is live and tells whether it was. numelt counts
// entries that live outside the slots.
template <typename Rec, typename Slots, typename MoveLive>
void regrow(Rec* p, Slots news, int newsize, int numelt, MoveLive moveLive)
{
  Slots old = p->slots;
  int oldsize = p->vsize;
  p->slots = news;
  p->vsize = newsize;
  p->highwater = newsize / 2;
  p->numelt = numelt;
  for (int i = 0; i < oldsize; ++i)
    if (moveLive(old, i)) ++p->numelt;
  vsy_Free(old);
}

// Frees the slot array and empties the table's counts.
template <typename Rec>
void drop(Rec* p)
{
  vsy_Free(p->slots);
  p->slots = nullptr;
  p->vsize = 0;
  p->highwater = 0;
  p->numelt = 0;
}

// Installs a fresh slot array holding no entries.
template <typename Rec, typename Slots>
void adopt(Rec* p, Slots slots, int size)
{
  p->slots = slots;
  p->vsize = size;
  p->highwater = size / 2;
}

// The head of a table's listing on the kit print stream.
template <typename Rec>
void printHead(const char* object, const Rec* p)
{
  std::fprintf(vsy_GetPrintFile(), "\n %s Object:\n", object);
  std::fprintf(vsy_GetPrintFile(), " numelt    = %d\n", p->numelt);
  std::fprintf(vsy_GetPrintFile(), " highwater = %d\n", p->highwater);
  std::fprintf(vsy_GetPrintFile(), " vsize     = %d\n", p->vsize);
}

}  // namespace vsy_openhash
