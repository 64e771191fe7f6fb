// The model container: mesh, grid function, units, global property and the
// tables of a finite-element model, with the thickness of shell elements
// and the choice of a model writer.
#include "vis/vis_Model.h"

#include "vis/vis_Model_p.h"

#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemVolume.h"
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
#include "writers/vis_ABAFwt.h"
#include "writers/vis_ANSFwt.h"
#include "writers/vis_D3DFwt.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FwtContract.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_PatLwt.h"
#include "writers/vis_SDRCLwt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vis_model_file {

// The table codes in the order the record keeps them.
constexpr int kTableCodes[14] = {2100, 2330, 2320, 2340, 2550, 2310, 2300,
                                 2560, 2600, 2113, 2114, 2116, 2540, 2660};

// What the failing ids are kept under: node, element, then table codes.
constexpr int kFailCodes[11] = {1, 4, 2310, 2300, 2560, 2100, 2540, 2330, 2320, 2340, 2550};

}  // namespace vis_model_file

namespace vis_model_file {

using vsy_record::report;
using vsy_record::reportInt;

// The index returned is also the index into vis_Model::tables, so kTableCodes and that array must
// keep the same length and order. A code outside the list gives -1; for example 2330 gives 1 and
// 2280, which is kept as a list, gives -1.
int TableSlot(int type)
{
  for (int k = 0; k < 14; ++k)
    if (kTableCodes[k] == type) return k;
  return -1;
}

// Null stands for two cases, a code without a slot and a slot where no table has been attached;
// callers do not tell them apart.
vsy_HashTable* Table(const vis_Model* p, int type)
{
  const int k = TableSlot(type);
  return k >= 0 ? p->tables[k] : nullptr;
}

// data starts as null and a null table is skipped, so callers can read a null result as "no such
// object" without testing the table first.
void* Lookup(vsy_HashTable* table, int key)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, key, &data);
  return data;
}

// The walk stops at the first null object, so an entry stored with a null pointer would hide those
// after it. The position of the walk is kept with the table, so fn must not start another walk
// over the same one. The table itself must not be null.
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

// The list counterpart of EachInTable, under the same rules: a null object ends the walk, and the
// list must exist.
void EachSProp(vsy_List* list, void (*fn)(vis_SProp*))
{
  vsy_ListInitIter(list);
  for (;;) {
    int position = 0;
    void* object = nullptr;
    vsy_ListNextIter(list, &position, &object);
    if (!object) return;
    fn(static_cast<vis_SProp*>(object));
  }
}

// Ends every object of table type, then the table.
template <typename T>
void EndTable(vis_Model* p, int type, void (*end)(T*))
{
  // The reference is to the slot in the record, so the assignment at the end really empties it and
  // a second call returns at once. The slot number is used untested: type must be one of
  // kTableCodes.
  vsy_HashTable*& table = p->tables[TableSlot(type)];
  if (!table) return;
  // The objects go first because the table is the way to reach them; once it is ended their
  // pointers are gone.
  EachInTable(table, end);
  vsy_HashTableEnd(table);
  table = nullptr;
}

// Sets need two passes before their table goes: vis_IdTranEndUProp needs a living set, so it has
// to run on the sets before vis_IdTranEnd ends them. That extra pass is why EndTable is not used
// here.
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
  // A table that was never attached prints nothing at all, while an attached empty one still
  // prints its count line with 0.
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

// Check results.
int FailSlot(int code)
{
  // The index into vis_Model::failed. Codes such as 2600 or 2113 have a table but no slot here,
  // since the checks look nothing up in them.
  for (int k = 0; k < 11; ++k)
    if (kFailCodes[k] == code) return k;
  return -1;
}

// Each check begins here, so results describe the last check alone. The old message texts stay in
// their slots; nmsg at 0 is what makes them unreadable through vis_ModelGetString.
void StartCheck(vis_Model* p)
{
  p->nmsg = 0;
  for (int& f : p->failed) f = 0;
}

