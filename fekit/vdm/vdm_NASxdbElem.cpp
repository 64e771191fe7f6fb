// The XDB element tables: one element per row, defined with the element
// table row whose XDB name the entity carries, and the data the deck and
// OUTPUT2 readers keep for the same cards (scalar and mass properties,
// bar offsets and orientations, shell thicknesses, offsets and material
// orientations); the rigid elements from their node pools.
#include "vdm/vdm_NASxdb_p.h"

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The element table row of an XDB entity name (a later row of the same
// name wins), -1 when none.
int XdbElemRow(const char* name)
{
  int found = -1;
  for (int r = 0; r < VDM_NASELEMTABLE_ROWS; ++r) {
    const char* x = vdm_NASElemTable[r].xdbname;
    if (x && std::strncmp(x, name, 8) == 0 && std::strlen(x) == std::strlen(name)) found = r;
  }
  return found;
}

bool XdbNameIn(const char* name, const char* const* list)
{
  for (const char* const* p = list; *p; ++p)
    if (std::strcmp(*p, name) == 0) return true;
  return false;
}

// Defines element numelem + 1 of table row `row`; 0 or the open's code.
int XdbDefine(vdm_NASLib* lib, int row, std::vector<int>& nodes, int shape, int maxi, int maxj,
              int maxk, int eid, int third, int pid, int planar)
{
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (planar != 0) {
    if (shape == 2 || shape == 3) st->planar = planar;
    if (shape >= 4 && shape <= 7) st->planar = 0;
  }
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (n < 1 || size_t(n) > nodes.size()) return vdm_NASxdbInvalid(lib);
  // A nine-node quadrilateral without its centre node has eight.
  if (r->kittype == 1 && shape == 3 && maxi == 3 && maxj == 3 && nodes[8] == -1) {
    maxj = 0;
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  }
  if (r->order > 0) vdm_ConnOrderPermute(lib->frame.connorder, n, shape, r->order, nodes.data());
  if (r->kittype == 4 && r->special == 1) ++st->numrods;
  const int before = lib->frame.numelem;
  if (!vdm_NASLibDefElem(lib, row, eid, third, pid, shape, maxi, maxj, maxk, nodes.data(), st->run))
    return vdm_NASxdbInvalid(lib);
  // An element of an id and shape met before is not made again.
  if (lib->frame.numelem == before) return 0;
  const int index = lib->frame.numelem;
  // Elements come one after the other: their kinds are appended.
  if (st->elemkind.size() == size_t(index)) {
    st->elemkind.push_back(r->xdbtype);
  } else {
    st->elemkind.resize(size_t(index) + 1, 0);
    st->elemkind[size_t(index)] = r->xdbtype;
  }
  if (st->planar != 0) vis_ConnectSetElemAssoc(lib->frame.connect, 25, index, planar);
  return vdm_NASLib_XDBSetMember(lib, SYS_ELEM, eid);
}

bool XdbIdKnown(vdm_NASLib* lib, int eid)
{
  int found = 0;
  vis_IdTranIndex(lib->elemidtran, eid, &found);
  return found != 0;
}

int XdbDuplicate(vdm_NASLib* lib, int eid)
{
  vdm_LibFrameFailInt(&lib->frame, kNASxdbOpenName, SYS_ERROR_VALUE, "Duplicate element id= %d",
                      eid);
  return 2;
}

// The id check and index of a row: 0, or 2 after "Duplicate element id= %d".
int XdbNewId(vdm_NASLib* lib, int eid)
{
  return XdbIdKnown(lib, eid) ? XdbDuplicate(lib, eid) : 0;
}

int XdbCol(int c)
{
  return c >= 0 ? c + 1 : -1;
}

// The common start of a row: id, property, third value and n node ids.
struct XdbElemStart {
  int eid = 0, id = 0, pid = 0, third = 0;
  std::vector<int> nodes;
};

int XdbRowStart(vdm_NASLib* lib, const vdm_NASElemRow* r, int n, XdbElemStart* s)
{
  s->eid = vdm_NASxdbInt(lib, 1);
  if (const int code = XdbNewId(lib, s->eid)) return code;
  s->id = vdm_NASxdbInt(lib, XdbCol(r->xdbcols[0]));
  s->pid = r->xdbcols[1] >= 0 ? vdm_NASxdbInt(lib, XdbCol(r->xdbcols[1])) : 0;
  s->third = r->xdbcols[2] >= 0 ? vdm_NASxdbInt(lib, XdbCol(r->xdbcols[2])) : 0;
  // The list leaves room for a nine-node quadrilateral's test of its last.
  s->nodes.assign(size_t(n < 9 ? 9 : n), 0);
  vdm_NASxdbioGetInts(lib->xdb->io, XdbCol(r->xdbcols[3]), n, s->nodes.data());
  return 0;
}

int XdbNodeCount(const vdm_NASElemRow* r)
{
  int n = 0;
  vis_ShapeNumNode(r->shape, r->maxi, r->maxj, r->maxk, &n);
  return n;
}

// Runs a table reader whose elements' kind and property are read by none
// of its rows: they are stored as runs when the table is read.
template <typename Read>
int XdbInRuns(vdm_NASLib* lib, Read read)
{
  vdm_NASLibKindRun run;
  lib->xdb->run = &run;
  const int code = read();
  lib->xdb->run = nullptr;
  const bool gathered = run.count > 0;
  run.Flush();
  if (!code && gathered && vis_ConnectError(lib->frame.connect)) return vdm_NASxdbInvalid(lib);
  return code;
}

// The rows of an element table gathered before their elements are made, and what the
// kind adds to each (Extra, taken from the row while it is current).
template <typename Extra>
struct XdbElemBatch {
  // Rows a batch holds: a few pages of the table, so that the lists stay in the cache.
  static constexpr int kRows = 1024;
  int count = 0, n = 0, lastid = 0;
  std::vector<int> eids, thirds, pids, nodes;
  std::vector<Extra> extras;

  explicit XdbElemBatch(int nodecount) : n(nodecount) {}
  // Room for row k: the lists grow with the rows met, up to a batch, so that a table of a
  // few rows fills no lists sized for a thousand (which cost a small database's open more
  // than its reads).
  void Room(size_t k)
  {
    if (k < eids.size()) return;
    const size_t rows = std::min<size_t>(kRows, std::max<size_t>(16, 2 * eids.size()));
    eids.resize(rows);
    thirds.resize(rows);
    pids.resize(rows);
    nodes.resize(rows * size_t(n));
    extras.resize(rows);
  }
};

// Makes the elements of a batch of table row `row` at numelem + 1 on, as XdbDefine makes
// them one by one, then what the kind adds (apply(first element index, count, extras)): 0
// or the open's code.
template <typename Extra, typename Apply>
int XdbFlushBatch(vdm_NASLib* lib, int row, XdbElemBatch<Extra>& b, Apply apply)
{
  const int count = b.count;
  if (!count) return 0;
  b.count = 0;
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  const int planar = r->twod;
  if (planar != 0) {
    if (r->shape == 2 || r->shape == 3) st->planar = planar;
    if (r->shape >= 4 && r->shape <= 7) st->planar = 0;
  }
  if (r->kittype == 4 && r->special == 1) st->numrods += count;
  const int first = lib->frame.numelem + 1;
  if (!vdm_NASLibDefElemRun(lib, row, count, b.eids.data(), b.thirds.data(), b.pids.data(),
                            r->shape, r->maxi, r->maxj, r->maxk, b.nodes.data(), st->run))
    return vdm_NASxdbInvalid(lib);
  st->elemkind.resize(size_t(first) + size_t(count), 0);
  std::fill(st->elemkind.begin() + first, st->elemkind.end(), r->xdbtype);
  if (st->planar != 0) vis_connect::SetElemAssocRun(lib->frame.connect, 25, first, count, planar);
  for (int k = 0; k < count && st->setid != 0; ++k)
    if (const int code = vdm_NASLib_XDBSetMember(lib, SYS_ELEM, b.eids[size_t(k)])) return code;
  return apply(first, count, b.extras.data());
}

// Every row of an element table defined as the table row's element; then, for a row that
// became an element, what the kind adds: take(extra) reads it from the row, apply(first
// element index, count, extras) stores it for elements that follow one another. Linear
// elements whose ids ascend are made a batch of rows at a time (their ids, whose column
// the table's id check reads, met in order cannot repeat one another); the others one by
// one.
template <typename Extra, typename Take, typename Apply>
int XdbEachElement(vdm_NASLib* lib, int row, Take take, Apply apply)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  const int n = XdbNodeCount(r);
  const bool batched = n >= 1 && r->xdbcols[0] == 0 && r->kittype != 14 &&
                       vis_shape::LinearCornersOnly(r->shape, r->maxi, r->maxj, r->maxk);
  if (!batched) {
    // One row start serves every row: its node list keeps its room.
    XdbElemStart s;
    return XdbInRuns(lib, [&]() {
      return vdm_NASxdbEachRow(lib, [&]() {
        if (lib->userconnect) return 0;
        if (const int code = XdbRowStart(lib, r, n, &s)) return code;
        if (const int code = XdbDefine(lib, row, s.nodes, r->shape, r->maxi, r->maxj, r->maxk, s.id,
                                       s.third, s.pid, r->twod))
          return code;
        Extra extra;
        take(&extra);
        return apply(lib->frame.numelem, 1, &extra);
      });
    });
  }
  XdbElemBatch<Extra> b(n);
  return XdbInRuns(lib, [&]() {
    const int code = vdm_NASxdbEachRow(lib, [&]() {
      if (lib->userconnect) return 0;
      const int eid = vdm_NASxdbInt(lib, 1);
      if (b.count && eid <= b.lastid)
        if (const int code = XdbFlushBatch(lib, row, b, apply)) return code;
      if (XdbIdKnown(lib, eid)) {
        // The rows before it are made, as they were met.
        if (const int code = XdbFlushBatch(lib, row, b, apply)) return code;
        return XdbDuplicate(lib, eid);
      }
      const size_t k = size_t(b.count);
      b.Room(k);
      b.eids[k] = eid;
      b.pids[k] = r->xdbcols[1] >= 0 ? vdm_NASxdbInt(lib, XdbCol(r->xdbcols[1])) : 0;
      b.thirds[k] = r->xdbcols[2] >= 0 ? vdm_NASxdbInt(lib, XdbCol(r->xdbcols[2])) : 0;
      int* nodes = b.nodes.data() + k * size_t(n);
      vdm_NASxdbioGetInts(lib->xdb->io, XdbCol(r->xdbcols[3]), n, nodes);
      if (r->order > 0) vdm_ConnOrderPermute(lib->frame.connorder, n, r->shape, r->order, nodes);
      take(&b.extras[k]);
      b.lastid = eid;
      if (++b.count == XdbElemBatch<Extra>::kRows) return XdbFlushBatch(lib, row, b, apply);
      return 0;
    });
    const int flushed = XdbFlushBatch(lib, row, b, apply);
    return code ? code : flushed;
  });
}

