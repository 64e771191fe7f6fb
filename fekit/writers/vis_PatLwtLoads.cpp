// The case packets of the Patran neutral file: distributed loads and nodal forces, the
// constraints and temperatures of restraint cases, temperature loads, initial
// temperatures, multipoint constraints, heat sources, heat fluxes, convection and the
// named components of node and element sets.
#include <algorithm>
#include <string>
#include <vector>

#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_RecordError_p.h"
#include "writers/vis_FwtKinds.h"
#include "writers/vis_PatLwt_p.h"

using vis_fwt::Print;

namespace vis_patlwt {
namespace {

using vis_fwt::EachEntry;

vsy_HashTable* Table(vis_Model* model, int type)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, type, &table);
  return table;
}

// Tells solids (3) from surfaces (2), lines (1) and points (0), which decides the pressure
// component and which heat loads are written. A shape outside the table counts as a point.
int Dimension(int shape)
{
  static const int kDims[8] = {0, 1, 2, 2, 3, 3, 3, 3};
  return shape >= 0 && shape <= 7 ? kDims[shape] : 0;
}

// Holds the orders as the grid function gives them, so maxj may still have the marks of absent
// midside nodes in its upper 16 bits.
struct Topo {
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
};

Topo TopologyOf(vis_PatLwt* p, int e)
{
  Topo t;
  vis_GridFunTopology(p->gridfun, e, &t.shape, &t.maxi, &t.maxj, &t.maxk);
  return t;
}

// Positions of the corners of face no (enttype 3) or the ends of edge no (enttype 2), in
// the order the shape lists them.
int Corners(const Topo& t, int enttype, int no, int* pos)
{
  // Faces and edges are numbered from 1 here and from 0 in the shape functions, hence no - 1. The
  // positions start at -1 so that an edge the shape does not have shows up and gives 0 corners.
  if (enttype == 2) {
    pos[0] = pos[1] = -1;
    vis_ShapeEdgeCorners(t.shape, t.maxi, t.maxj, t.maxk, no - 1, pos);
    return pos[0] < 0 || pos[1] < 0 ? 0 : 2;
  }
  int n = 0;
  vis_ShapeFaceCorners(t.shape, t.maxi, t.maxj, t.maxk, no - 1, &n, pos);
  return n;
}

// The Patran node flags of a face or edge: the element's positions of its corners, in
// Patran node order, the first nine kept.
void NodeFlags(const Topo& t, int enttype, int no, int flags[9])
{
  // The corners are marked by kit position, and the marks then go through the same reordering as
  // the node ids. For a linear quadrilateral with corners at kit positions 1 and 3 the marks 0101
  // become 0110.
  int marked[kMaxNodes] = {}, ordered[kMaxNodes] = {};
  int pos[kMaxNodes];
  const int nc = Corners(t, enttype, no, pos);
  for (int k = 0; k < nc; ++k)
    if (pos[k] >= 0 && pos[k] < kMaxNodes) marked[pos[k]] = 1;
  int nn = 0;
  vis_ShapeNumNode(t.shape, t.maxi, t.maxj, t.maxk, &nn);
  // Keeps the count within the two fixed arrays; flags past the element's last node are 0.
  nn = std::min(std::max(nn, 0), kMaxNodes);
  PatranOrder(t.shape, t.maxi, t.maxj, t.maxk, nn, marked, ordered);
  for (int k = 0; k < 9; ++k) flags[k] = k < nn ? ordered[k] : 0;
}

void PrintFlags(FILE* f, const int* flags, int n)
{
  for (int k = 0; k < n; ++k) Print(f, "%1d", flags[k]);
}

