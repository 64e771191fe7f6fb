#pragma once
// Kit-internal: the load case record and the value records that the
// concentrated, distributed and element parts of the load case share.
#include "vis/vis_LCase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

struct vis_LCase {
  int ierr;
  int stride;
  int mode;
  int flag;
  vsy_HashTable* conc[6];
  int concmax[6];
  int conctid[6];
  vsy_HashTable* face[10];
  int facemax[10];
  vsy_HashTable* edge[10];
  int edgemax[10];
  int disttid[10];
  vsy_HashTable* elem[2];
  int elemmax[2];
  int elemtid[2];
  int accelflag;
  double grav[3];
  double cent[3];
  double w[3];
  double wdot[3];
  vis_GridFun* gridfun;
  int lid;
  char* name;
  double scale;
};

namespace vis_lcase {

constexpr int kConcComps[6] = {3, 3, 1, 1, 1, 3};
constexpr int kDistComps[10] = {3, 1, 1, 1, 1, 2, 3, 1, 3, 2};
constexpr int kElemComps[2] = {3, 1};
// Most nodes of an element that element loads accept.
constexpr int kMaxElemNodes = 2197;

inline bool Real(int mode)
{
  return mode == 1 || mode == 5;
}

inline bool Imag(int mode)
{
  return mode == 3 || mode == 5;
}

inline int Stride(int mode)
{
  return mode == 5 ? 2 : 1;
}

// The values of one loaded face, edge or element: node count x component
// count numbers per part, node after node, and one TId per part. A single
// number per part is held in place of an array.
struct ValueRec {
  int nnode;
  int ncomp;
  double re1, im1;
  double* re;
  double* im;
  int retid, imtid;
};

inline ValueRec* NewValue()
{
  auto* r = static_cast<ValueRec*>(vsy_Malloc(sizeof(ValueRec)));
  if (r) *r = ValueRec{0, 0, 0.0, 0.0, nullptr, nullptr, 0, 0};
  return r;
}

inline void FreeValue(ValueRec* r)
{
  if (!r) return;
  vsy_Free(r->re);
  vsy_Free(r->im);
  vsy_Free(r);
}

inline bool Single(const ValueRec* r)
{
  return r->nnode == 1 && r->ncomp == 1;
}

// Stores the parts that mode selects of nnode x ncomp values. A change of
// the counts drops both parts, so that no part is ever read with counts it
// was not made for. False when an array cannot be made.
inline bool StoreValues(ValueRec* r, int mode, int nnode, int ncomp, const double* values)
{
  if (r->nnode != nnode || r->ncomp != ncomp) {
    vsy_Free(r->re);
    vsy_Free(r->im);
    r->re = r->im = nullptr;
    r->re1 = r->im1 = 0.0;
    r->nnode = nnode;
    r->ncomp = ncomp;
  }
  const int stride = Stride(mode), off = mode == 5 ? 1 : 0;
  if (Single(r)) {
    if (Real(mode)) r->re1 = values[0];
    if (Imag(mode)) r->im1 = values[off];
    return true;
  }
  const int n = nnode * ncomp;
  auto part = [&](double** a, int at) {
    if (!*a) *a = static_cast<double*>(vsy_Malloc(sizeof(double) * size_t(n > 0 ? n : 1)));
    if (!*a) return false;
    for (int i = 0; i < n; ++i) (*a)[i] = values[i * stride + at];
    return true;
  };
  if (Real(mode) && !part(&r->re, 0)) return false;
  if (Imag(mode) && !part(&r->im, off)) return false;
  return true;
}

// Zeros for len nodes, then the stored parts that mode selects, node
// after node; with pos (len positions from 1 in the element's node list,
// outlen element nodes) each node's values go to its element node.
inline void ReadValues(const ValueRec* r, int mode, int ncomp, int len, double* out,
                       const int* pos = nullptr, int outlen = 0)
{
  const int stride = Stride(mode), off = mode == 5 ? 1 : 0;
  const int total = stride * ncomp * (pos ? outlen : len);
  for (int i = 0; i < total; ++i) out[i] = 0.0;
  if (!r) return;
  if (Single(r)) {
    if (Real(mode)) out[0] = r->re1;
    if (Imag(mode)) out[off] = r->im1;
    return;
  }
  const int nodes = r->nnode < len ? r->nnode : len;
  const int nc = r->ncomp < ncomp ? r->ncomp : ncomp;
  for (int k = 0; k < nodes; ++k) {
    int at = k;
    if (pos) {
      at = pos[k] - 1;
      if (at < 0 || at >= outlen) continue;
    }
    for (int c = 0; c < nc; ++c) {
      const int src = k * r->ncomp + c, dst = (at * ncomp + c) * stride;
      if (Real(mode) && r->re) out[dst] = r->re[src];
      if (Imag(mode) && r->im) out[dst + off] = r->im[src];
    }
  }
}

inline void SetTIds(ValueRec* r, int mode, const int* tids)
{
  if (Real(mode)) r->retid = tids[0];
  if (Imag(mode)) r->imtid = tids[mode == 5 ? 1 : 0];
}

inline void GetTIds(const ValueRec* r, int mode, int* tids)
{
  if (Real(mode)) tids[0] = r->retid;
  if (Imag(mode)) tids[mode == 5 ? 1 : 0] = r->imtid;
}

// Node count of a face or edge from its shape and orders; a polygon face
// counts its list.
inline int FaceNodes(int shape, int maxi, int maxj)
{
  if (shape < 0) return 0;
  if (shape == 8) return maxi > 0 ? maxi : 0;
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  return n;
}

// The distributed tables and maxima of an entity type (3 faces, 2 edges).
inline vsy_HashTable** DistTables(vis_LCase* p, int enttype)
{
  return enttype == 3 ? p->face : p->edge;
}

inline int* DistMaxima(vis_LCase* p, int enttype)
{
  return enttype == 3 ? p->facemax : p->edgemax;
}

// The distributed loads of one element: a value record per face or edge,
// NULL where it carries none of the type.
struct ElemRec {
  int count;
  ValueRec** refs;
};

inline ValueRec* DistValue(vis_LCase* p, int enttype, int type, int index, int no)
{
  vsy_HashTable* t = DistTables(p, enttype)[type - 1];
  if (!t || no < 1) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(t, index, &data);
  auto* e = static_cast<ElemRec*>(data);
  if (!e || no > e->count) return nullptr;
  return e->refs[no - 1];
}

inline ValueRec* ElemValue(vis_LCase* p, int type, int index)
{
  vsy_HashTable* t = p->elem[type - 1];
  if (!t) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(t, index, &data);
  return static_cast<ValueRec*>(data);
}

// Whether a grid function is attached and has element index.
inline bool HasElement(vis_LCase* p, int index)
{
  if (!p->gridfun) return false;
  int numelem = 0;
  vis_GridFunNumber(p->gridfun, 4, &numelem);
  return index >= 1 && index <= numelem;
}

// The same with the report of the failing check: code 5 "GridFun object"
// without a grid function, code 1 "index= %d" for an index outside it.
inline bool CheckElement(vis_LCase* p, const char* fn, int index)
{
  if (!p->gridfun) {
    vsy_record::report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
    return false;
  }
  if (HasElement(p, index)) return true;
  vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  return false;
}

// Node count of face or edge no of an element, and of an element, as the
// attached grid function gives them; 0 without one or out of range.
int DistNodes(vis_LCase* p, int enttype, int index, int no);
int ElemNodes(vis_LCase* p, int index);

// Clears of one type of each family, without argument checks.
void ClearConcType(vis_LCase* p, int type);
void ClearDistType(vis_LCase* p, int type);
void ClearElemType(vis_LCase* p, int type);

}  // namespace vis_lcase
