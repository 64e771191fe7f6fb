#include "vis/vis_Connect.h"

#include "vis/vis_ArrayGrow.h"
#include "vis/vis_Assoc.h"
#include "vis/vis_Assoc_p.h"
#include "vis/vis_CHash.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vsy/vsy_BitVec.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HeapInd.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_Str.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <type_traits>

namespace vis_connect {

void Fail(vis_Connect* p, const char* fn, int code, const char* fmt, ...)
{
  // Room for a whole path and the cause of a failed write.
  char msg[4200];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  p->ierr = code;
  vsy_ErrorReport(fn, code, msg);
}

void Warn(const char* fn, int code, const char* fmt, ...)
{
  char msg[128];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  vsy_ErrorReport(fn, code, msg);
}

void* SlotOfGridFun(vis_Connect* p, int code, void** obj)
{
  vis_GridFunSlot f = nullptr;
  vis_GridFunGet(p->gridfun, code, &f);
  if (!f) return nullptr;
  vis_GridFunGetObj(p->gridfun, obj);
  return reinterpret_cast<void*>(f);
}

bool EnsureWork(vis_Connect* p, const char* fn, int n)
{
  if (p->worksize >= n && p->work1) return true;
  const int size = n + 100;
  int* a = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(size) + 1)));
  int* b = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(size) + 1)));
  if (!a || !b) {
    vsy_Free(a);
    vsy_Free(b);
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc work1");
    return false;
  }
  vsy_Free(p->work1);
  vsy_Free(p->work2);
  p->work1 = a;
  p->work2 = b;
  p->worksize = size;
  return true;
}

}  // namespace vis_connect

using namespace vis_connect;

