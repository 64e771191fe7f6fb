#include "vsy/vsy_CVect.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPageBits = 12;
constexpr int kPage = 1 << kPageBits;  // indices per page and cells per pool block
// Highest index whose page still keeps maxindex (pages x kPage) in an int.
constexpr int kMaxIndex = (0x7fffffff / kPage) * kPage;

struct Cell {
  Cell* next;
  int v[4];
};

}  // namespace

struct vsy_CVect {
  int ierr;
  int maxindex;
  int numblocks;
  int numpages;
  int** lens;
  int count;
  // The frozen form (after the kernel): per page of indices (or of values
  // for the inverse) that holds lists, kPage + 1 offsets into values (or
  // invvalues); null for the other pages. Sized by what is stored, so one
  // index or value near the int limit costs one page table entry per page
  // below it, not one offset per index.
  bool frozen;
  int64_t** offsets;
  int numoffsets;
  int64_t** invoffsets;
  int numinvoffsets;
  int* values;
  int* invvalues;
  int maxvalue;
  Cell* freecells;
  Cell** cells;
  Cell** blocks;
};

namespace {

using vsy_record::report;

void reportInt(vsy_CVect* p, const char* fn, int code, const char* fmt, int v)
{
  char msg[48];
  std::snprintf(msg, sizeof msg, fmt, v);
  report(p, fn, code, msg);
}

void freePaged(vsy_CVect* p)
{
  for (int i = 0; p->lens && i < p->numpages; ++i) {
    vsy_Free(p->lens[i]);
    vsy_Free(p->cells[i]);
  }
  vsy_Free(p->lens);
  vsy_Free(p->cells);
  for (int i = 0; i < p->numblocks; ++i) vsy_Free(p->blocks[i]);
  vsy_Free(p->blocks);
  p->lens = nullptr;
  p->cells = nullptr;
  p->blocks = nullptr;
  p->numpages = 0;
  p->numblocks = 0;
  p->freecells = nullptr;
}

void freeOffsets(int64_t*** table, int* num)
{
  for (int k = 0; *table && k < *num; ++k) vsy_Free((*table)[k]);
  vsy_Free(*table);
  *table = nullptr;
  *num = 0;
}

// A table of page pointers for keys 1 .. keys, all pages absent.
bool makeOffsets(int64_t*** table, int* num, int keys)
{
  const int pages = int((int64_t(keys) + kPage - 1) / kPage);
  *table = static_cast<int64_t**>(vsy_Malloc(sizeof(int64_t*) * size_t(pages > 0 ? pages : 1)));
  if (!*table) return false;
  for (int k = 0; k < pages; ++k) (*table)[k] = nullptr;
  *num = pages;
  return true;
}

// Page k of a table, made (zeroed) on first use; null when memory runs out.
int64_t* offsetPage(int64_t** table, int k)
{
  if (!table[k]) {
    table[k] = static_cast<int64_t*>(vsy_Malloc(sizeof(int64_t) * (kPage + 1)));
    if (table[k]) std::memset(table[k], 0, sizeof(int64_t) * (kPage + 1));
  }
  return table[k];
}

// The offsets [*b, *e) of key in a table; empty for an absent page.
void offsetRange(int64_t* const* table, int num, int key, int64_t* b, int64_t* e)
{
  const int k = (key - 1) >> kPageBits;
  if (key < 1 || k >= num || !table[k]) {
    *b = *e = 0;
    return;
  }
  const int j = (key - 1) & (kPage - 1);
  *b = table[k][j];
  *e = table[k][j + 1];
}

void freeAll(vsy_CVect* p)
{
  freePaged(p);
  freeOffsets(&p->offsets, &p->numoffsets);
  freeOffsets(&p->invoffsets, &p->numinvoffsets);
  vsy_Free(p->values);
  vsy_Free(p->invvalues);
  p->frozen = false;
  p->values = p->invvalues = nullptr;
  p->maxindex = 0;
  p->count = 0;
  p->maxvalue = 0;
}

// Extends the page tables to hold index; the new pages stay unallocated
// (an empty page reads as empty lists). False when memory runs out.
bool extendTables(vsy_CVect* p, int index)
{
  int pages = static_cast<int>((static_cast<int64_t>(index) + kPage - 1) / kPage);
  if (pages <= p->numpages) return true;
  auto** lens = static_cast<int**>(vsy_Realloc(p->lens, sizeof(int*) * static_cast<size_t>(pages)));
  if (!lens) return false;
  p->lens = lens;
  auto** cells =
      static_cast<Cell**>(vsy_Realloc(p->cells, sizeof(Cell*) * static_cast<size_t>(pages)));
  if (!cells) return false;
  p->cells = cells;
  for (int k = p->numpages; k < pages; ++k) {
    p->lens[k] = nullptr;
    p->cells[k] = nullptr;
  }
  p->numpages = pages;
  p->maxindex = pages * kPage;
  return true;
}

// Allocates page k unless it exists; false when memory runs out.
bool fillPage(vsy_CVect* p, int k)
{
  if (p->lens[k]) return true;
  auto* l = static_cast<int*>(vsy_Malloc(sizeof(int) * kPage));
  auto* c = static_cast<Cell*>(vsy_Malloc(sizeof(Cell) * kPage));
  if (!l || !c) {
    vsy_Free(l);
    vsy_Free(c);
    return false;
  }
  std::memset(l, 0, sizeof(int) * kPage);
  for (int i = 0; i < kPage; ++i) c[i].next = nullptr;
  p->lens[k] = l;
  p->cells[k] = c;
  return true;
}

// Makes the page holding index writable. Only that page is allocated, so
// one large index (an id read from a file) costs one page, not every page
// below it.
bool expand(vsy_CVect* p, int index)
{
  return extendTables(p, index) && fillPage(p, (index - 1) >> kPageBits);
}

// Writers only: the page of i exists (expand).
int& lenOf(vsy_CVect* p, int i)
{
  return p->lens[(i - 1) >> kPageBits][(i - 1) & (kPage - 1)];
}
Cell* firstCell(vsy_CVect* p, int i)
{
  return &p->cells[(i - 1) >> kPageBits][(i - 1) & (kPage - 1)];
}
bool hasPage(const vsy_CVect* p, int i)
{
  return p->lens && p->lens[(i - 1) >> kPageBits];
}
// Stored length, -1 for a deleted list, 0 on a page never written.
int rawLength(const vsy_CVect* p, int i)
{
  return hasPage(p, i) ? p->lens[(i - 1) >> kPageBits][(i - 1) & (kPage - 1)] : 0;
}
int length(const vsy_CVect* p, int i)
{
  int n = rawLength(p, i);
  return n < 0 ? 0 : n;
}

Cell* newCell(vsy_CVect* p)
{
  if (!p->freecells) {
    auto* block = static_cast<Cell*>(vsy_Malloc(sizeof(Cell) * kPage));
    auto** blocks = block ? static_cast<Cell**>(vsy_Realloc(
                                p->blocks, sizeof(Cell*) * static_cast<size_t>(p->numblocks + 1)))
                          : nullptr;
    if (!blocks) {
      vsy_Free(block);
      return nullptr;
    }
    p->blocks = blocks;
    p->blocks[p->numblocks++] = block;
    for (int i = 0; i < kPage; ++i) block[i].next = i + 1 < kPage ? &block[i + 1] : nullptr;
    p->freecells = block;
  }
  Cell* c = p->freecells;
  p->freecells = c->next;
  c->next = nullptr;
  return c;
}

// Overflow cells of a list back to the pool; the first cell stays.
void releaseOverflow(vsy_CVect* p, Cell* first)
{
  Cell* head = first->next;
  if (!head) return;
  Cell* tail = head;
  while (tail->next) tail = tail->next;
  tail->next = p->freecells;
  p->freecells = head;
  first->next = nullptr;
}

// Common entry checks of the writers.
bool writable(vsy_CVect* p, const char* fn, int index)
{
  if (p->frozen) {
    report(p, fn, SYS_ERROR_OPERATION, "Kernel already called");
    return false;
  }
  if (index <= 0 || index > kMaxIndex) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
    return false;
  }
  if (!expand(p, index)) {
    report(p, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  return true;
}

bool readable(vsy_CVect* p, const char* fn, int index)
{
  if (index <= 0) {
    vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "index= %d", index);
    return false;
  }
  return index <= p->maxindex;
}

// List i of the frozen form: its length, *v its first value.
int kernelList(const vsy_CVect* p, int i, const int** v)
{
  int64_t b, e;
  offsetRange(p->offsets, p->numoffsets, i, &b, &e);
  *v = p->values + b;
  return static_cast<int>(e - b);
}

// Whether no list of the page holding i has a value (paged or frozen).
bool emptyPage(const vsy_CVect* p, int i)
{
  const int k = (i - 1) >> kPageBits;
  return p->frozen ? k >= p->numoffsets || !p->offsets[k] : !hasPage(p, i);
}

// Copies up to max values of list i (paged or kernel) into out; its length.
int readList(vsy_CVect* p, int i, int max, int* out)
{
  if (p->frozen) {
    const int* v;
    const int n = kernelList(p, i, &v);
    for (int k = 0; k < n && k < max; ++k) out[k] = v[k];
    return n;
  }
  int n = length(p, i);
  if (n == 0) return 0;
  Cell* c = firstCell(p, i);
  for (int k = 0; k < n && k < max; ++k) {
    if (k > 0 && (k & 3) == 0) c = c->next;
    out[k] = c->v[k & 3];
  }
  return n;
}

int listLength(vsy_CVect* p, int i)
{
  const int* v;
  return p->frozen ? kernelList(p, i, &v) : length(p, i);
}

}  // namespace

