// Distributed and heat-transfer loads of the input-deck library: pressures,
// tractions and the acceleration field (*DLOAD, *DSLOAD), films, radiation
// and fluxes (*FILM, *RADIATE, *SFILM, *DFLUX, *DSFLUX, *CFLUX), the film
// coefficient curves (*FILM PROPERTY) and the output requests of a step
// (*EL FILE, *EL PRINT, *NODE FILE, *NODE PRINT).
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Str.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Turns load keywords into calls on the step's vis_LCase. A load keyword reads its parameters,
// fetches the case, clears older loads for OP=NEW and then walks the data lines, with p holding
// the one current line. Item 0 is resolved to elements or surface faces, and vdm_ABAFilDistLoad or
// vdm_ABAFilFluxLoad maps label, element kind and shape to an entity type and kit face. Film
// properties fill a curve instead, and output requests fill lists in p. Items count from 0 in the
// helpers here and in the card reader's data calls, but from 1 in vdm_ABAFilItemType,
// vdm_ABAFilItemInt and vdm_ABAFilItemDouble.
constexpr int kAbaDloadText = 3;  // the card reader's type of a text item
// Element kinds (element association 0) that take surface loads.
constexpr int kAbaContinuum = 1, kAbaShell = 2, kAbaMembrane = 3, kAbaTruss = 5;
// Nodes of the largest face: the load is given once for each of them.
constexpr int kAbaFaceNodes = 9;

// Records a memory failure on the frame of p. It does not stop the caller, which has to return by
// itself.
void AbaDloadFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// Item n of the current data line, counted from 0.
double AbaDloadDouble(vdm_ABAFil* p, int n)
{
  return vdm_ABAFilItemDouble(p, n + 1);
}

// Item n as upper-case text (VDM_ABAFIL_NAME bytes).
void AbaDloadLabel(vdm_ABAFil* p, int n, char* text)
{
  // An item past the end of the line gives empty text, which matches no load label.
  text[0] = 0;
  if (vdm_ABAFilNumItems(p) > n) vdm_ABACardReaderDataString(p->reader, n, text);
  vsy_StrUpper(text);
}

// The kit shape code that indexes kDimension and vdm_ABAFilFaceLabels; the grid sizes returned
// with it are dropped.
int AbaDloadShape(vdm_ABAFil* p, int e)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
  return shape;
}

// The element kind, read as association 0 of a single element and compared with the kAba constants
// above.
int AbaDloadKind(vdm_ABAFil* p, int e)
{
  int kind = 0;
  vis_ConnectElemAssoc(p->connect, 0, 1, &e, &kind);
  return kind;
}

// Dimension of a kit shape code: lines 1, triangles and quadrilaterals 2,
// solids 3.
int AbaDloadDimension(int shape)
{
  // Indexed by shape code: 1 is a line, 2 and 3 are flat, 4 to 7 are solids. Code 0 and codes out
  // of range give dimension 0.
  static const int kDimension[8] = {0, 1, 2, 2, 3, 3, 3, 3};
  return shape >= 0 && shape <= 7 ? kDimension[shape] : 0;
}

// The kit face of deck face `number` on a shape; 0 where it has none.
int AbaDloadKitFace(int shape, int number)
{
  // These bounds guard the table lookup below, whose second index is the deck face less one.
  if (shape < 0 || shape > 7 || number < 1 || number > 6) return 0;
  return vdm_ABAFilFaceLabels[shape][number - 1];
}

// The face number a label ends with: the label is `stem` alone (1) or
// `stem` and one digit 1..6; 0 for anything else.
int AbaDloadLabelFace(const char* label, const char* stem)
{
  // With stem "P", the label "P" gives 1, "P4" gives 4, and "P7", "P12" or "PX" give 0.
  const size_t n = std::strlen(stem);
  if (std::strncmp(label, stem, n) != 0) return 0;
  if (label[n] == 0) return 1;
  if (label[n] >= '1' && label[n] <= '6' && label[n + 1] == 0) return label[n] - '0';
  return 0;
}

