// Coordinate systems of the input-deck library: named orientations, the
// *SYSTEM frame of later node coordinates, the node systems of *TRANSFORM
// and the element directions of orientations given by local element
// nodes.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_ConnOrder.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_CSystem.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_HashTable_p.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The name that failures recorded through AbaOrientFail carry, whichever keyword was being read.
constexpr const char* kAbaOrientFn = "vdm_ABAFilOpen";
// The table's last row stands in for elements whose type index finds no row.
constexpr int kAbaUnknownTypeRow = VDM_ABA_NUMELEMTYPE - 1;

// Records the failure on the library's frame and does nothing more; callers have to return
// themselves.
void AbaOrientFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, kAbaOrientFn, SYS_ERROR_MEMORY, "Allocation");
}

// A new system under the next id, entered in the key table; NULL (and the
// failure reported) when memory runs out.
vis_CoordSys* AbaOrientNewSystem(vdm_ABAFil* p, int* id)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  if (!cs) {
    AbaOrientFail(p);
    return nullptr;
  }
  *id = ++p->numcsys;
  vis_CoordSysSetId(cs, *id);
  // Until this entry succeeds nothing else refers to the system, so a failure has to end it here;
  // afterwards the table holds it.
  if (!vsy_hashtable::Enter(p->csys, *id, cs)) {
    vis_CoordSysEnd(cs);
    AbaOrientFail(p);
    return nullptr;
  }
  return cs;
}

// The next card that has items (blank lines are no data); its status.
int AbaOrientDataCard(vdm_ABAFil* p)
{
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status != 2 || vdm_ABAFilNumItems(p) > 0) return status;
  }
}

// Reads items k, k + 1 and k + 2; items count from 1.
void AbaOrientItems(vdm_ABAFil* p, int k, double v[3])
{
  for (int i = 0; i < 3; ++i) v[i] = vdm_ABAFilItemDouble(p, k + i);
}

// The coordinates of the node of data item k; false when the reference
// names no node of the model.
bool AbaOrientNode(vdm_ABAFil* p, int k, double x[3])
{
  int ref = vdm_ABAFilItemInt(p, k);
  // Replaces the reference in place by a node index of the model. Items count from 1 but the
  // position passed here from 0, so item 3 goes in as 2.
  vdm_ABAFilNodeFind(p, &ref, k - 1);
  if (ref < 1 || ref > p->numnp) return false;
  vis_ConnectCoordsdv(p->connect, 1, &ref, x);
  return true;
}

// Called after each data line of an offset definition, so a missing second line still leaves idir
// 0 and alpha 0 in the set.
void AbaOrientSetValues(vsy_PropSet* values, int n1, int n2, int idir, double alpha)
{
  vsy_PropSetInteger(values, "n1", n1);
  vsy_PropSetInteger(values, "n2", n2);
  vsy_PropSetInteger(values, "idir", idir);
  vsy_PropSetDouble(values, "alpha", alpha);
}

double AbaOrientDot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The result is built in r first, so c may be the same array as a or b.
void AbaOrientCross(const double a[3], const double b[3], double c[3])
{
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  std::memcpy(c, r, sizeof r);
}

// A zero vector stays as it is instead of being divided by zero; (3, 4, 0) becomes (0.6, 0.8, 0).
void AbaOrientUnit(double v[3])
{
  const double len = std::sqrt(AbaOrientDot(v, v));
  if (len > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= len;
}

}  // namespace

