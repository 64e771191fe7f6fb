#include "vis/vis_GridFunIds.h"

#include <climits>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_MemUtil.h"

namespace {

// 1 when two entities of the type share a user id. Ids are fetched one at a
// time so that the scan ends at the first repeat without reading the rest.
int userIdsRepeat(vis_GridFun* gridfun, int enttype)
{
  int num = 0;
  vis_GridFunNumber(gridfun, enttype, &num);
  if (num < 1) return 0;
  const auto userId = [&](int i) {
    int id = 0;
    if (enttype == SYS_NODE)
      vis_GridFunNodeAssoc(gridfun, VIS_USERID, 1, &i, &id);
    else
      vis_GridFunElemAssoc(gridfun, VIS_USERID, 1, &i, &id);
    return id;
  };
  // Ids numbered on one by one from the first (1, 2, 3, ... most often) cannot repeat and
  // need no table as large as the model: only the first id that leaves the run sends the
  // scan on with a table, which then holds the run. Each id is still read once.
  const int lo = userId(1);
  int hi = lo, i = 2, id = 0;
  for (; i <= num; ++i) {
    id = userId(i);
    if (hi == INT_MAX || id != hi + 1) break;
    hi = id;
  }
  if (i > num) return 0;
  if (id >= lo && id <= hi) return 1;
  vsy_IntHash* seen = vsy_IntHashBegin();
  // Without a table the ids cannot be shown unique; the indices always are.
  if (!seen) return 1;
  for (int k = lo; k <= hi; ++k) {
    vsy_IntHashInsert(seen, k, k - lo + 1);
    if (k == INT_MAX) break;
  }
  vsy_IntHashInsert(seen, id, i);
  int repeat = 0;
  for (++i; i <= num && !repeat; ++i) {
    id = userId(i);
    int stored = 0;
    vsy_IntHashLookup(seen, id, &stored);
    if (stored != 0)
      repeat = 1;
    else
      vsy_IntHashInsert(seen, id, i);
  }
  vsy_IntHashEnd(seen);
  return repeat;
}

}  // namespace

extern "C" {

void vis_GridFunIdDups(vis_GridFun* gridfun, int* nodeflag, int* elemflag)
{
  *nodeflag = 0;
  *elemflag = 0;
  *nodeflag = userIdsRepeat(gridfun, SYS_NODE);
  *elemflag = userIdsRepeat(gridfun, SYS_ELEM);
}

void vis_GridFunNodeIds(vis_GridFun* gridfun, int nodeflag, int n, const int* indices, int* numbers)
{
  if (nodeflag) {
    vsy_CopyInts(indices, numbers, n);
    return;
  }
  for (int k = 0; k < n; ++k) {
    if (indices[k] != 0) vis_GridFunNodeAssoc(gridfun, VIS_USERID, 1, &indices[k], &numbers[k]);
  }
}

void vis_GridFunElemIds(vis_GridFun* gridfun, int elemflag, int n, const int* indices, int* numbers)
{
  if (!elemflag) {
    vis_GridFunElemAssoc(gridfun, VIS_USERID, n, indices, numbers);
    return;
  }
  if (indices != numbers) vsy_CopyInts(indices, numbers, n);
}

void vis_IdTranFindEqual(vsy_HashTable* tables, vis_IdTran* idtran, vis_IdTran** found)
{
  *found = nullptr;
  int parent = 0, child = 0;
  vis_IdTranGetEntType(idtran, &parent, &child);
  vsy_HashTableInitIter(tables);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(tables, &key, &data);
    if (!data) return;
    vis_IdTran* held = static_cast<vis_IdTran*>(data);
    int hparent = 0, hchild = 0;
    vis_IdTranGetEntType(held, &hparent, &hchild);
    if (hparent != parent || hchild != child) continue;
    int equal = 0;
    vis_IdTranEqual(held, idtran, &equal);
    if (equal) {
      *found = held;
      return;
    }
  }
}

}  // extern "C"
