// Result states: moving values between entity kinds of one mesh (element to
// node by averaging and related rules, node or element to element by
// reductions, element to element-node within id sets) and repairing the
// values at the midside nodes of quadratic edges.
#include "vis/vis_ElemValue.h"
#include "vis/vis_Gauss.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeArea.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <cstddef>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using vsy_record::report;

// These codes are compared with parenttype, and the same numbers name the entity kind in the mesh
// and group queries below.
constexpr int kMapNode = 1;
constexpr int kMapElem = 4;

// The element side of a mapping: node lists and coordinates of one element
// at a time, in buffers sized from the largest element.
class stateMap_Mesh {
 public:
  // The mesh is borrowed and must outlive this object. At least one node slot is allocated even
  // when the mesh reports no largest element, so data() always points at real storage.
  explicit stateMap_Mesh(vis_GridFun* gf) : m_gf(gf)
  {
    int m = 0;
    vis_GridFunMaxElemNode(gf, &m);
    m_nodes.assign(size_t(m > 0 ? m : 1), 0);
  }
  vis_GridFun* gf() const { return m_gf; }
  // The buffer is never resized after construction, so the pointer stays good, but its contents
  // are those of the latest ElemNodes call. Code that moves on to another element must fetch the
  // nodes again.
  const int* nodes() const { return m_nodes.data(); }
  // Node count of element e (0 when the mesh gives none or too many).
  int ElemNodes(int e)
  {
    int n = 0;
    vis_GridFunElemNode(m_gf, e, &n, m_nodes.data());
    return n > 0 && size_t(n) <= m_nodes.size() ? n : 0;
  }
  // Looks up coordinates for the node list now in m_nodes, so ElemNodes has to be called for the
  // same element first. The pointer holds only until the next Coords call, which may reallocate
  // the buffer.
  const double* Coords(int n)
  {
    m_xyz.resize(size_t(3) * size_t(n) + 3);
    vis_GridFunCoordsdv(m_gf, n, m_nodes.data(), m_xyz.data());
    return m_xyz.data();
  }

 private:
  vis_GridFun* m_gf;
  std::vector<int> m_nodes;
  std::vector<double> m_xyz;
};

// Every positive code other than 1, 2, 3 and 8 counts as a solid, so the polyhedron code 9 gives
// 3. Zero or negative codes give 0, for which stateMap_Measure returns no size.
int stateMap_Dim(int shape)
{
  if (shape <= 0) return 0;
  if (shape == 1) return 1;
  if (shape == 2 || shape == 3 || shape == 8) return 2;
  return 3;
}

// Length, area or volume of element e of n nodes (already fetched), from its
// corners with the linear shape of its kind; 0 for points.
double stateMap_Measure(stateMap_Mesh& mesh, int e, int n)
{
  int shape = 0, mi = 0, mj = 0, mk = 0;
  vis_GridFunTopology(mesh.gf(), e, &shape, &mi, &mj, &mk);
  const int dim = stateMap_Dim(shape);
  if (dim == 0) return 0.0;
  const double* x = mesh.Coords(n);
  // Shapes 8 and 9 have no fixed corner count, so they are measured from all n nodes rather than
  // through the eight-corner buffer used further down.
  if (shape == 8) {
    double a = 0;
    vis_ShapeAreaSurfdv(8, n, 0, x, &a);
    return a;
  }
  if (shape == 9) {
    double v = 0;
    vis_PolyhedronVolumedv(n, mesh.nodes(), x, &v);
    return v;
  }
  // full is the node count the shape has at the element's orders, and nc is how many of those are
  // corners. Midside nodes are left out of the measure, so a curved edge counts as straight.
  int full = 0, nc = 0;
  vis_ShapeNumNode(shape, mi, mj, mk, &full);
  vis_ShapeNumCorner(shape, full, &nc);
  // cx below has room for 8 corners of 3 coordinates, hence the limit on nc. Returning 0 makes
  // stateMap_ToNodes fall back to a weight of 1.
  if (full < 1 || nc < 1 || nc > 8 || nc > n) return 0.0;
  std::vector<int> pos(size_t(full) + 1, 0);
  vis_ShapeCornerNodes(shape, mi, mj, mk, pos.data());
  double cx[24];
  for (int k = 0; k < nc; ++k) {
    // A corner position outside the element falls back to its first node, so the copy cannot read
    // beyond the n coordinate rows fetched.
    const int at = pos[size_t(k)] >= 0 && pos[size_t(k)] < n ? pos[size_t(k)] : 0;
    for (int c = 0; c < 3; ++c) cx[3 * k + c] = x[3 * at + c];
  }
  double sum = 0.0;
  // Lines are integrated with two Gauss points: the Jacobian length at each point times its
  // weight, summed.
  if (dim == 1) {
    for (int i = 0; i < 2; ++i) {
      double r = 0, w = 0, d[2], j[3], len = 0;
      vis_Gauss1DPoint(1, i, 2, &r, &w);
      vis_ShapeLineLineardv(2, r, nullptr, d);
      vis_JacobianLinedv(2, d, cx, j);
      vis_JacobianInvLinedv(1, j, nullptr, &len);
      sum += len * w;
    }
  } else if (dim == 2) {
    // The coordinates passed are the gathered corners, so the orders are given as 0 instead of mi
    // and mj.
    vis_ShapeAreaSurfdv(shape, 0, 0, cx, &sum);
  } else {
    // Solids sum the Jacobian determinant times the three weight factors of each integration
    // point. The sign of the determinant is kept here; stateMap_ToNodes takes the magnitude of the
    // result.
    int np = 0;
    vis_Gauss3DNumPoint(2, shape, &np);
    for (int i = 0; i < np; ++i) {
      double rst[3] = {0, 0, 0}, f[3] = {1, 1, 1}, d[24] = {}, j[9], det = 0;
      vis_Gauss3DPoint(shape, i, np, rst, f);
      vis_ShapeFuncdv(2, shape, 0, 0, 0, rst, nullptr, d);
      vis_JacobianSoliddv(nc, d, cx, j);
      vis_JacobianInvSoliddv(1, j, nullptr, &det);
      sum += det * f[0] * f[1] * f[2];
    }
  }
  return sum;
}

