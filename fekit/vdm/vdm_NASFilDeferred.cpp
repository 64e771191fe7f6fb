#include "vdm/vdm_NASFilDeferred.h"

#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Concat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The four record kinds; their sizes differ, which tells the two vector
// records apart where one reader serves both.
struct DeferredShellRecord {
  int elem;
  double t[4];
  double offset;
};
// The common shell: one thickness at every corner and no offset, kept in a
// third of the room (the lists of a million shells are read back whole).
struct DeferredUniformShellRecord {
  int elem;
  double t;
};
// Uniform shells of consecutive elements first .. first + count - 1 of one
// thickness, as a reader making a million shells of one property gives
// them: one record for the run.
struct DeferredUniformRunRecord {
  int first;
  int count;
  int spare;
  double t;
};
static_assert(sizeof(DeferredShellRecord) != sizeof(DeferredUniformShellRecord) &&
                  sizeof(DeferredUniformRunRecord) != sizeof(DeferredShellRecord) &&
                  sizeof(DeferredUniformRunRecord) != sizeof(DeferredUniformShellRecord),
              "record kinds by size");
struct DeferredOffsetRecord {
  int elem;
  int cid;
  double s;
  double a[3];
  double b[3];
};
struct DeferredOrientRecord {
  int elem;
  int g0;
  double v[3];
};
struct DeferredMatOrientRecord {
  int elem;
  double v[3];
  double angle;
  int uid;
  int mcid;
};
static_assert(sizeof(DeferredOrientRecord) != sizeof(DeferredMatOrientRecord),
              "record kinds by size");

constexpr double kDeferredPi = 3.141592653589793;

template <typename R>
int DeferredAppend(vsy_Concat** list, const R& r)
{
  if (!*list) {
    *list = vsy_ConcatBegin();
    if (!*list) return SYS_ERROR_MEMORY;
  }
  vsy_ConcatAdd(*list, static_cast<int>(sizeof r), &r);
  return vsy_ConcatError(*list) ? SYS_ERROR_MEMORY : 0;
}

// Calls f on every record of type R in the list.
template <typename R, typename F>
void DeferredEachRecord(vsy_Concat* list, F f)
{
  if (!list) return;
  vsy_ConcatInitIter(list);
  int n = 0;
  void* p = nullptr;
  for (vsy_ConcatNextIter(list, &n, &p); p; vsy_ConcatNextIter(list, &n, &p))
    if (n == static_cast<int>(sizeof(R))) f(*static_cast<R*>(p));
}

int DeferredNumElems(vis_Connect* c)
{
  int n = 0;
  vis_ConnectNumber(c, SYS_ELEM, &n);
  return n;
}

int DeferredNumNodes(vis_Connect* c)
{
  int n = 0;
  vis_ConnectNumber(c, SYS_NODE, &n);
  return n;
}

int DeferredElemAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// An element's nodes when it is a listed one and every node exists; at most
// 32 (every NASTRAN element holds fewer).
struct DeferredElemNodes {
  int n = 0;
  int nodes[32];
  bool Read(vis_Connect* c, int e)
  {
    if (e < 1 || e > DeferredNumElems(c)) return false;
    vis_ConnectElemNodeSize(c, e, &n);
    if (n < 1 || n > 32) return false;
    vis_ConnectElemNode(c, e, &n, nodes);
    const int numnode = DeferredNumNodes(c);
    for (int k = 0; k < n; ++k)
      if (nodes[k] < 1 || nodes[k] > numnode) return false;
    return true;
  }
};

void DeferredCoords(vis_Connect* c, int node, double x[3])
{
  vis_ConnectCoordsdv(c, 1, &node, x);
}

vis_CoordSys* DeferredSystem(vsy_HashTable* csTable, int cid)
{
  if (!csTable || cid == 0) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(csTable, cid, &data);
  return static_cast<vis_CoordSys*>(data);
}

