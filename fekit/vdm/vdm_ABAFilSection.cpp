// Sections of the input-deck library: each section keyword makes one kit
// element property from its parameters and data lines (composite layers
// and general shell stiffness included) and marks the elements of its set
// with the property, their material system and their stacking direction.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_ElemDat.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

void AbaSecFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// What a section parameter does.
enum class AbaSecWhat {
  Elset,        // the set; one not found is logged and ends the keyword
  ElsetReport,  // the set; one not found is reported (*GAP)
  ElsetLoose,   // the set; one not found leaves the property unattached
  Composite,
  Symmetric,
  Stack,
  Material,
  Orientation,
  Offset,
  Integration,
  Abandon,  // logged, and the keyword ends
  Silent,   // passed over without a log entry
  Taper,
  Profile,         // a beam profile of either beam section keyword
  GeneralProfile,  // the same, GENERAL allowed
  Density,
  Poisson,
};

struct AbaSecParamDef {
  const char* name;
  int letters;
  AbaSecWhat what;
};

// What the parameters of a section card gave.
struct AbaSecParams {
  bool hasset = false;
  int setparam = 0;  // the card's ELSET parameter
  vis_IdTran* set = nullptr;
  char setname[VDM_ABAFIL_NAME] = "";
  int form = 0;  // 1 material, 2 composite; the later on the card
  int materialid = 0;
  bool symmetric = false;
  int orientkind = 0;  // 1 a named system, 2 by local element nodes
  int orientid = 0;
  int n1 = 0, n2 = 0, idir = 0;
  double alpha = 0.0;
  bool hasstack = false;
  int stack = 0;  // -1 the orientation's direction
  double offset = 0.0;
  int rule = 3;
  bool taper = false;
  int profile = -1;  // the beam section code, -1 none given
  double density = 0.0;
  double poisson = 0.0;
};

// Beam profiles in the order their values are matched, with the letters
// compared and the kit's section code.
struct AbaBeamProfile {
  const char* name;
  int letters;
  int code;
};

const AbaBeamProfile kAbaBeamProfiles[] = {
    {"GENERAL", 4, 0}, {"BOX", 3, 2},  {"CIRC", 4, 5}, {"HEX", 3, 10},      {"I", 1, 4},
    {"L", 1, 3},       {"PIPE", 3, 6}, {"RECT", 3, 8}, {"TRAPEZOID", 4, 9}, {"ARBITRARY", 4, 23}};

// The code of a profile value, -1 when it names none (GENERAL only when
// allowed).
int AbaBeamProfileCode(const char* value, bool general)
{
  for (const AbaBeamProfile& b : kAbaBeamProfiles) {
    if (b.code == 0 && !general) continue;
    if (vdm_ABAFilMatchValue(value, &b.name, 1, b.letters)) return b.code;
  }
  return -1;
}

// False when the keyword ends here (a value logged or reported).
bool AbaSecReadParams(vdm_ABAFil* p, const AbaSecParamDef* defs, int ndefs, bool logothers,
                      AbaSecParams* s)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    const AbaSecParamDef* def = nullptr;
    for (int k = 0; k < ndefs && !def; ++k)
      if (std::strncmp(name, defs[k].name, size_t(defs[k].letters)) == 0) def = &defs[k];
    if (!def) {
      if (logothers) vdm_ABAFil_LogParam(p, i);
      continue;
    }
    switch (def->what) {
      case AbaSecWhat::Elset:
      case AbaSecWhat::ElsetReport:
      case AbaSecWhat::ElsetLoose: {
        s->hasset = true;
        s->setparam = i;
        std::memcpy(s->setname, value, sizeof s->setname);
        void* found = nullptr;
        vdm_ABAFilLookupScoped(p, p->elset_names, value, &found);
        s->set = static_cast<vis_IdTran*>(found);
        if (s->set || def->what == AbaSecWhat::ElsetLoose) break;
        if (def->what == AbaSecWhat::ElsetReport)
          vdm_ABAFilReportError(p, 1, value);
        else
          vdm_ABAFil_LogParamValue(p, i);
        return false;
      }
      case AbaSecWhat::Composite:
        s->form = 2;
        break;
      case AbaSecWhat::Symmetric:
        s->symmetric = true;
        break;
      case AbaSecWhat::Stack:
        s->hasstack = true;
        if (std::strncmp(value, "ORIENTATION", 3) == 0)
          s->stack = -1;
        else
          vdm_ABACardReaderParamInt(p->reader, i, &s->stack);
        break;
      case AbaSecWhat::Material: {
        s->form = 1;
        vis_MProp* m = nullptr;
        vdm_ABAFilFindMaterial(p, value, &s->materialid, &m);
        if (!m) return false;
        break;
      }
      case AbaSecWhat::Orientation: {
        vis_CoordSys* cs = nullptr;
        vdm_ABAFilFindOrientation(p, value, &s->orientid, &cs);
        if (!cs) return false;
        void* values = nullptr;
        vis_CoordSysGetObject(cs, 1060, &values);
        s->orientkind = values ? 2 : 1;
        if (values) {
          auto* ps = static_cast<vsy_PropSet*>(values);
          vsy_PropSetGetInteger(ps, "n1", &s->n1);
          vsy_PropSetGetInteger(ps, "n2", &s->n2);
          vsy_PropSetGetInteger(ps, "idir", &s->idir);
          vsy_PropSetGetDouble(ps, "alpha", &s->alpha);
        }
        break;
      }
      case AbaSecWhat::Offset: {
        char pname[VDM_ABAFIL_NAME];
        int type = 0;
        vdm_ABACardReaderParam(p->reader, i, pname, &type);
        if (std::strcmp(value, "SPOS") == 0) {
          s->offset = 0.5;
        } else if (std::strcmp(value, "SNEG") == 0) {
          s->offset = -0.5;
        } else if (type == 1 || type == 4) {
          vdm_ABACardReaderParamDouble(p->reader, i, &s->offset);
        } else {
          vdm_ABAFil_LogParamValue(p, i);
          return false;
        }
        break;
      }
      case AbaSecWhat::Integration:
        if (std::strcmp(value, "SIMPSON") == 0)
          s->rule = 3;
        else if (std::strcmp(value, "GAUSS") == 0)
          s->rule = 1;
        else
          vdm_ABAFil_LogParamValue(p, i);
        break;
      case AbaSecWhat::Abandon:
        vdm_ABAFil_LogParam(p, i);
        return false;
      case AbaSecWhat::Silent:
        break;
      case AbaSecWhat::Taper:
        s->taper = true;
        break;
      case AbaSecWhat::Profile:
      case AbaSecWhat::GeneralProfile:
        s->profile = AbaBeamProfileCode(value, def->what == AbaSecWhat::GeneralProfile);
        if (s->profile < 0) {
          vdm_ABAFil_LogParamValue(p, i);
          return false;
        }
        break;
      case AbaSecWhat::Density:
        vdm_ABACardReaderParamDouble(p->reader, i, &s->density);
        break;
      case AbaSecWhat::Poisson:
        vdm_ABACardReaderParamDouble(p->reader, i, &s->poisson);
        break;
    }
  }
  return true;
}

