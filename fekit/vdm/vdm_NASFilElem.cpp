// What the element cards of an input deck carry beyond their nodes: the
// registration every element card ends in, the BAROR and BEAMOR defaults,
// orientations, pin flags, offsets, shell thicknesses and material
// orientations (kept as deferred records until the model is complete), the
// planar kinds, and the properties that CONROD, CONM1, CONM2 and the scalar
// elements carry themselves. The completion after the reading applies what
// was kept.
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_IdTran_p.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kNasElemFn = "vdm_NASFil_ReadBULKDATA";
constexpr int kNasElemCid = 4;        // "Element Coordinate System Idenfifier"
constexpr int kNasElemExtType = 8;    // "Element External Type"
constexpr int kNasElemTech = 11;      // "Element Technology"
constexpr int kNasElemTwoD = 25;      // "Element 2D Type"
constexpr int kNasElemPinFlags = 41;  // "Element Pin Flags"

bool NasElemIs(const char* card, const char* name)
{
  return std::strcmp(card, name) == 0;
}

int NasElemInt(vdm_NASFil* p, int f)
{
  return vdm_NASFilioFieldInt(p->reader, f);
}

double NasElemReal(vdm_NASFil* p, int f)
{
  return vdm_NASFilioFieldReal(p->reader, f);
}

bool NasElemBlank(vdm_NASFil* p, int f)
{
  return vdm_NASFilioFieldBlank(p->reader, f) != 0;
}

bool NasElemIsInt(vdm_NASFil* p, int f)
{
  return vdm_NASFilioFieldIsInt(p->reader, f) != 0;
}

void NasElemMemory(vdm_NASFil* p, int code)
{
  if (code) vdm_LibFrameFail(&p->frame, kNasElemFn, code, "");
}

// The six released components of a pin-flag code, digit d as bit d - 1.
int NasElemPins(int code)
{
  int bits = 0;
  if (code < 0) code = -code;
  for (int k = 0; k < 6 && code; ++k, code /= 10) {
    const int d = code % 10;
    if (d >= 1 && d <= 6) bits |= 1 << (d - 1);
  }
  return bits;
}

// The defaults of BAROR and BEAMOR: property id, then G0 or a vector.
void NasElemDefaults(vdm_NASFil* p, int* seen, int* pid, int* g0, double x[3])
{
  *seen = 1;
  *pid = NasElemInt(p, 1);
  if (NasElemBlank(p, 4) || !NasElemIsInt(p, 4)) {
    *g0 = 0;
    vdm_NASFilioFieldReal3(p->reader, 4, x);
  } else {
    *g0 = NasElemInt(p, 4);
    x[0] = x[1] = x[2] = 0.0;
  }
}

// Bars and beams: orientation by field 4 as a node, the default's node, or
// a vector whose blank components take the default's.
void NasElemBarOrient(vdm_NASFil* p, int seen, int defg0, const double defx[3], int* g0,
                      double x[3])
{
  x[0] = x[1] = x[2] = 0.0;
  *g0 = 0;
  if (!NasElemBlank(p, 4) && NasElemIsInt(p, 4)) {
    *g0 = NasElemInt(p, 4);
    return;
  }
  if (NasElemBlank(p, 4) && seen && defg0) {
    *g0 = defg0;
    return;
  }
  for (int k = 0; k < 3; ++k)
    x[k] = (seen && NasElemBlank(p, 4 + k)) ? defx[k] : NasElemReal(p, 4 + k);
}

void NasElemOrient(vdm_NASFil* p, int index, int g0, const double x[3], int cid)
{
  NasElemMemory(p, vdm_NASFil_AddOrient(&p->ersrecs, p->connect, index, g0, x, cid));
  if (g0) p->haveorient = 1;
}

// Field 4 as an orientation node (a blank field counts as one) or the
// first of three vector components.
void NasElemNodeOrVector(vdm_NASFil* p, int* g0, double x[3])
{
  x[0] = x[1] = x[2] = 0.0;
  *g0 = 0;
  if (NasElemIsInt(p, 4) || NasElemBlank(p, 4))
    *g0 = NasElemInt(p, 4);
  else
    vdm_NASFilioFieldReal3(p->reader, 4, x);
}

