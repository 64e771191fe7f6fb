/*
 * Exposes the float instance of the shared vsy_vec templates as plain C functions. The calls
 * forward the vector together with kFltVecNames where a failure may have to be reported, so the
 * templates can name the float functions. Begin allocates and constructs; InitIter must come
 * before a run of NextIter calls.
 */
#include "vsy/vsy_FltVec.h"

#include "vsy/vsy_Vec_p.h"

struct vsy_FltVec : vsy_VecRecord<float> {};

namespace {
const vsy_VecNames kFltVecNames = {"FltVec",        "vsy_FltVecDef",     "vsy_FltVecSetParami",
                                   "vsy_FltVecSet", "vsy_FltVec_Expand", "\n FltVec Object:\n"};
}  // namespace

extern "C" {

vsy_FltVec* vsy_FltVecBegin(void)
{
  auto* v = static_cast<vsy_FltVec*>(vsy_Malloc(sizeof(vsy_FltVec)));
  // Called even when the allocation failed: Construct reports the null vector, and Begin then
  // returns that null.
  vsy_FltVecConstruct(v);
  return v;
}

void vsy_FltVecConstruct(vsy_FltVec* vec)
{
  vsy_vec::Construct<float>(vec, kFltVecNames);
}
void vsy_FltVecEnd(vsy_FltVec* vec)
{
  vsy_vec::End<float>(vec);
}
void vsy_FltVecDestruct(vsy_FltVec* vec)
{
  vsy_vec::Destruct<float>(vec);
}
int vsy_FltVecError(vsy_FltVec* vec)
{
  return vsy_record::takeError(vec);
}
void vsy_FltVecDef(vsy_FltVec* vec, int n)
{
  vsy_vec::Def<float>(vec, n, kFltVecNames);
}

void vsy_FltVecSetParami(vsy_FltVec* vec, int type, int value)
{
  vsy_vec::SetParami<float>(vec, type, value, kFltVecNames);
}

void vsy_FltVecMaxIndex(vsy_FltVec* vec, int* index)
{
  *index = vec->maxind;
}
void vsy_FltVecCount(vsy_FltVec* vec, int* count)
{
  *count = vsy_vec::Count<float>(vec);
}

void vsy_FltVecSet(vsy_FltVec* vec, int index, float value)
{
  // The false flag replaces the entry, where Sum passes true to add to it; both share one path for
  // checks and growth.
  vsy_vec::Store<float>(vec, index, value, false, kFltVecNames.set, kFltVecNames);
}

void vsy_FltVecAppend(vsy_FltVec* vec, float value)
{
  vsy_vec::Append<float>(vec, value, kFltVecNames);
}

void vsy_FltVecSum(vsy_FltVec* vec, int index, float value)
{
  vsy_vec::Store<float>(vec, index, value, true, "vsy_FltVecSum", kFltVecNames);
}

void vsy_FltVecGet(vsy_FltVec* vec, int index, float* value)
{
  *value = vsy_vec::Get<float>(vec, index);
}
void vsy_FltVecClear(vsy_FltVec* vec)
{
  vsy_vec::Clear<float>(vec);
}
void vsy_FltVecGetPtr(vsy_FltVec* vec, float** ptr)
{
  *ptr = vsy_vec::Ptr<float>(vec);
}
void vsy_FltVecInitIter(vsy_FltVec* vec)
{
  // Iteration starts one below the first index: 0 for a start index of 1, -1 for a start index of
  // 0.
  vec->iter = vec->staind - 1;
}

void vsy_FltVecNextIter(vsy_FltVec* vec, int* index, float* value)
{
  vsy_vec::NextIter<float>(vec, index, value);
}

void vsy_FltVecEqual(vsy_FltVec* a, vsy_FltVec* b, int* flag)
{
  *flag = vsy_vec::EqualPadded<float>(a, b);
}
void vsy_FltVecCopy(vsy_FltVec* dst, vsy_FltVec* src)
{
  vsy_vec::Copy<float>(dst, src, kFltVecNames);
}

void vsy_FltVecPrint(vsy_FltVec* vec)
{
  vsy_vec::PrintHead<float>(vec, kFltVecNames);
  // maxind is the last index, not a count, so the loop includes it. The storage is indexed without
  // subtracting staind, and the float is widened to match %e.
  for (int i = vec->staind; i <= vec->maxind; ++i)
    vsy_CFormatPrint(vsy_GetPrintFile(), "idx = %d,  value = %e\n", i, double(vec->vec[i]));
}

}  // extern "C"