namespace {

const int64_t kOne = 1;

// A node-list block of this many bytes or more is placed on huge pages.
constexpr size_t kHugeBlock = vsy_mem::kHugePage;

// ---- Allocation helpers --------------------------------------------------

template <typename T>
T* Alloc(int64_t n)
{
  return static_cast<T*>(vsy_Malloc(sizeof(T) * size_t(n)));
}

// Cleared by the allocator: a large block then comes as pages the system cleared, touched
// only where the mesh writes them, instead of every byte written once more here. A large
// array of the mesh is written once from its start (a reader's elements, a load's
// arrays): it is asked to take huge pages, which fault once per 2 MiB.
template <typename T>
T* AllocZero(int64_t n)
{
  if (n <= 0) return Alloc<T>(n);
  return static_cast<T*>(vsy_mem::Zeroed(sizeof(T) * size_t(n), true));
}

// Resizes an array of n entries to m entries, zeroing entries n..m-1; false
// (array unchanged) when memory runs out.
template <typename T>
bool Resize(T** a, int64_t n, int64_t m)
{
  T* b = static_cast<T*>(vsy_Realloc(*a, sizeof(T) * size_t(m)));
  if (!b) return false;
  if (m > n) std::memset(b + n, 0, sizeof(T) * size_t(m - n));
  *a = b;
  return true;
}

template <typename T>
void FreeNull(T** a)
{
  vsy_Free(*a);
  *a = nullptr;
}

int Max(int a, int b)
{
  return a > b ? a : b;
}

// ---- Node lists ----------------------------------------------------------

using vis_connect::BlockPtr;

// The list of an element in dynamic mode, zero-filled to its node count.
void DynElemNode(vis_Connect* p, int id, int* nodes)
{
  const int n = p->elnosize ? p->elnosize[id] : 0;
  if (n > 0) vsy_CVectGetMax(p->dynelemnode, id, n, nodes);
}

// Grows the per-node arrays of the dynamic mode to cap + 1 entries.
bool GrowDyn(vis_Connect* p, int cap)
{
  if (cap <= p->dyncap && p->nodeelemsize) return true;
  const int64_t old = p->nodeelemsize ? int64_t(p->dyncap) + 1 : 0;
  if (!Resize(&p->nodeelemsize, old, int64_t(cap) + 1)) return false;
  if (!Resize(&p->nodeelempntr, old, int64_t(cap) + 1)) return false;
  p->dyncap = cap;
  return true;
}

// ---- Coordinates -----------------------------------------------------------

template <typename T>
T**& Store(vis_Connect* p);
template <>
float**& Store<float>(vis_Connect* p)
{
  return p->coords;
}
template <>
double**& Store<double>(vis_Connect* p)
{
  return p->coordd;
}

// Appends zeroed blocks up to block b. The nodes first..last are written by the caller at
// once: a block wholly among them is left uncleared, as clearing it would be one more pass
// over memory new to the process.
template <typename T>
bool ReallocCoords(vis_Connect* p, int b, int64_t first = 1, int64_t last = 0)
{
  const char* fn = "vis_Connect_ReallocCoords";
  T**& store = Store<T>(p);
  const int64_t cap = int64_t(b + 1) * p->coordblock;
  if (cap > 2147483647) {
    Fail(p, fn, SYS_ERROR_OVERFLOW, "%s", "");
    return false;
  }
  if (p->mode == 1 && !GrowDyn(p, int(cap))) {
    Fail(p, fn, SYS_ERROR_MEMORY, "%s", "");
    return false;
  }
  if (!Resize(&store, p->numcoordblock, b + 1)) {
    Fail(p, fn, SYS_ERROR_MEMORY, "%s", "");
    return false;
  }
  for (int k = p->numcoordblock; k <= b; ++k) {
    const int64_t from = int64_t(k) * p->coordblock + 1, to = from + p->coordblock - 1;
    const bool written = first <= from && to <= last;
    store[k] =
        written ? Alloc<T>(int64_t(p->coordblock) * 3) : AllocZero<T>(int64_t(p->coordblock) * 3);
    if (!store[k]) {
      // Blocks made so far stay attached: the next growth keeps them.
      Fail(p, fn, SYS_ERROR_MEMORY, "%s", "");
      return false;
    }
    p->numcoordblock = k + 1;
    p->nodecap = p->numcoordblock * p->coordblock;
  }
  return true;
}

// Enlarges block 0 for node id while it is the only block. The nodes first..last are
// written by the caller at once (see ReallocCoords): their entries are not cleared.
template <typename T>
bool ResizeCoords(vis_Connect* p, int id, int64_t first = 1, int64_t last = 0)
{
  const char* fn = "vis_Connect_ResizeCoords";
  int s = p->coordshift;
  while (s < kConnectCoordShiftMax && ((id - 1) >> s) != 0) ++s;
  if (s != p->coordshift) {
    const int block = 1 << s;
    if (p->mode == 1 && !GrowDyn(p, block)) {
      Fail(p, fn, SYS_ERROR_MEMORY, "%s", "");
      return false;
    }
    T**& store = Store<T>(p);
    const int64_t old = int64_t(p->coordblock) * 3, cap = int64_t(block) * 3;
    T* grown = static_cast<T*>(vsy_Realloc(store[0], sizeof(T) * size_t(cap)));
    if (!grown) {
      Fail(p, fn, SYS_ERROR_MEMORY, "%s", "");
      return false;
    }
    // Cleared: the new entries outside the nodes the caller writes.
    const int64_t skipFrom = std::max(old, 3 * (first - 1)), skipTo = std::min(cap, 3 * last);
    if (skipFrom < skipTo) {
      std::memset(grown + old, 0, sizeof(T) * size_t(skipFrom - old));
      std::memset(grown + skipTo, 0, sizeof(T) * size_t(cap - skipTo));
    } else {
      std::memset(grown + old, 0, sizeof(T) * size_t(cap - old));
    }
    store[0] = grown;
    p->coordshift = s;
    p->coordblock = block;
    p->nodecap = block;
  }
  const int b = (id - 1) >> kConnectCoordShiftMax;
  if (b != 0) return ReallocCoords<T>(p, b, first, last);
  return true;
}

template <typename T>
void SetCoords(vis_Connect* p, const char* fn, int id, const T* xyz)
{
  if (id <= 0) {
    Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
    return;
  }
  T**& store = Store<T>(p);
  if (!store) {
    const bool zero = xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0;
    if (p->mode == 1 && !GrowDyn(p, p->coordblock)) {
      Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodeelemsize");
      return;
    }
    p->nodecap = Max(p->nodecap, p->coordblock);
    if (p->mode == 0 && zero) {
      // Topology-only meshes cost no coordinate store.
      p->numnode = Max(p->numnode, id);
      vis_AssocSet(p->nodeassoc[0], id, 1);
      return;
    }
    store = AllocZero<T*>(1);
    if (store) store[0] = AllocZero<T>(int64_t(p->coordblock) * 3);
    if (!store || !store[0]) {
      FreeNull(&store);
      Fail(p, fn, SYS_ERROR_MEMORY, sizeof(T) == 4 ? "Malloc coords" : "Malloc coordd");
      return;
    }
    p->numcoordblock = 1;
    p->nodecap = p->coordblock;
  }
  int b = (id - 1) >> p->coordshift;
  if (b >= p->numcoordblock) {
    const bool ok =
        p->coordshift == kConnectCoordShiftMax ? ReallocCoords<T>(p, b) : ResizeCoords<T>(p, id);
    if (!ok) return;
    b = (id - 1) >> p->coordshift;
  }
  T* slot = store[b] + 3 * int64_t((id - 1) - p->coordblock * b);
  slot[0] = xyz[0];
  slot[1] = xyz[1];
  slot[2] = xyz[2];
  if (p->mode == 1) {
    if (!p->nodebits) {
      p->nodebits = vsy_BitVecBegin();
      p->nodeheap = vsy_HeapIndBegin();
      if (p->nodeheap) vsy_HeapIndDef(p->nodeheap, 10, 0);
    }
    if (p->nodebits) vsy_BitVecSet(p->nodebits, id, 1);
  }
  p->numnode = Max(p->numnode, id);
  // The node's entry in the existence list, in place when the list has room.
  if (!p->nodeassoc[0] || !vis_assoc::SetInPlace(p->nodeassoc[0], id, 1))
    vis_AssocSet(p->nodeassoc[0], id, 1);
}

// Coordinates of node id from the stores (zeros beyond them).
template <typename T>
void ReadNode(const vis_Connect* p, int id, T* out)
{
  out[0] = out[1] = out[2] = 0;
  if (id > p->nodecap) return;
  const int b = (id - 1) >> p->coordshift;
  if (b >= p->numcoordblock) return;
  const int64_t s = 3 * int64_t((id - 1) - p->coordblock * b);
  if (p->coordd) {
    const double* c = p->coordd[b] + s;
    out[0] = T(c[0]), out[1] = T(c[1]), out[2] = T(c[2]);
  } else if (p->coords) {
    const float* c = p->coords[b] + s;
    out[0] = T(c[0]), out[1] = T(c[1]), out[2] = T(c[2]);
  }
}

// Coordinates of nodes first .. first + n - 1, as ReadNode gives them one by
// one, a block of the store at a time.
template <typename T>
void ReadNodes(const vis_Connect* p, int first, int n, T* xyz)
{
  const int64_t from = int64_t(first) - 1, end = from + n;
  const int64_t limit = std::min<int64_t>(end, p->nodecap);
  int64_t at = std::max<int64_t>(from, 0);
  if (at > from) std::memset(xyz, 0, sizeof(T) * 3 * size_t(std::min(at, end) - from));
  while (at < limit) {
    const int b = int(at >> p->coordshift);
    if (b >= p->numcoordblock) break;
    const int64_t inBlock = at - int64_t(p->coordblock) * b;
    const int64_t count = std::min<int64_t>(limit - at, p->coordblock - inBlock);
    T* out = xyz + 3 * (at - from);
    const int64_t values = 3 * count;
    if (p->coordd) {
      const double* c = p->coordd[b] + 3 * inBlock;
      if (std::is_same<T, double>::value)
        std::memcpy(out, c, sizeof(T) * size_t(values));
      else
        for (int64_t k = 0; k < values; ++k) out[k] = T(c[k]);
    } else if (p->coords) {
      const float* c = p->coords[b] + 3 * inBlock;
      if (std::is_same<T, float>::value)
        std::memcpy(out, c, sizeof(T) * size_t(values));
      else
        for (int64_t k = 0; k < values; ++k) out[k] = T(c[k]);
    } else {
      std::memset(out, 0, sizeof(T) * size_t(values));
    }
    at += count;
  }
  at = std::max(at, from);
  if (end > at) std::memset(xyz + 3 * (at - from), 0, sizeof(T) * 3 * size_t(end - at));
}

using CoordsFn = void (*)(void*, int, const int*, float*);
using CoordsdvFn = void (*)(void*, int, const int*, double*);

bool CheckIds(vis_Connect* p, const char* fn, int n, const int* ids)
{
  if (n <= 0) {
    Warn(fn, SYS_ERROR_VALUE, "nix= %d", n);
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (ids[i] < 1 || ids[i] > p->numnode) {
      Warn(fn, SYS_ERROR_VALUE, "ix[%d]= %d", i, ids[i]);
      return false;
    }
  return true;
}

// ---- Part names and dimensions --------------------------------------------

void FreeData(void* data)
{
  vsy_Free(data);
}

// The buffer of a part id, made (and its position recorded) when new.
void* PartEntry(vis_Connect* p, const char* fn, vsy_HashTable* hash, vsy_IntVec* vec, int* count,
                int partid, size_t bytes)
{
  if (partid == 0) {
    Fail(p, fn, SYS_ERROR_VALUE, "partid= %d", partid);
    return nullptr;
  }
  void* data = nullptr;
  vsy_HashTableLookup(hash, partid, &data);
  if (data) return data;
  data = vsy_Malloc(bytes);
  if (!data) {
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc part");
    return nullptr;
  }
  std::memset(data, 0, bytes);
  if (!vsy_hashtable::Enter(hash, partid, data)) {
    vsy_Free(data);
    p->ierr = SYS_ERROR_MEMORY;
    return nullptr;
  }
  vsy_IntVecSet(vec, *count + 1, partid);
  ++*count;
  return data;
}

void PartGet(vsy_HashTable* hash, vsy_IntVec* vec, int count, int n, int* partid, void** data)
{
  *partid = 0;
  *data = nullptr;
  if (n < 1 || n > count) return;
  vsy_IntVecGet(vec, n, partid);
  vsy_HashTableLookup(hash, *partid, data);
}

// ---- Clear -------------------------------------------------------------------

void FreeBlocks(vis_Connect* p)
{
  // An empty store still holds one (empty) block reference.
  if (p->elnoix)
    for (int b = 0; b < Max(p->numblock, 1); ++b) vsy_Free(p->elnoix[b]);
  FreeNull(&p->elnoix);
  FreeNull(&p->blockused);
  FreeNull(&p->blockcap);
  FreeNull(&p->blockstart);
  p->numblock = 0;
  p->elnocap = 0;
}

void FreeCoords(vis_Connect* p)
{
  for (int b = 0; b < p->numcoordblock; ++b) {
    if (p->coords) vsy_Free(p->coords[b]);
    if (p->coordd) vsy_Free(p->coordd[b]);
  }
  FreeNull(&p->coords);
  FreeNull(&p->coordd);
  p->numcoordblock = 0;
}

void Clear(vis_Connect* p)
{
  FreeKernel(p);
  FreeNull(&p->elemshap);
  FreeNull(&p->elemmaxi);
  FreeNull(&p->elemmaxj);
  FreeNull(&p->elemmaxk);
  FreeNull(&p->elnosize);
  FreeNull(&p->elnoind);
  FreeNull(&p->eipsize);
  FreeNull(&p->eipind);
  p->elnoindcap = 0;
  p->lngeip = 0;
  FreeBlocks(p);
  p->lngelemnode = 0;
  vsy_CVectEnd(p->dynelemnode);
  vsy_CVectEnd(p->dynnodeelem);
  p->dynelemnode = p->dynnodeelem = nullptr;
  FreeCoords(p);
  FreeNull(&p->work1);
  FreeNull(&p->work2);
  p->worksize = 0;
  GroupFree(p);
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    vis_AssocEnd(p->nodeassoc[t]);
    vis_AssocEnd(p->elemassoc[t]);
    vis_CHashEnd(p->elemedgeassoc[t]);
    vis_CHashEnd(p->elemfaceassoc[t]);
    p->nodeassoc[t] = p->elemassoc[t] = nullptr;
    p->elemedgeassoc[t] = p->elemfaceassoc[t] = nullptr;
  }
  vsy_BitVecEnd(p->nodebits);
  vsy_BitVecEnd(p->elembits);
  vsy_HeapIndEnd(p->nodeheap);
  vsy_HeapIndEnd(p->elemheap);
  p->nodebits = p->elembits = nullptr;
  p->nodeheap = p->elemheap = nullptr;
  p->numelem = p->numface = p->numedge = p->numnode = 0;
  p->maxelemnode = p->maxnodeelem = 0;
  p->nodecap = 0;
  p->nextnode = p->nextelem = 1;
}

bool Construct(vis_Connect* p)
{
  std::memset(p, 0, sizeof *p);
  p->ipre = 2;
  p->nodebufsize = 64;
  p->nodebuf = Alloc<int>(65);
  p->partnamehash = vsy_HashTableBegin();
  p->partnamevec = vsy_IntVecBegin();
  p->partijkhash = vsy_HashTableBegin();
  p->partijkvec = vsy_IntVecBegin();
  p->coordshift = 5;
  p->coordblock = 32;
  p->param32[2] = 1.0;
  p->nextnode = p->nextelem = 1;
  p->tolerance = 1.0e-4f;
  p->param31 = 1.0f;
  GroupDefaults(p);
  if (!p->nodebuf || !p->partnamehash || !p->partnamevec || !p->partijkhash || !p->partijkvec)
    return false;
  vis_ConnectDef(p, 0, 0);
  return p->nodeassoc[0] && p->elemassoc[0];
}

void Destruct(vis_Connect* p)
{
  Clear(p);
  NormalsFree(p);
  if (p->partnamehash) vsy_HashTableForEach(p->partnamehash, FreeData);
  if (p->partijkhash) vsy_HashTableForEach(p->partijkhash, FreeData);
  vsy_HashTableEnd(p->partnamehash);
  vsy_HashTableEnd(p->partijkhash);
  vsy_IntVecEnd(p->partnamevec);
  vsy_IntVecEnd(p->partijkvec);
  vis_IdTranEnd(p->nodeidtran);
  vis_IdTranEnd(p->elemidtran);
  vsy_Free(p->nodebuf);
}

// ---- Topology helpers -----------------------------------------------------

// An apex form keeps only the base's nodes and one apex: above linear order
// no shape-function family matches its node count, so it is refused rather
// than left to overrun callers' arrays.
bool ApexWithoutFunctions(int shape, int maxi, int maxj, int maxk)
{
  const int g = maxj & 0xffff, m = maxi == 0 ? 2 : maxi;
  if (m <= 2) return false;
  if (shape == 2) return g != 0 && g != maxi;
  if (shape == 4 || shape == 5) return g != 0 ? maxk != g : maxk != 0;
  return false;
}

bool OrdersAccepted(int shape, int maxi, int maxj, int maxk)
{
  if (maxi < 0 || maxk < 0 || maxk > 32767) return false;
  if ((maxj >> 16) != 0 || maxj < 0)
    if (!((maxi == 3 || maxi == 4) && (maxj & 0xffff) <= 3 && maxk <= 3)) return false;
  if (shape >= 1 && shape <= 7) {
    int n = 0;
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    if (n <= 0 || ApexWithoutFunctions(shape, maxi, maxj, maxk)) return false;
  }
  return true;
}

int FeatureOf(const vis_Connect* p, int shape)
{
  switch (shape) {
    case 0:
      return 13;
    case 1:
      return p->ndim == 2 ? 2 : 4;
    case 2:
    case 3:
    case 8:
      return p->ndim == 2 ? 1 : 2;
    default:
      return 1;
  }
}

// Grows (or, for the kernel, trims) the per-element arrays that exist to the
// capacity of the growth rule for need. After a failure some arrays may have
// moved and others not: elemcap becomes the smallest capacity any array has,
// so that every index below it stays valid and the next call retries.
bool ReallocTopology(vis_Connect* p, int need)
{
  const int old = p->elemcap;
  // Growth by half the capacity at least: a reader adding millions of
  // elements to an undeclared mesh moves the arrays a few times, not once
  // per step of the kit's growth rule. Trimming asks for less and gets it.
  if (need > old && old > 0)
    need = int(std::min<int64_t>(2147483646, std::max<int64_t>(need, int64_t(old) + old / 2)));
  int low = 2147483647, status = 0;
  auto grow = [&](auto** a, auto growFn, int fill) {
    if (!*a) return;
    int cc = old, st = 0;
    growFn(need, &cc, a, &st);
    if (st) {
      status = st;
      cc = old;
    } else if (cc > old) {
      using T = typename std::remove_pointer<typename std::remove_pointer<decltype(a)>::type>::type;
      // (the entries to come are written once, in order, as the elements arrive)
      vsy_mem::AdviseHuge(*a, sizeof(T) * (size_t(cc) + 1));
      std::memset(*a + old + 1, fill, sizeof(T) * size_t(cc - old));
    }
    if (cc < low) low = cc;
  };
  grow(reinterpret_cast<unsigned char**>(&p->elemshap), vis_ArrayGrow1, 0xff);
  grow(&p->elnosize, vis_ArrayGrow4, 0);
  grow(&p->eipsize, vis_ArrayGrow4, 0);
  grow(&p->elemmaxi, vis_ArrayGrow4, 0);
  grow(&p->elemmaxj, vis_ArrayGrow4, 0);
  grow(&p->elemmaxk, vis_ArrayGrow2, 0);
  if (low == 2147483647) low = need;
  if (p->elnoind) {
    // elnoind reaches one entry beyond the element arrays.
    int cc = p->elnoindcap, st = 0;
    vis_ArrayGrow4(low + 1, &cc, &p->elnoind, &st);
    if (st == 0) {
      if (cc > p->elnoindcap) {
        vsy_mem::AdviseHuge(p->elnoind, sizeof(int) * (size_t(cc) + 2));
        std::memset(p->elnoind + p->elnoindcap + 1, 0, sizeof(int) * size_t(cc - p->elnoindcap));
      }
      p->elnoindcap = cc;
    } else {
      status = st;
    }
    if (p->elnoindcap - 1 < low) low = p->elnoindcap - 1;
  }
  p->elemcap = low;
  if (status) {
    Fail(p, "vis_Connect_ReallocTopology", SYS_ERROR_MEMORY, "%s", "");
    return false;
  }
  return true;
}

bool ReallocElemNode(vis_Connect* p, int size, int b)
{
  const int c = p->blockcap[b];
  int cap = c, status = 0;
  vis_ArrayGrow4(size, &cap, &p->elnoix[b], &status);
  if (status) {
    Fail(p, "vis_Connect_ReallocElemNode", SYS_ERROR_MEMORY, "%s", "");
    return false;
  }
  if (cap > c) {
    vsy_mem::AdviseHuge(p->elnoix[b], sizeof(int) * (size_t(cap) + 1));
    std::memset(p->elnoix[b] + c + 1, 0, sizeof(int) * size_t(cap - c));
  }
  if (c == 0 && p->elnoix[b]) p->elnoix[b][0] = 0;
  p->blockcap[b] = cap;
  p->elnocap += cap - c;
  return true;
}

// Makes node-list block b, the one after the last, with room for size entries:
// its storage first, then the references, so that a failure leaves the store
// as it was. The block before it is trimmed to what it holds. The first
// written entries are left for the caller, which fills them at once; the
// rest is cleared (lists not set yet read as zeros).
bool OpenBlock(vis_Connect* p, int b, int64_t size, int64_t written = 0)
{
  if (b < p->numblock) {
    // Opened already for lists placed ahead (ElemRunLists) and holding none yet: it gets the
    // room asked for, and what the caller does not fill now is cleared as in a new block.
    if (b != p->numblock - 1 || p->blockused[b] != 0 || size > 2147483647 - 1) {
      Fail(p, "vis_Connect_ReallocElemNode", SYS_ERROR_OPERATION, "block= %d", b);
      return false;
    }
    if (size > p->blockcap[b] && !ReallocElemNode(p, int(size), b)) return false;
    const int64_t from = std::min(std::max<int64_t>(written, 0), int64_t(p->blockcap[b]));
    std::memset(p->elnoix[b] + from, 0, sizeof(int) * size_t(p->blockcap[b] + 1 - from));
    return true;
  }
  int* storage = nullptr;
  if (size > 0) {
    // A block the caller fills only in part now (room for the lists to come) is cleared by
    // the allocator, so that its pages are first touched when lists are written there.
    // A block of whole huge pages (a full block of hexahedra is 2 MiB and one entry) starts
    // on a huge-page boundary, so that its lists fault once per 2 MiB, not once per page;
    // its part beyond what the caller fills is cleared here.
    const int64_t from = std::min(std::max<int64_t>(written, 0), size);
    const bool huge = sizeof(int) * size_t(size) >= kHugeBlock;
    const bool cleared = !huge && 2 * from < size;
    storage = huge      ? static_cast<int*>(vsy_mem::HugeAligned(sizeof(int) * size_t(size + 1)))
              : cleared ? AllocZero<int>(size + 1)
                        : Alloc<int>(size + 1);
    if (!storage) {
      Fail(p, "vis_Connect_ReallocElemNode", SYS_ERROR_MEMORY, "%s", "");
      return false;
    }
    if (!cleared) std::memset(storage + from, 0, sizeof(int) * size_t(size + 1 - from));
  }
  if (!Resize(&p->elnoix, p->numblock, b + 1) || !Resize(&p->blockused, p->numblock, b + 1) ||
      !Resize(&p->blockcap, p->numblock, b + 1) ||
      !Resize(&p->blockstart, p->numblock + 1, b + 2)) {
    vsy_Free(storage);
    Fail(p, "vis_Connect_ReallocElemNode", SYS_ERROR_MEMORY, "%s", "");
    return false;
  }
  if (p->numblock > 0) {
    const int last = p->numblock - 1;
    ReallocElemNode(p, p->blockused[last], last);
  }
  vsy_Free(p->elnoix[b]);
  p->elnoix[b] = storage;
  p->blockused[b] = 0;
  p->blockcap[b] = int(size);
  if (b == 0)
    p->elnocap = size;
  else
    p->elnocap += size;
  p->numblock += 1;
  p->blockstart[p->numblock] = p->blockstart[p->numblock - 1];
  return true;
}

// Room for a node-list block opened at element id for lists of n nodes: the
// declared elements it will hold, at least size entries. A declared mesh
// fills its blocks without moving them; what is left over is trimmed when
// the next block opens or the kernel is built. A mesh that was not declared
// but has filled a whole block already is taken to fill the next one as well:
// the block gets room for all of its elements at once (pages the allocator
// cleared, touched only as lists arrive) instead of doubling its room a
// dozen times, each time moving the lists it holds into memory new to it.
int64_t BlockRoom(const vis_Connect* p, int id, int n, int64_t size)
{
  int64_t ahead = int64_t(p->defelem) - id + 1;
  if (ahead <= 0 && id > kConnectBlock) ahead = kConnectBlock;
  const int64_t declared = std::min<int64_t>(kConnectBlock, ahead) * n;
  return std::max(size, std::min<int64_t>(declared, int64_t(1) << 24));
}

// Room in block b for need entries in all; false after reporting. A block filled list by
// list doubles its room (within the int range), so that its lists are moved a few times
// rather than every 50,000 entries.
bool BlockRoomFor(vis_Connect* p, int b, int need)
{
  return need <= p->blockcap[b] ||
         ReallocElemNode(p,
                         int(std::min<int64_t>(
                             2147483646 - 1, std::max<int64_t>(need, 2 * int64_t(p->blockcap[b])))),
                         b);
}

// Appends size entries to block b for the lists of elements from id on;
// false after reporting. The caller fills them.
bool BlockAppend(vis_Connect* p, const char* fn, int b, int id, int64_t size)
{
  if (int64_t(p->blockused[b]) + size > 2147483647 - 1) {
    Fail(p, fn, SYS_ERROR_OVERFLOW, "index= %d", id);
    return false;
  }
  const int need = int(p->blockused[b] + size);
  if (!BlockRoomFor(p, b, need)) return false;
  p->blockused[b] = need;
  for (int k = b + 1; k <= p->numblock; ++k) p->blockstart[k] += size;
  p->lngelemnode += size;
  return true;
}

// The node buffer holds at least n entries; false after reporting.
bool EnsureNodeBuf(vis_Connect* p, const char* fn, int n)
{
  if (n <= p->nodebufsize) return true;
  int* buf = static_cast<int*>(vsy_Realloc(p->nodebuf, sizeof(int) * (size_t(n) + 1)));
  if (!buf) {
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodebuf");
    return false;
  }
  p->nodebuf = buf;
  p->nodebufsize = n;
  return true;
}

// Creates the element arrays and the block store on first use.
bool FirstUse(vis_Connect* p, const char* fn, int shape, int maxi, int maxj, int maxk)
{
  // Every array this element needs is there already (all elements after the
  // first of their kind).
  const bool orders = shape >= 8;
  if (p->elemshap && p->elnosize && (p->elemmaxi || (maxi == 0 && !orders)) &&
      (p->elemmaxj || (maxj == 0 && !orders)) && (p->elemmaxk || (maxk == 0 && !orders)))
    return true;
  const int64_t n = int64_t(p->elemcap) + 1;
  if (!p->elemshap) {
    signed char* s = Alloc<signed char>(n);
    if (!s) {
      Fail(p, fn, SYS_ERROR_MEMORY, "Malloc elemshap");
      return false;
    }
    vsy_mem::AdviseHuge(s, size_t(n));
    std::memset(s, 0xff, size_t(n));
    // A switch to static mode may have made the (empty) store already.
    if (p->mode == 0 && !p->elnoix) {
      p->elnoind = AllocZero<int>(n + 1);
      p->elnoix = AllocZero<int*>(1);
      p->blockused = AllocZero<int>(1);
      p->blockcap = AllocZero<int>(1);
      p->blockstart = AllocZero<int64_t>(2);
      if (!p->elnoind || !p->elnoix || !p->blockused || !p->blockcap || !p->blockstart) {
        FreeBlocks(p);
        FreeNull(&p->elnoind);
        vsy_Free(s);
        Fail(p, fn, SYS_ERROR_MEMORY, "Malloc elemshap");
        return false;
      }
      p->elnoindcap = p->elemcap + 1;
      p->blockcap[0] = 1;
      p->elnocap = 0;
      p->lngelemnode = 0;
    }
    p->elemshap = s;
  }
  struct {
    bool want;
    void** array;
    size_t size;
    const char* msg;
  } const arrays[] = {
      {true, reinterpret_cast<void**>(&p->elnosize), sizeof(int), "Malloc elnosize"},
      {maxi != 0 || shape >= 8, reinterpret_cast<void**>(&p->elemmaxi), sizeof(int),
       "Malloc elemmaxi"},
      {maxj != 0 || shape >= 8, reinterpret_cast<void**>(&p->elemmaxj), sizeof(int),
       "Malloc elemmaxj"},
      {maxk != 0 || shape >= 8, reinterpret_cast<void**>(&p->elemmaxk), sizeof(short),
       "Malloc elemmaxk"}};
  for (const auto& a : arrays) {
    if (!a.want || *a.array) continue;
    void* m = AllocZero<unsigned char>(int64_t(a.size) * n);
    if (!m) {
      Fail(p, fn, SYS_ERROR_MEMORY, "%s", a.msg);
      return false;
    }
    *a.array = m;
  }
  return true;
}

bool EnsureDynamic(vis_Connect* p, const char* fn)
{
  if (!p->elembits) {
    p->elembits = vsy_BitVecBegin();
    if (p->elembits) vsy_BitVecDef(p->elembits, 10);
  }
  if (!p->elemheap) {
    p->elemheap = vsy_HeapIndBegin();
    if (p->elemheap) vsy_HeapIndDef(p->elemheap, 10, 0);
  }
  if (!p->dynelemnode) {
    p->dynelemnode = vsy_CVectBegin();
    if (p->dynelemnode) vsy_CVectDef(p->dynelemnode, 10);
  }
  if (!p->dynnodeelem) {
    p->dynnodeelem = vsy_CVectBegin();
    if (p->dynnodeelem) vsy_CVectDef(p->dynnodeelem, 10);
  }
  if (!p->elembits || !p->elemheap || !p->dynelemnode || !p->dynnodeelem) {
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc dynelemnode");
    return false;
  }
  return true;
}

// Removes an element from the element lists of its current nodes.
void DynDelElemNode(vis_Connect* p, int id)
{
  const int n = p->elnosize[id];
  if (n <= 0 || !EnsureWork(p, "vis_Connect_DynDelElemNode", n)) return;
  DynElemNode(p, id, p->work2);
  for (int i = 0; i < n; ++i) {
    const int v = p->work2[i];
    if (v <= 0) continue;
    int found = 0;
    vsy_CVectRemove(p->dynnodeelem, v, id, &found);
    if (found && v <= p->dyncap) --p->nodeelemsize[v];
  }
}

// Stores the list of element id in dynamic mode and links its nodes.
// Unset entries (0) are kept only while a static mesh is converted.
bool DynSetElemNode(vis_Connect* p, const char* fn, int id, const int* nodes, bool allowZero)
{
  const int n = p->elnosize[id];
  for (int i = 0; i < n; ++i)
    if (nodes[i] < (allowZero ? 0 : 1)) {
      Fail(p, fn, SYS_ERROR_VALUE, "id= %d", nodes[i]);
      return false;
    }
  DynDelElemNode(p, id);
  vsy_CVectSet(p->dynelemnode, id, n, nodes);
  for (int i = 0; i < n; ++i) {
    const int v = nodes[i];
    if (v == 0) continue;
    int bit = 0;
    if (p->nodebits && v <= p->numnode) vsy_BitVecGet(p->nodebits, v, &bit);
    if (p->numnode == 0 || v > p->nodecap || !bit) {
      const double origin[3] = {0, 0, 0};
      vis_ConnectSetCoordsdv(p, v, origin);
      if (v > p->dyncap || !p->nodeelemsize) return false;  // reported by the setter
    }
    vsy_CVectAdd(p->dynnodeelem, v, id);
    ++p->nodeelemsize[v];
    p->maxnodeelem = Max(p->maxnodeelem, p->nodeelemsize[v]);
  }
  return true;
}

// Face analysis of a polygon or polyhedron: counts its distinct edges and
// its faces. An edge met again in the opposite direction is the same edge.
void Poly(vis_Connect* p, int id, int shape, const int* given, int ngiven)
{
  const char* fn = "vis_Connect_Poly";
  if (p->elemmaxj[id] != 0) return;
  for (int i = 0; i < ngiven; ++i)
    if (given[i] <= 0) return;
  int m = 0;
  const int* list = ListOf(p, id, &m, p->work2);
  int table[kConnectPolyMax];
  int front = 0, count = 0, faces = 0, first = 0;
  bool open = false;
  for (int q = 0; q < m; ++q) {
    if (!open) {
      open = true;
      first = list[q];
      ++faces;
      continue;
    }
    int s = front;
    while (s < count && !(list[table[s]] == list[q] && list[table[s] + 1] == list[q - 1])) ++s;
    if (s == count) {
      if (count == kConnectPolyMax) {
        Fail(p, fn, SYS_ERROR_OVERFLOW, "id= %d", id);
        return;
      }
      table[count++] = q - 1;
    } else {
      if (s > front) table[s] = table[front];
      ++front;
    }
    if (list[q] == first) open = false;
  }
  if (open) {
    Fail(p, fn, SYS_ERROR_VALUE, "unclosed face");
    return;
  }
  p->elemshap[id] = static_cast<signed char>(shape);
  p->elemmaxi[id] = m;
  p->elemmaxj[id] = count;
  p->elemmaxk[id] = static_cast<short>(faces > 32767 ? 32767 : faces);
}

// Coordinates of the nodes first..last (xyz from node first on, three
// each) stored as SetCoords stores them one by one, into a store of type T
// that exists: room is made for the last node once, then each block of the
// store is filled in one pass. False after a reported failure.
template <typename T, typename S>
bool CoordsRun(vis_Connect* p, int first, int last, const S* xyz)
{
  T**& store = Store<T>(p);
  const int b = (last - 1) >> p->coordshift;
  if (b >= p->numcoordblock) {
    const bool ok = p->coordshift == kConnectCoordShiftMax ? ReallocCoords<T>(p, b, first, last)
                                                           : ResizeCoords<T>(p, last, first, last);
    if (!ok) return false;
  }
  for (int id = first; id <= last;) {
    const int k = (id - 1) >> p->coordshift;
    const int end = std::min<int64_t>(last, int64_t(p->coordblock) * (k + 1));
    T* slot = store[k] + 3 * int64_t((id - 1) - p->coordblock * k);
    const S* from = xyz + 3 * int64_t(id - first);
    for (int64_t q = 0, n = 3 * int64_t(end - id + 1); q < n; ++q) slot[q] = T(from[q]);
    id = end + 1;
  }
  p->numnode = Max(p->numnode, last);
  vis_assoc::StoreRun(p->nodeassoc[0], first, last, 1);
  return true;
}

// The element a reader adds next to a static mesh, linear and of a shape
// whose arrays exist, into a block with room: the stores of the general
// road without its checks of gaps, first use and growth. False, with
// nothing changed, for any other element.
bool AppendLinear(vis_Connect* p, int id, int shape, int maxi, int maxj, int maxk)
{
  if (p->mode != 0 || id != p->numelem + 1 || id >= p->elemcap || shape < 1 || shape > 7 ||
      (maxi | maxj | maxk) != 0 || !p->elemshap || !p->elnosize || !p->elnoix || !p->elemassoc[0] ||
      ((id - 1) & (kConnectBlock - 1)) == 0)
    return false;
  const int b = (id - 1) >> kConnectBlockShift;
  int n = 0;
  vis_ShapeNumNode(shape, 0, 0, 0, &n);
  if (b != p->numblock - 1 || n <= 0 || n > p->worksize || n > p->nodebufsize || !p->work1 ||
      int64_t(p->blockused[b]) + n > std::min<int64_t>(p->blockcap[b], 2147483647 - 1))
    return false;
  const int at = p->blockused[b];
  p->blockused[b] = at + n;
  p->blockstart[p->numblock] += n;
  p->lngelemnode += n;
  p->elnoind[id] = at;
  FreeKernel(p);
  p->numelem = id;
  p->elemshap[id] = static_cast<signed char>(shape);
  if (p->elemmaxi) p->elemmaxi[id] = 0;
  if (p->elemmaxj) p->elemmaxj[id] = 0;
  if (p->elemmaxk) p->elemmaxk[id] = 0;
  p->elnosize[id] = n;
  p->maxelemnode = Max(p->maxelemnode, n);
  FreeNull(&p->eipind);  // offsets of integration points cover the old count
  vis_Assoc* feature = p->elemassoc[0];
  if (!vis_assoc::SetInPlace(feature, id, FeatureOf(p, shape))) {
    vis_AssocSet(feature, id, FeatureOf(p, shape));
    if (vis_AssocError(feature)) p->ierr = SYS_ERROR_MEMORY;
  }
  return true;
}

}  // namespace

