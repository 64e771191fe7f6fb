// Contact pairs: master and slave sides of element faces, edges or nodes,
// and the pair's typed contact values.
#include "vis/vis_CPair.h"

#include "vis/vis_CPair_p.h"
#include "vis/vis_Case_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_ADTree.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstring>

namespace vis_cpair {

using vsy_record::report;
using vsy_record::reportInt;

// Keeps the sides of a contact pair as hash tables of entries allocated from one pool, and its
// typed values in lazily allocated slots. Setters check their arguments against the attached grid
// function, then add a bit or a node value to the side's table; slave setters also collect node
// ids in a separate hash for the node id table and the slave node search. Getters read these
// tables directly, while the id table functions walk them again under the grid function's current
// face counts. vis_CPairDef frees and rebuilds the contents, so it comes before the entries and
// values it is meant to govern.
struct ValueType {
  const char* name;
  int datatype;
};

// The position in this table is the type number callers pass, so the order must not change: type 0
// is "Property Id" and type 9 "Position tolerance", which the slave node search reads by number.
// The second column is 1 for values stored as int and 2 for values stored as double.
const ValueType kValueTypes[kNumValueTypes] = {
    {"Property Id", 1},
    {"Adjust distance", 2},
    {"Small sliding option", 1},
    {"Unused option", 1},
    {"Smooth factor", 2},
    {"HCrit factor", 2},
    {"Extension zone factor", 2},
    {"Symmetric contact option", 1},
    {"Surface to surface technology", 1},
    {"Position tolerance", 2},
};

// The keys come back as a separate list, so callers can look entries up in the same table while
// they loop.
std::vector<int> TableKeys(vsy_HashTable* t)
{
  return vis_case::Keys(t);
}

// Limits the grid function's count to what a flag word can hold, so that loops shifting by 0 to n
// - 1 stay within its bits. A count of 40 becomes 32, a negative one 0.
int FaceCount(vis_GridFun* gf, int kind, int e)
{
  int n = 0;
  vis_GridFunElemNum(gf, kind, e, &n);
  return std::min(std::max(n, 0), kMaxNumber);
}

// An answer above 0 is used as it is; 0 or less falls back to 1024 nodes.
int FaceRoom(vis_GridFun* gf)
{
  // Room for every node of the largest element when the grid function
  // tells it; a face or edge never has more.
  int room = 0;
  vis_GridFunSlot slot = nullptr;
  vis_GridFunGet(gf, 4, &slot);
  if (slot) vis_GridFunMaxElemNode(gf, &room);
  return room > 0 ? room : 1024;
}

// The list is first grown to room, because the grid function writes straight into it, and then cut
// to the count it reported. With room 20 and a face of 4 nodes it ends with 4 entries. Passing the
// same list again reuses its memory, and passing room saves asking for it at each face.
void FaceNodes(vis_GridFun* gf, int kind, int e, int no, int room, std::vector<int>& nodes)
{
  nodes.resize(size_t(room));
  int n = 0;
  vis_GridFunElemCon(gf, kind, e, no, &n, nodes.data());
  nodes.resize(size_t(std::min(std::max(n, 0), int(nodes.size()))));
}

void FaceNodes(vis_GridFun* gf, int kind, int e, int no, std::vector<int>& nodes)
{
  FaceNodes(gf, kind, e, no, FaceRoom(gf), nodes);
}

std::vector<int> FaceNodes(vis_GridFun* gf, int kind, int e, int no)
{
  std::vector<int> nodes;
  FaceNodes(gf, kind, e, no, nodes);
  return nodes;
}

// The grid function is tested first because both counts come from it. The kMaxNumber test keeps
// the later shift by no - 1 inside the flag word even when the element has more faces than that.
// The first failing test reports, and the later ones are not reached.
bool CheckFace(vis_CPair* p, const char* fn, int kind, int e, int no)
{
  if (!p->gridfun) {
    report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
    return false;
  }
  int numel = 0;
  vis_GridFunNumber(p->gridfun, SYS_ELEM, &numel);
  if (e < 1 || e > numel) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", e);
    return false;
  }
  int count = 0;
  vis_GridFunElemNum(p->gridfun, kind, e, &count);
  if (no < 1 || no > count || no > kMaxNumber) {
    reportInt(p, fn, SYS_ERROR_VALUE, "no= %d", no);
    return false;
  }
  return true;
}