// The values of a distributed load of element e, laid out by element node (two per node
// for convection).
struct DistValues {
  // One buffer serves all elements and cases. It has four doubles per node, more than the two that
  // convection takes.
  std::vector<double> v;
  explicit DistValues(vis_PatLwt* p)
  {
    int maxnodes = 0;
    vis_GridFunMaxElemNode(p->gridfun, &maxnodes);
    v.assign(4 * size_t(std::max(maxnodes, kMaxNodes)), 0.0);
  }
  // Clears the buffer first, so nodes without a value read as 0.0 and not as the value of the
  // element before. The returned pointer is to the shared buffer, so its values last until the
  // next Read.
  const double* Read(vis_LCase* lc, int enttype, int e, int no, int type)
  {
    std::fill(v.begin(), v.end(), 0.0);
    vis_LCaseDistdv(lc, enttype, e, no, type, 1, v.data());
    return v.data();
  }
};

// Calls visit(e, topology, no) for every flagged face or edge of the case's loads of type.
template <typename Visit>
void EachLoadedEntity(vis_PatLwt* p, vis_LCase* lc, int enttype, int type, Visit visit)
{
  int max = 0;
  vis_LCaseDistMax(lc, enttype, type, &max);
  for (int e = 1; e <= max; ++e) {
    int mask = 0;
    vis_LCaseDistFlag(lc, enttype, e, type, &mask);
    // Passes over elements without a load of this type and those of kind 0, which get no element
    // packet either.
    if (mask == 0 || ElemKind(p, e) == 0) continue;
    const Topo t = TopologyOf(p, e);
    // Tests the element's own orders, before any cut to corners. The list for lost loads is set
    // while WriteCasePackets runs, hence the null check.
    if (!Carried(t.shape, t.maxi, t.maxj, t.maxk)) {
      // The element itself is written by its corners: its load is lost, and said so.
      if ((unsigned(t.maxj) >> 16) != 0 && p->cornerloads) p->cornerloads->Add(ElemId(p, e));
      continue;
    }
    int count = 0;
    vis_GridFunElemNum(p->gridfun, enttype, e, &count);
    // Bit no - 1 of the mask stands for face or edge no, so a mask of 5 visits 1 and 3. The limit
    // of 32 keeps the shift within the width of the mask.
    for (int no = 1; no <= count && no <= 32; ++no)
      if (unsigned(mask) & (1u << (no - 1))) visit(e, t, no);
  }
}

void WriteDistLoads(vis_PatLwt* p, int lid, vis_LCase* lc, DistValues* values)
{
  FILE* f = p->file;
  EachLoadedEntity(p, lc, 3, 2, [&](int e, const Topo& t, int face) {
    // The pressure goes into the first component for solids and into the third for other shapes.
    const int comps[6] = {Dimension(t.shape) == 3, 0, Dimension(t.shape) != 3, 0, 0, 0};
    const double* v = values->Read(lc, 3, e, face, 2);
    int pos[kMaxNodes];
    const int nc = Corners(t, 3, face, pos);
    std::sort(pos, pos + nc);
    double corner[kMaxNodes];
    for (int k = 0; k < nc; ++k) corner[k] = v[pos[k]];
    int flags[9];
    NodeFlags(t, 3, face, flags);
    // One line of flags, then the corner values five to a line: four corners give (4 + 4) / 5 + 1
    // = 2.
    Header(f, 6, ElemId(p, e), lid, (nc + 4) / 5 + 1);
    Print(f, "%1d%1d%1d", 1, 0, 1);
    PrintFlags(f, comps, 6);
    PrintFlags(f, flags, 8);
    Print(f, "%2d\n", 0);
    Reals(f, corner, nc);
  });
  EachLoadedEntity(p, lc, 2, 2, [&](int e, const Topo& t, int edge) {
    const double* v = values->Read(lc, 2, e, edge, 2);
    int pos[2];
    // An edge whose two ends cannot be found gets no packet.
    if (Corners(t, 2, edge, pos) != 2) return;
    // An edge load is written as one value, the mean of its ends: 10 and 20 give 15.
    double mean = 0.5 * (v[pos[0]] + v[pos[1]]);
    // The edge loads of a quadrilateral turn with its edges' directions.
    static const int kQuadSign[4] = {2, -1, -2, 1};
    // Just the sign of the table entry counts. Edges 2 and 3 are turned, so a mean of 15 is
    // written as -15 there, while edges 1 and 4 keep theirs. The test edge <= 4 guards the table
    // index.
    if (t.shape == 3 && edge <= 4 && kQuadSign[edge - 1] < 0) mean = -mean;
    int flags[9];
    NodeFlags(t, 2, edge, flags);
    const int comps[6] = {1, 0, 0, 0, 0, 0};
    Header(f, 6, ElemId(p, e), lid, 2);
    Print(f, "%1d%1d%1d", 0, 1, 0);
    PrintFlags(f, comps, 6);
    PrintFlags(f, flags, 8);
    Print(f, "%2d\n", 0);
    Reals(f, &mean, 1);
  });
}

