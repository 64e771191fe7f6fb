// Load case: distributed loads on element faces and edges.
#include "vis/vis_LCase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_LCase_p.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vis_lcasedist_file {

using namespace vis_lcase;
using vsy_record::report;
using vsy_record::reportInt;

// Releases an element's record from the inside out: the value records, then the array that points
// to them, then the record. Used as the table callback in ClearDistType.
void FreeElem(void* data)
{
  auto* e = static_cast<ElemRec*>(data);
  if (!e) return;
  for (int k = 0; k < e->count; ++k) FreeValue(e->refs[k]);
  vsy_Free(e->refs);
  vsy_Free(e);
}

// The order of the tests carries the later ones: enttype and type become array subscripts, and
// CheckElement has to pass before the grid function can be asked how many faces or edges the
// element has. That count then bounds no.
bool Check(vis_LCase* p, const char* fn, int enttype, int index, int no, int type)
{
  if (enttype != 2 && enttype != 3) {
    reportInt(p, fn, SYS_ERROR_ENUM, "enttype= %d", enttype);
    return false;
  }
  if (type < 1 || type > 10) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  if (!CheckElement(p, fn, index)) return false;
  int count = 0;
  vis_GridFunElemNum(p->gridfun, enttype, index, &count);
  if (no < 1 || no > count) {
    reportInt(p, fn, SYS_ERROR_VALUE, "no= %d", no);
    return false;
  }
  return true;
}

// The initial shape of -1 matches none of the shapes FromCorners treats specially, and the zero
// node count makes the value loops run zero times.
struct Topo {
  int shape = -1, maxi = 0, maxj = 0, nnode = 0;
};

// Shape and node count of a checked face or edge.
Topo FaceTopo(vis_LCase* p, int enttype, int index, int no)
{
  // The arguments must have passed Check, since the grid function is used directly. The node count
  // is derived from the shape and the two node numbers along its sides, and it fixes how many
  // values callers supply.
  Topo t;
  vis_GridFunElemTopo(p->gridfun, enttype, index, no, &t.shape, &t.maxi, &t.maxj);
  t.nnode = FaceNodes(t.shape, t.maxi, t.maxj);
  return t;
}

// Stores checked values of a face or edge.
void Store(vis_LCase* p, const char* fn, int enttype, int index, int no, int type,
           const double* values)
{
  // The mesh's present count sizes a new record, giving one slot per face or edge. A null slot
  // means that face or edge carries no load of this type.
  int count = 0;
  vis_GridFunElemNum(p->gridfun, enttype, index, &count);
  vsy_HashTable*& t = DistTables(p, enttype)[type - 1];
  if (!t) {
    t = vsy_HashTableBegin();
    if (!t) return report(p, fn, SYS_ERROR_MEMORY, "");
    vsy_HashTableDef(t, 0);
  }
  auto* e = vis_case::Find<ElemRec>(t, index);
  if (!e) {
    e = static_cast<ElemRec*>(vsy_Malloc(sizeof(ElemRec)));
    auto** refs = static_cast<ValueRec**>(vsy_Malloc(sizeof(ValueRec*) * size_t(count)));
    // Both allocations are tried before either is tested, so when one fails the other is given
    // back here and the table keeps no half-made entry.
    if (!e || !refs) {
      vsy_Free(e);
      vsy_Free(refs);
      return report(p, fn, SYS_ERROR_MEMORY, "");
    }
    for (int k = 0; k < count; ++k) refs[k] = nullptr;
    *e = ElemRec{count, refs};
    vsy_HashTableInsert(t, index, e);
  }
  if (no > e->count) {
    // The element gained faces since its record was made.
    auto** refs = static_cast<ValueRec**>(vsy_Realloc(e->refs, sizeof(ValueRec*) * size_t(no)));
    if (!refs) return report(p, fn, SYS_ERROR_MEMORY, "");
    // The new slots are nulled before the count grows, so no loop over the record can meet an
    // unset pointer. A record of 4 slots asked for number 6 gets slots 5 and 6 nulled and then a
    // count of 6.
    for (int k = e->count; k < no; ++k) refs[k] = nullptr;
    e->refs = refs;
    e->count = no;
  }
  // A reference into the slot: a new value record belongs to the element's record as soon as it is
  // made, and FreeElem will find it there.
  ValueRec*& r = e->refs[no - 1];
  if (!r) {
    r = NewValue();
    if (!r) return report(p, fn, SYS_ERROR_MEMORY, "");
  }
  // Faces and edges keep separate maxima. They rise here and return to 0 in ClearDistType.
  int& max = DistMaxima(p, enttype)[type - 1];
  if (index > max) max = index;
  const Topo topo = FaceTopo(p, enttype, index, no);
  if (!StoreValues(r, p->mode, topo.nnode, kDistComps[type - 1], values))
    report(p, fn, SYS_ERROR_MEMORY, "");
}

