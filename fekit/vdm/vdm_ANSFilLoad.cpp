// Loads of ANSYS input: the cumulative load cases and the concentrated
// nodal loads of F.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The value of field i and its table: a %name% parameter gives 1.0 and the
// parameter's table; false when it names no parameter.
bool AnsLoadValue(vdm_ANSFil* lib, int i, double* value, int* table)
{
  int found = 0;
  char name[VDM_ANSCARD_FIELDTEXT] = "";
  vdm_ANSCardParamRef(lib->cards, i, &found, name);
  *table = 0;
  if (!found) {
    *value = vdm_ANSFilFieldReal(lib, i);
    return true;
  }
  for (char* c = name; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  void* data = nullptr;
  vsy_DictionaryLookup(lib->parameters, name, &data);
  if (!data) return false;
  *value = 1.0;
  *table = static_cast<vdm_ANSFilParam*>(data)->tableId;
  return true;
}

}  // namespace

extern "C" {

void vdm_ANSFilLoadCase(vdm_ANSFil* lib, vis_LCase** lcase)
{
  *lcase = lib->activeLoadCase;
  if (*lcase) return;
  vis_LCase* l = vis_LCaseBegin();
  if (!l) return vdm_ANSFilNoMemory(lib);
  vis_LCaseSetObject(l, 2070, lib->gridFun);
  const int n = lib->loadCaseId + 1;
  if (!vsy_hashtable::Enter(lib->loadCases, n, l)) {
    vis_LCaseEnd(l);
    return vdm_ANSFilNoMemory(lib);
  }
  vis_LCaseSetId(l, n);
  // Every case holds the loads given before it.
  if (n > 1) {
    void* data = nullptr;
    vsy_HashTableLookup(lib->loadCases, n - 1, &data);
    if (data) vis_LCaseAdd(l, static_cast<vis_LCase*>(data));
  }
  lib->loadCaseId = n;
  lib->activeLoadCase = l;
  *lcase = l;
}

void vdm_ANSFilSetNodalLoad(vdm_ANSFil* lib, vis_LCase* lcase, int index, int code, int part,
                            double value, int table)
{
  (void)lib;
  if (value == 0 && table == 0) return;
  const int type = code >= 1 && code <= 3 ? 1 : code >= 4 && code <= 6 ? 2 : code == 7 ? 3 : 0;
  if (!type) return;
  vis_LCaseSetCplx(lcase, part);
  // Components given by earlier commands stay.
  double v[3] = {0, 0, 0};
  int tids[3] = {0, 0, 0};
  vis_LCaseConcdv(lcase, index, type, v);
  vis_LCaseConcTId(lcase, index, type, tids);
  const int c = code == 7 ? 0 : (code - 1) % 3;
  v[c] = value;
  tids[c] = table;
  vis_LCaseSetConcdv(lcase, index, type, v);
  if (table != 0) vis_LCaseSetConcTId(lcase, index, type, tids);
  vis_LCaseSetCplx(lcase, 1);
}

void vdm_ANSFilForce(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT], label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  vdm_ANSCardText(lib->cards, 2, label);
  const int first = vdm_ANSFilFieldInt(lib, 1);
  double value[2] = {0, 0};
  int table[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    if (!AnsLoadValue(lib, 3 + k, &value[k], &table[k])) return;
  struct Label {
    const char* text;
    int code;
  };
  static const Label kLabels[] = {{"FX", 1}, {"FY", 2}, {"FZ", 3},   {"MX", 4},
                                  {"MY", 5}, {"MZ", 6}, {"HEAT", 7}, {"FLOW", 10}};
  int code = 0;
  for (const Label& l : kLabels)
    if (std::strcmp(label, l.text) == 0) code = l.code;
  if (!code) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", label);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  vis_LCase* lcase = nullptr;
  vdm_ANSFilLoadCase(lib, &lcase);
  if (!lcase) return;
  vis_Group* nodes = vdm_ANSFilCommandNodes(lib, f1, first, vdm_ANSFilFieldInt(lib, 5),
                                            vdm_ANSFilFieldInt(lib, 6));
  if (!nodes) return;
  vis_GroupInitIter(nodes);
  for (;;) {
    int index = 0, v = 0;
    vis_GroupNextIter(nodes, &index, &v);
    if (index == 0) break;
    vdm_ANSFilSetNodalLoad(lib, lcase, index, code, 1, value[0], table[0]);
    vdm_ANSFilSetNodalLoad(lib, lcase, index, code, 3, value[1], table[1]);
  }
  vis_GroupEnd(nodes);
}

}  // extern "C"
