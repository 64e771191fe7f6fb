// Constraint equations and rigid links of ANSYS input: CE and CECMOD fill
// the one constraint case, CERIG adds a two-node link element whose
// property names the tied degrees of freedom.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MCase.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The fewest bytes one term takes on a line: a node, a label and a
// coefficient of one character each with their separators.
constexpr int64_t kAnsMpcTermBytes = 6;

// The case every equation goes to, made by the first CE; NULL when memory
// ran out.
vis_MCase* AnsMpcCase(vdm_ANSFil* lib)
{
  void* data = nullptr;
  if (lib->mpcCaseId) {
    vsy_HashTableLookup(lib->mpcCases, lib->mpcCaseId, &data);
    return static_cast<vis_MCase*>(data);
  }
  vis_MCase* m = vis_MCaseBegin();
  if (!m || !vsy_hashtable::Enter(lib->mpcCases, 1, m)) {
    vis_MCaseEnd(m);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  vis_MCaseSetId(m, 1);
  lib->mpcCaseId = 1;
  lib->ceCurrent = 0;
  lib->ceTermCount = 0;
  return m;
}

// The terms and constant of an equation; room for its terms grows as they
// come.
struct AnsMpcEquation {
  int* nodes = nullptr;
  int* dofs = nullptr;
  double* coefs = nullptr;
  int count = 0, room = 0;
  double constant = 0;

  AnsMpcEquation() = default;
  AnsMpcEquation(const AnsMpcEquation&) = delete;
  AnsMpcEquation& operator=(const AnsMpcEquation&) = delete;
  ~AnsMpcEquation()
  {
    vsy_Free(nodes);
    vsy_Free(dofs);
    vsy_Free(coefs);
  }
  // Room for n terms; false (reported) when memory ran out.
  bool Reserve(vdm_ANSFil* lib, int n)
  {
    if (n <= room) return true;
    void* a = vsy_Realloc(nodes, sizeof(int) * size_t(n));
    if (a) nodes = static_cast<int*>(a);
    void* b = a ? vsy_Realloc(dofs, sizeof(int) * size_t(n)) : nullptr;
    if (b) dofs = static_cast<int*>(b);
    void* c = b ? vsy_Realloc(coefs, sizeof(double) * size_t(n)) : nullptr;
    if (!c) {
      vdm_ANSFilNoMemory(lib);
      return false;
    }
    coefs = static_cast<double*>(c);
    room = n;
    return true;
  }
  // false when the case holds no equation eq (or memory ran out).
  bool Read(vdm_ANSFil* lib, vis_MCase* m, int eq)
  {
    int n = 0;
    if (eq >= 1) vis_MCaseNum(m, eq, &n);
    if (n <= 0 || !Reserve(lib, n)) return false;
    vis_MCaseMPCdv(m, eq, &count, nodes, dofs, coefs, &constant);
    return true;
  }
  void Store(vdm_ANSFil* lib, vis_MCase* m, int eq) const
  {
    if (count <= 0) return;
    vis_MCaseSetMPCdv(m, eq, count, nodes, dofs, coefs, constant);
    if (vis_MCaseError(m) == SYS_ERROR_MEMORY) vdm_ANSFilNoMemory(lib);
  }
};

// The term of fields f (node), f + 1 (label) and f + 2 (coefficient);
// false when the node is not in the model or the label names no single
// degree of freedom, since the case can hold neither.
bool AnsMpcTerm(vdm_ANSFil* lib, int f, int* node, int* dof, double* coef)
{
  vis_IdTranIndex(lib->nodeIds, vdm_ANSFilFieldInt(lib, f), node);
  char label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, f + 1, label);
  int invalid = 0;
  *dof = 0;
  vdm_ANSFilDofCode(label, dof, &invalid);
  *coef = vdm_ANSFilFieldReal(lib, f + 2);
  return *node >= 1 && !invalid && *dof >= 1 && *dof <= 31;
}

// An equation number below 1 names no equation: the line is recorded.
bool AnsMpcNumber(vdm_ANSFil* lib, int eq, int field)
{
  if (eq >= 1) return true;
  vdm_ANSCardText(lib->cards, field, lib->badParameter);
  vdm_ANSFilBadLine(lib, -8);
  return false;
}

void AnsMpcDefine(vdm_ANSFil* lib, vis_MCase* m)
{
  const int n = vdm_ANSFilFieldInt(lib, 3), eq = vdm_ANSFilFieldInt(lib, 4);
  // Each term takes some bytes of the lines that follow: a count the rest
  // of the file cannot hold is refused before the terms are made.
  if (n < 0 || int64_t(n) * kAnsMpcTermBytes > vdm_ANSFilBytesLeft(lib)) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", n);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  if (!AnsMpcNumber(lib, eq, 4)) return;
  AnsMpcEquation e;
  if (!e.Reserve(lib, n)) return;
  for (int k = 0; k < n; ++k) {
    e.nodes[k] = e.dofs[k] = 1;
    e.coefs[k] = 0.0;
  }
  e.count = n;
  e.constant = vdm_ANSFilFieldReal(lib, 5);
  lib->ceCurrent = eq;
  lib->ceTermCount = 0;
  e.Store(lib, m, eq);
}

// A line after DEFI fills the next two placeholders of the equation.
void AnsMpcFill(vdm_ANSFil* lib, vis_MCase* m)
{
  AnsMpcEquation e;
  if (!e.Read(lib, m, lib->ceCurrent)) return;
  for (int d = 0; d < 2 && lib->ceTermCount < e.count; ++d) {
    const int k = lib->ceTermCount++;
    int node = 0, dof = 0;
    double coef = 0;
    // A term the case cannot hold keeps its placeholder.
    if (!AnsMpcTerm(lib, 3 + 3 * d, &node, &dof, &coef)) continue;
    e.nodes[k] = node;
    e.dofs[k] = dof;
    e.coefs[k] = coef;
  }
  e.Store(lib, m, lib->ceCurrent);
}

}  // namespace

