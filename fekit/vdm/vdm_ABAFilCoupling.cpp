// Couplings and ties of the input-deck library. A coupling ties a
// reference node to the nodes of a surface (kinematic: rigidly;
// distributing: through weights); each becomes a point element whose first
// node is the reference node, with an element property of class 10 that
// lists the weights and the independent and dependent degree-of-freedom
// flags per node position. A tie keeps one description per surface pair
// for the contact completion.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemChk.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kAbaCoupText = 3;    // the card reader's type of a text item
constexpr int kAbaCoupInt = 1;     // and of an integer
constexpr int kAbaCoupClass = 10;  // element class of coupling elements
constexpr int kAbaCoupAllDofs = 63;

void AbaCoupFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// The node positions of one coupling element: position 0 is the reference
// node.
struct AbaCoupLists {
  std::vector<int> nodes, indep, dep;
  std::vector<double> weights;
  void Add(int node, int in, int de, double w)
  {
    nodes.push_back(node);
    indep.push_back(in);
    dep.push_back(de);
    weights.push_back(w);
  }
};

// How many positions a property stores: the rest repeat the last stored.
template <typename T>
int AbaCoupTail(const std::vector<T>& list)
{
  int n = int(list.size());
  while (n > 2 && list[size_t(n - 1)] == list[size_t(n - 2)]) --n;
  return n;
}

int AbaCoupNodeOfNumber(vdm_ABAFil* p, int id)
{
  int index = vdm_ABAFilIdIndex(p->nodemap, id);
  return index;
}

vis_IdTran* AbaCoupNodeSet(vdm_ABAFil* p, const char* name)
{
  return vdm_abafil::ScopedSet(p, p->nset_names, name);
}

int AbaCoupFirstNode(vis_IdTran* set)
{
  int n = 0, node = 0;
  vis_IdTranInq(set, &n);
  if (n > 0) vis_IdTranGetId(set, 1, &node);
  return node;
}

// The reference node of REF NODE: a node number, or the first node of a
// node set found by the scoped lookup (so an assembly of any name finds
// its own sets). 1 with the node index (0 for a number no node has); 0
// when the name is no node set, with only the location lines reported.
int AbaCoupRefNode(vdm_ABAFil* p, int i, int* refnode)
{
  char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
  int type = 0;
  vdm_ABACardReaderParam(p->reader, i, name, &type);
  vdm_ABACardReaderParamString(p->reader, i, value);
  if (type == kAbaCoupInt) {
    int id = 0;
    vdm_ABACardReaderParamInt(p->reader, i, &id);
    if (id != 0) {
      *refnode = AbaCoupNodeOfNumber(p, id);
      return 1;
    }
  }
  vis_IdTran* set = AbaCoupNodeSet(p, value);
  if (!set) {
    vdm_ABAFilReportError(p, 4, "");
    return 0;
  }
  *refnode = AbaCoupFirstNode(set);
  return 1;
}

// ORIENTATION: the system's id; false (reported) for a system defined by
// offsets to nodes, which has no one frame for the coupling.
bool AbaCoupOrientation(vdm_ABAFil* p, const char* value, int* id)
{
  vis_CoordSys* cs = nullptr;
  vdm_ABAFilFindOrientation(p, value, id, &cs);
  if (!cs) return false;
  void* nodebased = nullptr;
  vis_CoordSysGetObject(cs, 1060, &nodebased);
  if (!nodebased) return true;
  vdm_ABAFilReportError(p, 5, "");
  return false;
}

vis_EProp* AbaCoupNewProp(vdm_ABAFil* p, int cls, int* id)
{
  vis_EProp* prop = vdm_abafil::NewProperty(p, cls);
  *id = prop ? p->numeprop : 0;
  return prop;
}

// The lists of a coupling property, n positions stored; weights only for
// distributing couplings.
bool AbaCoupSetLists(vdm_ABAFil* p, vis_EProp* prop, const AbaCoupLists& l, int n, bool weights)
{
  vis_EPropSetValuei(prop, 83, n);
  if (n > 0) {
    if (weights) vis_EPropSetValuedv(prop, 84, l.weights.data());
    vis_EPropSetValueiv(prop, 85, l.indep.data());
    vis_EPropSetValueiv(prop, 86, l.dep.data());
  }
  if (!vis_EPropError(prop)) return true;
  AbaCoupFail(p);
  return false;
}

