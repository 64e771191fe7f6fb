// The first half of the Fluent writer's Init: the internal mesh. Only linear cells and
// boundary elements are kept, in model order; their corner nodes are renumbered densely
// (coincident corners of linear quadrilaterals and hexahedra merged), degenerate elements
// collapse to the shape their distinct corners make, inverted cells are turned when the
// mesh agrees that they are, and every part gets a unique name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_Enum.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Vec3_p.h"
#include "vis_FLUENTLwt_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

namespace vis_fluentlwt {

int FaceNodes(vis_Connect* c, int faceent, int e, int no, std::vector<int>* nodes)
{
  int maxn = 0;
  vis_ConnectMaxElemNode(c, &maxn);
  nodes->assign(size_t(maxn) + 2, 0);
  int n = 0, shape = 0, maxi = 0, maxj = 0;
  vis_ConnectElemCon(c, faceent, e, no, &n, nodes->data());
  vis_ConnectElemTopo(c, faceent, e, no, &shape, &maxi, &maxj);
  if (shape == 8 && n > 1 && (*nodes)[size_t(n - 1)] == (*nodes)[0]) --n;
  nodes->resize(size_t(std::max(n, 0)));
  return int(nodes->size());
}

namespace {

// An element of the internal mesh while it is being gathered: model node numbers first,
// renumbered once the nodes are known.
struct Elem {
  int shape;
  int order;
  int feature;
  int special;
  int prop;
  int matl;
  int part;
  size_t first;  // its corners in the pass's flat node list
  int count;
};

int ShapeDim(int shape)
{
  if (shape == 1) return 1;
  if (shape == 2 || shape == 3 || shape == 8) return 2;
  if ((shape >= 4 && shape <= 7) || shape == 9) return 3;
  return 0;
}

// Kept corner positions of a collapsed element, in their new order.
const int kRows[18][6] = {{0, 3, 4, 1, 2},    {0, 1, 2, 4},       {0, 2, 3},
                          {0, 1, 3},          {4, 5, 1, 7, 6, 2}, {4, 0, 7, 5, 1, 6},
                          {4, 1, 0, 7, 2, 3}, {4, 0, 3, 5, 1, 2}, {0, 2, 3, 4, 6, 7},
                          {4, 3, 7, 5, 2, 6}, {0, 1, 2, 4, 5, 6}, {4, 0, 3, 5, 1, 2},
                          {0, 1, 2, 4, 5, 6}, {4, 5, 1, 7, 6, 2}, {0, 1, 3, 4, 5, 7},
                          {4, 5, 0, 7, 6, 3}, {1, 4, 5, 2, 0},    {2, 5, 3, 0, 1}};
const int kRowLength[18] = {5, 4, 3, 3, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5};

void KeepRow(std::vector<int>* c, int row)
{
  std::vector<int> kept;
  for (int k = 0; k < kRowLength[row]; ++k) kept.push_back((*c)[size_t(kRows[row][k])]);
  *c = kept;
}

void KeepFirst(std::vector<int>* c, size_t n)
{
  c->resize(n);
}

// The polyhedron of the element's faces that keep three distinct corners or more: face
// loops, each closed by repeating its first node. A face whose corners still repeat once
// neighbouring repeats are gone is folded onto itself across a diagonal and bounds nothing;
// it is left out, as its repeated node would also end its loop early.
void Polyhedron(int shape, std::vector<int>* c)
{
  int numfaces = 0;
  vis_ShapeNumFace(shape, 0, &numfaces);
  std::vector<int> list;
  for (int f = 0; f < numfaces; ++f) {
    int n = 0, pos[8];
    vis_ShapeFaceNodes(shape, 0, 0, 0, f, &n, pos);
    std::vector<int> loop;
    for (int k = 0; k < n; ++k) {
      const int node = (*c)[size_t(pos[k])];
      if (loop.empty() || loop.back() != node) loop.push_back(node);
    }
    while (loop.size() > 1 && loop.back() == loop.front()) loop.pop_back();
    if (loop.size() < 3 || std::set<int>(loop.begin(), loop.end()).size() != loop.size()) continue;
    list.insert(list.end(), loop.begin(), loop.end());
    list.push_back(loop.front());
  }
  *c = list;
}

bool Distinct(const std::vector<int>& c)
{
  return std::set<int>(c.begin(), c.end()).size() == c.size();
}

// The rule that names the pattern of equal corners of a degenerate element of shapes 3, 6
// and 7: the new shape with the kept corners (rewritten), or 0 when no rule names it.
int Rule(int shape, int d, std::vector<int>* corners)
{
  const std::vector<int>& c = *corners;
  const auto eq = [&c](int a, int b) { return c[size_t(a)] == c[size_t(b)]; };
  switch (shape) {
    case 3:
      if (d != 1) return 0;
      if (eq(1, 0)) return KeepRow(corners, 2), 2;
      if (eq(2, 1)) return KeepRow(corners, 3), 2;
      // The last corner on one of its neighbours; equal opposite corners fold the
      // quadrilateral flat and name no triangle.
      if (eq(3, 2) || eq(3, 0)) return KeepFirst(corners, 3), 2;
      return 0;
    case 6:
      if (eq(4, 3) && eq(5, 4)) return KeepFirst(corners, 4), 4;
      if (d != 1) return 0;
      if (eq(3, 0)) return KeepRow(corners, 16), 5;
      if (eq(4, 1)) return KeepRow(corners, 17), 5;
      if (eq(5, 2)) return KeepRow(corners, 0), 5;
      return 0;
    case 7: {
      if (eq(3, 2) && eq(5, 4) && eq(6, 5) && eq(7, 6)) return KeepRow(corners, 1), 4;
      if (eq(5, 4) && eq(6, 5) && eq(7, 6)) return KeepFirst(corners, 5), 5;
      if (d != 2) return 0;
      static const int rules[12][5] = {{2, 3, 6, 7, 10}, {6, 2, 7, 3, 11}, {1, 0, 2, 3, 4},
                                       {3, 0, 2, 1, 5},  {5, 4, 6, 7, 6},  {7, 4, 6, 5, 7},
                                       {1, 0, 5, 4, 8},  {4, 0, 5, 1, 9},  {3, 0, 7, 4, 12},
                                       {4, 0, 7, 3, 13}, {2, 1, 6, 5, 14}, {5, 1, 6, 2, 15}};
      for (const auto& r : rules)
        if (eq(r[0], r[1]) && eq(r[2], r[3])) return KeepRow(corners, r[4]), 6;
      return 0;
    }
    default:
      return 0;
  }
}

// Collapses a degenerate element of shapes 2 to 7 by its equal corners; returns the new
// shape (the corner list is rewritten). A triangle becomes a line; a pattern that a rule
// names becomes that rule's shape when its kept corners are distinct. Anything else (two
// equal corners no edge joins, a rule's shape with a corner still repeated, a degenerate
// tetrahedron or pyramid) becomes the polyhedron of its faces, so that no cell keeps a
// repeated corner or loses a distinct one.
int Collapse(int shape, std::vector<int>* corners)
{
  if (shape < 2 || shape > 7) return shape;
  std::vector<int>& c = *corners;
  const size_t n = c.size();
  int d = 0;
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b) d += c[a] == c[b];
  if (d == 0) return shape;
  if (shape == 2) return 1;
  std::vector<int> kept = c;
  const int collapsed = Rule(shape, d, &kept);
  if (collapsed && Distinct(kept)) {
    c = kept;
    return collapsed;
  }
  Polyhedron(shape, corners);
  return 9;
}

using vis_vec3::Cross;
using vis_vec3::Dot;
using vis_vec3::Sub;

// Whether the linear cell whose corner coordinates are P (three per corner) is inverted.
bool Inverted(int shape, const double* P)
{
  const double* p0 = P;
  const auto at = [P](int k) { return P + 3 * k; };
  double u[3], v[3], w[3], x[3];
  switch (shape) {
    case 2:
      Sub(at(1), p0, u), Sub(at(2), p0, v), Cross(u, v, x);
      return x[2] < 0;
    case 3: {
      Sub(at(1), p0, u), Sub(at(2), p0, v), Sub(at(3), p0, w);
      double y[3];
      Cross(u, v, x), Cross(v, w, y);
      return x[2] < 0 && y[2] < 0;
    }
    case 4:
    case 6:
    case 5:
    case 7: {
      const bool tet = shape == 4 || shape == 6;
      Sub(at(1), p0, u), Sub(at(tet ? 2 : 3), p0, v), Sub(at(tet ? 3 : 4), p0, w);
      Cross(u, v, x);
      return Dot(w, x) < 0;
    }
    default:
      return false;
  }
}

// Swaps the corner positions that turn a linear cell inside out.
void Turn(int shape, int* v)
{
  switch (shape) {
    case 2:
    case 4:
      std::swap(v[1], v[2]);
      break;
    case 3:
    case 5:
      std::swap(v[1], v[3]);
      break;
    case 6:
      std::swap(v[1], v[2]), std::swap(v[4], v[5]);
      break;
    case 7:
      std::swap(v[1], v[3]), std::swap(v[5], v[7]);
      break;
    default:
      break;
  }
}

// Distinct corners of a linear quadrilateral or hexahedron closer than 4e-14 times the
// diagonal of their bounding box become one node: the later position's.
int MergeCoincident(const std::vector<double>& coords, vis_IdTran* equ, std::vector<int>* corners)
{
  std::vector<int>& c = *corners;
  std::vector<double> xyz(3 * c.size());
  for (size_t i = 0; i < c.size(); ++i)
    for (int k = 0; k < 3; ++k) xyz[3 * i + size_t(k)] = coords[3 * size_t(c[i]) + size_t(k)];
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = hi[k] = xyz[size_t(k)];
  for (size_t i = 1; i < c.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], xyz[3 * i + size_t(k)]);
      hi[k] = std::max(hi[k], xyz[3 * i + size_t(k)]);
    }
  const double tol =
      4e-14 * std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                        (hi[2] - lo[2]) * (hi[2] - lo[2]));
  int merges = 0;
  for (size_t a = 0; a < c.size(); ++a)
    for (size_t b = a + 1; b < c.size(); ++b) {
      if (c[a] == c[b]) continue;
      double s = 0;
      for (int k = 0; k < 3; ++k) {
        const double t = xyz[3 * a + size_t(k)] - xyz[3 * b + size_t(k)];
        s += t * t;
      }
      if (std::sqrt(s) >= tol) continue;
      vis_IdTranEquId(equ, c[a], c[b]);
      c[a] = c[b];
      for (int k = 0; k < 3; ++k) xyz[3 * a + size_t(k)] = xyz[3 * b + size_t(k)];
      ++merges;
    }
  return merges;
}