// CBAR and CBEAM: orientation, end offsets and pin flags.
void NasElemBar(vdm_NASFil* p, int index, bool beam)
{
  int g0 = 0;
  double x[3];
  if (beam)
    NasElemBarOrient(p, p->beamor, p->beamorg0, p->beamorx, &g0, x);
  else
    NasElemBarOrient(p, p->baror, p->barorg0, p->barorx, &g0, x);
  double wa[3], wb[3];
  vdm_NASFilioFieldReal3(p->reader, 10, wa);
  vdm_NASFilioFieldReal3(p->reader, 13, wb);
  NasElemMemory(p, vdm_NASFil_AddBeamOffsets(&p->offsetrecs, index, wa, wb));
  NasElemOrient(p, index, g0, x, 0);
  const int pa = NasElemInt(p, 8), pb = NasElemInt(p, 9);
  if (!pa && !pb) return;
  vis_ConnectSetElemAssoc(p->connect, kNasElemPinFlags, index,
                          NasElemPins(pa) | (NasElemPins(pb) << 6));
  p->havepinflags = 1;
}

// CBUSH: orientation by node or vector, its system, the offset along the
// axis or in its own system.
void NasElemBush(vdm_NASFil* p, int index)
{
  int g0 = 0;
  double x[3];
  NasElemNodeOrVector(p, &g0, x);
  const int cid = NasElemBlank(p, 7) ? (g0 ? -2 : -4) : NasElemInt(p, 7);
  const double s = NasElemBlank(p, 8) ? 0.5 : NasElemReal(p, 8);
  const int ocid = NasElemBlank(p, 9) ? -1 : NasElemInt(p, 9);
  double so[3];
  vdm_NASFilioFieldReal3(p->reader, 10, so);
  NasElemMemory(p, vdm_NASFil_AddBushOffset(&p->offsetrecs, index, ocid, s, so));
  NasElemOrient(p, index, g0, x, cid);
  // a vector orientation keeps the system code the card gives or defaults
  if (!g0 && cid < 0) vis_ConnectSetElemAssoc(p->connect, kNasElemCid, index, cid);
}

// CBEND, CGAP: field 4 a node (blank counts) or a vector; CGAP its system.
void NasElemBendGap(vdm_NASFil* p, int index, bool gap)
{
  int g0 = 0;
  double x[3];
  NasElemNodeOrVector(p, &g0, x);
  const int cid = gap && NasElemIsInt(p, 7) ? NasElemInt(p, 7) : 0;
  NasElemOrient(p, index, g0, x, cid);
}

// Where a shell card keeps its material orientation, offset, thickness
// flag and corner thicknesses.
struct NasElemShellFields {
  const char* card;
  int theta, zoffs, tflag, t;
};

constexpr NasElemShellFields kNasElemShells[] = {
    {"CQUAD4", 6, 7, 9, 10}, {"CQUADR", 6, 7, 9, 10}, {"CQUAD8", 14, 15, 16, 10},
    {"CTRIA3", 5, 6, 9, 10}, {"CTRIAR", 5, 6, 9, 10}, {"CTRIA6", 8, 9, 13, 10},
};

// What vdm_NASFil_ElemDetailsOfKind does with a card (the low byte of its kind): the
// shells count on from kNasElemShell, a row of kNasElemShells each.
enum {
  kNasElemOther = 0,
  kNasElemRod,
  kNasElemConrod,
  kNasElemBar,
  kNasElemBeam,
  kNasElemBush,
  kNasElemBush1D,
  kNasElemBend,
  kNasElemGap,
  kNasElemConm1,
  kNasElemConm2,
  kNasElemScalar,
  kNasElemQuadAxi,  // CQUAD, CQUADX: a planar kind without a material angle
  kNasElemShell
};
// How vdm_NASFil_ElemPidOfKind finds the property id (the kind's second byte): the field as
// it stands, a bar's or beam's orientation default, a scalar element's own id for none, or
// the element's own id for a blank field.
enum { kNasElemPidOwn = 0, kNasElemPidOriented = 1, kNasElemPidScalar = 2, kNasElemPidBlank = 3 };