bool HasConc(vis_LCase* lc, int i, int type)
{
  int flag = 0;
  vis_LCaseConcFlag(lc, i, type, &flag);
  return flag != 0;
}

// The first value of node i's concentrated load of type (0.0 when it has none).
double FirstConc(vis_LCase* lc, int i, int type)
{
  double v[6] = {0, 0, 0, 0, 0, 0};
  if (HasConc(lc, i, type)) vis_LCaseConcdv(lc, i, type, v);
  return v[0];
}

void WriteNodeForces(vis_PatLwt* p, int lid, vis_LCase* lc)
{
  FILE* f = p->file;
  int max = 0;
  vis_LCaseConcMax(lc, 7, &max);
  for (int i = 1; i <= max; ++i) {
    // Type 7 decides whether the node is looked at, and types 1 and 2 supply its force and moment.
    // A missing one stays at zero.
    if (!HasConc(lc, i, 7) || NodeKind(p, i) == 0) continue;
    double force[6] = {0, 0, 0, 0, 0, 0}, moment[6] = {0, 0, 0, 0, 0, 0};
    if (HasConc(lc, i, 1)) vis_LCaseConcdv(lc, i, 1, force);
    if (HasConc(lc, i, 2)) vis_LCaseConcdv(lc, i, 2, moment);
    const double all[6] = {force[0], force[1], force[2], moment[0], moment[1], moment[2]};
    int flags[6];
    double listed[6];
    int n = 0;
    for (int k = 0; k < 6; ++k) {
      // Zero components are neither flagged nor listed. Force 0, 5, 0 with moment 0, 0, 3 gives
      // the flags 010001 and the values 5 and 3.
      flags[k] = all[k] != 0.0;
      if (flags[k]) listed[n++] = all[k];
    }
    // A load whose components are all zero leaves no packet.
    if (n == 0) continue;
    Header(f, 7, NodeId(p, i), lid, (n + 4) / 5 + 1);
    Print(f, "%8d", 0);
    PrintFlags(f, flags, 6);
    Print(f, "\n");
    Reals(f, listed, n);
  }
}

// The value a constraint stands for: 0.0 when fixed, the value when prescribed; a
// prescribed constraint without a value is written as 0.0 too.
double ConstraintValue(vis_RCase* rc, int i, int tag)
{
  int kind = 0, master = 0;
  double value[2] = {0.0, 0.0};
  vis_RCaseSPCdv(rc, i, tag, &kind, value, &master);
  return kind == 2 ? value[0] : 0.0;
}

