/*
 * Puts decoded NASTRAN values into the kit's containers: nodes and elements into a vis_Connect,
 * coordinate systems and sets into hash tables. Every element goes through its vdm_NASElemTable
 * row. DefElem and DefElemOwn share one routine that settles topology and node list before the
 * associations are stored; SetElemKind and SetElemProp add over a range what DefElemOwn leaves
 * out. The surface helpers store nothing: they work out a shape and node list for a later element
 * definition. Connectivity errors travel in connect->ierr, so the order in which it is saved,
 * zeroed and read matters. SplitSets first builds sets of user ids and only then turns them into
 * indices.
 */
#include "vdm/vdm_NASFilMesh.h"

#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_SetData.h"  // vis_IdTranIdsToIndices
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Pack.h"
#include "writers/vis_NASFwt.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstring>

namespace {

// Largest node list of a NASTRAN element a boundary surface can sit on (the
// 20-node hexahedron), with room to spare.
constexpr int kMeshMaxSideElemNodes = 32;

// Appends a copy of the list to itself, so the array needs room for 2 * n entries: {5, 6} becomes
// {5, 6, 5, 6}. Both layers name the same nodes, which is what gives the solid its zero thickness.
void SurfTwice(int n, int* nodes)
{
  for (int k = 0; k < n; ++k) nodes[n + k] = nodes[k];
}

// A three-node edge given corners first becomes the kit's end-middle-end.
void SurfMiddleSecond(int* nodes)
{
  // Corners 11 and 12 with middle 15 arrive as {11, 12, 15} and leave as {11, 15, 12}.
  const int m = nodes[2];
  nodes[2] = nodes[1];
  nodes[1] = m;
}

// True for the rows the grounded-end rule may turn into a point. DefElemOwnRun also asks this to
// keep such elements out of its fast run, so a change here alters both paths.
bool MeshScalarWithEnds(const vdm_NASElemRow* r)
{
  if (r->kittype == 13) return r->special == 0;
  if (r->kittype == 9)
    return r->special == 0 || r->special == 1 || r->special == 3 || r->special == 4;
  return false;
}

// The card words of every row, made once: DefElem runs once per element.
struct MeshCardWordTable {
  int words[VDM_NASELEMTABLE_ROWS][2];
  MeshCardWordTable()
  {
    for (int row = 0; row < VDM_NASELEMTABLE_ROWS; ++row)
      vdm_NASElemTableCardWords(row, words[row]);
  }
};

[[gnu::always_inline]] inline const int* MeshCardWords(int row)
{
  // Filled on the first call and only read afterwards. The row is not range-checked here: callers
  // come with a row that vdm_NASElemTableRow has already accepted.
  static const MeshCardWordTable table;
  return table.words[row];
}

// Finds system cid or makes it and enters it in the table. A system already there is redefined in
// place, so its pointer in the table does not change. Null comes back only when a new system could
// not be made or entered.
vis_CoordSys* MeshSystemFor(vsy_HashTable* csTable, int cid, int type)
{
  void* found = nullptr;
  vsy_HashTableLookup(csTable, cid, &found);
  vis_CoordSys* cs = static_cast<vis_CoordSys*>(found);
  if (!cs) {
    cs = vis_CoordSysBegin();
    if (!cs) return nullptr;
    if (!vsy_hashtable::Enter(csTable, cid, cs)) {
      // The table did not take the system, so it still belongs to this function and has to be
      // ended here.
      vis_CoordSysEnd(cs);
      return nullptr;
    }
  }
  // Runs for new and found systems alike, before the caller gives the origin, nodes or points.
  vis_CoordSysDef(cs, type);
  vis_CoordSysSetObject(cs, 1020, csTable);
  return cs;
}

}  // namespace

void vdm_NASFil_DefNode(vis_Connect* connect, int index, int kind, int uid, int cp,
                        const double xyz[3], int cd, int ps, int seid)
{
  // For a scalar point xyz is never read. Node association 0 is written in this branch alone;
  // other kinds store no node type.
  if (kind == 2) {
    const double origin[3] = {0.0, 0.0, 0.0};
    vis_ConnectSetCoordsdv(connect, index, origin);
    vis_ConnectSetNodeAssoc(connect, 0, index, 2);
  } else {
    vis_ConnectSetCoordsdv(connect, index, xyz);
  }
  vdm_NASFil_SetNodeIds(connect, index, uid, cp, cd, ps, seid);
}