// The class of a set's first defined element (0 when it has none).
int AbaSecSetClass(vdm_ABAFil* p, vis_IdTran* set)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    if (e < 1 || e > p->numel) continue;
    int cls = 0;
    vis_ConnectElemAssoc(p->connect, 0, 1, &e, &cls);
    if (cls > 0) return cls;
  }
  return 0;
}

// One association type on every element of the set, and nothing else.
void AbaSecAssoc(vdm_ABAFil* p, vis_IdTran* set, int type, int value)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    if (e >= 1 && e <= p->numel) vis_ConnectSetElemAssoc(p->connect, type, e, value);
  }
}

// A new property of the class under the next id, named from the word
// (none: no name); NULL when it cannot be made (reported).
vis_EProp* AbaSecNewProp(vdm_ABAFil* p, int cls, const char* word, const char* setname)
{
  vis_EProp* prop = vdm_abafil::NewProperty(p, cls);
  if (prop && word) vdm_ABAFilNameProperty(p, prop, p->numeprop, word, setname);
  return prop;
}

int AbaSecPropId(vis_EProp* prop)
{
  int id = 0;
  vis_EPropGetId(prop, &id);
  return id;
}

// The material system of the section (kind 2: the element directions of
// local nodes), its value 5 when there is a property, and the elements'
// associations 13, 14 and 4.
void AbaSecOrient(vdm_ABAFil* p, AbaSecParams* s, vis_EProp* prop)
{
  if (!s->orientkind) return;
  if (s->orientkind == 2)
    vdm_ABAFilLocalNodeOrient(p, s->set, s->n1, s->n2, s->idir, s->alpha, &s->orientid);
  if (prop) vis_EPropSetValuei(prop, 5, s->orientid);
  AbaSecAssoc(p, s->set, 13, s->orientid);
  AbaSecAssoc(p, s->set, 14, 1);
  p->has_elemattr13 = 1;
  AbaSecAssoc(p, s->set, 4, s->orientid);
}

void AbaSecStack(vdm_ABAFil* p, const AbaSecParams& s)
{
  if (!s.hasstack || s.stack == -1 || s.stack <= 0) return;
  AbaSecAssoc(p, s.set, 4, s.stack <= 3 ? -20 - s.stack : s.orientid);
}

// A property keeps its values in stores of its own, which report there
// when they cannot grow; false (and the failure reported) then.
bool AbaSecKept(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop || !vis_EPropError(prop)) return true;
  AbaSecFail(p);
  return false;
}

// Steps shared by the sections after their values: material system,
// property of the elements, stacking direction.
void AbaSecFinish(vdm_ABAFil* p, AbaSecParams* s, vis_EProp* prop, bool stack)
{
  AbaSecOrient(p, s, prop);
  if (!AbaSecKept(p, prop)) return;
  if (prop) vdm_ABAFilElemSetAssoc(p, s->set, 2, AbaSecPropId(prop));
  if (stack) AbaSecStack(p, *s);
}

// The next card with items; false (and the card left to the driver) when
// it is not a data card.
bool AbaSecDataCard(vdm_ABAFil* p)
{
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status == 3) vdm_ABAFil_LogDataLine(p);
    if (status != 2) return false;
    if (vdm_ABAFilNumItems(p) > 0) return true;
  }
}

// Layers of a composite section, in the order of their lines.
struct AbaSecLayers {
  std::vector<double> thickness, angle;
  std::vector<int> points, material;
  int Count() const { return int(thickness.size()); }
};

// Reads every data line as a layer. names: item 4 may name an orientation
// (the layer angle is then 0); points: item 2 is read.
bool AbaSecReadLayers(vdm_ABAFil* p, bool names, bool points, AbaSecLayers* l)
{
  while (AbaSecDataCard(p)) {
    l->thickness.push_back(vdm_ABAFilItemDouble(p, 1));
    l->points.push_back(points ? vdm_ABAFilItemInt(p, 2) : 0);
    char text[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 2, text);
    int id = 0;
    vis_MProp* m = nullptr;
    vdm_ABAFilFindMaterial(p, text, &id, &m);
    if (!m) return false;
    l->material.push_back(id);
    double angle = 0.0;
    if (names && vdm_ABAFilItemType(p, 4) == 3) {
      vdm_ABACardReaderDataString(p->reader, 3, text);
      int oid = 0;
      vis_CoordSys* cs = nullptr;
      vdm_ABAFilFindOrientation(p, text, &oid, &cs);
      if (!cs) return false;
    } else {
      angle = vdm_ABAFilItemDouble(p, 4);
    }
    l->angle.push_back(angle);
  }
  return true;
}