extern "C" {

void vdm_ANSFilConstraintEq(vdm_ANSFil* lib)
{
  vis_MCase* m = AnsMpcCase(lib);
  if (!m) return;
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  if (std::strncmp(f1, "R5", 2) == 0) {
    char f2[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(lib->cards, 2, f2);
    if (std::strcmp(f2, "DEFI") == 0)
      AnsMpcDefine(lib, m);
    else
      AnsMpcFill(lib, m);
    return;
  }
  int eq = 0;
  if (f1[0] == 0 || std::strncmp(f1, "HIGH", 4) == 0)
    eq = lib->ceCurrent;
  else if (std::strncmp(f1, "NEXT", 4) == 0)
    eq = lib->ceCurrent + 1;
  else
    eq = vdm_ANSFilFieldInt(lib, 1);
  if (!AnsMpcNumber(lib, eq, 1)) return;
  // The same number again goes on with that equation.
  AnsMpcEquation e;
  if (eq == lib->ceCurrent && e.Read(lib, m, eq)) {
    lib->ceTermCount = e.count;
  } else {
    if (lib->frame.ierr) return;
    e.constant = vdm_ANSFilFieldReal(lib, 2);
    lib->ceTermCount = 0;
  }
  for (int d = 0; d < 3; ++d) {
    const int f = 3 + 3 * d;
    if (vdm_ANSFilFieldInt(lib, f) == 0) break;
    int node = 0, dof = 0;
    double coef = 0;
    if (!AnsMpcTerm(lib, f, &node, &dof, &coef)) continue;
    if (!e.Reserve(lib, e.count + 3)) return;
    e.nodes[e.count] = node;
    e.dofs[e.count] = dof;
    e.coefs[e.count++] = coef;
  }
  lib->ceTermCount = e.count;
  lib->ceCurrent = eq;
  e.Store(lib, m, eq);
}

void vdm_ANSFilConstraintConstant(vdm_ANSFil* lib)
{
  if (!lib->mpcCaseId) return;
  vis_MCase* m = AnsMpcCase(lib);
  if (!m) return;
  const int eq = vdm_ANSFilFieldInt(lib, 1);
  int n = 0;
  if (eq >= 1) vis_MCaseNum(m, eq, &n);
  if (n <= 0) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", eq);
    vdm_ANSFilKeywordError(lib, 1);
    return;
  }
  vis_MCaseSetRHSdv(m, eq, vdm_ANSFilFieldReal(lib, 2));
}

void vdm_ANSFilRigidLink(vdm_ANSFil* lib)
{
  const int master = vdm_ANSFilFieldInt(lib, 1), slave = vdm_ANSFilFieldInt(lib, 2);
  int flags[6] = {0, 0, 0, 0, 0, 0};
  const int n = vdm_ANSFilNumFields(lib);
  bool labelled = false;
  for (int f = 3; f < n; ++f) {
    char label[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(lib->cards, f, label);
    int code = 0, invalid = 0;
    vdm_ANSFilDofCode(label, &code, &invalid);
    if (invalid || label[0] == 0) continue;
    labelled = true;
    if (code >= 1 && code <= 6) flags[code - 1] = 1;
    for (int k = 0; k < 6; ++k)
      if (code == -1 || (code == -2 && k < 3) || (code == -3 && k >= 3)) flags[k] = 1;
  }
  // A link without labels ties every degree of freedom.
  if (!labelled)
    for (int& flag : flags) flag = 1;
  vis_Connect* c = lib->frame.connect;
  const int e = lib->elementCount + 1;
  const int nodes[2] = {master, slave};
  vis_ConnectSetTopology(c, e, 0, 2, 0, 0);
  vis_ConnectSetElemNode(c, e, nodes);
  if (vis_ConnectError(c)) return vdm_ANSFilNoMemory(lib);
  lib->elementCount = e;
  vis_ConnectSetElemAssoc(c, 0, e, 10);
  vis_ConnectSetElemAssoc(c, 12, e, 0);
  int mask = 0;
  vsy_IntsToBits(6, flags, &mask);
  // Type -1 keeps the links out of the attribute combinations' properties;
  // links tying the same freedoms share one.
  const int key[4] = {mask, 0, 0, -1};
  int created = 0;
  const int id = vdm_ANSFilPropertyId(lib, key, 0, &created);
  if (id == 0) return vdm_ANSFilNoMemory(lib);
  if (created) {
    vis_EProp* prop = vis_EPropBegin();
    if (!prop) return vdm_ANSFilNoMemory(lib);
    if (!vsy_hashtable::Enter(lib->elemProperties, id, prop)) {
      vis_EPropEnd(prop);
      return vdm_ANSFilNoMemory(lib);
    }
    vis_EPropDef(prop, 10);
    vis_EPropSetId(prop, id);
    const int independent[2] = {63, 0}, dependent[2] = {0, mask};
    vis_EPropSetValuei(prop, 83, 2);
    vis_EPropSetValueiv(prop, 85, independent);
    vis_EPropSetValueiv(prop, 86, dependent);
    if (vis_EPropError(prop) == SYS_ERROR_MEMORY) return vdm_ANSFilNoMemory(lib);
  }
  vis_ConnectSetElemAssoc(c, 2, e, id);
  vis_ConnectSetElemAssoc(c, 3, e, id);
}

}  // extern "C"
