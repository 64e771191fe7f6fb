// Group parameters of a vis_Connect and the element and node group
// operations: selections by association, shape, box, stride and node
// membership, orientation checks and cell sampling.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_ElemTang.h"
#include "vis/vis_Group.h"
#include "vis/vis_PointSet.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_ADTree.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Pred.h"

#include <cmath>
#include <cstring>

using namespace vis_connect;

namespace vis_connect {

// Clearing the whole block also clears the groupwork pointer, so on a block that already owns
// scratch GroupFree has to run first or that memory is lost.
void GroupDefaults(vis_Connect* p)
{
  vis_ConnectGroupParam& g = p->group;
  std::memset(&g, 0, sizeof g);
  g.featangle = 30.0f;
  // The cosine belonging to featangle, kept beside it because the feature test compares dot
  // products. This is cos 30 to three digits; vis_ConnectSetGroupParamf computes it in double
  // precision, so setting 30 there stores about 0.866025.
  g.featcos = 0.866f;
  // Stepping by 5 hits entries 0, 5, 10 and 15, the diagonal, which gives the identity matrix.
  for (int i = 0; i < 16; i += 5) g.viewmatrix[i] = 1.0f;
  g.groupbox[3] = g.groupbox[4] = g.groupbox[5] = 1.0f;
  // With step 1 and first 1 the stride test (e - 1) % 1 + 1 == 1 holds for every entity, so the
  // default stride leaves nothing out.
  g.nthstep = g.nthfirst = 1;
  g.groupcount = 1;
  g.curvtol = 1.0f;
  g.cellsize = 1.0f;
  g.curvmode = 1;
  g.featnonman = 1;
}

// Pointer and size are reset together: GroupWork trusts the size when deciding whether the buffer
// is large enough.
void GroupFree(vis_Connect* p)
{
  vsy_Free(p->group.groupwork);
  p->group.groupwork = nullptr;
  p->group.groupworksize = 0;
}

// Without a VIS_FEATYPE association on the nodes every node counts as live; once there is one, a
// node whose value is zero is left out.
bool NodeLive(vis_Connect* p, int node)
{
  int any = 0;
  vis_ConnectAnyNodeAssoc(p, VIS_FEATYPE, &any);
  return !any || NodeAssocValue(p, VIS_FEATYPE, node) != 0;
}

// Unlisted numbers, negative ones included, come back as 0 just like shape 0. A caller that needs
// real point elements must test the sign itself, as operation 2 of vis_ConnectNodeGroup does.
int ShapeDim(int shape)
{
  switch (shape) {
    case 1:
      return 1;
    case 2:
    case 3:
    case 8:
      return 2;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
      return 3;
    default:
      return 0;
  }
}

// A null group fits anything, since it stands for no restriction. A negative child accepts
// whatever child type the group has, while child 0 demands none: an element group with face flags
// passes with -1 and fails with 0.
bool GroupFits(vis_Group* g, int nument, int parent, int child)
{
  if (!g) return true;
  int n = 0, pt = 0, ct = 0;
  vis_GroupInq(g, &n, &pt, &ct);
  // A child type equal to the parent type means the group has no separate children, so it is
  // treated as 0.
  if (ct == pt) ct = 0;
  return n == nument && pt == parent && (child < 0 || ct == child);
}

// Membership of a 1-based element number; a null group contains everything and a number out of
// range is not a member. In a group with face or edge children, an element is in as soon as one of
// its children is flagged.
bool ElemIn(vis_Group* g, int elem)
{
  if (!g) return true;
  int n = 0, pt = 0, ct = 0;
  vis_GroupInq(g, &n, &pt, &ct);
  if (elem < 1 || elem > n) return false;
  if (ct == 0 || ct == pt) {
    int v = 0;
    vis_GroupGetIndex(g, elem, &v);
    return v != 0;
  }
  int count = 0, last = 0;
  vis_GroupNumEntFlag(g, elem, &count, &last);
  return count > 0;
}

// Unlike ElemIn this reads the entry directly and ignores child flags, so the group should already
// have passed a GroupFits check for nodes.
bool NodeInGroup(vis_Group* g, int node)
{
  if (!g) return true;
  int v = 0, n = 0, pt = 0, ct = 0;
  vis_GroupInq(g, &n, &pt, &ct);
  if (node < 1 || node > n) return false;
  vis_GroupGetIndex(g, node, &v);
  return v != 0;
}

}  // namespace vis_connect

