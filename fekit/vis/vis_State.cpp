#include "vis/vis_State.h"

#include "vis/vis_Group.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cmath>
#include <cstddef>
#include <cstring>

struct vis_State {
  int ierr;
  int pre;
  // Precision of the storage: pre as it was at the definition.
  int spre;
  int nument;
  int parenttype;
  int childtype;
  int datatype;
  int ncomp;
  // Values per entity once the storage is sized; 0 before.
  int maxvals;
  // Entity id's values start at ncomp * id; the first ncomp belong to none.
  size_t nvalues;
  float* freal;
  double* dreal;
  unsigned char* stat;
};

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Entity types a state can hold values for.
constexpr int kStateNode = 1;
constexpr int kStateElem = 4;
constexpr int kStateParticle = 13;
constexpr int kStateMode = 14;

// Components of a data type, 0 for one a state does not hold.
int state_Components(int datatype)
{
  switch (datatype) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 6;
    case 3:
      return 9;
    case 5:
      return 8;
    case 9:
      return 6;
    default:
      return datatype >= 11 && datatype <= 266 ? datatype - 10 : 0;
  }
}

void state_FreeValues(vis_State* p)
{
  vsy_Free(p->freal);
  vsy_Free(p->dreal);
  p->freal = nullptr;
  p->dreal = nullptr;
  p->maxvals = 0;
  p->nvalues = 0;
}

// Sizes and allocates the value array of the storage precision (zeroed).
// false after reporting "Malloc state" under fn.
bool state_Size(vis_State* p, const char* fn)
{
  if (p->maxvals == 0) {
    p->nvalues = (static_cast<size_t>(p->nument) + 1) * static_cast<size_t>(p->ncomp);
    p->maxvals = p->ncomp;
  }
  if (p->spre == 4 && !p->dreal) {
    p->dreal = static_cast<double*>(vsy_Malloc(p->nvalues * sizeof(double)));
    if (p->dreal)
      std::memset(p->dreal, 0, p->nvalues * sizeof(double));
    else
      p->ierr = SYS_ERROR_MEMORY;
  } else if (p->spre != 4 && !p->freal) {
    p->freal = static_cast<float*>(vsy_Malloc(p->nvalues * sizeof(float)));
    if (p->freal)
      std::memset(p->freal, 0, p->nvalues * sizeof(float));
    else
      p->ierr = SYS_ERROR_MEMORY;
  }
  if (p->ierr != 0) {
    report(p, fn, p->ierr, "Malloc state");
    return false;
  }
  return true;
}

// Double to single precision: tiny magnitudes and values that are not
// numbers become 0 (a float cannot hold them meaningfully).
float state_Narrow(double v)
{
  return v > 1.0e-37 || v < -1.0e-37 ? static_cast<float>(v) : 0.0f;
}

// Checks of the entity lists of the queries: report only.
bool state_CheckIds(const vis_State* p, const char* fn, int n, const int* ids)
{
  if (n < 1) {
    char msg[32];
    vsy_CFormatString(msg, sizeof msg, "nix= %d", n);
    vsy_ErrorReport(fn, SYS_ERROR_VALUE, msg);
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (ids[i] < 1 || ids[i] > p->nument) {
      char msg[64];
      vsy_CFormatString(msg, sizeof msg, "ix[%d]= %d", i, ids[i]);
      vsy_ErrorReport(fn, SYS_ERROR_VALUE, msg);
      return false;
    }
  return true;
}

template <typename T>
void state_Get(const vis_State* p, int n, const int* ids, T* values)
{
  const int c = p->ncomp;
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(c) * static_cast<size_t>(ids[i]);
    T* out = values + static_cast<size_t>(i) * c;
    for (int k = 0; k < c; ++k) {
      if (p->maxvals == 0)
        out[k] = 0;
      else if (p->spre == 4)
        out[k] = p->dreal ? static_cast<T>(p->dreal[at + k]) : T(0);
      else
        out[k] = p->freal ? static_cast<T>(p->freal[at + k]) : T(0);
    }
  }
}

template <typename T>
void state_Set(vis_State* p, const char* fn, int id, const T* values)
{
  if (id < 1 || id > p->nument) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (!state_Size(p, fn)) return;
  const size_t at = static_cast<size_t>(p->ncomp) * static_cast<size_t>(id);
  for (int k = 0; k < p->ncomp; ++k) {
    if (p->spre == 4)
      p->dreal[at + k] = static_cast<double>(values[k]);
    else
      p->freal[at + k] = state_Narrow(static_cast<double>(values[k]));
  }
  p->stat[id - 1] = 1;
}

}  // namespace