void vdm_NASFil_SetNodeIds(vis_Connect* connect, int index, int uid, int cp, int cd, int ps,
                           int seid)
{
  // A value that fails its test below is skipped, not cleared: no call is made, so nothing here
  // overwrites what the node held before.
  vis_ConnectSetNodeAssoc(connect, VIS_USERID, index, uid);
  if (cp > 0) vis_ConnectSetNodeAssoc(connect, 9, index, cp);
  // Zero counts as a value here, unlike for cp and ps: with cp 0 and cd 0, association 4 is stored
  // and 9 is not.
  if (cd >= 0) vis_ConnectSetNodeAssoc(connect, 4, index, cd);
  if (ps > 0) vis_ConnectSetNodeAssoc(connect, 7, index, ps);
  if (seid != 0) vis_ConnectSetNodeAssoc(connect, VIS_PARTID, index, seid);
}

void vdm_NASFil_GroundedScalar(int row, int* shape, int* maxi, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  // An element that is already a point (maxi 1) has no second entry to look at, so it must leave
  // before nodes[1] is read.
  if (!r || *maxi == 1 || !MeshScalarWithEnds(r)) return;
  int n = 0;
  vis_ShapeNumNode(*shape, *maxi, 0, 0, &n);
  if (n < 2) return;  // no second end to fall back on
  if (nodes[0] <= 0) {
    *shape = 0, *maxi = 1;
    // A point reads only the first entry, so the remaining end moves forward: {0, 7} becomes a
    // point on 7. With {7, 0} the first entry is already right and only the shape changes.
    nodes[0] = nodes[1];
  } else if (nodes[1] <= 0) {
    *shape = 0, *maxi = 1;
  }
}

