// The completion of a deck's model once both reading passes are done and
// every element lists node indices: the id-less elements get element ids,
// the deferred element data is turned to global form, the properties the
// cards made are resolved and named, concentrated-mass offsets are taken to
// the global system, rods without torsion become trusses and shells with a
// solid property become plane-strain elements. Heat-transfer boundaries
// take their film coefficients, areas, emissivities and ambient points.
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kNasDoneFn = "vdm_NASFil_ReadBULKDATA";
constexpr int kNasDoneCid = 4;
constexpr int kNasDoneExtType = 8;
constexpr int kNasDoneMcid = 13;
constexpr int kNasDoneMcFlag = 14;
constexpr int kNasDoneTwoD = 25;
constexpr int kNasDoneMassOffset = 52;  // "Offset vector global (x,y,z)"
constexpr int kNasDoneMatSys = 5;       // "Material coordinate system Id"
constexpr int kNasDoneArea = 14;
constexpr int kNasDoneAreaFactor = 64;
constexpr int kNasDoneEmissivity = 135;
constexpr int kNasDoneMatEmissivity = 24;

int NasDoneAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

vis_EProp* NasDoneProp(vsy_HashTable* props, int pid)
{
  if (!pid) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(props, pid, &data);
  return static_cast<vis_EProp*>(data);
}

// Boundary-surface cards number themselves; where one of their ids is an
// ordinary element's too, all of them are numbered on after the largest.
void NasDoneIdlessIds(vdm_NASFil* p)
{
  if (!p->numauxelem) return;
  const int ne = p->frame.numelem;
  int largest = 0;
  bool clash = false;
  for (int e = 1; e <= ne; ++e) {
    int id = 0;
    vis_IdTranGetId(p->elemids, e, &id);
    if (id > largest) largest = id;
  }
  for (int e = 1; e <= ne && !clash; ++e) {
    int aux = 0, index = 0;
    vis_IdTranGetId(p->auxelemids, e, &aux);
    if (!aux) continue;
    vis_IdTranIndex(p->elemids, aux, &index);
    clash = index != 0;
  }
  for (int e = 1; e <= ne; ++e) {
    int aux = 0;
    vis_IdTranGetId(p->auxelemids, e, &aux);
    if (aux) vis_IdTranSetId(p->elemids, e, clash ? ++largest : aux);
  }
}

vis_MProp* NasDoneMat(vsy_HashTable* mats, int mid)
{
  void* data = nullptr;
  if (mid) vsy_HashTableLookup(mats, mid, &data);
  return static_cast<vis_MProp*>(data);
}

// A real value of one property copied to another, as numbers or as the id
// of a table; an unset value is left unset.
void NasDoneCopyValue(vis_EProp* from, vis_EProp* to, int type)
{
  int flag = 0;
  vis_EPropValueFlag(from, type, &flag);
  if (flag == 2) {
    int table = 0;
    vis_EPropValueId(from, type, &table);
    vis_EPropSetValueId(to, type, table);
  } else if (flag == 1) {
    int columns = 0, locations = 0, datatype = 0;
    vis_EPropValueParams(from, type, &columns, &locations, &datatype);
    std::vector<double> v(size_t(std::max(1, columns * locations)));
    vis_EPropValueDouble(from, type, v.data());
    vis_EPropSetValuedv(to, type, v.data());
  }
}

// The ambient points of a convection or radiation record take the places
// of the surface's thickened copy: position k of the second half gets
// ambient point p(k) - h + 1. A point the model lacks leaves its place.
void NasDoneAmbient(vdm_NASFil* p, int e, const int* rec)
{
  static const int kQuadLine[6] = {0, 2, 1, 3, 5, 4};
  int num = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectElemNodeSize(p->connect, e, &num);
  if (num < 2) return;
  vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
  std::vector<int> nodes(static_cast<size_t>(num));
  vis_ConnectElemNode(p->connect, e, &num, nodes.data());
  const bool quadLine = shape == 3 && maxi != 2 && num == 6;
  const int h = num / 2;
  bool changed = false;
  for (int k = 0; k < num; ++k) {
    const int pos = quadLine ? kQuadLine[k] : k;
    if (pos < h || pos - h >= 8) continue;
    int index = 0;
    if (rec[4 + pos - h] > 0) vis_IdTranIndex(p->nodeids, rec[4 + pos - h], &index);
    if (index <= 0) continue;
    nodes[size_t(k)] = index;
    changed = true;
  }
  if (changed) vis_ConnectSetElemNode(p->connect, e, nodes.data());
}

