/*
 * Keeps a set of entities numbered from 1, optionally with numbered child flags, in one of four
 * stores: a bit, a byte or two bytes per entity, or linked chains of 32-bit words. vis_GroupDef
 * picks a compact store from the entity types; setEntFlag moves the group to chains once a flag
 * number passes the store's width. Single-entity writes go through setIndex and setEntFlag, which
 * make room first and raise the entity count last. The iteration position lives in the group, so
 * vis_GroupInitIter comes before a fresh run of vis_GroupNextIter.
 */
#include "vis/vis_Group.h"

#include "vis/vis_ArrayGrow.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// kNone is zero, so a freshly zeroed record counts as having no store. It also marks a definition
// that failed; the setters then report an operation error instead of touching a null pointer.
enum GroupForm : int { kNone, kBits, kBytes, kWords, kChain };

}  // namespace

// nument counts the entities in use and maxent is the highest index the store has room for, so
// nument <= maxent holds between calls. Slot 0 of the stores stands for no entity. Just the
// pointers belonging to form are non-null: one of bits, bytes and words, or heads together with
// ext.
struct vis_Group {
  int ierr;
  int nument;
  int maxent;
  int enttype;
  int subtype;
  // Flags per entity that the current form holds without a further chain word: 1, 8, 16, or 32
  // once chained.
  int length;
  // Starts at length and rises to the highest flag number passed to setEntFlag; vis_GroupPrint
  // takes its column width from it.
  int maxno;
  int form;
  unsigned char* bits;
  unsigned char* bytes;
  short* words;
  int* heads;
  // Chain words handed out so far. Words are not given back one by one, so this grows until the
  // store is freed.
  int numext;
  int maxext;
  int extcap;  // int capacity of ext (ext holds extcap + 1 ints)
  int* ext;    // chain words {flags, next}, word w at ext[2w]
  // Index last returned by vis_GroupNextIter. There is one cursor per group, so two nested
  // iterations over the same group would disturb each other.
  int iterpos;
  // Bytes of the per-entity store; in the chained form this covers heads but not ext.
  int maxsize;
  // Null until a name is set, then an 81-byte buffer that is reused for later names.
  char* name;
  int groupid;
  int internal;
  int type;
  int spec;
};

