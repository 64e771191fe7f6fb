// The adjacency kernel of a vis_Connect (elements at each node), the faces,
// edges and corners of its elements, and the face and edge neighbour searches
// built on both.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cstring>

using namespace vis_connect;

namespace {

// Local position tables of one face or edge of a fixed shape.
constexpr int kMaxShapeNodes = 128;

using TopoFn = void (*)(void*, int, int*, int*, int*, int*);

// A function found in slot 2 replaces the stored topology entirely. The helpers here go through
// this call so that shape and sizes come from the same source for each of them.
void Topology(vis_Connect* p, int id, int* shape, int* maxi, int* maxj, int* maxk)
{
  void* obj = nullptr;
  if (auto f = SlotAs<TopoFn>(p, 2, &obj)) return f(obj, id, shape, maxi, maxj, maxk);
  Topo(p, id, shape, maxi, maxj, maxk);
}

// Makes the scratch lists hold the longest element of the mesh the queries
// see (through an attached grid function that may be another mesh).
bool Scratch(vis_Connect* p, const char* fn)
{
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  if (!EnsureWork(p, fn, m)) return false;
  // The buffer only grows, and p->nodebuf is replaced only after the new block is known to exist,
  // so a failed call leaves the old pointer and size in step. Growing may move the buffer: a list
  // pointer taken from nodebuf before a call that runs Scratch must be fetched again afterwards.
  if (m > p->nodebufsize) {
    int* buf = static_cast<int*>(vsy_Realloc(p->nodebuf, sizeof(int) * (size_t(m) + 1)));
    if (!buf) {
      Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodebuf");
      return false;
    }
    p->nodebuf = buf;
    p->nodebufsize = m;
  }
  return true;
}

bool IdOk(vis_Connect* p, const char* fn, int id)
{
  if (id >= 1 && id <= p->numelem) return true;
  Warn(fn, SYS_ERROR_VALUE, "id= %d", id);
  return false;
}

// Face loop no (1-based) of a polyhedron list: first position and length,
// closing node included; false when the list has fewer loops.
bool PolyFaceRange(vis_Connect* p, int id, const int* list, int n, int no, int* first, int* len)
{
  void* obj = nullptr;
  // The table describes the stored static lists, so it is used only in mode 0 and when no slot 2
  // function supplies the topology; otherwise the list itself is scanned.
  if (p->polyface && p->polyfacepntr && p->mode == 0 && !Slot(p, 2, &obj)) {
    const int64_t s = p->polyfacepntr[id], e = p->polyfacepntr[id + 1];
    // An element with F faces owns F + 1 entries: its face starts, then the list length. For the
    // list 1 2 3 1 4 5 6 4 they are 0, 4, 8, so face 2 starts at 4 with length 8 - 4 = 4, and no =
    // 3 is refused because s + 3 reaches e.
    if (no < 1 || s + no >= e) return false;
    *first = p->polyface[s + no - 1];
    *len = p->polyface[s + no] - *first;
    return true;
  }
  // A loop ends where its first node comes up again, and the next entry opens a new loop. The
  // length therefore counts the first node twice, as it does in the table.
  int f = 0, start = 0;
  bool open = false;
  for (int q = 0; q < n; ++q) {
    if (!open) {
      open = true;
      start = q;
      ++f;
    } else if (list[q] == list[start]) {
      open = false;
      if (f == no) {
        *first = start;
        *len = q - start + 1;
        return true;
      }
    }
  }
  return false;
}

// 1-based positions of face loop no of a polyhedron, closing node included.
void PolyFacePositions(vis_Connect* p, int id, int no, int* num, int* pos)
{
  int m = 0, first = 0, len = 0;
  const int* list = ListOf(p, id, &m, p->nodebuf);
  if (!PolyFaceRange(p, id, list, m, no, &first, &len)) len = 0;
  for (int i = 0; i < len; ++i) pos[i] = first + i + 1;
  *num = len;
}

// 1-based positions of the two ends of distinct edge no of a polygon or
// polyhedron; beyond its edges, positions 0 and 1 (callers stay within).
void PolyEdgePositions(vis_Connect* p, int id, int no, int* num, int* pos)
{
  const int q = vis_connect::PolyEdge(p, id, no);
  pos[0] = q + 1;
  pos[1] = q + 2;
  *num = 2;
}

bool InList(int n, const int* list, int v)
{
  for (int i = 0; i < n; ++i)
    if (list[i] == v) return true;
  return false;
}

// Gives the same answer in both modes at different cost: a binary search for the first entry not
// below elem in static mode, a plain scan in dynamic mode, where the order of the list is not
// guaranteed.
bool NodeHasElem(vis_Connect* p, int node, int elem)
{
  const int n = NodeElemCount(p, node);
  if (n == 0) return false;
  if (p->mode == 0) {
    const int* l = p->nodeelem + p->nodeelempntr[node];
    // Kernel lists are sorted.
    int lo = 0, hi = n;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (l[mid] < elem)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo < n && l[lo] == elem;
  }
  for (int i = 0; i < n; ++i)
    if (NodeElemAt(p, node, i) == elem) return true;
  return false;
}

// A cheap filter on the number of corners, applied before the lists of the other corners are
// searched. For shape 8, maxi includes the repeated closing node, so a loop with maxi = 6 can only
// match n = 5. Shape 9 can have faces of any size and is let through.
bool CanHaveFace(int shape, int maxi, int n)
{
  switch (shape) {
    case 8:
      return maxi - 1 == n;
    case 2:
    case 4:
      return n == 3;
    case 3:
    case 7:
      return n == 4;
    case 5:
    case 6:
      return n == 3 || n == 4;
    case 9:
      return true;
    default:
      return false;
  }
}

// Clears flag unless elem has a face made of exactly the n corners.
void HasFace(vis_Connect* p, int* flag, int elem, int n, const int* corners)
{
  int nf = 0, shape, maxi, maxj, maxk;
  vis_ConnectElemNum(p, SYS_FACE, elem, &nf);
  Topology(p, elem, &shape, &maxi, &maxj, &maxk);
  for (int k = 1; k <= nf; ++k) {
    int c = 0, m = 0;
    // This call must come before ListOf, since it may refill or move nodebuf. It also overwrites
    // work1, so callers must keep their corners somewhere else.
    vis_ConnectElemCorn(p, SYS_FACE, elem, k, &c, p->work1);
    // The loops of shapes 8 and 9 repeat their first node at the end, while the corners passed in
    // do not, so the counts agree only after dropping one.
    if (shape == 8 || shape == 9) --c;
    if (c != n) continue;
    const int* list = ListOf(p, elem, &m, p->nodebuf);
    bool all = true;
    // With equal counts, it is enough that each corner of the face occurs in the given list. Order
    // and starting node play no part, so a neighbour that runs round the shared face the other way
    // still matches.
    for (int i = 0; i < c && all; ++i) {
      const int pos = p->work1[i] - 1;
      all = pos >= 0 && pos < m && InList(n, corners, list[pos]);
    }
    if (all) return;
  }
  *flag = 0;
}

}  // namespace

