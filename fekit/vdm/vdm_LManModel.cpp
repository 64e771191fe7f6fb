// Whole models loaded from and saved into the bound library, and library
// datasets: an empty dataset of a writable library that will hold a
// sub-library (a superelement, remesh, cosimulation or tessellation mesh),
// defined inside a group titled by the kind of mesh it holds.
#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_MeshDataset_p.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelDataset_p.h"
#include "vdm/vdm_ModelFormat_p.h"
#include "vdm/vdm_ModelSave.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CPair.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemDat_p.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kLoadModel = "vdm_LManLoadModel";

int ModelFormat(vdm_LMan* p, const char* name)
{
  return p->ierr = vdm_model::ReportFormat(kLoadModel, name);
}

// One dataset read whole; 1 read with at least min values of the storage
// type (or one of the two), 0 absent, -1 after reporting. The buffer is the
// read's own, or one shared by the reads of a load that follow each other.
struct ModelRead {
  vdm_ModelBuffer own;
  vdm_ModelBuffer& b;
  explicit ModelRead(vdm_ModelBuffer* shared = nullptr) : b(shared ? *shared : own)
  {
    vdm_ModelBufferInit(&own);
  }
  ~ModelRead() { vdm_ModelBufferFree(&own); }
  ModelRead(const ModelRead&) = delete;
  ModelRead& operator=(const ModelRead&) = delete;
  int Read(vdm_LMan* p, vdm_Library* lib, const char* name, int t1, int t2, int64_t min)
  {
    const int got = vdm_DataFunReadModelBuffer(p->datafun, lib, name, &b, kLoadModel);
    if (got < 0) {
      p->ierr = SYS_ERROR_MEMORY;
      return -1;
    }
    if (got == 0) return 0;
    if ((b.type == t1 || b.type == t2) && b.num >= min) return 1;
    ModelFormat(p, name);
    return -1;
  }
};

// A kind's load result: its code goes to the manager.
bool ModelKindLoaded(vdm_LMan* p, int code)
{
  if (code) p->ierr = code;
  return code == 0;
}

// Values per entity of an element system code: entry -v for v from 0 to
// -28; codes below -28 and codes of 0 or more have none.
int OrientationSize(int v)
{
  static const int kSizes[29] = {0, 0, 3, 0, 3, 0, 9, 9, 3, 0, 0, 0, 3, 3, 0,
                                 6, 6, 0, 3, 3, 0, 0, 0, 0, 0, 0, 3, 0, 0};
  return v < 0 && v >= -28 ? kSizes[-v] : 0;
}

// What the element data loads ask of every element, read from the mesh in
// whole arrays once, when first needed, instead of by a call per element and
// dataset: association values by type, node counts, and whether the shape is
// one whose values go straight into the object's room (1) or not (0; -1 not
// asked yet).
struct ElemFacts {
  vis_Connect* c;
  int numelem = 0;
  std::vector<int> assoc[VIS_NUMASSOC];
  std::vector<int> nodes;
  std::vector<signed char> placeable;

  explicit ElemFacts(vis_Connect* connect) : c(connect) { vis_ConnectNumber(c, 4, &numelem); }
  const std::vector<int>& Assoc(int type)
  {
    std::vector<int>& a = assoc[type];
    if (a.empty() && numelem > 0) {
      a.resize(size_t(numelem));
      vis_ConnectElemAssocArray(c, type, a.data());
    }
    return a;
  }
  const std::vector<int>& Nodes()
  {
    if (nodes.empty() && numelem > 0) {
      nodes.resize(size_t(numelem));
      vis_ConnectAllElemNodeSize(c, nodes.data());
    }
    return nodes;
  }
  bool Placeable(int e)
  {
    if (placeable.empty()) placeable.assign(size_t(numelem), -1);
    signed char& known = placeable[size_t(e - 1)];
    if (known < 0) {
      int shape = -1, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      known = shape >= 0 && shape <= 7 ? 1 : 0;
    }
    return known == 1;
  }
};