// What the generic tables add to their elements: nothing.
struct XdbNoExtra {};

int XdbGeneric(vdm_NASLib* lib, int row)
{
  return XdbEachElement<XdbNoExtra>(
      lib, row, [](XdbNoExtra*) {}, [](int, int, const XdbNoExtra*) { return 0; });
}

// Springs (rows 8-11), scalar masses (12-15) and dampers (16-19).
int XdbScalar(vdm_NASLib* lib, int row)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  const int form = (row - 8) % 4 + 1;
  // One row start serves every row: its node list keeps its room.
  XdbElemStart s;
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    if (const int code = XdbRowStart(lib, r, 2, &s)) return code;
    int c1 = 0, c2 = 0;
    double value = 0.0, ge = 0.0, ss = 0.0;
    if (form == 1 || form == 2) {
      c1 = vdm_NASxdbInt(lib, 5);
      c2 = vdm_NASxdbInt(lib, 6);
    }
    if (form == 2 || form == 4) {
      s.pid = 0;
      value = vdm_NASxdbReal(lib, 2);
      if (row == 9) {
        ge = vdm_NASxdbReal(lib, 7);
        ss = vdm_NASxdbReal(lib, 8);
      }
    } else if (s.pid <= 0) {
      s.pid = s.eid;
    }
    if (const int code = XdbDefine(lib, row, s.nodes, r->shape, r->maxi, r->maxj, r->maxk, s.id,
                                   s.third, s.pid, 0))
      return code;
    if (form == 3) return 0;
    if (!vdm_NASLibPropTables(lib)) return vdm_NASxdbMemory(lib);
    vsy_Dictionary* d = lib->propdict;
    vsy_Dictionary* v = lib->propvalues;
    vis_Connect* c = lib->frame.connect;
    int code = 0;
    if (row <= 11)
      code = vdm_NASFil_PropCELAS(d, v, c, row, s.pid, value, ge, ss, c1, c2);
    else if (row <= 15)
      code = vdm_NASFil_PropCMASS(d, v, c, row, s.pid, value, c1, c2);
    else
      code = vdm_NASFil_PropCDAMP(d, v, c, row, s.pid, value, c1, c2);
    return code ? vdm_NASxdbMemory(lib) : 0;
  });
}

