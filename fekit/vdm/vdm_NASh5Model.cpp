// The element, material and property tables of a NASTRAN HDF5 file. Every
// row goes to the builder the deck, OUTPUT2 and XDB readers use for the same
// card, so a model read from an HDF5 file carries the same elements,
// properties and materials as its deck.
#include "vdm/vdm_NASh5_p.h"

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HDF5File.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool H5mIs(const char* name, const char* want)
{
  return std::strcmp(name, want) == 0;
}

bool H5mIn(const char* name, std::initializer_list<const char*> names)
{
  for (const char* n : names)
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

// Defines element numelem + 1 of table row `row` from node user ids; 0 or the
// open's code.
int H5mDefine(vdm_NASLib* lib, int row, int eid, int mid, int pid, int shape, int maxi, int maxj,
              int maxk, int* nodes)
{
  if (!vdm_NASLibDefElem(lib, row, eid, mid, pid, shape, maxi, maxj, maxk, nodes))
    return vdm_NASh5Memory(lib);
  return 0;
}

int H5mDefineRow(vdm_NASLib* lib, int row, int eid, int mid, int pid, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  return H5mDefine(lib, row, eid, mid, pid, r->shape, r->maxi, r->maxj, r->maxk, nodes);
}

// Solids, shear panels and shells: EID, PID and one member of node ids; shells
// also their thickness and material orientation, found by member name.
int H5mSurfaceOrSolid(vdm_NASLib* lib, int row, const char* name, bool shell)
{
  vdm_NASh5State* st = lib->h5;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  const int limit = shell ? kNASh5ShellNodes : kNASh5SolidNodes;
  int theta = -1, zoffs = -1, tflag = -1, t = -1, mcid = -1;
  if (shell) {
    int n = 0;
    int64_t rows = 0;
    vsy_HDF5FileTableInq(st->io, name, &n, &rows);
    for (int m = 3; m < n; ++m) {
      char s[VSY_HDF5_NAMELEN] = "";
      vsy_HDF5FileMemberName(st->io, name, m, s);
      if (H5mIs(s, "THETA")) theta = m;
      if (H5mIs(s, "ZOFFS")) zoffs = m;
      if (H5mIs(s, "TFLAG")) tflag = m;
      if (H5mIs(s, "T")) t = m;
      if (H5mIs(s, "MCID")) mcid = m;
    }
  }
  int count = 0;
  vis_ShapeNumNode(r->shape, r->maxi, r->maxj, r->maxk, &count);
  std::vector<int> nodes(size_t(std::max(count, limit)), 0);
  return vdm_NASh5Rows(lib, name, [&]() {
    const int eid = vdm_NASh5Int(lib, 0);
    const int size = vdm_NASh5Size(lib, 2);
    // A node member longer than any element of the kind is damaged.
    if (size > limit || size < 1) {
      vdm_NASh5Skip(name, eid, "node member of", size);
      return 0;
    }
    // Room for the row's shape whatever the member holds; ids it lacks are 0.
    std::fill(nodes.begin(), nodes.end(), 0);
    vdm_NASh5Ints(lib, 2, limit, nodes.data());
    if (r->order > 0 && count >= 1 && count <= size)
      vdm_ConnOrderPermute(lib->frame.connorder, count, r->shape, r->order, nodes.data());
    if (const int code = H5mDefineRow(lib, row, eid, 0, vdm_NASh5Int(lib, 1), nodes.data()))
      return code;
    const int index = lib->frame.numelem;
    if (!shell) {
      // A linear hexahedron carries the technology a deck's gets.
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(lib->frame.connect, index, &shape, &maxi, &maxj, &maxk);
      if (r->kittype == 1 && shape == 7 && maxi == 2 && maxj == 0)
        vis_ConnectSetElemAssoc(lib->frame.connect, 11, index, 4);
      return 0;
    }
    double thick[kNASh5ShellNodes] = {};
    if (t >= 0) vdm_NASh5Reals(lib, t, kNASh5ShellNodes, thick);
    const double offset = vdm_NASh5Real(lib, zoffs);
    if (offset != 0.0) lib->haveoffset = 1;
    if (vdm_NASFil_AddShellThickness(&lib->thickrecs, index, vdm_NASh5Int(lib, tflag), thick,
                                     offset))
      return vdm_NASh5Memory(lib);
    // Every shell gets its record, as a deck's card does: a system (MCID 0 or
    // more) or an angle (MCID -1, also when the table has no MCID).
    lib->havematorient = 1;
    if (vdm_NASFil_AddMatOrient(&lib->matorient, lib->frame.connect, index,
                                vdm_NASh5Int(lib, mcid, -1), vdm_NASh5Real(lib, theta)))
      return vdm_NASh5Memory(lib);
    st->hasshells = 1;
    return 0;
  });
}

// CBAR and CBEAM: two nodes, an orientation and end offsets.
int H5mBar(vdm_NASLib* lib, int row, const char* name, bool beam)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, 2), vdm_NASh5Int(lib, 3)};
    if (const int code =
            H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, vdm_NASh5Int(lib, 1), nodes))
      return code;
    const int index = lib->frame.numelem;
    double x[3] = {}, wa[3] = {}, wb[3] = {};
    int go = 0;
    if (beam) {
      vdm_NASh5Reals(lib, 6, 3, x);
      go = vdm_NASh5Int(lib, 7);
      vdm_NASh5Reals(lib, 11, 3, wa);
      vdm_NASh5Reals(lib, 12, 3, wb);
    } else {
      for (int k = 0; k < 3; ++k) {
        x[k] = vdm_NASh5Real(lib, 5 + k);
        wa[k] = vdm_NASh5Real(lib, 11 + k);
        wb[k] = vdm_NASh5Real(lib, 14 + k);
      }
      go = vdm_NASh5Int(lib, 8);
    }
    if (vdm_NASFil_AddBeamOffsets(&lib->offsetrecs, index, wa, wb)) return vdm_NASh5Memory(lib);
    if (wa[0] || wa[1] || wa[2] || wb[0] || wb[1] || wb[2]) lib->haveoffset = 1;
    if (vdm_NASFil_AddOrient(&lib->orientrecs, lib->frame.connect, index, go, x, 0))
      return vdm_NASh5Memory(lib);
    // An orientation node marks the elements that have one.
    if (go != 0) lib->haveorient = lib->h5->haselemcs = 1;
    // Pin flags: bit d-1 for a digit d of PA, bit d+5 for one of PB.
    const int pa = vdm_NASh5Int(lib, 9), pb = vdm_NASh5Int(lib, 10);
    if (pa || pb) {
      vis_ConnectSetElemAssoc(lib->frame.connect, 41, index,
                              vdm_NASFil_DofMask(pa) | (vdm_NASFil_DofMask(pb) << 6));
      lib->havepinflags = lib->h5->haspins = 1;
    }
    return 0;
  });
}