void WriteRestraints(vis_PatLwt* p, int rid, vis_RCase* rc)
{
  FILE* f = p->file;
  int nused = 0, used[32] = {};
  vis_RCaseSPCUseTag(rc, &nused, used);
  int max = 0;
  vis_RCaseSPCMax(rc, &max);
  bool temperature = false, dof = false;
  // The tags in use are looked at first, so a case without temperatures or without displacements
  // is spared that pass over the nodes. Tag 7 is the temperature, tags 1 to 6 the displacement
  // directions.
  for (int k = 0; k < nused && k < 32; ++k) {
    temperature = temperature || used[k] == 7;
    dof = dof || (used[k] >= 1 && used[k] <= 6);
  }
  // Both passes share this walk, which leaves out nodes without constraints and nodes of kind 0.
  // Running it twice puts all temperature packets of the case ahead of its displacement packets.
  auto each = [&](auto visit) {
    for (int i = 1; i <= max; ++i) {
      int ntags = 0, tags[32] = {};
      vis_RCaseSPCTag(rc, i, &ntags, tags);
      if (ntags <= 0 || NodeKind(p, i) == 0) continue;
      visit(i, std::min(ntags, 31), tags);
    }
  };
  if (temperature)
    each([&](int i, int ntags, const int* tags) {
      for (int k = 0; k < ntags; ++k) {
        if (tags[k] != 7) continue;
        const double v = ConstraintValue(rc, i, 7);
        Header(f, 10, NodeId(p, i), rid, 1, 1);
        Reals(f, &v, 1);
      }
    });
  if (dof)
    each([&](int i, int ntags, const int* tags) {
      int flags[6] = {0, 0, 0, 0, 0, 0};
      double values[6];
      int n = 0;
      for (int k = 0; k < ntags; ++k) {
        if (tags[k] < 1 || tags[k] > 6) continue;
        // Flags are placed by tag but values in the order the case lists them, so the two match
        // when the tags rise. Tags 1 and 3 give 101000 and two values.
        flags[tags[k] - 1] = 1;
        values[n++] = ConstraintValue(rc, i, tags[k]);
      }
      if (n == 0) return;
      int cid = 0;
      // Gives the frame of the node's directions, the same association that WriteNodes puts on the
      // node card.
      vis_GridFunNodeAssoc(p->gridfun, 4, 1, &i, &cid);
      Header(f, 8, NodeId(p, i), rid, (n + 4) / 5 + 1);
      Print(f, "%8d", cid);
      PrintFlags(f, flags, 6);
      Print(f, "\n");
      Reals(f, values, n);
    });
}

// Packets 10 (type 4, temperatures) and 15 (type 3, heat sources) of concentrated loads.
void WriteNodeScalars(vis_PatLwt* p, int it, int type, int lid, vis_LCase* lc)
{
  int max = 0;
  vis_LCaseConcMax(lc, type, &max);
  for (int i = 1; i <= max; ++i) {
    if (!HasConc(lc, i, type) || NodeKind(p, i) == 0) continue;
    const double v = FirstConc(lc, i, type);
    // A scalar packet holds a single value, so its line count is fixed at 1.
    Header(p->file, it, NodeId(p, i), lid, 1, 1);
    Reals(p->file, &v, 1);
  }
}

void WriteInitialTemperatures(vis_PatLwt* p, int iid, vis_ICase* ic)
{
  int max = 0;
  vis_ICaseSPVMax(ic, 1, &max);
  for (int i = 1; i <= max; ++i) {
    if (NodeKind(p, i) == 0) continue;
    int ntags = 0, tags[32] = {};
    double values[64] = {};
    vis_ICaseSPVdv(ic, i, 1, &ntags, tags, values);
    // A node may have several tagged values, of which tag 7 is written. The limit of 31 keeps k
    // inside the fixed arrays.
    for (int k = 0; k < ntags && k < 31; ++k) {
      if (tags[k] != 7) continue;
      // The -1 sets initial temperatures apart from those of restraint and load cases, which use
      // packet 10 as well but leave this field at its default.
      Header(p->file, 10, NodeId(p, i), iid, 1, 1, -1);
      Reals(p->file, &values[k], 1);
    }
  }
}

