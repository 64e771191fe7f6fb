// A reader library's reads of model datasets, answered from its kit objects.
#include "vdm/vdm_ModelRead.h"

#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Units.h"

#include <cstring>

namespace {

// The unit quantities that have unit codes, in the order of their pairs.
constexpr int kCodedQuantities[] = {1, 2, 3, 4, 6, 7};

// N is the width of one value in bytes. Bytes are compared because an all-one floating value is a
// NaN and equals nothing, itself included. An integer -1 has the same bytes and so becomes 0 as
// well.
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
enum ReadFamily {
  kReadUnits,
  kReadGProp,
  kReadCoordSys,
  kReadMesh,
  kReadSets,
  kReadNodeSets,
  kReadEntSets,
  kReadMProp,
  kReadEProp,
  kReadSProp,
  kReadTCurve,
  kReadASurf,
  kReadRCase,
  kReadICase,
  kReadMCase,
  kReadCPair,
  kReadLCase,
};

// Both ends are inclusive; a single kind has lo equal to hi.
struct KindRange {
  int lo, hi;
  ReadFamily family;
};

// The ranges do not overlap, so at most one row matches a kind and row order does not change the
// result. A kind in a gap, such as 1018, matches none and stays unhandled. A new family needs a
// row here and a case in vdm_ReadModelDataset.
constexpr KindRange kKindRanges[] = {
    {1103, 1104, kReadUnits},    {1280, 1280, kReadGProp}, {1283, 1285, kReadGProp},
    {1100, 1102, kReadCoordSys}, {1002, 1005, kReadMesh},  {1008, 1011, kReadMesh},
    {1014, 1017, kReadMesh},     {1020, 1020, kReadMesh},  {1022, 1023, kReadMesh},
    {1025, 1028, kReadMesh},     {1030, 1032, kReadMesh},  {1034, 1039, kReadMesh},
    {1041, 1044, kReadMesh},     {1058, 1060, kReadMesh},  {1062, 1066, kReadMesh},
    {1069, 1078, kReadMesh},     {1080, 1083, kReadMesh},  {1085, 1086, kReadMesh},
    {1088, 1089, kReadMesh},     {1019, 1019, kReadSets},  {1021, 1021, kReadNodeSets},
    {1024, 1024, kReadEntSets},  {1130, 1133, kReadMProp}, {1135, 1136, kReadMProp},
    {1150, 1156, kReadEProp},    {1160, 1165, kReadSProp}, {1180, 1183, kReadTCurve},
    {6000, 6012, kReadASurf},    {1110, 1121, kReadRCase}, {1190, 1195, kReadICase},
    {1170, 1176, kReadMCase},    {1300, 1302, kReadCPair}, {1310, 1310, kReadCPair},
    {1320, 1325, kReadCPair},    {1330, 1336, kReadCPair}, {1123, 1129, kReadLCase},
    {1140, 1149, kReadLCase},    {1200, 1202, kReadLCase}, {1205, 1207, kReadLCase},
    {1210, 1212, kReadLCase},    {1215, 1217, kReadLCase}, {1220, 1222, kReadLCase},
    {1225, 1227, kReadLCase},    {1230, 1232, kReadLCase}, {1234, 1236, kReadLCase},
    {1240, 1242, kReadLCase},    {1245, 1247, kReadLCase}, {1250, 1252, kReadLCase},
    {1255, 1257, kReadLCase},    {1260, 1262, kReadLCase}, {1265, 1267, kReadLCase},
    {1270, 1272, kReadLCase},    {1275, 1277, kReadLCase}, {1290, 1292, kReadLCase},
    {1295, 1297, kReadLCase},
};

}  // namespace