void AbaSecStoreLayers(vis_EProp* prop, const AbaSecLayers& l, bool points)
{
  const int n = l.Count();
  vis_EPropSetValuei(prop, 96, n);
  if (n == 0) return;
  vis_EPropSetValuedv(prop, 97, l.thickness.data());
  vis_EPropSetValueiv(prop, 99, l.material.data());
  vis_EPropSetValuedv(prop, 98, l.angle.data());
  if (points) vis_EPropSetValueiv(prop, 100, l.points.data());
}

double AbaSecTotal(const AbaSecLayers& l)
{
  double t = 0.0;
  for (double v : l.thickness) t += v;
  return t;
}

// The composite form of the shell sections: layers (mirrored when
// symmetric), wall type 2 and the eccentricity from the total thickness.
bool AbaSecShellLayers(vdm_ABAFil* p, const AbaSecParams& s, vis_EProp* prop, bool points)
{
  AbaSecLayers l;
  if (!AbaSecReadLayers(p, false, points, &l)) return false;
  if (s.symmetric) {
    const size_t n = l.thickness.size();
    for (size_t k = n; k-- > 0;) {
      l.thickness.push_back(l.thickness[k]);
      l.points.push_back(l.points[k]);
      l.material.push_back(l.material[k]);
      l.angle.push_back(l.angle[k]);
    }
  }
  vis_EPropSetValuei(prop, 89, 2);
  AbaSecStoreLayers(prop, l, points);
  vis_EPropSetValued(prop, 101, s.offset * AbaSecTotal(l));
  return true;
}

// The general stiffness form: 21 stiffness values, transverse shear from
// them, optional expansion values, and temperature points that scale
// them.
void AbaSecGeneralStiffness(vdm_ABAFil* p, vis_EProp* prop)
{
  double d[21] = {0}, shear[3] = {0}, expansion[8] = {0};
  bool hasexpansion = false;
  std::vector<double> temps, dv, sv, ev;
  for (int line = 1; AbaSecDataCard(p); ++line) {
    if (line == 1) {
      for (int k = 0; k < 8; ++k) d[k] = vdm_ABAFilItemDouble(p, k + 1);
      const double g = (d[0] + d[2]) / 6.0 + d[5] / 3.0;
      shear[0] = g;
      shear[1] = 0.0;
      shear[2] = g;
    } else if (line == 2) {
      for (int k = 0; k < 8; ++k) d[8 + k] = vdm_ABAFilItemDouble(p, k + 1);
    } else if (line == 3) {
      for (int k = 0; k < 5; ++k) d[16 + k] = vdm_ABAFilItemDouble(p, k + 1);
    } else if (line == 4) {
      for (int k = 0; k < 6; ++k) expansion[k] = vdm_ABAFilItemDouble(p, k + 1);
      hasexpansion = true;
    } else {
      const double f = vdm_ABAFilItemDouble(p, 1), h = vdm_ABAFilItemDouble(p, 2);
      temps.push_back(vdm_ABAFilItemDouble(p, 3));
      for (double v : d) dv.push_back(f * v);
      for (double v : shear) sv.push_back(h * v);
      for (int k = 0; k < 8; ++k) ev.push_back(k < 6 ? h * expansion[k] : 0.0);
    }
  }
  vis_EPropSetValuei(prop, 89, 1);
  const int npts = int(temps.size());
  if (npts < 2) {
    // A single temperature line does not scale the values.
    vis_EPropSetValuedv(prop, 90, d);
    vis_EPropSetValuedv(prop, 92, shear);
    if (hasexpansion) vis_EPropSetValuedv(prop, 91, expansion);
    return;
  }
  int id = 0;
  vdm_ABAFilNewTCurve(p, 21, npts, temps.data(), dv.data(), &id);
  if (p->frame.ierr) return;
  vis_EPropSetValueId(prop, 90, id);
  vdm_ABAFilNewTCurve(p, 3, npts, temps.data(), sv.data(), &id);
  if (p->frame.ierr) return;
  vis_EPropSetValueId(prop, 92, id);
  vdm_ABAFilNewTCurve(p, 8, npts, temps.data(), ev.data(), &id);
  if (p->frame.ierr) return;
  vis_EPropSetValueId(prop, 91, id);
}

// The property of a section keyword whose class comes from its set; none
// (the set's value logged) when the set has no defined element.
vis_EProp* AbaSecSetProp(vdm_ABAFil* p, const AbaSecParams& s, const char* word)
{
  const int cls = AbaSecSetClass(p, s.set);
  if (cls < 1 || cls > 16) {
    vdm_ABAFil_LogParamValue(p, s.setparam);
    return nullptr;
  }
  return AbaSecNewProp(p, cls, word, s.setname);
}

// Dimensions of each beam profile from the items of its section line:
// {dimension, item}, counted from 1.
struct AbaBeamDims {
  int code;
  int pairs[6][2];
  int npairs;
};

const AbaBeamDims kAbaBeamDims[] = {
    {2, {{1, 1}, {2, 2}, {6, 3}, {4, 4}, {5, 5}, {3, 6}}, 6},
    {3, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 4},
    {4, {{3, 2}, {1, 3}, {2, 4}, {4, 5}, {5, 6}, {6, 7}}, 6},
    {5, {{1, 1}}, 1},
    {6, {{1, 1}, {2, 2}}, 2},
    {8, {{1, 1}, {2, 2}}, 2},
    {9, {{1, 1}, {3, 2}, {2, 3}}, 3},
    {10, {{1, 1}, {2, 2}}, 2},
};

