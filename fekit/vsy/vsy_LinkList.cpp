#include "vsy/vsy_LinkList.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstdint>

namespace {

// The caller's data starts 16 bytes into the node.
struct ListNode {
  int prev;
  int next;
  int inuse;
  int spare;
};
static_assert(sizeof(ListNode) == 16, "caller data starts 16 bytes into a node");

void* DataOf(ListNode* n)
{
  return n + 1;
}

// The arena's first block need not hold every node: later nodes come from
// further blocks. Holding it to this size keeps a huge len from asking for one
// enormous block (or overflowing len * lenent).
constexpr int64_t kMaxFirstBlock = int64_t(1) << 26;

}  // namespace

struct vsy_LinkList {
  int ierr;
  int maxnode;
  int nbytes;
  int lenent;
  int iter;
  ListNode** nodes;  // entry i addresses node i; entry 0 unused
  vsy_Concat* arena;
  int freenode;
  int headnode;
};

namespace {

void Drop(vsy_LinkList* ll)
{
  vsy_Free(ll->nodes);
  vsy_ConcatEnd(ll->arena);
  ll->nodes = nullptr;
  ll->arena = nullptr;
  ll->maxnode = 0;
  ll->freenode = 0;
  ll->headnode = 0;
}

// Carves nodes from..to out of the arena; false when the arena runs dry.
bool CarveNodes(vsy_LinkList* ll, int from, int to)
{
  for (int i = from; i <= to; ++i) {
    void* p = nullptr;
    vsy_ConcatMem(ll->arena, ll->lenent, &p);
    if (!p) {
      vsy_ConcatError(ll->arena);
      return false;
    }
    ll->nodes[i] = static_cast<ListNode*>(p);
  }
  return true;
}

// Chains nodes from..to in ascending order as free nodes ending in `tail`.
void ChainFree(vsy_LinkList* ll, int from, int to, int tail)
{
  for (int i = from; i <= to; ++i) {
    ListNode* n = ll->nodes[i];
    n->prev = i == from ? 0 : i - 1;
    n->next = i == to ? tail : i + 1;
    n->inuse = 0;
    n->spare = 0;
  }
  if (tail) ll->nodes[tail]->prev = to;
  ll->freenode = from;
}

bool Expand(vsy_LinkList* ll)
{
  const int64_t wanted = ll->maxnode + int64_t(20000) < 2 * int64_t(ll->maxnode)
                             ? ll->maxnode + int64_t(20000)
                             : 2 * int64_t(ll->maxnode);
  const int count = int(wanted > INT_MAX - 1 ? INT_MAX - 1 : wanted);
  if (count <= ll->maxnode) return false;
  auto* t =
      static_cast<ListNode**>(vsy_Realloc(ll->nodes, (size_t(count) + 1) * sizeof(ListNode*)));
  if (!t) return false;
  ll->nodes = t;
  if (!CarveNodes(ll, ll->maxnode + 1, count)) return false;
  ChainFree(ll, ll->maxnode + 1, count, ll->freenode);
  ll->maxnode = count;
  return true;
}

}  // namespace

