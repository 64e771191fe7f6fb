// The XDB result entities: a table says which datasets an entity feeds and
// where each value lies in its rows; the open declares those datasets with
// the names the OUTPUT2 tables give the same results, and a read walks
// every entity a dataset gathers, placing each row by its node or element.
#include "vdm/vdm_NASxdb_p.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRootD = 1, kRootXF = 2, kRootR = 3, kRootV = 4, kRootA = 5, kRootTEMP = 15,
              kRootPRES = 19, kRootE = 30, kRootS = 35, kRootSFM = 94;
constexpr int kRootENFORC = 145;
constexpr int kQualMPC = 139, kQualGPF = 98;

int& Pos(int* positions, int layer, int point, int value)
{
  return positions[64 * layer + 8 * point + value];
}

int At(const int* positions, int layer, int point, int value)
{
  return positions[64 * layer + 8 * point + value];
}

vdm_NASxdbResultRow Row(const char* name, const char* card, int form, int entclass, int nval,
                        int root, int kind)
{
  vdm_NASxdbResultRow r{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.card = card;
  r.form = form;
  r.entclass = entclass;
  r.nval = nval;
  r.root = root;
  r.kind = kind;
  r.qual[0] = r.qual[1] = r.qual[2] = r.qual[3] = -1;
  return r;
}

// The entity name of a stem and number form suffix, blank padded.
std::string XdbName(const char* stem, int form)
{
  std::string n = std::string(stem) + (form == 0 ? "R" : form == 5 ? "RI" : "MP");
  n.resize(8, ' ');
  return n;
}

// The node results of six values: real rows, then the two parts of the
// real/imaginary and magnitude/phase rows.
void NodeFamily(std::vector<vdm_NASxdbResultRow>& t, const char* stem, int root, int qual)
{
  static const int forms[3] = {0, 5, 6};
  for (int f = 0; f < 3; ++f) {
    const std::string name = XdbName(stem, forms[f]);
    vdm_NASxdbResultRow r = Row(name.c_str(), nullptr, forms[f], 1, 6, root, 9);
    if (qual >= 0) {
      r.nqual = 1;
      r.qual[0] = qual;
    }
    for (int g = 0; g < 6; ++g) {
      Pos(r.first, 0, 0, g) = g + 1;
      if (f) Pos(r.second, 0, 0, g) = g + 7;
    }
    t.push_back(r);
    if (root == kRootD && f == 0) {
      // The fluid points of the same entity carry pressures.
      vdm_NASxdbResultRow p = Row(name.c_str(), nullptr, 0, 1, 1, kRootPRES, 10);
      Pos(p.first, 0, 0, 0) = 1;
      t.push_back(p);
    }
  }
}

// An element family in its three number forms: place(row, second) sets the
// word positions of the real row (second false) and of the two parts of the
// complex rows.
template <typename Place>
void ElemFamily(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int nval,
                int root, int kind, const vdm_NASxdbResultRow& shape, Place place)
{
  for (int form : {0, 5, 6}) {
    vdm_NASxdbResultRow r = Row(XdbName(stem, form).c_str(), card, form, 4, nval, root, kind);
    r.elemnode = shape.elemnode;
    r.layers = shape.layers;
    r.secttype = shape.secttype;
    r.centre = shape.centre;
    r.transform = shape.transform;
    r.negate = shape.negate;
    place(r, form != 0);
    t.push_back(r);
  }
}

vdm_NASxdbResultRow Shape(int elemnode, int layers, int secttype, int centre)
{
  vdm_NASxdbResultRow r{};
  r.elemnode = elemnode;
  r.layers = layers;
  r.secttype = secttype;
  r.centre = centre;
  return r;
}

// Bar stresses or strains at the recovery points C, D, E, F of both ends,
// the axial value added.
void BarStress(std::vector<vdm_NASxdbResultRow>& t, const char* stem, int root)
{
  ElemFamily(t, stem, "CBAR    ", 6, root, 11, Shape(1, 4, 4, 0),
             [](vdm_NASxdbResultRow& r, bool complex) {
               for (int u = 0; u < 4; ++u) {
                 Pos(r.first, u, 0, 0) = 1 + u;
                 Pos(r.first, u, 1, 0) = (complex ? 11 : 10) + u;
                 Pos(r.first, u, 0, 7) = 5;
                 Pos(r.first, u, 1, 7) = complex ? 5 : 14;
                 if (!complex) continue;
                 Pos(r.second, u, 0, 0) = 6 + u;
                 Pos(r.second, u, 1, 0) = 15 + u;
                 Pos(r.second, u, 0, 7) = Pos(r.second, u, 1, 7) = 10;
               }
             });
}

// Solid stresses or strains at the element centre, turned to the model's
// axes by the element type's result system.
void SolidCentre(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int root,
                 int transform)
{
  vdm_NASxdbResultRow shape = Shape(0, 1, 0, 0);
  shape.transform = transform;
  ElemFamily(t, stem, card, 6, root, 0, shape, [](vdm_NASxdbResultRow& r, bool complex) {
    static const int at[6] = {5, 13, 19, 6, 14, 20};
    for (int g = 0; g < 6; ++g) {
      Pos(r.first, 0, 0, g) = complex ? 5 + g : at[g];
      if (complex) Pos(r.second, 0, 0, g) = 11 + g;
    }
  });
}

// Shells: both fibres (xx, yy, -, xy) of the centre at every node, from
// the first word of fibre 1 and the distance to fibre 2 (real rows) or the
// words of the first part (complex rows, the second part one word on).
void Shell(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int root,
           int real1, int real2, int complex1, int complex2)
{
  ElemFamily(t, stem, card, 6, root, 0, Shape(1, 2, 2, 1),
             [=](vdm_NASxdbResultRow& r, bool complex) {
               for (int u = 0; u < 2; ++u) {
                 const int a = complex ? (u ? complex2 : complex1) : (u ? real2 : real1);
                 const int step = complex ? 2 : 1;
                 const int g3[3] = {0, 1, 3};
                 for (int k = 0; k < 3; ++k) {
                   Pos(r.first, u, 0, g3[k]) = a + step * k;
                   if (complex) Pos(r.second, u, 0, g3[k]) = a + 1 + step * k;
                 }
               }
             });
}

std::vector<vdm_NASxdbResultRow> BuildTable()
{
  std::vector<vdm_NASxdbResultRow> t;
  NodeFamily(t, "DISP", kRootD, -1);
  NodeFamily(t, "VELO", kRootV, -1);
  NodeFamily(t, "ACCE", kRootA, -1);
  NodeFamily(t, "LOAD", kRootXF, -1);
  NodeFamily(t, "SPCF", kRootR, -1);
  NodeFamily(t, "MPCF", kRootR, kQualMPC);
  vdm_NASxdbResultRow temp = Row("THERR   ", nullptr, 0, 1, 1, kRootTEMP, 0);
  Pos(temp.first, 0, 0, 0) = 1;
  t.push_back(temp);
  // Bar forces at both ends: axial force, the moments of planes 2 and 1,
  // torque, the shears of planes 1 and 2; complex rows hold the second part
  // eight words on.
  vdm_NASxdbResultRow force = Shape(1, 1, 0, 0);
  force.negate = 1;
  ElemFamily(t, "FBAR", "CBAR    ", 8, kRootSFM, 0, force,
             [](vdm_NASxdbResultRow& r, bool complex) {
               static const int enda[6] = {7, 2, 1, 8, 5, 6}, endb[6] = {7, 4, 3, 8, 5, 6};
               for (int g = 0; g < 6; ++g) {
                 Pos(r.first, 0, 0, g) = enda[g];
                 Pos(r.first, 0, 1, g) = endb[g];
                 if (!complex) continue;
                 Pos(r.second, 0, 0, g) = enda[g] + 8;
                 Pos(r.second, 0, 1, g) = endb[g] + 8;
               }
             });
  // Spring forces, one a spring.
  vdm_NASxdbResultRow springs = Row("FELSR   ", "CELAS1  ", 0, 4, 8, kRootSFM, 3);
  springs.layers = 1;
  Pos(springs.first, 0, 0, 0) = 1;
  t.push_back(springs);
  // Grid point forces: applied, single-point and multipoint constraint
  // forces at the grid points, element forces at the element nodes.
  static const int kGpfRoots[4] = {kRootXF, kRootR, kRootR, kRootENFORC};
  for (int k = 0; k < 4; ++k) {
    vdm_NASxdbResultRow g = Row("GPFV    ", nullptr, 0, k == 3 ? 4 : 1, 6, kGpfRoots[k], 13 + k);
    g.elemnode = k == 3;
    if (k < 3) {
      g.nqual = k == 2 ? 2 : 1;
      g.qual[0] = k == 2 ? kQualMPC : kQualGPF;
      if (k == 2) g.qual[1] = kQualGPF;
    }
    for (int v = 0; v < 6; ++v) Pos(g.first, 0, 0, v) = v + 1;
    t.push_back(g);
  }
  BarStress(t, "SBAR", kRootS);
  BarStress(t, "EBAR", kRootE);
  SolidCentre(t, "STET", "CTETRA  ", kRootS, 39);
  SolidCentre(t, "ETET", "CTETRA  ", kRootE, -39);
  SolidCentre(t, "SPEN", "CPENTA  ", kRootS, 68);
  SolidCentre(t, "EPEN", "CPENTA  ", kRootE, -68);
  SolidCentre(t, "SHEX", "CHEXA   ", kRootS, 67);
  SolidCentre(t, "EHEX", "CHEXA   ", kRootE, -67);
  // Linear shells (their centre) and quadratic ones (their centre value).
  static const struct {
    const char* stem;
    const char* card;
    bool quadratic;
  } kShells[] = {{"QD4", "CQUAD4  ", false},  {"TR3", "CTRIA3  ", false},
                 {"QDRC", "CQUADR  ", false}, {"TRRC", "CTRIAR  ", false},
                 {"QD8", "CQUAD8  ", true},   {"QDR", "CQUADR  ", true},
                 {"TR6", "CTRIA6  ", true},   {"TRR", "CTRIAR  ", true}};
  for (const auto& sh : kShells)
    for (const auto& [letter, root] : {std::make_pair('S', kRootS), std::make_pair('E', kRootE)}) {
      const std::string stem = letter + std::string(sh.stem);
      if (sh.quadratic)
        Shell(t, stem.c_str(), sh.card, root, 4, 12, 4, 11);
      else
        Shell(t, stem.c_str(), sh.card, root, 2, 10, 2, 9);
    }
  return t;
}

// The XDB element type of a row's element card.
int XdbCardType(const char* card)
{
  const int row = card ? vdm_NASElemTableFind(card, 0) : -1;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  return r ? r->xdbtype : -1;
}

int XdbElemIndex(const vdm_NASxdbState* st, int id, int type)
{
  const auto found = st->elemkeys.find(int64_t(id) * 100 + type);
  return found == st->elemkeys.end() ? 0 : found->second;
}

// The element of a row: the rows of one scalar table serve the four forms
// of the element (springs 16-19, dampers 20-23, masses 24-27), those of the
// heat boundaries its three kinds (44-46); other rows their card's type.
int XdbRowElement(const vdm_NASxdbState* st, int id, int type, int kind)
{
  int first = 0, count = 0;
  if (kind == 3 || kind == 36) first = 16, count = 4;
  if (kind == 4) first = 20, count = 4;
  if (kind == 1) first = 24, count = 4;
  if (kind == 7) first = 44, count = 3;
  if (!count) return XdbElemIndex(st, id, type);
  for (int t = first; t < first + count; ++t)
    if (const int e = XdbElemIndex(st, id, t)) return e;
  return 0;
}

// Time, eigenvalue, frequency or load factor of a state, by the solution.
void XdbStateAtts(const vdm_NASxdbState* st, int state, vdm_Dataset* ds)
{
  auto value = [](const std::map<int, float>& m, int k, float* v) {
    const auto f = m.find(k);
    if (f == m.end()) return false;
    *v = f->second;
    return true;
  };
  float v[2];
  if (st->soltype == 4) {
    if (state >= 1 && size_t(state) <= st->times.size())
      vdm_DatasetAddAttFloat(ds, "Time", 1, &st->times[size_t(state - 1)]);
  } else if (st->soltype == 2 || st->soltype == 6 || st->soltype == 7) {
    if (st->complexeig) {
      if (value(st->eigenvalues, 2 * state - 1, &v[0]) && value(st->eigenvalues, 2 * state, &v[1]))
        vdm_DatasetAddAttFloat(ds, "Eigenvalue", 2, v);
    } else if (value(st->eigenvalues, state, v)) {
      vdm_DatasetAddAttFloat(ds, "Eigenvalue", 1, v);
    }
    if (value(st->frequencies, state, v)) vdm_DatasetAddAttFloat(ds, "Frequency", 1, v);
  } else if (st->soltype == 3 && value(st->eigenvalues, state, v)) {
    vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, v);
  }
}