// An orientation by node GO or vector X with system cid, as a deck's card gives it.
int H5mOrient(vdm_NASLib* lib, int index, int go, const double x[3], int cid)
{
  if (vdm_NASFil_AddOrient(&lib->orientrecs, lib->frame.connect, index, go, x, cid))
    return vdm_NASh5Memory(lib);
  if (go != 0) lib->haveorient = lib->h5->haselemcs = 1;
  return 0;
}

// CBEND and CGAP: two nodes and an orientation; CGAP also its system.
int H5mBendGap(vdm_NASLib* lib, int row, const char* name)
{
  const bool gap = H5mIs(name, "CGAP");
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, 2), vdm_NASh5Int(lib, 3)};
    if (const int code =
            H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, vdm_NASh5Int(lib, 1), nodes))
      return code;
    const double x[3] = {vdm_NASh5Real(lib, 5), vdm_NASh5Real(lib, 6), vdm_NASh5Real(lib, 7)};
    return H5mOrient(lib, lib->frame.numelem, vdm_NASh5Int(lib, 8), x,
                     gap ? vdm_NASh5Int(lib, 9) : 0);
  });
}

// CBUSH: two nodes, an orientation and its offset. GB 0 grounds it: a point
// element on GA, as a deck's card makes it (not a line from GA to itself).
int H5mBush(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, 2), vdm_NASh5Int(lib, 3)};
    if (const int code =
            H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, vdm_NASh5Int(lib, 1), nodes))
      return code;
    const int index = lib->frame.numelem;
    const double s1[3] = {vdm_NASh5Real(lib, 12), vdm_NASh5Real(lib, 13), vdm_NASh5Real(lib, 14)};
    if (vdm_NASFil_AddBushOffset(&lib->offsetrecs, index, vdm_NASh5Int(lib, 11),
                                 vdm_NASh5Real(lib, 10), s1))
      return vdm_NASh5Memory(lib);
    const double x[3] = {vdm_NASh5Real(lib, 5), vdm_NASh5Real(lib, 6), vdm_NASh5Real(lib, 7)};
    return H5mOrient(lib, index, vdm_NASh5Int(lib, 8), x, vdm_NASh5Int(lib, 9));
  });
}

// Fasteners and welds: two nodes at members ga and ga + 1.
int H5mFastener(vdm_NASLib* lib, int row, const char* name)
{
  const int ga = H5mIs(name, "CFASTP") || H5mIs(name, "CWELDP") ? 3 : 4;
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, ga), vdm_NASh5Int(lib, ga + 1)};
    return H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, vdm_NASh5Int(lib, 1), nodes);
  });
}

// The two node ids of an array member; false after a report when it holds more.
bool H5mNodePair(vdm_NASLib* lib, const char* name, int member, int nodes[2])
{
  if (vdm_NASh5Ints(lib, member, 2, nodes)) return true;
  vdm_NASh5Skip(name, vdm_NASh5Int(lib, 0), "node member of", vdm_NASh5Size(lib, member));
  return false;
}

