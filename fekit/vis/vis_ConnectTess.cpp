// Planar arrangement of boundary curves and the classification of its loops.
//
// The input's lines and arcs are laid into the plane, chorded, and cut
// against each other until segments meet only at shared end nodes; the
// loops of the result are then traced and marked as bounding the region or
// not. Everything is done on a working copy and a working arrangement; the
// output object receives the final nodes and segments.
#include "vis/vis_Connect.h"

#include "vis/vis_ConnectFile_p.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Geom.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_Segment.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_ADTree.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntHash.h"

#include <cmath>
#include <cstdio>

using vis_connectfile::Buf;

namespace vis_tess_file {

constexpr int kIntern1 = 38;
// Chords of all arcs together: far more than any drawn boundary needs, and
// few enough that the arrangement of them takes seconds, not minutes.
constexpr int kTessMaxChords = 100000;

void SegNodes(vis_Connect* p, int s, int* a, int* b)
{
  int n = 0;
  const int* list = nullptr;
  vis_ConnectElemNodePtr(p, s, &n, &list);
  *a = n >= 1 ? list[0] : 0;
  *b = n >= 2 ? list[1] : *a;
}

void XYZ(vis_Connect* p, int node, double* x)
{
  vis_ConnectCoordsdv(p, 1, &node, x);
}

void Key(int a, int b, char* key)
{
  std::snprintf(key, 32, "%d %d", a, b);
}

// Merges the association values of element src of ps into element dst of
// pd, for the types pd carries; dst's user id then becomes its number.
void MergeAssoc(vis_Connect* ps, int src, vis_Connect* pd, int dst, Buf<int>* vals)
{
  for (int pass = 0; pass < 2; ++pass) {
    const bool edge = pass == 1;
    const int ntype = edge ? pd->numcarriededgetype : pd->numcarriedtype;
    for (int i = 0; i < ntype; ++i) {
      const int type = edge ? pd->carriededgetype[i] : pd->carriedtype[i];
      int n = 0;
      if (edge)
        vis_ConnectNumElemEntAssoc(ps, type, SYS_EDGE, src, 1, &n);
      else
        vis_ConnectNumElemAssoc(ps, type, src, &n);
      if (n < 1 || !vals->Resize(size_t(n))) continue;
      if (edge)
        vis_ConnectAllElemEntAssoc(ps, type, SYS_EDGE, src, 1, &n, vals->Data());
      else
        vis_ConnectAllElemAssoc(ps, type, src, &n, vals->Data());
      const int* v = vals->Data();
      if (n <= 1 && v[0] == 0) continue;
      int first = 0;
      if (edge)
        vis_ConnectElemEntAssoc(pd, type, SYS_EDGE, dst, 1, &first);
      else
        vis_ConnectElemAssoc(pd, type, 1, &dst, &first);
      int k = 0;
      if (first == 0) {
        if (edge)
          vis_ConnectSetElemEntAssoc(pd, type, SYS_EDGE, dst, 1, v[0]);
        else
          vis_ConnectSetElemAssoc(pd, type, dst, v[0]);
        k = 1;
      }
      for (; k < n; ++k) {
        if (edge)
          vis_ConnectUniElemEntAssoc(pd, type, SYS_EDGE, dst, 1, v[k]);
        else
          vis_ConnectUniElemAssoc(pd, type, dst, v[k]);
      }
    }
  }
  vis_ConnectSetElemAssoc(pd, VIS_USERID, dst, dst);
}

// The working state of one call.
struct Tess {
  vis_Connect* w = nullptr;  // working arrangement, double precision
  vsy_ADTree* segtree = nullptr;
  vsy_ADTree* pnttree = nullptr;
  vsy_IntDict* dict = nullptr;
  double tol = 0;
  int numseg = 0;
  Buf<int> vals;
  Buf<int> cand;

  ~Tess()
  {
    vis_ConnectEnd(w);
    vsy_ADTreeEnd(segtree);
    vsy_ADTreeEnd(pnttree);
    vsy_IntDictEnd(dict);
  }

  void Box(int s, double lo[3], double hi[3])
  {
    int a, b;
    SegNodes(w, s, &a, &b);
    double x[3], y[3];
    XYZ(w, a, x);
    XYZ(w, b, y);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::fmin(x[k], y[k]);
      hi[k] = std::fmax(x[k], y[k]);
    }
  }
  void TreeInsert(int s)
  {
    if (!segtree) return;
    double lo[3], hi[3];
    Box(s, lo, hi);
    vsy_ADTreeInsertExtent(segtree, s, lo, hi);
  }
  // The live segment (a, b), 0 when there is none: the dictionary may hold
  // a key whose segment has since changed.
  int Find(int a, int b)
  {
    char key[32];
    Key(a, b, key);
    int e = 0;
    vsy_IntDictLookup(dict, key, &e);
    if (e == 0) return 0;
    int ea, eb;
    SegNodes(w, e, &ea, &eb);
    return ea == a && eb == b ? e : 0;
  }
  void Enter(int s, int a, int b)
  {
    char key[32];
    Key(a, b, key);
    vsy_IntDictInsert(dict, key, s);
  }
  // Gives segment s the nodes (a, b). When another segment already runs from
  // a to b, s is folded into it (its values merged, s left as a point that
  // the output drops) and that segment is answered: equal segments made by
  // cutting would otherwise multiply with every later cut.
  int SetSeg(int s, int a, int b)
  {
    const int e = a != b ? Find(a, b) : 0;
    const int nodes[2] = {a, e != 0 && e != s ? a : b};
    vis_ConnectSetElemNode(w, s, nodes);
    if (segtree) vsy_ADTreeRemove(segtree, s);
    if (e != 0 && e != s) {
      MergeAssoc(w, s, w, e, &vals);
      return e;
    }
    if (a != b) {
      Enter(s, a, b);
      TreeInsert(s);
    }
    return s;
  }
  // A new segment (a, b), or the one that already runs from a to b.
  int NewSeg(int a, int b)
  {
    if (const int e = Find(a, b)) return e;
    const int s = ++numseg;
    vis_ConnectSetTopology(w, s, 1, 2, 0, 0);
    const int nodes[2] = {a, b};
    vis_ConnectSetElemNode(w, s, nodes);
    Enter(s, a, b);
    TreeInsert(s);
    return s;
  }
  // The segment from element c of pc: merged into an equal one, else made.
  void AddSeg(vis_Connect* pc, int c, int a, int b) { MergeAssoc(pc, c, w, NewSeg(a, b), &vals); }
  int NewNode(const double* x)
  {
    int n = 0;
    vis_ConnectNumber(w, SYS_NODE, &n);
    ++n;
    vis_ConnectSetCoordsdv(w, n, x);
    return n;
  }
  void Search(const double lo[3], const double hi[3])
  {
    cand.Clear();
    vsy_ADTreeSearchExtent(segtree, lo, hi);
    for (int key = 0;;) {
      vsy_ADTreeNextKey(segtree, &key);
      if (key == 0) break;
      cand.Push(key);
    }
  }

