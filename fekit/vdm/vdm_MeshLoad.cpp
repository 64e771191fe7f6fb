// The connectivity rebuilt from the mesh datasets of any library, read
// through its operation table. Each dataset is read once, whole, into a
// buffer sized from its own header; what the file claims is checked against
// what the mesh needs before any of it is used.
#include "vdm/vdm_MeshDataset.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset_p.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelDataset_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct QuadReorder {
  int shape, n;
  int table[20];
};

constexpr QuadReorder kQuadReorder[] = {
    {2, 6, {0, 2, 4, 1, 3, 5}},
    {3, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
    {4, 10, {0, 2, 4, 6, 1, 3, 5, 7, 8, 9}},
    {6, 15, {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11, 12, 13, 14}},
    {7, 20, {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 16, 17, 18, 19}},
};

const QuadReorder* quadReorderOf(int shape)
{
  for (const QuadReorder& r : kQuadReorder)
    if (r.shape == shape) return &r;
  return nullptr;
}

// One load: the table, the directory, the caller's name and the first
// failure, and one buffer reused from dataset to dataset (the load's own, or
// one its caller goes on using).
struct MeshLoad {
  vdm_DataFun* df;
  vdm_Library* lib;
  const char* caller;
  int numnode = 0, numelem = 0;
  int err = 0;
  vdm_ModelBuffer own;
  vdm_ModelBuffer& buf;

  MeshLoad(vdm_DataFun* d, vdm_Library* l, const char* c, vdm_ModelBuffer* shared = nullptr)
      : df(d), lib(l), caller(c), buf(shared ? *shared : own)
  {
    vdm_ModelBufferInit(&own);
  }
  ~MeshLoad() { vdm_ModelBufferFree(&own); }
  MeshLoad(const MeshLoad&) = delete;
  MeshLoad& operator=(const MeshLoad&) = delete;

  bool fail(int code, const char* msg)
  {
    if (!err) {
      err = code;
      vsy_ErrorReport(caller, code, msg);
    }
    return false;
  }
  bool exists(const char* name)
  {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(lib, name, 1, &idx, &num);
    return num > 0;
  }
  // 1 read with at least need values, 0 absent; false after a failure.
  bool read(const char* name, int64_t need, bool* found)
  {
    *found = false;
    const int r = vdm_DataFunReadModelBuffer(df, lib, name, &buf, caller);
    if (r < 0) {
      err = err ? err : SYS_ERROR_MEMORY;
      return false;
    }
    if (r == 0) return true;
    *found = true;
    if (buf.num < need) return fail(SYS_ERROR_FORMAT, name);
    if (need > 0 && buf.type != 1 && buf.type != 2 && buf.type != 3 && buf.type != 4)
      return fail(SYS_ERROR_FORMAT, name);
    return true;
  }
  // An integer dataset: four-byte words (storage types 1 and 3).
  bool readInts(const char* name, int64_t need, bool* found)
  {
    if (!read(name, need, found)) return false;
    if (*found && need > 0 && buf.type != 1 && buf.type != 3) return fail(SYS_ERROR_FORMAT, name);
    return true;
  }
};

// work, when given, receives each dataset's values as well (the public loads
// hand their caller's work array); the values are read from the buffer.
bool loadAssoc(MeshLoad& L, vis_Connect* c, const char* name, int enttype, int type, int* work)
{
  if (!name) return true;
  const int num = enttype == SYS_NODE ? L.numnode : L.numelem;
  char dsname[300];
  for (int n = 0;; ++n) {
    if (n == 0)
      vsy_CFormatString(dsname, sizeof dsname, "%s", name);
    else
      vsy_CFormatString(dsname, sizeof dsname, "%s:%d", name, n);
    bool found = false;
    if (!L.readInts(dsname, num, &found)) return false;
    if (!found) return true;
    const int* values = L.buf.ints;
    if (work) std::memcpy(work, values, sizeof(int) * size_t(num));
    if (type == 0 || type == 10 || n == 0) {
      if (enttype == SYS_NODE)
        vis_ConnectSetNodeAssocArray(c, type, num, values);
      else
        vis_ConnectSetElemAssocArray(c, type, num, values);
      continue;
    }
    for (int i = 0; i < num; ++i) {
      if (!values[i]) continue;
      if (enttype == SYS_NODE)
        vis_ConnectAddNodeAssoc(c, type, i + 1, values[i]);
      else
        vis_ConnectAddElemAssoc(c, type, i + 1, values[i]);
    }
  }
}

bool loadEntAssoc(MeshLoad& L, vis_Connect* c, const char* name, int enttype, int type)
{
  if (!name) return true;
  const size_t len = std::strlen(name);
  if (len < 2) return true;
  char base[300];
  vsy_CFormatString(base, sizeof base, "%.*s%s", int(len - 2), name,
                    enttype == SYS_EDGE ? ".ELEM.EDGE.T" : ".ELEM.FACE.T");
  char dsname[320];
  for (int n = 0;; ++n) {
    if (n == 0)
      vsy_CFormatString(dsname, sizeof dsname, "%s", base);
    else
      vsy_CFormatString(dsname, sizeof dsname, "%s:%d", base, n);
    bool found = false;
    if (!L.readInts(dsname, 0, &found)) return false;
    if (!found) return true;
    if (L.buf.num > 0 && L.buf.type != 1 && L.buf.type != 3)
      return L.fail(SYS_ERROR_FORMAT, dsname);
    const int64_t triples = L.buf.num / 3;
    for (int64_t t = 0; t < triples; ++t) {
      const int e = L.buf.ints[3 * t], k = L.buf.ints[3 * t + 1], v = L.buf.ints[3 * t + 2];
      int count = 0;
      if (e >= 1 && e <= L.numelem) vis_ConnectElemNum(c, enttype, e, &count);
      if (k < 1 || k > count) return L.fail(SYS_ERROR_FORMAT, dsname);
      if (n == 0)
        vis_ConnectSetElemEntAssoc(c, type, enttype, e, k, v);
      else
        vis_ConnectAddElemEntAssoc(c, type, enttype, e, k, v);
    }
  }
}

bool loadVectors(MeshLoad& L, vis_Connect* c, int enttype)
{
  const bool faces = enttype == SYS_FACE;
  const char* name = faces ? "ELEM.NORM.FACE.EFN" : "ELEM.TANG.EDGE.EEN";
  const char* index = faces ? "INDX.ELEM.NORM.FACE.T" : "INDX.ELEM.TANG.EDGE.T";
  if (!L.exists(name)) return true;
  // The vectors stay in a buffer of their own while the index is read.
  vdm_ModelBuffer vec;
  vdm_ModelBufferInit(&vec);
  const int r = vdm_DataFunReadModelBuffer(L.df, L.lib, name, &vec, L.caller);
  if (r < 0) return L.fail(SYS_ERROR_MEMORY, name);
  bool ok = true;
  bool found = false;
  if (vec.num > 0 && vec.type != 4) ok = L.fail(SYS_ERROR_FORMAT, name);
  if (ok && !L.readInts(index, 0, &found)) ok = false;
  if (ok && !found) ok = L.fail(SYS_ERROR_FORMAT, index);
  if (ok && L.buf.num > 0 && L.buf.type != 1 && L.buf.type != 3)
    ok = L.fail(SYS_ERROR_FORMAT, index);
  // One (element, face or edge number) pair per column of the index.
  const int64_t pairs = ok ? L.buf.ncol : 0;
  if (ok && (pairs < 0 || 2 * pairs > L.buf.num)) ok = L.fail(SYS_ERROR_FORMAT, index);
  int64_t at = 0;
  for (int64_t i = 0; ok && i < pairs; ++i) {
    const int e = L.buf.ints[2 * i], k = L.buf.ints[2 * i + 1];
    int count = 0;
    if (e >= 1 && e <= L.numelem) vis_ConnectElemNum(c, enttype, e, &count);
    if (k < 1 || k > count) {
      ok = L.fail(SYS_ERROR_FORMAT, index);
      break;
    }
    int shape = 0, maxi = 0, maxj = 0, n = 0;
    vis_ConnectElemTopo(c, enttype, e, k, &shape, &maxi, &maxj);
    vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
    if (n < 0 || 3 * int64_t(n) > vec.num - at) {
      ok = L.fail(SYS_ERROR_FORMAT, name);
      break;
    }
    if (faces)
      vis_ConnectSetElemNormdv(c, e, k, vec.doubles + at);
    else
      vis_ConnectSetElemTangdv(c, e, k, vec.doubles + at);
    at += 3 * int64_t(n);
  }
  vdm_ModelBufferFree(&vec);
  return ok;
}

bool loadTopology(MeshLoad& L, vis_Connect* c)
{
  const int ne = L.numelem;
  if (L.exists("ELEM.MIJK.E") && L.exists("ELEM.SHAP.E")) {
    bool found = false;
    if (!L.readInts("ELEM.SHAP.E", ne, &found)) return false;
    // The shapes wait in a buffer of their own while the orders are read.
    vdm_ModelBuffer shapes;
    vdm_ModelBufferInit(&shapes);
    if (!vdm_ModelBufferAlloc(&shapes, ne, 1)) return L.fail(SYS_ERROR_MEMORY, "ptr_shap");
    std::memcpy(shapes.ints, L.buf.ints, sizeof(int) * size_t(ne));
    bool ok = L.readInts("ELEM.MIJK.E", 3 * int64_t(ne), &found);
    for (int e = 1; ok && e <= ne; ++e) {
      const int* o = L.buf.ints + 3 * int64_t(e - 1);
      vis_ConnectSetTopology(c, e, shapes.ints[e - 1], o[0], o[1], o[2]);
      // The node lists are walked by the topology: one the mesh refuses ends the load.
      if (vis_ConnectError(c)) ok = L.fail(SYS_ERROR_FORMAT, "ELEM.MIJK.E");
    }
    vdm_ModelBufferFree(&shapes);
    return ok;
  }
  bool found = false;
  if (!L.readInts("ELEM.TOPO.E", ne, &found)) return false;
  if (!found) return true;
  for (int e = 1; e <= ne; ++e) {
    const unsigned w = unsigned(L.buf.ints[e - 1]);
    vis_ConnectSetTopology(c, e, int(w >> 28), int((w >> 16) & 0xFFFu), int((w >> 8) & 0xFFu),
                           int(w & 0xFFu));
    if (vis_ConnectError(c)) return L.fail(SYS_ERROR_FORMAT, "ELEM.TOPO.E");
  }
  return true;
}

bool loadNodeLists(MeshLoad& L, vis_Connect* c, int reorder)
{
  int64_t need = 0;
  for (int e = 1; e <= L.numelem; ++e) {
    int n = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    need += n > 0 ? n : 0;
  }
  bool found = false;
  if (!L.readInts("ELEM.NODE.EL", need, &found)) return false;
  if (!found) return L.fail(SYS_ERROR_OPERATION, "No connectivity");
  int64_t at = 0;
  for (int e = 1; e <= L.numelem; ++e) {
    int n = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    if (n <= 0) continue;
    const int* list = L.buf.ints + at;
    at += n;
    if (reorder) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      const QuadReorder* r = maxi == 3 && maxj == 0 && maxk == 0 ? quadReorderOf(shape) : nullptr;
      if (r && r->n == n) {
        int nodes[20];
        vdm_ReorderQuadNodes(shape, list, nodes);
        vis_ConnectSetElemNode(c, e, nodes);
        continue;
      }
    }
    vis_ConnectSetElemNode(c, e, list);
  }
  return true;
}

