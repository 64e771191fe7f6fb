// Sparse values per element, element face or element edge.
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemDat_p.h"

#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeNorm.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_VHashTable.h"
#include "writers/vis_SDRCLwt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vis_elemdat_file {

// One stored entity: n values per part, each part absent until written.
struct ElemDatEntry {
  int n;
  void* re;
  void* im;
};

}  // namespace vis_elemdat_file

struct vis_ElemDat {
  int ierr;
  int ipre;
  int nument;
  int parenttype, childtype, datatype;
  int complexmode;
  int complex;
  vis_GridFun* gridfun;
  int nval, nent;
  // Entities without a place below: faces, edges and element ids far
  // beyond the declared count; tabled of them are in the table.
  vsy_VHashTable* table;
  int tabled;
  int nrows;
  // Element values in place by element index: the offset of element i+1's
  // values in the pools (-1 absent) and their count, for the first cap
  // elements; the pools hold vcap values each, used of them taken. The
  // imaginary pool exists once an imaginary part was written.
  int declared;
  int cap;
  int64_t* at;
  int* count;
  void* re;
  void* im;
  int64_t used, vcap;
  // Parameters of the node normals: feature angle in degrees, crease and
  // interpolation flags.
  float angle;
  int crease;
  int interp;
};

namespace vis_elemdat_file {
// Helpers of this file only: internal, so that the compiler may inline them.
namespace {

using TopoFn = void (*)(void*, int, int*, int*, int*, int*);
using NumFn = void (*)(void*, int, int, int*);
using ChildTopoFn = void (*)(void*, int, int, int, int*, int*, int*);
using ListFn = void (*)(void*, int, int*, int*);
using ChildListFn = void (*)(void*, int, int, int, int*, int*);

template <typename F>
F Slot(vis_ElemDat* p, int code, void** obj)
{
  if (!p->gridfun) return nullptr;
  vis_GridFunSlot f = nullptr;
  vis_GridFunGet(p->gridfun, code, &f);
  vis_GridFunGetObj(p->gridfun, obj);
  return reinterpret_cast<F>(f);
}

int RowsOf(int datatype)
{
  switch (datatype) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
    case 9:
      return 6;
    case 3:
      return 9;
    case 5:
      return 8;
    default:
      return datatype >= 11 && datatype <= 266 ? datatype - 10 : 0;
  }
}

// Value count of (id, no): nrows, times the entity's node count for
// per-node data.
int CountOf(vis_ElemDat* p, int id, int no)
{
  if (p->childtype == 0) return p->nrows;
  void* obj = nullptr;
  int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0;
  if (p->parenttype == 4) {
    auto f = Slot<TopoFn>(p, 2, &obj);
    if (!f) return 0;
    f(obj, id, &shape, &maxi, &maxj, &maxk);
  } else {
    auto f = Slot<ChildTopoFn>(p, 10, &obj);
    if (!f) return 0;
    f(obj, p->parenttype, id, no, &shape, &maxi, &maxj);
  }
  if (shape < 0) return 0;
  if (shape == 8)
    n = maxi;
  else
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  return p->nrows * n;
}

size_t Width(const vis_ElemDat* p)
{
  return p->ipre == 4 ? sizeof(double) : sizeof(float);
}

void FreeEntry(void* data)
{
  auto* e = static_cast<ElemDatEntry*>(data);
  if (!e) return;
  vsy_Free(e->re);
  vsy_Free(e->im);
  vsy_Free(e);
}

void DropAll(vis_ElemDat* p)
{
  if (p->table) {
    vsy_VHashTableForEach(p->table, FreeEntry);
    vsy_VHashTableClear(p->table);
  }
  vsy_Free(p->at);
  vsy_Free(p->count);
  vsy_Free(p->re);
  vsy_Free(p->im);
  p->at = nullptr;
  p->count = nullptr;
  p->re = p->im = nullptr;
  p->cap = 0;
  p->used = p->vcap = 0;
  p->nval = p->nent = 0;
  p->tabled = 0;
}

// Reads value i of a part in the part's precision.
double Get(const vis_ElemDat* p, const void* a, int i)
{
  if (!a) return 0.0;
  return p->ipre == 4 ? static_cast<const double*>(a)[i] : static_cast<const float*>(a)[i];
}

void Put(const vis_ElemDat* p, void* a, int i, double v)
{
  if (p->ipre == 4)
    static_cast<double*>(a)[i] = v;
  else
    static_cast<float*>(a)[i] = float(v);
}

// One stored entity as the readers and writers see it: its value count
// and its parts (NULL for a part never written).
struct Entity {
  int n = 0;
  void* re = nullptr;
  void* im = nullptr;
};

void* PoolAt(const vis_ElemDat* p, void* pool, int64_t at)
{
  return pool ? static_cast<char*>(pool) + size_t(at) * Width(p) : nullptr;
}

bool InPlace(const vis_ElemDat* p, int id)
{
  return p->parenttype == 4 && id >= 1 && id <= p->cap && p->at[id - 1] >= 0;
}

bool Find(vis_ElemDat* p, int id, int no, Entity* out)
{
  if (InPlace(p, id)) {
    const int64_t at = p->at[id - 1];
    *out = {p->count[id - 1], PoolAt(p, p->re, at), PoolAt(p, p->im, at)};
    return true;
  }
  // Most element data is all in place: an absent element then costs no
  // table lookup.
  if (!p->table || p->tabled == 0) return false;
  const int key[2] = {id, no};
  void* data = nullptr;
  vsy_VHashTableLookup(p->table, key, &data);
  if (!data) return false;
  const auto* e = static_cast<const ElemDatEntry*>(data);
  *out = {e->n, e->re, e->im};
  return true;
}

// Element ids up to the declared count, or not far past what is stored,
// get a place in the index; the index grows by doubling so that elements
// stored one by one cost no copy each.
bool WantsPlace(const vis_ElemDat* p, int id)
{
  if (p->parenttype != 4 || id < 1) return false;
  const int64_t reach =
      std::max<int64_t>({int64_t(p->declared), 2 * int64_t(p->cap), 2 * int64_t(p->nent)}) + 1024;
  return id <= reach;
}

bool GrowIndex(vis_ElemDat* p, int id)
{
  if (id <= p->cap) return true;
  int64_t cap = std::max<int64_t>({int64_t(id), int64_t(p->declared), 2 * int64_t(p->cap)});
  if (cap > INT32_MAX) cap = INT32_MAX;
  auto* at = static_cast<int64_t*>(vsy_Realloc(p->at, sizeof(int64_t) * size_t(cap)));
  if (!at) return false;
  p->at = at;
  auto* count = static_cast<int*>(vsy_Realloc(p->count, sizeof(int) * size_t(cap)));
  if (!count) return false;
  p->count = count;
  for (int64_t i = p->cap; i < cap; ++i) p->at[i] = -1;
  p->cap = int(cap);
  return true;
}

// Room for n more values in every pool there is, and in the imaginary one
// too when im asks for it (made zero for the values already stored).
bool GrowPools(vis_ElemDat* p, int64_t n, bool im)
{
  const size_t w = Width(p);
  if (p->used + n > p->vcap) {
    const int64_t vcap = std::max<int64_t>({p->used + n, 2 * p->vcap, 64});
    void* re = vsy_Realloc(p->re, w * size_t(vcap));
    if (!re) return false;
    p->re = re;
    if (p->im) {
      void* grown = vsy_Realloc(p->im, w * size_t(vcap));
      if (!grown) return false;
      p->im = grown;
    }
    p->vcap = vcap;
  }
  if (im && !p->im && p->vcap > 0) {
    p->im = vsy_Malloc(w * size_t(p->vcap));
    if (!p->im) return false;
    std::memset(p->im, 0, w * size_t(p->used));
  }
  return true;
}

// Element id's entry of n values made in place at the pools' end, its values
// cleared when clear is set (else the caller writes every one); false when
// memory runs out.
bool MakeInPlace(vis_ElemDat* p, int id, int n, bool im, bool clear)
{
  const int64_t size = n > 0 ? n : 0;
  if (!GrowIndex(p, id) || !GrowPools(p, size, im)) return false;
  const size_t bytes = Width(p) * size_t(size);
  if (clear && bytes) std::memset(PoolAt(p, p->re, p->used), 0, bytes);
  if (clear && bytes && p->im) std::memset(PoolAt(p, p->im, p->used), 0, bytes);
  p->at[id - 1] = p->used;
  p->count[id - 1] = n;
  p->used += size;
  p->nval += n;
  p->nent += 1;
  return true;
}

// The entity of (id, no) with the parts asked for, made with n zero values
// when absent; false when memory runs out.
bool Ensure(vis_ElemDat* p, int id, int no, int n, bool re, bool im, Entity* out)
{
  if (Find(p, id, no, out)) {
    if (InPlace(p, id)) {
      if (!im || out->im) return true;
      if (!GrowPools(p, 0, true)) return false;
      return Find(p, id, no, out);
    }
  } else if (WantsPlace(p, id)) {
    if (!MakeInPlace(p, id, n, im, true)) return false;
    return Find(p, id, no, out);
  } else {
    auto* e = static_cast<ElemDatEntry*>(vsy_Malloc(sizeof(ElemDatEntry)));
    if (!e) return false;
    *e = {n, nullptr, nullptr};
    const int key[2] = {id, no};
    vsy_VHashTableInsert(p->table, key, e);
    if (vsy_VHashTableError(p->table)) {
      vsy_Free(e);
      return false;
    }
    p->nval += n;
    p->nent += 1;
    p->tabled += 1;
  }
  const int key[2] = {id, no};
  void* data = nullptr;
  vsy_VHashTableLookup(p->table, key, &data);
  auto* e = static_cast<ElemDatEntry*>(data);
  auto part = [&](void** a) {
    if (*a) return true;
    *a = vsy_Malloc(Width(p) * size_t(e->n > 0 ? e->n : 1));
    if (*a) std::memset(*a, 0, Width(p) * size_t(e->n > 0 ? e->n : 1));
    return *a != nullptr;
  };
  if ((re && !part(&e->re)) || (im && !part(&e->im))) return false;
  *out = {e->n, e->re, e->im};
  return true;
}

// Every stored entity: elements in place by ascending id, then the others.
template <typename F>
void EachEntity(vis_ElemDat* p, F f)
{
  for (int i = 0; i < p->cap; ++i)
    if (p->at[i] >= 0)
      f(i + 1, 1, Entity{p->count[i], PoolAt(p, p->re, p->at[i]), PoolAt(p, p->im, p->at[i])});
  if (!p->table) return;
  vsy_VHashTableInitIter(p->table);
  int key[2];
  void* data = nullptr;
  for (vsy_VHashTableNextIter(p->table, key, &data); data;
       vsy_VHashTableNextIter(p->table, key, &data)) {
    const auto* e = static_cast<const ElemDatEntry*>(data);
    f(key[0], key[1], Entity{e->n, e->re, e->im});
  }
}

template <typename T>
void Store(vis_ElemDat* p, const char* fn, int id, int no, const T* values)
{
  if (id < 1) return vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (!p->gridfun) return vsy_record::report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  if (p->parenttype == 2 || p->parenttype == 3) {
    void* obj = nullptr;
    int count = 0;
    if (auto f = Slot<NumFn>(p, 8, &obj)) f(obj, p->parenttype, id, &count);
    if (no < 1 || no > count) return vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "no= %d", no);
  } else {
    no = 1;
  }
  const int n = CountOf(p, id, no);
  const int mode = p->complexmode;
  const bool re = mode == 1 || mode == 5, im = mode == 3 || mode == 5;
  Entity e;
  if (!Ensure(p, id, no, n, re, im, &e))
    return vsy_record::report(p, fn, SYS_ERROR_MEMORY, "Malloc data pointer");
  // An entity whose topology changed since keeps its first size.
  const int m = n < e.n ? n : e.n;
  for (int i = 0; i < m; ++i) {
    if (mode == 1) Put(p, e.re, i, values[i]);
    if (mode == 3) Put(p, e.im, i, values[i]);
    if (mode == 5) {
      Put(p, e.re, i, values[2 * i]);
      Put(p, e.im, i, values[2 * i + 1]);
    }
  }
  if (im) p->complex = 1;
}

