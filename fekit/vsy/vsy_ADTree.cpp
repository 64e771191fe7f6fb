/*
 * Stores keyed points or axis-aligned boxes in a binary tree that halves its domain along one axis
 * per level, and finds the items within a tolerance of a point or an extent. A box is treated as a
 * point with six coordinates, so both kinds share the same insertion, search and removal code.
 * Nodes live in a pool and link to each other by pool index, 0 meaning none; a map leads from key
 * to index, a table from index to node address. vsy_ADTreeDef has to set the type and bounds
 * before anything can be inserted. A search fills a result list, which is then read one key at a
 * time until 0 comes back.
 */
#include "vsy/vsy_ADTree.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_LinkList.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <cstring>

namespace {

// Written into both links of a removed node. Being negative, it fails the tests for a child (index
// > 0), and vsy_ADTreeCheck can recognise a removed node that is still linked.
constexpr int kRemoved = -10000000;

// The user area of a pool node: 88 bytes for points (three coordinates), 112
// for boxes (six). Only the first ndim coordinates exist in a point node.
// reach bounds what the node's subtree holds (the node included) as far as
// searches can use it: for points the least coordinates (0-2) and the
// greatest (3-5); for boxes the least lower corner (0-2) and the greatest
// upper corner (3-5). It may be wider than the subtree after removals, never
// narrower, so a subtree whose reach misses the query holds no answer.
struct TreeNode {
  // The caller's key, never 0; low and high are pool indices of the children, 0 for none.
  int key;
  int low;
  int high;
  int pad;
  double reach[6];
  // A point, or a box as lower corner (0-2) and upper corner (3-5). It must stay the last member,
  // because point records are cut off after x[2].
  double x[6];
};

// Record size for the pool: 112 bytes for boxes, 112 - 3 * 8 = 88 for points. Touching x[3] to
// x[5] of a point node would run past its record.
int PoolBytes(int type)
{
  return int(sizeof(TreeNode)) - (type == 1 ? 3 : 0) * int(sizeof(double));
}

}  // namespace

struct vsy_ADTree {
  int ierr;
  int root;
  // Widens a query on each side that depends on the searched point or extent.
  double tol;
  // Nonzero turns off pruning by reach, so a search visits every linked node; the test on each
  // node is unchanged.
  int exhaustive;
  // Position of the next key to hand out from results.
  int respos;
  int type;
  int ndim;
  // Insertions since the last definition; removals do not lower it. It is therefore an upper bound
  // on the nodes in the tree, and loops use it to stop on damaged links.
  int numinsert;
  // Deepest level an insertion has reached, the root being 0 and an empty new tree -1. Removals
  // leave it as it is.
  int maxlevel;
  vsy_LinkList* pool;
  // Key to pool index; a removed key stays in the map with -1.
  vsy_IntHash* map;
  // Domain of the tree. Midpoints are derived from it, so changing it while nodes exist would send
  // descents down the wrong branches.
  double lower[3], upper[3];
  int rescap, rescount;
  int* results;
  // Nodes examined by the last search; subtrees that were pruned do not count.
  int visits;
  int* stack;  // walk stack of pool indices, grown on demand
  int stackcap;
  TreeNode** nodes;  // by pool index; null for a slot not in the tree
  int nodecap;
};

