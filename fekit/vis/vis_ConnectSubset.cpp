// Subsets, copies and appends of vis_Connect objects: coordinates,
// topology, node lists and the association values of nodes, elements,
// element edges and element faces.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cstring>

using namespace vis_connect;

namespace vis_connectsubset_file {

// Value buffer for association lists; grows to the longest list met.
struct AssocBuf {
  int* a = nullptr;
  int cap = 0;
  ~AssocBuf() { vsy_Free(a); }
  bool Fit(int n)
  {
    if (n <= cap && a) return true;
    const int ncap = n < 100 ? 100 : n;
    int* b = static_cast<int*>(vsy_Realloc(a, sizeof(int) * size_t(ncap)));
    if (!b) return false;
    a = b;
    cap = ncap;
    return true;
  }
};

// Edge and face counts whose associations a subset carries, by shape.
void SubsetCounts(int shape, int* edges, int* faces)
{
  static const int kEdges[10] = {0, 1, 3, 4, 6, 8, 9, 12, 32, 0};
  static const int kFaces[10] = {0, 0, 1, 1, 4, 5, 5, 6, 32, 0};
  *edges = shape >= 0 && shape <= 9 ? kEdges[shape] : 0;
  *faces = shape >= 0 && shape <= 9 ? kFaces[shape] : 0;
}

// Node values of one node (from, index r) onto another (to, index q): the
// first value set when nonzero, further values added oldest first. With
// setZero the first value is set even when it is 0.
bool CopyNodeAssoc(vis_Connect* from, int r, vis_Connect* to, int q, int t, AssocBuf& buf)
{
  int num = 0;
  vis_ConnectNumNodeAssoc(from, t, r, &num);
  if (!buf.Fit(num)) return false;
  vis_ConnectAllNodeAssoc(from, t, r, &num, buf.a);
  if (num < 1) return true;
  if (buf.a[0] != 0) vis_ConnectSetNodeAssoc(to, t, q, buf.a[0]);
  for (int k = num - 1; k >= 1; --k) vis_ConnectAddNodeAssoc(to, t, q, buf.a[k]);
  return true;
}

bool CopyElemAssoc(vis_Connect* from, int r, vis_Connect* to, int q, int t, AssocBuf& buf)
{
  int num = 0;
  vis_ConnectNumElemAssoc(from, t, r, &num);
  if (!buf.Fit(num)) return false;
  vis_ConnectAllElemAssoc(from, t, r, &num, buf.a);
  if (num < 1) return true;
  if (buf.a[0] != 0) vis_ConnectSetElemAssoc(to, t, q, buf.a[0]);
  for (int k = num - 1; k >= 1; --k) vis_ConnectAddElemAssoc(to, t, q, buf.a[k]);
  return true;
}

bool CopyEntAssoc(vis_Connect* from, int r, vis_Connect* to, int q, int t, int enttype, int no,
                  AssocBuf& buf)
{
  int num = 0;
  vis_ConnectNumElemEntAssoc(from, t, enttype, r, no, &num);
  if (!buf.Fit(num)) return false;
  vis_ConnectAllElemEntAssoc(from, t, enttype, r, no, &num, buf.a);
  // Entries are kept in the order of their making: set the first, add on.
  for (int k = 0; k < num; ++k) {
    if (buf.a[k] == 0) continue;
    if (k == 0)
      vis_ConnectSetElemEntAssoc(to, t, enttype, q, no, buf.a[k]);
    else
      vis_ConnectAddElemEntAssoc(to, t, enttype, q, no, buf.a[k]);
  }
  return true;
}

// Element, edge and face values of element r of from onto element q of to,
// every type but skip (-1 for none). edges/faces < 0: counts from to.
bool CopyElemValues(vis_Connect* from, int r, vis_Connect* to, int q, int skip, int edges,
                    int faces, const int* hasElem, const int* hasEdge, const int* hasFace,
                    AssocBuf& buf)
{
  if (edges < 0) vis_ConnectElemNum(to, SYS_EDGE, q, &edges);
  if (faces < 0) vis_ConnectElemNum(to, SYS_FACE, q, &faces);
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    if (t == skip) continue;
    if (hasElem[t] && !CopyElemAssoc(from, r, to, q, t, buf)) return false;
    for (int no = 1; hasEdge[t] && no <= edges; ++no)
      if (!CopyEntAssoc(from, r, to, q, t, SYS_EDGE, no, buf)) return false;
    for (int no = 1; hasFace[t] && no <= faces; ++no)
      if (!CopyEntAssoc(from, r, to, q, t, SYS_FACE, no, buf)) return false;
  }
  return true;
}