// The default name word of a part: the continuum word of a cell's special type, the
// boundary word of a boundary element's; codes without a word give "solid" and "wall".
std::string Word(int feature, int special)
{
  const char* word = vis_EnumName(feature == 1 ? 22 : 23, special);
  return word ? word : feature == 1 ? "solid" : "wall";
}

// "name-id" within the 80 characters the connectivity keeps of a part name: the name gives
// way to the id, which is what tells two parts of one name apart.
std::string Numbered(const std::string& name, int id)
{
  std::string suffix;
  vis_fwt::Format(&suffix, "-%d", id);
  return name.substr(0, 80 - std::min<size_t>(suffix.size(), 80)) + suffix;
}

// Gives a part a name: the name itself when no other part has it, else the name with the
// part's id appended (and the part that had it renamed with its own id). Every name given
// is kept in the dictionary, so that a name numbered here cannot coincide with one a later
// part brings: such a part is numbered again, and so is the part that had it.
void Claim(vis_FLUENTLwtZones* z, int part, std::string name, int depth)
{
  for (;;) {
    auto it = z->names.find(name);
    if (it == z->names.end()) {
      z->names.emplace(name, -part);
      break;
    }
    if (it->second == -part) break;
    if (it->second != 1) {
      const int q = -it->second;
      it->second = 1;
      if (depth < 16)
        Claim(z, q, Numbered(name, q), depth + 1);
      else
        z->partnames[q] = Numbered(name, q);
    }
    const std::string next = Numbered(name, part);
    // Within 80 characters nothing longer can be made of it.
    if (next == name) break;
    name = next;
  }
  z->partnames[part] = name;
}