template <typename T>
void Read(vis_ElemDat* p, int id, int no, T* values)
{
  if (p->parenttype == 4) no = 1;
  const int n = CountOf(p, id, no);
  const int mode = p->complexmode;
  const int k = mode == 5 ? 2 * n : n;
  for (int i = 0; i < k; ++i) values[i] = T(0);
  Entity e;
  if (!Find(p, id, no, &e)) return;
  const int m = n < e.n ? n : e.n;
  for (int i = 0; i < m; ++i) {
    if (mode == 1) values[i] = T(Get(p, e.re, i));
    if (mode == 3) values[i] = T(Get(p, e.im, i));
    if (mode == 5) {
      values[2 * i] = T(Get(p, e.re, i));
      values[2 * i + 1] = T(Get(p, e.im, i));
    }
  }
}

// The mesh queries the node normals need, through the grid function.
struct NormalMesh {
  vis_GridFun* g;
  int Faces(int e) const
  {
    int n = 0;
    vis_GridFunElemNum(g, 3, e, &n);
    return n;
  }
};

using Vec3f = float[3];

float Dot3(const float* a, const float* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Unit3(float* v)
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len == 0.0) return;
  for (int k = 0; k < 3; ++k) v[k] = float(v[k] / len);
}

bool FaceInGroup(vis_Group* group, int e, int f)
{
  return !group || (vis_GroupTestIndex(group, e) && vis_GroupTestEntFlag(group, e, f));
}

