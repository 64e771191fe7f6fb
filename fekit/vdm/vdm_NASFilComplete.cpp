// The completion of a deck's model once both reading passes are done and
// every element lists node indices: the id-less elements get element ids,
// the deferred element data is turned to global form, the properties the
// cards made are resolved and named, concentrated-mass offsets are taken to
// the global system, rods without torsion become trusses and shells with a
// solid property become plane-strain elements.
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

namespace {

constexpr const char* kNasDoneFn = "vdm_NASFil_ReadBULKDATA";
constexpr int kNasDoneCid = 4;
constexpr int kNasDoneExtType = 8;
constexpr int kNasDoneMcid = 13;
constexpr int kNasDoneMcFlag = 14;
constexpr int kNasDoneTwoD = 25;
constexpr int kNasDoneMassOffset = 52;  // "Offset vector global (x,y,z)"
constexpr int kNasDoneMatSys = 5;       // "Material coordinate system Id"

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
}