namespace vis_connect {

// The two modes keep their lists in different fields, so the test for "lists exist" depends on the
// mode. The queries below call this before they touch any list.
bool HasAdjacency(const vis_Connect* p)
{
  return p->mode == 1 ? p->dynnodeelem != nullptr && p->nodeelemsize != nullptr
                      : p->nodeelem != nullptr;
}

// Nodes above the range covered by the lists count as having no elements. This matters because
// numnode can exceed kernelnumnode or dyncap, and the size array must not be read past its end.
// Node ids below 1 are not checked here, so callers do that first.
int NodeElemCount(const vis_Connect* p, int node)
{
  if (p->mode == 1) return node <= p->dyncap ? p->nodeelemsize[node] : 0;
  return node <= p->kernelnumnode ? p->nodeelemsize[node] : 0;
}

// Position i is 0-based and must be below NodeElemCount for the same node; there is no range
// check.
int NodeElemAt(vis_Connect* p, int node, int i)
{
  if (p->mode == 1) {
    int v = 0;
    vsy_CVectGetOne(p->dynnodeelem, node, i, &v);
    return v;
  }
  return p->nodeelem[p->nodeelempntr[node] + i];
}

// Returns the 0-based list position where distinct edge no begins, or -1 if there is none or the
// limit kConnectPolyMax is exceeded. In 1 2 3 1 1 4 2 1 the edges start at 0, 1, 2, 4 and 5; the
// last pair, 2-1, is edge 1-2 reversed and gets no number. The list is loaded into nodebuf, so
// callers fetch theirs again.
int PolyEdge(vis_Connect* p, int id, int no)
{
  int n = 0;
  const int* list = ListOf(p, id, &n, p->nodebuf);
  int starts[kConnectPolyMax], count = 0, first = 0;
  bool open = false;
  for (int q = 0; q < n; ++q) {
    if (!open) {
      // The first node of a loop has no predecessor within that loop. Skipping it keeps the
      // closing node of one face and the opening node of the next from being taken as an edge.
      open = true;
      first = list[q];
      continue;
    }
    bool seen = false;
    for (int k = 0; k < count && !seen; ++k)
      seen = list[starts[k]] == list[q] && list[starts[k] + 1] == list[q - 1];
    if (!seen) {
      if (count == kConnectPolyMax) return -1;
      starts[count++] = q - 1;
      if (count == no) return q - 1;
    }
    if (list[q] == first) open = false;
  }
  return -1;
}

// Returns a 0-based edge index, or -1 if no edge joins the two nodes in either direction. Add one
// before passing it to the element queries, whose edge numbers start at 1.
int EdgeOfNodes(vis_Connect* p, const int* nodes, int elem)
{
  int ne = 0;
  vis_ConnectElemNum(p, SYS_EDGE, elem, &ne);
  for (int k = 1; k <= ne; ++k) {
    int c = 0, pos[2] = {0, 0}, m = 0;
    vis_ConnectElemCorn(p, SYS_EDGE, elem, k, &c, pos);
    const int* list = ListOf(p, elem, &m, p->nodebuf);
    if (c != 2 || pos[0] < 1 || pos[1] < 1 || pos[0] > m || pos[1] > m) continue;
    const int a = list[pos[0] - 1], b = list[pos[1] - 1];
    if ((nodes[0] == a || nodes[0] == b) && (nodes[1] == a || nodes[1] == b)) return k - 1;
  }
  return -1;
}

void FaceElems(vis_Connect* p, int skip, int fshape, int n, const int* corners, int* num,
               int* elems)
{
  *num = 0;
  if (n < 1) return;
  for (int i = 0; i < n; ++i)
    if (corners[i] < 1 || (p->mode == 0 && corners[i] > p->kernelnumnode)) return;
  // The merge further down needs sorted lists and three or four corners. Dynamic lists, loop faces
  // and other corner counts take this path instead: go through the elements of the first corner
  // and keep those that hold the remaining corners too.
  if (p->mode == 1 || fshape == 8 || (n != 3 && n != 4)) {
    const int c1 = NodeElemCount(p, corners[0]);
    for (int i = 0; i < c1; ++i) {
      const int e = NodeElemAt(p, corners[0], i);
      if (e == skip) continue;
      int shape, maxi, maxj, maxk;
      Topology(p, e, &shape, &maxi, &maxj, &maxk);
      if (!CanHaveFace(shape, maxi, n)) continue;
      bool all = true;
      for (int k = 1; k < n && all; ++k) all = NodeHasElem(p, corners[k], e);
      if (!all) continue;
      int flag = 1;
      // Sharing all corners does not prove that they form a face of the element. The exact
      // comparison costs more and runs only when facematch is set.
      if (p->facematch) HasFace(p, &flag, e, n, corners);
      if (flag) elems[(*num)++] = e;
    }
    return;
  }
  // Static mode: a merge of the sorted lists of the three or four corners.
  const int* l[4];
  int len[4], at[4] = {0, 0, 0, 0};
  for (int k = 0; k < n; ++k) {
    l[k] = p->nodeelem + p->nodeelempntr[corners[k]];
    len[k] = p->nodeelemsize[corners[k]];
  }
  // Each round takes the largest head as the target and advances the lists that lag behind it.
  // With 2 5 9, 5 9 and 3 5 the target is 5; lists one and three step to 5, the next round finds
  // all equal and reports 5. The search ends as soon as one list runs out, since no further common
  // element can exist.
  for (;;) {
    int top = 0;
    for (int k = 0; k < n; ++k) {
      if (at[k] >= len[k]) return;
      if (l[k][at[k]] > top) top = l[k][at[k]];
    }
    bool same = true;
    for (int k = 0; k < n; ++k)
      if (l[k][at[k]] < top) {
        ++at[k];
        same = false;
      }
    if (!same) continue;
    if (top != skip) {
      int flag = 1;
      if (p->facematch) HasFace(p, &flag, top, n, corners);
      if (flag) elems[(*num)++] = top;
    }
    for (int k = 0; k < n; ++k) ++at[k];
  }
}

// Finds the elements whose node lists hold both ends, leaving out skip. No check is made that the
// two nodes form an edge of the element found, and facematch is not consulted.
void EdgeElems(vis_Connect* p, int skip, const int* ends, int* num, int* elems)
{
  *num = 0;
  for (int k = 0; k < 2; ++k)
    if (ends[k] < 1 || (p->mode == 0 && ends[k] > p->kernelnumnode)) return;
  if (p->mode == 1) {
    // Dynamic lists follow the order in which node lists were set, which
    // need not be sorted: test membership instead of merging.
    const int c = NodeElemCount(p, ends[0]);
    for (int i = 0; i < c; ++i) {
      const int e = NodeElemAt(p, ends[0], i);
      if (e != skip && NodeHasElem(p, ends[1], e)) elems[(*num)++] = e;
    }
    return;
  }
  const int* a = p->nodeelem + p->nodeelempntr[ends[0]];
  const int* b = p->nodeelem + p->nodeelempntr[ends[1]];
  const int na = p->nodeelemsize[ends[0]], nb = p->nodeelemsize[ends[1]];
  int i = 0, j = 0;
  while (i < na && j < nb) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      if (a[i] != skip) elems[(*num)++] = a[i];
      ++i;
      ++j;
    }
  }
}

}  // namespace vis_connect