int H5mPlotel(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {};
    if (!H5mNodePair(lib, name, 1, nodes)) return 0;
    return H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, 0, nodes);
  });
}

// Heat boundaries: an area of up to 8 nodes, a point or line, or a side of an
// element made before; every one of special type 6.
int H5mHeatBoundary(vdm_NASLib* lib, int row, const char* name)
{
  const char kind = name[5];  // E, G or P
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[VDM_NASFIL_MAXSURFNODES] = {};
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    const int eid = vdm_NASh5Int(lib, 0);
    int code = 0;
    if (kind == 'E') {
      code = vdm_NASFil_SideTopology(lib->frame.connect, 0, vdm_NASh5Int(lib, 1),
                                     vdm_NASh5Int(lib, 2), &shape, &maxi, &maxj, &maxk, nodes);
    } else if (kind == 'G') {
      int g[8] = {}, n = 0;
      if (!vdm_NASh5Ints(lib, 6, 8, g)) code = 1;
      while (n < 8 && g[n] != 0) ++n;
      if (!code)
        code = vdm_NASFil_AreaTopology(0, vdm_NASh5Int(lib, 1), n, g, &shape, &maxi, &maxj, &maxk,
                                       nodes);
    } else {
      const int type = vdm_NASh5Int(lib, 2);
      const int g[2] = {vdm_NASh5Int(lib, 5), vdm_NASh5Int(lib, 6)};
      code = vdm_NASFil_PointLineTopology(0, type, type == 1 ? 1 : 2, g, vdm_NASh5Int(lib, 10),
                                          &shape, &maxi, &maxj, nodes);
    }
    // A boundary the helpers cannot place is left out.
    if (code) {
      vdm_NASh5Skip(name, eid, "no topology for type", vdm_NASh5Int(lib, kind == 'P' ? 2 : 1));
      return 0;
    }
    if (const int c = H5mDefine(lib, row, eid, 0, 0, shape, maxi, maxj, maxk, nodes)) return c;
    vis_ConnectSetElemAssoc(lib->frame.connect, 12, lib->frame.numelem, 6);
    return 0;
  });
}

// CONM1 rows of the matrix group: a point mass of its 21 matrix values.
int H5mConm1(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[1] = {vdm_NASh5Int(lib, 1)};
    if (const int code = H5mDefine(lib, row, vdm_NASh5Int(lib, 0), 0, 0, 0, 1, 0, 0, nodes))
      return code;
    // Member 3 + i holds row i of the lower triangle (i + 1 values).
    double m[21] = {};
    for (int i = 0, at = 0; i < 6; at += i + 1, ++i) vdm_NASh5Reals(lib, 3 + i, i + 1, m + at);
    if (!vdm_NASLibPropTables(lib) ||
        vdm_NASFil_PropCONM1(lib->propdict, lib->propvalues, lib->frame.connect, m))
      return vdm_NASh5Memory(lib);
    const int cid = vdm_NASh5Int(lib, 2);
    if (cid != 0) vis_ConnectSetElemAssoc(lib->frame.connect, 4, lib->frame.numelem, cid);
    return 0;
  });
}

// CROD, CTUBE, CVISC, CBUSH1D: EID, PID and two node ids.
int H5mRod(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {};
    if (!H5mNodePair(lib, name, 2, nodes)) return 0;
    if (const int code =
            H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, vdm_NASh5Int(lib, 1), nodes))
      return code;
    if (H5mIs(name, "CBUSH1D"))
      vis_ConnectSetElemAssoc(lib->frame.connect, 4, lib->frame.numelem, vdm_NASh5Int(lib, 3));
    // A rod carries the technology a deck's CROD gets.
    if (H5mIs(name, "CROD")) {
      vis_ConnectSetElemAssoc(lib->frame.connect, 11, lib->frame.numelem, 1);
      ++lib->h5->numrods;
    }
    return 0;
  });
}

int H5mConrod(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, 1), vdm_NASh5Int(lib, 2)};
    const int mid = vdm_NASh5Int(lib, 3);
    if (const int code = H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), mid, 0, nodes)) return code;
    vis_ConnectSetElemAssoc(lib->frame.connect, 11, lib->frame.numelem, 1);
    ++lib->h5->numrods;
    if (!vdm_NASLibPropTables(lib) ||
        vdm_NASFil_PropCONROD(lib->propdict, lib->propvalues, lib->frame.connect, mid,
                              vdm_NASh5Real(lib, 4), vdm_NASh5Real(lib, 5), vdm_NASh5Real(lib, 6),
                              vdm_NASh5Real(lib, 7)))
      return vdm_NASh5Memory(lib);
    return 0;
  });
}