// Solves each equation for its first term: the constant becomes rhs / c1 and every other
// coefficient -c / c1. For 2a - 4b = 6 the file says a = 3 + 2b, so the constant is 3 and the
// coefficient 2.
void WriteMPCs(vis_PatLwt* p, int mid, vis_MCase* mc)
{
  FILE* f = p->file;
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  if (maxterms <= 0) return;
  const size_t room = size_t(maxterms);
  // Sized for the longest equation of the case, which is why an equation with more than maxterms
  // terms is refused before its terms are read.
  std::vector<int> nodes(room), tags(room), ids(room);
  std::vector<double> coefs(2 * room);
  for (int i = 1; i <= maxindex; ++i) {
    int m = 0, type = 0;
    vis_MCaseNum(mc, i, &m);
    vis_MCaseType(mc, i, &type);
    if (m <= 0 || type != 1 || m > maxterms) continue;
    double rhs[2] = {0.0, 0.0};
    vis_MCaseMPCdv(mc, i, &m, nodes.data(), tags.data(), coefs.data(), rhs);
    // Checked again because the call above receives m by address and may change it.
    if (m <= 0 || m > maxterms) continue;
    const double c1 = coefs[0];
    if (c1 == 0.0) {
      // No dependent term to solve for: the equation cannot be written as a Patran
      // constraint, whose other coefficients would be infinite.
      char message[80];
      std::snprintf(message, sizeof message, "Zero dependent coefficient, mpc= %d, case= %d", i,
                    mid);
      // The error is recorded and the remaining equations are still written.
      vsy_record::report(&p->status, "vis_PatLwtWriteModel", SYS_ERROR_VALUE, message);
      continue;
    }
    // The MPC line, the dependent term and the other m - 1 terms, two to a line, make m / 2 + 2
    // lines. With m = 4, three terms take two lines, so the total is 4.
    Header(f, 14, i, mid, m / 2 + 2, m - 1, m - 2);
    Print(f, "                        %12s\n", "MPC");
    vis_GridFunNodeIds(p->gridfun, p->nodeflag, m, nodes.data(), ids.data());
    // A temperature has one degree of freedom per node, so tag 7 is written as 1.
    auto dof = [&](int k) { return tags[size_t(k)] == 7 ? 1 : tags[size_t(k)]; };
    Print(f, "%8d%8d%s\n", ids[0], dof(0), Real(rhs[0] / c1).c_str());
    for (int k = 1; k < m; ++k) {
      // Zero is handled apart because negating and dividing it could print a negative zero.
      const double c = coefs[size_t(k)] != 0.0 ? -coefs[size_t(k)] / c1 : 0.0;
      Print(f, "%8d%8d%s", ids[size_t(k)], dof(k), Real(c).c_str());
      // The independent terms start at k = 1, so a line is full at each even k.
      if (k % 2 == 0 || k == m - 1) Print(f, "\n");
    }
  }
}

// Packets 16 (heat flux, load type 5) and 17 (convection, type 6) of one load case: edges
// of surface elements first, then faces.
void WriteHeatLoads(vis_PatLwt* p, int it, int type, int lid, vis_LCase* lc, DistValues* values)
{
  FILE* f = p->file;
  for (int enttype : {2, 3}) {
    EachLoadedEntity(p, lc, enttype, type, [&](int e, const Topo& t, int no) {
      const int dim = Dimension(t.shape);
      // Edges count for surface elements alone, and faces for surfaces and solids; the rest is
      // passed over.
      if (enttype == 2 ? dim != 2 : dim < 2) return;
      const double* v = values->Read(lc, enttype, e, no, type);
      int pos[kMaxNodes];
      const int nc = Corners(t, enttype, no, pos);
      // Must come before the comparison below, which reads at[0].
      if (nc == 0) return;
      double at[kMaxNodes];
      // Convection has two values per node, of which the second is written: a corner at position 3
      // reads v[7]. Heat flux has one value per node, found at the position itself.
      for (int k = 0; k < nc; ++k) at[k] = type == 6 ? v[2 * pos[k] + 1] : v[pos[k]];
      bool uniform = true;
      for (int k = 1; k < nc; ++k) uniform = uniform && at[k] == at[0];
      // Equal corner values are written once, with a leading 0 on the flag line: four corners at
      // 25 give one value. If they differ at all, the leading digit is 1 and each corner has its
      // own value.
      const int n = uniform ? 1 : nc;
      const int kc = (n + 4) / 5 + 1;
      if (it == 16)
        Header(f, 16, ElemId(p, e), lid, kc, 1, 0, 2);
      else
        Header(f, 17, ElemId(p, e), lid, kc, 1);
      int flags[9];
      NodeFlags(t, enttype, no, flags);
      Print(f, "%1d ", uniform ? 0 : 1);
      PrintFlags(f, flags, 8);
      Print(f, "\n");
      Reals(f, at, n);
    });
  }
}