// The element cards other than bars, beams and scalar elements whose format makes a blank
// property field the element's own id.
constexpr const char* kNasElemPidBlankCards[] = {"CQUAD4", "CQUADR", "CQUAD8",  "CTRIA3", "CTRIAR",
                                                 "CTRIA6", "CSHEAR", "CROD",    "CTUBE",  "CVISC",
                                                 "CBUSH",  "CBEND",  "CBUSH1D", "CGAP"};

// The ids of the elements first .. first + count - 1 just defined, all of
// row r, and the technology of a linear hexahedral solid.
void NasElemRegistered(vdm_NASFil* p, const vdm_NASElemRow* r, int first, int count,
                       const int* eids)
{
  // boundary surfaces number their cards in a space of their own
  const bool idless = r->kittype == 14;
  vis_idtran::SetIds(idless ? p->auxelemids : p->elemids, first, count, eids);
  vis_idtran::SetIdSame(idless ? p->elemids : p->auxelemids, first, count, 0);
  if (idless) p->numauxelem += count;
  int tshape = 0, ti = 0, tj = 0, tk = 0;
  vis_ConnectTopology(p->connect, first, &tshape, &ti, &tj, &tk);
  if (!(r->kittype == 1 && tshape == 7 && ti == 2 && tj == 0)) return;
  if (count == 1)
    vis_ConnectSetElemAssoc(p->connect, kNasElemTech, first, 4);
  else
    vis_connect::SetElemAssocRun(p->connect, kNasElemTech, first, count, 4);
}

// A shell card's own values: its material system or angle, its corner
// thicknesses and its offset.
void NasElemShellTake(vdm_NASFil* p, const NasElemShellFields& f, vdm_NASFilElemDetail* d)
{
  d->mcid = -1;
  d->angle = 0.0;
  if (!NasElemBlank(p, f.theta)) {
    if (NasElemIsInt(p, f.theta))
      d->mcid = NasElemInt(p, f.theta);
    else
      d->angle = NasElemReal(p, f.theta);
  }
  for (int k = 0; k < 4; ++k) d->t[k] = NasElemReal(p, f.t + k);
  d->zoffs = NasElemReal(p, f.zoffs);
  d->tflag = NasElemInt(p, f.tflag);
}

// What a shell's values leave for the completion, for the element at index
// of kit type `type` (-1: as the mesh holds it).
void NasElemShellGive(vdm_NASFil* p, int index, const vdm_NASFilElemDetail& d, int type)
{
  if (d.zoffs != 0.0) p->haveoffset = 1;
  NasElemMemory(p, vdm_NASFil_AddShellThickness(&p->thickrecs, index, d.tflag, d.t, d.zoffs));
  NasElemMemory(
      p, vdm_NASFil_AddMatOrientOfType(&p->emtrecs, p->connect, index, d.mcid, d.angle, type));
  if (!(d.mcid < 0 && d.angle == 0.0)) p->elemdatflags |= 0xC;
  p->numshell += 1;
}

void NasElemShell(vdm_NASFil* p, int index, const NasElemShellFields& f)
{
  vdm_NASFilElemDetail d;
  NasElemShellTake(p, f, &d);
  NasElemShellGive(p, index, d, -1);
}

bool NasElemIsShellKind(int details)
{
  return details >= kNasElemShell && details < kNasElemShell + int(std::size(kNasElemShells));
}

// Planar and axisymmetric cards: the field of their material angle (-1
// none), by card.
int NasElemPlanarAngleField(const char* card, int nodes)
{
  if (NasElemIs(card, "CTRIAX")) return -1;
  if (NasElemIs(card, "CTRIAX6")) return 8;
  if (NasElemIs(card, "CPLSTS3") || NasElemIs(card, "CPLSTS4")) return 6;
  if (NasElemIs(card, "CPLSTS6") || NasElemIs(card, "CPLSTS8")) return 10;
  return nodes + 2;
}