namespace {

using AdTree = vsy_ADTree;

TreeNode* At(AdTree* t, int index)
{
  void* d = nullptr;
  vsy_LinkListData(t->pool, index, &d);
  return static_cast<TreeNode*>(d);
}

// Starting cell for a descent. For boxes both corners range over the same domain, so the three
// axes are repeated in slots 3-5.
void CellBounds(const AdTree* t, double* lo, double* hi)
{
  for (int i = 0; i < 3; ++i) {
    lo[i] = t->lower[i];
    hi[i] = t->upper[i];
    if (t->ndim == 6) {
      lo[i + 3] = t->lower[i];
      hi[i + 3] = t->upper[i];
    }
  }
}

// Room for n more entries on the walk stack.
bool ReserveWalk(AdTree* t, int top, int n)
{
  if (top + n <= t->stackcap) return true;
  int cap = t->stackcap ? t->stackcap : 64;
  while (cap < top + n) cap *= 2;
  // The result goes to a local first, so a failed reallocation leaves the old stack and its
  // capacity in use.
  auto* s = static_cast<int*>(vsy_Realloc(t->stack, sizeof(int) * size_t(cap)));
  if (!s) return false;
  t->stack = s;
  t->stackcap = cap;
  return true;
}

// Room for one more result.
bool ReserveResult(AdTree* t)
{
  if (t->rescount < t->rescap) return true;
  // Starts at 1000 keys and doubles, so adding a result costs constant time on average.
  const int cap = t->rescap ? t->rescap * 2 : 1000;
  auto* r = static_cast<int*>(vsy_Realloc(t->results, sizeof(int) * size_t(cap)));
  if (!r) return false;
  t->results = r;
  t->rescap = cap;
  return true;
}

// Records the node of pool slot index; false when the table cannot grow.
bool SetNode(AdTree* t, int index, TreeNode* n)
{
  if (index >= t->nodecap) {
    int cap = t->nodecap ? t->nodecap : 64;
    while (cap <= index) cap *= 2;
    auto* p = static_cast<TreeNode**>(vsy_Realloc(t->nodes, sizeof(TreeNode*) * size_t(cap)));
    if (!p) return false;
    // Reallocated memory is not cleared, and the search takes a null entry to mean that no node is
    // there.
    for (int k = t->nodecap; k < cap; ++k) p[k] = nullptr;
    t->nodes = p;
    t->nodecap = cap;
  }
  t->nodes[index] = n;
  return true;
}

// Widens the reach of n by an item (a point or a box).
void Reach(const AdTree* t, TreeNode* n, const double* item)
{
  for (int i = 0; i < 3; ++i) {
    // A point is its own lower and upper corner, so both ends read the same coordinate.
    const double lo = item[i], hi = item[t->ndim == 6 ? i + 3 : i];
    if (lo < n->reach[i]) n->reach[i] = lo;
    if (hi > n->reach[i + 3]) n->reach[i + 3] = hi;
  }
}

// Limits are inclusive. The comparison is written as a negated "inside" test so that a NaN
// coordinate counts as outside.
template <int ND>
bool InsideQuery(const double* x, const double* qlo, const double* qhi)
{
  for (int i = 0; i < ND; ++i)
    if (!(x[i] >= qlo[i] && x[i] <= qhi[i])) return false;
  return true;
}

// Depth first from the root, a node before its children, low before high; a
// subtree whose reach misses the query is passed over whole (its root is not
// counted as visited).
template <int ND>
void SearchWalk(AdTree* t, const double* qlo, const double* qhi, const char* fn)
{
  // Can be held for the whole walk because a search never grows the node table. The stack pointer
  // is read from t each time, as ReserveWalk may move it.
  TreeNode* const* nodes = t->nodes;
  const int nnodes = t->nodecap;
  const bool all = t->exhaustive != 0;
  // A subtree can hold an answer only where its least lower coordinates lie
  // at or below the query's upper ones and its greatest upper coordinates at
  // or above the query's lower ones.
  const double up[3] = {qhi[0], qhi[1], qhi[2]};
  // For boxes the query's limits on upper corners are in slots 3-5; for points the one lower limit
  // serves.
  const double down[3] = {qlo[ND == 6 ? 3 : 0], qlo[ND == 6 ? 4 : 1], qlo[ND == 6 ? 5 : 2]};
  // Decides whether a link is followed. Empty links, removal marks, links to the parent itself and
  // indices with no node in the table are refused before the reach is compared with the query.
  auto child = [&](int index, int parent) -> bool {
    if (index <= 0 || index == parent || index >= nnodes) return false;
    const TreeNode* c = nodes[index];
    if (!c) return false;
    const double* r = c->reach;
    return all || (r[0] <= up[0] && r[1] <= up[1] && r[2] <= up[2] && r[3] >= down[0] &&
                   r[4] >= down[1] && r[5] >= down[2]);
  };
  int top = 0;
  if (!ReserveWalk(t, top, 1)) return vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
  if (child(t->root, 0)) t->stack[top++] = t->root;
  int visits = 0;
  while (top > 0) {
    const int index = t->stack[--top];
    const TreeNode* n = nodes[index];
    ++visits;
    // The reach covers the whole subtree, so a node that was let through can still miss the query
    // itself.
    if (InsideQuery<ND>(n->x, qlo, qhi)) {
      if (!ReserveResult(t)) {
        t->visits = visits;
        return vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
      }
      t->results[t->rescount++] = n->key;
    }
    // Room for both children is made before either is pushed; on failure the results found so far
    // stay in the list.
    if (!ReserveWalk(t, top, 2)) {
      t->visits = visits;
      return vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
    }
    // High is pushed first so that the low subtree is walked first.
    if (child(n->high, index)) t->stack[top++] = n->high;
    if (child(n->low, index)) t->stack[top++] = n->low;
  }
  t->visits = visits;
}

// Starts a new result list, dropping the previous one even when the tree is empty. An empty or
// undefined tree gives no results and no error.
void Search(AdTree* t, const double* qlo, const double* qhi, const char* fn)
{
  t->rescount = 0;
  t->visits = 0;
  t->respos = 0;
  if (!t->root || !t->pool) return;
  if (t->ndim == 6)
    SearchWalk<6>(t, qlo, qhi, fn);
  else
    SearchWalk<3>(t, qlo, qhi, fn);
}

// Items on the boundary are accepted, and a NaN coordinate makes the item count as outside.
bool Outside(const AdTree* t, const double* lo, const double* hi)
{
  for (int i = 0; i < 3; ++i)
    if (!(lo[i] >= t->lower[i] && hi[i] <= t->upper[i])) return true;
  return false;
}

// Adds an item of ndim coordinates: checks it, takes a pool record, enters it in table and map,
// then walks down from the root to a free link. Refusals for key, duplicate or bounds happen
// before any of these are changed.
void Insert(AdTree* t, int key, const double* item, const char* fn, const char* existing)
{
  // Key 0 is reserved, since the next-result calls return 0 at the end of the list.
  if (key == 0) return vsy_record::reportInt(t, fn, SYS_ERROR_VALUE, "key= %d", key);
  int mapped = 0;
  vsy_IntHashLookup(t->map, key, &mapped);
  // A removed key maps to -1 and an unknown one leaves 0, so both may be inserted.
  if (mapped > 0) return vsy_record::reportInt(t, fn, SYS_ERROR_OPERATION, existing, key);
  if (Outside(t, item, t->ndim == 6 ? item + 3 : item))
    return vsy_record::reportInt(t, fn, SYS_ERROR_OPERATION, "Insert outside bounds, key= %d", key);
  int index = 0;
  void* data = nullptr;
  vsy_LinkListAdd(t->pool, &index, &data);
  if (!data) return vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
  auto* n = static_cast<TreeNode*>(data);
  n->key = key;
  n->low = n->high = 0;
  // Copies ndim values only; six would overrun a point record.
  std::memcpy(n->x, item, sizeof(double) * size_t(t->ndim));
  // A new node has no children, so its reach is just its own extent.
  for (int i = 0; i < 3; ++i) {
    n->reach[i] = item[i];
    n->reach[i + 3] = item[t->ndim == 6 ? i + 3 : i];
  }
  if (!SetNode(t, index, n)) {
    // Gives the record back, so that the pool holds no node the table does not know.
    vsy_LinkListRemove(t->pool, index);
    return vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
  }
  // Also replaces the -1 that an earlier removal of this key left behind.
  vsy_IntHashInsert(t->map, key, index);
  t->numinsert += 1;
  if (!t->root) {
    t->root = index;
    if (t->maxlevel < 0) t->maxlevel = 0;
    return;
  }
  double lo[6], hi[6];
  CellBounds(t, lo, hi);
  int cur = t->root;
  for (int k = 0;; ++k) {
    TreeNode* c = At(t, cur);
    if (c->low == cur || c->high == cur)
      return vsy_record::reportInt(t, "vsy_ADTree_Insert", SYS_ERROR_OPERATION,
                                   "Insert cyclic, id= %d", cur);
    // Each node passed on the way down becomes an ancestor of the new one. Without widening its
    // reach here, searches would prune the branch that holds the item.
    Reach(t, c, item);
    // The level picks the axis: x, y, z in turn for points, and the three lower then the three
    // upper coordinates for boxes.
    const int i = k % t->ndim;
    const double m = (lo[i] + hi[i]) / 2;
    int* slot;
    // A coordinate equal to the midpoint goes high. With x from 0 to 8, a point at x = 3 goes low
    // at level 0 (midpoint 4), and at level 3, where x is split again over 0 to 4, it goes high
    // (midpoint 2).
    if (m > item[i]) {
      slot = &c->low;
      hi[i] = m;
    } else {
      slot = &c->high;
      lo[i] = m;
    }
    if (*slot == 0) {
      *slot = index;
      if (k + 1 > t->maxlevel) t->maxlevel = k + 1;
      return;
    }
    cur = *slot;
  }
}

// Inserting needs a defined tree of the matching type; otherwise an operation error is recorded
// under the caller's name.
bool Typed(AdTree* t, int type, const char* fn)
{
  if (t->type == type && t->pool) return true;
  vsy_record::report(t, fn, SYS_ERROR_OPERATION, "");
  return false;
}

// Walk for Check and Print: depth-first, low child first, with a visit limit.
template <typename Visit>
void Walk(AdTree* t, Visit visit)
{
  if (!t->root || !t->pool) return;
  int top = 0;
  if (!ReserveWalk(t, top, 1)) return;
  t->stack[top++] = t->root;
  int nvisits = 0;
  while (top > 0) {
    const int index = t->stack[--top];
    TreeNode* n = At(t, index);
    if (!n) continue;
    ++nvisits;
    // A visitor returning 0 keeps this node's children off the stack; nodes already stacked are
    // still visited. The visitors return 0 once the count passes numinsert, which lets the walk
    // run out even if links form a loop.
    const int next = visit(index, n, nvisits);
    if (next == 0) continue;
    if (!ReserveWalk(t, top, 2)) return;
    if (n->high > 0) t->stack[top++] = n->high;
    if (n->low > 0) t->stack[top++] = n->low;
  }
}

}  // namespace