int AbaCoupWord(const char* text)
{
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(text[i]);
  return int32_t(v);
}

// A new point element over the positions' nodes; its index.
int AbaCoupElement(vdm_ABAFil* p, const std::vector<int>& nodes)
{
  const int e = ++p->numel;
  vis_ConnectSetTopology(p->connect, e, 0, int(nodes.size()), 0, 0);
  vis_ConnectSetElemNode(p->connect, e, nodes.data());
  return e;
}

// The degree-of-freedom mask of a *KINEMATIC or *DISTRIBUTING data line.
int AbaCoupMethodMask(vdm_ABAFil* p, int mask)
{
  const int first = vdm_ABAFilItemInt(p, 1);
  int last = vdm_ABAFilItemInt(p, 2);
  if (first == 0) return kAbaCoupAllDofs;
  if (last == 0) last = first;
  for (int d = first; d <= last; ++d) mask |= int(1u << unsigned((d - 1) & 31));
  return mask;
}

double AbaCoupDistance(const double a[3], const double b[3])
{
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The coupling nodes of a node-based surface, with the surface's own
// weight of each node taken into factors.
void AbaCoupNodeSurface(vdm_ABAFil* p, const vdm_ABAFilCoupling& c, vis_IdTran* set,
                        const double ref[3], AbaCoupLists* l, std::vector<double>* factors,
                        double* R)
{
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, p->surface_vectors, c.surface, &found);
  auto* vec = static_cast<vsy_DblVec*>(found);
  int count = 0, held = -1;
  vis_IdTranInq(set, &count);
  if (vec) vsy_DblVecMaxIndex(vec, &held);
  for (int k = 1; k <= count; ++k) {
    int node = 0;
    vis_IdTranGetId(set, k, &node);
    if (node < 1 || node > p->numnp) continue;
    double xyz[3];
    vis_ConnectCoordsdv(p->connect, 1, &node, xyz);
    const double d = AbaCoupDistance(xyz, ref);
    if (c.radius > 0 && !(c.radius > d)) continue;
    l->Add(node, c.nodedofs, 0, c.weighting == 1 ? 1.0 : d);
    *R = std::max(*R, d);
    // The weight follows its node, so a node left out by the radius does
    // not shift the weights of the others.
    double w = 1.0;
    if (vec && k <= held) vsy_DblVecGet(vec, k, &w);
    factors->push_back(w);
  }
}

// The coupling nodes of an element-based surface: the nodes of its faces
// (edges) within the radius, in ascending node index, weighted by their
// share of the faces. False when memory runs out.
bool AbaCoupFaceSurface(vdm_ABAFil* p, const vdm_ABAFilCoupling& c, vis_IdTran* set, int child,
                        const double ref[3], int maxnode, AbaCoupLists* l, double* R)
{
  vis_Group* nodegroup = vis_GroupBegin();
  vis_Group* facegroup = vis_GroupBegin();
  vis_ElemChk* chk = vis_ElemChkBegin();
  vis_State* state = vis_StateBegin();
  bool ok = nodegroup && facegroup && chk && state;
  if (ok) {
    vis_GroupDef(nodegroup, p->numnp, SYS_NODE, 0);
    vis_GroupDef(facegroup, p->numel, SYS_ELEM, SYS_FACE);
    std::vector<int> nodes(static_cast<size_t>(maxnode));
    int count = 0;
    vis_IdTranInq(set, &count);
    for (int k = 1; k <= count; ++k) {
      int e = 0, no = 0, nument = 0, numface = 0, num = 0;
      vis_IdTranGetId(set, k, &e);
      vis_IdTranGetEnt(set, k, &no);
      if (e < 1 || e > p->numel) continue;
      // Only a face or edge the element has reaches the groups.
      vis_ConnectElemNum(p->connect, child, e, &nument);
      if (no < 1 || no > nument) continue;
      vis_ConnectElemCon(p->connect, child, e, no, &num, nodes.data());
      bool inside = true;
      for (int i = 0; i < num && inside; ++i) {
        double xyz[3];
        vis_ConnectCoordsdv(p->connect, 1, &nodes[size_t(i)], xyz);
        inside = !(c.radius > 0 && AbaCoupDistance(xyz, ref) > c.radius);
      }
      if (!inside) continue;
      // Edges are weighted as the faces of the same number.
      vis_ConnectElemNum(p->connect, SYS_FACE, e, &numface);
      if (no <= numface) vis_GroupSetEntFlag(facegroup, e, no, 1);
      for (int i = 0; i < num; ++i) vis_GroupSetIndex(nodegroup, nodes[size_t(i)], 1);
    }
    vis_ElemChkSetObject(chk, 2070, p->gridfun);
    vis_StatePre(state, 4);
    vis_ElemChkFaceWeight(chk, facegroup, state);
    ok = !vis_GroupError(nodegroup) && !vis_GroupError(facegroup) && !vis_ElemChkError(chk) &&
         !vis_StateError(state);
  }
  if (ok) {
    for (int node = 1; node <= p->numnp; ++node) {
      if (!vis_GroupTestIndex(nodegroup, node)) continue;
      double xyz[3], w = 0.0;
      vis_ConnectCoordsdv(p->connect, 1, &node, xyz);
      const double d = AbaCoupDistance(xyz, ref);
      vis_StateDatadv(state, 1, &node, &w);
      l->Add(node, c.nodedofs, 0, c.weighting == 1 ? w : d);
      *R = std::max(*R, d);
    }
  }
  vis_StateEnd(state);
  vis_ElemChkEnd(chk);
  vis_GroupEnd(facegroup);
  vis_GroupEnd(nodegroup);
  if (!ok) AbaCoupFail(p);
  return ok;
}