// The element data object under key, made for all elements when absent.
vis_ElemDat* ElemDatFor(vsy_HashTable* table, int key, int numelem, int pre, int child,
                        int datatype, vis_GridFun* gridfun)
{
  void* data = nullptr;
  vsy_HashTableLookup(table, key, &data);
  if (data) return static_cast<vis_ElemDat*>(data);
  vis_ElemDat* ed = vis_ElemDatBegin();
  if (!ed) return nullptr;
  vis_ElemDatPre(ed, pre);
  vis_ElemDatDef(ed, numelem > 0 ? numelem : 1, 4, child, datatype);
  vis_ElemDatSetObject(ed, 2070, gridfun);
  vsy_HashTableInsert(table, key, ed);
  return ed;
}

// One element data dataset walked element by element: per element (rows
// values) or per element node (rows values per node), stored where keep
// says. False after reporting a dataset shorter than the walk. The walk is
// made on the header first: a dataset none of whose elements is kept is not
// read at all (its object is made all the same, empty).
template <typename Keep>
bool LoadElemArray(vdm_LMan* p, vdm_Library* lib, ElemFacts& facts, vsy_HashTable* table,
                   vis_GridFun* gridfun, ModelRead& r, const char* name, int key, bool pernode,
                   int fixedrows, Keep keep)
{
  int64_t lrec = 0;
  int idst = -1, nrow = 0, type = 0;
  if (!vdm_model::DatasetHeader(lib, name, &idst, &lrec, &nrow, &type)) return true;
  // A header no values can be read for is refused by the read, as it reports it.
  if ((type != 2 && type != 4) || lrec < 0) return r.Read(p, lib, name, 2, 4, 0) == 0;
  const int rows = fixedrows ? fixedrows : nrow;
  if (rows != 1 && rows != 3) {
    ModelFormat(p, name);
    return false;
  }
  const int numelem = facts.numelem;
  const int* nodes = pernode ? facts.Nodes().data() : nullptr;
  auto count = [&](int e) { return int64_t(rows) * (nodes ? nodes[e - 1] : 1); };
  // The walk on the header: the values the elements kept take, up to the first element
  // the dataset is too short for.
  int64_t at = 0, total = 0;
  int last = numelem;
  bool shorter = false, any = false;
  for (int e = 1; e <= numelem; ++e) {
    const int64_t n = count(e);
    if (at + n > lrec) {
      shorter = true;
      last = e - 1;
      break;
    }
    if (keep(e)) {
      any = true;
      total += n;
    }
    at += n;
  }
  // Every value of a dataset of doubles kept (those of elements not kept are none): the
  // values are read straight into the room the element data object makes for them, in
  // the dataset's order, instead of into a buffer and then element by element across.
  const bool direct = type == 4 && total > 0 && total == lrec;
  if (any && !direct) {
    const int got = r.Read(p, lib, name, 2, 4, 0);
    if (got <= 0) return got == 0;
  }
  vis_ElemDat* ed =
      ElemDatFor(table, key, numelem, type, pernode ? 1 : 0, rows == 3 ? 1 : 0, gridfun);
  if (!ed) return ModelKindLoaded(p, SYS_ERROR_MEMORY);
  // Their values' room made once; double values of elements of a standard shape are
  // placed straight into it.
  if (type != 2) vis_elemdat::Reserve(ed, total);
  bool inplace = direct;
  double* first = nullptr;  // where the values placed in one block begin
  at = 0;
  for (int e = 1; e <= last; ++e) {
    const int64_t n = count(e);
    if (!keep(e)) {
      at += n;
      continue;
    }
    if (type == 2) {
      vis_ElemDatSetData(ed, e, 0, r.b.floats + at);
      at += n;
      continue;
    }
    double* to = facts.Placeable(e) ? vis_elemdat::PlaceElemdv(ed, e, int(n)) : nullptr;
    if (inplace && to && (at == 0 || to == first + at)) {
      if (at == 0) first = to;
      at += n;
      continue;
    }
    if (inplace) {
      // Room the object did not give in one block: what was placed is cleared, the
      // dataset read into the buffer and its values set element by element from here.
      inplace = false;
      if (first) std::memset(first, 0, sizeof(double) * size_t(at));
      const int got = r.Read(p, lib, name, 2, 4, 0);
      if (got <= 0) return got == 0;
      if (first) std::memcpy(first, r.b.doubles, sizeof(double) * size_t(at));
    }
    if (to)
      std::memcpy(to, r.b.doubles + at, sizeof(double) * size_t(n));
    else
      vis_ElemDatSetDatadv(ed, e, 0, r.b.doubles + at);
    at += n;
  }
  if (inplace && first) {
    // Cleared first, as a buffer read from the library is: every value stays defined.
    std::memset(first, 0, sizeof(double) * size_t(total));
    vdm_DataFunReadDataset(p->datafun, idst, first);
  }
  if (shorter) {
    ModelFormat(p, name);
    return false;
  }
  return true;
}

