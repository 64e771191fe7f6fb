// Load case: life cycle, identity, complex mode, concentrated loads,
// accelerations and the operations on a whole case.
#include "vis/vis_LCase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_LCase_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vis_lcase_file {

using namespace vis_lcase;
using vsy_record::report;
using vsy_record::reportInt;

// The values of one node and concentrated type, each part and its TIds
// made on first use with the type's component count.
struct ConcRec {
  // Null until a store selects the real part; then it holds one number per component. A null part
  // means never stored and reads back as 0.
  double* re;
  // The parts sit in separate arrays although callers pass pairs in mode 5, so a store in mode 1
  // or 3 can replace one part and leave the other alone.
  double* im;
  // One TId per component, in the same layout as the values, since StoreParts and ReadParts serve
  // both.
  int* retid;
  int* imtid;
};

// Releases one record together with its part arrays. ClearConcType hands it to the table helper as
// a callback, hence the untyped argument.
void FreeConc(void* data)
{
  auto* r = static_cast<ConcRec*>(data);
  if (!r) return;
  vsy_Free(r->re);
  vsy_Free(r->im);
  vsy_Free(r->retid);
  vsy_Free(r->imtid);
  vsy_Free(r);
}

// Slots are numbered type - 1, so type must already be known to lie in 1..6. The combined type 7
// has no table of its own; callers split it into types 1 and 2 first.
ConcRec* FindConc(vis_LCase* p, int type, int index)
{
  return vis_case::Find<ConcRec>(p->conc[type - 1], index);
}

// Gate for the calls that address one node and one type. The index is tested first, so a call with
// both arguments wrong reports the index. Passing it is what makes the later [type - 1] accesses
// stay in range.
bool CheckConc(vis_LCase* p, const char* fn, int index, int type)
{
  if (index < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
    return false;
  }
  if (type < 1 || type > 6) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  return true;
}

