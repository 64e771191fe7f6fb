// Saving a whole model as model datasets of a writable library.
#include "vdm/vdm_ModelSave.h"

#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_MemUtil.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Length of both parameter datasets, where a value is known by its position alone; slots this save
// does not fill stay zero.
constexpr int kParamWords = 200;
// Every node and element table the mesh declaration knows, coordinates in
// single or double precision by the flag 0x10.
constexpr int kSaveNodeFlags = 0x1 | 0x2 | 0x100 | 0x400 | 0x800;
// The 0x10 here is an element flag, unrelated to the node flag 0x10, which SaveMesh adds only when
// coordinates are saved in double precision.
constexpr int kSaveElemFlags = 0x1 | 0x4 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400 | 0x1000 |
                               0x4000 | 0x40000 | 0x80000 | 0x100000 | 0x200000 | 0x400000 |
                               0x800000;

vsy_HashTable* ModelTable(vis_Model* m, int code)
{
  vsy_HashTable* t = nullptr;
  vis_ModelGetHashTable(m, code, &t);
  return t;
}

// Copies the attributes of a declared header onto dataset idst.
void SaveCopyAttributes(vdm_DataFun* df, int idst, vdm_Dataset* ds)
{
  int num = 0;
  vdm_DatasetGetNumAttributes(ds, &num);
  for (int a = 0; a < num; ++a) {
    vdm_Attribute* att = nullptr;
    vdm_DatasetGetAttribute(ds, a, &att);
    if (!att) continue;
    char name[256] = "";
    int length = 0, type = 0;
    vdm_AttributeInq(att, name, &length, &type);
    // Zeroed bytes aligned to 8 take an integer, real or text value alike; length and type travel
    // with them, so the copy needs no case per type.
    alignas(8) unsigned char value[264] = {};
    vdm_AttributeValue(att, value);
    vdm_DataFunSetAttribute(df, idst, name, length, type, value);
  }
}

// The mesh datasets as a reader library declares and fills them, written
// through the table; the parameters and element data arrays are written by
// their own steps.
int SaveMesh(vdm_DataFun* df, vis_Connect* connect, int dbl, const char* caller)
{
  // The scratch library holds only declarations: vdm_LibraryDefConnect settles names, shapes,
  // types and attributes, and the loop then reads each declared table from the mesh and writes it
  // through df.
  vdm_Library* scratch = vdm_LibraryBegin();
  if (!scratch) return SYS_ERROR_MEMORY;
  vdm_LibraryDef(scratch, "", 55);
  vdm_LibraryDefConnect(connect, scratch, kSaveNodeFlags | (dbl ? 0x10 : 0), kSaveElemFlags);
  int num = 0, code = 0;
  vdm_LibraryGetNumDatasets(scratch, &num);
  std::vector<unsigned char> bytes;
  for (int i = 0; i < num && !code; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(scratch, i, &ds);
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, kind = 0, size = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    vdm_DatasetGetKind(ds, &kind);
    if (kind == 1012 || kind == 1013 || kind == 1018 || (kind >= 1050 && kind <= 1055) ||
        kind == 1061)
      continue;
    vsy_DataTypeSize(type, &size);
    try {
      // Eight spare bytes keep the buffer non-empty for a dataset without records, and the zero
      // fill keeps out values of the previous one. A table of 30 doubles takes 30 * 8 + 8 = 248
      // bytes.
      bytes.assign(size_t(lrec) * size_t(size) + 8, 0);
    } catch (...) {
      code = SYS_ERROR_MEMORY;
      vsy_ErrorReport(caller, code, name);
      break;
    }
    vdm_ModelBuffer b;
    vdm_ModelBufferInit(&b);
    // The view only lends the vector's bytes to the typed pointers of b; the vector stays the
    // owner, so b is not freed.
    vdm_ModelBufferView(&b, bytes.data(), lrec, type);
    vdm_ReadConnectDataset(connect, kind, dbl, b.ints, b.floats, b.doubles, lrec);
    int idst = -1;
    vdm_DataFunDefDataset(df, name, lrec, nrow, ncol, type, &idst);
    // A refused definition leaves idst at -1; this dataset is dropped and the save goes on with
    // the next.
    if (idst < 0) continue;
    SaveCopyAttributes(df, idst, ds);
    if (lrec > 0) vdm_DataFunWriteDataset(df, idst, bytes.data());
  }
  vdm_LibraryEnd(scratch);
  return code;
}