// Current values by face or edge node plus scale x the given ones; for
// the single-precision twin each value is rounded as it reads and stores.
template <typename T>
std::vector<double> Sum(vis_LCase* p, int enttype, int index, int no, int type, int nnode,
                        const T* added, int period)
{
  // Number of values for the whole face or edge. Traction on 4 nodes gives 12 in mode 1 and 24 in
  // mode 5.
  const int n = p->stride * nnode * kDistComps[type - 1];
  std::vector<double> v(size_t(n > 0 ? n : 1), 0.0);
  ReadValues(DistValue(p, enttype, type, index, no), p->mode, kDistComps[type - 1], nnode,
             v.data());
  for (int i = 0; i < n; ++i) {
    double sum = v[size_t(i)];
    if (std::is_same<T, float>::value) sum = float(sum);
    // A period repeats one node's values over the nodes. With 3 traction components in mode 1 the
    // period is 3, so entry 7, the second component of the third node, takes added[1]. A period of
    // 0 means one given value per entry.
    sum += p->scale * double(added[period > 0 ? i % period : i]);
    // Single-precision callers get single-precision sums although storage is double: 16777216 plus
    // 1 is 16777217 in double but rounds back to 16777216 here.
    if (std::is_same<T, float>::value) sum = float(sum);
    v[size_t(i)] = sum;
  }
  return v;
}

// Shared body of the Add functions that take nodal or central values: check, sum with what is
// stored, store the sums. The stored values are read before Store replaces them, and both steps
// use the current mode, so the other part is kept.
template <typename T>
void Add(vis_LCase* p, const char* fn, int enttype, int index, int no, int type, const T* added,
         bool centre)
{
  if (!Check(p, fn, enttype, index, no, type)) return;
  const Topo topo = FaceTopo(p, enttype, index, no);
  const int period = centre ? p->stride * kDistComps[type - 1] : 0;
  const std::vector<double> v = Sum(p, enttype, index, no, type, topo.nnode, added, period);
  Store(p, fn, enttype, index, no, type, v.data());
}

// Reads a checked face or edge; returns the number of values written.
int Read(vis_LCase* p, int enttype, int index, int no, int type, int elemnode, double* values)
{
  const int ncomp = kDistComps[type - 1];
  // Entity type 1 asks for the element's own nodes, which is the length of the element-node
  // layout.
  int nelem = 0, nface = 0;
  vis_GridFunElemNum(p->gridfun, 1, index, &nelem);
  const Topo topo = FaceTopo(p, enttype, index, no);
  // Sized for the larger of element and face so the connectivity fits, and never empty, so that
  // data() gives a usable pointer.
  std::vector<int> pos(size_t(std::max({nelem, topo.nnode, 1})), 0);
  vis_GridFunElemCnn(p->gridfun, enttype, index, no, &nface, pos.data());
  // Keeps the reported count within the array just filled, since it steers the loops that use pos.
  nface = std::min(std::max(nface, 0), int(pos.size()));
  const ValueRec* r = DistValue(p, enttype, type, index, no);
  if (elemnode == 0) {
    ReadValues(r, p->mode, ncomp, nface, values);
    return p->stride * ncomp * nface;
  }
  // Here pos says which element node each face node is. For pressure in mode 1 on an 8-node
  // element whose face has positions 4..7, entries 4..7 carry the load, entries 0..3 are 0, and 8
  // is returned.
  ReadValues(r, p->mode, ncomp, nface, values, pos.data(), nelem);
  return p->stride * ncomp * nelem;
}