// Accumulation of element rows at the nodes by one rule, in double
// precision, in work buffers of the destination (kept between calls);
// finished nodes are written to the destination once.
class stateMap_NodeSums {
 public:
  // False when memory runs out.
  bool Init(vis_State* dst, int nnodes, int width, int rule, bool track)
  {
    // Prepares one accumulation. With track set, the object remembers which nodes it reached, so
    // it can be flushed and reused many times at a cost that follows the nodes touched and not the
    // mesh.
    m_nnodes = nnodes;
    m_width = width;
    m_rule = rule;
    m_track = track;
    // Nodes are numbered from 1 and index the buffers directly, so one extra row is allocated and
    // row 0 stays unused.
    const size_t n = size_t(nnodes) + 1;
    m_wsum = vis_state::work(dst, 0, n);
    m_acc = vis_state::work(dst, 1, n * size_t(width));
    // Rule 14 needs both extremes: m_acc keeps the running maximum and m_min the running minimum
    // until Finish subtracts them.
    m_min = rule == 14 ? vis_state::work(dst, 2, n * size_t(width)) : nullptr;
    if (!m_wsum || !m_acc || (rule == 14 && !m_min)) return false;
    // A zero weight sum marks a node not reached yet. In the tracked and row-wise paths the first
    // contribution then overwrites whatever m_acc holds, so m_acc needs no clearing for them.
    std::memset(m_wsum, 0, n * sizeof(double));
    // Untracked means start from zero sums and add without a test.
    if (!track && Scalar()) std::memset(m_acc, 0, n * sizeof(double));
    return true;
  }
  int nnodes() const { return m_nnodes; }
  // The mean rules on one value per node, the common case.
  bool Scalar() const { return m_width == 1 && (m_rule == 1 || m_rule == 8); }
  // Adds weight times value and the weight itself; Finish divides the two. With weights 2 and 1
  // and values 10 and 40, the node collects 60 over 3 and ends at 20.
  void AddScalar(int node, double w, double s)
  {
    double& ws = m_wsum[node];
    if (!m_track) {
      m_acc[node] += w * s;
      ws += w;
      return;
    }
    // Weights handed in are positive (1, or node count over measure), so a zero sum can only mean
    // a first visit. Assigning here replaces leftovers of an earlier set.
    if (ws == 0.0) {
      if (m_track) m_touched.push_back(node);
      m_acc[node] = w * s;
    } else {
      m_acc[node] += w * s;
    }
    ws += w;
  }
  // Row version of AddScalar that also handles the extreme rules. s must hold m_width values, and
  // node must lie in 1 to m_nnodes, which stateMap_ToNodes checks before calling.
  void Add(int node, double w, const double* s)
  {
    double* v = m_acc + size_t(node) * size_t(m_width);
    double& ws = m_wsum[node];
    if (m_rule == 1 || m_rule == 8) {
      if (ws == 0.0) {
        if (m_track) m_touched.push_back(node);
        for (int c = 0; c < m_width; ++c) v[c] = w * s[c];
      } else {
        for (int c = 0; c < m_width; ++c) v[c] += w * s[c];
      }
      ws += w;
      return;
    }
    double* mn = m_min ? m_min + size_t(node) * size_t(m_width) : nullptr;
    // The extreme rules start from the first row seen and not from zero; otherwise a minimum over
    // positive values would come out as 0.
    if (ws == 0.0) {
      if (m_track) m_touched.push_back(node);
      for (int c = 0; c < m_width; ++c) v[c] = s[c];
      if (mn)
        for (int c = 0; c < m_width; ++c) mn[c] = s[c];
    }
    // For the extreme rules the weight does not scale the values. Its sum only records that the
    // node was reached, which Flush and Finish test.
    ws += w;
    for (int c = 0; c < m_width; ++c) {
      const double a = s[c];
      // For values -5 and 3 at one node, rule 9 gives -5, rule 10 gives 3, rule 11 gives 3, rule
      // 12 gives -5 and rule 14 gives 3 - (-5) = 8. Rules 11 and 12 compare magnitudes but keep
      // the sign, and on equal magnitudes the earlier value stays.
      switch (m_rule) {
        case 9:
          v[c] = std::min(v[c], a);
          break;
        case 10:
        case 14:
          v[c] = std::max(v[c], a);
          if (mn) mn[c] = std::min(mn[c], a);
          break;
        case 11:
          if (std::fabs(a) < std::fabs(v[c])) v[c] = a;
          break;
        case 12:
          if (std::fabs(a) > std::fabs(v[c])) v[c] = a;
          break;
        // A rule not listed keeps the row of the first element that reached the node.
        default:
          break;
      }
    }
  }
  // Writes every node with a positive weight sum (the touched ones when
  // tracked) and forgets them.
  void Flush(vis_State* dst)
  {
    // A node enters m_touched on its first visit only, so it is finished once per flush.
    if (m_track) {
      for (int node : m_touched) Finish(dst, node);
      m_touched.clear();
    } else {
      for (int node = 1; node <= m_nnodes; ++node)
        if (m_wsum[node] != 0.0) Finish(dst, node);
    }
  }