  // Segment s = (a, b) becomes (a, v) and (v, b) carries its values.
  void Cut(int s, int a, int v, int b)
  {
    const int live = SetSeg(s, a, v);
    MergeAssoc(w, live, w, NewSeg(v, b), &vals);
  }

  void Chord(int c, vis_Connect* pc, const int* nodes, double seglen);
  void NodesOnSegments(int numnode);
  void Pairs();
  void Collinear(int s, int t, const int* a, const int* b, const double* p0, const double* p1,
                 double u);
  void FreeNodes();
};

// The chords of an arc through three nodes (plane coordinates x): its circle,
// and per half the unit vectors from the centre to its ends, the angle
// between them and the number k of chord points (k - 1 chords).
struct TessArc {
  double ctr[2] = {0, 0}, r = 0;
  double u[2][2][2];  // per half: start, end
  double phi[2];
  int k[2];

  TessArc(const double (*x)[3], double seglen)
  {
    const double pl[6] = {x[0][0], x[0][1], x[1][0], x[1][1], x[2][0], x[2][1]};
    vis_CircumCircle2Ddv(pl, ctr, &r);
    for (int half = 0; half < 2; ++half) {
      for (int end = 0; end < 2; ++end) {
        double* v = u[half][end];
        const double* xv = x[half + end];
        v[0] = xv[0] - ctr[0], v[1] = xv[1] - ctr[1];
        const double len = std::hypot(v[0], v[1]);
        if (len != 0) v[0] /= len, v[1] /= len;
      }
      const double* us = u[half][0];
      const double* ue = u[half][1];
      // Rounding can push the cosine of two unit vectors past 1.
      const double cphi = std::fmax(-1.0, std::fmin(1.0, us[0] * ue[0] + us[1] * ue[1]));
      phi[half] = std::acos(cphi);
      const double kk = std::fmax(2.0, seglen > 0 ? phi[half] * r / seglen : 2.0);
      // Counts past the chord budget are refused before any is made.
      k[half] = r == 0 ? 2 : kk < 1e9 ? int(kk) : 1000000000;
    }
  }
  // Chords of both halves.
  int64_t Chords() const { return int64_t(k[0] - 1) + (k[1] - 1); }
};

void Tess::Chord(int c, vis_Connect* pc, const int* n, double seglen)
{
  double x[3][3];
  for (int i = 0; i < 3; ++i) XYZ(w, n[i], x[i]);
  const TessArc arc(x, seglen);
  const double* ctr = arc.ctr;
  const double r = arc.r;
  for (int half = 0; half < 2; ++half) {
    const int s0 = n[half], s1 = n[half + 1];
    const double* us = arc.u[half][0];
    const double* ue = arc.u[half][1];
    const double phi = arc.phi[half];
    const int k = arc.k[half];
    if (r == 0 || k == 2) {
      AddSeg(pc, c, s0, s1);
      continue;
    }
    // w: perpendicular to us in the plane, on the side of ue.
    double wv[2] = {-us[1], us[0]};
    const double side = wv[0] * ue[0] + wv[1] * ue[1];
    if (side < 0) wv[0] = -wv[0], wv[1] = -wv[1];
    if (side == 0) {
      // A half of exactly 180 degrees: turn the way the whole arc runs
      // through its three nodes, so the chords follow the circle.
      const double turn =
          (x[1][0] - x[0][0]) * (x[2][1] - x[1][1]) - (x[1][1] - x[0][1]) * (x[2][0] - x[1][0]);
      if (turn > 0)
        wv[0] = -us[1], wv[1] = us[0];
      else if (turn < 0)
        wv[0] = us[1], wv[1] = -us[0];
      else
        wv[0] = wv[1] = 0;
    }
    const double step = phi / (k - 1);
    int prev = s0;
    for (int m = 1; m <= k - 2; ++m) {
      const double cs = std::cos(m * step), sn = std::sin(m * step);
      const double px[3] = {ctr[0] + r * (cs * us[0] + sn * wv[0]),
                            ctr[1] + r * (cs * us[1] + sn * wv[1]), 0.0};
      const int node = NewNode(px);
      AddSeg(pc, c, prev, node);
      prev = node;
    }
    AddSeg(pc, c, prev, s1);
  }
}

