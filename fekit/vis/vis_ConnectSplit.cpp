// Local refinement of simplex elements by inserting a node, keeping the mesh
// conforming, and the sizes of linear elements.
#include "vis/vis_Connect.h"

#include "vis/vis_ConnectFile_p.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Vec3_p.h"
#include "vis/vis_ElemVolume.h"
#include "vsy/vsy_Error.h"

#include <cmath>
#include <cstring>

using vis_connectfile::Buf;

namespace {

// Association values of one parent, gathered before any piece changes it:
// per type, the values of the element and of each of its edges and faces.
struct SplitAssoc {
  Buf<int> elem[VIS_NUMASSOC];
  Buf<int> edge[VIS_NUMASSOC][7];  // edges 1..6
  Buf<int> face[VIS_NUMASSOC][5];  // faces 1..4
};

void split_Values(vis_Connect* p, int type, int sub, int id, int no, Buf<int>* out)
{
  int k = 0;
  if (sub == 0)
    vis_ConnectNumElemAssoc(p, type, id, &k);
  else
    vis_ConnectNumElemEntAssoc(p, type, sub, id, no, &k);
  if (k < 1 || !out->Resize(size_t(k))) return out->Clear();
  if (sub == 0)
    vis_ConnectAllElemAssoc(p, type, id, &k, out->Data());
  else
    vis_ConnectAllElemEntAssoc(p, type, sub, id, no, &k, out->Data());
}

void split_Gather(vis_Connect* p, int id, int nedge, int nface, SplitAssoc* a)
{
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    a->elem[t].Clear();
    if (p->elemassoc[t]) split_Values(p, t, 0, id, 0, &a->elem[t]);
    for (int k = 1; k <= 6; ++k) {
      a->edge[t][k].Clear();
      if (p->elemedgeassoc[t] && k <= nedge) split_Values(p, t, SYS_EDGE, id, k, &a->edge[t][k]);
    }
    for (int k = 1; k <= 4; ++k) {
      a->face[t][k].Clear();
      if (p->elemfaceassoc[t] && k <= nface) split_Values(p, t, SYS_FACE, id, k, &a->face[t][k]);
    }
  }
}

// Stores values as the first value and the further ones, in the order the
// getters return them (further values read newest first).
void split_Put(vis_Connect* p, int type, int sub, int id, int no, const Buf<int>& v)
{
  if (v.Size() == 0) return;
  if (sub == 0) {
    vis_ConnectSetElemAssoc(p, type, id, v[0]);
    for (size_t i = v.Size() - 1; i >= 1; --i) vis_ConnectAddElemAssoc(p, type, id, v[i]);
  } else {
    vis_ConnectSetElemEntAssoc(p, type, sub, id, no, v[0]);
    for (size_t i = v.Size() - 1; i >= 1; --i)
      vis_ConnectAddElemEntAssoc(p, type, sub, id, no, v[i]);
  }
}

// Edge (sub 2) or face (sub 3) values of element id through a map: entity k
// gets the gathered values of parent entity map[k - 1]; with clear, every
// entity first reads the single value 0.
void split_PutMapped(vis_Connect* p, const SplitAssoc& a, int id, int sub, int n, const int* map,
                     bool clear)
{
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    if (!(sub == SYS_EDGE ? p->elemedgeassoc[t] : p->elemfaceassoc[t])) continue;
    for (int k = 1; k <= n; ++k) {
      if (clear) {
        vis_ConnectSetElemEntAssoc(p, t, sub, id, k, 0);
        vis_ConnectDelElemEntAssoc(p, t, sub, id, k);
      }
      const int m = map ? map[k - 1] : k;
      if (m > 0) split_Put(p, t, sub, id, k, sub == SYS_EDGE ? a.edge[t][m] : a.face[t][m]);
    }
  }
}

struct SplitPiece {
  int nodes[10];
  const int* emap;  // null: identity
  const int* fmap;
};