extern "C" {

// ---- Kernel -----------------------------------------------------------------

void vis_ConnectKernel(vis_Connect* p, int /*flag*/)
{
  const char* fn = "vis_ConnectKernel";
  if (p->numelem == 0 || p->mode == 1) return;
  if (!Scratch(p, fn)) return;
  int nn = p->numnode;
  // Without a declared node count, the highest node id used by any element sets the size of the
  // tables.
  if (nn == 0)
    for (int e = 1; e <= p->numelem; ++e) {
      int n = 0;
      const int* list = ListOf(p, e, &n, p->work1);
      for (int i = 0; i < n; ++i)
        if (list[i] > nn) nn = list[i];
    }
  if (nn == 0) return;
  if (!p->gridfun && !TrimStorage(p)) return;
  // A kernel already built for the same number of nodes is kept as it is; a different number
  // causes a full rebuild.
  if (p->nodeelem) {
    if (p->kernelnumnode == nn) return;
    FreeKernel(p);
  }
  int* count = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(nn) + 1)));
  if (!count) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodeelemsize");
  int* mark = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(nn) + 1)));
  if (!mark) {
    vsy_Free(count);
    return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc icount");
  }
  std::memset(count, 0, sizeof(int) * (size_t(nn) + 1));
  std::memset(mark, 0, sizeof(int) * (size_t(nn) + 1));
  // Serves every failure from here on. Once count has been handed to p->nodeelemsize the local
  // pointer is null, so the array is not released here as well as through FreeKernel.
  auto abandon = [&]() {
    vsy_Free(count);
    vsy_Free(mark);
    FreeKernel(p);
  };

  int64_t total = 0, polysize = 0;
  for (int e = 1; e <= p->numelem; ++e) {
    int n = 0, shape, maxi, maxj, maxk;
    const int* list = ListOf(p, e, &n, p->work1);
    // Repeated nodes are included, so total is an upper bound for the entries of nodeelem, not the
    // exact number.
    total += n;
    for (int i = 0; i < n; ++i) {
      const int v = list[i];
      if (v < 1 || v > nn) {
        abandon();
        return Fail(p, fn, SYS_ERROR_OPERATION, "elem= %d, p->elnoix[%d]= %d", e, i, v);
      }
      // mark[v] holds the last element that counted node v, so a node repeated within one element
      // counts once. The list 4 7 9 4 adds one to each of nodes 4, 7 and 9. Zero can mean "not
      // seen" because element ids start at 1.
      if (mark[v] != e) {
        ++count[v];
        mark[v] = e;
      }
    }
    Topology(p, e, &shape, &maxi, &maxj, &maxk);
    if (shape == 9) {
      // Face starts are 16-bit positions.
      if (n > 32767) {
        abandon();
        return Fail(p, fn, SYS_ERROR_OVERFLOW, "elem= %d", e);
      }
      // Counted from the list itself, so that the table never takes more
      // entries than were reserved.
      int faces = 0;
      bool open = false;
      for (int q = 0, first = 0; q < n; ++q)
        if (!open) {
          open = true;
          first = list[q];
          ++faces;
        } else if (list[q] == first) {
          open = false;
        }
      // One entry more than the number of faces, for the end position that gives the last face its
      // length.
      polysize += faces + 1;
    }
  }
  p->nodeelemsize = count;
  count = nullptr;
  p->nodeelem = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(total > 0 ? total : 1)));
  if (!p->nodeelem) {
    abandon();
    return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodeelem");
  }
  p->nodeelempntr = static_cast<int64_t*>(vsy_Malloc(sizeof(int64_t) * (size_t(nn) + 2)));
  if (!p->nodeelempntr) {
    abandon();
    return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodeelempntr");
  }
  p->maxnodeelem = 0;
  p->nodeelempntr[0] = 0;
  p->nodeelempntr[1] = 0;
  // Turns counts into start offsets: counts 2, 1, 3 give starts 0, 2, 3 and the end 6, which is
  // why nn + 2 offsets are allocated. The sizes go back to zero to act as fill positions in the
  // second pass, which restores them. The marks must be cleared too, or a node last marked by
  // element 1 would be skipped when element 1 is entered again.
  for (int v = 1; v <= nn; ++v) {
    if (p->nodeelemsize[v] > p->maxnodeelem) p->maxnodeelem = p->nodeelemsize[v];
    p->nodeelempntr[v + 1] = p->nodeelempntr[v] + p->nodeelemsize[v];
    p->nodeelemsize[v] = 0;
    mark[v] = 0;
  }
  if (polysize > 0) {
    p->polyface = static_cast<short*>(vsy_Malloc(sizeof(short) * size_t(polysize)));
    if (!p->polyface) {
      abandon();
      return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc polyface");
    }
    p->polyfacepntr = static_cast<int64_t*>(vsy_Malloc(sizeof(int64_t) * (size_t(p->numelem) + 2)));
    if (!p->polyfacepntr) {
      abandon();
      return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc polyfacepntr");
    }
    p->polyfacepntr[0] = 0;
    p->polyfacepntr[1] = 0;
  }
  // Elements are entered in ascending id order, which leaves each node's list sorted without a
  // sort. The binary search in NodeHasElem and the merges in FaceElems and EdgeElems depend on
  // this.
  for (int e = 1; e <= p->numelem; ++e) {
    int n = 0;
    const int* list = ListOf(p, e, &n, p->work1);
    for (int i = 0; i < n; ++i) {
      const int v = list[i];
      if (mark[v] != e) {
        p->nodeelem[p->nodeelempntr[v] + p->nodeelemsize[v]++] = e;
        mark[v] = e;
      }
    }
    if (!p->polyface) continue;
    int shape, maxi, maxj, maxk;
    Topology(p, e, &shape, &maxi, &maxj, &maxk);
    const int64_t start = p->polyfacepntr[e];
    if (shape != 9) {
      // Elements of other shapes get an empty range, so that the start for the next element is
      // still defined.
      p->polyfacepntr[e + 1] = start;
      continue;
    }
    int f = 0, first = 0;
    bool open = false;
    for (int q = 0; q < n; ++q)
      if (!open) {
        open = true;
        first = list[q];
        p->polyface[start + f] = static_cast<short>(q);
      } else if (list[q] == first) {
        open = false;
        ++f;
      }
    // An unclosed last loop still counts as a face.
    if (open) ++f;
    p->polyface[start + f] = static_cast<short>(n);
    p->polyfacepntr[e + 1] = start + f + 1;
  }
  vsy_Free(mark);
  // Set last, when all tables are complete. NodeElemCount and the reuse test above take this
  // number as the range the kernel covers.
  p->kernelnumnode = nn;
}

