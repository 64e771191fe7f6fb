// The case sections of the ANSYS command file, written inside a solution step: loads,
// initial conditions, restraints and linear constraint equations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vis/vis_CoordSys.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_ShapeMass.h"
#include "vis_ANSElem.h"
#include "vis_ANSFwt_p.h"

using vis_fwt::Print;

namespace {

using vis_ansfwt::DofName;
using vis_ansfwt::ElemId;
using vis_ansfwt::Lookup;
using vis_ansfwt::NodeId;

// Face and edge node lists hold at most this many nodes.
constexpr int kFaceNodes = 32;

// Stays 0 when the grid function has no kind for the node, which callers treat as a node not to
// write.
int NodeKind(vis_ANSFwt* p, int index)
{
  int kind = 0;
  vis_GridFunNodeAssoc(p->gridfun, 0, 1, &index, &kind);
  return kind;
}

// The restraints, loads and initial values on nodes the deck writes no N command for
// (scalar points), left out: counted by the pass that meets them.
struct OffDeck : vis_fwt::Said {
  explicit OffDeck(const char* what) : Said(what) {}
  // Whether node index is one the deck writes; a scalar point is counted.
  bool Written(vis_ANSFwt* p, int index)
  {
    const int kind = NodeKind(p, index);
    // Only scalar points are counted. A node of kind 0 is passed over silently, so the report
    // lists nothing but points that really exist in the model.
    if (kind == 2) Add(NodeId(p, index));
    return kind != 0 && kind != 2;
  }
};

// The association types used here are 0 for the feature, 12 for the sub-feature and 25 for the
// planar kind. The value is 0 when nothing is stored.
int ElemAssoc(vis_ANSFwt* p, int type, int index)
{
  int value = 0;
  vis_GridFunElemAssoc(p->gridfun, type, 1, &index, &value);
  return value;
}

// The local triad of a node's own system at the node, false for a node without one.
bool NodeTriad(vis_ANSFwt* p, int index, double triad[9])
{
  int csid = 0;
  vis_GridFunNodeAssoc(p->gridfun, 4, 1, &index, &csid);
  vis_CoordSys* cs = static_cast<vis_CoordSys*>(Lookup(p->csys, csid));
  // The triad is left unset in this case, so callers must look at the result before using it.
  if (!cs) return false;
  double x[3];
  vis_GridFunCoordsdv(p->gridfun, 1, &index, x);
  vis_CoordSysToLocaldv(cs, x, triad);
  return true;
}

// What the load writers need to know of one element, in kit codes; index is the position in the
// model and id the number printed in the deck.
struct Element {
  int index = 0, id = 0, feature = 0, sub = 0, planar = 0;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
};

// An element the element pass left out of the file (no type of its own): a surface or body
// load naming it would name an element the solver does not know.
bool LeftOut(vis_ANSFwt* p, int e)
{
  // Without a connectivity or a type map there is nothing to judge by, and the element counts as
  // written.
  return p->connect && p->elemtypes && vis_ansfwt::ElemType(p, e) == 0;
}

Element ElementOf(vis_ANSFwt* p, int e)
{
  Element el;
  el.index = e;
  el.id = ElemId(p, e);
  el.feature = ElemAssoc(p, 0, e);
  el.sub = ElemAssoc(p, 12, e);
  el.planar = ElemAssoc(p, 25, e);
  vis_GridFunTopology(p->gridfun, e, &el.shape, &el.maxi, &el.maxj, &el.maxk);
  // An order of 0 is taken as 2, two nodes along an edge, so that the type choice and the tests
  // for quadratic elements see a linear one.
  if (el.maxi == 0) el.maxi = 2;
  return el;
}

// Corner count of an element face or edge.
int FaceCorners(vis_ANSFwt* p, int kind, int e, int k, int* shape, int* maxi, int* maxj)
{
  *shape = *maxi = *maxj = 0;
  vis_GridFunElemTopo(p->gridfun, kind, e, k, shape, maxi, maxj);
  // Shapes other than line, triangle and quadrilateral count as one corner, so a caller has at
  // least one value to print.
  return *shape == 2 ? 3 : *shape == 3 ? 4 : *shape == 1 ? 2 : 1;
}

// The ANSYS face of a solid's kit face or edge by the kit's own numbering: a quadratic
// triangle's edges and a quadratic tetrahedron's faces by their exception rows.
int SolidFace(const Element& el, int kind, int k)
{
  const bool quadraticTriangle = el.shape == 2 && el.maxi == 3 && kind == 2;
  const bool quadraticTet = el.shape == 4 && el.maxi == 3 && kind == 3;
  // Remains 0 if the tables have no row for the face; the callers then drop the load rather than
  // name face 0.
  int f = 0;
  vis_ANSElemKitFaceNumber(el.shape, kind, quadraticTriangle || quadraticTet, k, &f);
  return f;
}

// Calls visit(element, face) for every loaded face or edge of the load type, in element
// and face order, for elements of non-zero feature.
template <class Visit>
void EachLoaded(vis_ANSFwt* p, vis_LCase* lc, int kind, int type, Visit visit)
{
  int max = 0;
  vis_LCaseDistMax(lc, kind, type, &max);
  for (int e = 1; e <= max; ++e) {
    int flags = 0;
    vis_LCaseDistFlag(lc, kind, e, type, &flags);
    // Tested before ElementOf, which makes several queries, so unloaded elements cost little.
    if (flags == 0) continue;
    const Element el = ElementOf(p, e);
    if (el.feature == 0) continue;
    // Tractions become nodal forces, which stand without the element.
    if (type != 1 && LeftOut(p, e)) continue;
    // Bit k - 1 stands for face or edge k, so flags of 5 visits 1 and 3. The unsigned shift keeps
    // bit 31 well defined.
    for (int k = 1; k <= 32; ++k)
      if (unsigned(flags) & (1u << (k - 1))) visit(el, k);
  }
}

std::vector<double> DistValues(vis_LCase* lc, int kind, int e, int k, int type, int per)
{
  // Room for every node of the largest face, per components each, doubled for the two parts of a
  // complex case: a traction gets 32 * 3 * 2 = 192 entries. Unfilled entries read as zero.
  std::vector<double> v(size_t(kFaceNodes * per * 2), 0.0);
  vis_LCaseDistdv(lc, kind, e, k, type, 0, v.data());
  return v;
}

// Type 7 serves as a common flag for a node with a force or a moment; types 1 and 2 then give the
// two vectors, three components each.
void WriteForces(vis_ANSFwt* p, FILE* f, vis_LCase* lc, OffDeck* off)
{
  int max = 0;
  vis_LCaseConcMax(lc, 7, &max);
  static const char* const labels[2][3] = {{"FX", "FY", "FZ"}, {"MX", "MY", "MZ"}};
  for (int i = 1; i <= max; ++i) {
    int flag = 0;
    vis_LCaseConcFlag(lc, i, 7, &flag);
    if (!flag || !off->Written(p, i)) continue;
    const int n = NodeId(p, i);
    double triad[9];
    const bool rotated = NodeTriad(p, i, triad);
    for (int type = 1; type <= 2; ++type) {
      int has = 0;
      vis_LCaseConcFlag(lc, i, type, &has);
      double v[6] = {0, 0, 0, 0, 0, 0};
      if (has) vis_LCaseConcdv(lc, i, type, v);
      double local[3] = {v[0], v[1], v[2]};
      // F commands act along the node's own axes, so the global vector is projected on the rows of
      // the triad. With rows (0,1,0), (-1,0,0), (0,0,1), a force (10,0,0) becomes (0,-10,0) and
      // gives a single FY line.
      if (rotated)
        for (int r = 0; r < 3; ++r)
          local[r] = triad[3 * r] * v[0] + triad[3 * r + 1] * v[1] + triad[3 * r + 2] * v[2];
      for (int c = 0; c < 3; ++c) {
        if (local[c] == 0.0) continue;
        Print(f, "F,%d,%s", n, labels[type - 1][c]);
        vis_ANSFwtWriteValue(f, 1, local[c], 1);
      }
    }
  }
}

// Nodes of a concentrated scalar load type: calls visit(node id, value).
template <class Visit>
void EachScalar(vis_ANSFwt* p, vis_LCase* lc, int type, OffDeck* off, Visit visit)
{
  // Scalar points are counted in the caller's OffDeck, so one report covers several load types.
  // Only the first part of a complex value reaches visit.
  int max = 0;
  vis_LCaseConcMax(lc, type, &max);
  for (int i = 1; i <= max; ++i) {
    int flag = 0;
    vis_LCaseConcFlag(lc, i, type, &flag);
    if (!flag || !off->Written(p, i)) continue;
    double v[2] = {0, 0};
    vis_LCaseConcdv(lc, i, type, v);
    visit(NodeId(p, i), v[0]);
  }
}

void WritePressures(vis_ANSFwt* p, FILE* f, vis_LCase* lc, int physics)
{
  EachLoaded(p, lc, 3, 2, [&](const Element& el, int k) {
    char name[16];
    int type = 0, form = 0, keyopt[VIS_ANSELEM_KEYOPTS];
    // The element type is chosen afresh from the same traits, without a property, because the face
    // numbering and the degenerate form both depend on it.
    vis_ANSElemTypeChoose(physics, el.feature, el.sub, el.planar, el.shape, el.maxi, nullptr, name,
                          &type, keyopt);
    if (type == 0) return;
    vis_ANSElemFormFind(el.shape, el.maxi, el.maxj, el.maxk, type, &form);
    std::vector<double> kit = DistValues(lc, 3, el.index, k, 2, 1);
    int kind = 3, face = 0;
    // In this direction kind and k are inputs and face is the result.
    vis_ANSElemFaceMap(1, type, form, &face, &kind, &k);
    // A kit face the tables do not map has no ANSYS face: a line on face 0 would be refused.
    if (face == 0 && el.feature == 1) return;
    std::vector<double> ansys(kit.size(), 0.0);
    // Corner values come in kit order, while SFE expects them in the order of the ANSYS face,
    // which also differs for a degenerate form.
    vis_ANSElemFaceDoubles(1, type, form, 3, k, 1, ansys.data(), kit.data());
    int fshape, fmaxi, fmaxj;
    const int c = FaceCorners(p, 3, el.index, k, &fshape, &fmaxi, &fmaxj);
    bool uniform = true;
    // Compares corners only; midside values are not part of an SFE line. Corners 5, 5, 5, 5 print
    // one value, which the solver spreads over the face, while 5, 5, 5, 6 print all four.
    for (int j = 1; j < c; ++j) uniform = uniform && ansys[size_t(j)] == ansys[0];
    // Solids use the mapped face number. Features 2 and 3 always load face 2 and feature 14 face
    // 1, whichever kit face carried the pressure; other features write no line.
    if (el.feature == 1)
      Print(f, "SFE,%d,%d,PRES,0", el.id, face);
    else if (el.feature == 2 || el.feature == 3)
      Print(f, "SFE,%d,2,PRES,0", el.id);
    else if (el.feature == 14)
      Print(f, "SFE,%d,1,PRES,0", el.id);
    else
      return;
    vis_ANSFwtWriteValues(f, 1, uniform ? 1 : c, ansys.data(), 1);
  });
  // Edge pressures are written for solids only, as one constant value taken from the first node of
  // the edge.
  EachLoaded(p, lc, 2, 2, [&](const Element& el, int k) {
    if (el.feature != 1) return;
    const int face = SolidFace(el, 2, k);
    if (face == 0) return;
    const std::vector<double> v = DistValues(lc, 2, el.index, k, 2, 1);
    Print(f, "SFE,%d,%d,PRES,0", el.id, face);
    vis_ANSFwtWriteValue(f, 1, v[0], 1);
  });
}

void WriteTractions(vis_ANSFwt* p, FILE* f, vis_LCase* lc)
{
  int max = 0;
  vis_LCaseDistMax(lc, 3, 1, &max);
  // Leaving early keeps the FCUM pair out of decks that have no tractions.
  if (max == 0) return;
  // Faces that meet share nodes, and WriteForces may already have loaded them. By default a second
  // F on the same label replaces the first; with ADD, 2.5 from each of two faces sums to 5.
  std::fputs("FCUM,ADD\n", f);
  static const char* const labels[3] = {"FX", "FY", "FZ"};
  EachLoaded(p, lc, 3, 1, [&](const Element& el, int k) {
    const std::vector<double> t = DistValues(lc, 3, el.index, k, 1, 3);
    // These elements take a pressure along a given direction, so the first node's vector is split
    // into size and unit direction: (3,0,4) prints 5 and then 0.6, 0, 0.8. A zero vector is not
    // divided.
    if (el.feature == 14 && el.sub == 6) {
      const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
      double dir[3] = {t[0], t[1], t[2]};
      if (length != 0.0)
        for (double& d : dir) d /= length;
      Print(f, "SFE,%d,%d,PRES,0", el.id, el.planar != 0 ? 4 : 5);
      vis_ANSFwtWriteValue(f, 1, length, 0);
      vis_ANSFwtWriteValues(f, 1, 3, dir, 1);
      return;
    }
    // Any other element takes the traction as the consistent nodal forces of its face.
    int n = 0, nodes[kFaceNodes];
    vis_GridFunElemCon(p->gridfun, 3, el.index, k, &n, nodes);
    if (n <= 0 || n > kFaceNodes) return;
    int shape, maxi, maxj;
    FaceCorners(p, 3, el.index, k, &shape, &maxi, &maxj);
    std::vector<double> xyz(size_t(3 * n)), force(size_t(3 * n), 0.0);
    vis_GridFunCoordsdv(p->gridfun, n, nodes, xyz.data());
    // Integrates the nodal tractions with the face's shape functions, so the forces of a uniform
    // traction add up to traction times area. A shape that is neither surface nor line leaves the
    // forces zero and prints nothing.
    if (shape == 2 || shape == 3)
      vis_SurfMassMult(shape, maxi, maxj, xyz.data(), 3, t.data(), force.data());
    else if (shape == 1)
      vis_LineMassMult(maxi, xyz.data(), 3, t.data(), force.data());
    for (int j = 0; j < n; ++j) {
      const int id = NodeId(p, nodes[j]);
      for (int c = 0; c < 3; ++c) {
        const double v = force[size_t(3 * j + c)];
        if (v == 0.0) continue;
        Print(f, "F,%d,%s", id, labels[c]);
        vis_ANSFwtWriteValue(f, 1, v, 1);
      }
    }
  });
  // Back to replacing, since the setting would otherwise stay on for the F lines of heat flows and
  // later steps.
  std::fputs("FCUM,REPL\n", f);
}

void WriteAcceleration(FILE* f, vis_LCase* lc)
{
  int flag = 0;
  vis_LCaseAccelFlag(lc, &flag);
  if (!flag) return;
  double g[3], centre[3], w[3], wdot[3];
  vis_LCaseAcceldv(lc, g, centre, w, wdot);
  if (g[0] != 0.0 || g[1] != 0.0 || g[2] != 0.0) {
    // The solver takes the acceleration of the frame: gravity with the opposite sign.
    const double accel[3] = {-g[0], -g[1], -g[2]};
    std::fputs("ACEL", f);
    vis_ANSFwtWriteValues(f, 1, 3, accel, 1);
  }
  // Written only for a non-zero rotation; the centre goes with it because CGOMGA turns about the
  // point that CGLOC sets.
  if (w[0] != 0.0 || w[1] != 0.0 || w[2] != 0.0) {
    std::fputs("CGLOC", f);
    vis_ANSFwtWriteValues(f, 1, 3, centre, 1);
    std::fputs("CGOMGA", f);
    vis_ANSFwtWriteValues(f, 1, 3, w, 1);
  }
}

// The face number of a thermal surface load line, -1 for features that carry none and for
// solid faces or edges that have no ANSYS face.
int ThermalFace(const Element& el, int kind, int k)
{
  if (el.feature == 1) {
    const int face = SolidFace(el, kind, k);
    // -1 marks no face in this function, so a solid's unmapped 0 is turned into it and callers
    // need a single test.
    return face != 0 ? face : -1;
  }
  if (kind == 3 && el.feature == 2) return 2;
  if (kind == 3 && el.feature == 14) return 1;
  return -1;
}

// Faces (kind 3) come before edges (kind 2) for both flux and convection. Each surface load is
// constant over its face, taken from the first node's values.
void WriteThermal(vis_ANSFwt* p, FILE* f, vis_LCase* lc)
{
  for (int kind : {3, 2}) {
    EachLoaded(p, lc, kind, 5, [&](const Element& el, int k) {
      const int face = ThermalFace(el, kind, k);
      if (face < 0) return;
      const std::vector<double> v = DistValues(lc, kind, el.index, k, 5, 1);
      // The comma after HFLUX and the one from WriteValue leave an empty field between them, so
      // the flux lands in the value field.
      Print(f, "SFE,%d,%d,HFLUX,", el.id, face);
      vis_ANSFwtWriteValue(f, 1, v[0], 1);
    });
  }
  for (int kind : {3, 2}) {
    EachLoaded(p, lc, kind, 6, [&](const Element& el, int k) {
      const int face = ThermalFace(el, kind, k);
      if (face < 0) return;
      const std::vector<double> v = DistValues(lc, kind, el.index, k, 6, 2);
      Print(f, "SFE,%d,%d,CONV,1", el.id, face);
      // The kit stores the bulk temperature first and the film coefficient second, whereas CONV
      // wants the coefficient under 1 and the temperature under 2; hence v[1] before v[0].
      vis_ANSFwtWriteValue(f, 1, v[1], 1);
      Print(f, "SFE,%d,%d,CONV,2", el.id, face);
      vis_ANSFwtWriteValue(f, 1, v[0], 1);
    });
  }
  int max = 0, maxnode = 0;
  vis_LCaseElemMax(lc, 2, &max);
  vis_GridFunMaxElemNode(p->gridfun, &maxnode);
  // One value per element node, a pair of parts in a complex case.
  std::vector<double> v(2 * size_t(std::max(maxnode, 1)), 0.0);
  for (int e = 1; e <= max; ++e) {
    int flag = 0;
    vis_LCaseElemFlag(lc, e, 2, &flag);
    if (!flag || ElemAssoc(p, 0, e) == 0 || LeftOut(p, e)) continue;
    vis_LCaseElemdv(lc, e, 2, v.data());
    Print(f, "BFE,%d,HGEN", ElemId(p, e));
    // Heat generation is given as one value for the whole element, that of its first node.
    vis_ANSFwtWriteValue(f, 1, v[0], 1);
  }
}

}  // namespace