// The weights of the coupling nodes from their distances v to the
// reference node, R the largest; with every node on the reference node
// (R 0) each weighs the same.
double AbaCoupWeight(int weighting, double v, double R)
{
  if (weighting == 1) return v;
  if (!(R > 0)) return 1.0;
  const double r = v / R, c = r * r;
  if (weighting == 2) return 1.0 - r;
  if (weighting == 3) return 1.0 - c;
  return 1.0 - 3.0 * c + 2.0 * c * r;
}

// One recorded coupling made an element; false when reading is to end.
bool AbaCoupMake(vdm_ABAFil* p, const char* key, const vdm_ABAFilCoupling& c, int maxnode)
{
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, p->surface_names, c.surface, &found);
  auto* set = static_cast<vis_IdTran*>(found);
  if (!set || c.refnode < 1 || c.refnode > p->numnp) return true;
  int parent = 0, child = 0;
  vis_IdTranGetEntType(set, &parent, &child);
  double ref[3];
  vis_ConnectCoordsdv(p->connect, 1, &c.refnode, ref);
  AbaCoupLists l;
  l.Add(c.refnode, 0, c.dofs, 0.0);
  std::vector<double> factors;
  double R = 0.0;
  if (parent == SYS_NODE) {
    AbaCoupNodeSurface(p, c, set, ref, &l, &factors, &R);
  } else if (child == SYS_FACE || child == SYS_EDGE) {
    if (!AbaCoupFaceSurface(p, c, set, child, ref, maxnode, &l, &R)) return false;
  }
  if (c.weighting > 0) {
    for (size_t q = 1; q < l.weights.size(); ++q) {
      double w = AbaCoupWeight(c.weighting, l.weights[q], R);
      if (q - 1 < factors.size()) w *= factors[q - 1];
      l.weights[q] = w;
    }
  }
  int id = 0;
  vis_EProp* prop = AbaCoupNewProp(p, kAbaCoupClass, &id);
  if (!prop) return false;
  vdm_ABAFilSetPartName(p, "COUPLING", key, p->in_instance ? p->scope_name : "", id);
  const int e = AbaCoupElement(p, l.nodes);
  vis_ConnectSetElemAssoc(p->connect, 0, e, kAbaCoupClass);
  vis_ConnectSetElemAssoc(p->connect, 2, e, id);
  vis_ConnectSetElemAssoc(p->connect, 3, e, id);
  vis_ConnectSetElemAssoc(p->connect, 31, e, AbaCoupWord("COUP"));
  vis_ConnectSetElemAssoc(p->connect, 32, e, AbaCoupWord("LING"));
  if (c.weighting == 0) {
    AbaCoupLists k;
    k.Add(0, kAbaCoupAllDofs, 0, 0.0);
    k.Add(0, 0, c.dofs, 0.0);
    vis_ConnectSetElemAssoc(p->connect, 12, e, 0);
    vis_ConnectSetElemAssoc(p->connect, 4, e, c.orientation);
    return AbaCoupSetLists(p, prop, k, 2, false);
  }
  vis_ConnectSetElemAssoc(p->connect, 12, e, 1);
  return AbaCoupSetLists(p, prop, l, AbaCoupTail(l.weights), true);
}

