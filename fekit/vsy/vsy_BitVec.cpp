/*
 * Keeps one bit per index in a byte array, lowest bit of a byte first, with logical, counting,
 * iteration and copy operations on top. Two upper limits run through the code: maxind is the
 * highest index in use, maxelt the highest one the storage can hold. Lookups test an index against
 * both, so a record without storage still answers. Single bits are written through vsy_BitVecSet,
 * which enlarges the storage through Expand when needed and raises maxind.
 */
#include "vsy/vsy_BitVec.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstdint>
#include <cstring>

struct vsy_BitVec {
  int ierr;
  int staind;
  int maxind;
  int maxelt;
  int bytes;
  // Index last examined by vsy_BitVecNextIter, not the next one to look at.
  int iter;
  unsigned char* bits;
};

namespace {

// Unchecked: the caller must ensure 0 <= i <= maxelt. Index 10 is bit 2 of byte 1 (10 >> 3 = 1, 10
// & 7 = 2).
int Bit(const vsy_BitVec* bv, int i)
{
  return (bv->bits[i >> 3] >> (i & 7)) & 1;
}

// The maxelt test also covers a record without storage: maxelt is then -1, so the null bits
// pointer is not followed.
int Read(const vsy_BitVec* bv, int i)
{
  if (i < bv->staind || i > bv->maxind || i > bv->maxelt) return 0;
  return Bit(bv, i);
}

// Makes room for idx without touching maxind when storage exists already. With maxelt 15 and idx
// 40 the limit doubles 15, 30, 60, giving 60 / 8 + 1 = 8 bytes and a new maxelt of 63. The
// doubling ends because existing storage has at least one byte, hence maxelt >= 7. It runs in 64
// bits, since it can pass INT_MAX.
bool Expand(vsy_BitVec* bv, int idx)
{
  if (!bv->bits) {
    vsy_BitVecDef(bv, idx);
    return bv->bits != nullptr;
  }
  int64_t a = bv->maxelt;
  while (a < idx) a *= 2;
  const int64_t bytes = a / 8 + 1;
  auto* p =
      bytes > INT_MAX ? nullptr : static_cast<unsigned char*>(vsy_Realloc(bv->bits, size_t(bytes)));
  if (!p) {
    vsy_record::reportInt(bv, "vsy_BitVec_Expand", SYS_ERROR_MEMORY, "reqlen= %d", idx);
    return false;
  }
  // Added bytes must be zero: setting index 40 when maxind was 10 makes 11 to 39 readable too.
  std::memset(p + bv->bytes, 0, size_t(bytes - bv->bytes));
  bv->bits = p;
  bv->bytes = int(bytes);
  bv->maxelt = int(8 * bytes - 1 > INT_MAX ? INT_MAX : 8 * bytes - 1);
  return true;
}

}  // namespace