// CONV points its boundary element at the convection property, which takes
// the area of the element's own property; RADBC gives the element's
// property the emissivity of the element's material.
void NasDoneConvection(vdm_NASFil* p)
{
  int size = 0;
  void* data = nullptr;
  vsy_ConcatInitIter(p->convrecs);
  for (vsy_ConcatNextIter(p->convrecs, &size, &data); data;
       vsy_ConcatNextIter(p->convrecs, &size, &data)) {
    const int* rec = static_cast<const int*>(data);
    int e = 0;
    if (rec[0] > 0) vis_IdTranIndex(p->auxelemids, rec[0], &e);
    if (e <= 0) continue;
    vis_EProp* own = NasDoneProp(p->eprops, NasDoneAssoc(p->connect, VIS_PROPID, e));
    if (rec[1]) {
      vis_EProp* conv = nullptr;
      vdm_NASFil_PropFind(p->implprops, "PCONV   ", 0, rec[1], &conv);
      if (conv) {
        if (own && own != conv) {
          NasDoneCopyValue(own, conv, kNasDoneArea);
          NasDoneCopyValue(own, conv, kNasDoneAreaFactor);
        }
        int id = 0;
        vis_EPropGetId(conv, &id);
        vis_ConnectSetElemAssoc(p->connect, VIS_PROPID, e, id);
      }
    } else if (own) {
      vis_MProp* mat = NasDoneMat(p->mprops, NasDoneAssoc(p->connect, VIS_MATLID, e));
      int has = 0;
      if (mat) vis_MPropValueFlag(mat, kNasDoneMatEmissivity, &has);
      if (has == 1) {
        double emissivity = 0.0;
        vis_MPropValueDouble(mat, kNasDoneMatEmissivity, &emissivity);
        vis_EPropSetValued(own, kNasDoneEmissivity, emissivity);
      }
    }
    NasDoneAmbient(p, e, rec);
  }
}

// Shells with a material system hand it to their property.
void NasDoneShellSystems(vdm_NASFil* p)
{
  for (int e = 1; e <= p->frame.numelem; ++e) {
    if (NasDoneAssoc(p->connect, VIS_FEATYPE, e) != 2) continue;
    const int mcid = NasDoneAssoc(p->connect, kNasDoneMcid, e);
    vis_EProp* prop = NasDoneProp(p->eprops, NasDoneAssoc(p->connect, VIS_PROPID, e));
    if (mcid && prop) vis_EPropSetValuei(prop, kNasDoneMatSys, mcid);
  }
}

// CONM2 offsets: CID -1 gives the offset from the node's position, a
// system the offset in that system at the node.
void NasDoneMassOffsets(vdm_NASFil* p)
{
  const int row = vdm_NASElemTableFind("CONM2", 0);
  for (int e = 1; e <= p->frame.numelem; ++e) {
    if (NasDoneAssoc(p->connect, VIS_FEATYPE, e) != 13) continue;
    if (NasDoneAssoc(p->connect, kNasDoneExtType, e) != row) continue;
    const int cid = NasDoneAssoc(p->connect, kNasDoneCid, e);
    vis_EProp* prop = NasDoneProp(p->eprops, NasDoneAssoc(p->connect, VIS_PROPID, e));
    if (!cid || !prop) continue;
    int have = 0;
    vis_EPropValueFlag(prop, kNasDoneMassOffset, &have);
    if (!have) continue;
    double off[3], at[3];
    vis_EPropValueDouble(prop, kNasDoneMassOffset, off);
    int num = 0, node = 0;
    vis_ConnectElemNode(p->connect, e, &num, &node);
    if (num < 1 || node < 1) continue;
    vis_ConnectCoordsdv(p->connect, 1, &node, at);
    if (cid == -1) {
      vis_ConnectSetElemAssoc(p->connect, kNasDoneCid, e, 0);
      for (int k = 0; k < 3; ++k) off[k] -= at[k];
    } else {
      void* data = nullptr;
      vsy_HashTableLookup(p->csys, cid, &data);
      if (!data) continue;
      double r[9];
      vis_CoordSysToLocaldv(static_cast<vis_CoordSys*>(data), at, r);
      double g[3] = {0.0, 0.0, 0.0};
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) g[j] += r[3 * k + j] * off[k];
      for (int k = 0; k < 3; ++k) off[k] = g[k];
    }
    vis_EPropSetValuedv(prop, kNasDoneMassOffset, off);
  }
}