// Counts the set bits: flags 0x5 give 2.
int Bits(unsigned flags)
{
  int n = 0;
  for (int b = 0; b < kMaxNumber; ++b) n += int((flags >> b) & 1u);
  return n;
}

// Bit b stands for number b + 1, so flags 0x5 give 1 and 3, in ascending order. The caller's array
// needs room for kMaxNumber entries unless it knows the word holds fewer.
int Numbers(unsigned flags, int* nos)
{
  int n = 0;
  for (int b = 0; b < kMaxNumber; ++b)
    if (flags & (1u << b)) nos[n++] = b + 1;
  return n;
}

// Releases what MakeContents and later calls created, but not the name, and leaves the borrowed
// grid function alone. The pointers are cleared because other functions read them as state: a null
// pool makes the setters refuse entries, and a null master tells vis_CPairBegin that construction
// failed.
void FreeContents(vis_CPair* p)
{
  for (auto& s : p->slots) {
    vsy_Free(s.data);
    s.data = nullptr;
    s.flag = 0;
  }
  vsy_HashTableEnd(p->master);
  vsy_HashTableEnd(p->slave);
  vsy_ConcatEnd(p->pool);
  vsy_ADTreeEnd(p->tree);
  vis_IdTranEnd(p->masterfaces);
  vsy_Free(p->masterboxes);
  vsy_IntHashEnd(p->slavenodes);
  p->master = p->slave = nullptr;
  p->pool = nullptr;
  p->tree = nullptr;
  p->masterfaces = nullptr;
  p->masterboxes = nullptr;
  p->slavenodes = nullptr;
  p->searchbuilt = 0;
}

// Empty contents; false when memory ran out (the pair then holds none).
bool MakeContents(vis_CPair* p)
{
  // Slot numbers are stored from 1, so a value of 0 or below can mean that a type has no slot;
  // users subtract 1. The old data pointers are overwritten here, so they must have been freed
  // before.
  for (int t = 0; t < kNumValueTypes; ++t) {
    p->slotindex[t] = t + 1;
    p->lengths[t] = 1;
    p->slots[t].flag = 0;
    p->slots[t].data = nullptr;
  }
  p->master = vsy_HashTableBegin();
  p->slave = vsy_HashTableBegin();
  p->pool = vsy_ConcatBegin();
  p->slavenodes = vsy_IntHashBegin();
  // The surface id returns to 0 with the contents, so it has to be set again after each
  // vis_CPairDef.
  p->asid = 0;
  p->searchbuilt = 0;
  if (!p->master || !p->slave || !p->pool || !p->slavenodes) {
    FreeContents(p);
    return false;
  }
  vsy_HashTableDef(p->master, 0);
  vsy_HashTableDef(p->slave, 0);
  vsy_ConcatDef(p->pool, 0);
  vsy_IntHashDef(p->slavenodes, 0);
  return true;
}

// Null when the element has no entry. The slave table holds ElemEntry records only for slave kinds
// 2 and 3; for slave nodes it holds NodeEntry records, so callers must look at the slave kind
// first.
ElemEntry* FindElem(vsy_HashTable* t, int index)
{
  return vis_case::Find<ElemEntry>(t, index);
}

