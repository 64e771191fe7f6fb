// Geometric queries of a contact pair: the slave faces facing a master
// face, and the master face or edge a slave node lies on.
#include "vis/vis_CPair.h"
#include "vis/vis_CPair_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_NatCoord.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeNorm.h"
#include "vsy/vsy_ADTree.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vis_cpairgeom_file {

using vsy_record::report;
using vsy_record::reportInt;

// One face or edge of an element with its node coordinates.
struct Side {
  int kind = 0;
  int shape = 0, maxi = 0, maxj = 0;
  std::vector<int> nodes;
  std::vector<double> x;
};

// Fills s; its lists keep their room from one face to the next.
void Load(vis_GridFun* gf, int kind, int e, int no, Side& s)
{
  s.kind = kind;
  vis_GridFunElemTopo(gf, kind, e, no, &s.shape, &s.maxi, &s.maxj);
  vis_cpair::FaceNodes(gf, kind, e, no, s.nodes);
  s.x.resize(3 * s.nodes.size());
  if (!s.nodes.empty()) vis_GridFunCoordsdv(gf, int(s.nodes.size()), s.nodes.data(), s.x.data());
}

Side Load(vis_GridFun* gf, int kind, int e, int no)
{
  Side s;
  Load(gf, kind, e, no, s);
  return s;
}

bool IsEdge(const Side& s)
{
  return s.kind == SYS_EDGE || s.shape == 1;
}

// The unit normal at the shape's natural centre.
void Normal(const Side& s, double n[3])
{
  double c[3] = {0.0, 0.0, 0.0};
  vis_ShapeCenterNat(s.shape, c);
  vis_ShapeNormSurfdv(s.shape, s.maxi, s.maxj, s.x.data(), c, n);
}

// Projects p onto the face (or edge); the status of the projection and the
// foot point.
int Project(const Side& s, const double p[3], double foot[3])
{
  int status = 1;
  if (s.nodes.empty()) return status;
  if (IsEdge(s)) {
    double r = 0.0, rc = 0.0;
    vis_NatCoordLinedv(s.maxi, s.x.data(), p, &r, &rc, foot, &status);
  } else {
    double rs[2], rsc[2];
    vis_NatCoordSurfdv(s.shape, s.maxi, s.maxj, int(s.nodes.size()), s.x.data(), p, rs, rsc, foot,
                       &status);
  }
  return status;
}

// Whether some node of a projects onto b with status 0.
bool AnyNodeOn(const Side& a, const Side& b)
{
  for (size_t j = 0; j < a.nodes.size(); ++j) {
    double foot[3];
    if (Project(b, &a.x[3 * j], foot) == 0) return true;
  }
  return false;
}

// Squared distance from x to a box (lower corner, upper corner).
double BoxDistance2(const double* box, const double x[3])
{
  double d2 = 0.0;
  for (int m = 0; m < 3; ++m) {
    const double d = std::max(std::max(box[m] - x[m], x[m] - box[m + 3]), 0.0);
    d2 += d * d;
  }
  return d2;
}

bool CheckMasterFace(vis_CPair* p, const char* fn, int e, int no)
{
  return vis_cpair::CheckFace(p, fn, p->mastent, e, no);
}

void BuildSearch(vis_CPair* p)
{
  if (p->mastent != SYS_FACE && p->mastent != SYS_EDGE) return;
  p->masterfaces = vis_IdTranBegin();
  p->tree = vsy_ADTreeBegin();
  if (!p->masterfaces || !p->tree) {
    vis_IdTranEnd(p->masterfaces);
    vsy_ADTreeEnd(p->tree);
    p->masterfaces = nullptr;
    p->tree = nullptr;
    return;
  }
  if (p->mastent == SYS_FACE)
    vis_CPairFaceIdTran(p, 1, p->masterfaces);
  else
    vis_CPairEdgeIdTran(p, 1, p->masterfaces);
  int n = 0;
  vis_IdTranCount(p->masterfaces, 1, &n);
  double ext[6] = {0, 0, 0, 0, 0, 0};
  vis_GridFunExtentdv(p->gridfun, nullptr, ext);
  vsy_ADTreeDef(p->tree, 2, n, ext, ext + 3);
  p->masterboxes = static_cast<double*>(vsy_Malloc(sizeof(double) * 6 * size_t(n > 0 ? n : 1)));
  double diag = 0.0;
  for (int k = 1; k <= n; ++k) {
    int e = 0, no = 0;
    vis_IdTranGetId(p->masterfaces, k, &e);
    vis_IdTranGetEnt(p->masterfaces, k, &no);
    const Side s = Load(p->gridfun, p->mastent, e, no);
    if (s.nodes.empty()) continue;
    double lo[3], hi[3];
    for (int m = 0; m < 3; ++m) lo[m] = hi[m] = s.x[size_t(m)];
    for (size_t j = 1; j < s.nodes.size(); ++j)
      for (int m = 0; m < 3; ++m) {
        lo[m] = std::min(lo[m], s.x[3 * j + size_t(m)]);
        hi[m] = std::max(hi[m], s.x[3 * j + size_t(m)]);
      }
    diag = std::max(
        diag, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                        (hi[2] - lo[2]) * (hi[2] - lo[2])));
    vsy_ADTreeInsertExtent(p->tree, k, lo, hi);
    if (p->masterboxes) {
      std::copy(lo, lo + 3, p->masterboxes + 6 * (k - 1));
      std::copy(hi, hi + 3, p->masterboxes + 6 * (k - 1) + 3);
    }
  }
  double postol = 0.0;
  int flag = 0;
  vis_CPairValueFlag(p, 9, &flag);
  if (flag) vis_CPairValueDouble(p, 9, &postol);
  vsy_DataTableSetParamd(p->tree, 1, std::max(0.5 * diag, postol));
  p->searchbuilt = 1;
}

