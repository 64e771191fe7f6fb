// The load sets of an input deck as kit load cases, and the element face or
// edge two nodes designate.
#include "vdm/vdm_NASFilLoad.h"

#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Collects the load records of a deck per set and turns each set into a load case once the model
// is complete. While cards are read, vdm_NASFil_AddLoad appends records to a list kept in
// p->lcases under the set id. vdm_NASFil_LoadCases then swaps these lists for load cases in the
// same table, passing the records one by one through NasLoadConvert, and ends with the LOAD
// combinations, which need the finished cases. What the table's pointers point to therefore
// depends on the phase, and adding records must come before the conversion.
// vdm_NASFil_FaceFromNodes keeps no state and can be called on its own.
static_assert(sizeof(vdm_NASFilLoad) == 80, "the load record is 80 bytes");

namespace {

constexpr double kNasLoadTwoPi = 6.283185307179586;
// The type codes are numbered separately for each family of load call, so a code must not move
// between them: 2 is a moment on a node, a pressure on a face or edge, and heat generation in an
// element.
constexpr int kNasLoadForce = 1, kNasLoadMoment = 2, kNasLoadHeat = 3, kNasLoadTemp = 4;
constexpr int kNasLoadTraction = 1, kNasLoadPressure = 2, kNasLoadFlux = 5, kNasLoadDistMoment = 7;
constexpr int kNasLoadHeatGen = 2;

// What a conversion needs of the model.
struct NasLoadModel {
  // Both pointers are borrowed: the model only reads p and fills lc, and frees neither.
  vdm_NASFil* p;
  vis_LCase* lc;

  // Turns a grid id into a 1-based node index. The result is 0 for a blank or negative id, and
  // callers pass that 0 on rather than stopping.
  int Node(int gid) const
  {
    int index = 0;
    if (gid > 0) vis_IdTranIndex(p->nodeids, gid, &index);
    return index;
  }
  // Boundary surfaces have an id table of their own, so the caller must say which of the two
  // tables the card's element id refers to.
  int Elem(int eid, bool boundary) const
  {
    int index = 0;
    if (eid > 0) vis_IdTranIndex(boundary ? p->auxelemids : p->elemids, eid, &index);
    return index;
  }
  // Coordinates in single precision; the origin for no node.
  void Coords(int index, double x[3]) const
  {
    float f[3] = {0.0f, 0.0f, 0.0f};
    if (index > 0 && index <= p->frame.numnode) vis_ConnectCoords(p->connect, 1, &index, f);
    for (int k = 0; k < 3; ++k) x[k] = f[k];
  }
  // A vector given in system cid (at point x) in the basic system.
  void ToBasic(int cid, const double x[3], double v[3]) const
  {
    // System 0 is the basic system, so the vector is already right. An id that is not in the table
    // also leaves v as given.
    if (!cid) return;
    void* data = nullptr;
    vsy_HashTableLookup(p->csys, cid, &data);
    if (!data) return;
    double r[9];
    vis_CoordSysToLocaldv(static_cast<vis_CoordSys*>(data), x, r);
    double g[3] = {0.0, 0.0, 0.0};
    // The matrix is applied transposed: component k of v multiplies row k of r, so the rows act as
    // the local axes. With row 0 equal to (0, 1, 0), a local vector (5, 0, 0) becomes (0, 5, 0).
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) g[j] += v[k] * r[3 * k + j];
    for (int j = 0; j < 3; ++j) v[j] = g[j];
  }
};

void NasLoadUnit(double v[3])
{
  // A zero vector is left at zero instead of being divided by its length, so two coincident grids
  // give a zero load and not NaN.
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n == 0.0) return;
  for (int k = 0; k < 3; ++k) v[k] /= n;
}

void NasLoadVecAt(const NasLoadModel& m, int gid, double x[3])
{
  m.Coords(m.Node(gid), x);
}