// Quantity 5 is saved with a factor only, so the two loops differ. The code pairs are stored
// without a gap: quantity 4 fills codes[6] and codes[7], quantity 6 follows at codes[8].
void SaveUnits(vdm_DataFun* df, vis_Units* units)
{
  int codes[12] = {};
  double factors[7] = {};
  int k = 0;
  for (int q : {1, 2, 3, 4, 6, 7}) {
    vis_UnitsGetBase(units, q, &codes[k++]);
    vis_UnitsGetConv(units, q, &codes[k++]);
  }
  for (int q = 1; q <= 7; ++q) vis_UnitsGetFactor(units, q, &factors[q - 1]);
  vdm_DataFunBeginModelGroup(df, 2640);
  vdm_DataFunSaveModelDataset(df, "UNITS.TYPE.T", 12, 12, 1, 1, 2640, "Units Type", codes);
  vdm_DataFunSaveModelDataset(df, "UNITS.T", 7, 7, 1, 4, 2640, "Units Real Data", factors);
  vdm_DataFunEndGroup(df);
}

// One pass fills three arrays in the same order, so entry i of each describes the same system. A
// system takes 12 doubles, the origin and then nine axis values. An empty table returns before the
// group is opened.
void SaveCoordSys(vdm_DataFun* df, vsy_HashTable* table)
{
  int n = 0;
  vsy_HashTableCount(table, &n);
  if (n <= 0) return;
  std::vector<double> data;
  std::vector<int> types, ids;
  int key = 0;
  void* obj = nullptr;
  vsy_HashTableInitIter(table);
  for (vsy_HashTableNextIter(table, &key, &obj); obj; vsy_HashTableNextIter(table, &key, &obj)) {
    auto* cs = static_cast<vis_CoordSys*>(obj);
    double origin[3] = {}, axes[9] = {};
    int type = 0;
    vis_CoordSysInq(cs, &type);
    vis_CoordSysGetOriginTriaddv(cs, origin, axes);
    data.insert(data.end(), origin, origin + 3);
    data.insert(data.end(), axes, axes + 9);
    types.push_back(type);
    ids.push_back(key);
  }
  n = int(ids.size());
  vdm_DataFunBeginModelGroup(df, 2100);
  vdm_DataFunSaveModelDataset(df, "CSYS.T", 12 * int64_t(n), 12, n, 4, 2100,
                              "Coordinate System Data", data.data());
  vdm_DataFunSaveModelDataset(df, "CSYS.ID.T", n, 1, n, 1, 2100, "Coordinate System Identifier",
                              ids.data());
  vdm_DataFunSaveModelDataset(df, "CSYS.TYPE.T", n, 1, n, 1, 2100, "Coordinate System Type",
                              types.data());
  vdm_DataFunEndGroup(df);
}

// The first integer of a set value of integer type, else 0.
int SPropFirstInteger(vis_SProp* sp, int type)
{
  int flag = 0, length = 0, datatype = 0;
  vis_SPropValueFlag(sp, type, &flag);
  vis_SPropValueParams(sp, type, &length, &datatype);
  // The value must be set, be an integer and have at least one entry. The read fetches all of it,
  // so the vector needs the full length although only v[0] is returned.
  if (!flag || datatype != 1 || length < 1) return 0;
  std::vector<int> v(static_cast<size_t>(length));
  vis_SPropValueInteger(sp, type, v.data());
  return v[0];
}