// A mesh without elements yields 0 even if no kernel was built. With elements but no lists an
// error is raised and num keeps its old value.
void vis_ConnectMaxNodeElem(vis_Connect* p, int* num)
{
  int numelem = 0;
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  if (numelem == 0) {
    *num = 0;
    return;
  }
  if (!HasAdjacency(p))
    return Fail(p, "vis_ConnectMaxNodeElem", SYS_ERROR_OPERATION, "ConnectKernel not called");
  *num = p->maxnodeelem;
}

void vis_ConnectNumNodeElem(vis_Connect* p, int id, int* num)
{
  const char* fn = "vis_ConnectNumNodeElem";
  if (id < 1 || id > p->numnode) return Warn(fn, SYS_ERROR_VALUE, "id= %d", id);
  if (!HasAdjacency(p)) return Fail(p, fn, SYS_ERROR_OPERATION, "ConnectKernel not called");
  *num = NodeElemCount(p, id);
}

// An id out of range leaves num untouched, while missing lists give num = 0. The caller provides
// elems with room for the whole list, as no size is passed in.
void vis_ConnectNodeElem(vis_Connect* p, int id, int* num, int* elems)
{
  if (id < 1 || id > p->numnode) return Warn("vis_ConnectNodeElem", SYS_ERROR_VALUE, "id= %d", id);
  *num = 0;
  if (!HasAdjacency(p)) return;
  const int n = NodeElemCount(p, id);
  if (p->mode == 1) {
    if (n > 0) vsy_CVectGetMax(p->dynnodeelem, id, n, elems);
  } else if (n > 0) {
    std::memcpy(elems, p->nodeelem + p->nodeelempntr[id], sizeof(int) * size_t(n));
  }
  *num = n;
}

