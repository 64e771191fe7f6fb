// Face and edge groups of a vis_Connect: free and shared faces and edges,
// selections by association and node membership, feature and silhouette
// edges of a face set, and flood fills bounded by a seed group.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_ElemTang.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeCurv.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cmath>
#include <cstring>

using namespace vis_connect;

namespace vis_connectfacegroup_file {

// Selects faces or edges of a mesh into an output group, by operation number. Both entry points
// run Prepare, allocate one FaceWork and pass it to an engine: Fill floods outward from a seed,
// EdgesOfFaceSet classifies edges by the selected faces that meet there, and Children tests the
// faces or edges of one element at a time. Elements, faces and edges count from 1 in groups and
// connectivity calls but faces and edges count from 0 in the shape tables, hence the many shifts
// by one. The helpers overwrite the same scratch arrays, so a result left there must be used or
// copied before the next helper runs. Output flags are set and not cleared here, so earlier
// selections in the output group stay.
constexpr const char* kFaceFn = "vis_ConnectFaceGroup";
constexpr const char* kEdgeFn = "vis_ConnectEdgeGroup";

// Scratch of one call: node lists, positions, neighbours and coordinates.
struct FaceWork {
  int* nodes = nullptr;
  // Separate from pos because EdgeEnds and CornerNormal need both at once: pos holds corner
  // positions that index into this node list.
  int* nodes2 = nullptr;
  int* pos = nullptr;
  // Must stay intact while a caller loops over neighbours; the edge and face helpers called inside
  // those loops write to the other arrays only.
  int* adj = nullptr;
  int* nos = nullptr;
  float* xyz = nullptr;
  float* norms = nullptr;
  // Sole owner of the arrays. Pass the struct by reference, since a copy would free the same
  // blocks twice.
  ~FaceWork()
  {
    vsy_Free(nodes);
    vsy_Free(nodes2);
    vsy_Free(pos);
    vsy_Free(adj);
    vsy_Free(nos);
    vsy_Free(xyz);
    vsy_Free(norms);
  }
  // Sizes the arrays from the largest node count of an element and the largest element count of a
  // node, with two spare entries so that no request is for zero bytes. Call it once per object,
  // because a second call would drop the first blocks unfreed. After false some arrays may exist;
  // the destructor releases them.
  bool Make(vis_Connect* p)
  {
    int m = 0, a = 0;
    vis_ConnectMaxElemNode(p, &m);
    vis_ConnectMaxNodeElem(p, &a);
    const size_t nm = size_t(m) + 2, na = size_t(a) + 2;
    nodes = static_cast<int*>(vsy_Malloc(sizeof(int) * nm));
    nodes2 = static_cast<int*>(vsy_Malloc(sizeof(int) * nm));
    pos = static_cast<int*>(vsy_Malloc(sizeof(int) * nm));
    adj = static_cast<int*>(vsy_Malloc(sizeof(int) * na));
    nos = static_cast<int*>(vsy_Malloc(sizeof(int) * na));
    xyz = static_cast<float*>(vsy_Malloc(sizeof(float) * 3 * nm));
    norms = static_cast<float*>(vsy_Malloc(sizeof(float) * 3 * nm));
    return nodes && nodes2 && pos && adj && nos && xyz && norms;
  }
};

int Shape(vis_Connect* p, int e, int* maxi, int* maxj, int* maxk)
{
  // Stays -1, which matches none of the shape numbers tested below, if the topology call does not
  // set it.
  int shape = -1;
  vis_ConnectTopology(p, e, &shape, maxi, maxj, maxk);
  return shape;
}

int NodeCount(vis_Connect* p, int e)
{
  int n = 0;
  vis_ConnectElemNodeSize(p, e, &n);
  return n;
}

// Tests one face or edge flag. An element outside 1..n of the group, or a number below 1, counts
// as not selected, so callers may pass unchecked seeds. The upper limit of no is not checked here.
bool Flag(vis_Group* g, int e, int no)
{
  int v = 0, n = 0, pt = 0, ct = 0;
  vis_GroupInq(g, &n, &pt, &ct);
  if (e < 1 || e > n || no < 1) return false;
  vis_GroupGetEntFlag(g, e, no, &v);
  return v != 0;
}

// Other elements of the group sharing face or edge no of e, increasing.
int Neighbours(vis_Connect* p, int enttype, vis_Group* in, int e, int no, int* adj)
{
  int num = 0;
  vis_ConnectElemAdj(p, enttype, e, no, &num, adj);
  // Compacts in place: k never passes i, so no entry is overwritten before it is read. The order
  // is kept, which lets Children treat adj[0] as the lowest neighbour.
  int k = 0;
  for (int i = 0; i < num; ++i)
    if (ElemIn(in, adj[i])) adj[k++] = adj[i];
  return k;
}

// The two corner nodes of edge no of e; false when the edge has none.
bool EdgeEnds(vis_Connect* p, int e, int no, FaceWork& w, int ends[2])
{
  int c = 0, n = 0;
  vis_ConnectElemCorn(p, SYS_EDGE, e, no, &c, w.pos);
  vis_ConnectElemNode(p, e, &n, w.nodes2);
  // Positions count from 1 and index the element's node list, so both must lie in 1..n before they
  // are used.
  if (c < 2 || w.pos[0] < 1 || w.pos[1] < 1 || w.pos[0] > n || w.pos[1] > n) return false;
  ends[0] = w.nodes2[w.pos[0] - 1];
  ends[1] = w.nodes2[w.pos[1] - 1];
  return true;
}

// Faces of element e (1-based) that hold edge no: one for a surface element,
// two for a solid; for a polyhedron the faces whose loops hold both ends.
int EdgeFaces(vis_Connect* p, int e, int no, const int ends[2], FaceWork& w, int faces[2])
{
  int maxi, maxj, maxk;
  const int shape = Shape(p, e, &maxi, &maxj, &maxk);
  if (ShapeDim(shape) == 2) {
    // A surface element has a single face, number 1, whichever edge is asked for.
    faces[0] = 1;
    return 1;
  }
  if (shape == 9) {
    int nf = 0, count = 0;
    vis_ConnectElemNum(p, SYS_FACE, e, &nf);
    // Stops at two faces because the caller's array holds two.
    for (int f = 1; f <= nf && count < 2; ++f) {
      int c = 0;
      vis_ConnectElemCon(p, SYS_FACE, e, f, &c, w.nodes2);
      bool a = false, b = false;
      for (int i = 0; i < c; ++i) {
        a = a || w.nodes2[i] == ends[0];
        b = b || w.nodes2[i] == ends[1];
      }
      if (a && b) faces[count++] = f;
    }
    return count;
  }
  // The remaining solids have shape numbers 4 to 7. Other shapes, such as lines, have no face at
  // an edge and so contribute no records.
  if (shape < 4 || shape > 7) return 0;
  int n = 0, f0[2];
  // The table counts edges and faces from 0: edge 1 is looked up as 0, and a returned face 0
  // becomes face 1.
  vis_ShapeEdgeFaces(shape, no - 1, &n, f0);
  for (int i = 0; i < n; ++i) faces[i] = f0[i] + 1;
  return n;
}

// One selected face meeting an edge: the element, its face number and the edge's number within
// that same element, all from 1. The edge number differs between neighbours, so it is kept per
// record.
struct FaceRec {
  int elem, face, edge;
};

// Selected faces of element e at its edge no (in: an element face group).
int Contributions(vis_Connect* p, vis_Group* in, int e, int no, const int ends[2], FaceWork& w,
                  FaceRec* rec, int count)
{
  // Appends to rec from index count and returns the new count, so that calls for several elements
  // build one list. A solid with both faces at the edge selected adds two records, a surface
  // element at most one. The limit of 8 is the size of the caller's array.
  int faces[2];
  const int n = EdgeFaces(p, e, no, ends, w, faces);
  for (int i = 0; i < n && count < 8; ++i)
    if (Flag(in, e, faces[i])) rec[count++] = {e, faces[i], no};
  return count;
}

// Averaged unit normal of a recorded face at the edge's end nodes; false
// when the face has no nodes.
bool FaceNormalAt(vis_Connect* p, const FaceRec& r, const int ends[2], FaceWork& w, double n[3])
{
  int fs = -1, fi = 0, fj = 0, c = 0;
  vis_ConnectElemTopo(p, SYS_FACE, r.elem, r.face, &fs, &fi, &fj);
  vis_ConnectElemCon(p, SYS_FACE, r.elem, r.face, &c, w.nodes);
  if (c < 1) return false;
  // Stored normals when a reader supplied any, else from the coordinates.
  std::memset(w.norms, 0, sizeof(float) * 3 * size_t(c));
  // The array was zeroed first, so entries this call leaves untouched add nothing to the sum.
  vis_ConnectElemNorm(p, r.elem, r.face, w.norms);
  n[0] = n[1] = n[2] = 0.0;
  int corners = c;
  // Without this the first node would count twice in a polygon whenever it is an end of the edge.
  if (fs == 8) --corners;  // the closing node repeats the first
  for (int i = 0; i < corners; ++i)
    if (w.nodes[i] == ends[0] || w.nodes[i] == ends[1])
      for (int k = 0; k < 3; ++k) n[k] += w.norms[3 * i + k];
  // Normals that cancel or are all zero give length 0. The vector then stays zero instead of being
  // divided, and its dot product with any other normal is 0.
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len != 0.0)
    for (int k = 0; k < 3; ++k) n[k] /= len;
  return true;
}