namespace vis_connect {

const int* ListOf(vis_Connect* p, int id, int* n, int* buf)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int*, int*)>(p, 3, &obj)) {
    f(obj, id, n, buf);
    return buf;
  }
  *n = p->elnosize ? p->elnosize[id] : 0;
  if (*n == 0) return buf;
  if (p->mode == 1) {
    DynElemNode(p, id, buf);
    return buf;
  }
  return BlockPtr(p, id);
}

bool TrimStorage(vis_Connect* p)
{
  if (p->elemshap && p->elemcap != p->numelem && !ReallocTopology(p, p->numelem)) return false;
  if (p->numblock >= 1 && p->elnocap != p->lngelemnode) {
    const int last = p->numblock - 1;
    if (!ReallocElemNode(p, p->blockused[last], last)) return false;
  }
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    if (p->nodeassoc[t]) vis_AssocCompact(p->nodeassoc[t]);
    if (p->elemassoc[t]) vis_AssocCompact(p->elemassoc[t]);
  }
  return true;
}

void FreeKernel(vis_Connect* p)
{
  // Readers add elements one by one and every new element drops the
  // kernel: with none held, that is a test, not five calls into free.
  if (!p->nodeelem && !p->nodeelempntr && !p->nodeelemsize && !p->polyface && !p->polyfacepntr &&
      p->dyncap == 0 && p->kernelnumnode == 0)
    return;
  FreeNull(&p->nodeelem);
  FreeNull(&p->nodeelempntr);
  FreeNull(&p->nodeelemsize);
  FreeNull(&p->polyface);
  FreeNull(&p->polyfacepntr);
  p->dyncap = 0;
  p->kernelnumnode = 0;
}

}  // namespace vis_connect

