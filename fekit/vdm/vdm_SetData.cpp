// Set datasets of a model and the id conversions of reader libraries.
#include "vdm/vdm_SetData.h"

#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <vector>

namespace {

constexpr int kElemType = 4;
// Element associations that hold node ids: orientation node, end A and end
// B connection nodes.
constexpr int kNodeAssocs[] = {30, 28, 29};

void SetDataEndUProp(void* idtran)
{
  vis_IdTranEndUProp(static_cast<vis_IdTran*>(idtran));
}

void SetDataEndIdTran(void* idtran)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(idtran));
}

// The set under id with its count of defined entries, NULL when none.
vis_IdTran* SetDataFind(vsy_HashTable* table, int id, int* count)
{
  void* data = nullptr;
  *count = 0;
  if (table) vsy_HashTableLookup(table, id, &data);
  auto* set = static_cast<vis_IdTran*>(data);
  if (set) vis_IdTranCount(set, 1, count);
  return set;
}

}  // namespace

extern "C" {

void vdm_ReadSetDataset(vsy_HashTable* table, int id, int* ints)
{
  int c = 0;
  vis_IdTran* set = SetDataFind(table, id, &c);
  for (int i = 1; set && i <= c; ++i) vis_IdTranGetId(set, i, &ints[i - 1]);
}

void vdm_ReadEntSetDataset(vsy_HashTable* table, int id, int* ints)
{
  int c = 0;
  vis_IdTran* set = SetDataFind(table, id, &c);
  for (int i = 1; set && i <= c; ++i) {
    vis_IdTranGetId(set, i, &ints[2 * (i - 1)]);
    vis_IdTranGetEnt(set, i, &ints[2 * (i - 1) + 1]);
  }
}

void vis_IdTranHashTableEnd(vsy_HashTable* table)
{
  if (!table) return;
  vsy_HashTableForEach(table, SetDataEndUProp);
  vsy_HashTableForEach(table, SetDataEndIdTran);
  vsy_HashTableEnd(table);
}

void vis_IdTranIdsToIndices(vis_IdTran* idtran, vis_IdTran* reference)
{
  int n = 0;
  vis_IdTranInq(idtran, &n);
  for (int i = 1; i <= n; ++i) {
    int id = 0, index = 0;
    vis_IdTranGetId(idtran, i, &id);
    vis_IdTranIndex(reference, id, &index);
    vis_IdTranSetId(idtran, i, index);
  }
}

void vis_ConnectNodeIdsToIndices(vis_Connect* connect, vis_IdTran* nodeids, int* element, int* node)
{
  *element = 0;
  *node = 0;
  int numelem = 0, maxnode = 0;
  vis_ConnectNumber(connect, kElemType, &numelem);
  vis_ConnectMaxElemNode(connect, &maxnode);
  std::vector<int> ids(size_t(maxnode > 0 ? maxnode : 1)), indices(ids.size());
  for (int e = 1; e <= numelem; ++e) {
    int num = 0;
    vis_ConnectElemNodeSize(connect, e, &num);
    if (num <= 0) continue;
    if (size_t(num) > ids.size()) {
      ids.resize(size_t(num));
      indices.resize(size_t(num));
    }
    vis_ConnectElemNode(connect, e, &num, ids.data());
    vis_IdTranIndices(nodeids, num, ids.data(), indices.data());
    for (int k = 0; k < num; ++k) {
      if (ids[size_t(k)] < 1) indices[size_t(k)] = 0;
      if (indices[size_t(k)] == 0 && *element == 0) {
        *element = e;
        *node = ids[size_t(k)];
      }
    }
    vis_ConnectSetElemNode(connect, e, indices.data());
  }
  for (int type : kNodeAssocs) {
    int any = 0;
    vis_ConnectAnyElemAssoc(connect, type, &any);
    if (!any) continue;
    for (int e = 1; e <= numelem; ++e) {
      int aid = 0;
      vis_ConnectElemAssoc(connect, type, 1, &e, &aid);
      if (aid == 0) continue;
      int index = 0;
      vis_IdTranIndex(nodeids, aid, &index);
      vis_ConnectSetElemAssoc(connect, type, e, index);
    }
  }
}

int vdm_ReportUndefinedConnection(vis_IdTran* elemids, int index, int node, const char* fn)
{
  int elem = 0;
  if (elemids && index >= 1) vis_IdTranGetId(elemids, index, &elem);
  char msg[128];
  vsy_CFormatString(msg, sizeof msg,
                    "Undefined element connection, element= %d, index= %d, node= %d", elem, index,
                    node);
  vsy_ErrorReport(fn, SYS_ERROR_OPERATION, msg);
  return SYS_ERROR_OPERATION;
}

void vis_CoordSysHashTableResolve(vsy_HashTable* table, vis_IdTran* nodeids, vis_GridFun* gridfun,
                                  int* status)
{
  *status = 0;
  int count = 0;
  vsy_HashTableCount(table, &count);
  if (count == 0) return;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(table);
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data)) {
    vis_CoordSysSetObject(static_cast<vis_CoordSys*>(data), 2110, nodeids);
    vis_CoordSysSetObject(static_cast<vis_CoordSys*>(data), 2070, gridfun);
  }
  // Systems defined on other systems resolve only once those have: each pass
  // resolves at least one more system or the rest never will.
  for (int previous = 0;;) {
    int visited = 0, resolved = 0;
    vsy_HashTableInitIter(table);
    for (vsy_HashTableNextIter(table, &key, &data); data && visited < count;
         vsy_HashTableNextIter(table, &key, &data)) {
      int flag = 0;
      vis_CoordSysResolve(static_cast<vis_CoordSys*>(data), &flag);
      ++visited;
      resolved += flag ? 1 : 0;
    }
    if (visited < count) {
      *status = 1;
      return;
    }
    if (resolved == count) return;
    if (resolved == previous) {
      *status = 2;
      return;
    }
    previous = resolved;
  }
}

}  // extern "C"