 private:
  // Turns the accumulated row into the final one in place and stores it. The weight sum is reset
  // first, so the node counts as unreached in the next accumulation. m_acc itself is not cleared,
  // so an untracked scalar accumulation needs a new Init before another pass.
  void Finish(vis_State* dst, int node)
  {
    double* v = m_acc + size_t(node) * size_t(m_width);
    const double ws = m_wsum[node];
    m_wsum[node] = 0.0;
    // Written as a negated comparison so that a NaN sum is rejected as well as zero and negative
    // ones.
    if (!(ws > 0.0)) return;
    if (m_rule == 1 || m_rule == 8)
      for (int c = 0; c < m_width; ++c) v[c] /= ws;
    else if (m_rule == 14)
      for (int c = 0; c < m_width; ++c) v[c] -= m_min[size_t(node) * size_t(m_width) + size_t(c)];
    vis_StateSetDatadv(dst, node, v);
  }

  int m_nnodes = 0;
  int m_width = 0;
  int m_rule = 8;
  bool m_track = false;
  // These three point into work buffers held by the destination state, which must outlive this
  // object; nothing is released here.
  double* m_wsum = nullptr;
  double* m_acc = nullptr;
  double* m_min = nullptr;
  // Nodes reached since the last Flush, filled only when tracking.
  std::vector<int> m_touched;
};

// Values one point of a state delivers in its current selection.
int stateMap_Width(const vis_State* p)
{
  return p->cplxstride * vis_state::perPoint(p);
}

// Values one point of a state stores, as a destination writes them.
int stateMap_StoredWidth(const vis_State* p)
{
  return p->cplxstride * p->ncomp;
}

// Whether the values of element e can be read straight from the storage:
// one row of stored real components per element.
bool stateMap_PlainSource(const vis_State* src)
{
  // Offsets, face parents, complex data or a derived quantity would each make the delivered values
  // differ from the raw row. With these excluded, row e starts at ncomp * e, the offset
  // stateMap_ToNodes uses. spre decides which of the two arrays must exist.
  return src->sized && !src->useoffsets && !vis_state::isFaceState(src) && src->complexmode == 1 &&
         !src->complex && src->derive == src->datatype &&
         (src->spre == 4 ? src->dreal != nullptr : src->freal != nullptr);
}