// Shell cards whose property is a solid one are plane-strain elements of a
// two-dimensional model.
void NasDoneSolidShells(vdm_NASFil* p)
{
  for (int e = 1; e <= p->frame.numelem; ++e) {
    if (NasDoneAssoc(p->connect, VIS_FEATYPE, e) != 2) continue;
    vis_EProp* prop = NasDoneProp(p->eprops, NasDoneAssoc(p->connect, VIS_PROPID, e));
    if (!prop) continue;
    int eclass = 0;
    vis_EPropInq(prop, &eclass);
    if (eclass != 1) continue;
    vis_ConnectSetElemAssoc(p->connect, VIS_FEATYPE, e, 1);
    vis_ConnectSetElemAssoc(p->connect, kNasDoneTwoD, e, 1);
    vis_ConnectSetElemAssoc(p->connect, kNasDoneCid, e, 0);
    vis_ConnectSetElemAssoc(p->connect, kNasDoneMcFlag, e, 0);
    vis_ConnectSetElemAssoc(p->connect, kNasDoneMcid, e, 0);
    p->dimension = 2;
    if (p->twodtype == 0) p->twodtype = 1;
  }
}

// Element cards that contradict the rest of the deck (a deck whose property card lost or
// changed its id, or a changed id on an element card, reads so): a property no card
// defines, no property where the card takes one, a property of a kind the element cannot
// take, or a continuum, shell or shear element naming one grid twice. The mesh is whole, so the deck opens, and says so, naming
// the first element of each and how many do so.
struct NasDoneOdd {
  int count = 0, first = 0, value = 0;
  vis_EProp* prop = nullptr;
  void Note(int e, int v, vis_EProp* pr = nullptr)
  {
    if (count++ == 0) first = e, value = v, prop = pr;
  }
};

// Whether a property of class `eclass` can serve an element of kit type `kittype`:
// continuum elements take continuum properties, shells and shear panels no line, spring,
// rigid or mass one, line elements no continuum or shell one.
bool NasDonePropFits(int kittype, int eclass)
{
  switch (kittype) {
    case 1:
      return eclass == 1;
    case 2:
    case 3:
      return eclass == 1 || eclass == 2 || eclass == 3;
    case 4:
      return eclass != 1 && eclass != 2 && eclass != 3;
    default:
      return true;
  }
}

// The first node a list names twice (0 for none; the 0 entries of unused places aside).
int NasDoneRepeatedNode(const int* list, int count)
{
  for (int i = 0; i < count; ++i)
    if (list[i] > 0 && std::find(list + i + 1, list + count, list[i]) != list + count)
      return list[i];
  return 0;
}

std::string NasDoneCard(vis_Connect* c, int e)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(NasDoneAssoc(c, 8, e));
  std::string card = r && r->card ? r->card : "";
  while (!card.empty() && card.back() == ' ') card.pop_back();
  return card;
}