// The elements item 0 names: an element id of the current scope, an
// element set (in its order) or, when qualified, an instance-qualified
// element. False (the line logged) when nothing answers.
bool AbaDloadElements(vdm_ABAFil* p, bool qualified, std::vector<int>* elems)
{
  elems->clear();
  // An item that is not text is read as an element id. An id without a positive index adds
  // nothing, so the line ends up logged.
  if (vdm_ABAFilItemType(p, 1) != kAbaDloadText) {
    int index = vdm_ABAFilIdIndex(p->elemmap, vdm_ABAFilItemInt(p, 1));
    if (index > 0) elems->push_back(index);
  } else {
    char name[VDM_ABAFIL_NAME] = "";
    vdm_ABACardReaderDataString(p->reader, 0, name);
    void* set = nullptr;
    vdm_ABAFilLookupScoped(p, p->elset_names, name, &set);
    // A set name wins over a qualified element name. A set that adds no entries leaves the list
    // empty and is logged like an unknown name.
    if (set) {
      vdm_abafil::AppendSetEntries(static_cast<vis_IdTran*>(set), elems);
    } else if (qualified) {
      int ref = 0;
      vdm_ABAFilElemRef(p, &ref, 0);
      if (ref > 0) elems->push_back(ref);
    }
  }
  if (!elems->empty()) return true;
  vdm_ABAFil_LogDataLine(p);
  return false;
}

// The element surface item 0 names; NULL (the line logged) for a name no
// surface has or a surface of nodes.
vis_IdTran* AbaDloadSurface(vdm_ABAFil* p)
{
  char name[VDM_ABAFIL_NAME] = "";
  vdm_ABACardReaderDataString(p->reader, 0, name);
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, p->surface_names, name, &found);
  vis_IdTran* surface = static_cast<vis_IdTran*>(found);
  int parent = 0, child = 0;
  if (surface) vis_IdTranGetEntType(surface, &parent, &child);
  // Parent type 1 marks a surface made of nodes, which has no element faces to load.
  if (surface && parent != 1) return surface;
  vdm_ABAFil_LogDataLine(p);
  return nullptr;
}

// The entries of a surface: element index and the face it holds.
void AbaDloadSurfaceFaces(vis_IdTran* surface, std::vector<int>* elems, std::vector<int>* faces)
{
  // Both lists are refilled in step, so elems[i] and faces[i] describe the same surface entry.
  // Entries in the vis_IdTran count from 1.
  elems->clear();
  faces->clear();
  int n = 0;
  vis_IdTranInq(surface, &n);
  for (int i = 1; i <= n; ++i) {
    int e = 0, f = 0;
    vis_IdTranGetId(surface, i, &e);
    vis_IdTranGetEnt(surface, i, &f);
    elems->push_back(e);
    faces->push_back(f);
  }
}

// OP alone; every other parameter logged. True for OP=NEW.
bool AbaDloadOpOnly(vdm_ABAFil* p)
{
  vdm_abafil::LoadParams s;
  vdm_abafil::ReadLoadParams(p, &s, false);
  return s.opnew != 0;
}

// Acceleration loads: the whole case's field, triggered by one element.
void AbaDloadAccel(vdm_ABAFil* p, vis_LCase* lc, const char* label, double magnitude)
{
  // The case holds all four vectors together, so each branch reads them, changes its own and
  // writes all back. A GRAV line therefore keeps the rotation given by an earlier CENTRIF line.
  // Values are assigned, not added, so repeating the call for each element of a set gives the same
  // field.
  double grav[3], cent[3], w[3], wdot[3];
  if (std::strcmp(label, "GRAV") == 0) {
    double d[3];
    for (int c = 0; c < 3; ++c) d[c] = AbaDloadDouble(p, 3 + c);
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A direction without a usable length is dropped here, before the division, and the field
    // stays as it was.
    if (len == 0.0 || !std::isfinite(len)) return;
    vis_LCaseAcceldv(lc, grav, cent, w, wdot);
    // Only the direction of d counts: (0, 3, 4) with magnitude 10 has length 5 and gives (0, 6,
    // 8).
    for (int c = 0; c < 3; ++c) grav[c] = d[c] / len * magnitude;
    vis_LCaseSetAcceldv(lc, grav, cent, w, wdot);
    return;
  }
  // Items 3 to 5 are a point on the axis and items 6 to 8 its direction, taken from the current
  // data line.
  double point[3], axis[3];
  for (int c = 0; c < 3; ++c) {
    point[c] = AbaDloadDouble(p, 3 + c);
    axis[c] = AbaDloadDouble(p, 6 + c);
  }
  // For twodtype 3 the axis is the y axis whatever the line says, so this must come before the
  // length test.
  if (p->twodtype == 3) axis[0] = 0.0, axis[1] = 1.0, axis[2] = 0.0;
  const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const bool centrif = std::strcmp(label, "CENTRIF") == 0;
  // The test is written as !(magnitude >= 0.0) so that a NaN fails as well; the square root below
  // needs a value that is not negative.
  if (len == 0.0 || !std::isfinite(len) || (centrif && !(magnitude >= 0.0)))
    return vdm_ABAFilReportError(p, 5, p->keyword);
  for (double& a : axis) a /= len;
  vis_LCaseAcceldv(lc, grav, cent, w, wdot);
  // CENTRIF gives the square of the angular speed: a magnitude of 100 becomes a w of length 10.
  // ROTA goes into wdot unchanged.
  const double scale = centrif ? std::sqrt(magnitude) : magnitude;
  for (int c = 0; c < 3; ++c) (centrif ? w : wdot)[c] = axis[c] * scale;
  // w and wdot share one centre, so the point of the latest CENTRIF or ROTA line replaces the
  // earlier one.
  vis_LCaseSetAcceldv(lc, grav, point, w, wdot);
}