struct Component {
  std::string name;
  std::vector<std::pair<int, int>> members;  // (entity code, id)
};

// Each code is the PatranShape code of the shape plus 4, so a change to one table must be made in
// the other. Code 5, which AddMembers uses for nodes, lies just below this range.
int EntityCode(int shape)
{
  static const int kCodes[8] = {6, 6, 7, 8, 9, 12, 11, 12};
  return shape >= 0 && shape <= 7 ? kCodes[shape] : 0;
}

// A missing set gives an empty name, so WriteComponents can compare names without testing for the
// set.
std::string SetName(vis_IdTran* set)
{
  char name[257] = "";
  if (set) vis_IdTranGetName(set, name);
  return name;
}

// Adds to what c already holds, so calls for a node set and an element set can fill one component.
// Members with index 0 or of kind 0 are dropped, so the component does not name nodes or elements
// that the mesh packets pass over.
void AddMembers(vis_PatLwt* p, vis_IdTran* set, bool nodes, Component* c)
{
  if (!set) return;
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int k = 1; k <= n; ++k) {
    int index = 0;
    vis_IdTranGetId(set, k, &index);
    if (index == 0) continue;
    if (nodes) {
      if (NodeKind(p, index) == 0) continue;
      c->members.push_back({5, NodeId(p, index)});
    } else {
      if (ElemKind(p, index) == 0) continue;
      c->members.push_back({EntityCode(TopologyOf(p, index).shape), ElemId(p, index)});
    }
  }
}

void WriteComponent(vis_PatLwt* p, int id, const Component& c)
{
  FILE* f = p->file;
  const int count = int(c.members.size());
  // Each member takes two numbers, five members to a line, after one line for the name. Seven
  // members give 14 numbers and (14 + 9) / 10 + 1 = 3 lines.
  Header(f, 21, id, 2 * count, (2 * count + 9) / 10 + 1);
  Print(f, "%-s\n", vis_fwt::LineText(c.name.c_str(), 80, nullptr).c_str());
  for (int k = 0; k < count; ++k) {
    Print(f, "%8d%8d", c.members[size_t(k)].first, c.members[size_t(k)].second);
    if (k % 5 == 4 || k == count - 1) Print(f, "\n");
  }
}

void WriteComponents(vis_PatLwt* p, vsy_HashTable* nodesets, vsy_HashTable* elemsets)
{
  int numnodesets = 0, numelemsets = 0;
  if (nodesets) vsy_HashTableCount(nodesets, &numnodesets);
  if (elemsets) vsy_HashTableCount(elemsets, &numelemsets);
  if (numnodesets + numelemsets == 0) return;
  // Collects the keys of both tables so that a key found in both is handled once. If the hash
  // cannot be made, no components are written.
  vsy_IntHash* keys = vsy_IntHashBegin();
  if (!keys) return;
  auto add = [&](vsy_HashTable* table, int bit) {
    EachEntry<void>(table, [&](int key, void*) {
      int value = 0;
      // Looks up the old value first so that bit 2 is added to bit 1 and does not replace it. A
      // key in both tables ends with 3.
      vsy_IntHashLookup(keys, key, &value);
      vsy_IntHashInsert(keys, key, value | bit);
    });
  };
  add(nodesets, 1);
  add(elemsets, 2);
  vsy_IntHashInitIter(keys);
  int key = 0, value = 0;
  // Stored values run from 1 to 3, so a value of 0 can mean the end of the walk.
  for (vsy_IntHashNextIter(keys, &key, &value); value != 0 && key != 0;
       vsy_IntHashNextIter(keys, &key, &value)) {
    void* nobj = nullptr;
    void* eobj = nullptr;
    if (nodesets) vsy_HashTableLookup(nodesets, key, &nobj);
    if (elemsets) vsy_HashTableLookup(elemsets, key, &eobj);
    auto* nodeset = static_cast<vis_IdTran*>(nobj);
    auto* elemset = static_cast<vis_IdTran*>(eobj);
    const std::string nodename = SetName(nodeset), elemname = SetName(elemset);
    // Sets with the same key but different names become two components. The element set's id is
    // moved up by the number of node sets: with five node sets, key 3 gives 3 and 8. The two
    // ranges stay apart when the node set keys run from 1 to their count. A key with a named
    // element set alone comes this way too.
    if (nodename != elemname) {
      Component n{nodename, {}}, e{elemname, {}};
      AddMembers(p, nodeset, true, &n);
      AddMembers(p, elemset, false, &e);
      if (!n.members.empty()) WriteComponent(p, key, n);
      if (!e.members.empty()) WriteComponent(p, key + numnodesets, e);
    } else {
      // Sets that share key and name form one component, nodes first and then elements.
      Component both{nodename, {}};
      AddMembers(p, nodeset, true, &both);
      AddMembers(p, elemset, false, &both);
      if (!both.members.empty()) WriteComponent(p, key, both);
    }
  }
  vsy_IntHashEnd(keys);
}

}  // namespace

