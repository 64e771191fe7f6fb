/*
 * Describes small model tables as library datasets and moves their values: coordinate systems, the
 * global property, id tables and sets. Definition and reading are separate steps that meet through
 * a dataset's kind, so order and shape on both sides have to agree; for the global property one
 * table, kGProp, drives definition, reading, load and save. Sets are visited by ascending id,
 * which makes the order of their datasets independent of the hash table. The gather functions
 * return ids or lists for all columns or a chosen few, and vdm_ReadSectionSets checks the caller's
 * space before using them.
 */
#include "vdm/vdm_ModelTables.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Passes a running position q along with the key. The coordinate system datasets are read one at a
// time, and their entries match only because each read walks the unchanged table in the same
// order. The iterator belongs to the table, so visit must not start another walk over it.
template <typename Visit>
void eachCoordSys(vsy_HashTable* table, Visit visit)
{
  vsy_HashTableInitIter(table);
  int q = 0;
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) return;
    visit(q++, key, static_cast<vis_CoordSys*>(data));
  }
}

// Global property datasets: name, kind, stream, storage type, description.
struct GPropSet {
  const char* name;
  // The stream number also indexes the buffers in vdm_DataFunLoadGProp, so it has to stay within 0
  // to 3 and be unique.
  int kind, stream, type;
  const char* description;
};
// In the order Save writes them.
constexpr GPropSet kGProp[] = {
    {"GLOB.T", 1280, 2, 4, "Global Property Real Data"},
    {"GLOB.FLAG.T", 1285, 0, 1, "Global Property Type Flag"},
    {"GLOB.INT.T", 1283, 1, 1, "Global Property Integer Data"},
    {"GLOB.HOL.T", 1284, 3, 3, "Global Property Char Data"},
};

int gpropStreamNum(vis_GProp* p, int stream)
{
  int n = 0;
  vis_GPropStreamNum(p, stream, &n);
  return n;
}

// The id table datasets' name of a dictionary entry.
std::string idTranDatasetName(const char* key, vis_IdTran* t)
{
  // A key ABC gives "ID.[ABC]:E" when the parent type is 4 and "ID.[ABC]:N" otherwise.
  int parent = 0, child = 0;
  vis_IdTranGetEntType(t, &parent, &child);
  return std::string("ID.[") + key + (parent == 4 ? "]:E" : "]:N");
}

// Set ids of a table, ascending.
std::vector<int> sortedSetIds(vsy_HashTable* sets)
{
  std::vector<int> ids;
  int count = 0;
  vsy_HashTableCount(sets, &count);
  if (count <= 0) return ids;
  // A temporary id table does the sorting: the keys go in at positions 1, 2, 3 and so on, are
  // ordered, and are read back. Keys 7, 2, 5 come out as 2, 5, 7. If it cannot be created, the
  // result is empty and no set is visited.
  vis_IdTran* order = vis_IdTranBegin();
  if (!order) return ids;
  vsy_HashTableInitIter(sets);
  for (int i = 1;; ++i) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(sets, &key, &data);
    if (!data) break;
    vis_IdTranSetId(order, i, key);
  }
  vis_IdTranOrder(order);
  int n = 0;
  vis_IdTranInq(order, &n);
  ids.resize(size_t(n));
  for (int i = 1; i <= n; ++i) vis_IdTranGetId(order, i, &ids[size_t(i) - 1]);
  vis_IdTranEnd(order);
  return ids;
}

// The set's user values as attributes, each sized from its own length.
void addUserValues(vdm_Dataset* ds, vis_IdTran* set)
{
  vis_UProp* up = nullptr;
  vis_IdTranGetUProp(set, &up);
  if (!up) return;
  int num = 0;
  vis_UPropGetNum(up, &num);
  for (int id = 1; id <= num; ++id) {
    const int i = id - 1;
    int namelen = 0, ndims = 0, length = 0, dt = 0, datatype = 0;
    // The size queries count values from 0 on top of a negative base, while the getters below take
    // the id counted from 1. For id 3 the name length is asked with -3000000 + 2 = -2999998.
    vis_UPropValueParams(up, -3000000 + i, &namelen, &dt);
    vis_UPropValueParams(up, -2000000 + i, &ndims, &dt);
    vis_UPropValueParams(up, -5000000 + i, &length, &dt);
    if (namelen < 0 || ndims < 0 || length < 0) continue;
    // The extra entries leave room for a terminator and keep the arrays non-empty when a length is
    // 0.
    std::vector<char> name(size_t(namelen) + 2, '\0');
    std::vector<int> dims(size_t(ndims) + 1);
    vis_UPropGetType(up, id, name.data(), dims.data(), &datatype);
    name.back() = '\0';
    if (datatype == 1) {
      std::vector<int> v(size_t(length) + 1);
      vis_UPropValueInteger(up, id, v.data());
      vdm_DatasetAddAttInteger(ds, name.data(), length, v.data());
    } else if (datatype == 2) {
      std::vector<float> v(size_t(length) + 1);
      vis_UPropValueFloat(up, id, v.data());
      vdm_DatasetAddAttFloat(ds, name.data(), length, v.data());
    } else if (datatype == 3) {
      std::vector<char> v(size_t(length) + 1, '\0');
      vis_UPropValueString(up, id, v.data());
      v.back() = '\0';
      vdm_DatasetAddAttString(ds, name.data(), v.data());
    }
  }
}

