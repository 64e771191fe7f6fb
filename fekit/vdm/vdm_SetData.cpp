// Set datasets of a model and the id conversions of reader libraries.
#include "vdm/vdm_SetData.h"

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelFormat_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The entity type under which the mesh gives its number of elements.
constexpr int kElemType = 4;
// Element associations that hold node ids: orientation node, end A and end
// B connection nodes.
constexpr int kNodeAssocs[] = {30, 28, 29};

// Adapter for vsy_HashTableForEach, which hands over untyped pointers. It ends only the user
// values of a set; the id table itself is ended by the next function.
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

// Passes on the code of the report, so a caller can report and return in one statement.
int SetDataFormat(const char* fn, const char* name)
{
  return vdm_model::ReportFormat(fn, name);
}

// The attributes of a set dataset onto its new id table: the name, the
// type and spec of entity sets, the rest as user values numbered in order.
void SetDataTakeAttributes(vdm_Dataset* ds, vis_IdTran* set, bool entity)
{
  // num counts the attributes of the dataset, user only those that become user values.
  int num = 0, user = 0;
  vdm_DatasetGetNumAttributes(ds, &num);
  vis_UProp* up = nullptr;
  for (int a = 0; a < num; ++a) {
    vdm_Attribute* att = nullptr;
    vdm_DatasetGetAttribute(ds, a, &att);
    if (!att) continue;
    char name[256] = "";
    int length = 0, type = 0;
    vdm_AttributeInq(att, name, &length, &type);
    // These two never reach the set, so saving it later does not write them back as user values.
    if (!std::strcmp(name, "Model") || !std::strcmp(name, "Description")) continue;
    if (!std::strcmp(name, "Name") && type == 3) {
      char text[257] = "";
      vdm_AttributeString(att, text);
      vis_IdTranSetName(set, text);
      continue;
    }
    // In a node or element set these names have no special role and fall through to the user
    // values. The same happens in an entity set when the attribute is not an integer.
    if (entity && type == 1 && (!std::strcmp(name, "Type") || !std::strcmp(name, "Spec"))) {
      int v[64] = {};
      vdm_AttributeInteger(att, v);
      (name[0] == 'T' ? vis_IdTranSetType : vis_IdTranSetSpec)(set, v[0]);
      continue;
    }
    // The user values are created with the first attribute that needs them. A set without any
    // keeps none, which SetDataPutUserValues takes as nothing to write.
    if (!up) {
      up = vis_UPropBegin();
      if (!up) return;
      vis_IdTranSetUProp(set, up);
    }
    // Numbers start at 1 and have no gaps, since skipped attributes do not advance them.
    // Attributes Name, Type, Color and Weight give an entity set Color as 1 and Weight as 2; in a
    // plain set an integer Type is 1, Color 2 and Weight 3.
    ++user;
    vis_UPropSetType(up, user, name, length, type);
    if (type == 1) {
      int v[64] = {};
      vdm_AttributeInteger(att, v);
      vis_UPropSetValueiv(up, user, v);
    } else if (type == 2) {
      float v[64] = {};
      vdm_AttributeFloat(att, v);
      vis_UPropSetValuefv(up, user, v);
    } else if (type == 3) {
      char text[257] = "";
      vdm_AttributeString(att, text);
      vis_UPropSetValuec(up, user, text);
    }
  }
}