void Present(vis_Connect* p, int* hasNode, int* hasElem, int* hasEdge, int* hasFace)
{
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    vis_ConnectAnyNodeAssoc(p, t, &hasNode[t]);
    vis_ConnectAnyElemAssoc(p, t, &hasElem[t]);
    vis_ConnectAnyElemEntAssoc(p, t, SYS_EDGE, &hasEdge[t]);
    vis_ConnectAnyElemEntAssoc(p, t, SYS_FACE, &hasFace[t]);
  }
}

// The largest user id of the entities (0 when there are none), and whether
// every entity's user id is its index.
int LargestUserId(vis_Connect* p, bool node, int n, bool* plain)
{
  int best = 0;
  *plain = true;
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    if (node)
      vis_ConnectNodeAssoc(p, VIS_USERID, 1, &i, &id);
    else
      vis_ConnectElemAssoc(p, VIS_USERID, 1, &i, &id);
    if (id > best) best = id;
    if (id != i) *plain = false;
  }
  return best;
}

// Whether the copied entities need stored user ids: not when neither object
// stores any and every copied id is its new index. When the target stores
// none yet but must, its own entities get their index stored first, since
// storing any user id ends the index default.
bool StoreUserIds(vis_Connect* p, vis_Connect* from, bool node, int off, int uoff)
{
  int mine = 0, theirs = 0;
  if (node) {
    vis_ConnectAnyNodeAssoc(p, VIS_USERID, &mine);
    vis_ConnectAnyNodeAssoc(from, VIS_USERID, &theirs);
  } else {
    vis_ConnectAnyElemAssoc(p, VIS_USERID, &mine);
    vis_ConnectAnyElemAssoc(from, VIS_USERID, &theirs);
  }
  if (mine) return true;
  if (!theirs && uoff == off) return false;
  for (int i = 1; i <= off; ++i) {
    if (node)
      vis_ConnectSetNodeAssoc(p, VIS_USERID, i, i);
    else
      vis_ConnectSetElemAssoc(p, VIS_USERID, i, i);
  }
  return true;
}