// Two ends of 20 dimensions each; an ARBITRARY section holds at most 1,000
// points and 1,000 thicknesses over both ends.
constexpr int kAbaBeamDimCount = 20;
constexpr int kAbaBeamMaxSegments = 499;

// What the data lines of a beam section gave.
struct AbaBeamData {
  int lines = 0;
  double dims[kAbaBeamDimCount] = {};
  double ends[2][6] = {};  // GENERAL: A, I11, I12, I22, J, warping
  std::vector<double> points, thickness;
  double direction[3] = {0.0, 0.0, -1.0};
  double e = 0.0, g = 0.0, alpha = 0.0;
  bool refused = false;  // an ARBITRARY section too large to hold
};

// The next data line, blank lines passed over; a malformed line counts
// and reads as zeros (it is logged too). False at a keyword or the end.
bool AbaBeamCard(vdm_ABAFil* p, bool* malformed)
{
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status == 3) {
      vdm_ABAFil_LogDataLine(p);
      *malformed = true;
      return true;
    }
    if (status != 2) return false;
    *malformed = false;
    if (vdm_ABAFilNumItems(p) > 0) return true;
  }
}

double AbaBeamItem(vdm_ABAFil* p, bool malformed, int k)
{
  return malformed ? 0.0 : vdm_ABAFilItemDouble(p, k);
}

// One section line for end 0 or 1 (the second end of a tapered section).
// A profile or ARBITRARY line replaces what an earlier one gave.
void AbaBeamSectionLine(vdm_ABAFil* p, int code, bool malformed, int end, AbaBeamData* d)
{
  if (code == 0) {
    static const int kItems[6] = {1, 2, 3, 4, 5, 7};
    for (int k = 0; k < 6; ++k) d->ends[end][k] = AbaBeamItem(p, malformed, kItems[k]);
    if (end == 0)
      for (int k = 0; k < 6; ++k) d->ends[1][k] = d->ends[0][k];
    return;
  }
  if (code == 23) {
    const double n = AbaBeamItem(p, malformed, 1);
    d->points.clear();
    d->thickness.clear();
    if (!(n >= 1.0 && n <= kAbaBeamMaxSegments)) {
      vdm_ABAFil_LogDataLine(p);
      d->refused = true;
      return;
    }
    const int segments = int(n);
    for (int k = 2; k <= 5; ++k) d->points.push_back(AbaBeamItem(p, malformed, k));
    d->thickness.push_back(AbaBeamItem(p, malformed, 6));
    // Each further segment takes the next line; lines the deck leaves out
    // read as zeros.
    bool more = true;
    for (int k = 2; k <= segments; ++k) {
      bool bad = true;
      more = more && AbaBeamCard(p, &bad);
      for (int item = 1; item <= 2; ++item)
        d->points.push_back(more ? AbaBeamItem(p, bad, item) : 0.0);
      d->thickness.push_back(more ? AbaBeamItem(p, bad, 3) : 0.0);
    }
    return;
  }
  for (double& v : d->dims) v = 0.0;
  for (const AbaBeamDims& b : kAbaBeamDims) {
    if (b.code != code) continue;
    for (int k = 0; k < b.npairs; ++k)
      d->dims[b.pairs[k][0] - 1] = AbaBeamItem(p, malformed, b.pairs[k][1]);
  }
}

// Reads every data line of a beam section: the section lines (two with
// TAPER), the direction line and, for the general section, the material
// line; later lines are read and not kept.
void AbaBeamReadLines(vdm_ABAFil* p, int code, bool taper, bool general, AbaBeamData* d)
{
  const int sectionlines = taper ? 2 : 1;
  bool malformed = false;
  while (!d->refused && AbaBeamCard(p, &malformed)) {
    const int line = ++d->lines;
    if (line <= sectionlines) {
      AbaBeamSectionLine(p, code, malformed, line - 1, d);
    } else if (line == sectionlines + 1) {
      for (int k = 0; k < 3; ++k) d->direction[k] = AbaBeamItem(p, malformed, k + 1);
      if (!malformed && vdm_ABAFilNumItems(p) < 3) d->direction[2] = -1.0;
    } else if (line == sectionlines + 2 && general) {
      d->e = AbaBeamItem(p, malformed, 1);
      d->g = AbaBeamItem(p, malformed, 2);
      d->alpha = AbaBeamItem(p, malformed, 3);
    }
  }
}

// The section's values on its property: the code, then the constants of
// GENERAL, the segments of ARBITRARY or the dimensions at both ends.
void AbaBeamStore(vis_EProp* prop, int code, const AbaBeamData& d)
{
  vis_EPropSetValuei(prop, 81, code);
  if (code == 0) {
    // Kit order: A, I about y, I about z, product, torsion.
    static const int kTypes[5] = {14, 15, 16, 17, 18};
    static const int kColumns[5] = {0, 1, 3, 2, 4};
    for (int k = 0; k < 5; ++k) {
      const double v[2] = {d.ends[0][kColumns[k]], d.ends[1][kColumns[k]]};
      vis_EPropSetValuedv(prop, kTypes[k], v);
    }
    if (d.ends[0][5] != 0.0 || d.ends[1][5] != 0.0) {
      const double w[2] = {d.ends[0][5], d.ends[1][5]};
      vis_EPropSetValuedv(prop, 25, w);
    }
    const double one[2] = {1.0, 1.0};
    vis_EPropSetValuedv(prop, 19, one);
    vis_EPropSetValuedv(prop, 20, one);
  } else if (code == 23) {
    const int n = int(d.thickness.size());
    vis_EPropSetValuei(prop, 118, n);
    std::vector<double> t(d.thickness), pts(d.points);
    t.insert(t.end(), d.thickness.begin(), d.thickness.end());
    pts.insert(pts.end(), d.points.begin(), d.points.end());
    vis_EPropSetValuedv(prop, 119, t.data());
    vis_EPropSetValuedv(prop, 120, pts.data());
  } else {
    double both[2 * kAbaBeamDimCount];
    for (int k = 0; k < kAbaBeamDimCount; ++k) both[k] = both[kAbaBeamDimCount + k] = d.dims[k];
    vis_EPropSetValuedv(prop, 82, both);
  }
}