extern "C" {

// Element vectors under a key, made on the first request and shared by later ones. NULL means that
// they could not be set up; nothing is reported here, so the caller has to do it.
vis_ElemDat* vdm_ABAFilElemDirections(vdm_ABAFil* p, int key)
{
  void* data = nullptr;
  vsy_HashTableLookup(p->elemstates, key, &data);
  if (data) return static_cast<vis_ElemDat*>(data);
  vis_ElemDat* ed = vis_ElemDatBegin();
  if (!ed) return nullptr;
  vis_ElemDatPre(ed, 4);
  // Sized by numel as it stands at the first request for the key, so the elements should be
  // counted by then; an empty model still gets room for one.
  vis_ElemDatDef(ed, p->numel > 0 ? p->numel : 1, 4, 0, 1);
  vis_ElemDatSetObject(ed, 2070, p->gridfun);
  if (vis_ElemDatError(ed)) {
    vis_ElemDatEnd(ed);
    return nullptr;
  }
  if (!vsy_hashtable::Enter(p->elemstates, key, ed)) {
    vis_ElemDatEnd(ed);
    return nullptr;
  }
  // The flags are raised only once the data is in the table, so they never announce vectors that
  // are not there.
  if (key == 28) p->has_elemsys = 1;
  if (key == 29) p->has_matsys = 1;
  return ed;
}

// Gives the system of a name, making an undefined one for a name not met before. A reference may
// thus precede the definition, and both get the same id. Test csys for failure, not id, which may
// already be set by then.
void vdm_ABAFilFindOrientation(vdm_ABAFil* p, const char* name, int* id, vis_CoordSys** csys)
{
  *id = 0;
  *csys = nullptr;
  void* found = nullptr;
  vsy_DictionaryLookup(p->orient_names, name, &found);
  if (found) {
    *csys = static_cast<vis_CoordSys*>(found);
    vis_CoordSysGetId(*csys, id);
    return;
  }
  vis_CoordSys* cs = AbaOrientNewSystem(p, id);
  if (!cs) return;
  vsy_DictionaryInsert(p->orient_names, name, cs);
  // The key table owns the system; a name that could not be entered
  // leaves it there, without a name.
  if (vsy_DictionaryError(p->orient_names)) return AbaOrientFail(p);
  *csys = cs;
}

// Works in two modes. Mode 1 sets the system's type and, for OFFSETTONODES, keeps the node
// positions and the turn as values on the system. Mode 2 works out origin and axes for COORDINATES
// and NODES, the latter needing node coordinates.
void vdm_ABAFil_Orientation(vdm_ABAFil* p, int mode)
{
  static const char* const kDefinitions[] = {"COORDINATES", "NODES", "OFFSETTONODES"};
  static const char* const kSystems[] = {"RECTANGULAR", "CYLINDRICAL", "SPHERICAL", "ZRECTANGULAR"};
  // Both codes are positions from 1 in the lists above, 0 meaning no match; the defaults are
  // COORDINATES and RECTANGULAR.
  int definition = 1, system = 1, id = 0;
  vis_CoordSys* cs = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NAME", 4) == 0) {
      vdm_ABAFilFindOrientation(p, value, &id, &cs);
      if (!cs) return;
    } else if (std::strncmp(name, "DEFI", 4) == 0) {
      definition = vdm_ABAFilMatchValue(value, kDefinitions, 3, 2);
      if (!definition) return vdm_ABAFil_LogParamValue(p, i);
    } else if (std::strncmp(name, "SYST", 4) == 0) {
      system = vdm_ABAFilMatchValue(value, kSystems, 4, 2);
      if (!system) return vdm_ABAFil_LogParamValue(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!cs) return vdm_ABAFilReportError(p, 2, "NAME");
  const bool offset = definition == 3;
  vsy_PropSet* values = nullptr;
  if (mode == 1 && offset) {
    void* old = nullptr;
    // A repeated definition replaces the earlier values. They are detached before they are ended,
    // so the system never points at freed memory.
    vis_CoordSysGetObject(cs, 1060, &old);
    vis_CoordSysSetObject(cs, 1060, nullptr);
    vsy_PropSetEnd(static_cast<vsy_PropSet*>(old));
    values = vsy_PropSetBegin();
    if (!values) return AbaOrientFail(p);
    vis_CoordSysSetObject(cs, 1060, values);
  }
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
  int idir = 0, n1 = 0, n2 = 0;
  double alpha = 0.0;
  bool placed = true;
  // The first line with items gives the geometry, later ones the axis and angle of the turn, the
  // last of them winning. Lines are read through even in a mode that has no use for them.
  for (int line = 1;; ++line) {
    const int status = AbaOrientDataCard(p);
    if (status == 3) {
      vdm_ABAFil_LogDataLine(p);
      break;
    }
    if (status != 2) break;
    if (line > 1) {
      idir = vdm_ABAFilItemInt(p, 1);
      // Axis 0 means axis 1, so idir stays 0 only when there is no second line; the test before
      // the rotation relies on that.
      if (idir == 0) idir = 1;
      alpha = vdm_ABAFilItemDouble(p, 2);
    } else if (mode == 1 && offset) {
      n1 = vdm_ABAFilItemInt(p, 1);
      n2 = vdm_ABAFilItemInt(p, 2);
    } else if (mode == 2 && definition == 1) {
      AbaOrientItems(p, 1, a);
      AbaOrientItems(p, 4, b);
      AbaOrientItems(p, 7, c);
    } else if (mode == 2 && definition == 2) {
      // A label that names no node leaves the orientation as it was: no
      // coordinates are made up for it.
      placed =
          AbaOrientNode(p, 1, a) && AbaOrientNode(p, 2, b) &&
          (vdm_ABAFilItemInt(p, 3) == 0 && vdm_ABAFilItemType(p, 3) != 3 ? true
                                                                         : AbaOrientNode(p, 3, c));
      // Leaving here also skips the type definition below. A third node that is left out or 0 is
      // no failure: the origin c then stays at zero.
      if (!placed) {
        char label[VDM_ABAFIL_NAME];
        vdm_ABACardReaderDataString(p->reader, 0, label);
        vdm_ABAFilReportError(p, 4, label);
        return;
      }
    }
    if (mode == 1 && offset) AbaOrientSetValues(values, n1, n2, idir, alpha);
  }
  if (values && vsy_PropSetError(values)) return AbaOrientFail(p);
  // ZRECTANGULAR is stored as a rectangular system, type 1; it differs only in how its points are
  // turned into axes below.
  const int type = system == 4 ? 1 : system;
  vis_CoordSysDef(cs, type);
  // An offset definition has no axes common to all elements; its stored values stand in for them.
  if (mode == 1 || offset || !placed) return;
  if (system == 4)
    vis_CSystemSetPointsdv(p->frame_a, 2, 1, c, a, b);
  else
    vis_CSystemSetPointsdv(p->frame_a, 0, type, c, a, b);
  // The angle comes in degrees, so 90 is passed as about 1.5708. The points must be set first,
  // since this turns the axes they gave.
  if (idir != 0 || alpha != 0.0) vis_CSystemRotatedv(p->frame_a, alpha * M_PI / 180.0, idir);
  double origin[3], axes[9];
  int t = 0;
  // frame_a is a work frame that *TRANSFORM overwrites too, so the result is copied out into the
  // system at once.
  vis_CSystemGetOriginTriaddv(p->frame_a, &t, origin, axes);
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
}

// Sets the frame from up to two data cards: a is the origin, b lies along the first axis and c
// fixes the plane. Without a data card the frame is switched off.
void vdm_ABAFil_System(vdm_ABAFil* p)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) vdm_ABAFil_LogParam(p, i);
  if (AbaOrientDataCard(p) != 2) {
    p->systemactive = 0;
    return;
  }
  double a[3], b[3], c[3];
  AbaOrientItems(p, 1, a);
  if (vdm_ABAFilNumItems(p) > 3) {
    AbaOrientItems(p, 4, b);
  } else {
    // With the origin alone, the first axis runs along global x: a = (1, 2, 3) gives b = (2, 2,
    // 3).
    b[0] = a[0] + 1.0;
    b[1] = a[1];
    b[2] = a[2];
  }
  if (AbaOrientDataCard(p) == 2) {
    AbaOrientItems(p, 1, c);
  } else {
    // Without a second card, c is a plus the direction to b turned 90 degrees about global z. For
    // a = (0, 0, 0) and b = (1, 0, 0), c is (0, 1, 0).
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    c[0] = a[0] - d[1];
    c[1] = a[1] + d[0];
    c[2] = a[2];
  }
  vis_CSystemSetPointsdv(p->system, 0, 1, a, b, c);
  p->systemactive = 1;
}