// v given in the local axes of cs at x, in global form.
void DeferredToGlobal(vis_CoordSys* cs, const double x[3], double v[3])
{
  double l[9];
  vis_CoordSysToLocaldv(cs, x, l);
  double g[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) g[j] += v[k] * l[3 * k + j];
  for (int j = 0; j < 3; ++j) v[j] = g[j];
}

// v in the displacement system of the node, when it has one the table holds.
void DeferredNodeToGlobal(vis_Connect* c, vsy_HashTable* csTable, int node, double v[3])
{
  int cd = 0;
  vis_ConnectNodeAssoc(c, 4, 1, &node, &cd);
  vis_CoordSys* cs = DeferredSystem(csTable, cd);
  if (!cs) return;
  double x[3];
  DeferredCoords(c, node, x);
  DeferredToGlobal(cs, x, v);
}

void DeferredCross(const double a[3], const double b[3], double r[3])
{
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

double DeferredDot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The first three nodes' positions, the first edge and the normalised
// normal (zero when they are in line); false with fewer than three nodes.
bool DeferredFirstCorners(vis_Connect* c, const DeferredElemNodes& en, double p1[3], double e1[3],
                          double n[3])
{
  if (en.n < 3) return false;
  double p2[3], p3[3];
  DeferredCoords(c, en.nodes[0], p1);
  DeferredCoords(c, en.nodes[1], p2);
  DeferredCoords(c, en.nodes[2], p3);
  double e2[3];
  for (int k = 0; k < 3; ++k) e1[k] = p2[k] - p1[k], e2[k] = p3[k] - p1[k];
  DeferredCross(e1, e2, n);
  const double len = std::sqrt(DeferredDot(n, n));
  if (len > 0)
    for (int k = 0; k < 3; ++k) n[k] /= len;
  return true;
}

// The corners of shapes 0 ... 7 from the shape tables (a tetrahedron's four
// among them), 0 for any other shape.
int DeferredCornerCount(int shape)
{
  return shape >= 0 && shape <= 7 ? vis_shape::kCorners[shape + 1] : 0;
}

bool DeferredIsShellProperty(vis_EProp* p)
{
  int type = 0;
  vis_EPropInq(p, &type);
  return type == 2;
}

// The element's first position in the element-node array, when its list
// lies within the array.
bool DeferredFirstPosition(vis_Connect* c, int e, int count, int64_t* off)
{
  int64_t lng = 0, at = -1;
  vis_ConnectLngElemNode(c, &lng);
  vis_ConnectIndElemNode64(c, e, &at);
  if (at < 0 || at + count > lng) return false;
  *off = at;
  return true;
}

}  // namespace

int vdm_NASFil_AddShellThickness(vsy_Concat** list, int elem, int flag, const double t[4],
                                 double offset)
{
  (void)flag;
  DeferredShellRecord r{};
  r.elem = elem;
  for (int q = 0; q < 4; ++q) r.t[q] = t[q] > 0 ? t[q] : t[0];
  r.offset = offset;
  if (offset == 0 && r.t[1] == r.t[0] && r.t[2] == r.t[0] && r.t[3] == r.t[0]) {
    // The element after the last record's run, of the same thickness (to
    // the bit, so that the values read back are the ones given), lengthens
    // the run.
    int n = 0;
    void* last = vsy_concat::LastPiece(*list, &n);
    if (last && n == static_cast<int>(sizeof(DeferredUniformRunRecord))) {
      DeferredUniformRunRecord run;
      std::memcpy(&run, last, sizeof run);
      if (run.count < 2147483647 && int64_t(run.first) + run.count == elem &&
          std::memcmp(&run.t, &r.t[0], sizeof run.t) == 0) {
        ++run.count;
        std::memcpy(last, &run, sizeof run);
        return 0;
      }
    }
    return DeferredAppend(list, DeferredUniformRunRecord{elem, 1, 0, r.t[0]});
  }
  return DeferredAppend(list, r);
}