// Springs, masses and dampers: the type-1 and type-3 cards name a property,
// the type-2 and type-4 ones carry their value; type 1 and 2 also name their
// components, and CELAS2 its damping and stress coefficient.
int H5mScalar(vdm_NASLib* lib, int row, const char* name)
{
  const char type = name[5];
  const bool withProp = type == '1' || type == '3';
  const bool components = type == '1' || type == '2';
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, 2), vdm_NASh5Int(lib, 3)};
    const int pid = withProp ? vdm_NASh5Int(lib, 1) : 0;
    if (const int code = H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, pid, nodes)) return code;
    if (type == '3') return 0;
    const double value = withProp ? 0.0 : vdm_NASh5Real(lib, 1);
    const int c1 = components ? vdm_NASh5Int(lib, 4) : 0;
    const int c2 = components ? vdm_NASh5Int(lib, 5) : 0;
    if (!vdm_NASLibPropTables(lib)) return vdm_NASh5Memory(lib);
    int code = 0;
    vis_Connect* c = lib->frame.connect;
    if (name[1] == 'E') {
      const bool two = type == '2';
      code = vdm_NASFil_PropCELAS(lib->propdict, lib->propvalues, c, row, pid, value,
                                  two ? vdm_NASh5Real(lib, 6) : 0.0,
                                  two ? vdm_NASh5Real(lib, 7) : 0.0, c1, c2);
    } else if (name[1] == 'M') {
      code = vdm_NASFil_PropCMASS(lib->propdict, lib->propvalues, c, row, pid, value, c1, c2);
    } else {
      code = vdm_NASFil_PropCDAMP(lib->propdict, lib->propvalues, c, row, pid, value, c1, c2);
    }
    return code ? vdm_NASh5Memory(lib) : 0;
  });
}

int H5mConm2(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[1] = {vdm_NASh5Int(lib, 1)};
    if (const int code = H5mDefine(lib, row, vdm_NASh5Int(lib, 0), 0, 0, 0, 1, 0, 0, nodes))
      return code;
    const int cid = vdm_NASh5Int(lib, 2);
    const double x[3] = {vdm_NASh5Real(lib, 4), vdm_NASh5Real(lib, 5), vdm_NASh5Real(lib, 6)};
    double i21[2] = {}, i3[3] = {};
    vdm_NASh5Reals(lib, 8, 2, i21);
    vdm_NASh5Reals(lib, 9, 3, i3);
    const double inertia[6] = {vdm_NASh5Real(lib, 7), i21[1], i3[2], -i21[0], -i3[1], -i3[0]};
    if (!vdm_NASLibPropTables(lib) ||
        vdm_NASFil_PropCONM2(lib->propdict, lib->propvalues, lib->frame.connect,
                             vdm_NASh5Real(lib, 3), x, inertia))
      return vdm_NASh5Memory(lib);
    if (cid != 0) vis_ConnectSetElemAssoc(lib->frame.connect, 4, lib->frame.numelem, cid);
    return 0;
  });
}

// RBAR, RROD, RJOINT (two nodes) and RTRPLT (three).
int H5mRigid(vdm_NASLib* lib, int row, const char* name)
{
  const int count = H5mIs(name, "RTRPLT") ? 3 : 2;
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[3] = {};
    for (int k = 0; k < count; ++k) nodes[k] = vdm_NASh5Int(lib, 1 + k);
    return H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, 0, nodes);
  });
}

// The member 0 of every row of a table of the current group into ids.
int H5mIds(vdm_NASLib* lib, const char* name, std::vector<int>& ids)
{
  int n = 0;
  int64_t rows = 0;
  vsy_HDF5FileTableInq(lib->h5->io, name, &n, &rows);
  ids.assign(size_t(rows), 0);
  size_t r = 0;
  return vdm_NASh5Rows(lib, name, [&]() {
    if (r < ids.size()) ids[r++] = vdm_NASh5Int(lib, 0);
    return 0;
  });
}

// Whether rows first … first+count−1 lie in a table of `rows` rows.
bool H5mInside(int64_t first, int64_t count, size_t rows)
{
  return first >= 0 && count >= 0 && first + count <= int64_t(rows);
}

// The rigid element of the node list, with the property of its pattern of
// independent and dependent components (and weights), as a deck's card makes it.
int H5mDefineRigid(vdm_NASLib* lib, int row, int eid, const std::vector<int>& indep,
                   const std::vector<int>& dep, const std::vector<double>& weights)
{
  std::vector<int>& nl = lib->h5->nodelist;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (const int code = H5mDefine(lib, row, eid, 0, 0, r->shape, int(nl.size()), 0, 0, nl.data()))
    return code;
  if (!vdm_NASLibPropTables(lib) ||
      vdm_NASFil_PropRigid(lib->propdict, lib->propvalues, lib->frame.connect, row,
                           int(indep.size()), indep.data(), dep.data(), weights.data()))
    return vdm_NASh5Memory(lib);
  return 0;
}

