// The element, material and property tables of a NASTRAN HDF5 file. Every
// row goes to the builder the deck, OUTPUT2 and XDB readers use for the same
// card, so a model read from an HDF5 file carries the same elements,
// properties and materials as its deck.
#include "vdm/vdm_NASh5_p.h"

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_NASElemTable.h"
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

#include <cstring>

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
  return vdm_NASh5Rows(lib, name, [&]() {
    const int eid = vdm_NASh5Int(lib, 0);
    const int size = vdm_NASh5Size(lib, 2);
    // A node member longer than any element of the kind is damaged.
    if (size > limit || size < 1) {
      vdm_NASh5Skip(name, eid, "node member of", size);
      return 0;
    }
    int nodes[kNASh5SolidNodes] = {};
    vdm_NASh5Ints(lib, 2, limit, nodes);
    if (r->order > 0 && count >= 1 && count <= size)
      vdm_ConnOrderPermute(lib->frame.connorder, count, r->shape, r->order, nodes);
    if (const int code = H5mDefineRow(lib, row, eid, 0, vdm_NASh5Int(lib, 1), nodes)) return code;
    if (!shell) return 0;
    const int index = lib->frame.numelem;
    double thick[kNASh5ShellNodes] = {};
    if (t >= 0) vdm_NASh5Reals(lib, t, kNASh5ShellNodes, thick);
    const double offset = vdm_NASh5Real(lib, zoffs);
    if (offset != 0.0) lib->haveoffset = 1;
    if (vdm_NASFil_AddShellThickness(&lib->thickrecs, index, vdm_NASh5Int(lib, tflag), thick,
                                     offset))
      return vdm_NASh5Memory(lib);
    const int system = mcid >= 0 ? vdm_NASh5Int(lib, mcid, -1) : -1;
    const double angle = vdm_NASh5Real(lib, theta);
    if (system >= 0 || angle != 0.0) {
      lib->havematorient = 1;
      if (vdm_NASFil_AddMatOrient(&lib->matorient, lib->frame.connect, index, system, angle))
        return vdm_NASh5Memory(lib);
    }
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
    lib->haveorient = 1;
    if (go != 0) lib->h5->haselemcs = 1;
    return 0;
  });
}

// CROD, CTUBE, CVISC, CBUSH1D: EID, PID and two node ids.
int H5mRod(vdm_NASLib* lib, int row, const char* name)
{
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {};
    if (!vdm_NASh5Ints(lib, 2, 2, nodes)) {
      vdm_NASh5Skip(name, vdm_NASh5Int(lib, 0), "node member of", vdm_NASh5Size(lib, 2));
      return 0;
    }
    if (const int code =
            H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, vdm_NASh5Int(lib, 1), nodes))
      return code;
    if (H5mIs(name, "CBUSH1D"))
      vis_ConnectSetElemAssoc(lib->frame.connect, 4, lib->frame.numelem, vdm_NASh5Int(lib, 3));
    if (H5mIs(name, "CROD")) ++lib->h5->numrods;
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