namespace {

using vsy_record::report;

// Builds a text such as "index= -3" for a value error. Setters pass stored = true so that the
// group goes along with the report; the plain queries pass false and leave the group out of it.
void reportArg(vis_Group* p, const char* fn, const char* what, int v, bool stored)
{
  char msg[32];
  std::snprintf(msg, sizeof msg, "%s= %d", what, v);
  if (stored) {
    report(p, fn, SYS_ERROR_VALUE, msg);
  } else {
    vsy_ErrorReport(fn, SYS_ERROR_VALUE, msg);
  }
}

// False for kNone as well as kChain, so a caller that has ruled out the compact forms must still
// tell those two apart.
bool compact(const vis_Group* p)
{
  return p->form == kBits || p->form == kBytes || p->form == kWords;
}

// Leaves form, nument and maxent alone: the caller has to set form anew before the store is used
// again. Nulling the pointers lets a later call run over the same record without freeing twice.
void freeStore(vis_Group* p)
{
  vsy_Free(p->bits);
  vsy_Free(p->bytes);
  vsy_Free(p->words);
  vsy_Free(p->heads);
  vsy_Free(p->ext);
  p->bits = p->bytes = nullptr;
  p->words = nullptr;
  p->heads = p->ext = nullptr;
  p->numext = p->maxext = p->extcap = 0;
}

// Slot 0 is included in the size. For cap = 8 the bit store takes 8 / 8 + 1 = 2 bytes, since
// entity 8 is bit 0 of byte 1; the byte, word and head stores take 9, 18 and 36 bytes.
int storeBytes(const vis_Group* p, int cap)
{
  switch (p->form) {
    case kBits:
      return cap / 8 + 1;
    case kBytes:
      return cap + 1;
    case kWords:
      return 2 * (cap + 1);
    case kChain:
      return 4 * (cap + 1);
    default:
      return 0;
  }
}

// Resizes the per-entity store (the chain heads in the chained form) to
// the kit growth rule for n entities; new entries are zero. False when the
// allocation fails, leaving the store as it was.
bool resize(vis_Group* p, int n)
{
  // The old capacity is kept apart because cap is overwritten with the new one, and the clearing
  // below needs both.
  int old = p->maxent;
  int cap = old, status = 0;
  switch (p->form) {
    case kBits:
      vis_ArrayGrowBits(n, &cap, &p->bits, &status);
      break;
    case kBytes:
      vis_ArrayGrow1(n, &cap, &p->bytes, &status);
      break;
    case kWords:
      vis_ArrayGrow2(n, &cap, &p->words, &status);
      break;
    case kChain:
      vis_ArrayGrow4(n, &cap, &p->heads, &status);
      break;
    default:
      return false;
  }
  if (status) return false;
  if (p->form == kBits) {
    // Bits past the smaller of the two capacities read as non-members.
    int keep = old < cap ? old : cap;
    int last = keep >> 3;
    // With keep = 10, last is 1 and the mask is (2 << 2) - 1 = 7: entities 8 to 10 survive and the
    // bits of 11 to 15 go to zero. This matters after vis_GroupAll, which fills whole bytes and so
    // sets bits past the last entity.
    p->bits[last] = static_cast<unsigned char>(p->bits[last] & ((2u << (keep & 7)) - 1));
    for (int b = last + 1; b <= cap / 8; ++b) p->bits[b] = 0;
  } else {
    // Runs only when the store grew; after a shrink old + 1 is already past cap.
    for (int i = old + 1; i <= cap; ++i) {
      if (p->form == kBytes) p->bytes[i] = 0;
      if (p->form == kWords) p->words[i] = 0;
      if (p->form == kChain) p->heads[i] = 0;
    }
  }
  p->maxent = cap;
  p->maxsize = storeBytes(p, cap);
  return true;
}

// Makes room for an index; reports "Realloc" under fn on failure.
bool ensureIndex(vis_Group* p, const char* fn, int index)
{
  if (index <= p->maxent) return true;
  if (resize(p, index)) return true;
  report(p, fn, SYS_ERROR_MEMORY, "Realloc");
  return false;
}

// Whole-group operations work on exactly nument entities.
bool fitToCount(vis_Group* p, const char* fn)
{
  if (p->maxent == p->nument) return true;
  if (resize(p, p->nument)) return true;
  report(p, fn, SYS_ERROR_MEMORY, "Realloc");
  return false;
}

// Gives the flags as an unsigned word with flag no at bit no - 1. The cast to uint16_t stops a
// negative short from spreading its sign: a stored -1 reads as 0xffff, so bit counts see 16 flags
// and not 32. The index must lie within the store.
unsigned compactValue(const vis_Group* p, int i)
{
  switch (p->form) {
    case kBits:
      return (p->bits[i >> 3] >> (i & 7)) & 1u;
    case kBytes:
      return p->bytes[i];
    case kWords:
      return static_cast<uint16_t>(p->words[i]);
    default:
      return 0;
  }
}

// A bit store turns any nonzero v into 1, while the byte and word stores keep the low 8 or 16
// bits, so 0x1ff becomes 0xff in a byte. The caller must have made room for i.
void storeCompact(vis_Group* p, int i, unsigned v)
{
  switch (p->form) {
    case kBits:
      if (v) {
        p->bits[i >> 3] = static_cast<unsigned char>(p->bits[i >> 3] | (1u << (i & 7)));
      } else {
        p->bits[i >> 3] = static_cast<unsigned char>(p->bits[i >> 3] & ~(1u << (i & 7)));
      }
      break;
    case kBytes:
      p->bytes[i] = static_cast<unsigned char>(v);
      break;
    case kWords:
      p->words[i] = static_cast<short>(static_cast<uint16_t>(v));
      break;
    default:
      break;
  }
}

// Hands out a zeroed chain word; 0 when memory runs out.
int newWord(vis_Group* p)
{
  // Word numbers start at 1 because 0 means "no word" in heads and ends a chain in the next field.
  int w = p->numext + 1;
  if (w > p->maxext) {
    int cap = p->extcap, status = 0;
    vis_ArrayGrow4(2 * w, &cap, &p->ext, &status);
    // Word w occupies ints 2w and 2w + 1, so a capacity of just 2w is too small. For w = 5 a
    // capacity of 10 gives 10 / 2 - 1 = 4, and the second request for 12 gives the needed 5.
    if (status == 0 && cap / 2 - 1 < w) vis_ArrayGrow4(2 * w + 2, &cap, &p->ext, &status);
    if (status) return 0;
    p->extcap = cap;
    p->maxext = cap / 2 - 1;
  }
  p->numext = w;
  p->ext[2 * w] = 0;
  p->ext[2 * w + 1] = 0;
  return w;
}

// Word of the entity's chain holding flag no; with create, missing words
// are appended (0 when memory runs out); without, 0 where the chain ends.
int wordFor(vis_Group* p, int index, int no, bool create)
{
  // The index must not exceed maxent, as heads is read unchecked.
  int w = p->heads[index];
  if (!w) {
    if (!create || !(w = newWord(p))) return 0;
    p->heads[index] = w;
  }
  // Each word covers 32 flags: no = 32 gives 0 steps and stays in the first word, no = 33 gives 1
  // step, no = 65 gives 2.
  for (int k = (no - 1) / 32; k > 0; --k) {
    int next = p->ext[2 * w + 1];
    if (!next) {
      if (!create || !(next = newWord(p))) return 0;
      // newWord may move ext, so the link is written through p->ext with the word number; a
      // pointer into ext taken before the call could dangle.
      p->ext[2 * w + 1] = next;
    }
    w = next;
  }
  return w;
}

// Looks past the first word too, since an entity may hold nothing but flags above 32.
bool anyWord(const vis_Group* p, int index)
{
  for (int w = p->heads[index]; w; w = p->ext[2 * w + 1])
    if (p->ext[2 * w]) return true;
  return false;
}

// Value of an entity as GetIndex gives it (index within 1..nument).
unsigned valueOf(const vis_Group* p, int i)
{
  // For a chain this is the first word only, that is flags 1 to 32; a result of 0 does not prove
  // that the entity has no flags.
  if (p->form == kChain) {
    int w = p->heads[i];
    return w ? static_cast<unsigned>(p->ext[2 * w]) : 0u;
  }
  return compact(p) ? compactValue(p, i) : 0u;
}

// Turns a compact group into chains, giving entity i word i as its first word, so later words are
// numbered from nument + 1. Both arrays are obtained before the old store is freed, so when memory
// runs out the flags are still there in their old form.
bool toChain(vis_Group* p, const char* fn)
{
  size_t n = static_cast<size_t>(p->maxent) + 1;
  auto* heads = static_cast<int*>(vsy_Malloc(sizeof(int) * n));
  auto* ext = static_cast<int*>(vsy_Malloc(sizeof(int) * 2 * n));
  if (!heads || !ext) {
    vsy_Free(heads);
    vsy_Free(ext);
    report(p, fn, SYS_ERROR_MEMORY, "Realloc");
    return false;
  }
  std::memset(heads, 0, sizeof(int) * n);
  std::memset(ext, 0, sizeof(int) * 2 * n);
  for (int i = 1; i <= p->nument; ++i) {
    heads[i] = i;
    // A compact value has at most 16 flags and keeps its bit positions, so flag numbers mean the
    // same before and after the change.
    ext[2 * i] = static_cast<int>(compactValue(p, i));
  }
  int maxent = p->maxent, nument = p->nument;
  freeStore(p);
  p->form = kChain;
  p->heads = heads;
  p->ext = ext;
  // ext holds extcap + 1 ints. With maxent = 10 there are 2 * 11 = 22 ints, so extcap is 21 and
  // word 10 ends at int 21.
  p->extcap = 2 * maxent + 1;
  p->length = 32;
  p->numext = nument;
  p->maxext = maxent;
  p->maxsize = storeBytes(p, maxent);
  return true;
}

// Replaces the entity's whole value in a compact store, but only flags 1 to 32 in a chain, where
// further words stay as they are. A caller that wants those gone clears them itself, as
// vis_GroupBoolean does.
void setIndex(vis_Group* p, const char* fn, int index, int value)
{
  if (index <= 0) {
    reportArg(p, fn, "index", index, true);
    return;
  }
  if (p->form == kNone) {
    report(p, fn, SYS_ERROR_OPERATION, "");
    return;
  }
  if (!ensureIndex(p, fn, index)) return;
  // The count grows only once the entity is stored: a chain word that
  // cannot be had leaves the group as it was.
  if (p->form == kChain) {
    int w = wordFor(p, index, 1, true);
    if (!w) {
      report(p, fn, SYS_ERROR_MEMORY, "Realloc");
      return;
    }
    p->ext[2 * w] = value;
  } else {
    storeCompact(p, index, static_cast<unsigned>(value));
  }
  if (index > p->nument) p->nument = index;
}

// Sets or clears one flag along one of three paths: in place in a compact store, through setIndex
// when a compact store must grow, or in a chain word. Other flags of the entity are kept.
void setEntFlag(vis_Group* p, const char* fn, int index, int no, int flag)
{
  if (index <= 0) {
    reportArg(p, fn, "index", index, true);
    return;
  }
  if (no <= 0) {
    reportArg(p, fn, "no", no, true);
    return;
  }
  if (p->form == kNone) {
    report(p, fn, SYS_ERROR_OPERATION, "");
    return;
  }
  if (no > p->maxno) p->maxno = no;
  if (compact(p) && no <= p->length) {
    // An entity past nument starts from an empty value, so its first flag is not mixed with
    // whatever the spare room holds.
    unsigned v = index <= p->nument ? compactValue(p, index) : 0u;
    v = flag ? v | (1u << (no - 1)) : v & ~(1u << (no - 1));
    // An entity the store has room for takes its flags in place: the common case of a
    // group sized to its model, flagged entity by entity.
    if (index <= p->maxent) {
      storeCompact(p, index, v);
      if (index > p->nument) p->nument = index;
      return;
    }
    setIndex(p, fn, index, static_cast<int>(v));
    return;
  }
  // A flag number above length converts the whole group, not just this entity: flag 9 in a byte
  // store or flag 2 in a bit store does so. Room for the index is made afterwards because the
  // chained form grows a different array.
  if (compact(p) && !toChain(p, fn)) return;
  if (!ensureIndex(p, fn, index)) return;
  int w = wordFor(p, index, no, true);
  if (!w) {
    report(p, fn, SYS_ERROR_MEMORY, "Realloc");
    return;
  }
  // Position within the word found above: no = 40 gives 39 % 32 = 7, so bit 7 of the second word.
  unsigned bit = 1u << ((no - 1) % 32);
  unsigned v = static_cast<unsigned>(p->ext[2 * w]);
  p->ext[2 * w] = static_cast<int>(flag ? v | bit : v & ~bit);
  if (index > p->nument) p->nument = index;
}

// Expects index and no to be at least 1. Anything past nument, above the compact width or beyond
// the end of the chain reads as clear.
int getFlag(const vis_Group* p, int index, int no)
{
  if (index > p->nument) return 0;
  if (compact(p))
    return no <= p->length ? static_cast<int>((compactValue(p, index) >> (no - 1)) & 1u) : 0;
  if (p->form != kChain) return 0;
  // Dropping const is harmless here: with create false, wordFor adds no words and leaves the group
  // unchanged.
  int w = wordFor(const_cast<vis_Group*>(p), index, no, false);
  return w ? static_cast<int>((static_cast<unsigned>(p->ext[2 * w]) >> ((no - 1) % 32)) & 1u) : 0;
}

// For chained groups only, as heads is null in the other forms.
int chainWords(const vis_Group* p, int index)
{
  int n = 0;
  if (index <= p->maxent)
    for (int w = p->heads[index]; w; w = p->ext[2 * w + 1]) ++n;
  return n;
}

// Word k (0-based) of an entity's chain; 0 past its end.
unsigned wordAt(const vis_Group* p, int index, int k)
{
  int w = index <= p->maxent ? p->heads[index] : 0;
  for (; w && k > 0; --k) w = p->ext[2 * w + 1];
  return w ? static_cast<unsigned>(p->ext[2 * w]) : 0u;
}

int popcount(unsigned v)
{
  return __builtin_popcount(v);
}
int bitLength(unsigned v)
{
  // Number of the highest set flag: 0x14 (binary 10100) gives 5. Zero is handled apart because
  // __builtin_clz is undefined for it.
  return v ? 32 - __builtin_clz(v) : 0;
}

// Bits of entities from..to (1 <= from <= to) of a bit store; whole bytes eight at a time.
int countBits(const unsigned char* bits, int from, int to)
{
  int n = 0;
  int i = from;
  // Single steps up to a byte boundary, blocks of 64, then single steps again. For 1 to 200 that
  // is 1 to 7 one by one, blocks starting at 8, 72 and 136, and 200 alone.
  for (; i <= to && (i & 7) != 0; ++i) n += (bits[i >> 3] >> (i & 7)) & 1;
  for (; i + 63 <= to; i += 64) {
    uint64_t v;
    // memcpy allows the block to start at an unaligned byte, and a bit count does not depend on
    // byte order.
    std::memcpy(&v, bits + (i >> 3), sizeof v);
    n += __builtin_popcountll(v);
  }
  for (; i <= to; ++i) n += (bits[i >> 3] >> (i & 7)) & 1;
  return n;
}

// The members and set flags of entities from..to of a store of lanes of one byte (size 1)
// or two (size 2), eight bytes at a time: a lane that is not zero is a member.
void countLanes(const unsigned char* store, int size, int from, int to, bool flagged, int* members,
                int* flags)
{
  // One set bit at the bottom of each lane; it serves both as a mask and as the multiplier that
  // adds the lanes up.
  const uint64_t ones = size == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
  const int lanes = 8 / size;
  int i = from;
  auto one = [&](int k) {
    unsigned v = size == 1 ? store[k] : unsigned(store[2 * k]) | unsigned(store[2 * k + 1]) << 8;
    if (!v) return;
    ++*members;
    if (flagged) *flags += popcount(v);
  };
  for (; i <= to && i % lanes != 0; ++i) one(i);
  for (; i + lanes - 1 <= to; i += lanes) {
    uint64_t v;
    std::memcpy(&v, store + std::size_t(i) * std::size_t(size), sizeof v);
    if (!v) continue;
    // Every set bit of a lane folded into its lowest bit.
    uint64_t t = v;
    // The shifts total 15 for two-byte lanes and 7 for one-byte lanes, so the lowest bit of a lane
    // gathers bits of its own lane only; what leaks in from a neighbour lands higher and is masked
    // off. Multiplying by ones then sums the lane bits in the top lane: byte lanes 3, 0, 5 and
    // five zeros give 2. The sum is at most 8, so it cannot overflow a lane.
    if (size == 2) t |= t >> 8;
    t |= t >> 4;
    t |= t >> 2;
    t |= t >> 1;
    *members += int(((t & ones) * ones) >> (64 - 8 * size));
    if (flagged) *flags += __builtin_popcountll(v);
  }
  for (; i <= to; ++i) one(i);
}

// The codes are 1 copy, 2 union, 3 difference and 4 intersection. With v = 6 and o = 3 they give
// 3, 7, 4 and 2. vis_GroupBoolean rejects other codes beforehand, so default stands for 4.
unsigned combine(int oper, unsigned v, unsigned o)
{
  switch (oper) {
    case 1:
      return o;
    case 2:
      return v | o;
    case 3:
      return v & ~o;
    default:
      return v & o;
  }
}

// Sets every flag of every entity: word 0 clears them all, -1 sets them all.
void fillAll(vis_Group* p, const char* fn, int word)
{
  if (p->form == kNone || !fitToCount(p, fn)) return;
  if (p->form == kChain) {
    for (int i = 1; i <= p->maxent; ++i)
      for (int w = p->heads[i]; w; w = p->ext[2 * w + 1]) p->ext[2 * w] = word;
  } else {
    // Works on whole bytes, so slot 0 and, in a bit store, the spare bits of the last byte are
    // filled as well. Counting and iteration start at 1 and stop at nument, which keeps those bits
    // out of their results.
    std::memset(p->form == kBits    ? p->bits
                : p->form == kBytes ? p->bytes
                                    : reinterpret_cast<unsigned char*>(p->words),
                word & 0xff, static_cast<size_t>(storeBytes(p, p->maxent)));
  }
}

}  // namespace