void vis_ConnectNodeNode(vis_Connect* p, int id, int* num, int* nodes)
{
  *num = 0;
  if (!HasAdjacency(p)) return;
  if (id < 1 || id > p->numnode) return Warn("vis_ConnectNodeNode", SYS_ERROR_VALUE, "id= %d", id);
  if (!Scratch(p, "vis_ConnectNodeNode")) return;
  const int ne = NodeElemCount(p, id);
  for (int i = 0; i < ne; ++i) {
    int n = 0;
    const int* list = ListOf(p, NodeElemAt(p, id, i), &n, p->nodebuf);
    // Every node of a surrounding element counts as a neighbour, not only those joined to id by an
    // edge. Zero entries are skipped, and the search through the result so far keeps each node
    // once, in the order first met.
    for (int k = 0; k < n; ++k)
      if (list[k] != id && list[k] != 0 && !InList(*num, nodes, list[k])) nodes[(*num)++] = list[k];
  }
}

void vis_ConnectCommonElem(vis_Connect* p, int n, const int* nodes, int* num, int* elems)
{
  *num = 0;
  if (!HasAdjacency(p) || n < 1) return;
  for (int k = 0; k < n; ++k)
    if (nodes[k] < 1 || nodes[k] > p->numnode) return;
  const int c = NodeElemCount(p, nodes[0]);
  // Only elements of the first node can qualify, so the result follows the order of that node's
  // list. One node id out of range makes the whole result empty.
  for (int i = 0; i < c; ++i) {
    const int e = NodeElemAt(p, nodes[0], i);
    bool all = true;
    for (int k = 1; k < n && all; ++k) all = NodeHasElem(p, nodes[k], e);
    if (all) elems[(*num)++] = e;
  }
}