extern "C" {

// ---- Life cycle ------------------------------------------------------------

vis_Connect* vis_ConnectBegin(void)
{
  vis_Connect* p = static_cast<vis_Connect*>(vsy_Malloc(sizeof(vis_Connect)));
  if (!p || !Construct(p)) {
    if (p) {
      Destruct(p);
      vsy_Free(p);
    }
    vsy_ErrorReport("Connect", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  return p;
}

void vis_ConnectEnd(vis_Connect* p)
{
  if (!p) return;
  Destruct(p);
  vsy_Free(p);
}

int vis_ConnectError(vis_Connect* p)
{
  const int e = p->ierr;
  p->ierr = 0;
  return e;
}

void vis_ConnectPre(vis_Connect* p, int ipre)
{
  if (ipre != 2 && ipre != 4) {
    Fail(p, "vis_ConnectPre", SYS_ERROR_VALUE, "ipre= %d", ipre);
    return;
  }
  p->ipre = ipre;
  vis_ConnectDef(p, 0, 0);
}

void vis_ConnectGetPre(vis_Connect* p, int* ipre)
{
  *ipre = p->ipre;
}

void vis_ConnectDef(vis_Connect* p, int numnode, int numelem)
{
  const char* fn = "vis_ConnectDef";
  if (numnode < 0 || numelem < 0) {
    Fail(p, fn, SYS_ERROR_VALUE, "numnode= %d, numelem= %d", numnode, numelem);
    return;
  }
  Clear(p);
  p->defnode = numnode;
  p->elemcap = p->defelem = numelem;
  p->nodeassoc[0] = vis_AssocBegin();
  p->elemassoc[0] = vis_AssocBegin();
  if (!p->nodeassoc[0] || !p->elemassoc[0]) {
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc featype");
    return;
  }
  vis_AssocDef(p->nodeassoc[0], numnode);
  vis_AssocDef(p->elemassoc[0], numelem);
  if (vis_AssocError(p->nodeassoc[0]) | vis_AssocError(p->elemassoc[0])) p->ierr = SYS_ERROR_MEMORY;
}

void vis_ConnectGetDef(vis_Connect* p, int* numnode, int* numelem)
{
  *numnode = Max(p->defnode, p->numnode);
  *numelem = Max(p->defelem, p->numelem);
}

void vis_ConnectSetObject(vis_Connect* p, int objecttype, void* object)
{
  const char* fn = "vis_ConnectSetObject";
  if (objecttype == VIS_STATE) {
    p->state = static_cast<vis_State*>(object);
    return;
  }
  if (objecttype != VIS_GRIDFUN) {
    Fail(p, fn, SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
    return;
  }
  if (p->mode == 1) {
    Fail(p, fn, SYS_ERROR_OPERATION, "Connect in Dynamic mode");
    return;
  }
  p->gridfun = static_cast<vis_GridFun*>(object);
  if (!p->gridfun) return;
  void* obj = nullptr;
  if (auto number = SlotAs<void (*)(void*, int, int*)>(p, 1, &obj)) {
    number(obj, SYS_NODE, &p->numnode);
    number(obj, SYS_ELEM, &p->numelem);
  } else {
    p->numnode = p->defnode;
    p->numelem = p->defelem;
  }
  for (int i = 1; i <= p->numnode; ++i) vis_ConnectSetNodeAssoc(p, VIS_FEATYPE, i, 1);
}

void vis_ConnectGetObject(vis_Connect* p, int objecttype, void** object)
{
  if (objecttype == VIS_GRIDFUN)
    *object = p->gridfun;
  else if (objecttype == VIS_STATE)
    *object = p->state;
  else
    Fail(p, "vis_ConnectGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
}

void vis_ConnectSetParamf(vis_Connect* p, int type, float value)
{
  if (type == 16)
    p->tolerance = value;
  else if (type == 31)
    p->param31 = value;
  else
    Fail(p, "vis_ConnectSetParamf", SYS_ERROR_ENUM, "type= %d", type);
}

void vis_ConnectSetParamfv(vis_Connect* p, int type, const float* values)
{
  const char* fn = "vis_ConnectSetParamfv";
  if (type != 32) {
    Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  if (values[0] == 0 && values[1] == 0 && values[2] == 0) {
    Fail(p, fn, SYS_ERROR_VALUE, "Zero normal detected");
    return;
  }
  for (int i = 0; i < 3; ++i) p->param32[i] = values[i];
}

void vis_ConnectSetParami(vis_Connect* p, int type, int value)
{
  if (type == 22)
    p->resizeflag = value;
  else if (type == 27)
    p->facematch = value;
  else if (type == 34)
    p->param34 = value;
  else
    Fail(p, "vis_ConnectSetParami", SYS_ERROR_ENUM, "type= %d", type);
}

void vis_ConnectGetInteger(vis_Connect* p, int type, int* value)
{
  if (type != 1) {
    Fail(p, "vis_ConnectGetInteger", SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  *value = p->nodeelem ? 1 : 0;
}

void vis_ConnectNumber(vis_Connect* p, int enttype, int* num)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int*)>(p, 1, &obj)) return f(obj, enttype, num);
  switch (enttype) {
    case SYS_NODE:
      *num = p->numnode;
      break;
    case SYS_EDGE:
      *num = p->numedge;
      break;
    case SYS_FACE:
      *num = p->numface;
      break;
    case SYS_ELEM:
      *num = p->numelem;
      break;
    default:
      *num = 0;
  }
}

void vis_ConnectSetDimension(vis_Connect* p, int ndim)
{
  if (ndim < 0 || ndim > 3) {
    Fail(p, "vis_ConnectSetDimension", SYS_ERROR_VALUE, "ndim= %d", ndim);
    return;
  }
  p->ndim = ndim;
}

void vis_ConnectDimension(vis_Connect* p, int* ndim)
{
  if (p->ndim != 0) {
    *ndim = p->ndim;
    return;
  }
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int*)>(p, 24, &obj)) return f(obj, ndim);
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  *ndim = 3;
  for (int id = 1; id <= numelem; ++id) {
    int shape, maxi, maxj, maxk, feature;
    vis_ConnectTopology(p, id, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemAssoc(p, VIS_FEATYPE, 1, &id, &feature);
    if (feature == 1) {
      *ndim = shape == 2 || shape == 3 ? 2 : 3;
      return;
    }
    if (feature == 2) {
      *ndim = shape == 1 ? 2 : 3;
      return;
    }
    if (feature == 4) {
      *ndim = shape == 0 ? 2 : 3;
      return;
    }
  }
}

void vis_ConnectGridFun(vis_Connect* p, vis_GridFun* gf)
{
  vis_GridFunSetObj(gf, p);
  struct {
    int slot;
    vis_GridFunSlot f;
  } const table[] = {{1, reinterpret_cast<vis_GridFunSlot>(vis_ConnectNumber)},
                     {2, reinterpret_cast<vis_GridFunSlot>(vis_ConnectTopology)},
                     {3, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemNode)},
                     {7, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemAssoc)},
                     {4, reinterpret_cast<vis_GridFunSlot>(vis_ConnectMaxElemNode)},
                     {6, reinterpret_cast<vis_GridFunSlot>(vis_ConnectNodeAssoc)},
                     {5, reinterpret_cast<vis_GridFunSlot>(vis_ConnectCoords)},
                     {8, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemNum)},
                     {9, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemCon)},
                     {10, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemTopo)},
                     {11, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemAdj)},
                     {12, reinterpret_cast<vis_GridFunSlot>(vis_ConnectMaxNodeElem)},
                     {13, reinterpret_cast<vis_GridFunSlot>(vis_ConnectNodeElem)},
                     {14, reinterpret_cast<vis_GridFunSlot>(vis_ConnectExtent)},
                     {15, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemCnn)},
                     {16, reinterpret_cast<vis_GridFunSlot>(vis_ConnectCommonElem)},
                     {17, reinterpret_cast<vis_GridFunSlot>(vis_ConnectCoordsdv)},
                     {18, reinterpret_cast<vis_GridFunSlot>(vis_ConnectLngElemNode)},
                     {19, reinterpret_cast<vis_GridFunSlot>(vis_ConnectError)},
                     {20, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemNodeSize)},
                     {21, reinterpret_cast<vis_GridFunSlot>(vis_ConnectNumNodeElem)},
                     {22, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemCorn)},
                     {24, reinterpret_cast<vis_GridFunSlot>(vis_ConnectDimension)},
                     {25, reinterpret_cast<vis_GridFunSlot>(vis_ConnectExtentdv)},
                     {26, reinterpret_cast<vis_GridFunSlot>(vis_ConnectElemEntAssoc)},
                     {27, reinterpret_cast<vis_GridFunSlot>(vis_ConnectNodeNode)},
                     {28, reinterpret_cast<vis_GridFunSlot>(vis_ConnectNumEIP)}};
  for (const auto& e : table) vis_GridFunSet(gf, e.slot, e.f);
}