extern "C" {

// Returns an empty group of parent type 4 without child flags, ready for use or for another
// vis_GroupDef. The caller releases it with vis_GroupEnd.
vis_Group* vis_GroupBegin(void)
{
  auto* p = static_cast<vis_Group*>(vsy_Malloc(sizeof(vis_Group)));
  if (!p) {
    vsy_ErrorReport("Group", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // Must come before vis_GroupDef, which frees the store pointers it finds in the record.
  std::memset(p, 0, sizeof *p);
  p->bits = p->bytes = nullptr;
  p->words = nullptr;
  p->heads = p->ext = nullptr;
  p->name = nullptr;
  vis_GroupDef(p, 0, 4, 0);
  if (p->form == kNone) {  // no memory for even an empty store
    vis_GroupEnd(p);
    return nullptr;
  }
  return p;
}

void vis_GroupEnd(vis_Group* p)
{
  if (!p) return;
  freeStore(p);
  vsy_Free(p->name);
  vsy_Free(p);
}

int vis_GroupError(vis_Group* p)
{
  return vsy_record::takeError(p);
}

// Redefining discards all members and flags but leaves the name, group id, type and spec. A
// negative count is refused before anything is changed; a bad type pair or lack of memory leaves
// the group without a store.
void vis_GroupDef(vis_Group* p, int nument, int parenttype, int childtype)
{
  const char* fn = "vis_GroupDef";
  char msg[32];
  if (nument < 0) {
    vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "nument= %d", nument);
    return;
  }
  freeStore(p);
  p->form = kNone;
  p->nument = p->maxent = nument;
  p->enttype = parenttype;
  // A child type equal to the parent type means a plain group, the same as child type 0.
  p->subtype = childtype == parenttype ? 0 : childtype;
  p->iterpos = 0;
  p->maxsize = 0;
  int length;
  if (p->subtype == 0) {
    p->form = kBits;
    length = 1;
  } else if ((parenttype == 4 && p->subtype == 3) || (parenttype == 3 && p->subtype == 2)) {
    p->form = kBytes;
    length = 8;
  } else if (parenttype == 4 && p->subtype == 2) {
    p->form = kWords;
    length = 16;
  } else {
    // Parents 3 and 4 accept some child types, so with them the child is named as the wrong value;
    // with another parent the parent is.
    bool childError = parenttype == 4 || parenttype == 3;
    std::snprintf(msg, sizeof msg, childError ? "childtype= %d" : "parenttype= %d",
                  childError ? childtype : parenttype);
    report(p, fn, SYS_ERROR_ENUM, msg);
    p->length = p->maxno = 0;
    return;
  }
  size_t bytes = static_cast<size_t>(storeBytes(p, nument));
  void* store = vsy_Malloc(bytes);
  if (!store) {
    p->form = kNone;
    p->length = p->maxno = 0;
    vsy_record::reportInt(p, fn, SYS_ERROR_MEMORY, "nument= %d", nument);
    return;
  }
  std::memset(store, 0, bytes);
  if (p->form == kBits) p->bits = static_cast<unsigned char*>(store);
  if (p->form == kBytes) p->bytes = static_cast<unsigned char*>(store);
  if (p->form == kWords) p->words = static_cast<short*>(store);
  p->maxsize = static_cast<int>(bytes);
  p->length = p->maxno = length;
}

void vis_GroupInq(vis_Group* p, int* nument, int* parenttype, int* childtype)
{
  *nument = p->nument;
  *parenttype = p->enttype;
  *childtype = p->subtype;
}

// A zero argument means "do not check this one", and a null group passes. errorcode is written
// only on a mismatch, so it has a meaning only when 1 is returned.
int vis_GroupCheckDef(vis_Group* p, int nument, int parenttype, int childtype, int* errorcode)
{
  if (!p) return 0;
  if ((nument && nument != p->nument) || (parenttype && parenttype != p->enttype) ||
      (childtype && childtype != p->subtype)) {
    *errorcode = SYS_ERROR_VALUE;
    return 1;
  }
  return 0;
}

void vis_GroupSetIndex(vis_Group* p, int index, int value)
{
  setIndex(p, "vis_GroupSetIndex", index, value);
}

// An index that is refused is reported and the loop goes on with the rest; the return value is n
// either way, so it does not tell how many were stored.
int vis_GroupSetIndices(vis_Group* p, int n, const int* indices, int value)
{
  for (int k = 0; k < n; ++k) setIndex(p, "vis_GroupSetIndices", indices[k], value);
  return n;
}

void vis_GroupGetIndex(vis_Group* p, int index, int* value)
{
  // On a refused index *value is not written; an index past nument is legal and gives 0.
  if (index <= 0) {
    reportArg(p, "vis_GroupGetIndex", "index", index, false);
    return;
  }
  *value = index > p->nument ? 0 : static_cast<int>(valueOf(p, index));
}

void vis_GroupSetEntFlag(vis_Group* p, int index, int no, int flag)
{
  setEntFlag(p, "vis_GroupSetEntFlag", index, no, flag);
}

void vis_GroupGetEntFlag(vis_Group* p, int index, int no, int* flag)
{
  if (index <= 0) {
    reportArg(p, "vis_GroupGetEntFlag", "index", index, false);
    return;
  }
  if (no <= 0) {
    reportArg(p, "vis_GroupGetEntFlag", "no", no, false);
    return;
  }
  *flag = getFlag(p, index, no);
}

// Counts the set flags numbered 1 to no. When flag no is itself set, the count is its 1-based
// position among the entity's set flags: value 10110 in binary with no = 3 keeps 110 and gives 2.
void vis_GroupNthEntFlag(vis_Group* p, int index, int no, int* count)
{
  if (index <= 0) {
    reportArg(p, "vis_GroupNthEntFlag", "index", index, false);
    return;
  }
  *count = 0;
  if (index > p->nument || no <= 0) return;
  if (compact(p)) {
    unsigned v = compactValue(p, index);
    // No mask is needed once no reaches the store's width, and the shift stays below 16.
    if (no < p->length) v &= (1u << no) - 1;
    *count = popcount(v);
    return;
  }
  if (p->form != kChain) return;
  int base = 0;
  for (int w = p->heads[index]; w && base < no; w = p->ext[2 * w + 1], base += 32) {
    unsigned v = static_cast<unsigned>(p->ext[2 * w]);
    // The last word is cut only when fewer than 32 flags remain, since shifting a 32-bit value by
    // 32 is undefined. For no = 40 the first word counts whole and the second under the mask 0xff.
    if (no - base < 32) v &= (1u << (no - base)) - 1;
    *count += popcount(v);
  }
}

void vis_GroupNumEntFlag(vis_Group* p, int index, int* count, int* last)
{
  if (index <= 0) {
    reportArg(p, "vis_GroupNumEntFlag", "index", index, false);
    return;
  }
  *count = 0;
  *last = 0;
  if (index > p->nument) return;
  if (compact(p)) {
    unsigned v = compactValue(p, index);
    *count = popcount(v);
    *last = bitLength(v);
    return;
  }
  if (p->form != kChain) return;
  int base = 0;
  for (int w = p->heads[index]; w; w = p->ext[2 * w + 1], base += 32) {
    unsigned v = static_cast<unsigned>(p->ext[2 * w]);
    *count += popcount(v);
    // An empty word leaves the earlier result standing. A second word of 5 gives 32 + 3 = 35.
    if (v) *last = base + bitLength(v);
  }
}

// Writes the numbers of the set flags in ascending order, stopping after max of them. A max taken
// from the count of vis_GroupNumEntFlag is enough for the full list.
void vis_GroupEntFlagList(vis_Group* p, int index, int max, int* nos, int* count)
{
  *count = 0;
  if (index <= 0) {
    reportArg(p, "vis_GroupEntFlagList", "index", index, false);
    return;
  }
  if (index > p->nument) return;
  const auto take = [&](unsigned v, int base) {
    // v &= v - 1 drops the lowest set bit, so the loop runs once per set flag. For v = 10100 in
    // binary and base 32 it yields 35 and then 37.
    for (; v && *count < max; v &= v - 1) nos[(*count)++] = base + __builtin_ctz(v) + 1;
  };
  if (compact(p)) return take(compactValue(p, index), 0);
  if (p->form != kChain) return;
  int base = 0;
  for (int w = p->heads[index]; w && *count < max; w = p->ext[2 * w + 1], base += 32)
    take(static_cast<unsigned>(p->ext[2 * w]), base);
}

// A null group stands for "no restriction", so each entity tests as a member. The index is not
// checked against the store and must lie within it.
int vis_GroupTestIndexBit(vis_Group* p, int index)
{
  if (!p) return 1;
  // A plain group turned chained by a child flag has no bit array any more.
  if (p->form != kBits) return vis_GroupTestIndex(p, index) != 0;
  return static_cast<int>((p->bits[index >> 3] >> (index & 7)) & 1u);
}

// Returns a value to compare with zero, not a plain 0 or 1. Bytes and words are sign-extended, so
// a byte entity with all 8 flags set gives -1 here but 255 from vis_GroupGetIndex. In a chain the
// first nonzero word is returned, which may be one that holds flags above 32.
int vis_GroupTestIndex(vis_Group* p, int index)
{
  if (!p) return 1;
  switch (p->form) {
    case kBits:
      return static_cast<int>((p->bits[index >> 3] >> (index & 7)) & 1u);
    case kBytes:
      return static_cast<signed char>(p->bytes[index]);
    case kWords:
      return p->words[index];
    case kChain:
      for (int w = p->heads[index]; w; w = p->ext[2 * w + 1])
        if (p->ext[2 * w]) return p->ext[2 * w];
      return 0;
    default:
      return 0;
  }
}

int vis_GroupTestEntFlag(vis_Group* p, int index, int no)
{
  if (!p) return 1;
  if (index > p->nument) return 0;
  // Starts at 0 because vis_GroupGetEntFlag leaves it unwritten when it refuses an argument.
  int flag = 0;
  vis_GroupGetEntFlag(p, index, no, &flag);
  return flag;
}

void vis_GroupSetGroupId(vis_Group* p, int id)
{
  p->groupid = id;
}
void vis_GroupGetGroupId(vis_Group* p, int* id)
{
  *id = p->groupid;
}

void vis_GroupSetName(vis_Group* p, const char* name)
{
  if (!p->name) {
    p->name = static_cast<char*>(vsy_Malloc(81));
    if (!p->name) {
      report(p, "vis_GroupSetName", SYS_ERROR_MEMORY, "");
      return;
    }
  }
  std::strncpy(p->name, name ? name : "", 80);
  // strncpy adds no terminator when the name has 80 characters or more, so the last byte is set by
  // hand; longer names are cut at 80.
  p->name[80] = '\0';
}

// The caller's buffer needs room for 81 characters. A group without a name gives an empty string.
void vis_GroupGetName(vis_Group* p, char* name)
{
  std::strcpy(name, p->name ? p->name : "");
}
void vis_GroupSetInternal(vis_Group* p, int flag)
{
  p->internal = flag;
}
void vis_GroupGetInternal(vis_Group* p, int* flag)
{
  *flag = p->internal;
}
void vis_GroupSetType(vis_Group* p, int type)
{
  p->type = type;
}
void vis_GroupGetType(vis_Group* p, int* type)
{
  *type = p->type;
}
void vis_GroupSetSpec(vis_Group* p, int spec)
{
  p->spec = spec;
}
void vis_GroupGetSpec(vis_Group* p, int* spec)
{
  *spec = p->spec;
}

void vis_GroupInitIter(vis_Group* p)
{
  p->iterpos = 0;
}

// Returns the members in ascending order, and index 0 at the end. The end must be told from index,
// not value: a chained member with only flags above 32 comes back with value 0.
void vis_GroupNextIter(vis_Group* p, int* index, int* value)
{
  for (int i = p->iterpos + 1; i <= p->nument; ++i) {
    // An empty byte is skipped whole: at i = 16 the position goes to 23 and the loop's own step
    // brings it to 24.
    if (p->form == kBits && (i & 7) == 0 && p->bits[i >> 3] == 0) {
      i += 7;
      continue;
    }
    unsigned v = valueOf(p, i);
    // A chained entity is a member when any of its words holds a flag, also
    // when only children above 32 are set.
    if (v || (p->form == kChain && anyWord(p, i))) {
      p->iterpos = i;
      *index = i;
      *value = static_cast<int>(v);
      return;
    }
  }
  // Parking the cursor at the end makes further calls return 0 again until vis_GroupInitIter,
  // unless entities are added past the old count.
  p->iterpos = p->nument;
  *index = 0;
  *value = 0;
}

void vis_GroupClear(vis_Group* p)
{
  fillAll(p, "vis_GroupClear", 0);
}

void vis_GroupAll(vis_Group* p)
{
  fillAll(p, "vis_GroupAll", -1);
}

void vis_GroupComplement(vis_Group* p)
{
  if (p->form == kNone || !fitToCount(p, "vis_GroupComplement")) return;
  if (p->form == kChain) {
    for (int i = 1; i <= p->maxent; ++i)
      for (int w = p->heads[i]; w; w = p->ext[2 * w + 1]) p->ext[2 * w] = ~p->ext[2 * w];
    return;
  }
  for (int i = 1; i <= p->nument; ++i) {
    unsigned v = ~compactValue(p, i);
    // storeCompact treats any nonzero value as 1 in a bit store, and ~1 is 0xfffffffe; without the
    // mask a member would stay a member. Bytes and words need no mask, as their extra bits are cut
    // off on storing.
    if (p->form == kBits) v &= 1u;
    storeCompact(p, i, v);
  }
}

// Combines another group into this one, entity by entity. Count and types must agree, but the
// forms may differ, since either group may have been turned into chains by a high flag number.
void vis_GroupBoolean(vis_Group* p, int oper, vis_Group* other)
{
  const char* fn = "vis_GroupBoolean";
  if (other->nument != p->nument || other->enttype != p->enttype || other->subtype != p->subtype) {
    report(p, fn, SYS_ERROR_OPERATION, "");
    return;
  }
  if (oper < 1 || oper > 4) {
    vsy_record::reportInt(p, fn, SYS_ERROR_ENUM, "oper= %d", oper);
    return;
  }
  if (p->form == kNone || other->form == kNone || !fitToCount(p, fn)) return;
  for (int i = 1; i <= p->nument; ++i) {
    if (other->form != kChain) {
      // Union and difference need no work on the higher words of a chained target, because v | 0
      // and v & ~0 are both v.
      unsigned r = combine(oper, valueOf(p, i), compactValue(other, i));
      setIndex(p, fn, i, static_cast<int>(r));
      // The compact operand has no flags above its length: a copy or an
      // intersection clears this entity's higher chain words too.
      if (p->form == kChain && (oper == 1 || oper == 4) && p->heads[i])
        for (int w = p->ext[2 * p->heads[i] + 1]; w; w = p->ext[2 * w + 1]) p->ext[2 * w] = 0;
      continue;
    }
    // Flag by flag over every word either chain holds (at least one), so
    // flags missing from the operand count as clear.
    int words = std::max(chainWords(other, i), p->form == kChain ? chainWords(p, i) : 0);
    if (words == 0) words = 1;
    for (int k = 0; k < words; ++k) {
      unsigned o = wordAt(other, i, k);
      for (int b = 0; b < 32; ++b) {
        int f = 32 * k + b + 1;
        // getFlag and setEntFlag work in any form, which matters because the target may start
        // compact and turn chained in the middle of this loop, at the first flag above its length.
        unsigned r = combine(oper, static_cast<unsigned>(getFlag(p, i, f)), (o >> b) & 1u);
        setEntFlag(p, fn, i, f, static_cast<int>(r & 1u));
      }
    }
  }
}

// Flags are counted only for groups with a child type; a plain group reports 0 flags however many
// members it has.
void vis_GroupCount(vis_Group* p, int* members, int* flags)
{
  *members = 0;
  *flags = 0;
  // The compact stores are counted by words: their entities lie side by side.
  if (p->form == kBits && p->nument > 0) *members = countBits(p->bits, 1, p->nument);
  if ((p->form == kBytes || p->form == kWords) && p->nument > 0)
    countLanes(p->form == kBytes ? p->bytes : reinterpret_cast<const unsigned char*>(p->words),
               p->form == kBytes ? 1 : 2, 1, p->nument, p->subtype != 0, members, flags);
  if (p->form != kChain) return;
  for (int i = 1; i <= p->nument; ++i) {
    bool member = false;
    for (int w = p->heads[i]; w; w = p->ext[2 * w + 1]) {
      unsigned v = static_cast<unsigned>(p->ext[2 * w]);
      // Membership is gathered over the whole chain, so an entity with several nonzero words still
      // counts once.
      if (v) member = true;
      if (p->subtype) *flags += popcount(v);
    }
    if (member) ++*members;
  }
}

// Adds the entries of an id table to the members already present, then takes over the table's
// label, type and spec; the name is replaced only when the table has a non-empty one. The child
// types must match, and a group with child flags must have parent type 4.
void vis_GroupIdTran(vis_Group* p, vis_IdTran* idtran)
{
  const char* fn = "vis_GroupIdTran";
  int count = 0, parent = 0, child = 0;
  vis_IdTranInq(idtran, &count);
  vis_IdTranGetEntType(idtran, &parent, &child);
  if (child != p->subtype) {
    report(p, fn, SYS_ERROR_OPERATION, "Group child entity mismatch");
    return;
  }
  if (child != 0 && p->enttype != 4) {
    report(p, fn, SYS_ERROR_OPERATION, "Group parent entity improper");
    return;
  }
  for (int i = 1; i <= count; ++i) {
    int e = 0;
    vis_IdTranGetId(idtran, i, &e);
    // Id 0 marks an entry without an entity; passing it on would make the setters report a bad
    // index.
    if (e == 0) continue;
    if (child) {
      int no = 0;
      vis_IdTranGetEnt(idtran, i, &no);
      setEntFlag(p, fn, e, no, 1);
    } else {
      // The value -1 has its low bit set in whatever form the group has; a bit store keeps it as
      // 1.
      setIndex(p, fn, e, -1);
    }
  }
  char name[81];
  vis_IdTranGetName(idtran, name);
  if (name[0]) vis_GroupSetName(p, name);
  vis_IdTranGetLabel(idtran, &p->groupid);
  vis_IdTranGetType(idtran, &p->type);
  vis_IdTranGetSpec(idtran, &p->spec);
}

// Redefines the target from the source's count and types, so its former members are lost. The
// target starts compact even when the source is chained and turns chained only if a set flag needs
// it.
void vis_GroupCopy(vis_Group* p, vis_Group* source)
{
  if (p == source) return;
  vis_GroupDef(p, source->nument, source->enttype, source->subtype);
  if (p->form == kNone) return;
  if (source->form == kChain) {
    // The set flags of each entity in one walk of its chain: asking for every number up to
    // the highest one at a time costs the square of that number per entity.
    std::vector<int> nos;
    for (int i = 1; i <= source->nument; ++i) {
      int count = 0, last = 0, listed = 0;
      vis_GroupNumEntFlag(source, i, &count, &last);
      if (count == 0) continue;
      nos.resize(size_t(count));
      vis_GroupEntFlagList(source, i, count, nos.data(), &listed);
      for (int k = 0; k < listed; ++k) setEntFlag(p, "vis_GroupCopy", i, nos[size_t(k)], 1);
    }
  } else if (compact(source)) {
    for (int i = 1; i <= source->nument; ++i) {
      unsigned v = compactValue(source, i);
      // Zero values are skipped because vis_GroupDef has just cleared the store.
      if (v) setIndex(p, "vis_GroupCopy", i, static_cast<int>(v));
    }
  }
  p->groupid = source->groupid;
  p->type = source->type;
  p->spec = source->spec;
  if (p->name) vis_GroupSetName(p, source->name ? source->name : "");
}

void vis_GroupPrint(vis_Group* p)
{
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n Group Object:\n");
  std::fprintf(f, " ierr    = %d\n", p->ierr);
  std::fprintf(f, " nument  = %d\n", p->nument);
  std::fprintf(f, " maxent  = %d\n", p->maxent);
  std::fprintf(f, " enttype = %d\n", p->enttype);
  std::fprintf(f, " subtype = %d\n", p->subtype);
  std::fprintf(f, " length  = %d\n", p->length);
  std::fprintf(f, " maxno   = %d\n", p->maxno);
  std::fprintf(f, " numext  = %d\n", p->numext);
  std::fprintf(f, " maxext  = %d\n", p->maxext);
  std::fprintf(f, " maxsize = %d\n", p->maxsize);
  if (p->name) {
    std::fprintf(f, " name     = %s\n", p->name);
  } else {
    std::fprintf(f, " name     = NULL\n");
  }
  int width = 0;
  if (p->subtype == 2) width = p->maxno > 12 ? 16 : 12;
  if (p->subtype == 3) width = p->maxno > 6 ? 8 : 6;
  for (int i = 1; i <= p->nument; ++i) {
    // Tests through vis_GroupTestIndex so that chained entities with only flags above 32 are
    // listed too.
    if (!vis_GroupTestIndex(p, i)) continue;
    if (p->form == kChain) {
      std::fprintf(f, "%8d", i);
      for (int w = p->heads[i]; w; w = p->ext[2 * w + 1])
        std::fprintf(f, " %8x", static_cast<unsigned>(p->ext[2 * w]));
      std::fprintf(f, "\n");
      continue;
    }
    unsigned v = compactValue(p, i);
    char text[17];
    // Writes the highest flag first, so flag 1 is the rightmost digit: v = 5 with width 8 prints
    // 00000101. The buffer fits the widest case of 16 digits and the terminator; a plain group has
    // width 0 and prints no digits.
    for (int k = 0; k < width; ++k) text[k] = (v >> (width - 1 - k)) & 1u ? '1' : '0';
    text[width] = '\0';
    std::fprintf(f, "%8d %8x, %s\n", i, v, text);
  }
}

}  // extern "C"