// Unique names, given part by part in the order the elements meet them; a part without a
// name of the model's is named after its elements' kind.
void NameParts(vis_FLUENTLwtZones* z, const std::vector<Elem>& elems)
{
  std::set<int> named;
  int last = 0;
  for (const Elem& e : elems) {
    if (e.part == last || !named.insert(e.part).second) continue;
    last = e.part;
    auto own = z->partnames.find(e.part);
    Claim(z, e.part,
          own == z->partnames.end() ? Numbered(Word(e.feature, e.special), e.part) : own->second,
          0);
  }
}

// Confirms each inverted cell against its cell neighbours: one whose shared face runs the
// same way as a neighbour's also marked, or the other way from an unmarked one, is not
// confirmed. Returns the number still confirmed.
int Confirmed(vis_Connect* c, int faceent, const std::vector<int>& inverted,
              const std::vector<char>& marked)
{
  int maxadj = 0, maxn = 0;
  vis_ConnectMaxNodeElem(c, &maxadj);
  vis_ConnectMaxElemNode(c, &maxn);
  std::vector<int> adj(size_t(std::max(maxadj, maxn)) + 2);
  std::vector<int> A, B;
  int confirmed = 0;
  for (int e : inverted) {
    bool ok = true;
    int numfaces = 0;
    vis_ConnectElemNum(c, faceent, e, &numfaces);
    for (int f = 1; f <= numfaces && ok; ++f) {
      int num = 0;
      vis_ConnectElemAdj(c, faceent, e, f, &num, adj.data());
      if (num != 1 || ElemAssoc(c, 0, adj[0]) != 1) continue;
      const int nb = adj[0];
      const int n = FaceNodes(c, faceent, e, f, &A);
      if (n < 2) continue;
      int nbfaces = 0;
      vis_ConnectElemNum(c, faceent, nb, &nbfaces);
      for (int g = 1; g <= nbfaces; ++g) {
        if (FaceNodes(c, faceent, nb, g, &B) != n) continue;
        bool all = true;
        for (int a : A) all = all && std::find(B.begin(), B.end(), a) != B.end();
        if (!all) continue;
        const int i0 = int(std::find(B.begin(), B.end(), A[0]) - B.begin());
        const int i1 = int(std::find(B.begin(), B.end(), A[1]) - B.begin());
        const bool same = n == 2 ? i0 == 0 && i1 == 1 : (i0 + 1) % n == i1;
        const bool opposite = n == 2 ? i0 == 1 && i1 == 0 : (i0 + n - 1) % n == i1;
        if ((same && marked[size_t(nb)]) || (opposite && !marked[size_t(nb)])) ok = false;
      }
    }
    confirmed += ok;
  }
  return confirmed;
}