// The beam direction of every element of the set, given by its stored
// vector (element system -4); false when memory ran out (reported).
bool AbaBeamDirections(vdm_ABAFil* p, vis_IdTran* set, const double direction[3])
{
  vis_ElemDat* directions = vdm_ABAFilElemDirections(p, 28);
  if (!directions) {
    AbaSecFail(p);
    return false;
  }
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    if (e < 1 || e > p->numel) continue;
    vis_ElemDatSetDatadv(directions, e, 0, direction);
    vis_ConnectSetElemAssoc(p->connect, 4, e, -4);
  }
  if (vis_ElemDatError(directions) == 0) return true;
  AbaSecFail(p);
  return false;
}

// The general section's own material (no name) under the next id; 0 when
// it cannot be made (reported).
int AbaBeamMaterial(vdm_ABAFil* p, const AbaBeamData& d, double density)
{
  vis_MProp* m = vis_MPropBegin();
  if (!m) {
    AbaSecFail(p);
    return 0;
  }
  vis_MPropDef(m, 0);
  vis_MPropSetValued(m, 1, d.e);
  vis_MPropSetValued(m, 2, d.g != 0.0 ? d.e / (2.0 * d.g) - 1.0 : 0.0);
  vis_MPropSetValued(m, 4, d.alpha);
  vis_MPropSetValued(m, 0, density);
  const int id = p->nummprop + 1;
  vis_MPropSetId(m, id);
  if (vis_MPropError(m) || !vsy_hashtable::Enter(p->mprops, id, m)) {
    vis_MPropEnd(m);
    AbaSecFail(p);
    return 0;
  }
  p->nummprop = id;
  return id;
}

// The property of a beam section keyword with its material, values, name
// and elements; it becomes the current property.
void AbaBeamMake(vdm_ABAFil* p, const AbaSecParams& s, const AbaBeamData& d, int material,
                 const char* word)
{
  vis_EProp* prop = AbaSecNewProp(p, 4, word, s.setname);
  if (!prop) return;
  vis_EPropSetValuei(prop, 0, material);
  AbaBeamStore(prop, s.profile, d);
  if (!AbaSecKept(p, prop)) return;
  vdm_ABAFilElemSetAssoc(p, s.set, 2, AbaSecPropId(prop));
  if (!AbaBeamDirections(p, s.set, d.direction)) return;
  p->curprop = prop;
}

// A value of the current property at its first location (0 when unset);
// set tells whether it is.
double AbaBeamValue(vis_EProp* prop, int type, bool* set = nullptr)
{
  int flag = 0;
  vis_EPropValueFlag(prop, type, &flag);
  if (set) *set = flag == 1;
  if (flag != 1) return 0.0;
  double v[2] = {0.0, 0.0};
  vis_EPropValueDouble(prop, type, v);
  return v[0];
}

// A value of one column stored at both ends.
void AbaBeamSetEnds(vis_EProp* prop, int type, double value)
{
  const double v[2] = {value, value};
  vis_EPropSetValuedv(prop, type, v);
}

// The sub-options log every parameter of their card.
void AbaBeamLogParams(vdm_ABAFil* p)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) vdm_ABAFil_LogParam(p, i);
}

// The one data line a sub-option needs; false (reported) without it.
bool AbaBeamSubOptionLine(vdm_ABAFil* p)
{
  AbaBeamLogParams(p);
  if (AbaSecDataCard(p)) return true;
  vdm_ABAFilReportError(p, 3, "");
  return false;
}

// Pairs (property id, POISSON) of the beam sections read so far; false
// when the list could not grow (reported).
bool AbaBeamKeepPoisson(vdm_ABAFil* p, int id, double poisson)
{
  int last = -1;
  vsy_DblVecMaxIndex(p->beam_poisson, &last);
  const int first = last < 1 ? 1 : last + 1;
  // The later entry first: once it is stored the earlier one fits.
  vsy_DblVecSet(p->beam_poisson, first + 1, poisson);
  if (vsy_DblVecError(p->beam_poisson) == 0) {
    vsy_DblVecSet(p->beam_poisson, first, double(id));
    return true;
  }
  AbaSecFail(p);
  return false;
}

}  // namespace

extern "C" {

void vdm_ABAFilNameProperty(vdm_ABAFil*, vis_EProp* prop, int id, const char* word,
                            const char* setname)
{
  if (id != 0) vis_EPropSetId(prop, id);
  char name[VDM_ABAFIL_NAME * 2];
  std::snprintf(name, sizeof name, "%s ELSET_%s", word, setname);
  name[80] = 0;
  vis_EPropSetName(prop, name);
}

void vdm_ABAFil_SolidSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::Elset},
                                         {"COM", 3, AbaSecWhat::Composite},
                                         {"MAT", 3, AbaSecWhat::Material},
                                         {"ORIE", 4, AbaSecWhat::Orientation}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 4, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  vis_EProp* prop = AbaSecSetProp(p, s, "SOLIDSECTION");
  if (!prop) return;
  int cls = 0;
  vis_EPropInq(prop, &cls);
  if (s.form == 2) {
    AbaSecLayers l;
    if (!AbaSecReadLayers(p, true, true, &l)) return;
    AbaSecStoreLayers(prop, l, true);
  } else {
    if (s.form != 1) return vdm_ABAFilReportError(p, 2, "MATERIAL/COMPOSITE");
    vis_EPropSetValuei(prop, 0, s.materialid);
    double first = 0.0;
    for (bool any = false; AbaSecDataCard(p);) {
      if (!any) first = vdm_ABAFilItemDouble(p, 1);
      any = true;
    }
    if (first != 0.0 && cls == 5) vis_EPropSetValued(prop, 14, first);
    if (first != 0.0 && cls == 1) vis_EPropSetValued(prop, 7, first);
  }
  AbaSecFinish(p, &s, prop, false);
}