// Values per location of a data type; 0 marks a type that cannot be laid out and makes SaveElemDat
// skip the array. Codes 11 to 266 carry their own count: 11 gives 1, 266 gives 256.
int DataTypeComponents(int datatype)
{
  static const int kCounts[10] = {1, 3, 6, 9, 0, 8, 0, 0, 0, 6};
  if (datatype >= 0 && datatype < 10) return kCounts[datatype];
  return datatype >= 11 && datatype <= 266 ? datatype - 10 : 0;
}

// One element data array: per element or per element node values of every
// element of the object, in its own precision (or in single precision when
// single is set).
void SaveElemDat(vdm_DataFun* df, vis_Connect* connect, vis_ElemDat* ed, const char* name,
                 const char* description, bool single)
{
  int pre = 2, n = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatGetPre(ed, &pre);
  vis_ElemDatInq(ed, &n, &parent, &child, &datatype);
  const int c = DataTypeComponents(datatype);
  if (n <= 0 || c == 0) return;
  if (single) pre = 2;
  // One location per element is the default; data with a child entity replaces it by the element's
  // node count. With 3 components and elements of 4 and 8 nodes, total is 12 + 24 = 36 and the
  // second element starts at 12.
  std::vector<int> nodes(size_t(n), 1);
  int64_t total = 0;
  for (int e = 1; e <= n; ++e) {
    if (child != 0) vis_ConnectElemNodeSize(connect, e, &nodes[size_t(e - 1)]);
    total += int64_t(c) * nodes[size_t(e - 1)];
  }
  std::vector<float> f(pre == 2 ? size_t(total) : 0);
  std::vector<double> d(pre == 2 ? 0 : size_t(total));
  int64_t at = 0;
  for (int e = 1; e <= n; ++e) {
    if (pre == 2)
      vis_ElemDatData(ed, e, 0, f.data() + at);
    else
      vis_ElemDatDatadv(ed, e, 0, d.data() + at);
    at += int64_t(c) * nodes[size_t(e - 1)];
  }
  // The shape passed is c by n even for node values, where total can exceed c * n, so the length
  // cannot be derived from rows and columns.
  vdm_DataFunSaveModelDataset(
      df, name, total, c, n, pre == 2 ? 2 : 4, 2540, description,
      pre == 2 ? static_cast<const void*>(f.data()) : static_cast<const void*>(d.data()));
}

void SaveElemData(vdm_DataFun* df, vis_Connect* connect, vsy_HashTable* table)
{
  int count = 0;
  vsy_HashTableCount(table, &count);
  if (count == 0) return;
  vdm_DataFunBeginModelGroup(df, 2540);
  // Arrays are written in this order. The first entry has no fixed name because that depends on
  // whether its data is per element or per element node.
  const struct {
    int key;
    const char* name;
    const char* description;
  } arrays[] = {{28, nullptr, "Element System Data"},
                {29, "EMT.VEC.E", "Element Material System Data"},
                {2, "THICKNESS.EL", "Element Node Thickness"},
                {4, "OFFSET.EL", "Element Node Offset"},
                {6, "FIBERBOT.EL", "Element Node Bottom Fiber"},
                {7, "FIBERTOP.EL", "Element Node Top Fiber"},
                {37, "OFFSET.VEC.EL", "Element Node Offset Vector"},
                {5, "NORMAL.E", "Element Normal Vector"},
                {35, "ENDA.VEC.E", "Element End A Vector"},
                {36, "ENDB.VEC.E", "Element End B Vector"}};
  for (const auto& a : arrays) {
    void* data = nullptr;
    vsy_HashTableLookup(table, a.key, &data);
    if (!data) continue;
    auto* ed = static_cast<vis_ElemDat*>(data);
    const char* name = a.name;
    if (!name) {
      int n = 0, parent = 0, child = 0, datatype = 0;
      vis_ElemDatInq(ed, &n, &parent, &child, &datatype);
      name = child ? "ERS.VEC.EL" : "ERS.VEC.E";
    }
    SaveElemDat(df, connect, ed, name, a.description, a.key == 28);
  }
  vdm_DataFunEndGroup(df);
}

}  // namespace