namespace {

// The element's topology and node list, after the rules of its row; false
// when it was refused before anything was stored. A topology the mesh
// refuses (an element redefined with another shape) leaves the node list it
// holds alone: the given one is of another length.
[[gnu::always_inline]] inline bool MeshElemShape(vis_Connect* connect, const vdm_NASElemRow* r,
                                                 int index, int row, int shape, int maxi, int maxj,
                                                 int maxk, int* nodes)
{
  // For a linear shape the count is skipped and n stays 1, just enough to pass the test below.
  // From here on n is the real node count only while counted is true.
  int n = 1;
  const bool plain = vis_shape::LinearCornersOnly(shape, maxi, maxj, maxk);
  if (!plain) vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (n <= 0) return false;
  if (MeshScalarWithEnds(r)) vdm_NASFil_GroundedScalar(row, &shape, &maxi, nodes);
  // Kit types 9 and 13 are left out because the grounded-end rule may just have changed their
  // shape, which makes the earlier count stale.
  bool counted = !plain && r->kittype != 9 && r->kittype != 13;  // n still holds the count
  if (r->kittype == 1 && shape == 3 && maxi == 3 && maxj == 3 && nodes[4] == 0) {
    // corners, then the mid-edge nodes, of the grid-ordered nine
    static const int p[8] = {0, 2, 8, 6, 1, 5, 7, 3};
    // The reordering needs a copy, since writing in place would overwrite entries still to be
    // read. Grid order {1, 2, 3, 4, 0, 6, 7, 8, 9} becomes {1, 3, 9, 7, 2, 6, 8, 4}, without the
    // empty centre.
    int old[9];
    std::memcpy(old, nodes, sizeof old);
    for (int k = 0; k < 8; ++k) nodes[k] = old[p[k]];
    // maxj 0 with maxi 3 is the form with corners and mid-edge nodes only. The count drops from
    // nine to eight, so it has to be taken again, and the compaction below now applies to this
    // element too.
    maxj = 0;
    counted = false;
  }
  // Only the low 16 bits of maxj decide, so bits set above them do not keep an element out:
  // 0x30000 passes, 0x30003 does not.
  if ((r->kittype == 1 || r->kittype == 2) && maxi == 3 && (maxj & 0xffff) == 0) {
    if (!counted) vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    vis_ShapeSerCompact(shape, &n, &maxi, &maxj, nodes);
  }
  // ierr is zeroed so that a refusal of this very element can be told from an error left by an
  // earlier one. Without that, one old error would keep every later node list from being stored.
  const int before = connect->ierr;
  connect->ierr = 0;
  vis_ConnectSetTopology(connect, index, shape, maxi, maxj, maxk);
  const int refused = connect->ierr;
  if (!refused) vis_ConnectSetElemNode(connect, index, nodes);
  // An earlier error wins over this element's own. With none before, the code this element left
  // stays in ierr for the caller to fetch.
  if (before != 0) connect->ierr = before;
  // A refused topology also returns true, so the caller still stores the associations and reports
  // the code through vis_ConnectError.
  return true;
}

// An element's row, card name, kit type, special type and system; then its
// property and part: each type known here, so that its store is a few
// instructions where the list has room.
[[gnu::always_inline]] inline void MeshKindAssocs(vis_Connect* connect, const vdm_NASElemRow* r,
                                                  int index, int row)
{
  const int* words = MeshCardWords(row);
  vis_connect::SetElemAssocInline(connect, 8, index, row);
  vis_connect::SetElemAssocInline(connect, 31, index, words[0]);
  vis_connect::SetElemAssocInline(connect, 32, index, words[1]);
  vis_connect::SetElemAssocInline(connect, VIS_FEATYPE, index, r->kittype);
  // Skipping zero clears nothing: redefining an element with a row whose special is 0 leaves
  // association 12 untouched. The same holds for system.
  if (r->special != 0) vis_connect::SetElemAssocInline(connect, 12, index, r->special);
  if (r->system != 0) vis_connect::SetElemAssocInline(connect, 4, index, r->system);
}

[[gnu::always_inline]] inline void MeshPropAssocs(vis_Connect* connect, int index, int pid)
{
  if (pid != 0) vis_connect::SetElemAssocInline(connect, VIS_PROPID, index, pid);
  vis_connect::SetElemAssocInline(connect, VIS_PARTID, index, pid);
}

// User id and material of an element, then (full true) its kind and its
// property and part: the associations DefElem stores.
[[gnu::always_inline]] inline void MeshElemAssocs(vis_Connect* connect, const vdm_NASElemRow* r,
                                                  int index, int row, int eid, int mid, bool full,
                                                  int pid)
{
  vis_connect::SetElemAssocInline(connect, VIS_USERID, index, eid);
  if (mid != 0) vis_connect::SetElemAssocInline(connect, VIS_MATLID, index, mid);
  // DefElemOwn ends here, and the pid it passes is not used.
  if (!full) return;
  MeshKindAssocs(connect, r, index, row);
  MeshPropAssocs(connect, index, pid);
}

}  // namespace

int vdm_NASFil_DefElemOwn(vis_Connect* connect, int index, int row, int eid, int mid, int shape,
                          int maxi, int maxj, int maxk, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r || !MeshElemShape(connect, r, index, row, shape, maxi, maxj, maxk, nodes))
    return SYS_ERROR_VALUE;
  MeshElemAssocs(connect, r, index, row, eid, mid, false, 0);
  return vis_ConnectError(connect);
}

int vdm_NASFil_DefElemOwnRun(vis_Connect* connect, int first, int count, int row, const int* eids,
                             const int* mids, int shape, int maxi, int maxj, int maxk, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r) return SYS_ERROR_VALUE;
  if (count <= 0) return 0;
  int n = 0;
  // This count is the stride of the caller's list and belongs to the shape as given. It stays
  // fixed even when a rule shortens the list of a single element.
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (n <= 0) return SYS_ERROR_VALUE;
  // Only elements no rule of their row rewrites go as one run: linear ones
  // without grounded ends, into a mesh holding no error that the element
  // by element road would keep aside.
  if (!vis_shape::LinearCornersOnly(shape, maxi, maxj, maxk) || MeshScalarWithEnds(r) ||
      connect->ierr != 0) {
    for (int k = 0; k < count; ++k) {
      // The product is formed in 64 bits because it can outgrow an int: 300 million elements of 8
      // nodes make 2.4 billion entries.
      int* list = nodes + int64_t(k) * n;
      // The first code ends the loop; elements before it stay stored and later ones are not tried.
      if (const int code = vdm_NASFil_DefElemOwn(connect, first + k, row, eids[k], mids[k], shape,
                                                 maxi, maxj, maxk, list))
        return code;
    }
    return 0;
  }
  vis_connect::SetElemRun(connect, first, count, shape, maxi, maxj, maxk, nodes);
  // A failed run returns before any user id or material is stored, unlike the element by element
  // road, which stores them even after a refused topology.
  if (const int code = vis_ConnectError(connect)) return code;
  for (int k = 0; k < count; ++k) {
    vis_connect::SetElemAssocInline(connect, VIS_USERID, first + k, eids[k]);
    if (mids[k] != 0) vis_connect::SetElemAssocInline(connect, VIS_MATLID, first + k, mids[k]);
  }
  return vis_ConnectError(connect);
}