void vis_ConnectElemAdj(vis_Connect* p, int enttype, int id, int no, int* num, int* elems)
{
  const char* fn = "vis_ConnectElemAdj";
  *num = 0;
  if (!HasAdjacency(p)) return;
  if (!IdOk(p, fn, id) || !Scratch(p, fn)) return;
  int shape, maxi, maxj, maxk;
  Topology(p, id, &shape, &maxi, &maxj, &maxk);
  if (enttype == SYS_NODE) {
    int n = 0;
    const int* list = ListOf(p, id, &n, p->nodebuf);
    if (no < 1 || no > n || list[no - 1] < 1 || list[no - 1] > p->numnode) return;
    const int v = list[no - 1], c = NodeElemCount(p, v);
    for (int i = 0; i < c; ++i) {
      const int e = NodeElemAt(p, v, i);
      if (e != id) elems[(*num)++] = e;
    }
    return;
  }
  if ((enttype != SYS_FACE && enttype != SYS_EDGE) || shape <= 0) return;
  int corners[kConnectAdjMax], nc = 0;
  if (shape == 8 || shape == 9) {
    int cnt = 0;
    vis_ConnectElemCorn(p, enttype, id, no, &cnt, p->work2);
    // The face loop repeats its first node at the end, and the search wants each corner once. An
    // edge has two separate ends, so its count stays.
    if (enttype == SYS_FACE) --cnt;
    if (cnt > kConnectAdjMax) return Fail(p, fn, SYS_ERROR_OVERFLOW, "id= %d, no= %d", id, no);
    int n = 0;
    const int* list = ListOf(p, id, &n, p->nodebuf);
    for (int i = 0; i < cnt; ++i) {
      const int pos = p->work2[i] - 1;
      // An edge number beyond the element's edges comes back as positions 0 and 1, so the first
      // one fails this test and the result stays empty.
      if (pos < 0 || pos >= n) return;
      corners[nc++] = list[pos];
    }
  } else {
    int pos[kMaxShapeNodes];
    if (enttype == SYS_FACE) {
      int fs = -1, fi = 0, fj = 0;
      // Called first to learn whether the face exists: a shape still negative means no such face,
      // and the corners are not asked for. The vis_Shape calls take 0-based numbers and return
      // 0-based positions, hence no - 1 and the direct indexing below.
      vis_ShapeFaceTopology(shape, maxi, maxj, maxk, no - 1, &fs, &fi, &fj);
      if (fs < 0) return;
      vis_ShapeFaceCorners(shape, maxi, maxj, maxk, no - 1, &nc, pos);
    } else {
      int ne = 0;
      vis_ShapeNumEdge(shape, 0, &ne);
      if (no < 1 || no > ne) return;
      vis_ShapeEdgeCorners(shape, maxi, maxj, maxk, no - 1, pos);
      nc = 2;
    }
    int n = 0;
    const int* list = ListOf(p, id, &n, p->nodebuf);
    for (int i = 0; i < nc; ++i) {
      if (pos[i] < 0 || pos[i] >= n) return;
      corners[i] = list[pos[i]];
    }
  }
  if (enttype == SYS_EDGE) {
    if (nc == 2) EdgeElems(p, id, corners, num, elems);
    return;
  }
  int fs = -1, fi = 0, fj = 0;
  // A face of a polyhedron is reported as shape 8, even with three or four corners, which sends
  // FaceElems through its element-by-element path.
  vis_ConnectElemTopo(p, SYS_FACE, id, no, &fs, &fi, &fj);
  FaceElems(p, id, fs, nc, corners, num, elems);
}

void vis_ConnectElemAdjNo(vis_Connect* p, int enttype, int id, int no, int* num, int* elems,
                          int* nos)
{
  *num = 0;
  if (enttype < SYS_NODE || enttype > SYS_FACE) return;
  vis_ConnectElemAdj(p, enttype, id, no, num, elems);
  if (*num == 0) return;
  int n = 0;
  // The reference nodes go into work1 only after the adjacency search, because the exact face test
  // in that search uses work1 itself. The neighbours' nodes go into work2, so the reference
  // survives the loop.
  vis_ConnectElemCon(p, enttype, id, no, &n, p->work1);
  for (int j = 0; j < *num; ++j) {
    nos[j] = 0;
    int count = 0;
    if (enttype == SYS_NODE)
      vis_ConnectElemNum(p, SYS_NODE, elems[j], &count);
    else
      vis_ConnectElemNum(p, enttype, elems[j], &count);
    for (int m = 1; m <= count; ++m) {
      int c = 0;
      vis_ConnectElemCon(p, enttype, elems[j], m, &c, p->work2);
      // Complete node lists are compared, not just corners, and their order is ignored. A
      // neighbour with no entity of the same nodes keeps the number 0.
      if (c != n) continue;
      bool all = true;
      for (int i = 0; i < n && all; ++i) all = InList(c, p->work2, p->work1[i]);
      if (all) {
        nos[j] = m;
        break;
      }
    }
  }
}