int vdm_NASFil_AddShellThicknessRun(vsy_Concat** list, int first, int count, int flag,
                                    const double t[4], double offset)
{
  if (count <= 0) return 0;
  // The first makes or lengthens a run record; the others of a uniform shell
  // lengthen it in one step.
  if (const int code = vdm_NASFil_AddShellThickness(list, first, flag, t, offset)) return code;
  int n = 0;
  void* last = count > 1 ? vsy_concat::LastPiece(*list, &n) : nullptr;
  if (last && n == static_cast<int>(sizeof(DeferredUniformRunRecord))) {
    DeferredUniformRunRecord run;
    std::memcpy(&run, last, sizeof run);
    if (int64_t(run.first) + run.count == first + 1 &&
        int64_t(run.count) + count - 1 <= 2147483647) {
      run.count += count - 1;
      std::memcpy(last, &run, sizeof run);
      return 0;
    }
  }
  for (int k = 1; k < count; ++k)
    if (const int code = vdm_NASFil_AddShellThickness(list, first + k, flag, t, offset))
      return code;
  return 0;
}

int vdm_NASFil_AddBeamOffsets(vsy_Concat** list, int elem, const double wa[3], const double wb[3])
{
  bool any = false;
  for (int k = 0; k < 3; ++k) any = any || wa[k] != 0 || wb[k] != 0;
  if (!any) return 0;
  DeferredOffsetRecord r{};
  r.elem = elem;
  for (int k = 0; k < 3; ++k) r.a[k] = wa[k], r.b[k] = wb[k];
  return DeferredAppend(list, r);
}

int vdm_NASFil_AddBushOffset(vsy_Concat** list, int elem, int cid, double s,
                             const double ocidOffset[3])
{
  DeferredOffsetRecord r{};
  r.elem = elem;
  r.cid = cid;
  if (cid == -1)
    r.s = s;
  else
    for (int k = 0; k < 3; ++k) r.a[k] = ocidOffset[k];
  return DeferredAppend(list, r);
}

int vdm_NASFil_AddOrient(vsy_Concat** list, vis_Connect* connect, int elem, int g0,
                         const double x[3], int cid)
{
  if (cid > 0 || (g0 == 0 && x[0] == 0 && x[1] == 0 && x[2] == 0)) {
    vis_ConnectSetElemAssoc(connect, 4, elem, cid);
    return 0;
  }
  DeferredOrientRecord r{};
  r.elem = elem;
  r.g0 = g0;
  for (int k = 0; k < 3; ++k) r.v[k] = x[k];
  const int status = DeferredAppend(list, r);
  if (status == 0 && g0 != 0) {
    vis_ConnectSetElemAssoc(connect, 4, elem, -2);
    vis_ConnectSetElemAssoc(connect, VIS_ORIENTINDEX, elem, g0);
  }
  return status;
}

int vdm_NASFil_AddMatOrient(vsy_Concat** list, vis_Connect* connect, int elem, int mcid,
                            double theta)
{
  return vdm_NASFil_AddMatOrientOfType(list, connect, elem, mcid, theta, -1);
}

int vdm_NASFil_AddMatOrientOfType(vsy_Concat** list, vis_Connect* connect, int elem, int mcid,
                                  double theta, int type)
{
  DeferredMatOrientRecord r{};
  r.mcid = mcid;
  if (elem < 0) {
    r.uid = -elem;
    return DeferredAppend(list, r);
  }
  if (mcid >= 0) {
    r.elem = elem;
    const int status = DeferredAppend(list, r);
    if (status == 0) vis_connect::SetElemAssocInline(connect, 14, elem, 1);
    return status;
  }
  if (mcid != -1 && theta == 0) return 0;
  r.elem = elem;
  r.v[0] = 1;
  r.angle = theta;
  const int status = DeferredAppend(list, r);
  if (status == 0) {
    // (every shell and planar element comes here: the stores in place)
    vis_connect::SetElemAssocInline(connect, 14, elem, 1);
    if (type < 0) type = DeferredElemAssoc(connect, VIS_FEATYPE, elem);
    vis_connect::SetElemAssocInline(connect, 13, elem, type == 2 ? -26 : -4);
  }
  return status;
}