void NasLoadConcentrated(const NasLoadModel& m, const vdm_NASFilLoad& r, int type)
{
  // Kinds 0 and 3 carry the load vector itself, while the others carry a magnitude in vec[0] and
  // take the direction from grids. Kinds 1 and 4 point from the first grid to the second; kinds 2
  // and 5 use the cross product of the lines G1-G2 and G3-G4.
  const int node = m.Node(r.id);
  double v[3] = {r.vec[0], r.vec[1], r.vec[2]};
  if (r.kind == 0 || r.kind == 3) {
    double at[3];
    // The system is evaluated at the loaded node, because the axes of a cylindrical or spherical
    // system turn with position.
    m.Coords(node, at);
    m.ToBasic(r.cid, at, v);
  } else {
    double a[3], b[3], d[3];
    NasLoadVecAt(m, r.grids[0], a);
    NasLoadVecAt(m, r.grids[1], b);
    for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k];
    if (r.kind == 2 || r.kind == 5) {
      double c[3], e[3], f[3];
      NasLoadVecAt(m, r.grids[2], c);
      NasLoadVecAt(m, r.grids[3], e);
      for (int k = 0; k < 3; ++k) f[k] = e[k] - c[k];
      const double x[3] = {d[1] * f[2] - d[2] * f[1], d[2] * f[0] - d[0] * f[2],
                           d[0] * f[1] - d[1] * f[0]};
      for (int k = 0; k < 3; ++k) d[k] = x[k];
    }
    // The direction is normalized first so that the distance between the grids does not scale the
    // load.
    NasLoadUnit(d);
    for (int k = 0; k < 3; ++k) v[k] = d[k] * r.vec[0];
  }
  vis_LCaseAddConcdv(m.lc, node, type, v);
}

void NasLoadAccel(const NasLoadModel& m, const vdm_NASFilLoad& r)
{
  double grav[3], cent[3], w[3], wdot[3];
  // The present values are read back first because the setter takes all four vectors at once. A
  // GRAV record changes only grav, and an RFORCE record only the centre and the two rotation
  // vectors, so both can stand in one set.
  vis_LCaseAcceldv(m.lc, grav, cent, w, wdot);
  const double origin[3] = {0.0, 0.0, 0.0};
  double v[3] = {r.vec[0], r.vec[1], r.vec[2]};
  if (r.kind == 6) {
    m.ToBasic(r.cid, origin, v);
    for (int k = 0; k < 3; ++k) grav[k] = v[k];
  } else {
    m.Coords(m.Node(r.id), cent);
    m.ToBasic(r.cid, cent, v);
    for (int k = 0; k < 3; ++k) {
      // The card gives revolutions, the load case takes radians: a rate of 10 about (0, 0, 1)
      // gives w = (0, 0, 62.83).
      w[k] = kNasLoadTwoPi * r.val[0] * v[k];
      wdot[k] = kNasLoadTwoPi * r.val[1] * v[k];
    }
  }
  vis_LCaseSetAcceldv(m.lc, grav, cent, w, wdot);
}

