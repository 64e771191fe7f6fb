// Load case: element loads, given node by node over whole elements.
#include "vis/vis_LCase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_LCase_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <type_traits>
#include <vector>

namespace vis_lcaseelem_file {

using namespace vis_lcase;
using vsy_record::report;
using vsy_record::reportInt;

// Store puts nothing but ValueRec pointers into the element tables, so the cast holds.
// ClearElemType hands this to EmptyTable because FreeValue also releases the two value arrays of a
// record.
void FreeElemValue(void* data)
{
  FreeValue(static_cast<ValueRec*>(data));
}

// Must pass before Nodes, Count or ElemValue is used: the type indexes kElemComps and the tables,
// and CheckElement proves that a grid function is attached. Each failing test reports its own
// error, so callers just return.
bool Check(vis_LCase* p, const char* fn, int index, int type)
{
  if (type < 1 || type > 2) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  if (!CheckElement(p, fn, index)) return false;
  int size = 0;
  vis_GridFunElemNodeSize(p->gridfun, index, &size);
  if (size > kMaxElemNodes) {
    reportInt(p, fn, SYS_ERROR_OPERATION, "index= %d not volumetric", index);
    return false;
  }
  return true;
}

// Node count of a checked element; one count serves every store, read and
// add, so that no buffer is sized by one count and filled by another.
int Nodes(vis_LCase* p, int index)
{
  int n = 0;
  vis_GridFunElemNum(p->gridfun, 1, index, &n);
  // A negative count becomes 0, so buffer sizes and loops built on it stay non-negative.
  return n > 0 ? n : 0;
}

// Length of the caller's array. Type 1 on an 8-node element in mode 5 takes 2 * 3 * 8 = 48
// numbers. StoreValues and ReadValues take their stride from mode, so p->stride has to agree with
// p->mode.
int Count(vis_LCase* p, int index, int type)
{
  return p->stride * kElemComps[type - 1] * Nodes(p, index);
}

// Expects arguments that Check has passed. An existing record is overwritten in place, so storing
// mode 1 and then mode 3 with the same node count leaves both parts filled, and TIds set earlier
// survive.
void Store(vis_LCase* p, const char* fn, int index, int type, const double* values)
{
  vsy_HashTable*& t = p->elem[type - 1];
  // The table of a type is made at its first load; until then ElemValue sees a null table and
  // reports no record.
  if (!t) {
    t = vsy_HashTableBegin();
    if (!t) return report(p, fn, SYS_ERROR_MEMORY, "");
    vsy_HashTableDef(t, 0);
  }
  ValueRec* r = ElemValue(p, type, index);
  if (!r) {
    r = NewValue();
    if (!r) return report(p, fn, SYS_ERROR_MEMORY, "");
    vsy_HashTableInsert(t, index, r);
  }
  // Only grows here; ClearElemType puts it back to 0.
  if (index > p->elemmax[type - 1]) p->elemmax[type - 1] = index;
  if (!StoreValues(r, p->mode, Nodes(p, index), kElemComps[type - 1], values))
    report(p, fn, SYS_ERROR_MEMORY, "");
}

// Reads the stored parts that mode selects, adds the scaled input and stores the result. A missing
// record reads as zeros, so adding to an unloaded element stores scale times the input.
template <typename T>
void Add(vis_LCase* p, const char* fn, int index, int type, const T* added)
{
  if (!Check(p, fn, index, type)) return;
  const int n = Count(p, index, type);
  // At least one entry, so that data() is a usable pointer even for an element with no nodes.
  std::vector<double> v(size_t(n > 0 ? n : 1), 0.0);
  ReadValues(ElemValue(p, type, index), p->mode, kElemComps[type - 1], Nodes(p, index), v.data());
  for (int i = 0; i < n; ++i) {
    double sum = v[size_t(i)];
    // The float form accumulates in single precision, although records hold doubles: with scale 1,
    // 16777216 plus 1 stays 16777216, while the double form gives 16777217.
    if (std::is_same<T, float>::value) sum = float(sum);
    sum += p->scale * double(added[i]);
    if (std::is_same<T, float>::value) sum = float(sum);
    v[size_t(i)] = sum;
  }
  Store(p, fn, index, type, v.data());
}

// Queries pass lo 1; the clear passes 0, which it takes as both types. No grid function is needed.
bool CheckType(vis_LCase* p, const char* fn, int type, int lo)
{
  if (type >= lo && type <= 2) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_LCaseSetElemdv(vis_LCase* p, int index, int type, const double* values)
{
  const char* fn = "vis_LCaseSetElemdv";
  if (Check(p, fn, index, type)) Store(p, fn, index, type, values);
}

void vis_LCaseSetElem(vis_LCase* p, int index, int type, const float* values)
{
  // Checked here already because Count needs a valid type and grid function; a failure is thus
  // reported once, under this name.
  if (!Check(p, "vis_LCaseSetElem", index, type)) return;
  const int n = Count(p, index, type);
  std::vector<double> d(size_t(n > 0 ? n : 1), 0.0);
  for (int i = 0; i < n; ++i) d[size_t(i)] = values[i];
  vis_LCaseSetElemdv(p, index, type, d.data());
}

void vis_LCaseAddElemdv(vis_LCase* p, int index, int type, const double* values)
{
  Add(p, "vis_LCaseAddElemdv", index, type, values);
}

void vis_LCaseAddElem(vis_LCase* p, int index, int type, const float* values)
{
  Add(p, "vis_LCaseAddElem", index, type, values);
}

// An element without a load gives zeros, not an error. The caller's array must hold Count numbers.
void vis_LCaseElemdv(vis_LCase* p, int index, int type, double* values)
{
  if (!Check(p, "vis_LCaseElemdv", index, type)) return;
  ReadValues(ElemValue(p, type, index), p->mode, kElemComps[type - 1], Nodes(p, index), values);
}

void vis_LCaseElem(vis_LCase* p, int index, int type, float* values)
{
  if (!Check(p, "vis_LCaseElem", index, type)) return;
  const int n = Count(p, index, type);
  std::vector<double> d(size_t(n > 0 ? n : 1), 0.0);
  ReadValues(ElemValue(p, type, index), p->mode, kElemComps[type - 1], Nodes(p, index), d.data());
  for (int i = 0; i < n; ++i) values[i] = float(d[size_t(i)]);
}

// TIds live in the value record, so the values must be set first. Mode 5 takes two TIds, real then
// imaginary; other modes take one.
void vis_LCaseSetElemTId(vis_LCase* p, int index, int type, const int* tids)
{
  const char* fn = "vis_LCaseSetElemTId";
  if (!Check(p, fn, index, type)) return;
  ValueRec* r = ElemValue(p, type, index);
  if (!r) return report(p, fn, SYS_ERROR_OPERATION, "");
  SetTIds(r, p->mode, tids);
  ++p->elemtid[type - 1];
}

void vis_LCaseElemTId(vis_LCase* p, int index, int type, int* tids)
{
  const char* fn = "vis_LCaseElemTId";
  if (!Check(p, fn, index, type)) return;
  const ValueRec* r = ElemValue(p, type, index);
  if (!r) return report(p, fn, SYS_ERROR_OPERATION, "");
  GetTIds(r, p->mode, tids);
}

void vis_LCaseElemMax(vis_LCase* p, int type, int* max)
{
  if (CheckType(p, "vis_LCaseElemMax", type, 1)) *max = p->elemmax[type - 1];
}

// Counts values per part, without the stride: two 8-node elements of type 1 give num 2 and
// numvalues 48, complex or not.
void vis_LCaseElemNum(vis_LCase* p, int type, int* num, int* numvalues)
{
  if (!CheckType(p, "vis_LCaseElemNum", type, 1)) return;
  *num = *numvalues = 0;
  for (int key : vis_case::Keys(p->elem[type - 1])) {
    ++*num;
    *numvalues += ElemValue(p, type, key)->nnode * kElemComps[type - 1];
  }
}

void vis_LCaseElemFlag(vis_LCase* p, int index, int type, int* flag)
{
  if (CheckType(p, "vis_LCaseElemFlag", type, 1)) *flag = ElemValue(p, type, index) != nullptr;
}

// Types come out in ascending order, and the caller's array needs room for two.
void vis_LCaseElemType(vis_LCase* p, int index, int* ntypes, int* types)
{
  *ntypes = 0;
  for (int type = 1; type <= 2; ++type)
    if (ElemValue(p, type, index)) types[(*ntypes)++] = type;
}

void vis_LCaseElemNumTId(vis_LCase* p, int type, int* num)
{
  if (CheckType(p, "vis_LCaseElemNumTId", type, 1)) *num = p->elemtid[type - 1];
}

void vis_LCaseClearElem(vis_LCase* p, int type)
{
  if (!CheckType(p, "vis_LCaseClearElem", type, 0)) return;
  for (int t = 1; t <= 2; ++t)
    if (type == 0 || type == t) ClearElemType(p, t);
}

// A null source selects every loaded element. Indices are only set in group, never removed, and an
// element loaded with both types is simply set twice.
void vis_LCaseElemGroup(vis_LCase* p, vis_Group* source, vis_Group* group)
{
  if (source && !vis_case::GroupIs(source, 4, -1))
    return report(p, "vis_LCaseElemGroup", SYS_ERROR_VALUE, "");
  for (int type = 1; type <= 2; ++type)
    for (int key : vis_case::Keys(p->elem[type - 1]))
      if (!source || vis_case::GroupValue(source, key)) vis_GroupSetIndex(group, key, 1);
}

}  // extern "C"

}  // namespace vis_lcaseelem_file

namespace vis_lcase {

void ClearElemType(vis_LCase* p, int type)
{
  p->elemmax[type - 1] = 0;
  vis_case::EmptyTable(p->elem[type - 1], vis_lcaseelem_file::FreeElemValue);
}

// Unlike Check, an absent grid function or an index out of range gives 0 without an error report.
int ElemNodes(vis_LCase* p, int index)
{
  if (!HasElement(p, index)) return 0;
  return vis_lcaseelem_file::Nodes(p, index);
}

}  // namespace vis_lcase
