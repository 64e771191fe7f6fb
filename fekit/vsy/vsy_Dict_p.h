#pragma once
// Kit-internal: the one body behind vsy_Dictionary (name -> pointer) and
// vsy_IntDict (name -> int). Both hash names byte by byte into a table whose
// size vsy_HashSize picks and probe with a step of 1 to 8, which shares no
// factor with the size, so a probe visits every slot.
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashSize.h"
#include "vsy/vsy_KeyHash_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_OpenHash_p.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"
#include "vsy/vsy_Str.h"  // vsy_StrCaseCmp

#include <cstdint>
#include <cstdio>
#include <cstring>

enum vsy_DictSlotState : int { vsy_DictEmpty = 0, vsy_DictLive = 1, vsy_DictRemoved = 2 };

// home is the slot a live entry's probe starts from (its low 30 bits): an
// entry of another home cannot hold the name probed, so its name (a separate
// allocation) is not read.
template <typename V>
struct vsy_DictSlot {
  char* name;
  V value;
  unsigned state : 2;
  unsigned home : 30;
};

template <typename V>
struct vsy_DictRecord {
  int ierr;
  int cursor;
  int nocase;
  char** sortednames;
  int* sortedslots;
  int numsorted;
  int numelt;
  int highwater;
  int vsize;
  vsy_DictSlot<V>* slots;
  V nullval;
};

// Report names of one dictionary family.
struct vsy_DictNames {
  const char* alloc;   // "vsy_Dictionary_Alloc"
  const char* def;     // "vsy_DictionaryDef"
  const char* insert;  // "vsy_DictionaryInsert"
  const char* expand;  // "vsy_Dictionary_Expand"
  const char* order;   // "vsy_DictionaryInitIterOrder"
};