extern "C" {

vsy_LinkList* vsy_LinkListBegin(void)
{
  auto* ll = static_cast<vsy_LinkList*>(vsy_Malloc(sizeof(vsy_LinkList)));
  vsy_LinkListConstruct(ll);
  return ll;
}

void vsy_LinkListConstruct(vsy_LinkList* ll)
{
  if (!ll) {
    vsy_ErrorReport("LinkList", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  ll->ierr = 0;
  ll->maxnode = 0;
  ll->nbytes = -1;
  ll->lenent = 0;
  ll->iter = -1;
  ll->nodes = nullptr;
  ll->arena = nullptr;
  ll->freenode = 0;
  ll->headnode = 0;
}

void vsy_LinkListEnd(vsy_LinkList* ll)
{
  if (!ll) return;
  vsy_LinkListDestruct(ll);
  vsy_Free(ll);
}

void vsy_LinkListDestruct(vsy_LinkList* ll)
{
  if (ll) Drop(ll);
}

int vsy_LinkListError(vsy_LinkList* ll)
{
  return vsy_record::takeError(ll);
}

void vsy_LinkListDef(vsy_LinkList* ll, int len, int nbytes)
{
  if (len < 0 || len > INT_MAX - 2) {
    vsy_record::reportInt(ll, "vsy_LinkListDef", SYS_ERROR_VALUE, "len= %d", len);
    return;
  }
  if (nbytes < 0 || nbytes > INT_MAX - 32) {
    vsy_record::reportInt(ll, "vsy_LinkListDef", SYS_ERROR_VALUE, "nbytes= %d", nbytes);
    return;
  }
  Drop(ll);
  ll->iter = -1;
  const int count = (len == 0 ? 16 : len) + 1;
  ll->nbytes = nbytes;
  ll->lenent = 8 * ((16 + nbytes + 7) / 8);
  int64_t first = int64_t(len) * ll->lenent;
  if (first > kMaxFirstBlock) first = kMaxFirstBlock;
  ll->nodes = static_cast<ListNode**>(vsy_Malloc((size_t(count) + 1) * sizeof(ListNode*)));
  ll->arena = ll->nodes ? vsy_ConcatBegin() : nullptr;
  if (ll->arena) {
    vsy_ConcatSetParami(ll->arena, 1, 0);
    vsy_ConcatDef(ll->arena, int(first));
  }
  if (!ll->arena || !CarveNodes(ll, 1, count)) {
    Drop(ll);
    vsy_record::report(ll, "vsy_LinkListDef", SYS_ERROR_MEMORY, "Malloc node");
    return;
  }
  ll->maxnode = count;
  ChainFree(ll, 1, count, 0);
  ll->headnode = 0;
}

void vsy_LinkListInq(vsy_LinkList* ll, int* maxnode, int* nbytes)
{
  *maxnode = ll->maxnode;
  *nbytes = ll->nbytes;
}

void vsy_LinkListCount(vsy_LinkList* ll, int* n)
{
  int c = 0;
  for (int i = ll->headnode; i; i = ll->nodes[i]->next) ++c;
  *n = c;
}

void vsy_LinkListAdd(vsy_LinkList* ll, int* index, void** data)
{
  *index = 0;
  *data = nullptr;
  if (ll->nbytes < 0) {
    vsy_record::reportInt(ll, "vsy_LinkListAdd", SYS_ERROR_OPERATION, "nbytes= %d", ll->nbytes);
    return;
  }
  if (ll->freenode == 0 && !Expand(ll)) {
    vsy_record::report(ll, "vsy_LinkListAdd", SYS_ERROR_MEMORY, "Realloc node");
    return;
  }
  const int r = ll->freenode;
  ListNode* n = ll->nodes[r];
  ll->freenode = n->next;
  if (ll->freenode) ll->nodes[ll->freenode]->prev = 0;
  n->prev = 0;
  n->next = ll->headnode;
  n->inuse = 1;
  if (ll->headnode) ll->nodes[ll->headnode]->prev = r;
  ll->headnode = r;
  *index = r;
  *data = DataOf(n);
}

void vsy_LinkListRemove(vsy_LinkList* ll, int index)
{
  if (index < 1 || index > ll->maxnode) {
    vsy_record::reportInt(ll, "vsy_LinkListRemove", SYS_ERROR_VALUE, "index= %d", index);
    return;
  }
  ListNode* n = ll->nodes[index];
  if (n->prev) {
    ll->nodes[n->prev]->next = n->next;
  } else if (ll->freenode == index) {
    ll->freenode = n->next;
  } else if (ll->headnode == index) {
    ll->headnode = n->next;
  } else {
    vsy_record::reportInt(ll, "vsy_LinkListRemove", SYS_ERROR_OPERATION, "index= %d", index);
    return;
  }
  n->inuse = 0;
  if (n->next) ll->nodes[n->next]->prev = n->prev;
  n->prev = 0;
  n->next = ll->freenode;
  if (ll->freenode) ll->nodes[ll->freenode]->prev = index;
  ll->freenode = index;
}

void vsy_LinkListData(vsy_LinkList* ll, int index, void** data)
{
  *data = (index < 1 || index > ll->maxnode || !ll->nodes[index]->inuse) ? nullptr
                                                                         : DataOf(ll->nodes[index]);
}

void vsy_LinkListHead(vsy_LinkList* ll, int* index, void** data)
{
  *index = ll->headnode;
  *data = ll->headnode ? DataOf(ll->nodes[ll->headnode]) : nullptr;
}

void vsy_LinkListClear(vsy_LinkList* ll)
{
  if (ll->headnode == 0) return;
  ChainFree(ll, 1, ll->maxnode, 0);
  ll->headnode = 0;
}

void vsy_LinkListInitIter(vsy_LinkList* ll)
{
  ll->iter = 0;
}

void vsy_LinkListNextIter(vsy_LinkList* ll, int* index, void** data)
{
  *index = 0;
  *data = nullptr;
  if (ll->iter < 0) {
    vsy_record::report(ll, "vsy_LinkListNextIter", SYS_ERROR_OPERATION,
                       "vsy_LinkListInitIter not called");
    return;
  }
  const int next = ll->iter == 0 ? ll->headnode : ll->nodes[ll->iter]->next;
  if (next == 0) {
    // An empty list leaves the iteration at its start.
    if (ll->iter != 0) ll->iter = -1;
    return;
  }
  ll->iter = next;
  *index = next;
  *data = DataOf(ll->nodes[next]);
}

void vsy_LinkListForEach(vsy_LinkList* ll, void (*func)(void*))
{
  for (int i = ll->headnode; i; i = ll->nodes[i]->next) func(DataOf(ll->nodes[i]));
}

void vsy_LinkListPrint(vsy_LinkList* ll)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n LinkList Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr  = %d\n", ll->ierr);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxnode = %d\n", ll->maxnode);
  vsy_CFormatPrint(vsy_GetPrintFile(), " nbytes = %d\n", ll->nbytes);
  vsy_CFormatPrint(vsy_GetPrintFile(), " lenent = %d\n", ll->lenent);
  vsy_CFormatPrint(vsy_GetPrintFile(), " freenode = %d\n", ll->freenode);
  vsy_CFormatPrint(vsy_GetPrintFile(), " headnode = %d\n", ll->headnode);
  vsy_CFormatPrint(vsy_GetPrintFile(), " Free List\n");
  for (int i = ll->freenode; i; i = ll->nodes[i]->next)
    vsy_CFormatPrint(vsy_GetPrintFile(), "index= %d, prev= %d, next= %d\n", i, ll->nodes[i]->prev,
                     ll->nodes[i]->next);
  vsy_CFormatPrint(vsy_GetPrintFile(), " Link List\n");
  for (int i = ll->headnode; i; i = ll->nodes[i]->next)
    vsy_CFormatPrint(vsy_GetPrintFile(), "index= %d, prev= %d, next= %d\n", i, ll->nodes[i]->prev,
                     ll->nodes[i]->next);
}

}  // extern "C"