extern "C" {

int vdm_ReadParamsDataset(const vdm_ModelParams* params, int kind, int64_t lrec, void* buffer)
{
  if (kind == 1012) {
    // Word 13 is the last one written, so 14 is the shortest record that holds them.
    if (lrec < 14) return 0;
    int* w = static_cast<int*>(buffer);
    // Clears the whole record, including the words between the listed ones and those past 13.
    std::memset(w, 0, size_t(lrec) * sizeof(int));
    // Pairs of word index and value.
    const int words[][2] = {{0, params->numnode},  {1, params->numelem},    {2, params->dimension},
                            {3, params->nodedof},  {8, params->physics},    {9, params->solution},
                            {10, params->plane2d}, {11, params->nonlinear}, {13, params->libtype}};
    for (const auto& word : words) w[word[0]] = word[1];
    return 1;
  }
  // The length counts 4-byte words, and the last field ends at byte 128 + 16 = 144. So 36 words
  // are enough, while 35 give 140 bytes and are refused.
  if (kind != 1013 || lrec * 4 < 144) return 0;
  char* c = static_cast<char*>(buffer);
  std::memset(c, 0, size_t(lrec) * 4);
  const struct {
    int at, width;
    const char* text;
  } fields[] = {{0, 80, params->title},
                {80, 16, params->program},
                {96, 16, params->release},
                {112, 16, params->time},
                {128, 16, params->date}};
  // A text as long as its field fills it with no terminating zero, so readers must go by the
  // width. A release of 10 characters takes bytes 96 to 105 and leaves 106 to 111 zero.
  for (const auto& f : fields)
    if (f.text) std::memcpy(c + f.at, f.text, strnlen(f.text, size_t(f.width)));
  return 1;
}

void vdm_ReadModelDataset(const vdm_ModelObjects* o, int kind, int id, int dbl, void* buffer,
                          int64_t lrec, int* handled)
{
  *handled = 0;
  if (!o) return;
  // Fills with an integer and a floating buffer get the caller's as both.
  int* ints = static_cast<int*>(buffer);
  // All three pointers share one address; the kind, and dbl where it is passed, decide which of
  // them a fill writes through.
  float* floats = static_cast<float*>(buffer);
  double* doubles = static_cast<double*>(buffer);
  for (const KindRange& r : kKindRanges) {
    if (kind < r.lo || kind > r.hi) continue;
    switch (r.family) {
      case kReadUnits:
        // Returns directly because this fill checks for a null object and sets handled itself; the
        // other families break out to the shared assignment below the switch.
        return vdm_ReadUnitsDataset(o->units, kind, buffer, handled);
      case kReadGProp:
        if (!o->gprop) return;
        vdm_ReadGPropDataset(o->gprop, kind, ints, doubles);
        break;
      case kReadCoordSys:
        if (!o->csys) return;
        vdm_ReadCoordSysDataset(o->csys, kind, dbl, ints, floats, doubles);
        break;
      case kReadMesh:
        if (!o->connect) return;
        // Only the mesh fill is given the record length. The others rely on the buffer being as
        // long as the dataset was declared.
        vdm_ReadConnectDataset(o->connect, kind, dbl, ints, floats, doubles, lrec);
        break;
      case kReadSets:
        if (!o->elemsets) return;
        // The set families pass the id but no kind, since each of them covers a single kind.
        vdm_ReadSetDataset(o->elemsets, id, ints);
        break;
      case kReadNodeSets:
        if (!o->nodesets) return;
        vdm_ReadSetDataset(o->nodesets, id, ints);
        break;
      case kReadEntSets:
        if (!o->entsets) return;
        vdm_ReadEntSetDataset(o->entsets, id, ints);
        break;
      case kReadMProp:
        if (!o->mprop) return;
        vdm_ReadMPropDataset(o->mprop, kind, ints, doubles);
        break;
      case kReadEProp:
        if (!o->eprop) return;
        vdm_ReadEPropDataset(o->eprop, kind, ints, doubles);
        break;
      case kReadSProp:
        if (!o->sprop) return;
        vdm_ReadSPropDataset(o->sprop, kind, ints, doubles);
        break;
      case kReadTCurve:
        if (!o->tcurve) return;
        vdm_ReadTCurveDataset(o->tcurve, kind, ints, doubles);
        break;
      case kReadASurf:
        if (!o->asurf) return;
        vdm_ReadASurfDataset(o->asurf, id, kind, ints, doubles);
        break;
      case kReadRCase:
        if (!o->rcase) return;
        vdm_ReadRCaseDataset(o->rcase, id, kind, ints, doubles);
        break;
      case kReadICase:
        if (!o->icase) return;
        vdm_ReadICaseDataset(o->icase, id, kind, ints, doubles);
        break;
      case kReadMCase:
        if (!o->mcase) return;
        vdm_ReadMCaseDataset(o->mcase, id, kind, ints, doubles);
        break;
      case kReadLCase:
        if (!o->lcase) return;
        vdm_ReadLCaseDataset(o->lcase, id, 6, kind, ints, doubles);
        break;
      case kReadCPair:
        if (!o->cpair) return;
        vdm_ReadCPairDataset(o->cpair, id, kind, ints, doubles);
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
    // Each quantity takes two words, base code then conversion code: quantity 1 fills words 0 and
    // 1, quantity 4 words 6 and 7, and quantity 6, with 5 skipped, words 8 and 9. That makes 12
    // words in all.
    for (int q : kCodedQuantities) {
      vis_UnitsGetBase(units, q, codes++);
      vis_UnitsGetConv(units, q, codes++);
    }
  } else if (kind == 1104) {
    double* factors = static_cast<double*>(buffer);
    // Unlike the codes, the factors cover quantity 5 too; quantity q lands at index q - 1, so the
    // buffer must hold 7 doubles.
    for (int q = 1; q <= 7; ++q) vis_UnitsGetFactor(units, q, &factors[q - 1]);
  } else {
    return;
  }
  *handled = 1;
}

void vdm_DatasetDataInit(void* buffer, int64_t n, int type, int undef)
{
  // Stays 0 for a type not listed below, which then leaves the buffer alone.
  size_t size = 0;
  if (type == 1 || type == 2 || type == 3)
    size = 4;
  else if (type == 4 || type == 6)
    size = 8;
  else if (type == 7)
    size = 16;
  // A negative count must stop here, since converting it to size_t would give a huge length.
  if (!size || n <= 0) return;
  // The all-one pattern is the one that vdm_DataUndefToZero and vdm_DataUndefToZerodv look for, so
  // values still unwritten after a fill can be found and zeroed.
  std::memset(buffer, undef ? 0xff : 0, size_t(n) * size);
}

// n counts 4-byte values. On doubles it would test each half separately and could zero half of a
// defined value, so those need vdm_DataUndefToZerodv.
void vdm_DataUndefToZero(void* values, int64_t n)
{
  UndefToZero<4>(static_cast<unsigned char*>(values), n);
}

// All 8 bytes must be 0xff, so a NaN with the bits 0x7ff8000000000000 is kept.
void vdm_DataUndefToZerodv(double* values, int64_t n)
{
  UndefToZero<8>(reinterpret_cast<unsigned char*>(values), n);
}

}  // extern "C"