void Tess::NodesOnSegments(int numnode)
{
  for (int v = 1; v <= numnode; ++v) {
    double xv[3];
    XYZ(w, v, xv);
    Search(xv, xv);
    for (size_t i = 0; i < cand.Size(); ++i) {
      const int s = cand[i];
      int a, b;
      SegNodes(w, s, &a, &b);
      // Cutting at an end node would only leave a zero-length piece.
      if (v == a || v == b || a == b) continue;
      double seg[6], cp[3], par, dist;
      XYZ(w, a, seg);
      XYZ(w, b, seg + 3);
      vis_SegPointClosestdv(seg, xv, cp, &par, &dist);
      if (dist >= tol) continue;
      Cut(s, a, v, b);
    }
  }
}

// Position of x along a segment of length u: 0 before, 1 at the start, 2
// inside, 3 at the end, 4 after. Several may hold on a short segment; the
// bits are tested in the table's order.
int Where(double x, double u, double t)
{
  int m = 0;
  if (x < -t) m |= 1 << 0;
  if (std::fabs(x) < t) m |= 1 << 1;
  if (t <= x && x <= u - t) m |= 1 << 2;
  if (std::fabs(x - u) < t) m |= 1 << 3;
  if (x > u + t) m |= 1 << 4;
  return m;
}

enum Pos { kBefore, kStart, kInside, kEnd, kAfter };

// The overlap actions of two collinear segments s = (a0, a1) and t = (b0, b1).
// Ops: 'P' set s, 'Q' set t, 'N' new segment, 'M' merge (target, source),
// with node codes 0 a0, 1 a1, 2 b0, 3 b1 and segment codes 0 s, 1 t, 2 new.
struct TessOp {
  char op;
  int x, y;
};
struct TessRow {
  int v, s;   // positions of b0 (V) and b1 (S)
  int order;  // 0 any, 1 S > V, 2 S <= V
  TessOp ops[6];
};
enum { A0, A1, B0, B1 };
enum { SS, TT, NN };
const TessRow kRows[] = {
    {kBefore, kBefore, 0, {}},
    {kBefore,
     kInside,
     0,
     {{'N', B1, A1}, {'M', NN, SS}, {'P', A0, B1}, {'M', SS, TT}, {'Q', B0, A0}}},
    {kBefore, kAfter, 0, {{'M', SS, TT}, {'Q', A1, B1}, {'N', B0, A0}, {'M', NN, SS}}},
    {kBefore, kStart, 0, {}},
    {kBefore, kEnd, 0, {{'Q', B0, A0}, {'M', SS, TT}}},
    {kInside,
     kBefore,
     0,
     {{'P', A0, B0}, {'N', B0, A1}, {'M', NN, SS}, {'Q', A0, B1}, {'N', B0, A0}, {'M', NN, TT}}},
    {kInside, kInside, 1, {{'P', A0, B0}, {'N', B1, A1}, {'M', NN, SS}, {'M', TT, SS}}},
    {kInside,
     kInside,
     2,
     {{'P', B0, A1}, {'N', B1, B0}, {'M', NN, SS}, {'N', A0, B1}, {'M', NN, SS}}},
    {kInside,
     kAfter,
     0,
     {{'P', A0, B0}, {'N', B0, A1}, {'M', NN, SS}, {'M', NN, TT}, {'Q', A1, B1}}},
    {kInside, kStart, 0, {{'P', B0, A1}, {'N', B1, B0}, {'M', NN, SS}}},
    {kInside, kEnd, 0, {{'P', A0, B0}, {'M', TT, SS}}},
    {kAfter,
     kBefore,
     0,
     {{'Q', B0, A1}, {'N', A1, A0}, {'M', NN, TT}, {'N', A0, B1}, {'M', NN, TT}}},
    {kAfter,
     kInside,
     0,
     {{'P', B1, A1}, {'N', A0, B1}, {'M', NN, SS}, {'Q', B0, A1}, {'N', A1, B1}, {'M', NN, TT}}},
    {kAfter, kAfter, 0, {}},
    {kAfter, kStart, 0, {{'Q', B0, A1}, {'N', A1, A0}, {'M', NN, TT}}},
    {kStart, kBefore, 0, {}},
    {kStart, kInside, 0, {{'P', B1, A1}, {'M', TT, SS}}},
    {kStart, kAfter, 0, {{'Q', A1, B1}, {'M', SS, TT}}},
    {kEnd, kBefore, 0, {{'Q', A0, B1}, {'N', A1, A0}, {'M', NN, TT}}},
    {kEnd, kInside, 0, {{'P', A0, B1}, {'N', B1, B0}, {'M', NN, SS}}},
};

void Tess::Collinear(int s, int t, const int* a, const int* b, const double* p0, const double* p1,
                     double u)
{
  double q0[3], q1[3];
  XYZ(w, b[0], q0);
  XYZ(w, b[1], q1);
  const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
  const double lp = std::hypot(dx, dy);
  if (lp == 0) return;
  // Distance of Q1 from the carrier line of s, in the plane.
  const double off = std::fabs(dx * (q1[1] - p0[1]) - dy * (q1[0] - p0[0])) / lp;
  if (off >= tol) return;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = (p1[k] - p0[k]) / u;
  const double sq = (q1[0] - p0[0]) * d[0] + (q1[1] - p0[1]) * d[1] + (q1[2] - p0[2]) * d[2];
  const double vq = (q0[0] - p0[0]) * d[0] + (q0[1] - p0[1]) * d[1] + (q0[2] - p0[2]) * d[2];
  const int mv = Where(vq, u, tol), ms = Where(sq, u, tol);
  const TessRow* row = nullptr;
  for (const TessRow& r : kRows) {
    if (!(mv & (1 << r.v)) || !(ms & (1 << r.s))) continue;
    if (r.order == 1 && !(sq > vq)) continue;
    if (r.order == 2 && !(sq <= vq)) continue;
    row = &r;
    break;
  }
  if (!row) return;
  const int node[4] = {a[0], a[1], b[0], b[1]};
  int seg[3] = {s, t, 0};
  for (const TessOp& op : row->ops) {
    switch (op.op) {
      case 'P':
        seg[SS] = SetSeg(s, node[op.x], node[op.y]);
        break;
      case 'Q':
        seg[TT] = SetSeg(t, node[op.x], node[op.y]);
        break;
      case 'N':
        seg[NN] = NewSeg(node[op.x], node[op.y]);
        break;
      case 'M':
        MergeAssoc(w, seg[op.y], w, seg[op.x], &vals);
        break;
      default:
        return;
    }
  }
}