extern "C" {

vsy_CVect* vsy_CVectBegin(void)
{
  auto* p = static_cast<vsy_CVect*>(vsy_Malloc(sizeof(vsy_CVect)));
  if (!p) {
    vsy_ErrorReport("CVect", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  p->lens = nullptr;
  p->cells = p->blocks = nullptr;
  p->freecells = nullptr;
  p->frozen = false;
  p->offsets = p->invoffsets = nullptr;
  p->values = p->invvalues = nullptr;
  vsy_CVectDef(p, 10);
  return p;
}

void vsy_CVectEnd(vsy_CVect* p)
{
  if (!p) return;
  freeAll(p);
  vsy_Free(p);
}

int vsy_CVectError(vsy_CVect* p)
{
  return vsy_record::takeError(p);
}

void vsy_CVectDef(vsy_CVect* p, int n)
{
  freeAll(p);
  if (n <= 0) return;
  if (n > kMaxIndex) n = kMaxIndex;
  bool ok = extendTables(p, n);
  for (int k = 0; ok && k < p->numpages; ++k) ok = fillPage(p, k);
  if (!ok) report(p, "vsy_CVectDef", SYS_ERROR_MEMORY, "");
}

void vsy_CVectClear(vsy_CVect* p)
{
  freeAll(p);
  if (!expand(p, 1)) report(p, "vsy_CVectClear", SYS_ERROR_MEMORY, "");
}

void vsy_CVectMaxIndex(vsy_CVect* p, int* maxindex)
{
  *maxindex = p->maxindex;
}

void vsy_CVectInq(vsy_CVect* p, int* count)
{
  *count = p->count;
}

void vsy_CVectSet(vsy_CVect* p, int index, int n, const int* values)
{
  const char* fn = "vsy_CVectSet";
  if (!writable(p, fn, index)) return;
  if (n < 0) {
    reportInt(p, fn, SYS_ERROR_VALUE, "n= %d", n);
    return;
  }
  Cell* first = firstCell(p, index);
  if (lenOf(p, index) > 0) {
    releaseOverflow(p, first);
    if (index == p->count) --p->count;
  }
  lenOf(p, index) = 0;
  Cell* c = first;
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (k & 3) == 0) {
      Cell* nc = newCell(p);
      if (!nc) {
        releaseOverflow(p, first);
        report(p, fn, SYS_ERROR_MEMORY, "");
        return;
      }
      c->next = nc;
      c = nc;
    }
    c->v[k & 3] = values[k];
    if (values[k] > p->maxvalue) p->maxvalue = values[k];
  }
  lenOf(p, index) = n;
  if (index > p->count) p->count = index;
}

void vsy_CVectSetOne(vsy_CVect* p, int index, int pos, int value)
{
  const char* fn = "vsy_CVectSetOne";
  if (!writable(p, fn, index)) return;
  if (pos < 0) {
    reportInt(p, fn, SYS_ERROR_VALUE, "pos= %d", pos);
    return;
  }
  int e = length(p, index);
  Cell* c = firstCell(p, index);
  for (int k = 0; k < pos; ++k) {
    if (k >= e) c->v[k & 3] = 0;
    if (((k + 1) & 3) == 0) {
      if (!c->next) {
        Cell* nc = newCell(p);
        if (!nc) {
          report(p, fn, SYS_ERROR_MEMORY, "");
          return;
        }
        c->next = nc;
      }
      c = c->next;
    }
  }
  c->v[pos & 3] = value;
  if (pos + 1 > e) lenOf(p, index) = pos + 1;
  if (value > p->maxvalue) p->maxvalue = value;
  if (index > p->count) p->count = index;
}

void vsy_CVectAdd(vsy_CVect* p, int index, int value)
{
  const char* fn = "vsy_CVectAdd";
  if (!writable(p, fn, index)) return;
  int n = length(p, index);
  Cell* c = firstCell(p, index);
  while (c->next) c = c->next;
  if (n > 0 && (n & 3) == 0) {
    Cell* nc = newCell(p);
    if (!nc) {
      report(p, fn, SYS_ERROR_MEMORY, "");
      return;
    }
    c->next = nc;
    c = nc;
  }
  c->v[n & 3] = value;
  lenOf(p, index) = n + 1;
  if (value > p->maxvalue) p->maxvalue = value;
  if (index > p->count) p->count = index;
}

void vsy_CVectReplace(vsy_CVect* p, int index, int no, int value)
{
  const char* fn = "vsy_CVectReplace";
  if (!writable(p, fn, index)) return;
  if (index > p->count) p->count = index;
  if (no <= 0) return;
  if (length(p, index) < no) {
    reportInt(p, fn, SYS_ERROR_OPERATION, "no= %d not yet defined", no);
    return;
  }
  Cell* c = firstCell(p, index);
  for (int k = (no - 1) >> 2; k > 0; --k) c = c->next;
  c->v[(no - 1) & 3] = value;
  // The inverse lists are sized by the largest value ever stored.
  if (value > p->maxvalue) p->maxvalue = value;
}

void vsy_CVectRemove(vsy_CVect* p, int index, int value, int* found)
{
  *found = 0;
  if (!writable(p, "vsy_CVectRemove", index)) return;
  int n = length(p, index);
  Cell* c = firstCell(p, index);
  Cell* prev = nullptr;
  Cell* lastc = c;
  bool shifting = false;
  Cell* hole = nullptr;
  int holepos = 0;
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (k & 3) == 0) {
      prev = c;
      c = c->next;
    }
    lastc = c;
    if (shifting) {
      hole->v[holepos] = c->v[k & 3];
    } else if (c->v[k & 3] == value) {
      shifting = true;
    }
    if (shifting) {
      hole = c;
      holepos = k & 3;
    }
  }
  if (!shifting) return;
  *found = 1;
  lenOf(p, index) = n - 1;
  if (n - 1 > 0 && ((n - 1) & 3) == 0 && n > 4 && prev) {
    // The list's last cell is empty now.
    prev->next = nullptr;
    lastc->next = p->freecells;
    p->freecells = lastc;
  }
}