void NasElemPlanar(vdm_NASFil* p, const char* card, int index, int nodes)
{
  const int f = NasElemPlanarAngleField(card, nodes);
  const double angle = f >= 0 ? NasElemReal(p, f) : 0.0;
  NasElemMemory(p, vdm_NASFil_AddMatOrient(&p->emtrecs, p->connect, index, -1, angle));
  if (angle != 0.0) p->elemdatflags |= 0xC;
}

// CELAS, CDAMP and CMASS of variants 1, 2 and 4 make their property from
// the card; variant 3 takes its PELAS, PDAMP or PMASS after the reading.
void NasElemScalar(vdm_NASFil* p, const char* card, int index)
{
  const int variant = card[5] - '0';
  if (variant == 3) return;
  int row = 0, pid = 0;
  vis_ConnectElemAssoc(p->connect, kNasElemExtType, 1, &index, &row);
  vis_ConnectElemAssoc(p->connect, VIS_PROPID, 1, &index, &pid);
  const bool paired = variant == 1 || variant == 2;
  const int c1 = paired ? NasElemInt(p, 3) : 0, c2 = paired ? NasElemInt(p, 5) : 0;
  const double value = variant == 1 ? 0.0 : NasElemReal(p, 1);
  int code = 0;
  if (card[1] == 'E') {
    const double ge = variant == 2 ? NasElemReal(p, 6) : 0.0;
    const double s = variant == 2 ? NasElemReal(p, 7) : 0.0;
    code = vdm_NASFil_PropCELAS(p->implprops, p->implpropkinds, p->connect, row, pid, value, ge, s,
                                c1, c2);
  } else if (card[1] == 'D') {
    code =
        vdm_NASFil_PropCDAMP(p->implprops, p->implpropkinds, p->connect, row, pid, value, c1, c2);
  } else {
    code =
        vdm_NASFil_PropCMASS(p->implprops, p->implpropkinds, p->connect, row, pid, value, c1, c2);
  }
  NasElemMemory(p, code);
}

void NasElemCONM2(vdm_NASFil* p, int index)
{
  const int cid = NasElemInt(p, 2);
  double x[3];
  vdm_NASFilioFieldReal3(p->reader, 4, x);
  // the products of inertia are stored with the opposite sign
  const double inertia[6] = {NasElemReal(p, 8),  NasElemReal(p, 10),  NasElemReal(p, 13),
                             -NasElemReal(p, 9), -NasElemReal(p, 12), -NasElemReal(p, 11)};
  NasElemMemory(p, vdm_NASFil_PropCONM2(p->implprops, p->implpropkinds, p->connect,
                                        NasElemReal(p, 3), x, inertia));
  if (!cid) return;
  vis_ConnectSetElemAssoc(p->connect, kNasElemCid, index, cid);
  if (x[0] != 0.0 || x[1] != 0.0 || x[2] != 0.0) p->numconm += 1;
}

void NasElemCONM1(vdm_NASFil* p, int index)
{
  double m[21];
  for (int k = 0; k < 21; ++k) m[k] = NasElemReal(p, 3 + k);
  NasElemMemory(p, vdm_NASFil_PropCONM1(p->implprops, p->implpropkinds, p->connect, m));
  const int cid = NasElemInt(p, 2);
  if (cid) vis_ConnectSetElemAssoc(p->connect, kNasElemCid, index, cid);
}

void NasElemCONROD(vdm_NASFil* p)
{
  NasElemMemory(p, vdm_NASFil_PropCONROD(p->implprops, p->implpropkinds, p->connect,
                                         NasElemInt(p, 3), NasElemReal(p, 4), NasElemReal(p, 5),
                                         NasElemReal(p, 6), NasElemReal(p, 7)));
}

// The node-on-surface element of a group: the simplex of the slave node
// and its 2, 3 or 4 master nodes.
struct NasElemSurfShape {
  int masters, shape, maxj, maxk;
};