// The loads item 0 names: its elements with face 0, or a surface's
// entries with their faces. False (the line logged) when nothing answers.
bool AbaDloadTargets(vdm_ABAFil* p, bool surface, bool qualified, std::vector<int>* elems,
                     std::vector<int>* faces)
{
  // Either way faces ends up as long as elems, which the callers' loops rely on. Face 0 means that
  // the label has to supply the face.
  if (surface) {
    vis_IdTran* s = AbaDloadSurface(p);
    if (!s) return false;
    AbaDloadSurfaceFaces(s, elems, faces);
    return true;
  }
  if (!AbaDloadElements(p, qualified, elems)) return false;
  faces->assign(elems->size(), 0);
  return true;
}

// *DLOAD (elements) and *DSLOAD (surfaces).
void AbaDloadKeyword(vdm_ABAFil* p, bool surface);
// *DFLUX (elements) and *DSFLUX (surfaces).
void AbaDfluxKeyword(vdm_ABAFil* p, bool surface);

}  // namespace

extern "C" {

// Stores one load on one element. The three labels of the acceleration field return before the
// element is looked up, so element may be 0 for them. Tractions and accelerations read further
// items of the current data line, so the call must come before the reader moves on.
void vdm_ABAFilDistLoad(vdm_ABAFil* p, vis_LCase* lc, int element, int face, const char* label,
                        double magnitude, int amplitude)
{
  if (std::strcmp(label, "GRAV") == 0 || std::strcmp(label, "CENTRIF") == 0 ||
      std::strcmp(label, "ROTA") == 0)
    return AbaDloadAccel(p, lc, label, magnitude);
  int number = AbaDloadLabelFace(label, "TRVEC"), type = 1;
  if (number == 0) {
    number = AbaDloadLabelFace(label, "P");
    type = 2;
  }
  // Any other label gives no load and is not logged.
  if (number == 0) return;
  double t[3] = {0.0, 0.0, 0.0};
  // The traction vector is used as given, without being normalised: magnitude 10 along (0, 0, -2)
  // stores (0, 0, -20).
  if (type == 1)
    for (int c = 0; c < 3; ++c) t[c] = AbaDloadDouble(p, 3 + c);
  const int shape = AbaDloadShape(p, element), kind = AbaDloadKind(p, element);
  const int dim = AbaDloadDimension(shape);
  // A face from a surface is already a kit face and wins over the number in the label. Without
  // one, the label's number goes through the face table for a continuum element and is used
  // directly for a shell or membrane.
  int enttype = 3, kitface = face;
  double sign = 1.0;
  if (kind == kAbaContinuum) {
    if (!kitface) kitface = AbaDloadKitFace(shape, number);
    // Entity type 2 is an edge and 3 a face, so a flat continuum element is loaded on its edges.
    enttype = dim == 2 ? 2 : 3;
  } else if (kind == kAbaShell || kind == kAbaMembrane) {
    if (!kitface) kitface = number;
    // A shell or membrane of line shape takes its load as an edge, a flat one as a face.
    enttype = dim == 1 ? 2 : 3;
    // A shell's positive pressure acts against its normal.
    if (type == 2) sign = -1.0;
  } else {
    return;
  }
  // Sized for tractions, three components at each of nine nodes. A pressure fills only the first
  // nine values.
  double values[kAbaFaceNodes * 3];
  for (int n = 0; n < kAbaFaceNodes; ++n) {
    if (type == 2) {
      values[n] = sign * magnitude;
    } else {
      for (int c = 0; c < 3; ++c) values[3 * n + c] = magnitude * t[c];
    }
  }
  vis_LCaseSetDistdv(lc, enttype, element, kitface, type, values);
  // Amplitude 0 means that no curve is attached. The id is given three times, once for each
  // traction component.
  if (amplitude) {
    const int tids[3] = {amplitude, amplitude, amplitude};
    vis_LCaseSetDistTId(lc, enttype, element, kitface, type, tids);
  }
}

// Stores a flux, film or similar load on one element. Type 5 has one value per node, other types
// the pair in values. A nonzero skip suppresses the load altogether. Labels that do not suit the
// element kind are passed over silently.
void vdm_ABAFilFluxLoad(vdm_ABAFil* p, vis_LCase* lc, int element, int face, const char* label,
                        int skip, int type, const double* values)
{
  const int shape = AbaDloadShape(p, element), kind = AbaDloadKind(p, element);
  // Only a type 5 load can act as a body flux; a film line labelled BF stores nothing.
  const bool bf = std::strcmp(label, "BF") == 0 && skip == 0 && type == 5;
  // Repeats values[0] count times as element data of type 2; count must not exceed the 27 places
  // of v.
  auto body = [&](int count) {
    double v[27];
    for (int i = 0; i < count; ++i) v[i] = values[0];
    vis_LCaseSetElemdv(lc, element, 2, v);
  };
  auto store = [&](int enttype, int kitface) {
    if (skip) return;
    double v[kAbaFaceNodes * 2];
    const int per = type == 5 ? 1 : 2;
    // The pair is interleaved by node: values {20, 5} are stored as 20, 5, 20, 5 and so on, nine
    // times.
    for (int n = 0; n < kAbaFaceNodes; ++n)
      for (int c = 0; c < per; ++c) v[per * n + c] = values[c];
    vis_LCaseSetDistdv(lc, enttype, element, kitface, type, v);
  };
  if (kind == kAbaContinuum) {
    int enttype = 0;
    // Shapes given no entity type here leave at the return below, before BF is considered.
    if (shape == 4 || shape == 6 || shape == 7) enttype = 3;
    if (shape == 2 || shape == 3) enttype = 2;
    if (!enttype) return;
    int n = 0;
    // A bare "S" takes its face from the caller, as vdm_ABAFil_Sfilm does; with face 0 no face is
    // loaded. "F3", "S3" or "R3" name deck face 3.
    if (std::strcmp(label, "S") == 0) {
      n = face;
    } else if (label[0] == 'F' || label[0] == 'S' || label[0] == 'R') {
      if (label[1] >= '1' && label[1] <= '6' && label[2] == 0) n = label[1] - '0';
    }
    if (n == 0) {
      if (bf) body(27);
      return;
    }
    int kitface = n;
    // On a solid the caller's face is used as it is, while a number from the label has to be
    // translated to the kit's numbering. On a flat element n is the edge number itself.
    if (enttype == 3) kitface = face ? face : AbaDloadKitFace(shape, n);
    return store(enttype, kitface);
  }
  if (kind == kAbaShell) {
    // Both labels store on face 1 with the value unchanged.
    if (std::strcmp(label, "SPOS") == 0 || std::strcmp(label, "SNEG") == 0) return store(3, 1);
    if (bf) body(27);
    return;
  }
  if (kind == kAbaTruss && bf) body(3);
}

void vdm_ABAFil_Dload(vdm_ABAFil* p)
{
  AbaDloadKeyword(p, false);
}

void vdm_ABAFil_Dsload(vdm_ABAFil* p)
{
  AbaDloadKeyword(p, true);
}

// Element films and the related load that which 1 selects. They differ only in the type stored, 10
// or 6, and in the hasfilm flag; OP=NEW clears just the type being read.
void vdm_ABAFil_Film(vdm_ABAFil* p, int which)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  const int type = which == 1 ? 10 : 6;
  if (which == 1) p->hasfilm = 1;
  const bool opnew = AbaDloadOpOnly(p);
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, opnew);
  if (!lc) return;
  if (opnew) vis_LCaseClearDist(lc, type);
  std::vector<int> elems;
  while (vdm_ABAFilNextDataLine(p)) {
    char label[VDM_ABAFIL_NAME];
    AbaDloadLabel(p, 1, label);
    double values[2] = {AbaDloadDouble(p, 2), 0.0};
    int skip = 0;
    if (vdm_ABAFilItemType(p, 4) == kAbaDloadText) {
      // A coefficient named by a film property gives no load of its own.
      char name[VDM_ABAFIL_NAME] = "";
      vdm_ABACardReaderDataString(p->reader, 3, name);
      vis_TCurve* curve = nullptr;
      // skip receives the property's id, and vdm_ABAFilFluxLoad stores nothing when it is nonzero.
      // The "FILMPROPERTY" key is the one vdm_ABAFil_FilmProperty uses, so both reach the same
      // curve by name.
      vdm_ABAFilFindTCurve(p, name, "FILMPROPERTY", &skip, &curve);
      if (!curve) return;
    } else {
      values[1] = AbaDloadDouble(p, 3);
    }
    if (!AbaDloadElements(p, false, &elems)) continue;
    for (int e : elems) vdm_ABAFilFluxLoad(p, lc, e, 0, label, skip, type, values);
  }
  // The case is asked for a memory error once, after all lines, rather than after each store.
  if (vis_LCaseError(lc) == SYS_ERROR_MEMORY) AbaDloadFail(p);
}