// Messages are cut to their slots; a sixth one has no slot and is dropped.
template <typename... Args>
void Message(vis_Model* p, const char* fmt, Args... args)
{
  if (p->nmsg >= 5) return;
  vsy_CFormatString(p->msgs[p->nmsg], sizeof p->msgs[0], fmt, args...);
  ++p->nmsg;
}

// The two texts of one lookup failure: missing is printed as plain text when the whole table is
// absent, absent is a format taking the id as its one %d.
struct Kind {
  int table;
  const char* missing;
  const char* absent;
};

// A code passed to Find needs a row here and an entry in kFailCodes, because Find uses both
// results without testing them.
const Kind kKinds[] = {
    {2330, "HashTable of vis_RCase objects not found", "RCase object for identifier= %d not found"},
    {2550, "HashTable of vis_MCase objects not found", "MCase object for identifier= %d not found"},
    {2340, "HashTable of vis_ICase objects not found", "ICase object for identifier= %d not found"},
    {2320, "HashTable of vis_LCase objects not found", "LCase object for identifier= %d not found"},
    {2300, "HashTable of vis_EProp objects not found", "EProp object for identifier= %d not found"},
    {2310, "HashTable of vis_MProp objects not found", "MProp object for identifier= %d not found"},
    {2100, "HashTable of vis_CoordSys objects not found",
     "CoordSys object for identifier= %d not found"},
    {2560, "HashTable of vis_TCurve objects not found",
     "TCurve object for identifier= %d not found"},
    {2540, "HashTable of vis_ElemDat objects not found",
     "ElemDat object for identifier= %d not found"},
};

// Declared ahead because the lookup and the property checks call each other. The recursion is
// bounded: an element property leads to a material property, that to a time curve, and a curve is
// not followed further.
bool Find(vis_Model* p, int table, int id);

// Goes through the value types the material reports and looks up the time curve of those given by
// reference. The first bad one ends the check.
bool CheckMProp(vis_Model* p, int mid, vis_MProp* mp)
{
  // The capacity is not passed to vis_MPropValueTypes, so 39 must stay at least as large as the
  // number of types it can write.
  int num = 0, types[39];
  vis_MPropValueTypes(mp, &num, types);
  for (int k = 0; k < num; ++k) {
    int flag = 0, cid = 0;
    vis_MPropValueFlag(mp, types[k], &flag);
    // Flag 2 is the case where the value is read as an id into the time curve table; values with
    // another flag refer to nothing and need no lookup.
    if (flag != 2) continue;
    vis_MPropValueId(mp, types[k], &cid);
    if (Find(p, 2560, cid)) continue;
    // Find has already recorded the curve, so both ends of the broken reference are kept. If
    // material 7 names a missing curve 12, failed holds 12 under 2560 and 7 under 2310, and the
    // lookup message comes before this one.
    p->failed[FailSlot(2310)] = mid;
    Message(p, "Error in TCurve id= %d for MProp id= %d, property= %d", cid, mid, types[k]);
    return false;
  }
  return true;
}

// Checks the references of an element property: value types 0 to 3 are material ids, value type 5
// a coordinate system id. A material that exists but has a bad time curve fails the element
// property too, because Find checks the material in turn.
bool CheckEProp(vis_Model* p, int pid, vis_EProp* ep)
{
  // The position in this array is the value type asked for, so the order has to match the type
  // numbers 0 to 3.
  const char* names[4] = {"EPROP_MID", "EPROP_MID_BEND", "EPROP_MID_TRAN", "EPROP_MID_COUP"};
  for (int type = 0; type < 4; ++type) {
    int flag = 0, mid = 0;
    vis_EPropValueFlag(ep, type, &flag);
    if (flag == 0) continue;
    vis_EPropValueInteger(ep, type, &mid);
    if (mid == 0 || Find(p, 2310, mid)) continue;
    p->failed[FailSlot(2300)] = pid;
    Message(p, "Error in %s, mid= %d, for EProp id= %d", names[type], mid, pid);
    return false;
  }
  int flag = 0, cid = 0;
  vis_EPropValueFlag(ep, 5, &flag);
  if (flag == 0) return true;
  vis_EPropValueInteger(ep, 5, &cid);
  // Negative ids pass as well, inside Find, as they do for the coordinate systems of nodes and
  // elements.
  if (cid == 0 || Find(p, 2100, cid)) return true;
  p->failed[FailSlot(2300)] = pid;
  Message(p, "Material Coordinate System error for EProp id= %d, MATLCID= %d", pid, cid);
  return false;
}