// Replaces element id by the pieces: the first keeps the number (its
// topology set again when retopo), the others are appended with the
// parent's topology and associations; then the parent's own edge and face
// values are rewritten through its maps when rewrite is set.
void split_Apply(vis_Connect* p, int id, const SplitPiece* pieces, int count, bool retopo,
                 bool rewrite)
{
  int shape, maxi, maxj, maxk, nedge = 0, nface = 0;
  vis_ConnectTopology(p, id, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNum(p, SYS_EDGE, id, &nedge);
  vis_ConnectElemNum(p, SYS_FACE, id, &nface);
  static thread_local SplitAssoc a;
  split_Gather(p, id, nedge, nface, &a);
  if (retopo) vis_ConnectSetTopology(p, id, shape, maxi, maxj, maxk);
  vis_ConnectSetElemNode(p, id, pieces[0].nodes);
  for (int i = 1; i < count; ++i) {
    int e = 0;
    vis_ConnectNumber(p, SYS_ELEM, &e);
    ++e;
    vis_ConnectSetTopology(p, e, shape, maxi, maxj, maxk);
    for (int t = 0; t < VIS_NUMASSOC; ++t)
      if (p->elemassoc[t]) split_Put(p, t, 0, e, 0, a.elem[t]);
    vis_ConnectSetElemNode(p, e, pieces[i].nodes);
    split_PutMapped(p, a, e, SYS_EDGE, nedge, pieces[i].emap, false);
    split_PutMapped(p, a, e, SYS_FACE, nface, pieces[i].fmap, false);
  }
  if (rewrite) {
    split_PutMapped(p, a, id, SYS_EDGE, nedge, pieces[0].emap, true);
    split_PutMapped(p, a, id, SYS_FACE, nface, pieces[0].fmap, true);
  }
}

void split_Coords(vis_Connect* p, int id, double* x)
{
  vis_ConnectCoordsdv(p, 1, &id, x);
}

int split_NewNode(vis_Connect* p, const double* x)
{
  int n = 0;
  vis_ConnectNumber(p, SYS_NODE, &n);
  vis_ConnectSetCoordsdv(p, ++n, x);
  return n;
}

// The points of the parabola through a (natural -1), m (0) and b (+1) at
// -1/2 and +1/2.
void split_Parabola(vis_Connect* p, int a, int m, int b, double* lo, double* hi)
{
  double xa[3], xm[3], xb[3];
  split_Coords(p, a, xa);
  split_Coords(p, m, xm);
  split_Coords(p, b, xb);
  for (int k = 0; k < 3; ++k) {
    lo[k] = 0.375 * xa[k] + 0.75 * xm[k] - 0.125 * xb[k];
    hi[k] = -0.125 * xa[k] + 0.75 * xm[k] + 0.375 * xb[k];
  }
}

// The elements sharing edge (sub 2) or face (sub 3) no of id, with their own
// numbers of it; only while the adjacency exists.
int split_Neighbours(vis_Connect* p, int sub, int id, int no, int* elems, int* nos)
{
  if (!vis_connect::HasAdjacency(p)) return 0;
  int num = 0;
  vis_ConnectElemAdjNo(p, sub, id, no, &num, elems, nos);
  return num;
}

// Tetrahedron face and edge tables: corner triples of the pieces and their
// edge and face maps.
const int kSplitTetFace[4][3][3] = {{{0, 2, 3}, {1, 0, 3}, {2, 1, 3}},
                                    {{0, 1, 2}, {3, 0, 2}, {1, 3, 2}},
                                    {{3, 2, 1}, {0, 3, 1}, {2, 0, 1}},
                                    {{2, 3, 0}, {3, 1, 0}, {1, 2, 0}}};
const int kSplitTetFaceEdge[4][3][6] = {
    {{3, 6, 4, 0, 0, 0}, {1, 4, 5, 0, 0, 0}, {2, 5, 6, 0, 0, 0}},
    {{1, 2, 3, 0, 0, 0}, {4, 3, 6, 0, 0, 0}, {5, 6, 2, 0, 0, 0}},
    {{6, 2, 5, 0, 0, 0}, {4, 5, 1, 0, 0, 0}, {3, 1, 2, 0, 0, 0}},
    {{6, 4, 3, 0, 0, 0}, {5, 1, 4, 0, 0, 0}, {2, 3, 1, 0, 0, 0}}};
const int kSplitTetFaceFace[4][3][4] = {{{3, 1, 0, 0}, {2, 1, 0, 0}, {4, 1, 0, 0}},
                                        {{1, 2, 0, 0}, {3, 2, 0, 0}, {4, 2, 0, 0}},
                                        {{4, 3, 0, 0}, {2, 3, 0, 0}, {1, 3, 0, 0}},
                                        {{3, 4, 0, 0}, {2, 4, 0, 0}, {1, 4, 0, 0}}};
const int kSplitTetEdge[6][2][3] = {{{0, 2, 3}, {1, 3, 2}}, {{2, 3, 0}, {1, 0, 3}},
                                    {{0, 3, 1}, {2, 1, 3}}, {{0, 1, 2}, {3, 2, 1}},
                                    {{1, 2, 0}, {3, 0, 2}}, {{2, 0, 1}, {3, 1, 0}}};
const int kSplitTetEdgeEdge[6][2][6] = {
    {{3, 6, 4, 1, 0, 0}, {5, 6, 2, 1, 0, 0}}, {{6, 4, 3, 2, 0, 0}, {1, 4, 5, 2, 0, 0}},
    {{4, 5, 1, 3, 0, 0}, {2, 5, 6, 3, 0, 0}}, {{1, 2, 3, 4, 0, 0}, {6, 2, 5, 4, 0, 0}},
    {{2, 3, 1, 5, 0, 0}, {4, 3, 6, 5, 0, 0}}, {{3, 1, 2, 6, 0, 0}, {5, 1, 4, 6, 0, 0}}};
const int kSplitTetEdgeFace[6][2][4] = {{{3, 1, 2, 0}, {4, 2, 1, 0}}, {{3, 4, 1, 0}, {2, 1, 4, 0}},
                                        {{2, 3, 1, 0}, {4, 1, 3, 0}}, {{1, 2, 3, 0}, {4, 3, 2, 0}},
                                        {{1, 4, 2, 0}, {3, 2, 4, 0}}, {{1, 3, 4, 0}, {2, 4, 3, 0}}};
const int kSplitTriEdge[3][2][3] = {
    {{2, 0, 1}, {3, 1, 0}}, {{3, 0, 2}, {1, 2, 0}}, {{1, 0, 3}, {2, 3, 0}}};
const int kSplitIdentity[6] = {1, 2, 3, 4, 5, 6};
// Position of the mid-side node between two corners of a ten-node
// tetrahedron.
const int kSplitTetMid[4][4] = {{-1, 4, 6, 7}, {4, -1, 5, 8}, {6, 5, -1, 9}, {7, 8, 9, -1}};

// Whether element e is of the shape and of the same order (linear or
// quadratic) as the element being split.
bool split_SameOrder(vis_Connect* p, int e, int shape, bool quadratic)
{
  int s, maxi, maxj, maxk;
  vis_ConnectTopology(p, e, &s, &maxi, &maxj, &maxk);
  return s == shape && maxj == 0 && (quadratic ? maxi == 3 : maxi <= 2);
}

// New node at the straight midpoint of nodes a and b.
int split_Midpoint(vis_Connect* p, int a, int b)
{
  double xa[3], xb[3], m[3];
  split_Coords(p, a, xa);
  split_Coords(p, b, xb);
  for (int k = 0; k < 3; ++k) m[k] = 0.5 * (xa[k] + xb[k]);
  return split_NewNode(p, m);
}

// New node at the point that a six-node triangle's shape functions map from
// natural coordinates (r, s).
int split_TriPoint(vis_Connect* p, const int* v, double r, double s)
{
  const double t = 1 - r - s;
  const double w[6] = {t * (2 * t - 1), r * (2 * r - 1), s * (2 * s - 1),
                       4 * r * t,       4 * r * s,       4 * s * t};
  double x[3] = {0, 0, 0}, y[3];
  for (int i = 0; i < 6; ++i) {
    split_Coords(p, v[i], y);
    for (int k = 0; k < 3; ++k) x[k] += w[i] * y[k];
  }
  return split_NewNode(p, x);
}

// Moves the mid node em of the split edge (e0, em, e1) onto the parabola
// through e0, nid and e1 at -1/2 and answers the new node at +1/2.
int split_EdgeGeometry(vis_Connect* p, int e0, int em, int e1, int nid)
{
  double lo[3], hi[3];
  split_Parabola(p, e0, nid, e1, lo, hi);
  vis_ConnectSetCoordsdv(p, em, lo);
  return split_NewNode(p, hi);
}

// Mid-side nodes between nid and the corners around a split tetrahedron
// edge, shared by every element there.
struct SplitMidList {
  int corner[kConnectAdjMax];
  int mid[kConnectAdjMax];
  int count = 0;
  int Get(vis_Connect* p, int c, int nid)
  {
    for (int i = 0; i < count; ++i)
      if (corner[i] == c) return mid[i];
    const int m = split_Midpoint(p, c, nid);
    if (count < kConnectAdjMax) corner[count] = c, mid[count] = m, ++count;
    return m;
  }
};

}  // namespace