// Room for any read of a checked face or edge.
int ReadRoom(vis_LCase* p, int enttype, int index, int no, int type)
{
  // Must cover both layouts of Read, so it takes the larger node count, the same bound Read puts
  // on its own. Pressure in mode 5 on a 4-node face of an 8-node element needs 2 x 1 x 8 = 16.
  int nelem = 0;
  vis_GridFunElemNum(p->gridfun, 1, index, &nelem);
  const int n = std::max({nelem, FaceTopo(p, enttype, index, no).nnode, 1});
  return p->stride * kDistComps[type - 1] * n;
}

// Values at the corners spread to every node of the face or edge.
std::vector<double> FromCorners(vis_LCase* p, const Topo& topo, int type, const double* corners)
{
  // Numbers per node, with both parts in mode 5. Corners and nodes are moved in blocks of this
  // size, so the parts need no separate handling.
  const int per = p->stride * kDistComps[type - 1];
  const int n = std::max(topo.nnode, 1);
  std::vector<double> v(size_t(per * n), 0.0);
  std::vector<int> pos(size_t(n), 0);
  // Shapes not named below take a single corner, written to the first node because pos starts as
  // zeros.
  int ncorner = 1;
  if (topo.shape >= 1 && topo.shape <= 3) {
    // Shapes 1, 2 and 3 have 2, 3 and 4 corners. Their places in the node order depend on the node
    // numbers along the sides, so they are looked up.
    ncorner = topo.shape + 1;
    vis_ShapeCornerNodes(topo.shape, topo.maxi, topo.maxj, 0, pos.data());
  } else if (topo.shape == 8) {
    // For this shape each node counts as a corner, so the caller supplies values for all nodes and
    // they are copied straight across.
    ncorner = n;
    for (int k = 0; k < n; ++k) pos[size_t(k)] = k;
  }
  for (int k = 0; k < ncorner && k < n; ++k) {
    const int at = pos[size_t(k)];
    if (at < 0 || at >= n) continue;
    // With 3 numbers per node, a second corner that sits at node position 2 moves corners[3..5] to
    // v[6..8].
    for (int c = 0; c < per; ++c) v[size_t(at * per + c)] = corners[k * per + c];
  }
  // Has to follow the corner loop, because the remaining nodes are filled from the corner values
  // already in v.
  if (topo.maxi > 2) vis_ElemFillMidside(topo.shape, topo.maxi, topo.maxj, 0, per, v.data());
  return v;
}

// Common to faces and edges; enttype picks both the tables and the kind of children the source
// group must have. Flags are added to group and existing ones stay, so results from several cases
// can be gathered in one group.
void FaceFlagGroup(vis_LCase* p, const char* fn, int enttype, vis_Group* source, vis_Group* group)
{
  if (source && !vis_case::GroupIs(source, 4, enttype)) return report(p, fn, SYS_ERROR_VALUE, "");
  for (int type = 1; type <= 10; ++type) {
    vsy_HashTable* t = DistTables(p, enttype)[type - 1];
    for (int key : vis_case::Keys(t)) {
      // The source selects whole elements: a value of 0 leaves the element out, and otherwise all
      // its loaded faces or edges are flagged.
      if (source && vis_case::GroupValue(source, key) == 0) continue;
      // Flag by flag: the group widens its words for high face numbers,
      // which a whole flag word written at once would cut.
      const auto* e = vis_case::Find<ElemRec>(t, key);
      for (int j = 1; j <= e->count; ++j)
        if (e->refs[j - 1]) vis_GroupSetEntFlag(group, key, j, 1);
    }
  }
}