// Ors the bit of no into the element's entry of the table.
bool AddFace(vis_CPair* p, const char* fn, vsy_HashTable* t, int e, int no)
{
  // Without tables (its definition ran out of memory) the pair takes nothing.
  if (!p->pool) {
    report(p, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  // Needs no in 1 to 32, which CheckFace has established. Number 3 gives bit 0x4; adding it to an
  // entry with 0x1 leaves 0x5, and adding it again changes nothing.
  const unsigned bit = 1u << (no - 1);
  if (auto* r = FindElem(t, e)) {
    r->flags |= bit;
    return true;
  }
  // The record is taken from the pool before the table is touched, so running out of memory here
  // leaves no half-made entry. The table only points to the record; its memory belongs to the pool
  // and is not freed singly.
  void* mem = nullptr;
  vsy_ConcatMem(p->pool, int(sizeof(ElemEntry)), &mem);
  if (!mem) {
    report(p, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  auto* r = static_cast<ElemEntry*>(mem);
  r->index = e;
  r->flags = bit;
  vsy_HashTableInsert(t, e, r);
  return true;
}

// Counts entries and set bits separately: two elements with flags 0x3 and 0x4 give 2 elements and
// 3 faces.
void SideNum(vsy_HashTable* t, int* nument, int* numfaces)
{
  *nument = *numfaces = 0;
  for (int key : TableKeys(t)) {
    ++*nument;
    *numfaces += Bits(FindElem(t, key)->flags);
  }
}

// Also refuses a type whose slot number is not positive, since callers go on to index the slots
// with that number minus 1.
bool ValueTypeOk(vis_CPair* p, const char* fn, int type)
{
  if (type < 0 || type >= kNumValueTypes || p->slotindex[type] <= 0) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  return true;
}

// Creates the type's value array when needed; false when the call is to
// end without storing.
bool ValueSlotReady(vis_CPair* p, const char* fn, int type, int datatype)
{
  // The type must be valid before it indexes kValueTypes, and the data type must match before the
  // slot is used, because the array behind the untyped pointer is later cast to int or double on
  // that basis.
  if (!ValueTypeOk(p, fn, type)) return false;
  if (kValueTypes[type].datatype != datatype) {
    reportInt(p, fn, SYS_ERROR_OPERATION, "Improper data type, type= %d", type);
    return false;
  }
  ValueSlot& s = p->slots[p->slotindex[type] - 1];
  // An existing array is reused, so storing a value again overwrites it in place.
  if (s.data) return true;
  const int len = p->lengths[type];
  if (len == -1) {
    reportInt(p, fn, SYS_ERROR_OPERATION, "Undefined length, type= %d", type);
    return false;
  }
  // A type of length 0 has nothing to store; the call ends without reporting an error.
  if (len == 0) return false;
  // The new array is not initialised and the slot's flag is still 0. The caller must fill the
  // array before it sets the flag, since readers trust the flag and not the pointer.
  s.data = vsy_Malloc(size_t(len) * (datatype == 1 ? sizeof(int) : sizeof(double)));
  if (!s.data) {
    report(p, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  return true;
}

// Real values are held as double whichever setter was called. The one value is copied to every
// position of the type's length.
void StoreReal(vis_CPair* p, const char* fn, int type, double value)
{
  if (!ValueSlotReady(p, fn, type, 2)) return;
  ValueSlot& s = p->slots[p->slotindex[type] - 1];
  std::fill_n(static_cast<double*>(s.data), p->lengths[type], value);
  s.flag = 1;
}

// The stored values of a type of the data type, or null when there are
// none to give.
const void* StoredValues(vis_CPair* p, const char* fn, int type, int datatype)
{
  if (type < 0 || type >= kNumValueTypes) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return nullptr;
  }
  // Asking for a value of the other data type gives null without an error, unlike the setters,
  // which report it.
  if (p->slotindex[type] <= 0 || kValueTypes[type].datatype != datatype) return nullptr;
  const ValueSlot& s = p->slots[p->slotindex[type] - 1];
  return s.flag ? s.data : nullptr;
}

// Fills t with the flagged faces or edges of a side's table for the kind.
void FillSide(vis_CPair* p, vsy_HashTable* t, int kind, int childtype, bool sized,
              vis_IdTran* idtran)
{
  vis_IdTranSetEntType(idtran, SYS_ELEM, childtype);
  const std::vector<int> keys = TableKeys(t);
  // A sized table needs its row count before it is filled, so the sides are walked twice. Both
  // passes stop at the same face count, which makes the rows counted equal to the rows written.
  if (sized) {
    int count = 0;
    for (int key : keys) {
      const unsigned flags = FindElem(t, key)->flags;
      const int n = FaceCount(p->gridfun, kind, key);
      for (int b = 0; b < n; ++b) count += int((flags >> b) & 1u);
    }
    vis_IdTranDef(idtran, count);
  }
  int k = 0;
  for (int key : keys) {
    const unsigned flags = FindElem(t, key)->flags;
    // Bits above the element's current face count are left out. With flags 0x5, an element 7 of 6
    // faces gives the rows (7, 1) and (7, 3); if the grid function now gives it only 2 faces, just
    // (7, 1) remains.
    const int n = FaceCount(p->gridfun, kind, key);
    for (int b = 0; b < n; ++b) {
      if (!(flags & (1u << b))) continue;
      ++k;
      vis_IdTranSetId(idtran, k, key);
      vis_IdTranSetEnt(idtran, k, b + 1);
    }
  }
}

extern "C" {

vis_CPair* vis_CPairBegin(void)
{
  auto* p = static_cast<vis_CPair*>(vsy_Malloc(sizeof(vis_CPair)));
  vis_CPairConstruct(p);
  // MakeContents has already released its parts when master is null, so only the block itself is
  // left to free.
  if (p && !p->master) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

// Expects raw memory: it overwrites every pointer without freeing, so a pair already in use must
// go through vis_CPairDestruct first. With NULL it only reports, which is how vis_CPairBegin
// announces a failed allocation.
void vis_CPairConstruct(vis_CPair* p)
{
  if (!p) {
    vsy_ErrorReport("CPair", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->name = nullptr;
  p->ctype = 1;
  p->numvaluetypes = kNumValueTypes;
  p->gridfun = nullptr;
  p->master = p->slave = nullptr;
  p->pool = nullptr;
  p->tree = nullptr;
  p->slavenodes = nullptr;
  p->masterfaces = nullptr;
  p->masterboxes = nullptr;
  for (auto& s : p->slots) s.data = nullptr;
  MakeContents(p);
}

// Frees what the pair owns but not the structure itself, which suits a pair built by
// vis_CPairConstruct in the caller's own memory.
void vis_CPairDestruct(vis_CPair* p)
{
  FreeContents(p);
  vsy_Free(p->name);
  p->name = nullptr;
}

void vis_CPairEnd(vis_CPair* p)
{
  if (!p) return;
  vis_CPairDestruct(p);
  vsy_Free(p);
}

int vis_CPairError(vis_CPair* p)
{
  return vsy_record::takeError(p);
}

void vis_CPairDef(vis_CPair* p, int mastent, int slavent)
{
  const char* fn = "vis_CPairDef";
  if (mastent != SYS_EDGE && mastent != SYS_FACE && mastent != kObjectASurf)
    return reportInt(p, fn, SYS_ERROR_ENUM, "mastent= %d", mastent);
  p->mastent = mastent;
  if (slavent < 0 || slavent > 3) return reportInt(p, fn, SYS_ERROR_ENUM, "slavent= %d", slavent);
  p->slavent = slavent;
  // vis_CPairExist judges by these two maxima, so they must go back to 0 together with the
  // entries.
  p->maxmastindex = p->maxslavindex = 0;
  FreeContents(p);
  // After a failure here the pair keeps its new kinds but has no tables, and the setters for
  // entries report code 4 until a later vis_CPairDef succeeds.
  if (!MakeContents(p)) report(p, fn, SYS_ERROR_MEMORY, "");
}

void vis_CPairInq(vis_CPair* p, int* mastent, int* slavent)
{
  *mastent = p->mastent;
  *slavent = p->slavent;
}

// Only the pointer is kept, so the grid function must outlive its use here. Entries already
// present are not checked again, and slave nodes collected from faces stay as the earlier grid
// function gave them.
void vis_CPairSetObject(vis_CPair* p, int objecttype, void* object)
{
  if (objecttype != kObjectGridFun)
    return reportInt(p, "vis_CPairSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  p->gridfun = static_cast<vis_GridFun*>(object);
}

void vis_CPairSetType(vis_CPair* p, int ctype)
{
  if (ctype != 1 && ctype != 2)
    return reportInt(p, "vis_CPairSetType", SYS_ERROR_ENUM, "ctype= %d", ctype);
  p->ctype = ctype;
}

void vis_CPairGetType(vis_CPair* p, int* ctype)
{
  *ctype = p->ctype;
}

void vis_CPairSetName(vis_CPair* p, const char* name)
{
  vis_case::SetName(p, "vis_CPairSetName", name);
}

void vis_CPairGetName(vis_CPair* p, char* name)
{
  vis_case::GetName(p->name, name);
}

void vis_CPairSetASurfId(vis_CPair* p, int asid)
{
  p->asid = asid;
}

void vis_CPairGetASurfId(vis_CPair* p, int* asid)
{
  *asid = p->asid;
}

void vis_CPairSetMaster(vis_CPair* p, int index, int no)
{
  const char* fn = "vis_CPairSetMaster";
  if (!CheckFace(p, fn, p->mastent, index, no)) return;
  if (!AddFace(p, fn, p->master, index, no)) return;
  // Raised only after the entry is stored, so a refused face does not count in the maximum.
  p->maxmastindex = std::max(p->maxmastindex, index);
}

void vis_CPairSetSlaveElem(vis_CPair* p, int index, int no)
{
  const char* fn = "vis_CPairSetSlaveElem";
  if (p->slavent != SYS_EDGE && p->slavent != SYS_FACE)
    return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!CheckFace(p, fn, p->slavent, index, no)) return;
  if (!AddFace(p, fn, p->slave, index, no)) return;
  p->maxslavindex = std::max(p->maxslavindex, index);
  // Nodes are collected now rather than when asked for, so they reflect the grid function at this
  // moment. The stored 1 matters: vis_CPairNodeIdTran ends its walk at a value of 0, and the slave
  // node search takes 0 as not a slave.
  for (int node : FaceNodes(p->gridfun, p->slavent, index, no))
    vsy_IntHashInsert(p->slavenodes, node, 1);
}

void vis_CPairSetSlaveNodedv(vis_CPair* p, int index, double value)
{
  const char* fn = "vis_CPairSetSlaveNodedv";
  if (p->slavent != SYS_NODE) return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!p->pool) return report(p, fn, SYS_ERROR_MEMORY, "");
  // A node given twice keeps its one record and takes the latest value.
  if (auto* r = vis_case::Find<NodeEntry>(p->slave, index)) {
    r->value = value;
  } else {
    void* mem = nullptr;
    vsy_ConcatMem(p->pool, int(sizeof(NodeEntry)), &mem);
    if (!mem) return report(p, fn, SYS_ERROR_MEMORY, "");
    r = static_cast<NodeEntry*>(mem);
    r->index = index;
    r->value = value;
    vsy_HashTableInsert(p->slave, index, r);
  }
  p->maxslavindex = std::max(p->maxslavindex, index);
  vsy_IntHashInsert(p->slavenodes, index, 1);
}

void vis_CPairSetSlaveNode(vis_CPair* p, int index, float value)
{
  vis_CPairSetSlaveNodedv(p, index, double(value));
}

void vis_CPairMasterMax(vis_CPair* p, int* max)
{
  *max = p->maxmastindex;
}

void vis_CPairMasterNum(vis_CPair* p, int* nument, int* numfaces)
{
  SideNum(p->master, nument, numfaces);
}

// Number 32 occupies the top bit, so the int can come out negative; convert it back to unsigned
// before testing bits.
void vis_CPairMasterFlag(vis_CPair* p, int index, int* flag)
{
  const auto* r = FindElem(p->master, index);
  *flag = r ? int(r->flags) : 0;
}

void vis_CPairMasterEnt(vis_CPair* p, int index, int* n, int* nos)
{
  const auto* r = FindElem(p->master, index);
  *n = r ? Numbers(r->flags, nos) : 0;
}

void vis_CPairSlaveMax(vis_CPair* p, int* max)
{
  *max = p->maxslavindex;
}

void vis_CPairSlaveNum(vis_CPair* p, int* nument, int* numents)
{
  // Each slave node is one entry with one number, so both results are the table's count and no
  // flag words are read.
  if (p->slavent == SYS_NODE) {
    int n = 0;
    vsy_HashTableCount(p->slave, &n);
    *nument = *numents = n;
    return;
  }
  SideNum(p->slave, nument, numents);
}

void vis_CPairSlaveFlag(vis_CPair* p, int index, int* flag)
{
  if (p->slavent == SYS_NODE) {
    *flag = vis_case::Find<NodeEntry>(p->slave, index) ? 1 : 0;
    return;
  }
  const auto* r = FindElem(p->slave, index);
  *flag = r ? int(r->flags) : 0;
}

void vis_CPairSlaveEnt(vis_CPair* p, int index, int* n, int* nos)
{
  if (p->slavent == SYS_NODE) {
    *n = 0;
    if (vis_case::Find<NodeEntry>(p->slave, index)) {
      *n = 1;
      nos[0] = 1;
    }
    return;
  }
  const auto* r = FindElem(p->slave, index);
  *n = r ? Numbers(r->flags, nos) : 0;
}

// The slave kind is tested before the lookup because the records of the other kinds are ElemEntry
// and hold no value to read.
void vis_CPairSlaveNodedv(vis_CPair* p, int index, double* value)
{
  const NodeEntry* r =
      p->slavent == SYS_NODE ? vis_case::Find<NodeEntry>(p->slave, index) : nullptr;
  *value = r ? r->value : 0.0;
}

void vis_CPairSlaveNode(vis_CPair* p, int index, float* value)
{
  double d = 0.0;
  vis_CPairSlaveNodedv(p, index, &d);
  *value = float(d);
}

// Accepted element indices start at 1, so any stored face or edge makes its side's maximum
// nonzero.
void vis_CPairExist(vis_CPair* p, int* flag)
{
  *flag = p->maxmastindex != 0 || p->maxslavindex != 0;
}

void vis_CPairSetValuei(vis_CPair* p, int type, int value)
{
  if (!ValueSlotReady(p, "vis_CPairSetValuei", type, 1)) return;
  ValueSlot& s = p->slots[p->slotindex[type] - 1];
  std::fill_n(static_cast<int*>(s.data), p->lengths[type], value);
  s.flag = 1;
}

void vis_CPairSetValuef(vis_CPair* p, int type, float value)
{
  StoreReal(p, "vis_CPairSetValuef", type, double(value));
}

void vis_CPairSetValued(vis_CPair* p, int type, double value)
{
  StoreReal(p, "vis_CPairSetValued", type, value);
}

// Lists a type only once a store has set its flag; *n serves as the write position as well as the
// result.
void vis_CPairValueTypes(vis_CPair* p, int* n, int* types)
{
  *n = 0;
  for (int t = 0; t < kNumValueTypes; ++t)
    if (p->slotindex[t] > 0 && p->slots[p->slotindex[t] - 1].flag) types[(*n)++] = t;
}

void vis_CPairValueFlag(vis_CPair* p, int type, int* flag)
{
  if (type < 0 || type >= kNumValueTypes)
    return reportInt(p, "vis_CPairValueFlag", SYS_ERROR_ENUM, "type= %d", type);
  *flag = p->slotindex[type] > 0 ? p->slots[p->slotindex[type] - 1].flag : 0;
}

// A length of -1, which marks an undefined length, is given as 0, so callers can use the result
// directly as an array size.
void vis_CPairValueParams(vis_CPair* p, int type, int* length, int* datatype)
{
  if (type < 0 || type >= kNumValueTypes)
    return reportInt(p, "vis_CPairValueParams", SYS_ERROR_ENUM, "type= %d", type);
  *length = std::max(p->lengths[type], 0);
  *datatype = kValueTypes[type].datatype;
}

// The copy is not bounded: name needs at least 30 bytes, for the 29 characters of "Surface to
// surface technology" and the terminator.
void vis_CPairValueName(vis_CPair* p, int type, char* name)
{
  if (type < 0 || type >= kNumValueTypes)
    return reportInt(p, "vis_CPairValueName", SYS_ERROR_ENUM, "type= %d", type);
  std::strcpy(name, kValueTypes[type].name);
}

// Leaves values untouched when there is nothing to give, so callers should preset them or ask
// vis_CPairValueFlag first.
void vis_CPairValueInteger(vis_CPair* p, int type, int* values)
{
  const void* v = StoredValues(p, "vis_CPairValueInteger", type, 1);
  if (v) std::copy_n(static_cast<const int*>(v), p->lengths[type], values);
}

void vis_CPairValueDouble(vis_CPair* p, int type, double* values)
{
  const void* v = StoredValues(p, "vis_CPairValueDouble", type, 2);
  if (v) std::copy_n(static_cast<const double*>(v), p->lengths[type], values);
}

// Narrows entry by entry because the slot holds doubles. A value set through vis_CPairSetValuef
// comes back unchanged, one set as double may be rounded.
void vis_CPairValueFloat(vis_CPair* p, int type, float* values)
{
  const void* v = StoredValues(p, "vis_CPairValueFloat", type, 2);
  if (!v) return;
  for (int k = 0; k < p->lengths[type]; ++k) values[k] = float(static_cast<const double*>(v)[k]);
}

void vis_CPairFaceIdTran(vis_CPair* p, int side, vis_IdTran* idtran)
{
  const char* fn = "vis_CPairFaceIdTran";
  if (side != 1 && side != 2) return report(p, fn, SYS_ERROR_ENUM, "");
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  // Tested before FillSide because the slave table may hold node records, which must not be read
  // as flag words.
  if (side == 2 && p->slavent != SYS_EDGE && p->slavent != SYS_FACE) return;
  const int kind = side == 1 ? p->mastent : p->slavent;
  FillSide(p, side == 1 ? p->master : p->slave, kind, kind, true, idtran);
  vis_IdTranOrder(idtran);
}

void vis_CPairEdgeIdTran(vis_CPair* p, int side, vis_IdTran* idtran)
{
  const char* fn = "vis_CPairEdgeIdTran";
  if (side != 1 && side != 2) return report(p, fn, SYS_ERROR_ENUM, "");
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  if (side == 1 && p->mastent != SYS_EDGE) return;
  if (side == 2 && p->slavent != SYS_EDGE) return;
  // Rows keep the order of the table's keys, as no sort follows, and FillSide is told not to
  // define a size beforehand.
  FillSide(p, side == 1 ? p->master : p->slave, SYS_EDGE, SYS_EDGE, false, idtran);
}

void vis_CPairNodeIdTran(vis_CPair* p, vis_IdTran* idtran)
{
  int n = 0;
  vsy_IntHashCount(p->slavenodes, &n);
  vis_IdTranDef(idtran, n);
  vis_IdTranSetEntType(idtran, SYS_NODE, 0);
  vsy_IntHashInitIter(p->slavenodes);
  int key = 0, value = 0, k = 0;
  // The hash signals the end of the walk with a value of 0, which no stored node has, since both
  // slave setters insert 1. The ids arrive in the hash's own order, hence the sort after the loop.
  for (;;) {
    vsy_IntHashNextIter(p->slavenodes, &key, &value);
    if (value == 0) break;
    vis_IdTranSetId(idtran, ++k, key);
  }
  vis_IdTranOrder(idtran);
}

void vis_CPairPrint(vis_CPair* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n CPair Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr         = %d\n", p->ierr);
  vsy_CFormatPrint(vsy_GetPrintFile(), " mastent      = %d\n", p->mastent);
  vsy_CFormatPrint(vsy_GetPrintFile(), " slavent      = %d\n", p->slavent);
  vsy_CFormatPrint(vsy_GetPrintFile(), " ctype        = %d\n", p->ctype);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxmastindex = %d\n", p->maxmastindex);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxslavindex = %d\n", p->maxslavindex);
  vsy_CFormatPrint(vsy_GetPrintFile(), " asid         = %d\n", p->asid);
  if (p->name)
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = NULL\n");
  for (int key : TableKeys(p->master))
    vsy_CFormatPrint(vsy_GetPrintFile(), "master elem index= %d, flags= %x\n", key,
                     FindElem(p->master, key)->flags);
  // The slave kind decides how each record is read, as in the slave getters.
  for (int key : TableKeys(p->slave)) {
    if (p->slavent == SYS_NODE)
      vsy_CFormatPrint(vsy_GetPrintFile(), "slave node index= %d, area= %e\n", key,
                       vis_case::Find<NodeEntry>(p->slave, key)->value);
    else
      vsy_CFormatPrint(vsy_GetPrintFile(), "slave elem index= %d, flags= %x\n", key,
                       FindElem(p->slave, key)->flags);
  }
  for (int t = 0; t < kNumValueTypes; ++t) {
    vsy_CFormatPrint(vsy_GetPrintFile(), " %s:", kValueTypes[t].name);
    // A type without a slot or without a stored value is printed as undefined, and its data is not
    // read, since an array may exist that was never filled.
    const ValueSlot* s = p->slotindex[t] > 0 ? &p->slots[p->slotindex[t] - 1] : nullptr;
    if (!s || !s->flag) {
      vsy_CFormatPrint(vsy_GetPrintFile(), " undefined\n");
      continue;
    }
    for (int k = 0; k < p->lengths[t]; ++k) {
      if (kValueTypes[t].datatype == 1)
        vsy_CFormatPrint(vsy_GetPrintFile(), " %d", static_cast<const int*>(s->data)[k]);
      else
        vsy_CFormatPrint(vsy_GetPrintFile(), " %e", static_cast<const double*>(s->data)[k]);
    }
    vsy_CFormatPrint(vsy_GetPrintFile(), "\n");
  }
}

}  // extern "C"

}  // namespace vis_cpair