void Tess::Pairs()
{
  Buf<int> list;
  for (int s = 1; s <= numseg; ++s) {
    double lo[3], hi[3];
    Box(s, lo, hi);
    for (int k = 0; k < 2; ++k) lo[k] -= tol, hi[k] += tol;
    Search(lo, hi);
    list.Clear();
    for (size_t i = 0; i < cand.Size(); ++i)
      if (cand[i] > s) list.Push(cand[i]);
    for (size_t i = 0; i < list.Size(); ++i) {
      const int t = list[i];
      int a[2], b[2];
      SegNodes(w, s, &a[0], &a[1]);
      SegNodes(w, t, &b[0], &b[1]);
      if (b[0] == a[1] && b[1] == a[0]) continue;
      // A segment folded into an equal one, or cut at its own end, is a
      // point that the output drops.
      if (a[0] == a[1] || b[0] == b[1]) continue;
      double ss[6], tt[6];
      XYZ(w, a[0], ss);
      XYZ(w, a[1], ss + 3);
      XYZ(w, b[0], tt);
      XYZ(w, b[1], tt + 3);
      const double u =
          std::sqrt((ss[3] - ss[0]) * (ss[3] - ss[0]) + (ss[4] - ss[1]) * (ss[4] - ss[1]) +
                    (ss[5] - ss[2]) * (ss[5] - ss[2]));
      double sigma = 0, tau = 0, xs[3] = {0, 0, 0}, xt[3] = {0, 0, 0};
      int parallel = 0;
      vis_SegSegClosestdv(ss, tt, &sigma, &tau, xs, xt, &parallel);
      if (parallel) {
        Collinear(s, t, a, b, ss, ss + 3, u);
        continue;
      }
      if (a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1]) continue;
      const double* X = sigma <= 0 ? ss : sigma >= 1 ? ss + 3 : xs;
      const double* Y = tau <= 0 ? tt : tau >= 1 ? tt + 3 : xt;
      const double gap = std::sqrt((X[0] - Y[0]) * (X[0] - Y[0]) + (X[1] - Y[1]) * (X[1] - Y[1]) +
                                   (X[2] - Y[2]) * (X[2] - Y[2]));
      if (!(gap < tol)) continue;
      const double v =
          std::sqrt((tt[3] - tt[0]) * (tt[3] - tt[0]) + (tt[4] - tt[1]) * (tt[4] - tt[1]) +
                    (tt[5] - tt[2]) * (tt[5] - tt[2]));
      int n = 0;
      if (sigma >= 0.5 && std::fabs(1 - sigma) * u < tol)
        n = a[1];
      else if (sigma < 0.5 && std::fabs(sigma) * u < tol)
        n = a[0];
      else if (tau >= 0.5 && std::fabs(1 - tau) * v < tol)
        n = b[1];
      else if (tau < 0.5 && std::fabs(tau) * v < tol)
        n = b[0];
      else {
        vsy_ADTreeSearchPoint(pnttree, X);
        double best = 0;
        for (int key = 0;;) {
          vsy_ADTreeNextKey(pnttree, &key);
          if (key == 0) break;
          double y[3];
          XYZ(w, key, y);
          const double dd =
              std::sqrt((X[0] - y[0]) * (X[0] - y[0]) + (X[1] - y[1]) * (X[1] - y[1]) +
                        (X[2] - y[2]) * (X[2] - y[2]));
          if (n == 0 || dd < best) n = key, best = dd;
        }
        if (n == 0) {
          const double xn[3] = {X[0], X[1], X[2]};
          n = NewNode(xn);
          vsy_ADTreeInsertPoint(pnttree, n, xn);
          vis_ConnectSetNodeAssoc(w, VIS_USERID, n, n);
        }
      }
      if (n != b[0] && n != b[1]) Cut(t, b[0], n, b[1]);
      if (n != a[0] && n != a[1]) Cut(s, a[0], n, a[1]);
    }
  }
}

void Tess::FreeNodes()
{
  int numnode = 0;
  vis_ConnectNumber(w, SYS_NODE, &numnode);
  Buf<int> freenodes;
  for (int v = 1; v <= numnode; ++v) {
    int k = 0;
    vis_ConnectNumNodeElem(w, v, &k);
    if (k == 0) freenodes.Push(v);
  }
  for (size_t i = 0; i < freenodes.Size(); ++i) {
    const int v = freenodes[i];
    double xv[3], lo[3], hi[3];
    XYZ(w, v, xv);
    for (int k = 0; k < 3; ++k) lo[k] = xv[k] - tol, hi[k] = xv[k] + tol;
    Search(lo, hi);
    for (size_t j = 0; j < cand.Size(); ++j) {
      const int s = cand[j];
      int a, b;
      SegNodes(w, s, &a, &b);
      double pa[3], pb[3], d[3];
      XYZ(w, a, pa);
      XYZ(w, b, pb);
      for (int k = 0; k < 3; ++k) d[k] = pb[k] - pa[k];
      const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (dd == 0) continue;
      const double lam =
          ((xv[0] - pa[0]) * d[0] + (xv[1] - pa[1]) * d[1] + (xv[2] - pa[2]) * d[2]) / dd;
      // Only a foot inside the segment may cut it: beyond an end the cut
      // would make the segment overshoot and the new piece double back.
      if (!(lam > 0 && lam < 1)) continue;
      bool near = true;
      for (int k = 0; k < 3; ++k) near = near && std::fabs(pa[k] + lam * d[k] - xv[k]) < tol;
      if (!near) continue;
      Cut(s, a, v, b);
      break;
    }
  }
}