// RBE2 and RBE3: rows that name ranges of node-id and weight-group tables.
int H5mRigidGroup(vdm_NASLib* lib, int row, const char* name)
{
  vdm_NASh5State* st = lib->h5;
  int found = 0;
  vsy_HDF5FileOpenGroup(st->io, name, &found);
  if (!found) return 0;
  int code = 0;
  if (H5mIs(name, "RBE2")) {
    code = H5mIds(lib, "GM", st->ibuf1);
    if (!code)
      code = vdm_NASh5Rows(lib, "RB", [&]() {
        const int eid = vdm_NASh5Int(lib, 0);
        const int64_t first = vdm_NASh5Int(lib, 3), count = vdm_NASh5Int(lib, 4);
        if (!H5mInside(first, count, st->ibuf1.size())) {
          vdm_NASh5Skip("RBE2", eid, "node range outside its table, count", int(count));
          return 0;
        }
        st->nodelist.assign(1, vdm_NASh5Int(lib, 1));
        st->nodelist.insert(st->nodelist.end(), st->ibuf1.begin() + first,
                            st->ibuf1.begin() + first + count);
        // One entry for the independent node, one for all dependent ones.
        return H5mDefineRigid(lib, row, eid, {63, 0}, {0, vdm_NASFil_DofMask(vdm_NASh5Int(lib, 2))},
                              {0.0, 0.0});
      });
  } else {
    code = H5mIds(lib, "G", st->ibuf1);
    // The weight groups' ranges of node ids.
    int n = 0;
    int64_t rows = 0;
    vsy_HDF5FileTableInq(st->io, "WTCG", &n, &rows);
    st->ibuf2.assign(size_t(rows) * 2, 0);
    // A weight group's weight and components.
    st->dbuf1.assign(size_t(rows), 0.0);
    std::vector<int> masks(size_t(rows), 0);
    size_t r = 0;
    if (!code)
      code = vdm_NASh5Rows(lib, "WTCG", [&]() {
        if (2 * r + 1 < st->ibuf2.size()) {
          st->dbuf1[r] = vdm_NASh5Real(lib, 0);
          masks[r] = vdm_NASFil_DofMask(vdm_NASh5Int(lib, 1));
          st->ibuf2[2 * r] = vdm_NASh5Int(lib, 2);
          st->ibuf2[2 * r + 1] = vdm_NASh5Int(lib, 3);
          ++r;
        }
        return 0;
      });
    if (!code)
      code = vdm_NASh5Rows(lib, "IDENTITY", [&]() {
        const int eid = vdm_NASh5Int(lib, 0);
        const int64_t first = vdm_NASh5Int(lib, 3), count = vdm_NASh5Int(lib, 4);
        if (!H5mInside(first, count, st->ibuf2.size() / 2)) {
          vdm_NASh5Skip("RBE3", eid, "weight groups outside their table, count", int(count));
          return 0;
        }
        st->nodelist.assign(1, vdm_NASh5Int(lib, 1));
        // The reference node's dependent components, then every weighted node's
        // independent ones and weight.
        std::vector<int> indep = {0}, dep = {vdm_NASFil_DofMask(vdm_NASh5Int(lib, 2))};
        std::vector<double> weights = {0.0};
        for (int64_t g = first; g < first + count; ++g) {
          const int64_t a = st->ibuf2[size_t(2 * g)], b = st->ibuf2[size_t(2 * g + 1)];
          if (!H5mInside(a, b, st->ibuf1.size())) {
            vdm_NASh5Skip("RBE3", eid, "node range outside its table, count", int(b));
            return 0;
          }
          st->nodelist.insert(st->nodelist.end(), st->ibuf1.begin() + a, st->ibuf1.begin() + a + b);
          indep.insert(indep.end(), size_t(b), masks[size_t(g)]);
          dep.insert(dep.end(), size_t(b), 0);
          weights.insert(weights.end(), size_t(b), st->dbuf1[size_t(g)]);
        }
        // Equal trailing entries collapse, so equal patterns share one property.
        size_t m = indep.size();
        while (m > 2 && indep[m - 1] == indep[m - 2] && weights[m - 1] == weights[m - 2]) --m;
        indep.resize(m);
        dep.resize(m);
        weights.resize(m);
        return H5mDefineRigid(lib, row, eid, indep, dep, weights);
      });
  }
  vsy_HDF5FileCloseGroup(st->io);
  return code;
}

// The element-table row of a dataset's card name, -1 none.
int H5mRow(vdm_NASLib* lib, const char* name)
{
  std::string key(name);
  if (key.size() < 8) key.resize(8, ' ');
  const auto found = lib->h5->elemrows.find(key);
  return found == lib->h5->elemrows.end() ? -1 : found->second;
}