// The lookup of id in table: 0 (and for coordinate systems any negative
// id) passes; a found property is checked further.
bool Find(vis_Model* p, int table, int id)
{
  if (id == 0 || (table == 2100 && id < 0)) return true;
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (k.table == table) kind = &k;
  // The table and the object are fetched separately so that the message can say which of the two
  // is lacking; the failing id is recorded either way.
  vsy_HashTable* t = Table(p, table);
  void* object = t ? Lookup(t, id) : nullptr;
  if (!object) {
    p->failed[FailSlot(table)] = id;
    if (t)
      Message(p, kind->absent, id);
    else
      Message(p, "%s", kind->missing);
    return false;
  }
  // Nothing is remembered between lookups: a property shared by many elements is checked again for
  // each of them. A fault inside the property makes this lookup fail although the object was
  // found.
  if (table == 2310) return CheckMProp(p, id, static_cast<vis_MProp*>(object));
  if (table == 2300) return CheckEProp(p, id, static_cast<vis_EProp*>(object));
  return true;
}

// Asks for one node through a call that takes a count and an array. The result starts as 0, which
// Find accepts as "no reference".
int NodeAssoc(vis_Connect* c, int type, int node)
{
  int v = 0;
  vis_ConnectNodeAssoc(c, type, 1, &node, &v);
  return v;
}

int ElemAssoc(vis_Connect* c, int type, int elem)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &elem, &v);
  return v;
}

// Used for faults of the mesh itself, as opposed to failed references: the error code is stored
// and reported, and the caller's flag stays 0. The second report, with code 0 and no name, just
// adds which element it was.
void ElementFault(vis_Model* p, int elem, int code, const char* msg)
{
  p->failed[FailSlot(4)] = elem;
  report(p, "vis_ModelCheck", code, msg);
  // The text has 21 fixed characters and two integers of at most 11 each, so 44 bytes with the
  // terminator would do.
  char detail[96];
  vsy_CFormatString(detail, sizeof detail, "Element index= %d, id= %d", elem,
                    ElemAssoc(p->connect, 10, elem));
  vsy_ErrorReport("", 0, detail);
}

// The size of the stack arrays in PositiveVolume. Elements with more nodes skip the volume test
// and count as passed.
constexpr int kMaxCheckNodes = 64;

// false when the element's corners enclose no positive volume.
bool PositiveVolume(vis_Model* p, int elem)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  vis_ConnectTopology(p->connect, elem, &shape, &maxi, &maxj, &maxk);
  // Shapes outside 4 to 7 have no volume test and pass.
  if (shape < 4 || shape > 7) return true;
  vis_ConnectElemNodeSize(p->connect, elem, &n);
  // This has to come before the node list is fetched, because the call below is not told how long
  // the array is.
  if (n > kMaxCheckNodes) return true;
  int ncorn = 0, pos[kMaxCheckNodes], nodes[kMaxCheckNodes], corners[8];
  // pos receives places in the element's node list counted from 1, hence the - 1 below: a corner
  // at place 3 is nodes[2]. Nodes that are not corners do not influence the volume.
  vis_ConnectElemCorn(p->connect, 4, elem, 0, &ncorn, pos);
  vis_ConnectElemNode(p->connect, elem, &n, nodes);
  // corners and xyz have room for 8 corners; pos is longer, so testing the count after the call is
  // early enough.
  if (ncorn < 4 || ncorn > 8) return true;
  for (int k = 0; k < ncorn; ++k) corners[k] = nodes[pos[k] - 1];
  double xyz[3 * 8], volume = 0.0;
  vis_ConnectCoordsdv(p->connect, ncorn, corners, xyz);
  vis_ElemVolumedv(ncorn, xyz, &volume);
  // Written so that a volume that is not a number also counts as a failure.
  return volume > 0.0;
}

