/*
 * Keeps one integer per entity, numbered from 1, in a compact form: a single constant, a serial
 * form where the value equals the index, or an array of 4-bit, char, short or int entries.
 * vis_AssocSet moves to a wider form through convert when a value does not fit and enlarges the
 * current array through realloc when the index does not; vis_AssocSetArray picks the form afresh
 * from the values. Further values per entity live in linked lists: asmsta holds each entity's
 * first record, asmval the pool of records, and asfsta the free ones. These lists survive a change
 * of form, and their heads are grown along with the entity capacity.
 */
#include "vis/vis_Assoc.h"
#include "vis/vis_Assoc_p.h"

#include "vis/vis_ArrayGrow.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using vsy_record::report;
using namespace vis_assoc;

// Clears the pointers so that a block cannot be freed twice, but leaves form alone; callers set a
// matching form right after.
void freeArrays(vis_Assoc* p)
{
  vsy_Free(p->a4);
  vsy_Free(p->ac);
  vsy_Free(p->as);
  vsy_Free(p->ai);
  p->a4 = p->ac = nullptr;
  p->as = nullptr;
  p->ai = nullptr;
}

// Bytes for entities 0..maxent, index 0 included. For maxent 7 that is 4 bytes in 4-bit form and
// 16 in short form. The cast comes before the + 1 so that a maxent of INT_MAX does not overflow
// int.
size_t arrayBytes(int form, int maxent)
{
  switch (form) {
    case k4Bit:
      return static_cast<size_t>(maxent) / 2 + 1;
    case kChar:
      return static_cast<size_t>(maxent) + 1;
    case kShort:
      return 2 * (static_cast<size_t>(maxent) + 1);
    default:
      return 4 * (static_cast<size_t>(maxent) + 1);
  }
}

// Further-value heads cover at least entities 0..n; new heads are -1.
bool growHeads(vis_Assoc* p, int n)
{
  // Without heads no entity has further values, so there is nothing to grow and that counts as
  // success.
  if (!p->asmsta || n <= p->headcap) return true;
  // Growth works on a copy, because the old headcap is still needed to find the first new head.
  int cap = p->headcap, status = 0;
  vis_ArrayGrow4(n, &cap, &p->asmsta, &status);
  if (status) return false;
  // The growth call leaves new entries uninitialised, and -1 is the end mark. A 0 would wrongly
  // link the entity to record 0.
  for (int i = p->headcap + 1; i <= cap; ++i) p->asmsta[i] = -1;
  p->headcap = cap;
  return true;
}

