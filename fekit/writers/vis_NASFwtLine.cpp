#include "writers/vis_NASFwt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_Shape.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_MemUtil.h"

using vis_nasfwt::CardPrint;
using vis_nasfwt::Elem;
using vis_nasfwt::ElemValues;
using vis_nasfwt::PropDoubles;
using vis_nasfwt::PropInts;

namespace {

vis_CoordSys* System(vsy_HashTable* coordsys, int id)
{
  void* data = nullptr;
  if (coordsys) vsy_HashTableLookup(coordsys, id, &data);
  return static_cast<vis_CoordSys*>(data);
}

// The rows of a system's local matrix at x dotted with v.
void Rotate(vis_CoordSys* cs, const double x[3], const double v[3], double out[3])
{
  double l[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vis_CoordSysToLocaldv(cs, x, l);
  for (int i = 0; i < 3; ++i) out[i] = l[3 * i] * v[0] + l[3 * i + 1] * v[1] + l[3 * i + 2] * v[2];
}

// A degree-of-freedom code from a mask of its six low bits: 63 -> 123456.
int Digits(int mask)
{
  int flags[6];
  for (int k = 0; k < 6; ++k) flags[k] = (mask >> k) & 1;
  int number = 0;
  vsy_FlagsToDigits(6, flags, &number);
  return number;
}

void NodeCoords(vis_NASFwt* p, int index, double xyz[3])
{
  xyz[0] = xyz[1] = xyz[2] = 0.0;
  if (index > 0) vis_ConnectCoordsdv(p->connect, 1, &index, xyz);
}

int DispSystem(vis_NASFwt* p, int index)
{
  int value = 0;
  if (index > 0) vis_ConnectNodeAssoc(p->connect, 4, 1, &index, &value);
  return vis_nasfwt::DeckSystem(p, value);
}

void Remember(vis_NASFwt* p, int pid, int card)
{
  if (p->cardtable) vsy_IntHashInsert(p->cardtable, pid, card);
}

bool Named(const Elem& e, const char* prefix)
{
  return std::strncmp(e.name, prefix, std::strlen(prefix)) == 0;
}

// A card whose fields run over lines: at most eight data fields a line, a
// continuation line starting with eight blanks.
struct FieldList {
  FILE* f;
  int field;  // 1-based field of the line the next value goes into
  void Next()
  {
    if (field == 10) {
      std::fputs("\n        ", f);
      field = 2;
    }
  }
  void Int(int value)
  {
    Next();
    CardPrint(f, "%8d", value);
    ++field;
  }
  void Real(double value)
  {
    Next();
    vis_NASFwtWriteReal8(f, 0, value, 0);
    ++field;
  }
  void End() { std::fputc('\n', f); }
};

// Per-node entries of a rigid element's property value over its defaults.
template <typename T>
std::vector<T> PerNode(const std::vector<T>& defaults, const std::vector<T>& values, int n)
{
  std::vector<T> out(static_cast<size_t>(std::max(n, 2)), T());
  for (size_t k = 0; k < defaults.size() && k < out.size(); ++k) out[k] = defaults[k];
  for (size_t k = 0; k < values.size() && k < out.size(); ++k) out[k] = values[k];
  return out;
}

// The positions of a two-node element's nodes and its orientation vector;
// false when a system it needs is missing.
bool Orientation(vis_NASFwt* p, const Elem& e, double x1[3], double x2[3], double v[3])
{
  NodeCoords(p, e.first[0], x1);
  NodeCoords(p, e.first[1], x2);
  int err = 0;
  vis_NASFwtOrientVector(p, e.csys, e.disp, x1, x2, e.vector, v, &err);
  return err == 0;
}

// A bar or beam as CBAR or CBEAM; false when a system it needs is missing (the pass counts
// it as left out).
bool WriteBeam(vis_NASFwt* p, FILE* f, const Elem& e)
{
  if (e.n != 2) return false;
  double x1[3], x2[3], v[3];
  if (!Orientation(p, e, x1, x2, v)) return false;
  // A beam the model gives no orientation: the axis every writer makes up, said.
  if (vis_nasfwt::BeamGivenNoAxis(e.csys, e.orient, e.vector, x1, x2)) {
    double x[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]}, n1[3];
    const double length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= length;
    vis_nasfwt::MadeUpBeamAxis(x, n1);
    int err = 0;
    vis_NASFwtToSystem(p, e.disp, x1, n1, v, &err);
    if (err) return false;
    if (p->madeaxes) p->madeaxes->Add(e.id);
  }
  int releases = 0;
  vis_ConnectElemAssoc(p->connect, 41, 1, &e.index, &releases);
  double w[6] = {0, 0, 0, 0, 0, 0};
  const std::vector<double> offsets = ElemValues(p->elemdat, 37, e.index, e.n);
  for (size_t k = 0; k < 6 && k < offsets.size(); ++k) w[k] = offsets[k];
  bool offset = false;
  for (double x : w) offset = offset || x != 0.0;
  // Both offset systems are settled before the card is begun, so that a
  // missing one leaves no half-written card.
  double wa[3] = {0, 0, 0}, wb[3] = {0, 0, 0};
  if (offset) {
    int ea = 0, eb = 0;
    vis_NASFwtToSystem(p, e.disp, x1, w, wa, &ea);
    vis_NASFwtToSystem(p, DispSystem(p, e.first[1]), x2, w + 3, wb, &eb);
    if (ea || eb) return false;
  }
  const bool bar = Named(e, "CBAR");
  Remember(p, e.pid, bar ? vis_nasfwt::kCardBar : vis_nasfwt::kCardBeam);
  CardPrint(f, bar ? "CBAR    %8d%8d%8d%8d" : "CBEAM   %8d%8d%8d%8d", e.id, e.pid, e.nodes[0],
            e.nodes[1]);
  if (e.orient > 0)
    CardPrint(f, "%8d\n", e.orient);
  else
    vis_NASFwtWriteReals8(f, 0, 3, v, 1);
  if (releases == 0 && !offset) return true;
  std::fputs("        ", f);
  if (releases != 0)
    CardPrint(f, "%8d%8d", Digits(releases & 63), Digits((releases >> 6) & 63));
  else
    CardPrint(f, "%16s", "");
  if (offset) {
    vis_NASFwtWriteReals8(f, 0, 3, wa, 0);
    vis_NASFwtWriteReals8(f, 0, 3, wb, 0);
  }
  std::fputc('\n', f);
  return true;
}

// A rod (a line element of special type 1: axial and torsional stiffness only) as CROD,
// or as CTUBE when its property is a tube section; its property card follows the card.
void WriteRod(vis_NASFwt* p, FILE* f, const Elem& e)
{
  if (e.n != 2) return;
  const std::vector<int> section = PropInts(e.prop, 81);
  const bool tube = !section.empty() && section[0] == 5;
  Remember(p, e.pid, tube ? vis_nasfwt::kCardTube : vis_nasfwt::kCardRod);
  CardPrint(f, tube ? "CTUBE   %8d%8d%8d%8d\n" : "CROD    %8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0],
            e.nodes[1]);
}

void WriteGap(vis_NASFwt* p, FILE* f, const Elem& e)
{
  if (e.n < 2) return;
  // The vector goes through the small-field real text like every other real:
  // a fixed four decimals would widen the field from 1000 on and write a
  // short vector as zero.
  double v[3] = {0, 0, 0};
  if (e.csys <= 0) {
    double x1[3], x2[3];
    if (!Orientation(p, e, x1, x2, v)) return;
  }
  CardPrint(f, "CGAP    %8d%8d%8d%8d", e.id, e.pid, e.nodes[0], e.nodes[1]);
  vis_NASFwtWriteReals8(f, 0, 3, v, 0);
  if (e.csys > 0) CardPrint(f, "%8d", e.csys);
  std::fputc('\n', f);
}

void WriteSpring(vis_NASFwt* p, FILE* f, const Elem& e)
{
  if (e.n < 1) return;
  const std::vector<int> c1 = PropInts(e.prop, 49), c2 = PropInts(e.prop, 50);
  const int a = c1.empty() ? 0 : c1[0], b = c2.empty() ? 0 : c2[0];
  Remember(p, e.pid, vis_nasfwt::kCardSpring);
  if (e.n == 1)
    CardPrint(f, "CELAS1  %8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0], a);
  else
    CardPrint(f, "CELAS1  %8d%8d%8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0], a, e.nodes[1], b);
}

// A scalar damper as CDAMP1 on the damper's degrees of freedom (its PDAMP holds the
// coefficient); a viscous damper as CVISC between its two grids (its PVISC).
void WriteDamper(vis_NASFwt* p, FILE* f, const Elem& e, int card)
{
  if (e.n < 1) return;
  Remember(p, e.pid, card);
  if (card == vis_nasfwt::kCardViscous) {
    if (e.n >= 2) CardPrint(f, "CVISC   %8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0], e.nodes[1]);
    return;
  }
  const std::vector<int> c1 = PropInts(e.prop, 49), c2 = PropInts(e.prop, 50);
  const int a = c1.empty() ? 0 : c1[0], b = c2.empty() ? 0 : c2[0];
  if (e.n == 1)
    CardPrint(f, "CDAMP1  %8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0], a);
  else
    CardPrint(f, "CDAMP1  %8d%8d%8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0], a, e.nodes[1], b);
}

void WriteBush(vis_NASFwt* p, FILE* f, const Elem& e)
{
  if (e.n < 1) return;
  Remember(p, e.pid, vis_nasfwt::kCardBush);
  if (e.n == 1 || e.nodes[0] == e.nodes[1]) {
    CardPrint(f, "CBUSH   %8d%8d%8d%32s%8d\n", e.id, e.pid, e.nodes[0], "", e.csys);
    return;
  }
  CardPrint(f, "CBUSH   %8d%8d%8d%8d", e.id, e.pid, e.nodes[0], e.nodes[1]);
  if (e.csys > 0)
    CardPrint(f, "%24s%8d", "", e.csys);
  else if (e.csys == -4)
    vis_NASFwtWriteReals8(f, 0, 3, e.vector, 0);
  else if (e.orient > 0)
    CardPrint(f, "%8d", e.orient);
  else
    CardPrint(f, "%24s%8d", "", 0);
  std::fputc('\n', f);
  const std::vector<double> d = ElemValues(p->elemdat, 37, e.index, e.n);
  if (d.size() < 6) return;
  double x1[3], x2[3];
  NodeCoords(p, e.first[0], x1);
  NodeCoords(p, e.first[1], x2);
  const double length =
      std::sqrt((x2[0] - x1[0]) * (x2[0] - x1[0]) + (x2[1] - x1[1]) * (x2[1] - x1[1]) +
                (x2[2] - x1[2]) * (x2[2] - x1[2]));
  const double a = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const double b = std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]);
  if (a + b < 1e-12) return;
  if (length > 0 && std::fabs((a + b - length) / length) < 0.0001) {
    const double s = a / length;
    if (std::fabs(s - 0.5) > 0.0001) vis_NASFwtWriteReal8(f, 1, s, 1);
    return;
  }
  CardPrint(f, "                %8d", 0);
  vis_NASFwtWriteReals8(f, 0, 3, d.data(), 1);
}

// The (grid, components) pairs of a card that holds three of them a line in fields 3 to 8,
// field 2 of each line after the first holding word (the first line's field 2 its id).
void WritePairs(FILE* f, const std::vector<std::pair<int, int>>& pairs, bool fresh,
                const char* word)
{
  for (size_t k = 0; k < pairs.size(); ++k) {
    if (k % 3 == 0 && (k > 0 || fresh)) {
      CardPrint(f, "\n        %-8s", k == 0 ? word : "");
    }
    CardPrint(f, "%8d", pairs[k].first);
    if (pairs[k].second)
      CardPrint(f, "%8d", Digits(pairs[k].second));
    else
      std::fputs("        ", f);
  }
}

// A rigid element as the card of its pattern; false when no card holds it (the pass
// counts it as left out).
bool WriteRigid(FILE* f, const Elem& e)
{
  if (e.n < 1) return false;
  const int n = e.n;
  const int* N = e.nodes;
  const std::vector<int> count = PropInts(e.prop, 83);
  int groups = count.empty() ? 0 : count[0];
  const std::vector<int> a85 = PropInts(e.prop, 85), b86 = PropInts(e.prop, 86);
  if (e.special == 2) {
    // A rigid triangle: each grid's independent and dependent components.
    if (n == 3 && e.prop && a85.size() >= 3 && b86.size() >= 3) {
      CardPrint(f, "RTRPLT  %8d%8d%8d%8d", e.id, N[0], N[1], N[2]);
      for (const std::vector<int>* masks : {&a85, &b86}) {
        if (masks == &b86) std::fputs("        \n        ", f);
        for (int k = 0; k < 3; ++k)
          if ((*masks)[size_t(k)])
            CardPrint(f, "%8d", Digits((*masks)[size_t(k)]));
          else
            std::fputs("        ", f);
      }
      std::fputc('\n', f);
      return true;
    }
    // A rigid rod without both masks has no defined card: none is written.
    if (!e.prop || a85.size() < 2 || b86.size() < 2 || n < 2) return false;
    if (a85[0] == 7 && a85[1] == 0)
      CardPrint(f, "RROD    %8d%8d%8d        %8d\n", e.id, N[0], N[1], Digits(b86[1]));
    else if (a85[0] == 0 && a85[1] == 7)
      CardPrint(f, "RROD    %8d%8d%8d%8d\n", e.id, N[0], N[1], Digits(b86[0]));
    else
      return false;
    return true;
  }
  if (e.special == 0) {
    const std::vector<int> A = PerNode<int>({63, 0}, a85, n), B = PerNode<int>({0, 63}, b86, n);
    if (Named(e, "RBAR") && A[0] == 63 && n >= 2) {
      CardPrint(f, "RBAR    %8d%8d%8d%8d\n", e.id, N[0], N[1], 123456);
      return true;
    }
    if (A[0] == 63 && !Named(e, "RBE1")) {
      CardPrint(f, "RBE2    %8d%8d%8d", e.id, N[0], Digits(B[1]));
      FieldList list{f, 5};
      for (int k = 1; k < n; ++k) list.Int(N[k]);
      list.End();
      return true;
    }
    if (n == 2 && !Named(e, "RBE1")) {
      CardPrint(f, "RBAR    %8d%8d%8d%8d%8d%8d%8d\n", e.id, N[0], N[1], Digits(A[0]), Digits(A[1]),
                Digits(B[0]), Digits(B[1]));
      return true;
    }
    // Otherwise an RBE1: the grids of independent components, then after UM those of
    // dependent ones (a grid may be both); its independent components make six.
    std::vector<std::pair<int, int>> in, dep;
    int independent = 0;
    for (int k = 0; k < n; ++k) {
      if (A[size_t(k)]) in.emplace_back(N[k], A[size_t(k)]);
      if (B[size_t(k)]) dep.emplace_back(N[k], B[size_t(k)]);
      for (int bit = 0; bit < 6; ++bit) independent += (A[size_t(k)] >> bit) & 1;
    }
    if (in.empty() || dep.empty() || independent != 6) return false;
    CardPrint(f, "RBE1    %8d", e.id);
    WritePairs(f, in, false, "");
    WritePairs(f, dep, true, "UM");
    std::fputc('\n', f);
    return true;
  }
  if (e.special == 1 || e.special == 4) {
    const std::vector<int> A = PerNode<int>({0, 63}, a85, n), B = PerNode<int>({63, 0}, b86, n);
    const std::vector<double> W = PerNode<double>({0.0, 1.0}, PropDoubles(e.prop, 84), n);
    if (groups == 0) groups = 2;
    CardPrint(f, "RBE3    %8d        %8d%8d", e.id, N[0], Digits(B[0]));
    FieldList list{f, 6};
    for (int k = 2; k <= n; ++k) {
      if (k <= groups) {
        list.Real(W[static_cast<size_t>(k - 1)]);
        list.Int(Digits(A[static_cast<size_t>(k - 1)]));
      }
      list.Int(N[k - 1]);
    }
    list.End();
    return true;
  }
  return false;
}

void WriteMass(vis_NASFwt* p, FILE* f, const Elem& e)
{
  if (e.n < 1) return;
  const std::vector<double> mass = PropDoubles(e.prop, 51);
  // A scalar mass stays one: between its two degrees of freedom, or from one to ground
  // (a point mass would give it in three directions, and takes no scalar point).
  if (vis_fwt::ScalarMass(p->connect, e.index, e.prop)) {
    const std::vector<int> c1 = PropInts(e.prop, 49), c2 = PropInts(e.prop, 50);
    CardPrint(f, "CMASS2  %8d", e.id);
    vis_NASFwtWriteReal8(f, 0, mass.empty() ? 0.0 : mass[0], 0);
    CardPrint(f, "%8d%8d", e.nodes[0], c1.empty() ? 0 : c1[0]);
    if (e.n >= 2 && e.nodes[1] > 0) CardPrint(f, "%8d%8d", e.nodes[1], c2.empty() ? 0 : c2[0]);
    std::fputc('\n', f);
    return;
  }
  if (!mass.empty()) {
    CardPrint(f, "CONM2   %8d%8d%8d", e.id, e.nodes[0], e.csys);
    vis_NASFwtWriteReal8(f, 0, mass[0], 0);
    double x[3] = {0, 0, 0};
    const std::vector<double> offset = PropDoubles(e.prop, 52);
    for (size_t k = 0; k < 3 && k < offset.size(); ++k) x[k] = offset[k];
    if (e.csys != 0) {
      if (vis_CoordSys* cs = System(p->coordsys, e.csys)) {
        double at[3], local[3];
        NodeCoords(p, e.first[0], at);
        Rotate(cs, at, x, local);
        std::memcpy(x, local, sizeof x);
      }
    }
    vis_NASFwtWriteReals8(f, 0, 3, x, 1);
    double in[6] = {0, 0, 0, 0, 0, 0};
    const std::vector<double> inertia = PropDoubles(e.prop, 53);
    bool any = false;
    for (size_t k = 0; k < 6 && k < inertia.size(); ++k) {
      in[k] = inertia[k];
      any = any || in[k] != 0.0;
    }
    if (any) {
      // The moments come as xx, yy, zz, xy, yz, zx; the card wants the lower
      // triangle I11, I21, I22, I31, I32, I33 with the products negated.
      const double row[6] = {in[0], -in[3], in[1], -in[5], -in[4], in[2]};
      vis_NASFwtWriteReals8(f, 1, 6, row, 1);
    }
    return;
  }
  std::vector<double> matrix = PropDoubles(e.prop, 54);
  if (matrix.empty()) return;
  matrix.resize(21, 0.0);
  CardPrint(f, "CONM1   %8d%8d%8d", e.id, e.nodes[0], e.csys);
  vis_NASFwtWriteReals8(f, 0, 5, matrix.data(), 1);
  vis_NASFwtWriteReals8(f, 1, 8, matrix.data() + 5, 1);
  vis_NASFwtWriteReals8(f, 1, 8, matrix.data() + 13, 1);
}

// Whether a planar boundary surface stands for an edge of revolution: the bulk-data road
// registers such an edge as a quadrilateral of its edge and a second row of the same nodes
// (or of its ambient point), so that its corners are not four different nodes. A face read
// as a plain triangle or quadrilateral (OUTPUT2, ANSYS input) has them all different.
bool RevolutionEdge(const Elem& e)
{
  if (e.shape != 3) return false;
  int pos[32] = {0}, k = 0;
  vis_ShapeNumCorner(e.shape, e.n, &k);
  if (k != 4) return false;
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  std::set<int> corners;
  for (int i = 0; i < k; ++i) corners.insert(pos[i] < e.n ? e.nodes[pos[i]] : 0);
  return corners.size() < 4;
}

// A boundary surface as CHBDYG (with its CONV); false when it has no card: a surface of
// another kind than heat transfer (the boundary faces of a flow mesh) or of a shape the
// card has no type for. A face is written on all its grids (AREA3 ... AREA8), an edge of
// revolution on its edge's; a convection property's CONV takes the ambient point the model
// gives the surface (its second layer, or the reference point of a face held on its own
// grids), and is left out, counted, where it gives none.
bool WriteHeatSurface(vis_NASFwt* p, FILE* f, Elem& e)
{
  int pos[32] = {0}, k = 0;
  const bool planar = e.shape == 2 || e.shape == 3;
  const bool edge = RevolutionEdge(e);
  // Where the model's node list holds an ambient point: after the written grids.
  bool ambient = true;
  if (edge) {
    vis_ShapeEdgeNodes(e.shape, e.maxi, e.maxj, e.maxk, 0, &k, pos);
    // A quadratic edge: its first node, then the element's third and second.
    if (k == 3) pos[1] = 2, pos[2] = 1;
  } else if (planar) {
    // The face itself, midside nodes and all where it has every one (the node list is in
    // its full layout, absent midside nodes 0), else its corners.
    const int maxj = e.maxj & 0xffff;
    int full = 0;
    vis_ShapeNumNode(e.shape, e.maxi, maxj, e.maxk, &full);
    e.n = std::max(e.n, std::min(full, 32));
    vis_ShapeFaceNodes(e.shape, e.maxi, maxj, e.maxk, 0, &k, pos);
    bool whole = k > 0 && k <= 32;
    for (int i = 0; i < k && whole; ++i) whole = pos[i] < e.n && e.nodes[pos[i]] > 0;
    if (!whole) {
      vis_ShapeNumCorner(e.shape, e.n, &k);
      vis_ShapeCornerNodes(e.shape, e.maxi, maxj, e.maxk, pos);
      if (e.maxi == 3 && p->bycorners) p->bycorners->Add(e.id);
    }
    ambient = false;
  } else if (e.shape >= 4 && e.shape <= 7) {
    vis_ShapeFaceNodes(e.shape, e.maxi, e.maxj, e.maxk, 0, &k, pos);
    int fshape = 0, fmaxi = 0, fmaxj = 0;
    vis_ConnectElemTopo(p->connect, 3, e.index, 1, &fshape, &fmaxi, &fmaxj);
    if (k > 0 && k <= 32) vis_ShapeFlipFace(fshape, fmaxi, fmaxj, pos);
  } else {
    vis_ShapeNumCorner(e.shape, e.n, &k);
    vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos);
  }
  if (k <= 0 || k > 32) return false;
  std::vector<int> boundary(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) boundary[static_cast<size_t>(i)] = pos[i] < e.n ? e.nodes[pos[i]] : 0;
  for (int i = 0; i < k; ++i) e.nodes[i] = boundary[static_cast<size_t>(i)];
  if (e.special != 6 && e.special != 37) return false;
  const char* type = edge     ? "REV"
                     : k == 3 ? "AREA3"
                     : k == 4 ? "AREA4"
                     : k == 6 ? "AREA6"
                     : k == 8 ? "AREA8"
                              : nullptr;
  // A boundary the card has no type for gets no card rather than a node line
  // without its card.
  if (!type) return false;
  CardPrint(f, "CHBDYG  %8d        %8s\n", e.id, type);
  std::fputs("        ", f);
  for (int i = 0; i < k && i < 8; ++i) CardPrint(f, "%8d", e.nodes[i]);
  std::fputc('\n', f);
  if (!e.prop) return true;
  // (An ambient point is no grid of the face: a second layer repeating the face is none.
  // A face held on its own grids alone names its ambient point as its reference point.)
  const int point = !ambient ? e.orient : k < e.n ? e.nodes[k] : 0;
  if (point > 0 && std::find(e.nodes, e.nodes + k, point) == e.nodes + k) {
    CardPrint(f, "CONV    %8d%8d                %8d\n", e.id, e.pid, point);
  } else if (p->noambient) {
    p->noambient->Add(e.id);
  }
  return true;
}

}  // namespace

void vis_NASFwtToSystem(vis_NASFwt* p, int id, const double x[3], const double v[3], double out[3],
                        int* err)
{
  vis_NASFwtToSystemIn(p->coordsys, id, x, v, out, err);
}

void vis_NASFwtOrientVector(vis_NASFwt* p, int csys, int disp, const double x1[3],
                            const double x2[3], const double vector[3], double out[3], int* err)
{
  vis_NASFwtOrientVectorIn(p->coordsys, csys, disp, x1, x2, vector, out, err);
}

void vis_NASFwtToSystemIn(vsy_HashTable* coordsys, int id, const double x[3], const double v[3],
                          double out[3], int* err)
{
  *err = 0;
  if (id == 0) {
    std::memcpy(out, v, 3 * sizeof(double));
    return;
  }
  vis_CoordSys* cs = System(coordsys, id);
  if (!cs) {
    *err = 5;
    return;
  }
  Rotate(cs, x, v, out);
}

void vis_NASFwtOrientVectorIn(vsy_HashTable* coordsys, int csys, int disp, const double x1[3],
                              const double x2[3], const double vector[3], double out[3], int* err)
{
  *err = 0;
  out[0] = out[1] = out[2] = 0.0;
  if ((csys > 0 || disp > 0) && !coordsys) {
    *err = 5;
    return;
  }
  double g[3] = {0, 0, 0};
  if (csys > 0) {
    vis_CoordSys* cs = System(coordsys, csys);
    if (!cs) {
      *err = 5;
      return;
    }
    double o[3], axes[9];
    vis_CoordSysGetOriginTriaddv(cs, o, axes);
    std::memcpy(g, axes + 3, sizeof g);
  } else if (csys == -4) {
    std::memcpy(g, vector, sizeof g);
  } else {
    const double x[6] = {x1[0], x1[1], x1[2], x2[0], x2[1], x2[2]};
    // Some system codes take a vector (or point) per node: both ends get the element's.
    const double values[6] = {vector[0], vector[1], vector[2], vector[0], vector[1], vector[2]};
    double m[9];
    vis_ElemSysLineDirCosdv(0, csys, values, 0.0, x, 0.0, m);
    std::memcpy(g, m + 3, sizeof g);
  }
  vis_NASFwtToSystemIn(coordsys, disp, x1, g, out, err);
}

namespace vis_nasfwt {

bool AcrossBeam(const double r[3], const double x[3], double n1[3])
{
  const double along = r[0] * x[0] + r[1] * x[1] + r[2] * x[2];
  const double y[3] = {r[0] - along * x[0], r[1] - along * x[1], r[2] - along * x[2]};
  const double length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  if (!(length > 1e-9 * std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]))) return false;
  for (int k = 0; k < 3; ++k) n1[k] = y[k] / length;
  return true;
}

void MadeUpBeamAxis(const double x[3], double n1[3])
{
  // Within a tenth of a degree of z the default would leave the section axes undefined.
  const bool alongZ = std::fabs(x[2]) >= 0.99999847691;
  const double r[3] = {alongZ ? 1.0 : 0.0, 0.0, alongZ ? 0.0 : -1.0};
  if (!AcrossBeam(r, x, n1)) n1[0] = n1[1] = n1[2] = 0.0;
}

bool BeamAxisRule(int code)
{
  static const int kRules[] = {-1, -3, -5, -9, -14, -17, -27};
  return std::find(std::begin(kRules), std::end(kRules), code) != std::end(kRules);
}

int DeckSystem(vis_NASFwt* p, int id)
{
  vis_CoordSys* cs = id > 0 ? System(p->coordsys, id) : nullptr;
  int type = 0;
  if (cs) vis_CoordSysInq(cs, &type);
  return type == 1 || type == 2 || type == 4 ? id : 0;
}

bool BeamGivenNoAxis(int csys, int orient, const double vector[3], const double x1[3],
                     const double x2[3])
{
  if (orient > 0 || csys > 0 || BeamAxisRule(csys)) return false;
  double x[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
  const double length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (!(length > 0)) return false;
  for (double& c : x) c /= length;
  double n1[3];
  return !AcrossBeam(vector, x, n1);
}

bool MadeUpOrientationPoint(vis_Connect* c, vsy_HashTable* elemdat, int index, double point[3])
{
  int feature = 0, special = 0, planar = 0, csys = 0, orient = 0, n = 0, size = 0;
  vis_ConnectElemAssoc(c, 0, 1, &index, &feature);
  vis_ConnectElemAssoc(c, 12, 1, &index, &special);
  vis_ConnectElemAssoc(c, 25, 1, &index, &planar);
  if (feature != 4 || special == 1 || planar != 0) return false;
  vis_ConnectElemAssoc(c, 4, 1, &index, &csys);
  vis_ConnectElemAssoc(c, 30, 1, &index, &orient);
  vis_ConnectElemNodeSize(c, index, &size);
  std::vector<int> nodes(size_t(std::max(size, 2)), 0);
  vis_ConnectElemNode(c, index, &n, nodes.data());
  if (n < 2 || nodes[0] <= 0 || nodes[1] <= 0) return false;
  double x[6];
  vis_ConnectCoordsdv(c, 2, nodes.data(), x);
  double vector[3] = {0, 0, 0};
  const std::vector<double> given = ElemValues(elemdat, 28, index, n);
  for (size_t k = 0; k < 3 && k < given.size(); ++k) vector[k] = given[k];
  if (!BeamGivenNoAxis(csys, orient, vector, x, x + 3)) return false;
  double along[3] = {x[3] - x[0], x[4] - x[1], x[5] - x[2]}, n1[3];
  const double length = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
  for (double& k : along) k /= length;
  MadeUpBeamAxis(along, n1);
  for (int k = 0; k < 3; ++k) point[k] = x[k] + n1[k];
  return true;
}

bool DofsGiven(vis_EProp* prop)
{
  int flag = 0;
  if (prop) vis_EPropValueFlag(prop, 49, &flag);
  return flag == 1;
}

int ScalarCard(int special, vis_EProp* prop)
{
  const auto set = [prop](int type) {
    int flag = 0;
    if (prop) vis_EPropValueFlag(prop, type, &flag);
    return flag == 1;
  };
  switch (special) {
    case 0:
      return kCardSpring;
    case 3:
      return kCardBush;
    case 4:
      return kCardDamper;
    case 5:
      return kCardViscous;
    case 6:
      return set(48) && !set(47) ? kCardDamper : kCardSpring;
    case 1:
      // An axial element between two nodes of a damping coefficient: a viscous damper.
      return set(48) && !set(47) ? kCardViscous : 0;
    default:
      return 0;
  }
}

bool WriteOtherCard(vis_NASFwt* p, FILE* f, Elem& e)
{
  switch (e.feature) {
    case 4:
      if (e.special == 1) {
        WriteRod(p, f, e);
        return true;
      }
      return WriteBeam(p, f, e);
    case 5:
      if (e.n == 2) CardPrint(f, "CROD    %8d%8d%8d%8d\n", e.id, e.pid, e.nodes[0], e.nodes[1]);
      return true;
    case 7:
      WriteGap(p, f, e);
      return true;
    case 9:
      switch (ScalarCard(e.special, e.prop)) {
        case kCardSpring:
          WriteSpring(p, f, e);
          break;
        case kCardBush:
          WriteBush(p, f, e);
          break;
        case kCardDamper:
          WriteDamper(p, f, e, kCardDamper);
          break;
        case kCardViscous:
          WriteDamper(p, f, e, kCardViscous);
          break;
        default:
          break;
      }
      return true;
    case 10:
      return WriteRigid(f, e);
    case 13:
      WriteMass(p, f, e);
      return true;
    case 14:
      return WriteHeatSurface(p, f, e);
    default:
      return false;
  }
}

}  // namespace vis_nasfwt
