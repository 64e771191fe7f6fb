#include "vis/vis_IdTran.h"
#include "vis/vis_IdTran_p.h"

#include "vis/vis_ArrayGrow.h"
#include "vis/vis_Group.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kPageBits = 16;
constexpr int kPageSize = 1 << kPageBits;
// Directory sizes of the paged index, in steps.
constexpr int kDirSizes[] = {16, 256, 4096, 65536};

}  // namespace

struct vis_IdTran {
  int ierr;
  int nument;
  int maxent;
  int setent;
  // AddId stores without the general path while the highest index set is
  // below this: the capacity, cached by the general append while the table
  // has an id array and no entity numbers, paged index or sort state (so
  // that the store is all an append needs); 0 wherever one of those may
  // have changed.
  int appendlimit;
  int isort;
  int sorttype;
  int offset;
  int* ids;
  int* entids;
  int* sortids;
  int* sortins;
  char* name;
  int label;
  int internal;
  int indexed;
  void* ptr;
  int enttype;
  int subtype;
  int type;
  int spec;
  int npages;
  int dirstep;
  int** pages;
  int indexflag;
  vis_UProp* uprop;
  int comp;
  // Entries both arrays have room for (at least the capacity).
  int physent;
};

namespace {

using vsy_record::report;

void reportIndex(vis_IdTran* p, const char* fn, int code, int index, bool stored)
{
  char msg[32];
  std::snprintf(msg, sizeof msg, "index= %d", index);
  if (stored) {
    report(p, fn, code, msg);
  } else {
    vsy_ErrorReport(fn, code, msg);
  }
}

void freePages(vis_IdTran* p)
{
  if (p->pages) {
    for (int i = 0; i < p->npages; ++i) vsy_Free(p->pages[i]);
    vsy_Free(p->pages);
  }
  p->pages = nullptr;
  p->npages = 0;
  p->dirstep = -1;
}

void freeSort(vis_IdTran* p)
{
  vsy_Free(p->sortids);
  vsy_Free(p->sortins);
  p->sortids = nullptr;
  p->sortins = nullptr;
}

// Sends appends through the general path until it finds the store alone
// suffices again.
void stopFastAppend(vis_IdTran* p)
{
  p->appendlimit = 0;
}

void freeArrays(vis_IdTran* p)
{
  stopFastAppend(p);
  vsy_Free(p->ids);
  vsy_Free(p->entids);
  p->ids = nullptr;
  p->entids = nullptr;
  p->maxent = 0;
  p->physent = 0;
  freeSort(p);
  freePages(p);
}

int idOf(const vis_IdTran* p, int i)
{
  if (i > p->nument) return 0;
  switch (p->sorttype) {
    case 0:
      return p->offset;
    case 1:
      return i <= p->setent ? static_cast<int>(static_cast<int64_t>(i) + p->offset - 1) : 0;
    default:
      return p->ids[i];
  }
}

int* zeroedArray(int capacity)
{
  return static_cast<int*>(vsy_mem::Zeroed(sizeof(int) * (static_cast<size_t>(capacity) + 1)));
}

// Grows the id and entity-number arrays together to hold index n; new
// entries are 0. False when an allocation fails (capacity unchanged). The
// capacity follows the kit's rule; the storage behind it at least doubles,
// so that a reader appending millions of ids copies them a few times only.
bool growArrays(vis_IdTran* p, int n)
{
  const int oldcap = p->maxent;
  const int cap = vis_ArrayGrowCapacity(n, oldcap);
  if (cap > p->physent) {
    const int64_t doubled = 2 * int64_t(p->physent);
    const int64_t phys = doubled > cap ? (doubled < INT32_MAX ? doubled : INT32_MAX - 1) : cap;
    const size_t bytes = sizeof(int) * (static_cast<size_t>(phys) + 1);
    for (int** a : {&p->ids, &p->entids}) {
      if (!*a) continue;
      auto* grown = static_cast<int*>(vsy_Realloc(*a, bytes));
      if (!grown) return false;
      *a = grown;
    }
    p->physent = static_cast<int>(phys);
  }
  // Entries up to the count must read 0; those past it are cleared when
  // the count reaches them (vis_IdTranSetId), not here, so that appending
  // does not write every new block twice.
  const int upto = cap < p->nument ? cap : p->nument;
  if (upto > oldcap) {
    const size_t added = sizeof(int) * static_cast<size_t>(upto - oldcap);
    if (p->ids) std::memset(p->ids + oldcap + 1, 0, added);
    if (p->entids) std::memset(p->entids + oldcap + 1, 0, added);
  }
  p->maxent = cap;
  return true;
}

// Creates the id array, zero-filled, with room for every entry: the
// capacity is raised to the count first (entity numbers may have a smaller
// one while the ids needed no array).
bool idtranMakeIds(vis_IdTran* p)
{
  if (p->maxent < p->nument) {
    if (p->entids) {
      if (!growArrays(p, p->nument)) return false;
    } else {
      p->maxent = p->nument;
    }
  }
  p->ids = zeroedArray(p->maxent);
  if (!p->ids) return false;
  p->physent = p->maxent;
  return true;
}

// Enters id v (>= 0) with index i into the paged index.
bool enterPage(vis_IdTran* p, int v, int i)
{
  int page = v >> kPageBits;
  if (page >= p->npages) {
    int step = p->dirstep;
    while (step < 3 && kDirSizes[step < 0 ? 0 : step] <= page) ++step;
    if (step < 0) step = 0;
    int size = kDirSizes[step];
    auto** dir =
        static_cast<int**>(vsy_Realloc(p->pages, sizeof(int*) * static_cast<size_t>(size)));
    if (!dir) return false;
    for (int k = p->npages; k < size; ++k) dir[k] = nullptr;
    p->pages = dir;
    p->npages = size;
    p->dirstep = step;
  }
  if (!p->pages[page]) {
    // Ids are often few and far apart: a page comes zeroed from calloc, whose fresh
    // pages are touched only where ids are entered.
    p->pages[page] = static_cast<int*>(vsy_mem::Zeroed(sizeof(int) * kPageSize));
    if (!p->pages[page]) return false;
  }
  p->pages[page][v & (kPageSize - 1)] = i;
  return true;
}

int pageLookup(const vis_IdTran* p, int id)
{
  if (id < 0) return 0;
  int page = id >> kPageBits;
  if (page >= p->npages || !p->pages[page]) return 0;
  return p->pages[page][id & (kPageSize - 1)];
}

// Modes 2 and 3 only: all equal (0), counting up by one (1), never
// decreasing (2) or anything else (3). Modes 0 and 1 drop the array.
void classify(vis_IdTran* p)
{
  int e = 0;
  int first = idOf(p, 1);
  int prev = first;
  for (int i = 2; i <= p->nument; ++i) {
    int c = idOf(p, i);
    if (e == 0 && c != prev)
      e = (i == 2 && static_cast<int64_t>(c) == static_cast<int64_t>(prev) + 1) ? 1 : 2;
    else if (e == 1 && static_cast<int64_t>(c) != static_cast<int64_t>(prev) + 1)
      e = 2;
    if (e == 2 && c < prev) {
      e = 3;
      break;
    }
    prev = c;
  }
  if (e <= 1) {
    stopFastAppend(p);
    p->offset = first;
    vsy_Free(p->ids);
    p->ids = nullptr;
    if (!p->entids) p->maxent = p->physent = 0;
  }
  p->sorttype = e;
}

// Builds the paged index; false (reported under fn) when a stored id is
// negative or memory runs out. Modes 0 and 1 need no index: flag stays 0.
bool buildIndex(vis_IdTran* p, const char* fn)
{
  freePages(p);
  if (p->sorttype >= 2) classify(p);
  if (p->sorttype <= 1) return true;
  for (int i = 1; i <= p->nument; ++i) {
    int v = p->ids[i];
    if (v < 0) {
      vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", v);
      freePages(p);
      return false;
    }
    if (!enterPage(p, v, i)) {
      report(p, fn, SYS_ERROR_MEMORY, "");
      freePages(p);
      return false;
    }
  }
  stopFastAppend(p);
  p->indexflag = 1;
  return true;
}

void setEnt(vis_IdTran* p, const char* fn, int index, int number)
{
  if (index <= 0 || index > p->nument) {
    reportIndex(p, fn, SYS_ERROR_VALUE, index, true);
    return;
  }
  int id = idOf(p, index);
  if (id == 0) {
    char msg[48];
    std::snprintf(msg, sizeof msg, "index= %d, id= %d", index, id);
    report(p, fn, SYS_ERROR_OPERATION, msg);
    return;
  }
  if (!p->entids) {
    stopFastAppend(p);
    if (p->maxent == 0) p->maxent = p->nument;
    p->entids = zeroedArray(p->maxent);
    p->physent = p->maxent;
    if (!p->entids) {
      report(p, fn, SYS_ERROR_MEMORY, "Malloc entity ids");
      return;
    }
  }
  if (index > p->maxent && !growArrays(p, index)) {
    report(p, fn, SYS_ERROR_MEMORY, "Realloc entity ids");
    return;
  }
  p->entids[index] = number;
}

// Cuts the id and entity-number arrays to exactly the entry count.
bool idtranCutArrays(vis_IdTran* p)
{
  if (!p->ids || p->maxent == p->nument) return true;
  stopFastAppend(p);
  const size_t bytes = sizeof(int) * (static_cast<size_t>(p->nument) + 1);
  auto* ids = static_cast<int*>(vsy_Realloc(p->ids, bytes));
  if (!ids) return false;
  p->ids = ids;
  if (p->entids) {
    auto* ents = static_cast<int*>(vsy_Realloc(p->entids, bytes));
    if (!ents) return false;
    p->entids = ents;
    // A larger count than the old capacity reads zeros beyond it.
    for (int i = p->maxent + 1; i <= p->nument; ++i) p->entids[i] = 0;
  }
  for (int i = p->maxent + 1; i <= p->nument; ++i) p->ids[i] = 0;
  p->maxent = p->physent = p->nument;
  return true;
}

// Builds the sort state (sorted ids and their positions in mode 3); false
// after a report under fn.
bool idtranBuildSort(vis_IdTran* p, const char* fn)
{
  freeSort(p);
  if (!idtranCutArrays(p)) {
    report(p, fn, SYS_ERROR_MEMORY, "Realloc ids");
    return false;
  }
  if (p->sorttype >= 2) classify(p);
  if (p->sorttype == 3) {
    const size_t bytes = sizeof(int) * (static_cast<size_t>(p->nument) + 1);
    p->sortids = static_cast<int*>(vsy_Malloc(bytes));
    p->sortins = static_cast<int*>(vsy_Malloc(bytes));
    if (!p->sortids || !p->sortins) {
      freeSort(p);
      report(p, fn, SYS_ERROR_MEMORY, "Malloc sort");
      return false;
    }
    for (int k = 0; k < p->nument; ++k) {
      p->sortids[k] = p->ids[k + 1];
      p->sortins[k] = k;
    }
    vsy_SortIntWithInt(p->nument, p->sortids, p->sortins);
  }
  stopFastAppend(p);
  p->isort = 1;
  return true;
}

bool idtranSorted(vis_IdTran* p, const char* fn)
{
  return p->isort || idtranBuildSort(p, fn);
}

// All indices holding id, starting at the position a bisection hits, then
// the lower ones descending and the higher ones ascending. Mode 2 searches
// the ids of indices 1..nument, mode 3 the sorted ids.
int idtranAllOf(const vis_IdTran* p, int id, int* out)
{
  switch (p->sorttype) {
    case 0:
      if (id != p->offset) return 0;
      if (out)
        for (int i = 0; i < p->nument; ++i) out[i] = i + 1;
      return p->nument;
    case 1: {
      const int64_t d = static_cast<int64_t>(id) - p->offset;
      if (d < 0 || d >= p->setent) return 0;
      if (out) out[0] = static_cast<int>(d + 1);
      return 1;
    }
    default:
      break;
  }
  // Positions 0..n-1 of a sorted array a, index of position k given by at.
  const bool sorted = p->sorttype == 3;
  const int* a = sorted ? p->sortids : p->ids + 1;
  const int n = p->nument;
  auto at = [&](int k) { return sorted ? p->sortins[k] + 1 : k + 1; };
  int lo = 0, hi = n - 1, hit = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (a[mid] == id) {
      hit = mid;
      break;
    }
    if (a[mid] < id)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (hit < 0) return 0;
  int count = 0;
  if (out) out[count] = at(hit);
  ++count;
  for (int k = hit - 1; k >= 0 && a[k] == id; --k) {
    if (out) out[count] = at(k);
    ++count;
  }
  for (int k = hit + 1; k < n && a[k] == id; ++k) {
    if (out) out[count] = at(k);
    ++count;
  }
  return count;
}

// Drops the paged index: reordering moves ids to other indices.
void idtranDropIndex(vis_IdTran* p)
{
  freePages(p);
  p->indexflag = 0;
}

}  // namespace