int XdbMass(vdm_NASLib* lib, int row)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    const int eid = vdm_NASxdbInt(lib, 1);
    if (const int code = XdbNewId(lib, eid)) return code;
    std::vector<int> nodes(9, 0);
    nodes[0] = vdm_NASxdbInt(lib, 2);
    if (const int code =
            XdbDefine(lib, row, nodes, r->shape, r->maxi, r->maxj, r->maxk, eid, 0, 0, 0))
      return code;
    if (!vdm_NASLibPropTables(lib)) return vdm_NASxdbMemory(lib);
    int code = 0;
    if (row == 31) {
      double m[21];
      for (int k = 0; k < 21; ++k) m[k] = vdm_NASxdbReal(lib, 4 + k);
      code = vdm_NASFil_PropCONM1(lib->propdict, lib->propvalues, lib->frame.connect, m);
    } else {
      const double x[3] = {vdm_NASxdbReal(lib, 5), vdm_NASxdbReal(lib, 6), vdm_NASxdbReal(lib, 7)};
      // The row holds I11, I21, I22, I31, I32, I33; the kit's tensor is
      // xx, yy, zz, xy, yz, zx with the products of inertia of opposite
      // sign, as the deck and OUTPUT2 readers give it.
      const double inertia[6] = {vdm_NASxdbReal(lib, 8),   vdm_NASxdbReal(lib, 10),
                                 vdm_NASxdbReal(lib, 13),  -vdm_NASxdbReal(lib, 9),
                                 -vdm_NASxdbReal(lib, 12), -vdm_NASxdbReal(lib, 11)};
      code = vdm_NASFil_PropCONM2(lib->propdict, lib->propvalues, lib->frame.connect,
                                  vdm_NASxdbReal(lib, 4), x, inertia);
    }
    if (code) return vdm_NASxdbMemory(lib);
    const int cid = vdm_NASxdbInt(lib, 3);
    if (cid != -1) vis_ConnectSetElemAssoc(lib->frame.connect, 4, lib->frame.numelem, cid);
    return 0;
  });
}

