// Id translations computed from a vis_Connect (components, user ids,
// extreme nodes) and the merging of coincident nodes.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_IdTran_p.h"
#include "vis/vis_PntLoc.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cmath>
#include <cstring>

using namespace vis_connect;

namespace vis_connectmerge_file {

constexpr const char* kElemIdFn = "vis_ConnectElemIdTran";
constexpr const char* kNodeIdFn = "vis_ConnectNodeIdTran";
constexpr const char* kMergeFn = "vis_ConnectMerge";

template <typename T>
struct MergeBuf {
  T* a = nullptr;
  explicit MergeBuf(long long n)
  {
    a = static_cast<T*>(vsy_Malloc(sizeof(T) * size_t(n > 0 ? n : 1)));
    if (a) std::memset(a, 0, sizeof(T) * size_t(n > 0 ? n : 1));
  }
  ~MergeBuf() { vsy_Free(a); }
  MergeBuf(const MergeBuf&) = delete;
  MergeBuf& operator=(const MergeBuf&) = delete;
  T& operator[](long long i) { return a[i]; }
};

int MergeShape(vis_Connect* p, int e)
{
  int shape = -1, maxi, maxj, maxk;
  vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
  return shape;
}

// Element components: 50 across shared nodes, 51 across faces, edges or
// nodes between elements of one dimension, 53 across faces or non-feature
// edges between elements of one property.
void Components(vis_Connect* p, int oper, vis_Group* in, vis_IdTran* idtran)
{
  const int ne = p->numelem;
  int m = 0, a = 0;
  vis_ConnectMaxElemNode(p, &m);
  if (HasAdjacency(p)) vis_ConnectMaxNodeElem(p, &a);
  MergeBuf<int> comp(ne + 1), stack(ne + 1), nodes(m + 1), adj(a + 1);
  if (!comp.a || !stack.a || !nodes.a || !adj.a)
    return Fail(p, kElemIdFn, SYS_ERROR_MEMORY, "Malloc work");
  vis_Group* faces = nullptr;
  vis_Group* edges = nullptr;
  if (oper == 53) {
    faces = vis_GroupBegin();
    edges = vis_GroupBegin();
    if (!faces || !edges) {
      vis_GroupEnd(faces);
      vis_GroupEnd(edges);
      return Fail(p, kElemIdFn, SYS_ERROR_MEMORY, "Malloc group");
    }
    vis_GroupDef(faces, ne, SYS_ELEM, SYS_FACE);
    vis_GroupDef(edges, ne, SYS_ELEM, SYS_EDGE);
    vis_ConnectFaceGroup(p, 2, in, faces);
    vis_ConnectEdgeGroup(p, 3, faces, edges);
    // A feature edge stops the walk from either side.
    MergeBuf<int> nos(a + 1);
    for (int e = 1; e <= ne && nos.a; ++e) {
      int count = 0, last = 0;
      vis_GroupNumEntFlag(edges, e, &count, &last);
      for (int no = 1; no <= last; ++no) {
        if (!vis_GroupTestEntFlag(edges, e, no)) continue;
        int num = 0;
        vis_ConnectElemAdjNo(p, SYS_EDGE, e, no, &num, adj.a, nos.a);
        for (int j = 0; j < num; ++j)
          if (nos[j] > 0) vis_GroupSetEntFlag(edges, adj[j], nos[j], 1);
      }
    }
  }
  int counter = 0;
  for (int e = 1; e <= ne; ++e) {
    int nn = 0;
    vis_ConnectElemNodeSize(p, e, &nn);
    if (nn == 0 || comp[e] != 0 || !ElemIn(in, e)) continue;
    comp[e] = ++counter;
    int top = 0;
    stack[top++] = e;
    while (top > 0) {
      const int E = stack[--top];
      const int shape = MergeShape(p, E);
      const int d = ShapeDim(shape);
      auto take = [&](int c) {
        if (comp[c] != 0 || !ElemIn(in, c)) return;
        int cn = 0;
        vis_ConnectElemNodeSize(p, c, &cn);
        if (cn == 0) return;
        comp[c] = counter;
        stack[top++] = c;
      };
      if (oper == 50) {
        int n = 0;
        vis_ConnectElemNode(p, E, &n, nodes.a);
        for (int i = 0; i < n; ++i) {
          const int v = nodes[i];
          if (v < 1 || NodeElemCount(p, v) < 2) continue;
          const int c = NodeElemCount(p, v);
          for (int k = 0; k < c; ++k) take(NodeElemAt(p, v, k));
        }
        continue;
      }
      const int prop = ElemAssocValue(p, VIS_PROPID, E);
      int enttype = d == 3 ? SYS_FACE : d == 2 ? SYS_EDGE : SYS_NODE;
      if (oper == 53 && d < 2) continue;
      int count = 0;
      vis_ConnectElemNum(p, enttype, E, &count);
      for (int no = 1; no <= count; ++no) {
        if (oper == 53 && d == 2 && vis_GroupTestEntFlag(edges, E, no)) continue;
        int num = 0;
        vis_ConnectElemAdj(p, enttype, E, no, &num, adj.a);
        for (int j = 0; j < num; ++j) {
          const int c = adj[j];
          if (oper == 51 ? ShapeDim(MergeShape(p, c)) != d
                         : ElemAssocValue(p, VIS_PROPID, c) != prop)
            continue;
          take(c);
        }
      }
    }
  }
  vis_GroupEnd(faces);
  vis_GroupEnd(edges);
  vis_IdTranDef(idtran, ne);
  for (int e = 1; e <= ne; ++e)
    if (comp[e]) vis_IdTranSetId(idtran, e, comp[e]);
}

// Two nodes farthest apart among the six extremes, and the node farthest
// from the line through them.
void ExtremeNodes(vis_Connect* p, vis_Group* in, vis_IdTran* idtran)
{
  double ext[6];
  int node[6] = {0, 0, 0, 0, 0, 0};
  double pos[6][3];
  bool first = true;
  for (int v = 1; v <= p->numnode; ++v) {
    if (!NodeInGroup(in, v) || !NodeLive(p, v)) continue;
    double x[3];
    vis_ConnectCoordsdv(p, 1, &v, x);
    // Order: largest x, y, z, then smallest x, y, z.
    for (int k = 0; k < 6; ++k) {
      const int axis = k % 3;
      const bool beyond = k < 3 ? x[axis] > ext[k] : x[axis] < ext[k];
      if (first || beyond) {
        ext[k] = x[axis];
        node[k] = v;
        std::memcpy(pos[k], x, sizeof x);
      }
    }
    first = false;
  }
  int A = 0, B = 0, C = 0;
  double best = 0.0, dir[3] = {0, 0, 0};
  for (int i = 0; i < 6 && !first; ++i)
    for (int j = i + 1; j < 6; ++j) {
      double d2 = 0.0;
      for (int k = 0; k < 3; ++k) d2 += (pos[i][k] - pos[j][k]) * (pos[i][k] - pos[j][k]);
      if (d2 > best) {
        best = d2;
        A = node[i];
        B = node[j];
        for (int k = 0; k < 3; ++k) dir[k] = pos[i][k] - pos[j][k];
      }
    }
  if (A) {
    double len = 0.0;
    for (int k = 0; k < 3; ++k) len += dir[k] * dir[k];
    len = std::sqrt(len);
    for (int k = 0; k < 3; ++k) dir[k] /= len;
    double a[3];
    vis_ConnectCoordsdv(p, 1, &A, a);
    double far = 0.0;
    for (int v = 1; v <= p->numnode; ++v) {
      if (!NodeInGroup(in, v) || !NodeLive(p, v)) continue;
      double x[3], e[3];
      vis_ConnectCoordsdv(p, 1, &v, x);
      for (int k = 0; k < 3; ++k) e[k] = a[k] - x[k];
      const double along = e[0] * dir[0] + e[1] * dir[1] + e[2] * dir[2];
      const double d2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] - along * along;
      if (d2 > far) {
        far = d2;
        C = v;
      }
    }
  }
  vis_IdTranDef(idtran, 3);
  if (A) vis_IdTranSetId(idtran, 1, A);
  if (B) vis_IdTranSetId(idtran, 2, B);
  if (C) vis_IdTranSetId(idtran, 3, C);
}

