#include "vsy/vsy_DblVec.h"

#include "vsy/vsy_Vec_p.h"

struct vsy_DblVec : vsy_VecRecord<double> {};

namespace {
const vsy_VecNames kDblVecNames = {"DblVec",        "vsy_DblVecDef",     "vsy_DblVecSetParami",
                                   "vsy_DblVecSet", "vsy_DblVec_Expand", "\n DblVec Object:\n"};
}  // namespace

extern "C" {

vsy_DblVec* vsy_DblVecBegin(void)
{
  auto* v = static_cast<vsy_DblVec*>(vsy_Malloc(sizeof(vsy_DblVec)));
  vsy_DblVecConstruct(v);
  return v;
}

void vsy_DblVecConstruct(vsy_DblVec* vec)
{
  vsy_vec::Construct<double>(vec, kDblVecNames);
}
void vsy_DblVecEnd(vsy_DblVec* vec)
{
  vsy_vec::End<double>(vec);
}
void vsy_DblVecDestruct(vsy_DblVec* vec)
{
  vsy_vec::Destruct<double>(vec);
}
int vsy_DblVecError(vsy_DblVec* vec)
{
  return vsy_record::takeError(vec);
}
void vsy_DblVecDef(vsy_DblVec* vec, int n)
{
  vsy_vec::Def<double>(vec, n, kDblVecNames);
}

void vsy_DblVecSetParami(vsy_DblVec* vec, int type, int value)
{
  vsy_vec::SetParami<double>(vec, type, value, kDblVecNames);
}

void vsy_DblVecMaxIndex(vsy_DblVec* vec, int* index)
{
  *index = vec->maxind;
}
void vsy_DblVecCount(vsy_DblVec* vec, int* count)
{
  *count = vsy_vec::Count<double>(vec);
}

void vsy_DblVecSet(vsy_DblVec* vec, int index, double value)
{
  vsy_vec::Store<double>(vec, index, value, false, kDblVecNames.set, kDblVecNames);
}

int vsy_DblVecSetArray(vsy_DblVec* vec, int n, int first, const double* values)
{
  for (int i = 0; i < n; ++i) vsy_DblVecSet(vec, first + i, values[i]);
  return n;
}

void vsy_DblVecAdd(vsy_DblVec* vec, int index, double value)
{
  vsy_vec::Store<double>(vec, index, value, true, kDblVecNames.set, kDblVecNames);
}

void vsy_DblVecAppend(vsy_DblVec* vec, double value)
{
  vsy_vec::Append<double>(vec, value, kDblVecNames);
}
void vsy_DblVecGet(vsy_DblVec* vec, int index, double* value)
{
  *value = vsy_vec::Get<double>(vec, index);
}

int vsy_DblVecGetArray(vsy_DblVec* vec, int n, int first, double* values)
{
  for (int i = 0; i < n; ++i) values[i] = vsy_vec::Get<double>(vec, first + i);
  return n;
}

void vsy_DblVecClear(vsy_DblVec* vec)
{
  vsy_vec::Clear<double>(vec);
}
void vsy_DblVecGetPtr(vsy_DblVec* vec, double** ptr)
{
  *ptr = vsy_vec::Ptr<double>(vec);
}
double* vsy_DblVecPtr(vsy_DblVec* vec)
{
  return vsy_vec::Ptr<double>(vec);
}
void vsy_DblVecInitIter(vsy_DblVec* vec)
{
  vec->iter = vec->staind - 1;
}

void vsy_DblVecNextIter(vsy_DblVec* vec, int* index, double* value)
{
  vsy_vec::NextIter<double>(vec, index, value);
}

void vsy_DblVecEqual(vsy_DblVec* a, vsy_DblVec* b, int* flag)
{
  *flag = vsy_vec::EqualPadded<double>(a, b);
}
void vsy_DblVecCopy(vsy_DblVec* dst, vsy_DblVec* src)
{
  vsy_vec::Copy<double>(dst, src, kDblVecNames);
}

void vsy_DblVecPrint(vsy_DblVec* vec)
{
  vsy_vec::PrintHead<double>(vec, kDblVecNames);
  for (int i = vec->staind; i <= vec->maxind; ++i)
    vsy_CFormatPrint(vsy_GetPrintFile(), "idx = %d,  value = %e\n", i, vec->vec[i]);
}

}  // extern "C"
