// The model container: mesh, grid function, units, global property and the
// tables of a finite-element model, with the thickness of shell elements
// and the choice of a model writer.
#include "vis/vis_Model.h"

#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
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

template <typename T>
void EachInTable(vsy_HashTable* table, void (*fn)(T*))
{
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) return;
    fn(static_cast<T*>(data));
  }
}

// Ends every object of table type, then the table.
template <typename T>
void EndTable(vis_Model* p, int type, void (*end)(T*))
{
  vsy_HashTable*& table = p->tables[TableSlot(type)];
  if (!table) return;
  EachInTable(table, end);
  vsy_HashTableEnd(table);
  table = nullptr;
}

void EndSets(vis_Model* p, int type)
{
  vsy_HashTable*& table = p->tables[TableSlot(type)];
  if (!table) return;
  EachInTable(table, vis_IdTranEndUProp);
  EachInTable(table, vis_IdTranEnd);
  vsy_HashTableEnd(table);
  table = nullptr;
}

// The count line, then per object its key line (when given) and listing.
template <typename T>
void PrintTable(FILE* f, vsy_HashTable* table, const char* countline, const char* keyline,
                void (*print)(T*))
{
  if (!table) return;
  int count = 0;
  vsy_HashTableCount(table, &count);
  vsy_CFormatPrint(f, countline, count);
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) return;
    if (keyline) vsy_CFormatPrint(f, keyline, key);
    print(static_cast<T*>(data));
  }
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

void vis_ModelDelete(vis_Model* p)
{
  vis_ConnectEnd(p->connect);
  p->connect = nullptr;
  vis_UnitsEnd(static_cast<vis_Units*>(p->units));
  p->units = nullptr;
  vis_GPropEnd(static_cast<vis_GProp*>(p->gprop));
  p->gprop = nullptr;
  EndTable(p, 2100, vis_CoordSysEnd);
  EndTable(p, 2310, vis_MPropEnd);
  EndTable(p, 2300, vis_EPropEnd);
  EndTable(p, 2560, vis_TCurveEnd);
  EndTable(p, 2540, vis_ElemDatEnd);
  EndTable(p, 2660, vis_ASurfEnd);
  EndTable(p, 2600, vis_CPairEnd);
  if (p->sprops) {
    vsy_ListInitIter(p->sprops);
    for (;;) {
      int position = 0;
      void* object = nullptr;
      vsy_ListNextIter(p->sprops, &position, &object);
      if (!object) break;
      vis_SPropEnd(static_cast<vis_SProp*>(object));
    }
    vsy_ListEnd(p->sprops);
    p->sprops = nullptr;
  }
  EndSets(p, 2113);
  EndSets(p, 2114);
  EndSets(p, 2116);
  EndTable(p, 2330, vis_RCaseEnd);
  EndTable(p, 2550, vis_MCaseEnd);
  EndTable(p, 2320, vis_LCaseEnd);
  EndTable(p, 2340, vis_ICaseEnd);
  vis_GridFunEnd(p->gridfun);
  p->gridfun = nullptr;
  // With the grid function gone the next mesh needs the model's own again.
  p->gridfunflag = 0;
}

void vis_ModelPrint(vis_Model* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n Model Object:\n");
  if (p->gprop) vis_GPropPrint(static_cast<vis_GProp*>(p->gprop));
  if (p->connect) vis_ConnectPrint(p->connect);
  if (p->units) vis_UnitsPrint(static_cast<vis_Units*>(p->units));
  PrintTable(f, Table(p, 2100), "\nNumber of CoordSys= %d\n", "\ncoordsys id= %d\n",
             vis_CoordSysPrint);
  PrintTable(f, Table(p, 2310), "\nNumber of MProp= %d\n", "\nmaterial property id= %d\n",
             vis_MPropPrint);
  PrintTable(f, Table(p, 2300), "\nNumber of EProp= %d\n", "\nelement property id= %d\n",
             vis_EPropPrint);
  PrintTable(f, Table(p, 2560), "\nNumber of TCurve= %d\n", nullptr, vis_TCurvePrint);
  PrintTable(f, Table(p, 2540), "\nNumber of ElemDat= %d\n", nullptr, vis_ElemDatPrint);
  PrintTable(f, Table(p, 2660), "\nNumber of ASurf= %d\n", nullptr, vis_ASurfPrint);
  PrintTable(f, Table(p, 2600), "\nNumber of CPair= %d\n", nullptr, vis_CPairPrint);
  if (p->sprops) {
    int count = 0;
    vsy_ListCount(p->sprops, &count);
    vsy_CFormatPrint(f, "\nNumber of SProp= %d\n", count);
    vsy_ListInitIter(p->sprops);
    for (;;) {
      int position = 0;
      void* object = nullptr;
      vsy_ListNextIter(p->sprops, &position, &object);
      if (!object) break;
      vis_SPropPrint(static_cast<vis_SProp*>(object));
    }
  }
  PrintTable(f, Table(p, 2113), "\nNode Sets, number= %d\n", nullptr, vis_IdTranPrint);
  PrintTable(f, Table(p, 2114), "\nElement Sets, number= %d\n", nullptr, vis_IdTranPrint);
  PrintTable(f, Table(p, 2116), "\nElement Entity Sets, number= %d\n", nullptr, vis_IdTranPrint);
  PrintTable(f, Table(p, 2330), "\nNumber of RCase= %d\n", nullptr, vis_RCasePrint);
  PrintTable(f, Table(p, 2550), "\nNumber of MCase= %d\n", nullptr, vis_MCasePrint);
  PrintTable(f, Table(p, 2320), "\nNumber of LCase= %d\n", "\nload case id= %d\n", vis_LCasePrint);
  PrintTable(f, Table(p, 2340), "\nNumber of ICase= %d\n", nullptr, vis_ICasePrint);
  std::fflush(f);
}

}  // extern "C"
}  // namespace vis_model_file
