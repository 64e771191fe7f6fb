// The mesh sections of the ANSYS command file: local systems and nodes, then
// element types, real-constant sets, elements and rigid links.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_Derive_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_Shape.h"
#include "vis_ANSElem.h"
#include "vis_ANSFwt_p.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "writers/vis_NASFwt_p.h"

using vis_fwt::Format;
using vis_fwt::Print;

namespace vis_ansfwt {

int PropInt(vis_EProp* prop, int type, int fallback)
{
  if (!prop) return fallback;
  int flag = 0;
  vis_EPropValueFlag(prop, type, &flag);
  if (flag != 1) return fallback;
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
  std::vector<int> values(size_t(std::max(1, columns) * std::max(1, locations)), fallback);
  vis_EPropValueInteger(prop, type, values.data());
  return values[0];
}

bool PropDoubles(vis_EProp* prop, int type, int n, double* out)
{
  for (int k = 0; k < n; ++k) out[k] = 0.0;
  if (!prop) return false;
  int flag = 0;
  vis_EPropValueFlag(prop, type, &flag);
  if (flag != 1) return false;
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
  const int length = std::max(1, columns) * std::max(1, locations);
  std::vector<double> values(size_t(std::max(length, n)), 0.0);
  vis_EPropValueDouble(prop, type, values.data());
  std::copy(values.begin(), values.begin() + n, out);
  return true;
}

}  // namespace vis_ansfwt

