#include "vsy/vsy_IntVec.h"

#include "vsy/vsy_Vec_p.h"

struct vsy_IntVec : vsy_VecRecord<int> {};

namespace {
const vsy_VecNames kIntVecNames = {"IntVec",        "vsy_IntVecDef",     "vsy_IntVecSetParami",
                                   "vsy_IntVecSet", "vsy_IntVec_Expand", "\n IntVec Object:\n"};
}  // namespace

extern "C" {

vsy_IntVec* vsy_IntVecBegin(void)
{
  auto* v = static_cast<vsy_IntVec*>(vsy_Malloc(sizeof(vsy_IntVec)));
  vsy_IntVecConstruct(v);
  return v;
}

void vsy_IntVecConstruct(vsy_IntVec* vec)
{
  vsy_vec::Construct<int>(vec, kIntVecNames);
}
void vsy_IntVecEnd(vsy_IntVec* vec)
{
  vsy_vec::End<int>(vec);
}
void vsy_IntVecDestruct(vsy_IntVec* vec)
{
  vsy_vec::Destruct<int>(vec);
}
int vsy_IntVecError(vsy_IntVec* vec)
{
  return vsy_record::takeError(vec);
}
void vsy_IntVecDef(vsy_IntVec* vec, int n)
{
  vsy_vec::Def<int>(vec, n, kIntVecNames);
}

void vsy_IntVecSetParami(vsy_IntVec* vec, int type, int value)
{
  vsy_vec::SetParami<int>(vec, type, value, kIntVecNames);
}

void vsy_IntVecMaxIndex(vsy_IntVec* vec, int* index)
{
  *index = vec->maxind;
}
void vsy_IntVecCount(vsy_IntVec* vec, int* count)
{
  *count = vsy_vec::Count<int>(vec);
}

void vsy_IntVecSet(vsy_IntVec* vec, int index, int value)
{
  vsy_vec::Store<int>(vec, index, value, false, kIntVecNames.set, kIntVecNames);
}

void vsy_IntVecAdd(vsy_IntVec* vec, int index, int value)
{
  // Wrapping add: ids and counters may be large, and overflow must not trap.
  vsy_IntVecSet(vec, index, int(unsigned(vsy_vec::Get<int>(vec, index)) + unsigned(value)));
}

void vsy_IntVecAppend(vsy_IntVec* vec, int value)
{
  vsy_vec::Append<int>(vec, value, kIntVecNames);
}

void vsy_IntVecAppendUnique(vsy_IntVec* vec, int value)
{
  for (int i = vec->staind; i <= vec->maxind; ++i)
    if (vec->vec[i] == value) return;
  vsy_IntVecAppend(vec, value);
}

void vsy_IntVecExpand(vsy_IntVec* vec, int index)
{
  if (index < vec->maxelt || index < 0) return;
  const bool hadStorage = vec->vec != nullptr;
  if (vsy_vec::Expand<int>(vec, index, kIntVecNames, "vsy_IntVecExpand")) return;
  // A failed reallocation has been reported under this name already.
  if (!hadStorage || index == INT_MAX)
    vsy_record::report(vec, "vsy_IntVecExpand", SYS_ERROR_MEMORY, "Realloc vec");
}

void vsy_IntVecGet(vsy_IntVec* vec, int index, int* value)
{
  *value = vsy_vec::Get<int>(vec, index);
}
void vsy_IntVecClear(vsy_IntVec* vec)
{
  vsy_vec::Clear<int>(vec);
}
void vsy_IntVecGetPtr(vsy_IntVec* vec, int** ptr)
{
  *ptr = vsy_vec::Ptr<int>(vec);
}
int* vsy_IntVecPtr(vsy_IntVec* vec)
{
  return vsy_vec::Ptr<int>(vec);
}
void vsy_IntVecInitIter(vsy_IntVec* vec)
{
  vec->iter = vec->staind - 1;
}

void vsy_IntVecNextIter(vsy_IntVec* vec, int* index, int* value)
{
  vsy_vec::NextIter<int>(vec, index, value);
}

void vsy_IntVecEqual(vsy_IntVec* a, vsy_IntVec* b, int* flag)
{
  *flag = (a->maxind == b->maxind) ? vsy_vec::EqualPadded<int>(a, b) : 0;
}

void vsy_IntVecCopy(vsy_IntVec* dst, vsy_IntVec* src)
{
  vsy_vec::Copy<int>(dst, src, kIntVecNames);
}

void vsy_IntVecPrint(vsy_IntVec* vec)
{
  vsy_vec::PrintHead<int>(vec, kIntVecNames);
  for (int i = vec->staind; i <= vec->maxind; ++i)
    vsy_CFormatPrint(vsy_GetPrintFile(), "idx = %d,  value = %d\n", i, vec->vec[i]);
}

}  // extern "C"