// The parameters of *TIE.
struct AbaTieParams {
  bool hasname = false;
  char name[VDM_ABAFIL_NAME] = "";
  bool adjust = true;
  double tolerance = 0.0;
  bool nodetosurface = false;
};

}  // namespace

extern "C" {

void vdm_ABAFil_Coupling(vdm_ABAFil* p)
{
  vdm_ABAFilCoupling c{};
  bool hasref = false, hasname = false, hassurface = false;
  char cname[VDM_ABAFIL_NAME] = "";
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "RE", 2) == 0) {
      if (!AbaCoupRefNode(p, i, &c.refnode)) return;
      hasref = c.refnode != 0;
      if (!hasref) vdm_ABAFil_LogDataLine(p);
    } else if (std::strncmp(name, "CO", 2) == 0) {
      std::memcpy(cname, value, sizeof cname);
      hasname = true;
    } else if (std::strncmp(name, "SU", 2) == 0) {
      std::memcpy(c.surface, value, sizeof c.surface);
      hassurface = true;
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, p->surface_names, value, &found);
      if (!found) vdm_ABAFil_LogParamValue(p, i);
    } else if (std::strncmp(name, "OR", 2) == 0) {
      std::memcpy(c.orientname, value, sizeof c.orientname);
      if (!AbaCoupOrientation(p, value, &c.orientation)) return;
    } else if (std::strncmp(name, "IN", 2) == 0) {
      vdm_ABACardReaderParamDouble(p->reader, i, &c.radius);
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!hasref) return vdm_ABAFilReportError(p, 2, "REF NODE");
  if (!hasname) return vdm_ABAFilReportError(p, 2, "CONSTRAINT NAME");
  if (!hassurface) return vdm_ABAFilReportError(p, 2, "SURFACE");
  char scoped[VDM_ABAFIL_NAME * 3];
  vdm_ABAFilScopedName(p, cname, scoped);
  auto* record = static_cast<vdm_ABAFilCoupling*>(vsy_Malloc(sizeof(vdm_ABAFilCoupling)));
  if (!record) return AbaCoupFail(p);
  *record = c;
  void* old = nullptr;
  vsy_DictionaryLookup(p->coupling_names, scoped, &old);
  vsy_DictionaryInsert(p->coupling_names, scoped, record);
  if (vsy_DictionaryError(p->coupling_names)) {
    vsy_Free(record);
    return AbaCoupFail(p);
  }
  // A repeated name replaces its record.
  vsy_Free(old);
  std::memcpy(p->curcoupling, scoped, sizeof p->curcoupling);
}

void vdm_ABAFil_CouplingMethod(vdm_ABAFil* p, int kind)
{
  void* found = nullptr;
  if (p->curcoupling[0]) vsy_DictionaryLookup(p->coupling_names, p->curcoupling, &found);
  auto* c = static_cast<vdm_ABAFilCoupling*>(found);
  if (!c) return;
  int nodedofs = kAbaCoupAllDofs, weighting = 0;
  if (kind == 1) {
    static const char* const kWeightings[] = {"UNIFORM", "LINEAR", "QUADRATIC", "CUBIC"};
    static const char* const kCouplings[] = {"CONTINUUM", "STRUCTURAL"};
    nodedofs = 7;
    weighting = 1;
    const int np = vdm_ABAFilNumParams(p);
    for (int i = 0; i < np; ++i) {
      char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
      vdm_ABAFil_GetParam(p, i, name, value);
      if (std::strncmp(name, "WE", 2) == 0) {
        weighting = vdm_ABAFilMatchValue(value, kWeightings, 4, 2);
        if (!weighting) return vdm_ABAFilReportError(p, 5, "");
      } else if (std::strncmp(name, "CO", 2) == 0) {
        const int k = vdm_ABAFilMatchValue(value, kCouplings, 2, 2);
        if (k) nodedofs = k == 1 ? 7 : kAbaCoupAllDofs;
      }
    }
  }
  int mask = 0;
  while (vdm_ABAFilNextDataLine(p)) mask = AbaCoupMethodMask(p, mask);
  c->weighting = weighting;
  c->dofs = mask ? mask : kAbaCoupAllDofs;
  c->nodedofs = nodedofs;
}