// The element checks after the node list: false ends the check, with
// *flag set when a lookup or the class comparison failed.
bool CheckElement(vis_Model* p, int elem, int feature, int* flag)
{
  vis_Connect* c = p->connect;
  const int pid = ElemAssoc(c, 2, elem);
  // The lookups stop at the first failure, so when the material is bad the element property is not
  // examined and the recorded ids belong to one cause.
  bool ok = Find(p, 2310, ElemAssoc(c, 1, elem)) && Find(p, 2300, pid);
  if (ok && pid != 0) {
    // The element features whose value must equal the class of the property. A feature not listed,
    // 6 or 8 for instance, goes with a property of any class, and an element with property id 0 is
    // not compared at all.
    static const int kCompared[] = {1, 2, 3, 4, 5, 7, 9, 10, 13};
    int eclass = 0;
    if (auto* ep = static_cast<vis_EProp*>(Lookup(Table(p, 2300), pid))) vis_EPropInq(ep, &eclass);
    for (int f : kCompared)
      if (f == feature && eclass != feature) {
        Message(p, "Element type does not match property type for element index= %d", elem);
        ok = false;
      }
  }
  if (ok) {
    const int cid = ElemAssoc(c, 4, elem);
    // Negative ids pass Find, but -2 and -4 also require element data of type 28 to be present.
    ok = Find(p, 2100, cid) && ((cid != -2 && cid != -4) || Find(p, 2540, 28));
  }
  // The second coordinate system is examined when association 14 is not 0. It follows the same
  // rule as the first, with element data of type 29.
  if (ok && ElemAssoc(c, 14, elem) != 0) {
    const int mcid = ElemAssoc(c, 13, elem);
    ok = Find(p, 2100, mcid) && ((mcid != -2 && mcid != -4) || Find(p, 2540, 29));
  }
  if (!ok) {
    // Set in addition to the id recorded by the failed lookup, so the caller can read both the
    // element and what it refers to.
    p->failed[FailSlot(4)] = elem;
    *flag = 1;
  }
  return ok;
}