// Stores the same associations as MeshKindAssocs, as runs instead of single values. The two lists
// must be kept alike, or an element would differ by the road it came in on.
void vdm_NASFil_SetElemKind(vis_Connect* connect, int first, int count, int row)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r || count <= 0) return;
  if (count == 1) return MeshKindAssocs(connect, r, first, row);
  const int* words = MeshCardWords(row);
  vis_connect::SetElemAssocRun(connect, 8, first, count, row);
  vis_connect::SetElemAssocRun(connect, 31, first, count, words[0]);
  vis_connect::SetElemAssocRun(connect, 32, first, count, words[1]);
  vis_connect::SetElemAssocRun(connect, VIS_FEATYPE, first, count, r->kittype);
  if (r->special != 0) vis_connect::SetElemAssocRun(connect, 12, first, count, r->special);
  if (r->system != 0) vis_connect::SetElemAssocRun(connect, 4, first, count, r->system);
}

// The range form of MeshPropAssocs, bound to the same rule: part is stored even for pid 0,
// property is not.
void vdm_NASFil_SetElemProp(vis_Connect* connect, int first, int count, int pid)
{
  if (count <= 0) return;
  if (count == 1) return MeshPropAssocs(connect, first, pid);
  if (pid != 0) vis_connect::SetElemAssocRun(connect, VIS_PROPID, first, count, pid);
  vis_connect::SetElemAssocRun(connect, VIS_PARTID, first, count, pid);
}

// Shape and orders come in by value, so the caller is not told when a rule changes them, while
// nodes is rewritten in place. A list needed again has to be copied first.
int vdm_NASFil_DefElem(vis_Connect* connect, int index, int row, int eid, int mid, int pid,
                       int shape, int maxi, int maxj, int maxk, int* nodes)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r || !MeshElemShape(connect, r, index, row, shape, maxi, maxj, maxk, nodes))
    return SYS_ERROR_VALUE;
  MeshElemAssocs(connect, r, index, row, eid, mid, true, pid);
  return vis_ConnectError(connect);
}

void vdm_NASFil_SetEndTopology(vis_Connect* connect, int index, int kindA, int countA, int kindB,
                               int countB, int conA, int conB)
{
  int a = 0, b = 0;
  // Kind and count of an end are packed into one int, with the other two fields zero. Both codes
  // are stored even when the end connections are zero and skipped.
  vsy_PackCode4(kindA, countA, 0, 0, &a);
  vsy_PackCode4(kindB, countB, 0, 0, &b);
  vis_ConnectSetElemAssoc(connect, 26, index, a);
  vis_ConnectSetElemAssoc(connect, 27, index, b);
  if (conA != 0) vis_ConnectSetElemAssoc(connect, VIS_ENDACON, index, conA);
  if (conB != 0) vis_ConnectSetElemAssoc(connect, VIS_ENDBCON, index, conB);
}

int vdm_NASFil_DefCoordSysTriad(vsy_HashTable* csTable, int cid, int type, const double origin[3],
                                const double triad[9])
{
  vis_CoordSys* cs = MeshSystemFor(csTable, cid, type);
  // Past this test the system is already in csTable, so there is nothing to free or enter here.
  if (!cs) return SYS_ERROR_MEMORY;
  vis_CoordSysSetOriginTriaddv(cs, origin, triad);
  return 0;
}