int H5mElement(vdm_NASLib* lib, int kind, const char* name)
{
  vdm_NASh5State* st = lib->h5;
  const int row = H5mRow(lib, name);
  if (row < 0) return 0;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (r->system != 0) st->haselemsys = 1;
  if (kind == 1) return H5mIn(name, {"RBE2", "RBE3"}) ? H5mRigidGroup(lib, row, name) : 0;
  if (kind != 2) return 0;
  if (r->kittype == 1 || H5mIs(name, "CSHEAR")) return H5mSurfaceOrSolid(lib, row, name, false);
  if (r->kittype == 2) return H5mSurfaceOrSolid(lib, row, name, true);
  if (H5mIn(name, {"CELAS1", "CELAS2", "CELAS3", "CELAS4", "CMASS1", "CMASS2", "CMASS3", "CMASS4",
                   "CDAMP1", "CDAMP2", "CDAMP3", "CDAMP4"}))
    return H5mScalar(lib, row, name);
  if (H5mIs(name, "CONM2")) return H5mConm2(lib, row, name);
  if (H5mIs(name, "PLOTEL")) return H5mPlotel(lib, row, name);
  if (H5mIn(name, {"CBEND", "CGAP"})) return H5mBendGap(lib, row, name);
  if (H5mIs(name, "CBAR")) return H5mBar(lib, row, name, false);
  if (H5mIs(name, "CBEAM")) return H5mBar(lib, row, name, true);
  if (H5mIs(name, "CBUSH")) return H5mBush(lib, row, name);
  // CWELDC has no element-table row and never comes here.
  if (H5mIn(name, {"CFASTP", "CFAST", "CWELD", "CWELDC", "CWELDP"}))
    return H5mFastener(lib, row, name);
  if (H5mIs(name, "CONROD")) return H5mConrod(lib, row, name);
  if (H5mIn(name, {"CROD", "CVISC", "CTUBE", "CBUSH1D"})) return H5mRod(lib, row, name);
  if (H5mIn(name, {"RBAR", "RROD", "RTRPLT", "RJOINT"})) return H5mRigid(lib, row, name);
  // Heat-boundary sides refer to elements: CHBDYE waits for the second pass.
  if (H5mIn(name, {"CHBDYG", "CHBDYP"})) return H5mHeatBoundary(lib, row, name);
  return 0;
}

// The material record type the shared material entry reader takes for a
// dataset whose members from 1 on (arrays value by value) are that entry's words
// in order, MAT3 apart; 0 none.
int H5mMatType(const char* name)
{
  static const struct {
    const char* name;
    int type;
  } kTypes[] = {{"MAT1", 77},  {"MAT2", 78},  {"MAT3", 122}, {"MAT4", 234},
                {"MAT5", 235}, {"MAT8", 288}, {"MAT9", 300}};
  for (const auto& t : kTypes)
    if (H5mIs(t.name, name)) return t.type;
  return 0;
}

int H5mLayup(vdm_NASLib* lib, const char* name)
{
  vdm_NASh5State* st = lib->h5;
  const bool global = H5mIs(name, "PCOMPG");
  int found = 0;
  vsy_HDF5FileOpenGroup(st->io, name, &found);
  if (!found) return 0;
  int n = 0;
  int64_t rows = 0;
  vsy_HDF5FileTableInq(st->io, "PLY", &n, &rows);
  st->ibuf1.assign(size_t(rows), 0);
  st->ibuf2.assign(size_t(rows), 0);
  st->dbuf1.assign(size_t(rows), 0.0);
  st->dbuf2.assign(size_t(rows), 0.0);
  size_t r = 0;
  const int o = global ? 1 : 0;
  int code = vdm_NASh5Rows(lib, "PLY", [&]() {
    if (r >= st->ibuf1.size()) return 0;
    if (global) st->ibuf2[r] = vdm_NASh5Int(lib, 0);
    st->ibuf1[r] = vdm_NASh5Int(lib, o);
    st->dbuf1[r] = vdm_NASh5Real(lib, o + 1);
    st->dbuf2[r] = vdm_NASh5Real(lib, o + 2);
    ++r;
    return 0;
  });
  if (!code)
    code = vdm_NASh5Rows(lib, "IDENTITY", [&]() {
      const int pid = vdm_NASh5Int(lib, 0), nply = vdm_NASh5Int(lib, 1);
      const int64_t first = vdm_NASh5Int(lib, 8), count = vdm_NASh5Int(lib, 9);
      if (!H5mInside(first, count, st->ibuf1.size())) {
        vdm_NASh5Skip(name, pid, "plies outside their table, count", int(count));
        return 0;
      }
      // A negative ply count is a symmetric lay-up: the plies mirrored.
      const int64_t total = nply < 0 ? 2 * count : count;
      if (total > kNASh5MaxPlies) {
        vdm_NASh5Skip(name, pid, "lay-up of plies", int(total > INT32_MAX ? INT32_MAX : total));
        return 0;
      }
      std::vector<int> mids, ids;
      std::vector<double> thick, angle;
      for (int64_t k = first; k < first + count; ++k) {
        mids.push_back(st->ibuf1[size_t(k)]);
        ids.push_back(st->ibuf2[size_t(k)]);
        thick.push_back(st->dbuf1[size_t(k)]);
        angle.push_back(st->dbuf2[size_t(k)]);
      }
      if (nply < 0)
        for (int64_t k = count - 1; k >= 0; --k) {
          mids.push_back(mids[size_t(k)]);
          // A mirrored ply has no global ply id of its own.
          ids.push_back(0);
          thick.push_back(thick[size_t(k)]);
          angle.push_back(angle[size_t(k)]);
        }
      double t = 0.0;
      for (double x : thick) t += x;
      const double offset = vdm_NASh5Real(lib, 2) + 0.5 * t;
      if (!vdm_NASLibPropTables(lib) ||
          vdm_NASFil_PropPCOMP(lib->propdict, 2, pid, global ? 1 : 0, t, offset,
                               vdm_NASh5Real(lib, 3), int(mids.size()),
                               global ? ids.data() : nullptr, mids.data(), thick.data(),
                               angle.data(), 0, 0))
        return vdm_NASh5Memory(lib);
      return 0;
    });
  vsy_HDF5FileCloseGroup(st->io);
  return code;
}

