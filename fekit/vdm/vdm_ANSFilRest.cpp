// Restraints of ANSYS input: the degree-of-freedom labels, the cumulative
// restraint cases, and the commands that fill them (D, M and the archived
// CP); initial conditions (IC) by the same labels.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"
#include "vdm/vdm_ANSSelect.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>

namespace {

// The case to fill and the nodes of a command whose field 1 (text f1) is
// the first node or ALL, with its last node and step (0 for first and 1);
// NULL when memory ran out.
vis_Group* AnsRestBegin(vdm_ANSFil* lib, const char* f1, int first, int last, int step,
                        vis_RCase** rcase)
{
  vdm_ANSFilRestraintCase(lib, rcase);
  if (!*rcase) return nullptr;
  return vdm_ANSFilCommandNodes(lib, f1, first, last, step);
}

// The label of field i as a code; false after the kind-2 keyword error.
bool AnsRestLabel(vdm_ANSFil* lib, int i, int* code)
{
  char label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, i, label);
  int invalid = 0;
  *code = 0;
  vdm_ANSFilDofCode(label, code, &invalid);
  if (!invalid) return true;
  std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", label);
  vdm_ANSFilKeywordError(lib, 2);
  return false;
}

// Every node of g restrained in code.
void AnsRestEach(vdm_ANSFil* lib, vis_RCase* rcase, vis_Group* g, int code, int kind, int part,
                 double value)
{
  vis_GroupInitIter(g);
  for (;;) {
    int index = 0, v = 0;
    vis_GroupNextIter(g, &index, &v);
    if (index == 0) break;
    vdm_ANSFilSetRestraint(lib, rcase, index, code, kind, part, value);
  }
}

// The case every initial condition goes to, made by the first IC; NULL
// when memory ran out.
vis_ICase* AnsRestInitialCase(vdm_ANSFil* lib)
{
  void* data = nullptr;
  if (lib->initialCaseId) {
    vsy_HashTableLookup(lib->initialCases, lib->initialCaseId, &data);
    return static_cast<vis_ICase*>(data);
  }
  vis_ICase* ic = vis_ICaseBegin();
  if (!ic || !vsy_hashtable::Enter(lib->initialCases, 1, ic)) {
    vis_ICaseEnd(ic);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  vis_ICaseSetId(ic, 1);
  lib->initialCaseId = 1;
  return ic;
}

}  // namespace