// Node list and stored normals of one face.
struct FaceNormals {
  int n = 0;
  std::vector<int> nodes;
  std::vector<float> normals;
};

void ReadFace(vis_ElemDat* p, int e, int f, int maxnode, FaceNormals* out)
{
  out->nodes.assign(size_t(maxnode), 0);
  vis_GridFunElemCon(p->gridfun, 3, e, f, &out->n, out->nodes.data());
  if (out->n < 0 || out->n > maxnode) out->n = 0;
  out->normals.assign(size_t(3 * (maxnode > 0 ? maxnode : 1)), 0.0f);
  Read(p, e, f, out->normals.data());
}

void StoreFace(vis_ElemDat* p, int e, int f, const float* normals)
{
  const int mode = p->complexmode;
  p->complexmode = 1;
  Store(p, "vis_ElemDatNormal", e, f, normals);
  p->complexmode = mode;
}

// Replaces the node normals of a face by those interpolated linearly from
// its corner normals.
void InterpolateCorners(vis_ElemDat* p, int e, int f, FaceNormals& face)
{
  int shape = 0, maxi = 0, maxj = 0, nc = 0;
  vis_GridFunElemTopo(p->gridfun, 3, e, f, &shape, &maxi, &maxj);
  // Corners and face nodes both come as positions in the element's list.
  const size_t room = face.nodes.size() > 4 ? face.nodes.size() : 4;
  std::vector<int> corners(room), cnn(room);
  vis_GridFunElemCorn(p->gridfun, 3, e, f, &nc, corners.data());
  if (nc < 3 || nc > 4 || shape == 8) return;
  int n = 0, ncnn = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  vis_GridFunElemCnn(p->gridfun, 3, e, f, &ncnn, cnn.data());
  if (n != face.n || ncnn != n) return;
  std::vector<double> nat(size_t(3 * n));
  vis_ShapeNodeNat(shape, maxi, maxj, 0, nat.data());
  int cpos[4];
  for (int k = 0; k < nc; ++k) {
    cpos[k] = -1;
    for (int q = 0; q < n; ++q)
      if (cnn[size_t(q)] == corners[size_t(k)]) cpos[k] = q;
    if (cpos[k] < 0) return;
  }
  std::vector<float> out(face.normals);
  for (int q = 0; q < n; ++q) {
    double w[4] = {0, 0, 0, 0};
    vis_ShapeFuncSurfdv(1, shape, 2, 2, &nat[size_t(3 * q)], w, nullptr);
    float v[3] = {0, 0, 0};
    for (int k = 0; k < nc; ++k)
      for (int c = 0; c < 3; ++c) v[c] += float(w[k] * face.normals[size_t(3 * cpos[k] + c)]);
    Unit3(v);
    for (int c = 0; c < 3; ++c) out[size_t(3 * q + c)] = v[c];
  }
  face.normals = out;
}

}  // namespace

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vis_ElemDat* vis_ElemDatBegin(void)
{
  auto* p = static_cast<vis_ElemDat*>(vsy_Malloc(sizeof(vis_ElemDat)));
  vis_ElemDatConstruct(p);
  if (p && !p->table) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vis_ElemDatConstruct(vis_ElemDat* p)
{
  if (p) {
    std::memset(p, 0, sizeof *p);
    p->ipre = 2;
    p->complexmode = 1;
    p->angle = 30.0f;
    p->gridfun = nullptr;
    p->table = vsy_VHashTableBegin();
  }
  if (!p || !p->table) vsy_ErrorReport("vis_ElemDatBegin", SYS_ERROR_MEMORY, "Creation Failure");
}

void vis_ElemDatDestruct(vis_ElemDat* p)
{
  DropAll(p);
  vsy_VHashTableEnd(p->table);
  p->table = nullptr;
}

void vis_ElemDatEnd(vis_ElemDat* p)
{
  if (!p) return;
  vis_ElemDatDestruct(p);
  vsy_Free(p);
}

int vis_ElemDatError(vis_ElemDat* p)
{
  return vsy_record::takeError(p);
}

void vis_ElemDatPre(vis_ElemDat* p, int ipre)
{
  if (ipre != 2 && ipre != 4)
    return vsy_record::reportInt(p, "vis_ElemDatPre", SYS_ERROR_VALUE, "ipre= %d", ipre);
  // Stored arrays keep the width they were made with: a change would read
  // them as the other precision.
  if (ipre != p->ipre && p->nent > 0)
    return vsy_record::reportInt(p, "vis_ElemDatPre", SYS_ERROR_OPERATION,
                                 "Values stored, ipre= %d", ipre);
  p->ipre = ipre;
}

void vis_ElemDatGetPre(vis_ElemDat* p, int* ipre)
{
  *ipre = p->ipre;
}

void vis_ElemDatSetObject(vis_ElemDat* p, int objecttype, void* object)
{
  if (objecttype != 2070)
    return vsy_record::reportInt(p, "vis_ElemDatSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  p->gridfun = static_cast<vis_GridFun*>(object);
}

void vis_ElemDatGetObject(vis_ElemDat* p, int objecttype, void** object)
{
  if (objecttype != 2070)
    return vsy_record::reportInt(p, "vis_ElemDatGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  *object = p->gridfun;
}

void vis_ElemDatDef(vis_ElemDat* p, int nument, int parenttype, int childtype, int datatype)
{
  const char* fn = "vis_ElemDatDef";
  if (nument < 1) return vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "nument= %d", nument);
  if (parenttype < 2 || parenttype > 4 || childtype < 0 || childtype > 1) {
    char msg[64];
    std::snprintf(msg, sizeof msg, "parenttype= %d, childtype= %d", parenttype, childtype);
    return vsy_record::report(p, fn, SYS_ERROR_ENUM, msg);
  }
  if (RowsOf(datatype) == 0)
    return vsy_record::reportInt(p, fn, SYS_ERROR_ENUM, "datatype= %d", datatype);
  DropAll(p);
  p->nument = nument;
  p->parenttype = parenttype;
  p->childtype = childtype;
  p->datatype = datatype;
  p->nrows = RowsOf(datatype);
  p->declared = nument;
  // Element values take their place by index: the table only meets ids far
  // past the declared count.
  vsy_VHashTableDef(p->table, 2, parenttype == 4 ? 5 : nument);
  if (const int e = vsy_VHashTableError(p->table)) p->ierr = e;
}

void vis_ElemDatInq(vis_ElemDat* p, int* nument, int* parenttype, int* childtype, int* datatype)
{
  *nument = p->nument;
  *parenttype = p->parenttype;
  *childtype = p->childtype;
  *datatype = p->datatype;
}

void vis_ElemDatSetComplexMode(vis_ElemDat* p, int mode)
{
  p->complexmode = mode;
  if (mode == 3 || mode == 5) p->complex = 1;
}

void vis_ElemDatGetComplexMode(vis_ElemDat* p, int* mode)
{
  *mode = p->complexmode;
}

void vis_ElemDatGetComplex(vis_ElemDat* p, int* flag)
{
  *flag = p->complex;
}

void vis_ElemDatSetData(vis_ElemDat* p, int id, int no, const float* values)
{
  if (id > p->nument) p->nument = id;
  Store(p, "vis_ElemDatSetData", id, no, values);
}

void vis_ElemDatSetDatadv(vis_ElemDat* p, int id, int no, const double* values)
{
  if (id > p->nument) p->nument = id;
  Store(p, "vis_ElemDatSetDatadv", id, no, values);
}

void vis_ElemDatData(vis_ElemDat* p, int id, int no, float* values)
{
  Read(p, id, no, values);
}

void vis_ElemDatDatadv(vis_ElemDat* p, int id, int no, double* values)
{
  Read(p, id, no, values);
}

void vis_ElemDatExist(vis_ElemDat* p, int id, int no, int* flag)
{
  if (p->parenttype == 4) no = 1;
  Entity e;
  *flag = Find(p, id, no, &e) ? 1 : 0;
}

void vis_ElemDatGetNum(vis_ElemDat* p, int* nval, int* nent)
{
  *nval = p->nval;
  *nent = p->nent;
}

void vis_ElemDatClear(vis_ElemDat* p)
{
  DropAll(p);
}

void vis_ElemDatCopy(vis_ElemDat* p, vis_ElemDat* from)
{
  if (p == from) return;
  DropAll(p);
  vis_ElemDatPre(p, from->ipre);
  vis_ElemDatDef(p, from->nument, from->parenttype, from->childtype, from->datatype);
  // The source's count may have been raised by one far id: the copy keeps in
  // place what the source kept in place.
  p->declared = from->cap;
  bool ok = true;
  EachEntity(from, [&](int id, int no, const Entity& e) {
    if (!ok) return;
    Entity c;
    if (!Ensure(p, id, no, e.n, e.re != nullptr, e.im != nullptr, &c)) {
      ok = false;
      return;
    }
    const size_t bytes = Width(from) * size_t(e.n > 0 ? e.n : 0);
    if (bytes && e.re) std::memcpy(c.re, e.re, bytes);
    if (bytes && e.im) std::memcpy(c.im, e.im, bytes);
  });
  if (!ok) return vsy_record::report(p, "vis_ElemDatCopy", SYS_ERROR_MEMORY, "Malloc data pointer");
  p->complex = from->complex;
  p->complexmode = from->complexmode;
  p->angle = from->angle;
  p->crease = from->crease;
  p->interp = from->interp;
}

void vis_ElemDatPrint(vis_ElemDat* p)
{
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n ElemDat Object:\n");
  std::fprintf(f, " ipre     = %d\n", p->ipre);
  std::fprintf(f, " nument   = %d\n", p->nument);
  std::fprintf(f, " enttype  = %d\n", p->parenttype);
  std::fprintf(f, " subtype  = %d\n", p->childtype);
  std::fprintf(f, " datatype = %d\n", p->datatype);
  std::fprintf(f, " nrows    = %d\n", p->nrows);
  std::fprintf(f, "elemdat data\n");
  auto value = [&](const Entity& e, int i) {
    if (p->complex)
      std::fprintf(f, " v= %11.4e %11.4e(i)", Get(p, e.re, i), Get(p, e.im, i));
    else
      std::fprintf(f, " v= %11.4e", Get(p, e.re, i));
  };
  // The grid function writes the entity's present node list, which may be
  // longer than the values kept from its first size.
  int maxnode = 0;
  if (p->gridfun) vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  EachEntity(p, [&](int id, int no, const Entity& e) {
    std::fprintf(f, "element %d\n", id);
    if (p->parenttype == 3) std::fprintf(f, " face %d\n", no);
    if (p->parenttype == 2) std::fprintf(f, " edge %d\n", no);
    if (p->childtype == 0) {
      for (int i = 0; i < e.n; ++i) value(e, i);
      std::fprintf(f, "\n");
      return;
    }
    // Per-node lines: the entity's nodes from the grid function.
    const int nodes = p->nrows > 0 ? e.n / p->nrows : 0;
    const int room = std::max({nodes, maxnode, 1});
    int* list = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(room)));
    int count = 0;
    void* obj = nullptr;
    if (list && p->parenttype == 4) {
      if (auto fn = Slot<ListFn>(p, 3, &obj)) fn(obj, id, &count, list);
    } else if (list) {
      if (auto fn = Slot<ChildListFn>(p, 9, &obj)) fn(obj, p->parenttype, id, no, &count, list);
    }
    for (int q = 0; q < nodes; ++q) {
      std::fprintf(f, "  %10d", list && q < count ? list[q] : 0);
      for (int r = 0; r < p->nrows; ++r) value(e, q * p->nrows + r);
      std::fprintf(f, "\n");
    }
    vsy_Free(list);
  });
}