void vdm_ABAFil_ShellSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {
      {"ELSE", 4, AbaSecWhat::Elset},    {"COM", 3, AbaSecWhat::Composite},
      {"SYM", 3, AbaSecWhat::Symmetric}, {"STA", 3, AbaSecWhat::Stack},
      {"MAT", 3, AbaSecWhat::Material},  {"ORI", 3, AbaSecWhat::Orientation},
      {"OFF", 3, AbaSecWhat::Offset},    {"SECT", 4, AbaSecWhat::Integration}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 8, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  if (!s.form) return vdm_ABAFilReportError(p, 2, "MATERIAL/COMPOSITE");
  vis_EProp* prop = AbaSecNewProp(p, 2, "SHELLSECTION", s.setname);
  if (!prop) return;
  vis_EPropSetValuei(prop, 6, s.rule);
  if (s.form == 1) {
    if (!AbaSecDataCard(p)) return vdm_ABAFilReportError(p, 3, "");
    const double t = vdm_ABAFilItemDouble(p, 1);
    vis_EPropSetValuei(prop, 89, 0);
    vis_EPropSetValuei(prop, 0, s.materialid);
    vis_EPropSetValued(prop, 7, t);
    vis_EPropSetValued(prop, 101, s.offset * t);
  } else if (!AbaSecShellLayers(p, s, prop, true)) {
    return;
  }
  AbaSecFinish(p, &s, prop, true);
  p->curprop = prop;
}

void vdm_ABAFil_ShellGeneralSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {
      {"ELSE", 4, AbaSecWhat::Elset},       {"COMP", 4, AbaSecWhat::Composite},
      {"STA", 3, AbaSecWhat::Stack},        {"MATE", 4, AbaSecWhat::Material},
      {"ORIE", 4, AbaSecWhat::Orientation}, {"OFFS", 4, AbaSecWhat::Offset},
      {"USER", 4, AbaSecWhat::Abandon},     {"DEPE", 4, AbaSecWhat::Abandon}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 8, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  vis_EProp* prop = AbaSecNewProp(p, 2, "SHELLGENERALSECTION", s.setname);
  if (!prop) return;
  if (s.form == 1) {
    vis_EPropSetValuei(prop, 89, 0);
    vis_EPropSetValuei(prop, 0, s.materialid);
    if (!AbaSecDataCard(p)) return vdm_ABAFilReportError(p, 3, "");
    const double t = vdm_ABAFilItemDouble(p, 1);
    vis_EPropSetValued(prop, 7, t);
    vis_EPropSetValued(prop, 101, s.offset * t);
  } else if (s.form == 2) {
    if (!AbaSecShellLayers(p, s, prop, false)) return;
  } else {
    AbaSecGeneralStiffness(p, prop);
    if (p->frame.ierr) return;
  }
  AbaSecFinish(p, &s, prop, true);
  p->curprop = prop;
}

void vdm_ABAFil_MembraneSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::Elset},
                                         {"MATE", 4, AbaSecWhat::Material},
                                         {"ORIE", 4, AbaSecWhat::Orientation}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 3, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  if (s.form != 1) return vdm_ABAFilReportError(p, 2, "MATERIAL");
  vis_EProp* prop = AbaSecSetProp(p, s, "MEMBRANESECTION");
  if (!prop) return;
  double t = 0.0;
  for (bool any = false; AbaSecDataCard(p);) {
    if (!any) t = vdm_ABAFilItemDouble(p, 1);
    any = true;
  }
  int cls = 0;
  vis_EPropInq(prop, &cls);
  vis_EPropSetValuei(prop, 0, s.materialid);
  if (cls == 3) vis_EPropSetValued(prop, 7, t);
  AbaSecFinish(p, &s, prop, false);
}

void vdm_ABAFil_CohesiveSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::Elset},
                                         {"STA", 3, AbaSecWhat::Stack},
                                         {"ORI", 3, AbaSecWhat::Orientation}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 3, false, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  AbaSecFinish(p, &s, nullptr, true);
}

void vdm_ABAFil_Gap(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::ElsetReport}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 1, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  if (AbaSecSetClass(p, s.set) != 7) return;
  if (!AbaSecDataCard(p)) return vdm_ABAFilReportError(p, 3, "");
  vis_EProp* prop = AbaSecNewProp(p, 7, nullptr, "");
  if (!prop) return;
  vis_EPropSetValued(prop, 34, vdm_ABAFilItemDouble(p, 1));
  if (!AbaSecKept(p, prop)) return;
  vdm_ABAFilElemSetAssoc(p, s.set, 2, AbaSecPropId(prop));
  p->curprop = prop;
}