extern "C" {

void vdm_ANSFilDofCode(const char* label, int* code, int* invalid)
{
  struct Row {
    const char* label;
    int code;
  };
  static const Row kRows[] = {{"UX", 1},    {"UY", 2},    {"UZ", 3},   {"ROTX", 4},  {"ROTY", 5},
                              {"ROTZ", 6},  {"TEMP", 7},  {"VOLT", 8}, {"PRES", 10}, {"ALL", -1},
                              {"UXYZ", -2}, {"RXYZ", -3}, {"", 0}};
  *invalid = 0;
  for (const Row& r : kRows)
    if (std::strcmp(label, r.label) == 0) {
      *code = r.code;
      return;
    }
  *invalid = 1;
}

void vdm_ANSFilRestraintCase(vdm_ANSFil* lib, vis_RCase** rcase)
{
  *rcase = lib->activeRestraintCase;
  if (*rcase) return;
  vis_RCase* r = vis_RCaseBegin();
  if (!r) return vdm_ANSFilNoMemory(lib);
  const int n = lib->currentRestraintCase + 1;
  if (!vsy_hashtable::Enter(lib->restraintCases, n, r)) {
    vis_RCaseEnd(r);
    return vdm_ANSFilNoMemory(lib);
  }
  vis_RCaseSetId(r, n);
  // Every case holds what was restrained before it.
  if (n > 1) {
    void* data = nullptr;
    vsy_HashTableLookup(lib->restraintCases, n - 1, &data);
    if (data) vis_RCaseAdd(r, static_cast<vis_RCase*>(data));
  }
  lib->currentRestraintCase = n;
  lib->activeRestraintCase = r;
  *rcase = r;
}

void vdm_ANSFilSetRestraint(vdm_ANSFil* lib, vis_RCase* rcase, int index, int code, int kind,
                            int part, double value)
{
  vis_RCaseSetCplx(rcase, part);
  const double values[1] = {value};
  auto set = [&](int tag) { vis_RCaseSetSPCdv(rcase, index, tag, kind, values, 0); };
  if (code == -1) {
    for (int i = 1; i <= 31; ++i)
      if (lib->dofFlags[i - 1]) set(i);
  } else if (code == -2 || code == -3) {
    const int from = code == -2 ? 1 : 4;
    for (int i = from; i < from + 3; ++i) set(i);
  } else if (code >= 1 && code <= 31) {
    set(code);
  }
  vis_RCaseSetCplx(rcase, 1);
}

void vdm_ANSFilDisplacement(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  const int first = vdm_ANSFilFieldInt(lib, 1);
  double value[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    int found = 0;
    char name[VDM_ANSCARD_FIELDTEXT] = "";
    vdm_ANSCardParamRef(lib->cards, 3 + k, &found, name);
    if (found) {
      // A table named as the value: the restraint is 1 times it.
      void* data = nullptr;
      for (char* c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
      vsy_DictionaryLookup(lib->parameters, name, &data);
      if (!data) return;
      value[k] = 1.0;
    } else {
      value[k] = vdm_ANSFilFieldReal(lib, 3 + k);
    }
  }
  const int kind = value[0] != 0 ? 2 : 1;
  vis_RCase* rcase = nullptr;
  vis_Group* nodes =
      AnsRestBegin(lib, f1, first, vdm_ANSFilFieldInt(lib, 5), vdm_ANSFilFieldInt(lib, 6), &rcase);
  if (!nodes) return;
  const int labels[6] = {2, 7, 8, 9, 10, 11};
  for (int f : labels) {
    int code = 0;
    if (!AnsRestLabel(lib, f, &code)) break;
    if (code == 0) continue;
    AnsRestEach(lib, rcase, nodes, code, kind, 1, value[0]);
    if (value[1] != 0) AnsRestEach(lib, rcase, nodes, code, kind, 3, value[1]);
  }
  vis_GroupEnd(nodes);
  if (vis_RCaseError(rcase) == SYS_ERROR_MEMORY) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilMaster(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  const bool r5 = std::strncmp(f1, "R5", 2) == 0;
  const int first = vdm_ANSFilFieldInt(lib, r5 ? 2 : 1);
  vis_RCase* rcase = nullptr;
  vis_Group* nodes = AnsRestBegin(lib, f1, first, r5 ? first : vdm_ANSFilFieldInt(lib, 3),
                                  r5 ? 1 : vdm_ANSFilFieldInt(lib, 4), &rcase);
  if (!nodes) return;
  const int plain[6] = {2, 5, 6, 7, 8, 9}, archived[1] = {3};
  const int* labels = r5 ? archived : plain;
  for (int i = 0; i < (r5 ? 1 : 6); ++i) {
    int code = 0;
    if (!AnsRestLabel(lib, labels[i], &code)) break;
    if (code != 0) AnsRestEach(lib, rcase, nodes, code, 2, 1, 0.0);
  }
  vis_GroupEnd(nodes);
  if (vis_RCaseError(rcase) == SYS_ERROR_MEMORY) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilInitial(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT], label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  vdm_ANSCardText(lib->cards, 2, label);
  int code = 0, invalid = 0;
  vdm_ANSFilDofCode(label, &code, &invalid);
  // One displacement, rotation or the temperature per line: a group label
  // or one the kit holds no initial value for is passed over.
  if (invalid || code < 1 || code > 7) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", label);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  const double value = vdm_ANSFilFieldReal(lib, 3), rate = vdm_ANSFilFieldReal(lib, 4);
  // A zero displacement or velocity is where every node starts anyway; a
  // temperature of zero is a value of its own.
  const bool setValue = code == 7 || value != 0.0, setRate = code != 7 && rate != 0.0;
  if (!setValue && !setRate) return;
  vis_Group* nodes = vdm_ANSFilCommandNodes(lib, f1, vdm_ANSFilFieldInt(lib, 1),
                                            vdm_ANSFilFieldInt(lib, 5), vdm_ANSFilFieldInt(lib, 6));
  if (!nodes) return;
  // The case is made by the first node that gets a value, so a line naming
  // no node of the deck leaves the model without one.
  vis_ICase* ic = nullptr;
  vis_GroupInitIter(nodes);
  for (;;) {
    int index = 0, v = 0;
    vis_GroupNextIter(nodes, &index, &v);
    if (index == 0) break;
    if (!ic && !(ic = AnsRestInitialCase(lib))) break;
    if (setValue) vis_ICaseSetSPVdv(ic, index, 1, 1, &code, &value);
    if (setRate) vis_ICaseSetSPVdv(ic, index, 2, 1, &code, &rate);
  }
  vis_GroupEnd(nodes);
  if (ic && vis_ICaseError(ic) == SYS_ERROR_MEMORY) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilCouple(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  if (std::strncmp(f1, "R5", 2) != 0) return;
  const int set = vdm_ANSFilFieldInt(lib, 3);
  int code = 0;
  if (!AnsRestLabel(lib, 4, &code)) return;
  int master = 0, from = 5;
  vsy_IntHashLookup(lib->couplings, set, &master);
  if (master <= 0) {
    vis_IdTranIndex(lib->nodeIds, vdm_ANSFilFieldInt(lib, 5), &master);
    if (master <= 0) return;
    vsy_IntHashInsert(lib->couplings, set, master);
    from = 6;
  }
  // A group or empty label names no single degree of freedom to couple.
  if (code < 1) return;
  vis_RCase* rcase = nullptr;
  vdm_ANSFilRestraintCase(lib, &rcase);
  if (!rcase) return;
  const int n = vdm_ANSFilNumFields(lib);
  for (int f = from; f < n; ++f) {
    int index = 0;
    vis_IdTranIndex(lib->nodeIds, vdm_ANSFilFieldInt(lib, f), &index);
    if (index > 0) vis_RCaseSetSPCdv(rcase, index, code, 3, nullptr, master);
  }
  if (vis_RCaseError(rcase) == SYS_ERROR_MEMORY) vdm_ANSFilNoMemory(lib);
}

}  // extern "C"

vis_Group* vdm_ANSFilCommandNodes(vdm_ANSFil* lib, const char* f1, int first, int last, int step)
{
  return vdm_ANSFilCommandEntities(lib, lib->nodeSelection, lib->nodeIds, lib->nodeCount, 1, f1,
                                   first, last, step);
}

vis_Group* vdm_ANSFilCommandEntities(vdm_ANSFil* lib, vis_Group* selection, vis_IdTran* ids, int n,
                                     int enttype, const char* f1, int first, int last, int step)
{
  if (last == 0) last = first;
  if (step == 0) step = 1;
  const bool all = first == 0 && std::strcmp(f1, "ALL") == 0;
  if (!vdm_ANSFilFitGroup(lib, selection, n, enttype)) return nullptr;
  vis_Group* g = vis_GroupBegin();
  if (!g) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  vis_GroupDef(g, n > 0 ? n : 1, enttype, 0);
  if (first < 1) {
    int members = 0, flags = 0;
    vis_GroupCount(selection, &members, &flags);
    if (all && members == 0) vis_GroupAll(selection);
    vis_GroupBoolean(g, 1, selection);
  } else {
    vdm_ANSSelectRange(g, ids, n, first, last, step);
  }
  if (vis_GroupError(g)) {
    vis_GroupEnd(g);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  return g;
}