// The lower bound is 1 for queries and 0 for the clear, where 0 means all types. The grid function
// is not needed for these calls, so they work without one.
bool CheckType(vis_LCase* p, const char* fn, int type, int lo)
{
  if (type >= lo && type <= 10) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_LCaseSetDistdv(vis_LCase* p, int enttype, int index, int no, int type,
                        const double* values)
{
  const char* fn = "vis_LCaseSetDistdv";
  if (Check(p, fn, enttype, index, no, type)) Store(p, fn, enttype, index, no, type, values);
}

// The face has to be checked before its node count can say how many floats to read. Errors are
// therefore reported under this name, and the double version repeats the check and stores.
void vis_LCaseSetDist(vis_LCase* p, int enttype, int index, int no, int type, const float* values)
{
  const char* fn = "vis_LCaseSetDist";
  if (!Check(p, fn, enttype, index, no, type)) return;
  const Topo topo = FaceTopo(p, enttype, index, no);
  const int n = p->stride * topo.nnode * kDistComps[type - 1];
  std::vector<double> d(size_t(n > 0 ? n : 1), 0.0);
  for (int i = 0; i < n; ++i) d[size_t(i)] = values[i];
  vis_LCaseSetDistdv(p, enttype, index, no, type, d.data());
}

void vis_LCaseAddDistdv(vis_LCase* p, int enttype, int index, int no, int type,
                        const double* values)
{
  Add(p, "vis_LCaseAddDistdv", enttype, index, no, type, values, false);
}

void vis_LCaseAddDist(vis_LCase* p, int enttype, int index, int no, int type, const float* values)
{
  Add(p, "vis_LCaseAddDist", enttype, index, no, type, values, false);
}

void vis_LCaseAddDistCentdv(vis_LCase* p, int enttype, int index, int no, int type,
                            const double* values)
{
  Add(p, "vis_LCaseAddDistCentdv", enttype, index, no, type, values, true);
}

// Corner values are spread over the nodes first and the sum is formed afterwards, so the scale
// factor applies to interpolated nodes as well. The period is 0 because the spread array already
// has values for each node.
void vis_LCaseAddDistCorndv(vis_LCase* p, int enttype, int index, int no, int type,
                            const double* values)
{
  const char* fn = "vis_LCaseAddDistCorndv";
  if (!Check(p, fn, enttype, index, no, type)) return;
  const Topo topo = FaceTopo(p, enttype, index, no);
  const std::vector<double> built = FromCorners(p, topo, type, values);
  const std::vector<double> v = Sum(p, enttype, index, no, type, topo.nnode, built.data(), 0);
  Store(p, fn, enttype, index, no, type, v.data());
}

void vis_LCaseDistdv(vis_LCase* p, int enttype, int index, int no, int type, int elemnode,
                     double* values)
{
  if (Check(p, "vis_LCaseDistdv", enttype, index, no, type))
    Read(p, enttype, index, no, type, elemnode, values);
}

void vis_LCaseDist(vis_LCase* p, int enttype, int index, int no, int type, int elemnode,
                   float* values)
{
  if (!Check(p, "vis_LCaseDistdv", enttype, index, no, type)) return;
  // The buffer is sized for either layout, while Read returns how many values it really wrote.
  // Copying only that number keeps the caller's array from being overrun in the shorter face
  // layout.
  std::vector<double> d(size_t(ReadRoom(p, enttype, index, no, type)), 0.0);
  const int n = Read(p, enttype, index, no, type, elemnode, d.data());
  for (int i = 0; i < n; ++i) values[i] = float(d[size_t(i)]);
}

void vis_LCaseSetDistTId(vis_LCase* p, int enttype, int index, int no, int type, const int* tids)
{
  const char* fn = "vis_LCaseSetDistTId";
  if (!Check(p, fn, enttype, index, no, type)) return;
  ValueRec* r = DistValue(p, enttype, type, index, no);
  // TIds live in the value record, so a load must be stored first. The counter below counts calls,
  // so setting the same face twice adds 2.
  if (!r) return report(p, fn, SYS_ERROR_OPERATION, "");
  SetTIds(r, p->mode, tids);
  ++p->disttid[type - 1];
}

void vis_LCaseDistTId(vis_LCase* p, int enttype, int index, int no, int type, int* tids)
{
  const char* fn = "vis_LCaseDistTId";
  if (!Check(p, fn, enttype, index, no, type)) return;
  const ValueRec* r = DistValue(p, enttype, type, index, no);
  // Unlike the concentrated loads, which read 0 for an unloaded node, a face or edge without a
  // load is an error here and tids stays unwritten.
  if (!r) return report(p, fn, SYS_ERROR_OPERATION, "");
  GetTIds(r, p->mode, tids);
}

// A bad type is reported, whereas another enttype passes silently; the test below keeps it from
// selecting an array that does not exist.
void vis_LCaseDistMax(vis_LCase* p, int enttype, int type, int* max)
{
  if (!CheckType(p, "vis_LCaseDistMax", type, 1)) return;
  if (enttype == 2 || enttype == 3) *max = DistMaxima(p, enttype)[type - 1];
}

void vis_LCaseDistNum(vis_LCase* p, int enttype, int type, int* num, int* numvalues)
{
  if (!CheckType(p, "vis_LCaseDistNum", type, 1)) return;
  *num = *numvalues = 0;
  // The outputs are already 0 at this point, so an enttype other than 2 or 3 gives zero counts,
  // while a bad type leaves them unwritten.
  if (enttype != 2 && enttype != 3) return;
  vsy_HashTable* t = DistTables(p, enttype)[type - 1];
  for (int key : vis_case::Keys(t)) {
    const auto* e = vis_case::Find<ElemRec>(t, key);
    // The value count uses the node numbers kept with the loads, not the mesh, and counts a
    // complex pair once. Traction on two 4-node faces gives 2 loads and 2 x 4 x 3 = 24 values.
    for (int k = 0; k < e->count; ++k) {
      if (!e->refs[k]) continue;
      ++*num;
      *numvalues += e->refs[k]->nnode * kDistComps[type - 1];
    }
  }
}

void vis_LCaseDistFlag(vis_LCase* p, int enttype, int index, int type, int* flags)
{
  if (!CheckType(p, "vis_LCaseDistFlag", type, 1)) return;
  *flags = 0;
  if (enttype != 2 && enttype != 3) return;
  // The index is looked up without asking the mesh. An element without a record gives 0; one
  // loaded on faces 1 and 3 gives 1 + 4 = 5.
  const auto* e = vis_case::Find<ElemRec>(DistTables(p, enttype)[type - 1], index);
  // One bit per face or edge; numbers above 32 stay stored but unflagged.
  for (int j = 1; e && j <= e->count && j <= 32; ++j)
    if (e->refs[j - 1]) *flags |= int(1u << (j - 1));
}

void vis_LCaseDistType(vis_LCase* p, int enttype, int index, int no, int* ntypes, int* types)
{
  *ntypes = 0;
  if (enttype != 2 && enttype != 3) return;
  // Going up through the types yields them in ascending order. With no load found, the count stays
  // 0 and types is not written.
  for (int type = 1; type <= 10; ++type)
    if (DistValue(p, enttype, type, index, no)) types[(*ntypes)++] = type;
}

void vis_LCaseDistNumTId(vis_LCase* p, int type, int* num)
{
  // The counter is kept per type and shared by faces and edges, which is why there is no enttype
  // argument.
  if (CheckType(p, "vis_LCaseDistNumTId", type, 1)) *num = p->disttid[type - 1];
}

void vis_LCaseClearDist(vis_LCase* p, int type)
{
  if (!CheckType(p, "vis_LCaseClearDist", type, 0)) return;
  for (int t = 1; t <= 10; ++t)
    if (type == 0 || type == t) ClearDistType(p, t);
}

void vis_LCaseFaceGroup(vis_LCase* p, vis_Group* source, vis_Group* group)
{
  FaceFlagGroup(p, "vis_LCaseFaceGroup", 3, source, group);
}

void vis_LCaseEdgeGroup(vis_LCase* p, vis_Group* source, vis_Group* group)
{
  FaceFlagGroup(p, "vis_LCaseEdgeGroup", 2, source, group);
}

}  // extern "C"

}  // namespace vis_lcasedist_file

namespace vis_lcase {

// Clears the type on faces and edges alike. The records are released before the table is emptied,
// as afterwards nothing would lead to them. The table itself is kept for the next store, and the
// TId counter is not reset.
void ClearDistType(vis_LCase* p, int type)
{
  for (int enttype : {3, 2}) {
    vsy_HashTable* t = DistTables(p, enttype)[type - 1];
    DistMaxima(p, enttype)[type - 1] = 0;
    if (!t) continue;
    vsy_HashTableForEach(t, vis_lcasedist_file::FreeElem);
    vsy_HashTableClear(t);
  }
}

// Node count for arguments that may not fit the mesh: it answers 0 where Check would report.
// vis_LCaseAdd uses it to size a buffer before the Add call makes the real check, so an error
// there is reported once, under the Add function's name.
int DistNodes(vis_LCase* p, int enttype, int index, int no)
{
  if (!HasElement(p, index)) return 0;
  int count = 0;
  vis_GridFunElemNum(p->gridfun, enttype, index, &count);
  if (no < 1 || no > count) return 0;
  return vis_lcasedist_file::FaceTopo(p, enttype, index, no).nnode;
}

}  // namespace vis_lcase