// Element to node over the elements each() hands out; the destination takes
// the rule and skip flags of rules.
template <typename Each>
void stateMap_ToNodes(vis_State* dst, const vis_State* rules, vis_State* src, stateMap_Mesh& mesh,
                      stateMap_NodeSums& sums, Each each)
{
  // One element at a time: read its values, choose a weight, then add them to each of its nodes. A
  // return inside the lambda skips just that element, and the nodes are written to dst only after
  // the last one.
  const int width = stateMap_Width(src);
  const bool plain = stateMap_PlainSource(src);
  const int ncomp = src->ncomp;
  std::vector<double> vals(size_t(width) + 1);
  each([&](int e) {
    if (rules->mapskipnodata && !src->stat[e]) return;
    int ndat = 0, npts = 1, nsec = 1;
    // The direct read keeps npts and nsec at 1 and takes ncomp values, widening single precision
    // to double so both branches leave the same kind of row in vals.
    if (plain) {
      ndat = ncomp;
      const size_t at = size_t(ncomp) * size_t(e);
      if (src->spre == 4)
        for (int c = 0; c < ncomp; ++c) vals[size_t(c)] = src->dreal[at + size_t(c)];
      else
        for (int c = 0; c < ncomp; ++c) vals[size_t(c)] = double(src->freal[at + size_t(c)]);
    } else {
      vis_StateDataNum(src, e, &ndat, &npts, &nsec);
      if (ndat < 1 || nsec < 1) return;
      // An element with several rows delivers more than one width of values, so the buffer grows
      // to the largest element met and is kept.
      if (vals.size() < size_t(ndat)) vals.resize(size_t(ndat));
      vis_StateDatadv(src, 1, &e, vals.data());
    }
    // This must come before stateMap_Measure, which takes the coordinates of the nodes fetched
    // here.
    const int n = mesh.ElemNodes(e);
    if (n < 1) return;
    double w = 1.0;
    if (rules->noderule == 1) {
      const double m = std::fabs(stateMap_Measure(mesh, e, n));
      // Rule 1 weights by node count over size, so small elements count more: a 4-node element of
      // area 2 weighs 2, one of area 4 weighs 1. A zero size keeps the weight at 1 and avoids the
      // division.
      if (m > 0.0) w = n / m;
    }
    // An element is dropped only when every value it delivers is exactly zero; a single nonzero
    // component keeps the whole element.
    if (rules->mapskipzero) {
      bool zero = true;
      for (int i = 0; i < ndat && zero; ++i) zero = vals[size_t(i)] == 0.0;
      if (zero) return;
    }
    const int* nodes = mesh.nodes();
    // With a child type, row k of the element goes to its k-th node. Without one, the same single
    // row goes to all its nodes.
    const bool rows = src->childtype != 0;
    const int last = sums.nnodes();
    if (!rows && sums.Scalar()) {
      const double v = vals[0];
      for (int k = 0; k < n; ++k)
        if (nodes[k] >= 1 && nodes[k] <= last) sums.AddScalar(nodes[k], w, v);
      return;
    }
    for (int k = 0; k < n; ++k) {
      const int node = nodes[k];
      if (node < 1 || node > last) continue;
      // An element that delivers fewer rows than it has nodes feeds only the leading ones, so the
      // read stays within its data.
      if (rows && k >= npts) continue;
      sums.Add(node, w, vals.data() + (rows ? size_t(k) * size_t(width) : 0));
    }
  });
  sums.Flush(dst);
}

bool stateMap_CheckComplex(vis_State* p, const char* fn)
{
  if (!p->complex) return true;
  // Real and imaginary parts can be averaged independently. Magnitudes and phases cannot, since
  // the mean of two phases is not the phase of the mean, so complex states must show pairs.
  if (p->complexmode != 5 || p->magphase) {
    report(p, fn, SYS_ERROR_OPERATION, "Map requires real/imaginary data");
    return false;
  }
  if (p->derivetype != p->datatype) {
    report(p, fn, SYS_ERROR_OPERATION, "Map requires no derived quantity");
    return false;
  }
  return true;
}

bool stateMap_GroupFits(vis_State* p, const char* fn, vis_Group* group, int nument)
{
  int code = 0;
  // The check supplies its own error code, which is passed on unchanged with no extra text.
  if (vis_GroupCheckDef(group, nument, kMapElem, 0, &code) == 0) return true;
  report(p, fn, code, "");
  return false;
}

// Gives an unsized state storage (zeroed, no data flags); false when that
// failed (reported by the clear).
bool stateMap_Storage(vis_State* p)
{
  // A state that already has storage is left as it is, so entities the mapping does not reach keep
  // their earlier values.
  if (!p->sized) vis_StateClear(p);
  return p->sized != 0;
}