// The topology and node lists of a mesh whose elements are all of the standard shapes, set a
// run of elements of one shape and orders at a time instead of two calls per element: the
// topology dataset read as the element-by-element load reads it, the node count of every
// element from its shape and orders, then the node lists. *whole is false (and nothing set)
// where an element is of another shape, has orders its shape has no node count for, or is
// one whose nodes the quadratic reordering moves: the element-by-element load serves those.
bool loadElementRuns(MeshLoad& L, vis_Connect* c, int reorder, bool* whole)
{
  *whole = false;
  const int ne = L.numelem;
  const bool orders = L.exists("ELEM.MIJK.E") && L.exists("ELEM.SHAP.E");
  if (!orders && !L.exists("ELEM.TOPO.E")) return true;
  // Shape and orders of every element in one word, as the topology dataset packs them (the
  // orders of the standard shapes are small).
  std::vector<unsigned, vsy_mem::Uncleared<unsigned, true>> topo{};
  topo.resize(size_t(ne));
  bool found = false;
  if (orders) {
    if (!L.readInts("ELEM.SHAP.E", ne, &found)) return false;
    for (int e = 0; e < ne; ++e) topo[size_t(e)] = unsigned(L.buf.ints[e]);
    if (!L.readInts("ELEM.MIJK.E", 3 * int64_t(ne), &found)) return false;
    for (int e = 0; e < ne; ++e) {
      const int shape = int(topo[size_t(e)]), *o = L.buf.ints + 3 * int64_t(e);
      if (shape < 1 || shape > 7 || o[0] < 0 || o[0] > 0xFFF || o[1] < 0 || o[1] > 0xFF ||
          o[2] < 0 || o[2] > 0xFF)
        return true;
      topo[size_t(e)] =
          unsigned(shape) << 28 | unsigned(o[0]) << 16 | unsigned(o[1]) << 8 | unsigned(o[2]);
    }
  } else {
    if (!L.readInts("ELEM.TOPO.E", ne, &found)) return false;
    std::memcpy(topo.data(), L.buf.ints, sizeof(int) * size_t(ne));
  }
  auto shapeOf = [](unsigned w, int* t) {
    t[0] = int(w >> 28), t[1] = int((w >> 16) & 0xFFFu), t[2] = int((w >> 8) & 0xFFu);
    t[3] = int(w & 0xFFu);
  };
  int64_t need = 0;
  for (int e = 0; e < ne; ++e) {
    int t[4], n = 0;
    shapeOf(topo[size_t(e)], t);
    if (t[0] >= 1 && t[0] <= 7) vis_ShapeNumNode(t[0], t[1], t[2], t[3], &n);
    if (n <= 0) return true;
    if (reorder && t[1] == 3 && t[2] == 0 && t[3] == 0 && quadReorderOf(t[0])) return true;
    need += n;
  }
  *whole = true;
  if (!L.readInts("ELEM.NODE.EL", need, &found)) return false;
  if (!found) return L.fail(SYS_ERROR_OPERATION, "No connectivity");
  const char* topology = orders ? "ELEM.MIJK.E" : "ELEM.TOPO.E";
  int64_t at = 0;
  for (int e = 0; e < ne;) {
    int last = e + 1;
    while (last < ne && topo[size_t(last)] == topo[size_t(e)]) ++last;
    int t[4], n = 0;
    shapeOf(topo[size_t(e)], t);
    vis_ShapeNumNode(t[0], t[1], t[2], t[3], &n);
    vis_connect::SetElemRun(c, e + 1, last - e, t[0], t[1], t[2], t[3], L.buf.ints + at);
    // An element the mesh refuses ends the load, as it would element by element.
    if (vis_ConnectError(c)) return L.fail(SYS_ERROR_FORMAT, topology);
    at += int64_t(last - e) * n;
    e = last;
  }
  return true;
}