// Surface films. The surface is turned into a group that holds a face mask for each element, and
// each marked face becomes one "S" load of type 6. An unknown or unsuitable surface reports error
// 4 and ends the keyword, where other keywords log the line and go on.
void vdm_ABAFil_Sfilm(vdm_ABAFil* p)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  const bool opnew = AbaDloadOpOnly(p);
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, opnew);
  if (!lc) return;
  if (opnew) vis_LCaseClearDist(lc, 6);
  while (vdm_ABAFilNextDataLine(p)) {
    char name[VDM_ABAFIL_NAME] = "";
    vdm_ABACardReaderDataString(p->reader, 0, name);
    const double values[2] = {AbaDloadDouble(p, 2), AbaDloadDouble(p, 3)};
    void* found = nullptr;
    vdm_ABAFilLookupScoped(p, p->surface_names, name, &found);
    vis_IdTran* surface = static_cast<vis_IdTran*>(found);
    if (!surface) return vdm_ABAFilReportError(p, 4, name);
    int parent = 0, child = 0;
    vis_IdTranGetEntType(surface, &parent, &child);
    vis_Group* group = vis_GroupBegin();
    if (!group) return AbaDloadFail(p);
    // The group needs its entity count before it is filled: elements for parent type 4, nodes
    // otherwise.
    vis_GroupDef(group, parent == 4 ? p->numel : p->numnp, parent, child);
    vis_GroupIdTran(group, surface);
    int count = 0;
    vis_GroupInq(group, &count, &parent, &child);
    if (parent == 1 || child == 0) {
      // The group belongs to this loop pass and must be ended on each way out, here and after the
      // loop over elements.
      vis_GroupEnd(group);
      return vdm_ABAFilReportError(p, 4, name);
    }
    for (int j = 1; j <= count; ++j) {
      int mask = 0;
      vis_GroupGetIndex(group, j, &mask);
      if (!mask) continue;
      const int dim = AbaDloadDimension(AbaDloadShape(p, j));
      // Only faces of solids (up to 6) and edges of flat elements (up to 4) are taken. For other
      // pairs, such as the faces of a shell, last stays 0 and no load is stored.
      int last = 0;
      if (dim == 3 && child == 3) last = 6;
      if (dim == 2 && child == 2) last = 4;
      // Bit f - 1 stands for face f: a mask of 5 is binary 101 and loads faces 1 and 3.
      for (int f = 1; f <= last; ++f)
        if (mask & (1 << (f - 1))) vdm_ABAFilFluxLoad(p, lc, j, f, "S", 0, 6, values);
    }
    vis_GroupEnd(group);
  }
  if (vis_LCaseError(lc) == SYS_ERROR_MEMORY) AbaDloadFail(p);
}