void vsy_CVectNum(vsy_CVect* p, int index, int* n)
{
  *n = readable(p, "vsy_CVectNum", index) ? listLength(p, index) : 0;
}

void vsy_CVectGet(vsy_CVect* p, int index, int* n, int* values)
{
  *n = 0;
  if (!readable(p, "vsy_CVectGet", index)) return;
  *n = readList(p, index, 0x7fffffff, values);
}

void vsy_CVectGetMax(vsy_CVect* p, int index, int maxn, int* values)
{
  for (int k = 0; k < maxn; ++k) values[k] = 0;
  if (!readable(p, "vsy_CVectGetMax", index)) return;
  readList(p, index, maxn, values);
}

void vsy_CVectGetOne(vsy_CVect* p, int index, int pos, int* value)
{
  *value = 0;
  if (!readable(p, "vsy_CVectGetOne", index) || pos < 0) return;
  if (pos >= listLength(p, index)) return;
  if (p->frozen) {
    const int* v;
    kernelList(p, index, &v);
    *value = v[pos];
    return;
  }
  Cell* c = firstCell(p, index);
  for (int k = pos >> 2; k > 0; --k) c = c->next;
  *value = c->v[pos & 3];
}

void vsy_CVectMaxNum(vsy_CVect* p, int* maxnum)
{
  int m = 0;
  // No list beyond the highest one set holds a value.
  for (int i = 1; i <= p->count; ++i) {
    if (emptyPage(p, i)) {
      i += kPage - 1;  // a page never written holds only empty lists
      continue;
    }
    int n = listLength(p, i);
    if (n > m) m = n;
  }
  *maxnum = m;
}