// Registers a new dataset of the current entity, or adds the entity to
// the dataset of the same name declared from another entity.
int XdbAddDataset(vdm_NASLib* lib, vdm_Dataset* ds, int caseid, int state, int row, int cplx,
                  int sectioned)
{
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  int pos = 0, page = 0;
  vdm_NASxdbioGetPos(st->io, &pos, &page);
  const auto found = st->datasets.find(name);
  if (found != st->datasets.end()) {
    vdm_DatasetEnd(ds);
    vdm_Dataset* held = nullptr;
    vdm_LibraryGetDataset(lib->library, found->second, &held);
    void* user = nullptr;
    if (held) vdm_DatasetGetPtr(held, &user);
    if (!user) return 0;
    auto* loc = static_cast<vdm_NASDataLoc*>(user);
    // A place already held is not read twice.
    vdm_NASDataLocInitItems(loc);
    for (;;) {
      char item[256];
      void* object = nullptr;
      int p = 0, g = 0, k = 0;
      vdm_NASDataLocNextItem(loc, item, &object, &p, &g, &k);
      if (!item[0]) break;
      if (p == pos && g == page && k == row) return 0;
    }
    vdm_NASDataLocAddItem(loc, st->entity, nullptr, pos, page, row);
    return 0;
  }
  vdm_NASDataLoc* loc = nullptr;
  if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibOpen", &loc, nullptr)) return SYS_ERROR_MEMORY;
  vdm_NASDataLocSet(loc, (uint64_t(uint32_t(page)) << 32) | uint32_t(pos), -1, r.form, r.nval, cplx,
                    state, caseid);
  vdm_NASDataLocSetTypeIndex(loc, row);
  vdm_NASDataLocSetOpt1(loc, sectioned);
  vdm_NASDataLocAddItem(loc, st->entity, nullptr, pos, page, row);
  if (sectioned) vdm_DatasetAddAttString(ds, "Link.Section", "ELEM.SECT.E");
  if ((r.nval == 3 || r.nval == 6) && r.entclass == 1 && lib->nodesys)
    vdm_DatasetAddAttString(ds, "Link.Cid", "DOF.CID.N");
  XdbStateAtts(st, state, ds);
  const auto sub = st->subcases.find(caseid);
  const bool titled = sub != st->subcases.end();
  vdm_NASLibSetDatasetAtts(ds, titled ? sub->second.title : "", titled ? sub->second.subtitle : "",
                           titled ? sub->second.label : "", cplx, cplx == 1 || cplx == 2 ? 1 : 0,
                           r.root == kRootE && r.nval == 6 ? 2 : 0, st->entity);
  const int index = vdm_NASLibAddDataset(lib, loc, ds) - 1;
  st->datasets[name] = index;
  return 0;
}