// Common loader behind both public load functions. It returns 0 or an error code, and the table is
// touched only after the whole set has been built, so a failed load leaves it unchanged.
int SetDataLoad(const char* fn, vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table,
                int index, bool entity)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(library, index, &ds);
  if (!ds) return SetDataFormat(fn, "");
  char name[256] = "";
  int lrec = 0, nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq32(ds, name, &lrec, &nrow, &ncol, &type);
  // The first id of the dataset name becomes the key in the table; the other two are not used.
  int setid = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &setid, &id2, &id3);
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  const int got = vdm_DataFunReadModelIndex(df, library, index, &b, fn);
  // Entity sets store pairs of element id and entity number, other sets one id per entry. The size
  // test below divides instead of multiplying, so a huge ncol cannot overflow it: 9 integers for 5
  // pairs give 9 / 2 = 4, less than 5, and are refused.
  const int per = entity ? 2 : 1;
  int code = 0;
  if (got < 0)
    code = SYS_ERROR_MEMORY;
  else if (got == 0 || b.type != 1 || ncol < 0 || b.num / per < ncol)
    code = SetDataFormat(fn, name);
  vis_IdTran* set = code ? nullptr : vis_IdTranBegin();
  if (!code && !set) code = SYS_ERROR_MEMORY;
  // The one exit for failures after the read; the buffer is freed here because the normal path
  // frees it only after the copy.
  if (code) {
    vdm_ModelBufferFree(&b);
    return code;
  }
  vis_IdTranDef(set, ncol);
  // Only the prefix is compared, as the key follows it in the name. Child 3 stands for faces and 2
  // for edges, the codes vdm_DataFunSaveEntSets tests for; plain sets get 4 for elements or 1 for
  // nodes, and no child.
  if (entity)
    vis_IdTranSetEntType(set, 4, std::strncmp(name, "SET.ELEM.FACE.T", 15) == 0 ? 3 : 2);
  else
    vis_IdTranSetEntType(set, std::strncmp(name, "SET.ELEM.T", 10) == 0 ? 4 : 1, 0);
  // The buffer counts from 0, the id table from 1. For an entity set i = 2 reads ints[4] and
  // ints[5] into entry 3.
  for (int i = 0; i < ncol; ++i) {
    vis_IdTranSetId(set, i + 1, b.ints[per * i]);
    if (entity) vis_IdTranSetEnt(set, i + 1, b.ints[2 * i + 1]);
  }
  vdm_ModelBufferFree(&b);
  SetDataTakeAttributes(ds, set, entity);
  // A library holding one set's dataset twice keeps the later, as the table did; the
  // earlier one's list and user values are released instead of lost.
  void* earlier = nullptr;
  vsy_HashTableLookup(table, setid, &earlier);
  if (earlier) {
    vis_IdTranEndUProp(static_cast<vis_IdTran*>(earlier));
    vis_IdTranEnd(static_cast<vis_IdTran*>(earlier));
  }
  // From here the table holds the set, and vis_IdTranHashTableEnd releases it.
  vsy_HashTableInsert(table, setid, set);
  return 0;
}

// The user values of a set as attributes of its dataset.
void SetDataPutUserValues(vdm_DataFun* df, int idst, vis_IdTran* set)
{
  vis_UProp* up = nullptr;
  vis_IdTranGetUProp(set, &up);
  if (!up) return;
  int num = 0;
  vis_UPropGetNum(up, &num);
  for (int u = 1; u <= num; ++u) {
    int namelen = 0, length = 0, type = 0, dt = 0;
    // The first query gives the length of the name, the second the length and type of the value.
    // User values count from 1 but the query codes from 0, hence the - 1.
    vis_UPropValueParams(up, -3000000 + u - 1, &namelen, &dt);
    vis_UPropValueParams(up, -5000000 + u - 1, &length, &type);
    // Only integer, float and text values have an attribute form, and an empty value would leave
    // nothing to write.
    if (type < 1 || type > 3 || length < 1) continue;
    std::string name(size_t(namelen > 0 ? namelen : 0) + 1, '\0');
    std::vector<int> dims(8, 0);
    vis_UPropGetType(up, u, &name[0], dims.data(), &dt);
    // The string was sized with room for the terminator; cutting it at the first zero leaves just
    // the name.
    name.resize(std::strlen(name.c_str()));
    if (type == 1) {
      std::vector<int> v(static_cast<size_t>(length));
      vis_UPropValueInteger(up, u, v.data());
      vdm_DataFunSetAttribute(df, idst, name.c_str(), length, 1, v.data());
    } else if (type == 2) {
      std::vector<float> v(static_cast<size_t>(length));
      vis_UPropValueFloat(up, u, v.data());
      vdm_DataFunSetAttribute(df, idst, name.c_str(), length, 2, v.data());
    } else {
      // One character more than the length keeps the text terminated. Its attribute is written
      // with length 0, as SetDataPutName does for the name.
      std::string text(size_t(length) + 1, '\0');
      vis_UPropValueString(up, u, &text[0]);
      vdm_DataFunSetAttribute(df, idst, name.c_str(), 0, 3, text.c_str());
    }
  }
}