namespace vis_connectgroup_file {

// The helpers report under these names too, so an error names the entry point the caller used and
// not the helper.
constexpr const char* kElemFn = "vis_ConnectElemGroup";
constexpr const char* kNodeFn = "vis_ConnectNodeGroup";
// Sampling grids above this many cells are refused: the grid is a dense
// array sized from a user cell size.
constexpr long long kConnectGroupCellLimit = 1LL << 26;

// A vsy_Malloc'd array that frees itself.
template <typename T>
struct GroupBuf {
  T* a = nullptr;
  // At least one entry is requested even for n of zero or less, so a null a means that the
  // allocation failed. Callers must test a before indexing. The memory is raw and no constructors
  // run, so T has to be a plain type.
  explicit GroupBuf(long long n, bool zero = true)
  {
    a = static_cast<T*>(vsy_Malloc(sizeof(T) * size_t(n > 0 ? n : 1)));
    if (a && zero) std::memset(a, 0, sizeof(T) * size_t(n > 0 ? n : 1));
  }
  ~GroupBuf() { vsy_Free(a); }
  // A copy would share the pointer and both destructors would free it.
  GroupBuf(const GroupBuf&) = delete;
  GroupBuf& operator=(const GroupBuf&) = delete;
  T& operator[](long long i) { return a[i]; }
};

// Scratch for one element's coordinates (3 x maxelemnode floats).
bool GroupWork(vis_Connect* p, const char* fn)
{
  // The buffer belongs to p and is reused between calls; it grows when the largest element has
  // outgrown it. On failure the stored pointer and size stay unchanged.
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  if (m < 1) m = 1;
  if (p->group.groupwork && p->group.groupworksize >= m) return true;
  float* w = static_cast<float*>(vsy_Realloc(p->group.groupwork, sizeof(float) * 3 * size_t(m)));
  if (!w) {
    Fail(p, fn, SYS_ERROR_MEMORY, "Malloc groupwork");
    return false;
  }
  p->group.groupwork = w;
  p->group.groupworksize = m;
  return true;
}

// The element's nodes into buf (MaxElemNode entries); the count.
int Nodes(vis_Connect* p, int e, int* buf)
{
  int n = 0;
  vis_ConnectElemNode(p, e, &n, buf);
  return n;
}

// The coordinates pass through p->group.groupwork, so GroupWork must have succeeded first. buf is
// overwritten with the nodes of e. An element without nodes gives false and leaves c unset.
bool Centroid(vis_Connect* p, int e, int* buf, float c[3])
{
  const int n = Nodes(p, e, buf);
  if (n < 1) return false;
  vis_ConnectCoords(p, n, buf, p->group.groupwork);
  vis_PointsCentroid(n, p->group.groupwork, c);
  return true;
}

// Squared distance summed in double precision and rounded to single.
float CellDist(const float c[3], const double centre[3])
{
  // The rounding to single lets distances that differ only in the last double digits compare
  // equal, so that the index decides between them.
  double d = 0.0;
  for (int k = 0; k < 3; ++k) d += (c[k] - centre[k]) * (c[k] - centre[k]);
  return float(d);
}

// One entity per cell of a grid of cubes of edge cellsize over the extent:
// the one nearest the cell centre, lower index on a tie.
struct CellGrid {
  double lo[3] = {0, 0, 0};
  double h = 1.0;
  int n[3] = {0, 0, 0};
  // Holds the entity kept for each cell; 0 marks an empty cell, which works because entity numbers
  // start at 1.
  int* cells = nullptr;
  ~CellGrid() { vsy_Free(cells); }
  // False after reporting (or when there is nothing to sample, ok true).
  bool Make(vis_Connect* p, const char* fn, const double ext[6], bool* empty)
  {
    h = p->group.cellsize;
    *empty = false;
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(h > 0.0)) {
      Fail(p, fn, SYS_ERROR_VALUE, "cellsize= %g", h);
      return false;
    }
    long long total = 1;
    for (int k = 0; k < 3; ++k) {
      lo[k] = ext[k];
      const double span = (ext[k + 3] - ext[k]) / h;
      // Tested while still a double: a tiny cell size can give a span that does not fit an int,
      // and the negation also catches NaN.
      if (!(span < double(kConnectGroupCellLimit))) {
        Fail(p, fn, SYS_ERROR_VALUE, "cellsize= %g", h);
        return false;
      }
      // A span of 2.5 gives 3 cells and a flat direction with span 0 gives 1. A span of exactly 2
      // also gives 3, so a point on the upper bound has a cell of its own.
      n[k] = 1 + int(span);
      total *= n[k];
      // Checked after each factor. Both the running total and the next count are at most 2^26, so
      // the product stays within 2^52 and cannot overflow before it is tested.
      if (total > kConnectGroupCellLimit) {
        Fail(p, fn, SYS_ERROR_VALUE, "cellsize= %g", h);
        return false;
      }
    }
    cells = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(total)));
    if (!cells) {
      Fail(p, fn, SYS_ERROR_MEMORY, "Malloc cells");
      return false;
    }
    std::memset(cells, 0, sizeof(int) * size_t(total));
    return true;
  }
  // Returns the index of the cell holding c, with x running fastest, and writes the centre of that
  // cell. With lo 0, edge 1 and 3 cells, a coordinate of 1.7 falls in cell 1, whose centre is 1.5.
  long long Cell(const float c[3], double centre[3]) const
  {
    int ijk[3];
    for (int k = 0; k < 3; ++k) {
      const double t = (c[k] - lo[k]) / h;
      // Clamping to the first and last cell keeps the index inside the array when a coordinate
      // lies slightly outside the extent through rounding.
      ijk[k] = t <= 0.0 ? 0 : (t >= n[k] - 1 ? n[k] - 1 : int(t));
      centre[k] = lo[k] + (ijk[k] + 0.5) * h;
    }
    return ijk[0] + (long long)n[0] * (ijk[1] + (long long)n[1] * ijk[2]);
  }
};