void vdm_NASFil_ApplyOffsets(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* csTable)
{
  DeferredEachRecord<DeferredOffsetRecord>(list, [&](DeferredOffsetRecord& r) {
    DeferredElemNodes en;
    if (!en.Read(connect, r.elem)) return;
    if (DeferredElemAssoc(connect, VIS_FEATYPE, r.elem) == 4) {
      DeferredNodeToGlobal(connect, csTable, en.nodes[0], r.a);
      if (en.n > 1) DeferredNodeToGlobal(connect, csTable, en.nodes[1], r.b);
      return;
    }
    double d[3] = {0, 0, 0}, x0[3];
    DeferredCoords(connect, en.nodes[0], x0);
    if (en.n > 1) {
      double x1[3];
      DeferredCoords(connect, en.nodes[1], x1);
      for (int k = 0; k < 3; ++k) d[k] = x1[k] - x0[k];
    }
    if (r.cid == -1) {
      for (int k = 0; k < 3; ++k) r.a[k] = r.s * d[k], r.b[k] = (r.s - 1) * d[k];
      return;
    }
    if (vis_CoordSys* cs = r.cid > 0 ? DeferredSystem(csTable, r.cid) : nullptr)
      DeferredToGlobal(cs, x0, r.a);
    for (int k = 0; k < 3; ++k) r.b[k] = -d[k] + r.a[k];
  });
}

void vdm_NASFil_ApplyOrient(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* csTable)
{
  DeferredEachRecord<DeferredOrientRecord>(list, [&](DeferredOrientRecord& r) {
    DeferredElemNodes en;
    if (!en.Read(connect, r.elem)) return;
    if (DeferredElemAssoc(connect, 4, r.elem) == -2) {
      int node = 0;
      vis_ConnectNodeIndex(connect, r.g0, &node);
      if (node >= 1 && node <= DeferredNumNodes(connect)) DeferredCoords(connect, node, r.v);
      return;
    }
    DeferredNodeToGlobal(connect, csTable, en.nodes[0], r.v);
  });
}

void vdm_NASFil_MatOrientVector(vis_Connect* connect, int elem, double angle, double v[3])
{
  const int kind = DeferredElemAssoc(connect, VIS_FEATYPE, elem);
  if (kind == 2) {
    v[0] = angle, v[1] = 0, v[2] = 0;
    return;
  }
  if (kind != 1) return;
  DeferredElemNodes en;
  double p1[3], e1[3], n[3] = {0, 0, 0};
  if (!en.Read(connect, elem) || !DeferredFirstCorners(connect, en, p1, e1, n)) return;
  const double th = angle * kDeferredPi / 180.0;
  double w[3];
  if (std::fabs(n[1]) > 0.9)
    w[0] = std::cos(-th), w[1] = 0, w[2] = std::sin(-th);
  else
    w[0] = std::cos(th), w[1] = std::sin(th), w[2] = 0;
  for (double& c : w)
    if (std::fabs(c) <= 1e-12) c = 0;
  const double len = std::sqrt(DeferredDot(w, w));
  for (int k = 0; k < 3; ++k) v[k] = len > 0 ? w[k] / len : w[k];
}