// Reduces S sections of npts rows each to one row per section by rule.
void stateMap_Reduce(int rule, vis_GridFun* gf, int e, int npts, int width, int S,
                     const double* rows, double* out)
{
  int shape = 0, mi = 0, mj = 0, mk = 0;
  // The topology is needed only by the centre rule, so the other rules skip the query.
  if (rule == 13) vis_GridFunTopology(gf, e, &shape, &mi, &mj, &mk);
  for (int s = 0; s < S; ++s) {
    // Sections lie one after another. With 4 points of 6 values, section 1 starts at value 24 of
    // rows and its result at value 6 of out.
    const double* v = rows + size_t(s) * size_t(npts) * size_t(width);
    double* r = out + size_t(s) * size_t(width);
    switch (rule) {
      case 9:
        vis_ElemMinValuedv(0, npts, width, v, r);
        break;
      case 10:
        vis_ElemMaxValuedv(0, npts, width, v, r);
        break;
      case 11:
        vis_ElemMinValuedv(1, npts, width, v, r);
        break;
      case 12:
        vis_ElemMaxValuedv(1, npts, width, v, r);
        break;
      case 13:
        vis_ElemCenterValuedv(shape, mi, mj, mk, npts, width, v, r);
        break;
      // Any rule not listed above reduces to the plain mean of the points.
      default:
        vis_ElemMeanValuedv(npts, width, v, r);
        break;
    }
  }
}

void stateMap_ToElems(vis_State* dst, vis_State* src, vis_Group* group, stateMap_Mesh& mesh)
{
  // Fills the destination element by element. An element that fails a test is skipped without a
  // report and keeps what it held.
  const int width = stateMap_StoredWidth(dst);
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(dst, &maxdat, &maxpts, &maxsects);
  std::vector<double> rows, out;
  for (int e = 1; e <= dst->nument; ++e) {
    if (!vis_state::inGroup(group, e)) continue;
    const int n = mesh.ElemNodes(e);
    if (n < 1) continue;
    const int* nodes = mesh.nodes();
    if (dst->mapskipnodata) {
      // With the skip flag on, a node source must have data at every node of the element; one
      // missing or out-of-range node skips it. An element source needs only its own flag.
      if (src->parenttype == kMapNode) {
        bool all = true;
        for (int k = 0; k < n && all; ++k)
          all = nodes[k] >= 1 && nodes[k] <= src->nument && src->stat[nodes[k]];
        if (!all) continue;
      } else if (e > src->nument || !src->stat[e]) {
        continue;
      }
    }
    // This holds whether or not the skip flag is set: elements past the end of the source have no
    // row to read, and sources of child type 12 are not reduced here.
    if (src->parenttype == kMapElem && (e > src->nument || src->childtype == 12)) continue;
    int ddat = 0, dpts = 0, dsec = 0;
    vis_StateDataNum(dst, e, &ddat, &dpts, &dsec);
    // Several sections are reduced only when the source holds them and none is selected. The
    // destination then has the same layout, because vis_StateMap ran copySections first. In other
    // cases a single row is made.
    const int S =
        src->parenttype == kMapElem && src->nsects && src->section == 0 ? src->nsects[e] : 1;
    if (S < 1) continue;
    int npts = n;
    if (src->parenttype == kMapElem) {
      int sdat = 0, spts = 0, ssec = 0;
      vis_StateDataNum(src, e, &sdat, &spts, &ssec);
      npts = spts;
    }
    if (npts < 1) continue;
    // rows has to cover both what is read from the source and what the destination takes when it
    // is stored directly, so the larger count wins. Entries not filled by the read stay zero.
    const size_t need =
        std::max(size_t(S) * size_t(npts) * size_t(width), size_t(std::max(ddat, maxdat)));
    rows.assign(need + 1, 0.0);
    if (dst->childtype != 0) {
      // Element nodes (or integration points) take the source's values at
      // the element's nodes as they are.
      vis_StateDataElemNodedv(src, e, n, nodes, rows.data());
      vis_StateSetDatadv(dst, e, rows.data());
      continue;
    }
    // A node source is gathered into one row per element node, while an element source already
    // holds its points in order. Both leave npts rows per section for the reduction.
    if (src->parenttype == kMapNode)
      vis_StateDataElemNodedv(src, e, n, nodes, rows.data());
    else
      vis_StateDatadv(src, 1, &e, rows.data());
    out.assign(size_t(S) * size_t(width) + size_t(std::max(ddat, 1)), 0.0);
    stateMap_Reduce(dst->elemrule, mesh.gf(), e, npts, width, S, rows.data(), out.data());
    vis_StateSetDatadv(dst, e, out.data());
  }
}

}  // namespace