// ---- Loop classification ----

struct Loops {
  vis_Connect* p;
  int numseg = 0;
  Buf<int> loop;    // per segment, 1-based loop number
  Buf<float> area;  // per loop (index 0 unused)
  Buf<int> status;  // per loop
  Buf<int> first;   // per loop: its lowest segment
  Buf<int> stack;
  Buf<char> visited;
  Buf<int> vals;
};

void LoopNodes(vis_Connect* p, int s, int* a, int* b)
{
  SegNodes(p, s, a, b);
}

void Trace(Loops* L)
{
  vis_Connect* p = L->p;
  const int ns = L->numseg;
  int maxadj = 0;
  vis_ConnectMaxNodeElem(p, &maxadj);
  Buf<int> adj;
  if (!adj.Resize(size_t(maxadj) + 2)) return;
  int nloop = 0;
  for (int c = 1; c <= ns; ++c) {
    if (L->visited[size_t(c)]) continue;
    const int k = ++nloop;
    L->area.Push(0.0f);
    L->status.Push(0);
    L->first.Push(c);
    L->loop[size_t(c)] = k;
    L->stack.Clear();
    L->stack.Push(c);
    while (L->stack.Size() > 0) {
      const int e = L->stack[L->stack.Size() - 1];
      L->stack.SetSize(L->stack.Size() - 1);
      L->visited[size_t(e)] = 1;
      int ea, eb;
      LoopNodes(p, e, &ea, &eb);
      double xa[3], xb[3];
      XYZ(p, ea, xa);
      XYZ(p, eb, xb);
      {
        const float d[3] = {float(xb[0] - xa[0]), float(xb[1] - xa[1]), float(xb[2] - xa[2])};
        const float m[2] = {float(0.5 * (xa[0] + xb[0])), float(0.5 * (xa[1] + xb[1]))};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        float n[2] = {d[1], -d[0]};
        const float l2 = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        if (l2 != 0) n[0] /= l2, n[1] /= l2;
        L->area[size_t(k)] += 0.5f * len * (n[0] * m[0] + n[1] * m[1]);
      }
      for (int end = 0; end < 2; ++end) {
        int num = 0;
        vis_ConnectElemAdj(p, SYS_NODE, e, end + 1, &num, adj.Data());
        if (num == 0) {
          L->status[size_t(k)] = 1;
          continue;
        }
        if (num == 1) {
          const int f = adj[0];
          int fa, fb;
          LoopNodes(p, f, &fa, &fb);
          if (fb == ea && fa == eb) continue;
          if (end == 0 && fa == ea) {
            L->status[size_t(k)] = 1;
            continue;
          }
          if (end == 1 && fb == eb) {
            L->status[size_t(k)] = 1;
            continue;
          }
          if (!L->visited[size_t(f)]) {
            L->visited[size_t(f)] = 1;
            L->stack.Push(f);
            L->loop[size_t(f)] = k;
          }
          continue;
        }
        if (end == 0) continue;
        // A junction at the last node: follow the sharpest turn to the right.
        bool reverse = false;
        for (int i = 0; i < num && !reverse; ++i) {
          int fa, fb;
          LoopNodes(p, adj[size_t(i)], &fa, &fb);
          reverse = fb == ea && fa == eb;
        }
        if (reverse) {
          L->status[size_t(k)] = 2;
          continue;
        }
        float fe[3], fs[3];
        vis_ConnectCoords(p, 1, &eb, fe);
        vis_ConnectCoords(p, 1, &ea, fs);
        const float d[2] = {fe[0] - fs[0], fe[1] - fs[1]};
        float best = float(2 * 3.14159265358979323846);
        int win = 0, winfirst = 0;
        for (int i = 0; i < num; ++i) {
          const int f = adj[size_t(i)];
          int fa, fb;
          LoopNodes(p, f, &fa, &fb);
          const int z = fa == eb ? fb : fa;
          float fz[3];
          vis_ConnectCoords(p, 1, &z, fz);
          const float v[2] = {fz[0] - fe[0], fz[1] - fe[1]};
          const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
          const float vl = std::sqrt(v[0] * v[0] + v[1] * v[1]);
          const float den = dl * vl;
          const float cs = den != 0 ? -(d[0] * v[0] + d[1] * v[1]) / den : 0.0f;
          const float sn = d[0] * v[1] - d[1] * v[0];
          double turn = 0;
          vis_AngleFromCos(-double(sn), double(cs), &turn);
          if (float(turn) < best) best = float(turn), win = f, winfirst = fa;
        }
        L->status[size_t(k)] = win != 0 && winfirst == eb ? 0 : 1;
        if (win != 0 && L->status[size_t(k)] == 0 && !L->visited[size_t(win)]) {
          L->visited[size_t(win)] = 1;
          L->stack.Push(win);
          L->loop[size_t(win)] = k;
        }
      }
    }
  }
}

// The values of association type of element e of p, first value first;
// their count (0 when they cannot be held).
int ElemValues(vis_Connect* p, int type, int e, Buf<int>* out)
{
  int n = 0;
  vis_ConnectNumElemAssoc(p, type, e, &n);
  if (n < 1 || !out->Resize(size_t(n))) return 0;
  vis_ConnectAllElemAssoc(p, type, e, &n, out->Data());
  return n;
}