// The dimension of the mesh's cells: the largest of the elements taken as cells (feature
// kinds 1 and 12).
int CellDimension(vis_GridFun* g, int numelems)
{
  int dim = 0;
  std::vector<int> ids, kinds;
  for (int from = 1; from <= numelems && dim < 3; from += 4096) {
    const int count = std::min(4096, numelems - from + 1);
    ids.resize(size_t(count));
    kinds.resize(size_t(count));
    for (int k = 0; k < count; ++k) ids[size_t(k)] = from + k;
    vis_GridFunElemAssoc(g, 0, count, ids.data(), kinds.data());
    for (int k = 0; k < count; ++k) {
      if (kinds[size_t(k)] != 1 && kinds[size_t(k)] != 12) continue;
      int shape = -1, maxi = 0, maxj = 0, maxk = 0;
      vis_GridFunTopology(g, from + k, &shape, &maxi, &maxj, &maxk);
      dim = std::max(dim, ShapeDim(shape));
    }
  }
  return dim;
}

// Of a mesh of plane cells in no one plane x, y or z = const: the plane of the three that
// holds the most of the kept nodes (coordinate a at the value most of them share), and the
// first kept node off it, its model index. The first node may be the one off the plane.
int OffPlaneNode(const std::vector<double>& coords, const std::vector<int>& kept)
{
  size_t best = 0;
  int axis = 2;
  double at = 0;
  std::vector<double> values(kept.size());
  for (int a = 2; a >= 0; --a) {
    for (size_t k = 0; k < kept.size(); ++k) values[k] = coords[3 * size_t(kept[k]) + size_t(a)];
    std::sort(values.begin(), values.end());
    for (size_t i = 0, j = 0; i < values.size(); i = j) {
      while (j < values.size() && values[j] == values[i]) ++j;
      if (j - i > best) best = j - i, axis = a, at = values[i];
    }
  }
  for (int n : kept)
    if (coords[3 * size_t(n) + size_t(axis)] != at) return n;
  return kept.empty() ? 0 : kept.front();
}

}  // namespace