void vsy_CVectKernel(vsy_CVect* p, int inverse)
{
  const char* fn = "vsy_CVectKernel";
  if (p->frozen || p->count == 0) return;
  int64_t** offsets = nullptr;
  int64_t** invoff = nullptr;
  int numoff = 0, numinv = 0;
  int* values = nullptr;
  int* invvalues = nullptr;
  auto fail = [&]() {
    freeOffsets(&offsets, &numoff);
    freeOffsets(&invoff, &numinv);
    vsy_Free(values);
    vsy_Free(invvalues);
    report(p, fn, SYS_ERROR_MEMORY, "");
  };
  // Offsets of the pages that hold lists, in index order.
  if (!makeOffsets(&offsets, &numoff, p->maxindex)) return fail();
  int64_t total = 0;
  for (int k = 0; k < p->numpages && k < numoff; ++k) {
    if (!p->lens[k]) continue;
    int64_t* page = offsetPage(offsets, k);
    if (!page) return fail();
    page[0] = total;
    for (int j = 0; j < kPage; ++j) page[j + 1] = page[j] + length(p, k * kPage + j + 1);
    total = page[kPage];
  }
  values = static_cast<int*>(vsy_Malloc(sizeof(int) * static_cast<size_t>(total > 0 ? total : 1)));
  if (!values) return fail();
  for (int k = 0; k < numoff; ++k)
    for (int j = 0; offsets[k] && j < kPage; ++j)
      readList(p, k * kPage + j + 1, 0x7fffffff, values + offsets[k][j]);

  int badvalue = 0;
  bool bad = false;
  if (inverse) {
    // Counts per value at [j + 1] of its page, then running sums: [j] .. [j + 1]
    // is the range of value j + 1 of the page.
    if (!makeOffsets(&invoff, &numinv, p->maxvalue)) return fail();
    for (int64_t q = 0; q < total; ++q) {
      const int v = values[q];
      if (v < 1) {
        if (!bad) badvalue = v;
        bad = true;
        continue;
      }
      int64_t* page = offsetPage(invoff, (v - 1) >> kPageBits);
      if (!page) return fail();
      ++page[((v - 1) & (kPage - 1)) + 1];
    }
    int64_t ninv = 0;
    for (int k = 0; k < numinv; ++k) {
      int64_t* page = invoff[k];
      if (!page) continue;
      page[0] = ninv;
      for (int j = 0; j < kPage; ++j) page[j + 1] += page[j];
      ninv = page[kPage];
    }
    invvalues =
        static_cast<int*>(vsy_Malloc(sizeof(int) * static_cast<size_t>(ninv > 0 ? ninv : 1)));
    if (!invvalues) return fail();
    // Each value's start serves as its fill position, indices ascending;
    // afterwards [j] holds the end of value j + 1, and the starts are
    // restored by moving the ends up one place.
    for (int k = 0; k < numoff; ++k)
      for (int j = 0; offsets[k] && j < kPage; ++j)
        for (int64_t q = offsets[k][j]; q < offsets[k][j + 1]; ++q) {
          const int v = values[q];
          if (v >= 1)
            invvalues[invoff[(v - 1) >> kPageBits][(v - 1) & (kPage - 1)]++] = k * kPage + j + 1;
        }
    int64_t start = 0;
    for (int k = 0; k < numinv; ++k) {
      int64_t* page = invoff[k];
      if (!page) continue;
      for (int j = kPage - 1; j > 0; --j) page[j] = page[j - 1];
      page[0] = start;
      start = page[kPage];
    }
  }
  int maxindex = p->maxindex, count = p->count, maxvalue = p->maxvalue;
  freePaged(p);
  p->maxindex = maxindex;
  p->count = count;
  p->maxvalue = maxvalue;
  p->frozen = true;
  p->offsets = offsets;
  p->numoffsets = numoff;
  p->values = values;
  p->invoffsets = invoff;
  p->numinvoffsets = numinv;
  p->invvalues = invvalues;
  if (bad) reportInt(p, fn, SYS_ERROR_VALUE, "value= %d", badvalue);
}