extern "C" {

vis_Model* vis_ModelBegin(void)
{
  auto* p = static_cast<vis_Model*>(vsy_Malloc(sizeof(vis_Model)));
  if (!p) {
    vsy_ErrorReport("Model", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  vis_ModelConstruct(p);
  return p;
}

// For raw memory or a record already destructed: the old contents are overwritten unread, so a
// grid function still owned by a live record would be lost. Nothing is allocated here; the model's
// own grid function is made when a mesh is first attached.
void vis_ModelConstruct(vis_Model* p)
{
  if (!p) {
    vsy_ErrorReport("Model", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  // The pointers are set explicitly because the language does not promise that all-zero bytes form
  // a null pointer.
  p->connect = nullptr;
  p->gridfun = nullptr;
  p->units = p->gprop = nullptr;
  for (vsy_HashTable*& t : p->tables) t = nullptr;
  p->sprops = nullptr;
}

// Leaves a grid function of the caller alone, along with the mesh, tables and other attached
// objects. Clearing the pointer makes a second call harmless.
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
      // The model's own grid function is created once and filled again for later meshes, so a
      // pointer obtained through vis_ModelGetObject stays the same while its contents change.
      // Attaching a null mesh does not touch it.
      if (p->gridfunflag == 0 && p->connect) {
        if (!p->gridfun) p->gridfun = vis_GridFunBegin();
        if (!p->gridfun)
          return report(p, "vis_ModelSetObject", SYS_ERROR_MEMORY, "Creation Failure");
        vis_ConnectGridFun(p->connect, p->gridfun);
      }
      return;
    case 2070:
      // The model's own grid function is ended before its pointer is overwritten. One attached
      // earlier by the caller is merely replaced and remains the caller's to end.
      if (p->gridfunflag == 0) vis_GridFunEnd(p->gridfun);
      p->gridfun = static_cast<vis_GridFun*>(object);
      // Set even when object is null: from then on attaching a mesh no longer builds a grid
      // function, until vis_ModelDelete resets the flag.
      p->gridfunflag = 1;
      return;
    case 2640:
      // Kept as an untyped pointer; vis_ModelDelete and vis_ModelPrint cast it to vis_Units, so it
      // must be one.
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
  // A table that was in the slot is not ended, just no longer referred to. Null detaches it.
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
  // 0 turns the volume test of vis_ModelCheck off, any other value turns it on.
  p->jacobian = value;
}

void vis_ModelElemThickness(vis_Model* p, int element, double* thickness)
{
  if (!p->connect)
    return report(p, "vis_ModelElemThickness", SYS_ERROR_NULLOBJECT, "Connect object");
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  vis_ConnectTopology(p->connect, element, &shape, &maxi, &maxj, &maxk);
  // The count comes from the element's topology; thickness must have room for that many values.
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  for (int k = 0; k < n; ++k) thickness[k] = 0.0;
  // Without nodes there is no thickness[0] for the test below to read.
  if (n <= 0) return;
  if (auto* data = static_cast<vis_ElemDat*>(Lookup(Table(p, 2540), 2)))
    vis_ElemDatDatadv(data, element, 0, thickness);
  // The first node decides. Data of 0, 1.5, 1.5, 1.5 count as not given and the element property
  // is tried next, while 1.5, 0, 0, 0 are returned as they are.
  if (thickness[0] != 0.0) return;
  int pid = 0;
  vis_ConnectElemAssoc(p->connect, 2, 1, &element, &pid);
  auto* eprop = static_cast<vis_EProp*>(Lookup(Table(p, 2300), pid));
  if (!eprop) return;
  int eclass = 0;
  vis_EPropInq(eprop, &eclass);
  if (eclass == 2) vis_EPropEvaldv(eprop, 7, shape, maxi, maxj, thickness);
}

namespace {

// Runs a writer on the model: a writer that cannot be made leaves code 4 (its Construct
// has reported it); its nonzero code becomes the model's, reported once more with the
// path.
extern "C++" template <typename W>
void RunWriter(vis_Model* p, W* (*begin)(), void (*write)(W*, vis_Model*, const char*),
               int (*error)(W*), void (*end)(W*), const char* path)
{
  int code = 0;
  if (!vis_fwt::WriteWith(begin, write, error, end, p, path, &code)) {
    // Stored directly instead of through report, which would print the failure a second time.
    p->ierr = SYS_ERROR_MEMORY;
    return;
  }
  if (code == 0) return;
  std::string message = "path= ";
  // Appending a null pointer to a string is undefined, so a null path is written as empty text.
  message += path ? path : "";
  report(p, "vis_ModelWrite", code, message.c_str());
}

}  // namespace

// The writers share one life cycle, so a further format needs a case with its begin, write, error
// and end functions in that order. A successful write does not touch an error code stored earlier.
void vis_ModelWrite(vis_Model* p, int type, const char* path)
{
  switch (type) {
    case 13:
      return RunWriter(p, vis_ABAFwtBegin, vis_ABAFwtWriteModel, vis_ABAFwtError, vis_ABAFwtEnd,
                       path);
    case 14:
      return RunWriter(p, vis_SDRCLwtBegin, vis_SDRCLwtWriteModel, vis_SDRCLwtError, vis_SDRCLwtEnd,
                       path);
    case 18:
      return RunWriter(p, vis_NASFwtBegin, vis_NASFwtWriteModel, vis_NASFwtError, vis_NASFwtEnd,
                       path);
    case 20:
      return RunWriter(p, vis_PatLwtBegin, vis_PatLwtWriteModel, vis_PatLwtError, vis_PatLwtEnd,
                       path);
    case 21:  // Init, WriteModel and the zones' release in one
      return RunWriter(p, vis_FLUENTLwtBegin, vis_FLUENTLwtWrite, vis_FLUENTLwtError,
                       vis_FLUENTLwtEnd, path);
    case 22:
      return RunWriter(p, vis_ANSFwtBegin, vis_ANSFwtWriteModel, vis_ANSFwtError, vis_ANSFwtEnd,
                       path);
    case 25:
      return RunWriter(p, vis_D3DFwtBegin, vis_D3DFwtWriteModel, vis_D3DFwtError, vis_D3DFwtEnd,
                       path);
    default:
      reportInt(p, "vis_ModelWrite", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vis_ModelCheck(vis_Model* p, int* flag)
{
  *flag = 0;
  // Done before the first possible return, so that a check that cannot start does not leave the
  // results of the previous one readable.
  StartCheck(p);
  vis_Connect* c = p->connect;
  if (!c) return report(p, "vis_ModelCheck", SYS_ERROR_NULLOBJECT, "Connect");
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(c, 1, &numnode);
  vis_ConnectNumber(c, 4, &numelem);
  if (numnode == 0) return report(p, "vis_ModelCheck", SYS_ERROR_OPERATION, "No nodes defined");
  if (numelem == 0) return report(p, "vis_ModelCheck", SYS_ERROR_OPERATION, "No elements defined");
  // Nodes come before elements and the first failure ends the whole check, so one call finds one
  // problem. If node 5 names a missing coordinate system 9, vis_ModelGetInteger gives 5 for type 1
  // and 9 for type 2100.
  for (int node = 1; node <= numnode; ++node) {
    const int feature = NodeAssoc(c, 0, node);
    if (feature == 0 || feature == 2) continue;
    if (!Find(p, 2100, NodeAssoc(c, 4, node))) {
      p->failed[FailSlot(1)] = node;
      *flag = 1;
      return;
    }
  }
  for (int elem = 1; elem <= numelem; ++elem) {
    const int feature = ElemAssoc(c, 0, elem);
    if (feature == 0) continue;
    int n = 0;
    vis_ConnectElemNodeSize(c, elem, &n);
    for (int k = 1; k <= n; ++k) {
      int num = 0, node = 0;
      // Read one place at a time, with k from 1, so no array limits the number of nodes. This loop
      // must precede the volume test, which fetches coordinates by these node numbers.
      vis_ConnectElemCon(c, 1, elem, k, &num, &node);
      if (node < 1 || node > numnode)
        return ElementFault(p, elem, SYS_ERROR_OPERATION, "Element node connectivity");
    }
    if (p->jacobian != 0 && !PositiveVolume(p, elem))
      return ElementFault(p, elem, SYS_ERROR_VALUE, "Element negative or zero Jacobian");
    if (!CheckElement(p, elem, feature, flag)) return;
  }
}

// Shares the messages and failing ids with vis_ModelCheck, so either call discards the results of
// the other.
void vis_ModelCheckSProp(vis_Model* p, vis_SProp* sprop, int* flag)
{
  *flag = 0;
  StartCheck(p);
  // For properties holding a single integer. Types 3 and 23 write one value per load case and need
  // arrays instead.
  auto value = [&](int type) {
    int v = 0;
    vis_SPropValueInteger(sprop, type, &v);
    return v;
  };
  if (!Find(p, 2330, value(8))) return (void)(*flag = 1);
  // As many load cases as the property holds.
  const int n = value(2);
  if (n > 0) {
    int* ids = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(n)));
    int* curves = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(n)));
    // One of the two requests may have succeeded, so both pointers are handed back. The flag stays
    // 0 here; the failure shows in the model's error code.
    if (!ids || !curves) {
      vsy_Free(ids);
      vsy_Free(curves);
      return report(p, "vis_ModelCheckSProp", SYS_ERROR_MEMORY, "Malloc load cases");
    }
    // Entries the property does not fill stay 0, an id that Find accepts.
    for (int k = 0; k < n; ++k) ids[k] = curves[k] = 0;
    vis_SPropValueInteger(sprop, 3, ids);
    vis_SPropValueInteger(sprop, 23, curves);
    bool ok = true;
    // Load case and time curve are checked as pairs; leaving the loop through ok rather than a
    // return lets the arrays be freed on both outcomes.
    for (int k = 0; ok && k < n; ++k) ok = Find(p, 2320, ids[k]) && Find(p, 2560, curves[k]);
    vsy_Free(ids);
    vsy_Free(curves);
    if (!ok) return (void)(*flag = 1);
  }
  if (!Find(p, 2340, value(10)) || !Find(p, 2550, value(18)) || !Find(p, 2320, value(25)))
    *flag = 1;
}

void vis_ModelGetInteger(vis_Model* p, int type, int* value)
{
  if (type == -1) {
    *value = p->nmsg;
    return;
  }
  // A stored 0 means that nothing failed under that code, since the checks never record an id of
  // 0.
  const int k = FailSlot(type);
  if (k < 0) return reportInt(p, "vis_ModelGetInteger", SYS_ERROR_ENUM, "type= %d", type);
  *value = p->failed[k];
}

void vis_ModelGetString(vis_Model* p, int number, char* text)
{
  if (number < 0 || number > 4)
    return reportInt(p, "vis_ModelGetString", SYS_ERROR_ENUM, "type= %d", number);
  text[0] = '\0';
  // A slot at or beyond nmsg may still hold text from an earlier check, so it is answered with the
  // empty string set above.
  if (number < p->nmsg) std::strcpy(text, p->msgs[number]);
}

// Ends attached objects whoever made them, so the caller must not use or end them afterwards. The
// record itself survives, can be filled again and still needs vis_ModelEnd.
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
    EachSProp(p->sprops, vis_SPropEnd);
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
  // Cleared so that vis_ModelDestruct does not end the same grid function again.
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
  // No key line is given for this and several later tables, so their ids appear only if the
  // object's own listing prints them.
  PrintTable(f, Table(p, 2560), "\nNumber of TCurve= %d\n", nullptr, vis_TCurvePrint);
  PrintTable(f, Table(p, 2540), "\nNumber of ElemDat= %d\n", nullptr, vis_ElemDatPrint);
  PrintTable(f, Table(p, 2660), "\nNumber of ASurf= %d\n", nullptr, vis_ASurfPrint);
  PrintTable(f, Table(p, 2600), "\nNumber of CPair= %d\n", nullptr, vis_CPairPrint);
  if (p->sprops) {
    int count = 0;
    vsy_ListCount(p->sprops, &count);
    vsy_CFormatPrint(f, "\nNumber of SProp= %d\n", count);
    EachSProp(p->sprops, vis_SPropPrint);
  }
  PrintTable(f, Table(p, 2113), "\nNode Sets, number= %d\n", nullptr, vis_IdTranPrint);
  PrintTable(f, Table(p, 2114), "\nElement Sets, number= %d\n", nullptr, vis_IdTranPrint);
  PrintTable(f, Table(p, 2116), "\nElement Entity Sets, number= %d\n", nullptr, vis_IdTranPrint);
  PrintTable(f, Table(p, 2330), "\nNumber of RCase= %d\n", nullptr, vis_RCasePrint);
  PrintTable(f, Table(p, 2550), "\nNumber of MCase= %d\n", nullptr, vis_MCasePrint);
  PrintTable(f, Table(p, 2320), "\nNumber of LCase= %d\n", "\nload case id= %d\n", vis_LCasePrint);
  PrintTable(f, Table(p, 2340), "\nNumber of ICase= %d\n", nullptr, vis_ICasePrint);
  // Hands the buffered listing to the system at once, so it is not held back behind output written
  // through other streams.
  std::fflush(f);
}

}  // extern "C"
}  // namespace vis_model_file