namespace vsy_dict {

inline char upper(char c)
{
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool sameName(const char* a, const char* b, bool nocase)
{
  return nocase ? vsy_StrCaseCmp(a, b) == 0 : std::strcmp(a, b) == 0;
}

// The hash of a name, one remainder per byte in wrapping 32-bit arithmetic:
// the slots every stored table and file has seen.
inline int hashNameBytewise(const char* name, int size, bool nocase)
{
  int32_t h = 0;
  for (const char* c = name; *c; ++c)
    h = vsy_keyhash::step(h, static_cast<signed char>(nocase ? upper(*c) : *c), size);
  return h < 0 ? -h : h;
}

// The same hash with a remainder per five bytes. While every byte is ASCII
// and the size at most 2^24, a step's h * 128 + c is below 2^31 and never
// negative, so the chain of remainders is the remainder of the whole
// polynomial in 128, which five bytes at a time keep below 2^59. Any other
// name or size takes the bytewise chain, where wrapping and negative bytes
// matter.
inline int hashName(const char* name, int size, bool nocase)
{
  if (size <= 0 || size > (1 << 24)) return hashNameBytewise(name, size, nocase);
  const auto* c = reinterpret_cast<const unsigned char*>(name);
  const auto m = static_cast<uint64_t>(size);
  uint64_t h = 0;
  for (;;) {
    int k = 0;
    for (; k < 5 && c[k]; ++k) {
      unsigned b = c[k];
      if (b >= 0x80) return hashNameBytewise(name, size, nocase);
      if (nocase && b >= 'a' && b <= 'z') b -= 'a' - 'A';
      h = h * 128u + b;
    }
    h %= m;
    if (k < 5) return static_cast<int>(h);
    c += 5;
  }
}

using vsy_record::report;

template <typename V>
void freeSorted(vsy_DictRecord<V>* p)
{
  vsy_Free(p->sortednames);
  vsy_Free(p->sortedslots);
  p->sortednames = nullptr;
  p->sortedslots = nullptr;
  p->numsorted = 0;
}

template <typename V>
void construct(vsy_DictRecord<V>* p, V nullval)
{
  p->ierr = 0;
  p->cursor = -1;
  p->nocase = 0;
  p->sortednames = nullptr;
  p->sortedslots = nullptr;
  p->numsorted = 0;
  p->numelt = 0;
  p->highwater = 0;
  p->vsize = 0;
  p->slots = nullptr;
  p->nullval = nullval;
}

template <typename V>
void freeNames(vsy_DictRecord<V>* p)
{
  for (int i = 0; i < p->vsize; ++i) {
    if (p->slots[i].state == vsy_DictLive) vsy_Free(p->slots[i].name);
    p->slots[i].name = nullptr;
  }
}

template <typename V>
void destruct(vsy_DictRecord<V>* p)
{
  freeNames(p);
  vsy_openhash::drop(p);
  freeSorted(p);
}

template <typename V>
vsy_DictSlot<V>* allocSlots(vsy_DictRecord<V>* p, int size, const vsy_DictNames& names)
{
  vsy_DictSlot<V>* s = nullptr;
  if (size > 0)
    s = static_cast<vsy_DictSlot<V>*>(
        vsy_Malloc(sizeof(vsy_DictSlot<V>) * static_cast<size_t>(size)));
  if (!s) {
    report(p, names.alloc, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  for (int i = 0; i < size; ++i) {
    s[i].name = nullptr;
    s[i].value = p->nullval;
    s[i].state = vsy_DictEmpty;
    s[i].home = 0;
  }
  return s;
}

template <typename V>
void def(vsy_DictRecord<V>* p, int n, const vsy_DictNames& names)
{
  destruct(p);
  p->cursor = -1;
  if (n < 128) n = 128;
  int size = 0;
  if (n < 0x3ffffff0) vsy_HashSize(n, &size);
  vsy_DictSlot<V>* s = allocSlots(p, size, names);
  if (!s) {
    vsy_record::reportInt(p, names.def, SYS_ERROR_MEMORY, "nument= %d", n);
    return;
  }
  vsy_openhash::adopt(p, s, size);
}

inline unsigned homeBits(int home)
{
  return static_cast<unsigned>(home) & 0x3fffffffu;
}

// What the probe of name, from its home slot, meets at slot h.
template <typename V>
vsy_openhash::Seen seen(const vsy_DictRecord<V>* p, const char* name, int home, int h)
{
  const vsy_DictSlot<V>& s = p->slots[h];
  if (s.state == vsy_DictEmpty) return vsy_openhash::kEnd;
  if (s.state == vsy_DictRemoved) return vsy_openhash::kFree;
  if (s.home != homeBits(home)) return vsy_openhash::kOther;
  return sameName(s.name, name, p->nocase) ? vsy_openhash::kMatch : vsy_openhash::kOther;
}

// The probe of a name runs from its hash h in steps of 8 - h % 8.
template <typename V>
auto stepFrom(const vsy_DictRecord<V>* p, int h)
{
  int step = 8 - h % 8;
  return
      [p, step](int at) { return static_cast<int>((static_cast<int64_t>(at) + step) % p->vsize); };
}

// Search probe: the live slot of the name, or -1.
template <typename V>
int find(const vsy_DictRecord<V>* p, const char* name)
{
  if (!p->slots) return -1;
  int h = hashName(name, p->vsize, p->nocase);
  return vsy_openhash::find(
      h, p->vsize, [p, name, h](int at) { return seen(p, name, h, at); }, stepFrom(p, h));
}

// Insertion probe: the name's slot (found) or the first removed or empty
// slot before the name's empty end; -1 when the whole probe found none.
template <typename V>
int findSlot(const vsy_DictRecord<V>* p, const char* name, bool* found, int* home = nullptr)
{
  int h = hashName(name, p->vsize, p->nocase);
  if (home) *home = h;
  return vsy_openhash::insert(
      h, p->vsize, [p, name, h](int at) { return seen(p, name, h, at); }, stepFrom(p, h), found);
}

template <typename V>
void expand(vsy_DictRecord<V>* p, const vsy_DictNames& names)
{
  int newsize = 0;
  if (p->vsize < 0x3ffffff0) vsy_HashSize(p->vsize, &newsize);
  vsy_DictSlot<V>* news = allocSlots(p, newsize, names);
  if (!news) {
    report(p, names.expand, SYS_ERROR_MEMORY, "");
    return;
  }
  // Entries move with their name copies, in the old slot order. Their names
  // are distinct and the new table holds no removed slots: each takes the
  // empty slot ending its probe, no name compared on the way. Each name is
  // read once for its hash, from wherever it was allocated: the names some
  // slots ahead are fetched while this one is placed.
  constexpr int kAhead = 16;
  const int oldsize = p->vsize;
  vsy_openhash::regrow(p, news, newsize, 0, [p, oldsize](const vsy_DictSlot<V>* old, int i) {
    if (i + kAhead < oldsize && old[i + kAhead].state == vsy_DictLive)
      __builtin_prefetch(old[i + kAhead].name);
    if (old[i].state != vsy_DictLive) return false;
    const int h = hashName(old[i].name, p->vsize, p->nocase);
    bool found;
    const int at = vsy_openhash::insert(
        h, p->vsize,
        [p](int k) {
          return p->slots[k].state == vsy_DictEmpty ? vsy_openhash::kEnd : vsy_openhash::kOther;
        },
        stepFrom(p, h), &found);
    p->slots[at] = old[i];
    p->slots[at].home = homeBits(h);
    return true;
  });
}

template <typename V>
void insert(vsy_DictRecord<V>* p, const char* name, V value, const vsy_DictNames& names)
{
  if (!p->slots) {
    def(p, 0, names);
    if (!p->slots) return;
  }
  char msg[128];
  bool found;
  int home = 0;
  int s = findSlot(p, name, &found, &home);
  if (s < 0) {
    std::snprintf(msg, sizeof msg, "Slot search, name= %s", name);
    report(p, names.insert, SYS_ERROR_SEVERE, msg);
    return;
  }
  if (found) {
    p->slots[s].value = value;
    return;
  }
  size_t len = std::strlen(name);
  auto* copy = static_cast<char*>(vsy_Malloc(len + 1));
  if (!copy) {
    std::snprintf(msg, sizeof msg, "name= %s", name);
    report(p, names.insert, SYS_ERROR_MEMORY, msg);
    return;
  }
  std::memcpy(copy, name, len + 1);
  p->slots[s].name = copy;
  p->slots[s].value = value;
  p->slots[s].state = vsy_DictLive;
  p->slots[s].home = homeBits(home);
  if (++p->numelt > p->highwater) expand(p, names);
}

template <typename V>
void clear(vsy_DictRecord<V>* p)
{
  freeNames(p);
  for (int i = 0; i < p->vsize; ++i) {
    p->slots[i].value = p->nullval;
    p->slots[i].state = vsy_DictEmpty;
  }
  p->numelt = 0;
  p->cursor = -1;
  freeSorted(p);
}

template <typename V>
void initIterOrder(vsy_DictRecord<V>* p, const vsy_DictNames& names)
{
  if (p->numelt == 0) return;
  freeSorted(p);
  auto n = static_cast<size_t>(p->numelt);
  p->sortednames = static_cast<char**>(vsy_Malloc(sizeof(char*) * n));
  p->sortedslots = static_cast<int*>(vsy_Malloc(sizeof(int) * n));
  if (!p->sortednames || !p->sortedslots) {
    freeSorted(p);
    report(p, names.order, SYS_ERROR_MEMORY, "");
    return;
  }
  int k = 0;
  for (int i = 0; i < p->vsize; ++i) {
    if (p->slots[i].state != vsy_DictLive) continue;
    p->sortednames[k] = p->slots[i].name;
    p->sortedslots[k] = i;
    ++k;
  }
  p->numsorted = k;
  vsy_SortStrWithInt(k, p->sortednames, p->sortedslots);
  p->cursor = 0;
}

template <typename V>
void nextIter(vsy_DictRecord<V>* p, const char** name, V* value)
{
  if (p->cursor < 0) p->cursor = 0;
  if (p->sortednames) {
    if (p->cursor < p->numsorted) {
      const vsy_DictSlot<V>& s = p->slots[p->sortedslots[p->cursor++]];
      *name = s.name;
      *value = s.value;
      return;
    }
    freeSorted(p);
    p->cursor = p->vsize;
  } else {
    while (p->cursor < p->vsize) {
      const vsy_DictSlot<V>& s = p->slots[p->cursor++];
      if (s.state == vsy_DictLive) {
        // the caller reads the names it is handed: the one some slots
        // ahead is fetched meanwhile
        constexpr int kAhead = 16;
        const int ahead = p->cursor + kAhead;
        if (ahead < p->vsize && p->slots[ahead].state == vsy_DictLive)
          __builtin_prefetch(p->slots[ahead].name);
        *name = s.name;
        *value = s.value;
        return;
      }
    }
  }
  *name = nullptr;
  *value = p->nullval;
}

}  // namespace vsy_dict