// Compares the cosine between the two face normals with the limit featcos. With featcos 0.5, faces
// at 90 degrees give 0 and the edge is taken, while faces at 30 degrees give about 0.87 and it is
// not. A face without nodes makes the edge a feature.
bool FeatureEdge(vis_Connect* p, const FaceRec* rec, const int ends[2], FaceWork& w)
{
  double a[3], b[3];
  if (!FaceNormalAt(p, rec[0], ends, w, a) || !FaceNormalAt(p, rec[1], ends, w, b)) return true;
  double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // Without the sign, faces whose normals point opposite ways count as flat: -1 becomes 1. This
  // suits face sets that are not consistently oriented.
  if (!p->group.featsign) d = std::fabs(d);
  return p->group.featcos > d;
}

// Unnormalised normal from the corners: two edges of a triangle, the
// diagonals otherwise.
void CornerNormal(vis_Connect* p, const FaceRec& r, FaceWork& w, float n[3])
{
  int c = 0, m = 0;
  vis_ConnectElemCorn(p, SYS_FACE, r.elem, r.face, &c, w.pos);
  vis_ConnectElemNode(p, r.elem, &m, w.nodes2);
  float x[4][3] = {};
  // Faces with more than four corners are judged by their first four.
  const int k = c < 4 ? c : 4;
  for (int i = 0; i < k; ++i) {
    int v = w.nodes2[w.pos[i] - 1];
    vis_ConnectCoords(p, 1, &v, x[i]);
  }
  float u[3], v[3];
  // Both forms give twice the area of a flat face. The unit square has diagonals (1,1) and (-1,1),
  // so the z component is 1*1 - 1*(-1) = 2.
  for (int q = 0; q < 3; ++q) {
    u[q] = x[k == 3 ? 1 : 2][q] - x[0][q];
    v[q] = k == 3 ? x[2][q] - x[0][q] : x[3][q] - x[1][q];
  }
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
}