void vis_ElemDatSetParami(vis_ElemDat* p, int type, int value)
{
  if (type == 2)
    p->crease = value;
  else if (type == 3)
    p->interp = value;
  else
    vsy_record::reportInt(p, "vis_ElemDatSetParami", SYS_ERROR_ENUM, "type= %d", type);
}

void vis_ElemDatSetParamf(vis_ElemDat* p, int type, float value)
{
  if (type != 1)
    return vsy_record::reportInt(p, "vis_ElemDatSetParamf", SYS_ERROR_ENUM, "type= %d", type);
  p->angle = value;
}

void vis_ElemDatNormal(vis_ElemDat* p, vis_Group* group)
{
  const char* fn = "vis_ElemDatNormal";
  if (p->parenttype != 3 || p->datatype != 1)
    return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "");
  if (p->complex)
    return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "Complex data not supported");
  int err = 0;
  if (group && vis_GroupCheckDef(group, p->nument, 4, 3, &err))
    return vsy_record::report(p, fn, SYS_ERROR_VALUE, "");
  if (!p->gridfun) return vsy_record::report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  vis_GridFun* g = p->gridfun;
  const NormalMesh mesh{g};
  int maxnode = 0;
  vis_GridFunMaxElemNode(g, &maxnode);
  if (maxnode < 1) return;
  const int nument = p->nument;

  // Plain unit normals of every face at its nodes.
  {
    std::vector<int> nodes(static_cast<size_t>(maxnode));
    std::vector<float> x(size_t(3 * maxnode)), normals(size_t(3 * maxnode));
    for (int e = 1; e <= nument; ++e) {
      const int nf = mesh.Faces(e);
      for (int f = 1; f <= nf; ++f) {
        if (!FaceInGroup(group, e, f)) continue;
        int n = 0, shape = 0, maxi = 0, maxj = 0;
        vis_GridFunElemCon(g, 3, e, f, &n, nodes.data());
        if (n < 1 || n > maxnode) continue;
        vis_GridFunCoords(g, n, nodes.data(), x.data());
        vis_GridFunElemTopo(g, 3, e, f, &shape, &maxi, &maxj);
        vis_ShapeNodeNormSurf(shape, maxi, maxj, x.data(), normals.data());
        StoreFace(p, e, f, normals.data());
      }
    }
  }
  if (p->childtype == 0 || p->angle == 0.0f) return;
  const double rad = double(p->angle) * 3.141592653589793 / 180.0;
  const float chalf = float(std::cos(rad / 2.0)), cfull = float(std::cos(rad));

  int nn = 0, maxelem = 0;
  vis_GridFunNumber(g, 1, &nn);
  vis_GridFunMaxNodeElem(g, &maxelem);
  auto* sum = static_cast<float*>(vsy_Malloc(sizeof(float) * 3 * (size_t(nn > 0 ? nn : 0) + 1)));
  if (!sum) return vsy_record::report(p, fn, SYS_ERROR_MEMORY, "Malloc node normals");
  std::memset(sum, 0, sizeof(float) * 3 * (size_t(nn > 0 ? nn : 0) + 1));
  auto* around = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(maxelem > 0 ? maxelem : 1)));
  if (!around) {
    vsy_Free(sum);
    return vsy_record::report(p, fn, SYS_ERROR_MEMORY, "Malloc max node elem");
  }
  std::vector<char> summed(size_t(nn) + 1, 0), creased(size_t(nn) + 1, 0);
  auto node = [&](int v) { return v >= 1 && v <= nn; };
  int maxadj = maxelem > 0 ? maxelem : 1;
  std::vector<int> adj, pos(static_cast<size_t>(maxnode));
  FaceNormals face, other;

  // Sums of the face normals at every node, creases of shells left out.
  for (int e = 1; e <= nument; ++e) {
    const int nf = mesh.Faces(e);
    for (int f = 1; f <= nf; ++f) {
      if (!FaceInGroup(group, e, f)) continue;
      ReadFace(p, e, f, maxnode, &face);
      std::vector<char> drop(size_t(face.n), 0);
      if (nf == 1 && p->crease) {
        int ne = 0;
        vis_GridFunElemNum(g, 2, e, &ne);
        for (int ed = 1; ed <= ne; ++ed) {
          int na = 0;
          adj.assign(size_t(nument > maxadj ? nument : maxadj), 0);
          vis_GridFunElemAdj(g, 2, e, ed, &na, adj.data());
          int shells = 0;
          bool solid = false;
          for (int k = 0; k < na && k < int(adj.size()); ++k) {
            const int o = adj[size_t(k)];
            if (group && !vis_GroupTestIndex(group, o)) continue;
            const int of = mesh.Faces(o);
            if (of == 1) ++shells;
            if (of > 1) solid = true;
          }
          if (!solid && shells <= 1) continue;
          int np = 0;
          vis_GridFunElemCnn(g, 2, e, ed, &np, pos.data());
          for (int k = 0; k < np && k < maxnode; ++k) {
            const int q = pos[size_t(k)] - 1;
            if (q < 0 || q >= face.n) continue;
            drop[size_t(q)] = 1;
            if (node(face.nodes[size_t(q)])) creased[size_t(face.nodes[size_t(q)])] = 1;
          }
        }
      }
      for (int q = 0; q < face.n; ++q) {
        const int v = face.nodes[size_t(q)];
        if (drop[size_t(q)] || !node(v)) continue;
        for (int c = 0; c < 3; ++c) sum[3 * v + c] += face.normals[size_t(3 * q + c)];
        summed[size_t(v)] = 1;
      }
    }
  }
  for (int v = 1; v <= nn; ++v)
    if (summed[size_t(v)]) Unit3(sum + 3 * v);

  // Final normals: the node's average where the face agrees with it,
  // otherwise the faces around the node within the feature angle.
  for (int e = 1; e <= nument; ++e) {
    const int nf = mesh.Faces(e);
    for (int f = 1; f <= nf; ++f) {
      if (!FaceInGroup(group, e, f)) continue;
      ReadFace(p, e, f, maxnode, &face);
      std::vector<float> result(face.normals);
      for (int q = 0; q < face.n; ++q) {
        const int v = face.nodes[size_t(q)];
        if (!node(v) || (nf == 1 && creased[size_t(v)])) continue;
        const float* own = &face.normals[size_t(3 * q)];
        float* out = &result[size_t(3 * q)];
        if (Dot3(own, sum + 3 * v) >= chalf) {
          for (int c = 0; c < 3; ++c) out[c] = sum[3 * v + c];
          continue;
        }
        float acc[3] = {own[0], own[1], own[2]};
        int ne = 0;
        vis_GridFunNodeElem(g, v, &ne, around);
        bool done = false;
        for (int k = 0; k < ne && k < maxelem && !done; ++k) {
          const int o = around[k];
          if (group && !vis_GroupTestIndex(group, o)) continue;
          const int of = mesh.Faces(o);
          for (int ff = 1; ff <= of && !done; ++ff) {
            if ((o == e && ff == f) || !FaceInGroup(group, o, ff)) continue;
            ReadFace(p, o, ff, maxnode, &other);
            for (int r = 0; r < other.n && !done; ++r) {
              if (other.nodes[size_t(r)] != v) continue;
              const float* nb = &other.normals[size_t(3 * r)];
              if (Dot3(nb, own) < cfull) continue;
              if (o < e) {
                for (int c = 0; c < 3; ++c) acc[c] = nb[c];
                done = true;
              } else {
                for (int c = 0; c < 3; ++c) acc[c] += nb[c];
              }
            }
          }
        }
        Unit3(acc);
        for (int c = 0; c < 3; ++c) out[c] = acc[c];
      }
      face.normals = result;
      if (p->interp) InterpolateCorners(p, e, f, face);
      StoreFace(p, e, f, face.normals.data());
    }
  }
  vsy_Free(around);
  vsy_Free(sum);
}