constexpr NasElemSurfShape kNasElemSurfShapes[] = {{2, 2, 1, 0}, {3, 4, 0, 1}, {4, 5, 0, 1}};

// The part id before the first double quote of a part-name comment and the
// name up to the second; false when the name is not closed.
bool NasElemPartName(const char* text, int* id, char* name, int size)
{
  const char* open = std::strchr(text, '"');
  if (!open) return false;
  const char* close = std::strchr(open + 1, '"');
  if (!close) return false;
  char head[VDM_NASFILIO_LINE];
  const int n = int(open - text) < int(sizeof head) ? int(open - text) : int(sizeof head) - 1;
  std::memcpy(head, text, size_t(n));
  head[n] = '\0';
  *id = int(std::strtol(head, nullptr, 10));
  vsy_CFormatString(name, size, "%.*s", int(close - open - 1), open + 1);
  return true;
}

}  // namespace

extern "C" {

void vdm_NASFil_ssVUGSPE(vdm_NASFil* p)
{
  if (std::strstr(vdm_NASFilioFieldText(p->reader, 0), "NODSRF")) {
    const int n = NasElemInt(p, 1);
    const NasElemSurfShape* shape = nullptr;
    for (const NasElemSurfShape& s : kNasElemSurfShapes)
      if (s.masters == n) shape = &s;
    // another master count names no element the kit has: the group stays
    // closed and the CGAP cards that follow are gaps
    p->nsurfmasters = 0;
    if (shape) {
      // The element is linear even when the comment flags (field 2) and
      // names (fields 3 on) mid-side nodes of the master part: the kit
      // holds the slave's apex over a master edge or face at linear order
      // only, and a refused element would refuse the whole deck.
      p->nsurfshape = shape->shape;
      p->nsurfmaxi = 2;
      p->nsurfmaxj = shape->maxj;
      p->nsurfmaxk = shape->maxk;
      for (int& slot : p->nsurfslots) slot = 0;
      vis_ShapeNumNode(p->nsurfshape, p->nsurfmaxi, p->nsurfmaxj, p->nsurfmaxk, &p->nsurfnodes);
      p->nsurfmasters = n;
    }
  }
  p->nsurftaken = 0;
  p->numnsurf += 1;
}

void vdm_NASFil_ssCGAPNODSRF(vdm_NASFil* p)
{
  const int n = p->nsurfmasters;
  if (n <= 0) return;
  if (p->nsurftaken == 0) {
    p->nsurfeid = vdm_NASFil_FieldId(p, "CGAP", 0);
    p->nsurfpid = NasElemInt(p, 1);
    p->nsurfslots[n] = vdm_NASFil_FieldId(p, "CGAP", 2);
  }
  p->nsurfslots[p->nsurftaken] = vdm_NASFil_FieldId(p, "CGAP", 3);
  if (p->frame.ierr) return;
  p->nsurftaken += 1;
  if (p->nsurftaken < n) return;
  p->nsurfmasters = 0;
  int nodes[VDM_NASFIL_NSURFSLOTS];
  std::memcpy(nodes, p->nsurfslots, sizeof nodes);
  vdm_NASFil_AddElem(p, 98, p->nsurfeid, 0, p->nsurfpid, p->nsurfshape, p->nsurfmaxi, p->nsurfmaxj,
                     p->nsurfmaxk, nodes);
}

void vdm_NASFil_ssVHMNAME(vdm_NASFil* p)
{
  // the comment's text after its "COMP" field, its columns past 72 too: no
  // continuation marker stands there, and a long name is not cut
  char image[VDM_NASFILIO_IMAGE];
  vdm_NASFilioGetImage(p->reader, image);
  const char* text = std::strlen(image) > 16 ? image + 16 : "";
  int id = 0;
  char name[sizeof p->partname];
  if (!NasElemPartName(text, &id, name, int(sizeof name))) return;
  p->partid = id;
  vsy_CFormatString(p->partname, sizeof p->partname, "%s", name);
  vis_ConnectSetPartName(p->connect, id, name);
}

int vdm_NASFil_AddElem(vdm_NASFil* p, int row, int eid, int mid, int pid, int shape, int maxi,
                       int maxj, int maxk, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  const int index = p->frame.numelem + 1;
  const int code =
      r ? vdm_NASFil_DefElem(p->connect, index, row, eid, mid, pid, shape, maxi, maxj, maxk, nodes)
        : SYS_ERROR_VALUE;
  if (code) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "Element id= %d", eid);
    vdm_LibFrameFail(&p->frame, kNasElemFn, code, msg);
    return 0;
  }
  p->frame.numelem = index;
  NasElemRegistered(p, r, index, 1, &eid);
  return index;
}