int Crossings(vis_Connect* p, const double* pt, int s)
{
  int a, b;
  SegNodes(p, s, &a, &b);
  double xa[3], xb[3];
  XYZ(p, a, xa);
  XYZ(p, b, xb);
  const double e[4] = {xa[0], xa[1], xb[0], xb[1]};
  int flag = 0;
  vis_EdgeCrossRay2Ddv(pt, e, &flag);
  return flag;
}

void Classify(vis_Connect* p, vis_Connect* pin, vsy_IntDict* dict)
{
  Loops L;
  L.p = p;
  vis_ConnectNumber(p, SYS_ELEM, &L.numseg);
  const int ns = L.numseg;
  if (!L.loop.Resize(size_t(ns) + 1) || !L.visited.Resize(size_t(ns) + 1)) return;
  L.area.Push(0.0f);
  L.status.Push(0);
  L.first.Push(0);
  Trace(&L);
  const int nloop = int(L.area.Size()) - 1;

  // Orientation: the largest loop of status 0 makes the areas positive.
  float decide = 0;
  for (int k = 1; k <= nloop; ++k)
    if (L.status[size_t(k)] == 0 && std::fabs(L.area[size_t(k)]) > std::fabs(decide))
      decide = L.area[size_t(k)];
  if (decide < 0)
    for (int k = 1; k <= nloop; ++k) L.area[size_t(k)] = -L.area[size_t(k)];

  // Segments of each loop in increasing order (a counting sort).
  Buf<int> start, members;
  if (!start.Resize(size_t(nloop) + 2) || !members.Resize(size_t(ns) + 1)) return;
  for (int c = 1; c <= ns; ++c) ++start[size_t(L.loop[size_t(c)]) + 1];
  for (int k = 1; k <= nloop + 1; ++k) start[size_t(k)] += start[size_t(k) - 1];
  {
    Buf<int> fill;
    if (!fill.Resize(size_t(nloop) + 1)) return;
    for (int c = 1; c <= ns; ++c) {
      const int k = L.loop[size_t(c)];
      members[size_t(start[size_t(k)] + fill[size_t(k)]++)] = c;
    }
  }

  // Outer loops nested in other outer loops do not bound the region.
  for (int f = 1; f <= nloop; ++f) {
    for (int g = f + 1; g <= nloop; ++g) {
      if (L.status[size_t(f)] != 0 || L.status[size_t(g)] != 0) continue;
      if (L.area[size_t(f)] < 0 || L.area[size_t(g)] < 0) continue;
      const int inner = L.area[size_t(g)] <= L.area[size_t(f)] ? g : f;
      const int outer = inner == g ? f : g;
      int a, b;
      SegNodes(p, L.first[size_t(inner)], &a, &b);
      double pt[3];
      XYZ(p, a, pt);
      int count = 0;
      for (int i = start[size_t(outer)]; i < start[size_t(outer) + 1]; ++i)
        count += Crossings(p, pt, members[size_t(i)]);
      if (count % 2) L.status[size_t(inner)] = 1;
    }
  }

  // Holes must lie inside a boundary of their own region.
  const int rtype = p->param34;
  if (rtype >= 0 && rtype < VIS_NUMASSOC) {
    vsy_IntHash* region = vsy_IntHashBegin();
    if (!region) return;
    int numregion = 0, numin = 0;
    vis_ConnectNumber(pin, SYS_ELEM, &numin);
    for (int c = 1; c <= numin; ++c) {
      const int n = ElemValues(pin, rtype, c, &L.vals);
      for (int i = 0; i < n; ++i) {
        int idx = 0;
        vsy_IntHashLookup(region, L.vals[size_t(i)], &idx);
        if (idx == 0) vsy_IntHashInsert(region, L.vals[size_t(i)], ++numregion);
      }
    }
    Buf<int> counter;
    Buf<char> excluded;
    if (counter.Resize(size_t(numregion) + 1) && excluded.Resize(size_t(numregion) + 1)) {
      for (int f = 1; f <= nloop; ++f) {
        if (L.status[size_t(f)] != 0 || L.area[size_t(f)] > 0) continue;
        for (int r = 0; r <= numregion; ++r) counter[size_t(r)] = 0, excluded[size_t(r)] = 0;
        const int fs = L.first[size_t(f)];
        int a, b;
        SegNodes(p, fs, &a, &b);
        double xa[3], xb[3];
        XYZ(p, a, xa);
        XYZ(p, b, xb);
        const double pt[3] = {0.5 * (xa[0] + xb[0]), 0.5 * (xa[1] + xb[1]), 0.5 * (xa[2] + xb[2])};
        const int nfirst = ElemValues(p, rtype, fs, &L.vals);
        for (int i = 0; i < nfirst; ++i) {
          int idx = 0;
          vsy_IntHashLookup(region, L.vals[size_t(i)], &idx);
          excluded[size_t(idx)] = 1;
        }
        for (int c = 1; c <= ns; ++c) {
          const int cross = Crossings(p, pt, c);
          if (!cross) continue;
          const int n = ElemValues(p, rtype, c, &L.vals);
          for (int i = 0; i < n; ++i) {
            int idx = 0;
            vsy_IntHashLookup(region, L.vals[size_t(i)], &idx);
            if (idx != 0 && !excluded[size_t(idx)]) counter[size_t(idx)] += cross;
          }
        }
        for (int r = 1; r <= numregion; ++r)
          if (!excluded[size_t(r)] && counter[size_t(r)] % 2) L.status[size_t(f)] = 1;
      }
    }
    vsy_IntHashEnd(region);
  }

  for (int c = 1; c <= ns; ++c)
    vis_ConnectSetElemAssoc(p, kIntern1, c, L.status[size_t(L.loop[size_t(c)])]);

  // Segments off the region's boundary get their reversed twin, so that both
  // sides of them can be meshed.
  int next = ns;
  for (int c = 1; c <= ns; ++c) {
    const int st = L.status[size_t(L.loop[size_t(c)])];
    if (st != 1 && st != 2) continue;
    int a, b;
    SegNodes(p, c, &a, &b);
    char key[32];
    Key(b, a, key);
    int found = 0;
    vsy_IntDictLookup(dict, key, &found);
    if (found) continue;
    ++next;
    vis_ConnectSetTopology(p, next, 1, 2, 0, 0);
    const int nodes[2] = {b, a};
    vis_ConnectSetElemNode(p, next, nodes);
    vsy_IntDictInsert(dict, key, next);
  }
}

}  // namespace vis_tess_file