void CoordAdapter(void* obj, int n, int* ids, double (*x)[3])
{
  vis_ConnectCoordsdv(static_cast<vis_Connect*>(obj), n, ids, x[0]);
}

void MaskAdapter(void* obj, int id, int* flag)
{
  vis_GroupGetIndex(static_cast<vis_Group*>(obj), id, flag);
}

void IdAdapter(void* obj, int id, int match)
{
  static_cast<int*>(obj)[id] = match;
}

// Carries the node association values of the old nodes to their new slots.
// Old nodes are walked upwards, so a slot is written only after the old
// node that held it has been read.
bool CarryAssoc(vis_Connect* p, int n, const int* table, const int* newidx)
{
  MergeBuf<int> aids(64);
  int cap = 64;
  if (!aids.a) return false;
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    int any = 0;
    vis_ConnectAnyNodeAssoc(p, t, &any);
    if (!any) continue;
    for (int i = 1; i <= n; ++i) {
      const bool merged = table[i] > 0 && table[i] < i;
      const int to = newidx[i];
      if (!merged && to == i) continue;
      int num = 0;
      vis_ConnectNumNodeAssoc(p, t, i, &num);
      if (num > cap) {
        int* grown = static_cast<int*>(vsy_Realloc(aids.a, sizeof(int) * size_t(num)));
        if (!grown) return false;
        aids.a = grown;
        cap = num;
      }
      vis_ConnectAllNodeAssoc(p, t, i, &num, aids.a);
      if (!merged) {
        vis_ConnectSetNodeAssoc(p, t, to, 0);
        vis_ConnectDelNodeAssoc(p, t, to);
      }
      if (t == VIS_USERID) {
        // A merged node's user id is dropped; the node it joins keeps its own.
        if (!merged) vis_ConnectSetNodeAssoc(p, t, to, aids[0]);
        continue;
      }
      // Further values come newest first: add them oldest first.
      if (aids[0] != 0) vis_ConnectUniNodeAssoc(p, t, to, aids[0]);
      for (int k = num - 1; k >= 1; --k) vis_ConnectUniNodeAssoc(p, t, to, aids[k]);
    }
  }
  return true;
}