extern "C" {

vis_IdTran* vis_IdTranBegin(void)
{
  auto* p = static_cast<vis_IdTran*>(vsy_Malloc(sizeof(vis_IdTran)));
  vis_IdTranConstruct(p);
  return p;
}

void vis_IdTranConstruct(vis_IdTran* p)
{
  if (!p) {
    vsy_ErrorReport("IdTran", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->ids = p->entids = p->sortids = p->sortins = nullptr;
  p->name = nullptr;
  p->ptr = nullptr;
  p->pages = nullptr;
  p->uprop = nullptr;
  p->dirstep = -1;
  vis_IdTranDef(p, 0);
}

void vis_IdTranDestruct(vis_IdTran* p)
{
  freeArrays(p);
  vsy_Free(p->name);
  p->name = nullptr;
}

void vis_IdTranEnd(vis_IdTran* p)
{
  if (!p) return;
  vis_IdTranDestruct(p);
  vsy_Free(p);
}

int vis_IdTranError(vis_IdTran* p)
{
  return vsy_record::takeError(p);
}

void vis_IdTranDef(vis_IdTran* p, int nument)
{
  if (nument < 0) {
    vsy_record::reportInt(p, "vis_IdTranDef", SYS_ERROR_VALUE, "nument= %d", nument);
    return;
  }
  p->nument = nument;
  vis_IdTranClear(p);
}

void vis_IdTranInq(vis_IdTran* p, int* nument)
{
  *nument = p->nument;
}

void vis_IdTranClear(vis_IdTran* p)
{
  freeArrays(p);
  p->sorttype = 0;
  p->offset = 0;
  p->setent = 0;
  p->isort = 0;
  p->indexflag = 0;
}

void vis_IdTranSetAllId(vis_IdTran* p, int id)
{
  freeArrays(p);
  p->sorttype = 0;
  p->offset = id;
  p->isort = 0;
  p->indexflag = 0;
}

void vis_IdTranSetId(vis_IdTran* p, int index, int id)
{
  const char* fn = "vis_IdTranSetId";
  if (index <= 0) {
    reportIndex(p, fn, SYS_ERROR_VALUE, index, true);
    return;
  }
  if (p->indexflag && id < 0) {
    vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
    return;
  }
  // The next id of a run counting up by one, after the last one set (appended, or inside
  // the count a definition gave): only the counts move, which is all the general path
  // below would do for it.
  if (p->sorttype == 1 && !p->ids && !p->entids && !p->indexflag && index == p->setent + 1 &&
      static_cast<int64_t>(id) == static_cast<int64_t>(index) + p->offset - 1) {
    p->setent = index;
    if (index > p->nument) p->nument = index;
    p->isort = 0;
    return;
  }
  const int oldcount = p->nument;
  if (index > p->nument) p->nument = index;
  int h = p->setent;
  if (index > h) p->setent = index;

  bool move = false;
  if (p->sorttype == 0) {
    if (id != p->offset) {
      if (p->setent == 1 && p->offset == 0) {
        p->sorttype = 1;
        p->offset = id;
      } else {
        move = true;
      }
    }
  } else if (p->sorttype == 1) {
    move = index > h + 1 || static_cast<int64_t>(id) != static_cast<int64_t>(index) + p->offset - 1;
  }
  // A failed growth leaves the count where it was: an entry counted
  // beyond the arrays would be read past their end.
  if (move && !idtranMakeIds(p)) {
    p->nument = oldcount;
    p->setent = h;
    report(p, fn, SYS_ERROR_MEMORY, "Malloc ids");
    return;
  }
  if (p->ids && index > p->maxent && !growArrays(p, index)) {
    p->nument = oldcount;
    p->setent = h;
    report(p, fn, SYS_ERROR_MEMORY, "Realloc ids");
    return;
  }
  // Entries the count now reaches past its old end read 0.
  if (index > oldcount + 1 && p->ids && !move)
    std::memset(p->ids + oldcount + 1, 0, sizeof(int) * static_cast<size_t>(index - oldcount - 1));
  const int entupto = index < p->maxent ? index : p->maxent;  // setEnt grows past it
  if (entupto > oldcount && p->entids)
    std::memset(p->entids + oldcount + 1, 0, sizeof(int) * static_cast<size_t>(entupto - oldcount));
  if (move) {
    if (p->sorttype == 1) {
      for (int j = 1; j <= h; ++j)
        p->ids[j] = static_cast<int>(static_cast<int64_t>(j) + p->offset - 1);
    } else {
      for (int j = 1; j <= p->nument; ++j) p->ids[j] = p->offset;
    }
    p->sorttype = 2;
  }
  if (p->ids) p->ids[index] = id;
  if (p->entids) setEnt(p, fn, index, 0);
  p->isort = 0;
  if (p->indexflag && !enterPage(p, id, index)) {
    freePages(p);
    p->indexflag = 0;
    report(p, fn, SYS_ERROR_MEMORY, "");
  }
}

void vis_IdTranGetId(vis_IdTran* p, int index, int* id)
{
  if (index <= 0) {
    reportIndex(p, "vis_IdTranGetId", SYS_ERROR_VALUE, index, false);
    return;
  }
  *id = idOf(p, index);
}

void vis_IdTranGetIds(vis_IdTran* p, int n, const int* indices, int* ids)
{
  for (int k = 0; k < n; ++k) {
    if (indices[k] < 1) {
      char msg[48];
      std::snprintf(msg, sizeof msg, "indices[%d]= %d", k, indices[k]);
      vsy_ErrorReport("vis_IdTranGetIds", SYS_ERROR_VALUE, msg);
      return;
    }
  }
  for (int k = 0; k < n; ++k) ids[k] = idOf(p, indices[k]);
}

namespace {

// Everything an append needs besides the plain store, kept out of line so that
// the append itself stays a leaf without a stack frame. Afterwards it decides
// whether the following appends may take the plain store.
[[gnu::noinline]] void idtranAddIdGeneral(vis_IdTran* p, int id)
{
  if (p->setent == 0x7fffffff) {
    reportIndex(p, "vis_IdTranSetId", SYS_ERROR_VALUE, p->setent, true);
    return;
  }
  vis_IdTranSetId(p, p->setent + 1, id);
  const bool plain = p->ids && !p->entids && !p->indexflag && !p->isort;
  p->appendlimit = plain ? p->maxent : 0;
}

}  // namespace

void vis_IdTranAddId(vis_IdTran* p, int id)
{
  // Readers append millions of ids: with room in the array and nothing
  // else to keep up to date, the store is all that SetId would do. One
  // comparison decides it (the sort state is known to be clear).
  const int last = p->setent;
  if (last < p->appendlimit) {
    const int index = last + 1;
    p->setent = index;
    if (index > p->nument) p->nument = index;
    p->ids[index] = id;
    return;
  }
  idtranAddIdGeneral(p, id);
}

void vis_IdTranSetEnt(vis_IdTran* p, int index, int number)
{
  setEnt(p, "vis_IdTranSetEnt", index, number);
}

void vis_IdTranGetEnt(vis_IdTran* p, int index, int* number)
{
  if (index <= 0 || index > p->nument) {
    reportIndex(p, "vis_IdTranGetEnt", SYS_ERROR_VALUE, index, false);
    return;
  }
  *number = p->entids && index <= p->maxent ? p->entids[index] : 0;
}

void vis_IdTranGetEnts(vis_IdTran* p, int n, const int* indices, int* numbers)
{
  for (int k = 0; k < n; ++k) {
    if (indices[k] < 1 || indices[k] > p->nument) {
      char msg[48];
      std::snprintf(msg, sizeof msg, "indices[%d]= %d", k, indices[k]);
      vsy_ErrorReport("vis_IdTranGetEnts", SYS_ERROR_VALUE, msg);
      return;
    }
  }
  for (int k = 0; k < n; ++k)
    numbers[k] = p->entids && indices[k] <= p->maxent ? p->entids[indices[k]] : 0;
}

void vis_IdTranSetName(vis_IdTran* p, const char* name)
{
  if (!p->name) {
    p->name = static_cast<char*>(vsy_Malloc(81));
    if (!p->name) return;
  }
  std::strncpy(p->name, name ? name : "", 80);
  p->name[80] = '\0';
}

void vis_IdTranGetName(vis_IdTran* p, char* name)
{
  std::strcpy(name, p->name ? p->name : "");
}

void vis_IdTranSetLabel(vis_IdTran* p, int label)
{
  p->label = label;
}
void vis_IdTranGetLabel(vis_IdTran* p, int* label)
{
  *label = p->label;
}
void vis_IdTranSetInternal(vis_IdTran* p, int flag)
{
  p->internal = flag;
}
void vis_IdTranGetInternal(vis_IdTran* p, int* flag)
{
  *flag = p->internal;
}
void vis_IdTranSetIndexed(vis_IdTran* p, int flag)
{
  p->indexed = flag;
}
void vis_IdTranGetIndexed(vis_IdTran* p, int* flag)
{
  *flag = p->indexed;
}
void vis_IdTranSetPtr(vis_IdTran* p, void* ptr)
{
  p->ptr = ptr;
}
void vis_IdTranGetPtr(vis_IdTran* p, void** ptr)
{
  *ptr = p->ptr;
}
void vis_IdTranSetType(vis_IdTran* p, int type)
{
  p->type = type;
}
void vis_IdTranGetType(vis_IdTran* p, int* type)
{
  *type = p->type;
}
void vis_IdTranSetSpec(vis_IdTran* p, int spec)
{
  p->spec = spec;
}
void vis_IdTranGetSpec(vis_IdTran* p, int* spec)
{
  *spec = p->spec;
}

void vis_IdTranSetEntType(vis_IdTran* p, int parenttype, int childtype)
{
  if (parenttype != 1 && parenttype != 4) {
    vsy_record::reportInt(p, "vis_IdTranSetEntType", SYS_ERROR_ENUM, "parenttype= %d", parenttype);
    return;
  }
  bool ok = childtype == 0 || (parenttype == 4 && (childtype == 2 || childtype == 3));
  if (!ok) {
    vsy_record::reportInt(p, "vis_IdTranSetEntType", SYS_ERROR_ENUM, "childtype= %d", childtype);
    return;
  }
  p->enttype = parenttype;
  p->subtype = childtype;
}

void vis_IdTranGetEntType(vis_IdTran* p, int* parenttype, int* childtype)
{
  *parenttype = p->enttype;
  *childtype = p->subtype;
}

void vis_IdTranCopy(vis_IdTran* p, vis_IdTran* source)
{
  if (p == source) return;
  vis_IdTranDef(p, source->nument);
  for (int i = 1; i <= source->nument; ++i) vis_IdTranSetId(p, i, idOf(source, i));
  if (source->entids) {
    for (int i = 1; i <= source->nument; ++i) {
      int number = i <= source->maxent ? source->entids[i] : 0;
      // An entry without id cannot carry a number; a zero number needs no
      // store, so no refusal is reported for it.
      if (number != 0 || idOf(p, i) != 0) setEnt(p, "vis_IdTranSetEnt", i, number);
    }
  }
  p->enttype = source->enttype;
  p->subtype = source->subtype;
  p->type = source->type;
  p->spec = source->spec;
  p->label = source->label;
  if (p->name && source->name) std::strcpy(p->name, source->name);
}

void vis_IdTranIndex(vis_IdTran* p, int id, int* index)
{
  if (id < 0) {
    *index = 0;
    return;
  }
  // A table of one id or of ids counting up needs no index.
  if (p->sorttype >= 2 && !p->indexflag && !buildIndex(p, "vis_IdTranIndex")) return;
  switch (p->sorttype) {
    case 0:
      *index = id == p->offset ? 1 : 0;
      break;
    case 1: {
      int64_t d = static_cast<int64_t>(id) - p->offset;
      *index = d >= 0 && d < p->setent ? static_cast<int>(d + 1) : 0;
      break;
    }
    default:
      *index = pageLookup(p, id);
  }
}

void vis_IdTranIndices(vis_IdTran* p, int n, const int* ids, int* indices)
{
  if (p->sorttype >= 2 && !p->indexflag && !buildIndex(p, "vis_IdTranIndices")) return;
  // One kind of table for the whole list: the test is made once.
  switch (p->sorttype) {
    case 0:
      for (int k = 0; k < n; ++k) indices[k] = ids[k] == p->offset ? 1 : 0;
      break;
    case 1: {
      // Ids past the last one set but within the count map to the next
      // free index, where a reader appending in order will put them.
      const int64_t offset = p->offset, nument = p->nument, setent = p->setent;
      for (int k = 0; k < n; ++k) {
        const int64_t d = static_cast<int64_t>(ids[k]) - offset;
        if (d < 0 || d >= nument)
          indices[k] = 0;
        else if (d < setent)
          indices[k] = static_cast<int>(d + 1);
        else
          indices[k] = static_cast<int>(setent + 1);
      }
      break;
    }
    default:
      for (int k = 0; k < n; ++k) indices[k] = pageLookup(p, ids[k]);
  }
}

void vis_IdTranPrint(vis_IdTran* p)
{
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n IdTran Object:\n");
  std::fprintf(f, " nument   = %d\n", p->nument);
  std::fprintf(f, " maxent   = %d\n", p->maxent);
  std::fprintf(f, " setent   = %d\n", p->setent);
  std::fprintf(f, " isort    = %d\n", p->isort);
  std::fprintf(f, " sorttype = %d\n", p->sorttype);
  std::fprintf(f, " offset   = %d\n", p->offset);
  std::fprintf(f, " enttype  = %d\n", p->enttype);
  std::fprintf(f, " subtype  = %d\n", p->subtype);
  std::fprintf(f, " type     = %d\n", p->type);
  std::fprintf(f, " spec     = %d\n", p->spec);
  std::fprintf(f, " ids      = %p\n", static_cast<void*>(p->ids));
  std::fprintf(f, " entids   = %p\n", static_cast<void*>(p->entids));
  std::fprintf(f, " sortids  = %p\n", static_cast<void*>(p->sortids));
  std::fprintf(f, " sortins  = %p\n", static_cast<void*>(p->sortins));
  if (p->name) {
    std::fprintf(f, " name     = %s\n", p->name);
  } else {
    std::fprintf(f, " name     = NULL\n");
  }
  for (int i = 1; i <= p->nument; ++i) {
    if (p->entids) {
      std::fprintf(f, "index = %d,  id= %d, no= %d\n", i, idOf(p, i),
                   i <= p->maxent ? p->entids[i] : 0);
    } else {
      std::fprintf(f, "index = %d,  id= %d\n", i, idOf(p, i));
    }
  }
}

void vis_IdTranPtrIds(vis_IdTran* p, int* nument, int** ids)
{
  if (!p->ids) {
    // Read the ids while the mode still gives them.
    std::vector<int> held(static_cast<size_t>(p->nument) + 1, 0);
    int mode = 2;
    for (int i = 1; i <= p->nument; ++i) {
      held[static_cast<size_t>(i)] = idOf(p, i);
      if (i > 1 && held[static_cast<size_t>(i)] < held[static_cast<size_t>(i) - 1]) mode = 3;
    }
    if (!idtranMakeIds(p)) {
      report(p, "vis_IdTranPtrIds", SYS_ERROR_MEMORY, "Malloc ids");
      return;
    }
    std::memcpy(p->ids, held.data(), sizeof(int) * held.size());
    p->sorttype = mode;
    p->isort = 0;
  }
  *nument = p->nument;
  *ids = p->ids + 1;
}

void vis_IdTranAddThruByIds(vis_IdTran* p, int n, const int* list)
{
  int i = 0;
  while (i < n) {
    const int v = list[i];
    if (v <= 0) break;
    if (i + 1 < n && list[i + 1] == -1) {
      if (i + 2 >= n || list[i + 2] < v) break;
      const int w = list[i + 2];
      int64_t step = 1;
      int used = 3;
      if (i + 3 < n && list[i + 3] == -2) {
        if (i + 4 >= n || list[i + 4] <= 0) break;
        step = list[i + 4];
        used = 5;
      } else if (i + 3 < n && list[i + 3] <= 0) {
        break;
      }
      for (int64_t id = v; id <= w; id += step) vis_IdTranAddId(p, static_cast<int>(id));
      i += used;
      continue;
    }
    if (i + 1 < n && list[i + 1] <= 0) break;
    vis_IdTranAddId(p, v);
    ++i;
  }
  if (i < n) vsy_ErrorReport("vis_IdTranAddThruByIds", SYS_ERROR_VALUE, "Improper ThruBy");
}

void vis_IdTranEquId(vis_IdTran* p, int i, int j)
{
  if (i == j) return;
  int a = i < j ? i : j, b = i < j ? j : i;
  if (a < 1) {
    char msg[48];
    std::snprintf(msg, sizeof msg, "index= %d, id= %d", i, j);
    return report(p, "vis_IdTranEquId", SYS_ERROR_OPERATION, msg);
  }
  for (int64_t rounds = 1;; ++rounds) {
    const int c = idOf(p, b);
    if (rounds > p->nument) {
      char msg[48];
      std::snprintf(msg, sizeof msg, "index= %d, id= %d", i, j);
      return report(p, "vis_IdTranEquId", SYS_ERROR_OPERATION, msg);
    }
    if (c == 0) return vis_IdTranSetId(p, b, a);
    if (c == a) return;
    if (c > a) {
      vis_IdTranSetId(p, b, a);
      b = c;
    } else {
      b = a;
      a = c;
    }
  }
}

void vis_IdTranEquRoot(vis_IdTran* p)
{
  for (int i = 1; i <= p->nument; ++i) {
    int r = idOf(p, i);
    if (r <= 0 || r >= i) continue;
    // Links point to smaller indices; anything else ends the chain.
    for (int next = idOf(p, r); next > 0 && next < r; next = idOf(p, r)) r = next;
    if (r != idOf(p, i)) vis_IdTranSetId(p, i, r);
  }
}

void vis_IdTranEquClass(vis_IdTran* p, int* count)
{
  int classes = 0;
  for (int i = 1; i <= p->nument; ++i) {
    const int r = idOf(p, i);
    if (r == 0)
      vis_IdTranSetId(p, i, ++classes);
    else if (r > 0 && r < i)
      vis_IdTranSetId(p, i, idOf(p, r));
  }
  *count = classes;
}

void vis_IdTranAppend(vis_IdTran* p, vis_IdTran* from)
{
  const int n = from->nument;
  for (int k = 1; k <= n; ++k) {
    vis_IdTranAddId(p, idOf(from, k));
    const int number = from->entids && k <= from->maxent ? from->entids[k] : 0;
    if (number != 0) setEnt(p, "vis_IdTranSetEnt", p->setent, number);
  }
}

void vis_IdTranGroup(vis_IdTran* p, vis_Group* group)
{
  vis_IdTranDef(p, 0);
  int nument = 0, parent = 0, child = 0;
  vis_GroupInq(group, &nument, &parent, &child);
  // A child type equal to the parent marks plain membership.
  if (child == parent) child = 0;
  vis_IdTranSetEntType(p, parent, child);
  vis_GroupInitIter(group);
  int index = 0, value = 0;
  std::vector<int> nos;
  for (vis_GroupNextIter(group, &index, &value); index > 0;
       vis_GroupNextIter(group, &index, &value)) {
    if (child == 0) {
      vis_IdTranAddId(p, index);
      continue;
    }
    // The set children in ascending order, in one walk over the entity's flags: testing
    // every number up to the highest would take time growing with its square.
    int flags = 0, last = 0, listed = 0;
    vis_GroupNumEntFlag(group, index, &flags, &last);
    nos.resize(std::size_t(flags > 0 ? flags : 0));
    if (flags > 0) vis_GroupEntFlagList(group, index, flags, nos.data(), &listed);
    for (int i = 0; i < listed; ++i) {
      vis_IdTranAddId(p, index);
      setEnt(p, "vis_IdTranSetEnt", p->setent, nos[std::size_t(i)]);
    }
  }
  char name[81] = "";
  vis_GroupGetName(group, name);
  if (name[0]) vis_IdTranSetName(p, name);
  vis_GroupGetGroupId(group, &p->label);
  vis_GroupGetType(group, &p->type);
  vis_GroupGetSpec(group, &p->spec);
}

void vis_IdTranEqual(vis_IdTran* p, vis_IdTran* other, int* flag)
{
  *flag = 0;
  if (p->nument != other->nument || p->enttype != other->enttype || p->subtype != other->subtype)
    return;
  for (int i = 1; i <= p->nument; ++i) {
    if (idOf(p, i) != idOf(other, i)) return;
    if (p->subtype != 0) {
      const int a = p->entids && i <= p->maxent ? p->entids[i] : 0;
      const int b = other->entids && i <= other->maxent ? other->entids[i] : 0;
      if (a != b) return;
    }
  }
  *flag = 1;
}

void vis_IdTranCheckSum(vis_IdTran* p, int* sum)
{
  // 32-bit sums that wrap as stored checksums expect, without signed
  // overflow.
  int s = 0;
  for (int i = 1; i <= p->nument; ++i) {
    const int number = p->entids && i <= p->maxent ? p->entids[i] : 0;
    uint32_t u = static_cast<uint32_t>(s) + static_cast<uint32_t>(idOf(p, i));
    u += static_cast<uint32_t>(number);
    s = static_cast<int>(u);
    if (s > 1000000) s %= 1000000;
  }
  *sum = s;
}

void vis_IdTranSetUProp(vis_IdTran* p, vis_UProp* uprop)
{
  p->uprop = uprop;
}

void vis_IdTranGetUProp(vis_IdTran* p, vis_UProp** uprop)
{
  *uprop = p->uprop;
}

void vis_IdTranEndUProp(vis_IdTran* p)
{
  if (p->uprop) vis_UPropEnd(p->uprop);
  p->uprop = nullptr;
}

void vis_IdTranSetComp(vis_IdTran* p, int comp)
{
  p->comp = comp;
}

void vis_IdTranGetComp(vis_IdTran* p, int* comp)
{
  *comp = p->comp;
}

void vis_IdTranNumIndex(vis_IdTran* p, int id, int* count)
{
  if (!idtranSorted(p, "vis_IdTranNumIndex")) return;
  *count = idtranAllOf(p, id, nullptr);
}

void vis_IdTranAllIndex(vis_IdTran* p, int id, int* count, int* indices)
{
  if (!idtranSorted(p, "vis_IdTranAllIndex")) return;
  *count = idtranAllOf(p, id, indices);
}

void vis_IdTranCount(vis_IdTran* p, int type, int* count)
{
  const char* fn = "vis_IdTranCount";
  if (type < 0 || type > 2) return vsy_record::reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (!idtranSorted(p, fn)) return;
  if (p->sorttype == 0) {
    *count = p->offset == 0 ? 0 : (type == 2 ? 1 : p->nument);
    return;
  }
  if (p->sorttype == 1 || type == 0) {
    *count = p->setent;
    return;
  }
  int n = 0;
  if (type == 1) {
    for (int i = 1; i <= p->nument; ++i) n += p->ids[i] != 0;
  } else {
    const int* a = p->sorttype == 3 ? p->sortids : p->ids + 1;
    bool first = true;
    int prev = 0;
    for (int k = 0; k < p->nument; ++k) {
      if (a[k] == 0) continue;
      if (first || a[k] != prev) ++n;
      first = false;
      prev = a[k];
    }
  }
  *count = n;
}

void vis_IdTranType(vis_IdTran* p, int* sorttype)
{
  if (!idtranSorted(p, "vis_IdTranType")) return;
  *sorttype = p->sorttype;
}

void vis_IdTranUnique(vis_IdTran* p, vis_IdTran* from)
{
  if (!idtranSorted(from, "vis_IdTranUnique")) return;
  // Read everything first: the source may be the table itself.
  const int n = from->nument;
  int* work = static_cast<int*>(vsy_Malloc(sizeof(int) * (static_cast<size_t>(n) + 1)));
  if (!work) return report(p, "vis_IdTranUnique", SYS_ERROR_MEMORY, "");
  int k = 0;
  switch (from->sorttype) {
    case 0:
      work[k++] = from->offset;
      break;
    case 1:
      for (int j = 1; j <= n; ++j) {
        const int64_t id = static_cast<int64_t>(j) + from->offset - 1;
        if (id != 0 && id <= INT32_MAX) work[k++] = static_cast<int>(id);
      }
      break;
    default: {
      const int* a = from->sorttype == 3 ? from->sortids : from->ids + 1;
      int prev = 0;
      for (int j = 0; j < n; ++j) {
        if (a[j] != prev) work[k++] = a[j];
        prev = a[j];
      }
    }
  }
  for (int j = 0; j < k; ++j) vis_IdTranSetId(p, j + 1, work[j]);
  vsy_Free(work);
}

void vis_IdTranOrder(vis_IdTran* p)
{
  const char* fn = "vis_IdTranOrder";
  if (!idtranSorted(p, fn)) return;
  if (p->sorttype <= 1) return;
  if (p->entids) {
    if (p->sorttype != 3) return;
    const size_t bytes = sizeof(int) * (static_cast<size_t>(p->nument) + 1);
    int* ents = static_cast<int*>(vsy_Malloc(bytes));
    if (!ents) return report(p, fn, SYS_ERROR_MEMORY, "");
    std::memcpy(ents, p->entids, bytes);
    for (int k = 0; k < p->nument; ++k) {
      p->ids[k + 1] = p->sortids[k];
      p->entids[k + 1] = ents[p->sortins[k] + 1];
    }
    vsy_Free(ents);
    for (int start = 1; start <= p->nument;) {
      int end = start;
      while (end < p->nument && p->ids[end + 1] == p->ids[start]) ++end;
      if (end > start) vsy_SortInt(end - start + 1, p->entids + start);
      start = end + 1;
    }
  } else {
    int kept = 0;
    if (p->sorttype == 2) {
      for (int i = 1; i <= p->nument; ++i)
        if (kept == 0 || p->ids[i] != p->ids[kept]) p->ids[++kept] = p->ids[i];
    } else {
      for (int k = 0; k < p->nument; ++k)
        if (kept == 0 || p->sortids[k] != p->ids[kept]) p->ids[++kept] = p->sortids[k];
    }
    for (int i = kept + 1; i <= p->nument; ++i) p->ids[i] = 0;
    p->nument = p->setent = kept;
  }
  idtranDropIndex(p);
  p->isort = 0;
  idtranBuildSort(p, fn);
}

void vis_IdTranSortPair(vis_IdTran* p, vis_IdTran* other)
{
  const int n = p->nument;
  const size_t bytes = sizeof(int) * (static_cast<size_t>(n) + 1);
  int* a = static_cast<int*>(vsy_Malloc(bytes));
  int* b = static_cast<int*>(vsy_Malloc(bytes));
  if (!a || !b) {
    vsy_Free(a);
    vsy_Free(b);
    return report(p, "vis_IdTranSortPair", SYS_ERROR_MEMORY, "");
  }
  for (int k = 0; k < n; ++k) {
    a[k] = idOf(p, k + 1);
    b[k] = idOf(other, k + 1);
  }
  vsy_SortIntWithInt(n, a, b);
  idtranDropIndex(p);
  idtranDropIndex(other);
  for (int k = 0; k < n; ++k) {
    vis_IdTranSetId(p, k + 1, a[k]);
    vis_IdTranSetId(other, k + 1, b[k]);
  }
  vsy_Free(a);
  vsy_Free(b);
}

int vis_IdTranMatchIds(vis_IdTran* p, int n, const int* ids)
{
  int num = 0;
  vis_IdTranInq(p, &num);
  bool same = num == n;
  for (int i = 0; same && i < n; ++i) same = idOf(p, i + 1) == ids[i];
  if (same) return 1;
  vis_IdTranDef(p, n);
  for (int i = 0; i < n; ++i) vis_IdTranSetId(p, i + 1, ids[i]);
  return 0;
}

int vis_IdTranGetAllIds(vis_IdTran* p, int* ids)
{
  int num = 0;
  vis_IdTranInq(p, &num);
  for (int i = 0; i < num; ++i) ids[i] = idOf(p, i + 1);
  return num;
}

}  // extern "C"

namespace vis_idtran {

void SetIdRun(vis_IdTran* p, int index, int count, int first)
{
  if (count <= 0) return;
  // The calls one by one leave such a table counting up from its first id, with no array
  // (an empty one, or one a definition gave a count and nothing else).
  if (index == 1 && first >= 1 && int64_t(first) + count - 1 <= 2147483647 && p->setent == 0 &&
      p->sorttype == 0 && p->offset == 0 && !p->ids && !p->entids && !p->indexflag) {
    p->sorttype = 1;
    p->offset = first;
    p->setent = count;
    if (count > p->nument) p->nument = count;
    p->isort = 0;
    return;
  }
  // After the last id of a table counting up to just before them: as in SetId, only the
  // counts move.
  if (p->sorttype == 1 && !p->ids && !p->entids && !p->indexflag && index == p->setent + 1 &&
      static_cast<int64_t>(first) == int64_t(index) + p->offset - 1 &&
      int64_t(index) + count - 1 <= 2147483647 && int64_t(first) + count - 1 <= 2147483647) {
    p->setent = index + count - 1;
    if (p->setent > p->nument) p->nument = p->setent;
    p->isort = 0;
    return;
  }
  for (int k = 0; k < count; ++k) {
    if (int64_t(index) + k > 2147483647 || int64_t(first) + k > 2147483647) return;
    vis_IdTranSetId(p, index + k, first + k);
  }
}

void SetIdSame(vis_IdTran* p, int index, int count, int id)
{
  if (count <= 0) return;
  // One by one each call would only move the counts: no array to write, no id that
  // changes the table's form, no index pages.
  if (index >= 1 && int64_t(index) + count - 1 <= 2147483647 && p->sorttype == 0 &&
      id == p->offset && !p->ids && !p->entids && !p->indexflag) {
    const int last = index + count - 1;
    if (last > p->nument) p->nument = last;
    if (last > p->setent) p->setent = last;
    p->isort = 0;
    return;
  }
  for (int k = 0; k < count; ++k) {
    if (int64_t(index) + k > 2147483647) return;
    vis_IdTranSetId(p, index + k, id);
  }
}

void SetIds(vis_IdTran* p, int index, int count, const int* ids)
{
  if (count <= 0) return;
  bool counting = true;
  for (int k = 1; k < count && counting; ++k) counting = int64_t(ids[k]) == int64_t(ids[0]) + k;
  if (counting) {
    SetIdRun(p, index, count, ids[0]);
    return;
  }
  for (int k = 0; k < count; ++k) vis_IdTranSetId(p, index + k, ids[k]);
}

}  // namespace vis_idtran
