// Sections of the input-deck library: each section keyword makes one kit
// element property from its parameters and data lines (composite layers
// and general shell stiffness included) and marks the elements of its set
// with the property, their material system and their stacking direction.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>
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
};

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
  if (word)
    vdm_ABAFilNameProperty(p, prop, id, word, setname);
  else
    vis_EPropSetId(prop, id);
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
