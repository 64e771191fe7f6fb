// Face normals and edge tangents of the elements of a vis_Connect: stored
// ones where a reader supplied them, else computed from the coordinates.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemTang.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ShapeNorm.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

using namespace vis_connect;

namespace vis_connect {

// The two element data sets go before the grid function they were given through
// vis_ElemDatSetObject, so neither outlives the object it refers to. Clearing the pointers makes
// later reads compute again and lets a later Set create new data.
void NormalsFree(vis_Connect* p)
{
  vis_ElemDatEnd(p->normals.normdat);
  vis_ElemDatEnd(p->normals.tangdat);
  vis_GridFunEnd(p->normals.owngridfun);
  p->normals = {nullptr, nullptr, nullptr};
}

}  // namespace vis_connect

namespace vis_connectnorm_file {

// Any shape not listed is refused, including the -1 that Set and Get preset in case the topology
// call leaves it unchanged.
bool Takes(int enttype, int shape)
{
  return enttype == SYS_FACE ? shape == 2 || shape == 3 || shape == 8 : shape == 1;
}

// The element data of the kind, created on first use; NULL after reporting.
vis_ElemDat* Data(vis_Connect* p, const char* fn, int enttype)
{
  // A reference to the member pointer, so the assignment at the end stores the new data in the
  // object itself.
  vis_ElemDat*& d = enttype == SYS_FACE ? p->normals.normdat : p->normals.tangdat;
  if (d) return d;
  // Normals and tangents share one grid function. It stays in place if the allocation below fails,
  // and the next call reuses it.
  if (!p->normals.owngridfun) {
    p->normals.owngridfun = vis_GridFunBegin();
    if (!p->normals.owngridfun) {
      Fail(p, fn, SYS_ERROR_MEMORY, "Malloc owngridfun");
      return nullptr;
    }
    vis_ConnectGridFun(p, p->normals.owngridfun);
  }
  vis_ElemDat* made = vis_ElemDatBegin();
  if (!made) {
    Fail(p, fn, SYS_ERROR_MEMORY, enttype == SYS_FACE ? "Malloc normdat" : "Malloc tangdat");
    return nullptr;
  }
  vis_ElemDatPre(made, p->ipre == 4 ? 4 : 2);
  vis_ElemDatDef(made, p->numelem > 0 ? p->numelem : 1, enttype, 1, 1);
  vis_ElemDatSetObject(made, VIS_GRIDFUN, p->normals.owngridfun);
  // Stored only once fully set up, because a non-null pointer alone makes Get read stored values.
  d = made;
  return d;
}

template <typename T>
void Set(vis_Connect* p, const char* fn, int enttype, int id, int no, const T* values)
{
  // Checked before the topology lookup; with no elements every id is refused.
  if (id < 1 || id > p->numelem) return Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  int shape = -1, maxi = 0, maxj = 0;
  vis_ConnectElemTopo(p, enttype, id, no, &shape, &maxi, &maxj);
  // Tested before Data is called, so a refused call cannot create an empty store and thereby
  // switch Get from computing to reading.
  if (!Takes(enttype, shape))
    return Fail(p, fn, SYS_ERROR_OPERATION,
                enttype == SYS_FACE ? "Improper element face id= %d, no= %d"
                                    : "Improper element edge id= %d, no= %d",
                id, no);
  vis_ElemDat* d = Data(p, fn, enttype);
  if (!d) return;
  // Decided at compile time: the branch for the other precision is discarded, since its pointer
  // type would not compile.
  if constexpr (sizeof(T) == sizeof(double))
    vis_ElemDatSetDatadv(d, id, no, values);
  else
    vis_ElemDatSetData(d, id, no, values);
}

// The overload pairs from here to Stored select the precision by pointer type, so that Get is
// written once for float and double.
void Coords(vis_Connect* p, int n, const int* ids, float* x)
{
  vis_ConnectCoords(p, n, ids, x);
}
void Coords(vis_Connect* p, int n, const int* ids, double* x)
{
  vis_ConnectCoordsdv(p, n, ids, x);
}
void FaceNormals(int shape, int maxi, int maxj, const float* x, float* out)
{
  vis_ShapeNodeNormSurf(shape, maxi, maxj, x, out);
}
void FaceNormals(int shape, int maxi, int maxj, const double* x, double* out)
{
  vis_ShapeNodeNormSurfdv(shape, maxi, maxj, x, out);
}
void EdgeTangents(int n, const float* x, float* out)
{
  vis_ElemLineTang(n, x, out);
}
void EdgeTangents(int n, const double* x, double* out)
{
  vis_ElemLineTangdv(n, x, out);
}
void Stored(vis_ElemDat* d, int id, int no, float* out)
{
  vis_ElemDatData(d, id, no, out);
}
void Stored(vis_ElemDat* d, int id, int no, double* out)
{
  vis_ElemDatDatadv(d, id, no, out);
}

// The choice between stored and computed is made per kind, not per face or edge: as soon as the
// store exists, it answers every request of that kind. An unsuitable shape returns silently with
// out untouched, whereas Set reports an error.
template <typename T>
void Get(vis_Connect* p, int enttype, int id, int no, T* out)
{
  int shape = -1, maxi = 0, maxj = 0;
  vis_ConnectElemTopo(p, enttype, id, no, &shape, &maxi, &maxj);
  if (!Takes(enttype, shape)) return;
  if (vis_ElemDat* d = enttype == SYS_FACE ? p->normals.normdat : p->normals.tangdat)
    return Stored(d, id, no, out);
  // No face or edge has more nodes than its element, so the largest element node count bounds both
  // buffers. The extra entry keeps the request above zero bytes.
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  int* nodes = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(m) + 1)));
  T* x = static_cast<T*>(vsy_Malloc(sizeof(T) * 3 * (size_t(m) + 1)));
  if (nodes && x) {
    int n = 0;
    vis_ConnectElemCon(p, enttype, id, no, &n, nodes);
    if (n > 0) {
      Coords(p, n, nodes, x);
      // An edge with one node gets no tangent and leaves out untouched. A two-node edge passes 0
      // in place of its count, while a three-node edge passes 3.
      if (enttype == SYS_FACE)
        FaceNormals(shape, maxi, maxj, x, out);
      else if (n >= 2)
        EdgeTangents(n == 2 ? 0 : n, x, out);
    }
  } else {
    Warn(enttype == SYS_FACE ? "vis_ConnectElemNorm" : "vis_ConnectElemTang", SYS_ERROR_MEMORY,
         "%s", "");
  }
  // Reached on failure too, so if only one allocation succeeded it is still released.
  vsy_Free(nodes);
  vsy_Free(x);
}