bool LoadElemData(vdm_LMan* p, vdm_Library* lib, vis_Connect* c, vsy_HashTable* table,
                  vis_GridFun* gridfun, vdm_ModelBuffer* scratch)
{
  ElemFacts facts(c);
  // One buffer serves every dataset, read one after the other.
  ModelRead r(scratch);
  // The elements whose association value of type passes test; the array is asked for
  // when a dataset is there to be walked.
  auto assocWhere = [&facts](int type, auto test) {
    return [&facts, type, test, a = static_cast<const int*>(nullptr)](int e) mutable {
      if (!a) a = facts.Assoc(type).data();
      return test(a[e - 1]);
    };
  };
  auto assocIs = [&assocWhere](int type, int value) {
    return assocWhere(type, [value](int v) { return v == value; });
  };
  if (p->loadelemdat) {
    const struct {
      const char* name;
      int key, assoc;
    } arrays[] = {{"THICKNESS.EL", 2, 2}, {"OFFSET.EL", 4, 2},      {"FIBERBOT.EL", 6, 2},
                  {"FIBERTOP.EL", 7, 2},  {"OFFSET.VEC.EL", 37, 4}, {"OFFSET.VEC.EL", 37, 9}};
    for (const auto& a : arrays)
      if (!LoadElemArray(p, lib, facts, table, gridfun, r, a.name, a.key, true, 0,
                         assocIs(0, a.assoc)))
        return false;
  }
  if (!LoadElemArray(p, lib, facts, table, gridfun, r, "NORMAL.E", 5, false, 3, assocIs(0, 2)))
    return false;
  auto system = assocWhere(4, [](int v) { return OrientationSize(v) != 0; });
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib, "ERS.VEC.E", 1, &idx, &num);
  // The per-element form wins over the per-element-node one.
  if (num > 0 ? !LoadElemArray(p, lib, facts, table, gridfun, r, "ERS.VEC.E", 28, false, 0, system)
              : !LoadElemArray(p, lib, facts, table, gridfun, r, "ERS.VEC.EL", 28, true, 0, system))
    return false;
  auto material = assocWhere(13, [](int v) { return OrientationSize(v) == 3; });
  if (!LoadElemArray(p, lib, facts, table, gridfun, r, "EMT.VEC.E", 29, false, 3, material))
    return false;
  for (int end : {28, 29}) {
    auto ends = assocWhere(end, [](int v) { return v == -1 || v == -2; });
    if (!LoadElemArray(p, lib, facts, table, gridfun, r, end == 28 ? "ENDA.VEC.E" : "ENDB.VEC.E",
                       end == 28 ? 35 : 36, false, 3, ends))
      return false;
  }
  return true;
}