// Springs: CELAS1 and CELAS3 name a property, CELAS2 and CELAS4 carry their
// value; the type-1 and type-2 cards also name their components.
int H5mSpring(vdm_NASLib* lib, int row, const char* name)
{
  const bool withProp = H5mIs(name, "CELAS1") || H5mIs(name, "CELAS3");
  const bool components = H5mIs(name, "CELAS1") || H5mIs(name, "CELAS2");
  return vdm_NASh5Rows(lib, name, [&]() {
    int nodes[2] = {vdm_NASh5Int(lib, 2), vdm_NASh5Int(lib, 3)};
    const int pid = withProp ? vdm_NASh5Int(lib, 1) : 0;
    if (const int code = H5mDefineRow(lib, row, vdm_NASh5Int(lib, 0), 0, pid, nodes)) return code;
    if (H5mIs(name, "CELAS3")) return 0;
    const double k = withProp ? 0.0 : vdm_NASh5Real(lib, 1);
    const bool two = H5mIs(name, "CELAS2");
    if (!vdm_NASLibPropTables(lib) ||
        vdm_NASFil_PropCELAS(lib->propdict, lib->propvalues, lib->frame.connect, row, pid, k,
                             two ? vdm_NASh5Real(lib, 6) : 0.0, two ? vdm_NASh5Real(lib, 7) : 0.0,
                             components ? vdm_NASh5Int(lib, 4) : 0,
                             components ? vdm_NASh5Int(lib, 5) : 0))
      return vdm_NASh5Memory(lib);
    return 0;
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

int H5mDefineRigid(vdm_NASLib* lib, int row, int eid)
{
  std::vector<int>& nl = lib->h5->nodelist;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  return H5mDefine(lib, row, eid, 0, 0, r->shape, int(nl.size()), 0, 0, nl.data());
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
        return H5mDefineRigid(lib, row, eid);
      });
  } else {
    code = H5mIds(lib, "G", st->ibuf1);
    // The weight groups' ranges of node ids.
    int n = 0;
    int64_t rows = 0;
    vsy_HDF5FileTableInq(st->io, "WTCG", &n, &rows);
    st->ibuf2.assign(size_t(rows) * 2, 0);
    size_t r = 0;
    if (!code)
      code = vdm_NASh5Rows(lib, "WTCG", [&]() {
        if (2 * r + 1 < st->ibuf2.size()) {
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
        for (int64_t g = first; g < first + count; ++g) {
          const int64_t a = st->ibuf2[size_t(2 * g)], b = st->ibuf2[size_t(2 * g + 1)];
          if (!H5mInside(a, b, st->ibuf1.size())) {
            vdm_NASh5Skip("RBE3", eid, "node range outside its table, count", int(b));
            return 0;
          }
          st->nodelist.insert(st->nodelist.end(), st->ibuf1.begin() + a, st->ibuf1.begin() + a + b);
        }
        return H5mDefineRigid(lib, row, eid);
      });
  }
  vsy_HDF5FileCloseGroup(st->io);
  return code;
}

int H5mElement(vdm_NASLib* lib, int kind, const char* name)
{
  vdm_NASh5State* st = lib->h5;
  std::string key(name);
  if (key.size() < 8) key.resize(8, ' ');
  const auto found = st->elemrows.find(key);
  if (found == st->elemrows.end()) return 0;
  const int row = found->second;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (r->system != 0) st->haselemsys = 1;
  if (kind == 1) return H5mIn(name, {"RBE2", "RBE3"}) ? H5mRigidGroup(lib, row, name) : 0;
  if (kind != 2) return 0;
  if (r->kittype == 1 || H5mIs(name, "CSHEAR")) return H5mSurfaceOrSolid(lib, row, name, false);
  if (r->kittype == 2) return H5mSurfaceOrSolid(lib, row, name, true);
  if (H5mIn(name, {"CELAS1", "CELAS2", "CELAS3", "CELAS4"})) return H5mSpring(lib, row, name);
  if (H5mIs(name, "CONM2")) return H5mConm2(lib, row, name);
  if (H5mIs(name, "CBAR")) return H5mBar(lib, row, name, false);
  if (H5mIs(name, "CBEAM")) return H5mBar(lib, row, name, true);
  if (H5mIs(name, "CONROD")) return H5mConrod(lib, row, name);
  if (H5mIn(name, {"CROD", "CVISC", "CTUBE", "CBUSH1D"})) return H5mRod(lib, row, name);
  if (H5mIn(name, {"RBAR", "RROD", "RTRPLT", "RJOINT"})) return H5mRigid(lib, row, name);
  return 0;
}

// The material record type the shared material entry reader takes for a
// dataset whose members from 1 on are that entry's words in order; 0 none.
int H5mMatType(const char* name)
{
  static const struct {
    const char* name;
    int type;
  } kTypes[] = {{"MAT1", 77}, {"MAT2", 78}, {"MAT4", 234}, {"MAT5", 235}, {"MAT8", 288}};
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
  return -1;
}

}  // namespace

int vdm_NASLib_H5Elements(vdm_NASLib* lib)
{
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/ELEMENT",
                        [&](int kind, const char* name) { return H5mElement(lib, kind, name); });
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
      // Word k of the entry is member k.
      double w[32] = {};
      int n = 0;
      int64_t rows = 0;
      (void)rows;
      for (int m = 1; m < 32; ++m) {
        const int size = vdm_NASh5Size(lib, m);
        if (size != 1) break;
        w[m] = vdm_NASh5Real(lib, m);
        n = m;
      }
      (void)n;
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
