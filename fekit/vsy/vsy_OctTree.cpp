/*
 * Files integer ids by 3-D point in a tree of eightfold cells and hands back those stored along
 * the path to a query point. Insertion and the walk both start from the same padded box and halve
 * it with the same routine, so equal points follow equal paths. Nodes and their id buckets come
 * from paired blocks owned by the tree record, with the root allocated apart. Def must come before
 * inserts and walks, and RefInit before RefNext; the record holds one walk at a time.
 */
#include "vsy/vsy_OctTree.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace {

constexpr int kBlock = 65536;

struct OctNode {
  int count;
  int* bucket;
  OctNode* children;  // eight consecutive nodes, or none
};

}  // namespace

struct vsy_OctTree {
  int ierr;
  // Ids per node; 0 means no box is defined, which Insert and RefInit test for.
  int threshold;
  int walkpos;
  int inserts;
  int stored;
  // Index of the next free node, counted through all blocks; the root is not included.
  int used;
  int capacity;
  // idblocks[b] holds the buckets of the nodes in nodeblocks[b], threshold ints for each node.
  int** idblocks;
  double lower[3], upper[3];
  double query[3];
  // Cell of the current walk node, narrowed at each step down.
  double walklo[3], walkhi[3];
  OctNode* root;
  OctNode* walk;
  OctNode** nodeblocks;
  int nblocks;
  int walkdone;
};

namespace {

using OcTree = vsy_OctTree;

// Child of a point's octant and that child's cell, from the cell [lo, hi].
int Descend(const double* x, double* lo, double* hi)
{
  // Bit i is set when the point lies in the upper half of axis i, the midpoint included. In the
  // cell 0..8 on every axis, the point (5, 1, 4) gives 1 + 4 = 5 and leaves the cell 4..8, 0..4,
  // 4..8. A point outside the box is not refused but goes to the nearer half.
  int o = 0;
  for (int i = 0; i < 3; ++i) {
    const double m = (lo[i] + hi[i]) / 2;
    if (x[i] >= m) {
      o |= 1 << i;
      lo[i] = m;
    } else {
      hi[i] = m;
    }
  }
  return o;
}

// Takes eight consecutive nodes, adding a block when none are left. Growth reallocates only the
// arrays of block pointers, so nodes and buckets stay in place and the pointers held in the tree
// remain valid.
OctNode* NewChildren(OcTree* t)
{
  if (t->used + 8 > t->capacity) {
    auto** nb = static_cast<OctNode**>(
        vsy_Realloc(t->nodeblocks, sizeof(OctNode*) * size_t(t->nblocks + 1)));
    if (!nb) return nullptr;
    // Stored at once, because the old array may be gone even if a later allocation fails; nblocks
    // rises only when both new blocks exist.
    t->nodeblocks = nb;
    auto** ib = static_cast<int**>(vsy_Realloc(t->idblocks, sizeof(int*) * size_t(t->nblocks + 1)));
    if (!ib) return nullptr;
    t->idblocks = ib;
    auto* nodes = static_cast<OctNode*>(vsy_Malloc(sizeof(OctNode) * kBlock));
    auto* ids = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(kBlock) * size_t(t->threshold)));
    if (!nodes || !ids) {
      vsy_Free(nodes);
      vsy_Free(ids);
      return nullptr;
    }
    t->nodeblocks[t->nblocks] = nodes;
    t->idblocks[t->nblocks] = ids;
    t->nblocks += 1;
    // A block holds whole groups of eight; the few nodes at its end that
    // cannot hold a group stay unused.
    t->used = (t->nblocks - 1) * kBlock;
    t->capacity = t->nblocks * kBlock;
  }
  // With used at 65544, this gives block 1, node 8.
  const int b = t->used / kBlock, k = t->used % kBlock;
  OctNode* c = t->nodeblocks[b] + k;
  for (int i = 0; i < 8; ++i) {
    c[i].count = 0;
    c[i].bucket = t->idblocks[b] + size_t(k + i) * size_t(t->threshold);
    c[i].children = nullptr;
  }
  t->used += 8;
  return c;
}

}  // namespace