bool LoadUnits(vdm_LMan* p, vdm_Library* lib, vis_Model* model)
{
  ModelRead types, factors;
  const int t = types.Read(p, lib, "UNITS.TYPE.T", 1, 1, 12);
  if (t <= 0) return t == 0;
  if (factors.Read(p, lib, "UNITS.T", 4, 4, 7) <= 0) {
    if (!p->ierr) ModelFormat(p, "UNITS.T");
    return false;
  }
  vis_Units* units = vis_UnitsBegin();
  if (!units) return ModelKindLoaded(p, SYS_ERROR_MEMORY);
  int k = 0;
  for (int q : {1, 2, 3, 4, 6, 7}) {
    vis_UnitsSetBase(units, q, types.b.ints[k++]);
    vis_UnitsSetConv(units, q, types.b.ints[k++]);
  }
  for (int q = 1; q <= 7; ++q) vis_UnitsSetFactor(units, q, factors.b.doubles[q - 1]);
  vis_ModelSetObject(model, 2640, units);
  return true;
}

bool LoadCoordSys(vdm_LMan* p, vdm_Library* lib, vis_Model* model)
{
  ModelRead data, types, ids;
  const int got = data.Read(p, lib, "CSYS.T", 2, 4, 0);
  if (got <= 0) return got == 0;
  const int n = data.b.ncol;
  if (n < 0 || data.b.nrow != 12 || data.b.num / 12 < n) {
    ModelFormat(p, "CSYS.T");
    return false;
  }
  if (types.Read(p, lib, "CSYS.TYPE.T", 1, 1, n) <= 0 ||
      ids.Read(p, lib, "CSYS.ID.T", 1, 1, n) <= 0) {
    if (!p->ierr) ModelFormat(p, "CSYS.ID.T");
    return false;
  }
  vsy_HashTable* table = vsy_HashTableBegin();
  if (!table) return ModelKindLoaded(p, SYS_ERROR_MEMORY);
  vsy_HashTableDef(table, n);
  for (int i = 0; i < n; ++i) {
    vis_CoordSys* cs = vis_CoordSysBegin();
    if (!cs) break;
    vis_CoordSysDef(cs, types.b.ints[i]);
    if (data.b.type == 4)
      vis_CoordSysSetOriginTriaddv(cs, data.b.doubles + 12 * i, data.b.doubles + 12 * i + 3);
    else
      vis_CoordSysSetOriginTriad(cs, data.b.floats + 12 * i, data.b.floats + 12 * i + 3);
    vsy_HashTableInsert(table, ids.b.ints[i], cs);
  }
  vis_ModelSetHashTable(model, 2100, table);
  return true;
}

// The indices of the datasets matching the pattern.
std::vector<int> ModelSearch(vdm_Library* lib, const char* pattern, int total)
{
  std::vector<int> idx(size_t(total > 0 ? total : 1));
  int num = 0;
  vdm_LibrarySearchDataset(lib, pattern, total, idx.data(), &num);
  idx.resize(size_t(num));
  return idx;
}

bool LoadSets(vdm_LMan* p, vdm_Library* lib, vis_Model* model, int total)
{
  const struct {
    const char* pattern;
    int code;
    bool entity;
  } kinds[] = {
      {"SET.NODE.T*", 2113, false}, {"SET.ELEM.T*", 2114, false}, {"SET.ELEM.*.T*", 2116, true}};
  for (const auto& k : kinds) {
    const std::vector<int> idx = ModelSearch(lib, k.pattern, total);
    if (idx.empty()) continue;
    vsy_HashTable* table = vsy_HashTableBegin();
    if (!table) return ModelKindLoaded(p, SYS_ERROR_MEMORY);
    for (int i : idx) {
      const int code = k.entity ? vdm_DataFunLoadEntSet(p->datafun, lib, table, i)
                                : vdm_DataFunLoadSet(p->datafun, lib, table, i);
      if (!ModelKindLoaded(p, code)) {
        vis_IdTranHashTableEnd(table);
        return false;
      }
    }
    vis_ModelSetHashTable(model, k.code, table);
  }
  return true;
}

template <typename End>
void EndTableWith(vsy_HashTable* t, End end)
{
  std::vector<void*> all;
  int key = 0;
  void* d = nullptr;
  vsy_HashTableInitIter(t);
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d)) all.push_back(d);
  for (void* o : all) end(o);
  vsy_HashTableEnd(t);
}