bool BuildMesh(vis_FLUENTLwt* p)
{
  vis_GridFun* g = p->gridfun;
  vis_FLUENTLwtZones* z = p->zones;
  const int numnodes = p->numnodes;
  int maxn = 0;
  vis_GridFunMaxElemNode(g, &maxn);
  std::vector<int> nodes(size_t(std::max(maxn, 30)) + 2), pos(nodes.size()), corners, ids;
  std::vector<char> used(size_t(numnodes) + 1, 0);
  // The model's coordinates, fetched once for the corner tests and the kept nodes.
  std::vector<double> coords(3 * (size_t(numnodes) + 1), 0.0), xyz;
  for (int from = 1; from <= numnodes; from += 4096) {
    const int count = std::min(4096, numnodes - from + 1);
    ids.resize(size_t(count));
    for (int k = 0; k < count; ++k) ids[size_t(k)] = from + k;
    vis_GridFunCoordsdv(g, count, ids.data(), &coords[3 * size_t(from)]);
  }
  vis_IdTran* equ = vis_IdTranBegin();
  if (!equ) return false;
  vis_IdTranDef(equ, numnodes);
  std::vector<Elem> elems;
  std::vector<int> flat, inverted;
  elems.reserve(size_t(std::max(p->numelems, 0)));
  z->modelelems.reserve(size_t(std::max(p->numelems, 0)));
  int merges = 0, P = 0, tested = 0;
  // Corner positions of the last element's topology: a mesh repeats few.
  int topo[4] = {-1, 0, 0, 0}, corner = 0;
  // The elements' associations, fetched a block of elements at a time: feature kind,
  // property, material, part and special type.
  const int kBlock = 4096;
  static const int kTypes[5] = {0, 2, 1, 3, 12};
  std::vector<int> assoc(5 * size_t(kBlock));
  const int dim = CellDimension(g, p->numelems);
  vis_fwt::LeftOut lower("below the dimension of the mesh's cells, which would have no faces");
  vis_fwt::LeftOut nocell("that are no cells nor boundary faces (shells, beams, springs, masses)");
  const auto idOf = [g](int i) {
    int id = 0;
    vis_GridFunElemAssoc(g, VIS_USERID, 1, &i, &id);
    return id != 0 ? id : i;
  };
  for (int i = 1; i <= p->numelems; ++i) {
    const int at = (i - 1) % kBlock;
    if (at == 0) {
      const int count = std::min(kBlock, p->numelems - i + 1);
      ids.resize(size_t(count));
      for (int k = 0; k < count; ++k) ids[size_t(k)] = i + k;
      for (int t = 0; t < 5; ++t)
        vis_GridFunElemAssoc(g, kTypes[t], count, ids.data(), &assoc[size_t(t * kBlock)]);
    }
    const int feature = assoc[size_t(at)];
    // A case holds cells and the faces that bound them: other elements are left out, with a
    // notice (an element of no kind is no element of the model's mesh).
    if (feature != 1 && feature != 12 && feature != 14) {
      if (feature != 0) nocell.Add(idOf(i));
      continue;
    }
    int shape = -1, maxi = 0, maxj = 0, maxk = 0;
    vis_GridFunTopology(g, i, &shape, &maxi, &maxj, &maxk);
    if (shape < 1 || shape > 9) {
      nocell.Add(idOf(i));
      continue;
    }
    // A cell of a dimension below the mesh's (a plot-only line among volume or surface
    // cells) bounds no face of the mesh: written, it would be a cell without faces, which
    // no reader of the case takes. It is left out, with a notice.
    if (feature != 14 && ShapeDim(shape) < dim) {
      lower.Add(idOf(i));
      continue;
    }
    Elem e{};
    e.feature = feature == 12 ? 1 : feature;
    e.prop = assoc[size_t(kBlock + at)];
    e.matl = assoc[size_t(2 * kBlock + at)];
    e.part = assoc[size_t(3 * kBlock + at)];
    e.special = assoc[size_t(4 * kBlock + at)];
    P = std::max(P, e.part);
    int n = 0;
    vis_GridFunElemNodeSize(g, i, &n);
    if (n <= 0) continue;
    if (size_t(n) + 2 > nodes.size()) nodes.resize(size_t(n) + 2), pos.resize(size_t(n) + 2);
    vis_GridFunElemNode(g, i, &n, nodes.data());
    if (n <= 0 || size_t(n) > nodes.size()) continue;
    if (feature == 14 && e.special == 37)
      vis_ShapeReduce(&shape, &maxi, &maxj, &maxk, &n, nodes.data());
    corners.clear();
    if (shape == 8 || shape == 9) {
      corners.assign(nodes.begin(), nodes.begin() + n);
    } else {
      if (shape != topo[0] || maxi != topo[1] || maxj != topo[2] || maxk != topo[3]) {
        vis_ShapeNumCorner(shape, n, &corner);
        vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos.data());
        topo[0] = shape, topo[1] = maxi, topo[2] = maxj, topo[3] = maxk;
      }
      for (int k = 0; k < corner; ++k)
        if (pos[size_t(k)] >= 0 && pos[size_t(k)] < n)
          corners.push_back(nodes[size_t(pos[size_t(k)])]);
      if (int(corners.size()) != corner) continue;
    }
    // A node list that names no node of the model cannot be renumbered: the element is left
    // out rather than carried into the mesh with a dangling node.
    bool valid = !corners.empty();
    for (int v : corners) valid = valid && v >= 1 && v <= numnodes;
    if (!valid) continue;
    for (int v : corners) used[size_t(v)] = 1;
    if (maxi == 2 && (shape == 3 || shape == 7)) merges += MergeCoincident(coords, equ, &corners);
    const int collapsed = Collapse(shape, &corners);
    if (ShapeDim(collapsed) != ShapeDim(shape) || corners.empty()) continue;
    e.shape = collapsed;
    e.order = collapsed == 8 || collapsed == 9 ? int(corners.size()) : 2;
    e.first = flat.size();
    e.count = int(corners.size());
    flat.insert(flat.end(), corners.begin(), corners.end());
    if (e.feature == 1 && e.order == 2) {
      ++tested;
      xyz.resize(3 * corners.size());
      for (size_t k = 0; k < corners.size(); ++k)
        for (size_t d = 0; d < 3; ++d) xyz[3 * k + d] = coords[3 * size_t(corners[k]) + d];
      if (Inverted(e.shape, xyz.data())) inverted.push_back(int(elems.size()) + 1);
    }
    if (e.feature == 1) ++p->nc;
    elems.push_back(e);
    z->modelelems.push_back(i);
  }
  lower.Report("vis_FLUENTLwtInit");
  nocell.Report("vis_FLUENTLwtInit");
  if (merges) vis_IdTranEquRoot(equ);
  if (p->nc == 0) {
    vis_IdTranEnd(equ);
    return false;
  }

  // Parts: a default part for elements without one, the model's names (blanks as "-", and
  // only characters that keep a zone line intact), boundary parts apart from the cells'.
  for (Elem& e : elems)
    if (e.part == 0) e.part = P + 1;
  if (p->connect) {
    int num = 0;
    vis_ConnectNumPartName(p->connect, &num);
    for (int k = 1; k <= num; ++k) {
      int id = 0;
      char name[81] = "";
      vis_ConnectGetPartName(p->connect, k, &id, name);
      std::string text = name;
      std::replace(text.begin(), text.end(), ' ', '-');
      if (id != 0 && !text.empty()) z->partnames[id] = vis_fwt::NameText(text.c_str(), 80);
    }
  }
  std::set<int> cellparts;
  int largest = P, lastpart = 0;
  for (const Elem& e : elems) {
    if (e.feature == 1 && e.part != lastpart) cellparts.insert(lastpart = e.part);
    largest = std::max(largest, e.part);
  }
  std::map<int, int> moved;
  for (Elem& e : elems) {
    if (e.feature != 14 || !cellparts.count(e.part)) continue;
    auto it = moved.find(e.part);
    if (it == moved.end()) {
      it = moved.emplace(e.part, ++largest).first;
      auto name = z->partnames.find(e.part);
      if (name != z->partnames.end()) z->partnames[largest] = name->second;
    }
    e.part = it->second;
  }
  NameParts(z, elems);

  // Nodes: the used ones densely renumbered, a merged node taking its class's number.
  std::vector<int> newnum(size_t(numnodes) + 1, 0);
  xyz.clear();
  xyz.reserve(3 * size_t(numnodes));
  // Per coordinate: whether every kept node has the first one's (a plane x, y or z = const).
  bool inPlane[3] = {true, true, true};
  double plane[3] = {0, 0, 0};
  std::vector<int> kept;  // the kept nodes in order, their model indices
  for (int n = 1; n <= numnodes; ++n) {
    if (!used[size_t(n)]) continue;
    int root = 0;
    if (merges) vis_IdTranGetId(equ, n, &root);
    if (root > 0 && root < n) {
      newnum[size_t(n)] = newnum[size_t(root)];
      continue;
    }
    newnum[size_t(n)] = ++p->nn;
    const double* x = &coords[3 * size_t(n)];
    xyz.insert(xyz.end(), x, x + 3);
    kept.push_back(n);
    for (int a = 0; a < 3; ++a) {
      if (p->nn == 1) plane[a] = x[a];
      inPlane[a] = inPlane[a] && x[a] == plane[a];
    }
  }
  vis_IdTranEnd(equ);

  vis_Connect* c = vis_ConnectBegin();
  if (!c) return false;
  p->mesh = c;
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, p->nn, int(elems.size()));
  for (int n = 1; n <= p->nn; ++n) vis_ConnectSetCoordsdv(c, n, &xyz[3 * size_t(n - 1)]);
  std::vector<char> marked(elems.size() + 1, 0);
  for (int j : inverted) marked[size_t(j)] = 1;
  for (size_t k = 0; k < elems.size(); ++k) {
    const Elem& e = elems[k];
    const int j = int(k) + 1;
    int* list = &flat[e.first];
    for (int n = 0; n < e.count; ++n) list[n] = newnum[size_t(list[n])];
    vis_ConnectSetTopology(c, j, e.shape, e.order, 0, 0);
    vis_ConnectSetElemNode(c, j, list);
  }
  std::vector<int> values(elems.size());
  const auto store = [&](int type, int Elem::*field) {
    for (size_t k = 0; k < elems.size(); ++k) values[k] = elems[k].*field;
    vis_ConnectSetElemAssocArray(c, type, int(elems.size()), values.data());
  };
  store(0, &Elem::feature);
  store(12, &Elem::special);
  store(2, &Elem::prop);
  store(1, &Elem::matl);
  store(3, &Elem::part);
  for (const auto& [id, name] : z->partnames) vis_ConnectSetPartName(c, id, name.c_str());
  vis_ConnectDimension(c, &p->dim);
  // A two-dimensional case holds two coordinates a node: those of a mesh in a plane
  // z = const, y = const or x = const that the plane does not hold. A mesh of plane cells out
  // of every such plane would lose a coordinate and put nodes on top of each other; it has
  // no volume cells for the three-dimensional form either, so it is refused, naming the
  // first node off the plane that holds the most nodes.
  if (p->dim == 2 && !inPlane[0] && !inPlane[1] && !inPlane[2]) {
    const int n = OffPlaneNode(coords, kept);
    int id = 0;
    vis_GridFunNodeAssoc(g, VIS_USERID, 1, &n, &id);
    vsy_record::reportInt(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_OPERATION,
                          "Node off the plane of the two-dimensional cells, node= %d",
                          id != 0 ? id : n);
    return false;
  }
  // The case's two coordinates are the plane's own: said, naming the plane, since read back
  // the mesh lies in the plane z = 0.
  p->planeaxis = inPlane[2] ? 2 : inPlane[1] ? 1 : 0;
  if (p->dim == 2 && (p->planeaxis != 2 || plane[2] != 0)) {
    static const char* const kWritten[3] = {"written by their y and z as the case's x and y",
                                            "written by their x and z as the case's x and y",
                                            "written by their x and y, the case holding no z"};
    char text[200];
    // (+ 0.0: a plane at -0 is the plane at 0.)
    std::snprintf(text, sizeof text, "Two-dimensional cells in the plane %c = %.9g: %s",
                  "xyz"[p->planeaxis], plane[p->planeaxis] + 0.0, kWritten[p->planeaxis]);
    vsy_ErrorReport("vis_FLUENTLwtInit", SYS_ERROR_NONE, text);
  }
  p->faceent = p->dim == 2 ? 2 : 3;
  vis_ConnectKernel(c, 0);

  // Inverted cells are turned when all tested cells are, or when their neighbours agree.
  const int I = int(inverted.size());
  if (I > 0 && (I == tested || Confirmed(c, p->faceent, inverted, marked) == I)) {
    for (int j : inverted) {
      const Elem& e = elems[size_t(j - 1)];
      Turn(e.shape, &flat[e.first]);
      vis_ConnectSetElemNode(c, j, &flat[e.first]);
    }
    vis_ConnectKernel(c, 0);
  }
  return true;
}

}  // namespace vis_fluentlwt