// Makes a nameless system of its own for each accepted keyword and ties the nodes of the set to
// it.
void vdm_ABAFil_Transform(vdm_ABAFil* p)
{
  // Matches give 1, 2 or 3, the same type codes that *ORIENTATION uses.
  static const char* const kTypes[] = {"R", "C", "S"};
  int type = 1;
  vis_IdTran* set = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NSET", 4) == 0) {
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, p->nset_names, value, &found);
      if (!found) return vdm_ABAFilReportError(p, 1, value);
      set = static_cast<vis_IdTran*>(found);
    } else if (std::strncmp(name, "TYPE", 4) == 0) {
      type = vdm_ABAFilMatchValue(value, kTypes, 3, 1);
      if (!type) return vdm_ABAFil_LogParamValue(p, i);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!set) return vdm_ABAFilReportError(p, 2, "NSET");
  if (AbaOrientDataCard(p) != 2) return vdm_ABAFilReportError(p, 3, "");
  double a[3], b[3];
  AbaOrientItems(p, 1, a);
  AbaOrientItems(p, 4, b);
  vis_CSystemSetTwoPointsdv(p->frame_a, type, a, b);
  double origin[3], axes[9];
  int t = 0;
  vis_CSystemGetOriginTriaddv(p->frame_a, &t, origin, axes);
  int id = 0;
  // Made only after the set and the data card are found, so a refused keyword uses up no id.
  vis_CoordSys* cs = AbaOrientNewSystem(p, &id);
  if (!cs) return;
  vis_CoordSysDef(cs, type);
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  // Association 4 of a node is its system's id; when a part is placed, vdm_ABAFilInstanceProps
  // puts the id of the placed copy there.
  vdm_ABAFilTransformNodes(p, set, 4, id);
}

void vdm_ABAFilTransformNodes(vdm_ABAFil* p, vis_IdTran* set, int type, int id)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int node = 0;
    vis_IdTranGetId(set, i, &node);
    // Set copies hold 0 for an entry without a counterpart in the model. A node tied before simply
    // takes the new id.
    if (node != 0) vis_ConnectSetNodeAssoc(p->connect, type, node, id);
  }
}