void SetDataPutName(vdm_DataFun* df, int idst, vis_IdTran* set)
{
  char name[81] = "";
  vis_IdTranGetName(set, name);
  // An unnamed set gets no attribute at all, so it is still unnamed when loaded again.
  if (name[0]) vdm_DataFunSetAttribute(df, idst, "Name", 0, 3, name);
}

}  // namespace

extern "C" {

int vdm_DataFunLoadSet(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  return SetDataLoad("vdm_DataFunLoadSet", df, library, table, index, false);
}

int vdm_DataFunLoadEntSet(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index)
{
  return SetDataLoad("vdm_DataFunLoadEntSet", df, library, table, index, true);
}

void vdm_DataFunSaveSets(vdm_DataFun* df, vsy_HashTable* table, int max, int kind)
{
  (void)max;
  int count = 0;
  if (table) vsy_HashTableCount(table, &count);
  // Returning before the group is begun keeps an empty table from leaving an empty group behind.
  if (count == 0) return;
  const bool elem = kind == 1019;
  vdm_DataFunBeginModelGroup(df, elem ? 2114 : 2113);
  std::vector<int> ids;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(table);
  // The iterator signals its end with null data, not with a special key.
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data)) {
    auto* set = static_cast<vis_IdTran*>(data);
    int c = 0;
    vis_IdTranCount(set, 1, &c);
    if (c <= 0) continue;
    // The buffer is reused from set to set and always resized to the exact count, since the save
    // below passes c values from it.
    ids.resize(size_t(c));
    for (int i = 1; i <= c; ++i) vis_IdTranGetId(set, i, &ids[size_t(i - 1)]);
    char name[64];
    // The key goes after the colon, so node set 12 becomes SET.NODE.T:12.
    vsy_CFormatString(name, sizeof name, "%s:%-d", elem ? "SET.ELEM.T" : "SET.NODE.T", key);
    const int idst = vdm_DataFunSaveModelDataset(df, name, c, 1, c, 1, elem ? 2114 : 2113,
                                                 elem ? "Element Set" : "Node Set", ids.data());
    // Without a dataset there is nothing to attach attributes to; the remaining sets are still
    // saved.
    if (idst < 0) continue;
    SetDataPutName(df, idst, set);
    SetDataPutUserValues(df, idst, set);
  }
  vdm_DataFunEndGroup(df);
}

void vdm_DataFunSaveEntSets(vdm_DataFun* df, vsy_HashTable* table)
{
  int count = 0;
  if (table) vsy_HashTableCount(table, &count);
  if (count == 0) return;
  vdm_DataFunBeginModelGroup(df, 2116);
  std::vector<int> pairs;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(table);
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data)) {
    auto* set = static_cast<vis_IdTran*>(data);
    int c = 0, parent = 0, child = 0;
    vis_IdTranCount(set, 1, &c);
    vis_IdTranGetEntType(set, &parent, &child);
    // Besides empty sets, this leaves out those that hold neither faces nor edges, as no dataset
    // name exists for them.
    if (c <= 0 || (child != 3 && child != 2)) continue;
    pairs.resize(2 * size_t(c));
    for (int i = 1; i <= c; ++i) {
      vis_IdTranGetId(set, i, &pairs[2 * size_t(i - 1)]);
      vis_IdTranGetEnt(set, i, &pairs[2 * size_t(i - 1) + 1]);
    }
    const bool face = child == 3;
    char name[64];
    vsy_CFormatString(name, sizeof name, "%s:%-d", face ? "SET.ELEM.FACE.T" : "SET.ELEM.EDGE.T",
                      key);
    // One column per entry and two rows for id and entity number: 5 faces make 10 integers in 2
    // rows and 5 columns. SetDataLoad relies on this when it takes the column count as the number
    // of entries.
    const int idst =
        vdm_DataFunSaveModelDataset(df, name, 2 * int64_t(c), 2, c, 1, 2116,
                                    face ? "Element Face Set" : "Element Edge Set", pairs.data());
    if (idst < 0) continue;
    SetDataPutName(df, idst, set);
    int type = 0, spec = 0;
    vis_IdTranGetType(set, &type);
    vis_IdTranGetSpec(set, &spec);
    // Type 0 counts as not set, and Spec is then left out with it.
    if (type != 0) {
      vdm_DataFunSetAttribute(df, idst, "Type", 1, 1, &type);
      vdm_DataFunSetAttribute(df, idst, "Spec", 1, 1, &spec);
    }
  }
  vdm_DataFunEndGroup(df);
}