int XdbConrod(vdm_NASLib* lib, int row)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  // One row start serves every row: its node list keeps its room.
  XdbElemStart s;
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    if (const int code = XdbRowStart(lib, r, 2, &s)) return code;
    if (const int code = XdbDefine(lib, row, s.nodes, r->shape, r->maxi, r->maxj, r->maxk, s.id,
                                   s.third, s.pid, 0))
      return code;
    if (!vdm_NASLibPropTables(lib)) return vdm_NASxdbMemory(lib);
    return vdm_NASFil_PropCONROD(lib->propdict, lib->propvalues, lib->frame.connect, s.third,
                                 vdm_NASxdbReal(lib, 5), vdm_NASxdbReal(lib, 6),
                                 vdm_NASxdbReal(lib, 7), vdm_NASxdbReal(lib, 8))
               ? vdm_NASxdbMemory(lib)
               : 0;
  });
}

struct XdbLineCols {
  const char* name;
  int enda, endb, orient;
};
constexpr XdbLineCols kLineCols[] = {
    {"CBAR    ", 9, 12, 4},   {"CBEM    ", 11, 14, 6},  {"CBM3    ", 12, 15, 8},
    {"CBEN    ", -1, -1, 6},  {"CGAP    ", -1, -1, 4},  {"CBUSH   ", -1, -1, 4},
    {"CBUSH1D ", -1, -1, -1}, {"CFASTP  ", -1, -1, -1},
};