// The datasets of one (case, state) of a row: one, or two for the parts of
// a complex result kept apart.
int XdbDeclare(vdm_NASLib* lib, int caseid, int state, int row)
{
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  const bool joined = r.form != 0 && lib->flag100000;
  const int parts = r.form != 0 && !joined ? 2 : 1;
  const int sectioned = r.layers >= 2 ? 1 : 0;
  int64_t sections = 0, sectnodes = 0;
  if (sectioned && !vdm_NASLibElemSections(lib, &sections, &sectnodes)) return SYS_ERROR_MEMORY;
  int64_t lng = 0;
  if (r.elemnode) vis_ConnectLngElemNode(lib->frame.connect, &lng);
  for (int part = 0; part < parts; ++part) {
    const int cplx = r.form == 0 ? 0 : joined ? r.form : (r.form == 5 ? 1 : 2) + 2 * part;
    vdm_Dataset* ds = nullptr;
    const int comps[4] = {r.qual[0], r.qual[1], r.qual[2], r.qual[3]};
    if (r.entclass == 1)
      vdm_DatasetDefNodeResult(0, r.root, r.nqual, comps, nullptr, 0, cplx, 0, 0, r.nval,
                               lib->frame.numnode, caseid, state, 0, &ds);
    else if (r.elemnode)
      vdm_DatasetDefElemNodeResult(0, r.root, r.nqual, comps, nullptr, 0, cplx, 0, 0, 0,
                                   int64_t(r.nval) * lng, r.nval, lib->frame.numelem, caseid, state,
                                   0, &ds);
    else
      vdm_DatasetDefElemResult(0, r.root, r.nqual, comps, nullptr, 0, cplx, 0, 0,
                               sectioned ? -4 : 0, r.nval, lib->frame.numelem, caseid, state, 0,
                               &ds);
    if (!ds) return SYS_ERROR_MEMORY;
    if (sectioned) vdm_DatasetSetLRec(ds, int64_t(r.nval) * (r.elemnode ? sectnodes : sections));
    if (const int code = XdbAddDataset(lib, ds, caseid, state, row, cplx, sectioned)) return code;
  }
  return 0;
}