void vdm_ABAFil_KinematicCoupling(vdm_ABAFil* p)
{
  int refnode = 0, orientation = 0;
  bool hasref = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "RE", 2) == 0) {
      if (!AbaCoupRefNode(p, i, &refnode)) return;
      if (refnode == 0) return vdm_ABAFilReportError(p, 5, "");
      hasref = true;
    } else if (std::strncmp(name, "OR", 2) == 0) {
      if (!AbaCoupOrientation(p, value, &orientation)) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!hasref) return vdm_ABAFilReportError(p, 2, "REF NODE");
  AbaCoupLists l;
  l.Add(refnode, kAbaCoupAllDofs, 0, 0.0);
  while (vdm_ABAFilNextDataLine(p)) {
    int node = 0;
    if (vdm_ABAFilItemType(p, 1) == kAbaCoupText) {
      char name[VDM_ABAFIL_NAME];
      vdm_ABACardReaderDataString(p->reader, 0, name);
      vis_IdTran* set = AbaCoupNodeSet(p, name);
      if (!set) return vdm_ABAFilReportError(p, 4, "");
      node = AbaCoupFirstNode(set);
    } else {
      node = AbaCoupNodeOfNumber(p, vdm_ABAFilItemInt(p, 1));
    }
    if (node < 1 || node > p->numnp) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    const int first = vdm_ABAFilItemInt(p, 2);
    int last = vdm_ABAFilItemInt(p, 3);
    if (last == 0) last = first;
    int mask = 0;
    for (int d = std::max(first, 1); d <= std::min(last, 6); ++d) mask |= 1 << (d - 1);
    l.Add(node, 0, mask, 0.0);
  }
  int id = 0;
  vis_EProp* prop = AbaCoupNewProp(p, kAbaCoupClass, &id);
  if (!prop) return;
  const int n = l.nodes.size() > 1 ? AbaCoupTail(l.dep) : 0;
  if (!AbaCoupSetLists(p, prop, l, n, false)) return;
  const int e = AbaCoupElement(p, l.nodes);
  vis_ConnectSetElemAssoc(p->connect, 8, e, 0);
  vis_ConnectSetElemAssoc(p->connect, 0, e, kAbaCoupClass);
  vis_ConnectSetElemAssoc(p->connect, 12, e, 0);
  vis_ConnectSetElemAssoc(p->connect, 2, e, id);
  vis_ConnectSetElemAssoc(p->connect, 4, e, orientation);
  vis_ConnectSetElemAssoc(p->connect, 3, e, id);
  vdm_ABAFilSetPartName(p, "KINEMATICCOUPLING", "", p->in_instance ? p->scope_name : "", id);
}

void vdm_ABAFil_DistributingCoupling(vdm_ABAFil* p)
{
  vis_IdTran* set = nullptr;
  bool hasset = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "EL", 2) == 0) {
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, p->elset_names, value, &found);
      set = static_cast<vis_IdTran*>(found);
      hasset = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!hasset) return vdm_ABAFilReportError(p, 2, "ELSET");
  AbaCoupLists l;
  l.Add(0, 0, kAbaCoupAllDofs, 0.0);
  bool anyline = false;
  std::vector<int> nodes;
  while (vdm_ABAFilNextDataLine(p)) {
    anyline = true;
    nodes.clear();
    if (vdm_ABAFilItemType(p, 1) == kAbaCoupText) {
      char name[VDM_ABAFIL_NAME];
      vdm_ABACardReaderDataString(p->reader, 0, name);
      if (vis_IdTran* ns = AbaCoupNodeSet(p, name)) vdm_abafil::AppendSetEntries(ns, &nodes);
    } else if (const int node = AbaCoupNodeOfNumber(p, vdm_ABAFilItemInt(p, 1))) {
      nodes.push_back(node);
    } else {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    const double w = vdm_ABAFilNumItems(p) >= 2 ? vdm_ABAFilItemDouble(p, 2) : 0.0;
    for (int node : nodes) l.Add(node, 7, 0, w);
  }
  if (!anyline) vdm_ABAFilReportError(p, 3, "");
  int id = 0;
  vis_EProp* prop = AbaCoupNewProp(p, kAbaCoupClass, &id);
  if (!prop) return;
  if (!AbaCoupSetLists(p, prop, l, AbaCoupTail(l.weights), true)) return;
  int count = 0;
  if (set) vis_IdTranInq(set, &count);
  for (int k = 1; k <= count; ++k) {
    int e = 0, num = 0;
    vis_IdTranGetId(set, k, &e);
    if (e < 1 || e > p->numel) continue;
    vis_ConnectElemNodeSize(p->connect, e, &num);
    if (num != 1) return vdm_ABAFilReportError(p, 5, "");
    vis_ConnectElemNode(p->connect, e, &num, &l.nodes[0]);
    vis_ConnectSetParami(p->connect, 22, 1);
    vis_ConnectSetTopology(p->connect, e, 0, int(l.nodes.size()), 0, 0);
    vis_ConnectSetParami(p->connect, 22, 0);
    vis_ConnectSetElemNode(p->connect, e, l.nodes.data());
  }
  vdm_ABAFilElemSetAssoc(p, set, 2, id);
}