// A table kind found by its key dataset and loaded whole.
template <typename Load, typename End>
bool LoadTableKind(vdm_LMan* p, vis_Model* model, int code, void (*find)(vdm_Library*, int*, int*),
                   vdm_Library* lib, Load load, End end)
{
  int index = -1, found = 0;
  find(lib, &index, &found);
  if (!found) return true;
  vsy_HashTable* table = vsy_HashTableBegin();
  if (!table) return ModelKindLoaded(p, SYS_ERROR_MEMORY);
  if (!ModelKindLoaded(p, load(table, index))) {
    EndTableWith(table, end);
    return false;
  }
  vis_ModelSetHashTable(model, code, table);
  return true;
}

// A case kind: every key dataset found loaded into one table.
template <typename Load, typename End>
bool LoadCaseKind(vdm_LMan* p, vis_Model* model, int code, vdm_Library* lib, int total,
                  void (*find)(vdm_Library*, int, int*, int*), Load load, End end)
{
  std::vector<int> idx(size_t(total > 0 ? total : 1));
  int num = 0;
  find(lib, total, idx.data(), &num);
  if (num <= 0) return true;
  vsy_HashTable* table = vsy_HashTableBegin();
  if (!table) return ModelKindLoaded(p, SYS_ERROR_MEMORY);
  vsy_HashTableDef(table, num);
  for (int k = 0; k < num; ++k)
    if (!ModelKindLoaded(p, load(p->datafun, lib, table, idx[size_t(k)]))) {
      EndTableWith(table, end);
      return false;
    }
  vis_ModelSetHashTable(model, code, table);
  return true;
}

}  // namespace