void defSetDataset(vdm_Library* lib, vis_IdTran* set, int id, const char* base, int kind, int code,
                   const char* description, int rows, bool entity)
{
  int m = 0;
  vis_IdTranCount(set, 1, &m);
  if (m <= 0) return;
  char name[256];
  vsy_CFormatString(name, sizeof name, "%s:%-d", base, id);
  // Each member takes one column of the given number of rows: five members with two rows make a
  // length of 10, while an empty set has already returned without a dataset.
  vdm_Dataset* ds =
      vdm_LibraryDefModelDataset(lib, name, int64_t(rows) * m, rows, m, 1, kind, code, description);
  if (!ds) return;
  char setname[256] = "";
  vis_IdTranGetName(set, setname);
  if (setname[0]) vdm_DatasetAddAttString(ds, "Name", setname);
  // Type and Spec are written only when not zero, so a missing attribute stands for zero; the
  // checksum below is written in either case.
  if (entity) {
    int type = 0, spec = 0;
    vis_IdTranGetType(set, &type);
    if (type) vdm_DatasetAddAttInteger(ds, "Type", 1, &type);
    vis_IdTranGetSpec(set, &spec);
    if (spec) vdm_DatasetAddAttInteger(ds, "Spec", 1, &spec);
  }
  addUserValues(ds, set);
  int sum = 0;
  vis_IdTranCheckSum(set, &sum);
  vdm_DatasetAddAttInteger(ds, "CheckSum", 1, &sum);
}

// The ids are collected before the first call, so no walk over the table is under way while each
// runs.
template <typename Each>
void eachSetAscending(vsy_HashTable* sets, Each each)
{
  for (int id : sortedSetIds(sets)) {
    void* data = nullptr;
    vsy_HashTableLookup(sets, id, &data);
    if (data) each(id, static_cast<vis_IdTran*>(data));
  }
}

}  // namespace