// The packed element-node layout: per element index (from 1) where its
// values start, in values of one point, sections included when asked.
std::vector<int64_t> XdbElemStarts(vdm_NASLib* lib, bool elemnode, bool sectioned)
{
  const int numel = lib->frame.numelem;
  std::vector<int64_t> starts(size_t(numel) + 2, 0);
  for (int e = 1; e <= numel; ++e) {
    int nodes = 1, type = 0, number = 1;
    if (elemnode) vis_ConnectElemNodeSize(lib->frame.connect, e, &nodes);
    if (sectioned && size_t(e) <= lib->sections.size())
      vsy_UnpackTypeNum(lib->sections[size_t(e - 1)], &type, &number);
    starts[size_t(e + 1)] = starts[size_t(e)] + int64_t(nodes) * (sectioned ? number : 1);
  }
  return starts;
}

// A phase in degrees turned by half a circle.
float XdbTurnPhase(float phase)
{
  return float(std::fmod(double(phase) + 180.0, 360.0));
}

// The axial stress added to the first value of a bar's recovery point:
// real and imaginary parts each to their own, magnitude and phase in
// rectangular form (angles in degrees).
template <typename Value>
void XdbAddAxial(const vdm_NASxdbResultRow& r, int u, int point, int cplx, Value value, float* out)
{
  const int a1 = At(r.first, u, point, 7), a2 = At(r.second, u, point, 7);
  if (!a1) return;
  if (r.form != 6) {
    if (cplx == 5)
      out[0] += value(a1), out[1] += a2 ? value(a2) : 0.0f;
    else
      out[0] += cplx == 3 ? (a2 ? value(a2) : 0.0f) : value(a1);
    return;
  }
  const double rad = 3.14159265358979323846 / 180.0;
  const int v1 = At(r.first, u, point, 0), v2 = At(r.second, u, point, 0);
  const double m = value(v1), ph = value(v2) * rad, am = value(a1), ap = a2 ? value(a2) * rad : 0.0;
  const double re = m * std::cos(ph) + am * std::cos(ap), im = m * std::sin(ph) + am * std::sin(ap);
  double phase = std::atan2(im, re) / rad;
  if (phase < 0.0) phase += 360.0;
  const float mag = float(std::hypot(re, im));
  if (cplx == 6)
    out[0] = mag, out[1] = float(phase);
  else
    out[0] = cplx == 4 ? float(phase) : mag;
}