void vdm_ABAFil_SpringDashpot(vdm_ABAFil* p, int type)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::ElsetLoose},
                                         {"ORIE", 4, AbaSecWhat::Orientation},
                                         {"NONL", 4, AbaSecWhat::Abandon},
                                         {"DEPE", 4, AbaSecWhat::Abandon}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 4, true, &s)) return;
  // Lines the deck leaves out give 0.
  int dof1 = 0, dof2 = 0;
  double value = 0.0;
  if (AbaSecDataCard(p)) {
    dof1 = vdm_ABAFilItemInt(p, 1);
    dof2 = vdm_ABAFilItemInt(p, 2);
    if (AbaSecDataCard(p)) value = vdm_ABAFilItemDouble(p, 1);
  }
  vis_EProp* prop = AbaSecNewProp(p, 9, nullptr, "");
  if (!prop) return;
  vis_EPropSetValued(prop, type, value);
  if (dof1 != 0 || dof2 != 0) {
    vis_EPropSetValuei(prop, 49, dof1);
    vis_EPropSetValuei(prop, 50, dof2);
  }
  if (!AbaSecKept(p, prop) || !s.set) return;
  vdm_ABAFilElemSetAssoc(p, s.set, 2, AbaSecPropId(prop));
  if (s.orientkind) AbaSecAssoc(p, s.set, 4, s.orientid);
}

void vdm_ABAFil_Mass(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"EL", 2, AbaSecWhat::ElsetLoose}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 1, true, &s)) return;
  vis_EProp* prop = AbaSecNewProp(p, 13, nullptr, "");
  if (!prop) return;
  if (!AbaSecDataCard(p)) return vdm_ABAFilReportError(p, 3, "");
  vis_EPropSetValued(prop, 51, vdm_ABAFilItemDouble(p, 1));
  if (AbaSecKept(p, prop) && s.set) vdm_ABAFilElemSetAssoc(p, s.set, 2, AbaSecPropId(prop));
}

void vdm_ABAFil_RotaryInertia(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"EL", 2, AbaSecWhat::ElsetLoose},
                                         {"OR", 2, AbaSecWhat::Orientation}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 2, true, &s)) return;
  vis_EProp* prop = AbaSecNewProp(p, 13, nullptr, "");
  if (!prop) return;
  if (!AbaSecDataCard(p)) return vdm_ABAFilReportError(p, 3, "");
  double i[6];
  for (int k = 0; k < 6; ++k) i[k] = vdm_ABAFilItemDouble(p, k + 1);
  // The deck gives I12, I13, I23; the kit keeps xy, yz, zx.
  const double inertia[6] = {i[0], i[1], i[2], i[3], i[5], i[4]};
  vis_EPropSetValuedv(prop, 53, inertia);
  if (s.orientkind) vis_EPropSetValuei(prop, 5, s.orientid);
  if (!AbaSecKept(p, prop) || !s.set) return;
  vdm_ABAFilElemSetAssoc(p, s.set, 2, AbaSecPropId(prop));
  if (s.orientkind) AbaSecAssoc(p, s.set, 13, s.orientid);
}

}  // extern "C"

vis_EProp* vdm_abafil::NewProperty(vdm_ABAFil* p, int cls)
{
  vis_EProp* prop = vis_EPropBegin();
  if (!prop) {
    AbaSecFail(p);
    return nullptr;
  }
  vis_EPropDef(prop, cls);
  const int id = p->numeprop + 1;
  if (!vsy_hashtable::Enter(p->eprops, id, prop)) {
    vis_EPropEnd(prop);
    AbaSecFail(p);
    return nullptr;
  }
  p->numeprop = id;
  vis_EPropSetId(prop, id);
  return prop;
}

extern "C" {

void vdm_ABAFil_BeamGeneralSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::Elset},
                                         {"TAPER", 5, AbaSecWhat::Taper},
                                         {"SECT", 4, AbaSecWhat::GeneralProfile},
                                         {"DENS", 4, AbaSecWhat::Density}};
  AbaSecParams s;
  s.profile = 0;
  if (!AbaSecReadParams(p, kDefs, 4, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  AbaBeamData d;
  AbaBeamReadLines(p, s.profile, s.taper, true, &d);
  if (d.refused) return;
  if (d.lines < 2) return vdm_ABAFil_LogDataLine(p);
  const int material = AbaBeamMaterial(p, d, s.density);
  if (!material) return;
  AbaBeamMake(p, s, d, material, "BEAMGENERALSECTION");
}

void vdm_ABAFil_BeamSection(vdm_ABAFil* p)
{
  static const AbaSecParamDef kDefs[] = {{"ELSE", 4, AbaSecWhat::Elset},
                                         {"SECT", 4, AbaSecWhat::Profile},
                                         {"MATE", 4, AbaSecWhat::Material},
                                         {"POIS", 4, AbaSecWhat::Poisson}};
  AbaSecParams s;
  if (!AbaSecReadParams(p, kDefs, 4, true, &s)) return;
  if (!s.hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  if (s.profile < 0) return vdm_ABAFilReportError(p, 2, "SECTION");
  if (s.form != 1) return vdm_ABAFilReportError(p, 2, "MATERIAL");
  AbaBeamData d;
  AbaBeamReadLines(p, s.profile, false, false, &d);
  if (d.refused) return;
  if (d.lines < 1) return vdm_ABAFil_LogDataLine(p);  // (the direction line may be left out)
  // The named material may serve solids and shells too: POISSON is kept
  // with the property and given to a copy of the material once every
  // material keyword has been read.
  AbaBeamMake(p, s, d, s.materialid, "BEAMSECTION");
  if (p->curprop && !p->frame.ierr) AbaBeamKeepPoisson(p, AbaSecPropId(p->curprop), s.poisson);
}

void vdm_ABAFil_Centroid(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop || !AbaBeamSubOptionLine(p)) return;
  const double y = vdm_ABAFilItemDouble(p, 1), z = vdm_ABAFilItemDouble(p, 2);
  AbaBeamSetEnds(prop, 23, y);
  AbaBeamSetEnds(prop, 24, z);
  bool shear = false;
  const double sy = AbaBeamValue(prop, 21, &shear), sz = AbaBeamValue(prop, 22);
  if (shear) {
    AbaBeamSetEnds(prop, 21, sy + y);
    AbaBeamSetEnds(prop, 22, sz + z);
  }
  AbaSecKept(p, prop);
}

void vdm_ABAFil_ShearCenter(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop || !AbaBeamSubOptionLine(p)) return;
  double y = vdm_ABAFilItemDouble(p, 1), z = vdm_ABAFilItemDouble(p, 2);
  bool centroid = false;
  const double cy = AbaBeamValue(prop, 23, &centroid), cz = AbaBeamValue(prop, 24);
  if (centroid) {
    y += cy;
    z += cz;
  }
  AbaBeamSetEnds(prop, 21, y);
  AbaBeamSetEnds(prop, 22, z);
  AbaSecKept(p, prop);
}