extern "C" {

vis_State* vis_StateBegin(void)
{
  vis_State* p = static_cast<vis_State*>(vsy_Malloc(sizeof(vis_State)));
  if (!p) {
    vsy_ErrorReport("State", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  p->pre = 2;
  return p;
}

void vis_StateEnd(vis_State* p)
{
  if (!p) return;
  state_FreeValues(p);
  vsy_Free(p->stat);
  vsy_Free(p);
}

int vis_StateError(vis_State* p)
{
  return vsy_record::takeError(p);
}

void vis_StatePre(vis_State* p, int pre)
{
  if (pre != 2 && pre != 4) return reportInt(p, "vis_StatePre", SYS_ERROR_VALUE, "ipre= %d", pre);
  p->pre = pre;
}

void vis_StateGetPre(vis_State* p, int* pre)
{
  *pre = p->pre;
}

void vis_StateDef(vis_State* p, int nument, int parenttype, int childtype, int datatype)
{
  const char* fn = "vis_StateDef";
  if (nument < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "nument= %d", nument);
  const bool held = childtype == 0 && (parenttype == kStateNode || parenttype == kStateElem ||
                                       parenttype == kStateParticle || parenttype == kStateMode);
  if (!held) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "parenttype= %d, childtype= %d", parenttype, childtype);
    return report(p, fn, SYS_ERROR_ENUM, msg);
  }
  const int ncomp = state_Components(datatype);
  if (ncomp == 0) return reportInt(p, fn, SYS_ERROR_ENUM, "datatype= %d", datatype);
  unsigned char* stat = static_cast<unsigned char*>(vsy_Malloc(static_cast<size_t>(nument)));
  if (!stat) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  std::memset(stat, 0, static_cast<size_t>(nument));
  state_FreeValues(p);
  vsy_Free(p->stat);
  p->stat = stat;
  p->nument = nument;
  p->parenttype = parenttype;
  p->childtype = childtype;
  p->datatype = datatype;
  p->ncomp = ncomp;
  p->spre = p->pre;
}

void vis_StateGetDef(vis_State* p, int* nument, int* parenttype, int* childtype, int* datatype)
{
  *nument = p->nument;
  *parenttype = p->parenttype;
  *childtype = p->childtype;
  *datatype = p->datatype;
}

void vis_StateClear(vis_State* p)
{
  const char* fn = "vis_StateClear";
  if (p->nument == 0) return report(p, fn, SYS_ERROR_OPERATION, "No entities defined");
  std::memset(p->stat, 0, static_cast<size_t>(p->nument));
  if (!state_Size(p, fn)) return;
  if (p->freal) std::memset(p->freal, 0, p->nvalues * sizeof(float));
  if (p->dreal) std::memset(p->dreal, 0, p->nvalues * sizeof(double));
}

void vis_StateSetData(vis_State* p, int id, const float* values)
{
  state_Set(p, "vis_StateSetData", id, values);
}

void vis_StateSetDatadv(vis_State* p, int id, const double* values)
{
  state_Set(p, "vis_StateSetDatadv", id, values);
}

void vis_StateData(vis_State* p, int n, const int* ids, float* values)
{
  if (!state_CheckIds(p, "vis_StateData", n, ids)) return;
  // Double storage narrows as a store does.
  if (p->spre == 4 && p->dreal) {
    const int c = p->ncomp;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < c; ++k)
        values[static_cast<size_t>(i) * c + k] =
            state_Narrow(p->dreal[static_cast<size_t>(c) * ids[i] + k]);
    return;
  }
  state_Get(p, n, ids, values);
}

void vis_StateDatadv(vis_State* p, int n, const int* ids, double* values)
{
  if (!state_CheckIds(p, "vis_StateDatadv", n, ids)) return;
  state_Get(p, n, ids, values);
}

void vis_StateDataStat(vis_State* p, int n, const int* ids, int* stat)
{
  if (!state_CheckIds(p, "vis_StateDataStat", n, ids)) return;
  for (int i = 0; i < n; ++i) stat[i] = p->stat[ids[i] - 1];
}

void vis_StateSumdv(vis_State* p, vis_Group* group, double* sums)
{
  int code = 0;
  if (vis_GroupCheckDef(group, p->nument, p->parenttype, 0, &code))
    return report(p, "vis_StateSumdv", code, "");
  if (p->maxvals == 0) return;
  const int c = p->ncomp;
  for (int k = 0; k < c; ++k) sums[k] = 0;
  for (int id = 1; id <= p->nument; ++id) {
    if (group) {
      int v = 0;
      vis_GroupGetIndex(group, id, &v);
      if (v == 0) continue;
    }
    const size_t at = static_cast<size_t>(c) * static_cast<size_t>(id);
    for (int k = 0; k < c; ++k)
      sums[k] += p->spre == 4 ? (p->dreal ? p->dreal[at + k] : 0.0)
                              : (p->freal ? static_cast<double>(p->freal[at + k]) : 0.0);
  }
}

}  // extern "C"