extern "C" {

// The steps share df and its current group, so a step has to close what it opens before the next
// one starts. Once the mesh object is found, only a failure in SaveMesh ends the save early; no
// result of the other writers is examined here.
void vdm_DataFunSaveModel(vis_Model* model, int precision, int groupflag, vdm_DataFun* df,
                          const char* caller, int* ierr)
{
  *ierr = 0;
  vdm_DataFunBeginGroup(df, "Model");
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  auto* connect = static_cast<vis_Connect*>(obj);
  if (!connect) {
    *ierr = SYS_ERROR_NULLOBJECT;
    return vsy_ErrorReport(caller, *ierr, "Connect object");
  }
  int numnode = 0, numelem = 0, dim = 0, param = 0;
  vis_ConnectNumber(connect, 1, &numnode);
  vis_ConnectNumber(connect, 4, &numelem);
  vis_ConnectDimension(connect, &dim);
  vis_ModelGetIntParam(model, &param);

  int words[kParamWords] = {};
  words[0] = numnode;
  words[1] = numelem;
  words[2] = dim;
  if (dim == 2) words[10] = 3;
  words[13] = param;
  int hol[kParamWords] = {};
  // Text is kept in integer words: nine characters are copied without a terminator, and the zeroed
  // rest of the array ends them.
  std::memcpy(hol, "QOZ Model", 9);
  vdm_DataFunBeginGroup(df, "Parameters");
  // The index stays in use after the group is closed, because the solution property step writes
  // this dataset a second time. If it is still -1, both writes are skipped.
  int iparam = -1;
  vdm_DataFunDefDataset(df, "PARAMETER.INT.T", kParamWords, 1, kParamWords, 1, &iparam);
  if (iparam >= 0) {
    vdm_DataFunSetAttribute(df, iparam, "Model", 0, 3, "Parameters");
    vdm_DataFunSetAttribute(df, iparam, "Description", 0, 3, "Model Integer Parameters");
    vdm_DataFunWriteDataset(df, iparam, words);
  }
  int ihol = -1;
  vdm_DataFunDefDataset(df, "PARAMETER.HOL.T", kParamWords, 1, kParamWords, 3, &ihol);
  if (ihol >= 0) {
    vdm_DataFunSetAttribute(df, ihol, "Model", 0, 3, "Parameters");
    vdm_DataFunSetAttribute(df, ihol, "Description", 0, 3, "Model Hollerith Parameters");
    vdm_DataFunWriteDataset(df, ihol, hol);
  }
  vdm_DataFunEndGroup(df);

  obj = nullptr;
  vis_ModelGetObject(model, 2640, &obj);
  if (obj) SaveUnits(df, static_cast<vis_Units*>(obj));
  // Reset before the query, so that the units object is not taken for a global property when the
  // model has none.
  obj = nullptr;
  vis_ModelGetObject(model, 2674, &obj);
  if (obj) vdm_DataFunSaveGProp(df, static_cast<vis_GProp*>(obj));
  if (vsy_HashTable* t = ModelTable(model, 2100)) SaveCoordSys(df, t);

  int pre = 0;
  vis_ConnectGetPre(connect, &pre);
  // An explicit precision wins over the mesh's own: 4 gives double, 2 gives single. With 0 the
  // mesh decides, and only its precision 2 gives single.
  const int dbl = precision == 4 || (precision == 0 && pre != 2) ? 1 : 0;
  vdm_DataFunBeginModelGroup(df, 2080);
  *ierr = SaveMesh(df, connect, dbl, caller);
  vdm_DataFunEndGroup(df);
  if (*ierr) {
    // The mesh group is already closed above; this closes "Model", so a failed mesh leaves no
    // group open.
    vdm_DataFunEndGroup(df);
    return;
  }

  if (vsy_HashTable* t = ModelTable(model, 2540)) SaveElemData(df, connect, t);
  if (vsy_HashTable* t = ModelTable(model, 2113)) vdm_DataFunSaveSets(df, t, numnode, 1021);
  if (vsy_HashTable* t = ModelTable(model, 2114)) vdm_DataFunSaveSets(df, t, numelem, 1019);
  if (vsy_HashTable* t = ModelTable(model, 2116)) vdm_DataFunSaveEntSets(df, t);
  if (vsy_HashTable* t = ModelTable(model, 2310)) vdm_DataFunSaveMProp(df, t);
  if (vsy_HashTable* t = ModelTable(model, 2300)) vdm_DataFunSaveEProp(df, t);
  if (vsy_HashTable* t = ModelTable(model, 2660)) vdm_DataFunSaveASurf(df, t);
  vsy_List* sprops = nullptr;
  vis_ModelGetList(model, 2280, &sprops);
  if (sprops) {
    vdm_DataFunSaveSProp(df, sprops);
    // The first solution property's analysis settings go into the
    // parameters too.
    void* first = nullptr;
    vsy_ListGet(sprops, 1, &first);
    if (first && iparam >= 0) {
      auto* sp = static_cast<vis_SProp*>(first);
      int type = 0;
      vis_SPropInq(sp, &type);
      void* second = nullptr;
      // After a first property of type 1, the type recorded is that of the second, if there is
      // one; slots 8 and 11 still come from the first. Types 1 then 4 store 4 in words[9], type 1
      // alone stores 1.
      if (type == 1) vsy_ListGet(sprops, 2, &second);
      if (second) vis_SPropInq(static_cast<vis_SProp*>(second), &type);
      words[8] = SPropFirstInteger(sp, 0);
      words[9] = type;
      words[11] = SPropFirstInteger(sp, 16);
      // The whole array is written again, so words must still hold the counts and dimension of the
      // first write.
      vdm_DataFunWriteDataset(df, iparam, words);
    }
  }
  if (vsy_HashTable* t = ModelTable(model, 2560)) vdm_DataFunSaveTCurve(df, t);
  if (vsy_HashTable* t = ModelTable(model, 2330)) vdm_DataFunSaveRCase(df, t, groupflag, numnode);
  if (vsy_HashTable* t = ModelTable(model, 2340)) vdm_DataFunSaveICase(df, t, groupflag, numnode);
  if (vsy_HashTable* t = ModelTable(model, 2550)) vdm_DataFunSaveMCase(df, t, groupflag);
  if (vsy_HashTable* t = ModelTable(model, 2320))
    vdm_DataFunSaveLCase(df, t, groupflag, numnode, numelem);
  if (vsy_HashTable* t = ModelTable(model, 2600)) vdm_DataFunSaveCPair(df, t, numnode, numelem);
  vdm_DataFunEndGroup(df);
}

void vdm_SaveConnectNative(vis_Connect* connect, const char* path)
{
  // A model that holds the mesh alone, saved into a new native library; the failures on
  // the way are reported by the calls that meet them. The mesh stays the caller's.
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, VIS_CONNECT, connect);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NatLib* lib = vdm_NatLibBegin();
  // Ties the operation table to the native library, so it comes before the status, open and save
  // calls that go through df.
  vdm_NatLibDataFun(lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, path, 1);
  vdm_LManSaveModel(lman, model);
  // The table is closed while the library behind it still exists; only then are the two released,
  // and the manager that was handed df goes last.
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  vis_ModelEnd(model);
  vdm_LManEnd(lman);
}

}  // extern "C"