bool loadCoords(MeshLoad& L, vis_Connect* c)
{
  bool found = false;
  if (!L.read("X.N", 3 * int64_t(L.numnode), &found)) return false;
  if (!found) return L.fail(SYS_ERROR_OPERATION, "No coordinates");
  if (L.buf.type != 2 && L.buf.type != 4) return L.fail(SYS_ERROR_FORMAT, "X.N");
  if (L.buf.type == 2)
    vis_connect::SetCoordsRun(c, 1, L.numnode, L.buf.floats);
  else
    vis_connect::SetCoordsRun(c, 1, L.numnode, L.buf.doubles);
  return true;
}

bool loadParts(MeshLoad& L, vis_Connect* c)
{
  struct {
    const char *ids, *rows;
    int width;
  } kinds[] = {{"PARTNAME.ID.T", "PARTNAME.T", 20}, {"PARTIJK.ID.T", "PARTIJK.T", 3}};
  for (const auto& k : kinds) {
    bool found = false;
    if (!L.readInts(k.ids, 0, &found)) return false;
    if (!found) continue;
    const int np = L.buf.ncol;
    if (np < 0 || L.buf.num < np) return L.fail(SYS_ERROR_FORMAT, k.ids);
    vdm_ModelBuffer ids;
    vdm_ModelBufferInit(&ids);
    if (!vdm_ModelBufferAlloc(&ids, np, 1)) return L.fail(SYS_ERROR_MEMORY, k.ids);
    if (np > 0) std::memcpy(ids.ints, L.buf.ints, sizeof(int) * size_t(np));
    bool ok = L.readInts(k.rows, int64_t(k.width) * np, &found);
    if (ok && !found && np > 0) ok = L.fail(SYS_ERROR_FORMAT, k.rows);
    for (int i = 0; ok && i < np; ++i) {
      const int* row = L.buf.ints + int64_t(k.width) * i;
      if (k.width == 3) {
        vis_ConnectSetPartIJK(c, ids.ints[i], row);
        continue;
      }
      char name[81];
      std::memcpy(name, row, 80);
      name[80] = '\0';
      vis_ConnectSetPartName(c, ids.ints[i], name);
    }
    vdm_ModelBufferFree(&ids);
    if (!ok) return false;
  }
  return true;
}