void vis_ConnectSplitElem(vis_Connect* p, int type, int id, int no, int nid)
{
  const char* fn = "vis_ConnectSplitElem";
  using vis_connect::Fail;
  int numelem = 0, numnode = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  if (id < 1 || id > numelem) return Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  if (nid < 1 || nid > numnode) return Fail(p, fn, SYS_ERROR_VALUE, "nid= %d", nid);
  int shape, maxi, maxj, maxk, n = 0;
  vis_ConnectTopology(p, id, &shape, &maxi, &maxj, &maxk);
  if (maxi > 3 || maxj != 0 || (shape != 1 && shape != 2 && shape != 4))
    return Fail(p, fn, SYS_ERROR_OPERATION, "Only serendipity simplex elements allowed, shape= %d",
                shape);
  const bool quadratic = maxi == 3;
  int v[10] = {0};
  vis_ConnectElemNode(p, id, &n, v);

  SplitPiece pc[4];
  if (shape == 1) {
    if (quadratic) {
      double lo[3], hi[3];
      split_Parabola(p, v[0], nid, v[2], lo, hi);
      vis_ConnectSetCoordsdv(p, v[1], lo);
      const int m = split_NewNode(p, hi);
      pc[0] = {{v[0], v[1], nid}, nullptr, nullptr};
      pc[1] = {{nid, m, v[2]}, kSplitIdentity, kSplitIdentity};
    } else {
      pc[0] = {{v[0], nid}, nullptr, nullptr};
      pc[1] = {{nid, v[1]}, kSplitIdentity, kSplitIdentity};
    }
    return split_Apply(p, id, pc, 2, quadratic, false);
  }
  if (type != 2 && type != 3 && type != 4) return;

  if (shape == 2 && type != 2) {
    static const int e1[3] = {1, 0, 0}, e2[3] = {2, 0, 0}, e3[3] = {3, 0, 0};
    if (quadratic) {
      // The new mid-side nodes sit halfway between the centroid and the
      // corners in the parameter plane, wherever nid lies.
      const int m1 = split_TriPoint(p, v, 1.0 / 6, 1.0 / 6);
      const int m2 = split_TriPoint(p, v, 2.0 / 3, 1.0 / 6);
      const int m3 = split_TriPoint(p, v, 1.0 / 6, 2.0 / 3);
      pc[0] = {{v[0], v[1], nid, v[3], m2, m1}, e1, kSplitIdentity};
      pc[1] = {{v[1], v[2], nid, v[4], m3, m2}, e2, kSplitIdentity};
      pc[2] = {{v[2], v[0], nid, v[5], m1, m3}, e3, kSplitIdentity};
    } else {
      pc[0] = {{v[0], v[1], nid}, e1, kSplitIdentity};
      pc[1] = {{v[1], v[2], nid}, e2, kSplitIdentity};
      pc[2] = {{v[2], v[0], nid}, e3, kSplitIdentity};
    }
    return split_Apply(p, id, pc, 3, false, true);
  }
  if (shape == 4 && type == 4) {
    static const int em[4][6] = {
        {1, 2, 3, 0, 0, 0}, {3, 6, 4, 0, 0, 0}, {4, 5, 1, 0, 0, 0}, {5, 6, 2, 0, 0, 0}};
    static const int fm[4][4] = {{1, 0, 0, 0}, {3, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 0, 0}};
    if (quadratic) {
      int q[4];
      for (int c = 0; c < 4; ++c) q[c] = split_Midpoint(p, nid, v[c]);
      pc[0] = {{v[0], v[1], v[2], nid, v[4], v[5], v[6], q[0], q[1], q[2]}, em[0], fm[0]};
      pc[1] = {{v[0], v[2], v[3], nid, v[6], v[9], v[7], q[0], q[2], q[3]}, em[1], fm[1]};
      pc[2] = {{v[0], v[3], v[1], nid, v[7], v[8], v[4], q[0], q[3], q[1]}, em[2], fm[2]};
      pc[3] = {{v[1], v[3], v[2], nid, v[8], v[9], v[5], q[1], q[3], q[2]}, em[3], fm[3]};
    } else {
      pc[0] = {{v[0], v[1], v[2], nid}, em[0], fm[0]};
      pc[1] = {{v[0], v[2], v[3], nid}, em[1], fm[1]};
      pc[2] = {{v[0], v[3], v[1], nid}, em[2], fm[2]};
      pc[3] = {{v[1], v[3], v[2], nid}, em[3], fm[3]};
    }
    return split_Apply(p, id, pc, 4, true, true);
  }

  // Edge or face splits: element id first, then every element sharing the
  // entity, each with its own number of it, found before anything changes.
  // A quadratic triangle edge takes the neighbours first and element id last.
  int elems[kConnectAdjMax + 1], nos[kConnectAdjMax + 1];
  const int sub = type;
  int count = split_Neighbours(p, sub, id, no, elems + 1, nos + 1);
  elems[0] = id, nos[0] = no;
  ++count;
  if (quadratic && shape == 2) {
    for (int q = 0; q + 1 < count; ++q) elems[q] = elems[q + 1], nos[q] = nos[q + 1];
    elems[count - 1] = id, nos[count - 1] = no;
  }

  // Quadratic geometry shared by all elements of the split: the split edge's
  // halves (em moved, M new) or the face's mid-side nodes towards nid.
  int e0 = 0, em = 0, bigm = 0, face[3] = {0, 0, 0}, facemid[3] = {0, 0, 0};
  if (quadratic && sub == 2) {
    // Corners of each edge of the triangle and of the tetrahedron.
    static const int triedge[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    static const int tetedge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    if (no < 1 || no > (shape == 2 ? 3 : 6)) return;
    const int* ends = shape == 2 ? triedge[no - 1] : tetedge[no - 1];
    e0 = v[ends[0]];
    em = v[shape == 2 ? 2 + no : 3 + no];
    bigm = split_EdgeGeometry(p, e0, em, v[ends[1]], nid);
  } else if (quadratic && sub == 3) {
    if (no < 1 || no > 4) return;
    int corn[16] = {0}, nc = 0;
    vis_ConnectElemCorn(p, SYS_FACE, id, no, &nc, corn);
    if (nc != 3) return;
    for (int k = 0; k < 3; ++k) {
      face[k] = v[corn[k] - 1];
      facemid[k] = split_Midpoint(p, nid, face[k]);
    }
  }
  static thread_local SplitMidList around;
  around.count = 0;

  for (int q = 0; q < count; ++q) {
    const int e = elems[q], local = nos[q];
    if (!split_SameOrder(p, e, shape, quadratic)) continue;
    int w[10] = {0}, m = 0;
    vis_ConnectElemNode(p, e, &m, w);
    if (shape == 2) {
      if (local < 1 || local > 3) continue;
      const int i = local - 1, j = local % 3, k = (local + 1) % 3;
      if (quadratic) {
        const int o = split_Midpoint(p, nid, w[k]);
        const int hj = w[i] == e0 ? bigm : em;
        const int hi = w[i] == e0 ? em : bigm;
        pc[0] = {{w[j], w[k], nid, w[3 + j], o, hj}, kSplitTriEdge[i][0], kSplitIdentity};
        pc[1] = {{w[k], w[i], nid, w[3 + k], hi, o}, kSplitTriEdge[i][1], kSplitIdentity};
        split_Apply(p, e, pc, 2, true, true);
      } else {
        pc[0] = {{w[j], w[k], nid}, kSplitTriEdge[i][0], kSplitIdentity};
        pc[1] = {{w[k], w[i], nid}, kSplitTriEdge[i][1], kSplitIdentity};
        split_Apply(p, e, pc, 2, false, true);
      }
    } else if (sub == 3) {
      if (local < 1 || local > 4) continue;
      int apex = 0;  // mid-side node towards the corner off the face
      for (int r = 0; r < 3; ++r) {
        const int* c = kSplitTetFace[local - 1][r];
        pc[r] = {{w[c[0]], w[c[1]], w[c[2]], nid},
                 kSplitTetFaceEdge[local - 1][r],
                 kSplitTetFaceFace[local - 1][r]};
        if (!quadratic) continue;
        // Mid-side positions of the piece's edges r0-r1, r1-r2, r2-r0.
        for (int x = 0; x < 3; ++x) pc[r].nodes[4 + x] = w[kSplitTetMid[c[x]][c[(x + 1) % 3]]];
        for (int x = 0; x < 3; ++x) {
          const int corner = w[c[x]];
          int mid = 0;
          for (int f = 0; f < 3; ++f)
            if (face[f] == corner) mid = facemid[f];
          if (mid == 0) {
            if (apex == 0) apex = split_Midpoint(p, nid, corner);
            mid = apex;
          }
          pc[r].nodes[7 + x] = mid;
        }
      }
      split_Apply(p, e, pc, 3, true, true);
    } else {
      if (local < 1 || local > 6) continue;
      for (int r = 0; r < 2; ++r) {
        const int* c = kSplitTetEdge[local - 1][r];
        pc[r] = {{w[c[0]], w[c[1]], w[c[2]], nid},
                 kSplitTetEdgeEdge[local - 1][r],
                 kSplitTetEdgeFace[local - 1][r]};
        if (!quadratic) continue;
        for (int x = 0; x < 3; ++x) pc[r].nodes[4 + x] = w[kSplitTetMid[c[x]][c[(x + 1) % 3]]];
        pc[r].nodes[7] = w[c[0]] == e0 ? w[3 + local] : bigm;
        pc[r].nodes[8] = around.Get(p, w[c[1]], nid);
        pc[r].nodes[9] = around.Get(p, w[c[2]], nid);
      }
      split_Apply(p, e, pc, 2, true, true);
    }
  }
}

void vis_ConnectSizeElemdv(vis_Connect* p, int type, int id, int no, double* size)
{
  const char* fn = "vis_ConnectSizeElemdv";
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  if (id < 1 || id > numelem) return vis_connect::Fail(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  int shape, maxi, maxj, maxk;
  vis_ConnectTopology(p, id, &shape, &maxi, &maxj, &maxk);
  if (maxi > 2 || shape < 1 || shape > 4)
    return vis_connect::Fail(p, fn, SYS_ERROR_OPERATION, "Only simplex elements allowed, shape= %d",
                             shape);
  int n = 0, nodes[8], pos[8];
  if (type == 4 || (shape == 1 && type == 2)) {
    vis_ConnectElemNode(p, id, &n, nodes);
  } else if ((type == 2 || type == 3) && shape >= 2) {
    if (type == 3 && shape != 4) {
      vis_ConnectElemNode(p, id, &n, nodes);
    } else {
      int all[8], m = 0;
      vis_ConnectElemNode(p, id, &m, all);
      vis_ConnectElemCnn(p, type, id, no, &n, pos);
      if (n < 2 || n > 4) return;
      for (int i = 0; i < n; ++i) nodes[i] = all[pos[i] - 1];
    }
  } else {
    return;
  }
  double x[24];
  if (n < 2 || n > 8) return;
  vis_ConnectCoordsdv(p, n, nodes, x);
  double u[3], w[3], c[3];
  auto sub = [&](int a, int b, double* r) {
    for (int k = 0; k < 3; ++k) r[k] = x[3 * a + k] - x[3 * b + k];
  };
  if (n == 2) {
    sub(1, 0, u);
    *size = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  } else if (shape == 4 && type == 4) {
    // Signed: an inverted tetrahedron has a negative volume.
    sub(1, 0, u);
    sub(2, 0, w);
    vis_vec3::Cross(u, w, c);
    double d[3];
    sub(3, 0, d);
    *size = (c[0] * d[0] + c[1] * d[1] + c[2] * d[2]) / 6;
  } else {
    // triangles and quadrilaterals, a tetrahedron's faces
    vis_FaceAreadv(n, x, size);
  }
}