int XdbLine(vdm_NASLib* lib, int row, const XdbLineCols& cols)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  // One row start serves every row: its node list keeps its room.
  XdbElemStart s;
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    const int n = XdbNodeCount(r);
    if (const int code = XdbRowStart(lib, r, n, &s)) return code;
    if (n >= 2 && s.nodes[1] <= 0) {
      s.nodes[1] = s.nodes[0];
      if (s.nodes[0] == 0 && std::strncmp(cols.name, "CFAST", 5) == 0) {
        s.nodes[0] = vdm_NASxdbInt(lib, 9);
        for (int c = 10; c <= 40; ++c) {
          const int v = vdm_NASxdbInt(lib, c);
          if (v <= 0) break;
          s.nodes[1] = v;
        }
      }
    }
    if (n == 3) std::swap(s.nodes[1], s.nodes[2]);
    if (const int code = XdbDefine(lib, row, s.nodes, r->shape, r->maxi, r->maxj, r->maxk, s.id,
                                   s.third, s.pid, r->twod))
      return code;
    const int index = lib->frame.numelem;
    if (cols.enda >= 0 && cols.endb >= 0) {
      double wa[3] = {}, wb[3] = {};
      bool any = false;
      for (int k = 0; k < 3; ++k) {
        if (!vdm_NASxdbBlank(lib, cols.enda + k + 1)) {
          wa[k] = vdm_NASxdbReal(lib, cols.enda + k + 1);
          any = true;
        }
        if (!vdm_NASxdbBlank(lib, cols.endb + k + 1)) {
          wb[k] = vdm_NASxdbReal(lib, cols.endb + k + 1);
          any = true;
        }
      }
      if (any && vdm_NASFil_AddBeamOffsets(&lib->offsetrecs, index, wa, wb))
        return vdm_NASxdbMemory(lib);
    }
    if (cols.orient >= 0) {
      const int d = cols.orient;
      static const double none[3] = {0.0, 0.0, 0.0};
      int code = 0;
      if (vdm_NASxdbBlank(lib, d + 2)) {
        lib->haveorient = 1;
        code = vdm_NASFil_AddOrient(&lib->orientrecs, lib->frame.connect, index,
                                    vdm_NASxdbInt(lib, d + 1), none, 0);
      } else {
        const double x[3] = {vdm_NASxdbReal(lib, d + 1), vdm_NASxdbReal(lib, d + 2),
                             vdm_NASxdbReal(lib, d + 3)};
        code = vdm_NASFil_AddOrient(&lib->orientrecs, lib->frame.connect, index, 0, x, 0);
      }
      if (code) return vdm_NASxdbMemory(lib);
    }
    return 0;
  });
}

struct XdbSurfaceCols {
  const char* name;
  int thick, offset, flag, matsys, angle;
};
constexpr XdbSurfaceCols kSurfaceCols[] = {
    {"CQUAD   ", -1, -1, -1, -1, -1}, {"CQUADX  ", -1, -1, -1, -1, -1},
    {"CQD4    ", 8, 7, -1, 13, 6},    {"CQD8    ", 10, -1, -1, 17, 14},
    {"CQDR    ", 7, 11, -1, 13, 6},   {"CTR3    ", 7, 6, -1, 11, 5},
    {"CTR6    ", 10, 9, -1, 14, 8},   {"CTRR    ", 6, 9, -1, 11, 5},
    {"CTX6    ", -1, -1, -1, -1, 8},
};

// A shell row's corner thicknesses, offset and thickness flag, and its material system
// (-1 none) or angle.
struct XdbShellRow {
  double t[4];
  double offset;
  int flag;
  int system;
  double angle;
};