void CopyOrAppend(vis_Connect* p, vis_Connect* from, bool replace)
{
  const char* fn = replace ? "vis_ConnectCopy" : "vis_ConnectAppend";
  if (p == from) return;
  int nn = 0, ne = 0;
  vis_ConnectNumber(from, SYS_NODE, &nn);
  vis_ConnectNumber(from, SYS_ELEM, &ne);
  int noff = 0, eoff = 0, nuoff = 0, euoff = 0;
  if (replace) {
    int ipre = 2;
    vis_ConnectGetPre(from, &ipre);
    vis_ConnectPre(p, ipre);
    vis_ConnectDef(p, nn, ne);
  } else {
    noff = p->numnode;
    eoff = p->numelem;
    bool plain = false, mine = false;
    LargestUserId(from, true, nn, &plain);
    if (plain) nuoff = LargestUserId(p, true, noff, &mine);
    LargestUserId(from, false, ne, &plain);
    if (plain) euoff = LargestUserId(p, false, eoff, &mine);
  }
  int hasNode[VIS_NUMASSOC], hasElem[VIS_NUMASSOC], hasEdge[VIS_NUMASSOC], hasFace[VIS_NUMASSOC];
  Present(from, hasNode, hasElem, hasEdge, hasFace);
  const bool nodeIds = StoreUserIds(p, from, true, noff, nuoff);
  const bool elemIds = StoreUserIds(p, from, false, eoff, euoff);
  AssocBuf buf;
  for (int r = 1; r <= nn; ++r) {
    double x[3];
    vis_ConnectCoordsdv(from, 1, &r, x);
    vis_ConnectSetCoordsdv(p, noff + r, x);
    if (!nodeIds) continue;
    int id = 0;
    vis_ConnectNodeAssoc(from, VIS_USERID, 1, &r, &id);
    vis_ConnectSetNodeAssoc(p, VIS_USERID, noff + r, id + nuoff);
  }
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    if (t == VIS_USERID || !hasNode[t]) continue;
    for (int r = 1; r <= nn; ++r)
      if (!CopyNodeAssoc(from, r, p, noff + r, t, buf))
        return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc aids");
  }
  int m = 0;
  vis_ConnectMaxElemNode(from, &m);
  int* list = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(m) + 1)));
  if (!list) return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc nodes");
  for (int r = 1; r <= ne; ++r) {
    int shape, maxi, maxj, maxk, c = 0;
    vis_ConnectTopology(from, r, &shape, &maxi, &maxj, &maxk);
    vis_ConnectSetTopology(p, eoff + r, shape, maxi, maxj, maxk);
    vis_ConnectElemNode(from, r, &c, list);
    if (c > 0) {
      for (int k = 0; k < c; ++k) list[k] += noff;
      vis_ConnectSetElemNode(p, eoff + r, list);
    }
    if (!elemIds) continue;
    int id = 0;
    vis_ConnectElemAssoc(from, VIS_USERID, 1, &r, &id);
    vis_ConnectSetElemAssoc(p, VIS_USERID, eoff + r, id + euoff);
  }
  vsy_Free(list);
  for (int r = 1; r <= ne; ++r)
    if (!CopyElemValues(from, r, p, eoff + r, VIS_USERID, -1, -1, hasElem, hasEdge, hasFace, buf))
      return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc aids");
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ConnectSubset(vis_Connect* p, vis_Group* group, vis_Connect* psub, vis_IdTran* idtran)
{
  const char* fn = "vis_ConnectSubset";
  if (!group) return Fail(p, fn, SYS_ERROR_NULLOBJECT, "NULL group detected");
  int nument = 0, pt = 0, ct = 0;
  vis_GroupInq(group, &nument, &pt, &ct);
  if (pt != SYS_ELEM || (ct != 0 && ct != SYS_ELEM))
    return Fail(p, fn, SYS_ERROR_OPERATION, "Invalid group type or subtype");
  const int nn = p->numnode, ne = p->numelem;
  // New numbers of the old nodes (0: not used) and old numbers of the new
  // elements.
  int* newnode = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(nn) + 1)));
  int* oldelem = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(ne) + 1)));
  int m = 0;
  vis_ConnectMaxElemNode(p, &m);
  int* list = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(m) + 1)));
  auto release = [&]() {
    vsy_Free(newnode);
    vsy_Free(oldelem);
    vsy_Free(list);
  };
  if (!newnode || !oldelem || !list) {
    release();
    return Fail(p, fn, SYS_ERROR_MEMORY, "Malloc work");
  }
  std::memset(newnode, 0, sizeof(int) * (size_t(nn) + 1));
  int subelem = 0;
  for (int e = 1; e <= ne && e <= nument; ++e) {
    if (!ElemIn(group, e)) continue;
    oldelem[++subelem] = e;
    int c = 0;
    vis_ConnectElemNode(p, e, &c, list);
    for (int k = 0; k < c; ++k)
      if (list[k] >= 1 && list[k] <= nn) newnode[list[k]] = 1;
  }
  int subnode = 0;
  for (int v = 1; v <= nn; ++v)
    if (newnode[v]) {
      newnode[v] = ++subnode;
      vis_IdTranSetId(idtran, subnode, v);
    }
  vis_ConnectDef(psub, subnode, subelem);
  int hasNode[VIS_NUMASSOC], hasElem[VIS_NUMASSOC], hasEdge[VIS_NUMASSOC], hasFace[VIS_NUMASSOC];
  Present(p, hasNode, hasElem, hasEdge, hasFace);
  AssocBuf buf;
  bool ok = true;
  for (int v = 1; v <= nn; ++v) {
    if (!newnode[v]) continue;
    double x[3];
    vis_ConnectCoordsdv(p, 1, &v, x);
    vis_ConnectSetCoordsdv(psub, newnode[v], x);
  }
  for (int t = 0; t < VIS_NUMASSOC && ok; ++t)
    for (int v = 1; v <= nn && ok && hasNode[t]; ++v)
      if (newnode[v]) ok = CopyNodeAssoc(p, v, psub, newnode[v], t, buf);
  for (int q = 1; q <= subelem && ok; ++q) {
    const int e = oldelem[q];
    int shape, maxi, maxj, maxk, c = 0;
    vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectSetTopology(psub, q, shape, maxi, maxj, maxk);
    vis_ConnectElemNode(p, e, &c, list);
    for (int k = 0; k < c; ++k) list[k] = list[k] >= 1 && list[k] <= nn ? newnode[list[k]] : 0;
    if (c > 0) vis_ConnectSetElemNode(psub, q, list);
    int edges = 0, faces = 0;
    SubsetCounts(shape, &edges, &faces);
    ok = CopyElemValues(p, e, psub, q, -1, edges, faces, hasElem, hasEdge, hasFace, buf);
  }
  release();
  if (!ok) Fail(p, fn, SYS_ERROR_MEMORY, "Malloc aids");
}

void vis_ConnectCopy(vis_Connect* p, vis_Connect* pfrom)
{
  CopyOrAppend(p, pfrom, true);
}

void vis_ConnectAppend(vis_Connect* p, vis_Connect* pfrom)
{
  CopyOrAppend(p, pfrom, false);
}

}  // extern "C"

}  // namespace vis_connectsubset_file