void NasDoneCheckElements(vdm_NASFil* p)
{
  NasDoneOdd unknown, none, kind, twice;
  constexpr int kRun = 4096;
  int maxnodes = 0;
  vis_ConnectMaxElemNode(p->connect, &maxnodes);
  maxnodes = std::max(1, maxnodes);
  std::vector<int> types(kRun), pids(kRun), rows(kRun), starts(kRun + 1),
      nodes(size_t(kRun) * size_t(maxnodes));
  for (int first = 1; first <= p->frame.numelem; first += kRun) {
    const int n = std::min(kRun, p->frame.numelem - first + 1);
    vis_connect::ElemAssocRun(p->connect, VIS_FEATYPE, first, n, types.data());
    vis_connect::ElemAssocRun(p->connect, VIS_PROPID, first, n, pids.data());
    vis_connect::ElemAssocRun(p->connect, 8, first, n, rows.data());
    vis_connect::ElemNodeRun(p->connect, first, n, starts.data(), nodes.data());
    for (int k = 0; k < n; ++k) {
      const int e = first + k, pid = pids[size_t(k)], type = types[size_t(k)];
      const vdm_NASElemRow* r = vdm_NASElemTableRow(rows[size_t(k)]);
      if (pid > 0) {
        vis_EProp* prop = NasDoneProp(p->eprops, pid);
        int eclass = 0;
        if (prop) vis_EPropInq(prop, &eclass);
        if (!prop)
          unknown.Note(e, pid);
        else if (!NasDonePropFits(type, eclass))
          kind.Note(e, pid, prop);
      } else if (r && r->props[0] && (type == 1 || type == 2 || type == 3 || type == 4)) {
        none.Note(e, pid);
      }
      // Line elements are left out: welds and fasteners make their ends of their own.
      if (type < 1 || type > 3) continue;
      const int* list = nodes.data() + starts[size_t(k)];
      const int count = starts[size_t(k) + 1] - starts[size_t(k)];
      if (const int node = NasDoneRepeatedNode(list, count)) twice.Note(e, node);
    }
  }
  auto eid = [p](int e) {
    int id = 0;
    vis_IdTranGetId(p->elemids, e, &id);
    return std::to_string(id);
  };
  auto say = [](const std::string& message) {
    vsy_ErrorReport("vdm_NASFilOpen", SYS_ERROR_NONE, message.c_str());
  };
  if (unknown.count)
    say("Element " + eid(unknown.first) + " names property " + std::to_string(unknown.value) +
        ", which no card defines (" + std::to_string(unknown.count) +
        " elements name such properties)");
  if (none.count)
    say("Element " + eid(none.first) + " (" + NasDoneCard(p->connect, none.first) +
        ") names no property (" + std::to_string(none.count) + " elements do so)");
  if (kind.count) {
    char name[81] = "";
    vis_EPropGetName(kind.prop, name);
    std::string card = name;
    card = card.substr(0, card.find(' '));
    say("Element " + eid(kind.first) + " (" + NasDoneCard(p->connect, kind.first) +
        ") names property " + std::to_string(kind.value) +
        (card.empty() ? std::string() : ", a " + card + ",") + " of a kind it cannot take (" +
        std::to_string(kind.count) + " elements do so)");
  }
  if (twice.count) {
    int grid = 0;
    vis_IdTranGetId(p->nodeids, twice.value, &grid);
    say("Element " + eid(twice.first) + " (" + NasDoneCard(p->connect, twice.first) +
        ") names grid " + std::to_string(grid) + " twice (" + std::to_string(twice.count) +
        " elements name a grid twice)");
  }
}

}  // namespace

extern "C" void vdm_NASFil_CompleteModel(vdm_NASFil* p)
{
  NasDoneIdlessIds(p);
  if (p->ersrecs) vdm_NASFil_ApplyOrient(p->ersrecs, p->connect, p->csys);
  if (p->offsetrecs) vdm_NASFil_ApplyOffsets(p->offsetrecs, p->connect, p->csys);
  if (p->emtrecs) vdm_NASFil_ApplyMatOrient(p->emtrecs, p->connect, p->csys, nullptr);
  const int code = vdm_NASFil_PropResolve(p->implprops, p->implpropkinds, p->eprops, p->connect);
  if (code) return vdm_LibFrameFail(&p->frame, kNasDoneFn, code, "Element properties");
  vdm_NASFil_MatTables(p);
  vdm_NASFil_PropFilms(p->eprops, p->mprops);
  if (p->convrecs) NasDoneConvection(p);
  if (p->elemdatflags & 0x4) NasDoneShellSystems(p);
  if (p->numconm) NasDoneMassOffsets(p);
  if (p->numrod) vdm_NASFil_RodToTruss(p->eprops, p->connect, p->frame.numelem);
  if (p->numshell) NasDoneSolidShells(p);
  if (p->numset) {
    const int split = vdm_NASFil_SplitSets(p->sets, p->nodeids, p->elemids, &p->numnodeset,
                                           p->nodesets, &p->numelemset, p->elemsets);
    if (split) return vdm_LibFrameFail(&p->frame, kNasDoneFn, split, "Sets");
  }
  vdm_NASFil_SubcaseLoads(p);
  NasDoneCheckElements(p);
}