// The row of the grid point force table a code names: -1, -2 and -3 the
// forces at the grid points, an element id the element's; -1 for none.
int XdbGpfRow(int code)
{
  const std::vector<vdm_NASxdbResultRow>& t = vdm_NASLib_XDBResultTable();
  const int kind = code == -1 ? 13 : code == -2 ? 14 : code == -3 ? 15 : code > 0 ? 16 : 0;
  for (size_t r = 0; kind && r < t.size(); ++r)
    if (t[r].kind == kind) return int(r);
  return -1;
}

// The forces of a grid point force entity into a dataset of kind `kind`.
void XdbReadGridForces(vdm_NASLib* lib, const vdm_NASxdbResultRow& r, int dsstate, int cplx,
                       int64_t lrec, float* data)
{
  vdm_NASxdbState* st = lib->xdb;
  int caseid = 0;
  vdm_NASxdbioEntryWord5(st->io, &caseid);
  if (caseid == 0) caseid = 1;
  const auto map = st->gridpoints.find(caseid);
  const bool joined = cplx == 5 || cplx == 6, second = cplx == 3 || cplx == 4;
  const int s = joined ? 12 : 6;
  std::vector<int64_t> starts;
  if (r.kind == 16) starts = XdbElemStarts(lib, true, false);
  int keys = 0;
  if (vdm_NASxdbioOpenEntry(st->io, &keys) != 0) {
    vdm_NASxdbioError(st->io);
    return;
  }
  int expect = 0, node = 0;
  for (;;) {
    int key[3] = {};
    if (keys == 1) {
      if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
    } else {
      int status = 0;
      vdm_NASxdbioNextRecord(st->io, &status);
      if (status != 1) break;
    }
    int cols[3] = {};
    vdm_NASxdbioGetInts(st->io, 1, 3, cols);
    int code = 0, first = 0;
    if (keys == 1) {
      // The rows of one grid point form a chain of links in column 2.
      if (expect != 0 && cols[0] != expect) continue;
      if (expect == 0) {
        node = 0;
        if (map != st->gridpoints.end()) {
          const auto found = map->second.find(key[0]);
          if (found != map->second.end()) node = found->second;
        }
      }
      expect = cols[1];
      if (key[1] != dsstate) continue;
      code = cols[2];
      first = 4;
    } else {
      if (keys == 3 && cols[2] != dsstate) continue;
      node = 0;
      if (cols[0] > 0) vis_IdTranIndex(lib->nodeidtran, cols[0], &node);
      code = cols[1];
      first = keys + 1;
    }
    const int coderow = XdbGpfRow(code);
    if (node < 1 || coderow < 0 || vdm_NASLib_XDBResultTable()[size_t(coderow)].kind != r.kind)
      continue;
    int64_t slot = int64_t(node - 1) * s;
    if (r.kind == 16) {
      // The node's place in the element's node list.
      int e = 0, n = 0;
      vis_IdTranIndex(lib->elemidtran, code, &e);
      if (e < 1 || e > lib->frame.numelem) continue;
      std::vector<int> nodes(64);
      vis_ConnectElemNodeSize(lib->frame.connect, e, &n);
      if (n < 1 || n > 64) continue;
      vis_ConnectElemNode(lib->frame.connect, e, &n, nodes.data());
      const auto at = std::find(nodes.begin(), nodes.begin() + n, node);
      if (at == nodes.begin() + n) continue;
      slot = (starts[size_t(e)] + (at - nodes.begin())) * s;
    }
    if (slot < 0 || slot + s > lrec) continue;
    float v[12] = {};
    vdm_NASxdbioGetFloats(st->io, first, 12, v);
    for (int g = 0; g < 6; ++g) {
      if (joined) {
        data[slot + 2 * g] = v[g];
        data[slot + 2 * g + 1] = v[g + 6];
      } else {
        data[slot + g] = v[second ? g + 6 : g];
      }
    }
  }
  vdm_NASxdbioError(st->io);
}

}  // namespace