void vsy_CVectPtrList(vsy_CVect* p, int index, int* n, const int** values)
{
  *n = 0;
  *values = nullptr;
  if (!p->frozen || index < 1 || index > p->maxindex) return;
  *n = kernelList(p, index, values);
}

void vsy_CVectPtrInverse(vsy_CVect* p, int value, int* n, const int** indices)
{
  *n = 0;
  *indices = nullptr;
  if (!p->invoffsets || value < 1 || value > p->maxvalue) return;
  int64_t b, e;
  offsetRange(p->invoffsets, p->numinvoffsets, value, &b, &e);
  *n = static_cast<int>(e - b);
  *indices = p->invvalues + b;
}

void vsy_CVectGetInverse(vsy_CVect* p, int value, int* n, int* indices)
{
  const int* ptr;
  vsy_CVectPtrInverse(p, value, n, &ptr);
  for (int k = 0; k < *n; ++k) indices[k] = ptr[k];
}

void vsy_CVectEqual(vsy_CVect* p, vsy_CVect* other, int* flag)
{
  *flag = 0;
  int m1, m2;
  vsy_CVectMaxNum(p, &m1);
  vsy_CVectMaxNum(other, &m2);
  if (p->maxindex != other->maxindex || p->count != other->count || m1 != m2) return;
  size_t sz = sizeof(int) * (static_cast<size_t>(m1) + 1);
  auto* a = static_cast<int*>(vsy_Malloc(sz));
  auto* b = static_cast<int*>(vsy_Malloc(sz));
  bool same = a && b;
  for (int i = 1; same && i <= p->count; ++i) {
    int na = readList(p, i, m1, a), nb = readList(other, i, m1, b);
    same = na == nb && std::memcmp(a, b, sizeof(int) * static_cast<size_t>(na)) == 0;
  }
  if (!a || !b) report(p, "vsy_CVectEqual", SYS_ERROR_MEMORY, "");
  vsy_Free(a);
  vsy_Free(b);
  *flag = same ? 1 : 0;
}