// Elements of the ingroup whose orientation is opposite to the first element
// of their edge-connected surface component.
void Orientation(vis_Connect* p, vis_Group* in, vis_Group* out)
{
  int maxadj = 0;
  vis_ConnectMaxNodeElem(p, &maxadj);
  if (!HasAdjacency(p)) return;
  const int ne = p->numelem;
  // Elements are numbered from 1, hence the extra entry. The stack cannot overflow because comp is
  // set before an element is pushed, so each one is pushed at most once.
  GroupBuf<int> comp(ne + 1), stack(ne + 1), adj(maxadj + 1), adj2(maxadj + 1);
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  GroupBuf<int> n1(m + 1, false), n2(m + 1, false);
  if (!comp.a || !stack.a || !adj.a || !adj2.a || !n1.a || !n2.a)
    return Fail(p, kElemFn, SYS_ERROR_MEMORY, "Malloc work");
  int counter = 0;
  for (int e = 1; e <= ne; ++e) {
    int shape, maxi, maxj, maxk, nn = 0;
    vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(p, e, &nn);
    // Seeds are taken in rising order, so the lowest numbered unvisited surface element sets the
    // reference orientation of its component.
    if (nn == 0 || (shape != 2 && shape != 3) || comp[e] != 0 || !ElemIn(in, e)) continue;
    comp[e] = ++counter;
    int top = 0;
    stack[top++] = e;
    while (top > 0) {
      const int E = stack[--top], s = comp[E];
      int nedge = 0;
      vis_ConnectElemNum(p, SYS_EDGE, E, &nedge);
      for (int i = 1; i <= nedge; ++i) {
        int na = 0;
        vis_ConnectElemAdj(p, SYS_EDGE, E, i, &na, adj.a);
        // Orientation is passed on across edges with exactly one neighbour. Where three or more
        // elements meet, no single neighbour can be compared, so the fill stops at that edge.
        if (na != 1 || comp[adj[0]] != 0) continue;
        const int N = adj[0];
        int nedge2 = 0;
        vis_ConnectElemNum(p, SYS_EDGE, N, &nedge2);
        for (int j = 1; j <= nedge2; ++j) {
          int nb = 0;
          vis_ConnectElemAdj(p, SYS_EDGE, N, j, &nb, adj2.a);
          // Looks for the edge of N that leads back to E, so that both descriptions of the same
          // edge can be compared.
          if (nb != 1 || adj2[0] != E) continue;
          int c1 = 0, c2 = 0;
          vis_ConnectElemCon(p, SYS_EDGE, E, i, &c1, n1.a);
          vis_ConnectElemCon(p, SYS_EDGE, N, j, &c2, n2.a);
          // Consistently oriented neighbours run along their common edge in opposite directions.
          // Triangles 1 2 3 and 3 2 4 agree, as one has 2 to 3 and the other 3 to 2; 1 2 3 and 2 3
          // 4 both have 2 to 3 and are therefore opposite.
          const bool same = c1 > 0 && c2 > 0 && n1[0] == n2[0] && n1[c1 - 1] == n2[c2 - 1];
          // The sign is relative to E, not to the seed: if E is itself reversed (s is -1) and N is
          // opposite to E, N gets +1 and agrees with the seed.
          comp[N] = same ? -s : s;
          if (comp[N] < 0) vis_GroupSetIndex(out, N, 1);
          stack[top++] = N;
          break;
        }
      }
    }
  }
}

void ElemSample(vis_Connect* p, vis_Group* in, vis_Group* out)
{
  double ext[6];
  bool any = false;
  // The extent is needed to lay out the grid, so a mesh without a live node is left before asking
  // for it.
  for (int v = 1; v <= p->numnode && !any; ++v) any = NodeLive(p, v);
  if (!any) return;
  vis_ConnectExtentdv(p, nullptr, ext);
  CellGrid grid;
  bool empty = false;
  if (!grid.Make(p, kElemFn, ext, &empty)) return;
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  GroupBuf<int> buf(m + 1, false);
  if (!buf.a) return Fail(p, kElemFn, SYS_ERROR_MEMORY, "Malloc work");
  for (int e = 1; e <= p->numelem; ++e) {
    float c[3];
    // Centroid is false for an element without nodes, which has no position to sample.
    if (!ElemIn(in, e) || !Centroid(p, e, buf.a, c)) continue;
    double centre[3];
    const long long cell = grid.Cell(c, centre);
    const int kept = grid.cells[cell];
    if (kept == 0) {
      grid.cells[cell] = e;
      vis_GroupSetIndex(out, e, 1);
      continue;
    }
    float ck[3];
    // The grid stores numbers but no distances, so the centroid of the kept element is worked out
    // again. This overwrites buf, which is no longer needed for e.
    Centroid(p, kept, buf.a, ck);
    // The comparison is strict and elements come in rising order, so on a tie the earlier, lower
    // number stays. A kept distance of 0.09 against a new 0.04 makes e take over the cell, and the
    // flag of the old one is withdrawn.
    if (CellDist(ck, centre) > CellDist(c, centre)) {
      vis_GroupSetIndex(out, kept, 0);
      grid.cells[cell] = e;
      vis_GroupSetIndex(out, e, 1);
    }
  }
}