int vdm_NASFil_AddElemRun(vdm_NASFil* p, int row, int count, const int* eids, const int* mids,
                          const int* pids, int shape, int maxi, int maxj, int maxk, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (count <= 0) return 0;
  vis_Connect* connect = p->connect;
  const int first = p->frame.numelem + 1;
  int code = r ? vdm_NASFil_DefElemOwnRun(connect, first, count, row, eids, mids, shape, maxi, maxj,
                                          maxk, nodes)
               : SYS_ERROR_VALUE;
  if (!code) {
    vdm_NASFil_SetElemKind(connect, first, count, row);
    for (int k = 0; k < count;) {
      int j = k + 1;
      while (j < count && pids[j] == pids[k]) ++j;
      vdm_NASFil_SetElemProp(connect, first + k, j - k, pids[k]);
      k = j;
    }
    code = vis_ConnectError(connect);
  }
  if (code) {
    // (only memory fails a run of new linear elements, whose first id is named)
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "Element id= %d", eids[0]);
    vdm_LibFrameFail(&p->frame, kNasElemFn, code, msg);
    return 0;
  }
  p->frame.numelem = first + count - 1;
  NasElemRegistered(p, r, first, count, eids);
  return first;
}

void vdm_NASFil_ssBAROR(vdm_NASFil* p)
{
  NasElemDefaults(p, &p->baror, &p->barorpid, &p->barorg0, p->barorx);
}

void vdm_NASFil_ssBEAMOR(vdm_NASFil* p)
{
  NasElemDefaults(p, &p->beamor, &p->beamorpid, &p->beamorg0, p->beamorx);
}

int vdm_NASFil_ElemPid(vdm_NASFil* p, const char* card, int eid)
{
  return vdm_NASFil_ElemPidOfKind(p, vdm_NASFil_ElemKind(card), eid);
}

void vdm_NASFil_ElemDetails(vdm_NASFil* p, const char* card, int index)
{
  vdm_NASFil_ElemDetailsOfKind(p, vdm_NASFil_ElemKind(card), card, index);
}

int vdm_NASFil_ElemKind(const char* card)
{
  static const struct {
    const char* card;
    int details;
  } kNamed[] = {{"CROD", kNasElemRod},   {"CONROD", kNasElemConrod}, {"CBAR", kNasElemBar},
                {"CBEAM", kNasElemBeam}, {"CBUSH", kNasElemBush},    {"CBUSH1D", kNasElemBush1D},
                {"CBEND", kNasElemBend}, {"CGAP", kNasElemGap},      {"CONM1", kNasElemConm1},
                {"CONM2", kNasElemConm2}};
  int details = kNasElemOther;
  for (const auto& named : kNamed)
    if (NasElemIs(card, named.card)) details = named.details;
  const bool scalarName =
      (std::strncmp(card, "CELAS", 5) == 0 || std::strncmp(card, "CDAMP", 5) == 0 ||
       std::strncmp(card, "CMASS", 5) == 0) &&
      card[5] && !card[6];
  if (details == kNasElemOther && scalarName && card[5] >= '1' && card[5] <= '4')
    details = kNasElemScalar;
  for (int k = 0; details == kNasElemOther && k < int(std::size(kNasElemShells)); ++k)
    if (NasElemIs(card, kNasElemShells[k].card)) details = kNasElemShell + k;
  if (details == kNasElemOther && (NasElemIs(card, "CQUAD") || NasElemIs(card, "CQUADX")))
    details = kNasElemQuadAxi;
  // bars and beams default a blank property id; scalar elements of variants 1, 3 and 5
  // take their element id for none
  int pid = kNasElemPidOwn;
  if (details == kNasElemBar || details == kNasElemBeam)
    pid = kNasElemPidOriented;
  else if (scalarName && (card[5] == '1' || card[5] == '3' || card[5] == '5'))
    pid = kNasElemPidScalar;
  for (const char* blank : kNasElemPidBlankCards)
    if (NasElemIs(card, blank)) pid = kNasElemPidBlank;
  return details | pid << 8;
}