// The largest of the datasets the mesh load reads whole, as far as the mesh's
// counts need it: the buffer is made for it once, before the first read,
// instead of growing from dataset to dataset into new memory each time.
int64_t largestMeshDataset(const MeshLoad& L)
{
  const int64_t nn = L.numnode, ne = L.numelem;
  const struct {
    const char* name;
    int64_t need;
  } reads[] = {{"X.N", 24 * nn},
               {"ELEM.NODE.EL", 256 * ne},
               {"ELEM.MIJK.E", 12 * ne},
               {"ELEM.TYPE.HOL.E", 8 * ne}};
  int64_t most = 0;
  for (const auto& r : reads) {
    const int64_t bytes = std::min(vdm_model::DatasetBytes(L.lib, r.name), r.need);
    most = std::max(most, bytes);
  }
  return most;
}

// The two element type name words of every element, stored as two whole
// association arrays (types 31 and 32) instead of two stores per element.
bool loadTypeNames(MeshLoad& L, vis_Connect* c)
{
  const int ne = L.numelem;
  bool found = false;
  if (!L.readInts("ELEM.TYPE.HOL.E", 2 * int64_t(ne), &found)) return false;
  if (!found) return true;
  std::vector<int, vsy_mem::Uncleared<int>> words{};
  words.resize(2 * size_t(ne));
  const int* pairs = L.buf.ints;
  for (int e = 0; e < ne; ++e) {
    words[size_t(e)] = pairs[2 * int64_t(e)];
    words[size_t(ne) + size_t(e)] = pairs[2 * int64_t(e) + 1];
  }
  vis_ConnectSetElemAssocArray(c, 31, ne, words.data());
  vis_ConnectSetElemAssocArray(c, 32, ne, words.data() + ne);
  return true;
}