const std::vector<vdm_NASxdbResultRow>& vdm_NASLib_XDBResultTable()
{
  static const std::vector<vdm_NASxdbResultRow> table = BuildTable();
  return table;
}

int vdm_NASLib_XDBIndexResult(vdm_NASLib* lib, int caseid, int row)
{
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  if (r.entclass == 1) {
    if (r.kind == 9 && lib->numstructelem == 0) return 0;
    if (r.kind == 10 && lib->numfluidelem == 0) return 0;
  }
  if (r.root == kRootTEMP) lib->analysis = 2;
  int keys = 0;
  // Rows that cannot be reached are a damaged file, not a result left out.
  if (vdm_NASxdbioOpenEntry(st->io, &keys) != 0) {
    vdm_NASxdbioError(st->io);
    return vdm_NASxdbInvalid(lib);
  }
  std::set<int> states;
  for (;;) {
    int key[3] = {};
    if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
    int state = key[1];
    if (state == 0 && caseid != 0) state = 1;
    if (states.count(state)) {
      // The states of a node entity are those of its first node.
      if (r.entclass == 1) break;
      continue;
    }
    states.insert(state);
    if (const int code = XdbDeclare(lib, caseid, state, row)) return vdm_NASxdbMemory(lib);
  }
  return vdm_NASxdbioError(st->io) ? vdm_NASxdbInvalid(lib) : 0;
}