// Takes an edge where one face has a positive component along the view direction and the other a
// zero or negative one. Values 2 and -1 qualify, as do 2 and 0; 0 and -1 do not, nor do two zeros.
// Only signs matter, so the normals need no unit length.
bool SilhouetteEdge(vis_Connect* p, const FaceRec* rec, FaceWork& w)
{
  const float* m = p->group.viewmatrix;
  // Entries 2, 6 and 10 of the matrix are used as the view direction in model coordinates; the
  // remaining entries play no part.
  const float view[3] = {m[2], m[6], m[10]};
  float n1[3], n2[3];
  CornerNormal(p, rec[0], w, n1);
  CornerNormal(p, rec[1], w, n2);
  const float a = view[0] * n1[0] + view[1] * n1[1] + view[2] * n1[2];
  const float b = view[0] * n2[0] + view[1] * n2[1] + view[2] * n2[2];
  return (a > 0 || b > 0) && a * b <= 0;
}

// Curvature of a recorded face across the edge (unit tangent t) at the
// midpoint of the corner pair that is the edge: the normal curvature across
// the edge and the larger principal magnitude; false when the face has no
// such corner pair.
bool FaceCurvature(vis_Connect* p, const FaceRec& r, const int ends[2], const float t[3],
                   FaceWork& w, double* kn, double* kface, double* kabs)
{
  int fs = -1, fi = 0, fj = 0, c = 0;
  vis_ConnectElemTopo(p, SYS_FACE, r.elem, r.face, &fs, &fi, &fj);
  // Curvature is evaluated on triangles (2) and quadrilaterals (3) only. For any other face the
  // false makes CurvatureEdge reject the edge.
  if (fs != 2 && fs != 3) return false;
  vis_ConnectElemCon(p, SYS_FACE, r.elem, r.face, &c, w.nodes);
  if (c < 1) return false;
  vis_ConnectCoords(p, c, w.nodes, w.xyz);
  std::memset(w.norms, 0, sizeof(float) * 3 * size_t(c));
  vis_ConnectElemNorm(p, r.elem, r.face, w.norms);
  const int nc = fs == 2 ? 3 : 4;
  int pos[4];
  // Gives positions from 0 in the face's node list, so that higher order faces are still walked
  // corner to corner.
  vis_ShapeCornerNodes(fs, fi, fj, 0, pos);
  float nat[12];
  vis_ShapeCornerNatf(fs, nat);
  for (int i = 0; i < nc; ++i) {
    const int a = w.nodes[pos[i]], b = w.nodes[pos[(i + 1) % nc]];
    // Accepts both directions, since two neighbouring faces may run along their common edge in
    // opposite senses.
    if (!((a == ends[0] && b == ends[1]) || (a == ends[1] && b == ends[0]))) continue;
    // The edge's midpoint in the face's natural coordinates is the mean of its two corners, of
    // which the first two components are used.
    const float rs[2] = {0.5f * (nat[3 * i] + nat[3 * ((i + 1) % nc)]),
                         0.5f * (nat[3 * i + 1] + nat[3 * ((i + 1) % nc) + 1])};
    float n[3] = {0, 0, 1}, k[2] = {0, 0}, d[6] = {0, 0, 0, 0, 0, 0};
    vis_ShapeCurvSurf(fs, fi, fj, w.xyz, w.norms, rs, n, k, d);
    // The cross product of normal and tangent: a direction in the surface, at right angles to the
    // edge.
    const double u[3] = {double(n[1]) * t[2] - double(n[2]) * t[1],
                         double(n[2]) * t[0] - double(n[0]) * t[2],
                         double(n[0]) * t[1] - double(n[1]) * t[0]};
    // Euler's formula: the curvatures k weighted by the squared components of u along the two
    // principal directions. With k = (0.5, 0) along x and y and normal z, an edge along y gives u
    // = (-1,0,0) and kn = 0.5; an edge along x gives u = (0,1,0) and kn = 0.
    const double u1 = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
    const double u2 = u[0] * d[3] + u[1] * d[4] + u[2] * d[5];
    *kn = k[0] * u1 * u1 + k[1] * u2 * u2;
    kabs[0] = std::fabs(double(k[0]));
    kabs[1] = std::fabs(double(k[1]));
    *kface = kabs[0] > kabs[1] ? kabs[0] : kabs[1];
    return true;
  }
  return false;
}