extern "C" {

// dbl changes the storage of CSYS.T alone; types and identifiers are integers either way. The
// kinds given here are the ones vdm_ReadCoordSysDataset tests.
void vdm_LibraryDefCoordSys(vsy_HashTable* coordsys, vdm_Library* library, int dbl)
{
  int n = 0;
  vsy_HashTableCount(coordsys, &n);
  if (n <= 0) return;
  vdm_LibraryDefModelDataset(library, "CSYS.T", 12 * int64_t(n), 12, n, dbl ? 4 : 2, 1100, 2100,
                             "Coordinate System Data");
  vdm_LibraryDefModelDataset(library, "CSYS.TYPE.T", n, 1, n, 1, 1102, 2100,
                             "Coordinate System Type");
  vdm_LibraryDefModelDataset(library, "CSYS.ID.T", n, 1, n, 1, 1101, 2100,
                             "Coordinate System Identifier");
}

// Only the array that fits kind and dbl is touched, with 12 values per system for kind 1100 and
// one for the others. The system at position 2 has its origin at 24 and its axes from 27. Another
// kind writes nothing.
void vdm_ReadCoordSysDataset(vsy_HashTable* coordsys, int kind, int dbl, int* ints, float* floats,
                             double* doubles)
{
  eachCoordSys(coordsys, [&](int q, int key, vis_CoordSys* cs) {
    if (kind == 1100) {
      if (dbl)
        vis_CoordSysGetOriginTriaddv(cs, doubles + 12 * int64_t(q), doubles + 12 * int64_t(q) + 3);
      else
        vis_CoordSysGetOriginTriad(cs, floats + 12 * int64_t(q), floats + 12 * int64_t(q) + 3);
    } else if (kind == 1102) {
      vis_CoordSysInq(cs, &ints[q]);
    } else if (kind == 1101) {
      ints[q] = key;
    }
  });
}

// Each dataset is one entry longer than its stream, for the leading count: 5 real values make a
// length of 6. An empty character stream gets no dataset, while the other three are defined even
// when empty, with length 1.
void vdm_LibraryDefGProp(vis_GProp* gprop, vdm_Library* library)
{
  if (!gprop) return;
  for (const GPropSet& g : kGProp) {
    const int s = gpropStreamNum(gprop, g.stream);
    if (g.stream == 3 && s <= 0) continue;
    vdm_LibraryDefModelDataset(library, g.name, s + 1, 1, s + 1, g.type, g.kind, 2674,
                               g.description);
  }
}

// The array needs the stream's count plus one entries. The character stream goes through ints as
// well, so doubles is used for stream 2 only.
void vdm_ReadGPropDataset(vis_GProp* gprop, int kind, int* ints, double* doubles)
{
  for (const GPropSet& g : kGProp) {
    if (g.kind != kind) continue;
    const int s = gpropStreamNum(gprop, g.stream);
    if (g.stream == 2) {
      doubles[0] = s;
      vis_GPropStreamSave(gprop, 2, doubles + 1);
    } else {
      ints[0] = s;
      vis_GPropStreamSave(gprop, g.stream, ints + 1);
    }
  }
}

// Searches for the real data, because its index is what vdm_DataFunLoadGProp expects.
void vdm_LibraryFindGProp(vdm_Library* library, int* index, int* found)
{
  vdm_LibraryFindModelDataset(library, "GLOB.T", index, found);
}

int vdm_DataFunLoadGProp(vdm_DataFun* df, vdm_Library* library, vis_GProp* gprop, int index)
{
  const char* fn = "vdm_DataFunLoadGProp";
  // Read all present datasets first, then load the streams in their order.
  vdm_ModelBuffer bufs[4];
  // Every buffer is initialised before the first read, so the common release at the end is valid
  // whichever step fails.
  for (vdm_ModelBuffer& b : bufs) vdm_ModelBufferInit(&b);
  int err = 0;
  for (const GPropSet& g : kGProp) {
    vdm_ModelBuffer* b = &bufs[g.stream];
    const int r = g.stream == 2 ? vdm_DataFunReadModelIndex(df, library, index, b, fn)
                                : vdm_DataFunReadModelBuffer(df, library, g.name, b, fn);
    if (r < 0) {
      err = SYS_ERROR_MEMORY;
      break;
    }
    // Only the character stream may be missing; its buffer then stays empty and the load loop
    // passes over it.
    if (r == 0 && g.stream == 3) continue;
    const bool typeok = g.stream == 2 ? b->type == 4 : b->type == 1 || b->type == 3;
    if (r == 0 || !typeok) {
      err = SYS_ERROR_FORMAT;
      vsy_ErrorReport(fn, err, g.name);
      break;
    }
  }
  // Streams are attached by number, 0 to 3, which is not the order of kGProp; that is why the
  // buffers are indexed by stream.
  for (int k = 0; !err && k < 4; ++k) {
    const vdm_ModelBuffer* b = &bufs[k];
    if (k == 3 && b->num == 0) continue;
    int64_t pos = 0;
    int n = 0;
    const void* values = nullptr;
    if (!vdm_ModelStreamNext(b, &pos, &n, &values)) {
      err = SYS_ERROR_FORMAT;
      for (const GPropSet& g : kGProp)
        if (g.stream == k) vsy_ErrorReport(fn, err, g.name);
      break;
    }
    vis_GPropStreamLoad(gprop, k, n, values);
    // A stream the property refuses fails the load: it is not half attached.
    if (const int refused = vis_GPropError(gprop)) {
      err = refused;
      break;
    }
  }
  for (vdm_ModelBuffer& b : bufs) vdm_ModelBufferFree(&b);
  return err;
}

void vdm_DataFunSaveGProp(vdm_DataFun* df, vis_GProp* gprop)
{
  if (!gprop) return;
  vdm_DataFunBeginModelGroup(df, 2674);
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  for (const GPropSet& g : kGProp) {
    const int s = gpropStreamNum(gprop, g.stream);
    if (g.stream == 3 && s <= 0) continue;
    // One buffer serves all streams in turn. A failed allocation leaves the loop by break, so the
    // buffer is still freed and the group closed; datasets written before it remain.
    if (!vdm_ModelBufferAlloc(&b, int64_t(s) + 1, g.type)) {
      vsy_ErrorReport("vdm_DataFunSaveGProp", SYS_ERROR_MEMORY, g.name);
      break;
    }
    vdm_ReadGPropDataset(gprop, g.kind, b.ints, b.doubles);
    vdm_DataFunSaveModelDataset(df, g.name, int64_t(s) + 1, 1, s + 1, g.type, 2674, g.description,
                                b.data);
  }
  vdm_ModelBufferFree(&b);
  vdm_DataFunEndGroup(df);
}

void vdm_LibraryDefIdTranIds(vsy_Dictionary* idtrans, vdm_Library* library)
{
  vsy_DictionaryInitIter(idtrans);
  for (;;) {
    const char* key = nullptr;
    void* data = nullptr;
    vsy_DictionaryNextIter(idtrans, &key, &data);
    if (!data) return;
    vis_IdTran* t = static_cast<vis_IdTran*>(data);
    int n = 0;
    vis_IdTranInq(t, &n);
    if (n <= 0) continue;
    const std::string name = idTranDatasetName(key, t);
    int parent = 0, child = 0;
    vis_IdTranGetEntType(t, &parent, &child);
    vdm_Dataset* ds = vdm_DatasetBegin();
    if (!ds) return;
    vdm_DatasetDef(ds, name.c_str(), n, 1, n, 1);
    vdm_DatasetSetKind(ds, parent == 4 ? 1090 : 1091);
    int comp = 0;
    vis_IdTranGetComp(t, &comp);
    char contents[300];
    char longname[256] = "";
    // The component's long name is preferred; without a component or a description the dictionary
    // key is used, so key ABC gives "ABC Identifier".
    if (comp > 0) vdm_DatasetCompDescription(comp, longname);
    vsy_CFormatString(contents, sizeof contents, "%s Identifier", longname[0] ? longname : key);
    vdm_DatasetAddAttString(ds, "Contents", contents);
    vdm_DatasetAddAttString(ds, "DataType", "Scalar");
    vdm_LibraryAdoptDataset(library, ds);
  }
}

// Recovers the dictionary key from the dataset's components: the name of the first one, or the
// user text when there is none or its code is negative. Returns 0 with ids untouched if no table
// has that key.
int vdm_ReadIdTranDataset(vsy_Dictionary* idtrans, vdm_Dataset* dataset, int* ids)
{
  int ncomp = 0, comps[8] = {};
  char user[256] = "";
  vdm_DatasetGetComponents(dataset, &ncomp, comps, user);
  char key[256] = "";
  if (ncomp > 0 && comps[0] >= 0)
    vdm_DatasetCompName(comps[0], key);
  else
    std::strcpy(key, user);
  void* data = nullptr;
  vsy_DictionaryLookup(idtrans, key, &data);
  if (!data) return 0;
  return vis_IdTranGetAllIds(static_cast<vis_IdTran*>(data), ids);
}

// Needs n + 1 entries: n = 3 gives -1, -1, -1, 0. The gather functions fill offsets only for a
// column request, so entries still at -1 show that no columns were picked.
void vdm_InitOffsets(int64_t* offsets, int n)
{
  for (int i = 0; i < n; ++i) offsets[i] = -1;
  offsets[n > 0 ? n : 0] = 0;
}

// With a request, ids[i] belongs to cols[i], and offsets, which needs ncolreq + 1 entries, counts
// up by one. Columns below 1 and a missing table give id 0, so positions never shift. Without a
// request all ncols ids are returned and offsets is not touched.
int vdm_GatherIdTranIds(vsy_Dictionary* idtrans, const char* name, int ncols, int ncolreq,
                        const int* cols, int* ids, int64_t* offsets)
{
  void* data = nullptr;
  vsy_DictionaryLookup(idtrans, name, &data);
  vis_IdTran* t = static_cast<vis_IdTran*>(data);
  if (ncolreq > 0) {
    for (int i = 0; i < ncolreq; ++i) {
      ids[i] = 0;
      if (t && cols[i] >= 1) vis_IdTranGetId(t, cols[i], &ids[i]);
      offsets[i] = i;
    }
    offsets[ncolreq] = ncolreq;
    return ncolreq;
  }
  for (int i = 1; i <= ncols; ++i) {
    ids[i - 1] = 0;
    if (t) vis_IdTranGetId(t, i, &ids[i - 1]);
  }
  return ncols;
}

// Lists are packed end to end: requested columns with 2, 0 and 3 values give offsets 0, 2, 2, 5,
// so an empty list shows as two equal offsets. A column requested twice is copied twice. Space in
// values is not checked here; the caller has to sum the lengths first.
int vdm_GatherCVectLists(vsy_Dictionary* cvects, const char* name, int ncols, int ncolreq,
                         const int* cols, int* values, int64_t* offsets)
{
  void* data = nullptr;
  vsy_DictionaryLookup(cvects, name, &data);
  vsy_CVect* v = static_cast<vsy_CVect*>(data);
  int64_t at = 0;
  auto put = [&](int col) {
    int n = 0;
    if (v && col >= 1) vsy_CVectNum(v, col, &n);
    if (n > 0) vsy_CVectGet(v, col, &n, values + at);
    at += n > 0 ? n : 0;
  };
  if (ncolreq > 0) {
    for (int i = 0; i < ncolreq; ++i) {
      offsets[i] = at;
      put(cols[i]);
    }
    offsets[ncolreq] = at;
    return ncolreq;
  }
  for (int i = 1; i <= ncols; ++i) put(i);
  return ncols;
}

void vdm_LibraryDefSets(vsy_HashTable* sets, vdm_Library* library, int kind)
{
  if (kind != 1021 && kind != 1019) return;
  const bool nodes = kind == 1021;
  eachSetAscending(sets, [&](int id, vis_IdTran* set) {
    defSetDataset(library, set, id, nodes ? "SET.NODE.T" : "SET.ELEM.T", kind, nodes ? 2113 : 2114,
                  nodes ? "Node Set" : "Element Set", 1, false);
  });
}

void vdm_LibraryDefEntSets(vsy_HashTable* entsets, vdm_Library* library)
{
  eachSetAscending(entsets, [&](int id, vis_IdTran* set) {
    int parent = 0, child = 0;
    vis_IdTranGetEntType(set, &parent, &child);
    // Only sets of element edges or faces are declared. Both share kind 1024, so the dataset name
    // tells them apart.
    if (parent != 4 || (child != 2 && child != 3)) return;
    const bool faces = child == 3;
    defSetDataset(library, set, id, faces ? "SET.ELEM.FACE.T" : "SET.ELEM.EDGE.T", 1024, 2116,
                  faces ? "Element Face Set" : "Element Edge Set", 2, true);
  });
}

// Finds the case or creates and inserts it, so later calls with the same key get the same object
// from the table. The result is null when creation fails.
void vdm_HashTableGetRCase(vsy_HashTable* rcases, int key, vis_RCase** rcase)
{
  void* data = nullptr;
  vsy_HashTableLookup(rcases, key, &data);
  if (!data) {
    data = vis_RCaseBegin();
    if (data) vsy_HashTableInsert(rcases, key, data);
  }
  *rcase = static_cast<vis_RCase*>(data);
}

void vdm_ReadSectionSets(vsy_Dictionary* sects, vsy_Dictionary* lays, int kind, const char* name,
                         int64_t lrec, int numel, int count, const int* cols, int* data,
                         int64_t* layout)
{
  int req = layout && cols && count > 0 ? count : 0;
  if (kind == 5105) {
    if (!sects) return;
    if (req > lrec || numel > lrec) req = 0;
    if (req || numel <= lrec) vdm_GatherIdTranIds(sects, name, numel, req, cols, data, layout);
    return;
  }
  if (kind != 5106 || !lays) return;
  void* found = nullptr;
  vsy_DictionaryLookup(lays, name, &found);
  auto* lists = static_cast<vsy_CVect*>(found);
  auto length = [&](int e) {
    int n = 0;
    if (lists && e >= 1) vsy_CVectNum(lists, e, &n);
    return int64_t(n > 0 ? n : 0);
  };
  // Lengths are summed before copying because the gather does not know lrec. With lists of 2, 0
  // and 3 values and lrec 4, columns 1 and 2 need 2 and fit, though all 5 would not. A request
  // that is too long falls back to all columns, and if those do not fit either, data is left as it
  // was.
  int64_t all = 0, chosen = 0;
  for (int e = 1; e <= numel; ++e) all += length(e);
  for (int i = 0; i < req; ++i) chosen += length(cols[i]);
  if (chosen > lrec) req = 0;
  if (req || all <= lrec) vdm_GatherCVectLists(lays, name, numel, req, cols, data, layout);
}

}  // extern "C"
