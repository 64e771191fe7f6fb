// A reader library's reads of model datasets, answered from its kit objects.
#include "vdm/vdm_ModelRead.h"

#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Units.h"

#include <cstring>

namespace {

// The unit quantities that have unit codes, in the order of their pairs.
constexpr int kCodedQuantities[] = {1, 2, 3, 4, 6, 7};

template <size_t N>
void UndefToZero(unsigned char* values, int64_t n)
{
  for (int64_t i = 0; i < n; ++i) {
    unsigned char* v = values + size_t(i) * N;
    bool undef = true;
    for (size_t b = 0; b < N && undef; ++b) undef = v[b] == 0xff;
    if (undef) std::memset(v, 0, N);
  }
}

// The object families a kind code selects, in the order their rows are
// searched.
enum Family {
  kUnits,
  kSets,
  kNodeSets,
  kEntSets,
  kMProp,
  kEProp,
  kSProp,
  kTCurve,
  kASurf,
  kRCase,
  kICase,
  kMCase
};

struct KindRange {
  int lo, hi;
  Family family;
};

constexpr KindRange kKindRanges[] = {
    {1103, 1104, kUnits},  {1019, 1019, kSets},  {1021, 1021, kNodeSets}, {1024, 1024, kEntSets},
    {1130, 1133, kMProp},  {1135, 1136, kMProp}, {1150, 1156, kEProp},    {1160, 1165, kSProp},
    {1180, 1183, kTCurve}, {6000, 6012, kASurf}, {1110, 1121, kRCase},    {1190, 1195, kICase},
    {1170, 1176, kMCase},
};

}  // namespace

extern "C" {

void vdm_ReadModelDataset(const vdm_ModelObjects* o, int kind, int id, int dbl, void* buffer,
                          int* handled)
{
  (void)dbl;
  *handled = 0;
  if (!o) return;
  // Fills with an integer and a floating buffer get the caller's as both.
  int* ints = static_cast<int*>(buffer);
  double* doubles = static_cast<double*>(buffer);
  for (const KindRange& r : kKindRanges) {
    if (kind < r.lo || kind > r.hi) continue;
    switch (r.family) {
      case kUnits:
        return vdm_ReadUnitsDataset(o->units, kind, buffer, handled);
      case kSets:
        if (!o->elemsets) return;
        vdm_ReadSetDataset(o->elemsets, id, ints);
        break;
      case kNodeSets:
        if (!o->nodesets) return;
        vdm_ReadSetDataset(o->nodesets, id, ints);
        break;
      case kEntSets:
        if (!o->entsets) return;
        vdm_ReadEntSetDataset(o->entsets, id, ints);
        break;
      case kMProp:
        if (!o->mprop) return;
        vdm_ReadMPropDataset(o->mprop, kind, ints, doubles);
        break;
      case kEProp:
        if (!o->eprop) return;
        vdm_ReadEPropDataset(o->eprop, kind, ints, doubles);
        break;
      case kSProp:
        if (!o->sprop) return;
        vdm_ReadSPropDataset(o->sprop, kind, ints, doubles);
        break;
      case kTCurve:
        if (!o->tcurve) return;
        vdm_ReadTCurveDataset(o->tcurve, kind, ints, doubles);
        break;
      case kASurf:
        if (!o->asurf) return;
        vdm_ReadASurfDataset(o->asurf, id, kind, ints, doubles);
        break;
      case kRCase:
        if (!o->rcase) return;
        vdm_ReadRCaseDataset(o->rcase, id, kind, ints, doubles);
        break;
      case kICase:
        if (!o->icase) return;
        vdm_ReadICaseDataset(o->icase, id, kind, ints, doubles);
        break;
      case kMCase:
        if (!o->mcase) return;
        vdm_ReadMCaseDataset(o->mcase, id, kind, ints, doubles);
        break;
    }
    *handled = 1;
    return;
  }
}

void vdm_ReadUnitsDataset(vis_Units* units, int kind, void* buffer, int* handled)
{
  *handled = 0;
  if (!units) return;
  if (kind == 1103) {
    int* codes = static_cast<int*>(buffer);
    for (int q : kCodedQuantities) {
      vis_UnitsGetBase(units, q, codes++);
      vis_UnitsGetConv(units, q, codes++);
    }
  } else if (kind == 1104) {
    double* factors = static_cast<double*>(buffer);
    for (int q = 1; q <= 7; ++q) vis_UnitsGetFactor(units, q, &factors[q - 1]);
  } else {
    return;
  }
  *handled = 1;
}

void vdm_DatasetDataInit(void* buffer, int64_t n, int type, int undef)
{
  size_t size = 0;
  if (type == 1 || type == 2 || type == 3)
    size = 4;
  else if (type == 4 || type == 6)
    size = 8;
  else if (type == 7)
    size = 16;
  if (!size || n <= 0) return;
  std::memset(buffer, undef ? 0xff : 0, size_t(n) * size);
}

void vdm_DataUndefToZero(void* values, int64_t n)
{
  UndefToZero<4>(static_cast<unsigned char*>(values), n);
}

void vdm_DataUndefToZerodv(double* values, int64_t n)
{
  UndefToZero<8>(reinterpret_cast<unsigned char*>(values), n);
}

}  // extern "C"