// Whether the surface curvature jumps across the edge between two faces.
bool CurvatureEdge(vis_Connect* p, const FaceRec* rec, const int ends[2], FaceWork& w)
{
  int c = 0;
  vis_ConnectElemCon(p, SYS_EDGE, rec[0].elem, rec[0].edge, &c, w.nodes);
  if (c < 2) return false;
  // The tangent must be worked out before FaceCurvature is called, because that reuses w.nodes and
  // w.xyz for the whole face.
  vis_ConnectCoords(p, c, w.nodes, w.xyz);
  float t[3];
  vis_ElemLineTangNat(c == 2 ? 0 : c, w.xyz, 0.0f, t);
  double kn[2], kface[2], kabs[4];
  for (int f = 0; f < 2; ++f)
    if (!FaceCurvature(p, rec[f], ends, t, w, &kn[f], &kface[f], kabs + 2 * f)) return false;
  // The extremes of the four principal magnitudes, two from each face.
  double kmin = kabs[0], kmax = kabs[0];
  for (double v : kabs) kmin = v < kmin ? v : kmin, kmax = v > kmax ? v : kmax;
  const double a = std::fabs(kn[0]), b = std::fabs(kn[1]);
  const double big = a > b ? a : b, small = a < b ? a : b;
  const double T = p->group.curvtol;
  // Mode 0 ignores edges where the bending runs mostly along the edge. With kmax 1 and 0.1 as the
  // larger curvature across the edge, 0.2 > 0.1 rejects it.
  if (p->group.curvmode == 0 && (0.2 * kmax > big || big < 0.5 * kmin)) return false;
  // A practically flat face beside one curved beyond the tolerance is a jump, in either mode. The
  // next test extends this to a face with less than 2% of the other's curvature.
  if ((kface[0] < 1e-7 && kface[1] > T) || (kface[1] < 1e-7 && kface[0] > T)) return true;
  if ((0.02 * kface[1] > kface[0] && kface[1] > T) || (kface[1] < 0.02 * kface[0] && kface[0] > T))
    return true;
  if (p->group.curvmode != 0) return false;
  // From here on only mode 0 remains, and the curvatures across the edge decide. This line takes
  // flat against curved; after it, values below the tolerance are dropped.
  if (small < 1e-7 && big > T) return true;
  if (big < T) return false;
  // A factor of five or a change of sign is a jump: 0.5 against 0.08 passes since 0.5 >= 0.4,
  // while 0.5 against 0.2 passes only if the signs differ.
  return big >= 5.0 * small || kn[0] * kn[1] < 0;
}