int XdbSurface(vdm_NASLib* lib, int row, const XdbSurfaceCols& cols)
{
  static const int kCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  const int corners = r->shape >= 0 && r->shape < 8 ? std::min(kCorners[r->shape], 4) : 0;
  // The last column the row is read at.
  const int lastcol =
      std::max({cols.thick + corners, cols.offset, cols.flag, cols.angle, cols.matsys}) + 1;
  // The shell's columns by the integer and real rules of its words (as the column reads
  // give them, 0 past the row's end).
  auto read = [&](XdbShellRow* x, auto in, auto real) {
    *x = XdbShellRow{{0.0, 0.0, 0.0, 0.0}, 0.0, 0, -1, 0.0};
    if (cols.thick >= 0) {
      for (int k = 0; k < corners; ++k)
        if (in(cols.thick + k + 1) != -1) x->t[k] = real(cols.thick + k + 1);
      if (cols.offset >= 0 && in(cols.offset + 1) != -1) x->offset = real(cols.offset + 1);
      x->flag = cols.flag >= 0 ? in(cols.flag + 1) : 0;
    }
    if (cols.angle >= 0 && in(cols.angle + 1) != -1) {
      x->angle = real(cols.angle + 1);
      if (x->angle >= 512.0) {
        // A system id beyond any the kit holds names none.
        const double id = x->angle / 512.0 - 1.0;
        x->system = id < double(INT_MAX) ? int(id) : -1;
        x->angle = 0.0;
      }
    } else if (cols.matsys >= 0 && in(cols.matsys + 1) >= 0) {
      x->system = in(cols.matsys + 1);
    }
  };
  auto take = [&](XdbShellRow* x) {
    const vdm_NASxdbState* st = lib->xdb;
    if (st->rowws == 4 && st->rowwords >= lastcol) {
      // A row of 4-byte words holding every column read: its words taken as they lie.
      const unsigned char* w = st->row;
      auto in = [w](int c) {
        int32_t v;
        std::memcpy(&v, w + 4 * (c - 1), 4);
        return int(v);
      };
      auto real = [w](int c) {
        float f;
        std::memcpy(&f, w + 4 * (c - 1), 4);
        return double(f);
      };
      return read(x, in, real);
    }
    read(
        x, [&](int c) { return vdm_NASxdbInt(lib, c); },
        [&](int c) { return vdm_NASxdbReal(lib, c); });
  };
  // Shells that follow one another with the same thicknesses, offset and flag store them
  // as one run.
  auto same = [](const XdbShellRow& a, const XdbShellRow& b) {
    return std::memcmp(a.t, b.t, sizeof a.t) == 0 &&
           std::memcmp(&a.offset, &b.offset, sizeof a.offset) == 0 && a.flag == b.flag;
  };
  auto apply = [&](int first, int count, const XdbShellRow* rows) {
    for (int k = 0; k < count && cols.thick >= 0;) {
      const XdbShellRow& x = rows[k];
      int run = 1;
      while (k + run < count && same(x, rows[k + run])) ++run;
      if (x.offset != 0.0) lib->haveoffset = lib->xdb->hasshelloffset = 1;
      if (vdm_NASFil_AddShellThicknessRun(&lib->thickrecs, first + k, run, x.flag, x.t, x.offset))
        return vdm_NASxdbMemory(lib);
      k += run;
    }
    for (int k = 0; k < count; ++k) {
      const XdbShellRow& x = rows[k];
      if (x.system < 0 && x.angle == 0.0) continue;
      lib->havematorient = 1;
      if (vdm_NASFil_AddMatOrient(&lib->matorient, lib->frame.connect, first + k, x.system,
                                  x.angle))
        return vdm_NASxdbMemory(lib);
    }
    return 0;
  };
  return XdbEachElement<XdbShellRow>(lib, row, take, apply);
}

// The nodes of a pool chain from id: words from `from` of every record, up
// to the first value <= 0 (step 2 takes every second word).
int XdbPoolNodes(vdm_NASLib* lib, int id, int from, int step, std::vector<int>* nodes)
{
  vdm_NASxdbState* st = lib->xdb;
  size_t steps = 0;
  while (id != 0) {
    const auto found = st->rbepool.find(id);
    if (found == st->rbepool.end()) {
      vdm_LibFrameFailInt(&lib->frame, kNASxdbOpenName, SYS_ERROR_FILE, "Invalid RBEPOOL= %d", id);
      return 1;
    }
    // A chain longer than the pool has records runs in a circle.
    if (++steps > st->rbepool.size()) return vdm_NASxdbInvalid(lib);
    for (int k = from; k < 12; k += step) {
      if (found->second.words[k] <= 0) break;
      nodes->push_back(found->second.words[k]);
    }
    id = found->second.next;
  }
  return 0;
}

// The nodes of a weld patch from column first, up to the first id <= 0 or
// max of them.
int XdbPatch(vdm_NASLib* lib, int first, int max, std::vector<int>* nodes)
{
  int n = 0;
  for (; n < max; ++n) {
    const int id = vdm_NASxdbInt(lib, first + n);
    if (id <= 0) break;
    nodes->push_back(id);
  }
  return n;
}