void NodeSample(vis_Connect* p, vis_Group* in, vis_Group* out)
{
  bool any = false;
  // Here the node must also be in the ingroup: if nothing can be sampled there is no reason to
  // build the grid.
  for (int v = 1; v <= p->numnode && !any; ++v) any = NodeLive(p, v) && NodeInGroup(in, v);
  if (!any) return;
  float fext[6];
  // The ingroup is not passed on, so the cell layout does not depend on it and samples of
  // different groups share one grid for the same mesh and cell size.
  vis_ConnectExtent(p, nullptr, fext);
  double ext[6];
  for (int k = 0; k < 6; ++k) ext[k] = fext[k];
  CellGrid grid;
  bool empty = false;
  if (!grid.Make(p, kNodeFn, ext, &empty)) return;
  for (int v = 1; v <= p->numnode; ++v) {
    if (!NodeInGroup(in, v) || !NodeLive(p, v)) continue;
    float c[3];
    vis_ConnectCoords(p, 1, &v, c);
    double centre[3];
    const long long cell = grid.Cell(c, centre);
    const int kept = grid.cells[cell];
    if (kept == 0) {
      grid.cells[cell] = v;
      vis_GroupSetIndex(out, v, 1);
      continue;
    }
    float ck[3];
    int kv = kept;
    vis_ConnectCoords(p, 1, &kv, ck);
    // Same rule as in ElemSample: strictly nearer wins, so the lower node number survives a tie.
    if (CellDist(ck, centre) > CellDist(c, centre)) {
      vis_GroupSetIndex(out, kept, 0);
      grid.cells[cell] = v;
      vis_GroupSetIndex(out, v, 1);
    }
  }
}

// Node ids of the corners of face or edge no of element e into out.
int CornerNodes(vis_Connect* p, int enttype, int e, int no, int* pos, int* list, int* out)
{
  int c = 0, n = 0;
  vis_ConnectElemCorn(p, enttype, e, no, &c, pos);
  vis_ConnectElemNode(p, e, &n, list);
  int k = 0;
  for (int i = 0; i < c; ++i)
    if (pos[i] >= 1 && pos[i] <= n) out[k++] = list[pos[i] - 1];
  return k;
}

// Whether the segment between nodes ends[0] and ends[1] meets a face of
// element C (its triangles; a quadrilateral as two) that shares neither end.
bool SegmentMeets(vis_Connect* p, vsy_Pred* pred, const int ends[2], const double seg[2][3], int C,
                  int* pos, int* list, int* corners)
{
  int nf = 0;
  vis_ConnectElemNum(p, SYS_FACE, C, &nf);
  for (int f = 1; f <= nf; ++f) {
    const int nc = CornerNodes(p, SYS_FACE, C, f, pos, list, corners);
    // Faces with another number of corners are not tested.
    if (nc != 3 && nc != 4) continue;
    bool shared = false;
    // An edge starting at a corner of the face touches it by construction, which would flag
    // ordinary neighbours.
    for (int i = 0; i < nc && !shared; ++i) shared = corners[i] == ends[0] || corners[i] == ends[1];
    if (shared) continue;
    double x[4][3];
    for (int i = 0; i < nc; ++i) vis_ConnectCoordsdv(p, 1, &corners[i], x[i]);
    // A quadrilateral is cut along the diagonal from corner 0 to corner 2. A triangle uses the
    // first row alone.
    const int tris[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (int t = 0; t < (nc == 4 ? 2 : 1); ++t) {
      double tri[3][3];
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) tri[i][k] = x[tris[t][i]][k];
      int kind = 0, location = 0, degenerate = 0;
      vsy_PredSegTriIntersect(pred, tri, seg, &kind, &location, &degenerate);
      if (kind != 0) return true;
    }
  }
  return false;
}

// Elements one of whose edges pierces or touches a face of another element
// (faces sharing a node with the edge do not count).
void Intersecting(vis_Connect* p, vis_Group* in, vis_Group* out)
{
  bool any = false;
  for (int v = 1; v <= p->numnode && !any; ++v) any = NodeLive(p, v);
  if (!any) return;
  double ext[6];
  vis_ConnectExtentdv(p, nullptr, ext);
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  GroupBuf<int> list(m + 1, false), pos(m + 1, false), corners(m + 1, false);
  GroupBuf<double> xyz(3LL * (m + 1), false);
  if (!list.a || !pos.a || !corners.a || !xyz.a)
    return Fail(p, kElemFn, SYS_ERROR_MEMORY, "Malloc work");
  vsy_ADTree* tree = vsy_ADTreeBegin();
  vsy_Pred* pred = vsy_PredBegin();
  if (!tree || !pred) {
    vsy_ADTreeEnd(tree);
    vsy_PredEnd(pred);
    return Fail(p, kElemFn, SYS_ERROR_MEMORY, "Malloc tree");
  }
  vsy_ADTreeDef(tree, 2, p->numelem, ext, ext + 3);
  vsy_DataTableSetParamd(tree, 1, p->tolerance);
  for (int e = 1; e <= p->numelem; ++e) {
    if (!ElemIn(in, e)) continue;
    const int n = Nodes(p, e, list.a);
    // Elements without nodes have no bounds and stay out of the tree.
    if (n == 0) continue;
    vis_ConnectCoordsdv(p, n, list.a, xyz.a);
    vsy_ADTreeInsertBounds(tree, e, n, reinterpret_cast<const double(*)[3]>(xyz.a));
  }
  // Paired with vsy_PredPopFPU after the loops. There is no return in between, and one added there
  // would have to pop and release the tree and pred first.
  vsy_PredPushFPU(pred);
  for (int E = 1; E <= p->numelem; ++E) {
    // Only the node count matters here: CornerNodes and SegmentMeets both overwrite list further
    // down.
    if (!ElemIn(in, E) || Nodes(p, E, list.a) == 0) continue;
    int ne = 0;
    vis_ConnectElemNum(p, SYS_EDGE, E, &ne);
    for (int no = 1; no <= ne; ++no) {
      int ends[2];
      if (CornerNodes(p, SYS_EDGE, E, no, pos.a, list.a, ends) != 2) continue;
      double seg[2][3], lo[3], hi[3];
      vis_ConnectCoordsdv(p, 2, ends, seg[0]);
      // The end points come in either order, so the smaller and larger value are sorted out per
      // axis to get a valid search box.
      for (int k = 0; k < 3; ++k) {
        lo[k] = seg[0][k] < seg[1][k] ? seg[0][k] : seg[1][k];
        hi[k] = seg[0][k] < seg[1][k] ? seg[1][k] : seg[0][k];
      }
      vsy_ADTreeSearchExtent(tree, lo, hi);
      int C = 0;
      // The search hands out one element number at a time; 0 ends it, which no element uses.
      for (vsy_ADTreeNextResult(tree, &C); C; vsy_ADTreeNextResult(tree, &C)) {
        int flagged = 0;
        vis_GroupGetIndex(out, C, &flagged);
        if (C == E || flagged) continue;
        if (SegmentMeets(p, pred, ends, seg, C, pos.a, list.a, corners.a)) {
          vis_GroupSetIndex(out, E, 1);
          vis_GroupSetIndex(out, C, 1);
        }
      }
    }
  }
  vsy_PredPopFPU(pred);
  vsy_PredEnd(pred);
  vsy_ADTreeEnd(tree);
}