// ---- Faces, edges and corners -------------------------------------------------

void vis_ConnectElemNum(vis_Connect* p, int enttype, int id, int* num)
{
  void* obj = nullptr;
  auto topo = SlotAs<TopoFn>(p, 2, &obj);
  // With an attached grid function the id is not held against numelem, since the elements may
  // belong to another mesh.
  if (!p->gridfun && !IdOk(p, "vis_ConnectElemNum", id)) return;
  int shape, maxi, maxj, maxk;
  if (topo)
    topo(obj, id, &shape, &maxi, &maxj, &maxk);
  else
    Topo(p, id, &shape, &maxi, &maxj, &maxk);
  switch (enttype) {
    case SYS_FACE:
      // For shapes 8 and 9 the topology itself carries the counts, maxk for faces and maxj for
      // edges; the other shapes have fixed counts.
      if (shape == 8 || shape == 9)
        *num = maxk;
      else
        vis_ShapeNumFace(shape, 0, num);
      break;
    case SYS_EDGE:
      if (shape == 8 || shape == 9)
        *num = maxj;
      else
        vis_ShapeNumEdge(shape, 0, num);
      break;
    case SYS_NODE:
      if (topo) {
        *num = 0;
        if (shape >= 0) vis_ShapeNumNode(shape, maxi, maxj, maxk, num);
      } else {
        *num = p->elnosize ? p->elnosize[id] : 0;
      }
      break;
    default:
      *num = 0;
  }
}

void vis_ConnectElemCon(vis_Connect* p, int enttype, int id, int no, int* num, int* nodes)
{
  const char* fn = "vis_ConnectElemCon";
  void* obj = nullptr;
  using ConFn = void (*)(void*, int, int, int, int*, int*);
  // A function in slot 9 answers the whole query, including any checks on id and no.
  if (auto f = SlotAs<ConFn>(p, 9, &obj)) return f(obj, enttype, id, no, num, nodes);
  if (!IdOk(p, fn, id) || !Scratch(p, fn)) return;
  int shape, maxi, maxj, maxk, n = 0;
  Topology(p, id, &shape, &maxi, &maxj, &maxk);
  const int* list = ListOf(p, id, &n, p->nodebuf);
  auto whole = [&]() {
    if (n > 0) std::memmove(nodes, list, sizeof(int) * size_t(n));
    *num = n;
  };
  int pos[kMaxShapeNodes], c = 0;
  switch (enttype) {
    case SYS_ELEM:
      return whole();
    case SYS_FACE:
      if (shape <= 1) {
        *num = 0;
        return;
      }
      // These shapes are their own single face, so the complete list is returned and no is not
      // looked at.
      if (shape == 2 || shape == 3) return whole();
      if (shape == 9) {
        int first = 0, len = 0;
        if (!PolyFaceRange(p, id, list, n, no, &first, &len)) len = 0;
        for (int i = 0; i < len; ++i) nodes[i] = list[first + i];
        *num = len;
        return;
      }
      if (shape == 8) {
        // The polygon's one face is its whole loop.
        return whole();
      }
      vis_ShapeFaceNodes(shape, maxi, maxj, maxk, no - 1, &c, pos);
      break;
    case SYS_EDGE:
      if (shape <= 0) {
        *num = 0;
        return;
      }
      if (shape == 1) return whole();
      if (shape == 8 || shape == 9) {
        const int q = PolyEdge(p, id, no);
        if (q < 0) return Warn(fn, SYS_ERROR_VALUE, "id= %d, no= %d", id, no);
        // PolyEdge has loaded the list into nodebuf itself, so it is fetched again before
        // indexing. Position q + 1 exists because PolyEdge only returns the start of a pair it has
        // read.
        list = ListOf(p, id, &n, p->nodebuf);
        nodes[0] = list[q];
        nodes[1] = list[q + 1];
        *num = 2;
        return;
      }
      vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, no - 1, &c, pos);
      break;
    default:
      if (no < 1 || no > n) {
        *num = 0;
        return;
      }
      nodes[0] = list[no - 1];
      *num = 1;
      return;
  }
  int k = 0;
  // Positions outside the element's list are dropped, so num can be smaller than the number of
  // nodes the shape table gives.
  for (int i = 0; i < c; ++i)
    if (pos[i] >= 0 && pos[i] < n) nodes[k++] = list[pos[i]];
  *num = k;
}