// Welds: a line between GA and GB (type 1), patches of grids whose shapes
// the row's code names with GS (types 0 and 2), or patches listed with their
// counts and the end points placed in the row (other types).
int XdbWeld(vdm_NASLib* lib, int row)
{
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    const int eid = vdm_NASxdbInt(lib, 1);
    if (const int code = XdbNewId(lib, eid)) return code;
    const int pid = vdm_NASxdbInt(lib, 2), gs = vdm_NASxdbInt(lib, 3);
    const int type = vdm_NASxdbInt(lib, 4);
    int ga = vdm_NASxdbInt(lib, 5), gb = vdm_NASxdbInt(lib, 6);
    if (ga < 0) ga = 0;
    if (gb < 0) gb = 0;
    std::vector<int> nodes;
    // Two digits: 4 a quadrilateral, 3 a triangle, 0 none. Another code
    // names no patch the weld could be placed on: the row is left out.
    const int patches = vdm_NASxdbInt(lib, 7);
    const bool known = patches == 44 || patches == 33 || patches == 43 || patches == 34 ||
                       patches == 40 || patches == 30;
    if ((type == 0 || type == 2) && !known) {
      char msg[96];
      vsy_CFormatString(msg, sizeof msg, "CWELD %d: unknown patch code %d", eid, patches);
      vsy_ErrorReport(kNASxdbOpenName, SYS_ERROR_VALUE, msg);
      return 0;
    }
    lib->haveweld = lib->haveweldends = 1;
    if (type == 1) {
      nodes = {ga, gb};
      nodes.resize(9, 0);
      return XdbDefine(lib, row, nodes, 1, 2, 0, 0, eid, 0, pid, 0);
    }
    int shapeA = 0, shapeB = 0, countA = 0, countB = 0;
    if (type == 0 || type == 2) {
      auto shape = [](int digit) { return digit == 4 ? 3 : digit == 3 ? 2 : 0; };
      shapeA = shape(patches / 10);
      shapeB = shape(patches % 10);
      const int na = XdbPatch(lib, 9, 8, &nodes);
      countA = na == 3 || na == 4 ? 2 : 3;
      if (shapeB) {
        const int nb = XdbPatch(lib, 17, 8, &nodes);
        countB = nb == 3 || nb == 4 ? 2 : 3;
      } else {
        nodes.push_back(gs);
        countB = 1;
      }
    } else {
      countA = vdm_NASxdbInt(lib, 52);
      countB = vdm_NASxdbInt(lib, 64);
      if (countA < 0 || countA > 8 || countB < 0 || countB > 8) return vdm_NASxdbInvalid(lib);
      for (int k = 0; k < countA; ++k) nodes.push_back(vdm_NASxdbInt(lib, 53 + k));
      for (int k = 0; k < countB; ++k) nodes.push_back(vdm_NASxdbInt(lib, 65 + k));
      shapeA = countA <= 3 ? 2 : 3;
      shapeB = countB <= 3 ? 2 : 3;
      // The end points the solver placed become nodes of their own.
      for (const auto& [id, at] : {std::make_pair(ga, 46), std::make_pair(gb, 49)}) {
        int index = 0;
        if (id) vis_IdTranIndex(lib->nodeidtran, id, &index);
        if (!id || index) continue;
        const double xyz[3] = {vdm_NASxdbReal(lib, at), vdm_NASxdbReal(lib, at + 1),
                               vdm_NASxdbReal(lib, at + 2)};
        vdm_NASLibAddNode(lib, 1, id, 0, xyz, -1, 0);
      }
    }
    const int n = int(nodes.size());
    if (n < 1) return vdm_NASxdbInvalid(lib);
    nodes.resize(nodes.size() < 9 ? 9 : nodes.size(), 0);
    if (const int code = XdbDefine(lib, row, nodes, 0, n, 0, 0, eid, 0, pid, 0)) return code;
    vdm_NASFil_SetEndTopology(lib->frame.connect, lib->frame.numelem, shapeA, countA, shapeB,
                              countB, ga, gb);
    return 0;
  });
}

}  // namespace

int vdm_NASLib_XDBElements(vdm_NASLib* lib)
{
  static const char* const kGeneric[] = {"CHEX    ", "CPEN    ", "CTET    ", "CROD    ", "CSHR    ",
                                         "CTUB    ", "CVISC   ", "RJOINT  ", "CPLT    ", "RBAR    ",
                                         "RROD    ", "RTRPLT  ", nullptr};
  const char* name = lib->xdb->entity;
  const int row = XdbElemRow(name);
  if (row < 0) return -1;
  if (XdbNameIn(name, kGeneric)) return XdbGeneric(lib, row);
  if ((row >= 8 && row <= 11) || (row >= 12 && row <= 15) || (row >= 16 && row <= 19))
    return XdbScalar(lib, row);
  if (row == 31 || row == 32) return XdbMass(lib, row);
  if (std::strcmp(name, "CCON    ") == 0) return XdbConrod(lib, row);
  for (const XdbLineCols& c : kLineCols)
    if (std::strcmp(c.name, name) == 0) return XdbLine(lib, row, c);
  for (const XdbSurfaceCols& c : kSurfaceCols)
    if (std::strcmp(c.name, name) == 0) return XdbSurface(lib, row, c);
  if (std::strcmp(name, "CWELD   ") == 0 || std::strcmp(name, "CWELDP  ") == 0)
    return XdbWeld(lib, row);
  // The heat boundary surfaces are read in the second walk, after the
  // elements they may lie on.
  return -1;
}