void vsy_CVectCopy(vsy_CVect* p, vsy_CVect* source)
{
  if (p == source) return;
  int m;
  vsy_CVectMaxNum(source, &m);
  auto* buf = static_cast<int*>(vsy_Malloc(sizeof(int) * (static_cast<size_t>(m) + 1)));
  if (!buf) {
    report(p, "vsy_CVectCopy", SYS_ERROR_MEMORY, "");
    return;
  }
  for (int i = 1; i <= source->count; ++i) {
    int n = readList(source, i, m, buf);
    vsy_CVectSet(p, i, n, buf);
  }
  vsy_Free(buf);
}

void vsy_CVectPrint(vsy_CVect* p)
{
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n CVect Object:\n");
  std::fprintf(f, " maxindex = %d\n", p->maxindex);
  std::fprintf(f, " count    = %d\n", p->count);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0 && !p->frozen) continue;
    if (pass == 1 && !p->lens) continue;
    for (int i = 1; i <= p->count; ++i) {
      if (pass == 1 && rawLength(p, i) < 0) {
        std::fprintf(f, "%d deleted\n", i);
        continue;
      }
      int n = pass == 0 ? listLength(p, i) : length(p, i);
      if (n <= 0) continue;
      std::fprintf(f, "nix[%d]= %d, ", i, n);
      for (int k = 0; k < n; ++k) {
        int v;
        vsy_CVectGetOne(p, i, k, &v);
        std::fprintf(f, "%d ", v);
      }
      std::fprintf(f, "\n");
    }
  }
}

}  // extern "C"