// Edge operations over an element face group.
void EdgesOfFaceSet(vis_Connect* p, int oper, vis_Group* in, vis_Group* out, FaceWork& w)
{
  const vis_ConnectGroupParam& g = p->group;
  for (int e = 1; e <= p->numelem; ++e) {
    if (!ElemIn(in, e) || NodeCount(p, e) == 0) continue;
    int ne = 0;
    vis_ConnectElemNum(p, SYS_EDGE, e, &ne);
    for (int no = 1; no <= ne; ++no) {
      int ends[2];
      if (!EdgeEnds(p, e, no, w, ends)) continue;
      FaceRec rec[8];
      int count = Contributions(p, in, e, no, ends, w, rec, 0);
      // Skips edges without a selected face of this element, and collapsed edges whose two ends
      // are the same node.
      if (count == 0 || ends[0] == ends[1]) continue;
      // Records 0 to own-1 belong to e itself, so rec[own] is the first one from a neighbour, if
      // there is one.
      const int own = count;
      int num = 0;
      EdgeElems(p, e, ends, &num, w.adj);
      // Four records are enough, since the operations treat three or more alike. At most 3 are
      // present before a step and a step adds at most two, so rec never holds more than 5.
      for (int i = 0; i < num && count <= 3; ++i) {
        const int nb = w.adj[i];
        if (!ElemIn(in, nb)) continue;
        const int k = EdgeOfNodes(p, ends, nb);
        if (k < 0) continue;
        count = Contributions(p, in, nb, k + 1, ends, w, rec, count);
      }
      const bool fromNeighbour = count > own;
      // Keeps a shared edge from being taken from both sides. If elements 4 and 9 share it, e = 4
      // sees a first neighbour record of 9 and takes it, while e = 9 sees 4 and leaves it. An edge
      // whose faces all belong to e has no rival.
      const bool once = !fromNeighbour || e < rec[own].elem;
      bool take = false;
      switch (oper) {
        case 0:
          take = once;
          break;
        case 3:
          // Border edges are taken at once, edges between two faces only when they are features,
          // and edges with three or more faces only when featnonman is 1 and a neighbour
          // contributed. For a lone cube with all faces selected and featcos 0.5, each edge has
          // two records from the cube itself at 90 degrees, so all twelve are taken.
          take = count == 1 || (count == 2 && once && FeatureEdge(p, rec, ends, w)) ||
                 (count >= 3 && g.featnonman == 1 && fromNeighbour && e < rec[own].elem);
          break;
        case 8:
          take = count == 2 && once && SilhouetteEdge(p, rec, w);
          break;
        case 18:
          take = count == 2 && once && CurvatureEdge(p, rec, ends, w);
          break;
        default:
          // Operations without a case of their own, such as 1, take the edges held by exactly one
          // selected face.
          take = count == 1;
      }
      if (take) vis_GroupSetEntFlag(out, e, no, 1);
    }
  }
}

// Growable stack of (element, number) pairs.
struct PairStack {
  int* a = nullptr;
  // Both count integers, not pairs, so top is always even and the first block of 1024 holds 512
  // pairs.
  int top = 0, cap = 0;
  ~PairStack() { vsy_Free(a); }
  bool Push(int e, int no)
  {
    if (top + 2 > cap) {
      const int ncap = cap < 512 ? 1024 : cap * 2;
      int* b = static_cast<int*>(vsy_Realloc(a, sizeof(int) * size_t(ncap)));
      // When the growth fails, the old block is still held in a and freed by the destructor.
      if (!b) return false;
      a = b;
      cap = ncap;
    }
    a[top++] = e;
    a[top++] = no;
    return true;
  }
  // Takes the two values in the reverse order of Push. False means the stack is empty, which ends
  // the fill loops.
  bool Pop(int* e, int* no)
  {
    if (top == 0) return false;
    *no = a[--top];
    *e = a[--top];
    return true;
  }
};

// Marks (e, no) visited and selected, and pushes it.
bool Visit(vis_Group* visited, vis_Group* out, PairStack& stack, int e, int no)
{
  // Marking at the push rather than at the pop keeps a face or edge that is reached from several
  // sides from being stacked again. A separate visited group is needed because out may already
  // hold flags, which must not stop the fill.
  vis_GroupSetEntFlag(visited, e, no, 1);
  vis_GroupSetEntFlag(out, e, no, 1);
  return stack.Push(e, no);
}

bool HasNode(int c, const int* list, int v)
{
  for (int i = 0; i < c; ++i)
    if (list[i] == v) return true;
  return false;
}