// Finds for each element the direction from its first node to node a, with a and b counted from 1
// in the file's node order. code becomes -9 when the element's first edge already gives the
// direction, -4 when a vector is stored, and stays untouched if no element qualifies.
void vdm_ABAFilLocalNodeOrient(vdm_ABAFil* p, vis_IdTran* set, int a, int b, int idir, double alpha,
                               int* code)
{
  int count = 0;
  vis_IdTranInq(set, &count);
  std::vector<int> order, ident, nodes;
  for (int i = 1; i <= count; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    if (e < 1 || e > p->numel) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(p->connect, e, &n);
    int typeindex = -1;
    vis_ConnectElemAssoc(p->connect, 8, 1, &e, &typeindex);
    const vdm_ABAElemType* row = nullptr;
    vdm_ABAFilElemTypeRow(p, typeindex, &row);
    if (!row) row = &vdm_ABALibElemTypes[kAbaUnknownTypeRow];
    int variant = row->variant;
    if (maxi == 3 && maxj == 0 && maxk == 0 && (n == 15 || n == 27)) {
      // n becomes the shape's own node count, which the position test and the arrays below then
      // work with.
      vis_ShapeNumNode(shape, 3, 0, 0, &n);
      variant = 1;
    }
    // Positions beyond the element's nodes name none of them: such an
    // element gets no direction.
    if (n < 2 || a < 1 || a > n || b < 1 || b > n) continue;
    ident.resize(size_t(n));
    order.assign(size_t(n), 0);
    // Converting the identity yields the permutation itself: order[k] is the file position of kit
    // node k. With order {0, 2, 1} and a = 2, pa is 2.
    for (int k = 0; k < n; ++k) ident[size_t(k)] = k;
    vdm_ConnOrderConvert(p->frame.connorder, n, shape, variant, ident.data(), order.data());
    // Kit positions (from 0) of the file's first node, node a and node b.
    int first = -1, pa = -1, pb = -1;
    for (int k = 0; k < n; ++k) {
      const int f = order[size_t(k)];
      if (f == 0) first = k;
      if (f == a - 1) pa = k;
      if (f == b - 1) pb = k;
    }
    if (first < 0 || pa < 0 || pb < 0) continue;
    std::vector<int> edge(size_t(n) + 8, 0);
    int ne = 0;
    vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, 0, &ne, edge.data());
    // Node a ends the first edge and nothing is turned, so no vector needs storing.
    if (ne > 0 && first == edge[0] && pa == edge[size_t(ne - 1)] && alpha == 0.0) {
      *code = -9;
      continue;
    }
    // Asked for only when an element needs a vector, since the request also raises has_matsys.
    vis_ElemDat* directions = vdm_ABAFilElemDirections(p, 29);
    if (!directions) return AbaOrientFail(p);
    nodes.assign(size_t(n), 0);
    int num = 0;
    vis_ConnectElemNode(p->connect, e, &num, nodes.data());
    // The positions found above assume n nodes; with fewer, they could pick a zero entry that
    // names no node.
    if (num < n) continue;
    double o[3], xa[3], xb[3];
    vis_ConnectCoordsdv(p->connect, 1, &nodes[size_t(first)], o);
    vis_ConnectCoordsdv(p->connect, 1, &nodes[size_t(pa)], xa);
    vis_ConnectCoordsdv(p->connect, 1, &nodes[size_t(pb)], xb);
    // Without an angle this vector is stored at its full length; the turn below makes it a unit
    // vector.
    double x[3] = {xa[0] - o[0], xa[1] - o[1], xa[2] - o[2]};
    if (alpha != 0.0) {
      // The turn about the element's own axis idir, within its triad:
      // x from the first node to node a, z normal to x and the direction
      // to node b, y completing them.
      const double toB[3] = {xb[0] - o[0], xb[1] - o[1], xb[2] - o[2]};
      double y[3], z[3];
      AbaOrientCross(x, toB, z);
      AbaOrientUnit(z);
      AbaOrientUnit(x);
      AbaOrientCross(z, x, y);
      AbaOrientUnit(y);
      const double rad = alpha * M_PI / 180.0, cs = std::cos(rad), sn = std::sin(rad);
      double turned[3];
      // A turn about axis 1 leaves x alone. At 90 degrees, axis 2 gives -z and axis 3, or any
      // other value, gives y.
      for (int k = 0; k < 3; ++k)
        turned[k] = idir == 1 ? x[k] : idir == 2 ? cs * x[k] - sn * z[k] : cs * x[k] + sn * y[k];
      std::memcpy(x, turned, sizeof x);
    }
    // Stored in global components, which is why placing a part turns the vector by the instance's
    // rotation.
    vis_ElemDatSetDatadv(directions, e, 0, x);
    *code = -4;
  }
}

}  // extern "C"