// The caller provides room for as many integers as the set has entries. An unknown id or a null
// table leaves the array untouched.
void vdm_ReadSetDataset(vsy_HashTable* table, int id, int* ints)
{
  int c = 0;
  vis_IdTran* set = SetDataFind(table, id, &c);
  for (int i = 1; set && i <= c; ++i) vis_IdTranGetId(set, i, &ints[i - 1]);
}

// Writes the pairs in the order SetDataLoad reads them, so the array needs two integers per entry.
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
  // The user values go first because they are reached through their id table, which the second
  // pass ends. The table comes last, since both passes walk it.
  vsy_HashTableForEach(table, SetDataEndUProp);
  vsy_HashTableForEach(table, SetDataEndIdTran);
  vsy_HashTableEnd(table);
}

// Works in place: afterwards the entries are positions in reference and no longer ids. A second
// call would look those positions up as if they were ids.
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

// Replaces the node ids of each element by their positions in nodeids. The first id that is not
// found is returned with its element, and both stay 0 when all are found. The work goes on after a
// miss, with index 0 in that place. As the mesh itself is changed, this must run only once on it.
void vis_ConnectNodeIdsToIndices(vis_Connect* connect, vis_IdTran* nodeids, int* element, int* node)
{
  *element = 0;
  *node = 0;
  int numelem = 0, maxnode = 0;
  vis_ConnectNumber(connect, kElemType, &numelem);
  vis_ConnectMaxElemNode(connect, &maxnode);
  std::vector<int> ids(size_t(maxnode > 0 ? maxnode : 1)), indices(ids.size());
  // A mesh that keeps its lists in its own store has them turned where they
  // lie, which is what the copy out and back in below gives; polygons and
  // polyhedra still go through the setter, which indexes their faces.
  const bool instore = vis_connect::ListsInStore(connect) && numelem <= connect->numelem;
  // The lists of the elements of one block lie one after another: a stretch of them is
  // turned a piece at a time, not list by list.
  constexpr int kPiece = 4096;
  // Stretches are turned in pieces of up to kPiece entries, so the index buffer must hold at least
  // one full piece.
  if (instore && indices.size() < size_t(kPiece)) indices.resize(size_t(kPiece));
  const auto polygonal = [&](int e) {
    const int shape = connect->elemshap[e];
    return shape == 8 || shape == 9;
  };
  // The loop has no step of its own: each branch moves e on, by one element or by a whole stretch.
  for (int e = 1; instore && e <= numelem;) {
    int num = 0;
    int* list = vis_connect::StoreList(connect, e, &num);
    if (num <= 0) {
      ++e;
      continue;
    }
    if (polygonal(e)) {
      if (size_t(num) > indices.size()) indices.resize(size_t(num));
      vis_IdTranIndices(nodeids, num, list, indices.data());
      for (int k = 0; k < num; ++k) {
        // An id below 1 is never valid, so it counts as undefined whatever the lookup gave.
        if (list[k] < 1) indices[size_t(k)] = 0;
        if (indices[size_t(k)] == 0 && *element == 0) {
          *element = e;
          *node = list[k];
        }
      }
      // The setter comes after the scan, because the scan takes the undefined id from the list
      // still in the store.
      vis_ConnectSetElemNode(connect, e, indices.data());
      ++e;
      continue;
    }
    // Elements e .. end - 1: of e's block, none a polygon, each list right after the last.
    const int block = (e - 1) >> kConnectBlockShift;
    int end = e + 1;
    int64_t total = num;
    // A list joins the stretch only if it starts where the previous ones end. With sizes 8, 8 and
    // 4 and the first list at 100, the next must start at 108 and 116, and total becomes 20.
    // Elements without nodes join without adding to it.
    for (; end <= numelem && ((end - 1) >> kConnectBlockShift) == block && !polygonal(end); ++end) {
      const int m = connect->elnosize[end];
      if (m > 0 && int64_t(connect->elnoind[end]) != int64_t(connect->elnoind[e]) + total) break;
      total += m > 0 ? m : 0;
    }
    // A stretch of 10000 entries is handled as 4096, 4096 and 1808.
    for (int64_t at = 0; at < total; at += kPiece) {
      const int n = int(std::min<int64_t>(kPiece, total - at));
      // This pointer into the store hides the vector ids of the outer scope, which only the
      // copying path below uses.
      int* ids = list + at;
      vis_IdTranIndices(nodeids, n, ids, indices.data());
      for (int k = 0; k < n; ++k) {
        if (ids[k] < 1) indices[size_t(k)] = 0;
        if (indices[size_t(k)] != 0 || *element != 0) continue;
        // The element whose list holds the position.
        int64_t before = 0;
        // Walks the list sizes until they cover the position. With sizes 8, 8 and 4, position 17
        // lies past 8 and 16 but before 20, so the owner is e + 2.
        int owner = e;
        for (; owner < end; ++owner) {
          const int m = connect->elnosize[owner] > 0 ? connect->elnosize[owner] : 0;
          if (at + k < before + m) break;
          before += m;
        }
        *element = owner;
        *node = ids[k];
      }
      // The ids are overwritten only now, since the search above still had to report one of them.
      std::memcpy(ids, indices.data(), sizeof(int) * size_t(n));
    }
    e = end;
  }
  if (instore) vis_connect::FreeKernel(connect);
  // The path for meshes whose lists cannot be reached directly: each list is copied out, turned
  // and set again.
  for (int e = 1; !instore && e <= numelem; ++e) {
    int num = 0;
    vis_ConnectElemNodeSize(connect, e, &num);
    if (num <= 0) continue;
    // Covers a list longer than the maximum the mesh gave; both buffers grow together because they
    // are used side by side.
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
      // 0 means the element has no such node, so there is nothing to look up.
      if (aid == 0) continue;
      int index = 0;
      vis_IdTranIndex(nodeids, aid, &index);
      vis_ConnectSetElemAssoc(connect, type, e, index);
    }
  }
}