void vdm_ABAFil_Dflux(vdm_ABAFil* p)
{
  AbaDfluxKeyword(p, false);
}

void vdm_ABAFil_Dsflux(vdm_ABAFil* p)
{
  AbaDfluxKeyword(p, true);
}

// Concentrated fluxes, stored as nodal loads of type 3 with a single value; OP=NEW clears that
// type alone.
void vdm_ABAFil_Cflux(vdm_ABAFil* p)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  const bool opnew = AbaDloadOpOnly(p);
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, opnew);
  if (!lc) return;
  if (opnew) vis_LCaseClearConc(lc, 3);
  std::vector<int> nodes;
  while (vdm_ABAFilNextDataLine(p)) {
    const double value = AbaDloadDouble(p, 2);
    char name[VDM_ABAFIL_NAME];
    // A name that is no node set is an unresolved line like an unknown id.
    if (vdm_abafil::NodesOfItem(p, false, &nodes, name) == vdm_abafil::ItemRef::kUnresolved)
      vdm_ABAFil_LogDataLine(p);
    for (int node : nodes) vis_LCaseSetConcdv(lc, node, 3, &value);
  }
  if (vis_LCaseError(lc) == SYS_ERROR_MEMORY) AbaDloadFail(p);
}

// Fills the named curve with coefficient against temperature. It needs no step. Without a name
// parameter there is no curve and the data lines are not read here.
void vdm_ABAFil_FilmProperty(vdm_ABAFil* p)
{
  vis_TCurve* curve = nullptr;
  // Kept wider than the int it is read from so that the rounding up below cannot overflow. Counts
  // up to 6 need no continuation line, 7 to 14 need one and 15 needs two.
  long long dependencies = 0;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NA", 2) == 0) {
      int id = 0;
      vdm_ABAFilFindTCurve(p, value, "FILMPROPERTY", &id, &curve);
      if (!curve) return;
    } else if (std::strncmp(name, "DE", 2) == 0) {
      int n = 0;
      vdm_ABACardReaderParamInt(p->reader, i, &n);
      dependencies = n;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // An entry's first line holds the coefficient, the temperature and six
  // field variables; each continuation line eight more.
  const long long more = dependencies <= 6 ? 0 : (dependencies - 6 + 7) / 8;
  if (!curve) return;
  std::vector<double> temperatures, coefficients;
  while (vdm_ABAFilNextDataLine(p)) {
    coefficients.push_back(AbaDloadDouble(p, 0));
    temperatures.push_back(AbaDloadDouble(p, 1));
    // Continuation lines are read only to stay in step with the entries; their values are not
    // used. If the data end inside an entry, error 3 is reported before the curve has been
    // changed.
    for (long long c = 0; c < more; ++c)
      if (!vdm_ABAFilNextDataLine(p)) return vdm_ABAFilReportError(p, 3, p->keyword);
  }
  if (temperatures.empty()) return;
  vis_TCurveDef(curve, 0, 1);
  // Temperatures are the abscissae and coefficients the ordinates, the reverse of their order on
  // the line.
  vis_TCurveSetPWLineardv(curve, int(temperatures.size()), temperatures.data(),
                          coefficients.data());
  if (vis_TCurveError(curve) == SYS_ERROR_MEMORY) AbaDloadFail(p);
}