extern "C" {

vsy_OctTree* vsy_OctTreeBegin(void)
{
  auto* t = static_cast<OcTree*>(vsy_Malloc(sizeof(OcTree)));
  vsy_OctTreeConstruct(t);
  return t;
}

void vsy_OctTreeConstruct(vsy_OctTree* t)
{
  if (!t) {
    vsy_ErrorReport("OctTree", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  // Frees nothing, so a record that already holds a tree must go through Destruct first.
  std::memset(t, 0, sizeof(OcTree));
}

void vsy_OctTreeEnd(vsy_OctTree* t)
{
  if (!t) return;
  vsy_OctTreeDestruct(t);
  vsy_Free(t);
}

void vsy_OctTreeDestruct(vsy_OctTree* t)
{
  // Only the root's bucket is freed singly; those of all other nodes lie inside the id blocks.
  if (t->root) {
    vsy_Free(t->root->bucket);
    vsy_Free(t->root);
  }
  for (int b = 0; b < t->nblocks; ++b) {
    vsy_Free(t->nodeblocks[b]);
    vsy_Free(t->idblocks[b]);
  }
  vsy_Free(t->nodeblocks);
  vsy_Free(t->idblocks);
  t->root = t->walk = nullptr;
  t->nodeblocks = nullptr;
  t->idblocks = nullptr;
  t->nblocks = 0;
  t->threshold = t->inserts = t->stored = t->used = t->capacity = 0;
}

int vsy_OctTreeError(vsy_OctTree* t)
{
  return vsy_record::takeError(t);
}

void vsy_OctTreeDef(vsy_OctTree* t, const double lower[3], const double upper[3], int threshold)
{
  const char* fn = "vsy_OctTreeDef";
  if (threshold <= 0)
    return vsy_record::reportInt(t, fn, SYS_ERROR_VALUE, "threshold= %d", threshold);
  // The negated test also turns away NaN bounds.
  for (int i = 0; i < 3; ++i)
    if (!(lower[i] < upper[i])) {
      // Two passes: the first puts in the axis numbers and turns %%e into %e, the second fills in
      // the bounds.
      char fmt[40], msg[96];
      vsy_CFormatString(fmt, sizeof fmt, "xmin[%d]= %%e, xmax[%d]= %%e", i, i);
      vsy_CFormatString(msg, sizeof msg, fmt, lower[i], upper[i]);
      return vsy_record::report(t, fn, SYS_ERROR_VALUE, msg);
    }
  // Buckets of the node blocks are threshold x 65536 ints.
  if (threshold > (1 << 30) / kBlock)
    return vsy_record::reportInt(t, fn, SYS_ERROR_VALUE, "threshold= %d", threshold);
  // Allocated before the old tree is dropped, so a failure here leaves that tree usable.
  auto* root = static_cast<OctNode*>(vsy_Malloc(sizeof(OctNode)));
  int* bucket = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(threshold)));
  if (!root || !bucket) {
    vsy_Free(root);
    vsy_Free(bucket);
    return vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
  }
  vsy_OctTreeDestruct(t);
  t->threshold = threshold;
  for (int i = 0; i < 3; ++i) {
    // Bounds 0 and 10 become -0.001 and 10.001.
    const double pad = 1.0e-4 * (upper[i] - lower[i]);
    t->lower[i] = lower[i] - pad;
    t->upper[i] = upper[i] + pad;
  }
  root->count = 0;
  root->bucket = bucket;
  root->children = nullptr;
  t->root = root;
  t->walk = nullptr;
  t->walkdone = 1;
}

void vsy_OctTreeInsert(vsy_OctTree* t, int id, const double x[3])
{
  if (!t->threshold)
    return vsy_record::report(t, "vsy_OctTreeInsert", SYS_ERROR_OPERATION, "Def not called");
  t->inserts += 1;
  double lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = t->lower[i];
    hi[i] = t->upper[i];
  }
  OctNode* n = t->root;
  for (;;) {
    // Only the newest id of each node on the path is compared, so a repeat is caught when it
    // directly follows in that node; other repeats are stored again.
    if (n->count > 0 && n->bucket[n->count - 1] == id) return;
    if (n->count < t->threshold) {
      n->bucket[n->count++] = id;
      t->stored += 1;
      return;
    }
    // Children appear only once a node is full, so a node with room left has none.
    if (!n->children) {
      n->children = NewChildren(t);
      if (!n->children) return vsy_record::report(t, "vsy_OctTreeInsert", SYS_ERROR_MEMORY, "");
    }
    n = n->children + Descend(x, lo, hi);
  }
}

void vsy_OctTreeRefInit(vsy_OctTree* t, const double x[3])
{
  if (!t->threshold)
    return vsy_record::report(t, "vsy_OctTreeRefInit", SYS_ERROR_OPERATION, "Def not called");
  t->walk = t->root;
  t->walkpos = 0;
  t->walkdone = 0;
  for (int i = 0; i < 3; ++i) {
    t->query[i] = x[i];
    t->walklo[i] = t->lower[i];
    t->walkhi[i] = t->upper[i];
  }
}

void vsy_OctTreeRefNext(vsy_OctTree* t, int* id)
{
  *id = 0;
  if (t->walkdone || !t->walk) return;
  // A loop, since moving to a child may land on an empty node, which ends the walk.
  while (t->walkpos >= t->walk->count) {
    if (!t->walk->children || t->walk->count == 0) {
      t->walkdone = 1;
      return;
    }
    t->walk = t->walk->children + Descend(t->query, t->walklo, t->walkhi);
    t->walkpos = 0;
  }
  *id = t->walk->bucket[t->walkpos++];
}

void vsy_OctTreeGetInteger(vsy_OctTree* t, int type, int* value)
{
  switch (type) {
    // Counts calls, including those that found their id already present, so it can exceed the
    // stored count.
    case 1:
      *value = t->inserts;
      break;
    case 2:
      *value = t->stored;
      break;
    case 3:
      *value = t->used + 1;
      break;
    default:
      vsy_record::reportInt(t, "vsy_OctTreeGetInteger", SYS_ERROR_ENUM, "type= %d", type);
  }
}

}  // extern "C"