int vdm_NASFil_ElemPidOfKind(vdm_NASFil* p, int kind, int eid)
{
  const int pid = NasElemInt(p, 1);
  if ((kind >> 8) == kNasElemPidOriented) {
    if (!NasElemBlank(p, 1)) return pid;
    const bool bar = (kind & 0xff) == kNasElemBar;
    const int def = bar ? (p->baror ? p->barorpid : 0) : (p->beamor ? p->beamorpid : 0);
    return def ? def : eid;
  }
  if ((kind >> 8) == kNasElemPidScalar && pid == 0) return eid;
  if ((kind >> 8) == kNasElemPidBlank && pid == 0 && NasElemBlank(p, 1)) return eid;
  return pid;
}

void vdm_NASFil_ElemDetailsOfKind(vdm_NASFil* p, int kind, const char* card, int index)
{
  const int details = kind & 0xff;
  switch (details) {
    case kNasElemRod:
    case kNasElemConrod:
      vis_ConnectSetElemAssoc(p->connect, kNasElemTech, index, 1);
      p->numrod += 1;
      if (details == kNasElemConrod) NasElemCONROD(p);
      return;
    case kNasElemBar:
      return NasElemBar(p, index, false);
    case kNasElemBeam:
      return NasElemBar(p, index, true);
    case kNasElemBush:
      return NasElemBush(p, index);
    case kNasElemBush1D: {
      const int cid = NasElemBlank(p, 4) ? -4 : NasElemInt(p, 4);
      vis_ConnectSetElemAssoc(p->connect, kNasElemCid, index, cid);
      return;
    }
    case kNasElemBend:
      return NasElemBendGap(p, index, false);
    case kNasElemGap:
      return NasElemBendGap(p, index, true);
    case kNasElemConm1:
      return NasElemCONM1(p, index);
    case kNasElemConm2:
      return NasElemCONM2(p, index);
    case kNasElemScalar:
      return NasElemScalar(p, card, index);
    default:
      break;
  }
  if (NasElemIsShellKind(details))
    return NasElemShell(p, index, kNasElemShells[details - kNasElemShell]);
  int row = 0;
  vis_ConnectElemAssoc(p->connect, kNasElemExtType, 1, &index, &row);
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r || !r->twod) return;
  vis_ConnectSetElemAssoc(p->connect, kNasElemTwoD, index, r->twod);
  if (details == kNasElemQuadAxi) return;
  // the node count of the card's own shape, whatever nodes it left blank
  const int nodes = r->shape == 2 ? (r->maxi == 3 ? 6 : 3) : (r->maxi == 3 ? 8 : 4);
  NasElemPlanar(p, card, index, nodes);
}

int vdm_NASFil_ElemDetailsLater(int kind, int row)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r || r->twod) return 0;
  const int details = kind & 0xff;
  if (details == kNasElemOther) return 1;
  return NasElemIsShellKind(details) ? 2 : 0;
}

void vdm_NASFil_ElemDetailsTake(vdm_NASFil* p, int kind, vdm_NASFilElemDetail* d)
{
  const int details = kind & 0xff;
  if (NasElemIsShellKind(details)) NasElemShellTake(p, kNasElemShells[details - kNasElemShell], d);
}

void vdm_NASFil_ElemDetailsGive(vdm_NASFil* p, int kind, int index, int type,
                                const vdm_NASFilElemDetail* d)
{
  if (NasElemIsShellKind(kind & 0xff)) NasElemShellGive(p, index, *d, type);
}

}  // extern "C"