// Adds the requested outputs to the printed list for mode 1 and to the filed list otherwise. The
// lists and counts live in p, so later requests add to earlier ones.
void vdm_ABAFil_OutputRequest(vdm_ABAFil* p, int mode)
{
  // Maps a deck name to the code kept in the lists: "S" is stored as 35. A name must match in
  // full, and one not in this table is ignored.
  static const struct {
    const char* name;
    int code;
  } kOutputs[] = {
      {"U", 1},  {"V", 4},   {"A", 5},   {"S", 35},  {"E", 30},  {"ELEN", 98},
      {"RF", 3}, {"SF", 94}, {"SE", 95}, {"NT", 15}, {"HFL", 6}, {"RFL", 81},
  };
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "FREQ", 4) == 0) {
      int n = 0;
      vdm_ABACardReaderParamInt(p->reader, i, &n);
      // An outfreq of 0 counts as not yet set. After that the smaller value wins: 10 followed by 5
      // leaves 5, and a later 20 changes nothing.
      if (p->outfreq == 0 || n < p->outfreq) p->outfreq = n;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  int* list = mode == 1 ? p->printed : p->filed;
  int* count = mode == 1 ? &p->numprinted : &p->numfiled;
  const int room = mode == 1 ? VDM_ABAFIL_PRINTED : VDM_ABAFIL_FILED;
  while (vdm_ABAFilNextDataLine(p)) {
    const int items = vdm_ABAFilNumItems(p);
    for (int k = 0; k < items; ++k) {
      if (vdm_ABAFilItemType(p, k + 1) != kAbaDloadText) continue;
      char name[VDM_ABAFIL_NAME];
      AbaDloadLabel(p, k, name);
      for (const auto& o : kOutputs) {
        if (std::strcmp(name, o.name) != 0) continue;
        bool held = false;
        // A code is held once however often it is asked for, and when the list is full further
        // codes are dropped.
        for (int j = 0; j < *count; ++j) held = held || list[j] == o.code;
        if (!held && *count < room) list[(*count)++] = o.code;
        break;
      }
    }
  }
}

}  // extern "C"