int vdm_NASLib_XDBRigid(vdm_NASLib* lib)
{
  const char* name = lib->xdb->entity;
  const int row = XdbElemRow(name);
  if (row < 0) return 0;
  const int kind = name[3] - '0';
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    std::vector<int> nodes;
    const int id = vdm_NASxdbInt(lib, 1);
    int code = 0;
    if (kind == 1) {
      code = XdbPoolNodes(lib, vdm_NASxdbInt(lib, 2), 0, 2, &nodes);
      if (!code) code = XdbPoolNodes(lib, vdm_NASxdbInt(lib, 3), 0, 2, &nodes);
    } else {
      nodes.push_back(vdm_NASxdbInt(lib, 2));
      code = XdbPoolNodes(lib, vdm_NASxdbInt(lib, 4), kind == 2 ? 0 : 1, 1, &nodes);
    }
    if (code) return code;
    const int n = int(nodes.size());
    nodes.resize(nodes.size() < 9 ? 9 : nodes.size(), 0);
    return XdbDefine(lib, row, nodes, 0, n, 0, 0, id, 0, 0, 0);
  });
}

int vdm_NASLib_XDBHeatBoundary(vdm_NASLib* lib)
{
  const char* name = lib->xdb->entity;
  const int row = XdbElemRow(name);
  if (row < 0) return 0;
  const char kind = name[5];  // E, G or P
  return vdm_NASxdbEachRow(lib, [&]() {
    if (lib->userconnect) return 0;
    std::vector<int> nodes(VDM_NASFIL_MAXSURFNODES, 0);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, pid = 0;
    const int id = vdm_NASxdbInt(lib, 1);
    int code = 0;
    if (kind == 'E') {
      // A side of an element made before.
      code =
          vdm_NASFil_SideTopology(lib->frame.connect, 0, vdm_NASxdbInt(lib, 2),
                                  vdm_NASxdbInt(lib, 3), &shape, &maxi, &maxj, &maxk, nodes.data());
    } else if (kind == 'G') {
      int src[9] = {}, n = 0;
      while (n < 9 && (src[n] = vdm_NASxdbInt(lib, 9 + n)) != 0) ++n;
      if (n != 3 && n != 4 && n != 6 && n != 8) {
        vdm_LibFrameFailInt(&lib->frame, kNASxdbOpenName, SYS_ERROR_VALUE, "Invalid CHBDYG= %d",
                            id);
        return 1;
      }
      code = vdm_NASFil_AreaTopology(0, vdm_NASxdbInt(lib, 3), n, src, &shape, &maxi, &maxj, &maxk,
                                     nodes.data());
    } else {
      const int type = vdm_NASxdbInt(lib, 3);
      if (type != 1 && type != 2) return 0;
      const int src[2] = {vdm_NASxdbInt(lib, 6), vdm_NASxdbInt(lib, 7)};
      const int mid = type == 2 && vdm_NASxdbInt(lib, 11) > 0 ? vdm_NASxdbInt(lib, 11) : 0;
      pid = vdm_NASxdbInt(lib, 2);
      code =
          vdm_NASFil_PointLineTopology(0, type, type, src, mid, &shape, &maxi, &maxj, nodes.data());
    }
    // A boundary the helpers cannot place names what the tables lack.
    if (code) {
      vdm_LibFrameFailInt(&lib->frame, kNASxdbOpenName, SYS_ERROR_VALUE,
                          kind == 'E'   ? "Invalid CHBDYE= %d"
                          : kind == 'G' ? "Invalid CHBDYG= %d"
                                        : "Invalid CHBDYP= %d",
                          id);
      return 1;
    }
    return XdbDefine(lib, row, nodes, shape, maxi, maxj, maxk, id, 0, pid, 0);
  });
}