namespace {

using vis_ansfwt::DofName;
using vis_ansfwt::Lookup;
using vis_ansfwt::PropDoubles;
using vis_ansfwt::PropInt;

using vis_fwt::ElemAssoc;
using vis_fwt::NodeAssoc;

// Values per entity or node of an element-data set's data type (at least one).
int ElemDatRows(vis_ElemDat* dat)
{
  int nument = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatInq(dat, &nument, &parent, &child, &datatype);
  return std::max(vis_derive::components(datatype), 1);
}

// The values of element e of an element-data set for nodes of the element (at least one
// node's worth); empty when the element has none.
std::vector<double> ElemDatValues(vis_ElemDat* dat, int e, int nodes)
{
  int exist = 0;
  vis_ElemDatExist(dat, e, 0, &exist);
  if (!exist) return {};
  // Room for three values per node too, as the per-node forms of a system read them.
  const size_t rows = size_t(std::max(ElemDatRows(dat), 3));
  std::vector<double> values(rows * size_t(std::max(nodes, 1) + 1), 0.0);
  vis_ElemDatDatadv(dat, e, 0, values.data());
  return values;
}

// The ANSYS number of a coordinate system id, clear of the global systems 0 to 10.
int SystemNumber(int id)
{
  return id <= 10 ? id + 1000 : id;
}

// The local triad of a system at a point as its three rotation angles (THXY, THYZ, THZX).
void TriadAngles(vis_CoordSys* cs, const double x[3], double angles[3])
{
  double triad[9];
  vis_CoordSysToLocaldv(cs, x, triad);
  vis_MatToRotAnglesdv(angles, triad);
}

void WriteSystems(vis_ANSFwt* p, FILE* f)
{
  std::fputs("C***       Coordinate systems\n", f);
  vsy_HashTableInitIter(p->csys);
  for (;;) {
    int id = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(p->csys, &id, &data);
    if (!data) break;
    vis_CoordSys* cs = static_cast<vis_CoordSys*>(data);
    int type = 0;
    vis_CoordSysInq(cs, &type);
    const int kind = type == 1 ? 0 : type == 2 ? 1 : type == 4 ? 2 : -1;
    if (kind < 0) continue;
    double origin[3], triad[9], angles[3];
    vis_CoordSysGetOriginTriaddv(cs, origin, triad);
    vis_MatToRotAnglesdv(angles, triad);
    Print(f, "LOCAL,%d,%d", SystemNumber(id), kind);
    vis_ANSFwtWriteValues(f, 1, 3, origin, 0);
    vis_ANSFwtWriteValues(f, 1, 3, angles, 1);
  }
}

// The working state of one element pass.
struct ElemPass {
  vis_ANSFwt* p;
  FILE* f;
  int physics;
  std::vector<int> etline, realset, section;
  vis_ElemDat* thickness = nullptr;
  vis_ElemDat* orientation = nullptr;
  int maxnode = 32;
  int neutralMaterial = 0;  // the number of the material of elements of none, once chosen
  bool rigids = false;
  vis_fwt::LeftOut unwritten{"joining nodes that are no grid points (scalar points)"};
  vis_fwt::LeftOut untyped{"of a kind no element type takes"};
  vis_fwt::LeftOut coupling{"springs between two different degrees of freedom"};
  vis_fwt::LeftOut bushes{
      "bushes, whose stiffness per direction of their own system no spring type of the deck "
      "takes"};
  vis_fwt::LeftOut scalarMasses{
      "scalar masses, of one degree of freedom, which the deck's point mass would give in "
      "three directions"};
  vis_fwt::Said massTerms{
      "mass matrix(es) of coupling terms written by their diagonal alone, the point mass "
      "taking no coupling (element ids)"};
  vis_fwt::LeftOut crowded{"with more nodes than their element type takes"};
  vis_fwt::LeftOut grounded{
      "springs, dampers and other elements of one node whose element type joins two (to "
      "ground)"};
  vis_fwt::LeftOut polygons{"polygons and polyhedra, which no element type takes"};
  vis_fwt::Said hybrid{
      "element(s) of a hybrid formulation written in the displacement formulation, their "
      "element type having no mixed form"};
  vis_fwt::FormulationLost formulations{};
  vis_fwt::Neutral madeAxes{vis_nasfwt::kMadeUpBeamAxisCards, vis_nasfwt::kMadeUpBeamAxisReason};
  vis_fwt::Said anglesLeftOut{
      "shell material angle(s) left out, the deck writing no element system for them "
      "(element ids)"};
  vis_fwt::Neutral madeThickness{
      "real constant set(s)",
      "a thickness of 1.0 for plane-stress elements whose property gives "
      "none"};
  // The deck's plane-strain elements are of unit thickness: a thickness the model gives
  // them has no place (counted once per property).
  vis_fwt::Said strainThickness{
      "plane-strain thickness(es) left out, the element type taking a unit thickness "
      "(property ids)"};
  std::set<int> strainProps;
  // A surface element's convection has no card here: its property's film coefficient and
  // its ambient point are not written.
  vis_fwt::Said films{
      "convection condition(s) left out, the deck writing no film of a surface element's "
      "ambient point"};
  vis_fwt::Said laminateThickness{
      "laminated shell(s) of their own corner thicknesses written on their layered section, "
      "the plies giving the thickness (element ids)"};
};

// Whether element e is a structural plane-stress element of a type whose real constant set
// gives its thickness (KEYOPT(3) = 3).
bool PlaneStressWithThickness(int physics, int feature, int shape, int planar)
{
  return physics == 1 && feature == 1 && (shape == 2 || shape == 3) && planar == 2;
}

using vis_ansfwt::NodeWritten;

// Whether every node of element e is written; nodes is room for its node list.
bool NodesWritten(vis_Connect* c, int e, std::vector<int>* nodes)
{
  int n = 0;
  vis_ConnectElemNodeSize(c, e, &n);
  if (n <= 0) return true;
  if (nodes->size() < size_t(n) + 64) nodes->resize(size_t(n) + 64);
  vis_ConnectElemNode(c, e, &n, nodes->data());
  for (int k = 0; k < n; ++k)
    if ((*nodes)[size_t(k)] > 0 && !NodeWritten(c, (*nodes)[size_t(k)])) return false;
  return true;
}

// Whether element e has fewer than two nodes of its own.
bool OneNode(vis_Connect* c, int e, std::vector<int>* nodes)
{
  int n = 0;
  vis_ConnectElemNodeSize(c, e, &n);
  if (nodes->size() < size_t(std::max(n, 0)) + 64) nodes->resize(size_t(std::max(n, 0)) + 64);
  if (n > 0) vis_ConnectElemNode(c, e, &n, nodes->data());
  return std::count_if(nodes->begin(), nodes->begin() + std::max(n, 0),
                       [](int node) { return node > 0; }) < 2;
}

// Whether element e goes into a type of two end nodes with fewer than two of its own: a
// spring or damper to ground, whose EN line the reader refuses for its missing node.
bool GroundedOnLineType(vis_Connect* c, int e, int type, const int* keyopt, std::vector<int>* nodes)
{
  int tshape = 0, tmaxi = 0, tmaxj = 0, tmaxk = 0, takes = 0, flag = 0;
  vis_ANSElemTypeTopology(type, keyopt, 0, &tshape, &tmaxi, &tmaxj, &tmaxk, &takes, &flag);
  return tshape == 1 && OneNode(c, e, nodes);
}

std::string KeyoptSuffix(const int* keyopt, int upto)
{
  int last = 0;
  for (int k = 1; k <= upto; ++k)
    if (keyopt[k] != 0) last = k;
  std::string s;
  for (int k = 1; k <= last; ++k) Format(&s, ",%d", keyopt[k]);
  return s;
}

// Whether an element of this topology fits the type: a degenerate form of it, or at most
// as many nodes as the type takes. Cubic and Lagrange elements choose the quadratic type of
// their shape but list more nodes than it has, which the solver refuses.
bool TypeTakesElement(int type, const int* keyopt, int shape, int maxi, int maxj, int maxk)
{
  if (shape == 0) return true;  // a point has its one node whatever its orders say
  maxj &= 0xffff;               // absent midside nodes still take their positions
  vis_fwt::PlainOrders(shape, &maxi, &maxj, &maxk);
  int form = 0;
  vis_ANSElemFormFind(shape, maxi, maxj, maxk, type, &form);
  if (form != 0) return true;
  int count = 0, tshape = 0, tmaxi = 0, tmaxj = 0, tmaxk = 0, takes = 0, flag = 0;
  vis_ShapeNumNode(shape, maxi == 0 ? 2 : maxi, maxj, maxk, &count);
  vis_ANSElemTypeTopology(type, keyopt, 0, &tshape, &tmaxi, &tmaxj, &tmaxk, &takes, &flag);
  return count <= takes;
}

void WriteTypes(ElemPass& w)
{
  vis_ANSFwt* p = w.p;
  vis_Connect* c = p->connect;
  std::fputs("C***       Element Types\n", w.f);
  vsy_IntDict* keys = vsy_IntDictBegin();
  vsy_IntDictDef(keys, 10);
  int lines = 0;
  char previous[16] = "";
  int type = 0;
  std::vector<int> nodes;
  for (int e = 1; e <= p->numelems; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    const int feature = ElemAssoc(c, 0, e);
    // Rigid and constraint elements are written as constraint equations, not elements.
    if (feature == 10) w.rigids = true;
    if (feature == 10 || feature == 11) continue;
    if (shape == 8 || shape == 9) {
      w.polygons.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    const int sub = ElemAssoc(c, 12, e);
    const int planar = ElemAssoc(c, 25, e);
    vis_EProp* prop = static_cast<vis_EProp*>(Lookup(p->eprops, ElemAssoc(c, 2, e)));
    char name[16] = "";
    int chosen = 0, keyopt[VIS_ANSELEM_KEYOPTS];
    vis_ANSElemTypeChoose(w.physics, feature, sub, planar, shape, maxi == 0 ? 2 : maxi, prop, name,
                          &chosen, keyopt);
    // Plane stress with its thickness in the real constant set.
    if (PlaneStressWithThickness(w.physics, feature, shape, planar)) keyopt[3] = 3;
    // A hybrid element keeps its formulation as the mixed form of its type.
    // (A type that has no mixed form, a beam's, is written in the displacement one, said.)
    const bool mixedLost =
        w.physics == 1 && vis_fwt::Hybrid(c, e) && !vis_ANSElemMixedForm(chosen, keyopt);
    // A spring that couples two different degrees of freedom has no ANSYS type (a spring of
    // one node, to ground, names one: it is counted as such below).
    if (feature == 9 && sub == 0 && PropInt(prop, 49, 0) != PropInt(prop, 50, 0) &&
        !OneNode(c, e, &nodes)) {
      w.coupling.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    if (vis_fwt::Bush(c, e)) {
      w.bushes.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    if (feature == 13 && vis_fwt::ScalarMass(c, e, prop)) {
      w.scalarMasses.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    if (name[0] == '\0') {
      // An element of no kind (0) is no element of the model's mesh: nothing to say.
      if (feature != 0) w.untyped.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    if (mixedLost) w.hybrid.Add(vis_ansfwt::ElemId(p, e));
    // Reduced integration and incompatible modes are key options of their own per type,
    // which the deck does not write: said.
    if (w.physics == 1) w.formulations.Add(c, e, vis_ansfwt::ElemId(p, e));
    if (std::strcmp(name, previous) != 0) {
      vis_ANSElemTypeFind(name, &type);
      std::strcpy(previous, name);
    }
    if (GroundedOnLineType(c, e, type, keyopt, &nodes)) {
      w.grounded.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    if (!TypeTakesElement(type, keyopt, shape, maxi, maxj, maxk)) {
      w.crowded.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    // The input file holds grid points only (the node pass leaves the rest out): an
    // element that joins other nodes, such as a spring between scalar points, is left out.
    if (!NodesWritten(c, e, &nodes)) {
      w.unwritten.Add(vis_ansfwt::ElemId(p, e));
      continue;
    }
    if (feature == 13 && vis_fwt::MassMatrixBeyond(prop, true))
      w.massTerms.Add(vis_ansfwt::ElemId(p, e));
    // The element is written: its type says so to the sets and loads that name it.
    if (p->elemtypes) vis_IdTranSetId(p->elemtypes, e, type);
    const std::string key = name + KeyoptSuffix(keyopt, VIS_ANSELEM_KEYOPTS - 1);
    int line = 0;
    vsy_IntDictLookup(keys, key.c_str(), &line);
    if (line == 0) {
      line = ++lines;
      vsy_IntDictInsert(keys, key.c_str(), line);
      Print(w.f, "ET,%d,%s%s\n", line, name, KeyoptSuffix(keyopt, 6).c_str());
    }
    w.etline[size_t(e)] = line;
  }
  vsy_IntDictEnd(keys);
}

int CatalogueType(vis_ANSFwt* p, int e)
{
  return vis_ansfwt::ElemType(p, e);
}

// Shell thicknesses of element e: the property's four, replaced by the element data at
// the corners that it gives (not 0) when any of them differs by more than 2e-7. True when the property gives them.
bool ShellThickness(ElemPass& w, int e, int shape, vis_EProp* prop, double t[4])
{
  PropDoubles(prop, 7, 4, t);
  // A laminate of its plies alone is as thick as they are together.
  if (t[0] == 0.0 && t[1] == 0.0 && t[2] == 0.0 && t[3] == 0.0)
    t[0] = t[1] = t[2] = t[3] = vis_nasfwt::ShellThickness(prop);
  if (!w.thickness) return true;
  const std::vector<double> nodal = ElemDatValues(w.thickness, e, w.maxnode);
  if (nodal.empty()) return true;
  const int rows = ElemDatRows(w.thickness);
  // A corner the element data gives no thickness (0) keeps the property's: a model of some
  // shells of corner thicknesses holds zeros for the others.
  double corner[4];
  for (int k = 0; k < 4; ++k) {
    corner[k] = nodal[size_t((shape == 2 && k == 3 ? 2 : k) * rows)];
    if (corner[k] == 0.0) corner[k] = t[k] != 0.0 ? t[k] : t[0];
  }
  bool differs = false;
  for (int k = 0; k < 4; ++k)
    if (std::abs(corner[k] - t[k]) > 2e-7) differs = true;
  if (!differs) return true;
  std::copy(corner, corner + 4, t);
  return false;
}

}  // namespace

extern "C" {

int vis_ANSFwtRealSet(vsy_IntDict* dict, FILE* f, const char* key, int* counter, int* set)
{
  int found = 0;
  vsy_IntDictLookup(dict, key, &found);
  if (found) {
    *set = found;
    return 0;
  }
  *set = ++*counter;
  vsy_IntDictInsert(dict, key, *set);
  Print(f, "R,%d", *set);
  return 1;
}

}  // extern "C"

namespace {

void WriteReals(ElemPass& w)
{
  vis_ANSFwt* p = w.p;
  vis_Connect* c = p->connect;
  FILE* f = w.f;
  // Set numbers start above every property id, which the sections use as numbers.
  int counter = 0;
  for (int e = 1; e <= p->numelems; ++e) counter = std::max(counter, ElemAssoc(c, 2, e));
  std::fputs("C***       Real Constants\n", f);
  vsy_IntDict* keys = vsy_IntDictBegin();
  vsy_IntDictDef(keys, 10);
  auto startSet = [&](const std::string& key, int e) {
    int set = 0;
    const int made = vis_ANSFwtRealSet(keys, f, key.c_str(), &counter, &set);
    w.realset[size_t(e)] = set;
    return made != 0;
  };
  for (int e = 1; e <= p->numelems; ++e) {
    const int feature = ElemAssoc(c, 0, e);
    if (feature == 10 || feature == 11 || feature == 14) continue;
    const int pid = ElemAssoc(c, 2, e);
    vis_EProp* prop = static_cast<vis_EProp*>(Lookup(p->eprops, pid));
    const int type = CatalogueType(p, e);
    std::string key;
    Format(&key, "%d %d", w.etline[size_t(e)], pid);
    if (feature == 1) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      if (w.etline[size_t(e)] != 0 && w.physics == 1 && (shape == 2 || shape == 3) &&
          ElemAssoc(c, 25, e) == 1 && w.strainProps.insert(pid).second) {
        double given = 0.0;
        PropDoubles(prop, 7, 1, &given);
        if (given > 0.0) w.strainThickness.Add(pid);
      }
      if (w.etline[size_t(e)] == 0 ||
          !PlaneStressWithThickness(w.physics, feature, shape, ElemAssoc(c, 25, e)))
        continue;
      double t = 0.0;
      PropDoubles(prop, 7, 1, &t);
      const bool madeUp = !(t > 0.0);
      if (madeUp) t = 1.0;
      Format(&key, " THK %16.9E", t);
      if (!startSet(key, e)) continue;
      if (madeUp) w.madeThickness.Add(w.realset[size_t(e)]);
      vis_ANSFwtWriteValue(f, 1, t, 1);
      continue;
    }
    switch (feature) {
      case 2:
      case 3: {
        int shape = 0, maxi = 0, maxj = 0, maxk = 0;
        vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
        double t[4];
        const bool fromProperty = ShellThickness(w, e, shape, prop, t);
        const bool uniform = t[0] == t[1] && t[1] == t[2] && t[2] == t[3];
        // A laminate is its layered section, whose plies give its thickness: a thickness of
        // the element's own beside them has no place.
        const bool laminate = PropInt(prop, 89, 0) == 2 && PropInt(prop, 96, 0) > 0;
        if (laminate && !(fromProperty && uniform))
          w.laminateThickness.Add(vis_ansfwt::ElemId(p, e));
        if (laminate || (fromProperty && uniform)) {
          w.section[size_t(e)] = pid;
          break;
        }
        double nsm = 0.0;
        PropDoubles(prop, 11, 1, &nsm);
        Format(&key, " T4 %16.9E%16.9E%16.9E%16.9E", t[0], t[1], t[2], t[3]);
        if (nsm != 0.0) Format(&key, " NSM %16.9E", nsm);
        if (!startSet(key, e)) break;
        if (nsm == 0.0) {
          vis_ANSFwtWriteValues(f, 1, shape == 2 ? 3 : 4, t, 1);
        } else {
          vis_ANSFwtWriteValues(f, 1, 4, t, 0);
          std::fputc(',', f);
          vis_ANSFwtWriteValue(f, 1, nsm, 1);
        }
        break;
      }
      case 4:
        if (w.physics == 1) {
          w.section[size_t(e)] = pid;
        } else if (w.physics == 2) {
          double area = 0.0;
          PropDoubles(prop, 14, 1, &area);
          Format(&key, " A %16.9E", area);
          if (startSet(key, e)) vis_ANSFwtWriteValue(f, 1, area, 1);
        }
        break;
      case 5: {
        // Only the two bar types carry real constants; a bar of any other type is not
        // written as an element either.
        if (type != 33 && type != 180) break;
        double area = 0.0, nsm = 0.0;
        PropDoubles(prop, 14, 1, &area);
        PropDoubles(prop, 11, 1, &nsm);
        Format(&key, " A %16.9E", area);
        if (nsm != 0.0) Format(&key, " NSM %16.9E", nsm);
        if (!startSet(key, e)) break;
        const bool withNsm = type == 180 && nsm != 0.0;
        vis_ANSFwtWriteValue(f, 1, area, !withNsm);
        if (withNsm) vis_ANSFwtWriteValue(f, 1, nsm, 1);
        break;
      }
      case 7: {
        double k = 0.0, g = 0.0, s = 0.0, r = 0.0;
        PropDoubles(prop, 36, 1, &k);
        PropDoubles(prop, 34, 1, &g);
        PropDoubles(prop, 38, 1, &s);
        PropDoubles(prop, 37, 1, &r);
        r = k != 0.0 ? r / k : 0.0;
        Format(&key, " K %16.9E%16.9E%16.9E%16.9E", k, g, s, r);
        const double values[5] = {k, g, 0.0, s, r};
        if (startSet(key, e)) vis_ANSFwtWriteValues(f, 1, 5, values, 1);
        break;
      }
      case 9: {
        double k = 0.0, d = 0.0;
        PropDoubles(prop, 47, 1, &k);
        PropDoubles(prop, 48, 1, &d);
        Format(&key, " K %16.9E", k);
        if (d != 0.0) Format(&key, " D %16.9E", d);
        if (!startSet(key, e)) break;
        vis_ANSFwtWriteValue(f, 1, k, d == 0.0);
        if (d != 0.0) vis_ANSFwtWriteValue(f, 1, d, 1);
        break;
      }
      case 13: {
        if (w.physics != 1) break;
        double m[3], inertia[6];
        PropDoubles(prop, 51, 3, m);
        bool rotary = PropDoubles(prop, 53, 6, inertia);
        // A mass matrix gives its diagonal: three masses and three rotary inertias.
        if (vis_fwt::MassMatrixDiagonal(prop, m, inertia))
          rotary = inertia[0] != 0.0 || inertia[1] != 0.0 || inertia[2] != 0.0;
        if (rotary || m[0] != m[1] || m[1] != m[2]) {
          Format(&key, " MI %16.9E%16.9E%16.9E%16.9E%16.9E%16.9E", m[0], m[1], m[2], inertia[0],
                 inertia[1], inertia[2]);
          const double values[6] = {m[0], m[1], m[2], inertia[0], inertia[1], inertia[2]};
          if (startSet(key, e)) vis_ANSFwtWriteValues(f, 1, 6, values, 1);
        } else {
          Format(&key, " M %16.9E", m[0]);
          if (startSet(key, e)) vis_ANSFwtWriteValue(f, 1, m[0], 1);
        }
        break;
      }
      default:
        break;
    }
  }
  vsy_IntDictEnd(keys);
}

void WriteNodeList(FILE* f, int id, const int* nodes, int n)
{
  Print(f, "EN,%d,", id);
  for (int k = 0; k < n; ++k) {
    Print(f, "%d", nodes[k]);
    const bool last = k == n - 1;
    if (last || k % 8 == 7) std::fputc('\n', f);
    if (!last) std::fputs(k % 8 == 7 ? "EMORE," : ",", f);
  }
  if (n == 0) std::fputc('\n', f);
}

// The orientation node of a beam: its first node moved along the element's y axis at the
// centre, from the element's system code and its orientation data.
bool OrientationNode(ElemPass& w, int e, int shape, int maxi, const int* indices, int n,
                     double x[3])
{
  (void)shape;
  if (!w.orientation || n <= 0) return false;
  const std::vector<double> values = ElemDatValues(w.orientation, e, n);
  if (values.empty()) return false;
  std::vector<double> xyz(size_t(3 * n));
  vis_ConnectCoordsdv(w.p->connect, n, indices, xyz.data());
  const int code = ElemAssoc(w.p->connect, 4, e);
  double m[9];
  vis_ElemSysLineDirCosdv(maxi, code, values.data(), 0.0, xyz.data(), 0.0, m);
  for (int k = 0; k < 3; ++k) x[k] = xyz[size_t(k)] + m[3 + k];
  return true;
}

// The number of the neutral material of the elements the model gives none: one above the
// highest the model's table or its elements name, chosen once per write.
int NeutralMaterialNumber(ElemPass& w)
{
  if (w.neutralMaterial != 0) return w.neutralMaterial;
  int highest = 0;
  vis_fwt::EachEntry<vis_MProp>(w.p->mprops,
                                [&](int mid, vis_MProp*) { highest = std::max(highest, mid); });
  for (int e = 1; e <= w.p->numelems; ++e) {
    const int pid = ElemAssoc(w.p->connect, 2, e);
    auto* prop = static_cast<vis_EProp*>(Lookup(w.p->eprops, pid));
    highest = std::max(
        {highest, ElemAssoc(w.p->connect, 1, e), prop ? vis_nasfwt::GivenMaterial(prop) : 0});
  }
  w.neutralMaterial = highest + 1;
  return w.neutralMaterial;
}

// The written nodes by their place, to find one standing where an orientation node is to
// go: a deck read back and written again orients its beams by the nodes it wrote before, not
// by new ones each time.
class NodePlaces {
 public:
  explicit NodePlaces(vis_ANSFwt* p) : m_p(p) {}
  // The id of a written node within a millionth of the model's size of x; 0 none.
  int At(const double x[3])
  {
    if (!m_built) Build();
    const Key k = KeyOf(x);
    for (long long i = -1; i <= 1; ++i)
      for (long long j = -1; j <= 1; ++j)
        for (long long l = -1; l <= 1; ++l) {
          const auto found = m_places.find({k[0] + i, k[1] + j, k[2] + l});
          if (found == m_places.end()) continue;
          double y[3];
          int index = found->second;
          vis_ConnectCoordsdv(m_p->connect, 1, &index, y);
          if (std::fabs(y[0] - x[0]) <= m_step && std::fabs(y[1] - x[1]) <= m_step &&
              std::fabs(y[2] - x[2]) <= m_step)
            return vis_ansfwt::NodeId(m_p, index);
        }
    return 0;
  }

 private:
  using Key = std::array<long long, 3>;
  Key KeyOf(const double x[3]) const
  {
    return {std::llround(x[0] / m_step), std::llround(x[1] / m_step), std::llround(x[2] / m_step)};
  }
  void Build()
  {
    m_built = true;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 1; i <= m_p->numnodes; ++i) {
      double x[3];
      vis_ConnectCoordsdv(m_p->connect, 1, &i, x);
      for (int k = 0; k < 3; ++k) {
        lo[k] = i == 1 ? x[k] : std::min(lo[k], x[k]);
        hi[k] = i == 1 ? x[k] : std::max(hi[k], x[k]);
      }
    }
    double size = 0.0;
    for (int k = 0; k < 3; ++k) size = std::max(size, hi[k] - lo[k]);
    m_step = 1e-6 * (size > 0.0 && std::isfinite(size) ? size : 1.0);
    for (int i = 1; i <= m_p->numnodes; ++i) {
      if (!NodeWritten(m_p->connect, i)) continue;
      double x[3];
      vis_ConnectCoordsdv(m_p->connect, 1, &i, x);
      if (std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]))
        m_places.emplace(KeyOf(x), i);
    }
  }
  vis_ANSFwt* m_p;
  bool m_built = false;
  double m_step = 1.0;
  std::map<Key, int> m_places;
};

void WriteElements(ElemPass& w)
{
  vis_ANSFwt* p = w.p;
  vis_Connect* c = p->connect;
  FILE* f = w.f;
  std::fputs("C***       Elements\n", f);
  int lastType = 0, lastMat = 0, lastReal = 0, lastSection = 0, lastEsys = 0;
  bool clearReal = true, clearSection = true;
  const size_t room = size_t(std::max(w.maxnode, VIS_ANSELEM_MAXNODE)) + 2;
  std::vector<int> kit(room), ids(room), ansys(room);
  NodePlaces places(p);
  for (int e = 1; e <= p->numelems; ++e) {
    const int feature = ElemAssoc(c, 0, e);
    if (feature == 0 || feature == 10 || feature == 11) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    if (maxi == 0) maxi = 2;
    vis_ConnectElemNode(c, e, &n, kit.data());
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, kit.data(), ids.data());
    for (int k = 0; k < n; ++k)
      if (kit[size_t(k)] == 0) ids[size_t(k)] = 0;
    const int pid = ElemAssoc(c, 2, e);
    vis_EProp* prop = static_cast<vis_EProp*>(Lookup(p->eprops, pid));
    const int type = CatalogueType(p, e);
    // The property's material (a laminate's plies'), else the element's own, else one
    // neutral material above every number the model uses: an element of no material is
    // refused by the solver.
    int mat = prop ? vis_nasfwt::GivenMaterial(prop) : 0;
    if (mat <= 0) mat = ElemAssoc(c, 1, e);
    if (mat <= 0) mat = NeutralMaterialNumber(w);

    const int esys = ElemAssoc(c, 4, e);
    if (esys != lastEsys) {
      Print(f, "ESYS,%d\n", esys <= 0 ? 0 : esys <= 10 ? esys + 1000 : esys);
      lastEsys = esys;
    }
    const int line = w.etline[size_t(e)];
    if (line == 0) continue;
    double theta = 0.0;
    if (vis_nasfwt::ShellMaterialAngle(c, p->elemdats, e, &theta))
      w.anglesLeftOut.Add(vis_ansfwt::ElemId(p, e));

    const int nkit = n;
    // Absent midside nodes (marked in the high bits of maxj) take their places again,
    // empty, so that the element is written in its full layout.
    if ((unsigned(maxj) >> 16) != 0) {
      int full = 0;
      std::vector<int> map(room > 64 ? room : 64, 0);
      vis_ShapeNodeMap(shape, maxi, maxj, maxk, &full, map.data());
      if (full > 0 && size_t(full) <= room) {
        std::vector<int> present(ids.begin(), ids.begin() + n);
        for (int k = 0; k < full; ++k) {
          const int at = map[size_t(k)];
          ids[size_t(k)] = at >= 1 && at <= n ? present[size_t(at - 1)] : 0;
        }
        n = full;
      }
      maxj &= 0xffff;
    }
    // A linear element may come with order 0, or with its orders in full (a facet of a
    // surface mesh): its form is that of order 2, a triangle on a quadrilateral type
    // repeating its third node.
    vis_fwt::PlainOrders(shape, &maxi, &maxj, &maxk);
    int form = 0;
    vis_ANSElemFormFind(shape, maxi, maxj, maxk, type, &form);
    const int* out = ids.data();
    if (form != 0 && n <= VIS_ANSELEM_MAXNODE) {
      vis_ANSElemMapNodes(1, form, &n, ansys.data(), ids.data());
      out = ansys.data();
    }
    if (line != lastType) {
      Print(f, "TYPE,%d\n", line);
      lastType = line;
    }
    if (mat != 0 && mat != lastMat) {
      Print(f, "MAT,%d\n", mat);
      lastMat = mat;
    }
    if (mat != 0 && p->materials) vsy_IntHashInsert(p->materials, mat, 1);
    const int real = w.realset[size_t(e)];
    if (real != 0 && real != lastReal) {
      Print(f, "REAL,%d\n", real);
      lastReal = real;
      clearReal = false;
      if (lastSection != 0 || clearSection) {
        std::fputs("SECNUM,0\n", f);
        lastSection = 0;
        clearSection = false;
      }
    }
    const int section = w.section[size_t(e)];
    if (section != 0 && p->sections) vsy_IntHashInsert(p->sections, section, feature == 4 ? 4 : 2);
    if (section != 0 && section != lastSection) {
      Print(f, "SECNUM,%d\n", section);
      lastSection = section;
      clearSection = false;
      if (lastReal != 0 || clearReal) {
        std::fputs("REAL,0\n", f);
        lastReal = 0;
        clearReal = false;
      }
    }
    std::vector<int> list(out, out + n);
    double x[3];
    // A beam's orientation node: the one the model gives it, else one at the end of its y
    // axis from its first node (one written there already, else a new one).
    const int orient = feature == 4 ? ElemAssoc(c, 30, e) : 0;
    // (A beam the model gives no orientation: one at the end of the axis every writer makes
    // up.)
    const bool madeUp = feature == 4 && vis_nasfwt::MadeUpOrientationPoint(c, p->elemdats, e, x);
    if (madeUp) w.madeAxes.Add(vis_ansfwt::ElemId(p, e));
    if (orient > 0 && orient <= p->numnodes && NodeWritten(c, orient)) {
      list.push_back(vis_ansfwt::NodeId(p, orient));
    } else if (madeUp ||
               (feature == 4 && OrientationNode(w, e, shape, maxi, kit.data(), nkit, x))) {
      int id = places.At(x);
      if (id == 0 || std::find(list.begin(), list.end(), id) != list.end()) {
        id = ++p->maxnodeid;
        Print(f, "N,%d,%16.9E,%16.9E,%16.9E\n", id, x[0], x[1], x[2]);
      }
      list.push_back(id);
    }
    WriteNodeList(f, vis_ansfwt::ElemId(p, e), list.data(), int(list.size()));
    if (feature == 14 && prop) {
      int pkind = 0;
      vis_EPropInq(prop, &pkind);
      if (pkind == 14) w.films.Add(vis_ansfwt::ElemId(p, e));
    }
  }
}

void WriteDofs(FILE* f, int mask, bool lowestOnly)
{
  if (mask == 63) return (void)std::fputs(",ALL", f);
  if (mask == 7) return (void)std::fputs(",UXYZ", f);
  if (mask == 56) return (void)std::fputs(",RXYZ", f);
  for (int k = 0; k < 6; ++k)
    if (mask & (1 << k)) {
      Print(f, ",%s", DofName(k + 1));
      if (lowestOnly) return;
    }
}

void WriteRigids(ElemPass& w)
{
  vis_ANSFwt* p = w.p;
  vis_Connect* c = p->connect;
  FILE* f = w.f;
  std::fputs("C***       Rigids\n", f);
  std::vector<int> kit(size_t(std::max(w.maxnode, 1))), ids(kit.size());
  for (int e = 1; e <= p->numelems; ++e) {
    if (ElemAssoc(c, 0, e) != 10) continue;
    int n = 0;
    vis_ConnectElemNode(c, e, &n, kit.data());
    if (n <= 0) continue;
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, n, kit.data(), ids.data());
    vis_EProp* prop = static_cast<vis_EProp*>(Lookup(p->eprops, ElemAssoc(c, 2, e)));
    const int sub = ElemAssoc(c, 12, e);
    const int mask = PropInt(prop, 86, 63);
    if (sub == 0) {
      for (int k = 1; k < n; ++k) {
        Print(f, "CERIG,%d,%d", ids[0], ids[size_t(k)]);
        WriteDofs(f, mask, false);
        std::fputc('\n', f);
      }
    } else if (sub == 1 || sub == 4) {
      const int m = n - 1;
      int weights = PropInt(prop, 83, 2);
      if (weights < 1) weights = 2;
      int columns = 0, locations = 0, datatype = 0;
      if (prop) vis_EPropValueParams(prop, 84, &columns, &locations, &datatype);
      const int stored = std::max(1, columns) * std::max(1, locations);
      std::vector<double> weight(size_t(std::max({stored, m + 1, 2})), 0.0);
      if (!PropDoubles(prop, 84, int(weight.size()), weight.data())) weight[1] = 1.0;
      Print(f, "*DIM,RBE3SLV,ARRAY,%d\n", m);
      for (int k = 1; k <= m; ++k) Print(f, "*SET,RBE3SLV(%d),%d\n", k, ids[size_t(k)]);
      const bool weighted = weights != 2 || weight[1] != 1.0;
      if (weighted) {
        Print(f, "*DIM,RBE3WGT,ARRAY,%d\n", m);
        for (int k = 1; k <= m; ++k)
          Print(f, "*SET,RBE3WGT(%d),%e\n", k, weight[size_t(std::min(k, weights - 1))]);
      }
      Print(f, "RBE3,%d", ids[0]);
      WriteDofs(f, mask, true);
      std::fputs(weighted ? ",RBE3SLV,RBE3WGT\n" : ",RBE3SLV\n", f);
    }
  }
}

}  // namespace

extern "C" {

void vis_ANSFwtWriteNodes(vis_ANSFwt* p, FILE* f)
{
  if (p->csys) WriteSystems(p, f);
  vis_Connect* c = p->connect;
  if (!c) return;
  std::fputs("C***       Nodes\n", f);
  std::fputs("CSYS,0\n", f);
  for (int i = 1; i <= p->numnodes; ++i) {
    double x[3];
    vis_ConnectCoordsdv(c, 1, &i, x);
    const int id = vis_ansfwt::NodeId(p, i);
    p->maxnodeid = std::max(p->maxnodeid, id);
    if (!NodeWritten(c, i)) continue;
    vis_CoordSys* cs = static_cast<vis_CoordSys*>(Lookup(p->csys, NodeAssoc(c, 4, i)));
    double angles[3] = {0.0, 0.0, 0.0};
    if (cs) TriadAngles(cs, x, angles);
    if (angles[0] == 0.0 && angles[1] == 0.0 && angles[2] == 0.0) {
      Print(f, "N,%d,%16.9E,%16.9E,%16.9E\n", id, x[0], x[1], x[2]);
    } else {
      Print(f, "N,%d,%16.9E,%16.9E,%16.9E", id, x[0], x[1], x[2]);
      vis_ANSFwtWriteValues(f, 1, 3, angles, 1);
    }
  }
}

void vis_ANSFwtWriteElems(vis_ANSFwt* p, FILE* f, int physics)
{
  if (!p->connect) return;
  ElemPass w{p, f, physics, {}, {}, {}};
  const size_t slots = size_t(std::max(p->numelems, 0)) + 1;
  w.etline.assign(slots, 0);
  w.realset.assign(slots, 0);
  w.section.assign(slots, 0);
  w.thickness = static_cast<vis_ElemDat*>(Lookup(p->elemdats, 2));
  w.orientation = static_cast<vis_ElemDat*>(Lookup(p->elemdats, 28));
  int maxnode = 0;
  vis_ConnectMaxElemNode(p->connect, &maxnode);
  w.maxnode = std::max(maxnode, VIS_ANSELEM_MAXNODE);
  WriteTypes(w);
  for (const vis_fwt::LeftOut* l : {&w.unwritten, &w.untyped, &w.coupling, &w.bushes,
                                    &w.scalarMasses, &w.crowded, &w.grounded, &w.polygons})
    l->Report("vis_ANSFwtWriteModel");
  w.hybrid.Report("vis_ANSFwtWriteModel");
  w.formulations.Report("vis_ANSFwtWriteModel");
  WriteReals(w);
  w.madeThickness.Report("vis_ANSFwtWriteModel");
  w.strainThickness.Report("vis_ANSFwtWriteModel");
  w.laminateThickness.Report("vis_ANSFwtWriteModel");
  WriteElements(w);
  w.films.Report("vis_ANSFwtWriteModel");
  w.madeAxes.Report("vis_ANSFwtWriteModel");
  w.anglesLeftOut.Report("vis_ANSFwtWriteModel");
  w.massTerms.Report("vis_ANSFwtWriteModel");
  if (w.rigids) WriteRigids(w);
}

}  // extern "C"
