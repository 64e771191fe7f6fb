#pragma once
// Kit-internal: the one body behind vsy_DblVec, vsy_IntVec and vsy_FltVec. The
// three differ only in entry type, report names and a few extra operations.
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <climits>

template <typename T>
struct vsy_VecRecord {
  int ierr;
  int staind;  // first valid index: 1, or 0 on request
  int maxind;  // highest index set since the last clear, -1 when empty
  int maxelt;  // number of stored entries (indices 0..maxelt-1), -1 without storage
  int iter;    // iteration cursor
  T* vec;
};

// Report names and print forms of one vector family.
struct vsy_VecNames {
  const char* object;  // "DblVec"
  const char* def;     // "vsy_DblVecDef"
  const char* param;   // "vsy_DblVecSetParami"
  const char* set;     // "vsy_DblVecSet"
  const char* expand;  // "vsy_DblVec_Expand"
  const char* title;   // "\n DblVec Object:\n"
};

namespace vsy_vec {

template <typename T>
void Construct(vsy_VecRecord<T>* v, const vsy_VecNames& n)
{
  if (!v) {
    vsy_ErrorReport(n.object, SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  v->ierr = 0;
  v->staind = 1;
  v->maxind = -1;
  v->maxelt = -1;
  v->iter = 0;
  v->vec = nullptr;
}

template <typename T>
void Destruct(vsy_VecRecord<T>* v)
{
  if (!v) return;
  if (v->vec) vsy_Free(v->vec);
  v->vec = nullptr;
  v->maxelt = -1;
  v->maxind = -1;
}

template <typename T>
void End(vsy_VecRecord<T>* v)
{
  if (!v) return;
  Destruct(v);
  vsy_Free(v);
}

template <typename T>
void Def(vsy_VecRecord<T>* v, int n, const vsy_VecNames& names)
{
  // A negative size or one whose entry count does not fit an int is refused
  // before the old storage is dropped.
  if (n < 0 || n == INT_MAX) {
    vsy_record::reportInt(v, names.def, SYS_ERROR_VALUE, "nument= %d", n);
    return;
  }
  if (v->vec) vsy_Free(v->vec);
  v->vec = nullptr;
  v->maxelt = -1;
  v->maxind = -1;
  T* p = static_cast<T*>(vsy_Malloc(size_t(n + 1) * sizeof(T)));
  if (!p) {
    vsy_record::report(v, names.def, SYS_ERROR_MEMORY, "Malloc vec");
    return;
  }
  for (int i = 0; i <= n; ++i) p[i] = T(0);
  v->vec = p;
  v->maxelt = n + 1;
}

template <typename T>
void SetParami(vsy_VecRecord<T>* v, int type, int value, const vsy_VecNames& names)
{
  if (type != 1) {
    vsy_record::reportInt(v, names.param, SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  v->staind = (value == 1) ? 0 : 1;
}

// Makes the index fit; true when it does afterwards. A failed reallocation is
// reported under reportName, a failed first definition under the Def name; an
// index that no int capacity can hold is left for the caller to report.
template <typename T>
bool Expand(vsy_VecRecord<T>* v, int index, const vsy_VecNames& names, const char* reportName)
{
  if (index < v->maxelt) return true;
  if (index < 0 || index == INT_MAX) return false;
  if (!v->vec) {
    Def(v, index, names);
    return v->vec != nullptr;
  }
  int64_t cap = v->maxelt > 0 ? v->maxelt : 1;
  while (cap <= index) cap *= 2;
  if (cap > INT_MAX) cap = INT_MAX;
  T* p = static_cast<T*>(vsy_Realloc(v->vec, size_t(cap) * sizeof(T)));
  if (!p) {
    vsy_record::report(v, reportName, SYS_ERROR_MEMORY, "Realloc vec");
    return false;
  }
  for (int64_t i = v->maxelt; i < cap; ++i) p[i] = T(0);
  v->vec = p;
  v->maxelt = int(cap);
  return true;
}

// Stores (or, with add, adds to) an entry under the given report name.
template <typename T>
void Store(vsy_VecRecord<T>* v, int index, T value, bool add, const char* name,
           const vsy_VecNames& names)
{
  if (index < v->staind) {
    vsy_record::reportInt(v, name, SYS_ERROR_VALUE, "idx= %d", index);
    return;
  }
  if (!Expand(v, index, names, names.expand) || index >= v->maxelt) {
    vsy_record::report(v, name, SYS_ERROR_MEMORY, "Realloc vec");
    return;
  }
  v->vec[index] = add ? T(v->vec[index] + value) : value;
  if (index > v->maxind) v->maxind = index;
}

template <typename T>
T Get(const vsy_VecRecord<T>* v, int index)
{
  if (index < v->staind || index >= v->maxelt || !v->vec) return T(0);
  return v->vec[index];
}

template <typename T>
int Count(const vsy_VecRecord<T>* v)
{
  int n = 0;
  for (int i = v->staind; i <= v->maxind; ++i)
    if (v->vec[i] != T(0)) ++n;  // NaN is not 0 and counts
  return n;
}

template <typename T>
void Append(vsy_VecRecord<T>* v, T value, const vsy_VecNames& names)
{
  const int index = v->maxind < 0 ? v->staind : v->maxind + 1;
  if (v->maxind == INT_MAX) {
    vsy_record::report(v, names.set, SYS_ERROR_MEMORY, "Realloc vec");
    return;
  }
  Store(v, index, value, false, names.set, names);
}

template <typename T>
void Clear(vsy_VecRecord<T>* v)
{
  for (int i = 0; i < v->maxelt; ++i) v->vec[i] = T(0);
  v->maxind = -1;
}

template <typename T>
T* Ptr(vsy_VecRecord<T>* v)
{
  if (!v->vec || v->staind >= v->maxelt) return nullptr;
  return v->vec + v->staind;
}

template <typename T>
void NextIter(vsy_VecRecord<T>* v, int* index, T* value)
{
  while (v->iter < v->maxind) {
    ++v->iter;
    if (v->iter >= v->staind && v->vec[v->iter] != T(0)) {
      *index = v->iter;
      *value = v->vec[v->iter];
      return;
    }
  }
  *index = -1;
}

// Entries above a vector's own highest index count as 0; NaN never equals.
template <typename T>
int EqualPadded(const vsy_VecRecord<T>* a, const vsy_VecRecord<T>* b)
{
  if (a->staind != b->staind) return 0;
  const int top = a->maxind > b->maxind ? a->maxind : b->maxind;
  for (int i = a->staind; i <= top; ++i) {
    const T x = i <= a->maxind ? a->vec[i] : T(0);
    const T y = i <= b->maxind ? b->vec[i] : T(0);
    if (!(x == y)) return 0;
  }
  return 1;
}

template <typename T>
void Copy(vsy_VecRecord<T>* dst, const vsy_VecRecord<T>* src, const vsy_VecNames& names)
{
  if (dst == src) return;
  if (src->maxelt <= 0 || !src->vec) {
    Destruct(dst);
    dst->staind = src->staind;
    return;
  }
  Def(dst, src->maxelt - 1, names);
  if (!dst->vec) return;
  dst->staind = src->staind;
  dst->maxind = src->maxind;
  for (int i = 0; i <= src->maxind; ++i) dst->vec[i] = src->vec[i];
}

// The title and field lines; the caller prints the entries in its own form.
template <typename T>
void PrintHead(const vsy_VecRecord<T>* v, const vsy_VecNames& names)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "%s", names.title);
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr  = %d\n", v->ierr);
  vsy_CFormatPrint(vsy_GetPrintFile(), " staind  = %d\n", v->staind);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxind  = %d\n", v->maxind);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxelt  = %d\n", v->maxelt);
}

}  // namespace vsy_vec
