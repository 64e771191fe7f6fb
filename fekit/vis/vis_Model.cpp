// The model container: mesh, grid function, units, global property and the
// tables of a finite-element model, with the thickness of shell elements
// and the choice of a model writer.
#include "vis/vis_Model.h"

#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace vis_model_file {

// The table codes in the order the record keeps them.
constexpr int kTableCodes[14] = {2100, 2330, 2320, 2340, 2550, 2310, 2300,
                                 2560, 2600, 2113, 2114, 2116, 2540, 2660};

}  // namespace vis_model_file

struct vis_Model {
  int ierr;
  int intparam;
  vis_Connect* connect;
  int gridfunflag;  // 1 when the grid function is the caller's
  vis_GridFun* gridfun;
  void* units;
  void* gprop;
  vsy_HashTable* tables[14];
  vsy_List* sprops;
  int jacobian;
};

namespace vis_model_file {

using vsy_record::report;
using vsy_record::reportInt;

int TableSlot(int type)
{
  for (int k = 0; k < 14; ++k)
    if (kTableCodes[k] == type) return k;
  return -1;
}

vsy_HashTable* Table(const vis_Model* p, int type)
{
  const int k = TableSlot(type);
  return k >= 0 ? p->tables[k] : nullptr;
}

void* Lookup(vsy_HashTable* table, int key)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, key, &data);
  return data;
}

extern "C" {

vis_Model* vis_ModelBegin(void)
{
  auto* p = static_cast<vis_Model*>(vsy_Malloc(sizeof(vis_Model)));
  if (!p) {
    vsy_ErrorReport("Model", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  p->connect = nullptr;
  p->gridfun = nullptr;
  p->units = p->gprop = nullptr;
  for (vsy_HashTable*& t : p->tables) t = nullptr;
  p->sprops = nullptr;
  return p;
}

void vis_ModelDestruct(vis_Model* p)
{
  p->ierr = 0;
  if (p->gridfunflag == 0 && p->gridfun) {
    vis_GridFunEnd(p->gridfun);
    p->gridfun = nullptr;
  }
}

void vis_ModelEnd(vis_Model* p)
{
  if (!p) return;
  vis_ModelDestruct(p);
  vsy_Free(p);
}

int vis_ModelError(vis_Model* p)
{
  return vsy_record::takeError(p);
}

void vis_ModelSetObject(vis_Model* p, int objecttype, void* object)
{
  switch (objecttype) {
    case 2080:
      p->connect = static_cast<vis_Connect*>(object);
      if (p->gridfunflag == 0 && p->connect) {
        if (!p->gridfun) p->gridfun = vis_GridFunBegin();
        if (!p->gridfun)
          return report(p, "vis_ModelSetObject", SYS_ERROR_MEMORY, "Creation Failure");
        vis_ConnectGridFun(p->connect, p->gridfun);
      }
      return;
    case 2070:
      if (p->gridfunflag == 0) vis_GridFunEnd(p->gridfun);
      p->gridfun = static_cast<vis_GridFun*>(object);
      p->gridfunflag = 1;
      return;
    case 2640:
      p->units = object;
      return;
    case 2674:
      p->gprop = object;
      return;
    default:
      reportInt(p, "vis_ModelSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  }
}

void vis_ModelGetObject(vis_Model* p, int objecttype, void** object)
{
  switch (objecttype) {
    case 2080:
      *object = p->connect;
      return;
    case 2070:
      *object = p->gridfun;
      return;
    case 2640:
      *object = p->units;
      return;
    case 2674:
      *object = p->gprop;
      return;
    default:
      reportInt(p, "vis_ModelGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  }
}

void vis_ModelSetHashTable(vis_Model* p, int type, vsy_HashTable* table)
{
  const int k = TableSlot(type);
  if (k < 0) return reportInt(p, "vis_ModelSetHashTable", SYS_ERROR_OBJECTTYPE, "type= %d", type);
  p->tables[k] = table;
}

void vis_ModelGetHashTable(vis_Model* p, int type, vsy_HashTable** table)
{
  const int k = TableSlot(type);
  if (k < 0) return reportInt(p, "vis_ModelGetHashTable", SYS_ERROR_OBJECTTYPE, "type= %d", type);
  *table = p->tables[k];
}

void vis_ModelSetList(vis_Model* p, int type, vsy_List* list)
{
  if (type != 2280) return reportInt(p, "vis_ModelSetList", SYS_ERROR_OBJECTTYPE, "type= %d", type);
  p->sprops = list;
}

void vis_ModelGetList(vis_Model* p, int type, vsy_List** list)
{
  if (type != 2280) return reportInt(p, "vis_ModelGetList", SYS_ERROR_OBJECTTYPE, "type= %d", type);
  *list = p->sprops;
}

void vis_ModelSetIntParam(vis_Model* p, int value)
{
  p->intparam = value;
}

void vis_ModelGetIntParam(vis_Model* p, int* value)
{
  *value = p->intparam;
}

void vis_ModelSetParami(vis_Model* p, int type, int value)
{
  if (type != 1) return reportInt(p, "vis_ModelSetParami", SYS_ERROR_ENUM, "type= %d", type);
  p->jacobian = value;
}

void vis_ModelElemThickness(vis_Model* p, int element, double* thickness)
{
  if (!p->connect)
    return report(p, "vis_ModelElemThickness", SYS_ERROR_NULLOBJECT, "Connect object");
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  vis_ConnectTopology(p->connect, element, &shape, &maxi, &maxj, &maxk);
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  for (int k = 0; k < n; ++k) thickness[k] = 0.0;
  if (n <= 0) return;
  if (auto* data = static_cast<vis_ElemDat*>(Lookup(Table(p, 2540), 2)))
    vis_ElemDatDatadv(data, element, 0, thickness);
  if (thickness[0] != 0.0) return;
  int pid = 0;
  vis_ConnectElemAssoc(p->connect, 2, 1, &element, &pid);
  auto* eprop = static_cast<vis_EProp*>(Lookup(Table(p, 2300), pid));
  if (!eprop) return;
  int eclass = 0;
  vis_EPropInq(eprop, &eclass);
  if (eclass == 2) vis_EPropEvaldv(eprop, 7, shape, maxi, maxj, thickness);
}

void vis_ModelWrite(vis_Model* p, int type, const char* path)
{
  (void)path;
  switch (type) {
    case 13:
    case 14:
    case 18:
    case 20:
    case 21:
    case 22:
    case 25:
      // The writers connect here as they are built.
      return reportInt(p, "vis_ModelWrite", SYS_ERROR_OPERATION, "Writer not available, type= %d",
                       type);
    default:
      reportInt(p, "vis_ModelWrite", SYS_ERROR_ENUM, "type= %d", type);
  }
}

}  // extern "C"
}  // namespace vis_model_file