bool loadAll(MeshLoad& L, vis_Connect* c, int reorder)
{
  // Where that room cannot be had, each read still asks for its own.
  vdm_model::BufferReserve(&L.buf, largestMeshDataset(L));
  bool runs = false;
  if (!loadElementRuns(L, c, reorder, &runs)) return false;
  if (!runs && (!loadTopology(L, c) || !loadNodeLists(L, c, reorder))) return false;
  bool found = false;
  if (!L.readInts("ELEM.EIPS.E", L.numelem, &found)) return false;
  // Counts are zero until set: after the first element (which makes the
  // counts' table) only the others need a store.
  for (int e = 1; found && e <= L.numelem; ++e)
    if (e == 1 || L.buf.ints[e - 1] != 0) vis_ConnectSetNumEIP(c, e, L.buf.ints[e - 1]);
  if (!loadTypeNames(L, c)) return false;
  bool ok = true;
  for (int t = 0; ok && t < VIS_NUMASSOC; ++t)
    ok = loadAssoc(L, c, vdm_AssocDatasetName(SYS_ELEM, t), SYS_ELEM, t, nullptr);
  for (int t = 0; ok && t < VIS_NUMASSOC; ++t)
    ok = loadEntAssoc(L, c, vdm_AssocDatasetName(SYS_ELEM, t), SYS_EDGE, t) &&
         loadEntAssoc(L, c, vdm_AssocDatasetName(SYS_ELEM, t), SYS_FACE, t);
  ok = ok && loadVectors(L, c, SYS_FACE) && loadVectors(L, c, SYS_EDGE) && loadCoords(L, c);
  for (int t = 0; ok && t < VIS_NUMASSOC; ++t)
    ok = loadAssoc(L, c, vdm_AssocDatasetName(SYS_NODE, t), SYS_NODE, t, nullptr);
  return ok && loadParts(L, c);
}