// Without a store both counts are 0.
void Num(vis_ElemDat* d, int* nval, int* nent)
{
  *nval = *nent = 0;
  if (d) vis_ElemDatGetNum(d, nval, nent);
}

// Id 0 asks whether a store exists at all, and no is then ignored; it yields 1 after the first
// accepted Set, and 0 before it.
void Has(vis_ElemDat* d, int id, int no, int* flag)
{
  *flag = 0;
  if (!d) return;
  if (id == 0) {
    *flag = 1;
    return;
  }
  vis_ElemDatExist(d, id, no, flag);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ConnectSetElemNorm(vis_Connect* p, int id, int no, const float* normals)
{
  Set(p, "vis_ConnectSetElemNorm", SYS_FACE, id, no, normals);
}

void vis_ConnectSetElemNormdv(vis_Connect* p, int id, int no, const double* normals)
{
  Set(p, "vis_ConnectSetElemNormdv", SYS_FACE, id, no, normals);
}

void vis_ConnectSetElemTang(vis_Connect* p, int id, int no, const float* tangents)
{
  Set(p, "vis_ConnectSetElemTang", SYS_EDGE, id, no, tangents);
}

void vis_ConnectSetElemTangdv(vis_Connect* p, int id, int no, const double* tangents)
{
  Set(p, "vis_ConnectSetElemTangdv", SYS_EDGE, id, no, tangents);
}

void vis_ConnectElemNorm(vis_Connect* p, int id, int no, float* normals)
{
  Get(p, SYS_FACE, id, no, normals);
}

void vis_ConnectElemNormdv(vis_Connect* p, int id, int no, double* normals)
{
  Get(p, SYS_FACE, id, no, normals);
}

void vis_ConnectElemTang(vis_Connect* p, int id, int no, float* tangents)
{
  Get(p, SYS_EDGE, id, no, tangents);
}

void vis_ConnectElemTangdv(vis_Connect* p, int id, int no, double* tangents)
{
  Get(p, SYS_EDGE, id, no, tangents);
}

void vis_ConnectNumElemNorm(vis_Connect* p, int* nval, int* nent)
{
  Num(p->normals.normdat, nval, nent);
}

void vis_ConnectNumElemTang(vis_Connect* p, int* nval, int* nent)
{
  Num(p->normals.tangdat, nval, nent);
}

void vis_ConnectHasElemNorm(vis_Connect* p, int id, int no, int* flag)
{
  Has(p->normals.normdat, id, no, flag);
}

void vis_ConnectHasElemTang(vis_Connect* p, int id, int no, int* flag)
{
  Has(p->normals.tangdat, id, no, flag);
}

}  // extern "C"

}  // namespace vis_connectnorm_file