// The bounds differ by caller: queries allow 1..7, where 7 combines forces and moments, while the
// clear allows 0..6, where 0 stands for all types.
bool CheckQueryType(vis_LCase* p, const char* fn, int type, int lo, int hi)
{
  if (type >= lo && type <= hi) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

// Writes the parts that mode selects of n values into a part array made
// on first use.
template <typename T, typename S>
bool StoreParts(int mode, int n, const S* values, T** re, T** im)
{
  // The caller's array is interleaved only in mode 5. For three components, component i has its
  // real part at 2i and its imaginary part at 2i + 1, so the last imaginary value is values[5]. In
  // mode 3 the array holds imaginary parts alone and they start at offset 0.
  const int stride = Stride(mode);
  auto part = [&](T** a, int off) {
    // The array is sized once, at first use, and reused by later stores. This works because n is
    // fixed by the load type, so the same record is never stored with another component count.
    if (!*a) *a = static_cast<T*>(vsy_Malloc(sizeof(T) * size_t(n)));
    if (!*a) return false;
    for (int i = 0; i < n; ++i) (*a)[i] = T(values[i * stride + off]);
    return true;
  };
  if (Real(mode) && !part(re, 0)) return false;
  if (Imag(mode) && !part(im, mode == 5 ? 1 : 0)) return false;
  return true;
}

// Counterpart of StoreParts, with the same interleaving. The output is cleared first, so a part
// that is null, or a mode that selects no part, leaves zeros and not stale caller data.
template <typename T, typename S>
void ReadParts(int mode, int n, const T* re, const T* im, S* out)
{
  const int stride = Stride(mode);
  for (int i = 0; i < n * stride; ++i) out[i] = S(0);
  for (int i = 0; i < n; ++i) {
    if (Real(mode) && re) out[i * stride] = S(re[i]);
    if (Imag(mode) && im) out[i * stride + (mode == 5 ? 1 : 0)] = S(im[i]);
  }
}

// Writes checked values, creating the type's table and the node's record as needed. Values replace
// what the selected parts held; adding is done by AddConc, which reads first and then comes here
// with the sums.
void StoreConc(vis_LCase* p, const char* fn, int index, int type, const double* values)
{
  vsy_HashTable*& t = p->conc[type - 1];
  if (!t) {
    t = vsy_HashTableBegin();
    if (!t) return report(p, fn, SYS_ERROR_MEMORY, "");
    vsy_HashTableDef(t, 0);
  }
  ConcRec* r = FindConc(p, type, index);
  if (!r) {
    r = static_cast<ConcRec*>(vsy_Malloc(sizeof(ConcRec)));
    if (!r) return report(p, fn, SYS_ERROR_MEMORY, "");
    *r = ConcRec{nullptr, nullptr, nullptr, nullptr};
    // From here the table holds the record, and ClearConcType releases it through FreeConc. The
    // record goes in with null parts, which StoreParts below fills.
    vsy_HashTableInsert(t, index, r);
  }
  // The maximum only rises here and falls back to 0 when the whole type is cleared. vis_LCaseExist
  // relies on it being nonzero once a load of the type has been stored.
  if (index > p->concmax[type - 1]) p->concmax[type - 1] = index;
  if (!StoreParts(p->mode, kConcComps[type - 1], values, &r->re, &r->im))
    report(p, fn, SYS_ERROR_MEMORY, "");
}

// The node's values in the given mode, zeros where none are stored.
void ReadConc(vis_LCase* p, int mode, int index, int type, double* values)
{
  const ConcRec* r = FindConc(p, type, index);
  ReadParts(mode, kConcComps[type - 1], r ? r->re : nullptr, r ? r->im : nullptr, values);
}

// Read, add, store, all in the case's current mode, so the part that mode leaves out is untouched.
// In mode 5 with scale 2, a force component holding (1, 0) and given (3, 4) becomes (7, 8). A node
// without a record starts from zeros.
template <typename T>
void AddConc(vis_LCase* p, const char* fn, int index, int type, const T* added)
{
  if (!CheckConc(p, fn, index, type)) return;
  // Six is the largest need: three components times a (real, imaginary) pair.
  double v[6];
  ReadConc(p, p->mode, index, type, v);
  const int n = kConcComps[type - 1] * p->stride;
  for (int i = 0; i < n; ++i) v[i] += p->scale * double(added[i]);
  StoreConc(p, fn, index, type, v);
}

int ConcMax(vis_LCase* p, int type)
{
  if (type == 7) return p->concmax[0] > p->concmax[1] ? p->concmax[0] : p->concmax[1];
  return p->concmax[type - 1];
}

// For type 7 one of the two loads is enough; the moment table is consulted only when no force is
// found.
bool ConcFlag(vis_LCase* p, int index, int type)
{
  if (type == 7) return FindConc(p, 1, index) || FindConc(p, 2, index);
  return FindConc(p, type, index) != nullptr;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

// The allocation result goes to vis_LCaseConstruct untested, since that function reports the null
// pointer. The caller then receives the same null.
vis_LCase* vis_LCaseBegin(void)
{
  auto* p = static_cast<vis_LCase*>(vsy_Malloc(sizeof(vis_LCase)));
  vis_LCaseConstruct(p);
  return p;
}

// Must run before any other use of the storage: later code takes a null table pointer to mean
// "create on first store", and the clears and the destructor walk these same pointers.
void vis_LCaseConstruct(vis_LCase* p)
{
  if (!p) {
    vsy_ErrorReport("LCase", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  // Stride and mode have to agree: mode 1 uses one number per component. vis_LCaseSetCplx keeps
  // the pair in step afterwards.
  p->stride = 1;
  p->mode = 1;
  for (auto& t : p->conc) t = nullptr;
  for (auto& t : p->face) t = nullptr;
  for (auto& t : p->edge) t = nullptr;
  for (auto& t : p->elem) t = nullptr;
  p->gridfun = nullptr;
  p->name = nullptr;
  p->scale = 1.0;
}

// Order matters: the records are released while their tables can still be walked, and the tables
// are ended afterwards. The table pointers are not reset, so the storage needs vis_LCaseConstruct
// before it is used as a case again. The grid function is left alone because the case does not own
// it.
void vis_LCaseDestruct(vis_LCase* p)
{
  for (int type = 1; type <= 6; ++type) vis_lcase::ClearConcType(p, type);
  for (int type = 1; type <= 10; ++type) vis_lcase::ClearDistType(p, type);
  for (int type = 1; type <= 2; ++type) vis_lcase::ClearElemType(p, type);
  for (auto& t : p->conc) vsy_HashTableEnd(t);
  for (auto& t : p->face) vsy_HashTableEnd(t);
  for (auto& t : p->edge) vsy_HashTableEnd(t);
  for (auto& t : p->elem) vsy_HashTableEnd(t);
  vsy_Free(p->name);
  p->name = nullptr;
}

void vis_LCaseEnd(vis_LCase* p)
{
  if (!p) return;
  vis_LCaseDestruct(p);
  vsy_Free(p);
}

int vis_LCaseError(vis_LCase* p)
{
  return vsy_record::takeError(p);
}

void vis_LCaseSetObject(vis_LCase* p, int objecttype, void* object)
{
  if (objecttype != 2070)
    return reportInt(p, "vis_LCaseSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  p->gridfun = static_cast<vis_GridFun*>(object);
}

void vis_LCaseGetObject(vis_LCase* p, int objecttype, void** object)
{
  if (objecttype != 2070)
    return reportInt(p, "vis_LCaseGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d", objecttype);
  *object = p->gridfun;
}

void vis_LCaseSetParamd(vis_LCase* p, int type, double value)
{
  if (type != 1) return reportInt(p, "vis_LCaseSetParamd", SYS_ERROR_ENUM, "type= %d", type);
  p->scale = value;
}

// Selects how later calls read and write their arrays; stored values are not converted or dropped.
// A force stored in mode 1 reads as 0 in mode 3 and reappears in mode 1. The flag is raised here
// and not lowered when the mode returns to 1.
void vis_LCaseSetCplx(vis_LCase* p, int mode)
{
  p->mode = mode;
  p->stride = Stride(mode);
  if (Imag(mode)) p->flag = 1;
}

void vis_LCaseGetCplx(vis_LCase* p, int* mode)
{
  *mode = p->mode;
}

void vis_LCaseCplxFlag(vis_LCase* p, int* flag)
{
  *flag = p->flag;
}

void vis_LCaseSetId(vis_LCase* p, int lid)
{
  p->lid = lid;
}

void vis_LCaseGetId(vis_LCase* p, int* lid)
{
  *lid = p->lid;
}

void vis_LCaseSetName(vis_LCase* p, const char* name)
{
  vis_case::SetName(p, "vis_LCaseSetName", name);
}

void vis_LCaseGetName(vis_LCase* p, char* name)
{
  vis_case::GetName(p->name, name);
}

void vis_LCaseSetConcdv(vis_LCase* p, int index, int type, const double* values)
{
  const char* fn = "vis_LCaseSetConcdv";
  if (CheckConc(p, fn, index, type)) StoreConc(p, fn, index, type, values);
}

// The check comes before the conversion because type selects how many floats are read from the
// caller. Errors are thus reported under this function's name, and the check repeated in the
// double version passes.
void vis_LCaseSetConc(vis_LCase* p, int index, int type, const float* values)
{
  if (!CheckConc(p, "vis_LCaseSetConc", index, type)) return;
  double d[6];
  const int n = kConcComps[type - 1] * p->stride;
  for (int i = 0; i < n; ++i) d[i] = values[i];
  vis_LCaseSetConcdv(p, index, type, d);
}

void vis_LCaseAddConcdv(vis_LCase* p, int index, int type, const double* values)
{
  AddConc(p, "vis_LCaseAddConcdv", index, type, values);
}

void vis_LCaseAddConc(vis_LCase* p, int index, int type, const float* values)
{
  AddConc(p, "vis_LCaseAddConc", index, type, values);
}

void vis_LCaseConcdv(vis_LCase* p, int index, int type, double* values)
{
  if (CheckConc(p, "vis_LCaseConcdv", index, type)) ReadConc(p, p->mode, index, type, values);
}

void vis_LCaseConc(vis_LCase* p, int index, int type, float* values)
{
  if (!CheckConc(p, "vis_LCaseConc", index, type)) return;
  double d[6];
  // ReadConc fills all entries that are copied below, zeros included, so d needs no initial
  // values.
  ReadConc(p, p->mode, index, type, d);
  const int n = kConcComps[type - 1] * p->stride;
  for (int i = 0; i < n; ++i) values[i] = float(d[i]);
}

void vis_LCaseSetConcTId(vis_LCase* p, int index, int type, const int* tids)
{
  const char* fn = "vis_LCaseSetConcTId";
  if (!CheckConc(p, fn, index, type)) return;
  ConcRec* r = FindConc(p, type, index);
  // A TId is attached to an existing record and does not create one; otherwise a node without
  // values would count as loaded in the number, flag and group queries.
  if (!r) return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!StoreParts(p->mode, kConcComps[type - 1], tids, &r->retid, &r->imtid))
    return report(p, fn, SYS_ERROR_MEMORY, "");
  // Counts successful calls, not distinct nodes: setting the TIds of one node twice adds 2.
  ++p->conctid[type - 1];
}

void vis_LCaseConcTId(vis_LCase* p, int index, int type, int* tids)
{
  if (!CheckConc(p, "vis_LCaseConcTId", index, type)) return;
  const ConcRec* r = FindConc(p, type, index);
  // A node without a record, or a part without TIds, reads as 0 and is not an error.
  ReadParts(p->mode, kConcComps[type - 1], r ? r->retid : nullptr, r ? r->imtid : nullptr, tids);
}

void vis_LCaseConcMax(vis_LCase* p, int type, int* max)
{
  if (CheckQueryType(p, "vis_LCaseConcMax", type, 1, 7)) *max = ConcMax(p, type);
}

void vis_LCaseConcNum(vis_LCase* p, int type, int* num)
{
  if (!CheckQueryType(p, "vis_LCaseConcNum", type, 1, 7)) return;
  if (type < 7) {
    *num = 0;
    if (p->conc[type - 1]) vsy_HashTableCount(p->conc[type - 1], num);
    return;
  }
  // Nodes with a force, a moment or both, each once: the forces, and the
  // moments at nodes without one (a count needs no order of the keys).
  int forces = 0, moments = 0;
  // With forces at nodes 1 and 2 and moments at nodes 2 and 5, the count starts at 2. Key 2 is
  // found among the forces and skipped, key 5 is added, and the result is 3.
  if (p->conc[0]) vsy_HashTableCount(p->conc[0], &forces);
  if (p->conc[1]) vsy_HashTableCount(p->conc[1], &moments);
  *num = forces;
  if (moments == 0) return;
  std::vector<int> keys(static_cast<size_t>(moments));
  vsy_HashTableAllKeys(p->conc[1], keys.data());
  for (int key : keys)
    if (forces == 0 || !FindConc(p, 1, key)) ++*num;
}

void vis_LCaseConcFlag(vis_LCase* p, int index, int type, int* flag)
{
  const char* fn = "vis_LCaseConcFlag";
  if (index < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  if (CheckQueryType(p, fn, type, 1, 7)) *flag = ConcFlag(p, index, type);
}

// Walking the types upwards gives the ascending order callers are promised. A node without loads
// gives a count of 0 and leaves types unwritten.
void vis_LCaseConcType(vis_LCase* p, int index, int* ntypes, int* types)
{
  if (index < 1) return reportInt(p, "vis_LCaseConcType", SYS_ERROR_VALUE, "index= %d", index);
  *ntypes = 0;
  for (int type = 1; type <= 6; ++type)
    if (FindConc(p, type, index)) types[(*ntypes)++] = type;
}

// For type 7 the two counters are simply summed, so a node with TIds on both its force and its
// moment counts twice here, while vis_LCaseConcNum counts such a node once.
void vis_LCaseConcNumTId(vis_LCase* p, int type, int* num)
{
  if (!CheckQueryType(p, "vis_LCaseConcNumTId", type, 1, 7)) return;
  *num = type == 7 ? p->conctid[0] + p->conctid[1] : p->conctid[type - 1];
}

void vis_LCaseClearConc(vis_LCase* p, int type)
{
  if (!CheckQueryType(p, "vis_LCaseClearConc", type, 0, 6)) return;
  for (int t = 1; t <= 6; ++t)
    if (type == 0 || type == t) vis_lcase::ClearConcType(p, t);
}

// The kind of source is tested before the first flag is set, so a refused call leaves group as it
// was. A node loaded under several types is set to 1 repeatedly, with the same result.
void vis_LCaseNodeGroup(vis_LCase* p, vis_Group* source, vis_Group* group)
{
  if (source && !vis_case::GroupIs(source, 1, -1))
    return report(p, "vis_LCaseNodeGroup", SYS_ERROR_VALUE, "");
  for (int type = 1; type <= 6; ++type)
    for (int key : vis_case::Keys(p->conc[type - 1]))
      if (!source || vis_case::GroupValue(source, key)) vis_GroupSetIndex(group, key, 1);
}

void vis_LCaseSetAccel(vis_LCase* p, const float grav[3], const float cent[3], const float w[3],
                       const float wdot[3])
{
  double g[3], c[3], a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    g[k] = grav[k];
    c[k] = cent[k];
    a[k] = w[k];
    b[k] = wdot[k];
  }
  vis_LCaseSetAcceldv(p, g, c, a, b);
}

void vis_LCaseSetAcceldv(vis_LCase* p, const double grav[3], const double cent[3],
                         const double w[3], const double wdot[3])
{
  // The flag is what makes the four vectors count; readers ignore the stored numbers while it is
  // 0.
  p->accelflag = 1;
  for (int k = 0; k < 3; ++k) {
    p->grav[k] = grav[k];
    p->cent[k] = cent[k];
    p->w[k] = w[k];
    p->wdot[k] = wdot[k];
  }
}

void vis_LCaseAcceldv(vis_LCase* p, double grav[3], double cent[3], double w[3], double wdot[3])
{
  // Clearing lowers the flag without wiping the vectors, so the old numbers must be masked here.
  const bool on = p->accelflag == 1;
  for (int k = 0; k < 3; ++k) {
    grav[k] = on ? p->grav[k] : 0.0;
    cent[k] = on ? p->cent[k] : 0.0;
    w[k] = on ? p->w[k] : 0.0;
    wdot[k] = on ? p->wdot[k] : 0.0;
  }
}

void vis_LCaseAccel(vis_LCase* p, float grav[3], float cent[3], float w[3], float wdot[3])
{
  double g[3], c[3], a[3], b[3];
  vis_LCaseAcceldv(p, g, c, a, b);
  for (int k = 0; k < 3; ++k) {
    grav[k] = float(g[k]);
    cent[k] = float(c[k]);
    w[k] = float(a[k]);
    wdot[k] = float(b[k]);
  }
}

void vis_LCaseAccelFlag(vis_LCase* p, int* flag)
{
  *flag = p->accelflag;
}

void vis_LCaseClearAccel(vis_LCase* p)
{
  p->accelflag = 0;
}

// Maxima drop to 0 along with the records, which makes vis_LCaseExist give 0 afterwards. The
// tables themselves stay for the next stores.
void vis_LCaseClear(vis_LCase* p)
{
  p->accelflag = 0;
  for (int type = 1; type <= 6; ++type) vis_lcase::ClearConcType(p, type);
  for (int type = 1; type <= 10; ++type) vis_lcase::ClearDistType(p, type);
  for (int type = 1; type <= 2; ++type) vis_lcase::ClearElemType(p, type);
}

// Looks at the maxima and not at the tables: entity indices start at 1, so a maximum of 0 means no
// load of that type. Accelerations have no index and are covered by their flag.
void vis_LCaseExist(vis_LCase* p, int* flag)
{
  int any = p->accelflag == 1;
  for (int k = 0; k < 6; ++k) any |= p->concmax[k] != 0;
  for (int k = 0; k < 10; ++k) any |= p->facemax[k] != 0 || p->edgemax[k] != 0;
  for (int k = 0; k < 2; ++k) any |= p->elemmax[k] != 0;
  *flag = any;
}

// Each load passes through this case's own Add functions, which apply its scale factor and do
// their own checks. With scale 2, a node holding 1 here and 3 in the source ends at 7.
void vis_LCaseAdd(vis_LCase* p, vis_LCase* from)
{
  // The source is read in this case's mode: its values then line up with
  // the parts this case adds them to.
  const int mode = p->mode;
  std::vector<double> v;
  for (int type = 1; type <= 6; ++type) {
    for (int key : vis_case::Keys(from->conc[type - 1])) {
      double d[6];
      ReadConc(from, mode, key, type, d);
      vis_LCaseAddConcdv(p, key, type, d);
    }
  }
  for (int enttype : {3, 2}) {
    for (int type = 1; type <= 10; ++type) {
      vsy_HashTable* t = DistTables(from, enttype)[type - 1];
      for (int key : vis_case::Keys(t)) {
        const auto* e = vis_case::Find<ElemRec>(t, key);
        for (int no = 1; no <= e->count; ++no) {
          const ValueRec* r = e->refs[no - 1];
          if (!r) continue;
          // Room for the nodes the receiver's mesh gives the face, too.
          const int n = std::max({r->nnode, DistNodes(p, enttype, key, no), 1});
          // The buffer is zeroed at the larger node count. If the source stored 4 nodes and the
          // receiver's face has 8, the Add call reads 8 nodes and the last 4 contribute 0.
          v.assign(size_t(Stride(mode) * kDistComps[type - 1] * n), 0.0);
          ReadValues(r, mode, kDistComps[type - 1], r->nnode, v.data());
          vis_LCaseAddDistdv(p, enttype, key, no, type, v.data());
        }
      }
    }
  }
  for (int type = 1; type <= 2; ++type) {
    for (int key : vis_case::Keys(from->elem[type - 1])) {
      const ValueRec* r = ElemValue(from, type, key);
      const int n = std::max({r->nnode, ElemNodes(p, key), 1});
      v.assign(size_t(Stride(mode) * kElemComps[type - 1] * n), 0.0);
      ReadValues(r, mode, kElemComps[type - 1], r->nnode, v.data());
      vis_LCaseAddElemdv(p, key, type, v.data());
    }
  }
  // These do not go through an Add function, so the scale is applied here. The centre is a
  // position and is copied as it stands.
  if (from->accelflag == 1) {
    double g[3], w[3], wdot[3];
    const double cent[3] = {from->cent[0], from->cent[1], from->cent[2]};
    for (int k = 0; k < 3; ++k) {
      g[k] = p->scale * from->grav[k];
      w[k] = p->scale * from->w[k];
      wdot[k] = p->scale * from->wdot[k];
    }
    vis_LCaseSetAcceldv(p, g, cent, w, wdot);
  }
}

}  // extern "C"

}  // namespace vis_lcase_file

namespace vis_lcase {

void ClearConcType(vis_LCase* p, int type)
{
  // The maximum goes back to 0 together with the records it describes; the TId counter is
  // deliberately not part of this and keeps its value.
  p->concmax[type - 1] = 0;
  vis_case::EmptyTable(p->conc[type - 1], vis_lcase_file::FreeConc);
}

}  // namespace vis_lcase