void FaceFill(vis_Connect* p, vis_Group* in, vis_Group* out, vis_Group* visited, FaceWork& w)
{
  const vis_ConnectGroupParam& g = p->group;
  vis_Group* stop = g.seedgroup;
  PairStack stack;
  bool ok = true;
  // A seed node takes precedence over a seed element: every selected face that holds the node
  // starts the fill.
  if (g.seednode) {
    const int c = NodeElemCount(p, g.seednode);
    for (int i = 0; i < c && ok; ++i) {
      const int e = NodeElemAt(p, g.seednode, i);
      int nf = 0;
      vis_ConnectElemNum(p, SYS_FACE, e, &nf);
      for (int f = 1; f <= nf && ok; ++f) {
        if (!Flag(in, e, f)) continue;
        int n = 0;
        vis_ConnectElemCon(p, SYS_FACE, e, f, &n, w.nodes);
        if (HasNode(n, w.nodes, g.seednode)) ok = Visit(visited, out, stack, e, f);
      }
    }
  } else {
    ok = Visit(visited, out, stack, g.seedelem, g.seedface);
  }
  int E = 0, f = 0;
  while (ok && stack.Pop(&E, &f)) {
    int maxi, maxj, maxk;
    const int shape = Shape(p, E, &maxi, &maxj, &maxk);
    // A surface element's one face holds all its edges (a polygon may have
    // many); a solid face lists its own from the shape tables.
    int solidEdges[8], nedge = 0;
    const bool surface = ShapeDim(shape) == 2;
    if (surface) {
      vis_ConnectElemNum(p, SYS_EDGE, E, &nedge);
    } else if (shape >= 4 && shape <= 7) {
      vis_ShapeFaceEdges(shape, f - 1, &nedge, solidEdges);
    }
    for (int i = 0; i < nedge && ok; ++i) {
      const int e = surface ? i + 1 : solidEdges[i] + 1;
      // The seed group holds barrier edges. One flag on any element sharing the edge closes it for
      // all, so this side is tested first and the neighbours' own numbering of the edge next.
      if (Flag(stop, E, e)) continue;
      int num = 0;
      vis_ConnectElemAdjNo(p, SYS_EDGE, E, e, &num, w.adj, w.nos);
      bool blocked = false;
      for (int j = 0; j < num && !blocked; ++j) blocked = Flag(stop, w.adj[j], w.nos[j]);
      int ends[2];
      if (blocked || !EdgeEnds(p, E, e, w, ends)) continue;
      for (int j = 0; j < num && ok; ++j) {
        const int N = w.adj[j];
        // Finds the edge in the neighbour's own numbering, counted from 0, by its end nodes; a
        // negative result means the neighbour has no such edge.
        const int k = EdgeOfNodes(p, ends, N);
        if (k < 0 || Flag(stop, N, k + 1)) continue;
        int nmaxi, nmaxj, nmaxk;
        const int nshape = Shape(p, N, &nmaxi, &nmaxj, &nmaxk);
        int faces[2], nf = 0;
        if (nshape == 2 || nshape == 3) {
          faces[0] = 0;
          nf = 1;
        } else if (nshape >= 4 && nshape <= 7) {
          // A solid neighbour can offer two faces at this edge. Each is entered only if it is in
          // the source group and not yet visited.
          vis_ShapeEdgeFaces(nshape, k, &nf, faces);
        }
        for (int q = 0; q < nf && ok; ++q)
          if (Flag(in, N, faces[q] + 1) && !Flag(visited, N, faces[q] + 1))
            ok = Visit(visited, out, stack, N, faces[q] + 1);
      }
    }
  }
  // On failure the faces selected so far stay in the output group.
  if (!ok) Fail(p, kFaceFn, SYS_ERROR_MEMORY, "Malloc stack");
}

void EdgeFill(vis_Connect* p, vis_Group* in, vis_Group* out, vis_Group* visited, FaceWork& w)
{
  const vis_ConnectGroupParam& g = p->group;
  vis_Group* stop = g.seedgroup;
  PairStack stack;
  bool ok = true;
  // Pushes the unvisited source edges at node v. For a seed node (skip -1) any node of the edge
  // may match, including one between its ends. During the walk only the first or last node counts,
  // and the element just left is skipped, so the walk continues through other elements.
  auto pushAt = [&](int v, int skip) {
    const int c = NodeElemCount(p, v);
    for (int i = 0; i < c && ok; ++i) {
      const int N = NodeElemAt(p, v, i);
      if (N == skip) continue;
      int ne = 0;
      vis_ConnectElemNum(p, SYS_EDGE, N, &ne);
      for (int j = 1; j <= ne && ok; ++j) {
        if (!Flag(in, N, j) || Flag(visited, N, j)) continue;
        int n = 0;
        vis_ConnectElemCon(p, SYS_EDGE, N, j, &n, w.nodes);
        const bool hit =
            skip < 0 ? HasNode(n, w.nodes, v) : n > 0 && (w.nodes[0] == v || w.nodes[n - 1] == v);
        if (hit) ok = Visit(visited, out, stack, N, j);
      }
    }
  };
  if (g.seednode)
    pushAt(g.seednode, -1);
  else
    ok = Visit(visited, out, stack, g.seedelem, g.seededge);
  int E = 0, e = 0;
  while (ok && stack.Pop(&E, &e)) {
    int ends[2];
    if (!EdgeEnds(p, E, e, w, ends)) continue;
    // An edge that reaches a node of the seed group is selected, but the walk does not go past it.
    // With line elements 1-2, 2-3 and 3-4, node 3 in the seed group and a start at the first, the
    // second is selected and the third is not.
    for (int k = 0; k < 2 && ok; ++k)
      if (!NodeInGroup(stop, ends[k])) pushAt(ends[k], E);
  }
  if (!ok) Fail(p, kEdgeFn, SYS_ERROR_MEMORY, "Malloc stack");
}