// PLOAD: the pressure on three or four grids as nodal forces.
void NasLoadPLOAD(const NasLoadModel& m, const vdm_NASFilLoad& r)
{
  int nodes[4];
  double x[4][3];
  for (int k = 0; k < 4; ++k) {
    nodes[k] = m.Node(r.grids[k]);
    m.Coords(nodes[k], x[k]);
  }
  // The fourth grid counts only if the card names it and the model has it; otherwise the first
  // three form a triangle.
  const bool quad = r.grids[3] != 0 && nodes[3] != 0;
  static const int tri[1][3] = {{0, 1, 2}};
  // The four triangles are the two splits of the quadrilateral along its two diagonals. They cover
  // it twice, which treats the corners alike, also on a warped surface. Each keeps the cyclic
  // order of the grids, so the normals point the same way.
  static const int quads[4][3] = {{0, 1, 2}, {2, 3, 0}, {1, 2, 3}, {3, 0, 1}};
  const int(*tris)[3] = quad ? quads : tri;
  const int count = quad ? 4 : 1;
  double sums[4][3] = {};
  for (int t = 0; t < count; ++t) {
    const double* a = x[tris[t][0]];
    const double* b = x[tris[t][1]];
    const double* c = x[tris[t][2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    // The cross product is twice the triangle's area, so a sixth of it per corner is a third of
    // the pressure force.
    for (int corner = 0; corner < 3; ++corner)
      for (int k = 0; k < 3; ++k) sums[tris[t][corner]][k] += n[k] * r.val[0] / 6.0;
  }
  // Halves the double cover. For a unit square with pressure 12, each triangle gives 2 to each of
  // its corners; a grid lies in three triangles and sums to 6, halved to 3, and the four grids
  // together carry 12.
  const double scale = quad ? 0.5 : 1.0;
  for (int c = 0; c < (quad ? 4 : 3); ++c) {
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = sums[c][k] * scale;
    vis_LCaseAddConcdv(m.lc, nodes[c], kNasLoadForce, f);
  }
}

// Topology and node indices of one element. The defaults, shape 0 with no nodes, stand for an
// element that was not found.
struct NasLoadTopo {
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, count = 0;
  std::vector<int> nodes;
};

NasLoadTopo NasLoadElement(const NasLoadModel& m, int index)
{
  NasLoadTopo t;
  // An index outside the model returns the empty topology. Shape 0 has no edges or faces to
  // search, so callers then keep their default side number.
  if (index < 1 || index > m.p->frame.numelem) return t;
  vis_ConnectTopology(m.p->connect, index, &t.shape, &t.maxi, &t.maxj, &t.maxk);
  vis_ConnectElemNodeSize(m.p->connect, index, &t.count);
  if (t.count < 1) return t;
  t.nodes.resize(size_t(t.count));
  vis_ConnectElemNode(m.p->connect, index, &t.count, t.nodes.data());
  return t;
}

// Corner values of one face (or edge) as distributed load values of every
// node of it: the corners given, the others interpolated.
void NasLoadCorners(const NasLoadModel& m, int enttype, int elem, int no, int type,
                    const double* corner)
{
  vis_LCaseAddDistCorndv(m.lc, enttype, elem, no, type, corner);
}

void NasLoadPLOAD1(const NasLoadModel& m, const vdm_NASFilLoad& r)
{
  const int dir = r.cid;
  // Other direction codes add nothing.
  if (dir < 1 || dir > 6) return;
  const int type = dir <= 3 ? kNasLoadTraction : kNasLoadDistMoment;
  // Codes 1-3 and 4-6 both map to axes 0-2. Direction 5 is a distributed moment about axis 1, so
  // P1 goes to v[1] and P2 to v[4].
  const int axis = (dir - 1) % 3;
  double v[6] = {};
  v[axis] = r.val[1];
  v[3 + axis] = r.val[3];
  NasLoadCorners(m, SYS_EDGE, m.Elem(r.eid, false), 1, type, v);
}

void NasLoadPLOAD4(const NasLoadModel& m, const vdm_NASFilLoad& r)
{
  const int elem = m.Elem(r.eid, false);
  const NasLoadTopo t = NasLoadElement(m, elem);
  int faces = 0;
  vis_ShapeNumFace(t.shape, t.count, &faces);
  // A shape with at most one face is a shell or less: its face is number 1 and the grids on the
  // card are not needed to find it. Solids search for the face by G1 and G3 or G4.
  const bool single = faces <= 1;
  int no = 1;
  if (!single)
    vdm_NASFil_FaceFromNodes(m.Node(r.id), m.Node(r.aux), SYS_FACE, t.shape, t.maxi, t.maxj, t.maxk,
                             t.nodes.data(), &no);
  int fshape = 0, fi = 0, fj = 0;
  if (single)
    fshape = t.shape;
  else
    vis_ShapeFaceTopology(t.shape, t.maxi, t.maxj, t.maxk, no - 1, &fshape, &fi, &fj);
  // Corner count by shape number, from 1 for a point to 8 for a hexahedron. The loops below also
  // stop at 4, the number of pressures on the card.
  static const int kCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
  const int corners = fshape >= 0 && fshape <= 7 ? kCorners[fshape] : 4;
  double dir[3] = {r.vec[0], r.vec[1], r.vec[2]};
  // Without a direction the load is a pressure normal to the face, with its sign turned for a
  // single-face element. With one, each corner value becomes a traction along the unit vector, so
  // the vector's length does not matter.
  if (dir[0] == 0.0 && dir[1] == 0.0 && dir[2] == 0.0) {
    double v[8] = {};
    for (int c = 0; c < corners && c < 4; ++c) v[c] = single ? -r.val[c] : r.val[c];
    return NasLoadCorners(m, SYS_FACE, elem, no, kNasLoadPressure, v);
  }
  NasLoadUnit(dir);
  double v[24] = {};
  for (int c = 0; c < corners && c < 4; ++c)
    for (int k = 0; k < 3; ++k) v[3 * c + k] = r.val[c] * dir[k];
  NasLoadCorners(m, SYS_FACE, elem, no, kNasLoadTraction, v);
}

void NasLoadPLOADX1(const NasLoadModel& m, const vdm_NASFilLoad& r)
{
  const int elem = m.Elem(r.eid, false);
  const NasLoadTopo t = NasLoadElement(m, elem);
  // Edge 1 stands unless the search finds the edge whose ends are the two grids, in either order.
  int no = 1;
  vdm_NASFil_FaceFromNodes(m.Node(r.id), m.Node(r.aux), SYS_EDGE, t.shape, t.maxi, t.maxj, t.maxk,
                           t.nodes.data(), &no);
  const double v[2] = {r.val[1], r.val[0]};
  NasLoadCorners(m, SYS_EDGE, elem, no, kNasLoadPressure, v);
}

// Values of the surface's grids in the card's order on face (or edge) 1 of
// its element. The k-th grid is the element's k-th node (a thickened surface
// lists its grids twice), while face 1 lists its nodes in the kit's face
// order, which for the thickened solids runs the other way round: each face
// node takes the value of the grid it is.
void NasLoadSurface(const NasLoadModel& m, int elem, bool boundary, int type, const double v8[8])
{
  const NasLoadTopo t = NasLoadElement(m, elem);
  // A boundary surface is loaded on an edge when the model is two-dimensional or the surface
  // itself is registered as a quadrilateral, which is a thickened line.
  const int enttype = (boundary && (m.p->dimension == 2 || t.shape == 3)) ? SYS_EDGE : SYS_FACE;
  double v[64] = {};
  int n = 0, face[64] = {};
  if (t.count > 0 && t.count <= 64) vis_ConnectElemCon(m.p->connect, enttype, elem, 1, &n, face);
  if (n < 1 || n > 64) {
    // Without a usable node list for the side, the values go out in the card's order.
    for (int k = 0; k < 8; ++k) v[k] = v8[k];
  } else {
    for (int j = 0; j < n; ++j) {
      // The first occurrence is the grid's place on the card, even though a thickened surface
      // repeats it. For element nodes 11, 12, 13, 11, 12, 13 and face nodes 11, 13, 12 the places
      // are 0, 2, 1, so the second face node takes the third value. Places past the eight card
      // values leave 0.
      const int first = int(std::find(t.nodes.begin(), t.nodes.end(), face[j]) - t.nodes.begin());
      if (first < 8) v[j] = v8[first];
    }
  }
  vis_LCaseAddDistdv(m.lc, enttype, elem, 1, type, v);
}

void NasLoadConvert(const NasLoadModel& m, const vdm_NASFilLoad& r)
{
  switch (r.kind) {
    case 0:
    case 1:
    case 2:
      return NasLoadConcentrated(m, r, kNasLoadForce);
    case 3:
    case 4:
    case 5:
      return NasLoadConcentrated(m, r, kNasLoadMoment);
    case 6:
    case 7:
      return NasLoadAccel(m, r);
    case 8:
      return NasLoadPLOAD(m, r);
    case 9:
      return NasLoadPLOAD1(m, r);
    case 10: {
      double v[8];
      for (double& x : v) x = r.val[0];
      return NasLoadSurface(m, m.Elem(r.eid, false), false, kNasLoadPressure, v);
    }
    case 11:
      return NasLoadPLOAD4(m, r);
    case 12:
      return NasLoadPLOADX1(m, r);
    case 13: {
      const double t = r.val[0];
      // Node indices run from 1, as 0 means no node.
      for (int i = 1; i <= m.p->frame.numnode; ++i) vis_LCaseSetConcdv(m.lc, i, kNasLoadTemp, &t);
      return;
    }
    case 14: {
      const double t = r.val[0];
      return vis_LCaseSetConcdv(m.lc, m.Node(r.id), kNasLoadTemp, &t);
    }
    case 15:
    case 16:
    case 17: {
      double v[8];
      // Only QBDY2 has a value per grid; the other two flux cards spread their single value over
      // the surface.
      for (int k = 0; k < 8; ++k) v[k] = r.kind == 16 ? r.val[k] : r.val[0];
      return NasLoadSurface(m, m.Elem(r.eid, true), true, kNasLoadFlux, v);
    }
    case 18: {
      const int elem = m.Elem(r.eid, false);
      const NasLoadTopo t = NasLoadElement(m, elem);
      // The heat generation is uniform, so one value fills the whole buffer, which has at least 27
      // entries and grows with elements of more nodes.
      std::vector<double> v(size_t(t.count > 27 ? t.count : 27), double(r.val[0]));
      return vis_LCaseAddElemdv(m.lc, elem, kNasLoadHeatGen, v.data());
    }
    case 19: {
      const double q = r.vec[0];
      return vis_LCaseAddConcdv(m.lc, m.Node(r.id), kNasLoadHeat, &q);
    }
    default:
      return;
  }
}

// The local positions of an edge or face; n 0 outside the shape.
void NasLoadSide(int enttype, int shape, int maxi, int maxj, int maxk, int no, int* n, int* pos)
{
  *n = 0;
  // Here no counts from 0, while the side numbers handed to the load case count from 1.
  if (enttype == SYS_EDGE)
    vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, no, n, pos);
  else
    vis_ShapeFaceCorners(shape, maxi, maxj, maxk, no, n, pos);
}

// LOAD: each card's load case (made when absent) gets S * Si times the
// loads of each set Li it lists, once less for itself; a factor that is not
// a real, or a set id that is not an integer, ends the card.
// A factor of a captured LOAD card, written as a real or an integer.
bool NasLoadFactor(const vdm_NASFilCard* card, int field, double* value)
{
  // Field type 1 is an integer and 4 a real. On any other type value is left untouched, so the
  // caller's initial 0 remains.
  const int type = vdm_NASFil_CardFieldType(card, field);
  if (type != 1 && type != 4) return false;
  char text[17];
  int ivalue = 0;
  vdm_NASFil_CardField(card, field, text, &ivalue, value);
  if (type == 1) *value = ivalue;
  return true;
}

int NasLoadCombinations(vdm_NASFil* p)
{
  int pos = -1;
  while (const vdm_NASFilCard* card = vdm_NASFil_NextCard(p, 3, &pos)) {
    const int n = vdm_NASFil_CardNumFields(card);
    // A card without an integer set id, or with nothing after it, is skipped and the next one is
    // read.
    if (n < 2 || vdm_NASFil_CardFieldType(card, 0) != 1) continue;
    char text[17];
    int id = 0;
    double s = 0.0, dvalue = 0.0;
    vdm_NASFil_CardField(card, 0, text, &id, &dvalue);
    void* data = nullptr;
    vsy_HashTableLookup(p->lcases, id, &data);
    auto* target = static_cast<vis_LCase*>(data);
    // A case that exists already keeps its loads and the listed ones are added to them. A new one
    // is entered at once, so that later LOAD cards can list it.
    if (!target) {
      target = vis_LCaseBegin();
      if (!target) return SYS_ERROR_MEMORY;
      vis_LCaseSetObject(target, VIS_GRIDFUN, p->gridfun);
      vis_LCaseSetId(target, id);
      vsy_HashTableInsert(p->lcases, id, target);
    }
    // factors written as integers ("2" for "2.") are the same numbers: taken
    // as reals, they neither scale the set by 0 nor end the card
    NasLoadFactor(card, 1, &s);
    // Factor and set id come in pairs from field 2 on. With six fields f takes 2 and 4; a last
    // factor without a set id is not used.
    for (int f = 2; f + 1 < n; f += 2) {
      double si = 0.0;
      if (!NasLoadFactor(card, f, &si) || vdm_NASFil_CardFieldType(card, f + 1) != 1) break;
      int li = 0;
      vdm_NASFil_CardField(card, f + 1, text, &li, &dvalue);
      void* source = nullptr;
      vsy_HashTableLookup(p->lcases, li, &source);
      // A listed set that has no case is passed over, and the remaining pairs still count.
      if (!source) continue;
      auto* from = static_cast<vis_LCase*>(source);
      const bool self = from == target;
      // a set that lists itself adds a copy of what it holds
      vis_LCase* copy = self ? vis_LCaseBegin() : nullptr;
      if (self && !copy) return SYS_ERROR_MEMORY;
      if (copy) {
        vis_LCaseSetObject(copy, VIS_GRIDFUN, p->gridfun);
        vis_LCaseAdd(copy, target);
      }
      // the receiving case scales what is added to it
      vis_LCaseSetParamd(target, 1, s * si - (self ? 1.0 : 0.0));
      vis_LCaseAdd(target, copy ? copy : from);
      // The factor belongs to the receiving case and would stay in force, so it goes back to 1
      // after each addition.
      vis_LCaseSetParamd(target, 1, 1.0);
      vis_LCaseEnd(copy);
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// Must not be called after vdm_NASFil_LoadCases: the table then holds load cases, and the cast to
// a list below would be wrong.
int vdm_NASFil_AddLoad(vdm_NASFil* p, int sid, const vdm_NASFilLoad* load)
{
  void* data = nullptr;
  vsy_HashTableLookup(p->lcases, sid, &data);
  auto* list = static_cast<vsy_Concat*>(data);
  if (!list) {
    list = vsy_ConcatBegin();
    if (!list) return SYS_ERROR_MEMORY;
    // Until the table has taken the list nothing else refers to it, so it is freed here on
    // failure.
    if (!vsy_hashtable::Enter(p->lcases, sid, list)) {
      vsy_ConcatEnd(list);
      return SYS_ERROR_MEMORY;
    }
  }
  vsy_ConcatAdd(list, int(sizeof *load), load);
  return vsy_ConcatError(list) ? SYS_ERROR_MEMORY : 0;
}

int vdm_NASFil_LoadCases(vdm_NASFil* p)
{
  int count = 0;
  vsy_HashTableCount(p->lcases, &count);
  std::vector<int> keys;
  std::vector<vsy_Concat*> lists;
  int key = 0;
  void* data = nullptr;
  // Keys and lists are copied out before the table is cleared, because the cases go back in under
  // the same keys. From then on the local vector holds the only pointers to the lists.
  vsy_HashTableInitIter(p->lcases);
  for (vsy_HashTableNextIter(p->lcases, &key, &data); data;
       vsy_HashTableNextIter(p->lcases, &key, &data)) {
    keys.push_back(key);
    lists.push_back(static_cast<vsy_Concat*>(data));
  }
  vsy_HashTableClear(p->lcases);
  // Set as soon as the table has stopped holding lists, before any conversion can fail.
  p->casesdone = 1;
  int status = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    // After a failure no further case is made, but the loop runs on so that the remaining lists
    // are still freed. Cases finished before it stay in the table.
    vis_LCase* lc = status ? nullptr : vis_LCaseBegin();
    if (lc) {
      vis_LCaseSetObject(lc, VIS_GRIDFUN, p->gridfun);
      vis_LCaseSetId(lc, keys[i]);
      const NasLoadModel m{p, lc};
      vsy_ConcatInitIter(lists[i]);
      int n = 0;
      void* rec = nullptr;
      for (vsy_ConcatNextIter(lists[i], &n, &rec); rec; vsy_ConcatNextIter(lists[i], &n, &rec))
        if (n == int(sizeof(vdm_NASFilLoad)))
          NasLoadConvert(m, *static_cast<const vdm_NASFilLoad*>(rec));
      vsy_HashTableInsert(p->lcases, keys[i], lc);
    } else {
      status = SYS_ERROR_MEMORY;
    }
    vsy_ConcatEnd(lists[i]);
  }
  // Runs after all sets are converted, since a LOAD card may list a set with any id.
  if (status == 0 && p->numload) status = NasLoadCombinations(p);
  return status;
}

void vdm_NASFil_FaceFromNodes(int a, int b, int enttype, int shape, int maxi, int maxj, int maxk,
                              const int* nodes, int* no)
{
  // Edge and face counts by shape number. A tetrahedron, shape 4, has 6 edges and 4 faces; a
  // hexahedron, shape 7, has 12 and 6.
  static const int kEdges[8] = {0, 1, 3, 4, 6, 8, 9, 12};
  static const int kFaces[8] = {0, 0, 1, 1, 4, 5, 5, 6};
  if (shape < 0 || shape > 7 || !nodes) return;
  const int count = enttype == SYS_EDGE ? kEdges[shape] : kFaces[shape];
  int pos[64];
  for (int s = 0; s < count; ++s) {
    int n = 0;
    NasLoadSide(enttype, shape, maxi, maxj, maxk, s, &n, pos);
    if (n < 1 || n > 64) continue;
    if (enttype == SYS_EDGE) {
      // The first and last positions are the ends of the edge, so midside nodes between them play
      // no part.
      const int e0 = nodes[pos[0]], e1 = nodes[pos[n - 1]];
      if ((e0 == a && e1 == b) || (e0 == b && e1 == a)) {
        *no = s + 1;
        return;
      }
      continue;
    }
    int at = -1, bt = -1;
    for (int k = 0; k < n; ++k) {
      // Keeps the first position, as a collapsed element can list a node more than once.
      if (nodes[pos[k]] == a && at < 0) at = k;
      if (nodes[pos[k]] == b && bt < 0) bt = k;
    }
    if (shape == 4) {
      // the loaded face of a tetrahedron is the one without b
      *no = s + 1;
      // The number is stored before this test, so the first face lacking b is the answer, and a is
      // not looked at. If b is not a node of the element, that is face 1.
      if (bt < 0) return;
      continue;
    }
    // From here a face that holds a is stored even if b does not fit, so without a full match the
    // last face holding a remains the result.
    if (at < 0) continue;
    *no = s + 1;
    // A triangular face needs only a when b is 0, so the first such face is taken.
    if (b == 0 && n == 3) return;
    if (bt < 0) continue;
    // Two adjacent corners of a hexahedron share two faces, but a diagonal pair lies on just one.
    // With a at position 3, b must be at (3 + 2) % 4 = 1.
    if (n == 4 && bt != (at + 2) % 4) continue;
    return;
  }
}

}  // extern "C"