// Takes the element position that vis_ConnectNodeIdsToIndices returns and adds the element's own
// id to the message, or 0 when no id table is given or the index is below 1. The code is returned
// so that a caller can pass it straight on.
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

// Status 0 means that all systems are resolved, 1 that a pass met fewer systems than the table
// counts, and 2 that a pass brought no progress.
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
    // Every system gets its node ids and grid functions before the first pass, as resolving one
    // may depend on another.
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
    // Suppose A is defined on B and B on C, visited in that order: the passes count 1, 2 and 3
    // resolved, and the third ends the loop. Two systems defined on each other give 0 in the first
    // pass, equal to the starting value of previous, and end with status 2.
    if (resolved == previous) {
      *status = 2;
      return;
    }
    previous = resolved;
  }
}

}  // extern "C"

// Gathers the nodes used by elements 1 to numelem, sorted and each once: lists 4 2 7 and 2 7 9
// give 2 4 7 9. The numbers are ids or positions, whichever the mesh holds at the time.
std::vector<int> vdm_ConnectDrawnNodes(vis_Connect* connect, int numelem)
{
  std::vector<int> drawn, list;
  for (int e = 1; e <= numelem; ++e) {
    int m = 0;
    vis_ConnectElemNodeSize(connect, e, &m);
    if (m <= 0) continue;
    list.assign(size_t(m), 0);
    vis_ConnectElemNode(connect, e, &m, list.data());
    // The read may change m, so only that many entries are taken.
    drawn.insert(drawn.end(), list.begin(), list.begin() + m);
  }
  std::sort(drawn.begin(), drawn.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  return drawn;
}