// PBEAM: of each station array (members 7 to 20) the first value is end A and
// the eleventh end B; -1 when a station member is not such an array.
int H5mPBEAM(vdm_NASLib* lib, vsy_Dictionary* d)
{
  constexpr int kStations = 64;
  double st[14][kStations] = {};
  for (int m = 0; m < 14; ++m) {
    const int size = vdm_NASh5Size(lib, 7 + m);
    if (size < 11 || !vdm_NASh5Reals(lib, 7 + m, kStations, st[m])) {
      vdm_NASh5Skip("PBEAM", vdm_NASh5Int(lib, 0), "station member of", size);
      return -1;
    }
  }
  double v[14][2];
  for (int m = 0; m < 14; ++m) v[m][0] = st[m][0], v[m][1] = st[m][10];
  const double k1 = vdm_NASh5Real(lib, 21), k2 = vdm_NASh5Real(lib, 22);
  const double K1[2] = {k1, k1}, K2[2] = {k2, k2};
  const double CW[2] = {vdm_NASh5Real(lib, 27), vdm_NASh5Real(lib, 28)};
  const double N1[2] = {vdm_NASh5Real(lib, 33), vdm_NASh5Real(lib, 35)};
  const double N2[2] = {vdm_NASh5Real(lib, 34), vdm_NASh5Real(lib, 36)};
  const double S1[2] = {-N1[0], -N1[1]}, S2[2] = {-N2[0], -N2[1]};
  // The stress points (C, D, E, F) at both ends, from the neutral axis as a
  // beam's deck card and database entry give them.
  double pts[4][4];
  for (int k = 0; k < 4; ++k)
    for (int e = 0; e < 2; ++e) {
      pts[k][2 * e] = v[6 + 2 * k][e] - N1[e];
      pts[k][2 * e + 1] = v[7 + 2 * k][e] - N2[e];
    }
  return vdm_NASFil_PropPBEAM(d, vdm_NASh5Int(lib, 0), vdm_NASh5Int(lib, 1), v[0], v[1], v[2], v[3],
                              v[4], K1, K2, CW, N1, N2, S1, S2, v[5], pts[0], pts[1], pts[2],
                              pts[3]);
}