extern "C" {

vsy_ADTree* vsy_ADTreeBegin(void)
{
  auto* t = static_cast<AdTree*>(vsy_Malloc(sizeof(AdTree)));
  vsy_ADTreeConstruct(t);
  return t;
}

void vsy_ADTreeConstruct(vsy_ADTree* t)
{
  if (!t) {
    vsy_ErrorReport("ADTree", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  // Leaves type 0 and no pool, so insertions are refused until vsy_ADTreeDef has run.
  std::memset(t, 0, sizeof(AdTree));
  t->tol = 0.0001;
  t->maxlevel = -1;
}

void vsy_ADTreeEnd(vsy_ADTree* t)
{
  if (!t) return;
  vsy_ADTreeDestruct(t);
  vsy_Free(t);
}

// Releases all storage but keeps type, bounds, tolerance and search mode. With no pool left,
// insertions are refused until the tree is defined again.
void vsy_ADTreeDestruct(vsy_ADTree* t)
{
  vsy_LinkListEnd(t->pool);
  vsy_IntHashEnd(t->map);
  vsy_Free(t->results);
  vsy_Free(t->stack);
  vsy_Free(t->nodes);
  t->pool = nullptr;
  t->map = nullptr;
  t->results = nullptr;
  t->stack = nullptr;
  t->nodes = nullptr;
  t->rescap = t->rescount = t->stackcap = t->nodecap = 0;
  t->root = 0;
}

int vsy_ADTreeError(vsy_ADTree* t)
{
  return vsy_record::takeError(t);
}

// Sets type and bounds and empties the tree; nument is the expected number of items. Tolerance,
// search mode and the grown buffers carry over from an earlier definition.
void vsy_ADTreeDef(vsy_ADTree* t, int type, int nument, const double lower[3],
                   const double upper[3])
{
  vsy_LinkListEnd(t->pool);
  vsy_IntHashEnd(t->map);
  t->pool = nullptr;
  t->map = nullptr;
  t->root = 0;
  t->rescount = 0;
  t->respos = 0;
  // These entries point into the pool just released.
  for (int k = 0; k < t->nodecap; ++k) t->nodes[k] = nullptr;
  if (type != 1 && type != 2) {
    // Type 0 matches neither insert function, so a failed definition leaves a tree that accepts
    // nothing.
    t->type = 0;
    return vsy_record::reportInt(t, "vsy_ADTreeDef", SYS_ERROR_ENUM, "type= %d", type);
  }
  if (nument < 0) nument = 0;
  t->pool = vsy_LinkListBegin();
  t->map = vsy_IntHashBegin();
  if (!t->pool || !t->map) {
    vsy_LinkListEnd(t->pool);
    vsy_IntHashEnd(t->map);
    t->pool = nullptr;
    t->map = nullptr;
    t->type = 0;
    return vsy_record::report(t, "vsy_ADTreeDef", SYS_ERROR_MEMORY, "");
  }
  // The record size is fixed here by the type, which is why changing the type needs a new pool.
  vsy_LinkListDef(t->pool, nument, PoolBytes(type));
  vsy_IntHashDef(t->map, nument);
  t->type = type;
  t->ndim = type == 1 ? 3 : 6;
  t->numinsert = 0;
  t->maxlevel = -1;
  for (int i = 0; i < 3; ++i) {
    t->lower[i] = lower[i];
    t->upper[i] = upper[i];
  }
}

void vsy_ADTreeInq(vsy_ADTree* t, int* type, int* slots, double lower[3], double upper[3])
{
  *type = t->type;
  int nbytes = 0;
  *slots = 0;
  // Without a pool the slot count stays 0; the record size is read but not passed on.
  if (t->pool) vsy_LinkListInq(t->pool, slots, &nbytes);
  for (int i = 0; i < 3; ++i) {
    lower[i] = t->lower[i];
    upper[i] = t->upper[i];
  }
}

void vsy_DataTableSetParami(vsy_ADTree* t, int type, int value)
{
  if (type != 2)
    return vsy_record::reportInt(t, "vsy_DataTableSetParami", SYS_ERROR_ENUM, "type= %d", type);
  // Type 2, the only one accepted here, switches exhaustive searching.
  t->exhaustive = value;
}

void vsy_DataTableSetParamd(vsy_ADTree* t, int type, double value)
{
  if (type != 1)
    return vsy_record::reportInt(t, "vsy_DataTableSetParamd", SYS_ERROR_ENUM, "type= %d", type);
  // Type 1, the only one accepted here, is the search tolerance; it applies from the next search
  // on, since stored items are not widened.
  t->tol = value;
}

void vsy_ADTreeInsertPoint(vsy_ADTree* t, int key, const double x[3])
{
  if (!Typed(t, 1, "vsy_ADTreeInsertPoint")) return;
  Insert(t, key, x, "vsy_ADTreeInsertPoint", "Insert existing index= %d");
}

void vsy_ADTreeInsertExtent(vsy_ADTree* t, int key, const double min[3], const double max[3])
{
  if (!Typed(t, 2, "vsy_ADTreeInsertExtent")) return;
  // Packs the corners in the node's order, lower then upper, as the descent and the reach expect.
  const double item[6] = {min[0], min[1], min[2], max[0], max[1], max[2]};
  Insert(t, key, item, "vsy_ADTreeInsertExtent", "Insert existing key= %d");
}

// Takes two opposite corners in any order and sorts them per axis: (5, 0, 2) and (1, 4, 2) give
// the box (1, 0, 2) to (5, 4, 2).
void vsy_ADTreeInsertCorners(vsy_ADTree* t, int key, const double a[3], const double b[3])
{
  double lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = a[i] < b[i] ? a[i] : b[i];
    hi[i] = a[i] < b[i] ? b[i] : a[i];
  }
  vsy_ADTreeInsertExtent(t, key, lo, hi);
}

void vsy_ADTreeInsertBounds(vsy_ADTree* t, int key, int n, const double (*points)[3])
{
  // The box is started from points[0], so at least one point is needed.
  if (n < 1)
    return vsy_record::reportInt(t, "vsy_ADTreeInsertExtent", SYS_ERROR_VALUE, "key= %d", key);
  double lo[3], hi[3];
  for (int i = 0; i < 3; ++i) lo[i] = hi[i] = points[0][i];
  for (int k = 1; k < n; ++k)
    for (int i = 0; i < 3; ++i) {
      if (points[k][i] < lo[i]) lo[i] = points[k][i];
      if (points[k][i] > hi[i]) hi[i] = points[k][i];
    }
  vsy_ADTreeInsertExtent(t, key, lo, hi);
}

void vsy_ADTreeSearchPoint(vsy_ADTree* t, const double x[3])
{
  double qlo[6], qhi[6];
  const double tol = t->tol;
  for (int i = 0; i < 3; ++i) {
    // A box matches when its lower corner is at most x + tol and its upper corner at least x -
    // tol. The domain bounds fill the other sides and exclude nothing, as inserted boxes lie
    // within them. With tol 0.0001, a box from 2 to 4 is found for x = 4.00005.
    if (t->type == 2) {
      qlo[i] = t->lower[i];
      qhi[i] = x[i] + tol;
      qlo[i + 3] = x[i] - tol;
      qhi[i + 3] = t->upper[i];
    } else {
      qlo[i] = x[i] - tol;
      qhi[i] = x[i] + tol;
    }
  }
  Search(t, qlo, qhi, "vsy_ADTreeSearchPoint");
}

void vsy_ADTreeSearchExtent(vsy_ADTree* t, const double min[3], const double max[3])
{
  double qlo[6], qhi[6];
  const double tol = t->tol;
  for (int i = 0; i < 3; ++i) {
    // Boxes match when they overlap or touch the extent within the tolerance: an extent from 4 to
    // 6 finds a box from 1 to 4, but not one from 1 to 3.9.
    if (t->type == 2) {
      qlo[i] = t->lower[i];
      qhi[i] = max[i] + tol;
      qlo[i + 3] = min[i] - tol;
      qhi[i + 3] = t->upper[i];
    } else {
      // Points match when they lie in the widened extent; slots 3-5 stay unset because the
      // three-coordinate walk does not read them.
      qlo[i] = min[i] - tol;
      qhi[i] = max[i] + tol;
    }
  }
  Search(t, qlo, qhi, "vsy_ADTreeSearchExtent");
}

// Hands out the results of the last search in order, then 0 on every further call. A removal
// empties the list.
void vsy_ADTreeNextResult(vsy_ADTree* t, int* key)
{
  *key = t->respos < t->rescount ? t->results[t->respos++] : 0;
}
// Shares the position with vsy_ADTreeNextResult, so mixed calls continue one sequence.
void vsy_ADTreeNextKey(vsy_ADTree* t, int* key)
{
  vsy_ADTreeNextResult(t, key);
}

// Finds the link that leads to the node, puts a leaf from the node's own subtree in its place, or
// clears the link if there is none, and then releases the record.
void vsy_ADTreeRemove(vsy_ADTree* t, int key)
{
  const char* fn = "vsy_ADTreeRemove";
  if (key == 0) return vsy_record::reportInt(t, fn, SYS_ERROR_VALUE, "key= %d", key);
  int index = 0;
  if (t->map) vsy_IntHashLookup(t->map, key, &index);
  // Covers keys never inserted, keys already removed (-1) and a tree without a map.
  if (index <= 0) return vsy_record::reportInt(t, fn, SYS_ERROR_OPERATION, "key= %d", key);
  TreeNode* n = At(t, index);
  // The parent lies on the path the node's own coordinates take from the
  // root, as they did when it was inserted.
  int* link = &t->root;
  if (t->root != index) {
    double lo[6], hi[6];
    CellBounds(t, lo, hi);
    int cur = t->root;
    // Null means the parent has not been found yet; nodes store no link upwards.
    link = nullptr;
    for (int k = 0; k <= t->numinsert && cur > 0; ++k) {
      TreeNode* c = At(t, cur);
      if (!c) break;
      if (c->low == index) link = &c->low;
      if (c->high == index) link = &c->high;
      if (link) break;
      if (c->low == cur || c->high == cur)
        return vsy_record::reportInt(t, "vsy_ADTree_Loc", SYS_ERROR_OPERATION, "Loc cyclic, id= %d",
                                     cur);
      const int i = k % t->ndim;
      const double m = (lo[i] + hi[i]) / 2;
      // Must use the same midpoint and the same tie rule as Insert, or the descent leaves the path
      // on which the node was placed.
      if (m > n->x[i]) {
        cur = c->low;
        hi[i] = m;
      } else {
        cur = c->high;
        lo[i] = m;
      }
    }
    if (!link)
      return vsy_record::reportInt(t, fn, SYS_ERROR_OPERATION, "Key not found, key= %d", key);
  }
  if (n->low > 0 || n->high > 0) {
    // Replace the node by a leaf of its own subtree: that leaf lies in
    // the node's cell, so the tree stays valid.
    int* leafLink = n->low > 0 ? &n->low : &n->high;
    // Follows one child per step, low where there is one, until a node without children is
    // reached.
    for (int k = 0; k <= t->numinsert; ++k) {
      TreeNode* c = At(t, *leafLink);
      if (c->low == *leafLink || c->high == *leafLink)
        return vsy_record::reportInt(t, fn, SYS_ERROR_OPERATION, "Cyclic, key= %d", key);
      if (c->low <= 0 && c->high <= 0) break;
      leafLink = c->low > 0 ? &c->low : &c->high;
    }
    // The leaf is unlinked before the children are copied. If it is a direct child of n, leafLink
    // points into n, and copying first would make the leaf its own child.
    const int leaf = *leafLink;
    *leafLink = 0;
    TreeNode* l = At(t, leaf);
    l->low = n->low;
    l->high = n->high;
    *link = leaf;
    // The leaf now heads the removed node's subtree, whose reach covers it.
    std::memcpy(l->reach, n->reach, sizeof n->reach);
  } else {
    *link = 0;
  }
  // The search reads nodes through this table, so the entry is cleared before the pool may reuse
  // the slot.
  if (index < t->nodecap) t->nodes[index] = nullptr;
  n->low = n->high = kRemoved;
  vsy_LinkListRemove(t->pool, index);
  vsy_IntHashInsert(t->map, key, -1);
  // The list may contain the removed key, so it is dropped as a whole.
  t->rescount = 0;
  t->respos = 0;
}

// Type 1 gives the number of results, type 2 the nodes the last search visited; for another type
// the value is not written.
void vsy_ADTreeGetInteger(vsy_ADTree* t, int type, int* value)
{
  if (type == 1)
    *value = t->rescount;
  else if (type == 2)
    *value = t->visits;
  else
    vsy_record::reportInt(t, "vsy_ADTreeGetInteger", SYS_ERROR_ENUM, "type= %d", type);
}

void vsy_ADTreeCheck(vsy_ADTree* t)
{
  Walk(t, [t](int id, TreeNode* n, int nvisits) {
    // No sound tree has more nodes than insertions, so a higher count means some node was reached
    // twice.
    if (nvisits > t->numinsert) {
      std::printf("CHECK visits exceeded , id= %d\n", id);
      return 0;
    }
    // In the printed lines "right" is the high child and "left" the low one.
    if (n->low == kRemoved || n->high == kRemoved) {
      std::printf("CHECK -10000000, id= %d, right= %d, left= %d\n", id, n->high, n->low);
      std::printf("nvisits= %d\n", nvisits);
      return 0;
    }
    if (n->low == id || n->high == id) {
      std::printf("CHECK cyclic, id= %d\n", id);
      std::printf("nvisits= %d\n", nvisits);
      return 0;
    }
    return 1;
  });
}

void vsy_ADTreePrint(vsy_ADTree* t)
{
  FILE* out = vsy_GetPrintFile();
  vsy_CFormatPrint(out, "\n ADTree Object:\n");
  vsy_CFormatPrint(out, " root = %d\n", t->root);
  vsy_CFormatPrint(out, " ndim = %d\n", t->ndim);
  vsy_CFormatPrint(out, " type = %d\n", t->type);
  vsy_CFormatPrint(out, " xmin = %e %e %e\n", t->lower[0], t->lower[1], t->lower[2]);
  vsy_CFormatPrint(out, " xmax = %e %e %e\n", t->upper[0], t->upper[1], t->upper[2]);
  vsy_CFormatPrint(out, " numinsert = %d\n", t->numinsert);
  vsy_CFormatPrint(out, " maxlevel  = %d\n", t->maxlevel);
  Walk(t, [t, out](int id, TreeNode* n, int nvisits) {
    if (nvisits > t->numinsert) {
      vsy_CFormatPrint(out, "print exceeded, id = %d\n", id);
      return 0;
    }
    // "id" is the pool index, which the left and right lines refer to; the line labelled "index"
    // shows the caller's key.
    vsy_CFormatPrint(out, "id   = %d\n", id);
    vsy_CFormatPrint(out, "index= %d\n", n->key);
    vsy_CFormatPrint(out, "left = %d\n", n->low);
    vsy_CFormatPrint(out, "right= %d\n", n->high);
    vsy_CFormatPrint(out, "nvisits= %d\n", nvisits);
    // Point records end after three coordinates, so the upper corner is read for boxes only.
    if (t->ndim == 3) {
      vsy_CFormatPrint(out, "x= %e, %e %e\n", n->x[0], n->x[1], n->x[2]);
    } else {
      vsy_CFormatPrint(out, "xmin= %e, %e %e\n", n->x[0], n->x[1], n->x[2]);
      vsy_CFormatPrint(out, "xmax= %e, %e %e\n", n->x[3], n->x[4], n->x[5]);
    }
    if (n->low == id || n->high == id) {
      vsy_CFormatPrint(out, "print circular, id = %d\n", id);
      return 0;
    }
    return 1;
  });
}

}  // extern "C"