// ---- Elements ----------------------------------------------------------------

void vis_ConnectSetTopology(vis_Connect* p, int id, int shape, int maxi, int maxj, int maxk)
{
  const char* fn = "vis_ConnectSetTopology";
  if (AppendLinear(p, id, shape, maxi, maxj, maxk)) return;
  if (id <= 0) return Fail(p, fn, SYS_ERROR_VALUE, "index= %d", id);
  if (shape < -1 || shape > 9) return Fail(p, fn, SYS_ERROR_ENUM, "shape= %d", shape);
  if (shape == -1) maxi = maxj = maxk = 0;
  if (!OrdersAccepted(shape, maxi, maxj, maxk))
    return Fail(p, fn, SYS_ERROR_VALUE, "maxi= %d, maxj= %d, maxk= %d", maxi, maxj, maxk);
  const bool dynamic = p->mode == 1;
  if (dynamic && !EnsureDynamic(p, fn)) return;
  if (!dynamic)
    for (int k = p->numelem + 1; k < id; ++k) {
      vis_ConnectSetTopology(p, k, -1, 0, 0, 0);
      if (p->numelem < k) return;  // reported
    }
  if (!FirstUse(p, fn, shape, maxi, maxj, maxk)) return;
  int n = 0;
  if (shape >= 0) vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (id >= p->elemcap && !ReallocTopology(p, id)) return;
  if (!EnsureWork(p, fn, Max(p->maxelemnode, n)) || !EnsureNodeBuf(p, fn, n)) return;

  const bool isnew = id > p->numelem;
  const int b = (id - 1) >> kConnectBlockShift;
  if (dynamic) {
    if (!isnew) {
      DynDelElemNode(p, id);
      p->lngelemnode -= p->elnosize[id];
    }
    if (n > 0) std::memset(p->work2, 0, sizeof(int) * size_t(n));
    vsy_CVectSet(p->dynelemnode, id, n, p->work2);
    p->lngelemnode += n;
    vsy_BitVecSet(p->elembits, id, 1);
  } else if (isnew) {
    if (((id - 1) & (kConnectBlock - 1)) == 0 && !OpenBlock(p, b, BlockRoom(p, id, n, n))) return;
    const int at = p->blockused[b];
    if (!BlockAppend(p, fn, b, id, n)) return;
    p->elnoind[id] = at;
  } else if (p->resizeflag && p->elnoix) {
    const int d = n - p->elnosize[id];
    if (d != 0) {
      if (int64_t(p->blockused[b]) + d > 2147483647 - 1)
        return Fail(p, fn, SYS_ERROR_OVERFLOW, "index= %d", id);
      if (p->blockused[b] + d > p->blockcap[b] && !ReallocElemNode(p, p->blockused[b] + d, b))
        return;
      // The lists behind the element, up to the last element of its block,
      // move by d (the last element of a full block has none behind it).
      const int last = b == p->numblock - 1 ? p->numelem : kConnectBlock * (b + 1);
      if (id < last) {
        int* blk = p->elnoix[b];
        const int from = p->elnoind[id + 1];
        const int count = p->elnoind[last] + p->elnosize[last] - from;
        if (count > 0) std::memmove(blk + from + d, blk + from, sizeof(int) * size_t(count));
        for (int k = id + 1; k <= last; ++k) p->elnoind[k] += d;
      }
      if (d > 0)
        std::memset(p->elnoix[b] + p->elnoind[id] + p->elnosize[id], 0, sizeof(int) * size_t(d));
      p->blockused[b] += d;
      for (int k = b + 1; k <= p->numblock; ++k) p->blockstart[k] += d;
      p->lngelemnode += d;
    }
  } else {
    int s0, i0, j0, k0;
    Topo(p, id, &s0, &i0, &j0, &k0);
    if (shape != s0 || maxi != i0 || maxj != j0 || maxk != k0)
      return Fail(p, fn, SYS_ERROR_OPERATION, "Topology redefined, id= %d", id);
  }

  // A new element, or a list that moved, is not in the kernel: drop it as
  // a new node list would (the face starts of polyhedra would be read for
  // elements they do not cover).
  if (!dynamic && (isnew || p->resizeflag)) FreeKernel(p);
  p->numelem = Max(p->numelem, id);
  p->elemshap[id] = static_cast<signed char>(shape);
  if (p->elemmaxi) p->elemmaxi[id] = maxi;
  if (p->elemmaxj) p->elemmaxj[id] = maxj;
  if (p->elemmaxk) p->elemmaxk[id] = static_cast<short>(maxk);
  p->elnosize[id] = n;
  p->maxelemnode = Max(p->maxelemnode, n);
  if (isnew) {
    FreeNull(&p->eipind);  // offsets of integration points cover the old count
    vis_AssocSet(p->elemassoc[0], id, FeatureOf(p, shape));
    if (vis_AssocError(p->elemassoc[0])) p->ierr = SYS_ERROR_MEMORY;
  }
}

void vis_ConnectTopology(vis_Connect* p, int id, int* shape, int* maxi, int* maxj, int* maxk)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int*, int*, int*, int*)>(p, 2, &obj))
    return f(obj, id, shape, maxi, maxj, maxk);
  if (id < 1 || (id > p->numelem && !(p->rebuild && id <= p->elemcap)) || !p->elemshap)
    return Warn("vis_ConnectTopology", SYS_ERROR_VALUE, "id= %d", id);
  Topo(p, id, shape, maxi, maxj, maxk);
}

void vis_ConnectAllShape(vis_Connect* p, int* shapes)
{
  void* obj = nullptr;
  auto f = SlotAs<void (*)(void*, int, int*, int*, int*, int*)>(p, 2, &obj);
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  for (int id = 1; id <= numelem; ++id) {
    int s = 0, i, j, k;
    if (f)
      f(obj, id, &s, &i, &j, &k);
    else if (p->elemshap)
      s = p->elemshap[id];
    shapes[id - 1] = s;
  }
}

void vis_ConnectAllOrder(vis_Connect* p, int* orders)
{
  void* obj = nullptr;
  auto f = SlotAs<void (*)(void*, int, int*, int*, int*, int*)>(p, 2, &obj);
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  if (!f && p->elemmaxi && p->elemmaxj && p->elemmaxk) {
    // Topo without its checks per element.
    const int* mi = p->elemmaxi;
    const int* mj = p->elemmaxj;
    const short* mk = p->elemmaxk;
    for (int id = 1; id <= numelem; ++id) {
      int* o = orders + 3 * int64_t(id - 1);
      o[0] = mi[id];
      o[1] = mj[id];
      o[2] = mk[id];
    }
    return;
  }
  for (int id = 1; id <= numelem; ++id) {
    int s, *o = orders + 3 * int64_t(id - 1);
    if (f)
      f(obj, id, &s, o, o + 1, o + 2);
    else
      Topo(p, id, &s, o, o + 1, o + 2);
  }
}

void vis_ConnectSetElemNode(vis_Connect* p, int id, const int* nodes)
{
  const char* fn = "vis_ConnectSetElemNode";
  if (id < 1 || id > p->numelem || !p->elemshap) return Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  const int shape = p->elemshap[id];
  if (shape == -1) return;
  const int n = p->elnosize[id];
  if (p->mode == 1) {
    if (!DynSetElemNode(p, fn, id, nodes, false)) return;
  } else {
    if (n > 0) std::memcpy(BlockPtr(p, id), nodes, sizeof(int) * size_t(n));
    FreeKernel(p);
  }
  if (shape == 8 || shape == 9) Poly(p, id, shape, nodes, n);
}

void vis_ConnectElemNode(vis_Connect* p, int id, int* num, int* nodes)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int*, int*)>(p, 3, &obj)) return f(obj, id, num, nodes);
  if (id < 1 || id > p->numelem || !p->elemshap)
    return Warn("vis_ConnectElemNode", SYS_ERROR_VALUE, "id= %d", id);
  int n = 0;
  const int* list = ListOf(p, id, &n, nodes);
  if (list != nodes && n > 0) std::memcpy(nodes, list, sizeof(int) * size_t(n));
  *num = n;
}