int vdm_NASFil_DefCoordSysNodes(vsy_HashTable* csTable, int cid, int type, int g1, int g2, int g3)
{
  vis_CoordSys* cs = MeshSystemFor(csTable, cid, type);
  if (!cs) return SYS_ERROR_MEMORY;
  vis_CoordSysSetNodes(cs, 2, g1, g2, g3);
  return 0;
}

int vdm_NASFil_DefCoordSysPoints(vsy_HashTable* csTable, int cid, int type, const double a[3],
                                 const double b[3], const double c[3], int rid)
{
  vis_CoordSys* cs = MeshSystemFor(csTable, cid, type);
  if (!cs) return SYS_ERROR_MEMORY;
  vis_CoordSysSetPointsdv(cs, 2, a, b, c, rid);
  return 0;
}

int vdm_NASFil_SideTopology(vis_Connect* connect, int solidForm, int eid2, int side, int* shape,
                            int* maxi, int* maxj, int* maxk, int* nodes)
{
  int index = 0;
  vis_ConnectElemIndex(connect, eid2, &index);
  if (index <= 0) return SYS_ERROR_VALUE;
  // The starting values are ones the test below refuses, so a query that fills in nothing ends as
  // SYS_ERROR_VALUE.
  int eshape = -1, emaxi = 0, emaxj = 0, emaxk = 0, num = 0, feature = 0;
  vis_ConnectTopology(connect, index, &eshape, &emaxi, &emaxj, &emaxk);
  vis_ConnectElemNodeSize(connect, index, &num);
  // The node count has to be checked before the list is fetched, because elem holds only
  // kMeshMaxSideElemNodes entries.
  if (eshape < 1 || eshape > 7 || num <= 0 || num > kMeshMaxSideElemNodes) return SYS_ERROR_VALUE;
  int elem[kMeshMaxSideElemNodes];
  vis_ConnectElemNode(connect, index, &num, elem);
  vis_ConnectElemAssoc(connect, VIS_FEATYPE, 1, &index, &feature);

  int number = 0, enttype = 3;
  vis_NASFwtSideEnt(feature, eshape, side, &number, &enttype);
  if (number <= 0) return SYS_ERROR_VALUE;
  int count = 0, pos[8], fshape = -1, forder = 0, mask = 0;
  vis_NASFwtEntNodes(eshape, emaxi, emaxj, enttype, number, &count, pos, &fshape, &forder, &mask);
  // Eight is the limit because SurfTwice may double the list, and 16 entries is all that
  // VDM_NASFIL_MAXSURFNODES promises the caller.
  if (count <= 0 || count > 8) return SYS_ERROR_VALUE;
  // Positions are all checked before the first node is written, so a refusal leaves the caller's
  // nodes and topology as they were.
  for (int k = 0; k < count; ++k) {
    if (pos[k] < 0 || pos[k] >= num) return SYS_ERROR_VALUE;
  }
  int fmaxj = mask;
  // For a face of shapes 1 to 3 the second order comes from the face topology instead of the mask.
  // Entity numbers start at 1 and faces at 0, hence number - 1; s and i are not used.
  if (enttype == 3 && eshape < 4) {
    int s = -1, i = 0;
    vis_ShapeFaceTopology(eshape, emaxi, emaxj, 0, number - 1, &s, &i, &fmaxj);
  }
  for (int k = 0; k < count; ++k) nodes[k] = elem[pos[k]];
  // An fmaxj of 65536 or more has bits above the low 16. Such a face is returned as itself,
  // undoubled and with maxk 0, even when solidForm is 1.
  if (solidForm == 1 && fmaxj < 65536) {
    if (fshape == 1) {
      // the edge keeps the kit's end-middle-end order, which is the grid
      // order of the quadrilateral's first row
      *shape = 3, *maxi = count == 2 ? 2 : 3, *maxj = 2, *maxk = 0;
    } else {
      *shape = fshape == 2 ? 6 : 7, *maxi = forder, *maxj = fmaxj, *maxk = 2;
    }
    SurfTwice(count, nodes);
    return 0;
  }
  *shape = fshape, *maxi = forder, *maxj = fmaxj, *maxk = 0;
  return 0;
}