namespace vis_state {

bool copySections(vis_State* dst, vis_State* src, const char* fn)
{
  // Existing storage is dropped before the layout changes, so the caller has to size dst again
  // afterwards and must not expect its old values.
  if (dst->sized) unsize(dst);
  std::vector<int> codes, numbers;
  for (int e = 1; e <= dst->nument && e <= src->nument; ++e) {
    // A source without a section table counts as one section per element.
    const int ns = src->nsects ? src->nsects[e] : 1;
    vis_StateSetDataSect(dst, e, ns);
    if (dst->ierr) return false;
    if (src->laypos && src->laypos[e] != 0) vis_StateSetDataLayPos(dst, e, src->laypos[e]);
    int stored = 0;
    if (src->layers) vsy_CVectNum(src->layers, e, &stored);
    // Layer codes are copied only for elements that have some stored. The buffers are sized by the
    // section count, one code and one number per section.
    if (stored > 0 && ns > 0) {
      codes.assign(size_t(ns), 0);
      numbers.assign(size_t(ns), 0);
      vis_StateDataLayers(src, e, codes.data(), numbers.data());
      vis_StateSetDataLayers(dst, e, codes.data(), numbers.data());
    }
    // The setters leave their failures in dst->ierr. Stopping at once leaves the layout partly
    // copied, so callers must not go on after a false result.
    if (dst->ierr) return false;
  }
  (void)fn;
  return true;
}

}  // namespace vis_state