void vdm_NASLib_XDBReadResult(vdm_NASLib* lib, int idst, int64_t lrec, float* data)
{
  vdm_NASxdbState* st = lib->xdb;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  void* user = nullptr;
  if (ds) vdm_DatasetGetPtr(ds, &user);
  if (!user || !st) return;
  auto* loc = static_cast<vdm_NASDataLoc*>(user);
  uint64_t position = 0;
  int kind = 0, form = 0, nval = 0, cplx = 0, dsstate = 0, caseid = 0, sectioned = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &form, &nval, &cplx, &dsstate, &caseid);
  vdm_NASDataLocGetOpt1(loc, &sectioned);
  const bool joined = cplx == 5 || cplx == 6;
  const bool second = cplx == 3 || cplx == 4;
  const int s = joined ? 2 * nval : nval;
  const std::vector<vdm_NASxdbResultRow>& table = vdm_NASLib_XDBResultTable();
  vis_Connect* c = lib->frame.connect;
  std::vector<int64_t> starts;
  std::vector<unsigned char> filled;
  vdm_NASDataLocInitItems(loc);
  for (;;) {
    char item[256];
    void* object = nullptr;
    int pos = 0, page = 0, row = 0;
    vdm_NASDataLocNextItem(loc, item, &object, &pos, &page, &row);
    if (!item[0]) break;
    if (row < 0 || size_t(row) >= table.size()) continue;
    const vdm_NASxdbResultRow& r = table[size_t(row)];
    char name[9];
    vdm_NASxdbioSeekEntry(st->io, pos, page, name);
    int keys = 0;
    if (std::strcmp(name, r.name) != 0 || vdm_NASxdbioOpenEntry(st->io, &keys) != 0) {
      vdm_NASxdbioError(st->io);
      continue;
    }
    if (r.kind >= 13 && r.kind <= 16) {
      XdbReadGridForces(lib, r, dsstate, cplx, lrec, data);
      continue;
    }
    const int type = XdbCardType(r.card);
    if (r.entclass == 4 && starts.empty()) {
      starts = XdbElemStarts(lib, r.elemnode != 0, sectioned != 0);
      filled.assign(size_t(lib->frame.numelem) + 1, 0);
    }
    const int points = r.entclass == 4 && r.elemnode && !r.centre ? 2 : 1;
    const int layers = r.layers > 1 ? r.layers : 1;
    for (;;) {
      int key[3] = {};
      if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
      int state = key[1];
      if (state == 0 && caseid != 0) state = 1;
      if (state != 0 && state != dsstate) continue;
      // The value of position p of the row, in the part the dataset holds.
      auto value = [&](int p) {
        float v = 0.0f;
        vdm_NASxdbioGetFloats(st->io, p + keys, 1, &v);
        return v;
      };
      auto unmarked = [&](int p) {
        if (r.kind != 3 && r.kind != 36 && r.kind != 69) return true;
        int v = 0;
        vdm_NASxdbioGetInts(st->io, p + keys, 1, &v);
        return v != -1;
      };
      auto put = [&](int64_t slot, int u, int t, float* out) {
        for (int g = 0; g < nval; ++g) {
          const int p1 = At(r.first, u, t, g);
          const int p2 = At(r.second, u, t, g);
          if (joined) {
            if (p1 && slot + 2 * g < lrec) out[2 * g] = value(p1);
            if (p2 && slot + 2 * g + 1 < lrec) out[2 * g + 1] = value(p2);
          } else {
            const int p = second ? p2 : p1;
            // Scalar and heat flux rows mark a value not computed with -1.
            if (p && unmarked(p) && slot + g < lrec) out[g] = value(p);
          }
        }
      };
      if (r.entclass == 1) {
        int index = 0;
        if (key[0] > 0) vis_IdTranIndex(lib->nodeidtran, key[0], &index);
        if (index < 1) continue;
        const int64_t slot = int64_t(index - 1) * s;
        if (slot + s > lrec) continue;
        // An entity with a row has every value defined, those the row
        // lacks 0.
        std::fill(data + slot, data + slot + s, 0.0f);
        put(slot, 0, 0, data + slot);
        continue;
      }
      const int e = XdbRowElement(st, key[0], type, r.kind);
      if (e < 1 || e > lib->frame.numelem) continue;
      const int64_t base = starts[size_t(e)] * s;
      if (!r.elemnode) {
        if (base + int64_t(layers) * s > lrec) continue;
        std::fill(data + base, data + base + int64_t(layers) * s, 0.0f);
        for (int u = 0; u < layers; ++u) {
          float* out = data + base + int64_t(u) * s;
          put(base + int64_t(u) * s, u, 0, out);
          // Solid stresses and strains to the model's axes.
          // A magnitude or a phase alone does not turn with the axes.
          if (r.transform && nval == 6 && cplx != 2 && cplx != 4)
            vdm_NASLib_TransformResult(lib, e, std::abs(r.transform), 0, 0, 0, 0, 6,
                                       r.transform < 0, joined ? cplx : 0, out);
        }
        continue;
      }
      if (filled[size_t(e)] && !r.centre) continue;
      int nodes = 0;
      vis_ConnectElemNodeSize(c, e, &nodes);
      if (nodes < points || base + int64_t(layers) * nodes * s > lrec) continue;
      if (!filled[size_t(e)])
        std::fill(data + base, data + base + int64_t(layers) * nodes * s, 0.0f);
      filled[size_t(e)] = 1;
      for (int u = 0; u < layers; ++u)
        for (int t = 0; t < nodes; ++t) {
          const int point = r.centre ? 0 : t < points ? t : -1;
          if (point < 0) continue;
          float* out = data + base + (int64_t(u) * nodes + t) * s;
          put(base + (int64_t(u) * nodes + t) * s, u, point, out);
          if (r.negate) {
            // The bending moments have the kit's sign when reversed: a
            // magnitude stays, a phase turns by 180 degrees.
            for (int g : {1, 2}) {
              if (joined) {
                if (cplx == 6)
                  out[2 * g + 1] = XdbTurnPhase(out[2 * g + 1]);
                else
                  out[2 * g] = -out[2 * g], out[2 * g + 1] = -out[2 * g + 1];
              } else if (cplx == 4) {
                out[g] = XdbTurnPhase(out[g]);
              } else if (cplx != 2) {
                out[g] = -out[g];
              }
            }
          }
          if (r.kind == 11) XdbAddAxial(r, u, point, cplx, value, out);
        }
    }
    vdm_NASxdbioError(st->io);
  }
}