// The counterpart of vis_ConnectElemCon that returns 1-based positions in the element's list
// instead of node ids. Num is 0 for an entity the shape does not have, but stays unchanged when id
// is out of range.
void vis_ConnectElemCnn(vis_Connect* p, int enttype, int id, int no, int* num, int* pos)
{
  const char* fn = "vis_ConnectElemCnn";
  if (!IdOk(p, fn, id) || !Scratch(p, fn)) return;
  int shape, maxi, maxj, maxk, n = 0;
  Topology(p, id, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNum(p, SYS_NODE, id, &n);
  auto all = [&]() {
    for (int i = 0; i < n; ++i) pos[i] = i + 1;
    *num = n;
  };
  int c = 0;
  *num = 0;
  switch (enttype) {
    case SYS_ELEM:
      return all();
    case SYS_FACE:
      if (shape <= 1) return;
      if (shape == 2 || shape == 3 || shape == 8) return all();
      if (shape == 9) return PolyFacePositions(p, id, no, num, pos);
      vis_ShapeFaceNodes(shape, maxi, maxj, maxk, no - 1, &c, pos);
      break;
    case SYS_EDGE:
      if (shape <= 0) return;
      if (shape == 1) return all();
      if (shape == 8 || shape == 9) return PolyEdgePositions(p, id, no, num, pos);
      vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, no - 1, &c, pos);
      break;
    default:
      return;
  }
  // The shape tables count from 0 and callers expect positions from 1. The polygon and polyhedron
  // helpers return earlier because they already count from 1.
  for (int i = 0; i < c; ++i) ++pos[i];
  *num = c;
}

void vis_ConnectElemCorn(vis_Connect* p, int enttype, int id, int no, int* num, int* pos)
{
  const char* fn = "vis_ConnectElemCorn";
  if (!IdOk(p, fn, id) || !Scratch(p, fn)) return;
  int shape, maxi, maxj, maxk, c = 0;
  Topology(p, id, &shape, &maxi, &maxj, &maxk);
  *num = 0;
  switch (enttype) {
    case SYS_ELEM:
      if (shape < 0) return;
      // The closing node is part of maxi, so it is counted as a corner here; callers that want
      // distinct corners subtract one.
      if (shape == 8 || shape == 9) {
        for (int i = 0; i < maxi; ++i) pos[i] = i + 1;
        *num = maxi;
        return;
      }
      vis_ShapeNumCorner(shape, 0, &c);
      vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos);
      break;
    case SYS_FACE:
      if (shape <= 1) return;
      if (shape == 9) return PolyFacePositions(p, id, no, num, pos);
      vis_ShapeFaceCorners(shape, maxi, maxj, maxk, no - 1, &c, pos);
      break;
    case SYS_EDGE:
      if (shape <= 0) return;
      if (shape == 8 || shape == 9) return PolyEdgePositions(p, id, no, num, pos);
      vis_ShapeEdgeCorners(shape, maxi, maxj, maxk, no - 1, pos);
      c = 2;
      break;
    default:
      return;
  }
  for (int i = 0; i < c; ++i) ++pos[i];
  *num = c;
}

void vis_ConnectElemTopo(vis_Connect* p, int enttype, int id, int no, int* fshape, int* fmaxi,
                         int* fmaxj)
{
  const char* fn = "vis_ConnectElemTopo";
  if (!IdOk(p, fn, id)) return;
  int shape, maxi, maxj, maxk;
  // The result becomes -1 only after the id check, so a bad id leaves it as the caller set it.
  // Callers start it at -1 to treat both cases alike.
  Topology(p, id, &shape, &maxi, &maxj, &maxk);
  *fshape = -1;
  if (enttype == SYS_FACE) {
    if (shape <= 1) return;
    if (shape == 9) {
      if (!Scratch(p, fn)) return;
      int m = 0, first = 0, len = 0;
      const int* list = ListOf(p, id, &m, p->nodebuf);
      // The loop length includes the closing node, so the face 4 5 6 4 is reported with fmaxi = 4
      // and fmaxj = 3, its number of edges.
      if (!PolyFaceRange(p, id, list, m, no, &first, &len)) return;
      *fshape = 8;
      *fmaxi = len;
      *fmaxj = len - 1;
      return;
    }
    vis_ShapeFaceTopology(shape, maxi, maxj, maxk, no - 1, fshape, fmaxi, fmaxj);
  } else if (enttype == SYS_EDGE) {
    if (shape <= 0) return;
    *fshape = 1;
    *fmaxi = 2;
    // Loop edges always have two nodes; for the other shapes the shape table may replace the 2
    // with the edge's own order.
    if (shape != 8 && shape != 9) vis_ShapeEdgeOrder(shape, maxi, maxj, maxk, no - 1, fmaxi);
    *fmaxj = 0;
  }
}

}  // extern "C"