// Goes through the load cases once for each kind of packet and not once per case, so packets of
// one kind stay together. Needs the open file and the grid function in p.
void WriteCasePackets(vis_PatLwt* p, vis_Model* model)
{
  vis_fwt::Said cornerLoads(
      "load(s) left out, on faces and edges of elements with absent midside nodes written by "
      "their corners (element ids)");
  // Points at a local object while the load writers run, so it must be cleared before this
  // function returns.
  p->cornerloads = &cornerLoads;
  // Shared by the pressure, heat flux and convection passes, which run one after another and do
  // not keep its values.
  DistValues values(p);
  vsy_HashTable* lcases = Table(model, 2320);
  if (lcases) {
    EachEntry<vis_LCase>(lcases,
                         [&](int id, vis_LCase* lc) { WriteDistLoads(p, id, lc, &values); });
    EachEntry<vis_LCase>(lcases, [&](int id, vis_LCase* lc) { WriteNodeForces(p, id, lc); });
  }
  // The reference degrees of freedom are no restraint set: a set of them would clamp them.
  EachEntry<vis_RCase>(Table(model, 2330), [&](int id, vis_RCase* rc) {
    if (!vis_fwt::SupportCase(id)) WriteRestraints(p, id, rc);
  });
  vis_fwt::ReportSupports(model, p->gridfun, p->nodeflag, "vis_PatLwtWriteModel");
  EachEntry<vis_LCase>(lcases, [&](int id, vis_LCase* lc) { WriteNodeScalars(p, 10, 4, id, lc); });
  EachEntry<vis_ICase>(Table(model, 2340),
                       [&](int id, vis_ICase* ic) { WriteInitialTemperatures(p, id, ic); });
  EachEntry<vis_MCase>(Table(model, 2550), [&](int id, vis_MCase* mc) { WriteMPCs(p, id, mc); });
  if (lcases) {
    EachEntry<vis_LCase>(lcases,
                         [&](int id, vis_LCase* lc) { WriteNodeScalars(p, 15, 3, id, lc); });
    EachEntry<vis_LCase>(lcases,
                         [&](int id, vis_LCase* lc) { WriteHeatLoads(p, 16, 5, id, lc, &values); });
    EachEntry<vis_LCase>(lcases,
                         [&](int id, vis_LCase* lc) { WriteHeatLoads(p, 17, 6, id, lc, &values); });
  }
  WriteComponents(p, Table(model, 2113), Table(model, 2114));
  p->cornerloads = nullptr;
  // Reported at the end so that losses from the pressure, heat flux and convection passes are
  // gathered in one list.
  cornerLoads.Report("vis_PatLwtWriteModel");
}

}  // namespace vis_patlwt