int vdm_NASLib_XDBGridPointMap(vdm_NASLib* lib, int caseid)
{
  vdm_NASxdbState* st = lib->xdb;
  std::unordered_map<int, int>& map = st->gridpoints[caseid];
  int divisor = 1;
  return vdm_NASxdbEachRow(lib, [&]() {
    const int id = vdm_NASxdbInt(lib, 1), point = vdm_NASxdbInt(lib, 2);
    if (id < 0) return 0;
    if (id == 0) {
      if (point > 0) divisor = point;
      return 0;
    }
    int index = 0;
    vis_IdTranIndex(lib->nodeidtran, id / divisor, &index);
    map[point] = index;
    return 0;
  });
}

int vdm_NASLib_XDBGridPointForces(vdm_NASLib* lib, int caseid)
{
  vdm_NASxdbState* st = lib->xdb;
  int keys = 0;
  if (vdm_NASxdbRowsBegin(lib, &keys)) return 1;
  std::set<std::pair<int, int>> declared;  // (table row, state)
  for (;;) {
    int key[3] = {};
    if (keys == 1) {
      if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
    } else {
      const int got = vdm_NASxdbRowsNext(lib);
      if (got < 0) return 1;
      if (got == 0) break;
    }
    const int state = keys == 1 ? key[1] : keys == 2 ? 1 : vdm_NASxdbInt(lib, 3);
    const int code = vdm_NASxdbInt(lib, keys == 1 ? 3 : 2);
    const int row = XdbGpfRow(code);
    if (row < 0 || !declared.insert({row, state}).second) continue;
    if (XdbDeclare(lib, caseid, state, row)) return vdm_NASxdbMemory(lib);
  }
  return vdm_NASxdbioError(st->io) ? vdm_NASxdbInvalid(lib) : 0;
}