extern "C" {

// Nodal forces go first so that tractions can add to them under FCUM,ADD. A case id missing from
// the table leaves only the heading. All nodal passes share one OffDeck, reported once at the end.
void vis_ANSFwtWriteLoads(vis_ANSFwt* p, FILE* f, int physics, int lid)
{
  if (!p->lcases) return;
  std::fputs("C***       Loads\n", f);
  vis_LCase* lc = static_cast<vis_LCase*>(Lookup(p->lcases, lid));
  if (!lc) return;
  OffDeck off(
      "nodal load(s) left out, on points the deck writes no node for (scalar points) "
      "(node ids)");
  WriteForces(p, f, lc, &off);
  // Nodal temperatures are body loads of a structural run only. A temperature of 0 is still
  // written, being a real value, unlike a heat flow of 0, which adds nothing.
  if (physics == 1)
    EachScalar(p, lc, 4, &off, [f](int n, double v) {
      Print(f, "BF,%d,TEMP", n);
      vis_ANSFwtWriteValue(f, 1, v, 1);
    });
  WritePressures(p, f, lc, physics);
  WriteTractions(p, f, lc);
  WriteAcceleration(f, lc);
  EachScalar(p, lc, 3, &off, [f](int n, double v) {
    if (v == 0.0) return;
    Print(f, "F,%d,HEAT", n);
    vis_ANSFwtWriteValue(f, 1, v, 1);
  });
  WriteThermal(p, f, lc);
  off.Report("vis_ANSFwtWriteModel");
}

// Type 1 holds displacements (tags 1 to 6) and temperatures (tag 7), type 2 velocities. The tags
// in use are looked up first, so a pass over the nodes is made only for quantities the case
// contains.
void vis_ANSFwtWriteInitial(vis_ANSFwt* p, FILE* f, int icid)
{
  if (!p->icases) return;
  std::fputs("C***       Initial Conditions\n", f);
  vis_ICase* ic = static_cast<vis_ICase*>(Lookup(p->icases, icid));
  if (!ic) return;
  bool displacements = false, temperatures = false, velocities = false;
  int ntags = 0, tags[32];
  vis_ICaseSPVUseTag(ic, 1, &ntags, tags);
  for (int k = 0; k < ntags; ++k) {
    if (tags[k] >= 1 && tags[k] <= 6) displacements = true;
    if (tags[k] == 7) temperatures = true;
  }
  vis_ICaseSPVUseTag(ic, 2, &ntags, tags);
  for (int k = 0; k < ntags; ++k)
    if (tags[k] >= 1 && tags[k] <= 6) velocities = true;
  int max1 = 0, max2 = 0;
  vis_ICaseSPVMax(ic, 1, &max1);
  vis_ICaseSPVMax(ic, 2, &max2);
  // Values of one node and type by tag 1..7, zeros where absent.
  auto values = [ic](int i, int type, double out[8]) {
    // Sorting the values by tag lets a displacement and a velocity of the same direction meet on
    // one IC line, whatever order the case lists them in.
    for (int k = 0; k < 8; ++k) out[k] = 0.0;
    int n = 0, t[32];
    double v[32];
    vis_ICaseSPVdv(ic, i, type, &n, t, v);
    for (int k = 0; k < n && k < 32; ++k)
      if (t[k] >= 1 && t[k] <= 7) out[t[k]] = v[k];
  };
  OffDeck off(
      "initial value(s) left out, on points the deck writes no node for (scalar "
      "points) (node ids)");
  // Temperatures go through their stored tags rather than the tag-sorted array, so an initial
  // temperature of 0 is written while an absent one is not.
  if (temperatures) {
    for (int i = 1; i <= max1; ++i) {
      if (!off.Written(p, i)) continue;
      int n = 0, t[32];
      double v[32];
      vis_ICaseSPVdv(ic, i, 1, &n, t, v);
      for (int k = 0; k < n && k < 32; ++k) {
        if (t[k] != 7) continue;
        Print(f, "IC,%d,%s", NodeId(p, i), "TEMP");
        vis_ANSFwtWriteValue(f, 1, v[k], 1);
      }
    }
  }
  if (displacements || velocities) {
    // Runs to the larger of the two limits, because a node may have a velocity without a
    // displacement or the reverse.
    for (int i = 1; i <= std::max(max1, max2); ++i) {
      if (!off.Written(p, i)) continue;
      double u[8], v[8];
      values(i, 1, u);
      values(i, 2, v);
      for (int d = 1; d <= 6; ++d) {
        if (u[d] == 0.0 && v[d] == 0.0) continue;
        Print(f, "IC,%d,%s", NodeId(p, i), DofName(d));
        // IC takes the displacement and then the velocity, so a zero displacement is still
        // printed: velocity 2 along x gives UX with 0 and then 2.
        vis_ANSFwtWriteValue(f, 1, u[d], 0);
        vis_ANSFwtWriteValue(f, 1, v[d], 1);
      }
    }
  }
  off.Report("vis_ANSFwtWriteModel");
}

// Each node's tags are split in two: prescribed values (kind 2) are printed at once, and fixed
// ones (kind 1) are collected so that they share a single D line. Other kinds write nothing.
void vis_ANSFwtWriteRestraints(vis_ANSFwt* p, FILE* f, int soltype, int physics, int rid)
{
  if (!p->rcases) return;
  std::fputs("C***       Restraints\n", f);
  vis_RCase* rc = static_cast<vis_RCase*>(Lookup(p->rcases, rid));
  if (!rc) return;
  // The number of freedoms that makes a node fully fixed: six displacements and rotations in a
  // structural run, one temperature in a thermal run.
  const int all = physics == 1 ? 6 : 1;
  int max = 0;
  vis_RCaseSPCMax(rc, &max);
  OffDeck off(
      "restraint(s) left out, on points the deck writes no node for (scalar points) "
      "(node ids)");
  for (int i = 1; i <= max; ++i) {
    int ntags = 0, tags[32];
    vis_RCaseSPCTag(rc, i, &ntags, tags);
    // The tag count is tested first, so a scalar point without restraints is not reported as left
    // out.
    if (ntags == 0 || !off.Written(p, i)) continue;
    const int n = NodeId(p, i);
    std::vector<int> fixed;
    for (int k = 0; k < ntags && k < 32; ++k) {
      int kind = 0, master = 0;
      double value[2] = {0, 0};
      vis_RCaseSPCdv(rc, i, tags[k], &kind, value, &master);
      if (kind == 2) {
        // In a substructure step a kind 2 freedom becomes a master freedom, which has no value of
        // its own to print.
        if (soltype == 5) {
          Print(f, "M,%d,%s\n", n, DofName(tags[k]));
        } else {
          Print(f, "D,%d,%s", n, DofName(tags[k]));
          vis_ANSFwtWriteValue(f, 1, value[0], 1);
        }
      } else if (kind == 1) {
        fixed.push_back(tags[k]);
      }
    }
    if (fixed.empty()) continue;
    if (int(fixed.size()) == all) {
      Print(f, "D,%d,ALL,0.\n", n);
    } else if (fixed.size() == 1) {
      Print(f, "D,%d,%s,0.\n", n, DofName(fixed[0]));
    } else {
      // Further labels belong after the second value and the node range, so those three fields
      // stay empty: node 12 with tags 1, 2 and 3 gives "D,12,UX,0.,,,,UY,UZ".
      Print(f, "D,%d,%s,0.,,,", n, DofName(fixed[0]));
      for (size_t k = 1; k < fixed.size(); ++k) Print(f, ",%s", DofName(fixed[k]));
      std::fputc('\n', f);
    }
  }
  off.Report("vis_ANSFwtWriteModel");
}

// Each equation keeps its index in the case as its CE number, so skipped entries leave gaps.
// WriteSolution deletes the previous equations before a new case is written.
void vis_ANSFwtWriteMPC(vis_ANSFwt* p, FILE* f, int mid)
{
  vis_MCase* mc = static_cast<vis_MCase*>(Lookup(p->mcases, mid));
  if (!mc) return;
  std::fputs("C***       Linear multi-point constraints\n", f);
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  // The longest equation sets the size of the buffers, which all the equations share; at least one
  // entry keeps them usable for an empty case.
  const size_t room = size_t(std::max(maxterms, 1));
  std::vector<int> nodes(room), tags(room);
  std::vector<double> coefs(room);
  for (int k = 1; k <= maxindex; ++k) {
    int nterms = 0, type = 0;
    vis_MCaseNum(mc, k, &nterms);
    // Empty equations, and any longer than the announced maximum that the buffers were sized for,
    // are passed over before the terms are read.
    if (nterms <= 0 || size_t(nterms) > room) continue;
    vis_MCaseType(mc, k, &type);
    if (type != 1) continue;
    double rhs = 0.0;
    vis_MCaseMPCdv(mc, k, &nterms, nodes.data(), tags.data(), coefs.data(), &rhs);
    for (int t = 0; t < nterms; ++t) {
      // A CE line holds three terms. Longer equations go on in further lines that repeat the same
      // number and constant, which the solver joins into one equation: 5 terms give a line of 3
      // and a line of 2.
      if (t % 3 == 0) {
        Print(f, "CE,%d", k);
        vis_ANSFwtWriteValue(f, 1, rhs, 0);
        std::fputc(',', f);
      }
      Print(f, "%d,%s", NodeId(p, nodes[size_t(t)]), DofName(tags[size_t(t)]));
      vis_ANSFwtWriteValue(f, 1, coefs[size_t(t)], 0);
      const bool last = t == nterms - 1;
      if (!last) std::fputc(',', f);
      // Ends the line after its third term or after the last term of all, so an equation of
      // exactly 3 terms gets one line end, not two.
      if (last || t % 3 == 2) std::fputc('\n', f);
    }
  }
}

}  // extern "C"