void vis_ConnectElemNodePtr(vis_Connect* p, int id, int* num, const int** nodes)
{
  void* obj = nullptr;
  if (Slot(p, 3, &obj)) {
    *num = 0;
    *nodes = nullptr;
    return;
  }
  if (id < 1 || id > p->numelem || !p->elemshap)
    return Warn("vis_ConnectElemNodePtr", SYS_ERROR_VALUE, "id= %d", id);
  *nodes = ListOf(p, id, num, p->nodebuf);
}

}  // extern "C"

namespace {

// Whether the lists stand in the block store, to be walked there: static mode, no grid
// function, every element of the count stored.
bool StoredLists(vis_Connect* p, int numelem)
{
  void* obj = nullptr;
  return p->mode != 1 && p->elnosize && p->elnoind && p->elnoix && numelem <= p->numelem &&
         !Slot(p, 3, &obj);
}

// Hands each run of stored lists to f(first, count): the lists of consecutive elements
// that follow one another in a block, as one run.
template <typename F>
void ForEachStoredRun(vis_Connect* p, int numelem, F f)
{
  const int* size = p->elnosize;
  for (int id = 1; id <= numelem;) {
    if (size[id] == 0) {
      ++id;
      continue;
    }
    const int* first = BlockPtr(p, id);
    const int block = (id - 1) >> kConnectBlockShift;
    int64_t run = size[id];
    int next = id + 1;
    while (next <= numelem && ((next - 1) >> kConnectBlockShift) == block &&
           p->elnoind[next] == p->elnoind[next - 1] + size[next - 1]) {
      run += size[next];
      ++next;
    }
    f(first, run);
    id = next;
  }
}

}  // namespace

extern "C" {

void vis_ConnectAllElemNode(vis_Connect* p, int* nodes)
{
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  int64_t at = 0;
  if (StoredLists(p, numelem)) {
    // a run goes out in one copy
    ForEachStoredRun(p, numelem, [&](const int* first, int64_t run) {
      std::memcpy(nodes + at, first, sizeof(int) * size_t(run));
      at += run;
    });
    return;
  }
  for (int id = 1; id <= numelem; ++id) {
    int n = 0;
    const int* list = ListOf(p, id, &n, nodes + at);
    if (list != nodes + at && n > 0) std::memcpy(nodes + at, list, sizeof(int) * size_t(n));
    at += n;
  }
}

void vis_ConnectNodeUsed(vis_Connect* p, char* used)
{
  int numelem = 0, numnode = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  const unsigned top = numnode > 0 ? unsigned(numnode) : 0u;
  // An id beyond the count (or below 1, as an unsigned) marks entry count + 1 (entry 0
  // for 0): no branch but the loop's, four ids a turn.
  const unsigned spare = top + 1u;
  const auto one = [used, spare](int id) {
    const unsigned node = unsigned(id);
    used[node < spare ? node : spare] = 1;
  };
  const auto mark = [one](const int* list, int64_t n) {
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
      one(list[k]);
      one(list[k + 1]);
      one(list[k + 2]);
      one(list[k + 3]);
    }
    for (; k < n; ++k) one(list[k]);
  };
  if (StoredLists(p, numelem)) return ForEachStoredRun(p, numelem, mark);
  // dynamic mode (a deleted element names nothing) or a grid function: each list through
  // the node buffer
  for (int id = 1; id <= numelem; ++id) {
    int n = 0, exists = 1;
    if (p->mode == 1 && p->elembits) vsy_BitVecGet(p->elembits, id, &exists);
    if (!exists) continue;
    vis_ConnectElemNodeSize(p, id, &n);
    if (n <= 0) continue;
    if (!EnsureNodeBuf(p, "vis_ConnectNodeUsed", n)) return;
    const int* list = ListOf(p, id, &n, p->nodebuf);
    mark(list, n);
  }
}

void vis_ConnectElemNodeSize(vis_Connect* p, int id, int* num)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int*)>(p, 20, &obj)) return f(obj, id, num);
  *num = p->elnosize && id >= 1 && id <= p->numelem ? p->elnosize[id] : 0;
}

void vis_ConnectAllElemNodeSize(vis_Connect* p, int* nums)
{
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  void* obj = nullptr;
  if (Slot(p, 20, &obj)) {
    for (int id = 1; id <= numelem; ++id) vis_ConnectElemNodeSize(p, id, &nums[id - 1]);
    return;
  }
  // ElemNodeSize without its checks per element.
  const int stored = p->elnosize ? (numelem < p->numelem ? numelem : p->numelem) : 0;
  if (stored > 0) std::memcpy(nums, p->elnosize + 1, sizeof(int) * size_t(stored));
  for (int id = stored < 0 ? 1 : stored + 1; id <= numelem; ++id) nums[id - 1] = 0;
}

void vis_ConnectMaxElemNode(vis_Connect* p, int* num)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int*)>(p, 4, &obj)) return f(obj, num);
  *num = p->maxelemnode;
}

void vis_ConnectLngElemNode(vis_Connect* p, int64_t* lng)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int64_t*)>(p, 18, &obj)) return f(obj, lng);
  *lng = p->lngelemnode;
}

void vis_ConnectIndElemNode64(vis_Connect* p, int id, int64_t* ind)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int64_t*)>(p, 23, &obj)) return f(obj, id, ind);
  if (p->mode == 1)
    return Fail(p, "vis_ConnectIndElemNode", SYS_ERROR_OPERATION, "Dynamic option not supported");
  if (id < 1 || id > p->numelem || !p->blockstart)
    return Warn("vis_ConnectIndElemNode", SYS_ERROR_VALUE, "id= %d", id);
  *ind = p->blockstart[(id - 1) >> kConnectBlockShift] + p->elnoind[id];
}

void vis_ConnectIndElemNode(vis_Connect* p, int id, int* ind)
{
  // -1 is no offset: it marks a refused call, whose output stays unwritten.
  int64_t v = -1;
  vis_ConnectIndElemNode64(p, id, &v);
  if (v >= 0) *ind = static_cast<int>(v);
}

void vis_ConnectPolyAll(vis_Connect* p)
{
  // Polygons and polyhedra are the elements with the orders arrays: a mesh
  // without them, or without a grid function, is answered from its shapes.
  if (!p->elemmaxj || !p->elemshap) return;
  if (!p->gridfun) {
    const signed char* shapes = p->elemshap;
    for (int id = 1; id <= p->numelem; ++id)
      if ((shapes[id] == 8 || shapes[id] == 9) && p->elemmaxj[id] == 0)
        Poly(p, id, shapes[id], nullptr, 0);
    return;
  }
  for (int id = 1; id <= p->numelem; ++id) {
    int shape, maxi, maxj, maxk;
    vis_ConnectTopology(p, id, &shape, &maxi, &maxj, &maxk);
    if ((shape == 8 || shape == 9) && maxj == 0 && p->elemmaxj) Poly(p, id, shape, nullptr, 0);
  }
}

void vis_ConnectSetNumEIP(vis_Connect* p, int id, int num)
{
  const char* fn = "vis_ConnectSetNumEIP";
  if (id <= 0) return Fail(p, fn, SYS_ERROR_VALUE, "index= %d", id);
  if (num < 0) return Fail(p, fn, SYS_ERROR_VALUE, "numeip= %d", num);
  // Counts go with defined elements; an id beyond the arrays has none.
  if (id > p->elemcap) return Fail(p, fn, SYS_ERROR_VALUE, "index= %d", id);
  if (!p->eipsize && !(p->eipsize = AllocZero<int>(int64_t(p->elemcap) + 1)))
    return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc eipsize");
  if (p->eipsize[id] != num) FreeNull(&p->eipind);
  p->eipsize[id] = num;
}

void vis_ConnectNumEIP(vis_Connect* p, int id, int* num)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int*)>(p, 28, &obj)) return f(obj, id, num);
  if (id < 1 || id > p->numelem) return Warn("vis_ConnectNumEIP", SYS_ERROR_VALUE, "id= %d", id);
  *num = p->eipsize ? p->eipsize[id] : 0;
}

static bool BuildEIP(vis_Connect* p)
{
  if (p->eipind || !p->eipsize) return true;
  p->eipind = Alloc<int64_t>(int64_t(p->elemcap) + 2);
  if (!p->eipind) {
    Fail(p, "vis_ConnectLngEIP", SYS_ERROR_MEMORY, "Malloc eipind");
    return false;
  }
  int64_t sum = 0;
  p->eipind[0] = 0;
  for (int i = 1; i <= p->numelem; ++i) {
    p->eipind[i] = sum;
    sum += p->eipsize[i];
  }
  p->lngeip = sum;
  return true;
}

void vis_ConnectLngEIP(vis_Connect* p, int64_t* lng)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int64_t*)>(p, 29, &obj)) return f(obj, lng);
  *lng = BuildEIP(p) && p->eipind ? p->lngeip : 0;
}

void vis_ConnectIndEIP(vis_Connect* p, int id, int64_t* ind)
{
  void* obj = nullptr;
  if (auto f = SlotAs<void (*)(void*, int, int64_t*)>(p, 30, &obj)) return f(obj, id, ind);
  *ind = BuildEIP(p) && p->eipind && id >= 1 && id <= p->numelem ? p->eipind[id] : 0;
}

void vis_ConnectMallocElemNode(vis_Connect* p, int count, int size, void** buffer)
{
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  *buffer = vsy_Malloc(size_t(count) * size_t(m) * size_t(size));
}

void vis_ConnectFreeElemNode(vis_Connect*, void* buffer)
{
  vsy_Free(buffer);
}

void vis_ConnectMallocNodeElem(vis_Connect* p, int count, int size, void** buffer)
{
  int m = 0;
  vis_ConnectMaxNodeElem(p, &m);
  *buffer = vsy_Malloc(size_t(count) * size_t(m) * size_t(size));
}

void vis_ConnectFreeNodeElem(vis_Connect*, void* buffer)
{
  vsy_Free(buffer);
}

// ---- Nodes -------------------------------------------------------------------

void vis_ConnectSetCoords(vis_Connect* p, int id, const float* xyz)
{
  if (p->ipre == 4) {
    const double d[3] = {xyz[0], xyz[1], xyz[2]};
    return vis_ConnectSetCoordsdv(p, id, d);
  }
  SetCoords(p, "vis_ConnectSetCoords", id, xyz);
}

void vis_ConnectSetCoordsdv(vis_Connect* p, int id, const double* xyz)
{
  if (p->ipre == 2) {
    const float f[3] = {float(xyz[0]), float(xyz[1]), float(xyz[2])};
    return SetCoords(p, "vis_ConnectSetCoords", id, f);
  }
  SetCoords(p, "vis_ConnectSetCoordsdv", id, xyz);
}

void vis_ConnectCoords(vis_Connect* p, int n, const int* ids, float* xyz)
{
  if (p->state) return vis_StateData(p->state, n, ids, xyz);
  void* obj = nullptr;
  if (auto f = SlotAs<CoordsFn>(p, 5, &obj)) return f(obj, n, ids, xyz);
  if (!CheckIds(p, "vis_ConnectCoords", n, ids)) return;
  for (int i = 0; i < n; ++i) ReadNode(p, ids[i], xyz + 3 * int64_t(i));
}