namespace {

// The angle of the material x axis of system mcid (0 global) about the
// normal of a shell, from its first edge; false when the record is to be
// skipped (a missing system), angle 0 when a triad is degenerate.
bool DeferredShellAngle(vis_Connect* connect, vsy_HashTable* csTable, int e, int mcid,
                        double* angle)
{
  DeferredElemNodes en;
  double p1[3], e1[3], n[3] = {0, 0, 0};
  if (!en.Read(connect, e) || !DeferredFirstCorners(connect, en, p1, e1, n)) return true;
  double M[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (mcid != 0) {
    vis_CoordSys* cs = DeferredSystem(csTable, mcid);
    if (!cs) return false;
    vis_CoordSysToLocaldv(cs, p1, M);
  }
  double E[9], m[9];
  int flagE = 0, flagM = 0;
  vis_TriadZXdv(E, n, e1, &flagE);
  if (flagE) return true;
  vis_TriadZXdv(m, E + 6, M, &flagM);
  if (flagM) return true;
  double c = DeferredDot(E, m);
  c = c < -1 ? -1 : c > 1 ? 1 : c;
  double r[3];
  DeferredCross(E, m, r);
  const double a = std::acos(c) * 180.0 / kDeferredPi;
  *angle = DeferredDot(r, E + 6) >= 0 ? a : 360.0 - a;
  return true;
}

}  // namespace

void vdm_NASFil_ApplyMatOrient(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* csTable,
                               float* angles)
{
  const int numElem = DeferredNumElems(connect);
  DeferredEachRecord<DeferredMatOrientRecord>(list, [&](DeferredMatOrientRecord& r) {
    if (r.uid != 0) {
      int index = 0;
      vis_ConnectElemIndex(connect, r.uid, &index);
      if (index <= 0) return;
      r.elem = index;
    }
    const int e = r.elem;
    if (e < 1 || e > numElem) return;
    if (r.mcid >= 0) {
      const int kind = DeferredElemAssoc(connect, VIS_FEATYPE, e);
      if (kind == 2) {
        vis_ConnectSetElemAssoc(connect, 13, e, -26);
        vis_ConnectSetElemAssoc(connect, 14, e, 1);
        if (!DeferredShellAngle(connect, csTable, e, r.mcid, &r.angle)) return;
      } else if (r.mcid > 0) {
        vis_ConnectSetElemAssoc(connect, 14, e, 1);
        vis_ConnectSetElemAssoc(connect, 13, e, r.mcid);
      }
    }
    if (r.mcid != -1 && r.angle == 0) return;
    if (angles) angles[e - 1] = static_cast<float>(r.angle);
    vdm_NASFil_MatOrientVector(connect, e, r.angle, r.v);
  });
}

void vdm_NASFil_ReadShellValues(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* propTable,
                                int useProperty, int kind, double* values)
{
  const int numElem = DeferredNumElems(connect);
  int64_t lng = 0;
  vis_ConnectLngElemNode(connect, &lng);
  // A static store of its own (no grid function) is read in place: two
  // calls a shell cost more than the values they place.
  const bool direct =
      !connect->gridfun && connect->mode == 0 && connect->blockstart && connect->elnoind;
  // Shells of one property follow one another: its look-up is made once for
  // them, not once a record.
  int lastPid = 0;
  vis_EProp* lastProp = nullptr;
  bool looked = false;
  auto property = [&](int e) {
    const int pid = DeferredElemAssoc(connect, VIS_PROPID, e);
    if (!looked || pid != lastPid) {
      void* data = nullptr;
      if (propTable && pid != 0) vsy_HashTableLookup(propTable, pid, &data);
      lastProp = static_cast<vis_EProp*>(data);
      lastPid = pid;
      looked = true;
    }
    return lastProp;
  };
  // kept out of line, so that the walk placing plain shells below keeps its
  // arrays in registers
  auto read = [&](const DeferredShellRecord& r) __attribute__((noinline))
  {
    if (r.elem < 1 || r.elem > numElem) return;
    int shape = -1, maxi = 0, maxj = 0, maxk = 0, count = 0;
    if (direct)
      vis_connect::Topo(connect, r.elem, &shape, &maxi, &maxj, &maxk);
    else
      vis_ConnectTopology(connect, r.elem, &shape, &maxi, &maxj, &maxk);
    const int nc = DeferredCornerCount(shape);
    if (nc == 0 || nc > 4) return;
    // a linear element holds its corners only
    if (maxi == 0 || maxi == 2)
      count = nc;
    else
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &count);
    int64_t off = -1;
    if (direct)
      off = connect->blockstart[(r.elem - 1) >> kConnectBlockShift] + connect->elnoind[r.elem];
    else
      vis_ConnectIndElemNode64(connect, r.elem, &off);
    if (count <= 0 || off < 0 || off + count > lng) return;
    double t[4];
    if (kind == 1055) {
      for (int q = 0; q < nc; ++q) t[q] = r.offset;
    } else {
      for (int q = 0; q < nc; ++q) t[q] = r.t[q];
      if (useProperty) t[0] = 0;
      vis_EProp* p = nullptr;
      if (t[0] <= 0 || kind != 1050) {
        p = property(r.elem);
        if (p && !DeferredIsShellProperty(p)) return;
      }
      int flag = 0;
      if (t[0] <= 0 && p) {
        vis_EPropValueFlag(p, 7, &flag);
        if (flag) vis_EPropValueDouble(p, 7, t);
      }
      if (kind == 1053 || kind == 1054) {
        double z[4];
        flag = 0;
        if (p) vis_EPropValueFlag(p, kind == 1053 ? 12 : 13, &flag);
        if (flag) vis_EPropValueDouble(p, kind == 1053 ? 12 : 13, z);
        for (int q = 0; q < nc; ++q) t[q] = flag ? z[q] : (kind == 1053 ? -0.5 : 0.5) * t[q];
      }
    }
    for (int q = 0; q < nc; ++q) values[off + q] = t[q];
    if (maxi == 3) vis_ElemFillMidside(shape, maxi, maxj, 0, 1, values + off);
  };
  // The common case of a million shells: a thickness of the record's own at
  // the corners of a linear element, no property to consult. Placed straight
  // from the element arrays (the mid-side ranks are read only where a
  // quadratic element needs them); every other record takes read().
  const bool quick = direct && connect->elemshap && kind == 1050 && !useProperty;
  // the arrays held apart from the stores below, which could alias them
  const signed char* const shapes = connect->elemshap;
  const int* const ranks = connect->elemmaxi;
  const int64_t* const starts = connect->blockstart;
  const int* const within = connect->elnoind;
  // the first value of element e's list, and its corner count; null when
  // the element takes read()
  const auto target = [&](int e, int* nc) -> double* {
    if (e < 1 || e > numElem) return nullptr;
    *nc = DeferredCornerCount(shapes[e]);
    const int maxi = ranks ? ranks[e] : 0;
    if (*nc == 0 || *nc > 4 || (maxi != 0 && maxi != 2)) return nullptr;
    const int64_t off = starts[(e - 1) >> kConnectBlockShift] + within[e];
    if (off < 0 || off + *nc > lng) return nullptr;
    return values + off;
  };
  const auto place = [&](int e, const double* t) {
    int nc = 0;
    double* v = target(e, &nc);
    if (!v) return false;
    if (nc == 4) {
      // the quadrilateral, the shell of most models, in one unrolled store
      v[0] = t[0], v[1] = t[1], v[2] = t[2], v[3] = t[3];
    } else {
      for (int q = 0; q < nc; ++q) v[q] = t[q];
    }
    return true;
  };
  const auto placeUniform = [&](int e, double t) {
    int nc = 0;
    double* v = target(e, &nc);
    if (!v) return false;
    if (nc == 4) {
      v[0] = t, v[1] = t, v[2] = t, v[3] = t;
    } else {
      for (int q = 0; q < nc; ++q) v[q] = t;
    }
    return true;
  };
  if (!list) return;
  DeferredShellRecord uniform{};
  const bool walked = vsy_concat::EachPiece(list, [&](int n, void* p) {
    const DeferredShellRecord* r = static_cast<const DeferredShellRecord*>(p);
    if (n == static_cast<int>(sizeof(DeferredUniformRunRecord))) {
      DeferredUniformRunRecord run;
      std::memcpy(&run, p, sizeof run);
      for (int64_t e = run.first; e < int64_t(run.first) + run.count; ++e) {
        if (quick && run.t > 0 && placeUniform(int(e), run.t)) continue;
        uniform.elem = int(e);
        for (double& t : uniform.t) t = run.t;
        read(uniform);
      }
      return;
    }
    if (n == static_cast<int>(sizeof(DeferredUniformShellRecord))) {
      const auto* u = static_cast<const DeferredUniformShellRecord*>(p);
      if (quick && u->t > 0 && placeUniform(u->elem, u->t)) return;
      uniform.elem = u->elem;
      for (double& t : uniform.t) t = u->t;
      r = &uniform;
    } else if (n != static_cast<int>(sizeof(DeferredShellRecord))) {
      return;
    } else if (quick && r->t[0] > 0 && place(r->elem, r->t)) {
      return;
    }
    read(*r);
  });
  if (!walked) vsy_ConcatInitIter(list);  // reports the list kept without piece headers
}