extern "C" {

void vdm_LManLoadModel(vdm_LMan* p, vis_Model* model)
{
  if (!model) return vsy_record::report(p, kLoadModel, SYS_ERROR_NULLOBJECT, "Model object");
  vdm_DataFun* df = p->datafun;
  if (!df) return vsy_record::report(p, kLoadModel, SYS_ERROR_NULLOBJECT, "DataFun object");
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(df, &lib);
  int total = 0;
  if (lib) vdm_LibraryGetNumDatasets(lib, &total);
  if (total <= 0) return vsy_record::report(p, kLoadModel, SYS_ERROR_OPERATION, "No datasets");

  {
    ModelRead params;
    const int got = params.Read(p, lib, "PARAMETER.INT.T", 1, 1, 14);
    if (got < 0) return;
    if (got == 1) vis_ModelSetIntParam(model, params.b.ints[13]);
  }

  // One buffer serves the datasets of the mesh and then those of the element data (an
  // array read whole grows it where it must; one every value of which is kept does not
  // use it).
  ModelRead scratch;
  vis_Connect* connect = nullptr;
  if (p->libconnect) {
    vdm_DataFunSetMode(df, 2, p->libconnect);
    vdm_DataFunGetConnect(df, &connect);
  }
  if (!connect) {
    int ierr = 0;
    vdm_mesh::LoadConnect(df, lib, p->connectpre, &connect, kLoadModel, &ierr, p->quadreorder,
                          &scratch.b);
    if (ierr || !connect) {
      p->ierr = ierr ? ierr : SYS_ERROR_OPERATION;
      return;
    }
  }
  vis_ModelSetObject(model, 2080, connect);
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(connect, 1, &numnode);
  vis_ConnectNumber(connect, 4, &numelem);

  int index = -1, found = 0;
  vdm_LibraryFindGProp(lib, &index, &found);
  if (found) {
    vis_GProp* gprop = vis_GPropBegin();
    if (!gprop) return (void)ModelKindLoaded(p, SYS_ERROR_MEMORY);
    if (!ModelKindLoaded(p, vdm_DataFunLoadGProp(df, lib, gprop, index))) {
      vis_GPropEnd(gprop);
      return;
    }
    vis_ModelSetObject(model, 2674, gprop);
  }
  if (!LoadUnits(p, lib, model)) return;

  vis_GridFun* gridfun = vis_GridFunBegin();
  if (!gridfun) return (void)ModelKindLoaded(p, SYS_ERROR_MEMORY);
  vis_ConnectGridFun(connect, gridfun);
  vis_ModelSetObject(model, 2070, gridfun);
  vsy_HashTable* elemdat = vsy_HashTableBegin();
  if (!elemdat) return (void)ModelKindLoaded(p, SYS_ERROR_MEMORY);
  vis_ModelSetHashTable(model, 2540, elemdat);
  const bool elemdata = LoadElemData(p, lib, connect, elemdat, gridfun, &scratch.b);
  // The rest of the model reads small datasets: the large block goes now.
  vdm_ModelBufferFree(&scratch.b);
  if (!elemdata) return;

  if (!LoadCoordSys(p, lib, model)) return;
  if (p->loadsets && !LoadSets(p, lib, model, total)) return;

  auto endM = [](void* o) { vis_MPropEnd(static_cast<vis_MProp*>(o)); };
  auto endE = [](void* o) { vis_EPropEnd(static_cast<vis_EProp*>(o)); };
  auto endA = [](void* o) { vis_ASurfEnd(static_cast<vis_ASurf*>(o)); };
  auto endT = [](void* o) { vis_TCurveEnd(static_cast<vis_TCurve*>(o)); };
  if (!LoadTableKind(
          p, model, 2310, vdm_LibraryFindMProp, lib,
          [&](vsy_HashTable* t, int i) { return vdm_DataFunLoadMProp(df, lib, t, i); }, endM))
    return;
  if (!LoadTableKind(
          p, model, 2300, vdm_LibraryFindEProp, lib,
          [&](vsy_HashTable* t, int i) { return vdm_DataFunLoadEProp(df, lib, t, i); }, endE))
    return;
  if (!LoadTableKind(
          p, model, 2660, vdm_LibraryFindASurf, lib,
          [&](vsy_HashTable* t, int) { return vdm_DataFunLoadASurf(df, lib, t); }, endA))
    return;
  vdm_LibraryFindSProp(lib, &index, &found);
  if (found) {
    vsy_List* list = vsy_ListBegin();
    if (!list) return (void)ModelKindLoaded(p, SYS_ERROR_MEMORY);
    if (!ModelKindLoaded(p, vdm_DataFunLoadSProp(df, lib, list, index))) {
      vsy_ListEnd(list);
      return;
    }
    vis_ModelSetList(model, 2280, list);
  }
  if (!LoadTableKind(
          p, model, 2560, vdm_LibraryFindTCurve, lib,
          [&](vsy_HashTable* t, int i) { return vdm_DataFunLoadTCurve(df, lib, t, i); }, endT))
    return;

  auto endR = [](void* o) { vis_RCaseEnd(static_cast<vis_RCase*>(o)); };
  auto endMC = [](void* o) { vis_MCaseEnd(static_cast<vis_MCase*>(o)); };
  auto endI = [](void* o) { vis_ICaseEnd(static_cast<vis_ICase*>(o)); };
  if (p->loadrcase) {
    if (!LoadCaseKind(p, model, 2330, lib, total, vdm_LibraryFindRCase, vdm_DataFunLoadRCase, endR))
      return;
    if (!LoadCaseKind(p, model, 2550, lib, total, vdm_LibraryFindMCase, vdm_DataFunLoadMCase,
                      endMC))
      return;
  }
  if (!LoadCaseKind(p, model, 2340, lib, total, vdm_LibraryFindICase, vdm_DataFunLoadICase, endI))
    return;
  if (p->loadlcase) {
    // One table for every kind of load, made when the first is found.
    static const int kPairs[][2] = {{1, 3}, {1, 4}, {1, 5}, {1, 6},  {1, 7},  {4, 1},
                                    {4, 2}, {2, 2}, {3, 2}, {2, 5},  {3, 5},  {2, 6},
                                    {3, 6}, {2, 7}, {3, 7}, {2, 1},  {3, 1},  {2, 8},
                                    {3, 8}, {2, 9}, {3, 9}, {2, 10}, {3, 10}, {4, 0}};
    vsy_HashTable* loads = nullptr;
    std::vector<int> idx(static_cast<size_t>(total));
    for (const auto& pair : kPairs) {
      int num = 0;
      vdm_LibraryFindLCase(lib, pair[0], pair[1], total, idx.data(), &num);
      if (num <= 0) continue;
      if (!loads && !(loads = vsy_HashTableBegin()))
        return (void)ModelKindLoaded(p, SYS_ERROR_MEMORY);
      for (int k = 0; k < num; ++k) {
        const int code =
            vdm_DataFunLoadLCase(df, lib, loads, idx[size_t(k)], gridfun, pair[0], pair[1]);
        if (!ModelKindLoaded(p, code)) {
          EndTableWith(loads, [](void* o) { vis_LCaseEnd(static_cast<vis_LCase*>(o)); });
          return;
        }
      }
    }
    if (loads) vis_ModelSetHashTable(model, 2320, loads);
  }
  auto endC = [](void* o) { vis_CPairEnd(static_cast<vis_CPair*>(o)); };
  LoadCaseKind(
      p, model, 2600, lib, total, vdm_LibraryFindCPair,
      [&](vdm_DataFun* d, vdm_Library* l, vsy_HashTable* t, int i) {
        return vdm_DataFunLoadCPair(d, l, t, i, gridfun);
      },
      endC);
}

void vdm_LManSaveModel(vdm_LMan* p, vis_Model* model)
{
  static const char* const fn = "vdm_LManSaveModel";
  vdm_DataFun* df = p->datafun;
  if (!df) return vsy_record::report(p, fn, SYS_ERROR_NULLOBJECT, "DataFun object");
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(df, &lib);
  char path[1024] = "";
  int libtype = 0;
  if (lib) vdm_LibraryInq(lib, path, &libtype);
  if (libtype == 1 || libtype == 54 || libtype == 55) {
    int ierr = 0;
    vdm_DataFunSaveModel(model, p->savemodelpre, p->casegroups, df, fn, &ierr);
    if (ierr) p->ierr = ierr;
    return;
  }
  static const int kWriters[] = {8,  9,  10, 11, 12, 13, 14, 16, 18, 20, 21,
                                 22, 23, 25, 26, 28, 30, 40, 41, 56, 57};
  for (int t : kWriters)
    if (libtype == t) return vdm_DataFunWriteModel(df, model);
  vsy_record::report(p, fn, SYS_ERROR_OPERATION, "Library type not writeable");
}

void vdm_LManMakeLibDataset(vdm_LMan* p, const char* name, int* idst)
{
  char root[256], user[256], qual[256];
  int hist = 0, iroot = 0, ncomp = 0, comps[VDM_DATASET_MAXCOMP] = {}, imag = 0, section = 0;
  int enttype = 0, subtype = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetParseName(name, root, &hist, &iroot, &ncomp, comps, user, &imag, &section, qual,
                       &enttype, &subtype, &id1, &id2, &id3);
  if (enttype != 6002)
    return vsy_record::report(p, "vdm_LManMakeLibDataset", SYS_ERROR_OPERATION,
                              "Dataset not Library type");
  static const struct {
    const char* root;
    const char* title;
  } kTitles[] = {{"SEMESH", "Superelement Mesh Library"},
                 {"REMESH", "Remesh Library"},
                 {"COMESH", "Cosimulation Mesh Library"},
                 {"GEOMESH", "Geometry Tesselation Mesh Library"}};
  const char* title = "Unknown Library";
  for (const auto& t : kTitles)
    if (std::strcmp(root, t.root) == 0) title = t.title;
  vdm_DataFunBeginGroup(p->datafun, title);
  vdm_DataFunDefDataset(p->datafun, name, 0, 0, 0, 0, idst);
  vdm_DataFunEndGroup(p->datafun);
}

}  // extern "C"