namespace {

// Reads the loads of both keywords. The targets are found anew for each line, and a line without
// any is logged and skipped.
void AbaDloadKeyword(vdm_ABAFil* p, bool surface)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  vdm_abafil::LoadParams s;
  vdm_abafil::ReadLoadParams(p, &s, true);
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, s.opnew);
  if (!lc) return;
  if (s.opnew) {
    vis_LCaseClearDist(lc, 0);
    vis_LCaseClearAccel(lc);
  }
  // Loads go to the part the parameters chose until it is set back to 1 after the loop. An early
  // return in between would leave later keywords writing to the wrong part.
  vis_LCaseSetCplx(lc, s.part);
  std::vector<int> elems, faces;
  while (vdm_ABAFilNextDataLine(p)) {
    char label[VDM_ABAFIL_NAME];
    AbaDloadLabel(p, 1, label);
    const double magnitude = AbaDloadDouble(p, 2);
    // A body load whose element field is empty acts on the whole model; it
    // sets the case's acceleration field whichever element names it.
    const bool body = std::strcmp(label, "GRAV") == 0 || std::strcmp(label, "CENTRIF") == 0 ||
                      std::strcmp(label, "ROTA") == 0;
    // Type 0 is an empty item. This has to be tested before the targets are looked up, or the line
    // would be logged as unresolved.
    if (body && !surface && vdm_ABAFilItemType(p, 1) == 0) {
      vdm_ABAFilDistLoad(p, lc, 0, 0, label, magnitude, s.amplitude);
      continue;
    }
    if (!AbaDloadTargets(p, surface, true, &elems, &faces)) continue;
    for (size_t i = 0; i < elems.size(); ++i)
      vdm_ABAFilDistLoad(p, lc, elems[i], faces[i], label, magnitude, s.amplitude);
  }
  vis_LCaseSetCplx(lc, 1);
  if (vis_LCaseError(lc) == SYS_ERROR_MEMORY) AbaDloadFail(p);
}

// Shares its target lookup with AbaDloadKeyword, but accepts no instance-qualified element names.
void AbaDfluxKeyword(vdm_ABAFil* p, bool surface)
{
  if (!p->instep) return vdm_ABAFilReportError(p, 7, p->keyword);
  const bool opnew = AbaDloadOpOnly(p);
  vis_LCase* lc = vdm_ABAFilStepLoadCase(p, opnew);
  if (!lc) return;
  if (opnew) {
    // Fluxes are stored in two places, on faces as type 5 and as body flux in element data of type
    // 2, so OP=NEW must clear both.
    vis_LCaseClearDist(lc, 5);
    vis_LCaseClearElem(lc, 2);
  }
  std::vector<int> elems, faces;
  while (vdm_ABAFilNextDataLine(p)) {
    char label[VDM_ABAFIL_NAME];
    AbaDloadLabel(p, 1, label);
    const double values[2] = {AbaDloadDouble(p, 2), 0.0};
    if (!AbaDloadTargets(p, surface, false, &elems, &faces)) continue;
    for (size_t i = 0; i < elems.size(); ++i)
      vdm_ABAFilFluxLoad(p, lc, elems[i], faces[i], label, 0, 5, values);
  }
  if (vis_LCaseError(lc) == SYS_ERROR_MEMORY) AbaDloadFail(p);
}

}  // namespace