void vdm_ABAFil_Tie(vdm_ABAFil* p)
{
  AbaTieParams t;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NAME", 4) == 0) {
      std::memcpy(t.name, value, sizeof t.name);
      t.hasname = true;
    } else if (std::strncmp(name, "ADJU", 4) == 0) {
      t.adjust = std::strncmp(value, "YES", 3) == 0;
    } else if (std::strncmp(name, "POSI", 4) == 0) {
      vdm_ABACardReaderParamDouble(p->reader, i, &t.tolerance);
    } else if (std::strncmp(name, "TYPE", 4) == 0) {
      t.nodetosurface = std::strncmp(value, "NODE", 4) == 0;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!t.hasname) return vdm_ABAFilReportError(p, 2, "NAME");
  // A tie's interaction is named after the tie; one it makes is tied.
  const int before = p->numeprop;
  vis_EProp* prop = vdm_abafil::Interaction(p, t.name);
  if (!prop) return;
  if (p->numeprop != before) vis_EPropSetValuei(prop, 136, 1);
  if (vis_EPropError(prop)) return AbaCoupFail(p);
  int pid = 0;
  vis_EPropGetId(prop, &pid);
  bool anyline = false;
  while (vdm_ABAFilNextDataLine(p)) {
    anyline = true;
    char slave[VDM_ABAFIL_NAME] = "", master[VDM_ABAFIL_NAME] = "";
    vdm_ABACardReaderDataString(p->reader, 0, slave);
    if (vdm_ABAFilNumItems(p) >= 2) vdm_ABACardReaderDataString(p->reader, 1, master);
    void* s = nullptr;
    void* m = nullptr;
    vdm_ABAFilLookupScoped(p, p->surface_names, slave, &s);
    if (master[0]) vdm_ABAFilLookupScoped(p, p->surface_names, master, &m);
    if (!s || !m) return vdm_ABAFil_LogDataLine(p);
    vsy_PropSet* ps = vdm_abafil::NewPairSet(p);
    if (!ps) return;
    vsy_PropSetInteger(ps, "surftosurf", t.nodetosurface ? 0 : 1);
    if (t.adjust) vsy_PropSetDouble(ps, "adjust", t.tolerance);
    if (t.tolerance != 0.0) vsy_PropSetDouble(ps, "positiontol", t.tolerance);
    vsy_PropSetInteger(ps, "type", 1);
    vsy_PropSetInteger(ps, "pid", pid);
    vsy_PropSetString(ps, "name", t.name);
    vsy_PropSetString(ps, "slave", slave);
    vsy_PropSetString(ps, "master", master);
    if (!vdm_abafil::StorePairSet(p, ps)) return;
  }
  if (!anyline) vdm_ABAFilReportError(p, 3, "");
}

void vdm_ABAFil_MakeCouplings(vdm_ABAFil* p)
{
  int maxnode = 0;
  vis_ConnectMaxElemNode(p->connect, &maxnode);
  if (maxnode <= 0 || !p->coupling_names) return;
  // Making elements changes no dictionary, so the walk may go on through
  // them; it runs in name order, so element numbers do not depend on the
  // dictionary's slots.
  vsy_DictionaryInitIterOrder(p->coupling_names);
  for (;;) {
    const char* key = nullptr;
    void* data = nullptr;
    vsy_DictionaryNextIter(p->coupling_names, &key, &data);
    if (!key) break;
    if (!AbaCoupMake(p, key, *static_cast<vdm_ABAFilCoupling*>(data), maxnode)) return;
  }
}

}  // extern "C"