void vdm_NASFil_ReadOffsetVectors(vsy_Concat* list, vis_Connect* connect, double* values)
{
  const int numElem = DeferredNumElems(connect);
  DeferredEachRecord<DeferredOffsetRecord>(list, [&](const DeferredOffsetRecord& r) {
    if (r.elem < 1 || r.elem > numElem) return;
    int count = 0;
    vis_ConnectElemNodeSize(connect, r.elem, &count);
    int64_t off = 0;
    if (count < 1 || !DeferredFirstPosition(connect, r.elem, count, &off)) return;
    for (int k = 0; k < 3; ++k) values[3 * off + k] = r.a[k];
    if (count == 2)
      for (int k = 0; k < 3; ++k) values[3 * off + 3 + k] = r.b[k];
  });
}

void vdm_NASFil_ReadElemVectors(vsy_Concat* list, vis_Connect* connect, float* values)
{
  const int numElem = DeferredNumElems(connect);
  auto put = [&](int e, const double* v) {
    if (e < 1 || e > numElem) return;
    for (int k = 0; k < 3; ++k) values[3 * (e - 1) + k] = static_cast<float>(v[k]);
  };
  DeferredEachRecord<DeferredOrientRecord>(
      list, [&](const DeferredOrientRecord& r) { put(r.elem, r.v); });
  DeferredEachRecord<DeferredMatOrientRecord>(
      list, [&](const DeferredMatOrientRecord& r) { put(r.elem, r.v); });
}

int vdm_NASFil_ReadElemData(const vdm_NASFilElemLists* lists, vis_Connect* connect,
                            vsy_HashTable* propTable, int useProperty, int kind, int64_t lrec,
                            int type, void* data)
{
  switch (kind) {
    case 1050:
    case 1053:
    case 1054:
    case 1055:
      if (type != 4) return 0;
      vdm_NASFil_ReadShellValues(lists->shells, connect, propTable, useProperty, kind,
                                 static_cast<double*>(data));
      return 1;
    case 1052:
      if (type != 4) return 0;
      vdm_NASFil_ReadOffsetVectors(lists->offsets, connect, static_cast<double*>(data));
      return 1;
    case 1018:
    case 1061:
      // the per-element form; the per-element-node one is the mesh's own
      if (type != 2 || lrec != 3 * int64_t(DeferredNumElems(connect))) return 0;
      vdm_NASFil_ReadElemVectors(kind == 1018 ? lists->orients : lists->matorients, connect,
                                 static_cast<float*>(data));
      return 1;
    default:
      return 0;
  }
}