int vdm_NASFil_AreaTopology(int solidForm, int kind, int count, const int* src, int* shape,
                            int* maxi, int* maxj, int* maxk, int* nodes)
{
  struct Kind {
    int kind, count, solid, solidmaxi, face, facemaxi;
  };
  // Each row gives kind and node count, then shape and order as a solid, then shape and order as a
  // face. Kind 9 takes 8 nodes: shape 7 of order 3 with 16 entries as a solid, shape 3 of order 3
  // with 8 as a face.
  static const Kind kinds[] = {
      {4, 3, 6, 2, 2, 0},
      {5, 4, 7, 2, 3, 0},
      {8, 6, 6, 3, 2, 3},
      {9, 8, 7, 3, 3, 3},
  };
  if (kind == 1) {
    if (count != 1) return SYS_ERROR_VALUE;
    nodes[0] = src[0];
    if (solidForm == 1) {
      *shape = 1, *maxi = 2, *maxj = 0, *maxk = 0;
      // The point becomes a line with both ends on one node: {5} gives {5, 5}.
      SurfTwice(1, nodes);
    } else {
      *shape = 0, *maxi = 1, *maxj = 0, *maxk = 0;
    }
    return 0;
  }
  if (kind == 2 || kind == 3) {
    // Kinds 2 and 3 are treated alike; the node count, not the kind, decides between a linear and
    // a quadratic line.
    if (count != 2 && count != 3) return SYS_ERROR_VALUE;
    for (int k = 0; k < count; ++k) nodes[k] = src[k];
    // The middle node must be in place before SurfTwice copies the list, or the second layer would
    // have the wrong order.
    if (count == 3) SurfMiddleSecond(nodes);
    if (solidForm == 1) {
      *shape = 3, *maxi = count == 2 ? 2 : 3, *maxj = 2, *maxk = 0;
      SurfTwice(count, nodes);
    } else {
      *shape = 1, *maxi = count == 2 ? 2 : 3, *maxj = 0, *maxk = 0;
    }
    return 0;
  }
  for (const Kind& k : kinds) {
    if (k.kind != kind) continue;
    if (count != k.count) return SYS_ERROR_VALUE;
    for (int c = 0; c < count; ++c) nodes[c] = src[c];
    if (solidForm == 1) {
      *shape = k.solid, *maxi = k.solidmaxi, *maxj = 0, *maxk = 2;
      SurfTwice(count, nodes);
    } else {
      *shape = k.face, *maxi = k.facemaxi, *maxj = 0, *maxk = 0;
    }
    return 0;
  }
  return SYS_ERROR_VALUE;
}

int vdm_NASFil_PointLineTopology(int solidForm, int kind, int count, const int* src, int gmid,
                                 int* shape, int* maxi, int* maxj, int* nodes)
{
  if ((kind == 1 && count != 1) || (kind == 2 && count != 2) || (kind != 1 && kind != 2))
    return SYS_ERROR_VALUE;
  int n = count;
  for (int k = 0; k < count; ++k) nodes[k] = src[k];
  if (kind == 2 && gmid != 0) {
    // The second end moves up before the middle node takes its place: ends 11 and 12 with gmid 15
    // give {11, 15, 12}. A point ignores gmid.
    nodes[2] = nodes[1];
    nodes[1] = gmid;
    n = 3;
  }
  if (solidForm == 1) {
    if (kind == 1)
      *shape = 1, *maxi = 2, *maxj = 0;
    else
      *shape = 3, *maxi = n == 3 ? 3 : 2, *maxj = 2;
    // Doubles n entries, not count, so an inserted middle node is copied too; nodes then needs
    // room for six.
    SurfTwice(n, nodes);
  } else if (kind == 1) {
    *shape = 0, *maxi = 1, *maxj = 0;
  } else {
    *shape = 1, *maxi = n == 3 ? 3 : 2, *maxj = 0;
  }
  return 0;
}

