#pragma once
// A model holding one object of each kind the library manager loads and
// saves: the shared mesh of two hexahedra and two shells, units, a global
// property, a coordinate system, node, element and face sets, a material,
// an element and a solution property, an analytic surface, a time curve,
// a complex restraint case, an initial-condition case, a constraint case,
// a contact pair and a complex load case. vis_ModelDelete ends all of it.
#include <vector>

#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CPair.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GProp.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

namespace kittest {

inline vsy_HashTable* OneEntryTable(int key, void* object)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableInsert(t, key, object);
  return t;
}

// The mesh: nodes 1 to 18, hexahedra 1 and 2, quadrilaterals 3 and 4.
inline vis_Connect* WholeModelMesh()
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 18, 4);
  for (int i = 0; i < 18; ++i) {
    const double x[3] = {double(i % 2), double((i / 2) % 2), double(i / 4)};
    vis_ConnectSetCoordsdv(c, i + 1, x);
    // User ids as a reader stores them: a loaded mesh holds them too.
    vis_ConnectSetNodeAssoc(c, 10, i + 1, i + 1);
  }
  const int hex1[8] = {1, 2, 4, 3, 5, 6, 8, 7}, hex2[8] = {5, 6, 8, 7, 9, 10, 12, 11};
  const int q3[4] = {13, 14, 16, 15}, q4[4] = {15, 16, 18, 17};
  const int* nodes[4] = {hex1, hex2, q3, q4};
  for (int e = 1; e <= 4; ++e) {
    vis_ConnectSetTopology(c, e, e <= 2 ? 7 : 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes[e - 1]);
    vis_ConnectSetElemAssoc(c, 10, e, e);
    vis_ConnectSetElemAssoc(c, 0, e, e <= 2 ? 1 : 2);
  }
  return c;
}