// A zeroed array of form f for entities up to *maxent (raised to odd for 4
// bits, whole bytes), with the further-value heads grown to match; NULL
// (reported under fn) when memory runs out.
void* newArray(vis_Assoc* p, const char* fn, int f, int* maxent)
{
  // With an odd maxent, entities 0..maxent fill whole bytes: 6 becomes 7, which is 4 bytes.
  // INT_MAX is itself odd, so the increment cannot overflow.
  if (f == k4Bit && *maxent % 2 == 0) ++*maxent;
  size_t bytes = arrayBytes(f, *maxent);
  void* arr = vsy_Malloc(bytes);
  if (!arr || !growHeads(p, *maxent)) {
    vsy_Free(arr);
    report(p, fn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  std::memset(arr, 0, bytes);
  return arr;
}

// Makes arr the record's storage of form f; the arrays must be unset.
void attach(vis_Assoc* p, int f, void* arr)
{
  p->form = f;
  if (f == k4Bit) p->a4 = static_cast<unsigned char*>(arr);
  if (f == kChar) p->ac = static_cast<unsigned char*>(arr);
  if (f == kShort) p->as = static_cast<short*>(arr);
  if (f == kInt) p->ai = static_cast<int*>(arr);
}

// Converts to array form f over newn entities; value v goes to index when
// index > 0. False (reported under fn) when memory runs out.
bool convert(vis_Assoc* p, const char* fn, int f, int newn, int index, int v)
{
  // The capacity never shrinks in a conversion, even when newn is below it.
  int maxent = std::max(p->maxent, newn);
  void* arr = newArray(p, fn, f, &maxent);
  if (!arr) return false;
  // A shallow copy that owns only the new array: put writes through next while value still reads
  // the old form through p.
  vis_Assoc next = *p;
  next.a4 = next.ac = nullptr;
  next.as = nullptr;
  next.ai = nullptr;
  attach(&next, f, arr);
  // Entities between the old count and newn keep the zero from newArray. With the constant 3 over
  // entities 1..5, setting entity 7 to 20 gives 3 for 1..5, 0 for 6 and 20 for 7.
  for (int i = 1; i <= p->nument; ++i) put(&next, i, value(p, i));
  if (index > 0) put(&next, index, v);
  // The old storage goes only after the copy, so a failed allocation above leaves the record
  // unchanged.
  freeArrays(p);
  attach(p, f, arr);
  p->maxent = maxent;
  p->nument = (f == k4Bit && newn % 2 == 0) ? newn + 1 : newn;
  return true;
}

// Zeroes entities from..to of an array form (within its capacity), whole bytes at a time.
void zeroRange(vis_Assoc* p, int from, int to)
{
  if (from > to) return;
  const size_t n = size_t(to - from + 1);
  switch (p->form) {
    case k4Bit:
      // Two entities a byte: a lone nibble at either end keeps its neighbour.
      if (from & 1) put(p, from++, 0);
      if (from <= to && !(to & 1)) put(p, to--, 0);
      if (from <= to) std::memset(p->a4 + (from >> 1), 0, size_t((to >> 1) - (from >> 1) + 1));
      break;
    case kChar:
      std::memset(p->ac + from, 0, n);
      break;
    case kShort:
      std::memset(p->as + from, 0, n * sizeof(short));
      break;
    default:
      std::memset(p->ai + from, 0, n * sizeof(int));
      break;
  }
}

// Grows an array form to hold index (kit growth rule); zeroes what lies
// above the entity count.
bool realloc(vis_Assoc* p, int index)
{
  int status = 0;
  int cap;
  int newmax;
  switch (p->form) {
    case k4Bit: {
      cap = p->maxent / 2;  // bytes - 1
      vis_ArrayGrow1(index / 2 + 1, &cap, &p->a4, &status);
      // The helper counts bytes, and capacity cap means cap + 1 of them. From maxent 7, index 8
      // asks for 5, the growth rule gives cap 2000, and 2001 bytes hold entities 0..4001.
      newmax = 2 * (cap + 1) - 1;
      break;
    }
    case kChar:
      cap = p->maxent;
      vis_ArrayGrow1(index, &cap, &p->ac, &status);
      newmax = cap;
      break;
    case kShort:
      cap = p->maxent;
      vis_ArrayGrow2(index, &cap, &p->as, &status);
      newmax = cap;
      break;
    default:
      cap = p->maxent;
      vis_ArrayGrow4(index, &cap, &p->ai, &status);
      newmax = cap;
      break;
  }
  // If only the heads fail to grow, the array is already larger but maxent keeps its old value, so
  // it never claims more than the block holds.
  if (status || !growHeads(p, newmax)) {
    report(p, "vis_Assoc_Realloc", SYS_ERROR_MEMORY, "");
    return false;
  }
  p->maxent = newmax;
  // Growth does not initialise new entries, and entities skipped by a later set must read as 0.
  zeroRange(p, p->nument + 1, newmax);
  return true;
}

// Relies on the array forms being consecutive from k4Bit to kInt. The same order lets std::max of
// two kinds pick the wider one.
bool arrayForm(const vis_Assoc* p)
{
  return p->form >= k4Bit && p->form <= kInt;
}

bool checkIndex(vis_Assoc* p, const char* fn, int index, int aid)
{
  if (index > 0) return true;
  char msg[48];
  std::snprintf(msg, sizeof msg, "index= %d, aid= %d", index, aid);
  report(p, fn, SYS_ERROR_VALUE, msg);
  return false;
}

// Chains further-value records from..to-1 into a free list ending at -1.
void chainFree(int* recs, int from, int to)
{
  // A record is a pair: the next record's index at 2k and the value at 2k + 1. For 0..256 record 0
  // links to 1, and so on up to record 255, which holds -1.
  for (int k = from; k < to; ++k) {
    recs[2 * k] = k + 1 < to ? k + 1 : -1;
    recs[2 * k + 1] = 0;
  }
}

}  // namespace

extern "C" {

vis_Assoc* vis_AssocBegin(void)
{
  auto* p = static_cast<vis_Assoc*>(vsy_Malloc(sizeof(vis_Assoc)));
  if (!p) {
    vsy_ErrorReport("Assoc", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  p->form = kConst;
  p->a4 = p->ac = nullptr;
  p->as = nullptr;
  p->ai = nullptr;
  p->asmsta = p->asmval = nullptr;
  // The memset left 0 here, which would name record 0 as free; -1 marks an empty free list.
  p->asfsta = -1;
  return p;
}

void vis_AssocEnd(vis_Assoc* p)
{
  if (!p) return;
  freeArrays(p);
  vsy_Free(p->asmsta);
  vsy_Free(p->asmval);
  vsy_Free(p);
}

int vis_AssocError(vis_Assoc* p)
{
  return vsy_record::takeError(p);
}

void vis_AssocDef(vis_Assoc* p, int nument)
{
  if (nument < 0) {
    vsy_record::reportInt(p, "vis_AssocDef", SYS_ERROR_VALUE, "nument= %d", nument);
    return;
  }
  // A redefinition empties the list, so the capacity always matches storage.
  freeArrays(p);
  // Further values are dropped together with the primary ones.
  vsy_Free(p->asmsta);
  vsy_Free(p->asmval);
  p->asmsta = p->asmval = nullptr;
  p->headcap = p->asmmax = p->asfnum = 0;
  p->asfsta = -1;
  p->form = kConst;
  p->asconst = 0;
  p->nument = 0;
  // The argument only sets the capacity. The list holds no entities yet, and no array is allocated
  // until a value needs one.
  p->maxent = nument;
}

void vis_AssocInq(vis_Assoc* p, int* maxent)
{
  *maxent = p->maxent;
}

void vis_AssocSet(vis_Assoc* p, int index, int aid)
{
  const char* fn = "vis_AssocSet";
  if (SetInPlace(p, index, aid)) return;
  if (!checkIndex(p, fn, index, aid)) return;
  int newn = std::max(p->nument, index);
  switch (p->form) {
    case kConst:
      // While at most one entity exists, setting entity 1 simply redefines the constant.
      if (p->nument <= 1 && index == 1) p->asconst = aid;
      // Repeating the constant at the next index needs no array. A gap does, since the skipped
      // entities must read as 0 and not as the constant: with 1 and 2 set to 5, setting 3 to 5
      // stays constant but setting 4 does not.
      if (index > p->nument + 1 || aid != p->asconst) {
        // Values 1 then 2 are the start of a serial list, so no array is made until a value breaks
        // the pattern.
        if (p->nument == 1 && index == 2 && p->asconst == 1 && aid == 2) {
          p->form = kSerial;
        } else if (!convert(p, fn, std::max(kindOf(aid), kindOf(p->asconst)), newn, index, aid)) {
          return;
        }
      }
      break;
    case kSerial:
      if (index > p->nument + 1 || aid != index) {
        // The largest value held in serial form is nument itself, so its kind and that of aid
        // bound the form needed.
        if (!convert(p, fn, std::max(kindOf(aid), kindOf(p->nument)), newn, index, aid)) return;
      }
      break;
    default:
      if (kindOf(aid) > p->form) {
        if (!convert(p, fn, kindOf(aid), newn, index, aid)) return;
      } else {
        if (index > p->maxent && !realloc(p, index)) return;
        put(p, index, aid);
      }
  }
  // Failed paths have returned by now, so the count moves only when the value has been stored.
  p->nument = newn;
}

void vis_AssocSetArray(vis_Assoc* p, int n, const int* aids)
{
  const char* fn = "vis_AssocSetArray";
  if (n < 0) {
    vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "nument= %d", n);
    return;
  }
  // One pass without branches over the values, which the compiler can widen.
  int lo = n > 0 ? aids[0] : 0, hi = lo;
  unsigned offserial = 0;
  for (int i = 0; i < n; ++i) {
    lo = std::min(lo, aids[i]);
    hi = std::max(hi, aids[i]);
    // The XOR is 0 only when the value equals its entity number, and the OR keeps any difference.
    // For 1, 2, 4 the last step gives 4 ^ 3 = 7, so the list is not serial.
    offserial |= unsigned(aids[i]) ^ unsigned(i + 1);
  }
  // A single value is left to the constant form, as is an empty array, for which lo and hi are
  // both 0.
  const bool serial = n > 1 && offserial == 0;
  // Entity numbers as values (user ids of a mesh numbered from 1) need no array.
  if (serial) {
    freeArrays(p);
    p->form = kSerial;
    p->nument = n;
    if (n > p->maxent) p->maxent = n;
    // No array is needed here, but existing heads must still cover the raised capacity.
    if (!growHeads(p, p->maxent)) report(p, fn, SYS_ERROR_MEMORY, "");
    return;
  }
  if (lo == hi) {
    freeArrays(p);
    p->form = kConst;
    p->asconst = n > 0 ? lo : 0;
    p->nument = n;
    if (n > p->maxent) p->maxent = n;
    if (!growHeads(p, p->maxent)) report(p, fn, SYS_ERROR_MEMORY, "");
    return;
  }
  // Both ends are tested because a negative minimum can need a wider form than the maximum does.
  int f = std::max(kindOf(lo), kindOf(hi));
  int maxent = std::max(p->maxent, n);
  // Allocated before the old arrays are freed, so on failure the previous values stay in place.
  void* arr = newArray(p, fn, f, &maxent);
  if (!arr) return;
  freeArrays(p);
  attach(p, f, arr);
  p->maxent = maxent;
  // The form decided once for the whole array.
  switch (f) {
    case kInt:
      for (int i = 1; i <= n; ++i) p->ai[i] = aids[i - 1];
      break;
    case kShort:
      for (int i = 1; i <= n; ++i) p->as[i] = static_cast<short>(aids[i - 1]);
      break;
    case kChar:
      for (int i = 1; i <= n; ++i)
        p->ac[i] = static_cast<unsigned char>(static_cast<signed char>(aids[i - 1]));
      break;
    case k4Bit: {
      // Entity i is nibble i: the high half of byte 0 for the first, then whole bytes of
      // two, the low half of the last byte for an even count.
      unsigned char* a = p->a4;
      if (n >= 1) a[0] = static_cast<unsigned char>((a[0] & 0x0f) | ((aids[0] & 0xf) << 4));
      // With n = 4, entity 1 is the high half of byte 0, entities 2 and 3 fill byte 1, and the
      // loop stops at i = 4, which goes into the low half of byte 2.
      int i = 2;
      for (; i + 1 <= n; i += 2)
        a[i >> 1] = static_cast<unsigned char>((aids[i - 1] & 0xf) | ((aids[i] & 0xf) << 4));
      if (i == n) a[i >> 1] = static_cast<unsigned char>((a[i >> 1] & 0xf0) | (aids[i - 1] & 0xf));
      break;
    }
    default:
      for (int i = 1; i <= n; ++i) put(p, i, aids[i - 1]);
  }
  p->nument = n;
}

int vis_AssocValue(vis_Assoc* p, int index)
{
  return value(p, index);
}

void vis_AssocGetArray(vis_Assoc* p, int n, int* aids)
{
  // value() for every entity, with the form decided once: mesh datasets
  // read millions of these.
  const int m = std::max(0, std::min(n, p->nument));
  switch (p->form) {
    case kConst:
      std::fill(aids, aids + m, p->asconst);
      break;
    case kSerial:
      for (int i = 1; i <= m; ++i) aids[i - 1] = i;
      break;
    case k4Bit:
      // The shift is 4 for odd entities and 0 for even ones. If byte 1 is 0x52, entity 2 reads 2
      // and entity 3 reads 5.
      for (int i = 1; i <= m; ++i) aids[i - 1] = (p->a4[i >> 1] >> ((i & 1) * 4)) & 0xf;
      break;
    case kChar:
      // The bytes are stored unsigned, so the cast restores the sign: -3 is held as 253 and comes
      // back as -3.
      for (int i = 1; i <= m; ++i) aids[i - 1] = static_cast<signed char>(p->ac[i]);
      break;
    case kShort:
      for (int i = 1; i <= m; ++i) aids[i - 1] = p->as[i];
      break;
    default:
      if (m > 0) std::memcpy(aids, p->ai + 1, sizeof(int) * static_cast<size_t>(m));
  }
  if (n > m) std::fill(aids + m, aids + n, 0);
}

void vis_AssocCompact(vis_Assoc* p)
{
  if (!arrayForm(p) || p->maxent == p->nument) return;
  int status = 0, cap;
  if (p->form == k4Bit) {
    cap = p->maxent / 2;
    // A need no larger than the capacity makes the growth helper shrink to exactly that size. For
    // nument 4 the need is 2, which leaves 3 bytes and a maxent of 5.
    vis_ArrayGrow1(p->nument / 2, &cap, &p->a4, &status);
    if (!status) p->maxent = 2 * (cap + 1) - 1;
  } else {
    cap = p->maxent;
    if (p->form == kChar) vis_ArrayGrow1(p->nument, &cap, &p->ac, &status);
    if (p->form == kShort) vis_ArrayGrow2(p->nument, &cap, &p->as, &status);
    if (p->form == kInt) vis_ArrayGrow4(p->nument, &cap, &p->ai, &status);
    if (!status) p->maxent = cap;
  }
  if (status) report(p, "vis_Assoc_Realloc", SYS_ERROR_MEMORY, "");
}

void vis_AssocAdd(vis_Assoc* p, int index, int aid)
{
  const char* fn = "vis_AssocAdd";
  if (!checkIndex(p, fn, index, aid)) return;
  int newn = std::max(p->nument, index);
  // The constant and serial forms have no array for realloc to grow, so they are converted first.
  // Index 0 asks convert to change the form without storing a value.
  if (p->form == kConst && !convert(p, fn, kindOf(p->asconst), newn, 0, 0)) return;
  if (p->form == kSerial && !convert(p, fn, kindOf(p->nument), newn, 0, 0)) return;
  if (!p->asmsta) {
    auto* heads = static_cast<int*>(vsy_Malloc(sizeof(int) * (static_cast<size_t>(p->maxent) + 1)));
    if (!heads) {
      report(p, fn, SYS_ERROR_MEMORY, "Malloc asmsta");
      return;
    }
    for (int i = 0; i <= p->maxent; ++i) heads[i] = -1;
    auto* recs = static_cast<int*>(vsy_Malloc(sizeof(int) * 2 * 256));
    // Heads and pool are attached only once both exist, so a failure here leaves the record
    // without lists rather than with half of them.
    if (!recs) {
      vsy_Free(heads);
      report(p, fn, SYS_ERROR_MEMORY, "Malloc asmval");
      return;
    }
    chainFree(recs, 0, 256);
    p->asmsta = heads;
    p->headcap = p->maxent;
    p->asmval = recs;
    p->asmmax = 256;
    p->asfsta = 0;
    p->asfnum = 256;
  }
  if (index > p->maxent && !realloc(p, index)) return;
  if (index > p->headcap && !growHeads(p, index)) {
    report(p, fn, SYS_ERROR_MEMORY, "Malloc asmsta");
    return;
  }
  // The pool is extended only when no free record is left, so the new records alone form the free
  // list. 256 records grow to 1280, and 2048 to 4096. Links are indices, not pointers, so they
  // stay valid if the block moves.
  if (p->asfnum == 0) {
    int c = p->asmmax;
    int grown = std::max(2 * c, c + 1024);
    auto* recs =
        static_cast<int*>(vsy_Realloc(p->asmval, sizeof(int) * 2 * static_cast<size_t>(grown)));
    if (!recs) {
      report(p, fn, SYS_ERROR_MEMORY, "Realloc asmval");
      return;
    }
    chainFree(recs, c, grown);
    p->asmval = recs;
    p->asmmax = grown;
    p->asfsta = c;
    p->asfnum = grown - c;
  }
  int r = p->asfsta;
  // The free list must advance before the link is overwritten two lines down, or its remaining
  // records would be lost. The record then goes to the front of the entity's list, so the newest
  // value comes first.
  p->asfsta = p->asmval[2 * r];
  p->asmval[2 * r + 1] = aid;
  p->asmval[2 * r] = p->asmsta[index];
  p->asmsta[index] = r;
  --p->asfnum;
}

// Adds aid only if the entity does not hold it yet. A primary value of 0 counts as empty and is
// filled first: 7, 7, 9 on a fresh entity leaves 7 as primary and 9 as the one further value.
void vis_AssocUni(vis_Assoc* p, int index, int aid)
{
  int v = value(p, index);
  if (v == 0) {
    vis_AssocSet(p, index, aid);
    return;
  }
  if (v == aid) return;
  if (p->asmsta && index > 0 && index <= p->headcap)
    for (int r = p->asmsta[index]; r >= 0; r = p->asmval[2 * r])
      if (p->asmval[2 * r + 1] == aid) return;
  vis_AssocAdd(p, index, aid);
}

// Returns the entity's further records to the free list; its primary value stays.
void vis_AssocDelAdd(vis_Assoc* p, int index)
{
  if (!p->asmsta || index <= 0 || index > p->headcap) return;
  int r = p->asmsta[index];
  while (r >= 0) {
    // Read first, because the next line reuses the link for the free list.
    int next = p->asmval[2 * r];
    p->asmval[2 * r] = p->asfsta;
    p->asfsta = r;
    ++p->asfnum;
    r = next;
  }
  p->asmsta[index] = -1;
}

// Counts the primary value even when it is 0, so the result is at least 1.
void vis_AssocNum(vis_Assoc* p, int index, int* n)
{
  *n = 1;
  if (!p->asmsta || index <= 0 || index > p->headcap) return;
  for (int r = p->asmsta[index]; r >= 0; r = p->asmval[2 * r]) ++*n;
}

// The primary value comes first, then the further ones from newest to oldest: set 5, add 6, add 7
// gives 5, 7, 6. aids needs the room that vis_AssocNum reports.
void vis_AssocAll(vis_Assoc* p, int index, int* n, int* aids)
{
  aids[0] = value(p, index);
  *n = 1;
  if (!p->asmsta || index <= 0 || index > p->headcap) return;
  for (int r = p->asmsta[index]; r >= 0; r = p->asmval[2 * r]) aids[(*n)++] = p->asmval[2 * r + 1];
}

void vis_AssocPrint(vis_Assoc* p)
{
  // Indexed by form, so the order must match the form constants.
  static const char* const kNames[] = {"", "CONST", "4BIT", "CHAR", "SHORT", "INT", "SERIAL"};
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n Assoc Object:\n");
  std::fprintf(f, " ierr   = %d\n", p->ierr);
  std::fprintf(f, " nument = %d\n", p->nument);
  std::fprintf(f, " maxent = %d\n", p->maxent);
  std::fprintf(f, " asfsta = %d\n", p->asfsta);
  std::fprintf(f, " asfnum = %d\n", p->asfnum);
  std::fprintf(f, " asmmax = %d\n", p->asmmax);
  std::fprintf(f, " association = %s\n", kNames[p->form]);
  if (p->form == kConst) {
    std::fprintf(f, "   asconst     = %d\n", p->asconst);
    return;
  }
  if (p->form == kSerial) return;
  std::fprintf(f, "   assoc[1,2] = %d %d\n", value(p, 1), value(p, 2));
  int vmin = value(p, 1), vmax = vmin, imin = 1, imax = 1, runs = 0, prev = 0;
  vsy_IntHash* distinct = vsy_IntHashBegin();
  for (int i = 1; i <= p->nument; ++i) {
    int v = value(p, i);
    if (v < vmin) {
      vmin = v;
      imin = i;
    }
    if (v > vmax) {
      vmax = v;
      imax = i;
    }
    // Counts runs of equal neighbours, while the hash counts distinct values other than 0. For 3,
    // 3, 5, 3 that is 3 runs and 2 values.
    if (i == 1 || v != prev) ++runs;
    prev = v;
    if (v != 0 && distinct) vsy_IntHashInsert(distinct, v, 1);
  }
  int nval = 0;
  if (distinct) vsy_IntHashCount(distinct, &nval);
  vsy_IntHashEnd(distinct);
  std::fprintf(f, "   inv = %d, ixv= %d\n", imin, imax);
  std::fprintf(f, "   min = %d, max= %d\n", vmin, vmax);
  std::fprintf(f, "   irle = %d, nval= %d\n", runs, nval);
}

}  // extern "C"