using namespace vis_tess_file;

void vis_ConnectTess(vis_Connect* p, vis_Connect* pin)
{
  const char* fn = "vis_ConnectTess";
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(pin, SYS_NODE, &numnode);
  vis_ConnectNumber(pin, SYS_ELEM, &numelem);
  if (numnode < 1)
    return vis_connect::Fail(p, fn, SYS_ERROR_OPERATION, "Input Connect object has no nodes");
  if (numelem < 1)
    return vis_connect::Fail(p, fn, SYS_ERROR_OPERATION, "Input Connect object has no elements");
  // Only straight segments and arcs lie in a boundary: a triangle or a point
  // read as one would be an arc or a segment nobody drew.
  for (int e = 1; e <= numelem; ++e) {
    int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(pin, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(pin, e, &n);
    if (shape != 1 || (n != 2 && n != 3))
      return vis_connect::Fail(p, fn, SYS_ERROR_OPERATION, "Element %d is not a line or an arc", e);
  }

  vis_Connect* copy = vis_ConnectBegin();
  if (!copy) return vis_connect::Fail(p, fn, SYS_ERROR_MEMORY, "Malloc copy");
  vis_ConnectPre(copy, 4);
  vis_ConnectCopy(copy, pin);

  double origin[3];
  XYZ(copy, 1, origin);
  double* nrm = p->param32;
  const double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
  if (len != 0)
    for (int k = 0; k < 3; ++k) nrm[k] /= len;
  double rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (nrm[0] != 0 || nrm[1] != 0)
    vis_TriadZLeastdv(rot, nrm);
  else if (!(nrm[2] > 0))
    rot[4] = rot[8] = -1;

  int ncopy = 0;
  vis_ConnectNumber(copy, SYS_NODE, &ncopy);
  for (int v = 1; v <= ncopy; ++v) {
    double x[3], y[3] = {0, 0, 0};
    XYZ(copy, v, x);
    for (int k = 0; k < 3; ++k) x[k] -= origin[k];
    y[0] = rot[0] * x[0] + rot[1] * x[1] + rot[2] * x[2];
    y[1] = rot[3] * x[0] + rot[4] * x[1] + rot[5] * x[2];
    vis_ConnectSetCoordsdv(copy, v, y);
  }
  const float tolf = pin->tolerance;
  vis_ConnectSetParamf(copy, 16, tolf);
  vis_ConnectSetParamf(p, 16, tolf);
  vis_ConnectMerge(copy, nullptr);

  vis_ConnectDef(p, 0, 0);
  Tess t;
  t.tol = double(tolf);
  t.w = vis_ConnectBegin();
  t.dict = vsy_IntDictBegin();
  if (!t.w || !t.dict) {
    vis_ConnectEnd(copy);
    return vis_connect::Fail(p, fn, SYS_ERROR_MEMORY, "Malloc arrangement");
  }
  vis_Connect* w = t.w;
  vis_ConnectPre(w, 4);
  vis_ConnectSetParamf(w, 16, tolf);
  vis_ConnectNumber(copy, SYS_NODE, &ncopy);
  for (int v = 1; v <= ncopy; ++v) {
    double x[3];
    XYZ(copy, v, x);
    vis_ConnectSetCoordsdv(w, v, x);
  }

  // Carried types.
  int ncopyelem = 0;
  vis_ConnectNumber(copy, SYS_ELEM, &ncopyelem);
  w->numcarriedtype = 0;
  w->maxcarriedval = 1;
  w->numcarriededgetype = 0;
  w->maxcarriededgeval = 0;
  for (int type = 0; type < VIS_NUMASSOC; ++type) {
    int any = 0;
    vis_ConnectAnyElemAssoc(copy, type, &any);
    if (any) {
      w->carriedtype[w->numcarriedtype++] = type;
      for (int c = 1; c <= ncopyelem; ++c) {
        int n = 0;
        vis_ConnectNumElemAssoc(copy, type, c, &n);
        if (n > w->maxcarriedval) w->maxcarriedval = n;
      }
    }
    any = 0;
    vis_ConnectAnyElemEntAssoc(copy, type, SYS_EDGE, &any);
    if (!any) continue;
    bool carried = false;
    for (int c = 1; c <= ncopyelem; ++c) {
      int n = 0, v = 0;
      vis_ConnectNumElemEntAssoc(copy, type, SYS_EDGE, c, 1, &n);
      vis_ConnectElemEntAssoc(copy, type, SYS_EDGE, c, 1, &v);
      if (n != 1 || v != 0) {
        carried = true;
        if (n > w->maxcarriededgeval) w->maxcarriededgeval = n;
      }
    }
    if (carried) w->carriededgetype[w->numcarriededgetype++] = type;
  }

  // Segments and chords from the elements; first the chords all arcs take
  // together, which must stay within the budget.
  const double seglen = double(p->param31);
  Buf<int> nodes;
  int maxen = 0;
  vis_ConnectMaxElemNode(copy, &maxen);
  if (!nodes.Resize(size_t(maxen) + 3)) {
    vis_ConnectEnd(copy);
    return vis_connect::Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodes");
  }
  int64_t chords = 0;
  for (int c = 1; c <= ncopyelem; ++c) {
    int n = 0;
    vis_ConnectElemNode(copy, c, &n, nodes.Data());
    const int* e = nodes.Data();
    if (n != 3 || e[0] == e[1] || e[2] == e[0] || e[2] == e[1]) continue;
    double x[3][3];
    for (int i = 0; i < 3; ++i) XYZ(copy, e[i], x[i]);
    chords += TessArc(x, seglen).Chords();
    if (chords > kTessMaxChords) {
      vis_ConnectEnd(copy);
      return vis_connect::Fail(p, fn, SYS_ERROR_OVERFLOW, "Arcs take more than %d chords",
                               kTessMaxChords);
    }
  }
  for (int c = 1; c <= ncopyelem; ++c) {
    int n = 0;
    vis_ConnectElemNode(copy, c, &n, nodes.Data());
    const int* e = nodes.Data();
    if (n < 2) continue;
    if (n == 3) {
      if (e[0] == e[1] && e[1] == e[2]) continue;
      if (e[0] == e[1])
        t.AddSeg(copy, c, e[0], e[2]);
      else if (e[2] == e[0] || e[2] == e[1])
        t.AddSeg(copy, c, e[0], e[1]);
      else
        t.Chord(c, copy, e, seglen);
      continue;
    }
    if (e[0] != e[1]) t.AddSeg(copy, c, e[0], e[1]);
  }
  vis_ConnectEnd(copy);

  // Search trees over the bounding box of all nodes; the box is widened a
  // little so that nodes made on segments never fall outside by rounding.
  int nw = 0;
  vis_ConnectNumber(w, SYS_NODE, &nw);
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int v = 1; v <= nw; ++v) {
    double x[3];
    XYZ(w, v, x);
    for (int k = 0; k < 3; ++k) {
      if (v == 1 || x[k] < lo[k]) lo[k] = x[k];
      if (v == 1 || x[k] > hi[k]) hi[k] = x[k];
    }
  }
  for (int k = 0; k < 3; ++k) {
    const double pad = t.tol + 1e-9 * (1 + std::fabs(lo[k]) + std::fabs(hi[k]));
    lo[k] -= pad;
    hi[k] += pad;
  }
  t.segtree = vsy_ADTreeBegin();
  t.pnttree = vsy_ADTreeBegin();
  if (!t.segtree || !t.pnttree) return vis_connect::Fail(p, fn, SYS_ERROR_MEMORY, "Malloc tree");
  vsy_ADTreeDef(t.segtree, 2, t.numseg + 1, lo, hi);
  vsy_ADTreeDef(t.pnttree, 1, nw + 1, lo, hi);
  vsy_DataTableSetParamd(t.pnttree, 1, t.tol);
  for (int s = 1; s <= t.numseg; ++s) {
    t.TreeInsert(s);
    vis_ConnectSetElemAssoc(w, VIS_USERID, s, s);
  }
  for (int v = 1; v <= nw; ++v) {
    double x[3];
    XYZ(w, v, x);
    vsy_ADTreeInsertPoint(t.pnttree, v, x);
  }

  t.NodesOnSegments(nw);
  t.Pairs();
  vsy_ADTreeEnd(t.pnttree);
  t.pnttree = nullptr;

  vis_ConnectKernel(w, 0);
  if (vis_ConnectError(w) != 0) return;
  t.FreeNodes();
  vsy_ADTreeEnd(t.segtree);
  t.segtree = nullptr;

  // Nodes back into space.
  vis_ConnectNumber(w, SYS_NODE, &nw);
  vis_ConnectDef(p, nw, t.numseg);
  for (int v = 1; v <= nw; ++v) {
    double x[3], y[3];
    XYZ(w, v, x);
    for (int k = 0; k < 3; ++k) y[k] = origin[k] + x[0] * rot[k] + x[1] * rot[3 + k];
    vis_ConnectSetCoordsdv(p, v, y);
  }
  p->numcarriedtype = w->numcarriedtype;
  p->maxcarriedval = w->maxcarriedval;
  p->numcarriededgetype = w->numcarriededgetype;
  p->maxcarriededgeval = w->maxcarriededgeval;
  for (int i = 0; i < VIS_NUMASSOC; ++i) {
    p->carriedtype[i] = w->carriedtype[i];
    p->carriededgetype[i] = w->carriededgetype[i];
  }

  // Output segments, equal ones merged.
  vsy_IntDictClear(t.dict);
  int nout = 0;
  for (int s = 1; s <= t.numseg; ++s) {
    int a, b;
    SegNodes(w, s, &a, &b);
    if (a == b) continue;
    char key[32];
    Key(a, b, key);
    int o = 0;
    vsy_IntDictLookup(t.dict, key, &o);
    if (o != 0) {
      MergeAssoc(w, s, p, o, &t.vals);
      continue;
    }
    o = ++nout;
    vis_ConnectSetTopology(p, o, 1, 2, 0, 0);
    const int ab[2] = {a, b};
    vis_ConnectSetElemNode(p, o, ab);
    MergeAssoc(w, s, p, o, &t.vals);
    vis_ConnectSetElemAssoc(p, VIS_USERID, o, s);
    vsy_IntDictInsert(t.dict, key, o);
  }
  vis_ConnectEnd(t.w);
  t.w = nullptr;
  vis_ConnectKernel(p, 0);
  if (p->ierr != 0) return;
  Classify(p, pin, t.dict);
}
