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

// Fills s; its lists keep their room from one face to the next. room is
// vis_cpair::FaceRoom's, 0 to have it asked.
void Load(vis_GridFun* gf, int kind, int e, int no, Side& s, int room = 0)
{
  s.kind = kind;
  vis_GridFunElemTopo(gf, kind, e, no, &s.shape, &s.maxi, &s.maxj);
  vis_cpair::FaceNodes(gf, kind, e, no, room > 0 ? room : vis_cpair::FaceRoom(gf), s.nodes);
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

// Whether every projection of x onto s with status 0 lands farther than best (squared
// distance), so that s cannot come nearer; false when that is not known. Straight edges
// and flat-sided triangles and quadrilaterals (linear shape functions) hold each such
// foot inside the box of their nodes, up to the projection's tolerance on the natural
// coordinates (1e-8) and rounding: the box is widened well beyond both.
bool FootFartherThan(const Side& s, const double x[3], double best)
{
  const size_t n = s.nodes.size();
  const bool linearOrders = (s.maxi == 0 || s.maxi == 2) && s.maxj == 0;
  bool linear;
  if (IsEdge(s))
    linear = n == 2 && s.maxi >= 0 && s.maxi <= 2;
  else
    linear = linearOrders && ((s.shape == 3 && n == 4) || (s.shape == 2 && n == 3));
  if (!linear) return false;
  const double* p = s.x.data();
  double d2 = 0.0;
  for (int m = 0; m < 3; ++m) {
    double lo = p[m], hi = lo;
    for (size_t j = 1; j < n; ++j) {
      lo = std::min(lo, p[3 * j + size_t(m)]);
      hi = std::max(hi, p[3 * j + size_t(m)]);
    }
    const double margin = 1.0e-6 * (hi - lo) + 1.0e-10 * std::max(std::fabs(lo), std::fabs(hi));
    const double d = std::max(std::max(lo - margin - x[m], x[m] - hi - margin), 0.0);
    d2 += d * d;
    // The sum only grows: once beyond best, the whole is.
    if (d2 * (1.0 - 1.0e-9) > best) return std::isfinite(d2);
  }
  return false;
}

// One master face or edge the tree returned for a slave node, in the tree's
// order, with its projection once made.
struct Candidate {
  int key;
  int elem, no;
  bool projected, qualifies;
  double d2;  // squared distance to the foot, once projected
};

// Loads candidate c's face into s (element and number from the id table);
// room as for Load.
void LoadCandidate(vis_CPair* p, Candidate& c, Side& s, int room)
{
  vis_IdTranGetId(p->masterfaces, c.key, &c.elem);
  vis_IdTranGetEnt(p->masterfaces, c.key, &c.no);
  Load(p->gridfun, p->mastent, c.elem, c.no, s, room);
}

// Projects x onto candidate c (loaded into s): whether it qualifies (status
// 0, within the distance limit when there is one) and its squared distance.
void ProjectCandidate(Candidate& c, const Side& s, const double x[3], bool limited, double limit)
{
  double foot[3];
  c.projected = true;
  c.qualifies = false;
  if (Project(s, x, foot) != 0) return;
  c.d2 = (foot[0] - x[0]) * (foot[0] - x[0]) + (foot[1] - x[1]) * (foot[1] - x[1]) +
         (foot[2] - x[2]) * (foot[2] - x[2]);
  c.qualifies = !(limited && std::sqrt(c.d2) > limit);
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
  constexpr int kFew = 64;
  Candidate few[kFew];
  std::vector<Candidate> many;
  int m = 0;
  for (;; ++m) {
    int k = 0;
    vsy_ADTreeNextResult(p->tree, &k);
    if (k == 0) break;
    const Candidate c{k, 0, 0, false, false, 0.0};
    if (m < kFew) {
      few[m] = c;
      continue;
    }
    if (many.empty()) many.assign(few, few + kFew);
    many.push_back(c);
  }
  Candidate* cand = many.empty() ? few : many.data();
  const bool limited = flag != 0;
  const int room = vis_cpair::FaceRoom(p->gridfun);
  Side s;
  if (p->masterboxes && m <= kFew) {
    // Nearest boxes first: once the nearest qualifying projection is known,
    // a face whose foot can lie no nearer needs no projection. The answer is
    // the first of the nearest in the tree's order, which is what the walk
    // in that order below finds whenever that face's box is no farther than
    // its projection (so the walk cannot pass it over).
    int order[kFew];
    double near[kFew];
    for (int j = 0; j < m; ++j) {
      near[j] = BoxDistance2(p->masterboxes + 6 * (cand[j].key - 1), x);
      int i = j;
      for (; i > 0 && near[order[i - 1]] > near[j]; --i) order[i] = order[i - 1];
      order[i] = j;
    }
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < m; ++i) {
      Candidate& c = cand[order[i]];
      LoadCandidate(p, c, s, room);
      if (best < std::numeric_limits<double>::infinity() && FootFartherThan(s, x, best)) continue;
      ProjectCandidate(c, s, x, limited, limit);
      if (c.qualifies && c.d2 < best) best = c.d2;
    }
    // Nothing nearer than infinity: every face was projected and none wins (as in the
    // walk, where only a nearer projection takes the place).
    if (!(best < std::numeric_limits<double>::infinity())) return;
    for (int j = 0; j < m; ++j) {
      const Candidate& c = cand[j];
      if (!c.projected || !c.qualifies || !(c.d2 == best)) continue;
      if (near[j] <= best) {
        *elem = c.elem;
        *no = c.no;
        return;
      }
      break;
    }
  }
  // In the tree's order: a face whose box is farther than the best projection
  // so far cannot win; of equally near ones the first stays.
  double best = std::numeric_limits<double>::infinity();
  for (int j = 0; j < m; ++j) {
    Candidate& c = cand[j];
    if (p->masterboxes && BoxDistance2(p->masterboxes + 6 * (c.key - 1), x) > best) continue;
    if (!c.projected) {
      LoadCandidate(p, c, s, room);
      ProjectCandidate(c, s, x, limited, limit);
    }
    if (c.qualifies && c.d2 < best) {
      best = c.d2;
      *elem = c.elem;
      *no = c.no;
    }
  }
}

}  // extern "C"

}  // namespace vis_cpairgeom_file