// Checks and the flood fill of operation 23 (child: 3 faces, 2 edges).
void Fill(vis_Connect* p, const char* fn, int child, vis_Group* in, vis_Group* out, FaceWork& w)
{
  const vis_ConnectGroupParam& g = p->group;
  if (g.seednode == 0 && g.seedelem == 0)
    return Fail(p, fn, SYS_ERROR_OPERATION, "Seed node and/or element not defined");
  if (!g.seedgroup) return Fail(p, fn, SYS_ERROR_OPERATION, "Seed Group not defined");
  // The barrier is of a different kind for each fill: flagged element edges stop faces, nodes stop
  // edges.
  const bool seedOk = child == SYS_FACE ? GroupFits(g.seedgroup, p->numelem, SYS_ELEM, SYS_EDGE)
                                        : GroupFits(g.seedgroup, p->numnode, SYS_NODE, 0);
  if (!seedOk) return Fail(p, fn, SYS_ERROR_VALUE, "Improper seed Group");
  // The seed element and its number matter only without a seed node, so they are checked only
  // then.
  if (!g.seednode) {
    int count = 0;
    if (g.seedelem > p->numelem) return Fail(p, fn, SYS_ERROR_VALUE, "%s", "");
    vis_ConnectElemNum(p, child, g.seedelem, &count);
    if (child == SYS_FACE) {
      if (!Flag(in, g.seedelem, g.seedface))
        return Fail(p, fn, SYS_ERROR_OPERATION, "Seed element face not in source group");
      if (g.seedface < 1 || g.seedface > count)
        return Fail(p, fn, SYS_ERROR_OPERATION, "Seed element face out of range");
    } else if (g.seededge < 1 || g.seededge > count) {
      return Fail(p, fn, SYS_ERROR_OPERATION, "Seed element edge out of range");
    }
  }
  vis_Group* visited = vis_GroupBegin();
  if (!visited) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc visited");
  // Defined with the same child type as the selection, so that it can hold a flag per face or edge
  // of each element.
  vis_GroupDef(visited, p->numelem, SYS_ELEM, child);
  if (child == SYS_FACE)
    FaceFill(p, in, out, visited, w);
  else
    EdgeFill(p, in, out, visited, w);
  // Reached after a failed fill too, because the fills report their errors and return normally.
  vis_GroupEnd(visited);
}

// The checks common to both functions; false after reporting.
bool Prepare(vis_Connect* p, const char* fn, int oper, int child, vis_Group* in, bool valid)
{
  if (!valid) {
    Fail(p, fn, SYS_ERROR_ENUM, "oper= %d", oper);
    return false;
  }
  if (!HasAdjacency(p)) {
    Fail(p, fn, SYS_ERROR_OPERATION, "ConnectKernel not called");
    return false;
  }
  bool ok = true;
  // Operations 12 and 15 select by nodes, so their input is a node group. The others take an
  // element group, and 23 needs one with flags of the child kind.
  if (oper == 12 || oper == 15) {
    ok = GroupFits(in, p->numnode, SYS_NODE, 0);
  } else if (!GroupFits(in, p->numelem, SYS_ELEM, -1)) {
    ok = false;
  } else if (oper == 23) {
    ok = GroupFits(in, p->numelem, SYS_ELEM, child);
  } else if (child == SYS_FACE || oper == 30) {
    ok = GroupFits(in, p->numelem, SYS_ELEM, 0);
  } else {
    // Edges can also be derived from a face selection, which vis_ConnectEdgeGroup then hands to
    // EdgesOfFaceSet.
    ok = GroupFits(in, p->numelem, SYS_ELEM, 0) || GroupFits(in, p->numelem, SYS_ELEM, SYS_FACE);
  }
  if (!ok) Fail(p, fn, SYS_ERROR_VALUE, "%s", "");
  return ok;
}