// The box is the low corner followed by the high corner, and its boundary counts as inside. A box
// with a low value above its high value contains no ordinary point.
bool InBox(const float* box, const float c[3])
{
  for (int k = 0; k < 3; ++k)
    if (c[k] < box[k] || c[k] > box[k + 3]) return false;
  return true;
}

// Number of elements of the group at a node, stopping above limit.
int ElemsAt(vis_Connect* p, vis_Group* in, int node, int limit)
{
  const int c = NodeElemCount(p, node);
  int count = 0;
  for (int i = 0; i < c && count <= limit; ++i)
    if (ElemIn(in, NodeElemAt(p, node, i))) ++count;
  return count;
}

// Whether every corner of the face or edge (or element) is all its nodes.
bool AllNodesAreCorners(int shape, int maxi, int maxj, int maxk)
{
  if (shape == 8 || shape == 9) return true;
  return maxi <= 2 && (maxj & 0xffff) <= 2 && maxk < 3;
}

// Node operations on the flagged faces (child 3) or edges (child 2).
void NodeFromChildren(vis_Connect* p, int oper, vis_Group* in, int child, vis_Group* out)
{
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  GroupBuf<int> nodes(m + 1, false), pos(m + 1, false), list(m + 1, false);
  if (!nodes.a || !pos.a || !list.a) return Fail(p, kNodeFn, SYS_ERROR_MEMORY, "Malloc work");
  const int ne = p->numelem;
  if (oper == 0 || oper == 28) {
    for (int e = 1; e <= ne; ++e) {
      if (!ElemIn(in, e) || Nodes(p, e, list.a) == 0) continue;
      int count = 0;
      vis_ConnectElemNum(p, child, e, &count);
      for (int no = 1; no <= count; ++no) {
        if (!vis_GroupTestEntFlag(in, e, no)) continue;
        int c = 0;
        int fs = -1, fi = 0, fj = 0;
        vis_ConnectElemTopo(p, child, e, no, &fs, &fi, &fj);
        // Corner positions index list, which Nodes filled for this element above. The other branch
        // gets node numbers directly and needs no lookup.
        if (oper == 28 && !AllNodesAreCorners(fs, fi, fj, 0)) {
          vis_ConnectElemCorn(p, child, e, no, &c, pos.a);
          for (int i = 0; i < c; ++i) vis_GroupSetIndex(out, list[pos[i] - 1], 1);
        } else {
          vis_ConnectElemCon(p, child, e, no, &c, nodes.a);
          for (int i = 0; i < c; ++i) vis_GroupSetIndex(out, nodes[i], 1);
        }
      }
    }
    return;
  }
  // The remaining combinations, operation 3 on faces and operations 2 and 13 on either child,
  // select nothing.
  if (oper != 1 && !(oper == 3 && child == SYS_EDGE)) return;
  for (int v = 1; v <= p->numnode; ++v) {
    if (!NodeLive(p, v)) continue;
    // Up to three flagged children touching v: (element, number).
    int rec[3][2], count = 0;
    const int ce = NodeElemCount(p, v);
    // Three is enough, since operation 3 treats three or more children alike. Operation 1 only
    // asks whether there is exactly one and leaves both loops at the second.
    for (int i = 0; i < ce && count < 3; ++i) {
      const int e = NodeElemAt(p, v, i);
      if (!ElemIn(in, e)) continue;
      int nc = 0;
      vis_ConnectElemNum(p, child, e, &nc);
      for (int no = 1; no <= nc && count < 3; ++no) {
        if (!vis_GroupTestEntFlag(in, e, no)) continue;
        int c = 0;
        vis_ConnectElemCon(p, child, e, no, &c, nodes.a);
        bool hit = false;
        // Operation 1 accepts v anywhere on the child; operation 3 needs v at an end of the edge,
        // because a chain does not stop or turn between the ends of one edge.
        if (oper == 1) {
          for (int k = 0; k < c && !hit; ++k) hit = nodes[k] == v;
        } else {
          hit = c > 0 && (nodes[0] == v || nodes[c - 1] == v);
        }
        if (!hit) continue;
        rec[count][0] = e;
        rec[count][1] = no;
        ++count;
        if (oper == 1 && count == 2) break;
      }
      if (oper == 1 && count == 2) break;
    }
    if (oper == 1) {
      // A node touched by one flagged child lies on the rim of the flagged set.
      if (count == 1) vis_GroupSetIndex(out, v, 1);
      continue;
    }
    if (count == 0) continue;
    // One edge is the end of a chain and three or more form a branch; both are feature nodes
    // whatever the angle.
    if (count != 2) {
      vis_GroupSetIndex(out, v, 1);
      continue;
    }
    // Two edges meet at v: a feature node when the chain turns sharply (or
    // reverses its node order, when the sign counts).
    float t[2][3];
    bool reversed[2];
    for (int k = 0; k < 2; ++k) {
      int c = 0;
      vis_ConnectElemCon(p, SYS_EDGE, rec[k][0], rec[k][1], &c, nodes.a);
      GroupBuf<float> xyz(3LL * c, false), tang(3LL * c, false);
      if (!xyz.a || !tang.a) return Fail(p, kNodeFn, SYS_ERROR_MEMORY, "Malloc work");
      vis_ConnectCoords(p, c, nodes.a, xyz.a);
      vis_ElemLineTang(c == 2 ? 0 : c, xyz.a, tang.a);
      const bool atFirst = nodes[0] == v;
      const int at = atFirst ? 0 : c - 1;
      // Tangents follow the node order of their edge. They are turned so that the first points
      // into v and the second away from it, which makes a straight chain give a dot product of 1.
      // For edges 1 2 and 2 3 at node 2 neither is turned; for 1 2 and 3 2 the second is.
      reversed[k] = k == 0 ? atFirst : !atFirst;
      for (int q = 0; q < 3; ++q) t[k][q] = reversed[k] ? -tang[3 * at + q] : tang[3 * at + q];
    }
    const float d = t[0][0] * t[1][0] + t[0][1] * t[1][1] + t[0][2] * t[1][2];
    // With unit tangents d is the cosine of the turning angle, so a small d is a sharp turn. At
    // the default 0.866 a 90 degree corner (d 0) is marked and a 10 degree bend (d about 0.985) is
    // not. Unequal turn flags mean the two edges run against each other, which counts when
    // featsign is set.
    if (p->group.featcos > d || (p->group.featsign && reversed[0] != reversed[1]))
      vis_GroupSetIndex(out, v, 1);
  }
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

// A refused value is reported and leaves the parameter as it was.
void vis_ConnectSetGroupParami(vis_Connect* p, int type, int iparam)
{
  const char* fn = "vis_ConnectSetGroupParami";
  vis_ConnectGroupParam& g = p->group;
  auto bad = [&](int code) { Fail(p, fn, code, "iparam= %d", iparam); };
  switch (type) {
    case 1:
      if (iparam < 0 || iparam >= VIS_NUMASSOC) return bad(SYS_ERROR_ENUM);
      g.assoctype = iparam;
      return;
    case 2:
      g.assocval = iparam;
      return;
    case 4:
      g.featsign = iparam;
      return;
    case 5:
      if (iparam < 0 || iparam > 9) return bad(SYS_ERROR_ENUM);
      g.groupshape = iparam;
      return;
    case 6:
      if (iparam < 0 || iparam > 3) return bad(SYS_ERROR_VALUE);
      g.groupdim = iparam;
      return;
    case 10:
      if (iparam < 1) return bad(SYS_ERROR_VALUE);
      g.nthstep = iparam;
      return;
    case 11:
      // Checked against the current step, so set the step first. After lowering the step, set this
      // again: with step 3 the stride test yields 1 to 3, and a first of 4 left from before would
      // match nothing.
      if (iparam < 1 || iparam > g.nthstep) return bad(SYS_ERROR_VALUE);
      g.nthfirst = iparam;
      return;
    case 14:
      if (iparam < 0) return bad(SYS_ERROR_VALUE);
      g.groupcount = iparam;
      return;
    case 24:
      // The limit is the present node count, so the mesh size must be set before the seed. Zero is
      // accepted.
      if (iparam < 0 || iparam > p->numnode) return bad(SYS_ERROR_VALUE);
      g.seednode = iparam;
      return;
    case 26:
      g.curvmode = iparam;
      return;
    case 28:
      if (iparam < 0 || iparam > p->numelem) return bad(SYS_ERROR_VALUE);
      g.seedelem = iparam;
      return;
    case 29:
      if (iparam < 0) return bad(SYS_ERROR_VALUE);
      g.seededge = iparam;
      return;
    case 30:
      if (iparam < 0) return bad(SYS_ERROR_VALUE);
      g.seedface = iparam;
      return;
    case 33:
      g.featnonman = iparam;
      return;
    default:
      Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vis_ConnectSetGroupParamf(vis_Connect* p, int type, float fparam)
{
  vis_ConnectGroupParam& g = p->group;
  switch (type) {
    case 0:
      // Angle in degrees. Both fields must change together, because NodeFromChildren reads the
      // cosine and not the angle.
      g.featangle = fparam;
      g.featcos = float(std::cos(double(fparam) * 3.141592653589793 / 180.0));
      return;
    case 16:
      // The tolerance is a member of the vis_Connect itself, so GroupDefaults does not reset it.
      p->tolerance = fparam;
      return;
    case 19:
      g.curvtol = fparam;
      return;
    case 21:
      // Stored unchecked; CellGrid::Make refuses a size that is not positive when sampling starts.
      g.cellsize = fparam;
      return;
    default:
      Fail(p, "vis_ConnectSetGroupParamf", SYS_ERROR_ENUM, "type= %d", type);
  }
}

// The whole target array is copied, so fparam must supply as many floats as that array holds.
void vis_ConnectSetGroupParamfv(vis_Connect* p, int type, const float* fparam)
{
  if (type == 3) {
    std::memcpy(p->group.viewmatrix, fparam, sizeof p->group.viewmatrix);
  } else if (type == 7) {
    std::memcpy(p->group.groupbox, fparam, sizeof p->group.groupbox);
  } else {
    Fail(p, "vis_ConnectSetGroupParamfv", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vis_ConnectSetGroupObject(vis_Connect* p, int type, void* object)
{
  if (type != 25) return Fail(p, "vis_ConnectSetGroupObject", SYS_ERROR_ENUM, "type= %d", type);
  // The pointer itself is kept, so the group has to live as long as it may be used. Nothing checks
  // that object really is a vis_Group.
  p->group.seedgroup = static_cast<vis_Group*>(object);
}

void vis_ConnectElemGroup(vis_Connect* p, int oper, vis_Group* ingroup, vis_Group* outgroup)
{
  // Unknown operations are refused before any group is examined or memory taken.
  switch (oper) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 15:
    case 17:
    case 20:
    case 29:
    case 31:
      break;
    default:
      return Fail(p, kElemFn, SYS_ERROR_ENUM, "oper= %d", oper);
  }
  // Operations 12 and 15 select elements by their nodes, so their ingroup is a node group; the
  // others expect an element group, with or without children.
  const bool byNodes = oper == 12 || oper == 15;
  if (byNodes ? !GroupFits(ingroup, p->numnode, SYS_NODE, -1)
              : !GroupFits(ingroup, p->numelem, SYS_ELEM, -1))
    return Fail(p, kElemFn, SYS_ERROR_VALUE, "%s", "");
  // Must come before the dispatch, as ElemSample and operation 7 reach the scratch through
  // Centroid.
  if (!GroupWork(p, kElemFn)) return;
  if (oper == 17) return Orientation(p, ingroup, outgroup);
  if (oper == 20) return ElemSample(p, ingroup, outgroup);
  if (oper == 31) return Intersecting(p, ingroup, outgroup);
  const vis_ConnectGroupParam& g = p->group;
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  GroupBuf<int> buf(m + 1, false);
  if (!buf.a) return Fail(p, kElemFn, SYS_ERROR_MEMORY, "Malloc work");
  for (int e = 1; e <= p->numelem; ++e) {
    const int n = Nodes(p, e, buf.a);
    if (n == 0 || (!byNodes && !ElemIn(ingroup, e))) continue;
    int shape, maxi, maxj, maxk;
    vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
    bool take = false;
    switch (oper) {
      case 4:
        take = ElemAssocValue(p, g.assoctype, e) == g.assocval;
        break;
      case 5:
        take = shape == g.groupshape;
        break;
      case 6:
        take = ShapeDim(shape) == g.groupdim;
        break;
      case 7: {
        float c[3];
        take = Centroid(p, e, buf.a, c) && InBox(g.groupbox, c);
        break;
      }
      case 9:
        // With step 3 and first 2 this takes elements 2, 5, 8 and so on.
        take = (e - 1) % g.nthstep + 1 == g.nthfirst;
        break;
      case 12: {
        // Stops at the first node outside the group. A null group contains every node, so it takes
        // every element that has nodes.
        take = true;
        for (int i = 0; i < n && take; ++i) take = NodeInGroup(ingroup, buf[i]);
        break;
      }
      case 15: {
        int count = 0;
        for (int i = 0; i < n; ++i) count += NodeInGroup(ingroup, buf[i]) ? 1 : 0;
        // An exact match, not a minimum: an element with three nodes in the group is not taken for
        // groupcount 2.
        take = count == g.groupcount;
        break;
      }
      case 29:
        take = ElemAssocValue(p, g.assoctype, e) != 0;
        break;
    }
    // Flags are only added here, so whatever outgroup already held remains and successive calls
    // form a union.
    if (take) vis_GroupSetIndex(outgroup, e, 1);
  }
}

void vis_ConnectNodeGroup(vis_Connect* p, int oper, vis_Group* ingroup, vis_Group* outgroup)
{
  switch (oper) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 9:
    case 13:
    case 20:
    case 28:
    case 29:
      break;
    default:
      return Fail(p, kNodeFn, SYS_ERROR_ENUM, "oper= %d", oper);
  }
  // The kind of the input group: 0 none, 1 node group, 4 element group,
  // 3 or 2 element face or edge group.
  int kind = 0;
  if (ingroup) {
    // Child 0 is asked for first to separate plain element groups from those with face or edge
    // flags, which need a different treatment.
    if (GroupFits(ingroup, p->numnode, SYS_NODE, 0))
      kind = 1;
    else if (GroupFits(ingroup, p->numelem, SYS_ELEM, 0))
      kind = 4;
    else if (GroupFits(ingroup, p->numelem, SYS_ELEM, SYS_FACE))
      kind = 3;
    else if (GroupFits(ingroup, p->numelem, SYS_ELEM, SYS_EDGE))
      kind = 2;
    else
      return Fail(p, kNodeFn, SYS_ERROR_VALUE, "%s", "");
  }
  // These operations judge a node by its own number, position or association; the others look at
  // the elements, faces or edges around it.
  const bool nodeOper = oper == 4 || oper == 7 || oper == 9 || oper == 20 || oper == 29;
  // A node group where elements are counted, or an element group where nodes
  // are filtered, selects nothing meaningful: refused.
  if ((kind == 1 && !nodeOper && oper != 3) || (kind == 4 && nodeOper))
    return Fail(p, kNodeFn, SYS_ERROR_VALUE, "%s", "");
  if ((oper == 1 || oper == 2 || oper == 3 || oper == 13) && !HasAdjacency(p))
    return Fail(p, kNodeFn, SYS_ERROR_OPERATION, "ConnectKernel not called");
  if (kind == 2 || kind == 3) {
    if (nodeOper) return;
    // kind is handed on as the entity type, which relies on SYS_FACE being 3 and SYS_EDGE being 2.
    return NodeFromChildren(p, oper, ingroup, kind, outgroup);
  }
  // Operation 3 looks for corners in chains of edges, so without an edge group there is nothing to
  // select.
  if (oper == 3) return;
  if (oper == 20) return NodeSample(p, ingroup, outgroup);
  const vis_ConnectGroupParam& g = p->group;
  // Null for kinds 0 and 1, which makes ElemIn accept every element in the loops below.
  vis_Group* elems = kind == 4 ? ingroup : nullptr;
  // Walks the elements and flags their nodes, so this needs no node to element adjacency. A node
  // shared by several elements is simply flagged again.
  if (oper == 0 || oper == 28) {
    int m = 0;
    vis_ConnectMaxElemNode(p, &m);
    GroupBuf<int> buf(m + 1, false), pos(m + 1, false);
    if (!buf.a || !pos.a) return Fail(p, kNodeFn, SYS_ERROR_MEMORY, "Malloc work");
    for (int e = 1; e <= p->numelem; ++e) {
      if (!ElemIn(elems, e)) continue;
      const int n = Nodes(p, e, buf.a);
      if (n == 0) continue;
      int shape, maxi, maxj, maxk;
      vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
      if (oper == 28 && !AllNodesAreCorners(shape, maxi, maxj, maxk)) {
        int c = 0;
        vis_ConnectElemCorn(p, SYS_ELEM, e, 0, &c, pos.a);
        for (int i = 0; i < c; ++i) vis_GroupSetIndex(outgroup, buf[pos[i] - 1], 1);
      } else {
        for (int i = 0; i < n; ++i) vis_GroupSetIndex(outgroup, buf[i], 1);
      }
    }
    return;
  }
  // Association values of one node; grows to the longest list met.
  int aidcap = 64;
  int* aids = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(aidcap)));
  if (!aids) return Fail(p, kNodeFn, SYS_ERROR_MEMORY, "Malloc work");
  for (int v = 1; v <= p->numnode; ++v) {
    if (!NodeLive(p, v) || (kind == 1 && !NodeInGroup(ingroup, v))) continue;
    bool take = false;
    switch (oper) {
      case 1:
        // A limit of 1 makes ElemsAt stop at the second element, so the test means exactly one.
        take = ElemsAt(p, elems, v, 1) == 1;
        break;
      case 2: {
        const int c = NodeElemCount(p, v);
        for (int i = 0; i < c && !take; ++i) {
          const int e = NodeElemAt(p, v, i);
          int shape, maxi, maxj, maxk;
          vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
          // ShapeDim gives 0 for negative shapes too, so the sign is tested to keep those out.
          take = ShapeDim(shape) == 0 && shape >= 0 && ElemIn(elems, e);
        }
        // With an element group, nodes used by exactly one of its elements are taken as well as
        // nodes of point elements.
        if (!take && elems) take = ElemsAt(p, elems, v, 1) == 1;
        break;
      }
      case 4: {
        int num = 0;
        vis_ConnectNumNodeAssoc(p, g.assoctype, v, &num);
        // The buffer has to hold the complete list before vis_ConnectAllNodeAssoc fills it; it
        // keeps its larger size for the nodes that follow.
        if (num > aidcap) {
          int* grown = static_cast<int*>(vsy_Realloc(aids, sizeof(int) * size_t(num)));
          if (!grown) {
            // aids is a bare pointer without a destructor, so a return from inside the loop has to
            // free it.
            vsy_Free(aids);
            return Fail(p, kNodeFn, SYS_ERROR_MEMORY, "Malloc work");
          }
          aids = grown;
          aidcap = num;
        }
        vis_ConnectAllNodeAssoc(p, g.assoctype, v, &num, aids);
        // A node can carry several values, and one match is enough.
        for (int i = 0; i < num && !take; ++i) take = aids[i] == g.assocval;
        break;
      }
      case 7: {
        float c[3];
        vis_ConnectCoords(p, 1, &v, c);
        take = InBox(g.groupbox, c);
        break;
      }
      case 9:
        take = (v - 1) % g.nthstep + 1 == g.nthfirst;
        break;
      case 13:
        // ElemsAt returns groupcount + 1 when there are more, so the comparison is exact. A
        // groupcount of 0 selects live nodes that touch no element of the group.
        take = ElemsAt(p, elems, v, g.groupcount) == g.groupcount;
        break;
      case 29:
        take = NodeAssocValue(p, g.assoctype, v) != 0;
        break;
    }
    if (take) vis_GroupSetIndex(outgroup, v, 1);
  }
  vsy_Free(aids);
}

}  // extern "C"

}  // namespace vis_connectgroup_file