inline vis_Model* WholeModel()
{
  vis_Model* m = vis_ModelBegin();
  vis_ModelSetObject(m, 2080, WholeModelMesh());
  vis_ModelSetIntParam(m, 7);
  // Node thicknesses of the two shells (element type 2).
  void* gf = nullptr;
  vis_ModelGetObject(m, 2070, &gf);
  vis_ElemDat* thick = vis_ElemDatBegin();
  vis_ElemDatPre(thick, 4);
  vis_ElemDatDef(thick, 4, 4, 1, 0);
  vis_ElemDatSetObject(thick, 2070, gf);
  const double t3[4] = {0.1, 0.2, 0.3, 0.4}, t4[4] = {0.5, 0.5, 0.5, 0.5};
  vis_ElemDatSetDatadv(thick, 3, 0, t3);
  vis_ElemDatSetDatadv(thick, 4, 0, t4);
  vis_ModelSetHashTable(m, 2540, OneEntryTable(2, thick));

  vis_Units* units = vis_UnitsBegin();
  vis_UnitsSetBase(units, 1, 2);
  vis_ModelSetObject(m, 2640, units);
  vis_GProp* gprop = vis_GPropBegin();
  vis_GPropSetValuec(gprop, 3, "Bracket under load");
  vis_ModelSetObject(m, 2674, gprop);

  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 2);
  const double o[3] = {1, 2, 3}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(cs, o, axes);
  vis_ModelSetHashTable(m, 2100, OneEntryTable(5, cs));

  vis_IdTran* ns = vis_IdTranBegin();
  vis_IdTranSetEntType(ns, 1, 0);
  for (int i = 1; i <= 3; ++i) vis_IdTranSetId(ns, i, i + 2);
  vis_IdTranSetName(ns, "inlet");
  vis_ModelSetHashTable(m, 2113, OneEntryTable(1, ns));
  vis_IdTran* es = vis_IdTranBegin();
  vis_IdTranSetEntType(es, 4, 0);
  vis_IdTranSetId(es, 1, 2);
  vis_ModelSetHashTable(m, 2114, OneEntryTable(2, es));
  vis_IdTran* fs = vis_IdTranBegin();
  vis_IdTranSetEntType(fs, 4, 3);
  vis_IdTranSetId(fs, 1, 1);
  vis_IdTranSetEnt(fs, 1, 6);
  vis_ModelSetHashTable(m, 2116, OneEntryTable(3, fs));

  vis_MProp* mp = vis_MPropBegin();
  vis_MPropDef(mp, 3);
  vis_MPropSetId(mp, 1);
  vis_MPropSetName(mp, "steel");
  vis_MPropSetValued(mp, 11, 2.0);
  vis_ModelSetHashTable(m, 2310, OneEntryTable(1, mp));
  vis_EProp* ep = vis_EPropBegin();
  vis_EPropDef(ep, 4);
  vis_EPropSetId(ep, 4);
  vis_EPropSetName(ep, "plate");
  vis_EPropSetValued(ep, 7, 0.5);
  vis_ModelSetHashTable(m, 2300, OneEntryTable(4, ep));
  vis_SProp* sp = vis_SPropBegin();
  vis_SPropDef(sp, 4);
  vis_SPropSetId(sp, 1);
  vis_SPropSetValuei(sp, 2, 3);
  vsy_List* sprops = vsy_ListBegin();
  vsy_ListInsert(sprops, 1, sp);
  vis_ModelSetList(m, 2280, sprops);

  vis_ASurf* as = vis_ASurfBegin();
  vis_ASurfDef(as, ASURF_SPHERE);
  vis_ASurfSetSpheredv(as, o, 0.5);
  vis_ModelSetHashTable(m, 2660, OneEntryTable(9, as));
  vis_TCurve* tc = vis_TCurveBegin();
  vis_TCurveDef(tc, 0, 1);
  const double t[2] = {0, 1}, f[2] = {0, 2};
  vis_TCurveSetPWLineardv(tc, 2, t, f);
  vis_ModelSetHashTable(m, 2560, OneEntryTable(3, tc));

  vis_RCase* rc = vis_RCaseBegin();
  vis_RCaseSetId(rc, 1);
  vis_RCaseSetName(rc, "supports");
  vis_RCaseSetCplx(rc, 5);
  const double v[2] = {0.5, -0.25};
  vis_RCaseSetSPCdv(rc, 1, 1, 2, v, 0);
  vis_RCaseSetSPCdv(rc, 2, 3, 1, nullptr, 0);
  vis_RCaseSetCplx(rc, 1);
  vis_ModelSetHashTable(m, 2330, OneEntryTable(1, rc));
  vis_ICase* ic = vis_ICaseBegin();
  const int tags[2] = {1, 2};
  const double iv[2] = {3, 4};
  vis_ICaseSetSPVdv(ic, 5, 1, 2, tags, iv);
  vis_ModelSetHashTable(m, 2340, OneEntryTable(2, ic));
  vis_MCase* mc = vis_MCaseBegin();
  const int mn[2] = {3, 4}, mt[2] = {1, 1};
  const double co[2] = {1, -1};
  vis_MCaseSetMPCdv(mc, 1, 2, mn, mt, co, 0.0);
  vis_ModelSetHashTable(m, 2550, OneEntryTable(6, mc));

  // Faces 2 and 6 of element 1 against nodes 9 and 10.
  void* gridfun = nullptr;
  vis_ModelGetObject(m, 2070, &gridfun);
  vis_CPair* cp = vis_CPairBegin();
  vis_CPairDef(cp, 3, 1);
  vis_CPairSetObject(cp, 2070, gridfun);
  vis_CPairSetName(cp, "lid");
  vis_CPairSetMaster(cp, 1, 6);
  vis_CPairSetMaster(cp, 1, 2);
  vis_CPairSetSlaveNodedv(cp, 9, 0.25);
  vis_CPairSetSlaveNodedv(cp, 10, 0.75);
  vis_CPairSetValued(cp, 1, 0.01);
  vis_CPairSetValuei(cp, 7, 1);
  vis_ModelSetHashTable(m, 2600, OneEntryTable(4, cp));

  // A complex pressure on face 1 of element 1 with its time-curve ids, a
  // node force and accelerations.
  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, gridfun);
  vis_LCaseSetId(lc, 8);
  vis_LCaseSetCplx(lc, 5);
  const double pr[8] = {1, -1, 2, -2, 3, -3, 4, -4};
  vis_LCaseSetDistdv(lc, 3, 1, 1, 2, pr);
  const int ptid[2] = {3, 3};
  vis_LCaseSetDistTId(lc, 3, 1, 1, 2, ptid);
  const double force[6] = {0, 0, 1, 0, 0, 0};
  vis_LCaseSetConcdv(lc, 9, 1, force);
  vis_LCaseSetCplx(lc, 1);
  const double g[3] = {0, 0, -1}, zero[3] = {0, 0, 0};
  vis_LCaseSetAcceldv(lc, g, zero, zero, zero);
  vis_ModelSetHashTable(m, 2320, OneEntryTable(8, lc));
  return m;
}

}  // namespace kittest