// Face or edge operations over a plain element group (or none): child 3
// faces, 2 edges.
void Children(vis_Connect* p, int oper, int child, vis_Group* in, vis_Group* out, FaceWork& w)
{
  const vis_ConnectGroupParam& g = p->group;
  const bool byNodes = oper == 12 || oper == 15;
  for (int e = 1; e <= p->numelem; ++e) {
    // With a node group as input there is no element selection to apply, so every element with
    // nodes is looked at.
    if (NodeCount(p, e) == 0 || (!byNodes && !ElemIn(in, e))) continue;
    int maxi, maxj, maxk;
    const int shape = Shape(p, e, &maxi, &maxj, &maxk);
    if (oper == 2) {
      // Takes elements that are themselves a face or edge: face 1 of a surface element, edge 1 of
      // a line element.
      if (ShapeDim(shape) == (child == SYS_FACE ? 2 : 1)) vis_GroupSetEntFlag(out, e, 1, 1);
      continue;
    }
    int count = 0;
    vis_ConnectElemNum(p, child, e, &count);
    const int own = ElemAssocValue(p, g.assoctype, e);
    for (int no = 1; no <= count; ++no) {
      bool take = false;
      switch (oper) {
        case 0:
        case 1:
        case 13:
        case 27:
        case 30: {
          const int num = Neighbours(p, child, byNodes ? nullptr : in, e, no, w.adj);
          if (oper == 0) {
            // Testing num first matters, as adj[0] has no meaning without neighbours. A shared
            // face or edge is taken from its lowest element only.
            take = num == 0 || e < w.adj[0];
          } else if (oper == 1) {
            take = num == 0;
          } else if (oper == 13) {
            // Counts the element itself. With groupcount 3 and an edge shared by 2, 5 and 7,
            // element 2 has two neighbours and 2 < 5, so it takes the edge; 5 and 7 see 2 first
            // and do not. A groupcount of 0 takes everything, from each side.
            take = g.groupcount == 0 || (num + 1 == g.groupcount && (num == 0 || e < w.adj[0]));
          } else if (oper == 27) {
            // Takes free ones and those shared by three or more elements, leaving out the ordinary
            // case of exactly two.
            take = num != 1;
          } else {
            // One neighbour with a different association value is enough. The test holds from both
            // sides, so a boundary between two values is flagged on both elements.
            for (int i = 0; i < num && !take; ++i)
              take = ElemAssocValue(p, g.assoctype, w.adj[i]) != own;
          }
          break;
        }
        case 4:
        case 29: {
          int aid = 0;
          vis_ConnectElemEntAssoc(p, g.assoctype, child, e, no, &aid);
          take = oper == 4 ? aid == g.assocval : aid != 0;
          break;
        }
        case 12:
        case 15: {
          int c = 0, inside = 0;
          vis_ConnectElemCon(p, child, e, no, &c, w.nodes);
          for (int i = 0; i < c; ++i) inside += NodeInGroup(in, w.nodes[i]) ? 1 : 0;
          // Operation 12 wants all nodes in the group, and c > 0 keeps an empty list from passing.
          // Operation 15 wants exactly groupcount of them, so 0 takes those that have none in the
          // group.
          take = oper == 12 ? c > 0 && inside == c : inside == g.groupcount;
          break;
        }
      }
      if (take) vis_GroupSetEntFlag(out, e, no, 1);
    }
  }
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ConnectFaceGroup(vis_Connect* p, int oper, vis_Group* ingroup, vis_Group* outgroup)
{
  const bool valid = oper == 0 || oper == 1 || oper == 2 || oper == 4 || oper == 12 || oper == 13 ||
                     oper == 15 || oper == 23 || oper == 29 || oper == 30;
  if (!Prepare(p, kFaceFn, oper, SYS_FACE, ingroup, valid)) return;
  // A fill has nothing to spread over without a source group, so it returns with no error and no
  // selection.
  if (oper == 23 && !ingroup) return;
  FaceWork w;
  if (!w.Make(p)) return Fail(p, kFaceFn, SYS_ERROR_MEMORY, "Malloc work");
  if (oper == 23) return Fill(p, kFaceFn, SYS_FACE, ingroup, outgroup, w);
  Children(p, oper, SYS_FACE, ingroup, outgroup, w);
}

void vis_ConnectEdgeGroup(vis_Connect* p, int oper, vis_Group* ingroup, vis_Group* outgroup)
{
  const bool valid = (oper >= 0 && oper <= 4) || oper == 8 || oper == 12 || oper == 13 ||
                     oper == 18 || oper == 15 || oper == 23 || oper == 27 || oper == 29 ||
                     oper == 30;
  if (!Prepare(p, kEdgeFn, oper, SYS_EDGE, ingroup, valid)) return;
  if (oper == 23 && !ingroup) return;
  FaceWork w;
  if (!w.Make(p)) return Fail(p, kEdgeFn, SYS_ERROR_MEMORY, "Malloc work");
  if (oper == 23) return Fill(p, kEdgeFn, SYS_EDGE, ingroup, outgroup, w);
  // The kind of the input group picks the engine: with face flags, edges are judged by the faces
  // meeting there, otherwise by the elements sharing them.
  const bool faceSet = ingroup && GroupFits(ingroup, p->numelem, SYS_ELEM, SYS_FACE);
  if (faceSet && oper != 12 && oper != 15) return EdgesOfFaceSet(p, oper, ingroup, outgroup, w);
  // These three compare pairs of selected faces, so without a face group they select nothing and
  // report no error.
  if (oper == 3 || oper == 8 || oper == 18) return;
  Children(p, oper, SYS_EDGE, ingroup, outgroup, w);
}

}  // extern "C"

}  // namespace vis_connectfacegroup_file