void vis_ConnectCoordsdv(vis_Connect* p, int n, const int* ids, double* xyz)
{
  void* obj = nullptr;
  if (Slot(p, 5, &obj)) {
    // Slot 5 tells that the mesh behind supplies coordinates; slot 17 gives
    // them in double precision.
    if (auto f = SlotAs<CoordsdvFn>(p, 17, &obj)) return f(obj, n, ids, xyz);
  }
  if (p->state) return vis_StateDatadv(p->state, n, ids, xyz);
  if (!CheckIds(p, "vis_ConnectCoordsdv", n, ids)) return;
  for (int i = 0; i < n; ++i) ReadNode(p, ids[i], xyz + 3 * int64_t(i));
}

void vis_ConnectAllCoords(vis_Connect* p, float* xyz)
{
  int numnode = 0;
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  void* obj = nullptr;
  auto f = SlotAs<CoordsFn>(p, 5, &obj);
  if (!p->state && !f) return ReadNodes(p, 1, numnode, xyz);
  for (int id = 1; id <= numnode; ++id) {
    float* out = xyz + 3 * int64_t(id - 1);
    if (p->state)
      vis_StateData(p->state, 1, &id, out);
    else if (f)
      f(obj, 1, &id, out);
    else
      ReadNode(p, id, out);
  }
}

void vis_ConnectAllCoordsdv(vis_Connect* p, double* xyz)
{
  int numnode = 0;
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  CoordsRundv(p, 1, numnode, xyz);
}

}  // extern "C"

namespace vis_connect {

void TopologyRun(vis_Connect* p, int first, int count, int* shapes, int* orders)
{
  void* obj = nullptr;
  auto f = SlotAs<void (*)(void*, int, int*, int*, int*, int*)>(p, 2, &obj);
  for (int k = 0; k < count; ++k) {
    const int id = first + k;
    int* o = orders + 3 * int64_t(k);
    shapes[k] = -1;
    o[0] = o[1] = o[2] = 0;
    if (f)
      f(obj, id, shapes + k, o, o + 1, o + 2);
    else if (id >= 1 && (id <= p->numelem || (p->rebuild && id <= p->elemcap)) && p->elemshap)
      Topo(p, id, shapes + k, o, o + 1, o + 2);
  }
}

void ElemNodeRun(vis_Connect* p, int first, int count, int* starts, int* nodes)
{
  // A getter of the mesh's own answers any id; a stored list only its
  // elements.
  void* obj = nullptr;
  const bool getter = Slot(p, 3, &obj) != nullptr;
  int at = 0;
  for (int k = 0; k < count; ++k) {
    const int id = first + k;
    int n = 0;
    starts[k] = at;
    if (getter || (id >= 1 && id <= p->numelem && p->elemshap)) {
      const int* list = ListOf(p, id, &n, nodes + at);
      if (list != nodes + at && n > 0) std::memcpy(nodes + at, list, sizeof(int) * size_t(n));
    }
    at += std::max(n, 0);
  }
  starts[count] = at;
}

void CoordsRundv(vis_Connect* p, int first, int count, double* xyz)
{
  void* obj = nullptr;
  CoordsdvFn f = Slot(p, 5, &obj) ? SlotAs<CoordsdvFn>(p, 17, &obj) : nullptr;
  if (count <= 0) return;
  if (!p->state && !f) return ReadNodes(p, first, count, xyz);
  for (int k = 0; k < count; ++k) {
    int id = first + k;
    double* out = xyz + 3 * int64_t(k);
    if (p->state)
      vis_StateDatadv(p->state, 1, &id, out);
    else if (f)
      f(obj, 1, &id, out);
    else
      ReadNode(p, id, out);
  }
}

void NamePartOnce(vis_Connect* p, int partid, const char* name)
{
  char* buf = static_cast<char*>(PartEntry(p, "vis_ConnectSetPartName", p->partnamehash,
                                           p->partnamevec, &p->numpartname, partid, 81));
  if (buf && buf[0] == '\0') vsy_StrCopyMax(name, buf, 81);
}

}  // namespace vis_connect

extern "C" {

void vis_ConnectSetPartName(vis_Connect* p, int partid, const char* name)
{
  char* buf = static_cast<char*>(PartEntry(p, "vis_ConnectSetPartName", p->partnamehash,
                                           p->partnamevec, &p->numpartname, partid, 81));
  if (buf) vsy_StrCopyMax(name, buf, 81);
}

void vis_ConnectPartName(vis_Connect* p, int partid, char* name)
{
  void* data = nullptr;
  if (partid != 0) vsy_HashTableLookup(p->partnamehash, partid, &data);
  if (data)
    std::memcpy(name, data, 81);
  else
    name[0] = '\0';
}

void vis_ConnectNumPartName(vis_Connect* p, int* num)
{
  *num = p->numpartname;
}

void vis_ConnectGetPartName(vis_Connect* p, int n, int* partid, char* name)
{
  void* data = nullptr;
  PartGet(p->partnamehash, p->partnamevec, p->numpartname, n, partid, &data);
  if (data)
    std::memcpy(name, data, 81);
  else
    name[0] = '\0';
}

void vis_ConnectSetPartIJK(vis_Connect* p, int partid, const int* ijk)
{
  int* buf = static_cast<int*>(PartEntry(p, "vis_ConnectSetPartIJK", p->partijkhash, p->partijkvec,
                                         &p->numpartijk, partid, 3 * sizeof(int)));
  if (buf) std::memcpy(buf, ijk, 3 * sizeof(int));
}

void vis_ConnectPartIJK(vis_Connect* p, int partid, int* ijk)
{
  void* data = nullptr;
  if (partid != 0) vsy_HashTableLookup(p->partijkhash, partid, &data);
  if (data)
    std::memcpy(ijk, data, 3 * sizeof(int));
  else
    ijk[0] = ijk[1] = ijk[2] = 0;
}

void vis_ConnectNumPartIJK(vis_Connect* p, int* num)
{
  *num = p->numpartijk;
}

void vis_ConnectGetPartIJK(vis_Connect* p, int n, int* partid, int* ijk)
{
  void* data = nullptr;
  PartGet(p->partijkhash, p->partijkvec, p->numpartijk, n, partid, &data);
  if (data)
    std::memcpy(ijk, data, 3 * sizeof(int));
  else
    ijk[0] = ijk[1] = ijk[2] = 0;
}

static vis_IdTran* IdTable(vis_Connect* p, bool node)
{
  vis_IdTran*& t = node ? p->nodeidtran : p->elemidtran;
  if (t) return t;
  int num = 0;
  vis_ConnectNumber(p, node ? SYS_NODE : SYS_ELEM, &num);
  t = vis_IdTranBegin();
  if (!t) {
    p->ierr = SYS_ERROR_MEMORY;
    return nullptr;
  }
  vis_IdTranDef(t, num);
  for (int i = 1; i <= num; ++i)
    vis_IdTranSetId(t, i,
                    node ? NodeAssocValue(p, VIS_USERID, i) : ElemAssocValue(p, VIS_USERID, i));
  if (vis_IdTranError(t)) {
    // A half-built table would answer wrongly: drop it, try again next time.
    vis_IdTranEnd(t);
    t = nullptr;
    p->ierr = SYS_ERROR_MEMORY;
  }
  return t;
}

static void Indices(vis_Connect* p, bool node, int n, const int* userids, int* indices)
{
  for (int i = 0; i < n; ++i) indices[i] = 0;
  if (vis_IdTran* t = IdTable(p, node)) vis_IdTranIndices(t, n, userids, indices);
}

void vis_ConnectNodeIndex(vis_Connect* p, int userid, int* index)
{
  Indices(p, true, 1, &userid, index);
}

void vis_ConnectNodeIndices(vis_Connect* p, int n, const int* userids, int* indices)
{
  Indices(p, true, n, userids, indices);
}

void vis_ConnectElemIndex(vis_Connect* p, int userid, int* index)
{
  Indices(p, false, 1, &userid, index);
}

void vis_ConnectElemIndices(vis_Connect* p, int n, const int* userids, int* indices)
{
  Indices(p, false, n, userids, indices);
}

// ---- Dynamic mode ------------------------------------------------------------

void vis_ConnectMode(vis_Connect* p, int type)
{
  const char* fn = "vis_ConnectMode";
  if (type != 0 && type != 1) return Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (type == p->mode) return;
  if (type == 1) {
    if (p->gridfun) return Fail(p, fn, SYS_ERROR_OPERATION, "GridFun is set");
    if (p->numnode == 0 && p->numelem == 0) {
      p->mode = 1;
      return;
    }
    // Everything that can fail comes before the first change.
    vsy_BitVec* bits = vsy_BitVecBegin();
    vsy_HeapInd* heap = vsy_HeapIndBegin();
    int64_t* pntr = AllocZero<int64_t>(int64_t(p->nodecap) + 1);
    int* size = AllocZero<int>(int64_t(p->nodecap) + 1);
    if (!bits || !heap || !pntr || !size || !EnsureWork(p, fn, p->maxelemnode)) {
      vsy_BitVecEnd(bits);
      vsy_HeapIndEnd(heap);
      vsy_Free(pntr);
      vsy_Free(size);
      return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodeelemsize");
    }
    p->mode = 1;
    FreeKernel(p);
    vsy_BitVecDef(bits, Max(p->numnode, 10));
    vsy_HeapIndDef(heap, 10, 0);
    for (int v = 1; v <= p->numnode; ++v)
      if (vis_AssocValue(p->nodeassoc[0], v) != 0) vsy_BitVecSet(bits, v, 1);
    vsy_BitVecEnd(p->nodebits);
    vsy_HeapIndEnd(p->nodeheap);
    p->nodebits = bits;
    p->nodeheap = heap;
    p->nodeelempntr = pntr;
    p->nodeelemsize = size;
    p->dyncap = p->nodecap;
    p->maxnodeelem = 0;
    p->lngelemnode = 0;
    const int saved = p->resizeflag;
    p->resizeflag = 0;
    for (int id = 1; id <= p->numelem; ++id) {
      if (vis_AssocValue(p->elemassoc[0], id) == 0) continue;
      int shape, maxi, maxj, maxk, n = p->elnosize[id];
      Topo(p, id, &shape, &maxi, &maxj, &maxk);
      if (n > 0 && p->elnoix) std::memcpy(p->work1, BlockPtr(p, id), sizeof(int) * size_t(n));
      p->elnosize[id] = 0;
      vis_ConnectSetTopology(p, id, shape, maxi, maxj, maxk);
      if (shape != -1 && n > 0) DynSetElemNode(p, fn, id, p->work1, true);
    }
    p->resizeflag = saved;
    FreeBlocks(p);
    FreeNull(&p->elnoind);
    p->elnoindcap = 0;
    return;
  }

  // To static: the packed store is rebuilt by appending every element again.
  vsy_Free(p->elnoind);
  p->elnoind = AllocZero<int>(int64_t(p->elemcap) + 2);
  FreeBlocks(p);
  p->elnoix = AllocZero<int*>(1);
  p->blockused = AllocZero<int>(1);
  p->blockcap = AllocZero<int>(1);
  p->blockstart = AllocZero<int64_t>(2);
  if (!p->elnoind || !p->elnoix || !p->blockused || !p->blockcap || !p->blockstart ||
      !EnsureWork(p, fn, p->maxelemnode)) {
    FreeBlocks(p);
    FreeNull(&p->elnoind);
    return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc elnoind");
  }
  p->elnoindcap = p->elemcap + 1;
  p->blockcap[0] = 1;
  p->lngelemnode = 0;
  p->mode = 0;
  if (p->numnode == 0 && p->numelem == 0) return;
  FreeKernel(p);
  vsy_BitVecEnd(p->nodebits);
  vsy_HeapIndEnd(p->nodeheap);
  p->nodebits = nullptr;
  p->nodeheap = nullptr;
  const int n = p->numelem;
  p->numelem = 0;
  p->rebuild = 1;
  for (int id = 1; id <= n; ++id) {
    int bit = 0;
    if (p->elembits) vsy_BitVecGet(p->elembits, id, &bit);
    if (!bit) {
      vis_ConnectSetTopology(p, id, -1, 0, 0, 0);
      continue;
    }
    int shape, maxi, maxj, maxk;
    Topo(p, id, &shape, &maxi, &maxj, &maxk);
    const int count = p->elnosize[id];
    if (count > 0) vsy_CVectGetMax(p->dynelemnode, id, count, p->work1);
    vis_ConnectSetTopology(p, id, shape, maxi, maxj, maxk);
    if (count > 0 && shape != -1 && p->numelem == id) {
      std::memcpy(BlockPtr(p, id), p->work1, sizeof(int) * size_t(count));
    }
  }
  p->rebuild = 0;
  vsy_BitVecEnd(p->elembits);
  vsy_HeapIndEnd(p->elemheap);
  vsy_CVectEnd(p->dynelemnode);
  vsy_CVectEnd(p->dynnodeelem);
  p->elembits = nullptr;
  p->elemheap = nullptr;
  p->dynelemnode = p->dynnodeelem = nullptr;
}

void vis_ConnectDelNode(vis_Connect* p, int id)
{
  const char* fn = "vis_ConnectDelNode";
  if (p->mode != 1) return Fail(p, fn, SYS_ERROR_OPERATION, "id= %d", id);
  if (id < 1 || id > p->numnode) return Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (p->nodebits) vsy_BitVecSet(p->nodebits, id, 0);
  if (p->nodeheap) vsy_HeapIndInsert(p->nodeheap, id);
  vis_ConnectSetNodeAssoc(p, VIS_FEATYPE, id, 0);
}

void vis_ConnectDelElem(vis_Connect* p, int id)
{
  const char* fn = "vis_ConnectDelElem";
  if (p->mode != 1) return Fail(p, fn, SYS_ERROR_OPERATION, "id= %d", id);
  if (id < 1 || id > p->numelem) return Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  vsy_BitVecSet(p->elembits, id, 0);
  vsy_HeapIndInsert(p->elemheap, id);
  vis_ConnectSetElemAssoc(p, VIS_FEATYPE, id, 0);
  DynDelElemNode(p, id);
}

static void Gen(vis_Connect* p, const char* fn, bool node, int* id)
{
  if (p->mode != 1) return Fail(p, fn, SYS_ERROR_OPERATION, "%s", "");
  vsy_BitVec*& bits = node ? p->nodebits : p->elembits;
  vsy_HeapInd*& heap = node ? p->nodeheap : p->elemheap;
  if (!bits) bits = vsy_BitVecBegin();
  if (!heap && (heap = vsy_HeapIndBegin())) vsy_HeapIndDef(heap, 10, 0);
  if (!bits || !heap) return Fail(p, fn, SYS_ERROR_MEMORY, "%s", "");
  int& next = node ? p->nextnode : p->nextelem;
  int v = 0;
  vsy_HeapIndPop(heap, &v);
  if (v > 0) {
    next = 1;
  } else {
    v = (node ? p->numnode : p->numelem) + next;
    ++next;
  }
  vsy_BitVecSet(bits, v, 1);
  *id = v;
}

void vis_ConnectGenNode(vis_Connect* p, int* id)
{
  Gen(p, "vis_ConnectGenNode", true, id);
}

void vis_ConnectGenElem(vis_Connect* p, int* id)
{
  Gen(p, "vis_ConnectGenElem", false, id);
}

void vis_ConnectNodeExists(vis_Connect* p, int id, int* flag)
{
  *flag = 0;
  if (id < 1 || id > p->numnode) return;
  if (p->mode == 0) {
    *flag = 1;
    return;
  }
  if (p->nodebits) vsy_BitVecGet(p->nodebits, id, flag);
}

void vis_ConnectElemExists(vis_Connect* p, int id, int* flag)
{
  *flag = 0;
  if (id < 1 || id > p->numelem) return;
  if (p->mode == 0) {
    *flag = 1;
    return;
  }
  if (p->elembits) vsy_BitVecGet(p->elembits, id, flag);
}

}  // extern "C"