// One step of a load on its own, with the library's node and element counts.
template <typename Step>
int loadOne(vdm_DataFun* df, vdm_Library* library, const char* caller, Step step)
{
  MeshLoad L(df, library, caller);
  vdm_DataFunGetNumEntities(df, SYS_NODE, &L.numnode);
  vdm_DataFunGetNumEntities(df, SYS_ELEM, &L.numelem);
  step(L);
  return L.err;
}

}  // namespace

extern "C" {

void vdm_ReorderQuadNodes(int shape, const int* stored, int* nodes)
{
  const QuadReorder* r = quadReorderOf(shape);
  if (!r) return;
  for (int i = 0; i < r->n; ++i) nodes[i] = stored[r->table[i]];
}

int vdm_DataFunLoadNodeAssoc(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                             const char* name, int type, int* work, const char* caller)
{
  return loadOne(df, library, caller,
                 [&](MeshLoad& L) { loadAssoc(L, connect, name, SYS_NODE, type, work); });
}

int vdm_DataFunLoadElemAssoc(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                             const char* name, int type, int* work, const char* caller)
{
  return loadOne(df, library, caller,
                 [&](MeshLoad& L) { loadAssoc(L, connect, name, SYS_ELEM, type, work); });
}

int vdm_DataFunLoadElemEntAssoc(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                                const char* name, int enttype, int type, const char* caller)
{
  return loadOne(df, library, caller,
                 [&](MeshLoad& L) { loadEntAssoc(L, connect, name, enttype, type); });
}

int vdm_DataFunLoadElemNorm(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                            const char* caller)
{
  return loadOne(df, library, caller, [&](MeshLoad& L) { loadVectors(L, connect, SYS_FACE); });
}

int vdm_DataFunLoadElemTang(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                            const char* caller)
{
  return loadOne(df, library, caller, [&](MeshLoad& L) { loadVectors(L, connect, SYS_EDGE); });
}

void vdm_DataFunLoadConnect(vdm_DataFun* df, vdm_Library* library, int precision,
                            vis_Connect** connect, const char* caller, int* ierr, int reorder)
{
  vdm_mesh::LoadConnect(df, library, precision, connect, caller, ierr, reorder, nullptr);
}

}  // extern "C"

namespace vdm_mesh {

void LoadConnect(vdm_DataFun* df, vdm_Library* library, int precision, vis_Connect** connect,
                 const char* caller, int* ierr, int reorder, vdm_ModelBuffer* scratch)
{
  *ierr = 0;
  *connect = nullptr;
  MeshLoad L(df, library, caller, scratch);
  vdm_DataFunGetNumEntities(df, SYS_NODE, &L.numnode);
  if (L.numnode <= 0) {
    L.fail(SYS_ERROR_OPERATION, "No nodes");
    *ierr = L.err;
    return;
  }
  vdm_DataFunGetNumEntities(df, SYS_ELEM, &L.numelem);
  if (L.numelem <= 0) {
    L.fail(SYS_ERROR_OPERATION, "No elements");
    *ierr = L.err;
    return;
  }
  int xtype = 0;
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(library, "X.N", 1, &idx, &num);
  if (num > 0) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(library, idx, &ds);
    if (ds) vdm_DatasetGetType(ds, &xtype);
  }
  const int pre = precision == 2 || (precision == 0 && xtype == 2) ? 2 : 4;
  vis_Connect* c = vis_ConnectBegin();
  if (!c) {
    L.fail(SYS_ERROR_MEMORY, "");
    *ierr = L.err;
    return;
  }
  vis_ConnectPre(c, pre);
  vis_ConnectDef(c, L.numnode, L.numelem);
  if (!loadAll(L, c, reorder)) {
    // A mesh that could not be read whole is not handed out.
    vis_ConnectEnd(c);
    *ierr = L.err;
    return;
  }
  *connect = c;
}

}  // namespace vdm_mesh