// Applies a merge table (entry i = j < i: node i joins node j; 0 or any
// other value: node i stays) and writes the old-to-new numbering.
void ApplyMerge(vis_Connect* p, const char* fn, int* table, vis_IdTran* out)
{
  const int n = p->numnode;
  MergeBuf<int> newidx(n + 1);
  if (!newidx.a) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc work");
  for (int i = 1; i <= n; ++i) {
    int j = table[i];
    if (j <= 0 || j >= i) {
      table[i] = 0;
      continue;
    }
    while (table[j] > 0 && table[j] < j) j = table[j];
    table[i] = j;
  }
  int s = 0;
  for (int i = 1; i <= n; ++i) {
    if (table[i]) {
      --s;
      newidx[i] = newidx[table[i]];
      continue;
    }
    newidx[i] = i + s;
    if (s != 0) {
      double x[3];
      vis_ConnectCoordsdv(p, 1, &i, x);
      vis_ConnectSetCoordsdv(p, i + s, x);
    }
  }
  const int newn = n + s;
  if (s != 0) {
    if (!CarryAssoc(p, n, table, newidx.a)) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc work");
    // Slots above the new count would hand stale values to nodes added later.
    for (int t = 0; t < VIS_NUMASSOC; ++t) {
      int any = 0;
      vis_ConnectAnyNodeAssoc(p, t, &any);
      if (!any) continue;
      for (int i = newn + 1; i <= n; ++i) {
        vis_ConnectSetNodeAssoc(p, t, i, 0);
        vis_ConnectDelNodeAssoc(p, t, i);
      }
    }
    int m = 0;
    vis_ConnectMaxElemNode(p, &m);
    MergeBuf<int> list(m + 1);
    if (!list.a) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc work");
    for (int e = 1; e <= p->numelem; ++e) {
      int c = 0;
      vis_ConnectElemNode(p, e, &c, list.a);
      bool changed = false;
      for (int k = 0; k < c; ++k) {
        const int v = list[k];
        if (v >= 1 && v <= n && newidx[v] != v) {
          list[k] = newidx[v];
          changed = true;
        }
      }
      if (!changed) continue;
      if (p->mode == 0) {
        // The static store is rewritten in place: same length, no growth.
        int cc = 0;
        const int* at = nullptr;
        vis_ConnectElemNodePtr(p, e, &cc, &at);
        if (at && cc == c) {
          std::memcpy(const_cast<int*>(at), list.a, sizeof(int) * size_t(c));
          continue;
        }
      }
      vis_ConnectSetElemNode(p, e, list.a);
    }
    p->numnode = newn;
    if (p->mode == 0) FreeKernel(p);
    // User-id lookups were built for the old numbering.
    vis_IdTranEnd(p->nodeidtran);
    p->nodeidtran = nullptr;
  }
  if (!out) return;
  vis_IdTran* tran = vis_IdTranBegin();
  if (!tran) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc idtran");
  vis_IdTranDef(tran, n);
  for (int i = 1; i <= n; ++i) vis_IdTranSetId(tran, i, newidx[i]);
  vis_IdTranCopy(out, tran);
  vis_IdTranEnd(tran);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ConnectElemIdTran(vis_Connect* p, int oper, vis_Group* ingroup, vis_IdTran* idtran)
{
  if (oper != 50 && oper != 51 && oper != 53 && oper != 54)
    return Fail(p, kElemIdFn, SYS_ERROR_ENUM, "oper= %d", oper);
  if (!GroupFits(ingroup, p->numelem, SYS_ELEM, -1))
    return Fail(p, kElemIdFn, SYS_ERROR_VALUE, "%s", "");
  if (oper != 54) return Components(p, oper, ingroup, idtran);
  vis_IdTranDef(idtran, p->numelem);
  for (int e = 1; e <= p->numelem; ++e)
    if (ElemIn(ingroup, e)) vis_IdTranSetId(idtran, e, ElemAssocValue(p, VIS_USERID, e));
}

void vis_ConnectNodeIdTran(vis_Connect* p, int oper, vis_Group* ingroup, vis_IdTran* idtran)
{
  if (oper != 52 && oper != 54) return Fail(p, kNodeIdFn, SYS_ERROR_ENUM, "oper= %d", oper);
  if (!GroupFits(ingroup, p->numnode, SYS_NODE, -1))
    return Fail(p, kNodeIdFn, SYS_ERROR_VALUE, "%s", "");
  if (oper == 52) return ExtremeNodes(p, ingroup, idtran);
  vis_IdTranDef(idtran, p->numnode);
  // Whether the mesh tells live nodes by their feature type is asked once, not per node;
  // the user ids of consecutive nodes that count up by one (most meshes) go in as runs.
  int typed = 0;
  vis_ConnectAnyNodeAssoc(p, VIS_FEATYPE, &typed);
  const auto taken = [&](int v) {
    return NodeInGroup(ingroup, v) && (!typed || NodeAssocValue(p, VIS_FEATYPE, v) != 0);
  };
  const int n = p->numnode;
  for (int v = 1; v <= n;) {
    if (!taken(v)) {
      ++v;
      continue;
    }
    const int id = NodeAssocValue(p, VIS_USERID, v);
    int w = v + 1;
    while (w <= n && int64_t(id) + (w - v) <= 2147483647 && taken(w) &&
           NodeAssocValue(p, VIS_USERID, w) == id + (w - v))
      ++w;
    vis_idtran::SetIdRun(idtran, v, w - v, id);
    v = w;
  }
}

void vis_ConnectMerge(vis_Connect* p, vis_Group* ingroup)
{
  if (!GroupFits(ingroup, p->numnode, SYS_NODE, -1))
    return Fail(p, kMergeFn, SYS_ERROR_VALUE, "%s", "");
  const int n = p->numnode;
  if (n < 2) return;
  MergeBuf<int> table(n + 1);
  if (!table.a) return Fail(p, kMergeFn, SYS_ERROR_MEMORY, "Malloc work");
  vis_PntLoc* loc = vis_PntLocBegin();
  if (!loc) return Fail(p, kMergeFn, SYS_ERROR_MEMORY, "Malloc pntloc");
  vis_PntLocSetTol(loc, p->tolerance);
  vis_PntLocSetCoordFuncdv(loc, n, CoordAdapter, p);
  if (ingroup) vis_PntLocSetMaskFunc(loc, MaskAdapter, ingroup);
  vis_PntLocSetIdFunc(loc, IdAdapter, table.a);
  vis_PntLocFindDupe(loc, 2);
  const int err = vis_PntLocError(loc);
  vis_PntLocEnd(loc);
  if (err) return Fail(p, kMergeFn, err, "%s", "");
  ApplyMerge(p, kMergeFn, table.a, nullptr);
}

void vis_ConnectMergeIdTran(vis_Connect* p, vis_IdTran* idtran)
{
  const int n = p->numnode;
  MergeBuf<int> table(n + 1);
  if (!table.a) return Fail(p, "vis_ConnectMergeIdTran", SYS_ERROR_MEMORY, "Malloc work");
  for (int i = 1; i <= n; ++i) vis_IdTranGetId(idtran, i, &table[i]);
  ApplyMerge(p, "vis_ConnectMergeIdTran", table.a, idtran);
}

}  // extern "C"

}  // namespace vis_connectmerge_file