extern "C" {

vsy_BitVec* vsy_BitVecBegin(void)
{
  auto* bv = static_cast<vsy_BitVec*>(vsy_Malloc(sizeof(vsy_BitVec)));
  vsy_BitVecConstruct(bv);
  return bv;
}

// Must run before any other call on a new record, because vsy_BitVecDef frees whatever bits points
// to.
void vsy_BitVecConstruct(vsy_BitVec* bv)
{
  if (!bv) {
    vsy_ErrorReport("BitVec", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  bv->ierr = 0;
  bv->staind = 0;
  bv->maxind = -1;
  bv->maxelt = -1;
  bv->bytes = 0;
  bv->iter = -1;
  bv->bits = nullptr;
}

void vsy_BitVecEnd(vsy_BitVec* bv)
{
  if (!bv) return;
  vsy_BitVecDestruct(bv);
  vsy_Free(bv);
}

// Leaves staind, maxind and the iterator as they are. The record stays usable: the next
// vsy_BitVecSet allocates again.
void vsy_BitVecDestruct(vsy_BitVec* bv)
{
  if (!bv) return;
  if (bv->bits) vsy_Free(bv->bits);
  bv->bits = nullptr;
  bv->bytes = 0;
  bv->maxelt = -1;
}

int vsy_BitVecError(vsy_BitVec* bv)
{
  return vsy_record::takeError(bv);
}

// len is the highest index, not a count: len 10 gives indices 0 to 10, 2 bytes and maxelt 15.
// staind and the iterator keep their values.
void vsy_BitVecDef(vsy_BitVec* bv, int len)
{
  if (len < 0) {
    vsy_record::reportInt(bv, "vsy_BitVecDef", SYS_ERROR_VALUE, "len= %d", len);
    return;
  }
  vsy_BitVecDestruct(bv);
  const int bytes = len / 8 + 1;
  auto* p = static_cast<unsigned char*>(vsy_Malloc(size_t(bytes)));
  if (!p) {
    vsy_record::reportInt(bv, "vsy_BitVecDef", SYS_ERROR_MEMORY, "len= %d", len);
    return;
  }
  std::memset(p, 0, size_t(bytes));
  bv->bits = p;
  bv->bytes = bytes;
  bv->maxelt = int(8 * int64_t(bytes) - 1 > INT_MAX ? INT_MAX : 8 * int64_t(bytes) - 1);
  bv->maxind = len;
}

void vsy_BitVecSetParami(vsy_BitVec* bv, int type, int value)
{
  if (type != 1) {
    vsy_record::reportInt(bv, "vsy_BitVecSetParami", SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  // No bits move. With staind 1 the bit at index 0 is merely hidden, and it shows again if staind
  // returns to 0.
  bv->staind = (value == 1) ? 0 : 1;
}

void vsy_BitVecInq(vsy_BitVec* bv, int* maxind)
{
  *maxind = bv->maxind;
}

// Clearing counts as use too: flag 0 past maxind still raises maxind and may enlarge the storage.
// Since staind is 0 or 1, the first test also keeps negative indices away from the shifts.
void vsy_BitVecSet(vsy_BitVec* bv, int idx, int flag)
{
  if (idx < bv->staind) {
    vsy_record::reportInt(bv, "vsy_BitVecSet", SYS_ERROR_VALUE, "idx= %d", idx);
    return;
  }
  if (idx > bv->maxelt && (!Expand(bv, idx) || idx > bv->maxelt)) {
    vsy_record::reportInt(bv, "vsy_BitVecSet", SYS_ERROR_MEMORY, "idx= %d", idx);
    return;
  }
  const unsigned char mask = (unsigned char)(1u << (idx & 7));
  if (flag)
    bv->bits[idx >> 3] |= mask;
  else
    bv->bits[idx >> 3] &= (unsigned char)~mask;
  if (idx > bv->maxind) bv->maxind = idx;
}

void vsy_BitVecGet(vsy_BitVec* bv, int idx, int* value)
{
  *value = Read(bv, idx);
}

void vsy_BitVecClear(vsy_BitVec* bv)
{
  if (bv->bits) std::memset(bv->bits, 0, size_t(bv->bytes));
}

void vsy_BitVecCount(vsy_BitVec* bv, int* count)
{
  int n = 0;
  for (int i = bv->staind; i <= bv->maxind; ++i) n += Read(bv, i);
  *count = n;
}

void vsy_BitVecIndices(vsy_BitVec* bv, int* indices)
{
  int n = 0;
  for (int i = bv->staind; i <= bv->maxind; ++i)
    if (Read(bv, i)) indices[n++] = i;
}

void vsy_BitVecComplement(vsy_BitVec* bv)
{
  for (int i = bv->staind; i <= bv->maxind; ++i) vsy_BitVecSet(bv, i, !Read(bv, i));
}

// Indices of bv outside other's range keep their bits. If other starts at 0 and bv at 1, index 0
// is refused by vsy_BitVecSet with an error and the loop goes on.
void vsy_BitVecBoolean(vsy_BitVec* bv, int oper, vsy_BitVec* other)
{
  if (oper < 1 || oper > 4) {
    vsy_record::reportInt(bv, "vsy_BitVecBoolean", SYS_ERROR_ENUM, "oper= %d", oper);
    return;
  }
  // other's range is read before the loop: with bv == other, Set must not move it.
  const int from = other->staind;
  const int to = other->maxind;
  for (int i = from; i <= to; ++i) {
    const int a = Read(other, i);
    const int b = Read(bv, i);
    int r = a;
    if (oper == 2) r = a & b;
    if (oper == 3) r = a | b;
    if (oper == 4) r = a ^ b;
    vsy_BitVecSet(bv, i, r);
  }
}

void vsy_BitVecInitIter(vsy_BitVec* bv)
{
  // One before the start, because vsy_BitVecNextIter advances before it tests.
  bv->iter = bv->staind - 1;
}

void vsy_BitVecNextIter(vsy_BitVec* bv, int* idx)
{
  *idx = -1;
  while (bv->iter < bv->maxind) {
    ++bv->iter;
    if (bv->iter >= 0 && bv->iter <= bv->maxelt && Bit(bv, bv->iter)) {
      *idx = bv->iter;
      return;
    }
  }
}

// Compares contents, not sizes: vectors with maxind 10 and 20 are equal if 11 to 20 are clear in
// the longer one. Different start indices make them unequal even with the same bits.
void vsy_BitVecEqual(vsy_BitVec* bv, vsy_BitVec* other, int* flag)
{
  *flag = 0;
  if (bv->staind != other->staind) return;
  const int top = bv->maxind > other->maxind ? bv->maxind : other->maxind;
  for (int i = bv->staind; i <= top; ++i)
    if (Read(bv, i) != Read(other, i)) return;
  *flag = 1;
}

void vsy_BitVecCopy(vsy_BitVec* bv, vsy_BitVec* source)
{
  if (bv == source) return;
  if (!source->bits) {
    vsy_BitVecDestruct(bv);
    bv->staind = source->staind;
    bv->maxind = source->maxind;
    return;
  }
  // Yields the same byte count as the source: maxelt 15 gives len 14, and 14 / 8 + 1 = 2 bytes.
  // This call sets maxind to 14, so the source's maxind has to be assigned afterwards.
  vsy_BitVecDef(bv, source->maxelt - 1);
  if (!bv->bits) return;
  bv->staind = source->staind;
  bv->maxind = source->maxind;
  std::memcpy(bv->bits, source->bits,
              size_t(source->bytes < bv->bytes ? source->bytes : bv->bytes));
}

void vsy_BitVecPrint(vsy_BitVec* bv)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n BitVec Object:\n");
  vsy_CFormatPrint(f, " ierr  = %d\n", bv->ierr);
  vsy_CFormatPrint(f, " staind  = %d\n", bv->staind);
  vsy_CFormatPrint(f, " maxind  = %d\n", bv->maxind);
  vsy_CFormatPrint(f, " maxelt  = %d\n", bv->maxelt);
  for (int i = bv->staind; i <= bv->maxind; ++i)
    if (Read(bv, i)) vsy_CFormatPrint(vsy_GetPrintFile(), "idx = %d,  value = %d\n", i, 1);
}

}  // extern "C"