extern "C" {

// Maps to nodes by accumulating element rows, or to elements by gathering and reducing. The checks
// come before any storage is touched, so a refused call leaves the destination unchanged.
void vis_StateMap(vis_State* p, vis_State* source, vis_Group* group)
{
  const char* fn = "vis_StateMap";
  if (p->parenttype != kMapNode && p->parenttype != kMapElem)
    return report(p, fn, SYS_ERROR_OPERATION, "Not node or element state");
  const bool toNodes = p->parenttype == kMapNode;
  // Whichever state is on the element side provides the mesh and the element count the group must
  // match, in both directions.
  vis_State* elemSide = toNodes ? source : p;
  if (!stateMap_GroupFits(p, fn, group, elemSide->nument)) return;
  if (!elemSide->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  if (!stateMap_CheckComplex(p, fn)) return;
  if (p->parenttype == source->parenttype && p->childtype == source->childtype)
    return report(p, fn, SYS_ERROR_OPERATION, "Non matching entity types");
  // A source without storage has nothing to map, so the call ends quietly and the destination is
  // not sized.
  if (!source->sized) return;
  // A destination that already has sections is refused, because an element destination takes its
  // section layout from the source.
  if (p->sectflag) return report(p, fn, SYS_ERROR_OPERATION, "Sections defined");
  // A node has one row, so the caller must select one section of a multi-section source first.
  if (toNodes && source->sectflag && source->section == 0 && source->maxsects > 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Multiple section element parent state");
  // Rows of unequal width (a complex source into a real destination, say)
  // cannot be combined.
  if (p->ncomp != source->nderive || stateMap_StoredWidth(p) != stateMap_Width(source))
    return report(p, fn, SYS_ERROR_OPERATION, "Non matching derived type");
  if (source->parenttype != kMapNode && source->parenttype != kMapElem)
    return report(p, fn, SYS_ERROR_OPERATION, "Non matching entity types");
  stateMap_Mesh mesh(elemSide->gridfun);
  if (toNodes) {
    if (!stateMap_Storage(p)) return;
    stateMap_NodeSums sums;
    // One pass covers the whole mesh, so tracking is off and Flush scans all nodes once.
    if (!sums.Init(p, p->nument, stateMap_StoredWidth(p), p->noderule, false))
      return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
    stateMap_ToNodes(p, p, source, mesh, sums, [&](auto visit) {
      for (int e = 1; e <= source->nument; ++e)
        if (vis_state::inGroup(group, e)) visit(e);
    });
    return;
  }
  // The layout has to be copied before stateMap_Storage, since copySections drops storage and the
  // sizes depend on the section counts.
  if (source->sectflag && source->section == 0 && !vis_state::copySections(p, source, fn)) return;
  if (!stateMap_Storage(p)) return;
  stateMap_ToElems(p, source, group, mesh);
}

// Averages element values at the nodes separately within each set of elements sharing an id.
// Elements of different sets keep different values at a shared node, so jumps across set borders
// survive.
void vis_StateMapElemNode(vis_State* p, vis_State* source, vis_Group* group, vis_IdTran* idtran)
{
  const char* fn = "vis_StateMapElemNode";
  if (source->parenttype != kMapElem)
    return report(p, fn, SYS_ERROR_OPERATION, "Source state type not SYS_ELEM");
  if (p->parenttype != kMapElem)
    return report(p, fn, SYS_ERROR_OPERATION, "Destination state type not SYS_ELEM");
  if (p->childtype != 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Destination state subtype not SYS_NODE");
  if (p->nument != source->nument)
    return report(p, fn, SYS_ERROR_OPERATION, "Source and destination nument are different");
  if (p->datatype != source->datatype)
    return report(p, fn, SYS_ERROR_OPERATION, "Source and destination datatype are different");
  if (!stateMap_CheckComplex(p, fn)) return;
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  if (source->sectflag && source->section == 0 && source->maxsects > 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Multiple section element parent state");
  if (p->ncomp != source->nderive || stateMap_StoredWidth(p) != stateMap_Width(source))
    return report(p, fn, SYS_ERROR_OPERATION, "Non matching derived type");
  // The destination is cleared before the source is tested, so an unsized source leaves it
  // cleared, as are elements outside the group.
  vis_StateClear(p);
  if (!p->sized) return;
  if (!source->sized) return;
  int nnodes = 0, nelems = 0;
  vis_GridFunNumber(p->gridfun, kMapNode, &nnodes);
  vis_GridFunNumber(p->gridfun, kMapElem, &nelems);
  nelems = std::min(nelems, p->nument);
  if (nnodes < 1 || nelems < 1) return;
  // The node values of one set live in a node state of their own; only the
  // nodes of the set are written and read, and cleared before the next set.
  vis_State* nodal = vis_StateBegin();
  if (!nodal) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  // From here on, each way out has to end nodal, including the failure returns.
  vis_StateDef(nodal, nnodes, kMapNode, 0, source->datatype);
  if (source->complex) vis_StateSetComplexMode(nodal, 5);
  if (!stateMap_Storage(nodal)) {
    vis_StateEnd(nodal);
    return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  }
  std::vector<int> keys(static_cast<size_t>(nelems)), order(static_cast<size_t>(nelems));
  for (int i = 0; i < nelems; ++i) {
    // Without idtran the key is the element number, so each element forms a set of its own and
    // nothing is averaged between neighbours. The keys are then already ascending and need no
    // sort.
    int id = i + 1;
    if (idtran) vis_IdTranGetId(idtran, i + 1, &id);
    keys[size_t(i)] = id;
    order[size_t(i)] = i + 1;
  }
  // Sorting brings equal ids together and carries the element numbers along. Ids 2, 1, 2, 1 for
  // elements 1 to 4 become keys 1, 1, 2, 2, which gives the sets {2, 4} and {1, 3}.
  if (idtran) vsy_SortIntWithInt(nelems, keys.data(), order.data());
  stateMap_Mesh mesh(p->gridfun);
  stateMap_NodeSums sums;
  // Rule 8 is the mean. Tracking lets one accumulator serve all sets in turn without scanning the
  // whole mesh for each.
  if (!sums.Init(nodal, nnodes, stateMap_StoredWidth(nodal), 8, true)) {
    vis_StateEnd(nodal);
    return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  }
  std::vector<int> set;
  std::vector<double> rows;
  const int width = stateMap_StoredWidth(nodal);
  auto flush = [&]() {
    // Set members ascending, as a group would hand them out.
    std::sort(set.begin(), set.end());
    // nodal is passed as the rules too, so the node rule and skip flags set on p have no effect
    // here.
    stateMap_ToNodes(nodal, nodal, source, mesh, sums, [&](auto visit) {
      for (int e : set) visit(e);
    });
    // Values are read back only after the whole set has been added, as a node's mean is not
    // complete before that.
    for (int e : set) {
      const int n = mesh.ElemNodes(e);
      if (n < 1) continue;
      rows.assign(size_t(n) * size_t(width) + 1, 0.0);
      vis_StateDatadv(nodal, n, mesh.nodes(), rows.data());
      vis_StateSetDatadv(p, e, rows.data());
    }
    // Clearing needs its own loop: members share nodes, and clearing inside the copy loop would
    // take values away from the next element.
    for (int e : set) {
      const int n = mesh.ElemNodes(e);
      for (int k = 0; k < n; ++k) vis_StateClearData(nodal, mesh.nodes()[k]);
    }
    set.clear();
  };
  int current = 0;
  for (int i = 0; i < nelems; ++i) {
    const int e = order[size_t(i)];
    // Elements outside the group are dropped before the id comparison, so they neither join a set
    // nor end one.
    if (!vis_state::inGroup(group, e)) continue;
    if (keys[size_t(i)] != current && !set.empty()) flush();
    current = keys[size_t(i)];
    set.push_back(e);
  }
  // The loop flushes a set when the next id appears, so the last set is still waiting here.
  if (!set.empty()) flush();
  vis_StateEnd(nodal);
}

void vis_StateMidside(vis_State* p, vis_Group* group)
{
  const char* fn = "vis_StateMidside";
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  int nelems = 0;
  vis_GridFunNumber(p->gridfun, kMapElem, &nelems);
  // The group is checked against the element count of the mesh, since p may be a node state whose
  // own count is of nodes.
  if (!stateMap_GroupFits(p, fn, group, nelems)) return;
  if (p->sectflag) return report(p, fn, SYS_ERROR_OPERATION, "Sections defined");
  if (!p->sized) return;
  const bool nodeState = p->parenttype == kMapNode;
  // Element states hold their rows at the element's nodes only with child
  // type node; other kinds have no midside rows to repair.
  if (!nodeState && !(p->parenttype == kMapElem && p->childtype == 1)) return;
  if (!nodeState) nelems = std::min(nelems, p->nument);
  vis_state::StoredView view(p, p->complex != 0);
  const int width = stateMap_Width(p);
  stateMap_Mesh mesh(p->gridfun);
  std::vector<double> rows;
  std::vector<int> pos;
  for (int e = 1; e <= nelems; ++e) {
    if (!vis_state::inGroup(group, e)) continue;
    int shape = 0, mi = 0, mj = 0, mk = 0;
    vis_GridFunTopology(p->gridfun, e, &shape, &mi, &mj, &mk);
    // Only elements of order 3 in the first direction are repaired; the others are passed over
    // whole.
    if (mi != 3) continue;
    const int n = mesh.ElemNodes(e);
    if (n < 1) continue;
    const int* nodes = mesh.nodes();
    // A node state is read for all the element's nodes at once, so one node outside its range
    // skips the element.
    bool inRange = true;
    for (int k = 0; k < n && nodeState && inRange; ++k)
      inRange = nodes[k] >= 1 && nodes[k] <= p->nument;
    if (!inRange) continue;
    if (!nodeState && !p->stat[e]) continue;
    int ndat = 0, npts = 0, nsec = 0;
    if (!nodeState) {
      vis_StateDataNum(p, e, &ndat, &npts, &nsec);
      // Rows are addressed by node position below, which works only when the element has exactly
      // one row per node.
      if (npts != n) continue;
    }
    rows.assign(size_t(n) * size_t(width) + 1, 0.0);
    if (nodeState)
      vis_StateDatadv(p, n, nodes, rows.data());
    else
      vis_StateDatadv(p, 1, &e, rows.data());
    int nedges = 0;
    vis_GridFunElemNum(p->gridfun, 2, e, &nedges);
    pos.assign(size_t(n) + 1, 0);
    for (int j = 1; j <= nedges; ++j) {
      int es = 0, order = 0, ej = 0, cnt = 0;
      vis_GridFunElemTopo(p->gridfun, 2, e, j, &es, &order, &ej);
      if (order != 3) continue;
      // pos receives positions within the element, counted from 1 and running from one end of the
      // edge to the other. They are checked before being used as row indices.
      vis_GridFunElemCnn(p->gridfun, 2, e, j, &cnt, pos.data());
      if (cnt < 3 || cnt > n) continue;
      bool ok = true;
      for (int k = 0; k < cnt && ok; ++k) ok = pos[size_t(k)] >= 1 && pos[size_t(k)] <= n;
      if (!ok) continue;
      const int a = pos[0] - 1, b = pos[size_t(cnt - 1)] - 1;
      // In a node state, an end without data gives nothing to interpolate from, so that edge is
      // left as it is.
      if (nodeState && (!p->stat[nodes[a]] || !p->stat[nodes[b]])) continue;
      const double* ra = rows.data() + size_t(a) * size_t(width);
      const double* rb = rows.data() + size_t(b) * size_t(width);
      for (int k = 1; k < cnt - 1; ++k) {
        const int m = pos[size_t(k)] - 1;
        double* rm = rows.data() + size_t(m) * size_t(width);
        for (int c = 0; c < width; ++c) {
          // Rule 20 only limits the midside value to the range of the ends: with ends 2 and 6, a 9
          // becomes 6 and a 4 stays. Other rules replace it by linear interpolation, here 2 + 1 *
          // 4 / 2 = 4 for a three-node edge.
          if (p->midsiderule == 20)
            rm[c] = std::min(std::max(rm[c], std::min(ra[c], rb[c])), std::max(ra[c], rb[c]));
          else
            rm[c] = ra[c] + k * (rb[c] - ra[c]) / (cnt - 1);
        }
        if (nodeState) vis_StateSetDatadv(p, nodes[m], rm);
      }
      // An element state is stored as a whole block. rows keeps the repairs of earlier edges, so
      // each store includes them.
      if (!nodeState) vis_StateSetDatadv(p, e, rows.data());
    }
  }
}

}  // extern "C"