extern "C" {

void vis_CPairMasterSlaveElem(vis_CPair* p, int index, int no, int* n, int* indices, int* nos)
{
  const char* fn = "vis_CPairMasterSlaveElem";
  if (p->slavent != SYS_EDGE && p->slavent != SYS_FACE)
    return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!CheckMasterFace(p, fn, index, no)) return;
  *n = 0;
  int flag = 0;
  vis_CPairMasterFlag(p, index, &flag);
  if (!(unsigned(flag) & (1u << (no - 1)))) return;
  const Side master = Load(p->gridfun, p->mastent, index, no);
  // Edges have no normal of their own: the facing test is made between
  // faces only.
  double mn[3] = {0.0, 0.0, 0.0};
  if (!IsEdge(master)) Normal(master, mn);
  for (int key : vis_cpair::TableKeys(p->slave)) {
    int sflag = 0;
    vis_CPairSlaveFlag(p, key, &sflag);
    const int count = vis_cpair::FaceCount(p->gridfun, p->slavent, key);
    for (int b = 1; b <= count; ++b) {
      if (!(unsigned(sflag) & (1u << (b - 1)))) continue;
      const Side slave = Load(p->gridfun, p->slavent, key, b);
      if (!IsEdge(master) && !IsEdge(slave)) {
        double sn[3];
        Normal(slave, sn);
        if (sn[0] * mn[0] + sn[1] * mn[1] + sn[2] * mn[2] > 0.0) continue;
      }
      if (AnyNodeOn(slave, master) || AnyNodeOn(master, slave)) {
        indices[*n] = key;
        nos[*n] = b;
        ++*n;
      }
    }
  }
}

void vis_CPairMasterSlaveElemNum(vis_CPair* p, int index, int no, int* n)
{
  if (!CheckMasterFace(p, "vis_CPairMasterSlaveElemNum", index, no)) return;
  *n = 0;
  int flag = 0;
  vis_CPairMasterFlag(p, index, &flag);
  if (!(unsigned(flag) & (1u << (no - 1)))) return;
  // Room for every slave face of the pair, however many touch this one.
  int nument = 0, numents = 0;
  vis_CPairSlaveNum(p, &nument, &numents);
  std::vector<int> indices(size_t(std::max(numents, 1))), nos(indices.size());
  vis_CPairMasterSlaveElem(p, index, no, n, indices.data(), nos.data());
}

void vis_CPairSlaveNodeMaster(vis_CPair* p, int index, int* elem, int* no)
{
  const char* fn = "vis_CPairSlaveNodeMaster";
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  int numnp = 0;
  vis_GridFunNumber(p->gridfun, SYS_NODE, &numnp);
  if (index < 1 || index > numnp) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  *elem = *no = 0;
  int isslave = 0;
  vsy_IntHashLookup(p->slavenodes, index, &isslave);
  if (!isslave) return;
  if (!p->searchbuilt) BuildSearch(p);
  if (!p->searchbuilt) return;
  int flag = 0;
  double limit = 0.0;
  vis_CPairValueFlag(p, 9, &flag);
  if (flag) vis_CPairValueDouble(p, 9, &limit);
  double x[3];
  vis_GridFunCoordsdv(p->gridfun, 1, &index, x);
  vsy_ADTreeSearchPoint(p->tree, x);
  double best = std::numeric_limits<double>::infinity();
  Side s;
  for (;;) {
    int k = 0;
    vsy_ADTreeNextResult(p->tree, &k);
    if (k == 0) break;
    // The box is as near as the face can be: one farther than the best
    // projection so far cannot win.
    if (p->masterboxes && BoxDistance2(p->masterboxes + 6 * (k - 1), x) > best) continue;
    int e = 0, f = 0;
    vis_IdTranGetId(p->masterfaces, k, &e);
    vis_IdTranGetEnt(p->masterfaces, k, &f);
    Load(p->gridfun, p->mastent, e, f, s);
    double foot[3];
    if (Project(s, x, foot) != 0) continue;
    const double d2 = (foot[0] - x[0]) * (foot[0] - x[0]) + (foot[1] - x[1]) * (foot[1] - x[1]) +
                      (foot[2] - x[2]) * (foot[2] - x[2]);
    if (flag && std::sqrt(d2) > limit) continue;
    if (d2 < best) {
      best = d2;
      *elem = e;
      *no = f;
    }
  }
}

}  // extern "C"

}  // namespace vis_cpairgeom_file