void vdm_ABAFil_TransverseShearStiffness(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop || !AbaBeamSubOptionLine(p)) return;
  double k11 = vdm_ABAFilItemDouble(p, 1), k22 = vdm_ABAFilItemDouble(p, 2);
  if (k11 == 0.0)
    k11 = k22;
  else if (k22 == 0.0)
    k22 = k11;
  int cls = 0;
  vis_EPropInq(prop, &cls);
  if (cls == 4) {
    AbaBeamSetEnds(prop, 19, k11);
    AbaBeamSetEnds(prop, 20, k22);
  } else if (cls == 2) {
    const double k[3] = {k11, vdm_ABAFilItemDouble(p, 3), k22};
    vis_EPropSetValuedv(prop, 92, k);
  }
  AbaSecKept(p, prop);
}

void vdm_ABAFil_SectionPoints(vdm_ABAFil* p, vis_EProp* prop)
{
  if (!prop) return;
  AbaBeamLogParams(p);
  double points[4][2] = {};
  int filled = 0;
  while (AbaSecDataCard(p)) {
    if (filled >= 4) continue;
    int m = vdm_ABAFilNumItems(p);
    if (m > 8) m = 8;
    const int pairs = m == 2 ? 1 : m / 2;
    for (int k = 0; k < pairs && filled < 4; ++k) {
      const double y = vdm_ABAFilItemDouble(p, 2 * k + 1), z = vdm_ABAFilItemDouble(p, 2 * k + 2);
      // Zeros after the points given pad the line.
      if (m != 2 && y == 0.0 && z == 0.0) break;
      points[filled][0] = y;
      points[filled][1] = z;
      ++filled;
    }
  }
  for (int k = 0; k < 4; ++k) {
    const double v[4] = {points[k][0], points[k][1], points[k][0], points[k][1]};
    vis_EPropSetValuedv(prop, 30 + k, v);
  }
  AbaSecKept(p, prop);
}

void vdm_ABAFilBeamPoissonCarry(vdm_ABAFil* p, vdm_ABAFil* part, int partid, int id)
{
  int last = 0;
  vsy_DblVecMaxIndex(part->beam_poisson, &last);
  for (int k = 1; k + 1 <= last; k += 2) {
    double pid = 0.0, poisson = 0.0;
    vsy_DblVecGet(part->beam_poisson, k, &pid);
    if (int(pid) != partid) continue;
    vsy_DblVecGet(part->beam_poisson, k + 1, &poisson);
    AbaBeamKeepPoisson(p, id, poisson);
    return;
  }
}

void vdm_ABAFilBeamMaterials(vdm_ABAFil* p)
{
  int last = 0;
  vsy_DblVecMaxIndex(p->beam_poisson, &last);
  // One copy serves every beam section of the same material and POISSON.
  std::vector<std::pair<std::pair<int, double>, int>> copies;
  for (int k = 1; k + 1 <= last; k += 2) {
    double pid = 0.0, poisson = 0.0;
    vsy_DblVecGet(p->beam_poisson, k, &pid);
    vsy_DblVecGet(p->beam_poisson, k + 1, &poisson);
    void* found = nullptr;
    vsy_HashTableLookup(p->eprops, int(pid), &found);
    auto* prop = static_cast<vis_EProp*>(found);
    if (!prop) continue;
    int flag = 0, mid = 0;
    vis_EPropValueFlag(prop, 0, &flag);
    if (flag == 1) vis_EPropValueInteger(prop, 0, &mid);
    found = nullptr;
    vsy_HashTableLookup(p->mprops, mid, &found);
    auto* m = static_cast<vis_MProp*>(found);
    if (!m) continue;
    int nuflag = 0;
    double nu = 0.0;
    vis_MPropValueFlag(m, 2, &nuflag);
    if (nuflag == 1) vis_MPropValueDouble(m, 2, &nu);
    if (nuflag == 1 && nu == poisson) continue;
    int copyid = 0;
    for (const auto& c : copies)
      if (c.first.first == mid && c.first.second == poisson) copyid = c.second;
    if (!copyid) {
      vis_MProp* copy = vis_MPropBegin();
      if (!copy) return AbaSecFail(p);
      vis_MPropCopy(copy, m);
      vis_MPropSetValued(copy, 2, poisson);
      copyid = p->nummprop + 1;
      vis_MPropSetId(copy, copyid);
      if (vis_MPropError(copy) || !vsy_hashtable::Enter(p->mprops, copyid, copy)) {
        vis_MPropEnd(copy);
        return AbaSecFail(p);
      }
      p->nummprop = copyid;
      copies.push_back({{mid, poisson}, copyid});
    }
    vis_EPropSetValuei(prop, 0, copyid);
    if (!AbaSecKept(p, prop)) return;
  }
}

}  // extern "C"