int H5mProperty(vdm_NASLib* lib, const char* name)
{
  vsy_Dictionary* d = lib->propdict;
  auto I = [lib](int m) { return vdm_NASh5Int(lib, m); };
  auto D = [lib](int m) { return vdm_NASh5Real(lib, m); };
  if (H5mIs(name, "PSOLID")) return vdm_NASFil_PropSolid(d, "PSOLID  ", I(0), I(1), 1, I(3), 0, 0);
  if (H5mIs(name, "PLSOLID")) return vdm_NASFil_PropSolid(d, "PLSOLID ", I(0), I(1), 0, 0, 0, 0);
  if (H5mIs(name, "PLPLANE")) return vdm_NASFil_PropSolid(d, "PLPLANE ", I(0), I(1), 0, 0, 0, 0);
  if (H5mIs(name, "PSHELL"))
    return vdm_NASFil_PropPSHELL(d, I(0), I(1), I(3), I(5), I(10), D(2), D(7), D(4), D(6), 1, 1,
                                 D(8), D(9));
  if (H5mIs(name, "PSHEAR")) return vdm_NASFil_PropPSHEAR(d, I(0), I(1), D(2), D(3), D(4), D(5));
  if (H5mIs(name, "PBAR")) {
    // Each stress recovery point has the same place at both ends.
    double pts[4][4];
    for (int k = 0; k < 4; ++k) {
      pts[k][0] = pts[k][2] = D(8 + 2 * k);
      pts[k][1] = pts[k][3] = D(9 + 2 * k);
    }
    return vdm_NASFil_PropPBAR(d, I(0), I(1), D(2), D(3), D(4), D(18), D(5), D(16), D(17), D(6),
                               pts[0], pts[1], pts[2], pts[3]);
  }
  if (H5mIs(name, "PROD")) return vdm_NASFil_PropPROD(d, I(0), I(1), D(2), D(3), D(4), D(5));
  if (H5mIs(name, "PTUBE")) return vdm_NASFil_PropPTUBE(d, I(0), I(1), D(2), D(3), 0.0, D(4));
  if (H5mIs(name, "PELAS")) return vdm_NASFil_PropPELAS(d, I(0), D(1), D(2), D(3));
  if (H5mIs(name, "PMASS")) return vdm_NASFil_PropPMASS(d, I(0), D(1));
  if (H5mIs(name, "PDAMP")) return vdm_NASFil_PropPDAMP(d, I(0), D(1));
  if (H5mIs(name, "PVISC")) return vdm_NASFil_PropPVISC(d, I(0), D(1), D(2));
  if (H5mIs(name, "PWELD")) return vdm_NASFil_PropPWELD(d, I(0), I(1), D(2));
  if (H5mIs(name, "PHBDY")) return vdm_NASFil_PropPHBDY(d, I(0), D(1));
  if (H5mIs(name, "PGAP"))
    return vdm_NASFil_PropPGAP(d, I(0), D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8), D(9),
                               D(10));
  if (H5mIs(name, "PBUSH")) {
    double k[6] = {}, b[6] = {}, ge[6] = {};
    vdm_NASh5Reals(lib, 1, 6, k);
    vdm_NASh5Reals(lib, 2, 6, b);
    vdm_NASh5Reals(lib, 3, 6, ge);
    return vdm_NASFil_PropPBUSH(d, I(0), k, k + 3, b, b + 3, ge, ge + 3, D(4), D(5), D(6), D(7));
  }
  if (H5mIs(name, "PFAST")) {
    double kt[3] = {}, kr[3] = {};
    vdm_NASh5Reals(lib, 16, 3, kt);
    vdm_NASh5Reals(lib, 17, 3, kr);
    return vdm_NASFil_PropPFAST(d, I(0), D(2), I(14), I(15), kt, kr, D(12), D(13));
  }
  if (H5mIs(name, "PBEAM")) return H5mPBEAM(lib, d);
  return -1;
}

}  // namespace

int vdm_NASLib_H5Elements(vdm_NASLib* lib)
{
  const char* const group = "NASTRAN/INPUT/ELEMENT";
  int code = vdm_NASh5Group(
      lib, group, [&](int kind, const char* name) { return H5mElement(lib, kind, name); });
  if (!code)
    code = vdm_NASh5Group(lib, group, [&](int kind, const char* name) {
      const int row = H5mRow(lib, name);
      return kind == 2 && row >= 0 && H5mIs(name, "CHBDYE") ? H5mHeatBoundary(lib, row, name) : 0;
    });
  if (!code)
    code = vdm_NASh5Group(lib, "NASTRAN/INPUT/MATRIX", [&](int kind, const char* name) {
      const int row = H5mRow(lib, name);
      return kind == 2 && row >= 0 ? H5mConm1(lib, row, name) : 0;
    });
  return code;
}

int vdm_NASLib_H5Materials(vdm_NASLib* lib)
{
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/MATERIAL", [&](int kind, const char* name) {
    const int type = H5mMatType(name);
    if (kind != 2 || !type) return 0;
    if (!lib->mprops) lib->mprops = vsy_HashTableBegin();
    if (!lib->mprops) return vdm_NASh5Memory(lib);
    if (type == 234) lib->thermalmat = 1;
    return vdm_NASh5Rows(lib, name, [&]() {
      // The members' values one after another from word 1.
      double w[32] = {};
      for (int m = 1, at = 1; at < 32; ++m) {
        const int size = vdm_NASh5Size(lib, m);
        if (size < 1 || size > 32 - at) break;
        vdm_NASh5Reals(lib, m, size, w + at);
        at += size;
      }
      // MAT3 has a member more before its shear modulus than the entry.
      if (type == 122)
        for (int k = 8; k <= 13; ++k) w[k] = w[k + 1];
      const int mid = vdm_NASh5Int(lib, 0);
      w[0] = mid;
      if (vdm_NASLibMaterialEntry(lib->mprops, type, mid, w)) return vdm_NASh5Memory(lib);
      return 0;
    });
  });
}

int vdm_NASLib_H5Properties(vdm_NASLib* lib)
{
  if (!vdm_NASLibPropTables(lib)) return vdm_NASh5Memory(lib);
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/PROPERTY", [&](int kind, const char* name) {
    if (kind == 1) return H5mIn(name, {"PCOMP", "PCOMPG"}) ? H5mLayup(lib, name) : 0;
    if (kind != 2) return 0;
    return vdm_NASh5Rows(lib, name, [&]() {
      const int code = H5mProperty(lib, name);
      if (code > 0) return vdm_NASh5Memory(lib);
      return 0;
    });
  });
}