namespace {

// A new set of one kind: the ids of the list that the kind's table holds.
int MeshAddSplitSet(vis_IdTran* list, int n, const char* name, vis_IdTran* ids, int* counter,
                    vsy_HashTable* out)
{
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return SYS_ERROR_MEMORY;
  vis_IdTranSetName(set, name);
  for (int i = 1; i <= n; ++i) {
    // index starts at 0 for each id, and an id the kind's table lacks is left out of the set
    // without an error.
    int id = 0, index = 0;
    vis_IdTranGetId(list, i, &id);
    vis_IdTranIndex(ids, id, &index);
    if (index > 0) vis_IdTranAddId(set, id);
  }
  // Errors from adding ids are looked for once, after the loop. Until the table has taken the set,
  // each failure has to end it here.
  if (vis_IdTranError(set)) {
    vis_IdTranEnd(set);
    return SYS_ERROR_MEMORY;
  }
  if (!vsy_hashtable::Enter(out, *counter + 1, set)) {
    vis_IdTranEnd(set);
    return SYS_ERROR_MEMORY;
  }
  // Counted only after the set was entered, so a failure uses up no number: with the counter at 3
  // the set goes in under 4, and only then does the counter become 4.
  ++*counter;
  return 0;
}

void MeshSplitSetsToIndices(vsy_HashTable* sets, vis_IdTran* ids)
{
  vsy_HashTableInitIter(sets);
  int key = 0;
  void* data = nullptr;
  for (vsy_HashTableNextIter(sets, &key, &data); data; vsy_HashTableNextIter(sets, &key, &data)) {
    vis_IdTran* set = static_cast<vis_IdTran*>(data);
    int indexed = 0;
    vis_IdTranGetIndexed(set, &indexed);
    // Converting a list twice would read its indices as user ids. The mark protects sets that were
    // in the table before this call or have been through an earlier one.
    if (indexed) continue;
    vis_IdTranIdsToIndices(set, ids);
    vis_IdTranSetIndexed(set, 1);
  }
}

}  // namespace

int vdm_NASFil_SplitSets(vsy_HashTable* setTable, vis_IdTran* nodeIds, vis_IdTran* elemIds,
                         int* nodeSetCount, vsy_HashTable* nodeSets, int* elemSetCount,
                         vsy_HashTable* elemSets)
{
  int status = 0;
  // New sets are numbered as they are met, so this pass uses the ordered iterator. The conversion
  // to indices does not depend on order and uses the plain one.
  vsy_HashTableInitIterOrder(setTable);
  int key = 0;
  void* data = nullptr;
  for (vsy_HashTableNextIter(setTable, &key, &data); data && status == 0;
       vsy_HashTableNextIter(setTable, &key, &data)) {
    vis_IdTran* list = static_cast<vis_IdTran*>(data);
    int n = 0, parent = 0, child = 0;
    vis_IdTranInq(list, &n);
    vis_IdTranGetEntType(list, &parent, &child);
    char name[81];
    vis_IdTranGetName(list, name);
    if (name[0] == '\0') vsy_CFormatString(name, sizeof name, "%d", key);
    bool asNodes = parent == SYS_NODE, asElems = parent == SYS_ELEM;
    if (!asNodes && !asElems) {
      int inNodes = 0, inElems = 0;
      for (int i = 1; i <= n; ++i) {
        int id = 0, index = 0;
        vis_IdTranGetId(list, i, &id);
        vis_IdTranIndex(nodeIds, id, &index);
        inNodes += index > 0;
        vis_IdTranIndex(elemIds, id, &index);
        inElems += index > 0;
      }
      // An empty untyped list has 0 == 0 for both kinds and gives an empty node set and an empty
      // element set. Of three ids, with two found as nodes and one as an element, neither test
      // holds; the list becomes a node set of the two ids found.
      asNodes = inNodes == n;
      asElems = inElems == n;
      if (!asNodes && !asElems) (inNodes >= inElems ? asNodes : asElems) = true;
    }
    if (asNodes) status = MeshAddSplitSet(list, n, name, nodeIds, nodeSetCount, nodeSets);
    // After a failed node set the element set is not tried, and the loop condition then ends the
    // pass.
    if (asElems && status == 0)
      status = MeshAddSplitSet(list, n, name, elemIds, elemSetCount, elemSets);
  }
  // Runs after a failure as well, so the sets already entered do not stay behind as user ids.
  MeshSplitSetsToIndices(nodeSets, nodeIds);
  MeshSplitSetsToIndices(elemSets, elemIds);
  return status;
}