void vis_ElemDatIdTran(vis_ElemDat* p, int oper, vis_IdTran* idtran)
{
  if (oper != 1)
    return vsy_record::reportInt(p, "vis_ElemDatIdTran", SYS_ERROR_ENUM, "oper= %d", oper);
  vis_IdTranDef(idtran, 0);
  vis_IdTranSetEntType(idtran, 4, p->parenttype == 4 ? p->childtype : p->parenttype);
  int i = 0;
  EachEntity(p, [&](int id, int no, const Entity&) {
    ++i;
    vis_IdTranSetId(idtran, i, id);
    if (p->parenttype == 2 || p->parenttype == 3) vis_IdTranSetEnt(idtran, i, no);
  });
}

void vis_ElemDatWrite(vis_ElemDat* p, vis_RProp* rprop, int type, const char* path)
{
  const char* fn = "vis_ElemDatWrite";
  if (type != 14) return vsy_record::reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  // The universal-file writer takes states: the values go over into one of the same
  // definition, entity by entity, with the grid function that tells element nodes.
  vis_State* state = vis_StateBegin();
  if (!state) return vsy_record::report(p, fn, SYS_ERROR_MEMORY, "Creation Failure");
  vis_StateSetObject(state, 2070, p->gridfun);
  vis_StateDef(state, p->nument, p->parenttype, p->childtype, p->datatype);
  vis_StateSetComplexMode(state, p->complexmode);
  if (p->parenttype == 4) {
    int ncomp = 0, maxnodes = 1;
    vis_StateGetDeriveNum(state, &ncomp);
    if (p->childtype != 0 && p->gridfun) vis_GridFunMaxElemNode(p->gridfun, &maxnodes);
    std::vector<double> values(size_t(std::max(ncomp, 1)) * size_t(std::max(maxnodes, 1)) * 2);
    for (int id = 1; id <= p->nument; ++id) {
      int exists = 0;
      vis_ElemDatExist(p, id, 0, &exists);
      if (!exists) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_ElemDatDatadv(p, id, 0, values.data());
      vis_StateSetDatadv(state, id, values.data());
    }
  }
  const int code = vis_sdrclwt::WriteStateOnce(state, rprop, path);
  vis_StateEnd(state);
  // The writer has reported a failure; the code stays here as well.
  if (code != 0) p->ierr = code;
}

}  // extern "C"

}  // namespace vis_elemdat_file

namespace vis_elemdat {

bool Reserve(vis_ElemDat* p, int64_t n)
{
  return n <= 0 || vis_elemdat_file::GrowPools(p, n, false);
}

double* PlaceElemdv(vis_ElemDat* p, int id, int n)
{
  using namespace vis_elemdat_file;
  if (p->ipre != 4 || p->complexmode != 1 || p->parenttype != 4 || !p->gridfun || p->im)
    return nullptr;
  if (id < 1 || id > p->declared || n < 0 || (id <= p->cap && p->at[id - 1] >= 0)) return nullptr;
  if (!MakeInPlace(p, id, n, false, false)) return nullptr;
  // As a store of the values would: the count covers every element stored.
  if (id > p->nument) p->nument = id;
  return static_cast<double*>(PoolAt(p, p->re, p->at[id - 1]));
}

}  // namespace vis_elemdat