namespace vis_connect {

void SetElemRun(vis_Connect* p, int first, int count, int shape, int maxi, int maxj, int maxk,
                const int* nodes)
{
  const char* fn = "vis_ConnectSetTopology";
  if (count <= 0) return;
  int n = 0;
  if (shape >= 1 && shape <= 7 && OrdersAccepted(shape, maxi, maxj, maxk))
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  const bool appended = p->mode == 0 && first >= 1 && first == p->numelem + 1 &&
                        int64_t(first) + count - 1 <= 2147483647 - 1;
  if (!appended || n <= 0) {
    // Element by element, stopping at the first element that is refused.
    for (int i = 0; i < count; ++i) {
      const int id = first + i;
      vis_ConnectSetTopology(p, id, shape, maxi, maxj, maxk);
      if (p->numelem < id) return;
      vis_ConnectSetElemNode(p, id, nodes + int64_t(i) * n);
    }
    return;
  }
  const int last = first + count - 1;
  if (!FirstUse(p, fn, shape, maxi, maxj, maxk)) return;
  if (last >= p->elemcap && !ReallocTopology(p, last)) return;
  if (!EnsureWork(p, fn, Max(p->maxelemnode, n)) || !EnsureNodeBuf(p, fn, n)) return;
  FreeKernel(p);
  FreeNull(&p->eipind);  // offsets of integration points cover the old count
  p->maxelemnode = Max(p->maxelemnode, n);
  const int feature = FeatureOf(p, shape);
  // A block at a time: a failure leaves the elements before its block whole.
  for (int id = first; id <= last;) {
    const int b = (id - 1) >> kConnectBlockShift;
    const int end = last < kConnectBlock * (b + 1) ? last : kConnectBlock * (b + 1);
    const int k = end - id + 1;
    const int64_t size = int64_t(k) * n;
    const bool opened = ((id - 1) & (kConnectBlock - 1)) == 0;
    if (opened && !OpenBlock(p, b, BlockRoom(p, id, n, size), size)) return;
    const int at = p->blockused[b];
    if (!BlockAppend(p, fn, b, id, size)) {
      // The entries left for the lists are cleared like the rest of the block.
      if (opened && p->elnoix[b]) std::memset(p->elnoix[b], 0, sizeof(int) * size_t(size));
      return;
    }
    // Lists placed in the block ahead (ElemRunLists) are where they belong already.
    const int* from = nodes + int64_t(id - first) * n;
    if (p->elnoix[b] + at != from) std::memcpy(p->elnoix[b] + at, from, sizeof(int) * size_t(size));
    std::memset(p->elemshap + id, shape, size_t(k));
    for (int e = id; e <= end; ++e) {
      p->elnoind[e] = at + (e - id) * n;
      p->elnosize[e] = n;
    }
    if (p->elemmaxi)
      for (int e = id; e <= end; ++e) p->elemmaxi[e] = maxi;
    if (p->elemmaxj)
      for (int e = id; e <= end; ++e) p->elemmaxj[e] = maxj;
    if (p->elemmaxk)
      for (int e = id; e <= end; ++e) p->elemmaxk[e] = static_cast<short>(maxk);
    p->numelem = end;
    if (!vis_assoc::StoreRun(p->elemassoc[0], id, end, feature)) {
      p->ierr = SYS_ERROR_MEMORY;
      return;
    }
    id = end + 1;
  }
}

int* ElemRunLists(vis_Connect* p, int first, int count, int shape, int maxi, int maxj, int maxk)
{
  const char* fn = "vis_ConnectSetTopology";
  int n = 0;
  if (shape >= 1 && shape <= 7 && OrdersAccepted(shape, maxi, maxj, maxk))
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  const int b = (first - 1) >> kConnectBlockShift;
  if (n <= 0 || count <= 0 || p->mode != 0 || first < 1 || first != p->numelem + 1 ||
      int64_t(first) + count - 1 > 2147483647 - 1 ||
      ((int64_t(first) + count - 2) >> kConnectBlockShift) != b)
    return nullptr;
  if (!FirstUse(p, fn, shape, maxi, maxj, maxk)) return nullptr;
  const int64_t size = int64_t(count) * n;
  if (b >= p->numblock) {
    // The element opens its block (an earlier one would have opened it otherwise).
    if (((first - 1) & (kConnectBlock - 1)) != 0 ||
        !OpenBlock(p, b, BlockRoom(p, first, n, size), size))
      return nullptr;
  } else {
    const int64_t need = int64_t(p->blockused[b]) + size;
    if (b != p->numblock - 1 || need > 2147483647 - 1 || !BlockRoomFor(p, b, int(need)))
      return nullptr;
  }
  return p->elnoix[b] + p->blockused[b];
}

void SetElemRunPlaced(vis_Connect* p, int first, int placed, int count, int shape, int maxi,
                      int maxj, int maxk)
{
  int n = 0;
  if (shape >= 1 && shape <= 7 && OrdersAccepted(shape, maxi, maxj, maxk))
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  const int b = (first - 1) >> kConnectBlockShift;
  if (n <= 0 || placed <= 0 || first < 1 || b >= p->numblock || !p->elnoix || !p->elnoix[b] ||
      p->mode != 0 || first != p->numelem + 1)
    return;
  int* at = p->elnoix[b] + p->blockused[b];
  count = std::max(0, std::min(count, placed));
  // Entries placed for elements not set read as zeros again, as the rest of the block does.
  std::memset(at + int64_t(count) * n, 0, sizeof(int) * size_t(int64_t(placed - count) * n));
  if (count > 0) SetElemRun(p, first, count, shape, maxi, maxj, maxk, at);
}

namespace {

// SetCoordsRun of coordinates of type S: the single setter of S and the store
// it fills (floats go to the float store unless the mesh holds doubles,
// doubles to the double store unless it holds floats).
template <typename S>
void CoordsRunOf(vis_Connect* p, int first, int count, const S* xyz)
{
  constexpr bool given = sizeof(S) == 4;
  const auto one = [p](int id, const S* x) {
    if constexpr (given)
      vis_ConnectSetCoords(p, id, x);
    else
      vis_ConnectSetCoordsdv(p, id, x);
  };
  if (count <= 0) return;
  const bool single = given ? p->ipre != 4 : p->ipre == 2;
  const auto own = [p, single] {
    return single ? p->coords && !p->coordd : p->coordd && !p->coords;
  };
  // The first nodes make the store, as single stores would: nodes at the origin
  // before it exists make none (a mesh of topology only), so they go one by one
  // until a node makes it.
  int done = 0;
  do {
    one(first + done, xyz + 3 * int64_t(done));
    ++done;
  } while (done < count && p->mode == 0 && !p->coords && !p->coordd &&
           p->numnode >= first + done - 1);
  if (done == count) return;
  if (p->mode != 0 || first < 1 || int64_t(first) + count - 1 > 2147483647 || !own() ||
      !p->nodeassoc[0] || p->numnode < first) {
    for (int i = done; i < count; ++i) one(first + i, xyz + 3 * int64_t(i));
    return;
  }
  const int last = first + count - 1;
  if (single)
    CoordsRun<float>(p, first + done, last, xyz + 3 * int64_t(done));
  else
    CoordsRun<double>(p, first + done, last, xyz + 3 * int64_t(done));
}

}  // namespace

void SetCoordsRun(vis_Connect* p, int first, int count, const double* xyz)
{
  CoordsRunOf(p, first, count, xyz);
}

void SetCoordsRun(vis_Connect* p, int first, int count, const float* xyz)
{
  CoordsRunOf(p, first, count, xyz);
}

}  // namespace vis_connect
