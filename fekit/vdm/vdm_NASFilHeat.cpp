// Heat-transfer boundary cards: the boundary surface elements CHBDYE (on a
// face of another element), CHBDYG (a surface of listed grids) and CHBDYP
// (a point or line), the convection and radiation conditions CONV and RADBC
// kept as records for the completion, and the PCONV and PHBDY properties.
// The surfaces are registered thickened: a face becomes a zero-thickness
// solid, a line a quadrilateral.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Error.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kNasHeatFn = "vdm_NASFil_ReadBULKDATA";
constexpr int kNasHeatSolidForm = 1;

int NasHeatInt(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldInt(p->reader, field);
}

bool NasHeatHas(vdm_NASFil* p, int field, const char* word)
{
  return std::strstr(vdm_NASFilioFieldText(p->reader, field), word) != nullptr;
}

// Registers a boundary surface of the topology a helper returned; a
// quadrilateral makes the model two-dimensional axisymmetric.
void NasHeatRegister(vdm_NASFil* p, int row, int eid, int mid, int pid, int shape, int maxi,
                     int maxj, int maxk, int* nodes)
{
  if (shape == 3) {
    p->dimension = 2;
    p->twodtype = 3;
  }
  vdm_NASFil_AddElem(p, row, eid, mid, pid, shape, maxi, maxj, maxk, nodes);
}

void NasHeatRecord(vdm_NASFil* p, const int rec[12])
{
  if (!p->convrecs) p->convrecs = vsy_ConcatBegin();
  if (p->convrecs) vsy_ConcatAdd(p->convrecs, 12 * int(sizeof(int)), rec);
  if (!p->convrecs || vsy_ConcatError(p->convrecs))
    vdm_LibFrameFail(&p->frame, kNasHeatFn, SYS_ERROR_MEMORY, "");
}

}  // namespace

extern "C" {

void vdm_NASFil_ssCHBDYE(vdm_NASFil* p, int pass)
{
  if (pass == 1) {
    p->numchbdy += 1;
    return;
  }
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, nodes[VDM_NASFIL_MAXSURFNODES] = {};
  const int eid2 = std::abs(NasHeatInt(p, 1));
  if (vdm_NASFil_SideTopology(p->connect, kNasHeatSolidForm, eid2, NasHeatInt(p, 2), &shape, &maxi,
                              &maxj, &maxk, nodes)) {
    // no element of that id, or no such side: nothing to stand on
    vdm_NASFil_Unrecognized(p, -5);
    return;
  }
  NasHeatRegister(p, 37, NasHeatInt(p, 0), 0, 0, shape, maxi, maxj, maxk, nodes);
}

void vdm_NASFil_ssCHBDYG(vdm_NASFil* p)
{
  static const struct {
    const char* word;
    int kind;
  } types[] = {{"REV", 2}, {"AREA3", 4}, {"AREA4", 5}, {"AREA6", 8}, {"AREA8", 9}};
  int kind = 0;
  for (const auto& t : types)
    if (!kind && NasHeatHas(p, 2, t.word)) kind = t.kind;
  int src[8] = {}, count = 0;
  while (count < 8 && !vdm_NASFilioFieldBlank(p->reader, 8 + count)) {
    src[count] = NasHeatInt(p, 8 + count);
    ++count;
  }
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, nodes[VDM_NASFIL_MAXSURFNODES] = {};
  // a type of none of the words, or nodes the type does not take: logged,
  // nothing registered
  if (!kind || vdm_NASFil_AreaTopology(kNasHeatSolidForm, kind, count, src, &shape, &maxi, &maxj,
                                       &maxk, nodes))
    return vdm_NASFil_Unrecognized(p, -5);
  NasHeatRegister(p, 38, NasHeatInt(p, 0), NasHeatInt(p, 5), 0, shape, maxi, maxj, maxk, nodes);
}

void vdm_NASFil_ssCHBDYP(vdm_NASFil* p)
{
  const int kind = NasHeatHas(p, 2, "POINT") ? 1 : NasHeatHas(p, 2, "LINE") ? 2 : 0;
  int src[2] = {}, count = 0;
  while (count < 2 && !vdm_NASFilioFieldBlank(p->reader, 5 + count)) {
    src[count] = NasHeatInt(p, 5 + count);
    ++count;
  }
  const int gmid = vdm_NASFilioFieldBlank(p->reader, 10) ? 0 : NasHeatInt(p, 10);
  int shape = 0, maxi = 0, maxj = 0, nodes[VDM_NASFIL_MAXSURFNODES] = {};
  if (!kind || vdm_NASFil_PointLineTopology(kNasHeatSolidForm, kind, count, src, gmid, &shape,
                                            &maxi, &maxj, nodes))
    return vdm_NASFil_Unrecognized(p, -5);
  NasHeatRegister(p, 39, NasHeatInt(p, 0), 0, NasHeatInt(p, 1), shape, maxi, maxj, 0, nodes);
}

void vdm_NASFil_ssCONV(vdm_NASFil* p)
{
  int rec[12] = {};
  for (int k = 0; k < 5; ++k) rec[k] = NasHeatInt(p, k);
  for (int k = 5; k < 12; ++k) {
    rec[k] = NasHeatInt(p, k);
    if (rec[k] == 0) rec[k] = rec[4];
  }
  NasHeatRecord(p, rec);
}

void vdm_NASFil_ssRADBC(vdm_NASFil* p)
{
  const int eid1 = NasHeatInt(p, 3);
  if (eid1 < 0) return;
  // the boundary element is found by its card id among the id-less
  // elements; an id none of them has is logged, never used as an index
  int index = 0;
  if (eid1 > 0 && p->numauxelem > 0) vis_IdTranIndex(p->auxelemids, eid1, &index);
  if (index <= 0) return vdm_NASFil_Unrecognized(p, -5);
  int rec[12] = {};
  rec[0] = eid1;
  rec[3] = NasHeatInt(p, 2);
  for (int k = 4; k < 12; ++k) rec[k] = NasHeatInt(p, 0);
  NasHeatRecord(p, rec);
  if (vdm_NASFil_PropRADBC(p->implprops, p->implpropkinds, p->connect, index,
                           vdm_NASFilioFieldReal(p->reader, 1)))
    vdm_LibFrameFail(&p->frame, kNasHeatFn, SYS_ERROR_MEMORY, "");
}

void vdm_NASFil_ssPCONV(vdm_NASFil* p)
{
  if (vdm_NASFil_PropPCONV(p->implprops, NasHeatInt(p, 0), NasHeatInt(p, 1), NasHeatInt(p, 2),
                           vdm_NASFilioFieldReal(p->reader, 3)))
    vdm_LibFrameFail(&p->frame, kNasHeatFn, SYS_ERROR_MEMORY, "");
}

void vdm_NASFil_ssPHBDY(vdm_NASFil* p)
{
  if (vdm_NASFil_PropPHBDY(p->implprops, NasHeatInt(p, 0), vdm_NASFilioFieldReal(p->reader, 1)))
    vdm_LibFrameFail(&p->frame, kNasHeatFn, SYS_ERROR_MEMORY, "");
}

}  // extern "C"
